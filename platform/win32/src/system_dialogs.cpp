// The system dialogs of the host layer over the GTK dialog library (platform/gtk_dialogs), loaded at
// the first question about them. While a dialog is open the calling thread runs its message wait with
// GLib's main context joined to it, so the engine's windows go on drawing and its timers go on
// firing; the asking window takes no input until the dialog answers, as with any modal dialog.

#include "platform/win32/src/system_dialogs.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/gtk_dialogs/zt_gtk_dialogs.h"
#include "platform/win32/include/zt_win32_clipboard.h"
#include "platform/win32/include/zt_win32_event_loop.h"
#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/include/zt_win32_window.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

// Runs file, colour, print and page setup dialogs for Win32-style callers, turning each request
// into the library's structures and the answer back. The runs share one path: StartedDialogs
// yields the function table, a ModalOwner disables the asking window while it is in scope, and the
// library call is given WaitForAnswer, which keeps the thread's messages moving until the answered
// flag is set. Printer settings pass through ReadBlocks and WriteBlocks, which convert the
// caller's DEVMODE and DEVNAMES memory. The table is loaded once and shared by all threads.
const ZtGtkDialogs* LoadDialogs()
{
    static std::once_flag s_once;
    static const ZtGtkDialogs* s_dialogs = nullptr;
    // The first outcome, a null table included, stays for the life of the process: later calls
    // return it without trying to load again.
    std::call_once(s_once, [] {
        if (X11Display() == nullptr) return;
        void* library = ZtWin32LoadHostLibrary(ZT_GTK_DIALOGS_LIBRARY);
        auto open = library != nullptr
                        ? reinterpret_cast<ZtGtkDialogsOpenFunction>(dlsym(library, ZT_GTK_DIALOGS_ENTRY))
                        : nullptr;
        const ZtGtkDialogs* dialogs = open != nullptr ? open() : nullptr;
        // The version is compared before any function in the table is used, since a table of
        // another version may be laid out differently.
        if (dialogs != nullptr && dialogs->version == ZT_GTK_DIALOGS_VERSION) s_dialogs = dialogs;
    });
    return s_dialogs;
}

// The table with GTK started on the layer's display, joined to this thread's waits; null when it
// cannot start.
const ZtGtkDialogs* StartedDialogs()
{
    const ZtGtkDialogs* dialogs = LoadDialogs();
    if (dialogs == nullptr || X11Display() == nullptr) return nullptr;
    if (!dialogs->start(DisplayString(X11Display()))) return nullptr;
    ZtLoopSourceJoinGlibMainContext();
    return dialogs;
}

// Ends the thread's message wait once the dialog answered.
int AnsweredPrepare(void* context, pollfd*, int, int* timeout_ms)
{
    // A zero timeout makes the poll return at once, so the wait ends even if nothing else happens
    // after the answer.
    if (*static_cast<const volatile int*>(context) != 0) *timeout_ms = 0;
    return 0;
}

bool AnsweredDispatch(void* context, pollfd*, int)
{
    return *static_cast<const volatile int*>(context) != 0;
}

// Null selects the built-in loop in WaitForAnswer. Being atomic, it may be set on one thread while
// another opens a dialog.
std::atomic<ZtWin32DialogWait> g_dialogWait{nullptr};

