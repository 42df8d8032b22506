// The stack and window commands.

#include "engine/syntax/statements/stack_statements.h"

#include <cstdio>

#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/engine.h"
#include "engine/exec/ide.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/pasteboard.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "engine/syntax/statements/command_grammar.h"
#include "engine/syntax/statements/visual_effect_statement.h"
#include "engine/system/file_handle.h"

using namespace zt_command_grammar;

namespace {

// Short names for the two parse statuses. kOk is also used for the results of Next and Lookup,
// which report in the same status type.
constexpr uint32_t kOk = kZtParseStatusNormal;
constexpr uint32_t kError = kZtParseStatusError;

// Kinds of the parts of "go" (the ids of the words that choose them).
constexpr uint32_t kKindStart = 1;
// These values are stored in the selector of a ZtChunkPart and compared again in FindStack,
// FindCard and Exec. They therefore have to agree with the table ids and with the selector classes
// 26, 27 and 28 used there.
constexpr uint32_t kKindBack = 2;
constexpr uint32_t kKindForth = 3;
constexpr uint32_t kKindFinish = 4;
constexpr uint32_t kKindHome = 5;
constexpr uint32_t kKindHelp = 7;
constexpr uint32_t kKindRecent = 9;
constexpr uint32_t kKindThis = 10;
constexpr uint32_t kKindId = 27;
constexpr uint32_t kKindName = 28;

// The noun ids again as uint32_t, so they compare with ids and types of that width without casts.
constexpr uint32_t kTypeStack = kZtChunkTypeStack;
constexpr uint32_t kTypeBackground = kZtChunkTypeBackground;
constexpr uint32_t kTypeCard = kZtChunkTypeCard;

// What the hide and show words give (table 23), and 2 for an object.
constexpr uint32_t kWhatAll = 1;
// The parsers compare table ids with the other names of this group. This one marks a parsed object
// reference, and the Exec methods of hide and show use it as the case that resolves m_object.
constexpr uint32_t kWhatObject = 2;
constexpr uint32_t kWhatBackground = 3;
constexpr uint32_t kWhatCards = 5;
constexpr uint32_t kWhatGroups = 6;
constexpr uint32_t kWhatMarked = 7;
constexpr uint32_t kWhatMenuBar = 8;
constexpr uint32_t kWhatMessageBox = 9;
constexpr uint32_t kWhatWindowPicture = 10;
constexpr uint32_t kWhatPicture = 11;
constexpr uint32_t kWhatTaskBar = 12;
constexpr uint32_t kWhatWindow = 14;

// What the lock words give (table 14), and 9 for the screen locked for an effect.
constexpr uint32_t kLockDialogs = 3;
constexpr uint32_t kLockScreen = 8;
// ZtLockStatement::Parse sets this value itself once the words for an effect follow the screen, so
// Exec can tell the two screen locks apart in one switch.
constexpr uint32_t kLockScreenForEffect = 9;

bool IsElse(ZtScanner& scanner)
{
    // Tests the token that was read last and consumes nothing. The caller has to give the token
    // back itself when it is an else.
    const ZtKeywordEntry* entry = nullptr;
    return scanner.Lookup(kZtKeywordTableStatements, entry) == kOk && entry->type == kZtKeywordTypeElse;
}

// The window mode of an open-as keyword (statement ids), 0 for any other statement.
uint32_t ModeOfKeyword(uint16_t id)
{
    // 0 is free to mean "no mode word" because no case returns it. ParseAs relies on this when it
    // tests the result against 0.
    switch (id) {
    case 119:
        return 1;
    case 65:
        return 3;
    case 71:
        return 4;
    case 64:
        return 5;
    case 110:
        return 6;
    case 81:
        return 7;
    case 77:
        return 8;
    case 70:
        return 9;
    case 33:
        return 13;
    default:
        return 0;
    }
}

// The effect clause of hide, show and unlock: a word of the repeat-form table ("with"), an optional
// "visual", then the effect. Nothing follows: 1 without an effect.
uint32_t ParseEffectClause(ZtScanner& scanner, uint32_t code, ZtVisualEffectStatement*& r_effect)
{
    if (!Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 0)) return kOk;
    Skip(scanner, kZtKeywordTableStatements, kZtKeywordTypeStatement, 131);
    // The effect is stored through the reference before it is parsed, so it already belongs to the
    // statement. If its Parse fails, the statement's destructor deletes it.
    r_effect = new (std::nothrow) ZtVisualEffectStatement;
    if (r_effect == nullptr) return kError;
    if (r_effect->Parse(scanner) == kOk) return kOk;
    return Fail(scanner, code);
}

// An optional point: null when there is no expression.
bool EvalOptionalPoint(ZtExecContext& context, ZtExpression* expression, uint32_t code, ZtPoint& r_point,
                       const ZtPoint*& r_pointer)
{
    // The pointer is how "not given" is told apart from a real point such as 0,0. On success with
    // an expression it refers to the caller's r_point, so that variable must outlive the use of
    // the pointer.
    r_pointer = nullptr;
    if (expression == nullptr) return true;
    if (!context.EvalExprAsPoint(expression, code, r_point)) return false;
    r_pointer = &r_point;
    return true;
}

// The chunk's object when it designates one of the type; `none` thrown when it designates nothing,
// `wrong` when it is of another type.
bool ResolveTyped(ZtExecContext& context, ZtChunk* chunk, uint32_t type, uint32_t none, uint32_t wrong,
                  ZtObject*& r_object)
{
    // Two different errors are possible: ResolveObject gets the code for a reference that
    // designates nothing, and a wrong type is thrown here. Push, for example, passes 464 and 463.
    if (!ResolveObject(context, chunk, none, r_object)) return false;
    if (r_object->GetType() == type) return true;
    context.Throw(wrong);
    return false;
}

bool TheResultIsEmpty()
{
    // Used before a general message is put into the result, so that a more exact message left
    // there by an earlier step is not overwritten. A missing result variable counts as empty.
    return g_resultVariable == nullptr || g_resultVariable->IsEmptyValue();
}

bool TextIs(ZtStringRef text, const char* word)
{
    ZtStringRef other = nullptr;
    if (!ZtStringCreateWithCString(word, other)) return false;
    // Case is ignored, so "Left" and "left" are the same word. If the comparison string cannot be
    // created the answer is false, as for a different word.
    bool equal = ZtStringIsEqualTo(text, other, kZtStringOptionCompareCaseless);
    ZtValueRelease(other);
    return equal;
}

} // namespace

// ---- go

ZtGoStatement::~ZtGoStatement()
{
    delete m_background;
    // Stack parts form a list, so the next pointer has to be read before its node is deleted.
    // Background and card are single parts; Parse links just the stack parts.
    while (m_stack != nullptr) {
        ZtChunkPart* following = m_stack->next;
        delete m_stack;
        m_stack = following;
    }
    delete m_card;
    delete m_window;
    delete m_widget;
}

// Returns null when memory runs out, and the callers turn that into the error status. The part is
// not yet linked to the statement, so the caller must store it in a member or delete it.
ZtChunkPart* ZtGoStatement::NewPart(uint32_t kind, uint32_t type)
{
    ZtChunkPart* part = new (std::nothrow) ZtChunkPart;
    if (part == nullptr) return nullptr;
    part->selector = kind;
    part->type = type;
    return part;
}

