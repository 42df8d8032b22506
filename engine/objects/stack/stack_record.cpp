// The stack record: the stack's own part (object part, title, decorations, size limits, externals,
// font table, stack files, menu bar, link colours, property sets), then the records of its cards,
// controls and clips, then (for a main stack) its substacks.

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "engine/text/field.h"

namespace {

// A record reader reports a failure by its status alone: a foundation error is not left pending.
uint32_t Failed()
{
    // Callers come here after a step that answers with a bool, such as building the font table or
    // parsing the stack files. A failed read or write already has a status, which is returned as
    // it is.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return kZtIOStatusError;
}

// Gives the byte just read back to the caller.
uint32_t PushBack(ZtSystemFileHandle* handle)
{
    // Loops that read tag by tag learn that they are done by reading a tag that is not theirs.
    // Stepping back one byte lets the next reader find that tag in place.
    return handle->Seek(-1, kZtFileSeekFromCurrent) ? kZtIOStatusOk : kZtIOStatusError;
}

// The encoding of the title depends on the file version, with steps at 5500 and 7000. ReadTitle
// has to make the same choice at the same versions, or the fields after the title are read from
// the wrong place.
uint32_t WriteTitle(ZtStringRef title, ZtSystemFileHandle* handle, uint32_t version)
{
    if (version >= 7000) return ZtIOWriteStringVersioned(title, handle, true, 2);
    if (version >= 5500) return ZtIOWriteUTF8CString(title, handle, 2);
    return ZtIOWriteStringNativeOrUTF16(title, handle, false, 2);
}

uint32_t ReadTitle(ZtStringRef& r_title, ZtSystemFileHandle* handle, uint32_t version)
{
    if (version >= 7000) return ZtIOReadStringVersioned(r_title, handle, true, 2);
    if (version >= 5500) return ZtIOReadUTF8CString(r_title, handle, 2);
    return ZtIOReadStringNativeOrUTF16(r_title, handle, false, 2);
}

// A colour without a name is written with an empty string, so the record has the same fields
// either way. ReadLinkColor turns the empty string back into null.
uint32_t WriteLinkColor(const ZtColor& color, ZtStringRef name, ZtSystemFileHandle* handle, bool utf8)
{
    uint32_t status = ZtIOWriteColor(color, handle);
    if (status == 0)
        status = ZtIOWriteStringVersioned(name != nullptr ? name : kZtEmptyString, handle, utf8, 2);
    return status;
}

// The name goes to the caller, who owns it from then on. If the name cannot be read, r_name is
// left untouched although r_color may already have been filled in.
uint32_t ReadLinkColor(ZtColor& r_color, ZtStringRef& r_name, ZtSystemFileHandle* handle, bool utf8)
{
    uint32_t status = ZtIOReadColor(&r_color, handle);
    if (status != 0) return status;
    ZtStringRef name = nullptr;
    if ((status = ZtIOReadStringVersioned(name, handle, utf8, 2)) != 0) return status;
    if (name != nullptr && ZtStringIsEmpty(name)) {
        ZtValueRelease(name);
        name = nullptr;
    }
    r_name = name;
    return 0;
}

// The state that a save changes for the duration of writing the object part, put back on every exit.
class SavedStackState
{
public:
    // The flags and rectangle are copied here, so the object has to be made before Save alters
    // either of them. It keeps a reference to the stack and must not outlive it.
    SavedStackState(ZtStack& stack) : m_stack(stack), m_flags(stack.GetFlags()), m_rect(stack.GetRect()) {}
    ~SavedStackState() { Restore(); }
    void Restore()
    {
        if (m_restored) return;
        m_restored = true;
        // Just the old format flag is put back from the copy. Changes made to other flags in the
        // meantime stay.
        m_stack.ChangeFlags(kZtStackFlagOldFormat, (m_flags & kZtStackFlagOldFormat) != 0);
        // Naming the base class calls ZtObject's SetRect directly, so nothing that ZtStack might
        // add to a change of rectangle is run for this temporary one.
        m_stack.ZtObject::SetRect(m_rect);
    }

private:
    ZtStack& m_stack;
    uint32_t m_flags;
    ZtRectangle m_rect;
    bool m_restored = false;
};

} // namespace

