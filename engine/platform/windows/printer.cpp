// The printer base: settings, the job bracket and the print loop.

#include "engine/platform/windows/printer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/print_meta_context.h"
#include "engine/script/variable.h"

namespace {

// A malloc'd copy of the text, or null for null; false when memory runs out.
bool ReplaceText(char*& x_text, const char* text)
{
    char* copy = nullptr;
    if (text != nullptr) {
        copy = strdup(text);
        if (copy == nullptr) return false;
    }
    free(x_text);
    x_text = copy;
    return true;
}

int32_t CeilingOf(double value)
{
    return int32_t(std::ceil(value));
}

void SetTheResult(const char* text)
{
    if (g_resultVariable == nullptr) return;
    ZtStringRef string = nullptr;
    if (text == nullptr) {
        g_resultVariable->SetValue(kZtEmptyString);
        return;
    }
    if (!ZtStringCreateWithCString(text, string)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    g_resultVariable->SetValue(string);
    ZtValueRelease(string);
}

ZtPrinterRectangle ToPrinterRectangle(const ZtRectangle& rect)
{
    return {double(rect.x), double(rect.y), double(rect.x) + rect.width, double(rect.y) + rect.height};
}

// The native text of a string as a malloc'd C string; null when it cannot be made.
char* NativeTextOf(ZtStringRef string)
{
    char* text = nullptr;
    if (!ZtStringConvertToCString(string, text)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    return text;
}

ZtCard* NextCard(ZtCard* card)
{
    return static_cast<ZtCard*>(card->Next());
}

bool IsMarked(ZtCard* card)
{
    return (card->GetFlags() & kZtCardFlagMark) != 0;
}

} // namespace

ZtPrinter::~ZtPrinter()
{
    free(m_output_path);
    free(m_command);
    free(m_font_table);
    free(m_job_name);
    free(m_error_text);
    delete[] m_ranges;
}

void ZtPrinter::ResetToDefaults()
{
    m_settings_changed = false;
    m_output_type = kZtPrinterOutputDevice;
    ReplaceText(m_output_path, nullptr);
    ReplaceText(m_command, nullptr);
    ReplaceText(m_font_table, nullptr);
    m_page_rectangle = {0, 0, 612, 792};
    m_features = 0;
    m_page_width = 612;
    m_page_height = 792;
    m_orientation = 0;
    m_margin_left = m_margin_top = m_margin_right = m_margin_bottom = 72;
    m_page_scale = 1.0;
    m_copies = 1;
    m_collate = false;
    ReplaceText(m_job_name, nullptr);
    m_duplex = 0;
    m_color = true;
    SetPageRanges(0, nullptr);
    m_card_borders = false;
    m_vertical_gutter = 36;
    m_horizontal_gutter = 36;
    m_scale = 1.0;
    m_rows_first = true;
}

void ZtPrinter::InitializeDefaults()
{
    ResetToDefaults();
    Initialize();
}

void ZtPrinter::FinalizeAll()
{
    // A job still open when the printer goes is ended, so its device and document are closed.
    if (m_device != nullptr) {
        ZtPrinterDevice* device = m_device;
        m_device = nullptr;
        EndJob(device);
    }
    m_job_nesting = 0;
    m_job_status = kZtPrinterJobRunning;
    Finalize();
    ResetToDefaults();
}

bool ZtPrinter::SetDeviceName(ZtStringRef name)
{
    if (ResetSettings(name)) return true;
    SetTheResult("unknown printer");
    return false;
}

bool ZtPrinter::SetDeviceSettings(ZtDataRef settings)
{
    bool done = settings == nullptr || ZtDataIsEmpty(settings) ? ResetSettings(kZtEmptyString)
                                                               : LoadSettings(settings);
    if (!done) SetTheResult("unknown printer");
    return done;
}

bool ZtPrinter::SetDeviceOutput(int32_t type, const char* path)
{
    if (!ReplaceText(m_output_path, path)) return false;
    m_output_type = type;
    return true;
}

ZtRectangle ZtPrinter::GetPageRectangle()
{
    if (m_settings_changed) SyncSettings();
    return m_page_rectangle;
}

uint32_t ZtPrinter::GetDeviceFeatures()
{
    if (m_settings_changed) SyncSettings();
    return m_features;
}

void ZtPrinter::SetPageSize(int32_t width, int32_t height)
{
    m_page_width = width;
    m_page_height = height;
    m_settings_changed = true;
}

void ZtPrinter::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_margin_left = left;
    m_margin_top = top;
    m_margin_right = right;
    m_margin_bottom = bottom;
}

void ZtPrinter::GetMargins(int32_t* r_margins) const
{
    r_margins[0] = m_margin_left;
    r_margins[1] = m_margin_top;
    r_margins[2] = m_margin_right;
    r_margins[3] = m_margin_bottom;
}

void ZtPrinter::SetOrientation(int32_t orientation)
{
    m_orientation = orientation;
    m_settings_changed = true;
}

void ZtPrinter::SetPageScale(double scale)
{
    m_page_scale = scale;
    m_settings_changed = true;
}

void ZtPrinter::SetCopies(int32_t copies)
{
    m_copies = copies;
    m_settings_changed = true;
}

void ZtPrinter::SetCollate(bool collate)
{
    m_collate = collate;
    m_settings_changed = true;
}

bool ZtPrinter::SetJobName(const char* name)
{
    return ReplaceText(m_job_name, name);
}

void ZtPrinter::SetDuplex(int32_t duplex)
{
    m_duplex = duplex;
    m_settings_changed = true;
}

bool ZtPrinter::SetPageRanges(int32_t count, const ZtRangeListEntry* ranges)
{
    ZtRangeListEntry* copy = nullptr;
    if (count > 0) {
        copy = new (std::nothrow) ZtRangeListEntry[uint32_t(count)];
        if (copy == nullptr) return false;
        memcpy(copy, ranges, sizeof(ZtRangeListEntry) * uint32_t(count));
    }
    delete[] m_ranges;
    m_ranges = copy;
    m_range_count = count;
    return true;
}

void ZtPrinter::SetGutters(int32_t vertical, int32_t horizontal)
{
    m_vertical_gutter = vertical;
    m_horizontal_gutter = horizontal;
}

void ZtPrinter::SetScale(double scale)
{
    if (scale < 0) return;
    m_scale = scale;
}

bool ZtPrinter::SetCommand(const char* command)
{
    return ReplaceText(m_command, command);
}

bool ZtPrinter::SetFontTable(const char* table)
{
    return ReplaceText(m_font_table, table);
}

ZtRectangle ZtPrinter::GetScaledPageRectangle() const
{
    double scale = m_page_scale > 0 ? m_page_scale : 1.0;
    int32_t width = CeilingOf(m_page_width / scale);
    int32_t height = CeilingOf(m_page_height / scale);
    if (m_orientation == 2 || m_orientation == 3) {
        int32_t swap = width;
        width = height;
        height = swap;
    }
    return {0, 0, uint16_t(width), uint16_t(height)};
}

void ZtPrinter::CopyLayoutSettings(const ZtPrinter& other)
{
    m_page_width = other.m_page_width;
    m_page_height = other.m_page_height;
    m_orientation = other.m_orientation;
    m_margin_left = other.m_margin_left;
    m_margin_top = other.m_margin_top;
    m_margin_right = other.m_margin_right;
    m_margin_bottom = other.m_margin_bottom;
    m_page_scale = other.m_page_scale;
    m_card_borders = other.m_card_borders;
    m_vertical_gutter = other.m_vertical_gutter;
    m_horizontal_gutter = other.m_horizontal_gutter;
    m_rows_first = other.m_rows_first;
    m_scale = other.m_scale;
}

// ---- Dialogs.

namespace {

bool DialogResultText(uint32_t result, ZtStringRef& r_result)
{
    const char* text = result == kZtPrinterDialogChosen      ? ""
                       : result == kZtPrinterDialogCancelled ? "cancel"
                                                             : "unable to open dialog";
    return ZtStringCreateWithCString(text, r_result);
}

bool SystemDialogsAvailable()
{
    return g_screenFeatures[2] && g_screen != nullptr && g_screen->HasFeature(3);
}

} // namespace

bool ZtPrinter::ChoosePrinter(ZtStringRef& r_result)
{
    if (!SystemDialogsAvailable())
        return ZtStringCreateWithCString("non-system page setup dialogs not supported", r_result);
    return DialogResultText(PrinterSetupDialog(ZtModeGetDialogOwner()), r_result);
}

bool ZtPrinter::ChoosePageSetup(ZtStringRef& r_result)
{
    if (!SystemDialogsAvailable())
        return ZtStringCreateWithCString("non-system page setup dialogs not supported", r_result);
    return DialogResultText(PageSetupDialog(ZtModeGetDialogOwner()), r_result);
}

// ---- Jobs.

void ZtPrinter::SetErrorText(const char* text)
{
    ReplaceText(m_error_text, text);
}

void ZtPrinter::ReportResult()
{
    if (m_job_status == kZtPrinterJobRunning)
        SetTheResult(nullptr);
    else if (m_job_status == kZtPrinterJobCancelled)
        SetTheResult("Cancel");
    else
        SetTheResult(m_error_text != nullptr ? m_error_text : "printing failed");
}

void ZtPrinter::HandleDeviceResult(uint32_t result)
{
    if (result == kZtPrinterDeviceDone) return;
    if (result == kZtPrinterDeviceCancelled) {
        m_job_status = kZtPrinterJobCancelled;
        SetErrorText(nullptr);
    } else {
        m_job_status = kZtPrinterJobFailed;
        SetErrorText("printing failed");
    }
    if (m_device != nullptr) {
        ZtPrinterDevice* device = m_device;
        m_device = nullptr;
        EndJob(device);
    }
}

void ZtPrinter::OpenJob(bool cancel)
{
    if (m_job_nesting == 0 && cancel) {
        m_job_status = kZtPrinterJobCancelled;
        if (m_device != nullptr) {
            ZtPrinterDevice* device = m_device;
            m_device = nullptr;
            EndJob(device);
        }
        m_job_nesting = 1;
        ReportResult();
        return;
    }
    if (m_job_nesting == 0 && m_job_status == kZtPrinterJobRunning) {
        char* title = nullptr;
        if (m_job_name != nullptr) {
            title = strdup(m_job_name);
        } else if (g_openStacks != nullptr && g_openStacks->GetTopStack() != nullptr) {
            ZtStack* top = g_openStacks->GetTopStack();
            ZtStringRef name = top->GetTitle();
            if (ZtStringIsEmpty(name)) name = ZtNameGetString(top->GetName());
            title = NativeTextOf(name);
        }
        ZtPrinterDevice* device = nullptr;
        uint32_t result = BeginJob(title != nullptr ? title : "", device);
        free(title);
        m_device = device;
        HandleDeviceResult(result);
        m_cursor_x = m_margin_left;
        m_cursor_y = m_margin_top;
        m_extent = 0;
        m_page_number = 1;
    }
    m_job_nesting += 1;
    ReportResult();
}

void ZtPrinter::CloseJob()
{
    if (m_job_nesting == 0) return;
    m_job_nesting -= 1;
    if (m_job_nesting == 0 && m_job_status == kZtPrinterJobRunning && m_device != nullptr) {
        ZtPrinterDevice* device = m_device;
        m_device = nullptr;
        HandleDeviceResult(EndJob(device));
    }
    ReportResult();
    if (m_job_nesting == 0) {
        m_job_status = kZtPrinterJobRunning;
        SetErrorText(nullptr);
    }
}

void ZtPrinter::CancelJob()
{
    if (m_job_nesting > 0 && m_job_status == kZtPrinterJobRunning) {
        if (m_device != nullptr)
            HandleDeviceResult(m_device->Cancel());
        else
            m_job_status = kZtPrinterJobCancelled;
    }
    ReportResult();
}

void ZtPrinter::ResetJob()
{
    if (m_job_nesting > 0 && m_job_status == kZtPrinterJobRunning && m_device != nullptr)
        HandleDeviceResult(m_device->Cancel());
    while (m_job_nesting > 0)
        CloseJob();
    if (m_device != nullptr) {
        ZtPrinterDevice* device = m_device;
        m_device = nullptr;
        EndJob(device);
    }
    Finalize();
    ResetToDefaults();
    Initialize();
    m_job_status = kZtPrinterJobRunning;
    ReportResult();
}

bool ZtPrinter::IsPageInRange() const
{
    return m_range_count < 1 || ZtUtilRangeListContains(m_ranges, uint32_t(m_range_count), m_page_number);
}

void ZtPrinter::ShowPage()
{
    if (IsPageInRange() && m_device != nullptr) HandleDeviceResult(m_device->Show());
    m_page_number += 1;
}

void ZtPrinter::PrintBreak()
{
    OpenJob(false);
    if (m_job_status == kZtPrinterJobRunning) {
        ShowPage();
        m_cursor_x = m_margin_left;
        m_cursor_y = m_margin_top;
        m_extent = 0;
    }
    CloseJob();
}

bool ZtPrinter::LayoutCard(const ZtRectangle& source, ZtRectangle& r_destination)
{
    int32_t width = CeilingOf(source.width * m_scale);
    int32_t height = CeilingOf(source.height * m_scale);
    int32_t right = m_page_width - m_margin_right;
    int32_t bottom = m_page_height - m_margin_bottom;
    bool new_page = false;
    if (m_cursor_x != m_margin_left || m_cursor_y != m_margin_top) {
        if (m_rows_first) {
            if (m_cursor_x + width > right) {
                m_cursor_x = m_margin_left;
                m_cursor_y += m_extent + m_vertical_gutter;
                m_extent = height;
                if (m_cursor_y + height > bottom) new_page = true;
            }
        } else if (m_cursor_y + height > bottom) {
            m_cursor_y = m_margin_top;
            m_cursor_x += m_extent + m_horizontal_gutter;
            m_extent = width;
            if (m_cursor_x + width > right) new_page = true;
        }
    }
    if (new_page) {
        m_cursor_x = m_margin_left;
        m_cursor_y = m_margin_top;
        m_extent = 0;
    }
    r_destination = {int16_t(m_cursor_x), int16_t(m_cursor_y), uint16_t(width), uint16_t(height)};
    if (m_rows_first) {
        m_cursor_x += width + m_horizontal_gutter;
        if (height > m_extent) m_extent = height;
    } else {
        m_cursor_y += height + m_vertical_gutter;
        if (width > m_extent) m_extent = width;
    }
    return new_page;
}

void ZtPrinter::RenderCard(ZtCard* card, const ZtRectangle& source, const ZtRectangle& destination)
{
    if (m_job_nesting == 0 || m_job_status != kZtPrinterJobRunning || m_device == nullptr || !IsPageInRange())
        return;
    ZtStack* stack = card->GetStack();
    ZtCard* previous = stack->GetCard();
    bool old_lock = g_lockMessages;
    if (previous != card) {
        g_lockMessages = true;
        stack->SetCard(card);
    }
    ZtMetaContext* context = nullptr;
    HandleDeviceResult(m_device->Begin(ToPrinterRectangle(source), ToPrinterRectangle(destination), context));
    if (context != nullptr) {
        if (m_job_status == kZtPrinterJobRunning) {
            card->Render(context, source);
            if (m_card_borders) card->DrawOutline(context, source, 1);
        }
        if (m_device != nullptr)
            HandleDeviceResult(m_device->End(context));
        else
            delete context;
    }
    if (previous != card) {
        stack->SetCard(previous);
        g_lockMessages = old_lock;
    }
}

void ZtPrinter::PrintCardSequence(ZtCard* first, int32_t count, const ZtRectangle* source, bool marked_only)
{
    if (m_job_nesting == 0 || m_job_status != kZtPrinterJobRunning || first == nullptr) return;
    ZtStack* stack = first->GetStack();
    ZtCard* remembered = stack->GetCard();
    bool old_lock = g_lockMessages;
    g_lockMessages = true;
    ZtCard* card = first;
    for (int32_t index = 0; index < count && m_job_status == kZtPrinterJobRunning; index += 1) {
        stack->SetCard(card);
        ZtRectangle area = source != nullptr ? *source : DefaultSource(card);
        ZtRectangle destination;
        if (LayoutCard(area, destination)) ShowPage();
        RenderCard(card, area, destination);
        card = NextCard(card);
        if (marked_only) {
            ZtCard* start = card;
            while (!IsMarked(card)) {
                card = NextCard(card);
                if (card == start) break;
            }
        }
    }
    stack->SetCard(remembered);
    g_lockMessages = old_lock;
}

ZtRectangle ZtPrinter::DefaultSource(ZtCard* card) const
{
    ZtRectangle rect = card->GetRect();
    int32_t scroll = card->GetStack()->GetScroll();
    if (scroll > 0 && scroll < rect.height) {
        rect.y = int16_t(rect.y + scroll);
        rect.height = uint16_t(rect.height - scroll);
    }
    return rect;
}

void ZtPrinter::PrintAllCards(ZtStack* stack, bool marked_only, const ZtRectangle* source)
{
    OpenJob(false);
    ZtCard* first = stack->GetCard();
    int32_t count = 0;
    ZtCard* cards = stack->GetCards();
    if (cards != nullptr) {
        ZtCard* card = cards;
        do {
            if (!marked_only || IsMarked(card)) count += 1;
            card = NextCard(card);
        } while (card != cards);
    }
    if (marked_only && first != nullptr && !IsMarked(first)) {
        ZtCard* start = first;
        do
            first = NextCard(first);
        while (!IsMarked(first) && first != start);
    }
    if (count > 0 && first != nullptr) {
        ZtRectangle area = source != nullptr ? *source : first->GetRect();
        PrintCardSequence(first, count, &area, marked_only);
    }
    CloseJob();
}

void ZtPrinter::PrintSomeCards(int32_t count, const ZtRectangle* source)
{
    OpenJob(false);
    ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (top != nullptr && top->GetCard() != nullptr) PrintCardSequence(top->GetCard(), count, source, false);
    CloseJob();
}

void ZtPrinter::PrintCard(ZtCard* card, const ZtRectangle* source)
{
    OpenJob(false);
    PrintCardSequence(card, 1, source, false);
    CloseJob();
}

void ZtPrinter::PrintCardIntoRect(ZtCard* card, const ZtRectangle& source, const ZtRectangle& destination)
{
    OpenJob(false);
    RenderCard(card, source, destination);
    CloseJob();
}

void ZtPrinter::PrintAnchor(ZtStringRef name, double x, double y)
{
    OpenJob(false);
    if (m_job_status == kZtPrinterJobRunning && m_device != nullptr && IsPageInRange()) {
        char* text = NativeTextOf(name);
        if (text != nullptr) HandleDeviceResult(m_device->MakeAnchor(text, x, y));
        free(text);
    }
    CloseJob();
}

void ZtPrinter::PrintLink(ZtStringRef target, const ZtPrinterRectangle& area, uint32_t type)
{
    OpenJob(false);
    if (m_job_status == kZtPrinterJobRunning && m_device != nullptr && IsPageInRange()) {
        char* text = NativeTextOf(target);
        if (text != nullptr) HandleDeviceResult(m_device->MakeLink(text, area, type));
        free(text);
    }
    CloseJob();
}

void ZtPrinter::PrintBookmark(ZtStringRef title, double x, double y, uint32_t depth, bool closed)
{
    OpenJob(false);
    if (m_job_status == kZtPrinterJobRunning && m_device != nullptr && IsPageInRange()) {
        char* text = NativeTextOf(title);
        if (text != nullptr) HandleDeviceResult(m_device->MakeBookmark(text, x, y, depth, closed));
        free(text);
    }
    CloseJob();
}

void ZtPrinterReturnToDefault()
{
    if (g_currentPrinter != nullptr && g_currentPrinter != g_defaultPrinter) {
        g_currentPrinter->FinalizeAll();
        delete g_currentPrinter;
    }
    g_currentPrinter = g_defaultPrinter;
}
