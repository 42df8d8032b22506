// Marking cards by a condition or by finding text on them, finding text from card to card, and
// pruning the card data of controls.

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/expression.h"
#include "engine/text/field.h"

namespace {

// Runs through the card ring with m_current_card pointed straight at each card, so that a
// condition or a field expression is evaluated against that card without the messages SetCard
// would send, and puts the stack's own card back at the end. Find and MarkCardsByFinding both cut
// their text with SplitFindText, let SearchCard test the card for the whole set of words, and
// release the words with FreeWords. g_foundField holds the found text from one search to the next,
// so it has to be cleared between cards. Pruning stands apart: it visits the stack's controls and
// then recurses into its substacks.
enum : uint32_t
{
    kErrorMarkCondition = 298,
    kFindFormNormal = 1,
    kFindFormWord = 3,
    kFindFormCharacters = 4,
    kFieldType = 59,
};

bool IsSpace(ZtChar unit)
{
    return ZtUnicodeIsWhitespace(unit);
}

// `count` is the number of strings really made, so a half-filled array can be freed too; a null
// array with a count of 0 does nothing.
void FreeWords(ZtStringRef* words, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        ZtValueRelease(words[i]);
    if (words != nullptr) ZtMemoryDeleteArray(words);
}

void ClearFoundText()
{
    if (g_foundField != nullptr) g_foundField->ClearFound();
}

// The cards of the ring from `start` round to the card before it.
template <typename Visit> void ForEachCardFrom(ZtCard* start, Visit visit)
{
    if (start == nullptr) return;
    ZtCard* card = start;
    do {
        // The link is read before the visit, so the step to the next card does not depend on what
        // the visitor did to this one.
        ZtCard* next = static_cast<ZtCard*>(card->Next());
        if (!visit(card)) return;
        card = next;
    } while (card != start);
}

} // namespace

// Only cards for which the condition holds are changed, to `mark`; the others keep the mark they
// had. Without a condition the whole ring is set. An error ends the walk at that card, and cards
// already changed stay changed.
void ZtStack::MarkCardsWhere(ZtExecContext& context, ZtExpression* condition, bool mark)
{
    if (m_card_ring == nullptr) return;
    if (condition == nullptr) {
        ForEachCardFrom(m_card_ring, [mark](ZtCard* card) {
            card->SetMark(mark);
            return true;
        });
        return;
    }
    ZtCard* saved = m_current_card;
    ForEachCardFrom(m_card_ring, [&](ZtCard* card) {
        m_current_card = card;
        ZtExecValue value = ZtExecValueMakeNone();
        ++g_errorSuppression;
        condition->Eval(context, value);
        --g_errorSuppression;
        // The condition's own errors are not recorded; the failure is.
        if (context.HasError()) {
            ZtExecValueRelease(value);
            context.Throw(kErrorMarkCondition);
            return false;
        }
        ZtExecValue converted = ZtExecValueMakeNone();
        ZtExecValueConvert(context, value, kZtExecValueTypeValueRef, converted);
        if (context.HasError()) {
            context.Throw(kErrorMarkCondition);
            return false;
        }
        // Compared by reference with the one true value: any other result, false or not a boolean
        // at all, leaves the card's mark alone.
        if (converted.valueref_value == ZtValueRef(kZtTrue)) card->SetMark(mark);
        ZtExecValueRelease(converted);
        return true;
    });
    m_current_card = saved;
}

// Counts the words first, then copies them into an array of exactly that size. "red  car" with a
// splitting form counts 2 and yields the ranges (0, 3) and (5, 3); any other form gives the whole
// text as one entry. The caller owns the array and its strings.
bool ZtStack::SplitFindText(uint32_t form, ZtStringRef text, ZtStringRef*& r_words, uint32_t& r_count)
{
    r_words = nullptr;
    r_count = 0;
    uint32_t length = ZtStringGetLength(text);
    uint32_t words = 0;
    bool splits = form == kFindFormNormal || form == kFindFormWord || form == kFindFormCharacters;
    if (splits) {
        for (uint32_t i = 0; i < length;) {
            while (i < length && IsSpace(ZtStringGetCharAtIndex(text, i)))
                ++i;
            if (i == length) break;
            ++words;
            while (i < length && !IsSpace(ZtStringGetCharAtIndex(text, i)))
                ++i;
        }
    }
    // Reached by a form that does not split, and also by a text that is empty or all whitespace.
    // The text is retained so that FreeWords can release it like a copied word.
    if (words == 0) {
        if (!ZtMemoryNewArray(1, r_words)) return false;
        r_words[0] = ZtRetain(text);
        r_count = 1;
        return true;
    }
    ZtStringRef* list = nullptr;
    if (!ZtMemoryNewArray(words, list)) return false;
    uint32_t made = 0;
    for (uint32_t i = 0; i < length && made < words;) {
        // Needs no test against the length: while made is below words, the first pass has proved
        // that another non-space character lies ahead.
        while (IsSpace(ZtStringGetCharAtIndex(text, i)))
            ++i;
        uint32_t start = i;
        while (i < length && !IsSpace(ZtStringGetCharAtIndex(text, i)))
            ++i;
        if (!ZtStringCopySubstring(text, ZtRange{start, i - start}, list[made])) {
            FreeWords(list, made);
            return false;
        }
        ++made;
    }
    r_words = list;
    r_count = made;
    return true;
}