// This form fails without reading anything. A stack record is read through LoadByTag, which is
// told the tag that its caller has already taken from the file.
uint32_t ZtStack::Load(ZtSystemFileHandle*, uint32_t)
{
    return kZtIOStatusError;
}

namespace {

// The font table's walk of the objects being saved: each object that keeps text attribute
// information adds its font; a field's font is remembered for its text blocks.
class FontTableWalk : public ZtObjectVisitor
{
public:
    explicit FontTableWalk(ZtFontTableVisitor& table) : m_table(table) {}
    bool OnObject(ZtObject* object) override
    {
        ZtNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        object->GetFontAttrs(name, size, style);
        return m_table.VisitObject(object->HasTextAttrInfo(), name, size, style, Unicode(object));
    }
    bool OnField(ZtObject* field) override
    {
        ZtNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        field->GetFontAttrs(name, size, style);
        // The field's text fonts are visited after the field itself, and not at all if that visit
        // fails, because the text depends on the font remembered there.
        return m_table.VisitField(field->HasTextAttrInfo(), name, size, style, Unicode(field)) &&
               static_cast<ZtField*>(field)->VisitTextFonts(m_table);
    }

private:
    static bool Unicode(const ZtObject* object) { return (object->GetTextAttributeSet() & 0x40) != 0; }
    ZtFontTableVisitor& m_table;
};

// Save hands this function to the font table, which can then walk a stack's objects without
// knowing how they are linked. The visitor exists for the length of one call.
bool WalkFonts(ZtObject* object, uint32_t part, ZtFontTableVisitor& table)
{
    FontTableWalk walk(table);
    return object->Visit(kZtVisitRecurse, part, &walk);
}

} // namespace

uint32_t ZtStack::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    // A group being edited gets its children back first, so that the records and the font table
    // see the stack as it is kept.
    StopEditingGroup();
    ZtFontTableSetObjectWalk(WalkFonts);
    // A table without every font the records name would save them in the wrong font.
    if (!ZtFontTableBuild(this, 0)) return Failed();
    // These flags tell LoadBody which optional parts are in the record, so they are matched to the
    // data before the object part goes out. With null link attributes, for example, the flag is
    // cleared and the loader does not look for colours.
    ChangeFlags(kZtStackFlagLinkAttributes, m_link_attributes != nullptr);
    ChangeFlags(kZtStackFlagTitle, !ZtStringIsEmpty(GetTitle()));
    ChangeFlags(kZtStackFlagNeverSaved, false);

    uint32_t status = 0;
    {
        SavedStackState saved(*this);
        if (version < 2700) ChangeFlags(kZtStackFlagOldFormat, true);
        // While the fullscreen state is set, the current rectangle is not the one to keep, so the
        // remembered one is saved. The scroll is then added to the height: a height of 400 with a
        // scroll of 20 is written as 420.
        ZtRectangle rect = (m_stack_state & kZtStackStateWordFullscreen) != 0 ? m_saved_rect : GetRect();
        rect.height = uint16_t(rect.height + m_scroll);
        ZtObject::SetRect(rect);
        status = ZtIOWriteUInt8(kZtObjectTagStack, handle);
        if (status == 0) status = ZtObject::Save(handle, without_id, true, version);
        // Rectangle and flags are the stack's own again before the body is written.
    }
    // This zero fills a place in the format between the object part and the body. LoadByTag reads
    // the four bytes and drops them, so leaving them out would shift everything that follows.
    if (status == 0) status = ZtIOWriteUInt32(0, handle);
    if (status == 0) status = SaveBody(handle, without_id, subclass_extended, version);
    return status;
}

