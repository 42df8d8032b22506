// The system's file, folder and colour dialogs. File and folder requests run the item-based file
// dialogs; the colour request runs the colour dialog with the 16 custom colours kept for the run.
// This host has no dialog classes of its own (see zt_win32_shell_items.h): unless the process
// registers one, every file dialog fails to start and gives "Cancel" with the failure's code.

#include "engine/platform/windows/common_dialogs.h"

#include <string>
#include <vector>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/redraw.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_display.h"
#include "platform/win32/include/zt_win32_shell_items.h"
#include "platform/win32/include/zt_win32_window.h"

namespace {

// The code when the initial path cannot be read.
constexpr uint32_t kUnreadableInitialPath = 14;

ZtColor s_customColors[16] = {};

// A filter list: pairs of description and pattern list, each ended by a zero unit, the list by a
// further zero unit.
typedef std::u16string FilterList;

std::u16string UnitsOf(ZtStringRef string)
{
    std::u16string units;
    uint32_t length = string != nullptr ? ZtStringGetLength(string) : 0;
    units.resize(length);
    if (length > 0) ZtStringGetChars(string, ZtRange{0, length}, reinterpret_cast<ZtChar*>(units.data()));
    return units;
}

bool StringOf(const std::u16string& units, ZtStringRef& r_string)
{
    return ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(units.data()), uint32_t(units.size()), r_string);
}

// Types are "description|ext,ext…": a type with a description contributes it with "*.ext;*.ext…"
// (or "*.*" without extensions).
FilterList FilterFromTypes(const ZtStringRef* types, uint32_t count)
{
    FilterList list;
    for (uint32_t i = 0; i < count; i++) {
        std::u16string type = UnitsOf(types[i]);
        size_t bar = type.find(u'|');
        std::u16string description = type.substr(0, bar);
        if (description.empty()) continue;
        if (!list.empty()) list += u'\0';
        list += description;
        list += u'\0';
        std::u16string extensions = bar == std::u16string::npos ? std::u16string() : type.substr(bar + 1);
        if (extensions.empty()) {
            list += u"*.*";
            continue;
        }
        size_t start = 0;
        for (bool first = true;; first = false) {
            size_t comma = extensions.find(u',', start);
            if (!first) list += u';';
            list += u"*." + extensions.substr(start, comma == std::u16string::npos ? comma : comma - start);
            if (comma == std::u16string::npos) break;
            start = comma + 1;
        }
    }
    if (list.empty()) list = std::u16string(u"All Files") + u'\0' + u"*.*";
    list += u'\0';
    return list + u'\0';
}

// A filter string lists descriptions and patterns separated by line feeds or commas; a single
// pattern is its own description.
FilterList FilterFromString(ZtStringRef filter)
{
    std::u16string text = UnitsOf(filter);
    if (text.empty()) return std::u16string(u"All Files (*.*)") + u'\0' + u"*.*" + u'\0' + u'\0';
    if (text.find_first_of(u"\n,") == std::u16string::npos) return text + u'\0' + text + u'\0' + u'\0';
    for (char16_t& unit : text)
        if (unit == u'\n' || unit == u',') unit = u'\0';
    return text + u'\0' + u'\0';
}

