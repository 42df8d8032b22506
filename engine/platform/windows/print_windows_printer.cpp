// The Windows printer: device settings, settings data, dialogs and jobs through the host's printer
// entry points. On a host without printers every query fails, which leaves the settings not valid
// and every job failing with the device's own text.

#include "engine/platform/windows/print_windows_printer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/keyed_dictionary.h"
#include "engine/core/mode_hooks.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/print_device.h"
#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// The dialogs' owner: the native window behind the engine's window record.
HWND OwnerWindow(ZtWindowRef owner)
{
    // A null owner, or no screen yet, gives a null handle, and the dialog then opens without an
    // owner window.
    return owner != nullptr && g_screen != nullptr ? static_cast<HWND>(g_screen->GetNativeWindowHandle(owner))
                                                   : nullptr;
}

// Tenths of a millimetre to points, to the nearest whole point.
int32_t PointsOfTenths(int32_t tenths)
{
    // 254 tenths of a millimetre make an inch of 72 points, and the added 127 rounds to nearest.
    // A4's 2100 by 2970 becomes 595 by 842.
    return (tenths * 72 + 127) / 254;
}

int32_t TenthsOfPoints(int32_t points)
{
    // Rounding to whole points loses detail, so the way back is not exact: 2100 tenths become 595
    // points, and those give 2099 here.
    return (points * 254 + 36) / 72;
}

// The full length of a settings block: the public structure plus the driver's private data stored
// right behind it. Each copy of a block has to use this length, as sizeof(DEVMODEW) would cut off
// the driver's part.
uint32_t DevModeSize(const DEVMODEW* devmode)
{
    return uint32_t(devmode->dmSize) + devmode->dmDriverExtra;
}

// Each paper of the printer with its size in tenths of a millimetre.
struct Paper
{
    WORD id;
    POINT size;
};

// Asks for the paper ids and the paper sizes separately and pairs them by index. If either answer
// differs from the first count, the pairing can't be relied on and the list comes back empty,
// which callers handle like a paper that isn't found.
std::vector<Paper> PaperList(const ZtChar* device)
{
    std::vector<Paper> papers;
    int count = DeviceCapabilitiesW(device, nullptr, DC_PAPERS, nullptr, nullptr);
    if (count <= 0) return papers;
    // DeviceCapabilitiesW is told no buffer size, so both arrays need room for the full count
    // before it fills them.
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<POINT> sizes(static_cast<size_t>(count));
    if (DeviceCapabilitiesW(device, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(ids.data()), nullptr) !=
            count ||
        DeviceCapabilitiesW(device, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr) !=
            count)
        return papers;
    for (int index = 0; index < count; index += 1)
        papers.push_back({ids[size_t(index)], sizes[size_t(index)]});
    return papers;
}

} // namespace

ZtWindowsPrinter::~ZtWindowsPrinter()
{
    Finalize();
}

// Starts from the default printer. If there is none or its driver doesn't answer, m_settings_valid
// stays false and BeginJob refuses to start.
void ZtWindowsPrinter::Initialize()
{
    m_settings_valid = false;
    m_in_job = false;
    m_dc_stale = false;
    ResetSettings(kZtEmptyString);
}

void ZtWindowsPrinter::Finalize()
{
    DeleteDC();
    ZtValueRelease(m_name);
    m_name = nullptr;
    free(m_devmode);
    m_devmode = nullptr;
    m_settings_valid = false;
}

// The caller owns one reference to the result whichever way it was made. With no default printer
// the result is the retained empty string, not null, so callers can test it with ZtStringIsEmpty.
ZtStringRef ZtWindowsPrinter::GetDefaultPrinterName()
{
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    ZtStringRef name = nullptr;
    if (length > 0) {
        std::vector<WCHAR> buffer(length + 1, 0);
        if (GetDefaultPrinterW(buffer.data(), &length) && !ZtStringCreateWithWString(buffer.data(), name))
            ZtWindowsPrinterDropPendingError();
    }
    return name != nullptr ? name : static_cast<ZtStringRef>(ZtValueRetain(kZtEmptyString));
}

