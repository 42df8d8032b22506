// The scrollbar's record in stack files and object streams (tag 15): the object record, the four
// values scaled to 0..65535 over the range, a custom range and number format, the property sets.

#include <cmath>
#include <initializer_list>

#include "engine/controls/scrollbar.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"

namespace {

// The value truncated into the 16 bits of the record: beyond them it stores the nearest end
// rather than wrapping round to a value it never had; what is not a finite number stores 0.
uint16_t Cut16(double value)
{
    if (!std::isfinite(value) || value <= 0) return 0;
    if (value >= 65535.0) return 65535;
    return uint16_t(std::trunc(value));
}

// An increment read back from its stored value over a range of extent `range` (its sign the
// range's direction): of the values the record's truncation stores as `stored`, the one with the
// fewest decimals, so that a step set as 10 reads back as 10 rather than 9.997. A step stored as
// the most the record holds reads back as the range's whole extent.
double IncrementFromRecord(uint16_t stored, double range)
{
    const double scale = std::fabs(65535.0 / range);
    double found = std::fabs(range);
    if (stored != 65535) {
        const double low = stored / scale;
        found = low;
        bool done = false;
        for (int digits = 0; digits <= 6 && !done; digits++) {
            const double power = std::pow(10.0, digits);
            const double near = std::round(low * power);
            for (double candidate : {near, near + 1, near - 1}) {
                const double value = candidate / power;
                if (value >= 0 && Cut16(scale * value) == stored) {
                    found = value;
                    done = true;
                    break;
                }
            }
        }
    }
    return range < 0 ? -found : found;
}

// A range end written as text: its number, 0 when it is none. An empty text is the end of the
// default range: a number format alone also writes the range, with empty texts.
// The number a range text shows: `empty` without text, 0 for text that is no number. False when
// memory ran out reading it (the error is then pending).
bool TextValue(ZtStringRef text, double empty, double& r_value)
{
    r_value = empty;
    if (text == nullptr || ZtStringGetLength(text) == 0) return true;
    ZtNumberRef number = nullptr;
    r_value = 0;
    if (!ZtNumberParse(text, number)) return !ZtErrorIsPending();
    r_value = ZtNumberFetchAsReal(number);
    ZtValueRelease(number);
    return true;
}

} // namespace

uint32_t ZtScrollbar::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagScrollbar, handle);
    if (status == 0) status = ZtControl::Save(handle, without_id, subclass_extended, version);
    if (status != 0) return status;
    uint32_t flags = GetFlags();
    if ((flags & kZtScrollbarFlagValuesPresent) != 0) {
        double range = m_end_value - m_start_value;
        double s = range == 0 ? 0 : 65535.0 / range;
        // The thumb's extent is a size: over a descending range its scaled value would be negative
        // and would not survive the 16 bits, so its magnitude is stored (and read back).
        // So are the increments: their sign follows the range's direction, which reading gives back.
        const double values[4] = {s * (m_thumb_position - m_start_value), std::fabs(s) * m_thumb_size,
                                  std::fabs(s * m_line_increment), std::fabs(s * m_page_increment)};
        for (double value : values)
            if ((status = ZtIOWriteUInt16(Cut16(value), handle)) != 0) return status;
        if ((flags & kZtScrollbarFlagCustomRange) != 0) {
            bool utf8 = version >= 7000;
            if ((status = ZtIOWriteStringVersioned(GetStartText(), handle, utf8, 2)) != 0) return status;
            if ((status = ZtIOWriteStringVersioned(GetEndText(), handle, utf8, 2)) != 0) return status;
            if ((status = ZtIOWriteUInt16(m_format_width, handle)) != 0) return status;
            if ((status = ZtIOWriteUInt16(m_format_max_decimals, handle)) != 0) return status;
            if ((status = ZtIOWriteUInt16(m_format_min_decimals, handle)) != 0) return status;
        }
    }
    return SavePropertySets(handle, version);
}

uint32_t ZtScrollbar::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    return SaveBaseExtendedProps(stream, without_id, version);
}

uint32_t ZtScrollbar::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    return LoadBaseExtendedProps(stream, version, remaining);
}

uint32_t ZtScrollbar::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    uint32_t flags = GetFlags();
    if ((flags & kZtScrollbarFlagValuesPresent) != 0) {
        uint16_t stored[4] = {};
        for (uint16_t& value : stored)
            if ((status = ZtIOReadUInt16(&value, handle)) != 0) return status;
        m_thumb_position = stored[0];
        m_thumb_size = stored[1];
        m_line_increment = stored[2];
        m_page_increment = stored[3];
        if ((flags & kZtScrollbarFlagCustomRange) != 0) {
            bool utf8 = version >= 7000;
            ZtStringRef start = nullptr, end = nullptr;
            if ((status = ZtIOReadStringVersioned(start, handle, utf8, 2)) != 0) return status;
            ZtValueRelease(m_start_text);
            m_start_text = start;
            if ((status = ZtIOReadStringVersioned(end, handle, utf8, 2)) != 0) return status;
            ZtValueRelease(m_end_text);
            m_end_text = end;
            if ((status = ZtIOReadUInt16(&m_format_width, handle)) != 0) return status;
            if ((status = ZtIOReadUInt16(&m_format_max_decimals, handle)) != 0) return status;
            if ((status = ZtIOReadUInt16(&m_format_min_decimals, handle)) != 0) return status;
            if (!TextValue(m_start_text, 0, m_start_value) || !TextValue(m_end_text, 65535, m_end_value)) {
                // A load that fails reports its status with no error left pending.
                ZtErrorRef error;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
                return kZtIOStatusError;
            }
            const double range = m_end_value - m_start_value;
            double scale = range / 65535.0;
            m_thumb_position = m_start_value + m_thumb_position * scale;
            m_thumb_size *= std::fabs(scale);
            if (range != 0) {
                m_line_increment = IncrementFromRecord(stored[2], range);
                m_page_increment = IncrementFromRecord(stored[3], range);
            } else {
                m_line_increment = m_page_increment = 0;
            }
        }
    }
    if (version <= 2000 && (flags & kZtObjectFlagTraversal) != 0) {
        // Old files kept the focus border inside the rectangle.
        ZtRectangle rect = GetRect();
        int32_t shrink = kZtControlFocusBorderWidth;
        if (rect.width > rect.height && (flags & kZtScrollbarFlagShowValue) != 0) shrink += 4;
        int32_t width = int32_t(rect.width) - 2 * shrink, height = int32_t(rect.height) - 2 * shrink;
        rect.x = int16_t(rect.x + shrink);
        rect.y = int16_t(rect.y + shrink);
        rect.width = uint16_t(width > 0 ? width : 0);
        rect.height = uint16_t(height > 0 ? height : 0);
        ZtObject::SetRect(rect);
    }
    return LoadPropertySets(handle, version);
}
