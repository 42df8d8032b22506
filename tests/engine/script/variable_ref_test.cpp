// Variable references: index paths from expressions and from arrays of keys, index errors, the
// limits of index parsing, and parameters' values.

#include <string>

#include <gtest/gtest.h>

#include "tests/support/script_test_doubles.h"

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// The caller owns the returned reference and releases it.
ZtStringRef MakeString(const std::string& text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text.c_str(), string));
    return string;
}

// Converts through a context of its own, so numbers can be read as text too. Each character is
// narrowed to a char, which suits the plain ASCII texts of these tests.
std::string Text(ZtValueRef value)
{
    ZtExecContext context;
    ZtStringRef string;
    if (!context.ConvertToString(value, string)) return "<not text>";
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(string); i++)
        out.push_back(char(ZtStringGetCharAtIndex(string, i)));
    ZtValueRelease(string);
    return out;
}

class VariableRefTest : public ::testing::Test
{
protected:
    void SetUp() override { ZtParseErrors.Clear(); }
    void TearDown() override { ZtParseErrors.Clear(); }

    // Parses an expression at script level; the caller deletes it.
    ZtExpression* Parse(const std::string& text)
    {
        ZtStringRef string = MakeString(text);
        ZtScanner scanner(nullptr, &m_list, string);
        ZtExpression* root = nullptr;
        uint32_t status = scanner.ParseExpression(false, false, root);
        // The string is released only after parsing has finished. The scanner is local, so the
        // returned expression outlives it.
        ZtValueRelease(string);
        // A failed parse may have left part of a tree in root. It is deleted here, and callers see
        // only null.
        if (status != kZtParseStatusNormal) {
            delete root;
            return nullptr;
        }
        return root;
    }

    uint32_t FirstErrorCode(ZtErrorList& list)
    {
        ZtStringRef text;
        if (!list.Copy(text)) return 0;
        // atoi stops at the comma after the code, so "620," and what follows gives 620. An empty
        // list gives 0.
        uint32_t code = uint32_t(std::atoi(Text(text).c_str()));
        ZtValueRelease(text);
        return code;
    }

    // True when an entry of the list has the code.
    bool HasErrorCode(ZtErrorList& list, uint32_t code)
    {
        ZtStringRef text;
        if (!list.Copy(text)) return false;
        // A line feed goes before the text so that the first entry is found like the later ones.
        // Searching for "\n442," then matches only a code at the start of a line, not 1442 or a
        // number further along.
        std::string lines = std::string("\n").append(Text(text));
        ZtValueRelease(text);
        return lines.find(std::string("\n").append(std::to_string(code)).append(",")) != std::string::npos;
    }

    ZtTestLogScope m_log;
    // Parse and the contexts in the tests share this list. References parsed one at a time, such
    // as x[1][2] and x[k], meet in the same variable.
    ZtHandlerList m_list;
};

TEST_F(VariableRefTest, ArrayIndexesStandForTheirElementsInOrder)
{
    ZtExecContext context(nullptr, &m_list, nullptr);
    auto* store = static_cast<ZtVariableRef*>(Parse("x[1][2]"));
    auto* keys = static_cast<ZtVariableRef*>(Parse("k[1]"));
    auto* keys2 = static_cast<ZtVariableRef*>(Parse("k[2]"));
    auto* through = static_cast<ZtVariableRef*>(Parse("x[k]"));
    ASSERT_TRUE(store && keys && keys2 && through);
    ZtStringRef one = MakeString("1"), two = MakeString("2"), value = MakeString("v");
    // With k[1] = "1" and k[2] = "2", the single index in x[k] stands for the path [1][2], so it
    // reads the "v" stored through x[1][2].
    ASSERT_TRUE(keys->Set(context, one, kZtVariableSetInto));
    ASSERT_TRUE(keys2->Set(context, two, kZtVariableSetInto));
    ASSERT_TRUE(store->Set(context, value, kZtVariableSetInto));
    ZtStringRef read;
    ASSERT_TRUE(context.EvalExprAsString(through, 1, read));
    EXPECT_EQ(Text(read), "v");
    EXPECT_TRUE(through->IsSameVariable(store));
    ZtValueRelease(read);
    ZtValueRelease(one);
    ZtValueRelease(two);
    ZtValueRelease(value);
    delete store;
    delete keys;
    delete keys2;
    delete through;
}

TEST_F(VariableRefTest, AnArrayIndexThatIsNoSequenceThrows620)
{
    ZtExecContext context(nullptr, &m_list, nullptr);
    auto* k2 = static_cast<ZtVariableRef*>(Parse("k[2]"));
    auto* k3 = static_cast<ZtVariableRef*>(Parse("k[3]"));
    auto* through = Parse("x[k]");
    ASSERT_TRUE(k2 && k3 && through);
    ZtStringRef a = MakeString("a");
    // The keys are 2 and 3 with no 1, so the array is not a sequence and cannot serve as a path.
    ASSERT_TRUE(k2->Set(context, a, kZtVariableSetInto));
    ASSERT_TRUE(k3->Set(context, a, kZtVariableSetInto));
    // The fixture clears only the parse errors, so the execution errors are cleared here before
    // the check and again after it.
    ZtExecErrors.Clear();
    ZtStringRef read;
    EXPECT_FALSE(context.EvalExprAsString(through, 1, read));
    EXPECT_EQ(FirstErrorCode(ZtExecErrors), 620u);
    ZtExecErrors.Clear();
    ZtValueRelease(a);
    delete k2;
    delete k3;
    delete through;
}

