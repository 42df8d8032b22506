// Test doubles for running script handlers without the object layer.

#include "tests/support/script_test_doubles.h"

#include <new>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "tests/support/script_test_statements.h"

namespace {

ZtStatement* NewStatementWithDeclarations(uint16_t id)
{
    if (id == 60) return new (std::nothrow) ZtTestLocalStatement;
    return ZtTestSyntaxMakers()->new_statement(id);
}

const ZtSyntaxMakers kDeclarationMakers = {NewStatementWithDeclarations, nullptr, nullptr};

} // namespace

ZtTestScriptObject::ZtTestScriptObject()
{
    m_stack = new ZtStack;
    m_card = new ZtCard;
    m_stack->AddCard(m_card);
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

uint32_t ZtTestLocalStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassIdentifier) {
        ZtParseErrors.AddAtScanner(500, scanner);
        return 0;
    }
    ZtNameRef name = ZtRetain(scanner.GetTokenName());
    ZtStringRef value = nullptr;
    if (scanner.Next(token_class) == kZtParseStatusNormal) {
        if (!scanner.TokenIs("=") || scanner.Next(token_class) != kZtParseStatusNormal) {
            ZtValueRelease(name);
            ZtParseErrors.AddAtScanner(500, scanner);
            return 0;
        }
        value = ZtRetain(scanner.GetTokenString());
    }
    ZtVariableRef* reference = nullptr;
    uint32_t status = scanner.GetHandler() != nullptr ? scanner.GetHandler()->NewLocal(name, value, reference)
                      : scanner.GetHandlerList() != nullptr
                          ? scanner.GetHandlerList()->NewScriptLocal(name, value, reference, false)
                          : 0;
    delete reference;
    ZtValueRelease(name);
    ZtValueRelease(value);
    return status == 1 ? 1 : 0;
}

ZtTestDeclarationScope::ZtTestDeclarationScope() : m_previous(ZtSyntaxGetMakers())
{
    // The operators and functions are the test statements' own.
    static ZtSyntaxMakers makers = kDeclarationMakers;
    makers.new_operator = ZtTestSyntaxMakers()->new_operator;
    makers.new_function = ZtTestSyntaxMakers()->new_function;
    ZtSyntaxSetMakers(&makers);
    ZtTestWrittenValues().clear();
}

ZtTestDeclarationScope::~ZtTestDeclarationScope()
{
    ZtSyntaxSetMakers(m_previous);
}

void ZtTestRecordStatement::Exec(ZtExecContext& context)
{
    ZtTestWrittenValues().push_back(ZtTestValueText(context, m_variable->GetValueRef()));
}

void ZtTestAppendStatement(ZtHandler* handler, ZtStatement* statement)
{
    ZtStatement* last = handler->GetStatements();
    while (last != nullptr && last->GetNext() != nullptr)
        last = last->GetNext();
    if (last != nullptr) last->SetNext(statement);
}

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
        if (parameter == nullptr) break;
        ZtStringRef text = ZtTestString(value);
        parameter->SetValue(text);
        ZtValueRelease(text);
        if (last == nullptr)
            first = parameter;
        else
            last->SetNext(parameter);
        last = parameter;
    }
    return first;
}