// "as" MODE: a keyword of the open-as statements or a number from 1 to 15.
uint32_t ZtGoStatement::ParseAs(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 161);
    const ZtKeywordEntry* entry = nullptr;
    // A mode word is tried before a number. The result of ModeOfKeyword is tested against 0
    // because the lookup also succeeds for statement words that name no mode.
    if (scanner.Lookup(kZtKeywordTableStatements, entry) == kOk && ModeOfKeyword(entry->id) != 0) {
        m_mode = ModeOfKeyword(entry->id);
        return kOk;
    }
    if (token_class == kZtTokenClassNumber) {
        uint32_t mode = 0;
        const ZtChar* chars = scanner.GetTokenChars();
        uint32_t length = scanner.GetTokenLength();
        // At most two characters are taken, so mode cannot exceed 99 and cannot overflow. For "12"
        // the loop gives 1 and then 1 * 10 + 2 = 12, which is accepted; "16" fails the range test
        // and "100" fails the length test, and both end in error 161.
        bool digits = length != 0 && length <= 2;
        for (uint32_t i = 0; i < length && digits; ++i) {
            digits = chars[i] >= '0' && chars[i] <= '9';
            mode = mode * 10 + uint32_t(chars[i] - '0');
        }
        if (digits && mode >= 1 && mode <= 15) {
            m_mode = mode;
            return kOk;
        }
    }
    return Fail(scanner, 161);
}

// "in" ["the"] ("stack" ["of"] ("this" ["stack"] | ["stack"] WINDOW) | window words, ignored).
uint32_t ZtGoStatement::ParseIn(ZtScanner& scanner)
{
    // Fills m_this_stack or m_window, or neither. Exec evaluates m_window only when m_this_stack
    // is false, so the two ways of naming the window do not mix.
    SkipThe(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack)) {
        SkipFactor(scanner, kZtKeywordTypeOf, 0);
        if (SkipFactor(scanner, kZtKeywordTypeChunk, kKindThis)) {
            SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack);
            m_this_stack = true;
            return kOk;
        }
        SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack);
        return Operand(scanner, 157, m_window) ? kOk : kError;
    }
    // These words are optional and are consumed without being stored, so they leave the statement
    // as if no window had been named.
    Skip(scanner, kZtKeywordTableTypeNames, kZtKeywordTypeOption, 0);
    Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeChunk, 0);
    SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack);
    Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypePreposition, 12);
    Skip(scanner, kZtKeywordTableLockTargets, kZtKeywordTypeOption, kLockDialogs);
    return kOk;
}

// Reads the target token by token until something ends the statement. "first" is true while a
// target is still owed, at the start and again after "of". pending_ordinal keeps an ordinal until
// its noun arrives, and last_noun checks the order of the nouns. The clauses "as" and "in" end the
// loop by returning directly, so they come last.
uint32_t ZtGoStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeProperty, 270)) m_visible = false;
    bool first = true;
    uint32_t pending_ordinal = 0;
    uint32_t last_noun = 0;
    for (;;) {
        ZtTokenClass token_class;
        if (scanner.Next(token_class) != kOk) break;
        // In a one-line if, the else belongs to the enclosing statement, so it is given back for
        // that statement to read.
        if (IsElse(scanner)) {
            scanner.Backup();
            break;
        }
        const ZtKeywordEntry* factor = nullptr;
        bool is_factor = scanner.Lookup(kZtKeywordTableFactors, factor) == kOk;
        const ZtKeywordEntry* destination = nullptr;
        bool is_destination = scanner.Lookup(kZtKeywordTableGoDestinations, destination) == kOk;
        // "the" and "to" carry no meaning here and are passed over wherever they stand, without
        // changing first.
        if (is_factor && (factor->type == kZtKeywordTypeThe || factor->type == kZtKeywordTypeTo)) continue;

        // Recent is left out because it behaves as an ordinal that may be followed by "card"; it
        // is picked up further below through pending_ordinal.
        if (is_destination && destination->id != kKindRecent) {
            uint32_t kind = destination->id;
            // A destination names the whole target: after a card or stack already named it is as
            // misplaced as a second one.
            if (m_card != nullptr || m_stack != nullptr) return Fail(scanner, 159);
            if (kind == kKindStart || kind == kKindFinish) {
                if ((m_card = NewPart(kind, kTypeCard)) == nullptr) return kError;
                // The noun after such a destination is optional. The form ends here, so a later
                // "of", "as" or "in" is not read by this statement.
                SkipFactor(scanner, kZtKeywordTypeChunk, kTypeCard);
                return kOk;
            }
            if (kind == kKindBack || kind == kKindForth) {
                // With "in" the command moves inside a widget and no card part is made. Exec
                // checks m_widget first and ignores the rest of the target.
                if (SkipFactor(scanner, kZtKeywordTypeIn, 0)) {
                    m_widget_direction = kind;
                    return ObjectRef(scanner, 567, m_widget) ? kOk : kError;
                }
                if ((m_card = NewPart(kind, kTypeCard)) == nullptr) return kError;
                // The number of cards to go is optional. Without it start stays null and Exec uses
                // a count of 1.
                TryOperand(scanner, m_card->start);
                return kOk;
            }
            // "home", "help".
            if ((m_stack = NewPart(kind, kTypeStack)) == nullptr) return kError;
            return kOk;
        }

        if (is_factor && factor->type == kZtKeywordTypeChunk) {
            uint32_t id = factor->id;
            // Ids 8 to 25 are ordinals and words like "this" (10). They wait for a noun: in "this
            // stack" the 10 becomes the selector of the stack part read next.
            if (id >= 8 && id <= 25) {
                pending_ordinal = id;
                continue;
            }
            if (id >= 26) {
                // The nouns must come with ids that do not rise, from the inner object to the
                // outer one. Equal ids pass, which is what allows a stack of a stack. last_noun is
                // 0 until a noun has been read, so the first one is not checked.
                if (last_noun != 0 && id > last_noun) return Fail(scanner, 152);
                first = false;
                ZtChunkPart* part = nullptr;
                // An ordinal replaces the operand, so no expression is read after the noun. It is
                // cleared at once so that it does not apply to the next noun too.
                if (pending_ordinal != 0) {
                    part = NewPart(pending_ordinal, id);
                    pending_ordinal = 0;
                    if (part == nullptr) return kError;
                } else if (id > 58 || id == kZtChunkTypeUrl) {
                    // A card named by a text that begins with the noun ("go card field 1", a URL).
                    scanner.Backup();
                    if ((part = NewPart(kKindName, kTypeCard)) == nullptr) return kError;
                    id = kTypeCard;
                    // The part is still held by the local pointer alone, so a failed operand has
                    // to delete it here; the destructor would not reach it.
                    if (!Operand(scanner, 151, part->start)) {
                        delete part;
                        return kError;
                    }
                } else {
                    // A property word after the noun makes the operand an id; otherwise the
                    // operand is read as a name. Numbers given without it also arrive as
                    // kKindName, and the lookup by text decides what they match.
                    uint32_t kind = SkipFactor(scanner, kZtKeywordTypeProperty, 0) ? kKindId : kKindName;
                    if ((part = NewPart(kind, id)) == nullptr) return kError;
                    if (!Operand(scanner, 151, part->start)) {
                        delete part;
                        return kError;
                    }
                }
                if (id == kTypeStack) {
                    // Each stack is put in front of the earlier ones. For "stack A of stack B" the
                    // list becomes B, then A, which is the order FindStack needs: it finds B first
                    // and then looks for A among its substacks.
                    part->next = m_stack;
                    m_stack = part;
                } else if (id == kTypeBackground && m_background == nullptr) {
                    m_background = part;
                } else if (id == kTypeCard && m_card == nullptr) {
                    m_card = part;
                } else {
                    // A second card or background, or another kind of noun, has no place in the
                    // statement. Nothing else owns the part, so it is deleted before the error is
                    // returned.
                    delete part;
                    return Fail(scanner, 150);
                }
                last_noun = id;
                continue;
            }
        }
        if (is_destination) {
            // "recent" as the factor table's ordinal did not match above.
            pending_ordinal = kKindRecent;
            continue;
        }
        if (is_factor && factor->type == kZtKeywordTypeOf) {
            // After "of" another noun or name has to follow. If the statement ends instead, first
            // is still true and the check after the loop reports error 160 when a card was already
            // read.
            first = true;
            continue;
        }
        if (is_factor && factor->type == kZtKeywordTypePreposition) {
            // A preposition cannot come before a target. Afterwards, 2 starts the mode clause;
            // other prepositions do not belong to go, so they are given back and end the
            // statement.
            if (first) return Fail(scanner, 156);
            if (factor->id == 2) return ParseAs(scanner);
            scanner.Backup();
            break;
        }
        if (is_factor && factor->type == kZtKeywordTypeIn) return ParseIn(scanner);
        if (is_factor && factor->type == kZtKeywordTypePlural) {
            if (factor->id != kZtChunkTypeMarked) return Fail(scanner, 159);
            // Does not count as a target, so first stays as it is. FindCard applies the flag as a
            // filter while it looks the card up.
            m_marked = true;
            continue;
        }
        // A bare expression: a stack by name, or a card by name when it begins with a keyword.
        if (!first) {
            scanner.Backup();
            break;
        }
        if (m_stack != nullptr || m_background != nullptr || m_card != nullptr) return Fail(scanner, 159);
        bool keyword = is_factor;
        scanner.Backup();
        ZtChunkPart* part = NewPart(kKindName, keyword ? kTypeCard : kTypeStack);
        if (part == nullptr) return kError;
        // The part is handed to its member before the operand is parsed, so unlike the noun case
        // above a failure needs no delete here.
        if (keyword)
            m_card = part;
        else
            m_stack = part;
        if (!Operand(scanner, 151, part->start)) return kError;
        first = false;
    }
    // No noun completed the target. An ordinal on its own is taken to mean a card, so "go" with
    // just a pending ordinal makes a card part from it; with nothing pending there is nowhere to
    // go.
    if (first) {
        if (pending_ordinal == 0 || m_card != nullptr) return Fail(scanner, 160);
        if ((m_card = NewPart(pending_ordinal, kTypeCard)) == nullptr) return kError;
    }
    return kOk;
}

