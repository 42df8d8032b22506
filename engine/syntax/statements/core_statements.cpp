// The core statements.

#include "engine/syntax/statements/core_statements.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/exec/datetime.h"
#include "engine/exec/debugging.h"
#include "engine/exec/engine.h"
#include "engine/exec/exec_failure.h"
#include "engine/exec/graphics.h"
#include "engine/exec/ide.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/network.h"
#include "engine/exec/printing.h"
#include "engine/exec/scripting.h"
#include "engine/exec/server.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/number_form.h"
#include "engine/script/expression.h"
#include "engine/script/fast_operand.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/property.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/functions/operators.h"
#include "engine/syntax/syntax_factory.h"

namespace {

// Runs the scanner's expression parser and, on failure, deletes whatever half-built expression it
// left and sets the pointer to null, so that the statement's destructor does not free it again.
// `code` goes into the error list after anything the expression itself recorded, which gives a
// chain from the detail to the statement.
bool ParseWith(ZtScanner& scanner, bool single, bool commas, uint32_t code, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(single, commas, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// A full operand (commas allowed).
bool ParseOperand(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression)
{
    // Neither single nor without commas: the operand runs on until something that cannot belong to
    // an expression, such as the "into" of "put a & b into x".
    return ParseWith(scanner, false, true, code, r_expression);
}

// A container or object reference: one factor.
bool ParseReference(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression)
{
    // Stopping after one factor matters where a word of the statement follows the reference, since
    // a full expression would try to read on past it.
    return ParseWith(scanner, true, false, code, r_expression);
}

// An object or container reference parsed as a chunk (a destination when asked); `code` is added
// after the chunk's own errors when it does not parse.
bool ParseChunk(ZtScanner& scanner, uint32_t code, bool destination, ZtExpression*& r_expression)
{
    // The pointer must be null or own an expression. "sort" can read a target twice, once bare and
    // once after its word with id 1, and the earlier chunk is freed here before the new one
    // replaces it.
    delete r_expression;
    auto* chunk = new (std::nothrow) ZtChunk(destination);
    r_expression = chunk;
    // Memory running out and a chunk that does not parse share the failure path below; deleting a
    // null pointer does nothing, so no separate case is needed.
    if (chunk != nullptr && chunk->Parse(scanner, false) == kZtParseStatusNormal) return true;
    delete chunk;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// True when the statement ends here (line end, script end or "else"); a token read is given back.
bool AtStatementEnd(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    // A status that is neither normal nor an error means there was no token left, which is an end.
    // After a scan error the answer is false, so the caller goes on to parse instead of taking the
    // statement as complete.
    if (status != kZtParseStatusNormal) return status != kZtParseStatusError;
    const ZtKeywordEntry* entry = nullptr;
    bool is_else = scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
                   entry->type == kZtKeywordTypeElse;
    // The token goes back in both cases: an operand still has to be parsed from it, and an "else"
    // belongs to the enclosing "if".
    scanner.Backup();
    return is_else;
}

// Reads the next token and finds it in the table; gives it back (when one was read) otherwise.
bool NextIn(ZtScanner& scanner, uint32_t table, const ZtKeywordEntry*& r_entry)
{
    // On true the token stays consumed, so a caller that finds the entry unsuitable has to give it
    // back itself. On false there is nothing to give back, which is why callers that start with a
    // null entry test it before calling Backup.
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return false;
    if (scanner.Lookup(table, r_entry) == kZtParseStatusNormal) return true;
    scanner.Backup();
    return false;
}

// The word "the" is optional here, so the result of the skip is dropped.
void SkipThe(ZtScanner& scanner)
{
    scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeThe, 0);
}

// Puts the value into, after or before the container the expression designates.
bool StoreIntoContainer(ZtExecContext& context, ZtExpression* target, ZtValueRef value, uint32_t mode)
{
    // The container made by the evaluation belongs to this function and is deleted on both paths.
    // The value stays with the caller, who releases it whether or not the store worked.
    ZtContainer* container = nullptr;
    if (!target->EvalContainer(context, container) || container == nullptr) {
        delete container;
        // An evaluation that yields no container without raising the error status is turned into
        // an error here, so a false result goes together with an error status.
        if (context.GetStatus() != kZtExecStatusError) context.SetStatus(kZtExecStatusError);
        return false;
    }
    bool stored = container->Set(context, value, mode);
    delete container;
    return stored;
}

// The object and card part an object reference names; false (status 0, no entry of its own) when it
// names none. With `quiet` nothing is recorded and the status is left as it was.
bool ResolveReference(ZtExecContext& context, ZtExpression* reference, bool quiet, ZtObject*& r_object,
                      uint32_t& r_part)
{
    r_object = nullptr;
    r_part = 0;
    // Object references are parsed as chunks; an expression of another class cannot name an object
    // and is refused before anything is evaluated.
    auto* chunk = dynamic_cast<ZtChunk*>(reference);
    if (chunk == nullptr) {
        if (!quiet) context.SetStatus(kZtExecStatusError);
        return false;
    }
    if (!quiet) return chunk->GetObjectAndPart(context, r_object, r_part, true) && r_object != nullptr;
    // The quiet form resolves in a copy of the context, so a failing attempt leaves the caller's
    // status alone. The suppression counter keeps its errors out of the list; it is a count, so
    // each increment needs its decrement before the function returns.
    ZtExecContext attempt(context);
    attempt.SetStatus(kZtExecStatusNormal);
    g_errorSuppression++;
    bool found = chunk->GetObjectAndPart(attempt, r_object, r_part, false) && r_object != nullptr &&
                 !attempt.HasError();
    g_errorSuppression--;
    // The object is cleared because the attempt may have set it before it failed. The part is not
    // cleared, so callers may rely on it after a true result and not otherwise.
    if (!found) r_object = nullptr;
    return found;
}

// Translates the kind of "put" to the variable's set mode. A kind other than after or before maps
// to into, which replaces the old contents.
uint32_t VariableMode(uint8_t kind)
{
    return kind == kZtPutAfter    ? kZtVariableSetAfter
           : kind == kZtPutBefore ? kZtVariableSetBefore
                                  : kZtVariableSetInto;
}

// Table 33 words of "put".
constexpr uint16_t kServerNew = 3;
constexpr uint16_t kServerUnicode = 4;
constexpr uint16_t kServerSecure = 5;
constexpr uint16_t kServerHttpOnly = 6;
constexpr uint16_t kServerCookie = 20;
// Looked up in the show-target table, unlike the ids above, which belong to the server output
// table.
constexpr uint16_t kShowMessage = 9;
// The chunk type of "sort" before any chunk word was read.
constexpr uint16_t kSortChunkNone = 59;

} // namespace

// ---- put

ZtPutStatement::~ZtPutStatement()
{
    // The members not deleted here point into expressions that are: m_target_chunk and
    // m_target_variable are the same object as m_target, and m_append and m_join_after are m_value
    // seen as a concatenation. Deleting one of them as well would free it twice.
    delete m_value;
    delete m_target;
    delete m_cookie_name;
    delete m_cookie_path;
    delete m_cookie_domain;
    delete m_cookie_expiry;
}

// Tries the special forms first (cookie, new header, the output words) and then the general "put
// value", optionally with a preposition and a target. Whatever is settled here, such as the kind,
// the typed views of the target and the two append shortcuts, is what Exec chooses its path by.
uint32_t ZtPutStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // Two rounds let the two cookie words come in either order. For the order http-only then
    // secure, the first round takes http-only and the second takes secure.
    for (int i = 0; i < 2; i++) {
        if (scanner.Skip(kZtKeywordTableServerOutput, kZtKeywordTypeServerOutput, kServerSecure) ==
            kZtParseStatusNormal)
            m_secure = true;
        if (scanner.Skip(kZtKeywordTableServerOutput, kZtKeywordTypeServerOutput, kServerHttpOnly) ==
            kZtParseStatusNormal)
            m_httponly = true;
    }
    if (scanner.Skip(kZtKeywordTableServerOutput, kZtKeywordTypePreposition, kServerCookie) ==
        kZtParseStatusNormal) {
        m_kind = kZtPutCookie;
        return ParseCookie(scanner);
    }
    // Both words make sense for a cookie alone, and the cookie form has already returned, so here
    // they are an error.
    if (m_secure || m_httponly) {
        ZtParseErrors.AddAtScanner(302, scanner);
        return kZtParseStatusError;
    }
    {
        // The word for "new" counts just when the header word follows. Otherwise the scanner goes
        // back to before it, so that the same word can start an ordinary expression.
        ZtScanner saved(scanner);
        if (scanner.Skip(kZtKeywordTableServerOutput, kZtKeywordTypeServerOutput, kServerNew) ==
            kZtParseStatusNormal) {
            if (scanner.Skip(kZtKeywordTableServerOutput, kZtKeywordTypePreposition, kZtPutHeader) ==
                kZtParseStatusNormal) {
                m_kind = kZtPutNewHeader;
                return ParseOperand(scanner, 301, m_value) ? kZtParseStatusNormal : kZtParseStatusError;
            }
            scanner = saved;
        }
    }
    // The flag is kept for the general form too: with a chunk as the target, Exec hands it to the
    // chunk's SetText.
    if (scanner.Skip(kZtKeywordTableServerOutput, kZtKeywordTypeServerOutput, kServerUnicode) ==
        kZtParseStatusNormal)
        m_flags |= kUnicode;
    const ZtKeywordEntry* entry = nullptr;
    {
        // A preposition straight after "put" names an output, and its table id is used directly as
        // the kind, so the kZtPut constants have to match the ids of that table. A word found with
        // another type is put back by restoring the scanner, as it may begin the value.
        ZtScanner saved(scanner);
        if (NextIn(scanner, kZtKeywordTableServerOutput, entry) && entry->type == kZtKeywordTypePreposition) {
            m_kind = uint8_t(entry->id);
            // A header and binary output have no unicode form, so the combination is refused while
            // parsing and Exec need not deal with it.
            if ((m_flags & kUnicode) != 0 && (m_kind == kZtPutHeader || m_kind == kZtPutBinary)) {
                ZtParseErrors.AddAtScanner(302, scanner);
                return kZtParseStatusError;
            }
            return ParseOperand(scanner, 301, m_value) ? kZtParseStatusNormal : kZtParseStatusError;
        }
        if (entry != nullptr) scanner = saved;
    }
    if (!ParseOperand(scanner, 301, m_value)) return kZtParseStatusError;
    ZtTokenClass token_class;
    // Nothing after the value: "put x" alone is complete, and m_kind keeps the value it had before
    // parsing.
    if (scanner.Next(token_class) != kZtParseStatusNormal) return kZtParseStatusNormal;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) != kZtParseStatusNormal ||
        entry->type != kZtKeywordTypePreposition) {
        // Anything else ("else" of a one-line if) ends the statement.
        scanner.Backup();
        return kZtParseStatusNormal;
    }
    // The factor table holds other words of the preposition type as well; only after, before and
    // into can lead to a container.
    if (entry->id != kZtPutAfter && entry->id != kZtPutBefore && entry->id != kZtPutInto) {
        ZtParseErrors.AddAtScanner(302, scanner);
        return kZtParseStatusError;
    }
    m_kind = uint8_t(entry->id);
    // The message box is a destination without an expression: m_target stays null and Exec
    // recognises the case by that.
    if (NextIn(scanner, kZtKeywordTableShowTargets, entry)) {
        if (entry->id == kShowMessage) {
            m_message_box = true;
            // The message box may be named by two words with the same id. A second one is
            // swallowed; any other word is given back by restoring the scanner.
            ZtScanner saved(scanner);
            if (!NextIn(scanner, kZtKeywordTableShowTargets, entry) || entry->id != kShowMessage) {
                if (entry != nullptr) scanner = saved;
            }
            return kZtParseStatusNormal;
        }
        scanner.Backup();
    }
    // This is a look ahead only. Both ways on from here give the word back first, because the
    // chunk and the reference parse it again themselves.
    const ZtKeywordEntry* first = nullptr;
    bool looked_up = NextIn(scanner, kZtKeywordTableFactors, first);
    if (looked_up && first->type == kZtKeywordTypeChunk) {
        // A text chunk of a container ("line 2 of v") is a destination chunk of its own.
        scanner.Backup();
        m_target_chunk = new (std::nothrow) ZtChunk(true);
        if (m_target_chunk == nullptr) {
            ZtParseErrors.AddAtScanner(300, scanner);
            return kZtParseStatusError;
        }
        // Stored in m_target before parsing, so that the destructor frees the chunk even when its
        // parse fails.
        m_target = m_target_chunk;
        if (m_target_chunk->Parse(scanner, false) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(300, scanner);
            return kZtParseStatusError;
        }
        return kZtParseStatusNormal;
    }
    if (looked_up) scanner.Backup();
    if (!ParseReference(scanner, 300, m_target)) return kZtParseStatusError;
    // Compares the variables at the roots of the value and the target. The result is the first
    // condition for the in-place append below, where the value reads the variable it is about to
    // change.
    ZtVariableRef* value_root = m_value->GetRootVariableRef();
    ZtVariableRef* target_root = m_target->GetRootVariableRef();
    if (value_root != nullptr && target_root != nullptr && value_root->IsSameVariable(target_root))
        m_flags |= kSameVariable;
    else
        m_flags &= uint8_t(~kSameVariable);
    m_target_variable = dynamic_cast<ZtVariableRef*>(m_target);
    // Marks "put x & y into x": the same plain variable as target and as left operand, without
    // indexes on either. Exec can then add y to x. "put y & x into x" does not qualify, because
    // its left operand is y.
    if ((m_flags & kSameVariable) != 0 && m_kind == kZtPutInto && m_target_variable != nullptr &&
        !m_target_variable->HasIndexes()) {
        auto* concat = dynamic_cast<ZtConcatOperator*>(m_value);
        auto* left = concat != nullptr ? dynamic_cast<ZtVariableRef*>(concat->GetLeft()) : nullptr;
        if (left != nullptr && !left->HasIndexes() && left->IsSameVariable(m_target_variable))
            m_append = concat;
    }
    // For "put a & b after x" the two operands can be added to x directly, without first joining
    // them into a text of their own. An indexed target is left to the general path.
    if (m_kind == kZtPutAfter && m_target_variable != nullptr && !m_target_variable->HasIndexes())
        m_join_after = dynamic_cast<ZtConcatOperator*>(m_value);
    return kZtParseStatusNormal;
}

