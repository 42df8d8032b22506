// The dispatcher's stack readers for the installer's tests: a "stack file" is any stream that begins
// with "PLYX". The reader peeks at the first byte through a push-back, then reads the whole stream
// in uneven pieces, as a stack reader would; what it read is kept for the tests to look at.

#include <vector>

#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "tests/installer/stack_loading_double.h"

std::vector<std::vector<uint8_t>> g_loadedStacks;

namespace {

uint32_t ReadStack(ZtDispatcher* dispatcher, ZtSystemFileHandle* stream, ZtStack*& r_stack)
{
    r_stack = nullptr;
    uint8_t first;
    if (ZtFileReadExact(&first, 1, stream) != kZtFileStatusOk || first != 'P' ||
        ZtFileSeekFromCurrent(stream, -1) != kZtFileStatusOk)
        return 2;
    std::vector<uint8_t> bytes;
    static const uint64_t kPieces[] = {1, 7, 4096, 3, 65536, 1000};
    for (size_t turn = 0;; ++turn) {
        uint8_t piece[65536];
        uint64_t got = 0;
        uint32_t status = ZtFileRead(piece, kPieces[turn % 6], stream, got);
        if (status == kZtFileStatusError) return 2;
        bytes.insert(bytes.end(), piece, piece + got);
        if (status == kZtFileStatusEnd) break;
    }
    if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'L' || bytes[2] != 'Y' || bytes[3] != 'X')
        return 2;
    g_loadedStacks.push_back(bytes);
    ZtStack* stack = new ZtStack;
    dispatcher->AddMainStack(stack);
    r_stack = stack;
    return 0;
}

} // namespace

uint32_t ZtDispatcher::LoadHomeStack(ZtSystemFileHandle* stream, ZtStack*& r_stack)
{
    return ReadStack(this, stream, r_stack);
}

uint32_t ZtDispatcher::LoadStackFromStream(ZtStringRef, ZtStringRef, ZtSystemFileHandle* stream,
                                           ZtStack*& r_stack)
{
    return ReadStack(this, stream, r_stack);
}
