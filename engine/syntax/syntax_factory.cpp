// The syntax factories.

#include "engine/syntax/syntax_factory.h"

#include <cstdio>
#include <new>

#include "engine/script/exec_context.h"

#include "engine/core/mode_hooks.h"

namespace {

const ZtSyntaxMakers* s_makers = nullptr;

// A handler keyword met inside a handler body: its parse fails without an error of its own, so the
// enclosing parser reports where it stands.
class HandlerKeywordStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner&) override { return 0; }
};

// Precedences by operator id, 1 to 29.
constexpr int8_t kPrecedences[kZtOperatorIdMaximum + 1] = {
    14,                // no operator
    1,                 // "("
    13, 13, 12, 13,    // "not", "bitnot", "^", "there"
    11, 11, 11, 11,    // "*", "/", "div", "mod"
    10, 10,            // "+", "-"
    9,  9,             // "&", "&&"
    8,  8,  8,  8,  8, // "<", "<=", ">=", ">", "contains"
    7,  7,  7,         // "<>", "=", "is"
    6,  5,  4,  3,  2, // "bitand", "bitxor", "bitor", "and", "or"
    11,                // "wrap"
    8,  8,             // "begins", "ends"
};

} // namespace

int32_t ZtOperatorPrecedence(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    if (signed_id < 1 || signed_id > int16_t(kZtOperatorIdMaximum)) return kZtPrecedenceFactor;
    return kPrecedences[signed_id];
}

void ZtOperatorNode::Eval(ZtExecContext& context, ZtExecValue&)
{
    std::fputs("ERROR: eval method for expression not implemented properly\n", stderr);
    context.SetStatus(kZtExecStatusError);
}

void ZtSyntaxSetMakers(const ZtSyntaxMakers* makers)
{
    s_makers = makers;
}

const ZtSyntaxMakers* ZtSyntaxGetMakers()
{
    return s_makers;
}

ZtStatement* ZtNewStatement(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    if (signed_id < 1 || signed_id > int16_t(kZtStatementIdMaximum) || id == kZtStatementIdInternal ||
        id == 89 || id == 101 || id == 120) {
        ZtStatement* statement = ZtModeCreateInternalCommand(uint32_t(signed_id));
        if (statement != nullptr) return statement;
        return new (std::nothrow) ZtStatement;
    }
    if (id == kZtStatementIdHandlerKeyword) return new (std::nothrow) HandlerKeywordStatement;
    if (id == kZtStatementIdMarkup) return new (std::nothrow) ZtMarkupStatement;
    if (s_makers != nullptr && s_makers->new_statement != nullptr) {
        if (ZtStatement* statement = s_makers->new_statement(id)) return statement;
    }
    return new (std::nothrow) ZtStatement;
}

ZtExpression* ZtNewOperator(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    ZtExpression* node = nullptr;
    if (signed_id < 1 || signed_id > int16_t(kZtOperatorIdMaximum)) {
        node = new (std::nothrow) ZtExpression;
    } else {
        if (s_makers != nullptr && s_makers->new_operator != nullptr) node = s_makers->new_operator(id);
        if (node == nullptr) node = new (std::nothrow) ZtOperatorNode(id);
    }
    // Every operator carries the precedence of its id, whoever made it.
    if (node != nullptr) node->SetPrecedence(ZtOperatorPrecedence(id));
    return node;
}

ZtExpression* ZtNewFunction(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    if (signed_id < 1 || signed_id > int16_t(kZtFunctionIdMaximum) || id == 181 || (id >= 221 && id <= 232) ||
        id == 255)
        return ZtModeCreateFunction(uint32_t(signed_id));
    if (s_makers != nullptr && s_makers->new_function != nullptr) return s_makers->new_function(id);
    return nullptr;
}
