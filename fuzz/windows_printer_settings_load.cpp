// Fuzzes the Windows printer's settings data, which scripts hand back through "printerSettings":
// the input is read as the keyed dictionary of a printer name and device settings.

#include <cstdint>
#include <cstdlib>

#include "engine/platform/windows/print_windows_printer.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtDataRef settings = nullptr;
    if (!ZtDataCreateWithBytes(data, uint32_t(size), settings)) return 0;
    ZtWindowsPrinter printer;
    s_sink = printer.LoadSettings(settings) ? 1 : 0;
    ZtValueRelease(settings);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
