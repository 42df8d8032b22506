/*
 * Runs a real cupsd out of a throwaway folder under /tmp and drives it with the cups command line
 * tools, each started through Run. Start writes the configuration, the printer model and a
 * pass-through filter, forks the daemon, waits until it answers and then makes the queues; Stop
 * undoes this in turn. The folder path and the daemon's process id are the state the methods
 * share, along with CUPS_SERVER in the environment, so WaitForJobs and JobAttributes need a
 * started spooler. PdfInfo needs only Run and a file.
 */
#include "tests/support/print_spooler.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Closes before testing the stream, so that an error in the final flush counts too. The chmod
// gives the exact mode whatever the umask is.
bool WriteText(const std::string& path, const std::string& text, mode_t mode)
{
    std::ofstream file(path);
    file << text;
    file.close();
    return file.good() && chmod(path.c_str(), mode) == 0;
}

// The test model: two papers with margins, two-sided printing and colour; documents pass through
// its filter unchanged.
std::string Model(const std::string& filter)
{
    // The imageable areas leave 18 points at the sides and 36 at the top and bottom: for A4, 595 -
    // 18 = 577 and 842 - 36 = 806. The filter is named by its full path, since it lies in the
    // private folder and not in the system's filter directory.
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZTTEST.PPD\"\n"
           "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test File Printer\"\n"
           "*ShortNickName: \"Test File Printer\"\n*NickName: \"Test File Printer\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
           "*cupsVersion: 2.4\n*cupsFilter: \"application/pdf 0 " +
           filter +
           "\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: A4\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: A4\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: A4\n*ImageableArea Letter/US Letter: \"18 36 594 756\"\n"
           "*ImageableArea A4/A4: \"18 36 577 806\"\n*DefaultPaperDimension: A4\n"
           "*PaperDimension Letter/US Letter: \"612 792\"\n*PaperDimension A4/A4: \"595 842\"\n"
           "*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n"
           "*DefaultDuplex: None\n*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
           "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
           "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
           "*CloseUI: *Duplex\n";
}

} // namespace

