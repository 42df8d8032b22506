// The offset, match, replace and format functions and the conversion and encoding functions.

#include "engine/syntax/functions/text_functions.h"

#include <new>

#include "engine/exec/arrays.h"
#include "engine/exec/filters/binary.h"
#include "engine/exec/filters/filters.h"
#include "engine/exec/math.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/strings/format_merge.h"
#include "engine/exec/strings/regex.h"
#include "engine/exec/strings/string_operations.h"
#include "engine/script/error_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/syntax/functions/function_calls.h"
#include "foundation/include/zt_string_encoding.h"

namespace {

// The values of a parameter chain from `first` on, unconverted, into a new array of `count` values;
// `code` is thrown when one fails (the values got so far are released).
bool EvalParameterValues(ZtExecContext& context, ZtParameter* first, uint32_t count, uint32_t code,
                         ZtValueRef*& r_values)
{
    // Null is set before the early exit, so a call with no values returns true with a null array.
    // ReleaseValues accepts that null, and callers need no special case for a count of 0.
    r_values = nullptr;
    if (count == 0) return true;
    uint32_t allocated;
    if (!ZtMemoryNewArrayWithCount(count, r_values, allocated)) {
        context.Throw(code);
        return false;
    }
    uint32_t got = 0;
    // The walk ends at the shorter of the chain and the count. Callers pass the number of
    // parameters left from the given one on, so the two normally end together.
    for (ZtParameter* parameter = first; parameter != nullptr && got < count;
         parameter = parameter->GetNext()) {
        ZtValueRef value;
        if (!parameter->EvalAsValueRef(context, value)) {
            // Slots below got hold values owned here and the rest were never filled, so the loop
            // stops at got. If the third of four values fails, slots 0 and 1 are released, then
            // the array itself.
            for (uint32_t i = 0; i < got; i++)
                ZtValueRelease(r_values[i]);
            ZtMemoryDeleteArray(r_values);
            r_values = nullptr;
            context.Throw(code);
            return false;
        }
        // The reference passes to the array without a further retain, so the array's owner must
        // release each value once.
        r_values[got++] = value;
    }
    return true;
}

// Counterpart of EvalParameterValues, also used for the slots of a decode. Deleting the array does
// not release its elements, so they go first.
void ReleaseValues(ZtValueRef* x_values, uint32_t count)
{
    if (x_values == nullptr) return;
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(x_values[i]);
    ZtMemoryDeleteArray(x_values);
}

// The parameter's value as a string; with `bytes_as_chars` data becomes one character per byte.
// `code` is thrown when the value or its conversion fails.
bool EvalParameterAsString(ZtExecContext& context, ZtParameter* parameter, bool bytes_as_chars, uint32_t code,
                           ZtStringRef& r_text)
{
    ZtValueRef value;
    // A missing parameter is treated like one whose evaluation failed. The null test must stay on
    // the left, since the right side calls through the pointer.
    if (parameter == nullptr || !parameter->EvalAsValueRef(context, value)) {
        context.Throw(code);
        return false;
    }
    bool converted;
    if (bytes_as_chars && ZtValueGetTypeCode(value) == kZtValueTypeCodeData) {
        // Each byte becomes the character of the same code (0x80 is U+0080, not the native euro), so a
        // pattern's escapes name bytes as they are.
        converted = ZtStringDecode(static_cast<ZtDataRef>(value), kZtStringEncodingISO8859_1, false, r_text);
    } else {
        converted = context.ConvertToString(value, r_text);
    }
    // The unconverted value is released whether or not the conversion worked. After success the
    // caller owns r_text; after failure callers return without touching it.
    ZtValueRelease(value);
    if (!converted) context.Throw(code);
    return converted;
}

} // namespace

// ---- Offsets.

uint32_t ZtOffsetFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    if (ParseTwoOrThreeParameters(scanner, the, m_first, m_second, m_third) == kZtParseStatusNormal)
        return kZtParseStatusNormal;
    // The error is reported at the place the scanner has reached, whereas the parameter-list
    // functions report at their own stored line and column.
    ZtParseErrors.AddAtScanner(258, scanner);
    return kZtParseStatusError;
}

