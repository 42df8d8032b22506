// The common part of the object record: exact bytes of a plain record, round trips at every version,
// the script's placements, and records whose counts or extended block cannot be trusted.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/color_palette.h"
#include "engine/controls/eps.h"
#include "engine/controls/magnifier.h"
#include "engine/controls/scrollbar.h"

#include "engine/core/globals.h"
#include "engine/graphics/image/font_table.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/objects/group.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/object_record.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ObjectRecordTest : public testing::Test
{
protected:
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override { g_ioByteSwap = false; }

    static Bytes Save(ZtObject& object, uint32_t version, bool subclass_extended = false)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        EXPECT_EQ(object.Save(handle, false, subclass_extended, version), 0u);
        void* block = nullptr;
        size_t length = 0;
        Bytes bytes;
        if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
            bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
            ZtMemoryDeallocate(block);
        }
        return bytes;
    }
    static uint32_t Load(ZtObject& object, const Bytes& bytes, uint32_t version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint32_t status = object.Load(handle, version);
        ZtFileClose(handle);
        return status;
    }
    static ZtStringRef Text(const std::string& text)
    {
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithBytes(text.data(), uint32_t(text.size()), kZtStringEncodingUTF8, false,
                                            string));
        return string;
    }
    ZtStack m_stack;
};

TEST_F(ObjectRecordTest, APlainObjectAt8000HoldsOnlyTheFixedFields)
{
    ZtObject object;
    object.SetOwner(&m_stack);
    object.SetRect(ZtRectangle{1, 2, 30, 40});
    Bytes bytes = Save(object, 8000);
    // id 0, empty name (compact length 0), flags 0x960, colour set 0, count 0, attributes 0, rect,
    // check byte.
    const Bytes prefix = {0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x60, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 30, 0, 40};
    ASSERT_EQ(bytes.size(), prefix.size() + 1);
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));
}

TEST_F(ObjectRecordTest, RoundTripsAtEveryVersion)
{
    for (uint32_t version : {2400u, 2700u, 5500u, 7000u, 8000u}) {
        ZtObject source;
        source.SetOwner(&m_stack);
        source.StoreName(ZtNAME("Thing"));
        ZtStringRef script = Text("on mouseUp\nend mouseUp");
        source.SetScriptText(script);
        ZtValueRelease(script);
        ASSERT_TRUE(source.SetColor(kZtColorSlotBorder, ZtColor{1, 2, 3}, ZtSTR("red")));
        ASSERT_TRUE(source.SetColor(kZtColorSlotFore, ZtColor{4, 5, 6}, nullptr));
        ASSERT_TRUE(source.SetPattern(kZtColorSlotBack, 77));
        source.SetRect(ZtRectangle{-5, 6, 7, 8});
        source.SetExtraFlagQuiet(0x01, true);
        Bytes bytes = Save(source, version);

        ZtObject loaded;
        loaded.SetOwner(&m_stack);
        ASSERT_EQ(Load(loaded, bytes, version), 0u) << version;
        EXPECT_TRUE(loaded.HasName(ZtNAME("thing"))) << version;
        EXPECT_TRUE(
            ZtStringIsEqualTo(loaded.GetScriptText(), source.GetScriptText(), kZtStringOptionCompareExact))
            << version;
        ZtColor color = {};
        ZtStringRef name = nullptr;
        ASSERT_TRUE(loaded.GetColor(kZtColorSlotBorder, color, &name)) << version;
        EXPECT_EQ(color.blue, 3);
        EXPECT_TRUE(ZtStringIsEqualTo(name, ZtSTR("red"), kZtStringOptionCompareExact)) << version;
        ASSERT_TRUE(loaded.GetColor(kZtColorSlotFore, color, &name));
        EXPECT_EQ(name, nullptr) << "an empty name is stored as none";
        uint32_t pattern = 0;
        ASSERT_TRUE(loaded.GetPattern(kZtColorSlotBack, pattern));
        EXPECT_EQ(pattern, 77u);
        EXPECT_EQ(loaded.GetRect().x, -5);
        EXPECT_EQ(loaded.GetExtraFlags() & 0x01, 0x01) << version;
    }
}

TEST_F(ObjectRecordTest, TheCheckByteIsReadButNotTested)
{
    // Another writer's check byte reads as well as our own.
    ZtObject source;
    source.SetOwner(&m_stack);
    source.StoreId(1003);
    source.StoreName(ZtNAME("Thing"));
    for (uint32_t version : {2700u, 8000u}) {
        Bytes bytes = Save(source, version);
        bytes.back() ^= 0xFF;
        ZtObject loaded;
        loaded.SetOwner(&m_stack);
        EXPECT_EQ(Load(loaded, bytes, version), 0u) << version;
        EXPECT_EQ(loaded.GetId(), 1003u) << version;
    }
}

