// The number form of function handlers: compiling it from the statements, and running it.
#include "engine/script/number_form.h"
#include "engine/script/number_form_program.h"

#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/logic.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/script/fast_operand.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/statement.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// How a run that gave up is followed: a general run that may use number forms again for the calls
// it makes, or one that runs every call inside it the general way (after an error or the recursion
// limit, so that the general run does not meet the same trouble once per level).
enum class GiveUp : uint8_t
{
    kRetry,
    kSuspend,
};

GiveUp s_give_up = GiveUp::kRetry;

} // namespace

bool g_numberFormCarriedAbort = false;
uint32_t g_numberFormSuspended = 0;

struct ZtNumberForm
{
    uint64_t serial;
    uint32_t parameter_count;
    // Set when a callee turned out to have no number form: the form is kept (a run may still be
    // on it) and no call enters it again.
    bool dead;
    uint32_t count;
    ZtNumberFormBuilder::Op* ops;
};

void ZtNumberFormDestroy(ZtNumberForm* form)
{
    if (form == nullptr) return;
    free(form->ops);
    free(form);
}

// ---- Compiling.

ZtNumberFormBuilder::ZtNumberFormBuilder(ZtHandler* handler, ZtHandlerList* list)
    : m_handler(handler), m_list(list), m_registers(handler->GetDeclaredParameterCount())
{}

ZtNumberFormBuilder::ZtNumberFormBuilder() : m_handler(nullptr), m_list(nullptr), m_loop(true) {}

ZtNumberFormBuilder::~ZtNumberFormBuilder()
{
    free(m_ops);
    free(m_entries);
    free(m_variables);
    free(m_breaks);
}

bool ZtNumberFormBuilder::Append(const Op& op)
{
    if (m_failed) return false;
    if (m_loop && m_entry < 0) return false;
    if (m_count == m_capacity) {
        uint32_t capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        void* grown = realloc(m_ops, sizeof(Op) * capacity);
        if (grown == nullptr) {
            m_failed = true;
            return false;
        }
        m_ops = static_cast<Op*>(grown);
        m_capacity = capacity;
    }
    m_ops[m_count] = op;
    if (m_loop) {
        const Entry& entry = m_entries[m_entry];
        m_ops[m_count].entry = uint16_t(m_entry);
        m_ops[m_count].line = entry.statement->GetLine();
        m_ops[m_count].column = entry.statement->GetColumn();
    }
    m_count++;
    return true;
}

bool ZtNumberFormBuilder::NewRegister(uint8_t& r_register)
{
    if (m_registers >= kZtNumberFormMostRegisters) return false;
    r_register = uint8_t(m_registers++);
    return true;
}

bool ZtNumberFormBuilder::Parameter(uint32_t index, ZtNumberOperand& r_operand)
{
    if (m_loop || index >= m_handler->GetDeclaredParameterCount()) return false;
    r_operand = ZtNumberOperand{ZtNumberOperand::kRegister, uint8_t(index), 0};
    return true;
}

bool ZtNumberFormBuilder::Variable(ZtVariableRef* variable, ZtNumberOperand& r_operand)
{
    if (variable->HasIndexes()) return false;
    if (!m_loop) {
        if (!variable->IsParameter() || variable->GetHandler() != m_handler) return false;
        return Parameter(variable->GetIndex(), r_operand);
    }
    // A deferred variable computes its value on first use, which a read of the number it holds skips.
    if (typeid(*variable) != typeid(ZtVariableRef)) return false;
    uint32_t index = 0;
    while (index < m_variable_count && m_variables[index] != variable)
        index++;
    if (index == m_variable_count) {
        if (m_variable_count == kZtLoopFormMostVariables) return false;
        if (m_variables == nullptr) {
            m_variables =
                static_cast<ZtVariableRef**>(malloc(sizeof(ZtVariableRef*) * kZtLoopFormMostVariables));
            if (m_variables == nullptr) {
                m_failed = true;
                return false;
            }
        }
        m_variables[m_variable_count++] = variable;
    }
    r_operand = ZtNumberOperand{ZtNumberOperand::kVariable, uint8_t(index), 0};
    return true;
}

