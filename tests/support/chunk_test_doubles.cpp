// Test doubles for chunk and property expressions: a small object tree with the Interface lookups
// over it, text marking, and a global property table of two rows.

#include "tests/support/chunk_test_doubles.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/exec/global_property_table.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/script_test_doubles.h"

std::string g_testGlobalItemDelimiter = ",";

namespace {

ZtTestObjectTree* g_tree = nullptr;

ZtTestTreeObject* Tree(ZtObjectRef reference)
{
    return static_cast<ZtTestTreeObject*>(reference.object);
}

bool Matches(const ZtTestTreeObject* object, uint32_t type)
{
    if (type == kZtChunkTypeControl) return object->GetType() >= kZtChunkTypeGroup;
    return object->GetType() == type;
}

std::vector<ZtTestTreeObject*> ChildrenOf(ZtTestTreeObject* container, uint32_t type)
{
    std::vector<ZtTestTreeObject*> out;
    if (container == nullptr) return out;
    for (ZtTestTreeObject* child : container->GetChildren())
        if (Matches(child, type)) out.push_back(child);
    return out;
}

ZtTestTreeObject* ByOrdinal(const std::vector<ZtTestTreeObject*>& list, uint32_t ordinal, uint32_t current)
{
    if (list.empty()) return nullptr;
    if (ordinal == kZtChunkTypeThis) return current < list.size() ? list[current] : nullptr;
    if (ordinal >= kZtChunkTypeFirst && ordinal <= kZtChunkTypeTenth) {
        size_t index = ordinal - kZtChunkTypeFirst;
        return index < list.size() ? list[index] : nullptr;
    }
    if (ordinal == kZtChunkTypeLast) return list.back();
    if (ordinal == kZtChunkTypeMiddle) return list[list.size() / 2];
    return nullptr;
}

ZtTestTreeObject* ById(const std::vector<ZtTestTreeObject*>& list, uint32_t id)
{
    for (ZtTestTreeObject* object : list)
        if (object->GetId() == id) return object;
    return nullptr;
}

ZtTestTreeObject* ByName(const std::vector<ZtTestTreeObject*>& list, ZtNameRef name)
{
    std::string text = ZtTestUtf8(ZtNameGetString(name));
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        size_t index = size_t(std::stoul(text));
        return index >= 1 && index <= list.size() ? list[index - 1] : nullptr;
    }
    for (ZtTestTreeObject* object : list)
        if (object->GetName() != nullptr && ZtNameIsEqualToCaseless(object->GetName(), name)) return object;
    return nullptr;
}

ZtTestTreeObject* StackOf(ZtTestTreeObject* object)
{
    while (object != nullptr && object->GetType() != kZtChunkTypeStack)
        object = object->GetTreeOwner();
    return object;
}

ZtTestTreeObject* CurrentCard(ZtTestTreeObject* stack)
{
    std::vector<ZtTestTreeObject*> cards = ChildrenOf(stack, kZtChunkTypeCard);
    return stack != nullptr && stack->current_card < cards.size() ? cards[stack->current_card] : nullptr;
}

void Give(ZtExecContext& context, ZtTestTreeObject* found, uint32_t part, uint32_t code,
          ZtObjectRef& r_object)
{
    if (found == nullptr) {
        context.Throw(code);
        return;
    }
    r_object = ZtObjectRef{found, part};
}

uint32_t PartOf(ZtTestTreeObject* container, uint32_t part)
{
    return container != nullptr && container->GetType() == kZtChunkTypeCard ? container->GetId() : part;
}

// ---- Text marking over UTF-16.

std::u16string CharsOf(ZtStringRef string)
{
    uint32_t length = ZtStringGetLength(string);
    std::u16string out(length, u'\0');
    if (length != 0) ZtStringGetChars(string, ZtRange{0, length}, reinterpret_cast<ZtChar*>(out.data()));
    return out;
}

struct Span
{
    uint32_t start;
    uint32_t end;
};

