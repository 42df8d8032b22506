// The message and script commands.

#include "engine/syntax/statements/message_statements.h"

#include "engine/core/globals.h"
#include "engine/exec/debugging.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/engine.h"
#include "engine/exec/interface.h"
#include "engine/exec/scripting.h"
#include "engine/exec/text_fonts.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/fast_operand.h"
#include "engine/script/handler_call.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/syntax/statements/command_grammar.h"
#include "engine/system/secure_mode.h"

using namespace zt_command_grammar;

namespace {

constexpr uint32_t kOk = kZtParseStatusNormal;
constexpr uint32_t kTypeGroup = kZtChunkTypeGroup;
constexpr uint32_t kTypePlayer = kZtChunkTypePlayer;
constexpr uint32_t kTypeStack = kZtChunkTypeStack;

// Words of the option-word table.
constexpr uint16_t kOptionFont = 25;
constexpr uint16_t kOptionGlobally = 26;
constexpr uint16_t kOptionFile = 27;

bool SkipToOrOf(ZtScanner& scanner)
{
    return SkipFactor(scanner, kZtKeywordTypeTo, 0) || SkipFactor(scanner, kZtKeywordTypeOf, 0);
}

bool SkipProgramWord(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableDialogKinds, kZtKeywordTypeOption, 10);
}

// One word of the option-word table's type 13 ("callback", "empty", "keyword", "message", "new").
void SkipKeywordWord(ZtScanner& scanner)
{
    Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeChunk, 0);
}

// "stack"/"this" begin an object reference of a stack: the scanner backs up to the word.
bool BeginsStackReference(ZtScanner& scanner)
{
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeStack) ||
        SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeThis)) {
        scanner.Backup();
        return true;
    }
    return false;
}

// The "using" tail of "start" and "stop": a stack reference, a font file or a stack name.
uint32_t ParseUsing(ZtScanner& scanner, bool globally_allowed, ZtChunk*& r_object, ZtExpression*& r_font,
                    ZtExpression*& r_name, uint8_t& x_flags)
{
    if (BeginsStackReference(scanner)) return ObjectRef(scanner, 388, r_object) ? kOk : kZtParseStatusError;
    if (Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kOptionFont)) {
        if (!Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kOptionFile))
            return Fail(scanner, 388);
        if (!Operand(scanner, 388, r_font)) return kZtParseStatusError;
        if (globally_allowed &&
            Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, kOptionGlobally))
            x_flags |= 1;
        return kOk;
    }
    return Operand(scanner, 388, r_name) ? kOk : kZtParseStatusError;
}

// The kind word of "start" and "stop": 1 with the kind, else the codes for no token and no kind.
uint32_t ParseKind(ZtScanner& scanner, uint32_t no_token, uint32_t not_kind, uint32_t& r_kind)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, no_token);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableStartTargets, entry) != kOk) return Fail(scanner, not_kind);
    r_kind = entry->id;
    return kOk;
}

} // namespace

// ---- send, call

ZtSendStatement::~ZtSendStatement()
{
    delete m_message;
    delete m_program_type;
    delete m_target;
    delete m_program_or_delay;
}

uint32_t ZtSendStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!Operand(scanner, 369, m_message)) return kZtParseStatusError;
    if (!SkipToOrOf(scanner)) return kOk;
    if (SkipProgramWord(scanner)) {
        m_to_program = true;
        if (!Operand(scanner, 371, m_program_or_delay)) return kZtParseStatusError;
        if (SkipWith(scanner) && !Skip(scanner, kZtKeywordTableStatements, kZtKeywordTypeStatement, 94) &&
            !Operand(scanner, 370, m_program_type))
            return kZtParseStatusError;
        if (Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypePreposition, 12)) {
            Skip(scanner, kZtKeywordTableStatements, kZtKeywordTypeStatement, 94);
            Skip(scanner, kZtKeywordTableWaitOptions, kZtKeywordTypeOption, 2);
            m_reply = false;
        }
        return kOk;
    }
    if (!ObjectRef(scanner, 371, m_target)) return kZtParseStatusError;
    uint16_t unit = 0;
    if (ZtParseDelay(scanner, m_program_or_delay, unit) != kOk) return kZtParseStatusError;
    m_delay_unit = unit;
    return kOk;
}

