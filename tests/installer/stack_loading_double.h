// What the installer tests' stack readers read: one entry per stack loaded, in order.
#pragma once

#include <cstdint>
#include <vector>

extern std::vector<std::vector<uint8_t>> g_loadedStacks;
