// The Interface module's global settings: plain variables with their clamps, and the settings whose
// change reaches the screen, the paint tools, the default stack or the open stacks.

#include "engine/exec/interface/global_settings.h"

#include <cmath>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/engine.h"
#include "engine/exec/object_reference_text.h"
#include "engine/graphics/codecs/image_export.h"
#include "engine/graphics/codecs/jpeg_codec.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/image/pixel_scale.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/resolution.h"
#include "engine/platform/windows/theme.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"

// These settings can be reached from other files, unlike the s_ variables further down. Their
// ranges are kept by the setters and not by the types: g_slices is at least 2, g_polySides at
// least 3, g_startAngle runs from 0 to 359 and g_arcAngle from 0 to 360. A direct assignment skips
// those limits.
bool g_bufferImages = false;
bool g_filled = false;
uint16_t g_lineSize = 0;
uint16_t g_roundRadius = 15;
bool g_roundEnds = false;
bool g_selectGroupedControls = false;
bool g_allowInlineInput = true;
uint16_t g_dragDelta = 4;
uint32_t g_stackFileVersion = 8000;
uint16_t g_repeatRate = 50;
uint16_t g_typeRate = 100;
bool g_hideBackdrop = false;
bool g_dontUseNavigationServices = false;
bool g_sharedMemory = false;
uint32_t g_selectionMode = 1;
ZtRectangle g_windowBoundingRect = {0, 0, 0, 0};
bool g_relayerGroupedControls = false;
bool g_centered = false;
uint16_t g_slices = 16;
uint16_t g_polySides = 4;
uint16_t g_startAngle = 0;
uint16_t g_arcAngle = 360;
bool g_underlineLinks = true;
bool g_raiseWindows = false;
// Pattern ids are kept in their internal form, after the built-in offset has been added. The
// pattern pointers start null and are filled when a pattern is set.
uint32_t g_brushPatternId = 136;
uint32_t g_penPatternId = 136;
ZtPattern* g_brushPattern = nullptr;
ZtPattern* g_penPattern = nullptr;
ZtPattern* g_currentPattern = nullptr;
// The tool images are also stored as internal ids, with 100 added to the built-in numbers: 108,
// 102 and 134 read back in a script as 8, 2 and 34.
uint32_t g_brushId = 108;
uint32_t g_eraserId = 102;
uint32_t g_sprayId = 134;
uint32_t g_iconId = 0;
uint32_t g_statusIconId = 0;
// A plain pointer to a group that belongs elsewhere; the setter neither retains it nor frees the
// former one.
ZtGroup* g_defaultMenubar = nullptr;
ZtColor g_linkColor = {0, 0, 0xEFBE};
ZtColor g_linkHiliteColor = {0xFFFF, 0, 0};
ZtColor g_linkVisitedColor = {0x5144, 0x1861, 0x8038};

namespace {

enum : uint32_t
{
    // Error numbers handed to context.Throw. Failures of memory or string building set the error
    // status instead and have no number here.
    kErrorDash = 233,
    kErrorBrushImage = 445,
    kErrorBrushPattern = 447,
    kErrorNoStack = 454,
    kErrorNoMenubar = 455,
    kErrorPenPattern = 459,
    kErrorProcessType = 699,
    kErrorPixelScale = 801,
    kErrorCannotSetPixelScale = 803,
    kErrorCannotSetPixelScaling = 804,

    // Offsets and limits of the two id mappings. A pattern number below 300 has 136 added, and a
    // brush number below 136 has 100 added; larger numbers pass unchanged.
    kBuiltInPatternBase = 136,
    kFirstImagePattern = 300,
    kBuiltInBrushBase = 100,
    kFirstImageBrush = 136,

    // Property numbers that GetBeep and SetBeep pass to the screen.
    kBeepLoudness = 37,
    kBeepPitch = 38,
    kBeepDuration = 39,

    // Property numbers: the first is read and set on the default stack, and the other three tell
    // an image which tool it becomes the brush of.
    kStackEditBackground = 25,
    kBrushProperty = 275,
    kEraserProperty = 280,
    kSprayProperty = 293,

    kLookNativeTheme = 1,
    kLookMacintosh = 4,
    kLookWindows95 = 5,

