// The clipboard front end: the forms a copy of text places and reads back, other programs' text,
// styled text through RTF and HTML, images by signature, objects, private data and files, the
// nesting lock that publishes once, and a copy failing at each allocation.

#include "engine/platform/windows/clipboard.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"

namespace {

ZtDataRef Data(const std::string& bytes)
{
    ZtDataRef data = nullptr;
    EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    return data;
}

std::string Bytes(ZtDataRef data)
{
    return std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
}

// Another program's formats on the host clipboard.
void Place(std::initializer_list<std::pair<UINT, std::string>> formats)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    for (const auto& [format, bytes] : formats) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        ASSERT_NE(SetClipboardData(format, memory), nullptr);
    }
    ASSERT_TRUE(CloseClipboard());
}

// What the host clipboard holds of `format`, as another program reads it.
std::string Read(UINT format)
{
    if (!OpenClipboard(nullptr)) return "(busy)";
    HGLOBAL memory = GetClipboardData(format);
    std::string bytes = "(none)";
    if (memory != nullptr) {
        bytes.assign(static_cast<const char*>(GlobalLock(memory)), GlobalSize(memory));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return bytes;
}

class Clipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        Place({});
        m_system = ZtClipboardCreateSystem();
        m_local = ZtClipboardCreateSelection();
        ASSERT_NE(m_system, nullptr);
        ASSERT_NE(m_local, nullptr);
    }
    void TearDown() override
    {
        m_system->Release();
        m_local->Release();
    }
    std::vector<std::string> Types(ZtClipboard* clipboard)
    {
        std::vector<std::string> types;
        ZtRawClipboardItem* item = clipboard->GetRawClipboard()->PeekItem(0);
        if (item == nullptr) return types;
        for (uint32_t i = 0; i < item->CountRepresentations(); i++)
            types.push_back(ZtTestText(item->GetRepresentation(i)->GetTypeString()));
        return types;
    }
    std::string Text(ZtClipboard* clipboard)
    {
        ZtStringRef text = nullptr;
        if (!clipboard->CopyAsText(text)) return "(none)";
        std::string copy = ZtTestText(text);
        ZtValueRelease(text);
        return copy;
    }
    // The plain text of the styled form a field would paste.
    std::string Pasted(ZtClipboard* clipboard)
    {
        ZtField field;
        ZtParagraph* ring = nullptr;
        if (!clipboard->CopyAsParagraphs(&field, ring)) return "(none)";
        ZtStringRef text = nullptr;
        EXPECT_TRUE(field.ExportPlainTextFromParagraphs(ring, 0, 2147483647, text));
        while (ring != nullptr)
            delete ring->Remove(ring);
        std::string copy = ZtTestText(text);
        ZtValueRelease(text);
        return copy;
    }

    ZtClipboard* m_system = nullptr;
    ZtClipboard* m_local = nullptr;
};

TEST_F(Clipboard, CopiedTextIsOfferedInEveryFormAndReadBackAsItWasStyled)
{
    ASSERT_TRUE(m_system->AddText(ZtSTR("one\ntwo")));
    const std::vector<std::string> kForms = {"com.tolmar.vandrolite.text/styled/1",
                                             "Rich Text Format",
                                             "HTML Format",
                                             "CF_UNICODETEXT",
                                             "CF_TEXT",
                                             "CF_LOCALE"};
    ASSERT_TRUE(m_system->Lock(false));
    EXPECT_EQ(Types(m_system), kForms) << "read back from the host clipboard";
    ZtDataRef styled = nullptr, again = nullptr;
    ASSERT_TRUE(m_system->CopyAsStyledText(styled));
    ASSERT_TRUE(m_system->GetRawClipboard()->PeekItem(0)->GetRepresentation(0)->GetData(again));
    EXPECT_TRUE(ZtDataIsEqualTo(styled, again)) << "the styled form comes back unchanged";
    m_system->Unlock();
    ZtValueRelease(styled);
    ZtValueRelease(again);

    // Other programs get terminated text with line feeds as stored.
    EXPECT_EQ(Read(CF_TEXT), std::string("one\ntwo\0", 8));
    EXPECT_EQ(Read(CF_UNICODETEXT), std::string("o\0n\0e\0\n\0t\0w\0o\0\0\0", 16));
    EXPECT_EQ(Text(m_system), "one\ntwo");
    EXPECT_EQ(Pasted(m_system), "one\ntwo");
}

