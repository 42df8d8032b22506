// Processes and modules from /proc, deletion tests, and the balloon.

#include "installer/installer_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/util.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_registry.h"

namespace {

bool StringFromUtf8(const std::string& text, ZtStringRef& r_string)
{
    return ZtStringCreateWithBytes(text.data(), uint32_t(text.size()), kZtStringEncodingUTF8, false,
                                   r_string);
}

bool Utf8FromString(ZtStringRef string, std::string& r_text)
{
    char* bytes = nullptr;
    uint32_t count = 0;
    if (!ZtStringConvertToUTF8(string, bytes, count)) return false;
    r_text.assign(bytes, count);
    ZtMemoryDeallocate(bytes);
    return true;
}

std::vector<uint32_t> ProcessIds()
{
    std::vector<uint32_t> ids;
    DIR* folder = opendir("/proc");
    if (folder == nullptr) return ids;
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == 0 && id > 0 && id <= UINT32_MAX) ids.push_back(uint32_t(id));
    }
    closedir(folder);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool ReadLink(const std::string& path, std::string& r_target)
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (size_t(length) < buffer.size()) {
            r_target.assign(buffer.data(), size_t(length));
            return true;
        }
        buffer.resize(buffer.size() + 256);
    }
}

} // namespace

bool ZtInstallerGetFileDescription(ZtStringRef, ZtStringRef& r_text)
{
    r_text = ZtRetain(kZtEmptyString);
    return false;
}

bool ZtInstallerForEachProcess(ZtInstallerProcessCallback callback, void* context)
{
    for (uint32_t id : ProcessIds()) {
        std::string executable;
        // Processes of other users, and ones that ended meanwhile, cannot be read: they are skipped.
        if (!ReadLink("/proc/" + std::to_string(id) + "/exe", executable)) continue;
        ZtStringRef path = nullptr, description = nullptr;
        if (!StringFromUtf8(executable, path)) return false;
        ZtInstallerGetFileDescription(path, description);
        bool go_on = callback(context, id, path, description);
        ZtValueRelease(path);
        ZtValueRelease(description);
        if (!go_on) return false;
    }
    return true;
}

bool ZtInstallerForEachModule(uint32_t process_id, ZtInstallerModuleCallback callback, void* context)
{
    FILE* maps = std::fopen(("/proc/" + std::to_string(process_id) + "/maps").c_str(), "re");
    if (maps == nullptr) return false;
    std::set<std::string> seen;
    std::vector<std::string> modules;
    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, maps) > 0) {
        // Address range, permissions, offset, device, inode, then the path of a mapped file.
        std::string text = line;
        size_t slash = text.find(" /");
        if (slash == std::string::npos) continue;
        std::string path = text.substr(slash + 1);
        while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
            path.pop_back();
        if (seen.insert(path).second) modules.push_back(path);
    }
    std::free(line);
    std::fclose(maps);
    for (const std::string& module : modules) {
        ZtStringRef path = nullptr;
        if (!StringFromUtf8(module, path)) continue;
        bool go_on = callback(context, path);
        ZtValueRelease(path);
        if (!go_on) return false;
    }
    return true;
}

namespace {

struct ModuleSearch
{
    ZtStringRef module;
    bool found;
};

bool MatchModule(void* context, ZtStringRef path)
{
    auto* search = static_cast<ModuleSearch*>(context);
    search->found = ZtStringIsEqualTo(path, search->module, kZtStringOptionCompareCaselessNormalized);
    return !search->found;
}

struct TaskList
{
    ZtStringRef module;
    ZtStringRef list;
    bool failed;
};

bool AddTask(void* context, uint32_t process_id, ZtStringRef executable, ZtStringRef description)
{
    auto* tasks = static_cast<TaskList*>(context);
    ModuleSearch search = {tasks->module, false};
    ZtInstallerForEachModule(process_id, MatchModule, &search);
    if (!search.found) return true;
    bool added = (ZtStringIsEmpty(tasks->list) || ZtStringAppendChar(tasks->list, '\n')) &&
                 ZtStringAppendFormat(tasks->list, "%@,%@", executable, description);
    tasks->failed = !added;
    return added;
}

} // namespace

