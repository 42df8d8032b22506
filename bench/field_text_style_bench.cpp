// Setting the textstyle of every other word of a 10,000-word paragraph through the field's chunk
// row, against std::vector inserts of the same run splits.

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/objects/properties/field_property_table.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// Compares styling 5,000 separate words through the property setter of a field with the bare cost
// of splitting runs in a vector. Both sides use the same character ranges, derived from the fixed
// word length, and both start each iteration from unstyled text. The field is refilled with the
// clock paused, while the vector side rebuilds its single starting run within the measured time.
constexpr uint32_t kWords = 10000;
constexpr uint32_t kWordLength = 5; // four letters and a space
constexpr uint32_t kTextStyle = 657;

// A field whose paragraphs the bench makes.
class BenchField : public ZtField
{
public:
    // Deletes the paragraphs left by the previous iteration, then adds one holding all 50,000
    // characters. Without the refill, later iterations would restyle words that are already styled
    // and would not measure the splitting. The new paragraph is linked into the field's own list,
    // where the next call finds and deletes it.
    void Fill()
    {
        while (m_paragraphs != nullptr)
            delete m_paragraphs->Remove(m_paragraphs);
        std::string text;
        for (uint32_t i = 0; i < kWords; i++)
            text += "word ";
        ZtStringRef string = nullptr;
        ZtStringCreateWithCString(text.c_str(), string);
        ZtParagraph* paragraph = new ZtParagraph;
        paragraph->SetText(string);
        ZtValueRelease(string);
        paragraph->ResetBlocks();
        paragraph->AppendTo(m_paragraphs);
    }
};

void BM_ZtFieldTextStyleOfEveryOtherWord(benchmark::State& state)
{
    BenchField field;
    const ZtPropertyTableRow* row = ZtPropertyTableFind(&kZtFieldPropertyTable, 1, kTextStyle, false, false);
    // The setter is stored untyped in the row; this type must agree with the real function, and
    // the value is passed by address as a uint16_t.
    auto set = reinterpret_cast<void (*)(ZtExecContext&, void*, void*)>(row->setter);
    for (auto _ : state) {
        state.PauseTiming();
        field.Fill();
        state.ResumeTiming();
        ZtExecContext context;
        uint16_t bold = 1;
        for (uint32_t word = 0; word < kWords; word += 2) {
            // Covers the four letters and not the space: word 2 spans 10 to 14. The gap up to the
            // next styled word keeps the styled ranges from ever touching.
            ZtObjectChunkHandle handle = {&field, 0, word * kWordLength, word * kWordLength + 4, nullptr};
            set(context, &handle, &bold);
        }
        benchmark::DoNotOptimize(field.GetParagraphsForCard(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords / 2);
}
BENCHMARK(BM_ZtFieldTextStyleOfEveryOtherWord)->Unit(benchmark::kMillisecond);

struct Run
{
    uint32_t index;
    uint32_t size;
    uint16_t style;
};

void BM_StdVectorRunSplits(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Run> runs = {{0, kWords * kWordLength, 0}};
        for (uint32_t word = 0; word < kWords; word += 2) {
            uint32_t start = word * kWordLength, end = start + 4;
            // Find the run that holds the start, split it at both edges.
            size_t i = runs.size() - 1;
            // Ends at the latest at the first run, whose index is 0, so i cannot wrap. As the
            // words come in rising order, the last run already holds the start and the loop does
            // not step at all.
            while (runs[i].index > start)
                i--;
            // A copy is needed because the next line shortens the run and the inserts may move the
            // vector's storage.
            Run whole = runs[i];
            runs[i].size = start - whole.index;
            runs.insert(runs.begin() + long(i) + 1, Run{start, end - start, 1});
            runs.insert(runs.begin() + long(i) + 2, Run{end, whole.index + whole.size - end, whole.style});
            // Only word 0 leaves an empty left part: the runs become {0, 4, 1} and {4, 49996, 0}.
            // Word 2 then cuts the second into {4, 6, 0}, {10, 4, 1} and {14, 49986, 0}. Each word
            // adds two runs in this way, the first one net, for 10,000 in the end.
            if (runs[i].size == 0) runs.erase(runs.begin() + long(i));
        }
        benchmark::DoNotOptimize(runs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords / 2);
}
BENCHMARK(BM_StdVectorRunSplits)->Unit(benchmark::kMillisecond);

} // namespace
