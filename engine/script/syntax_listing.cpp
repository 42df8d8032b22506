// The syntax listing's context, frames and line forms.
#include "engine/script/syntax_listing.h"

#include <cstdarg>
#include <cstdlib>
#include <new>

namespace {

// There is one entry for each open statement or expression. The innermost one decides which
// registers a call line lists and which number stands in front of it. The registers themselves lie
// on the context's shared stack; a frame only remembers where its part begins, so frames nest
// without copying.
struct Frame
{
    uint32_t first;  // line, or the first value of the frame
    uint32_t second; // column
    uint32_t mark;   // register stack count when the frame opened
    bool expression;
    // Holds 0 in a statement frame, where `expression` is false and FrameResult does not read it.
    uint32_t result; // the result register of an expression frame
};

// Grows a malloc'd array by doubling from 16 entries; false when memory runs out.
template <typename T> bool Reserve(T*& x_items, uint32_t& x_capacity, uint32_t needed)
{
    if (needed <= x_capacity) return true;
    // Doubling goes on from the present capacity: a request for 40 entries on an empty array steps
    // through 16 and 32 to 64. The number of entries in use is the caller's to count.
    uint32_t capacity = x_capacity == 0 ? 16 : x_capacity;
    while (capacity < needed)
        capacity *= 2;
    // The result goes into a separate pointer because a failed realloc leaves the old block valid,
    // and x_items must still own it. Entries are moved as raw bytes, so T has to be a plain type,
    // as uint32_t and Frame are.
    void* grown = realloc(x_items, sizeof(T) * capacity);
    if (grown == nullptr) return false;
    x_items = static_cast<T*>(grown);
    x_capacity = capacity;
    return true;
}

// The indentation of the listing, shared by every context as the line forms expect.
uint32_t s_indent = 0;

// WriteLineV prints a prefix of this string, so its length and the cap used there belong together.
const char kSpaces[] = "                                ";

} // namespace

// Holds all that one listing needs except the indentation. Within a handler next_register only
// rises, while register_count falls when a frame closes, so a number dropped from the stack is not
// handed out again until the next handler begins.
struct ZtCompileContext
{
    uint32_t next_register = 0;
    uint32_t* registers = nullptr;
    uint32_t register_capacity = 0;
    uint32_t register_count = 0;
    Frame* frames = nullptr;
    uint32_t frame_capacity = 0;
    uint32_t frame_count = 0;
    // Owned by the context and mutable; every line form appends to it in place.
    ZtStringRef listing = nullptr;
};

