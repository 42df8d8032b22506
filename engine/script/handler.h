// Handlers: one "on", "command", "function", "getprop", "setprop", "before" or "after" handler of a
// script, with its name, parameter names, declared locals, globals and constants, and statements.
// Parse reads it up to "end" and its name; Execute binds the arguments of a call, runs the
// statements and turns the last status into the handler's result, which decides whether a message
// goes on along the message path. One handler object serves nested calls of itself.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/script/declarations.h"
#include "foundation/include/zt_foundation.h"

class ZtScanner;
class ZtExecContext;
class ZtStatement;
class ZtParameter;
class ZtVariable;
class ZtVariableRef;
class ZtContainer;
class ZtExpression;
class ZtHandlerList;
struct ZtCompileContext;
struct ZtNumberForm;

// The handler types beyond those the object base names.
constexpr ZtHandlerType kZtHandlerTypeBefore = ZtHandlerType(5);
constexpr ZtHandlerType kZtHandlerTypeAfter = ZtHandlerType(6);
constexpr uint32_t kZtHandlerTypeCount = 6;

class ZtHandler
{
public:
    ZtHandler(ZtHandlerType type, bool is_private);
    // Deletes the statements and releases every declaration, the "it" reference and the name.
    ~ZtHandler();

    // Reads the handler from its name to "end" and the name (the handler keyword was just read):
    // 1, or 0 after parse errors.
    uint32_t Parse(ZtScanner& scanner, bool property_handler);
    // Runs one call: 0 error, 1 done, 6 exit to top, 8 and 9 passed, 10 and 11 as the last statement
    // left them.
    uint32_t Execute(ZtExecContext& context, ZtParameter* parameters);
    // A call site's run of this handler of `object`'s own script with the `argument_count`
    // parameters it evaluated, for a handler that binds them plainly: what
    // ZtObject::HandleWithOwnHandler does with ExecHandler and Execute, in one step. `name` is the
    // call's.
    uint32_t ExecuteForCall(ZtObject* object, ZtNameRef name, ZtParameter* parameters, uint32_t argument_count);
    // Whether a call of `argument_count` arguments binds each parameter as a value of its own (no
    // reference parameters, no property key, at most four of each): ExecuteForCall's handlers.
    bool BindsPlainly(uint32_t argument_count) const
    {
        return m_reference_parameters == 0 && m_property_handler == 0 && argument_count <= kPlainParameterCount &&
               m_parameter_declaration_count <= kPlainParameterCount;
    }
    // Parameters and arguments a call binds in its own frame at most.
    static constexpr uint32_t kPlainParameterCount = 4;

    // ---- The parser's declarations. Each answers 1 (or 4 for a name not found, 0 when memory runs
    // out or a declaration is refused); new references are the caller's to delete.
    uint32_t FindVariable(ZtNameRef name, ZtVariableRef*& r_reference);
    // Appends a local; while the handler runs, also creates its variable for the running call.
    uint32_t NewLocal(ZtNameRef name, ZtValueRef initial_value, ZtVariableRef*& r_reference);
    // The handler's constants, then the script's: a new literal of the value.
    uint32_t FindConstant(ZtNameRef name, ZtExpression*& r_literal);
    uint32_t NewConstant(ZtNameRef name, ZtValueRef value);
    uint32_t AddGlobal(ZtNameRef name);
    // The current token as a parameter name, "@" marking a reference parameter; 493 for a
    // duplicate.
    uint32_t AddParameter(ZtScanner& scanner);

    // ---- The running call.
    // 0 gives the handler's name; beyond the bound count the empty string; else the value of
    // parameter n. The caller releases `r_value`.
    bool GetParameter(uint32_t n, ZtValueRef& r_value);
    uint32_t GetParameterCount() const { return m_frame->passed_count; }
    ZtVariableRef* GetIt() const { return m_it; }
    // Null beyond the running call's counts (or when memory runs out making it). A call makes each
    // local, "it" among them, when something first reaches it.
    ZtVariable* GetLocalVariable(uint32_t index)
    {
        if (index >= m_frame->local_count) return nullptr;
        ZtVariable* variable = m_frame->locals[index];
        return variable != nullptr ? variable : MakeLocalVariable(index);
    }
    // The variable parameter `index` of the running call is bound to (for a reference parameter
    // bound to an element, the variable holding the array), or null beyond the bound count.
    ZtVariable* GetParameterVariable(uint32_t index) const
    {
        return index < m_frame->parameter_count ? m_frame->parameter_variables[index] : nullptr;
    }
    // The variable of parameter `index` of the running call when it is bound as a whole (a value
    // of its own or a whole variable by reference), null for an element and beyond the bound count.
    // Inline (fast_operand.h): every number read of a parameter asks it.
    inline ZtVariable* GetWholeParameterVariable(uint32_t index) const;
    // The container a parameter of the running call is reached through, kept only for calls with
    // reference parameters or more parameters than the call's own frame holds; null for the others,
    // which are their variables as a whole.
    ZtContainer* GetParameterContainer(uint32_t index) const
    {
        return index < m_frame->parameter_count && m_frame->parameters != nullptr ? m_frame->parameters[index]
                                                                                   : nullptr;
    }

