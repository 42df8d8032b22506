// The exec library's type-info records and the custom types built with the object's accessors.

#include "engine/exec/exec_tables.h"

#include <cmath>
#include <cstring>

#include "engine/core/number_reader.h"
#include "engine/controls/player.h"
#include "engine/exec/engine.h"
#include "engine/exec/interface/named_color.h"
#include "engine/exec/interface/stack_file_version.h"
#include "engine/exec/printing.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/control.h"
#include "engine/objects/properties/stack_property_table.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

// Constant tables tie the words of script properties to stored numbers, and describe compound
// values by a size and the functions that parse, format and free them. The records are private to
// this file and are reached through the exported pointers further down, so generic code can handle
// a value knowing only its type record. The functions at the end convert layers, shadows,
// tri-states, margins and text styles between text and the structs whose sizes the tables give.
// Parsers write their result only when the text is accepted and otherwise throw or set the error
// status; formatters hand back a string reference that the caller owns.
const ZtExecModuleRecordCount kZtExecModuleRecordCounts[] = {
    {"Interface", 473}, {"Filters", 14},    {"Network", 40},  {"Strings", 79},  {"Engine", 111},
    {"Arrays", 22},     {"Pasteboard", 69}, {"DateTime", 25}, {"Files", 93},    {"Multimedia", 47},
    {"Security", 12},   {"Text", 6},        {"Legacy", 99},   {"Scripting", 7}, {"Math", 86},
    {"Logic", 11},      {"Graphics", 19},   {"Printing", 66}, {"Server", 24},   {"Debugging", 21},
    {"Dialog", 15},     {"Ide", 3},
};