    // The getter of the idle rate returns 16 bits, so this is the longest interval that reads back
    // unchanged.
    kMaxIdleRate = 65535,
};

// The strings of the notification-area icon and the icon menu, and the stack file type setting.
ZtStringRef s_stackFileType = nullptr;
// Each string holds one reference or is null while unset. Assign through Replace, so that the
// former reference is released, and list any new string in ZtInterfaceFinalizeSettings.
ZtStringRef s_statusIconToolTip = nullptr;
ZtStringRef s_statusIconMenu = nullptr;
ZtStringRef s_iconMenu = nullptr;

// The dash lengths; empty for solid lines.
uint32_t* s_dashes = nullptr;
// The count is nonzero exactly when s_dashes points to an array, and the two are replaced
// together.
uint32_t s_dashCount = 0;

// The names the colour settings were given as (null: given by value).
ZtStringRef s_brushColorName = nullptr;
// A name is kept beside the colour so that the getter can return the setting as it was given. It
// must change along with the channels, or the getter would report a name for a different colour.
ZtStringRef s_penColorName = nullptr;
ZtStringRef s_accentColorName = nullptr;
ZtStringRef s_hiliteColorName = nullptr;
ZtStringRef s_linkColorName = nullptr;
ZtStringRef s_linkHiliteColorName = nullptr;
ZtStringRef s_linkVisitedColorName = nullptr;
ZtStringRef s_selectionColorName = nullptr;

// Raises 0 to 1 and leaves every other value as it is, so that a rate is never zero.
uint16_t AtLeastOne(uint16_t value)
{
    return value < 2 ? 1 : value;
}

// Gives the caller a reference of its own in either case, so an unset string reads as empty and is
// released like any other.
ZtStringRef CopyOrEmpty(ZtStringRef text)
{
    return ZtRetain(text != nullptr ? text : kZtEmptyString);
}

// The new value is retained before the old one is released, so assigning a slot the string it
// already holds cannot destroy it in between. A null value clears the slot.
void Replace(ZtStringRef& x_slot, ZtStringRef value)
{
    ZtStringRef old = x_slot;
    x_slot = value != nullptr ? ZtRetain(value) : nullptr;
    ZtValueRelease(old);
}

// The caller receives its own reference to the name, or null when the colour was given by value.
void GetColor(const ZtColor& colour, ZtStringRef name, ZtNamedColor& r_value)
{
    r_value.name = name != nullptr ? ZtRetain(name) : nullptr;
    r_value.red = colour.red;
    r_value.green = colour.green;
    r_value.blue = colour.blue;
}

// Copies the channels and keeps a reference to the name. A colour without a name clears the stored
// one, so a name from an earlier setting does not linger.
void SetColor(const ZtNamedColor& value, ZtColor& r_colour, ZtStringRef& x_name)
{
    r_colour.red = value.red;
    r_colour.green = value.green;
    r_colour.blue = value.blue;
    Replace(x_name, value.name);
}

// Every open stack draws itself anew, for settings that change how every object looks.
void RedrawOpenStacks()
{
    if (g_openStacks == nullptr) return;
    for (uint32_t i = 0; i < g_openStacks->GetCount(); ++i) {
        ZtStack* stack = g_openStacks->GetStackAt(i);
        if (stack != nullptr) stack->RefreshView();
    }
}

// The stack of the object whose script is running, or the default stack when the context has no
// object. Like that global, the result can be null.
ZtStack* RunningStack(ZtExecContext& context)
{
    ZtObject* object = context.GetObject();
    if (object != nullptr) return object->GetStack();
    return g_defaultStack;
}

// Accepts null, so callers can pass the result of RunningStack directly.
void ResetStackCursor(ZtStack* stack)
{
    if (stack != nullptr) stack->ResetCursor(true);
}

// A pattern id as scripts give it: built-in numbers below 300 are moved past the image ids they
// would clash with.
uint32_t PatternIdFromScript(uint16_t value)
{
    // Pattern 1 is stored as 137, while 300 and above are taken as they are.
    return value < kFirstImagePattern ? uint32_t(value) + kBuiltInPatternBase : value;
}

// Undoes the offset for ids between 137 and 299, so 137 reads as 1. The base id 136 lies outside
// that range and is returned as it is.
uint16_t PatternIdToScript(uint32_t id)
{
    if (id > kBuiltInPatternBase && id < kFirstImagePattern) return uint16_t(id - kBuiltInPatternBase);
    return uint16_t(id);
}

void SetPattern(ZtExecContext& context, uint16_t value, uint32_t& r_id, ZtPattern*& x_pattern, uint32_t error)
{
    r_id = PatternIdFromScript(value);
    // The search is made on behalf of the running object. Without a pattern table the lookup
    // counts as not found and raises the caller's error.
    ZtPattern* pattern = g_patterns != nullptr ? g_patterns->GetPattern(r_id, context.GetObject()) : nullptr;
    if (pattern == nullptr) {
        context.Throw(error);
        return;
    }
    // The new pattern is already in hand at this point, so the old one can be given back.
    if (x_pattern != nullptr) g_patterns->FreePattern(x_pattern);
    x_pattern = pattern;
    // Cleared so that it cannot go on pointing to the pattern just freed.
    g_currentPattern = nullptr;
}

// Leaves the pointer null even when there is no pattern table to free it with, so a later change
// does not free the same pattern again.
void FreePatternOf(ZtPattern*& x_pattern)
{
    if (x_pattern != nullptr && g_patterns != nullptr) g_patterns->FreePattern(x_pattern);
    x_pattern = nullptr;
    g_currentPattern = nullptr;
}

// The subtraction is unsigned and needs an id of at least 100. The initial ids and those stored by
// SetToolImage keep to that.
uint32_t ToolImageIdToScript(uint32_t id)
{
    return id < kFirstImageBrush ? id - kBuiltInBrushBase : id;
}

// Shared by brush, eraser and spray. A script's 8 becomes 108, whereas 136 and above name an image
// directly. The id is stored after the image has been found, so a failed lookup leaves the tool as
// it was.
void SetToolImage(ZtExecContext& context, uint32_t property, uint32_t value, uint32_t& r_id)
{
    uint32_t id = value < kFirstImageBrush ? value + kBuiltInBrushBase : value;
    // The lookup goes through a function pointer that may be unset; that ends in the same error as
    // an unknown image.
    ZtImage* image = g_imageResolveById != nullptr ? g_imageResolveById(context.GetObject(), id) : nullptr;
    if (image == nullptr) {
        context.Throw(kErrorBrushImage);
        return;
    }
    r_id = id;
    image->SetAsToolBrush(property);
    // The cursor is reset after the image has become the tool's brush, so that the new brush is
    // the one in effect by then.
    ResetStackCursor(RunningStack(context));
}

// Passes the icon, menu and tooltip to the screen together, so a setter must store its own value
// before calling this. Without a screen the values are just kept.
void ConfigureStatusIcon()
{
    if (g_screen != nullptr)
        g_screen->ConfigureStatusIcon(g_statusIconId, s_statusIconMenu, s_statusIconToolTip);
}

// Reads as 0 when there is no screen. The screen reports 32 bits, of which the script setting
// carries 16.
int16_t GetBeep(uint32_t property)
{
    int32_t value = 0;
    if (g_screen != nullptr) g_screen->GetBeepProperty(property, value);
    return int16_t(value);
}

void SetBeep(uint32_t property, int16_t value)
{
    if (g_screen != nullptr) g_screen->SetBeepProperty(property, value);
}

} // namespace

