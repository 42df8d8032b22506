// The printer base: the print settings scripts read and set, the print loop that lays cards out on
// pages, and the job bracket that drives one print job through a device made by the concrete printer
// (the system printer of the screen, the plain screen's null printer, the PDF printer).
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/core/util.h"
#include "foundation/include/zt_foundation.h"

class ZtCard;
class ZtMetaContext;
class ZtStack;
typedef struct ZtOpaqueWindow* ZtWindowRef;

// A rectangle of the page in points: left, top, right, bottom.
struct ZtPrinterRectangle
{
    double left, top, right, bottom;
};

// Results of device and job operations.
enum : uint32_t
{
    kZtPrinterDeviceDone = 0,
    kZtPrinterDeviceCancelled = 2,
    kZtPrinterDeviceFailed = 3,
};

// Results of the printer dialogs.
enum : uint32_t
{
    kZtPrinterDialogChosen = 0,
    kZtPrinterDialogCancelled = 1,
    kZtPrinterDialogFailed = 2,
};

enum : int32_t
{
    kZtPrinterOutputPreview = 0,
    kZtPrinterOutputDevice = 1,
    kZtPrinterOutputFile = 2,
    kZtPrinterOutputSystem = 4,
};

enum : uint32_t
{
    kZtPrinterFeatureCollate = 1 << 0,
    kZtPrinterFeatureCopies = 1 << 1,
    kZtPrinterFeatureColor = 1 << 2,
    kZtPrinterFeatureDuplex = 1 << 3,
};

enum : int32_t
{
    kZtPrinterRangesAll = 0,
    kZtPrinterRangesCurrent = -1,
    kZtPrinterRangesSelection = -2,
};

enum : uint32_t
{
    kZtPrinterLinkAnchor = 0,
    kZtPrinterLinkUrl = 1,
};

// Job status while a job is open.
enum : uint32_t
{
    kZtPrinterJobRunning = 0,
    kZtPrinterJobCancelled = 1,
    kZtPrinterJobFailed = 2,
};

// One print job on a device. Every operation answers a device result; after a failure GetError
// holds the device's own text.
class ZtPrinterDevice
{
public:
    virtual ~ZtPrinterDevice() = default;
    // Borrowed; null when there is none.
    virtual const char* GetError() = 0;
    virtual uint32_t Cancel() = 0;
    // Ends the current page.
    virtual uint32_t Show() = 0;
    // A recording context that draws the source rectangle of a card into the destination rectangle
    // of the page; End replays it onto the page and deletes it.
    virtual uint32_t Begin(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination,
                           ZtMetaContext*& r_context) = 0;
    virtual uint32_t End(ZtMetaContext* context) = 0;
    virtual uint32_t MakeAnchor(const char* name, double x, double y) = 0;
    virtual uint32_t MakeLink(const char* target, const ZtPrinterRectangle& area, uint32_t type) = 0;
    virtual uint32_t MakeBookmark(const char* title, double x, double y, uint32_t depth, bool closed) = 0;
};

class ZtPrinter
{
public:
    ZtPrinter() = default;
    ZtPrinter(const ZtPrinter&) = delete;
    ZtPrinter& operator=(const ZtPrinter&) = delete;
    virtual ~ZtPrinter();

    // ---- What each concrete printer implements.
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    // Selects the printer of that name, the default printer for an empty name; false when there is
    // no such printer.
    virtual bool ResetSettings(ZtStringRef name) = 0;
    virtual bool LoadSettings(ZtDataRef settings) = 0;
    // The device name as a new string; the caller releases it.
    virtual bool GetDeviceName(ZtStringRef& r_name) = 0;
    // The settings as new data (empty when there are none); the caller releases them.
    virtual bool SaveSettings(ZtDataRef& r_settings) = 0;
    // Writes pending property changes into the platform's settings and clears the changed flag.
    virtual void SyncSettings() = 0;
    virtual uint32_t PrinterSetupDialog(ZtWindowRef owner) = 0;
    virtual uint32_t PageSetupDialog(ZtWindowRef owner) = 0;
    virtual uint32_t BeginJob(const char* title, ZtPrinterDevice*& r_device) = 0;
    // Ends the document and deletes the device.
    virtual uint32_t EndJob(ZtPrinterDevice* device) = 0;

    // Gives a new printer the default settings, then Initialize.
    void InitializeDefaults();
    // Finalize, then the printer's settings are freed.
    void FinalizeAll();

    // ---- Settings.
    // False with "unknown printer" in the result when the printer does not exist.
    bool SetDeviceName(ZtStringRef name);
    // Empty data selects the default printer.
    bool SetDeviceSettings(ZtDataRef settings);
    bool CopyDeviceSettings(ZtDataRef& r_settings) { return SaveSettings(r_settings); }
    // `path` is UTF-8 or null.
    bool SetDeviceOutput(int32_t type, const char* path);
    int32_t GetDeviceOutputType() const { return m_output_type; }
    const char* GetDeviceOutputPath() const { return m_output_path; }

    ZtRectangle GetPageRectangle();
    uint32_t GetDeviceFeatures();
    void SetPageRectangle(ZtRectangle rectangle) { m_page_rectangle = rectangle; }
    void SetDeviceFeatures(uint32_t features) { m_features = features; }

