// The answer and ask statements.

#include "engine/syntax/statements/dialog_statements.h"

#include "engine/exec/dialog_print_operations.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/system/system.h"

namespace {

// Keyword ids these grammars read.
constexpr uint16_t kWith = 7;        // repeat forms table
constexpr uint16_t kFilterWord = 40; // statements table
constexpr uint16_t kTypeWord = 122;  // statements table
constexpr uint16_t kAs = 2;          // factors table, preposition
constexpr uint16_t kOr = 26;         // factors table, binary operator
constexpr uint16_t kAnd = 25;        // factors table, binary operator

// Returns the error status as well as recording the code, so a grammar can leave with one "return
// Fail(...)". The code is recorded at the scanner's present position, so the call has to come
// before any further token is read.
uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

// Callers try several words in turn on the same token, as ParseFileClauses does with "filter" and
// then "type". That works only while a miss leaves the token where it was.
bool Skip(ZtScanner& scanner, uint32_t table, uint32_t type, uint16_t id)
{
    return scanner.Skip(table, type, id) == kZtParseStatusNormal;
}
bool SkipDialogWord(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableDialogKinds, kZtKeywordTypeOption, id);
}
bool SkipWith(ZtScanner& scanner)
{
    return Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, kWith);
}
bool SkipStatementWord(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableStatements, kZtKeywordTypeStatement, id);
}
// Takes the word from either table, because the statements table and the dialog table each have
// their own entry for it.
bool SkipTypeWord(ZtScanner& scanner)
{
    return SkipStatementWord(scanner, kTypeWord) || SkipDialogWord(scanner, kZtDialogTypes);
}

// With single set, the expression stops before a joining operator, which the list loops need: in
// "A" or "B" the "or" must be left for the loop and not be read as part of the first operand.
bool Operand(ZtScanner& scanner, bool single, uint32_t code, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(single, false, r_expression) == kZtParseStatusNormal) return true;
    // A failed parse may leave a partial expression behind. It is deleted and the reference
    // nulled, because the reference is often a member that the destructor deletes again.
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// The next word of the dialog table, consumed; any other token is given back.
bool NextDialogWord(ZtScanner& scanner, uint32_t& r_id)
{
    // When there is no next token it returns false without a Backup, as nothing was consumed. r_id
    // is written only on success, so callers must not read it after false.
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return false;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableDialogKinds, entry) == kZtParseStatusNormal) {
        r_id = entry->id;
        return true;
    }
    scanner.Backup();
    return false;
}

} // namespace

// ---- Shared parts.

ZtDialogStatement::~ZtDialogStatement()
{
    // Also the cleanup for a parse that stopped half way: whatever clauses were read are held in
    // these members, and the rest are still null. The loop frees the expressions and the last call
    // the array that held them.
    delete m_title;
    delete m_prompt;
    delete m_second;
    delete m_filter;
    for (uint32_t i = 0; i < m_count; i++)
        delete m_list[i];
    ZtMemoryDeleteArray(m_list);
}

uint32_t ZtDialogStatement::ParseClosing(ZtScanner& scanner)
{
    // The order is fixed: a title is looked for first and "as sheet" after it. A bad title reports
    // 13, while an "as" that is not followed by "sheet" reports 12.
    if (SkipDialogWord(scanner, kZtDialogTitled) && !Operand(scanner, false, 13, m_title))
        return kZtParseStatusError;
    if (Skip(scanner, kZtKeywordTableFactors, kZtKeywordTypePreposition, kAs)) {
        if (!SkipDialogWord(scanner, kZtDialogSheet)) return Fail(scanner, 12);
        m_as_sheet = 1;
    }
    return kZtParseStatusNormal;
}

bool ZtDialogStatement::Append(ZtExpression* expression)
{
    // The resize works on local copies, so m_list and m_count change only once there is room. On
    // false the expression still belongs to the caller, which deletes it; on true the list owns it
    // and the destructor frees it.
    void* block = m_list;
    uint32_t count = m_count;
    // A list that cannot grow fails the parse with the allocation failure pending.
    if (!ZtMemoryResizeArray(count + 1, sizeof(ZtExpression*), block, count)) return false;
    m_list = static_cast<ZtExpression**>(block);
    m_list[m_count++] = expression;
    return true;
}

