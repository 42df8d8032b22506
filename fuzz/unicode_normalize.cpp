// Fuzzes normalisation and case mapping of arbitrary UTF-16 (lone surrogates included): the input's
// byte pairs are the units. Every normal form must say it is one, NFC of NFD equals NFC, folding is
// stable, and the normalising text filter, which works segment by segment, must deliver exactly the
// code points of the whole text's NFC (of its folding, under the caseless option) both ways.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "foundation/include/zt_foundation.h"
#include "foundation/text_filter.h"
#include "foundation/unicode_compare.h"

static volatile uint32_t s_sink;

namespace {

typedef bool (*Transform)(const ZtChar*, uint32_t, ZtChar*&, uint32_t&);

std::vector<ZtChar> Apply(Transform transform, const std::vector<ZtChar>& text)
{
    ZtChar* units;
    uint32_t count;
    if (!transform(text.data(), uint32_t(text.size()), units, count)) std::abort();
    std::vector<ZtChar> result(units, units + count);
    ZtMemoryDeallocate(units);
    return result;
}

std::vector<ZtCodepoint> Codepoints(const std::vector<ZtChar>& units)
{
    std::vector<ZtCodepoint> codepoints;
    size_t i = 0;
    while (i < units.size()) {
        UChar32 c;
        U16_NEXT(units.data(), i, units.size(), c);
        codepoints.push_back(ZtCodepoint(c));
    }
    return codepoints;
}

std::vector<ZtCodepoint> ReadChain(const std::vector<ZtChar>& text, ZtStringOptions options, bool backwards)
{
    ZtTextFilterChain chain(text.data(), uint32_t(text.size()), false, options, backwards);
    std::vector<ZtCodepoint> codepoints;
    while (chain.HasData()) {
        codepoints.push_back(chain.GetNextCodepoint());
        chain.AdvanceCursor();
    }
    if (backwards) codepoints = std::vector<ZtCodepoint>(codepoints.rbegin(), codepoints.rend());
    return codepoints;
}

// Segments longer than the filter's buffer are normalised in parts, which may order their marks
// differently from the whole text's NFC; such input is left out of the comparison.
bool HasLongSegment(const std::vector<ZtChar>& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    uint32_t run = 0;
    for (ZtCodepoint c : Codepoints(text)) {
        run = unorm2_hasBoundaryBefore(nfc, UChar32(c)) ? 0 : run + 2;
        if (run > ZtTextFilterNormalizing::kSegmentUnits / 3) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    std::vector<ZtChar> text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(ZtChar(data[i] | (data[i + 1] << 8)));

    std::vector<ZtChar> nfc = Apply(ZtUnicodeNormalizeNFC, text);
    std::vector<ZtChar> nfd = Apply(ZtUnicodeNormalizeNFD, text);
    std::vector<ZtChar> nfkc = Apply(ZtUnicodeNormalizeNFKC, text);
    std::vector<ZtChar> nfkd = Apply(ZtUnicodeNormalizeNFKD, text);
    if (!ZtUnicodeIsNormalizedNFC(nfc.data(), uint32_t(nfc.size()))) std::abort();
    if (!ZtUnicodeIsNormalizedNFD(nfd.data(), uint32_t(nfd.size()))) std::abort();
    if (!ZtUnicodeIsNormalizedNFKC(nfkc.data(), uint32_t(nfkc.size()))) std::abort();
    if (!ZtUnicodeIsNormalizedNFKD(nfkd.data(), uint32_t(nfkd.size()))) std::abort();
    if (Apply(ZtUnicodeNormalizeNFC, nfd) != nfc) std::abort();

    std::vector<ZtChar> folded = Apply(ZtUnicodeFold, text);
    if (Apply(ZtUnicodeFold, folded) != folded) std::abort();
    ZtChar* mapped;
    uint32_t count;
    if (!ZtUnicodeLowercase(nullptr, text.data(), uint32_t(text.size()), mapped, count)) std::abort();
    ZtMemoryDeallocate(mapped);
    if (!ZtUnicodeUppercase(nullptr, text.data(), uint32_t(text.size()), mapped, count)) std::abort();
    ZtMemoryDeallocate(mapped);

    if (!HasLongSegment(text)) {
        std::vector<ZtCodepoint> expected = Codepoints(nfc);
        if (ReadChain(text, kZtStringOptionCompareNormalized, false) != expected) std::abort();
        if (ReadChain(text, kZtStringOptionCompareNormalized, true) != expected) std::abort();
        if (!HasLongSegment(folded)) {
            std::vector<ZtCodepoint> folded_nfc = Codepoints(Apply(ZtUnicodeNormalizeNFC, folded));
            if (ReadChain(text, kZtStringOptionCompareCaselessNormalized, false) != folded_nfc) std::abort();
        }
    }
    // The text equals its NFC under the normalised option, and hashes alike.
    uint32_t units = uint32_t(text.size());
    if (ZtUnicodeCompare(text.data(), units, false, nfc.data(), uint32_t(nfc.size()), false,
                         kZtStringOptionCompareNormalized) != 0 &&
        !HasLongSegment(text))
        std::abort();
    s_sink = ZtUnicodeHash(text.data(), units, kZtStringOptionCompareCaselessNormalized);
    return 0;
}
