// Evaluating script text: an expression's value, and "do", which parses text as statements bound to
// the running handler and runs them at once.
#include "engine/script/do_script.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"
#include "engine/syntax/syntax_factory.h"

#include <new>

namespace {

// Parses the whole text as one expression; null after parse errors.
ZtExpression* ParseWholeExpression(ZtExecContext& context, ZtStringRef text)
{
    ZtScanner scanner(context, text);
    ZtExpression* expression = nullptr;
    if (scanner.ParseExpression(false, true, expression) != kZtParseStatusNormal) {
        delete expression;
        return nullptr;
    }
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusEndOfScript) {
        delete expression;
        return nullptr;
    }
    return expression;
}

} // namespace

bool ZtExecContext::EvalStringAsExpression(ZtStringRef text, ZtValueRef& r_value)
{
    ZtExpression* expression = ParseWholeExpression(*this, text);
    if (expression == nullptr) {
        SetStatus(kZtExecStatusError);
        return false;
    }
    bool ok = EvalExprAsValueRef(expression, 831, r_value);
    delete expression;
    return ok;
}

bool ZtExecContext::EvalStringAsExpressionToSlot(ZtStringRef text, ZtExecValue& r_slot)
{
    ZtExpression* expression = ParseWholeExpression(*this, text);
    if (expression == nullptr) {
        SetStatus(kZtExecStatusError);
        return false;
    }
    bool ok = EvalExpr(expression, 831, r_slot);
    delete expression;
    return ok;
}

void ZtExecContext::DoScript(ZtStringRef text, uint16_t line, uint16_t column)
{
    // The text's first line is reported at the calling statement's line (the scanner's counter is
    // the line of the token being read).
    ZtScanner scanner(*this, text);
    scanner.SetLine(line);

    // Undeclared words in the text become locals whatever the setting.
    bool explicit_variables = ZtExplicitVariables;
    ZtExplicitVariables = false;

    ZtStatement* first = nullptr;
    ZtStatement* last = nullptr;
    uint32_t count = 0;
    bool parsed = true;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusEndOfScript) break;
        if (status == kZtParseStatusError) {
            parsed = false;
            break;
        }
        if (status == kZtParseStatusEndOfLine) {
            if (scanner.SkipEndOfLine() == kZtParseStatusError) {
                ZtParseErrors.Add(165, line, column, text);
                parsed = false;
                break;
            }
            continue;
        }
        if (token_class != kZtTokenClassIdentifier) {
            ZtParseErrors.Add(166, line, column, scanner.GetTokenString());
            parsed = false;
            break;
        }
        ZtStatement* statement = nullptr;
        const ZtKeywordEntry* entry = nullptr;
        if (scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal) {
            if (entry->type != kZtKeywordTypeStatement) {
                ZtParseErrors.Add(167, line, column, scanner.GetTokenString());
                parsed = false;
                break;
            }
            statement = ZtNewStatement(entry->id);
        } else if (scanner.GetTokenName() != nullptr) {
            statement = new (std::nothrow) ZtCommandCall(scanner.GetTokenName());
        }
        if (statement == nullptr) {
            parsed = false;
            break;
        }
        if (last == nullptr)
            first = statement;
        else
            last->SetNext(statement);
        last = statement;
        if (statement->Parse(scanner) != kZtParseStatusNormal) {
            ZtParseErrors.Add(161, line, column, text);
            count++;
            parsed = false;
            break;
        }
        count += statement->CountStatements();
    }
    ZtExplicitVariables = explicit_variables;

    // The limit counts every statement read, the one that failed to parse too.
    if (g_doStatementLimit != 0 && count >= g_doStatementLimit) {
        ZtParseErrors.Add(168, line, column, text);
        parsed = false;
    }
    if (!parsed) {
        ZtDeleteStatementList(first);
        SetStatus(kZtExecStatusError);
        return;
    }

    // The text runs in a copy of the context, so that settings it changes (the delimiters among
    // them) stay with it.
    ZtExecContext copy(*this);
    for (ZtStatement* statement = first; statement != nullptr;) {
        ZtStatement* next = statement->GetNext();
        copy.SetLineAndColumn(statement->GetLine(), statement->GetColumn());
        copy.SetStatus(kZtExecStatusNormal);
        statement->Exec(copy);
        delete statement;
        uint32_t status = copy.GetStatus();
        statement = next;
        if (status == kZtExecStatusError) {
            ZtDeleteStatementList(statement);
            ZtExecErrors.Add(162, line, column, text);
            SetStatus(kZtExecStatusError);
            return;
        }
        if (g_exitToTop || status != kZtExecStatusNormal) {
            ZtDeleteStatementList(statement);
            return;
        }
    }
    if (g_screen != nullptr && g_screen->AbortKeyPressed()) {
        ZtExecErrors.AddAtPosition(160, line, column);
        SetStatus(kZtExecStatusError);
    }
}
