// The statistics functions and the two-parameter arithmetic, financial and matrix functions.

#include "engine/syntax/functions/math_functions.h"

#include <new>

#include "engine/core/number_reader.h"
#include "engine/exec/arrays.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/math.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/syntax/functions/function_calls.h"
#include "foundation/include/zt_array_entries.h"

namespace {

// EvalNumbers throws this as the inner error and ZtStatisticsFunction::Eval then throws its row's
// eval_code, so a bad item leaves two errors: 220, then for instance 584 for the row with id 215.
constexpr uint32_t kErrorNotANumber = 220;
constexpr uint32_t kErrorNotAMatrix = 304;

// A matrix parameter: an array, or an empty value as the empty array. Any other value is not a
// matrix, though the lax conversion would give it the empty array and so a product of nothing.
bool EvalMatrix(ZtExecContext& context, ZtExpression* expression, ZtArrayRef& r_array)
{
    // Cleared first, so the caller can release the array whatever this returns.
    r_array = nullptr;
    ZtValueRef value = nullptr;
    if (!context.EvalExprAsValueRef(expression, kErrorNotAMatrix, value)) return false;
    bool converted = context.ConvertToArray(value, r_array, true);
    ZtValueRelease(value);
    if (!converted) context.Throw(kErrorNotAMatrix);
    return converted;
}

// The numbers of one text split at every comma; an empty item is 0.
bool SplitNumbers(ZtExecContext& context, ZtStringRef text, double*& x_values, uint32_t& r_count)
{
    // The items are read in place from the text's native characters, one to each character of the
    // text as an item's own text reads them, without a string for each item.
    uint32_t length = ZtStringGetLength(text);
    // Native text is read where it lies. Other text is converted into a buffer, and then `held` is
    // null and `copy` is set; the code below uses whichever of the two is there.
    const ZtNativeChar* held = ZtStringIsNative(text) ? ZtStringGetNativeCharPtr(text) : nullptr;
    ZtNativeChar* copy = nullptr;
    if (held == nullptr) {
        if (!ZtMemoryAllocateTyped(size_t(length) + 1, copy)) return false;
        ZtStringGetNativeChars(text, ZtRangeMake(0, length), copy);
    }
    // Frees the converted copy on each return below, including the one for an item that is no
    // number. The guard takes the value of `copy` as it stands here, so it must come after the
    // allocation.
    struct Release
    {
        ZtNativeChar* copy;
        ~Release() { ZtMemoryDeallocate(copy); }
    } release{copy};
    const char* chars = reinterpret_cast<const char*>(held != nullptr ? held : copy);
    // There is one item more than there are commas: "3,,5" has two commas and needs three places.
    // An empty text still has one item.
    uint32_t items = 1;
    for (uint32_t i = 0; i < length; i++)
        if (chars[i] == ',') items++;
    uint32_t allocated;
    // From here on the array is the caller's to free, even when this returns false; EvalNumbers
    // does so in its failure path.
    if (!ZtMemoryNewArrayWithCount(items, x_values, allocated)) return false;
    bool octal = context.GetConvertOctals();
    uint32_t start = 0;
    r_count = 0;
    // Runs one step past the last character, so that the end of the text closes the last item as a
    // comma would. With "3,,5" the items close at i = 1, 2 and 4 with start at 0, 2 and 3, giving
    // 3, 0 and 5; "1," gives 1 and 0.
    for (uint32_t i = 0; i <= length; i++) {
        if (i < length && chars[i] != ',') continue;
        double number = 0;
        // An empty item never reaches the number reader and keeps the 0 set above. An item of
        // blanks is not empty here and does go to the reader.
        if (i > start && !ZtUtilCharSpanToReal(ZtCharSpanMake(chars + start, i - start), number, octal))
            return false;
        x_values[r_count++] = number;
        start = i + 1;
    }
    return true;
}

// The numbers of an array's elements in its iteration order.
bool ArrayNumbers(ZtExecContext& context, ZtArrayRef array, double*& x_values, uint32_t& r_count)
{
    uint32_t count = ZtArrayGetCount(array);
    uint32_t allocated;
    r_count = 0;
    // No elements is a success without an allocation, so x_values keeps the null that EvalNumbers
    // gave it. An empty array thus gives no numbers, while an empty text gives a single 0.
    if (count == 0) return true;
    if (!ZtMemoryNewArrayWithCount(count, x_values, allocated)) return false;
    uint32_t cursor = 0;
    ZtArrayEntry entry;
    // The count is tested before the iterator moves on, so the writes stay inside the places
    // allocated. One element that is no number fails the whole array.
    while (r_count < count && ZtArrayIterateEntries(array, cursor, entry))
        if (!context.ConvertToReal(entry.value, x_values[r_count++])) return false;
    return true;
}

} // namespace

