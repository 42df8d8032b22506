// The user-interface settings of the whole engine that scripts read and set as global properties:
// keyboard and mouse timing, paint tool settings, screen locks, colours, the default stack and menu
// bar, the notification-area icon and pixel scaling. Each getter and setter takes the context first;
// the global property table converts the script values.
//
// The settings that only this module and its readers use are declared here, each holding its
// default from process start; the ones that older subsystems read live in engine/core/globals.h.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/exec/exec_tables.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtGroup;
struct ZtPattern;

// ---- Settings kept by this module.

extern bool g_bufferImages;
extern bool g_filled;
extern uint16_t g_lineSize;
extern uint16_t g_roundRadius; // 15
extern bool g_roundEnds;
extern bool g_selectGroupedControls;
extern bool g_allowInlineInput;     // true
extern uint16_t g_dragDelta;        // 4
extern uint32_t g_stackFileVersion; // 8000
extern uint16_t g_repeatRate;       // 50
extern uint16_t g_typeRate;         // 100
extern bool g_hideBackdrop;
extern bool g_dontUseNavigationServices;
extern bool g_sharedMemory;
extern uint32_t g_selectionMode; // 1, "intersect"
extern ZtRectangle g_windowBoundingRect;
extern bool g_relayerGroupedControls;
extern bool g_centered;
extern uint16_t g_slices;    // 16
extern uint16_t g_polySides; // 4
extern uint16_t g_startAngle;
extern uint16_t g_arcAngle;   // 360
extern bool g_underlineLinks; // true
extern bool g_raiseWindows;
// The pattern ids of the brush and the pen (136 + the built-in pattern number, or an image id) and
// the patterns fetched for them; the current pattern is the one the paint tools draw with.
extern uint32_t g_brushPatternId; // 136
extern uint32_t g_penPatternId;   // 136
extern ZtPattern* g_brushPattern;
extern ZtPattern* g_penPattern;
extern ZtPattern* g_currentPattern;
// The image ids of the paint brush, eraser and spray (built-in ones are 100 + their number).
extern uint32_t g_brushId;  // 108
extern uint32_t g_eraserId; // 102
extern uint32_t g_sprayId;  // 134
// The application and notification-area icons.
extern uint32_t g_iconId;
extern uint32_t g_statusIconId;
// The default menu bar, or null.
extern ZtGroup* g_defaultMenubar;
// The links' colours.
extern ZtColor g_linkColor;
extern ZtColor g_linkHiliteColor;
extern ZtColor g_linkVisitedColor;

// Returns the module's strings, dash list and colour names to their start-up state, releasing what
// they hold.
void ZtInterfaceFinalizeSettings();

// ---- Plain settings.

