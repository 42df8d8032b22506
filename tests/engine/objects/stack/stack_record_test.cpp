// The stack record: what each format version keeps, the version rules of older files, the stack
// files text, damaged and truncated records, and the state a failed save must give back.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/font_table.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace {

std::string Utf8(ZtStringRef string)
{
    return ZtTestUtf8(string);
}

// A writer that refuses every write once `limit` bytes are written.
class FailingWriter : public ZtMemoryFileHandle
{
public:
    explicit FailingWriter(uint64_t limit) : m_limit(limit) {}
    // A write that would cross the limit is refused whole and not counted. With a limit of 7, a
    // first write of 4 bytes passes and a second of 4 is refused, since 8 is above 7; the count
    // stays at 4. A limit of 0 refuses the first byte.
    bool Write(const void* bytes, uint64_t count) override
    {
        if (m_written + count > m_limit) return false;
        m_written += count;
        return ZtMemoryFileHandle::Write(bytes, count);
    }

private:
    uint64_t m_limit;
    uint64_t m_written = 0;
};

class StackRecord : public testing::Test
{
protected:
    void SetUp() override
    {
        // The byte order and the font table are global, so both are set here and put back in
        // TearDown; fonts left by one test would otherwise be in the table when the next one
        // saves.
        g_ioByteSwap = true;
        ZtFontTableClear();
    }
    void TearDown() override
    {
        g_ioByteSwap = false;
        ZtFontTableClear();
    }

    // Answers the bare record, without a file header or an end byte; tests that load it append the
    // zero byte themselves. The block taken from the writer is copied and freed here.
    static std::string Save(ZtStack& stack, uint32_t version)
    {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        EXPECT_EQ(stack.Save(out, false, false, version), 0u);
        void* block = nullptr;
        size_t length = 0;
        std::string bytes;
        if (ZtFileTakeMemoryBuffer(out, block, length) == 0) {
            bytes.assign(static_cast<char*>(block), length);
            ZtMemoryDeallocate(block);
        }
        return bytes;
    }

    // Reads a stack record and its substacks; the answer's stack is null on failure.
    static uint32_t Load(const std::string& bytes, uint32_t version, ZtStack*& r_stack,
                         int64_t* r_left = nullptr)
    {
        // Cleared first, so that a caller's pointer from an earlier load cannot pass for the
        // result of a failed one.
        r_stack = nullptr;
        ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint8_t tag = 0;
        // The tag is read here because LoadByTag expects it already taken from the file. Each
        // later step runs only while the status is 0, so the first failure is the one answered.
        uint32_t status = ZtIOReadUInt8(&tag, in);
        ZtStack* stack = new ZtStack;
        if (status == 0) status = stack->LoadByTag(in, version, tag);
        if (status == 0) status = stack->LoadSubstacks(in, version);
        // Must be measured before the handle is closed. It is also set when loading fails, and
        // then tells how much was left unread.
        if (r_left != nullptr) *r_left = int64_t(bytes.size()) - in->Tell();
        ZtFileClose(in);
        // A failed load destroys the half-built stack, so the truncation tests also exercise the
        // destructor on whatever had been read up to the cut.
        if (status != 0)
            delete stack;
        else
            r_stack = stack;
        return status;
    }

