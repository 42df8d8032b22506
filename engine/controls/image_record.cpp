// The image's record in stack files and object streams (tag 14): the object record with the
// palette of a run-length picture in its colour list, the content (a file name, encoded bytes, or
// run-length planes and mask), the hot spot and angle, then the property sets. The object's own
// colours and patterns, the resize quality and the centre rectangle travel in the extended block.

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/controls/compressed_bitmap.h"
#include "engine/controls/image.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

enum : uint32_t
{
    kFlagDirectPixels = 0x8000,        // run-length content of 32-bit pixels
    kFlagKindMask = 0x460000,          // the compression kind of encoded content
    kFlagOldPaletteBlack = 0x80000,    // an old palette was given a black entry
    kFlagStoredSize = 0x800000,        // the picture's size differs from the rectangle's
    kFlagContentBits = kFlagDirectPixels | kFlagKindMask,
    kFlagFileClearedBits = kFlagDirectPixels | 0x20000 | 0x40000 | kFlagOldPaletteBlack | 0x400000,
};

// Parts of the image's extension tag.
enum : uint32_t
{
    kExtensionColors = 4,
    kExtensionCenterRect = 8,
};

constexpr uint8_t kInkBlend = 29;
constexpr uint8_t kInkOldBlendHalf = 18;

// Colour flags that stand for a palette of `count` colours in the object part.
constexpr uint16_t kPaletteColorFlags[8] = {0, 1, 3, 7, 15, 31, 63, 127};

// Like the stack-file primitives, the record reports a failed allocation by its status alone.
uint32_t OutOfMemory()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return kZtIOStatusError;
}

// A length-prefixed block of bytes: a 32-bit count and the bytes, into a new block (null for none).
uint32_t ReadBlock(ZtSystemFileHandle* handle, uint8_t*& r_bytes, uint32_t& r_count)
{
    uint32_t count = 0;
    uint32_t status = ZtIOReadUInt32(&count, handle);
    if (status != 0) return status;
    if (!ZtIOHasBytesLeft(handle, count)) return kZtIOStatusError;
    r_bytes = nullptr;
    r_count = 0;
    if (count == 0) return 0;
    void* block = nullptr;
    if (!ZtMemoryAllocate(count, block)) return OutOfMemory();
    if ((status = ZtIORead(block, count, handle)) != 0) {
        ZtMemoryDeallocate(block);
        return status;
    }
    r_bytes = static_cast<uint8_t*>(block);
    r_count = count;
    return 0;
}

uint32_t WriteBlock(const uint8_t* bytes, uint32_t count, ZtSystemFileHandle* handle)
{
    uint32_t status = ZtIOWriteUInt32(bytes != nullptr ? count : 0, handle);
    if (status == 0 && bytes != nullptr && count != 0) status = ZtIOWrite(bytes, 1, count, handle);
    return status;
}

// The flags bits that name how the representation's content is stored; `flags` gives the kind of
// encoded bytes whose format the representation does not recognise.
uint32_t ContentBits(ZtImageRep* rep, uint32_t flags)
{
    if (rep == nullptr) return 0;
    switch (rep->GetType()) {
    case kZtImageRepTypeEncoded:
    case kZtImageRepTypeCompressed: {
        if (rep->GetStoredData() == nullptr) return 0;
        uint32_t kind = rep->GetDataCompression() & kFlagKindMask;
        return kind != 0 ? kind : (flags & kFlagKindMask);
    }
    case kZtImageRepTypeRle: {
        const ZtCompressedBitmap* record = rep->GetStoredRecord();
        return record != nullptr && record->color_count == 0 ? uint32_t(kFlagDirectPixels) : 0u;
    }
    default:
        return 0;
    }
}

} // namespace

