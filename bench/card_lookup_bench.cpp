// Object lookups on a card of 10,000 fields against a scan of a std::vector holding the same names
// and ids, side by side in one run: by name (a caseless name compare per control), by number (the
// n-th control) and by id (the stack's id cache first). Each pass looks up 100 objects spread over
// the card.

#include <cctype>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/text/field.h"

namespace {

// Runs three kinds of lookup against one shared card and against a plain vector that mirrors its
// controls. The fixture fills both in the same loop and picks the queries, which it keeps as
// names, ids and 1-based positions of the same controls. Each vector benchmark turns the positions
// back into the names or ids it needs before timing starts. One iteration is a full pass over the
// queries, so reported times are per 100 lookups, not per lookup.
constexpr int kControls = 10000;
constexpr int kQueries = 100;

struct Entry
{
    std::string name;
    uint32_t id;
};

// A stack whose one card places kControls controls named "control N", ids from 1001.
struct CardFixture
{
    CardFixture()
    {
        ZtValueInitialize();
        stack = new ZtStack;
        card = new ZtCard;
        stack->AppendCard(card);
        for (int i = 0; i < kControls; i++) {
            auto* control = new ZtField;
            control->StoreId(stack->NewId());
            std::string name = "control " + std::to_string(i);
            control->StoreNameFromCString(name.c_str());
            card->InsertChild(control, nullptr);
            // The id is read back from the control so that the mirror holds what the card's
            // control really carries.
            entries.push_back({name, control->GetId()});
        }
        // An open card keeps its controls resolved.
        card->Open();
        for (int q = 0; q < kQueries; q++) {
            // Stepping by 7919, which shares no factor with 10,000, gives 100 different indexes
            // scattered over the card: 0, 7919, 5838, 3757 and so on. The product is at most
            // 783,981. Changing kControls to a multiple of 7919 would make every query hit index
            // 0.
            int index = int((int64_t(q) * 7919) % kControls);
            ZtStringRef text = nullptr;
            ZtStringCreateWithCString(entries[size_t(index)].name.c_str(), text);
            names.push_back(text);
            // The variable text is reused here; the reference to the name is already held in names
            // by then.
            ZtStringCreateWithCString(std::to_string(entries[size_t(index)].id).c_str(), text);
            ids.push_back(text);
            // Positions count from 1 while entries and the control names count from 0, so "control
            // 7919" is at position 7920.
            positions.push_back(index + 1);
        }
    }
    ~CardFixture()
    {
        for (ZtStringRef text : names)
            ZtValueRelease(text);
        for (ZtStringRef text : ids)
            ZtValueRelease(text);
        card->Close();
        delete stack;
    }
    ZtStack* stack;
    ZtCard* card;
    std::vector<Entry> entries;
    std::vector<ZtStringRef> names;
    std::vector<ZtStringRef> ids;
    std::vector<int> positions;
};

// Created on first use, so a run that selects none of these benchmarks does not build the 10,000
// controls. Each benchmark calls it ahead of its loop, which keeps the building out of the
// timings.
CardFixture& Fixture()
{
    static CardFixture fixture;
    return fixture;
}

// Names of different length are rejected without looking at a character. The casts to unsigned
// char are needed because tolower is undefined for negative values other than EOF, which a plain
// char above 127 could become.
bool CaselessEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void BM_CardLookupByName(benchmark::State& state)
{
    CardFixture& f = Fixture();
    for (auto _ : state)
        for (ZtStringRef name : f.names)
            benchmark::DoNotOptimize(
                f.card->GetChild(kZtChunkSelectorExpression, name, kZtChunkTypeControl, 0));
}

void BM_VectorLookupByName(benchmark::State& state)
{
    CardFixture& f = Fixture();
    std::vector<std::string> wanted;
    for (int index : f.positions)
        wanted.push_back(f.entries[size_t(index - 1)].name);
    for (auto _ : state)
        for (const std::string& name : wanted) {
            // Reset for each query; since each wanted name comes from entries, the scan stops at a
            // match, and its cost grows with the control's position.
            const Entry* found = nullptr;
            for (const Entry& entry : f.entries)
                if (CaselessEqual(entry.name, name)) {
                    found = &entry;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
}

void BM_CardLookupByNumber(benchmark::State& state)
{
    CardFixture& f = Fixture();
    for (auto _ : state)
        for (int position : f.positions)
            benchmark::DoNotOptimize(f.card->GetNthObject(uint32_t(position), kZtChunkTypeControl, 0));
}

void BM_VectorLookupByNumber(benchmark::State& state)
{
    CardFixture& f = Fixture();
    for (auto _ : state)
        for (int position : f.positions) {
            // A walk to the n-th entry, as a list of controls is walked.
            const Entry* found = nullptr;
            int n = 0;
            // The counter is raised before the comparison, so it is 1 at the first entry and
            // matches the 1-based position; position 7920 visits 7920 entries.
            for (const Entry& entry : f.entries)
                if (++n == position) {
                    found = &entry;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
}

void BM_CardLookupById(benchmark::State& state)
{
    CardFixture& f = Fixture();
    // The card receives the id as text, the form GetChild takes for names as well, whereas the
    // vector scan compares integers.
    for (auto _ : state)
        for (ZtStringRef id : f.ids)
            benchmark::DoNotOptimize(f.card->GetChild(kZtChunkSelectorId, id, kZtChunkTypeControl, 0));
}

void BM_VectorLookupById(benchmark::State& state)
{
    CardFixture& f = Fixture();
    std::vector<uint32_t> wanted;
    for (int index : f.positions)
        wanted.push_back(f.entries[size_t(index - 1)].id);
    for (auto _ : state)
        for (uint32_t id : wanted) {
            const Entry* found = nullptr;
            for (const Entry& entry : f.entries)
                if (entry.id == id) {
                    found = &entry;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
}

} // namespace

// Benchmarks run in the order they are registered, so each card lookup is followed directly by its
// vector counterpart in the report.
BENCHMARK(BM_CardLookupByName);
BENCHMARK(BM_VectorLookupByName);
BENCHMARK(BM_CardLookupByNumber);
BENCHMARK(BM_VectorLookupByNumber);
BENCHMARK(BM_CardLookupById);
BENCHMARK(BM_VectorLookupById);
