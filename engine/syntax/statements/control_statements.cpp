// The control statements.

#include "engine/syntax/statements/control_statements.h"

#include <cstdio>
#include <new>

#include "engine/core/globals.h"
#include "engine/script/control_structures.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/number_form.h"
#include "engine/script/scanner.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/syntax_factory.h"

namespace {

// Parses a full expression; on failure deletes the partial tree, adds `code` and answers false.
bool ParseExpression(ZtScanner& scanner, bool single, bool commas, uint32_t code, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(single, commas, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    // The null matters because callers pass members such as m_condition and m_main here. The
    // statement's destructor deletes that member later, so a pointer left behind would be freed
    // twice.
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// True when the next token is the end of the line (or script); a token read is given back.
bool AtLineEnd(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    // Only a normal token is backed up. A line end is left for the SkipEndOfLine or Next that the
    // callers do afterwards. An error status also answers false, so the caller reports it as text
    // that should not be there.
    if (status == kZtParseStatusNormal) {
        scanner.Backup();
        return false;
    }
    return status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript;
}

// The current token as a variable name: a word that is no factor keyword and no constant. 1 with the
// variable (found or created as a local), or 0.
bool LoopVariable(ZtScanner& scanner, ZtTokenClass token_class, ZtVariableRef*& r_variable)
{
    if (token_class != kZtTokenClassIdentifier) return false;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal) return false;
    ZtExpression* constant = nullptr;
    // On a match LookupConstant hands over an expression that belongs to this function. Only the
    // fact of the match counts, so it is deleted at once. The test must come before
    // FindOrCreateVariable, which would otherwise make a local with the constant's name.
    if (scanner.LookupConstant(constant) == kZtParseStatusNormal) {
        delete constant;
        return false;
    }
    ZtNameRef name = scanner.GetTokenName();
    return name != nullptr && scanner.FindOrCreateVariable(name, nullptr, r_variable) == kZtParseStatusNormal;
}

// The word of table 3 the current token is, or null.
const ZtKeywordEntry* StatementWord(ZtScanner& scanner, ZtTokenClass token_class)
{
    // Null covers two cases, a token that is no identifier and an identifier outside the table.
    // Callers need not tell them apart: both go on to the test of whether the token can start a
    // statement.
    const ZtKeywordEntry* entry = nullptr;
    if (token_class != kZtTokenClassIdentifier) return nullptr;
    if (scanner.Lookup(kZtKeywordTableStatements, entry) != kZtParseStatusNormal) return nullptr;
    return entry;
}

// Separates the words that shape a block, such as "then", "case" or "end", from those that start a
// statement. Null answers false, so a word outside the table goes on to ZtParseNestedStatement and
// becomes a command call.
bool IsStructureWord(const ZtKeywordEntry* entry)
{
    return entry != nullptr && entry->type != kZtKeywordTypeStatement;
}

// After "end": the next word must be `word`.
bool EndsWith(ZtScanner& scanner, const char* word)
{
    // The word is consumed whether it matches or not. After a mismatch, as in "end if" inside a
    // repeat, the caller stops with an error and does not try to give the token back.
    ZtTokenClass token_class;
    return scanner.Next(token_class) == kZtParseStatusNormal && scanner.TokenIs(word);
}

// Parses the statement that starts at the current token of a block's body and appends it to `body`.
// A token that cannot start a statement adds `not_a_statement`, a statement that fails to parse adds
// `failed` after its own errors; false after either.
bool ParseBodyStatement(ZtScanner& scanner, ZtTokenClass token_class, uint32_t not_a_statement,
                        uint32_t failed, ZtStatementListBuilder& body)
{
    if (token_class != kZtTokenClassIdentifier && token_class != kZtTokenClassMarkup) {
        ZtParseErrors.AddAtScanner(not_a_statement, scanner);
        return false;
    }
    // The nested parse adds its own errors first and this function adds `failed` behind them, so
    // the error list runs from the innermost cause out to the enclosing block.
    ZtStatement* statement = ZtParseNestedStatement(scanner, token_class);
    if (statement == nullptr) {
        ZtParseErrors.AddAtScanner(failed, scanner);
        return false;
    }
    // The builder holds plain pointers and frees nothing. The block's Parse must store `first` in
    // a member on its error paths too, or the statements gathered so far would leak.
    body.Append(statement);
    return true;
}

// Blocks inside blocks are parsed, run and freed by recursion on the fibre's stack; a body nested
// deeper than this fails to parse (with its block's error) instead of exhausting the stack.
constexpr uint32_t kMaxNestedStatements = 128;
// Counts the ZtParseNestedStatement calls now on the stack, whatever kind of block they came from:
// an if in a repeat in a switch adds up in this one counter.
uint32_t s_statement_depth = 0;

// Ties the count to a scope, so each return of ZtParseNestedStatement lowers it again. Copying is
// deleted because a copy would lower the count on destruction without having raised it.
struct StatementDepth
{
    StatementDepth() { ++s_statement_depth; }
    ~StatementDepth() { --s_statement_depth; }
    StatementDepth(const StatementDepth&) = delete;
    StatementDepth& operator=(const StatementDepth&) = delete;
};

} // namespace

// Chooses the statement's class from the current token: markup, a statement word of the keyword
// table, or else a command call with the token as its name. Block parsers must filter out
// structure words first, because a word such as "end" would end up here as a command call. Null
// stands for each kind of failure, and the caller adds the error for its own block.
ZtStatement* ZtParseNestedStatement(ZtScanner& scanner, ZtTokenClass token_class)
{
    StatementDepth depth;
    // The count has already been raised for this call, so 128 nested calls pass and the 129th
    // answers null. `depth` still lowers the count on this early return.
    if (s_statement_depth > kMaxNestedStatements) return nullptr;
    ZtStatement* statement = nullptr;
    const ZtKeywordEntry* entry = nullptr;
    if (token_class == kZtTokenClassMarkup) {
        // The nothrow form gives null when memory runs out, which joins the other failures at the
        // null test below and needs no exception handling.
        statement = new (std::nothrow) ZtMarkupStatement;
    } else if (scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
               entry->type == kZtKeywordTypeStatement) {
        statement = ZtNewStatement(entry->id);
    } else {
        ZtNameRef name = scanner.GetTokenName();
        if (name != nullptr) statement = new (std::nothrow) ZtCommandCall(name);
    }
    if (statement == nullptr) return nullptr;
    // A failed Parse may leave half a statement behind. Deleting it frees the expressions and
    // nested lists too, because the Parse methods hang what they have read on members before they
    // return an error.
    if (statement->Parse(scanner) != kZtParseStatusNormal) {
        delete statement;
        return nullptr;
    }
    return statement;
}

void ZtStatementListBuilder::Append(ZtStatement* statement)
{
    // `last` makes each append a constant-time step and keeps the source order. Once a block is
    // read only `first` is needed, since the statements are linked through SetNext.
    if (last == nullptr)
        first = statement;
    else
        last->SetNext(statement);
    last = statement;
}

// ---- if

ZtIfStatement::~ZtIfStatement()
{
    // An if without an else part arrives here with m_else null, so null lists are passed to the
    // list functions as a matter of course.
    delete m_condition;
    ZtDeleteStatementList(m_then);
    ZtDeleteStatementList(m_else);
}

uint32_t ZtIfStatement::CountStatements()
{
    // The statement counts itself as well as both parts, whichever of them would run: parts that
    // count 2 and 1 give 4.
    return 1 + ZtCountStatementsInList(m_then) + ZtCountStatementsInList(m_else);
}

// Reads the condition, then runs a small state machine over tokens and line ends, because "then"
// and "else" may each hold one statement on the line or a block closed by "end if". `branch` says
// which part was opened last, `in_branch` whether it still takes statements, and `line_state` how
// the lines fall. In "if x then foo" the state goes from 0 to 1 at foo and to 2 at the line end.
uint32_t ZtIfStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ParseExpression(scanner, false, true, 184, m_condition)) return kZtParseStatusError;
    enum Branch
    {
        kNone,
        kThen,
        kElse
    };
    Branch branch = kNone;
    // While this is true, statements belong to the open part and "end" must be followed by "if". A
    // completed one-line then part clears it, after which only an "else" can carry the statement
    // on.
    bool in_branch = false;
    bool then_read = false;
    // How line ends fall between the parts: 0 on the condition's line, 1 a one-line then part is
    // complete, 2 after a line end before any block, 3 inside a multi-line then part, 4 inside a
    // multi-line else part.
    uint32_t line_state = 0;
    ZtStatementListBuilder then_list, else_list;
    uint32_t result = kZtParseStatusNormal;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        // The end of the script closes the if without an error, even inside a multi-line part. The
        // repeat parser is stricter and demands its "end repeat".
        if (status == kZtParseStatusEndOfScript) break;
        if (status == kZtParseStatusError) {
            ZtParseErrors.AddAtScanner(187, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (status == kZtParseStatusEndOfLine) {
            bool ends = false;
            switch (line_state) {
            // A line end on the condition's line means a multi-line then part if "then" was read
            // ("if x then", state 3). Otherwise "then" is still expected on a later line ("if x",
            // state 2).
            case 0:
                line_state = then_read ? 3 : 2;
                break;
            case 1:
                if (branch == kElse) {
                    ends = true;
                } else {
                    in_branch = false;
                    line_state = 2;
                }
                break;
            // State 2 covers two layouts. "if x", line end, "then", line end goes on to 3 for a
            // then block. "if x then foo", line end, "else", line end goes on to 4 for an else
            // block.
            case 2:
                line_state = branch == kElse ? 4 : 3;
                break;
            // An "else" alone on its line after a multi-line then part opens a multi-line else
            // part. Line ends between the then part's own statements leave the state at 3.
            case 3:
                if (branch == kElse) line_state = 4;
                break;
            default:
                break;
            }
            if (ends) break;
            if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
                // The script ends: so does the statement.
                break;
            }
            continue;
        }
        const ZtKeywordEntry* entry = StatementWord(scanner, token_class);
        if (IsStructureWord(entry)) {
            if (entry->type == kZtKeywordTypeThen) {
                branch = kThen;
                then_read = true;
                in_branch = true;
                continue;
            }
            if (entry->type == kZtKeywordTypeElse) {
                branch = kElse;
                in_branch = true;
                continue;
            }
            if (entry->type == kZtKeywordTypeEnd) {
                // With no part open this "end" is not ours. When "if x then foo" is the last line
                // of a repeat body, the "end" of "end repeat" is read here and must be given back,
                // or the repeat would never see its end.
                if (!in_branch) {
                    scanner.Backup();
                    break;
                }
                if (!EndsWith(scanner, "if")) {
                    ZtParseErrors.AddAtScanner(190, scanner);
                    result = kZtParseStatusError;
                }
                break;
            }
            // "case", "catch", "default", "finally" belong to an enclosing block.
            if (in_branch) {
                ZtParseErrors.AddAtScanner(190, scanner);
                result = kZtParseStatusError;
                break;
            }
            scanner.Backup();
            break;
        }
        if (token_class != kZtTokenClassIdentifier && token_class != kZtTokenClassMarkup) {
            ZtParseErrors.AddAtScanner(188, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (!in_branch) {
            // Once a one-line then part is complete, a statement word on a later line is simply
            // the next statement of the enclosing list, so it is given back. If neither "then" nor
            // "else" has been read, the condition was not followed by a part, which is error 189.
            if (then_read || branch == kElse) {
                scanner.Backup();
                break;
            }
            ZtParseErrors.AddAtScanner(189, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (branch == kThen && (line_state == 1 || line_state == 4)) {
            // A second statement after a one-line then part.
            result = kZtParseStatusError;
            break;
        }
        ZtStatement* statement = ZtParseNestedStatement(scanner, token_class);
        if (statement == nullptr) {
            ZtParseErrors.AddAtScanner(186, scanner);
            result = kZtParseStatusError;
            break;
        }
        // In states 0 and 2 the statement stands on the same line as "then", so the part is full
        // after this one statement and closes. In state 3 it stays open for more.
        if (branch == kThen) {
            then_list.Append(statement);
            if (line_state == 0) {
                line_state = 1;
                in_branch = false;
            } else if (line_state == 2) {
                in_branch = false;
            }
        } else {
            else_list.Append(statement);
            // Outside state 4 the else part is a single statement and ends the whole if. This is
            // how a chain works: in "else if y then" the nested if reads everything up to and
            // including "end if", is appended here, and the outer if stops without wanting an "end
            // if" of its own.
            if (line_state != 4) break;
        }
    }
    // Done on error as well: the destructor frees the lists through these members, and the local
    // builders do not.
    m_then = then_list.first;
    m_else = else_list.first;
    return result;
}

void ZtIfStatement::Exec(ZtExecContext& context)
{
    ZtExecIf(context, m_condition, m_then, m_else, m_line, m_column);
}

// Lays the if out as straight code with forward branches. `unless` is taken when the condition
// fails, and PlaceBranch sets its target at the current position once that is known. False means
// that this if has no number form; nothing already given to the builder is taken back here.
bool ZtIfStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    uint32_t unless;
    if (m_condition == nullptr || !m_condition->BuildNumberBranch(builder, unless) ||
        !builder.Statements(m_then))
        return false;
    if (m_else == nullptr) {
        builder.PlaceBranch(unless);
        return true;
    }
    uint32_t over;
    // The jump past the else part has to be emitted before `unless` is placed. The order is then:
    // test, then part, jump, else part. The other way round, a failed condition would land on the
    // jump and skip the else part.
    if (!builder.Jump(over)) return false;
    builder.PlaceBranch(unless);
    if (!builder.Statements(m_else)) return false;
    builder.PlaceBranch(over);
    return true;
}

// ---- repeat

ZtRepeatStatement::~ZtRepeatStatement()
{
    delete m_start;
    delete m_main;
    delete m_variable;
    delete m_step_expression;
    ZtDeleteStatementList(m_body);
    ZtLoopFormDestroy(m_loop_form);
}

uint32_t ZtRepeatStatement::CountStatements()
{
    return 1 + ZtCountStatementsInList(m_body);
}

// Reads the header into m_form and its operands, then leaves the body to ParseBody. m_main serves
// several forms: the count, the condition of until and while, the expression a for-each walks
// through, and the end value of the with form.
uint32_t ZtRepeatStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    // A bare "repeat" is the forever form. It has nothing else on its line to parse, so the line
    // end is skipped here and the body read at once. If that skip fails there is no body, hence
    // the header error 322.
    if (status == kZtParseStatusEndOfLine) {
        m_form = kZtRepeatFormForever;
        if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(322, scanner);
            return kZtParseStatusError;
        }
        return ParseBody(scanner);
    }
    if (status != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(322, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableRepeatForms, entry) == kZtParseStatusNormal) {
        switch (entry->id) {
        case 2: // for
            if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 1) == kZtParseStatusNormal) {
                // Both branches store the count form. Exec tells them apart by m_variable, which
                // of these two only ParseForEach sets.
                m_form = kZtRepeatFormCount;
                if (ParseForEach(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
            } else {
                m_form = kZtRepeatFormCount;
                if (!ParseExpression(scanner, false, true, 320, m_main)) return kZtParseStatusError;
                // The result is ignored because this word is optional. If it is absent, the
                // line-end test below still decides whether the header is complete.
                scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 8);
            }
            if (!AtLineEnd(scanner)) {
                ZtParseErrors.AddAtScanner(320, scanner);
                return kZtParseStatusError;
            }
            break;
        case 3: // forever
            m_form = kZtRepeatFormForever;
            break;
        case 5: // until
        case 6: // while
            // The keyword id is stored directly as the form. This holds only while ids 5 and 6 of
            // the table equal kZtRepeatFormUntil and kZtRepeatFormWhile, the values Exec switches
            // on.
            m_form = entry->id;
            if (!ParseExpression(scanner, false, true, 320, m_main)) return kZtParseStatusError;
            if (!AtLineEnd(scanner)) {
                ZtParseErrors.AddAtScanner(320, scanner);
                return kZtParseStatusError;
            }
            break;
        case 7: // with
            m_form = kZtRepeatFormWith;
            if (ParseWith(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
            break;
        default:
            std::fputs("Repeat: ERROR bad control form\n", stderr);
            return kZtParseStatusError;
        }
    } else {
        // The count form: "repeat 10 [times]".
        scanner.Backup();
        // The token was read just to look it up, so it had to be given back: for "repeat 10 times"
        // the expression would otherwise start after the 10. No line-end test follows in this
        // form, so a trailing "times" goes with the rest of the line.
        m_form = kZtRepeatFormCount;
        if (!ParseExpression(scanner, false, true, 320, m_main)) return kZtParseStatusError;
    }
    // The rest of the header line is skipped.
    if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(323, scanner);
        return kZtParseStatusError;
    }
    return ParseBody(scanner);
}