uint32_t ZtDialogStatement::ParseFileClauses(ZtScanner& scanner, uint32_t prompt_code, uint32_t code)
{
    // For PROMPT with "/tmp/" with type "a" or type "b", the first "with" is followed by no clause
    // word, so "/tmp/" goes to m_second. The second "with" then leads to the type loop, which
    // appends "a" and "b" and leaves m_count at 2.
    if (!Operand(scanner, false, prompt_code, m_prompt)) return kZtParseStatusError;
    bool with = SkipWith(scanner);
    if (with) {
        // "filter" and "type" after the first "with" begin its own clause; anything else is the
        // default, which a second "with" may follow.
        ZtScanner before(scanner);
        // A look ahead only: the scanner is put back whether or not a clause word matched, and the
        // clause branch further down reads the word again. Without the restore that branch would
        // miss its own keyword and fail.
        bool clause = SkipStatementWord(scanner, kFilterWord) || SkipStatementWord(scanner, kTypeWord);
        scanner = before;
        if (!clause) {
            if (!Operand(scanner, false, code, m_second)) return kZtParseStatusError;
            with = SkipWith(scanner);
        }
    }
    if (with) {
        if (SkipStatementWord(scanner, kFilterWord)) return Operand(scanner, false, code, m_filter) ? 1 : 0;
        if (!SkipStatementWord(scanner, kTypeWord)) return Fail(scanner, code);
        do {
            ZtExpression* type = nullptr;
            if (!Operand(scanner, true, code, type)) return kZtParseStatusError;
            if (!Append(type)) {
                delete type;
                return Fail(scanner, code);
            }
        } while (Skip(scanner, kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, kOr) &&
                 SkipTypeWord(scanner));
        return kZtParseStatusNormal;
    }
    // Reached only when no "with" is pending, so a filter or type clause and "of type" exclude
    // each other. It fills m_filter just as "with filter" does, and the exec methods can't tell
    // the two apart.
    if (Skip(scanner, kZtKeywordTableFactors, kZtKeywordTypeOf, 0)) {
        if (!SkipStatementWord(scanner, kTypeWord)) return Fail(scanner, code);
        return Operand(scanner, false, code, m_filter) ? 1 : 0;
    }
    return kZtParseStatusNormal;
}

bool ZtDialogStatement::EvalListed(ZtExecContext& context, uint32_t code, ZtStringRef*& r_strings)
{
    r_strings = nullptr;
    void* block = nullptr;
    // One slot more than the list needs holds the closing null, so an empty list still yields a
    // valid array with only the terminator in it.
    if (!ZtMemoryNewArray(m_count + 1, sizeof(ZtStringRef), block)) {
        ZtErrorRef error = nullptr;
        // The pending allocation error is caught and dropped before the script error is thrown, so
        // that only error 1 is left to report. ResolveDefaultPath does the same.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.Throw(1);
        return false;
    }
    r_strings = static_cast<ZtStringRef*>(block);
    for (uint32_t i = 0; i < m_count; i++) {
        if (!context.EvalExprAsString(m_list[i], code, r_strings[i])) {
            // The failed slot is nulled so that ReleaseStrings stops there. If the third of four
            // strings fails, the first two are released and the slots after them, which were not
            // filled, are not touched.
            r_strings[i] = nullptr;
            ReleaseStrings(r_strings);
            r_strings = nullptr;
            return false;
        }
    }
    r_strings[m_count] = nullptr;
    return true;
}

void ZtDialogStatement::ReleaseStrings(ZtStringRef* strings)
{
    // Null is accepted because the exec methods call this even when an earlier operand failed and
    // EvalListed did not run.
    if (strings == nullptr) return;
    for (uint32_t i = 0; i < m_count && strings[i] != nullptr; i++)
        ZtValueRelease(strings[i]);
    ZtMemoryDeleteArray(strings);
}

bool ZtDialogStatement::ResolveDefaultPath(ZtExecContext& context, ZtStringRef& x_path)
{
    // A path without a "/", such as "notes.txt", and a null path are left as they are and count as
    // success. Otherwise the resolved string takes the place of the caller's reference, and the
    // old one is released only after the resolve has worked.
    uint32_t slash;
    if (x_path == nullptr || !ZtStringFirstIndexOfChar(x_path, '/', 0, kZtStringOptionCompareExact, slash))
        return true;
    ZtStringRef absolute = nullptr;
    if (!ZtSystemResolvePath(x_path, absolute)) {
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.Throw(1);
        return false;
    }
    ZtValueRelease(x_path);
    x_path = absolute;
    return true;
}

// ---- answer.

