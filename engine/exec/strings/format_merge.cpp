// format and merge.

#include "engine/exec/strings/format_merge.h"

#include <string>

#include "engine/core/globals.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"

namespace {

// Widths and precisions beyond this are taken as this: a template cannot ask for gigabytes of padding.
constexpr uint32_t kMaximumWidth = 65535;

bool IsHex(ZtChar unit)
{
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f') || (unit >= 'A' && unit <= 'F');
}

// Expects a unit that has passed IsHex. Setting bit 0x20 turns an upper-case letter into its
// lower-case form, so 'F' (0x46) becomes 'f' (0x66) and gives 102 - 97 + 10 = 15.
uint32_t HexValue(ZtChar unit)
{
    return unit <= '9' ? unit - '0' : (unit | 0x20) - 'a' + 10;
}

// The escape after the backslash at `x_at` (which moves past it) as one native byte.
uint8_t ReadEscape(const ZtChar* units, uint32_t length, uint32_t& x_at)
{
    ++x_at;
    // A backslash that ends the template yields a zero byte; `x_at` then equals the length, which
    // ends the caller's loop.
    if (x_at >= length) return 0;
    ZtChar unit = units[x_at++];
    switch (unit) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    case '\\':
    case '?':
    case '\'':
    case '"':
        return uint8_t(unit);
    case 'x': {
        if (x_at >= length || !IsHex(units[x_at])) {
            // The character after the x goes with it.
            if (x_at < length) ++x_at;
            return 0;
        }
        uint32_t value = HexValue(units[x_at++]);
        // One digit alone is the value of that digit; what follows it is read as text.
        if (x_at < length && IsHex(units[x_at])) value = value << 4 | HexValue(units[x_at++]);
        // At most two digits were read, so the value fits a byte: \x41 gives 4 << 4 | 1 = 65.
        return uint8_t(value);
    }
    default:
        if (unit >= '0' && unit <= '9') {
            // Up to three digits are read in base 8: \101 gives (1 * 8 + 0) * 8 + 1 = 65. The cast
            // keeps the low eight bits, so \400, which is 256, gives 0.
            uint32_t value = unit - '0';
            for (int digits = 1; digits < 3 && x_at < length && units[x_at] >= '0' && units[x_at] <= '9';
                 ++digits)
                value = value * 8 + (units[x_at++] - '0');
            return uint8_t(value);
        }
        // An unknown escape has already been consumed together with its character and comes out as
        // one zero byte.
        return 0;
    }
}

// Hands out the script arguments one by one, converted to the type a directive asks for. One
// instance serves a whole template, so a "*" width, a "*" precision and the value itself take
// consecutive arguments. When a getter returns false the error is already set, and the caller just
// has to stop. The argument array is borrowed, not released here.
class Formatter
{
public:
    Formatter(ZtExecContext& context, ZtValueRef* arguments, uint32_t count)
        : m_context(context), m_arguments(arguments), m_count(count)
    {}

    // The next argument, or error 218 without hint when none is left.
    bool Next(ZtValueRef& r_argument)
    {
        if (m_next >= m_count) {
            m_context.Throw(218);
            return false;
        }
        r_argument = m_arguments[m_next++];
        return true;
    }
    bool NextInt(int32_t& r_value)
    {
        ZtValueRef argument;
        if (!Next(argument)) return false;
        if (m_context.ConvertToInt(argument, r_value)) return true;
        return Refuse(argument);
    }
    bool NextUInt(uint32_t& r_value)
    {
        ZtValueRef argument;
        if (!Next(argument)) return false;
        if (m_context.ConvertToUInt(argument, r_value)) return true;
        return Refuse(argument);
    }
    bool NextReal(double& r_value)
    {
        ZtValueRef argument;
        if (!Next(argument)) return false;
        if (m_context.ConvertToReal(argument, r_value)) return true;
        return Refuse(argument);
    }
    bool NextString(ZtStringRef& r_value)
    {
        ZtValueRef argument;
        if (!Next(argument)) return false;
        if (m_context.ConvertToString(argument, r_value)) return true;
        return Refuse(argument);
    }

private:
    // Reports an argument that exists but does not convert, passing it along as the hint;
    // returning false lets the getters end with a single statement.
    bool Refuse(ZtValueRef argument)
    {
        ZtExecFailWithError(m_context, 218, argument);
        return false;
    }