// Reads the part of the header after the each option: a unit, a variable, "in" and the expression
// to walk through. What was already stored when a later piece fails stays in the members, and the
// destructor frees it.
uint32_t ZtRepeatStatement::ParseForEach(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Next(token_class) != kZtParseStatusNormal ||
        scanner.Lookup(kZtKeywordTableUnits, entry) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(320, scanner);
        return kZtParseStatusError;
    }
    m_each_unit = entry->id;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(320, scanner);
        return kZtParseStatusError;
    }
    // A factor keyword is refused as a variable. If the name is left out and "in" stands in its
    // place, the header therefore fails here with 330 and "in" is not taken for a name.
    if (!LoopVariable(scanner, token_class, m_variable)) {
        ZtParseErrors.AddAtScanner(330, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeIn, 0) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(333, scanner);
        return kZtParseStatusError;
    }
    if (!ParseExpression(scanner, false, true, 320, m_main)) return kZtParseStatusError;
    return kZtParseStatusNormal;
}

// Reads "variable = start to end" or "variable = start down to end", with an optional step. For "i
// = 10 down to 1" it leaves m_start at 10, m_step at -1.0 and m_main at 1.
uint32_t ZtRepeatStatement::ParseWith(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(338, scanner);
        return kZtParseStatusError;
    }
    if (!LoopVariable(scanner, token_class, m_variable)) {
        ZtParseErrors.AddAtScanner(330, scanner);
        return kZtParseStatusError;
    }
    uint32_t status = scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, kZtOperatorEqual);
    // A header that stops right after the variable gets 332, while some other token in place of
    // the equal sign gets 335.
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript) {
        ZtParseErrors.AddAtScanner(332, scanner);
        return kZtParseStatusError;
    }
    if (status != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(335, scanner);
        return kZtParseStatusError;
    }
    if (!ParseExpression(scanner, false, true, 328, m_start)) return kZtParseStatusError;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(337, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal &&
        entry->type == kZtKeywordTypeTo) {
        // The direction is fixed while parsing. A step given later does not replace m_step: it
        // goes to m_step_expression, and ZtExecRepeatWith receives both.
        m_step = 1.0;
    } else if (scanner.TokenIs("down")) {
        m_step = -1.0;
        if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 0) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(331, scanner);
            return kZtParseStatusError;
        }
    } else {
        // `entry` is set when the word is a factor keyword other than "to", which gives 336. A
        // word the table does not know leaves it null and gives 337.
        ZtParseErrors.AddAtScanner(entry != nullptr ? 336 : 337, scanner);
        return kZtParseStatusError;
    }
    if (!ParseExpression(scanner, false, true, 327, m_main)) return kZtParseStatusError;
    // The step is optional. When the word is missing the parse still succeeds, and any leftover
    // text on the line is dropped by Parse when it skips to the next line.
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 4) == kZtParseStatusNormal) {
        if (!ParseExpression(scanner, false, true, 328, m_step_expression)) return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Collects statements until "end repeat". Unlike the if, switch and try loops, a script that ends
// here is an error (339), so a repeat must be closed explicitly.
uint32_t ZtRepeatStatement::ParseBody(ZtScanner& scanner)
{
    ZtStatementListBuilder body;
    uint32_t result = kZtParseStatusNormal;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusEndOfLine) {
            if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(339, scanner);
                result = kZtParseStatusError;
                break;
            }
            continue;
        }
        if (status == kZtParseStatusEndOfScript) {
            ZtParseErrors.AddAtScanner(339, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (status != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(326, scanner);
            result = kZtParseStatusError;
            break;
        }
        const ZtKeywordEntry* entry = StatementWord(scanner, token_class);
        if (IsStructureWord(entry)) {
            // Words that belong to nested blocks have normally been consumed by their own parsers,
            // so an "end" seen here is the repeat's. Another structure word, such as a stray
            // "else" or "case", is error 325.
            if (entry->type == kZtKeywordTypeEnd) {
                if (!EndsWith(scanner, "repeat")) {
                    ZtParseErrors.AddAtScanner(339, scanner);
                    result = kZtParseStatusError;
                }
                break;
            }
            ZtParseErrors.AddAtScanner(325, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (!ParseBodyStatement(scanner, token_class, 334, 319, body)) {
            result = kZtParseStatusError;
            break;
        }
    }
    // The partial list is kept after an error too, so that the destructor can free it.
    m_body = body.first;
    return result;
}

void ZtRepeatStatement::Exec(ZtExecContext& context)
{
    switch (m_form) {
    case kZtRepeatFormCount:
        if (m_variable != nullptr)
            ZtExecRepeatForEach(context, m_body, m_main, m_variable, m_each_unit, m_line, m_column);
        else
            ZtExecRepeatTimes(context, m_body, m_main, m_line, m_column);
        return;
    case kZtRepeatFormUntil:
        ZtExecRepeatUntil(context, m_body, m_main, m_line, m_column);
        return;
    case kZtRepeatFormWhile:
        ZtExecRepeatWhile(context, m_body, m_main, m_line, m_column);
        return;
    case kZtRepeatFormWith:
        // The loop form is built from the body on the first run and reused on later ones. The
        // flag, and not the pointer, records that it was tried, so even a null result would not be
        // asked for again. m_body must therefore not change once the loop has run.
        if (!m_loop_form_built) {
            m_loop_form = ZtLoopFormCreate(m_body);
            m_loop_form_built = true;
        }
        ZtExecRepeatWith(context, m_body, m_variable, m_start, m_main, m_step_expression, m_step, m_line,
                         m_column, m_loop_form);
        return;
    default:
        ZtExecRepeatForever(context, m_body, m_line, m_column);
        return;
    }
}

// ---- switch

ZtSwitchStatement::~ZtSwitchStatement()
{
    delete m_switch;
    for (ZtExpression* expression : m_cases)
        delete expression;
    ZtDeleteStatementList(m_body);
}

uint32_t ZtSwitchStatement::CountStatements()
{
    return 1 + ZtCountStatementsInList(m_body);
}

uint32_t ZtSwitchStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The subject is optional: with nothing after "switch", no expression is parsed and m_switch
    // goes to ZtExecSwitch as it stands.
    if (!AtLineEnd(scanner)) {
        if (!ParseExpression(scanner, false, true, 410, m_switch)) return kZtParseStatusError;
    }
    ZtStatementListBuilder body;
    // Number of statements appended to `body` so far, and so the index the next one will get.
    // Cases and the default are recorded as such indices into one flat list, which lets a case run
    // on into the next.
    uint32_t count = 0;
    uint32_t result = kZtParseStatusNormal;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusEndOfScript) break;
        if (status == kZtParseStatusEndOfLine) {
            if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(414, scanner);
                result = kZtParseStatusError;
                break;
            }
            continue;
        }
        if (status != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(412, scanner);
            result = kZtParseStatusError;
            break;
        }
        const ZtKeywordEntry* entry = StatementWord(scanner, token_class);
        if (IsStructureWord(entry)) {
            if (entry->type == kZtKeywordTypeCase) {
                ZtExpression* expression = nullptr;
                if (!ParseExpression(scanner, false, true, 409, expression)) {
                    result = kZtParseStatusError;
                    break;
                }
                // The three vectors run in parallel and must grow together, because Exec passes
                // their data with the size of m_cases alone. m_cases owns the expression from here
                // on, so the failure just below leaks nothing.
                m_cases.push_back(expression);
                m_case_constants.push_back(ZtSwitchCaseConstant(expression));
                // Example: case 1, case 2, foo, break, case 3, bar gives the starts 0, 0 and 2.
                // The first two cases share foo, and the third begins at bar.
                m_case_starts.push_back(count);
                if (!AtLineEnd(scanner)) {
                    ZtParseErrors.AddAtScanner(409, scanner);
                    result = kZtParseStatusError;
                    break;
                }
                continue;
            }
            if (entry->type == kZtKeywordTypeDefault) {
                // The default may stand anywhere among the cases, since only its index is kept. A
                // negative value means that there is none, as BuildNumberForm tests.
                m_default = int32_t(count);
                continue;
            }
            if (entry->type == kZtKeywordTypeEnd) {
                if (!EndsWith(scanner, "switch")) {
                    ZtParseErrors.AddAtScanner(414, scanner);
                    result = kZtParseStatusError;
                }
                break;
            }
            ZtParseErrors.AddAtScanner(409, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (!ParseBodyStatement(scanner, token_class, 413, 411, body)) {
            result = kZtParseStatusError;
            break;
        }
        // Raised only after a successful append, which keeps it equal to the length of `body`. A
        // nested block counts as one, however many statements it holds.
        count++;
    }
    m_body = body.first;
    return result;
}

