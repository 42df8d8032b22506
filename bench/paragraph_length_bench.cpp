// The character length of a paragraph of about a million code units (mixed Latin with combining
// accents, Greek and astral letters) against ICU's character break iterator counting the same text.

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>
#include <unicode/ubrk.h>

#include "engine/text/paragraph.h"

namespace {

// The text is built on the first call and shared by both benchmarks. The fixed seed gives the same
// words in each run.
const std::u16string& Text()
{
    static std::u16string text;
    if (text.empty()) {
        const char16_t* words[] = {
            u"the ",         u"caf\u00E9 ",   u"cafe\u0301 ", u"\u03BA\u03CC\u03C3\u03BC\u03B5 ",
            u"\U0001D49Cx ", u"na\u0308ive ", u"word "};
        uint32_t state = 12345;
        // The last word may pass the limit: the longest has 7 units, so the text ends between
        // 1,048,576 and 1,048,582 units.
        while (text.size() < (1u << 20)) {
            state = state * 1103515245u + 12345u;
            // The index comes from the upper bits because the low bits of such a generator repeat
            // after short periods.
            text += words[(state >> 16) % std::size(words)];
        }
    }
    return text;
}

void BM_ParagraphCharacterLength(benchmark::State& state)
{
    const std::u16string& units = Text();
    ZtStringRef text = nullptr;
    ZtStringCreateWithChars(units.data(), uint32_t(units.size()), text);
    ZtParagraph paragraph;
    paragraph.SetText(text);
    ZtValueRelease(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(paragraph.GetTextLengthWithBreak(true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(units.size() * 2));
}
BENCHMARK(BM_ParagraphCharacterLength);

void BM_IcuCharacterBreakCount(benchmark::State& state)
{
    const std::u16string& units = Text();
    UErrorCode status = U_ZERO_ERROR;
    // The iterator refers to the caller's text without copying it, which works because the string
    // is static.
    UBreakIterator* iterator =
        ubrk_open(UBRK_CHARACTER, "en_US", reinterpret_cast<const UChar*>(units.data()),
                  int32_t(units.size()), &status);
    for (auto _ : state) {
        uint32_t count = 0;
        // Only boundaries that start a character count, so the one at the end of the text is left
        // out. "cafe" with a combining accent and a space has boundaries 0, 1, 2, 3, 5 and 6,
        // giving 5 characters.
        for (int32_t at = ubrk_first(iterator); at != UBRK_DONE && size_t(at) < units.size();
             at = ubrk_next(iterator))
            ++count;
        // One is added because the paragraph's length includes its break.
        benchmark::DoNotOptimize(count + 1);
    }
    ubrk_close(iterator);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(units.size() * 2));
}
BENCHMARK(BM_IcuCharacterBreakCount);

} // namespace