    // Lines of comma-joined names: parameters, locals, the script's locals and, when asked, the
    // handler's globals followed by the script's globals not already named. The caller releases it.
    bool ListVariableNames(bool with_globals, ZtStringRef& r_list);

    // The listing of the handler.
    void Compile(ZtCompileContext* context);
    uint32_t CountStatements() const;

    ZtNameRef GetName() const { return m_name; }
    ZtHandlerType GetType() const { return ZtHandlerType(m_type); }
    bool IsPrivate() const { return m_private != 0; }
    bool IsPropertyHandler() const { return m_property_handler != 0; }
    ZtHandlerList* GetHandlerList() const { return m_handler_list; }
    void SetHandlerList(ZtHandlerList* list) { m_handler_list = list; }
    uint16_t GetFirstLine() const { return m_first_line; }
    uint16_t GetEndLine() const { return m_end_line; }
    uint16_t GetDepth() const { return m_depth; }
    ZtStatement* GetStatements() const { return m_statements; }
    uint16_t GetDeclaredParameterCount() const { return m_parameter_declaration_count; }
    uint16_t GetLocalDeclarationCount() const { return m_local_declaration_count; }

    // ---- The number form (number_form.h), kept for one version of the script's list at a time.
    // Null when none was compiled.
    ZtNumberForm* GetNumberForm() const { return m_number_form; }
    // Whether compiling it for the list's version `serial` found that the handler has none.
    bool HasNoNumberForm(uint64_t serial) const { return m_number_form == nullptr && m_number_form_serial == serial; }
    // Takes `form` (null: none) for version `serial`, destroying the one held before.
    void SetNumberForm(ZtNumberForm* form, uint64_t serial);

    using Declaration = ZtDeclaration;
    struct ParameterDeclaration
    {
        ZtNameRef name;
        uint32_t flags; // bit 0: by reference
    };

private:
    ZtHandler(const ZtHandler&) = delete;
    ZtHandler& operator=(const ZtHandler&) = delete;

    uint32_t ParseStatements(ZtScanner& scanner);
    bool AppendLocalDeclaration(ZtNameRef name, ZtValueRef value);
    bool CreateLocalVariable(uint32_t index, void* storage = nullptr);
    // The running call's local `index` made from its declaration (in the call's own storage when it
    // has room), or null when memory runs out.
    ZtVariable* MakeLocalVariable(uint32_t index);
    // Ends the running call's locals that were made.
    void ReleaseLocals();

    ZtHandlerList* m_handler_list = nullptr;
    ZtStatement* m_statements = nullptr;
    // What the running call installs: its bound parameters and its locals, a record on the call's
    // own stack. A call of a handler that is already running keeps the enclosing call's record and
    // points back at it at its end; no call running points at an empty record.
    struct Frame
    {
        ZtContainer** parameters = nullptr;
        ZtVariable** parameter_variables = nullptr;
        // Null entries are locals not made yet.
        ZtVariable** locals = nullptr;
        // Room for the first `frame_local_count` locals, in the call's own stack.
        unsigned char* local_storage = nullptr;
        uint32_t local_count = 0;
        uint32_t frame_local_count = 0;
        uint16_t parameter_count = 0;
        uint16_t passed_count = 0;
        // Whether `locals` is the call's own list rather than one from the heap.
        bool locals_in_frame = false;
        // Whether any local was made, so that there is something to end.
        bool made_locals = false;
    };
    static Frame s_no_frame;
    // Installs the frame, runs the statements (after `locals_ok` false, none: the call's locals
    // could not be listed) and restores the enclosing call's frame: the call's result. The frame's
    // parameters stay for the caller to release.
    uint32_t RunFrame(ZtExecContext& context, Frame& frame, bool locals_ok);
    // Execute for the common call, of at most four parameters and arguments to bind and none by
    // reference: the arguments from `first_bound` on, of `argument_count` passed.
    uint32_t ExecutePlain(ZtExecContext& context, ZtParameter* first_bound, uint32_t bound_arguments,
                          uint32_t argument_count);
    Frame* m_frame = &s_no_frame;
    ZtVariable** m_globals = nullptr;
    uint16_t m_global_count = 0;
    Declaration* m_local_declarations = nullptr;
    uint16_t m_local_declaration_count = 0;
    ParameterDeclaration* m_parameter_declarations = nullptr;
    uint16_t m_parameter_declaration_count = 0;
    Declaration* m_constants = nullptr;
    uint16_t m_constant_count = 0;
    uint16_t m_depth = 0;
    uint16_t m_first_line = 0;
    uint16_t m_end_line = 0;
    ZtNameRef m_name = nullptr;
    uint8_t m_property_handler = 0;
    uint8_t m_bracket_key = 0;
    uint8_t m_private = 0;
    // Whether any parameter is declared by reference ("@").
    uint8_t m_reference_parameters = 0;
    uint8_t m_type;
    ZtVariableRef* m_it = nullptr;
    ZtNumberForm* m_number_form = nullptr;
    // The list version the number form (or its absence) was found for; 0 before any.
    uint64_t m_number_form_serial = 0;
};
