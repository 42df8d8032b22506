// Child processes over posix_spawn and pidfds, threads over pthreads with an eventfd that marks
// their end, and the desktop's opener for documents and URLs.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/process_object.h"

extern char** environ;

namespace zt_win32 {
namespace {

// Children whose handles were closed before they ended: reaped later, so none stays a zombie.
std::mutex s_orphans_lock;
std::vector<pid_t> s_orphans;

void ReapOrphans()
{
    std::lock_guard<std::mutex> lock(s_orphans_lock);
    for (size_t i = 0; i < s_orphans.size();) {
        if (waitpid(s_orphans[i], nullptr, WNOHANG) != 0) {
            s_orphans[i] = s_orphans.back();
            s_orphans.pop_back();
        } else {
            ++i;
        }
    }
}

void AddOrphan(pid_t pid)
{
    std::lock_guard<std::mutex> lock(s_orphans_lock);
    s_orphans.push_back(pid);
}

class ProcessObject final : public ProcessHandleObject
{
public:
    ProcessObject(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    ~ProcessObject() override { Release(); }
    bool Close() override
    {
        Release();
        return true;
    }
    int WaitDescriptor() const override { return m_pidfd; }
    pid_t Pid() const { return m_pid; }
    // Signalled once the child has ended.
    bool TryAcquire() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return Reap();
    }
    DWORD ExitCode() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return Reap() ? m_exit_code : STILL_ACTIVE;
    }
    bool Terminate(UINT exit_code) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (Reap()) return FailWith(ERROR_ACCESS_DENIED);
        if (kill(m_pid, SIGKILL) != 0) return FailWithErrno(errno);
        m_terminated = true;
        m_terminate_code = exit_code;
        return true;
    }

private:
    // Reaps the child once it has ended (the caller holds the lock); true from then on.
    bool Reap()
    {
        if (m_reaped) return true;
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == 0) return false;
        m_reaped = true;
        if (m_terminated)
            m_exit_code = m_terminate_code;
        else if (done < 0)
            m_exit_code = 0;
        else if (WIFEXITED(status))
            m_exit_code = DWORD(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            m_exit_code = DWORD(128 + WTERMSIG(status));
        return true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_pidfd < 0) return;
        close(m_pidfd);
        m_pidfd = -1;
        if (!Reap()) AddOrphan(m_pid);
    }
    std::mutex m_lock;
    pid_t m_pid;
    int m_pidfd;
    bool m_reaped = false;
    bool m_terminated = false;
    UINT m_terminate_code = 0;
    DWORD m_exit_code = 0;
};

// The thread handle CreateProcessW gives out: nothing stands behind it.
class ChildThreadObject final : public HandleObject
{};

// What a thread and its handle share: the eventfd that becomes readable when the routine returns.
struct ThreadState
{
    int descriptor = -1;
    LPTHREAD_START_ROUTINE routine = nullptr;
    LPVOID parameter = nullptr;
    ~ThreadState()
    {
        if (descriptor >= 0) close(descriptor);
    }
};

class ThreadObject final : public WaitableObject
{
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> state) : m_state(std::move(state)) {}
    int WaitDescriptor() const override { return m_state->descriptor; }
    bool TryAcquire() override
    {
        pollfd entry = {m_state->descriptor, POLLIN, 0};
        return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
    }

private:
    std::shared_ptr<ThreadState> m_state;
};

