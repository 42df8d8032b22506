// The built-in arithmetic functions with a grammar of their own: the statistics over lists of
// numbers ("sum", "average", "median" ...) and the functions of two parameters or of a number and an
// optional precision ("atan2", "annuity", "compound", "matrixmultiply", "round", "statround").
#pragma once

#include <cstdint>

#include "engine/syntax/functions/function_forms.h"

// The classes of this module by keyword id, or null.
ZtExpression* ZtNewMathFunction(uint16_t id);

// One statistic: its parse and eval codes and its exec operation.
struct ZtStatisticRow
{
    uint32_t parse_code;
    uint32_t eval_code;
    void (*statistic)(ZtExecContext& context, const double* values, uint32_t count, double& r_result);
};

class ZtStatisticsFunction : public ZtFunctionWithParameterList
{
public:
    explicit ZtStatisticsFunction(const ZtStatisticRow& row) : m_row(row) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    // The numbers of the arguments: one argument gives the elements of an array, or the items of its
    // text split at every comma (an empty item counting as 0); several give one number each; none
    // give none. 220 when one is no number. The caller frees `r_values` (ZtMemoryDeleteArray).
    bool EvalNumbers(ZtExecContext& context, double*& r_values, uint32_t& r_count);

private:
    const ZtStatisticRow& m_row;
};

// Kinds of the two-parameter functions.
enum ZtTwoParameterKind : uint8_t
{
    kZtTwoParameterAnnuity,
    kZtTwoParameterAtan2,
    kZtTwoParameterCompound,
    kZtTwoParameterMatrixMultiply,
    kZtTwoParameterRound,
    kZtTwoParameterStatRound,
};

// "annuity" (rate, periods), "atan2" (y, x), "compound" (rate, periods), "matrixmultiply" (two
// matrices), "round" and "statround" (number, optional precision).
class ZtTwoParameterFunction : public ZtFunctionWithOperands
{
public:
    explicit ZtTwoParameterFunction(ZtTwoParameterKind kind) : m_kind(kind) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    ZtTwoParameterKind m_kind;
};
