// Execution of statement lists, conditionals, loops, "switch" and "try".
#include "engine/script/control_structures.h"

#include <cstring>
#include <typeinfo>

#include "engine/core/globals.h"
#include "engine/core/legacy_array.h"
#include "engine/core/number_format.h"
#include "engine/core/screen.h"
#include "engine/exec/chunk_iterators.h"
#include "engine/exec/exec_failure.h"
#include "engine/objects/redraw.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/fast_operand.h"
#include "engine/script/number_form.h"
#include "engine/script/number_form_program.h"
#include "engine/script/statement.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/statements/control_statements.h"
#include "foundation/include/zt_array_entries.h"

namespace {

bool AbortKeyPressed()
{
    return g_screen != nullptr && g_screen->AbortKeyPressed();
}

// Runs one statement at its position: the statement's status, with the context's set back to 1.
uint32_t RunStatement(ZtExecContext& context, ZtStatement* statement)
{
    context.SetLineAndColumn(statement->GetLine(), statement->GetColumn());
    statement->Exec(context);
    uint32_t result = context.GetStatus();
    context.SetStatus(kZtExecStatusNormal);
    if (g_pendingActions != 0) ZtEngineRunPendingActions(~0u);
    return result;
}

// The debugger's error stop may repeat a failing statement while tracing; the final result.
uint32_t RepeatUnderDebugger(ZtExecContext& context, ZtStatement* statement, uint32_t code)
{
    uint32_t result = kZtExecStatusError;
    while (ZtDebuggerErrorStop(context, statement->GetLine(), statement->GetColumn(), code)) {
        context.SetStatus(kZtExecStatusNormal);
        uint32_t again = RunStatement(context, statement);
        if (!g_debuggerTracing) break;
        result = again;
        if (result == kZtExecStatusNormal) break;
    }
    ZtDebuggerFinishRepeat();
    return result;
}

bool DebuggerMayStop()
{
    return ZtDebuggerIsActive() && g_tryDepth <= 0 && !g_lockErrors;
}

// How a loop goes on after one turn of its body: false ends the loop. Shared by every loop form so
// that exits, "next repeat", the abort key and the debugger behave the same in each; inline, since
// it runs once a turn.
// `r_watched` is set when the debugger saw the turn's end (it may have changed anything).
[[gnu::always_inline]] inline bool ContinueAfterBody(ZtExecContext& context, uint32_t result, uint16_t line,
                                                     uint16_t column, bool& r_ended_by_result,
                                                     bool& r_watched)
{
    r_ended_by_result = false;
    if ((result == kZtExecStatusNormal && g_exitToTop) ||
        (result != kZtExecStatusNormal && result != kZtExecStatusNextRepeat)) {
        r_ended_by_result = true;
        if (result != kZtExecStatusExitRepeat) context.SetStatus(result);
        return false;
    }
    if (AbortKeyPressed()) {
        context.Throw(488);
        return false;
    }
    if (ZtDebuggerIsActive()) {
        r_watched = true;
        ZtDebuggerStatementHook(context, line, column);
        if (g_exitToTop) return false;
    }
    return true;
}

[[gnu::always_inline]] inline bool ContinueAfterBody(ZtExecContext& context, uint32_t result, uint16_t line,
                                                     uint16_t column, bool& r_ended_by_result)
{
    bool watched = false;
    return ContinueAfterBody(context, result, line, column, r_ended_by_result, watched);
}

// What a statement list does once one of its statements has run and given `x_result`: true to go on
// with the next statement, else the list ends with `x_result`.
[[gnu::always_inline]] inline bool GoOnAfter(ZtExecContext& context, ZtStatement* statement, uint32_t code,
                                             uint32_t& x_result)
{
    if (x_result == kZtExecStatusNormal) return !g_exitToTop;
    if (x_result != kZtExecStatusError) return false;
    if (DebuggerMayStop()) x_result = RepeatUnderDebugger(context, statement, code);
    if (x_result == kZtExecStatusNormal) return true;
    if (g_exitToTop) {
        x_result = kZtExecStatusNormal;
        return false;
    }
    context.Throw(code);
    context.SetStatus(kZtExecStatusNormal);
    x_result = kZtExecStatusError;
    return false;
}

// The statements of a list in order: ZtExecStatementList, inline in the counting loop, whose turns
// are mostly this, and in "if".
[[gnu::always_inline]] inline uint32_t RunStatementList(ZtExecContext& context, ZtStatement* list,
                                                        uint32_t code)
{
    uint32_t result = kZtExecStatusNormal;
    for (ZtStatement* statement = list; statement != nullptr; statement = statement->GetNext()) {
        if (ZtDebuggerIsActive()) {
            ZtDebuggerStatementHook(context, statement->GetLine(), statement->GetColumn());
            if (g_exitToTop) return result;
        }
        result = RunStatement(context, statement);
        if (!GoOnAfter(context, statement, code, result)) return result;
    }
    return result;
}

// The codes a failing statement adds for the list it is in: the loop's body, or the list of an "if"
// or a "switch".
uint32_t ListCode(const ZtLoopForm* form, int32_t parent)
{
    if (parent < 0) return 490;
    return ZtLoopFormIsSwitch(form, uint32_t(parent)) ? 587 : 253;
}

// The rest of a turn of a loop form the general way, from statement `entry` (`run`: itself too;
// else from the one after it, which has run), as the statement lists holding it would go on.
uint32_t RunTurnOnFrom(ZtExecContext& context, const ZtLoopForm* form, uint32_t entry, bool run)
{
    int32_t parent;
    ZtStatement* statement = ZtLoopFormStatement(form, entry, parent);
    uint32_t result = kZtExecStatusNormal;
    if (run)
        result = RunStatementList(context, statement, ListCode(form, parent));
    else if (GoOnAfter(context, statement, ListCode(form, parent), result))
        result = RunStatementList(context, statement->GetNext(), ListCode(form, parent));
    while (parent >= 0) {
        // The "if" or "switch" holding the list has the list's result as its status (a switch's
        // "break" ends only the switch), which its run as a statement takes and sets back before
        // what waits after a statement.
        if (result == kZtExecStatusExitSwitch && ZtLoopFormIsSwitch(form, uint32_t(parent)))
            result = kZtExecStatusNormal;
        statement = ZtLoopFormStatement(form, uint32_t(parent), parent);
        context.SetStatus(kZtExecStatusNormal);
        if (g_pendingActions != 0) ZtEngineRunPendingActions(~0u);
        if (GoOnAfter(context, statement, ListCode(form, parent), result))
            result = RunStatementList(context, statement->GetNext(), ListCode(form, parent));
    }
    return result;
}

// One turn of a loop's body: ZtExecRepeatBodyOnce, inline in the counting loop.
[[gnu::always_inline]] inline void RunBodyOnce(ZtExecContext& context, ZtStatement* body, uint16_t line,
                                               uint16_t column, bool& r_stop)
{
    uint32_t result = RunStatementList(context, body, 490);
    bool ended;
    r_stop = !ContinueAfterBody(context, result, line, column, ended);
}

// A loop body that is one "if" (the usual "if c is in ... then ..." of a character loop), whose
// turns skip the statement's own calls while its condition answers a flag of its own.
ZtIfStatement* SingleIfOf(ZtStatement* body)
{
    if (body == nullptr || body->GetNext() != nullptr || typeid(*body) != typeid(ZtIfStatement))
        return nullptr;
    ZtIfStatement* statement = static_cast<ZtIfStatement*>(body);
    return statement->GetCondition() != nullptr ? statement : nullptr;
}

// One turn of a body that is the one "if" `statement`: the turn RunBodyOnce gives, as the list,
// the statement and ZtExecIf would run it. Under the debugger, and for a condition that wants the
// general evaluation (which has then done nothing), the general way.
[[gnu::always_inline]] inline void RunIfBodyOnce(ZtExecContext& context, ZtIfStatement* statement,
                                                 uint16_t line, uint16_t column, bool& r_stop)
{
    ZtExpression* condition = statement->GetCondition();
    bool flag = false;
    ZtFastNumber answer = kZtFastNumberNone;
    if (!ZtDebuggerIsActive() && condition->AnswersFastFlag()) {
        context.SetLineAndColumn(statement->GetLine(), statement->GetColumn());
        answer = condition->EvalFastFlag(context, flag);
    }
    if (answer == kZtFastNumberNone) {
        RunBodyOnce(context, statement, line, column, r_stop);
        return;
    }
    uint32_t result;
    if (answer == kZtFastNumberFailed) {
        // As the general evaluation reports a condition that fails.
        context.Throw(252);
        result = context.GetStatus();
    } else {
        ZtStatement* branch = flag ? statement->GetThen() : statement->GetElse();
        result = branch != nullptr ? RunStatementList(context, branch, 253) : kZtExecStatusNormal;
    }
    context.SetStatus(kZtExecStatusNormal);
    if (g_pendingActions != 0) ZtEngineRunPendingActions(~0u);
    GoOnAfter(context, statement, 490, result);
    bool ended;
    r_stop = !ContinueAfterBody(context, result, line, column, ended);
}

void RepeatConditional(ZtExecContext& context, ZtStatement* body, ZtExpression* condition, bool until,
                       uint16_t line, uint16_t column)
{
    for (;;) {
        if (condition != nullptr) {
            bool flag = false;
            if (!context.EvalExprAsTrueFlag(condition, 491, flag)) return;
            if (flag == until) return;
        }
        uint32_t result = ZtExecStatementList(context, body, 490);
        bool ended;
        if (!ContinueAfterBody(context, result, line, column, ended)) return;
    }
}

// A text unit of a for-each loop as a chunk unit of the foundation's iterators.
ZtChunkUnit ChunkUnitOf(uint32_t unit)
{
    switch (unit) {
    case kZtRepeatUnitCodepoint:
        return kZtChunkUnitCodepoint;
    case kZtRepeatUnitCodeunit:
        return kZtChunkUnitCodeunit;
    case kZtRepeatUnitItem:
        return kZtChunkUnitItem;
    case kZtRepeatUnitLine:
        return kZtChunkUnitLine;
    case kZtRepeatUnitParagraph:
        return kZtChunkUnitParagraph;
    case kZtRepeatUnitToken:
        return kZtChunkUnitToken;
    case kZtRepeatUnitSentence:
        return kZtChunkUnitSentence;
    case kZtRepeatUnitWord:
        return kZtChunkUnitWord;
    case kZtRepeatUnitTrueWord:
        return kZtChunkUnitTrueWord;
    default:
        return kZtChunkUnitCharacter;
    }
}

void ForEachByte(ZtExecContext& context, ZtStatement* body, ZtDataRef data, ZtVariableRef* variable,
                 uint16_t line, uint16_t column)
{
    uint32_t length = ZtDataGetLength(data);
    ZtDataRef last = nullptr;
    bool stop = false;
    for (uint32_t i = 0; i < length && !stop; i++) {
        ZtDataRef unit;
        if (!ZtDataCreateWithBytes(ZtDataGetBytePtr(data) + i, 1, unit)) return;
        ZtValueRelease(last);
        last = unit;
        if (!variable->Set(context, unit, kZtVariableSetInto)) break;
        ZtExecRepeatBodyOnce(context, body, line, column, stop);
    }
    // The variable holds the last unit after the loop, whatever the body did to it.
    if (last != nullptr && !stop) {
        uint32_t status = context.GetStatus();
        variable->Set(context, last, kZtVariableSetInto);
        context.SetStatus(status);
    }
    ZtValueRelease(last);
}

// The element whose key is the decimal text of `key`; keys of a sequence may be negative. The
// lookup makes no name, so it cannot fail for want of memory.
bool FetchElementAtKey(ZtArrayRef array, int64_t key, ZtValueRef& r_value)
{
    return ZtArrayFetchValueWithNumber(array, key, r_value);
}

void ForEachElement(ZtExecContext& context, ZtStatement* body, ZtArrayRef array, ZtVariableRef* variable,
                    bool keys, uint16_t line, uint16_t column)
{
    bool stop = false;
    int32_t first = 0;
    uint32_t count = ZtArrayGetCount(array);
    if (!keys && ZtArrayIsSequenceFrom(array, first)) {
        for (uint32_t i = 0; i < count && !stop; i++) {
            ZtValueRef element;
            if (!FetchElementAtKey(array, int64_t(first) + i, element)) break;
            if (!variable->Set(context, element, kZtVariableSetInto)) return;
            ZtExecRepeatBodyOnce(context, body, line, column, stop);
        }
        return;
    }
    uint32_t cursor = 0;
    if (!keys) {
        ZtArrayEntry entry;
        while (!stop && ZtArrayIterateEntries(array, cursor, entry)) {
            if (!variable->Set(context, entry.value, kZtVariableSetInto)) return;
            ZtExecRepeatBodyOnce(context, body, line, column, stop);
        }
        return;
    }
    ZtNameRef key;
    ZtValueRef element;
    while (!stop && ZtArrayIterate(array, cursor, key, element)) {
        if (!variable->Set(context, ZtValueRef(key), kZtVariableSetInto)) return;
        ZtExecRepeatBodyOnce(context, body, line, column, stop);
    }
    // A key whose name could not be made ends the loop as a failure, not as the last key.
    if (cursor == kZtArrayIterateFailed) ZtExecFailWithoutError(context);
}

void ForEachTextUnit(ZtExecContext& context, ZtStatement* body, ZtStringRef text, ZtVariableRef* variable,
                     ZtChunkUnit unit, uint16_t line, uint16_t column)
{
    // Words and characters go into the text the variable holds when nothing else holds it (the
    // usual case: the body reads or compares the unit and lets it go), instead of into a new copy
    // each turn.
    bool characters =
        unit == kZtChunkUnitCharacter || unit == kZtChunkUnitCodepoint || unit == kZtChunkUnitCodeunit;
    bool in_place = (characters || unit == kZtChunkUnitWord || unit == kZtChunkUnitTrueWord) &&
                    !variable->DesignatesElement() && !ZtStringIsMutable(text);
    // A native text whose characters are its bytes (the usual case) is walked by position, as its
    // iterator would walk it: the text is immutable, so its length never changes, and no delimiter
    // matters.
    bool by_position = in_place && characters && ZtStringIsNative(text) &&
                       ZtChunkEffectiveUnit(text, unit) == kZtChunkUnitCodeunit;
    ZtChunkIterator* iterator = nullptr;
    if (!by_position) {
        iterator =
            ZtChunkIteratorCreateForContext(context, text, ZtChunkType(uint32_t(kZtChunkTypeLine) + unit));
        if (iterator == nullptr) return;
    }
    uint32_t length = by_position ? ZtStringGetLength(text) : 0;
    ZtRange last = {0, 0};
    bool stop = false;
    bool any = false;
    ZtIfStatement* single_if = SingleIfOf(body);
    for (uint32_t position = 0; !stop; position++) {
        ZtRange range;
        if (by_position) {
            if (position >= length) break;
            range = ZtRange{position, 1};
        } else {
            // A body that changes the line or item delimiter changes how the rest of the text splits.
            if (!ZtChunkIteratorAdvanceForContext(context, iterator)) break;
            range = iterator->GetChunkRange();
        }
        // Resolved each turn: the body may run calls that move the frames of locals.
        ZtVariable* target = in_place ? variable->ResolveQuickly(context) : nullptr;
        // The byte is read each turn: a body may have the text widened in place (it stays the same
        // text), and then it takes the general way.
        ZtNativeChar byte;
        if (target != nullptr && by_position && ZtStringGetNativeUnit(text, position, byte) &&
            target->StoreNativeCharInPlace(context, byte)) {
            any = true;
            last = range;
        } else if (target == nullptr || !target->StoreSubstringInPlace(context, text, range)) {
            ZtStringRef chunk;
            if (!ZtStringCopySubstring(text, range, chunk)) break;
            any = true;
            last = range;
            bool stored = variable->Set(context, chunk, kZtVariableSetInto);
            ZtValueRelease(chunk);
            if (!stored) break;
        } else {
            any = true;
            last = range;
        }
        if (single_if != nullptr)
            RunIfBodyOnce(context, single_if, line, column, stop);
        else
            RunBodyOnce(context, body, line, column, stop);
    }
    delete iterator;
    uint32_t status = context.GetStatus();
    // The variable holds the last unit after the loop, whatever the body did to it.
    if (!any) {
        variable->Set(context, kZtEmptyString, kZtVariableSetInto);
    } else if (!stop) {
        ZtStringRef chunk;
        if (ZtStringCopySubstring(text, last, chunk)) {
            variable->Set(context, chunk, kZtVariableSetInto);
            ZtValueRelease(chunk);
        }
    }
    context.SetStatus(status);
}

} // namespace