// ---- Statistics.

uint32_t ZtStatisticsFunction::Parse(ZtScanner& scanner, bool)
{
    // ParseList records the position before it reads, so m_line and m_column are valid for the
    // error without a SetPosition here.
    if (ParseList(scanner, false) == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtPosition(m_row.parse_code, m_line, m_column);
    return kZtParseStatusError;
}

bool ZtStatisticsFunction::EvalNumbers(ZtExecContext& context, double*& r_values, uint32_t& r_count)
{
    r_values = nullptr;
    r_count = 0;
    uint32_t count = CountParameters();
    if (count == 0) return true;
    bool ok = true;
    // A lone argument is a whole list: "1,2" gives 1 and 2. Among several arguments nothing is
    // split, and each must convert to a number as it stands.
    if (count == 1) {
        ZtValueRef value;
        ok = m_parameters->EvalAsValueRef(context, value);
        if (ok) {
            // Anything but an array goes through its text, so a lone number 5 becomes the text "5"
            // and a list of one item.
            if (ZtValueGetTypeCode(value) == kZtValueTypeCodeArray) {
                ok = ArrayNumbers(context, static_cast<ZtArrayRef>(value), r_values, r_count);
            } else {
                ZtStringRef text;
                ok = context.ConvertToString(value, text);
                if (ok) ok = SplitNumbers(context, text, r_values, r_count);
                ZtValueRelease(text);
            }
            ZtValueRelease(value);
        }
    } else {
        uint32_t allocated;
        ok = ZtMemoryNewArrayWithCount(count, r_values, allocated);
        for (ZtParameter* parameter = m_parameters; ok && parameter != nullptr;
             parameter = parameter->GetNext()) {
            ZtValueRef value;
            ok = parameter->EvalAsValueRef(context, value);
            if (ok) ok = context.ConvertToReal(value, r_values[r_count++]);
            ZtValueRelease(value);
        }
    }
    if (ok) return true;
    // A list that fails midway may already hold numbers. They are dropped and both outputs go back
    // to empty, so a caller that sees false has nothing to free. A failed allocation ends here
    // too.
    ZtMemoryDeleteArray(r_values);
    r_values = nullptr;
    r_count = 0;
    context.Throw(kErrorNotANumber);
    return false;
}

void ZtStatisticsFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    double* values;
    uint32_t count;
    if (!EvalNumbers(context, values, count)) {
        context.Throw(m_row.eval_code);
        return;
    }
    double result = 0;
    // Runs for an empty list as well, with `values` null and `count` 0, so a statistic must look
    // at the count before it reads. The numbers are lent to it and freed right after.
    m_row.statistic(context, values, count, result);
    ZtMemoryDeleteArray(values);
    ZtFunctionStoreResult(context, result, r_value);
}

// ---- Two parameters.

uint32_t ZtTwoParameterFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // The two rounding kinds may go without a second parameter; m_second then stays null, which
    // Eval takes as no precision given.
    bool optional = m_kind == kZtTwoParameterRound || m_kind == kZtTwoParameterStatRound;
    uint32_t status = optional ? ParseOneOrTwoParameters(scanner, the, m_first, m_second)
                               : ParseTwoParameters(scanner, the, m_first, m_second);
    if (status == kZtParseStatusNormal) return kZtParseStatusNormal;
    switch (m_kind) {
    case kZtTwoParameterAnnuity:
        ZtParseErrors.AddAtPosition(10, m_line, m_column);
        break;
    case kZtTwoParameterAtan2:
        ZtParseErrors.AddAtPosition(22, m_line, m_column);
        break;
    case kZtTwoParameterCompound:
        ZtParseErrors.AddAtPosition(55, m_line, m_column);
        break;
    case kZtTwoParameterMatrixMultiply:
        // Placed where the scanner stopped, unlike the errors of the other kinds, which use the
        // position recorded at the start.
        ZtParseErrors.AddAtScanner(238, scanner);
        break;
    case kZtTwoParameterRound:
    case kZtTwoParameterStatRound:
        ZtParseErrors.AddAtPosition(354, m_line, m_column);
        break;
    }
    return kZtParseStatusError;
}

void ZtTwoParameterFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    switch (m_kind) {
    case kZtTwoParameterAnnuity:
        ZtFunctionCallBinary<ZtMathEvalAnnuity>(context, m_first, 19, m_second, 18, r_value);
        return;
    case kZtTwoParameterAtan2:
        ZtFunctionCallBinary<ZtMathEvalAtan2>(context, m_first, 31, m_second, 32, r_value);
        return;
    case kZtTwoParameterCompound:
        ZtFunctionCallBinary<ZtMathEvalCompound>(context, m_first, 113, m_second, 113, r_value);
        return;
    case kZtTwoParameterMatrixMultiply: {
        // Both start as null so that the two releases below can run whichever evaluation failed;
        // the && leaves the second matrix unevaluated when the first is no matrix.
        ZtArrayRef first = nullptr, second = nullptr;
        if (EvalMatrix(context, m_first, first) && EvalMatrix(context, m_second, second)) {
            ZtArrayRef product = ZtFunctionResult<ZtArrayRef>::Empty();
            ZtArraysEvalMatrixMultiply(context, first, second, product);
            ZtFunctionStoreResult(context, product, r_value);
        }
        ZtValueRelease(first);
        ZtValueRelease(second);
        return;
    }
    case kZtTwoParameterRound:
    case kZtTwoParameterStatRound: {
        bool stat = m_kind == kZtTwoParameterStatRound;
        if (m_second == nullptr) {
            if (stat)
                ZtFunctionCallUnary<ZtMathEvalStatRound>(context, m_first, 469, r_value);
            else
                ZtFunctionCallUnary<ZtMathEvalRound>(context, m_first, 469, r_value);
            return;
        }
        if (stat)
            ZtFunctionCallBinary<ZtMathEvalStatRoundToPrecision>(context, m_first, 469, m_second, 469,
                                                                 r_value);
        else
            ZtFunctionCallBinary<ZtMathEvalRoundToPrecision>(context, m_first, 469, m_second, 469, r_value);
        return;
    }
    }
}

// ---- The classes by id.

namespace {

struct StatisticEntry
{
    uint16_t id;
    ZtStatisticRow row;
};

// The function objects keep a reference to their row, so the table must outlive them. Ids may
// share codes: 6 and 10 both have 24 for the parse and 36 for the evaluation.
const StatisticEntry kStatistics[] = {
    {6, {24, 36, ZtMathEvalArithmeticMean}},
    {10, {24, 36, ZtMathEvalAverageDeviation}},
    {88, {526, 791, ZtMathEvalGeometricMean}},
    {91, {527, 792, ZtMathEvalHarmonicMean}},
    {121, {239, 306, ZtMathEvalMax}},
    {125, {243, 309, ZtMathEvalMedian}},
    {130, {245, 316, ZtMathEvalMin}},
    {167, {528, 793, ZtMathEvalPopulationStdDev}},
    {168, {529, 794, ZtMathEvalPopulationVariance}},
    {207, {400, 574, ZtMathEvalSampleStdDev}},
    {208, {530, 795, ZtMathEvalSampleVariance}},
    {215, {408, 584, ZtMathEvalSum}},
};

} // namespace

// Null means either that the id has no class here or that the allocation failed; the caller can't
// tell the two apart.
ZtExpression* ZtNewMathFunction(uint16_t id)
{
    switch (id) {
    case 5:
        return new (std::nothrow) ZtTwoParameterFunction(kZtTwoParameterAnnuity);
    case 9:
        return new (std::nothrow) ZtTwoParameterFunction(kZtTwoParameterAtan2);
    case 44:
        return new (std::nothrow) ZtTwoParameterFunction(kZtTwoParameterCompound);
    case 120:
        return new (std::nothrow) ZtTwoParameterFunction(kZtTwoParameterMatrixMultiply);
    case 180:
        return new (std::nothrow) ZtTwoParameterFunction(kZtTwoParameterRound);
    case 214:
        return new (std::nothrow) ZtTwoParameterFunction(kZtTwoParameterStatRound);
    default:
        break;
    }
    // The entry has to be bound by reference: the new object refers to entry.row, which in a loop
    // copy would be gone after the iteration.
    for (const StatisticEntry& entry : kStatistics)
        if (entry.id == id) return new (std::nothrow) ZtStatisticsFunction(entry.row);
    return nullptr;
}
