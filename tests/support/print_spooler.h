// A private print spooler for printing tests: its own configuration folder and local socket, with
// two queues of one test model (letter and A4 paper, two-sided printing, colour): "ZtTest", the
// default, whose device is a file the documents it is sent are copied into, and "ZtRefusing",
// which refuses jobs. The spooler client library finds it through CUPS_SERVER, which Start sets.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

class ZtTestPrintSpooler
{
public:
    ~ZtTestPrintSpooler() { Stop(); }

    // Starts the spooler and makes the queues; false (with `r_error`) when it cannot.
    bool Start(std::string& r_error);
    // Stops the spooler and removes its folder.
    void Stop();

    // The file the test queue's documents are written to.
    std::string OutputPath() const { return m_folder + "/out/job.pdf"; }
    const std::string& Folder() const { return m_folder; }

    // Waits (at most `seconds`) until every job has ended; false when one is still pending.
    bool WaitForJobs(int seconds) const;
    // Attributes of a job of the test queue, as the spooler reports them (name to value text).
    std::map<std::string, std::string> JobAttributes(int job) const;
    // The value of one field of what pdfinfo tells of a PDF file ("Pages", "Page size"), or empty.
    static std::string PdfInfo(const std::string& path, const std::string& field);
    // The output of a command run with a bound on its time, or empty when it fails.
    static std::string Run(const std::string& command);

private:
    std::string m_folder;
    pid_t m_daemon = -1;
};
