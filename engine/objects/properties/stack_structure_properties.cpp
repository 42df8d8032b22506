// The stack's structure, file and link properties: its place among the other stacks, the lists of
// its contents, the files it names, its switches, the link colours of its fields, and its own id and
// name setters.

#include <new>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/named_color.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/property_lists.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/behavior.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"
#include "engine/system/system.h"
#include "engine/text/card_data.h"

namespace {

enum : uint32_t
{
    kErrorIdBelowStack = 557,
    kErrorValueOutOfRange = 453,
    kErrorNotMainStack = 566,
    kErrorCannotBecomeSubstack = 560,
    kErrorNoSuchStack = 565,
    kErrorUnresolvablePath = 882,
    kStackType = 41,
    kGroupType = 47,
    // A card named, or numbered, by a text.
    kByExpression = 28,
};

using LineList = ZtPropertyLineList;

void OutOfMemory(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    r_text = nullptr;
    context.SetStatus(kZtExecStatusError);
}

// The short name of an object as a new string, or null.
ZtStringRef ShortNameOf(ZtExecContext& context, ZtObject* object)
{
    ZtStringRef name = nullptr;
    object->GetShortName(context, name);
    return name;
}

ZtCard* CardRingOf(ZtStack* stack)
{
    return stack->IsEditingGroup() && stack->GetSavedCards() != nullptr ? stack->GetSavedCards() : stack->GetCards();
}

std::vector<ZtCard*> CardsOf(ZtStack* stack, const ZtObject* placed)
{
    std::vector<ZtCard*> cards;
    ZtCard* ring = CardRingOf(stack);
    for (ZtCard* card = ring; card != nullptr;) {
        if (placed == nullptr || card->PlacesObject(placed->GetId())) cards.push_back(card);
        card = static_cast<ZtCard*>(card->Next());
        if (card == ring) break;
    }
    return cards;
}

} // namespace

