// Fonts, text runs and font files.

#include "engine/graphics/image/font.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/dispatcher.h"
#include "engine/platform/windows/platform_font.h"

namespace {

// Keeps shared, counted fonts over the platform's fonts, measures and draws text with them, and
// tracks font files loaded at run time. A font request first searches the list of live fonts and
// asks the dispatcher for a platform font only when none matches. Text is clamped to its string,
// cut into short runs and passed run by run to the platform text calls, which take lengths in
// bytes. Loading or unloading a file rebuilds the platform font list, points the live fonts at the
// new entries and then calls the recompute hook. The lists are plain globals without locking.
struct ZtFontFile
{
    ZtFontFile* next;
    ZtStringRef path; // retained
    bool is_private;
};

// Holds each live font without counting as a user of it: ZtFontRelease unlinks a font when its
// last user goes.
ZtFont* s_fonts = nullptr;
ZtFontFile* s_font_files = nullptr;
void (*s_recompute_fonts)(void) = nullptr;

// The length in UTF-16 units from which a run is cut at the best break found. Shorter text is
// divided only at spaces.
constexpr uint32_t kRunUnits = 64;

bool ZtFontIsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool ZtFontIsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// Whether the character may end a run before it (any that is not a combining mark, and everything
// beyond the basic plane).
bool ZtFontIsBreakable(ZtCodepoint codepoint)
{
    return codepoint > 0xFFFF || !(codepoint >= 768 && ZtUnicodeIsCombining(codepoint));
}

// The length of the next run of the `remaining` units at `units` (read backwards from the end when
// right to left).
uint32_t ZtFontNextRun(const ZtChar* units, uint32_t remaining, bool right_to_left)
{
    // t_state ranks the break held in t_break: 0 for none, 1 for an ordinary character and 2 for a
    // slash. A slash replaces an ordinary break and an earlier slash, but an ordinary character
    // never replaces a slash. For 100 plain letters the break moves up to 63, so the runs are 63
    // and 37 units long.
    uint32_t t_taken = 0, t_break = 0, t_state = 0;
    for (;;) {
        // Without a break the scan goes past the limit, so a long series of combining marks stays
        // in one run until a character that may be split off, or the end.
        if ((t_taken >= kRunUnits && t_state != 0) || t_taken >= remaining) break;
        // The character next in reading order and its units.
        ZtCodepoint t_codepoint;
        uint32_t t_units = 1;
        if (!right_to_left) {
            uint32_t t_at = t_taken;
            t_codepoint = units[t_at];
            if (ZtFontIsHighSurrogate(t_codepoint) && t_at + 1 < remaining &&
                ZtFontIsLowSurrogate(units[t_at + 1])) {
                // Joins the pair into one character: D83D and DE00 give 0x1F600. Counting both
                // units together keeps a break from falling inside a pair. An unpaired surrogate
                // is taken as a single unit.
                t_codepoint = 0x10000 + ((t_codepoint - 0xD800) << 10) + (units[t_at + 1] - 0xDC00u);
                t_units = 2;
            }
        } else {
            uint32_t t_at = remaining - 1 - t_taken;
            t_codepoint = units[t_at];
            if (ZtFontIsLowSurrogate(t_codepoint) && t_at > 0 && ZtFontIsHighSurrogate(units[t_at - 1])) {
                t_codepoint = 0x10000 + ((units[t_at - 1] - 0xD800u) << 10) + (t_codepoint - 0xDC00);
                t_units = 2;
            }
        }
        // No break is allowed before the first character. This keeps every run at least one unit
        // long, so ZtFontSplit always advances even when the text starts with a space.
        if (t_taken != 0) {
            if (t_codepoint == 32) return t_taken; // the space begins the next run
            if (t_state < 3 && t_codepoint == 47) {
                t_break = t_taken;
                t_state = 2;
            }
            if (t_state < 2 && ZtFontIsBreakable(t_codepoint)) {
                t_break = t_taken;
                t_state = 1;
            }
        }
        t_taken += t_units;
    }
    // Reached when no space ended the run. Text below the limit stays whole even if it holds a
    // slash; longer text ends just before the chosen break, so a slash begins the next run.
    if (remaining < kRunUnits || t_state == 0) return remaining;
    return t_break;
}

// Calls `piece` with (offset from `start`, length) for each run, in reading order.
template <typename Piece>
void ZtFontSplit(const ZtChar* units, uint32_t length, bool right_to_left, Piece piece)
{
    // Right to left, the runs are taken from the end, but the offsets still count from the start.
    // The text "ab cd" gives "ab" and " cd" left to right, and "cd" at 3 followed by "ab " at 0
    // right to left. A piece that returns false stops the walk.
    uint32_t t_remaining = length;
    while (t_remaining > 0) {
        if (!right_to_left) {
            uint32_t t_offset = length - t_remaining;
            uint32_t t_run = ZtFontNextRun(units + t_offset, t_remaining, false);
            if (!piece(t_offset, t_run)) return;
            t_remaining -= t_run;
        } else {
            uint32_t t_run = ZtFontNextRun(units, t_remaining, true);
            if (!piece(t_remaining - t_run, t_run)) return;
            t_remaining -= t_run;
        }
    }
}

// The UTF-16 units of the clamped range, borrowed; null when the string cannot be widened.
const ZtChar* ZtFontRange(ZtStringRef text, uint32_t& x_start, uint32_t& x_length)
{
    // No string is no text, whatever range the caller asks for.
    if (text == nullptr) {
        x_length = 0;
        return nullptr;
    }
    uint32_t t_total = ZtStringGetLength(text);
    // The start is clamped first so that the subtraction on the next line cannot wrap below zero.
    // In a text of 5 units, start 3 and length 10 become start 3 and length 2.
    x_start = std::min(x_start, t_total);
    x_length = std::min(x_length, t_total - x_start);
    const ZtChar* t_units = ZtStringGetCharPtr(text);
    return t_units != nullptr ? t_units + x_start : nullptr;
}

// A platform font without a handle (its face could not be made) measures and draws nothing, so a
// drawing context stays valid.
bool ZtFontUsable(ZtFont* font)
{
    return font != nullptr && font->platform_font != nullptr && font->platform_font->handle != nullptr;
}

// On a match r_link is the pointer that leads to the record, either the list head or the previous
// record's next, so ZtFontUnloadFile can unlink it without a second walk. Paths are compared
// without regard to case.
ZtFontFile* ZtFontFindFile(ZtStringRef path, ZtFontFile**& r_link)
{
    for (r_link = &s_font_files; *r_link != nullptr; r_link = &(*r_link)->next)
        if (ZtStringIsEqualTo((*r_link)->path, path, kZtStringOptionCompareCaseless)) return *r_link;
    return nullptr;
}

void ZtFontFontsChanged()
{
    // The platform fonts are renewed before the hook runs, so that whatever it measures uses the
    // new ones and not entries already destroyed.
    ZtFontRefreshPlatformFonts();
    if (s_recompute_fonts != nullptr) s_recompute_fonts();
}

} // namespace