TEST_F(ObjectRecordTest, TextsAreWellFormedUtf8FromVersion7000)
{
    // A lone surrogate is written as its own three-byte sequence and reads back.
    const ZtChar kUnits[] = {'a', 0xD800, 'b', 0xD83D, 0xDE00};
    ZtStringRef odd = nullptr;
    ASSERT_TRUE(ZtStringCreateWithChars(kUnits, 5, odd));
    ZtObject source;
    source.SetOwner(&m_stack);
    source.SetScriptText(odd);
    Bytes bytes = Save(source, 8000);
    ZtObject loaded;
    loaded.SetOwner(&m_stack);
    ASSERT_EQ(Load(loaded, bytes, 8000), 0u);
    EXPECT_TRUE(ZtStringIsEqualTo(loaded.GetScriptText(), odd, kZtStringOptionCompareExact));
    ZtValueRelease(odd);

    // Bytes that no writer makes: a stray continuation, a lead cut short, an overlong form, a code
    // point past U+10FFFF.
    for (const std::string& name :
         {std::string("a\x80"),
          std::string("\xC3"
                      "a"),
          std::string("\xC0\xAF"), std::string("\xE0\x80\xAF"), std::string("\xF4\x90\x80\x80")}) {
        Bytes record = {0, 0, 0, 0, 0, uint8_t(name.size())};
        record.insert(record.end(), name.begin(), name.end());
        // Flags, colour set and count, attributes, rect; the check byte of id 0 and flags 0.
        record.insert(record.end(), 4 + 2 + 2 + 2 + 8, 0);
        record.push_back(ZtObjectRecordCheckByte(0, 0));
        ZtObject read;
        read.SetOwner(&m_stack);
        EXPECT_EQ(Load(read, record, 8000), 2u) << testing::PrintToString(name);
        // The same record with a plain name reads.
        std::fill(record.begin() + 6, record.begin() + 6 + long(name.size()), 'x');
        EXPECT_EQ(Load(read, record, 8000), 0u) << testing::PrintToString(name);
    }
}

TEST_F(ObjectRecordTest, ARecordBefore1301CarriesItsFontInline)
{
    // id, name, flags with text attributes, the font name, text height, size and style, then no
    // colours, no attributes and the rectangle.
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ASSERT_EQ(ZtIOWriteUInt32(1001, out), 0u);
    ASSERT_EQ(ZtIOWriteNameVersioned(ZtNAME("old"), out, false, 2), 0u);
    ASSERT_EQ(ZtIOWriteUInt32(0x960 | kZtObjectFlagOwnTextAttributes, out), 0u);
    ASSERT_EQ(ZtIOWriteCString("Geneva", out, 2), 0u);
    for (uint16_t word : {uint16_t(20), uint16_t(9), uint16_t(0x1000), uint16_t(0), uint16_t(0), uint16_t(0)})
        ASSERT_EQ(ZtIOWriteUInt16(word, out), 0u);
    for (int16_t edge : {int16_t(1), int16_t(2), int16_t(30), int16_t(40)})
        ASSERT_EQ(ZtIOWriteInt16(edge, out), 0u);
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    Bytes bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    ZtMemoryDeallocate(block);

    ZtObject loaded;
    loaded.SetOwner(&m_stack);
    ASSERT_EQ(Load(loaded, bytes, 1200), 0u);
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    EXPECT_EQ(loaded.GetFontAttrs(name, size, style) & 0x07, 0x07);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(name, ZtNAME("Geneva")));
    EXPECT_EQ(size, 9);
    EXPECT_EQ(style, 0x1000);
    EXPECT_EQ(loaded.GetFlags() & kZtObjectFlagOwnTextAttributes, 0u);
    EXPECT_EQ(loaded.GetTextHeight(), 20);
    EXPECT_EQ(loaded.GetRect().width, 30);
}

TEST_F(ObjectRecordTest, ARecordWrittenWithoutAFontTableNamesNoFont)
{
    ZtFontTableClear();
    ZtObject object;
    object.SetOwner(&m_stack);
    ASSERT_TRUE(object.SetFontAttrs(ZtNAME("Courier"), 12, 0));
    Bytes bytes = Save(object, 8000);
    ASSERT_GE(bytes.size(), 8u);
    // id (4 bytes), the name's compact length (2), then the flags word.
    uint32_t flags = uint32_t(bytes[6]) << 24 | uint32_t(bytes[7]) << 16 | uint32_t(bytes[8]) << 8 | bytes[9];
    EXPECT_EQ(flags & kZtObjectFlagOwnTextAttributes, 0u) << "no index that would name another font";
    ZtObject loaded;
    loaded.SetOwner(&m_stack);
    ASSERT_EQ(Load(loaded, bytes, 8000), 0u);
}