void ZtSendStatement::Exec(ZtExecContext& context)
{
    ZtStringRef message = nullptr;
    ValueHold<ZtStringRef> hold_message(message);
    if (!context.EvalExprAsString(m_message, 529, message)) return;
    if (m_to_program) {
        ZtStringRef program = nullptr;
        ValueHold<ZtStringRef> hold_program(program);
        if (!context.EvalExprAsString(m_program_or_delay, 531, program)) return;
        ZtStringRef type = nullptr;
        ValueHold<ZtStringRef> hold_type(type);
        if (!EvalOptionalString(context, m_program_type, 529, type)) return;
        ZtScriptingExecSendToProgram(context, message, program, type, m_reply);
        return;
    }
    ZtObject* target = nullptr;
    if (m_target != nullptr && !ResolveObject(context, m_target, 532, target)) return;
    if (m_program_or_delay == nullptr) {
        context.SetLineAndColumn(m_line, m_column);
        if (m_send)
            ZtEngineExecSend(context, message, target);
        else
            ZtEngineExecCall(context, message, target);
        return;
    }
    double delay = 0;
    if (!context.EvalExprAsDouble(m_program_or_delay, 530, delay)) return;
    ZtEngineExecSendInTime(context, message, target, delay, m_delay_unit);
}

// ---- dispatch

ZtDispatchStatement::~ZtDispatchStatement()
{
    delete m_message;
    delete m_target;
    delete m_parameters;
    ZtValueRelease(m_last_message);
    ZtValueRelease(m_last_text);
}

uint32_t ZtDispatchStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (Skip(scanner, kZtKeywordTableHandlers, kZtKeywordTypeHandlerStart, 2))
        m_function = true;
    else
        Skip(scanner, kZtKeywordTableHandlers, kZtKeywordTypeHandlerStart, 1);
    if (!Operand(scanner, 478, m_message)) return kZtParseStatusError;
    if (SkipFactor(scanner, kZtKeywordTypeTo, 0) && !ObjectRef(scanner, 480, m_target))
        return kZtParseStatusError;
    // The list reports what failed in it; 479 says that the parameters did.
    if (SkipWith(scanner) && ZtParameter::ParseList(scanner, m_parameters) != kOk) return Fail(scanner, 479);
    return kOk;
}

bool ZtDispatchStatement::EvalMessage(ZtExecContext& context, ZtNameRef& r_message)
{
    // As the evaluation as a name goes, but a text equal to the last one's gives its name without
    // the name table (a name is the unique name of its exact text).
    if (m_last_message != nullptr) {
        // A variable holding a text is read where it stands, without the copy its evaluation makes.
        ZtVariableRef* reference = m_message->GetRootVariableRef();
        ZtVariable* variable = reference == m_message && !reference->DesignatesElement()
                                   ? reference->ResolveQuickly(context)
                                   : nullptr;
        ZtStringRef held = variable != nullptr && !variable->IsDeferred() ? variable->PeekString() : nullptr;
        if (held != nullptr && held == m_last_text && !ZtStringIsMutable(held)) {
            r_message = ZtRetain(m_last_message);
            return true;
        }
        if (held != nullptr &&
            ZtStringIsEqualTo(held, ZtNameGetString(m_last_message), kZtStringOptionCompareExact)) {
            if (!ZtStringIsMutable(held)) {
                ZtValueRelease(m_last_text);
                m_last_text = ZtRetain(held);
            }
            r_message = ZtRetain(m_last_message);
            return true;
        }
    }
    ZtExecValue value = ZtExecValueMakeNone();
    m_message->Eval(context, value);
    if (!context.HasError() && m_last_message != nullptr && ZtExecValueTypeIsValueRef(value.type) &&
        ZtValueGetTypeCode(value.valueref_value) == kZtValueTypeCodeString &&
        ZtStringIsEqualTo(static_cast<ZtStringRef>(value.valueref_value), ZtNameGetString(m_last_message),
                          kZtStringOptionCompareExact)) {
        ZtExecValueRelease(value);
        r_message = ZtRetain(m_last_message);
        return true;
    }
    ZtExecValue converted = ZtExecValueMakeNone();
    if (context.HasError())
        ZtExecValueRelease(value);
    else
        ZtExecValueConvert(context, value, kZtExecValueTypeNameRef, converted);
    if (context.HasError()) {
        ZtExecValueRelease(converted);
        context.Throw(674);
        return false;
    }
    r_message = converted.nameref_value;
    if (r_message != m_last_message) {
        m_cache = ZtHandlerCallCache{};
        ZtValueRelease(m_last_text);
        m_last_text = nullptr;
    }
    ZtValueRelease(m_last_message);
    m_last_message = ZtRetain(r_message);
    return true;
}