uint32_t ZtAnswerStatement::Parse(ZtScanner& scanner)
{
    // When no dialog word comes first, m_kind stays plain and the token is read again as the start
    // of the prompt. The kind then decides which clauses may follow; all kinds share the closing
    // ones.
    SetPosition(scanner);
    uint32_t id;
    if (NextDialogWord(scanner, id)) {
        m_kind = id;
        // "page" (19) is no kind of its own: it has to be followed by "setup" (20), and the pair
        // is stored as 21, which is the value Exec switches on.
        if (id == kZtDialogPage) {
            if (!SkipDialogWord(scanner, kZtDialogSetup)) return Fail(scanner, 11);
            m_kind = kZtDialogPageSetup;
        }
    }
    switch (m_kind) {
    case kZtDialogColor:
        if (SkipWith(scanner) && !Operand(scanner, false, 12, m_second)) return kZtParseStatusError;
        break;
    case kZtDialogEffect:
    case kZtDialogPrinter:
    case kZtDialogRecord:
    case kZtDialogPageSetup:
        break;
    case kZtDialogFile:
    case kZtDialogFiles:
        if (ParseFileClauses(scanner, 12, 12) != kZtParseStatusNormal) return kZtParseStatusError;
        break;
    case kZtDialogFolder:
        if (!Operand(scanner, false, 12, m_prompt)) return kZtParseStatusError;
        if (SkipWith(scanner) && !Operand(scanner, false, 12, m_second)) return kZtParseStatusError;
        break;
    default:
        if (!Operand(scanner, false, 12, m_prompt)) return kZtParseStatusError;
        if (SkipWith(scanner)) {
            // Buttons may be joined by "or" or by "and", and both mean the same: "Yes" or "No" and
            // "Cancel" gives a list of three. Each button is kept in order in the shared list.
            do {
                ZtExpression* button = nullptr;
                if (!Operand(scanner, true, 12, button)) return kZtParseStatusError;
                if (!Append(button)) {
                    delete button;
                    return Fail(scanner, 12);
                }
            } while (Skip(scanner, kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, kOr) ||
                     Skip(scanner, kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, kAnd));
        }
        break;
    }
    return ParseClosing(scanner);
}

// The title is borrowed; Exec releases it. The operands are evaluated in a chain that stops at the
// first failure, and since all references start as null the releases at the end serve every
// outcome.
void ZtAnswerStatement::ExecFile(ZtExecContext& context, ZtStringRef title)
{
    constexpr uint32_t kCode = 20;
    bool plural = m_kind == kZtDialogFiles;
    ZtStringRef prompt = nullptr;
    ZtStringRef initial = nullptr;
    ZtStringRef filter = nullptr;
    ZtStringRef* types = nullptr;
    if (context.EvalOptionalExprAsString(m_prompt, kZtEmptyString, kCode, prompt) &&
        context.EvalOptionalExprAsNullableString(m_second, kCode, initial) &&
        context.EvalOptionalExprAsString(m_filter, kZtEmptyString, kCode, filter) &&
        EvalListed(context, kCode, types) && ResolveDefaultPath(context, initial)) {
        // A type list is used in preference to a filter. With neither clause written, the filter
        // is the empty string and the filter operation is still the one called, unlike ask, which
        // has a separate operation for that case.
        if (m_count != 0)
            ZtDialogExecAnswerFileWithTypes(context, plural, prompt, initial, types, m_count, title,
                                            m_as_sheet != 0);
        else
            ZtDialogExecAnswerFileWithFilter(context, plural, prompt, initial, filter, title,
                                             m_as_sheet != 0);
    }
    ReleaseStrings(types);
    ZtValueRelease(prompt);
    ZtValueRelease(initial);
    ZtValueRelease(filter);
}

void ZtAnswerStatement::Exec(ZtExecContext& context)
{
    // The title is evaluated first for every kind, even for effect and record, which do not use
    // it. A failure here ends the statement before any dialog opens.
    ZtStringRef title;
    if (!context.EvalOptionalExprAsString(m_title, kZtEmptyString, 22, title)) return;
    bool sheet = m_as_sheet != 0;
    switch (m_kind) {
    case kZtDialogColor: {
        ZtColor colour{};
        // Null tells the operation that no initial colour was written. A colour that was written
        // but fails to evaluate skips the dialog instead of opening it without one.
        bool given = m_second != nullptr;
        if (!given || context.EvalExprAsColor(m_second, 20, colour))
            ZtDialogExecAnswerColor(context, given ? &colour : nullptr, title, sheet);
        break;
    }
    case kZtDialogEffect:
        ZtMultimediaExecAnswerEffect(context);
        break;
    case kZtDialogRecord:
        ZtMultimediaExecAnswerRecord(context);
        break;
    case kZtDialogPrinter:
        ZtPrintingExecAnswerPrinter(context, sheet);
        break;
    case kZtDialogPageSetup:
        ZtPrintingExecAnswerPageSetup(context, sheet);
        break;
    case kZtDialogFile:
    case kZtDialogFiles:
        ExecFile(context, title);
        break;
    case kZtDialogFolder: {
        ZtStringRef prompt = nullptr;
        ZtStringRef initial = nullptr;
        if (context.EvalOptionalExprAsNullableString(m_prompt, 20, prompt) &&
            context.EvalOptionalExprAsNullableString(m_second, 20, initial) &&
            ResolveDefaultPath(context, initial))
            ZtDialogExecAnswerFolder(context, false, prompt, initial, title, sheet);
        ZtValueRelease(prompt);
        ZtValueRelease(initial);
        break;
    }
    // Plain and the message kinds come here and report operand errors as 21, where the standard
    // dialogs use 20. Without buttons the operation gets a count of 0.
    default: {
        ZtStringRef prompt = nullptr;
        ZtStringRef* buttons = nullptr;
        if (context.EvalOptionalExprAsNullableString(m_prompt, 21, prompt) &&
            EvalListed(context, 21, buttons))
            ZtDialogExecAnswerNotify(context, m_kind, prompt, buttons, m_count, title, sheet);
        ReleaseStrings(buttons);
        ZtValueRelease(prompt);
        break;
    }
    }
    ZtValueRelease(title);
}

