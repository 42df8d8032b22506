// The button's record in stack files and object streams (tag 8): the object record, icons, label,
// margins, menu, accelerator and mnemonic, the property sets, then a per-card hilite record (tag 9)
// for each card.

#include <new>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "engine/text/card_data.h"

namespace {

// Writes and reads a button's record, with Save and Load stepping through the same fields in the
// same order. Nothing in the data names a field: the flags, which Save settles before the base
// part is written, the version and fields already handled decide which optional ones are present.
// A change to a condition or to the order on one side therefore needs the same change on the
// other. The hover icon and the icon gravity travel separately, through the extended property
// methods. Card hilites come last without a count, so Load recognises them by their tag.
constexpr uint8_t kCardHiliteTag = 9;

// A record stores a menu mode above 5 less one.
uint8_t StoredMenuMode(uint8_t mode)
{
    return mode > 5 ? uint8_t(mode - 1) : mode;
}

// The counterpart of StoredMenuMode: mode 7 is written as 6 and comes back as 7, while values up
// to 5 pass unchanged. A stored byte therefore never loads as 6.
uint8_t LoadedMenuMode(uint8_t stored)
{
    return stored > 5 ? uint8_t(stored + 1) : stored;
}

} // namespace

// Writes the tag, the base part and then the button's fields, and stops at the first write that
// fails. The flags must be final before ZtControl::Save, because Load takes them from the base
// part and uses them to find the fields that follow.
uint32_t ZtButton::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagButton, handle);
    if (status != 0) return status;

    // What the user typed into a combo box's entry is the label the record keeps.
    CommitEntryText();
    bool margins_default =
        m_left_margin == kZtControlDefaultMargin && m_right_margin == kZtControlDefaultMargin &&
        m_top_margin == kZtControlDefaultMargin && m_bottom_margin == kZtControlDefaultMargin;
    // The flag is only cleared here, not set. Default margins whose flag is already clear are
    // still written as four values, and Load sets the flag when it finds them all default.
    if (!margins_default) ChangeFlags(kZtButtonFlagMarginsDefault, false);
    // The flag follows the block and not its ids, so a block holding only zeros is written as
    // well.
    ChangeFlags(kZtButtonFlagHasIcons, m_icons != nullptr);
    // Gravity has no field in the main record, so a gravity or a hover icon asks the base class
    // for the extended part, which SaveExtendedProps fills.
    bool extended = subclass_extended || m_icon_gravity != 0 || GetIconId(kZtButtonIconHover) != 0;
    if ((status = ZtControl::Save(handle, without_id, extended, version)) != 0) return status;

    // Read only after the changes above, so that the tests below agree with the flags Load will
    // see.
    uint32_t flags = GetFlags();
    // From version 7000 strings are written as UTF-8. Older records use native text or UTF-16,
    // chosen by bit 0x40 of the text attributes, which Load has to know before it reads the first
    // string.
    bool utf8 = version >= 7000;
    bool unicode = (GetTextAttributeSet() & 0x40) != 0;
    auto write_string = [&](ZtStringRef string) {
        return utf8 ? ZtIOWriteStringVersioned(string, handle, true, 2)
                    : ZtIOWriteStringNativeOrUTF16(string, handle, unicode, 2);
    };
    if ((flags & kZtButtonFlagHasIcons) != 0) {
        for (uint32_t slot = kZtButtonIconArmed; status == 0 && slot <= kZtButtonIconVisited; ++slot)
            status = ZtIOWriteUInt32(m_icons->ids[slot], handle);
    }
    if (status == 0 && (flags & kZtButtonFlagHasLabel) != 0) status = write_string(GetLabel());
    if (status == 0 && (flags & kZtButtonFlagHasLabelWidth) != 0)
        status = ZtIOWriteUInt16(m_label_width, handle);
    if (status == 0 && (flags & kZtButtonFlagMarginsDefault) == 0) {
        status = ZtIOWriteInt16(m_left_margin, handle);
        if (status == 0) status = ZtIOWriteInt16(m_right_margin, handle);
        if (status == 0) status = ZtIOWriteInt16(m_top_margin, handle);
        if (status == 0) status = ZtIOWriteInt16(m_bottom_margin, handle);
    }
    // The name has no flag, so an empty one stands in for a missing name and Load can read it
    // unconditionally.
    if (status == 0)
        status = ZtIOWriteNameVersioned(m_menu_name != nullptr ? m_menu_name : kZtEmptyName, handle, utf8, 2);
    if (status == 0 && (flags & kZtButtonFlagHasMenuString) != 0) status = write_string(GetMenuString());
    // Two values share a byte, four bits each: family 2 with menu button 3 gives 0x23.
    if (status == 0) status = ZtIOWriteUInt8(uint8_t((m_family << 4) | (m_menu_button & 0x0F)), handle);
    if (status == 0) status = ZtIOWriteUInt8(StoredMenuMode(m_menu_mode), handle);
    // Load repeats this test with the name, flag and mode it has just read. If the two tests
    // differed, the two bytes of the history would shift every later field.
    bool has_menu = m_menu_name != nullptr || (flags & kZtButtonFlagHasMenuString) != 0;
    if (status == 0 && (m_menu_mode == kZtButtonMenuModeTabbed || m_menu_mode == kZtButtonMenuModeOption) &&
        has_menu)
        status = ZtIOWriteUInt16(m_menu_history, handle);
    if (status == 0 && (flags & kZtButtonFlagHasMenuLines) != 0)
        status = ZtIOWriteUInt16(m_menu_lines, handle);
    if (status == 0) status = write_string(GetAcceleratorTextValue());
    if (status == 0) status = ZtIOWriteUInt16(m_accelerator_key, handle);
    if (status == 0) status = ZtIOWriteUInt8(m_accelerator_modifiers, handle);
    if (status == 0) status = ZtIOWriteUInt8(m_mnemonic, handle);
    if (status == 0) status = SavePropertySets(handle, version);
    if (status != 0 || m_card_hilites == nullptr) return status;
    // Written for one card, a shared hilite stays out of the record.
    uint32_t part = g_objectSavePartId;
    if (part != 0 && (flags & kZtButtonFlagSharedHilite) != 0) return 0;
    ZtCardData* record = m_card_hilites;
    // The records form a ring, so the walk ends when it is back at the first one. It needs a
    // record to start from, which the null test above ensures.
    do {
        status = record->Save(handle, kCardHiliteTag, part, version);
        record = static_cast<ZtCardData*>(record->Next());
    } while (status == 0 && record != m_card_hilites);
    return status;
}

