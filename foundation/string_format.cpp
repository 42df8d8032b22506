// Printf-style formatting into foundation strings, with "%@" for a value and "%*@" for a range of a
// string. Runs of ordinary directives go to the run-time library's formatter; the value directives are
// appended here.

#include <cstdio>
#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/string_private.h"

namespace {

// How a directive's argument is read from the argument list.
enum class Argument : uint8_t
{
    Int,
    Long,
    LongLong,
    Double,
    LongDouble,
    Pointer,
};

// The longest run of directives whose arguments one segment may take before it is formatted.
constexpr uint32_t kMaximumSegmentArguments = 64;

// A segment of the format rewritten for the run-time library (the I, I32 and I64 modifiers become
// the host's own), on the stack when it is short.
struct SegmentText
{
    char inline_text[256];
    char* text = inline_text;
    size_t length = 0;
    size_t capacity = sizeof(inline_text);

    ~SegmentText()
    {
        if (text != inline_text) ZtMemoryDeallocate(text);
    }

    bool Append(const char* chars, size_t count)
    {
        if (length + count + 1 > capacity) {
            size_t grown = (length + count + 1) * 2;
            void* block;
            if (!ZtMemoryAllocate(grown, block)) return false;
            std::memcpy(block, text, length);
            if (text != inline_text) ZtMemoryDeallocate(text);
            text = static_cast<char*>(block);
            capacity = grown;
        }
        std::memcpy(text + length, chars, count);
        length += count;
        text[length] = 0;
        return true;
    }
};

struct Directive
{
    // The directive is a value ("%@"), and for "%*@" a range of it.
    bool is_value;
    bool is_range;
    // Arguments in order: asterisk width and precision, then the conversion's own.
    Argument arguments[3];
    uint32_t argument_count;
    // Where the directive ends in the format.
    const char* end;
};

bool IsFlag(char c)
{
    return c == ' ' || c == '#' || c == '+' || c == '-' || c == '0';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the directive after a percent sign at `start`, appending its host form to `text`. False for a
// conversion the formatter does not take (with no pending error) or when memory runs out (pending).
bool ReadDirective(const char* start, SegmentText& text, Directive& r_directive)
{
    Directive directive{};
    const char* p = start + 1;
    while (IsFlag(*p))
        p++;
    bool width_asterisk = false;
    if (*p == '*') {
        width_asterisk = true;
        p++;
    } else {
        while (IsDigit(*p))
            p++;
    }
    bool precision_asterisk = false;
    if (*p == '.') {
        p++;
        if (*p == '*') {
            precision_asterisk = true;
            p++;
        } else {
            while (IsDigit(*p))
                p++;
        }
    }
    const char* modifier = p;
    enum class Length
    {
        None,
        Short,
        Long,
        LongLong,
        LongDouble,
    } length = Length::None;
    const char* host_modifier = nullptr;
    if (p[0] == 'h' && p[1] == 'h') {
        p += 2;
    } else if (p[0] == 'h') {
        p += 1;
        length = Length::Short;
    } else if (p[0] == 'l' && p[1] == 'l') {
        p += 2;
        length = Length::LongLong;
    } else if (p[0] == 'l' || p[0] == 'z' || p[0] == 't') {
        p += 1;
        length = Length::Long;
    } else if (p[0] == 'j') {
        p += 1;
        length = Length::LongLong;
    } else if (p[0] == 'L') {
        p += 1;
        length = Length::LongDouble;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        p += 3;
        length = Length::LongLong;
        host_modifier = "ll";
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        p += 3;
        host_modifier = "";
    } else if (p[0] == 'I') {
        // A lone I is the width of a size.
        p += 1;
        length = Length::Long;
        host_modifier = "z";
    }
    if (length == Length::Short) length = Length::None;

    char conversion = *p;
    directive.end = p + 1;
    if (conversion == '@') {
        // Flags, width and precision are read and ignored; an asterisk width makes it a range.
        directive.is_value = true;
        directive.is_range = width_asterisk;
        r_directive = directive;
        return true;
    }

    if (width_asterisk) directive.arguments[directive.argument_count++] = Argument::Int;
    if (precision_asterisk) directive.arguments[directive.argument_count++] = Argument::Int;
    Argument argument;
    switch (conversion) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        argument = length == Length::None   ? Argument::Int
                   : length == Length::Long ? Argument::Long
                                            : Argument::LongLong;
        break;
    case 'c':
        // A wide character (%lc) is a wint_t, which the argument list passes as an int.
        if (length != Length::None &&
            !(length == Length::Long && host_modifier == nullptr && *modifier == 'l'))
            return false;
        argument = Argument::Int;
        break;
    case 'a':
    case 'A':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
        if (length == Length::LongLong || (length == Length::Long && host_modifier != nullptr)) return false;
        argument = length == Length::LongDouble ? Argument::LongDouble : Argument::Double;
        break;
    case 's':
        // A wide string (%ls) is a pointer like any other; the run-time library reads the host's wide
        // characters from it.
        if (length != Length::None &&
            !(length == Length::Long && host_modifier == nullptr && *modifier == 'l'))
            return false;
        argument = Argument::Pointer;
        break;
    case 'p':
        argument = Argument::Pointer;
        break;
    default:
        return false;
    }
    directive.arguments[directive.argument_count++] = argument;

    bool appended = host_modifier == nullptr
                        ? text.Append(start, size_t(directive.end - start))
                        : text.Append(start, size_t(modifier - start)) &&
                              text.Append(host_modifier, std::strlen(host_modifier)) && text.Append(p, 1);
    if (!appended) return false;
    r_directive = directive;
    return true;
}

// Formats the pending segment with the arguments at `args` and appends it; the caller then skips the
// arguments the segment took.
bool FlushSegment(ZtStringRef string, const SegmentText& text, va_list args)
{
    if (text.length == 0) return true;
    char small[512];
    va_list measure;
    va_copy(measure, args);
    int size = std::vsnprintf(small, sizeof(small), text.text, measure);
    va_end(measure);
    if (size < 0) return false;
    if (size_t(size) < sizeof(small))
        return ZtStringAppendNativeCharsToMutable(string, reinterpret_cast<const ZtNativeChar*>(small),
                                                  uint32_t(size));

    void* block;
    if (!ZtMemoryAllocate(size_t(size) + 1, block)) return false;
    va_list write;
    va_copy(write, args);
    std::vsnprintf(static_cast<char*>(block), size_t(size) + 1, text.text, write);
    va_end(write);
    bool appended =
        ZtStringAppendNativeCharsToMutable(string, static_cast<const ZtNativeChar*>(block), uint32_t(size));
    ZtMemoryDeallocate(block);
    return appended;
}

bool AppendValue(ZtStringRef string, ZtValueRef value, const ZtRange* range)
{
    if (value == nullptr) value = kZtNull;
    ZtRange whole{0, UINT32_MAX};
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeString)
        return ZtStringAppendSubstringToMutable(string, reinterpret_cast<ZtStringRef>(value),
                                                range != nullptr ? *range : whole);
    ZtStringRef description;
    if (!ZtValueCopyDescription(value, description)) return false;
    bool appended = ZtStringAppendSubstringToMutable(string, description, range != nullptr ? *range : whole);
    ZtValueRelease(description);
    return appended;
}

