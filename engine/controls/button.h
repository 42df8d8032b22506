// The button: push button, check box, radio button, tab strip, menu button and combo box in one
// class whose look and behaviour follow its style family and menu mode. It keeps a label, a menu (a
// menu string or the name of a stack that serves as the menu), up to six icons, an accelerator and
// a mnemonic, a radio family, and a hilite that can differ from card to card.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class ZtButton;
class ZtField;
class ZtImage;
struct ZtCardData;

// Style families (the low three bits of the flags word).
enum : uint32_t
{
    kZtButtonFamilyPlain = 0,
    kZtButtonFamilyRoundRect = 1,
    kZtButtonFamilyCheckBox = 3,
    kZtButtonFamilyRadio = 4,
    kZtButtonFamilyMenu = 5,
    kZtButtonFamilyOval = 6,
    kZtButtonFamilyRectangle = 7,
    kZtButtonFamilyMask = 0x7,
};

// Bits of the button's flags word, beside the object's own.
enum : uint32_t
{
    kZtButtonFlagShowBorder = 0x20,
    kZtButtonFlagOpaque = 0x40,
    kZtButtonFlagShadow = 0x80,
    kZtButtonFlagThreeD = 0x100,
    kZtButtonFlagAlignCenter = 0x200,
    kZtButtonFlagAlignRight = 0x400,
    kZtButtonFlagAlignMask = 0x600,
    kZtButtonFlagAutoArm = 0x4000,
    kZtButtonFlagAutoHilite = 0x8000,
    kZtButtonFlagSharedHilite = 0x10000,
    kZtButtonFlagShowIcon = 0x20000,
    kZtButtonFlagShowName = 0x40000,
    kZtButtonFlagDefault = 0x80000,
    kZtButtonFlagShowHilite = 0x100000,
    kZtButtonFlagHasLabel = 0x200000,
    kZtButtonFlagMarginsDefault = 0x400000,
    kZtButtonFlagHasMenuString = 0x800000,
    kZtButtonFlagHasLabelWidth = 0x1000000,
    kZtButtonFlagHasIcons = 0x2000000,
    kZtButtonFlagHasMenuLines = 0x4000000,
    kZtButtonFlagArmFill = 0x10000000,
    kZtButtonFlagArmBorder = 0x20000000,
    kZtButtonFlagHiliteFill = 0x40000000,
    kZtButtonFlagHiliteBorder = 0x80000000u,
    // What a new button has: the object's 0x960 with plain family, centred text, border, opaque,
    // three-D, auto hilite, shared hilite, show name, arm border, hilite fill and hilite border.
    kZtButtonFlagsInitial = 0x960 | 0xE005A200u,
    // The flags of a button made as an object of type "menu" (a menu-bar button).
    kZtButtonFlagsMenuItem = 0x20142947,
};

// Bits of the button's state word, beside the control's own.
enum : uint32_t
{
    kZtButtonStateFocused = 0x10,
    kZtButtonStatePressed = 0x20,
    kZtButtonStateHilited = 0x40,
    kZtButtonStateArmed = 0x2000,
    kZtButtonStateMenuOpen = 0x4000,
    kZtButtonStateDefaultLook = 0x10000,
    kZtButtonStateForwarded = 0x20000,
    kZtButtonStateListScrolls = 0x40000,
    kZtButtonStateCascadePicked = 0x80000,
    kZtButtonStateMixed = 0x100000,
    kZtButtonStateKeptOpen = 0x200000,
    kZtButtonStateVisited = 0x400000,
};

// Menu modes as the "menumode" property names them; a record stores a mode above 5 less one.
enum : uint8_t
{
    kZtButtonMenuModeNone = 0,
    kZtButtonMenuModeTabbed = 1,
    kZtButtonMenuModePulldown = 7,
    kZtButtonMenuModePopup = 8,
    kZtButtonMenuModeOption = 9,
    kZtButtonMenuModeCascade = 10,
    kZtButtonMenuModeComboBox = 11,
};