void ZtImage::FreeAsideColors()
{
    for (uint32_t i = 0; i < m_aside.color_count; ++i)
        ZtValueRelease(m_aside.names[i]);
    ZtMemoryDeallocate(m_aside.colors);
    ZtMemoryDeallocate(m_aside.names);
    ZtMemoryDeallocate(m_aside.patterns);
    m_aside = ZtImageColorList{};
}

void ZtImage::SwapColorList(ZtImageColorList& x_list)
{
    std::swap(m_colors, x_list.colors);
    std::swap(m_color_names, x_list.names);
    std::swap(m_patterns, x_list.patterns);
    std::swap(m_color_set, x_list.color_set);
    std::swap(m_color_count, x_list.color_count);
    std::swap(m_pattern_count, x_list.pattern_count);
}

bool ZtImage::HasCenterRect() const
{
    return !(m_center_rect[0] == -32768 && m_center_rect[1] == -32768);
}

uint32_t ZtImage::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    StopEditing();
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagImage, handle);
    if (status != 0) return status;

    const ZtCompressedBitmap* rle = m_rep != nullptr && m_rep->GetType() == kZtImageRepTypeRle
                                        ? m_rep->GetStoredRecord()
                                        : nullptr;
    // Encoded bytes are kept only under a kind that names their format.
    ZtImageRep* encoded = rle == nullptr && (ContentBits(m_rep, m_flags) & kFlagKindMask) != 0 ? m_rep : nullptr;

    // The object's colours and patterns step aside for the record's palette; the extended block
    // carries them.
    bool own_colors = m_color_count != 0 || m_pattern_count != 0;
    bool aside = own_colors || rle != nullptr;
    ZtImageColorList palette;
    if (rle != nullptr && rle->color_count != 0 && rle->colors != nullptr) {
        void* colors = nullptr;
        void* names = nullptr;
        if (!ZtMemoryAllocateCopy(rle->colors, sizeof(ZtColor) * rle->color_count, colors)) return OutOfMemory();
        if (!ZtMemoryNew(sizeof(ZtStringRef) * rle->color_count, names)) {
            ZtMemoryDeallocate(colors);
            return OutOfMemory();
        }
        palette.colors = static_cast<ZtColor*>(colors);
        palette.names = static_cast<ZtStringRef*>(names);
        palette.color_count = uint16_t(rle->color_count);
        palette.color_set = kPaletteColorFlags[std::min<uint32_t>(rle->color_count, 7)];
    }
    FreeAsideColors();
    if (aside) {
        SwapColorList(palette);
        m_aside = palette;
        palette = ZtImageColorList{};
    }

    // Flags that describe the content for this record only.
    uint32_t saved_flags = m_flags;
    uint32_t flags = (m_flags & ~(kFlagContentBits | kFlagStoredSize)) | ContentBits(m_rep, m_flags);
    if (rle != nullptr && (rle->width != GetRect().width || rle->height != GetRect().height))
        flags |= kFlagStoredSize;
    bool file = (flags & kZtImageFlagHasFileName) != 0;
    if (file) flags &= ~kFlagFileClearedBits;
    uint32_t changed = flags ^ saved_flags;
    m_flags = flags;

    // Old files know no blend ink: half blends as ink 18, others as the blend level in the ink byte.
    uint8_t saved_ink = m_ink;
    if (version < 2700 && m_ink == kInkBlend)
        m_ink = m_blend_level == 50 ? kInkOldBlendHalf : uint8_t(0x80 | (100 - std::min<uint8_t>(m_blend_level, 100)));

    bool extended = subclass_extended || HasCenterRect() || own_colors || m_resize_quality != 0;
    status = ZtControl::Save(handle, without_id, extended, version);

    m_ink = saved_ink;
    m_flags = (m_flags & ~changed) | (saved_flags & changed);
    if (aside) {
        // The object's own list comes back; the palette left in its place is dropped.
        SwapColorList(m_aside);
        FreeAsideColors();
    }
    if (status != 0) return status;

    // The content.
    if (file) {
        status = ZtIOWriteStringVersioned(m_file_name != nullptr ? m_file_name : kZtEmptyString, handle,
                                          version >= 7000, 2);
    } else if (encoded != nullptr) {
        ZtDataRef data = encoded->GetStoredData();
        if ((flags & kZtImageFlagRepeatCountSet) != 0) status = ZtIOWriteInt16(m_repeat_count, handle);
        if (status == 0) status = WriteBlock(ZtDataGetBytePtr(data), ZtDataGetLength(data), handle);
        if (status == 0) status = ZtIOWriteUInt32(0, handle);
    } else if (rle != nullptr) {
        if (rle->color_count == 0 || rle->color_count > 8) {
            if ((flags & kZtImageFlagRepeatCountSet) != 0) status = ZtIOWriteInt16(m_repeat_count, handle);
            if (status == 0) status = WriteBlock(rle->data, rle->size, handle);
        } else {
            for (uint32_t i = 0; status == 0 && i < rle->color_count; ++i)
                status = rle->planes != nullptr && rle->plane_sizes != nullptr
                             ? WriteBlock(rle->planes[i], rle->plane_sizes[i], handle)
                             : ZtIOWriteUInt32(0, handle);
        }
        if (status == 0) status = WriteBlock(rle->mask, rle->mask_size, handle);
        if (status == 0 && (flags & kFlagStoredSize) != 0) {
            status = ZtIOWriteUInt16(uint16_t(rle->width), handle);
            if (status == 0) status = ZtIOWriteUInt16(uint16_t(rle->height), handle);
        }
    }
    if (status == 0) status = ZtIOWriteInt16(m_xhot, handle);
    if (status == 0) status = ZtIOWriteInt16(m_yhot, handle);
    if (status == 0 && (flags & kZtImageFlagRotated) != 0) status = ZtIOWriteUInt16(m_angle, handle);
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtImage::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    bool utf8 = version >= 7000;
    uint32_t status = stream.WriteUInt8(m_resize_quality);
    if (status != 0) return status;
    bool colors = m_aside.color_count != 0 || m_aside.pattern_count != 0;
    bool center = HasCenterRect();
    uint32_t flags = (colors ? uint32_t(kExtensionColors) : 0u) | (center ? uint32_t(kExtensionCenterRect) : 0u);
    uint64_t length = 0;
    if (colors) {
        length += 4 + 6 * uint64_t(m_aside.color_count) + 2 + 4 * uint64_t(m_aside.pattern_count);
        for (uint32_t i = 0; i < m_aside.color_count; ++i)
            length += ZtObjectOutputStream::MeasureString(
                m_aside.names[i] != nullptr ? m_aside.names[i] : kZtEmptyString, utf8);
    }
    if (center) length += 8;
    if (length >= 0x80000000u) return kZtIOStatusError;
    status = stream.WriteTag(flags, uint32_t(length));
    if (status == 0 && colors) {
        status = stream.WriteUInt16(m_aside.color_count);
        if (status == 0) status = stream.WriteUInt16(m_aside.color_set);
        for (uint32_t i = 0; status == 0 && i < m_aside.color_count; ++i)
            status = stream.WriteColor(m_aside.colors[i]);
        for (uint32_t i = 0; status == 0 && i < m_aside.color_count; ++i)
            status = stream.WriteString(m_aside.names[i] != nullptr ? m_aside.names[i] : kZtEmptyString, utf8);
        if (status == 0) status = stream.WriteUInt16(m_aside.pattern_count);
        for (uint32_t i = 0; status == 0 && i < m_aside.pattern_count; ++i)
            status = stream.WriteUInt32(m_aside.patterns[i]);
    }
    if (status == 0 && center) {
        status = stream.WriteUInt16(uint16_t(m_center_rect[0]));
        if (status == 0) status = stream.WriteUInt16(uint16_t(m_center_rect[1]));
        if (status == 0) status = stream.WriteUInt16(uint16_t(m_center_rect[2] - m_center_rect[0]));
        if (status == 0) status = stream.WriteUInt16(uint16_t(m_center_rect[3] - m_center_rect[1]));
    }
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

