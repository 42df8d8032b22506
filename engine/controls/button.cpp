// The button's data and life cycle: construction and copies, per-card hilites, icons, label,
// accelerator and mnemonic registration, opening and closing.

#include "engine/controls/button.h"

#include <algorithm>
#include <new>

#include "engine/controls/image.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/theme.h"
#include "engine/script/exec_context.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"

// Keeps the lasting data of a button and ties its registrations to the open count. Hilites live in
// a circular list of records keyed by card id, id 0 being the shared one. Open copies the current
// card's record into the state word, and SetHilite updates both when that record is the one on
// show. UpdateIcon then picks the image for the state and holds it open. The first Open registers
// mnemonic, menu and accelerator once the base class has opened, and the last Close takes them
// down again. Strings are retained when stored and released when replaced or destroyed.
bool g_buttonPressedLook = false;
uint8_t g_buttonMenuDepth = 0;
ZtButton* g_buttonMenuOpener = nullptr;
uint32_t g_buttonMenuOpenTime = 0;
ZtPoint g_buttonMenuOpenPoint = {0, 0};
uint16_t g_buttonPressedTab = 0;
int16_t g_buttonHoveredTab = -1;

// Asks the screen about buttons 1 to 3 in turn and stops at the first one that is down. Without a
// screen the answer is false.
bool ZtButtonAnyMouseButtonDown()
{
    if (g_screen == nullptr) return false;
    for (uint16_t button = 1; button <= 3; ++button) {
        // Reset for each button, so a query that leaves the value alone counts as not pressed.
        bool pressed = false;
        g_screen->GetMouseButtonState(button, pressed);
        if (pressed) return true;
    }
    return false;
}

ZtButton::ZtButton()
{
    // Every bit is cleared first, so the flags are exactly the initial set whatever the base
    // constructor left there.
    ChangeFlags(~0u, false);
    ChangeFlags(kZtButtonFlagsInitial, true);
}

ZtButton::ZtButton(const ZtButton& source) : ZtControl(source)
{
    if (source.m_icons != nullptr) {
        m_icons = new (std::nothrow) ZtButtonIcons(*source.m_icons);
        // The copy has not opened that image. Keeping the pointer would make both buttons close
        // the same opening.
        if (m_icons != nullptr) m_icons->current = nullptr;
    }
    if (source.m_card_hilites != nullptr) {
        ZtCardData* record = source.m_card_hilites;
        // The list is circular, so the walk ends on coming back to its head, not on null. A record
        // that cannot be allocated is left out, and FindCardData makes a fresh one when that card
        // is next asked for.
        do {
            ZtCardData* copy = new (std::nothrow) ZtCardData(*record);
            if (copy != nullptr) copy->AppendTo(m_card_hilites);
            record = static_cast<ZtCardData*>(record->Next());
        } while (record != source.m_card_hilites);
    }
    // A new button (the template) has none of the strings yet.
    auto share = [](auto* text) { return text != nullptr ? ZtRetain(text) : nullptr; };
    // Each button holds its own reference to a shared string, which matches the releases in the
    // destructor.
    m_label = share(source.m_label);
    m_menu_name = share(source.m_menu_name);
    m_menu_string = share(source.m_menu_string);
    m_accelerator_text = share(source.m_accelerator_text);
    m_menu_history = source.m_menu_history;
    m_menu_lines = source.m_menu_lines;
    m_accelerator_key = source.m_accelerator_key;
    m_accelerator_modifiers = source.m_accelerator_modifiers;
    m_mnemonic = source.m_mnemonic;
    m_family = source.m_family;
    m_label_width = source.m_label_width;
    m_icon_gravity = source.m_icon_gravity;
    m_menu_button = source.m_menu_button;
    m_menu_mode = source.m_menu_mode;
    m_menu_item_kind = source.m_menu_item_kind;
    m_pick_by_name = source.m_pick_by_name;
}

