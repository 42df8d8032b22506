// The Windows system object and its file handles: files, pipes, devices and serial ports over native
// handles, and read-only files mapped into memory. Native paths are the host's own (the engine's
// paths need no conversion here beyond the exchange of the two slashes the system defines).
#pragma once

#include <memory>

#include "engine/system/system_interface.h"
#include "engine/system/windows_services.h"
#include "platform/win32/include/zt_win32_types.h"

class ZtWindowsFileHandle : public ZtSystemFileHandle
{
public:
    // Takes the native handle over. A pipe handle reads only what is available at once. A handle
    // that reads ahead (a file on disk or a child's output pipe, never a device) fills a buffer of
    // its own, so that reads of a few bytes each do not each cost a call of the system; a pipe's
    // read-ahead takes only what the pipe holds, and stays for the next read.
    ZtWindowsFileHandle(HANDLE handle, bool is_pipe, bool is_standard_input = false,
                        bool reads_ahead = false);

    void Close() override;
    bool IsExhausted() override { return m_exhausted; }
    bool Read(void* buffer, uint64_t count, uint64_t& r_read) override;
    bool Write(const void* bytes, uint64_t count) override;
    bool Seek(int64_t offset, ZtFileSeekOrigin origin) override;
    bool Truncate() override;
    bool Sync() override;
    bool Flush() override;
    bool PutBack(uint8_t byte) override;
    int64_t Tell() override;
    void* GetFilePointer() override { return m_handle; }
    int64_t GetFileSize() override;
    bool TakeBuffer(void*& r_block, size_t& r_length) override;
    bool HoldsInput() override { return m_put_back >= 0 || Ahead() != 0; }

protected:
    ~ZtWindowsFileHandle() override = default;

private:
    // The bytes read ahead and not delivered yet, [m_ahead_start, m_ahead_end) of m_ahead; the
    // system's position stands after them.
    uint64_t Ahead() const { return m_ahead_end - m_ahead_start; }
    // Forgets what was read ahead and puts the system's position back where the reader stands.
    bool GiveBackAhead();
    bool ReadThroughAhead(uint8_t* buffer, uint64_t count, uint64_t& x_delivered);
    // The pipe's form of a read: what the read-ahead holds, then only what the pipe holds now.
    bool ReadPipe(uint8_t* buffer, uint64_t count, uint64_t& r_read);

    HANDLE m_handle;
    std::unique_ptr<uint8_t[]> m_ahead;
    uint32_t m_ahead_start = 0;
    uint32_t m_ahead_end = 0;
    // How much the next fill asks for: small after every move, so that a read of one line after a
    // seek costs little, and growing while the reads go on.
    uint32_t m_ahead_fill = 0;
    bool m_reads_ahead;
    int m_put_back = -1;
    bool m_is_pipe;
    bool m_exhausted = false;
    // Writes to the standard input succeed without effect.
    bool m_is_standard_input;
};

// A read-only file mapped into memory: the view is its (unowned) block.
class ZtMappedFileHandle : public ZtMemoryFileHandle
{
public:
    ZtMappedFileHandle(HANDLE mapping, const void* view, size_t length);
    void Close() override;

protected:
    ~ZtMappedFileHandle() override = default;

private:
    HANDLE m_mapping;
};