// Empties the lists without releasing what they hold, so it has to run before the first font is
// created or file loaded.
bool ZtFontInitialize(void)
{
    s_fonts = nullptr;
    s_font_files = nullptr;
    return true;
}

void ZtFontFinalize(void) {}

// Asking again for the same name, flags and size returns the font already on the list with one
// more use. Otherwise the dispatcher finds a platform font, and ZtFontCreateForPlatformFont may
// still return an existing font that uses it.
bool ZtFontCreate(ZtNameRef name, uint32_t flags, uint32_t size, ZtFont*& r_font)
{
    for (ZtFont* t_font = s_fonts; t_font != nullptr; t_font = t_font->next)
        if (t_font->name == name && t_font->flags == flags && t_font->size == size) {
            r_font = ZtFontRetain(t_font);
            return true;
        }
    uint16_t t_size = uint16_t(size);
    ZtPlatformFont* t_platform = ZtDispatcher::LookupFont(
        name, t_size, ZtFontFlagsToTextStyle(uint8_t(flags)), (flags & kZtFontFlagIdealLayout) != 0);
    if (t_platform == nullptr) return false;
    return ZtFontCreateForPlatformFont(name, flags, size, t_platform, r_font);
}

bool ZtFontCreateForPlatformFont(ZtNameRef name, uint32_t flags, uint32_t size, ZtPlatformFont* platform_font,
                                 ZtFont*& r_font)
{
    if (platform_font == nullptr) return false;
    // One platform font has at most one new font made for it here. A font found this way keeps its
    // own name, flags and size, whatever this call was given, so the caller's values may differ
    // from what the getters report.
    for (ZtFont* t_font = s_fonts; t_font != nullptr; t_font = t_font->next)
        if (t_font->platform_font == platform_font) {
            r_font = ZtFontRetain(t_font);
            return true;
        }
    ZtFont* t_font;
    if (!ZtMemoryNew(t_font)) return false;
    // The list holds no reference, so this first use belongs to the caller, who ends it with
    // ZtFontRelease.
    t_font->use_count = 1;
    t_font->name = ZtRetain(name);
    t_font->flags = flags;
    t_font->size = size;
    t_font->platform_font = platform_font;
    // A font whose narrow and wide letters advance alike is monospaced.
    ZtGTextFont t_probe = ZtFontGetGFont(t_font, false);
    float t_width = 0;
    for (char16_t t_unit : {u' ', u'i', u'l', u'm', u'w'}) {
        float t_next =
            ZtGContextMeasurePlatformText(nullptr, &t_unit, 2, t_probe, ZtGAffineTransformMakeIdentity());
        // A zero width means the letter could not be measured, and a different width means the
        // font is proportional. Either resets the width to 0, which is stored as no fixed advance.
        if (t_next == 0 || (t_width != 0 && t_next != t_width)) {
            t_width = 0;
            break;
        }
        t_width = t_next;
    }
    // Rounds to the nearest whole unit: a common width of 7.6 is stored as 8, and 0 stays 0.
    t_font->fixed_advance = uint32_t(std::floor(t_width + 0.5f));
    t_font->next = s_fonts;
    s_fonts = t_font;
    r_font = t_font;
    return true;
}