void ZtInterfaceGetBufferImages(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetBufferImages(ZtExecContext& context, bool value);
void ZtInterfaceGetSystemFileSelector(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetSystemFileSelector(ZtExecContext& context, bool value);
void ZtInterfaceGetSystemColorSelector(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetSystemColorSelector(ZtExecContext& context, bool value);
void ZtInterfaceGetSystemPrintSelector(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetSystemPrintSelector(ZtExecContext& context, bool value);
void ZtInterfaceGetPaintCompression(ZtExecContext& context, int32_t& r_value);
void ZtInterfaceSetPaintCompression(ZtExecContext& context, int32_t value);
void ZtInterfaceGetFilled(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetFilled(ZtExecContext& context, bool value);
void ZtInterfaceGetLineSize(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetLineSize(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetRoundRadius(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetRoundRadius(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetRoundEnds(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetRoundEnds(ZtExecContext& context, bool value);
void ZtInterfaceGetSelectGroupedControls(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetSelectGroupedControls(ZtExecContext& context, bool value);
void ZtInterfaceGetAllowInlineInput(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetAllowInlineInput(ZtExecContext& context, bool value);
void ZtInterfaceGetDragDelta(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetDragDelta(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetStackFileType(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetStackFileType(ZtExecContext& context, ZtStringRef value);
void ZtInterfaceGetStackFileVersion(ZtExecContext& context, uint32_t& r_value);
void ZtInterfaceSetStackFileVersion(ZtExecContext& context, const uint32_t& value);
// Setting also records the object of the running handler as the one that locked error dialogs.
void ZtInterfaceGetLockErrors(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockErrors(ZtExecContext& context, bool value);
void ZtInterfaceGetLockMessages(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockMessages(ZtExecContext& context, bool value);
void ZtInterfaceGetLockRecent(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockRecent(ZtExecContext& context, bool value);
void ZtInterfaceGetDragSpeed(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetDragSpeed(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetMoveSpeed(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetMoveSpeed(ZtExecContext& context, uint16_t value);
// The rates marked so take values below 2 as 1.
void ZtInterfaceGetIdleRate(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetIdleRate(ZtExecContext& context, uint16_t value); // below 2: 1
void ZtInterfaceGetBlinkRate(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetBlinkRate(ZtExecContext& context, uint16_t value); // below 2: 1
void ZtInterfaceGetRepeatRate(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetRepeatRate(ZtExecContext& context, uint16_t value); // below 2: 1
void ZtInterfaceGetRepeatDelay(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetRepeatDelay(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetTypeRate(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetTypeRate(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetSyncRate(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetSyncRate(ZtExecContext& context, uint16_t value); // below 2: 1
void ZtInterfaceGetEffectRate(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetEffectRate(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetDoubleDelta(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetDoubleDelta(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetDoubleTime(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetDoubleTime(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetTooltipDelay(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetTooltipDelay(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetNavigationArrows(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetNavigationArrows(ZtExecContext& context, bool value);
void ZtInterfaceGetExtendKey(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetExtendKey(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetPointerFocus(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetPointerFocus(ZtExecContext& context, bool value);
void ZtInterfaceGetEmacsKeyBindings(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetEmacsKeyBindings(ZtExecContext& context, bool value);
void ZtInterfaceGetRaiseMenus(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetRaiseMenus(ZtExecContext& context, bool value);
void ZtInterfaceGetActivatePalettes(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetActivatePalettes(ZtExecContext& context, bool value);
void ZtInterfaceGetHidePalettes(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetHidePalettes(ZtExecContext& context, bool value);
void ZtInterfaceGetRaisePalettes(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetRaisePalettes(ZtExecContext& context, bool value);
void ZtInterfaceGetHideBackdrop(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetHideBackdrop(ZtExecContext& context, bool value);
void ZtInterfaceGetDontUseNavigationServices(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetDontUseNavigationServices(ZtExecContext& context, bool value);
void ZtInterfaceGetSharedMemory(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetSharedMemory(ZtExecContext& context, bool value);
void ZtInterfaceGetScreenGamma(ZtExecContext& context, double& r_value);
void ZtInterfaceSetScreenGamma(ZtExecContext& context, double value);
void ZtInterfaceGetSelectionMode(ZtExecContext& context, int32_t& r_value);
void ZtInterfaceSetSelectionMode(ZtExecContext& context, int32_t value);
void ZtInterfaceGetWindowBoundingRect(ZtExecContext& context, ZtRectangle& r_value);
void ZtInterfaceSetWindowBoundingRect(ZtExecContext& context, ZtRectangle value);
void ZtInterfaceGetJpegQuality(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetJpegQuality(ZtExecContext& context, uint16_t value); // above 100: 100
void ZtInterfaceGetRelayerGroupedControls(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetRelayerGroupedControls(ZtExecContext& context, bool value);
void ZtInterfaceGetCentered(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetCentered(ZtExecContext& context, bool value);
void ZtInterfaceGetGrid(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetGrid(ZtExecContext& context, bool value);
void ZtInterfaceGetGridSize(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetGridSize(ZtExecContext& context, uint16_t value); // below 2: 1
void ZtInterfaceGetSlices(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetSlices(ZtExecContext& context, uint16_t value); // below 2: 2
void ZtInterfaceGetAccentColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetAccentColor(ZtExecContext& context, const ZtNamedColor& value);

// ---- Settings with effects.

void ZtInterfaceGetDialogData(ZtExecContext& context, ZtValueRef& r_value);
void ZtInterfaceSetDialogData(ZtExecContext& context, ZtValueRef value);
void ZtInterfaceGetLookAndFeel(ZtExecContext& context, int32_t& r_value);
void ZtInterfaceSetLookAndFeel(ZtExecContext& context, int32_t value);
void ZtInterfaceGetScreenMouseLoc(ZtExecContext& context, ZtPoint& r_value);
void ZtInterfaceSetScreenMouseLoc(ZtExecContext& context, ZtPoint value);
// Always empty; what is set is ignored.
void ZtInterfaceGetBrushBackColor(ZtExecContext& context, ZtValueRef& r_value);
void ZtInterfaceSetBrushBackColor(ZtExecContext& context, ZtValueRef value);
void ZtInterfaceGetPenBackColor(ZtExecContext& context, ZtValueRef& r_value);
void ZtInterfaceSetPenBackColor(ZtExecContext& context, ZtValueRef value);
void ZtInterfaceGetBrushColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetBrushColor(ZtExecContext& context, const ZtNamedColor& value);
void ZtInterfaceGetPenColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetPenColor(ZtExecContext& context, const ZtNamedColor& value);
// Built-in patterns 1..163 are stored as 137..299; error 447 (brush) or 459 (pen) when the pattern
// cannot be fetched, the new id kept.
void ZtInterfaceGetBrushPattern(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetBrushPattern(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetPenPattern(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetPenPattern(ZtExecContext& context, uint16_t value);
// Between 3 and the screen's most points.
void ZtInterfaceGetPolySides(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetPolySides(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetStartAngle(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetStartAngle(ZtExecContext& context, uint16_t value); // mod 360
void ZtInterfaceGetArcAngle(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetArcAngle(ZtExecContext& context, uint16_t value); // mod 361
// Each dash 0..255 (else error 233, nothing changed); all zero gives the empty list. The getter's
// array comes from ZtMemoryNewArray.
void ZtInterfaceGetDashes(ZtExecContext& context, uint32_t& r_count, uint32_t*& r_values);
void ZtInterfaceSetDashes(ZtExecContext& context, uint32_t count, const uint32_t* values);
void ZtInterfaceGetEditBackground(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetEditBackground(ZtExecContext& context, bool value);
void ZtInterfaceGetLockScreen(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockScreen(ZtExecContext& context, bool value);
void ZtInterfaceGetRecentCards(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceGetRecentNames(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceGetHiliteColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetHiliteColor(ZtExecContext& context, const ZtNamedColor& value);
void ZtInterfaceGetLinkColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetLinkColor(ZtExecContext& context, const ZtNamedColor& value);
void ZtInterfaceGetLinkHiliteColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetLinkHiliteColor(ZtExecContext& context, const ZtNamedColor& value);
void ZtInterfaceGetLinkVisitedColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetLinkVisitedColor(ZtExecContext& context, const ZtNamedColor& value);
void ZtInterfaceGetUnderlineLinks(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetUnderlineLinks(ZtExecContext& context, bool value);
void ZtInterfaceGetIcon(ZtExecContext& context, uint32_t& r_value);
void ZtInterfaceSetIcon(ZtExecContext& context, uint32_t value);
void ZtInterfaceGetStatusIcon(ZtExecContext& context, uint32_t& r_value);
void ZtInterfaceSetStatusIcon(ZtExecContext& context, uint32_t value);
void ZtInterfaceGetStatusIconToolTip(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetStatusIconToolTip(ZtExecContext& context, ZtStringRef value);
void ZtInterfaceGetStatusIconMenu(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetStatusIconMenu(ZtExecContext& context, ZtStringRef value);
void ZtInterfaceGetIconMenu(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetIconMenu(ZtExecContext& context, ZtStringRef value);
void ZtInterfaceGetProcessType(ZtExecContext& context, int32_t& r_value);
void ZtInterfaceSetProcessType(ZtExecContext& context, int32_t value);
void ZtInterfaceGetShowInvisibles(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetShowInvisibles(ZtExecContext& context, bool value);
void ZtInterfaceGetDefaultMenubar(ZtExecContext& context, ZtNameRef& r_value);
void ZtInterfaceSetDefaultMenubar(ZtExecContext& context, ZtNameRef value);
void ZtInterfaceGetDefaultStack(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetDefaultStack(ZtExecContext& context, ZtStringRef value);
void ZtInterfaceGetLockCursor(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockCursor(ZtExecContext& context, bool value);
void ZtInterfaceGetLockMenus(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockMenus(ZtExecContext& context, bool value);
void ZtInterfaceGetLockMoves(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetLockMoves(ZtExecContext& context, bool value);
// Ticks of 1/60 s over the idle rate; the rate is capped at 65535 ms.
void ZtInterfaceGetIdleTicks(ZtExecContext& context, uint16_t& r_value);
void ZtInterfaceSetIdleTicks(ZtExecContext& context, uint16_t value);
void ZtInterfaceGetRaiseWindows(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetRaiseWindows(ZtExecContext& context, bool value);
void ZtInterfaceGetProportionalThumbs(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetProportionalThumbs(ZtExecContext& context, bool value);
void ZtInterfaceGetSelectionHandleColor(ZtExecContext& context, ZtNamedColor& r_value);
void ZtInterfaceSetSelectionHandleColor(ZtExecContext& context, const ZtNamedColor& value);
void ZtInterfaceGetBeepLoudness(ZtExecContext& context, int16_t& r_value);
void ZtInterfaceSetBeepLoudness(ZtExecContext& context, int16_t value);
void ZtInterfaceGetBeepPitch(ZtExecContext& context, int16_t& r_value);
void ZtInterfaceSetBeepPitch(ZtExecContext& context, int16_t value);
void ZtInterfaceGetBeepDuration(ZtExecContext& context, int16_t& r_value);
void ZtInterfaceSetBeepDuration(ZtExecContext& context, int16_t value);
void ZtInterfaceGetBeepSound(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetBeepSound(ZtExecContext& context, ZtStringRef value);
void ZtInterfaceGetTool(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceSetTool(ZtExecContext& context, ZtStringRef value);
// Built-in brushes, erasers and sprays below 36 are stored as 100 + the number; error 445 when no
// image has the id.
void ZtInterfaceGetBrush(ZtExecContext& context, uint32_t& r_value);
void ZtInterfaceSetBrush(ZtExecContext& context, uint32_t value);
void ZtInterfaceGetEraser(ZtExecContext& context, uint32_t& r_value);
void ZtInterfaceSetEraser(ZtExecContext& context, uint32_t value);
void ZtInterfaceGetSpray(ZtExecContext& context, uint32_t& r_value);
void ZtInterfaceSetSpray(ZtExecContext& context, uint32_t value);
void ZtInterfaceGetPixelScale(ZtExecContext& context, double& r_value);
void ZtInterfaceSetPixelScale(ZtExecContext& context, double value);
void ZtInterfaceGetSystemPixelScale(ZtExecContext& context, double& r_value);
void ZtInterfaceGetUsePixelScaling(ZtExecContext& context, bool& r_value);
void ZtInterfaceSetUsePixelScaling(ZtExecContext& context, bool value);
void ZtInterfaceGetScreenPixelScale(ZtExecContext& context, double& r_value);
// A counted array from ZtMemoryNewArray.
void ZtInterfaceGetScreenPixelScales(ZtExecContext& context, uint32_t& r_count, double*& r_values);