void* RunThread(void* data)
{
    std::unique_ptr<std::shared_ptr<ThreadState>> holder(static_cast<std::shared_ptr<ThreadState>*>(data));
    std::shared_ptr<ThreadState> state = *holder;
    state->routine(state->parameter);
    const uint64_t one = 1;
    while (write(state->descriptor, &one, sizeof one) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// Spawns `argv` with the given standard descriptors (-1: the caller's) and environment (null: the
// caller's); the pid, or -1 with errno.
pid_t Spawn(const std::vector<std::string>& words, const int (&standard)[3],
            char* const* environment = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    int error = 0;
    for (int target = 0; target < 3 && error == 0; ++target)
        if (standard[target] >= 0)
            error = posix_spawn_file_actions_adddup2(&actions, standard[target], target);
    pid_t pid = -1;
    if (error == 0)
        error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                             environment != nullptr ? environment : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

// The entries of a UTF-16 environment block (each ended by NUL, the block by one more) as host
// strings. False for an entry that is no valid text.
bool EnvironmentFromBlock(const char16_t* block, std::vector<std::string>& r_entries)
{
    for (const char16_t* entry = block; *entry != 0;) {
        std::string bytes;
        if (!PathFromWide(entry, bytes)) return false;
        r_entries.push_back(bytes);
        while (*entry != 0)
            ++entry;
        ++entry;
    }
    return true;
}

// A waitable handle for the child `pid`; the child is killed when no handle can be made.
HANDLE ProcessHandleOf(pid_t pid)
{
    int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        int error = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FailWithErrno(error);
        return nullptr;
    }
    HANDLE process = HandleCreate(std::make_unique<ProcessObject>(pid, pidfd));
    if (process == nullptr) {
        kill(pid, SIGKILL);
        AddOrphan(pid);
    }
    return process;
}

// The elevation service: it asks the desktop's authentication agent for the administrator's
// consent, then runs the program in its own place (the process keeps its id).
constexpr char kElevationService[] = "pkexec";

} // namespace
} // namespace zt_win32

using namespace zt_win32;

extern "C" {

BOOL WINAPI CreateProcessW(LPCWSTR, LPWSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                           DWORD flags, LPVOID environment, LPCWSTR, LPSTARTUPINFOW startup,
                           LPPROCESS_INFORMATION r_information)
{
    if (command_line == nullptr || command_line[0] == 0 || r_information == nullptr)
        return FailWith(ERROR_INVALID_PARAMETER);
    ReapOrphans();
    int count = 0;
    LPWSTR* wide_words = CommandLineToArgvW(command_line, &count);
    if (wide_words == nullptr) return FALSE;
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!PathFromWide(wide_words[i], word) && wide_words[i][0] != 0) {
            LocalFree(wide_words);
            return FALSE;
        }
        words.push_back(word);
    }
    LocalFree(wide_words);

    int standard[3] = {-1, -1, -1};
    if (startup != nullptr && (startup->dwFlags & STARTF_USESTDHANDLES) != 0) {
        const HANDLE handles[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
        for (int i = 0; i < 3; ++i) {
            standard[i] = FileDescriptorOf(handles[i]);
            if (standard[i] < 0) return FALSE;
        }
    }
    // Only a UTF-16 environment block is understood; without one the child gets the caller's.
    std::vector<std::string> entries;
    std::vector<char*> environment_words;
    if (environment != nullptr) {
        if ((flags & CREATE_UNICODE_ENVIRONMENT) == 0) return FailWith(ERROR_INVALID_PARAMETER);
        if (!EnvironmentFromBlock(static_cast<const char16_t*>(environment), entries))
            return FailWith(ERROR_INVALID_PARAMETER);
        for (std::string& entry : entries)
            environment_words.push_back(entry.data());
        environment_words.push_back(nullptr);
    }
    pid_t pid = Spawn(words, standard, environment != nullptr ? environment_words.data() : nullptr);
    if (pid < 0) return FailWithErrno(errno);
    HANDLE process = ProcessHandleOf(pid);
    if (process == nullptr) return FALSE;
    HANDLE thread = HandleCreate(std::make_unique<ChildThreadObject>());
    if (thread == nullptr) {
        TerminateProcess(process, 1);
        CloseHandle(process);
        return FALSE;
    }
    r_information->hProcess = process;
    r_information->hThread = thread;
    r_information->dwProcessId = DWORD(pid);
    r_information->dwThreadId = DWORD(pid);
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD r_exit_code)
{
    ProcessHandleObject* object = HandleGet<ProcessHandleObject>(process);
    if (object == nullptr || r_exit_code == nullptr) return FALSE;
    *r_exit_code = object->ExitCode();
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE process, UINT exit_code)
{
    ProcessHandleObject* object = HandleGet<ProcessHandleObject>(process);
    return object != nullptr && object->Terminate(exit_code);
}