bool ZtNumberFormBuilder::Store(ZtVariableRef* variable, const ZtNumberOperand& value)
{
    // A parameter takes a number the general way (it may be bound to another's variable).
    ZtNumberOperand target;
    if (!m_loop || variable->IsParameter() || value.kind == ZtNumberOperand::kText ||
        !Variable(variable, target))
        return false;
    // The statement's own arithmetic just before stores its result itself.
    if (m_count != 0 && value.kind == ZtNumberOperand::kRegister) {
        Op& last = m_ops[m_count - 1];
        if (last.code == kZtNumberOpArithmetic && last.result == value.reg &&
            int32_t(last.entry) == m_entry) {
            last.code = kZtNumberOpArithmeticStore;
            last.result = target.reg;
            return true;
        }
    }
    Op op = {};
    op.code = kZtNumberOpStore;
    op.result = target.reg;
    op.left = value;
    return Append(op);
}

bool ZtNumberFormBuilder::EndTurn(uint32_t status)
{
    if (!m_loop) return false;
    Op op = {};
    op.code = kZtNumberOpEndTurn;
    op.target = status;
    return Append(op);
}

namespace {

// An instruction of two operands.
ZtNumberFormBuilder::Op TwoOperands(ZtNumberOpCode code, ZtNumberOperation operation,
                                    const ZtNumberOperand& left, const ZtNumberOperand& right)
{
    ZtNumberFormBuilder::Op op = {};
    op.code = code;
    op.operation = operation;
    op.left = left;
    op.right = right;
    return op;
}

} // namespace

bool ZtNumberFormBuilder::Arithmetic(ZtNumberOperation operation, const ZtNumberOperand& left,
                                     const ZtNumberOperand& right, ZtNumberOperand& r_result)
{
    if (operation == ZtNumberOperation::kMod && !m_loop) return false;
    Op op = TwoOperands(kZtNumberOpArithmetic, operation, left, right);
    if (!NewRegister(op.result) || !Append(op)) return false;
    r_result = ZtNumberOperand{ZtNumberOperand::kRegister, op.result, 0};
    return true;
}

bool ZtNumberFormBuilder::BranchUnless(ZtNumberOperation comparison, const ZtNumberOperand& left,
                                       const ZtNumberOperand& right, uint32_t& r_branch)
{
    r_branch = m_count;
    return Append(TwoOperands(kZtNumberOpBranchUnless, comparison, left, right));
}

bool ZtNumberFormBuilder::Jump(uint32_t& r_branch)
{
    Op op = {};
    op.code = kZtNumberOpJump;
    r_branch = m_count;
    return Append(op);
}

void ZtNumberFormBuilder::PlaceBranch(uint32_t branch)
{
    if (branch < m_count) m_ops[branch].target = m_count;
}

// A number value in a register: a constant number is loaded; a text constant is no number value.
bool ZtNumberFormBuilder::AsValue(const ZtNumberOperand& operand, uint8_t& r_register)
{
    switch (operand.kind) {
    case ZtNumberOperand::kRegister:
        r_register = operand.reg;
        return true;
    case ZtNumberOperand::kNumber: {
        Op op = {};
        op.code = kZtNumberOpLoad;
        op.left = operand;
        if (!NewRegister(op.result) || !Append(op)) return false;
        r_register = op.result;
        return true;
    }
    case ZtNumberOperand::kText:
    case ZtNumberOperand::kVariable:
        break;
    }
    return false;
}

bool ZtNumberFormBuilder::Call(ZtNameRef name, const ZtNumberOperand* arguments, uint32_t count,
                               ZtNumberOperand& r_result)
{
    // A loop form has no calls, so nothing can move the variables it has resolved.
    if (m_loop) return false;
    // The call site runs the handler of its own script itself only when no private handler could
    // answer; the handler must bind exactly these arguments as values of its own.
    ZtHandler* callee = nullptr;
    if (m_list->HasPrivateHandlers() ||
        m_list->FindHandler(kZtHandlerTypeFunction, name, callee) != kZtExecStatusNormal || callee == nullptr)
        return false;
    if (!callee->BindsPlainly(count) || callee->GetDeclaredParameterCount() != count) return false;
    Op op = {};
    op.code = kZtNumberOpCall;
    op.callee = callee;
    op.argument_count = uint8_t(count);
    for (uint32_t i = 0; i < count; i++)
        if (!AsValue(arguments[i], op.arguments[i])) return false;
    if (!NewRegister(op.result) || !Append(op)) return false;
    r_result = ZtNumberOperand{ZtNumberOperand::kRegister, op.result, 0};
    return true;
}

bool ZtNumberFormBuilder::Return(const ZtNumberOperand& value)
{
    Op op = {};
    op.code = kZtNumberOpReturn;
    if (m_loop || !AsValue(value, op.result)) return false;
    return Append(op);
}

