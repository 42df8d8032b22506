// The visual effect statement: the records it queues, its parse errors, the settings a name read at
// run time supplies for one run, and running out of memory while describing an effect.

#include "engine/syntax/statements/visual_effect_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/interface/visual_effect_queue.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

// A null string reads as "-" and one that cannot be converted as "?", so a missing sound differs
// from an empty one.
std::string Text(ZtStringRef string)
{
    if (string == nullptr) return "-";
    char* text = nullptr;
    if (!ZtStringConvertToCString(string, text)) return "?";
    std::string result = text;
    // The converted text belongs to the caller and is freed once the result holds a copy.
    ZtMemoryDeallocate(text);
    return result;
}

// A queued record as "name sound kind direction speed image key=value ...".
std::string Describe(const ZtVisualEffect& effect)
{
    // For "wipe left very fast to black" this gives "wipe - 27 8 34 37": no sound, kind 27,
    // direction 8, speed 34, image 37.
    std::string line = Text(effect.name) + " " + Text(effect.sound) + " " + std::to_string(effect.kind) + " " +
                       std::to_string(effect.direction) + " " + std::to_string(effect.speed) + " " +
                       std::to_string(effect.image);
    for (const ZtVisualEffectArgumentNode* node = effect.arguments; node != nullptr; node = node->next)
        line.append(" ").append(Text(node->key)).append("=").append(Text(node->value));
    return line;
}

// The pending queue is a global that outlives a script run. It is emptied before each test, so
// that Queue shows this test's records alone, and again afterwards.
class VisualEffectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtVisualEffectFreeQueue(g_pendingVisualEffects);
    }
    void TearDown() override
    {
        ZtVisualEffectFreeQueue(g_pendingVisualEffects);
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
    }
    uint32_t Run(const std::string& body)
    {
        std::string script = "on t\n" + body + "\nend t\n";
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    }
    // Walks from the head, where the oldest record stands: "push right" followed by "plain" lists
    // push first.
    static std::vector<std::string> Queue()
    {
        std::vector<std::string> lines;
        for (const ZtVisualEffect* effect = g_pendingVisualEffects; effect != nullptr; effect = effect->next)
            lines.push_back(Describe(*effect));
        return lines;
    }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
};

struct EffectCase
{
    const char* body;
    std::vector<std::string> queue;
};

// A statement that names no speed or image gets 32 and 38, and an unknown name keeps its text with
// kind 0. Arguments are listed last first, so a 1, b 2, c 3 reads c=3 b=2 a=1. In the last row the
// words inside n win over the "down fast" of the statement, giving 4 and 31. Once n is "plain",
// which mentions neither, the statement's 7 and 33 apply, with nothing left over from iris.
const EffectCase kEffectCases[] = {
    {"visual effect dissolve", {"dissolve - 17 0 32 38"}},
    {"visual dissolve", {"dissolve - 17 0 32 38"}},
    {"visual effect wipe left very fast to black", {"wipe - 27 8 34 37"}},
    {"visual effect iris close very slowly to gray", {"iris - 18 3 30 39"}},
    {"visual effect \"barn door\" open slow to white", {"barn door - 14 4 31 41"}},
    {"visual effect scroll up fast to inverse", {"scroll - 22 10 33 40"}},
    {"visual effect \"my transition\"", {"my transition - 0 0 32 38"}},
    {"visual effect zoom with sound \"s.wav\"", {"zoom s.wav 28 0 32 38"}},
    {"visual effect \"x\" with sound \"s\" and duration 2 and target id 5", {"x s 0 0 32 38 target=id 5 duration=2"}},
    {"visual effect \"x\" with a 1 and b 2 and c 3", {"x - 0 0 32 38 c=3 b=2 a=1"}},
    {"visual effect push right\nvisual effect plain", {"push - 20 9 32 38", "plain - 19 0 32 38"}},
    {"if true then visual effect iris open else put 1 into x", {"iris - 18 4 32 38"}},
    {"if false then put 1 into x else visual effect wipe", {"wipe - 27 0 32 38"}},
    // A name read at run time supplies its settings for that run only.
    {"put \"iris open slow\" into n\nvisual effect n\nrepeat with i = 1 to 2\nif i = 2 then put \"plain\" into n\n"
     "visual effect n down fast\nend repeat",
     {"iris open slow - 18 4 31 38", "iris open slow - 18 4 31 38", "plain - 19 7 33 38"}},
};

class VisualEffects : public VisualEffectTest, public testing::WithParamInterface<EffectCase>
{};

TEST_P(VisualEffects, QueueTheirRecords)
{
    const EffectCase& c = GetParam();
    EXPECT_EQ(Run(c.body), 1u) << c.body << "\n" << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(Queue(), c.queue) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, VisualEffects, testing::ValuesIn(kEffectCases));

struct EffectErrorCase
{
    const char* body;
    // The code that must begin one line of the error text.
    const char* code;
    uint32_t status; // 100: the script does not compile
};

// The 448 and 444 rows fail to compile. The 471 rows still run to status 1, with the code in the
// parse list. The 623 rows compile and fail when 1 + "a" is evaluated, in the last one after d
// already has its value.
const EffectErrorCase kEffectErrors[] = {
    {"visual effect", "448", 100},
    {"visual effect wipe left right", "444", 100},
    {"visual effect wipe sideways", "448", 100},
    {"visual effect wipe with sound", "448", 100},
    {"visual effect wipe with sound \"s\" and", "471", 1},
    {"visual effect wipe with 5 6", "471", 1},
    {"visual effect wipe with sound (1 + \"a\")", "623", 0},
    {"visual effect wipe with d (1 + \"a\")", "623", 0},
    {"visual effect wipe with d 1 and e (1 + \"a\")", "623", 0},
};

