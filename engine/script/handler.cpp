// Handlers: parsing a handler's header and statements, its declarations, and running a call.
#include "engine/script/handler.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/objects/redraw.h"
#include "engine/script/control_structures.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/declarations.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/number_form.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"
#include "engine/script/syntax_listing.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/syntax_factory.h"

namespace {

// Judges the token the scanner read last, so it has to be asked before another Next replaces that
// token.
bool IsIdentifier(ZtScanner& scanner)
{
    return scanner.GetLastClass() == kZtTokenClassIdentifier;
}

// Looks the last token up in one keyword table. Passing ~0u as the type accepts an entry of
// whatever type; another value also demands that the entry has that type. The type test comes
// second because entry is only meaningful after a successful lookup.
bool IsKeyword(ZtScanner& scanner, uint32_t table, uint32_t type)
{
    const ZtKeywordEntry* entry;
    return scanner.Lookup(table, entry) == kZtParseStatusNormal && (type == ~0u || entry->type == type);
}

} // namespace

// Only the privacy and the type are known at construction. The name, the declarations and the
// statements come from Parse, so a handler that was constructed but not parsed has nothing to run.
ZtHandler::ZtHandler(ZtHandlerType type, bool is_private)
    : m_private(is_private ? 1 : 0), m_type(uint8_t(type))
{}

// Gives back what the handler owns. A handler whose Parse failed halfway is released the same way,
// because each piece is stored in its member as soon as it is complete, and the counts cover only
// the finished declarations.
ZtHandler::~ZtHandler()
{
    ZtDeleteStatementList(m_statements);
    ZtNumberFormDestroy(m_number_form);
    for (uint16_t i = 0; i < m_local_declaration_count; i++) {
        ZtValueRelease(m_local_declarations[i].name);
        ZtValueRelease(m_local_declarations[i].value);
    }
    free(m_local_declarations);
    for (uint16_t i = 0; i < m_parameter_declaration_count; i++)
        ZtValueRelease(m_parameter_declarations[i].name);
    free(m_parameter_declarations);
    ZtDeclarationsFree(m_constants, m_constant_count);
    // Only the array is freed. The variables its entries point to are shared globals and stay
    // alive.
    free(m_globals);
    delete m_it;
    ZtValueRelease(m_name);
}

