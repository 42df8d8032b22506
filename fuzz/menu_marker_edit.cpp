// Fuzzes the menu marker edits: the first two bytes choose the edit and the item start, the rest is
// the menu text. An edit changes at most one character position and reports whether it did.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/interface/button_menus.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) return 0;
    uint32_t edit = data[0] % 4;
    uint32_t start = data[1];
    ZtStringRef text = nullptr, copy = nullptr;
    if (!ZtStringCreateWithNativeChars(data + 2, uint32_t(size - 2), text)) return 0;
    if (!ZtStringMutableCopy(text, copy)) {
        ZtValueRelease(text);
        return 0;
    }
    bool changed = false;
    if (ZtInterfaceEditMenuMarker(copy, start, edit, changed)) {
        uint32_t before = ZtStringGetLength(text), after = ZtStringGetLength(copy);
        if (!changed && !ZtStringIsEqualTo(text, copy, kZtStringOptionCompareExact)) std::abort();
        if (edit == kZtMenuMarkerEnable && changed && after + 1 != before) std::abort();
        if (edit == kZtMenuMarkerDisable && changed && after != before + 1) std::abort();
        if (edit >= kZtMenuMarkerHilite && after != before) std::abort();
        if (changed && start > before) std::abort();
    }
    ZtValueRelease(copy);
    ZtValueRelease(text);
    return 0;
}
