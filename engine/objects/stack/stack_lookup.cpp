// Object lookup in a stack: cards, backgrounds, groups, clips and controls by ordinal, position, id
// and name, the widest searches through the stack's family and every stack, and stacks by name,
// alternate id and window.

#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"

namespace {

// The order of these codes matters as well as their values: FindControlById takes a cached object
// whose type is above kTypeCard, such as 47 or 48, as a control when kTypeControl is asked for.
constexpr uint32_t kTypeStack = 41;
constexpr uint32_t kTypeAudioClip = 42;
constexpr uint32_t kTypeVideoClip = 43;
constexpr uint32_t kTypeBackground = 44;
constexpr uint32_t kTypeCard = 45;
constexpr uint32_t kTypeGroup = 47;
constexpr uint32_t kTypeControl = 48;

// The modes from kModeFirst to kModeTenth must stay consecutive, since IndexForOrdinal turns them
// into an index by subtraction.
constexpr uint32_t kModeThis = 10;
constexpr uint32_t kModeFirst = 11;
constexpr uint32_t kModeTenth = 20;
constexpr uint32_t kModeLast = 21;
constexpr uint32_t kModeNext = 22;
constexpr uint32_t kModePrevious = 23;
constexpr uint32_t kModeMiddle = 24;
constexpr uint32_t kModeAny = 25;
constexpr uint32_t kModeId = 27;
constexpr uint32_t kModeExpression = 28;

// The object lists are circular: the node after the last is the head again. A walk therefore
// starts with a null test for the empty list and ends when it is back at the head; without that
// second test it would go round forever. The cast relies on a ring holding nodes of type T.
template <typename T> T* NextIn(T* node)
{
    return static_cast<T*>(node->Next());
}

template <typename T> T* PreviousIn(T* node)
{
    return static_cast<T*>(node->Previous());
}

// Tells a numeric text from a name. Zero parses as a position too, so callers refuse it themselves
// before they subtract 1 to get an index.
bool IsPosition(ZtStringRef text, uint16_t& r_position)
{
    return text != nullptr && ZtUtilStringToUInt16(text, r_position);
}

bool MatchesName(ZtObject* object, ZtStringRef text, uint32_t type)
{
    return text != nullptr && ZtObjectMatchesReference(ZtNameGetString(object->GetName()), text, type);
}

// The index an ordinal picks among `count` objects, or false when it picks none.
bool IndexForOrdinal(uint32_t mode, uint32_t count, uint32_t& r_index)
{
    // These need no count: mode 13 gives index 2 even if fewer than three objects exist. The
    // caller's walk then runs out and yields null, which is why callers skip the counting for this
    // range.
    if (mode >= kModeFirst && mode <= kModeTenth) {
        r_index = mode - kModeFirst;
        return true;
    }
    // Guards the last case, where count - 1 would wrap round to a huge index, and keeps the random
    // pick from being asked for a number out of none.
    if (count == 0) return false;
    switch (mode) {
    case kModeLast:
        r_index = count - 1;
        return true;
    case kModeMiddle:
        // Rounds towards the later object for even counts: 5 objects give index 2, the third, and
        // 4 objects give index 2 as well.
        r_index = count / 2;
        return true;
    case kModeAny:
        r_index = uint32_t(ZtUtilRandomInteger(int32_t(count)));
        // A negative random result would have become a very large unsigned number, so this one
        // comparison rejects results on both sides of the range.
        return r_index < count;
    default:
        return false;
    }
}

// A name made from a lookup text: the controls' lookups take names.
class LookupName
{
public:
    // A null text or a failed creation leaves the object holding a null name, which
    // FindByNameInRing answers with no match. An error caught here is released, so a lookup that
    // cannot make its name ends as "not found" and not as an error.
    explicit LookupName(ZtStringRef text)
    {
        if (text == nullptr || !ZtNameCreate(text, m_name)) {
            m_name = nullptr;
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    ~LookupName() { ZtValueRelease(m_name); }
    // Copying is ruled out because the destructor releases the name: two copies would release the
    // same one twice.
    LookupName(const LookupName&) = delete;
    LookupName& operator=(const LookupName&) = delete;
    ZtNameRef Get() const { return m_name; }

private:
    ZtNameRef m_name = nullptr;
};

// Asks each control of a ring for the `index`-th object of the type, one countdown along the ring.
ZtControl* FindNthInRing(ZtControl* ring, uint32_t type, uint32_t index)
{
    // The countdown has 16 bits, so a larger index must be turned away before the cast: 65536
    // would become 0 and pick the first object.
    if (index > 0xFFFF) return nullptr;
    uint16_t countdown = uint16_t(index);
    for (ZtControl* control = ring; control != nullptr;) {
        // The same countdown goes to each control in turn, so that the search carries on where the
        // previous control left off and does not restart at each one.
        ZtControl* found = control->FindNth(type, countdown);
        if (found != nullptr) return found;
        control = NextIn(control);
        if (control == ring) break;
    }
    return nullptr;
}

ZtControl* FindByNameInRing(ZtControl* ring, uint32_t type, ZtNameRef name)
{
    // Covers a LookupName that could not be made, as well as one made from a null text.
    if (name == nullptr) return nullptr;
    for (ZtControl* control = ring; control != nullptr;) {
        ZtControl* found = control->FindByName(type, name);
        if (found != nullptr) return found;
        control = NextIn(control);
        if (control == ring) break;
    }
    return nullptr;
}

ZtControl* FindByIdInRing(ZtControl* ring, uint32_t type, uint32_t id, bool also_alternate_id)
{
    for (ZtControl* control = ring; control != nullptr;) {
        ZtControl* found = control->FindById(type, id, also_alternate_id);
        if (found != nullptr) return found;
        control = NextIn(control);
        if (control == ring) break;
    }
    return nullptr;
}

// The next (or previous) group of the control ring after `from`, wrapping; `from` itself last.
ZtGroup* StepToGroup(ZtControl* from, bool forward)
{
    for (ZtControl* control = forward ? NextIn(from) : PreviousIn(from);;) {
        // The type is tested before the end of the walk, so a group that is alone in its ring is
        // returned as its own next and previous. Null comes back only when a whole lap meets no
        // group.
        if (control->GetType() == kTypeGroup) return static_cast<ZtGroup*>(control);
        if (control == from) return nullptr;
        control = forward ? NextIn(control) : PreviousIn(control);
    }
}

// Walks the main stacks of the dispatcher (each main stack, its substacks not) with a predicate.
template <typename F> ZtStack* FindMainStack(F predicate)
{
    if (g_dispatcher == nullptr) return nullptr;
    // The visitor callback captures nothing and gets its state through the void pointer, so the
    // predicate and the result travel together in this struct on the stack.
    struct Search
    {
        F* predicate;
        ZtStack* found;
    } search = {&predicate, nullptr};
    g_dispatcher->VisitStacks(
        [](ZtStack* stack, void* data) {
            Search& state = *static_cast<Search*>(data);
            // True lets the visit go on and false ends it, the reverse of the predicate, which
            // answers true on a match. Substacks are passed over before the predicate is called,
            // so predicates see main stacks only.
            if (stack->IsSubstack() || !(*state.predicate)(stack)) return true;
            state.found = stack;
            return false;
        },
        &search);
    return search.found;
}

} // namespace

// While a group is being edited, the stack's real cards are looked up in the saved ring, if there
// is one, and otherwise in m_card_ring. Lookups that should give the same answer during group
// editing must go through here and not read m_card_ring directly.
ZtCard* ZtStack::CardRing() const
{
    return m_editing_group != nullptr && m_saved_cards != nullptr ? m_saved_cards : m_card_ring;
}

// The counterpart of CardRing for controls, with the same rule for choosing the saved ring.
ZtControl* ZtStack::ControlRing() const
{
    return m_editing_group != nullptr && m_saved_controls != nullptr ? m_saved_controls : m_controls;
}

ZtObject* ZtStack::ClipRing(uint32_t type) const
{
    if (type == kTypeAudioClip) return m_audio_clips;
    if (type == kTypeVideoClip) return m_video_clips;
    return nullptr;
}

// Gives a stack without cards its first one, so that card lookups have something to find. It does
// nothing once a card exists, which lets the lookups call it each time. It can still leave the
// stack empty, when there is no template card or the clone fails, so callers keep their null
// checks.
void ZtStack::EnsureCard()
{
    // The template stack itself stays empty: every stack copied from it gets its own first card.
    if (m_card_ring != nullptr || g_templateCard == nullptr || g_templateStack == this) return;
    // A plain copy of the template card: the stack attaches it and gives it its id.
    ZtCard* card = g_templateCard->Clone(false, false);
    if (card == nullptr) return;
    AppendCard(card);
    card->StoreId(NewId());
    m_current_card = card;
}

// Counts the cards that pass the filters, the same set that CardAtFilteredIndex numbers. The two
// must agree, or "last" and "middle" would pick the wrong card.
uint32_t ZtStack::CountFilteredCards()
{
    uint32_t count = 0;
    ZtCard* ring = CardRing();
    for (ZtCard* card = ring; card != nullptr;) {
        if (CardPassesFilters(card)) ++count;
        card = NextIn(card);
        if (card == ring) break;
    }
    return count;
}

ZtCard* ZtStack::CardAtFilteredIndex(uint32_t index)
{
    ZtCard* ring = CardRing();
    for (ZtCard* card = ring; card != nullptr;) {
        // The filter test stands first so that the index drops only for cards that pass. With
        // cards A, B and C where A is filtered out, index 1 skips A, drops to 0 at B and returns
        // C.
        if (CardPassesFilters(card) && index-- == 0) return card;
        card = NextIn(card);
        if (card == ring) break;
    }
    return nullptr;
}

// With a `stop` object the result is its 1-based position among the counted objects; with null it
// is the total. The clip case ignores `stop`, and `layer` is used only where the count is handed
// to the current card.
bool ZtStack::CountObjects(uint32_t type, uint32_t layer, ZtObject* stop, uint16_t& r_count)
{
    uint16_t count = 0;
    switch (type) {
    case kTypeStack: {
        uint16_t upto = 0;
        bool reached = false;
        for (ZtStack* sub = m_substacks; sub != nullptr;) {
            ++count;
            // The walk goes on after the match and keeps the position aside. For substacks A, B
            // and C, stopping at B gives 2, while a `stop` that is null or not in the ring gives
            // the total, 3.
            if (sub == stop && !reached) {
                reached = true;
                upto = count;
            }
            sub = NextIn(sub);
            if (sub == m_substacks) break;
        }
        if (reached) count = upto;
        break;
    }
    case kTypeAudioClip:
    case kTypeVideoClip:
        for (ZtObject *ring = ClipRing(type), *clip = ring; clip != nullptr;) {
            ++count;
            clip = NextIn(clip);
            if (clip == ring) break;
        }
        break;
    case kTypeCard: {
        ZtCard* ring = CardRing();
        for (ZtCard* card = ring; card != nullptr;) {
            // Counting comes before the stop test, so a `stop` card that passes the filters is
            // included in its own number. If it is filtered out, the result is the number of
            // passing cards before it.
            if (CardPassesFilters(card)) ++count;
            if (card == stop) break;
            card = NextIn(card);
            if (card == ring) break;
        }
        break;
    }
    case kTypeBackground: {
        ZtControl* ring = ControlRing();
        for (ZtControl* control = ring; control != nullptr;) {
            if (control->GetType() == kTypeGroup) ++count;
            if (control == stop) break;
            control = NextIn(control);
            if (control == ring) break;
        }
        break;
    }
    default:
        // Without controls or a current card the count stays 0, and the method still reports
        // success.
        if (m_controls != nullptr && m_current_card != nullptr)
            m_current_card->CountObjects(type, layer, stop, count);
        break;
    }
    r_count = count;
    return true;
}

ZtCard* ZtStack::GetCard(uint32_t mode, ZtStringRef text, uint32_t type)
{
    if (type != kTypeCard) return nullptr;
    EnsureCard();
    // The expression "window", in upper or lower case, means the current card. It has to be caught
    // before the switch, or it would be looked up as a card's name.
    if (mode == kModeExpression && text != nullptr &&
        ZtStringIsEqualToCString(text, "window", kZtStringOptionCompareCaseless))
        mode = kModeThis;
    ZtCard* ring = CardRing();
    switch (mode) {
    case kModeThis:
        // The filters are not applied here: the current card is returned even if they would hide
        // it.
        return m_current_card != nullptr ? m_current_card : ring;
    case kModeNext:
    case kModePrevious: {
        ZtCard* from = m_current_card != nullptr ? m_current_card : ring;
        if (from == nullptr) return nullptr;
        bool forward = mode == kModeNext;
        // The starting card is examined last. In a stack where no other card passes the filters,
        // next and previous both return the current card if it passes, and null if it does not.
        for (ZtCard* card = forward ? NextIn(from) : PreviousIn(from);;) {
            if (CardPassesFilters(card)) return card;
            if (card == from) return nullptr;
            card = forward ? NextIn(card) : PreviousIn(card);
        }
    }
    case kModeId: {
        uint32_t id = 0;
        if (text == nullptr || !ZtUtilStringToUInt32(text, id)) return nullptr;
        return GetCardById(id);
    }
    case kModeExpression:
        return GetCardByName(text);
    default: {
        // Counting walks the whole ring, so it is left out for first to tenth, which do not use
        // the count.
        uint32_t count = (mode >= kModeFirst && mode <= kModeTenth) ? 0 : CountFilteredCards();
        uint32_t index = 0;
        if (!IndexForOrdinal(mode, count, index)) return nullptr;
        return CardAtFilteredIndex(index);
    }
    }
}

// Matches the id or the alternate id, among cards that pass the filters. Outside group editing the
// current card is tried first, so it wins over an earlier card in the ring with the same alternate
// id.
ZtCard* ZtStack::GetCardById(uint32_t id)
{
    EnsureCard();
    auto matches = [&](ZtCard* card) {
        return (card->GetId() == id || card->GetAlternateId() == id) && CardPassesFilters(card);
    };
    if (m_editing_group == nullptr && m_current_card != nullptr && matches(m_current_card))
        return m_current_card;
    ZtCard* ring = CardRing();
    for (ZtCard* card = ring; card != nullptr;) {
        if (matches(card)) return card;
        card = NextIn(card);
        if (card == ring) break;
    }
    return nullptr;
}

// A number is taken as a position among the filtered cards, so "3" gives the card at index 2 and a
// card actually named "3" is not found by that name. Other texts are compared with the names, and
// the first match that passes the filters wins.
ZtCard* ZtStack::GetCardByName(ZtStringRef name)
{
    EnsureCard();
    if (name == nullptr) return nullptr;
    uint16_t position = 0;
    if (IsPosition(name, position)) {
        if (position == 0) return nullptr;
        return CardAtFilteredIndex(uint32_t(position) - 1);
    }
    ZtCard* ring = CardRing();
    for (ZtCard* card = ring; card != nullptr;) {
        if (MatchesName(card, name, kTypeCard) && CardPassesFilters(card)) return card;
        card = NextIn(card);
        if (card == ring) break;
    }
    return nullptr;
}

// Compares the id alone, with no filters or alternate ids, and walks m_card_ring itself. A card
// found by the walk is put in the cache so that the next call can skip the walk.
ZtCard* ZtStack::GetCardByIdCached(uint32_t id)
{
    ZtObject* cached = IdCacheLookup(id);
    // The cache is shared with the control lookups and is keyed by id alone, so the type must be
    // checked before the cast.
    if (cached != nullptr && cached->GetType() == kTypeCard) return static_cast<ZtCard*>(cached);
    for (ZtCard* card = m_card_ring; card != nullptr;) {
        if (card->GetId() == id) {
            IdCacheAdd(card);
            return card;
        }
        card = NextIn(card);
        if (card == m_card_ring) break;
    }
    return nullptr;
}

// The plain search by id: it does not apply filters, accept alternate ids, create a first card or
// touch the cache, so it has no effect on the stack.
ZtCard* ZtStack::FindCardById(uint32_t id)
{
    ZtCard* ring = CardRing();
    for (ZtCard* card = ring; card != nullptr;) {
        if (card->GetId() == id) return card;
        card = NextIn(card);
        if (card == ring) break;
    }
    return nullptr;
}

// The first background group on the current card stands for "this" unless a group is being edited,
// and it is the starting point for next and previous. Without a current card those modes yield
// null.
ZtGroup* ZtStack::GetBackgroundByOrdinal(uint32_t mode)
{
    ZtGroup* first = nullptr;
    if (m_current_card != nullptr)
        first =
            static_cast<ZtGroup*>(m_current_card->GetChild(kModeFirst, nullptr, kTypeGroup, kTypeBackground));
    switch (mode) {
    case kModeThis:
        return m_editing_group != nullptr ? m_editing_group : first;
    case kModeNext:
    case kModePrevious:
        return first != nullptr ? StepToGroup(first, mode == kModeNext) : nullptr;
    case kModeLast:
    case kModeMiddle:
    case kModeAny: {
        uint16_t count = 0;
        if (m_current_card != nullptr)
            m_current_card->CountObjects(kTypeGroup, kTypeBackground, nullptr, count);
        uint32_t index = 0;
        if (!IndexForOrdinal(mode, count, index)) return nullptr;
        return static_cast<ZtGroup*>(FindNthInRing(ControlRing(), kTypeGroup, index));
    }
    default:
        return nullptr;
    }
}

ZtGroup* ZtStack::GetBackgroundById(uint32_t id)
{
    return static_cast<ZtGroup*>(FindByIdInRing(ControlRing(), kTypeGroup, id, true));
}

// As with cards, a number is a position and not a name: "1" asks the ring for the group at index
// 0, and "0" finds nothing.
ZtGroup* ZtStack::GetBackgroundByName(ZtStringRef name)
{
    if (name == nullptr) return nullptr;
    uint16_t position = 0;
    if (IsPosition(name, position)) {
        if (position == 0) return nullptr;
        return static_cast<ZtGroup*>(FindNthInRing(ControlRing(), kTypeGroup, uint32_t(position) - 1));
    }
    LookupName lookup(name);
    return static_cast<ZtGroup*>(FindByNameInRing(ControlRing(), kTypeGroup, lookup.Get()));
}

// The one entry point for groups by any mode. A type other than kTypeGroup is refused at the
// start, so the casts below are made only on results of group searches.
ZtGroup* ZtStack::GetGroup(uint32_t mode, ZtStringRef text, uint32_t type)
{
    if (type != kTypeGroup) return nullptr;
    ZtControl* ring = ControlRing();
    ZtGroup* first = nullptr;
    if (m_current_card != nullptr)
        first =
            static_cast<ZtGroup*>(m_current_card->GetChild(kModeFirst, nullptr, kTypeGroup, kTypeBackground));
    switch (mode) {
    case kModeThis:
        return m_editing_group != nullptr ? m_editing_group : first;
    case kModeNext:
    case kModePrevious:
        return first != nullptr ? StepToGroup(first, mode == kModeNext) : nullptr;
    case kModeId: {
        uint32_t id = 0;
        if (text == nullptr || !ZtUtilStringToUInt32(text, id)) return nullptr;
        return static_cast<ZtGroup*>(FindByIdInRing(ring, kTypeGroup, id, true));
    }
    case kModeExpression: {
        uint16_t position = 0;
        if (IsPosition(text, position)) {
            if (position == 0) return nullptr;
            return static_cast<ZtGroup*>(FindNthInRing(ring, kTypeGroup, uint32_t(position) - 1));
        }
        // A null text ends up here, since IsPosition rejects it. It makes an empty lookup, and the
        // ring search then returns null.
        LookupName lookup(text);
        return static_cast<ZtGroup*>(FindByNameInRing(ring, kTypeGroup, lookup.Get()));
    }
    default: {
        uint16_t count = 0;
        if (!(mode >= kModeFirst && mode <= kModeTenth) && m_current_card != nullptr)
            m_current_card->CountObjects(kTypeGroup, 0, nullptr, count);
        uint32_t index = 0;
        if (!IndexForOrdinal(mode, count, index)) return nullptr;
        return static_cast<ZtGroup*>(FindNthInRing(ring, kTypeGroup, index));
    }
    }
}

// Sends ids and expressions on to the two specific searches and handles the remaining modes by
// index. For a type that is not a clip type ClipRing gives null, and the result is null.
ZtObject* ZtStack::FindClipByOrdinal(uint32_t mode, ZtStringRef text, uint32_t type)
{
    ZtObject* ring = ClipRing(type);
    if (mode == kModeId) {
        uint32_t id = 0;
        if (text == nullptr || !ZtUtilStringToUInt32(text, id)) return nullptr;
        return FindClipById(type, id);
    }
    if (mode == kModeExpression) {
        ZtObject* clip = nullptr;
        return FindClipByName(type, text, clip) ? clip : nullptr;
    }
    uint16_t count = 0;
    if (!(mode >= kModeFirst && mode <= kModeTenth)) CountObjects(type, 0, nullptr, count);
    uint32_t index = 0;
    if (!IndexForOrdinal(mode, count, index)) return nullptr;
    for (ZtObject* clip = ring; clip != nullptr;) {
        if (index-- == 0) return clip;
        clip = NextIn(clip);
        if (clip == ring) break;
    }
    return nullptr;
}

ZtObject* ZtStack::FindClipById(uint32_t type, uint32_t id)
{
    ZtObject* ring = ClipRing(type);
    for (ZtObject* clip = ring; clip != nullptr;) {
        if (clip->GetId() == id) return clip;
        clip = NextIn(clip);
        if (clip == ring) break;
    }
    return nullptr;
}

// Writes r_clip only on success, so callers set it to null or test the result. Numbers are
// positions here too.
bool ZtStack::FindClipByName(uint32_t type, ZtStringRef name, ZtObject*& r_clip)
{
    ZtObject* ring = ClipRing(type);
    if (ring == nullptr || name == nullptr) return false;
    uint16_t position = 0;
    if (IsPosition(name, position)) {
        if (position == 0) return false;
        ZtObject* clip = ring;
        // Arriving back at the head means the position is beyond the end. With two clips, "3"
        // takes two steps, the second of which returns to the first clip, so the lookup fails and
        // does not wrap.
        for (uint32_t steps = uint32_t(position) - 1; steps > 0; --steps) {
            clip = NextIn(clip);
            if (clip == ring) return false;
        }
        r_clip = clip;
        return true;
    }
    for (ZtObject* clip = ring;;) {
        if (MatchesName(clip, name, type)) {
            r_clip = clip;
            return true;
        }
        clip = NextIn(clip);
        if (clip == ring) return false;
    }
}

// Tries the id cache, then m_controls, then the saved controls if a group is being edited. What it
// finds goes into the cache.
ZtControl* ZtStack::FindControlById(uint32_t type, uint32_t id, bool deep)
{
    if (m_controls == nullptr && m_saved_controls == nullptr) return nullptr;
    ZtObject* cached = IdCacheLookup(id);
    if (cached != nullptr) {
        uint32_t cached_type = cached->GetType();
        // A cached object of an unsuitable type, for example a card with this id, is ignored and
        // the walk below decides.
        if (cached_type == type || (type == kTypeControl && cached_type > kTypeCard))
            return static_cast<ZtControl*>(cached);
    }
    ZtControl* found = nullptr;
    for (ZtControl* control = m_controls; found == nullptr && control != nullptr;) {
        // When `deep` is false a group is tested by its own id and type but its contents are not
        // searched by this walk. Controls that are not groups get the full FindById in both cases.
        if (deep || control->GetType() != kTypeGroup)
            found = control->FindById(type, id, false);
        else if ((control->GetType() == type || type == kTypeControl) && control->GetId() == id)
            found = control;
        control = NextIn(control);
        if (control == m_controls) break;
    }
    if (found == nullptr && m_editing_group != nullptr && m_saved_controls != nullptr)
        found = FindByIdInRing(m_saved_controls, type, id, false);
    if (found != nullptr) IdCacheAdd(found);
    return found;
}

ZtControl* ZtStack::FindControlByName(uint32_t type, ZtStringRef name)
{
    LookupName lookup(name);
    return FindByNameInRing(m_controls, type, lookup.Get());
}

namespace {

// The object of the type and id in one stack, without going further.
ZtObject* FindObjectByIdHere(ZtStack* stack, uint32_t type, uint32_t id)
{
    // Clips live in rings of their own, apart from the controls, so the type decides which search
    // is used.
    if (type == kTypeAudioClip || type == kTypeVideoClip) return stack->FindClipById(type, id);
    return stack->FindControlById(type, id, false);
}

ZtObject* FindObjectByNameHere(ZtStack* stack, uint32_t type, ZtStringRef name)
{
    if (type == kTypeAudioClip || type == kTypeVideoClip) {
        ZtObject* clip = nullptr;
        return stack->FindClipByName(type, name, clip) ? clip : nullptr;
    }
    return stack->FindControlByName(type, name);
}

} // namespace

// Widens the search step by step, so the nearest object wins: this stack, then its main stack and
// that one's substacks, then the families of the other main stacks. Id 0 finds nothing.
ZtObject* ZtStack::FindObjectById(uint32_t type, uint32_t id)
{
    if (id == 0) return nullptr;
    ZtObject* found = FindObjectByIdHere(this, type, id);
    if (found == nullptr) found = FindObjectByIdInFamily(type, id);
    if (found == nullptr) {
        FindMainStack([&](ZtStack* stack) {
            // This family has already been searched, so it is skipped. The result is passed out
            // through the captured `found`; the stack that FindMainStack returns is not used.
            if (stack == GetMainStack()) return false;
            found = stack->FindObjectByIdInFamily(type, id);
            return found != nullptr;
        });
    }
    return found;
}

// Starts from the main stack whichever member it is called on, so a substack and its main stack
// get the same answer. The main stack comes first, then the substacks in ring order.
ZtObject* ZtStack::FindObjectByIdInFamily(uint32_t type, uint32_t id)
{
    ZtStack* main = GetMainStack();
    ZtObject* found = FindObjectByIdHere(main, type, id);
    for (ZtStack* sub = main->m_substacks; found == nullptr && sub != nullptr;) {
        found = FindObjectByIdHere(sub, type, id);
        sub = NextIn(sub);
        if (sub == main->m_substacks) break;
    }
    return found;
}

ZtObject* ZtStack::FindObjectByNameInFamily(uint32_t type, ZtStringRef name)
{
    ZtStack* main = GetMainStack();
    ZtObject* found = FindObjectByNameHere(main, type, name);
    for (ZtStack* sub = main->m_substacks; found == nullptr && sub != nullptr;) {
        found = FindObjectByNameHere(sub, type, name);
        sub = NextIn(sub);
        if (sub == main->m_substacks) break;
    }
    return found;
}

// A numeric name is tried first as an id, in all the places FindObjectById covers, and only then
// as a name. For "12", an object with id 12 in another stack therefore comes before a control
// named "12" in this one.
ZtObject* ZtStack::GetObjectByName(uint32_t type, ZtStringRef name)
{
    if (name == nullptr) return nullptr;
    uint32_t id = 0;
    ZtObject* found = nullptr;
    if (ZtUtilStringToUInt32(name, id)) found = FindObjectById(type, id);
    if (found == nullptr) found = FindObjectByNameHere(this, type, name);
    if (found == nullptr) found = FindObjectByNameInFamily(type, name);
    if (found == nullptr) {
        FindMainStack([&](ZtStack* stack) {
            found = stack->FindObjectByNameInFamily(type, name);
            return found != nullptr;
        });
    }
    return found;
}

// Returns this stack if the text is its name or, ignoring case, its file name. The empty file name
// is left out, so that a stack without a file does not match an empty text.
ZtStack* ZtStack::StackMatchesName(uint32_t type, ZtStringRef name)
{
    if (type != kTypeStack || name == nullptr) return nullptr;
    if (MatchesName(this, name, kTypeStack)) return this;
    ZtStringRef file = GetFileName();
    if (!ZtStringIsEmpty(file) && ZtStringIsEqualTo(file, name, kZtStringOptionCompareCaseless)) return this;
    return nullptr;
}

// The stack itself is tested before the number, so a stack named "2" finds itself by that text. A
// position counts this stack's own substacks, whereas a name is looked for among all substacks of
// the main stack.
ZtStack* ZtStack::FindSubstackByName(ZtStringRef name)
{
    if (name == nullptr) return nullptr;
    if (StackMatchesName(kTypeStack, name) != nullptr) return this;
    uint16_t position = 0;
    if (IsPosition(name, position)) {
        if (position == 0 || m_substacks == nullptr) return nullptr;
        ZtStack* sub = m_substacks;
        for (uint32_t steps = uint32_t(position) - 1; steps > 0; --steps) {
            sub = NextIn(sub);
            if (sub == m_substacks) return nullptr;
        }
        return sub;
    }
    ZtStack* main = GetMainStack();
    for (ZtStack* sub = main->m_substacks; sub != nullptr;) {
        if (sub->StackMatchesName(kTypeStack, name) != nullptr) return sub;
        sub = NextIn(sub);
        if (sub == main->m_substacks) break;
    }
    return nullptr;
}

ZtStack* ZtStack::FindSubstackByAltId(uint32_t id)
{
    // Zero is refused first, as otherwise any stack whose alternate id is 0 would match.
    if (id == 0) return nullptr;
    if (GetAlternateId() == id) return this;
    ZtStack* main = GetMainStack();
    for (ZtStack* sub = main->m_substacks; sub != nullptr;) {
        if (sub->GetAlternateId() == id) return sub;
        sub = NextIn(sub);
        if (sub == main->m_substacks) break;
    }
    return nullptr;
}

// The family is searched before the dispatcher, so a substack close by wins over another main
// stack with the same name.
ZtStack* ZtStack::FindStackByName(ZtNameRef name)
{
    if (name == nullptr) return nullptr;
    ZtStack* found = FindSubstackByName(ZtNameGetString(name));
    if (found != nullptr || g_dispatcher == nullptr) return found;
    // The dispatcher knows the other main stacks and loads a stack file found for the name, so that
    // a stack is reached by its file's path as well as by its name.
    return g_dispatcher->FindStack(name);
}

// The name made here belongs to this method: it must be released after the search, and on a failed
// creation the error is caught and the answer is null.
ZtStack* ZtStack::FindStackByString(ZtStringRef name)
{
    if (name == nullptr) return nullptr;
    ZtNameRef key = nullptr;
    if (!ZtNameCreate(name, key)) {
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    ZtStack* found = FindStackByName(key);
    ZtValueRelease(key);
    return found;
}

ZtStack* ZtStack::FindStackByAltId(uint32_t id)
{
    ZtStack* found = FindSubstackByAltId(id);
    // The zero test is needed again here: FindSubstackByAltId answers null for 0, and the search
    // would go on to match a main stack whose alternate id is 0.
    if (found != nullptr || id == 0) return found;
    return FindMainStack([&](ZtStack* stack) { return stack->GetAlternateId() == id; });
}

ZtStack* ZtStack::FindStackByWindow(uint32_t window_id)
{
    auto window_of = [](ZtStack* stack) { return uint32_t(reinterpret_cast<uintptr_t>(stack->m_window)); };
    // The null test keeps a stack without a window from matching an id of 0. The search covers
    // this stack and its direct substacks.
    if (m_window != nullptr && window_of(this) == window_id) return this;
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (sub->m_window != nullptr && window_of(sub) == window_id) return sub;
        sub = NextIn(sub);
        if (sub == m_substacks) break;
    }
    return nullptr;
}
