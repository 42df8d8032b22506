// The button's property accessors: style and flags, label, menu, accelerator and mnemonic, icons,
// hilite and the formatted size; and the button's overrides of the object and control setters.

#include <cstring>
#include <new>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

constexpr int32_t kMarkWidth = 13;

bool EncodeUtf16(ZtExecContext& context, ZtStringRef text, ZtDataRef& r_data)
{
    r_data = nullptr;
    if (ZtStringEncode(text, kZtStringEncodingUTF16, false, r_data)) return true;
    r_data = nullptr;
    context.SetStatus(kZtExecStatusError);
    return false;
}

bool DecodeUtf16(ZtExecContext& context, ZtDataRef data, ZtStringRef& r_text)
{
    r_text = nullptr;
    if (ZtStringDecode(data, kZtStringEncodingUTF16, false, r_text)) return true;
    context.SetStatus(kZtExecStatusError);
    return false;
}

// The card a part id names: the current card for 0.
ZtCard* CardOfPart(const ZtObject* object, uint32_t part_id)
{
    ZtStack* stack = object->GetStack();
    if (stack == nullptr) return nullptr;
    if (part_id == 0) return stack->GetCard();
    ZtCard* card = stack->GetCardById(part_id);
    return card != nullptr ? card : stack->GetCard();
}

} // namespace

// ---- "Interface.ButtonIcon".

void ZtInterfaceParseButtonIcon(ZtExecContext&, ZtStringRef text, void* r_value)
{
    ZtInterfaceButtonIconValue& value = *static_cast<ZtInterfaceButtonIconValue*>(r_value);
    uint32_t id = 0;
    if (ZtUtilStringToUInt32(text, id)) {
        value = {0, id, nullptr};
    } else {
        value = {1, 0, ZtRetain(text)};
    }
}

void ZtInterfaceFormatButtonIcon(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtInterfaceButtonIconValue& icon = *static_cast<const ZtInterfaceButtonIconValue*>(value);
    if (icon.kind == 1) {
        r_text = ZtRetain(icon.name != nullptr ? icon.name : kZtEmptyString);
        return;
    }
    if (!ZtStringFormat(r_text, "%d", int(icon.id))) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtInterfaceFreeButtonIcon(ZtExecContext&, void* value)
{
    ZtInterfaceButtonIconValue& icon = *static_cast<ZtInterfaceButtonIconValue*>(value);
    if (icon.kind == 1) ZtValueRelease(icon.name);
    icon.name = nullptr;
}

// ---- Style.

void ZtButton::GetStyle(ZtExecContext&, int32_t& r_style)
{
    uint32_t flags = GetFlags();
    uint32_t family = flags & kZtButtonFamilyMask;
    if (family == kZtButtonFamilyMenu) {
        ZtStack* stack = GetStack();
        r_style = stack != nullptr && stack->GetHcAddressing() ? kZtButtonStylePopup : kZtButtonStyleMenu;
        return;
    }
    if (family != kZtButtonFamilyPlain) {
        r_style = int32_t(family);
        return;
    }
    bool opaque = (flags & kZtButtonFlagOpaque) != 0;
    if (!opaque)
        r_style = kZtButtonStyleTransparent;
    else if ((flags & kZtButtonFlagShadow) != 0)
        r_style = kZtButtonStyleShadow;
    else if ((flags & kZtButtonFlagShowBorder) != 0)
        r_style = kZtButtonStyleStandard;
    else
        r_style = kZtButtonStyleOpaque;
}

void ZtButton::SetStyle(ZtExecContext&, int32_t style)
{
    uint32_t bits;
    switch (style) {
    case kZtButtonStyleRoundRect:
        bits = 0x40000261;
        break;
    case kZtButtonStyleCheckBox:
        bits = 0x3;
        break;
    case kZtButtonStyleRadio:
        bits = kZtButtonFamilyRadio;
        break;
    case kZtButtonStyleMenu:
    case kZtButtonStylePopup:
        bits = 0x20000265;
        break;
    case kZtButtonStyleOval:
        bits = 0x40000006;
        break;
    case kZtButtonStyleRectangle:
        bits = 0xE0000267;
        break;
    case kZtButtonStyleTransparent:
        bits = 0x200;
        break;
    case kZtButtonStyleShadow:
        bits = 0xE00002E0;
        break;
    case kZtButtonStyleOpaque:
        bits = 0x60000240;
        break;
    default:
        bits = 0xE0000260;
        break;
    }
    DestroyEntryField();
    // The arm and hilite border and fill bits of an earlier style stay.
    ChangeFlags(0x6E7, false);
    ChangeFlags(bits, true);
    if (style == kZtButtonStyleRadio) ChangeFlags(kZtButtonFlagSharedHilite, false);
    if (style == kZtButtonStyleMenu || style == kZtButtonStylePopup) CreateEntryField();
    if (IsTabbed()) SplitMenuItems();
    SetLayerDirty(true);
    RedrawIfOpen();
}

// ---- State.

void ZtButton::GetArmed(ZtExecContext&, bool& r_on)
{
    r_on = (GetState() & kZtButtonStateArmed) != 0;
}

void ZtButton::SetArmed(ZtExecContext&, bool on)
{
    if (ChangeState(kZtButtonStateArmed, on)) RedrawIfOpen();
}

void ZtButton::GetVisited(ZtExecContext&, bool& r_on)
{
    r_on = (GetState() & kZtButtonStateVisited) != 0;
}

void ZtButton::SetVisited(ZtExecContext&, bool on)
{
    if (!ChangeState(kZtButtonStateVisited, on)) return;
    UpdateIcon();
    RedrawIfOpen();
}

void ZtButton::GetFamily(ZtExecContext&, uint32_t& r_family)
{
    r_family = m_family;
}

void ZtButton::SetFamily(ZtExecContext&, uint32_t family)
{
    m_family = uint16_t(family);
}

void ZtButton::GetDefault(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtButtonFlagDefault) != 0;
}