// Asks the driver for a complete settings block. Without `input` these are the driver's current
// defaults; with it the driver merges the given fields into its own and corrects what it can't do.
// The result is null on failure, otherwise a malloc-family block that the caller frees or hands to
// ApplyDevMode.
DEVMODEW* ZtWindowsPrinter::QueryDevMode(ZtStringRef name, const DEVMODEW* input)
{
    ZtChar* device = ZtWindowsPrinterWideText(name);
    if (device == nullptr) return nullptr;
    HANDLE printer = nullptr;
    DEVMODEW* result = nullptr;
    if (OpenPrinterW(device, &printer, nullptr)) {
        // With mode 0 the call only returns the bytes needed, the driver's private part included.
        // A failure is negative and so falls under the size check below.
        LONG size = DocumentPropertiesW(nullptr, printer, device, nullptr, nullptr, 0);
        if (size >= LONG(sizeof(DEVMODEW))) {
            result = static_cast<DEVMODEW*>(calloc(1, size_t(size)));
            DWORD mode = input != nullptr ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER;
            if (result != nullptr && DocumentPropertiesW(nullptr, printer, device, result,
                                                         const_cast<DEVMODEW*>(input), mode) < 0) {
                free(result);
                result = nullptr;
            }
            // Every block returned has DM_PAPERSIZE set. Paper size 0 then stands for "no listed
            // paper", which sends ApplyDevMode to the block's own width and length.
            if (result != nullptr && (result->dmFields & DM_PAPERSIZE) == 0) {
                result->dmFields |= DM_PAPERSIZE;
                result->dmPaperSize = 0;
            }
        }
        ClosePrinter(printer);
    }
    free(device);
    return result;
}

// A null or empty name selects the default printer. On failure the settings already held stay
// untouched and the result is false.
bool ZtWindowsPrinter::ResetSettings(ZtStringRef name)
{
    ZtStringRef chosen = name != nullptr && !ZtStringIsEmpty(name)
                             ? static_cast<ZtStringRef>(ZtValueRetain(name))
                             : GetDefaultPrinterName();
    bool reset = false;
    if (!ZtStringIsEmpty(chosen)) {
        DEVMODEW* settings = QueryDevMode(chosen, nullptr);
        if (settings != nullptr) {
            // ApplyDevMode takes over `settings` but retains the name for itself, so only `chosen`
            // is released here.
            ApplyDevMode(chosen, settings);
            reset = true;
        }
    }
    ZtValueRelease(chosen);
    return reset;
}

// Restores what SaveSettings wrote. Empty data means the default printer. The stored block is
// never applied directly: it goes through the driver as input, so a changed driver can adapt it.
// When stored data can't be used, the present settings stay as they are.
bool ZtWindowsPrinter::LoadSettings(ZtDataRef data)
{
    if (data == nullptr || ZtDataIsEmpty(data)) return ResetSettings(kZtEmptyString);
    ZtKeyedDictionary dictionary;
    const void* name_bytes = nullptr;
    const void* devmode_bytes = nullptr;
    uint32_t name_length = 0, devmode_length = 0;
    if (!dictionary.Unpickle(ZtDataGetBytePtr(data), ZtDataGetLength(data)) ||
        !dictionary.Fetch(kNameKey, name_bytes, name_length) ||
        !dictionary.Fetch(kDevModeKey, devmode_bytes, devmode_length))
        return false;
    // The stored settings must be a whole device settings block as its own sizes tell.
    if (devmode_length < sizeof(DEVMODEW)) return false;
    // The copy is aligned for a DEVMODEW, which a pointer into the pickled bytes need not be.
    DEVMODEW* stored = static_cast<DEVMODEW*>(malloc(devmode_length));
    if (stored == nullptr) return false;
    memcpy(stored, devmode_bytes, devmode_length);
    // A block with dmSize 220 and dmDriverExtra 1000 has to be exactly 1220 bytes long. Were the
    // sizes to claim more than was stored, reading by them would run past the copy.
    bool whole = stored->dmSize >= sizeof(DEVMODEW) && DevModeSize(stored) == devmode_length;
    ZtStringRef name = nullptr;
    bool loaded = false;
    if (whole &&
        ZtStringCreateWithNativeChars(static_cast<const ZtNativeChar*>(name_bytes), name_length, name)) {
        DEVMODEW* settings = QueryDevMode(name, stored);
        if (settings != nullptr) {
            ApplyDevMode(name, settings);
            loaded = true;
        }
    }
    // Failure is reported through the return value alone, so an error left pending by the name
    // conversion is dropped.
    ZtWindowsPrinterDropPendingError();
    ZtValueRelease(name);
    free(stored);
    return loaded;
}

bool ZtWindowsPrinter::GetDeviceName(ZtStringRef& r_name)
{
    return ZtStringCopy(m_name != nullptr ? m_name : kZtEmptyString, r_name);
}

