// The field property table.

#include "engine/objects/properties/field_property_table.h"

#include "engine/exec/exec_tables.h"
#include "engine/text/field.h"

namespace {

using Self = ZtField;

// Counted rows exchange a count and an array of integers.
template <void (Self::*Get)(ZtExecContext&, uint32_t&, int32_t*&)>
void GetCountedAdapter(ZtExecContext& context, void* handle, uint32_t& r_count, int32_t*& r_values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_count, r_values);
}

template <void (Self::*Set)(ZtExecContext&, uint32_t, const uint32_t*)>
void SetCountedAdapter(ZtExecContext& context, void* handle, uint32_t count, const uint32_t* values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Set)(context, count, values);
}

// Chunk rows get the card and the range of the text.
template <auto Member, typename... Arguments>
void ChunkAdapter(ZtExecContext& context, void* handle, Arguments... arguments)
{
    ZtObjectChunkHandle* target = static_cast<ZtObjectChunkHandle*>(handle);
    (static_cast<Self*>(target->object)->*Member)(context, target->part_id, target->start, target->finish,
                                                 arguments...);
}

// The rows of one text style attribute also get the attribute's name.
template <bool kEffective>
void GetStyleElementAdapter(ZtExecContext& context, void* handle, bool& r_mixed, bool*& x_value)
{
    ZtObjectChunkHandle* target = static_cast<ZtObjectChunkHandle*>(handle);
    static_cast<Self*>(target->object)
        ->GetTextStyleElementOfRange(context, target->part_id, target->start, target->finish, target->index,
                                     kEffective, r_mixed, x_value);
}

void SetStyleElementAdapter(ZtExecContext& context, void* handle, const bool* value)
{
    ZtObjectChunkHandle* target = static_cast<ZtObjectChunkHandle*>(handle);
    static_cast<Self*>(target->object)
        ->SetTextStyleElementOfRange(context, target->part_id, target->start, target->finish, target->index,
                                     value);
}

#define ZT_CHUNK(member, ...) ZtPropertyAccessorOf(&ChunkAdapter<&Self::member, __VA_ARGS__>)
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
#define ZT_GET_PART(T, member) ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, T, &Self::member>)
#define ZT_SET_PART(T, member) ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, T, &Self::member>)
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)
#define ZT_SET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::member>)
#define ZT_GET_RECORD_PART(member)                                                                           \
    ZtPropertyAccessorOf(&ZtPropertyGetRecordWithPartAdapter<Self, &Self::member>)
#define ZT_SET_RECORD_PART(member)                                                                           \
    ZtPropertyAccessorOf(&ZtPropertySetRecordWithPartAdapter<Self, &Self::member>)