void ZtButton::SetDefault(ZtExecContext&, bool on)
{
    ChangeFlags(kZtButtonFlagDefault, on);
    if (GetOpenCount() == 0 || ((GetState() & kZtButtonStateDefaultLook) != 0) == on) return;
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) {
        if (on)
            card->SetDefaultButton(this);
        else
            card->ForgetButton(this);
    }
    SetDefaultLook(on);
}

// ---- Label.

void ZtButton::GetLabelProperty(ZtExecContext&, ZtStringRef& r_label)
{
    // A combo box's label is what its entry field holds.
    CommitEntryText();
    r_label = ZtRetain(GetLabel());
}

void ZtButton::SetLabelProperty(ZtExecContext&, ZtStringRef label)
{
    CommitEntryText();
    if (ZtStringIsEqualTo(label, GetLabel(), kZtStringOptionCompareExact)) return;
    ShowChosenText(label);
    RemoveMnemonic();
    InstallMnemonic();
    RedrawIfOpen();
}

void ZtButton::GetEffectiveLabel(ZtExecContext&, ZtStringRef& r_label)
{
    r_label = ZtRetain(GetLabelText());
}

void ZtButton::GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label)
{
    CommitEntryText();
    EncodeUtf16(context, GetLabel(), r_label);
}

void ZtButton::SetUnicodeLabel(ZtExecContext& context, ZtDataRef label)
{
    ZtStringRef text = nullptr;
    if (!DecodeUtf16(context, label, text)) return;
    SetLabelProperty(context, text);
    ZtValueRelease(text);
}

void ZtButton::GetEffectiveUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label)
{
    EncodeUtf16(context, GetLabelText(), r_label);
}

void ZtButton::GetLabelWidth(ZtExecContext&, uint32_t& r_width)
{
    r_width = m_label_width;
}

void ZtButton::SetLabelWidth(ZtExecContext&, uint32_t width)
{
    m_label_width = uint16_t(width);
    ChangeFlags(kZtButtonFlagHasLabelWidth, m_label_width != 0);
    RedrawIfOpen();
}

// ---- Menu.

void ZtButton::GetMenuHistoryProperty(ZtExecContext&, uint32_t& r_history)
{
    r_history = m_menu_history;
}

void ZtButton::SetMenuHistoryProperty(ZtExecContext&, uint32_t history)
{
    SetMenuHistory(uint16_t(history > 0xFFFF ? 0xFFFF : history));
}

void ZtButton::GetMenuLinesProperty(ZtExecContext&, uint32_t*& x_lines)
{
    *x_lines = m_menu_lines;
}

