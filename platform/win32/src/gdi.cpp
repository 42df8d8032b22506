// GDI objects and device contexts: the handle table, memory device contexts with their text state
// and world transform, DIB sections and selection.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"

namespace zt_win32 {
namespace {

// Keeps GDI state in one process-wide table: callers hold plain numbers as handles, and the
// records behind them are owned here. The exported functions take the lock, look a handle up, then
// read or change the record before letting the lock go. A record pointer is good only while the
// lock is held, since DeleteDC and DeleteObject destroy records under it. Contexts refer to their
// selected objects by handle, and the selection counts on the objects decide whether DeleteObject
// may remove them. A path goes through BeginPath, EndPath and GetPath in that order.
struct GdiTable
{
    std::mutex lock;
    // Handles count up from 1 and are never given again, so a stale handle never names a new object.
    uintptr_t next = 1;
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObjectRecord>> objects;
    std::unordered_map<uintptr_t, std::unique_ptr<DeviceContextRecord>> contexts;
};

GdiTable& Table()
{
    // Made on first use and never deleted, so the table stays usable by code that runs during
    // static destruction at exit.
    static GdiTable* s_table = new GdiTable;
    return *s_table;
}

// The caller holds the lock. The cast turns a handle of the wrong kind into null, as does a null
// handle, because key 0 is never given out.
template <typename T> T* Find(HGDIOBJ handle)
{
    auto& t_objects = Table().objects;
    auto t_it = t_objects.find(reinterpret_cast<uintptr_t>(handle));
    return t_it == t_objects.end() ? nullptr : dynamic_cast<T*>(t_it->second.get());
}

// The objects a new context has selected: a font with no face (text calls fail until a real one is
// selected) and a one-pixel bitmap, as GDI's stock objects.
HGDIOBJ StockObject(bool font)
{
    // The lock held by CreateCompatibleDC also guards these two statics, so each stock object is
    // made once and shared by all contexts.
    static HGDIOBJ s_font = nullptr, s_bitmap = nullptr;
    HGDIOBJ& t_handle = font ? s_font : s_bitmap;
    if (t_handle == nullptr) {
        std::unique_ptr<GdiObjectRecord> t_object;
        if (font) {
            t_object = std::make_unique<FontRecord>();
        } else {
            auto t_bitmap = std::make_unique<BitmapRecord>();
            t_bitmap->width = t_bitmap->height = 1;
            // Allocated with calloc because ~BitmapRecord releases pixels with free.
            t_bitmap->pixels = static_cast<uint32_t*>(std::calloc(1, sizeof(uint32_t)));
            t_object = std::move(t_bitmap);
        }
        t_object->stock = true;
        t_handle = GdiAdd(std::move(t_object));
    }
    return t_handle;
}

} // namespace

// Runs when the table drops the record, and also when CreateDIBSection gives up after a failed
// allocation, where pixels is null and free does nothing. A pixel pointer that CreateDIBSection
// gave out is dead after this.
BitmapRecord::~BitmapRecord()
{
    std::free(pixels);
}

// This is not a recursive mutex: a function that holds it must not call one that takes it, such as
// CreateDIBSection.
std::mutex& GdiLock()
{
    return Table().lock;
}

FontRecord* GdiFont(HGDIOBJ handle)
{
    return Find<FontRecord>(handle);
}

BitmapRecord* GdiBitmap(HGDIOBJ handle)
{
    return Find<BitmapRecord>(handle);
}

// Accepts any kind of object record; callers that need a particular kind cast the result or use
// the narrower lookups above.
GdiObjectRecord* GdiObject(HGDIOBJ handle)
{
    return Find<GdiObjectRecord>(handle);
}

// Contexts live in their own map, so an object handle passed as an HDC is not found, even though
// both kinds draw numbers from one counter. The caller holds the lock for the lookup and for as
// long as it uses the pointer.
DeviceContextRecord* GdiDeviceContext(HDC hdc)
{
    auto& t_contexts = Table().contexts;
    auto t_it = t_contexts.find(reinterpret_cast<uintptr_t>(hdc));
    return t_it == t_contexts.end() ? nullptr : t_it->second.get();
}

// Takes ownership of the record but does not lock; the caller must already hold GdiLock, as
// CreateDIBSection does just before its call.
HGDIOBJ GdiAdd(std::unique_ptr<GdiObjectRecord> object)
{
    GdiTable& t_table = Table();
    uintptr_t t_handle = t_table.next++;
    t_table.objects.emplace(t_handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(t_handle);
}

FT_Library GdiFreeType()
{
    // Initialised once, on the first call. A failure is remembered as null and not tried again, so
    // callers must be ready for null.
    static FT_Library s_library = [] {
        FT_Library t_library = nullptr;
        if (FT_Init_FreeType(&t_library) != 0) t_library = nullptr;
        return t_library;
    }();
    return s_library;
}

} // namespace zt_win32

using namespace zt_win32;

// The given context is only checked for existence; none of its state is copied into the new one.
// Null is accepted and skips the check.
HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    if (hdc != nullptr && GdiDeviceContext(hdc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto t_context = std::make_unique<DeviceContextRecord>();
    t_context->font = StockObject(true);
    t_context->bitmap = StockObject(false);
    GdiTable& t_table = Table();
    uintptr_t t_handle = t_table.next++;
    t_table.contexts.emplace(t_handle, std::move(t_context));
    return reinterpret_cast<HDC>(t_handle);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Gives back the selections that SelectObject counted, which must happen before the record
    // with the slots is erased. An object selected into two contexts stays undeletable until both
    // have let go of it. Find returns null for a slot without a live object, which is then
    // skipped.
    if (GdiObjectRecord* t_font = Find<GdiObjectRecord>(t_dc->font)) t_font->selections -= 1;
    if (GdiObjectRecord* t_bitmap = Find<GdiObjectRecord>(t_dc->bitmap)) t_bitmap->selections -= 1;
    if (GdiObjectRecord* t_brush = Find<GdiObjectRecord>(t_dc->brush)) t_brush->selections -= 1;
    if (GdiObjectRecord* t_pen = Find<GdiObjectRecord>(t_dc->pen)) t_pen->selections -= 1;
    Table().contexts.erase(reinterpret_cast<uintptr_t>(hdc));
    return TRUE;
}

// Returns the previous mode. Both valid modes are non-zero, so 0 can only mean failure.
int WINAPI SetGraphicsMode(HDC hdc, int mode)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    int t_old = t_dc->graphics_mode;
    t_dc->graphics_mode = mode;
    return t_old;
}

// Replaces the whole transform rather than combining it with the old one. The determinant test
// refuses, for example, a matrix with rows 1, 2 and 2, 4, since 1 * 4 - 2 * 2 is 0, while a scale
// by 2 and 3 gives 6 and passes.
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* xform)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    // As GDI: only advanced mode has a world transform, and it must be invertible.
    if (t_dc == nullptr || xform == nullptr || t_dc->graphics_mode != GM_ADVANCED ||
        xform->eM11 * xform->eM22 - xform->eM12 * xform->eM21 == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_dc->transform = *xform;
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    GdiObjectRecord* t_object = Find<GdiObjectRecord>(object);
    if (t_dc == nullptr || t_object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The object's kind picks the slot, so selecting a font leaves the selected bitmap alone. No
    // slot means the object cannot be selected here.
    HGDIOBJ* t_slot = GdiSelectionSlot(*t_dc, t_object);
    if (t_slot == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Read before the slot is overwritten: callers keep this handle to put the old object back
    // later.
    HGDIOBJ t_old = *t_slot;
    // Selecting what is already selected leaves the counts as they are.
    if (t_old == object) return t_old;
    if (GdiObjectRecord* t_previous = Find<GdiObjectRecord>(t_old)) t_previous->selections -= 1;
    t_object->selections += 1;
    *t_slot = object;
    return t_old;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    GdiObjectRecord* t_object = Find<GdiObjectRecord>(object);
    // A selected object is refused, so a context's slot does not end up naming a destroyed record.
    if (t_object == nullptr || t_object->selections != 0) return FALSE;
    // Reports success but keeps the record, because StockObject goes on handing out the same
    // handle to new contexts.
    if (t_object->stock) return TRUE;
    Table().objects.erase(reinterpret_cast<uintptr_t>(object));
    return TRUE;
}

// TRANSPARENT and OPAQUE are both non-zero, which leaves 0 free to report failure.
int WINAPI SetBkMode(HDC hdc, int mode)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int t_old = t_dc->bk_mode;
    t_dc->bk_mode = mode;
    return t_old;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return CLR_INVALID;
    COLORREF t_old = t_dc->bk_color;
    // Dropping the top byte keeps a stored colour from ever equaling CLR_INVALID (0xFFFFFFFF),
    // which the next call would otherwise return as an apparent failure. For example, 0x02FF8000
    // is stored as 0x00FF8000.
    t_dc->bk_color = color & 0xFFFFFFu;
    return t_old;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return CLR_INVALID;
    COLORREF t_old = t_dc->text_color;
    t_dc->text_color = color & 0xFFFFFFu;
    return t_old;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return GDI_ERROR;
    UINT t_old = t_dc->align;
    // The flags are stored as given, without a check.
    t_dc->align = align;
    return t_old;
}

BOOL WINAPI GdiFlush(void)
{
    // Drawing is done when each call returns.
    return TRUE;
}

namespace {

// Channel masks (after the header, or inside a BITMAPV4HEADER) that give the layout of BI_RGB.
bool HasStandardMasks(const BITMAPINFOHEADER& header)
{
    // Other compressions have no masks to read, so this test comes before the memory after the
    // header is touched.
    if (header.biCompression != BI_BITFIELDS) return false;
    DWORD t_masks[3];
    // A plain 40-byte header has its masks right behind it, at offset biSize; a V4 or later header
    // holds them as fields. The caller's memory must cover those 12 bytes.
    const char* t_at = reinterpret_cast<const char*>(&header) +
                       (header.biSize >= sizeof(BITMAPV4HEADER) ? offsetof(BITMAPV4HEADER, bV4RedMask)
                                                                : header.biSize);
    std::memcpy(t_masks, t_at, sizeof t_masks);
    return t_masks[0] == 0xFF0000 && t_masks[1] == 0xFF00 && t_masks[2] == 0xFF;
}

} // namespace

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared first, so that the failures below leave the caller with null and not an old pointer.
    if (bits != nullptr) *bits = nullptr;
    // One-bit sections go to their own maker, ahead of the test below that accepts only 32 bits.
    // The lock is not held at this point.
    if (info != nullptr && usage == DIB_RGB_COLORS && section == nullptr && info->bmiHeader.biBitCount == 1)
        return GdiCreateMaskSection(info, bits);
    // The bounds also protect what follows: with biHeight no lower than -32767, negating it cannot
    // overflow.
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr ||
        info->bmiHeader.biBitCount != 32 ||
        (info->bmiHeader.biCompression != BI_RGB && !HasStandardMasks(info->bmiHeader)) ||
        info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0 || info->bmiHeader.biWidth > 32767 ||
        info->bmiHeader.biHeight > 32767 || info->bmiHeader.biHeight < -32767) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t_bitmap = std::make_unique<BitmapRecord>();
    t_bitmap->width = info->bmiHeader.biWidth;
    // The sign of biHeight gives the row order: 600 is a bottom-up bitmap of 600 rows, -600 a
    // top-down one of the same size. The record keeps the positive height and the order apart.
    t_bitmap->bottom_up = info->bmiHeader.biHeight > 0;
    t_bitmap->height = t_bitmap->bottom_up ? info->bmiHeader.biHeight : -info->bmiHeader.biHeight;
    t_bitmap->pixels = static_cast<uint32_t*>(
        std::calloc(size_t(t_bitmap->width) * size_t(t_bitmap->height), sizeof(uint32_t)));
    if (t_bitmap->pixels == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Saved now because t_bitmap is null once it has been moved into the table.
    uint32_t* t_pixels = t_bitmap->pixels;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    HBITMAP t_handle = GdiAdd(std::move(t_bitmap));
    // The caller writes straight into the record's own memory. The record still owns it, so the
    // caller must not free it, and it lasts until DeleteObject.
    if (bits != nullptr) *bits = t_pixels;
    return t_handle;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    FontRecord* t_font = GdiFont(object);
    // Handles that are not fonts, unknown ones included, are answered there, with the lock still
    // held.
    if (t_font == nullptr) return GdiGetBitmapObject(object, size, buffer);
    // A null buffer asks for the size needed, whatever size was passed.
    if (buffer == nullptr) return int(sizeof(LOGFONTA));
    if (size < int(sizeof(LOGFONTA))) return 0;
    LOGFONTA t_logfont;
    // The narrow and wide structures are laid out alike up to the face name, so that part is
    // copied as one block; only the name needs converting.
    std::memcpy(&t_logfont, &t_font->logfont, offsetof(LOGFONTA, lfFaceName));
    // Face names are ASCII in practice; any other unit becomes "?", as a narrow call shows it.
    for (size_t i = 0; i < LF_FACESIZE; ++i) {
        char16_t t_unit = t_font->logfont.lfFaceName[i];
        t_logfont.lfFaceName[i] = t_unit < 0x80 ? char(t_unit) : '?';
    }
    // A name that fills the whole array would otherwise reach the caller without an ending zero.
    t_logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    std::memcpy(buffer, &t_logfont, sizeof t_logfont);
    return int(sizeof t_logfont);
}

