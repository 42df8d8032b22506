// The accessors of the field property table's whole-field rows: the field's switches, its style,
// scrolling, margins, list behaviour and the whole-text forms, and the field's overrides of the
// object's and control's setters, which lay the text out again.

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// The two property numbers are selectors for SetFlagProperty, which tells lockText from
// traversalOn by them. kWholeText is the largest signed 32-bit value; the whole-text getters pass
// it with a start of 0 so that one range covers any text. The encoding values are the answers
// GetEncoding gives.
enum : uint32_t
{
    kPropertyLockText = 551,
    kPropertyTraversalOn = 456,
    kWholeText = 2147483647,
    kEncodingNative = 0,
    kEncodingUnicode = 1,
    kEncodingMixed = 2,
};

// The getters that build on another getter ask this before they use its result, since failure is
// reported through the context and not through a return value.
bool IsStopped(const ZtExecContext& context)
{
    return context.HasError();
}

// The text as UTF-16 in host order; the context in error when that cannot be made.
void EncodeUtf16(ZtExecContext& context, ZtStringRef text, ZtDataRef& r_data)
{
    // The result is cleared first, so a null text yields a null result without an error, and a
    // caller can tell that case from a failed encoding by the context's status.
    r_data = nullptr;
    if (text == nullptr) return;
    if (!ZtStringEncode(text, kZtStringEncodingUTF16, false, r_data)) {
        r_data = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// Paragraphs form a ring, so a walk has to stop when it comes back to its start. With a single
// paragraph, Next() is that paragraph itself and the result is null at once. Callers must pass the
// same first paragraph for the whole walk, or the loop would not end where it began.
ZtParagraph* NextParagraph(ZtParagraph* paragraph, ZtParagraph* first)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == first ? nullptr : next;
}

} // namespace

// ---- Flags.

void ZtField::GetAutoTab(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagAutoTab) != 0;
}
void ZtField::SetAutoTab(ZtExecContext&, bool value)
{
    // The result of ChangeFieldFlag, which tells whether the bit really changed, is dropped here
    // because nothing is laid out again for this switch. Setters that do lay out use it to skip
    // the work when the value is the same.
    ChangeFieldFlag(kZtFieldFlagAutoTab, value);
}

void ZtField::GetDontSearch(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagDontSearch) != 0;
}
void ZtField::SetDontSearch(ZtExecContext&, bool value)
{
    ChangeFieldFlag(kZtFieldFlagDontSearch, value);
}

void ZtField::GetDontWrap(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagDontWrap) != 0;
}
void ZtField::SetDontWrap(ZtExecContext&, bool value)
{
    // The requested value is applied first and corrected afterwards. On a list field with the flag
    // set, a value of false clears the bit, the correction sets it again, and changed drops back
    // to false: the net state is the same, so no layout is needed. With true the correction finds
    // nothing to change and the first result stands.
    bool changed = ChangeFieldFlag(kZtFieldFlagDontWrap, value);
    // List fields and fields with a vertical grid never wrap.
    if ((GetFlags() & (kZtFieldFlagListBehavior | kZtFieldFlagVGrid)) != 0 &&
        ChangeFieldFlag(kZtFieldFlagDontWrap, true))
        changed = false;
    if (changed) RelayoutKeep();
}

void ZtField::GetFixedLineHeight(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagFixedLineHeight) != 0;
}
void ZtField::SetFixedLineHeight(ZtExecContext&, bool value)
{
    if (ChangeFieldFlag(kZtFieldFlagFixedLineHeight, value)) RelayoutKeep();
}

void ZtField::GetLockText(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagLockText) != 0;
}
void ZtField::SetLockText(ZtExecContext& context, bool value)
{
    // Locking goes through SetFlagProperty and not straight to the flag, because the cursor, the
    // keyboard focus and the input method have to follow the new state.
    SetFlagProperty(context, kPropertyLockText, value);
}

