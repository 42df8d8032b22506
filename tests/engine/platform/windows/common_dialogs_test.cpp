// The file and folder dialogs against a file dialog of the test's own, registered as the process's
// dialog class: filter lists, the starting folder and file name, options, results and the chosen
// type; and the colour dialog's custom colours on a host without a colour dialog.

#include "engine/platform/windows/common_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win32/include/zt_win32_shell_items.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_window.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Puts a scripted COM object in the place of the file dialogs and checks the calls made on it.
// Each test fills g_dialog with answers and calls a ZtDialog function; the registered
// DialogFactory then builds a TestDialog, whose setters write what they are given back into
// g_dialog for the test to read. The script is therefore shared by everything here and has to be
// reset before a new case, not between the call and its checks. Install must run before any test
// that expects a dialog, and TearDown takes the registrations back. Strings are compared as narrow
// text, one char for each UTF-16 unit.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow += unit == 0 ? '|' : char(unit);
    return narrow;
}

// Widens byte by byte, so it is right for ASCII paths such as the temporary folder's but does not
// decode UTF-8.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// What the last dialog was told, and what the next one answers.
struct DialogScript
{
    // The fields down to save are written by TestDialog. They keep their defaults when no setter
    // is called, which is how a test sees that no starting folder or no file types were given.
    DWORD options = 0;
    std::string folder, file, title, types;
    UINT type_index = 0;
    bool save = false;
    // Answers.
    HRESULT show = S_OK;
    std::vector<std::string> chosen;
    // Counted from 1 as the Windows dialog does, so 2 stands for the second entry of the types
    // list.
    UINT chosen_type = 1;
};
DialogScript g_dialog;