// Turns a text into a stack in up to three ways: as the contents of a stack file, as a name known
// to the default stack, or as an object reference. FindStack passes kind 0 and gets the three;
// FindCard passes kTypeStack and gets the first alone. r_card is set when the text refers to a
// card, so the caller can go to that very card. On null the result usually holds the reason.
ZtStack* ZtGoStatement::FindStackByValue(ZtExecContext& context, ZtStringRef text, uint32_t kind,
                                         ZtCard*& r_card)
{
    // Stack-file contents: loaded from memory.
    ZtStringRef marker = nullptr;
    bool contents = false;
    if (ZtStringCreateWithCString("# Quorbyte ", marker)) {
        contents = ZtStringContains(text, marker, kZtStringOptionCompareExact);
        ZtValueRelease(marker);
    }
    // The second mark is accepted at the very start of the text and only when the text is longer
    // than 8 characters, so a short name that begins the same way is still looked up as a name.
    if (!contents && ZtStringGetLength(text) > 8 &&
        ZtStringBeginsWithCString(text, "PLYX", kZtStringOptionCompareExact))
        contents = true;
    if (contents) {
        ZtStack* stack = nullptr;
        ZtDataRef bytes = nullptr;
        bool loaded = false;
        if (g_dispatcher != nullptr && ZtStringEncode(text, kZtStringEncodingNative, false, bytes)) {
            ZtSystemFileHandle* reader =
                ZtFileCreateMemoryReader(ZtDataGetBytePtr(bytes), size_t(ZtDataGetLength(bytes)));
            if (reader != nullptr) {
                loaded = g_dispatcher->LoadStackFromStream(nullptr, nullptr, reader, stack) == 0 &&
                         stack != nullptr;
                // The reader was made over the pointer into bytes, so it is closed before the
                // bytes are released. Swapping the two would leave it over memory that may be
                // gone.
                reader->Close();
            }
            ZtValueRelease(bytes);
        }
        if (loaded) return stack;
        // Loading may have left its own message in the result; the general one is used when it did
        // not.
        if (TheResultIsEmpty()) context.SetTheResultToCString("can't build stack from string");
        return nullptr;
    }
    // FindCard has already searched by name, so for it the work ends here with null and without
    // touching the result.
    if (kind == kTypeStack) return nullptr;
    if (g_defaultStack != nullptr) {
        if (ZtStack* stack = g_defaultStack->FindStackByString(text)) return stack;
    }
    // An object reference in the text.
    ZtScanner scanner(context, text);
    ZtChunk* chunk = nullptr;
    ZtStack* found = nullptr;
    if (TryObjectRef(scanner, chunk)) {
        ZtObject* object = nullptr;
        uint32_t part = 0;
        // Trying the text as a reference must not raise errors, because a plain name that matches
        // nothing is an ordinary outcome. The counter is raised and lowered by one on the same
        // path, which keeps nested suppression intact.
        g_errorSuppression += 1;
        ZtExecContext attempt(context);
        if (chunk->GetObjectAndPart(attempt, object, part, false) && object != nullptr) {
            if (object->GetType() == kTypeStack) {
                found = static_cast<ZtStack*>(object);
            } else if (object->GetType() == kTypeCard) {
                // A reference to a card gives both answers: the card itself through r_card and its
                // stack as the return value.
                r_card = static_cast<ZtCard*>(object);
                found = object->GetStack();
            }
        }
        g_errorSuppression -= 1;
    }
    // The chunk is null when the text was no reference at all, and deleting null is harmless. It
    // is freed here whether or not TryObjectRef succeeded.
    delete chunk;
    if (found == nullptr && TheResultIsEmpty()) context.SetTheResultToCString("no such card");
    return found;
}