bool ZtNumberFormBuilder::Statements(ZtStatement* first)
{
    for (ZtStatement* statement = first; statement != nullptr; statement = statement->GetNext())
        if (!Statement(statement)) return false;
    return !m_failed;
}

bool ZtNumberFormBuilder::Statement(ZtStatement* statement)
{
    if (!m_loop) return statement->BuildNumberForm(*this);
    // Each statement is an entry: where a turn that stops there goes on the general way.
    if (m_entry_count == UINT16_MAX) return false;
    if ((m_entry_count & (m_entry_count - 1)) == 0) {
        uint32_t capacity = m_entry_count == 0 ? 8 : m_entry_count * 2;
        void* grown = realloc(m_entries, sizeof(Entry) * capacity);
        if (grown == nullptr) {
            m_failed = true;
            return false;
        }
        m_entries = static_cast<Entry*>(grown);
    }
    int32_t entry = int32_t(m_entry_count++);
    m_entries[entry] = Entry{statement, m_parent, false};
    int32_t parent = m_parent, outer = m_entry;
    m_entry = entry;
    m_parent = entry;
    bool built = statement->BuildNumberForm(*this);
    // The "if" or "switch" holding the list goes on adding its own instructions.
    m_parent = parent;
    m_entry = outer;
    return built && !m_failed;
}

bool ZtNumberFormBuilder::SwitchOn(const ZtNumberOperand& subject)
{
    if (!m_loop || m_entry < 0 || subject.kind != ZtNumberOperand::kRegister) return false;
    m_entries[m_entry].is_switch = true;
    Op op = {};
    op.code = kZtNumberOpSwitch;
    op.left = subject;
    return Append(op);
}

bool ZtNumberFormBuilder::CaseBranch(const ZtNumberOperand& subject, int64_t whole, uint32_t& r_branch)
{
    Op op = {};
    op.code = kZtNumberOpCase;
    op.left = subject;
    op.right = ZtNumberOperand{ZtNumberOperand::kNumber, 0, double(whole)};
    r_branch = m_count;
    return m_loop && subject.kind == ZtNumberOperand::kRegister && Append(op);
}

void ZtNumberFormBuilder::BeginSwitch(uint32_t& r_mark)
{
    r_mark = m_break_count;
    m_switch_depth++;
}

void ZtNumberFormBuilder::EndSwitch(uint32_t mark)
{
    for (uint32_t i = mark; i < m_break_count; i++)
        PlaceBranch(m_breaks[i]);
    m_break_count = mark;
    m_switch_depth--;
}

bool ZtNumberFormBuilder::Break()
{
    if (!m_loop || m_switch_depth == 0) return false;
    if (m_break_count == m_break_capacity) {
        uint32_t capacity = m_break_capacity == 0 ? 8 : m_break_capacity * 2;
        void* grown = realloc(m_breaks, sizeof(uint32_t) * capacity);
        if (grown == nullptr) {
            m_failed = true;
            return false;
        }
        m_breaks = static_cast<uint32_t*>(grown);
        m_break_capacity = capacity;
    }
    Op op = {};
    op.code = kZtNumberOpBreak;
    m_breaks[m_break_count] = m_count;
    if (!Append(op)) return false;
    m_break_count++;
    return true;
}

ZtNumberForm* ZtNumberFormBuilder::Build()
{
    Op end = {};
    end.code = kZtNumberOpFallOff;
    if (!Append(end)) return nullptr;
    ZtNumberForm* form = static_cast<ZtNumberForm*>(malloc(sizeof(ZtNumberForm)));
    if (form == nullptr) return nullptr;
    form->serial = m_list->GetSerial();
    form->parameter_count = m_handler->GetDeclaredParameterCount();
    form->dead = false;
    form->count = m_count;
    form->ops = m_ops;
    m_ops = nullptr;
    m_count = m_capacity = 0;
    return form;
}