// Declares the token just read as the next parameter. The name is held in a local reference until
// the append succeeds; from then on the declaration array owns it and the destructor releases it,
// so each failing path before that has to release it here.
uint32_t ZtHandler::AddParameter(ZtScanner& scanner)
{
    ZtNameRef token = scanner.GetTokenName();
    if (token == nullptr) return kZtParseStatusError;
    uint32_t flags = 0;
    ZtNameRef name;
    ZtStringRef text = ZtNameGetString(token);
    // A leading "@" marks a parameter by reference and is not part of its name: "@list" is
    // declared as "list" with flags 1. The statements then find it under the bare name.
    if (ZtStringGetLength(text) > 0 && ZtStringGetCharAtIndex(text, 0) == '@') {
        ZtStringRef rest;
        if (!ZtStringCopySubstring(text, ZtRange{1, UINT32_MAX}, rest)) return kZtParseStatusError;
        if (!ZtNameCreateAndRelease(rest, name)) {
            // The creation consumes the text only when it succeeds, so after a failure the text is
            // still ours to release.
            ZtValueRelease(rest);
            return kZtParseStatusError;
        }
        flags = 1;
        // One flag for the whole handler. Execute tests it to choose between the plain path, which
        // copies values, and the path that binds containers, without walking the declarations on
        // each call.
        m_reference_parameters = 1;
    } else {
        name = ZtRetain(token);
    }
    // Names are compared after the "@" is removed and without regard to case, so "x" and "@X" in
    // one header count as duplicates. Parse relies on this uniqueness when it looks for a
    // parameter named "it".
    for (uint16_t i = 0; i < m_parameter_declaration_count; i++) {
        if (ZtNameIsEqualToCaseless(m_parameter_declarations[i].name, name)) {
            ZtValueRelease(name);
            ZtParseErrors.AddAtScanner(493, scanner);
            return kZtParseStatusError;
        }
    }
    if (!ZtDeclarationAppend(m_parameter_declarations, m_parameter_declaration_count,
                             ParameterDeclaration{name, flags})) {
        ZtValueRelease(name);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Appends a local and takes its own references to the name and the value. A null value is kept as
// null, which later makes the variable unset instead of empty. The new entry is the last one, and
// callers compute its index as the count minus one.
bool ZtHandler::AppendLocalDeclaration(ZtNameRef name, ZtValueRef value)
{
    Declaration declaration{ZtRetain(name), value != nullptr ? ZtValueRetain(value) : nullptr};
    if (ZtDeclarationAppend(m_local_declarations, m_local_declaration_count, declaration)) return true;
    ZtValueRelease(declaration.name);
    ZtValueRelease(declaration.value);
    return false;
}

// Reads the header line, settles where "it" lives, then hands the body to ParseStatements.
// Parameters must be complete before "it" is decided, and "it" must be declared before the first
// statement is parsed, since statements may refer to it.
uint32_t ZtHandler::Parse(ZtScanner& scanner, bool property_handler)
{
    m_first_line = scanner.GetLine();
    m_handler_list = scanner.GetHandlerList();
    m_property_handler = property_handler ? 1 : 0;

    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(175, scanner);
        return kZtParseStatusError;
    }
    // A statement keyword or a function keyword cannot name a handler. Other factor keywords are
    // let through here, although they are refused as parameter names below.
    if (!IsIdentifier(scanner) || IsKeyword(scanner, kZtKeywordTableStatements, ~0u) ||
        IsKeyword(scanner, kZtKeywordTableFactors, kZtKeywordTypeFunction)) {
        ZtParseErrors.AddAtScanner(169, scanner);
        return kZtParseStatusError;
    }
    m_name = ZtRetain(scanner.GetTokenName());
    if (m_name == nullptr) return kZtParseStatusError;

    uint32_t status = scanner.Next(token_class);
    // Only a property handler may have a bracketed key after its name, and it holds exactly one
    // identifier. That key becomes parameter 0, ahead of the names that follow the bracket.
    if (property_handler && status == kZtParseStatusNormal && token_class == kZtTokenClassLeftBracket) {
        if (scanner.Next(token_class) != kZtParseStatusNormal || !IsIdentifier(scanner) ||
            AddParameter(scanner) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(170, scanner);
            return kZtParseStatusError;
        }
        if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassRightBracket) {
            ZtParseErrors.AddAtScanner(170, scanner);
            return kZtParseStatusError;
        }
        // Tells Execute that the key has a parameter of its own. Without this mark Execute drops
        // the first argument before binding.
        m_bracket_key = 1;
    } else if (status == kZtParseStatusNormal) {
        // The token after the name was not a bracket, so it is put back for the loop below, which
        // would otherwise miss the first parameter.
        scanner.Backup();
    }

    // Parameter names up to the end of the line.
    for (;;) {
        status = scanner.Next(token_class);
        if (status != kZtParseStatusNormal) break;
        // Commas are simply skipped, so "a, b", "a b" and "a,,b" all declare the same two
        // parameters.
        if (token_class == kZtTokenClassComma) continue;
        ZtStringRef constant_text;
        // A factor keyword or the name of a built-in constant is refused as a parameter.
        bool is_parameter = token_class == kZtTokenClassIdentifier &&
                            !IsKeyword(scanner, kZtKeywordTableFactors, ~0u) &&
                            !scanner.LookupConstantText(constant_text);
        if (!is_parameter || AddParameter(scanner) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(170, scanner);
            return kZtParseStatusError;
        }
    }
    // The loop ends on any status but normal. An error stops here, while the end of the line or of
    // the script goes on to the "it" step and is told apart after it.
    if (status == kZtParseStatusError) {
        ZtParseErrors.AddAtScanner(170, scanner);
        return kZtParseStatusError;
    }

    // "it" is a local unless a parameter takes its name.
    ZtNameRef it_name = ZtNAME("it");
    bool it_is_parameter = false;
    for (uint16_t i = 0; i < m_parameter_declaration_count; i++) {
        if (ZtNameIsEqualToCaseless(m_parameter_declarations[i].name, it_name)) {
            it_is_parameter = true;
            // Parameter names are unique, so this assignment happens at most once and cannot leak
            // an earlier reference.
            m_it = ZtVariableRef::CreateForParameter(this, i);
        }
    }
    if (!it_is_parameter) {
        // The shared empty string is passed on purpose: CreateLocalVariable recognises it by its
        // pointer and takes a short path. As the first local declared, "it" gets index 0, the slot
        // a call keeps in its own stack.
        if (!AppendLocalDeclaration(it_name, kZtEmptyString)) return kZtParseStatusError;
        m_it = ZtVariableRef::CreateForLocal(this, uint16_t(m_local_declaration_count - 1));
    }
    if (m_it == nullptr) return kZtParseStatusError;

    // A header that ends the script has no body and no "end" line, so it is refused just like a
    // line end that cannot be skipped.
    if (status == kZtParseStatusEndOfScript || scanner.SkipEndOfLine() != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(171, scanner);
        return kZtParseStatusError;
    }
    // From here on the scanner knows this handler, so the names in the statements can be looked up
    // among the parameters and locals declared above. It has to come before ParseStatements.
    scanner.SetHandler(this);
    return ParseStatements(scanner);
}

// Builds the linked list of statements until the matching "end". It returns normally only from
// that branch; a script that runs out earlier ends in error 173.
uint32_t ZtHandler::ParseStatements(ZtScanner& scanner)
{
    ZtStatement* last = nullptr;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusEndOfLine) {
            if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(168, scanner);
                return kZtParseStatusError;
            }
            continue;
        }
        if (status != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(173, scanner);
            return kZtParseStatusError;
        }
        ZtStatement* statement = nullptr;
        const ZtKeywordEntry* entry = nullptr;
        if (token_class == kZtTokenClassMarkup) {
            statement = new (std::nothrow) ZtMarkupStatement;
        } else if (token_class == kZtTokenClassIdentifier &&
                   scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
                   entry->type != kZtKeywordTypeStatement) {
            if (entry->type == kZtKeywordTypeEnd) {
                if (scanner.Next(token_class) != kZtParseStatusNormal) {
                    ZtParseErrors.AddAtScanner(174, scanner);
                    return kZtParseStatusError;
                }
                // The word after "end" must repeat the handler's name, in any case. A nested
                // structure's own "end" does not reach this point, as the statement that opened it
                // has to consume it while parsing.
                if (!ZtNameIsEqualToCaseless(scanner.GetTokenName(), m_name)) {
                    ZtParseErrors.AddAtScanner(167, scanner);
                    return kZtParseStatusError;
                }
                // Kept for the debugger, which RunFrame stops on this line after the last
                // statement.
                m_end_line = scanner.GetLine();
                scanner.SkipEndOfLine();
                return kZtParseStatusNormal;
            }
            // A keyword that is neither a statement nor "end" cannot start a line of a handler's
            // body.
            ZtParseErrors.AddAtScanner(176, scanner);
            return kZtParseStatusError;
        } else if (entry != nullptr) {
            statement = ZtNewStatement(entry->id);
        } else if (token_class == kZtTokenClassIdentifier) {
            ZtNameRef name = scanner.GetTokenName();
            if (name == nullptr) return kZtParseStatusError;
            statement = new (std::nothrow) ZtCommandCall(name);
        } else {
            ZtParseErrors.AddAtScanner(173, scanner);
            return kZtParseStatusError;
        }
        if (statement == nullptr) return kZtParseStatusError;
        // The statement is linked before it parses itself. If its Parse fails, it already belongs
        // to the list and the destructor deletes it, so the error path needs no cleanup.
        if (last == nullptr)
            m_statements = statement;
        else
            last->SetNext(statement);
        last = statement;
        if (statement->Parse(scanner) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(166, scanner);
            return kZtParseStatusError;
        }
    }
}

