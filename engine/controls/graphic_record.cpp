// The graphic's record in stack files and object streams (tag 18): the object record, the angle and
// line size, the fields of its style with the point lists written unscrolled, dashes, the label,
// the property sets, and an extended part with the miter limit, the gradients and the margins.

#include <bit>
#include <cstring>
#include <initializer_list>

#include "engine/controls/graphic.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

// A graphic's record is a run of fields with no names or sizes of their own, so what comes next is
// decided by values already written: the style picks the geometry, and flag bits announce the
// dashes and the label. Save therefore brings those bits up to date before ZtControl::Save, and
// Load tests them only after ZtControl::Load. Any change to the order or the conditions in one
// must be made in the other. The extended part works differently: its tag carries a set of part
// bits and a byte length, so a reader can step over parts it does not know.
enum : uint32_t
{
    // The parts follow the tag in rising order of their bits. The miter limit takes 4 bytes and
    // the margins 8, while a gradient's size is asked of the gradient.
    kPartMiterLimit = 0x01,
    kPartFillGradient = 0x02,
    kPartStrokeGradient = 0x04,
    kPartMargins = 0x08,
};

// Bits of the object's text attribute set: the label is stored as UTF-16, and the record asked
// for that.
constexpr uint8_t kTextAttributeUnicode = 0x40;
constexpr uint8_t kTextAttributeUnicodeRecord = 0x80;

// Save and Load both ask this, so the arrow size and the points are read for the same styles they
// were written for.
bool HasPointList(uint32_t style)
{
    return style == kZtGraphicStylePolygon || style == kZtGraphicStyleCurve || style == kZtGraphicStyleLine;
}

// Writes the count, then x and y as i16 with the offset added: at offset (-10, 0) the point (25,
// 40) is stored as 15, 40. Stops at the first failed write and returns its status.
uint32_t WritePoints(const ZtPoint* points, uint16_t count, ZtPoint offset, ZtSystemFileHandle* handle)
{
    uint32_t status = ZtIOWriteUInt16(count, handle);
    for (uint32_t i = 0; status == 0 && i < count; ++i) {
        status = ZtIOWriteInt16(int16_t(points[i].x + offset.x), handle);
        if (status == 0) status = ZtIOWriteInt16(int16_t(points[i].y + offset.y), handle);
    }
    return status;
}

// A counted list of i16 pairs into a new array (null for none); the pairs must be in the record.
uint32_t ReadPoints(ZtPoint*& x_points, uint16_t& x_count, ZtSystemFileHandle* handle)
{
    uint16_t count = 0;
    uint32_t status = ZtIOReadUInt16(&count, handle);
    if (status != 0) return status;
    // A pair takes 4 bytes, so a count of 500 needs 2000 bytes ahead. Testing this first keeps a
    // damaged count from causing a large allocation.
    if (!ZtIOHasBytesLeft(handle, uint64_t(count) * 4)) return kZtIOStatusError;
    ZtPoint* points = nullptr;
    if (count != 0 && !ZtMemoryNewArray(count, points)) return kZtIOStatusError;
    for (uint32_t i = 0; status == 0 && i < count; ++i) {
        status = ZtIOReadInt16(&points[i].x, handle);
        if (status == 0) status = ZtIOReadInt16(&points[i].y, handle);
    }
    if (status != 0) {
        ZtMemoryDeleteArray(points);
        return status;
    }
    // The old list goes only once the new one is fully read, so a failure above leaves the pointer
    // and the count as they were. A count of 0 ends here too, with a null list.
    ZtMemoryDeleteArray(x_points);
    x_points = points;
    x_count = count;
    return 0;
}

} // namespace

