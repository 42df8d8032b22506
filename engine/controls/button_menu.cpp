// The button's menus: the menu string syntax and its parser, the key-name table of accelerators,
// preparing, opening and closing the menu stack, picks and "menuPick", the menu history and the
// chosen item, tabs, and the menu-item changes of chunk properties.

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/platform/windows/theme.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/card_object_ref.h"
#include "engine/text/field.h"

namespace {

// Turns a line-based menu description into something the user can open and pick from.
// ZtMenuStringParse reads each line into an item record and hands it to a consumer: MenuBuilder
// turns the records into nested stacks of entry buttons, MenuPathFinder counts them to find a
// path. PrepareMenu chooses between a shared named stack, a built stack, a scrolling list or plain
// tab texts, and has to succeed before OpenMenu can show anything. CloseButtonMenu has to undo
// OpenMenu before FreeMenu will release the stack. Picks climb from an entry through the stack
// owners to the outermost button. The menu string, the history number and m_menu are the state
// these steps share.
constexpr uint32_t kMaximumMenuDepth = 30;
// With either of these two results, PickMenuItem goes on to send the mouse-up message, because no
// handler kept the menu pick for itself.
constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;

// Copies the string into UTF-16 units that can be indexed and edited. A null string gives an empty
// result, so callers can pass an unset menu string or name straight in.
std::u16string CharsOf(ZtStringRef string)
{
    std::u16string chars;
    if (string == nullptr) return chars;
    uint32_t length = ZtStringGetLength(string);
    chars.resize(length);
    if (length != 0) ZtStringGetChars(string, ZtRange{0, length}, chars.data());
    return chars;
}

// A new string of the chars, or null when memory runs out.
ZtStringRef StringOf(const std::u16string& chars)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithChars(chars.data(), uint32_t(chars.size()), string)) return nullptr;
    return string;
}

// Cuts at each newline and keeps empty lines, so line numbers match the menu history. The result
// has at least one element: an empty text gives one empty line, and "A\n" gives "A" and an empty
// line.
std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Folds ASCII letters only, which is enough because the key names and modifier words it is
// compared against are ASCII.
char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Tests whether word begins at the given index. Only the text is folded, so word has to be lower
// case already. This is a prefix test: a caller that needs a whole-word match must compare lengths
// itself, as KeyCodeFromName does.
bool MatchesCaseless(const std::u16string& text, size_t at, const char* word)
{
    size_t i = 0;
    for (; word[i] != 0; ++i)
        if (at + i >= text.size() || Lower(text[at + i]) != char16_t(word[i])) return false;
    return true;
}

// ---- The key-name table: the X Window System key symbol of each name ("help" excepted), the rows
// searched in order.
struct KeyName
{
    uint32_t code;
    const char* name;
};

constexpr uint32_t kKeyF1 = 0xFFBE;

// Row order matters where two names share a code, because ZtButtonKeyNameFromCode returns the
// first match. 0xFFC8 gives "f11" rather than "l1", and 0xFF55 gives "page_up" rather than "pgup".
// Looking up by name accepts either spelling.
const KeyName kKeyNames[] = {
    {kKeyF1 + 0, "f1"},       {kKeyF1 + 1, "f2"},      {kKeyF1 + 2, "f3"},
    {kKeyF1 + 3, "f4"},       {kKeyF1 + 4, "f5"},      {kKeyF1 + 5, "f6"},
    {kKeyF1 + 6, "f7"},       {kKeyF1 + 7, "f8"},      {kKeyF1 + 8, "f9"},
    {kKeyF1 + 9, "f10"},      {kKeyF1 + 10, "f11"},    {kKeyF1 + 10, "l1"},
    {kKeyF1 + 11, "f12"},     {kKeyF1 + 11, "l2"},     {kKeyF1 + 12, "f13"},
    {kKeyF1 + 12, "l3"},      {kKeyF1 + 13, "f14"},    {kKeyF1 + 13, "l4"},
    {kKeyF1 + 14, "f15"},     {kKeyF1 + 14, "l5"},     {kKeyF1 + 15, "f16"},
    {kKeyF1 + 15, "l6"},      {kKeyF1 + 16, "f17"},    {kKeyF1 + 16, "l7"},
    {kKeyF1 + 17, "f18"},     {kKeyF1 + 17, "l8"},     {kKeyF1 + 18, "f19"},
    {kKeyF1 + 18, "l9"},      {kKeyF1 + 19, "f20"},    {kKeyF1 + 19, "l10"},
    {kKeyF1 + 20, "f21"},     {kKeyF1 + 20, "r1"},     {kKeyF1 + 21, "f22"},
    {kKeyF1 + 21, "r2"},      {kKeyF1 + 22, "f23"},    {kKeyF1 + 22, "r3"},
    {kKeyF1 + 23, "f24"},     {kKeyF1 + 23, "r4"},     {kKeyF1 + 24, "f25"},
    {kKeyF1 + 24, "r5"},      {kKeyF1 + 25, "f26"},    {kKeyF1 + 25, "r6"},
    {kKeyF1 + 26, "f27"},     {kKeyF1 + 26, "r7"},     {kKeyF1 + 27, "f28"},
    {kKeyF1 + 27, "r8"},      {kKeyF1 + 28, "f29"},    {kKeyF1 + 28, "r9"},
    {kKeyF1 + 29, "f30"},     {kKeyF1 + 29, "r10"},    {kKeyF1 + 30, "f31"},
    {kKeyF1 + 30, "r11"},     {kKeyF1 + 31, "f32"},    {kKeyF1 + 31, "r12"},
    {kKeyF1 + 32, "r13"},     {kKeyF1 + 32, "f33"},    {kKeyF1 + 33, "f34"},
    {kKeyF1 + 33, "r14"},     {kKeyF1 + 34, "f35"},    {kKeyF1 + 34, "r15"},
    {0xFF08, "backspace"},    {0xFF09, "tab"},         {0xFF0A, "linefeed"},
    {0xFF0B, "clear"},        {0xFF0D, "return"},      {0xFF13, "pause"},
    {0xFF14, "scroll_lock"},  {0xFF15, "sys_req"},     {0xFF1B, "escape"},
    {0xFFFF, "delete"},       {0xFF50, "home"},        {0xFF51, "left"},
    {0xFF52, "up"},           {0xFF53, "right"},       {0xFF54, "down"},
    {0xFF57, "end"},          {0xFF55, "page_up"},     {0xFF55, "pgup"},
    {0xFF56, "page_down"},    {0xFF56, "pgdown"},      {0xFF58, "begin"},
    {0xFF60, "select"},       {0xFF61, "print"},       {0xFF62, "execute"},
    {0xFF63, "insert"},       {0xFF65, "undo"},        {0xFF66, "redo"},
    {0xFF67, "menu"},         {0xFF68, "find"},        {0xFF69, "cancel"},
    {0xFF6B, "break"},        {0xFF7E, "mode_switch"}, {0xFF7E, "script_switch"},
    {0xFF7F, "num_lock"},     {0x1004FF6A, "help"},    {0xFF80, "kp_space"},
    {0xFF89, "kp_tab"},       {0xFF8D, "kp_enter"},    {0xFF8D, "enter"},
    {0xFF91, "kp_f1"},        {0xFF92, "kp_f2"},       {0xFF93, "kp_f3"},
    {0xFF94, "kp_f4"},        {0xFF9D, "kp_begin"},    {0xFF95, "kp_home"},
    {0xFF96, "kp_left"},      {0xFF97, "kp_up"},       {0xFF98, "kp_right"},
    {0xFF99, "kp_down"},      {0xFF9C, "kp_end"},      {0xFF9E, "kp_insert"},
    {0xFF9F, "kp_delete"},    {0xFF9A, "kp_page_up"},  {0xFF9B, "kp_page_down"},
    {0xFFBD, "kp_equal"},     {0xFFAA, "kp_multiply"}, {0xFFAB, "kp_add"},
    {0xFFAC, "kp_separator"}, {0xFFAD, "kp_subtract"}, {0xFFAE, "kp_decimal"},
    {0xFFAF, "kp_divide"},    {0xFFB0, "kp_0"},        {0xFFB1, "kp_1"},
    {0xFFB2, "kp_2"},         {0xFFB3, "kp_3"},        {0xFFB4, "kp_4"},
    {0xFFB5, "kp_5"},         {0xFFB6, "kp_6"},        {0xFFB7, "kp_7"},
    {0xFFB8, "kp_8"},         {0xFFB9, "kp_9"},        {0x20, "space"},
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 132);

