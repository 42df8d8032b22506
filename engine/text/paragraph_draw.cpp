// Paragraph drawing: a laid-out paragraph draws its background, each visible line's runs with
// their decorations, its list label, the box around found text, the dashed line under flagged text,
// and its borders and grid lines.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"
#include "engine/text/text_export.h"

namespace {

constexpr ZtChar kTab = 9;

// Negative values become 0 and values past 65535 stop there, so a width worked out as a difference
// that comes to -8 gives an empty rectangle instead of wrapping to 65528. ZtParagraph::Draw leans
// on this when it skips border strips of zero size.
uint16_t Size16(int32_t value)
{
    return uint16_t(std::clamp(value, 0, 65535));
}

// Only the size is clamped here. The position is cut to 16 bits as it is, so callers have to keep
// x and y within the int16_t range.
ZtRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZtRectangle{int16_t(x), int16_t(y), Size16(width), Size16(height)};
}

// The sum is made in 32 bits because it can pass the 16-bit range: x 32000 with width 40000 gives
// 72000.
int32_t Right(const ZtRectangle& rect)
{
    return rect.x + int32_t(rect.width);
}

int32_t Bottom(const ZtRectangle& rect)
{
    return rect.y + int32_t(rect.height);
}

// A packed 0xAARRGGBB colour as 16-bit components.
ZtColor Unpack(uint32_t packed)
{
    // Multiplying by 257 repeats the byte in both halves, so 0xff becomes 0xffff and 0x80 becomes
    // 0x8080. The alpha byte is dropped.
    return ZtColor{uint16_t(((packed >> 16) & 0xff) * 257), uint16_t(((packed >> 8) & 0xff) * 257),
                   uint16_t((packed & 0xff) * 257)};
}

constexpr ZtColor kFlaggedRed = {0xFF00, 0, 0};

// How the links of a stack's fields look.
struct ZtLinkLook
{
    ZtColor color, hilite, visited;
    bool underline;
};

// A stack with link attributes of its own supplies all four values together. Without them, or with
// a null stack, all four come from the engine globals; the two sources are not mixed value by
// value.
ZtLinkLook ZtLinkLookOf(ZtStack* stack)
{
    const ZtStackLinkAttributes* own = stack != nullptr ? stack->GetOwnLinkAttributes() : nullptr;
    if (own != nullptr) return ZtLinkLook{own->color, own->hilite_color, own->visited_color, own->underline != 0};
    return ZtLinkLook{g_linkColor, g_linkHiliteColor, g_linkVisitedColor, g_underlineLinks};
}
constexpr uint8_t kFlaggedDashes[2] = {3, 2};

// The derived colour slots of selected text: the text colour under the Macintosh look, the
// background colour (text inverted on the hilite) otherwise.
constexpr uint32_t kZtColorSlotSelectedText = 10;
constexpr uint32_t kZtColorSlotInverseText = 11;
// The derived hilite slot that selection bands are filled with.
constexpr uint32_t kZtColorSlotSelectionBand = 12;

} // namespace

// ---- Runs.