// The order of the fields is the file format, and LoadBody has to follow it step by step. After
// the first failed write the status stays set, the remaining steps are skipped and that status is
// returned.
uint32_t ZtStack::SaveBody(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                           uint32_t version)
{
    bool utf8 = version >= 7000;
    uint32_t flags = GetFlags();
    uint32_t status = ZtIOWriteUInt32(m_icon, handle);
    if (status == 0 && (flags & kZtStackFlagTitle) != 0) status = WriteTitle(GetTitle(), handle, version);
    if (status == 0 && (flags & kZtStackFlagDecorations) != 0) {
        status = ZtIOWriteUInt16(m_decorations, handle);
        // The window shape follows when bit 0x20 is set and bit 0x8000 is clear: decorations of
        // 0x0021 are followed by a shape, 0x8021 are not. LoadBody makes the same test on the
        // value it has read.
        if (status == 0 && (m_decorations & 0x20) != 0 && (m_decorations & 0x8000) == 0)
            status = ZtIOWriteUInt32(m_window_shape, handle);
    }
    if (status == 0 && (flags & kZtStackFlagResizable) != 0) {
        status = ZtIOWriteUInt16(m_min_width, handle);
        if (status == 0) status = ZtIOWriteUInt16(m_min_height, handle);
        if (status == 0) status = ZtIOWriteUInt16(m_max_width, handle);
        if (status == 0) status = ZtIOWriteUInt16(m_max_height, handle);
    }
    // No flag guards the externals, so the string has its place in the record even when there are
    // none.
    if (status == 0) status = ZtIOWriteStringVersioned(GetExternals(), handle, utf8, 2);
    if (status == 0) status = ZtFontTableSave(handle, version);
    if (status == 0 && (flags & kZtStackFlagStackFiles) != 0) {
        ZtStringRef text = nullptr;
        if (!FormatStackFiles(text)) return Failed();
        status = ZtIOWriteStringVersioned(text, handle, utf8, 2);
        ZtValueRelease(text);
    }
    if (status == 0 && (flags & kZtStackFlagMenubar) != 0)
        status = ZtIOWriteNameVersioned(GetMenubar(), handle, utf8, 2);
    if (status == 0 && (flags & kZtStackFlagLinkAttributes) != 0) {
        const ZtStackLinkAttributes& link = *m_link_attributes;
        status = WriteLinkColor(link.color, link.color_name, handle, utf8);
        if (status == 0) status = WriteLinkColor(link.hilite_color, link.hilite_color_name, handle, utf8);
        if (status == 0) status = WriteLinkColor(link.visited_color, link.visited_color_name, handle, utf8);
        if (status == 0) status = ZtIOWriteUInt8(link.underline, handle);
    }
    if (status == 0) status = SavePropertySets(handle, version);
    // The cards form a ring, so the walk ends on coming back to the head, and a null head means no
    // cards. The loops over controls, clips and substacks work in the same way.
    for (ZtCard* card = m_card_ring; status == 0 && card != nullptr;) {
        status = card->Save(handle, without_id, subclass_extended, version);
        card = static_cast<ZtCard*>(card->Next());
        if (card == m_card_ring) break;
    }
    for (ZtControl* control = m_controls; status == 0 && control != nullptr;) {
        status = control->Save(handle, without_id, subclass_extended, version);
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_controls) break;
    }
    ZtObject* rings[2] = {m_audio_clips, m_video_clips};
    for (ZtObject* ring : rings) {
        for (ZtObject* clip = ring; status == 0 && clip != nullptr;) {
            status = clip->Save(handle, without_id, subclass_extended, version);
            clip = static_cast<ZtObject*>(clip->Next());
            if (clip == ring) break;
        }
    }
    // A substack goes through the whole of Save and builds the font table again for itself. It
    // therefore comes after this stack's table and after the cards, controls and clips that were
    // written with it.
    for (ZtStack* sub = m_substacks; status == 0 && sub != nullptr;) {
        status = sub->Save(handle, without_id, subclass_extended, version);
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    return status;
}

// The caller has already read the tag, so the handle stands just after it. Substacks are not read
// here: LoadSubstacks has to be called afterwards, at the tag where LoadChildren stopped. On
// failure the stack is left partly filled, for the caller to dispose of.
uint32_t ZtStack::LoadByTag(ZtSystemFileHandle* handle, uint32_t version, uint8_t tag)
{
    if (tag != kZtObjectTagStack) return kZtIOStatusError;
    uint32_t status = ZtObject::Load(handle, version);
    uint32_t ignored = 0;
    if (status == 0) status = ZtIOReadUInt32(&ignored, handle);
    if (status == 0) status = LoadBody(handle, version);
    return status;
}

