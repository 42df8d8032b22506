// Expanding packed values of 1, 2 or 4 bits into one byte each: shared by the X bitmap, NetPBM and
// run-length decoders.
#pragma once

#include <cstdint>

// Works from the last value backwards, so the output may start at the same memory as the input.
// With `most_significant_first` the first value of each byte sits in its top bits.
void ZtUnpackBits(uint8_t* output, const uint8_t* packed, uint32_t count, uint32_t bits_per_value,
                  bool most_significant_first);
