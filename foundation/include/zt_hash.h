// Hash functions of integers, sizes, pointers, doubles and byte runs; every value type's hash is built
// from them. All results are 32-bit and all arithmetic wraps.
#pragma once

#include "zt_value.h"

// x times the golden-ratio constant 0x9E3779B1 (signed forms hash the absolute value).
ZT_EXPORT ZtHashCode ZtHashUInteger(uint32_t x);
ZT_EXPORT ZtHashCode ZtHashUSize(size_t x);
ZT_EXPORT ZtHashCode ZtHashPointer(const void* x);
ZT_EXPORT ZtHashCode ZtHashInteger(int32_t x);
ZT_EXPORT ZtHashCode ZtHashSize(ptrdiff_t x);
// Equal doubles hash equally, and an integral double below 2^31 in magnitude hashes as
// ZtHashInteger of the same value, so an integer and an equal real number hash alike.
ZT_EXPORT ZtHashCode ZtHashDouble(double x);
// ELF hash of all `count` bytes, starting from 0.
ZT_EXPORT ZtHashCode ZtHashBytes(const void* bytes, size_t count);
// Continues an ELF hash from `hash` over the first 4 * floor(count / 4) bytes only; a trailing group
// of one to three bytes is not mixed in. Use ZtHashBytes for whole byte runs.
ZT_EXPORT ZtHashCode ZtHashBytesStream(ZtHashCode hash, const void* bytes, size_t count);