// The list's entries in order (descriptions at even places, patterns at odd ones).
std::vector<std::u16string> FilterEntries(const FilterList& list)
{
    std::vector<std::u16string> entries;
    size_t start = 0;
    while (start < list.size() && list[start] != u'\0') {
        size_t end = list.find(u'\0', start);
        entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

struct InitialPlace
{
    std::u16string folder;  // native, absolute; empty for none
    std::u16string file;
};

bool FolderExists(const std::u16string& path)
{
    ZtStringRef string = nullptr;
    bool exists = !path.empty() && StringOf(path, string) && ZtSystemExists(string, false);
    ZtValueRelease(string);
    return exists;
}

// The folder to start in and the file name to offer, from the initial path.
bool ResolveInitialPath(ZtStringRef initial, bool save, InitialPlace& r_place)
{
    std::u16string path = UnitsOf(initial);
    if (path.empty()) return true;
    for (char16_t& unit : path)
        if (unit == u'\\') unit = u'/';
    ZtStringRef slashed = nullptr, resolved = nullptr;
    bool made = StringOf(path, slashed) && ZtUtilResolvePath(slashed, resolved);
    ZtValueRelease(slashed);
    if (!made) return false;
    path = UnitsOf(resolved);
    ZtValueRelease(resolved);

    std::u16string folder;
    if (FolderExists(path)) {
        folder = path;
    } else {
        size_t slash = path.rfind(u'/');
        if (slash == std::u16string::npos) {
            r_place.file = path;
        } else {
            if (save) r_place.file = path.substr(slash + 1);
            std::u16string parent = path.substr(0, slash == 0 ? 1 : slash);
            if (FolderExists(parent)) folder = parent;
        }
    }
    if (folder.empty()) return true;
    ZtStringRef relative = nullptr, absolute = nullptr, native = nullptr;
    made = StringOf(folder, relative) && ZtSystemResolvePath(relative, absolute) &&
           ZtSystemPathToNative(absolute, native);
    if (made) r_place.folder = UnitsOf(native);
    ZtValueRelease(relative);
    ZtValueRelease(absolute);
    ZtValueRelease(native);
    return made;
}

// Appends an item's file-system path (in the engine's form) to the result, after a line feed when
// the result already holds one.
HRESULT AppendItemPath(IShellItem* item, std::u16string& x_result, bool& x_any)
{
    LPWSTR native = nullptr;
    HRESULT status = item->GetDisplayName(SIGDN_FILESYSPATH, &native);
    if (FAILED(status)) return status;
    ZtStringRef native_string = nullptr, path = nullptr;
    bool made = ZtStringCreateWithWString(reinterpret_cast<const ZtChar*>(native), native_string) &&
                ZtSystemPathFromNative(native_string, path);
    CoTaskMemFree(native);
    if (made) {
        if (x_any) x_result += u'\n';
        x_result += UnitsOf(path);
        x_any = true;
    }
    ZtValueRelease(native_string);
    ZtValueRelease(path);
    return made ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadResults(IFileDialog* dialog, bool save, std::u16string& r_result)
{
    bool any = false;
    if (save) {
        IShellItem* item = nullptr;
        HRESULT status = dialog->GetResult(&item);
        if (SUCCEEDED(status)) {
            status = AppendItemPath(item, r_result, any);
            item->Release();
        }
        return status;
    }
    IFileOpenDialog* open = nullptr;
    HRESULT status = dialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&open));
    if (FAILED(status)) return status;
    IShellItemArray* items = nullptr;
    status = open->GetResults(&items);
    open->Release();
    if (FAILED(status)) return status;
    DWORD count = 0;
    status = items->GetCount(&count);
    for (DWORD i = 0; SUCCEEDED(status) && i < count; i++) {
        IShellItem* item = nullptr;
        status = items->GetItemAt(i, &item);
        if (SUCCEEDED(status)) {
            status = AppendItemPath(item, r_result, any);
            item->Release();
        }
    }
    items->Release();
    return status;
}

void Give(ZtStringRef& r_string, const std::u16string& units, const char* otherwise)
{
    if (StringOf(units, r_string)) return;
    if (!ZtStringCreateWithCString(otherwise, r_string)) r_string = ZtRetain(kZtEmptyString);
}

// Runs the file dialog (a folder chooser with kZtDialogFlagFolder). The list is empty for folders.
uint32_t RunFileDialog(ZtStringRef title, const FilterList& list, ZtStringRef initial, uint32_t flags,
                       ZtStringRef& r_result, ZtStringRef& r_type)
{
    bool save = (flags & kZtDialogFlagSave) != 0;
    bool folders = (flags & kZtDialogFlagFolder) != 0;
    std::u16string result, type;
    HRESULT status = S_OK;
    bool chosen = false;

    InitialPlace place;
    if (!ResolveInitialPath(initial, save, place)) {
        Give(r_result, u"Cancel", "Cancel");
        r_type = ZtRetain(kZtEmptyString);
        return kUnreadableInitialPath;
    }
    if (!ZtModeHasNativeWindows()) {
        // Builds without native windows hand the request to their mode hooks, which do nothing here.
        Give(r_result, u"Cancel", "Cancel");
        r_type = ZtRetain(kZtEmptyString);
        return 0;
    }

    IFileDialog* dialog = nullptr;
    status = CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              save ? IID_IFileSaveDialog : IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog));
    if (SUCCEEDED(status)) {
        DWORD options = FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
        if ((flags & kZtDialogFlagMultiple) != 0) options |= FOS_ALLOWMULTISELECT;
        if (save) options |= FOS_OVERWRITEPROMPT;
        options |= folders ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
        status = dialog->SetOptions(options);
    }
    if (SUCCEEDED(status) && !place.folder.empty()) {
        IShellItem* folder = nullptr;
        status = SHCreateItemFromParsingName(place.folder.c_str(), nullptr, IID_IShellItem,
                                             reinterpret_cast<void**>(&folder));
        if (SUCCEEDED(status)) {
            status = dialog->SetFolder(folder);
            folder->Release();
        }
    }
    if (SUCCEEDED(status) && !place.file.empty()) status = dialog->SetFileName(place.file.c_str());
    std::vector<std::u16string> entries = FilterEntries(list);
    if (SUCCEEDED(status) && !folders) {
        std::vector<COMDLG_FILTERSPEC> specs;
        for (size_t i = 0; i + 1 < entries.size(); i += 2) specs.push_back({entries[i].c_str(), entries[i + 1].c_str()});
        status = dialog->SetFileTypes(UINT(specs.size()), specs.data());
        if (SUCCEEDED(status)) status = dialog->SetFileTypeIndex(1);
    }
    if (SUCCEEDED(status)) status = dialog->SetTitle(UnitsOf(title).c_str());
    if (SUCCEEDED(status)) {
        status = dialog->Show(ZtDialogOwnerWindow());
        ZtDialogWaitMouseRelease();
        if (status == HRESULT_FROM_WIN32_CANCELLED) status = S_OK;
        else if (SUCCEEDED(status)) chosen = true;
    }
    if (chosen) {
        status = ReadResults(dialog, save, result);
        UINT index = 0;
        if (SUCCEEDED(status) && !folders && (flags & kZtDialogFlagReportType) != 0 &&
            SUCCEEDED(dialog->GetFileTypeIndex(&index)) && index >= 1 && size_t(index) * 2 - 2 < entries.size())
            type = entries[size_t(index) * 2 - 2];
        chosen = SUCCEEDED(status);
    }
    if (dialog != nullptr) dialog->Release();

    if (!chosen) result = u"Cancel", type.clear();
    Give(r_result, result, "Cancel");
    Give(r_type, type, "");
    return SUCCEEDED(status) ? 0 : uint32_t(status);
}

} // namespace

