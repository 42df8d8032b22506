// Printers, print jobs and print dialogs. The host's printers are the print spooler's queues (and
// their saved instances, named "queue/instance"), reached through the spooler's client library,
// which is opened at the first printing call; without the library or a spooler every call answers
// as Windows does when no printer is installed, so the engine takes its no-printer paths. A queue's
// device contexts draw each page into a bitmap; each ended page becomes a page of one PDF document
// that EndDoc sends to the queue as one job (or writes to the document's output file).
// When ZT_WIN32_PRINTER_PAGES names a path, the host instead has one printer, "Page Printer", for
// tests: its device contexts draw each page into a bitmap and EndPage writes the page as
// "<path>-<page>.png" (or under the output name the document was started with), so printed pages
// can be read back.

#include "platform/win32/include/zt_win32_printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/cups_library.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/system_dialogs.h"

namespace zt_win32 {
namespace {

// Answers the printing calls from one of two sources, the page printer or the spooler's queues,
// and PagesPath picks between them on each lookup. CreatePrinterContext turns a printer and its
// settings into a PrinterJobRecord attached to a memory device context. StartDocW, StartPage,
// EndPage and EndDoc then move that record through its states in this order, and AbortDoc leaves
// it early. WithPrinter gives them the record under the drawing lock, while the handles from
// OpenPrinterW sit in a set with a lock of its own. Queue papers get their numbers afresh at every
// lookup, so settings and lookups must agree on the order of the papers.
constexpr char16_t kPrinterName[] = u"Page Printer";
constexpr int32_t kDpi = 144;
constexpr int32_t kOffset = 18; // an eighth of an inch of unprintable margin on each side
// The resolution the pages of a spooler's queue are drawn at.
constexpr int32_t kSystemDpi = 300;
// The paper numbers of a queue's own papers start where Windows puts a driver's own forms.
constexpr WORD kFirstSystemPaper = 256;
// Counts the terminating null, so DeviceCapabilitiesW cuts names to 63 characters.
constexpr WORD kPaperNameLength = 64; // characters of one DC_PAPERNAMES entry

struct Paper
{
    WORD id;
    POINT size; // tenths of a millimetre
};
// Letter and A4 under their Windows paper numbers. Letter must stay first because PaperSize falls
// back to entry 0, and DeviceCapabilitiesW names every entry other than number 1 "A4".
constexpr Paper kPapers[] = {{1, {2159, 2794}}, {9, {2100, 2970}}};

// A paper of a spooler queue: its name, its size and its unprintable margins (tenths of a
// millimetre).
struct SystemPaper
{
    // Derived from the position in the queue's list, not stored by the spooler. A number saved in
    // a DEVMODEW finds the same paper again only while the queue lists its papers in the same
    // order.
    WORD id;
    std::string name;
    POINT size;
    // Four distances from the paper's edges, not the corners of a rectangle.
    RECT margins;
};

// What a spooler queue offers.
struct SystemPrinter
{
    std::string queue, instance;
    std::vector<SystemPaper> papers;
    // An index into `papers`. It is valid after each successful lookup, because FindSystemPrinter
    // never leaves the list empty, and the code that uses it does not check again.
    size_t default_paper = 0;
    int32_t copies = 1; // the most copies a job may ask for
    bool duplex = false, color = false, collate = false;
};

// The path pages go to, or null when the host has no printer.
const char* PagesPath()
{
    const char* t_path = std::getenv("ZT_WIN32_PRINTER_PAGES");
    // An empty variable counts as unset, so the spooler is used.
    return t_path != nullptr && *t_path != 0 ? t_path : nullptr;
}

bool IsPrinter(LPCWSTR name)
{
    if (PagesPath() == nullptr || name == nullptr) return false;
    return std::u16string_view(name) == kPrinterName;
}

std::string Utf8(std::u16string_view text)
{
    if (text.empty()) return std::string();
    // The first call measures and the second converts. The length is passed explicitly, so no
    // terminating null is counted or written. A failed conversion gives an empty string, which
    // StartDocW takes as an error for an output name.
    int t_size = WideCharToMultiByte(65001, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (t_size <= 0) return std::string();
    std::string t_result(size_t(t_size), '\0');
    WideCharToMultiByte(65001, 0, text.data(), int(text.size()), t_result.data(), t_size, nullptr, nullptr);
    return t_result;
}

std::u16string Utf16(std::string_view text)
{
    if (text.empty()) return std::u16string();
    int t_size = MultiByteToWideChar(65001, 0, text.data(), int(text.size()), nullptr, 0);
    if (t_size <= 0) return std::u16string();
    std::u16string t_result(size_t(t_size), u'\0');
    MultiByteToWideChar(65001, 0, text.data(), int(text.size()), t_result.data(), t_size);
    return t_result;
}

// The printer name of a queue or of one of its instances.
std::u16string DestinationName(const cups::Destination& destination)
{
    std::string t_name = destination.name != nullptr ? destination.name : "";
    if (destination.instance != nullptr && *destination.instance != 0)
        t_name += std::string("/") + destination.instance;
    return Utf16(t_name);
}

// The spooler's queues, when the host uses the spooler and its library can be opened.
std::vector<cups::Destination> Destinations(const cups::Library*& r_library, cups::Destination*& r_list)
{
    r_list = nullptr;
    r_library = PagesPath() == nullptr ? cups::Get() : nullptr;
    if (r_library == nullptr) return {};
    int t_count = r_library->get_dests(nullptr, &r_list);
    if (t_count <= 0 || r_list == nullptr) return {};
    // A shallow copy: the name and instance pointers still point into `r_list`. The caller must
    // read them first and only then free the list through `r_library`.
    return std::vector<cups::Destination>(r_list, r_list + t_count);
}

// The names of the host's printers, with the index of the default one in `r_default` (-1 when none).
std::vector<std::u16string> PrinterNames(int& r_default)
{
    r_default = -1;
    std::vector<std::u16string> t_names;
    if (PagesPath() != nullptr) {
        r_default = 0;
        t_names.push_back(kPrinterName);
        return t_names;
    }
    const cups::Library* t_library = nullptr;
    cups::Destination* t_list = nullptr;
    for (const cups::Destination& t_destination : Destinations(t_library, t_list)) {
        // The index is taken before the name is added, so it is the position the name is about to
        // get. If several destinations claim to be the default, the first one wins.
        if (t_destination.is_default != 0 && r_default < 0) r_default = int(t_names.size());
        t_names.push_back(DestinationName(t_destination));
    }
    // One name was added per destination, so the number of names is also the length of the list to
    // free.
    if (t_list != nullptr) t_library->free_dests(int(t_names.size()), t_list);
    return t_names;
}

// Looks the named queue up; `r_printer`, when given, receives what it offers. False when the host
// has no such queue.
bool FindSystemPrinter(LPCWSTR name, SystemPrinter* r_printer)
{
    // With a page path set there is no library here, so a queue can never be found beside the page
    // printer.
    const cups::Library* t_library = PagesPath() == nullptr ? cups::Get() : nullptr;
    if (t_library == nullptr || name == nullptr || *name == 0) return false;
    std::string t_name = Utf8(name);
    // Splits at the first slash: "office/draft" gives queue "office" and instance "draft". Without
    // a slash the whole name is the queue and the instance stays empty.
    size_t t_slash = t_name.find('/');
    std::string t_queue = t_name.substr(0, t_slash);
    std::string t_instance = t_slash == std::string::npos ? std::string() : t_name.substr(t_slash + 1);
    if (t_queue.empty()) return false;
    // The destination belongs to this function from here on, so each later return frees it first.
    cups::Destination* t_destination = t_library->get_named_dest(
        nullptr, t_queue.c_str(), t_instance.empty() ? nullptr : t_instance.c_str());
    if (t_destination == nullptr) return false;
    if (r_printer == nullptr) {
        t_library->free_dests(1, t_destination);
        return true;
    }
    SystemPrinter& t_printer = *r_printer;
    // Clears what an earlier lookup left in the caller's record, since the papers below are
    // appended and the other fields are set only when the queue describes itself.
    t_printer = SystemPrinter{};
    t_printer.queue = t_queue, t_printer.instance = t_instance;
    cups::DestinationInfo* t_info = t_library->copy_dest_info(nullptr, t_destination);
    if (t_info != nullptr) {
        // Hundredths of a millimetre to tenths, to the nearest.
        auto t_tenths = [](int hundredths) { return LONG((std::max(hundredths, 0) + 5) / 10); };
        // Sizes and margins are both rounded here: a margin of 635 becomes (635 + 5) / 10 = 64,
        // and a negative value becomes 0.
        auto t_paper = [&](const cups::MediaSize& size, WORD id) {
            return SystemPaper{
                id,
                size.media,
                {t_tenths(size.width), t_tenths(size.length)},
                {t_tenths(size.left), t_tenths(size.top), t_tenths(size.right), t_tenths(size.bottom)}};
        };
        int t_count = t_library->get_dest_media_count(nullptr, t_destination, t_info, 0);
        // The cap keeps paper numbers within a WORD: the last index, 32766, gives at most 256 +
        // 32766 = 33022. That is negative as the int16_t of dmPaperSize, which is why comparisons
        // cast it back to WORD.
        for (int i = 0; i < t_count && i < 0x7FFF; ++i) {
            cups::MediaSize t_size{};
            if (t_library->get_dest_media_by_index(nullptr, t_destination, t_info, i, 0, &t_size) == 0)
                continue;
            if (t_size.width <= 0 || t_size.length <= 0) continue;
            // The number comes from the count of papers kept, not from `i`, so skipped entries
            // leave no gap: if index 1 is skipped, indexes 0 and 2 become 256 and 257.
            t_printer.papers.push_back(t_paper(t_size, WORD(kFirstSystemPaper + t_printer.papers.size())));
        }
        // The queue's default paper, else the one the library takes for it.
        std::string t_default_name;
        cups::Attribute* t_media = t_library->find_dest_default(nullptr, t_destination, t_info, "media");
        const char* t_text = t_media != nullptr ? t_library->get_string(t_media, 0, nullptr) : nullptr;
        cups::MediaSize t_default{};
        if (t_text != nullptr)
            t_default_name = t_text;
        else if (t_library->get_dest_media_default(nullptr, t_destination, t_info, 0, &t_default) != 0)
            t_default_name = t_default.media;
        // When no paper carries the default's name, `default_paper` stays 0 and the first listed
        // paper serves.
        for (size_t i = 0; i < t_printer.papers.size(); ++i)
            if (t_printer.papers[i].name == t_default_name) t_printer.default_paper = i;
        cups::Attribute* t_copies = t_library->find_dest_supported(nullptr, t_destination, t_info, "copies");
        int t_most = 1;
        // A range of 1 to 100 allows 100 copies and one of 1 to 100000 is cut to 9999. A missing
        // or unusable range leaves the single copy set by default.
        if (t_copies != nullptr && t_library->get_range(t_copies, 0, &t_most) >= 1 && t_most > 1)
            t_printer.copies = std::min(t_most, 9999);
        t_printer.duplex = t_library->check_dest_supported(nullptr, t_destination, t_info, "sides",
                                                           "two-sided-long-edge") != 0;
        t_printer.color =
            t_library->check_dest_supported(nullptr, t_destination, t_info, "print-color-mode", "color") != 0;
        t_printer.collate =
            t_library->check_dest_supported(nullptr, t_destination, t_info, "multiple-document-handling",
                                            "separate-documents-collated-copies") != 0;
        t_library->free_dest_info(t_info);
    }
    // A queue that lists no papers (one that passes documents through unchanged) takes the two
    // common ones, without margins.
    if (t_printer.papers.empty()) {
        // Also covers a queue whose description could not be fetched. DefaultDevMode and
        // SetUpSystemJob index the list unchecked, so it must hold something before this function
        // returns true.
        t_printer.papers.push_back({kFirstSystemPaper, "na_letter_8.5x11in", {2159, 2794}, {0, 0, 0, 0}});
        t_printer.papers.push_back(
            {WORD(kFirstSystemPaper + 1), "iso_a4_210x297mm", {2100, 2970}, {0, 0, 0, 0}});
    }
    t_library->free_dests(1, t_destination);
    return true;
}

// A handle that OpenPrinterW gives for the page printer.
HANDLE PrinterHandle()
{
    // Only the address matters: it is unique and not null, it is never read through, and it needs
    // no freeing.
    static char s_printer;
    return &s_printer;
}

// The handles OpenPrinterW gave for queues, each with the printer name it was opened with.
struct OpenedPrinter
{
    std::u16string name;
};

std::mutex& OpenedLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::set<OpenedPrinter*>& Opened()
{
    // Holds the live handles; callers must hold OpenedLock. Handles are looked up here before they
    // are dereferenced, so an unknown or closed value is merely compared.
    static std::set<OpenedPrinter*> s_opened;
    return s_opened;
}

// Whether `printer` is a handle OpenPrinterW gave for the queue `device`.
bool IsOpenedQueue(HANDLE printer, LPCWSTR device)
{
    std::lock_guard<std::mutex> t_guard(OpenedLock());
    // The name is compared while the lock is still held, because ClosePrinter may delete the entry
    // as soon as the lock is free.
    auto t_found = Opened().find(static_cast<OpenedPrinter*>(printer));
    return t_found != Opened().end() && device != nullptr && (*t_found)->name == device;
}

DEVMODEW DefaultDevMode(std::u16string_view name = kPrinterName, const SystemPrinter* system = nullptr)
{
    DEVMODEW t_mode{};
    // Copies at most 31 characters, so the last of the 32 in the field stays the zero that ends
    // the string. Longer names are cut here, so this field cannot be relied on to find the queue
    // again.
    std::memcpy(t_mode.dmDeviceName, name.data(), std::min(name.size(), size_t(31)) * sizeof(char16_t));
    t_mode.dmSpecVersion = 0x0401;
    t_mode.dmSize = sizeof(DEVMODEW);
    // The width and length flags are left out on purpose of the result: the paper number alone
    // gives the size until a caller supplies dimensions.
    t_mode.dmFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_COLLATE;
    t_mode.dmOrientation = DMORIENT_PORTRAIT;
    t_mode.dmPaperSize = 1;
    t_mode.dmScale = 100;
    t_mode.dmCopies = 1;
    t_mode.dmColor = DMCOLOR_COLOR;
    t_mode.dmDuplex = DMDUP_SIMPLEX;
    if (system != nullptr) {
        // Replaces letter's number, which a queue's own numbering starting at 256 does not
        // contain.
        t_mode.dmPaperSize = int16_t(system->papers[system->default_paper].id);
        t_mode.dmColor = system->color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    }
    return t_mode;
}

// The paper's size in tenths of a millimetre as the settings give it (letter when they name none).
POINT PaperSize(const DEVMODEW& mode)
{
    // Later settings override earlier ones: the paper number, then explicit dimensions, then
    // orientation. The swap must come last so that it turns whichever size won: A4 in landscape
    // goes from 2100 x 2970 to 2970 x 2100.
    POINT t_size = kPapers[0].size;
    if ((mode.dmFields & DM_PAPERSIZE) != 0)
        for (const Paper& t_paper : kPapers)
            if (t_paper.id == WORD(mode.dmPaperSize)) t_size = t_paper.size;
    if ((mode.dmFields & DM_PAPERWIDTH) != 0 && mode.dmPaperWidth > 0) t_size.x = mode.dmPaperWidth;
    if ((mode.dmFields & DM_PAPERLENGTH) != 0 && mode.dmPaperLength > 0) t_size.y = mode.dmPaperLength;
    if ((mode.dmFields & DM_ORIENTATION) != 0 && mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(t_size.x, t_size.y);
    return t_size;
}

// Fills the job settings and the page geometry of a queue's context from the settings.
void SetUpSystemJob(PrinterJobRecord& printer, const SystemPrinter& system, const DEVMODEW& mode)
{
    // A paper number the queue does not list, such as one from another printer's settings, leaves
    // the queue's default paper in place.
    const SystemPaper* t_paper = &system.papers[system.default_paper];
    if ((mode.dmFields & DM_PAPERSIZE) != 0)
        for (const SystemPaper& t_candidate : system.papers)
            if (t_candidate.id == WORD(mode.dmPaperSize)) t_paper = &t_candidate;
    POINT t_size = t_paper->size;
    RECT t_margins = t_paper->margins;
    printer.media = t_paper->name;
    // Dimensions of their own make a paper the queue does not name; the queue picks its paper.
    bool t_width = (mode.dmFields & DM_PAPERWIDTH) != 0 && mode.dmPaperWidth > 0;
    bool t_length = (mode.dmFields & DM_PAPERLENGTH) != 0 && mode.dmPaperLength > 0;
    if (t_width) t_size.x = mode.dmPaperWidth;
    if (t_length) t_size.y = mode.dmPaperLength;
    // Dimensions equal to the named paper's keep its name. With the name cleared, SubmitDocument
    // sends no "media" option.
    if ((t_width && t_size.x != t_paper->size.x) || (t_length && t_size.y != t_paper->size.y))
        printer.media.clear();
    printer.landscape = (mode.dmFields & DM_ORIENTATION) != 0 && mode.dmOrientation == DMORIENT_LANDSCAPE;
    if (printer.landscape) {
        std::swap(t_size.x, t_size.y);
        // The margins turn with the paper: left 10, top 20, right 30, bottom 40 becomes left 20,
        // top 30, right 40, bottom 10. Swapping only the size would put the printable area in the
        // wrong place.
        t_margins = {t_margins.top, t_margins.right, t_margins.bottom, t_margins.left};
    }
    // An inch is 254 tenths of a millimetre, so letter's width is 2159 * 300 / 254 = 2550 pixels.
    // The product is taken in 64 bits so that a large size cannot overflow.
    auto t_pixels = [](int32_t tenths) { return int32_t(int64_t(tenths) * kSystemDpi / 254); };
    printer.dpi_x = printer.dpi_y = kSystemDpi;
    printer.offset_x = t_pixels(t_margins.left);
    printer.offset_y = t_pixels(t_margins.top);
    // The printable width: 2550 pixels less 75 for each margin of 64 tenths leaves 2400. Margins
    // that use up the paper still leave one pixel.
    printer.width = std::max(1, t_pixels(t_size.x) - printer.offset_x - t_pixels(t_margins.right));
    printer.height = std::max(1, t_pixels(t_size.y) - printer.offset_y - t_pixels(t_margins.bottom));
    // Whole paper in points, 72 to the inch, margins included: letter is 612 by 792.
    // AddDocumentPage uses this for the PDF page, while the bitmap covers only the printable area.
    printer.paper_width = t_size.x * 72.0 / 254.0;
    printer.paper_height = t_size.y * 72.0 / 254.0;
    printer.system = true;
    printer.queue = system.queue;
    printer.instance = system.instance;
    printer.copies = (mode.dmFields & DM_COPIES) != 0 && mode.dmCopies > 0 ? mode.dmCopies : 1;
    // Colour unless the settings say monochrome, even for a queue without colour; SubmitDocument
    // checks support before it asks for colour.
    printer.color = (mode.dmFields & DM_COLOR) == 0 || mode.dmColor != DMCOLOR_MONOCHROME;
    printer.collate = (mode.dmFields & DM_COLLATE) != 0 && mode.dmCollate == DMCOLLATE_TRUE;
    // 0 is one-sided, 1 turns on the short edge and 2 on the long edge; SubmitDocument turns these
    // numbers into the spooler's words.
    printer.duplex = 0;
    if ((mode.dmFields & DM_DUPLEX) != 0 && mode.dmDuplex != DMDUP_SIMPLEX)
        printer.duplex = mode.dmDuplex == DMDUP_HORIZONTAL ? 1 : 2;
}

HDC CreatePrinterContext(LPCWSTR device, const DEVMODEW* devmode, bool information_only)
{
    SystemPrinter t_system;
    bool t_page_printer = IsPrinter(device);
    if (!t_page_printer && !FindSystemPrinter(device, &t_system)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    auto t_printer = std::make_shared<PrinterJobRecord>();
    if (t_page_printer) {
        // Settings shorter than the full structure are ignored as a whole and the defaults used,
        // because the fields read later might lie beyond their end.
        DEVMODEW t_mode =
            devmode != nullptr && devmode->dmSize >= sizeof(DEVMODEW) ? *devmode : DefaultDevMode();
        POINT t_paper = PaperSize(t_mode);
        t_printer->dpi_x = t_printer->dpi_y = kDpi;
        t_printer->offset_x = t_printer->offset_y = kOffset;
        // For letter, 2159 * 144 / 254 = 1224 pixels, less 18 on each side, gives 1188; the height
        // comes to 1584 - 36 = 1548.
        t_printer->width = std::max(1, int32_t(int64_t(t_paper.x) * kDpi / 254) - 2 * kOffset);
        t_printer->height = std::max(1, int32_t(int64_t(t_paper.y) * kDpi / 254) - 2 * kOffset);
    } else {
        DEVMODEW t_mode = devmode != nullptr && devmode->dmSize >= sizeof(DEVMODEW)
                              ? *devmode
                              : DefaultDevMode(device, &t_system);
        SetUpSystemJob(*t_printer, t_system, t_mode);
    }
    // Such a context keeps its geometry, but WithPrinter refuses it, so no document can be started
    // on it.
    t_printer->information_only = information_only;
    HDC t_dc = CreateCompatibleDC(nullptr);
    if (t_dc == nullptr) return nullptr;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    GdiDeviceContext(t_dc)->printer = std::move(t_printer);
    return t_dc;
}

// Runs `step` on the printer record of a printer context under the lock; SP_ERROR for a context
// that is no printer's.
template <typename F> int WithPrinter(HDC hdc, F step)
{
    // Held for the whole of `step`. The mutex is not recursive, so `step` must not call
    // WithPrinter or anything else that takes GdiLock.
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || t_dc->printer == nullptr || t_dc->printer->information_only) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    return step(*t_dc->printer);
}

// Writes the page bitmap as a PNG file beside its final name and renames it into place (caller
// holds the lock).
bool WritePage(const PrinterJobRecord& printer)
{
    BitmapRecord* t_bitmap = GdiBitmap(printer.page_bitmap);
    if (t_bitmap == nullptr) return false;
    std::string t_path = printer.output + "-" + std::to_string(printer.page) + ".png";
    std::string t_temporary = t_path + ".part";
    // Wraps the pixels without copying them, so the bitmap must stay alive until the surface is
    // destroyed.
    cairo_surface_t* t_surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(t_bitmap->pixels), CAIRO_FORMAT_RGB24, t_bitmap->width,
        t_bitmap->height, t_bitmap->width * 4);
    bool t_written = cairo_surface_status(t_surface) == CAIRO_STATUS_SUCCESS &&
                     cairo_surface_write_to_png(t_surface, t_temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(t_surface);
    // The temporary file is in the same directory, so the rename replaces an older page in one
    // step and a reader never meets a half-written one. If writing or renaming fails, the
    // temporary file is removed.
    if (t_written && std::rename(t_temporary.c_str(), t_path.c_str()) == 0) return true;
    std::remove(t_temporary.c_str());
    return false;
}

// Adds the page bitmap as the next page of the job's document, placed on the paper where the
// printable area lies (caller holds the lock).
bool AddDocumentPage(const PrinterJobRecord& printer)
{
    BitmapRecord* t_bitmap = GdiBitmap(printer.page_bitmap);
    if (t_bitmap == nullptr || printer.pdf == nullptr) return false;
    // The document keeps its own copy: the page bitmap is deleted once the page ends.
    cairo_surface_t* t_page =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, t_bitmap->width, t_bitmap->height);
    // cairo returns an error surface rather than null, and that surface must be destroyed too.
    if (cairo_surface_status(t_page) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t_page);
        return false;
    }
    cairo_surface_flush(t_page);
    unsigned char* t_rows = cairo_image_surface_get_data(t_page);
    int t_stride = cairo_image_surface_get_stride(t_page);
    // Copies row by row because cairo chooses its own stride, which need not equal width * 4. The
    // flush before and the dirty mark after are what cairo requires around direct access to the
    // pixels.
    for (int32_t y = 0; y < t_bitmap->height; ++y)
        std::memcpy(t_rows + size_t(y) * size_t(t_stride),
                    reinterpret_cast<const unsigned char*>(t_bitmap->pixels) +
                        size_t(y) * size_t(t_bitmap->width) * 4,
                    size_t(t_bitmap->width) * 4);
    cairo_surface_mark_dirty(t_page);
    // Must come before anything is drawn on the page, since cairo fixes the page size at the first
    // drawing.
    cairo_pdf_surface_set_size(printer.pdf, printer.paper_width, printer.paper_height);
    cairo_t* t_cairo = cairo_create(printer.pdf);
    // Moves to the printable area's corner in points: 75 pixels at 300 dpi is 18 points. The scale
    // that follows makes one pixel 72 / 300 = 0.24 point, so 2400 pixels cover 576 points.
    cairo_translate(t_cairo, printer.offset_x * 72.0 / printer.dpi_x,
                    printer.offset_y * 72.0 / printer.dpi_y);
    cairo_scale(t_cairo, 72.0 / printer.dpi_x, 72.0 / printer.dpi_y);
    cairo_set_source_surface(t_cairo, t_page, 0, 0);
    cairo_paint(t_cairo);
    cairo_show_page(t_cairo);
    // Read before the context is destroyed. The surface keeps its own status, so both are checked.
    bool t_added = cairo_status(t_cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(t_cairo);
    cairo_surface_destroy(t_page);
    return t_added && cairo_surface_status(printer.pdf) == CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendToDocument(void* closure, const unsigned char* data, unsigned int length)
{
    // cairo calls this repeatedly, including while the surface is being finished. The closure is
    // the record's `document`, so the record must stay at one address while its PDF is open.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Ends the open page: written out when `keep`, then its bitmap deselected and deleted.
int ClosePage(HDC hdc, bool keep)
{
    HBITMAP t_page = nullptr, t_previous = nullptr;
    // Under the lock the page is written and its bitmaps are taken out of the record; the GDI
    // calls follow once the lock is free. A failed write still closes the page, so the caller gets
    // an error but the bitmap is not leaked.
    int t_result = WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        if (!printer.page_open) return SP_ERROR;
        bool t_written = !keep || (printer.system ? AddDocumentPage(printer) : WritePage(printer));
        printer.page_open = false;
        t_page = printer.page_bitmap, t_previous = printer.previous_bitmap;
        printer.page_bitmap = printer.previous_bitmap = nullptr;
        return t_written ? 1 : SP_ERROR;
    });
    if (t_page != nullptr) {
        // The earlier bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a context.
        SelectObject(hdc, t_previous);
        DeleteObject(t_page);
    }
    return t_result;
}

// A finished document and where it goes.
struct FinishedJob
{
    // A copy of all that delivery needs, so neither the device context nor its lock is involved
    // while the document goes out.
    std::string queue, instance, media, title, output, document;
    int32_t copies = 1, duplex = 0;
    bool landscape = false, color = true, collate = false;
};

// Writes the document to its output file beside its final name and renames it into place.
bool WriteDocument(const FinishedJob& job)
{
    std::string t_temporary = job.output + ".part";
    FILE* t_file = std::fopen(t_temporary.c_str(), "wb");
    if (t_file == nullptr) return false;
    bool t_written = std::fwrite(job.document.data(), 1, job.document.size(), t_file) == job.document.size();
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // counts too, as buffered data may only fail to reach the disk here.
    t_written = std::fclose(t_file) == 0 && t_written;
    if (t_written && std::rename(t_temporary.c_str(), job.output.c_str()) == 0) return true;
    std::remove(t_temporary.c_str());
    return false;
}

// Sends the document to its queue as one job with the settings it asks for; false when the queue
// cannot be reached or refuses the job.
bool SubmitDocument(const FinishedJob& job)
{
    const cups::Library* t_library = cups::Get();
    if (t_library == nullptr) return false;
    cups::Destination* t_destination = t_library->get_named_dest(
        nullptr, job.queue.c_str(), job.instance.empty() ? nullptr : job.instance.c_str());
    if (t_destination == nullptr) return false;
    cups::DestinationInfo* t_info = t_library->copy_dest_info(nullptr, t_destination);
    bool t_sent = false;
    if (t_info != nullptr) {
        cups::Option* t_options = nullptr;
        int t_count = 0;
        auto t_add = [&](const char* name, const std::string& value) {
            // Adding an option may move the array and change the count, so both are carried from
            // call to call and handed to free_options at the end.
            t_count = t_library->add_option(name, value.c_str(), t_count, &t_options);
        };
        auto t_supported = [&](const char* name, const char* value) {
            return t_library->check_dest_supported(nullptr, t_destination, t_info, name, value) != 0;
        };
        t_add("copies", std::to_string(job.copies));
        // The standard IPP values: 3 is portrait and 4 is landscape.
        t_add("orientation-requested", job.landscape ? "4" : "3");
        if (!job.media.empty()) t_add("media", job.media);
        const char* t_sides = job.duplex == 0   ? "one-sided"
                              : job.duplex == 1 ? "two-sided-short-edge"
                                                : "two-sided-long-edge";
        // A request for two-sided printing is always sent, whereas the plain one-sided default is
        // sent only if the queue lists it. The colour mode below works likewise: monochrome is
        // always sent, colour only when supported.
        if (job.duplex != 0 || t_supported("sides", t_sides)) t_add("sides", t_sides);
        const char* t_mode = job.color ? "color" : "monochrome";
        if (!job.color || t_supported("print-color-mode", t_mode)) t_add("print-color-mode", t_mode);
        if (job.copies > 1)
            t_add("multiple-document-handling", job.collate ? "separate-documents-collated-copies"
                                                            : "separate-documents-uncollated-copies");
        const char* t_title = job.title.empty() ? nullptr : job.title.c_str();
        int t_job = 0;
        if (t_library->create_dest_job(nullptr, t_destination, t_info, &t_job, t_title, t_count, t_options) <=
                cups::kStatusOkConflicting &&
            t_job > 0) {
            bool t_written =
                t_library->start_dest_document(nullptr, t_destination, t_info, t_job, t_title,
                                               "application/pdf", 0, nullptr, 1) == cups::kHttpContinue;
            // Sends pieces of at most 65536 bytes and stops at the first refusal: 150000 bytes go
            // as 65536, 65536 and 18928.
            for (size_t t_at = 0; t_written && t_at < job.document.size(); t_at += 65536) {
                size_t t_length = std::min(job.document.size() - t_at, size_t(65536));
                t_written = t_library->write_request_data(nullptr, job.document.data() + t_at, t_length) ==
                            cups::kHttpContinue;
            }
            bool t_finished = t_written && t_library->finish_dest_document(nullptr, t_destination, t_info) <=
                                               cups::kStatusOkConflicting;
            t_sent = t_finished;
            // The job already exists in the queue by now, so a failed transfer cancels it instead
            // of leaving an incomplete job behind.
            if (!t_sent) t_library->cancel_dest_job(nullptr, t_destination, t_job);
        }
        t_library->free_options(t_count, t_options);
        t_library->free_dest_info(t_info);
    }
    t_library->free_dests(1, t_destination);
    return t_sent;
}

// Whether the printer's name, as the settings of DocumentPropertiesW give it, is the page printer's
// with its handle or a queue's with one of the handles opened for it.
bool IsOpenedPrinter(HANDLE printer, LPCWSTR device)
{
    return (printer != nullptr && printer == PrinterHandle() && IsPrinter(device)) ||
           IsOpenedQueue(printer, device);
}

} // namespace

PrinterJobRecord::~PrinterJobRecord()
{
    // Destroying an unfinished PDF still makes cairo append to `document`. That works because
    // members are destroyed only after this body has run.
    if (pdf != nullptr) cairo_surface_destroy(pdf);
}

int GdiPrinterDeviceCaps(const PrinterJobRecord& printer, int index)
{
    switch (index) {
    case LOGPIXELSX:
        return printer.dpi_x;
    case LOGPIXELSY:
        return printer.dpi_y;
    case HORZRES:
        // The printable width, not the paper's; the offsets below give its distance from the
        // paper's edge.
        return printer.width;
    case VERTRES:
        return printer.height;
    case PHYSICALOFFSETX:
        return printer.offset_x;
    case PHYSICALOFFSETY:
        return printer.offset_y;
    default:
        return 0;
    }
}

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size)
{
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int t_default = -1;
    std::vector<std::u16string> t_names = PrinterNames(t_default);
    if (t_default < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::u16string& t_name = t_names[size_t(t_default)];
    // Counted in characters with the terminating null: "Page Printer" needs 12 + 1 = 13. The same
    // count is stored in `size` on success and when the buffer is too small.
    DWORD t_needed = DWORD(t_name.size() + 1);
    if (buffer == nullptr || *size < t_needed) {
        *size = t_needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, t_name.c_str(), t_needed * sizeof(char16_t));
    *size = t_needed;
    return TRUE;
}

BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR, DWORD level, BYTE* buffer, DWORD size, LPDWORD needed,
                          LPDWORD returned)
{
    if (needed == nullptr || returned == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *needed = 0, *returned = 0;
    if (level != 4) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    int t_default = -1;
    std::vector<std::u16string> t_names;
    // Flags that ask for neither local printers nor connections give an empty list, which succeeds
    // even without a buffer.
    if ((flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS)) != 0) t_names = PrinterNames(t_default);
    // The records first, then the names they point at.
    size_t t_bytes = t_names.size() * sizeof(PRINTER_INFO_4W);
    for (const std::u16string& t_name : t_names)
        t_bytes += (t_name.size() + 1) * sizeof(char16_t);
    *needed = DWORD(t_bytes);
    // Sizes here are in bytes, unlike GetDefaultPrinterW. `needed` is already set, so a caller can
    // ask once with no buffer and again with one of that size.
    if (buffer == nullptr || size < t_bytes) {
        if (t_bytes == 0) return TRUE;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* t_records = reinterpret_cast<PRINTER_INFO_4W*>(buffer);
    // The text starts right after the last record. Each record points into the caller's own
    // buffer, so the names live as long as that buffer and need no freeing.
    auto* t_text = reinterpret_cast<WCHAR*>(buffer + t_names.size() * sizeof(PRINTER_INFO_4W));
    for (size_t i = 0; i < t_names.size(); ++i) {
        std::memcpy(t_text, t_names[i].c_str(), (t_names[i].size() + 1) * sizeof(char16_t));
        t_records[i] = {t_text, nullptr,
                        PRINTER_ATTRIBUTE_LOCAL | (int(i) == t_default ? PRINTER_ATTRIBUTE_DEFAULT : 0u)};
        t_text += t_names[i].size() + 1;
    }
    *returned = DWORD(t_names.size());
    return TRUE;
}

BOOL WINAPI OpenPrinterW(LPWSTR name, HANDLE* r_printer, void*)
{
    if (r_printer != nullptr) *r_printer = nullptr;
    if (r_printer == nullptr) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    if (IsPrinter(name)) {
        *r_printer = PrinterHandle();
        return TRUE;
    }
    if (!FindSystemPrinter(name, nullptr)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    // A null name cannot get here, since FindSystemPrinter refuses it. Each call makes its own
    // entry, so a queue opened twice has two handles to close.
    auto* t_opened = new OpenedPrinter{name};
    std::lock_guard<std::mutex> t_guard(OpenedLock());
    Opened().insert(t_opened);
    *r_printer = t_opened;
    return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE printer)
{
    // This handle is shared by all callers and owns nothing, so closing it changes nothing and it
    // stays usable.
    if (printer != nullptr && printer == PrinterHandle()) return TRUE;
    std::lock_guard<std::mutex> t_guard(OpenedLock());
    auto t_found = Opened().find(static_cast<OpenedPrinter*>(printer));
    if (printer == nullptr || t_found == Opened().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete *t_found;
    Opened().erase(t_found);
    return TRUE;
}

LONG WINAPI DocumentPropertiesW(HWND, HANDLE printer, LPWSTR device, DEVMODEW* output, DEVMODEW* input,
                                DWORD mode)
{
    if (!IsOpenedPrinter(printer, device)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // Mode 0 asks only for the size of the buffer to provide.
    if (mode == 0) return LONG(sizeof(DEVMODEW));
    // Without an output buffer nothing is filled in and no dialog is shown; the answer is still
    // success.
    if ((mode & DM_OUT_BUFFER) == 0 || output == nullptr) return 1;
    DEVMODEW t_mode = DefaultDevMode();
    if (printer != PrinterHandle()) {
        SystemPrinter t_system;
        if (!FindSystemPrinter(device, &t_system)) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return -1;
        }
        t_mode = DefaultDevMode(device, &t_system);
    }
    // The fields the input sets replace the defaults; the driver keeps no private bytes.
    if ((mode & DM_IN_BUFFER) != 0 && input != nullptr && input->dmSize >= sizeof(DEVMODEW)) {
        // Values are merged into a local copy that is written out at the end, so `input` and
        // `output` may be the same structure. Scale and copies of zero or less are ignored.
        DWORD t_fields = input->dmFields;
        if ((t_fields & DM_ORIENTATION) != 0) t_mode.dmOrientation = input->dmOrientation;
        if ((t_fields & DM_PAPERSIZE) != 0) t_mode.dmPaperSize = input->dmPaperSize;
        if ((t_fields & DM_PAPERLENGTH) != 0) t_mode.dmPaperLength = input->dmPaperLength;
        if ((t_fields & DM_PAPERWIDTH) != 0) t_mode.dmPaperWidth = input->dmPaperWidth;
        if ((t_fields & DM_SCALE) != 0 && input->dmScale > 0) t_mode.dmScale = input->dmScale;
        if ((t_fields & DM_COPIES) != 0 && input->dmCopies > 0) t_mode.dmCopies = input->dmCopies;
        if ((t_fields & DM_COLOR) != 0) t_mode.dmColor = input->dmColor;
        if ((t_fields & DM_DUPLEX) != 0) t_mode.dmDuplex = input->dmDuplex;
        if ((t_fields & DM_COLLATE) != 0) t_mode.dmCollate = input->dmCollate;
        // The defaults already flag all the other merged fields. Only width and length must be
        // added, and only if the input set them, or their zero values would be marked as given.
        t_mode.dmFields |= t_fields & (DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    *output = t_mode;
    return 1;
}

int WINAPI DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW*)
{
    SystemPrinter t_system;
    bool t_page_printer = IsPrinter(device);
    if (!t_page_printer && !FindSystemPrinter(device, &t_system)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return -1;
    }
    std::vector<SystemPaper> t_papers = t_system.papers;
    if (t_page_printer) {
        t_papers.clear();
        for (const Paper& t_paper : kPapers)
            t_papers.push_back({t_paper.id, t_paper.id == 1 ? "Letter" : "A4", t_paper.size, {0, 0, 0, 0}});
    }
    int t_count = int(t_papers.size());
    switch (capability) {
    // As in the next two cases, a null output only asks for the count, so that the caller can size
    // its array. The three lists share one order, so entry i describes the same paper in each.
    case DC_PAPERS:
        if (output != nullptr)
            for (int i = 0; i < t_count; ++i)
                std::memcpy(reinterpret_cast<WORD*>(output) + i, &t_papers[size_t(i)].id, sizeof(WORD));
        return t_count;
    case DC_PAPERSIZE:
        if (output != nullptr)
            for (int i = 0; i < t_count; ++i)
                std::memcpy(reinterpret_cast<POINT*>(output) + i, &t_papers[size_t(i)].size, sizeof(POINT));
        return t_count;
    case DC_PAPERNAMES:
        if (output != nullptr)
            for (int i = 0; i < t_count; ++i) {
                std::u16string t_name = Utf16(t_papers[size_t(i)].name).substr(0, kPaperNameLength - 1);
                // Entries lie at fixed steps of 64 characters, so the third name starts at
                // character 128. Zeroing the entry first ends the name and clears the rest.
                WCHAR* t_entry = output + size_t(i) * kPaperNameLength;
                std::memset(t_entry, 0, kPaperNameLength * sizeof(WCHAR));
                std::memcpy(t_entry, t_name.data(), t_name.size() * sizeof(WCHAR));
            }
        return t_count;
    case DC_COPIES:
        return t_page_printer ? 99 : t_system.copies;
    case DC_DUPLEX:
        return t_page_printer || t_system.duplex ? 1 : 0;
    case DC_COLLATE:
        return t_page_printer || t_system.collate ? 1 : 0;
    case DC_COLORDEVICE:
        return t_page_printer || t_system.color ? 1 : 0;
    default:
        return 0;
    }
}

HDC WINAPI CreateDCW(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode)
{
    return CreatePrinterContext(device, devmode, false);
}

HDC WINAPI CreateICW(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode)
{
    return CreatePrinterContext(device, devmode, true);
}

int WINAPI StartDocW(HDC hdc, const DOCINFOW* info)
{
    const char* t_pages = PagesPath();
    std::string t_output, t_title;
    if (info != nullptr && info->lpszOutput != nullptr && *info->lpszOutput != 0) {
        t_output = Utf8(info->lpszOutput);
        // A file was asked for by name, so a name that cannot be converted is an error; going on
        // would send the document to the queue instead.
        if (t_output.empty()) return SP_ERROR;
    } else if (t_pages != nullptr) {
        t_output = t_pages;
    }
    if (info != nullptr && info->lpszDocName != nullptr) t_title = Utf8(info->lpszDocName);
    return WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        // An empty output is allowed only for a queue, where it means that EndDoc sends the
        // document to the spooler.
        if (info == nullptr || printer.document_open || (t_output.empty() && !printer.system))
            return SP_ERROR;
        if (printer.system) {
            printer.document.clear();
            cairo_surface_t* t_pdf = cairo_pdf_surface_create_for_stream(
                AppendToDocument, &printer.document, printer.paper_width, printer.paper_height);
            if (cairo_surface_status(t_pdf) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(t_pdf);
                return SP_ERROR;
            }
            if (printer.pdf != nullptr) cairo_surface_destroy(printer.pdf);
            printer.pdf = t_pdf;
            printer.title = t_title;
        }
        printer.document_open = true;
        // StartPage counts up before the page is drawn, so the first page is number 1.
        printer.page = 0;
        printer.output = t_output;
        return 1;
    });
}

int WINAPI StartPage(HDC hdc)
{
    int32_t t_width = 0, t_height = 0;
    // Checks the state and copies the size under the lock, creates and selects the bitmap without
    // it, then takes it again to record the page.
    int t_result = WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        if (!printer.document_open || printer.page_open) return SP_ERROR;
        t_width = printer.width, t_height = printer.height;
        return 1;
    });
    if (t_result <= 0) return SP_ERROR;
    BITMAPINFO t_info{};
    // The negative height makes a top-down bitmap, with its first row at the top as cairo expects.
    t_info.bmiHeader = {sizeof(BITMAPINFOHEADER), t_width, -t_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* t_bits = nullptr;
    HBITMAP t_page = CreateDIBSection(nullptr, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    if (t_page == nullptr) return SP_ERROR;
    // Paper is white.
    std::memset(t_bits, 0xFF, size_t(t_width) * size_t(t_height) * 4);
    // From here on, drawing on the context lands in the page. The earlier bitmap is kept for
    // ClosePage to put back.
    HBITMAP t_previous = SelectObject(hdc, t_page);
    return WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        printer.page_open = true;
        printer.page += 1;
        printer.page_bitmap = t_page;
        printer.previous_bitmap = t_previous;
        return 1;
    });
}

int WINAPI EndPage(HDC hdc)
{
    return ClosePage(hdc, true);
}

int WINAPI EndDoc(HDC hdc)
{
    bool t_page_open = false;
    if (WithPrinter(hdc, [&](PrinterJobRecord& printer) {
            t_page_open = printer.page_open;
            return printer.document_open ? 1 : SP_ERROR;
        }) <= 0)
        return SP_ERROR;
    // A page left open is ended as by EndPage. If that fails, the document is still closed below
    // but is not sent.
    int t_result = t_page_open ? ClosePage(hdc, true) : 1;
    FinishedJob t_job;
    bool t_system = false;
    WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        printer.document_open = false;
        // The page printer stops here, as its pages were already written when they ended.
        if (!printer.system || printer.pdf == nullptr) return 1;
        t_system = true;
        // Finishing writes the last part of the PDF into `document`, so it must come before the
        // document is moved into the job. The status is read before the surface is destroyed.
        cairo_surface_finish(printer.pdf);
        if (cairo_surface_status(printer.pdf) != CAIRO_STATUS_SUCCESS) t_result = SP_ERROR;
        cairo_surface_destroy(printer.pdf);
        printer.pdf = nullptr;
        t_job = {printer.queue,  printer.instance, printer.media,
                 printer.title,  printer.output,   std::move(printer.document),
                 printer.copies, printer.duplex,   printer.landscape,
                 printer.color,  printer.collate};
        // A moved-from string has unspecified contents, so it is emptied explicitly.
        printer.document.clear();
        return 1;
    });
    // The document goes out without the drawing lock held: the spooler may take its time.
    if (t_system && t_result > 0 && !(t_job.output.empty() ? SubmitDocument(t_job) : WriteDocument(t_job)))
        t_result = SP_ERROR;
    return t_result;
}