    ZtExecContext& m_context;
    ZtValueRef* m_arguments;
    uint32_t m_count;
    uint32_t m_next = 0;
};

// Reads a run of decimal digits, saturating at the maximum width.
uint32_t ReadNumber(const ZtChar* units, uint32_t end, uint32_t& x_at)
{
    // The cap is applied after each digit, so the value stays below 65535 * 10 + 10 and a digit
    // run of whatever length cannot overflow.
    uint64_t value = 0;
    while (x_at < end && units[x_at] >= '0' && units[x_at] <= '9') {
        value = value * 10 + (units[x_at++] - '0');
        if (value > kMaximumWidth) value = kMaximumWidth;
    }
    return uint32_t(value);
}

// One directive from the percent sign at `x_at`; `x_at` moves past its conversion character.
bool FormatDirective(ZtExecContext& context, Formatter& formatter, const ZtChar* units, uint32_t length,
                     uint32_t& x_at, ZtStringRef result)
{
    // The directive lies within the run of units below 256.
    uint32_t end = x_at;
    // Stopping at the first unit of 256 or above keeps the casts to char below free of loss; such
    // a unit inside a directive ends it early and leads to error 218.
    while (end < length && units[end] < 256)
        ++end;
    uint32_t at = x_at + 1;
    std::string directive = "%";
    // Used for string padding alone: the flag nearest the width picks the pad, so "%-05s" pads
    // with zeros and "%0-5s" with spaces. Numbers get their flags through `directive`.
    char last_flag = 0;
    while (at < end && (units[at] == '-' || units[at] == '#' || units[at] == '0' || units[at] == ' ' ||
                        units[at] == '+')) {
        last_flag = char(units[at]);
        directive += char(units[at++]);
    }
    bool has_width = false;
    uint32_t width = 0;
    if (at < end && units[at] == '*') {
        ++at;
        int32_t value;
        if (!formatter.NextInt(value)) return false;
        // As in C, a negative "*" width means left alignment plus the absolute value: -8 appends
        // "-" here and "8" further down. INT32_MIN has no positive counterpart in 32 bits, so
        // negating it would overflow; it becomes INT32_MAX and is then capped.
        if (value < 0) {
            directive += '-';
            value = value == INT32_MIN ? INT32_MAX : -value;
        }
        width = uint32_t(value) > kMaximumWidth ? kMaximumWidth : uint32_t(value);
        has_width = true;
    } else if (at < end && units[at] >= '0' && units[at] <= '9') {
        width = ReadNumber(units, end, at);
        has_width = true;
    }
    // A width of zero adds nothing to the directive, as a "0" written here would be read as the
    // zero-padding flag. `has_width` still records that a width was given, which matters for
    // strings.
    if (width != 0) directive += std::to_string(width);
    if (at < end && units[at] == '.') {
        ++at;
        uint32_t precision = 0;
        if (at < end && units[at] == '*') {
            ++at;
            if (!formatter.NextUInt(precision)) return false;
            if (precision > kMaximumWidth) precision = kMaximumWidth;
        } else {
            precision = ReadNumber(units, end, at);
        }
        directive += '.';
        // A lone "." already means precision zero in a C format, so the digits can be left out.
        if (precision != 0) directive += std::to_string(precision);
    }
    bool is_short = false;
    if (at < end && units[at] == 'l') {
        // The "l" is dropped from the directive because the values passed on are always int32_t or
        // double; keeping it would make the formatter read a long. One "l" is consumed, so in
        // "%lld" the second one is taken as the conversion and ends in error 218.
        ++at;
    } else if (at < end && units[at] == 'h') {
        is_short = true;
        directive += 'h';
        ++at;
    }
    // Reached by a lone "%" at the end of the template, or by flags, width and precision with no
    // conversion character after them.
    if (at >= end) {
        context.Throw(218);
        return false;
    }
    char conversion = char(units[at++]);
    x_at = at;
    bool appended = true;
    switch (conversion) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'c': {
        int32_t value;
        if (!formatter.NextInt(value)) return false;
        // Keeps the low 16 bits and reads them as signed: 70000 becomes 4464 and 65535 becomes -1.
        if (is_short) value = int16_t(uint16_t(uint32_t(value)));
        directive += conversion == 'i' ? 'd' : conversion;
        appended = ZtStringAppendFormat(result, directive.c_str(), value);
        break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'E':
    case 'G': {
        double value;
        if (!formatter.NextReal(value)) return false;
        directive += conversion;
        appended = ZtStringAppendFormat(result, directive.c_str(), value);
        break;
    }
    case 's': {
        ZtStringRef value;
        if (!formatter.NextString(value)) return false;
        if (has_width) {
            // The width counts characters; "-" has no effect and padding always goes before.
            ZtRange characters;
            // Counts graphemes, so that a letter followed by a combining accent takes one place of
            // the width. If the mapping fails, the number of code units stands in for it.
            uint32_t count =
                ZtStringUnmapGraphemeIndices(value, ZtRange{0, ZtStringGetLength(value)}, characters)
                    ? characters.length
                    : ZtStringGetLength(value);
            if (width > count) {
                ZtNativeChar pad = last_flag == '0' ? '0' : ' ';
                // For the text "abc" and width 5, i runs over 3 and 4 and adds two pads. A failed
                // append ends the loop, and the text is then not appended either.
                for (uint32_t i = count; appended && i < width; ++i)
                    appended = ZtStringAppendNativeChar(result, pad);
            }
            appended = appended && ZtStringAppend(result, value);
        } else {
            std::string value_directive;
            for (char c : directive)
                if (c != '0') value_directive += c;
            value_directive += '@';
            appended = ZtStringAppendFormat(result, value_directive.c_str(), value);
        }
        // The converted string belongs to this function, so it is released whether or not the
        // append worked.
        ZtValueRelease(value);
        break;
    }
    default:
        context.Throw(218);
        return false;
    }
    // An unsuccessful append has thrown no script error so far; this sets the failure status, so
    // the caller must not report it a second time.
    if (!appended) ZtExecFailWithoutError(context);
    return appended;
}

