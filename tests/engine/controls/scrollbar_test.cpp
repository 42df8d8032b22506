// Scrollbars: the record in every version with scaled values and a custom range, the property
// rows, moving the thumb with its messages from keys, presses, page repeats and drags, the thumb's
// geometry, and the drawing of track, thumb and progress fill on pixels.

#include "engine/controls/scrollbar.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/text/field.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// A null string and one that cannot be converted both give an empty text, so a comparison with ""
// does not tell them apart from a string that is really empty.
std::string Text(ZtStringRef string)
{
    std::string text;
    char* chars = nullptr;
    if (string != nullptr && ZtStringConvertToCString(string, chars)) text = chars;
    ZtMemoryDeallocate(chars);
    return text;
}

// A screen whose left mouse button is held and whose modifiers the test sets.
class PressScreen : public ZtScreen
{
public:
    uint8_t QueryModifiers() override { return modifiers; }
    bool GetMouseButtonState(uint16_t button, bool& r_pressed) override
    {
        // Only button 1 can be down. The timer test clears held to let go of the button without
        // sending the scrollbar a MouseUp.
        r_pressed = button == 1 && held;
        return true;
    }
    uint8_t modifiers = 0;
    bool held = true;
};

class ScrollbarTest : public ZtControlCardTest
{
protected:
    // Runs once per suite, so once for ScrollbarTest and again for ScrollbarPixels, which inherits
    // it. Both initialisers must therefore succeed on a second call in the same process.
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        g_lookAndFeel = 5;
        // Taken after the base class has set up, so TearDown puts back whatever screen was in
        // place at that point.
        m_saved_screen = g_screen;
        g_screen = &m_screen;
    }
    void TearDown() override
    {
        // The screen is a member of the fixture and is destroyed soon after TearDown, so the
        // global must stop pointing at it here.
        g_screen = m_saved_screen;
        g_lookAndFeel = 2;
        // The press mode is a global, not part of a scrollbar. A test that stops in the middle of
        // a press would otherwise hand its press on to the next test.
        g_scrollbarPressMode = kZtScrollbarPressNone;
        ZtControlCardTest::TearDown();
    }

    // A scrollbar on the fixture's card whose script logs each scrollbar message with its value.
    ZtScrollbar* Place(ZtRectangle rect, const char* script = nullptr)
    {
        // The card takes the scrollbar over when it is inserted, and the tests that call Place do
        // not delete what they get.
        auto* scrollbar = new ZtScrollbar;
        scrollbar->StoreId(m_stack->NewId());
        scrollbar->SetRect(rect);
        EXPECT_TRUE(m_card->InsertChild(scrollbar, nullptr));
        // The handlers end their message, except the one for scrollbarPageInc, which passes it on.
        // A passed message counts as unhandled, so a page step is followed by scrollbarDrag with
        // the same value, while a line step logs a single entry.
        static const char* const kLogAll =
            "on scrollbarLineInc v\nput \"lineinc \" & v & cr after $log\nend scrollbarLineInc\n"
            "on scrollbarLineDec v\nput \"linedec \" & v & cr after $log\nend scrollbarLineDec\n"
            "on scrollbarPageInc v\nput \"pageinc \" & v & cr after $log\npass scrollbarPageInc\n"
            "end scrollbarPageInc\n"
            "on scrollbarBeginning v\nput \"beginning \" & v & cr after $log\nend scrollbarBeginning\n"
            "on scrollbarDrag v\nput \"drag \" & v & cr after $log\nend scrollbarDrag\n"
            "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n";
        ZtStringRef text = ZtTestString(script != nullptr ? script : kLogAll);
        scrollbar->SetScriptText(text);
        ZtValueRelease(text);
        return scrollbar;
    }
    static Bytes Save(ZtScrollbar& scrollbar, uint32_t version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        EXPECT_EQ(scrollbar.Save(handle, false, false, version), 0u);
        void* block = nullptr;
        size_t length = 0;
        Bytes bytes;
        // The block belongs to this function once taken, and is freed after its bytes are copied.
        // If it cannot be taken the result is empty.
        if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
            bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
            ZtMemoryDeallocate(block);
        }
        return bytes;
    }
    uint32_t Load(ZtScrollbar& scrollbar, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        scrollbar.SetOwner(m_stack);
        // Reading starts after the tag byte, which has done its work once the class of the object
        // is chosen. The bytes must hold at least that tag, since the length is reduced by 1
        // without a check.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
        uint32_t status = scrollbar.Load(handle, version);
        // Counts the bytes the load did not read. The position has to be asked for before the
        // handle is closed.
        if (r_left != nullptr) *r_left = bytes.size() - 1 - size_t(handle->Tell());
        ZtFileClose(handle);
        return status;
    }
    static std::string Get(ZtObject& object, uint32_t property)
    {
        ZtExecContext context;
        ZtStringRef value = nullptr;
        if (!object.GetStringProperty(context, 0, property, false, value)) return "<error>";
        std::string text = Text(value);
        ZtValueRelease(value);
        return text;
    }
    static std::string Set(ZtObject& object, uint32_t property, const char* value)
    {
        ZtExecContext context;
        ZtStringRef text = ZtTestString(value);
        bool ok = object.SetStringProperty(context, 0, property, false, text);
        ZtValueRelease(text);
        if (ok) return "ok";
        // "error" means the refusal left an entry in the error list, "failed" that it did not. The
        // list is cleared so that an entry cannot be counted against a later call.
        std::string error = ZtExecErrors.IsEmpty() ? "failed" : "error";
        ZtExecErrors.Clear();
        return error;
    }

    PressScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
};

