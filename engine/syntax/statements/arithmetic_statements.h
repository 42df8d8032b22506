// The arithmetic and array commands: "add", "subtract", "multiply" and "divide" change a container
// in place, numbers or every element of an array; "split" and "combine" turn a variable's text into
// an array and back; "intersect" and "union" rebuild a variable from the keys of two arrays.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtVariableRef;

// Kinds of the arithmetic commands: the operation codes of their number and array forms.
enum ZtArithmeticKind : uint8_t
{
    kZtArithmeticAdd = 10,
    kZtArithmeticSubtract = 11,
    kZtArithmeticMultiply = 6,
    kZtArithmeticDivide = 7,
};

class ZtArithmeticStatement : public ZtStatement
{
public:
    explicit ZtArithmeticStatement(ZtArithmeticKind kind) : m_kind(kind) {}
    ~ZtArithmeticStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    // A number into a variable that holds one, as Exec's fast way changes it.
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;

private:
    // The container: a variable with its index path, else a chunk in container mode.
    bool ParseContainer(ZtScanner& scanner);

    ZtArithmeticKind m_kind;
    ZtExpression* m_source = nullptr;
    ZtChunk* m_target = nullptr;
    // Owned only when there is no target chunk; else the chunk's own root variable.
    ZtVariableRef* m_target_variable = nullptr;
};

// Mode bits of "split" and "combine".
enum : uint8_t
{
    kZtSplitByDelimiters = 0,
    kZtSplitByRow = 1,
    kZtSplitByColumn = 2,
    kZtSplitAsSet = 0x10,
};

class ZtSplitStatement : public ZtStatement
{
public:
    explicit ZtSplitStatement(bool combine) : m_combine(combine) {}
    ~ZtSplitStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtVariableRef* m_variable = nullptr;
    ZtExpression* m_delimiter = nullptr;
    ZtExpression* m_second_delimiter = nullptr;
    bool m_combine;
    uint8_t m_mode = kZtSplitByDelimiters;
};

// Flag bits of "intersect" and "union".
enum : uint8_t
{
    kZtSetOperationIntersect = 1,
    kZtSetOperationRecursive = 4,
};

class ZtSetOperationStatement : public ZtStatement
{
public:
    explicit ZtSetOperationStatement(bool intersect) : m_flags(intersect ? kZtSetOperationIntersect : 0) {}
    ~ZtSetOperationStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtVariableRef* m_variable = nullptr;
    ZtExpression* m_other = nullptr;
    uint8_t m_flags;
};