TEST_F(Clipboard, AnotherProgramsTextIsReadInItsEncodingWithLineFeeds)
{
    struct Case
    {
        const char* what;
        UINT format;
        std::string bytes;
        const char* text;
    };
    const Case kCases[] = {
        {"native CR LF", CF_TEXT, std::string("a\r\nb\rc\0", 7), "a\nb\nc"},
        {"native high byte", CF_TEXT, std::string("caf\xe9\0", 5), "caf\xe9"},
        {"UTF-16 LF CR", CF_UNICODETEXT, std::string("x\0\n\0\r\0y\0\0\0", 10), "x\ny"},
    };
    for (const Case& c : kCases) {
        Place({{c.format, c.bytes}, {CF_OEMTEXT, std::string("oem\0", 4)}});
        EXPECT_EQ(Text(m_system), c.text) << c.what;
        EXPECT_TRUE(m_system->HasPlainText()) << c.what;
        EXPECT_FALSE(m_system->HasFormattedText()) << c.what;
        EXPECT_EQ(Pasted(m_system), c.text) << c.what;
    }
    Place({{CF_TEXT, std::string("native\0", 7)}, {CF_UNICODETEXT, std::string("u\0\0\0", 4)}});
    EXPECT_EQ(Text(m_system), "u") << "UTF-16 is read before native text";
    Place({{CF_WAVE, "RIFF"}});
    EXPECT_EQ(Text(m_system), "(none)");
    EXPECT_FALSE(m_system->HasTextOrFiles());
}

TEST_F(Clipboard, StyledTextTravelsThroughRtfAndHtml)
{
    ASSERT_TRUE(m_local->AddText(ZtSTR("first\nsecond")));
    ZtDataRef rtf = nullptr, html = nullptr;
    ASSERT_TRUE(m_local->CopyAsRtf(rtf));
    ASSERT_TRUE(m_local->CopyAsHtml(html));
    EXPECT_NE(Bytes(rtf).find("second"), std::string::npos);
    EXPECT_NE(Bytes(html).find("second"), std::string::npos);

    // Each raw form alone is read back as the same text.
    struct Case
    {
        const char* what;
        bool rtf;
        ZtDataRef data;
    };
    const Case kCases[] = {{"rtf", true, rtf}, {"html", false, html}};
    for (const Case& c : kCases) {
        ASSERT_TRUE(m_local->Clear());
        ASSERT_TRUE(c.rtf ? m_local->AddRawRtf(c.data) : m_local->AddRawHtml(c.data)) << c.what;
        EXPECT_TRUE(m_local->HasFormattedText()) << c.what;
        EXPECT_FALSE(m_local->HasPlainText()) << c.what;
        EXPECT_EQ(Pasted(m_local), "first\nsecond") << c.what;
        ZtArrayRef array = nullptr;
        ASSERT_TRUE(m_local->CopyAsStyledTextArray(array)) << c.what;
        EXPECT_EQ(ZtArrayGetCount(array), 2u) << c.what;
        ZtValueRelease(array);
    }

    // RTF text is made into styled text with every form.
    ZtStringRef rtf_text = nullptr;
    ASSERT_TRUE(ZtStringDecode(rtf, kZtStringEncodingNative, false, rtf_text));
    ASSERT_TRUE(m_local->Clear());
    ASSERT_TRUE(m_local->AddRtfText(rtf_text));
    EXPECT_EQ(Text(m_local), "first\nsecond");
    EXPECT_TRUE(m_local->HasStyledText());
    ZtValueRelease(rtf_text);
    ZtValueRelease(rtf);
    ZtValueRelease(html);
}

TEST_F(Clipboard, ImagesAreTakenByTheirSignature)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int kind; // 0 refused, else the kind it is offered as
    };
    const Case kCases[] = {
        {"PNG", std::string("\x89PNG\r\n\x1a\n", 8), kZtClipboardKindPng},
        {"short PNG", std::string("\x89PNG\r\n\x1a", 7), 0},
        {"GIF89a alone", "GIF89a", kZtClipboardKindGif},
        {"GIF87a", "GIF87a;", kZtClipboardKindGif},
        {"GIF88a", "GIF88a;", 0},
        {"JPEG of 9 bytes", std::string("\xff\xd8\xff\xe0....!", 9), kZtClipboardKindJpeg},
        {"JPEG of 8 bytes", std::string("\xff\xd8\xff\xdb....", 8), 0},
        {"JPEG of another marker", std::string("\xff\xd8\xff\xe1.....", 9), 0},
        {"text", "hello there", 0},
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(m_local->Clear());
        ZtDataRef data = Data(c.bytes);
        EXPECT_EQ(m_local->AddImage(data), c.kind != 0) << c.what;
        EXPECT_EQ(m_local->HasImage(), c.kind != 0) << c.what;
        EXPECT_EQ(m_local->HasPng(), c.kind == kZtClipboardKindPng) << c.what;
        EXPECT_EQ(m_local->HasGif(), c.kind == kZtClipboardKindGif) << c.what;
        EXPECT_EQ(m_local->HasJpeg(), c.kind == kZtClipboardKindJpeg) << c.what;
        ZtDataRef copy = nullptr;
        if (c.kind != 0 && m_local->CopyAsImage(copy)) {
            EXPECT_EQ(Bytes(copy), c.bytes) << c.what;
            ZtValueRelease(copy);
        }
        ZtValueRelease(data);
    }

    // PNG is preferred, then JPEG, then GIF.
    ASSERT_TRUE(m_local->Clear());
    ZtDataRef gif = Data("GIF89a"), jpeg = Data(std::string("\xff\xd8\xff\xe0....!", 9));
    ASSERT_TRUE(m_local->AddGif(gif));
    ASSERT_TRUE(m_local->AddJpeg(jpeg));
    ZtDataRef image = nullptr;
    ASSERT_TRUE(m_local->CopyAsImage(image));
    EXPECT_EQ(Bytes(image), Bytes(jpeg));
    for (ZtDataRef value : {gif, jpeg, image})
        ZtValueRelease(value);
}