// ---- ask.

uint32_t ZtAskStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The copy has to be taken before the dialog word is read, because the default case below uses
    // it to give that word back to the prompt.
    ZtScanner before(scanner);
    uint32_t id;
    if (NextDialogWord(scanner, id)) {
        m_kind = id;
        switch (id) {
        case kZtDialogFile:
            // Returns from inside the switch, so a file dialog does not go through the general
            // prompt and "with" clause below, and "hint" is not recognised for it.
            if (ParseFileClauses(scanner, 19, 20) != kZtParseStatusNormal) return kZtParseStatusError;
            return ParseClosing(scanner);
        case kZtDialogPassword:
            // "password clear" is stored as the kind clear (1) in place of password (8). Exec
            // sends both to the password operation and passes the difference as a flag.
            if (SkipDialogWord(scanner, kZtDialogClear)) m_kind = kZtDialogClear;
            break;
        case kZtDialogPlain:
        case kZtDialogError:
        case kZtDialogInformation:
        case kZtDialogQuestion:
        case kZtDialogWarning:
            break;
        default:
            // Any other dialog word begins the prompt of a question.
            scanner = before;
            m_kind = kZtDialogQuestion;
            break;
        }
    }
    if (!Operand(scanner, false, 19, m_prompt)) return kZtParseStatusError;
    if (SkipWith(scanner)) {
        // The flag does not hold the hint's text: it marks the operand that follows, kept in
        // m_second, as a hint rather than a default answer.
        if (SkipDialogWord(scanner, kZtDialogHint)) m_hint = 1;
        if (!Operand(scanner, false, 20, m_second)) return kZtParseStatusError;
    }
    return ParseClosing(scanner);
}

void ZtAskStatement::Exec(ZtExecContext& context)
{
    ZtStringRef title;
    if (!context.EvalOptionalExprAsNullableString(m_title, 22, title)) return;
    bool sheet = m_as_sheet != 0;
    bool hint = m_hint != 0;
    if (m_kind == kZtDialogFile) {
        constexpr uint32_t kCode = 20;
        ZtStringRef prompt = nullptr;
        ZtStringRef initial = nullptr;
        ZtStringRef filter = nullptr;
        ZtStringRef* types = nullptr;
        // Unlike the answer form, prompt and filter stay null when they were not written. The
        // choice below relies on that: a null filter selects the operation without one, while a
        // filter that evaluates to an empty string still counts as a filter.
        if (context.EvalOptionalExprAsNullableString(m_prompt, kCode, prompt) &&
            context.EvalOptionalExprAsNullableString(m_second, kCode, initial) &&
            context.EvalOptionalExprAsNullableString(m_filter, kCode, filter) &&
            EvalListed(context, kCode, types) && ResolveDefaultPath(context, initial)) {
            if (m_count != 0)
                ZtDialogExecAskFileWithTypes(context, prompt, initial, types, m_count, title, sheet);
            else if (filter != nullptr)
                ZtDialogExecAskFileWithFilter(context, prompt, initial, filter, title, sheet);
            else
                ZtDialogExecAskFile(context, prompt, initial, title, sheet);
        }
        ReleaseStrings(types);
        ZtValueRelease(prompt);
        ZtValueRelease(initial);
        ZtValueRelease(filter);
    } else {
        ZtStringRef prompt = nullptr;
        ZtStringRef answer = nullptr;
        if (context.EvalOptionalExprAsNullableString(m_prompt, 29, prompt) &&
            context.EvalOptionalExprAsNullableString(m_second, 29, answer)) {
            if (m_kind == kZtDialogPassword || m_kind == kZtDialogClear)
                ZtDialogExecAskPassword(context, m_kind == kZtDialogClear, prompt, answer, hint, title,
                                        sheet);
            else
                ZtDialogExecAskQuestion(context, m_kind, prompt, answer, hint, title, sheet);
        }
        ZtValueRelease(prompt);
        ZtValueRelease(answer);
    }
    ZtValueRelease(title);
}