void ZtSwitchStatement::Exec(ZtExecContext& context)
{
    ZtExecSwitch(context, m_switch, m_cases.data(), m_case_starts.data(), uint32_t(m_cases.size()), m_default,
                 m_body, m_line, m_column, m_case_constants.data());
}

// A switch over a number whose cases are all the plain digits of whole numbers: the subject is
// checked to show as such digits, then compared with each case as a whole number.
bool ZtSwitchStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    if (m_switch == nullptr || !m_switch->EvaluatesToNumber() || m_case_constants.size() != m_cases.size())
        return false;
    // A single case that is not a whole number rules out the number form for the entire switch.
    // This is checked before anything is given to the builder.
    for (const ZtSwitchConstant& constant : m_case_constants)
        if (constant.text == nullptr || constant.kind != ZtSwitchConstant::kWhole) return false;
    ZtNumberOperand subject;
    if (!m_switch->BuildNumberForm(builder, subject) || !builder.SwitchOn(subject)) return false;
    size_t case_count = m_cases.size();
    std::vector<uint32_t> branches(case_count);
    // All comparisons are emitted first, in source order, so the first of two equal cases wins.
    // Their targets are unknown until the body is laid out, so each branch is kept in `branches`
    // for later.
    for (size_t i = 0; i < case_count; i++)
        if (!builder.CaseBranch(subject, m_case_constants[i].whole, branches[i])) return false;
    // No case matched: the default, else past the switch.
    uint32_t otherwise;
    if (!builder.Jump(otherwise)) return false;
    uint32_t mark;
    builder.BeginSwitch(mark);
    // Each case starts at its statement; the statements run on into the next case's.
    auto place = [&](uint32_t index) {
        // Several cases can start at the same statement, so the loop does not stop at the first
        // hit. With starts 0 and 2 and a default at 3, statement 0 gets branches[0], statement 2
        // gets branches[1] and statement 3 gets `otherwise`.
        for (size_t i = 0; i < case_count; i++)
            if (m_case_starts[i] == index) builder.PlaceBranch(branches[i]);
        if (m_default == int32_t(index)) builder.PlaceBranch(otherwise);
    };
    uint32_t index = 0;
    bool built = true;
    for (ZtStatement* statement = m_body; statement != nullptr; statement = statement->GetNext(), index++) {
        place(index);
        if (!builder.Statement(statement)) {
            // Breaks out where a direct return would skip EndSwitch: the builder's switch must be
            // closed on failure too, to match BeginSwitch.
            built = false;
            break;
        }
    }
    builder.EndSwitch(mark);
    if (!built) return false;
    // Cases and a default with no statements of their own, and no default: past the switch.
    for (size_t i = 0; i < case_count; i++)
        if (m_case_starts[i] >= index) builder.PlaceBranch(branches[i]);
    if (m_default < 0 || uint32_t(m_default) >= index) builder.PlaceBranch(otherwise);
    return true;
}