// The stack of the statement from the default stack; status 0 (with an error or without, as the
// kind asks) when there is none.
ZtStack* ZtGoStatement::FindStack(ZtExecContext& context, bool& r_home, ZtCard*& r_card)
{
    // Null may mean an error or just a missing stack, so Exec checks HasError before it looks at
    // the pointer. Without a stack part the answer is the default stack, which may itself be null.
    r_home = false;
    ZtStack* stack = g_defaultStack;
    if (m_stack == nullptr) return stack;
    switch (m_stack->selector) {
    case kKindHome:
        // Home returns at once, without a look at substacks. The flag makes Exec use the go-home
        // call instead of the ordinary one.
        r_home = true;
        return g_dispatcher != nullptr ? g_dispatcher->GetHomeStack() : nullptr;
    case kKindHelp:
        return stack != nullptr ? stack->FindStackByName(ZtNAME("help")) : nullptr;
    case kKindThis:
        break;
    case kKindId: {
        uint32_t id = 0;
        if (!context.EvalExprAsUInt(m_stack->start, 228, id)) return nullptr;
        stack = stack != nullptr ? stack->FindStackByAltId(id) : nullptr;
        break;
    }
    case kKindName: {
        ZtStringRef text = nullptr;
        // The hold is set up on the variable before it is evaluated, and no return path releases
        // the text by hand. The same pattern is used for the other values in this file.
        ValueHold<ZtStringRef> hold_text(text);
        if (!context.EvalExprAsString(m_stack->start, 228, text)) return nullptr;
        stack = FindStackByValue(context, text, 0, r_card);
        break;
    }
    default:
        context.SetStatus(kZtExecStatusError);
        return nullptr;
    }
    // One level of substacks.
    ZtChunkPart* sub = m_stack->next;
    // If the outer stack was not found the substack is not searched, and null goes back with
    // whatever the lookup left in the result. If the outer one exists but the inner does not,
    // error 72 is thrown.
    if (stack != nullptr && sub != nullptr) {
        ZtStack* found = nullptr;
        if (sub->selector == kKindId) {
            uint32_t id = 0;
            if (!context.EvalExprAsUInt(sub->start, 72, id)) return nullptr;
            found = stack->FindSubstackByAltId(id);
        } else if (sub->selector == kKindName) {
            ZtStringRef name = nullptr;
            ValueHold<ZtStringRef> hold_name(name);
            if (!context.EvalExprAsString(sub->start, 72, name)) return nullptr;
            found = stack->FindSubstackByName(name);
        }
        if (found == nullptr) {
            context.Throw(72);
            return nullptr;
        }
        stack = found;
    }
    return stack;
}

// The card of the card part in the stack. `r_done` says that Exec ends here with the status it left
// (a missing card is a soft failure).
bool ZtGoStatement::FindCard(ZtExecContext& context, ZtStack* stack, ZtCard*& x_card, bool& r_done)
{
    // Two outcomes are separate here: false means that evaluating the operand failed, and true
    // with r_done means that Exec should stop quietly. The background filter, and the marked
    // filter where it was set, are cleared on the way out, since they live in the stack and would
    // otherwise affect later lookups.
    r_done = false;
    uint32_t kind = m_card->selector;
    uint32_t kind_class = ZtChunkSelectorClass(kind);
    // Recent is 9 and is put into class 8 by hand, so that it is treated with start, back, forth
    // and finish.
    if (kind == kKindRecent) kind_class = 8;
    switch (kind_class) {
    case 8:
        // These kinds are relative to where the user is and the navigation calls work the card out
        // themselves, so x_card is left as it was. Kinds outside 1 to 4 and 9 are refused.
        stack->ClearBackgroundFilter();
        if (kind < kKindStart || (kind > kKindFinish && kind != kKindRecent)) {
            context.SetStatus(kZtExecStatusError);
            r_done = true;
        }
        return true;
    case 26:
        // The filter is set just before the lookup and cleared after the switch, so it covers this
        // one search.
        if (m_marked) stack->SetMarkedOnly();
        x_card = stack->GetCard(kind, kZtEmptyString, kTypeCard);
        break;
    case 27:
    case 28: {
        ZtStringRef text = nullptr;
        ValueHold<ZtStringRef> hold_text(text);
        if (!context.EvalExprAsString(m_card->start, 227, text)) {
            // The marked filter has not been set yet at this point, so the background filter is
            // the only one to undo.
            stack->ClearBackgroundFilter();
            return false;
        }
        if (m_marked) stack->SetMarkedOnly();
        x_card = stack->GetCard(kind, text, kTypeCard);
        if (x_card == nullptr) {
            ZtCard* card = nullptr;
            // No card matches the text, but the text may be the contents of a stack file. In that
            // case the card becomes the current card of the loaded stack and Exec goes there.
            ZtStack* loaded = FindStackByValue(context, text, kTypeStack, card);
            if (loaded == nullptr) {
                stack->ClearBackgroundFilter();
                stack->ClearMarkedOnly();
                if (TheResultIsEmpty()) context.SetTheResultToCString("No such a card");
                r_done = true;
                return true;
            }
            x_card = loaded->GetCard();
        }
        break;
    }
    default:
        stack->ClearBackgroundFilter();
        std::fprintf(stderr, "Go: ERROR no card type %u\n", kind);
        context.SetStatus(kZtExecStatusError);
        r_done = true;
        return true;
    }
    stack->ClearBackgroundFilter();
    stack->ClearMarkedOnly();
    return true;
}