DWORD WINAPI GetProcessId(HANDLE process)
{
    ProcessObject* object = HandleGet<ProcessObject>(process);
    return object != nullptr ? DWORD(object->Pid()) : 0;
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                           DWORD, LPDWORD r_thread_id)
{
    if (routine == nullptr) {
        FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->descriptor < 0) {
        FailWithErrno(errno);
        return nullptr;
    }
    state->routine = routine;
    state->parameter = parameter;
    HANDLE handle = HandleCreate(std::make_unique<ThreadObject>(state));
    if (handle == nullptr) return nullptr;
    auto* holder = new std::shared_ptr<ThreadState>(state);
    pthread_t thread;
    int error = pthread_create(&thread, nullptr, RunThread, holder);
    if (error != 0) {
        delete holder;
        CloseHandle(handle);
        FailWithErrno(error);
        return nullptr;
    }
    pthread_detach(thread);
    if (r_thread_id != nullptr) *r_thread_id = DWORD(reinterpret_cast<uintptr_t>(holder) & 0xFFFFFFFFu);
    return handle;
}

BOOL WINAPI SetThreadPriority(HANDLE thread, int)
{
    return HandleGet<ThreadObject>(thread) != nullptr;
}

HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    static const char16_t kOpen[] = u"open";
    if (verb != nullptr && std::char_traits<char16_t>::compare(verb, kOpen, 5) != 0)
        return reinterpret_cast<HINSTANCE>(uintptr_t(SE_ERR_FNF));
    std::string target;
    if (file == nullptr || !PathFromWide(file, target))
        return reinterpret_cast<HINSTANCE>(uintptr_t(SE_ERR_FNF));
    ReapOrphans();
    int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int standard[3] = {null_input, -1, -1};
    pid_t pid = Spawn({"xdg-open", target}, standard);
    int error = errno;
    if (null_input >= 0) close(null_input);
    if (pid < 0) {
        return reinterpret_cast<HINSTANCE>(uintptr_t(error == ENOENT ? SE_ERR_NOASSOC : SE_ERR_OOM));
    }
    AddOrphan(pid);
    return reinterpret_cast<HINSTANCE>(uintptr_t(33));
}

BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW info)
{
    static const char16_t kRunAs[] = u"runas";
    if (info == nullptr || info->cbSize != sizeof *info) return FailWith(ERROR_INVALID_PARAMETER);
    info->hProcess = nullptr;
    info->hInstApp = reinterpret_cast<HINSTANCE>(uintptr_t(SE_ERR_NOASSOC));
    if (info->lpVerb == nullptr || std::char_traits<char16_t>::compare(info->lpVerb, kRunAs, 6) != 0)
        return FailWith(ERROR_NO_ASSOCIATION);
    std::string program;
    if (info->lpFile == nullptr || !PathFromWide(info->lpFile, program)) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(uintptr_t(SE_ERR_FNF));
        return FailWith(ERROR_FILE_NOT_FOUND);
    }
    std::vector<std::string> words = {kElevationService, program};
    if (info->lpParameters != nullptr && info->lpParameters[0] != 0) {
        // The parameters split as a command line's words after the program's.
        std::u16string line = u"x ";
        line += info->lpParameters;
        int count = 0;
        LPWSTR* wide_words = CommandLineToArgvW(line.c_str(), &count);
        if (wide_words == nullptr) return FALSE;
        for (int i = 1; i < count; ++i) {
            std::string word;
            if (!PathFromWide(wide_words[i], word) && wide_words[i][0] != 0) {
                LocalFree(wide_words);
                return FALSE;
            }
            words.push_back(word);
        }
        LocalFree(wide_words);
    }
    ReapOrphans();
    const int standard[3] = {-1, -1, -1};
    pid_t pid = Spawn(words, standard);
    if (pid < 0) {
        // Without the service nobody can grant the rights: the request is refused as a declined
        // prompt is.
        int error = errno;
        info->hInstApp =
            reinterpret_cast<HINSTANCE>(uintptr_t(error == ENOENT ? SE_ERR_ACCESSDENIED : SE_ERR_OOM));
        return FailWith(error == ENOENT ? ERROR_CANCELLED : ErrorFromErrno(error));
    }
    if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
        info->hProcess = ProcessHandleOf(pid);
        if (info->hProcess == nullptr) {
            info->hInstApp = reinterpret_cast<HINSTANCE>(uintptr_t(SE_ERR_OOM));
            return FALSE;
        }
    } else {
        AddOrphan(pid);
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(uintptr_t(33));
    return TRUE;
}

} // extern "C"