// Compares the lengths first, so "f1" doesn't match the start of "f12". Returns 0 for an unknown
// or empty name; no row uses 0 as its code.
uint32_t KeyCodeFromName(const std::u16string& name)
{
    for (const KeyName& row : kKeyNames) {
        size_t length = 0;
        while (row.name[length] != 0)
            ++length;
        if (length == name.size() && MatchesCaseless(name, 0, row.name)) return row.code;
    }
    return 0;
}

// One spelling of a modifier and the bit it sets. MenuBuilder shows bit 1 as Shift, 2 as Ctrl and
// 4 as Alt; several spellings may share a bit, so "command" and "control" give the same
// accelerator.
struct ModifierWord
{
    const char* word;
    uint8_t bits;
};
// Longer words first where one begins another.
const ModifierWord kModifierWords[] = {
    {"shift", 1},   {"@", 1},    {"option", 4}, {"opt", 4},     {"alt", 4}, {"#", 4},
    {"control", 2}, {"ctrl", 2}, {"%", 2},      {"command", 2}, {"cmd", 2}, {"^", 2},
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Reads the accelerator part of an item (after "/").
void ParseAccelerator(std::u16string part, uint8_t mode, ZtButtonMenuItem& x_item, std::u16string& r_tag,
                      bool& r_has_tag, std::u16string& r_key_name)
{
    // Splits at the last bar, so earlier bars stay in the accelerator text. "O|open" leaves "O"
    // and the tag "open". A bar with nothing after it gives no tag. This runs before the mode test
    // because a tag counts in every mode, an accelerator only in pulldown and tabbed menus.
    size_t bar = part.rfind(u'|');
    if (bar != std::u16string::npos && bar + 1 < part.size()) {
        r_tag = part.substr(bar + 1);
        r_has_tag = true;
        part.resize(bar);
    }
    if (mode != kZtButtonMenuModePulldown && mode != kZtButtonMenuModeTabbed) return;
    while (!part.empty() && IsBlank(part.back()))
        part.pop_back();
    // A lone character means Control plus that character, so "/S" gives key "S" with modifiers 2.
    // The case is kept here; MenuBuilder lowers it when it registers the key.
    if (part.size() == 1) {
        x_item.accelerator_key = part[0];
        x_item.accelerator_modifiers = 2;
        return;
    }
    uint8_t modifiers = 0;
    size_t at = 0;
    // Eats modifier words while more than one character is left, so the last one stays as the key
    // even if it is a modifier sign. "#%K" collects 4, then 2, and leaves "K" with modifiers 6.
    // Words may touch or have blanks between them.
    while (part.size() - at > 1) {
        while (at < part.size() && IsBlank(part[at]))
            ++at;
        if (part.size() - at <= 1) break;
        bool matched = false;
        for (const ModifierWord& word : kModifierWords) {
            if (MatchesCaseless(part, at, word.word)) {
                modifiers |= word.bits;
                size_t length = 0;
                while (word.word[length] != 0)
                    ++length;
                at += length;
                matched = true;
                break;
            }
        }
        // Text that is no modifier word has to be the key name, so the loop must end here or it
        // would never advance.
        if (!matched) break;
    }
    while (at < part.size() && IsBlank(part[at]))
        ++at;
    std::u16string rest = part.substr(at);
    uint32_t key = 0;
    if (rest.size() == 1) {
        key = rest[0];
    } else if (rest.size() > 1) {
        key = KeyCodeFromName(rest);
        // An unknown key name drops the modifiers too and leaves key 0, which MenuBuilder takes as
        // no accelerator. The item itself is still made.
        if (key == 0) {
            modifiers = 0;
        } else {
            // Keeps the spelling from the menu string, since this text is what the menu shows
            // beside the label.
            r_key_name = rest;
        }
    }
    // Shift counts only with an alphabetic key. "ctrl shift 1" collects 3 but ends as 2, while
    // "ctrl shift a" keeps 3.
    if (key == 0 || key > 0xFFFF || !ZtUnicodeIsAlphabetic(key)) modifiers &= uint8_t(~1u);
    x_item.accelerator_key = key;
    x_item.accelerator_modifiers = modifiers;
}

} // namespace

// Returns 0 when the name is null, empty or not in the table.
uint32_t ZtButtonKeyCodeFromName(ZtStringRef name)
{
    return KeyCodeFromName(CharsOf(name));
}

// Returns a pointer into the constant table, which the caller must not free, or null for a code
// without a row. Codes with several names give the one listed first.
const char* ZtButtonKeyNameFromCode(uint32_t code)
{
    for (const KeyName& row : kKeyNames)
        if (row.code == code) return row.name;
    return nullptr;
}

