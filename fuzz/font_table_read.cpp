// Fuzzes the stack-file font table reader: the first byte picks the format version, the rest is the
// record; a table that reads is written again.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/graphics/image/font_table.h"
#include "engine/system/file_handle.h"

// Loads a font table from memory, walks its entries, saves it under the same version if the load
// returned 0, and clears it. The load, walk and save share one global table, so the final clear
// keeps entries of one input out of the next.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    const uint32_t kVersions[4] = {2700, 5500, 7000, 8000};
    // A first byte of 6 gives index 6 % 4 = 2, so version 7000.
    uint32_t t_version = kVersions[data[0] % 4];
    ZtSystemFileHandle* t_reader = ZtFileCreateMemoryReader(data + 1, size - 1);
    if (t_reader == nullptr) return 0;
    uint32_t t_error = ZtFontTableLoad(t_reader, t_version);
    ZtFileClose(t_reader);
    // Runs after a failed load too, so entries that remain from it must also have a name.
    for (uint32_t i = 0; i < ZtFontTableGetCount(); ++i) {
        ZtNameRef t_name;
        uint16_t t_style, t_size;
        bool t_unicode;
        ZtFontTableGetEntry(i, t_name, t_style, t_size, t_unicode);
        if (t_name == nullptr) std::abort();
        s_sink = t_style + t_size + t_unicode;
    }
    if (t_error == 0) {
        ZtSystemFileHandle* t_writer = ZtFileCreateMemoryWriter();
        if (t_writer != nullptr) {
            s_sink = ZtFontTableSave(t_writer, t_version);
            ZtFileClose(t_writer);
        }
    }
    ZtFontTableClear();
    return 0;
}
