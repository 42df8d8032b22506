// The process's clipboard: registered names, the open/set/get cycle with its sequence number, and
// data objects placed, read back and flushed.

#include "platform/win32/include/zt_win32_clipboard.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Makes a movable block, whose handle is not an address: it has to be locked to reach the bytes
// and unlocked again. Once SetClipboardData succeeds the block belongs to the clipboard, so the
// tests do not free it.
HGLOBAL Block(const std::string& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

// Copies by GlobalSize rather than up to the first zero byte, so terminators take part in the
// comparisons. The block stays with its owner.
std::string Bytes(HGLOBAL memory)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    std::string copy(bytes, GlobalSize(memory));
    GlobalUnlock(memory);
    return copy;
}

// Empties the clipboard and puts `formats` on it as another program would.
void Place(std::initializer_list<std::pair<UINT, std::string>> formats)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    for (const auto& [format, bytes] : formats)
        ASSERT_NE(SetClipboardData(format, Block(bytes)), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

TEST(Win32Clipboard, RegisteredNamesAreCaselessAndNamedBack)
{
    // Registered formats are numbered from 0xC000 up, above the predefined ones.
    const UINT format = RegisterClipboardFormatW(u"Test Format A");
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"test FORMAT a"), format);
    EXPECT_NE(RegisterClipboardFormatW(u"Test Format B"), format);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);

    WCHAR name[64];
    // The result leaves out the terminator: the name has 13 characters.
    ASSERT_EQ(GetClipboardFormatNameW(format, name, 64), 13);
    EXPECT_EQ(std::u16string(name), u"Test Format A");
    // A short buffer gets what fits and its terminator.
    EXPECT_EQ(GetClipboardFormatNameW(format, name, 5), 4);
    EXPECT_EQ(std::u16string(name), u"Test");
    // CF_TEXT is predefined, so it has no registered name to give back.
    EXPECT_EQ(GetClipboardFormatNameW(CF_TEXT, name, 64), 0);
}

TEST(Win32Clipboard, OneOpenerAtATimeAndEveryChangeCounted)
{
    Place({});
    // Taken after Place, whose own changes would otherwise be counted too.
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(OleSetClipboard(nullptr), CLIPBRD_E_CANT_OPEN) << "no data object while someone has it open";
    // The explicit length of 4 takes in the terminator after the three letters.
    EXPECT_NE(SetClipboardData(CF_TEXT, Block(std::string("abc", 4))), nullptr);
    EXPECT_NE(SetClipboardData(CF_TEXT, Block(std::string("xyz", 4))), nullptr) << "a format is replaced";
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string("xyz", 4));
    // Only the stored format is answered; the text is not converted to CF_UNICODETEXT.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    ASSERT_TRUE(CloseClipboard());
    // Two SetClipboardData calls succeeded, so the number grows by two. Opening, the refused
    // calls, reading and closing add nothing.
    EXPECT_EQ(GetClipboardSequenceNumber(), before + 2);
    EXPECT_EQ(CountClipboardFormats(), 1);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "reading needs the clipboard open";
}

TEST(Win32Clipboard, DataObjectsArePlacedRenderedAndFlushed)
{
    Place({{CF_TEXT, std::string("abc", 4)}, {CF_LOCALE, std::string("\x09\x04\0\0", 4)}});
    IDataObject* object = nullptr;
    ASSERT_EQ(OleGetClipboard(&object), S_OK);

    // The snapshot lists what was stored, in order, and hands out copies in global memory.
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC format[3];
    ULONG fetched = 0;
    // Asks for three where two are stored; S_FALSE tells that fewer came than were asked for.
    EXPECT_EQ(formats->Next(3, format, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(format[0].cfFormat, CF_TEXT);
    EXPECT_EQ(format[1].cfFormat, CF_LOCALE);
    formats->Release();
    STGMEDIUM medium = {};
    ASSERT_EQ(object->GetData(&format[0], &medium), S_OK);
    EXPECT_EQ(Bytes(medium.hGlobal), std::string("abc", 4));
    ReleaseStgMedium(&medium);
    // The same format, but asked for as a stream: the medium is what is refused, not the format.
    FORMATETC stream = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(object->GetData(&stream, &medium), DV_E_TYMED);

    // Placed again, it is current until flushed; its formats stay readable afterwards.
    Place({});
    // The clipboard was just emptied, so what is found from here on comes from the object, which
    // kept its snapshot.
    ASSERT_EQ(OleSetClipboard(object), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(object), S_OK);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_LOCALE));
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(object), S_FALSE);
    // With the object flushed and released, the text read below can only come from the clipboard's
    // own copy.
    object->Release();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string("abc", 4));
    ASSERT_TRUE(CloseClipboard());
    // A null object empties the clipboard.
    EXPECT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST(Win32Clipboard, GlobalMemoryKnowsItsBlocks)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 3u);
    EXPECT_EQ(Bytes(memory), std::string(3, '\0'));
    int not_a_block = 0;
    // The address of a local is no block, so it cannot be locked. GlobalFree returns the handle
    // when it fails and null when it succeeds, which is why its two results differ.
    EXPECT_EQ(GlobalLock(&not_a_block), nullptr);
    EXPECT_EQ(GlobalFree(&not_a_block), &not_a_block);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

} // namespace
