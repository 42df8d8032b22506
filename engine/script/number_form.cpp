// The number form of function handlers: compiling it from the statements, and running it.
#include "engine/script/number_form.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/logic.h"
#include "engine/objects/object.h"
#include "engine/objects/redraw.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/statement.h"
#include "engine/script/variable.h"

namespace {

// A call's registers live in its own C frame; forms needing more have none.
constexpr uint32_t kMostRegisters = 32;

enum OpCode : uint8_t
{
    kOpArithmetic,
    kOpBranchUnless,
    kOpJump,
    kOpLoad,
    kOpCall,
    kOpReturn,
    // The end of the statements without a "return": the answer is empty, which is no number.
    kOpFallOff,
};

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

struct ZtNumberFormBuilder::Op
{
    OpCode code;
    ZtNumberOperation operation;
    uint8_t result;
    uint8_t argument_count;
    uint8_t arguments[ZtHandler::kPlainParameterCount];
    uint32_t target;
    ZtNumberOperand left;
    ZtNumberOperand right;
    ZtHandler* callee;
};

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

ZtNumberFormBuilder::~ZtNumberFormBuilder()
{
    free(m_ops);
}

bool ZtNumberFormBuilder::Append(const Op& op)
{
    if (m_failed) return false;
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
    m_ops[m_count++] = op;
    return true;
}

bool ZtNumberFormBuilder::NewRegister(uint8_t& r_register)
{
    if (m_registers >= kMostRegisters) return false;
    r_register = uint8_t(m_registers++);
    return true;
}

bool ZtNumberFormBuilder::Parameter(uint32_t index, ZtNumberOperand& r_operand)
{
    if (index >= m_handler->GetDeclaredParameterCount()) return false;
    r_operand = ZtNumberOperand{ZtNumberOperand::kRegister, uint8_t(index), 0};
    return true;
}

namespace {

// An instruction of two operands.
ZtNumberFormBuilder::Op TwoOperands(OpCode code, ZtNumberOperation operation, const ZtNumberOperand& left,
                                    const ZtNumberOperand& right)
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
    Op op = TwoOperands(kOpArithmetic, operation, left, right);
    if (!NewRegister(op.result) || !Append(op)) return false;
    r_result = ZtNumberOperand{ZtNumberOperand::kRegister, op.result, 0};
    return true;
}

bool ZtNumberFormBuilder::BranchUnless(ZtNumberOperation comparison, const ZtNumberOperand& left,
                                       const ZtNumberOperand& right, uint32_t& r_branch)
{
    r_branch = m_count;
    return Append(TwoOperands(kOpBranchUnless, comparison, left, right));
}

bool ZtNumberFormBuilder::Jump(uint32_t& r_branch)
{
    Op op = {};
    op.code = kOpJump;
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
        op.code = kOpLoad;
        op.left = operand;
        if (!NewRegister(op.result) || !Append(op)) return false;
        r_register = op.result;
        return true;
    }
    case ZtNumberOperand::kText:
        break;
    }
    return false;
}

bool ZtNumberFormBuilder::Call(ZtNameRef name, const ZtNumberOperand* arguments, uint32_t count,
                               ZtNumberOperand& r_result)
{
    // The call site runs the handler of its own script itself only when no private handler could
    // answer; the handler must bind exactly these arguments as values of its own.
    ZtHandler* callee = nullptr;
    if (m_list->HasPrivateHandlers() ||
        m_list->FindHandler(kZtHandlerTypeFunction, name, callee) != kZtExecStatusNormal || callee == nullptr)
        return false;
    if (!callee->BindsPlainly(count) || callee->GetDeclaredParameterCount() != count) return false;
    Op op = {};
    op.code = kOpCall;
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
    op.code = kOpReturn;
    if (!AsValue(value, op.result)) return false;
    return Append(op);
}

bool ZtNumberFormBuilder::Statements(ZtStatement* first)
{
    for (ZtStatement* statement = first; statement != nullptr; statement = statement->GetNext())
        if (!statement->BuildNumberForm(*this)) return false;
    return !m_failed;
}

ZtNumberForm* ZtNumberFormBuilder::Build()
{
    Op end = {};
    end.code = kOpFallOff;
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

inline bool Holds(ZtNumberOperation comparison, double left, double right)
{
    int32_t order = ZtLogicCompareNumbers(left, right);
    switch (comparison) {
    case ZtNumberOperation::kLess:
        return order < 0;
    case ZtNumberOperation::kLessOrEqual:
        return order <= 0;
    case ZtNumberOperation::kGreater:
        return order > 0;
    case ZtNumberOperation::kGreaterOrEqual:
        return order >= 0;
    case ZtNumberOperation::kEqual:
        return order == 0;
    default:
        return order != 0;
    }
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

// One call over `registers` (kMostRegisters of them), which hold its arguments first: false when
// the run gives up (s_give_up says how it is followed).
bool Run(ZtNumberForm* form, double* registers, double& r_answer)
{
    const ZtNumberFormBuilder::Op* ops = form->ops;
    const ZtNumberFormBuilder::Op* op = ops;
    for (;;) {
        switch (op->code) {
        case kOpArithmetic: {
            double left = Read(op->left, registers), right = Read(op->right, registers), value;
            switch (op->operation) {
            case ZtNumberOperation::kAdd:
                value = left + right;
                break;
            case ZtNumberOperation::kSubtract:
                value = left - right;
                break;
            default:
                value = left * right;
                break;
            }
            // The math layer reports a result that is not finite: the general run does.
            if (!std::isfinite(value)) {
                s_give_up = GiveUp::kSuspend;
                return false;
            }
            registers[op->result] = value;
            op++;
            break;
        }
        case kOpBranchUnless:
            op = Holds(op->operation, Read(op->left, registers), Read(op->right, registers))
                     ? op + 1
                     : ops + op->target;
            break;
        case kOpJump:
            op = ops + op->target;
            break;
        case kOpLoad:
            registers[op->result] = op->left.constant;
            op++;
            break;
        case kOpCall: {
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
            double callee_registers[kMostRegisters];
            for (uint32_t i = 0; i < op->argument_count; i++)
                callee_registers[i] = registers[op->arguments[i]];
            if (!Run(callee, callee_registers, registers[op->result])) return false;
            op++;
            break;
        }
        case kOpReturn:
            r_answer = registers[op->result];
            return true;
        case kOpFallOff:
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
    double registers[kMostRegisters];
    uint32_t i = 0;
    for (ZtParameter* p = parameters; p != nullptr && i < count; p = p->GetNext(), i++)
        if (!ParameterNumber(p, registers[i])) return false;
    if (Run(form, registers, r_answer)) return true;
    r_suspend = s_give_up == GiveUp::kSuspend;
    return false;
}