// ---- Merge.

bool At(const ZtChar* units, uint32_t length, uint32_t at, char first, char second)
{
    // Checks that both units lie inside the text before reading them, so callers may pass a
    // position at the very end.
    return at + 1 < length && units[at] == ZtChar(first) && units[at + 1] == ZtChar(second);
}

// Evaluates a block's inner text; false when the evaluation failed (the block then stays).
bool EvaluateBlock(ZtExecContext& context, ZtStringRef inner, bool script, ZtValueRef& r_value)
{
    // The block runs in a copy, so that an error or an exit status it causes stays out of the
    // caller's context, which goes on merging. The copy starts from the normal status whatever the
    // original holds.
    ZtExecContext copy(context);
    copy.SetStatus(kZtExecStatusNormal);
    // A counter and not a flag, so suppression that was already on stays on; each path through
    // this function reaches the matching decrement.
    g_errorSuppression++;
    bool evaluated;
    if (script) {
        copy.DoScript(inner, context.GetLine(), context.GetColumn());
        evaluated = !copy.HasError();
        if (evaluated) {
            ZtValueRef value = g_resultVariable != nullptr ? g_resultVariable->GetValueRef() : nullptr;
            // The value is retained before the result variable is cleared, since clearing may drop
            // the last other reference. Clearing keeps this block's result from showing up as that
            // of a later one. The caller releases `r_value`.
            r_value = ZtRetain(value != nullptr ? value : ZtValueRef(kZtEmptyString));
            if (g_resultVariable != nullptr) g_resultVariable->Clear();
        }
    } else {
        evaluated = copy.EvalStringAsExpression(inner, r_value) && !copy.HasError();
    }
    g_errorSuppression--;
    ZtErrorRef error;
    // Takes a pending foundation error away, so that a failed block leaves nothing behind for
    // later code to find.
    if (!evaluated && ZtErrorCatch(error)) ZtValueRelease(error);
    return evaluated;
}

} // namespace

