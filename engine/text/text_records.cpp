// The stored form of styled text: the paragraph record, its attribute record and the block record,
// in every stack file format (the text as UTF-8 from 7000 on, as native bytes or UTF-16 units
// before; runs with a length prefix and metadata from 5500 on).

#include <algorithm>
#include <string>

#include "engine/core/globals.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "engine/text/paragraph.h"

namespace {

// The second tag of each pair announces more data: 26 says that an attribute record follows the
// text, and 27 that the block's body starts with its length.
constexpr uint8_t kTagParagraph = 12;
constexpr uint8_t kTagParagraphWithAttributes = 26;
constexpr uint8_t kTagBlock = 13;
constexpr uint8_t kTagBlockExtended = 27;

// The run flags as the file holds them.
enum : uint32_t
{
    kBlockFileHasFontIndex = 0x8,
    kBlockFileForeColor = 0x4000,
    kBlockFileMetadata = 0x8000,
    kBlockFileTextShift = 0x10000,
    kBlockFileBackColor = 0x20000,
    kBlockFileForeColorName = 0x40000,
    kBlockFileSegments = 0x80000,
    kBlockFileBackColorName = 0x100000,
    kBlockFileLinkText = 0x200000,
    kBlockFileImageSource = 0x400000,
    kBlockFileFlagged = 0x800000,
    kBlockFileFontName = 0x1000000,
    kBlockFileFontSize = 0x2000000,
    kBlockFileFontStyle = 0x4000000,
    // In memory a set bit says that the run has its own font name, size or style. Beside a font
    // index the file holds these three bits the other way round, set for what is inherited.
    kBlockFileFontBits = 0x7000000,
    kBlockFileVisited = 0x10000000,
    kBlockFileUnicode = 0x20000000,
};

// The paragraph attribute flags as the file holds them.
enum : uint32_t
{
    kAttrTextAlign = 0x1,
    kAttrListStyle = 0x2,
    kAttrFirstIndent = 0x4,
    kAttrLeftIndent = 0x8,
    kAttrRightIndent = 0x10,
    kAttrSpaceAbove = 0x20,
    kAttrSpaceBelow = 0x40,
    kAttrTabStops = 0x80,
    kAttrBackColor = 0x100,
    kAttrBorderWidth = 0x200,
    kAttrListIndent = 0x400,
    kAttrHGrid = 0x800,
    kAttrVGrid = 0x1000,
    kAttrBorderColor = 0x2000,
    kAttrDontWrap = 0x4000,
    kAttrPadding = 0x8000,
    kAttrHidden = 0x10000,
    kAttrMetadata = 0x20000,
    kAttrListIndex = 0x40000,
    kAttrTabAlignments = 0x80000,
    // These five share one packed 16-bit word, which is present when at least one of them is set.
    kAttrPackedWordFlags = kAttrTextAlign | kAttrListStyle | kAttrHGrid | kAttrVGrid | kAttrDontWrap,
    // The flags that do not fit in the record's first 16-bit word. They go into a second word near
    // its end, where a reader of the older form has already finished.
    kAttrHighFlags = 0xF0000,
};

// Run offsets are 16-bit fields in the file.
constexpr uint32_t kMaximumStoredOffset = 0xFFFF;
// Before 7000 the text's length prefix is read as 16 bits: the longest text those formats can carry
// back (the prefix counts the terminator; even, so that UTF-16 units are not split).
constexpr uint32_t kMaximumLegacyTextBytes = 0xFFFE;

// What a run without its own font, size or style is stored with. These are shared by every block
// saved, so they must be set for the right owner before its paragraphs are written.
ZtNameRef s_inherited_font = nullptr;
uint16_t s_inherited_size = 0;
uint16_t s_inherited_style = 0;

// Writes what `body` writes into a buffer first, then its byte count as a compact length and the
// bytes, so that the length always matches what follows.
template <typename Body> uint32_t WriteWithCompactLength(ZtSystemFileHandle* handle, Body&& body)
{
    ZtSystemFileHandle* buffer = ZtFileCreateMemoryWriter();
    if (buffer == nullptr) return kZtIOStatusError;
    uint32_t status = body(buffer);
    void* bytes = nullptr;
    size_t length = 0;
    // The buffer is taken even when `body` failed, so that its memory comes back here and can be
    // freed below.
    uint32_t taken = ZtFileTakeMemoryBuffer(buffer, bytes, length);
    if (status == 0 && taken != 0) status = kZtIOStatusError;
    // A compact length cannot hold more than this, so a larger record fails before a byte of it
    // reaches the real file.
    if (status == 0 && length > kZtIOCompactLengthMaximum) status = kZtIOStatusError;
    if (status == 0) status = ZtIOWriteCompactLength(uint32_t(length), handle);
    if (status == 0 && length != 0) status = ZtIOWrite(bytes, length, 1, handle);
    if (bytes != nullptr) ZtMemoryDeallocate(bytes);
    return status;
}

// Reads a compact length and answers the position it ends at; fails when the data cannot hold it.
uint32_t ReadRecordEnd(ZtSystemFileHandle* handle, int64_t& r_end)
{
    uint32_t length = 0;
    uint32_t status = ZtIOReadCompactLength(&length, handle);
    if (status != 0) return status;
    // Checked before the end is worked out, so a damaged length is refused here and not met later
    // as a seek past the data.
    if (!ZtIOHasBytesLeft(handle, length)) return kZtIOStatusError;
    r_end = ZtFileTell(handle) + int64_t(length);
    return 0;
}

// Moves to the end of a length-prefixed record, skipping what later formats added; a record that
// was read past its own length is corrupt.
uint32_t SkipToRecordEnd(ZtSystemFileHandle* handle, int64_t end)
{
    int64_t position = ZtFileTell(handle);
    if (position < 0 || position > end) return kZtIOStatusError;
    return position == end ? 0 : ZtFileSeekFromStart(handle, end);
}

// Reads a versioned string and interns it; null for the empty string.
uint32_t ReadInternedString(ZtSystemFileHandle* handle, bool utf8, ZtStringRef& r_string)
{
    // On success the caller owns one reference to the result and has to release it, unless the
    // result is null.
    ZtStringRef string = nullptr;
    uint32_t status = ZtIOReadStringVersioned(string, handle, utf8, 2);
    if (status != 0) return status;
    r_string = nullptr;
    if (string == nullptr) return 0;
    ZtValueRef unique = nullptr;
    // For an empty string the interning is skipped and `unique` stays null, which is what turns
    // empty into null.
    bool interned = ZtStringIsEmpty(string) || ZtValueInter(string, unique);
    ZtValueRelease(string);
    if (!interned) return kZtIOStatusError;
    r_string = static_cast<ZtStringRef>(unique);
    return 0;
}

// Metadata is held as a value; the file holds it as a string (anything else is stored empty).
ZtStringRef MetadataString(ZtValueRef metadata)
{
    // The string answered is borrowed from the metadata and must not be released by the caller.
    if (metadata != nullptr && ZtValueGetTypeCode(metadata) == kZtValueTypeCodeString)
        return static_cast<ZtStringRef>(metadata);
    return kZtEmptyString;
}

// Whether a byte is the tag of a block record; at the end of the data there is none.
uint32_t NextTagIsBlock(ZtSystemFileHandle* handle, bool& r_is_block, bool& r_extended)
{
    // `r_extended` is written only when a block tag is found, so it must not be read otherwise.
    r_is_block = false;
    // The end of the data is a normal end of the runs and not an error, hence the zero status.
    if (!ZtIOHasBytesLeft(handle, 1)) return 0;
    uint8_t tag = 0;
    uint32_t status = ZtIOReadUInt8(&tag, handle);
    if (status != 0) return status;
    if (tag == kTagBlock || tag == kTagBlockExtended) {
        r_is_block = true;
        r_extended = tag == kTagBlockExtended;
        return 0;
    }
    // The byte belongs to the record after the paragraph.
    return ZtFileSeekFromCurrent(handle, -1);
}

} // namespace

