// The custom printer that prints to a destination format instead of a device: "pdf", a document
// written to a file. Opening printing to a destination makes one current for that job.
#pragma once

#include "engine/platform/windows/printer.h"

class ZtCustomPrintTarget;

class ZtCustomPrinter : public ZtPrinter
{
public:
    ZtCustomPrinter(ZtStringRef format, ZtCustomPrintTarget* target, ZtArrayRef options);
    ~ZtCustomPrinter() override;

    void Initialize() override {}
    void Finalize() override {}
    bool ResetSettings(ZtStringRef name) override;
    bool LoadSettings(ZtDataRef settings) override;
    bool GetDeviceName(ZtStringRef& r_name) override;
    bool SaveSettings(ZtDataRef& r_settings) override;
    void SyncSettings() override { m_settings_changed = false; }
    uint32_t PrinterSetupDialog(ZtWindowRef) override { return kZtPrinterDialogFailed; }
    uint32_t PageSetupDialog(ZtWindowRef) override { return kZtPrinterDialogFailed; }
    uint32_t BeginJob(const char* title, ZtPrinterDevice*& r_device) override;
    uint32_t EndJob(ZtPrinterDevice* device) override;

private:
    ZtStringRef m_format;
    ZtCustomPrintTarget* m_target;
    ZtArrayRef m_options;
};

// A new custom printer for the format (only "pdf", in any case) writing to `file`, with the layout
// settings of the current printer. False, with execution error 709, when the format is unknown or
// the printer cannot be made.
bool ZtCustomPrinterCreateForDestination(ZtStringRef format, ZtStringRef file, ZtArrayRef options,
                                         ZtCustomPrinter*& r_printer);