ZtButton::~ZtButton()
{
    // Each Close takes off one opening, and only the last one does the teardown, so the loop runs
    // until the count is 0.
    while (GetOpenCount() != 0)
        Close();
    // Comes before the label is released, because destroying the entry field commits its text into
    // m_label.
    DestroyEntryField();
    FreeIcons();
    FreeMenu(true);
    ZtValueRelease(m_accelerator_text);
    ZtValueRelease(m_label);
    ZtValueRelease(m_menu_name);
    ZtValueRelease(m_menu_string);
    FreeMenuItems();
    if (g_openStacks != nullptr) g_openStacks->DeleteAccelerators(this, nullptr);
    // The global would otherwise keep pointing at a destroyed button.
    if (g_buttonMenuOpener == this) g_buttonMenuOpener = nullptr;
    // Remove takes the head by reference and moves it on, so the loop ends when the last record
    // leaves it null.
    while (m_card_hilites != nullptr)
        delete m_card_hilites->Remove(m_card_hilites);
}

void ZtButton::ClearReference(ZtObject* object)
{
    // Drops the pointer when the object going away is the held menu, so that FreeMenu and SetRect
    // do not reach it later.
    if (object != nullptr && object == reinterpret_cast<ZtObject*>(m_menu)) m_menu = nullptr;
    ZtControl::ClearReference(object);
}

void ZtButton::SetMenuItemFlags()
{
    // The whole word is replaced, including the has-label, has-menu-string and has-icons bits,
    // none of which is in the new set. Labels, menu strings and icons therefore have to be stored
    // after this call for their flags to hold.
    ChangeFlags(~0u, false);
    ChangeFlags(kZtButtonFlagsMenuItem, true);
}

// ---- Lookups.

bool ZtButton::MatchesType(uint32_t type) const
{
    if (type == 48 || type == kZtChunkTypeButton) return true;
    return type == kZtChunkTypeMenu && IsMenuFamily() && m_menu_mode == kZtButtonMenuModePulldown;
}

// The count is zero-based and passed along from control to control. With x_count 2, the first two
// matching controls lower it to 1 and then 0, and the third returns itself.
ZtControl* ZtButton::FindNth(uint32_t type, uint16_t& x_count)
{
    if (!MatchesType(type)) return nullptr;
    if (x_count == 0) return this;
    x_count--;
    return nullptr;
}

ZtControl* ZtButton::FindByName(uint32_t type, ZtNameRef name)
{
    return MatchesType(type) && HasName(name) ? this : nullptr;
}

ZtControl* ZtButton::FindById(uint32_t type, uint32_t id, bool also_alternate_id)
{
    if (!MatchesType(type)) return nullptr;
    return GetId() == id || (also_alternate_id && GetAlternateId() == id) ? this : nullptr;
}

// The button counts itself before it compares with the stop control, so when the walk stops the
// count includes that control and is its 1-based number.
bool ZtButton::CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count)
{
    if (MatchesType(type)) x_count++;
    return stop == this;
}

bool ZtButton::IntersectsRect(ZtRectangle rect)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    if (IsTabbed() && ToolInEffect() != 16) {
        // Only the tab row takes part: the font's ascent plus 8 pixels.
        ZtRectangle row = GetRect();
        ZtRectangle measured = MeasureText(kZtEmptyString);
        // The measured rectangle starts above the baseline, so its negated y is the ascent. An
        // ascent of 11 gives a row 19 high, or the full height if the button is only 15 high.
        int32_t ascent = -measured.y;
        row.height = uint16_t(ascent + 8 < row.height ? ascent + 8 : row.height);
        int64_t left = row.x > rect.x ? row.x : rect.x;
        int64_t top = row.y > rect.y ? row.y : rect.y;
        // The sums are formed in 64 bits so that large coordinates cannot wrap.
        int64_t right = std::min<int64_t>(int64_t(row.x) + row.width, int64_t(rect.x) + rect.width);
        int64_t bottom = std::min<int64_t>(int64_t(row.y) + row.height, int64_t(rect.y) + rect.height);
        // The comparisons are strict, so rectangles that only share an edge do not meet.
        return right > left && bottom > top;
    }
    return ZtControl::IntersectsRect(rect);
}

uint32_t ZtButton::ToolInEffect() const
{
    // Without a stack the tool counts as 1.
    ZtStack* stack = GetStack();
    return stack != nullptr ? stack->GetTool(const_cast<ZtButton*>(this)) : 1;
}

// ---- Hilite of a card.

ZtCard* ZtButton::CardOf(ZtCard* card) const
{
    if (card != nullptr) return card;
    ZtStack* stack = GetStack();
    return stack != nullptr ? stack->GetCard() : nullptr;
}

