// The Text module's font operations and the global property that lists the font files in use.

#include "engine/exec/text_fonts.h"

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/engine.h"
#include "engine/graphics/image/font.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/platform/windows/platform_font.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"

namespace {

// The face a font name asks for: the text before its first comma (a new string).
bool ZtTextCopyFace(ZtStringRef font, ZtStringRef& r_face)
{
    // The comma's position doubles as the face's length: "Arial,Bold" has it at 5, so the first
    // five characters, "Arial", are copied. Without a comma the whole string is the face, and a
    // leading comma gives an empty one.
    uint32_t t_comma;
    if (!ZtStringFirstIndexOfChar(font, ',', 0, kZtStringOptionCompareExact, t_comma))
        t_comma = ZtStringGetLength(font);
    return ZtStringCopySubstring(font, ZtRangeMake(0, t_comma), r_face);
}

// A list of lines to fill, and the text it becomes; status 0 when either cannot be made.
template <typename Fill> void ZtTextEvalLines(ZtExecContext& context, ZtStringRef& r_result, Fill fill)
{
    ZtListRef t_list;
    if (!ZtListCreateMutable('\n', t_list)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // A fill that fails short-circuits before the list becomes text, so the list still has to be
    // released below. On success the copying call has consumed it, and returning here keeps it
    // from being released twice.
    if (fill(t_list) && ZtListCopyAsStringAndRelease(t_list, r_result)) return;
    ZtValueRelease(t_list);
    r_result = nullptr;
    context.SetStatus(kZtExecStatusError);
}

// The font list's answer for the face of `font`.
void ZtTextEvalFaceList(ZtExecContext& context, ZtStringRef font, ZtStringRef& r_result,
                        bool (*list_of)(ZtStringRef name, ZtListRef list))
{
    // Owned by this function and borrowed by the lambda. It is released at the end whether or not
    // the lines could be made, since ZtTextEvalLines has by then put a failure into the context.
    ZtStringRef t_face;
    if (!ZtTextCopyFace(font, t_face)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtTextEvalLines(context, r_result, [&](ZtListRef list) {
        if (ZtDispatcher::GetFontList() == nullptr) return false;
        // A face the list cannot name (32 or more code units) gives no lines.
        return list_of(t_face, list) || ZtStringGetLength(t_face) >= LF_FACESIZE;
    });
    ZtValueRelease(t_face);
}

// On false the error status is already set, so callers return at once with nothing to release; on
// true they own `r_path`.
bool ZtTextResolvePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_path)
{
    if (ZtSystemResolvePath(path, r_path)) return true;
    context.SetStatus(kZtExecStatusError);
    return false;
}

} // namespace

void ZtTextEvalFontNames(ZtExecContext& context, ZtStringRef type, ZtStringRef& r_result)
{
    static const char* const kMetaFonts[] = {"(Default)", "(Styled Text)", "(Menu)",  "(Text)",
                                             "(Message)", "(Tooltip)",     "(System)"};
    ZtTextEvalLines(context, r_result, [&](ZtListRef list) {
        for (const char* t_name : kMetaFonts)
            if (!ZtListAppendFormat(list, "%s", t_name)) return false;
        // The meta names alone are no answer: without a font list, or when the listing fails, the
        // evaluation fails and the names appended above go with the list.
        return ZtDispatcher::GetFontList() != nullptr &&
               ZtWindowsFontList::ListFontNames(type != nullptr ? type : kZtEmptyString, list);
    });
}

void ZtTextEvalFontLanguage(ZtExecContext& context, ZtStringRef font, ZtNameRef& r_result)
{
    ZtStringRef t_face;
    if (!ZtTextCopyFace(font, t_face)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // A missing screen is no error here: the lookup goes on with charset 0.
    uint8_t t_charset = g_screen != nullptr ? g_screen->GetFontLanguage(t_face) : 0;
    ZtValueRelease(t_face);
    ZtNameRef t_language = ZtUtilCharsetToLanguageName(t_charset);
    // The looked-up name is borrowed, so it is retained for the caller. A charset without a
    // language name gives the empty name instead of null.
    r_result = ZtRetain(t_language != nullptr ? t_language : kZtEmptyName);
}

void ZtTextEvalFontSizes(ZtExecContext& context, ZtStringRef font, ZtStringRef& r_result)
{
    ZtTextEvalFaceList(context, font, r_result, ZtWindowsFontList::ListFontSizes);
}

// The size is left unnamed because the answer does not depend on it.
void ZtTextEvalFontStyles(ZtExecContext& context, ZtStringRef font, uint32_t, ZtStringRef& r_result)
{
    ZtTextEvalFaceList(context, font, r_result, ZtWindowsFontList::ListFontStyles);
}

void ZtTextEvalMeasureText(ZtExecContext& context, ZtObject* object, ZtStringRef text, ZtStringRef mode, bool,
                           ZtStringRef& r_result)
{
    ZtRectangle t_rect = object->MeasureText(text);
    // The "bounds" mode turns origin and extent into edges: left 2, top -10, width 30 and height
    // 12 become "2,-10,32,2".
    int32_t t_left = t_rect.x, t_top = t_rect.y, t_width = t_rect.width, t_height = t_rect.height;
    bool t_ok;
    if (mode == nullptr || ZtStringIsEqualToCString(mode, "width", kZtStringOptionCompareCaseless))
        t_ok = ZtStringFormat(r_result, "%d", t_width);
    else if (ZtStringIsEqualToCString(mode, "size", kZtStringOptionCompareCaseless))
        t_ok = ZtStringFormat(r_result, "%d,%d", t_width, t_height);
    else if (ZtStringIsEqualToCString(mode, "bounds", kZtStringOptionCompareCaseless))
        t_ok = ZtStringFormat(r_result, "%d,%d,%d,%d", t_left, t_top, t_left + t_width, t_top + t_height);
    else
        t_ok = false;
    if (t_ok) return;
    r_result = nullptr;
    context.SetStatus(kZtExecStatusError);
}

void ZtTextExecStartUsingFont(ZtExecContext& context, ZtStringRef path, bool globally)
{
    ZtStringRef t_path;
    if (!ZtTextResolvePath(context, path, t_path)) return;
    // The loader's flag is the reverse of `globally`. A font that does not load is reported
    // through "the result" and leaves the status alone, whereas a path that cannot be resolved
    // sets the error status.
    bool t_loaded = ZtFontLoadFile(t_path, !globally);
    ZtValueRelease(t_path);
    if (t_loaded)
        context.SetTheResultToEmpty();
    else
        context.SetTheResultToCString("can't load font file");
}

void ZtTextExecStopUsingFont(ZtExecContext& context, ZtStringRef path)
{
    ZtStringRef t_path;
    if (!ZtTextResolvePath(context, path, t_path)) return;
    bool t_unloaded = ZtFontUnloadFile(t_path);
    ZtValueRelease(t_path);
    if (t_unloaded)
        context.SetTheResultToEmpty();
    else
        context.SetTheResultToCString("can't unload font file");
}

void ZtEngineGetFontfilesInUse(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_values)
{
    if (ZtFontListLoadedFiles(r_count, r_values)) return;
    // Both outputs are reset so that a failed call leaves an empty array behind.
    r_count = 0;
    r_values = nullptr;
    context.SetStatus(kZtExecStatusError);
}