    // A stack that sets every part of the record that has a flag.
    static void Fill(ZtStack& stack)
    {
        stack.StoreName(ZtNAME("Main"));
        stack.SetTitle(ZtSTR("The title"));
        // The two values together are 0x23f. Bit 5, the 0x20, is what lets the window shape below
        // be written; without it the id 1077 would not come back.
        stack.SetDecorations(0x21f | 0x20);
        stack.SetWindowShape(1077);
        stack.SetIcon(1033);
        // The smallest size is 40 by 50 and the largest 1280 by 1000. The height is kept off 1024
        // because 1280 by 1024 is read back as no limit.
        stack.SetSizeLimits(40, 50, 1280, 1000);
        stack.SetExternals(ZtSTR("a.dll\nb.dll"));
        ASSERT_TRUE(stack.ParseStackFiles(ZtSTR("Lib,/tmp/lib.stk\nOther,other.stk")));
        stack.SetMenubar(ZtNAME("Menu Bar"));
        stack.ChangeFlags(kZtStackFlagMenubar, true);
        // The braces zero the structure, so hilite_color_name, which is not set below, stays null;
        // the load test relies on that. The two names that are set are retained, since the
        // structure holds references of its own, and the stack takes over the structure.
        auto* link = new ZtStackLinkAttributes{};
        link->color = {1, 2, 3};
        link->color_name = ZtRetain(ZtSTR("blue"));
        link->hilite_color = {4, 5, 6};
        link->visited_color = {7, 8, 9};
        link->visited_color_name = ZtRetain(ZtSTR("purple"));
        link->underline = 1;
        stack.SetLinkAttributes(link);
        auto* group = new ZtGroup;
        // The group needs its id before the card refers to it, as the card's reference carries
        // that id.
        group->StoreId(stack.NewId());
        group->SetOwner(&stack);
        stack.AppendControl(group);
        auto* card = new ZtCard;
        stack.AppendCard(card);
        card->StoreId(stack.NewId());
        ASSERT_TRUE(card->AddObject(group));
        auto* sub = new ZtStack;
        sub->StoreName(ZtNAME("Sub"));
        sub->SetTitle(ZtSTR("Sub title"));
        stack.AppendSubstack(sub);
    }
};

TEST_F(StackRecord, EveryVersionLoadsBackWhatItHolds)
{
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtStack stack;
        Fill(stack);
        // The appended zero byte stands for the end of the file that follows the record and its
        // substacks.
        std::string bytes = Save(stack, version) + '\0';
        ZtStack* loaded = nullptr;
        int64_t left = -1;
        ASSERT_EQ(Load(bytes, version, loaded, &left), 0u);
        EXPECT_EQ(left, 1) << "the end byte is left to the caller";
        EXPECT_EQ(Utf8(ZtNameGetString(loaded->GetName())), "Main");
        EXPECT_EQ(Utf8(loaded->GetTitle()), "The title");
        EXPECT_EQ(loaded->GetDecorations(), 0x21f | 0x20);
        EXPECT_EQ(loaded->GetWindowShape(), 1077u);
        EXPECT_EQ(loaded->GetIcon(), 1033u);
        EXPECT_EQ(loaded->GetMaxWidth(), 1280u);
        EXPECT_EQ(loaded->GetMaxHeight(), 1000u) << "only 1280 by 1024 means no limit";
        EXPECT_EQ(loaded->GetMinHeight(), 50u);
        EXPECT_EQ(Utf8(loaded->GetExternals()), "a.dll\nb.dll");
        ZtStringRef files = nullptr;
        ASSERT_TRUE(loaded->FormatStackFiles(files));
        EXPECT_EQ(Utf8(files), "Lib,/tmp/lib.stk\nOther,other.stk");
        ZtValueRelease(files);
        EXPECT_EQ(Utf8(ZtNameGetString(loaded->GetMenubar())), "Menu Bar");
        const ZtStackLinkAttributes* link = loaded->GetOwnLinkAttributes();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->hilite_color.green, 5);
        EXPECT_EQ(Utf8(link->color_name), "blue");
        EXPECT_EQ(link->hilite_color_name, nullptr) << "an empty colour name is none";
        EXPECT_EQ(Utf8(link->visited_color_name), "purple");
        EXPECT_EQ(link->underline, 1);
        EXPECT_EQ(loaded->GetSavedRect().width, loaded->GetRect().width);
        ASSERT_NE(loaded->GetSubstacks(), nullptr);
        EXPECT_EQ(Utf8(loaded->GetSubstacks()->GetTitle()), "Sub title");
        EXPECT_EQ(loaded->GetSubstacks()->GetOwner(), loaded);
        // The lists are circular: an object alone in its list is its own Next, so this comparison
        // proves there is no second substack.
        EXPECT_EQ(loaded->GetSubstacks()->Next(), loaded->GetSubstacks()) << "one substack";
        // The versions in this loop do not get the old-format bit; the 2400 case in
        // OlderVersionsFollowTheirRules does.
        EXPECT_EQ((loaded->GetFlags() & kZtStackFlagOldFormat) != 0, false);
        delete loaded;
    }
}