// The numbers by which GetStringProperty and SetStringProperty know these properties. They must
// agree with the engine's own, or the tests would set and read something else.
enum : uint32_t
{
    kStyle = 455,
    kThumbSize = 537,
    kThumbPos = 538,
    kLineInc = 539,
    kPageInc = 540,
    kOrientation = 541,
    kNumberFormat = 17,
    kStartValue = 542,
    kEndValue = 543,
    kShowValue = 544,
};

// ---- The record.

TEST_F(ScrollbarTest, RecordsScaleTheirValuesOverTheRangeAndReadThemBack)
{
    struct Case
    {
        const char* start;
        const char* end;
        double position;
        uint16_t stored_position;
        // Positions are stored as a fraction of 65535 with the rest cut off. In 0..200, 100 is
        // 32767.5, stored as 32767 and read back as about 99.998. In 100..0, 40 lies 0.6 of the
        // way along, which is exactly 39321, so it comes back as 40.
        double read_position;
        double read_thumb_size; // the thumb's extent is a size whichever way the range runs
    } const kCases[] = {
        {"", "", 1000, 1000, 1000, 1},                      // the default range stores values as they are
        {"0", "200", 100, 32767, 200.0 * 32767 / 65535, 1}, // scaled over a custom range
        {"100", "0", 40, 39321, 100 - 39321 * 100.0 / 65535, 1}, // descending
        {"5", "5", 5, 0, 5, 0},                                  // no extent: zeros
    };
    for (uint32_t version : {2700u, 7000u, 8000u}) {
        for (const Case& c : kCases) {
            ZtScrollbar scrollbar;
            scrollbar.SetOwner(m_stack);
            EXPECT_EQ(Set(scrollbar, kStartValue, c.start), "ok");
            EXPECT_EQ(Set(scrollbar, kEndValue, c.end), "ok");
            // A number format alone writes the range too, with empty texts for the default range.
            EXPECT_EQ(Set(scrollbar, kNumberFormat, "0.00"), "ok");
            // The size goes in before the position, because a position is clamped to the end less
            // the thumb. With a thumb of 1 in 0..200, the position of 100 is left as it is.
            EXPECT_EQ(Set(scrollbar, kThumbSize, "1"), "ok");
            EXPECT_EQ(Set(scrollbar, kThumbPos, std::to_string(c.position).c_str()), "ok");
            Bytes bytes = Save(scrollbar, version);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[0], kZtObjectTagScrollbar);

            ZtScrollbar read;
            // Starts at 1, so the 0 checked below must have been written by the load.
            size_t left = 1;
            ASSERT_EQ(Load(read, bytes, version, &left), 0u) << version << " " << c.end;
            EXPECT_EQ(left, 0u);
            EXPECT_NEAR(read.GetThumbPosition(), c.read_position, 1e-9) << version << " " << c.end;
            // The size is cut off as well, hence the wide tolerance: 1 in 0..200 is 327.675,
            // stored as 327, which reads back as about 0.998.
            EXPECT_NEAR(read.GetThumbSize(), c.read_thumb_size, 0.01) << version << " " << c.end;
            // A start of 0 is the default's and keeps no text.
            EXPECT_EQ(Text(read.GetStartText()), std::string(c.start) == "0" ? "" : c.start);
            EXPECT_EQ(Text(read.GetEndText()), c.end);
            uint16_t width = 0, maximum = 0, minimum = 0;
            read.GetFormat(width, maximum, minimum);
            // The maximum started at 0, so the two decimals of "0.00" must have come from the
            // record, even in the row where both range texts are empty.
            EXPECT_EQ(maximum, 2u);
        }
    }
}

TEST_F(ScrollbarTest, TheStoredPositionIsTheTruncatedScaledValue)
{
    ZtScrollbar scrollbar;
    scrollbar.SetOwner(m_stack);
    // The start keeps its default of 0, so 100 is half way, at 32767.5. Cut off it reads back as
    // about 99.998; rounded up to 32768 it would be about 100.0015, which the tolerance of 1e-9
    // rejects.
    ASSERT_EQ(Set(scrollbar, kEndValue, "200"), "ok");
    ASSERT_EQ(Set(scrollbar, kThumbSize, "1"), "ok");
    ASSERT_EQ(Set(scrollbar, kThumbPos, "100"), "ok");
    Bytes with = Save(scrollbar, 8000);
    ZtScrollbar plain;
    plain.SetOwner(m_stack);
    // Nothing was set on this scrollbar, so its record has neither values nor range and gives the
    // length to compare with.
    Bytes without = Save(plain, 8000);
    // The values follow the object record: the first of them is the position.
    ZtScrollbar read;
    ASSERT_EQ(Load(read, with, 8000), 0u);
    EXPECT_NEAR(read.GetThumbPosition(), 200.0 * 32767 / 65535, 1e-9);
    EXPECT_GT(with.size(), without.size()) << "values and range are written only when present";
}