// Releases the strings and dash lengths and leaves null pointers and a zero count behind, so a
// second call finds nothing to release and the getters still work, giving empty values.
void ZtInterfaceFinalizeSettings()
{
    for (ZtStringRef* slot :
         {&s_stackFileType, &s_statusIconToolTip, &s_statusIconMenu, &s_iconMenu, &s_brushColorName,
          &s_penColorName, &s_accentColorName, &s_hiliteColorName, &s_linkColorName, &s_linkHiliteColorName,
          &s_linkVisitedColorName, &s_selectionColorName})
        Replace(*slot, nullptr);
    if (s_dashes != nullptr) ZtMemoryDeleteArray(s_dashes);
    s_dashes = nullptr;
    s_dashCount = 0;
}

// ---- Plain settings.

#define ZT_PLAIN_SETTING(Name, T, variable)                                                                  \
    void ZtInterfaceGet##Name(ZtExecContext&, T& r_value)                                                    \
    {                                                                                                        \
        r_value = T(variable);                                                                               \
    }                                                                                                        \
    void ZtInterfaceSet##Name(ZtExecContext&, T value)                                                       \
    {                                                                                                        \
        variable = value;                                                                                    \
    }

// Defines a getter and setter pair whose setter turns 0 into 1. The getter narrows to 16 bits
// because the variable behind a rate may be wider.
#define ZT_RATE_SETTING(Name, variable)                                                                      \
    void ZtInterfaceGet##Name(ZtExecContext&, uint16_t& r_value)                                             \
    {                                                                                                        \
        r_value = uint16_t(variable);                                                                        \
    }                                                                                                        \
    void ZtInterfaceSet##Name(ZtExecContext&, uint16_t value)                                                \
    {                                                                                                        \
        variable = AtLeastOne(value);                                                                        \
    }

// Each line expands to a getter and a setter. Plain settings store the value without any check;
// the cast in the getter serves variables of a different type, such as g_selectionMode, which is
// unsigned but read as a signed number. A setting that needs a limit or a side effect has to be
// written out by hand instead.
ZT_PLAIN_SETTING(BufferImages, bool, g_bufferImages)
ZT_PLAIN_SETTING(SystemFileSelector, bool, g_screenFeatures[0])
ZT_PLAIN_SETTING(SystemColorSelector, bool, g_screenFeatures[1])
ZT_PLAIN_SETTING(SystemPrintSelector, bool, g_screenFeatures[2])
ZT_PLAIN_SETTING(PaintCompression, int32_t, ZtGlobalPaintCompression)
ZT_PLAIN_SETTING(Filled, bool, g_filled)
ZT_PLAIN_SETTING(LineSize, uint16_t, g_lineSize)
ZT_PLAIN_SETTING(RoundRadius, uint16_t, g_roundRadius)
ZT_PLAIN_SETTING(RoundEnds, bool, g_roundEnds)
ZT_PLAIN_SETTING(SelectGroupedControls, bool, g_selectGroupedControls)
ZT_PLAIN_SETTING(AllowInlineInput, bool, g_allowInlineInput)
ZT_PLAIN_SETTING(DragDelta, uint16_t, g_dragDelta)
ZT_PLAIN_SETTING(LockMessages, bool, g_lockMessages)
ZT_PLAIN_SETTING(LockRecent, bool, g_lockRecent)
ZT_PLAIN_SETTING(DragSpeed, uint16_t, g_dragSpeed)
ZT_PLAIN_SETTING(MoveSpeed, uint16_t, g_moveSpeed)
ZT_RATE_SETTING(IdleRate, g_idleRate)
ZT_RATE_SETTING(BlinkRate, g_blinkRate)
ZT_RATE_SETTING(RepeatRate, g_repeatRate)
ZT_PLAIN_SETTING(RepeatDelay, uint16_t, g_repeatDelay)
ZT_PLAIN_SETTING(TypeRate, uint16_t, g_typeRate)
ZT_RATE_SETTING(SyncRate, g_syncRate)
ZT_PLAIN_SETTING(EffectRate, uint16_t, g_effectRate)
ZT_PLAIN_SETTING(DoubleDelta, uint16_t, g_doubleClickDistance)
ZT_PLAIN_SETTING(DoubleTime, uint16_t, g_doubleClickInterval)
ZT_PLAIN_SETTING(TooltipDelay, uint16_t, g_tooltipDelay)
ZT_PLAIN_SETTING(NavigationArrows, bool, g_navigationArrows)
ZT_PLAIN_SETTING(ExtendKey, uint16_t, g_extendKey)
ZT_PLAIN_SETTING(PointerFocus, bool, g_pointerFocus)
ZT_PLAIN_SETTING(EmacsKeyBindings, bool, g_emacsKeyBindings)
ZT_PLAIN_SETTING(RaiseMenus, bool, g_raiseMenus)
ZT_PLAIN_SETTING(ActivatePalettes, bool, g_activatePalettes)
ZT_PLAIN_SETTING(HidePalettes, bool, g_hidePalettes)
ZT_PLAIN_SETTING(RaisePalettes, bool, g_raisePalettes)
ZT_PLAIN_SETTING(HideBackdrop, bool, g_hideBackdrop)
ZT_PLAIN_SETTING(DontUseNavigationServices, bool, g_dontUseNavigationServices)
ZT_PLAIN_SETTING(SharedMemory, bool, g_sharedMemory)
ZT_PLAIN_SETTING(ScreenGamma, double, ZtGlobalScreenGamma)
ZT_PLAIN_SETTING(SelectionMode, int32_t, g_selectionMode)
ZT_PLAIN_SETTING(WindowBoundingRect, ZtRectangle, g_windowBoundingRect)
ZT_PLAIN_SETTING(RelayerGroupedControls, bool, g_relayerGroupedControls)
ZT_PLAIN_SETTING(Centered, bool, g_centered)
ZT_PLAIN_SETTING(Grid, bool, g_grid)
ZT_RATE_SETTING(GridSize, g_gridSize)