// Resolves a name from the innermost scope outwards: locals, parameters, globals declared in the
// handler, "$" names, then the script's own variables. Not found is a separate answer from an
// error, so the caller can still treat the word as something else. On success the caller receives
// a newly created reference.
uint32_t ZtHandler::FindVariable(ZtNameRef name, ZtVariableRef*& r_reference)
{
    // Searched from the newest declaration back, so when a name was declared twice the later one
    // wins. The "i-- > 0" form lets the unsigned index stop after 0 without wrapping round.
    for (uint16_t i = m_local_declaration_count; i-- > 0;) {
        if (ZtNameIsEqualToCaseless(m_local_declarations[i].name, name)) {
            r_reference = ZtVariableRef::CreateForLocal(this, i);
            return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
        }
    }
    for (uint16_t i = 0; i < m_parameter_declaration_count; i++) {
        if (ZtNameIsEqualToCaseless(m_parameter_declarations[i].name, name)) {
            r_reference = ZtVariableRef::CreateForParameter(this, i);
            return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
        }
    }
    uint32_t found = ZtDeclarationsFindGlobal(m_globals, m_global_count, name, r_reference);
    // Both a found global and an error end the search here; only "not found" continues to the
    // wider scopes.
    if (found != kZtParseStatusNotFound) return found;
    ZtStringRef text = ZtNameGetString(name);
    // A name that starts with "$" needs no declaration: its global is made if it does not exist
    // yet. This comes after the declared names, so a local or parameter of that name hides it.
    if (ZtStringGetLength(text) > 0 && ZtStringGetCharAtIndex(text, 0) == '$') {
        ZtVariable* global;
        if (!ZtVariable::EnsureGlobal(name, global)) return kZtParseStatusError;
        r_reference = global->CreateReference();
        return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
    }
    if (m_handler_list == nullptr) return kZtParseStatusNotFound;
    return m_handler_list->FindVariable(name, true, r_reference);
}

// Fills one slot of the running call's frame from its declaration. With storage, the variable is
// built in place and borrows the declaration's name, so that declaration must outlive it. Without
// storage, it is allocated on the heap. The slot has to be empty, because whatever it held would
// be lost.
inline bool ZtHandler::CreateLocalVariable(uint32_t index, void* storage)
{
    const Declaration& declaration = m_local_declarations[index];
    // The comparison is by pointer, not by content. Another string object that happens to be empty
    // goes through the general path below and ends up with the same value.
    if (declaration.value == kZtEmptyString && storage != nullptr) {
        // "it" of every call: the constant empty string is its own copy.
        ZtExecValue empty = ZtExecValueMakeNone();
        empty.type = kZtExecValueTypeStringRef;
        empty.stringref_value = ZtRetain(kZtEmptyString);
        m_frame->locals[index] = ZtVariable::CreateInBorrowingName(storage, declaration.name, empty);
        // Tells RunFrame that there is something to release. A call that never reaches a local
        // leaves it false and skips the release entirely.
        m_frame->made_locals = true;
        return true;
    }
    ZtVariable* variable = storage != nullptr ? ZtVariable::CreateInBorrowingName(storage, declaration.name)
                                              : ZtVariable::Create(declaration.name);
    if (variable == nullptr) return false;
    if (declaration.value == kZtEmptyString) {
        ZtExecValue empty = ZtExecValueMakeNone();
        empty.type = kZtExecValueTypeStringRef;
        empty.stringref_value = ZtRetain(kZtEmptyString);
        variable->TakeExecValue(empty);
    } else if (declaration.value != nullptr) {
        variable->SetValue(declaration.value);
    } else {
        // A local declared without a value is marked unset, which is kept apart from holding the
        // empty string.
        variable->MarkUnset();
    }
    m_frame->locals[index] = variable;
    m_frame->made_locals = true;
    return true;
}

namespace {

// The storage of one local kept in the call's own stack.
struct InlineLocal
{
    // Raw bytes with the size and alignment of a variable. Reserving them runs no constructor, so
    // a local that is never reached costs only stack space; whoever builds a variable in here must
    // also call its destructor.
    alignas(ZtVariable) unsigned char variable[sizeof(ZtVariable)];
};

// The locals a call keeps in its own stack ("it" of most handlers) and the parameters of the
// common call.
constexpr uint32_t kInlineLocals = 1;
// Bounds the stack arrays of both ways of calling. Raising the handler's constant enlarges the
// stack use of each nested script call.
constexpr uint32_t kPlainParameters = ZtHandler::kPlainParameterCount;

} // namespace

ZtHandler::Frame ZtHandler::s_no_frame;

// Makes a local the first time the running call reaches it. Indexes below frame_local_count use
// the frame's own storage and the rest go to the heap: with three locals, index 0 is built in the
// frame and indexes 1 and 2 are allocated. Returns null when the variable cannot be made.
ZtVariable* ZtHandler::MakeLocalVariable(uint32_t index)
{
    void* storage = index < m_frame->frame_local_count
                        ? reinterpret_cast<InlineLocal*>(m_frame->local_storage)[index].variable
                        : nullptr;
    return CreateLocalVariable(index, storage) ? m_frame->locals[index] : nullptr;
}