// Reads one item per line and passes it to the consumer between one Begin and one End. AddItem
// returning true stops the reading, and that isn't an error: the result is false only if an item's
// strings couldn't be made. End is called on both of those paths too. For example,
// "\t(!cBold/B|bold" gives depth 1, disabled, hilited, label "Bold", key "B" with modifiers 2 and
// tag "bold".
bool ZtMenuStringParse(ZtStringRef menu, ZtButtonMenuConsumer& consumer, uint8_t mode)
{
    consumer.Begin();
    bool option = mode == kZtButtonMenuModeOption;
    bool any_tag = false;
    bool ok = true;
    for (const std::u16string& line : SplitLines(CharsOf(menu))) {
        ZtButtonMenuItem item;
        item.menu_mode = mode;
        std::u16string label, tag, key_name;
        bool has_tag = false;
        size_t at = 0;
        bool depth_counted = false;
        // The prefix: depth, marks and the disabled marker.
        while (at < line.size()) {
            char16_t c = line[at];
            if (c == u'\t') {
                // Depth is taken from one run of tabs. A later tab, or a tab in an option or combo
                // box menu, ends the prefix and becomes part of the label.
                if (!depth_counted && mode != kZtButtonMenuModeOption && mode != kZtButtonMenuModeComboBox) {
                    while (at < line.size() && line[at] == u'\t') {
                        ++item.depth;
                        ++at;
                    }
                    depth_counted = true;
                    continue;
                }
                break;
            }
            if (c == u'!') {
                if ((item.flags & (kZtButtonMenuItemRadio | kZtButtonMenuItemHilited)) != 0 || option) break;
                // A mark needs label text after it. A line that is just "!c" is therefore shown as
                // those two characters.
                if (at + 2 >= line.size()) break;
                char16_t mark = line[at + 1];
                // A doubled "!" is an escape, so it is left for the body loop, which puts a single
                // "!" in the label.
                if (mark == u'!') break;
                if (mark == u'c')
                    item.flags |= kZtButtonMenuItemHilited;
                else if (mark == u'r')
                    item.flags |= kZtButtonMenuItemRadio | kZtButtonMenuItemHilited;
                else if (mark != u'n')
                    item.flags |= kZtButtonMenuItemRadio;
                at += 2;
                continue;
            }
            if (c == u'(') {
                // "((" stands for a literal parenthesis and is left to the body loop. A single "("
                // disables the item, and marks may still follow it, as in "(!cBold".
                if (at + 1 < line.size() && line[at + 1] == u'(') break;
                bool was_disabled = (item.flags & kZtButtonMenuItemDisabled) != 0;
                item.flags |= kZtButtonMenuItemDisabled;
                ++at;
                // A second separate marker, as in "(!c(Bold", is swallowed and ends the prefix.
                if (was_disabled) break;
                continue;
            }
            break;
        }
        // The body: escapes, the mnemonic and the start of the accelerator part.
        bool mnemonic_seen = false;
        while (at < line.size()) {
            char16_t c = line[at];
            char16_t next = at + 1 < line.size() ? line[at + 1] : 0;
            // A doubled special character gives one literal character. In option menus only "(("
            // is treated this way, because "!", "&" and "/" have no special meaning there and must
            // show as typed.
            if ((c == u'(' || (!option && (c == u'!' || c == u'&' || c == u'/'))) && next == c) {
                label.push_back(c);
                at += 2;
                continue;
            }
            // A backslash makes the next character literal. One at the very end of the line has
            // nothing to escape and is kept as text.
            if (c == u'\\' && at + 1 < line.size()) {
                label.push_back(next);
                at += 2;
                continue;
            }
            if (!option && c == u'&' && !mnemonic_seen && at + 1 < line.size()) {
                mnemonic_seen = true;
                // The position counts from 1 in the finished label, not in the raw line, so
                // escapes already read don't shift it. "E&xit" gives 2. A later single "&" is
                // plain text.
                item.mnemonic = uint32_t(label.size() + 1);
                ++at;
                continue;
            }
            if (!option && c == u'/') {
                // The accelerator part takes the rest of the line, tag included, so nothing after
                // a single "/" can reach the label.
                ParseAccelerator(line.substr(at + 1), mode, item, tag, has_tag, key_name);
                break;
            }
            label.push_back(c);
            ++at;
        }
        // Keeps the depth within the consumers' limits; MenuBuilder has one level slot for each
        // depth from 0 to kMaximumMenuDepth.
        if (item.depth > kMaximumMenuDepth) item.depth = kMaximumMenuDepth;
        if (has_tag) {
            item.flags |= kZtButtonMenuItemNamedByTag;
            any_tag = true;
        } else {
            // An item without a tag of its own is known by its label, so consumers can use the tag
            // without checking which case applies.
            tag = label;
        }
        item.label = StringOf(label);
        item.tag = StringOf(tag);
        item.accelerator_name = key_name.empty() ? nullptr : StringOf(key_name);
        bool made = item.label != nullptr && item.tag != nullptr &&
                    (key_name.empty() || item.accelerator_name != nullptr);
        // The item's strings are released right after this call, so a consumer must retain or copy
        // what it keeps. An item whose strings couldn't be made isn't passed on, and reading stops
        // there.
        bool stop = made ? consumer.AddItem(item) : true;
        ZtValueRelease(item.label);
        ZtValueRelease(item.tag);
        ZtValueRelease(item.accelerator_name);
        if (!made) ok = false;
        if (stop) break;
    }
    // any_tag tells the consumer whether at least one item read had its own tag; MenuBuilder uses
    // it to decide if picks report names or labels.
    consumer.End(any_tag);
    return ok;
}

// ---- The menu items of tabbed and option buttons.

ZtStringRef ZtButton::GetMenuItem(uint32_t index) const
{
    return index < m_menu_item_count ? m_menu_items[index] : kZtEmptyString;
}

// Resets the pointer and the count as well, so calling it again, or before a new split, does no
// harm.
void ZtButton::FreeMenuItems()
{
    for (uint32_t i = 0; i < m_menu_item_count; ++i)
        ZtValueRelease(m_menu_items[i]);
    delete[] m_menu_items;
    m_menu_items = nullptr;
    m_menu_item_count = 0;
}

// Stores the lines as written, with their marks and escapes, one text per line. The old array is
// freed first, so after a failure the button has no items rather than stale ones. A button without
// a menu string succeeds with none.
bool ZtButton::SplitMenuItems()
{
    FreeMenuItems();
    if (m_menu_string == nullptr) return true;
    std::vector<std::u16string> lines = SplitLines(CharsOf(m_menu_string));
    // The count is kept in 16 bits, so lines beyond 65535 are dropped before it is stored.
    if (lines.size() > 0xFFFF) lines.resize(0xFFFF);
    ZtStringRef* items = new (std::nothrow) ZtStringRef[lines.size()]();
    if (items == nullptr) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        items[i] = StringOf(lines[i]);
        if (items[i] == nullptr) {
            // Releases the texts made so far, since the array hasn't been given to the button yet.
            for (size_t j = 0; j < i; ++j)
                ZtValueRelease(items[j]);
            delete[] items;
            return false;
        }
    }
    m_menu_items = items;
    m_menu_item_count = uint16_t(lines.size());
    return true;
}

// ---- Built menus: one item button per line, a stack per level of nesting.

namespace {

// Builds the stacks while the parser runs. Each open depth has a Level holding a ring of finished
// entries. Leaving a depth turns its ring into a menu stack owned by the entry above it, and End
// finishes with the button's own menu. After a failure no further stack is built and the remaining
// entries are deleted.
class MenuBuilder : public ZtButtonMenuConsumer
{
public:
    MenuBuilder(ZtButton* button, uint32_t item_flags) : m_button(button), m_item_flags(item_flags)
    {
        m_levels[0].parent = button;
        // One text height, measured with the menu button's own text settings, serves for all
        // entries.
        ZtRectangle metrics = button->MeasureText(kZtEmptyString);
        m_item_height = int32_t(metrics.height);
    }
    // Until a ring is given to a stack, its entries belong to the builder, so those still held are
    // deleted here.
    ~MenuBuilder() override
    {
        for (Level& level : m_levels)
            while (level.ring != nullptr)
                delete level.ring->Remove(level.ring);
    }
    MenuBuilder(const MenuBuilder&) = delete;
    MenuBuilder& operator=(const MenuBuilder&) = delete;