// Syncs first, so that changes made through the setters are in the block being saved. Without a
// printer it writes empty data, which LoadSettings reads back as "use the default printer".
bool ZtWindowsPrinter::SaveSettings(ZtDataRef& r_settings)
{
    SyncDevMode();
    if (m_name == nullptr || ZtStringIsEmpty(m_name) || m_devmode == nullptr)
        return ZtDataCreateWithBytes(nullptr, 0, r_settings);
    ZtNativeChar* native = nullptr;
    uint32_t native_length = 0;
    if (!ZtStringConvertToNative(m_name, native, native_length)) return false;
    ZtKeyedDictionary dictionary;
    uint8_t* block = nullptr;
    uint32_t size = 0;
    bool made = dictionary.Store(kNameKey, native, native_length) &&
                dictionary.Store(kDevModeKey, m_devmode, DevModeSize(m_devmode)) &&
                dictionary.Pickle(block, size);
    free(native);
    if (!made) return false;
    made = ZtDataCreateWithBytes(block, size, r_settings);
    delete[] block;
    return made;
}

void ZtWindowsPrinter::SyncSettings()
{
    SyncDevMode();
    m_settings_changed = false;
}

// Relies on m_name and m_devmode already being the new pair. If the name can't be converted, the
// printer is given no features.
void ZtWindowsPrinter::QueryFeatures()
{
    ZtChar* device = ZtWindowsPrinterWideText(m_name);
    uint32_t features = 0;
    if (device != nullptr) {
        // DC_COPIES answers with the highest number of copies, so 1 means no support. The other
        // queries answer 1 for yes and -1 on failure, hence their test for more than zero.
        if (DeviceCapabilitiesW(device, nullptr, DC_COPIES, nullptr, m_devmode) >= 2)
            features |= kZtPrinterFeatureCopies;
        if (DeviceCapabilitiesW(device, nullptr, DC_COLLATE, nullptr, m_devmode) > 0)
            features |= kZtPrinterFeatureCollate;
        if (DeviceCapabilitiesW(device, nullptr, DC_DUPLEX, nullptr, m_devmode) > 0)
            features |= kZtPrinterFeatureDuplex;
        if (DeviceCapabilitiesW(device, nullptr, DC_COLORDEVICE, nullptr, m_devmode) > 0)
            features |= kZtPrinterFeatureColor;
    }
    free(device);
    SetDeviceFeatures(features);
}

// Works out the printable rectangle in points from an information context, which answers questions
// about the device without being able to draw. m_devmode must not be null here; both callers set
// it first. On failure the rectangle is all zeros.
void ZtWindowsPrinter::QueryPrintableArea()
{
    ZtChar* device = ZtWindowsPrinterWideText(m_name);
    HDC info = device != nullptr ? CreateICW(nullptr, device, nullptr, m_devmode) : nullptr;
    free(device);
    if (info == nullptr) {
        SetPageRectangle(ZtRectangle{0, 0, 0, 0});
        return;
    }
    int32_t scale =
        (m_devmode->dmFields & DM_SCALE) != 0 && m_devmode->dmScale != 0 ? m_devmode->dmScale : 100;
    int32_t dpi_x = GetDeviceCaps(info, LOGPIXELSX), dpi_y = GetDeviceCaps(info, LOGPIXELSY);
    if (dpi_x <= 0 || dpi_y <= 0) {
        ::DeleteDC(info);
        SetPageRectangle(ZtRectangle{0, 0, 0, 0});
        return;
    }
    // Pixels to points: 72 points per inch times 100 for the percentage gives 7200. At 600 dpi a
    // width of 5100 pixels is 612 points at scale 100 and 1224 at scale 50, since a page shrunk by
    // half holds twice as much.
    auto points = [scale](int32_t value, int32_t dpi) { return value * 7200 / (dpi * scale); };
    SetPageRectangle(ZtRectangle{int16_t(points(GetDeviceCaps(info, PHYSICALOFFSETX), dpi_x)),
                                 int16_t(points(GetDeviceCaps(info, PHYSICALOFFSETY), dpi_y)),
                                 uint16_t(points(GetDeviceCaps(info, HORZRES), dpi_x)),
                                 uint16_t(points(GetDeviceCaps(info, VERTRES), dpi_y))});
    ::DeleteDC(info);
}