bool ZtBreakStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    return builder.Break();
}

// ---- try

ZtTryStatement::~ZtTryStatement()
{
    ZtDeleteStatementList(m_try);
    ZtDeleteStatementList(m_catch);
    ZtDeleteStatementList(m_finally);
    delete m_catch_variable;
}

uint32_t ZtTryStatement::CountStatements()
{
    return 1 + ZtCountStatementsInList(m_try) + ZtCountStatementsInList(m_catch) +
           ZtCountStatementsInList(m_finally);
}

// One loop fills all three parts. `part` selects the list that statements go to (0 try, 1 catch, 2
// finally), and the words "catch" and "finally" only move that index, so each part may be empty.
uint32_t ZtTryStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (scanner.SkipEndOfLine() != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(428, scanner);
        return kZtParseStatusError;
    }
    ZtStatementListBuilder lists[3];
    int part = 0;
    bool caught = false;
    uint32_t result = kZtParseStatusNormal;
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusEndOfScript) break;
        if (status == kZtParseStatusEndOfLine) {
            if (scanner.SkipEndOfLine() != kZtParseStatusNormal) break;
            continue;
        }
        if (status != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(426, scanner);
            result = kZtParseStatusError;
            break;
        }
        const ZtKeywordEntry* entry = StatementWord(scanner, token_class);
        if (IsStructureWord(entry)) {
            if (entry->type == kZtKeywordTypeCatch) {
                // The order of these tests matters. `caught` comes first, so a second "catch"
                // fails before LoopVariable can overwrite m_catch_variable, whose old object would
                // then never be deleted.
                if (caught || scanner.Next(token_class) != kZtParseStatusNormal ||
                    !LoopVariable(scanner, token_class, m_catch_variable)) {
                    ZtParseErrors.AddAtScanner(219, scanner);
                    result = kZtParseStatusError;
                    break;
                }
                caught = true;
                part = 1;
                continue;
            }
            if (entry->type == kZtKeywordTypeFinally) {
                part = 2;
                continue;
            }
            if (entry->type == kZtKeywordTypeEnd) {
                if (!EndsWith(scanner, "try")) {
                    ZtParseErrors.AddAtScanner(428, scanner);
                    result = kZtParseStatusError;
                }
                break;
            }
            ZtParseErrors.AddAtScanner(425, scanner);
            result = kZtParseStatusError;
            break;
        }
        if (!ParseBodyStatement(scanner, token_class, 427, 425, lists[part])) {
            result = kZtParseStatusError;
            break;
        }
    }
    // Runs after errors as well, handing the statements read so far to the members that the
    // destructor frees.
    m_try = lists[0].first;
    m_catch = lists[1].first;
    m_finally = lists[2].first;
    return result;
}