ZtLoopForm* ZtNumberFormBuilder::BuildLoop()
{
    m_entry = -1;
    Op end = {};
    end.code = kZtNumberOpFallOff;
    if (m_failed || m_count == 0 || m_registers > kZtNumberFormMostRegisters) return nullptr;
    // The end belongs to no statement.
    if (m_count == m_capacity) {
        void* grown = realloc(m_ops, sizeof(Op) * (m_capacity + 1));
        if (grown == nullptr) return nullptr;
        m_ops = static_cast<Op*>(grown);
        m_capacity++;
    }
    m_ops[m_count++] = end;
    ZtLoopForm* form = static_cast<ZtLoopForm*>(calloc(1, sizeof(ZtLoopForm)));
    bool* stored = static_cast<bool*>(calloc(m_variable_count + 1, sizeof(bool)));
    if (form == nullptr || stored == nullptr) {
        free(form);
        free(stored);
        return nullptr;
    }
    for (uint32_t i = 0; i < m_count; i++)
        if (m_ops[i].code == kZtNumberOpStore || m_ops[i].code == kZtNumberOpArithmeticStore)
            stored[m_ops[i].result] = true;
    form->count = m_count;
    form->ops = m_ops;
    form->entry_count = m_entry_count;
    form->entries = m_entries;
    form->variable_count = m_variable_count;
    form->variables = m_variables;
    form->stored = stored;
    m_ops = nullptr;
    m_entries = nullptr;
    m_variables = nullptr;
    m_count = m_capacity = m_entry_count = m_variable_count = 0;
    return form;
}

ZtLoopForm* ZtLoopFormCreate(ZtStatement* body)
{
    if (body == nullptr) return nullptr;
    ZtNumberFormBuilder builder;
    if (!builder.Statements(body)) return nullptr;
    ZtLoopForm* form = builder.BuildLoop();
    if (form != nullptr) ZtLoopFormSpecialise(form);
    return form;
}

void ZtLoopFormDestroy(ZtLoopForm* form)
{
    if (form == nullptr) return;
    free(form->ops);
    free(form->entries);
    free(form->variables);
    free(form->stored);
    free(form);
}

bool ZtNumberFormPrepare(ZtHandler* handler)
{
    ZtHandlerList* list = handler->GetHandlerList();
    if (list == nullptr) return false;
    uint64_t serial = list->GetSerial();
    ZtNumberForm* form = handler->GetNumberForm();
    if (form != nullptr && form->serial == serial) return !form->dead;
    if (handler->HasNoNumberForm(serial)) return false;
    ZtNumberForm* built = nullptr;
    ZtHandlerType type = handler->GetType();
    if ((type == kZtHandlerTypeFunction || type == kZtHandlerTypeMessage) && !handler->IsPrivate() &&
        handler->BindsPlainly(handler->GetDeclaredParameterCount()) && handler->GetStatements() != nullptr) {
        ZtNumberFormBuilder builder(handler, list);
        if (builder.Statements(handler->GetStatements())) built = builder.Build();
    }
    handler->SetNumberForm(built, serial);
    return built != nullptr;
}

// ---- Running.