// The one place where a new printer and its block replace the old ones; the block's fields are
// then spread over the general printer settings. It takes ownership of `settings`, which must be
// malloc memory and not m_devmode itself, and retains `name`.
void ZtWindowsPrinter::ApplyDevMode(ZtStringRef name, DEVMODEW* settings)
{
    // Retaining before releasing keeps the string alive if `name` is already m_name.
    ZtValueRetain(name);
    ZtValueRelease(m_name);
    m_name = name;
    free(m_devmode);
    m_devmode = settings;
    // Output goes back to the device for every newly applied block, so a caller that wants a file
    // has to set that afterwards, as ApplyDialogHandles does.
    SetDeviceOutput(kZtPrinterOutputDevice, nullptr);

    int32_t width = PointsOfTenths(settings->dmPaperWidth);
    int32_t height = PointsOfTenths(settings->dmPaperLength);
    // A listed paper's size from the printer wins over the width and length in the block, which
    // remain the fallback if the id isn't found.
    if ((settings->dmFields & DM_PAPERSIZE) != 0 && settings->dmPaperSize != 0) {
        ZtChar* device = ZtWindowsPrinterWideText(name);
        if (device != nullptr) {
            for (const Paper& paper : PaperList(device)) {
                if (paper.id != WORD(settings->dmPaperSize)) continue;
                width = PointsOfTenths(paper.size.x);
                height = PointsOfTenths(paper.size.y);
                break;
            }
        }
        free(device);
    }
    // With no size from either source the page becomes US Letter, 8.5 by 11 inches.
    if (width == 0 && height == 0) {
        width = 612;
        height = 792;
    }
    SetPageSize(width, height);
    // Landscape is stored as 2. SyncDevMode reads 0 and 1 as portrait and anything higher as
    // landscape.
    SetOrientation(
        (settings->dmFields & DM_ORIENTATION) != 0 && settings->dmOrientation != DMORIENT_PORTRAIT ? 2 : 0);
    SetPageScale((settings->dmFields & DM_SCALE) != 0 ? settings->dmScale / 100.0 : 1.0);
    SetCopies((settings->dmFields & DM_COPIES) != 0 ? settings->dmCopies : 1);
    SetColor((settings->dmFields & DM_COLOR) == 0 || settings->dmColor == DMCOLOR_COLOR);
    int32_t duplex = 0;
    // 0 is single-sided, 1 horizontal and 2 vertical binding; SyncDevMode maps the same numbers
    // back.
    if ((settings->dmFields & DM_DUPLEX) != 0)
        duplex = settings->dmDuplex == DMDUP_SIMPLEX ? 0 : settings->dmDuplex == DMDUP_HORIZONTAL ? 1 : 2;
    SetDuplex(duplex);
    SetCollate((settings->dmFields & DM_COLLATE) != 0 && settings->dmCollate == DMCOLLATE_TRUE);
    // Both queries read m_name and m_devmode, so they can run only after the swap above.
    QueryFeatures();
    QueryPrintableArea();
    m_settings_valid = true;
    // Cleared after the setters: the values just set came from this very block, so there is
    // nothing to write back to it.
    m_settings_changed = false;
    // During a job the device is drawing into m_dc, so the context is only marked stale and EndJob
    // deletes it. Otherwise it goes at once, and the next GetDC builds one from the new block.
    if (m_dc != nullptr) {
        if (m_in_job)
            m_dc_stale = true;
        else
            DeleteDC();
    }
}