TEST_F(VariableRefTest, TheEmptyIndexIsAKeyOfItsOwn)
{
    ZtExecContext context(nullptr, &m_list, nullptr);
    // An empty key is a real key: what is stored under it is read back. The absent key "a" reads
    // as empty text, and that read succeeds instead of failing.
    auto* empty = static_cast<ZtVariableRef*>(Parse("x[\"\"]"));
    auto* other = Parse("x[\"a\"]");
    ASSERT_TRUE(empty && other);
    ZtStringRef value = MakeString("e");
    ASSERT_TRUE(empty->Set(context, value, kZtVariableSetInto));
    ZtStringRef read;
    ASSERT_TRUE(context.EvalExprAsString(empty, 1, read));
    EXPECT_EQ(Text(read), "e");
    ZtValueRelease(read);
    ASSERT_TRUE(context.EvalExprAsString(other, 1, read));
    EXPECT_EQ(Text(read), "");
    ZtValueRelease(read);
    ZtValueRelease(value);
    delete empty;
    delete other;
}

TEST_F(VariableRefTest, IndexPathLimits)
{
    const struct
    {
        uint32_t indexes;
        const char* tail;
        // 255 indexes are accepted and the 256th gives 442. An index that does not parse gives 442
        // as well, while an unclosed bracket gives 443. A code of 0 means that the parse succeeds.
        uint32_t code;
    } kCases[] = {{255, "", 0}, {256, "", 442}, {1, "[2", 443}, {1, "[+]", 442}};
    for (const auto& c : kCases) {
        ZtParseErrors.Clear();
        std::string text = "y";
        for (uint32_t i = 0; i < c.indexes; i++)
            text += "[1]";
        text += c.tail;
        ZtExpression* root = Parse(text);
        if (c.code == 0) {
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(static_cast<ZtVariableRef*>(root)->GetIndexCount(), c.indexes);
        } else {
            EXPECT_EQ(root, nullptr) << c.indexes << c.tail;
            // Looks through the whole list, since the expected code need not be the first entry.
            EXPECT_TRUE(HasErrorCode(ZtParseErrors, c.code)) << c.indexes << c.tail;
        }
        delete root;
    }
}

TEST_F(VariableRefTest, DeletingAnElementOfTextLeavesIt)
{
    ZtExecContext context(nullptr, &m_list, nullptr);
    auto* whole = static_cast<ZtVariableRef*>(Parse("x"));
    auto* element = static_cast<ZtVariableRef*>(Parse("x[1]"));
    ASSERT_TRUE(whole && element);
    ZtStringRef text = MakeString("text");
    ASSERT_TRUE(whole->Set(context, text, kZtVariableSetInto));
    // Text has no elements, so there is nothing to delete. That counts as success, and x keeps its
    // text.
    EXPECT_TRUE(element->Delete(context));
    ZtStringRef read;
    ASSERT_TRUE(context.EvalExprAsString(whole, 1, read));
    EXPECT_EQ(Text(read), "text");
    ZtValueRelease(read);
    ZtValueRelease(text);
    delete whole;
    delete element;
}

TEST(ParameterTest, ValuesComeFromVariableContainerValueOrArgument)
{
    ZtExecContext context;
    ZtStringRef stored = MakeString("stored"), held = MakeString("held");
    ZtVariable* variable = ZtVariable::Create(ZtNAME("v"));
    ASSERT_NE(variable, nullptr);
    variable->SetValue(held);

    ZtParameter parameter;
    ZtValueRef value;
    // A parameter that was never given anything still yields a value, which reads as empty text.
    ASSERT_TRUE(parameter.CopyValueRef(context, value));
    EXPECT_EQ(Text(value), "");
    ZtValueRelease(value);

    parameter.SetValue(stored);
    ASSERT_TRUE(parameter.EvalAsValueRef(context, value));
    EXPECT_EQ(Text(value), "stored");
    ZtValueRelease(value);

    // The parameter already holds "stored", but once a variable is attached its value is the one
    // read.
    parameter.SetVariable(variable);
    ASSERT_TRUE(parameter.CopyValueRef(context, value));
    EXPECT_EQ(Text(value), "held");
    ZtValueRelease(value);
    // An unbound store drops the variable.
    parameter.SetValueRefUnbound(stored);
    EXPECT_EQ(parameter.GetVariable(), nullptr);

    parameter.SetNumber(2.5);
    // GetValue lends its result, so it is not released here, unlike the values from CopyValueRef
    // and EvalAsValueRef above.
    EXPECT_EQ(Text(parameter.GetValue()), "2.5");
    parameter.Clear();
    // After Clear the plain getter returns null and not an empty text.
    EXPECT_EQ(parameter.GetValue(), nullptr);
    delete variable;
    ZtValueRelease(stored);
    ZtValueRelease(held);
}

bool ComputeFails(void*, ZtVariable*)
{
    return false;
}

TEST(DeferredVariableRefTest, AFailedComputeFailsTheEvaluation)
{
    ZtDeferredVariable* variable = ZtDeferredVariable::Create(ZtNAME("d"), ComputeFails, nullptr);
    ASSERT_NE(variable, nullptr);
    ZtVariableRef* reference = variable->CreateReference();
    // A deferred variable makes its own kind of reference, whose Eval runs the compute function
    // first.
    ASSERT_NE(dynamic_cast<ZtDeferredVariableRef*>(reference), nullptr);
    ZtExecContext context;
    ZtExecValue value = ZtExecValueMakeNone();
    reference->Eval(context, value);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    ZtExecValueRelease(value);
    // Computed once: afterwards the variable reads as it stands.
    context.SetStatus(kZtExecStatusNormal);
    // ComputeFails would fail again if it were called, so a normal status here shows that the
    // second evaluation did not call it. The status had to be reset first, because the error from
    // the first evaluation stays in the context.
    reference->Eval(context, value);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    ZtExecValueRelease(value);
    // The reference goes before the variable it refers to.
    delete reference;
    delete variable;
}

} // namespace
