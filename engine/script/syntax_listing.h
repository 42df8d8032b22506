// The syntax listing: a debugging aid that writes a parsed handler list as text in a register-machine
// notation, showing how each statement would be lowered to calls of exec-library methods. Every
// syntax class's Compile operation writes its lines through these functions; nothing is executed.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

struct ZtCompileContext;

// A new context with an empty listing; false when memory runs out. Destroy frees it.
bool ZtCompileContextCreate(ZtCompileContext*& r_context);
void ZtCompileContextDestroy(ZtCompileContext* context);
// The listing written so far (borrowed).
ZtStringRef ZtCompileContextGetListing(const ZtCompileContext* context);
// The registers pushed and not yet dropped, and the frames open (for callers that check balance).
uint32_t ZtCompileContextGetRegisterCount(const ZtCompileContext* context);
uint32_t ZtCompileContextGetFrameCount(const ZtCompileContext* context);

// ---- Structure. Each "begin" line raises the indentation by 2 for the lines after it, each "end"
// line lowers it first.
void ZtCompileBeginHandlerList(ZtCompileContext* context);
void ZtCompileEndHandlerList(ZtCompileContext* context);
// `kind` is the handler's kind text ("on", "private command", "function", "get prop" ...). Resets
// the next register and the register stack.
void ZtCompileBeginHandler(ZtCompileContext* context, const char* kind, ZtNameRef name);
void ZtCompileEndHandler(ZtCompileContext* context);
// A statement frame; ending it drops the registers pushed inside it.
void ZtCompileBeginStatement(ZtCompileContext* context, uint16_t line, uint16_t column);
void ZtCompileEndStatement(ZtCompileContext* context);
// An expression frame with a new result register, pushed in the enclosing frame.
void ZtCompileBeginExpression(ZtCompileContext* context, uint16_t line, uint16_t column);
void ZtCompileEndExpression(ZtCompileContext* context);

// ---- Declarations.
void ZtCompileGlobal(ZtCompileContext* context, ZtNameRef name);
void ZtCompileParameter(ZtCompileContext* context, ZtNameRef name, bool by_reference);
// `value` may be null: a local without an initial value.
void ZtCompileLocal(ZtCompileContext* context, ZtNameRef name, ZtValueRef value);

// ---- Values: each takes the next register, pushes it and writes a line numbered with it.
void ZtCompilePushInteger(ZtCompileContext* context, int32_t value);
void ZtCompilePushUnsigned(ZtCompileContext* context, uint32_t value);
void ZtCompilePushDouble(ZtCompileContext* context, double value);
void ZtCompilePushPoint(ZtCompileContext* context, int16_t x, int16_t y);
void ZtCompilePushRectangle(ZtCompileContext* context, int16_t x, int16_t y, uint16_t width, uint16_t height);
void ZtCompilePushEnum(ZtCompileContext* context, const char* type_name, int32_t value);
void ZtCompilePushNil(ZtCompileContext* context);
void ZtCompilePushBoolean(ZtCompileContext* context, bool value);
void ZtCompilePushValue(ZtCompileContext* context, ZtValueRef value);
void ZtCompilePushNativeChars(ZtCompileContext* context, const ZtNativeChar* chars, uint32_t length);
// Pushes a list of the last `count` pushed registers (fewer when fewer are pushed).
void ZtCompilePushList(ZtCompileContext* context, uint32_t count);

// ---- Calls. `method` is the method's name, its module and operation joined by a dot
// ("Strings.ConcatenateWithComma"). The mapped forms pick the current frame's registers by index;
// indexes outside the frame are skipped.
void ZtCompileExecMethod(ZtCompileContext* context, const char* method);
void ZtCompileExecMethodMapped(ZtCompileContext* context, const char* method, const uint32_t* indexes,
                               uint32_t count);
void ZtCompileEvalMethod(ZtCompileContext* context, const char* method);
void ZtCompileEvalMethodMapped(ZtCompileContext* context, const char* method, const uint32_t* indexes,
                               uint32_t count);
// The bases' defaults: "-: exec unimplemented" in a statement frame, "%d: eval unimplemented" in an
// expression frame.
void ZtCompileUnimplemented(ZtCompileContext* context);
// "%d: return %d": the current frame's result register and the last pushed register.
void ZtCompileReturn(ZtCompileContext* context);
