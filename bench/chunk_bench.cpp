// Chunk iteration against a hand-written std::u16string_view scan doing the same work: walking every
// line of a 10 MB text, and fetching line N for random N of a 100,000-line text (a fresh iterator
// each time, as "line N of x" makes one). The engine side runs over native and over UTF-16 storage.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/include/zt_foundation.h"

namespace {

// Measures walking all lines of one text and fetching chosen lines of another, with the engine's
// chunk iterator and with a plain search for newlines. The texts and the line numbers are
// generated once from fixed seeds and shared, so all variants do the same work on the same
// characters. For the engine, a text is first turned into a string in the requested storage, and
// two shared routines run the loops for both storages. Every loop adds up lengths or end positions
// so that the work has a result the compiler must keep.
constexpr uint32_t kLargeTextBytes = 10 * 1024 * 1024;
constexpr uint32_t kLineCount = 100000;
constexpr uint32_t kFetches = 256;

// Lines of 10 to 89 letters and spaces, from a fixed pseudo-random sequence.
std::u16string MakeLines(uint32_t bytes, uint32_t lines)
{
    // Generation stops at whichever limit is reached first, and callers pass UINT32_MAX for the
    // one they do not want. The limit called bytes is compared with UTF-16 units. Only whole lines
    // are added, so the text always ends in a newline and can overshoot that limit by up to 89
    // units.
    std::u16string text;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short periods.
        return state >> 16;
    };
    for (uint32_t line = 0; text.size() < bytes && line < lines; line++) {
        uint32_t length = 10 + next() % 80;
        for (uint32_t i = 0; i < length; i++) {
            // Values 0 to 25 become letters and 26 or 27 a space, so 2 becomes 'c' and about one
            // character in 14 is a space.
            uint32_t pick = next() % 28;
            text.push_back(pick >= 26 ? u' ' : char16_t(u'a' + pick));
        }
        text.push_back(u'\n');
    }
    return text;
}

// Makes the engine string for one storage form; the caller owns the reference and releases it
// after its loop.
ZtStringRef MakeString(const std::u16string& text, bool wide)
{
    ZtStringRef string = nullptr;
    if (!wide) {
        ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string);
        return string;
    }
    ZtStringRef building = nullptr;
    ZtStringCreateMutable(0, building);
    ZtStringAppendChars(building, text.data(), uint32_t(text.size()));
    // Called for its effect on the string, not for the pointer: it has the text in UTF-16 form
    // before the copy is taken. Without it the wide variant could end up measuring the native
    // storage again.
    ZtStringGetCharPtr(building);
    ZtStringCopyAndRelease(building, string);
    return string;
}

const std::u16string& LargeText()
{
    static const std::u16string text = MakeLines(kLargeTextBytes, UINT32_MAX);
    return text;
}

const std::u16string& LinesText()
{
    // 100,000 lines take at most 9,000,000 units, so the size limit is never the one that stops
    // this text.
    static const std::u16string text = MakeLines(UINT32_MAX, kLineCount);
    return text;
}

// The line numbers fetched, 1-based.
const std::vector<uint32_t>& LineNumbers()
{
    static const std::vector<uint32_t> numbers = [] {
        std::vector<uint32_t> picked;
        uint32_t state = 999;
        for (uint32_t i = 0; i < kFetches; i++) {
            state = state * 1664525u + 1013904223u;
            picked.push_back(1 + (state >> 8) % kLineCount);
        }
        return picked;
    }();
    return numbers;
}

void ZtIterateLines(benchmark::State& state, bool wide)
{
    ZtStringRef text = MakeString(LargeText(), wide);
    for (auto _ : state) {
        ZtChunkIterator* lines = ZtChunkIteratorCreate(text, nullptr, kZtChunkUnitLine, kZtLineEndString,
                                                       kZtCommaString, kZtStringOptionCompareCaseless);
        uint64_t total = 0;
        // Next has to succeed before the chunk's length is read; it moves to the first line on its
        // first call.
        while (lines->Next())
            total += lines->GetChunkLength();
        delete lines;
        benchmark::DoNotOptimize(total);
    }
    // Counts one byte per character for both storages, although UTF-16 holds two, so the rates
    // compare characters walked and match the string_view row.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargeText().size()));
    ZtValueRelease(text);
}

void BM_ChunkIterateLinesNative(benchmark::State& state)
{
    ZtIterateLines(state, false);
}
BENCHMARK(BM_ChunkIterateLinesNative)->Unit(benchmark::kMillisecond);

void BM_ChunkIterateLinesUnicode(benchmark::State& state)
{
    ZtIterateLines(state, true);
}
BENCHMARK(BM_ChunkIterateLinesUnicode)->Unit(benchmark::kMillisecond);

void BM_U16StringViewIterateLines(benchmark::State& state)
{
    std::u16string_view text = LargeText();
    for (auto _ : state) {
        uint64_t total = 0;
        size_t start = 0;
        // A newline at the very end opens no further line: for "ab\ncd\n" start goes 0, 3, 6 and
        // the loop ends with a total of 4. A last line without a newline would end at the size of
        // the text.
        while (start < text.size()) {
            size_t end = text.find(u'\n', start);
            if (end == std::u16string_view::npos) end = text.size();
            total += end - start;
            start = end + 1;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_U16StringViewIterateLines)->Unit(benchmark::kMillisecond);

void ZtFetchLines(benchmark::State& state, bool wide)
{
    ZtStringRef text = MakeString(LinesText(), wide);
    for (auto _ : state) {
        uint64_t total = 0;
        for (uint32_t number : LineNumbers()) {
            ZtChunkIterator* lines = ZtChunkIteratorCreate(text, nullptr, kZtChunkUnitLine, kZtLineEndString,
                                                           kZtCommaString, kZtStringOptionCompareCaseless);
            bool found = true;
            // Line N takes N calls of Next from a fresh iterator, so the cost grows with the line
            // number. Start plus length then gives the line's end.
            for (uint32_t i = 0; found && i < number; i++)
                found = lines->Next();
            if (found) total += lines->GetChunkStart() + lines->GetChunkLength();
            delete lines;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFetches);
    ZtValueRelease(text);
}

void BM_ChunkFetchLineNative(benchmark::State& state)
{
    ZtFetchLines(state, false);
}
BENCHMARK(BM_ChunkFetchLineNative)->Unit(benchmark::kMillisecond);

void BM_ChunkFetchLineUnicode(benchmark::State& state)
{
    ZtFetchLines(state, true);
}
BENCHMARK(BM_ChunkFetchLineUnicode)->Unit(benchmark::kMillisecond);

void BM_U16StringViewFetchLine(benchmark::State& state)
{
    std::u16string_view text = LinesText();
    for (auto _ : state) {
        uint64_t total = 0;
        for (uint32_t number : LineNumbers()) {
            size_t start = 0;
            size_t end = text.find(u'\n');
            for (uint32_t i = 1; i < number && end != std::u16string_view::npos; i++) {
                start = end + 1;
                end = text.find(u'\n', start);
            }
            if (end == std::u16string_view::npos) end = text.size();
            total += end;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFetches);
}
BENCHMARK(BM_U16StringViewFetchLine)->Unit(benchmark::kMillisecond);

} // namespace