// Formats into the mutable `string`; on failure its text may be partly written.
bool FormatInto(ZtStringRef string, const char* format, va_list args)
{
    va_list cursor;
    va_copy(cursor, args);
    SegmentText text;
    Argument pending[kMaximumSegmentArguments];
    uint32_t pending_count = 0;
    bool ok = true;

    auto flush = [&]() {
        if (!FlushSegment(string, text, cursor)) return false;
        for (uint32_t i = 0; i < pending_count; i++) {
            switch (pending[i]) {
            case Argument::Int:
                (void)va_arg(cursor, int);
                break;
            case Argument::Long:
                (void)va_arg(cursor, long);
                break;
            case Argument::LongLong:
                (void)va_arg(cursor, long long);
                break;
            case Argument::Double:
                (void)va_arg(cursor, double);
                break;
            case Argument::LongDouble:
                (void)va_arg(cursor, long double);
                break;
            case Argument::Pointer:
                (void)va_arg(cursor, void*);
                break;
            }
        }
        pending_count = 0;
        text.length = 0;
        text.text[0] = 0;
        return true;
    };

    const char* p = format;
    while (ok && *p != 0) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            ok = text.Append(p, std::strlen(p));
            break;
        }
        if (!text.Append(p, size_t(percent - p))) {
            ok = false;
            break;
        }
        if (percent[1] == '%') {
            ok = text.Append("%%", 2);
            p = percent + 2;
            continue;
        }
        Directive directive;
        if (!ReadDirective(percent, text, directive)) {
            ok = false;
            break;
        }
        p = directive.end;
        if (directive.is_value) {
            if (!flush()) {
                ok = false;
                break;
            }
            const ZtRange* range = directive.is_range ? va_arg(cursor, const ZtRange*) : nullptr;
            ZtValueRef value = va_arg(cursor, ZtValueRef);
            ok = AppendValue(string, value, range);
            continue;
        }
        for (uint32_t i = 0; i < directive.argument_count; i++)
            pending[pending_count++] = directive.arguments[i];
        // A very long run of directives is formatted in several runs.
        if (pending_count > kMaximumSegmentArguments - 3) ok = flush();
    }
    if (ok) ok = flush();
    va_end(cursor);
    return ok;
}

} // namespace

bool ZtStringFormatV(ZtStringRef& r_string, const char* format, va_list args)
{
    ZtStringRef string;
    if (!ZtStringCreateMutable(63, string)) return false;
    if (format == nullptr || !FormatInto(string, format, args)) {
        ZtValueRelease(string);
        return false;
    }
    if (!ZtStringCopyAndRelease(string, r_string)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

bool ZtStringFormat(ZtStringRef& r_string, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool formatted = ZtStringFormatV(r_string, format, args);
    va_end(args);
    return formatted;
}

bool ZtStringAppendFormatV(ZtStringRef string, const char* format, va_list args)
{
    ZtStringRef formatted;
    if (!ZtStringFormatV(formatted, format, args)) return false;
    bool appended = ZtStringAppendSubstringToMutable(string, formatted, ZtRange{0, UINT32_MAX});
    ZtValueRelease(formatted);
    return appended;
}

bool ZtStringAppendFormat(ZtStringRef string, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool appended = ZtStringAppendFormatV(string, format, args);
    va_end(args);
    return appended;
}
