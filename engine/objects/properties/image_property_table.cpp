// The image property table: 27 rows chained to the control table.

#include "engine/controls/image.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/control_property_table.h"

namespace {

using Self = ZtImage;

// Builds the getter entry of a row from the adapter for value type T. The macro does not see the
// row's value type number, so the two have to be changed together: 2 goes with int16_t, 8 with
// uint32_t and 12 with ZtDataRef.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
// Naming the value type also settles which overload is meant, since SetFileName and
// SetCurrentFrame each have a second form without a context. Setters of optional values take a
// pointer to const where their getters take a plain pointer.
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// For getters that receive an element's name besides the context. It serves the row marked as an
// array: id 590 is listed twice, once for the whole metadata array and once for a single element.
#define ZT_GET_INDEXED(T, member) ZtPropertyAccessorOf(&ZtPropertyGetIndexedAdapter<Self, T, &Self::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
// clang-format off
const ZtPropertyTableRow kImageRows[] = {
    {502, false, 2, nullptr, ZT_GET(int16_t, GetXHot), ZT_SET(int16_t, SetXHot), false, false, 0},
    {503, false, 2, nullptr, ZT_GET(int16_t, GetYHot), ZT_SET(int16_t, SetYHot), false, false, 0},
    {501, false, 15, nullptr, ZT_GET(ZtPoint, GetHotSpot), ZT_SET(ZtPoint, SetHotSpot), false, false, 0},
    {308, false, 34, nullptr, ZT_GET(ZtNameRef, GetFileName), ZT_SET(ZtNameRef, SetFileName), false, false, 0},
    {342, false, 1, nullptr, ZT_GET(bool, GetAlwaysBuffer), ZT_SET(bool, SetAlwaysBuffer), false, false, 0},
    {504, false, 28, nullptr, ZT_GET(uint32_t*, GetPixmapId), ZT_SET(const uint32_t*, SetPixmapId), false, false, 0}, // "imagepixmapid"
    {505, false, 28, nullptr, ZT_GET(uint32_t*, GetPixmapId), ZT_SET(const uint32_t*, SetPixmapId), false, false, 0}, // "maskpixmapid"
    {509, false, 1, nullptr, ZT_GET(bool, GetDontDither), ZT_SET(bool, SetDontDither), false, false, 0},
    {500, false, 1, nullptr, ZT_GET(bool, GetMagnify), ZT_SET(bool, SetMagnify), false, false, 0},
    {353, false, 8, nullptr, ZT_GET(uint32_t, GetSize), nullptr, false, false, 0},
    {510, false, 8, nullptr, ZT_GET(uint32_t, GetCurrentFrame), ZT_SET(uint32_t, SetCurrentFrame), false, false, 0},
    {511, false, 2, nullptr, ZT_GET(int16_t, GetFrameCount), nullptr, false, false, 0},
    {513, false, 1, nullptr, ZT_GET(bool, GetPalindromeFrames), ZT_SET(bool, SetPalindromeFrames), false, false, 0},
    {514, false, 1, nullptr, ZT_GET(bool, GetConstantMask), ZT_SET(bool, SetConstantMask), false, false, 0},
    {512, false, 2, nullptr, ZT_GET(int16_t, GetRepeatCount), ZT_SET(int16_t, SetRepeatCount), false, false, 0},
    {557, false, 2, nullptr, ZT_GET(int16_t, GetFormattedHeight), nullptr, false, false, 0},
    {556, false, 2, nullptr, ZT_GET(int16_t, GetFormattedWidth), nullptr, false, false, 0},
    {567, false, 12, nullptr, ZT_GET(ZtDataRef, GetText), ZT_SET(ZtDataRef, SetText), false, false, 0}, // "text", "textdata"
    {507, false, 12, nullptr, ZT_GET(ZtDataRef, GetImageData), ZT_SET(ZtDataRef, SetImageData), false, false, 0},
    {508, false, 12, nullptr, ZT_GET(ZtDataRef, GetMaskData), ZT_SET(ZtDataRef, SetMaskData), false, false, 0},
    {506, false, 12, nullptr, ZT_GET(ZtDataRef, GetAlphaData), ZT_SET(ZtDataRef, SetAlphaData), false, false, 0},
    {516, false, 22, kZtInterfaceImageResizeQualityTypeInfo, ZT_GET(int32_t, GetResizeQuality), ZT_SET(int32_t, SetResizeQuality), false, false, 0},
    {165, false, 22, kZtInterfaceImagePaintCompressionTypeInfo, ZT_GET(int32_t, GetCompression), nullptr, false, false, 0},
    {440, false, 2, nullptr, ZT_GET(int16_t, GetAngle), ZT_SET(int16_t, SetAngle), false, false, 0},
    {642, false, 30, nullptr, ZT_GET(ZtRectangle*, GetCenterRectangle), ZT_SET(const ZtRectangle*, SetCenterRectangle), false, false, 0},
    {590, false, 20, nullptr, ZT_GET(ZtArrayRef, GetMetadata), nullptr, false, false, 0},
    {590, false, 0, nullptr, ZT_GET_INDEXED(ZtValueRef, GetMetadataElement), nullptr, false, true, 0},
};
// clang-format on
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_INDEXED

// The table below states its row count as a plain number, so a row added or removed without
// adjusting it stops the build here. Both numbers have to be changed together.
static_assert(sizeof(kImageRows) / sizeof(kImageRows[0]) == 27);

// Only the address of the control table is stored, not its contents, so this link does not depend
// on which of the two tables is initialised first.
const ZtPropertyTable kImagePropertyTable = {&kZtControlPropertyTable, 27, kImageRows};

} // namespace

// One constant table serves all images. The pointer refers to static storage, so it stays valid
// after the image is gone and must not be freed.
const ZtPropertyTable* ZtImage::GetPropertyTable() const
{
    return &kImagePropertyTable;
}
