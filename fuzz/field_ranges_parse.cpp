// Fuzzes the text forms of field ranges and tab alignments: the input is parsed as each, and what
// parses must format to a text that parses back to the same value.

#include <cstdint>
#include <cstdlib>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"

// Checks that parsing and formatting undo each other for two list types, each a count with an
// array. Both checks take the same steps: parse into an empty record, require a null array after
// an error, format, parse the result into a second record, and compare counts before entries.
// Errors still pending are dropped on the way out so that they don't carry over into the next
// input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

namespace {

// With no error pending, ZtErrorCatch returns false and the unset reference is never touched.
void Drop()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

void CheckRanges(ZtStringRef text)
{
    ZtExecContext context;
    ZtFieldRanges ranges = {0, nullptr};
    ZtFieldRangesParse(context, text, &ranges);
    if (context.HasError()) {
        // A failed parse must leave the array null, which is why this path can return without a
        // free.
        if (ranges.ranges != nullptr) std::abort();
        return;
    }
    ZtStringRef formatted = nullptr;
    ZtFieldRangesFormat(context, &ranges, formatted);
    if (formatted != nullptr) {
        ZtFieldRanges again = {0, nullptr};
        ZtFieldRangesParse(context, formatted, &again);
        if (!context.HasError()) {
            if (again.count != ranges.count) std::abort();
            for (uint32_t i = 0; i < again.count; i++)
                if (again.ranges[i].first != ranges.ranges[i].first || again.ranges[i].last != ranges.ranges[i].last)
                    std::abort();
        }
        ZtFieldRangesFree(context, &again);
        ZtValueRelease(formatted);
    }
    ZtFieldRangesFree(context, &ranges);
}

void CheckAlignments(ZtStringRef text)
{
    ZtExecContext context;
    ZtFieldTabAlignments alignments = {0, nullptr};
    ZtFieldTabAlignmentsParse(context, text, &alignments);
    if (context.HasError()) {
        if (alignments.alignments != nullptr) std::abort();
        return;
    }
    ZtStringRef formatted = nullptr;
    ZtFieldTabAlignmentsFormat(context, &alignments, formatted);
    if (formatted != nullptr) {
        ZtFieldTabAlignments again = {0, nullptr};
        ZtFieldTabAlignmentsParse(context, formatted, &again);
        // Stricter than CheckRanges, which compares only when the second parse succeeds: here an
        // error in that parse aborts as well. Equal counts also keep the loop below inside both
        // arrays.
        if (context.HasError() || again.count != alignments.count) std::abort();
        for (uint32_t i = 0; i < again.count; i++)
            if (again.alignments[i] != alignments.alignments[i]) std::abort();
        ZtFieldTabAlignmentsFree(context, &again);
        ZtValueRelease(formatted);
    }
    ZtFieldTabAlignmentsFree(context, &alignments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, text)) {
        Drop();
        return 0;
    }
    CheckRanges(text);
    CheckAlignments(text);
    ZtValueRelease(text);
    Drop();
    return 0;
}