namespace {

// Works in two steps: the arguments become a string of their own, which is then appended behind
// the indentation. If formatting fails the line is left out, but Begin and End still move the
// indentation, so the lines that follow keep their depth.
void WriteLineV(ZtCompileContext* context, const char* format, va_list args)
{
    ZtStringRef text;
    if (!ZtStringFormatV(text, format, args)) return;
    // Deeper nesting is still counted in s_indent and only printed at 32, so closing levels from a
    // depth of 40 comes back to the right column.
    int indent = int(s_indent < 32 ? s_indent : 32);
    // The text is passed as an argument, not as the format, so a percent sign inside a name or a
    // description is written as it stands.
    ZtStringAppendFormat(context->listing, "%.*s%@\n", indent, kSpaces, text);
    ZtValueRelease(text);
}

void WriteLine(ZtCompileContext* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLineV(context, format, args);
    va_end(args);
}

void Begin(ZtCompileContext* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLineV(context, format, args);
    va_end(args);
    s_indent += 2;
}

void End(ZtCompileContext* context, const char* text)
{
    // The floor at 0 keeps an "end" without a "begin" from wrapping the unsigned value round to a
    // huge depth.
    s_indent = s_indent >= 2 ? s_indent - 2 : 0;
    WriteLine(context, "%s", text);
}

// Takes the next register and pushes it; the register's number is answered even when the stack
// could not grow, so that the listing stays readable.
uint32_t PushRegister(ZtCompileContext* context)
{
    uint32_t reg = context->next_register++;
    // The count rises only when the entry has been stored, so every index below register_count
    // holds a real register number.
    if (Reserve(context->registers, context->register_capacity, context->register_count + 1))
        context->registers[context->register_count++] = reg;
    return reg;
}

// The mark is passed in, not read here, because an expression has already pushed its result
// register by the time its frame opens and the count would then be one too high.
void OpenFrame(ZtCompileContext* context, uint32_t first, uint32_t second, uint32_t mark, bool expression,
               uint32_t result)
{
    if (!Reserve(context->frames, context->frame_capacity, context->frame_count + 1)) return;
    context->frames[context->frame_count++] = Frame{first, second, mark, expression, result};
}

// Pops the innermost frame and cuts the register stack back to its mark: a statement opened at
// count 2 that pushed three registers goes from 5 back to 2. Without an open frame nothing
// happens.
void CloseFrame(ZtCompileContext* context)
{
    if (context->frame_count == 0) return;
    Frame& frame = context->frames[--context->frame_count];
    // The count may only be lowered. ZtCompileBeginHandler can empty the stack while a frame is
    // open, and raising the count to the mark would bring back entries already dropped.
    if (frame.mark < context->register_count) context->register_count = frame.mark;
}

// The pointer leads into the frames array, which the next OpenFrame may move, so it must not be
// kept across one.
const Frame* CurrentFrame(const ZtCompileContext* context)
{
    return context->frame_count == 0 ? nullptr : &context->frames[context->frame_count - 1];
}

// The registers of the current frame from `skip` on, as "a, b, c"; all indexes when `indexes` is
// null, else those listed.
ZtStringRef JoinFrameRegisters(const ZtCompileContext* context, uint32_t skip, const uint32_t* indexes,
                               uint32_t count)
{
    // The caller releases the string. Null means it could not be created, and Exec and Eval then
    // write no line.
    ZtStringRef joined;
    if (!ZtStringCreateMutable(0, joined)) return nullptr;
    const Frame* frame = CurrentFrame(context);
    // With no frame open, the whole stack counts as the frame.
    uint32_t start = frame != nullptr ? frame->mark : 0;
    // The stack can be shorter than the mark after a handler has reset it; the clamp keeps the
    // subtraction below from wrapping.
    if (start > context->register_count) start = context->register_count;
    uint32_t available = context->register_count - start;
    bool first = true;
    // The separator goes in front of every entry but the first one written, so an index that is
    // passed over leaves no stray comma.
    auto append = [&](uint32_t reg) {
        ZtStringAppendFormat(joined, first ? "%u" : ", %u", reg);
        first = false;
    };
    if (indexes == nullptr) {
        // Positions count from the frame's mark. With mark 1 and registers 4, 5, 6, 7 on the stack
        // the frame holds 5, 6, 7, and a skip of 1 lists "6, 7".
        for (uint32_t i = skip; i < available; i++)
            append(context->registers[start + i]);
    } else {
        // `skip` does not shift listed indexes: in an expression frame index 0 is the result
        // register and 1 the first argument. The order given is kept, so {2, 1} lists the second
        // argument before the first.
        for (uint32_t i = 0; i < count; i++)
            if (indexes[i] < available) append(context->registers[start + indexes[i]]);
    }
    return joined;
}

// An expression frame's result register is the first of its frame; its arguments follow it.
uint32_t FrameResult(const ZtCompileContext* context)
{
    const Frame* frame = CurrentFrame(context);
    // 0 is also the number of a handler's first register, so a caller that must know the kind of
    // frame tests `expression` itself, as Eval does.
    return frame != nullptr && frame->expression ? frame->result : 0;
}

void Exec(ZtCompileContext* context, const char* method, const uint32_t* indexes, uint32_t count)
{
    ZtStringRef args = JoinFrameRegisters(context, 0, indexes, count);
    if (args == nullptr) return;
    WriteLine(context, "-: exec %s(%@)", method, args);
    ZtValueRelease(args);
}

// Names the register that ZtCompileBeginExpression took instead of taking a new one, so the call
// pushes nothing. With result 3 and arguments 4 and 5 the line ends in "(4, 5)" and starts with
// "3: eval".
void Eval(ZtCompileContext* context, const char* method, const uint32_t* indexes, uint32_t count)
{
    const Frame* frame = CurrentFrame(context);
    uint32_t skip = frame != nullptr && frame->expression ? 1 : 0;
    ZtStringRef args = JoinFrameRegisters(context, skip, indexes, count);
    if (args == nullptr) return;
    WriteLine(context, "%u: eval %s(%@)", FrameResult(context), method, args);
    ZtValueRelease(args);
}

} // namespace