void ZtInterfaceGetStackFileType(ZtExecContext&, ZtStringRef& r_value)
{
    // Unset reads as the empty string rather than null.
    r_value = CopyOrEmpty(s_stackFileType);
}

void ZtInterfaceSetStackFileType(ZtExecContext&, ZtStringRef value)
{
    Replace(s_stackFileType, value);
}

void ZtInterfaceGetStackFileVersion(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_stackFileVersion;
}

void ZtInterfaceSetStackFileVersion(ZtExecContext&, const uint32_t& value)
{
    g_stackFileVersion = value;
}

void ZtInterfaceGetLockErrors(ZtExecContext&, bool& r_value)
{
    r_value = g_lockErrors;
}

void ZtInterfaceSetLockErrors(ZtExecContext& context, bool value)
{
    g_lockErrors = value;
    // The object that changed the lock is recorded along with it, both when locking and when
    // unlocking.
    g_lockErrorsSetter = context.GetObject();
}

void ZtInterfaceGetJpegQuality(ZtExecContext&, uint16_t& r_value)
{
    r_value = ZtGlobalJpegQuality;
}

void ZtInterfaceSetJpegQuality(ZtExecContext&, uint16_t value)
{
    // The value is unsigned, so just the upper end needs a limit: 150 is stored as 100.
    ZtGlobalJpegQuality = value > 100 ? 100 : value;
}

void ZtInterfaceGetSlices(ZtExecContext&, uint16_t& r_value)
{
    r_value = g_slices;
}

void ZtInterfaceSetSlices(ZtExecContext&, uint16_t value)
{
    // Both 0 and 1 become 2.
    g_slices = value < 2 ? 2 : value;
}

void ZtInterfaceGetAccentColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_accentColor, s_accentColorName, r_value);
}

void ZtInterfaceSetAccentColor(ZtExecContext&, const ZtNamedColor& value)
{
    SetColor(value, g_accentColor, s_accentColorName);
}

// ---- Settings with effects.

void ZtInterfaceGetDialogData(ZtExecContext&, ZtValueRef& r_value)
{
    // The variable may be missing or hold no value, and both read as empty. The reference returned
    // belongs to the caller.
    ZtValueRef value = g_dialogDataVariable != nullptr ? g_dialogDataVariable->GetValueRef() : nullptr;
    r_value = ZtRetain(value != nullptr ? value : ZtValueRef(kZtEmptyString));
}

void ZtInterfaceSetDialogData(ZtExecContext&, ZtValueRef value)
{
    // Without a dialog data variable the value is dropped silently.
    if (g_dialogDataVariable != nullptr) g_dialogDataVariable->SetValue(value);
}

void ZtInterfaceGetLookAndFeel(ZtExecContext&, int32_t& r_value)
{
    // A loaded theme takes precedence over the stored look, so the number in g_lookAndFeel is
    // reported only when no theme is present.
    r_value = g_theme != nullptr ? int32_t(kLookNativeTheme) : int32_t(g_lookAndFeel);
}

void ZtInterfaceSetLookAndFeel(ZtExecContext&, int32_t value)
{
    // This host has no native theme to load, so asking for one fails and the former theme and look
    // stay; any other look drops the theme.
    if (value == int32_t(kLookNativeTheme)) return;
    // The field with the text selection gives up the keyboard focus while the look changes.
    ZtField* field = g_activeField;
    if (field != nullptr) field->KeyboardUnfocus();
    // Worked out before the look and theme are overwritten. Dropping a theme counts as a change
    // even when the look number stays the same.
    bool changed = g_lookAndFeel != uint16_t(value) || g_theme != nullptr;
    g_lookAndFeel = uint16_t(value);
    delete g_theme;
    // Nulled right after the delete and before the redraw, since a null theme is what marks that
    // none is loaded.
    g_theme = nullptr;
    // The mark images are created ahead of the redraw, so they exist by the time the stacks draw
    // with look 4.
    if (changed && g_lookAndFeel == 4) ZtButtonCreateMarkImages();
    if (changed) RedrawOpenStacks();
    // Focus returns only if the field is still the active one, as the steps above may have changed
    // that.
    if (field != nullptr && g_activeField == field) field->KeyboardFocus();
}

void ZtInterfaceGetScreenMouseLoc(ZtExecContext&, ZtPoint& r_value)
{
    // Without a screen the location reads as 0,0.
    int16_t x = 0, y = 0;
    if (g_screen != nullptr) g_screen->QueryMouse(x, y);
    r_value = ZtPoint{x, y};
}

void ZtInterfaceSetScreenMouseLoc(ZtExecContext&, ZtPoint value)
{
    if (g_screen != nullptr) g_screen->SetMouse(value.x, value.y);
}

void ZtInterfaceGetBrushBackColor(ZtExecContext&, ZtValueRef& r_value)
{
    r_value = ZtRetain(ZtValueRef(kZtEmptyString));
}

// The value is accepted and ignored, and the getter reports empty whatever was set.
void ZtInterfaceSetBrushBackColor(ZtExecContext&, ZtValueRef) {}

void ZtInterfaceGetPenBackColor(ZtExecContext&, ZtValueRef& r_value)
{
    r_value = ZtRetain(ZtValueRef(kZtEmptyString));
}

void ZtInterfaceSetPenBackColor(ZtExecContext&, ZtValueRef) {}

void ZtInterfaceGetBrushColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_brushColor, s_brushColorName, r_value);
}

void ZtInterfaceSetBrushColor(ZtExecContext&, const ZtNamedColor& value)
{
    // A plain colour takes the place of the pattern, so the pattern is released before the colour
    // is stored.
    FreePatternOf(g_brushPattern);
    SetColor(value, g_brushColor, s_brushColorName);
}

void ZtInterfaceGetPenColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_penColor, s_penColorName, r_value);
}

void ZtInterfaceSetPenColor(ZtExecContext&, const ZtNamedColor& value)
{
    // The pen, like the brush, gives up its pattern when it is set to a plain colour.
    if (g_penPattern != nullptr && g_patterns != nullptr) g_patterns->FreePattern(g_penPattern);
    g_penPattern = nullptr;
    SetColor(value, g_penColor, s_penColorName);
}

void ZtInterfaceGetBrushPattern(ZtExecContext&, uint16_t& r_value)
{
    r_value = PatternIdToScript(g_brushPatternId);
}

void ZtInterfaceSetBrushPattern(ZtExecContext& context, uint16_t value)
{
    SetPattern(context, value, g_brushPatternId, g_brushPattern, kErrorBrushPattern);
}

void ZtInterfaceGetPenPattern(ZtExecContext&, uint16_t& r_value)
{
    r_value = PatternIdToScript(g_penPatternId);
}

void ZtInterfaceSetPenPattern(ZtExecContext& context, uint16_t value)
{
    SetPattern(context, value, g_penPatternId, g_penPattern, kErrorPenPattern);
}

void ZtInterfaceGetPolySides(ZtExecContext&, uint16_t& r_value)
{
    r_value = g_polySides;
}

void ZtInterfaceSetPolySides(ZtExecContext&, uint16_t value)
{
    // Without a screen the value serves as its own maximum, so no upper limit applies.
    uint16_t most = g_screen != nullptr ? g_screen->GetMaxPoints() : value;
    if (value > most) value = most;
    // The lower limit comes last and therefore wins, so a polygon never has fewer than three
    // sides.
    g_polySides = value < 3 ? 3 : value;
}

void ZtInterfaceGetStartAngle(ZtExecContext&, uint16_t& r_value)
{
    r_value = g_startAngle;
}

void ZtInterfaceSetStartAngle(ZtExecContext&, uint16_t value)
{
    // A full turn is the same start as none: 360 becomes 0 and 450 becomes 90.
    g_startAngle = value % 360;
}

void ZtInterfaceGetArcAngle(ZtExecContext&, uint16_t& r_value)
{
    r_value = g_arcAngle;
}

void ZtInterfaceSetArcAngle(ZtExecContext&, uint16_t value)
{
    // The divisor is 361 so that a full circle survives: 360 stays 360, while 361 becomes 0.
    g_arcAngle = value % 361;
}

// Hands out a copy that the caller must free. Solid lines give a count of 0 and a null array, and
// the count stays 0 if the allocation fails.
void ZtInterfaceGetDashes(ZtExecContext& context, uint32_t& r_count, uint32_t*& r_values)
{
    r_count = 0;
    r_values = nullptr;
    if (s_dashCount == 0) return;
    if (!ZtMemoryNewArray(s_dashCount, r_values)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < s_dashCount; ++i)
        r_values[i] = s_dashes[i];
    r_count = s_dashCount;
}

// Checks all lengths before touching the stored ones, so one bad length rejects the whole list and
// keeps the former dashes.
void ZtInterfaceSetDashes(ZtExecContext& context, uint32_t count, const uint32_t* values)
{
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (values[i] > 255) {
            context.Throw(kErrorDash);
            return;
        }
        // Remembers whether some length is nonzero. A list of zeros such as 0,0 means solid lines
        // and is stored as no dashes, whereas 4,0 is kept with both entries.
        any = any || values[i] != 0;
    }
    uint32_t* dashes = nullptr;
    if (any) {
        if (!ZtMemoryNewArray(count, dashes)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
            dashes[i] = values[i];
    }
    // The old array goes only after the new one has been allocated and filled, so running out of
    // memory leaves the setting intact.
    if (s_dashes != nullptr) ZtMemoryDeleteArray(s_dashes);
    s_dashes = dashes;
    s_dashCount = any ? count : 0;
}

// The state lives in the default stack as a property. The result is set to false first and stays
// so when there is no stack, or when reading or converting the property fails.
void ZtInterfaceGetEditBackground(ZtExecContext& context, bool& r_value)
{
    r_value = false;
    if (g_defaultStack == nullptr) return;
    ZtExecValue value = {};
    if (!g_defaultStack->GetProperty(context, 0, kStackEditBackground, nullptr, false, value)) return;
    ZtExecValue flag = {};
    if (ZtExecValueConvert(context, value, kZtExecValueTypeBool, flag)) r_value = flag.bool_value;
    // The property value is released whether or not the conversion worked.
    ZtExecValueRelease(value);
}

void ZtInterfaceSetEditBackground(ZtExecContext& context, bool value)
{
    if (g_defaultStack == nullptr) return;
    ZtExecValue flag = {};
    flag.type = kZtExecValueTypeBool;
    flag.bool_value = value;
    g_defaultStack->SetProperty(context, 0, kStackEditBackground, nullptr, false, flag);
}

void ZtInterfaceGetLockScreen(ZtExecContext&, bool& r_value)
{
    // The lock is held by the redraw code and not in a variable here, so it is asked for each
    // time.
    r_value = ZtRedrawIsScreenLocked();
}

void ZtInterfaceSetLockScreen(ZtExecContext&, bool value)
{
    if (value)
        ZtRedrawLockScreen();
    else
        ZtRedrawUnlockScreenWithEffects();
}

