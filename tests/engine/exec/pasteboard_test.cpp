// The Pasteboard module over the real clipboards: the primary kind and the keys of each view, the
// data properties by key with their errors, the script's lock, and the drag settings.

#include "engine/exec/pasteboard.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// Drives the pasteboard functions against the real system clipboard and a separate dragboard, and
// reads the outcome back as text through small fixture helpers. Data enters through the
// script-level setters, directly through g_clipboard, or through Win32 calls that play the part of
// another program. Errors show in the status of one shared context, which stays set until a test
// resets it, so a reset has to stand between an expected error and the next check. Values handed
// out by the getters belong to the caller and are released by the helpers or by hand.
ZtDataRef Data(const std::string& bytes)
{
    ZtDataRef data = nullptr;
    EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    return data;
}

// Gives each test an emptied clipboard, new clipboard objects, a lock count of zero and its own
// result variable.
class Pasteboard : public testing::Test
{
protected:
    void SetUp() override
    {
        // The system clipboard outlives a test and is shared with other programs, so anything left
        // on it would show up in the key lists.
        ASSERT_TRUE(OpenClipboard(nullptr) && EmptyClipboard() && CloseClipboard());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        g_clipboard = ZtClipboardCreateSystem();
        g_dragboard = ZtClipboardCreateDragboard();
        g_clipboardLockCount = 0;
    }
    void TearDown() override
    {
        g_clipboard->Release();
        g_dragboard->Release();
        g_clipboard = g_dragboard = nullptr;
        g_clipboardLockCount = 0;
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    std::string TheResult() { return ZtTestValueText(context, g_resultVariable->GetValueRef()); }
    // Takes over the reference and releases it, so the value must not be used after the call.
    std::string Value(ZtValueRef value)
    {
        std::string text = ZtTestValueText(context, value);
        ZtValueRelease(value);
        return text;
    }
    std::string Clipboard()
    {
        ZtNameRef name = nullptr;
        ZtPasteboardEvalClipboard(context, name);
        return Value(name);
    }
    // Takes one of the key-listing functions and joins its lines with commas. A null list becomes
    // "(failed)", which keeps a failure apart from an empty list.
    std::string Keys(void (*list)(ZtExecContext&, ZtStringRef&))
    {
        ZtStringRef keys = nullptr;
        list(context, keys);
        if (keys == nullptr) return "(failed)";
        std::string text = ZtTestText(keys);
        ZtValueRelease(keys);
        for (char& c : text)
            if (c == '\n') c = ',';
        return text;
    }
    // Leaves the status alone, so a caller that expects an error, or follows one, resets it first.
    void SetFull(const char* key, ZtValueRef value)
    {
        ZtPasteboardSetFullClipboardData(context, ZtNAME(key), value);
    }
    // The full data of a key, or the error it raised.
    std::string Full(const char* key)
    {
        // An error left by an earlier call would otherwise be taken for a failure of this read.
        // After an "error" answer the status stays set for the caller to clear.
        context.SetStatus(kZtExecStatusNormal);
        ZtValueRef value = nullptr;
        ZtPasteboardGetFullClipboardData(context, ZtNAME(key), value);
        if (context.HasError()) return "error";
        return Value(value);
    }
    // Serves the "is among" and the "is not among" functions alike; for the second kind true means
    // the key is absent.
    bool Among(void (*test)(ZtExecContext&, ZtNameRef, bool&), const char* key)
    {
        bool result = false;
        test(context, ZtNAME(key), result);
        return result;
    }

    ZtExecContext context;
};

// Fills the clipboard with one kind of content at a time and checks both the name of the primary
// kind and the keys listed for it. Files also offer text, yet the kind stays "files"; objects
// placed over text hide the text from both answers.
TEST_F(Pasteboard, ThePrimaryKindNamesTheClipboardAndItsKeys)
{
    // The PNG signature alone is enough here, as the image is stored and identified but not drawn.
    ZtDataRef png = Data(std::string("\x89PNG\r\n\x1a\n", 8));
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas can't capture; the image reaches them as a
        // parameter.
        void (*fill)(ZtDataRef png);
        const char* clipboard;
        const char* keys;
    };
    const Case kCases[] = {
        {"nothing", [](ZtDataRef) {}, "empty", ""},
        {"text", [](ZtDataRef) { g_clipboard->AddText(ZtSTR("a")); }, "text", "text,unicode,styles,rtf,html"},
        {"image", [](ZtDataRef image) { g_clipboard->AddImage(image); }, "image", "image"},
        {"files", [](ZtDataRef) { g_clipboard->AddFileList(ZtSTR("/a")); }, "files", "files,text"},
        {"private", [](ZtDataRef) { g_clipboard->SetPrivateData(ZtSTR("p")); }, "private", "private"},
        {"objects over text",
         [](ZtDataRef) {
             // The lock holds the two additions together, so the text and the objects end up on
             // the clipboard side by side.
             g_clipboard->Lock(false);
             g_clipboard->AddText(ZtSTR("a"));
             g_clipboard->AddObjects(kZtEmptyData);
             g_clipboard->Unlock();
         },
         "objects", "objects"},
    };
    for (const Case& c : kCases) {
        // Adding doesn't remove what is already there, so the previous case has to be cleared
        // away.
        g_clipboard->Clear();
        c.fill(png);
        EXPECT_EQ(Clipboard(), c.clipboard) << c.what;
        EXPECT_EQ(Keys(ZtPasteboardEvalClipboardKeys), c.keys) << c.what;
    }
    ZtValueRelease(png);