uint32_t ZtImage::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    if (remaining == 0) return 0;
    uint32_t status = stream.ReadUInt8(m_resize_quality);
    if (status != 0) return status;
    if (m_resize_quality > 2) m_resize_quality = 0;
    if (--remaining == 0) return 0;
    uint32_t flags = 0, length = 0, tag_size = 0;
    if ((status = stream.ReadTag(flags, length, tag_size)) != 0) return status;
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    stream.Mark();
    bool utf8 = version >= 7000;
    if ((flags & kExtensionColors) != 0) {
        FreeAsideColors();
        uint16_t count = 0, set = 0, patterns = 0;
        if ((status = stream.ReadUInt16(count)) != 0) return status;
        if ((status = stream.ReadUInt16(set)) != 0) return status;
        // The object's own colours sit in slots: the counts must be what the slot bits say.
        if (count != std::popcount(uint32_t(set & 0xff))) return kZtIOStatusError;
        if (count != 0) {
            if (!ZtMemoryNew(sizeof(ZtColor) * count, m_aside.colors) ||
                !ZtMemoryNew(sizeof(ZtStringRef) * count, m_aside.names))
                return OutOfMemory();
            m_aside.color_count = count;
        }
        m_aside.color_set = set;
        for (uint32_t i = 0; i < count; ++i)
            if ((status = stream.ReadColor(m_aside.colors[i])) != 0) return status;
        for (uint32_t i = 0; i < count; ++i) {
            ZtStringRef name = nullptr;
            if ((status = stream.ReadString(name, utf8)) != 0) return status;
            if (ZtStringIsEmpty(name))
                ZtValueRelease(name);
            else
                m_aside.names[i] = name;
        }
        if ((status = stream.ReadUInt16(patterns)) != 0) return status;
        if (patterns != std::popcount(uint32_t(set >> 8))) return kZtIOStatusError;
        if (patterns != 0) {
            if (!ZtMemoryNew(sizeof(uint32_t) * patterns, m_aside.patterns)) return OutOfMemory();
            m_aside.pattern_count = patterns;
        }
        for (uint32_t i = 0; i < patterns; ++i)
            if ((status = stream.ReadUInt32(m_aside.patterns[i])) != 0) return status;
    }
    if ((flags & kExtensionCenterRect) != 0) {
        int16_t x = 0, y = 0;
        uint16_t width = 0, height = 0;
        if ((status = stream.ReadInt16(x)) != 0) return status;
        if ((status = stream.ReadInt16(y)) != 0) return status;
        if ((status = stream.ReadUInt16(width)) != 0) return status;
        if ((status = stream.ReadUInt16(height)) != 0) return status;
        m_center_rect[0] = x;
        m_center_rect[1] = y;
        m_center_rect[2] = int16_t(x + width);
        m_center_rect[3] = int16_t(y + height);
    }
    if ((status = stream.SkipPastMark(length)) != 0) return status;
    return ZtObject::LoadExtendedProps(stream, version, remaining - tag_size - length);
}