// The name is stored as passed, without taking a reference here, so it has to outlive the saving
// that uses it.
void ZtTextRecordsSetInheritedFont(ZtNameRef name, uint16_t size, uint16_t style)
{
    s_inherited_font = name;
    s_inherited_size = size;
    s_inherited_style = style;
}

// ---- Blocks.

uint32_t ZtBlock::Save(ZtSystemFileHandle* handle, uint32_t version, bool native_text)
{
    // Metadata needs the extended form. Before 5500 there is no such form, so the run is written
    // without its metadata.
    const bool extended = version >= 5500 && m_metadata != nullptr;
    const bool utf8 = version >= 7000;
    uint32_t flags = 0;
    if (m_has_color[kForeColor]) flags |= kBlockFileForeColor;
    if (m_has_color[kBackColor]) flags |= kBlockFileBackColor;
    if (extended) flags |= kBlockFileMetadata;
    if (m_has_shift) flags |= kBlockFileTextShift;
    if (m_link_text != nullptr) flags |= kBlockFileLinkText;
    if (m_image_source != nullptr) flags |= kBlockFileImageSource;
    if (m_font != nullptr) flags |= kBlockFileFontName;
    if (m_text_size != 0) flags |= kBlockFileFontSize;
    if (m_text_style != 0) flags |= kBlockFileFontStyle;
    // From 7000 on the offsets count two bytes for each character whatever the text is; before
    // that only text that is not native does so.
    const bool unicode = utf8 || !native_text;
    if (unicode) flags |= kBlockFileUnicode;

    uint16_t font_index = 0;
    // A unicode run gets a font index even if it sets no font of its own. Its three font bits then
    // all end up set, which the reader takes as inherited throughout.
    const bool has_font_index = (flags & (kBlockFileFontBits | kBlockFileUnicode)) != 0;
    if (has_font_index) {
        // The table holds complete fonts, so the parts that the run leaves open are filled from
        // the inherited font before the lookup.
        ZtNameRef name = m_font != nullptr ? m_font : s_inherited_font;
        uint16_t size = m_text_size != 0 ? m_text_size : s_inherited_size;
        uint16_t style = m_text_style != 0 ? m_text_style : s_inherited_style;
        // The table holds runs' fonts with the unicode mark; a table built elsewhere may not.
        uint32_t index = name != nullptr ? ZtFontTableFind(name, style, size, true) : kZtFontTableNoIndex;
        if (index == kZtFontTableNoIndex && name != nullptr) index = ZtFontTableFind(name, style, size, false);
        if (index == kZtFontTableNoIndex) {
            // The table has no entry for the run's font: the run is stored without a font of its own
            // rather than with a wrong one.
            flags &= ~kBlockFileFontBits;
            index = 0;
        }
        font_index = uint16_t(index);
        // Turns the meaning of the three bits round: a run with just its own size has 0x2000000,
        // which becomes 0x5000000, marking name and style as inherited and the size as its own.
        flags = (flags | kBlockFileHasFontIndex) ^ kBlockFileFontBits;
    }

    // The fields carry no tags of their own, so their order here must stay the same as in Load.
    auto body = [&](ZtSystemFileHandle* out) {
        uint32_t status = ZtIOWriteUInt32(flags, out);
        if (status == 0 && has_font_index) status = ZtIOWriteUInt16(font_index, out);
        if (status == 0 && (flags & kBlockFileForeColor) != 0) status = ZtIOWriteColor(m_colors[kForeColor], out);
        if (status == 0 && (flags & kBlockFileBackColor) != 0) status = ZtIOWriteColor(m_colors[kBackColor], out);
        if (status == 0 && (flags & kBlockFileTextShift) != 0) status = ZtIOWriteInt16(m_text_shift, out);
        if (status == 0 && (flags & kBlockFileLinkText) != 0)
            status = ZtIOWriteStringVersioned(m_link_text, out, utf8, 2);
        if (status == 0 && (flags & kBlockFileImageSource) != 0)
            status = ZtIOWriteStringVersioned(m_image_source, out, utf8, 2);
        if (status == 0 && (flags & kBlockFileMetadata) != 0)
            status = ZtIOWriteStringVersioned(MetadataString(m_metadata), out, utf8, 2);
        return status;
    };

    uint32_t status = ZtIOWriteUInt8(extended ? kTagBlockExtended : kTagBlock, handle);
    // The extended form puts a length before the body, which lets a reader skip fields it does not
    // know. The offset and size written afterwards lie outside that length in both forms.
    if (status == 0) status = extended ? WriteWithCompactLength(handle, body) : body(handle);

    // Offsets past the 16-bit fields are clamped: the run keeps what the field can say.
    const uint32_t scale = unicode ? 2 : 1;
    const uint32_t limit = unicode ? kMaximumStoredOffset - 1 : kMaximumStoredOffset;
    // A unicode run at 100 with 20 characters is stored as 200 and 40. One at 40000 would need
    // 80000 and is stored as 65534 with size 0. The multiplication is done in 64 bits so that it
    // cannot wrap before the clamp.
    uint32_t index = uint32_t(std::min<uint64_t>(uint64_t(m_index) * scale, limit));
    // The size is limited by what is left after the offset, so that the stored end of the run also
    // fits the field.
    uint32_t size = uint32_t(std::min<uint64_t>(uint64_t(m_size) * scale, limit - index));
    if (status == 0) status = ZtIOWriteUInt16(uint16_t(index), handle);
    if (status == 0) status = ZtIOWriteUInt16(uint16_t(size), handle);
    return status;
}