void ZtDialogWaitForAnswer(const volatile int* answered)
{
    // As a modal stack waits: scripts' timers run, and stacks redraw, until the dialog answers.
    while (*answered == 0 && g_quitRequested == 0 && g_screen != nullptr) {
        if (ZtRedrawUpdatesPending()) ZtEngineRunPendingUpdates();
        // Slices short enough that the answer is seen soon after it comes.
        g_screen->Wait(0.05, true, true);
    }
}

HWND ZtDialogOwnerWindow()
{
    // The owner is the engine's record of the default stack's window; the dialog needs its handle.
    ZtWindowRef owner = ZtModeGetDialogOwner();
    return owner != nullptr && g_screen != nullptr ? static_cast<HWND>(g_screen->GetNativeWindowHandle(owner))
                                                   : nullptr;
}

void ZtDialogWaitMouseRelease()
{
    // The click that closed a dialog must not reach a stack: its mouse messages go while the
    // primary button is down, then every mouse message left.
    int button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
    MSG message;
    while ((GetAsyncKeyState(button) & 0x8000) != 0)
        PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    if (g_screen != nullptr) g_modifierState = g_screen->QueryModifiers();
}

uint32_t ZtDialogAnswerFileWithTypes(ZtStringRef, ZtStringRef title, const ZtStringRef* types, uint32_t type_count,
                                     ZtStringRef initial, uint32_t flags, ZtStringRef& r_result, ZtStringRef& r_type)
{
    return RunFileDialog(title, FilterFromTypes(types, type_count), initial, flags | kZtDialogFlagReportType,
                         r_result, r_type);
}