void ZtButton::SetMenuLinesProperty(ZtExecContext&, const uint32_t* lines)
{
    if (lines == nullptr) {
        ChangeFlags(kZtButtonFlagHasMenuLines, false);
        m_menu_lines = 5;
    } else {
        ChangeFlags(kZtButtonFlagHasMenuLines, true);
        m_menu_lines = uint16_t(*lines > 0xFFFF ? 0xFFFF : *lines);
    }
    FreeMenu(true);
}

void ZtButton::GetMenuMouseButtonProperty(ZtExecContext&, uint32_t& r_button)
{
    r_button = m_menu_button;
}

void ZtButton::SetMenuMouseButtonProperty(ZtExecContext&, uint32_t button)
{
    m_menu_button = uint8_t(button);
}

void ZtButton::GetMenuNameProperty(ZtExecContext&, ZtNameRef& r_name)
{
    r_name = ZtRetain(m_menu_name != nullptr ? m_menu_name : kZtEmptyName);
}

void ZtButton::SetMenuNameProperty(ZtExecContext&, ZtNameRef name)
{
    FreeMenu(true);
    StoreMenuName(name);
    if (GetOpenCount() != 0 && PrepareMenu(false) && m_menu != nullptr && m_menu_name != nullptr)
        m_menu->InstallMenuAccelerators(GetStack());
}

void ZtButton::GetText(ZtExecContext&, ZtStringRef& r_text)
{
    r_text = ZtRetain(GetMenuString());
}

void ZtButton::SetText(ZtExecContext&, ZtStringRef text)
{
    if (ZtStringIsEqualTo(text, GetMenuString(), kZtStringOptionCompareExact)) {
        if (UpdateMenuLabel()) RedrawIfOpen();
        return;
    }
    FreeMenu(true);
    StoreMenuString(text);
    if (m_menu_string != nullptr) PrepareMenu(false);
    StoreMenuHistory(1);
    bool label_changed = UpdateMenuLabel();
    ZtObject* owner = GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) owner->ChangeFlags(0x2000, true);
    if (label_changed || IsTabbed()) RedrawIfOpen();
}

void ZtButton::GetUnicodeText(ZtExecContext& context, ZtDataRef& r_text)
{
    EncodeUtf16(context, GetMenuString(), r_text);
}

void ZtButton::SetUnicodeText(ZtExecContext& context, ZtDataRef data)
{
    ZtStringRef text = nullptr;
    if (!DecodeUtf16(context, data, text)) return;
    SetText(context, text);
    ZtValueRelease(text);
}

void ZtButton::GetMenuModeProperty(ZtExecContext&, int32_t& r_mode)
{
    r_mode = m_menu_mode;
}

void ZtButton::SetMenuModeProperty(ZtExecContext&, int32_t mode)
{
    if (GetEntryField() != nullptr)
        DestroyEntryField();
    else
        FreeMenu(true);
    m_menu_mode = uint8_t(mode);
    if (m_menu_mode == kZtButtonMenuModeComboBox) CreateEntryField();
    if (m_menu_mode == kZtButtonMenuModeTabbed && IsMenuFamily()) SplitMenuItems();
    RedrawIfOpen();
}

// ---- Accelerator and mnemonic.

void ZtButton::GetAcceleratorText(ZtExecContext&, ZtStringRef& r_text)
{
    r_text = ZtRetain(GetAcceleratorTextValue());
}

void ZtButton::SetAcceleratorText(ZtExecContext&, ZtStringRef text)
{
    if (ZtStringIsEqualTo(text, GetAcceleratorTextValue(), kZtStringOptionCompareExact)) return;
    StoreAcceleratorText(text);
    RedrawIfOpen();
}

void ZtButton::GetUnicodeAcceleratorText(ZtExecContext& context, ZtDataRef& r_text)
{
    EncodeUtf16(context, GetAcceleratorTextValue(), r_text);
}