// Ends the locals of the running call, so it must run while m_frame still points to that call's
// frame. The test on frame_local_count has to match the one in MakeLocalVariable, or a variable in
// stack storage would be passed to delete.
void ZtHandler::ReleaseLocals()
{
    Frame& frame = *m_frame;
    for (uint32_t i = 0; i < frame.local_count; i++) {
        ZtVariable* variable = frame.locals[i];
        // An empty slot belongs to a local that the call never reached.
        if (variable == nullptr) continue;
        if (i < frame.frame_local_count)
            variable->ZtVariable::~ZtVariable();
        else
            delete variable;
    }
    if (!frame.locals_in_frame) free(frame.locals);
}

// Declares a local while parsing and, when the handler is running, also gives the current call a
// slot for it. Frames of enclosing calls of the same handler are not touched: RunFrame removes the
// declaration again before they continue.
uint32_t ZtHandler::NewLocal(ZtNameRef name, ZtValueRef initial_value, ZtVariableRef*& r_reference)
{
    if (!AppendLocalDeclaration(name, initial_value)) return kZtParseStatusError;
    uint16_t index = uint16_t(m_local_declaration_count - 1);
    if (m_depth > 0) {
        // A "do" inside the running call declares a local: the call gets its variable at once.
        Frame& frame = *m_frame;
        // The slot array may still be the one on the call's stack, which realloc cannot take. The
        // first growth therefore allocates and copies, and later ones can use realloc. Growing
        // from one local to two copies the single pointer for index 0.
        void* grown = frame.locals_in_frame
                          ? malloc(sizeof(ZtVariable*) * (size_t(index) + 1))
                          : realloc(frame.locals, sizeof(ZtVariable*) * (size_t(index) + 1));
        if (grown == nullptr) return kZtParseStatusError;
        if (frame.locals_in_frame && index != 0) memcpy(grown, frame.locals, sizeof(ZtVariable*) * index);
        frame.locals_in_frame = false;
        frame.locals = static_cast<ZtVariable**>(grown);
        frame.locals[index] = nullptr;
        // Called without storage, so the new variable is on the heap. Its index is never below
        // frame_local_count, which was fixed when the call began, so ReleaseLocals deletes it
        // correctly. Even in a call that started with no locals, index 0 is not below 0.
        if (!CreateLocalVariable(index)) return kZtParseStatusError;
        // Raised only after the slot is filled, so a failure above leaves ReleaseLocals with the
        // old range.
        frame.local_count = uint32_t(index) + 1;
    }
    r_reference = ZtVariableRef::CreateForLocal(this, index);
    return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
}

// The handler's own constants hide the script's. As in FindVariable, an error stops the search and
// only "not found" passes it on to the handler list.
uint32_t ZtHandler::FindConstant(ZtNameRef name, ZtExpression*& r_literal)
{
    uint32_t found = ZtDeclarationsFindConstant(m_constants, m_constant_count, name, r_literal);
    if (found != kZtParseStatusNotFound || m_handler_list == nullptr) return found;
    return m_handler_list->FindConstant(name, r_literal);
}

uint32_t ZtHandler::NewConstant(ZtNameRef name, ZtValueRef value)
{
    return ZtDeclarationsAddConstant(m_constants, m_constant_count, name, value);
}

uint32_t ZtHandler::AddGlobal(ZtNameRef name)
{
    return ZtDeclarationsAddGlobal(m_globals, m_global_count, name);
}

// Counts from 1, with 0 standing for the handler's name: n = 1 reads the parameter at index 0. A
// number past the last parameter gives the empty string and still succeeds. The caller owns the
// returned reference.
bool ZtHandler::GetParameter(uint32_t n, ZtValueRef& r_value)
{
    if (n == 0) {
        r_value = ZtValueRetain(m_name);
        return true;
    }
    ZtVariable* variable = GetParameterVariable(n - 1);
    if (variable == nullptr) {
        r_value = ZtValueRetain(kZtEmptyString);
        return true;
    }
    // Plain calls bind no containers, so the value then comes from the variable itself. A
    // container is needed for a reference to an array element, where the variable alone would give
    // the whole array.
    ZtContainer* container = GetParameterContainer(n - 1);
    return container != nullptr ? container->Eval(r_value) : variable->Eval(r_value);
}