// The parts come in a fixed order: name, path, domain, value, expiry. Name and value are required,
// the others need their introducing word. Each is read as a single factor without commas, so that
// the word introducing the next part is not drawn into the expression.
uint32_t ZtPutStatement::ParseCookie(ZtScanner& scanner)
{
    if (!ParseWith(scanner, true, false, 301, m_cookie_name)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 2) == kZtParseStatusNormal &&
        !ParseWith(scanner, true, false, 301, m_cookie_path))
        return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeOf, 9) == kZtParseStatusNormal &&
        !ParseWith(scanner, true, false, 301, m_cookie_domain))
        return kZtParseStatusError;
    // The word before the value is optional, so it makes no difference whether the skip finds it.
    scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7);
    if (!ParseWith(scanner, true, false, 301, m_value)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 5) == kZtParseStatusNormal &&
        !ParseWith(scanner, true, false, 301, m_cookie_expiry))
        return kZtParseStatusError;
    return kZtParseStatusNormal;
}

// A true result means the statement is finished, also when it finished by throwing; false sends
// Exec on to the general path. With x holding "ab", "put x & 5 into x" evaluates the right
// operand, converts it to "5" and appends it, which gives "ab5".
bool ZtPutStatement::ExecAppendInPlace(ZtExecContext& context)
{
    // "put x & y into x" appends y to x instead of copying x, so that building a text by small
    // appends stays linear.
    if (m_append == nullptr) return false;
    ZtVariable* variable = m_target_variable->GetVariable(context);
    if (variable == nullptr) return false;
    ZtValueRef current = variable->GetValueRef();
    ZtValueTypeCode type = current != nullptr ? ZtValueGetTypeCode(current) : kZtValueTypeCodeNull;
    // Only a text grows in place; a variable not yet set reads as its name and takes the general way.
    if (type != kZtValueTypeCodeString) return false;
    ZtValueRef right;
    if (!context.EvalExprAsValueRef(m_append->GetRight(), 119, right)) return true;
    if (ZtValueGetTypeCode(right) == kZtValueTypeCodeData) {
        // Data keeps its own rules ("&" joins two data bytewise): take the general path.
        ZtValueRelease(right);
        return false;
    }
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(right, text)) {
        ZtValueRelease(right);
        context.Throw(119);
        return true;
    }
    // The set mode is after although the script says "into": the left operand is the text already
    // in the variable, so just the right one has to be added.
    if (!m_target_variable->Set(context, text, kZtVariableSetAfter)) context.Throw(465);
    ZtValueRelease(text);
    ZtValueRelease(right);
    return true;
}

