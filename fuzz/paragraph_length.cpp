// Fuzzes paragraph length over arbitrary UTF-16 text (the input's bytes as big-endian code units):
// the count in characters must be ICU's count of grapheme clusters plus 1, and the count in code
// units the text's length plus 1. The engine's characters follow the pairwise cluster rules, where
// ICU's extended clusters join more: a carriage return before a line feed in native text, joined
// emoji sequences, pairs of regional indicators and Indic conjuncts are more than one character. The
// text leaves out the units those rules need (the carriage return, the zero-width joiner, the low
// halves of the regional indicators and the viramas), so that both counts follow the same rules.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include "engine/text/paragraph.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t unit = char16_t(data[2 * i] << 8 | data[2 * i + 1]);
        if (unit == u'\r' || unit == 0x200D || (unit >= 0xDDE6 && unit <= 0xDDFF) ||
            u_getCombiningClass(unit) == 9)
            unit = u'x';
        units[i] = unit;
    }
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithChars(units.data(), uint32_t(units.size()), text)) return 0;
    ZtParagraph paragraph;
    bool stored = paragraph.SetText(text);
    ZtValueRelease(text);
    if (!stored) return 0;

    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator =
        ubrk_open(UBRK_CHARACTER, "en_US", reinterpret_cast<const UChar*>(units.data()),
                  int32_t(units.size()), &status);
    if (U_FAILURE(status)) std::abort();
    uint32_t clusters = 0;
    for (int32_t at = ubrk_first(iterator); at != UBRK_DONE && size_t(at) < units.size();
         at = ubrk_next(iterator))
        ++clusters;
    ubrk_close(iterator);

    if (paragraph.GetTextLengthWithBreak(false) != units.size() + 1) std::abort();
    if (paragraph.GetTextLengthWithBreak(true) != clusters + 1) std::abort();
    return 0;
}