uint32_t ZtGraphic::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                         uint32_t version)
{
    // A null label and an empty one are saved alike, as no label. The flag must agree with the
    // test before the label is written below, because Load reads a string only when the flag is
    // set.
    bool has_label = m_label != nullptr && !ZtStringIsEmpty(m_label);
    SetFlag(kZtGraphicFlagHasLabel, has_label);
    uint8_t attributes = GetTextAttributeSet();
    bool unicode = has_label && !ZtStringIsNative(m_label);
    StoreTextAttributeSet(
        uint8_t(unicode ? attributes | kTextAttributeUnicode : attributes & ~kTextAttributeUnicode));

    uint32_t status = ZtIOWriteUInt8(kZtObjectTagGraphic, handle);
    if (status != 0) return status;
    bool margins_default =
        m_left_margin == kZtControlDefaultMargin && m_right_margin == kZtControlDefaultMargin &&
        m_top_margin == kZtControlDefaultMargin && m_bottom_margin == kZtControlDefaultMargin;
    // These are the conditions under which SaveExtendedProps has something to write; a new part
    // there needs its condition here as well. A subclass with data of its own forces the extended
    // part.
    bool extended = subclass_extended || m_fill_gradient != nullptr || m_stroke_gradient != nullptr ||
                    m_miter_limit != 10.0f || !margins_default;
    // Files older than 2700 have no antialiasing: the bit is left out of the record.
    bool antialiased = IsAntialiased();
    if (version < 2700) SetFlag(kZtGraphicFlagAntialiased, false);
    status = ZtControl::Save(handle, without_id, extended, version);
    // Put back before the status is looked at, so that a failed write does not change how the
    // object draws.
    SetFlag(kZtGraphicFlagAntialiased, antialiased);
    if (status != 0) return status;

    if ((status = ZtIOWriteUInt16(m_angle, handle)) != 0) return status;
    if ((status = ZtIOWriteUInt16(m_line_size, handle)) != 0) return status;
    uint32_t style = GetStyle();
    // Only these three styles have numbers of their own at this place. Load has the same cases,
    // and the field widths must agree.
    switch (style) {
    case kZtGraphicStyleRoundRect:
        status = ZtIOWriteUInt16(m_round_radius, handle);
        break;
    case kZtGraphicStyleOval:
        status = ZtIOWriteUInt16(m_start_angle, handle);
        if (status == 0) status = ZtIOWriteUInt16(m_arc_angle, handle);
        break;
    case kZtGraphicStyleRegular:
        status = ZtIOWriteUInt16(m_poly_sides, handle);
        break;
    default:
        break;
    }
    // A polygon's markers come before its arrow size and points. They are written with no offset,
    // while the points below are moved by g_objectSaveOffset.
    if (status == 0 && style == kZtGraphicStylePolygon) {
        status = ZtIOWriteUInt16(m_marker_line_size, handle);
        if (status == 0) status = WritePoints(m_marker_points, m_marker_count, {0, 0}, handle);
    }
    if (status == 0 && HasPointList(style)) {
        status = ZtIOWriteUInt16(m_arrow_size, handle);
        if (status == 0) status = WritePoints(m_points, m_point_count, g_objectSaveOffset, handle);
    }
    // The flag alone decides whether a count is written, so a count of 0 can be stored; Load then
    // clears the flag.
    if (status == 0 && (GetFlags() & kZtGraphicFlagHasDashes) != 0) {
        status = ZtIOWriteUInt16(m_dash_count, handle);
        if (status == 0 && m_dash_count != 0) status = ZtIOWrite(m_dashes, 1, m_dash_count, handle);
    }
    if (status == 0 && has_label) {
        if (version >= 7000)
            status = ZtIOWriteStringVersioned(m_label, handle, true, 2);
        else
            status = ZtIOWriteStringNativeOrUTF16(m_label, handle, unicode, 2);
    }
    if (status != 0) return status;
    return SavePropertySets(handle, version);
}

