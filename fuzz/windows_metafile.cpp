// Fuzzes metafile playback: the input's bytes played as a placeable or enhanced metafile into a
// small bitmap, its header read and checked.

#include <cstdint>
#include <cstdlib>

#include "engine/platform/windows/gdi_helpers.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

// The font library reads its configuration once, at the first font a text record makes, and keeps
// some of what it read for the life of the process; the leak checks are for this code's memory.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HDC s_dc = CreateCompatibleDC(nullptr);
    static void* s_pixels = nullptr;
    static HBITMAP s_bitmap = [] {
        HBITMAP t_bitmap = nullptr;
        if (!ZtWindowsCreateTopDownDIB(s_dc, 8, 8, t_bitmap, s_pixels)) std::abort();
        SelectObject(s_dc, t_bitmap);
        return t_bitmap;
    }();
    (void)s_bitmap;
    ZtWindowsPlayMetafile(s_dc, nullptr, data, size, ZtRectangle{0, 0, 8, 8});
    s_sink = static_cast<const uint32_t*>(s_pixels)[0];
    return 0;
}