// Lays out the hover icon, a tag giving flags and a length, the gravity if there is one, and then
// the base class's part.
uint32_t ZtButton::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    uint32_t status = stream.WriteUInt32(GetIconId(kZtButtonIconHover));
    // The tag is written even without a gravity, with length 0, because LoadExtendedProps expects
    // one whenever data follows the hover icon.
    if (status == 0) status = stream.WriteTag(m_icon_gravity != 0 ? 1 : 0, m_icon_gravity != 0 ? 4 : 0);
    // The gravity is sign-extended from its five bits.
    int32_t gravity = int32_t(uint32_t(m_icon_gravity) << 27) >> 27;
    // A gravity of 0x1F goes out as 0xFFFFFFFF and 0x0F as 15. The mask in LoadExtendedProps
    // brings both back to their five bits.
    if (status == 0 && m_icon_gravity != 0) status = stream.WriteUInt32(uint32_t(gravity));
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

// Takes apart what SaveExtendedProps wrote. The count in remaining is the number of bytes left for
// this part, and it must shrink with each piece read so that the base class gets the true rest.
uint32_t ZtButton::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    if (remaining < 4) return ZtObject::LoadExtendedProps(stream, version, remaining);
    uint32_t hover = 0;
    uint32_t status = stream.ReadUInt32(hover);
    if (status != 0) return status;
    remaining -= 4;
    // A button without other icons has no block yet. One that exists is kept, so the ids already
    // in it survive.
    if (m_icons == nullptr && (m_icons = new (std::nothrow) ZtButtonIcons) == nullptr)
        return kZtIOStatusError;
    m_icons->ids[kZtButtonIconHover] = hover;
    if (remaining == 0) return 0;
    uint32_t flags = 0, length = 0, tag_size = 0;
    if ((status = stream.ReadTag(flags, length, tag_size)) != 0) return status;
    // The sum is made in 64 bits so that a huge length cannot wrap round and pass. The subtraction
    // in the last line relies on this check.
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    // The mark sits just behind the tag, and the skip below is measured from it. With a length of
    // 8, the four bytes after the gravity are passed over, so longer blocks still load.
    stream.Mark();
    if ((flags & 1) != 0) {
        if (length < 4) return kZtIOStatusError;
        uint32_t gravity = 0;
        if ((status = stream.ReadUInt32(gravity)) != 0) return status;
        m_icon_gravity = uint8_t(gravity & 0x1F);
    }
    if ((status = stream.SkipPastMark(length)) != 0) return status;
    return ZtObject::LoadExtendedProps(stream, version, remaining - tag_size - length);
}