// Answers 0 with shared hilite and also when no card can be found, so both cases use the same
// record.
uint32_t ZtButton::HiliteIdOf(ZtCard* card) const
{
    if ((GetFlags() & kZtButtonFlagSharedHilite) != 0) return 0;
    ZtCard* which = CardOf(card);
    return which != nullptr ? which->GetId() : 0;
}

bool ZtButton::IsCurrentCardRecord(ZtCard* card) const
{
    // A null card stands for the current one, as in CardOf, and a shared record applies to
    // whichever card is showing.
    if ((GetFlags() & kZtButtonFlagSharedHilite) != 0 || card == nullptr) return true;
    ZtStack* stack = GetStack();
    return stack != nullptr && stack->GetCard() == card;
}

// A lookup can change the list. A hit moves to the front, so asking for 9 in the list 5, 7, 9
// makes 9 the head, and a miss adds a record. Callers should not keep a list position across this
// call.
ZtCardData* ZtButton::FindCardData(uint32_t card_id)
{
    if (m_card_hilites != nullptr) {
        ZtCardData* record = m_card_hilites;
        do {
            if (record->GetId() == card_id) {
                // The record asked for last is found first next time.
                record->MoveToFront(m_card_hilites);
                return record;
            }
            record = static_cast<ZtCardData*>(record->Next());
        } while (record != m_card_hilites);
    }
    ZtCardData* record = new (std::nothrow) ZtCardData(card_id);
    if (record == nullptr) return nullptr;
    record->AppendTo(m_card_hilites);
    return record;
}

bool ZtButton::GetHilite(ZtCard* card)
{
    ZtCardData* record = FindCardData(HiliteIdOf(card));
    return record != nullptr && record->GetHilite();
}

bool ZtButton::SetHilite(ZtCard* card, uint32_t value)
{
    ZtCardData* record = FindCardData(HiliteIdOf(card));
    // Out of memory means nothing was stored, and false tells the caller that there is nothing to
    // redraw.
    if (record == nullptr) return false;
    // A different value (mixed always is one) is a change that listeners hear of.
    if (value == 2 || record->GetHilite() != (value != 0)) MarkChanged();
    record->SetHilite(value);
    // For a closed button or another card the record alone is updated. Open brings the state word
    // up to date later.
    if (GetOpenCount() == 0 || !IsCurrentCardRecord(card)) return false;
    uint32_t before = GetState();
    SetState(kZtButtonStateHilited, value == 1);
    SetState(kZtButtonStateMixed, value == 2);
    return GetState() != before;
}

void ZtButton::SetHiliteAndRedraw(ZtCard* card, uint32_t value)
{
    if (!SetHilite(card, value)) return;
    UpdateIcon();
    LayerRedrawAll();
}

// The caller owns the result. A button with no record for the card yields a fresh one, so null
// means only that memory ran out.
ZtCardData* ZtButton::DetachCardData(uint32_t card_id, bool copy)
{
    if ((GetFlags() & kZtButtonFlagSharedHilite) != 0) card_id = 0;
    if (m_card_hilites != nullptr) {
        ZtCardData* record = m_card_hilites;
        do {
            if (record->GetId() == card_id) {
                // The record with id 0 does not belong to one card, so it is copied even when a
                // detach was asked for, and the button keeps its hilite.
                if (copy || card_id == 0) return new (std::nothrow) ZtCardData(*record);
                return record->Remove(m_card_hilites);
            }
            record = static_cast<ZtCardData*>(record->Next());
        } while (record != m_card_hilites);
    }
    return new (std::nothrow) ZtCardData(card_id);
}

// Puts a record taken by DetachCardData back under the given card id. The record passes to the
// button.
void ZtButton::AttachCardData(ZtCardData* saved, uint32_t card_id)
{
    if (saved == nullptr) return;
    if ((GetFlags() & kZtButtonFlagSharedHilite) != 0) card_id = 0;
    ZtCardData* old = FindCardData(card_id);
    // FindCardData makes a record when none exists, so there is normally one to delete here.
    // Removing it keeps a single record for each id.
    if (old != nullptr) delete old->Remove(m_card_hilites);
    // `saved` heads a list; its first record is taken out and becomes the card's.
    ZtCardData* list = saved;
    ZtCardData* record = saved->Remove(list);
    record->SetId(card_id);
    record->AppendTo(m_card_hilites);
    if (GetOpenCount() != 0) {
        ZtStack* stack = GetStack();
        ZtCard* current = stack != nullptr ? stack->GetCard() : nullptr;
        // Id 0 applies to any card on show. For another card's record the state word stays as it
        // is.
        if (card_id == 0 || (current != nullptr && current->GetId() == card_id)) {
            SetState(kZtButtonStateHilited, record->GetHilite());
            // A record carries only on or off, so a mixed state cannot survive the exchange.
            SetState(kZtButtonStateMixed, false);
            RedrawIfOpen();
        }
    }
}