TEST_F(StackRecord, CardsAndGroupsLoadBackAndSharedGroupsAreMarkedByPlacement)
{
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtStack stack;
        ZtGroup* groups[3] = {};
        // The loop variable is a reference to the pointer, so the array itself is filled and the
        // ids can be compared after the load.
        for (ZtGroup*& group : groups) {
            group = new ZtGroup;
            group->StoreId(stack.NewId());
            group->SetOwner(&stack);
            stack.AppendControl(group);
        }
        ZtCard* cards[2] = {};
        for (ZtCard*& card : cards) {
            card = new ZtCard;
            stack.AppendCard(card);
            card->StoreId(stack.NewId());
        }
        // Group 0 on both cards, group 1 on none, group 2 on the second card only.
        ASSERT_TRUE(cards[0]->AddObject(groups[0]));
        ASSERT_TRUE(cards[1]->AddObject(groups[0]));
        ASSERT_TRUE(cards[1]->AddObject(groups[2]));
        std::string bytes = Save(stack, version) + '\0';
        ZtStack* loaded = nullptr;
        ASSERT_EQ(Load(bytes, version, loaded), 0u);
        // Marking is a separate step over the whole stack, because it depends on how many cards
        // refer to each group; the Load helper does not do it.
        loaded->MarkSharedGroups();
        ASSERT_NE(loaded->GetCards(), nullptr);
        EXPECT_EQ(loaded->GetCard(), loaded->GetCards()) << "the first card loaded is current";
        ZtCard* second = static_cast<ZtCard*>(loaded->GetCards()->Next());
        EXPECT_EQ(second->GetId(), cards[1]->GetId());
        ASSERT_NE(second->GetObjectRefs(), nullptr);
        EXPECT_EQ(second->GetObjectRefs()->GetId(), groups[0]->GetId()) << "references in layer order";
        // Exactly one placement makes a group unshared. Group 0 sits on two cards and group 1 on
        // none, and both count as shared; group 2 sits on one and does not.
        bool shared[3] = {true, true, false};
        for (int i = 0; i < 3; ++i) {
            // Groups are found again by their ids, not by position, so this also checks that the
            // ids survive the file.
            auto* group = static_cast<ZtGroup*>(loaded->FindControlById(47, groups[i]->GetId()));
            ASSERT_NE(group, nullptr) << i;
            EXPECT_EQ(group->IsShared(), shared[i]) << i;
        }
        delete loaded;
    }
}