// Inline in both callers: the common call pays no call for it.
[[gnu::always_inline]] inline uint32_t ZtHandler::RunFrame(ZtExecContext& context, Frame& frame,
                                                           bool locals_ok)
{
    // The declaration counts are taken before any statement runs. Whatever lies beyond them at the
    // end was added by a "do" during this call and is cut off again.
    uint16_t saved_declarations = m_local_declaration_count;
    uint16_t saved_constants = m_constant_count;
    Frame* saved = m_frame;
    // From here on parameters and locals resolve to this call. The previous frame is kept in a
    // local variable, so recursion forms a stack of frames without any allocation.
    m_frame = &frame;

    // 4. Run.
    m_depth++;
    // "The result" starts empty (what SetTheResultToEmpty does, without the call).
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
    uint32_t result = kZtExecStatusNormal;
    // Asked once per call: a debugger that becomes active during the run is noticed by the next
    // call, not by this one.
    bool hooks = ZtDebuggerIsActive();
    bool run_end_hook = true;
    // The slot array could not be allocated. No statement runs, but control still goes through the
    // cleanup below, so the depth and the enclosing frame are restored.
    if (!locals_ok) {
        result = kZtExecStatusError;
        run_end_hook = false;
    } else {
        if (hooks && m_statements != nullptr) {
            ZtDebuggerStatementHook(context, m_first_line, 0);
            if (g_exitToTop) {
                result = kZtExecStatusNormal;
                run_end_hook = false;
            }
        }
        // The stop before the first line may have asked to exit to the top; the loop then starts
        // with null and runs nothing.
        for (ZtStatement* statement = g_exitToTop && hooks ? nullptr : m_statements; statement != nullptr;) {
            if (hooks) {
                ZtDebuggerStatementHook(context, statement->GetLine(), statement->GetColumn());
                if (g_exitToTop) {
                    result = kZtExecStatusNormal;
                    run_end_hook = false;
                    break;
                }
            }
            context.SetLineAndColumn(statement->GetLine(), statement->GetColumn());
            // The status left by the previous statement is cleared, because a statement that ends
            // well need not set one.
            context.SetStatus(kZtExecStatusNormal);
            statement->Exec(context);
            // Read before the pending actions run, so the decisions below rest on what the
            // statement itself left.
            uint32_t status = context.GetStatus();
            if (g_pendingActions != 0) ZtEngineRunPendingActions(~0u);
            if (status == kZtExecStatusNormal) {
                if (g_exitToTop) {
                    result = kZtExecStatusNormal;
                    run_end_hook = false;
                    break;
                }
                statement = statement->GetNext();
                continue;
            }
            // "Next repeat" and "exit repeat" are consumed by the loop they belong to. One that
            // arrives here was used outside a loop and counts as an error.
            if (status == kZtExecStatusError || status == kZtExecStatusNextRepeat ||
                status == kZtExecStatusExitRepeat) {
                // The debugger stops on an error only when no "try" is active and errors are not
                // locked; otherwise the error goes straight to the list.
                if (hooks && g_tryDepth <= 0 && !g_lockErrors) {
                    // Each time the debugger asks for it, the same statement runs again. The loop
                    // ends once the statement succeeds or tracing is switched off, and a success
                    // while tracing continues with the next statement.
                    while (ZtDebuggerErrorStop(context, statement->GetLine(), statement->GetColumn(), 241)) {
                        context.SetStatus(kZtExecStatusNormal);
                        statement->Exec(context);
                        status = context.GetStatus();
                        if (!g_debuggerTracing || status == kZtExecStatusNormal) break;
                    }
                    ZtDebuggerFinishRepeat();
                    if (status == kZtExecStatusNormal && g_debuggerTracing) {
                        statement = statement->GetNext();
                        continue;
                    }
                }
                ZtExecErrors.Add(241, statement->GetLine(), statement->GetColumn(), m_name);
                // An exit to the top ends the call quietly, so callers do not report a second
                // failure while unwinding.
                result = g_exitToTop ? kZtExecStatusNormal : kZtExecStatusError;
                break;
            }
            // These three statuses all end the handler as handled. An "exit switch" with no switch
            // around it acts like leaving the handler.
            if (status == kZtExecStatusExitHandler || status == kZtExecStatusExitSwitch ||
                status == kZtExecStatusReturn) {
                result = kZtExecStatusNormal;
                break;
            }
            // Statuses such as "passed" go back unchanged; the callers use them to decide whether
            // the message travels on.
            result = status;
            break;
        }
        if (run_end_hook && hooks && !g_exitToTop) ZtDebuggerStatementHook(context, m_end_line, 0);
    }

    // 8. Restore the enclosing call's frame; the parameters are the caller's to release.
    m_depth--;
    // Locals go before their declarations are cut off below, since a variable in the frame borrows
    // its declaration's name. The second condition covers a slot array on the heap, which must be
    // freed even if no local was made.
    if (frame.made_locals || !frame.locals_in_frame) ReleaseLocals();
    // Locals and constants that a "do" declared during the call go with it.
    if (m_local_declaration_count != saved_declarations)
        ZtDeclarationsTruncate(m_local_declarations, m_local_declaration_count, saved_declarations);
    if (m_constant_count != saved_constants)
        ZtDeclarationsTruncate(m_constants, m_constant_count, saved_constants);
    // Comes last, because ReleaseLocals works on m_frame.
    m_frame = saved;
    return result;
}

// Inline in Execute and ExecuteForCall, its callers.
[[gnu::always_inline]] inline uint32_t ZtHandler::ExecutePlain(ZtExecContext& context,
                                                               ZtParameter* first_bound,
                                                               uint32_t bound_arguments,
                                                               uint32_t argument_count)
{
    // Each argument's value straight into a variable of this frame, which is the parameter, with no
    // container; a declared parameter without an argument is empty.
    uint32_t count =
        bound_arguments > m_parameter_declaration_count ? bound_arguments : m_parameter_declaration_count;
    // Room for kPlainParameters variables, so count must not exceed that. Execute checks both
    // counts, and that no parameter is by reference, before it takes this path. With two declared
    // parameters and one argument, count is 2 and the second is empty; with three arguments, count
    // is 3 and the third has an empty name but can still be read by number.
    InlineLocal parameter_storage[kPlainParameters];
    ZtVariable* variables[kPlainParameters];
    ZtParameter* argument = first_bound;
    for (uint32_t i = 0; i < count; i++) {
        ZtNameRef name = i < m_parameter_declaration_count ? m_parameter_declarations[i].name : kZtEmptyName;
        if (argument == nullptr) {
            variables[i] = ZtVariable::CreateInBorrowingName(parameter_storage[i].variable, name);
            variables[i]->SetValue(kZtEmptyString);
            continue;
        }
        ZtExecValue value = ZtExecValueMakeNone();
        // All arguments are evaluated before RunFrame installs the new frame. In a recursive call
        // such as "f x - 1", x must still mean the parameter of the calling run.
        if (!argument->EvalValue(context, value)) {
            // Only the variables before this one exist yet. They were built in raw storage, so
            // their destructors are called by hand.
            for (uint32_t j = 0; j < i; j++)
                variables[j]->ZtVariable::~ZtVariable();
            // Reported against the line before m_first_line. The test keeps a first line of 0 from
            // wrapping round to a huge number.
            ZtExecErrors.Add(242, uint16_t(m_first_line > 0 ? m_first_line - 1 : 0), 1, m_name);
            context.SetStatus(kZtExecStatusError);
            return kZtExecStatusError;
        }
        // The evaluated value passes to the variable, which releases it in its destructor.
        variables[i] = ZtVariable::CreateInBorrowingName(parameter_storage[i].variable, name, value);
        argument = argument->GetNext();
    }

    // Locals are made when first reached: most calls never touch "it".
    InlineLocal inline_locals[kInlineLocals];
    // The slots must start as null, here and in the calloc below: null is how a local that is not
    // made yet is recognised, both on first use and on release.
    ZtVariable* inline_local_list[kInlineLocals] = {};
    uint32_t local_count = m_local_declaration_count;
    Frame frame;
    frame.locals_in_frame = local_count <= kInlineLocals;
    frame.locals = frame.locals_in_frame
                       ? inline_local_list
                       : static_cast<ZtVariable**>(calloc(local_count, sizeof(ZtVariable*)));
    bool locals_ok = frame.locals != nullptr;
    frame.parameter_variables = variables;
    frame.local_storage = reinterpret_cast<unsigned char*>(inline_locals);
    // Zero when the allocation failed, so the release does not walk a null array.
    frame.local_count = locals_ok ? local_count : 0;
    frame.frame_local_count = local_count < kInlineLocals ? local_count : kInlineLocals;
    frame.parameter_count = uint16_t(count);
    // The number of arguments the caller gave, including a property key that was skipped. A
    // property handler called with a key and a value, and no bracketed key, binds one parameter
    // but reports two passed.
    frame.passed_count = uint16_t(argument_count);
    uint32_t result = RunFrame(context, frame, locals_ok);
    // The parameters outlive RunFrame, whose statements read them, and are destroyed here whatever
    // the result was.
    for (uint32_t i = 0; i < count; i++)
        variables[i]->ZtVariable::~ZtVariable();

    if (result == kZtExecStatusPassed) g_handlerPassed = true;
    context.SetStatus(result);
    return result;
}

