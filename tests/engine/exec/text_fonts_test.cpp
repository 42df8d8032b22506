// The Text module's font operations: measuring text in an object's font, the font lists, font
// languages and the font files the engine uses.

#include "engine/exec/text_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "engine/core/globals.h"
#include "engine/exec/engine.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Runs the text font operations against fonts private to the tests and compares what they hand
// back as text. The fixture supplies what the operations lean on: a graphics system started once
// per suite, a screen, and a fresh result variable for each test. String operations go through
// Eval, which turns a stopped script into "(failed)", so tables can list successes and failures
// side by side; Measure builds on it. Starting and stopping font files gives no string, so those
// steps are judged by the result variable and the list of files in use.
class TextFonts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The private fonts are chosen before graphics starts, so that the font system comes up
        // with them in place; the tests name DejaVu faces and must not depend on what the machine
        // has installed.
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
    }
    void SetUp() override
    {
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // A screen may already exist in the test process. Only one made here is marked as owned,
        // so TearDown deletes that one and leaves a screen from elsewhere alone.
        if (g_screen == nullptr) {
            g_screen = ZtScreenCreateWindowsScreen();
            m_own_screen = true;
        }
    }
    void TearDown() override
    {
        if (m_own_screen) {
            delete g_screen;
            g_screen = nullptr;
        }
        delete g_resultVariable;
        g_resultVariable = nullptr;
        // Errors recorded by the "(failed)" cases are global and would otherwise carry over into
        // the next test.
        ZtExecErrors.Clear();
    }

    // The text a string operation gives (released), or "(failed)" when it stopped the script.
    template <typename Operation> std::string Eval(Operation operation)
    {
        ZtExecContext t_context;
        // Starts as null so that the error branch can tell whether a failing operation wrote a
        // result anyway. An operation that stops the script must leave it null, since nobody would
        // release it.
        ZtStringRef t_result = nullptr;
        operation(t_context, t_result);
        if (t_context.GetStatus() == kZtExecStatusError) {
            EXPECT_EQ(t_result, nullptr);
            return "(failed)";
        }
        std::string t_text = ZtTestUtf8(t_result);
        ZtValueRelease(t_result);
        return t_text;
    }

    std::string Measure(ZtObject& object, const std::u16string& text, const char* mode)
    {
        ZtStringRef t_text = ZtTestString(text);
        // Widens byte by byte, which is right for ASCII modes only. A null mode stays a null
        // string and is not the same as "": the first measures the width, the second stops the
        // script.
        ZtStringRef t_mode =
            mode != nullptr ? ZtTestString(std::u16string(mode, mode + strlen(mode))) : nullptr;
        std::string t_measured = Eval([&](ZtExecContext& c, ZtStringRef& r) {
            ZtTextEvalMeasureText(c, &object, t_text, t_mode, false, r);
        });
        ZtValueRelease(t_text);
        ZtValueRelease(t_mode);
        return t_measured;
    }

    static void SetFont(ZtObject& object, const char* name, uint16_t size, uint16_t style)
    {
        // An ASSERT in a helper returns from the helper alone; the calling test runs on with the
        // old attributes.
        ASSERT_TRUE(object.SetFontAttrsMasked(7, ZtNAME(name), size, style));
        // Leaves the object holding no font, so a later measurement has to work from the
        // attributes just set.
        object.ReleaseFont();
    }

    std::string TheResult()
    {
        ZtExecContext t_context;
        return ZtTestValueText(t_context, g_resultVariable->GetValueRef());
    }

    bool m_own_screen = false;
};