// Codes of the "style" property.
enum : int32_t
{
    kZtButtonStyleStandard = 0,
    kZtButtonStyleRoundRect = 1,
    kZtButtonStyleCheckBox = 3,
    kZtButtonStyleRadio = 4,
    kZtButtonStyleMenu = 5,
    kZtButtonStyleOval = 6,
    kZtButtonStyleRectangle = 7,
    kZtButtonStylePopup = 8,
    kZtButtonStyleTransparent = 9,
    kZtButtonStyleShadow = 10,
    kZtButtonStyleOpaque = 11,
};

// The six icons of a button, in the order of its icon record.
enum ZtButtonIconSlot : uint32_t
{
    kZtButtonIconArmed = 0,
    kZtButtonIconDisabled = 1,
    kZtButtonIconHilited = 2,
    kZtButtonIconMain = 3,
    kZtButtonIconVisited = 4,
    kZtButtonIconHover = 5,
    kZtButtonIconCount = 6,
};

// The icon record: the image now shown (held open while shown) and the six image ids, 0 for none.
struct ZtButtonIcons
{
    ZtImage* current = nullptr;
    uint32_t ids[kZtButtonIconCount] = {};
};

// "Interface.ButtonIcon": kind 0 an image id, kind 1 the name of an image (retained).
struct ZtInterfaceButtonIconValue
{
    uint32_t kind;
    uint32_t id;
    ZtStringRef name;
};
void ZtInterfaceParseButtonIcon(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtInterfaceFormatButtonIcon(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtInterfaceFreeButtonIcon(ZtExecContext& context, void* value);

// One item of a menu string as the parser hands it to its consumer.
struct ZtButtonMenuItem
{
    uint32_t depth = 0;
    ZtStringRef label = nullptr;
    // 1 disabled, 2 radio mark, 4 hilited, 8 named by its tag.
    uint8_t flags = 0;
    uint32_t accelerator_key = 0;
    ZtStringRef accelerator_name = nullptr;
    uint8_t accelerator_modifiers = 0;
    // 1-based position in the label of the character after "&"; 0 for none.
    uint32_t mnemonic = 0;
    ZtStringRef tag = nullptr;
    uint8_t menu_mode = 0;
};
enum : uint8_t
{
    kZtButtonMenuItemDisabled = 1,
    kZtButtonMenuItemRadio = 2,
    kZtButtonMenuItemHilited = 4,
    kZtButtonMenuItemNamedByTag = 8,
};

// What the menu string parser feeds: Begin first, AddItem per line (true stops the parse), End
// last with whether any line had a tag or a label.
class ZtButtonMenuConsumer
{
public:
    virtual ~ZtButtonMenuConsumer() = default;
    virtual bool Begin() { return false; }
    // The item's strings are borrowed for the call.
    virtual bool AddItem(const ZtButtonMenuItem& item) = 0;
    virtual void End(bool has_tags) { (void)has_tags; }
};

// Splits `menu` at line feeds into one item per line (empty lines too) and hands them to the
// consumer; `mode` is the menu mode of the button parsed for. At most 30 nested levels. False when
// memory runs out.
bool ZtMenuStringParse(ZtStringRef menu, ZtButtonMenuConsumer& consumer, uint8_t mode);

// The key-name table of menu accelerators: the code of a name, compared without regard to case (0
// when the name is not in the table), and the first name of a code (null when it has none).
uint32_t ZtButtonKeyCodeFromName(ZtStringRef name);
const char* ZtButtonKeyNameFromCode(uint32_t code);

// Handles the picks of a button's menu before "menuPick" is sent; true when it took the pick.
class ZtButtonPickHandler
{
public:
    virtual ~ZtButtonPickHandler() = default;
    virtual bool OnMenuPick(ZtButton* button, ZtStringRef pick, ZtStringRef previous) = 0;
};

class ZtButton : public ZtControl
{
public:
    ZtButton();
    // Everything but the menu, the entry field, the pick handler, the mouse-over flag and the menu
    // items: the icon ids (no current image), a copy of each card hilite record, shared strings.
    ZtButton(const ZtButton& source);
    // Closes the button fully, frees the menu and takes its accelerator off the stack list.
    ~ZtButton() override;

    uint32_t GetType() const override { return 49; }
    const char* GetTypeName() const override { return "button"; }
    void ClearReference(ZtObject* object) override;
    const ZtPropertyTable* GetPropertyTable() const override;

    // ---- The record (tag 8) and its extended part (button_record.cpp).
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // ---- Life cycle.
    void Open() override;
    void Close() override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // ---- Lookups: type 48 matches every control, type 50 ("menu") only pulldown menu buttons.
    ZtControl* FindNth(uint32_t type, uint16_t& x_count) override;
    ZtControl* FindByName(uint32_t type, ZtNameRef name) override;
    ZtControl* FindById(uint32_t type, uint32_t id, bool also_alternate_id) override;
    bool CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count) override;
    // An invisible button never meets; a tabbed button outside the pointer tool meets only with
    // its tab row.
    bool IntersectsRect(ZtRectangle rect) override;
    // A button that shows only its icon (no name, shadow, opacity, border, hilite or arm border now,
    // focus or entry field) has its current icon's bitmap shape, centred inside the margins, or none
    // without an icon; any other button its rectangle.
    bool LockShape(ZtObjectShape& r_shape) override;
    void UnlockShape(ZtObjectShape& shape) override;
    bool MatchesType(uint32_t type) const;

    // ---- Hilite of a card. The hilite of the current card is kept twice: in its record and, while
    // the button is open, in the state word (with the third state, mixed, only there).
    // The record of the card id, made (hilite 0) and appended when missing; null when memory runs out.
    ZtCardData* FindCardData(uint32_t card_id);
    // The hilite of the card (the current card for null; the shared record with shared hilite).
    bool GetHilite(ZtCard* card);
    // Stores 0, or 1 for any other value (2 is mixed) for the card; answers whether the state word
    // changed (only for the current card's record).
    bool SetHilite(ZtCard* card, uint32_t value);
    // SetHilite, and when the state changed the icon is updated and the button redrawn.
    void SetHiliteAndRedraw(ZtCard* card, uint32_t value);
    bool IsHighlighted() const override { return (GetState() & kZtButtonStateHilited) != 0; }
    ZtCardData* GetCardHilites() const { return m_card_hilites; }
    ZtCardData* DetachCardData(uint32_t card_id, bool copy) override;
    void AttachCardData(ZtCardData* saved, uint32_t card_id) override;
    void PruneCardData() override;
    void CollapseCardData(bool flag) override;
    // Clears the hilite of the other buttons of the button's radio family on the current card.
    void UnhiliteFamily();

    // ---- Input (button_events.cpp).
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseMove(int32_t x, int32_t y) override;
    void MouseLeave() override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool KeyUp(ZtStringRef text, uint32_t key) override;
    void KeyboardFocus() override;
    void KeyboardUnfocus() override;
    bool FocusNext() override;
    bool FocusPrevious() override;
    // The button takes the focus for itself and for its entry field.
    bool TakeKeyboardFocus(ZtControl* control) override;
    // What a keyboard press, an accelerator or a mnemonic does to the button: a menu item picked by
    // its accelerator, a radio button hilited, any other button flashed, then "mouseUp" with 1.
    void Activate(uint32_t key);
    // Redraws the button unless its look cannot depend on its state.
    void RedrawForStateChange();
    // Sets or clears the default look and redraws the ring's area.
    void SetDefaultLook(bool on);
    int32_t GetEffectiveOutset() const override;

    // ---- Accelerator and mnemonic.
    void InstallAccelerators(ZtStack* stack) override;
    void RemoveAccelerators(ZtStack* stack) override;
    void InstallMnemonic();
    void RemoveMnemonic();

    // ---- Icons.
    // Chooses the icon the button's state calls for and shows it; the image shown, or null.
    ZtImage* UpdateIcon();
    // When the image is the one shown: forgets it when asked and redraws; false otherwise.
    bool NotifyImageChanged(ZtImage* image, bool forget);
    uint32_t GetIconId(ZtButtonIconSlot slot) const { return m_icons != nullptr ? m_icons->ids[slot] : 0; }
    // Stores an icon id, making or freeing the icon record as the ids call for, and redraws.
    void SetIconId(ZtButtonIconSlot slot, uint32_t id);

    // ---- Label.
    // The label when the has-label flag is set, else the name's text (borrowed); an entry field's
    // text is committed first.
    ZtStringRef GetLabelText();
    ZtStringRef GetLabel() const { return m_label != nullptr ? m_label : kZtEmptyString; }
    // Stores the label (retained) without messages; the has-label flag follows whether it is empty.
    void StoreLabel(ZtStringRef label);

    // ---- Menus (button_menu.cpp).
    ZtStringRef GetMenuString() const { return m_menu_string != nullptr ? m_menu_string : kZtEmptyString; }
    // Stores the menu string (retained) without messages; the has-menu-string flag follows.
    void StoreMenuString(ZtStringRef menu);
    ZtNameRef GetMenuName() const { return m_menu_name; }
    uint8_t GetMenuMode() const { return m_menu_mode; }
    void StoreMenuMode(uint8_t mode) { m_menu_mode = mode; }
    uint8_t GetMenuMouseButton() const { return m_menu_button; }
    uint16_t GetMenuHistory() const { return m_menu_history; }
    uint16_t GetMenuLines() const { return m_menu_lines; }
    ZtStack* GetMenu() const { return m_menu; }
    // The entry field of a combo box, or null.
    ZtField* GetEntryField() const { return m_entry; }
    // Gives an open combo box its editable entry field, showing the label, placed by SetRect.
    void CreateEntryField();
    // Copies the entry field's text into the label (the has-label flag set).
    void CommitEntryText();
    // Commits the entry field's text, then closes and deletes the field.
    void DestroyEntryField();
    // Stores the rectangle, places the entry field inside it and builds a held menu again for it.
    void SetRect(ZtRectangle rectangle) override;
    bool IsMenuFamily() const { return (GetFlags() & kZtButtonFamilyMask) == kZtButtonFamilyMenu; }
    bool IsTabbed() const { return IsMenuFamily() && m_menu_mode == kZtButtonMenuModeTabbed; }
    bool IsCheckOrRadioFamily() const
    {
        uint32_t family = GetFlags() & kZtButtonFamilyMask;
        return family == kZtButtonFamilyCheckBox || family == kZtButtonFamilyRadio;
    }
    // Finds or builds the menu; a tabbed button only splits its items. Whether a menu is held.
    bool PrepareMenu(bool force = false);
    // Shows the prepared menu (grabbing the pointer when asked).
    void OpenMenu(bool grab);
    // Closes the button's open menu.
    void CloseButtonMenu(bool notify, bool dismiss);
    // Forgets (a named menu) or deletes (a built menu) the menu; nothing while it is open.
    void FreeMenu(bool force);
    // The "menuhistory" setter: chooses item `n`, sending "menuPick" as the mode calls for.
    void SetMenuHistory(uint16_t n);
    // Stores the history; a change marks the button changed.
    void StoreMenuHistory(uint16_t n);
    // Option and combo box buttons show the chosen item as their label; true when it changed. A
    // tabbed button splits its items again.
    bool UpdateMenuLabel();
    // The zero-based start and length, in the menu string, of the chosen line; (0, 0) without one.
    void GetMenuItemRange(uint32_t& r_start, uint32_t& r_length);
    // The chosen line, "char A to B of button N" and "line H of button N", as new strings; false
    // when memory runs out.
    bool GetSelectedText(ZtStringRef& r_text);
    bool FormatSelectedChunk(ZtStringRef& r_text);
    bool FormatSelectedLine(ZtStringRef& r_text);
    // Sends "menuPick" with the pick (and the previous item when given) unless the pick handler takes
    // it; the message status (1 when the handler took it).
    uint32_t SendMenuPick(ZtStringRef pick, ZtStringRef previous);
    // Delivers a picked item: the top button of a cascade chain gets the whole path.
    void PickMenuItem(ZtStringRef pick);
    void SetPickHandler(ZtButtonPickHandler* handler) { m_pick_handler = handler; }
    // Whether the button holds a menu stack that is open.
    bool HasOpenMenuStack() const;
    // Sets the whole flags word to that of a menu-bar button.
    void SetMenuItemFlags();
    // The tab under the last mouse x, counting from `x_start` (moved past the tabs measured); the
    // number of tabs when none.
    uint32_t TabAtPoint(int32_t& x_start);
    int32_t MeasureTabs();
    // The menu items (split from the menu string) while they are held; empty otherwise.
    uint32_t GetMenuItemCount() const { return uint32_t(m_menu_item_count); }
    ZtStringRef GetMenuItem(uint32_t index) const;
    // Splits the menu string at line feeds into the menu items; false when memory runs out.
    bool SplitMenuItems();
    void FreeMenuItems();
    // Marks, unmarks, enables or disables the items of lines [first, last] (1-based) of the menu
    // string, as the chunk rows of the property table do.
    void ChangeMenuItems(uint32_t first, uint32_t last, bool hilite_change, bool on);
    // Frees the menu and prepares it again, and flags the owning group's menu bar.
    void RebuildMenu();

    // ---- Drawing (button_draw.cpp): the look follows the global look and feel, or the native
    // theme's widgets where the theme draws them.
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    int32_t GetThemeClass() const override;
    int32_t GetThemePart() const override { return 0; }
    uint32_t GetThemeState() const override;
    void GetThemeInfo(ZtThemeDrawInfo& r_info) override;
    // One label line at baseline `y`: its accelerator text, underline and strikeout (text style bits
    // 0x1000, 0x2000) across `width`, and the mnemonic underline when the mnemonic falls on the line
    // (`first` is the line's offset in the label).
    void DrawLabelLine(ZtDrawingContext* context, int32_t x, int32_t y, int32_t width, ZtRectangle rect,
                       ZtStringRef text, uint16_t style, uint32_t first);
    // The parts of the looks, drawn into the button's drawing rectangle.
    void DrawCheckMark(ZtDrawingContext* context, ZtRectangle rect);
    void DrawRadioMark(ZtDrawingContext* context, ZtRectangle rect);
    void DrawTabs(ZtDrawingContext* context, ZtRectangle rect);
    void DrawPulldownFrame(ZtDrawingContext* context, ZtRectangle rect);
    void DrawCascadeArrow(ZtDrawingContext* context, ZtRectangle rect);
    // Draws the frame and arrow of an option menu and narrows `x_label` to the value area.
    void DrawOptionFrame(ZtDrawingContext* context, ZtRectangle rect, ZtRectangle& x_label);
    void DrawComboFrame(ZtDrawingContext* context, ZtRectangle rect);
    void DrawThemedPushButton(ZtDrawingContext* context, ZtRectangle rect);
    void DrawMacDefaultRing(ZtDrawingContext* context, ZtRectangle rect);
    void DrawMacFrame(ZtDrawingContext* context, ZtRectangle rect);
    void DrawMacArrowBox(ZtDrawingContext* context, ZtRectangle rect);
    // The width a tab takes beyond its label: the theme's spacing, the slanted sides of the
    // "Macintosh" tabs, else 12.
    int32_t TabSpacing();

    // ---- The property table's accessors (properties/button_properties.cpp).
    void GetStyle(ZtExecContext& context, int32_t& r_style);
    void SetStyle(ZtExecContext& context, int32_t style);
    template <uint32_t kMask> void GetButtonFlag(ZtExecContext&, bool& r_on)
    {
        r_on = (GetFlags() & kMask) != 0;
    }
    // Flags whose change only redraws the button; the layer flags mark the layer attributes as well.
    template <uint32_t kMask> void SetButtonFlag(ZtExecContext&, bool on)
    {
        if (ChangeFlags(kMask, on)) RedrawIfOpen();
    }
    template <uint32_t kMask> void SetButtonLayerFlag(ZtExecContext&, bool on)
    {
        if (!ChangeFlags(kMask, on)) return;
        SetLayerDirty(true);
        RedrawIfOpen();
    }
    void GetArmed(ZtExecContext& context, bool& r_on);
    void SetArmed(ZtExecContext& context, bool on);
    void GetLabelProperty(ZtExecContext& context, ZtStringRef& r_label);
    void SetLabelProperty(ZtExecContext& context, ZtStringRef label);
    void GetEffectiveLabel(ZtExecContext& context, ZtStringRef& r_label);
    void GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label);
    void SetUnicodeLabel(ZtExecContext& context, ZtDataRef label);
    void GetEffectiveUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label);
    void GetLabelWidth(ZtExecContext& context, uint32_t& r_width);
    void SetLabelWidth(ZtExecContext& context, uint32_t width);
    void GetFamily(ZtExecContext& context, uint32_t& r_family);
    void SetFamily(ZtExecContext& context, uint32_t family);
    void GetVisited(ZtExecContext& context, bool& r_on);
    void SetVisited(ZtExecContext& context, bool on);
    void GetMenuHistoryProperty(ZtExecContext& context, uint32_t& r_history);
    void SetMenuHistoryProperty(ZtExecContext& context, uint32_t history);
    void GetMenuLinesProperty(ZtExecContext& context, uint32_t*& x_lines);
    void SetMenuLinesProperty(ZtExecContext& context, const uint32_t* lines);
    void GetMenuMouseButtonProperty(ZtExecContext& context, uint32_t& r_button);
    void SetMenuMouseButtonProperty(ZtExecContext& context, uint32_t button);
    void GetMenuNameProperty(ZtExecContext& context, ZtNameRef& r_name);
    void SetMenuNameProperty(ZtExecContext& context, ZtNameRef name);
    void GetAcceleratorText(ZtExecContext& context, ZtStringRef& r_text);
    void SetAcceleratorText(ZtExecContext& context, ZtStringRef text);
    void GetUnicodeAcceleratorText(ZtExecContext& context, ZtDataRef& r_text);
    // Empty for none; the key's character below 256, else its name (empty without one).
    void GetAcceleratorKey(ZtExecContext& context, ZtStringRef& r_key);
    void SetAcceleratorKey(ZtExecContext& context, ZtStringRef key);
    void GetAcceleratorModifiers(ZtExecContext& context, uint32_t& r_modifiers);
    void SetAcceleratorModifiers(ZtExecContext& context, uint32_t modifiers);
    void GetMnemonicProperty(ZtExecContext& context, uint32_t& r_mnemonic);
    void SetMnemonicProperty(ZtExecContext& context, uint32_t mnemonic);
    void GetFormattedWidth(ZtExecContext& context, int32_t& r_width);
    void GetFormattedHeight(ZtExecContext& context, int32_t& r_height);
    void GetDefault(ZtExecContext& context, bool& r_on);
    void SetDefault(ZtExecContext& context, bool on);
    void GetText(ZtExecContext& context, ZtStringRef& r_text);
    void SetText(ZtExecContext& context, ZtStringRef text);
    void GetUnicodeText(ZtExecContext& context, ZtDataRef& r_text);
    void SetUnicodeText(ZtExecContext& context, ZtDataRef text);
    void GetIconGravity(ZtExecContext& context, int32_t& r_gravity);
    void SetIconGravity(ZtExecContext& context, int32_t gravity);
    template <ZtButtonIconSlot kSlot> void GetIcon(ZtExecContext& context, void* r_value)
    {
        GetIconProperty(context, kSlot, r_value);
    }
    template <ZtButtonIconSlot kSlot> void SetIcon(ZtExecContext& context, void* value)
    {
        SetIconProperty(context, kSlot, value);
    }
    void GetIconProperty(ZtExecContext& context, ZtButtonIconSlot slot, void* r_value);
    void SetIconProperty(ZtExecContext& context, ZtButtonIconSlot slot, void* value);
    void GetHiliteProperty(ZtExecContext& context, uint32_t part_id, void* r_value);
    void SetHiliteProperty(ZtExecContext& context, uint32_t part_id, void* value);
    void GetMenuModeProperty(ZtExecContext& context, int32_t& r_mode);
    void SetMenuModeProperty(ZtExecContext& context, int32_t mode);

    // Overrides of the object and control setters.
    void SetName(ZtExecContext& context, ZtStringRef name) override;
    void SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled) override;
    void SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled) override;
    void SetShowBorder(ZtExecContext& context, bool show) override;
    void SetTextSize(ZtExecContext& context, const uint16_t* size) override;
    void SetTextHeight(ZtExecContext& context, const uint16_t* height) override;
    void SetTextStyle(ZtExecContext& context, void* style) override;
    void SetTextFont(ZtExecContext& context, ZtStringRef font) override;
    void SetCantSelect(ZtExecContext& context, bool cant) override;
    using ZtControl::SetMargins;
    void SetMargins(const ZtMargins& margins) override;

    // ---- Fields a record carries, for the readers and the tests.
    uint16_t GetAcceleratorKey() const { return m_accelerator_key; }
    uint8_t GetAcceleratorModifiers() const { return m_accelerator_modifiers; }
    uint8_t GetMnemonic() const { return m_mnemonic; }
    uint16_t GetFamily() const { return m_family; }
    uint16_t GetLabelWidth() const { return m_label_width; }
    uint8_t GetIconGravity() const { return m_icon_gravity; }
    uint8_t GetMenuItemKind() const { return m_menu_item_kind; }
    bool GetPickByName() const { return m_pick_by_name; }
    bool GetMouseOver() const { return m_mouse_over; }
    const ZtButtonIcons* GetIcons() const { return m_icons; }
    ZtStringRef GetAcceleratorTextValue() const
    {
        return m_accelerator_text != nullptr ? m_accelerator_text : kZtEmptyString;
    }
    void StoreAccelerator(uint16_t key, uint8_t modifiers)
    {
        m_accelerator_key = key;
        m_accelerator_modifiers = modifiers;
    }
    void StoreMnemonic(uint8_t mnemonic) { m_mnemonic = mnemonic; }
    void StoreFamily(uint16_t family) { m_family = family; }
    void StoreMenuItemKind(uint8_t kind) { m_menu_item_kind = kind; }
    void StorePickByName(bool on) { m_pick_by_name = on; }
    void StoreMenuMouseButton(uint8_t button) { m_menu_button = button; }
    void StoreAcceleratorText(ZtStringRef text);
    void StoreMenuName(ZtNameRef name);
    void StoreMenu(ZtStack* menu) { m_menu = menu; }