// Runs a handler found on the object itself and then decides whether the message goes further.
// Arguments are bound by the plain path without a check here, so callers must send only handlers
// without reference parameters, with both the argument count and the declared count within
// kPlainParameters.
uint32_t ZtHandler::ExecuteForCall(ZtObject* object, ZtNameRef name, ZtParameter* parameters,
                                   uint32_t argument_count)
{
    // The recursion guard's error has named the object for the dialog already.
    if (!object->BeginOwnHandlerRun(this)) return kZtExecStatusError;
    // A handler with a number form answers through "the result" as its "return" would; a run that
    // gives up (or an answer that cannot be stored so) runs the statements instead.
    uint32_t status;
    double answer;
    // An output of the number form's run. It is carried into the suspension object below, which
    // stays in force while the statements run.
    bool suspend = false;
    // A handler known to have no number form for its script as it stands does not ask.
    if ((m_type == kZtHandlerTypeFunction || m_type == kZtHandlerTypeMessage) && m_handler_list != nullptr &&
        !HasNoNumberForm(m_handler_list->GetSerial()) &&
        ZtNumberFormRunCall(this, parameters, argument_count, answer, suspend) &&
        g_resultVariable != nullptr && g_resultVariable->StoreNumber(answer)) {
        status = kZtExecStatusNormal;
    } else {
        ZtExecContext context(object, m_handler_list, this);
        ZtNumberFormSuspension suspension(suspend);
        status = ExecutePlain(context, parameters, argument_count, argument_count);
    }
    // Pairs with BeginOwnHandlerRun on both ways of running, and comes before the message goes on,
    // so the object no longer counts as being in this handler.
    object->EndOwnHandlerRun(status == kZtExecStatusError);
    // A handled message goes no further.
    if (status != kZtExecStatusError && status != kZtExecStatusPassed && status != kZtExecStatusNotHandled)
        return status;
    return object->GoOnFromOwnHandler(status, GetType(), name, parameters);
}

// Takes ownership of the form and remembers the script serial it was made for. Setting the same
// form again only renews the serial; without that test the form would be destroyed while still
// being stored.
void ZtHandler::SetNumberForm(ZtNumberForm* form, uint64_t serial)
{
    if (form != m_number_form) ZtNumberFormDestroy(m_number_form);
    m_number_form = form;
    m_number_form_serial = serial;
}

