// The printer base's shared steps.

#include "engine/platform/windows/printer.h"

ZtPrinter::~ZtPrinter()
{
    if (m_job_name != nullptr) ZtValueRelease(m_job_name);
}

void ZtPrinter::InitializeDefaults()
{
    m_page_left = 0;
    m_page_top = 0;
    m_page_width = 612;
    m_page_height = 792;
    m_copies = 1;
    Initialize();
}

void ZtPrinter::FinalizeAll()
{
    Finalize();
    if (m_job_name != nullptr) {
        ZtValueRelease(m_job_name);
        m_job_name = nullptr;
    }
}
