// Named colours, the backdrop behind every stack and the cursors that scripts choose.

#include "engine/exec/interface/named_color.h"

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/exec_failure.h"
#include "engine/graphics/image/pattern.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"

// The animation step of the busy cursor, from 0 to 7. ZtInterfaceResolveCursor uses it and moves
// it on each time a script sets the busy cursor, so repeated settings make the cursor turn.
uint32_t g_busyCursorPhase = 0;

namespace {

enum : uint32_t
{
    kErrorBadColor = 415,
    kErrorNoCursorImage = 451,
};

// The engine's backdrop and the pattern cached for a pattern backdrop.
ZtBackdrop s_backdrop = {kZtBackdropNone, 0, {nullptr, 0, 0, 0}};
// Obtained from g_patterns and given back to it by FreeBackdropPattern; null unless the backdrop
// is a pattern.
ZtPattern* s_backdropPattern = nullptr;

// The cursors chosen by script and as default, with their ids; a cursor made from an image belongs
// to the setting and is freed when the setting changes.
uint32_t s_scriptCursorId = 0;
bool s_scriptCursorOwned = false;
uint32_t s_defaultCursorId = 0;
bool s_defaultCursorOwned = false;

// Standard cursors are shared through g_standardCursors and must not be freed, so the flag that
// ZtInterfaceResolveCursor returned has to be kept beside the cursor and passed in here.
void FreeCursorIfOwned(ZtCursorRef cursor, bool owned)
{
    if (owned && cursor != nullptr && g_screen != nullptr) g_screen->FreeCursor(cursor);
}

// The stack under the mouse, else the default stack, shows the cursor that now applies.
void ResetCursorStack()
{
    ZtStack* stack = g_mouseStack != nullptr ? g_mouseStack : g_defaultStack;
    if (stack != nullptr) stack->ResetCursor(true);
}

bool BackdropsAreEqual(const ZtBackdrop& left, const ZtBackdrop& right)
{
    if (left.kind != right.kind) return false;
    // Compares colours by the rules of ZtInterfaceNamedColorEqual, so a backdrop given by name
    // differs from the same colour given by its values, and setting one over the other counts as a
    // change.
    if (left.kind == kZtBackdropColor) return ZtInterfaceNamedColorEqual(left.color, right.color);
    if (left.kind == kZtBackdropPattern) return left.pattern_id == right.pattern_id;
    return true;
}

void FreeBackdropPattern()
{
    if (s_backdropPattern != nullptr && g_patterns != nullptr) g_patterns->FreePattern(s_backdropPattern);
    // Cleared in either case, so a second call does nothing.
    s_backdropPattern = nullptr;
}

} // namespace

// ---- Named colours.

void ZtInterfaceNamedColorParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtNamedColor& value = *static_cast<ZtNamedColor*>(r_value);
    if (ZtStringIsEmpty(text)) {
        // Empty text becomes an empty name and not a null one. Null would mean "no name", and
        // formatting would then write out the colour 0, 0, 0 instead of giving the empty text
        // back.
        value = ZtNamedColor{ZtRetain(kZtEmptyString), 0, 0, 0};
        return;
    }
    ZtColor color = {0, 0, 0};
    ZtStringRef name = nullptr;
    // On failure the value is left untouched, and a name that may already have been set is
    // released. On success the reference to the name passes to the value, which
    // ZtInterfaceNamedColorFree later releases.
    if (!ZtScreen::ParseColorWithName(text, color, &name)) {
        ZtValueRelease(name);
        ZtExecFailWithError(context, kErrorBadColor, text);
        return;
    }
    value = ZtNamedColor{name, color.red, color.green, color.blue};
}

void ZtInterfaceNamedColorFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtNamedColor& color = *static_cast<const ZtNamedColor*>(value);
    // A name takes precedence over the components, so a colour reads back as it was named. The
    // caller receives its own reference to the text.
    if (color.name != nullptr) {
        r_text = ZtRetain(color.name);
        return;
    }
    if (!ZtExecFormatColor(ZtColor{color.red, color.green, color.blue}, r_text)) {
        r_text = nullptr;
        ZtExecFailWithoutError(context);
    }
}

void ZtInterfaceNamedColorCopy(const ZtNamedColor& source, ZtNamedColor& r_copy)
{
    // The plain assignment copies the name's pointer without a reference; the retain after it
    // gives the copy its own, so both values can be freed independently.
    r_copy = source;
    if (source.name != nullptr) r_copy.name = ZtRetain(source.name);
}

void ZtInterfaceNamedColorFree(ZtExecContext&, void* value)
{
    ZtNamedColor& color = *static_cast<ZtNamedColor*>(value);
    ZtValueRelease(color.name);
    // Cleared so that freeing the same value again has nothing left to release.
    color.name = nullptr;
}

bool ZtInterfaceNamedColorEqual(const ZtNamedColor& left, const ZtNamedColor& right)
{
    // Two names are compared as text without regard to case, and the components play no part. A
    // named colour never equals an unnamed one, even with the same components.
    if (left.name != nullptr && right.name != nullptr)
        return ZtStringIsEqualTo(left.name, right.name, kZtStringOptionCompareCaseless);
    if (left.name != nullptr || right.name != nullptr) return false;
    return left.red == right.red && left.green == right.green && left.blue == right.blue;
}

void ZtInterfaceNamedColorFromColor(const ZtColor& color, ZtStringRef name, ZtNamedColor& r_value)
{
    r_value = ZtNamedColor{name != nullptr ? ZtRetain(name) : nullptr, color.red, color.green, color.blue};
}

// ---- The backdrop.

void ZtInterfaceBackdropParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtBackdrop& value = *static_cast<ZtBackdrop*>(r_value);
    if (ZtStringIsEmpty(text) || ZtStringIsEqualToCString(text, "none", kZtStringOptionCompareCaseless)) {
        value = ZtBackdrop{kZtBackdropNone, 0, {nullptr, 0, 0, 0}};
        return;
    }
    uint32_t id = 0;
    // A number is a pattern id, with 0 meaning no backdrop: "12" gives pattern 12 and "0" gives
    // the same as "none".
    if (context.ConvertToUInt(text, id)) {
        value = ZtBackdrop{id != 0 ? uint32_t(kZtBackdropPattern) : uint32_t(kZtBackdropNone), id,
                           {nullptr, 0, 0, 0}};
        return;
    }
    // What is no number is a colour; the failed number conversion leaves nothing pending.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    ZtNamedColor color = {nullptr, 0, 0, 0};
    ZtInterfaceNamedColorParse(context, text, &color);
    // The colour parser has already reported the bad text; the caller's value stays as it was.
    if (context.HasError()) return;
    value = ZtBackdrop{kZtBackdropColor, 0, color};
}

void ZtInterfaceBackdropFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtBackdrop& backdrop = *static_cast<const ZtBackdrop*>(value);
    r_text = nullptr;
    switch (backdrop.kind) {
    case kZtBackdropNone:
        if (!ZtStringCreateWithCString("none", r_text)) ZtExecFailWithoutError(context);
        return;
    case kZtBackdropColor:
        ZtInterfaceNamedColorFormat(context, &backdrop.color, r_text);
        return;
    case kZtBackdropPattern:
        if (!ZtExecFormatUInt(backdrop.pattern_id, r_text)) ZtExecFailWithoutError(context);
        return;
    default:
        // A kind outside the three known ones gives a null text and an error status.
        context.SetStatus(kZtExecStatusError);
        return;
    }
}