void ZtDispatchStatement::Exec(ZtExecContext& context)
{
    ZtNameRef message = nullptr;
    ValueHold<ZtNameRef> hold_message(message);
    if (!EvalMessage(context, message)) return;
    ZtObject* target = nullptr;
    if (m_target != nullptr && !ResolveObject(context, m_target, 676, target)) return;

    bool evaluated = true;
    for (ZtParameter* parameter = m_parameters; parameter != nullptr && evaluated;
         parameter = parameter->GetNext()) {
        // A whole variable goes by reference as itself, with no container.
        ZtVariable* whole =
            parameter->ArgumentIsPlainVariable() ? parameter->GetArgumentVariable(context) : nullptr;
        if (whole != nullptr) {
            parameter->BindWholeVariable(whole);
            continue;
        }
        // A container (a variable with its key path) goes by reference, any other value by value.
        ZtContainer* container = nullptr;
        if (parameter->EvalContainer(context, container) && container != nullptr && !context.HasError()) {
            parameter->SetContainer(container);
            continue;
        }
        delete container;
        context.SetStatus(kZtExecStatusNormal);
        parameter->Clear();
        for (;;) {
            ZtExecValue slot = ZtExecValueMakeNone();
            if (parameter->EvalValue(context, slot) && !context.HasError()) {
                parameter->SetExecValue(slot);
                break;
            }
            ZtExecValueRelease(slot);
            // While the debugger is active it may have the evaluation repeated.
            if (ZtDebuggerIsActive() && g_errorSuppression <= 0 && !g_lockErrors &&
                ZtDebuggerErrorStop(context, m_line, m_column, 572)) {
                context.SetStatus(kZtExecStatusNormal);
                continue;
            }
            context.Throw(572);
            evaluated = false;
            break;
        }
    }
    if (evaluated) {
        context.SetLineAndColumn(m_line, m_column);
        ZtEngineExecDispatch(context, m_function ? 2 : 1, message, target, m_parameters, &m_cache);
    }
    // Emptied so that the statement can run again.
    for (ZtParameter* parameter = m_parameters; parameter != nullptr; parameter = parameter->GetNext())
        parameter->Clear();
}

// ---- reply

ZtReplyStatement::~ZtReplyStatement()
{
    delete m_text;
    delete m_keyword;
}

uint32_t ZtReplyStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (Skip(scanner, kZtKeywordTableLockTargets, kZtKeywordTypeOption, 3)) m_error = true;
    if (!Operand(scanner, 343, m_text)) return kZtParseStatusError;
    if (SkipWith(scanner)) {
        SkipKeywordWord(scanner);
        if (!Operand(scanner, 344, m_keyword, true)) return kZtParseStatusError;
    }
    return kOk;
}

void ZtReplyStatement::Exec(ZtExecContext& context)
{
    ZtStringRef text = nullptr;
    ValueHold<ZtStringRef> hold_text(text);
    if (!context.EvalExprAsString(m_text, 504, text)) return;
    if (m_error) {
        ZtScriptingExecReplyError(context, text);
        return;
    }
    ZtStringRef keyword = nullptr;
    ValueHold<ZtStringRef> hold_keyword(keyword);
    if (!EvalOptionalString(context, m_keyword, 503, keyword)) return;
    ZtScriptingExecReply(context, text, keyword);
}

// ---- request

ZtRequestStatement::~ZtRequestStatement()
{
    delete m_message;
    delete m_program;
}

