// Test doubles for chunk and property expressions: a small object tree with the Interface lookups
// over it. Text chunks are marked by the real marking.

#include "tests/support/chunk_test_doubles.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/exec/interface/object_references.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Answers the engine's object lookups from a small tree that a test builds in memory. Creating a
// ZtTestObjectTree publishes it through this pointer, so the tree has to exist before an
// expression is evaluated, and only the latest one is seen. Most lookups filter the direct
// children of a container by type, pick one by ordinal, id or name, and hand it to Give, which
// either fills the reference or throws the error code of that lookup. The put operations edit the
// text held by the tree object, where a test can read it back.
ZtTestObjectTree* g_tree = nullptr;

// The cast is unchecked, so every reference that reaches these lookups must point to a
// ZtTestTreeObject. A null object stays null.
ZtTestTreeObject* Tree(ZtObjectRef reference)
{
    return static_cast<ZtTestTreeObject*>(reference.object);
}

bool Matches(const ZtTestTreeObject* object, uint32_t type)
{
    // Control is a category: it takes in every type numbered from group upwards, so the test
    // relies on the order of the chunk type constants.
    if (type == kZtChunkTypeControl) return object->GetType() >= kZtChunkTypeGroup;
    return object->GetType() == type;
}

// Looks one level down only and keeps the order in which the children were added, which is the
// order that ordinals and numbers count in.
std::vector<ZtTestTreeObject*> ChildrenOf(ZtTestTreeObject* container, uint32_t type)
{
    std::vector<ZtTestTreeObject*> out;
    // A missing container gives an empty list, so callers can pass the outcome of an earlier
    // search without checking it.
    if (container == nullptr) return out;
    for (ZtTestTreeObject* child : container->GetChildren())
        if (Matches(child, type)) out.push_back(child);
    return out;
}

// Picks by position. The current index matters for "this" alone; an ordinal that is not handled,
// or that lies beyond the list, gives null.
ZtTestTreeObject* ByOrdinal(const std::vector<ZtTestTreeObject*>& list, uint32_t ordinal, uint32_t current)
{
    // Has to come first, since back() and the middle index below need at least one element.
    if (list.empty()) return nullptr;
    if (ordinal == kZtChunkTypeThis) return current < list.size() ? list[current] : nullptr;
    if (ordinal >= kZtChunkTypeFirst && ordinal <= kZtChunkTypeTenth) {
        // Relies on the constants from first to tenth being consecutive: the third is
        // kZtChunkTypeFirst + 2 and gives index 2.
        size_t index = ordinal - kZtChunkTypeFirst;
        return index < list.size() ? list[index] : nullptr;
    }
    if (ordinal == kZtChunkTypeLast) return list.back();
    // With an even count this is the later of the two middle elements: index 2 of 4, and index 1
    // of 3.
    if (ordinal == kZtChunkTypeMiddle) return list[list.size() / 2];
    return nullptr;
}

ZtTestTreeObject* ById(const std::vector<ZtTestTreeObject*>& list, uint32_t id)
{
    for (ZtTestTreeObject* object : list)
        if (object->GetId() == id) return object;
    return nullptr;
}

// A name made only of digits is taken as a position counted from 1, so "2" gives list[1], and "0"
// or a number beyond the list gives null. Such a name is not compared with object names
// afterwards. Other names match without regard to case, and the first match wins.
ZtTestTreeObject* ByName(const std::vector<ZtTestTreeObject*>& list, ZtNameRef name)
{
    std::string text = ZtTestUtf8(ZtNameGetString(name));
    // The test for empty text is needed because all_of is true for an empty range, and stoul
    // throws when it finds no digits.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        size_t index = size_t(std::stoul(text));
        return index >= 1 && index <= list.size() ? list[index - 1] : nullptr;
    }
    for (ZtTestTreeObject* object : list)
        if (object->GetName() != nullptr && ZtNameIsEqualToCaseless(object->GetName(), name)) return object;
    return nullptr;
}

// Starts with the object itself, so a stack is its own answer and a substack is not passed over
// for the stack that holds it. Null comes back when no stack lies above.
ZtTestTreeObject* StackOf(ZtTestTreeObject* object)
{
    while (object != nullptr && object->GetType() != kZtChunkTypeStack)
        object = object->GetTreeOwner();
    return object;
}

ZtTestTreeObject* CurrentCard(ZtTestTreeObject* stack)
{
    std::vector<ZtTestTreeObject*> cards = ChildrenOf(stack, kZtChunkTypeCard);
    // current_card is an index from 0 among the cards of the stack, not a card id. An index past
    // the end means there is no current card.
    return stack != nullptr && stack->current_card < cards.size() ? cards[stack->current_card] : nullptr;
}

