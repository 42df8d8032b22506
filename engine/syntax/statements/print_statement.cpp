// The print statement.

#include "engine/syntax/statements/print_statement.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"

namespace {

// Words of the option words table.
enum PrintWord : uint16_t
{
    // These values are matched against entry ids of the option words table, so they have to stay
    // equal to the ids stored there. Changing one here alone makes SkipWord miss its word.
    kWordAnchor = 6,
    kWordLink = 7,
    kWordBookmark = 10,
    kWordLevel = 11,
    kWordUnicode = 13,
    kWordUrl = 14,
    kWordInitially = 15,
    kWordOpen = 16,
    kWordClosed = 17,
};

// Words of the show targets table.
enum CardWord : uint16_t
{
    kWordAll = 1,
    // One id serves both "page" and "break", which is why ParseCards looks for this same value
    // twice in a row to take in "page break".
    kWordBreak = 4,
    kWordCard = 5,
    kWordMarked = 7,
};

constexpr uint16_t kAt = 3;
// An id means something only together with its table and type: kInto and kWith are both 7, but the
// first is a preposition of the factors table and the second an option of the repeat forms table.
constexpr uint16_t kInto = 7;
constexpr uint16_t kTo = 11;
constexpr uint16_t kFrom = 5;
constexpr uint16_t kRect = 262;
constexpr uint16_t kWith = 7; // repeat forms table

// Records the error at the scanner's position and hands back the error status, so a caller can
// report and leave in one statement. After a failed Operand the callers return the status
// directly, because Operand has already recorded its own error.
uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

// Turns the scanner's status into a yes or no. The parse methods use a false answer as "this
// optional word is absent" and go on to try another word at the same place.
bool Skip(ZtScanner& scanner, uint32_t table, uint32_t type, uint16_t id)
{
    return scanner.Skip(table, type, id) == kZtParseStatusNormal;
}
bool SkipFactor(ZtScanner& scanner, uint32_t type, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableFactors, type, id);
}
bool SkipWord(ZtScanner& scanner, uint16_t id)
{
    return Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, id);
}

// Parses one expression into r_expression. On failure the partial expression is deleted and the
// pointer set to null before the error is recorded, so a member passed in here is not deleted a
// second time by the statement's destructor.
bool Operand(ZtScanner& scanner, uint32_t code, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(false, true, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// The next word of the show targets table, consumed; any other token is given back.
bool NextCardWord(ZtScanner& scanner, uint16_t& r_id)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return false;
    const ZtKeywordEntry* entry = nullptr;
    // Lookup judges the token that Next has just read. When that token is not in the table it is
    // given back below, so the caller can read it again as the start of an object or a number.
    // When Next itself fails there is no token to give back.
    if (scanner.Lookup(kZtKeywordTableShowTargets, entry) == kZtParseStatusNormal) {
        r_id = entry->id;
        return true;
    }
    scanner.Backup();
    return false;
}

} // namespace

// The statement owns its operands. A form fills just the pointers it needs and the rest stay null,
// so one destructor serves the eleven forms and also a Parse that failed midway.
ZtPrintStatement::~ZtPrintStatement()
{
    delete m_object;
    delete m_first;
    delete m_second;
    delete m_third;
    delete m_initial_state;
}

// Chooses the form by its leading word. Anchor, link, unicode and bookmark are tried first;
// whatever else follows is left to ParseCards, which also handles the case of no recognised word
// at all. The operand fields are shared between the forms, so m_form must be set correctly for
// Exec to read them with the right meaning.
uint32_t ZtPrintStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (SkipWord(scanner, kWordAnchor)) {
        m_form = kZtPrintAnchor;
        if (!Operand(scanner, 486, m_first)) return kZtParseStatusError;
        // An anchor keeps its name in m_first and its point in m_third; m_second stays null. The
        // "at" is required here, while for a bookmark it is optional.
        if (!SkipFactor(scanner, kZtKeywordTypePreposition, kAt)) return Fail(scanner, 487);
        return Operand(scanner, 488, m_third) ? 1 : 0;
    }
    if (SkipWord(scanner, kWordLink)) return ParseLink(scanner);
    if (SkipWord(scanner, kWordUnicode)) {
        if (!SkipWord(scanner, kWordBookmark)) return Fail(scanner, 503);
        // ParseBookmark does not know which of the two bookmark forms it serves, so the form is
        // stored before the call. ExecBookmark later uses it to choose between data and string for
        // the title.
        m_form = kZtPrintUnicodeBookmark;
        return ParseBookmark(scanner);
    }
    if (SkipWord(scanner, kWordBookmark)) {
        m_form = kZtPrintBookmark;
        return ParseBookmark(scanner);
    }
    return ParseCards(scanner);
}