// Like the in-place append, true means done or failed and false means that Exec evaluates the
// value the ordinary way. With x holding "a", "put b & c after x" adds the texts of b and c to the
// "a" without making the joined text first when x alone holds its text.
bool ZtPutStatement::ExecJoinAfter(ZtExecContext& context)
{
    ZtJoinedTexts texts;
    switch (m_join_after->EvalTexts(context, texts)) {
    case kZtFastNumberNone:
        return false;
    case kZtFastNumberFailed:
        context.Throw(465);
        return true;
    case kZtFastNumberDone:
        break;
    }
    // The variable is looked at only now that the operands are read. A text that it alone holds
    // grows in place, so that building a text by small appends stays linear and makes no values.
    ZtVariable* variable = m_target_variable->GetVariable(context);
    const ZtExecValue* held = variable != nullptr && !variable->IsUnset() ? &variable->GetExecValue() : nullptr;
    // Changing the text directly is allowed only for a mutable string with a single holder. With a
    // retain count of 2, some other holder would see its text grow along with the variable.
    if (held != nullptr && ZtExecValueTypeIsValueRef(held->type) &&
        ZtValueGetTypeCode(held->valueref_value) == kZtValueTypeCodeString &&
        ZtValueGetRetainCount(held->valueref_value) == 1 &&
        ZtStringIsMutable(static_cast<ZtStringRef>(held->valueref_value))) {
        if (!texts.AppendTo(static_cast<ZtStringRef>(held->valueref_value))) {
            context.Throw(465);
            return true;
        }
        // The text grew without going through the variable's set operation, so the variable is
        // synchronized explicitly here.
        variable->Synchronize(context, true);
        return true;
    }
    // The text cannot grow in place, so the operands are joined into a new string and set with the
    // after mode, which leaves the existing contents in front of it.
    ZtExecValue slot = ZtExecValueMakeNone();
    ZtStringRef joined;
    if (!texts.Create(joined)) {
        // Running out of memory raises the global abort flag in addition to the errors recorded on
        // the context.
        g_outOfMemoryAbort = true;
        ZtExecFailWithError(context, 1);
        context.Throw(465);
        return true;
    }
    // From here on the slot carries the joined string into the variable, and this method does not
    // release it.
    slot.type = kZtExecValueTypeStringRef;
    slot.stringref_value = joined;
    if (!m_target_variable->SetFromExecValue(context, slot, VariableMode(m_kind))) context.Throw(465);
    return true;
}

// The order of the tests matters: cookies first, then the append shortcut, then a variable, a
// chunk, any other container, and last the outputs, which have no target. Each branch that applies
// returns, so the later ones can rely on the earlier conditions being false.
void ZtPutStatement::Exec(ZtExecContext& context)
{
    if (m_kind == kZtPutCookie) return ExecCookie(context);
    if (m_append != nullptr && ExecAppendInPlace(context)) return;
    if (ZtVariableRef* variable = m_target_variable) {
        // A variable takes the value as evaluated, so numbers stay numbers without a detour through
        // a foundation value.
        double number;
        // A computed number ends the statement here only for "into", and only if the variable
        // accepts it in this way. With "before" or "after" the number has to become text next to
        // the old contents, so it goes on to the general evaluation below.
        switch (m_value->EvaluatesToNumber() ? m_value->EvalFastNumber(context, number) : kZtFastNumberNone) {
        case kZtFastNumberDone:
            if (m_kind == kZtPutInto && variable->StoreFastNumber(context, number)) return;
            break;
        case kZtFastNumberFailed:
            context.Throw(465);
            return;
        case kZtFastNumberNone:
            break;
        }
        if (m_join_after != nullptr && ExecJoinAfter(context)) return;
        ZtExecValue slot;
        if (!context.EvalExpr(m_value, 465, slot)) return;
        // The slot is passed on in whatever type the evaluation produced and is not released here.
        if (!variable->SetFromExecValue(context, slot, VariableMode(m_kind))) context.Throw(465);
        return;
    }
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(m_value, 465, value)) return;
    if (m_target_chunk != nullptr) {
        // The chunk's prepositions: 1 into, 2 after, 3 before. "put unicode" gives a field UTF-16 text.
        uint32_t preposition = m_kind == kZtPutAfter ? 2 : m_kind == kZtPutBefore ? 3 : 1;
        if (!m_target_chunk->SetText(context, value, preposition, false, (m_flags & kUnicode) != 0) &&
            !context.HasError())
            context.Throw(465);
        ZtValueRelease(value);
        return;
    }
    // Containers that are neither a variable nor a chunk. The container is worked out after the
    // value has been evaluated, and the value is released here in both outcomes.
    if (m_target != nullptr) {
        if (!StoreIntoContainer(context, m_target, value, VariableMode(m_kind))) context.Throw(465);
        ZtValueRelease(value);
        return;
    }
    // Unicode changes the path for the three text outputs only. For the message box the flag has
    // no effect, and the value goes out as text below.
    bool unicode = (m_flags & kUnicode) != 0 &&
                   (m_kind == kZtPutOutput || m_kind == kZtPutContent || m_kind == kZtPutMarkup);
    // These outputs take bytes, so the value is converted to data, not to a string. Binary output
    // comes here with or without the flag, which parsing does not allow with it anyway.
    if (unicode || m_kind == kZtPutBinary) {
        ZtDataRef data = nullptr;
        if (!context.ConvertToData(value, data)) {
            ZtValueRelease(value);
            context.Throw(85);
            return;
        }
        if (m_kind == kZtPutOutput)
            ZtEngineExecPutUnicodeOutput(context, data);
        else if (m_kind == kZtPutContent)
            ZtServerExecPutContentUnicode(context, data);
        else if (m_kind == kZtPutMarkup)
            ZtServerExecPutMarkupUnicode(context, data);
        else
            ZtServerExecPutBinaryOutput(context, data);
        ZtValueRelease(data);
        ZtValueRelease(value);
        return;
    }
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(value, text)) {
        ZtValueRelease(value);
        context.Throw(85);
        return;
    }
    switch (m_kind) {
    case kZtPutOutput:
        ZtEngineExecPutOutput(context, text);
        break;
    // With a target one of the branches above would have returned, so these three kinds reach this
    // point for the message box only. The kind goes along to tell replacing from adding.
    case kZtPutAfter:
    case kZtPutBefore:
    case kZtPutInto:
        ZtIdeExecPutIntoMessage(context, text, m_kind);
        break;
    case kZtPutHeader:
    case kZtPutNewHeader:
        ZtServerExecPutHeader(context, text, m_kind == kZtPutNewHeader);
        break;
    case kZtPutContent:
        ZtServerExecPutContent(context, text);
        break;
    default:
        ZtServerExecPutMarkup(context, text);
        break;
    }
    ZtValueRelease(text);
    ZtValueRelease(value);
}