void ZtBlock::Draw(ZtDrawingContext* context, float x, int32_t baseline, uint32_t selection_start,
                   uint32_t selection_end, uint16_t style, uint8_t box_edges)
{
    ZtField* field = m_paragraph->GetOwner();
    ZtFont* font = GetLayoutFont();
    if (font == nullptr || field == nullptr) return;
    // The shift moves everything the run draws, including an image, the underline and the box, so
    // it has to be applied before any of them.
    if (m_has_shift) baseline += m_text_shift;
    if (ZtImage* image = ResolveImage(); image != nullptr) {
        // The image stands on the baseline in place of the run's text.
        ZtRectangle size = image->GetRect();
        // DrawCentered is given a middle point, so half the height is taken off the baseline to
        // put the image's bottom edge on it. An image 20 high on baseline 100 is centred at 90.
        image->DrawCentered(context, int32_t(x + float(size.width) / 2), baseline - int32_t(size.height) / 2);
        return;
    }
    // The run's own style replaces the inherited one as a whole; the two are not combined. box_of
    // in ZtSegment::Draw follows the same rule, and the two must agree or the joined box edges
    // would not match what is drawn.
    if (m_text_style != 0) style = m_text_style;
    ZtColor colour;
    bool own_fore = GetColor(kForeColor, colour);
    bool link = (style & kZtTextStyleLink) != 0;
    // Links take the stack's link colours (the engine's without its own): pressed while the mouse
    // is down on them, visited once clicked; they are underlined when it says so.
    ZtLinkLook look = {};
    if (link) {
        look = ZtLinkLookOf(field->GetStack());
        if (look.underline) style |= kZtTextStyleUnderline;
    }
    // The run's own text colour wins over the link colours, and pressed wins over visited. Null
    // means the field's colour. The pointer refers to the locals colour and look, so it is good
    // only within this call.
    const ZtColor* own_colour = own_fore ? &colour
                                : link   ? (GetLinkPressed() ? &look.hilite : GetVisited() ? &look.visited : &look.color)
                                         : nullptr;
    auto set_normal_colour = [&] {
        if (own_colour != nullptr)
            context->SetForeground(own_colour);
        else
            field->SetForeground(context, kZtColorSlotFore, false, false);
    };
    if (own_colour != nullptr) context->SetForeground(own_colour);
    ZtColor back;
    bool own_back = GetColor(kBackColor, back);
    if (own_back) context->SetBackground(&back);
    // The tab or line separator that ends the run is not drawn.
    ZtStringRef text = m_paragraph->GetText();
    uint32_t length = m_size;
    // The separator is tested before the tab, so a run that ends in a tab and then a separator
    // loses both: a size of 4 holding two letters, a tab and a separator leaves length 2. A run
    // with nothing else ends at length 0 and draws no text.
    if (length != 0 && ZtTextIsLineSeparator(ZtStringGetCharAtIndex(text, m_index + length - 1))) length--;
    if (length != 0 && ZtStringGetCharAtIndex(text, m_index + length - 1) == kTab) length--;
    auto draw_text = [&] {
        if (length != 0)
            context->DrawTextSubstring(x, int16_t(baseline), text, m_index, length, font, own_back, 0,
                                       IsRightToLeft() ? 1 : 0);
    };
    // The end counts the trailing tab or separator, although length does not. The overlap test
    // against the selection therefore uses the run's full range, while measuring stops at the
    // drawn text.
    uint32_t end = m_index + m_size;
    // In columns each run stays inside its cell: text, underline and strikeout are clipped to it.
    bool cell = m_segment != nullptr && m_paragraph->IsColumnMode();
    if (cell) {
        // Takes back the offsets that ZtSegment::Draw added, to get from the run's x to the line's
        // x.
        float line_origin = x - m_x - m_segment->GetContentStart();
        int32_t left = int32_t(std::floor(line_origin + float(m_segment->GetLeft()) + m_x)) - 1;
        // The span runs from the run's start to the cell's right edge less both paddings. With the
        // line at x 0, a segment from 100 to 200, padding 4 and m_x 10, left is 109 and span is
        // 82, so the run is clipped to 109 through 191.
        int32_t span = std::max(int32_t(m_segment->GetRight()) - m_segment->GetLeft() -
                                    2 * int32_t(m_segment->GetPadding()) - int32_t(std::ceil(m_x)),
                                0);
        ZtRectangle clip = context->GetClip();
        // The cell is intersected with the clip already in force, so drawing cannot spread outside
        // the area being redrawn. When the two do not meet, the width is held at 0 and the clip is
        // empty. The Save that follows is paired with the Restore after the strikeout.
        int32_t from = std::max(left, int32_t(clip.x)), to = std::min(left + span, Right(clip));
        context->Save();
        context->ClipToRect(Rect(from, clip.y, std::max(to - from, 0), clip.height));
    }
    // An empty selection, or one that misses this run, needs a single unclipped pass.
    // ZtParagraph::Draw passes 0 and 0 when nothing is selected, which ends up here.
    if (selection_start >= selection_end || selection_start >= end || selection_end <= m_index) {
        draw_text();
    } else {
        // Selected text is drawn in the selection's text colour: the run is drawn in up to three
        // passes, each clipped to its part; the part before the selection, the part after it, then
        // the selected part.
        float run_width = GetWidth();
        // Gives the x of a character index. Right-to-left text is measured back from the right
        // edge: in a run 50 wide with 20 of text before the index, the edge is x + 20 left to
        // right and x + 30 right to left. That is why the two edges are sorted into low and high
        // afterwards.
        auto edge = [&](uint32_t index) {
            float before = MeasureText(m_index, std::min(index, m_index + length) - m_index);
            return IsRightToLeft() ? x + run_width - before : x + before;
        };
        float a = edge(std::max(selection_start, m_index)), b = edge(std::min(selection_end, end));
        float low = std::min(a, b), high = std::max(a, b);
        ZtRectangle clip = context->GetClip();
        // Each pass draws the whole run and lets the clip pick out its part, so glyphs keep the
        // same positions in every colour. The clip is widened to whole pixels, so neighbouring
        // passes can share a column: with low at 12.4, the part before ends at 13 and the selected
        // part starts at 12. The selected part is drawn last and wins there.
        auto pass = [&](float left, float right) {
            int32_t from = std::max(int32_t(std::floor(left)), int32_t(clip.x));
            int32_t to = std::min(int32_t(std::ceil(right)), Right(clip));
            if (to <= from) return;
            context->Save();
            context->ClipToRect(Rect(from, clip.y, to - from, clip.height));
            draw_text();
            context->Restore();
        };
        if (low > x) pass(x, low);
        if (high < x + run_width) pass(high, x + run_width);
        // The theme's family is read only from a loaded theme; otherwise it counts as 0 and
        // g_lookAndFeel alone decides.
        uint32_t family = g_theme != nullptr && g_theme->IsLoaded() ? g_theme->GetThemeFamilyId() : 0;
        bool mac = g_lookAndFeel == 4 || family == 4;
        bool arms = (field->GetFlags() & kZtFieldFlagAutoArm) != 0;
        // A link without a colour of its own keeps its link colour on the selection, except under
        // the Macintosh look in a field that does not arm itself, where it goes on to the
        // selection colours below.
        if (own_fore || (link && (!mac || arms))) {
            // Its own colour, or the link colour, stays.
        } else if (mac && !arms &&
                   field->GetEffectiveColorValue(kZtColorSlotFore) == field->GetEffectiveColorValue(kZtColorSlotHilite)) {
            field->SetForeground(context, kZtColorSlotBack, false, false);
        } else {
            field->SetForeground(context, mac ? kZtColorSlotSelectedText : kZtColorSlotInverseText, false, false);
        }
        pass(low, high);
        // The underline, strikeout and box below are drawn in whatever foreground is set, so the
        // normal colour has to return first. Decorations of selected text thus keep the unselected
        // colour.
        set_normal_colour();
    }
    float width = GetWidth();
    float ascent = GetAscent(), descent = GetDescent();
    // A sixteenth of the ascent, rounded up and at least one pixel: ascent 12 gives 1 and ascent
    // 20 gives 2.
    int32_t thickness = std::max(int32_t(std::ceil(ascent / 16)), 1);
    if ((style & kZtTextStyleUnderline) != 0)
        context->FillRect(Rect(int32_t(x), baseline + thickness, int32_t(std::ceil(width)), thickness), false);
    if ((style & kZtTextStyleStrikeout) != 0) {
        // The height of the strikeout comes from the font's average character width. With baseline
        // 100, an average width of 8 and thickness 1, the line's top is 95.5, cut to 95.
        int32_t y = int32_t(float(baseline) - ZtFontGetAverageCharWidth(font) / 2 - float(thickness) / 2);
        context->FillRect(Rect(int32_t(x), y, int32_t(std::ceil(width)), thickness), false);
    }
    // The cell's clip ends before the box is drawn, since the frame reaches one pixel past the run
    // on either side.
    if (cell) context->Restore();
    if ((style & (kZtTextStyleBox | kZtTextStyleThreeDBox)) != 0) {
        ZtRectangle box = Rect(int32_t(x) - 1, baseline - int32_t(std::ceil(ascent)), int32_t(std::ceil(width)) + 2,
                               int32_t(std::ceil(ascent + descent)));
        // Neighbours with the same box share one frame: a side that goes on into a neighbour is
        // drawn past the run and clipped away.
        bool opens = (box_edges & kZtBoxEdgeStart) != 0, closes = (box_edges & kZtBoxEdgeEnd) != 0;
        // For a run at x 10 and 20 wide, the full box spans 9 to 31. If it goes on to the left,
        // the box starts at 7 and the clip at 10; if it goes on to the right, the box ends at 33
        // and the clip at 30. The unwanted side falls outside the clip while top and bottom still
        // meet the neighbour's.
        int32_t clip_left = opens ? box.x : int32_t(x), clip_right = closes ? Right(box) : int32_t(std::ceil(x + width));
        if (!opens) box = Rect(box.x - 2, box.y, int32_t(box.width) + 2, box.height);
        if (!closes) box = Rect(box.x, box.y, int32_t(box.width) + 2, box.height);
        if (!opens || !closes) {
            context->Save();
            context->ClipToRect(Rect(clip_left, box.y, clip_right - clip_left, box.height));
        }
        if ((style & kZtTextStyleThreeDBox) != 0)
            field->Draw3DBorder(context, box, 2, 1);
        else
            context->DrawRect(box, false);
        if (!opens || !closes) context->Restore();
    }
    if (m_link_text != nullptr)
        context->DrawLink(m_link_text, Rect(int32_t(x) - 1, baseline - int32_t(std::ceil(ascent)),
                                            int32_t(std::ceil(width)) + 3, int32_t(std::ceil(ascent + descent))));
    // Both colours are put back only if they were changed above, which leaves the context as the
    // next run expects it.
    if (own_back) context->SetBackground(nullptr);
    if (own_colour != nullptr) field->SetForeground(context, kZtColorSlotFore, false, false);
}