// The general entry. It takes the plain path when it can; otherwise each parameter gets a
// container, so that a reference to an array element can be read and written through its keys.
uint32_t ZtHandler::Execute(ZtExecContext& context, ZtParameter* parameters)
{
    // 1. The passed count; a property handler without a bracketed key skips the property's key.
    uint32_t argument_count = 0;
    for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext())
        argument_count++;
    ZtParameter* first_bound = parameters;
    uint32_t bound_arguments = argument_count;
    // For a key and a value, first_bound moves to the value and bound_arguments drops from 2 to 1,
    // while argument_count stays 2.
    if (m_property_handler != 0 && m_bracket_key == 0 && first_bound != nullptr) {
        first_bound = first_bound->GetNext();
        bound_arguments--;
    }
    // The common call, of a few parameters none of which is by reference.
    if (m_reference_parameters == 0 && bound_arguments <= kPlainParameters &&
        m_parameter_declaration_count <= kPlainParameters)
        return ExecutePlain(context, first_bound, bound_arguments, argument_count);

    // 2. Bind the larger of the argument count and the declared count, each parameter reached
    // through a container.
    uint32_t count =
        bound_arguments > m_parameter_declaration_count ? bound_arguments : m_parameter_declaration_count;
    // The frame keeps its parameter count in 16 bits; without the cap a larger count would be cut
    // to its low bits.
    if (count > 0xFFFF) count = 0xFFFF;
    // A call of a few parameters keeps them in this frame: no allocation for the common calls.
    struct InlineParameter
    {
        alignas(ZtVariable) unsigned char variable[sizeof(ZtVariable)];
        alignas(ZtContainer) unsigned char container[sizeof(ZtContainer)];
    };
    constexpr uint32_t kInlineParameters = kPlainParameters;
    InlineParameter inline_parameters[kInlineParameters];
    // Only the first `made` entries are ever read.
    ZtContainer* inline_bound[kInlineParameters];
    ZtVariable* inline_variables[kInlineParameters];
    bool in_frame = count <= kInlineParameters;
    ZtContainer** bound = in_frame     ? inline_bound
                          : count != 0 ? static_cast<ZtContainer**>(calloc(count, sizeof(ZtContainer*)))
                                       : nullptr;
    ZtVariable** variables = in_frame     ? inline_variables
                             : count != 0 ? static_cast<ZtVariable**>(calloc(count, sizeof(ZtVariable*)))
                                          : nullptr;
    // When one of the two arrays could not be allocated, the loop does not start and
    // release_bound(0) frees the one that was.
    bool failed = count != 0 && (bound == nullptr || variables == nullptr);
    // Grows only when an iteration completes, because a break skips the loop's increment. It
    // therefore counts fully bound parameters, and an iteration that fails must clean up its own
    // half-made entry.
    uint32_t made = 0;
    ZtParameter* argument = first_bound;
    for (uint32_t j = 0; j < count && !failed; j++, made++) {
        bool declared = j < m_parameter_declaration_count;
        bool by_reference =
            declared && m_reference_parameters != 0 && (m_parameter_declarations[j].flags & 1) != 0;
        ZtNameRef name = declared ? m_parameter_declarations[j].name : kZtEmptyName;
        if (by_reference) {
            // An element comes with its container, a whole variable as itself.
            ZtContainer* passed = argument != nullptr ? argument->GetContainer() : nullptr;
            ZtVariable* whole = passed == nullptr && argument != nullptr ? argument->GetVariable() : nullptr;
            ZtNameRef* keys = nullptr;
            // With a container, its keys must be copied successfully; without one, the argument
            // must be a whole variable. A missing argument, or an expression that names no
            // variable, therefore fails the call: a reference parameter has no empty default.
            if (passed != nullptr ? !passed->CopyKeys(keys) : whole == nullptr) {
                failed = true;
                break;
            }
            // The call keeps a container of its own: a deeper call from the same line replaces the
            // argument's container while this one still runs.
            ZtVariable* target = passed != nullptr ? passed->GetVariable() : whole;
            uint32_t key_count = passed != nullptr ? passed->GetKeyCount() : 0;
            bool case_sensitive = passed != nullptr && passed->GetCaseSensitive();
            bound[j] = in_frame ? new (inline_parameters[j].container)
                                      ZtContainer(target, keys, key_count, case_sensitive)
                                : new (std::nothrow) ZtContainer(target, keys, key_count, case_sensitive);
            if (bound[j] == nullptr) {
                ZtContainer keys_owner(nullptr, keys, key_count); // releases the copied keys
                failed = true;
                break;
            }
        } else if (in_frame && argument != nullptr) {
            // The common parameter: the argument's value straight into a variable of this frame,
            // reached through a container of no keys.
            ZtExecValue value = ZtExecValueMakeNone();
            // The enclosing frame is still installed here, so arguments that use this handler's
            // own parameters read the calling run's values.
            if (!argument->EvalValue(context, value)) {
                failed = true;
                break;
            }
            ZtVariable* variable =
                ZtVariable::CreateInBorrowingName(inline_parameters[j].variable, name, value);
            bound[j] = new (inline_parameters[j].container)
                ZtContainer(ZtContainer::BorrowKeys{}, variable, nullptr, 0);
        } else {
            ZtVariable* variable =
                in_frame ? ZtVariable::CreateInBorrowingName(inline_parameters[j].variable, name)
                         : ZtVariable::Create(name);
            if (variable == nullptr) {
                failed = true;
                break;
            }
            // The variable is not in the bound array yet, so release_bound would miss it if this
            // iteration failed.
            auto discard = [&] {
                if (in_frame)
                    variable->ZtVariable::~ZtVariable();
                else
                    delete variable;
            };
            if (argument != nullptr) {
                ZtExecValue value = ZtExecValueMakeNone();
                if (!argument->EvalValue(context, value)) {
                    discard();
                    failed = true;
                    break;
                }
                variable->TakeExecValue(value);
            } else {
                variable->SetValue(kZtEmptyString);
            }
            bound[j] = in_frame ? new (inline_parameters[j].container)
                                      ZtContainer(ZtContainer::BorrowKeys{}, variable, nullptr, 0)
                                : new (std::nothrow) ZtContainer(variable, nullptr, 0);
            if (bound[j] == nullptr) {
                discard();
                failed = true;
                break;
            }
        }
        // The variables are also listed directly, so a parameter without keys can be read without
        // going through its container.
        variables[j] = bound[j]->GetVariable();
        if (argument != nullptr) argument = argument->GetNext();
    }

    // Undoes the first n bindings and frees the arrays. It serves both the failure path, with the
    // number made so far, and the normal end, with all of them.
    auto release_bound = [&](uint32_t n) {
        for (uint32_t j = 0; j < n; j++) {
            bool by_reference = j < m_parameter_declaration_count && m_reference_parameters != 0 &&
                                (m_parameter_declarations[j].flags & 1) != 0;
            // A reference parameter's variable is the caller's.
            ZtVariable* variable = by_reference ? nullptr : bound[j]->GetVariable();
            // Objects built in this frame need only their destructors, while heap ones are
            // deleted. The variable was fetched beforehand because the container that names it is
            // destroyed first. A null variable marks a reference parameter and is left alone.
            if (in_frame) {
                bound[j]->~ZtContainer();
                if (variable != nullptr) variable->ZtVariable::~ZtVariable();
            } else {
                delete variable;
                delete bound[j];
            }
        }
        if (!in_frame) {
            free(bound);
            free(variables);
        }
    };

    if (failed) {
        release_bound(made);
        ZtExecErrors.Add(242, uint16_t(m_first_line > 0 ? m_first_line - 1 : 0), 1, m_name);
        context.SetStatus(kZtExecStatusError);
        return kZtExecStatusError;
    }

    // 3. Install this call's frame; an enclosing call of this handler gets its own back at the end.
    // Locals are made when first reached: most calls never touch "it".
    InlineLocal inline_locals[kInlineLocals];
    ZtVariable* inline_local_list[kInlineLocals] = {};
    uint32_t local_count = m_local_declaration_count;
    Frame frame;
    frame.locals_in_frame = local_count <= kInlineLocals;
    frame.locals = frame.locals_in_frame
                       ? inline_local_list
                       : static_cast<ZtVariable**>(calloc(local_count, sizeof(ZtVariable*)));
    bool locals_ok = frame.locals != nullptr;
    // Unlike a plain call, this one publishes its containers, and GetParameter reads through them.
    frame.parameters = bound;
    frame.parameter_variables = variables;
    frame.local_storage = reinterpret_cast<unsigned char*>(inline_locals);
    frame.local_count = locals_ok ? local_count : 0;
    frame.frame_local_count = local_count < kInlineLocals ? local_count : kInlineLocals;
    frame.parameter_count = uint16_t(count);
    frame.passed_count = uint16_t(argument_count > 0xFFFF ? 0xFFFF : argument_count);
    uint32_t result = RunFrame(context, frame, locals_ok);
    // Must wait until RunFrame has put the enclosing frame back, since until then the handler's
    // statements can still reach these parameters.
    release_bound(count);

    if (result == kZtExecStatusPassed) g_handlerPassed = true;
    context.SetStatus(result);
    return result;
}