bool ZtInstallerListTasksWithModule(ZtStringRef module, ZtStringRef& r_list)
{
    r_list = nullptr;
    TaskList tasks = {module, nullptr, false};
    if (!ZtStringCreateMutable(0, tasks.list)) return false;
    ZtInstallerForEachProcess(AddTask, &tasks);
    if (tasks.failed || !ZtStringCopyAndRelease(tasks.list, r_list)) {
        ZtValueRelease(tasks.list);
        r_list = nullptr;
        return false;
    }
    return true;
}

bool ZtInstallerCanDeleteKey(ZtStringRef key)
{
    struct Root
    {
        const char* prefix;
        HKEY root;
    };
    const Root kRoots[] = {
        {"HKCU\\", HKEY_CURRENT_USER},
        {"HKCR\\", HKEY_CLASSES_ROOT},
        {"HKLM\\", HKEY_LOCAL_MACHINE},
    };
    if (ZtStringGetLength(key) < 5) return false;
    ZtStringRef head = nullptr, rest = nullptr;
    if (!ZtStringCopySubstring(key, ZtRangeMake(0, 5), head)) return false;
    HKEY root = nullptr;
    for (const Root& row : kRoots)
        if (root == nullptr && ZtStringIsEqualToCString(head, row.prefix, kZtStringOptionCompareCaseless))
            root = row.root;
    ZtValueRelease(head);
    if (root == nullptr || !ZtStringCopySubstring(key, ZtRangeMake(5, UINT32_MAX), rest)) return false;
    ZtWideCString wide;
    bool locked = wide.Lock(rest);
    ZtValueRelease(rest);
    if (!locked) return false;
    HKEY opened = nullptr;
    LONG status = RegOpenKeyExW(root, wide.chars, 0, DELETE, &opened);
    if (status == ERROR_SUCCESS) {
        RegCloseKey(opened);
        return true;
    }
    return status == ERROR_FILE_NOT_FOUND;
}

bool ZtInstallerCanDeleteFile(ZtStringRef path)
{
    ZtStringRef resolved = nullptr;
    std::string file;
    bool converted =
        ZtStringGetLength(path) > 0 && ZtSystemResolvePath(path, resolved) && Utf8FromString(resolved, file);
    ZtValueRelease(resolved);
    if (!converted) return false;
    struct stat status;
    if (lstat(file.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
    size_t slash = file.find_last_of('/');
    std::string folder(slash == 0 || slash == std::string::npos ? std::string_view("/")
                                                                : std::string_view(file).substr(0, slash));
    struct stat folder_status;
    if (stat(folder.c_str(), &folder_status) != 0 || access(folder.c_str(), W_OK | X_OK) != 0) return false;
    // In a folder with the sticky bit only the owner of the file or of the folder removes it.
    if ((folder_status.st_mode & S_ISVTX) != 0) {
        uid_t user = geteuid();
        return user == 0 || user == status.st_uid || user == folder_status.st_uid;
    }
    return true;
}

bool ZtInstallerBalloonTexts(ZtStringRef title, ZtStringRef message, ZtStringRef& r_title,
                             ZtStringRef& r_message)
{
    r_title = r_message = nullptr;
    ZtStringRef source_title = title != nullptr ? title : kZtEmptyString;
    ZtStringRef source_message = message != nullptr ? message : kZtEmptyString;
    if (ZtStringCopySubstring(source_title, ZtRangeMake(0, 63), r_title) &&
        ZtStringCopySubstring(source_message, ZtRangeMake(0, 255), r_message))
        return true;
    ZtValueRelease(r_title);
    r_title = nullptr;
    return false;
}

void ZtInstallerShowBalloon(ZtStringRef title, ZtStringRef message)
{
    ZtStringRef shown_title = nullptr, shown_message = nullptr;
    if (!ZtInstallerBalloonTexts(title, message, shown_title, shown_message)) {
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    // The program shows no notification-area icon on this system yet, so there is nothing to
    // attach the balloon to.
    ZtValueRelease(shown_title);
    ZtValueRelease(shown_message);
}