// ---- Segments and lines.

void ZtSegment::Draw(ZtDrawingContext* context, int32_t x, int32_t baseline, uint32_t selection_start,
                     uint32_t selection_end, uint16_t style)
{
    if (m_alignment > kZtTabAlignJustify) return;
    // Text is drawn where the caret and hit tests place it: from the content start.
    float origin = float(x) + GetContentStart();
    float flagged_left = 0, flagged_right = 0;
    bool flagged = false;
    // Draws the pending flagged line, if there is one, and clears the flag first so that a second
    // call does nothing. The line width, style, cap and join are read beforehand and put back, and
    // the foreground returns to the field's text colour for the next run.
    auto close_flagged = [&] {
        if (!flagged) return;
        flagged = false;
        uint16_t width, line_style;
        int16_t cap, join;
        context->GetLineAttributes(width, line_style, cap, join);
        context->SetForeground(&kFlaggedRed);
        context->SetQuality(1);
        // The pattern alternates 3 on and 2 off. One line for a whole stretch keeps the dashes
        // even, where a line for each run would start the pattern again at every run.
        context->SetDashes(0, kFlaggedDashes, 2);
        context->SetLineAttributes(2, 1, cap, join);
        int16_t y = int16_t(baseline + 1);
        context->DrawLine(int16_t(std::floor(flagged_left)), y, int16_t(std::ceil(flagged_right)), y);
        context->SetLineAttributes(width, line_style, cap, join);
        context->SetQuality(0);
        ZtField* field = m_line->GetParagraph()->GetOwner();
        if (field != nullptr) field->SetForeground(context, kZtColorSlotFore, false, false);
    };
    constexpr uint16_t kBoxes = kZtTextStyleBox | kZtTextStyleThreeDBox;
    // Reduces a run's effective style to its box bits, so runs join only when these bits are
    // equal. A plain box beside a 3D box keeps both of its sides.
    auto box_of = [&](ZtBlock* block) {
        return uint16_t((block->GetTextStyle() != 0 ? block->GetTextStyle() : style) & kBoxes);
    };
    for (ZtBlock* block = m_first_block;; block = static_cast<ZtBlock*>(block->Next())) {
        float left = origin + block->GetX();
        // Runs next to each other with the same kind of box draw one frame.
        uint16_t box = box_of(block);
        uint8_t edges = ZtBlock::kZtBoxEdgeStart | ZtBlock::kZtBoxEdgeEnd;
        if (box != 0) {
            // The test against the first block comes before Previous(), and the one below comes
            // before Next(), so a run is not compared with a block outside this segment.
            if (block != m_first_block && box_of(static_cast<ZtBlock*>(block->Previous())) == box)
                edges &= uint8_t(~ZtBlock::kZtBoxEdgeStart);
            if (block != m_last_block && box_of(static_cast<ZtBlock*>(block->Next())) == box)
                edges &= uint8_t(~ZtBlock::kZtBoxEdgeEnd);
        }
        block->Draw(context, left, baseline, selection_start, selection_end, style, edges);
        // Flagged runs from 10 to 30 and from 30 to 55 become one line from 10 to 55. An unflagged
        // or empty run ends the stretch.
        if (block->GetFlagged() && block->GetSize() != 0) {
            if (!flagged) flagged_left = left;
            flagged = true;
            flagged_right = left + block->GetWidth();
        } else {
            close_flagged();
        }
        if (block == m_last_block) break;
    }
    // A stretch that reaches the last run has nothing after it to close it, so it is closed here.
    close_flagged();
}