// The reverse of ApplyDevMode: writes the general settings into a copy of the block and has the
// driver check it. m_devmode is replaced only when the driver returns a result, so a refusal
// leaves the old block in use.
void ZtWindowsPrinter::SyncDevMode()
{
    if (!m_settings_valid || m_devmode == nullptr) {
        m_settings_changed = false;
        return;
    }
    uint32_t size = DevModeSize(m_devmode);
    DEVMODEW* settings = static_cast<DEVMODEW*>(malloc(size));
    if (settings == nullptr) return;
    memcpy(settings, m_devmode, size);
    bool found = false;
    ZtChar* device = ZtWindowsPrinterWideText(m_name);
    if (device != nullptr) {
        for (const Paper& paper : PaperList(device)) {
            // Sizes are compared in whole points, as the page size is kept. In tenths, A4's 595
            // points would turn into 2099 and miss the paper's 2100.
            if (PointsOfTenths(paper.size.x) != GetPageWidth() ||
                PointsOfTenths(paper.size.y) != GetPageHeight())
                continue;
            settings->dmPaperSize = int16_t(paper.id);
            // A paper id and an explicit size are alternatives, so choosing the id withdraws the
            // width and length fields.
            settings->dmFields = (settings->dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
            found = true;
            break;
        }
    }
    free(device);
    if (!found) {
        settings->dmPaperSize = 0;
        settings->dmPaperWidth = int16_t(TenthsOfPoints(GetPageWidth()));
        settings->dmPaperLength = int16_t(TenthsOfPoints(GetPageHeight()));
        settings->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    settings->dmOrientation = GetOrientation() <= 1 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    // The scale becomes a whole percentage, rounded down: 0.755 is stored as 75.
    settings->dmScale = int16_t(std::floor(GetPageScale() * 100));
    settings->dmCopies = int16_t(GetCopies());
    settings->dmDuplex = GetDuplex() == 0   ? DMDUP_SIMPLEX
                         : GetDuplex() == 1 ? DMDUP_HORIZONTAL
                                            : DMDUP_VERTICAL;
    settings->dmCollate = GetCollate() ? 1 : 0;
    settings->dmFields |= DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_DUPLEX | DM_COLLATE;
    DEVMODEW* passed = QueryDevMode(m_name, settings);
    free(settings);
    if (passed != nullptr) {
        free(m_devmode);
        m_devmode = passed;
        // The driver may have altered the block, and the printable area depends on its paper,
        // orientation and scale, so both are asked for again.
        QueryFeatures();
        QueryPrintableArea();
    }
    m_settings_changed = false;
}

void ZtWindowsPrinter::DeleteDC()
{
    if (m_dc == nullptr) return;
    ::DeleteDC(m_dc);
    // Cleared before the fonts are recomputed, so that code reached from there finds no context in
    // m_dc instead of a deleted one.
    m_dc = nullptr;
    m_dc_stale = false;
    if (g_openStacks != nullptr) g_openStacks->RecomputeFonts();
}

// Returns the cached context, or builds one when there is none, when settings have changed or when
// forced. The printer keeps ownership, so callers must not delete it. The result is null if the
// context can't be created.
HDC ZtWindowsPrinter::GetDC(bool force)
{
    // Remembered up front because SyncDevMode clears m_settings_changed.
    bool changed = force || m_settings_changed;
    if (changed) DeleteDC();
    if (m_dc != nullptr) return m_dc;
    if (changed) SyncDevMode();
    ZtChar* device = ZtWindowsPrinterWideText(m_name);
    if (device != nullptr) m_dc = CreateDCW(nullptr, device, nullptr, m_devmode);
    free(device);
    if (m_dc != nullptr) {
        // One logical unit is one point.
        SetMapMode(m_dc, MM_ANISOTROPIC);
        // GDI ignores extents in the fixed mapping modes, so the anisotropic mode has to be set
        // before them.
        SetWindowExtEx(m_dc, 72, 72, nullptr);
        // On a 600 dpi printer 72 units cover 600 pixels, so x = 36 lands on pixel 300. Each axis
        // uses its own resolution.
        SetViewportExtEx(m_dc, GetDeviceCaps(m_dc, LOGPIXELSX), GetDeviceCaps(m_dc, LOGPIXELSY), nullptr);
    }
    return m_dc;
}

// Packs the present settings into the two global memory blocks that the Windows print dialogs
// take. On true the caller owns both handles; on false both are null and nothing is left
// allocated.
bool ZtWindowsPrinter::MakeDialogHandles(HGLOBAL& r_devmode, HGLOBAL& r_devnames)
{
    r_devmode = r_devnames = nullptr;
    SyncDevMode();
    if (m_devmode == nullptr || m_name == nullptr) return false;
    uint32_t size = DevModeSize(m_devmode);
    r_devmode = GlobalAlloc(GMEM_MOVEABLE, size);
    uint32_t name_length = ZtStringGetLength(m_name);
    const char16_t* output = GetDeviceOutputType() == kZtPrinterOutputFile ? u"FILE:" : u"";
    uint32_t output_length = GetDeviceOutputType() == kZtPrinterOutputFile ? 5 : 0;
    // The header, the device name, an empty driver name and the output name, each with its zero.
    uint32_t characters =
        uint32_t(sizeof(DEVNAMES) / sizeof(WCHAR)) + name_length + 1 + 1 + output_length + 1;
    // A five-letter printer name with file output needs 4 + 6 + 1 + 6 = 17 characters, placing the
    // device name at 4, the driver name at 10 and the output name at 11.
    r_devnames = GlobalAlloc(GMEM_MOVEABLE, characters * sizeof(WCHAR));
    void* devmode_block = r_devmode != nullptr ? GlobalLock(r_devmode) : nullptr;
    WCHAR* names = r_devnames != nullptr ? static_cast<WCHAR*>(GlobalLock(r_devnames)) : nullptr;
    // Either block may be missing or fail to lock, so each is unlocked and freed on its own.
    if (devmode_block == nullptr || names == nullptr) {
        if (devmode_block != nullptr) GlobalUnlock(r_devmode);
        if (names != nullptr) GlobalUnlock(r_devnames);
        if (r_devmode != nullptr) GlobalFree(r_devmode);
        if (r_devnames != nullptr) GlobalFree(r_devnames);
        r_devmode = r_devnames = nullptr;
        return false;
    }
    memcpy(devmode_block, m_devmode, size);
    GlobalUnlock(r_devmode);
    DEVNAMES* header = reinterpret_cast<DEVNAMES*>(names);
    WORD at = WORD(sizeof(DEVNAMES) / sizeof(WCHAR));
    // DEVNAMES offsets count characters from the start of the block, not bytes.
    header->wDeviceOffset = at;
    ZtStringGetChars(m_name, ZtRangeMake(0, name_length), names + at);
    names[at + name_length] = 0;
    at = WORD(at + name_length + 1);
    header->wDriverOffset = at;
    names[at] = 0;
    at = WORD(at + 1);
    header->wOutputOffset = at;
    memcpy(names + at, output, output_length * sizeof(WCHAR));
    names[at + output_length] = 0;
    header->wDefault = 0;
    GlobalUnlock(r_devnames);
    return true;
}

// Takes the dialog's answer into the settings and frees both handles, whatever happens in between.
// A missing name falls back to the default printer, and a missing settings block to the driver's
// defaults.
void ZtWindowsPrinter::ApplyDialogHandles(HGLOBAL devmode, HGLOBAL devnames)
{
    ZtStringRef name = nullptr;
    bool to_file = false;
    const WCHAR* names = devnames != nullptr ? static_cast<const WCHAR*>(GlobalLock(devnames)) : nullptr;
    if (names != nullptr) {
        const DEVNAMES* header = reinterpret_cast<const DEVNAMES*>(names);
        if (names[header->wDeviceOffset] != 0 &&
            !ZtStringCreateWithWString(names + header->wDeviceOffset, name))
            ZtWindowsPrinterDropPendingError();
        const WCHAR* output = names + header->wOutputOffset;
        // The comparison stops at the first character that differs, so an output name shorter than
        // this one is not read past its zero.
        to_file = output[0] == u'F' && output[1] == u'I' && output[2] == u'L' && output[3] == u'E' &&
                  output[4] == u':' && output[5] == 0;
        GlobalUnlock(devnames);
    }
    if (name == nullptr) name = GetDefaultPrinterName();
    DEVMODEW* settings = nullptr;
    const DEVMODEW* chosen = devmode != nullptr ? static_cast<const DEVMODEW*>(GlobalLock(devmode)) : nullptr;
    if (chosen != nullptr) {
        // ApplyDevMode keeps its block and later calls free on it, so the settings have to move
        // out of global memory into a malloc block.
        settings = static_cast<DEVMODEW*>(malloc(DevModeSize(chosen)));
        if (settings != nullptr) memcpy(settings, chosen, DevModeSize(chosen));
        GlobalUnlock(devmode);
    }
    if (settings == nullptr) settings = QueryDevMode(name, nullptr);
    if (settings != nullptr) {
        // Without DM_SCALE, ApplyDevMode would set the page scale to 1.0. Filling in the present
        // scale keeps it across the dialog.
        if ((settings->dmFields & DM_SCALE) == 0) {
            settings->dmScale = int16_t(std::floor(GetPageScale() * 100));
            settings->dmFields |= DM_SCALE;
        }
        ApplyDevMode(name, settings);
        // Has to follow ApplyDevMode, which resets the output to the device.
        if (to_file) SetDeviceOutput(kZtPrinterOutputFile, "");
    }
    ZtValueRelease(name);
    if (devmode != nullptr) GlobalFree(devmode);
    if (devnames != nullptr) GlobalFree(devnames);
}

uint32_t ZtWindowsPrinter::PrinterSetupDialog(ZtWindowRef owner)
{
    HGLOBAL devmode = nullptr, devnames = nullptr;
    if (!MakeDialogHandles(devmode, devnames)) return kZtPrinterDialogFailed;
    // The remote-dialog form of builds without native windows is not available on this host.
    if (!ZtModeHasNativeWindows()) {
        GlobalFree(devmode);
        GlobalFree(devnames);
        return kZtPrinterDialogFailed;
    }
    PRINTPAGERANGE ranges[64] = {};
    int32_t count = GetPageRangeCount();
    PRINTDLGEXW dialog = {};
    dialog.lStructSize = sizeof(PRINTDLGEXW);
    dialog.hwndOwner = OwnerWindow(owner);
    dialog.hDevMode = devmode;
    dialog.hDevNames = devnames;
    // Copies and collation travel inside the DEVMODEW, where ApplyDevMode reads them, and not in
    // the dialog's own fields.
    dialog.Flags = PD_USEDEVMODECOPIESANDCOLLATE;
    if (count == kZtPrinterRangesSelection)
        dialog.Flags |= PD_SELECTION;
    else if (count == kZtPrinterRangesCurrent)
        dialog.Flags |= PD_CURRENTPAGE;
    else if (count > 0)
        dialog.Flags |= PD_PAGENUMS;
    // The dialog gets at most the first 64 ranges, the size of the array; this same array receives
    // the user's choice.
    for (int32_t index = 0; index < count && index < 64; index += 1)
        ranges[index] = {DWORD(GetPageRanges()[index].from), DWORD(GetPageRanges()[index].to)};
    dialog.nPageRanges = count > 0 ? DWORD(count < 64 ? count : 64) : 0;
    dialog.nMaxPageRanges = 64;
    dialog.lpPageRanges = ranges;
    dialog.nMinPage = 0;
    dialog.nMaxPage = 65535;
    dialog.nStartPage = START_PAGE_GENERAL;
    if (PrintDlgExW(&dialog) != S_OK) {
        // The dialog may replace the handles it was given, so from here on the ones in the
        // structure are freed, not the local copies.
        GlobalFree(dialog.hDevMode);
        GlobalFree(dialog.hDevNames);
        return kZtPrinterDialogFailed;
    }
    if (dialog.dwResultAction == PD_RESULT_CANCEL) {
        GlobalFree(dialog.hDevMode);
        GlobalFree(dialog.hDevNames);
        return kZtPrinterDialogCancelled;
    }
    // The dialog hands its choice back in the same flag bits that set the initial one; none of
    // them set means all pages.
    if ((dialog.Flags & PD_SELECTION) != 0) {
        SetPageRanges(kZtPrinterRangesSelection, nullptr);
    } else if ((dialog.Flags & PD_CURRENTPAGE) != 0) {
        SetPageRanges(kZtPrinterRangesCurrent, nullptr);
    } else if ((dialog.Flags & PD_PAGENUMS) != 0) {
        ZtRangeListEntry* chosen = nullptr;
        uint32_t chosen_count = 0;
        for (DWORD index = 0; index < dialog.nPageRanges && index < 64; index += 1) {
            // Entries that end at page 0 or run backwards, such as 5 to 3, are left out.
            if (ranges[index].nToPage == 0 || ranges[index].nToPage < ranges[index].nFromPage) continue;
            ZtUtilRangeListAdd(chosen, chosen_count, int32_t(ranges[index].nFromPage),
                               int32_t(ranges[index].nToPage));
        }
        SetPageRanges(int32_t(chosen_count), chosen);
        delete[] chosen;
    } else {
        SetPageRanges(kZtPrinterRangesAll, nullptr);
    }
    ApplyDialogHandles(dialog.hDevMode, dialog.hDevNames);
    // Closing the dialog after Apply without printing also gets here: the new settings are kept,
    // but the result is cancelled, so no job should follow.
    return dialog.dwResultAction == PD_RESULT_PRINT ? kZtPrinterDialogChosen : kZtPrinterDialogCancelled;
}

uint32_t ZtWindowsPrinter::PageSetupDialog(ZtWindowRef owner)
{
    HGLOBAL devmode = nullptr, devnames = nullptr;
    if (!MakeDialogHandles(devmode, devnames)) return kZtPrinterDialogFailed;
    if (!ZtModeHasNativeWindows()) {
        GlobalFree(devmode);
        GlobalFree(devnames);
        return kZtPrinterDialogFailed;
    }
    // Thousandths of an inch, rounded to nearest. 612 points become 8500, and the lambda below
    // turns 8500 back into 612.
    auto thousandths = [](int32_t points) { return LONG((points * 1000 + 36) / 72); };
    auto points = [](LONG thousandths) { return int32_t((thousandths * 72 + 500) / 1000); };
    int32_t margins[4];
    GetMargins(margins);
    PAGESETUPDLGW dialog = {};
    dialog.lStructSize = sizeof(PAGESETUPDLGW);
    dialog.hwndOwner = OwnerWindow(owner);
    dialog.hDevMode = devmode;
    dialog.hDevNames = devnames;
    dialog.Flags = PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS | PSD_MINMARGINS;
    dialog.ptPaperSize = {thousandths(GetPageWidth()), thousandths(GetPageHeight())};
    // The margins array is in RECT order: left, top, right, bottom.
    dialog.rtMargin = {thousandths(margins[0]), thousandths(margins[1]), thousandths(margins[2]),
                       thousandths(margins[3])};
    if (!PageSetupDlgW(&dialog)) {
        GlobalFree(dialog.hDevMode);
        GlobalFree(dialog.hDevNames);
        // PageSetupDlgW returns false for a cancel as well as for an error; only an extended error
        // of 0 means the user cancelled.
        return CommDlgExtendedError() == 0 ? kZtPrinterDialogCancelled : kZtPrinterDialogFailed;
    }
    SetPageSize(points(dialog.ptPaperSize.x), points(dialog.ptPaperSize.y));
    SetMargins(points(dialog.rtMargin.left), points(dialog.rtMargin.top), points(dialog.rtMargin.right),
               points(dialog.rtMargin.bottom));
    ApplyDialogHandles(dialog.hDevMode, dialog.hDevNames);
    return kZtPrinterDialogChosen;
}

// Opens a document on a newly made context. r_device stays null if no context or device could be
// made. Once it is set, the caller must pass it to EndJob even when the returned status is a
// failure, because only EndJob deletes the device and ends the job state.
uint32_t ZtWindowsPrinter::BeginJob(const char* title, ZtPrinterDevice*& r_device)
{
    r_device = nullptr;
    if (!m_settings_valid) return kZtPrinterDeviceFailed;
    m_in_job = true;
    // Forced, so the job's context is built from freshly synced settings and not from a cached
    // one.
    HDC dc = GetDC(true);
    if (dc == nullptr) {
        m_in_job = false;
        return kZtPrinterDeviceFailed;
    }
    ZtWindowsPrinterDevice* device = new (std::nothrow) ZtWindowsPrinterDevice(dc);
    if (device == nullptr) {
        m_in_job = false;
        return kZtPrinterDeviceFailed;
    }
    r_device = device;
    return device->StartDocument(title, GetDeviceOutputPath());
}

// `base` must come from this printer's BeginJob, as the cast is not checked.
uint32_t ZtWindowsPrinter::EndJob(ZtPrinterDevice* base)
{
    ZtWindowsPrinterDevice* device = static_cast<ZtWindowsPrinterDevice*>(base);
    uint32_t result = device->FinishDocument();
    m_in_job = false;
    // Settings applied during the job left the old context in place; with the document finished it
    // can go. A context that isn't stale stays cached for later GetDC calls.
    if (m_dc_stale) DeleteDC();
    delete device;
    return result;
}

ZtPrinter* ZtWindowsScreen::CreatePrinter()
{
    // The result is null when memory runs out.
    return new (std::nothrow) ZtWindowsPrinter;
}

bool ZtWindowsScreen::ListPrinters(ZtStringRef& r_names)
{
    return ZtWindowsPrinterListNames(r_names);
}

// Gives the printer names in one string, separated by newlines with none at the end. A host
// without printers, or a failed listing, gives an empty string.
bool ZtWindowsPrinterListNames(ZtStringRef& r_names)
{
    r_names = nullptr;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, returned = 0;
    std::vector<BYTE> records;
    // The first call asks for the size; a host without printers needs none.
    if (EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned) ||
        GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        records.resize(needed);
        // If the list has grown since the size was asked for, this second call fails and the
        // listing comes back empty.
        if (needed == 0 || !EnumPrintersW(flags, nullptr, 4, records.data(), needed, &needed, &returned))
            returned = 0;
    } else {
        returned = 0;
    }
    std::u16string names;
    // The name pointers lead into the same buffer, behind the structures, so `records` must stay
    // alive and unresized until the names are copied.
    const PRINTER_INFO_4W* printers = reinterpret_cast<const PRINTER_INFO_4W*>(records.data());
    for (DWORD index = 0; index < returned; index += 1) {
        if (index > 0) names += u'\n';
        names += printers[index].pPrinterName;
    }
    return ZtStringCreateWithWString(reinterpret_cast<const ZtChar*>(names.c_str()), r_names);
}

// For callers that recover from a failed conversion themselves; otherwise the error would stay
// pending and turn up in unrelated code later. Does nothing when no error is pending.
void ZtWindowsPrinterDropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The caller releases the result with free. Null means the conversion failed, with its pending
// error already dropped; callers here treat that as a printer that can't be reached.
ZtChar* ZtWindowsPrinterWideText(ZtStringRef string)
{
    ZtChar* wide = nullptr;
    if (!ZtStringConvertToWString(string, wide)) {
        ZtWindowsPrinterDropPendingError();
        return nullptr;
    }
    return wide;
}