    void SetPageSize(int32_t width, int32_t height);
    int32_t GetPageWidth() const { return m_page_width; }
    int32_t GetPageHeight() const { return m_page_height; }
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetMargins(int32_t* r_margins) const;
    void SetOrientation(int32_t orientation);
    int32_t GetOrientation() const { return m_orientation; }
    void SetPageScale(double scale);
    double GetPageScale() const { return m_page_scale; }
    void SetCopies(int32_t copies);
    int32_t GetCopies() const { return m_copies; }
    void SetCollate(bool collate);
    bool GetCollate() const { return m_collate; }
    bool SetJobName(const char* name);
    const char* GetJobName() const { return m_job_name; }
    void SetDuplex(int32_t duplex);
    int32_t GetDuplex() const { return m_duplex; }
    void SetColor(bool color) { m_color = color; }
    bool GetColor() const { return m_color; }
    // Copies the ranges; a count below 1 (all, current, selection) keeps no array.
    bool SetPageRanges(int32_t count, const ZtRangeListEntry* ranges);
    int32_t GetPageRangeCount() const { return m_range_count; }
    const ZtRangeListEntry* GetPageRanges() const { return m_ranges; }
    void SetCardBorders(bool borders) { m_card_borders = borders; }
    bool GetCardBorders() const { return m_card_borders; }
    void SetRowsFirst(bool rows_first) { m_rows_first = rows_first; }
    bool GetRowsFirst() const { return m_rows_first; }
    // Vertical space between rows, horizontal space between columns.
    void SetGutters(int32_t vertical, int32_t horizontal);
    int32_t GetVerticalGutter() const { return m_vertical_gutter; }
    int32_t GetHorizontalGutter() const { return m_horizontal_gutter; }
    // A negative scale is ignored.
    void SetScale(double scale);
    double GetScale() const { return m_scale; }
    bool SetCommand(const char* command);
    const char* GetCommand() const { return m_command; }
    bool SetFontTable(const char* table);
    const char* GetFontTable() const { return m_font_table; }
    bool HasChangedSettings() const { return m_settings_changed; }

    // (0, 0, width, height) of the page divided by the page scale, turned for landscape.
    ZtRectangle GetScaledPageRectangle() const;
    // Takes over the layout settings (page, margins, scale, borders, gutters, order) of another printer.
    void CopyLayoutSettings(const ZtPrinter& other);

    // ---- Dialogs: the empty result when chosen, else "cancel" or an error text in `r_result`.
    bool ChoosePrinter(ZtStringRef& r_result);
    bool ChoosePageSetup(ZtStringRef& r_result);

    // ---- Jobs. Each operation reports through "the result".
    void OpenJob(bool cancel);
    void CloseJob();
    void CancelJob();
    void ResetJob();
    bool IsJobOpen() const { return m_job_nesting > 0; }
    uint32_t GetJobStatus() const { return m_job_status; }
    int32_t GetPageNumber() const { return m_page_number; }

    void PrintBreak();
    // `source` null: each card's own rectangle.
    void PrintAllCards(ZtStack* stack, bool marked_only, const ZtRectangle* source);
    void PrintSomeCards(int32_t count, const ZtRectangle* source);
    void PrintCard(ZtCard* card, const ZtRectangle* source);
    void PrintCardIntoRect(ZtCard* card, const ZtRectangle& source, const ZtRectangle& destination);
    void PrintAnchor(ZtStringRef name, double x, double y);
    void PrintLink(ZtStringRef target, const ZtPrinterRectangle& area, uint32_t type);
    void PrintBookmark(ZtStringRef title, double x, double y, uint32_t depth, bool closed);

    // Places a card of the source size at the layout cursor; true when it needs a new page first.
    bool LayoutCard(const ZtRectangle& source, ZtRectangle& r_destination);

protected:
    // Settings the concrete printers change as they read the platform's.
    bool m_settings_changed = false;
    ZtRectangle m_page_rectangle = {0, 0, 612, 792};
    uint32_t m_features = 0;

private:
    void ResetToDefaults();
    void ReportResult();
    void HandleDeviceResult(uint32_t result);
    bool IsPageInRange() const;
    void ShowPage();
    void PrintCardSequence(ZtCard* first, int32_t count, const ZtRectangle* source, bool marked_only);
    void RenderCard(ZtCard* card, const ZtRectangle& source, const ZtRectangle& destination);
    ZtRectangle DefaultSource(ZtCard* card) const;
    void SetErrorText(const char* text);

    int32_t m_output_type = kZtPrinterOutputDevice;
    char* m_output_path = nullptr;
    char* m_command = nullptr;
    char* m_font_table = nullptr;
    int32_t m_page_width = 612;
    int32_t m_page_height = 792;
    int32_t m_orientation = 0;
    int32_t m_margin_left = 72;
    int32_t m_margin_top = 72;
    int32_t m_margin_right = 72;
    int32_t m_margin_bottom = 72;
    double m_page_scale = 1.0;
    int32_t m_copies = 1;
    bool m_collate = false;
    char* m_job_name = nullptr;
    int32_t m_duplex = 0;
    bool m_color = true;
    int32_t m_range_count = 0;
    ZtRangeListEntry* m_ranges = nullptr;
    bool m_card_borders = false;
    int32_t m_vertical_gutter = 36;
    int32_t m_horizontal_gutter = 36;
    double m_scale = 1.0;
    bool m_rows_first = true;

    int32_t m_job_nesting = 0;
    int32_t m_cursor_x = 0;
    int32_t m_cursor_y = 0;
    int32_t m_extent = 0;
    char* m_error_text = nullptr;
    uint32_t m_job_status = kZtPrinterJobRunning;
    int32_t m_page_number = 0;
    ZtPrinterDevice* m_device = nullptr;
};

// The current printer after a job to a destination: the default printer again, the replacement
// destroyed.
void ZtPrinterReturnToDefault();