// The command goes through the shell with `timeout` put before it and its error output dropped.
// Reading runs to the end of the output before pclose collects the exit status.
std::string ZtTestPrintSpooler::Run(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(("timeout 20 " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    size_t length = 0;
    while ((length = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, length);
    // When the 20 seconds run out, `timeout` exits with a status other than 0, so text already
    // read from a cut-off command is dropped as well.
    return pclose(pipe) == 0 ? text : std::string();
}

// A failure does not clean up here: the folder, the daemon and CUPS_SERVER stay as far as they
// were made until Stop, which the destructor calls too.
bool ZtTestPrintSpooler::Start(std::string& r_error)
{
    if (access("/usr/sbin/cupsd", X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0) {
        r_error = "the print spooler (cups) is not installed";
        return false;
    }
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/zt_spooler_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        r_error = "no folder";
        return false;
    }
    // Set only once the folder exists: with an empty path Stop removes nothing.
    m_folder = folder;
    // The spooler runs filters as another user, who must reach the filter and the output folder.
    std::filesystem::create_directories(m_folder + "/out");
    std::filesystem::create_directories(m_folder + "/temp");
    // The chain ends at the first step that fails. mkdtemp makes the folder with mode 0700, so it
    // has to be opened up explicitly. "FileDevice Yes" is needed for the file: devices of both
    // queues, which cups refuses by default. The copy filter gets the document's name as its sixth
    // argument or, without one, the document on standard input, and handles both.
    bool written =
        chmod(m_folder.c_str(), 0755) == 0 && chmod((m_folder + "/out").c_str(), 0777) == 0 &&
        chmod((m_folder + "/temp").c_str(), 0777) == 0 &&
        WriteText(m_folder + "/cupsd.conf",
                  "Listen " + m_folder +
                      "/cups.sock\nLogLevel info\nDefaultPaperSize A4\nBrowsing No\nDefaultAuthType None\n"
                      "WebInterface No\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                      "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                      "</Policy>\n",
                  0644) &&
        WriteText(m_folder + "/cups-files.conf",
                  "FileDevice Yes\nServerRoot " + m_folder + "\nRequestRoot " + m_folder +
                      "/spool\nCacheDir " + m_folder + "/cache\nStateDir " + m_folder + "/state\nTempDir " +
                      m_folder + "/temp\nErrorLog " + m_folder + "/error_log\nAccessLog " + m_folder +
                      "/access_log\nPageLog " + m_folder + "/page_log\nUser lp\nGroup lp\nSystemGroup root\n",
                  0644) &&
        WriteText(m_folder + "/copy", "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n",
                  0755) &&
        WriteText(m_folder + "/test.ppd", Model(m_folder + "/copy"), 0644);
    if (!written) {
        r_error = "cannot write the spooler's configuration";
        return false;
    }
    // Both paths are built before the fork, so the child allocates nothing and goes straight to
    // execl.
    std::string configuration = m_folder + "/cupsd.conf", files = m_folder + "/cups-files.conf";
    m_daemon = fork();
    if (m_daemon == 0) {
        // Never outlives a test that dies before stopping it.
        execl("/usr/bin/timeout", "timeout", "600", "/usr/sbin/cupsd", "-f", "-c", configuration.c_str(),
              "-s", files.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit ends the child without running the test's exit
        // handlers or flushing the stream buffers it inherited.
        _exit(127);
    }
    if (m_daemon < 0) {
        r_error = "cannot start the spooler";
        return false;
    }
    // A value that begins with "/" is taken by cups as a local socket. It has to be set before the
    // first Run, whose commands inherit it.
    setenv("CUPS_SERVER", (m_folder + "/cups.sock").c_str(), 1);
    bool running = false;
    // The fork returns long before the daemon listens, so ask up to 100 times with a tenth of a
    // second between. The reply "is not running" does not contain "is running" and so does not end
    // the wait.
    for (int attempt = 0; attempt < 100 && !running; ++attempt) {
        running = Run("lpstat -r").find("is running") != std::string::npos;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!running) {
        r_error = "the spooler did not start";
        return false;
    }
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before -p it
    // would ask for encryption.
    std::string model = " -P " + m_folder + "/test.ppd";
    // Run answers empty both for a failure and for a command that prints nothing: check the queues.
    Run("lpadmin -p ZtTest -E -v file://" + OutputPath() + model);
    Run("lpadmin -p ZtRefusing -E -v file:///dev/null" + model);
    // Has to follow the lpadmin call, whose -E made this queue accept jobs.
    Run("cupsreject ZtRefusing");
    Run("lpadmin -d ZtTest");
    // "ZtTest accepting" does not match a line that says "ZtTest not accepting", so the two
    // searches tell the states apart.
    std::string queues = Run("lpstat -a");
    if (queues.find("ZtTest accepting") == std::string::npos ||
        queues.find("ZtRefusing not accepting") == std::string::npos) {
        r_error = "the queues were not made: " + queues;
        return false;
    }
    return true;
}

// Can be called again or without a Start: the process id and the folder are reset once handled.
// The daemon ends before its folder is removed, since it keeps its files there.
void ZtTestPrintSpooler::Stop()
{
    if (m_daemon > 0) {
        kill(m_daemon, SIGTERM);
        int status = 0;
        // The process id is that of `timeout`, which passes SIGTERM on to cupsd. The wait allows
        // about five seconds, 100 times 50 ms.
        for (int attempt = 0; attempt < 100 && waitpid(m_daemon, &status, WNOHANG) == 0; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // If the loop already collected the process, waitpid now gives -1 and not 0, and the kill
        // is skipped. Only a process still running gets SIGKILL, with a blocking wait so that no
        // zombie is left.
        if (waitpid(m_daemon, &status, WNOHANG) == 0) {
            kill(m_daemon, SIGKILL);
            waitpid(m_daemon, &status, 0);
        }
        m_daemon = -1;
    }
    unsetenv("CUPS_SERVER");
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    m_folder.clear();
}

// Looks ten times for each second, so 3 gives up to 30 looks. With 0 it returns false without
// looking.
bool ZtTestPrintSpooler::WaitForJobs(int seconds) const
{
    for (int attempt = 0; attempt < seconds * 10; ++attempt) {
        std::string pending = Run("lpstat -o");
        if (pending.empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Asks with an ipptool request file, written into the spooler's folder on each call. ipptool fills
// in $uri and $user itself, and $job_id from the -d option. If it fails, Run gives empty text and
// the map is empty.
std::map<std::string, std::string> ZtTestPrintSpooler::JobAttributes(int job) const
{
    std::string request = m_folder + "/job.test";
    WriteText(request,
              "{\nOPERATION Get-Job-Attributes\nGROUP operation-attributes-tag\n"
              "ATTR charset attributes-charset utf-8\nATTR naturalLanguage attributes-natural-language en\n"
              "ATTR uri printer-uri $uri\nATTR integer job-id $job_id\n"
              "ATTR name requesting-user-name $user\nSTATUS successful-ok\n"
              "DISPLAY job-name\nDISPLAY copies\nDISPLAY orientation-requested\nDISPLAY media\n"
              "DISPLAY sides\nDISPLAY print-color-mode\nDISPLAY job-state\n}\n",
              0644);
    // The local socket as a printer address: its path with each "/" written %2F.
    std::string socket;
    // For example, "/tmp/x/cups.sock" becomes "%2Ftmp%2Fx%2Fcups.sock"; plain slashes would end
    // the host part of the address.
    for (char c : m_folder + "/cups.sock")
        socket += c == '/' ? std::string("%2F") : std::string(1, c);
    std::string text = Run("ipptool -t -d job_id=" + std::to_string(job) + " ipp://" + socket +
                           "/printers/ZtTest " + request);
    std::map<std::string, std::string> attributes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // From "    copies (integer) = 2" the name is the text between the indent and " (", here
        // "copies", and the value all that follows ") = ", here "2". Lines without both marks,
        // such as the test's heading, are skipped.
        size_t type = line.find(" ("), equals = line.find(") = ");
        if (type == std::string::npos || equals == std::string::npos) continue;
        size_t start = line.find_first_not_of(' ');
        attributes[line.substr(start, type - start)] = line.substr(equals + 4);
    }
    return attributes;
}

std::string ZtTestPrintSpooler::PdfInfo(const std::string& path, const std::string& field)
{
    std::istringstream lines(Run("pdfinfo " + path));
    std::string line;
    while (std::getline(lines, line)) {
        // The colon is part of the comparison, so "Page" matches neither "Pages:" nor "Page
        // size:". From "Pages:          2" the result is "2", without the padding.
        if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
        size_t start = line.find_first_not_of(' ', field.size() + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::string();
}