bool ZtCompileContextCreate(ZtCompileContext*& r_context)
{
    auto* context = new (std::nothrow) ZtCompileContext;
    if (context == nullptr) return false;
    // Only the listing is made up front; the two arrays stay null until Reserve first grows them.
    // r_context is written on success alone.
    if (!ZtStringCreateMutable(0, context->listing)) {
        delete context;
        return false;
    }
    r_context = context;
    return true;
}

void ZtCompileContextDestroy(ZtCompileContext* context)
{
    if (context == nullptr) return;
    // The arrays come from realloc, so they go back through free, which accepts the null of an
    // array that never grew.
    free(context->registers);
    free(context->frames);
    ZtValueRelease(context->listing);
    delete context;
}

ZtStringRef ZtCompileContextGetListing(const ZtCompileContext* context)
{
    return context->listing;
}

uint32_t ZtCompileContextGetRegisterCount(const ZtCompileContext* context)
{
    return context->register_count;
}

uint32_t ZtCompileContextGetFrameCount(const ZtCompileContext* context)
{
    return context->frame_count;
}

void ZtCompileBeginHandlerList(ZtCompileContext* context)
{
    Begin(context, "begin handler list");
}

void ZtCompileEndHandlerList(ZtCompileContext* context)
{
    End(context, "end handler list");
}

void ZtCompileBeginHandler(ZtCompileContext* context, const char* kind, ZtNameRef name)
{
    // Numbers start again at 0, so a handler's lines do not depend on the handlers before it. The
    // array itself is kept for reuse.
    context->next_register = 0;
    context->register_count = 0;
    Begin(context, "begin %s handler %@", kind, name);
}

void ZtCompileEndHandler(ZtCompileContext* context)
{
    End(context, "end handler");
}

void ZtCompileBeginStatement(ZtCompileContext* context, uint16_t line, uint16_t column)
{
    Begin(context, "begin statement");
    OpenFrame(context, line, column, context->register_count, false, 0);
}

void ZtCompileEndStatement(ZtCompileContext* context)
{
    End(context, "end statement");
    CloseFrame(context);
}

void ZtCompileBeginExpression(ZtCompileContext* context, uint16_t line, uint16_t column)
{
    Begin(context, "begin expression");
    // Taken before the push so that the result register is entry 0 of the new frame and the
    // arguments start at 1, where Eval begins to list.
    uint32_t mark = context->register_count;
    uint32_t result = PushRegister(context);
    OpenFrame(context, line, column, mark, true, result);
}

void ZtCompileEndExpression(ZtCompileContext* context)
{
    End(context, "end expression");
    CloseFrame(context);
}

void ZtCompileGlobal(ZtCompileContext* context, ZtNameRef name)
{
    WriteLine(context, "global %@", name);
}

void ZtCompileParameter(ZtCompileContext* context, ZtNameRef name, bool by_reference)
{
    WriteLine(context, "%sparam %@", by_reference ? "ref " : "", name);
}

void ZtCompileLocal(ZtCompileContext* context, ZtNameRef name, ZtValueRef value)
{
    if (value == nullptr) {
        WriteLine(context, "local %@", name);
        return;
    }
    ZtStringRef description;
    if (!ZtValueCopyDescription(value, description)) return;
    WriteLine(context, "local %@ = \"%@\"", name, description);
    ZtValueRelease(description);
}

void ZtCompilePushInteger(ZtCompileContext* context, int32_t value)
{
    // The register is taken while the arguments are evaluated, so it is used up even if the line
    // cannot be formatted. The other push forms work the same way.
    WriteLine(context, "%u: push int(%d)", PushRegister(context), value);
}

void ZtCompilePushUnsigned(ZtCompileContext* context, uint32_t value)
{
    WriteLine(context, "%u: push uint(%u)", PushRegister(context), value);
}