void ZtLine::Draw(ZtDrawingContext* context, int32_t x, int32_t baseline, uint32_t selection_start,
                  uint32_t selection_end, uint16_t style)
{
    for (ZtSegment* segment = m_first_segment;; segment = static_cast<ZtSegment*>(segment->Next())) {
        segment->Draw(context, x, baseline, selection_start, selection_end, style);
        if (segment == m_last_segment) break;
    }
}

// ---- Paragraphs.

void ZtParagraph::GetBoxes(int32_t x, int32_t y, int32_t wrap_width, int32_t width, int32_t height,
                           ZtRectangle& r_border, ZtRectangle& r_content)
{
    int32_t left = GetLeftOffset(), right = GetRightOffset();
    int32_t box = std::max(width, wrap_width);
    // The cast keeps the low byte, so padding lies between 0 and 255; the border width below is
    // read the same way.
    int32_t padding = uint8_t(GetAttributeOrZero(kPadding));
    int32_t above = GetAttributeOrZero(kSpaceAbove), below = GetAttributeOrZero(kSpaceBelow);
    int32_t top_border = GetTopBorder(), bottom_border = GetBottomBorder();
    int32_t content_top = y + above + padding + top_border;
    int32_t content_height = height - (above + padding + top_border) - (below + padding + bottom_border);
    int32_t content_x = x + left;
    int32_t content_width = box - left - right;
    int32_t side = uint8_t(GetAttributeOrZero(kBorderWidth)) + GetCellPadding();
    int32_t border_x = content_x - side;
    int32_t border_width = content_width + 2 * side;
    int32_t border_top = content_top - padding - top_border;
    int32_t border_height = content_height + 2 * padding + top_border + bottom_border;
    if (box > wrap_width) {
        int32_t align = GetEffectiveTextAlign();
        // A box wider than the wrap width spills over according to the alignment. With wrap width
        // 100 and box 140, alignment 1 shifts it by -20, half to each side, alignment 2 by -40,
        // all to the left, and other values let it run out to the right.
        int32_t shift = align == 1 ? (wrap_width - box) / 2 : align == 2 ? wrap_width - box : 0;
        content_x += shift;
        border_x += shift;
    }
    r_content = Rect(content_x, content_top, content_width, content_height);
    r_border = Rect(border_x, border_top, border_width, border_height);
}

