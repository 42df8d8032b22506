// The syntax factories: keyword ids become new, empty statement, operator and function objects that
// then parse their own grammar. Operators leave the factory carrying the precedence of their id.
// Statement ids without a class give plain statements, operator ids without one a plain factor, and
// function ids without one nothing.
#pragma once

#include <cstdint>

#include "engine/script/expression.h"
#include "engine/script/statement.h"

// Statement ids that no keyword carries.
constexpr uint16_t kZtStatementIdMarkup = 34;
constexpr uint16_t kZtStatementIdInternal = 55;
constexpr uint16_t kZtStatementIdHandlerKeyword = 104;
constexpr uint16_t kZtStatementIdMaximum = 133;
constexpr uint16_t kZtOperatorIdMaximum = 29;
constexpr uint16_t kZtFunctionIdMaximum = 271;

// Operator ids of factor table 8.
enum ZtOperatorId : uint16_t
{
    kZtOperatorGroup = 1,
    kZtOperatorNot = 2,
    kZtOperatorBitNot = 3,
    kZtOperatorPower = 4,
    kZtOperatorThere = 5,
    kZtOperatorTimes = 6,
    kZtOperatorOver = 7,
    kZtOperatorDiv = 8,
    kZtOperatorMod = 9,
    kZtOperatorPlus = 10,
    kZtOperatorMinus = 11,
    kZtOperatorConcat = 12,
    kZtOperatorConcatSpace = 13,
    kZtOperatorLessThan = 14,
    kZtOperatorLessThanOrEqual = 15,
    kZtOperatorGreaterThanOrEqual = 16,
    kZtOperatorGreaterThan = 17,
    kZtOperatorContains = 18,
    kZtOperatorNotEqual = 19,
    kZtOperatorEqual = 20,
    kZtOperatorIs = 21,
    kZtOperatorBitAnd = 22,
    kZtOperatorBitXor = 23,
    kZtOperatorBitOr = 24,
    kZtOperatorAnd = 25,
    kZtOperatorOr = 26,
    kZtOperatorWrap = 27,
    kZtOperatorBegins = 28,
    kZtOperatorEnds = 29,
};

// The binding strength of an operator id (14 for ids without an operator). Unary "+" and "-" are
// given 13 by the expression parser.
int32_t ZtOperatorPrecedence(uint16_t id);

// A new statement for the id (owned by the caller): its class, the installer mode's internal
// command for 55, else a plain statement. Null only when memory runs out.
ZtStatement* ZtNewStatement(uint16_t id);
// A new operator with the precedence of its id (a plain factor, precedence 14, for an id without an
// operator); null only when memory runs out.
ZtExpression* ZtNewOperator(uint16_t id);
// A new function node (the installer mode's own function for the ids it keeps), or null for an id
// without a class.
ZtExpression* ZtNewFunction(uint16_t id);