uint32_t ZtStack::LoadBody(ZtSystemFileHandle* handle, uint32_t version)
{
    bool utf8 = version >= 7000;
    // Here the flag stays on the stack after loading, whereas Save sets it just while the object
    // part is written.
    if (version < 2700) ChangeFlags(kZtStackFlagOldFormat, true);
    if (g_ioStackFromMac) SetState(kZtStackStateFromMac, true);
    uint32_t status = ZtIOReadUInt32(&m_icon, handle);
    if (status != 0) return status;
    // At version 1000 and below no title or decorations are read. Their flags are cleared so that
    // the stack does not claim parts it was not given.
    if (version <= 1000) {
        ChangeFlags(kZtStackFlagTitle | kZtStackFlagDecorations, false);
    } else {
        if ((GetFlags() & kZtStackFlagTitle) != 0) {
            ZtStringRef title = nullptr;
            if ((status = ReadTitle(title, handle, version)) != 0) return status;
            SetTitle(title);
            ZtValueRelease(title);
        }
        if ((GetFlags() & kZtStackFlagDecorations) != 0) {
            if ((status = ZtIOReadUInt16(&m_decorations, handle)) != 0) return status;
            if ((m_decorations & 0x20) != 0 && (m_decorations & 0x8000) == 0 &&
                (status = ZtIOReadUInt32(&m_window_shape, handle)) != 0)
                return status;
        }
    }
    if (version < 2300) ChangeFlags(0x20 | 0x40 | 0x100 | 0x8000000, false);
    if ((GetFlags() & kZtStackFlagResizable) != 0) {
        uint16_t limits[4] = {};
        for (uint16_t& limit : limits)
            if ((status = ZtIOReadUInt16(&limit, handle)) != 0) return status;
        // A maximum of exactly 1280 by 1024 is taken as no real limit and raised to 65535, the
        // largest value the 16-bit fields hold. Both numbers have to match: 1280 by 800 is kept as
        // it is.
        if (limits[2] == 1280 && limits[3] == 1024) limits[2] = limits[3] = 65535;
        SetSizeLimits(limits[0], limits[1], limits[2], limits[3]);
    }
    ZtStringRef externals = nullptr;
    if ((status = ZtIOReadStringVersioned(externals, handle, utf8, 2)) != 0) return status;
    // An empty string in the file stands for no externals, and the stack is given null for it.
    SetExternals(ZtStringIsEmpty(externals) ? nullptr : externals);
    ZtValueRelease(externals);
    if (version > 1300) {
        if ((status = ZtFontTableLoad(handle, version)) != 0) return status;
        // The stack's own record came before the table that its font index names.
        if ((GetFlags() & kZtStackFlagFontIndex) != 0) {
            ChangeFlags(kZtStackFlagFontIndex, false);
            if (!SetFontAttrsFromTable(m_font_index)) return Failed();
        }
    }
    if ((GetFlags() & kZtStackFlagStackFiles) != 0) {
        ZtStringRef text = nullptr;
        if ((status = ZtIOReadStringVersioned(text, handle, utf8, 2)) != 0) return status;
        // Parsing sets the stack files flag again from the lines it keeps. A text with no usable
        // line therefore loads as a stack without stack files and is not an error.
        bool parsed = ParseStackFiles(text);
        ZtValueRelease(text);
        if (!parsed) return Failed();
    }
    if ((GetFlags() & kZtStackFlagMenubar) != 0) {
        ZtNameRef menubar = nullptr;
        if ((status = ZtIOReadNameVersioned(menubar, handle, utf8, 2)) != 0) return status;
        SetMenubar(menubar);
        ZtValueRelease(menubar);
    }
    if ((GetFlags() & kZtStackFlagLinkAttributes) != 0) {
        // The braces clear the new structure, and ReadLinkColor sets a name only on success, so
        // names not yet reached are still null if reading stops part way.
        ZtStackLinkAttributes* link = new (std::nothrow) ZtStackLinkAttributes{};
        if (link == nullptr) return kZtIOStatusError;
        // Owned by the stack from here, so that a failure part way frees what was read.
        SetLinkAttributes(link);
        if ((status = ReadLinkColor(link->color, link->color_name, handle, utf8)) != 0) return status;
        if ((status = ReadLinkColor(link->hilite_color, link->hilite_color_name, handle, utf8)) != 0)
            return status;
        if ((status = ReadLinkColor(link->visited_color, link->visited_color_name, handle, utf8)) != 0)
            return status;
        if ((status = ZtIOReadUInt8(&link->underline, handle)) != 0) return status;
    }
    if ((status = LoadPropertySets(handle, version)) != 0) return status;
    return LoadChildren(handle, version);
}