// Fits both boxes to the row width, if there is one. The offset and the growth are worked out from
// the old content width, so they must be taken before the box is replaced. Both boxes change by
// the same amount, which keeps the border's thickness: content 200 and border 210 with a row of
// 260 become 260 and 270.
void ZtParagraph::AdjustBoxesForRow(ZtRectangle& x_content, ZtRectangle& x_border)
{
    int32_t row = GetRowWidth();
    if (row == 0 || m_lines == nullptr) return;
    int32_t offset = GetLineOffset(x_content.width, m_lines);
    int32_t grow = row - int32_t(x_content.width);
    x_content = Rect(x_content.x + offset, x_content.y, row, x_content.height);
    x_border = Rect(x_border.x + offset, x_border.y, int32_t(x_border.width) + grow, x_border.height);
}

// Fills the selection band for one line. It has to run before the line's text is drawn, or the
// fill would cover it.
void ZtParagraph::DrawLineSelection(ZtDrawingContext* context, ZtLine* line, int32_t line_x, int32_t top,
                                    int32_t height, int32_t box_left, int32_t box_width)
{
    uint32_t start, end;
    GetSelectionRange(start, end);
    uint32_t line_start, length;
    line->GetRange(line_start, length);
    uint32_t line_end = line_start + length;
    bool first_line = line == m_lines, last_line = line->Next() == m_lines;
    bool list = (m_owner->GetFlags() & kZtFieldFlagListBehavior) != 0;
    // A paragraph selected from before its start has its band begin at the box edge. The first
    // line of the field is excepted, where the band begins at the text, unless the field behaves
    // as a list. The right side follows the same rule at the field's last line.
    bool from_left = IsSelectedFromStart() && (list || !IsFirstOfField() || !first_line);
    bool to_right = IsSelectedThroughEnd() && (list || !IsLastOfField() || !last_line);
    // The two flags are tested first because an empty line has no characters to overlap the range,
    // yet still needs a band when the selection passes over it.
    if (!from_left && !to_right && (end <= line_start || start >= line_end)) return;
    uint32_t from = from_left ? line_start : std::max(start, line_start);
    uint32_t to = to_right ? line_end : std::min(end, line_end);
    bool following = m_caret_affinity == 0;
    int32_t left = line_x + int32_t(std::floor(line->GetXOfIndex(from, following)));
    int32_t right = line_x + int32_t(std::ceil(line->GetXOfIndex(to, following)));
    // A selection that goes on from the line before or into the line after reaches the box edge on
    // that side. On a line covering 10 to 20, a selection of 5 to 15 fills from box_left to the x
    // of index 15.
    if (from_left || start < line_start) left = box_left;
    if (to_right || end > line_end) right = box_left + box_width;
    int32_t band_top = top, band_height = height;
    // A wholly selected paragraph has no gaps: the band covers its spacing too.
    if (first_line && from_left) {
        band_top -= GetTopSpacing();
        band_height += GetTopSpacing();
    }
    if (last_line && to_right) band_height += GetBottomSpacing();
    m_owner->SetForeground(context, kZtColorSlotSelectionBand, false, false);
    if (right > left) context->FillRect(Rect(left, band_top, right - left, band_height), false);
    m_owner->SetForeground(context, kZtColorSlotFore, false, false);
    if (right > left) m_owner->DrawHiliteBorder(context, Rect(left, band_top, right - left, band_height));
}

void ZtParagraph::DrawFoundBox(ZtDrawingContext* context, ZtLine* line, int32_t line_x, int32_t top, int32_t height,
                               uint32_t start, uint32_t end)
{
    uint32_t line_start, length;
    line->GetRange(line_start, length);
    uint32_t line_end = line_start + length;
    if (start >= line_end || end <= line_start) return;
    // These say whether the range really starts and ends on this line. For a range of 5 to 25 over
    // lines of ten characters, the first line draws the left side, the second neither side, and
    // the third the right side.
    bool own_left = start >= line_start, own_right = end <= line_end;
    bool following = m_caret_affinity == 0;
    int32_t left = start > line_start ? line_x + int32_t(line->GetXOfIndex(start, following)) : line_x;
    int32_t right = own_right ? line_x + int32_t(line->GetXOfIndex(end, following)) : line_x + line->GetWidth();
    m_owner->SetForeground(context, kZtColorSlotFore, false, false);
    if (own_left && own_right) {
        context->DrawRect(Rect(left, top, right - left, height), false);
        return;
    }
    // A range over several lines reads as one box: each line draws its part of the outline.
    context->DrawLine(int16_t(left), int16_t(top), int16_t(right - 1), int16_t(top));
    context->DrawLine(int16_t(left), int16_t(top + height - 1), int16_t(right - 1), int16_t(top + height - 1));
    if (own_left) context->DrawLine(int16_t(left), int16_t(top), int16_t(left), int16_t(top + height - 1));
    if (own_right)
        context->DrawLine(int16_t(right - 1), int16_t(top), int16_t(right - 1), int16_t(top + height - 1));
}

