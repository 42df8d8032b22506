// Appending against std::u16string doing the same work: N appends of an eight-character fragment into
// a string that starts empty, then freezing the result into a buffer of exactly its size (the
// foundation string gives its spare room back; the standard string shrinks to fit), for N = 100,000
// and 1,000,000, so that growth that is not linear shows as a ratio that worsens with N. Then a script
// variable taking 1,000,000 appends ("put fragment after s"), and an element of a variable's array
// taking as many ("put fragment after s[k]"), against the same appends to a std::u16string.

#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "foundation/include/zt_foundation.h"
#include "foundation/string_private.h"

namespace {

constexpr int kAppends = 100000;
constexpr int kVariableAppends = 1000000;
constexpr char kFragment[] = "abcdefgh";
constexpr char16_t kWideFragment[] = u"abcdefgh";
constexpr uint32_t kFragmentLength = 8;

void AppendCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(kAppends)->Arg(kAppends * 10)->Unit(benchmark::kMicrosecond);
}

void BM_ZtStringAppend(benchmark::State& state)
{
    const int64_t appends = state.range(0);
    ZtNativeChar fragment[kFragmentLength];
    std::memcpy(fragment, kFragment, kFragmentLength);
    for (auto _ : state) {
        ZtStringRef string = nullptr;
        ZtStringCreateMutable(0, string);
        for (int64_t i = 0; i < appends; ++i)
            ZtStringAppendNativeCharsToMutable(string, fragment, kFragmentLength);
        ZtStringRef frozen = nullptr;
        ZtStringCopyAndRelease(string, frozen);
        benchmark::DoNotOptimize(ZtStringGetLength(frozen));
        ZtValueRelease(frozen);
    }
    state.SetItemsProcessed(state.iterations() * appends);
}
BENCHMARK(BM_ZtStringAppend)->Apply(AppendCounts);

void BM_StdU16StringAppend(benchmark::State& state)
{
    const int64_t appends = state.range(0);
    for (auto _ : state) {
        std::u16string string;
        for (int64_t i = 0; i < appends; ++i)
            string.append(kWideFragment, kFragmentLength);
        string.shrink_to_fit();
        std::u16string frozen = std::move(string);
        benchmark::DoNotOptimize(frozen.size());
    }
    state.SetItemsProcessed(state.iterations() * appends);
}
BENCHMARK(BM_StdU16StringAppend)->Apply(AppendCounts);

// The same with text that needs UTF-16 storage.
void BM_ZtStringAppendUnicode(benchmark::State& state)
{
    const int64_t appends = state.range(0);
    ZtStringRef fragment = nullptr;
    const ZtChar omega[] = {0x03A9, u'b', u'c', u'd', u'e', u'f', u'g', u'h'};
    ZtStringCreateWithChars(omega, kFragmentLength, fragment);
    for (auto _ : state) {
        ZtStringRef string = nullptr;
        ZtStringCreateMutable(0, string);
        for (int64_t i = 0; i < appends; ++i)
            ZtStringAppendSubstringToMutable(string, fragment, ZtRange{0, kFragmentLength});
        ZtStringRef frozen = nullptr;
        ZtStringCopyAndRelease(string, frozen);
        benchmark::DoNotOptimize(ZtStringGetLength(frozen));
        ZtValueRelease(frozen);
    }
    ZtValueRelease(fragment);
    state.SetItemsProcessed(state.iterations() * appends);
}
BENCHMARK(BM_ZtStringAppendUnicode)->Apply(AppendCounts);

void BM_StdU16StringAppendUnicode(benchmark::State& state)
{
    const int64_t appends = state.range(0);
    const std::u16string fragment = u"\u03A9bcdefgh";
    for (auto _ : state) {
        std::u16string string;
        for (int64_t i = 0; i < appends; ++i)
            string.append(fragment);
        string.shrink_to_fit();
        std::u16string frozen = std::move(string);
        benchmark::DoNotOptimize(frozen.size());
    }
    state.SetItemsProcessed(state.iterations() * appends);
}
BENCHMARK(BM_StdU16StringAppendUnicode)->Apply(AppendCounts);

// A script variable that starts empty takes 1,000,000 appends of the fragment, as "put fragment after
// s" does, then gives its text up.
void BM_ZtVariableAppend(benchmark::State& state)
{
    ZtStringRef fragment = nullptr;
    ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(kFragment), kFragmentLength,
                                  fragment);
    ZtExecContext context;
    for (auto _ : state) {
        ZtVariable* variable = ZtVariable::Create(ZtNAME("s"));
        variable->SetValue(kZtEmptyString);
        for (int i = 0; i < kVariableAppends; ++i)
            variable->Set(context, fragment, kZtVariableSetAfter);
        benchmark::DoNotOptimize(ZtStringGetLength(static_cast<ZtStringRef>(variable->GetValueRef())));
        delete variable;
    }
    ZtValueRelease(fragment);
    state.SetItemsProcessed(state.iterations() * kVariableAppends);
}
BENCHMARK(BM_ZtVariableAppend)->Unit(benchmark::kMillisecond);

// The same appends to an element of the variable's array, as "put fragment after s[k]" makes them.
void BM_ZtVariableElementAppend(benchmark::State& state)
{
    ZtStringRef fragment = nullptr;
    ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(kFragment), kFragmentLength,
                                  fragment);
    ZtNameRef key[] = {ZtNAME("k")};
    ZtExecContext context;
    for (auto _ : state) {
        ZtVariable* variable = ZtVariable::Create(ZtNAME("s"));
        variable->SetOnPath(context, kZtEmptyString, key, 1, kZtVariableSetInto);
        for (int i = 0; i < kVariableAppends; ++i)
            variable->SetOnPath(context, fragment, key, 1, kZtVariableSetAfter);
        ZtValueRef element = variable->FetchOnPath(key, 1, false);
        benchmark::DoNotOptimize(ZtStringGetLength(static_cast<ZtStringRef>(element)));
        delete variable;
    }
    ZtValueRelease(fragment);
    state.SetItemsProcessed(state.iterations() * kVariableAppends);
}
BENCHMARK(BM_ZtVariableElementAppend)->Unit(benchmark::kMillisecond);

void BM_StdU16StringVariableAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string string;
        for (int i = 0; i < kVariableAppends; ++i)
            string.append(kWideFragment, kFragmentLength);
        benchmark::DoNotOptimize(string.size());
    }
    state.SetItemsProcessed(state.iterations() * kVariableAppends);
}
BENCHMARK(BM_StdU16StringVariableAppend)->Unit(benchmark::kMillisecond);

} // namespace