uint32_t ZtExecStatementList(ZtExecContext& context, ZtStatement* list, uint32_t code)
{
    return RunStatementList(context, list, code);
}

void ZtExecIf(ZtExecContext& context, ZtExpression* condition, ZtStatement* then_list, ZtStatement* else_list,
              uint16_t, uint16_t)
{
    bool flag = false;
    bool settled = false;
    if (condition->AnswersFastFlag()) {
        // A flag of its own: the general evaluation's stays in a register.
        bool fast = false;
        switch (condition->EvalFastFlag(context, fast)) {
        case kZtFastNumberDone:
            flag = fast;
            settled = true;
            break;
        case kZtFastNumberFailed:
            // As the general evaluation reports a condition that fails.
            context.Throw(252);
            return;
        case kZtFastNumberNone:
            break;
        }
    }
    if (!settled && !context.EvalExprAsTrueFlag(condition, 252, flag)) return;
    // A branch that is not written runs nothing.
    ZtStatement* branch = flag ? then_list : else_list;
    context.SetStatus(branch != nullptr ? RunStatementList(context, branch, 253) : kZtExecStatusNormal);
}

void ZtExecRepeatBodyOnce(ZtExecContext& context, ZtStatement* body, uint16_t line, uint16_t column,
                          bool& r_stop)
{
    RunBodyOnce(context, body, line, column, r_stop);
}

