// The nesting of deletion pools.

#include "engine/objects/deletion_pool.h"

namespace {

bool s_root = false;
uint32_t s_depth = 0;

} // namespace

void ZtDeletionPoolInitialize()
{
    s_root = true;
    s_depth = 0;
}

void ZtDeletionPoolFinalize()
{
    s_root = false;
    s_depth = 0;
}

void ZtDeletionPoolPush()
{
    ++s_depth;
}

void ZtDeletionPoolPop()
{
    if (s_depth > 0) --s_depth;
}

uint32_t ZtDeletionPoolGetDepth()
{
    return s_depth;
}