int WINAPI AbortDoc(HDC hdc)
{
    bool t_page_open = false;
    if (WithPrinter(hdc, [&](PrinterJobRecord& printer) {
            t_page_open = printer.page_open;
            return printer.document_open ? 1 : SP_ERROR;
        }) <= 0)
        return SP_ERROR;
    // Drops the open page without writing it. PNG pages that ended earlier stay on disk, while a
    // queue has received nothing, since its document is sent only by EndDoc.
    if (t_page_open) ClosePage(hdc, false);
    return WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        printer.document_open = false;
        // Destroying the surface may still append to `document`, so the text is cleared
        // afterwards.
        if (printer.pdf != nullptr) cairo_surface_destroy(printer.pdf);
        printer.pdf = nullptr;
        printer.document.clear();
        return 1;
    });
}

HRESULT WINAPI PrintDlgExW(PRINTDLGEXW* dialog)
{
    // Set before anything can fail, so a caller that reads only the action sees a cancel.
    if (dialog != nullptr) dialog->dwResultAction = PD_RESULT_CANCEL;
    if (dialog != nullptr && dialog->lStructSize == sizeof(PRINTDLGEXW) && zt_win32::SystemDialogsAvailable())
        return zt_win32::RunPrintDialog(dialog);
    zt_win32::SetCommonDialogError(PDERR_NODEFAULTPRN);
    return E_FAIL;
}

BOOL WINAPI PageSetupDlgW(PAGESETUPDLGW* dialog)
{
    if (dialog != nullptr && dialog->lStructSize == sizeof(PAGESETUPDLGW) &&
        zt_win32::SystemDialogsAvailable())
        return zt_win32::RunPageSetupDialog(dialog);
    // A null dialog, a wrong structure size and a host without system dialogs all end here and
    // report that there is no default printer.
    zt_win32::SetCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
}