void ZtGoStatement::Exec(ZtExecContext& context)
{
    // Emptied before anything else, so that the later tests for an empty result see messages of
    // this statement and not of an earlier one.
    context.SetTheResultToEmpty();
    if (m_widget != nullptr) {
        ZtObject* widget = nullptr;
        if (!ResolveTyped(context, m_widget, kZtChunkTypeWidget, 879, 879, widget)) return;
        if (m_widget_direction == kKindForth)
            ZtInterfaceExecGoForwardInWidget(context, widget);
        else
            ZtInterfaceExecGoBackInWidget(context, widget);
        return;
    }
    if (m_stack == nullptr && m_background == nullptr && m_card == nullptr) {
        context.Throw(231);
        return;
    }
    bool home = false;
    ZtCard* card = nullptr;
    ZtStack* stack = FindStack(context, home, card);
    if (context.HasError()) return;
    if (stack == nullptr) {
        // A stack the text does not name: the result says so.
        if (m_stack != nullptr && m_stack->selector == kKindName) return;
        context.Throw(228);
        return;
    }
    // Going anywhere in a stack ends editing a group of it in place first.
    stack->StopEditingGroup();

    if (m_background != nullptr) {
        ZtGroup* background = nullptr;
        uint32_t kind_class = ZtChunkSelectorClass(m_background->selector);
        if (kind_class == 26) {
            // An ordinal is used directly as a selector and needs no evaluation. An id or a name
            // is evaluated as text; the id is then parsed as a number, and a text that is not a
            // number finds no background.
            background = stack->GetBackgroundByOrdinal(m_background->selector);
        } else if (kind_class == 27 || kind_class == 28) {
            ZtStringRef text = nullptr;
            ValueHold<ZtStringRef> hold_text(text);
            if (!context.EvalExprAsString(m_background->start, 226, text)) return;
            if (kind_class == 27) {
                ZtNumberRef id = nullptr;
                if (ZtNumberParse(text, id)) {
                    background = stack->GetBackgroundById(ZtNumberFetchAsUnsignedInteger(id));
                    ZtValueRelease(id);
                }
            } else {
                background = stack->GetBackgroundByName(text);
            }
        }
        // From here the card lookup in this stack is limited to the background. FindCard removes
        // the filter again.
        if (background != nullptr) stack->SetBackgroundFilter(background);
    }

    uint32_t card_kind = m_card != nullptr ? m_card->selector : 0;
    double count = 1;
    // The card may already be known, when the text of the stack turned out to refer to a card. It
    // is then used as it is and no lookup takes place.
    if (m_card != nullptr && card == nullptr) {
        bool done = false;
        if (!FindCard(context, stack, card, done)) return;
        if (done) return;
        // The count is evaluated as a double and stays 1 when none was given, so a plain "go back"
        // moves by one.
        if ((card_kind == kKindBack || card_kind == kKindForth) && m_card->start != nullptr &&
            !context.EvalExprAsDouble(m_card->start, 227, count))
            return;
    } else if (card == nullptr) {
        stack->ClearBackgroundFilter();
        card = stack->GetCard(kKindThis, kZtEmptyString, kTypeCard);
    }

    ZtStringRef window = nullptr;
    ValueHold<ZtStringRef> hold_window(window);
    // Failure ends the statement before any navigation call, so a bad window name does not move
    // the user.
    if (!m_this_stack && !EvalOptionalString(context, m_window, 229, window)) return;
    context.SetLineAndColumn(m_line, m_column);
    // The order of the tests matters. Home and the relative kinds come first because for the
    // latter card is not set by FindCard; the last two calls are the ones that use the looked-up
    // card as the destination.
    if (home)
        ZtInterfaceExecGoHome(context, card);
    else if (card_kind == kKindStart || card_kind == kKindFinish)
        ZtInterfaceExecGoCardEnd(context, card_kind == kKindStart);
    else if (card_kind == kKindBack || card_kind == kKindForth)
        ZtInterfaceExecGoCardRelative(context, card_kind == kKindForth, count);
    else if (card_kind == kKindRecent)
        ZtInterfaceExecGoRecentCard(context);
    else if (window != nullptr)
        ZtInterfaceExecGoCardInWindow(context, card, window, m_visible, m_this_stack);
    else
        ZtInterfaceExecGoCardAsMode(context, card, m_mode, m_visible, m_this_stack);
}

// ---- toplevel, modal, modeless, palette, popup, pulldown, option, sheet, drawer

ZtOpenStackStatement::~ZtOpenStackStatement()
{
    delete m_target;
    delete m_parent;
    delete m_position;
    delete m_alignment;
    delete m_widget_kind;
    delete m_properties;
}

uint32_t ZtOpenStackStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The widget form leaves m_target null, and that is how Exec recognises it. Both forms then
    // accept the same clauses.
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeWidget)) {
        if (!Operand(scanner, 407, m_widget_kind)) return kError;
    } else if (!ObjectRef(scanner, 407, m_target)) {
        return kError;
    }
    return ParseClauses(scanner);
}

// The clauses are optional but their order is fixed: position, parent stack, alignment,
// properties. They are parsed the same way for the different modes; Exec evaluates just those its
// mode uses. Errors in them share the code 407.
uint32_t ZtOpenStackStatement::ParseClauses(ZtScanner& scanner)
{
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 3) && !Operand(scanner, 407, m_position))
        return kError;
    if (SkipFactor(scanner, kZtKeywordTypeIn, 0)) {
        if (SkipFactor(scanner, kZtKeywordTypeChunk, kKindThis)) {
            SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack);
            // "this stack" is kept as a flag and leaves m_parent null, so there is no name to
            // evaluate for it.
            m_this_stack = true;
        } else if (SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack)) {
            SkipFactor(scanner, kZtKeywordTypeOf, 0);
            SkipFactor(scanner, kZtKeywordTypeChunk, kTypeStack);
            if (!Operand(scanner, 407, m_parent)) return kError;
        } else {
            return Fail(scanner, 407);
        }
    }
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 14)) {
        SkipFactor(scanner, kZtKeywordTypeTo, 11);
        if (!Operand(scanner, 407, m_alignment)) return kError;
    }
    if (SkipWith(scanner)) {
        SkipFactor(scanner, kZtKeywordTypeProperty, 363);
        if (!Operand(scanner, 407, m_properties)) return kError;
    }
    return kOk;
}

void ZtOpenStackStatement::DrawerCodes(ZtStringRef position, ZtStringRef alignment, uint32_t& r_position,
                                       uint32_t& r_alignment)
{
    // Turns the two texts into the drawer's numeric codes. Position 0 and alignment 3 are the
    // answers for a missing or unknown word. The same word gives different codes in the two roles:
    // "left" is 6 as a position but 1 as an alignment.
    r_position = 0;
    r_alignment = 3;
    if (position == nullptr) return;
    // Both texts get a reference of their own, so the releases at the end are right whether the
    // variables still hold the arguments or the pieces cut from position.
    ZtStringRef position_text = ZtRetain(position);
    ZtStringRef alignment_text = alignment != nullptr ? ZtRetain(alignment) : nullptr;
    uint32_t comma = 0;
    // One text can carry both parts when no alignment was passed. For "left,top" the comma is at
    // 4: the first range takes 4 characters, "left", and the second starts at 5 with 8 - 4 - 1 = 3
    // characters, "top". The result is position 6 and alignment 6.
    if (alignment == nullptr &&
        ZtStringFirstIndexOfChar(position, ',', 0, kZtStringOptionCompareExact, comma)) {
        ZtStringRef before = nullptr;
        ZtStringRef after = nullptr;
        uint32_t length = ZtStringGetLength(position);
        if (ZtStringCopySubstring(position, ZtRange{0, comma}, before) &&
            ZtStringCopySubstring(position, ZtRange{comma + 1, length - comma - 1}, after)) {
            ZtValueRelease(position_text);
            position_text = before;
            alignment_text = after;
            // The pieces now belong to position_text and alignment_text. Clearing the local names
            // keeps the two releases below from dropping them, while a single piece from a
            // half-failed split is still released there.
            before = after = nullptr;
        }
        if (before != nullptr) ZtValueRelease(before);
        if (after != nullptr) ZtValueRelease(after);
    }
    if (TextIs(position_text, "right"))
        r_position = 5;
    else if (TextIs(position_text, "left"))
        r_position = 6;
    else if (TextIs(position_text, "top"))
        r_position = 7;
    else if (TextIs(position_text, "bottom"))
        r_position = 8;
    if (alignment_text != nullptr) {
        if (TextIs(alignment_text, "right"))
            r_alignment = 5;
        else if (TextIs(alignment_text, "bottom"))
            r_alignment = 10;
        else if (TextIs(alignment_text, "top"))
            r_alignment = 6;
        else if (TextIs(alignment_text, "left"))
            r_alignment = 1;
        ZtValueRelease(alignment_text);
    }
    ZtValueRelease(position_text);
}

