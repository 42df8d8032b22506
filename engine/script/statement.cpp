// The statement base, statement lists, command calls, the markup-text statement and the parsers of
// modifier keys and delays.

#include "engine/script/statement.h"

#include <cstdio>
#include <new>

#include "engine/core/engine_open.h"
#include "engine/core/globals.h"
#include "engine/exec/server.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/output_hooks.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/syntax_listing.h"

namespace {

constexpr uint32_t kErrorCommand = 395;
constexpr uint32_t kErrorDelay = 392;
constexpr uint32_t kErrorModifierWord = 393;
constexpr uint32_t kErrorModifierSeparator = 396;
constexpr uint32_t kErrorModifierNone = 397;

bool IsElse(ZtScanner& scanner)
{
    const ZtKeywordEntry* entry;
    return scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
           entry->type == kZtKeywordTypeElse;
}

} // namespace

// ---- The base.

ZtStatement::~ZtStatement() = default;

uint32_t ZtStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return kZtParseStatusNormal;
}

void ZtStatement::Exec(ZtExecContext&)
{
    std::fputs("ERROR: exec method for statement not implemented properly\n", stderr);
}

void ZtStatement::Compile(ZtCompileContext* context)
{
    ZtCompileBeginStatement(context, m_line, m_column);
    ZtCompileUnimplemented(context);
    ZtCompileEndStatement(context);
}

uint32_t ZtStatement::CountStatements()
{
    return 1;
}

bool ZtStatement::BuildNumberForm(ZtNumberFormBuilder&)
{
    return false;
}

void ZtStatement::SetPosition(ZtScanner& scanner)
{
    m_line = scanner.GetLine();
    m_column = scanner.GetRecordColumn();
}

uint32_t ZtCountStatementsInList(ZtStatement* first)
{
    uint32_t count = 0;
    for (ZtStatement* statement = first; statement != nullptr; statement = statement->GetNext())
        count += statement->CountStatements();
    return count;
}

void ZtDeleteStatementList(ZtStatement* first)
{
    while (first != nullptr) {
        ZtStatement* next = first->GetNext();
        delete first;
        first = next;
    }
}

// ---- Command calls.

ZtCommandCall::ZtCommandCall(ZtNameRef name) : m_name(ZtRetain(name)) {}

ZtCommandCall::~ZtCommandCall()
{
    delete m_parameters;
    ZtValueRelease(m_name);
}

uint32_t ZtCommandCall::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (ParseParameters(scanner) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(kErrorCommand, scanner);
        return kZtParseStatusError;
    }
    if (ZtEngineHookHasHandler(m_name)) m_resolved = m_engine_hook = true;
    return kZtParseStatusNormal;
}

uint32_t ZtCommandCall::ParseParameters(ZtScanner& scanner)
{
    return ZtParameter::ParseList(scanner, m_parameters);
}

void ZtCommandCall::Exec(ZtExecContext& context)
{
    ZtExecHandlerCall(context, m_resolved, m_handler, m_parameters, m_name, m_line, m_column, m_engine_hook,
                      false, &m_cache);
}

// ---- Markup text.

ZtMarkupStatement::~ZtMarkupStatement()
{
    if (m_text != nullptr) ZtValueRelease(m_text);
}

uint32_t ZtMarkupStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtStringRef text = scanner.GetTokenString();
    if (text == nullptr) return kZtParseStatusError;
    if (m_text != nullptr) ZtValueRelease(m_text);
    m_text = ZtRetain(text);
    return kZtParseStatusNormal;
}

void ZtMarkupStatement::Exec(ZtExecContext& context)
{
    if (m_text == nullptr) {
        g_exitToTop = true;
        return;
    }
    ZtServerExecEcho(context, m_text);
}

// ---- Modifier keys and delays.

uint32_t ZtParseModifierKeys(ZtScanner& scanner, uint16_t& r_modifiers)
{
    r_modifiers = 0;
    bool any = false;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status != kZtParseStatusNormal || IsElse(scanner)) {
            if (status == kZtParseStatusNormal) scanner.Backup();
            if (!any) {
                ZtParseErrors.AddAtScanner(kErrorModifierNone, scanner);
                return kZtParseStatusError;
            }
            return kZtParseStatusNormal;
        }
        const ZtKeywordEntry* entry;
        if (scanner.Lookup(kZtKeywordTableFactors, entry) != kZtParseStatusNormal ||
            entry->type != kZtKeywordTypeFunction) {
            ZtParseErrors.AddAtScanner(kErrorModifierWord, scanner);
            return kZtParseStatusError;
        }
        switch (entry->id) {
        case 204: // shiftkey
            r_modifiers |= kZtModifierShift;
            break;
        case 41: // commandkey, cmdkey
        case 47: // controlkey, ctrlkey
            r_modifiers |= kZtModifierControl;
            break;
        case 158: // optionkey, altkey
            r_modifiers |= kZtModifierAlt;
            break;
        default:
            ZtParseErrors.AddAtScanner(kErrorModifierWord, scanner);
            return kZtParseStatusError;
        }
        any = true;
        status = scanner.Next(token_class);
        if (status != kZtParseStatusNormal) return kZtParseStatusNormal;
        if (IsElse(scanner)) {
            scanner.Backup();
            return kZtParseStatusNormal;
        }
        if (token_class != kZtTokenClassComma) {
            ZtParseErrors.AddAtScanner(kErrorModifierSeparator, scanner);
            return kZtParseStatusError;
        }
    }
}

uint32_t ZtParseDelay(ZtScanner& scanner, ZtExpression*& r_delay, uint16_t& r_unit)
{
    r_delay = nullptr;
    r_unit = kZtDelayUnitNone;
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeIn, 0) != kZtParseStatusNormal)
        return kZtParseStatusNormal;
    if (scanner.ParseExpression(false, true, r_delay) != kZtParseStatusNormal) {
        delete r_delay;
        r_delay = nullptr;
        ZtParseErrors.AddAtScanner(kErrorDelay, scanner);
        return kZtParseStatusError;
    }
    r_unit = ZtParseDelayUnit(scanner);
    return kZtParseStatusNormal;
}

uint16_t ZtParseDelayUnit(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return kZtDelayUnitTicks;
    static const struct
    {
        const char* word;
        uint16_t unit;
    } kUnits[] = {
        {"millisec", kZtDelayUnitMilliseconds},
        {"millisecs", kZtDelayUnitMilliseconds},
        {"millisecond", kZtDelayUnitMilliseconds},
        {"milliseconds", kZtDelayUnitMilliseconds},
        {"sec", kZtDelayUnitSeconds},
        {"secs", kZtDelayUnitSeconds},
        {"second", kZtDelayUnitSeconds},
        {"seconds", kZtDelayUnitSeconds},
        {"tick", kZtDelayUnitTicks},
        {"ticks", kZtDelayUnitTicks},
    };
    for (const auto& unit : kUnits) {
        if (scanner.TokenIs(unit.word)) return unit.unit;
    }
    scanner.Backup();
    return kZtDelayUnitTicks;
}