// The common end of the lookups: null becomes a throw with the caller's code and leaves r_object
// untouched, so the caller has to look at the context before using it.
void Give(ZtExecContext& context, ZtTestTreeObject* found, uint32_t part, uint32_t code,
          ZtObjectRef& r_object)
{
    if (found == nullptr) {
        context.Throw(code);
        return;
    }
    r_object = ZtObjectRef{found, part};
}

// Chooses the part id of an object found in a container. On a card it is the card's id; in any
// other container the part the reference came with is passed on, so a control in a group keeps the
// card through which the group was reached.
uint32_t PartOf(ZtTestTreeObject* container, uint32_t part)
{
    return container != nullptr && container->GetType() == kZtChunkTypeCard ? container->GetId() : part;
}

} // namespace

// ---- The tree.

ZtTestTreeObject::ZtTestTreeObject(uint32_t type, uint32_t id, const char* name, ZtTestTreeObject* owner)
    : m_type(type), m_id(id), m_owner(owner)
{
    ZtNameRef made;
    // If the name cannot be created the object simply stays without one, which is why ByName tests
    // for a null name before comparing.
    if (ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(name), uint32_t(strlen(name)),
                                    made)) {
        StoreName(made);
        ZtValueRelease(made);
    }
    StoreId(id);
    SetOwner(owner);
    // Joining the owner's children makes the object findable and also hands over ownership, so an
    // object with an owner must come from new. One without an owner has to be deleted by whoever
    // holds it.
    if (owner != nullptr) owner->m_children.push_back(this);
}

// Deletes the whole subtree through the children's own destructors. Nothing removes a child from
// its owner's list, so a child must not be deleted separately.
ZtTestTreeObject::~ZtTestTreeObject()
{
    for (ZtTestTreeObject* child : m_children)
        delete child;
}

// Supports two properties: 215 answers the name and 219 the id. Any other number throws 348.
bool ZtTestTreeObject::GetProperty(ZtExecContext& context, uint32_t, uint32_t property, ZtNameRef, bool,
                                   ZtExecValue& r_value)
{
    if (property == 215) {
        r_value.type = kZtExecValueTypeStringRef;
        // The extra reference belongs to the caller, so releasing the value does not take the
        // name's string from the object.
        r_value.stringref_value = ZtRetain(ZtNameGetString(GetName()));
        return true;
    }
    if (property == 219) {
        r_value.type = kZtExecValueTypeUInt;
        r_value.uint_value = m_id;
        return true;
    }
    context.Throw(348);
    return false;
}

bool ZtTestTreeObject::SetProperty(ZtExecContext& context, uint32_t, uint32_t property, ZtNameRef, bool,
                                   const ZtExecValue& value)
{
    if (property != 215) {
        context.Throw(361);
        return false;
    }
    // The given value is const, so the conversion to a name works on a copy. If copying or
    // converting fails, the old name stays in place.
    ZtExecValue copy = ZtExecValueMakeNone();
    ZtExecValue converted;
    if (!ZtExecValueCopy(value, copy) ||
        !ZtExecValueConvert(context, copy, kZtExecValueTypeNameRef, converted))
        return false;
    StoreName(converted.nameref_value);
    ZtValueRelease(converted.nameref_value);
    return true;
}

ZtTestObjectTree::ZtTestObjectTree()
{
    g_tree = this;
}

ZtTestObjectTree::~ZtTestObjectTree()
{
    // Deleting the stacks deletes everything below them, so pointers obtained from AddStack and
    // Add end with the tree.
    for (ZtTestTreeObject* stack : stacks)
        delete stack;
    // Lookups that start from the tree test for null and then throw their code, instead of
    // reaching a tree that is gone.
    g_tree = nullptr;
}

// Adds a top-level stack. A substack is made with Add instead, with a stack as its owner, and is
// then found by the substack lookup and not among these.
ZtTestTreeObject* ZtTestObjectTree::AddStack(const char* name, uint32_t id)
{
    auto* stack = new ZtTestTreeObject(kZtChunkTypeStack, id, name);
    stacks.push_back(stack);
    // Only the first stack becomes the default by itself; adding more does not change it.
    if (default_stack == nullptr) default_stack = stack;
    return stack;
}

// The constructor enters the object into its owner, so the returned pointer is for use and not for
// deletion.
ZtTestTreeObject* ZtTestObjectTree::Add(ZtTestTreeObject* owner, uint32_t type, uint32_t id, const char* name,
                                        const char* text)
{
    auto* object = new ZtTestTreeObject(type, id, name, owner);
    object->text = text;
    return object;
}

// ---- The Interface lookups over the tree.

void ZtInterfaceEvalDefaultStackAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    Give(context, g_tree != nullptr ? g_tree->default_stack : nullptr, 0, 91, r_object);
}

void ZtInterfaceEvalStackOfObject(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object)
{
    Give(context, StackOf(Tree(from)), from.part_id, 91, r_object);
}

void ZtInterfaceEvalStackOfStackByName(ZtExecContext& context, ZtObjectRef, ZtNameRef name,
                                       ZtObjectRef& r_object)
{
    Give(context, g_tree != nullptr ? ByName(g_tree->stacks, name) : nullptr, 0, 91, r_object);
}

void ZtInterfaceEvalStackOfStackById(ZtExecContext& context, ZtObjectRef, uint32_t id, ZtObjectRef& r_object)
{
    Give(context, g_tree != nullptr ? ById(g_tree->stacks, id) : nullptr, 0, 91, r_object);
}

void ZtInterfaceEvalSubstackOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                          ZtObjectRef& r_object)
{
    Give(context, ByName(ChildrenOf(Tree(from), kZtChunkTypeStack), name), 0, 91, r_object);
}

// A card or group is replaced by the stack above it; any other reference passes through unchanged,
// including one without an object.
void ZtInterfaceEvalCardOrGroupOfObject(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object)
{
    uint32_t type = from.object != nullptr ? from.object->GetType() : 0;
    if (type == kZtChunkTypeGroup || type == kZtChunkTypeCard)
        Give(context, StackOf(Tree(from)), 0, 91, r_object);
    else
        r_object = from;
}

void ZtInterfaceEvalCardOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, bool, uint32_t ordinal,
                                         ZtObjectRef& r_object)
{
    ZtTestTreeObject* stack = Tree(from);
    // Cards are the one kind for which "this" follows a current index; the group and control
    // lookups pass 0, so there "this" means the first.
    ZtTestTreeObject* card = ByOrdinal(ChildrenOf(stack, kZtChunkTypeCard), ordinal, stack->current_card);
    Give(context, card, card != nullptr ? card->GetId() : 0, 88, r_object);
}

void ZtInterfaceEvalCardOfStackById(ZtExecContext& context, ZtObjectRef from, bool, uint32_t id,
                                    ZtObjectRef& r_object)
{
    ZtTestTreeObject* card = ById(ChildrenOf(Tree(from), kZtChunkTypeCard), id);
    Give(context, card, id, 88, r_object);
}

void ZtInterfaceEvalCardOfStackByName(ZtExecContext& context, ZtObjectRef from, bool, ZtNameRef name,
                                      ZtObjectRef& r_object)
{
    ZtTestTreeObject* card = ByName(ChildrenOf(Tree(from), kZtChunkTypeCard), name);
    Give(context, card, card != nullptr ? card->GetId() : 0, 88, r_object);
}

void ZtInterfaceEvalThisCardOfStack(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object)
{
    uint32_t type = from.object != nullptr ? from.object->GetType() : 0;
    // A reference that is already a card or a group is kept, part id included. Only for other
    // objects is the current card of the enclosing stack looked up.
    if (type == kZtChunkTypeCard || type == kZtChunkTypeGroup) {
        r_object = from;
        return;
    }
    ZtTestTreeObject* card = CurrentCard(StackOf(Tree(from)));
    Give(context, card, card != nullptr ? card->GetId() : 0, 88, r_object);
}

void ZtInterfaceEvalGroupOfCardByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t, uint32_t ordinal,
                                         ZtObjectRef& r_object)
{
    Give(context, ByOrdinal(ChildrenOf(Tree(from), kZtChunkTypeGroup), ordinal, 0),
         PartOf(Tree(from), from.part_id), 87, r_object);
}

void ZtInterfaceEvalGroupOfCardByName(ZtExecContext& context, ZtObjectRef from, uint32_t, ZtNameRef name,
                                      ZtObjectRef& r_object)
{
    Give(context, ByName(ChildrenOf(Tree(from), kZtChunkTypeGroup), name), PartOf(Tree(from), from.part_id),
         87, r_object);
}

void ZtInterfaceEvalObjectOfCardByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t,
                                          uint32_t ordinal, ZtObjectRef& r_object)
{
    Give(context, ByOrdinal(ChildrenOf(Tree(from), type), ordinal, 0), PartOf(Tree(from), from.part_id), 89,
         r_object);
}

void ZtInterfaceEvalObjectOfCardById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t,
                                     uint32_t id, ZtObjectRef& r_object)
{
    Give(context, ById(ChildrenOf(Tree(from), type), id), PartOf(Tree(from), from.part_id), 89, r_object);
}