// Cards, controls and clips are recognised by their tags and may come in any order. The list has
// no count: it ends at the first tag of another kind, which is given back. A failure to read a tag
// fails the load, so the file has to go on after the last child.
uint32_t ZtStack::LoadChildren(ZtSystemFileHandle* handle, uint32_t version)
{
    for (;;) {
        uint8_t tag = 0;
        uint32_t status = ZtIOReadUInt8(&tag, handle);
        if (status != 0) return status;
        if (tag == kZtObjectTagCard) {
            ZtCard* card = new (std::nothrow) ZtCard;
            if (card == nullptr) return kZtIOStatusError;
            // The card is told its stack before it loads, and joins the ring once its record is
            // complete. Until then nothing else refers to it, so a failed load can simply delete
            // it. Controls and clips are handled likewise with their owner.
            card->SetStack(this);
            if ((status = card->Load(handle, version)) != 0) {
                delete card;
                return status;
            }
            AppendCard(card);
            continue;
        }
        bool control_tag = false;
        switch (tag) {
        case kZtObjectTagGroup:
        case kZtObjectTagButton:
        case kZtObjectTagField:
        case kZtObjectTagImage:
        case kZtObjectTagScrollbar:
        case kZtObjectTagMagnifier:
        case kZtObjectTagColorPalette:
        case kZtObjectTagGraphic:
        case kZtObjectTagEps:
        case kZtObjectTagPlayer:
        case kZtObjectTagWidget:
            control_tag = true;
            break;
        case kZtObjectTagAudioClip:
        case kZtObjectTagVideoClip: {
            // Clips keep the ids they were saved with.
            ZtObject* clip = tag == kZtObjectTagAudioClip
                                 ? static_cast<ZtObject*>(new (std::nothrow) ZtAudioClip)
                                 : new (std::nothrow) ZtVideoClip;
            if (clip == nullptr) return kZtIOStatusError;
            clip->SetOwner(this);
            if ((status = clip->Load(handle, version)) != 0) {
                delete clip;
                return status;
            }
            clip->AppendTo(tag == kZtObjectTagAudioClip ? m_audio_clips : m_video_clips);
            continue;
        }
        default:
            break;
        }
        if (!control_tag) {
            if ((status = PushBack(handle)) != 0) return status;
            // The remembered rectangle starts out equal to the loaded one, so that Save has a
            // valid value to write if the stack is later shown fullscreen.
            m_saved_rect = GetRect();
            return 0;
        }
        ZtControl* control = ZtControlNewForTag(tag);
        if (control == nullptr) return kZtIOStatusError;
        control->SetOwner(this);
        if ((status = control->Load(handle, version)) != 0) {
            delete control;
            return status;
        }
        AppendControl(control);
    }
}

// This continues where LoadByTag for the main stack ended, with the handle at the tag that was
// given back. It reads stack records until another tag appears and gives that one back in turn.
uint32_t ZtStack::LoadSubstacks(ZtSystemFileHandle* handle, uint32_t version)
{
    for (;;) {
        uint8_t tag = 0;
        uint32_t status = ZtIOReadUInt8(&tag, handle);
        if (status != 0) return status;
        if (tag != kZtObjectTagStack) return PushBack(handle);
        ZtStack* substack = nullptr;
        // The mode hook decides what kind of stack object is made. A success that yields no stack
        // is treated as a failure too.
        if (!ZtModeCreateStack(substack) || substack == nullptr) return Failed();
        substack->SetOwner(this);
        if ((status = substack->LoadByTag(handle, version, tag)) != 0) {
            // The substack has not joined the list yet. Its owner is taken away first, so that its
            // destruction does not involve the owning stack.
            substack->SetOwner(nullptr);
            delete substack;
            return status;
        }
        AppendSubstack(substack);
        // Counting placements needs both the cards and the controls, so it waits until the
        // substack's record is complete. The stack that owns the substacks is not marked here.
        substack->MarkSharedGroups();
    }
}

uint32_t ZtStack::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    // The stack has no extended properties of its own, but an empty block with no flags and no
    // length is written ahead of the object's part, because LoadExtendedProps expects a tag there.
    uint32_t status = stream.WriteTag(0, 0);
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