TEST_F(ObjectRecordTest, ALongScriptBelow7000TakesTheLongForm)
{
    ZtObject source;
    source.SetOwner(&m_stack);
    ZtStringRef script = Text("--" + std::string(70000, 'x'));
    source.SetScriptText(script);
    ZtValueRelease(script);
    Bytes bytes = Save(source, 5500);
    // flags word (after id and the one-zero name) has the script bit cleared.
    uint32_t flags =
        (uint32_t(bytes[7]) << 24) | (uint32_t(bytes[8]) << 16) | (uint32_t(bytes[9]) << 8) | bytes[10];
    EXPECT_EQ(flags & kZtObjectFlagHasScript, 0u);
    ZtObject loaded;
    loaded.SetOwner(&m_stack);
    ASSERT_EQ(Load(loaded, bytes, 5500), 0u);
    EXPECT_EQ(ZtStringGetLength(loaded.GetScriptText()), 70002u);
}

TEST_F(ObjectRecordTest, TheScriptGoesIntoTheExtendedBlockWhenThereIsOne)
{
    ZtObject source;
    source.SetOwner(&m_stack);
    ZtStringRef script = Text("on a\nend a");
    source.SetScriptText(script);
    ZtValueRelease(script);
    // A subclass with extended data of its own asks for the block.
    Bytes bytes = Save(source, 5500, true);
    // After id, the empty name (a 16-bit zero length), flags, colour set and count: the attribute
    // word.
    uint16_t attributes = uint16_t((bytes[14] << 8) | bytes[15]);
    EXPECT_EQ(attributes & 0x0110, 0x0110) << "extended block with the script inside it";
    // Rect (8 bytes), then the block's count and the script as a zero-terminated native string.
    ASSERT_GT(bytes.size(), 28u + 11u);
    EXPECT_EQ(std::memcmp(&bytes[28], "on a\nend a", 10), 0);
    EXPECT_EQ(bytes[38], 0);
    ZtObject loaded;
    loaded.SetOwner(&m_stack);
    ASSERT_EQ(Load(loaded, bytes, 5500), 0u);
    EXPECT_TRUE(
        ZtStringIsEqualTo(loaded.GetScriptText(), source.GetScriptText(), kZtStringOptionCompareExact));
}

// Offsets into the record of a nameless object at 5500: id 4, name 2 (a zero length), flags 4.
constexpr size_t kColorSetAt = 10;

TEST_F(ObjectRecordTest, CountsThatDisagreeWithTheSlotBitsAreCorrupt)
{
    ZtObject source;
    source.SetOwner(&m_stack);
    ASSERT_TRUE(source.SetColor(kZtColorSlotFore, ZtColor{1, 1, 1}, nullptr));
    Bytes good = Save(source, 5500);
    ASSERT_EQ(good[kColorSetAt + 1], 0x01);
    struct Case
    {
        size_t at;
        uint8_t value;
    } const kCases[] = {
        {kColorSetAt + 1, 0x03}, // two colour slots, one colour
        {kColorSetAt + 3, 0x02}, // one colour slot, count 2
        {kColorSetAt, 0x01},     // a pattern slot without a pattern id
    };
    for (const Case& c : kCases) {
        Bytes bad = good;
        bad[c.at] = c.value;
        ZtObject loaded;
        loaded.SetOwner(&m_stack);
        EXPECT_EQ(Load(loaded, bad, 5500), 2u) << c.at;
    }
}

TEST_F(ObjectRecordTest, AnExtendedBlockTooShortForItsScriptIsCorrupt)
{
    // A nameless record at 5500 with an extended block of `count` bytes holding `content`.
    auto record = [](uint32_t count, const Bytes& content) {
        Bytes bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x60, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(count >> shift));
        bytes.insert(bytes.end(), content.begin(), content.end());
        bytes.push_back(ZtObjectRecordCheckByte(0, 0x0960));
        return bytes;
    };
    struct Case
    {
        uint32_t count;
        Bytes content;
        uint32_t status;
    } const kCases[] = {
        {2, {0, 0}, 0},        // an empty script and the trailing zero
        {3, {'a', 0, 0}, 0},   // a script of one character
        {1, {0}, 2},           // no room for both zeros
        {0, {}, 2},            // nothing at all
        {3, {'a', 'b', 0}, 2}, // the script's zero is the trailing one
        {3, {'a', 0, 7}, 2},   // the trailing byte is not zero
    };
    for (const Case& c : kCases) {
        ZtObject loaded;
        loaded.SetOwner(&m_stack);
        EXPECT_EQ(Load(loaded, record(c.count, c.content), 5500), c.status) << c.count;
    }
}