namespace {

inline double Read(const ZtNumberOperand& operand, const double* registers)
{
    return operand.kind == ZtNumberOperand::kRegister ? registers[operand.reg] : operand.constant;
}

// The callee's form for a run of `form`'s version of the script, compiled on first use; null when
// it has none.
ZtNumberForm* CalleeForm(ZtHandler* callee, const ZtNumberForm* form)
{
    ZtNumberForm* callee_form = callee->GetNumberForm();
    if (callee_form != nullptr && callee_form->serial == form->serial)
        return callee_form->dead ? nullptr : callee_form;
    if (!ZtNumberFormPrepare(callee)) return nullptr;
    return callee->GetNumberForm();
}

// One call over `registers` (kZtNumberFormMostRegisters of them), which hold its arguments first: false when
// the run gives up (s_give_up says how it is followed).
bool Run(ZtNumberForm* form, double* registers, double& r_answer)
{
    const ZtNumberFormBuilder::Op* ops = form->ops;
    const ZtNumberFormBuilder::Op* op = ops;
    for (;;) {
        switch (op->code) {
        case kZtNumberOpArithmetic: {
            double value;
            // The math layer reports a result that is not finite: the general run does.
            if (!ZtLoopFormArithmetic(op->operation, Read(op->left, registers), Read(op->right, registers),
                                      value)) {
                s_give_up = GiveUp::kSuspend;
                return false;
            }
            registers[op->result] = value;
            op++;
            break;
        }
        case kZtNumberOpBranchUnless:
            op = ZtNumberFormHolds(op->operation, Read(op->left, registers), Read(op->right, registers))
                     ? op + 1
                     : ops + op->target;
            break;
        case kZtNumberOpJump:
            op = ops + op->target;
            break;
        case kZtNumberOpLoad:
            registers[op->result] = op->left.constant;
            op++;
            break;
        case kZtNumberOpCall: {
            // What a call site does before each call: the abort key, an exit to top cleared for a
            // function, and what waits between statements; then the callee's recursion guard.
            if (g_screen != nullptr && g_screen->AbortKeyPressed()) {
                g_numberFormCarriedAbort = true;
                s_give_up = GiveUp::kRetry;
                return false;
            }
            g_exitToTop = false;
            if (g_pendingActions != 0) ZtEngineRunPendingActions(~0u);
            if (ZtObject::RecursionTooDeep()) {
                s_give_up = GiveUp::kSuspend;
                return false;
            }
            ZtNumberForm* callee = CalleeForm(op->callee, form);
            if (callee == nullptr) {
                form->dead = true;
                s_give_up = GiveUp::kRetry;
                return false;
            }
            double callee_registers[kZtNumberFormMostRegisters];
            for (uint32_t i = 0; i < op->argument_count; i++)
                callee_registers[i] = registers[op->arguments[i]];
            if (!Run(callee, callee_registers, registers[op->result])) return false;
            op++;
            break;
        }
        case kZtNumberOpReturn:
            r_answer = registers[op->result];
            return true;
        case kZtNumberOpFallOff:
        case kZtNumberOpStore:
        case kZtNumberOpArithmeticStore:
        case kZtNumberOpEndTurn:
        case kZtNumberOpArithmeticStoreVariables:
        case kZtNumberOpArithmeticStoreVariableNumber:
        case kZtNumberOpStoreVariable:
        case kZtNumberOpBranchUnlessVariableNumber:
        case kZtNumberOpSwitch:
        case kZtNumberOpCase:
        case kZtNumberOpBreak:
            form->dead = true;
            s_give_up = GiveUp::kRetry;
            return false;
        }
    }
}

// The number a parameter gives the callee: a value of its own that is a number, or a whole
// variable holding one.
bool ParameterNumber(ZtParameter* parameter, double& r_number)
{
    if (parameter->GetContainer() != nullptr) return false;
    if (ZtVariable* variable = parameter->GetVariable()) {
        if (variable->IsUnset() ||
            (variable->GetFlags() & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0)
            return false;
        return variable->PeekNumber(r_number);
    }
    const ZtExecValue& value = parameter->PeekExecValue();
    if (value.type != kZtExecValueTypeDouble) return false;
    r_number = value.double_value;
    return true;
}

} // namespace

bool ZtNumberFormRunCall(ZtHandler* handler, ZtParameter* parameters, uint32_t count, double& r_answer,
                         bool& r_suspend)
{
    r_suspend = false;
    if (g_numberFormSuspended != 0 || g_messageWatch || g_pendingActions != 0 || ZtDebuggerIsActive())
        return false;
    // A form compiled for the script as it stands is run at once; else it is compiled first.
    ZtNumberForm* form = handler->GetNumberForm();
    ZtHandlerList* list = handler->GetHandlerList();
    if (form == nullptr || list == nullptr || form->serial != list->GetSerial()) {
        if (!ZtNumberFormPrepare(handler)) return false;
        form = handler->GetNumberForm();
    } else if (form->dead) {
        return false;
    }
    if (count != form->parameter_count) return false;
    double registers[kZtNumberFormMostRegisters];
    uint32_t i = 0;
    for (ZtParameter* p = parameters; p != nullptr && i < count; p = p->GetNext(), i++)
        if (!ParameterNumber(p, registers[i])) return false;
    if (Run(form, registers, r_answer)) return true;
    r_suspend = s_give_up == GiveUp::kSuspend;
    return false;
}

// ---- Running loop forms.

bool ZtLoopFormResolve(const ZtLoopForm* form, ZtExecContext& context, ZtVariable** r_variables)
{
    for (uint32_t i = 0; i < form->variable_count; i++) {
        // As the statements' own fast ways find them: a read as ReadFastNumber, a store as
        // StoreFastNumber.
        ZtVariableRef* reference = form->variables[i];
        ZtVariable* variable = form->stored[i] ? reference->GetWholeVariable(context)
                                               : reference->GetWholeArgumentVariable(context);
        if (variable == nullptr) return false;
        r_variables[i] = variable;
    }
    return true;
}

ZtStatement* ZtLoopFormStatement(const ZtLoopForm* form, uint32_t entry, int32_t& r_parent)
{
    r_parent = form->entries[entry].parent;
    return form->entries[entry].statement;
}

bool ZtLoopFormIsSwitch(const ZtLoopForm* form, uint32_t entry)
{
    return form->entries[entry].is_switch;
}
