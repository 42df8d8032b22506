// Byte-block comparison used where cache keys are compared.

#include "engine/platform/windows/memory_compare.h"

#include <cstdint>
#include <cstring>

bool ZtMemoryEqual(const void* first, const void* second, size_t count)
{
    const auto* t_a = static_cast<const unsigned char*>(first);
    const auto* t_b = static_cast<const unsigned char*>(second);
    // Words are read through memcpy: keys need not be aligned.
    for (; count >= 4; count -= 4, t_a += 4, t_b += 4) {
        uint32_t t_x, t_y;
        std::memcpy(&t_x, t_a, 4);
        std::memcpy(&t_y, t_b, 4);
        if (t_x != t_y) return false;
    }
    for (; count > 0; --count)
        if (*t_a++ != *t_b++) return false;
    return true;
}