// Offers the statement to a compiled number loop only as a plain "into" a variable with a numeric
// value. The cheap tests stand first, so the builder is not touched for a statement that cannot
// qualify; after that the value must be built before it can be stored.
bool ZtPutStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    ZtNumberOperand value;
    return m_kind == kZtPutInto && m_target_variable != nullptr && m_append == nullptr &&
           m_join_after == nullptr && m_value->EvaluatesToNumber() &&
           m_value->BuildNumberForm(builder, value) && builder.Store(m_target_variable, value);
}

void ZtPutStatement::ExecCookie(ZtExecContext& context)
{
    ZtStringRef name = nullptr, value = nullptr, path = nullptr, domain = nullptr;
    uint32_t expiry = 0;
    // The evaluation stops at the first failure, which leaves the later strings null, and all four
    // are released below whatever happened. Parts that were not given become empty strings, and an
    // absent expiry becomes 0.
    bool ok = context.EvalOptionalExprAsString(m_cookie_name, kZtEmptyString, 467, name) &&
              context.EvalOptionalExprAsString(m_value, kZtEmptyString, 467, value) &&
              context.EvalOptionalExprAsString(m_cookie_path, kZtEmptyString, 467, path) &&
              context.EvalOptionalExprAsString(m_cookie_domain, kZtEmptyString, 467, domain) &&
              context.EvalOptionalExprAsUInt(m_cookie_expiry, 0u, 467, expiry);
    if (ok) ZtServerExecPutCookie(context, name, value, expiry, path, domain, m_secure, m_httponly);
    ZtValueRelease(name);
    ZtValueRelease(value);
    ZtValueRelease(path);
    ZtValueRelease(domain);
}

// ---- get

ZtGetStatement::~ZtGetStatement()
{
    delete m_value;
}

uint32_t ZtGetStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseOperand(scanner, 147, m_value) ? kZtParseStatusNormal : kZtParseStatusError;
}

void ZtGetStatement::Exec(ZtExecContext& context)
{
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(m_value, 223, value)) return;
    ZtEngineExecGet(context, value);
    ZtValueRelease(value);
}

// ---- set

ZtSetStatement::~ZtSetStatement()
{
    delete m_property;
    delete m_value;
}

// Reads an optional "the", the property, "to" and the value. The property is kept in its member as
// soon as it is made, so that the destructor frees it after a failed parse.
uint32_t ZtSetStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // Only an outright error stops the parse; simply not finding "the" is fine, since the word may
    // be left out.
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeThe, 0) == kZtParseStatusError) {
        ZtParseErrors.AddAtScanner(374, scanner);
        return kZtParseStatusError;
    }
    m_property = new (std::nothrow) ZtProperty;
    // The property parser can accept a bare variable, which is no property, so "set x to 5" is
    // refused here with code 373.
    if (m_property == nullptr || m_property->Parse(scanner, true) != kZtParseStatusNormal ||
        m_property->IsPlainVariable()) {
        ZtParseErrors.AddAtScanner(373, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 0) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(375, scanner);
        return kZtParseStatusError;
    }
    return ParseOperand(scanner, 372, m_value) ? kZtParseStatusNormal : kZtParseStatusError;
}

void ZtSetStatement::Exec(ZtExecContext& context)
{
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(m_value, 534, value)) return;
    // Cleared after the value was evaluated, because the value may itself read "the result", and
    // before the set, so that anything the set leaves there survives.
    context.SetTheResultToEmpty();
    ZtEngineExecSet(context, m_property, value);
    ZtValueRelease(value);
}

// ---- do, debugdo

ZtDoStatement::~ZtDoStatement()
{
    delete m_script;
    delete m_language;
    delete m_widget;
}

// After the script comes at most one addition: "in" with the browser word, the caller word or a
// widget reference, or the language introduced by a preposition. A member or flag is set for the
// form found, and Exec chooses by them.
uint32_t ZtDoStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ParseOperand(scanner, 83, m_script)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeIn, 6) == kZtParseStatusNormal) {
        const ZtKeywordEntry* entry = nullptr;
        if (NextIn(scanner, kZtKeywordTableOptionWords, entry) && (entry->id == 2 || entry->id == 18)) {
            m_flags |= entry->id == 2 ? kInBrowser : kInCaller;
            return kZtParseStatusNormal;
        }
        // A word that is not in the table was already given back by NextIn, and the entry is then
        // still null. Only a word found with an unsuitable id has to be returned here, since it
        // may begin the widget reference.
        if (entry != nullptr) scanner.Backup();
        return ParseReference(scanner, 481, m_widget) ? kZtParseStatusNormal : kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypePreposition, 2) == kZtParseStatusNormal)
        return ParseOperand(scanner, 84, m_language) ? kZtParseStatusNormal : kZtParseStatusError;
    return kZtParseStatusNormal;
}

void ZtDoStatement::Exec(ZtExecContext& context)
{
    ZtStringRef script;
    if (!context.EvalExprAsString(m_script, 163, script)) return;
    // The forms are tested in the order widget, browser, language, debug, caller, plain, and the
    // first that applies decides. The script text is released once at the end for all of them.
    if (m_widget != nullptr) {
        ZtObject* widget = nullptr;
        uint32_t part = 0;
        // Resolved quietly, so a reference that names nothing and one that names an object other
        // than a widget both end in the same error 881.
        if (ResolveReference(context, m_widget, true, widget, part) && widget->GetType() == kZtChunkTypeWidget)
            ZtInterfaceExecDoInWidget(context, script, widget);
        else
            context.Throw(881);
    } else if ((m_flags & kInBrowser) != 0) {
        ZtLegacyExecDoInBrowser(context, script);
    } else if (m_language != nullptr) {
        ZtStringRef language;
        if (context.EvalExprAsString(m_language, 164, language)) {
            ZtScriptingExecDoAsAlternateLanguage(context, script, language);
            ZtValueRelease(language);
        }
    } else if ((m_flags & kDebug) != 0) {
        ZtDebuggingExecDebugDo(context, script, m_line, m_column);
    } else if ((m_flags & kInCaller) != 0) {
        ZtEngineExecDoInCaller(context, script, m_line, m_column);
    } else {
        ZtEngineExecDo(context, script, m_line, m_column);
    }
    ZtValueRelease(script);
}

// ---- return

ZtReturnStatement::~ZtReturnStatement()
{
    delete m_value;
    delete m_url_result;
    delete m_url_result_variable;
}

// Accepts a bare "return", "return v", and "return v" followed by a second value for the url
// result. That second value is kept as a variable when it is a plain variable name and as an
// expression otherwise, so at most one of the two members is set.
uint32_t ZtReturnStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (AtStatementEnd(scanner)) return kZtParseStatusNormal;
    if (!ParseOperand(scanner, 351, m_value)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7) != kZtParseStatusNormal)
        return kZtParseStatusNormal;
    scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeChunk, kZtChunkTypeUrl);
    // Saved because one Backup may not be enough once the token has been examined for a keyword
    // and a variable.
    ZtScanner saved(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) == kZtParseStatusNormal && token_class == kZtTokenClassIdentifier) {
        const ZtKeywordEntry* entry = nullptr;
        // A word that is a keyword is not tried as a variable name. The index path after the name
        // is parsed at once, so an indexed variable works as well.
        if (scanner.Lookup(kZtKeywordTableFactors, entry) != kZtParseStatusNormal &&
            scanner.GetTokenName() != nullptr &&
            scanner.FindVariable(scanner.GetTokenName(), m_url_result_variable) == kZtParseStatusNormal) {
            if (m_url_result_variable->ParseIndexPath(scanner) != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(351, scanner);
                return kZtParseStatusError;
            }
            return kZtParseStatusNormal;
        }
        // The function word with id 20 stays consumed and the operand starts after it. With any
        // other token the scanner goes back, so that the token becomes part of the operand.
        if (entry == nullptr || entry->type != kZtKeywordTypeFunction || entry->id != 20) scanner = saved;
    } else {
        scanner = saved;
    }
    return ParseOperand(scanner, 351, m_url_result) ? kZtParseStatusNormal : kZtParseStatusError;
}