TEST_F(TextFonts, TextIsMeasuredInTheObjectsFont)
{
    ZtTestScriptObject t_object;
    SetFont(t_object, "DejaVu Sans", 20, 0);
    ZtFont* t_font = t_object.GetFontCopy();
    ASSERT_NE(t_font, nullptr);
    // Adding 0.5 and truncating rounds a positive metric to the nearest whole number, 18.6 to 19
    // for example. The expected heights below are sums of these rounded parts, not a rounded sum.
    int t_ascent = int(ZtFontGetAscent(t_font) + 0.5f), t_descent = int(ZtFontGetDescent(t_font) + 0.5f);
    ZtFontRelease(t_font);
    ASSERT_GT(t_ascent, 0);
    // The object had no font of its own: measuring leaves it without one.
    t_object.ReleaseFont();

    // If measuring failed, stoi would throw on "(failed)" and the test would end there.
    int t_width = std::stoi(Measure(t_object, u"Hello", nullptr));
    EXPECT_GT(t_width, 20);
    EXPECT_EQ(t_object.GetFont(), nullptr);
    EXPECT_GT(std::stoi(Measure(t_object, u"Hello, world", "width")), t_width);
    // The modes match in any letter case. "size" is width and height, with the height being ascent
    // plus descent; "bounds" is left, top, right and bottom around the baseline, so the top is the
    // negative ascent. Empty text has no width but keeps the full line height. An unknown or empty
    // mode stops the script.
    const struct
    {
        const char16_t* text;
        const char* mode;
        std::string expected;
    } kCases[] = {
        {u"Hello", "WIDTH", std::to_string(t_width)},
        {u"Hello", "size", std::to_string(t_width) + "," + std::to_string(t_ascent + t_descent)},
        {u"Hello", "Bounds",
         "0," + std::to_string(-t_ascent) + "," + std::to_string(t_width) + "," + std::to_string(t_descent)},
        {u"", "size", "0," + std::to_string(t_ascent + t_descent)},
        {u"Hello", "height", "(failed)"},
        {u"Hello", "", "(failed)"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Measure(t_object, c.text, c.mode), c.expected) << c.mode;

    // Same face and size in bold: a wider result shows that the new style is used and not a font
    // kept from the earlier measurements.
    SetFont(t_object, "DejaVu Sans", 20, ZtFontFlagsToTextStyle(kZtFontFlagBold));
    EXPECT_GT(std::stoi(Measure(t_object, u"Hello", nullptr)), t_width);
}

TEST_F(TextFonts, FontListsGiveTheMetaFontsAndTheInstalledFamilies)
{
    std::string t_names = Eval([](ZtExecContext& c, ZtStringRef& r) { ZtTextEvalFontNames(c, nullptr, r); });
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test: the meta fonts come first and in this order.
    EXPECT_EQ(t_names.rfind("(Default)\n(Styled Text)\n(Menu)\n(Text)\n(Message)\n(Tooltip)\n(System)\n", 0),
              0u)
        << t_names;
    // The line feeds on both sides ask for a whole line; "DejaVu Sans Mono" alone would not
    // satisfy it.
    EXPECT_NE(t_names.find("\nDejaVu Sans\n"), std::string::npos);
    ZtStringRef t_type = ZtTestString(u"Printer");
    std::string t_printer =
        Eval([&](ZtExecContext& c, ZtStringRef& r) { ZtTextEvalFontNames(c, t_type, r); });
    ZtValueRelease(t_type);
    EXPECT_NE(t_printer.find("\nDejaVu Serif\n"), std::string::npos);

    // An unknown face gives an empty list and does not stop the script. The last name is exactly
    // 32 UTF-16 units long and must be treated as just another unknown face.
    const struct
    {
        const char16_t* font;
        std::string sizes;
    } kSizes[] = {
        {u"DejaVu Sans", "0"},
        {u"DejaVu Sans,bold", "0"}, // the face before the comma
        {u"No Such Face", ""},
        {u"A face name of thirty-two units!", ""},
    };
    for (const auto& c : kSizes) {
        ZtStringRef t_font = ZtTestString(c.font);
        EXPECT_EQ(Eval([&](ZtExecContext& x, ZtStringRef& r) { ZtTextEvalFontSizes(x, t_font, r); }),
                  c.sizes);
        ZtValueRelease(t_font);
    }
    ZtStringRef t_font = ZtTestString(u"DejaVu Sans,bold");
    EXPECT_EQ(Eval([&](ZtExecContext& x, ZtStringRef& r) { ZtTextEvalFontStyles(x, t_font, 0, r); }),
              "plain\nbold\nitalic\nbold-italic");
    ZtExecContext t_context;
    ZtNameRef t_language = nullptr;
    ZtTextEvalFontLanguage(t_context, t_font, t_language);
    // Compares references, not characters, and so relies on equal names being one and the same
    // object.
    EXPECT_EQ(t_language, ZtNAME("ansi"));
    ZtValueRelease(t_language);
    ZtValueRelease(t_font);
}

TEST_F(TextFonts, ListsAndMeasuresFailCleanlyAtEachAllocation)
{
    ZtTestScriptObject t_object;
    SetFont(t_object, "DejaVu Sans", 16, 0);
    ZtStringRef t_font = ZtTestString(u"DejaVu Sans,bold"), t_text = ZtTestString(u"Hello"),
                t_mode = ZtTestString(u"bounds");
    // The lambdas capture the strings by reference, so these are released only after the loop.
    // Creating them up front also keeps their own allocations out of the failure runs.
    const std::function<void(ZtExecContext&, ZtStringRef&)> kOperations[] = {
        [&](ZtExecContext& c, ZtStringRef& r) { ZtTextEvalFontNames(c, nullptr, r); },
        [&](ZtExecContext& c, ZtStringRef& r) { ZtTextEvalFontSizes(c, t_font, r); },
        [&](ZtExecContext& c, ZtStringRef& r) { ZtTextEvalFontStyles(c, t_font, 0, r); },
        [&](ZtExecContext& c, ZtStringRef& r) {
            ZtTextEvalMeasureText(c, &t_object, t_text, t_mode, false, r);
        },
    };
    for (const auto& t_operation : kOperations)
        ZtTestFailEachAllocation([&] {
            ZtExecContext t_context;
            ZtStringRef t_result = nullptr;
            t_operation(t_context, t_result);
            // Returning false tells the helper that this run failed. A stopped script must have
            // left the result null, or a half-built string would leak.
            if (t_context.GetStatus() == kZtExecStatusError) {
                EXPECT_EQ(t_result, nullptr);
                return false;
            }
            ZtValueRelease(t_result);
            return true;
        });
    ZtValueRelease(t_font);
    ZtValueRelease(t_text);
    ZtValueRelease(t_mode);
}

TEST_F(TextFonts, FontFilesAreStartedAndStoppedOnceEach)
{
    // The process id in the name keeps test processes running side by side from sharing a file; a
    // leftover with the same name is overwritten.
    std::filesystem::path t_copy =
        std::filesystem::temp_directory_path() / ("zt-text-font-" + std::to_string(getpid()) + ".ttf");
    std::filesystem::copy_file(ZtTestPrivateFontPath("DejaVuSerif-Bold.ttf"), t_copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::string t_utf8 = t_copy.string();
    ZtStringRef t_path = ZtTestString(std::u16string(t_utf8.begin(), t_utf8.end()));
    auto in_use = [&] {
        ZtExecContext t_context;
        uint32_t t_count = 0;
        ZtStringRef* t_paths = nullptr;
        ZtEngineGetFontfilesInUse(t_context, t_count, t_paths);
        // Gives the path when exactly one file is in use and the count otherwise, so one string
        // comparison checks both: "0" means none, "2" would betray a duplicate entry.
        std::string t_listed = t_count == 1 ? ZtTestUtf8(t_paths[0]) : std::to_string(t_count);
        ZtValueArrayRelease(reinterpret_cast<ZtValueRef*>(t_paths), t_count);
        return t_listed;
    };
    // Starts are not counted. Three starts of one path, private and global, leave a single entry,
    // and the first stop removes it. Stopping again with nothing in use is no error and also
    // leaves the result empty.
    const struct
    {
        int action; // 0 start privately, 1 start globally, 2 stop
        std::string result, in_use;
    } kSteps[] = {
        {0, "", t_utf8}, {0, "", t_utf8}, {1, "", t_utf8}, {2, "", "0"}, {2, "", "0"},
    };
    for (const auto& c : kSteps) {
        ZtExecContext t_context;
        // A leftover value in the result shows that success actively empties it.
        ZtStringRef t_stale = ZtTestString(u"stale");
        g_resultVariable->SetValue(t_stale);
        ZtValueRelease(t_stale);
        if (c.action == 2)
            ZtTextExecStopUsingFont(t_context, t_path);
        else
            ZtTextExecStartUsingFont(t_context, t_path, c.action == 1);
        EXPECT_EQ(t_context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(TheResult(), c.result) << c.action;
        EXPECT_EQ(in_use(), c.in_use) << c.action;
    }
    // A relative path is made absolute against the current folder.
    std::filesystem::path t_folder = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back below before other tests
    // run. Stopping takes the same relative name and must arrive at the same absolute path.
    std::filesystem::current_path(t_copy.parent_path());
    std::string t_name = t_copy.filename().string();
    ZtStringRef t_relative = ZtTestString(std::u16string(t_name.begin(), t_name.end()));
    ZtExecContext t_start;
    ZtTextExecStartUsingFont(t_start, t_relative, false);
    EXPECT_EQ(in_use(), t_utf8);
    ZtTextExecStopUsingFont(t_start, t_relative);
    EXPECT_EQ(in_use(), "0");
    ZtValueRelease(t_relative);
    std::filesystem::current_path(t_folder);

    // A file that cannot be loaded is reported through the result variable and adds nothing to the
    // list.
    ZtStringRef t_missing = ZtTestString(u"/no/such/face.ttf");
    ZtExecContext t_context;
    ZtTextExecStartUsingFont(t_context, t_missing, false);
    EXPECT_EQ(TheResult(), "can't load font file");
    EXPECT_EQ(in_use(), "0");
    ZtValueRelease(t_missing);
    ZtValueRelease(t_path);
    std::filesystem::remove(t_copy);
}

} // namespace