// Drops records of cards that are gone or no longer place the button. The record with id 0 always
// stays, and with shared hilite every other record goes.
void ZtButton::PruneCardData()
{
    bool shared = (GetFlags() & kZtButtonFlagSharedHilite) != 0;
    // A card places the outermost group that holds the button, or the button itself.
    ZtObject* placed = this;
    while (placed->GetOwner() != nullptr && placed->GetOwner()->GetType() == kZtChunkTypeGroup)
        placed = placed->GetOwner();
    ZtStack* stack = GetStack();
    ZtCardData* record = m_card_hilites;
    while (record != nullptr) {
        ZtCardData* next = static_cast<ZtCardData*>(record->Next());
        // Both the next record and the end test are taken before the deletion, since record is not
        // valid after it and the head may move.
        bool last = next == m_card_hilites;
        uint32_t id = record->GetId();
        ZtCard* card = id != 0 && !shared && stack != nullptr ? stack->GetCardById(id) : nullptr;
        // The placed id is that of the outermost group, because a card does not list a button
        // inside a group by itself. A button in group B inside group A is looked up through A.
        bool drop = id != 0 && (card == nullptr || !card->PlacesObject(placed->GetId()));
        if (drop) delete record->Remove(m_card_hilites);
        if (last || m_card_hilites == nullptr) break;
        record = next;
    }
}

// Reduces the list to its head, then gives that record the id that lookups will use from now on.
// The head is usually the record found last, since FindCardData moves each hit to the front.
void ZtButton::CollapseCardData(bool)
{
    if (m_card_hilites == nullptr) return;
    // In a circular list a single record is its own successor, which ends the loop.
    while (m_card_hilites->Next() != m_card_hilites) {
        ZtCardData* extra = static_cast<ZtCardData*>(m_card_hilites->Next());
        delete extra->Remove(m_card_hilites);
    }
    if ((GetFlags() & kZtButtonFlagSharedHilite) == 0) {
        ZtStack* stack = GetStack();
        ZtCard* current = stack != nullptr ? stack->GetCard() : nullptr;
        m_card_hilites->SetId(current != nullptr ? current->GetId() : 0);
    } else {
        m_card_hilites->SetId(0);
    }
}

void ZtButton::UnhiliteFamily()
{
    // Family 0 means that the button belongs to no family.
    if (m_family == 0) return;
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    ZtObject* owner = GetOwner();
    // Siblings of the same owner: the members of the group, or the buttons on the card itself.
    auto visit = [&](ZtControl* control) {
        if (control == this || control->GetType() != kZtChunkTypeButton || control->GetOwner() != owner)
            return;
        ZtButton* other = static_cast<ZtButton*>(control);
        // The same family number under another owner is a separate family; the owner test above
        // has already left those buttons out.
        if (other->m_family != m_family) return;
        other->SetHiliteAndRedraw(card, 0);
    };
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) {
        ZtControl* first = static_cast<ZtGroup*>(owner)->GetControls();
        ZtControl* child = first;
        while (child != nullptr) {
            // The successor is read before the visit, and the walk ends when it is the first
            // control again.
            ZtControl* next = static_cast<ZtControl*>(child->Next());
            visit(child);
            if (next == first) break;
            child = next;
        }
    } else if (card != nullptr) {
        uint16_t count = 0;
        card->CountObjects(kZtChunkTypeButton, 45, nullptr, count);
        // Objects are numbered from 1. The index is wider than the 16-bit count, so a count of
        // 65535 cannot make it wrap and loop forever.
        for (uint32_t n = 1; n <= count; ++n) {
            ZtControl* control = card->GetNthObject(n, kZtChunkTypeButton, 45);
            if (control != nullptr) visit(control);
        }
    }
}

// ---- Icons.