uint32_t ZtBlock::Load(ZtSystemFileHandle* handle, uint32_t version, bool extended)
{
    const bool utf8 = version >= 7000;
    uint32_t status = 0;
    int64_t end = 0;
    // `end` is set only for the extended form; the skip after the fields tests the same condition.
    if (extended && (status = ReadRecordEnd(handle, end)) != 0) return status;
    uint32_t flags = 0;
    if ((status = ZtIOReadUInt32(&flags, handle)) != 0) return status;
    // A plain block has no metadata field, so the bit must not make the loop below read bytes that
    // belong to the offsets.
    if (!extended) flags &= ~kBlockFileMetadata;
    flags &= ~kBlockFileFlagged;

    if ((flags & kBlockFileHasFontIndex) != 0) {
        ZtNameRef name = nullptr;
        uint16_t size = 0;
        uint16_t style = 0;
        // Up to 1300 the font stands in the record itself, as name, size and style, and all three
        // are taken as the run's own. Later versions hold an index into the font table.
        if (version <= 1300) {
            if ((status = ZtIOReadNameNativeOrUTF16(name, handle, false, 2)) != 0) return status;
            if ((status = ZtIOReadUInt16(&size, handle)) == 0) status = ZtIOReadUInt16(&style, handle);
            if (status == 0) {
                SetFont(name);
                SetTextSize(size);
                SetTextStyle(style);
            }
            // Released on the failing path too, since the name was already read when the size or
            // style fails.
            ZtValueRelease(name);
            if (status != 0) return status;
        } else {
            uint16_t index = 0;
            if ((status = ZtIOReadUInt16(&index, handle)) != 0) return status;
            bool unicode_font = false;
            // The name that comes from the table is not released here, unlike the one read from
            // the record above.
            ZtFontTableGetEntry(index, name, style, size, unicode_font);
            // A clear bit in the file marks the attribute as the run's own.
            if ((flags & kBlockFileFontName) == 0) SetFont(name);
            if ((flags & kBlockFileFontSize) == 0) SetTextSize(size);
            if ((flags & kBlockFileFontStyle) == 0) SetTextStyle(style);
        }
    }
    if ((flags & kBlockFileForeColor) != 0) {
        ZtColor color{};
        if ((status = ZtIOReadColor(&color, handle)) != 0) return status;
        SetColor(kForeColor, &color, nullptr);
        // The colour's name is read just to move past it; the colour value read before it is what
        // counts.
        if ((flags & kBlockFileForeColorName) != 0) {
            char* name = nullptr;
            if ((status = ZtIOReadCString(name, handle, 2)) != 0) return status;
            ZtMemoryDeallocate(name);
        }
    }
    if ((flags & kBlockFileBackColor) != 0) {
        ZtColor color{};
        if ((status = ZtIOReadColor(&color, handle)) != 0) return status;
        SetColor(kBackColor, &color, nullptr);
        // Before 2000 a background colour is followed by its name whether or not the flag is set,
        // so without the version test the fields after it would be read from the wrong place.
        if (version < 2000 || (flags & kBlockFileBackColorName) != 0) {
            char* name = nullptr;
            if ((status = ZtIOReadCString(name, handle, 2)) != 0) return status;
            ZtMemoryDeallocate(name);
        }
    }
    if ((flags & kBlockFileTextShift) != 0) {
        int16_t shift = 0;
        if ((status = ZtIOReadInt16(&shift, handle)) != 0) return status;
        SetTextShift(&shift);
    }
    // The order of this list is the order of the strings in the file, as Save writes them.
    const uint32_t kStringFlags[] = {kBlockFileLinkText, kBlockFileImageSource, kBlockFileMetadata};
    for (uint32_t which : kStringFlags) {
        if ((flags & which) == 0) continue;
        ZtStringRef string = nullptr;
        if ((status = ReadInternedString(handle, utf8, string)) != 0) return status;
        if (which == kBlockFileLinkText)
            SetLinkText(string);
        else if (which == kBlockFileImageSource)
            SetImageSource(string);
        else
            SetMetadata(string);
        ZtValueRelease(string);
    }
    // Must come before the two reads below: the offset and size start where the record's length
    // ends, even if the record holds more fields than were read here.
    if (extended && (status = SkipToRecordEnd(handle, end)) != 0) return status;
    uint16_t index = 0;
    uint16_t size = 0;
    if ((status = ZtIOReadUInt16(&index, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&size, handle)) != 0) return status;
    // The span as stored: the paragraph places the run on its text once it is read.
    m_index = index;
    m_size = size;
    m_width = -1;
    // Kept for ZtParagraph::Load, which needs it before 7000 to know whether the run's bytes are
    // pairs or single native characters.
    m_loaded_unicode = (flags & kBlockFileUnicode) != 0;
    return 0;
}