void ZtParagraph::DrawComposition(ZtDrawingContext* context, ZtLine* line, int32_t line_x, int32_t top,
                                  int32_t height, uint32_t start, uint32_t end, uint32_t clause_start,
                                  uint32_t clause_end)
{
    uint32_t line_start, length;
    line->GetRange(line_start, length);
    uint32_t line_end = line_start + length;
    bool following = m_caret_affinity == 0;
    // The x extent of [from, to) on this line: a part that goes on into the next line reaches the
    // line's end. False when the range misses the line.
    auto extent = [&](uint32_t from, uint32_t to, int32_t& r_left, int32_t& r_right) {
        if (from >= line_end || to <= line_start) return false;
        r_left = from > line_start ? line_x + int32_t(line->GetXOfIndex(from, following)) : line_x;
        r_right = to <= line_end ? line_x + int32_t(line->GetXOfIndex(to, following)) : line_x + line->GetWidth();
        return true;
    };
    int32_t left, right;
    if (!extent(start, end, left, right)) return;
    int16_t y = int16_t(top + height - 1);
    // A thin gray line goes under the whole composition first, then the thick black one over the
    // clause, which must come second to show on top.
    context->SetForeground(context->GetGray());
    context->DrawLine(int16_t(left), y, int16_t(right), y);
    uint16_t width, line_style;
    int16_t cap, join;
    context->GetLineAttributes(width, line_style, cap, join);
    context->SetLineAttributes(2, line_style, cap, join);
    context->SetForeground(context->GetBlack());
    if (clause_start != clause_end) {
        int32_t clause_left, clause_right;
        // The clause bounds count from the start of the composition, not of the paragraph: with
        // start 40, a clause of 2 to 5 covers 42 to 45.
        if (extent(start + clause_start, start + clause_end, clause_left, clause_right))
            context->DrawLine(int16_t(clause_left), y, int16_t(clause_right), y);
    } else if (g_theme != nullptr && g_theme->GetThemeId() == 7) {
        // That theme marks a composition without a clause with the thick line too.
        context->DrawLine(int16_t(left), y, int16_t(right), y);
    }
    context->SetLineAttributes(0, line_style, cap, join);
    m_owner->SetForeground(context, kZtColorSlotFore, false, false);
}