void ZtCompilePushDouble(ZtCompileContext* context, double value)
{
    WriteLine(context, "%u: push double(%lf)", PushRegister(context), value);
}

void ZtCompilePushPoint(ZtCompileContext* context, int16_t x, int16_t y)
{
    WriteLine(context, "%u: push point (%d, %d)", PushRegister(context), int(x), int(y));
}

void ZtCompilePushRectangle(ZtCompileContext* context, int16_t x, int16_t y, uint16_t width, uint16_t height)
{
    WriteLine(context, "%u: push rectangle (%d, %d, %u, %u)", PushRegister(context), int(x), int(y),
              unsigned(width), unsigned(height));
}

void ZtCompilePushEnum(ZtCompileContext* context, const char* type_name, int32_t value)
{
    WriteLine(context, "%u: push enum %s(%d)", PushRegister(context), type_name, value);
}

void ZtCompilePushNil(ZtCompileContext* context)
{
    WriteLine(context, "%u: push nil", PushRegister(context));
}

void ZtCompilePushBoolean(ZtCompileContext* context, bool value)
{
    WriteLine(context, "%u: push bool(%s)", PushRegister(context), value ? "true" : "false");
}

void ZtCompilePushValue(ZtCompileContext* context, ZtValueRef value)
{
    ZtStringRef description;
    // The description comes before the register: if it fails, neither the numbering nor the stack
    // moves.
    if (!ZtValueCopyDescription(value, description)) return;
    WriteLine(context, "%u: push value(%@)", PushRegister(context), description);
    ZtValueRelease(description);
}

void ZtCompilePushNativeChars(ZtCompileContext* context, const ZtNativeChar* chars, uint32_t length)
{
    ZtStringRef text;
    if (!ZtStringCreateWithNativeChars(chars, length, text)) return;
    ZtCompilePushValue(context, text);
    ZtValueRelease(text);
}

void ZtCompilePushList(ZtCompileContext* context, uint32_t count)
{
    // Cutting the count to the stack's size keeps the start index below from wrapping. The whole
    // stack is meant here, not just the current frame's part.
    if (count > context->register_count) count = context->register_count;
    ZtStringRef joined;
    if (!ZtStringCreateMutable(0, joined)) return;
    // With registers 2, 3, 4 on the stack and a count of 2 this gives "3, 4". `i + count` equals
    // register_count at the first entry only, the one written without a comma.
    for (uint32_t i = context->register_count - count; i < context->register_count; i++)
        ZtStringAppendFormat(joined, i + count == context->register_count ? "%u" : ", %u",
                             context->registers[i]);
    // The list takes its register after its members are joined, since it would otherwise count
    // among the last registers itself. The members stay on the stack beneath it.
    WriteLine(context, "%u: push list(%@)", PushRegister(context), joined);
    ZtValueRelease(joined);
}

void ZtCompileExecMethod(ZtCompileContext* context, const char* method)
{
    Exec(context, method, nullptr, 0);
}

void ZtCompileExecMethodMapped(ZtCompileContext* context, const char* method, const uint32_t* indexes,
                               uint32_t count)
{
    Exec(context, method, indexes, count);
}

void ZtCompileEvalMethod(ZtCompileContext* context, const char* method)
{
    Eval(context, method, nullptr, 0);
}

void ZtCompileEvalMethodMapped(ZtCompileContext* context, const char* method, const uint32_t* indexes,
                               uint32_t count)
{
    Eval(context, method, indexes, count);
}

void ZtCompileUnimplemented(ZtCompileContext* context)
{
    const Frame* frame = CurrentFrame(context);
    if (frame != nullptr && frame->expression)
        WriteLine(context, "%u: eval unimplemented", frame->result);
    else
        WriteLine(context, "-: exec unimplemented");
}

void ZtCompileReturn(ZtCompileContext* context)
{
    // Looks at the top of the whole stack; an empty stack gives 0.
    uint32_t last = context->register_count > 0 ? context->registers[context->register_count - 1] : 0;
    WriteLine(context, "%u: return %u", FrameResult(context), last);
}