// Each failed evaluation returns at once, leaving r_value unwritten. The codes tell the operands
// apart: 364 for the skip, 365 for the needle and 366 for the haystack.
void ZtOffsetFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The skip comes first, before the needle and the text.
    uint32_t skip;
    if (!context.EvalOptionalExprAsUInt(m_third, 0u, 364, skip)) return;
    uint32_t offset = 0;
    // The null operation set for the byte form selects this branch. Both operands are then read as
    // data, so the search runs over bytes and no text conversion comes between.
    if (m_operation == nullptr) {
        ZtDataRef needle, data;
        if (!context.EvalExprAsData(m_first, 365, needle)) return;
        if (!context.EvalExprAsData(m_second, 366, data)) {
            ZtValueRelease(needle);
            return;
        }
        ZtStringsEvalByteOffset(context, needle, data, skip, offset);
        ZtValueRelease(needle);
        ZtValueRelease(data);
    } else {
        ZtStringRef needle, text;
        if (!context.EvalExprAsString(m_first, 365, needle)) return;
        if (!context.EvalExprAsString(m_second, 366, text)) {
            ZtValueRelease(needle);
            return;
        }
        // The operation was picked when the object was built, so one body serves the different
        // chunk types. m_chunk_type plays no part here and is just handed out by GetChunkType.
        m_operation(context, needle, text, skip, offset);
        ZtValueRelease(needle);
        ZtValueRelease(text);
    }
    ZtFunctionStoreResult(context, offset, r_value);
}

// ---- matchtext and matchchunk.

uint32_t ZtMatchFunction::Parse(ZtScanner& scanner, bool)
{
    // The minimum of two is what lets Eval follow GetNext from the first parameter and subtract 2
    // from the count without wrapping below zero.
    if (ParseList(scanner, true) == kZtParseStatusNormal && CountParameters() >= 2)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtPosition(237, m_line, m_column);
    return kZtParseStatusError;
}

// The text and pattern are evaluated first, the match fills an array of slots, and the slots are
// then copied into the variables. The variables are resolved after the match, so a failed match
// call leaves them untouched.
void ZtMatchFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef text, pattern;
    // Data is mapped byte for character in the text alone; the pattern goes through the ordinary
    // string conversion. A data byte 0xE9 is therefore matched as U+00E9.
    if (!EvalParameterAsString(context, m_parameters, true, 300, text)) return;
    if (!EvalParameterAsString(context, m_parameters->GetNext(), false, 301, pattern)) {
        ZtValueRelease(text);
        return;
    }
    // What remains after the text and pattern are variables. With four parameters the count is 4 -
    // 2 = 2; with two it is 0, slots stays null and the match just answers true or false.
    uint32_t count = CountParameters() - 2;
    ZtStringRef* slots = nullptr;
    uint32_t allocated = 0;
    if (count > 0 && !ZtMemoryNewArrayWithCount(count, slots, allocated)) {
        ZtValueRelease(text);
        ZtValueRelease(pattern);
        context.Throw(300);
        return;
    }
    bool matched = false;
    // Kind 1 asks for chunks and any other kind for text. Both evaluators take the same slots and
    // count, so the rest of the method does not depend on the kind.
    if (m_kind == 1)
        ZtStringsEvalMatchChunk(context, text, pattern, slots, count, matched);
    else
        ZtStringsEvalMatchText(context, text, pattern, slots, count, matched);
    if (!context.HasError()) {
        // The answer is written before the variables are stored, so r_value is already set if one
        // of them fails later on.
        ZtFunctionResult<bool>::Store(r_value, matched);
        ZtParameter* variable = m_parameters->GetNext()->GetNext();
        for (uint32_t j = 0; j < count && variable != nullptr; j++, variable = variable->GetNext()) {
            ZtContainer* container = nullptr;
            if (!variable->EvalContainer(context, container) || container == nullptr) {
                // The variables before it keep their new values.
                context.Throw(299);
                break;
            }
            // The variables are written even when nothing matched. A slot left null becomes the
            // empty string, so no variable keeps a stale value from an earlier match.
            if (!container->Store(slots[j] != nullptr ? slots[j] : kZtEmptyString)) context.Throw(299);
            // The container is owned here and must be deleted before the error test, or a failed
            // store would leak it.
            delete container;
            if (context.HasError()) break;
        }
    }
    // The slots are released on the error paths as well, because the loop above leaves by break
    // and not by return. Slots that were not filled are null here.
    for (uint32_t j = 0; j < count; j++)
        ZtValueRelease(slots[j]);
    ZtMemoryDeleteArray(slots);
    ZtValueRelease(text);
    ZtValueRelease(pattern);
}