TEST_F(ScrollbarTest, IncrementsReadBackAsTheyWereSet)
{
    struct Case
    {
        const char* start;
        const char* end;
        // Null leaves the steps of a new scrollbar, 512 and 8192. In a range of 200 a step of 512
        // would be about 167769 in units of 65535, more than 16 bits can hold, so it is stored as
        // the full range.
        const char* line; // null: the default step
        const char* page;
        double read_line, read_page;
    } const kCases[] = {
        {"0", "200", "10", "50", 10, 50},
        {"0", "3", "0.25", "1.5", 0.25, 1.5},
        {"100", "0", "5", "7", -5, -7},
        {"-50", "50", "2", "20", 2, 20},
        // Steps longer than the range are kept as the whole range, the most the record can hold and
        // the same step in effect, never as some value wrapped round in its 16 bits.
        {"0", "200", nullptr, nullptr, 200, 200},
        {"100", "0", nullptr, nullptr, -100, -100},
    };
    for (uint32_t version : {2700u, 8000u}) {
        for (const Case& c : kCases) {
            ZtScrollbar scrollbar;
            scrollbar.SetOwner(m_stack);
            ASSERT_EQ(Set(scrollbar, kStartValue, c.start), "ok");
            // The range comes before the steps because its direction decides their sign: 5 set in
            // 100..0 becomes -5.
            ASSERT_EQ(Set(scrollbar, kEndValue, c.end), "ok");
            if (c.line != nullptr) {
                ASSERT_EQ(Set(scrollbar, kLineInc, c.line), "ok");
            }
            if (c.page != nullptr) {
                ASSERT_EQ(Set(scrollbar, kPageInc, c.page), "ok");
            }
            ZtScrollbar read;
            ASSERT_EQ(Load(read, Save(scrollbar, version), version), 0u);
            // The comparison is exact on purpose. In 0..200 a step of 10 is 3276.75 units, and
            // cutting that off as is done for the position would read back about 9.998.
            EXPECT_EQ(read.GetLineIncrement(), c.read_line) << version << " " << c.start << ".." << c.end;
            EXPECT_EQ(read.GetPageIncrement(), c.read_page) << version << " " << c.start << ".." << c.end;
        }
    }
}

