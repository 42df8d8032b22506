// The common dialogs on this host, which has no native dialogs: the screen never reports the
// dialog features, so the dialog operations take their custom dialog stacks instead; a direct call
// delivers "Cancel" with a failure code. The custom colours are kept for the whole run.

#include "engine/platform/windows/common_dialogs.h"

namespace {

// The failure code of a dialog that cannot be shown.
constexpr uint32_t kNoDialog = 1;

ZtColor s_customColors[16] = {};

uint32_t Cancelled(ZtStringRef& r_result, ZtStringRef& r_other)
{
    ZtStringRef cancel = nullptr;
    if (!ZtStringCreateWithCString("Cancel", cancel)) cancel = ZtRetain(kZtEmptyString);
    r_result = cancel;
    r_other = ZtRetain(kZtEmptyString);
    return kNoDialog;
}

} // namespace

uint32_t ZtDialogAnswerFileWithTypes(ZtStringRef, ZtStringRef, const ZtStringRef*, uint32_t, ZtStringRef,
                                     uint32_t, ZtStringRef& r_result, ZtStringRef& r_type)
{
    return Cancelled(r_result, r_type);
}

uint32_t ZtDialogAnswerFileWithFilter(ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef, uint32_t,
                                      ZtStringRef& r_result, ZtStringRef& r_type)
{
    return Cancelled(r_result, r_type);
}

uint32_t ZtDialogAskFileWithTypes(ZtStringRef, ZtStringRef, const ZtStringRef*, uint32_t, ZtStringRef,
                                  uint32_t, ZtStringRef& r_result, ZtStringRef& r_type)
{
    return Cancelled(r_result, r_type);
}

uint32_t ZtDialogAskFileWithFilter(ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef, uint32_t,
                                   ZtStringRef& r_result, ZtStringRef& r_type)
{
    return Cancelled(r_result, r_type);
}

uint32_t ZtDialogAnswerFolder(ZtStringRef, ZtStringRef, ZtStringRef, uint32_t, ZtStringRef& r_result,
                              ZtStringRef& r_cancel_result)
{
    return Cancelled(r_result, r_cancel_result);
}

bool ZtDialogChooseColor(const ZtColor&, bool&, ZtColor&)
{
    return false;
}

void ZtDialogSetCustomColors(const ZtColor* colors)
{
    for (uint32_t i = 0; i < 16; ++i) {
        // The dialog keeps each channel's high byte.
        s_customColors[i] = ZtColor{uint16_t(colors[i].red >> 8), uint16_t(colors[i].green >> 8),
                                    uint16_t(colors[i].blue >> 8)};
    }
}

void ZtDialogGetCustomColors(ZtColor* r_colors, uint32_t& r_count)
{
    for (uint32_t i = 0; i < 16; ++i)
        r_colors[i] = s_customColors[i];
    r_count = 16;
}