// ---- replacetext.

uint32_t ZtReplaceTextFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // The shared parser also accepts two parameters, so the null test on the third is what makes
    // the replacement compulsory.
    if (ParseTwoOrThreeParameters(scanner, the, m_first, m_second, m_third) == kZtParseStatusNormal &&
        m_third != nullptr)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(342, scanner);
    return kZtParseStatusError;
}

void ZtReplaceTextFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The three start as null because the chain of evaluations can stop at any of them, and the
    // releases at the end run for all three regardless.
    ZtStringRef text = nullptr, pattern = nullptr, replacement = nullptr;
    // The && chain fixes the order as text, pattern, replacement. Once one fails the later ones
    // are not evaluated, so their side effects do not happen either.
    if (context.EvalExprAsString(m_first, 502, text) && context.EvalExprAsString(m_second, 501, pattern) &&
        context.EvalExprAsString(m_third, 502, replacement)) {
        ZtStringRef result = nullptr;
        ZtStringsEvalReplaceText(context, text, pattern, replacement, result);
        ZtFunctionStoreResult(context, result, r_value);
    }
    ZtValueRelease(text);
    ZtValueRelease(pattern);
    ZtValueRelease(replacement);
}

// ---- format.

uint32_t ZtFormatFunction::Parse(ZtScanner& scanner, bool)
{
    // At least the format must be present, as Eval reads m_parameters without a test and subtracts
    // 1 from the count.
    if (ParseList(scanner, true) == kZtParseStatusNormal && CountParameters() >= 1)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtPosition(140, m_line, m_column);
    return kZtParseStatusError;
}

// The format is converted to a string, but the values are passed on as they are, so their
// conversion is left to the formatter that reads the format.
void ZtFormatFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef format;
    if (!EvalParameterAsString(context, m_parameters, false, 218, format)) return;
    // With a format and two values the count is 3 - 1 = 2. A format alone gives 0 and a null array
    // of values.
    uint32_t count = CountParameters() - 1;
    ZtValueRef* values;
    if (!EvalParameterValues(context, m_parameters->GetNext(), count, 218, values)) {
        ZtValueRelease(format);
        return;
    }
    ZtStringRef result = nullptr;
    ZtStringsEvalFormat(context, format, values, count, result);
    ReleaseValues(values, count);
    ZtValueRelease(format);
    ZtFunctionStoreResult(context, result, r_value);
}

// ---- baseconvert.

uint32_t ZtBaseConvertFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // All three operands are needed. Two would pass the shared parser, so the third is tested here
    // and its absence is a parse error.
    if (ParseTwoOrThreeParameters(scanner, the, m_first, m_second, m_third) == kZtParseStatusNormal &&
        m_third != nullptr)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(27, scanner);
    return kZtParseStatusError;
}

// For a value "ff" with bases 16 and 10, the 10 is evaluated first, then the 16, then "ff". The
// order shows when parameters have side effects or when several are bad, since the first failure
// decides the code thrown.
void ZtBaseConvertFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The bases before the value, the destination first.
    uint32_t destination, source;
    if (!context.EvalExprAsUInt(m_third, 39, destination)) return;
    if (!context.EvalExprAsUInt(m_second, 41, source)) return;
    ZtStringRef value;
    if (!context.EvalExprAsString(m_first, 40, value)) return;
    ZtStringRef result = nullptr;
    // The arguments go in as source, then destination, the reverse of the order in which they were
    // evaluated.
    ZtMathEvalBaseConvert(context, value, source, destination, result);
    ZtValueRelease(value);
    ZtFunctionStoreResult(context, result, r_value);
}