    bool AddItem(const ZtButtonMenuItem& item) override
    {
        // Goes down one level per item, however large the jump: after depth 0, an item of depth 2
        // lands on level 1. The ring is circular, so the element before its head is the last entry
        // added, and that one becomes the parent. An indented first line has no parent and stays
        // on the top level.
        if (item.depth > m_level && m_level < kMaximumMenuDepth && m_levels[m_level].ring != nullptr) {
            ZtButton* parent = static_cast<ZtButton*>(m_levels[m_level].ring->Previous());
            ++m_level;
            // The slot may still hold widths from an earlier submenu of the same depth; without
            // the reset the new one would be laid out too wide.
            m_levels[m_level] = Level{};
            m_levels[m_level].parent = parent;
        }
        while (item.depth < m_level)
            CloseLevel();
        Level& level = m_levels[m_level];
        ZtButton* entry = new (std::nothrow) ZtButton;
        if (entry == nullptr) {
            // The flag keeps CloseLevel from showing a partial menu, and returning true ends the
            // parse.
            m_failed = true;
            return true;
        }
        std::u16string label = CharsOf(item.label);
        for (char16_t& c : label)
            if (c == u'\t') c = u' ';
        ZtNameRef name = nullptr;
        if (ZtNameCreate(item.tag, name)) {
            // The tag becomes the entry's name, which PickMenuItem puts in the path when picks go
            // by name.
            entry->StoreName(name);
            ZtValueRelease(name);
        }
        entry->StoreMenuMouseButton(m_button->GetMenuMouseButton());
        entry->StoreMenuItemKind(1);
        // Clears the flags a new button starts with, so an entry has only those set below.
        entry->ChangeFlags(~0u, false);
        // Any label beginning with "-" makes a separator. The test sees the parsed label, so a
        // backslash before the "-" doesn't prevent it. Separators return early without a stored
        // label or accelerator.
        if (!label.empty() && label[0] == u'-') {
            entry->StoreMenuItemKind(2);
            entry->ChangeFlags(0x1927, true);
            entry->SetRect(ZtRectangle{0, 0, 0, 2});
            entry->AppendTo(level.ring);
            return false;
        }
        entry->ChangeFlags(m_item_flags, true);
        entry->SetRect(ZtRectangle{0, 0, 0, uint16_t(m_item_height + 4)});
        if ((item.flags & kZtButtonMenuItemDisabled) != 0) entry->ChangeFlags(kZtObjectFlagDisabled, true);
        if ((item.flags & kZtButtonMenuItemHilited) != 0) entry->SetHilite(nullptr, 1);
        if ((item.flags & kZtButtonMenuItemRadio) != 0) {
            entry->StoreFamily(level.family);
            // The shared item flags may already contain the check-box family, so the whole mask is
            // cleared before radio is set; otherwise the two families' bits would mix.
            entry->ChangeFlags(kZtButtonFamilyMask, false);
            entry->ChangeFlags(kZtButtonFamilyRadio, true);
        }
        if (item.menu_mode != kZtButtonMenuModeTabbed) entry->StoreMnemonic(uint8_t(item.mnemonic));
        // Accelerators are made for pulldown menus only, and a plain character needs Control or
        // Alt, so it stays free for typing. A named key such as "f5" may stand alone.
        if (item.menu_mode == kZtButtonMenuModePulldown && item.accelerator_key != 0 &&
            ((item.accelerator_modifiers & 0x6) != 0 || item.accelerator_name != nullptr)) {
            uint32_t key = item.accelerator_key;
            // Capitals are registered in lower case while the shown text keeps its case: "Cut/X"
            // registers "x" with modifiers 2 and shows "Ctrl+X".
            if (key < 128 && key >= 'A' && key <= 'Z') key += 32;
            if (g_openStacks != nullptr)
                g_openStacks->AddAccelerator(m_button, m_button->GetStack(), key, item.accelerator_modifiers);
            entry->StoreAccelerator(uint16_t(key), item.accelerator_modifiers);
            std::u16string text;
            if ((item.accelerator_modifiers & 2) != 0) text += u"Ctrl+";
            if ((item.accelerator_modifiers & 4) != 0) text += u"Alt+";
            if ((item.accelerator_modifiers & 1) != 0) text += u"Shift+";
            if (item.accelerator_name != nullptr)
                text += CharsOf(item.accelerator_name);
            else if (item.accelerator_key < 127)
                text.push_back(char16_t(item.accelerator_key));
            else if ((item.accelerator_key & 0x1000000) != 0)
                text.push_back(char16_t(item.accelerator_key & 0x1FFFFF));
            ZtStringRef accelerator = StringOf(text);
            entry->StoreAcceleratorText(accelerator);
            if (accelerator != nullptr)
                level.widest_accelerator =
                    std::max(level.widest_accelerator, int32_t(m_button->MeasureText(accelerator).width));
            ZtValueRelease(accelerator);
        }
        ZtStringRef stored = StringOf(label);
        if (stored != nullptr) {
            entry->StoreLabel(stored);
            entry->ChangeFlags(kZtButtonFlagHasLabel, true);
            level.widest_label = std::max(level.widest_label, int32_t(m_button->MeasureText(stored).width));
            ZtValueRelease(stored);
        }
        entry->AppendTo(level.ring);
        return false;
    }

    void End(bool has_tags) override
    {
        // Has to come before the levels are closed, because CloseLevel copies the setting to each
        // entry.
        m_button->StorePickByName(has_tags);
        m_pick_by_name = has_tags;
        // Closes from the deepest level up. A submenu's parent is an entry in the ring above,
        // which must still exist when the stack is attached to it.
        while (m_level > 0)
            CloseLevel();
        CloseLevel();
    }

    bool Failed() const { return m_failed; }

private:
    // The entries gathered at one depth, the button that will own their stack, and the widest
    // label and accelerator so far. Radio items of one level share its family number.
    struct Level
    {
        ZtButton* parent = nullptr;
        ZtControl* ring = nullptr;
        uint16_t family = 1;
        int32_t widest_label = 0;
        int32_t widest_accelerator = 0;
    };

