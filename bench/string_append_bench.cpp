// Appending to a mutable string against std::u16string doing the same work: 100,000 appends of an
// eight-character fragment of text into a string that starts empty, then freezing (copying) the result.

#include <string>

#include <benchmark/benchmark.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/string_private.h"

namespace {

constexpr int kAppends = 100000;
constexpr char kFragment[] = "abcdefgh";
constexpr char16_t kWideFragment[] = u"abcdefgh";
constexpr uint32_t kFragmentLength = 8;

void BM_ZtStringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        ZtStringRef string = nullptr;
        ZtStringCreateMutable(0, string);
        for (int i = 0; i < kAppends; ++i)
            ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>(kFragment),
                                               kFragmentLength);
        ZtStringRef frozen = nullptr;
        ZtStringCopyAndRelease(string, frozen);
        benchmark::DoNotOptimize(ZtStringGetLength(frozen));
        ZtValueRelease(frozen);
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_ZtStringAppend)->Unit(benchmark::kMicrosecond);

void BM_StdU16StringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string string;
        for (int i = 0; i < kAppends; ++i)
            string.append(kWideFragment, kFragmentLength);
        std::u16string frozen = std::move(string);
        benchmark::DoNotOptimize(frozen.size());
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_StdU16StringAppend)->Unit(benchmark::kMicrosecond);

// The same with text that needs UTF-16 storage.
void BM_ZtStringAppendUnicode(benchmark::State& state)
{
    ZtStringRef fragment = nullptr;
    const ZtChar omega[] = {0x03A9, u'b', u'c', u'd', u'e', u'f', u'g', u'h'};
    ZtStringCreateWithChars(omega, kFragmentLength, fragment);
    for (auto _ : state) {
        ZtStringRef string = nullptr;
        ZtStringCreateMutable(0, string);
        for (int i = 0; i < kAppends; ++i)
            ZtStringAppendSubstringToMutable(string, fragment, ZtRange{0, kFragmentLength});
        ZtStringRef frozen = nullptr;
        ZtStringCopyAndRelease(string, frozen);
        benchmark::DoNotOptimize(ZtStringGetLength(frozen));
        ZtValueRelease(frozen);
    }
    ZtValueRelease(fragment);
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_ZtStringAppendUnicode)->Unit(benchmark::kMicrosecond);

void BM_StdU16StringAppendUnicode(benchmark::State& state)
{
    const std::u16string fragment = u"\u03A9bcdefgh";
    for (auto _ : state) {
        std::u16string string;
        for (int i = 0; i < kAppends; ++i)
            string.append(fragment);
        std::u16string frozen = std::move(string);
        benchmark::DoNotOptimize(frozen.size());
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_StdU16StringAppendUnicode)->Unit(benchmark::kMicrosecond);

} // namespace