namespace {

// A number answer goes into "the result" in place when nothing mirrors it, as the engine's return
// of a number stores it, without the call; the engine's operation takes the rest.
inline void ReturnNumber(ZtExecContext& context, double number)
{
    if (g_resultVariable != nullptr && g_resultVariable->StoreNumber(number)) return;
    ZtEngineExecReturnNumber(context, number);
}

} // namespace

void ZtReturnStatement::Exec(ZtExecContext& context)
{
    ZtValueRef value = nullptr;
    if (m_value != nullptr && m_url_result == nullptr && m_url_result_variable == nullptr) {
        // A number answer goes into "the result" as the number: no value is made for it, nor for
        // the operands of one computed from numbers.
        double number;
        // The first try for a plain return: an expression known to give a number is computed
        // directly. A failure throws here, and "none" means that the ordinary evaluation has to be
        // used.
        switch (m_value->EvaluatesToNumber() ? m_value->EvalFastNumber(context, number) : kZtFastNumberNone) {
        case kZtFastNumberDone:
            ReturnNumber(context, number);
            if (context.GetStatus() != kZtExecStatusError) context.SetStatus(kZtExecStatusReturn);
            return;
        case kZtFastNumberFailed:
            context.Throw(511);
            return;
        case kZtFastNumberNone:
            break;
        }
        // The second try: an expression not known in advance to be numeric may still evaluate to a
        // double, for example when a variable holds a number. It is then returned as a number too,
        // and anything else is converted to a value.
        ZtExecValue slot = ZtExecValueMakeNone();
        m_value->Eval(context, slot);
        if (slot.type == kZtExecValueTypeDouble && !context.HasError()) {
            ReturnNumber(context, slot.double_value);
            if (context.GetStatus() != kZtExecStatusError) context.SetStatus(kZtExecStatusReturn);
            return;
        }
        if (!context.FinishEvalAsValueRef(slot, 511, value)) return;
    } else if (m_value != nullptr) {
        if (!context.EvalExprAsValueRef(m_value, 511, value)) return;
    } else {
        // A bare "return" answers with empty. It is retained because the release at the end
        // applies to the value whichever way it was obtained.
        value = ZtRetain(kZtEmptyString);
    }
    if (m_url_result != nullptr) {
        ZtValueRef url_result;
        if (context.EvalExprAsValueRef(m_url_result, 511, url_result)) {
            ZtNetworkExecReturnValueAndUrlResult(context, value, url_result);
            ZtValueRelease(url_result);
        }
    } else if (m_url_result_variable != nullptr) {
        ZtNetworkExecReturnValueAndUrlResultFromVar(context, value, m_url_result_variable);
    } else {
        ZtEngineExecReturnValue(context, value);
    }
    ZtValueRelease(value);
    // The return status is what ends the handler, and it must not overwrite an error raised while
    // the value was being stored.
    if (context.GetStatus() != kZtExecStatusError) context.SetStatus(kZtExecStatusReturn);
}

// A return can join a compiled number form only with a value and without a url result, as the
// builder's return takes a single number.
bool ZtReturnStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    ZtNumberOperand value;
    return m_value != nullptr && m_url_result == nullptr && m_url_result_variable == nullptr &&
           m_value->BuildNumberForm(builder, value) && builder.Return(value);
}

// ---- quit

ZtQuitStatement::~ZtQuitStatement()
{
    delete m_code;
}

// The exit code is optional, and text that does not parse as one is no error: the attempt runs
// with errors suppressed, and on failure the scanner goes back to where it was. The statement then
// counts as a plain "quit".
uint32_t ZtQuitStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (AtStatementEnd(scanner)) return kZtParseStatusNormal;
    ZtScanner saved(scanner);
    g_errorSuppression++;
    uint32_t status = scanner.ParseExpression(false, true, m_code);
    g_errorSuppression--;
    if (status != kZtParseStatusNormal) {
        delete m_code;
        m_code = nullptr;
        scanner = saved;
    }
    return kZtParseStatusNormal;
}

void ZtQuitStatement::Exec(ZtExecContext& context)
{
    int32_t code = 0;
    if (m_code != nullptr) {
        // Noted before the evaluation, so that Forgive can tell whether the error list was empty
        // when the statement began.
        bool clean = ZtExecErrors.IsEmpty();
        ZtExecValue value = ZtExecValueMakeNone();
        m_code->Eval(context, value);
        ZtExecValue converted = ZtExecValueMakeNone();
        bool evaluated = context.GetStatus() != kZtExecStatusError;
        // The value is released here only when it was not evaluated properly; otherwise it is
        // handed to the conversion, which produces an integer in its place.
        if (!evaluated)
            ZtExecValueRelease(value);
        else
            evaluated = ZtExecValueConvert(context, value, kZtExecValueTypeInt, converted) &&
                        context.GetStatus() != kZtExecStatusError;
        if (!evaluated) {
            // A code that does not evaluate: nothing happens.
            context.Forgive(clean);
            return;
        }
        code = converted.int_value;
    }
    ZtEngineExecQuit(context, code);
}

// ---- wait

ZtWaitStatement::~ZtWaitStatement()
{
    delete m_expression;
}

// The form word is optional, and its table id becomes m_form as it stands; Exec acts on 2 (a
// duration), 5 (until) and 6 (while). Without the word m_form keeps its initial value.
uint32_t ZtWaitStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(450, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableRepeatForms, entry) == kZtParseStatusNormal)
        m_form = entry->id;
    else
        scanner.Backup();
    // Waiting for messages alone has no operand, so the statement ends here with m_expression
    // null. Exec recognises the form by that.
    if (scanner.Skip(kZtKeywordTableWaitOptions, kZtKeywordTypeOption, 1) == kZtParseStatusNormal) {
        m_with_messages = true;
        return kZtParseStatusNormal;
    }
    if (!ParseOperand(scanner, 449, m_expression)) return kZtParseStatusError;
    // Only a duration has a unit; for "until" and "while" the operand is a condition.
    if (m_form == 2) m_unit = ZtParseDelayUnit(scanner);
    // After the "with" word the word for messages itself may be left out; the flag is set either
    // way.
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7) == kZtParseStatusNormal) {
        scanner.Skip(kZtKeywordTableWaitOptions, kZtKeywordTypeOption, 1);
        m_with_messages = true;
    }
    return kZtParseStatusNormal;
}

void ZtWaitStatement::Exec(ZtExecContext& context)
{
    // There is no operand to evaluate, so a fixed duration of 60 in unit 0 is used, with the
    // message flag set by the parser.
    if (m_expression == nullptr) {
        ZtEngineExecWaitFor(context, 60, 0, m_with_messages);
        return;
    }
    switch (m_form) {
    case 2: {
        double duration;
        if (!context.EvalExprAsDouble(m_expression, 625, duration)) return;
        ZtEngineExecWaitFor(context, duration, m_unit, m_with_messages);
        return;
    }
    // The condition is handed over as an expression, not as a value, because its answer can change
    // while the wait is going on. A duration, in contrast, is evaluated once before the wait
    // starts.
    case 5:
        ZtEngineExecWaitUntil(context, m_expression, m_with_messages);
        return;
    case 6:
        ZtEngineExecWaitWhile(context, m_expression, m_with_messages);
        return;
    default:
        return;
    }
}

// ---- sort

ZtSortStatement::~ZtSortStatement()
{
    delete m_target;
    delete m_key;
}