void ZtOpenStackStatement::ExecWidget(ZtExecContext& context)
{
    ZtNameRef kind = nullptr;
    ValueHold<ZtNameRef> hold_kind(kind);
    if (!context.EvalExprAsName(m_widget_kind, 582, kind)) return;
    ZtPoint point{};
    const ZtPoint* position = nullptr;
    if (!EvalOptionalPoint(context, m_position, 582, point, position)) return;
    ZtArrayRef properties = nullptr;
    ValueHold<ZtArrayRef> hold_properties(properties);
    if (m_properties != nullptr) {
        if (!context.EvalExprAsArray(m_properties, 582, properties)) return;
    } else if (!ZtArrayCreateMutable(properties)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtInterfaceExecPopupWidget(context, kind, position, properties);
}

void ZtOpenStackStatement::Exec(ZtExecContext& context)
{
    // The widget form was parsed without a target. It returns here, before the result is emptied.
    if (m_target == nullptr) {
        ExecWidget(context);
        return;
    }
    context.SetTheResultToEmpty();
    // A button or a stack the reference designates; any other reference is a stack's name.
    ZtObject* object = nullptr;
    {
        // Resolving the reference is an attempt: a failure is normal when the script gives a
        // stack's name, so errors are suppressed and a separate context is used. An object of
        // another type is treated like no object.
        g_errorSuppression += 1;
        ZtExecContext attempt(context);
        uint32_t part = 0;
        if (!m_target->GetObjectAndPart(attempt, object, part, false) || object == nullptr ||
            (object->GetType() != kZtChunkTypeButton && object->GetType() != kTypeStack))
            object = nullptr;
        g_errorSuppression -= 1;
    }
    ZtNameRef name = nullptr;
    ValueHold<ZtNameRef> hold_name(name);
    // From here on exactly one of object and name is usable, and the calls below come in pairs for
    // the two cases. If the target does not evaluate to a name either, error 582 is raised.
    if (object == nullptr && !context.EvalExprAsName(m_target, 582, name)) return;
    if (object != nullptr && object->GetType() == kZtChunkTypeButton) {
        // A button has a popup form alone, so a mode other than 8 is error 583.
        if (m_mode != 8) {
            context.Throw(583);
            return;
        }
        ZtPoint point{};
        const ZtPoint* position = nullptr;
        if (!EvalOptionalPoint(context, m_position, 582, point, position)) return;
        ZtInterfaceExecPopupButton(context, object, position);
        return;
    }
    switch (m_mode) {
    case 6:
    // Sheets and drawers share the parent operand, which may stay null. Mode 6, the sheet, leaves
    // right after it, so position and alignment are evaluated for a drawer alone.
    case 13: {
        ZtNameRef parent = nullptr;
        ValueHold<ZtNameRef> hold_parent(parent);
        if (!context.EvalOptionalExprAsNullable(m_parent, 582, parent)) return;
        if (m_mode == 6) {
            if (object != nullptr)
                ZtInterfaceExecSheetStack(context, object, parent, m_this_stack);
            else
                ZtInterfaceExecSheetStackByName(context, name, parent, m_this_stack);
            return;
        }
        ZtStringRef position_text = nullptr;
        ValueHold<ZtStringRef> hold_position(position_text);
        ZtStringRef alignment_text = nullptr;
        ValueHold<ZtStringRef> hold_alignment(alignment_text);
        if (!EvalOptionalString(context, m_position, 582, position_text)) return;
        // An alignment without a position is not evaluated, because DrawerCodes returns its
        // defaults as soon as the position is null.
        if (position_text != nullptr && !EvalOptionalString(context, m_alignment, 582, alignment_text))
            return;
        uint32_t position = 0;
        uint32_t alignment = 3;
        DrawerCodes(position_text, alignment_text, position, alignment);
        if (object != nullptr)
            ZtInterfaceExecDrawerStack(context, object, parent, m_this_stack, position, alignment);
        else
            ZtInterfaceExecDrawerStackByName(context, name, parent, m_this_stack, position, alignment);
        return;
    }
    case 7:
    case 8:
    // The popup call gets the mode itself, which is how it tells 7, 8 and 9 apart.
    case 9: {
        ZtPoint point{};
        const ZtPoint* position = nullptr;
        if (!EvalOptionalPoint(context, m_position, 582, point, position)) return;
        if (object != nullptr)
            ZtInterfaceExecPopupStack(context, object, position, m_mode);
        else
            ZtInterfaceExecPopupStackByName(context, name, position, m_mode);
        return;
    }
    default:
        if (object != nullptr)
            ZtInterfaceExecOpenStack(context, object, m_mode);
        else
            ZtInterfaceExecOpenStackByName(context, name, m_mode);
        return;
    }
}

// ---- hide

ZtHideStatement::~ZtHideStatement()
{
    delete m_object;
    delete m_effect;
}

uint32_t ZtHideStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 179);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableShowTargets, entry) == kOk) {
        uint32_t id = entry->id;
        // These words may start a picture or window form, or an ordinary object reference such as
        // "card 2". The next word decides; if it is neither, the first word is given back and the
        // reference is parsed from it below.
        if (id == kWhatCards || id == kWhatBackground) {
            if (Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, kWhatPicture)) {
                m_what = kWhatPicture;
                m_card = id == kWhatCards;
                return kOk;
            }
            if (Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, kWhatWindow)) {
                m_what = kWhatWindowPicture;
                return kOk;
            }
            scanner.Backup();
        } else if (id == kWhatWindow) {
            // Here the word is the start of an object reference, so it goes back to the scanner
            // and ObjectRef reads it.
            scanner.Backup();
        } else if (id == kWhatGroups) {
            m_what = kWhatGroups;
            return kOk;
        } else if (id == kWhatPicture) {
            m_what = kWhatPicture;
            SkipFactor(scanner, kZtKeywordTypeOf, 0);
            return ObjectRef(scanner, 179, m_object) ? kOk : kError;
        } else {
            m_what = id;
            // Reads on past further words of the same table, so a target written with several
            // words is consumed whole. The body is empty because NextIn does the advancing.
            while (NextIn(scanner, kZtKeywordTableShowTargets, entry)) {
            }
            return kOk;
        }
    } else {
        scanner.Backup();
    }
    if (!ObjectRef(scanner, 179, m_object)) return kError;
    return ParseEffectClause(scanner, 178, m_effect);
}

void ZtHideStatement::Exec(ZtExecContext& context)
{
    switch (m_what) {
    case kWhatObject: {
        ZtObject* object = nullptr;
        uint32_t part = 0;
        // The part is resolved together with the object, but only the call with an effect takes
        // it.
        if (!ResolveObject(context, m_object, 246, object, part)) return;
        if (m_effect != nullptr)
            ZtInterfaceExecHideObjectWithEffect(context, object, part, m_effect);
        else
            ZtInterfaceExecHideObject(context, object);
        return;
    }
    case kWhatGroups:
        ZtInterfaceExecHideGroups(context);
        return;
    case kWhatMenuBar:
        ZtInterfaceExecHideMenuBar(context);
        return;
    case kWhatMessageBox:
        ZtIdeExecHideMessageBox(context);
        return;
    case kWhatTaskBar:
        ZtInterfaceExecHideTaskBar(context);
        return;
    default:
        return;
    }
}

// ---- show

ZtShowStatement::~ZtShowStatement()
{
    delete m_object;
    delete m_position;
    delete m_effect;
}