uint32_t ZtImage::LoadContent(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t flags = m_flags;
    uint32_t count = m_color_count;
    ZtCompressedBitmap* record = nullptr;
    if (!ZtCompressedBitmapCreate(flags & kFlagKindMask, record)) return OutOfMemory();
    uint32_t status = 0;
    bool planar = count < 9 && (flags & kFlagContentBits) == 0;
    if (planar) {
        record->color_count = count;
        if (!ZtMemoryNewArray(count, record->planes) || !ZtMemoryNewArray(count, record->plane_sizes))
            status = OutOfMemory();
        for (uint32_t i = 0; status == 0 && i < count; ++i)
            status = ReadBlock(handle, record->planes[i], record->plane_sizes[i]);
    } else {
        m_repeat_count = -1;
        if ((flags & kZtImageFlagRepeatCountSet) != 0) status = ZtIOReadInt16(&m_repeat_count, handle);
        if (status == 0) status = ReadBlock(handle, record->data, record->size);
        if (status == 0 && version == 1400 && (count == 16 || count == 256)) {
            bool black = false;
            for (uint32_t i = 0; i < count; ++i)
                black = black || (m_colors[i].red == 0 && m_colors[i].green == 0 && m_colors[i].blue == 0);
            if (!black) {
                // Old 16 and 256 colour pictures counted on a black entry after their palette.
                m_flags |= kFlagOldPaletteBlack;
                void* colors = m_colors;
                void* names = m_color_names;
                if (!ZtMemoryReallocate(colors, sizeof(ZtColor) * (count + 1), colors)) {
                    status = OutOfMemory();
                } else {
                    m_colors = static_cast<ZtColor*>(colors);
                    if (!ZtMemoryReallocate(names, sizeof(ZtStringRef) * (count + 1), names)) {
                        status = OutOfMemory();
                    } else {
                        m_color_names = static_cast<ZtStringRef*>(names);
                        m_colors[count] = ZtColor{0, 0, 0};
                        m_color_names[count] = nullptr;
                        m_color_count = uint16_t(++count);
                    }
                }
            }
        }
    }
    if (status == 0 && record->kind == 0 && count != 0 && (flags & kFlagDirectPixels) == 0) {
        // The planes were counted by the palette already; a data block takes its count now.
        if (!planar) record->color_count = count;
        if (ZtMemoryNewArray(count, record->colors))
            std::memcpy(record->colors, m_colors, sizeof(ZtColor) * count);
        else
            status = OutOfMemory();
    }
    if (record->kind == 0) record->depth = record->color_count == 0 ? 32 : 8;
    if (status == 0) status = ReadBlock(handle, record->mask, record->mask_size);
    record->width = GetRect().width;
    record->height = GetRect().height;
    if (status == 0 && (flags & kFlagStoredSize) != 0) {
        uint16_t width = 0, height = 0;
        status = ZtIOReadUInt16(&width, handle);
        if (status == 0) status = ZtIOReadUInt16(&height, handle);
        record->width = width;
        record->height = height;
    }
    if (status == 0 && !SetCompressedBitmap(record)) status = OutOfMemory();
    ZtCompressedBitmapFree(record);
    return status;
}