TEST_F(ScrollbarTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    ZtScrollbar scrollbar;
    scrollbar.SetOwner(m_stack);
    // A custom range puts its two texts in the record, so the load has strings to build and not
    // just numbers to read.
    ASSERT_EQ(Set(scrollbar, kStartValue, "10"), "ok");
    ASSERT_EQ(Set(scrollbar, kEndValue, "20"), "ok");
    Bytes bytes = Save(scrollbar, 8000);
    ZtTestFailEachAllocation([&] {
        auto* read = new ZtScrollbar;
        uint32_t status = Load(*read, bytes, 8000);
        // Runs after failed loads too, so whatever a broken-off load has already stored must be
        // fit for the destructor.
        delete read;
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

TEST_F(ScrollbarTest, StacksCardsAndGroupsMakeScrollbarsFromTheirTag)
{
    // The tag byte alone decides which class is made. No record is read here, so the width of 20
    // and the traversal flag are the defaults of a new scrollbar. It belongs to the test, which
    // deletes it.
    ZtControl* control = ZtControlNewForTag(kZtObjectTagScrollbar);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetType(), 51u);
    EXPECT_STREQ(control->GetTypeName(), "scrollbar");
    EXPECT_EQ(control->GetRect().width, 20u);
    EXPECT_NE(control->GetFlags() & kZtObjectFlagTraversal, 0u);
    delete control;
}

// ---- Properties.

TEST_F(ScrollbarTest, PropertyRowsKeepTheRangeAndTheStepsConsistent)
{
    // The rows run in order on one scrollbar, and each starts from the state the earlier ones
    // left. Moving, adding or removing a row can change what later rows read.
    struct Step
    {
        uint32_t property;
        const char* value;
        // A row that expects "error" also requires an entry in the error list, since Set answers
        // "failed" when there is none.
        const char* result; // "ok" or "error"
        // The property read may differ from the one set, to show a side effect. A thumb size of
        // 160 makes the page step 160 and the line step a sixteenth of it, 10; the later size of
        // 200 is why the line step reads 12.5.
        uint32_t read;
        const char* expected;
    } const kSteps[] = {
        {kThumbSize, "160", "ok", kPageInc, "160"},
        {kThumbSize, "160", "ok", kLineInc, "10"},
        {kEndValue, "100", "ok", kEndValue, "100"},
        {kThumbSize, "20", "ok", kThumbSize, "20"},
        {kThumbPos, "95", "ok", kThumbPos, "80"}, // clamped to end less the thumb
        {kThumbPos, "-5", "ok", kThumbPos, "0"},
        {kStartValue, "abc", "error", kStartValue, ""},
        {kEndValue, "", "ok", kEndValue, ""},
        {kThumbSize, "200", "ok", kThumbSize, "200"},
        {kShowValue, "true", "ok", kShowValue, "false"}, // only scales show a value
        {kStyle, "scale", "ok", kStyle, "scale"},
        {kShowValue, "true", "ok", kShowValue, "true"},
        {kStyle, "progress", "ok", kShowValue, "false"},
        {kNumberFormat, "0.0#", "ok", kNumberFormat, "0.0#"},
        {kStartValue, "100", "ok", kLineInc, "12.5"},
        {kEndValue, "0", "ok", kEndValue, "0"},
        {kLineInc, "5", "ok", kLineInc, "-5"}, // descending: steps point down
        {kPageInc, "-7", "ok", kPageInc, "-7"},
        {kOrientation, "horizontal", "error", kOrientation, "vertical"},
    };
    ZtScrollbar scrollbar;
    scrollbar.SetOwner(m_stack);
    for (const Step& step : kSteps) {
        EXPECT_EQ(Set(scrollbar, step.property, step.value), step.result)
            << step.property << " " << step.value;
        EXPECT_EQ(Get(scrollbar, step.read), step.expected) << step.property << " " << step.value;
    }
    EXPECT_NE(scrollbar.GetFlags() & kZtScrollbarFlagValuesPresent, 0u);
}

TEST_F(ScrollbarTest, AnEmptyEndRestoresTheDefaultRange)
{
    ZtScrollbar scrollbar;
    scrollbar.SetOwner(m_stack);
    ASSERT_EQ(Set(scrollbar, kStartValue, "10"), "ok");
    ASSERT_EQ(Set(scrollbar, kEndValue, "20"), "ok");
    EXPECT_NE(scrollbar.GetFlags() & kZtScrollbarFlagCustomRange, 0u);
    // Emptying the end alone drops the start of 10 as well: the range goes back to 0..65535 as a
    // whole and the custom range flag is cleared.
    ASSERT_EQ(Set(scrollbar, kEndValue, ""), "ok");
    EXPECT_EQ(scrollbar.GetStartValue(), 0);
    EXPECT_EQ(scrollbar.GetEndValue(), 65535);
    EXPECT_EQ(scrollbar.GetFlags() & kZtScrollbarFlagCustomRange, 0u);
}

// ---- Messages.

TEST_F(ScrollbarTest, KeysMoveTheThumbAndUnhandledStepsFollowWithDrag)
{
    ZtScrollbar* scrollbar = Place({0, 0, 200, 16});
    m_card->Open();
    // Drops anything logged while the card was opening.
    ZtTestClearLog();
    struct Case
    {
        uint32_t key;
        // The position carries over from row to row: 512, then a page of 8192 more makes 8704, a
        // line back gives 8192, and the next key returns to 0.
        Log log;
    } const kCases[] = {
        {0xFF53, {"lineinc 512", "up 1"}},
        {0xFF56, {"pageinc 8704", "drag 8704", "up 1"}}, // passed: drag follows
        {0xFF52, {"linedec 8192", "up 1"}},
        {0xFF50, {"beginning 0", "up 1"}},
        {0xFF50, {"up 1"}}, // nothing moved: no message
        {0x41, {}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        // The result says whether the key was taken, not whether the thumb moved. The second
        // 0xFF50 moves nothing but is still taken and sends mouseUp; 0x41 is refused and sends
        // nothing.
        EXPECT_EQ(scrollbar->KeyDown(ZtSTR(""), c.key), !c.log.empty()) << std::hex << c.key;
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << std::hex << c.key;
    }
    m_card->Close();
}

TEST_F(ScrollbarTest, HomeGoesToTheStartOfTheRangeWhicheverWayItRuns)
{
    struct Case
    {
        const char* start;
        const char* end;
        double home;
        const char* logged;
    } const kCases[] = {
        {"0", "200", 0, "beginning 0"},
        {"100", "0", 100, "beginning 100"},
        {"-50", "50", -50, "beginning -50"},
    };
    for (const Case& c : kCases) {
        ZtScrollbar* scrollbar = Place({0, 0, 200, 16});
        ASSERT_EQ(Set(*scrollbar, kStartValue, c.start), "ok");
        ASSERT_EQ(Set(*scrollbar, kEndValue, c.end), "ok");
        ASSERT_EQ(Set(*scrollbar, kThumbSize, "10"), "ok");
        // 30 lies inside all three ranges and is not the start of any of them. From a thumb
        // already at the start, the key would send no scrollbarBeginning.
        ASSERT_EQ(Set(*scrollbar, kThumbPos, "30"), "ok");
        m_card->Open();
        ZtTestClearLog();
        EXPECT_TRUE(scrollbar->KeyDown(ZtSTR(""), 0xFF50));
        EXPECT_EQ(scrollbar->GetThumbPosition(), c.home) << c.start;
        Log log = ZtTestLoggedValues();
        ASSERT_FALSE(log.empty()) << c.start;
        // Only the first entry is compared, because the mouseUp that ends a key press is logged
        // after it.
        EXPECT_EQ(log.front(), c.logged);
        m_card->Close();
    }
}

TEST_F(ScrollbarTest, ADescendingRangeMovesRightTowardsItsEnd)
{
    ZtScrollbar* scrollbar = Place({0, 0, 200, 16});
    ZtExecContext context;
    ASSERT_EQ(Set(*scrollbar, kStartValue, "100"), "ok");
    ASSERT_EQ(Set(*scrollbar, kEndValue, "0"), "ok");
    ASSERT_EQ(Set(*scrollbar, kThumbSize, "10"), "ok");
    // Set as 5 but kept as -5, since the range runs down. The key that adds a line step therefore
    // takes the thumb from 100 to 95, nearer the end of the range.
    ASSERT_EQ(Set(*scrollbar, kLineInc, "5"), "ok");
    ASSERT_EQ(Set(*scrollbar, kThumbPos, "100"), "ok");
    m_card->Open();
    ZtTestClearLog();
    EXPECT_TRUE(scrollbar->KeyDown(ZtSTR(""), 0xFF53));
    EXPECT_EQ(scrollbar->GetThumbPosition(), 95);
    m_card->Close();
}

TEST_F(ScrollbarTest, PressesOnArrowsAndPageAreasStepAndShiftJumpsToTheEnds)
{
    // 200 wide, 20 high: arrows of 19 pixels at both ends; the thumb at 0 spans 22..47.
    ZtScrollbar* scrollbar = Place({0, 0, 200, 20});
    m_card->Open();
    struct Case
    {
        int16_t x;
        uint8_t modifiers;
        double position;
        // The position carries over between rows. The press at 150 falls between the thumb and the
        // right arrow, so it moves one page. In the last row the modifier takes the thumb from
        // 8192 straight to 0, where a plain press on the same arrow would stop at 7680.
        Log log;
    } const kCases[] = {
        {195, 0, 512, {"lineinc 512"}},
        {5, 0, 0, {"linedec 0"}},
        {150, 0, 8192, {"pageinc 8192", "drag 8192"}}, // one page, although the page is the thumb
        {5, 1, 0, {"beginning 0"}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        m_screen.modifiers = c.modifiers;
        // MouseDown is given only a button, so the place of the press comes from the move before
        // it.
        EXPECT_TRUE(scrollbar->MouseMove(c.x, 10));
        EXPECT_TRUE(scrollbar->MouseDown(1));
        EXPECT_EQ(scrollbar->GetThumbPosition(), c.position) << c.x;
        EXPECT_TRUE(scrollbar->MouseUp(1, false));
        // The table leaves out the mouseUp that every release sends; it is added here as the last
        // entry.
        Log expected = c.log;
        expected.push_back("up 1");
        EXPECT_EQ(ZtTestLoggedValues(), expected) << c.x;
        EXPECT_EQ(g_scrollbarPressMode, kZtScrollbarPressNone);
    }
    m_screen.modifiers = 0;
    m_card->Close();
}

TEST_F(ScrollbarTest, AHeldArrowRepeatsUntilTheButtonIsReleased)
{
    ZtScrollbar* scrollbar = Place({0, 0, 200, 20});
    m_card->Open();
    scrollbar->MouseMove(195, 10);
    ASSERT_TRUE(scrollbar->MouseDown(1));
    // Calls the repeat directly instead of waiting for it. The press made the first step to 512
    // and this call makes the second.
    scrollbar->Timer(g_nameInternal2, nullptr);
    EXPECT_EQ(scrollbar->GetThumbPosition(), 1024);
    // No MouseUp is sent. The next timer call has to find out from the screen that the button is
    // up, and must then end the press itself, sending mouseUp and clearing the button-down state
    // without another step.
    m_screen.held = false;
    ZtTestClearLog();
    scrollbar->Timer(g_nameInternal2, nullptr);
    EXPECT_EQ(scrollbar->GetThumbPosition(), 1024) << "a released button stops the repeat";
    EXPECT_EQ(ZtTestLoggedValues(), Log{"up 1"});
    EXPECT_EQ(scrollbar->GetState() & kZtControlStateButtonDown, 0u);
    m_card->Close();
}

TEST_F(ScrollbarTest, DraggingTheThumbFollowsThePointerWithinTheRange)
{
    ZtScrollbar* scrollbar = Place({0, 0, 200, 20});
    ASSERT_EQ(Set(*scrollbar, kEndValue, "100"), "ok");
    ASSERT_EQ(Set(*scrollbar, kThumbSize, "10"), "ok");
    m_card->Open();
    ZtRectangle thumb = scrollbar->GetThumbRect(0);
    // The middle of the thumb, so that the press takes hold of it and does not count as a press on
    // a page area.
    int16_t grip = int16_t(thumb.x + thumb.width / 2);
    scrollbar->MouseMove(grip, 10);
    ASSERT_TRUE(scrollbar->MouseDown(1));
    EXPECT_NE(scrollbar->GetState() & kZtScrollbarStateDragging, 0u);
    ZtTestClearLog();
    // Both moves go far outside the 200 pixels of the scrollbar, so the position is held at its
    // limits: 100 - 10 = 90 at one end and 0 at the other. Each change sends one scrollbarDrag.
    scrollbar->MouseMove(1000, 10);
    EXPECT_EQ(scrollbar->GetThumbPosition(), 90) << "the far end less the thumb";
    scrollbar->MouseMove(-1000, 10);
    EXPECT_EQ(scrollbar->GetThumbPosition(), 0);
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"drag 90", "drag 0"}));
    scrollbar->MouseUp(1, true);
    EXPECT_EQ(scrollbar->GetState() & kZtScrollbarStateDragging, 0u);
    m_card->Close();
}

// ---- Geometry and drawing.

TEST_F(ScrollbarTest, TheThumbRectangleFollowsTheThumbRules)
{
    struct Case
    {
        ZtRectangle rect;
        bool proportional;
        bool scale;
        uint16_t look;
        double size;
        // In the first row the arrows take 16 each, leaving 68 of 100. A thumb of 10 in 100 would
        // be 6.8 long, so it is raised to 8. In the 40 by 16 row, 40 is less than 3 * 16 = 48 and
        // the thumb has no length.
        ZtRectangle thumb;
    } const kCases[] = {
        // A thumb too short is 8 long and stays after the arrow.
        {{0, 0, 16, 100}, true, false, 5, 10, {0, 16, 16, 8}},
        {{0, 0, 16, 100}, false, false, 5, 10, {0, 16, 16, 17}},
        {{0, 0, 100, 16}, true, false, 5, 0, {0, 0, 0, 16}},  // no thumb size: no thumb
        {{0, 0, 40, 16}, true, false, 5, 10, {0, 0, 0, 16}},  // not three times as long as thick
        {{0, 0, 100, 30}, true, true, 2, 10, {0, 0, 30, 30}}, // scale under "Motif"
        {{0, 0, 100, 30}, true, true, 4, 10, {7, 0, 15, 16}}, // under "Macintosh"
        {{0, 0, 100, 30}, true, true, 5, 10, {0, 0, 11, 20}}, // elsewhere
    };
    for (const Case& c : kCases) {
        ZtScrollbar scrollbar;
        scrollbar.SetOwner(m_stack);
        // Without a border the expected rectangles count from the very edge of the scrollbar.
        scrollbar.ChangeFlags(kZtScrollbarFlagShowBorder, false);
        scrollbar.SetRect(c.rect);
        g_lookAndFeel = c.look;
        g_proportionalThumbs = c.proportional;
        ZtExecContext context;
        scrollbar.SetEndValueProperty(context, ZtSTR("100"));
        if (c.scale) scrollbar.SetStyle(context, kZtScrollbarStyleScale);
        scrollbar.SetScrollValues(0, c.size, 1, 100);
        ZtRectangle thumb = scrollbar.GetThumbRect(0);
        EXPECT_EQ(thumb.x, c.thumb.x) << c.rect.width << "x" << c.rect.height << " look " << c.look;
        EXPECT_EQ(thumb.y, c.thumb.y) << c.rect.width << "x" << c.rect.height << " look " << c.look;
        EXPECT_EQ(thumb.width, c.thumb.width) << c.rect.width << "x" << c.rect.height << " look " << c.look;
        EXPECT_EQ(thumb.height, c.thumb.height) << c.rect.width << "x" << c.rect.height << " look " << c.look;
    }
    // TearDown resets the look but not this global, so it is put back by hand. The checks in the
    // loop are EXPECT and do not leave the function, so a mismatch still gets here.
    g_proportionalThumbs = true;
}

TEST_F(ScrollbarTest, ThemeWidgetsFollowTheShape)
{
    struct Case
    {
        ZtRectangle rect;
        // Length and thickness both matter. 100 by 9 is long enough but too thin for a scrollbar,
        // and 20 by 50 is too short for its thickness, while 20 by 60, three times as long as
        // thick, is accepted.
        uint32_t widget;
    } const kCases[] = {
        {{0, 0, 100, 15}, kZtThemeWidgetScrollbar},
        {{0, 0, 100, 9}, kZtThemeWidgetSpinArrows},
        {{0, 0, 20, 50}, kZtThemeWidgetSpinArrows},
        {{0, 0, 20, 60}, kZtThemeWidgetScrollbar},
    };
    for (const Case& c : kCases) {
        ZtScrollbar scrollbar;
        scrollbar.SetRect(c.rect);
        EXPECT_EQ(scrollbar.GetThemeWidget(), c.widget) << c.rect.width << "x" << c.rect.height;
    }
}

class ScrollbarPixels : public ScrollbarTest
{
protected:
    // The size of the pixel buffer. What a test draws and samples has to lie within 120 by 24,
    // since Pixel does not check its coordinates.
    static constexpr uint32_t kWidth = 120;
    static constexpr uint32_t kHeight = 24;

    // Draws the scrollbar into cleared pixels.
    void Draw(ZtScrollbar& scrollbar)
    {
        // Starting from zero, a pixel that nothing has drawn on stays 0, which the tests for
        // clipping and hidden members rely on.
        m_pixels.assign(kWidth * kHeight, 0);
        ZtGContextRef gcontext = nullptr;
        ASSERT_TRUE(ZtGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, m_pixels.data(), true, gcontext));
        {
            // The inner block ends the drawing context before the pixel context under it is
            // released.
            ZtGraphicsContext context(gcontext);
            scrollbar.Draw(&context, scrollbar.GetRect(), false, false);
        }
        ZtGContextRelease(gcontext);
    }
    // The top byte is masked off, so black and undrawn both read as 0. The tick test looks at the
    // top byte itself to tell them apart.
    uint32_t Pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kWidth + x] & 0xFFFFFF; }

    std::vector<uint32_t> m_pixels;
};