// ---- binaryencode and binarydecode.

uint32_t ZtBinaryEncodeFunction::Parse(ZtScanner& scanner, bool)
{
    if (ParseList(scanner, false) == kZtParseStatusNormal && CountParameters() >= 1)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtPosition(29, m_line, m_column);
    return kZtParseStatusError;
}

// Works like the format function but yields data, and it throws different codes for a bad format
// (51) and for a bad value (50).
void ZtBinaryEncodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef format;
    if (!EvalParameterAsString(context, m_parameters, false, 51, format)) return;
    uint32_t count = CountParameters() - 1;
    ZtValueRef* values;
    if (!EvalParameterValues(context, m_parameters->GetNext(), count, 50, values)) {
        ZtValueRelease(format);
        return;
    }
    ZtDataRef result = nullptr;
    ZtFiltersEvalBinaryEncode(context, format, values, count, result);
    ReleaseValues(values, count);
    ZtValueRelease(format);
    ZtFunctionStoreResult(context, result, r_value);
}

uint32_t ZtBinaryDecodeFunction::Parse(ZtScanner& scanner, bool)
{
    if (ParseList(scanner, false) == kZtParseStatusNormal && CountParameters() >= 1)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtPosition(28, m_line, m_column);
    return kZtParseStatusError;
}

void ZtBinaryDecodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef format;
    if (!EvalParameterAsString(context, m_parameters, false, 48, format)) return;
    ZtParameter* data_parameter = m_parameters->GetNext();
    ZtDataRef data = nullptr;
    if (data_parameter != nullptr) {
        ZtValueRef value;
        bool converted = data_parameter->EvalAsValueRef(context, value);
        if (converted) {
            // The conversion gives data its own reference, so the value is released here whether
            // it succeeded or not.
            converted = context.ConvertToData(value, data);
            ZtValueRelease(value);
        }
        if (!converted) {
            ZtValueRelease(format);
            context.Throw(47);
            return;
        }
    } else {
        data = ZtRetain(kZtEmptyData);
    }
    // With a format, data and three variables the count is 5 - 2 = 3. Without data it is set to 0
    // directly, as the unsigned 1 - 2 would wrap to a huge number.
    uint32_t count = data_parameter != nullptr ? CountParameters() - 2 : 0;
    ZtValueRef* slots = nullptr;
    uint32_t allocated = 0;
    if (count > 0 && !ZtMemoryNewArrayWithCount(count, slots, allocated)) {
        ZtValueRelease(format);
        ZtValueRelease(data);
        context.Throw(45);
        return;
    }
    uint32_t produced = 0;
    ZtFiltersEvalBinaryDecode(context, format, data, slots, count, produced);
    if (!context.HasError()) {
        // Every slot that received a value goes into its variable, also one after a skipped field;
        // the answer is the number of variables stored.
        int32_t stored = 0;
        ZtParameter* variable = data_parameter->GetNext();
        for (uint32_t j = 0; j < count && variable != nullptr; j++, variable = variable->GetNext()) {
            // A skipped slot leaves its variable unchanged and does not raise the answer. The
            // variable still advances with j, so slots and variables stay paired: with slots 0 and
            // 2 filled, the first and third variables are set and the answer is 2.
            if (slots[j] == nullptr) continue;
            ZtContainer* container = nullptr;
            if (!variable->EvalContainer(context, container) || container == nullptr) {
                context.Throw(45);
                break;
            }
            // Just the successful stores are counted. A failure throws, and the loop ends after
            // the container has been deleted.
            if (container->Store(slots[j]))
                stored++;
            else
                context.Throw(45);
            delete container;
            if (context.HasError()) break;
        }
        ZtFunctionResult<int32_t>::Store(r_value, stored);
    }
    ReleaseValues(slots, count);
    ZtValueRelease(format);
    ZtValueRelease(data);
}