void ZtField::GetSharedText(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagSharedText) != 0;
}
void ZtField::SetSharedText(ZtExecContext&, bool value)
{
    // A closed field just takes the new flag. The record swap below is for an open field, and it
    // must not run when the flag stays the same, since the text would then be moved without a
    // change of mode.
    if (!ChangeFieldFlag(kZtFieldFlagSharedText, value) || GetOpenCount() == 0) return;
    // The text on screen stays; it now belongs to the record of the new mode.
    uint32_t card_id = 0;
    // Card id 0 stands for the shared record. When sharing ends, the text goes to the stack's
    // current card instead; with no stack or no current card the id stays 0.
    if (!value) {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        card_id = card != nullptr ? card->GetId() : 0;
    }
    SwapCardData(card_id);
    RelayoutKeep();
}

void ZtField::GetShowLines(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagShowLines) != 0;
}
void ZtField::SetShowLines(ZtExecContext&, bool value)
{
    if (ChangeFieldFlag(kZtFieldFlagShowLines, value)) RelayoutLight();
}

void ZtField::GetHGrid(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagHGrid) != 0;
}
void ZtField::SetHGrid(ZtExecContext&, bool value)
{
    if (ChangeFieldFlag(kZtFieldFlagHGrid, value)) RelayoutKeep();
}

void ZtField::GetVGrid(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagVGrid) != 0;
}
void ZtField::SetVGrid(ZtExecContext&, bool value)
{
    bool changed = ChangeFieldFlag(kZtFieldFlagVGrid, value);
    // A vertical grid implies DontWrap, the same rule SetDontWrap enforces from its side. Turning
    // the grid off leaves DontWrap set, so wrapping has to be switched back on separately.
    if (value) ChangeFieldFlag(kZtFieldFlagDontWrap, true);
    if (changed) RelayoutKeep();
}

// ---- Style.

void ZtField::GetStyle(ZtExecContext&, int32_t& r_style)
{
    uint32_t flags = GetFlags();
    if ((flags & kZtFieldFlagVScrollbar) != 0)
        r_style = kZtFieldStyleScrolling;
    else if ((flags & kZtFieldFlagOpaque) == 0)
        r_style = kZtFieldStyleTransparent;
    else if ((flags & kZtFieldFlagShadow) != 0)
        r_style = kZtFieldStyleShadow;
    else if ((flags & kZtFieldFlagShowBorder) != 0)
        r_style = kZtFieldStyleRectangle;
    else
        r_style = kZtFieldStyleOpaque;
}

// Rewrites the flags that GetStyle reads. Border, opaque and shadow are cleared first, so that
// each case has to name just the bits it wants and nothing is left over from the former style.
void ZtField::SetStyle(ZtExecContext&, int32_t style)
{
    uint32_t before = GetFlags();
    // The scroll offsets are saved before scrollbars are created or deleted, so that the layout at
    // the end can be given the position the field had on entry.
    int32_t hscroll = m_hscroll, vscroll = m_vscroll;
    ChangeFlags(kZtFieldFlagShowBorder | kZtFieldFlagOpaque | kZtFieldFlagShadow, false);
    if (style == kZtFieldStyleScrolling) {
        // The scrollbar control is created or deleted just when its flag flips. Without that test,
        // setting the scrolling style twice would ask for a second vertical scrollbar.
        if (ChangeFieldFlag(kZtFieldFlagVScrollbar, true)) CreateScrollbar(true);
        ChangeFlags(kZtFieldFlagShowBorder | kZtFieldFlagOpaque, true);
    } else {
        if (ChangeFieldFlag(kZtFieldFlagHScrollbar, false)) DeleteScrollbar(false);
        if (ChangeFieldFlag(kZtFieldFlagVScrollbar, false)) DeleteScrollbar(true);
        switch (style) {
        case kZtFieldStyleTransparent:
            ChangeFlags(kZtFieldFlagThreeD, true);
            break;
        case kZtFieldStyleShadow:
            ChangeFlags(kZtFieldFlagShowBorder | kZtFieldFlagOpaque | kZtFieldFlagShadow, true);
            break;
        case kZtFieldStyleOpaque:
            ChangeFlags(kZtFieldFlagOpaque, true);
            break;
        // The rectangle style lands here, as does any code not listed above, so an unknown style
        // gives a bordered, opaque field.
        default:
            ChangeFlags(kZtFieldFlagShowBorder | kZtFieldFlagOpaque, true);
            break;
        }
    }
    // The comparison is with the flags on entry because bits are cleared and set again on the way.
    // Giving a rectangle field the rectangle style clears border and opaque, restores both, and
    // ends here without marking the layer dirty.
    if (GetFlags() == before) return;
    SetLayerDirty(true);
    RelayoutIfOpen(true, hscroll, vscroll);
}