void ZtButton::FreeIcons()
{
    if (m_icons == nullptr) return;
    // The shown image is held open by the button, so it is closed before the record that points to
    // it goes.
    if (m_icons->current != nullptr) m_icons->current->Close();
    delete m_icons;
    m_icons = nullptr;
}

bool ZtButton::MouseInside() const
{
    ZtRectangle rect = GetRect();
    // The right and bottom edges are outside: x 10 with width 20 covers 10 to 29.
    return m_mouse_x >= rect.x && m_mouse_y >= rect.y && m_mouse_x < rect.x + rect.width &&
           m_mouse_y < rect.y + rect.height;
}

// Ranks the states as disabled, armed, hilited, hover, visited, then main. Armed splits further: a
// mouse button down gives the hilited icon, otherwise hover if it has an id, otherwise armed.
ZtImage* ZtButton::UpdateIcon()
{
    // A closed button must not open an image, since the matching close happens in the last Close.
    if (m_icons == nullptr || GetOpenCount() == 0) return m_icons != nullptr ? m_icons->current : nullptr;
    uint32_t state = GetState();
    bool hover = m_mouse_over && MouseInside();
    const uint32_t* ids = m_icons->ids;
    uint32_t wanted;
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) {
        wanted = ids[kZtButtonIconDisabled];
    } else if ((state & kZtButtonStateArmed) != 0) {
        if (ZtButtonAnyMouseButtonDown())
            wanted = ids[kZtButtonIconHilited];
        else if (hover && ids[kZtButtonIconHover] != 0)
            wanted = ids[kZtButtonIconHover];
        else
            wanted = ids[kZtButtonIconArmed];
    } else if ((state & kZtButtonStateHilited) != 0) {
        wanted = ids[kZtButtonIconHilited];
    } else if (hover && ids[kZtButtonIconHover] != 0) {
        wanted = ids[kZtButtonIconHover];
    } else if ((state & kZtButtonStateVisited) != 0) {
        wanted = ids[kZtButtonIconVisited];
    } else {
        wanted = ids[kZtButtonIconMain];
    }
    // A slot without an id falls back to the main icon. An armed button with only main set to 12
    // therefore keeps showing 12.
    if (wanted == 0) wanted = ids[kZtButtonIconMain];
    // Leaving the same image in place avoids closing and reopening it on each state change.
    if (m_icons->current != nullptr && m_icons->current->GetId() == wanted) return m_icons->current;
    if (m_icons->current != nullptr) {
        m_icons->current->Close();
        m_icons->current = nullptr;
    }
    if (wanted == 0) return nullptr;
    ZtObject* found = ResolveImageById(wanted);
    // An id that resolves to nothing, or to an object of another type, leaves no icon shown, and
    // the next call tries again.
    if (found != nullptr && found->GetType() == 53) {
        m_icons->current = static_cast<ZtImage*>(found);
        m_icons->current->Open();
        // The image tells the button when its picture changes or it goes away.
        m_icons->current->AddReferrer(this);
    }
    return m_icons->current;
}

bool ZtButton::NotifyImageChanged(ZtImage* image, bool forget)
{
    if (m_icons == nullptr || image == nullptr || m_icons->current != image) return false;
    if (forget) {
        // Closing balances the Open in UpdateIcon. The record keeps its ids, so a later UpdateIcon
        // can look the image up again.
        m_icons->current->Close();
        m_icons->current = nullptr;
    }
    RedrawIfOpen();
    return true;
}

void ZtButton::SetIconId(ZtButtonIconSlot slot, uint32_t id)
{
    if (m_icons == nullptr) {
        m_icons = new (std::nothrow) ZtButtonIcons;
        if (m_icons == nullptr) return;
    }
    if (m_icons->ids[slot] != id) {
        m_icons->ids[slot] = id;
        bool any = false;
        // The flags follow whether any slot has an id. Clearing the last one frees the whole
        // record, and GetIconId then answers 0 for each slot.
        for (uint32_t i = 0; i < kZtButtonIconCount; ++i)
            any = any || m_icons->ids[i] != 0;
        if (any) {
            ChangeFlags(kZtButtonFlagShowIcon | kZtButtonFlagHasIcons, true);
            UpdateIcon();
        } else {
            ChangeFlags(kZtButtonFlagShowIcon | kZtButtonFlagHasIcons, false);
            FreeIcons();
        }
    }
    RedrawIfOpen();
}

// ---- Label and strings.