TEST_F(StackRecord, FontsGoThroughTheFontTableAndComeBack)
{
    struct Font
    {
        std::string name;
        uint16_t size, style;
        // Among these bits 0x01 is the font name, and 0x06 covers size and style together.
        uint8_t own; // the attributes the object sets itself
    };
    // Takes the font an object answers and, beside it, which parts it set itself. Without the
    // mask, a value the object had merely taken over from elsewhere could come back as its own and
    // the comparison would not show it.
    auto font_of = [](const ZtObject* object) {
        ZtNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        object->GetFontAttrs(name, size, style);
        return Font{Utf8(ZtNameGetString(name)), size, style, uint8_t(object->GetTextAttributeSet() & 0x07)};
    };
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtStack stack;
        stack.StoreName(ZtNAME("Fonts"));
        ASSERT_TRUE(stack.SetFontAttrs(ZtNAME("Courier"), 12, kZtTextStylePlain));
        auto* group = new ZtGroup;
        group->StoreId(stack.NewId());
        group->SetOwner(&stack);
        stack.AppendControl(group);
        // The mask picks the name alone, so the zeros passed for size and style are not settings.
        // The card below does the opposite: it sets size and style and passes no name.
        ASSERT_TRUE(group->SetFontAttrsMasked(0x01, ZtNAME("Verdana"), 0, 0));
        auto* card = new ZtCard;
        stack.AppendCard(card);
        card->StoreId(stack.NewId());
        ASSERT_TRUE(card->AddObject(group));
        ASSERT_TRUE(card->SetFontAttrsMasked(0x06, nullptr, 18, kZtTextStyleItalic));
        auto* sub = new ZtStack;
        sub->StoreName(ZtNAME("Sub"));
        ASSERT_TRUE(sub->SetFontAttrs(ZtNAME("Times"), 10, kZtTextStyleUnderline));
        stack.AppendSubstack(sub);

        std::string bytes = Save(stack, version) + '\0';
        ZtStack* loaded = nullptr;
        ASSERT_EQ(Load(bytes, version, loaded), 0u);
        ZtCard* loaded_card = loaded->GetCards();
        ZtControl* loaded_group = loaded->GetControls();
        ASSERT_NE(loaded_card, nullptr);
        ASSERT_NE(loaded_group, nullptr);
        const struct
        {
            const char* what;
            const ZtObject* object;
            const ZtObject* source;
        } kObjects[] = {
            {"stack", loaded, &stack},
            {"card", loaded_card, card},
            {"group", loaded_group, group},
            {"substack", loaded->GetSubstacks(), sub},
        };
        // The source objects are still alive and are asked in the same way as the loaded ones, so
        // the expected fonts need no second list of literals.
        for (const auto& c : kObjects) {
            Font want = font_of(c.source), got = font_of(c.object);
            EXPECT_EQ(got.name, want.name) << c.what;
            EXPECT_EQ(got.size, want.size) << c.what;
            EXPECT_EQ(got.style, want.style) << c.what;
            EXPECT_EQ(got.own, want.own) << c.what << ": only what it set itself";
        }
        EXPECT_EQ(loaded->GetFlags() & kZtStackFlagFontIndex, 0u) << "the kept index is spent";
        delete loaded;
    }
}