// Starts at the control's record, so the tag byte Save writes first must already have been read.
// Values go straight into the members: after a failure the object keeps those read so far.
uint32_t ZtGraphic::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    if (version < 2700) SetFlag(kZtGraphicFlagAntialiased, false);
    if ((GetTextAttributeSet() & kTextAttributeUnicodeRecord) != 0)
        StoreTextAttributeSet(uint8_t(GetTextAttributeSet() | kTextAttributeUnicode));

    if ((status = ZtIOReadUInt16(&m_angle, handle)) != 0) return status;
    if ((status = ZtIOReadUInt16(&m_line_size, handle)) != 0) return status;
    uint32_t style = GetStyle();
    switch (style) {
    case kZtGraphicStyleRoundRect:
        status = ZtIOReadUInt16(&m_round_radius, handle);
        break;
    case kZtGraphicStyleOval:
        status = ZtIOReadUInt16(&m_start_angle, handle);
        if (status == 0) status = ZtIOReadUInt16(&m_arc_angle, handle);
        break;
    case kZtGraphicStyleRegular:
        status = ZtIOReadUInt16(&m_poly_sides, handle);
        // Fewer than three sides make no polygon (and no vertex step).
        if (m_poly_sides < 3) m_poly_sides = 3;
        break;
    default:
        break;
    }
    if (status == 0 && style == kZtGraphicStylePolygon) {
        status = ZtIOReadUInt16(&m_marker_line_size, handle);
        if (status == 0) status = ReadPoints(m_marker_points, m_marker_count, handle);
    }
    // Normally the flag tells whether dashes follow. Below version 1400 a graphic with a point
    // list has a dash count in any case, and the flag is then set from that count.
    bool dash_list = (GetFlags() & kZtGraphicFlagHasDashes) != 0;
    if (status == 0 && HasPointList(style)) {
        status = ZtIOReadUInt16(&m_arrow_size, handle);
        // The value is read in every version to keep the position right, but up to and including
        // 1400 it is replaced by 3.
        if (version <= 1400) m_arrow_size = 3;
        if (status == 0) status = ReadPoints(m_points, m_point_count, handle);
        if (version < 1400) dash_list = true;
    }
    if (status != 0) return status;
    FreeResizeCache();
    FreeRegularPoints();
    if (dash_list) {
        uint16_t count = 0;
        if ((status = ZtIOReadUInt16(&count, handle)) != 0) return status;
        SetFlag(kZtGraphicFlagHasDashes, count != 0);
        uint8_t* dashes = nullptr;
        if (count != 0) {
            if (!ZtIOHasBytesLeft(handle, count)) return kZtIOStatusError;
            if (!ZtMemoryNewArray(count, dashes)) return kZtIOStatusError;
            if ((status = ZtIORead(dashes, count, handle)) != 0) {
                ZtMemoryDeleteArray(dashes);
                return status;
            }
            bool any = false;
            // Lengths 0, 0 are dropped, while 4, 0 is kept, since one length other than 0 is
            // enough.
            for (uint32_t i = 0; i < count; ++i)
                any = any || dashes[i] != 0;
            if (!any) {
                // Lengths that are all 0 draw nothing dashed: no dashes.
                ZtMemoryDeleteArray(dashes);
                dashes = nullptr;
                count = 0;
                SetFlag(kZtGraphicFlagHasDashes, false);
            }
        }
        ZtMemoryDeleteArray(m_dashes);
        m_dashes = dashes;
        m_dash_count = count;
    }
    if ((GetFlags() & kZtGraphicFlagHasLabel) != 0) {
        ZtStringRef label = nullptr;
        if (version >= 7000)
            status = ZtIOReadStringVersioned(label, handle, true, 2);
        else
            status = ZtIOReadStringNativeOrUTF16(label, handle,
                                                 (GetTextAttributeSet() & kTextAttributeUnicode) != 0, 2);
        if (status != 0) return status;
        ZtValueRelease(m_label);
        // The reference from the read passes to m_label without another retain. A null result
        // becomes the empty string, retained because m_label is released like any other.
        m_label = label != nullptr ? label : ZtRetain(kZtEmptyString);
    }
    return LoadPropertySets(handle, version);
}

