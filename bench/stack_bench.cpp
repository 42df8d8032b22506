// The stack's id cache and its record against their usual yardsticks, side by side in one run:
// 100,000 id lookups (all hits, then all misses) in a stack's id cache versus
// std::unordered_map<uint32_t, void*> holding the same objects; and loading and saving a stack of
// 10,000 controls placed on one card versus fread and fwrite of the same bytes through a temporary
// file.

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/globals.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

namespace {

constexpr int kLookups = 100000;
constexpr int kControls = 10000;

class Member : public ZtObject
{};

// A stack whose cache holds kLookups objects with ids from 1002 on.
struct CachedStack
{
    ZtStack stack;
    std::vector<Member*> objects;
    CachedStack()
    {
        for (int i = 0; i < kLookups; ++i) {
            auto* object = new Member;
            // Owner and id are set before IdCacheAdd, which gets nothing but the object and so
            // needs its id to be in place already.
            object->SetOwner(&stack);
            object->StoreId(stack.NewId());
            stack.IdCacheAdd(object);
            objects.push_back(object);
        }
    }
    // The body runs before the members are destroyed, so the objects go while the stack they name
    // as owner still exists.
    ~CachedStack()
    {
        for (Member* object : objects)
            delete object;
    }
};

void BM_IdCacheLookup(benchmark::State& state)
{
    // Built on the first call and kept for the rest of the process, so the hit and miss runs share
    // one cache and its construction stays out of the timed loop.
    static CachedStack* cached = new CachedStack;
    // Hits ask for ids 1002 to 101001, misses for 101002 to 201001, just past the last id stored.
    // This relies on NewId counting up by one from 1002.
    uint32_t base = state.range(0) != 0 ? 1002 : 1002 + kLookups;
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(cached->stack.IdCacheLookup(base + uint32_t(i)));
    }
}
BENCHMARK(BM_IdCacheLookup)->Arg(1)->Arg(0)->ArgName("hits");

void BM_UnorderedMapLookup(benchmark::State& state)
{
    static std::unordered_map<uint32_t, void*>* map = [] {
        auto* made = new std::unordered_map<uint32_t, void*>;
        // Every id maps to this one object, since the loop uses only the pointer found. It is
        // static because the map outlives the lambda.
        static Member dummy;
        for (int i = 0; i < kLookups; ++i)
            (*made)[1002 + uint32_t(i)] = &dummy;
        return made;
    }();
    uint32_t base = state.range(0) != 0 ? 1002 : 1002 + kLookups;
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            auto found = map->find(base + uint32_t(i));
            benchmark::DoNotOptimize(found == map->end() ? nullptr : found->second);
        }
    }
}
BENCHMARK(BM_UnorderedMapLookup)->Arg(1)->Arg(0)->ArgName("hits");

// Builds one card and kControls groups, each group both in the stack's control list and on the
// card. Callers delete the returned stack and nothing else.
ZtStack* BigStack()
{
    auto* stack = new ZtStack;
    stack->StoreName(ZtNAME("Big"));
    auto* card = new ZtCard;
    stack->AppendCard(card);
    card->StoreId(stack->NewId());
    for (int i = 0; i < kControls; ++i) {
        auto* group = new ZtGroup;
        // The id is stored first, so that AppendControl and AddObject both see the group with its
        // final id.
        group->StoreId(stack->NewId());
        group->SetOwner(stack);
        stack->AppendControl(group);
        card->AddObject(group);
    }
    return stack;
}

// Saves into memory and returns a copy of the bytes, or an empty string when the buffer cannot be
// taken. The block belongs to this function once taken, so it is freed after the copy.
std::string Saved(ZtStack* stack)
{
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    stack->Save(out, false, false, 8000);
    void* block = nullptr;
    size_t length = 0;
    std::string bytes;
    if (ZtFileTakeMemoryBuffer(out, block, length) == 0) {
        bytes.assign(static_cast<char*>(block), length);
        ZtMemoryDeallocate(block);
    }
    return bytes;
}

void BM_StackSave(benchmark::State& state)
{
    g_ioByteSwap = true;
    ZtStack* stack = BigStack();
    for (auto _ : state)
        benchmark::DoNotOptimize(Saved(stack));
    // One more save, after the timed loop, just to report the size.
    state.counters["bytes"] = double(Saved(stack).size());
    delete stack;
    ZtFontTableClear();
}
BENCHMARK(BM_StackSave)->Unit(benchmark::kMillisecond);

void BM_StackLoad(benchmark::State& state)
{
    g_ioByteSwap = true;
    ZtStack* source = BigStack();
    std::string bytes = Saved(source);
    delete source;
    for (auto _ : state) {
        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint8_t tag = 0;
        // The leading tag byte is consumed here and handed to LoadByTag, which goes on from the
        // byte after it. The 8000 matches the value Saved passes to Save.
        ZtIOReadUInt8(&tag, in);
        auto* stack = new ZtStack;
        benchmark::DoNotOptimize(stack->LoadByTag(in, 8000, tag));
        ZtFileClose(in);
        // Creating and deleting the stack are part of the measured time. The source bytes outlive
        // each reader opened on them.
        delete stack;
    }
    ZtFontTableClear();
}
BENCHMARK(BM_StackLoad)->Unit(benchmark::kMillisecond);

// The same bytes written and read back whole through stdio.
void BM_StdioWriteRead(benchmark::State& state)
{
    g_ioByteSwap = true;
    ZtStack* source = BigStack();
    std::string bytes = Saved(source);
    delete source;
    ZtFontTableClear();
    // Sized in advance, so fread has room for the whole record and no allocation is timed.
    std::string back(bytes.size(), '\0');
    for (auto _ : state) {
        std::FILE* file = std::tmpfile();
        if (file == nullptr) break;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Goes back to the start for the read. C also requires a positioning or flushing call
        // between writing and reading on the same stream.
        std::rewind(file);
        benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), file));
        // Closing a tmpfile stream also deletes the file, so each pass starts with a new one.
        std::fclose(file);
    }
}
BENCHMARK(BM_StdioWriteRead)->Unit(benchmark::kMillisecond);

} // namespace