uint32_t ZtRequestStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (Skip(scanner, kZtKeywordTableAppleEvents, kZtKeywordTypeOption, 1)) {
        ZtTokenClass token_class;
        if (scanner.Next(token_class) != kOk) return Fail(scanner, 347);
        const ZtKeywordEntry* entry = nullptr;
        if (scanner.Lookup(kZtKeywordTableAppleEvents, entry) != kOk) return Fail(scanner, 348);
        m_event_part = entry->id;
        if (SkipWith(scanner)) {
            SkipKeywordWord(scanner);
            if (!Operand(scanner, 345, m_program)) return kZtParseStatusError;
        }
        return kOk;
    }
    if (!Operand(scanner, 345, m_message)) return kZtParseStatusError;
    SkipFactor(scanner, kZtKeywordTypeFrom, 5);
    SkipFactor(scanner, kZtKeywordTypeOf, 8);
    SkipProgramWord(scanner);
    return Operand(scanner, 346, m_program) ? kOk : kZtParseStatusError;
}

void ZtRequestStatement::Exec(ZtExecContext& context)
{
    if (m_event_part != 0) {
        ZtStringRef data = nullptr;
        ValueHold<ZtStringRef> hold_data(data);
        if (!EvalOptionalString(context, m_program, 505, data)) return;
        ZtScriptingExecRequestAppleEvent(context, m_event_part, data);
        return;
    }
    ZtStringRef message = nullptr;
    ValueHold<ZtStringRef> hold_message(message);
    if (!context.EvalExprAsString(m_message, 506, message)) return;
    ZtStringRef program = nullptr;
    ValueHold<ZtStringRef> hold_program(program);
    if (!context.EvalExprAsString(m_program, 507, program)) return;
    ZtScriptingExecRequestFromProgram(context, message, program);
}

// ---- cancel

ZtCancelStatement::~ZtCancelStatement()
{
    delete m_id;
}

uint32_t ZtCancelStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (Skip(scanner, kZtKeywordTableResetTargets, kZtKeywordTypeOption, 3)) return kOk;
    return Operand(scanner, 30, m_id) ? kOk : kZtParseStatusError;
}

void ZtCancelStatement::Exec(ZtExecContext& context)
{
    if (m_id == nullptr) {
        ZtPrintingExecCancelPrinting(context);
        return;
    }
    int32_t id = 0;
    if (!context.EvalExprAsInt(m_id, 58, id)) return;
    ZtEngineExecCancelMessage(context, uint32_t(id));
}

// ---- insert

ZtInsertStatement::~ZtInsertStatement()
{
    delete m_object;
}

uint32_t ZtInsertStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipThe(scanner);
    if (!SkipFactor(scanner, kZtKeywordTypeProperty, 317) || !SkipFactor(scanner, kZtKeywordTypeOf, 0))
        return Fail(scanner, 201);
    if (!ObjectRef(scanner, 198, m_object)) return kZtParseStatusError;
    if (!SkipFactor(scanner, kZtKeywordTypePreposition, 7)) return Fail(scanner, 199);
    const ZtKeywordEntry* entry = nullptr;
    if (!NextIn(scanner, kZtKeywordTableScriptPositions, entry)) return Fail(scanner, 200);
    m_place = entry->id;
    return kOk;
}

void ZtInsertStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    if (!ResolveObject(context, m_object, 265, object)) return;
    ZtEngineExecInsertScriptOfObjectInto(context, object, m_place == 1);
}

// ---- start, library

ZtStartStatement::~ZtStartStatement()
{
    delete m_object;
    delete m_stack_name;
    delete m_font_file;
}

uint32_t ZtStartStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (m_kind == kZtStartKindNone && ParseKind(scanner, 390, 389, m_kind) != kOk) return kZtParseStatusError;
    switch (m_kind) {
    case kZtStartKindUsing:
        return ParseUsing(scanner, true, m_object, m_font_file, m_stack_name, m_flags);
    case kZtStartKindSession:
        return kOk;
    case kZtStartKindPlayer:
        // The word is part of the object reference ("start player 1", "start me").
        scanner.Backup();
        return ObjectRef(scanner, 388, m_object) ? kOk : kZtParseStatusError;
    default:
        return ObjectRef(scanner, 388, m_object) ? kOk : kZtParseStatusError;
    }
}