namespace {

// One line per card of the recent-cards list, newest first, in the given name form.
void ListRecentCards(ZtExecContext& context, uint32_t form, ZtStringRef& r_value)
{
    // The list is built in a mutable string of its own and handed over at the end, so r_value is
    // not written on failure.
    ZtStringRef list = nullptr;
    bool ok = ZtStringCreateMutable(0, list);
    uint32_t count = g_recentCards != nullptr ? g_recentCards->GetCount() : 0;
    for (uint32_t i = 0; ok && i < count; ++i) {
        ZtStringRef name = nullptr;
        // From here each step runs only if the one before it succeeded, and the first failure also
        // ends the loop.
        ok = g_recentCards->Get(int32_t(i))->FormatName(form, name);
        // The line break goes in front of every name but the first, so three cards give two breaks
        // and none trails.
        if (ok && i > 0) ok = ZtStringAppendChar(list, '\n');
        if (ok) ok = ZtStringAppend(list, name);
        ZtValueRelease(name);
    }
    if (!ok) {
        ZtValueRelease(list);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    r_value = list;
}

} // namespace

void ZtInterfaceGetRecentCards(ZtExecContext& context, ZtStringRef& r_value)
{
    // The two getters differ just in the name form; this one lists long ids and the next one short
    // names.
    ListRecentCards(context, kZtPropertyLongId, r_value);
}

void ZtInterfaceGetRecentNames(ZtExecContext& context, ZtStringRef& r_value)
{
    ListRecentCards(context, kZtPropertyShortName, r_value);
}

void ZtInterfaceGetHiliteColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_hiliteColor, s_hiliteColorName, r_value);
}

void ZtInterfaceSetHiliteColor(ZtExecContext&, const ZtNamedColor& value)
{
    // Unlike the link colours, this setting does not redraw the open stacks.
    SetColor(value, g_hiliteColor, s_hiliteColorName);
}

void ZtInterfaceGetLinkColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_linkColor, s_linkColorName, r_value);
}

void ZtInterfaceSetLinkColor(ZtExecContext&, const ZtNamedColor& value)
{
    SetColor(value, g_linkColor, s_linkColorName);
    // Links in any open stack may use this colour, so all of them are redrawn once it is stored.
    RedrawOpenStacks();
}

void ZtInterfaceGetLinkHiliteColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_linkHiliteColor, s_linkHiliteColorName, r_value);
}

void ZtInterfaceSetLinkHiliteColor(ZtExecContext&, const ZtNamedColor& value)
{
    SetColor(value, g_linkHiliteColor, s_linkHiliteColorName);
    RedrawOpenStacks();
}

void ZtInterfaceGetLinkVisitedColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_linkVisitedColor, s_linkVisitedColorName, r_value);
}

void ZtInterfaceSetLinkVisitedColor(ZtExecContext&, const ZtNamedColor& value)
{
    SetColor(value, g_linkVisitedColor, s_linkVisitedColorName);
    RedrawOpenStacks();
}

void ZtInterfaceGetUnderlineLinks(ZtExecContext&, bool& r_value)
{
    r_value = g_underlineLinks;
}

void ZtInterfaceSetUnderlineLinks(ZtExecContext&, bool value)
{
    g_underlineLinks = value;
    RedrawOpenStacks();
}

void ZtInterfaceGetIcon(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_iconId;
}

void ZtInterfaceSetIcon(ZtExecContext&, uint32_t value)
{
    g_iconId = value;
    // The call passes no id, so g_iconId has to be stored first.
    if (g_screen != nullptr) g_screen->SetApplicationIcon();
}

void ZtInterfaceGetStatusIcon(ZtExecContext&, uint32_t& r_value)
{
    r_value = g_statusIconId;
}

void ZtInterfaceSetStatusIcon(ZtExecContext&, uint32_t value)
{
    // Setting the id already in use does not configure the icon again.
    if (value == g_statusIconId) return;
    g_statusIconId = value;
    ConfigureStatusIcon();
}

void ZtInterfaceGetStatusIconToolTip(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = CopyOrEmpty(s_statusIconToolTip);
}

void ZtInterfaceSetStatusIconToolTip(ZtExecContext&, ZtStringRef value)
{
    Replace(s_statusIconToolTip, value);
    ConfigureStatusIcon();
}

void ZtInterfaceGetStatusIconMenu(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = CopyOrEmpty(s_statusIconMenu);
}

void ZtInterfaceSetStatusIconMenu(ZtExecContext&, ZtStringRef value)
{
    Replace(s_statusIconMenu, value);
    ConfigureStatusIcon();
}

void ZtInterfaceGetIconMenu(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = CopyOrEmpty(s_iconMenu);
}

void ZtInterfaceSetIconMenu(ZtExecContext&, ZtStringRef value)
{
    Replace(s_iconMenu, value);
    // The name is resolved to a stack now, at the time of setting. The text itself is kept for the
    // getter whatever the lookup finds.
    if (g_screen != nullptr) g_screen->SetIconMenu(ZtEngineFindStackByName(s_iconMenu));
}

// The engine runs as a foreground process with its own windows; this host cannot move it to the
// background, so only the type it has can be set.
void ZtInterfaceGetProcessType(ZtExecContext&, int32_t& r_value)
{
    r_value = 1;
}

void ZtInterfaceSetProcessType(ZtExecContext& context, int32_t value)
{
    // Setting the value the getter reports is accepted and does nothing; every other value raises
    // the error.
    if (value != 1) context.Throw(kErrorProcessType);
}

void ZtInterfaceGetShowInvisibles(ZtExecContext&, bool& r_value)
{
    r_value = g_showInvisibles;
}

void ZtInterfaceSetShowInvisibles(ZtExecContext&, bool value)
{
    g_showInvisibles = value;
    RedrawOpenStacks();
}