TEST_F(ScrollbarPixels, AProgressBarFillsBlocksUpToItsValue)
{
    ZtScrollbar scrollbar;
    scrollbar.SetOwner(m_stack);
    scrollbar.SetRect({0, 0, 102, 14});
    ZtExecContext context;
    scrollbar.SetStyle(context, kZtScrollbarStyleProgress);
    scrollbar.ChangeFlags(kZtScrollbarFlagShowBorder, false);
    scrollbar.StoreBorderWidth(0);
    // The range does not start at 0, so the filled part has to be measured from the start: (15 -
    // 10) / (20 - 10) is one half.
    ASSERT_EQ(Set(scrollbar, kStartValue, "10"), "ok");
    ASSERT_EQ(Set(scrollbar, kEndValue, "20"), "ok");
    ASSERT_EQ(Set(scrollbar, kThumbPos, "15"), "ok");
    // Channels have 16 bits here and 8 in the pixels, so 0xFFFF is read back as 0xFF. Colour 2
    // fills the blocks and colour 6 the track.
    ZtColor red = {0xFFFF, 0, 0}, blue = {0, 0, 0xFFFF};
    ASSERT_TRUE(scrollbar.SetColor(2, red, nullptr));
    ASSERT_TRUE(scrollbar.SetColor(6, blue, nullptr));
    Draw(scrollbar);
    // The fill rectangle is 1..100: half of it is 50 pixels; blocks 8 wide, 2 apart.
    EXPECT_EQ(Pixel(2, 6), 0xFF0000u);
    // Blocks start at 1, 11, 21 and so on, each followed by 2 pixels of track. The first covers
    // 1..8, so 10 is in a gap, and 45 is inside the block at 41..48.
    EXPECT_EQ(Pixel(10, 6), 0x0000FFu) << "the gap between blocks shows the track";
    EXPECT_EQ(Pixel(45, 6), 0xFF0000u);
    EXPECT_EQ(Pixel(70, 6), 0x0000FFu) << "beyond the value the track shows";
}