// The list of chosen items that GetResults hands out. It starts with one reference, which belongs
// to the caller, and holds one reference to each item in m_items; the last Release gives those
// back before the list deletes itself. The private destructor keeps it from being made on the
// stack or deleted directly.
class ItemList final : public IShellItemArray
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) {
            for (IShellItem* item : m_items)
                item->Release();
            delete this;
        }
        return left;
    }
    HRESULT BindToHandler(IBindCtx*, const GUID&, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetPropertyStore(DWORD, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetPropertyDescriptionList(const void*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetAttributes(DWORD, SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT GetCount(DWORD* r_count) override
    {
        *r_count = DWORD(m_items.size());
        return S_OK;
    }
    HRESULT GetItemAt(DWORD index, IShellItem** r_item) override
    {
        // The caller gets a reference of its own, because COM callers release what they receive;
        // without this the list's later Release would touch a freed item.
        m_items[index]->AddRef();
        *r_item = m_items[index];
        return S_OK;
    }
    HRESULT EnumItems(void**) override { return E_NOTIMPL; }

    std::vector<IShellItem*> m_items;

private:
    ~ItemList() = default;
    ULONG m_references = 1;
};

// Makes a shell item for a path and passes its one reference to the caller. A failure is reported
// with the path but does not stop the test, so the tests choose only the folder and files that
// SetUp made.
IShellItem* ItemFor(const std::string& path)
{
    IShellItem* item = nullptr;
    EXPECT_EQ(SHCreateItemFromParsingName(Wide(path).c_str(), nullptr, IID_IShellItem,
                                          reinterpret_cast<void**>(&item)),
              S_OK)
        << path;
    return item;
}

// One class plays both the open and the save dialog. Methods that a test depends on record into
// g_dialog or answer from it; the others return E_NOTIMPL, so code that starts to need one of them
// gets a failure rather than a silent success.
class TestDialog final : public IFileSaveDialog, public IFileOpenDialog
{
public:
    // Records which of the two registered classes was asked for, so resetting g_dialog after the
    // dialog exists would lose it.
    explicit TestDialog(bool save) { g_dialog.save = save; }

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        *r_object = nullptr;
        // Only the interface that matches the class is given: a save dialog asked for
        // IFileOpenDialog answers E_NOINTERFACE. The cast matters because the two bases are
        // separate subobjects with their own vtables, so the pointer has to be that of the
        // requested one.
        if (IsEqualGUID(iid, IID_IFileOpenDialog) && !g_dialog.save)
            *r_object = static_cast<IFileOpenDialog*>(this);
        else if (IsEqualGUID(iid, IID_IFileSaveDialog) && g_dialog.save)
            *r_object = static_cast<IFileSaveDialog*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Show(HWND) override { return g_dialog.show; }
    HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) override
    {
        // Entries are appended as name=patterns; in the order given, for example
        // "Text=*.txt;*.csv;All=*.*;". A second call would lengthen the text and fail the
        // comparison, and so would a script left over from an earlier case.
        for (UINT i = 0; i < count; i++)
            g_dialog.types += Narrow(types[i].pszName) + "=" + Narrow(types[i].pszSpec) + ";";
        return S_OK;
    }
    HRESULT SetFileTypeIndex(UINT index) override
    {
        g_dialog.type_index = index;
        return S_OK;
    }
    HRESULT GetFileTypeIndex(UINT* r_index) override
    {
        *r_index = g_dialog.chosen_type;
        return S_OK;
    }
    HRESULT Advise(IFileDialogEvents*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT SetOptions(DWORD options) override
    {
        g_dialog.options = options;
        return S_OK;
    }
    HRESULT GetOptions(DWORD*) override { return E_NOTIMPL; }
    HRESULT SetDefaultFolder(IShellItem*) override { return E_NOTIMPL; }
    HRESULT SetFolder(IShellItem* folder) override
    {
        LPWSTR path = nullptr;
        // The path is allocated for the caller by GetDisplayName, hence the CoTaskMemFree once it
        // is copied into the script.
        folder->GetDisplayName(SIGDN_FILESYSPATH, &path);
        g_dialog.folder = Narrow(path);
        CoTaskMemFree(path);
        return S_OK;
    }
    HRESULT GetFolder(IShellItem**) override { return E_NOTIMPL; }
    HRESULT GetCurrentSelection(IShellItem**) override { return E_NOTIMPL; }
    HRESULT SetFileName(LPCWSTR name) override
    {
        g_dialog.file = Narrow(name);
        return S_OK;
    }
    HRESULT GetFileName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT SetTitle(LPCWSTR title) override
    {
        g_dialog.title = Narrow(title);
        return S_OK;
    }
    HRESULT SetOkButtonLabel(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT SetFileNameLabel(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetResult(IShellItem** r_item) override
    {
        *r_item = ItemFor(g_dialog.chosen.at(0));
        return S_OK;
    }
    HRESULT AddPlace(IShellItem*, int) override { return E_NOTIMPL; }
    HRESULT SetDefaultExtension(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT Close(HRESULT) override { return E_NOTIMPL; }
    HRESULT SetClientGuid(const GUID&) override { return E_NOTIMPL; }
    HRESULT ClearClientData() override { return E_NOTIMPL; }
    HRESULT SetFilter(IShellItemFilter*) override { return E_NOTIMPL; }
    HRESULT GetResults(IShellItemArray** r_items) override
    {
        // The list's initial reference goes to the caller, and each reference made by ItemFor goes
        // to the list, so nothing is released here.
        auto* list = new ItemList;
        for (const std::string& path : g_dialog.chosen)
            list->m_items.push_back(ItemFor(path));
        *r_items = list;
        return S_OK;
    }
    HRESULT GetSelectedItems(IShellItemArray**) override { return E_NOTIMPL; }
    HRESULT SetSaveAsItem(IShellItem*) override { return E_NOTIMPL; }
    HRESULT SetProperties(void*) override { return E_NOTIMPL; }
    HRESULT SetCollectedProperties(void*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetProperties(void**) override { return E_NOTIMPL; }
    HRESULT ApplyProperties(IShellItem*, void*, HWND, void*) override { return E_NOTIMPL; }

private:
    ~TestDialog() = default;
    ULONG m_references = 0;
};

// Makes a TestDialog for each request. The two factories are members of the fixture, so Release
// only counts and never deletes; the count starts at 0, which lets TearDown check that every
// reference taken was given back.
class DialogFactory final : public IClassFactory
{
public:
    explicit DialogFactory(bool save) : m_save(save) {}
    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        *r_object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** r_object) override
    {
        auto* dialog = new TestDialog(m_save);
        // Holds the dialog across the query. On success the count goes 0, 1, 2 and back to 1, the
        // caller's reference; when the interface is refused it goes 0, 1, 0 and Release deletes
        // the dialog.
        dialog->AddRef();
        HRESULT result = dialog->QueryInterface(iid, r_object);
        dialog->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    bool m_save;
    ULONG m_references = 0;
};

class CommonDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine's side of the dialogs is tested against a dialog of the test's own or none:
        // without a display the host offers none of the desktop's own (the desktop tests show those).
        unsetenv("DISPLAY");
        // An array and not a pointer to the literal, because mkdtemp writes the final name over
        // the X's.
        char folder[] = "/tmp/zt_dialogs_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            std::ofstream(m_folder + "/" + name) << "x";
        g_dialog = DialogScript();
    }
    void TearDown() override
    {
        // Revoking comes before the counts are checked, since a registration holds references to
        // its factory, and before the fixture's members are destroyed. A test that never called
        // Install has no cookies and skips the loop.
        for (DWORD cookie : m_cookies)
            EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
        EXPECT_EQ(m_open.m_references, 0u);
        EXPECT_EQ(m_save.m_references, 0u);
        EXPECT_EQ(std::system(("rm -rf '" + m_folder + "'").c_str()), 0);
    }
    // Registers both factories for this process. Each cookie is stored as soon as its registration
    // succeeds, so if the second one fails the first is still revoked.
    void Install()
    {
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(CLSID_FileOpenDialog, &m_open, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        m_cookies.push_back(cookie);
        ASSERT_EQ(CoRegisterClassObject(CLSID_FileSaveDialog, &m_save, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        m_cookies.push_back(cookie);
    }

    std::string m_folder;
    DialogFactory m_open{false}, m_save{true};
    std::vector<DWORD> m_cookies;
};

// Copies the text and gives up the caller's reference, so the variable must be set again before it
// is next read. A null string reads as "(null)", which keeps it apart from an empty one.
std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

// Runs without Install, so creating the dialog fails. The failure shows only in the returned code:
// the result is the same "Cancel" a user's cancel gives, and the type is an empty string, not
// null.
TEST_F(CommonDialogsTest, WithoutADialogClassTheRequestGivesCancelAndTheFailure)
{
    ZtStringRef result = nullptr, type = nullptr;
    uint32_t code = ZtDialogAnswerFileWithFilter(nullptr, nullptr, nullptr, nullptr, 0, result, type);
    EXPECT_EQ(code, uint32_t(REGDB_E_CLASSNOTREG));
    EXPECT_EQ(Take(result), "Cancel");
    EXPECT_EQ(Take(type), "");
}

// A type is a name, a bar and extensions: "Text|txt,csv" becomes Text with *.txt;*.csv, and no
// extension means *.*. Types without a name are dropped, and if none is left one "All Files" entry
// stands in. A filter string has a name and a pattern on each line; a lone pattern such as "*.txt"
// is its own name, and an empty string gives the default entry.
TEST_F(CommonDialogsTest, FilterListsFromTypesAndFilterStrings)
{
    Install();
    const struct
    {
        std::vector<const char*> types;
        const char* filter; // used when there are no types
        const char* list;
    } kCases[] = {
        {{"Text|txt,csv", "All|"}, nullptr, "Text=*.txt;*.csv;All=*.*;"},
        {{"|txt", "Images|png"}, nullptr, "Images=*.png;"},
        {{"|txt"}, nullptr, "All Files=*.*;"},
        {{}, "", "All Files (*.*)=*.*;"},
        {{}, "*.txt", "*.txt=*.txt;"},
        {{}, "Text,*.txt\nAll,*.*", "Text=*.txt;All=*.*;"},
    };
    for (const auto& c : kCases) {
        g_dialog = DialogScript();
        // A cancelled Show ends the request after the filters were set, so the cases need no
        // chosen files.
        g_dialog.show = HRESULT_FROM_WIN32_CANCELLED;
        ZtStringRef result = nullptr, type = nullptr;
        uint32_t code;
        if (!c.types.empty()) {
            std::vector<ZtStringRef> types;
            for (const char* t : c.types)
                types.push_back(ZtTestString(t));
            code = ZtDialogAnswerFileWithTypes(nullptr, nullptr, types.data(), uint32_t(types.size()),
                                               nullptr, 0, result, type);
            for (ZtStringRef t : types)
                ZtValueRelease(t);
        } else {
            ZtStringRef filter = ZtTestString(c.filter);
            code = ZtDialogAnswerFileWithFilter(nullptr, nullptr, filter, nullptr, 0, result, type);
            ZtValueRelease(filter);
        }
        EXPECT_EQ(code, 0u); // a user's cancel
        EXPECT_EQ(g_dialog.types, c.list);
        EXPECT_EQ(g_dialog.type_index, 1u);
        EXPECT_EQ(Take(result), "Cancel");
        ZtValueRelease(type);
    }
}

// The initial path is split into an existing folder and a file name. With new.txt absent, an open
// dialog gets the folder alone while a save dialog also gets the name. A missing folder is not
// set, but the save name stays, and a bare name is passed on even to an open dialog. In the last
// case the backslashes and "sub\.." are resolved although SetUp makes no sub folder.
TEST_F(CommonDialogsTest, StartingFolderAndFileName)
{
    Install();
    const struct
    {
        bool save;
        std::string initial;
        std::string folder, file;
    } kCases[] = {
        {false, m_folder + "/new.txt", m_folder, ""},
        {true, m_folder + "/new.txt", m_folder, "new.txt"},
        {false, m_folder, m_folder, ""},
        {true, m_folder + "/missing/new.txt", "", "new.txt"},
        {false, "plain.txt", "", "plain.txt"},
        {false, m_folder + "\\sub\\..\\new.txt", m_folder, ""},
    };
    for (const auto& c : kCases) {
        g_dialog = DialogScript();
        g_dialog.show = HRESULT_FROM_WIN32_CANCELLED;
        ZtStringRef initial = ZtTestString(c.initial.c_str()), result = nullptr, type = nullptr;
        if (c.save)
            ZtDialogAskFileWithFilter(nullptr, nullptr, nullptr, initial, 0, result, type);
        else
            ZtDialogAnswerFileWithFilter(nullptr, nullptr, nullptr, initial, 0, result, type);
        EXPECT_EQ(g_dialog.folder, c.folder) << c.initial;
        EXPECT_EQ(g_dialog.file, c.file) << c.initial;
        DWORD expected = FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST |
                         (c.save ? FOS_OVERWRITEPROMPT : 0u);
        EXPECT_EQ(g_dialog.options, expected);
        ZtValueRelease(initial);
        ZtValueRelease(result);
        ZtValueRelease(type);
    }
}

// Several chosen paths come back joined by newlines, with no newline at the end. The script's
// chosen_type of 2 selects the second type, "All|", and only the name before its bar is reported.
TEST_F(CommonDialogsTest, ChosenFilesTypeAndFolder)
{
    Install();
    g_dialog.chosen = {m_folder + "/a.txt", m_folder + "/b.txt", m_folder + "/c.txt"};
    g_dialog.chosen_type = 2;
    ZtStringRef types[] = {ZtTestString("Text|txt"), ZtStringRef(ZtTestString("All|"))};
    ZtStringRef title = ZtTestString("Pick"), result = nullptr, type = nullptr;
    EXPECT_EQ(
        ZtDialogAnswerFileWithTypes(nullptr, title, types, 2, nullptr, kZtDialogFlagMultiple, result, type),
        0u);
    EXPECT_EQ(Take(result), m_folder + "/a.txt\n" + m_folder + "/b.txt\n" + m_folder + "/c.txt");
    EXPECT_EQ(Take(type), "All");
    EXPECT_EQ(g_dialog.title, "Pick");
    EXPECT_NE(g_dialog.options & FOS_ALLOWMULTISELECT, 0u);

    // A save dialog gives its one item; without a types list no type is reported.
    g_dialog = DialogScript();
    g_dialog.chosen = {m_folder + "/b.txt"};
    EXPECT_EQ(ZtDialogAskFileWithFilter(nullptr, nullptr, nullptr, nullptr, 0, result, type), 0u);
    EXPECT_EQ(Take(result), m_folder + "/b.txt");
    EXPECT_EQ(Take(type), "");
    EXPECT_TRUE(g_dialog.save);

    // A folder chooser has no file types; its cancel result is empty when a folder came back.
    g_dialog = DialogScript();
    g_dialog.chosen = {m_folder};
    ZtStringRef cancel = nullptr;
    EXPECT_EQ(ZtDialogAnswerFolder(nullptr, title, nullptr, 0, result, cancel), 0u);
    EXPECT_EQ(Take(result), m_folder);
    EXPECT_EQ(Take(cancel), "");
    EXPECT_EQ(g_dialog.types, "");
    EXPECT_NE(g_dialog.options & FOS_PICKFOLDERS, 0u);
    // The chosen folder is still in the script, so this shows that a cancel wins over it and that
    // both strings then read "Cancel".
    g_dialog.show = HRESULT_FROM_WIN32_CANCELLED;
    EXPECT_EQ(ZtDialogAnswerFolder(nullptr, title, nullptr, 0, result, cancel), 0u);
    EXPECT_EQ(Take(result), "Cancel");
    EXPECT_EQ(Take(cancel), "Cancel");

    // A dialog that fails to show gives its failure.
    g_dialog.show = E_FAIL;
    EXPECT_EQ(ZtDialogAnswerFileWithFilter(nullptr, nullptr, nullptr, nullptr, 0, result, type),
              uint32_t(E_FAIL));
    EXPECT_EQ(Take(result), "Cancel");
    ZtValueRelease(type);
    for (ZtStringRef t : types)
        ZtValueRelease(t);
    ZtValueRelease(title);
}

// Mouse messages waiting in the thread's queue are taken out by the time the dialog call returns,
// while other messages stay for their owner.
TEST_F(CommonDialogsTest, TheClickThatClosedADialogReachesNoStack)
{
    Install();
    g_dialog.show = HRESULT_FROM_WIN32_CANCELLED;
    DWORD thread = GetCurrentThreadId();
    // Asking for messages gives the thread its queue; whatever earlier tests left goes.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    ASSERT_TRUE(PostThreadMessageW(thread, WM_LBUTTONUP, 0, 0));
    // Posted between the two mouse messages, so the removal has to go past it without taking it
    // and still reach the move behind it.
    ASSERT_TRUE(PostThreadMessageW(thread, WM_USER, 7, 0));
    ASSERT_TRUE(PostThreadMessageW(thread, WM_MOUSEMOVE, 0, 0));
    ZtStringRef result = nullptr, type = nullptr;
    ZtDialogAnswerFileWithFilter(nullptr, nullptr, nullptr, nullptr, 0, result, type);
    ZtValueRelease(result);
    ZtValueRelease(type);
    std::vector<UINT> left;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        left.push_back(message.message);
    EXPECT_EQ(left, std::vector<UINT>{WM_USER});
}

// Components go in with 16 bits and come back as their high byte: for i = 1 the red is 0x10FF and
// returns as 0x10, 0x8000 returns as 0x80 and 0xFFFF as 0xFF. The low 0xFF in each red shows that
// the value is cut, not rounded up. The choice made in between must not disturb the stored
// colours.
TEST_F(CommonDialogsTest, ColourDialogKeepsTheCustomColours)
{
    ZtColor colors[16];
    for (uint16_t i = 0; i < 16; i++)
        colors[i] = ZtColor{uint16_t(i * 0x1000 + 0xFF), 0x8000, 0xFFFF};
    ZtDialogSetCustomColors(colors);
    bool chosen = true;
    ZtColor color{};
    // The call itself succeeds; that nothing was picked is told by chosen, which starts as true so
    // that the call has to clear it.
    EXPECT_TRUE(ZtDialogChooseColor(ZtColor{0xFFFF, 0, 0}, chosen, color));
    EXPECT_FALSE(chosen); // no colour dialog on this host
    ZtColor kept[16];
    uint32_t count = 0;
    ZtDialogGetCustomColors(kept, count);
    ASSERT_EQ(count, 16u);
    for (uint16_t i = 0; i < 16; i++) {
        EXPECT_EQ(kept[i].red, i * 0x10);
        EXPECT_EQ(kept[i].green, 0x80);
        EXPECT_EQ(kept[i].blue, 0xFF);
    }
}

} // namespace