void ZtField::GetAutoHilite(ZtExecContext&, bool& r_value)
{
    // The stored bit has the opposite sense: a clear NoAutoHilite flag means that autoHilite is
    // on. Getter and setter both invert, and must go on doing so together.
    r_value = (GetFlags() & kZtFieldFlagNoAutoHilite) == 0;
}
void ZtField::SetAutoHilite(ZtExecContext&, bool value)
{
    ChangeFieldFlag(kZtFieldFlagNoAutoHilite, !value);
}

void ZtField::GetAutoArm(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagAutoArm) != 0;
}
void ZtField::SetAutoArm(ZtExecContext&, bool value)
{
    ChangeFieldFlag(kZtFieldFlagAutoArm, value);
}

void ZtField::GetFirstIndent(ZtExecContext&, int16_t& r_indent)
{
    r_indent = m_first_indent;
}
void ZtField::SetFirstIndent(ZtExecContext&, int16_t indent)
{
    m_first_indent = indent;
    RelayoutLight();
}

void ZtField::GetWideMargins(ZtExecContext&, bool& r_value)
{
    // The left margin speaks for all four, and anything at or above the wide value counts as wide,
    // so margins set one by one can also report true.
    r_value = m_left_margin >= kZtFieldWideMargin;
}
void ZtField::SetWideMargins(ZtExecContext&, bool value)
{
    int16_t margin = value ? kZtFieldWideMargin : kZtFieldNarrowMargin;
    if (m_left_margin == margin) return;
    // The four members are written directly and not through the margin setters, each of which
    // would lay the text out again; one layout follows for all of them.
    m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = margin;
    RelayoutLight();
}

// ---- Scrolling.

void ZtField::GetHScroll(ZtExecContext&, int32_t& r_offset)
{
    r_offset = m_hscroll;
}
void ZtField::SetHScroll(ZtExecContext&, int32_t offset)
{
    if (GetOpenCount() == 0) return;
    // The two-argument overload takes a distance, not a position. With the field at 40, an offset
    // of 100 becomes a move of 60, and an offset of 10 a move of -30. The subtraction is done in
    // 64 bits because two 32-bit values of opposite sign could overflow it.
    SetHScroll(int32_t(int64_t(offset) - m_hscroll), true);
    ResetScrollbars(true);
}

void ZtField::GetVScroll(ZtExecContext&, int32_t& r_offset)
{
    r_offset = m_vscroll;
}
void ZtField::SetVScroll(ZtExecContext&, int32_t offset)
{
    // As with the horizontal offset, a closed field ignores the request, so a script has to set
    // the scroll after the field is open.
    if (GetOpenCount() == 0) return;
    SetVScroll(int32_t(int64_t(offset) - m_vscroll), true);
    ResetScrollbars(true);
}

void ZtField::GetHScrollbar(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagHScrollbar) != 0;
}
void ZtField::SetHScrollbar(ZtExecContext&, bool value)
{
    // The flag and the scrollbar control have to change together: the control is created or
    // deleted only when the flag flips. The layout below runs in either case.
    if (ChangeFieldFlag(kZtFieldFlagHScrollbar, value)) {
        if (value)
            CreateScrollbar(false);
        else
            DeleteScrollbar(false);
    }
    RelayoutLight();
}