// The chunks of the type in [start, limit) of the text, and the delimiter between them.
std::vector<Span> Chunks(ZtExecContext& context, const std::u16string& text, uint32_t type, uint32_t start,
                         uint32_t limit, std::u16string& r_delimiter)
{
    std::vector<Span> spans;
    r_delimiter.clear();
    if (type == kZtChunkTypeLine || type == kZtChunkTypeItem) {
        r_delimiter =
            CharsOf(type == kZtChunkTypeLine ? context.GetLineDelimiter() : context.GetItemDelimiter());
        if (start >= limit) return spans;
        uint32_t pos = start;
        for (;;) {
            size_t found = r_delimiter.empty() ? std::u16string::npos : text.find(r_delimiter, pos);
            if (found == std::u16string::npos || found + r_delimiter.size() > limit) {
                spans.push_back({pos, limit});
                break;
            }
            spans.push_back({pos, uint32_t(found)});
            pos = uint32_t(found + r_delimiter.size());
            if (pos >= limit) break;
        }
        return spans;
    }
    if (type == kZtChunkTypeWord) {
        uint32_t pos = start;
        while (pos < limit) {
            while (pos < limit && (text[pos] == u' ' || text[pos] == u'\t' || text[pos] == u'\n'))
                pos++;
            if (pos >= limit) break;
            uint32_t begin = pos;
            while (pos < limit && text[pos] != u' ' && text[pos] != u'\t' && text[pos] != u'\n')
                pos++;
            spans.push_back({begin, pos});
        }
        return spans;
    }
    for (uint32_t pos = start; pos < limit; ++pos)
        spans.push_back({pos, pos + 1});
    return spans;
}

bool Mark(ZtExecContext& context, uint32_t type, int64_t skip, int64_t count, bool pad, ZtMarkedText& x_mark)
{
    std::u16string text = CharsOf(ZtStringRef(x_mark.text));
    uint32_t length = uint32_t(text.size());
    uint32_t limit = std::min(x_mark.finish, length);
    uint32_t start = std::min(x_mark.start, limit);
    std::u16string delimiter;
    std::vector<Span> spans = Chunks(context, text, type, start, limit, delimiter);
    bool delimited = type == kZtChunkTypeLine || type == kZtChunkTypeItem;
    // A delimited text ending in its delimiter has an empty last chunk.
    if (delimited && limit > start && !delimiter.empty() && limit >= delimiter.size() &&
        text.compare(limit - delimiter.size(), delimiter.size(), delimiter) == 0)
        spans.push_back({limit, limit});
    if (delimited && spans.empty()) spans.push_back({start, start});
    if (count <= 0) {
        uint32_t at = skip < int64_t(spans.size()) ? spans[size_t(skip)].start : limit;
        x_mark.start = x_mark.finish = delimited ? 0 : at;
        return true;
    }
    if (skip >= int64_t(spans.size())) {
        if (pad && delimited) {
            uint32_t missing = uint32_t(skip - int64_t(spans.size()) + 1);
            ZtStringRef changed;
            if (!ZtStringMutableCopy(ZtStringRef(x_mark.text), changed)) return false;
            ZtStringRef delimiter_string =
                type == kZtChunkTypeLine ? context.GetLineDelimiter() : context.GetItemDelimiter();
            for (uint32_t i = 0; i < missing; ++i)
                ZtStringInsert(changed, limit, delimiter_string);
            ZtValueRelease(x_mark.text);
            x_mark.text = changed;
            uint32_t grown = missing * uint32_t(delimiter.size());
            x_mark.start = x_mark.finish = limit + grown;
            x_mark.inserted += int32_t(grown);
            return true;
        }
        x_mark.start = x_mark.finish = limit;
        return true;
    }
    size_t last = size_t(std::min<int64_t>(skip + count, int64_t(spans.size())) - 1);
    x_mark.start = spans[size_t(skip)].start;
    x_mark.finish = spans[last].end;
    return true;
}

int64_t Total(ZtExecContext& context, uint32_t type, const ZtMarkedText& mark)
{
    std::u16string text = CharsOf(ZtStringRef(mark.text));
    uint32_t limit = std::min(mark.finish, uint32_t(text.size()));
    uint32_t start = std::min(mark.start, limit);
    std::u16string delimiter;
    return int64_t(Chunks(context, text, type, start, limit, delimiter).size());
}

// ---- Global rows.

