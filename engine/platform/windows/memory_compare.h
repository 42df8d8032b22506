// Byte-block comparison used where cache keys are compared.
#pragma once

#include <cstddef>

// True when the two blocks hold the same `count` bytes; four bytes at a time, then the tail.
bool ZtMemoryEqual(const void* first, const void* second, size_t count);
