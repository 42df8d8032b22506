// The platform side of the clipboards: type strings and Windows formats, the process's data object
// as other programs read it, the file-list block, another program's data read back, and the
// bitmap a drag's image travels as.

#include "engine/platform/windows/clipboard_raw.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/image/image_bitmap.h"
#include "tests/support/test_text.h"

namespace {

ZtStringRef Str(const char* text)
{
    return ZtSTR(text);
}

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

std::string GlobalBytes(HGLOBAL memory)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    std::string copy(bytes, GlobalSize(memory));
    GlobalUnlock(memory);
    return copy;
}

std::string TypeOf(uint32_t format)
{
    ZtStringRef type = nullptr;
    if (!ZtWindowsClipboardTypeFromFormat(format, type)) return "(none)";
    std::string text = ZtTestText(type);
    ZtValueRelease(type);
    return text;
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

// An item of the process's own with `type` holding `bytes`.
struct OwnItem
{
    OwnItem() : clipboard(ZtRawClipboardCreateLocal()), item(clipboard->NewItem())
    {
        clipboard->AddItem(item);
    }
    ~OwnItem()
    {
        item->Release();
        clipboard->Release();
    }
    void Add(const char* type, const std::string& bytes)
    {
        ZtDataRef data = Data(bytes);
        EXPECT_TRUE(item->AddRepresentation(Str(type), data));
        ZtValueRelease(data);
    }
    std::vector<std::string> Types()
    {
        std::vector<std::string> types;
        for (uint32_t i = 0; i < item->CountRepresentations(); i++)
            types.push_back(ZtTestText(item->GetRepresentation(i)->GetTypeString()));
        return types;
    }
    ZtRawClipboard* clipboard;
    ZtRawClipboardItem* item;
};

TEST(RawClipboard, TypeStringsAndWindowsFormatsMapBothWays)
{
    struct Case
    {
        const char* type;
        uint32_t format;
    };
    const Case kStandard[] = {{"CF_TEXT", CF_TEXT},
                              {"cf_unicodetext", CF_UNICODETEXT},
                              {"CF_HDROP", CF_HDROP},
                              {"CF_LOCALE", CF_LOCALE},
                              {"", 0}};
    for (const Case& c : kStandard)
        EXPECT_EQ(ZtWindowsClipboardFormatFromType(Str(c.type)), c.format) << c.type;

    // Table names without a number and other names are registered, caselessly and once.
    const uint32_t rtf = ZtWindowsClipboardFormatFromType(Str("Rich Text Format"));
    EXPECT_GE(rtf, 0xC000u);
    EXPECT_EQ(ZtWindowsClipboardFormatFromType(Str("rich text format")), rtf);
    EXPECT_EQ(ZtClipboardFormatTable[kZtClipboardKindRtf].format, rtf);
    const uint32_t own = ZtWindowsClipboardFormatFromType(Str("org.example.private"));
    EXPECT_GE(own, 0xC000u);

    EXPECT_EQ(TypeOf(CF_TEXT), "CF_TEXT");
    EXPECT_EQ(TypeOf(CF_WAVE), "CF_WAVE");
    EXPECT_EQ(TypeOf(rtf), "Rich Text Format");
    EXPECT_EQ(TypeOf(own), "org.example.private");
    EXPECT_EQ(TypeOf(300), "300") << "a format without a name is its number";
    EXPECT_EQ(TypeOf(0), "(none)");

    // The kinds this platform does not store have no type string.
    for (uint32_t kind : {0u, 2u, 3u, 17u, 19u, 20u, 21u, 99u}) {
        ZtStringRef type = nullptr;
        EXPECT_FALSE(ZtRawClipboardKindGetTypeString(kind, type)) << kind;
    }
}

TEST(RawClipboard, OwnTextReachesOtherProgramsTerminatedWithItsLocale)
{
    OwnItem own;
    own.Add("CF_UNICODETEXT", std::string("h\0i\0", 4));
    own.Add("CF_TEXT", "hi");
    own.Add("cf_text", "ho");
    EXPECT_EQ(own.Types(), (std::vector<std::string>{"CF_UNICODETEXT", "CF_TEXT", "CF_LOCALE"}))
        << "an equal type replaces the data; the locale follows the native text once";

    IDataObject* object = own.item->GetDataObject();
    ASSERT_NE(object, nullptr);
    struct Case
    {
        uint32_t format;
        std::string bytes;
    };
    const Case kCases[] = {
        {CF_TEXT, std::string("ho\0", 3)},
        {CF_UNICODETEXT, std::string("h\0i\0\0\0", 6)},
        {CF_LOCALE, std::string("\x09\x04\0\0", 4)},
    };
    for (const Case& c : kCases) {
        FORMATETC request = {CLIPFORMAT(c.format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        ASSERT_EQ(object->GetData(&request, &medium), S_OK) << c.format;
        EXPECT_EQ(GlobalBytes(medium.hGlobal), c.bytes) << c.format;
        ReleaseStgMedium(&medium);
    }

    FORMATETC request = {CF_TEXT, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    EXPECT_EQ(object->GetData(&request, &medium), DV_E_LINDEX);
    request.lindex = -1;
    request.tymed = TYMED_ISTREAM;
    EXPECT_EQ(object->GetData(&request, &medium), DV_E_TYMED);
    request = {CF_WAVE, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(object->QueryGetData(&request), DV_E_FORMATETC);
    EXPECT_EQ(object->GetData(nullptr, &medium), E_INVALIDARG);
}

TEST(RawClipboard, EveryOfferedFormatCanBeAskedForAsOffered)
{
    OwnItem own;
    own.Add("CF_TEXT", "hi");
    own.Add("PNG", "\x89PNG");
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(own.item->GetDataObject()->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC format;
    ULONG fetched = 0;
    int offered = 0;
    while (formats->Next(1, &format, &fetched) == S_OK) {
        ++offered;
        STGMEDIUM medium = {};
        EXPECT_EQ(own.item->GetDataObject()->GetData(&format, &medium), S_OK) << format.cfFormat;
        ReleaseStgMedium(&medium);
    }
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(formats->Skip(1), S_FALSE);
    EXPECT_EQ(formats->Reset(), S_OK);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, &format, &fetched), S_OK);
    EXPECT_EQ(format.cfFormat, CF_TEXT);
    clone->Release();
    formats->Release();
}

TEST(RawClipboard, FileListsTravelAsDropFilesBlocks)
{
    ZtRawClipboard* clipboard = ZtRawClipboardCreateLocal();
    ZtDataRef block = nullptr;
    ASSERT_TRUE(clipboard->EncodeFileList(Str("C:\\a\nC:\\b"), block));
    const std::string expected = std::string("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20) +
                                 std::string("C\0:\0\\\0a\0\0\0C\0:\0\\\0b\0\0\0\0\0", 22);
    EXPECT_EQ(Bytes(block), expected);
    ZtStringRef text = nullptr;
    ASSERT_TRUE(clipboard->DecodeFileList(block, text));
    EXPECT_EQ(ZtTestText(text), "C:\\a\nC:\\b");
    ZtValueRelease(text);
    ZtValueRelease(block);

    struct Case
    {
        std::string block;
        bool decodes;
        const char* text;
    };
    const std::string narrow_header("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    const Case kCases[] = {
        {narrow_header + std::string("/x\0/y\0\0", 7), true, "/x\n/y"},
        {narrow_header + std::string("\0\0", 2), true, ""},
        {std::string("\x40\0\0\0", 4), false, ""},
        {std::string("\xff\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), false, ""},
    };
    for (const Case& c : kCases) {
        ZtDataRef data = Data(c.block);
        ZtStringRef decoded = nullptr;
        EXPECT_EQ(clipboard->DecodeFileList(data, decoded), c.decodes);
        if (decoded != nullptr) {
            EXPECT_EQ(ZtTestText(decoded), c.text);
            ZtValueRelease(decoded);
        }
        ZtValueRelease(data);
    }
    clipboard->Release();

    OwnItem own;
    own.Add("CF_HDROP", expected);
    EXPECT_EQ(own.Types(), (std::vector<std::string>{"CF_HDROP", "Preferred DropEffect"}));
    ZtDataRef effect = nullptr;
    ASSERT_TRUE(own.item->FindRepresentation(Str("Preferred DropEffect"))->GetData(effect));
    EXPECT_EQ(Bytes(effect), std::string("\x01\0\0\0", 4));
    ZtValueRelease(effect);
}

TEST(RawClipboard, AnotherProgramsTextLosesOnlyItsTerminator)
{
    Place({{CF_TEXT, std::string("ab\0\0", 4)},
           {CF_UNICODETEXT, std::string("a\0\0\0", 4)},
           {CF_WAVE, std::string("w\0", 2)}});
    ZtRawClipboard* clipboard = ZtRawClipboardCreateWindows();
    ASSERT_TRUE(clipboard->Refresh());
    EXPECT_TRUE(clipboard->HoldsExternalData());
    EXPECT_FALSE(clipboard->OwnsSystemClipboard());
    ZtRawClipboardItem* item = clipboard->PeekItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDataObject(), nullptr) << "a foreign item has no data object of ours";
    EXPECT_FALSE(item->AddRepresentation(Str("CF_TEXT"), kZtEmptyData));
    struct Case
    {
        const char* type;
        std::string bytes;
    };
    const Case kCases[] = {
        {"CF_TEXT", std::string("ab\0", 3)},
        {"CF_UNICODETEXT", std::string("a\0", 2)},
        {"CF_WAVE", std::string("w\0", 2)},
    };
    ASSERT_EQ(item->CountRepresentations(), 3u);
    for (const Case& c : kCases) {
        ZtRawClipboardRepresentation* representation = item->FindRepresentation(Str(c.type));
        ASSERT_NE(representation, nullptr) << c.type;
        ZtDataRef data = nullptr;
        ASSERT_TRUE(representation->GetData(data));
        EXPECT_EQ(Bytes(data), c.bytes) << c.type;
        ZtValueRelease(data);
    }
    EXPECT_EQ(item->FindRepresentation(Str("cf_text")), nullptr) << "items are searched exactly";
    EXPECT_FALSE(clipboard->HasChangedSinceRead());
    Place({});
    EXPECT_TRUE(clipboard->HasChangedSinceRead());
    clipboard->Release();
}

TEST(RawClipboard, TheDragBoardTakesAndDropsADragsDataObject)
{
    OwnItem source;
    source.Add("CF_TEXT", "dragged");
    auto* board = static_cast<ZtLocalRawClipboard*>(ZtRawClipboardCreateLocal());
    IDataObject* object = source.item->GetDataObject();
    board->TakeDataObject(object);
    ASSERT_TRUE(board->HoldsExternalData());
    ZtRawClipboardItem* item = board->PeekItem(0);
    board->TakeDataObject(object);
    EXPECT_EQ(board->PeekItem(0), item) << "the same drag keeps its item";
    ZtDataRef data = nullptr;
    ASSERT_TRUE(item->FindRepresentation(Str("CF_TEXT"))->GetData(data));
    EXPECT_EQ(Bytes(data), "dragged");
    ZtValueRelease(data);
    board->TakeDataObject(nullptr);
    EXPECT_FALSE(board->HoldsExternalData());
    EXPECT_EQ(board->CountItems(), 0u);
    board->Release();
}

} // namespace

namespace {

uint32_t Word(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

TEST(RawClipboard, DragImagesKeepAlphaOrAreCompositedOverWhite)
{
    // Premultiplied: transparent, opaque red, half-covered grey, and one that would meet the key.
    uint32_t pixels[4] = {0x00000000, 0xFFFF0000, 0x80404040, 0xFE000000};
    const ZtImageBitmap bitmap = {2, 2, 8, pixels, 1, 1};
    struct Case
    {
        uint32_t version;
        uint32_t header;
        uint32_t out[4];
    };
    const Case kCases[] = {
        {1536, 108, {0x00000000, 0xFFFF0000, 0x80404040, 0xFE000000}},
        {1280, 40, {0x010101, 0xFF0000, 0xBFBFBF, 0x020202}},
    };
    for (const Case& c : kCases) {
        ZtDataRef dib = nullptr;
        ASSERT_TRUE(ZtClipboardMakeDragImageDIB(bitmap, c.version, dib));
        const std::string bytes = Bytes(dib);
        ZtValueRelease(dib);
        ASSERT_EQ(bytes.size(), c.header + 16) << c.version;
        EXPECT_EQ(Word(bytes, 0), c.header);
        EXPECT_EQ(Word(bytes, 4), 2u);
        EXPECT_EQ(int32_t(Word(bytes, 8)), -2) << "rows top-down";
        EXPECT_EQ(Word(bytes, 12), 0x00200001u) << "one plane of 32 bits";
        EXPECT_EQ(Word(bytes, 16), 0u) << "no compression";
        if (c.header == 108) {
            EXPECT_EQ(Word(bytes, 40), 0x00FF0000u);
            EXPECT_EQ(Word(bytes, 52), 0xFF000000u);
            EXPECT_EQ(Word(bytes, 56), 0x57696E20u);
        }
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(Word(bytes, c.header + 4 * i), c.out[i]) << c.version << " pixel " << i;
    }
}

} // namespace