private:
    // The card a hilite operation means: the given one, else the current card of the stack.
    ZtCard* CardOf(ZtCard* card) const;
    // The id the card's record has: 0 with shared hilite.
    uint32_t HiliteIdOf(ZtCard* card) const;
    bool IsCurrentCardRecord(ZtCard* card) const;
    void FreeIcons();
    // Whether the pointer is inside the button at the last mouse position.
    bool MouseInside() const;
    // What a release of the menu mouse button means while the menu is open: ignored, kept open,
    // picked, or closed with "mouseRelease".
    void ReleaseInMenu(uint16_t button);
    // The item of the open menu whose mnemonic is the key (folded), or null.
    ZtButton* FindMenuMnemonic(uint32_t key);
    // Closes the menu and delivers the chosen text as the pick ("mouseRelease" without one); the
    // number of the chosen item becomes the menu history.
    void PickMenuEntry(ZtStringRef pick, uint16_t number);
    // The text a key takes from the open menu: its focused item's, or its list's hilited line; a
    // new reference or null. The item's (or line's) number comes back in r_number.
    ZtStringRef FocusedMenuPick(uint16_t& r_number);
    // The number of an item among the controls of the menu's card.
    uint16_t MenuItemNumber(ZtButton* item) const;
    // The list field of an open list menu, or null.
    ZtField* MenuList() const;
    // Whether the last mouse position lies in the entry field.
    bool InEntryField() const;
    // Builds the list menu of a combo box (and of an option menu under "Windows 95").
    bool PrepareListMenu();
    // Shows a chosen text as the label and in the entry field.
    void ShowChosenText(ZtStringRef text);
    // Tracks a move with the menu open, by mode; false when the move should still be reported.
    bool TrackOpenMenu(int32_t x, int32_t y);
    // A point of the button's stack in the coordinates of its menu stack (the point itself without
    // a menu or a stack), and whether it lies in the menu's window.
    ZtPoint MapPointToMenu(int32_t x, int32_t y) const;
    bool IsPointInMenu(int32_t x, int32_t y) const;
    // Whether the last mouse position lies on one of the cascade items whose submenus, one inside
    // the other, hold this button.
    bool IsOverCascadeParent() const;
    // The visible, enabled pulldown of the open stacks whose menu-bar mnemonic is the key, or null.
    ZtButton* MenuBarMnemonicButton(uint32_t key) const;
    // Marks the card of a cascade item's menu as menu-armed while any cascade item of that card
    // has its submenu open.
    void UpdateCardMenuArmed() const;
    // Whether `other` is a pulldown of this one's menu bar that a move or a key may switch to.
    bool IsSiblingPulldown(ZtButton* other) const;
    // Closes this pulldown's menu and opens the one of the next (or previous) pulldown of the card
    // whose menu can be prepared; false when there is none.
    bool MoveToPulldown(bool forward);
    // Press tracking of a button without an open menu.
    bool ArmedMove(int32_t x, int32_t y);
    // Draws the button's widget of theme class `kind` through the native theme, with `extra` state
    // bits; false when no theme draws it.
    bool DrawThemeWidget(ZtDrawingContext* context, uint32_t kind, uint32_t extra, ZtRectangle rect);
    // Draws the current icon centred on (x, y); a hilited button whose icon is not a hilited icon of
    // its own shows it with the image's hilite look.
    void DrawIconAt(ZtDrawingContext* context, int32_t x, int32_t y);
    // The tool in effect for the button.
    uint32_t ToolInEffect() const;

    ZtCardData* m_card_hilites = nullptr;
    ZtButtonIcons* m_icons = nullptr;
    ZtStringRef m_label = nullptr;
    ZtNameRef m_menu_name = nullptr;
    ZtStringRef m_menu_string = nullptr;
    ZtField* m_entry = nullptr;
    ZtStack* m_menu = nullptr;
    ZtStringRef m_accelerator_text = nullptr;
    // The menu items while they are held: the menu string split at line feeds.
    ZtStringRef* m_menu_items = nullptr;
    uint16_t m_menu_item_count = 0;
    uint16_t m_menu_history = 1;
    uint16_t m_menu_lines = 5;
    uint16_t m_accelerator_key = 0;
    uint16_t m_label_width = 0;
    uint16_t m_family = 0;
    uint8_t m_menu_depth_stamp = 0;
    uint8_t m_menu_button = 1;
    uint8_t m_menu_mode = 0;
    uint8_t m_accelerator_modifiers = 0;
    uint8_t m_mnemonic = 0;
    uint8_t m_menu_item_kind = 0;
    uint8_t m_icon_gravity = 0;
    bool m_pick_by_name = false;
    bool m_mouse_over = false;
    ZtButtonPickHandler* m_pick_handler = nullptr;
};