// Without a default menubar the result is the empty name. Otherwise it is the group's long name,
// and the string it is made from is released whether or not the name could be created.
void ZtInterfaceGetDefaultMenubar(ZtExecContext& context, ZtNameRef& r_value)
{
    ZtStringRef name = nullptr;
    if (g_defaultMenubar == nullptr) {
        r_value = ZtRetain(kZtEmptyName);
        return;
    }
    if (!g_defaultMenubar->FormatName(kZtPropertyLongName, name) || !ZtNameCreate(name, r_value))
        context.SetStatus(kZtExecStatusError);
    ZtValueRelease(name);
}

void ZtInterfaceSetDefaultMenubar(ZtExecContext& context, ZtNameRef value)
{
    ZtStringRef text = ZtNameGetString(value);
    // A plain group name in the default stack is tried first. Only if that fails is the text
    // evaluated as an object reference, which can reach a group elsewhere.
    ZtObject* group =
        g_defaultStack != nullptr ? g_defaultStack->GetObjectByName(kZtChunkTypeGroup, text) : nullptr;
    if (group == nullptr) {
        ZtObject* object = nullptr;
        // The type check is what makes the cast to ZtGroup below valid; a reference to any other
        // kind of object is refused.
        if (ZtInterfaceEvalObjectOfString(context, text, object) && object->GetType() == kZtChunkTypeGroup)
            group = object;
    }
    if (group == nullptr) {
        context.Throw(kErrorNoMenubar);
        return;
    }
    g_defaultMenubar = static_cast<ZtGroup*>(group);
    // The menubar is updated after the new group is in place. A failed lookup returns earlier and
    // leaves the former menubar set.
    if (g_screen != nullptr) g_screen->UpdateMenubar(true);
}