// A group draws its members clipped to its own rectangle, and leaves hidden ones out.
TEST_F(ScrollbarPixels, AGroupDrawsItsVisibleMembersInsideItsRectangle)
{
    auto* group = new ZtGroup;
    group->ChangeFlags(kZtGroupFlagBoundingRect, true);
    group->ChangeFlags(kZtControlFlagShowBorder, false);
    ASSERT_TRUE(m_card->InsertChild(group, nullptr));
    ZtExecContext context;
    ZtScrollbar* bars[2];
    for (ZtScrollbar*& bar : bars) {
        bar = new ZtScrollbar;
        group->AddControl(bar);
        bar->SetStyle(context, kZtScrollbarStyleProgress);
        bar->ChangeFlags(kZtScrollbarFlagShowBorder, false);
        bar->StoreBorderWidth(0);
        // 65535 is the end of the default range, so the bars are full. They reach well past the
        // group's right edge at 60, which gives the clipping something to cut off.
        ASSERT_EQ(Set(*bar, kThumbPos, "65535"), "ok");
    }
    bars[0]->SetRect({0, 0, 102, 10});
    bars[1]->SetRect({0, 12, 102, 10});
    // The second bar covers rows 12..21, inside the group. Row 17 can therefore stay empty only
    // because the bar is hidden.
    bars[1]->ChangeFlags(kZtObjectFlagVisible, false);
    ZtColor red = {0xFFFF, 0, 0};
    for (ZtScrollbar* bar : bars)
        ASSERT_TRUE(bar->SetColor(2, red, nullptr));
    // The members moved the group's rectangle round themselves; a bounding rectangle set now holds.
    group->SetRect({0, 0, 60, 24});
    m_pixels.assign(kWidth * kHeight, 0);
    ZtGContextRef gcontext = nullptr;
    ASSERT_TRUE(ZtGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, m_pixels.data(), true, gcontext));
    {
        ZtGraphicsContext drawing(gcontext);
        // The area to draw is the whole buffer, so the cut at 60 comes from the group's own
        // rectangle and not from this argument.
        group->Draw(&drawing, {0, 0, kWidth, kHeight}, false, false);
    }
    ZtGContextRelease(gcontext);
    EXPECT_EQ(Pixel(2, 5), 0xFF0000u) << "the member inside the group";
    EXPECT_EQ(Pixel(80, 5), 0u) << "past the group's right edge nothing is drawn";
    EXPECT_EQ(Pixel(2, 17), 0u) << "a hidden member is not drawn";
}