ZtFont* ZtFontRetain(ZtFont* font)
{
    if (font != nullptr) font->use_count += 1;
    return font;
}

// Null is ignored. The last release takes the font off the list before freeing it, or the next
// search would read freed memory. The platform font is left alone because it belongs to the
// dispatcher's list.
void ZtFontRelease(ZtFont* font)
{
    if (font == nullptr || --font->use_count != 0) return;
    for (ZtFont** t_link = &s_fonts; *t_link != nullptr; t_link = &(*t_link)->next)
        if (*t_link == font) {
            *t_link = font->next;
            break;
        }
    ZtValueRelease(font->name);
    ZtMemoryDelete(font);
}

ZtNameRef ZtFontGetName(ZtFont* font)
{
    return font->name;
}

uint32_t ZtFontGetStyle(ZtFont* font)
{
    return font->flags;
}

uint32_t ZtFontGetSize(ZtFont* font)
{
    return font->size;
}

ZtPlatformFont* ZtFontGetPlatformFont(ZtFont* font)
{
    return font->platform_font;
}

bool ZtFontGetFallbackFlag(ZtFont* font)
{
    return ZtFontUsable(font) && (font->flags & kZtFontFlagIdealLayout) != 0;
}

// The metrics are 0 for a font that is not usable, so layout code gets a number without checking
// the platform font itself.
float ZtFontGetAscent(ZtFont* font)
{
    return ZtFontUsable(font) ? font->platform_font->ascent : 0;
}

float ZtFontGetDescent(ZtFont* font)
{
    return ZtFontUsable(font) ? font->platform_font->descent : 0;
}

float ZtFontGetLeading(ZtFont* font)
{
    return ZtFontUsable(font) ? font->platform_font->leading : 0;
}

float ZtFontGetAverageCharWidth(ZtFont* font)
{
    return ZtFontUsable(font) ? font->platform_font->average_width : 0;
}

// Reads the platform font without a check, so it must not be null; the text functions test
// ZtFontUsable first. The fixed advance is left out while a new font is being probed, since it is
// what the probe is there to find.
ZtGTextFont ZtFontGetGFont(ZtFont* font, bool with_fixed_advance)
{
    const ZtPlatformFont& p = *font->platform_font;
    return ZtGTextFont{p.handle,    p.size,    uint16_t(with_fixed_advance ? font->fixed_advance : 0),
                       p.ascent,    p.descent, p.leading,
                       p.ideal == 1};
}