uint32_t ZtImage::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    m_resize_quality = 0;
    FreeAsideColors();
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;

    if (version < 2700 && (m_ink & 0x80) != 0) {
        m_blend_level = uint8_t(100 - std::min(m_ink & 0x7f, 100));
        m_ink = kInkBlend;
    }
    if ((m_flags & kZtImageFlagHasFileName) != 0) {
        ZtStringRef name = nullptr;
        if ((status = ZtIOReadStringVersioned(name, handle, version >= 7000, 2)) != 0) return status;
        SetFileName(name != nullptr ? name : kZtEmptyString);
        ZtValueRelease(name);
    } else if (m_color_count != 0 || (m_flags & (kFlagDirectPixels | 0x20000 | 0x40000 | 0x400000)) != 0) {
        if ((status = LoadContent(handle, version)) != 0) return status;
    }
    if ((status = ZtIOReadInt16(&m_xhot, handle)) != 0) return status;
    if ((status = ZtIOReadInt16(&m_yhot, handle)) != 0) return status;
    if ((m_flags & kZtImageFlagRotated) != 0 && (status = ZtIOReadUInt16(&m_angle, handle)) != 0) return status;

    // The palette has served the content: the object's own colours come back from the extended block.
    FreeColorList();
    if (m_aside.color_count != 0 || m_aside.pattern_count != 0) {
        SwapColorList(m_aside);
        FreeAsideColors();
    }
    return LoadPropertySets(handle, version);
}