// Draws the background, then the lines that meet the clip, then borders and column edges. For each
// line the order is selection band, list label, text, found box and composition line, so that
// marks lie over the text and the text over the band. Each of these steps leaves the field's text
// colour set for the next.
void ZtParagraph::Draw(ZtDrawingContext* context, int32_t x, int32_t y, uint16_t fixed_ascent,
                       uint16_t fixed_descent, const ZtDrawRanges& ranges, int32_t wrap_width, int32_t height,
                       uint16_t style)
{
    if (m_lines == nullptr || m_hidden || m_owner == nullptr) return;
    ZtField* field = m_owner;
    ZtRectangle clip = context->GetClip();
    context->Save();
    int32_t width = int32_t(GetWidth());
    ZtRectangle border, content;
    GetBoxes(x, y, wrap_width, width, height, border, content);
    // The text stays where the layout put it when a list's box reaches over the margins.
    const int32_t text_x = content.x, text_width = content.width;
    if ((field->GetFlags() & kZtFieldFlagListBehavior) != 0) {
        // A list's lines reach over the field's margins.
        int32_t shift = field->GetBorderWidth() - field->GetLeftMargin() - 2;
        int32_t grow = field->GetLeftMargin() + field->GetRightMargin() - 2 * field->GetBorderWidth() + 4;
        content = Rect(content.x + shift, content.y, int32_t(content.width) + grow, content.height);
    }
    int32_t cell = GetCellPadding(), padding = uint8_t(GetAttributeOrZero(kPadding));
    // This is the area the background fills: the content with cell padding at the sides and
    // padding above and below. What the border box has beyond it is what the border strips fill.
    ZtRectangle padded = Rect(content.x - cell, content.y - padding, int32_t(content.width) + 2 * cell,
                              int32_t(content.height) + 2 * padding);
    AdjustBoxesForRow(padded, border);
    if (const uint32_t* background = GetColor(kBackgroundColor); background != nullptr) {
        ZtColor colour = Unpack(*background);
        context->SetForeground(&colour);
        context->FillRect(padded, false);
        field->SetForeground(context, kZtColorSlotFore, false, false);
    }
    int32_t top = content.y;
    uint32_t selection_start = 0, selection_end = 0;
    if (HasSelection()) GetSelectionRange(selection_start, selection_end);
    for (ZtLine* line = m_lines;;) {
        // A nonzero fixed ascent and descent give every line the same height; with both 0, each
        // line uses its own height rounded up to whole pixels.
        int32_t line_height = fixed_ascent + fixed_descent != 0
                                  ? int32_t(fixed_ascent) + fixed_descent
                                  : int32_t(std::ceil(line->GetHeight()));
        // Lines run downward, so the first one at or below the clip's bottom ends the loop. Lines
        // above the clip are not drawn but still have to advance top.
        if (top >= Bottom(clip)) break;
        if (top + line_height > clip.y) {
            int32_t line_x = text_x + GetLineOffset(text_width, line);
            float ascent = fixed_ascent + fixed_descent != 0 ? float(fixed_ascent) : line->GetAscent();
            // With top 20 and ascent 11.3 this is 30.3, rounded up to 31.
            int32_t baseline = int32_t(std::ceil(float(top) + ascent - 1));
            if (HasSelection())
                DrawLineSelection(context, line, line_x, top, line_height, content.x, content.width);
            // The label belongs to the first line alone. Style 9 marks a list paragraph that shows
            // no label, and ComputeListNumber does not count it at its own depth.
            if (line == m_lines && IsListParagraph() && m_list_style != 9) DrawListLabel(context, line_x, baseline);
            line->Draw(context, line_x, baseline, selection_start, selection_end, style);
            if (ranges.found_start != ranges.found_end)
                DrawFoundBox(context, line, line_x, top, line_height, ranges.found_start, ranges.found_end);
            if (ranges.composition_start != ranges.composition_end)
                DrawComposition(context, line, line_x, top, line_height, ranges.composition_start,
                                ranges.composition_end, ranges.clause_start, ranges.clause_end);
        }
        top += line_height;
        line = static_cast<ZtLine*>(line->Next());
        // The lines form a ring, so coming back to m_lines means all of them have been visited.
        if (line == m_lines) break;
    }
    context->Restore();
    bool hgrid = IsHGrid(), column = IsColumnMode();
    // Equal boxes leave no room for a border, so the strips are skipped unless grid lines or
    // columns ask for them.
    bool same = padded.x == border.x && padded.y == border.y && padded.width == border.width &&
                padded.height == border.height;
    if (!(same && !hgrid && !column)) {
        if (const uint32_t* own = GetColor(kBorderColor); own != nullptr) {
            ZtColor colour = Unpack(*own);
            context->SetForeground(&colour);
        } else {
            field->SetForeground(context, kZtColorSlotBorder, false, false);
        }
        // True when the grid comes from the field's flag, the paragraph does not set its own
        // switch, and it has no border width. Then there is no top strip, and a single rule under
        // the paragraph spans the whole field.
        bool field_grid_only = GetSwitch(kHGrid) == nullptr && (field->GetFlags() & kZtFieldFlagHGrid) != 0 &&
                               GetAttributeOrZero(kBorderWidth) == 0;
        ZtRectangle strips[4];
        uint16_t count = 0;
        if (!field_grid_only) {
            // With the grid on, the top strip is at least one pixel, even when the boxes start at
            // the same y.
            int32_t strip = std::max(padded.y - border.y, hgrid ? 1 : 0);
            strips[count++] = Rect(border.x, border.y, border.width, strip);
        }
        strips[count++] = Rect(border.x, padded.y, padded.x - border.x, padded.height);
        strips[count++] = Rect(Right(padded), padded.y, Right(border) - Right(padded), padded.height);
        if (field_grid_only) {
            ZtRectangle whole = field->GetRect();
            strips[count++] = Rect(whole.x, Bottom(padded), whole.width, 1);
        } else {
            int32_t strip = Bottom(border) - Bottom(padded);
            // The grid's bottom line is added only if no border is there already and the bottom
            // edge is not shared with a neighbour, which avoids a doubled line.
            if (hgrid && strip == 0 && !SharesBottomBorder()) strip = 1;
            strips[count++] = Rect(border.x, Bottom(padded), border.width, strip);
        }
        for (uint16_t i = 0; i < count; i++)
            if (strips[i].width != 0 && strips[i].height != 0) context->FillRect(strips[i], false);
    }
    if (column) {
        // Cell edges at every tab stop, then at the last interval.
        const uint16_t* stops;
        uint16_t stop_count, fallback;
        GetEffectiveTabStops(stops, stop_count, fallback);
        // Without stops of its own the paragraph uses the fallback as its single stop. The pointer
        // then refers to a local and must not outlive this block.
        if (stop_count == 0) {
            stops = &fallback;
            stop_count = 1;
        }
        int32_t origin = padded.x + GetLineOffset(padded.width, m_lines) - 1;
        int32_t last = stops[stop_count - 1];
        int32_t interval = stop_count > 1 ? last - stops[stop_count - 2] : last;
        int32_t limit = Right(field->GetRect());
        for (uint32_t i = 0;; i++) {
            // Past the last stop the edges repeat at the last interval: stops 50 and 120 go on
            // with 190 and 260, and a lone stop at 40 with 80 and 120.
            int32_t stop = i < stop_count ? stops[i] : last + int32_t(i - stop_count + 1) * interval;
            // An interval of 0 or less, as when the last two stops are equal, would not move the
            // line to the right, so the loop ends after the given stops.
            if (i >= stop_count && interval <= 0) break;
            int32_t line_x = origin + stop;
            if (line_x > limit) break;
            context->DrawLine(int16_t(line_x), int16_t(padded.y), int16_t(line_x), int16_t(Bottom(padded) - 1));
            if (i > 10000) break;
        }
    }
    field->SetForeground(context, kZtColorSlotFore, false, false);
}