// Reads what Save wrote after the tag byte, which the caller has already consumed. A failure
// returns at once and leaves the fields read so far in place.
uint32_t ZtButton::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    // Bit 0x80 implies bit 0x40 here. This has to happen before the string format is chosen below.
    if ((GetTextAttributeSet() & 0x80) != 0) StoreTextAttributeSet(uint8_t(GetTextAttributeSet() | 0x40));
    bool utf8 = version >= 7000;
    bool unicode = (GetTextAttributeSet() & 0x40) != 0;
    auto read_string = [&](ZtStringRef& r_string) {
        return utf8 ? ZtIOReadStringVersioned(r_string, handle, true, 2)
                    : ZtIOReadStringNativeOrUTF16(r_string, handle, unicode, 2);
    };

    // Icons.
    if (version <= 2300) {
        // Records up to version 2300 hold the main icon in any case and the hilited one only under
        // the flag. The flag is then set again from the ids, so two zeros leave the button without
        // icons.
        uint32_t icon = 0, hilited = 0;
        if ((status = ZtIOReadUInt32(&icon, handle)) != 0) return status;
        if ((GetFlags() & kZtButtonFlagHasIcons) != 0 && (status = ZtIOReadUInt32(&hilited, handle)) != 0)
            return status;
        if (icon != 0 || hilited != 0) {
            ChangeFlags(kZtButtonFlagHasIcons, true);
            if (m_icons == nullptr && (m_icons = new (std::nothrow) ZtButtonIcons) == nullptr)
                return kZtIOStatusError;
            m_icons->ids[kZtButtonIconMain] = icon;
            m_icons->ids[kZtButtonIconHilited] = hilited;
        } else {
            ChangeFlags(kZtButtonFlagHasIcons, false);
        }
    } else if ((GetFlags() & kZtButtonFlagHasIcons) != 0) {
        if (m_icons == nullptr && (m_icons = new (std::nothrow) ZtButtonIcons) == nullptr)
            return kZtIOStatusError;
        // The current icon was chosen from the old ids, so it is dropped before they are replaced.
        m_icons->current = nullptr;
        for (uint32_t slot = kZtButtonIconArmed; slot <= kZtButtonIconVisited; ++slot)
            if ((status = ZtIOReadUInt32(&m_icons->ids[slot], handle)) != 0) return status;
    }

    // Taken after the icon step, which may change the flags. The optional fields below are tested
    // against this copy.
    uint32_t flags = GetFlags();
    if ((flags & kZtButtonFlagHasLabel) != 0) {
        // Read into a local first, so a failed read leaves the old label in place.
        ZtStringRef label = nullptr;
        if ((status = read_string(label)) != 0) return status;
        ZtValueRelease(m_label);
        m_label = label;
    }
    if ((flags & kZtButtonFlagHasLabelWidth) != 0 && (status = ZtIOReadUInt16(&m_label_width, handle)) != 0)
        return status;
    if ((flags & kZtButtonFlagMarginsDefault) == 0) {
        bool all_default = false;
        if ((status = LoadMargins(handle, all_default)) != 0) return status;
        if (all_default) ChangeFlags(kZtButtonFlagMarginsDefault, true);
    } else {
        m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = kZtControlDefaultMargin;
    }
    ZtNameRef menu_name = nullptr;
    if ((status = ZtIOReadNameVersioned(menu_name, handle, utf8, 2)) != 0) return status;
    StoreMenuName(menu_name);
    ZtValueRelease(menu_name);
    if ((flags & kZtButtonFlagHasMenuString) != 0) {
        ZtStringRef menu = nullptr;
        if ((status = read_string(menu)) != 0) return status;
        ZtValueRelease(m_menu_string);
        m_menu_string = menu;
    }
    // Splits the shared byte again: 0x23 gives family 2 and menu button 3.
    uint8_t byte = 0;
    if ((status = ZtIOReadUInt8(&byte, handle)) != 0) return status;
    m_family = uint16_t(byte >> 4);
    m_menu_button = uint8_t(byte & 0x0F);
    if ((status = ZtIOReadUInt8(&byte, handle)) != 0) return status;
    m_menu_mode = LoadedMenuMode(byte);
    bool has_menu = m_menu_name != nullptr || (flags & kZtButtonFlagHasMenuString) != 0;
    if ((m_menu_mode == kZtButtonMenuModeTabbed || m_menu_mode == kZtButtonMenuModeOption) && has_menu &&
        (status = ZtIOReadUInt16(&m_menu_history, handle)) != 0)
        return status;
    if ((flags & kZtButtonFlagHasMenuLines) != 0 && (status = ZtIOReadUInt16(&m_menu_lines, handle)) != 0)
        return status;
    ZtStringRef accelerator_text = nullptr;
    if ((status = read_string(accelerator_text)) != 0) return status;
    StoreAcceleratorText(accelerator_text);
    ZtValueRelease(accelerator_text);
    if ((status = ZtIOReadUInt16(&m_accelerator_key, handle)) != 0) return status;
    // A key below 256 stored by a Mac is a Mac Roman character; the writer stores keys unchanged, so
    // only files of Mac origin are translated and every other file reads back what it wrote.
    if (m_accelerator_key != 0 && m_accelerator_key < 256 && g_ioStackFromMac) {
        char key = char(m_accelerator_key);
        ZtIOMacRomanToNative(&key, 1);
        // Going through uint8_t keeps a character above 127 positive. A signed char of 0xE9 would
        // otherwise become 0xFFE9.
        m_accelerator_key = uint8_t(key);
    }
    if ((status = ZtIOReadUInt8(&m_accelerator_modifiers, handle)) != 0) return status;
    if ((status = ZtIOReadUInt8(&m_mnemonic, handle)) != 0) return status;

    if (version <= 2000) {
        ZtRectangle rect = GetRect();
        int32_t shrink = (flags & kZtButtonFlagDefault) != 0                                              ? 4
                         : ((flags & kZtObjectFlagTraversal) != 0 && (flags & kZtButtonFlagAutoArm) == 0) ? 2
                                                                                                          : 0;
        // A default button of 100 by 30 shrinks by 4 on each side to 92 by 22. One only 8 wide is
        // left alone, since its unsigned width would reach zero.
        if (shrink != 0 && rect.width > 2 * shrink && rect.height > 2 * shrink) {
            rect.x = int16_t(rect.x + shrink);
            rect.y = int16_t(rect.y + shrink);
            rect.width = uint16_t(rect.width - 2 * shrink);
            rect.height = uint16_t(rect.height - 2 * shrink);
            ZtObject::SetRect(rect);
        }
        if (m_menu_name != nullptr) {
            if (m_menu_mode != kZtButtonMenuModeCascade) ChangeFlags(kZtButtonFlagAutoArm, false);
            ChangeFlags(0x2, false);
            ChangeFlags(0x45, true);
        }
        // The flags are fetched afresh because the menu step above may just have cleared the
        // auto-arm flag.
        if ((GetFlags() & kZtButtonFlagAutoArm) != 0)
            ChangeFlags(uint32_t(kZtObjectFlagTraversal) | uint32_t(kZtButtonFlagOpaque), true);
    }

    if ((status = LoadPropertySets(handle, version)) != 0) return status;
    for (;;) {
        // The end of the data after the last hilite: the record is complete.
        if (!ZtIOHasBytesLeft(handle, 1)) return 0;
        uint8_t tag = 0;
        if ((status = ZtIOReadUInt8(&tag, handle)) != 0) return status;
        if (tag != kCardHiliteTag) {
            // The byte belongs to whatever follows the button, so it is put back for the next
            // reader.
            if (!handle->Seek(-1, kZtFileSeekFromCurrent)) return kZtIOStatusError;
            return 0;
        }
        ZtCardData* record = new (std::nothrow) ZtCardData;
        if (record == nullptr) return kZtIOStatusError;
        if ((status = record->Load(handle, this, version)) != 0) {
            // Until it joins the ring below, the record belongs to this method and must be deleted
            // here.
            delete record;
            return status;
        }
        record->AppendTo(m_card_hilites);
    }
}