void ZtStringsEvalFormat(ZtExecContext& context, ZtStringRef format, ZtValueRef* arguments,
                         uint32_t argument_count, ZtStringRef& r_result)
{
    const ZtChar* units = ZtStringGetCharPtr(format);
    if (units == nullptr) return ZtExecFailWithoutError(context);
    uint32_t length = ZtStringGetLength(format);
    ZtStringRef result;
    if (!ZtStringCreateMutable(length, result)) return ZtExecFailWithoutError(context);
    Formatter formatter(context, arguments, argument_count);
    uint32_t at = 0;
    bool ok = true;
    // Each branch moves `at` forward by at least one unit, which is what ends the loop. Whichever
    // step fails has set the error or status by the time `ok` turns false.
    while (ok && at < length) {
        ZtChar unit = units[at];
        if (unit == '\\') {
            ok = ZtStringAppendNativeChar(result, ReadEscape(units, length, at));
            if (!ok) ZtExecFailWithoutError(context);
        } else if (unit == '%' && at + 1 < length && units[at + 1] == '%') {
            // "%%" is settled before the directive branch, so it uses up no argument.
            ok = ZtStringAppendNativeChar(result, '%');
            at += 2;
            if (!ok) ZtExecFailWithoutError(context);
        } else if (unit == '%') {
            ok = FormatDirective(context, formatter, units, length, at, result);
        } else {
            // A run up to the next backslash or percent sign, units of 256 and above included.
            uint32_t end = at;
            while (end < length && units[end] != '\\' && units[end] != '%')
                ++end;
            ok = ZtStringAppendChars(result, units + at, end - at);
            at = end;
            if (!ok) ZtExecFailWithoutError(context);
        }
    }
    if (ok && !ZtStringCopyAndRelease(result, r_result)) {
        ok = false;
        ZtExecFailWithoutError(context);
    }
    // A failed copy leaves the mutable string with this function, so one release covers that case
    // and each earlier failure; `r_result` is not assigned by this function then.
    if (!ok) ZtValueRelease(result);
}

void ZtStringsEvalMerge(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_result)
{
    ZtStringRef merged;
    if (!ZtStringMutableCopy(text, merged)) return ZtExecFailWithoutError(context);
    uint32_t at = 0;
    for (;;) {
        uint32_t length = ZtStringGetLength(merged);
        // `at` is at most `length` here, so the subtraction cannot wrap: it grows by one only when
        // two units remain, and otherwise lands on the end of a block or of its replacement.
        if (length - at < 2) break;
        // Fetched anew on each pass, because a replacement changes the string and may move its
        // characters.
        const ZtChar* units = ZtStringGetCharPtr(merged);
        if (units == nullptr) {
            ZtValueRelease(merged);
            return ZtExecFailWithoutError(context);
        }
        bool script = At(units, length, at, '<', '?');
        uint32_t end = 0;
        bool found = false;
        if (script) {
            for (uint32_t q = at + 2; q + 1 < length; ++q)
                if (At(units, length, q, '?', '>')) {
                    end = q + 2;
                    found = true;
                    break;
                }
        } else if (At(units, length, at, '[', '[') && length - at >= 4) {
            // Counts single brackets opened inside the expression, so that an index does not close
            // the block. In "[[a[1]]]" the "]" at 5 brings the level back to 0, the "]]" at 6
            // closes, `end` is 8 and the inner text is the four units "a[1]".
            uint32_t level = 0;
            for (uint32_t q = at + 2; q < length; ++q) {
                if (units[q] == '[') {
                    ++level;
                } else if (units[q] == ']') {
                    if (level > 0) {
                        --level;
                    } else if (q + 1 < length && units[q + 1] == ']') {
                        end = q + 2;
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found) {
            ++at;
            continue;
        }
        ZtStringRef replacement = nullptr;
        // Just the two marks with nothing between them: the block is replaced by empty text
        // without evaluating anything.
        if (end - at == 4) {
            replacement = ZtRetain(kZtEmptyString);
        } else {
            ZtStringRef inner;
            if (!ZtStringCopySubstring(merged, ZtRange{at + 2, end - at - 4}, inner)) {
                ZtValueRelease(merged);
                return ZtExecFailWithoutError(context);
            }
            ZtValueRef value = nullptr;
            bool evaluated = EvaluateBlock(context, inner, script, value);
            ZtValueRelease(inner);
            if (!evaluated) {
                // Steps over the whole block, so its inner text is not searched for blocks of its
                // own.
                at = end;
                continue;
            }
            bool converted = context.ConvertToString(value, replacement);
            ZtValueRelease(value);
            if (!converted) {
                ZtValueRelease(merged);
                return ZtExecFailWithoutError(context);
            }
        }
        if (!ZtStringReplace(merged, ZtRange{at, end - at}, replacement)) {
            ZtValueRelease(replacement);
            ZtValueRelease(merged);
            return ZtExecFailWithoutError(context);
        }
        // Inserted values are not merged again.
        at += ZtStringGetLength(replacement);
        ZtValueRelease(replacement);
    }
    if (!ZtStringCopyAndRelease(merged, r_result)) {
        ZtValueRelease(merged);
        ZtExecFailWithoutError(context);
    }
}