ZtStringRef ZtButton::GetLabelText()
{
    // Committing may replace m_label, so a label borrowed before this call may no longer be valid
    // after it.
    CommitEntryText();
    if ((GetFlags() & kZtButtonFlagHasLabel) != 0) return GetLabel();
    ZtNameRef name = GetName();
    return name != nullptr ? ZtNameGetString(name) : kZtEmptyString;
}

void ZtButton::StoreLabel(ZtStringRef label)
{
    ZtStringRef old = m_label;
    // The new string is retained before the old one is released, so storing the string already
    // held does not lose its last reference. An empty string is kept as null.
    m_label = label != nullptr && !ZtStringIsEmpty(label) ? ZtRetain(label) : nullptr;
    ZtValueRelease(old);
    ChangeFlags(kZtButtonFlagHasLabel, m_label != nullptr);
}

// The entry field is set along with the label. Otherwise the next CommitEntryText would put the
// field's old text back over the choice.
void ZtButton::ShowChosenText(ZtStringRef text)
{
    StoreLabel(text);
    if (m_entry != nullptr) m_entry->SetText(nullptr, text != nullptr ? text : kZtEmptyString, false);
}

// ---- The entry field of a combo box.

namespace {

// The theme's widget classes of a combo box and of its edit part.
constexpr uint32_t kThemeWidgetComboBox = 9;
constexpr uint32_t kThemeWidgetEdit = 11;
constexpr int32_t kThemeEditPart = 8;
// The theme's kind of a widget's content area.
constexpr uint32_t kThemeRectContent = 9;
// The query of a part's rectangle, and the combo box's drop button among its parts.
constexpr uint32_t kThemeRectPart = 10;
constexpr uint32_t kThemeDropButtonPart = 7;
constexpr uint16_t kLookMacintosh = 4;

} // namespace

void ZtButton::CreateEntryField()
{
    // Makes nothing when an entry exists, the button is closed, or it is not a combo box.
    if (m_entry != nullptr || GetOpenCount() == 0 || !IsMenuFamily() ||
        m_menu_mode != kZtButtonMenuModeComboBox)
        return;
    // The template field supplies the starting properties when there is one; otherwise a plain
    // field is made.
    ZtControl* made =
        g_templateField != nullptr ? g_templateField->Clone(false, this, 0) : new (std::nothrow) ZtField;
    if (made == nullptr) return;
    ZtField* entry = static_cast<ZtField*>(made);
    entry->SetExtraFlagQuiet(kZtObjectExtraFlagCantSelect,
                             (GetExtraFlags() & kZtObjectExtraFlagCantSelect) != 0);
    entry->SetupComboEntry(this, GetLabel());
    // Set before SetRect is called below, because SetRect places the entry through this member.
    m_entry = entry;
    m_entry->Open();
    // The field takes its place inside the button.
    SetRect(GetRect());
}

void ZtButton::CommitEntryText()
{
    if (m_entry == nullptr) return;
    ZtExecContext context;
    ZtStringRef text = nullptr;
    // The range asks for the whole text. If the export fails, the label and its flag stay as they
    // were.
    if (!m_entry->ExportPlainText(context, 0, 0, 0x7fffffff, text) || text == nullptr) return;
    // The comparison is exact, so a change of case alone is stored too.
    if (!ZtStringIsEqualTo(text, GetLabel(), kZtStringOptionCompareExact)) StoreLabel(text);
    ZtValueRelease(text);
    // What the user typed is the label, even when it is empty.
    ChangeFlags(kZtButtonFlagHasLabel, true);
}

void ZtButton::DestroyEntryField()
{
    if (m_entry == nullptr) return;
    // Has to run while m_entry is still set, since the text is read through it.
    CommitEntryText();
    ZtField* entry = m_entry;
    // Cleared before the field closes, so that calls made back into the button meanwhile find no
    // entry.
    m_entry = nullptr;
    while (entry->GetOpenCount() != 0)
        entry->Close();
    delete entry;
}