void ZtInterfaceBackdropFree(ZtExecContext& context, void* value)
{
    ZtBackdrop& backdrop = *static_cast<ZtBackdrop*>(value);
    // Only a colour backdrop holds a reference, namely its name; the other kinds have nothing to
    // release.
    if (backdrop.kind == kZtBackdropColor) ZtInterfaceNamedColorFree(context, &backdrop.color);
}

void ZtInterfaceGetBackdrop(ZtExecContext&, ZtBackdrop& r_value)
{
    r_value = s_backdrop;
    // The caller gets its own reference to the name and has to free the value with
    // ZtInterfaceBackdropFree. For the other kinds the name is nulled, so nothing borrowed leaves
    // the module.
    if (r_value.kind == kZtBackdropColor) ZtInterfaceNamedColorCopy(s_backdrop.color, r_value.color);
    else r_value.color.name = nullptr;
}

void ZtInterfaceSetBackdrop(ZtExecContext& context, const ZtBackdrop& value)
{
    if (BackdropsAreEqual(s_backdrop, value)) return;
    // The new value is copied before the old one is freed. If both share one name string, the
    // copy's reference keeps it alive through the release.
    ZtBackdrop old = s_backdrop;
    s_backdrop = value;
    if (value.kind == kZtBackdropColor) ZtInterfaceNamedColorCopy(value.color, s_backdrop.color);
    else s_backdrop.color.name = nullptr;
    ZtInterfaceBackdropFree(context, &old);
    if (context.HasError()) return;

    // The cached pattern belongs to the previous backdrop and goes back before the next one is
    // fetched, which is looked up from the object the script runs in.
    FreeBackdropPattern();
    if (s_backdrop.kind == kZtBackdropPattern && g_patterns != nullptr)
        s_backdropPattern = g_patterns->GetPattern(s_backdrop.pattern_id, context.GetObject());
    if (g_screen == nullptr) return;
    if (s_backdrop.kind == kZtBackdropNone) {
        g_screen->DisableBackdrop(false);
        // The backdrop is switched off and its colour set back to the screen's own background,
        // with no pattern.
        g_screen->ConfigureBackdrop(g_screen->background, nullptr);
        return;
    }
    ZtColor color = {s_backdrop.color.red, s_backdrop.color.green, s_backdrop.color.blue};
    // A pattern backdrop carries the colour 0, 0, 0 from its parsing; a colour backdrop passes no
    // pattern. The settings are in place before the backdrop is enabled.
    g_screen->ConfigureBackdrop(color, s_backdrop.kind == kZtBackdropPattern ? s_backdropPattern : nullptr);
    g_screen->EnableBackdrop(false);
}

// ---- Cursors.

bool ZtInterfaceResolveCursor(ZtExecContext& context, uint32_t& x_id, bool allow_busy_phase,
                              ZtCursorRef& r_cursor, bool& r_owned)
{
    r_owned = false;
    if (x_id < kZtCursorFirstImage) {
        // With allow_busy_phase false, the busy id is replaced by the id of the current phase, and
        // the phase moves on: at phase 7 the id becomes the first phase plus 7 and the next phase
        // is 0. The caller sees the changed id through x_id. With true, the busy id stays as it
        // is.
        if (!allow_busy_phase && x_id == kZtCursorBusy) {
            x_id = kZtCursorBusyFirstPhase + g_busyCursorPhase;
            g_busyCursorPhase = (g_busyCursorPhase + 1) % 8;
        }
        r_cursor = static_cast<ZtCursorRef>(g_standardCursors[x_id]);
        return true;
    }
    // Higher ids name images, looked up from the object the script runs in.
    ZtImage* image = g_imageResolveById != nullptr ? g_imageResolveById(context.GetObject(), x_id) : nullptr;
    if (image != nullptr) {
        r_cursor = image->MakeCursor();
        // A cursor made from an image is new and belongs to the caller, who must free it. If the
        // image gives no cursor, the call still succeeds with null and nothing to own.
        r_owned = r_cursor != nullptr;
        return true;
    }
    // Reached only when no image has this id, so a real image with the first image id takes
    // precedence over the built-in cursor.
    if (x_id == kZtCursorFirstImage) {
        // The built-in cursor that stands for the first image id.
        r_cursor = static_cast<ZtCursorRef>(g_standardCursors[0]);
        return true;
    }
    context.Throw(kErrorNoCursorImage);
    return false;
}