BOOL WINAPI BeginPath(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return FALSE;
    // Starting over is allowed at any time: points from an open or a finished path are dropped.
    t_dc->path_open = true;
    t_dc->path_done = false;
    t_dc->path_points.clear();
    t_dc->path_types.clear();
    return TRUE;
}

BOOL WINAPI EndPath(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    // Without an open path this fails and leaves the state alone, so a second EndPath does not
    // spoil a finished path.
    if (t_dc == nullptr || !t_dc->path_open) return FALSE;
    t_dc->path_open = false;
    t_dc->path_done = true;
    return TRUE;
}

BOOL WINAPI AbortPath(HDC hdc)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr) return FALSE;
    // Clears both flags, after which EndPath and GetPath fail until a new BeginPath. Succeeds even
    // when there was no path.
    t_dc->path_open = t_dc->path_done = false;
    t_dc->path_points.clear();
    t_dc->path_types.clear();
    return TRUE;
}

int WINAPI GetPath(HDC hdc, LPPOINT points, BYTE* types, int count)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || !t_dc->path_done) return -1;
    // The points and types must stay the same length, as this one count sizes both copies below.
    int t_size = int(t_dc->path_points.size());
    // Callers ask twice: for a finished path of 4 points, count 0 returns 4, count 3 returns -1
    // with nothing written, and count 4 copies them all. Reading does not use the path up.
    if (count == 0) return t_size;
    if (count < t_size || points == nullptr || types == nullptr) return -1;
    std::memcpy(points, t_dc->path_points.data(), sizeof(POINT) * size_t(t_size));
    std::memcpy(types, t_dc->path_types.data(), size_t(t_size));
    return t_size;
}