TEST_F(StackRecord, ClipsLoadBackWithTheirIdsAtEveryVersion)
{
    // Copies the text into a block from the engine's allocator, which the clip then takes over;
    // the test does not free it. The length comes from strlen, so the text must not contain a zero
    // byte: "\x01\x80\xff" gives 3.
    auto bytes_of = [](const char* text) {
        size_t length = std::strlen(text);
        uint8_t* block = nullptr;
        EXPECT_TRUE(ZtMemoryAllocateTyped(length, block));
        std::memcpy(block, text, length);
        return block;
    };
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        ZtStack stack;
        stack.StoreName(ZtNAME("Clips"));
        auto* beep = new ZtAudioClip;
        beep->StoreName(ZtNAME("beep"));
        beep->SetSamples(bytes_of("\x01\x80\xff"), 3);
        // The order is format, channels, sample size and rate, as the getters below confirm.
        // Format and channels are both 2, so a swap of those two would go unseen.
        beep->SetFormat(2, 2, 1, 22050);
        beep->SetLoudness(40);
        stack.AppendAudioClip(beep);
        auto* quiet = new ZtAudioClip; // full loudness, no samples
        stack.AppendAudioClip(quiet);
        auto* movie = new ZtVideoClip;
        movie->StoreName(ZtNAME("movie"));
        movie->SetData(bytes_of("moov"), 4);
        // Half of 65535 is 32767.5, and the fraction is lost in the file, so the scale comes back
        // as 32767/65535, about 0.49999.
        movie->SetScale(0.5);
        movie->SetFrameRate(24);
        stack.AppendVideoClip(movie);
        auto* plain = new ZtVideoClip;
        // Twice 65535 is 131070, which needs 17 bits and would not survive a 16-bit field. It is a
        // whole number of steps, so this scale comes back exactly.
        plain->SetScale(2);
        stack.AppendVideoClip(plain);

        ZtStack* loaded = nullptr;
        ASSERT_EQ(Load(Save(stack, version) + '\0', version, loaded), 0u);
        auto* audio = static_cast<ZtAudioClip*>(loaded->GetAudioClips());
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->GetType(), 42u);
        EXPECT_EQ(audio->GetId(), beep->GetId());
        EXPECT_EQ(Utf8(ZtNameGetString(audio->GetName())), "beep");
        ASSERT_EQ(audio->GetSize(), 3u);
        EXPECT_EQ(std::memcmp(audio->GetSamples(), "\x01\x80\xff", 3), 0);
        EXPECT_EQ(audio->GetFormat(), 2);
        EXPECT_EQ(audio->GetChannels(), 2);
        EXPECT_EQ(audio->GetSampleSize(), 1);
        EXPECT_EQ(audio->GetRate(), 22050);
        EXPECT_EQ(audio->GetLoudness(), 40);
        auto* second = static_cast<ZtAudioClip*>(audio->Next());
        EXPECT_EQ(second->GetId(), quiet->GetId());
        EXPECT_EQ(second->GetLoudness(), 100);
        EXPECT_EQ(second->GetSize(), 0u);
        EXPECT_EQ(second->Next(), audio) << "two audio clips";

        auto* video = static_cast<ZtVideoClip*>(loaded->GetVideoClips());
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->GetType(), 43u);
        EXPECT_EQ(video->GetId(), movie->GetId());
        ASSERT_EQ(video->GetSize(), 4u);
        EXPECT_EQ(std::memcmp(video->GetData(), "moov", 4), 0);
        EXPECT_EQ(video->GetFrameRate(), 24);
        EXPECT_NEAR(video->GetScale(), 32767 / 65535.0, 1e-9) << "kept in whole steps of 1/65535";
        auto* scaled = static_cast<ZtVideoClip*>(video->Next());
        EXPECT_DOUBLE_EQ(scaled->GetScale(), 2.0) << "a scale above 1 fits the 32-bit field";
        // No frame rate was set on this clip, so its flag must not appear through loading.
        EXPECT_EQ(scaled->GetFlags() & kZtVideoClipFlagFrameRate, 0u);

        // A copy of the stack copies its clips under their ids.
        ZtStack copy(*loaded);
        ASSERT_NE(copy.GetAudioClips(), nullptr);
        EXPECT_NE(copy.GetAudioClips(), loaded->GetAudioClips());
        EXPECT_EQ(copy.GetAudioClips()->GetId(), beep->GetId());
        EXPECT_EQ(static_cast<ZtAudioClip*>(copy.GetAudioClips())->GetSize(), 3u);
        ASSERT_NE(copy.GetVideoClips(), nullptr);
        EXPECT_EQ(static_cast<ZtVideoClip*>(copy.GetVideoClips())->GetFrameRate(), 24);
        // The copy is still alive here and is destroyed only at the end of the pass, after the
        // stack it was made from. It must therefore own its clips and their data, not share them.
        delete loaded;
    }
}