// The object's own record of a control (not the group record around it), saved and loaded back.
Bytes SaveBase(ZtObject& object, uint32_t version)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    EXPECT_EQ(object.ZtObject::Save(handle, false, false, version), 0u) << version;
    void* block = nullptr;
    size_t length = 0;
    Bytes bytes;
    if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
        bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
        ZtMemoryDeallocate(block);
    }
    return bytes;
}

TEST_F(ObjectRecordTest, AControlKeepsItsEffectsLayerModeAndThemeAtEveryVersion)
{
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        ZtGroup source;
        source.SetOwner(&m_stack);
        ZtBitmapEffectsRef effects = nullptr;
        ASSERT_TRUE(ZtMemoryNew(effects));
        effects->mask = (1u << kZtBitmapEffectKindDropShadow) | (1u << kZtBitmapEffectKindColorOverlay);
        ZtBitmapEffectInitDefaults(effects->effects[kZtBitmapEffectKindDropShadow],
                                   kZtBitmapEffectKindDropShadow);
        ZtBitmapEffectInitDefaults(effects->effects[kZtBitmapEffectKindColorOverlay],
                                   kZtBitmapEffectKindColorOverlay);
        effects->effects[kZtBitmapEffectKindDropShadow].color = 0xFF102030;
        effects->effects[kZtBitmapEffectKindDropShadow].distance = 9;
        source.SetBitmapEffects(effects);
        source.LoadLayerMode(2);
        source.SetOwnTheme(2);
        source.SetOwnThemeClass(16);
        Bytes bytes = SaveBase(source, version);

        ZtGroup loaded;
        loaded.SetOwner(&m_stack);
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ASSERT_EQ(loaded.ZtObject::Load(handle, version), 0u) << version;
        ZtFileClose(handle);
        const ZtBitmapEffects* read = loaded.GetBitmapEffects();
        ASSERT_NE(read, nullptr) << version;
        EXPECT_EQ(read->mask, effects->mask) << version;
        EXPECT_EQ(read->effects[kZtBitmapEffectKindDropShadow].color, 0xFF102030u);
        EXPECT_EQ(read->effects[kZtBitmapEffectKindDropShadow].distance, 9);
        EXPECT_EQ(loaded.GetLayerMode(), 2) << version;
        EXPECT_EQ(loaded.GetOwnTheme(), 2) << version;
        EXPECT_EQ(loaded.GetOwnThemeClass(), 16) << version;
    }
}

TEST_F(ObjectRecordTest, ABehaviourReferenceIsKeptAtEveryVersion)
{
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        ZtObject source;
        source.SetOwner(&m_stack);
        ZtBehaviorUse* use = ZtBehaviorAcquire(&source, 1005, ZtNAME("Library"));
        ASSERT_NE(use, nullptr);
        source.StoreBehaviorUse(use);
        Bytes bytes = Save(source, version);

        ZtObject loaded;
        loaded.SetOwner(&m_stack);
        ASSERT_EQ(Load(loaded, bytes, version), 0u) << version;
        ASSERT_NE(loaded.GetBehaviorUse(), nullptr) << version;
        EXPECT_EQ(loaded.GetBehaviorUse()->GetBehavior()->GetObjectId(), 1005u);
        EXPECT_TRUE(
            ZtStringIsEqualToCString(ZtNameGetString(loaded.GetBehaviorUse()->GetBehavior()->GetStackName()),
                                     "Library", kZtStringOptionCompareExact))
            << version;
    }
}