// ---- Paragraph attributes.

bool ZtParagraph::HasAttributes() const
{
    // Decides in Save whether an attribute record is written at all, so an attribute missing from
    // this test would be lost for a paragraph that has nothing else set. An alignment of -1 means
    // not set, because 0 is a real alignment. The list depth is left out, as it means nothing
    // without a list style.
    return m_text_align != -1 || m_list_style != 0 || m_attribute_set != 0 || m_tab_count != 0 ||
           m_switch_set != 0 || m_color_set != 0 || m_metadata != nullptr || m_alignment_count != 0 || m_hidden;
}

uint32_t ZtParagraph::SaveAttributes(ZtSystemFileHandle* handle, uint32_t version)
{
    const bool utf8 = version >= 7000;
    // `value` reads through the pointer without a test, so it may be called only where `has` is
    // true, which the flags below stand for.
    auto has = [this](ZtParagraphAttribute which) { return GetAttribute(which) != nullptr; };
    auto value = [this](ZtParagraphAttribute which) { return *GetAttribute(which); };
    uint32_t flags = 0;
    if (m_text_align != -1) flags |= kAttrTextAlign;
    if (m_list_style != 0) flags |= kAttrListStyle;
    if (has(kFirstIndent)) flags |= kAttrFirstIndent;
    if (has(kLeftIndent)) flags |= kAttrLeftIndent;
    if (has(kRightIndent)) flags |= kAttrRightIndent;
    if (has(kSpaceAbove)) flags |= kAttrSpaceAbove;
    if (has(kSpaceBelow)) flags |= kAttrSpaceBelow;
    if (m_tab_count != 0) flags |= kAttrTabStops;
    if (GetColor(kBackgroundColor) != nullptr) flags |= kAttrBackColor;
    if (has(kBorderWidth)) flags |= kAttrBorderWidth;
    if (has(kListIndent)) flags |= kAttrListIndent;
    if (GetSwitch(kHGrid) != nullptr) flags |= kAttrHGrid;
    if (GetSwitch(kVGrid) != nullptr) flags |= kAttrVGrid;
    if (GetColor(kBorderColor) != nullptr) flags |= kAttrBorderColor;
    if (GetSwitch(kDontWrap) != nullptr) flags |= kAttrDontWrap;
    if (has(kPadding)) flags |= kAttrPadding;
    if (m_hidden) flags |= kAttrHidden;
    if (m_metadata != nullptr) flags |= kAttrMetadata;
    if (has(kListIndex)) flags |= kAttrListIndex;
    if (m_alignment_count != 0) flags |= kAttrTabAlignments;

    auto body = [&](ZtSystemFileHandle* out) {
        // The low half of the flags comes first; the high half follows after the padding and only
        // if it is not zero.
        uint32_t status = ZtIOWriteUInt16(uint16_t(flags), out);
        if (status == 0 && (flags & kAttrPackedWordFlags) != 0) {
            auto on = [this](ZtParagraphSwitch which) {
                const bool* state = GetSwitch(which);
                return state != nullptr && *state;
            };
            // Bits 0 and 1 hold the alignment, 2 to 5 the list style, 6 to 9 the depth less one,
            // then one bit each for the vertical grid, the horizontal grid and not wrapping.
            // Alignment 1 with style 4 at depth 2 gives 1 + 16 + 64 = 81. Storing the depth less
            // one lets 1 to 16 fit four bits.
            uint32_t packed = (m_text_align != -1 ? uint32_t(m_text_align) & 0x3 : 0) |
                              (uint32_t(m_list_style & 0xf) << 2) |
                              (m_list_style != 0 ? (uint32_t((m_list_depth - 1) & 0xf) << 6) : 0) |
                              (on(kVGrid) ? 0x400u : 0) | (on(kHGrid) ? 0x800u : 0) | (on(kDontWrap) ? 0x1000u : 0);
            status = ZtIOWriteUInt16(uint16_t(packed), out);
        }
        // One byte in the file, as the padding is, so no more than the low 8 bits of the value are
        // kept.
        if (status == 0 && (flags & kAttrBorderWidth) != 0) status = ZtIOWriteUInt8(uint8_t(value(kBorderWidth)), out);
        // The first indent and the list indent share one 16-bit slot; the flags tell the reader
        // which of the two it is.
        if (status == 0 && (flags & (kAttrFirstIndent | kAttrListIndent)) != 0)
            status = ZtIOWriteInt16(value(has(kFirstIndent) ? kFirstIndent : kListIndent), out);
        const std::pair<uint32_t, ZtParagraphAttribute> kSpacing[] = {{kAttrLeftIndent, kLeftIndent},
                                                                     {kAttrRightIndent, kRightIndent},
                                                                     {kAttrSpaceAbove, kSpaceAbove},
                                                                     {kAttrSpaceBelow, kSpaceBelow}};
        for (const auto& [bit, which] : kSpacing)
            if (status == 0 && (flags & bit) != 0) status = ZtIOWriteInt16(value(which), out);
        if (status == 0 && (flags & kAttrTabStops) != 0) {
            status = ZtIOWriteUInt16(m_tab_count, out);
            for (uint16_t i = 0; status == 0 && i < m_tab_count; i++)
                status = ZtIOWriteUInt16(m_tabs[i], out);
        }
        if (status == 0 && (flags & kAttrBackColor) != 0) status = ZtIOWriteUInt32(*GetColor(kBackgroundColor), out);
        if (status == 0 && (flags & kAttrBorderColor) != 0) status = ZtIOWriteUInt32(*GetColor(kBorderColor), out);
        if (status == 0 && (flags & kAttrPadding) != 0) status = ZtIOWriteUInt8(uint8_t(value(kPadding)), out);
        // Left out when none of the high flags is set. The reader notices this from the record's
        // length, so nothing may be written between the padding and this word.
        if (status == 0 && (flags & kAttrHighFlags) != 0) status = ZtIOWriteUInt16(uint16_t(flags >> 16), out);
        if (status == 0 && (flags & kAttrMetadata) != 0)
            status = ZtIOWriteStringVersioned(MetadataString(m_metadata), out, utf8, 2);
        if (status == 0 && (flags & kAttrListIndex) != 0) status = ZtIOWriteUInt16(uint16_t(value(kListIndex)), out);
        if (status == 0 && (flags & kAttrTabAlignments) != 0) {
            // The alignments have their own count and one byte each, and do not depend on the
            // count of tab stops.
            status = ZtIOWriteUInt16(m_alignment_count, out);
            for (uint16_t i = 0; status == 0 && i < m_alignment_count; i++)
                status = ZtIOWriteUInt8(uint8_t(m_alignments[i]), out);
        }
        return status;
    };
    // Going through a buffer puts the length in front, which is what ReadRecordEnd and
    // SkipToRecordEnd rely on when the record is read.
    return WriteWithCompactLength(handle, body);
}