TEST_F(StackRecord, TruncatedClipRecordsFailAndFreeWhatTheyBuilt)
{
    ZtStack stack;
    auto* beep = new ZtAudioClip;
    uint8_t* samples = nullptr;
    ASSERT_TRUE(ZtMemoryAllocateTyped(64, samples));
    // The clip takes over the block. Its 64 bytes make most cuts fall within the samples, while
    // the other cuts hit counts and fixed fields.
    beep->SetSamples(samples, 64);
    stack.AppendAudioClip(beep);
    auto* movie = new ZtVideoClip;
    movie->SetScale(3);
    stack.AppendVideoClip(movie);
    std::string bytes = Save(stack, 8000) + '\0';
    // Every cut inside the clips' records, the sample and data counts among them.
    size_t tag = bytes.find(char(kZtObjectTagAudioClip), bytes.size() - 64 - 80);
    // The search began 144 bytes before the end, 64 for the samples and 80 for the fields around
    // them, so that an equal byte early in the stack's own record is not taken for the clip's tag.
    ASSERT_NE(tag, std::string::npos);
    // The first cut keeps the tag and nothing after it. The longest keeps size - 2 bytes, so it
    // lacks the last byte of the clips' records as well as the end byte.
    for (size_t length = tag + 1; length + 1 < bytes.size(); ++length) {
        ZtStack* loaded = nullptr;
        EXPECT_EQ(Load(bytes.substr(0, length), 8000, loaded), 2u) << length;
    }
}