void ZtTryStatement::Exec(ZtExecContext& context)
{
    ZtExecTry(context, m_try, m_catch, m_finally, m_catch_variable, m_line, m_column);
}

// ---- exit, next, break, pass, throw

uint32_t ZtExitStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(97, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableExitTargets, entry) == kZtParseStatusNormal) {
        // A target word with another id must be followed by the word with id 1, and the pair then
        // means the same as that word alone. Both ways end with kZtExecStatusExitToTop.
        switch (entry->id) {
        case 1:
            m_kind = kZtExecStatusExitToTop;
            return kZtParseStatusNormal;
        case 2:
            m_kind = kZtExecStatusExitRepeat;
            return kZtParseStatusNormal;
        case 3:
            m_kind = kZtExecStatusExitSwitch;
            return kZtParseStatusNormal;
        default:
            if (scanner.Next(token_class) != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(98, scanner);
                return kZtParseStatusError;
            }
            if (scanner.Lookup(kZtKeywordTableExitTargets, entry) != kZtParseStatusNormal || entry->id != 1) {
                ZtParseErrors.AddAtScanner(97, scanner);
                return kZtParseStatusError;
            }
            m_kind = kZtExecStatusExitToTop;
            return kZtParseStatusNormal;
        }
    }
    // A word that is no target must be the name of the handler being parsed, in upper or lower
    // case. Outside a handler this form is therefore an error.
    ZtHandler* handler = scanner.GetHandler();
    ZtNameRef name = scanner.GetTokenName();
    if (handler == nullptr || name == nullptr || !ZtNameIsEqualToCaseless(name, handler->GetName())) {
        ZtParseErrors.AddAtScanner(97, scanner);
        return kZtParseStatusError;
    }
    m_kind = kZtExecStatusExitHandler;
    return kZtParseStatusNormal;
}