uint32_t ZtShowStatement::ParseObjectForm(ZtScanner& scanner)
{
    if (!ObjectRef(scanner, 381, m_object)) return kError;
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 3)) {
        if (!Operand(scanner, 380, m_position)) return kError;
    } else if (SkipFactor(scanner, kZtKeywordTypeChunk, kTypeCard) ||
               SkipFactor(scanner, kZtKeywordTypePlural, kTypeCard)) {
        m_what = kWhatCards;
    }
    return ParseEffectClause(scanner, 379, m_effect);
}

uint32_t ZtShowStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 381);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableShowTargets, entry) != kOk) {
        // The token is not a target word, so it is given back and read as the beginning of an
        // object reference.
        scanner.Backup();
        return ParseObjectForm(scanner);
    }
    uint32_t id = entry->id;
    switch (id) {
    case kWhatAll:
    case kWhatMarked:
        if (!SkipFactor(scanner, kZtKeywordTypePlural, kTypeCard)) return Fail(scanner, 381);
        m_what = id;
        return kOk;
    case kWhatCards:
    case kWhatBackground:
        if (Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, kWhatPicture)) {
            m_what = kWhatPicture;
            m_card = id == kWhatCards;
            return kOk;
        }
        if (Skip(scanner, kZtKeywordTableShowTargets, kZtKeywordTypeOption, kWhatWindow)) {
            m_what = kWhatWindowPicture;
            return kOk;
        }
        // As in hide, a card or background that is not followed by a picture or window word is the
        // start of a reference such as "card 2".
        scanner.Backup();
        return ParseObjectForm(scanner);
    case kWhatWindow:
        scanner.Backup();
        return ParseObjectForm(scanner);
    case kWhatGroups:
        m_what = kWhatGroups;
        return kOk;
    case kWhatPicture:
        m_what = kWhatPicture;
        SkipFactor(scanner, kZtKeywordTypeOf, 0);
        return ParseObjectForm(scanner);
    default:
        m_what = id;
        while (NextIn(scanner, kZtKeywordTableShowTargets, entry)) {
        }
        if (SkipFactor(scanner, kZtKeywordTypePreposition, 3) && !Operand(scanner, 380, m_position))
            return kError;
        return kOk;
    }
}

void ZtShowStatement::Exec(ZtExecContext& context)
{
    switch (m_what) {
    case kWhatAll:
        ZtInterfaceExecShowAllCards(context);
        return;
    case kWhatObject: {
        ZtObject* object = nullptr;
        uint32_t part = 0;
        if (!ResolveObject(context, m_object, 547, object, part)) return;
        ZtPoint point{};
        const ZtPoint* position = nullptr;
        // The position may be null, which the calls below receive as "no position given". It is
        // evaluated before the object is shown, so a bad point changes nothing on the screen.
        if (!EvalOptionalPoint(context, m_position, 546, point, position)) return;
        if (m_effect != nullptr)
            ZtInterfaceExecShowObjectWithEffect(context, object, part, position, m_effect);
        else
            ZtInterfaceExecShowObject(context, object, part, position);
        return;
    }
    case kWhatCards: {
        if (m_object == nullptr) {
            context.Throw(545);
            return;
        }
        uint32_t count = 0;
        // For this form m_object holds the number of cards and not an object, so it is evaluated
        // as an integer.
        if (!context.EvalExprAsUInt(m_object, 545, count)) return;
        ZtInterfaceExecShowCards(context, count);
        return;
    }
    case kWhatGroups:
        ZtInterfaceExecShowGroups(context);
        return;
    case kWhatMarked:
        ZtInterfaceExecShowMarkedCards(context);
        return;
    case kWhatMenuBar:
        ZtInterfaceExecShowMenuBar(context);
        return;
    case kWhatMessageBox:
        ZtIdeExecShowMessageBox(context);
        return;
    case kWhatTaskBar:
        ZtInterfaceExecShowTaskBar(context);
        return;
    default:
        return;
    }
}

// ---- lock, unlock

namespace {

// ["the"] WHAT of the lock table; after "dialog", "dialogs" or "error" one more lock word is skipped.
uint32_t ParseLockWhat(ZtScanner& scanner, uint32_t no_token, uint32_t not_what, uint32_t& r_what)
{
    SkipThe(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, no_token);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableLockTargets, entry) != kOk) return Fail(scanner, not_what);
    r_what = entry->id;
    // The result of this read is ignored, since the second word is optional. r_what was stored
    // before it, so the extra word does not change what is locked.
    if (r_what == kLockDialogs) NextIn(scanner, kZtKeywordTableLockTargets, entry);
    return kOk;
}

} // namespace

ZtLockStatement::~ZtLockStatement()
{
    delete m_rectangle;
}

uint32_t ZtLockStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (ParseLockWhat(scanner, 222, 223, m_what) != kOk) return kError;
    // Only a screen lock can be followed by the effect words; for other targets, or when no such
    // word follows, the statement ends here.
    if (m_what != kLockScreen || !Skip(scanner, kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 2))
        return kOk;
    // Once the first word has matched, the whole phrase is required. The target changes to the
    // lock for an effect only after both words were found.
    if (!Skip(scanner, kZtKeywordTableStatements, kZtKeywordTypeStatement, 131) ||
        !Skip(scanner, kZtKeywordTableVisualEffects, kZtKeywordTypeVisualEffect, 1))
        return Fail(scanner, 223);
    m_what = kLockScreenForEffect;
    if (SkipFactor(scanner, kZtKeywordTypeIn, 6)) {
        // Having read "in", the parser insists on the rectangle property and then on its value;
        // the two failures have their own codes, 518 and 517.
        if (!SkipFactor(scanner, kZtKeywordTypeProperty, 262)) return Fail(scanner, 518);
        if (!Operand(scanner, 517, m_rectangle)) return kError;
    }
    return kOk;
}

void ZtLockStatement::Exec(ZtExecContext& context)
{
    switch (m_what) {
    case 1:
        ZtLegacyExecLockColormap(context);
        return;
    case 2:
        ZtInterfaceExecLockCursor(context);
        return;
    case 3:
        ZtEngineExecLockErrors(context);
        return;
    case 4:
        ZtInterfaceExecLockMenus(context);
        return;
    case 5:
        ZtEngineExecLockMessages(context);
        return;
    case 6:
        ZtInterfaceExecLockMoves(context);
        return;
    case 7:
        ZtInterfaceExecLockRecent(context);
        return;
    case kLockScreen:
        ZtInterfaceExecLockScreen(context);
        return;
    case kLockScreenForEffect: {
        ZtRectangle rectangle{};
        // A null pointer tells the call that no rectangle was given, which an empty rectangle
        // could not express.
        const ZtRectangle* pointer = nullptr;
        if (m_rectangle != nullptr) {
            if (!context.EvalExprAsRectangle(m_rectangle, 754, rectangle)) return;
            pointer = &rectangle;
        }
        ZtInterfaceExecLockScreenForEffect(context, pointer);
        return;
    }
    case 10:
        ZtPasteboardExecLockClipboard(context);
        return;
    default:
        return;
    }
}

ZtUnlockStatement::~ZtUnlockStatement()
{
    delete m_effect;
}