// The callback receives each run as a string of its own, with start 0 and the run's full length.
// That string is released as soon as the callback returns, so one that keeps it must retain it. An
// unusable font or a zero length is a success with no calls; a null text with a nonzero length is
// a failure.
bool ZtFontForEachRun(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                      ZtFontRunCallback callback, void* context, bool right_to_left)
{
    if (!ZtFontUsable(font) || length == 0) return true;
    const ZtChar* t_units = ZtFontRange(text, start, length);
    if (t_units == nullptr) return false;
    bool t_ok = true;
    ZtFontSplit(t_units, length, right_to_left, [&](uint32_t offset, uint32_t count) {
        ZtStringRef t_run;
        // The assignment inside the return records the failure for the caller and also stops the
        // split.
        if (!ZtStringCreateWithChars(t_units + offset, count, t_run)) return t_ok = false;
        callback(font, t_run, 0, count, context);
        ZtValueRelease(t_run);
        return true;
    });
    return t_ok;
}

// Adds up the widths of the runs, split left to right as ZtFontDrawTextSubstring splits them when
// it draws in runs in that direction. Returns 0 when there is nothing to measure or the text
// cannot be read.
float ZtFontMeasureTextSubstringFloat(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                                      const ZtGAffineTransform& transform)
{
    if (!ZtFontUsable(font) || length == 0) return 0;
    const ZtChar* t_units = ZtFontRange(text, start, length);
    if (t_units == nullptr) return 0;
    ZtGTextFont t_font = ZtFontGetGFont(font, true);
    float t_width = 0;
    ZtFontSplit(t_units, length, false, [&](uint32_t offset, uint32_t count) {
        t_width += ZtGContextMeasurePlatformText(nullptr, t_units + offset, count * 2, t_font, transform);
        return true;
    });
    return t_width;
}

int32_t ZtFontMeasureTextSubstring(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                                   const ZtGAffineTransform& transform)
{
    // The total is rounded down once, after the runs are added: two runs of 10.6 give 21, where
    // rounding each run would give 20.
    return int32_t(std::floor(ZtFontMeasureTextSubstringFloat(font, text, start, length, transform)));
}

int32_t ZtFontMeasureText(ZtFont* font, ZtStringRef text, const ZtGAffineTransform& transform)
{
    return ZtFontMeasureTextSubstring(font, text, 0, ZtStringGetLength(text), transform);
}

float ZtFontMeasureTextFloat(ZtFont* font, ZtStringRef text, const ZtGAffineTransform& transform)
{
    return ZtFontMeasureTextSubstringFloat(font, text, 0, ZtStringGetLength(text), transform);
}

// Returns true in every case. A zero rectangle stands for an unusable font, an empty range or text
// that cannot be read.
bool ZtFontMeasureTextSubstringBounds(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length,
                                      const ZtGAffineTransform& transform, ZtGRectangle& r_bounds)
{
    r_bounds = ZtGRectangle{0, 0, 0, 0};
    if (!ZtFontUsable(font) || length == 0) return true;
    const ZtChar* t_units = ZtFontRange(text, start, length);
    if (t_units == nullptr) return true;
    ZtGTextFont t_font = ZtFontGetGFont(font, true);
    ZtFontSplit(t_units, length, false, [&](uint32_t offset, uint32_t count) {
        ZtGRectangle t_run = ZtGPlatformTextGetImageBounds(t_units + offset, count * 2, t_font, transform);
        t_run.x += r_bounds.width;
        r_bounds = ZtGRectangleUnion(r_bounds, t_run);
        return true;
    });
    return true;
}

bool ZtFontMeasureTextBounds(ZtFont* font, ZtStringRef text, const ZtGAffineTransform& transform,
                             ZtGRectangle& r_bounds)
{
    return ZtFontMeasureTextSubstringBounds(font, text, 0, ZtStringGetLength(text), transform, r_bounds);
}