void GetItemDelimiterGlobal(ZtExecContext&, void*, ZtStringRef& r_value)
{
    r_value = ZtTestString(g_testGlobalItemDelimiter.c_str());
}

void SetItemDelimiterGlobal(ZtExecContext&, void*, ZtStringRef value)
{
    g_testGlobalItemDelimiter = ZtTestUtf8(value);
}

void GetReadOnlyGlobal(ZtExecContext&, void*, ZtStringRef& r_value)
{
    r_value = ZtTestString("read only");
}

const ZtPropertyTableRow kGlobalRows[] = {
    {13, false, kZtPropertyTypeString, nullptr, ZtPropertyAccessorOf(GetItemDelimiterGlobal),
     ZtPropertyAccessorOf(SetItemDelimiterGlobal), false, false, 0},
    {9100, false, kZtPropertyTypeString, nullptr, ZtPropertyAccessorOf(GetReadOnlyGlobal), nullptr, false,
     false, 0},
};

} // namespace

// ---- The tree.

ZtTestTreeObject::ZtTestTreeObject(uint32_t type, uint32_t id, const char* name, ZtTestTreeObject* owner)
    : m_type(type), m_id(id), m_owner(owner)
{
    ZtNameRef made;
    if (ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(name), uint32_t(strlen(name)),
                                    made)) {
        SetName(made);
        ZtValueRelease(made);
    }
    if (owner != nullptr) owner->m_children.push_back(this);
}

ZtTestTreeObject::~ZtTestTreeObject()
{
    for (ZtTestTreeObject* child : m_children)
        delete child;
}

