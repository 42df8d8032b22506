// Serial ports: line settings from mode-command strings, applied through a pseudo-terminal.

#include "platform/win32/include/zt_win32_comm.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Settings text is parsed into a DCB, first on its own and then on the way to a real terminal
// device. The table test starts each row from marked field values, so it shows both what a string
// sets and what it leaves alone. The terminal test opens the far side of a pseudo-terminal as a
// port, writes settings, reads them back and tries a read with nothing waiting. It ends by asking
// a plain file for port settings, which must fail.
struct DcbCase
{
    const char16_t* text;
    bool ok;
    DWORD baud;
    BYTE size;
    BYTE parity;
    BYTE stop;
};

TEST(Comm, BuildsLineSettingsFromModeStrings)
{
    const DcbCase cases[] = {
        {u"baud=9600 parity=N data=8 stop=1", true, 9600, 8, NOPARITY, ONESTOPBIT},
        {u"BAUD=19200 PARITY=e DATA=7 STOP=2", true, 19200, 7, EVENPARITY, TWOSTOPBITS},
        {u"  stop=1.5  ", true, 1, 2, 3, ONE5STOPBITS},
        {u"baud=fast", false, 1, 2, 3, 4},
        {u"data=9", false, 1, 2, 3, 4},
        {u"speed=9600", false, 1, 2, 3, 4},
    };
    for (const DcbCase& c : cases) {
        // Fields start as 1, 2, 3, 4, so a value not named in the text shows up unchanged. The
        // stop=1.5 row alters only the last field, and failing rows must leave all four as they
        // were.
        DCB dcb = {sizeof(DCB), 1, 2, 3, 4};
        EXPECT_EQ(BuildCommDCBW(c.text, &dcb) != 0, c.ok);
        EXPECT_EQ(dcb.BaudRate, c.baud);
        EXPECT_EQ(dcb.ByteSize, c.size);
        EXPECT_EQ(dcb.Parity, c.parity);
        EXPECT_EQ(dcb.StopBits, c.stop);
    }
}

TEST(Comm, AppliesSettingsToATerminal)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The far side can be opened only after it has been granted and unlocked, so both come before
    // the port is opened by name.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string name = ptsname(master);
    HANDLE port = CreateFileW(std::u16string(name.begin(), name.end()).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port, &dcb));
    // The text is applied over the state just read, so settings it does not name keep the port's
    // current values.
    ASSERT_TRUE(BuildCommDCBW(u"baud=4800 parity=o data=7 stop=2", &dcb));
    ASSERT_TRUE(SetCommState(port, &dcb));
    DCB read_back = {};
    ASSERT_TRUE(GetCommState(port, &read_back));
    EXPECT_EQ(read_back.BaudRate, 4800u);
    // (A pseudo-terminal keeps neither character size nor parity, so they are not read back here.)
    EXPECT_EQ(read_back.StopBits, TWOSTOPBITS);
    // An interval of MAXDWORD with zero read multiplier and constant asks reads not to wait; the
    // last value concerns writes.
    COMMTIMEOUTS timeouts = {MAXDWORD, 0, 0, 0, 2000};
    EXPECT_TRUE(SetCommTimeouts(port, &timeouts));
    // Reads return at once with nothing when nothing has arrived.
    char buffer[4];
    // Starting at 9 shows that the read itself stores the count of 0.
    DWORD got = 9;
    EXPECT_TRUE(ReadFile(port, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 0u);
    CloseHandle(port);
    // The master is closed last, because closing it hangs up the terminal behind the port.
    close(master);

    // A plain file is no port.
    char path[] = "/tmp/zt_comm_XXXXXX";
    int fd = mkstemp(path);
    // Only the path is wanted; the file stays on disk until the unlink at the end.
    close(fd);
    HANDLE file = CreateFileW(std::u16string(path, path + std::string(path).size()).c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(GetCommState(file, &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(file);
    unlink(path);
}

} // namespace