bool ZtStackListCardNames(ZtExecContext& context, ZtStack* stack, const ZtObject* placed, uint32_t& r_count,
                          ZtStringRef*& r_names)
{
    std::vector<ZtCard*> cards = CardsOf(stack, placed);
    r_count = 0;
    r_names = nullptr;
    void* block = nullptr;
    if (!ZtMemoryNewArray(uint32_t(cards.size()), sizeof(ZtStringRef), block)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_names = static_cast<ZtStringRef*>(block);
    for (ZtCard* card : cards) {
        ZtStringRef name = ShortNameOf(context, card);
        if (name == nullptr) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        r_names[r_count++] = name;
    }
    return true;
}

bool ZtStackListCardIds(ZtExecContext& context, ZtStack* stack, const ZtObject* placed, uint32_t& r_count,
                        int32_t*& r_ids)
{
    std::vector<ZtCard*> cards = CardsOf(stack, placed);
    r_count = 0;
    r_ids = nullptr;
    void* block = nullptr;
    if (!ZtMemoryNewArray(uint32_t(cards.size()), sizeof(int32_t), block)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_ids = static_cast<int32_t*>(block);
    for (ZtCard* card : cards) r_ids[r_count++] = int32_t(card->GetId());
    return true;
}

// ---- Place among the stacks.

void ZtStack::GetStackNumber(ZtExecContext&, uint16_t& r_number)
{
    r_number = 0;
    if (!IsSubstack()) return;
    ZtStack* main = GetMainStack();
    uint16_t position = 0;
    for (ZtStack* sub = main->m_substacks; sub != nullptr;) {
        position++;
        if (sub == this) {
            r_number = position;
            return;
        }
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == main->m_substacks) break;
    }
}

void ZtStack::GetStackLayer(ZtExecContext&, int16_t& r_layer)
{
    r_layer = 0;
}

void ZtStack::GetMainStackOwner(ZtExecContext& context, ZtStringRef& r_owner)
{
    r_owner = nullptr;
    if (!IsSubstack()) return;
    GetMainStack()->ZtObject::GetLongId(context, 0, r_owner);
}

void ZtStack::GetMainStackName(ZtExecContext&, ZtStringRef& r_name)
{
    r_name = ZtRetain(ZtNameGetString(GetMainStack()->GetName()));
}

void ZtStack::SetMainStackProperty(ZtExecContext& context, ZtStringRef name)
{
    SetMainStack(context, name);
}

void ZtStack::SetMainStack(ZtExecContext& context, ZtStringRef text)
{
    ZtNameRef name = nullptr;
    if (!ZtNameCreate(text != nullptr ? text : kZtEmptyString, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtStack* target = g_dispatcher != nullptr ? g_dispatcher->FindStack(name) : nullptr;
    ZtValueRelease(name);
    if (target == nullptr) {
        context.Throw(kErrorNoSuchStack);
        return;
    }
    if (target != this && target->IsSubstack()) {
        context.Throw(kErrorNotMainStack);
        return;
    }
    ZtStack* home = g_dispatcher->GetHomeStack();
    if (GetOwner() == nullptr || this == home || (m_substacks != nullptr && target != this)) {
        context.Throw(kErrorCannotBecomeSubstack);
        return;
    }
    ZtStack* old_main = GetMainStack();
    ZtNameRef old_name = static_cast<ZtNameRef>(ZtRetain(old_main->GetName()));
    if (old_main == this) {
        g_dispatcher->RemoveMainStack(this);
    } else {
        old_main->RemoveSubstack(this);
        if (old_main->m_substacks == nullptr) old_main->ReleaseSubstackResources(true);
    }
    if (target == this) {
        g_dispatcher->AddMainStack(this);
        SetOwner(home);
    } else {
        bool had_substacks = target->m_substacks != nullptr;
        target->AppendSubstack(this);
        if (!had_substacks) target->HoldSubstackResources(true);
    }
    DirtyAll();
    MessageWithTwoValues(g_nameMainStackChanged, old_name, target->GetName());
    ZtValueRelease(old_name);
}

void ZtStack::GetSubstackNames(ZtExecContext& context, ZtStringRef& r_names)
{
    LineList lines;
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (!lines.Add(ZtNameGetString(sub->GetName()))) return OutOfMemory(context, r_names);
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    if (!lines.Take(r_names)) OutOfMemory(context, r_names);
}

void ZtStack::SetSubstacksProperty(ZtExecContext& context, ZtStringRef names)
{
    SetSubstacks(context, names != nullptr ? names : kZtEmptyString);
}

// ---- Files.

void ZtStack::GetFileNameProperty(ZtExecContext&, ZtStringRef& r_path)
{
    r_path = ZtRetain(GetFileName());
}

void ZtStack::GetEffectiveFileName(ZtExecContext&, ZtStringRef& r_path)
{
    r_path = ZtRetain(GetMainStack()->GetFileName());
}

void ZtStack::SetFileNameProperty(ZtExecContext& context, ZtStringRef path)
{
    if (IsSubstack()) {
        context.Throw(kErrorNotMainStack);
        return;
    }
    SetFileName(path != nullptr ? path : kZtEmptyString);
}

void ZtStack::GetSaveCompressed(ZtExecContext&, bool& r_on)
{
    r_on = true;
}

void ZtStack::SetSaveCompressed(ZtExecContext&, bool) {}

void ZtStack::GetStackFilesProperty(ZtExecContext& context, ZtStringRef& r_text)
{
    if (!FormatStackFiles(r_text)) OutOfMemory(context, r_text);
}

void ZtStack::SetStackFilesProperty(ZtExecContext& context, ZtStringRef text)
{
    if (!ParseStackFiles(text != nullptr ? text : kZtEmptyString)) context.SetStatus(kZtExecStatusError);
}

void ZtStack::GetDocumentFileName(ZtExecContext&, ZtStringRef& r_path)
{
    r_path = ZtRetain(GetDocumentFileNameText());
}

void ZtStack::SetDocumentFileName(ZtExecContext& context, ZtStringRef path)
{
    ZtStringRef resolved = nullptr;
    if (path == nullptr || ZtStringGetLength(path) == 0) {
        resolved = ZtRetain(kZtEmptyString);
    } else if (!ZtSystemResolvePath(path, resolved) || resolved == nullptr) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.Throw(kErrorUnresolvablePath);
        return;
    }
    if (!ZtStringIsEqualTo(resolved, GetDocumentFileNameText(), kZtStringOptionCompareExact)) {
        ZtValueRelease(m_document_file_name);
        m_document_file_name = resolved;
    } else {
        ZtValueRelease(resolved);
    }
}

void ZtStack::GetExternalsProperty(ZtExecContext&, ZtStringRef& r_text)
{
    r_text = ZtRetain(GetExternals());
}

void ZtStack::SetExternalsProperty(ZtExecContext&, ZtStringRef text)
{
    SetExternals(text);
}

// The handlers of the stack's loaded externals, empty when it has none loaded.
void ZtStack::GetExternalCommands(ZtExecContext&, ZtStringRef& r_names)
{
    if (m_loaded_externals == nullptr || !m_loaded_externals->ListHandlers(kZtHandlerTypeMessage, r_names))
        r_names = ZtRetain(kZtEmptyString);
}

void ZtStack::GetExternalFunctions(ZtExecContext&, ZtStringRef& r_names)
{
    if (m_loaded_externals == nullptr || !m_loaded_externals->ListHandlers(kZtHandlerTypeFunction, r_names))
        r_names = ZtRetain(kZtEmptyString);
}

void ZtStack::GetExternalPackages(ZtExecContext&, ZtStringRef& r_names)
{
    r_names = ZtRetain(kZtEmptyString);
}

void ZtStack::GetSize(ZtExecContext&, uint16_t& r_size)
{
    r_size = 10000;
}

void ZtStack::GetFreeSize(ZtExecContext&, uint16_t& r_size)
{
    r_size = 0;
}

void ZtStack::GetScriptOnly(ZtExecContext&, bool& r_on)
{
    r_on = IsScriptOnly();
}

void ZtStack::SetScriptOnly(ZtExecContext&, bool on)
{
    m_kind_bits = uint8_t(on ? (m_kind_bits | 0x02) : (m_kind_bits & ~0x02));
}

// ---- Switches.

void ZtStack::SetCantModify(ZtExecContext&, bool on)
{
    if (!ChangeFlags(kZtStackFlagCantModify, on) || !IsOpen()) return;
    if (m_window_mode == 1 || m_window_mode == 2) m_window_mode = on ? 2 : 1;
    StopEditingGroup();
    InvalidateTitle();
    ResetCursor(true);
    if (g_openStacks != nullptr) g_openStacks->MoveToTop(this);
}

// ---- Contents.

void ZtStack::ListRecentCards(ZtExecContext& context, bool long_ids, ZtStringRef& r_list)
{
    LineList lines;
    for (uint32_t i = 0; g_recentCards != nullptr && i < g_recentCards->GetCount(); i++) {
        ZtCard* card = g_recentCards->GetEntry(i);
        if (card == nullptr || card->GetStack() != this) continue;
        ZtStringRef text = nullptr;
        if (long_ids)
            card->ZtObject::GetLongId(context, 0, text);
        else
            card->GetShortName(context, text);
        bool ok = text != nullptr && lines.Add(text);
        ZtValueRelease(text);
        if (!ok) return OutOfMemory(context, r_list);
    }
    if (!lines.Take(r_list)) OutOfMemory(context, r_list);
}

void ZtStack::GetRecentNames(ZtExecContext& context, ZtStringRef& r_names)
{
    ListRecentCards(context, false, r_names);
}

void ZtStack::GetRecentCards(ZtExecContext& context, ZtStringRef& r_cards)
{
    ListRecentCards(context, true, r_cards);
}

void ZtStack::ListGroups(ZtExecContext& context, bool shared, bool ids, ZtStringRef& r_list)
{
    LineList lines;
    ZtControl* ring = ControlRing();
    for (ZtControl* control = ring; control != nullptr;) {
        if (control->GetType() == kGroupType) {
            ZtGroup* group = static_cast<ZtGroup*>(control);
            if (shared ? group->IsShared() : group->IsBackground()) {
                bool ok;
                if (ids) {
                    ok = lines.AddNumber(group->GetId());
                } else {
                    ZtStringRef name = ShortNameOf(context, group);
                    ok = name != nullptr && lines.Add(name);
                    ZtValueRelease(name);
                }
                if (!ok) return OutOfMemory(context, r_list);
            }
        }
        control = static_cast<ZtControl*>(control->Next());
        if (control == ring) break;
    }
    if (!lines.Take(r_list)) OutOfMemory(context, r_list);
}

void ZtStack::GetCardIds(ZtExecContext& context, uint32_t& r_count, int32_t*& r_ids)
{
    ZtStackListCardIds(context, this, nullptr, r_count, r_ids);
}

void ZtStack::GetCardNames(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_names)
{
    ZtStackListCardNames(context, this, nullptr, r_count, r_names);
}

void ZtStack::GetCurrentCardName(ZtExecContext& context, ZtStringRef& r_name)
{
    r_name = nullptr;
    if (m_current_card != nullptr) m_current_card->GetShortName(context, r_name);
}

void ZtStack::SetCurrentCardName(ZtExecContext&, ZtStringRef name)
{
    ZtCard* card = GetCard(kByExpression, name != nullptr ? name : kZtEmptyString, kZtChunkTypeCard);
    if (card != nullptr) SetCard(card);
}

void ZtStack::GetEditBackground(ZtExecContext&, bool& r_on)
{
    r_on = IsEditingGroup();
}

void ZtStack::SetEditBackground(ZtExecContext& context, bool on)
{
    if (!IsOpen()) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (on) {
        ZtGroup* group = nullptr;
        if (m_current_card != nullptr)
            group = static_cast<ZtGroup*>(m_current_card->GetChild(kZtChunkTypeFirst, nullptr, kGroupType, 0));
        if (group == nullptr) group = GetGroup(kZtChunkTypeFirst, nullptr, kGroupType);
        if (group != nullptr) StartEditingGroup(group);
    } else {
        StopEditingGroup();
    }
    InvalidateTitle();
}

// ---- Link colours.

namespace {

void CopyColor(const ZtNamedColor& from, ZtColor& r_color, ZtStringRef& r_name)
{
    r_color = ZtColor{from.red, from.green, from.blue};
    r_name = from.name;
}

void GiveColor(const ZtColor& color, ZtStringRef name, ZtNamedColor& r_value)
{
    r_value.name = name != nullptr ? static_cast<ZtStringRef>(ZtRetain(name)) : nullptr;
    r_value.red = color.red;
    r_value.green = color.green;
    r_value.blue = color.blue;
}

} // namespace

void ZtStack::GetLinkColorOf(ZtExecContext& context, uint32_t which, bool effective, void* r_color)
{
    ZtNamedColor& value = *static_cast<ZtNamedColor*>(r_color);
    const ZtStackLinkAttributes* own = m_link_attributes;
    if (own != nullptr) {
        const ZtColor& color = which == 0 ? own->color : which == 1 ? own->hilite_color : own->visited_color;
        ZtStringRef name = which == 0 ? own->color_name : which == 1 ? own->hilite_color_name : own->visited_color_name;
        GiveColor(color, name, value);
    } else if (effective) {
        if (which == 0)
            ZtInterfaceGetLinkColor(context, value);
        else if (which == 1)
            ZtInterfaceGetLinkHiliteColor(context, value);
        else
            ZtInterfaceGetLinkVisitedColor(context, value);
    } else {
        // No colour of its own: the empty colour.
        value = ZtNamedColor{ZtRetain(kZtEmptyString), 0, 0, 0};
    }
}

void ZtStack::SetLinkColorOf(ZtExecContext& context, uint32_t which, void* color)
{
    const ZtNamedColor& value = *static_cast<const ZtNamedColor*>(color);
    if (value.name != nullptr && ZtStringGetLength(value.name) == 0) {
        // The empty colour: the stack follows the engine's link settings again.
        SetLinkAttributes(nullptr);
        ChangeFlags(kZtStackFlagLinkAttributes, false);
    } else {
        if (m_link_attributes == nullptr) {
            ZtNamedColor link{}, hilite{}, visited{};
            ZtInterfaceGetLinkColor(context, link);
            ZtInterfaceGetLinkHiliteColor(context, hilite);
            ZtInterfaceGetLinkVisitedColor(context, visited);
            ZtStackLinkAttributes* record = new (std::nothrow) ZtStackLinkAttributes{};
            if (record == nullptr) {
                ZtValueRelease(link.name);
                ZtValueRelease(hilite.name);
                ZtValueRelease(visited.name);
                context.SetStatus(kZtExecStatusError);
                return;
            }
            CopyColor(link, record->color, record->color_name);
            CopyColor(hilite, record->hilite_color, record->hilite_color_name);
            CopyColor(visited, record->visited_color, record->visited_color_name);
            record->underline = g_underlineLinks ? 1 : 0;
            SetLinkAttributes(record);
            ChangeFlags(kZtStackFlagLinkAttributes, true);
        }
        ZtColor& slot = which == 0   ? m_link_attributes->color
                        : which == 1 ? m_link_attributes->hilite_color
                                     : m_link_attributes->visited_color;
        ZtStringRef& name = which == 0   ? m_link_attributes->color_name
                            : which == 1 ? m_link_attributes->hilite_color_name
                                         : m_link_attributes->visited_color_name;
        slot = ZtColor{value.red, value.green, value.blue};
        ZtStringRef kept = value.name != nullptr ? static_cast<ZtStringRef>(ZtRetain(value.name)) : nullptr;
        ZtValueRelease(name);
        name = kept;
    }
    DirtyAll();
}

void ZtStack::GetUnderlineLinks(ZtExecContext&, bool*& x_on)
{
    if (m_link_attributes == nullptr)
        x_on = nullptr;
    else
        *x_on = m_link_attributes->underline != 0;
}

const ZtStackLinkAttributes& ZtStack::GetLinkAttributes() const
{
    if (m_link_attributes != nullptr) return *m_link_attributes;
    // The engine's settings, read afresh each time: they change with the global properties.
    static ZtStackLinkAttributes s_defaults{};
    s_defaults = ZtStackLinkAttributes{g_linkColor, nullptr, g_linkHiliteColor, nullptr, g_linkVisitedColor,
                                       nullptr, uint8_t(g_underlineLinks ? 1 : 0)};
    return s_defaults;
}

void ZtStack::GetEffectiveUnderlineLinks(ZtExecContext&, bool& r_on)
{
    r_on = GetLinkAttributes().underline != 0;
}

void ZtStack::SetUnderlineLinks(ZtExecContext& context, const bool* on)
{
    if (on == nullptr) {
        SetLinkAttributes(nullptr);
        ChangeFlags(kZtStackFlagLinkAttributes, false);
    } else {
        if (m_link_attributes == nullptr) {
            // Made from the engine's settings, as a colour change makes it.
            ZtNamedColor current{};
            ZtInterfaceGetLinkColor(context, current);
            SetLinkColorOf(context, 0, &current);
            ZtValueRelease(current.name);
            if (m_link_attributes == nullptr) return;
        }
        m_link_attributes->underline = *on ? 1 : 0;
    }
    DirtyAll();
}

// ---- Id and name.

void ZtStack::SetId(ZtExecContext& context, uint32_t id)
{
    uint32_t old_id = GetId();
    if (id < old_id) {
        context.Throw(kErrorIdBelowStack);
        return;
    }
    if (id == old_id) return;
    if (id > kZtObjectIdMaximum) {
        context.Throw(kErrorValueOutOfRange);
        return;
    }
    StoreId(id);
    MessageWithTwoNumbers(g_nameIdChanged, int32_t(old_id), int32_t(id));
}

void ZtStack::SetName(ZtExecContext& context, ZtStringRef name)
{
    bool targets = (m_stack_state & kZtStackStateWordParentScripts) != 0;
    ZtNameRef remembered = targets ? static_cast<ZtNameRef>(ZtRetain(GetName())) : nullptr;
    ZtStringRef text = nullptr;
    if (!ZtStringMutableCopy(name != nullptr ? name : kZtEmptyString, text) ||
        !ZtStringFindAndReplaceChar(text, ',', '_', kZtStringOptionCompareExact)) {
        ZtValueRelease(text);
        ZtValueRelease(remembered);
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (ZtStringGetLength(text) == 0) {
        ZtValueRelease(text);
        ZtStringCreateWithCString("Untitled", text);
    }
    ZtObject::SetName(context, text);
    ZtValueRelease(text);
    if (context.GetStatus() == kZtExecStatusNormal) {
        InvalidateTitle();
        if (remembered != nullptr && !ZtNameIsEqualToCaseless(remembered, GetName())) {
            // References by name to this stack's objects resolve again under the new name.
            ZtBehaviorUnresolveStack(this);
            ChangeStackStateBits(false, kZtStackStateWordParentScripts);
        }
    }
    ZtValueRelease(remembered);
}