// The argument remaining is the number of bytes left for extended properties. Zero means that the
// record has none, which is not an error.
uint32_t ZtStack::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    if (remaining == 0) return 0;
    uint32_t flags = 0, length = 0, tag_size = 0;
    uint32_t status = stream.ReadTag(flags, length, tag_size);
    if (status != 0) return status;
    // The sum is made in 64 bits. In 32 bits a length of 4294967295 with a tag of 5 bytes would
    // wrap round to 4 and pass the test. The test also keeps the subtraction at the end from going
    // below zero.
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    stream.Mark();
    if ((flags & 1) != 0) {
        uint32_t ignored = 0;
        if (length < 4) return kZtIOStatusError;
        if ((status = stream.ReadUInt32(ignored)) != 0) return status;
    }
    // The skip is measured from the mark, so it ends at the block's end whether or not the value
    // above was read. Further data in the block is passed over.
    if ((status = stream.SkipPastMark(length)) != 0) return status;
    return ZtObject::LoadExtendedProps(stream, version, remaining - tag_size - length);
}

// Entries become lines of name, comma and path, with a newline between entries and none after the
// last. Null names and paths are written as empty. The caller releases the text.
bool ZtStack::FormatStackFiles(ZtStringRef& r_text) const
{
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) return false;
    for (uint32_t i = 0; i < m_stack_file_count; ++i) {
        const ZtStackFileEntry& entry = m_stack_files[i];
        if (!ZtStringAppendFormat(text, i == 0 ? "%@,%@" : "\n%@,%@",
                                  entry.stack_name != nullptr ? entry.stack_name : kZtEmptyString,
                                  entry.file_path != nullptr ? entry.file_path : kZtEmptyString)) {
            ZtValueRelease(text);
            return false;
        }
    }
    return ZtStringCopyAndRelease(text, r_text);
}

bool ZtStack::ParseStackFiles(ZtStringRef text)
{
    // The old list goes first, so a text without usable lines, or a failure, does not leave
    // earlier entries behind. The filling below appends at m_stack_file_count and relies on it
    // being zero after this call.
    FreeStackFiles();
    ChangeFlags(kZtStackFlagStackFiles, false);
    // A line is kept when a comma divides it and something follows the comma. The list counts its
    // entries in 16 bits, so lines past the 65535th are dropped; the kept lines are counted before
    // they are made, so that the list is allocated once.
    uint32_t length = text != nullptr ? ZtStringGetLength(text) : 0;
    // The same walk serves for counting and for filling, so both passes agree on which lines are
    // kept and the entries fit the block. A callback that returns false stops the walk.
    auto each_kept_line = [&](auto&& keep) {
        uint32_t kept = 0;
        for (uint32_t start = 0; start < length && kept < UINT16_MAX;) {
            // The end is preset to the text's length, so the last line needs no newline after it.
            uint32_t end = length;
            ZtStringFirstIndexOfChar(text, '\n', start, kZtStringOptionCompareExact, end);
            if (end > length) end = length;
            // The first comma divides the line, and later commas belong to the path. In a text of
            // the lines "a,x", "b," and "c,y", the first has its comma at 1 and its end at 3, so 2
            // < 3 keeps it. The second has 5 and 6, and 6 < 6 drops it. The third is kept, which
            // makes two entries.
            uint32_t comma = 0;
            if (ZtStringFirstIndexOfCharInRange(text, ',', ZtRangeMake(start, end - start),
                                                kZtStringOptionCompareExact, comma) &&
                comma + 1 < end) {
                if (!keep(start, comma, end)) return kept;
                ++kept;
            }
            start = end + 1;
        }
        return kept;
    };
    uint32_t count = each_kept_line([](uint32_t, uint32_t, uint32_t) { return true; });
    if (count == 0) return true;
    void* block = nullptr;
    uint32_t allocated = 0;
    if (!ZtMemoryResizeArray(count, sizeof(ZtStackFileEntry), block, allocated)) return false;
    m_stack_files = static_cast<ZtStackFileEntry*>(block);
    bool made = true;
    each_kept_line([&](uint32_t start, uint32_t comma, uint32_t end) {
        ZtStringRef name = nullptr, path = nullptr;
        if (!ZtStringCopySubstring(text, ZtRangeMake(start, comma - start), name) ||
            !ZtStringCopySubstring(text, ZtRangeMake(comma + 1, end - comma - 1), path)) {
            ZtValueRelease(name);
            made = false;
            return false;
        }
        // The count goes up once both strings exist, so the entries below it are complete even if
        // a later line fails.
        m_stack_files[m_stack_file_count++] = {name, path};
        return true;
    });
    // After a failure part way the entries already made stay in the list and the flag agrees with
    // them, while the result is false.
    ChangeFlags(kZtStackFlagStackFiles, m_stack_file_count != 0);
    return made;
}