void ZtExecRepeatForever(ZtExecContext& context, ZtStatement* body, uint16_t line, uint16_t column)
{
    RepeatConditional(context, body, nullptr, false, line, column);
}

void ZtExecRepeatUntil(ZtExecContext& context, ZtStatement* body, ZtExpression* condition, uint16_t line,
                       uint16_t column)
{
    RepeatConditional(context, body, condition, true, line, column);
}

void ZtExecRepeatWhile(ZtExecContext& context, ZtStatement* body, ZtExpression* condition, uint16_t line,
                       uint16_t column)
{
    RepeatConditional(context, body, condition, false, line, column);
}

void ZtExecRepeatTimes(ZtExecContext& context, ZtStatement* body, ZtExpression* count, uint16_t line,
                       uint16_t column)
{
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(count, 489, value)) return;
    int32_t times = 0;
    bool converted = context.ConvertToInt(value, times);
    ZtValueRelease(value);
    if (!converted) {
        // A count that is not a number runs nothing and is not an error.
        if (DebuggerMayStop()) ZtDebuggerErrorStop(context, line, column, 489);
        return;
    }
    bool stop = false;
    for (int32_t i = 0; i < times && !stop; i++)
        ZtExecRepeatBodyOnce(context, body, line, column, stop);
}

void ZtExecRepeatWith(ZtExecContext& context, ZtStatement* body, ZtVariableRef* variable, ZtExpression* start,
                      ZtExpression* finish, ZtExpression* step, double default_step, uint16_t line,
                      uint16_t column, const ZtLoopForm* form)
{
    double increment = default_step;
    if (step != nullptr) {
        if (!context.EvalExprAsDouble(step, 495, increment)) return;
        if (increment == 0) {
            context.Throw(495);
            return;
        }
    }
    double first;
    if (!context.EvalExprAsDouble(start, 494, first)) return;
    // The variable holds the count as a plain number: no foundation number is made each turn.
    auto store = [&](double real) {
        if (variable->StoreFastNumber(context, real)) return true;
        ZtExecValue number = ZtExecValueMakeNone();
        number.type = kZtExecValueTypeDouble;
        number.double_value = real;
        bool stored = variable->SetFromExecValue(context, number, kZtVariableSetInto);
        if (!stored) context.Throw(496);
        return stored;
    };
    if (!store(first - increment)) return;
    double last;
    if (!context.EvalExprAsDouble(finish, 494, last)) return;
    // The form's variables, found again after a turn that ran statements the general way, and the
    // loop's own variable with them (null for a parameter).
    ZtVariable* variables[kZtLoopFormMostVariables];
    ZtVariable* counter = nullptr;
    bool resolved = false;
    bool stop = false;
    while (!stop) {
        // Read back each turn: a body that changes the variable changes the count. While the form's
        // variables stand, the loop's is read and stored as ReadFastNumber and StoreFastNumber would.
        double current;
        bool quick = resolved && counter != nullptr && counter->PeekNumber(current);
        if (!quick && variable->ReadFastNumber(context, current) != kZtFastNumberDone &&
            !context.EvalExprAsDouble(variable, 496, current))
            return;
        if (increment >= 0 ? !(current < last) : !(current > last)) return;
        if (!(quick && counter->StoreNumber(current + increment)) && !store(current + increment)) return;
        // The debugger sees every statement, and octal reading changes what number constants read as:
        // the general way then. Asked again only after a turn that went the general way or that the
        // debugger saw: a turn run by the form changes neither, and the programs are suspended
        // for the scope of a whole run.
        if (!resolved) {
            bool general = form == nullptr || g_numberFormSuspended != 0 || ZtDebuggerIsActive() ||
                           context.GetConvertOctals();
            if (!general) {
                resolved = ZtLoopFormResolve(form, context, variables);
                counter = variable->GetWholeVariable(context);
            }
            if (general || !resolved) {
                resolved = false;
                RunBodyOnce(context, body, line, column, stop);
                continue;
            }
        }
        uint32_t value;
        uint32_t result;
        switch (ZtLoopFormRunTurn(form, context, variables, value)) {
        case ZtLoopTurn::kFinished:
            result = value;
            break;
        case ZtLoopTurn::kRunFrom:
            result = RunTurnOnFrom(context, form, value, true);
            resolved = false;
            break;
        default:
            result = RunTurnOnFrom(context, form, value, false);
            resolved = false;
            break;
        }
        bool ended;
        bool watched = false;
        stop = !ContinueAfterBody(context, result, line, column, ended, watched);
        if (watched) resolved = false;
    }
}