void ZtField::GetVScrollbar(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagVScrollbar) != 0;
}
void ZtField::SetVScrollbar(ZtExecContext&, bool value)
{
    if (ChangeFieldFlag(kZtFieldFlagVScrollbar, value)) {
        if (value)
            CreateScrollbar(true);
        else
            DeleteScrollbar(true);
    }
    RelayoutKeep();
}

void ZtField::GetScrollbarWidth(ZtExecContext&, uint16_t& r_width)
{
    r_width = m_scrollbar_width;
}
void ZtField::SetScrollbarWidth(ZtExecContext&, uint16_t width)
{
    if (width == m_scrollbar_width) return;
    m_scrollbar_width = width;
    // The scrollbars are placed with the new width before the text is laid out, so the width
    // member must be set ahead of both calls.
    LayoutScrollbars();
    RelayoutKeep();
}

void ZtField::GetFormattedWidth(ZtExecContext&, int16_t& r_width)
{
    r_width = int16_t(GetFormattedWidth());
}

void ZtField::GetFormattedHeight(ZtExecContext&, int16_t& r_height)
{
    r_height = int16_t(GetFormattedHeight());
}

// ---- Lists.

void ZtField::GetListBehavior(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagListBehavior) != 0;
}
void ZtField::SetListBehavior(ZtExecContext&, bool value)
{
    // Hilites are dropped before the flag flips, while the field is still in its old mode. This
    // happens for an open field even when the value turns out to be the same, so setting
    // listBehavior to true on a list also clears its selection.
    if (GetOpenCount() != 0) ClearHilites();
    if (!ChangeFieldFlag(kZtFieldFlagListBehavior, value)) return;
    if (value) {
        // A list field must not wrap and must be locked. SetDontWrap and SetFlagProperty uphold
        // these two rules later; switching the list behaviour off leaves both flags set.
        ChangeFlags(kZtFieldFlagDontWrap | kZtFieldFlagLockText, true);
    } else if ((GetState() & kZtObjectStateKeyboardFocus) != 0 && g_screen != nullptr) {
        // The insertion point comes back: the blink timer starts again.
        g_screen->DelayMessage(this, ZtNAME("internal"), double(g_blinkRate));
    }
    RelayoutKeep();
}

void ZtField::GetMultipleHilites(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagMultipleHilites) != 0;
}
void ZtField::SetMultipleHilites(ZtExecContext&, bool value)
{
    ChangeFieldFlag(kZtFieldFlagMultipleHilites, value);
}

void ZtField::GetNonContiguousHilites(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagNonContiguousHilites) != 0;
}
void ZtField::SetNonContiguousHilites(ZtExecContext&, bool value)
{
    ChangeFieldFlag(kZtFieldFlagNonContiguousHilites, value);
}

void ZtField::GetCursorMovement(ZtExecContext&, int32_t& r_code)
{
    r_code = m_cursor_movement;
}
void ZtField::SetCursorMovement(ZtExecContext&, int32_t code)
{
    m_cursor_movement = code;
}

void ZtField::GetTextDirection(ZtExecContext&, int32_t& r_code)
{
    r_code = m_text_direction;
}
void ZtField::SetTextDirection(ZtExecContext&, int32_t code)
{
    m_text_direction = code;
    RelayoutTop();
}

// ---- Whole-text forms.