// A group counts as shared unless it is placed exactly once on the cards. With groups 10, 12 and
// 15 placed twice, once and not at all, 10 and 15 are marked. The flag is only ever set here, and
// groups that have it already are passed over.
void ZtStack::MarkSharedGroups()
{
    // The ring walks below look at the head before testing for the end, so both rings must have a
    // member. A stack without cards has none of its groups marked.
    if (m_card_ring == nullptr || m_controls == nullptr) return;
    std::vector<std::pair<uint32_t, ZtGroup*>> groups;
    std::vector<uint32_t> counts;
    bool counted = false;
    try {
        for (ZtControl* control = m_controls;;) {
            if (control->GetType() == 47 && !static_cast<ZtGroup*>(control)->IsShared())
                groups.push_back({control->GetId(), static_cast<ZtGroup*>(control)});
            control = static_cast<ZtControl*>(control->Next());
            if (control == m_controls) break;
        }
        // The binary search over the cards' references needs the groups in order of id.
        std::sort(groups.begin(), groups.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        counts.assign(groups.size(), 0);
        // This is set after the last allocation. If memory runs out earlier, the half-made lists
        // are ignored and the slower count is used.
        counted = true;
    } catch (const std::bad_alloc&) {
        counted = false;
    }
    if (counted) {
        for (ZtCard* card = m_card_ring;;) {
            for (ZtCardObjectRef* ref = card->GetObjectRefs(); ref != nullptr;) {
                auto found =
                    std::lower_bound(groups.begin(), groups.end(), ref->GetId(),
                                     [](const auto& entry, uint32_t id) { return entry.first < id; });
                // The search gives the first group whose id is not below the one sought, so
                // equality is checked. References to buttons, fields or groups already shared find
                // no match and are not counted.
                if (found != groups.end() && found->first == ref->GetId())
                    ++counts[size_t(found - groups.begin())];
                ref = ref->GetNext();
                if (ref == card->GetObjectRefs()) break;
            }
            card = static_cast<ZtCard*>(card->Next());
            if (card == m_card_ring) break;
        }
        for (size_t i = 0; i < groups.size(); ++i)
            if (counts[i] != 1) groups[i].second->ChangeFlags(kZtGroupFlagShared, true);
        return;
    }
    // Without memory for the collection: count each group over the cards.
    for (ZtControl* control = m_controls;;) {
        // This asks the cards about one group at a time. It takes time in proportion to groups
        // times cards, but no memory for lists.
        if (control->GetType() == 47 && !static_cast<ZtGroup*>(control)->IsShared()) {
            uint32_t placed = 0;
            for (ZtCard* card = m_card_ring;;) {
                if (card->PlacesObject(control->GetId())) ++placed;
                card = static_cast<ZtCard*>(card->Next());
                if (card == m_card_ring) break;
            }
            if (placed != 1) control->ChangeFlags(kZtGroupFlagShared, true);
        }
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_controls) break;
    }
}

// Cards are resolved first, then controls, then substacks with their own contents. A false from
// one of these ends the walk at once, and those after it are not visited.
bool ZtStack::ResolveParentScripts()
{
    ResolveParentScript();
    for (ZtCard* card = CardRing(); card != nullptr;) {
        if (!card->ResolveParentScript()) return false;
        card = static_cast<ZtCard*>(card->Next());
        if (card == CardRing()) break;
    }
    for (ZtControl* control = ControlRing(); control != nullptr;) {
        if (!control->ResolveParentScript()) return false;
        control = static_cast<ZtControl*>(control->Next());
        if (control == ControlRing()) break;
    }
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (!sub->ResolveParentScripts()) return false;
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    return true;
}

// Save writes the substacks with the same version as the stack itself, so one substack that needs
// the format is enough to require it for the whole file.
bool ZtStack::NeedsFileFormat8000()
{
    if (ZtObject::NeedsFileFormat8000()) return true;
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (sub->NeedsFileFormat8000()) return true;
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    return false;
}
