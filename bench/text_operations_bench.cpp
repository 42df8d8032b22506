// Text operations of scripts against the same work done by hand or by the libraries directly: "word w
// of line l" through the chunk marking operations against a hand-written std::u16string_view scan;
// replaceText against PCRE2's own global substitution; format of numbers against snprintf.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// This must come before pcre2.h, which needs the width to choose its types and functions. 16
// matches the char16_t text used here.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include "engine/exec/strings/format_merge.h"
#include "engine/exec/strings/regex.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_foundation.h"

namespace {

constexpr uint32_t kLines = 1000;
constexpr uint32_t kWordsPerLine = 12;
// One timed iteration does all 256 fetches, so the reported time is for the batch and not for one
// word.
constexpr uint32_t kFetches = 256;

// A linear congruential generator whose unsigned arithmetic wraps at 2^32. It returns the upper 16
// bits because the low bits of such a generator repeat after short periods. State 1 becomes
// 1103527590 and yields 16838. The caller owns the state, so a fixed seed gives a fixed sequence.
uint32_t Next(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

// 1,000 lines of 12 words of 2 to 9 letters.
const std::u16string& WordText()
{
    static const std::u16string text = [] {
        std::u16string built;
        uint32_t state = 4242;
        for (uint32_t line = 0; line < kLines; ++line) {
            for (uint32_t word = 0; word < kWordsPerLine; ++word) {
                // Spaces go only between words, so a line has 11 of them and none before its
                // newline. The scan by hand relies on this layout.
                if (word != 0) built.push_back(u' ');
                // The remainder is 0 to 7, giving lengths of 2 to 9: a draw of 13 leaves 5 and
                // makes a word of 7 letters.
                uint32_t length = 2 + Next(state) % 8;
                for (uint32_t i = 0; i < length; ++i)
                    built.push_back(char16_t(u'a' + Next(state) % 26));
            }
            built.push_back(u'\n');
        }
        return built;
    }();
    return text;
}

// The positions fetched: (word, line), 1-based.
const std::vector<std::pair<int32_t, int32_t>>& Positions()
{
    // Both numbers stay within the text, 1 to 12 and 1 to 1,000, so each fetch names a word that
    // exists. The engine and the scan by hand walk the same list.
    static const std::vector<std::pair<int32_t, int32_t>> positions = [] {
        std::vector<std::pair<int32_t, int32_t>> made;
        uint32_t state = 99;
        for (uint32_t i = 0; i < kFetches; ++i)
            made.emplace_back(int32_t(1 + Next(state) % kWordsPerLine), int32_t(1 + Next(state) % kLines));
        return made;
    }();
    return positions;
}

// The caller owns the returned string and must release it. With wide set, the character pointer is
// requested once and dropped, so whatever that call does to the string is done before any timing
// starts.
ZtStringRef MakeString(const std::u16string& text, bool wide)
{
    ZtStringRef string = nullptr;
    ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size()), string);
    if (wide) ZtStringGetCharPtr(string);
    return string;
}

// Shared body of the two marking benchmarks, which differ only in the wide flag given to
// MakeString.
void WordOfLine(benchmark::State& state, bool wide)
{
    ZtStringRef text = MakeString(WordText(), wide);
    ZtExecContext context;
    size_t total = 0;
    for (auto _ : state) {
        for (const auto& [word, line] : Positions()) {
            // The mark starts over the whole text and holds its own reference, which is dropped at
            // the end of each fetch.
            ZtMarkedText mark{ZtRetain(text), 0, UINT32_MAX, 0};
            ZtTextMarkChunkRange(context, kZtChunkTypeLine, line, line, false, false, true, mark);
            // The line has to be marked first: this second call then counts words inside that
            // line. In the other order the word number would count from the start of the text.
            ZtTextMarkChunkRange(context, kZtChunkTypeWord, word, word, false, false, false, mark);
            ZtStringRef chunk = nullptr;
            ZtTextCopyMarkedString(context, ZtStringRef(mark.text), mark.start, mark.finish, chunk);
            total += ZtStringGetLength(chunk);
            ZtValueRelease(chunk);
            ZtValueRelease(mark.text);
        }
    }
    benchmark::DoNotOptimize(total);
    ZtValueRelease(text);
}

void BM_MarkWordOfLineNative(benchmark::State& state)
{
    WordOfLine(state, false);
}
BENCHMARK(BM_MarkWordOfLineNative)->Unit(benchmark::kMicrosecond);

void BM_MarkWordOfLineUnicode(benchmark::State& state)
{
    WordOfLine(state, true);
}
BENCHMARK(BM_MarkWordOfLineUnicode)->Unit(benchmark::kMicrosecond);