void ZtStartStatement::Exec(ZtExecContext& context)
{
    if (m_kind == kZtStartKindSession) {
        context.Throw(749);
        return;
    }
    ZtObject* object = nullptr;
    if (m_kind == kZtStartKindUsing) {
        if (m_font_file != nullptr) {
            if ((g_secureModeFlags & kZtSecureModeDisk) != 0) {
                context.Throw(679);
                return;
            }
            ZtStringRef path = nullptr;
            ValueHold<ZtStringRef> hold_path(path);
            if (!context.EvalExprAsString(m_font_file, 798, path)) return;
            ZtTextExecStartUsingFont(context, path, (m_flags & 1) != 0);
            return;
        }
        if (m_object != nullptr) {
            if (!ResolveObject(context, m_object, 568, object)) return;
            if (object->GetType() != kTypeStack) {
                context.Throw(568);
                return;
            }
            ZtEngineExecStartUsingStack(1, context, static_cast<ZtStack*>(object));
            return;
        }
        ZtStringRef name = nullptr;
        ValueHold<ZtStringRef> hold_name(name);
        if (!context.EvalExprAsString(m_stack_name, 568, name)) return;
        ZtEngineExecStartUsingStackByName(1, context, name);
        return;
    }
    if (!ResolveObject(context, m_object, 568, object)) return;
    if (object->GetType() == kTypePlayer)
        ZtMultimediaExecStartPlayer(context, object);
    else if (object->GetType() == kTypeGroup)
        ZtInterfaceExecStartEditingGroup(context, object);
    else
        context.Throw(570);
}

// ---- stop, release

ZtStopStatement::~ZtStopStatement()
{
    delete m_object;
    delete m_stack_name;
    delete m_font_file;
}

uint32_t ZtStopStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (ParseKind(scanner, 403, 402, m_kind) != kOk) return kZtParseStatusError;
    switch (m_kind) {
    case kZtStartKindRecording:
    case kZtStartKindSession:
        return kOk;
    case kZtStartKindUsing: {
        uint8_t flags = 0;
        return ParseUsing(scanner, false, m_object, m_font_file, m_stack_name, flags);
    }
    case kZtStartKindPlayer:
        scanner.Backup();
        return ObjectRef(scanner, 401, m_object) ? kOk : kZtParseStatusError;
    default:
        if (TryObjectRef(scanner, m_object)) return kOk;
        if (m_kind == kZtStartKindEditing) return kOk;
        return Fail(scanner, 401);
    }
}

void ZtStopStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    if (m_object != nullptr && !ResolveObject(context, m_object, 575, object)) return;
    switch (m_kind) {
    case kZtStartKindDrag:
        return;
    case kZtStartKindEditing:
        if (object == nullptr) {
            ZtInterfaceExecStopEditingDefaultStack(context);
            return;
        }
        if (object->GetType() != kTypeGroup) {
            context.Throw(576);
            return;
        }
        ZtInterfaceExecStopEditingGroup(context, object);
        return;
    case kZtStartKindMoving:
        ZtInterfaceExecStopMovingObject(context, object);
        return;
    case kZtStartKindPlayer:
    case kZtStartKindPlaying:
        ZtMultimediaExecStopPlayingObject(context, object);
        return;
    case kZtStartKindRecording:
        ZtMultimediaExecStopRecording(context);
        return;
    case kZtStartKindSession:
        context.Throw(749);
        return;
    case kZtStartKindUsing:
        break;
    default:
        return;
    }
    if (m_font_file != nullptr) {
        ZtStringRef path = nullptr;
        ValueHold<ZtStringRef> hold_path(path);
        if (!context.EvalExprAsString(m_font_file, 798, path)) return;
        ZtTextExecStopUsingFont(context, path);
        return;
    }
    if (object != nullptr) {
        if (object->GetType() != kTypeStack) {
            context.Throw(575);
            return;
        }
        ZtEngineExecStopUsingStack(1, context, static_cast<ZtStack*>(object));
        return;
    }
    ZtStringRef name = nullptr;
    ValueHold<ZtStringRef> hold_name(name);
    if (!context.EvalExprAsString(m_stack_name, 575, name)) return;
    ZtEngineExecStopUsingStackByName(1, context, name);
}

// ---- breakpoint

void ZtBreakpointStatement::Exec(ZtExecContext& context)
{
    ZtDebuggingExecBreakpoint(context, m_line, m_column);
}
