// Data handed between processes as WM_COPYDATA, and messages sent to a window of another thread:
// the window's thread answers while it takes its messages; nobody listening, a folder open to
// others and a peer of another user are refused.

#include "platform/win32/include/zt_win32_ipc.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

struct Received
{
    ULONG_PTR number = 0;
    std::string data;
    WPARAM sender = 0;
    int count = 0;
};
Received s_received;

LRESULT CALLBACK CopyDataProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        s_received.number = data->dwData;
        s_received.data.assign(static_cast<const char*>(data->lpData), data->cbData);
        s_received.sender = wparam;
        ++s_received.count;
        return LRESULT(data->cbData * 10);
    }
    if (message == WM_USER + 1) return LRESULT(wparam + 1);
    return DefWindowProcW(window, message, wparam, lparam);
}

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

class CopyDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = CopyDataProc;
        window_class.lpszClassName = u"ZtCopyDataTest";
        ASSERT_NE(RegisterClassExW(&window_class), 0);
        m_window = CreateWindowExW(0, u"ZtCopyDataTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        char base[] = "/tmp/zt_copydata_XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        m_base = base;
        m_folder = m_base + "/private";
        ASSERT_TRUE(ZtWin32CreatePrivateFolder(Wide(m_folder).c_str()));
        m_socket = Wide(m_folder + "/._1.sock");
        s_received = Received{};
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        UnregisterClassW(u"ZtCopyDataTest", nullptr);
        std::string command = "rm -rf '" + m_base + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // Runs `work` on another thread while this one takes its messages.
    template <typename Work> void Serving(Work work)
    {
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            work();
            finished = true;
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!finished && std::chrono::steady_clock::now() < limit) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
    }

    HWND m_window = nullptr;
    std::string m_base, m_folder;
    std::u16string m_socket;
};

TEST_F(CopyDataTest, TheListenersWindowAnswersWhileItsThreadTakesItsMessages)
{
    HCOPYDATACHANNEL channel = ZtWin32ListenForCopyData(m_socket.c_str(), m_window);
    ASSERT_NE(channel, nullptr);
    const std::string text = "app \"two words\"";
    COPYDATASTRUCT data{1027, DWORD(text.size()), const_cast<char*>(text.data())};
    BOOL sent = FALSE;
    DWORD_PTR answer = 0;
    Serving([&] {
        sent = ZtWin32SendCopyData(m_socket.c_str(), reinterpret_cast<HWND>(0x1234), &data, 10000, &answer);
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(answer, text.size() * 10);
    EXPECT_EQ(s_received.number, 1027u);
    EXPECT_EQ(s_received.data, text);
    EXPECT_EQ(s_received.sender, 0x1234u);

    // Once the channel is closed nobody listens there.
    ZtWin32CloseCopyDataChannel(channel);
    struct stat status;
    EXPECT_NE(stat((m_folder + "/._1.sock").c_str(), &status), 0);
    EXPECT_FALSE(ZtWin32SendCopyData(m_socket.c_str(), nullptr, &data, 1000, &answer));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(CopyDataTest, AMessageSentFromAnotherThreadWaitsForTheWindowsThread)
{
    // Not served: the sender gives up when its time is up.
    DWORD_PTR answer = 0;
    BOOL sent = TRUE;
    DWORD error = 0;
    std::thread idle([&] {
        sent = SendMessageTimeoutW(m_window, WM_USER + 1, 41, 0, SMTO_BLOCK, 50, &answer);
        error = GetLastError();
    });
    idle.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(error, ERROR_TIMEOUT);
    // The message given up is not delivered later.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    Serving([&] { sent = SendMessageTimeoutW(m_window, WM_USER + 1, 41, 0, SMTO_BLOCK, 10000, &answer); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(answer, 42u);
}

TEST_F(CopyDataTest, FoldersOpenToOthersAndPeersOfAnotherUserAreRefused)
{
    // A folder others may enter is refused for listening, and made private when it is this user's.
    const std::string open = m_base + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    EXPECT_EQ(ZtWin32ListenForCopyData(Wide(open + "/._1.sock").c_str(), m_window), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(ZtWin32CreatePrivateFolder(Wide(open).c_str()));
    struct stat status;
    ASSERT_EQ(stat(open.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A name too long for a socket.
    EXPECT_EQ(ZtWin32ListenForCopyData(Wide(m_folder + "/" + std::string(120, 'x')).c_str(), m_window),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);

    if (geteuid() != 0) {
        // Without the right to act as another user only the folder's check can be shown: a folder
        // of another user (the root folder) is never taken as private.
        EXPECT_FALSE(ZtWin32CreatePrivateFolder(u"/"));
        return;
    }
    // A listener of another user: the command line is not handed to it.
    const std::string foreign = m_base + "/foreign.sock";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, foreign.c_str());
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            chmod(foreign.c_str(), 0777) != 0 || setuid(65534) != 0 || listen(listener, 1) != 0)
            _exit(1);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        int peer = accept(listener, nullptr, nullptr);
        // Anything the peer sent would be answered; nothing must come.
        char buffer[64];
        ssize_t count = peer >= 0 ? read(peer, buffer, sizeof buffer) : -1;
        _exit(count > 0 ? 2 : 0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    const std::string text = "app";
    COPYDATASTRUCT data{1027, DWORD(text.size()), const_cast<char*>(text.data())};
    DWORD_PTR answer = 0;
    EXPECT_FALSE(ZtWin32SendCopyData(Wide(foreign).c_str(), nullptr, &data, 2000, &answer));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    int status_code = -1;
    waitpid(child, &status_code, 0);
    EXPECT_TRUE(WIFEXITED(status_code));
    EXPECT_EQ(WEXITSTATUS(status_code), 0);
}

} // namespace