TEST_F(ScrollbarPixels, TheThumbIsFilledWithTheBackColourOverTheTrack)
{
    ZtScrollbar scrollbar;
    scrollbar.SetOwner(m_stack);
    scrollbar.SetRect({0, 0, 120, 20});
    // Border and 3D edges are turned off so that the two samples below meet plain fill colour.
    scrollbar.ChangeFlags(kZtScrollbarFlagShowBorder | kZtScrollbarFlagThreeD, false);
    scrollbar.StoreBorderWidth(0);
    g_lookAndFeel = 2;
    ASSERT_EQ(Set(scrollbar, kEndValue, "100"), "ok");
    ASSERT_EQ(Set(scrollbar, kThumbSize, "50"), "ok");
    ZtColor green = {0, 0xFFFF, 0}, blue = {0, 0, 0xFFFF};
    ASSERT_TRUE(scrollbar.SetColor(1, green, nullptr));
    ASSERT_TRUE(scrollbar.SetColor(6, blue, nullptr));
    Draw(scrollbar);
    ZtRectangle thumb = scrollbar.GetThumbRect(0);
    ASSERT_GT(thumb.width, 4u);
    EXPECT_EQ(Pixel(uint32_t(thumb.x + thumb.width / 2), 10), 0x00FF00u);
    // The thumb stands at the start and takes half the range, so 5 pixels past it is still track
    // and not the far arrow.
    EXPECT_EQ(Pixel(uint32_t(thumb.x + thumb.width + 5), 10), 0x0000FFu);
}

} // namespace