    // Lays the current level out into a menu stack and closes it.
    void CloseLevel()
    {
        Level& level = m_levels[m_level];
        if (level.ring != nullptr && !m_failed) {
            int32_t border = g_lookAndFeel == 4 ? 1 : 2;
            int32_t content = level.widest_label + level.widest_accelerator + 12;
            // The widest label and widest accelerator are added even if they come from different
            // items, so the two columns can't overlap. With 80, 40 and margins of 4 each, this
            // gives 80 + 40 + 12 + 8 = 140.
            int32_t width = content + m_button->GetLeftMargin() + m_button->GetRightMargin();
            uint32_t family = m_item_flags & kZtButtonFamilyMask;
            // Room for the mark is added for the whole level if the menu has check or radio items;
            // with a left margin of 4, the 140 becomes 157.
            if (family == kZtButtonFamilyCheckBox || family == kZtButtonFamilyRadio)
                width += m_button->GetLeftMargin() + 13;
            int32_t y = border;
            ZtControl* item = level.ring;
            do {
                ZtButton* entry = static_cast<ZtButton*>(item);
                ZtRectangle rect = entry->GetRect();
                bool separator = entry->GetMenuItemKind() == 2;
                // A separator takes 6 units: its height of 2 and a gap of 2 on either side. After
                // an item from 2 to 22, the line sits at 24 and the next item starts at 28.
                if (separator) y += 2;
                entry->SetRect(ZtRectangle{int16_t(border), int16_t(y), uint16_t(width), rect.height});
                entry->StorePickByName(m_pick_by_name);
                y += rect.height + (separator ? 2 : 0);
                item = static_cast<ZtControl*>(item->Next());
            } while (item != level.ring);
            ZtStack* stack = nullptr;
            if (ZtModeCreateStack(stack) && stack != nullptr) {
                // This link is what PickMenuItem follows from an entry's stack up to the button it
                // opened from.
                stack->SetOwner(level.parent);
                ZtControl* ring = level.ring;
                // The ring goes to the stack with the next call. It is cleared first so that the
                // cleanup loop below doesn't delete entries the builder no longer holds.
                level.ring = nullptr;
                if (!stack->MakeMenuStack(ring, uint16_t(width + 2 * border), uint16_t(y + border))) {
                    delete stack;
                    m_failed = true;
                } else if (m_level == 0) {
                    m_button->StoreMenu(stack);
                } else {
                    ZtButton* parent = level.parent;
                    parent->StoreMenu(stack);
                    // An entry with a submenu becomes a cascade button. It has a menu but no menu
                    // string, a combination PrepareMenu and FreeMenu both test for.
                    parent->StoreMenuMode(kZtButtonMenuModeCascade);
                    parent->ChangeFlags(kZtButtonFamilyMask, false);
                    parent->ChangeFlags(kZtButtonFamilyMenu, true);
                }
                // The dispatcher keeps built menus in its ring, where window events find them.
                if (!m_failed && g_dispatcher != nullptr) g_dispatcher->AddMenuStack(stack);
            } else {
                m_failed = true;
            }
        }
        // Deletes entries that didn't go to a stack, because the build had failed or no stack
        // could be created.
        while (level.ring != nullptr)
            delete level.ring->Remove(level.ring);
        if (m_level > 0) --m_level;
    }

    // The button whose menu is built. It also provides margins, text measurements and the owner
    // for accelerators.
    ZtButton* m_button;
    uint32_t m_item_flags;
    int32_t m_item_height = 0;
    uint32_t m_level = 0;
    bool m_failed = false;
    bool m_pick_by_name = false;
    // One slot more than the maximum depth, because depth 0 needs one as well.
    Level m_levels[kMaximumMenuDepth + 1];
};

} // namespace

// ---- Preparing, opening and closing.

bool ZtButton::PrepareMenu(bool)
{
    if (m_menu_name != nullptr) {
        if (m_menu == nullptr) {
            ZtStack* stack = GetStack();
            // A missing stack isn't an error here: the lookup is repeated on the next call while
            // m_menu is null. Counting up and down rather than setting a flag lets suppression
            // nest.
            g_errorSuppression++;
            ZtStack* found = stack != nullptr ? stack->FindStackByName(m_menu_name) : nullptr;
            g_errorSuppression--;
            // A button can't use its own stack as its menu. A found stack is shared, so the button
            // is added as a user, and FreeMenu takes it off again.
            if (found != nullptr && found != stack) {
                m_menu = found;
                found->AddMenuUser(this);
            }
        }
        return m_menu != nullptr;
    }
    // A cascade item holds the submenu its parent's builder made for it, without a menu string.
    if (m_menu != nullptr && IsMenuFamily() && m_menu_mode != kZtButtonMenuModeTabbed) return true;
    if (!IsMenuFamily() || m_menu_string == nullptr) return false;
    // Tabs are drawn in the button and have no stack. The false result here means there is no menu
    // to open, not that splitting failed.
    if (m_menu_mode == kZtButtonMenuModeTabbed) {
        SplitMenuItems();
        return false;
    }
    // A list menu of a combo box (and of an option menu under "Windows 95") needs the field's list
    // set-up; every other mode builds a stack of item buttons.
    if (m_menu_mode == kZtButtonMenuModeComboBox ||
        (m_menu_mode == kZtButtonMenuModeOption && g_lookAndFeel == 5))
        return PrepareListMenu();
    // The two values differ only in bit 0x1000, which is set when the button itself is disabled.
    uint32_t item_flags = (GetFlags() & kZtObjectFlagDisabled) != 0 ? 0x20157947 : 0x20156947;
    // One marked line is enough to give all entries the check-box family, so CloseLevel leaves
    // room for marks throughout and the labels line up.
    for (const std::u16string& line : SplitLines(CharsOf(m_menu_string)))
        if ((!line.empty() && line[0] == u'!') || (line.size() > 1 && line[0] == u'(' && line[1] == u'!')) {
            item_flags = (item_flags & ~uint32_t(kZtButtonFamilyMask)) | kZtButtonFamilyCheckBox;
            break;
        }
    MenuBuilder builder(this, item_flags);
    ZtMenuStringParse(m_menu_string, builder, m_menu_mode);
    if (builder.Failed()) FreeMenu(true);
    FreeMenuItems();
    return m_menu != nullptr;
}

// Puts a single list field, not one button per line, into the menu stack. It is as wide as the
// button and as tall as its lines, up to m_menu_lines: with 10 lines, a limit of 5 and a line
// height of 16, the height is 5 * 16 + 4 = 84 and the list scrolls.
bool ZtButton::PrepareListMenu()
{
    uint32_t line_count = uint32_t(SplitLines(CharsOf(m_menu_string)).size());
    int32_t line_height = GetEffectiveTextHeight();
    bool scrolls = m_menu_lines < line_count;
    ZtField* list = new (std::nothrow) ZtField;
    if (list == nullptr) return false;
    list->SetupMenuList(m_menu_string, uint16_t(line_height), scrolls);
    SetState(kZtButtonStateListScrolls, scrolls);
    int32_t height = int32_t(scrolls ? m_menu_lines : line_count) * line_height + 4;
    if (height > 0xFFFF) height = 0xFFFF;
    uint16_t width = GetRect().width;
    list->SetRect(ZtUtilRectInset(ZtRectangle{0, 0, width, uint16_t(height)}, g_lookAndFeel == 2 ? 2 : 1));
    ZtStack* stack = nullptr;
    if (!ZtModeCreateStack(stack) || stack == nullptr) {
        // The list hasn't been given to a stack yet, so it must be deleted here. After
        // MakeMenuStack below, only the stack is deleted.
        delete list;
        return false;
    }
    stack->SetOwner(this);
    if (!stack->MakeMenuStack(list, width, uint16_t(height))) {
        delete stack;
        return false;
    }
    m_menu = stack;
    if (g_dispatcher != nullptr) g_dispatcher->AddMenuStack(stack);
    return true;
}

// Finds the list as the first object on the menu's card. The type check matters because a menu of
// item buttons has a button there, and the cast would be wrong; such menus give null.
ZtField* ZtButton::MenuList() const
{
    ZtCard* card = m_menu != nullptr ? m_menu->GetCard() : nullptr;
    ZtCardObjectRef* first = card != nullptr ? card->GetObjectRefs() : nullptr;
    ZtControl* control = first != nullptr ? first->GetObject() : nullptr;
    return control != nullptr && control->GetType() == kZtChunkTypeField ? static_cast<ZtField*>(control)
                                                                          : nullptr;
}

bool ZtButton::HasOpenMenuStack() const
{
    return m_menu != nullptr && m_menu->IsOpen();
}