void ZtExitStatement::Exec(ZtExecContext& context)
{
    // Nothing jumps here. ZtExecExit gets only the local copy of the status and the kind, so the
    // exit takes effect through the status put back into the context. Without SetStatus it would
    // be lost. Next, break and pass work the same way.
    uint32_t status = context.GetStatus();
    ZtExecExit(status, m_kind);
    context.SetStatus(status);
}

bool ZtExitStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    // Only leaving a repeat can be expressed in number form. For the other kinds the test stops
    // before the builder is called, so nothing is emitted for them.
    return m_kind == kZtExecStatusExitRepeat && builder.EndTurn(kZtExecStatusExitRepeat);
}

uint32_t ZtNextStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(255, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    // Uses the same table as the exit statement and accepts only id 2, the word that there selects
    // kZtExecStatusExitRepeat.
    if (scanner.Lookup(kZtKeywordTableExitTargets, entry) != kZtParseStatusNormal || entry->id != 2) {
        ZtParseErrors.AddAtScanner(256, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

void ZtNextStatement::Exec(ZtExecContext& context)
{
    uint32_t status = context.GetStatus();
    ZtExecNextRepeat(status);
    context.SetStatus(status);
}

bool ZtNextStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    return builder.EndTurn(kZtExecStatusNextRepeat);
}

void ZtBreakStatement::Exec(ZtExecContext& context)
{
    uint32_t status = context.GetStatus();
    ZtExecExitSwitch(status);
    context.SetStatus(status);
}

uint32_t ZtPassStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtHandler* handler = scanner.GetHandler();
    ZtTokenClass token_class;
    // The handler is tested first because its name is needed at the end of the condition. Failing
    // here also guarantees that `handler` is not null at the IsPrivate test below.
    if (handler == nullptr || scanner.Next(token_class) != kZtParseStatusNormal ||
        scanner.GetTokenName() == nullptr ||
        !ZtNameIsEqualToCaseless(scanner.GetTokenName(), handler->GetName())) {
        ZtParseErrors.AddAtScanner(269, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeTo, 0) == kZtParseStatusNormal) {
        if (scanner.Next(token_class) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(269, scanner);
            return kZtParseStatusError;
        }
        m_to_top = true;
    }
    // Checked last, so a statement with the wrong name reports 269 and only one that is otherwise
    // well formed reports 472.
    if (handler->IsPrivate()) {
        ZtParseErrors.AddAtScanner(472, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

void ZtPassStatement::Exec(ZtExecContext& context)
{
    uint32_t status = context.GetStatus();
    if (m_to_top)
        ZtExecPassToTop(status);
    else
        ZtExecPass(status);
    context.SetStatus(status);
}

ZtThrowStatement::~ZtThrowStatement()
{
    delete m_value;
}

uint32_t ZtThrowStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseExpression(scanner, false, true, 419, m_value) ? kZtParseStatusNormal : kZtParseStatusError;
}

void ZtThrowStatement::Exec(ZtExecContext& context)
{
    ZtStringRef text;
    // When the value cannot be evaluated as a string nothing is thrown from here, and there is no
    // text to release. After a success the text is held by this function and is released once
    // ZtExecThrow returns.
    if (!context.EvalExprAsString(m_value, 592, text)) return;
    ZtExecThrow(context, text);
    ZtValueRelease(text);
}

// ---- Declarations.

namespace {

// The current token as a declared name: a word that is no factor keyword and no constant.
bool DeclarableName(ZtScanner& scanner, ZtTokenClass token_class)
{
    // Applies the same name test as LoopVariable but creates no variable. The declaration must
    // first check for duplicates, and a local made here would already count as one.
    if (token_class != kZtTokenClassIdentifier) return false;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal) return false;
    ZtExpression* constant = nullptr;
    if (scanner.LookupConstant(constant) == kZtParseStatusNormal) {
        delete constant;
        return false;
    }
    return scanner.GetTokenName() != nullptr;
}

// After a declared item: 1 to go on (a comma was read), 2 at the end of the list, 0 after error 399.
uint32_t NextSeparator(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    // The line end is reported but not skipped, so it is still there for whoever parses the next
    // statement.
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript) return 2;
    if (status == kZtParseStatusNormal && token_class == kZtTokenClassComma) return 1;
    ZtParseErrors.AddAtScanner(399, scanner);
    return 0;
}

} // namespace

uint32_t ZtGlobalStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    for (;;) {
        ZtTokenClass token_class;
        if (scanner.Next(token_class) != kZtParseStatusNormal || !DeclarableName(scanner, token_class)) {
            ZtParseErrors.AddAtScanner(148, scanner);
            return kZtParseStatusError;
        }
        // Used without a retain because no further token is read before AddGlobal is done with the
        // name. ZtLocalStatement::ParseOne reads on while it needs its name and has to retain it.
        ZtNameRef name = scanner.GetTokenName();
        // With explicit variables on, a name that already resolves may not be declared global. The
        // reference that FindVariable hands out is only proof of that and is deleted before the
        // error is added.
        if (ZtExplicitVariables) {
            ZtVariableRef* existing = nullptr;
            if (scanner.FindVariable(name, existing) == kZtParseStatusNormal) {
                delete existing;
                ZtParseErrors.AddAtScanner(555, scanner);
                return kZtParseStatusError;
            }
        }
        // A handler being parsed takes the global for itself, and otherwise the handler list does.
        // With neither, the declaration fails. Names are added one by one, so in "global a, 5" the
        // name a is already declared when the 5 is refused.
        uint32_t added = scanner.GetHandler() != nullptr       ? scanner.GetHandler()->AddGlobal(name)
                         : scanner.GetHandlerList() != nullptr ? scanner.GetHandlerList()->AddGlobal(name)
                                                               : kZtParseStatusError;
        if (added != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(148, scanner);
            return kZtParseStatusError;
        }
        uint32_t separator = NextSeparator(scanner);
        if (separator == 0) return kZtParseStatusError;
        // The line end stays for the statement parser.
        if (separator == 2) return kZtParseStatusNormal;
    }
}