class ZtWindowsSystem : public ZtSystemInterface
{
public:
    void* QueryService(uint32_t id) override;
    bool Initialize() override;
    void Finalize() override;
    void NoOperation() override {}
    double GetCurrentTime() override;
    void GetOperatingSystemVersion(ZtStringRef& r_version) override;
    bool GetProcessor(ZtStringRef& r_processor) override;
    ZtNameRef GetProcessorName() override;
    bool GetAddress(ZtStringRef& r_address) override;
    uint32_t GetProcessId() override;
    void SetAlarm(double seconds) override;
    void Sleep(double seconds) override;
    bool SetEnv(ZtStringRef name, ZtStringRef value) override;
    bool GetEnv(ZtStringRef name, ZtStringRef& r_value) override;
    bool CreateFolder(ZtStringRef path) override;
    bool DeleteFolder(ZtStringRef path) override;
    bool DeleteFile(ZtStringRef path) override;
    bool RenameFileOrFolder(ZtStringRef old_path, ZtStringRef new_path) override;
    bool BackupFile(ZtStringRef path, ZtStringRef backup_path) override;
    bool UnbackupFile(ZtStringRef backup_path, ZtStringRef path) override;
    bool CreateAlias(ZtStringRef target, ZtStringRef alias) override;
    bool ResolveAlias(ZtStringRef alias, ZtStringRef& r_target) override;
    bool GetCurrentFolder(ZtStringRef& r_path) override;
    bool SetCurrentFolder(ZtStringRef path) override;
    bool GetStandardFolder(ZtStringRef name, ZtStringRef& r_path) override;
    double GetFreeDiskSpace() override;
    bool GetDriverNames(ZtStringRef& r_names) override;
    bool GetDrives(ZtStringRef& r_drives) override;
    bool FileExists(ZtStringRef path) override;
    bool FolderExists(ZtStringRef path) override;
    bool IsFolderOrReadOnly(ZtStringRef path) override;
    bool ChangePermissions(ZtStringRef path, uint32_t permissions) override;
    uint32_t SetUmask(uint32_t mask) override;
    ZtSystemFileHandle* OpenFile(ZtStringRef path, uint32_t mode) override;
    ZtSystemFileHandle* OpenFileWithMapping(ZtStringRef path, uint32_t mode, bool may_map) override;
    ZtSystemFileHandle* OpenStdFile(int32_t id) override;
    ZtSystemFileHandle* OpenFileMapped(ZtStringRef path, uint32_t mode) override;
    bool GetTemporaryFileName(ZtStringRef& r_path) override;
    void* LoadModule(ZtStringRef path) override;
    void* ResolveModuleSymbol(void* module, ZtStringRef name) override;
    void UnloadModule(void* module) override;
    bool ListFolderEntries(ZtStringRef folder, ZtFolderEntryCallback callback, void* context) override;
    bool GetExecutablePath(ZtStringRef& r_path) override;
    bool PathToNative(ZtStringRef path, ZtStringRef& r_native) override;
    bool PathFromNative(ZtStringRef native, ZtStringRef& r_path) override;
    bool ResolveNativePath(ZtStringRef path, ZtStringRef& r_absolute) override;
    bool LongFilePath(ZtStringRef path, ZtStringRef& r_long) override;
    bool ShortFilePath(ZtStringRef path, ZtStringRef& r_short) override;
    bool Shell(ZtStringRef command, ZtDataRef& r_output, int& r_exit_code) override;
    uint32_t ConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                  uint32_t destination_capacity, uint32_t from_charset,
                                  uint32_t to_charset) override;
    bool ConvertCodePageToUnicode(uint32_t code_page, const void* source, uint32_t source_length,
                                  void* destination, uint32_t& x_capacity, uint32_t& r_produced) override;
    void CheckProcesses() override;
    uint32_t GetSystemError() override;
    bool StartProcess(ZtNameRef name, ZtStringRef arguments, uint32_t mode, bool elevated) override;
    void CloseProcess(uint32_t index) override;
    bool KillProcess(int32_t process_id, int32_t signal) override;
    void KillAllProcesses() override;
    bool Poll(double seconds, int descriptor) override;
    bool IsInteractiveConsole(int descriptor) override;
    int GetErrno() override;
    void SetErrno(int value) override;
    void LaunchDocument(ZtStringRef document) override;
    void LaunchUrl(ZtStringRef url) override;
    void DoAlternateLanguage(ZtStringRef script, ZtStringRef language) override;
    bool GetAlternateLanguages(ZtProperListRef& r_languages) override;
    bool GetDnsServers(ZtProperListRef& r_servers) override;
    void Alert(ZtStringRef title, ZtStringRef message) override;
    bool ResolvePath(ZtStringRef path, ZtStringRef& r_absolute) override;

    // Whether the periodic interrupt timer has come due since the last call (and takes it).
    bool TakeAlarm();

    // The operating system's version word, major * 256 + minor (0x601 here).
    uint32_t GetVersionWord() const { return m_version_word; }

private:
    ZtWindowsServices m_services;
    uint32_t m_version_word = 0x601;
    double m_alarm_interval = 0;
    double m_alarm_next = 0;
};

// The character set of the first character set whose locale is `locale` (an input language's), else 0.
uint32_t ZtWindowsCharsetFromLanguage(uint32_t locale);

// The Windows code page of one of the engine's code page numbers: from 65536 on the number less
// 65536; from 1024 on the number plus 8976 (1024 is Windows' 10000); below 1024 none (0).
uint32_t ZtWindowsCodePageFromEngine(uint32_t code_page);

// The DNS servers of the resolver file's "nameserver" lines, in order. The caller releases the list.
bool ZtWindowsDnsServersFromResolverFile(const char* path, ZtProperListRef& r_servers);