namespace {

TEST_F(ScrollbarPixels, AScaleDividesItsTravelWithTicksBelowTheThumb)
{
    struct Case
    {
        const char* page;
        const char* line;
        // The counts follow from a spacing of page less line. 100 / (10 - 1) gives 11 inner ticks
        // and 13 in all; 100 / 50 gives 2 and 4 in all. 1 - 1 is 0, which must not be divided by,
        // so just the end ticks remain.
        uint32_t ticks; // inner ticks and the two at the ends
    } const kCases[] = {
        {"10", "1", 13}, {"50", "0", 4}, {"1", "1", 2}, // a step of nothing gives the end ticks alone
    };
    for (const Case& c : kCases) {
        ZtScrollbar scrollbar;
        scrollbar.SetOwner(m_stack);
        scrollbar.SetRect({0, 0, 120, 24});
        scrollbar.ChangeFlags(kZtScrollbarFlagShowBorder, false);
        ZtExecContext context;
        scrollbar.SetStyle(context, kZtScrollbarStyleScale);
        ASSERT_EQ(Set(scrollbar, kEndValue, "100"), "ok");
        ASSERT_EQ(Set(scrollbar, kPageInc, c.page), "ok");
        ASSERT_EQ(Set(scrollbar, kLineInc, c.line), "ok");
        Draw(scrollbar);
        // The thumb is 18 high at the top, so the ticks stand from row 20 down.
        uint32_t runs = 0;
        bool inside = false;
        for (uint32_t x = 0; x < kWidth; ++x) {
            // Ink is any pixel of row 21 with a top byte other than 0, whatever its colour, so the
            // test does not depend on the colours of the ticks.
            bool ink = (m_pixels[21 * kWidth + x] >> 24) != 0;
            // Counts where ink begins and not the inked pixels, so a tick wider than one pixel
            // counts once.
            if (ink && !inside) ++runs;
            inside = ink;
        }
        EXPECT_EQ(runs, c.ticks) << c.page << " " << c.line;
    }
}

} // namespace

namespace {

TEST_F(ScrollbarPixels, AFieldsScrollbarThumbTakesTheBackColourOfTheFieldsOwner)
{
    ZtGroup group;
    group.SetOwner(m_stack);
    ZtField field;
    group.AppendControl(&field);
    ZtColor red = {0xFFFF, 0, 0}, green = {0, 0xFFFF, 0};
    // Group and field get different colours, so the colour of the thumb shows which of the two was
    // asked.
    ASSERT_TRUE(group.SetColor(1, red, nullptr));
    ASSERT_TRUE(field.SetColor(1, green, nullptr));
    ZtScrollbar* scrollbar = ZtScrollbarMakeEmbedded(&field);
    ASSERT_NE(scrollbar, nullptr);
    scrollbar->SetRect({0, 0, 120, 20});
    scrollbar->ChangeFlags(kZtScrollbarFlagShowBorder | kZtScrollbarFlagThreeD, false);
    scrollbar->StoreBorderWidth(0);
    scrollbar->SetScrollValues(0, 40, 4, 100);
    Draw(*scrollbar);
    ZtRectangle thumb = scrollbar->GetThumbRect(0);
    ASSERT_GT(thumb.width, 4u);
    EXPECT_EQ(Pixel(uint32_t(thumb.x + thumb.width / 2), 10), 0xFF0000u) << "not the field's green";
    // The link is cleared while the field still exists, before the scrollbar made by this test is
    // deleted.
    scrollbar->SetLinkedControl(nullptr);
    delete scrollbar;
    // Field and group are locals, and the field, declared later, is destroyed first. Taking it out
    // here keeps the group from still listing it when its own turn comes.
    group.TakeControl(&field, false);
}

} // namespace
