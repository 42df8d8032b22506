// GDI regions over pixman regions: creation from rectangles and region data, combination, offset,
// tests, the region data GDI hands out, and the clip region of a device context.

#include <cstring>
#include <limits>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_region.h"
#include "platform/win32/src/gdi_private.h"

using namespace zt_win32;

namespace {

// Implements GDI region calls on pixman regions, each held in a RegionRecord behind a GDI handle.
// Calls that take a handle lock GdiLock first and look the record up with FindRegion, so the
// record stays valid while they work on it. The two creating calls build their record without the
// lock and pass it to AddRegion, which takes the lock itself. A record's pixman region is kept
// initialised throughout, so code that replaces it first finishes the old one. SelectClipRgn
// copies rectangles into the device context instead of keeping the region.
int RegionKind(const pixman_region32_t& region)
{
    int t_count = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&region));
    return t_count == 0 ? NULLREGION : t_count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Region coordinates are kept inside what pixman's 32-bit boxes can add and subtract.
int32_t Clamp(int64_t value)
{
    // Half the int32 range, 1073741823, keeps the width of a box in range: from -1073741823 to
    // 1073741823 is 2147483646, which still fits in an int32.
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max() / 2;
    return int32_t(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
}

void SetRect(pixman_region32_t& region, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // The region passed in is already initialised, so its storage is released before it is set up
    // again. A rectangle without area, such as left 5 and right 5, gives an empty region.
    pixman_region32_fini(&region);
    if (left < right && top < bottom)
        pixman_region32_init_rect(&region, Clamp(left), Clamp(top), uint32_t(Clamp(right) - Clamp(left)),
                                  uint32_t(Clamp(bottom) - Clamp(top)));
    else
        pixman_region32_init(&region);
}

HRGN AddRegion(std::unique_ptr<RegionRecord> record)
{
    // The lock is a plain mutex, so a caller that already holds it would deadlock here.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    return GdiAdd(std::move(record));
}

RegionRecord* FindRegion(HGDIOBJ handle)
{
    // The cast gives null for a handle of some other kind of GDI object, so callers need just one
    // null test. Call with the GDI lock held.
    return dynamic_cast<RegionRecord*>(GdiObject(handle));
}

} // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom)
{
    auto t_record = std::make_unique<RegionRecord>();
    SetRect(t_record->region, left, top, right, bottom);
    return AddRegion(std::move(t_record));
}

int WINAPI CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    RegionRecord* t_destination = FindRegion(destination);
    RegionRecord* t_first = FindRegion(first);
    // RGN_COPY has no use for the second handle. The first stands in for it, so the null test
    // below passes whatever the caller gave.
    RegionRecord* t_second = mode == RGN_COPY ? t_first : FindRegion(second);
    if (t_destination == nullptr || t_first == nullptr || t_second == nullptr || mode < RGN_AND ||
        mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    // The result is built apart, so a destination that is also a source reads its old pixels.
    pixman_region32_t t_result;
    pixman_region32_init(&t_result);
    bool t_done = true;
    switch (mode) {
    case RGN_AND:
        t_done = pixman_region32_intersect(&t_result, &t_first->region, &t_second->region);
        break;
    case RGN_OR:
        t_done = pixman_region32_union(&t_result, &t_first->region, &t_second->region);
        break;
    case RGN_DIFF:
        t_done = pixman_region32_subtract(&t_result, &t_first->region, &t_second->region);
        break;
    // Exclusive or is the union less the intersection: 0 to 10 with 5 to 15 leaves 0 to 5 and 10
    // to 15. Both temporaries are initialised before the chain, so they can be finished whichever
    // step fails.
    case RGN_XOR: {
        pixman_region32_t t_both, t_either;
        pixman_region32_init(&t_both);
        pixman_region32_init(&t_either);
        t_done = pixman_region32_intersect(&t_both, &t_first->region, &t_second->region) &&
                 pixman_region32_union(&t_either, &t_first->region, &t_second->region) &&
                 pixman_region32_subtract(&t_result, &t_either, &t_both);
        pixman_region32_fini(&t_both);
        pixman_region32_fini(&t_either);
        break;
    }
    // The range test above leaves only RGN_COPY for this branch.
    default:
        t_done = pixman_region32_copy(&t_result, &t_first->region);
        break;
    }
    if (!t_done) {
        pixman_region32_fini(&t_result);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return RGN_ERROR;
    }
    // The struct assignment hands the result's storage to the destination, so t_result must not be
    // finished afterwards. Until this point the destination is unchanged, and a failed combination
    // leaves it as it was.
    pixman_region32_fini(&t_destination->region);
    t_destination->region = t_result;
    return RegionKind(t_destination->region);
}

DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    RegionRecord* t_region = FindRegion(region);
    if (t_region == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int t_count = 0;
    const pixman_box32_t* t_boxes = pixman_region32_rectangles(&t_region->region, &t_count);
    // The size is the header plus one RECT per box: with the usual 32-byte header and 16-byte
    // RECT, three boxes need 80 bytes.
    DWORD t_needed = DWORD(sizeof(RGNDATAHEADER) + size_t(t_count) * sizeof(RECT));
    if (data == nullptr || size < t_needed) return t_needed;

    RGNDATAHEADER t_header{};
    t_header.dwSize = sizeof(RGNDATAHEADER);
    t_header.iType = RDH_RECTANGLES;
    t_header.nCount = DWORD(t_count);
    t_header.nRgnSize = DWORD(size_t(t_count) * sizeof(RECT));
    // An empty region keeps the zero bounds from the header's initialisation.
    if (t_count != 0) {
        const pixman_box32_t* t_extents = pixman_region32_extents(&t_region->region);
        t_header.rcBound = RECT{t_extents->x1, t_extents->y1, t_extents->x2, t_extents->y2};
    }
    std::memcpy(data, &t_header, sizeof t_header);
    char* t_rects = reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER);
    for (int i = 0; i < t_count; ++i) {
        RECT t_rect{t_boxes[i].x1, t_boxes[i].y1, t_boxes[i].x2, t_boxes[i].y2};
        std::memcpy(t_rects + size_t(i) * sizeof(RECT), &t_rect, sizeof t_rect);
    }
    return t_needed;
}

HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data)
{
    // The order of the tests matters: the size must cover the header before the subtraction, or it
    // would wrap around. Dividing the remaining bytes, instead of multiplying nCount, keeps a huge
    // count from overflowing: 64 bytes leave room for (64 - 32) / 16 = 2 rectangles. Of the
    // transforms, just pure translations are accepted.
    if (data == nullptr || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        data->rdh.nCount > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT) ||
        (transform != nullptr &&
         (transform->eM11 != 1 || transform->eM12 != 0 || transform->eM21 != 0 || transform->eM22 != 1))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Offsets lose their fraction towards zero, 2.7 becoming 2 and -2.7 becoming -2. They are 64
    // bits wide so that adding them to a coordinate cannot overflow before Clamp.
    int64_t t_dx = transform != nullptr ? int64_t(transform->eDx) : 0;
    int64_t t_dy = transform != nullptr ? int64_t(transform->eDy) : 0;

    std::vector<pixman_box32_t> t_boxes;
    t_boxes.reserve(data->rdh.nCount);
    const char* t_rects = reinterpret_cast<const char*>(data) + sizeof(RGNDATAHEADER);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT t_rect;
        std::memcpy(&t_rect, t_rects + size_t(i) * sizeof(RECT), sizeof t_rect);
        // Rectangles without area are dropped here, so the box count may end up below nCount.
        if (t_rect.left >= t_rect.right || t_rect.top >= t_rect.bottom) continue;
        t_boxes.push_back(pixman_box32_t{Clamp(t_rect.left + t_dx), Clamp(t_rect.top + t_dy),
                                         Clamp(t_rect.right + t_dx), Clamp(t_rect.bottom + t_dy)});
    }
    // The rectangles may overlap and come in any order: pixman sorts and merges them.
    auto t_record = std::make_unique<RegionRecord>();
    pixman_region32_fini(&t_record->region);
    if (!pixman_region32_init_rects(&t_record->region, t_boxes.data(), int(t_boxes.size()))) {
        // The record is about to be destroyed, so it gets a valid empty region back first.
        pixman_region32_init(&t_record->region);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return AddRegion(std::move(t_record));
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    RegionRecord* t_region = FindRegion(region);
    if (t_region == nullptr) return RGN_ERROR;
    // The record is moved in place, so the handle stays the same. A clip that SelectClipRgn copied
    // from it earlier does not move along.
    pixman_region32_translate(&t_region->region, dx, dy);
    return RegionKind(t_region->region);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    RegionRecord* t_region = FindRegion(region);
    // Right and bottom edges lie outside: a region from 0 to 10 holds x = 9 but not x = 10.
    return t_region != nullptr && pixman_region32_contains_point(&t_region->region, x, y, nullptr);
}

int WINAPI GetRgnBox(HRGN region, LPRECT rect)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    RegionRecord* t_region = FindRegion(region);
    if (t_region == nullptr || rect == nullptr) return RGN_ERROR;
    *rect = RECT{0, 0, 0, 0};
    if (pixman_region32_not_empty(&t_region->region)) {
        const pixman_box32_t* t_extents = pixman_region32_extents(&t_region->region);
        *rect = RECT{t_extents->x1, t_extents->y1, t_extents->x2, t_extents->y2};
    }
    return RegionKind(t_region->region);
}

BOOL WINAPI EqualRgn(HRGN first, HRGN second)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    RegionRecord* t_first = FindRegion(first);
    RegionRecord* t_second = FindRegion(second);
    return t_first != nullptr && t_second != nullptr &&
           pixman_region32_equal(&t_first->region, &t_second->region);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN region)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    // A null handle asks for the clip to be removed, while a handle that finds no region is an
    // error; the test below tells them apart.
    RegionRecord* t_region = region != nullptr ? FindRegion(region) : nullptr;
    if (t_dc == nullptr || (region != nullptr && t_region == nullptr)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return RGN_ERROR;
    }
    t_dc->draw.clip.clear();
    // The flag separates no clipping from an empty clip: an empty region leaves the list empty
    // with clipped true, whereas a null region leaves it empty with clipped false.
    t_dc->draw.clipped = t_region != nullptr;
    if (t_region == nullptr) return SIMPLEREGION;
    int t_count = 0;
    const pixman_box32_t* t_boxes = pixman_region32_rectangles(&t_region->region, &t_count);
    // The boxes are copied, so later changes to the region do not reach the device context.
    for (int i = 0; i < t_count; ++i)
        t_dc->draw.clip.push_back(RECT{t_boxes[i].x1, t_boxes[i].y1, t_boxes[i].x2, t_boxes[i].y2});
    return RegionKind(t_region->region);
}