uint32_t ZtGraphic::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    // The length goes out ahead of the parts, so this first pass must add up exactly what the
    // second writes. A miter limit of 4 and one changed margin give flags 0x09 and length 12.
    uint32_t flags = 0, length = 0;
    if (m_miter_limit != 10.0f) flags |= kPartMiterLimit, length += 4;
    if (m_fill_gradient != nullptr)
        flags |= kPartFillGradient, length += ZtGradientFillGetStreamSize(m_fill_gradient);
    if (m_stroke_gradient != nullptr)
        flags |= kPartStrokeGradient, length += ZtGradientFillGetStreamSize(m_stroke_gradient);
    if (m_left_margin != kZtControlDefaultMargin || m_top_margin != kZtControlDefaultMargin ||
        m_right_margin != kZtControlDefaultMargin || m_bottom_margin != kZtControlDefaultMargin)
        flags |= kPartMargins, length += 8;
    // Written even when no part is present, as with a subclass that forced the extended part: the
    // reader expects a tag whenever bytes remain.
    uint32_t status = stream.WriteTag(flags, length);
    if (status == 0 && (flags & kPartMiterLimit) != 0)
        status = stream.WriteUInt32(std::bit_cast<uint32_t>(m_miter_limit));
    if (status == 0 && (flags & kPartFillGradient) != 0)
        status = ZtGradientFillWrite(m_fill_gradient, stream);
    if (status == 0 && (flags & kPartStrokeGradient) != 0)
        status = ZtGradientFillWrite(m_stroke_gradient, stream);
    if (status == 0 && (flags & kPartMargins) != 0) {
        // One changed margin stores all four, in the order LoadExtendedProps takes them. A margin
        // of -1 goes out as 0xFFFF and comes back as -1 through the cast to int16_t.
        for (int16_t margin : {m_left_margin, m_top_margin, m_right_margin, m_bottom_margin})
            if (status == 0) status = stream.WriteUInt16(uint16_t(margin));
    }
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

// `remaining` is the number of bytes the extended part may still use. With 40 left, a tag of 4 and
// a length of 12, ZtObject::LoadExtendedProps gets 24.
uint32_t ZtGraphic::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    if (remaining == 0) return 0;
    uint32_t flags = 0, length = 0, tag_size = 0;
    uint32_t status = stream.ReadTag(flags, length, tag_size);
    if (status != 0) return status;
    // Added in 64 bits, because a length near the top of 32 bits would wrap round and pass the
    // test.
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    // SkipPastMark counts from here, so the mark has to be set right after the tag and before any
    // part is read.
    stream.Mark();
    uint64_t read = 0;
    if ((flags & kPartMiterLimit) != 0) {
        uint32_t bits = 0;
        if ((status = stream.ReadUInt32(bits)) != 0) return status;
        float limit = std::bit_cast<float>(bits);
        // A limit below 1 (or no number at all) is no miter limit.
        m_miter_limit = limit >= 1.0f ? limit : 1.0f;
        read += 4;
    }
    for (uint32_t part : {uint32_t(kPartFillGradient), uint32_t(kPartStrokeGradient)}) {
        if ((flags & part) == 0) continue;
        ZtGradientFill*& slot = part == kPartFillGradient ? m_fill_gradient : m_stroke_gradient;
        // The gradient must exist before it can be read into. A part that is absent leaves its
        // slot untouched.
        if (!ZtGradientFillCreateDefault(slot, GetRect())) return kZtIOStatusError;
        if ((status = ZtGradientFillRead(slot, stream)) != 0) return status;
        read += ZtGradientFillGetStreamSize(slot);
    }
    if ((flags & kPartMargins) != 0) {
        uint16_t margins[4] = {};
        for (uint16_t& margin : margins)
            if ((status = stream.ReadUInt16(margin)) != 0) return status;
        m_left_margin = int16_t(margins[0]), m_top_margin = int16_t(margins[1]);
        m_right_margin = int16_t(margins[2]), m_bottom_margin = int16_t(margins[3]);
        read += 8;
    }
    // A length from the tag outranks the count of bytes read: with length 20 and 12 bytes
    // understood, the last 8 are passed over. With length 0 the count of the parts stands.
    if (length != 0) {
        // Parts added by later writers are skipped.
        if ((status = stream.SkipPastMark(length)) != 0) return status;
        read = length;
    }
    // Tested before the subtraction, which is unsigned and would wrap to a huge remainder. With
    // length 0 the earlier test has not covered the parts.
    if (read + tag_size > remaining) return kZtIOStatusError;
    return ZtObject::LoadExtendedProps(stream, version, uint32_t(remaining - tag_size - read));
}