// The modal loop: the caller's own wait when it gave one, else the messages of every window of the
// thread are dispatched (paints, timers). Input to the asking window is held back by disabling it. A
// quit message ends the dialog and is posted again.
bool WaitForAnswer(void*, const volatile int* answered)
{
    // The source lives in this stack frame, so both ways out must remove it before returning. The
    // const is cast away only to fit the context pointer; the callbacks just read the flag.
    ZtLoopSource source = {AnsweredPrepare, AnsweredDispatch, const_cast<int*>(answered)};
    ZtLoopSourceAdd(&source);
    // Loaded once, so the function tested is the function called even if the setting changes
    // meanwhile.
    if (ZtWin32DialogWait wait = g_dialogWait.load()) {
        wait(answered);
        ZtLoopSourceRemove(&source);
        return *answered != 0;
    }
    bool quit = false;
    int quit_code = 0;
    while (*answered == 0 && !quit) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        MSG message;
        // The flag is tested before each message is taken, so once the dialog has answered, the
        // remaining messages stay queued for the caller's own loop.
        while (*answered == 0 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                quit_code = int(message.wParam);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    ZtLoopSourceRemove(&source);
    // PeekMessageW removed the quit message, so it is put back with its code for the outer loop,
    // which would otherwise not learn of it. The false returned below marks a wait ended by
    // quitting.
    if (quit) PostQuitMessage(quit_code);
    return !quit;
}

// The asking window's X window, and the window disabled while its dialog is open.
class ModalOwner
{
public:
    explicit ModalOwner(HWND owner) : m_owner(owner)
    {
        // A child window may have no X window of its own, so the search climbs the parents to the
        // nearest one that does; if there is none, XWindow stays 0.
        HWND top = owner;
        while (top != nullptr && ZtWin32GetXWindow(top) == 0)
            top = GetParent(top);
        if (top != nullptr) m_xwindow = ZtWin32GetXWindow(top);
        // EnableWindow returns nonzero when the window was disabled already. The destructor then
        // leaves it disabled, so a dialog nested over the same owner does not enable it early.
        if (m_owner != nullptr) m_was_disabled = EnableWindow(m_owner, FALSE) != FALSE;
        // The dialog has the keyboard now: the window that had it hears that it lost it.
        m_focus = GetFocus();
        if (m_focus != nullptr) SetFocus(nullptr);
    }
    ~ModalOwner()
    {
        // The asking window takes input and the keyboard again, as after any modal dialog.
        if (m_owner != nullptr && !m_was_disabled) EnableWindow(m_owner, TRUE);
        // Messages ran while the dialog was open, so the window that had the focus may be gone;
        // the owner then takes its place. Enabling comes first, as a disabled window takes no
        // keyboard input.
        HWND focus = m_focus != nullptr && IsWindow(m_focus) ? m_focus : m_owner;
        if (focus != nullptr) SetFocus(focus);
    }
    unsigned long XWindow() const { return m_xwindow; }

private:
    HWND m_owner;
    HWND m_focus = nullptr;
    unsigned long m_xwindow = 0;
    bool m_was_disabled = false;
};

// Null, empty and unconvertible text all give an empty string, which Show passes on as a null
// folder or name.
std::string Utf8(LPCWSTR text)
{
    std::string bytes;
    if (text == nullptr || *text == 0 || !PathFromWide(text, bytes)) return std::string();
    return bytes;
}

// ---- Shell items and file dialogs.

class PathArray final : public IShellItemArray
{
public:
    // Holds its own copy of the paths, so the array stays usable after the dialog is released or
    // shown again.
    explicit PathArray(std::vector<std::u16string> paths) : m_paths(std::move(paths)) {}

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        *r_object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IShellItemArray)) return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<IShellItemArray*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count starts at 1 for the creator. At zero the object deletes itself, and the
        // private destructor keeps outside code from doing so. The result is kept in a local,
        // since the member may be gone by the return.
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT BindToHandler(IBindCtx*, const GUID&, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetPropertyStore(DWORD, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetPropertyDescriptionList(const void*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetAttributes(DWORD, SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT GetCount(DWORD* r_count) override
    {
        if (r_count == nullptr) return E_POINTER;
        *r_count = DWORD(m_paths.size());
        return S_OK;
    }
    HRESULT GetItemAt(DWORD index, IShellItem** r_item) override
    {
        if (r_item == nullptr) return E_POINTER;
        *r_item = nullptr;
        if (index >= m_paths.size()) return E_INVALIDARG;
        *r_item = NewPathItem(m_paths[index]);
        return *r_item != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT EnumItems(void**) override { return E_NOTIMPL; }

private:
    ~PathArray() = default;
    std::vector<std::u16string> m_paths;
    ULONG m_references = 1;
};

// What the open and save dialogs share: the request as the caller builds it, and the chosen paths.
template <typename Base> class FileDialog : public Base
{
public:
    explicit FileDialog(bool save) : m_save(save) {}

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        *r_object = nullptr;
        const IID& own = m_save ? IID_IFileSaveDialog : IID_IFileOpenDialog;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IFileDialog) && !IsEqualGUID(iid, own))
            return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<Base*>(this);
        return S_OK;
    }

    // Turns the stored settings into one request, blocks until the answer and stores the paths for
    // GetResult and GetResults. If the dialogs cannot start, it returns before the owner window is
    // touched.
    HRESULT Show(HWND owner) override
    {
        const ZtGtkDialogs* dialogs = StartedDialogs();
        if (dialogs == nullptr) return E_FAIL;
        ModalOwner modal(owner);
        // The request holds bare pointers into these strings, so they must outlive choose_file.
        std::string title = Utf8(m_title.c_str()), folder = Utf8(m_folder.c_str()),
                    name = Utf8(m_name.c_str());
        std::vector<std::string> names, patterns;
        for (const auto& type : m_types) {
            names.push_back(Utf8(type.first.c_str()));
            patterns.push_back(Utf8(type.second.c_str()));
        }
        // Pointers are taken in a second pass, once names and patterns no longer grow: a growing
        // vector moves its strings, and short ones may keep their text inside the object.
        std::vector<const char*> name_list, pattern_list;
        for (size_t i = 0; i < names.size(); ++i) {
            name_list.push_back(names[i].c_str());
            pattern_list.push_back(patterns[i].c_str());
        }
        ZtGtkFileRequest request = {};
        request.owner = modal.XWindow();
        request.kind = (m_options & FOS_PICKFOLDERS) != 0 ? kZtGtkFileFolder
                       : m_save                           ? kZtGtkFileSave
                                                          : kZtGtkFileOpen;
        request.multiple = (m_options & FOS_ALLOWMULTISELECT) != 0;
        request.title = title.c_str();
        request.folder = folder.empty() ? nullptr : folder.c_str();
        request.name = name.empty() ? nullptr : name.c_str();
        request.filter_count = int(names.size());
        request.filter_names = name_list.data();
        request.filter_patterns = pattern_list.data();
        // The interface counts file types from 1 and the library from 0: index 3 goes out as 2,
        // and an answer of 2 comes back as 3. An index of 0, the initial value, also starts at the
        // first type.
        request.filter_index = m_type_index > 0 ? int(m_type_index) - 1 : 0;
        ZtGtkFileAnswer answer = {};
        int result = dialogs->choose_file(&request, &answer, WaitForAnswer, nullptr);
        // Earlier results go even when this run is cancelled or fails, so GetResult cannot return
        // a path from a previous run.
        m_results.clear();
        for (int i = 0; i < answer.count; ++i) {
            m_results.push_back(WideFromHost(answer.paths[i]));
            // The paths belong to the library, so its own release frees them, each string before
            // the array that holds the pointers.
            dialogs->release(answer.paths[i]);
        }
        dialogs->release(answer.paths);
        if (result < 0) return E_FAIL;
        if (result == 0) return HRESULT_FROM_WIN32_CANCELLED;
        // Only an accepted dialog changes the type index; a negative answer leaves it as it was.
        if (answer.filter_index >= 0) m_type_index = UINT(answer.filter_index) + 1;
        return S_OK;
    }

    HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) override
    {
        if (count > 0 && types == nullptr) return E_INVALIDARG;
        // The new list replaces the old one and is copied, so the caller's array may go after the
        // call. A missing name or pattern is stored as empty text.
        m_types.clear();
        for (UINT i = 0; i < count; ++i)
            m_types.emplace_back(types[i].pszName != nullptr ? types[i].pszName : u"",
                                 types[i].pszSpec != nullptr ? types[i].pszSpec : u"");
        return S_OK;
    }
    HRESULT SetFileTypeIndex(UINT index) override
    {
        m_type_index = index;
        return S_OK;
    }
    HRESULT GetFileTypeIndex(UINT* r_index) override
    {
        if (r_index == nullptr) return E_POINTER;
        *r_index = m_type_index;
        return S_OK;
    }
    HRESULT Advise(IFileDialogEvents*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT SetOptions(DWORD options) override
    {
        m_options = options;
        return S_OK;
    }
    HRESULT GetOptions(DWORD* r_options) override
    {
        if (r_options == nullptr) return E_POINTER;
        *r_options = m_options;
        return S_OK;
    }
    HRESULT SetDefaultFolder(IShellItem* folder) override
    {
        // A default yields to a folder set earlier. Once any folder is stored, later defaults have
        // no effect, while a successful SetFolder replaces it.
        return m_folder.empty() ? SetFolder(folder) : S_OK;
    }
    HRESULT SetFolder(IShellItem* folder) override
    {
        if (folder == nullptr) return E_INVALIDARG;
        LPWSTR path = nullptr;
        HRESULT status = folder->GetDisplayName(SIGDN_FILESYSPATH, &path);
        if (FAILED(status)) return status;
        m_folder = path;
        CoTaskMemFree(path);
        return S_OK;
    }
    HRESULT GetFolder(IShellItem**) override { return E_NOTIMPL; }
    HRESULT GetCurrentSelection(IShellItem**) override { return E_NOTIMPL; }
    HRESULT SetFileName(LPCWSTR name) override
    {
        m_name = name != nullptr ? name : u"";
        return S_OK;
    }
    HRESULT GetFileName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT SetTitle(LPCWSTR title) override
    {
        m_title = title != nullptr ? title : u"";
        return S_OK;
    }
    HRESULT SetOkButtonLabel(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT SetFileNameLabel(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetResult(IShellItem** r_item) override
    {
        if (r_item == nullptr) return E_POINTER;
        *r_item = nullptr;
        // With several paths chosen this gives the first; the open dialog's GetResults gives them
        // all. Before the first Show there are none and the call fails.
        if (m_results.empty()) return E_UNEXPECTED;
        *r_item = NewPathItem(m_results.front());
        return *r_item != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT AddPlace(IShellItem*, int) override { return E_NOTIMPL; }
    HRESULT SetDefaultExtension(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT Close(HRESULT) override { return E_NOTIMPL; }
    HRESULT SetClientGuid(const GUID&) override { return E_NOTIMPL; }
    HRESULT ClearClientData() override { return E_NOTIMPL; }
    HRESULT SetFilter(IShellItemFilter*) override { return E_NOTIMPL; }

protected:
    virtual ~FileDialog() = default;
    std::vector<std::u16string> m_results;

private:
    bool m_save;
    ULONG m_references = 1;
    DWORD m_options = 0;
    UINT m_type_index = 0;
    std::vector<std::pair<std::u16string, std::u16string>> m_types;
    std::u16string m_folder, m_name, m_title;
};

class OpenDialog final : public FileDialog<IFileOpenDialog>
{
public:
    OpenDialog() : FileDialog(false) {}
    HRESULT GetResults(IShellItemArray** r_items) override
    {
        if (r_items == nullptr) return E_POINTER;
        *r_items = nullptr;
        if (m_results.empty()) return E_UNEXPECTED;
        *r_items = new (std::nothrow) PathArray(m_results);
        return *r_items != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetSelectedItems(IShellItemArray** r_items) override { return GetResults(r_items); }
};

class SaveDialog final : public FileDialog<IFileSaveDialog>
{
public:
    SaveDialog() : FileDialog(true) {}
    HRESULT SetSaveAsItem(IShellItem*) override { return E_NOTIMPL; }
    HRESULT SetProperties(void*) override { return E_NOTIMPL; }
    HRESULT SetCollectedProperties(void*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetProperties(void**) override { return E_NOTIMPL; }
    HRESULT ApplyProperties(IShellItem*, void*, HWND, void*) override { return E_NOTIMPL; }
};

// ---- Printer settings to and from the dialogs.

struct Paper
{
    WORD id;
    POINT size; // tenths of a millimetre
};

std::vector<Paper> PapersOf(LPCWSTR device)
{
    std::vector<Paper> papers;
    int count = DeviceCapabilitiesW(device, nullptr, DC_PAPERS, nullptr, nullptr);
    if (count <= 0) return papers;
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<POINT> sizes(static_cast<size_t>(count));
    // Ids and sizes are matched by position, so both calls must return the same count as the first
    // one; if either differs, the list comes back empty instead of mispaired.
    if (DeviceCapabilitiesW(device, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(ids.data()), nullptr) !=
            count ||
        DeviceCapabilitiesW(device, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr) !=
            count)
        return papers;
    for (int i = 0; i < count; ++i)
        papers.push_back(Paper{ids[size_t(i)], sizes[size_t(i)]});
    return papers;
}

// The device name a DEVNAMES block gives.
std::u16string DeviceOf(HGLOBAL devnames)
{
    std::u16string name;
    if (devnames == nullptr) return name;
    auto* names = static_cast<const WCHAR*>(GlobalLock(devnames));
    if (names == nullptr) return name;
    // The offset counts characters from the start of the block, not bytes. The name is copied
    // before the unlock, after which the pointer must not be used.
    name = names + reinterpret_cast<const DEVNAMES*>(names)->wDeviceOffset;
    GlobalUnlock(devnames);
    return name;
}

// A new DEVNAMES block naming the device and the output ("FILE:" or none).
HGLOBAL NewDevNames(const std::u16string& device, bool to_file)
{
    const std::u16string output = to_file ? u"FILE:" : u"";
    const size_t header = sizeof(DEVNAMES) / sizeof(WCHAR);
    // The fixed record takes 4 characters; then come the device, an empty driver name and the
    // output. For a device "Laser" printing to a file, the device is at 4, the driver at 4 + 5 + 1
    // = 10 and the output at 11, and 4 + 6 + 1 + 6 = 17 characters are allocated.
    const size_t characters = header + device.size() + 1 + 1 + output.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, characters * sizeof(WCHAR));
    auto* names = block != nullptr ? static_cast<WCHAR*>(GlobalLock(block)) : nullptr;
    if (names == nullptr) {
        if (block != nullptr) GlobalFree(block);
        return nullptr;
    }
    auto* record = reinterpret_cast<DEVNAMES*>(names);
    record->wDeviceOffset = WORD(header);
    std::memcpy(names + header, device.c_str(), (device.size() + 1) * sizeof(WCHAR));
    record->wDriverOffset = WORD(header + device.size() + 1);
    // The driver name's terminator is not written anywhere: the zero-filled allocation supplies
    // it.
    record->wOutputOffset = WORD(record->wDriverOffset + 1);
    std::memcpy(names + record->wOutputOffset, output.c_str(), (output.size() + 1) * sizeof(WCHAR));
    record->wDefault = 0;
    GlobalUnlock(block);
    return block;
}

// The dialogs' settings from the device settings (the paper in tenths of a millimetre).
void ReadDevMode(const DEVMODEW& mode, const std::u16string& device, ZtGtkPrintSettings& x_settings)
{
    // dmFields tells which members hold a value. Those without their flag get a default: one copy,
    // no collating, colour, one-sided, portrait.
    x_settings.copies = (mode.dmFields & DM_COPIES) != 0 && mode.dmCopies > 0 ? mode.dmCopies : 1;
    x_settings.collate = (mode.dmFields & DM_COLLATE) != 0 && mode.dmCollate == DMCOLLATE_TRUE;
    x_settings.color = (mode.dmFields & DM_COLOR) == 0 || mode.dmColor == DMCOLOR_COLOR;
    x_settings.duplex = (mode.dmFields & DM_DUPLEX) == 0    ? 0
                        : mode.dmDuplex == DMDUP_HORIZONTAL ? 1
                        : mode.dmDuplex == DMDUP_VERTICAL   ? 2
                                                            : 0;
    x_settings.landscape = (mode.dmFields & DM_ORIENTATION) != 0 && mode.dmOrientation == DMORIENT_LANDSCAPE;
    POINT size = {0, 0};
    // The paper id comes first, looked up in the device's own list; the width and length members
    // count only when that gives no size. With neither, the size stays 0. An A4 entry of 2100 by
    // 2970 becomes 210.0 by 297.0 mm.
    if ((mode.dmFields & DM_PAPERSIZE) != 0 && mode.dmPaperSize != 0)
        for (const Paper& paper : PapersOf(device.c_str()))
            if (paper.id == WORD(mode.dmPaperSize)) size = paper.size;
    if (size.x == 0 && (mode.dmFields & DM_PAPERWIDTH) != 0 && (mode.dmFields & DM_PAPERLENGTH) != 0)
        size = POINT{mode.dmPaperWidth, mode.dmPaperLength};
    x_settings.paper_width_mm = size.x / 10.0;
    x_settings.paper_height_mm = size.y / 10.0;
}

// The chosen settings into the device settings: the device's own paper of that size, else the size.
void WriteDevMode(const ZtGtkPrintSettings& settings, const std::u16string& device, DEVMODEW& x_mode)
{
    x_mode.dmCopies = int16_t(std::clamp(settings.copies, 1, 9999));
    x_mode.dmCollate = settings.collate != 0 ? DMCOLLATE_TRUE : 0;
    x_mode.dmColor = settings.color != 0 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    x_mode.dmDuplex = settings.duplex == 1   ? DMDUP_HORIZONTAL
                      : settings.duplex == 2 ? DMDUP_VERTICAL
                                             : DMDUP_SIMPLEX;
    x_mode.dmOrientation = settings.landscape != 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    x_mode.dmFields |= DM_COPIES | DM_COLLATE | DM_COLOR | DM_DUPLEX | DM_ORIENTATION;
    // Without a size, the mode's paper members and their flags stay as they were.
    if (settings.paper_width_mm <= 0 || settings.paper_height_mm <= 0) return;
    const LONG width = LONG(std::lround(settings.paper_width_mm * 10)),
               height = LONG(std::lround(settings.paper_height_mm * 10));
    // Zero stands unless a listed paper matches within 5 tenths, half a millimetre, on both sides:
    // 2098 by 2972 still finds A4's 2100 by 2970. ReadDevMode skips an id of zero and goes by the
    // width and length, which are written in both cases.
    x_mode.dmPaperSize = 0;
    for (const Paper& paper : PapersOf(device.c_str()))
        if (std::labs(paper.size.x - width) <= 5 && std::labs(paper.size.y - height) <= 5) {
            x_mode.dmPaperSize = int16_t(paper.id);
            break;
        }
    x_mode.dmPaperWidth = int16_t(width);
    x_mode.dmPaperLength = int16_t(height);
    x_mode.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// The dialog's settings from the caller's blocks; false when they hold no device settings.
bool ReadBlocks(HGLOBAL devmode, HGLOBAL devnames, std::u16string& r_device, ZtGtkPrintSettings& r_settings)
{
    r_settings = ZtGtkPrintSettings{};
    r_device = DeviceOf(devnames);
    auto* mode = devmode != nullptr ? static_cast<const DEVMODEW*>(GlobalLock(devmode)) : nullptr;
    if (mode == nullptr) return false;
    // The DEVNAMES name wins, as it is not bound to the short fixed field of the DEVMODE, which
    // serves only as the fallback.
    if (r_device.empty()) r_device = mode->dmDeviceName;
    ReadDevMode(*mode, r_device, r_settings);
    GlobalUnlock(devmode);
    std::string name = Utf8(r_device.c_str());
    // The strict comparison leaves room for the terminator. A name that does not fit is left out
    // whole instead of being cut.
    if (name.size() < sizeof r_settings.printer)
        std::memcpy(r_settings.printer, name.c_str(), name.size() + 1);
    return true;
}

void WriteBlocks(const ZtGtkPrintSettings& settings, const std::u16string& device, HGLOBAL devmode,
                 HGLOBAL& x_devnames, bool to_file)
{
    if (auto* mode = static_cast<DEVMODEW*>(GlobalLock(devmode))) {
        WriteDevMode(settings, device, *mode);
        // dmDeviceName has 32 elements, so up to 31 characters are kept and the terminator follows
        // them. The full name goes into the DEVNAMES block below.
        const size_t length = std::min(device.size(), size_t(31));
        std::memcpy(mode->dmDeviceName, device.c_str(), length * sizeof(WCHAR));
        mode->dmDeviceName[length] = 0;
        GlobalUnlock(devmode);
    }
    if (HGLOBAL names = NewDevNames(device, to_file)) {
        // The new block exists before the old one is freed, so a failed allocation leaves the
        // caller's handle valid. On success the old handle is dead and x_devnames holds the new
        // one.
        if (x_devnames != nullptr) GlobalFree(x_devnames);
        x_devnames = names;
    }
}

} // namespace

} // namespace zt_win32

// Takes effect at the next dialog wait; one already running goes on with the function it loaded.
// Null brings back the built-in loop.
void WINAPI ZtWin32SetDialogWait(ZtWin32DialogWait wait)
{
    zt_win32::g_dialogWait.store(wait);
}

namespace zt_win32 {

bool SystemDialogsAvailable()
{
    // The order matters: LoadDialogs keeps its first outcome, so it is not asked here before a
    // display is open.
    return X11Display() != nullptr && LoadDialogs() != nullptr;
}

HRESULT CreateSystemFileDialog(REFCLSID clsid, REFIID iid, void** r_object)
{
    const bool open = IsEqualGUID(clsid, CLSID_FileOpenDialog),
               save = IsEqualGUID(clsid, CLSID_FileSaveDialog);
    if ((!open && !save) || !SystemDialogsAvailable()) return REGDB_E_CLASSNOTREG;
    IUnknown* dialog =
        open ? static_cast<IUnknown*>(static_cast<IFileOpenDialog*>(new (std::nothrow) OpenDialog))
             : static_cast<IUnknown*>(static_cast<IFileSaveDialog*>(new (std::nothrow) SaveDialog));
    if (dialog == nullptr) return E_OUTOFMEMORY;
    // QueryInterface takes a reference for the caller and Release drops the creator's. For an
    // unsupported iid there is only the creator's, so the dialog is destroyed here.
    HRESULT result = dialog->QueryInterface(iid, r_object);
    dialog->Release();
    return result;
}

BOOL RunColorDialog(CHOOSECOLORW* request)
{
    const ZtGtkDialogs* dialogs = StartedDialogs();
    if (dialogs == nullptr || request->lpCustColors == nullptr) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    ModalOwner modal(request->hwndOwner);
    auto rgb_of = [](COLORREF color) {
        // COLORREF keeps red in the low byte, the library in the high one: 0x00336699 becomes
        // 0x996633, and color_of swaps it back.
        return unsigned(color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
    };
    auto color_of = [](unsigned rgb) {
        return COLORREF(rgb >> 16 & 0xFF) | (rgb & 0xFF00) | COLORREF(rgb & 0xFF) << 16;
    };
    unsigned rgb = (request->Flags & CC_RGBINIT) != 0 ? rgb_of(request->rgbResult) : 0;
    unsigned custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = rgb_of(request->lpCustColors[i]);
    int result = dialogs->choose_color(modal.XWindow(), "", &rgb, custom, WaitForAnswer, nullptr);
    if (result < 0) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    // Custom colours are written back on a cancel too, so edits to them are kept; only rgbResult
    // waits for an accepted answer.
    for (int i = 0; i < 16; ++i)
        request->lpCustColors[i] = color_of(custom[i]);
    // Zero lets the caller tell a cancel from a failure, as both return FALSE.
    SetCommonDialogError(0);
    if (result == 0) return FALSE;
    request->rgbResult = color_of(rgb);
    return TRUE;
}

HRESULT RunPrintDialog(PRINTDLGEXW* dialog)
{
    // Set first, so each early return leaves the result as a cancel.
    dialog->dwResultAction = PD_RESULT_CANCEL;
    std::u16string device;
    ZtGtkPrintSettings settings;
    const ZtGtkDialogs* dialogs = StartedDialogs();
    if (dialogs == nullptr || !ReadBlocks(dialog->hDevMode, dialog->hDevNames, device, settings)) {
        // ReadBlocks is not reached when the dialogs cannot start, so with a table present the
        // failure means that the device settings could not be read.
        SetCommonDialogError(dialogs == nullptr ? CDERR_DIALOGFAILURE : PDERR_NODEFAULTPRN);
        return E_FAIL;
    }
    if ((dialog->Flags & PD_PAGENUMS) != 0 && dialog->lpPageRanges != nullptr) {
        settings.range_kind = 1;
        for (DWORD i = 0; i < dialog->nPageRanges && settings.range_count < 64; ++i) {
            settings.ranges[settings.range_count][0] = int(dialog->lpPageRanges[i].nFromPage);
            settings.ranges[settings.range_count][1] = int(dialog->lpPageRanges[i].nToPage);
            ++settings.range_count;
        }
    } else if ((dialog->Flags & PD_CURRENTPAGE) != 0) {
        settings.range_kind = 2;
    } else if ((dialog->Flags & PD_SELECTION) != 0) {
        settings.range_kind = 3;
    }
    settings.can_select = (dialog->Flags & PD_NOSELECTION) == 0;
    ModalOwner modal(dialog->hwndOwner);
    int result = dialogs->print(modal.XWindow(), &settings, WaitForAnswer, nullptr);
    if (result < 0) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return E_FAIL;
    }
    SetCommonDialogError(0);
    // A cancel is no error here: S_OK goes back with the cancel action set at the top, and the
    // caller's device blocks stay untouched.
    if (result == 0) return S_OK;
    // When printing to a file the caller's device is kept, and the new DEVNAMES block records the
    // file as its output.
    if (settings.printer[0] != 0 && !settings.to_file) device = WideFromHost(settings.printer);
    // The old choice is cleared before the new one is set, so the flags never name two kinds of
    // range at once.
    dialog->Flags &= ~(PD_PAGENUMS | PD_CURRENTPAGE | PD_SELECTION);
    dialog->nPageRanges = 0;
    if (settings.range_kind == 1 && dialog->lpPageRanges != nullptr && dialog->nMaxPageRanges > 0) {
        dialog->Flags |= PD_PAGENUMS;
        // Bounded by the room the caller declared; nPageRanges restarts at 0 and counts the ranges
        // written.
        for (int i = 0; i < settings.range_count && dialog->nPageRanges < dialog->nMaxPageRanges; ++i)
            dialog->lpPageRanges[dialog->nPageRanges++] = {DWORD(settings.ranges[i][0]),
                                                           DWORD(settings.ranges[i][1])};
    } else if (settings.range_kind == 2) {
        dialog->Flags |= PD_CURRENTPAGE;
    } else if (settings.range_kind == 3) {
        dialog->Flags |= PD_SELECTION;
    }
    dialog->nCopies = DWORD(settings.copies);
    WriteBlocks(settings, device, dialog->hDevMode, dialog->hDevNames, settings.to_file != 0);
    dialog->dwResultAction = PD_RESULT_PRINT;
    return S_OK;
}

BOOL RunPageSetupDialog(PAGESETUPDLGW* dialog)
{
    std::u16string device;
    ZtGtkPrintSettings settings;
    const ZtGtkDialogs* dialogs = StartedDialogs();
    if (dialogs == nullptr || !ReadBlocks(dialog->hDevMode, dialog->hDevNames, device, settings)) {
        SetCommonDialogError(dialogs == nullptr ? CDERR_DIALOGFAILURE : PDERR_NODEFAULTPRN);
        return FALSE;
    }
    // Lengths are thousandths of an inch or hundredths of a millimetre.
    const double per_mm = (dialog->Flags & PSD_INTHOUSANDTHSOFINCHES) != 0 ? 1000.0 / 25.4 : 100.0;
    // The DEVMODE's paper wins; the caller's size is used only when that gave none. Dividing by
    // per_mm turns the caller's units into millimetres: 21000 hundredths come to 210 mm.
    if (settings.paper_width_mm <= 0 && dialog->ptPaperSize.x > 0 && dialog->ptPaperSize.y > 0) {
        settings.paper_width_mm = dialog->ptPaperSize.x / per_mm;
        settings.paper_height_mm = dialog->ptPaperSize.y / per_mm;
    }
    if ((dialog->Flags & PSD_MARGINS) != 0) {
        settings.margins_mm[0] = dialog->rtMargin.left / per_mm;
        settings.margins_mm[1] = dialog->rtMargin.top / per_mm;
        settings.margins_mm[2] = dialog->rtMargin.right / per_mm;
        settings.margins_mm[3] = dialog->rtMargin.bottom / per_mm;
    }
    ModalOwner modal(dialog->hwndOwner);
    int result = dialogs->page_setup(modal.XWindow(), &settings, WaitForAnswer, nullptr);
    if (result < 0) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    SetCommonDialogError(0);
    if (result == 0) return FALSE;
    // The paper as it lies in the chosen orientation; the margins stay as given (the dialog has none).
    LONG width = LONG(std::lround(settings.paper_width_mm * per_mm)),
         height = LONG(std::lround(settings.paper_height_mm * per_mm));
    // Landscape swaps the sides: A4 in hundredths of a millimetre, 21000 by 29700, comes back as
    // 29700 by 21000. The DEVMODE written below gets the unswapped size and the orientation
    // separately.
    dialog->ptPaperSize = settings.landscape != 0 ? POINT{height, width} : POINT{width, height};
    WriteBlocks(settings, device, dialog->hDevMode, dialog->hDevNames, false);
    return TRUE;
}

} // namespace zt_win32
