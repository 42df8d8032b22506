// The instruction text of canvas paths (SVG path data): the parser that drives a path builder one
// command at a time, and the writer that turns a path's segments back into absolute commands.

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include <locale.h>

#include "modules/canvas/canvas_path_text.h"

namespace {

struct Command
{
    char letter;
    uint32_t code;
    uint32_t numbers;
};

// Searched in this order; even codes are absolute, odd ones relative.
const Command kCommands[] = {
    {'M', 0, 2},  {'m', 1, 2},  {'Z', 18, 0}, {'z', 18, 0}, {'L', 2, 2},  {'l', 3, 2},  {'H', 4, 1},
    {'h', 5, 1},  {'V', 6, 1},  {'v', 7, 1},  {'C', 8, 6},  {'c', 9, 6},  {'S', 10, 4}, {'s', 11, 4},
    {'Q', 12, 4}, {'q', 13, 4}, {'T', 14, 2}, {'t', 15, 2}, {'A', 16, 7}, {'a', 17, 7},
};

enum : uint32_t
{
    kMoveTo = 0,
    kMoveToRelative = 1,
    kLineTo = 2,
    kLineToRelative = 3,
    kClose = 18,
};

const Command* FindCommand(uint8_t letter)
{
    for (const Command& t_command : kCommands)
        if (uint8_t(t_command.letter) == letter) return &t_command;
    return nullptr;
}

uint32_t NumberCountOf(uint32_t code)
{
    for (const Command& t_command : kCommands)
        if (t_command.code == code) return t_command.numbers;
    return 0;
}

bool IsWhitespace(uint8_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Numbers are read with the C locale's decimal point whatever the process's locale is.
locale_t NumberLocale()
{
    static locale_t s_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return s_locale;
}

struct Parser
{
    const char* text; // zero-terminated
    uint32_t length;
    uint32_t position = 0;

    void SkipWhitespace()
    {
        while (position < length && IsWhitespace(uint8_t(text[position])))
            position++;
    }

    bool ReadNumber(float& r_value)
    {
        const char* t_start = text + position;
        char* t_end = nullptr;
        errno = 0;
        double t_value = strtod_l(t_start, &t_end, NumberLocale());
        // The text is zero-terminated at `length`; a zero inside it also ends a number.
        if (t_end == t_start || errno == ERANGE || t_end > text + length) return false;
        position = uint32_t(t_end - text);
        r_value = float(t_value);
        SkipWhitespace();
        if (position < length && text[position] == ',') position++;
        SkipWhitespace();
        return true;
    }
};

bool Fail(const char* reason, uint32_t consumed)
{
    ZtStringRef t_reason;
    ZtNumberRef t_position;
    if (!ZtStringCreateWithCString(reason, t_reason)) return false;
    if (!ZtNumberCreateWithUnsignedInteger(consumed + 1, t_position)) {
        ZtValueRelease(t_reason);
        return false;
    }
    ZtErrorCreateAndThrow(kZtCanvasSVGPathParseErrorTypeInfo, "reason", ZtValueRef(t_reason), "position",
                          ZtValueRef(t_position), nullptr);
    ZtValueRelease(t_reason);
    ZtValueRelease(t_position);
    return false;
}

ZtGPoint Add(ZtGPoint a, float x, float y)
{
    return ZtGPoint{a.x + x, a.y + y};
}

ZtGPoint Reflect(ZtGPoint control, ZtGPoint about)
{
    return ZtGPoint{2 * about.x - control.x, 2 * about.y - control.y};
}

bool IsCubic(uint32_t code)
{
    return code >= 8 && code <= 11;
}

bool IsQuadratic(uint32_t code)
{
    return code >= 12 && code <= 15;
}

// ---- Writing.

struct Writer
{
    ZtStringRef text;
    uint32_t previous = 0;
    bool ok = true;
};

void AppendNumber(Writer& x_writer, float value, bool space)
{
    char t_buffer[400];
    char* t_end = t_buffer;
    if (space && !(value < 0)) *t_end++ = ' ';
    std::to_chars_result t_result =
        std::to_chars(t_end, t_buffer + sizeof(t_buffer), double(value), std::chars_format::fixed, 6);
    if (t_result.ec != std::errc()) {
        x_writer.ok = false;
        return;
    }
    if (!ZtStringAppendNativeChars(x_writer.text, reinterpret_cast<const ZtNativeChar*>(t_buffer),
                                   uint32_t(t_result.ptr - t_buffer)))
        x_writer.ok = false;
}

bool WriteSegment(void* context, ZtGPathCommand command, const ZtGPoint* points, uint32_t point_count)
{
    Writer& t_writer = *static_cast<Writer*>(context);
    if (command == kZtGPathCommandEnd) return true;
    bool t_lettered = false;
    if (command != t_writer.previous) {
        static const char kLetters[] = " MLCQZ";
        if (command < sizeof(kLetters) - 1 &&
            !ZtStringAppendNativeChar(t_writer.text, ZtNativeChar(kLetters[command])))
            return t_writer.ok = false;
        t_writer.previous = command;
        t_lettered = true;
    }
    for (uint32_t i = 0; i < point_count && t_writer.ok; i++) {
        AppendNumber(t_writer, points[i].x, !t_lettered || i != 0);
        AppendNumber(t_writer, points[i].y, true);
    }
    return t_writer.ok;
}

} // namespace

bool ZtCanvasPathBuilderExecute(ZtCanvasPathBuilder& x_builder, uint32_t code, const float* n)
{
    bool t_relative = code != kClose && (code & 1) != 0;
    ZtGPoint t_origin = t_relative ? x_builder.current : ZtGPoint{0, 0};
    ZtGPathRef t_path = x_builder.path;
    switch (code) {
    case 0:
    case 1: {
        ZtGPoint p = Add(t_origin, n[0], n[1]);
        ZtGPathMoveTo(t_path, p.x, p.y);
        x_builder.start = x_builder.current = p;
        break;
    }
    case 2:
    case 3: {
        ZtGPoint p = Add(t_origin, n[0], n[1]);
        ZtGPathLineTo(t_path, p.x, p.y);
        x_builder.current = p;
        break;
    }
    case 4:
    case 5:
        x_builder.current.x = t_origin.x + n[0];
        ZtGPathLineTo(t_path, x_builder.current.x, x_builder.current.y);
        break;
    case 6:
    case 7:
        x_builder.current.y = t_origin.y + n[0];
        ZtGPathLineTo(t_path, x_builder.current.x, x_builder.current.y);
        break;
    case 8:
    case 9: {
        ZtGPoint c1 = Add(t_origin, n[0], n[1]), c2 = Add(t_origin, n[2], n[3]),
                 p = Add(t_origin, n[4], n[5]);
        ZtGPathCubicTo(t_path, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        x_builder.control = c2;
        x_builder.current = p;
        break;
    }
    case 10:
    case 11: {
        ZtGPoint c1 =
            IsCubic(x_builder.last) ? Reflect(x_builder.control, x_builder.current) : x_builder.current;
        ZtGPoint c2 = Add(t_origin, n[0], n[1]), p = Add(t_origin, n[2], n[3]);
        ZtGPathCubicTo(t_path, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        x_builder.control = c2;
        x_builder.current = p;
        break;
    }
    case 12:
    case 13: {
        ZtGPoint c = Add(t_origin, n[0], n[1]), p = Add(t_origin, n[2], n[3]);
        ZtGPathQuadraticTo(t_path, c.x, c.y, p.x, p.y);
        x_builder.control = c;
        x_builder.current = p;
        break;
    }
    case 14:
    case 15: {
        ZtGPoint c =
            IsQuadratic(x_builder.last) ? Reflect(x_builder.control, x_builder.current) : x_builder.current;
        ZtGPoint p = Add(t_origin, n[0], n[1]);
        ZtGPathQuadraticTo(t_path, c.x, c.y, p.x, p.y);
        x_builder.control = c;
        x_builder.current = p;
        break;
    }
    case 16:
    case 17: {
        ZtGPoint p = Add(t_origin, n[5], n[6]);
        ZtGPathArcTo(t_path, n[0], n[1], n[2], n[3] != 0, n[4] != 0, p.x, p.y);
        x_builder.current = p;
        break;
    }
    case kClose:
        ZtGPathCloseSubpath(t_path);
        x_builder.current = x_builder.start;
        break;
    default:
        return false;
    }
    x_builder.last = code;
    return ZtGPathIsValid(t_path);
}

bool ZtCanvasPathParseInstructions(const char* text, uint32_t length, ZtGPathRef path, bool& r_complete)
{
    r_complete = false;
    ZtCanvasPathBuilder t_builder{path, {0, 0}, {0, 0}, {0, 0}, 0};
    Parser t_parser{text, length};
    bool t_first = true;
    uint32_t t_code = 0;
    for (;;) {
        t_parser.SkipWhitespace();
        if (t_parser.position >= length) break;
        const Command* t_command = FindCommand(uint8_t(text[t_parser.position]));
        bool t_explicit = t_command != nullptr;
        if (t_explicit) t_parser.position++;

        if (t_first) {
            if (!t_explicit || (t_command->code != kMoveTo && t_command->code != kMoveToRelative))
                return Fail("Path must begin with moveto command", t_parser.position);
            t_code = t_command->code;
        } else if (t_explicit) {
            t_code = t_command->code;
        } else if (t_code == kClose) {
            return Fail("Path command character expected", t_parser.position);
        } else if (t_code == kMoveTo) {
            t_code = kLineTo;
        } else if (t_code == kMoveToRelative) {
            t_code = kLineToRelative;
        }
        t_first = false;

        float t_numbers[7];
        uint32_t t_count = NumberCountOf(t_code);
        for (uint32_t i = 0; i < t_count; i++)
            if (!t_parser.ReadNumber(t_numbers[i])) return Fail("Expected number value", t_parser.position);
        if (!ZtCanvasPathBuilderExecute(t_builder, t_code, t_numbers)) return true;
    }
    r_complete = true;
    return true;
}

bool ZtCanvasPathWriteInstructions(ZtGPathRef path, ZtStringRef& r_text)
{
    if (ZtGPathIsEmpty(path)) return ZtCanvasDeliver(kZtEmptyString, r_text);
    Writer t_writer{nullptr};
    if (!ZtStringCreateMutable(0, t_writer.text)) return false;
    ZtGPathIterate(path, WriteSegment, &t_writer);
    if (!t_writer.ok) {
        ZtValueRelease(t_writer.text);
        return ZtErrorIsPending() ? false : ZtErrorThrowOutOfMemory();
    }
    if (ZtStringCopyAndRelease(t_writer.text, r_text)) return true;
    ZtValueRelease(t_writer.text);
    return false;
}