// True only when every word is found on m_current_card. False means either no hit or an error, so
// callers look at context.HasError() to tell them apart. `resume` counts only for a search of the
// whole card, not for one in a given field.
bool ZtStack::SearchCard(ZtExecContext& context, uint32_t form, ZtStringRef* words, uint32_t count,
                         ZtExpression* field, bool resume)
{
    ZtCard* card = m_current_card;
    if (card == nullptr || count == 0) return false;
    if (field != nullptr) {
        ZtChunk* chunk = dynamic_cast<ZtChunk*>(field);
        if (chunk == nullptr) return false;
        ZtObjectRef target = {nullptr, 0};
        ++g_errorSuppression;
        chunk->ResolveObject(context, target, false);
        --g_errorSuppression;
        if (context.HasError()) {
            // A field that does not resolve on this card is no hit; the search goes on.
            context.SetStatus(kZtExecStatusNormal);
            return false;
        }
        // The type test guards the cast below: an expression may resolve to an object that is not
        // a field, which counts as no hit.
        if (target.object == nullptr || target.object->GetType() != kFieldType) return false;
        ZtField* found_in = static_cast<ZtField*>(target.object);
        for (uint32_t i = 0; i < count; ++i)
            if (!found_in->Find(context, card->GetId(), form, words[i], i == 0)) return false;
        return true;
    }
    for (uint32_t i = 0; i < count; ++i)
        // The first word is marked; the others need only be found.
        if (!card->Search(context, form, words[i], i == 0 && resume, i == 0)) return false;
    return true;
}

// Goes once round the ring from the current card and stops at the first hit. The result is set to
// "not found", or to empty after a hit.
void ZtStack::Find(ZtExecContext& context, uint32_t form, ZtStringRef text, ZtExpression* field)
{
    ZtStringRef* words = nullptr;
    uint32_t count = 0;
    if (!SplitFindText(form, text, words, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtCard* start = m_current_card;
    if (start == nullptr) {
        FreeWords(words, count);
        if (!context.SetTheResultToCString("not found")) context.SetStatus(kZtExecStatusError);
        return;
    }
    // Text still found from an earlier find means this one carries on from it, on the starting
    // card only.
    bool resume = g_foundField != nullptr;
    ZtCard* hit = nullptr;
    ZtCard* card = start;
    do {
        m_current_card = card;
        if (SearchCard(context, form, words, count, field, resume)) {
            hit = card;
            break;
        }
        if (context.HasError()) break;
        // Later cards are searched from their beginning.
        ClearFoundText();
        resume = false;
        card = static_cast<ZtCard*>(card->Next());
    } while (card != start);
    FreeWords(words, count);
    // Must come before SetCard below, which compares its card with m_current_card: left on the
    // hit, it would see no change and skip the close and open steps.
    m_current_card = start;
    if (context.HasError()) return;
    if (hit == nullptr) {
        DirtyAll();
        if (!context.SetTheResultToCString("not found")) context.SetStatus(kZtExecStatusError);
        return;
    }
    if (hit != start) {
        // Going to the card clears the found text of the last find; this find's is kept aside.
        ZtField* found = g_foundField;
        g_foundField = nullptr;
        SetCard(hit, true, false);
        g_foundField = found;
    }
    // Handlers run by SetCard may have closed the stack, so this is asked again before the found
    // text is shown.
    if (IsOpen() && g_foundField != nullptr) g_foundField->ShowFound();
    context.SetTheResultToEmpty();
}

// Unlike Find, this does not stop at a hit and never goes to another card. With no current card
// the walk ends at once, and the words are still freed.
void ZtStack::MarkCardsByFinding(ZtExecContext& context, uint32_t form, ZtStringRef text, ZtExpression* field,
                                 bool mark)
{
    ClearFoundText();
    ZtStringRef* words = nullptr;
    uint32_t count = 0;
    if (!SplitFindText(form, text, words, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtCard* start = m_current_card;
    ForEachCardFrom(start, [&](ZtCard* card) {
        m_current_card = card;
        // A card that finds only some of the words may have marked the first: that goes too.
        bool found = SearchCard(context, form, words, count, field, false);
        ClearFoundText();
        if (found) card->SetMark(mark);
        return !context.HasError();
    });
    m_current_card = start;
    FreeWords(words, count);
    ClearFoundText();
}

void ZtStack::PruneAllCardData()
{
    StopEditingGroup();
    ZtControl* control = m_controls;
    if (control != nullptr) {
        do {
            control->PruneCardData();
            control = static_cast<ZtControl*>(control->Next());
        } while (control != m_controls);
    }
    ZtStack* substack = m_substacks;
    if (substack != nullptr) {
        do {
            substack->PruneAllCardData();
            substack = static_cast<ZtStack*>(substack->Next());
        } while (substack != m_substacks);
    }
}