void ZtExecRepeatForEach(ZtExecContext& context, ZtStatement* body, ZtExpression* container,
                         ZtVariableRef* variable, uint32_t unit, uint16_t line, uint16_t column)
{
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(container, 489, value)) return;
    if (unit == kZtRepeatUnitByte) {
        ZtDataRef data;
        if (context.ConvertToData(value, data)) {
            ForEachByte(context, body, data, variable, line, column);
            ZtValueRelease(data);
        }
    } else if (unit == kZtRepeatUnitElement || unit == kZtRepeatUnitKey) {
        ZtArrayRef array;
        if (context.ConvertToArray(value, array, false)) {
            if (!ZtArrayIsEmpty(array))
                ForEachElement(context, body, array, variable, unit == kZtRepeatUnitKey, line, column);
            ZtValueRelease(array);
        }
    } else {
        ZtStringRef text;
        if (context.ConvertToString(value, text)) {
            ForEachTextUnit(context, body, text, variable, ChunkUnitOf(unit), line, column);
            ZtValueRelease(text);
        }
    }
    ZtValueRelease(value);
}

namespace {

// Whether `text` is the number's text under `comparison`. Texts of digits, signs and points only
// are the same under every comparison (neither case nor normalisation changes them) exactly when they
// are byte for byte, which a number's short text and the common case constants are.
bool IsPlainNumberText(const ZtNativeChar* chars, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        if (!((chars[i] >= '0' && chars[i] <= '9') || chars[i] == '-' || chars[i] == '.')) return false;
    return true;
}

// `number_plain`: whether the number's text is plain (IsPlainNumberText), asked once for all cases.
bool SameAsNumberText(ZtStringRef text, const ZtShortNumberText& number_text, bool number_plain,
                      ZtStringOptions comparison)
{
    const ZtNativeChar* chars = reinterpret_cast<const ZtNativeChar*>(number_text.chars);
    if (const ZtNativeChar* native = number_plain ? ZtStringGetNativeCharPtr(text) : nullptr) {
        uint32_t length = ZtStringGetLength(text);
        if (IsPlainNumberText(native, length))
            return length == number_text.length && std::memcmp(native, chars, length) == 0;
    }
    return ZtStringIsEqualToNativeChars(text, chars, number_text.length, comparison);
}

// The whole number that a plain text (IsPlainNumberText) is the digits of, as a whole number
// within kZtPlainWholeLimit shows: an optional minus, no leading zero, not "-0".
bool PlainDigitsOfWhole(const ZtNativeChar* chars, uint32_t length, int64_t& r_whole)
{
    uint32_t sign = length > 0 && chars[0] == '-' ? 1 : 0;
    uint32_t digits = length - sign;
    if (digits == 0 || digits > 15 || (digits > 1 && chars[sign] == '0')) return false;
    int64_t whole = 0;
    for (uint32_t i = sign; i < length; i++) {
        if (chars[i] < '0' || chars[i] > '9') return false;
        whole = whole * 10 + (chars[i] - '0');
    }
    if (sign != 0 && whole == 0) return false;
    r_whole = sign != 0 ? -whole : whole;
    return true;
}

} // namespace