void ZtField::GetText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_text)
{
    if (!ExportText(context, part_id, 0, kWholeText, r_text)) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetText(ZtExecContext& context, uint32_t, ZtStringRef text)
{
    // The part id is not used here: the text replaces that of the field as it stands, with a null
    // paragraph list as the first argument.
    if (!SetText(nullptr, text, false)) context.SetStatus(kZtExecStatusError);
}

void ZtField::GetUnicodeText(ZtExecContext& context, uint32_t part_id, ZtDataRef& r_text)
{
    r_text = nullptr;
    ZtStringRef text = nullptr;
    // GetText reports failure through the context, so the status is checked before encoding. The
    // intermediate string belongs to this method and is released on both paths, also when the
    // export failed after it had produced something.
    GetText(context, part_id, text);
    if (!IsStopped(context)) EncodeUtf16(context, text, r_text);
    if (text != nullptr) ZtValueRelease(text);
}

void ZtField::SetUnicodeText(ZtExecContext& context, uint32_t part_id, ZtDataRef data)
{
    ZtStringRef text = nullptr;
    if (!ZtStringDecode(data, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The decoded string is a reference owned by this method. It is given up after the setter
    // returns, whether or not the setter put the context in error.
    SetText(context, part_id, text);
    ZtValueRelease(text);
}

void ZtField::GetHtmlText(ZtExecContext& context, uint32_t part_id, ZtValueRef& r_html)
{
    // The export fills a data reference, while the property hands out a general value, so a local
    // of the exact type stands between them. It starts as null, and r_html is assigned on failure
    // too, so the caller does not read an unset reference.
    ZtDataRef html = nullptr;
    if (!ExportHtml(context, part_id, 0, kWholeText, false, html)) context.SetStatus(kZtExecStatusError);
    r_html = html;
}

void ZtField::GetEffectiveHtmlText(ZtExecContext& context, uint32_t part_id, ZtValueRef& r_html)
{
    ZtDataRef html = nullptr;
    // Differs from GetHtmlText in the flag before the result, which asks the export for effective
    // values.
    if (!ExportHtml(context, part_id, 0, kWholeText, true, html)) context.SetStatus(kZtExecStatusError);
    r_html = html;
}

void ZtField::GetRtfText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_rtf)
{
    if (!ExportRtf(context, part_id, 0, kWholeText, r_rtf)) context.SetStatus(kZtExecStatusError);
}

void ZtField::GetStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array)
{
    // The two flags choose formatted and effective output, in that order. The four styled text
    // getters cover the combinations: false and false here, false and true for effective, true and
    // false for formatted, and both true for effective formatted.
    if (!ExportStyledText(context, part_id, 0, kWholeText, false, false, r_array))
        context.SetStatus(kZtExecStatusError);
}

void ZtField::GetEffectiveStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array)
{
    if (!ExportStyledText(context, part_id, 0, kWholeText, false, true, r_array))
        context.SetStatus(kZtExecStatusError);
}

void ZtField::GetFormattedStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array)
{
    if (!ExportStyledText(context, part_id, 0, kWholeText, true, false, r_array))
        context.SetStatus(kZtExecStatusError);
}

void ZtField::GetEffectiveFormattedStyledText(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array)
{
    if (!ExportStyledText(context, part_id, 0, kWholeText, true, true, r_array))
        context.SetStatus(kZtExecStatusError);
}

void ZtField::GetPlainText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_text)
{
    if (!ExportPlainText(context, part_id, 0, kWholeText, r_text)) context.SetStatus(kZtExecStatusError);
}

void ZtField::GetUnicodePlainText(ZtExecContext& context, uint32_t part_id, ZtDataRef& r_text)
{
    r_text = nullptr;
    ZtStringRef text = nullptr;
    GetPlainText(context, part_id, text);
    // Nothing is encoded once the export stopped the context.
    if (!IsStopped(context)) EncodeUtf16(context, text, r_text);
    if (text != nullptr) ZtValueRelease(text);
}

