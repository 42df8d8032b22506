// The Legacy module of the exec library: properties and functions of older versions of the language
// that this system answers with fixed values, keeps without effect or maps to current features, and
// the "doMenu" command that turns old menu items into script. Outputs marked r_ are new references
// the caller releases.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// ---- Functions and commands.

// Whether a block of `amount` bytes can be had (it is freed at once); false for 0 without trying.
void ZtLegacyEvalHasMemory(ZtExecContext& context, uint32_t amount, bool& r_result);
void ZtLegacyEvalHeapSpace(ZtExecContext& context, int32_t& r_result);
void ZtLegacyEvalStackSpace(ZtExecContext& context, int32_t& r_result);
void ZtLegacyEvalIsNumber(ZtExecContext& context, ZtStringRef text, bool& r_result);
void ZtLegacyEvalMenus(ZtExecContext& context, ZtStringRef& r_result);
void ZtLegacyEvalMenuObject(ZtExecContext& context, ZtStringRef& r_result);
// The name of the screen's visual class; empty for a class without one.
void ZtLegacyEvalScreenType(ZtExecContext& context, ZtNameRef& r_result);
void ZtLegacyEvalScreenVendor(ZtExecContext& context, ZtNameRef& r_result);
// The name of visual class `visual_class`, empty outside 0-5 (a constant, not retained).
const char* ZtLegacyVisualClassName(uint32_t visual_class);
void ZtLegacyExecLockColormap(ZtExecContext& context);
void ZtLegacyExecUnlockColormap(ZtExecContext& context);
bool ZtLegacyColormapIsLocked();
// Runs the script of an old menu item; an unknown item sets "the result" and does not fail.
void ZtLegacyExecDoMenu(ZtExecContext& context, ZtStringRef item);
// The script of a menu item of the table (caseless, normalised; the last matching row wins), or
// null when the table has none. Not retained.
const char* ZtLegacyMenuItemScript(ZtStringRef item);
// Not supported by this build mode: error 702 without a position.
void ZtLegacyExecDoInBrowser(ZtExecContext& context, ZtStringRef script);

// ---- Properties kept for old scripts.

void ZtLegacyGetRuntimeBehaviour(ZtExecContext& context, uint16_t& r_value);
void ZtLegacySetRuntimeBehaviour(ZtExecContext& context, uint16_t value);
// The "dekruntimebehaviour" bits as set now, for the engine's own use.
uint16_t ZtLegacyRuntimeBehaviour();
void ZtLegacyGetHcImportStat(ZtExecContext& context, ZtStringRef& r_value);
void ZtLegacySetHcImportStat(ZtExecContext& context, ZtStringRef value);
// The HyperCard importer's side of "hcimportstat": emptied when an import starts, a line (native
// text) appended for each report. False when memory runs out, the setting unchanged.
void ZtLegacyClearHcImportStat();
bool ZtLegacyAppendHcImportStat(const char* line);
void ZtLegacyGetScriptTextFont(ZtExecContext& context, ZtStringRef& r_value);
void ZtLegacySetScriptTextFont(ZtExecContext& context, ZtStringRef value);
void ZtLegacyGetScriptTextSize(ZtExecContext& context, uint16_t& r_value);
void ZtLegacySetScriptTextSize(ZtExecContext& context, uint16_t value);
void ZtLegacyGetUserLevel(ZtExecContext& context, uint16_t& r_value);
void ZtLegacySetUserLevel(ZtExecContext& context, uint16_t value);
// Always true: setting it to anything sets it to true.
void ZtLegacyGetUserModify(ZtExecContext& context, bool& r_value);
void ZtLegacySetUserModify(ZtExecContext& context, bool value);
void ZtLegacyGetLongWindowTitles(ZtExecContext& context, bool& r_value);
void ZtLegacySetLongWindowTitles(ZtExecContext& context, bool value);
void ZtLegacyGetBlindTyping(ZtExecContext& context, bool& r_value);
void ZtLegacySetBlindTyping(ZtExecContext& context, bool value);
void ZtLegacyGetPowerKeys(ZtExecContext& context, bool& r_value);
void ZtLegacySetPowerKeys(ZtExecContext& context, bool value);
void ZtLegacyGetTextArrows(ZtExecContext& context, bool& r_value);
void ZtLegacySetTextArrows(ZtExecContext& context, bool value);
void ZtLegacyGetScreenNoPixmaps(ZtExecContext& context, bool& r_value);
void ZtLegacySetScreenNoPixmaps(ZtExecContext& context, bool value);
void ZtLegacyGetLowResolutionTimers(ZtExecContext& context, bool& r_value);
void ZtLegacySetLowResolutionTimers(ZtExecContext& context, bool value);
void ZtLegacyGetScreenVcSharedMemory(ZtExecContext& context, bool& r_value);
void ZtLegacySetScreenVcSharedMemory(ZtExecContext& context, bool value);
void ZtLegacyGetVideoClipPlayer(ZtExecContext& context, ZtStringRef& r_value);
void ZtLegacySetVideoClipPlayer(ZtExecContext& context, ZtStringRef value);
void ZtLegacyGetSoundChannel(ZtExecContext& context, uint16_t& r_value);
void ZtLegacySetSoundChannel(ZtExecContext& context, uint16_t value);
void ZtLegacyGetMultiple(ZtExecContext& context, bool& r_value);
void ZtLegacySetMultiple(ZtExecContext& context, bool value);
void ZtLegacyGetMultiSpace(ZtExecContext& context, uint16_t& r_value);
void ZtLegacySetMultiSpace(ZtExecContext& context, uint16_t value);

// Properties with a fixed answer whose setting changes nothing.
void ZtLegacyGetEmptyString(ZtExecContext& context, ZtStringRef& r_value);
void ZtLegacySetIgnoredString(ZtExecContext& context, ZtStringRef value);
void ZtLegacyGetEmptyValue(ZtExecContext& context, ZtValueRef& r_value);
void ZtLegacySetIgnoredValue(ZtExecContext& context, ZtValueRef value);
void ZtLegacyGetEditMenus(ZtExecContext& context, bool& r_value);
void ZtLegacyGetMultiEffect(ZtExecContext& context, bool& r_value);
void ZtLegacySetIgnoredFlag(ZtExecContext& context, bool value);
void ZtLegacyGetBufferMode(ZtExecContext& context, ZtStringRef& r_value);
void ZtLegacyGetColormap(ZtExecContext& context, ZtStringRef& r_value);

// The object's "formattedheight" as a whole number; an object without one stops with the property
// layer's error.
void ZtLegacyEvalTextHeightSum(ZtExecContext& context, ZtObject* object, uint32_t part, int32_t& r_result);

// "compact stack": there is nothing to compact, and the script goes on.
void ZtLegacyExecCompactStack(ZtExecContext& context, ZtObject* stack);

// The hilited button of a button family on the current card of the top stack: "card button N"
// (or "bkgnd button N" with `background`), N its number among the buttons of that layer; empty
// when no button of the family is hilited there, or no stack is open.
void ZtLegacyEvalSelectedButton(ZtExecContext& context, bool background, int32_t family,
                                ZtStringRef& r_result);
// The same on the given card, or on the current card of the given stack; any other object is
// error 527.
void ZtLegacyEvalSelectedButtonOf(ZtExecContext& context, bool background, int32_t family, ZtObject* object,
                                  uint32_t part, ZtStringRef& r_result);
