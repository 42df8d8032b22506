// A stack's externals and its save requests. The externals text names native libraries, one per
// line; they load when the stack's window is made and unload when it goes. A library is loaded only
// for a stack read from a file, and only from that file's folder or the program's folder: a stack
// that came from a string, a URL or the clipboard carries no libraries with it, and no line reaches
// the current folder or the library search path.

#include "engine/objects/stack/stack_externals.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include <sys/stat.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/script/exec_context.h"
#include "engine/objects/stack.h"
#include "engine/system/externals.h"
#include "engine/system/secure_mode.h"

namespace {

constexpr uint32_t kAttachmentWindowCreated = 1;
constexpr uint32_t kAttachmentWindowReleased = 2;

std::string Utf8(ZtStringRef string)
{
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    if (string == nullptr || !ZtStringConvertToBytes(string, kZtStringEncodingUTF8, false, bytes, count)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return std::string();
    }
    std::string text(reinterpret_cast<char*>(bytes), count);
    ZtMemoryDeallocate(bytes);
    return text;
}

// The folder of a path with links resolved, or empty.
std::string RealFolder(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) return std::string();
    return resolved;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    if (folder.empty()) return false;
    if (folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The real path of `candidate` when it is a regular file inside one of the folders.
bool Admit(const std::string& candidate, const std::string& first, const std::string& second,
           std::string& r_path)
{
    char resolved[PATH_MAX];
    if (realpath(candidate.c_str(), resolved) == nullptr) return false;
    struct stat info;
    if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::string path = resolved;
    if (!IsInside(path, first) && !IsInside(path, second)) return false;
    r_path = path;
    return true;
}

} // namespace

bool ZtStackResolveExternalPath(const std::string& line, const std::string& stack_file,
                                const std::string& program_file, std::string& r_path)
{
    if (line.empty() || line.find('\0') != std::string::npos) return false;
    std::string stack_folder = RealFolder(stack_file);
    std::string program_folder = RealFolder(program_file);
    if (line[0] == '/') return Admit(line, stack_folder, program_folder, r_path);
    // A relative line, a bare name too, is looked for in the stack's folder, then the program's.
    for (const std::string* folder : {&stack_folder, &program_folder}) {
        if (folder->empty()) continue;
        std::string candidate = *folder == "/" ? "/" + line : *folder + "/" + line;
        if (Admit(candidate, stack_folder, program_folder, r_path)) return true;
    }
    return false;
}

void ZtStack::LoadExternals()
{
    NotifyAttachments(kAttachmentWindowCreated);
    if (ZtStringIsEmpty(GetExternals()) || m_loaded_externals != nullptr || !ZtSecureModeCanLoadExternals())
        return;
    // The file the stack was read from: a substack's is its main stack's. Without one nothing loads.
    ZtStack* main_stack = GetMainStack() != nullptr ? GetMainStack() : this;
    std::string stack_file = Utf8(main_stack->GetFileName());
    if (stack_file.empty()) return;
    std::string program_file = Utf8(g_programPath);

    ZtExternalList* list = new (std::nothrow) ZtExternalList;
    if (list == nullptr) return;
    std::string text = Utf8(GetExternals());
    bool loaded = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string path;
        if (ZtStackResolveExternalPath(text.substr(start, end - start), stack_file, program_file, path)) {
            ZtStringRef native = nullptr;
            if (ZtStringCreateWithBytes(path.data(), static_cast<uint32_t>(path.size()), kZtStringEncodingUTF8,
                                        false, native)) {
                loaded = list->Load(native) || loaded;
                ZtValueRelease(native);
            }
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
        start = end + 1;
    }
    if (!loaded || list->IsEmpty()) {
        delete list;
        return;
    }
    m_loaded_externals = list;
}

void ZtStack::UnloadExternals()
{
    NotifyAttachments(kAttachmentWindowReleased);
    delete m_loaded_externals;
    m_loaded_externals = nullptr;
}

uint32_t ZtStack::SaveToFile(ZtStringRef file_name, int32_t version)
{
    uint32_t answer = kZtExecStatusNotHandled;
    if (GetCard() != nullptr) answer = GetCard()->Message(ZtNAME("saveStackRequest"), nullptr);
    if (answer != kZtExecStatusNotHandled && answer != kZtExecStatusPassed) return 0;
    // Without a dispatcher nothing can be written: a failure, not a save a handler took.
    if (g_dispatcher == nullptr) return kZtIOStatusError;
    ZtStack* main_stack = IsSubstack() && GetMainStack() != nullptr ? GetMainStack() : this;
    return g_dispatcher->SaveStackInFormat(main_stack, file_name, version);
}