void ZtButton::GetAcceleratorKey(ZtExecContext& context, ZtStringRef& r_key)
{
    r_key = nullptr;
    if (m_accelerator_key == 0) return;
    bool ok = true;
    if (m_accelerator_key < 256) {
        ZtNativeChar character = ZtNativeChar(m_accelerator_key);
        ok = ZtStringCreateWithNativeChars(&character, 1, r_key);
    } else if (const char* name = ZtButtonKeyNameFromCode(m_accelerator_key)) {
        ok = ZtStringCreateWithCString(name, r_key);
    }
    if (!ok) {
        r_key = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtButton::SetAcceleratorKey(ZtExecContext&, ZtStringRef key)
{
    uint32_t code = 0;
    if (key != nullptr && !ZtStringIsEmpty(key)) {
        code = ZtStringGetCharAtIndex(key, 0);
        // A longer text that names a key is that key; any other keeps its first character.
        if (ZtStringGetLength(key) > 1) {
            uint32_t named = ZtButtonKeyCodeFromName(key);
            if (named != 0) code = named;
        }
    }
    m_accelerator_key = uint16_t(code);
    if (g_openStacks != nullptr)
        g_openStacks->ChangeAccelerator(this, m_accelerator_key, m_accelerator_modifiers);
}

void ZtButton::GetAcceleratorModifiers(ZtExecContext&, uint32_t& r_modifiers)
{
    r_modifiers = m_accelerator_modifiers & 0x7u;
}

void ZtButton::SetAcceleratorModifiers(ZtExecContext&, uint32_t modifiers)
{
    // "command" is control and "option" is alt.
    uint32_t bits = modifiers & 0x7u;
    if ((modifiers & 0x10u) != 0) bits |= 0x2;
    if ((modifiers & 0x20u) != 0) bits |= 0x4;
    m_accelerator_modifiers = uint8_t(bits);
    if (g_openStacks != nullptr)
        g_openStacks->ChangeAccelerator(this, m_accelerator_key, m_accelerator_modifiers);
}

void ZtButton::GetMnemonicProperty(ZtExecContext&, uint32_t& r_mnemonic)
{
    r_mnemonic = m_mnemonic;
}

void ZtButton::SetMnemonicProperty(ZtExecContext&, uint32_t mnemonic)
{
    RemoveMnemonic();
    m_mnemonic = uint8_t(mnemonic > 255 ? 255 : mnemonic);
    InstallMnemonic();
    RedrawIfOpen();
}

// ---- Formatted size.

void ZtButton::GetFormattedWidth(ZtExecContext&, int32_t& r_width)
{
    if (GetOpenCount() == 0) {
        r_width = 0;
        return;
    }
    if (IsTabbed()) {
        r_width = MeasureTabs();
        return;
    }
    ZtStringRef text = GetLabelText();
    int32_t width = ZtStringIsEmpty(text) ? 0 : MeasureText(text).width + m_left_margin + m_right_margin;
    uint32_t flags = GetFlags();
    ZtImage* icon = m_icons != nullptr ? m_icons->current : nullptr;
    if ((flags & kZtButtonFlagShowIcon) != 0 && icon != nullptr) {
        int32_t icon_width = icon->GetRect().width;
        if (icon_width > width) width = icon_width;
    } else if ((flags & kZtButtonFamilyMask) == kZtButtonFamilyCheckBox ||
               (flags & kZtButtonFamilyMask) == kZtButtonFamilyRadio) {
        width += kMarkWidth + m_left_margin;
    }
    if (m_menu_mode == kZtButtonMenuModeOption) width += 18;
    if (m_menu_mode == kZtButtonMenuModeCascade) width += GetRect().height;
    r_width = width;
}

void ZtButton::GetFormattedHeight(ZtExecContext&, int32_t& r_height)
{
    if (GetOpenCount() == 0) {
        r_height = 0;
        return;
    }
    int32_t height = MeasureText(kZtEmptyString).height + m_top_margin + m_bottom_margin;
    uint32_t flags = GetFlags();
    ZtImage* icon = m_icons != nullptr ? m_icons->current : nullptr;
    if ((flags & kZtButtonFlagShowIcon) != 0 && icon != nullptr) {
        int32_t icon_height = icon->GetRect().height;
        if (icon_height > height) height = icon_height;
    } else if (((flags & kZtButtonFamilyMask) == kZtButtonFamilyCheckBox ||
                (flags & kZtButtonFamilyMask) == kZtButtonFamilyRadio) &&
               height < kMarkWidth) {
        height = kMarkWidth;
    }
    if (IsTabbed()) height += 8;
    r_height = height;
}

// ---- Icons.

void ZtButton::GetIconGravity(ZtExecContext&, int32_t& r_gravity)
{
    r_gravity = m_icon_gravity;
}

void ZtButton::SetIconGravity(ZtExecContext&, int32_t gravity)
{
    m_icon_gravity = uint8_t(gravity & 0x1F);
    RedrawIfOpen();
}

void ZtButton::GetIconProperty(ZtExecContext&, ZtButtonIconSlot slot, void* r_value)
{
    *static_cast<ZtInterfaceButtonIconValue*>(r_value) = {0, GetIconId(slot), nullptr};
}

void ZtButton::SetIconProperty(ZtExecContext&, ZtButtonIconSlot slot, void* value)
{
    const ZtInterfaceButtonIconValue& icon = *static_cast<const ZtInterfaceButtonIconValue*>(value);
    uint32_t id = icon.id;
    if (icon.kind == 1) {
        ZtObject* image = ResolveImageByName(icon.name != nullptr ? icon.name : kZtEmptyString);
        id = image != nullptr ? image->GetId() : 0;
    }
    SetIconId(slot, id);
}

// ---- Hilite.

void ZtButton::GetHiliteProperty(ZtExecContext&, uint32_t part_id, void* r_value)
{
    *static_cast<ZtInterfaceTriStateValue*>(r_value) = {1, GetHilite(CardOfPart(this, part_id))};
}

void ZtButton::SetHiliteProperty(ZtExecContext&, uint32_t part_id, void* value)
{
    const ZtInterfaceTriStateValue& tri = *static_cast<const ZtInterfaceTriStateValue*>(value);
    uint32_t hilite = tri.kind == 1 ? (tri.value ? 1 : 0) : 2;
    ZtCard* card = CardOfPart(this, part_id);
    if (!SetHilite(card, hilite)) return;
    if ((GetState() & kZtButtonStateHilited) != 0) {
        ZtObject* owner = GetOwner();
        if ((GetFlags() & kZtButtonFamilyMask) == kZtButtonFamilyRadio && owner != nullptr &&
            owner->GetType() == kZtChunkTypeGroup)
            static_cast<ZtGroup*>(owner)->SetRadioHilite(card, this);
        UnhiliteFamily();
    }
    UpdateIcon();
    RedrawIfOpen();
}

// ---- Overrides of the object and control setters.

void ZtButton::SetName(ZtExecContext& context, ZtStringRef name)
{
    ZtObject::SetName(context, name);
    if (context.GetStatus() == kZtExecStatusError) return;
    RemoveMnemonic();
    InstallMnemonic();
}

void ZtButton::SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled)
{
    ZtControl::SetEnabled(context, part_id, enabled);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (m_entry != nullptr) m_entry->SetEnabled(context, part_id, enabled);
    if (m_menu != nullptr) RebuildMenu();
}

void ZtButton::SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled)
{
    ZtControl::SetDisabled(context, part_id, disabled);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (m_entry != nullptr) m_entry->SetDisabled(context, part_id, disabled);
    if (m_menu != nullptr) RebuildMenu();
}