void BM_U16StringViewWordOfLine(benchmark::State& state)
{
    std::u16string_view text = WordText();
    size_t total = 0;
    for (auto _ : state) {
        for (const auto& [word, line] : Positions()) {
            size_t start = 0;
            for (int32_t l = 1; l < line && start != std::u16string_view::npos; ++l) {
                start = text.find(u'\n', start);
                if (start != std::u16string_view::npos) ++start;
            }
            size_t end = text.find(u'\n', start);
            std::u16string_view in_line = text.substr(start, end - start);
            size_t at = 0;
            // Each turn finds the next space and then the next letter after it. For word 3 of "ab
            // cde fg", at goes from 0 to 3 and then to 7.
            for (int32_t w = 1; w < word; ++w) {
                at = in_line.find(u' ', at);
                at = in_line.find_first_not_of(u' ', at);
            }
            size_t word_end = in_line.find(u' ', at);
            // For the last word of a line word_end is npos, and substr cuts the oversized length
            // at the end of the line. The copy into a string matches the engine side, which also
            // produces a new string per fetch.
            std::u16string chunk(in_line.substr(at, word_end - at));
            total += chunk.size();
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_U16StringViewWordOfLine)->Unit(benchmark::kMicrosecond);

// ---- replaceText: every run of digits in a 64 KB text becomes "#".

const std::u16string& DigitText()
{
    static const std::u16string text = [] {
        std::u16string built;
        uint32_t state = 7;
        while (built.size() < 64 * 1024) {
            // Of 40 values, 10 give digits, 26 letters and 4 spaces: 7 becomes '7', 12 becomes 'c'
            // and 38 a space. A quarter of the text is therefore digits on average, in mostly
            // short runs.
            uint32_t pick = Next(state) % 40;
            built.push_back(pick < 10   ? char16_t(u'0' + pick)
                            : pick < 36 ? char16_t(u'a' + pick - 10)
                                        : u' ');
        }
        return built;
    }();
    return text;
}

void BM_ReplaceText(benchmark::State& state)
{
    ZtStringRef text = MakeString(DigitText(), true);
    ZtStringRef pattern = nullptr, replacement = nullptr;
    ZtStringCreateWithCString("[0-9]+", pattern);
    ZtStringCreateWithCString("#", replacement);
    ZtExecContext context;
    size_t total = 0;
    for (auto _ : state) {
        ZtStringRef result = nullptr;
        // The pattern is handed over as a string on every call, while BM_Pcre2Substitute compiles
        // its pattern once before the loop. Keep that in mind when comparing the two times.
        ZtStringsEvalReplaceText(context, text, pattern, replacement, result);
        total += ZtStringGetLength(result);
        ZtValueRelease(result);
    }
    benchmark::DoNotOptimize(total);
    ZtValueRelease(text);
    ZtValueRelease(pattern);
    ZtValueRelease(replacement);
}
BENCHMARK(BM_ReplaceText)->Unit(benchmark::kMicrosecond);

void BM_Pcre2Substitute(benchmark::State& state)
{
    const std::u16string& text = DigitText();
    const char16_t pattern[] = u"[0-9]+";
    int error;
    PCRE2_SIZE offset;
    pcre2_code_16* code =
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern), 6, 0, &error, &offset, nullptr);
    // pcre2_substitute uses the JIT code by itself when it exists and falls back to the
    // interpreter when it does not.
    pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data_16* match_data = pcre2_match_data_create_from_pattern_16(code, nullptr);
    // A match has at least one digit and becomes one character, so the result is never longer than
    // the text. The spare units leave room for the terminating zero that PCRE2 writes.
    std::vector<PCRE2_UCHAR16> output(text.size() + 16);
    const char16_t replacement[] = u"#";
    size_t total = 0;
    for (auto _ : state) {
        // length goes in as the capacity and comes back as the length of the result, so it must be
        // set again before each call.
        PCRE2_SIZE length = output.size();
        pcre2_substitute_16(code, reinterpret_cast<PCRE2_SPTR16>(text.data()), text.size(), 0,
                            PCRE2_SUBSTITUTE_GLOBAL, match_data, nullptr,
                            reinterpret_cast<PCRE2_SPTR16>(replacement), 1, output.data(), &length);
        total += length;
    }
    benchmark::DoNotOptimize(total);
    pcre2_match_data_free_16(match_data);
    pcre2_code_free_16(code);
}
BENCHMARK(BM_Pcre2Substitute)->Unit(benchmark::kMicrosecond);

// ---- format: 1,000 lines of an integer, a real and a hexadecimal number.

constexpr uint32_t kFormats = 1000;

void BM_FormatNumbers(benchmark::State& state)
{
    ZtStringRef format = nullptr;
    ZtStringCreateWithCString("%d %8.3f %x\n", format);
    std::vector<ZtValueRef> arguments;
    // The arguments lie flat in groups of three, so line i uses entries 3i to 3i + 2. For i = 7
    // they are 259, 1.0 and 28693, the last printed as 7015. They are created before the loop, so
    // only formatting is timed.
    for (uint32_t i = 0; i < kFormats; ++i) {
        ZtNumberRef integer = nullptr, real = nullptr, hex = nullptr;
        ZtNumberCreateWithInteger(int32_t(i * 37), integer);
        ZtNumberCreateWithReal(i / 7.0, real);
        ZtNumberCreateWithInteger(int32_t(i * 4099), hex);
        arguments.insert(arguments.end(), {integer, real, hex});
    }
    ZtExecContext context;
    size_t total = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kFormats; ++i) {
            ZtStringRef result = nullptr;
            ZtStringsEvalFormat(context, format, arguments.data() + 3 * i, 3, result);
            total += ZtStringGetLength(result);
            ZtValueRelease(result);
        }
    }
    benchmark::DoNotOptimize(total);
    for (ZtValueRef argument : arguments)
        ZtValueRelease(argument);
    ZtValueRelease(format);
}
BENCHMARK(BM_FormatNumbers)->Unit(benchmark::kMicrosecond);

void BM_SnprintfNumbers(benchmark::State& state)
{
    size_t total = 0;
    // The longest line, for i = 999, takes 22 characters: 5 digits, a field of 8, 6 hexadecimal
    // digits, two spaces and a newline. The returned length therefore always fits the buffer.
    char buffer[64];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kFormats; ++i) {
            int length = std::snprintf(buffer, sizeof buffer, "%d %8.3f %x\n", int(i * 37), i / 7.0,
                                       unsigned(i * 4099));
            // Building a string per line mirrors the engine's side, which returns a new string for
            // each format.
            std::string result(buffer, size_t(length));
            total += result.size();
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_SnprintfNumbers)->Unit(benchmark::kMicrosecond);

} // namespace