ZtSwitchConstant ZtSwitchCaseConstant(ZtExpression* expression)
{
    ZtSwitchConstant constant;
    auto* literal = dynamic_cast<ZtLiteral*>(expression);
    if (literal == nullptr || ZtValueGetTypeCode(literal->GetValue()) != kZtValueTypeCodeString)
        return constant;
    constant.text = static_cast<ZtStringRef>(literal->GetValue());
    const ZtNativeChar* chars = ZtStringGetNativeCharPtr(constant.text);
    uint32_t length = ZtStringGetLength(constant.text);
    if (chars != nullptr && length > 0 && IsPlainNumberText(chars, length))
        constant.kind = PlainDigitsOfWhole(chars, length, constant.whole) ? ZtSwitchConstant::kWhole
                                                                          : ZtSwitchConstant::kNoWhole;
    return constant;
}

void ZtExecSwitch(ZtExecContext& context, ZtExpression* condition, ZtExpression* const* cases,
                  const uint32_t* case_indexes, uint32_t case_count, int32_t default_index,
                  ZtStatement* statements, uint16_t, uint16_t, const ZtSwitchConstant* constants)
{
    auto eval_string = [&](ZtExpression* expression, uint32_t code, ZtStringRef& r_text) {
        ZtValueRef value;
        if (!context.EvalExprAsValueRef(expression, code, value)) return false;
        bool converted = context.ConvertToString(value, r_text);
        ZtValueRelease(value);
        if (!converted) context.Throw(code);
        return converted;
    };
    // A subject that is a number is compared as its text in the number format, made on the stack
    // when a case needs it; `subject` stays null then. A whole number shown as its plain digits is
    // compared with a case of plain digits as the number those digits are, which is the same answer.
    ZtStringRef subject = nullptr;
    double number = 0;
    bool number_subject = false;
    bool whole_subject = false;
    int64_t whole = 0;
    if (condition == nullptr) {
        subject = ZtRetain(kZtTrueString);
    } else {
        switch (condition->EvaluatesToNumber() ? condition->EvalFastNumber(context, number)
                                               : kZtFastNumberNone) {
        case kZtFastNumberFailed:
            context.Throw(585);
            return;
        case kZtFastNumberDone:
            number_subject = true;
            whole_subject = ZtSwitchShowsAsPlainWhole(context, number, whole);
            break;
        case kZtFastNumberNone:
            if (!eval_string(condition, 585, subject)) return;
            break;
        }
    }
    ZtShortNumberText number_text;
    bool number_text_made = false;
    bool number_plain = false;
    // The number's text, once: false when it fails (an error thrown).
    auto make_number_text = [&]() {
        if (number_text_made || subject != nullptr) return true;
        number_text_made =
            ZtUtilFormatRealShort(number, context.GetNumberFormatWidth(), context.GetNumberFormatMaximum(),
                                  context.GetNumberFormatMinimum(), number_text);
        if (number_text_made) {
            number_plain = IsPlainNumberText(reinterpret_cast<const ZtNativeChar*>(number_text.chars),
                                             number_text.length);
            return true;
        }
        if (context.FormatReal(number, subject)) return true;
        context.Throw(585);
        return false;
    };
    if (number_subject && !whole_subject && !make_number_text()) return;
    int32_t index = default_index;
    for (uint32_t i = 0; i < case_count; i++) {
        // A text constant is its own text: compared as it stands (the statement holds it), without an
        // evaluation.
        const ZtSwitchConstant* constant =
            constants != nullptr && constants[i].text != nullptr ? &constants[i] : nullptr;
        bool match;
        if (whole_subject && constant != nullptr && constant->kind != ZtSwitchConstant::kText) {
            match = constant->kind == ZtSwitchConstant::kWhole && constant->whole == whole;
        } else {
            ZtStringRef text = nullptr;
            if (constant != nullptr) {
                text = constant->text;
            } else if (!eval_string(cases[i], 586, text)) {
                ZtValueRelease(subject);
                return;
            }
            if (number_subject && !make_number_text()) {
                if (constant == nullptr) ZtValueRelease(text);
                return;
            }
            match = number_text_made
                        ? SameAsNumberText(text, number_text, number_plain, context.GetStringComparisonType())
                        : ZtStringIsEqualTo(text, subject, context.GetStringComparisonType());
            if (constant == nullptr) ZtValueRelease(text);
        }
        if (match) {
            index = int32_t(case_indexes[i]);
            break;
        }
    }
    ZtValueRelease(subject);
    if (index < 0) return;
    ZtStatement* first = statements;
    for (int32_t i = 0; i < index && first != nullptr; i++)
        first = first->GetNext();
    uint32_t result = ZtExecStatementList(context, first, 587);
    context.SetStatus(result == kZtExecStatusExitSwitch ? kZtExecStatusNormal : result);
}