uint32_t ZtDialogAnswerFileWithFilter(ZtStringRef, ZtStringRef title, ZtStringRef filter, ZtStringRef initial,
                                      uint32_t flags, ZtStringRef& r_result, ZtStringRef& r_type)
{
    return RunFileDialog(title, FilterFromString(filter), initial, flags, r_result, r_type);
}

uint32_t ZtDialogAskFileWithTypes(ZtStringRef, ZtStringRef title, const ZtStringRef* types, uint32_t type_count,
                                  ZtStringRef initial, uint32_t flags, ZtStringRef& r_result, ZtStringRef& r_type)
{
    return RunFileDialog(title, FilterFromTypes(types, type_count), initial,
                         flags | kZtDialogFlagReportType | kZtDialogFlagSave, r_result, r_type);
}

uint32_t ZtDialogAskFileWithFilter(ZtStringRef, ZtStringRef title, ZtStringRef filter, ZtStringRef initial,
                                   uint32_t flags, ZtStringRef& r_result, ZtStringRef& r_type)
{
    return RunFileDialog(title, FilterFromString(filter), initial, flags | kZtDialogFlagSave, r_result, r_type);
}

uint32_t ZtDialogAnswerFolder(ZtStringRef, ZtStringRef title, ZtStringRef initial, uint32_t flags,
                              ZtStringRef& r_result, ZtStringRef& r_cancel_result)
{
    ZtStringRef type = nullptr;
    uint32_t code = RunFileDialog(title, FilterList(), initial, (flags | kZtDialogFlagFolder) & ~kZtDialogFlagSave,
                                  r_result, type);
    ZtValueRelease(type);
    // The cancel result is "Cancel" whenever no folder came back.
    bool cancelled = ZtStringIsEqualToCString(r_result, "Cancel", kZtStringOptionCompareExact);
    if (!cancelled) r_cancel_result = ZtRetain(kZtEmptyString);
    else if (!ZtStringCreateWithCString("Cancel", r_cancel_result)) r_cancel_result = ZtRetain(kZtEmptyString);
    return code == kUnreadableInitialPath ? code : 0;
}

bool ZtDialogChooseColor(const ZtColor& initial, bool& r_chosen, ZtColor& r_color)
{
    r_chosen = false;
    if (!ZtModeHasNativeWindows()) return true;
    COLORREF custom[16];
    for (uint32_t i = 0; i < 16; i++)
        custom[i] = COLORREF(s_customColors[i].red) | COLORREF(s_customColors[i].green) << 8 |
                    COLORREF(s_customColors[i].blue) << 16;
    CHOOSECOLORW request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = ZtDialogOwnerWindow();
    request.rgbResult = COLORREF(initial.red >> 8) | COLORREF(initial.green >> 8) << 8 | COLORREF(initial.blue >> 8) << 16;
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT;
    bool chose = ChooseColorW(&request);
    ZtDialogWaitMouseRelease();
    if (chose) {
        r_chosen = true;
        r_color = ZtColor{uint16_t((request.rgbResult & 0xFF) * 257), uint16_t((request.rgbResult >> 8 & 0xFF) * 257),
                          uint16_t((request.rgbResult >> 16 & 0xFF) * 257)};
    }
    // The dialog's edits of the custom colours are kept whether or not a colour was chosen.
    for (uint32_t i = 0; i < 16; i++)
        s_customColors[i] = ZtColor{uint16_t(custom[i] & 0xFF), uint16_t(custom[i] >> 8 & 0xFF),
                                    uint16_t(custom[i] >> 16 & 0xFF)};
    return true;
}

void ZtDialogSetCustomColors(const ZtColor* colors)
{
    for (uint32_t i = 0; i < 16; ++i) {
        // The dialog keeps each channel's high byte.
        s_customColors[i] = ZtColor{uint16_t(colors[i].red >> 8), uint16_t(colors[i].green >> 8),
                                    uint16_t(colors[i].blue >> 8)};
    }
}

void ZtDialogGetCustomColors(ZtColor* r_colors, uint32_t& r_count)
{
    for (uint32_t i = 0; i < 16; ++i)
        r_colors[i] = s_customColors[i];
    r_count = 16;
}