// Builds one text with a line each for parameters, locals and script locals, plus a line of
// globals on request. For parameters a and b and a local x it starts "a,b", then "it,x". A line
// with no names stays empty, so the position of each group is fixed. The caller owns the list.
bool ZtHandler::ListVariableNames(bool with_globals, ZtStringRef& r_list)
{
    ZtStringRef list;
    if (!ZtStringCreateMutable(0, list)) return false;
    for (uint16_t i = 0; i < m_parameter_declaration_count; i++)
        ZtStringAppendFormat(list, i == 0 ? "%@" : ",%@", m_parameter_declarations[i].name);
    ZtStringAppendFormat(list, "\n");
    for (uint16_t i = 0; i < m_local_declaration_count; i++)
        ZtStringAppendFormat(list, i == 0 ? "%@" : ",%@", m_local_declarations[i].name);
    ZtStringAppendFormat(list, "\n");
    if (m_handler_list != nullptr) {
        ZtStringRef locals;
        if (m_handler_list->ListScriptLocalNames(locals)) {
            ZtStringAppendFormat(list, "%@", locals);
            ZtValueRelease(locals);
        }
    }
    if (with_globals) {
        ZtStringAppendFormat(list, "\n");
        // Tracks the comma across both loops. An index test would not do, because the handler may
        // have no globals and entries of the second loop can be skipped.
        bool first = true;
        for (uint16_t i = 0; i < m_global_count; i++) {
            ZtStringAppendFormat(list, first ? "%@" : ",%@", m_globals[i]->GetName());
            first = false;
        }
        for (uint16_t i = 0; m_handler_list != nullptr && i < m_handler_list->GetGlobalCount(); i++) {
            ZtVariable* global = m_handler_list->GetGlobal(i);
            // A global declared in both the handler and the script is listed once. Both
            // declarations point to the same variable, so comparing pointers is enough.
            bool named = false;
            for (uint16_t k = 0; k < m_global_count && !named; k++)
                named = m_globals[k] == global;
            if (named) continue;
            ZtStringAppendFormat(list, first ? "%@" : ",%@", global->GetName());
            first = false;
        }
    }
    r_list = list;
    return true;
}

uint32_t ZtHandler::CountStatements() const
{
    return ZtCountStatementsInList(m_statements);
}

// Writes the handler out in a fixed order: header, globals, parameters, constants, locals,
// statements, end. Names are thus declared before the statements that use them.
void ZtHandler::Compile(ZtCompileContext* context)
{
    const char* kind = "on";
    switch (m_type) {
    case kZtHandlerTypeMessage:
        // Privacy changes the wording only for messages and functions; the other kinds ignore it.
        kind = m_private != 0 ? "private command" : "on";
        break;
    case kZtHandlerTypeFunction:
        kind = m_private != 0 ? "private function" : "function";
        break;
    case kZtHandlerTypeGetProperty:
        kind = "get prop";
        break;
    case kZtHandlerTypeSetProperty:
        kind = "set prop";
        break;
    case kZtHandlerTypeBefore:
        kind = "before";
        break;
    case kZtHandlerTypeAfter:
        kind = "after";
        break;
    }
    ZtCompileBeginHandler(context, kind, m_name);
    for (uint16_t i = 0; i < m_global_count; i++)
        ZtCompileGlobal(context, m_globals[i]->GetName());
    for (uint16_t i = 0; i < m_parameter_declaration_count; i++)
        ZtCompileParameter(context, m_parameter_declarations[i].name,
                           (m_parameter_declarations[i].flags & 1) != 0);
    // Constants go out through the same call as locals, each with its value.
    for (uint16_t i = 0; i < m_constant_count; i++)
        ZtCompileLocal(context, m_constants[i].name, m_constants[i].value);
    // This includes "it" whenever no parameter took that name, as Parse declares it like any other
    // local.
    for (uint16_t i = 0; i < m_local_declaration_count; i++)
        ZtCompileLocal(context, m_local_declarations[i].name, m_local_declarations[i].value);
    for (ZtStatement* statement = m_statements; statement != nullptr; statement = statement->GetNext())
        statement->Compile(context);
    ZtCompileEndHandler(context);
}