// Does nothing unless the button is open, a menu is prepared and there is a mouse stack. The
// state, depth count, grab and menu owner set here are undone by CloseButtonMenu, which must use
// the same cascade test.
void ZtButton::OpenMenu(bool grab)
{
    if (GetOpenCount() == 0 || m_menu == nullptr || g_mouseStack == nullptr) return;
    ZtStack* stack = GetStack();
    if ((GetFlags() & kZtObjectFlagTraversal) != 0 && (GetState() & kZtButtonStateFocused) == 0 &&
        stack != nullptr && stack->GetMode() <= 6) {
        ZtCard* card = stack->GetCard();
        if (card != nullptr) card->FocusObject(this);
        // Taking the focus may affect the menu, so it is prepared again, and opening ends if there
        // is none left.
        if (!PrepareMenu(false)) return;
    }
    SetState(kZtButtonStateArmed | kZtButtonStateMenuOpen, true);
    UpdateIcon();
    // Set only if empty, so submenus opened later leave the first opener in place.
    if (g_buttonMenuOpener == nullptr) g_buttonMenuOpener = this;
    m_menu_depth_stamp = ++g_buttonMenuDepth;
    // A popup menu belongs to the window under the pointer, which need not be the button's own.
    ZtStack* window_stack = m_menu_mode == kZtButtonMenuModePopup ? g_mouseStack : stack;
    bool auto_arm_cascade =
        m_menu_mode == kZtButtonMenuModeCascade && (GetFlags() & kZtButtonFlagAutoArm) != 0;
    // An auto-armed cascade item takes neither the pointer grab nor the menu owner, so those stay
    // as they were when its submenu opens and closes.
    if (grab && !auto_arm_cascade && window_stack != nullptr) {
        if (g_screen != nullptr) g_screen->GrabPointer(window_stack->GetWindow());
        if (g_raiseMenus) {
            window_stack->RaiseWindow();
            if (g_openStacks != nullptr) g_openStacks->MoveToTop(window_stack);
        }
        if (g_dispatcher != nullptr) g_dispatcher->SetMenuOwner(this);
    }
    // The menu window is placed against the button where the button shows on the screen.
    ZtRectangle rect = ZtUtilStackTransformRect(stack, GetRect());
    if (m_menu_mode == kZtButtonMenuModeOption && g_lookAndFeel != 5) {
        // The option menu opens over the value area (less the indicator and the label) with its
        // chosen item centred on the button.
        if (g_lookAndFeel == 2) {
            // With a width of 150 and a label width of 40, this branch gives 126 and then 86. The
            // other branch takes off the button's height instead of 24.
            if (rect.width > 24) rect.width = uint16_t(rect.width - 24);
        } else {
            if (rect.width > rect.height) rect.width = uint16_t(rect.width - rect.height);
            rect.x = int16_t(rect.x + 2);
        }
        rect.x = int16_t(rect.x + m_label_width);
        rect.width = uint16_t(rect.width > m_label_width ? rect.width - m_label_width : 0);
        m_menu->SetOptionItemOffset(m_menu_history, uint16_t(rect.height / 2));
    }
    m_menu->OpenWithMode(rect, m_menu_mode, stack);
    if (m_menu_mode == kZtButtonMenuModeOption && m_menu_string != nullptr) {
        // The option list shows its chosen line selected.
        if (ZtField* list = MenuList(); list != nullptr) {
            uint32_t line = m_menu_history;
            list->SetHilitedLines(&line, 1, true);
            list->RedrawIfOpen();
        }
    }
    // The menu sees the pointer where it is now, over the menu or not.
    ZtPoint in_menu = MapPointToMenu(m_mouse_x, m_mouse_y);
    m_menu->MouseMove(in_menu.x, in_menu.y);
    m_menu->ResetCursor(true);
    // A menu opened from the keyboard starts at its first item.
    if ((GetState() & kZtButtonStatePressed) == 0) m_menu->FocusNext();
    LayerRedrawAll();
    g_buttonMenuOpenPoint = g_mousePosition;
}

// Handles a popped menu through CloseMenu and an opened one here. If neither state is set it
// returns, so a repeated call doesn't lower the depth count twice.
void ZtButton::CloseButtonMenu(bool notify, bool dismiss)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) {
        CloseMenu(notify, dismiss);
        return;
    }
    if ((GetState() & kZtButtonStateMenuOpen) == 0) return;
    bool auto_arm_cascade =
        m_menu_mode == kZtButtonMenuModeCascade && (GetFlags() & kZtButtonFlagAutoArm) != 0;
    if (!auto_arm_cascade) {
        if (g_screen != nullptr) g_screen->UngrabPointer();
        // Another button may have become the menu owner since, and its claim must stay.
        if (g_dispatcher != nullptr && g_dispatcher->GetMenuOwner() == this)
            g_dispatcher->SetMenuOwner(nullptr);
    }
    if (dismiss) {
        SetState(kZtButtonStateArmed, false);
        m_mouse_over = false;
        UpdateIcon();
    }
    RedrawIfOpen();
    if (m_menu != nullptr) {
        if (notify && (GetState() & kZtButtonStatePressed) == 0) {
            m_menu->SetState(kZtButtonStateFocused, true);
            m_menu->KeyboardUnfocus();
        }
        m_menu->Close();
    }
    // Cleared before the card is updated below; otherwise this item would still count as open and
    // keep the card armed. FreeMenu also refuses to act while the open state is set.
    SetState(kZtButtonStateMenuOpen | kZtButtonStateKeptOpen, false);
    if (g_buttonMenuDepth > 0) g_buttonMenuDepth--;
    // However the submenu closed (the pointer back in the menu, the focus on another item, a
    // release, a key), its card is armed only while another item's submenu is still open.
    if (m_menu_mode == kZtButtonMenuModeCascade) UpdateCardMenuArmed();
}

// Goes through the card's buttons from number 1 until one has an open submenu or there are no
// more, then stores the answer on the card.
void ZtButton::UpdateCardMenuArmed() const
{
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card == nullptr) return;
    bool armed = false;
    for (uint32_t n = 1; !armed; ++n) {
        ZtControl* control = card->GetNthObject(n, kZtChunkTypeButton, 0);
        if (control == nullptr) break;
        auto* item = static_cast<ZtButton*>(control);
        armed =
            item->m_menu_mode == kZtButtonMenuModeCascade && (item->GetState() & kZtButtonStateMenuOpen) != 0;
    }
    card->SetMenuArmed(armed);
}

// Leaves an open menu alone. A named menu is shared, so the button just lets go of it; a built one
// is deleted.
void ZtButton::FreeMenu(bool force)
{
    if ((GetState() & kZtButtonStateMenuOpen) != 0 || m_menu == nullptr) return;
    ZtStack* menu = m_menu;
    if (m_menu_name != nullptr) {
        m_menu = nullptr;
        menu->RemoveMenuAccelerators(GetStack());
        menu->RemoveMenuUser(this);
        return;
    }
    // A built menu belongs to the button: its items' accelerators go with it.
    if (!force && m_menu_string == nullptr) return;
    m_menu = nullptr;
    if (g_openStacks != nullptr) g_openStacks->DeleteAccelerators(this, nullptr);
    // The dispatcher has to drop the stack before it is deleted, or its ring would point to freed
    // memory.
    if (g_dispatcher != nullptr) g_dispatcher->RemoveMenuStack(menu);
    delete menu;
}