void ZtFontDrawTextSubstring(ZtGContextRef context, float x, float y, ZtStringRef text, uint32_t start,
                             uint32_t length, ZtFont* font, bool right_to_left, bool in_runs)
{
    // These checks come before the font and context are read below, so a missing context or font
    // face draws nothing.
    if (!ZtFontUsable(font) || length == 0 || context == nullptr) return;
    const ZtChar* t_units = ZtFontRange(text, start, length);
    if (t_units == nullptr) return;
    ZtGTextFont t_font = ZtFontGetGFont(font, true);
    ZtGAffineTransform t_device = ZtGContextGetDeviceTransform(context);
    // The units are text, never glyph indices, in either direction.
    auto draw = [&](uint32_t offset, uint32_t count) {
        ZtGContextDrawPlatformText(context, t_units + offset, count * 2, x, y, t_font, false);
        // Moves the pen by the width of the run just drawn, so the next run starts where this one
        // ended. It is measured with the context's own transform, to match what was drawn. Right
        // to left, the end of the text comes first and so lands furthest left.
        x += ZtGContextMeasurePlatformText(context, t_units + offset, count * 2, t_font, t_device);
        return true;
    };
    if (in_runs)
        ZtFontSplit(t_units, length, right_to_left, draw);
    else
        draw(0, length);
}

void ZtFontDrawText(ZtGContextRef context, float x, float y, ZtStringRef text, ZtFont* font,
                    bool right_to_left, bool in_runs)
{
    ZtFontDrawTextSubstring(context, x, y, text, 0, ZtStringGetLength(text), font, right_to_left, in_runs);
}

// With image set, a cell the size of the text is filled with the background first, since filling
// it later would cover the text. Only the value 1 turns on runs or right-to-left order; other
// values mean a single piece and left to right.
void ZtFontDrawTextSubstringInContext(ZtGContextRef context, const ZtColor& background, float x, int16_t y,
                                      ZtStringRef text, uint32_t start, uint32_t length, ZtFont* font,
                                      bool image, uint32_t breaking, uint32_t direction)
{
    if (context == nullptr) return;
    if (image) {
        float t_ascent = ZtFontGetAscent(font);
        int32_t t_width =
            ZtFontMeasureTextSubstring(font, text, start, length, ZtGContextGetDeviceTransform(context));
        // The y given is the baseline, so the cell starts one ascent above it. With x 10.4, y 20,
        // ascent 12 and descent 3.5, the cell starts at 10, 8 and is 15 high.
        ZtGRectangle t_cell{std::round(x), std::round(float(y) - t_ascent), std::ceil(float(t_width)),
                            std::trunc(t_ascent + ZtFontGetDescent(font))};
        // The background is painted as the drawing context paints a foreground colour: each channel's
        // high byte, opaque, with the context's own antialiasing.
        ZtGContextSave(context);
        ZtGContextSetFillRGBAColor(context, float(background.red >> 8) / 255,
                                   float(background.green >> 8) / 255, float(background.blue >> 8) / 255, 1);
        ZtGContextBeginPath(context);
        ZtGContextAddRectangle(context, t_cell);
        ZtGContextFill(context);
        ZtGContextRestore(context);
    }
    ZtFontDrawTextSubstring(context, x, float(y), text, start, length, font, direction == 1, breaking == 1);
}

void ZtFontDrawTextInContext(ZtGContextRef context, const ZtColor& background, float x, int16_t y,
                             ZtStringRef text, ZtFont* font, bool image, uint32_t breaking,
                             uint32_t direction)
{
    ZtFontDrawTextSubstringInContext(context, background, x, y, text, 0, ZtStringGetLength(text), font, image,
                                     breaking, direction);
}

