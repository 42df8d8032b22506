// The "answer" and "ask" statements: a message with buttons or a standard dialog (colour, file,
// folder, printer, page setup, effect, record), and a line of text, a password or a file name asked
// for. Both read the dialog kind from the dialog keyword table, the kind's own clauses and then
// [titled TITLE] [as sheet]; their exec evaluates the clauses and calls one dialog operation, which
// puts the answer into "it" and reports a cancel through "the result".
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtExpression;

// The dialog kinds: the ids of the dialog keyword table, and 21 for "page setup".
enum ZtDialogKind : uint32_t
{
    kZtDialogPlain = 0,
    kZtDialogClear = 1,
    kZtDialogColor = 2,
    kZtDialogEffect = 3,
    kZtDialogError = 4,
    kZtDialogFile = 5,
    kZtDialogFolder = 6,
    kZtDialogInformation = 7,
    kZtDialogPassword = 8,
    kZtDialogPrinter = 9,
    kZtDialogQuestion = 11,
    kZtDialogRecord = 12,
    kZtDialogTitled = 13,
    kZtDialogWarning = 14,
    kZtDialogSheet = 15,
    kZtDialogFiles = 16,
    kZtDialogTypes = 17,
    kZtDialogPage = 19,
    kZtDialogSetup = 20,
    kZtDialogPageSetup = 21,
    kZtDialogHint = 22,
};

// The fields the two statements share: the kind, the closing clauses, the prompt, the second text
// (an answer's default path or initial colour, an ask's default), a file dialog's filter and types,
// and an answer's buttons (kept in the list of types).
class ZtDialogStatement : public ZtStatement
{
public:
    ~ZtDialogStatement() override;

    uint32_t GetKind() const { return m_kind; }
    bool GetAsSheet() const { return m_as_sheet != 0; }
    uint32_t CountListed() const { return m_count; }

protected:
    // [titled TITLE] [as sheet].
    uint32_t ParseClosing(ZtScanner& scanner);
    // PROMPT [with DEFAULT] [with filter FILTER | with type T [or type T ...] | of type FILTER].
    uint32_t ParseFileClauses(ZtScanner& scanner, uint32_t prompt_code, uint32_t code);
    // Appends an expression to the list (types or buttons); false when it cannot grow.
    bool Append(ZtExpression* expression);
    // The listed expressions as strings (code), null-terminated in a new array the caller frees
    // with ReleaseStrings.
    bool EvalListed(ZtExecContext& context, uint32_t code, ZtStringRef*& r_strings);
    void ReleaseStrings(ZtStringRef* strings);
    // A default path with a "/" made absolute; false after error 1.
    static bool ResolveDefaultPath(ZtExecContext& context, ZtStringRef& x_path);

    uint32_t m_kind = kZtDialogPlain;
    ZtExpression* m_title = nullptr;
    uint8_t m_as_sheet = 0;
    uint8_t m_hint = 0;
    ZtExpression* m_prompt = nullptr;
    ZtExpression* m_second = nullptr;
    ZtExpression* m_filter = nullptr;
    ZtExpression** m_list = nullptr;
    uint32_t m_count = 0;
};

class ZtAnswerStatement : public ZtDialogStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    void ExecFile(ZtExecContext& context, ZtStringRef title);
};

class ZtAskStatement : public ZtDialogStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    bool GetHint() const { return m_hint != 0; }
};