uint32_t ZtParagraph::GetAttributesSize(uint32_t version)
{
    // The size is what the writer produces after its compact length: measured, so that the two can
    // never disagree.
    ZtSystemFileHandle* buffer = ZtFileCreateMemoryWriter();
    // A failure gives 0, the same answer as for a size that could not be measured below.
    if (buffer == nullptr) return 0;
    uint32_t status = SaveAttributes(buffer, version);
    void* bytes = nullptr;
    size_t length = 0;
    if (ZtFileTakeMemoryBuffer(buffer, bytes, length) != 0 || status != 0) length = 0;
    if (bytes != nullptr) ZtMemoryDeallocate(bytes);
    // The compact length is one word below 0x4000, else two.
    if (length < 2) return 0;
    // A total of 12 bytes is a 2-byte length and 10 bytes of content. At the boundary, 0x3FFF
    // bytes of content make a total of 0x4001 and give 0x3FFF back, while 0x4000 make 0x4004 and
    // take the second branch.
    return length - 2 < 0x4000 ? uint32_t(length - 2) : uint32_t(length - 4);
}

// The fields are applied as they are read, so after an error the paragraph holds those that came
// before it. The read order has to match SaveAttributes field for field.
uint32_t ZtParagraph::LoadAttributes(ZtSystemFileHandle* handle, uint32_t version)
{
    const bool utf8 = version >= 7000;
    // Any attributes held before are dropped.
    m_text_align = -1;
    m_list_style = 0;
    m_list_depth = 0;
    m_attribute_set = 0;
    m_switch_set = 0;
    m_color_set = 0;
    m_hidden = false;
    SetTabs(nullptr, 0);
    SetTabAlignments(nullptr, 0);
    SetMetadata(nullptr);

    int64_t end = 0;
    uint32_t status = ReadRecordEnd(handle, end);
    if (status != 0) return status;
    uint16_t low = 0;
    if ((status = ZtIOReadUInt16(&low, handle)) != 0) return status;
    // The high flags are still clear here; they are added further down if the record is long
    // enough to have them.
    uint32_t flags = low;
    auto set = [this](ZtParagraphAttribute which, int16_t value) { SetAttribute(which, &value); };
    if ((flags & kAttrPackedWordFlags) != 0) {
        uint16_t packed = 0;
        if ((status = ZtIOReadUInt16(&packed, handle)) != 0) return status;
        if ((flags & kAttrTextAlign) != 0) m_text_align = int8_t(packed & 0x3);
        // Undoes the packing: 81 gives alignment 1, style 81 >> 2 & 15 = 4 and depth (81 >> 6 &
        // 15) + 1 = 2.
        if ((flags & kAttrListStyle) != 0) SetList(uint8_t((packed >> 2) & 0xf), uint8_t(((packed >> 6) & 0xf) + 1));
        const std::pair<uint32_t, std::pair<ZtParagraphSwitch, uint16_t>> kSwitches[] = {
            {kAttrVGrid, {kVGrid, 0x400}}, {kAttrHGrid, {kHGrid, 0x800}}, {kAttrDontWrap, {kDontWrap, 0x1000}}};
        // A switch is set here even when its bit is clear, so that an explicit off survives being
        // stored.
        for (const auto& [bit, entry] : kSwitches) {
            if ((flags & bit) == 0) continue;
            bool on = (packed & entry.second) != 0;
            SetSwitch(entry.first, &on);
        }
    }
    if ((flags & kAttrBorderWidth) != 0) {
        uint8_t width = 0;
        if ((status = ZtIOReadUInt8(&width, handle)) != 0) return status;
        set(kBorderWidth, int16_t(width));
    }
    if ((flags & (kAttrFirstIndent | kAttrListIndent)) != 0) {
        int16_t indent = 0;
        if ((status = ZtIOReadInt16(&indent, handle)) != 0) return status;
        set((flags & kAttrListIndent) != 0 ? kListIndent : kFirstIndent, indent);
    }
    const std::pair<uint32_t, ZtParagraphAttribute> kSpacing[] = {
        {kAttrLeftIndent, kLeftIndent}, {kAttrRightIndent, kRightIndent}, {kAttrSpaceAbove, kSpaceAbove}, {kAttrSpaceBelow, kSpaceBelow}};
    for (const auto& [bit, which] : kSpacing) {
        if ((flags & bit) == 0) continue;
        int16_t spacing = 0;
        if ((status = ZtIOReadInt16(&spacing, handle)) != 0) return status;
        set(which, spacing);
    }
    if ((flags & kAttrTabStops) != 0) {
        uint16_t count = 0;
        if ((status = ZtIOReadUInt16(&count, handle)) != 0) return status;
        // The count comes from the file, so the data must be able to hold that many stops before
        // memory is taken for them.
        if (!ZtIOHasBytesLeft(handle, uint64_t(count) * 2)) return kZtIOStatusError;
        void* block = nullptr;
        // A count of 0 leaves the array null, and SetTabs is then called just as it is to clear
        // the stops.
        if (count != 0 && !ZtMemoryNewArray(count, sizeof(uint16_t), block)) return kZtIOStatusError;
        uint16_t* tabs = static_cast<uint16_t*>(block);
        for (uint16_t i = 0; status == 0 && i < count; i++)
            status = ZtIOReadUInt16(&tabs[i], handle);
        if (status != 0) {
            ZtMemoryDeleteArray(tabs);
            return status;
        }
        // The array is handed over here; it is freed in this function only when reading it failed.
        SetTabs(tabs, count);
    }
    const std::pair<uint32_t, ZtParagraphColor> kColors[] = {{kAttrBackColor, kBackgroundColor},
                                                            {kAttrBorderColor, kBorderColor}};
    for (const auto& [bit, which] : kColors) {
        if ((flags & bit) == 0) continue;
        uint32_t packed = 0;
        if ((status = ZtIOReadUInt32(&packed, handle)) != 0) return status;
        SetColor(which, &packed);
    }
    if ((flags & kAttrPadding) != 0) {
        uint8_t padding = 0;
        if ((status = ZtIOReadUInt8(&padding, handle)) != 0) return status;
        set(kPadding, int16_t(padding));
    }
    // Records of early formats end here.
    int64_t position = ZtFileTell(handle);
    // Two bytes is the size of the second flag word, so anything shorter means that the record has
    // none.
    if (position >= 0 && end - position >= 2) {
        uint16_t high = 0;
        if ((status = ZtIOReadUInt16(&high, handle)) != 0) return status;
        // Only the four known bits are taken, and they land exactly on kAttrHighFlags.
        flags |= (uint32_t(high) & 0xf) << 16;
        if ((flags & kAttrHidden) != 0) m_hidden = true;
        if ((flags & kAttrMetadata) != 0) {
            ZtStringRef metadata = nullptr;
            if ((status = ReadInternedString(handle, utf8, metadata)) != 0) return status;
            SetMetadata(metadata);
            ZtValueRelease(metadata);
        }
        if ((flags & kAttrListIndex) != 0) {
            uint16_t index = 0;
            // Stored unsigned but held in a signed attribute: 40000 becomes -25536 here, and the
            // list numbering casts it back to 40000.
            if ((status = ZtIOReadUInt16(&index, handle)) != 0) return status;
            set(kListIndex, int16_t(index));
        }
        if ((flags & kAttrTabAlignments) != 0) {
            uint16_t count = 0;
            if ((status = ZtIOReadUInt16(&count, handle)) != 0) return status;
            if (!ZtIOHasBytesLeft(handle, count)) return kZtIOStatusError;
            void* block = nullptr;
            if (count != 0 && !ZtMemoryNewArray(count, sizeof(int32_t), block)) return kZtIOStatusError;
            int32_t* alignments = static_cast<int32_t*>(block);
            for (uint16_t i = 0; status == 0 && i < count; i++) {
                int8_t alignment = 0;
                status = ZtIOReadInt8(&alignment, handle);
                // One signed byte in the file is widened to the 32-bit element that
                // SetTabAlignments takes.
                alignments[i] = alignment;
            }
            if (status != 0) {
                ZtMemoryDeleteArray(alignments);
                return status;
            }
            SetTabAlignments(alignments, count);
        }
    }
    return SkipToRecordEnd(handle, end);
}