// Collects options in any order until the statement ends or the sort key has been read. The first
// token that is no sort word is taken as the target, a second one ends the loop. The target is
// parsed as a destination chunk, because the sorted text may have to be written back through it.
uint32_t ZtSortStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    for (;;) {
        if (AtStatementEnd(scanner)) break;
        const ZtKeywordEntry* entry = nullptr;
        bool word = NextIn(scanner, kZtKeywordTableSortOptions, entry);
        if (!word) {
            if (m_target != nullptr) {
                // Something after the target that no sort word explains ends the statement.
                break;
            }
            if (!ParseChunk(scanner, 384, true, m_target)) return kZtParseStatusError;
            continue;
        }
        switch (entry->id) {
        case 3:
            m_chunk_type = kZtChunkTypeLine;
            break;
        case 4:
            m_chunk_type = kZtChunkTypeItem;
            break;
        case 5:
            m_chunk_type = kZtChunkTypeMarked;
            break;
        case 6:
            // "marked cards" gives two words: the first sets the marked type, and this test keeps
            // "cards" from widening it to all cards.
            if (m_chunk_type != kZtChunkTypeMarked) m_chunk_type = kZtChunkTypeCard;
            break;
        // Id 12 is ascending, which is how Exec reads it; 13 gives the other direction.
        case 12:
        case 13:
            m_direction = entry->id;
            break;
        case 1:
            // An explicit target replaces one read earlier, which ParseChunk frees.
            if (!ParseChunk(scanner, 384, true, m_target)) return kZtParseStatusError;
            break;
        case 2:
            // "sort by" a key with neither a chunk type nor a target sorts cards. The key takes a
            // full operand and closes the statement, so sort words have to come before it.
            if (m_chunk_type == kSortChunkNone && m_target == nullptr) m_chunk_type = kZtChunkTypeCard;
            if (!ParseOperand(scanner, 383, m_key)) return kZtParseStatusError;
            return kZtParseStatusNormal;
        default:
            // The remaining words of the table choose how keys are compared; of several, the last
            // one counts.
            m_sort_type = entry->id;
            break;
        }
    }
    // A direction or a comparison type alone does not say what to sort. "sort ascending" arrives
    // here with no target and no chunk type and is an error.
    if (m_target == nullptr && m_chunk_type == kSortChunkNone) {
        ZtParseErrors.AddAtScanner(385, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

void ZtSortStatement::Exec(ZtExecContext& context)
{
    bool ascending = m_direction == 12;
    // The chunk type of this run: a cards sort aimed at a control sorts its lines, for this run only.
    uint32_t chunk_type = m_chunk_type;
    ZtObject* object = nullptr;
    uint32_t part = 0;
    if (m_target != nullptr) {
        // The result is ignored on purpose: a target that names no object, such as a variable,
        // leaves the object null and is sorted as a container. A button goes the same way, by its
        // text.
        ResolveReference(context, m_target, true, object, part);
        if (object == nullptr || object->GetType() == kZtChunkTypeButton) {
            ExecContainer(context, chunk_type, ascending);
            return;
        }
        // The comparison depends on the order of the chunk type values, where types above the
        // group are taken as controls. Such an object has no cards of its own, so "cards" and
        // "marked" become lines.
        if (object->GetType() > kZtChunkTypeGroup &&
            (chunk_type == kZtChunkTypeCard || chunk_type == kZtChunkTypeMarked))
            chunk_type = kZtChunkTypeLine;
    }
    if (chunk_type == kZtChunkTypeCard || chunk_type == kZtChunkTypeMarked) {
        // Without a target the default stack's cards.
        if (object != nullptr && object->GetType() != kZtChunkTypeStack) {
            context.Throw(551);
            return;
        }
        ZtInterfaceExecSortCardsOfStack(context, object, ascending, m_sort_type, m_key,
                                        chunk_type == kZtChunkTypeMarked);
        return;
    }
    auto* chunk = dynamic_cast<ZtChunk*>(m_target);
    // What remains must be a field named as a whole. A target that names text inside the field is
    // refused with the same error.
    if (object == nullptr || object->GetType() != kZtChunkTypeField || chunk == nullptr || chunk->NamesText()) {
        context.Throw(551);
        return;
    }
    ZtInterfaceExecSortField(context, object, part, chunk_type, ascending, m_sort_type, m_key);
}

// Sorts text that is not a field's: the target is evaluated to a string, the sorted copy is
// produced, and it is written back through the same target. The target is therefore used twice,
// once to read and once to store.
void ZtSortStatement::ExecContainer(ZtExecContext& context, uint32_t chunk_type, bool ascending)
{
    ZtStringRef text;
    if (!context.EvalExprAsString(m_target, 550, text)) return;
    ZtStringRef sorted = nullptr;
    ZtInterfaceExecSortContainer(context, text, chunk_type, ascending, m_sort_type, m_key, sorted);
    ZtValueRelease(text);
    if (context.GetStatus() == kZtExecStatusError) return;
    // The target is a destination chunk: its set operation puts the sorted text back.
    auto* chunk = static_cast<ZtChunk*>(m_target);
    // The preposition 1 is "into", so the sorted text replaces the old one. An error is thrown
    // only if the chunk has not already recorded one.
    if (!chunk->SetText(context, sorted, 1, false) && !context.HasError()) context.Throw(551);
    ZtValueRelease(sorted);
}

// ---- find

ZtFindStatement::~ZtFindStatement()
{
    delete m_text;
    delete m_field;
}

uint32_t ZtFindStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (AtStatementEnd(scanner)) {
        ZtParseErrors.AddAtScanner(132, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    // The mode word is optional, and without it m_mode keeps its initial value.
    if (NextIn(scanner, kZtKeywordTableFindModes, entry)) m_mode = entry->id;
    if (!ParseOperand(scanner, 131, m_text)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeIn, 0) == kZtParseStatusNormal &&
        !ParseReference(scanner, 130, m_field))
        return kZtParseStatusError;
    return kZtParseStatusNormal;
}

void ZtFindStatement::Exec(ZtExecContext& context)
{
    ZtStringRef text;
    if (!context.EvalExprAsString(m_text, 209, text)) return;
    // Taken after the text was evaluated, so a text that does not evaluate remains a real error
    // and only what the search records is forgiven.
    bool clean = ZtExecErrors.IsEmpty();
    ZtInterfaceExecFind(context, m_mode, text, m_field);
    ZtValueRelease(text);
    // "find" never fails, whatever the search did.
    context.Forgive(clean);
}

// ---- mark, unmark

ZtMarkStatement::~ZtMarkStatement()
{
    delete m_condition;
    delete m_finding;
    delete m_field;
    delete m_card;
}

// Four forms are told apart here: all cards, cards where a condition holds, cards by finding a
// text, and a single card. Each leaves its own member set, and Exec picks the operation by which
// of them is there.
uint32_t ZtMarkStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (AtStatementEnd(scanner)) {
        ZtParseErrors.AddAtScanner(232, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    // A word that is not a mark option starts a reference to one card.
    if (!NextIn(scanner, kZtKeywordTableMarkOptions, entry)) {
        return ParseChunk(scanner, 236, false, m_card) ? kZtParseStatusNormal : kZtParseStatusError;
    }
    if (entry->id == 1) {
        if (!NextIn(scanner, kZtKeywordTableMarkOptions, entry) || entry->id != 3) {
            ZtParseErrors.AddAtScanner(232, scanner);
            return kZtParseStatusError;
        }
        m_all = true;
        return kZtParseStatusNormal;
    }
    if (entry->id != 3) {
        ZtParseErrors.AddAtScanner(232, scanner);
        return kZtParseStatusError;
    }
    if (AtStatementEnd(scanner)) {
        ZtParseErrors.AddAtScanner(231, scanner);
        return kZtParseStatusError;
    }
    // After the word for cards either a condition (id 5) or the finding form (id 2) has to follow;
    // each later gap has its own error code, so the message shows how far the statement was
    // understood.
    if (!NextIn(scanner, kZtKeywordTableMarkOptions, entry) || (entry->id != 5 && entry->id != 2)) {
        ZtParseErrors.AddAtScanner(235, scanner);
        return kZtParseStatusError;
    }
    if (entry->id == 5)
        return ParseOperand(scanner, 230, m_condition) ? kZtParseStatusNormal : kZtParseStatusError;
    if (!NextIn(scanner, kZtKeywordTableMarkOptions, entry) || entry->id != 4) {
        ZtParseErrors.AddAtScanner(233, scanner);
        return kZtParseStatusError;
    }
    if (AtStatementEnd(scanner)) {
        ZtParseErrors.AddAtScanner(234, scanner);
        return kZtParseStatusError;
    }
    if (NextIn(scanner, kZtKeywordTableFindModes, entry)) m_mode = entry->id;
    if (!ParseOperand(scanner, 229, m_finding)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeIn, 0) == kZtParseStatusNormal &&
        !ParseReference(scanner, 228, m_field))
        return kZtParseStatusError;
    return kZtParseStatusNormal;
}

void ZtMarkStatement::Exec(ZtExecContext& context)
{
    if (m_card != nullptr) {
        ZtObject* card = nullptr;
        uint32_t part = 0;
        // The card form is the strict one: a reference that does not resolve, or that resolves to
        // something other than a card, throws.
        if (!ResolveReference(context, m_card, true, card, part) || card->GetType() != kZtChunkTypeCard) {
            context.Throw(297);
            return;
        }
        if (m_mark)
            ZtInterfaceExecMarkCard(context, card, part);
        else
            ZtInterfaceExecUnmarkCard(context, card, part);
        return;
    }
    bool clean = ZtExecErrors.IsEmpty();
    if (m_finding != nullptr) {
        ZtStringRef text;
        // Leaves before the errors are forgiven, so a search text that does not evaluate still
        // fails the statement.
        if (!context.EvalExprAsString(m_finding, 298, text)) return;
        if (m_mark)
            ZtInterfaceExecMarkCardsByFinding(context, m_mode, text, m_field);
        else
            ZtInterfaceExecUnmarkCardsByFinding(context, m_mode, text, m_field);
        ZtValueRelease(text);
    } else if (m_condition != nullptr) {
        // The condition is passed as an expression for the operation to evaluate, since its answer
        // can differ from card to card.
        if (m_mark)
            ZtInterfaceExecMarkCardsWhere(context, m_condition);
        else
            ZtInterfaceExecUnmarkCardsWhere(context, m_condition);
    } else if (m_mark) {
        ZtInterfaceExecMarkAllCards(context);
    } else {
        ZtInterfaceExecUnmarkAllCards(context);
    }
    // These forms never fail, whatever the marking did.
    context.Forgive(clean);
}

// ---- convert

ZtConvertStatement::~ZtConvertStatement()
{
    delete m_container;
    delete m_value;
}

// Reads one or two date and time formats into numbers. A finished format is the word's id plus its
// modifier (1 when there is none) plus the language. If a word had id 10, then alone it would give
// 10 + 1 = 11, and with modifier 3 and language 1000 it would give 10 + 3 + 1000 = 1013.
uint32_t ZtConvertStatement::ParseFormats(ZtScanner& scanner, int32_t& r_first, int32_t& r_second)
{
    r_first = 0;
    r_second = 0;
    // "english" or "system", kept for the next "date" or "time".
    int32_t language = 0;
    bool any = false;
    bool after_and = false;
    for (;;) {
        const ZtKeywordEntry* entry = nullptr;
        if (!NextIn(scanner, kZtKeywordTableDateTimeFormats, entry)) {
            // The list ends at the first word that is not a format. With nothing read the code
            // tells an ended statement (60) from an unknown word (61); after a dangling "and" it
            // tells a doubled "and" (58) from a missing format (60).
            if (!any) {
                ZtParseErrors.AddAtScanner(AtStatementEnd(scanner) ? 60 : 61, scanner);
                return kZtParseStatusError;
            }
            if (after_and) {
                bool another_and = scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, 25) ==
                                   kZtParseStatusNormal;
                ZtParseErrors.AddAtScanner(another_and ? 58 : 60, scanner);
                return kZtParseStatusError;
            }
            return kZtParseStatusNormal;
        }
        any = true;
        after_and = false;
        int32_t id = entry->id;
        // In "long date and short time" the first modifier waits in r_first, which "date" then
        // turns into a finished format. The second finds r_first in use and waits in r_second
        // until "time" completes it.
        if (id >= 1 && id <= 4) {
            // A modifier waits in its format slot for the "date" or "time" that follows.
            if (r_first == 0)
                r_first = id;
            else
                r_second = id;
        } else if (id == 1000 || id == 2000) {
            language = id;
        } else if (id == 5 || id == 6) {
            // These two formats stand alone: they take no modifier or language, and the list ends
            // with them without looking for an "and".
            r_first = id;
            return kZtParseStatusNormal;
        } else {
            // Waiting modifiers are 1 to 4, so a first slot of 5 or more holds a finished format
            // and the new word belongs to the second slot.
            int32_t& slot = r_first >= 5 ? r_second : r_first;
            slot = id + (slot != 0 ? slot : 1) + language;
            // The language applies to one format only; without the reset the second format would
            // inherit it.
            language = 0;
        }
        if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, 25) == kZtParseStatusNormal)
            after_and = true;
    }
}