uint32_t ZtUnlockStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (ParseLockWhat(scanner, 435, 436, m_what) != kOk) return kError;
    // An effect can follow the unlocking of the screen alone, so for other targets the next word
    // is left unread.
    if (m_what != kLockScreen) return kOk;
    return ParseEffectClause(scanner, 434, m_effect);
}

void ZtUnlockStatement::Exec(ZtExecContext& context)
{
    switch (m_what) {
    case 1:
        ZtLegacyExecUnlockColormap(context);
        return;
    case 2:
        ZtInterfaceExecUnlockCursor(context);
        return;
    case 3:
        ZtEngineExecUnlockErrors(context);
        return;
    case 4:
        ZtInterfaceExecUnlockMenus(context);
        return;
    case 5:
        ZtEngineExecUnlockMessages(context);
        return;
    case 6:
        ZtInterfaceExecUnlockMoves(context);
        return;
    case 7:
        ZtInterfaceExecUnlockRecent(context);
        return;
    case kLockScreen:
        // The effect object stays owned by the statement, which deletes it in its destructor. The
        // same statement can therefore run again with it.
        if (m_effect != nullptr)
            ZtInterfaceExecUnlockScreenWithEffect(context, m_effect);
        else
            ZtInterfaceExecUnlockScreen(context);
        return;
    case 10:
        ZtPasteboardExecUnlockClipboard(context);
        return;
    default:
        return;
    }
}

// ---- push, pop

ZtPushStatement::~ZtPushStatement()
{
    delete m_card;
}

uint32_t ZtPushStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kKindRecent)) {
        m_recent = true;
        SkipFactor(scanner, kZtKeywordTypeChunk, kTypeCard);
        return kOk;
    }
    if (SkipFactor(scanner, kZtKeywordTypeChunk, kTypeCard)) {
        // "push card" alone means the current card and leaves m_card null. When more follows, the
        // word is given back, because ObjectRef has to read a reference like "card 3" from its
        // noun.
        if (AtStatementEnd(scanner)) return kOk;
        scanner.Backup();
    }
    return ObjectRef(scanner, 299, m_card) ? kOk : kError;
}

void ZtPushStatement::Exec(ZtExecContext& context)
{
    // Three sources in order: a given card, the recent card, or the current one when Parse set
    // neither field.
    if (m_card != nullptr) {
        ZtObject* card = nullptr;
        if (!ResolveTyped(context, m_card, kTypeCard, 464, 463, card)) return;
        ZtInterfaceExecPushCard(context, card);
    } else if (m_recent) {
        ZtInterfaceExecPushRecentCard(context);
    } else {
        ZtInterfaceExecPushCurrentCard(context);
    }
}

ZtPopStatement::~ZtPopStatement()
{
    delete m_container;
}

uint32_t ZtPopStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!SkipFactor(scanner, kZtKeywordTypeChunk, 0)) return Fail(scanner, 281);
    ZtTokenClass token_class;
    // The end of the script is a valid end of the statement, not an error. Exec then finds no
    // container and pops straight to the last card.
    if (scanner.Next(token_class) != kOk) return kOk;
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) != kOk || entry->type != kZtKeywordTypePreposition) {
        // The token belongs to something else, so it is given back and the statement ends without
        // a container.
        scanner.Backup();
        return kOk;
    }
    // These are the three ways to put text into a container. Another preposition is error 280, so
    // Exec can treat whatever is not 1 or 4 as 7.
    if (entry->id != 1 && entry->id != 4 && entry->id != 7) return Fail(scanner, 280);
    m_preposition = entry->id;
    return ObjectRef(scanner, 279, m_container, true) ? kOk : kError;
}

void ZtPopStatement::Exec(ZtExecContext& context)
{
    if (m_container == nullptr) {
        ZtInterfaceExecPopToLast(context);
        return;
    }
    ZtStringRef value = nullptr;
    ValueHold<ZtStringRef> hold_value(value);
    // The pop happens before the container is written, so if SetText fails the entry has already
    // been popped. A null value means there is nothing to write.
    ZtInterfaceExecPop(context, value);
    if (context.HasError() || value == nullptr) return;
    // "after" 1, "before" 4 and "into" 7 are the put prepositions 2, 3 and 1.
    uint32_t mode = m_preposition == 1 ? 2 : m_preposition == 4 ? 3 : 1;
    if (!m_container->SetText(context, value, mode, false) || context.HasError()) context.Throw(397);
}

// ---- save, compact

ZtSaveStatement::~ZtSaveStatement()
{
    delete m_stack;
    delete m_file;
    delete m_format;
}

uint32_t ZtSaveStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ObjectRef(scanner, 355, m_stack)) return kError;
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 2) && !Operand(scanner, 356, m_file)) return kError;
    if (SkipWith(scanner)) {
        // The clause has two forms that exclude each other: the flag for the newest format, or an
        // expression that names one. Exec relies on this and tests the format first. If neither
        // follows, the error is 569.
        if (SkipFactor(scanner, kZtKeywordTypePreposition, 21)) {
            if (!SkipFactor(scanner, kZtKeywordTypeFunction, 78)) return Fail(scanner, 569);
            m_newest = true;
        } else if (SkipFactor(scanner, kZtKeywordTypeFunction, 78)) {
            if (!Operand(scanner, 569, m_format)) return kError;
        } else {
            return Fail(scanner, 569);
        }
    }
    return kOk;
}

void ZtSaveStatement::Exec(ZtExecContext& context)
{
    ZtObject* stack = nullptr;
    if (!ResolveTyped(context, m_stack, kTypeStack, 519, 520, stack)) return;
    ZtStringRef file = nullptr;
    ValueHold<ZtStringRef> hold_file(file);
    // File and format are both evaluated before anything is saved, so a failing operand leaves no
    // half-done save behind.
    if (!EvalOptionalString(context, m_file, 517, file)) return;
    ZtStringRef format = nullptr;
    ValueHold<ZtStringRef> hold_format(format);
    if (!EvalOptionalString(context, m_format, 883, format)) return;
    // File and format choose one of six calls: with or without a file, and for each a given
    // format, the newest one, or no choice of format.
    if (file != nullptr) {
        if (format != nullptr)
            ZtInterfaceExecSaveStackAsWithVersion(context, stack, file, format);
        else if (m_newest)
            ZtInterfaceExecSaveStackAsWithNewestVersion(context, stack, file);
        else
            ZtInterfaceExecSaveStackAs(context, stack, file);
    } else if (format != nullptr) {
        ZtInterfaceExecSaveStackWithVersion(context, stack, format);
    } else if (m_newest) {
        ZtInterfaceExecSaveStackWithNewestVersion(context, stack);
    } else {
        ZtInterfaceExecSaveStack(context, stack);
    }
}

ZtCompactStatement::~ZtCompactStatement()
{
    delete m_stack;
}

uint32_t ZtCompactStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ObjectRef(scanner, 53, m_stack) ? kOk : kError;
}

void ZtCompactStatement::Exec(ZtExecContext& context)
{
    ZtObject* stack = nullptr;
    // The reference must resolve to a stack: error 110 is for one that designates nothing and 111
    // for an object of another type.
    if (!ResolveTyped(context, m_stack, kTypeStack, 110, 111, stack)) return;
    ZtLegacyExecCompactStack(context, stack);
}
