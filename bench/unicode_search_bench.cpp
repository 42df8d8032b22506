// Searching UTF-16 text for a word: a caseless find through the Unicode layer against ICU's own string
// search (a collator at secondary strength) doing the same, and an exact find against
// std::u16string_view::find. The text is about a million characters of words, mixed Latin, Greek and
// Cyrillic, with the sought word once near its end (in capitals, so only a caseless search finds it).

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>
#include <unicode/usearch.h>

#include "foundation/include/zt_foundation.h"

namespace {

constexpr size_t kTextLength = 1 << 20;

const std::u16string& Text()
{
    // Built on the first call and then handed out by reference. The benchmarks keep views and
    // pointers into it, so it must not change afterwards.
    static std::u16string text;
    if (text.empty()) {
        // Several words begin like the sought one, so a search often has to look past the first
        // letters. "ZEBRAS, " comes closest, and fails only at the S where the sought word has a
        // space.
        const char16_t* words[] = {u"the ",
                                   u"quick ",
                                   u"brown ",
                                   u"fox ",
                                   u"jumps ",
                                   u"over ",
                                   u"lazy ",
                                   u"dog ",
                                   u"\u03BA\u03CC\u03C3\u03BC\u03B5 ",
                                   u"\u043C\u0438\u0440 ",
                                   u"caf\u00E9 ",
                                   u"zebu ",
                                   u"Zeppelin ",
                                   u"ZEBRAS, "};
        uint32_t state = 12345;
        // The margin of 64 holds the last random word, at most 9 units, and the 29 units of the
        // closing sentence, so the text stays below kTextLength.
        while (text.size() < kTextLength - 64) {
            state = state * 1103515245u + 12345u;
            text += words[(state >> 16) % std::size(words)];
        }
        text += u"and then the ZEBRA came home.";
    }
    return text;
}

// The trailing space belongs to both words: without it they would match inside "ZEBRAS, " long
// before the end.
const std::u16string kCaselessWord = u"zebra ";
const std::u16string kExactWord = u"ZEBRA ";

// Owns one string reference for the length of a benchmark and lends it out through the conversion.
// Use it as a local and do not copy it, since each object releases the reference it holds.
class TextString
{
public:
    TextString(const std::u16string& text)
    {
        ZtStringCreateWithChars(text.data(), uint32_t(text.size()), m_string);
    }
    ~TextString() { ZtValueRelease(m_string); }
    operator ZtStringRef() const { return m_string; }

private:
    ZtStringRef m_string = nullptr;
};

// Where every search must find the word: the last one in the text.
size_t Expected()
{
    // The search runs backwards and the word starts 16 units before the end, so calling this
    // inside the timed loops adds very little.
    return Text().rfind(kExactWord);
}

void SetBytes(benchmark::State& state)
{
    // Counted in bytes, two per UTF-16 unit. The word lies at the end, so a search passes over
    // nearly all of them.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size() * sizeof(char16_t)));
}

void BM_ZtStringFindCaseless(benchmark::State& state)
{
    TextString text(Text());
    TextString word(kCaselessWord);
    for (auto _ : state) {
        ZtRange found{0, 0};
        bool ok = ZtStringFind(text, ZtRange{0, UINT32_MAX}, word, kZtStringOptionCompareCaseless, &found);
        // A wrong offset marks the run as failed, so a fast but incorrect search never shows up as
        // a good time.
        if (!ok || found.offset != Expected()) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(found);
    }
    SetBytes(state);
}
BENCHMARK(BM_ZtStringFindCaseless)->Unit(benchmark::kMillisecond);

void BM_IcuStringSearchCaseless(benchmark::State& state)
{
    const std::u16string& text = Text();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("", &status);
    // Secondary strength ignores case but still tells accents apart: "zebra" equals "ZEBRA", while
    // "cafe" differs from "café". It is set before the search is opened on this collator.
    ucol_setStrength(collator, UCOL_SECONDARY);
    // The search refers to the word and the text without copying them, so both must outlive it.
    UStringSearch* search =
        usearch_openFromCollator(kCaselessWord.data(), int32_t(kCaselessWord.size()), text.data(),
                                 int32_t(text.size()), collator, nullptr, &status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no string search");
        return;
    }
    for (auto _ : state) {
        usearch_reset(search);
        int32_t at = usearch_first(search, &status);
        // A search without a match returns a negative number, which is tested before the cast to
        // an unsigned type.
        if (at < 0 || size_t(at) != Expected()) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(at);
    }
    // A search opened from a given collator does not own it, so the collator is closed separately,
    // after the search that uses it.
    usearch_close(search);
    ucol_close(collator);
    SetBytes(state);
}
BENCHMARK(BM_IcuStringSearchCaseless)->Unit(benchmark::kMillisecond);

void BM_ZtStringFindExact(benchmark::State& state)
{
    TextString text(Text());
    TextString word(kExactWord);
    for (auto _ : state) {
        ZtRange found{0, 0};
        bool ok = ZtStringFind(text, ZtRange{0, UINT32_MAX}, word, kZtStringOptionCompareExact, &found);
        if (!ok || found.offset != Expected()) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(found);
    }
    SetBytes(state);
}
BENCHMARK(BM_ZtStringFindExact)->Unit(benchmark::kMillisecond);

void BM_StdU16StringViewFind(benchmark::State& state)
{
    std::u16string_view text(Text());
    for (auto _ : state) {
        // If nothing is found, at is npos, which the comparison below also rejects.
        size_t at = text.find(kExactWord);
        if (at != Expected()) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(at);
    }
    SetBytes(state);
}
BENCHMARK(BM_StdU16StringViewFind)->Unit(benchmark::kMillisecond);

} // namespace
