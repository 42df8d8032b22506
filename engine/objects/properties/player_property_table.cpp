// The player property table: 33 rows chained to the control table.

#include "engine/controls/player.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/control_property_table.h"

namespace {

using Self = ZtPlayer;

// Unpacks the handle for a getter that gives a count and an array instead of one value; row 430
// (GetEnabledTracks) uses it. The handle must point to a ZtObjectPartRef, which holds for rows of
// chunk kind 0 that are not arrays, and its object must be a ZtPlayer, since neither static_cast
// checks. The part id is dropped.
template <void (Self::*Get)(ZtExecContext&, uint32_t&, int32_t*&)>
void GetCountedAdapter(ZtExecContext& context, void* handle, uint32_t& r_count, int32_t*& r_values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_count, r_values);
}

// The setting side of row 430, under the same conditions on the handle. The values arrive as const
// uint32_t here, while the getter gives int32_t, so one shared element type would not fit both
// members.
template <void (Self::*Set)(ZtExecContext&, uint32_t, const uint32_t*)>
void SetCountedAdapter(ZtExecContext& context, void* handle, uint32_t count, const uint32_t* values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Set)(context, count, values);
}

// T is the type the member fills in and must agree with the value type number written in the same
// row: in this table 1 goes with bool, 9 with double and 11 with ZtStringRef.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
// For a value passed by pointer the setter's T takes a const: row 419 reads with uint32_t* but
// sets with const uint32_t*.
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// Takes no T because the adapter works from the class and the member alone; the row names its
// record through the type info, as row 437 does.
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
// clang-format off
const ZtPropertyTableRow kPlayerRows[] = {
    {308, false, 34, nullptr, ZT_GET(ZtNameRef, GetFileName), ZT_SET(ZtNameRef, SetFileName), false, false, 0},
    {407, false, 1, nullptr, ZT_GET(bool, GetDontRefresh), ZT_SET(bool, SetDontRefresh), false, false, 0},
    {410, false, 8, nullptr, ZT_GET(uint32_t, GetCurrentTime), ZT_SET(uint32_t, SetCurrentTime), false, false, 0},
    {427, false, 8, nullptr, ZT_GET(uint32_t, GetLoadedTime), nullptr, false, false, 0},
    {411, false, 8, nullptr, ZT_GET(uint32_t, GetDuration), nullptr, false, false, 0},
    {412, false, 1, nullptr, ZT_GET(bool, GetLooping), ZT_SET(bool, SetLooping), false, false, 0},
    {424, false, 1, nullptr, ZT_GET(bool, GetPaused), ZT_SET(bool, SetPaused), false, false, 0},
    {342, false, 1, nullptr, ZT_GET(bool, GetAlwaysBuffer), ZT_SET(bool, SetAlwaysBuffer), false, false, 0},
    {414, false, 9, nullptr, ZT_GET(double, GetPlayRate), ZT_SET(double, SetPlayRate), false, false, 0},
    {419, false, 28, nullptr, ZT_GET(uint32_t*, GetStartTime), ZT_SET(const uint32_t*, SetStartTime), false, false, 0},
    {420, false, 28, nullptr, ZT_GET(uint32_t*, GetEndTime), ZT_SET(const uint32_t*, SetEndTime), false, false, 0},
    {415, false, 1, nullptr, ZT_GET(bool, GetShowBadge), ZT_SET(bool, SetShowBadge), false, false, 0},
    {416, false, 1, nullptr, ZT_GET(bool, GetShowController), ZT_SET(bool, SetShowController), false, false, 0},
    {422, false, 1, nullptr, ZT_GET(bool, GetPlaySelection), ZT_SET(bool, SetPlaySelection), false, false, 0},
    {423, false, 1, nullptr, ZT_GET(bool, GetShowSelection), ZT_SET(bool, SetShowSelection), false, false, 0},
    {409, false, 11, nullptr, ZT_GET(ZtStringRef, GetCallbacks), ZT_SET(ZtStringRef, SetCallbacks), false, false, 0},
    {426, false, 3, nullptr, ZT_GET(int32_t, GetMovieControllerId), ZT_SET(int32_t, SetMovieControllerId), false, false, 0},
    {431, false, 21, kZtInterfaceMediaTypesTypeInfo, ZT_GET(uint32_t, GetMediaTypes), nullptr, false, false, 0},
    {432, false, 8, nullptr, ZT_GET(uint32_t, GetCurrentNode), ZT_SET(uint32_t, SetCurrentNode), false, false, 0},
    {436, false, 9, nullptr, ZT_GET(double, GetPan), ZT_SET(double, SetPan), false, false, 0},
    {435, false, 9, nullptr, ZT_GET(double, GetTilt), ZT_SET(double, SetTilt), false, false, 0},
    {434, false, 9, nullptr, ZT_GET(double, GetZoom), ZT_SET(double, SetZoom), false, false, 0},
    {429, false, 11, nullptr, ZT_GET(ZtStringRef, GetTracks), nullptr, false, false, 0},
    {428, false, 8, nullptr, ZT_GET(uint32_t, GetTrackCount), nullptr, false, false, 0},
    {433, false, 11, nullptr, ZT_GET(ZtStringRef, GetNodes), nullptr, false, false, 0},
    {438, false, 11, nullptr, ZT_GET(ZtStringRef, GetHotspots), nullptr, false, false, 0},
    {437, false, 23, kZtMultimediaQTVRConstraintsTypeInfo, ZT_GET_RECORD(GetConstraints), nullptr, false, false, 0},
    {430, false, 42, nullptr, ZtPropertyAccessorOf(&GetCountedAdapter<&Self::GetEnabledTracks>), ZtPropertyAccessorOf(&SetCountedAdapter<&Self::SetEnabledTracks>), false, false, 0},
    {41, false, 8, nullptr, ZT_GET(uint32_t, GetPlayLoudness), ZT_SET(uint32_t, SetPlayLoudness), false, false, 0},
    {421, false, 8, nullptr, ZT_GET(uint32_t, GetTimeScale), nullptr, false, false, 0},
    {557, false, 3, nullptr, ZT_GET(int32_t, GetFormattedHeight), nullptr, false, false, 0},
    {556, false, 3, nullptr, ZT_GET(int32_t, GetFormattedWidth), nullptr, false, false, 0},
    {57, false, 1, nullptr, ZT_GET(bool, GetDontUseQT), ZT_SET(bool, SetDontUseQT), false, false, 0},
};
// clang-format on
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_RECORD

// The size is written as a literal again in the table below. Adding a row means raising both
// numbers; a size above the real count would let a lookup read past the array.
static_assert(sizeof(kPlayerRows) / sizeof(kPlayerRows[0]) == 33);

// A property not matched here is looked for in the control table. A row without a setter, such as
// 427, still ends the search, so a set never reaches a parent's row of the same id.
const ZtPropertyTable kPlayerPropertyTable = {&kZtControlPropertyTable, 33, kPlayerRows};

} // namespace

const ZtPropertyTable* ZtPlayer::GetPropertyTable() const
{
    // All players share this one static table, so nothing about a single player can be kept in it;
    // the adapters get the object through the handle. Callers do not own the pointer.
    return &kPlayerPropertyTable;
}