void ZtInterfaceEvalObjectOfCardOrStackById(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                            uint32_t layer, uint32_t id, ZtObjectRef& r_object)
{
    ZtInterfaceEvalObjectOfCardById(context, from, type, layer, id, r_object);
}

void ZtInterfaceEvalObjectOfCardByName(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t,
                                       ZtNameRef name, ZtObjectRef& r_object)
{
    Give(context, ByName(ChildrenOf(Tree(from), type), name), PartOf(Tree(from), from.part_id), 89, r_object);
}

void ZtInterfaceEvalObjectOfGroupByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                           uint32_t ordinal, ZtObjectRef& r_object)
{
    // The part of the reference is handed on directly, as the container here is a group and not a
    // card whose id would apply.
    Give(context, ByOrdinal(ChildrenOf(Tree(from), type), ordinal, 0), from.part_id, 89, r_object);
}

void ZtInterfaceEvalObjectOfGroupByName(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                        ZtNameRef name, ZtObjectRef& r_object)
{
    Give(context, ByName(ChildrenOf(Tree(from), type), name), from.part_id, 89, r_object);
}

void ZtInterfaceEvalTextOfContainer(ZtExecContext&, ZtObjectRef object, ZtValueRef& r_text)
{
    r_text = ZtTestString(Tree(object)->text.c_str());
}

// Replaces the range from start to finish, or inserts at one of its ends. With "abcdef", start 2,
// finish 4 and "X", preposition 1 gives "abcdXef", 4 gives "abXcdef", and any other gives "abXef".
void ZtInterfaceExecPutIntoField(ZtExecContext&, ZtStringRef text, uint32_t preposition, ZtObjectRef field,
                                 bool has_chunk, ZtStringRef padded, uint32_t start, uint32_t finish,
                                 uint32_t padding)
{
    std::string& target = Tree(field)->text;
    std::string insert = ZtTestUtf8(text);
    // The padded text has to be in place before the range is applied, because the range may lie in
    // the part that padding added.
    if (has_chunk && padding > 0) target = ZtTestUtf8(padded);
    // The finish is limited to the text first and the start to the finish second. This order keeps
    // the start within the text, where replace would otherwise throw, and the length from going
    // below zero.
    finish = std::min<uint32_t>(finish, uint32_t(target.size()));
    start = std::min(start, finish);
    if (preposition == 1) start = finish;
    if (preposition == 4) finish = start;
    target.replace(start, finish - start, insert);
}

void ZtInterfaceExecPutIntoObject(ZtExecContext&, ZtStringRef text, uint32_t preposition, ZtObjectRef object,
                                  bool has_current, ZtStringRef current, uint32_t start, uint32_t finish)
{
    std::string insert = ZtTestUtf8(text);
    std::string& target = Tree(object)->text;
    // With a current text, that text becomes the base and the range is edited as for a field.
    // Without one the range is ignored, and the whole text is appended to, prepended to or
    // replaced.
    if (has_current) {
        target = ZtTestUtf8(current);
        finish = std::min<uint32_t>(finish, uint32_t(target.size()));
        start = std::min(start, finish);
        if (preposition == 1) start = finish;
        if (preposition == 4) finish = start;
        target.replace(start, finish - start, insert);
    } else if (preposition == 1) {
        target += insert;
    } else if (preposition == 4) {
        target = insert + target;
    } else {
        target = insert;
    }
}

void ZtEngineEvalTargetAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    if (g_tree == nullptr || g_tree->target == nullptr) {
        context.Throw(92);
        return;
    }
    r_object = ZtObjectRef{g_tree->target, 0};
}

void ZtEngineEvalOwnerAsObject(ZtExecContext& context, ZtObjectRef object, ZtObjectRef& r_owner)
{
    // A top-level stack has no owner, so asking for it throws 92, the same code as a missing
    // target.
    Give(context, Tree(object)->GetTreeOwner(), 0, 92, r_owner);
}

void ZtEngineEvalOwner(ZtExecContext&, ZtObjectRef object, ZtValueRef& r_value)
{
    ZtTestTreeObject* owner = Tree(object)->GetTreeOwner();
    // Unlike the object form, a missing owner is no error here and gives the empty string. Both
    // branches are retained, so the caller can release the value without knowing which one it got.
    r_value = ZtRetain(owner != nullptr ? ZtValueRef(ZtNameGetString(owner->GetName()))
                                        : ZtValueRef(kZtEmptyString));
}

void ZtInterfaceCountObjects(ZtExecContext&, ZtObjectRef container, uint32_t type, uint32_t, bool,
                             uint32_t& r_count)
{
    // Counts direct children only; controls inside a group are not included in the count for its
    // card.
    r_count = uint32_t(ChildrenOf(Tree(container), type).size());
}
