// Fuzzes the card and group records: the first byte picks the version (1000, 2400, 2700, 5500, 7000
// or 8000), the second the record (even: a card with its objects as in an object stream, odd: a
// group with its nested members); the rest is the record after its tag. What loads is saved again.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t kVersions[] = {1000, 2400, 2700, 5500, 7000, 8000};
    if (size < 2 || size > 262144) return 0;
    uint32_t version = kVersions[data[0] % 6];
    bool card_record = (data[1] & 1) == 0;
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(data + 2, size - 2);
    if (in == nullptr) return 0;
    ZtStack stack;
    ZtCard card;
    ZtGroup group;
    card.SetOwner(&stack);
    group.SetOwner(&stack);
    uint32_t status = card_record ? card.Load(in, version) : group.Load(in, version);
    if (status == 0 && card_record) status = card.LoadObjects(in, version);
    ZtFileClose(in);
    if (status == 0) {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        if (out != nullptr) {
            if (card_record) {
                status = card.Save(out, false, false, version);
                if (status == 0) status = card.SaveObjects(out, false, version);
            } else {
                status = group.Save(out, false, false, version);
            }
            s_sink = status;
            ZtFileClose(out);
        }
    }
    return 0;
}