namespace {

// Sizes are this build's. The scalar values (a version number, a style word, the three words of a
// number format) have the same size everywhere; the records that hold pointers or handles belong to
// other areas and are recorded with a size that holds their 32-bit layout with every field widened
// to 64 bits, an upper bound that their own value structs replace with the exact size.
constexpr uint32_t Widened(uint32_t size32)
{
    // A 12-byte record, for instance, is given 24 bytes and a 32-byte one 64.
    return size32 * 2;
}

bool IsWord(ZtStringRef text, const char* word)
{
    // The comparison ignores case but takes the whole string, so "TOP" matches "top" while "top "
    // with a trailing space does not.
    return ZtStringIsEqualToCString(text, word, kZtStringOptionCompareCaseless);
}

// A whole unsigned 32-bit decimal integer, nothing before or after it.
bool ReadUnsigned(ZtStringRef text, uint32_t& r_value)
{
    uint32_t length = ZtStringGetLength(text);
    // Ten digits are enough for 4294967295, the largest value accepted, and the limit keeps the
    // 64-bit sum from overflowing. It counts leading zeros too, so an eleven-character
    // "00000000001" is refused.
    if (length == 0 || length > 10) return false;
    uint64_t value = 0;
    for (uint32_t i = 0; i < length; i++) {
        ZtChar c = ZtStringGetCharAtIndex(text, i);
        // Signs, spaces and decimal points fail here as well, so "-1" and "1.0" are not numbers to
        // this function.
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // The range is checked after all digits are in, because a ten-digit text can still be too
    // large: 4294967296 is refused here. r_value is left alone on every false return.
    if (value > UINT32_MAX) return false;
    r_value = uint32_t(value);
    return true;
}

void FormatNumber(ZtExecContext& context, int64_t number, ZtStringRef& r_text)
{
    // The 64-bit parameter holds both an unsigned 32-bit layer and a signed 16-bit shadow without
    // loss, so one helper serves both. On failure the text is null and the status is error.
    if (!ZtStringFormat(r_text, "%lld", static_cast<long long>(number))) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void FormatBoolean(bool value, ZtStringRef& r_text)
{
    // The shared string is retained so that the caller can release it just like a string that was
    // newly formatted.
    r_text = ZtRetain(value ? kZtTrueString : kZtFalseString);
}

// Stands in for a free function in records whose values need no release, so those records still
// have something to call.
void FreeNothing(ZtExecContext&, void*) {}

// This and the five functions after it are the entries that the custom records point to. They only
// pass their arguments on, so a conversion through a record and a direct call to the public
// function give the same result.
void ParseLayer(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtInterfaceParseLayer(context, text, r_value);
}
void FormatLayer(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    ZtInterfaceFormatLayer(context, value, r_text);
}
void ParseShadow(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtInterfaceParseShadow(context, text, r_value);
}
void FormatShadow(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    ZtInterfaceFormatShadow(context, value, r_text);
}
void ParseTriState(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtInterfaceParseTriState(context, text, r_value);
}
void FormatTriState(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    ZtInterfaceFormatTriState(context, value, r_text);
}

// ---- Enumerations.

const ZtExecEnumItem kInterfaceLookAndFeelItems[] = {
    {"Appearance Manager", 1, false},
    {"Motif", 2, false},
    {"Macintosh", 4, false},
    {"Windows 95", 5, false},
};
// The number in an enumeration record is the length of its item array, which the pointer does not
// carry, so it has to change whenever an item is added or removed. The stored values are not
// positions: here 3 is skipped and "Macintosh" is 4.
const ZtExecEnumType kInterfaceLookAndFeelType = {"Interface.LookAndFeel", 4, kInterfaceLookAndFeelItems};

const ZtExecEnumItem kInterfacePaintCompressionItems[] = {
    {"png", 7, false},
    {"jpeg", 5, false},
    {"gif", 4, false},
    {"rle", 6, false},
};
// These numbers differ from those of the image paint compression table further down, where png is
// 393216 and not 7. A value from one table must not be looked up in the other.
const ZtExecEnumType kInterfacePaintCompressionType = {"Interface.PaintCompression", 4,
                                                       kInterfacePaintCompressionItems};

const ZtExecEnumItem kInterfaceProcessTypeItems[] = {
    {"background", 0, false},
    {"foreground", 1, false},
};
const ZtExecEnumType kInterfaceProcessTypeType = {"Interface.ProcessType", 2, kInterfaceProcessTypeItems};

const ZtExecEnumItem kInterfaceSelectionModeItems[] = {
    {"surround", 0, false},
    {"intersect", 1, false},
};
const ZtExecEnumType kInterfaceSelectionModeType = {"Interface.SelectionMode", 2,
                                                    kInterfaceSelectionModeItems};

const ZtExecEnumItem kInterfaceTextAlignItems[] = {
    {"left", 0, false},     {"", 0, false},           {"center", 512, false},
    {"right", 1024, false}, {"justify", 1536, false},
};
// "left" and the empty string both give 0, so reading either one loses which was written. The
// other values are multiples of 512, and "justify" at 1536 has the bits of "center" and "right"
// together.
const ZtExecEnumType kInterfaceTextAlignType = {"Interface.TextAlign", 5, kInterfaceTextAlignItems};

const ZtExecEnumItem kInterfaceInkNamesItems[] = {
    {"clear", 0, false},
    {"srcAnd", 1, false},
    {"srcAndReverse", 2, false},
    {"srcCopy", 3, false},
    {"notSrcAnd", 4, false},
    {"noop", 5, false},
    {"srcXor", 6, false},
    {"srcOr", 7, false},
    {"notSrcAndReverse", 8, false},
    {"notSrcXor", 9, false},
    {"reverse", 10, false},
    {"srcOrReverse", 11, false},
    {"notSrcCopy", 12, false},
    {"notSrcOr", 13, false},
    {"notSrcOrReverse", 14, false},
    {"set", 15, false},
    {"srcBic", 16, false},
    {"notSrcBic", 17, false},
    {"blend", 18, false},
    {"addpin", 19, false},
    {"addOver", 20, false},
    {"subPin", 21, false},
    {"transparent", 22, false},
    {"addMax", 23, false},
    {"subOver", 24, false},
    {"adMin", 25, false},
    {"blendClear", 26, false},
    {"blendSrc", 27, false},
    {"blendDst", 28, false},
    {"blendSrcOver", 29, false},
    {"blendDstOver", 30, false},
    {"blendSrcIn", 31, false},
    {"blendDstIn", 32, false},
    {"blendSrcOut", 33, false},
    {"blendDstOut", 34, false},
    {"blendSrcAtop", 35, false},
    {"blendDstAtop", 36, false},
    {"blendXor", 37, false},
    {"blendPlus", 38, false},
    {"blendMultiply", 39, false},
    {"blendScreen", 40, false},
    {"blendOverlay", 41, false},
    {"blendDarken", 42, false},
    {"blendLighten", 43, false},
    {"blendDodge", 44, false},
    {"blendBurn", 45, false},
    {"blendHardLight", 46, false},
    {"blendSoftLight", 47, false},
    {"blendDifference", 48, false},
    {"blendExclusion", 49, false},
};
// The values run from 0 to 49 in the order of the list, so here position and value agree. An ink
// inserted in the middle must not renumber those after it if stored values are to keep their
// meaning.
const ZtExecEnumType kInterfaceInkNamesType = {"Interface.InkNames", 50, kInterfaceInkNamesItems};

const ZtExecEnumItem kInterfaceEncodingItems[] = {
    {"native", 0, true},
    {"unicode", 1, true},
    {"mixed", 2, true},
};
const ZtExecEnumType kInterfaceEncodingType = {"Interface.Encoding", 3, kInterfaceEncodingItems};

const ZtExecEnumItem kInterfaceListStyleItems[] = {
    {"", 0, false},
    {"disc", 1, false},
    {"circle", 2, false},
    {"square", 3, false},
    {"decimal", 4, false},
    {"lower latin", 5, false},
    {"upper latin", 6, false},
    {"lower roman", 7, false},
    {"upper roman", 8, false},
    {"skip", 9, false},
};
// The empty string is a real entry with value 0, so empty text is a valid list style and not an
// unknown word.
const ZtExecEnumType kInterfaceListStyleType = {"Interface.ListStyle", 10, kInterfaceListStyleItems};

const ZtExecEnumItem kInterfaceThemeItems[] = {
    {"", 0, false},
    {"native", 1, false},
    {"legacy", 2, false},
};
const ZtExecEnumType kInterfaceThemeType = {"Interface.Theme", 3, kInterfaceThemeItems};

const ZtExecEnumItem kInterfaceControlTypeItems[] = {
    {"", 0, false},
    {"button", 1, false},
    {"checkbox", 2, false},
    {"radiobutton", 3, false},
    {"tabbutton", 4, false},
    {"tabpane", 5, false},
    {"label", 6, false},
    {"inputfield", 7, false},
    {"list", 8, false},
    {"menu", 9, false},
    {"menuitem", 10, false},
    {"optionmenu", 11, false},
    {"pulldownmenu", 12, false},
    {"combobox", 13, false},
    {"popupmenu", 14, false},
    {"progressbar", 15, false},
    {"scrollbar", 17, false},
    {"slider", 18, false},
    {"spinarrows", 19, false},
    {"window", 21, false},
    {"messagebox", 22, false},
    {"richtext", 16, false},
    {"tooltip", 20, false},
};
// The 23 entries cover 0 to 22 once each, but "richtext" at 16 and "tooltip" at 20 stand at the
// end. The array therefore cannot be indexed by value.
const ZtExecEnumType kInterfaceControlTypeType = {"Interface.ControlType", 23, kInterfaceControlTypeItems};

const ZtExecEnumItem kInterfaceWindowPositionItems[] = {
    {"", 0, false}, {"right", 5, false}, {"left", 6, false}, {"top", 7, false}, {"bottom", 8, false},
};
// The sides have other numbers here than in the alignment table that follows: "left" is 6 as a
// position and 1 as an alignment, and "top" is 7 against 6. Only "right" is 5 in both.
const ZtExecEnumType kInterfaceWindowPositionType = {"Interface.WindowPosition", 5,
                                                     kInterfaceWindowPositionItems};

const ZtExecEnumItem kInterfaceWindowAlignmentItems[] = {
    {"center", 3, false}, {"right", 5, false}, {"left", 1, false}, {"top", 6, false}, {"bottom", 10, false},
};
const ZtExecEnumType kInterfaceWindowAlignmentType = {"Interface.WindowAlignment", 5,
                                                      kInterfaceWindowAlignmentItems};

const ZtExecEnumItem kInterfaceLayerModeItems[] = {
    {"static", 0, false},
    {"dynamic", 1, false},
    {"scrolling", 2, false},
    {"container", 3, false},
};
const ZtExecEnumType kInterfaceLayerModeType = {"Interface.LayerMode", 4, kInterfaceLayerModeItems};

const ZtExecEnumItem kInterfaceFieldLayerModeItems[] = {
    {"static", 0, false},
    {"dynamic", 1, false},
    {"scrolling", 2, false},
    {"container", 3, false},
};
// This record has the same type name and the same items as kInterfaceLayerModeType. The name
// "Interface.LayerMode" therefore does not tell the two apart; only the address of the record
// does. A mode added to one list is not added to the other.
const ZtExecEnumType kInterfaceFieldLayerModeType = {"Interface.LayerMode", 4, kInterfaceFieldLayerModeItems};

const ZtExecEnumItem kInterfaceBitmapEffectBlendModeItems[] = {
    {"normal", 0, false},
    {"multiply", 1, false},
    {"colordodge", 6, false},
};
// The values jump from 1 to 6, so a range check between the smallest and the largest value would
// let through numbers that have no name.
const ZtExecEnumType kInterfaceBitmapEffectBlendModeType = {"Interface.BitmapEffectBlendMode", 3,
                                                            kInterfaceBitmapEffectBlendModeItems};

const ZtExecEnumItem kInterfaceBitmapEffectFilterItems[] = {
    {"gaussian", 0, false},
    {"box1pass", 1, false},
    {"box2pass", 2, false},
    {"box3pass", 3, false},
};
const ZtExecEnumType kInterfaceBitmapEffectFilterType = {"Interface.BitmapEffectFilter", 4,
                                                         kInterfaceBitmapEffectFilterItems};

const ZtExecEnumItem kInterfaceBitmapEffectSourceItems[] = {
    {"edge", 0, false},
    {"center", 1, false},
};
const ZtExecEnumType kInterfaceBitmapEffectSourceType = {"Interface.BitmapEffectSource", 2,
                                                         kInterfaceBitmapEffectSourceItems};

const ZtExecEnumItem kInterfaceImageResizeQualityItems[] = {
    {"normal", 0, false},
    {"good", 1, false},
    {"best", 2, false},
};
const ZtExecEnumType kInterfaceImageResizeQualityType = {"Interface.ImageResizeQuality", 3,
                                                         kInterfaceImageResizeQualityItems};

const ZtExecEnumItem kInterfaceImagePaintCompressionItems[] = {
    {"png", 393216, false},   {"jpeg", 262144, false}, {"gif", 131072, false},
    {"pict", 4194304, false}, {"rle", 0, false},
};
// Each value is a multiple of 65536, which leaves the low 16 bits clear, and "rle" is 0. Code that
// combines the value with other bits of a word can rely on that only while new entries keep to it.
const ZtExecEnumType kInterfaceImagePaintCompressionType = {"Interface.ImagePaintCompression", 5,
                                                            kInterfaceImagePaintCompressionItems};

const ZtExecEnumItem kInterfaceStackStyleItems[] = {
    {"modeless", 3, false}, {"palette", 4, false},  {"shadow", 4, false},  {"roundrect", 4, false},
    {"modal", 5, false},    {"dialog", 5, false},   {"movable", 5, false}, {"sheet", 6, false},
    {"drawer", 13, true},   {"toplevel", 1, false},
};
// Several words share a number: "palette", "shadow" and "roundrect" are 4, while "modal", "dialog"
// and "movable" are 5. Going from number to word, a search from the top that stops at the first
// match yields "palette" and "modal", so the order of the entries matters.
const ZtExecEnumType kInterfaceStackStyleType = {"Interface.StackStyle", 10, kInterfaceStackStyleItems};

const ZtExecEnumItem kInterfaceCharsetItems[] = {
    {"ISO", 0, true},
    {"MacOS", 1, true},
};
const ZtExecEnumType kInterfaceCharsetType = {"Interface.Charset", 2, kInterfaceCharsetItems};

const ZtExecEnumItem kInterfaceCompositorTypeItems[] = {
    {"", 0, false},
    {"none", 0, true},
    {"Software", 1, false},
    {"CoreGraphics", 2, false},
    {"opengl", 3, false},
    {"Static OpenGL", 4, false},
    {"Dynamic OpenGL", 5, false},
};
// The empty string and "none" both stand for 0, with the empty string listed first. They differ in
// the third field, so the entries are not interchangeable even though their value is the same.
const ZtExecEnumType kInterfaceCompositorTypeType = {"Interface.CompositorType", 7,
                                                     kInterfaceCompositorTypeItems};

const ZtExecEnumItem kInterfaceStackFullscreenModeItems[] = {
    {"", 1, false},        {"exactfit", 2, false}, {"letterbox", 3, false}, {"noborder", 4, false},
    {"noscale", 5, false}, {"showAll", 6, false},  {"", 0, true},
};
// The empty string appears twice, first with 1 and last with 0. Both numbers have a text, but the
// text alone does not decide between them; a search from the top that stops at the first match
// reads it as 1.
const ZtExecEnumType kInterfaceStackFullscreenModeType = {"Interface.StackFullscreenMode", 7,
                                                          kInterfaceStackFullscreenModeItems};

const ZtExecEnumItem kInterfaceFieldStyleItems[] = {
    {"scrolling", 0, false}, {"rectangle", 1, false}, {"transparent", 2, false},
    {"shadow", 3, false},    {"opaque", 4, false},
};
const ZtExecEnumType kInterfaceFieldStyleType = {"Interface.FieldStyle", 5, kInterfaceFieldStyleItems};

const ZtExecEnumItem kInterfaceCursorMovementItems[] = {
    {"default", 0, false},
    {"visual", 1, false},
    {"logical", 2, false},
};
const ZtExecEnumType kInterfaceCursorMovementType = {"Interface.CursorMovement", 3,
                                                     kInterfaceCursorMovementItems};

const ZtExecEnumItem kInterfaceTextDirectionItems[] = {
    {"auto", -1, false},
    {"rtl", 1, false},
    {"ltr", 0, false},
};
// "auto" is -1, so the value has to be kept in a signed type; in an unsigned one it would no
// longer compare equal to this entry.
const ZtExecEnumType kInterfaceTextDirectionType = {"Interface.TextDirection", 3,
                                                    kInterfaceTextDirectionItems};

const ZtExecEnumItem kInterfacePlayerStatusItems[] = {
    {"", 0, true},
    {"loading", 1, true},
    {"playing", 2, true},
    {"paused", 3, true},
};
// Every entry here has the third field set, unlike most of the tables around it.
const ZtExecEnumType kInterfacePlayerStatusType = {"Interface.PlayerStatus", 4, kInterfacePlayerStatusItems};

const ZtExecEnumItem kInterfaceScrollbarStyleItems[] = {
    {"scrollbar", 0, false},
    {"scale", 1, false},
    {"progress", 2, false},
};
const ZtExecEnumType kInterfaceScrollbarStyleType = {"Interface.ScrollbarStyle", 3,
                                                     kInterfaceScrollbarStyleItems};

const ZtExecEnumItem kInterfaceScrollbarOrientationItems[] = {
    {"vertical", 0, false},
    {"horizontal", 1, false},
};
const ZtExecEnumType kInterfaceScrollbarOrientationType = {"Interface.ScrollbarOrientation", 2,
                                                           kInterfaceScrollbarOrientationItems};

const ZtExecEnumItem kInterfaceGraphicFillRuleItems[] = {
    {"none", 0, false},
    {"nonzero", 1, false},
    {"evenodd", 2, false},
};
const ZtExecEnumType kInterfaceGraphicFillRuleType = {"Interface.GraphicFillRule", 3,
                                                      kInterfaceGraphicFillRuleItems};

const ZtExecEnumItem kInterfaceGraphicEditModeItems[] = {
    {"none", 0, false},
    {"fillgradient", 1, false},
    {"strokegradient", 2, false},
    {"polygon", 3, false},
};
const ZtExecEnumType kInterfaceGraphicEditModeType = {"Interface.GraphicEditMode", 4,
                                                      kInterfaceGraphicEditModeItems};

const ZtExecEnumItem kInterfaceGraphicCapStyleItems[] = {
    {"round", 2, false},
    {"square", 3, false},
    {"butt", 1, false},
};
// There is no entry for 0: "butt" is 1, "round" 2 and "square" 3. A field merely zeroed holds no
// named cap style, whereas in the join style table below 0 is "round".
const ZtExecEnumType kInterfaceGraphicCapStyleType = {"Interface.GraphicCapStyle", 3,
                                                      kInterfaceGraphicCapStyleItems};

const ZtExecEnumItem kInterfaceGraphicJoinStyleItems[] = {
    {"round", 0, false},
    {"bevel", 2, false},
    {"miter", 1, false},
};
const ZtExecEnumType kInterfaceGraphicJoinStyleType = {"Interface.GraphicJoinStyle", 3,
                                                       kInterfaceGraphicJoinStyleItems};

const ZtExecEnumItem kInterfaceGraphicStyleItems[] = {
    {"rectangle", 0, false}, {"roundrect", 1, false}, {"polygon", 2, false},
    {"curve", 3, false},     {"oval", 4, false},      {"regular", 5, false},
    {"line", 6, false},      {"text", 7, false},      {"arc", 8, false},
};
const ZtExecEnumType kInterfaceGraphicStyleType = {"Interface.GraphicStyle", 9, kInterfaceGraphicStyleItems};

const ZtExecEnumItem kInterfaceGradientFillKindItems[] = {
    {"linear", 3, false},  {"radial", 4, false}, {"conical", 5, false},
    {"diamond", 6, false}, {"spiral", 7, false}, {"xy", 8, false},
    {"sqrtxy", 9, false},  {"none", 0, false},   {"0", 0, false},
};
// Both "none" and the text "0" are read as 0. "none" comes first, so the order decides which word
// a first-match search gives back for 0.
const ZtExecEnumType kInterfaceGradientFillKindType = {"Interface.GradientFillKind", 9,
                                                       kInterfaceGradientFillKindItems};

const ZtExecEnumItem kInterfaceGradientFillQualityItems[] = {
    {"normal", 0, false},
    {"good", 1, false},
};
const ZtExecEnumType kInterfaceGradientFillQualityType = {"Interface.GradientFillQuality", 2,
                                                          kInterfaceGradientFillQualityItems};

const ZtExecEnumItem kInterfaceButtonStyleItems[] = {
    {"standard", 0, false},    {"", 0, false},          {"menu", 5, false},
    {"popup", 8, false},       {"checkbox", 3, false},  {"radiobutton", 4, false},
    {"roundrect", 1, false},   {"rectangle", 7, false}, {"oval", 6, false},
    {"transparent", 9, false}, {"shadow", 10, false},   {"opaque", 11, false},
};
// "standard" and the empty string are both 0, and no entry has the value 2. The numbers do not
// follow the list: "menu" is third and has the value 5.
const ZtExecEnumType kInterfaceButtonStyleType = {"Interface.ButtonStyle", 12, kInterfaceButtonStyleItems};

const ZtExecEnumItem kInterfaceButtonMenuModeItems[] = {
    {"tabbed", 1, false},   {"pulldown", 7, false},  {"popup", 8, false}, {"option", 9, false},
    {"cascade", 10, false}, {"combobox", 11, false}, {"", 0, false},
};
// The values go from 1 straight to 7, and the empty string with 0 closes the list. "popup" is 8
// here and in the button style table, but "menu" exists only there, as 5.
const ZtExecEnumType kInterfaceButtonMenuModeType = {"Interface.ButtonMenuMode", 7,
                                                     kInterfaceButtonMenuModeItems};

const ZtExecEnumItem kInterfaceButtonGravityItems[] = {
    {"", 0, false},
    {"left", 1, false},
    {"right", 3, false},
    {"bottom", 4, false},
    {"top", 2, false},
    {"topLeft", 5, false},
    {"topRight", 6, false},
    {"bottomLeft", 7, false},
    {"bottomRight", 8, false},
    {"center", 9, false},
    {"resize", 10, false},
    {"resizeAspect", 11, false},
    {"resizeAspectFill", 12, false},
};
// The order of the words is not that of the numbers: "top" is 2 but comes after "right" at 3 and
// "bottom" at 4.
const ZtExecEnumType kInterfaceButtonGravityType = {"Interface.ButtonGravity", 13,
                                                    kInterfaceButtonGravityItems};

const ZtExecEnumItem kInterfacePlayDestinationItems[] = {
    {"external", 0, false},
    {"internal", 1, false},
};
const ZtExecEnumType kInterfacePlayDestinationType = {"Interface.PlayDestination", 2,
                                                      kInterfacePlayDestinationItems};

const ZtExecEnumItem kPasteboardDragActionItems[] = {
    {"none", 0, false},
    {"move", 1, false},
    {"copy", 2, false},
    {"link", 4, false},
};
// "move", "copy" and "link" are 1, 2 and 4, one separate bit each, and "none" is 0. They equal 1
// shifted left by the 0, 1 and 2 that the allowable drag actions set lists for the same words, so
// the two tables should be changed together.
const ZtExecEnumType kPasteboardDragActionType = {"Pasteboard.DragAction", 4, kPasteboardDragActionItems};

const ZtExecEnumItem kFilesEofEnumItems[] = {
    {"", 0, false},
    {"eof", 1, false},
};
const ZtExecEnumType kFilesEofEnumType = {"Files.EofEnum", 2, kFilesEofEnumItems};

const ZtExecEnumItem kMultimediaRecordFormatItems[] = {
    {"aiff", 13, false},
    {"wave", 14, false},
    {"ulaw", 15, false},
    {"movie", 16, false},
};
// The formats are numbered from 13 to 16, so zero is not a format and the value cannot serve as an
// index into the items.
const ZtExecEnumType kMultimediaRecordFormatType = {"Multimedia.RecordFormat", 4,
                                                    kMultimediaRecordFormatItems};

const ZtExecEnumItem kPrintingPrinterOrientationItems[] = {
    {"portrait", 0, false},
    {"reverse portrait", 1, false},
    {"landscape", 2, false},
    {"reverse landscape", 3, false},
};
const ZtExecEnumType kPrintingPrinterOrientationType = {"Printing.PrinterOrientation", 4,
                                                        kPrintingPrinterOrientationItems};

const ZtExecEnumItem kPrintingPrintJobDuplexItems[] = {
    {"none", 0, false},
    {"short edge", 1, false},
    {"long edge", 2, false},
};
const ZtExecEnumType kPrintingPrintJobDuplexType = {"Printing.PrintJobDuplex", 3,
                                                    kPrintingPrintJobDuplexItems};

const ZtExecEnumItem kPrintingPrinterLinkTypeItems[] = {
    {"", 0, false},
    {"anchor", 1, false},
    {"url", 2, false},
};
const ZtExecEnumType kPrintingPrinterLinkTypeType = {"Printing.PrinterLinkType", 3,
                                                     kPrintingPrinterLinkTypeItems};

const ZtExecEnumItem kPrintingPrinterBookmarkInitialStateItems[] = {
    {"open", 0, false},
    {"closed", 1, false},
};
const ZtExecEnumType kPrintingPrinterBookmarkInitialStateType = {"Printing.PrinterBookmarkInitialState", 2,
                                                                 kPrintingPrinterBookmarkInitialStateItems};

const ZtExecEnumItem kServerErrorModeItems[] = {
    {"", 0, true}, {"quiet", 1, false}, {"stderr", 3, false}, {"inline", 2, false}, {"debugger", 4, true},
};
// "stderr" is 3 although it is listed before "inline", which is 2. The first and last entries,
// with 0 and 4, differ from the others in their third field.
const ZtExecEnumType kServerErrorModeType = {"Server.ErrorMode", 5, kServerErrorModeItems};

const ZtExecEnumItem kServerOutputLineEndingsItems[] = {
    {"lf", 0, false},
    {"cr", 1, false},
    {"crlf", 2, false},
};
const ZtExecEnumType kServerOutputLineEndingsType = {"Server.OutputLineEndings", 3,
                                                     kServerOutputLineEndingsItems};

const ZtExecEnumItem kServerOutputTextEncodingItems[] = {
    {"windows-1252", 1, false}, {"windows", 1, false},    {"macintosh", 2, false}, {"macroman", 2, false},
    {"mac", 2, false},          {"iso-8859-1", 3, false}, {"linux", 3, false},     {"utf-8", 4, false},
    {"utf8", 4, false},         {"native", 1, false},
};
// Ten words lead to four numbers: "windows-1252", "windows" and "native" give 1, "macintosh",
// "macroman" and "mac" give 2, "iso-8859-1" and "linux" give 3, and both spellings of UTF-8 give
// 4. The first word listed for a number is the one a first-match search would give back, so an
// alias belongs after it.
const ZtExecEnumType kServerOutputTextEncodingType = {"Server.OutputTextEncoding", 10,
                                                      kServerOutputTextEncodingItems};

const ZtExecSetItem kEngineSecurityCategoriesItems[] = {
    {"disk", 0},     {"network", 1}, {"process", 2},     {"registryRead", 3}, {"registryWrite", 4},
    {"printing", 5}, {"privacy", 6}, {"applescript", 7}, {"doalternate", 8},  {"external", 9},
};
// A set record has the same layout of name, count and items as an enumeration, but its items carry
// no third field. Here the numbers 0 to 9 follow the order of the list.
const ZtExecSetType kEngineSecurityCategoriesType = {"Engine.SecurityCategories", 10,
                                                     kEngineSecurityCategoriesItems};

const ZtExecSetItem kInterfaceMediaTypesItems[] = {
    {"video", 0}, {"audio", 1}, {"text", 2}, {"qtvr", 3}, {"sprite", 4}, {"flash", 4},
};
// "sprite" and "flash" share the number 4, so a set holding one cannot be told from a set holding
// the other. The count of 6 is that of the words, not of the distinct members, of which there are
// 5.
const ZtExecSetType kInterfaceMediaTypesType = {"Interface.MediaTypes", 6, kInterfaceMediaTypesItems};

const ZtExecSetItem kInterfaceAcceleratorModifiersItems[] = {
    {"shift", 0}, {"control", 1}, {"command", 4}, {"alt", 2}, {"option", 5},
};
// "alt" is 2 and "option" is 5, so the two words name different members. The number 3 is not used,
// and "command" at 4 stands before "alt" in the list.
const ZtExecSetType kInterfaceAcceleratorModifiersType = {"Interface.AcceleratorModifiers", 5,
                                                          kInterfaceAcceleratorModifiersItems};

const ZtExecSetItem kPasteboardAllowableDragActionsItems[] = {
    {"move", 0},
    {"copy", 1},
    {"link", 2},
};
const ZtExecSetType kPasteboardAllowableDragActionsType = {"Pasteboard.AllowableDragActions", 3,
                                                           kPasteboardAllowableDragActionsItems};

const ZtExecSetItem kPrintingPrinterFeaturesItems[] = {
    {"collate", 0},
    {"copies", 1},
    {"color", 2},
    {"duplex", 3},
};
const ZtExecSetType kPrintingPrinterFeaturesType = {"Printing.PrinterFeatures", 4,
                                                    kPrintingPrinterFeaturesItems};

// A custom record gives the size of the value, then its parse, format and free functions in that
// order. Those functions get the value as an untyped pointer, so the size must be that of the very
// type they cast to; a smaller one would let a parser write past the storage set aside for it.
const ZtExecCustomType kInterfaceNamedColorType = {"Interface.NamedColor", sizeof(ZtNamedColor),
                                                   ZtInterfaceNamedColorParse, ZtInterfaceNamedColorFormat,
                                                   ZtInterfaceNamedColorFree};
const ZtExecCustomType kInterfaceBackdropType = {"Interface.Backdrop", sizeof(ZtBackdrop), ZtInterfaceBackdropParse,
                                                 ZtInterfaceBackdropFormat, ZtInterfaceBackdropFree};
const ZtExecCustomType kInterfaceStackFileVersionType = {
    "Interface.StackFileVersion", sizeof(ZtStackFileVersion), ZtInterfaceStackFileVersionParse,
    ZtInterfaceStackFileVersionFormat, FreeNothing};
const ZtExecCustomType kInterfaceLayerType = {"Interface.Layer", sizeof(ZtInterfaceLayerValue), ParseLayer,
                                              FormatLayer, FreeNothing};
// The size is that of the uint16_t that both text style functions cast their pointer to. Widening
// the style word means changing this record and those two casts together.
const ZtExecCustomType kInterfaceTextStyleType = {"Interface.TextStyle", sizeof(uint16_t),
                                                  ZtInterfaceTextStyleParse, ZtInterfaceTextStyleFormat,
                                                  FreeNothing};
const ZtExecCustomType kInterfaceShadowType = {"Interface.Shadow", sizeof(ZtInterfaceShadowValue),
                                               ParseShadow, FormatShadow, FreeNothing};
const ZtExecCustomType kInterfaceTriStateType = {"Interface.TriState", sizeof(ZtInterfaceTriStateValue),
                                                 ParseTriState, FormatTriState, FreeNothing};
// No function is given for parsing, formatting or freeing, so code that works through records must
// test these pointers before calling them. The same holds for the visual effect, visual effect
// argument and button icon records. Widened turns the 12 bytes into 24.
const ZtExecCustomType kInterfaceImagePaletteSettingsType = {"Interface.ImagePaletteSettings", Widened(12),
                                                             nullptr, nullptr, nullptr};
const ZtExecCustomType kInterfaceVisualEffectArgumentType = {"Interface.VisualEffectArgument", Widened(8),
                                                             nullptr, nullptr, nullptr};
const ZtExecCustomType kInterfaceVisualEffectType = {"Interface.VisualEffect", Widened(32), nullptr, nullptr,
                                                     nullptr};
const ZtExecCustomType kInterfaceMarginsType = {"Interface.Margins", sizeof(ZtMargins), ZtInterfaceParseMargins,
                                                ZtInterfaceFormatMargins, FreeNothing};
// Number formats bring their own free function, unlike margins just above, which use FreeNothing.
const ZtExecCustomType kEngineNumberFormatType = {"Engine.NumberFormat", sizeof(ZtEngineNumberFormat),
                                                  ZtEngineParseNumberFormat, ZtEngineFormatNumberFormat,
                                                  ZtEngineFreeNumberFormat};
const ZtExecCustomType kInterfaceDecorationType = {"Interface.Decoration", sizeof(ZtInterfaceDecorationValue),
                                                   ZtInterfaceDecorationParse, ZtInterfaceDecorationFormat,
                                                   ZtInterfaceDecorationFree};
const ZtExecCustomType kInterfaceFieldRangesType = {"Interface.FieldRanges", sizeof(ZtFieldRanges),
                                                    ZtFieldRangesParse, ZtFieldRangesFormat, ZtFieldRangesFree};
const ZtExecCustomType kInterfaceFieldTabAlignmentsType = {"Interface.FieldTabAlignments",
                                                           sizeof(ZtFieldTabAlignments), ZtFieldTabAlignmentsParse,
                                                           ZtFieldTabAlignmentsFormat, ZtFieldTabAlignmentsFree};
// The four Multimedia records share one parse function, and what differs is the size and the
// formatter. Only the track record has a free function of its own, so a new record should not copy
// the shared one without looking at what its value holds.
const ZtExecCustomType kMultimediaQTVRConstraintsType = {
    "Multimedia.QTVRConstraints", sizeof(ZtPlayerConstraints), ZtMultimediaRecordParse,
    ZtMultimediaQTVRConstraintsFormat, ZtMultimediaRecordFree};
const ZtExecCustomType kMultimediaTrackType = {"Multimedia.Track", sizeof(ZtPlayerTrack), ZtMultimediaRecordParse,
                                               ZtMultimediaTrackFormat, ZtMultimediaTrackFree};
const ZtExecCustomType kMultimediaQTVRNodeType = {"Multimedia.QTVRNode", sizeof(ZtPlayerNode),
                                                  ZtMultimediaRecordParse, ZtMultimediaQTVRNodeFormat,
                                                  ZtMultimediaRecordFree};
const ZtExecCustomType kMultimediaQTVRHotSpotType = {"Multimedia.QTVRHotSpot", sizeof(ZtPlayerHotSpot),
                                                     ZtMultimediaRecordParse, ZtMultimediaQTVRHotSpotFormat,
                                                     ZtMultimediaRecordFree};
const ZtExecCustomType kInterfaceButtonIconType = {"Interface.ButtonIcon", Widened(8), nullptr, nullptr,
                                                   nullptr};
// The type name here begins with "Printer." while the page range record after it begins with
// "Printing.", so a lookup by name has to use each prefix exactly as written.
const ZtExecCustomType kPrinterPrintDeviceOutputType = {
    "Printer.PrintDeviceOutput", sizeof(ZtPrintDeviceOutput), ZtPrintingParsePrintDeviceOutput,
    ZtPrintingFormatPrintDeviceOutput, ZtPrintingFreePrintDeviceOutput};
const ZtExecCustomType kPrintingPrinterPageRangeType = {
    "Printing.PrinterPageRange", sizeof(ZtPrinterPageRange), ZtPrintingParsePrinterPageRange,
    ZtPrintingFormatPrinterPageRange, ZtPrintingFreePrinterPageRange};

} // namespace

// The records above have internal linkage, and these pointers are the way to them from elsewhere.
// A const object at namespace scope is internal too unless it was declared extern beforehand, so a
// new pointer also needs such a declaration to be usable from other files. Each one is initialised
// with the address of a static object, so it is valid before any dynamic initialisation runs.
const ZtExecEnumType* const kZtInterfaceLookAndFeelTypeInfo = &kInterfaceLookAndFeelType;
const ZtExecEnumType* const kZtInterfacePaintCompressionTypeInfo = &kInterfacePaintCompressionType;
const ZtExecEnumType* const kZtInterfaceProcessTypeTypeInfo = &kInterfaceProcessTypeType;
const ZtExecEnumType* const kZtInterfaceSelectionModeTypeInfo = &kInterfaceSelectionModeType;
const ZtExecEnumType* const kZtInterfaceTextAlignTypeInfo = &kInterfaceTextAlignType;
const ZtExecEnumType* const kZtInterfaceInkNamesTypeInfo = &kInterfaceInkNamesType;
const ZtExecEnumType* const kZtInterfaceEncodingTypeInfo = &kInterfaceEncodingType;
const ZtExecEnumType* const kZtInterfaceListStyleTypeInfo = &kInterfaceListStyleType;
const ZtExecEnumType* const kZtInterfaceThemeTypeInfo = &kInterfaceThemeType;
const ZtExecEnumType* const kZtInterfaceControlTypeTypeInfo = &kInterfaceControlTypeType;
const ZtExecEnumType* const kZtInterfaceWindowPositionTypeInfo = &kInterfaceWindowPositionType;
const ZtExecEnumType* const kZtInterfaceWindowAlignmentTypeInfo = &kInterfaceWindowAlignmentType;
const ZtExecEnumType* const kZtInterfaceLayerModeTypeInfo = &kInterfaceLayerModeType;
// Because both layer mode records carry the same name, using this pointer or the one above is what
// selects the field version.
const ZtExecEnumType* const kZtInterfaceFieldLayerModeTypeInfo = &kInterfaceFieldLayerModeType;
const ZtExecEnumType* const kZtInterfaceBitmapEffectBlendModeTypeInfo = &kInterfaceBitmapEffectBlendModeType;
const ZtExecEnumType* const kZtInterfaceBitmapEffectFilterTypeInfo = &kInterfaceBitmapEffectFilterType;
const ZtExecEnumType* const kZtInterfaceBitmapEffectSourceTypeInfo = &kInterfaceBitmapEffectSourceType;
const ZtExecEnumType* const kZtInterfaceImageResizeQualityTypeInfo = &kInterfaceImageResizeQualityType;
const ZtExecEnumType* const kZtInterfaceImagePaintCompressionTypeInfo = &kInterfaceImagePaintCompressionType;
const ZtExecEnumType* const kZtInterfaceStackStyleTypeInfo = &kInterfaceStackStyleType;
const ZtExecEnumType* const kZtInterfaceCharsetTypeInfo = &kInterfaceCharsetType;
const ZtExecEnumType* const kZtInterfaceCompositorTypeTypeInfo = &kInterfaceCompositorTypeType;
const ZtExecEnumType* const kZtInterfaceStackFullscreenModeTypeInfo = &kInterfaceStackFullscreenModeType;
const ZtExecEnumType* const kZtInterfaceFieldStyleTypeInfo = &kInterfaceFieldStyleType;
const ZtExecEnumType* const kZtInterfaceCursorMovementTypeInfo = &kInterfaceCursorMovementType;
const ZtExecEnumType* const kZtInterfaceTextDirectionTypeInfo = &kInterfaceTextDirectionType;
const ZtExecEnumType* const kZtInterfacePlayerStatusTypeInfo = &kInterfacePlayerStatusType;
const ZtExecEnumType* const kZtInterfaceScrollbarStyleTypeInfo = &kInterfaceScrollbarStyleType;
const ZtExecEnumType* const kZtInterfaceScrollbarOrientationTypeInfo = &kInterfaceScrollbarOrientationType;
const ZtExecEnumType* const kZtInterfaceGraphicFillRuleTypeInfo = &kInterfaceGraphicFillRuleType;
const ZtExecEnumType* const kZtInterfaceGraphicEditModeTypeInfo = &kInterfaceGraphicEditModeType;
const ZtExecEnumType* const kZtInterfaceGraphicCapStyleTypeInfo = &kInterfaceGraphicCapStyleType;
const ZtExecEnumType* const kZtInterfaceGraphicJoinStyleTypeInfo = &kInterfaceGraphicJoinStyleType;
const ZtExecEnumType* const kZtInterfaceGraphicStyleTypeInfo = &kInterfaceGraphicStyleType;
const ZtExecEnumType* const kZtInterfaceGradientFillKindTypeInfo = &kInterfaceGradientFillKindType;
const ZtExecEnumType* const kZtInterfaceGradientFillQualityTypeInfo = &kInterfaceGradientFillQualityType;
const ZtExecEnumType* const kZtInterfaceButtonStyleTypeInfo = &kInterfaceButtonStyleType;
const ZtExecEnumType* const kZtInterfaceButtonMenuModeTypeInfo = &kInterfaceButtonMenuModeType;
const ZtExecEnumType* const kZtInterfaceButtonGravityTypeInfo = &kInterfaceButtonGravityType;
const ZtExecEnumType* const kZtInterfacePlayDestinationTypeInfo = &kInterfacePlayDestinationType;
const ZtExecEnumType* const kZtPasteboardDragActionTypeInfo = &kPasteboardDragActionType;
const ZtExecEnumType* const kZtFilesEofEnumTypeInfo = &kFilesEofEnumType;
const ZtExecEnumType* const kZtMultimediaRecordFormatTypeInfo = &kMultimediaRecordFormatType;
const ZtExecEnumType* const kZtPrintingPrinterOrientationTypeInfo = &kPrintingPrinterOrientationType;
const ZtExecEnumType* const kZtPrintingPrintJobDuplexTypeInfo = &kPrintingPrintJobDuplexType;
const ZtExecEnumType* const kZtPrintingPrinterLinkTypeTypeInfo = &kPrintingPrinterLinkTypeType;
const ZtExecEnumType* const kZtPrintingPrinterBookmarkInitialStateTypeInfo =
    &kPrintingPrinterBookmarkInitialStateType;
const ZtExecEnumType* const kZtServerErrorModeTypeInfo = &kServerErrorModeType;
const ZtExecEnumType* const kZtServerOutputLineEndingsTypeInfo = &kServerOutputLineEndingsType;
const ZtExecEnumType* const kZtServerOutputTextEncodingTypeInfo = &kServerOutputTextEncodingType;
// From here on the pointers lead to set records, and after those to custom ones. The three record
// types are distinct, so the compiler rejects a pointer paired with a record of the wrong kind.
const ZtExecSetType* const kZtEngineSecurityCategoriesTypeInfo = &kEngineSecurityCategoriesType;
const ZtExecSetType* const kZtInterfaceMediaTypesTypeInfo = &kInterfaceMediaTypesType;
const ZtExecSetType* const kZtInterfaceAcceleratorModifiersTypeInfo = &kInterfaceAcceleratorModifiersType;
const ZtExecSetType* const kZtPasteboardAllowableDragActionsTypeInfo = &kPasteboardAllowableDragActionsType;
const ZtExecSetType* const kZtPrintingPrinterFeaturesTypeInfo = &kPrintingPrinterFeaturesType;
const ZtExecCustomType* const kZtInterfaceNamedColorTypeInfo = &kInterfaceNamedColorType;
const ZtExecCustomType* const kZtInterfaceBackdropTypeInfo = &kInterfaceBackdropType;
const ZtExecCustomType* const kZtInterfaceStackFileVersionTypeInfo = &kInterfaceStackFileVersionType;
const ZtExecCustomType* const kZtInterfaceLayerTypeInfo = &kInterfaceLayerType;
const ZtExecCustomType* const kZtInterfaceTextStyleTypeInfo = &kInterfaceTextStyleType;
const ZtExecCustomType* const kZtInterfaceShadowTypeInfo = &kInterfaceShadowType;
const ZtExecCustomType* const kZtInterfaceTriStateTypeInfo = &kInterfaceTriStateType;
const ZtExecCustomType* const kZtInterfaceImagePaletteSettingsTypeInfo = &kInterfaceImagePaletteSettingsType;
const ZtExecCustomType* const kZtInterfaceVisualEffectArgumentTypeInfo = &kInterfaceVisualEffectArgumentType;
const ZtExecCustomType* const kZtInterfaceVisualEffectTypeInfo = &kInterfaceVisualEffectType;
const ZtExecCustomType* const kZtInterfaceMarginsTypeInfo = &kInterfaceMarginsType;
const ZtExecCustomType* const kZtEngineNumberFormatTypeInfo = &kEngineNumberFormatType;
const ZtExecCustomType* const kZtInterfaceDecorationTypeInfo = &kInterfaceDecorationType;
const ZtExecCustomType* const kZtInterfaceFieldRangesTypeInfo = &kInterfaceFieldRangesType;
const ZtExecCustomType* const kZtInterfaceFieldTabAlignmentsTypeInfo = &kInterfaceFieldTabAlignmentsType;
const ZtExecCustomType* const kZtMultimediaQTVRConstraintsTypeInfo = &kMultimediaQTVRConstraintsType;
const ZtExecCustomType* const kZtMultimediaTrackTypeInfo = &kMultimediaTrackType;
const ZtExecCustomType* const kZtMultimediaQTVRNodeTypeInfo = &kMultimediaQTVRNodeType;
const ZtExecCustomType* const kZtMultimediaQTVRHotSpotTypeInfo = &kMultimediaQTVRHotSpotType;
const ZtExecCustomType* const kZtInterfaceButtonIconTypeInfo = &kInterfaceButtonIconType;
const ZtExecCustomType* const kZtPrinterPrintDeviceOutputTypeInfo = &kPrinterPrintDeviceOutputType;
const ZtExecCustomType* const kZtPrintingPrinterPageRangeTypeInfo = &kPrintingPrinterPageRangeType;

// ---- The custom types built here.

void ZtInterfaceParseLayer(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    // The cast relies on the caller having passed storage of the size given in the layer record.
    ZtInterfaceLayerValue& layer = *static_cast<ZtInterfaceLayerValue*>(r_value);
    // The words are turned into numbers and not remembered: "top" becomes 32767 and is formatted
    // again as "32767", and "bottom" comes back as "1". Plain numbers are not held to that range,
    // so 0 and 40000 are both accepted.
    if (IsWord(text, "top"))
        layer = 32767;
    else if (IsWord(text, "bottom"))
        layer = 1;
    else if (!ReadUnsigned(text, layer))
        context.Throw(349);
}

void ZtInterfaceFormatLayer(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    // The layer is unsigned and is widened to 64 bits on the way in, so values above 2147483647 do
    // not turn negative.
    FormatNumber(context, *static_cast<const ZtInterfaceLayerValue*>(value), r_text);
}

void ZtInterfaceParseShadow(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtInterfaceShadowValue& shadow = *static_cast<ZtInterfaceShadowValue*>(r_value);
    double number;
    // The kind records how the shadow was written: 1 for a word and 0 for a number. "true" and "1"
    // both store the value 1, yet they are formatted again as "true" and "1" because of it.
    if (IsWord(text, "true") || IsWord(text, "false")) {
        shadow.kind = 1;
        shadow.value = IsWord(text, "true") ? 1 : 0;
    } else if (ZtUtilStringToRealValue(text, number) && std::round(number) >= -32768 &&
               std::round(number) <= 32767) {
        // Fractions are rounded, half away from zero.
        shadow.kind = 0;
        // The limits were tested on the rounded number, so the cast cannot overflow. 32767.4
        // rounds to 32767 and is kept, 32767.5 rounds to 32768 and is refused, and -2.5 is stored
        // as -3.
        shadow.value = int16_t(std::round(number));
    } else {
        // Neither field has been touched at this point, so a refused text leaves the previous
        // shadow as it was.
        context.Throw(352);
    }
}

void ZtInterfaceFormatShadow(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtInterfaceShadowValue& shadow = *static_cast<const ZtInterfaceShadowValue*>(value);
    // Any kind other than 1 is written as a number, which makes 1 the only value with a special
    // meaning.
    if (shadow.kind == 1)
        FormatBoolean(shadow.value != 0, r_text);
    else
        FormatNumber(context, shadow.value, r_text);
}

void ZtInterfaceParseTriState(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtInterfaceTriStateValue& state = *static_cast<ZtInterfaceTriStateValue*>(r_value);
    if (IsWord(text, "true") || IsWord(text, "false")) {
        state.kind = 1;
        state.value = IsWord(text, "true");
    } else if (IsWord(text, "mixed")) {
        // For "mixed" the kind alone carries the meaning. The value is still set to false, so no
        // leftover from an earlier state remains in the struct.
        state.kind = 0;
        state.value = false;
    } else {
        // This is the same code that the shadow parser throws, so the number alone does not say
        // which of the two failed.
        context.Throw(352);
    }
}

void ZtInterfaceFormatTriState(ZtExecContext&, const void* value, ZtStringRef& r_text)
{
    const ZtInterfaceTriStateValue& state = *static_cast<const ZtInterfaceTriStateValue*>(value);
    // The value is read only for kind 1, and any other kind comes out as the mixed string. That
    // string is shared, so it is retained for the caller to release.
    if (state.kind == 1)
        FormatBoolean(state.value, r_text);
    else
        r_text = ZtRetain(kZtMixedString);
}

void ZtInterfaceParseMargins(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtMargins& margins = *static_cast<ZtMargins*>(r_value);
    constexpr uint32_t kErrorBadMargins = 351;
    // Each side must fit the 16 bits it is stored in.
    auto read_side = [](ZtStringRef side, bool whole, int16_t& r_side) {
        double number;
        if (!ZtUtilStringToRealValue(side, number)) return false;
        double rounded = std::round(number);
        // A single margin has to be a whole number, while each of four may have a fraction. "4.5"
        // is refused, but "4.5,4,4,4" is read as 5, 4, 4 and 4.
        if (whole && rounded != number) return false;
        // The test is written as a negated range so that a number that is not comparable, such as
        // NaN, is refused as well. Rounding comes first, so 32767.4 still fits.
        if (!(rounded >= -32768 && rounded <= 32767)) return false;
        r_side = int16_t(rounded);
        return true;
    };
    ZtProperListRef items = nullptr;
    // A failed split is a failure of the operation and not of the text, so it sets the error
    // status without throwing the margins code.
    if (!ZtStringSplitByDelimiter(text, kZtCommaString, kZtStringOptionCompareExact, items)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t count = ZtProperListGetLength(items);
    int16_t sides[4] = {0, 0, 0, 0};
    // Only one or four items are allowed, and this is settled before the loop runs, so the index
    // cannot leave the four-element array. Two or three items end in the bad margins error.
    bool read = count == 1 || count == 4;
    for (uint32_t i = 0; read && i < count; i++)
        read = read_side(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(items, i)), count == 1, sides[i]);
    // The list can go before the result is looked at, because the sides have already been copied
    // out as plain integers. Releasing it here covers both success and failure.
    ZtValueRelease(items);
    if (!read) {
        context.Throw(kErrorBadMargins);
        return;
    }
    if (count == 1) {
        // The first member keeps the form, 0 for one number and 1 for four. All four sides are
        // filled in either case, so code that reads a side need not look at the form.
        margins = ZtMargins{0, sides[0], sides[0], sides[0], sides[0]};
    } else {
        margins = ZtMargins{1, sides[0], sides[1], sides[2], sides[3]};
    }
}

void ZtInterfaceFormatMargins(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtMargins& margins = *static_cast<const ZtMargins*>(value);
    // The form decides the text, not the sides: "8" comes back as "8" and "8,8,8,8" as all four,
    // though their sides are equal. The form-0 branch can print the left side because the parser
    // made all sides the same.
    bool made = margins.form == 1 ? ZtStringFormat(r_text, "%d,%d,%d,%d", margins.left, margins.top,
                                                   margins.right, margins.bottom)
                                  : ZtStringFormat(r_text, "%d", margins.left);
    if (!made) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtInterfaceTextStyleParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    constexpr uint32_t kErrorBadStyle = 346;
    uint16_t& result = *static_cast<uint16_t*>(r_value);
    uint32_t length = ZtStringGetLength(text);
    // Empty text gives 0, which is kept apart from the plain style. The formatter makes the same
    // distinction, so empty text and "plain" each come back as they were.
    if (length == 0) {
        result = 0;
        return;
    }
    // The style is built in a local and copied to the result only after the last item, so an
    // unknown word halfway through does not leave a half-changed style behind.
    uint16_t style = kZtTextStylePlain;
    uint32_t start = 0;
    // The comparison includes length so that text ending in a comma has its last, empty item
    // examined too. Without a trailing comma the last item ends at length, start becomes length +
    // 1 and the loop stops.
    while (start <= length) {
        uint32_t end = start;
        while (end < length && ZtStringGetCharAtIndex(text, end) != ',') end++;
        // Only spaces in front of an item are skipped. "bold, italic" gives "bold" and "italic",
        // but in "italic , box" the first item keeps its trailing space and no longer equals
        // "italic".
        uint32_t first = start;
        while (first < end && ZtStringGetCharAtIndex(text, first) == ' ') first++;
        ZtStringRef item = nullptr;
        if (!ZtStringCopySubstring(text, ZtRange{first, end - first}, item)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        bool known = true;
        // The body is empty because the two calls in the condition change the style themselves
        // when they know the name. They must come first in the chain, since the last branch
        // declares whatever is left to be unknown.
        if (ZtTextStyleSetWeightByName(style, item) || ZtTextStyleSetExpansionByName(style, item)) {
        } else if (IsWord(item, "oblique")) {
            style |= kZtTextStyleOblique;
        } else if (IsWord(item, "italic")) {
            style |= kZtTextStyleItalic;
        } else if (IsWord(item, "plain") || IsWord(item, "mixed")) {
            // Both words reset everything gathered so far, so order counts:
            // "underline,plain,italic" leaves only italic on top of plain, while "italic,plain"
            // ends as plain.
            style = kZtTextStylePlain;
        } else if (IsWord(item, "box")) {
            // Both box bits are cleared before one is set, so the two boxes exclude each other and
            // the last one named wins: "box,threedbox" gives only the latter.
            style = uint16_t((style & ~(kZtTextStyleBox | kZtTextStyleThreeDBox)) | kZtTextStyleBox);
        } else if (IsWord(item, "threedbox")) {
            style = uint16_t((style & ~(kZtTextStyleBox | kZtTextStyleThreeDBox)) | kZtTextStyleThreeDBox);
        } else if (IsWord(item, "underline")) {
            style |= kZtTextStyleUnderline;
        } else if (IsWord(item, "strikeout")) {
            style |= kZtTextStyleStrikeout;
        } else if (IsWord(item, "group") || IsWord(item, "link")) {
            // "group" is stored as the link bit, so it is formatted again as "link".
            style |= kZtTextStyleLink;
        } else {
            known = false;
        }
        if (!known) {
            // The item is passed along with the error, so it must be released after the throw and
            // not before.
            context.Throw(kErrorBadStyle, item);
            ZtValueRelease(item);
            return;
        }
        ZtValueRelease(item);
        // This steps over the comma; after the final item it moves past length and ends the loop.
        start = end + 1;
    }
    result = style;
}

void ZtInterfaceTextStyleFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    uint16_t style = *static_cast<const uint16_t*>(value);
    r_text = nullptr;
    // Plain and 0 are separate values with separate texts, "plain" and the empty string. Both
    // return a retained shared string, so the caller releases the result in the same way whichever
    // path was taken.
    if (style == kZtTextStylePlain) {
        r_text = ZtRetain(ZtNameGetString(ZtNAME("plain")));
        return;
    }
    if (style == 0) {
        r_text = ZtRetain(kZtEmptyString);
        return;
    }
    // The text is built in a mutable string of its own while r_text stays null, so a failure does
    // not expose a partial list.
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool built = true;
    // Once an append fails, built stays false and later calls do nothing, so the outcome has to be
    // checked only once at the end. The comma is written before every name except the first,
    // giving "italic,underline" with no comma at either end.
    auto add = [&](const char* name) {
        if (!built) return;
        if (!ZtStringIsEmpty(text)) built = ZtStringAppendNativeChar(text, ',');
        if (built) built = ZtStringAppendNativeChars(text, reinterpret_cast<const ZtNativeChar*>(name),
                                                     uint32_t(strlen(name)));
    };
    // Weight 5 is left out of the text, as is expansion 5 further down, so a style that differs
    // from plain only in its underline is written as just "underline".
    if (ZtTextStyleGetWeight(style) != 5) add(ZtTextStyleGetWeightName(style));
    // Italic takes precedence when both slant bits are set, which the parser allows:
    // "oblique,italic" is stored with both and comes back as "italic".
    if ((style & kZtTextStyleItalic) != 0)
        add("italic");
    else if ((style & kZtTextStyleOblique) != 0)
        add("oblique");
    // The parser never sets both box bits, but the two tests are independent, so a style word from
    // elsewhere with both bits would list both names.
    if ((style & kZtTextStyleBox) != 0) add("box");
    if ((style & kZtTextStyleThreeDBox) != 0) add("threedbox");
    if ((style & kZtTextStyleUnderline) != 0) add("underline");
    if ((style & kZtTextStyleStrikeout) != 0) add("strikeout");
    if ((style & kZtTextStyleLink) != 0) add("link");
    // Expansion is written last, whatever its place in the parsed text. When the low byte is 160
    // or more the word "undefined" is written, and the name lookup is not made.
    if (ZtTextStyleGetExpansion(style) != 5)
        add((style & 0xff) >= 160 ? "undefined" : ZtTextStyleGetExpansionName(style));
    // The copy is attempted only if every append worked. Success uses up the mutable string, so it
    // is released by hand only on the failure path, where r_text also goes back to null.
    if (!built || !ZtStringCopyAndRelease(text, r_text)) {
        ZtValueRelease(text);
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}