// Reads the destination into m_second and the rectangle into m_third. The form starts as a plain
// link and is narrowed when "anchor" or "url" comes right after "to"; without either word the
// expression is the destination of the plain link.
uint32_t ZtPrintStatement::ParseLink(ZtScanner& scanner)
{
    m_form = kZtPrintLink;
    if (!SkipFactor(scanner, kZtKeywordTypeTo, kTo)) return Fail(scanner, 489);
    if (SkipWord(scanner, kWordAnchor))
        m_form = kZtPrintLinkToAnchor;
    else if (SkipWord(scanner, kWordUrl))
        m_form = kZtPrintLinkToUrl;
    if (!Operand(scanner, 490, m_second)) return kZtParseStatusError;
    // Both words are required, and they come from different tables, so each needs its own lookup.
    // If either is missing the error is 491.
    if (!Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, kWith) ||
        !SkipFactor(scanner, kZtKeywordTypeProperty, kRect))
        return Fail(scanner, 491);
    return Operand(scanner, 492, m_third) ? 1 : 0;
}

// The title is required; level, point and initial state may be left out but must come in this
// order. A clause out of turn is not consumed here. A missing level or point leaves its pointer
// null, and ExecBookmark then uses 0 or the point 0,0.
uint32_t ZtPrintStatement::ParseBookmark(ZtScanner& scanner)
{
    if (!Operand(scanner, 499, m_first)) return kZtParseStatusError;
    if (Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, kWith)) {
        if (!SkipWord(scanner, kWordLevel)) return Fail(scanner, 500);
        if (!Operand(scanner, 501, m_second)) return kZtParseStatusError;
    }
    if (SkipFactor(scanner, kZtKeywordTypePreposition, kAt) && !Operand(scanner, 502, m_third))
        return kZtParseStatusError;
    if (SkipWord(scanner, kWordInitially)) {
        // The two literal words are settled now in m_closed. Anything else is kept as an
        // expression whose text ExecBookmark checks when the statement runs.
        if (SkipWord(scanner, kWordOpen))
            m_closed = 0;
        else if (SkipWord(scanner, kWordClosed))
            m_closed = 1;
        else if (!Operand(scanner, 504, m_initial_state))
            return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Handles the card forms and the page break. m_form starts as kZtPrintCard and is changed when the
// words show another form, so the tests of m_form near the end depend on the switch having run
// first.
uint32_t ZtPrintStatement::ParseCards(ZtScanner& scanner)
{
    constexpr uint32_t kErrorObject = 285;
    bool current_card = false;
    uint16_t word;
    // A copy of the scanner marks the place before the first word. Assigning it back rewinds the
    // parse to that place, which the "card" case needs after it has consumed the word.
    ZtScanner before(scanner);
    if (NextCardWord(scanner, word)) {
        switch (word) {
        case kWordAll:
        case kWordMarked:
            m_form = word == kWordAll ? kZtPrintAllCards : kZtPrintMarkedCards;
            if (!SkipFactor(scanner, kZtKeywordTypePlural, kZtChunkTypeCard))
                return Fail(scanner, kErrorObject);
            break;
        case kWordBreak: {
            // "page break", "break" and "page".
            uint16_t second;
            ZtScanner after(scanner);
            // The second word belongs to the statement only when it completes "page break". For a
            // different word the saved scanner is put back, so what follows the statement is not
            // swallowed.
            if (!NextCardWord(scanner, second) || second != kWordBreak) scanner = after;
            m_form = kZtPrintBreak;
            return kZtParseStatusNormal;
        }
        case kWordCard: {
            // A card chunk when one follows; else the current card.
            ZtScanner after(scanner);
            // The chunk parser has to see the word "card" itself, as in "card 3", so the scanner
            // goes back to before it. Errors are suppressed during the attempt because a failure
            // here may just mean that the current card is wanted.
            scanner = before;
            g_errorSuppression++;
            m_object = new (std::nothrow) ZtChunk(false);
            bool parsed = m_object != nullptr && m_object->Parse(scanner, false) == kZtParseStatusNormal;
            g_errorSuppression--;
            if (!parsed) {
                delete m_object;
                m_object = nullptr;
                // Running out of memory is no missing card.
                if (ZtErrorIsPending()) return kZtParseStatusError;
                // The attempt may have moved the scanner, so parsing resumes right after "card".
                scanner = after;
                current_card = true;
            }
            break;
        }
        default:
            // A word of the table that print has no form for is given back and parsed below as the
            // start of an object reference.
            scanner = before;
            break;
        }
    }
    // An object must follow when the form is still a single card and neither a chunk nor the bare
    // word "card" was read. For the other forms an object is read only after "of", as in "all
    // cards of" a stack.
    bool object_needed = m_form == kZtPrintCard && m_object == nullptr && !current_card;
    if (object_needed || SkipFactor(scanner, kZtKeywordTypeOf, 0)) {
        m_object = new (std::nothrow) ZtChunk(false);
        if (m_object == nullptr || m_object->Parse(scanner, false) != kZtParseStatusNormal)
            return Fail(scanner, kErrorObject);
    }
    // In "print 3 cards" the 3 was parsed as the object above, and the plural noun now shows that
    // it is a count. The form changes to kZtPrintSomeCards and ExecCards evaluates m_object as an
    // integer.
    if (m_form == kZtPrintCard && m_object != nullptr &&
        SkipFactor(scanner, kZtKeywordTypePlural, kZtChunkTypeCard))
        m_form = kZtPrintSomeCards;
    // The two corners of the area come as a pair: once "from" is read, a missing "to" or second
    // point is an error. EvalArea relies on this when it tests m_first alone.
    if (SkipFactor(scanner, kZtKeywordTypeFrom, kFrom)) {
        if (!Operand(scanner, 286, m_first)) return kZtParseStatusError;
        if (!SkipFactor(scanner, kZtKeywordTypeTo, kTo)) return Fail(scanner, 288);
        if (!Operand(scanner, 289, m_second)) return kZtParseStatusError;
    }
    if (SkipFactor(scanner, kZtKeywordTypePreposition, kInto)) {
        SkipFactor(scanner, kZtKeywordTypeProperty, kRect);
        if (!Operand(scanner, 287, m_third)) return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// ---- Exec.

bool ZtPrintStatement::EvalArea(ZtExecContext& context, ZtPoint& r_top_left, ZtPoint& r_bottom_right)
{
    // No area was given. This counts as success and leaves the points untouched, so callers test
    // m_first again before they use them.
    if (m_first == nullptr) return true;
    return context.EvalExprAsPoint(m_first, 403, r_top_left) &&
           context.EvalExprAsPoint(m_second, 403, r_bottom_right);
}

// Evaluates the operands of the form and makes one printing call. An operand that fails to
// evaluate ends the statement with the error from the context, and a string obtained before the
// failure is still released.
void ZtPrintStatement::Exec(ZtExecContext& context)
{
    switch (m_form) {
    case kZtPrintAnchor: {
        ZtStringRef name;
        if (!context.EvalExprAsString(m_first, 163, name)) return;
        ZtPoint point;
        if (context.EvalExprAsPoint(m_third, 712, point)) ZtPrintingExecPrintAnchor(context, name, point);
        ZtValueRelease(name);
        return;
    }
    case kZtPrintLink:
    case kZtPrintLinkToAnchor:
    case kZtPrintLinkToUrl: {
        // The printing call takes its own numbering: 0 for a plain link, 1 for an anchor, 2 for a
        // URL.
        uint32_t type = m_form == kZtPrintLink ? 0 : m_form == kZtPrintLinkToAnchor ? 1 : 2;
        ZtStringRef destination;
        if (!context.EvalExprAsString(m_second, 714, destination)) return;
        ZtRectangle rectangle;
        if (context.EvalExprAsRectangle(m_third, 715, rectangle))
            ZtPrintingExecPrintLink(context, type, destination, rectangle);
        ZtValueRelease(destination);
        return;
    }
    case kZtPrintBookmark:
    case kZtPrintUnicodeBookmark:
        return ExecBookmark(context);
    case kZtPrintBreak:
        ZtPrintingExecPrintBreak(context);
        return;
    default:
        return ExecCards(context);
    }
}

void ZtPrintStatement::ExecBookmark(ZtExecContext& context)
{
    constexpr uint32_t kErrorTitle = 724;
    // Holds either data or a string, depending on the form. One variable for both lets the single
    // release at the end cover the successful path and the failed operands alike.
    ZtValueRef title = nullptr;
    if (m_form == kZtPrintUnicodeBookmark) {
        ZtDataRef data;
        if (!context.EvalExprAsData(m_first, kErrorTitle, data)) return;
        title = data;
    } else {
        ZtStringRef text;
        if (!context.EvalExprAsString(m_first, kErrorTitle, text)) return;
        title = text;
    }
    uint32_t level;
    ZtPoint point;
    bool closed = m_closed != 0;
    // The && stops at the first operand that fails, so level and point are both set only when
    // evaluated is true. The code below uses them under that condition.
    bool evaluated = context.EvalOptionalExprAsUInt(m_second, 0u, 725, level) &&
                     context.EvalOptionalExprAsPoint(m_third, ZtPoint{0, 0}, 726, point);
    if (evaluated && m_initial_state != nullptr) {
        // The state word is compared exactly.
        ZtStringRef state;
        evaluated = context.EvalExprAsString(m_initial_state, 727, state);
        if (evaluated) {
            if (ZtStringIsEqualToCString(state, "closed", kZtStringOptionCompareExact))
                closed = true;
            else if (ZtStringIsEqualToCString(state, "open", kZtStringOptionCompareExact))
                closed = false;
            else {
                context.Throw(727);
                evaluated = false;
            }
            ZtValueRelease(state);
        }
    }
    if (evaluated) {
        if (m_form == kZtPrintUnicodeBookmark)
            ZtPrintingExecPrintUnicodeBookmark(context, static_cast<ZtDataRef>(title), level, point, closed);
        else
            ZtPrintingExecPrintNativeBookmark(context, static_cast<ZtStringRef>(title), level, point, closed);
    }
    ZtValueRelease(title);
}

// Resolves what to print in a fixed order: a count of cards, then the cards of a stack, then one
// card. The area is evaluated after the object is known, so a bad object is reported before a bad
// point.
void ZtPrintStatement::ExecCards(ZtExecContext& context)
{
    constexpr uint32_t kErrorObject = 412;
    ZtPoint top_left{};
    ZtPoint bottom_right{};
    // This form must be handled before the object is resolved, since m_object holds a number here
    // and not a reference.
    if (m_form == kZtPrintSomeCards) {
        int32_t count;
        if (!context.EvalExprAsInt(m_object, 404, count) || !EvalArea(context, top_left, bottom_right))
            return;
        if (m_first != nullptr)
            ZtPrintingExecPrintRectOfSomeCards(context, count, top_left, bottom_right);
        else
            ZtPrintingExecPrintSomeCards(context, count);
        return;
    }
    ZtObject* object = nullptr;
    if (m_object != nullptr) {
        uint32_t part = 0;
        if (!m_object->GetObjectAndPart(context, object, part, true) || object == nullptr) {
            context.Throw(kErrorObject);
            return;
        }
    }
    // Naming a stack prints its cards even though the form is still kZtPrintCard, so marked is
    // false in that case. With "all" or "marked" and no object, the printing call receives a null
    // object.
    bool stack = object != nullptr && object->GetType() == kZtChunkTypeStack;
    if (m_form == kZtPrintAllCards || m_form == kZtPrintMarkedCards || stack) {
        // "All cards of" something is accepted for a stack alone; another kind of object is an
        // error.
        if (object != nullptr && !stack) {
            context.Throw(kErrorObject);
            return;
        }
        if (!EvalArea(context, top_left, bottom_right)) return;
        bool marked = m_form == kZtPrintMarkedCards;
        if (m_first != nullptr)
            ZtPrintingExecPrintRectOfAllCards(context, object, marked, top_left, bottom_right);
        else
            ZtPrintingExecPrintAllCards(context, object, marked);
        return;
    }
    if (object == nullptr) {
        // The current card of the default stack.
        object = g_defaultStack != nullptr ? g_defaultStack->GetCard() : nullptr;
        if (object == nullptr) {
            context.Throw(kErrorObject);
            return;
        }
    } else if (object->GetType() != kZtChunkTypeCard) {
        context.Throw(410);
        return;
    }
    if (!EvalArea(context, top_left, bottom_right)) return;
    // With a destination rectangle the card is printed into it, either whole or just the area
    // between the two points. The four calls from here to the end are the combinations of area and
    // destination, each given or not.
    if (m_third != nullptr) {
        ZtRectangle destination;
        if (!context.EvalExprAsRectangle(m_third, 405, destination)) return;
        if (m_first != nullptr)
            ZtPrintingExecPrintRectOfCardIntoRect(context, object, top_left, bottom_right, destination);
        else
            ZtPrintingExecPrintCardIntoRect(context, object, destination);
        return;
    }
    if (m_first != nullptr)
        ZtPrintingExecPrintRectOfCard(context, object, top_left, bottom_right);
    else
        ZtPrintingExecPrintCard(context, object);
}