bool ZtTestTreeObject::GetProperty(ZtExecContext& context, uint32_t, uint32_t property, ZtNameRef, bool,
                                   ZtExecValue& r_value)
{
    if (property == 215) {
        r_value.type = kZtExecValueTypeStringRef;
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
    ZtExecValue copy = ZtExecValueMakeNone();
    ZtExecValue converted;
    if (!ZtExecValueCopy(value, copy) ||
        !ZtExecValueConvert(context, copy, kZtExecValueTypeNameRef, converted))
        return false;
    SetName(converted.nameref_value);
    ZtValueRelease(converted.nameref_value);
    return true;
}

ZtTestObjectTree::ZtTestObjectTree()
{
    g_tree = this;
}

ZtTestObjectTree::~ZtTestObjectTree()
{
    for (ZtTestTreeObject* stack : stacks)
        delete stack;
    g_tree = nullptr;
}

ZtTestTreeObject* ZtTestObjectTree::AddStack(const char* name, uint32_t id)
{
    auto* stack = new ZtTestTreeObject(kZtChunkTypeStack, id, name);
    stacks.push_back(stack);
    if (default_stack == nullptr) default_stack = stack;
    return stack;
}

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

void ZtInterfaceExecPutIntoField(ZtExecContext&, ZtStringRef text, uint32_t preposition, ZtObjectRef field,
                                 uint32_t start, uint32_t finish)
{
    std::string& target = Tree(field)->text;
    std::string insert = ZtTestUtf8(text);
    finish = std::min<uint32_t>(finish, uint32_t(target.size()));
    start = std::min(start, finish);
    if (preposition == 1) start = finish;
    if (preposition == 4) finish = start;
    target.replace(start, finish - start, insert);
}

void ZtInterfaceExecPutIntoObject(ZtExecContext&, ZtStringRef text, uint32_t preposition, ZtObjectRef object)
{
    std::string insert = ZtTestUtf8(text);
    std::string& target = Tree(object)->text;
    if (preposition == 1)
        target += insert;
    else if (preposition == 4)
        target = insert + target;
    else
        target = insert;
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
    Give(context, Tree(object)->GetTreeOwner(), 0, 92, r_owner);
}

void ZtEngineEvalOwner(ZtExecContext&, ZtObjectRef object, ZtValueRef& r_value)
{
    ZtTestTreeObject* owner = Tree(object)->GetTreeOwner();
    r_value = ZtRetain(owner != nullptr ? ZtValueRef(ZtNameGetString(owner->GetName()))
                                        : ZtValueRef(kZtEmptyString));
}

void ZtInterfaceCountObjects(ZtExecContext&, ZtObjectRef container, uint32_t type, uint32_t, bool,
                             uint32_t& r_count)
{
    r_count = uint32_t(ChildrenOf(Tree(container), type).size());
}

// ---- Text marking.

bool ZtTextMarkChunkRange(ZtExecContext& context, uint32_t type, int32_t first, int32_t last, bool pad, bool,
                          bool, ZtMarkedText& x_mark)
{
    int64_t total = first < 0 || last < 0 ? Total(context, type, x_mark) : 0;
    int64_t start = first >= 0 ? int64_t(first) - 1 : total + first;
    int64_t end = last >= 0 ? int64_t(last) : total + last + 1;
    int64_t count = start < 0 ? end : end - start;
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    return Mark(context, type, start, count, pad, x_mark);
}

bool ZtTextMarkChunkOrdinal(ZtExecContext& context, uint32_t type, uint32_t ordinal, bool pad, bool, bool,
                            ZtMarkedText& x_mark)
{
    int64_t total = Total(context, type, x_mark);
    if (ordinal >= kZtChunkTypeFirst && ordinal <= kZtChunkTypeTenth)
        return Mark(context, type, ordinal - kZtChunkTypeFirst, 1, pad, x_mark);
    if (total == 0) return Mark(context, type, 0, 0, pad, x_mark);
    if (ordinal == kZtChunkTypeLast) return Mark(context, type, total - 1, 1, pad, x_mark);
    if (ordinal == kZtChunkTypeMiddle) return Mark(context, type, total / 2, 1, pad, x_mark);
    if (ordinal == kZtChunkTypeAny) return Mark(context, type, 0, 1, pad, x_mark);
    context.Throw(810);
    return false;
}

bool ZtTextMarkByteRange(ZtExecContext&, int32_t first, int32_t last, ZtMarkedText& x_mark)
{
    uint32_t length = ZtDataGetLength(ZtDataRef(x_mark.text));
    int64_t start = first >= 0 ? int64_t(first) - 1 : int64_t(length) + first;
    int64_t end = last >= 0 ? int64_t(last) : int64_t(length) + last + 1;
    if (start < 0) start = 0;
    if (end < start) end = start;
    x_mark.start = uint32_t(start);
    x_mark.finish = uint32_t(end);
    return true;
}

bool ZtTextMarkByteOrdinal(ZtExecContext& context, uint32_t ordinal, ZtMarkedText& x_mark)
{
    uint32_t length = ZtDataGetLength(ZtDataRef(x_mark.text));
    if (ordinal == kZtChunkTypeMiddle)
        return ZtTextMarkByteRange(context, length / 2 + 1, length / 2 + 1, x_mark);
    return ZtTextMarkByteRange(context, 1, 1, x_mark);
}

void ZtTextCopyMarkedString(ZtExecContext& context, ZtStringRef text, uint32_t start, uint32_t finish,
                            ZtStringRef& r_string)
{
    uint32_t length = ZtStringGetLength(text);
    finish = std::min(finish, length);
    start = std::min(start, finish);
    if (!ZtStringCopySubstring(text, ZtRange{start, finish - start}, r_string)) context.SetStatus(0);
}

void ZtTextCopyMarkedData(ZtExecContext& context, ZtDataRef data, uint32_t start, uint32_t finish,
                          ZtDataRef& r_data)
{
    uint32_t length = ZtDataGetLength(data);
    finish = std::min(finish, length);
    start = std::min(start, finish);
    if (!ZtDataCopyRange(data, ZtRange{start, finish - start}, r_data)) context.SetStatus(0);
}

void ZtTextCountChunks(ZtExecContext& context, uint32_t type, ZtStringRef text, uint32_t& r_count)
{
    ZtMarkedText mark{text, 0, UINT32_MAX, 0};
    r_count = uint32_t(Total(context, type, mark));
}

// ---- The global property table.

bool ZtGlobalPropertyFind(uint32_t property, bool, bool is_array, const ZtPropertyTableRow*& r_row)
{
    for (const ZtPropertyTableRow& row : kGlobalRows) {
        if (row.property == property && row.is_array == is_array) {
            r_row = &row;
            return true;
        }
    }
    r_row = nullptr;
    return false;
}
