// The system printer of the Windows screen: the chosen printer's name and device settings, their
// translation to and from the print settings, the settings data scripts save and restore, the print
// and page-setup dialogs, and print jobs on a printer device context.
#pragma once

#include "engine/platform/windows/printer.h"
#include "platform/win32/include/zt_win32_printer.h"

class ZtWindowsPrinter : public ZtPrinter
{
public:
    ZtWindowsPrinter() = default;
    ~ZtWindowsPrinter() override;

    void Initialize() override;
    void Finalize() override;
    bool ResetSettings(ZtStringRef name) override;
    bool LoadSettings(ZtDataRef settings) override;
    bool GetDeviceName(ZtStringRef& r_name) override;
    bool SaveSettings(ZtDataRef& r_settings) override;
    void SyncSettings() override;
    uint32_t PrinterSetupDialog(ZtWindowRef owner) override;
    uint32_t PageSetupDialog(ZtWindowRef owner) override;
    uint32_t BeginJob(const char* title, ZtPrinterDevice*& r_device) override;
    uint32_t EndJob(ZtPrinterDevice* device) override;

    bool HasValidSettings() const { return m_settings_valid; }

    // The settings data: a keyed dictionary of the printer name (native text) and the device
    // settings bytes; empty without a name or settings.
    static const uint32_t kNameKey = 0x4E4D4541;
    static const uint32_t kDevModeKey = 0x57333241;

private:
    // The default printer's name, empty when there is none; the caller releases it.
    ZtStringRef GetDefaultPrinterName();
    // The driver's settings for the printer (passed `input` through it when given); a new block
    // (free) or null.
    DEVMODEW* QueryDevMode(ZtStringRef name, const DEVMODEW* input);
    // Takes the name and the settings (the block is taken over) and reads the properties from them.
    void ApplyDevMode(ZtStringRef name, DEVMODEW* settings);
    void SyncDevMode();
    void QueryFeatures();
    void QueryPrintableArea();
    HDC GetDC(bool force);
    void DeleteDC();
    bool MakeDialogHandles(HGLOBAL& r_devmode, HGLOBAL& r_devnames);
    void ApplyDialogHandles(HGLOBAL devmode, HGLOBAL devnames);

    bool m_settings_valid = false;
    ZtStringRef m_name = nullptr;
    DEVMODEW* m_devmode = nullptr;
    HDC m_dc = nullptr;
    bool m_in_job = false;
    bool m_dc_stale = false;
};

// The Windows printer's and its device's text for the system: a new zero-terminated UTF-16 copy (free
// it), or null with the foundation's pending error dropped.
ZtChar* ZtWindowsPrinterWideText(ZtStringRef string);

// The names of the local and connected printers, one a line in the order the host gives them
// (empty when there are none); false on a failed allocation or string conversion.
bool ZtWindowsPrinterListNames(ZtStringRef& r_names);
// Drops the foundation's pending error, for steps whose failure the printer reports in its own way.
void ZtWindowsPrinterDropPendingError();
