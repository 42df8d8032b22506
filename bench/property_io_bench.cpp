// Property lookups and tagged values against their usual yardsticks, side by side in one run:
// 1,000,000 lookups along a two-table chain (a class table parented to the object table) versus
// std::unordered_map keyed by the same (property, flags) pairs; and a 100,000-key array written and
// read back as one tagged value versus Python 3's marshal of the same dict (timed inside Python and
// reported as manual time; skipped when no python3 is found).

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/globals.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/system/file_handle.h"

namespace {

constexpr int kLookups = 1000000;
constexpr int kKeys = 100000;

// A class table in front of the object table, as every control's chain has one.
const ZtPropertyTableRow kClassRows[] = {
    {273, false, kZtPropertyTypeUInt16, nullptr, nullptr, nullptr, false, false, 0},
    {296, false, kZtPropertyTypeString, nullptr, nullptr, nullptr, true, false, 0},
    {296, true, kZtPropertyTypeString, nullptr, nullptr, nullptr, true, false, 0},
    {225, false, kZtPropertyTypeBool, nullptr, nullptr, nullptr, false, false, 0},
    {1400, false, kZtPropertyTypeString, nullptr, nullptr, nullptr, false, false, 0},
    {1401, false, kZtPropertyTypeString, nullptr, nullptr, nullptr, false, false, 0},
};
const ZtPropertyTable kClassTable = {&kZtObjectPropertyTable, sizeof(kClassRows) / sizeof(kClassRows[0]),
                                     kClassRows};

struct Query
{
    uint32_t property;
    bool effective;
};

// Every row's own request, in table order, then repeated: the mix a script's property reads make.
std::vector<Query> Queries()
{
    std::vector<Query> all;
    for (const ZtPropertyTable* table = &kClassTable; table != nullptr; table = table->parent)
        for (uint32_t i = 0; i < table->size; i++)
            if (!table->rows[i].is_array) all.push_back({table->rows[i].property, table->rows[i].effective});
    std::vector<Query> queries;
    for (int i = 0; i < kLookups; i++)
        queries.push_back(all[size_t(i) * 7919 % all.size()]);
    return queries;
}

uint64_t Key(uint32_t property, bool effective, bool is_array)
{
    return uint64_t(property) << 2 | (effective ? 1 : 0) | (is_array ? 2 : 0);
}

void BM_PropertyTableLookup(benchmark::State& state)
{
    std::vector<Query> queries = Queries();
    for (auto _ : state) {
        uintptr_t found = 0;
        for (const Query& q : queries)
            found += reinterpret_cast<uintptr_t>(
                ZtPropertyTableFind(&kClassTable, 0, q.property, q.effective, false));
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_PropertyTableLookup)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMapLookup(benchmark::State& state)
{
    std::vector<Query> queries = Queries();
    std::unordered_map<uint64_t, const ZtPropertyTableRow*> map;
    // The map holds what the chain answers: the first row per request, subclass rows first.
    for (const ZtPropertyTable* table = &kClassTable; table != nullptr; table = table->parent) {
        for (uint32_t i = 0; i < table->size; i++) {
            const ZtPropertyTableRow& row = table->rows[i];
            for (bool effective : {false, true}) {
                if (row.has_effective && row.effective != effective) continue;
                map.emplace(Key(row.property, effective, row.is_array), &row);
            }
        }
    }
    for (auto _ : state) {
        uintptr_t found = 0;
        for (const Query& q : queries) {
            auto it = map.find(Key(q.property, q.effective, false));
            found += it != map.end() ? reinterpret_cast<uintptr_t>(it->second) : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_StdUnorderedMapLookup)->Unit(benchmark::kMillisecond);

// {"k0": "v0", ..., "k99999": "v99999"}
ZtArrayRef BigArray()
{
    ZtArrayRef array = nullptr;
    ZtArrayCreateMutable(array);
    for (int i = 0; i < kKeys; i++) {
        char key[16], value[16];
        snprintf(key, sizeof key, "k%d", i);
        snprintf(value, sizeof value, "v%d", i);
        ZtNameRef name = nullptr;
        ZtStringRef string = nullptr;
        ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(key), uint32_t(std::strlen(key)),
                                    name);
        ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(value),
                                      uint32_t(std::strlen(value)), string);
        ZtArrayStoreValue(array, true, name, string);
        ZtValueRelease(name);
        ZtValueRelease(string);
    }
    return array;
}

void BM_TaggedValueArrayWriteRead(benchmark::State& state)
{
    g_ioByteSwap = true;
    ZtArrayRef array = BigArray();
    size_t bytes = 0;
    for (auto _ : state) {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        ZtIOWriteValue(array, out);
        void* block = nullptr;
        size_t length = 0;
        ZtFileTakeMemoryBuffer(out, block, length);
        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(block, length);
        ZtValueRef read = nullptr;
        ZtIOReadValue(read, in);
        benchmark::DoNotOptimize(read);
        ZtValueRelease(read);
        ZtFileClose(in);
        ZtMemoryDeallocate(block);
        bytes = length;
    }
    state.counters["bytes"] = double(bytes);
    ZtValueRelease(array);
}
BENCHMARK(BM_TaggedValueArrayWriteRead)->Unit(benchmark::kMillisecond);

// Python 3's marshal of the same dict, dumps then loads, timed inside Python per round.
void BM_PythonMarshalDictDumpsLoads(benchmark::State& state)
{
    const char* command = "python3 -c \"import marshal,time\n"
                          "d={'k%d'%i:'v%d'%i for i in range(100000)}\n"
                          "n=20\nt=time.perf_counter()\n"
                          "for _ in range(n): b=marshal.dumps(d); e=marshal.loads(b)\n"
                          "print((time.perf_counter()-t)/n, len(b))\" 2>/dev/null";
    double seconds = 0, bytes = 0;
    FILE* pipe = popen(command, "r");
    bool ran = pipe != nullptr && fscanf(pipe, "%lf %lf", &seconds, &bytes) == 2;
    if (pipe != nullptr) pclose(pipe);
    if (!ran) {
        state.SkipWithError("python3 is not available");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_PythonMarshalDictDumpsLoads)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
