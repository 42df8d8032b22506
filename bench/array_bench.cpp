// Arrays and names against the standard library doing the same work: storing and fetching 100,000
// name-keyed entries versus std::unordered_map with string keys, and interning 100,000 names versus
// inserting their texts into std::unordered_set of std::u16string.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/include/zt_foundation.h"

namespace {

// Times two workloads, filling and querying a keyed container and interning texts, once through
// the foundation library and once through standard containers. Key texts all come from one
// generator, so both sides see the same keys in the same order. Each benchmark prepares its inputs
// before the timed loop, then creates its results and gives them back inside it, so allocation and
// teardown count on both sides. Item rates are per entry, which lets paired rows be compared
// directly.
constexpr int kEntries = 100000;

std::string KeyText(int i)
{
    return "key" + std::to_string(i);
}

void BM_ZtArrayStoreFetch(benchmark::State& state)
{
    // The names exist before timing starts, so the loop measures the array's work on ready names
    // and not the making of them.
    std::vector<ZtNameRef> keys;
    for (int i = 0; i < kEntries; ++i) {
        std::string text = KeyText(i);
        ZtNameRef name = nullptr;
        ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                    static_cast<uint32_t>(text.size()), name);
        keys.push_back(name);
    }
    for (auto _ : state) {
        ZtArrayRef array = nullptr;
        ZtArrayCreateMutable(array);
        for (ZtNameRef key : keys)
            ZtArrayStoreValue(array, false, key, kZtOne);
        uintptr_t found = 0;
        for (ZtNameRef key : keys) {
            ZtValueRef value = nullptr;
            found += ZtArrayFetchValue(array, false, key, value) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        // Releasing inside the loop makes each pass start from an empty array and charges the
        // teardown to the measurement, as the map's destructor is charged in the standard
        // counterpart.
        ZtValueRelease(array);
    }
    for (ZtNameRef key : keys)
        ZtValueRelease(key);
    // One item is a store plus a fetch, so 100,000 items stand for 200,000 array calls.
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ZtArrayStoreFetch)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMapStoreFetch(benchmark::State& state)
{
    std::vector<std::string> keys;
    for (int i = 0; i < kEntries; ++i)
        keys.push_back(KeyText(i));
    for (auto _ : state) {
        std::unordered_map<std::string, int> map;
        // The subscript hashes the text and copies it into the map when the key is new; the find
        // pass below hashes every text again.
        for (const std::string& key : keys)
            map[key] = 1;
        uintptr_t found = 0;
        for (const std::string& key : keys)
            found += map.find(key) != map.end() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdUnorderedMapStoreFetch)->Unit(benchmark::kMillisecond);

void BM_ZtNameIntern(benchmark::State& state)
{
    std::vector<ZtStringRef> texts;
    for (int i = 0; i < kEntries; ++i) {
        ZtStringRef string = nullptr;
        ZtStringCreateWithCString(KeyText(i).c_str(), string);
        texts.push_back(string);
    }
    std::vector<ZtNameRef> names(kEntries);
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i)
            ZtNameCreate(texts[i], names[i]);
        benchmark::DoNotOptimize(names.data());
        // The next pass overwrites every slot of names, so the references taken in this one have
        // to be given back first.
        for (ZtNameRef name : names)
            ZtValueRelease(name);
    }
    for (ZtStringRef string : texts)
        ZtValueRelease(string);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ZtNameIntern)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedSetIntern(benchmark::State& state)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < kEntries; ++i) {
        std::string text = KeyText(i);
        // Widens each char to one UTF-16 unit, which is enough because the keys are plain ASCII:
        // "key7" becomes four units.
        texts.emplace_back(text.begin(), text.end());
    }
    for (auto _ : state) {
        std::unordered_set<std::u16string> set;
        for (const std::u16string& text : texts)
            set.insert(text);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdUnorderedSetIntern)->Unit(benchmark::kMillisecond);

} // namespace