void ZtField::GetFormattedText(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_text)
{
    if (!ExportFormattedText(context, part_id, 0, kWholeText, r_text)) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetFormattedText(ZtExecContext& context, uint32_t, ZtStringRef text)
{
    // Paragraphs end at blank lines: single line breaks are wraps of the formatted form.
    if (!SetText(nullptr, text, true)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Runs after a successful SetText; a failure returns above with the context in error and
    // without this layout.
    RelayoutKeep();
}

void ZtField::GetUnicodeFormattedText(ZtExecContext& context, uint32_t part_id, ZtDataRef& r_text)
{
    r_text = nullptr;
    ZtStringRef text = nullptr;
    GetFormattedText(context, part_id, text);
    if (!IsStopped(context)) EncodeUtf16(context, text, r_text);
    if (text != nullptr) ZtValueRelease(text);
}

void ZtField::SetUnicodeFormattedText(ZtExecContext& context, uint32_t part_id, ZtDataRef data)
{
    ZtStringRef text = nullptr;
    if (!ZtStringDecode(data, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Going through SetFormattedText and not SetText keeps the rule that paragraphs end at blank
    // lines for UTF-16 input as well.
    SetFormattedText(context, part_id, text);
    ZtValueRelease(text);
}

void ZtField::GetLabel(ZtExecContext&, ZtStringRef& r_label)
{
    // The caller receives a reference of its own and has to release it; a field without a label
    // gives null.
    r_label = m_label != nullptr ? ZtRetain(m_label) : nullptr;
}
void ZtField::SetLabel(ZtExecContext&, ZtStringRef label)
{
    if (m_label != nullptr && ZtStringIsEqualTo(label, m_label, kZtStringOptionCompareExact)) return;
    ZtStringRef old = m_label;
    // The field owns one reference to its label. The new string is retained and stored before the
    // old one is released, so m_label does not point at a released string at any moment in
    // between.
    m_label = ZtRetain(label);
    if (old != nullptr) ZtValueRelease(old);
}

void ZtField::GetToggleHilites(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagToggleHilites) != 0;
}
void ZtField::SetToggleHilites(ZtExecContext&, bool value)
{
    ChangeFieldFlag(kZtFieldFlagToggleHilites, value);
}

void ZtField::GetThreeDHilite(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtFieldFlagThreeDHilite) != 0;
}
void ZtField::SetThreeDHilite(ZtExecContext&, bool value)
{
    if (ChangeFieldFlag(kZtFieldFlagThreeDHilite, value)) RelayoutLight();
}

// Reports native, Unicode or mixed for one card's text. Native, native, Unicode gives mixed at the
// third paragraph, where the walk stops; if all agree, the answer set from the first stands. A
// card with no paragraphs reports native.
void ZtField::GetEncoding(ZtExecContext&, uint32_t part_id, int32_t& r_encoding)
{
    r_encoding = kEncodingNative;
    ZtParagraph* first = GetParagraphsForCard(part_id);
    if (first == nullptr) return;
    // The first paragraph decides what the others must match.
    bool native = first->IsNativeText();
    r_encoding = native ? kEncodingNative : kEncodingUnicode;
    for (ZtParagraph* paragraph = NextParagraph(first, first); paragraph != nullptr;
         paragraph = NextParagraph(paragraph, first)) {
        if (paragraph->IsNativeText() != native) {
            r_encoding = kEncodingMixed;
            return;
        }
    }
}

void ZtField::GetHilitedLines(ZtExecContext& context, uint32_t& r_count, int32_t*& r_lines)
{
    r_count = 0;
    r_lines = nullptr;
    if (GetOpenCount() == 0 || (GetFlags() & kZtFieldFlagListBehavior) == 0) return;
    ZtParagraph* first = GetParagraphsForCard(0);
    uint32_t count = 0;
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextParagraph(paragraph, first))
        if (paragraph->GetHilite()) count++;
    if (count == 0) return;
    // r_count is still 0 here, so a failed allocation does not leave the caller with a count that
    // has no array behind it.
    if (!ZtMemoryNewArray(count, r_lines)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Line numbers start at 1 and advance for every paragraph, hilited or not, while r_count
    // advances per hit and serves as the write index. It ends equal to the count of the first
    // pass, as nothing changes a hilite in between.
    uint32_t number = 1;
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextParagraph(paragraph, first), number++)
        if (paragraph->GetHilite()) r_lines[r_count++] = int32_t(number);
}

void ZtField::SetHilitedLines(ZtExecContext&, uint32_t count, const uint32_t* lines)
{
    if (GetOpenCount() == 0) return;
    // On an open field that is not a list the lines are ignored and just the redraw below takes
    // place.
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) SetHilitedLines(lines, count, true);
    RedrawIfOpen();
}