uint32_t ZtLocalStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    for (;;) {
        if (ParseOne(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
        uint32_t separator = NextSeparator(scanner);
        if (separator == 0) return kZtParseStatusError;
        if (separator == 2) return kZtParseStatusNormal;
    }
}

uint32_t ZtLocalStatement::ParseOne(ZtScanner& scanner)
{
    // Kind 1 makes the declaration a constant. That changes the duplicate lookup, makes the value
    // compulsory and selects other error codes; the rest of the path is shared with plain locals.
    bool constant = m_kind == 1;
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal || !DeclarableName(scanner, token_class)) {
        ZtParseErrors.AddAtScanner(219, scanner);
        return kZtParseStatusError;
    }
    // Retained because parsing the value moves the scanner on to other tokens while the name is
    // still needed for the declaration at the end. Each return below this point must release it.
    ZtNameRef name = ZtRetain(scanner.GetTokenName());
    ZtHandler* handler = scanner.GetHandler();
    ZtHandlerList* list = scanner.GetHandlerList();
    // A name may be declared once per scope ("it" is always there and may be declared again).
    if (!ZtNameIsEqualToCaseless(name, ZtNAME("it"))) {
        bool taken = false;
        // Constants are checked only against constants, and locals only against variables. The
        // lookup asks the handler if there is one, else the handler list. Whatever it hands out is
        // deleted, since only the status matters.
        if (constant) {
            ZtExpression* existing = nullptr;
            uint32_t found = handler != nullptr ? handler->FindConstant(name, existing)
                             : list != nullptr  ? list->FindConstant(name, existing)
                                                : kZtParseStatusNotFound;
            delete existing;
            taken = found == kZtParseStatusNormal;
        } else {
            ZtVariableRef* existing = nullptr;
            uint32_t found = handler != nullptr ? handler->FindVariable(name, existing)
                             : list != nullptr  ? list->FindVariable(name, false, existing)
                                                : kZtParseStatusNotFound;
            delete existing;
            taken = found == kZtParseStatusNormal;
        }
        if (taken) {
            ZtValueRelease(name);
            ZtParseErrors.AddAtScanner(220, scanner);
            return kZtParseStatusError;
        }
    }
    // Stays null for a local without "=", and is passed on like that as the initial value.
    ZtStringRef value = nullptr;
    uint32_t status = scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, kZtOperatorEqual);
    if (status == kZtParseStatusNormal) {
        bool ok = scanner.Next(token_class) == kZtParseStatusNormal;
        // A sign is not part of the number token, so it is read separately and must be followed by
        // a number: "-x" fails. The value is kept as text, so "-5" is put together as "-5" and
        // "+5" becomes "5".
        if (ok && (token_class == kZtTokenClassMinus || scanner.TokenIs("+"))) {
            bool minus = token_class == kZtTokenClassMinus;
            ok = scanner.Next(token_class) == kZtParseStatusNormal && token_class == kZtTokenClassNumber;
            if (ok) {
                if (minus)
                    ok = ZtStringFormat(value, "-%@", scanner.GetTokenString());
                else
                    value = ZtRetain(scanner.GetTokenString());
            }
        } else if (ok && (token_class == kZtTokenClassNumber || token_class == kZtTokenClassString)) {
            value = ZtRetain(scanner.GetTokenString());
        } else if (ok && token_class == kZtTokenClassIdentifier) {
            // Without explicit variables an unquoted word stands for its own text, so "local a =
            // foo" gives "foo". With them, the word must be a constant whose text is the same
            // apart from case. In both cases the spelling in the script is kept.
            if (ZtExplicitVariables) {
                // Only a built-in constant whose text is the word itself.
                ZtStringRef text = nullptr;
                ok = scanner.LookupConstantText(text) &&
                     ZtStringIsEqualTo(text, scanner.GetTokenString(), kZtStringOptionCompareCaseless);
                if (ok) value = ZtRetain(scanner.GetTokenString());
            } else {
                value = ZtRetain(scanner.GetTokenString());
            }
        } else {
            ok = false;
        }
        // Gathers the failures of all the branches above, including a missing token text or a
        // failed format. `value` may be null or set at this point, and both it and the name are
        // given up.
        if (!ok || value == nullptr) {
            ZtValueRelease(name);
            ZtValueRelease(value);
            ZtParseErrors.AddAtScanner(constant ? 56 : 218, scanner);
            return kZtParseStatusError;
        }
    } else if (constant) {
        ZtValueRelease(name);
        ZtParseErrors.AddAtScanner(57, scanner);
        return kZtParseStatusError;
    }
    uint32_t declared = kZtParseStatusError;
    if (constant) {
        declared = handler != nullptr ? handler->NewConstant(name, value)
                   : list != nullptr  ? list->NewConstant(name, value)
                                      : kZtParseStatusError;
    } else {
        // NewLocal and NewScriptLocal also hand out a reference to the new variable. The
        // declaration has no use for it, so it is deleted whether or not they succeeded.
        ZtVariableRef* reference = nullptr;
        declared = handler != nullptr ? handler->NewLocal(name, value, reference)
                   : list != nullptr  ? list->NewScriptLocal(name, value, reference, false)
                                      : kZtParseStatusError;
        delete reference;
    }
    // Both references taken in this function are dropped before the result is looked at, so the
    // success and failure returns below have nothing left to release.
    ZtValueRelease(name);
    ZtValueRelease(value);
    if (declared != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(219, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}
