// The accessors behind the scrollbar property table: style, the four values, the orientation, the
// number format, the range ends as texts and the value label.

#include <cmath>

#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/core/number_format.h"
#include "engine/script/exec_context.h"

namespace {

enum : uint32_t
{
    // Thrown by SetRangeEnd when a range end is neither empty nor a number.
    kErrorNotANumber = 354,
};

} // namespace

void ZtScrollbar::GetStyle(ZtExecContext&, int32_t& r_style)
{
    // Scale is tested first, so it would win if both flags were set; with neither set the style is
    // the plain scrollbar.
    r_style = IsScale() ? kZtScrollbarStyleScale : IsProgress() ? kZtScrollbarStyleProgress : kZtScrollbarStyleScrollbar;
}

void ZtScrollbar::SetStyle(ZtExecContext&, int32_t style)
{
    // Both flags are cleared first so that at most one is set afterwards. A style that is neither
    // scale nor progress leaves both clear.
    ChangeFlags(kZtScrollbarFlagScale | kZtScrollbarFlagProgress, false);
    if (style == kZtScrollbarStyleScale) ChangeFlags(kZtScrollbarFlagScale, true);
    if (style == kZtScrollbarStyleProgress) ChangeFlags(kZtScrollbarFlagProgress, true);
    // The value label goes with the scale style only, as in SetShowValue. Going back to scale
    // later does not turn it on again.
    if (style != kZtScrollbarStyleScale) ChangeFlags(kZtScrollbarFlagShowValue, false);
    ValuesChanged();
}

void ZtScrollbar::GetThumbSizeProperty(ZtExecContext&, double& r_size)
{
    r_size = m_thumb_size;
}

void ZtScrollbar::SetThumbSizeProperty(ZtExecContext&, double size)
{
    // Setting the size it already has keeps line and page increments that were set by hand; a new
    // size overwrites both.
    if (size != m_thumb_size) {
        m_thumb_size = size;
        // The position is unchanged, but it is applied again now that the new size is stored.
        MoveThumb(m_thumb_position, g_nameScrollbarDrag);
        m_page_increment = Directed(m_thumb_size);
        // A size of 8192 gives a page increment of Directed(8192) and a line increment of
        // Directed(512).
        m_line_increment = Directed(m_thumb_size / 16);
    }
    ValuesChanged();
}

void ZtScrollbar::GetThumbPositionProperty(ZtExecContext& context, double& r_position)
{
    ZtStringRef text = nullptr;
    // The position is formatted as text and parsed back, so a script gets the number that the text
    // shows, without any digits the formatting dropped.
    if (!FormatPosition(m_thumb_position, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtNumberRef number = nullptr;
    if (ZtNumberParse(text, number)) {
        r_position = ZtNumberFetchAsReal(number);
        ZtValueRelease(number);
    } else {
        context.SetStatus(kZtExecStatusError);
    }
    ZtValueRelease(text);
}

void ZtScrollbar::SetThumbPositionProperty(ZtExecContext&, double position)
{
    MoveThumb(position, g_nameScrollbarDrag);
    ValuesChanged();
}

void ZtScrollbar::GetLineIncrementProperty(ZtExecContext&, double& r_increment)
{
    r_increment = m_line_increment;
}

void ZtScrollbar::SetLineIncrementProperty(ZtExecContext&, double increment)
{
    // The getter returns this stored value, so it reads back as Directed left it, not as it was
    // passed in.
    m_line_increment = Directed(increment);
    ValuesChanged();
}

void ZtScrollbar::GetPageIncrementProperty(ZtExecContext&, double& r_increment)
{
    r_increment = m_page_increment;
}

void ZtScrollbar::SetPageIncrementProperty(ZtExecContext&, double increment)
{
    m_page_increment = Directed(increment);
    ValuesChanged();
}

void ZtScrollbar::GetOrientation(ZtExecContext&, int32_t& r_orientation)
{
    // The masked bits are returned without a shift, so the orientation values must equal the flag
    // bits themselves.
    r_orientation = int32_t(GetFlags() & kZtScrollbarFlagOrientationMask);
}

void ZtScrollbar::GetNumberFormat(ZtExecContext& context, ZtStringRef& r_format)
{
    if (!ZtUtilMakeNumberFormat(m_format_width, m_format_max_decimals, m_format_min_decimals, r_format))
        context.SetStatus(kZtExecStatusError);
}

void ZtScrollbar::SetNumberFormat(ZtExecContext&, ZtStringRef format)
{
    uint16_t width = 0, minimum = 0, maximum = 0;
    ZtUtilParseNumberFormat(format, width, minimum, maximum);
    // Compared before the fields are overwritten below: only a format that really differs marks
    // the range as custom.
    if (width != m_format_width || minimum != m_format_min_decimals || maximum != m_format_max_decimals)
        ChangeFlags(kZtScrollbarFlagCustomRange, true);
    m_format_width = width, m_format_min_decimals = minimum, m_format_max_decimals = maximum;
    ValuesChanged();
}

void ZtScrollbar::GetStartValueProperty(ZtExecContext&, ZtStringRef& r_value)
{
    // The extra reference belongs to the caller, and the scrollbar keeps its own.
    r_value = ZtRetain(GetStartText());
}

void ZtScrollbar::GetEndValueProperty(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = ZtRetain(GetEndText());
}

// Sets one end of the range from text. It returns false only after throwing, before any field has
// changed, and the two setters then skip ValuesChanged.
bool ZtScrollbar::SetRangeEnd(ZtExecContext& context, ZtStringRef text, bool end)
{
    // Empty text calls ResetRange whichever end was being set.
    if (ZtStringGetLength(text) == 0) {
        ResetRange();
    } else {
        ZtNumberRef number = nullptr;
        if (!ZtNumberParse(text, number)) {
            context.Throw(kErrorNotANumber);
            return false;
        }
        double value = ZtNumberFetchAsReal(number);
        ZtValueRelease(number);
        (end ? m_end_value : m_start_value) = value;
        // Both ends are checked, whichever was set: with a start of 0, setting the end to "65535"
        // resets the range instead of marking it custom, and the text is not stored.
        if (m_start_value == 0 && m_end_value == 65535) {
            ResetRange();
        } else {
            ChangeFlags(kZtScrollbarFlagCustomRange, true);
            ZtStringRef& stored = end ? m_end_text : m_start_text;
            ZtStringRef old = stored;
            // The text is kept beside the number so that the getters return it as it was given. It
            // is retained before the old one is released, because both may be the same string.
            stored = ZtRetain(text);
            ZtValueRelease(old);
        }
    }
    MoveThumb(m_thumb_position, g_nameScrollbarDrag);
    return true;
}

void ZtScrollbar::SetStartValueProperty(ZtExecContext& context, ZtStringRef value)
{
    if (SetRangeEnd(context, value, false)) ValuesChanged();
}

void ZtScrollbar::SetEndValueProperty(ZtExecContext& context, ZtStringRef value)
{
    if (SetRangeEnd(context, value, true)) ValuesChanged();
}

void ZtScrollbar::GetShowValue(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtScrollbarFlagShowValue) != 0;
}

void ZtScrollbar::SetShowValue(ZtExecContext&, bool on)
{
    // Turning the label on for a style other than scale clears the flag without raising an error.
    ChangeFlags(kZtScrollbarFlagShowValue, on && IsScale());
    ValuesChanged();
}