// ---- The one-or-two and two-parameter conversions.

uint32_t ZtConversionFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // The constructor of each derived class decides which parser runs and which code is reported,
    // so those classes add no Parse of their own. In the optional form Eval must expect m_second
    // to be null.
    uint32_t status = m_two ? ParseTwoParameters(scanner, the, m_first, m_second)
                            : ParseOneOrTwoParameters(scanner, the, m_first, m_second);
    if (status == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(m_parse_code, scanner);
    return kZtParseStatusError;
}

// The array is evaluated before the version. A version that was not given arrives as null, which
// is passed on to the encoder and to the release below.
void ZtArrayEncodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtArrayRef array;
    if (!context.EvalExprAsArray(m_first, 669, array)) return;
    ZtStringRef version;
    if (!context.EvalOptionalExprAsNullableString(m_second, 669, version)) {
        ZtValueRelease(array);
        return;
    }
    ZtDataRef result = nullptr;
    ZtArraysEvalArrayEncode(context, array, version, result);
    ZtValueRelease(array);
    ZtValueRelease(version);
    ZtFunctionStoreResult(context, result, r_value);
}

void ZtUniDecodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The language first; without one the data is read as UTF-16 into a string.
    ZtNameRef language;
    // A missing language is a null name and not an error. It is evaluated before the data, so it
    // must be released if the data then fails.
    if (!context.EvalOptionalExprAsNullableName(m_second, 608, language)) return;
    ZtDataRef data;
    if (!context.EvalExprAsData(m_first, 609, data)) {
        ZtValueRelease(language);
        return;
    }
    // The result is held as a general value and not as a string, since its type depends on whether
    // a language was given.
    ZtValueRef result = nullptr;
    ZtFiltersEvalUniDecode(context, data, language, result);
    ZtValueRelease(data);
    ZtValueRelease(language);
    ZtFunctionStoreResult(context, result, r_value);
}

void ZtUniEncodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtNameRef language;
    if (!context.EvalOptionalExprAsNullableName(m_second, 610, language)) return;
    ZtValueRef value;
    // The value is taken unconverted because the encoder needs either its bytes or its text,
    // depending on the language. Converting it to a string here would settle that too early.
    if (!context.EvalExprAsValueRef(m_first, 611, value)) {
        ZtValueRelease(language);
        return;
    }
    // With a language the value's bytes, without one its text as UTF-16 in host order.
    ZtDataRef result = nullptr;
    ZtFiltersEvalUniEncode(context, value, language, result);
    ZtValueRelease(value);
    ZtValueRelease(language);
    ZtFunctionStoreResult(context, result, r_value);
}

namespace {

// The encoding parameter, or "native" when it was not given.
bool EvalEncoding(ZtExecContext& context, ZtExpression* expression, uint32_t code, ZtStringRef& r_encoding)
{
    // In both cases the caller receives a string it owns and must release, so the default needs no
    // separate treatment.
    if (expression != nullptr) return context.EvalExprAsString(expression, code, r_encoding);
    if (ZtStringCreateWithCString("native", r_encoding)) return true;
    // Creating the default string can fail too. It then throws the same code as a bad encoding
    // parameter, 833 when decoding and 836 when encoding.
    context.Throw(code);
    return false;
}

} // namespace

// The data comes before the encoding, unlike the uniDecode class, which evaluates its second
// operand first.
void ZtTextDecodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtDataRef data;
    if (!context.EvalExprAsData(m_first, 832, data)) return;
    ZtStringRef encoding;
    if (!EvalEncoding(context, m_second, 833, encoding)) {
        ZtValueRelease(data);
        return;
    }
    ZtStringRef result = nullptr;
    ZtStringsEvalTextDecode(context, data, encoding, result);
    ZtValueRelease(data);
    ZtValueRelease(encoding);
    ZtFunctionStoreResult(context, result, r_value);
}

