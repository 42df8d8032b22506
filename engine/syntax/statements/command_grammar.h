// Small grammar and evaluation steps shared by the command statements: keyword tests, operands,
// object references, optional clauses tried with parse errors suppressed, and object resolution.
#pragma once

#include <cstdint>
#include <new>

#include "engine/core/globals.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"

namespace zt_command_grammar {

// "word" [table/type/id]: consumed only when it matches.
inline bool Skip(ZtScanner& scanner, uint32_t table, uint32_t type, uint16_t id)
{
    return scanner.Skip(table, type, id) == kZtParseStatusNormal;
}
inline bool SkipFactor(ZtScanner& scanner, uint32_t type, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableFactors, type, id);
}
inline bool SkipThe(ZtScanner& scanner)
{
    return SkipFactor(scanner, kZtKeywordTypeThe, 0);
}
inline bool SkipWith(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7);
}

// Adds the code at the scanner and answers the failed parse.
inline uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

// One operand: the normal mode (commas join) or a single factor. On failure the partial tree is
// deleted and the code added.
inline bool Operand(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression, bool single = false)
{
    if (scanner.ParseExpression(single, !single, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// An object (or container) reference parsed into a new chunk the statement owns; the code is added
// when it does not parse.
inline bool ObjectRef(ZtScanner& scanner, uint32_t code, ZtChunk*& r_chunk, bool destination = false)
{
    delete r_chunk;
    r_chunk = new (std::nothrow) ZtChunk(destination);
    if (r_chunk != nullptr && r_chunk->Parse(scanner, false) == kZtParseStatusNormal) return true;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// The same with parse errors suppressed: on failure the chunk is dropped and the scanner put back.
inline bool TryObjectRef(ZtScanner& scanner, ZtChunk*& r_chunk, bool destination = false)
{
    ZtScanner before(scanner);
    g_errorSuppression += 1;
    r_chunk = new (std::nothrow) ZtChunk(destination);
    bool parsed = r_chunk != nullptr && r_chunk->Parse(scanner, false) == kZtParseStatusNormal;
    g_errorSuppression -= 1;
    if (parsed) return true;
    delete r_chunk;
    r_chunk = nullptr;
    scanner = before;
    return false;
}

// An optional operand tried with parse errors suppressed; on failure the scanner is put back.
inline bool TryOperand(ZtScanner& scanner, ZtExpression*& r_expression)
{
    ZtScanner before(scanner);
    g_errorSuppression += 1;
    bool parsed = scanner.ParseExpression(false, true, r_expression) == kZtParseStatusNormal;
    g_errorSuppression -= 1;
    if (parsed) return true;
    delete r_expression;
    r_expression = nullptr;
    scanner = before;
    return false;
}

// The next token's row in the table, consumed; any other token is given back. False also when no
// token follows (`r_token` tells the two apart).
inline bool NextIn(ZtScanner& scanner, uint32_t table, const ZtKeywordEntry*& r_entry, bool* r_token = nullptr)
{
    ZtTokenClass token_class;
    bool token = scanner.Next(token_class) == kZtParseStatusNormal;
    if (r_token != nullptr) *r_token = token;
    if (!token) return false;
    if (scanner.Lookup(table, r_entry) == kZtParseStatusNormal) return true;
    scanner.Backup();
    return false;
}

// True when the statement ends here (line end, script end or "else"); a token read is given back.
inline bool AtStatementEnd(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status != kZtParseStatusNormal) return status != kZtParseStatusError;
    const ZtKeywordEntry* entry = nullptr;
    bool is_else = scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
                   entry->type == kZtKeywordTypeElse;
    scanner.Backup();
    return is_else;
}

// The object a chunk designates, with its card part; `code` is thrown when it designates none.
inline bool ResolveObject(ZtExecContext& context, ZtChunk* chunk, uint32_t code, ZtObject*& r_object,
                          uint32_t& r_part)
{
    r_object = nullptr;
    r_part = 0;
    if (chunk->GetObjectAndPart(context, r_object, r_part, false) && r_object != nullptr &&
        !context.HasError())
        return true;
    r_object = nullptr;
    context.Throw(code);
    return false;
}
inline bool ResolveObject(ZtExecContext& context, ZtChunk* chunk, uint32_t code, ZtObject*& r_object)
{
    uint32_t part = 0;
    return ResolveObject(context, chunk, code, r_object, part);
}

// An optional string operand: null when absent.
inline bool EvalOptionalString(ZtExecContext& context, ZtExpression* expression, uint32_t code,
                               ZtStringRef& r_value)
{
    r_value = nullptr;
    if (expression == nullptr) return true;
    return context.EvalExprAsString(expression, code, r_value);
}

// Releases a foundation value (a string, name, array ...) when it goes out of scope.
template <typename Ref> class ValueHold
{
public:
    explicit ValueHold(Ref& value) : m_value(value) {}
    ~ValueHold()
    {
        if (m_value != nullptr) ZtValueRelease(m_value);
    }
    ValueHold(const ValueHold&) = delete;
    ValueHold& operator=(const ValueHold&) = delete;

private:
    Ref& m_value;
};

} // namespace zt_command_grammar
