// Fuzzes regular expressions and wildcard filters: the first byte picks the comparison option and
// the filter's flags; the input is then split at the first two zero units into a pattern, a subject
// and a replacement (UTF-16). The pattern is compiled both ways, matched with its groups handed out,
// used by replaceText and by both filters. Every reported position must lie inside the subject.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/strings/regex.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_foundation.h"

// Each input goes through the match, replace and filter calls on one shared context, whose status
// is set back to normal between them. The process aborts when a match position is out of range or
// a filter returns more text than it was given.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

// Copies the units from from up to but not including to; callers must keep from <= to <=
// units.size().
static ZtStringRef Units(const std::vector<ZtChar>& units, size_t from, size_t to)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithChars(units.data() + from, uint32_t(to - from), string)) std::abort();
    return string;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2048) return 0;
    // The first byte is left out and an unpaired last byte is ignored: 4 bytes give one unit, low
    // byte first.
    std::vector<ZtChar> units((size - 1) / 2);
    for (size_t i = 0; i < units.size(); i++)
        units[i] = ZtChar(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    size_t first = 0;
    while (first < units.size() && units[first] != 0)
        first++;
    size_t second = first + 1;
    while (second < units.size() && units[second] != 0)
        second++;
    // Without a zero unit, second ends up one past the end. For 3 units, first is 3 and second 4,
    // cut back to 3, so subject and replacement are both empty.
    if (second > units.size()) second = units.size();
    ZtStringRef pattern = Units(units, 0, first);
    ZtStringRef subject = Units(units, std::min(first + 1, units.size()), second);
    ZtStringRef replacement = Units(units, std::min(second + 1, units.size()), units.size());
    uint32_t length = ZtStringGetLength(subject);

    ZtExecContext context;
    context.SetStringComparisonType(ZtStringOptions(data[0] & 3));
    ZtStringRef results[6];
    bool matched = false;
    ZtStringsEvalMatchChunk(context, subject, pattern, results, 6, matched);
    // The array has no initial values, so results are read and released only after a call that
    // left the status normal.
    if (context.GetStatus() == kZtExecStatusNormal) {
        for (ZtStringRef& result : results) {
            double position = 0;
            // Empty results are skipped, as they hold no number. Otherwise a subject of 3 units
            // allows positions 0 to 4.
            if (!ZtStringIsEmpty(result) && (!ZtTypeConvertStringToReal(result, position, false) ||
                                             position < 0 || position > length + 1))
                std::abort();
            ZtValueRelease(result);
        }
    }
    // An error left by the previous call would otherwise be taken for a failure of the next one.
    context.SetStatus(kZtExecStatusNormal);
    ZtStringsEvalMatchText(context, subject, pattern, results, 3, matched);
    if (context.GetStatus() == kZtExecStatusNormal)
        for (uint32_t i = 0; i < 3; i++)
            ZtValueRelease(results[i]);
    context.SetStatus(kZtExecStatusNormal);
    ZtStringRef replaced = nullptr;
    ZtStringsEvalReplaceText(context, subject, pattern, replacement, replaced);
    ZtValueRelease(replaced);
    for (int regex = 0; regex < 2; regex++) {
        context.SetStatus(kZtExecStatusNormal);
        ZtStringRef filtered = nullptr;
        if (regex)
            ZtStringsEvalFilterRegex(context, subject, pattern, (data[0] & 4) != 0, (data[0] & 8) != 0,
                                     filtered);
        else
            ZtStringsEvalFilterWildcard(context, subject, pattern, (data[0] & 4) != 0, (data[0] & 8) != 0,
                                        filtered);
        // Filtering may only drop text, so the result can never be longer than the subject.
        if (filtered != nullptr && ZtStringGetLength(filtered) > length) std::abort();
        ZtValueRelease(filtered);
    }
    ZtRegexCacheEntry* entry = ZtRegexCompile(pattern, (data[0] & 16) != 0);
    if (entry != nullptr) {
        int32_t pairs[4][2];
        // Bits 2 and 3, which also steer the filters, are passed here unshifted, giving 0, 4, 8 or
        // 12.
        s_sink =
            ZtRegexExecuteWithMatches(entry, ZtStringGetCharPtr(subject), length, 4, pairs, data[0] & 12);
    }
    ZtValueRelease(pattern);
    ZtValueRelease(subject);
    ZtValueRelease(replacement);
    ZtExecErrors.Clear();
    // Runs only for first bytes 0xE0 to 0xFF, and last, when entry is no longer used.
    if ((data[0] & 0xE0) == 0xE0) ZtRegexFreeCache();
    return 0;
}