// ---- Paragraphs.

uint32_t ZtParagraph::Save(ZtSystemFileHandle* handle, uint32_t version)
{
    // Every stored text has its runs: a paragraph that was never styled gets its default run.
    if (m_blocks == nullptr && !ResetBlocks()) return kZtIOStatusError;
    CompactBlocks();
    // Chosen once for both the tag and the record below, because the tag is what tells a reader
    // whether an attribute record follows. Before 5500 the attributes are left out.
    const bool with_attributes = version >= 5500 && HasAttributes();
    uint32_t status = ZtIOWriteUInt8(with_attributes ? kTagParagraphWithAttributes : kTagParagraph, handle);
    if (status != 0) return status;
    ZtStringRef text = GetText();
    // Also passed to each block, so that its offsets count one or two bytes per character in line
    // with the bytes written here.
    const bool native = ZtStringIsNative(text);
    if (version >= 7000) {
        status = ZtIOWriteStringVersioned(text, handle, true, 2);
    } else {
        uint32_t length = ZtStringGetLength(text);
        std::string bytes;
        if (native) {
            bytes.resize(length);
            ZtStringGetNativeChars(text, ZtRange{0, length}, reinterpret_cast<ZtNativeChar*>(bytes.data()));
        } else {
            const ZtChar* units = ZtStringGetCharPtr(text);
            if (units == nullptr) return kZtIOStatusError;
            bytes.reserve(size_t(length) * 2);
            for (uint32_t i = 0; i < length; i++) {
                // The high byte goes first whatever the machine's own order: the unit 0x2022 is
                // written as 0x20, 0x22. Load puts the pairs together in the same order.
                bytes.push_back(char(units[i] >> 8));
                bytes.push_back(char(units[i] & 0xff));
            }
        }
        // Formats before 7000 read the length as 16 bits: a longer text is cut to what they carry.
        if (bytes.size() > kMaximumLegacyTextBytes) bytes.resize(kMaximumLegacyTextBytes);
        status = ZtIOWriteBytesWithLength(bytes.data(), uint32_t(bytes.size()), handle, 2, true);
    }
    if (status == 0 && with_attributes) status = SaveAttributes(handle, version);
    ZtBlock* block = m_blocks;
    while (status == 0 && block != nullptr) {
        status = block->Save(handle, version, native);
        block = static_cast<ZtBlock*>(block->Next());
        // The runs form a ring, so the loop ends on coming back to the first and would not meet a
        // null link by itself.
        if (block == m_blocks) break;
    }
    return status;
}

