// A colour with the name it was given by ("Interface.NamedColor"): a colour set by name reads back
// by that name. Also the window-filling backdrop behind every stack ("Interface.Backdrop") and the
// cursors that scripts choose.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/screen.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// `name`: the name the colour was given as; the empty string stands for no colour; null when the
// colour was given by value.
struct ZtNamedColor
{
    ZtStringRef name;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

enum ZtBackdropKind : uint32_t
{
    kZtBackdropNone = 0,
    kZtBackdropColor = 1,
    kZtBackdropPattern = 2,
};

// `pattern_id` for the pattern kind, `color` for the colour kind.
struct ZtBackdrop
{
    uint32_t kind;
    uint32_t pattern_id;
    ZtNamedColor color;
};

// ---- Named colour callbacks.

// Empty text is no colour (the empty name); otherwise the screen reads the text (channels, a colour
// table number or a colour name), keeping the name when it was one. Error 415 when it does not read.
// `r_value` is filled only on success.
void ZtInterfaceNamedColorParse(ZtExecContext& context, ZtStringRef text, void* r_value);
// The name when there is one, else the channels as colours are formatted. The caller releases `r_text`.
void ZtInterfaceNamedColorFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtInterfaceNamedColorCopy(const ZtNamedColor& source, ZtNamedColor& r_copy);
void ZtInterfaceNamedColorFree(ZtExecContext& context, void* value);
// Colours with names are equal when the names are (caseless); colours without when every channel is;
// a named colour never equals an unnamed one.
bool ZtInterfaceNamedColorEqual(const ZtNamedColor& left, const ZtNamedColor& right);
// A named colour of the record's channels with the name (retained; null for a colour by value).
void ZtInterfaceNamedColorFromColor(const ZtColor& color, ZtStringRef name, ZtNamedColor& r_value);

// ---- Backdrop callbacks and the engine's backdrop.

// Empty or "none" (caseless) is no backdrop; an unsigned integer is that pattern (0: none); anything
// else is read as a named colour (its errors pass through).
void ZtInterfaceBackdropParse(ZtExecContext& context, ZtStringRef text, void* r_value);
// "none", the colour's text or the pattern id; a kind out of range fails.
void ZtInterfaceBackdropFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtInterfaceBackdropFree(ZtExecContext& context, void* value);
// A copy of the engine's backdrop; the caller frees it.
void ZtInterfaceGetBackdrop(ZtExecContext& context, ZtBackdrop& r_value);
// A value equal to the current one changes nothing; otherwise it is stored and the screen shows it.
void ZtInterfaceSetBackdrop(ZtExecContext& context, const ZtBackdrop& value);

// ---- Cursors.

enum : uint32_t
{
    kZtCursorBusy = 6,
    // The eight phases the busy cursor turns through.
    kZtCursorBusyFirstPhase = 16,
    // Ids from here on name images.
    kZtCursorFirstImage = 29,
};

// The cursor for `x_id`: a standard cursor below 29 (without `allow_busy_phase`, the busy cursor
// becomes its next phase and `x_id` that phase's id), else the cursor of the image with that id,
// else for 29 a built-in cursor; any other id is error 451. `r_owned` tells that `r_cursor` was made
// for the caller, who frees it through the screen. False with the status 0 on failure.
bool ZtInterfaceResolveCursor(ZtExecContext& context, uint32_t& x_id, bool allow_busy_phase,
                              ZtCursorRef& r_cursor, bool& r_owned);
// The id of the cursor a script chose; null when none was chosen (`r_id` points to the caller's
// storage on entry).
void ZtInterfaceGetCursor(ZtExecContext& context, uint32_t*& r_id);
// Null or a pointer to the id; none means 0.
void ZtInterfaceSetCursor(ZtExecContext& context, const uint32_t* id);
void ZtInterfaceGetDefaultCursor(ZtExecContext& context, uint32_t& r_id);
void ZtInterfaceSetDefaultCursor(ZtExecContext& context, uint32_t id);

// The busy phase (0 .. 7) the next setting of the busy cursor shows.
extern uint32_t g_busyCursorPhase;

// The module's state at start-up: no backdrop, no cursor chosen; finalising releases what it holds
// and returns to that state.
void ZtInterfaceInitialize();
void ZtInterfaceFinalize();
