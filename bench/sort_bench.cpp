// Sorting against the standard library doing the same work: the value-list sort of 1,000,000
// numeric lines versus std::stable_sort of the same doubles, and the keyed-item sort of 10,000 cards
// by a text key versus std::stable_sort of (key, pointer) pairs.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/exec/sort.h"
#include "engine/objects/card.h"
#include "engine/script/exec_context.h"

namespace {

constexpr uint32_t kLines = 1000000;
constexpr uint32_t kCards = 10000;

// Spreads consecutive indexes over the 32-bit range with a fixed multiply and xor, so the order
// looks shuffled yet is the same in each run and in both benchmarks of a pair. The product wraps
// modulo 2^32. Scramble(1) is 2654435761, which % 100000 turns into 35761.
uint32_t Scramble(uint32_t i)
{
    return (i * 2654435761u) ^ (i >> 7);
}

std::vector<ZtValueRef> NumericLines()
{
    std::vector<ZtValueRef> lines;
    for (uint32_t i = 0; i < kLines; ++i) {
        std::string text = std::to_string(Scramble(i) % 100000) + "." + std::to_string(i % 100);
        ZtStringRef line = nullptr;
        ZtStringCreateWithCString(text.c_str(), line);
        lines.push_back(line);
    }
    return lines;
}

void BM_ZtSortValueListNumeric(benchmark::State& state)
{
    std::vector<ZtValueRef> lines = NumericLines();
    std::vector<ZtValueRef> sorted(lines.size());
    for (auto _ : state) {
        ZtExecContext context;
        // The lines are still strings here, so reading them as numbers falls inside the timed
        // call, whereas BM_StdStableSortDoubles starts from ready doubles.
        ZtSortValueList(context, lines.data(), kLines, nullptr, kZtSortAscending, kZtSortTypeNumeric,
                        sorted.data());
        benchmark::DoNotOptimize(sorted.data());
    }
    for (ZtValueRef line : lines)
        ZtValueRelease(line);
}
BENCHMARK(BM_ZtSortValueListNumeric)->Unit(benchmark::kMillisecond);

void BM_StdStableSortDoubles(benchmark::State& state)
{
    std::vector<double> numbers;
    // Parses the same text that NumericLines builds, so both benchmarks order the same values.
    for (uint32_t i = 0; i < kLines; ++i)
        numbers.push_back(std::stod(std::to_string(Scramble(i) % 100000) + "." + std::to_string(i % 100)));
    for (auto _ : state) {
        // std::stable_sort works in place, so each pass needs a fresh unsorted copy; otherwise the
        // second pass would sort sorted input. The copy is timed.
        std::vector<double> copy = numbers;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStableSortDoubles)->Unit(benchmark::kMillisecond);

std::vector<std::string> CardKeys()
{
    std::vector<std::string> keys;
    // The numbers are not padded, so text order is not numeric order: "card 10" sorts before "card
    // 9".
    for (uint32_t i = 0; i < kCards; ++i)
        keys.push_back("card " + std::to_string(Scramble(i) % 50000));
    return keys;
}

void BM_ZtSortCardsByTextKey(benchmark::State& state)
{
    std::vector<std::string> texts = CardKeys();
    std::vector<ZtCard*> cards;
    std::vector<ZtValueRef> keys;
    for (const std::string& text : texts) {
        cards.push_back(new ZtCard);
        ZtStringRef key = nullptr;
        ZtStringCreateWithCString(text.c_str(), key);
        keys.push_back(key);
    }
    std::vector<ZtSortKeyedItem> items(kCards);
    for (auto _ : state) {
        ZtExecContext context;
        uint32_t count = 0;
        for (uint32_t i = 0; i < kCards; ++i) {
            // The item pointer goes into items[i] just after this call, so the call has to fill
            // slot i, which needs count to rise by one each time from 0.
            ZtSortAddKeyedItem(context, items.data(), count, kZtSortTypeText, keys[i], nullptr);
            items[i].item = cards[i];
        }
        ZtSortKeyedItems(items.data(), count, kZtSortAscending, kZtSortTypeText,
                         context.GetStringComparisonType());
        benchmark::DoNotOptimize(items.data());
        // Stays inside the loop because the next pass fills the same slots again from count 0.
        ZtSortFreeKeyedItems(items.data(), count);
    }
    for (ZtValueRef key : keys)
        ZtValueRelease(key);
    for (ZtCard* card : cards)
        delete card;
}
BENCHMARK(BM_ZtSortCardsByTextKey)->Unit(benchmark::kMillisecond);

void BM_StdStableSortKeyPointerPairs(benchmark::State& state)
{
    std::vector<std::string> texts = CardKeys();
    std::vector<ZtCard*> cards;
    for (uint32_t i = 0; i < kCards; ++i)
        cards.push_back(new ZtCard);
    for (auto _ : state) {
        // Building the pairs, string copies included, is timed, as is building the keyed items
        // above.
        std::vector<std::pair<std::string, ZtCard*>> pairs;
        pairs.reserve(kCards);
        for (uint32_t i = 0; i < kCards; ++i)
            pairs.emplace_back(texts[i], cards[i]);
        // Only the key is compared, so cards with equal keys keep their insertion order.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    for (ZtCard* card : cards)
        delete card;
}
BENCHMARK(BM_StdStableSortKeyPointerPairs)->Unit(benchmark::kMillisecond);

} // namespace
