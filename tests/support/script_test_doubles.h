// Test doubles for running script handlers:
//   ZtTestScriptObject     a real object on a card of its own stack, with helpers to set, find and
//                          run its script; its messages travel the real message path
//   ZtTestProbeStatement   runs a test's callback with the running context (an instrument for
//                          looking into a running handler; no script statement does that)
// and helpers to read the error lists, the test log and to build parameter chains.
//
// Scripts under test log what they see with the real "put": "put X & cr after $log" appends one
// line to the global "$log", which ZtTestLoggedValues reads back.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/object.h"
#include "engine/script/error_list.h"
#include "engine/script/handler_list.h"
#include "engine/script/statement.h"
#include "engine/syntax/syntax_factory.h"

class ZtParameter;
class ZtCard;
class ZtStack;
class ZtVariable;

// A real object placed on a card of a stack of its own, so that its script compiles and its messages
// travel the real path (the card and the stack have no scripts of their own unless a test sets them).
class ZtTestScriptObject : public ZtObject
{
public:
    ZtTestScriptObject();
    ~ZtTestScriptObject() override;

    // Sets and compiles the script: 1, or 0 after parse errors (left in the parse error list).
    uint32_t SetScript(const char* script);
    // The handler of that type and name, or null.
    ZtHandler* Find(ZtHandlerType type, const char* name);
    // Runs a handler of the script in a fresh context of the object (as a handler runs, without the
    // message path's error hint): 11 when there is none.
    uint32_t Run(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    // Compiles the body as message handler "t" (a test failure when it does not compile) and runs it:
    // the code of the first execution error, or 0.
    uint32_t RunBody(const std::string& body);
    ZtStack* GetOwnStack() const { return m_stack; }
    ZtCard* GetOwnCard() const { return m_card; }

private:
    ZtStack* m_stack;
    ZtCard* m_card;
};

class ZtTestProbeStatement : public ZtStatement
{
public:
    explicit ZtTestProbeStatement(std::function<void(ZtExecContext&)> probe) : m_probe(std::move(probe)) {}
    void Exec(ZtExecContext& context) override { m_probe(context); }

private:
    std::function<void(ZtExecContext&)> m_probe;
};

// The lines the script logged into the global "$log", oldest first.
std::vector<std::string> ZtTestLoggedValues();
// Empties "$log".
void ZtTestClearLog();
// Empties "$log" on entry and on exit.
class ZtTestLogScope
{
public:
    ZtTestLogScope() { ZtTestClearLog(); }
    ~ZtTestLogScope() { ZtTestClearLog(); }
};

// Appends `statement` (owned by the handler from then on) to the handler's statements. A handler
// without statements (or none at all) ends the program with a message: the statement would have
// nowhere to run.
void ZtTestAppendStatement(ZtHandler* handler, ZtStatement* statement);

// The text of an error list ("" when empty), as UTF-8.
std::string ZtTestErrorText(const ZtErrorList& list);
// A string as UTF-8 text.
std::string ZtTestUtf8(ZtStringRef text);
// Any value as text, as UTF-8 ("" when it has none).
std::string ZtTestValueText(ZtExecContext& context, ZtValueRef value);
// A new string of UTF-8 text; the caller releases it.
ZtStringRef ZtTestString(const char* text);

// A chain of parameters holding the given texts as values; the caller deletes it (deleting the
// first parameter deletes the chain).
ZtParameter* ZtTestValueParameters(std::initializer_list<const char*> values);