#define ZT_GET_COUNTED(member) ZtPropertyAccessorOf(&GetCountedAdapter<&Self::member>)
#define ZT_SET_COUNTED(member) ZtPropertyAccessorOf(&SetCountedAdapter<&Self::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind. The whole-field rows come first, then the rows of a range of characters
// (kind 1) and of the paragraphs a range touches (kind 2). Pairs give the plain row first and the
// effective row second.
// clang-format off
const ZtPropertyTableRow kFieldRows[] = {
    {545, false, 1, nullptr, ZT_GET(bool, GetAutoTab), ZT_SET(bool, SetAutoTab), false, false, 0}, // "autotab"
    {546, false, 1, nullptr, ZT_GET(bool, GetDontSearch), ZT_SET(bool, SetDontSearch), false, false, 0}, // "dontsearch"
    {547, false, 1, nullptr, ZT_GET(bool, GetDontWrap), ZT_SET(bool, SetDontWrap), false, false, 0}, // "dontwrap"
    {548, false, 1, nullptr, ZT_GET(bool, GetFixedLineHeight), ZT_SET(bool, SetFixedLineHeight), false, false, 0}, // "fixedlineheight"
    {551, false, 1, nullptr, ZT_GET(bool, GetLockText), ZT_SET(bool, SetLockText), false, false, 0}, // "locktext"
    {552, false, 1, nullptr, ZT_GET(bool, GetSharedText), ZT_SET(bool, SetSharedText), false, false, 0}, // "sharedtext"
    {553, false, 1, nullptr, ZT_GET(bool, GetShowLines), ZT_SET(bool, SetShowLines), false, false, 0}, // "showlines"
    {584, false, 1, nullptr, ZT_GET(bool, GetHGrid), ZT_SET(bool, SetHGrid), false, false, 0}, // "hgrid"
    {585, false, 1, nullptr, ZT_GET(bool, GetVGrid), ZT_SET(bool, SetVGrid), false, false, 0}, // "vgrid"
    {455, false, 22, kZtInterfaceFieldStyleTypeInfo, ZT_GET(int32_t, GetStyle), ZT_SET(int32_t, SetStyle), false, false, 0}, // "style"
    {459, false, 1, nullptr, ZT_GET(bool, GetAutoHilite), ZT_SET(bool, SetAutoHilite), false, false, 0}, // "autohilite"
    {458, false, 1, nullptr, ZT_GET(bool, GetAutoArm), ZT_SET(bool, SetAutoArm), false, false, 0}, // "autoarm"
    {550, false, 2, nullptr, ZT_GET(int16_t, GetFirstIndent), ZT_SET(int16_t, SetFirstIndent), false, false, 0}, // "firstindent"
    {549, false, 1, nullptr, ZT_GET(bool, GetWideMargins), ZT_SET(bool, SetWideMargins), false, false, 0}, // "widemargins"
    {559, false, 3, nullptr, ZT_GET(int32_t, GetHScroll), ZT_SET(int32_t, SetHScroll), false, false, 0}, // "hscroll"
    {560, false, 3, nullptr, ZT_GET(int32_t, GetVScroll), ZT_SET(int32_t, SetVScroll), false, false, 0}, // "vscroll"
    {561, false, 1, nullptr, ZT_GET(bool, GetHScrollbar), ZT_SET(bool, SetHScrollbar), false, false, 0}, // "hscrollbar"
    {562, false, 1, nullptr, ZT_GET(bool, GetVScrollbar), ZT_SET(bool, SetVScrollbar), false, false, 0}, // "vscrollbar"
    {565, false, 5, nullptr, ZT_GET(uint16_t, GetScrollbarWidth), ZT_SET(uint16_t, SetScrollbarWidth), false, false, 0}, // "scrollbarwidth"
    {556, false, 2, nullptr, ZT_GET(int16_t, GetFormattedWidth), nullptr, false, false, 0}, // "formattedwidth"
    {557, false, 2, nullptr, ZT_GET(int16_t, GetFormattedHeight), nullptr, false, false, 0}, // "formattedheight"
    {566, false, 1, nullptr, ZT_GET(bool, GetListBehavior), ZT_SET(bool, SetListBehavior), false, false, 0}, // "listbehavior"
    {577, false, 1, nullptr, ZT_GET(bool, GetMultipleHilites), ZT_SET(bool, SetMultipleHilites), false, false, 0}, // "multiplehilites"
    {578, false, 1, nullptr, ZT_GET(bool, GetNonContiguousHilites), ZT_SET(bool, SetNonContiguousHilites), false, false, 0}, // "noncontiguoushilites"
    {640, false, 22, kZtInterfaceCursorMovementTypeInfo, ZT_GET(int32_t, GetCursorMovement), ZT_SET(int32_t, SetCursorMovement), false, false, 0}, // "cursormovement"
    {641, false, 22, kZtInterfaceTextDirectionTypeInfo, ZT_GET(int32_t, GetTextDirection), ZT_SET(int32_t, SetTextDirection), false, false, 0}, // "textdirection"
    {567, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetText), ZT_SET_PART(ZtStringRef, SetText), false, false, 0}, // "text"
    {568, false, 12, nullptr, ZT_GET_PART(ZtDataRef, GetUnicodeText), ZT_SET_PART(ZtDataRef, SetUnicodeText), false, false, 0}, // "unicodetext"
    {569, false, 0, nullptr, ZT_GET_PART(ZtValueRef, GetHtmlText), ZT_SET_PART(ZtValueRef, SetHtmlText), true, false, 0}, // "htmltext"
    {569, true, 0, nullptr, ZT_GET_PART(ZtValueRef, GetEffectiveHtmlText), nullptr, true, false, 0}, // "htmltext"
    {570, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetRtfText), ZT_SET_PART(ZtStringRef, SetRtfText), false, false, 0}, // "rtftext"
    {571, false, 20, nullptr, ZT_GET_PART(ZtArrayRef, GetStyledText), ZT_SET_PART(ZtArrayRef, SetStyledText), true, false, 0}, // "styledtext"
    {571, true, 20, nullptr, ZT_GET_PART(ZtArrayRef, GetEffectiveStyledText), nullptr, true, false, 0}, // "styledtext"
    {572, false, 20, nullptr, ZT_GET_PART(ZtArrayRef, GetFormattedStyledText), nullptr, true, false, 0}, // "formattedstyledtext"
    {572, true, 20, nullptr, ZT_GET_PART(ZtArrayRef, GetEffectiveFormattedStyledText), nullptr, true, false, 0}, // "formattedstyledtext"
    {573, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetPlainText), nullptr, false, false, 0}, // "plaintext"
    {574, false, 12, nullptr, ZT_GET_PART(ZtDataRef, GetUnicodePlainText), nullptr, false, false, 0}, // "unicodeplaintext"
    {575, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetFormattedText), ZT_SET_PART(ZtStringRef, SetFormattedText), false, false, 0}, // "formattedtext"
    {576, false, 12, nullptr, ZT_GET_PART(ZtDataRef, GetUnicodeFormattedText), ZT_SET_PART(ZtDataRef, SetUnicodeFormattedText), false, false, 0}, // "unicodeformattedtext"
    {492, false, 11, nullptr, ZT_GET(ZtStringRef, GetLabel), ZT_SET(ZtStringRef, SetLabel), false, false, 0}, // "label"
    {581, false, 1, nullptr, ZT_GET(bool, GetToggleHilites), ZT_SET(bool, SetToggleHilites), false, false, 0}, // "togglehilites"
    {582, false, 1, nullptr, ZT_GET(bool, GetThreeDHilite), ZT_SET(bool, SetThreeDHilite), false, false, 0}, // "threedhilite"
    {606, false, 22, kZtInterfaceEncodingTypeInfo, ZT_GET_PART(int32_t, GetEncoding), nullptr, false, false, 0}, // "encoding"
    {579, false, 42, nullptr, ZT_GET_COUNTED(GetHilitedLines), ZT_SET_COUNTED(SetHilitedLines), false, false, 0}, // "hilitedlines"
    {603, false, 23, kZtInterfaceFieldRangesTypeInfo, ZT_GET_RECORD_PART(GetFlaggedRanges), ZT_SET_RECORD_PART(SetFlaggedRanges), false, false, 0}, // "flaggedranges"
    {580, false, 42, nullptr, ZT_GET_COUNTED(GetTabStops), ZT_SET_COUNTED(SetTabStops), false, false, 0}, // "tabstops"
    {604, false, 23, kZtInterfaceFieldTabAlignmentsTypeInfo, ZT_GET_RECORD(GetTabAlign), ZT_SET_RECORD(SetTabAlign), false, false, 0}, // "tabalign"
    {605, false, 42, nullptr, ZT_GET_COUNTED(GetTabWidths), ZT_SET_COUNTED(SetTabWidths), false, false, 0}, // "tabwidths"
    {586, false, 37, nullptr, ZT_GET_COUNTED(GetPageHeights), nullptr, false, false, 0}, // "pageheights"
    {587, false, 23, kZtInterfaceFieldRangesTypeInfo, ZT_GET_RECORD(GetPageRanges), nullptr, false, false, 0}, // "pageranges"
    {295, false, 33, kZtInterfaceTextAlignTypeInfo, ZT_GET(int32_t*, GetTextAlign), ZT_SET(const int32_t*, SetTextAlign), true, false, 0}, // "textalign"
    {295, true, 22, kZtInterfaceTextAlignTypeInfo, ZT_GET(int32_t, GetEffectiveTextAlign), nullptr, true, false, 0}, // "textalign"
    {567, false, 11, nullptr, ZT_CHUNK(GetTextOfRange, ZtStringRef&), ZT_CHUNK(SetTextOfRange, ZtStringRef), false, false, 1}, // "text"
    {568, false, 12, nullptr, ZT_CHUNK(GetUnicodeTextOfRange, ZtDataRef&), ZT_CHUNK(SetUnicodeTextOfRange, ZtDataRef), false, false, 1}, // "unicodetext"
    {573, false, 11, nullptr, ZT_CHUNK(GetPlainTextOfRange, ZtStringRef&), nullptr, false, false, 1}, // "plaintext"
    {574, false, 12, nullptr, ZT_CHUNK(GetUnicodePlainTextOfRange, ZtDataRef&), nullptr, false, false, 1}, // "unicodeplaintext"
    {575, false, 11, nullptr, ZT_CHUNK(GetFormattedTextOfRange, ZtStringRef&), nullptr, false, false, 1}, // "formattedtext"
    {576, false, 12, nullptr, ZT_CHUNK(GetUnicodeFormattedTextOfRange, ZtDataRef&), nullptr, false, false, 1}, // "unicodeformattedtext"
    {570, false, 11, nullptr, ZT_CHUNK(GetRtfTextOfRange, ZtStringRef&), ZT_CHUNK(SetRtfTextOfRange, ZtStringRef), false, false, 1}, // "rtftext"
    {569, false, 0, nullptr, ZT_CHUNK(GetHtmlTextOfRange<false>, ZtValueRef&), ZT_CHUNK(SetHtmlTextOfRange, ZtValueRef), true, false, 1}, // "htmltext"
    {569, true, 0, nullptr, ZT_CHUNK(GetHtmlTextOfRange<true>, ZtValueRef&), nullptr, true, false, 1}, // "htmltext" effective
    {571, false, 20, nullptr, ZT_CHUNK(GetStyledTextOfRange<false, false>, ZtArrayRef&), ZT_CHUNK(SetStyledTextOfRange, ZtArrayRef), true, false, 1}, // "styledtext"
    {571, true, 20, nullptr, ZT_CHUNK(GetStyledTextOfRange<false, true>, ZtArrayRef&), nullptr, true, false, 1}, // "styledtext" effective
    {572, false, 20, nullptr, ZT_CHUNK(GetStyledTextOfRange<true, false>, ZtArrayRef&), nullptr, true, false, 1}, // "formattedstyledtext"
    {572, true, 20, nullptr, ZT_CHUNK(GetStyledTextOfRange<true, true>, ZtArrayRef&), nullptr, true, false, 1}, // "formattedstyledtext" effective
    {591, false, 8, nullptr, ZT_CHUNK(GetCharIndexOfRange, uint32_t&), nullptr, false, false, 1}, // "charindex"
    {592, false, 8, nullptr, ZT_CHUNK(GetLineIndexOfRange, uint32_t&), nullptr, false, false, 1}, // "lineindex"
    {555, false, 3, nullptr, ZT_CHUNK(GetFormattedTopOfRange, int32_t&), nullptr, false, false, 1}, // "formattedtop"
    {554, false, 3, nullptr, ZT_CHUNK(GetFormattedLeftOfRange, int32_t&), nullptr, false, false, 1}, // "formattedleft"
    {556, false, 3, nullptr, ZT_CHUNK(GetFormattedWidthOfRange, int32_t&), nullptr, false, false, 1}, // "formattedwidth"
    {557, false, 3, nullptr, ZT_CHUNK(GetFormattedHeightOfRange, int32_t&), nullptr, false, false, 1}, // "formattedheight"
    {558, false, 14, nullptr, ZT_CHUNK(GetFormattedRectOfRange, ZtRectangle&), nullptr, false, false, 1}, // "formattedrect"
    {588, false, 56, nullptr, ZT_CHUNK(GetLinkTextOfRange, bool&, ZtStringRef&), ZT_CHUNK(SetLinkTextOfRange, ZtStringRef), false, false, 1}, // "linktext"
    {589, false, 56, nullptr, ZT_CHUNK(GetImageSourceOfRange, bool&, ZtStringRef&), ZT_CHUNK(SetImageSourceOfRange, ZtStringRef), false, false, 1}, // "imagesource"
    {590, false, 56, nullptr, ZT_CHUNK(GetMetadataOfRange, bool&, ZtStringRef&), ZT_CHUNK(SetMetadataOfRange, ZtStringRef), false, false, 1}, // "metadata"
    {495, false, 45, nullptr, ZT_CHUNK(GetVisitedOfRange, bool&, bool&), ZT_CHUNK(SetVisitedOfRange, bool), false, false, 1}, // "visited"
    {606, false, 22, kZtInterfaceEncodingTypeInfo, ZT_CHUNK(GetEncodingOfRange, int32_t&), nullptr, false, false, 1}, // "encoding"
    {602, false, 45, nullptr, ZT_CHUNK(GetFlaggedOfRange, bool&, bool&), ZT_CHUNK(SetFlaggedOfRange, bool), false, false, 1}, // "flagged"
    {603, false, 23, kZtInterfaceFieldRangesTypeInfo, ZT_CHUNK(GetFlaggedRangesOfRange, void*), ZT_CHUNK(SetFlaggedRangesOfRange, void*), false, false, 1}, // "flaggedranges"
    {237, false, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetRunColorOfRange<0>, bool&, void*), ZT_CHUNK(SetRunColorOfRange<0>, void*), true, false, 1}, // "forecolor"
    {237, true, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetEffectiveRunColorOfRange<0>, bool&, void*), nullptr, true, false, 1}, // "forecolor" effective
    {238, false, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetRunColorOfRange<1>, bool&, void*), ZT_CHUNK(SetRunColorOfRange<1>, void*), true, false, 1}, // "backcolor"
    {238, true, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetEffectiveRunColorOfRange<1>, bool&, void*), nullptr, true, false, 1}, // "backcolor" effective
    {296, false, 56, nullptr, ZT_CHUNK(GetTextFontOfRange, bool&, ZtStringRef&), ZT_CHUNK(SetTextFontOfRange, ZtStringRef), true, false, 1}, // "textfont"
    {296, true, 56, nullptr, ZT_CHUNK(GetEffectiveTextFontOfRange, bool&, ZtStringRef&), nullptr, true, false, 1}, // "textfont" effective
    {298, false, 54, nullptr, ZT_CHUNK(GetTextSizeOfRange, bool&, uint16_t*&), ZT_CHUNK(SetTextSizeOfRange, const uint16_t*), true, false, 1}, // "textsize"
    {298, true, 54, nullptr, ZT_CHUNK(GetEffectiveTextSizeOfRange, bool&, uint16_t*&), nullptr, true, false, 1}, // "textsize" effective
    {657, false, 57, kZtInterfaceTextStyleTypeInfo, ZT_CHUNK(GetTextStyleOfRange, bool&, void*), ZT_CHUNK(SetTextStyleOfRange, void*), true, false, 1}, // "textstyle"
    {657, true, 57, kZtInterfaceTextStyleTypeInfo, ZT_CHUNK(GetEffectiveTextStyleOfRange, bool&, void*), nullptr, true, false, 1}, // "textstyle" effective
    {299, false, 51, nullptr, ZT_CHUNK(GetTextShiftOfRange, bool&, int16_t*&), ZT_CHUNK(SetTextShiftOfRange, const int16_t*), true, false, 1}, // "textshift"
    {299, true, 51, nullptr, ZT_CHUNK(GetEffectiveTextShiftOfRange, bool&, int16_t*&), nullptr, true, false, 1}, // "textshift" effective
    {657, false, 50, nullptr, ZtPropertyAccessorOf(&GetStyleElementAdapter<false>), ZtPropertyAccessorOf(&SetStyleElementAdapter), true, true, 1}, // "textstyle"[style]
    {657, true, 50, nullptr, ZtPropertyAccessorOf(&GetStyleElementAdapter<true>), nullptr, true, true, 1}, // "textstyle"[style] effective
    {295, false, 59, kZtInterfaceTextAlignTypeInfo, ZT_CHUNK(GetTextAlignOfParagraphs, bool&, int32_t*&), ZT_CHUNK(SetTextAlignOfParagraphs, const int32_t*), true, false, 2}, // "textalign"
    {295, true, 58, kZtInterfaceTextAlignTypeInfo, ZT_CHUNK(GetEffectiveTextAlignOfParagraphs, bool&, int32_t&), nullptr, true, false, 2}, // "textalign" effective
    {593, false, 58, kZtInterfaceListStyleTypeInfo, ZT_CHUNK(GetListStyleOfParagraphs, bool&, int32_t&), ZT_CHUNK(SetListStyleOfParagraphs, int32_t), false, false, 2}, // "liststyle"
    {594, false, 54, nullptr, ZT_CHUNK(GetListDepthOfParagraphs, bool&, uint16_t*&), ZT_CHUNK(SetListDepthOfParagraphs, const uint16_t*), false, false, 2}, // "listdepth"
    {595, false, 51, nullptr, ZT_CHUNK(GetListIndentOfParagraphs, bool&, int16_t*&), ZT_CHUNK(SetListIndentOfParagraphs, const int16_t*), false, false, 2}, // "listindent"
    {596, false, 54, nullptr, ZT_CHUNK(GetListIndexOfParagraphs, bool&, uint16_t*&), ZT_CHUNK(SetListIndexOfParagraphs, const uint16_t*), true, false, 2}, // "listindex"
    {596, true, 48, nullptr, ZT_CHUNK(GetEffectiveListIndexOfParagraphs, bool&, uint16_t&), nullptr, true, false, 2}, // "listindex" effective
    {550, false, 51, nullptr, ZT_CHUNK(GetParagraphNumber<0>, bool&, int16_t*&), ZT_CHUNK(SetParagraphNumber<0>, const int16_t*), true, false, 2}, // "firstindent"
    {550, true, 51, nullptr, ZT_CHUNK(GetEffectiveParagraphNumber<0>, bool&, int16_t*&), nullptr, true, false, 2}, // "firstindent" effective
    {599, false, 51, nullptr, ZT_CHUNK(GetParagraphNumber<1>, bool&, int16_t*&), ZT_CHUNK(SetParagraphNumber<1>, const int16_t*), true, false, 2}, // "leftindent"
    {599, true, 51, nullptr, ZT_CHUNK(GetEffectiveParagraphNumber<1>, bool&, int16_t*&), nullptr, true, false, 2}, // "leftindent" effective
    {600, false, 51, nullptr, ZT_CHUNK(GetParagraphNumber<2>, bool&, int16_t*&), ZT_CHUNK(SetParagraphNumber<2>, const int16_t*), true, false, 2}, // "rightindent"
    {600, true, 51, nullptr, ZT_CHUNK(GetEffectiveParagraphNumber<2>, bool&, int16_t*&), nullptr, true, false, 2}, // "rightindent" effective
    {597, false, 51, nullptr, ZT_CHUNK(GetParagraphNumber<3>, bool&, int16_t*&), ZT_CHUNK(SetParagraphNumber<3>, const int16_t*), true, false, 2}, // "spaceabove"
    {597, true, 51, nullptr, ZT_CHUNK(GetEffectiveParagraphNumber<3>, bool&, int16_t*&), nullptr, true, false, 2}, // "spaceabove" effective
    {598, false, 51, nullptr, ZT_CHUNK(GetParagraphNumber<4>, bool&, int16_t*&), ZT_CHUNK(SetParagraphNumber<4>, const int16_t*), true, false, 2}, // "spacebelow"
    {598, true, 51, nullptr, ZT_CHUNK(GetEffectiveParagraphNumber<4>, bool&, int16_t*&), nullptr, true, false, 2}, // "spacebelow" effective
    {580, false, 60, nullptr, ZT_CHUNK(GetTabsOfParagraphs<false>, bool&, uint32_t&, int32_t*&), ZT_CHUNK(SetTabsOfParagraphs<false>, uint32_t, const uint32_t*), true, false, 2}, // "tabstops"
    {580, true, 60, nullptr, ZT_CHUNK(GetEffectiveTabsOfParagraphs<false>, bool&, uint32_t&, int32_t*&), nullptr, true, false, 2}, // "tabstops" effective
    {605, false, 60, nullptr, ZT_CHUNK(GetTabsOfParagraphs<true>, bool&, uint32_t&, int32_t*&), ZT_CHUNK(SetTabsOfParagraphs<true>, uint32_t, const uint32_t*), true, false, 2}, // "tabwidths"
    {605, true, 60, nullptr, ZT_CHUNK(GetEffectiveTabsOfParagraphs<true>, bool&, uint32_t&, int32_t*&), nullptr, true, false, 2}, // "tabwidths" effective
    {604, false, 57, kZtInterfaceFieldTabAlignmentsTypeInfo, ZT_CHUNK(GetTabAlignOfParagraphs<false>, bool&, void*), ZT_CHUNK(SetTabAlignOfParagraphs, void*), true, false, 2}, // "tabalign"
    {604, true, 57, kZtInterfaceFieldTabAlignmentsTypeInfo, ZT_CHUNK(GetTabAlignOfParagraphs<true>, bool&, void*), nullptr, true, false, 2}, // "tabalign" effective
    {273, false, 53, nullptr, ZT_CHUNK(GetParagraphByte<7, false>, bool&, uint8_t*&), ZT_CHUNK(SetParagraphByte<7>, const uint8_t*), true, false, 2}, // "borderwidth"
    {273, true, 53, nullptr, ZT_CHUNK(GetParagraphByte<7, true>, bool&, uint8_t*&), nullptr, true, false, 2}, // "borderwidth" effective
    {601, false, 53, nullptr, ZT_CHUNK(GetParagraphByte<8, false>, bool&, uint8_t*&), ZT_CHUNK(SetParagraphByte<8>, const uint8_t*), true, false, 2}, // "padding"
    {601, true, 53, nullptr, ZT_CHUNK(GetParagraphByte<8, true>, bool&, uint8_t*&), nullptr, true, false, 2}, // "padding" effective
    {238, false, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetParagraphColorOfRange<0>, bool&, void*), ZT_CHUNK(SetParagraphColorOfRange<0>, void*), true, false, 2}, // "backcolor"
    {238, true, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetParagraphColorOfRange<0>, bool&, void*), nullptr, true, false, 2}, // "backcolor" effective
    {240, false, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetParagraphColorOfRange<1>, bool&, void*), ZT_CHUNK(SetParagraphColorOfRange<1>, void*), true, false, 2}, // "bordercolor"
    {240, true, 57, kZtInterfaceNamedColorTypeInfo, ZT_CHUNK(GetParagraphColorOfRange<1>, bool&, void*), nullptr, true, false, 2}, // "bordercolor" effective
    {584, false, 50, nullptr, ZT_CHUNK(GetParagraphSwitchOfRange<0>, bool&, bool*&), ZT_CHUNK(SetParagraphSwitchOfRange<0>, const bool*), true, false, 2}, // "hgrid"
    {584, true, 45, nullptr, ZT_CHUNK(GetEffectiveParagraphSwitchOfRange<0>, bool&, bool&), nullptr, true, false, 2}, // "hgrid" effective
    {585, false, 50, nullptr, ZT_CHUNK(GetParagraphSwitchOfRange<1>, bool&, bool*&), ZT_CHUNK(SetParagraphSwitchOfRange<1>, const bool*), true, false, 2}, // "vgrid"
    {585, true, 45, nullptr, ZT_CHUNK(GetEffectiveParagraphSwitchOfRange<1>, bool&, bool&), nullptr, true, false, 2}, // "vgrid" effective
    {547, false, 50, nullptr, ZT_CHUNK(GetParagraphSwitchOfRange<2>, bool&, bool*&), ZT_CHUNK(SetParagraphSwitchOfRange<2>, const bool*), true, false, 2}, // "dontwrap"
    {547, true, 45, nullptr, ZT_CHUNK(GetEffectiveParagraphSwitchOfRange<2>, bool&, bool&), nullptr, true, false, 2}, // "dontwrap" effective
    {270, false, 45, nullptr, ZT_CHUNK(GetHiddenOfParagraphs, bool&, bool&), ZT_CHUNK(SetHiddenOfParagraphs, bool), false, false, 2}, // "hidden"
    {590, false, 56, nullptr, ZT_CHUNK(GetParagraphMetadataOfRange, bool&, ZtStringRef&), ZT_CHUNK(SetParagraphMetadataOfRange, ZtStringRef), false, false, 2}, // "metadata"
};
// clang-format on
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_PART
#undef ZT_SET_PART
#undef ZT_GET_RECORD
#undef ZT_SET_RECORD
#undef ZT_GET_RECORD_PART
#undef ZT_SET_RECORD_PART
#undef ZT_GET_COUNTED
#undef ZT_SET_COUNTED
#undef ZT_CHUNK

static_assert(sizeof(kFieldRows) / sizeof(kFieldRows[0]) == kZtFieldPropertyTableSize);

} // namespace

const ZtPropertyTable kZtFieldPropertyTable = {&kZtControlPropertyTable, kZtFieldPropertyTableSize, kFieldRows};

const ZtPropertyTable* ZtField::GetPropertyTable() const
{
    return &kZtFieldPropertyTable;
}