void ZtExecTry(ZtExecContext& context, ZtStatement* try_list, ZtStatement* catch_list,
               ZtStatement* finally_list, ZtVariableRef* catch_variable, uint16_t line, uint16_t column)
{
    if (try_list == nullptr) {
        context.SetStatus(kZtExecStatusNormal);
        return;
    }
    enum Phase
    {
        kTry,
        kCatch,
        kFinally,
        kDone
    };
    g_tryDepth++;
    uint32_t remembered = kZtExecStatusNormal;
    Phase phase = kTry;
    ZtStatement* statement = try_list;
    auto start_finally = [&]() {
        phase = kFinally;
        statement = finally_list;
    };
    while (phase != kDone) {
        if (statement == nullptr) {
            // The end of a phase.
            if (phase == kTry) {
                start_finally();
            } else if (phase == kCatch) {
                ZtExecErrors.Clear();
                start_finally();
            } else {
                phase = kDone;
            }
            continue;
        }
        if (ZtDebuggerIsActive()) {
            ZtDebuggerStatementHook(context, statement->GetLine(), statement->GetColumn());
            if (g_exitToTop) {
                remembered = kZtExecStatusNormal;
                break;
            }
        }
        uint32_t result = RunStatement(context, statement);
        if (result == kZtExecStatusError && phase != kTry && ZtDebuggerIsActive() && !g_lockErrors)
            result = RepeatUnderDebugger(context, statement, 603);
        if (result == kZtExecStatusNormal) {
            if (g_exitToTop) {
                remembered = kZtExecStatusNormal;
                break;
            }
            statement = statement->GetNext();
            continue;
        }
        if (result == kZtExecStatusError) {
            if (g_exitToTop) {
                remembered = kZtExecStatusNormal;
                break;
            }
            if (phase != kTry) {
                // An error inside "catch" or "finally" ends the statement; its entries stay.
                g_tryDepth--;
                context.SetStatus(kZtExecStatusError);
                return;
            }
            if (catch_variable != nullptr) {
                ZtStringRef text;
                if (ZtExecErrors.Copy(text)) {
                    uint32_t status = context.GetStatus();
                    catch_variable->Set(context, text, kZtVariableSetInto);
                    context.SetStatus(status);
                    ZtValueRelease(text);
                }
            }
            ZtExecErrors.Clear();
            ZtParseErrors.Clear();
            if (catch_list != nullptr) {
                phase = kCatch;
                statement = catch_list;
            } else {
                ZtExecErrors.Clear();
                start_finally();
            }
            continue;
        }
        if (result == kZtExecStatusPassed && phase == kCatch) {
            // "pass" in "catch" rethrows what was caught.
            ZtStringRef text = nullptr;
            if (catch_variable != nullptr) {
                ZtValueRef value;
                if (context.EvalExprAsValueRef(catch_variable, 603, value)) {
                    context.ConvertToString(value, text);
                    ZtValueRelease(value);
                }
            }
            ZtExecErrors.SetText(text != nullptr ? text : kZtEmptyString, false);
            ZtValueRelease(text);
            ZtExecErrors.AddAtPosition(603, line, column);
            remembered = kZtExecStatusError;
            start_finally();
            continue;
        }
        if (phase == kFinally) {
            // An exit inside "finally" is dropped: execution goes on after the try statement.
            ZtExecErrors.Clear();
            remembered = kZtExecStatusNormal;
            break;
        }
        remembered = result;
        start_finally();
    }
    if (phase == kCatch) ZtExecErrors.Clear();
    g_tryDepth--;
    context.SetStatus(remembered);
}

void ZtExecExit(uint32_t& r_status, uint32_t status)
{
    if (status == kZtExecStatusExitToTop) {
        g_exitToTop = true;
        r_status = kZtExecStatusNormal;
        return;
    }
    r_status = status;
}

void ZtExecNextRepeat(uint32_t& r_status)
{
    r_status = kZtExecStatusNextRepeat;
}

void ZtExecExitSwitch(uint32_t& r_status)
{
    r_status = kZtExecStatusExitSwitch;
}

void ZtExecPass(uint32_t& r_status)
{
    r_status = kZtExecStatusPassed;
}

void ZtExecPassToTop(uint32_t& r_status)
{
    r_status = kZtExecStatusPassedToTop;
}

void ZtExecThrow(ZtExecContext& context, ZtStringRef text)
{
    context.ThrowUserError(text);
}