// The value is written through the pointer the caller passes in, so it must refer to valid
// storage; the pointer itself is left alone.
void ZtField::GetTextAlign(ZtExecContext&, int32_t*& x_align)
{
    *x_align = int32_t(GetFlags() & kZtFieldFlagAlignMask);
}
void ZtField::SetTextAlign(ZtExecContext&, const int32_t* align)
{
    // The old alignment bits must go before the new ones are set, since setting only adds bits:
    // old bits 01 and new bits 10 would otherwise combine to 11. A null align stops after the
    // clearing and leaves all alignment bits at zero. The mask keeps a stray value from touching
    // other flags.
    ChangeFlags(kZtFieldFlagAlignMask, false);
    if (align != nullptr) ChangeFlags(uint32_t(*align) & kZtFieldFlagAlignMask, true);
    RelayoutTop();
}
void ZtField::GetEffectiveTextAlign(ZtExecContext&, int32_t& r_align)
{
    r_align = int32_t(GetFlags() & kZtFieldFlagAlignMask);
}

// ---- lockText and traversalOn.

void ZtField::SetFlagProperty(ZtExecContext&, uint32_t property, bool value)
{
    uint32_t bit = property == kPropertyLockText ? kZtFieldFlagLockText : uint32_t(kZtObjectFlagTraversal);
    uint32_t flags = GetFlags();
    uint32_t wanted = value ? (flags | bit) : (flags & ~bit);
    if ((flags & kZtFieldFlagListBehavior) != 0) {
        // A list field is always locked; the setter goes on to bring the rest up to date.
        ChangeFlags(kZtFieldFlagLockText, true);
        wanted |= kZtFieldFlagLockText;
    } else if (wanted == flags) {
        return;
    }
    // Read after the list branch has forced the lock, so for a list field this is true and matches
    // the wanted state, and the input method is left alone.
    bool was_locked = (GetFlags() & kZtFieldFlagLockText) != 0;
    // On a list field, setting lockText to false clears the lock at this point. The wanted flags
    // had the lock put back in the list branch, so the next step sets it again and the field stays
    // locked.
    ChangeFlags(bit, value);
    if ((wanted & kZtFieldFlagLockText) != 0) ChangeFlags(kZtFieldFlagLockText, true);
    GiveBackTextCursor();
    bool focused = (GetState() & kZtObjectStateKeyboardFocus) != 0;
    // A focused field that may no longer take part in traversal has to give up the focus. The
    // selection is removed first, while the field still has it, and then the card moves on to the
    // next control. Without a current card the focus stays where it is.
    if (focused && (wanted & kZtObjectFlagTraversal) == 0) {
        Unselect(true, true);
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) card->FocusNext(false);
    }
    bool locked = (wanted & kZtFieldFlagLockText) != 0;
    // The focus state is read again and not taken from the earlier local, because FocusNext may
    // have moved the focus away. The input method is switched on for an unlocked field and off for
    // a locked one, and just when the lock changed.
    if (locked != was_locked && (GetState() & kZtObjectStateKeyboardFocus) != 0) ZtModeConfigureIme(!locked);
    // Scrollbars never take part in traversal.
    for (ZtControl* scrollbar : {m_hscrollbar, m_vscrollbar})
        if (scrollbar != nullptr) scrollbar->SetFlag(kZtObjectFlagTraversal, false);
    RelayoutLight();
}

void ZtField::SetTraversalOn(ZtExecContext& context, bool on)
{
    SetFlagProperty(context, kPropertyTraversalOn, on);
}

// ---- Overrides: the inherited setter, then the text is laid out again.

