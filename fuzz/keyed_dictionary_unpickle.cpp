// Fuzzes the "QDCT" block reader. Inputs of 12 bytes or more get their size field and checksum
// fixed up first (with the first byte deciding), so that the entry walk is reached.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/keyed_dictionary.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    std::vector<uint8_t> block(data, data + size);
    if (block.size() >= 12 && (block[0] & 1) == 0) {
        std::memcpy(block.data(), "QDCT", 4);
        uint32_t length = uint32_t(block.size());
        uint32_t sum = ZtKeyedDictionary::Checksum(block.data() + 12, length - 12);
        for (int i = 0; i < 4; i++) {
            block[4 + i] = uint8_t(length >> (24 - 8 * i));
            block[8 + i] = uint8_t(sum >> (24 - 8 * i));
        }
    }
    ZtKeyedDictionary dictionary;
    if (dictionary.Unpickle(block.data(), uint32_t(block.size()))) {
        uint8_t* pickled = nullptr;
        uint32_t pickled_size = 0;
        if (dictionary.Pickle(pickled, pickled_size)) s_sink = pickled_size;
        delete[] pickled;
    }
    return 0;
}