// Called with the tag already read; `has_attributes` is what that tag said. From 7000 on the text
// arrives complete and the runs are laid over it. Before that the text starts empty and is built
// up from the bytes run by run, as each run says how its own bytes are encoded.
uint32_t ZtParagraph::Load(ZtSystemFileHandle* handle, uint32_t version, bool has_attributes)
{
    // The old runs describe the old text, so they go before it is replaced.
    DeleteBlocks();
    ZtStringRef text = nullptr;
    uint32_t status = 0;
    char* bytes = nullptr;
    uint32_t byte_count = 0;
    if (version >= 7000) {
        if ((status = ZtIOReadStringVersioned(text, handle, true, 2)) != 0) return status;
        ZtStringRef mutable_text = nullptr;
        bool copied = ZtStringMutableCopyAndRelease(text, mutable_text);
        if (!copied) return kZtIOStatusError;
        text = mutable_text;
    } else {
        if ((status = ZtIOReadBytesWithLength(bytes, byte_count, handle, 2, true, false)) != 0) return status;
        if (!ZtStringCreateMutable(0, text)) {
            ZtMemoryDeallocate(bytes);
            return kZtIOStatusError;
        }
    }
    // The old text is released only once the new one has been read, so a failed read leaves the
    // paragraph with its text.
    if (m_text != nullptr) ZtValueRelease(m_text);
    m_text = text;

    if (has_attributes && (status = LoadAttributes(handle, version)) != 0) {
        ZtMemoryDeallocate(bytes);
        return status;
    }

    bool any_block = false;
    uint32_t last_end = 0;
    while (true) {
        bool is_block = false;
        bool extended = false;
        // The loop ends at the first byte that is no block tag, at the end of the data or at an
        // error; `status` tells the last case from the others after the loop.
        if ((status = NextTagIsBlock(handle, is_block, extended)) != 0 || !is_block) break;
        // The block stays outside the ring until it is fully read and placed, so each failure
        // below has to delete it itself.
        ZtBlock* block = new (std::nothrow) ZtBlock(this, 0, 0);
        if (block == nullptr) {
            status = kZtIOStatusError;
            break;
        }
        if ((status = block->Load(handle, version, extended)) != 0) {
            delete block;
            break;
        }
        if (version >= 7000) {
            // Offsets stored from 7000 on count two bytes per character, so a stored 200 and 40
            // mean 100 and 20.
            block->SetRange(block->GetIndex() / 2, block->GetSize() / 2);
            // A run may end past the text (it is cut to it below) but not begin there.
            if (block->GetIndex() > ZtStringGetLength(m_text)) {
                delete block;
                status = kZtIOStatusError;
                break;
            }
        } else {
            // The run's offsets count bytes of the stored text; it is placed at the end of the text
            // built so far, so bytes that no run covers are left out.
            uint32_t start = block->GetIndex();
            // Makes the subtraction below safe from wrapping: a start equal to the byte count
            // passes and gives an empty run.
            if (start > byte_count) {
                delete block;
                status = kZtIOStatusError;
                break;
            }
            // A run may claim more bytes than there are: a start of 10 and size of 20 in 25 bytes
            // gives 15.
            uint32_t count = std::min(block->GetSize(), byte_count - start);
            uint32_t before = ZtStringGetLength(m_text);
            bool appended = true;
            if (block->LoadedAsUnicode()) {
                // Takes whole pairs, high byte first; an odd byte at the end is added as one
                // native character, so 5 bytes give three characters.
                for (uint32_t i = 0; appended && i + 1 < count; i += 2)
                    appended = ZtStringAppendChar(m_text, ZtChar((uint8_t(bytes[start + i]) << 8) |
                                                                 uint8_t(bytes[start + i + 1])));
                if (appended && (count & 1) != 0)
                    appended = ZtStringAppendNativeChar(m_text, ZtNativeChar(bytes[start + count - 1]));
            } else if (count != 0) {
                // The conversion works on a copy, so the stored bytes stay as they were for
                // another run that covers the same ones.
                std::string run(bytes + start, count);
                if (g_ioStackFromMac) ZtIOMacRomanToNative(run.data(), count);
                appended = ZtStringAppendNativeChars(m_text, reinterpret_cast<const ZtNativeChar*>(run.data()), count);
            }
            if (!appended) {
                delete block;
                status = kZtIOStatusError;
                break;
            }
            // The run gets the range it really took up in the new text: 6 bytes of unicode pairs
            // become 3 characters starting at the old end, whatever offset the file gave.
            block->SetRange(before, ZtStringGetLength(m_text) - before);
            last_end = start + count;
        }
        any_block = true;
        block->AppendTo(m_blocks);
    }
    // Covers a paragraph without runs and one whose runs are empty at offset 0; without this its
    // text would be dropped.
    if (status == 0 && version < 7000 && last_end == 0 && byte_count != 0) {
        // No run says where the text lies: all of it is native text.
        if (!any_block && g_ioStackFromMac) ZtIOMacRomanToNative(bytes, byte_count);
        if (!ZtStringAppendNativeChars(m_text, reinterpret_cast<const ZtNativeChar*>(bytes), byte_count))
            status = kZtIOStatusError;
    }
    if (bytes != nullptr) ZtMemoryDeallocate(bytes);
    if (status != 0) return status;

    // The runs tile the text: each starts where the one before ends and none reaches past the end,
    // whatever offsets the file gave, and the last one reaches the end.
    if (m_blocks == nullptr) return ResetBlocks() ? 0u : uint32_t(kZtIOStatusError);
    const uint32_t length = ZtStringGetLength(m_text);
    uint32_t position = 0;
    ZtBlock* block = m_blocks;
    do {
        // `position` cannot pass the length, so the subtraction does not wrap. With 10 characters
        // and stored sizes 4, 20 and 5 the runs become 0 to 4, 4 to 10 and an empty one at 10.
        uint32_t size = std::min(block->GetSize(), length - position);
        // The last run takes the rest even if its stored size is smaller: sizes 4 and 3 over 10
        // characters become 4 and 6. This also repairs a size that was clamped to the 16-bit field
        // when saved.
        if (block->Next() == m_blocks) size = length - position;
        block->SetRange(position, size);
        position += size;
        block = static_cast<ZtBlock*>(block->Next());
    } while (block != m_blocks);
    // The text and its runs are new, so the paragraph has to be laid out again.
    MarkForLayout();
    return 0;
}