void ZtButton::SetRect(ZtRectangle rectangle)
{
    ZtControl::SetRect(rectangle);
    if (m_entry != nullptr) {
        ZtRectangle rect = GetRect();
        ZtRectangle area;
        ZtTheme* theme = g_theme != nullptr && g_theme->IsLoaded() ? g_theme : nullptr;
        if (theme != nullptr && theme->IsSupported(kThemeWidgetComboBox)) {
            // The theme's edit area of the combo box, centred vertically in the button.
            ZtWidgetInfo combo{};
            combo.type = kThemeWidgetComboBox;
            // Starts as the button's own rectangle, which stays in use if the theme gives no
            // content area.
            ZtRectangle content = rect;
            theme->GetWidgetRect(combo, kThemeRectContent, rect, content);
            ZtWidgetInfo edit{};
            edit.type = kThemeWidgetEdit;
            edit.part = kThemeEditPart;
            area = content;
            theme->GetWidgetRect(edit, kThemeRectContent, content, area);
            // With a button at y 10 and 22 high, an edit area 16 high is placed at y 13.
            area.y = int16_t(rect.y + (int32_t(rect.height) - int32_t(area.height)) / 2);
            // The entry ends where the drop button begins, so that a press on the button opens
            // the list rather than going to the entry.
            ZtWidgetInfo drop = combo;
            drop.part = kThemeDropButtonPart;
            ZtRectangle button{0, 0, 0, 0};
            theme->GetWidgetRect(drop, kThemeRectPart, rect, button);
            // An area at x 12 that is 90 wide, with a drop button at x 80, is cut to 68. A button
            // outside the area leaves the width alone.
            if (button.width != 0 && button.x > area.x && button.x < area.x + int32_t(area.width))
                area.width = uint16_t(button.x - area.x);
        } else {
            // Inside the border, leaving the button's height on the right for the arrow.
            area = ZtUtilRectInset(rect, GetBorderWidth());
            // An inset width of 96 and a button height of 22 leave 74, or 69 with the Macintosh
            // look. A narrow button gets an entry of width 0 and not a wrapped 16-bit number.
            int32_t width = int32_t(area.width) - int32_t(rect.height);
            if (g_lookAndFeel == kLookMacintosh) width -= 5;
            area.width = uint16_t(width > 0 ? width : 0);
        }
        m_entry->ChangeRect(area);
    }
    // A held menu is made again for the new size.
    if (m_menu != nullptr && (GetState() & kZtButtonStateMenuOpen) == 0) {
        FreeMenu(false);
        // Only a named menu on an open button has its accelerators installed again, the same
        // condition as in Open.
        if (PrepareMenu(false) && m_menu_name != nullptr && m_menu != nullptr && GetOpenCount() != 0)
            m_menu->InstallMenuAccelerators(GetStack());
    }
}

void ZtButton::StoreMenuString(ZtStringRef menu)
{
    ZtStringRef old = m_menu_string;
    m_menu_string = menu != nullptr && !ZtStringIsEmpty(menu) ? ZtRetain(menu) : nullptr;
    ZtValueRelease(old);
    ChangeFlags(kZtButtonFlagHasMenuString, m_menu_string != nullptr);
}

// Follows the same order as StoreLabel, but no flag records whether a text is present.
void ZtButton::StoreAcceleratorText(ZtStringRef text)
{
    ZtStringRef old = m_accelerator_text;
    m_accelerator_text = text != nullptr && !ZtStringIsEmpty(text) ? ZtRetain(text) : nullptr;
    ZtValueRelease(old);
}

void ZtButton::StoreMenuName(ZtNameRef name)
{
    ZtNameRef old = m_menu_name;
    m_menu_name = name != nullptr && !ZtNameIsEmpty(name) ? ZtRetain(name) : nullptr;
    ZtValueRelease(old);
}

// ---- Accelerator and mnemonic.

void ZtButton::InstallAccelerators(ZtStack* stack)
{
    if (m_accelerator_key == 0 || g_openStacks == nullptr) return;
    g_openStacks->AddAccelerator(this, stack, m_accelerator_key, m_accelerator_modifiers);
}

// Tests the present key, so the old accelerator has to be removed before the key is set to 0. The
// destructor deletes without this test.
void ZtButton::RemoveAccelerators(ZtStack* stack)
{
    if (m_accelerator_key == 0 || g_openStacks == nullptr) return;
    g_openStacks->DeleteAccelerators(this, stack);
}