// Whether any mouse button is down now.
bool ZtButtonAnyMouseButtonDown();

// The process-wide state of button presses and menus.
// The hilite a press on a push button wants while the pointer is inside it; for marks drawn by the
// look, whether the pointer is inside the pressed button.
extern bool g_buttonPressedLook;
// The number of button menus open now.
extern uint8_t g_buttonMenuDepth;
// The first button whose menu opened in the current gesture.
extern ZtButton* g_buttonMenuOpener;
// The event time at which the last menu opened on a press.
extern uint32_t g_buttonMenuOpenTime;
// The mouse position (in the mouse stack) when the last menu opened.
extern ZtPoint g_buttonMenuOpenPoint;
// The tab under the press of a tabbed button, and the tab under the pointer (-1 for none).
extern uint16_t g_buttonPressedTab;
extern int16_t g_buttonHoveredTab;

// The four radio marks of the emulated "Macintosh" look (off, pressed off, on, pressed on), 16 by
// 16. Made when that look comes into use without a native theme; making them again first frees
// the earlier set. False when memory runs out (the marks are then drawn as circles).
bool ZtButtonCreateMarkImages();
void ZtButtonFreeMarkImages();
// Whether the stack draws its controls over a themed background (object flag 0x200000 with its
// further flag 0x40).
bool ZtStackHasThemedBackground(const ZtStack* stack);