    // Text offers more keys than it lists, and none of another kind.
    g_clipboard->Clear();
    g_clipboard->AddText(ZtSTR("a"));
    // The plain key list shows "styles" for text, but "styledtext" is accepted as well, and "RTF"
    // matches "rtf" in any letter case.
    EXPECT_TRUE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheClipboardData, "styledtext"));
    EXPECT_TRUE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheClipboardData, "RTF"));
    EXPECT_FALSE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheClipboardData, "image"));
    EXPECT_TRUE(Among(ZtPasteboardEvalIsNotAmongTheKeysOfTheClipboardData, "empty"));
    EXPECT_EQ(Keys(ZtPasteboardEvalFullClipboardKeys), "text,rtftext,htmltext,styles,styledtext,rtf,html");
}

// Compares the two ways of setting data. The clipboard setter leaves just the new item, while the
// full setter adds to what is there, so image, private data and text can be held together.
TEST_F(Pasteboard, ClipboardDataReplacesWhileFullDataAccumulates)
{
    ZtPasteboardSetClipboardData(context, ZtNAME("html"), ZtSTR("<i>x</i>"));
    EXPECT_EQ(Full("html"), "<i>x</i>") << "a string stored as raw HTML";
    ZtPasteboardSetClipboardData(context, ZtNAME("text"), ZtSTR("plain"));
    EXPECT_EQ(Full("html").find("<i>"), std::string::npos) << "each set clears first";
    EXPECT_EQ(Full("text"), "plain");

    g_clipboard->Clear();
    ZtDataRef png = Data(std::string("\x89PNG\r\n\x1a\n", 8));
    SetFull("png", png);
    SetFull("private", ZtSTR("mine"));
    SetFull("text", ZtSTR("words"));
    // The list keeps a fixed order, not the order of setting: the image was set first but comes
    // after the text formats. One PNG yields two keys, "image" and "png".
    EXPECT_EQ(Keys(ZtPasteboardEvalFullClipboardKeys),
              "text,rtftext,htmltext,styles,styledtext,image,png,rtf,html,private");
    ZtValueRef stored = nullptr;
    ZtPasteboardGetFullClipboardData(context, ZtNAME("png"), stored);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(ZtDataIsEqualTo(static_cast<ZtDataRef>(stored), png)) << "the bytes as they were set";
    ZtValueRelease(stored);
    ZtValueRelease(png);
    // Every listed key tests as a key.
    for (const char* key : {"text", "png", "image", "private", "styledtext"})
        EXPECT_TRUE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData, key)) << key;
    // The key "unicode" belongs to the plain clipboard view, and the full view neither lists nor
    // accepts it.
    EXPECT_FALSE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData, "unicode"));
    EXPECT_FALSE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData, "objects"));
    SetFull("objects", kZtEmptyData);
    EXPECT_TRUE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData, "objects"));

    // A key that is not offered, or can't be written, raises 874; so does the whole array.
    EXPECT_EQ(Full("gif"), "error");
    EXPECT_EQ(Full("unicode"), "error");
    // The two reads above left an error behind; without the reset the check after SetFull would
    // pass whatever the setter did.
    context.SetStatus(kZtExecStatusNormal);
    SetFull("unicode", ZtSTR("never"));
    EXPECT_TRUE(context.HasError());
    context.SetStatus(kZtExecStatusNormal);
    ZtValueRef whole = nullptr;
    ZtPasteboardGetFullClipboardDataWhole(context, whole);
    EXPECT_TRUE(context.HasError());
}

// Puts text on the clipboard through the engine first and then replaces it behind the engine's
// back. The later reads must follow the system clipboard and not the earlier text.
TEST_F(Pasteboard, ScriptsSeeWhatAnotherProgramPutOnTheClipboard)
{
    ZtPasteboardSetClipboardTextData(context, ZtSTR("ours"));
    EXPECT_EQ(Full("text"), "ours");

    ASSERT_TRUE(OpenClipboard(nullptr) && EmptyClipboard());
    // Five bytes are the four characters of "a\r\nb" and the closing zero that CF_TEXT requires.
    // The block has to be movable for SetClipboardData to accept it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(memory), "a\r\nb", 5);
    GlobalUnlock(memory);
    // Once this succeeds the system owns the memory, so it is not freed here.
    ASSERT_NE(SetClipboardData(CF_TEXT, memory), nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_EQ(Clipboard(), "text");
    ZtValueRef value = nullptr;
    ZtPasteboardGetClipboardTextData(context, value);
    EXPECT_EQ(Value(value), "a\nb") << "read as native text with its line endings made line feeds";
    // Text set by the engine offers styles; native plain text from elsewhere does not.
    EXPECT_FALSE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData, "styles"));
}