void ZtButton::InstallMnemonic()
{
    // Needs an open, enabled button, which is why Open calls this after the base class has opened.
    if (GetOpenCount() == 0 || m_mnemonic == 0 || (GetFlags() & kZtObjectFlagDisabled) != 0) return;
    ZtStringRef text = GetLabelText();
    // The position is 1-based: 3 in "File" means index 2, the letter l. A position past the end
    // registers nothing.
    if (m_mnemonic > ZtStringGetLength(text)) return;
    uint32_t character = ZtStringGetCodepointAtIndex(text, m_mnemonic - 1u);
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->AddMnemonic(this, character);
    bool has_menu = m_menu_string != nullptr || m_menu_name != nullptr;
    if (has_menu && g_openStacks != nullptr) g_openStacks->AddMenuKey(this, character);
}

void ZtButton::RemoveMnemonic()
{
    if (m_mnemonic == 0) return;
    ZtStack* stack = GetStack();
    // Both registrations are removed whether or not the button has a menu now, since the menu may
    // have changed since they were made.
    if (stack != nullptr) stack->RemoveMnemonic(this);
    if (g_openStacks != nullptr) g_openStacks->RemoveMenuKey(this);
}

void ZtButton::SetDefaultLook(bool on)
{
    // Read before the state changes, so the redraw covers the area the button took up until now.
    int32_t outset = GetEffectiveOutset();
    if (!ChangeState(kZtButtonStateDefaultLook, on)) return;
    if (GetOpenCount() != 0) {
        // The negative inset grows the rectangle, so an outset of 4 adds 4 pixels on each side.
        LayerRedrawOldRect(ZtUtilRectInset(GetRect(), -outset));
    }
}

// ---- Life cycle.

void ZtButton::Open()
{
    // Read before the base class counts this opening.
    bool first = GetOpenCount() == 0;
    ZtControl::Open();
    uint32_t before = GetState();
    // The hilite is loaded on every opening, not just the first, because the current card may
    // differ from the one before.
    ZtCardData* record = FindCardData(HiliteIdOf(nullptr));
    SetState(kZtButtonStateHilited, record != nullptr && record->GetHilite());
    SetState(kZtButtonStateMixed, false);
    if (first || GetState() != before) UpdateIcon();
    if (!first) return;

    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if ((GetFlags() & kZtButtonFlagDefault) != 0 && card != nullptr) {
        card->SetDefaultButton(this);
        SetState(kZtButtonStateDefaultLook, true);
    }
    InstallMnemonic();
    if (IsMenuFamily()) {
        // Tabs are split and a combo box gets its entry now. Popup, option and cascade menus are
        // not prepared here, while the remaining modes prepare theirs at once so that a named
        // menu's accelerators work before it is shown.
        switch (m_menu_mode) {
        case kZtButtonMenuModeTabbed:
            SplitMenuItems();
            break;
        case kZtButtonMenuModePopup:
        case kZtButtonMenuModeOption:
        case kZtButtonMenuModeCascade:
            break;
        case kZtButtonMenuModeComboBox:
            CreateEntryField();
            break;
        default:
            if (PrepareMenu(false) && m_menu_name != nullptr && m_menu != nullptr)
                m_menu->InstallMenuAccelerators(stack);
            break;
        }
    }
    InstallAccelerators(stack);
}

void ZtButton::Close()
{
    // While other openings remain, only the base class is told. The teardown below belongs to the
    // last one.
    if (GetOpenCount() != 1) {
        ZtControl::Close();
        return;
    }
    ZtControl::Close();
    if (m_icons != nullptr && m_icons->current != nullptr) {
        m_icons->current->Close();
        m_icons->current = nullptr;
    }
    SetState(kZtButtonStateDefaultLook, false);
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) card->ForgetButton(this);
    RemoveMnemonic();
    FreeMenuItems();
    // FreeMenu does nothing while the menu is open, so the menu is closed first.
    if ((GetState() & kZtButtonStateMenuOpen) != 0) CloseButtonMenu(true, true);
    FreeMenu(false);
    if (m_entry != nullptr) {
        // The undo records of the entry's typing go before the field.
        if (g_undoList != nullptr) g_undoList->FreeAll();
        DestroyEntryField();
    }
    RemoveAccelerators(stack);
    m_mouse_over = false;
}

// The copy is made by the copy constructor, so it starts without a menu, entry field or open
// image. Null means that memory ran out.
ZtControl* ZtButton::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtButton* copy = new (std::nothrow) ZtButton(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        // New ids come from the stack of the new owner when one is given, since that is where the
        // copy will live.
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}