// Mirror of the decoder: text in, data out, with the same default for the encoding and the same
// release order.
void ZtTextEncodeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef text;
    if (!context.EvalExprAsString(m_first, 835, text)) return;
    ZtStringRef encoding;
    if (!EvalEncoding(context, m_second, 836, encoding)) {
        ZtValueRelease(text);
        return;
    }
    ZtDataRef result = nullptr;
    ZtStringsEvalTextEncode(context, text, encoding, result);
    ZtValueRelease(text);
    ZtValueRelease(encoding);
    ZtFunctionStoreResult(context, result, r_value);
}

void ZtNormalizeTextFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The helper evaluates both operands, calls the evaluator given as template argument and
    // stores its result. Each code belongs to the operand before it: 839 to the text, 838 to the
    // form.
    ZtFunctionCallBinary<ZtStringsEvalNormalizeText>(context, m_first, 839, m_second, 838, r_value);
}

void ZtCodepointPropertyFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // A local value takes the result first, so that its type can be tested and changed before
    // anything reaches the caller.
    ZtExecValue value = ZtExecValueMakeNone();
    ZtFunctionCallBinary<ZtStringsEvalCodepointProperty>(context, m_first, 840, m_second, 841, value);
    // The type is still none when the call stored no result, and r_value is then left as it was.
    if (value.type == kZtExecValueTypeNone) return;
    // Kept as any value, whatever the property's type.
    r_value.type = kZtExecValueTypeValueRef;
    // The reference moves to r_value without a retain, and the local is not released, so there is
    // still one owner.
    r_value.valueref_value = value.valueref_value;
}

// ---- The classes by id.

ZtExpression* ZtNewTextFunction(uint16_t id)
{
    // The ids must agree with the keyword numbering used by the caller. Allocation does not raise
    // an exception, so a null answer can mean an unknown id or a lack of memory.
    switch (id) {
    case 152:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeCharacter, ZtStringsEvalOffset);
    case 102:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeItem, ZtStringsEvalItemOffset);
    case 107:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeLine, ZtStringsEvalLineOffset);
    case 161:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeParagraph, ZtStringsEvalParagraphOffset);
    case 200:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeSentence, ZtStringsEvalSentenceOffset);
    case 257:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeWord, ZtStringsEvalWordOffset);
    case 242:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeTrueWord, ZtStringsEvalTrueWordOffset);
    case 37:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeCodepoint, ZtStringsEvalCodepointOffset);
    case 38:
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeCodeunit, ZtStringsEvalCodeunitOffset);
    case 19:
        // The null operation is what sends Eval down its data branch; a text operation here would
        // make the byte form convert its operands to strings.
        return new (std::nothrow) ZtOffsetFunction(kZtChunkTypeByte, nullptr);
    case 118:
        // The number is the kind tested in ZtMatchFunction::Eval: 1 for chunks here, 0 for text in
        // the next case.
        return new (std::nothrow) ZtMatchFunction(1);
    case 119:
        return new (std::nothrow) ZtMatchFunction(0);
    case 178:
        return new (std::nothrow) ZtReplaceTextFunction;
    case 78:
        return new (std::nothrow) ZtFormatFunction;
    case 12:
        return new (std::nothrow) ZtBaseConvertFunction;
    case 17:
        return new (std::nothrow) ZtBinaryEncodeFunction;
    case 16:
        return new (std::nothrow) ZtBinaryDecodeFunction;
    case 261:
        // From here on the classes take no arguments, because their constructors fix the parse
        // code and whether the second parameter is required.
        return new (std::nothrow) ZtArrayEncodeFunction;
    case 245:
        return new (std::nothrow) ZtUniDecodeFunction;
    case 246:
        return new (std::nothrow) ZtUniEncodeFunction;
    case 233:
        return new (std::nothrow) ZtTextDecodeFunction;
    case 234:
        return new (std::nothrow) ZtTextEncodeFunction;
    case 270:
        return new (std::nothrow) ZtNormalizeTextFunction;
    case 271:
        return new (std::nothrow) ZtCodepointPropertyFunction;
    default:
        return nullptr;
    }
}