class VisualEffectErrors : public VisualEffectTest, public testing::WithParamInterface<EffectErrorCase>
{};

// A failing operand queues nothing.
TEST_P(VisualEffectErrors, ReportTheirCode)
{
    const EffectErrorCase& c = GetParam();
    uint32_t status = Run(c.body);
    EXPECT_EQ(status, c.status) << c.body;
    // Status 0 means the run failed, so the code is in the execution errors; otherwise it comes
    // from parsing.
    const ZtErrorList& list = status == 0 ? ZtExecErrors : ZtParseErrors;
    // The added newline lets the first line match like the others, and the newline and comma
    // around the code keep 448 from matching inside a longer number.
    std::string errors = std::string("\n").append(ZtTestErrorText(list));
    EXPECT_NE(errors.find(std::string("\n") + c.code + ","), std::string::npos) << c.body << errors;
    if (status == 0) {
        EXPECT_EQ(Queue(), std::vector<std::string>()) << c.body;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, VisualEffectErrors, testing::ValuesIn(kEffectErrors));

TEST(VisualEffectNameWordsTest, ChangeOnlyWhatTheyMention)
{
    struct Case
    {
        const char* text;
        ZtVisualEffectSettings settings;
    } cases[] = {
        {"dissolve slowly to black", {17, 9, 31, 37}},
        {"left", {0, 8, 33, 40}},
        {"zoom out very fast", {28, 6, 34, 40}},
        {"not an effect", {0, 9, 33, 40}},
        {"", {0, 9, 33, 40}},
    };
    for (const Case& c : cases) {
        // The starting values differ from the 32 and 38 a statement uses by default, so a setting
        // wrongly reset to its default would show. "left" changes the direction from 9 to 8 and
        // leaves the other three alone.
        ZtVisualEffectSettings settings{0, 9, 33, 40};
        ZtStringRef text = ZtTestString(c.text);
        ZtVisualEffectReadNameWords(text, settings);
        ZtValueRelease(text);
        EXPECT_EQ(settings.effect, c.settings.effect) << c.text;
        EXPECT_EQ(settings.direction, c.settings.direction) << c.text;
        EXPECT_EQ(settings.speed, c.settings.speed) << c.text;
        EXPECT_EQ(settings.image, c.settings.image) << c.text;
    }
    // Words that are not settings, as in "not an effect", are passed over without an error.
    EXPECT_EQ(ZtParseErrors.GetCount(), 0u);
}

// Running out of memory while describing or queueing an effect leaves nothing queued or leaked.
TEST(VisualEffectQueueTest, RunningOutOfMemoryQueuesNothing)
{
    ZtStringRef name = ZtTestString("wipe");
    ZtStringRef key = ZtTestString("duration");
    ZtStringRef value = ZtTestString("2");
    std::string described;
    // One whole attempt, from arguments to queued record, returning whether a record was queued.
    // Each step runs only while the context has no error, but the releases at the end always run,
    // so they also meet pairs and a description that were never filled in.
    auto queue = [&] {
        ZtExecContext context;
        ZtVisualEffectArgument pairs[2];
        // The flag true makes the value "id 2", while false passes it on as "2".
        ZtInterfaceEvalVisualEffectArgument(context, value, key, true, pairs[0]);
        if (!context.HasError()) ZtInterfaceEvalVisualEffectArgument(context, value, key, false, pairs[1]);
        ZtVisualEffectDescription effect;
        if (!context.HasError())
            ZtInterfaceEvalVisualEffect(context, name, nullptr, pairs, 2, 27, 8, 32, 38, effect);
        if (!context.HasError()) ZtInterfaceExecVisualEffect(context, effect);
        // Released after a successful queueing too, and the record is read afterwards, so the
        // record must not depend on the description.
        ZtVisualEffectDescriptionRelease(effect);
        for (ZtVisualEffectArgument& pair : pairs)
            ZtVisualEffectArgumentRelease(pair);
        bool queued = g_pendingVisualEffects != nullptr;
        // Checks both directions: an error leaves the queue empty, and no error means a record is
        // there.
        EXPECT_EQ(queued, !context.HasError());
        if (queued) {
            // Compares references, not text: the record has to carry the very string it was given.
            EXPECT_EQ(g_pendingVisualEffects->name, name);
            EXPECT_EQ(g_pendingVisualEffects->kind, 27u);
            // The head is the second pair, made with the flag false, so its value is the original
            // reference.
            const ZtVisualEffectArgumentNode* first = g_pendingVisualEffects->arguments;
            EXPECT_TRUE(first != nullptr && first->next != nullptr && first->value == value);
        }
        return queued;
    };
    // The queue is freed inside the callback because a record left from one attempt would make the
    // next look successful.
    uint64_t failed = ZtTestFailEachAllocation([&] {
        bool queued = queue();
        ZtVisualEffectFreeQueue(g_pendingVisualEffects);
        return queued;
    });
    // The arguments come out of the queue in the reverse of their order.
    EXPECT_TRUE(queue());
    // A failed EXPECT_TRUE does not end the test, so the head is checked before it is read. If it
    // is null, described stays empty and the comparison below fails instead.
    if (g_pendingVisualEffects != nullptr) described = Describe(*g_pendingVisualEffects);
    ZtVisualEffectFreeQueue(g_pendingVisualEffects);
    // Where allocation failures cannot be forced, no failed attempt can be demanded.
    if (ZtTestAllocationFailureIsAvailable()) {
        EXPECT_GE(failed, 1u);
    }
    EXPECT_EQ(described, "wipe - 27 8 32 38 duration=2 duration=id 2");
    // Released last, since each attempt above uses these three strings again.
    ZtValueRelease(name);
    ZtValueRelease(key);
    ZtValueRelease(value);
}

} // namespace