void ZtInterfaceGetCursor(ZtExecContext&, uint32_t*& r_id)
{
    // Without a script cursor the pointer itself is set to null, which tells "none" apart from id
    // 0. Otherwise the id is written through the pointer passed in, so that must point to storage.
    if (!g_scriptCursor) {
        r_id = nullptr;
        return;
    }
    *r_id = s_scriptCursorId;
}

void ZtInterfaceSetCursor(ZtExecContext& context, const uint32_t* id)
{
    // A null id is resolved as id 0, the first standard cursor.
    uint32_t resolved = id != nullptr ? *id : 0;
    ZtCursorRef cursor = nullptr;
    bool owned = false;
    // The new cursor is resolved before the old one is freed, so an unknown id leaves the present
    // cursor in force.
    if (!ZtInterfaceResolveCursor(context, resolved, false, cursor, owned)) return;
    // An error may be pending although a cursor was found; the new cursor is then given up and the
    // old setting stays.
    if (context.HasError()) {
        FreeCursorIfOwned(cursor, owned);
        return;
    }
    FreeCursorIfOwned(g_scriptCursorRef, s_scriptCursorOwned);
    g_scriptCursorRef = cursor;
    s_scriptCursorOwned = owned;
    // The resolved id is stored, so after a script sets the busy cursor this holds the id of the
    // phase shown, not the busy id.
    s_scriptCursorId = resolved;
    g_scriptCursor = true;
    ResetCursorStack();
}

void ZtInterfaceGetDefaultCursor(ZtExecContext&, uint32_t& r_id)
{
    r_id = s_defaultCursorId;
}

void ZtInterfaceSetDefaultCursor(ZtExecContext& context, uint32_t id)
{
    ZtCursorRef cursor = nullptr;
    bool owned = false;
    // Resolved with true, so setting the busy cursor as default neither picks a phase nor moves
    // the shared phase on.
    if (!ZtInterfaceResolveCursor(context, id, true, cursor, owned)) return;
    FreeCursorIfOwned(g_defaultCursorRef, s_defaultCursorOwned);
    g_defaultCursorRef = cursor;
    s_defaultCursorOwned = owned;
    s_defaultCursorId = id;
    g_defaultCursorSet = true;
    ResetCursorStack();
}

// ---- The module's state.

void ZtInterfaceInitialize()
{
    // Starting up is the same as resetting, which works on the initial state too: with no owned
    // cursor, no pattern and no name there is nothing to free.
    ZtInterfaceFinalize();
}

void ZtInterfaceFinalize()
{
    // Freeing a backdrop takes a context, and none is passed in here, so a temporary one stands
    // in.
    ZtExecContext context;
    ZtInterfaceBackdropFree(context, &s_backdrop);
    s_backdrop = ZtBackdrop{kZtBackdropNone, 0, {nullptr, 0, 0, 0}};
    FreeBackdropPattern();
    // The cursors are freed through g_screen and the pattern through g_patterns, so both must
    // still exist when this runs. The ownership flags are read here before they are reset below.
    FreeCursorIfOwned(g_scriptCursorRef, s_scriptCursorOwned);
    FreeCursorIfOwned(g_defaultCursorRef, s_defaultCursorOwned);
    g_scriptCursorRef = g_defaultCursorRef = nullptr;
    s_scriptCursorOwned = s_defaultCursorOwned = false;
    s_scriptCursorId = s_defaultCursorId = 0;
    g_defaultCursorSet = false;
    g_scriptCursor = false;
    g_busyCursorPhase = 0;
}
