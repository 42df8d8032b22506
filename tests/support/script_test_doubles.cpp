// Test doubles for running script handlers.

#include "tests/support/script_test_doubles.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

// Places a scriptable object on a card in a stack of its own, and turns what its handlers leave
// behind into plain C++ strings a test can compare. The usual path is SetScript, which compiles,
// then Run, which looks the handler up and executes it in a fresh context; RunBody does both.
// Scripts report through the global "$log", which the log functions read and empty, and errors are
// read as text from the shared error lists.
ZtTestScriptObject::ZtTestScriptObject()
{
    m_stack = new ZtStack;
    m_card = new ZtCard;
    m_stack->AppendCard(m_card);
    SetOwner(m_card);
}

ZtTestScriptObject::~ZtTestScriptObject()
{
    // The stack deletes its cards.
    delete m_stack;
}

uint32_t ZtTestScriptObject::SetScript(const char* script)
{
    ZtStringRef text = ZtTestString(script);
    SetScriptText(text);
    ZtValueRelease(text);
    return ParseScript(false) ? 1 : 0;
}

ZtHandler* ZtTestScriptObject::Find(ZtHandlerType type, const char* name)
{
    return FindHandler(type, ZtNAME(name));
}

uint32_t ZtTestScriptObject::Run(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    ZtHandler* handler = FindHandler(type, name);
    if (handler == nullptr) return 11;
    ZtExecContext context(this, handler->GetHandlerList(), handler);
    return handler->Execute(context, parameters);
}

uint32_t ZtTestScriptObject::RunBody(const std::string& body)
{
    std::string script = "on t\n" + body + "\nend t\n";
    EXPECT_EQ(SetScript(script.c_str()), 1u) << body << ZtTestErrorText(ZtParseErrors);
    if (Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr) == kZtExecStatusNormal) return 0;
    std::string text = ZtTestErrorText(ZtExecErrors);
    // The code is the text before the first comma of the list, so "501,3,7" gives 501. The list is
    // not cleared here: an error left by an earlier run would be the one reported.
    return uint32_t(std::stoul(text.substr(0, text.find(','))));
}

std::vector<std::string> ZtTestLoggedValues()
{
    std::vector<std::string> lines;
    ZtVariable* log = nullptr;
    if (!ZtVariable::EnsureGlobal(ZtNAME("$log"), log) || log->GetValueRef() == nullptr) return lines;
    ZtExecContext context;
    std::string text = ZtTestValueText(context, log->GetValueRef());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the line break, so "a\nb\n" gives "a" and "b" with no empty line at the end,
        // while "a\n\nb" keeps its empty middle line.
        start = end + 1;
    }
    return lines;
}

void ZtTestClearLog()
{
    ZtVariable* log = nullptr;
    if (ZtVariable::EnsureGlobal(ZtNAME("$log"), log)) log->SetValue(kZtEmptyString);
}

void ZtTestAppendStatement(ZtHandler* handler, ZtStatement* statement)
{
    ZtStatement* last = handler != nullptr ? handler->GetStatements() : nullptr;
    if (last == nullptr) {
        // The handler has nowhere to keep the statement, and a test that went on would test nothing.
        std::fprintf(stderr, "ZtTestAppendStatement: the handler has no statements to append to\n");
        delete statement;
        std::abort();
    }
    // SetNext is called on the last statement, since calling it on an earlier one would replace
    // the link to those that follow.
    while (last->GetNext() != nullptr)
        last = last->GetNext();
    last->SetNext(statement);
}

// Encodes each character by its size: one byte below 0x80, two below 0x800, else three. For
// example 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
std::string ZtTestUtf8(ZtStringRef text)
{
    std::string out;
    uint32_t length = ZtStringGetLength(text);
    for (uint32_t i = 0; i < length; i++) {
        uint32_t c = ZtStringGetCharAtIndex(text, i);
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string ZtTestValueText(ZtExecContext& context, ZtValueRef value)
{
    ZtStringRef text = nullptr;
    // The conversion works through the caller's context and may change its status. Putting the
    // status back lets a probe read a value in the middle of a handler without altering how the
    // handler goes on.
    uint32_t status = context.GetStatus();
    bool converted = value != nullptr && context.ConvertToString(value, text);
    context.SetStatus(status);
    if (!converted) return "";
    std::string out = ZtTestUtf8(text);
    ZtValueRelease(text);
    return out;
}

std::string ZtTestErrorText(const ZtErrorList& list)
{
    ZtStringRef text = nullptr;
    if (list.IsEmpty() || !list.Copy(text)) return "";
    std::string out = ZtTestUtf8(text);
    ZtValueRelease(text);
    return out;
}

// Null when the string could not be made.
ZtStringRef ZtTestString(const char* text)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithCString(text, string)) return nullptr;
    return string;
}

ZtParameter* ZtTestValueParameters(std::initializer_list<const char*> values)
{
    ZtParameter* first = nullptr;
    ZtParameter* last = nullptr;
    for (const char* value : values) {
        auto* parameter = new (std::nothrow) ZtParameter;
        // When memory runs out the chain simply ends early, so the caller gets the parameters made
        // so far, or null when there are none. An empty list also gives null.
        if (parameter == nullptr) break;
        ZtStringRef text = ZtTestString(value);
        parameter->SetValue(text);
        // Gives up the reference made by ZtTestString; the parameter looks after its own value
        // from here.
        ZtValueRelease(text);
        if (last == nullptr)
            first = parameter;
        else
            last->SetNext(parameter);
        last = parameter;
    }
    return first;
}