// The old menu must be freed first, because PrepareMenu returns early when one is already there.
// FreeMenu skips an open menu, so that one stays.
void ZtButton::RebuildMenu()
{
    UpdateIcon();
    FreeMenu(true);
    PrepareMenu(false);
    ZtObject* owner = GetOwner();
    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup) owner->ChangeFlags(0x2000, true);
    RedrawIfOpen();
}

// ---- Picks.

uint32_t ZtButton::SendMenuPick(ZtStringRef pick, ZtStringRef previous)
{
    if (m_pick_handler != nullptr && m_pick_handler->OnMenuPick(this, pick, previous)) return 1;
    if (previous != nullptr) return MessageWithTwoValues(g_nameMenuPick, pick, previous);
    return MessageWithString(g_nameMenuPick, pick);
}

// A button with its own menu sends the pick itself. An item in a built menu climbs instead: "Red"
// picked under "Colour" in "Format" arrives at the outermost button as "Format|Colour|Red". An
// empty pick is ignored.
void ZtButton::PickMenuItem(ZtStringRef pick)
{
    if (pick == nullptr || ZtStringIsEmpty(pick)) return;
    if (m_menu_name != nullptr || m_menu_string != nullptr) {
        uint32_t status = SendMenuPick(pick, nullptr);
        if (status == kStatusNotHandled || status == kStatusPassed)
            MessageWithNumber(g_nameMouseUp, m_menu_button);
        return;
    }
    // An item of a built menu delivers the whole path to the button at the top of its cascade.
    ZtButton* current = this;
    ZtStringRef path = ZtRetain(pick);
    for (;;) {
        ZtObject* menu_stack = current->GetOwner() != nullptr ? current->GetOwner()->GetStack() : nullptr;
        // CloseLevel made the parent entry or button the owner of the stack, so an owner of
        // another type means the top has been reached.
        ZtObject* owner = menu_stack != nullptr ? menu_stack->GetOwner() : nullptr;
        if (owner == nullptr || owner->GetType() != kZtChunkTypeButton || current->m_menu_item_kind == 0)
            break;
        ZtButton* parent = static_cast<ZtButton*>(owner);
        // Each cascade item on the way up, this one first, puts its own text in front.
        ZtStringRef step = current->m_pick_by_name && current->GetName() != nullptr
                               ? ZtNameGetString(current->GetName())
                               : current->GetLabelText();
        ZtStringRef joined = nullptr;
        // If joining fails, the loop ends and the path built so far is still delivered.
        if (!ZtStringFormat(joined, "%@|%@", step, path)) break;
        ZtValueRelease(path);
        path = joined;
        parent->SetState(kZtButtonStateCascadePicked, true);
        current = parent;
        if (current->m_menu_mode != kZtButtonMenuModeCascade) break;
    }
    if (current != this && g_screen != nullptr &&
        !(current->m_pick_handler != nullptr &&
          current->m_pick_handler->OnMenuPick(current, path, nullptr))) {
        g_screen->QueueMessageNow(current, g_nameMenuPick, path, nullptr);
    }
    ZtValueRelease(path);
}

// ---- The menu history and the chosen item.

void ZtButton::StoreMenuHistory(uint16_t n)
{
    if (n != m_menu_history) MarkChanged();
    m_menu_history = n;
}

namespace {

// Counts the items of a menu string up to a number, keeping per depth the tag of the last item seen.
class MenuPathFinder : public ZtButtonMenuConsumer
{
public:
    explicit MenuPathFinder(uint32_t wanted) : m_wanted(wanted) {}
    ~MenuPathFinder() override
    {
        for (ZtStringRef tag : m_tags)
            ZtValueRelease(tag);
    }
    MenuPathFinder(const MenuPathFinder&) = delete;
    MenuPathFinder& operator=(const MenuPathFinder&) = delete;

    bool AddItem(const ZtButtonMenuItem& item) override
    {
        uint32_t depth = item.depth;
        if (depth > m_tags.size()) depth = uint32_t(m_tags.size());
        // Drops the tags at this depth and below before adding the new one, so the list is the
        // path to the current item. After "File", "Open" at depth 1 and then "Edit" at depth 0,
        // only "Edit" is left.
        for (size_t i = depth; i < m_tags.size(); ++i)
            ZtValueRelease(m_tags[i]);
        m_tags.resize(depth);
        m_tags.push_back(ZtRetain(item.tag));
        ++m_count;
        // Stops at the wanted item. Asking for 0 stops at the first, and a number past the end
        // leaves the last item as the result, so GetCount gives a usable history in both cases.
        return m_count >= m_wanted;
    }
    uint32_t GetCount() const { return m_count; }
    // The tags from the top level down joined by "|"; null when memory runs out.
    ZtStringRef CopyPath() const
    {
        std::u16string path;
        for (size_t i = 0; i < m_tags.size(); ++i) {
            if (i != 0) path.push_back(u'|');
            path += CharsOf(m_tags[i]);
        }
        return StringOf(path);
    }

private:
    uint32_t m_wanted;
    uint32_t m_count = 0;
    std::vector<ZtStringRef> m_tags;
};

} // namespace

// In nested menu modes the number counts all parsed items, and a pick with the "|" path is sent
// even if it is unchanged. In the other modes it is a line number, and a pick goes out only on a
// change.
void ZtButton::SetMenuHistory(uint16_t n)
{
    if (m_menu_string == nullptr) return;
    if (m_menu_mode == kZtButtonMenuModePulldown || m_menu_mode == kZtButtonMenuModePopup ||
        m_menu_mode == kZtButtonMenuModeCascade) {
        MenuPathFinder finder(n);
        ZtMenuStringParse(m_menu_string, finder, m_menu_mode);
        StoreMenuHistory(uint16_t(finder.GetCount()));
        ZtStringRef path = finder.CopyPath();
        if (path != nullptr && !ZtStringIsEmpty(path)) SendMenuPick(path, nullptr);
        ZtValueRelease(path);
        UpdateMenuLabel();
        return;
    }
    bool keep_items = IsTabbed() && GetOpenCount() != 0;
    if (!SplitMenuItems()) return;
    uint16_t previous_history = m_menu_history;
    uint16_t history = n > m_menu_item_count ? m_menu_item_count : n;
    // Keeps the history between 1 and the number of lines: with 3 lines, 7 becomes 3 and 0 becomes
    // 1.
    if (history < 1) history = 1;
    bool changed = history != previous_history;
    StoreMenuHistory(history);
    if (m_menu_name == nullptr && changed && (GetState() & kZtButtonStatePressed) == 0 &&
        m_menu_item_count != 0) {
        // Both texts are retained because a handler may change the menu and free the array during
        // the pick. The history is stored beforehand, so the handler already reads the new value.
        ZtStringRef picked = ZtRetain(GetMenuItem(history - 1u));
        ZtStringRef previous = ZtRetain(GetMenuItem(previous_history - 1u));
        SendMenuPick(picked, previous);
        ZtValueRelease(picked);
        ZtValueRelease(previous);
    }
    UpdateMenuLabel();
    // Open tabbed buttons keep their split items. The state is tested again because the pick may
    // have changed it.
    if (!keep_items && !(IsTabbed() && GetOpenCount() != 0)) FreeMenuItems();
    if (changed) RedrawIfOpen();
}

