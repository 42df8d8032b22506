// The Legacy module of the exec library, as far as "do" and "domenu" use it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// Stand-ins until menus and the browser host exist: "the result" becomes "not supported".
void ZtLegacyExecDoMenu(ZtExecContext& context, ZtStringRef item);
void ZtLegacyExecDoInBrowser(ZtExecContext& context, ZtStringRef script);

// The object's formatted height; the highlighted button of a button family on the current card (or
// its background), or on the given card.
void ZtLegacyEvalTextHeightSum(ZtExecContext& context, ZtObject* object, uint32_t part, int32_t& r_result);
void ZtLegacyEvalSelectedButton(ZtExecContext& context, bool background, int32_t family, ZtStringRef& r_result);
void ZtLegacyEvalSelectedButtonOf(ZtExecContext& context, bool background, int32_t family, ZtObject* object,
                                  uint32_t part, ZtStringRef& r_result);

// Colour map locks and stack compaction, as the lock, unlock and compact statements use them.
void ZtLegacyExecLockColormap(ZtExecContext& context);
void ZtLegacyExecUnlockColormap(ZtExecContext& context);
void ZtLegacyExecCompactStack(ZtExecContext& context, ZtObject* stack);