TEST_F(Clipboard, ObjectsPrivateDataAndFilesKeepTheirForms)
{
    ZtDataRef objects = Data(std::string("\x00stream\x01", 8));
    ASSERT_TRUE(m_system->AddObjects(objects));
    EXPECT_TRUE(m_system->HasObjects());
    ZtDataRef copy = nullptr;
    ASSERT_TRUE(m_system->CopyAsObjects(copy));
    EXPECT_TRUE(ZtDataIsEqualTo(copy, objects));
    ZtValueRelease(copy);
    ZtValueRelease(objects);

    // Private data alone puts an empty item of the process's own on the system clipboard.
    ASSERT_TRUE(m_system->Clear());
    EXPECT_TRUE(m_system->IsEmpty());
    ASSERT_TRUE(m_system->SetPrivateData(ZtSTR("secret")));
    EXPECT_FALSE(m_system->IsEmpty());
    EXPECT_EQ(CountClipboardFormats(), 0);
    ASSERT_EQ(m_system->GetRawClipboard()->CountItems(), 1u);
    EXPECT_EQ(m_system->GetRawClipboard()->PeekItem(0)->CountRepresentations(), 0u);
    ZtValueRef value = nullptr;
    ASSERT_TRUE(m_system->CopyPrivateData(value));
    EXPECT_EQ(ZtTestText(static_cast<ZtStringRef>(value)), "secret");
    ZtValueRelease(value);

    // A file list is the drop block, with the paths as text beside it.
    ASSERT_TRUE(m_system->Clear());
    ASSERT_TRUE(m_system->AddFileList(ZtSTR("/tmp/a\n/tmp/b")));
    EXPECT_TRUE(m_system->HasFileList());
    EXPECT_EQ(Read(CF_TEXT), std::string("/tmp/a\n/tmp/b\0", 14));
    EXPECT_NE(Read(CF_HDROP), "(none)");
    ZtStringRef files = nullptr;
    ASSERT_TRUE(m_system->CopyAsFileList(files));
    EXPECT_EQ(ZtTestText(files), "/tmp/a\n/tmp/b");
    ZtValueRelease(files);
}

TEST_F(Clipboard, WritesUnderOneLockPublishOnceAtTheOutermostUnlock)
{
    ASSERT_TRUE(m_system->Lock(false));
    ASSERT_TRUE(m_system->Lock(false));
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(m_system->AddObjects(kZtEmptyData));
    ASSERT_TRUE(m_system->AddText(ZtSTR("x")));
    ASSERT_TRUE(m_system->Unlock());
    EXPECT_EQ(GetClipboardSequenceNumber(), before) << "nothing reaches the host inside the lock";
    ASSERT_TRUE(m_system->Unlock());
    EXPECT_EQ(GetClipboardSequenceNumber(), before + 1) << "published once";
    EXPECT_EQ(Read(CF_TEXT), std::string("x\0", 2));
    EXPECT_FALSE(m_system->IsLocked());
    EXPECT_TRUE(m_system->Unlock()) << "an unlock too many does nothing";

    // Another program's data is dropped before anything of ours is written.
    Place({{CF_TEXT, std::string("theirs\0", 7)}, {CF_WAVE, "RIFF"}});
    ZtDataRef png = Data(std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_TRUE(m_system->AddPng(png));
    ZtValueRelease(png);
    EXPECT_EQ(Read(CF_TEXT), "(none)");
    EXPECT_EQ(Read(CF_WAVE), "(none)");
    EXPECT_TRUE(m_system->HasPng());
}

TEST_F(Clipboard, ALockThatCantRefreshIsNotHeld)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(m_system->Lock(false));
    EXPECT_FALSE(m_system->IsLocked());
    EXPECT_FALSE(m_system->AddText(ZtSTR("x")));
    EXPECT_TRUE(m_system->Lock(true)) << "without a refresh nothing is asked of the host";
    m_system->Unlock();
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, TheDragBoardStartsLockedAndEmpty)
{
    ZtClipboard* board = ZtClipboardCreateDragboard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsLocked());
    EXPECT_TRUE(board->IsEmpty());
    ASSERT_TRUE(board->AddText(ZtSTR("dragged")));
    EXPECT_EQ(Text(board), "dragged");
    board->ReleaseAndReset();
    EXPECT_FALSE(board->IsEmpty()) << "the engine's own drag data stays";
    board->Release();
}

TEST_F(Clipboard, ACopyThatRunsOutOfMemoryStoresNothing)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure is a debug-build feature";
    ZtTestFailEachAllocation([&] {
        m_local->Clear();
        if (!m_local->AddText(ZtSTR("one\ntwo"))) {
            EXPECT_EQ(m_local->GetRawClipboard()->CountItems(), 0u) << "no form without the others";
            return false;
        }
        EXPECT_EQ(Types(m_local).size(), 6u);
        return true;
    });
}

} // namespace