// Makes the label follow the chosen line in option and combo box menus and returns whether its
// text changed. Tabbed buttons refresh their items instead and return false; other modes do
// nothing.
bool ZtButton::UpdateMenuLabel()
{
    if (m_menu_mode == kZtButtonMenuModeTabbed) {
        SplitMenuItems();
        return false;
    }
    if (m_menu_mode != kZtButtonMenuModeOption && m_menu_mode != kZtButtonMenuModeComboBox) return false;
    // Retained so that the old text is still there to compare after ShowChosenText has run.
    ZtStringRef before = ZtRetain(GetLabel());
    if (m_menu_string == nullptr) {
        ShowChosenText(nullptr);
    } else {
        std::vector<std::u16string> lines = SplitLines(CharsOf(m_menu_string));
        if (m_menu_history == 0 || m_menu_history > lines.size()) {
            m_menu_history = 1;
            ShowChosenText(nullptr);
        } else {
            ZtStringRef line = StringOf(lines[m_menu_history - 1u]);
            if (line != nullptr) {
                ShowChosenText(line);
                ChangeFlags(kZtButtonFlagHasLabel, true);
                ZtValueRelease(line);
            }
        }
    }
    bool changed = !ZtStringIsEqualTo(before, GetLabel(), kZtStringOptionCompareExact);
    ZtValueRelease(before);
    return changed;
}

// Gives the chosen line's offset from 0 and its length without the newline. For "One\nTwo\nThree"
// and history 3 that is 4 + 4 = 8 and 5. Both are 0 if there is no menu string or the history is
// out of range.
void ZtButton::GetMenuItemRange(uint32_t& r_start, uint32_t& r_length)
{
    r_start = r_length = 0;
    std::vector<std::u16string> lines = SplitLines(CharsOf(GetMenuString()));
    if (m_menu_history == 0 || m_menu_history > lines.size() || m_menu_string == nullptr) return;
    uint32_t start = 0;
    for (uint32_t i = 0; i + 1 < m_menu_history; ++i)
        start += uint32_t(lines[i].size()) + 1;
    r_start = start;
    r_length = uint32_t(lines[m_menu_history - 1u].size());
}

bool ZtButton::GetSelectedText(ZtStringRef& r_text)
{
    // While a combo box has its entry, the typed text is committed first, so the label returned is
    // what the user sees. The caller must release the returned string.
    if (m_menu_mode == kZtButtonMenuModeComboBox && m_entry != nullptr) {
        CommitEntryText();
        r_text = ZtRetain(GetLabel());
        return true;
    }
    uint32_t start = 0, length = 0;
    GetMenuItemRange(start, length);
    return ZtStringCopySubstring(GetMenuString(), ZtRange{start, length}, r_text);
}

namespace {

// Gives 0 when the button has no stack or card to be counted on.
uint32_t NumberOnCard(ZtButton* button)
{
    ZtStack* stack = button->GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    uint16_t count = 0;
    if (card != nullptr) card->CountObjects(kZtChunkTypeButton, 0, button, count);
    return count;
}

} // namespace

bool ZtButton::FormatSelectedChunk(ZtStringRef& r_text)
{
    uint32_t start = 0, length = 0;
    GetMenuItemRange(start, length);
    // The chunk counts from 1 and includes its last character: offset 8 with length 5 becomes
    // "char 9 to 13".
    return ZtStringFormat(r_text, "char %d to %d of button %d", int(start + 1), int(start + length),
                          int(NumberOnCard(this)));
}

bool ZtButton::FormatSelectedLine(ZtStringRef& r_text)
{
    return ZtStringFormat(r_text, "line %d of button %d", int(m_menu_history), int(NumberOnCard(this)));
}

// ---- Tabs.

uint32_t ZtButton::TabAtPoint(int32_t& x_start)
{
    uint32_t count = GetMenuItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        ZtStringRef item = GetMenuItem(i);
        ZtStringRef shown = item;
        ZtStringRef trimmed = nullptr;
        // A leading "(" marks a disabled tab and isn't measured as part of its text.
        if (ZtStringGetLength(item) != 0 && ZtStringGetCharAtIndex(item, 0) == '(' &&
            ZtStringCopySubstring(item, ZtRange{1, ZtStringGetLength(item) - 1}, trimmed))
            shown = trimmed;
        int32_t width = MeasureText(shown).width;
        ZtValueRelease(trimmed);
        width += TabSpacing();
        x_start += width;
        if (x_start > m_mouse_x) return i;
    }
    return count;
}

// Borrows TabAtPoint to add up all tabs, with the pointer placed so far right that no ordinary tab
// is hit. The real position has to be restored afterwards.
int32_t ZtButton::MeasureTabs()
{
    int16_t saved = m_mouse_x;
    m_mouse_x = INT16_MAX;
    int32_t width = 0;
    TabAtPoint(width);
    m_mouse_x = saved;
    // Under a native theme the strip's own ends take room as well.
    if (g_theme != nullptr && g_theme->IsLoaded()) width += g_theme->GetMetric(0) + g_theme->GetMetric(1);
    return width;
}

// ---- Chunks of the menu string.

void ZtButton::ChangeMenuItems(uint32_t first, uint32_t last, bool hilite_change, bool on)
{
    std::vector<std::u16string> lines = SplitLines(CharsOf(GetMenuString()));
    bool changed = false;
    for (uint32_t n = first; n <= last && n >= 1 && n <= lines.size(); ++n) {
        std::u16string& line = lines[n - 1];
        if (hilite_change) {
            // The marker letter after "!": n and c for check items, u and r for radio items.
            if (line.size() >= 2 && line[0] == u'!') {
                char16_t& mark = line[1];
                char16_t want = mark;
                if (on && mark == u'n') want = u'c';
                if (on && mark == u'u') want = u'r';
                if (!on && mark == u'c') want = u'n';
                if (!on && mark == u'r') want = u'u';
                changed = changed || want != mark;
                mark = want;
            }
        } else if (on) {
            // Disabling: a "(" in front.
            if (line.empty() || line[0] != u'(' || (line.size() > 1 && line[1] == u'(')) {
                line.insert(line.begin(), u'(');
                changed = true;
            }
        } else if (!line.empty() && line[0] == u'(' && !(line.size() > 1 && line[1] == u'(')) {
            // "((" at the start is a literal parenthesis rather than a marker, so only a single
            // "(" is removed.
            line.erase(line.begin());
            changed = true;
        }
    }
    // If no line changed, the built menu is kept and nothing is redrawn.
    if (!changed) return;
    std::u16string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) joined.push_back(u'\n');
        joined += lines[i];
    }
    ZtStringRef menu = StringOf(joined);
    // The new string is made before the old menu is freed, so running out of memory leaves the
    // button as it was.
    if (menu == nullptr) return;
    FreeMenu(true);
    StoreMenuString(menu);
    ZtValueRelease(menu);
    // Tabs are read from the split items, so these must be renewed before the redraw.
    if (IsTabbed()) SplitMenuItems();
    RedrawIfOpen();
}
