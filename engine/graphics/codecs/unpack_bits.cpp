// Bit unpacking.

#include "engine/graphics/codecs/unpack_bits.h"

// Spreads packed values of 1, 2 or 4 bits into a byte each, from the last to the first, so that
// output and packed may start at the same address; other widths write nothing.
void ZtUnpackBits(uint8_t* output, const uint8_t* packed, uint32_t count, uint32_t bits_per_value,
                  bool most_significant_first)
{
    if (bits_per_value != 1 && bits_per_value != 2 && bits_per_value != 4) return;
    uint32_t t_per_byte = 8 / bits_per_value;
    uint32_t t_mask = (1u << bits_per_value) - 1;
    for (uint32_t i = count; i-- > 0;) {
        uint32_t t_slot = i % t_per_byte;
        uint32_t t_shift =
            most_significant_first ? 8 - bits_per_value * (t_slot + 1) : bits_per_value * t_slot;
        output[i] = uint8_t((packed[i / t_per_byte] >> t_shift) & t_mask);
    }
}