void ZtField::SetTextHeight(ZtExecContext& context, const uint16_t* height)
{
    // The base class is named explicitly in this and the following overrides; an unqualified call
    // would come back to this same method without end. The layout comes second so that it works
    // with the new value.
    ZtObject::SetTextHeight(context, height);
    RelayoutKeep();
}
void ZtField::SetTextFont(ZtExecContext& context, ZtStringRef font)
{
    ZtObject::SetTextFont(context, font);
    RelayoutKeep();
}
void ZtField::SetTextSize(ZtExecContext& context, const uint16_t* size)
{
    ZtObject::SetTextSize(context, size);
    RelayoutKeep();
}
void ZtField::SetTextStyle(ZtExecContext& context, void* style)
{
    ZtObject::SetTextStyle(context, style);
    RelayoutKeep();
}
void ZtField::SetShowBorder(ZtExecContext& context, bool show)
{
    ZtControl::SetShowBorder(context, show);
    RelayoutKeep();
}
void ZtField::SetBorderWidth(ZtExecContext& context, uint16_t width)
{
    ZtObject::SetBorderWidth(context, width);
    RelayoutKeep();
}
void ZtField::SetOpaque(ZtExecContext& context, bool opaque)
{
    ZtControl::SetOpaque(context, opaque);
    RelayoutKeep();
}
void ZtField::SetShadow(ZtExecContext& context, void* shadow)
{
    ZtControl::SetShadow(context, shadow);
    RelayoutKeep();
}
void ZtField::SetThreeD(ZtExecContext& context, bool threed)
{
    ZtObject::SetThreeD(context, threed);
    // The scrollbars are controls with flags of their own, so they are brought into line after the
    // inherited setter has changed the field and before the layout. SetEnabled and SetDisabled
    // keep the same order.
    SyncScrollbarFlags();
    RelayoutKeep();
}
void ZtField::SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled)
{
    ZtObject::SetEnabled(context, part_id, enabled);
    SyncScrollbarFlags();
    RelayoutKeep();
}
void ZtField::SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled)
{
    ZtObject::SetDisabled(context, part_id, disabled);
    SyncScrollbarFlags();
    RelayoutKeep();
}
void ZtField::SetWidth(ZtExecContext& context, uint16_t width)
{
    ZtObject::SetWidth(context, width);
    RelayoutKeep();
}
void ZtField::SetEffectiveWidth(ZtExecContext& context, uint16_t width)
{
    ZtObject::SetEffectiveWidth(context, width);
    RelayoutKeep();
}
void ZtField::SetHeight(ZtExecContext& context, uint16_t height)
{
    ZtObject::SetHeight(context, height);
    RelayoutKeep();
}
void ZtField::SetEffectiveHeight(ZtExecContext& context, uint16_t height)
{
    ZtObject::SetEffectiveHeight(context, height);
    RelayoutKeep();
}
void ZtField::SetRectangle(ZtExecContext& context, ZtRectangle rect)
{
    ZtObject::SetRectangle(context, rect);
    RelayoutKeep();
}
void ZtField::SetEffectiveRectangle(ZtExecContext& context, ZtRectangle rect)
{
    ZtObject::SetEffectiveRectangle(context, rect);
    RelayoutKeep();
}
void ZtField::SetLeftMargin(int16_t value)
{
    // The margin setters take no context, so unlike the overrides above they have no way to report
    // an error from here.
    ZtControl::SetLeftMargin(value);
    RelayoutKeep();
}
void ZtField::SetRightMargin(int16_t value)
{
    ZtControl::SetRightMargin(value);
    RelayoutKeep();
}
void ZtField::SetTopMargin(int16_t value)
{
    ZtControl::SetTopMargin(value);
    RelayoutKeep();
}
void ZtField::SetBottomMargin(int16_t value)
{
    ZtControl::SetBottomMargin(value);
    RelayoutKeep();
}
void ZtField::SetMargins(const ZtMargins& margins)
{
    ZtControl::SetMargins(margins);
    RelayoutKeep();
}