TEST_F(StackRecord, OlderVersionsFollowTheirRules)
{
    constexpr uint32_t kOldBits = 0x100 | 0x8000000; // bits 8 and 27
    struct Case
    {
        uint32_t version;
        bool old_format;
        bool old_bits_kept;
    };
    const Case kCases[] = {
        {2400, true, true},   // bit 6 set on load, the bits read are kept
        {2200, false, false}, // bits 5, 6, 8 and 27 cleared, whatever the file held
        {2700, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        ZtStack stack;
        stack.SetTitle(ZtSTR("T"));
        // Both bits are raised before saving, so a difference after loading comes from the
        // version's rule and not from the source stack.
        stack.ChangeFlags(kOldBits, true);
        std::string bytes = Save(stack, c.version) + '\0';
        EXPECT_EQ(stack.GetFlags() & kZtStackFlagOldFormat, 0u) << "bit 6 is set only while writing";
        ZtStack* loaded = nullptr;
        ASSERT_EQ(Load(bytes, c.version, loaded), 0u);
        EXPECT_EQ((loaded->GetFlags() & kZtStackFlagOldFormat) != 0, c.old_format);
        // True only if both bits are there, so a false answer means at least one was lost.
        EXPECT_EQ((loaded->GetFlags() & kOldBits) == kOldBits, c.old_bits_kept);
        EXPECT_EQ(Utf8(loaded->GetTitle()), "T");
        delete loaded;
    }
}

TEST_F(StackRecord, SizeLimitsOfNoLimitAndTheEmptyTitle)
{
    ZtStack stack;
    // This pair stands for no limit and is read back as 65535 in both directions, unlike the 1280
    // by 1000 that Fill uses, which is kept as given.
    stack.SetSizeLimits(32, 32, 1280, 1024);
    stack.SetTitle(kZtEmptyString);
    stack.SetDecorations(0x21f | 0x20 | 0x8000); // bit 15: no shape id even with bit 5
    stack.SetWindowShape(99);
    std::string bytes = Save(stack, 8000) + '\0';
    // An empty title counts as none: its flag is clear, yet the loaded stack still answers an
    // empty string.
    EXPECT_EQ(stack.GetFlags() & kZtStackFlagTitle, 0u);
    ZtStack* loaded = nullptr;
    ASSERT_EQ(Load(bytes, 8000, loaded), 0u);
    EXPECT_EQ(loaded->GetMaxWidth(), 65535u);
    EXPECT_EQ(loaded->GetMaxHeight(), 65535u);
    // The 99 set above is dropped, since bit 15 overrides bit 5.
    EXPECT_EQ(loaded->GetWindowShape(), 0u);
    EXPECT_EQ(Utf8(loaded->GetTitle()), "");
    delete loaded;
}

TEST_F(StackRecord, TruncatedAndDamagedRecordsFailAndFreeWhatTheyBuilt)
{
    ZtStack stack;
    Fill(stack);
    std::string bytes = Save(stack, 8000) + '\0';
    // Tries each proper prefix of the record, from no bytes at all, where even the tag cannot be
    // read, up to the one lacking its last byte. Any status but 0 is accepted, because the cut may
    // fall in any part of the record.
    for (size_t length = 0; length + 1 < bytes.size(); ++length) {
        ZtStack* loaded = nullptr;
        EXPECT_NE(Load(bytes.substr(0, length), 8000, loaded), 0u) << length;
    }
    // A foreign tag other than a control's or a card's ends the body; a clip's tag without its record
    // is damaged.
    std::string clip = bytes.substr(0, bytes.size() - 1) + char(kZtObjectTagAudioClip);
    ZtStack* loaded = nullptr;
    // The clip's tag took the place of the end byte, so the reader goes on into a clip record and
    // runs out of bytes.
    EXPECT_EQ(Load(clip, 8000, loaded), 2u);
    EXPECT_EQ(Load(std::string(1, char(4)) + bytes.substr(1), 8000, loaded), 2u) << "not a stack's tag";
}

TEST_F(StackRecord, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    ZtStack stack;
    Fill(stack);
    // The bytes are made before allocations begin to fail, so the failures strike the load and not
    // the preparation.
    std::string bytes = Save(stack, 8000) + '\0';
    // The function is run again and again with a different allocation failing. It answers false
    // for a run that failed and true for one that completed, and frees the stack it got, so that
    // no run leaves anything to the next.
    ZtTestFailEachAllocation([&] {
        ZtStack* loaded = nullptr;
        if (Load(bytes, 8000, loaded) != 0) {
            // A reader reports by its status; the tests' helper wants the error pending.
            ZtErrorThrowOutOfMemory();
            return false;
        }
        delete loaded;
        return true;
    });
}

TEST_F(StackRecord, AFailedSaveGivesBackTheRectangleAndFlags)
{
    ZtStack stack;
    Fill(stack);
    // Scroll, full screen and a saved rectangle together make Save write a rectangle other than
    // the current one. Version 2400 adds the old-format bit, which is set while writing, so both
    // the rectangle and the flags have something to be given back.
    stack.SetScroll(20);
    stack.ChangeStackStateBits(true, kZtStackStateWordFullscreen);
    stack.SetSavedRect({5, 6, 300, 200});
    std::string whole = Save(stack, 2400);
    ZtRectangle rect = stack.GetRect();
    uint32_t flags = stack.GetFlags();
    // The steps of 7 spread the failures over the record without trying each byte. Each limit is
    // below the full length, so the save cannot fit and must fail.
    for (uint64_t limit = 0; limit < whole.size(); limit += 7) {
        FailingWriter* out = new FailingWriter(limit);
        EXPECT_NE(stack.Save(out, false, false, 2400), 0u) << limit;
        out->Close();
        EXPECT_EQ(stack.GetRect().height, rect.height) << limit;
        EXPECT_EQ(stack.GetRect().x, rect.x) << limit;
        EXPECT_EQ(stack.GetFlags(), flags) << limit;
    }
    // The full-screen stack writes its rectangle from before full screen, grown by the scroll.
    ZtStack* loaded = nullptr;
    ASSERT_EQ(Load(whole + '\0', 2400, loaded), 0u);
    EXPECT_EQ(loaded->GetRect().x, 5);
    // The saved height of 200 plus the scroll of 20 gives 220; the position 5 comes from the saved
    // rectangle unchanged.
    EXPECT_EQ(loaded->GetRect().height, 220);
    delete loaded;
}

TEST_F(StackRecord, SavingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    // The engine's constant names, the default font among them, are made at start-up.
    ASSERT_TRUE(ZtEngineCreateNames());
    for (uint32_t version : {2400u, 5500u, 8000u}) {
        SCOPED_TRACE(version);
        ZtStack stack;
        Fill(stack);
        // Fonts, so that the save builds a font table.
        ASSERT_TRUE(stack.SetFontAttrs(ZtNAME("Courier"), 12, kZtTextStylePlain));
        ASSERT_TRUE(stack.GetCards()->SetFontAttrsMasked(0x01, ZtNAME("Verdana"), 0, 0));
        stack.SetScroll(20);
        stack.ChangeStackStateBits(true, kZtStackStateWordFullscreen);
        stack.SetSavedRect({5, 6, 300, 200});
        // Taken while no allocation fails, as the reference that a successful save must match byte
        // for byte.
        std::string whole = Save(stack, version);
        ZtRectangle rect = stack.GetRect();
        uint32_t flags = stack.GetFlags();
        ZtTestFailEachAllocation([&] {
            ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
            // Creating the writer can itself be the allocation that fails; there is then no save
            // to check.
            if (out == nullptr) return ZtErrorThrowOutOfMemory();
            uint32_t status = stack.Save(out, false, false, version);
            void* block = nullptr;
            size_t length = 0;
            std::string bytes;
            // The buffer is taken whether or not the save succeeded, because a failed save may
            // have written part of the record and that block has to be freed too.
            if (ZtFileTakeMemoryBuffer(out, block, length) == 0) {
                bytes.assign(static_cast<char*>(block), length);
                ZtMemoryDeallocate(block);
            }
            // Checked before the status is looked at, so the stack must be unchanged after a
            // successful save as well as after a failed one.
            EXPECT_EQ(stack.GetRect().height, rect.height);
            EXPECT_EQ(stack.GetRect().x, rect.x);
            EXPECT_EQ(stack.GetFlags(), flags);
            if (status != 0) {
                // A writer reports by its status; the tests' helper wants the error pending.
                ZtErrorThrowOutOfMemory();
                return false;
            }
            // A save that answers success wrote the whole record.
            EXPECT_EQ(bytes, whole);
            return true;
        });
    }
    // Released only after the loop, when the stacks that used the names have been destroyed.
    ZtEngineReleaseNames();
}

TEST_F(StackRecord, StackFilesText)
{
    struct Case
    {
        const char* text;
        const char* formatted;
        // Whether the stack-files flag is raised after parsing: it follows the entries kept, not
        // the text given, so a text whose lines are all dropped leaves it clear.
        bool flag;
    };
    const Case kCases[] = {
        {"A,a.stk", "A,a.stk", true},
        {"A,a.stk\n\nB,b,c.stk", "A,a.stk\nB,b,c.stk", true}, // empty lines skipped; the first comma divides
        {"no comma\nA,", "", false},                          // no comma, nothing after it: dropped
        {",path", ",path", true},
        {"", "", false},
    };
    // Each text is parsed and formatted back. In "B,b,c.stk" the name is B and the path "b,c.stk";
    // in ",path" the name is empty and the entry still counts, as only an empty path drops a line.
    // Dropped lines are no failure: parsing still answers true.
    for (const Case& c : kCases) {
        ZtStack stack;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.text, text));
        ASSERT_TRUE(stack.ParseStackFiles(text));
        ZtValueRelease(text);
        ZtStringRef formatted = nullptr;
        ASSERT_TRUE(stack.FormatStackFiles(formatted));
        EXPECT_EQ(Utf8(formatted), c.formatted) << c.text;
        ZtValueRelease(formatted);
        EXPECT_EQ((stack.GetFlags() & kZtStackFlagStackFiles) != 0, c.flag) << c.text;
    }

    // The list counts its entries in 16 bits: lines past the 65535th are dropped, the rest kept.
    std::string many;
    // 65537 lines are two more than the list can count. Without the cap a 16-bit count would wrap
    // round to 1, so the test expects exactly 65535.
    for (uint32_t i = 0; i < 65537; ++i)
        many += "S,p\n";
    ZtStack stack;
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(many.c_str(), text));
    ASSERT_TRUE(stack.ParseStackFiles(text));
    ZtValueRelease(text);
    EXPECT_EQ(stack.GetStackFileCount(), 65535u);
    EXPECT_NE(stack.GetFlags() & kZtStackFlagStackFiles, 0u);
}

} // namespace
