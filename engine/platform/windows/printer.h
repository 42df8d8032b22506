// The printer base: the settings and the job operations every printer has. The engine keeps one
// default printer, made by the screen at start-up; the Windows printer and the plain screen's null
// printer derive from it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtPrinter
{
public:
    ZtPrinter() = default;
    virtual ~ZtPrinter();

    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    // 0 on success.
    virtual uint32_t ResetSettings() = 0;
    virtual uint32_t LoadSettings(ZtDataRef settings) = 0;
    // The device name as a new string; the caller releases it.
    virtual bool GetDeviceName(ZtStringRef& r_name) = 0;
    // The settings as new data (null and 0 when there are none); the caller releases them.
    virtual void SaveSettings(ZtDataRef& r_settings, uint32_t& r_length) = 0;
    virtual void SyncSettings() = 0;
    // 0 when accepted, 1 cancelled, 2 not available.
    virtual uint32_t PrinterSetupDialog(bool window_modal) = 0;
    virtual uint32_t PageSetupDialog(bool window_modal) = 0;
    // 0 when the job started (ended); 3 when this printer cannot print.
    virtual uint32_t BeginJob(ZtStringRef document_name, ZtStringRef output_file) = 0;
    virtual uint32_t EndJob() = 0;

    // Gives a new printer the common default settings, then calls Initialize.
    void InitializeDefaults();
    // Calls Finalize and frees the printer's strings.
    void FinalizeAll();

    // The page rectangle in points.
    int32_t GetPageLeft() const { return m_page_left; }
    int32_t GetPageTop() const { return m_page_top; }
    int32_t GetPageWidth() const { return m_page_width; }
    int32_t GetPageHeight() const { return m_page_height; }

protected:
    int32_t m_page_left = 0;
    int32_t m_page_top = 0;
    int32_t m_page_width = 612;
    int32_t m_page_height = 792;
    uint16_t m_copies = 1;
    ZtStringRef m_job_name = nullptr;
};