// Loading a file twice with the same privacy succeeds without loading it again. When the privacy
// differs, the old record is unloaded first so that a path never has two records.
bool ZtFontLoadFile(ZtStringRef path, bool is_private)
{
    ZtFontFile** t_link;
    if (ZtFontFile* t_loaded = ZtFontFindFile(path, t_link)) {
        if (t_loaded->is_private == is_private) return true;
        if (!ZtFontUnloadFile(path)) return false;
    }
    ZtFontFile* t_file;
    // The record is allocated before the screen loads the file, so running out of memory cannot
    // leave a loaded file that no record knows about.
    if (!ZtMemoryNew(t_file)) return false;
    // The screen call takes the opposite sense of is_private. ZtFontUnloadFile passes the same
    // value again, which is why the record stores the flag.
    if (g_screen == nullptr || !g_screen->LoadFontFile(path, !is_private)) {
        ZtMemoryDelete(t_file);
        return false;
    }
    t_file->path = ZtRetain(path);
    t_file->is_private = is_private;
    t_file->next = s_font_files;
    s_font_files = t_file;
    ZtFontFontsChanged();
    return true;
}

bool ZtFontUnloadFile(ZtStringRef path)
{
    ZtFontFile** t_link;
    ZtFontFile* t_file = ZtFontFindFile(path, t_link);
    // A file that is not loaded is already in the wanted state, so this counts as success.
    if (t_file == nullptr) return true;
    // The recorded path is passed rather than the argument, because the match ignores case and the
    // screen should see the spelling it loaded. If the screen refuses, the record stays and the
    // unload can be tried again.
    if (g_screen == nullptr || !g_screen->UnloadFontFile(t_file->path, !t_file->is_private)) return false;
    *t_link = t_file->next;
    ZtValueRelease(t_file->path);
    ZtMemoryDelete(t_file);
    ZtFontFontsChanged();
    return true;
}

// Lists the files newest first, since ZtFontLoadFile adds at the head. On success the caller owns
// the array and one reference to each path in it; on failure neither result is set.
bool ZtFontListLoadedFiles(uint32_t& r_count, ZtStringRef*& r_paths)
{
    uint32_t t_count = 0;
    for (ZtFontFile* t_file = s_font_files; t_file != nullptr; t_file = t_file->next)
        ++t_count;
    ZtStringRef* t_paths;
    if (!ZtMemoryNewArray(t_count, t_paths)) return false;
    uint32_t t_index = 0;
    for (ZtFontFile* t_file = s_font_files; t_file != nullptr; t_file = t_file->next)
        t_paths[t_index++] = ZtRetain(t_file->path);
    r_count = t_count;
    r_paths = t_paths;
    return true;
}

// Destroying the dispatcher's list leaves the platform pointers of the live fonts dangling, so
// each one is looked up again from its stored name, size and flags. The ZtFont objects stay in
// place, so pointers held elsewhere remain valid. A lookup that finds nothing leaves null, which
// ZtFontUsable then catches.
void ZtFontRefreshPlatformFonts(void)
{
    ZtDispatcher::DestroyFontList();
    for (ZtFont* t_font = s_fonts; t_font != nullptr; t_font = t_font->next) {
        uint16_t t_size = uint16_t(t_font->size);
        t_font->platform_font = ZtDispatcher::LookupFont(t_font->name, t_size,
                                                         ZtFontFlagsToTextStyle(uint8_t(t_font->flags)),
                                                         (t_font->flags & kZtFontFlagIdealLayout) != 0);
    }
}

// There is one hook; setting another replaces it, and null turns the call off.
void ZtFontSetRecomputeFontsHook(void (*hook)(void))
{
    s_recompute_fonts = hook;
}

// Releases each of the first count values and then the array itself. A null array is accepted
// whatever the count.
void ZtValueArrayRelease(ZtValueRef* values, uint32_t count)
{
    if (values == nullptr) return;
    for (uint32_t i = 0; i < count; ++i)
        ZtValueRelease(values[i]);
    ZtMemoryDeleteArray(values);
}

bool ZtWordArrayResize(uint32_t*& x_array, uint32_t& x_count, uint32_t new_count)
{
    return ZtMemoryResizeArray(new_count, x_array, x_count);
}

// Moves the index to the next character that is not white space, or to the length when there is
// none. An index already at or past the end is left as it is.
void ZtStringSkipWhitespace(ZtStringRef string, uint32_t& x_index)
{
    uint32_t t_length = ZtStringGetLength(string);
    while (x_index < t_length && ZtUnicodeIsWhitespace(ZtStringGetCharAtIndex(string, x_index)))
        ++x_index;
}