// Makes text labels for styles 4 to 8 only. For other styles it returns false with r_label empty;
// the bullets of styles 1 to 3 are made in DrawListLabel.
bool ZtParagraph::GetListLabel(std::string& r_label)
{
    r_label.clear();
    if (m_list_style < 4 || m_list_style > 8) return false;
    return ZtListFormatLabel(m_list_style, int32_t(ComputeListNumber()), r_label);
}

void ZtParagraph::DrawListLabel(ZtDrawingContext* context, int32_t line_x, int32_t baseline)
{
    ZtFont* font = m_owner->GetTextFont();
    if (font == nullptr) return;
    ZtStringRef text = nullptr;
    bool made;
    if (m_list_style >= 1 && m_list_style <= 3) {
        ZtChar bullet = ZtListBulletChar(m_list_style, true);
        made = ZtStringCreateWithChars(&bullet, 1, text);
    } else {
        std::string label;
        made = GetListLabel(label) &&
               ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(label.data()),
                                             uint32_t(label.size()), text);
    }
    if (!made) {
        ZtErrorRef error;
        // A label that could not be made is left out, and any pending error is caught and released
        // so that the paragraph goes on drawing. The if covers a failure that raised no error.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    // The label of a paragraph selected from before its start stands on the selection band: it
    // takes the field's background colour, except under the Macintosh look, whose selection
    // keeps text in its colour unless the field arms itself or its text and hilite colours agree.
    bool on_band = IsSelectedFromStart() && !IsFirstOfField();
    if (on_band) {
        uint32_t family = g_theme != nullptr && g_theme->IsLoaded() ? g_theme->GetThemeFamilyId() : 0;
        if (g_lookAndFeel == 4 || family == 4) {
            bool same = m_owner->GetEffectiveColorValue(kZtColorSlotFore) ==
                        m_owner->GetEffectiveColorValue(kZtColorSlotHilite);
            on_band = (m_owner->GetFlags() & kZtFieldFlagAutoArm) != 0 || same;
        }
    }
    if (on_band) m_owner->SetForeground(context, kZtColorSlotBack, false, false);
    // The label stands to the left of the line by the label indent, on the baseline of the first
    // line.
    context->DrawText(float(line_x - GetLabelIndent()), int16_t(baseline), text, font, false, 0, 0);
    if (on_band) m_owner->SetForeground(context, kZtColorSlotFore, false, false);
    ZtValueRelease(text);
}


// Finds the number by walking back from this paragraph to the first shown one, so the cost grows
// with the length of the list. An index set on the paragraph itself is used directly, and a
// paragraph with no earlier match gets 1.
uint32_t ZtParagraph::ComputeListNumber()
{
    uint32_t number = 1;
    if (const int16_t* index = GetAttribute(kListIndex); index != nullptr) {
        number = uint16_t(*index);
    } else if (m_owner != nullptr) {
        ZtParagraph* first = m_owner->GetShownParagraphs();
        for (ZtParagraph* previous = this; previous != first;) {
            previous = static_cast<ZtParagraph*>(previous->Previous());
            if (previous->m_list_style == 0) break;
            // Deeper paragraphs are stepped over before the style is compared; otherwise a nested
            // list in another style would restart the outer numbering. An item, two nested ones
            // and another outer item number the last as 2.
            if (previous->GetListDepth() > GetListDepth() ||
                (previous->GetListDepth() == GetListDepth() && previous->m_list_style == 9))
                continue;
            if (previous->m_list_style != m_list_style || previous->GetListDepth() < GetListDepth()) break;
            if (const int16_t* index = previous->GetAttribute(kListIndex); index != nullptr) {
                // An explicit index anchors the count and ends the walk: with index 5 two
                // paragraphs back and a plain item between, number goes from 1 to 2 and then to 7,
                // following 5 and 6.
                number += uint16_t(*index);
                break;
            }
            number++;
        }
    }
    return number;
}