// First tries the operand as a container, one factor with a variable at its root, with errors
// suppressed. If that fails the scanner goes back and the operand is read as a full expression. A
// container receives the converted text itself, while the result of an expression goes into "it".
uint32_t ZtConvertStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtScanner saved(scanner);
    g_errorSuppression++;
    bool container = scanner.ParseExpression(true, false, m_container) == kZtParseStatusNormal &&
                     m_container->GetRootVariableRef() != nullptr;
    g_errorSuppression--;
    if (!container) {
        delete m_container;
        m_container = nullptr;
        scanner = saved;
        if (!ParseOperand(scanner, 59, m_value)) return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeFrom, 0) == kZtParseStatusNormal &&
        ParseFormats(scanner, m_from, m_from_second) != kZtParseStatusNormal)
        return kZtParseStatusError;
    // "from" and its formats may be left out, but the target format is required.
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 0) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(62, scanner);
        return kZtParseStatusError;
    }
    return ParseFormats(scanner, m_to, m_to_second);
}

void ZtConvertStatement::Exec(ZtExecContext& context)
{
    ZtStringRef text;
    if (!context.EvalExprAsString(m_container != nullptr ? m_container : m_value, 122, text)) return;
    if (m_container == nullptr) {
        ZtDateTimeExecConvertIntoIt(context, text, m_from, m_from_second, m_to, m_to_second);
        ZtValueRelease(text);
        return;
    }
    ZtValueRef converted = nullptr;
    ZtDateTimeExecConvert(context, text, m_from, m_from_second, m_to, m_to_second, converted);
    ZtValueRelease(text);
    if (context.GetStatus() == kZtExecStatusError) return;
    // The converted text is passed to the error as well, so it may be released only after the
    // throw.
    if (!StoreIntoContainer(context, m_container, converted, kZtVariableSetInto))
        context.Throw(123, converted);
    ZtValueRelease(converted);
}

// ---- choose

ZtChooseStatement::~ZtChooseStatement()
{
    delete m_expression;
}