TEST_F(ObjectRecordTest, ExtendedPartsAreReadInTheirOrder)
{
    // A behaviour reference comes before the text attributes: its bytes must not be taken for
    // them, and the theme names after them are read by name (an unknown name gives 0).
    ZtSystemFileHandle* writer = ZtFileCreateMemoryWriter();
    {
        ZtObjectOutputStream out(writer);
        ZtStringRef stack = Text("Library"), empty = Text(""), theme = Text("legacy"),
                    kind = Text("nonsense");
        uint32_t length = 2 + 4 + ZtObjectOutputStream::MeasureString(stack, true) +
                          ZtObjectOutputStream::MeasureString(empty, true) + 1 +
                          ZtObjectOutputStream::MeasureString(theme, true) +
                          ZtObjectOutputStream::MeasureString(kind, true);
        ASSERT_EQ(out.WriteTag(0x02 | 0x10 | 0x20, length), 0u);
        ASSERT_EQ(out.WriteUInt8(1), 0u);
        ASSERT_EQ(out.WriteUInt8(0x80), 0u);
        ASSERT_EQ(out.WriteUInt32(1005), 0u);
        ASSERT_EQ(out.WriteString(stack, true), 0u);
        ASSERT_EQ(out.WriteString(empty, true), 0u);
        ASSERT_EQ(out.WriteUInt8(0x05), 0u);
        ASSERT_EQ(out.WriteString(theme, true), 0u);
        ASSERT_EQ(out.WriteString(kind, true), 0u);
        ASSERT_EQ(out.Flush(), 0u);
        for (ZtStringRef text : {stack, empty, theme, kind})
            ZtValueRelease(text);
    }
    void* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(writer, block, size), 0u);
    ZtSystemFileHandle* reader = ZtFileCreateMemoryReader(block, size);
    ZtObject object;
    object.SetOwner(&m_stack);
    object.SetOwnThemeClass(3);
    {
        ZtObjectInputStream in(reader, uint32_t(size));
        EXPECT_EQ(object.LoadExtendedProps(in, 8000, uint32_t(size)), 0u);
    }
    ZtFileClose(reader);
    ZtMemoryDeallocate(block);
    EXPECT_EQ(object.GetTextAttributeSet() & 0x07, 0x05);
    EXPECT_EQ(object.GetOwnTheme(), 2);
    EXPECT_EQ(object.GetOwnThemeClass(), 0);
}

TEST_F(ObjectRecordTest, LoadFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocations cannot be made to fail";
    ZtObject source;
    source.SetOwner(&m_stack);
    source.StoreName(ZtNAME("Named"));
    ASSERT_TRUE(source.SetColor(kZtColorSlotHilite, ZtColor{1, 1, 1}, ZtSTR("gray")));
    ZtStringRef script = Text("on a\nend a");
    source.SetScriptText(script);
    ZtValueRelease(script);
    for (uint32_t version : {5500u, 8000u}) {
        Bytes bytes = Save(source, version);
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ASSERT_NE(handle, nullptr);
        // The record readers report a failure by their status alone, with no error left pending.
        uint64_t failing = 0;
        for (uint64_t n = 1; n < 1000; ++n) {
            ZtObject loaded;
            loaded.SetOwner(&m_stack);
            handle->Seek(0, kZtFileSeekFromStart);
            ZtMemoryDebugFailAt(n);
            uint32_t status = loaded.Load(handle, version);
            ZtMemoryDebugFailAt(0);
            ZtErrorRef error = nullptr;
            EXPECT_FALSE(ZtErrorCatch(error)) << version << " at " << n;
            ZtValueRelease(error);
            if (status == 0) break;
            EXPECT_EQ(status, 2u) << version << " at " << n;
            ++failing;
        }
        EXPECT_GT(failing, 0u) << version;
        ZtFileClose(handle);
    }
}

// Controls whose own extended block holds nothing of theirs write an empty tag and then the
// object's parts: the save ends, and the parts read back.
TEST_F(ObjectRecordTest, ControlsWithAnEmptyBlockOfTheirOwnKeepTheObjectsParts)
{
    const struct
    {
        const char* what;
        std::function<ZtControl*()> make;
    } kCases[] = {
        {"scrollbar", [] { return new ZtScrollbar; }},
        {"eps", [] { return new ZtEps; }},
        {"magnifier", [] { return new ZtMagnifier; }},
        {"colour palette", [] { return new ZtColorPalette; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ZtControl> source(c.make());
        source->SetOwner(&m_stack);
        source->LoadLayerMode(2);
        Bytes bytes = Save(*source, 8000);
        ASSERT_GT(bytes.size(), 1u);
        EXPECT_LT(bytes.size(), 4096u);
        std::unique_ptr<ZtControl> loaded(c.make());
        loaded->SetOwner(&m_stack);
        // The record follows the control's tag byte.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
        EXPECT_EQ(loaded->Load(handle, 8000), 0u);
        EXPECT_EQ(size_t(handle->Tell()), bytes.size() - 1);
        ZtFileClose(handle);
        EXPECT_EQ(loaded->GetLayerMode(), 2);
    }
}

} // namespace