// A missing format is no error in this view: the value is empty and the result explains why,
// whereas the full view raises an error for the same situation.
TEST_F(Pasteboard, AKeyNotOfferedGivesEmptyDataAndSaysSo)
{
    g_clipboard->AddText(ZtSTR("x"));
    ZtValueRef value = nullptr;
    ZtPasteboardGetClipboardData(context, ZtNAME("image"), value);
    EXPECT_EQ(Value(value), "");
    EXPECT_EQ(TheResult(), "format not available");
    ZtPasteboardGetClipboardData(context, ZtNAME("unicode"), value);
    // Unicode data is raw UTF-16 in little-endian order, so "x" is the byte 0x78 followed by a
    // zero. The explicit length keeps that zero in the expected string.
    EXPECT_EQ(Value(value), std::string("x\0", 2));
}

// Walks through one lock from start to end: refused access before it, reading and writing under
// it, and publication when it is released.
TEST_F(Pasteboard, RawDataNeedsTheScriptsLock)
{
    g_clipboard->AddText(ZtSTR("x"));
    ZtValueRef value = nullptr;
    ZtPasteboardGetRawClipboardData(context, ZtNAME("CF_TEXT"), value);
    EXPECT_TRUE(context.HasError()) << "876 without a lock";
    context.SetStatus(kZtExecStatusNormal);

    ZtPasteboardExecUnlockClipboard(context);
    // The count is unsigned, so going below zero would wrap to a huge value and look like a held
    // lock.
    EXPECT_EQ(g_clipboardLockCount, 0u) << "an unlock without a lock does nothing";
    ZtPasteboardExecLockClipboard(context);
    EXPECT_EQ(g_clipboardLockCount, 1u);
    ZtPasteboardGetRawClipboardData(context, ZtNAME("CF_TEXT"), value);
    EXPECT_EQ(Value(value), "x");
    // Windows raises this number whenever the clipboard changes, so comparing it tells whether a
    // write has reached the system yet.
    const DWORD before = GetClipboardSequenceNumber();
    ZtPasteboardSetRawClipboardData(context, ZtNAME("org.example.note"), ZtSTR("hello"));
    EXPECT_FALSE(context.HasError());
    EXPECT_TRUE(Among(ZtPasteboardEvalIsAmongTheKeysOfTheRawClipboardData, "org.example.note"));
    EXPECT_EQ(GetClipboardSequenceNumber(), before) << "published at the script's unlock";
    ZtPasteboardGetRawClipboardDataWhole(context, value);
    EXPECT_TRUE(context.HasError()) << "874: the whole raw data can't be read";
    context.SetStatus(kZtExecStatusNormal);
    ZtPasteboardExecUnlockClipboard(context);
    EXPECT_NE(GetClipboardSequenceNumber(), before);
    // Registering a name again returns the existing format number, so this finds the format that
    // the raw key created.
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(u"org.example.note")));
}

TEST_F(Pasteboard, DragSettingsReadAndReplaceTheirGlobals)
{
    g_dragAction = 0;
    g_dragImageId = 0;
    ZtPasteboardSetAcceptDrop(context, true);
    EXPECT_EQ(g_dragAction, 2u);
    bool accept = false;
    ZtPasteboardGetAcceptDrop(context, accept);
    EXPECT_TRUE(accept);
    ZtPasteboardSetAcceptDrop(context, false);
    EXPECT_EQ(g_dragAction, 0u);

    ZtPoint storage{0, 0};
    // The getter takes the pointer by reference: it either fills the point behind it or sets the
    // pointer itself to null.
    ZtPoint* offset = &storage;
    const ZtPoint moved{3, 4};
    ZtPasteboardSetDragImageOffset(context, &moved);
    ZtPasteboardGetDragImageOffset(context, offset);
    EXPECT_EQ(offset, nullptr) << "no offset without a drag image";
    // The offset was set before there was an image and is kept, so it becomes readable as soon as
    // an image is chosen.
    ZtPasteboardSetDragImage(context, 1004);
    // The previous call left the pointer null, so it has to point at the storage again.
    offset = &storage;
    ZtPasteboardGetDragImageOffset(context, offset);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->x, 3);
    // The image and its offset are globals, so they are cleared for the tests that follow.
    g_dragImageId = 0;
    g_dragImageOffset = {0, 0};

    ZtStringRef chunk = nullptr;
    g_dropField = nullptr;
    ZtPasteboardEvalDropChunk(context, chunk);
    // With no drop field the answer is an empty string and not null, so it is released like any
    // other.
    EXPECT_EQ(ZtTestText(chunk), "");
    ZtValueRelease(chunk);
}

} // namespace