uint32_t ZtChooseStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipThe(scanner);
    if (AtStatementEnd(scanner)) {
        ZtParseErrors.AddAtScanner(33, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    // Tool names are matched as keywords first; anything else is read as an expression that gives
    // the name when the statement runs.
    if (NextIn(scanner, kZtKeywordTableTools, entry) && entry->type == kZtKeywordTypeTool) {
        m_tool = entry->id;
        // A tool name may consist of several words, of which the first alone sets m_tool and the
        // rest are swallowed. A word of another type, such as the closing one, is given back for
        // the skip below.
        while (NextIn(scanner, kZtKeywordTableTools, entry)) {
            if (entry->type != kZtKeywordTypeTool) {
                scanner.Backup();
                break;
            }
        }
    } else {
        if (entry != nullptr) scanner.Backup();
        if (!ParseOperand(scanner, 32, m_expression)) return kZtParseStatusError;
    }
    scanner.Skip(kZtKeywordTableTools, kZtKeywordTypeEnd, 0);
    return kZtParseStatusNormal;
}

void ZtChooseStatement::Exec(ZtExecContext& context)
{
    ZtStringRef name;
    // When the tool was given by keyword there is no expression, so the name is empty and m_tool
    // carries the choice.
    if (!context.EvalOptionalExprAsString(m_expression, kZtEmptyString, 60, name)) return;
    ZtInterfaceExecChooseTool(context, name, m_tool);
    ZtValueRelease(name);
}

// ---- edit

ZtEditStatement::~ZtEditStatement()
{
    delete m_object;
    delete m_at;
}

uint32_t ZtEditStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipThe(scanner);
    const ZtKeywordEntry* entry = nullptr;
    if (!NextIn(scanner, kZtKeywordTableFactors, entry) || entry->type != kZtKeywordTypeProperty) {
        ZtParseErrors.AddAtScanner(94, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeOf, 0) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(93, scanner);
        return kZtParseStatusError;
    }
    if (!ParseChunk(scanner, 95, false, m_object)) return kZtParseStatusError;
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypePreposition, 3) == kZtParseStatusNormal &&
        !ParseOperand(scanner, 536, m_at))
        return kZtParseStatusError;
    return kZtParseStatusNormal;
}

void ZtEditStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    uint32_t part = 0;
    // Resolved quietly, so a reference that names no object gives the one error 179.
    if (!ResolveReference(context, m_object, true, object, part)) {
        context.Throw(179);
        return;
    }
    ZtStringRef position = nullptr;
    // The position is optional and stays null without it; it is evaluated only after the object
    // has been found.
    if (m_at != nullptr && !context.EvalExprAsString(m_at, 799, position)) return;
    ZtIdeExecEditScriptOfObject(context, object, position);
    ZtValueRelease(position);
}

// ---- reset

uint32_t ZtResetStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipThe(scanner);
    if (AtStatementEnd(scanner)) {
        ZtParseErrors.AddAtScanner(33, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    if (!NextIn(scanner, kZtKeywordTableResetTargets, entry)) {
        ZtTokenClass token_class;
        // NextIn gave the unknown word back, so it is read once more to place the error at that
        // word and not before it.
        scanner.Next(token_class);
        ZtParseErrors.AddAtScanner(349, scanner);
        return kZtParseStatusError;
    }
    m_what = entry->id;
    return kZtParseStatusNormal;
}

void ZtResetStatement::Exec(ZtExecContext& context)
{
    switch (m_what) {
    case 1:
        ZtInterfaceExecResetCursors(context);
        return;
    case 2:
        ZtGraphicsExecResetPaint(context);
        return;
    case 3:
        ZtPrintingExecResetPrinting(context);
        return;
    default:
        // The ids other than 1 to 3 stand for templates, and the id is passed on to say which one.
        ZtInterfaceExecResetTemplate(context, m_what);
        return;
    }
}

// ---- assert

ZtAssertStatement::~ZtAssertStatement()
{
    delete m_condition;
}

uint32_t ZtAssertStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtScanner before_kind(scanner);
    const ZtKeywordEntry* entry = nullptr;
    bool kind_word = false;
    if (NextIn(scanner, kZtKeywordTableOptionWords, entry)) {
        if (entry->id >= 28 && entry->id <= 31) {
            // The four ids 28 to 31 become the kinds 1 to 4: 28 - 27 = 1 and 31 - 27 = 4.
            m_kind = entry->id - 27u;
            kind_word = true;
        } else {
            scanner.Backup();
        }
    }
    if (scanner.ParseExpression(false, true, m_condition) == kZtParseStatusNormal)
        return kZtParseStatusNormal;
    delete m_condition;
    m_condition = nullptr;
    if (kind_word) {
        // The word may begin the condition itself ("assert true or x").
        ZtParseErrors.Clear();
        // In "assert true or x" the first attempt takes "true" as the kind and fails at "or".
        // Going back to before the word, with the kind plain again and the error list emptied,
        // lets the whole text be read as the condition.
        scanner = before_kind;
        m_kind = kZtAssertPlain;
        if (scanner.ParseExpression(false, true, m_condition) == kZtParseStatusNormal)
            return kZtParseStatusNormal;
        delete m_condition;
        m_condition = nullptr;
    }
    ZtParseErrors.AddAtScanner(538, scanner);
    return kZtParseStatusError;
}

void ZtAssertStatement::Exec(ZtExecContext& context)
{
    bool value = false;
    bool evaluated = context.EvalExprAsTrueFlag(m_condition, 538, value);
    // A condition that fails to evaluate is an outcome for the assertion to judge, not an error of
    // the script. The status is set back to normal, and the operation learns of the failure from
    // `evaluated`, while the value stays false.
    if (!evaluated) context.SetStatus(kZtExecStatusNormal);
    ZtEngineExecAssert(context, m_kind, evaluated, value);
}

// ---- domenu

ZtDoMenuStatement::~ZtDoMenuStatement()
{
    delete m_item;
}

uint32_t ZtDoMenuStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseOperand(scanner, 85, m_item) ? kZtParseStatusNormal : kZtParseStatusError;
}

void ZtDoMenuStatement::Exec(ZtExecContext& context)
{
    ZtStringRef item;
    if (!context.EvalExprAsString(m_item, 169, item)) return;
    ZtLegacyExecDoMenu(context, item);
    ZtValueRelease(item);
}

// ---- include, require

ZtIncludeStatement::~ZtIncludeStatement()
{
    delete m_file;
}

uint32_t ZtIncludeStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseOperand(scanner, 514, m_file) ? kZtParseStatusNormal : kZtParseStatusError;
}

void ZtIncludeStatement::Exec(ZtExecContext& context)
{
    ZtStringRef file;
    if (!context.EvalExprAsString(m_file, 733, file)) return;
    // Both statements share this class; m_require tells the operation which of the two was
    // written.
    ZtServerExecInclude(context, file, m_require);
    ZtValueRelease(file);
}

// ---- resolve

ZtResolveStatement::~ZtResolveStatement()
{
    delete m_object;
    delete m_image;
}

// Reads the image word, an optional property word that makes the operand an id and not a name, the
// operand, two fixed words, and the object the image is looked up from.
uint32_t ZtResolveStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeChunk, kZtChunkTypeImage) !=
        kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(534, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeProperty, 219) == kZtParseStatusNormal)
        m_flags |= 1;
    if (scanner.ParseExpression(false, false, m_image) != kZtParseStatusNormal) {
        delete m_image;
        m_image = nullptr;
        ZtParseErrors.AddAtScanner(534, scanner);
        return kZtParseStatusError;
    }
    // Both words are required and in this order; if the first is absent the second is not looked
    // for.
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 10) != kZtParseStatusNormal ||
        scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 11) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(535, scanner);
        return kZtParseStatusError;
    }
    return ParseChunk(scanner, 77, false, m_object) ? kZtParseStatusNormal : kZtParseStatusError;
}

void ZtResolveStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    uint32_t part = 0;
    // Resolved without `quiet`, so the reference's own errors are recorded; this statement adds no
    // code and just makes sure that the error status is set.
    if (!ResolveReference(context, m_object, false, object, part)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The flag decides how the operand is evaluated: as an unsigned number for an id, otherwise as
    // a string for a name. The number needs no release, the string does.
    if ((m_flags & 1) != 0) {
        uint32_t id;
        if (!context.EvalExprAsUInt(m_image, 813, id)) return;
        ZtInterfaceExecResolveImageById(context, object, id);
        return;
    }
    ZtStringRef name;
    if (!context.EvalExprAsString(m_image, 813, name)) return;
    ZtInterfaceExecResolveImageByName(context, object, name);
    ZtValueRelease(name);
}