void ZtInterfaceGetDefaultStack(ZtExecContext& context, ZtStringRef& r_value)
{
    if (g_defaultStack == nullptr || !g_defaultStack->FormatName(kZtPropertyName, r_value))
        context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceSetDefaultStack(ZtExecContext& context, ZtStringRef value)
{
    ZtStack* stack = nullptr;
    ZtNameRef name = nullptr;
    if (g_defaultStack != nullptr && ZtNameCreate(value, name)) {
        // The search starts from the current default stack, so without one no name can be found
        // and the command fails.
        stack = g_defaultStack->FindStackByName(name);
        ZtValueRelease(name);
    }
    if (stack == nullptr) {
        context.Throw(kErrorNoStack);
        return;
    }
    // Both globals move to the new stack together, and neither changes when the name is not found.
    g_defaultStack = stack;
    g_staticDefaultStack = stack;
}

void ZtInterfaceGetLockCursor(ZtExecContext&, bool& r_value)
{
    r_value = g_lockCursor;
}

void ZtInterfaceSetLockCursor(ZtExecContext& context, bool value)
{
    g_lockCursor = value;
    // Unlocking resets the cursor of the running stack, after the flag is cleared; locking leaves
    // the cursor shown as it is.
    if (!value) ResetStackCursor(RunningStack(context));
}

void ZtInterfaceGetLockMenus(ZtExecContext&, bool& r_value)
{
    r_value = g_lockMenus;
}

void ZtInterfaceSetLockMenus(ZtExecContext&, bool value)
{
    g_lockMenus = value;
    // Updated for locking and unlocking alike, after the flag has its new value.
    if (g_screen != nullptr) g_screen->UpdateMenubar(true);
}

void ZtInterfaceGetLockMoves(ZtExecContext&, bool& r_value)
{
    // The screen's own state is the one reported when there is a screen; the global stands in
    // without one.
    r_value = g_screen != nullptr ? g_screen->GetMovesLocked() : g_movesLocked;
}

void ZtInterfaceSetLockMoves(ZtExecContext&, bool value)
{
    g_movesLocked = value;
    if (g_screen != nullptr) g_screen->SetMovesLocked(value);
}

void ZtInterfaceGetIdleTicks(ZtExecContext&, uint16_t& r_value)
{
    // Converts milliseconds to ticks of a sixtieth of a second: a rate of 200 gives 200 * 60 /
    // 1000 = 12. The division rounds down, so a rate below 17 reads as 0 ticks.
    r_value = uint16_t(uint64_t(g_idleRate) * 60 / 1000);
}

void ZtInterfaceSetIdleTicks(ZtExecContext&, uint16_t value)
{
    // Long idle intervals keep their length: the rate is held at the most 16 bits give rather than
    // wrapping round to a short one.
    uint64_t rate = uint64_t(value) * 1000 / 60;
    // 12 ticks give 200, while 4000 ticks would give 66666 and are held at 65535.
    if (rate > kMaxIdleRate) rate = kMaxIdleRate;
    // 0 ticks become a rate of 1, the same lower limit the rate setting itself keeps.
    g_idleRate = rate < 2 ? 1 : uint32_t(rate);
}

void ZtInterfaceGetRaiseWindows(ZtExecContext&, bool& r_value)
{
    r_value = g_raiseWindows;
}

void ZtInterfaceSetRaiseWindows(ZtExecContext&, bool value)
{
    g_raiseWindows = value;
    if (g_screen != nullptr) g_screen->PlatformHook96();
}

void ZtInterfaceGetProportionalThumbs(ZtExecContext&, bool& r_value)
{
    r_value = g_proportionalThumbs;
}

void ZtInterfaceSetProportionalThumbs(ZtExecContext&, bool value)
{
    g_proportionalThumbs = value;
    RedrawOpenStacks();
}

void ZtInterfaceGetSelectionHandleColor(ZtExecContext&, ZtNamedColor& r_value)
{
    GetColor(g_selectionColor, s_selectionColorName, r_value);
}

void ZtInterfaceSetSelectionHandleColor(ZtExecContext&, const ZtNamedColor& value)
{
    SetColor(value, g_selectionColor, s_selectionColorName);
    // The redraw is left pending through this flag instead of being done here.
    g_selectionRedrawPending = true;
}

void ZtInterfaceGetBeepLoudness(ZtExecContext&, int16_t& r_value)
{
    r_value = GetBeep(kBeepLoudness);
}

void ZtInterfaceSetBeepLoudness(ZtExecContext&, int16_t value)
{
    SetBeep(kBeepLoudness, value);
}

void ZtInterfaceGetBeepPitch(ZtExecContext&, int16_t& r_value)
{
    r_value = GetBeep(kBeepPitch);
}

void ZtInterfaceSetBeepPitch(ZtExecContext&, int16_t value)
{
    SetBeep(kBeepPitch, value);
}

void ZtInterfaceGetBeepDuration(ZtExecContext&, int16_t& r_value)
{
    r_value = GetBeep(kBeepDuration);
}

void ZtInterfaceSetBeepDuration(ZtExecContext&, int16_t value)
{
    SetBeep(kBeepDuration, value);
}

void ZtInterfaceGetBeepSound(ZtExecContext& context, ZtStringRef& r_value)
{
    ZtStringRef sound = nullptr;
    // The string the screen fills in is passed on to the caller without a further retain. If there
    // is no screen or it fails, the caller gets an empty string instead of an error.
    if (g_screen != nullptr && g_screen->GetBeepSound(sound)) {
        r_value = sound;
        return;
    }
    r_value = ZtRetain(kZtEmptyString);
    (void)context;
}

void ZtInterfaceSetBeepSound(ZtExecContext& context, ZtStringRef value)
{
    // Setting is stricter than getting: a missing screen is an error here.
    if (g_screen == nullptr || !g_screen->SetBeepSound(value)) context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceGetTool(ZtExecContext& context, ZtStringRef& r_value)
{
    // The index is checked against the table before use; a tool number beyond it yields " tool"
    // with no name in front.
    const char* name = g_tool < kZtToolCount ? kZtToolNames[g_tool] : "";
    if (!ZtStringFormat(r_value, "%s tool", name)) context.SetStatus(kZtExecStatusError);
}

void ZtInterfaceSetTool(ZtExecContext& context, ZtStringRef value)
{
    // The choice is left entirely to the engine's tool command, which also receives the context
    // for its errors.
    ZtEngineChooseTool(context, value, 0);
}

void ZtInterfaceGetBrush(ZtExecContext&, uint32_t& r_value)
{
    r_value = ToolImageIdToScript(g_brushId);
}

void ZtInterfaceSetBrush(ZtExecContext& context, uint32_t value)
{
    SetToolImage(context, kBrushProperty, value, g_brushId);
}

void ZtInterfaceGetEraser(ZtExecContext&, uint32_t& r_value)
{
    r_value = ToolImageIdToScript(g_eraserId);
}

void ZtInterfaceSetEraser(ZtExecContext& context, uint32_t value)
{
    SetToolImage(context, kEraserProperty, value, g_eraserId);
}

void ZtInterfaceGetSpray(ZtExecContext&, uint32_t& r_value)
{
    r_value = ToolImageIdToScript(g_sprayId);
}

void ZtInterfaceSetSpray(ZtExecContext& context, uint32_t value)
{
    SetToolImage(context, kSprayProperty, value, g_sprayId);
}

void ZtInterfaceGetPixelScale(ZtExecContext&, double& r_value)
{
    r_value = ZtResolutionGetPixelScale();
}

void ZtInterfaceSetPixelScale(ZtExecContext& context, double value)
{
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // numbers.
    if (!(value > 0)) {
        context.Throw(kErrorPixelScale);
        return;
    }
    if (!ZtResolutionCanSetPixelScale()) {
        context.Throw(kErrorCannotSetPixelScale);
        return;
    }
    // While pixel scaling is turned off, a valid scale is accepted without error but not applied.
    if (ZtResolutionIsPixelScalingEnabled()) ZtResolutionSetPixelScale(float(value));
}

void ZtInterfaceGetSystemPixelScale(ZtExecContext&, double& r_value)
{
    // Stays at 1 when there is no screen to ask.
    float scale = 1.0f;
    if (g_screen != nullptr) g_screen->GetMaximumPixelScale(scale);
    r_value = scale;
}

void ZtInterfaceGetUsePixelScaling(ZtExecContext&, bool& r_value)
{
    r_value = ZtResolutionIsPixelScalingEnabled();
}

void ZtInterfaceSetUsePixelScaling(ZtExecContext& context, bool value)
{
    // Checked even when the requested state is the one already in force.
    if (!ZtResolutionCanSetPixelScaling()) {
        context.Throw(kErrorCannotSetPixelScaling);
        return;
    }
    ZtResolutionSetPixelScalingEnabled(value);
}

void ZtInterfaceGetScreenPixelScale(ZtExecContext& context, double& r_value)
{
    double* scales = nullptr;
    uint32_t count = 0;
    if (!ZtResolutionGetScreenPixelScales(false, scales, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Takes the first scale of the list, or 1 when the list is empty. The array belongs to this
    // method and is freed before it returns.
    r_value = count > 0 ? scales[0] : 1.0;
    if (scales != nullptr) ZtMemoryDeleteArray(scales);
}

void ZtInterfaceGetScreenPixelScales(ZtExecContext& context, uint32_t& r_count, double*& r_values)
{
    // Here the array goes to the caller, which has to free it, unlike in the single-scale getter
    // above.
    if (!ZtResolutionGetScreenPixelScales(true, r_values, r_count)) context.SetStatus(kZtExecStatusError);
}