void ZtButton::SetShowBorder(ZtExecContext& context, bool show)
{
    ZtControl::SetShowBorder(context, show);
    RedrawIfOpen();
}

void ZtButton::SetTextSize(ZtExecContext& context, const uint16_t* size)
{
    ZtControl::SetTextSize(context, size);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (m_entry != nullptr) m_entry->SetTextSize(context, size);
    if (m_menu != nullptr) RebuildMenu();
}

void ZtButton::SetTextHeight(ZtExecContext& context, const uint16_t* height)
{
    ZtControl::SetTextHeight(context, height);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (m_entry != nullptr) m_entry->SetTextHeight(context, height);
    if (m_menu != nullptr) RebuildMenu();
}

void ZtButton::SetTextStyle(ZtExecContext& context, void* style)
{
    ZtControl::SetTextStyle(context, style);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (m_entry != nullptr) m_entry->SetTextStyle(context, style);
    if (m_menu != nullptr) RebuildMenu();
}

void ZtButton::SetTextFont(ZtExecContext& context, ZtStringRef font)
{
    ZtControl::SetTextFont(context, font);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (m_entry != nullptr) m_entry->SetTextFont(context, font);
    if (m_menu != nullptr) RebuildMenu();
}

void ZtButton::SetCantSelect(ZtExecContext& context, bool cant)
{
    if (m_entry != nullptr) m_entry->SetCantSelect(context, cant);
    ZtControl::SetCantSelect(context, cant);
}

void ZtButton::SetMargins(const ZtMargins& margins)
{
    ZtControl::SetMargins(margins);
    if (m_entry != nullptr) m_entry->SetMargins(margins);
}
