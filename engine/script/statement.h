// The statement base of the script language: every statement class derives from ZtStatement.
// This module also holds command calls of script handlers, the markup-text statement, statement
// lists and the small shared parsers of modifier keys and delays.
#pragma once

#include <cstdint>

#include "engine/script/handler_call_cache.h"
#include "foundation/include/zt_foundation.h"

class ZtScanner;
class ZtExecContext;
class ZtExpression;
class ZtParameter;
class ZtHandler;
class ZtNumberFormBuilder;
struct ZtCompileContext;

class ZtStatement
{
public:
    ZtStatement() = default;
    // Does not delete the next statement: lists are deleted with ZtDeleteStatementList.
    virtual ~ZtStatement();

    // Called with the scanner just after the statement's keyword (or command name). 1 on success;
    // 0 after adding a parse error. The base records the position and succeeds.
    virtual uint32_t Parse(ZtScanner& scanner);
    // Runs with the status at 1; reports only through the status. The base reports the missing
    // method on standard error and leaves the status as it is.
    virtual void Exec(ZtExecContext& context);
    // The syntax listing; the base writes an "exec unimplemented" line in a statement frame.
    virtual void Compile(ZtCompileContext* context);
    // 1; block statements count their inner statements, declarations count 0.
    virtual uint32_t CountStatements();
    // Adds the statement to its handler's number form (number_form.h); the base has none.
    virtual bool BuildNumberForm(ZtNumberFormBuilder& builder);

    // Records the scanner's position by the rule of every construct.
    void SetPosition(ZtScanner& scanner);
    void SetPosition(uint16_t line, uint16_t column)
    {
        m_line = line;
        m_column = column;
    }
    uint16_t GetLine() const { return m_line; }
    uint16_t GetColumn() const { return m_column; }

    ZtStatement* GetNext() const { return m_next; }
    void SetNext(ZtStatement* next) { m_next = next; }

protected:
    uint16_t m_line = 0;
    uint16_t m_column = 0;
    ZtStatement* m_next = nullptr;

private:
    ZtStatement(const ZtStatement&) = delete;
    ZtStatement& operator=(const ZtStatement&) = delete;
};

// The sum of CountStatements over a linked list.
uint32_t ZtCountStatementsInList(ZtStatement* first);
// Deletes every statement of a linked list, iteratively.
void ZtDeleteStatementList(ZtStatement* first);

// A command sent to a script handler by name, with parameters up to the end of the line or "else".
class ZtCommandCall : public ZtStatement
{
public:
    // `name` is retained.
    explicit ZtCommandCall(ZtNameRef name);
    ~ZtCommandCall() override;

    // Records the position, parses the parameters (395 on failure) and asks the engine hooks
    // whether they answer the name.
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    // The command's parameters, as ZtParameter::ParseList parses them.
    uint32_t ParseParameters(ZtScanner& scanner);

    ZtNameRef GetName() const { return m_name; }
    ZtParameter* GetParameters() const { return m_parameters; }
    bool GetResolved() const { return m_resolved; }
    bool GetEngineHook() const { return m_engine_hook; }

private:
    ZtNameRef m_name;
    ZtHandler* m_handler = nullptr;
    ZtParameter* m_parameters = nullptr;
    ZtHandlerCallCache m_cache;
    bool m_resolved = false;
    bool m_engine_hook = false;
};

// The literal text of a markup script between its script blocks: running it puts the text into
// the message box; when that is refused the engine exits to the top.
class ZtMarkupStatement : public ZtStatement
{
public:
    ZtMarkupStatement() = default;
    ~ZtMarkupStatement() override;

    // Records the position and keeps the current token's string.
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    // Borrowed; null before the parse.
    ZtStringRef GetText() const { return m_text; }

private:
    ZtStringRef m_text = nullptr;
};

// Modifier-key bits of "with" key lists.
enum : uint16_t
{
    kZtModifierShift = 1,
    kZtModifierControl = 2,
    kZtModifierAlt = 4,
};

// "shiftkey", "commandkey"/"cmdkey"/"controlkey"/"ctrlkey", "optionkey"/"altkey" separated by
// commas up to the end of the line or "else": 1 with the bits; 0 with 397 (no word), 393 (another
// word) or 396 (a token other than a comma).
uint32_t ZtParseModifierKeys(ZtScanner& scanner, uint16_t& r_modifiers);

// The time units of a delay.
enum : uint16_t
{
    kZtDelayUnitNone = 0,
    kZtDelayUnitMilliseconds = 129,
    kZtDelayUnitSeconds = 191,
    kZtDelayUnitTicks = 236,
};
// Without the word "in" there is no delay (1, null expression, unit none). Otherwise a full
// expression with commas allowed (392 when it fails) and an optional unit; no unit is ticks.
uint32_t ZtParseDelay(ZtScanner& scanner, ZtExpression*& r_delay, uint16_t& r_unit);
// An optional unit word after a delay: milliseconds, seconds, or ticks (also when no unit follows,
// in which case the token read is given back).
uint16_t ZtParseDelayUnit(ZtScanner& scanner);
