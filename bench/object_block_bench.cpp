// Object blocks and property arrays against Python 3 doing the same work, side by side in one run:
// a group of 1,000 controls written as one object block and read back, versus pickle of the same
// 1,000 records as dicts (dumps then loads); and "properties" of an object with a button's 83 keys
// read 100,000 times, versus Python copying a dict of 83 keys as often. Python's side is timed inside
// Python and reported as manual time; it is skipped when no python3 is found.

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/globals.h"
#include "engine/objects/group.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/object.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

constexpr int kControls = 1000;
constexpr int kReads = 100000;

// The property ids of a button's "properties" keys, in their list order.
constexpr uint32_t kButtonKeyIds[] = {
    483, 484, 481, 223, 464, 466, 460, 461, 458, 459, 238, 247, 616, 515, 240, 249, 273, 242, 251, 314, 656,
    491, 259, 467, 652, 494, 244, 253, 237, 246, 465, 462, 239, 463, 468, 248, 471, 469, 643, 219, 290, 655,
    653, 492, 493, 454, 620, 258, 486, 477, 478, 476, 479, 480, 485, 216, 654, 261, 262, 264, 243, 265, 252,
    472, 225, 457, 473, 474, 475, 455, 295, 296, 298, 657, 266, 493, 241, 250, 456, 567, 364, 271, 470,
};
constexpr size_t kButtonKeyCount = sizeof(kButtonKeyIds) / sizeof(kButtonKeyIds[0]);

// An object of the button type whose table answers each of its keys with a small number, so that
// the read measures the array's building and the lookups rather than the accessors.
class KeyedObject : public ZtObject
{
public:
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    const ZtPropertyTable* GetPropertyTable() const override;
    void GetNumber16(ZtExecContext&, uint16_t& r_value) { r_value = 7; }
};

struct KeyedTable
{
    ZtPropertyTableRow rows[kButtonKeyCount];
    ZtPropertyTable table;
    KeyedTable()
    {
        for (size_t i = 0; i < kButtonKeyCount; i++)
            rows[i] = {kButtonKeyIds[i], false, kZtPropertyTypeUInt16, nullptr,
                       ZtPropertyAccessorOf(&ZtPropertyGetAdapter<KeyedObject, uint16_t, &KeyedObject::GetNumber16>),
                       nullptr, false, false, 0};
        table = {&kZtObjectPropertyTable, uint32_t(kButtonKeyCount), rows};
    }
};

const ZtPropertyTable* KeyedObject::GetPropertyTable() const
{
    static KeyedTable table;
    return &table.table;
}

void BM_ObjectBlockWriteRead(benchmark::State& state)
{
    g_ioByteSwap = true;
    ZtStack stack;
    ZtGroup group;
    group.SetOwner(&stack);
    for (int i = 0; i < kControls; i++) {
        auto* control = new ZtGroup;
        control->StoreId(uint32_t(1002 + i));
        control->StoreName(ZtNAME(("Control " + std::to_string(i)).c_str()));
        control->SetRect({int16_t(i % 500), int16_t(i / 2), 80, 24});
        group.AppendControl(control);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        ZtDataRef data = nullptr;
        if (!ZtObjectStreamSerializeObject(&group, 0, data)) {
            state.SkipWithError("the block was not written");
            return;
        }
        bytes = ZtDataGetLength(data);
        ZtObject* objects = nullptr;
        if (!ZtObjectStreamReadObjects(data, &stack, objects)) {
            ZtValueRelease(data);
            state.SkipWithError("the block was not read");
            return;
        }
        while (objects != nullptr)
            delete objects->Remove(objects);
        ZtValueRelease(data);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ObjectBlockWriteRead)->Unit(benchmark::kMillisecond);

// Runs a Python program that prints its seconds per round; the time becomes the benchmark's.
void RunPython(benchmark::State& state, const char* command)
{
    double seconds = 0;
    FILE* pipe = popen(command, "r");
    bool ran = pipe != nullptr && fscanf(pipe, "%lf", &seconds) == 1;
    if (pipe != nullptr) pclose(pipe);
    if (!ran) {
        state.SkipWithError("python3 is not available");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
}

void BM_PythonPickleRecords(benchmark::State& state)
{
    RunPython(state, "python3 -c \"import pickle,time\n"
                     "r=[{'type':'group','id':1002+i,'name':'Control %d'%i,'rect':(i%500,i//2,80,24),"
                     "'visible':True,'layer':i+1,'script':''} for i in range(1000)]\n"
                     "n=50\nt=time.perf_counter()\n"
                     "for _ in range(n): b=pickle.dumps(r); e=pickle.loads(b)\n"
                     "print((time.perf_counter()-t)/n)\" 2>/dev/null");
}
BENCHMARK(BM_PythonPickleRecords)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PropertiesArrayRead(benchmark::State& state)
{
    KeyedObject object;
    object.StoreName(ZtNAME("Button"));
    ZtExecContext context;
    for (auto _ : state) {
        for (int i = 0; i < kReads; i++) {
            ZtArrayRef array = nullptr;
            object.GetPropertiesArray(context, 0, false, array);
            if (array == nullptr) {
                state.SkipWithError("the array was not read");
                return;
            }
            ZtValueRelease(array);
        }
    }
}
BENCHMARK(BM_PropertiesArrayRead)->Unit(benchmark::kMillisecond);

void BM_PythonDictCopy83(benchmark::State& state)
{
    RunPython(state, "python3 -c \"import time\n"
                     "d={'key%d'%i:i for i in range(83)}\n"
                     "t=time.perf_counter()\n"
                     "for _ in range(100000): e=dict(d)\n"
                     "print(time.perf_counter()-t)\" 2>/dev/null");
}
BENCHMARK(BM_PythonDictCopy83)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
