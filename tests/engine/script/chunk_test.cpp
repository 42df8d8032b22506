// Chunk expressions: the parts, selectors and kinds they parse into, the parse errors, evaluation
// of text chunks from the largest unit to the smallest, object resolution over real stacks, cards and
// controls, "put" into, before and after chunks, counts, and texts read as object references.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/object_reference_text.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/text/field.h"
#include "foundation/value_private.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"

namespace {

// The chunk's kind and parts: "kind|type.selector[.qualifier][-]" for each part from the url to the
// bytes ("-" marks a range), then "|src" when it has a source expression, "|var" with a variable.
std::string Describe(const ZtChunk& chunk)
{
    std::string out = std::to_string(chunk.GetKind());
    // Follows the next links, so nested parts of one type give one entry each: "stack "a" of stack
    // "b"" becomes "41.28|41.28". A null part adds nothing, which lets the calls below ask for
    // each kind of part without checking.
    auto add = [&](const ZtChunkPart* part) {
        for (; part != nullptr; part = part->next) {
            out += '|';
            out += std::to_string(part->type);
            out += '.';
            out += std::to_string(part->selector);
            // A qualifier of 0 is left out, so "button 3" stays "49.28". In "card field 1" the
            // qualifier is 45, the same number that a card part has as its type, which gives
            // "59.28.45".
            if (part->qualifier != 0) {
                out += '.';
                out += std::to_string(part->qualifier);
            }
        }
    };
    add(chunk.GetUrl());
    add(chunk.GetStack());
    add(chunk.GetBackground());
    add(chunk.GetCard());
    add(chunk.GetGroup());
    add(chunk.GetObjectPart());
    add(chunk.GetElement());
    // Counting through the types needs the text types to be numbered without a gap from line to
    // byte, in the order from the largest unit to the smallest.
    for (uint32_t type = kZtChunkTypeLine; type <= kZtChunkTypeByte; ++type)
        add(chunk.GetTextPart(type));
    if (chunk.GetSource() != nullptr) out += "|src";
    if (chunk.GetVariableRef() != nullptr) out += "|var";
    return out;
}

uint32_t FirstCode(const ZtErrorList& list)
{
    // Relies on the error text starting with the code in decimal digits: stoul reads up to the
    // first character that is no digit and throws when there is none. An empty list gives 0, so 0
    // means "no error" for the callers.
    std::string text = ZtTestErrorText(list);
    return text.empty() ? 0 : uint32_t(std::stoul(text));
}

// Keeps one handler list that serves as the scope for all helpers: names are looked up in it when
// a chunk is parsed, and its script locals hold the values that the chunk reads or changes when it
// is executed.
class ChunkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both error lists are global and outlive a test. They are emptied before and after, since
        // the helpers report the first code in a list and would otherwise return one from an
        // earlier test.
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
        ZtStringRef text = ZtTestString("on test\nend test\n");
        // The handler is empty on purpose of scope only: no test of this fixture runs it, and the
        // list gets its variables later from SetLocal and SetLocalValue.
        m_list.Parse(nullptr, text);
        ZtValueRelease(text);
    }
    void TearDown() override
    {
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
    }

    // Parses the text as a chunk (a destination when asked) of the script's level.
    ZtChunk* Parse(const char* text, bool destination, uint32_t& r_status, std::string& r_rest)
    {
        // The status is 1 on success. The helper itself makes no check, because the parse cases
        // expect failures too; callers that need a chunk test the status before using it.
        ZtStringRef string = ZtTestString(text);
        ZtScanner scanner(nullptr, &m_list, string);
        // The chunk is returned even when parsing fails, so the caller owns it in either case and
        // has to delete it.
        auto* chunk = new ZtChunk(destination);
        ZtTokenClass token_class;
        r_status = chunk->Parse(scanner, false);
        // Holds just the next token after the chunk, not the whole remainder: "button 1 to 3"
        // leaves "to". It is empty after a failure and when the text is used up. The characters
        // are copied here, before the string is released.
        r_rest =
            r_status == 1 && scanner.Next(token_class) == kZtParseStatusNormal
                ? std::string(scanner.GetTokenChars(), scanner.GetTokenChars() + scanner.GetTokenLength())
                : "";
        ZtValueRelease(string);
        return chunk;
    }

    // Evaluates an expression of the script level as text; "error N" on failure.
    std::string Evaluate(const char* text)
    {
        ZtStringRef string = ZtTestString(text);
        ZtScanner scanner(nullptr, &m_list, string);
        ZtExpression* root = nullptr;
        // Only the execution errors are emptied here. A parse failure reports the first code in
        // the parse error list, so that list has to be empty when the helper is called.
        ZtExecErrors.Clear();
        uint32_t status = scanner.ParseExpression(false, false, root);
        ZtValueRelease(string);
        if (status != 1) {
            // A failed parse may still have set the root; deleting a null pointer does nothing, so
            // no test is needed.
            delete root;
            return "parse " + std::to_string(FirstCode(ZtParseErrors));
        }
        ZtExecContext context(nullptr, &m_list, nullptr);
        // Starting from an empty value keeps the release on the error path valid when evaluation
        // fails before it has stored a result.
        ZtExecValue value = ZtExecValueMakeNone();
        root->Eval(context, value);
        delete root;
        // The error is looked at before the conversion, so that the code reported is the one from
        // evaluating the expression and the string below is read only after a success.
        if (context.HasError()) {
            ZtExecValueRelease(value);
            return "error " + std::to_string(FirstCode(ZtExecErrors));
        }
        ZtExecValue converted;
        ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, converted);
        std::string out = ZtTestUtf8(converted.stringref_value);
        ZtValueRelease(converted.stringref_value);
        return out;
    }

    // Sets the script local of that name (declared when missing).
    void SetLocal(const char* name, const char* value)
    {
        ZtVariableRef* reference = nullptr;
        // A result of 1 means the variable exists. The lookup comes first so that a second call
        // with the same name changes the existing variable; the put cases reset "v" this way for
        // each row.
        if (m_list.FindVariable(ZtNAME(name), false, reference) != 1) {
            // A failing ASSERT returns from this helper only, not from the test that called it,
            // and it is allowed here because the helper returns void.
            ASSERT_EQ(m_list.NewScriptLocal(ZtNAME(name), kZtEmptyString, reference, true), 1u);
        }
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtStringRef text = ZtTestString(value);
        reference->Set(context, text, 0);
        ZtValueRelease(text);
        // The reference is only a way to reach the variable. The variable itself stays in the
        // handler list, where Local, Put and Evaluate find it again by its name.
        delete reference;
    }
    // Sets the script local of that name (declared when missing) to the value, which it takes over.
    void SetLocalValue(const char* name, ZtValueRef value)
    {
        ZtVariableRef* reference = nullptr;
        if (m_list.FindVariable(ZtNAME(name), false, reference) != 1) {
            ASSERT_EQ(m_list.NewScriptLocal(ZtNAME(name), kZtEmptyString, reference, true), 1u);
        }
        ZtExecContext context(nullptr, &m_list, nullptr);
        reference->Set(context, value, 0);
        // Gives up the reference that the caller passed in, so a caller must not release the value
        // after this call. SetLocal differs: it makes and releases a string of its own.
        ZtValueRelease(value);
        delete reference;
    }
    std::string Local(const char* name)
    {
        ZtVariableRef* reference = nullptr;
        // EXPECT is used instead of ASSERT because the function returns a value, and a fatal
        // assertion compiles only in functions that return void.
        EXPECT_EQ(m_list.FindVariable(ZtNAME(name), false, reference), 1u);
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtValueRef value = nullptr;
        ZtStringRef text = nullptr;
        // The value is fetched in the type it has and then converted to text, so both results are
        // references held here and both are released below.
        EXPECT_TRUE(context.EvalExprAsValueRef(reference, 1, value));
        EXPECT_TRUE(context.ConvertToString(value, text));
        std::string out = ZtTestUtf8(text);
        ZtValueRelease(value);
        ZtValueRelease(text);
        delete reference;
        return out;
    }

    // Parses the destination chunk and puts the value with the preposition (1 into, 2 after,
    // 3 before); the first execution error's code, or 0.
    uint32_t Put(const char* destination, const char* value, uint32_t preposition)
    {
        uint32_t status;
        std::string rest;
        // Parsing as a destination makes a bare name a variable chunk (kind 2) that can be
        // written, where the same name parsed for reading gives a source expression (kind 3).
        ZtChunk* chunk = Parse(destination, true, status, rest);
        EXPECT_EQ(status, 1u) << destination;
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtStringRef text = ZtTestString(value);
        chunk->SetText(context, text, preposition, false);
        ZtValueRelease(text);
        delete chunk;
        // The context tells whether this put failed, but the code comes from the shared list,
        // which is not emptied here. With older errors still in it, the first of those would be
        // returned.
        return context.HasError() ? FirstCode(ZtExecErrors) : 0;
    }

    // Shared by all contexts of a test, so a local set through one helper is seen by the next one.
    ZtHandlerList m_list;
};

// One row of text to parse. The expected parts hold either a description in the form that Describe
// gives or the decimal code of the parse error that the text must cause.
struct ParseCase
{
    const char* text;
    bool destination;
    const char* parts; // or the error code
    // Compared only for texts that parse; for rows with an error code it stays empty and is not
    // looked at.
    const char* rest;
};

const ParseCase kParseCases[] = {
    // A character of a word of a line of a value: three text parts and the source.
    {"char 2 of word 3 of line 4 of \"a b\"", false, "3|60.28|64.28|67.28|src", ""},
    {"char 2 of word 3 of line 4 of x", false, "3|60.28|64.28|67.28|src", ""},
    // Parts must go from smaller to larger chunks.
    {"word 1 of char 2 of x", false, "37", ""},
    {"line 1 of line 2 of x", false, "37", ""},
    {"button id 1003", false, "0|49.27", ""},
    {"button 3", false, "0|49.28", ""},
    {"first button", false, "0|49.11", ""},
    {"the last card", false, "0|45.21", ""},
    {"card field 1", false, "0|59.28.45", ""},
    {"bg button \"b\"", false, "0|49.28.44", ""},
    {"stack \"a\" of stack \"b\"", false, "0|41.28|41.28", ""},
    {"char 1 to 3 of x", false, "3|67.29|src", ""},
    {"button 1 to 3", false, "0|49.28", "to"},
    {"char 1 to 2 to 3 of x", false, "39", ""},
    {"the target", false, "6", ""},
    {"target", false, "6", ""},
    {"this me", false, "27", ""},
    {"me", false, "4", ""},
    {"the owner of me", false, "26|src", ""},
    {"owner me", false, "297", ""},
    {"templatefield", false, "9", ""},
    {"the selectedfield", false, "25", ""},
    {"field 1 of card 2 of this stack", false, "0|41.10|45.28|59.28", ""},
    {"marked card 2", false, "0|45.28", ""},
    {"line 2 of x", true, "2|60.28|var", ""},
    {"x", true, "2|var", ""},
    {"char 1 of (-25 * -1)", false, "3|67.28|src", ""},
    {"field 1 into", false, "0|59.28", "into"},
    {"line 1 of into", false, "38", ""},
    {"line 1 of", false, "41", ""},
    {"first", false, "41", ""},
    {"line 1 of 3 + 4", false, "3|60.28|src", "+"},
    {"url \"file:/a\"", false, "0|30.28", ""},
    {"line 2 of url \"file:/a\"", false, "0|30.28|60.28", ""},
    {"element 1 of element 2 of x", false, "3|71.28|71.28|src", ""},
};

TEST_F(ChunkTest, ParsesPartsSelectorsAndKinds)
{
    for (const ParseCase& c : kParseCases) {
        // Emptied for each row, since FirstCode would otherwise return the code of an earlier row
        // that failed as expected.
        ZtParseErrors.Clear();
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(c.text, c.destination, status, rest);
        // A row without "|" is a bare number, which may be a kind or an error code. Kinds in the
        // table go up to 27 and the error codes start at 37, so "27" for "this me" is a kind and
        // "37" an error. A new row with a kind above 27 and no parts would be taken for an error.
        if (std::string(c.parts).find('|') == std::string::npos && std::stoul(c.parts) > 27) {
            EXPECT_EQ(status, 0u) << c.text;
            EXPECT_EQ(FirstCode(ZtParseErrors), uint32_t(std::stoul(c.parts))) << c.text;
        } else {
            EXPECT_EQ(status, 1u) << c.text << ": " << ZtTestErrorText(ZtParseErrors);
            EXPECT_EQ(Describe(*chunk), c.parts) << c.text;
            EXPECT_EQ(rest, c.rest) << c.text;
        }
        delete chunk;
    }
}

TEST_F(ChunkTest, PartQueries)
{
    uint32_t status;
    std::string rest;
    ZtChunk* chunk = Parse("char 2 of line 3 of x", false, status, rest);
    EXPECT_TRUE(chunk->HasTextParts());
    // The chunk has a line part and a character part; the smaller unit is the one that the whole
    // chunk finally names.
    EXPECT_EQ(chunk->GetSmallestTextType(), uint32_t(kZtChunkTypeCharacter));
    EXPECT_TRUE(chunk->HasNoObjectParts());
    // A character part inside the line is enough to make this false; the rows for paragraph
    // properties further down depend on the same distinction.
    EXPECT_FALSE(chunk->IsLineChunkOnly());
    EXPECT_TRUE(chunk->NamesText());
    delete chunk;
    chunk = Parse("byte 2 of x", false, status, rest);
    // The two queries are not opposites: a byte part counts as neither having text parts nor
    // having none. Code that needs one of the answers must not negate the other.
    EXPECT_FALSE(chunk->HasTextParts());
    EXPECT_FALSE(chunk->HasNoTextParts());
    delete chunk;
    // Pairs of a selector and its class. Selector 11 ("first") and 25 share class 26, 27 ("id")
    // and 28 (a number or name) are classes of their own, and 29 (a range) has class 72.
    const uint32_t kClasses[][2] = {{0, 0}, {3, 8}, {11, 26}, {25, 26}, {27, 27}, {28, 28}, {29, 72}};
    for (const auto& c : kClasses)
        EXPECT_EQ(ZtChunkSelectorClass(c[0]), c[1]) << c[0];
    EXPECT_EQ(ZtChunkTypeToTextUnit(kZtChunkTypeTrueWord), 4u);
    EXPECT_EQ(ZtChunkTypeToTextUnit(kZtChunkTypeLine), 0u);
}

// An expression together with the text it must give, or empty text where the chunk lies outside
// the value; errors have a test of their own.
struct EvalCase
{
    const char* expression;
    const char* value;
};

// t holds "alpha beta gamma" LF "one two three four" LF "x,y,z" LF "last line".
const EvalCase kEvalCases[] = {
    {"line 2 of t", "one two three four"},
    {"word 3 of line 2 of t", "three"},
    {"char 2 of word 3 of line 2 of t", "h"},
    {"char 1 to 3 of word 2 of line 1 of t", "bet"},
    {"word 2 to 3 of line 2 of t", "two three"},
    {"item 2 of line 3 of t", "y"},
    {"item 2 to 3 of line 3 of t", "y,z"},
    {"line 2 to 3 of t", "one two three four\nx,y,z"},
    // A reversed range marks the empty range at its start; a start of 0 counts as 1.
    {"line 3 to 1 of t", ""},
    {"line 0 of t", "alpha beta gamma"},
    {"line 0 to 1 of t", "alpha beta gamma"},
    {"line -1 of t", "last line"},
    {"word -1 of line 2 of t", "four"},
    {"the last word of line 1 of t", "gamma"},
    {"the first char of line 4 of t", "l"},
    {"middle word of line 2 of t", "three"},
    {"line 9 of t", ""},
    {"byte 2 to 3 of \"abcd\"", "bc"},
    {"char 2 of \"xyz\"", "y"},
    {"word 2 of (\"a b\" & \" c\")", "b"},
    {"char 1 of (-25 * -1)", "2"},
};

TEST_F(ChunkTest, EvaluatesFromTheLargestUnitToTheSmallest)
{
    SetLocal("t", "alpha beta gamma\none two three four\nx,y,z\nlast line");
    for (const EvalCase& c : kEvalCases)
        EXPECT_EQ(Evaluate(c.expression), c.value) << c.expression;
}

TEST_F(ChunkTest, EvaluationErrors)
{
    SetLocal("t", "a b");
    // A text has no elements, which is error 94.
    EXPECT_EQ(Evaluate("element 1 of t"), "error 94");
    // This fixture has no stack, so the search ends with 91 before any field is looked for. With a
    // stack but no such field the code is 89, as the tree tests show.
    EXPECT_EQ(Evaluate("field 1"), "error 91");
}

// The element path of the chunk, its keys joined by "/"; "error N" on failure.
std::string ElementPath(ZtChunk& chunk, ZtHandlerList& list)
{
    // The path is compared as joined text, so a path without keys and a path of one empty key both
    // give an empty string. A leading "/" as in "/1" is what shows an empty first key.
    ZtExecContext context(nullptr, &list, nullptr);
    ZtProperListRef path = nullptr;
    ZtExecErrors.Clear();
    if (!chunk.GetElementPath(context, path)) {
        // A failed call must leave the path null, so the caller has nothing to release on this way
        // out.
        EXPECT_EQ(path, nullptr);
        return "error " + std::to_string(FirstCode(ZtExecErrors));
    }
    std::string out;
    for (uint32_t i = 0; i < ZtProperListGetLength(path); ++i) {
        ZtValueRef key = ZtProperListFetchElementAtIndex(path, i);
        // Keys are strings even when the element was given as a number: "element (1 + 2) of t"
        // gives the key "3". The cast below depends on this.
        EXPECT_EQ(ZtValueGetTypeCode(key), kZtValueTypeCodeString);
        if (i != 0) out += '/';
        out += ZtTestUtf8(static_cast<ZtStringRef>(key));
    }
    // Only the list is released; the keys fetched from it belong to the list.
    ZtValueRelease(path);
    return out;
}

TEST_F(ChunkTest, ElementPartsGiveTheirValuesAsAPathInOrder)
{
    // s holds the sequence "p", "q"; m an array whose keys are no sequence.
    ZtArrayRef sequence = nullptr, keyed = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(sequence));
    ASSERT_TRUE(ZtArrayCreateMutable(keyed));
    ZtStringRef p = ZtTestString("p"), q = ZtTestString("q");
    // A sequence has the keys 1, 2 and so on without a gap. That is what sets this array apart
    // from the one below, whose key is "x".
    ASSERT_TRUE(ZtArrayStoreValueAtIndex(sequence, 1, p));
    ASSERT_TRUE(ZtArrayStoreValueAtIndex(sequence, 2, q));
    ASSERT_TRUE(ZtArrayStoreValue(keyed, false, ZtNAME("x"), p));
    // The arrays keep what they need of both strings, so the references made here are given up.
    ZtValueRelease(p);
    ZtValueRelease(q);
    // Both arrays are taken over by the call, which is why the test does not release them itself.
    SetLocalValue("s", sequence);
    SetLocalValue("m", keyed);
    SetLocal("t", "text");
    const struct
    {
        const char* chunk;
        const char* path;
    } kCases[] = {
        {"element \"a\" of element 2 of t", "a/2"},
        {"element (1 + 2) of t", "3"},
        {"element s of element \"z\" of t", "p/q/z"},
        {"line 1 of t", ""},
        // An array that is no sequence is one key: its text, as everywhere, is empty.
        {"element m of element 1 of t", "/1"},
        {"the first element of t", "error 94"},
    };
    // Keys come in the order in which the parts are written, the innermost first: "element "a" of
    // element 2 of t" gives "a/2". A sequence is spread into its values in place, so s before "z"
    // gives "p/q/z". "the first element" parses, but holds no value that could be a key, and fails
    // with 94.
    for (const auto& c : kCases) {
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(c.chunk, false, status, rest);
        ASSERT_EQ(status, 1u) << c.chunk;
        EXPECT_EQ(ElementPath(*chunk, m_list), c.path) << c.chunk;
        delete chunk;
    }
    ZtExecErrors.Clear();
}

// Used for variables and for file URLs alike. The value put is "X" in every row, so a row only
// needs the content before and after.
struct PutCase
{
    const char* destination;
    uint32_t preposition;
    const char* before;
    const char* after;
};

const PutCase kPutCases[] = {
    {"line 2 of v", 1, "a\nb\nc", "a\nX\nc"},
    {"line 2 of v", 2, "a\nb\nc", "a\nbX\nc"},
    {"line 2 of v", 3, "a\nb\nc", "a\nXb\nc"},
    {"word 2 of line 1 of v", 1, "one two three\nz", "one X three\nz"},
    {"item 3 of v", 1, "p,q", "p,q,X"},
    {"line 5 of v", 1, "a\nb", "a\nb\n\n\nX"},
    {"char 1 of v", 3, "bc", "Xbc"},
    {"v", 2, "ab", "abX"},
    {"v", 1, "ab", "X"},
};

TEST_F(ChunkTest, PutsIntoBeforeAndAfterChunksOfVariables)
{
    for (const PutCase& c : kPutCases) {
        // Each row starts from its own content, so the rows do not depend on their order.
        SetLocal("v", c.before);
        EXPECT_EQ(Put(c.destination, "X", c.preposition), 0u) << c.destination;
        EXPECT_EQ(Local("v"), c.after) << c.destination << " " << c.preposition;
    }
}

// F is not quoted: it is a script local that holds the URL, so the rows can name a file whose path
// is known only when the test runs.
const PutCase kUrlPutCases[] = {
    {"url F", 2, "ab", "abX"},
    {"url F", 3, "ab", "Xab"},
    {"url F", 1, "ab", "X"},
    {"line 2 of url F", 1, "a\nb\nc", "a\nX\nc"},
    {"line 2 of url F", 2, "a\nb\nc", "a\nbX\nc"},
    {"item 3 of url F", 1, "p,q", "p,q,X"},
};

TEST_F(ChunkTest, PutsIntoBeforeAndAfterTheContentOfAFileUrl)
{
    // Has to be an array that can be changed, since mkdtemp writes the name it picked over the X
    // characters at the end.
    char folder[] = "/tmp/chunk_url_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/content.txt";
    // The local holds the whole URL with its scheme, "file:" followed by the absolute path.
    SetLocal("F", ("file:" + path).c_str());
    for (const PutCase& c : kUrlPutCases) {
        {
            // The stream is in a block of its own so that the file is written and closed before
            // the put reads it.
            std::ofstream out(path, std::ios::binary);
            out << c.before;
        }
        EXPECT_EQ(Put(c.destination, "X", c.preposition), 0u) << c.destination;
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator matter: without them the line would
        // declare a function instead of building a string.
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, c.after) << c.destination << " " << c.preposition;
    }
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

// Adds objects to the scope of the base class: stack Main with two cards, where the second holds a
// group with a field, and stack Other with one card. A chunk that names no stack is found in Main,
// and one that names no card on its first card.
class ChunkTreeTest : public ChunkTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as it empties the error lists and parses the script that the
        // chunks are resolved against.
        ChunkTest::SetUp();
        m_main = m_tree.AddStack("Main", 1);
        m_card1 = m_tree.AddCard(m_main, 1002, "intro");
        m_card2 = m_tree.AddCard(m_main, 1003, "second");
        m_field1 = m_tree.AddField(m_card1, 1004, "notes", "first\nsecond\nthird");
        m_button = m_tree.AddButton(m_card1, 1005, "go", "Go");
        m_group = m_tree.AddGroup(m_card2, 1006, "panel");
        m_inner = m_tree.AddField(m_group, 1007, "inner", "in the group");
        // Added after the group, so it lies above the group's field. That order makes "inner"
        // field 1 of card 2 and this one field 2.
        m_card2_field = m_tree.AddField(m_card2, 1008, "other", "card two");
        m_other = m_tree.AddStack("Other", 2);
        m_far = m_tree.AddField(m_tree.AddCard(m_other, 2002, "only"), 2003, "far", "far away");
    }
    void TearDown() override
    {
        // These globals point at objects of the tree, which goes away with the fixture. They are
        // reset here so that the next test does not start with pointers to destroyed objects.
        g_targetObject = nullptr;
        g_dragSource = nullptr;
        g_dragDestination = nullptr;
        ChunkTest::TearDown();
    }

    // The returned object is part of the tree and is not to be deleted. Both output pointers are
    // optional; the error is 0 when the chunk was resolved.
    ZtObject* Resolve(const char* text, uint32_t* r_part = nullptr, uint32_t* r_error = nullptr)
    {
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(text, false, status, rest);
        EXPECT_EQ(status, 1u) << text << ZtTestErrorText(ZtParseErrors);
        ZtExecContext context(nullptr, &m_list, nullptr);
        // Starts out empty, so a chunk that names nothing gives a null object and part 0 instead
        // of stale values.
        ZtObjectRef object{nullptr, 0};
        chunk->ResolveObject(context, object, true);
        if (r_part != nullptr) *r_part = object.part_id;
        // Has to be read before the list is emptied below; emptying it lets one test go through
        // several failures in a row and see the code of each.
        if (r_error != nullptr) *r_error = context.HasError() ? FirstCode(ZtExecErrors) : 0;
        delete chunk;
        ZtExecErrors.Clear();
        return object.object;
    }

    // The field hands out its own string, so there is nothing to release, while the button fills
    // in a reference that the caller has to give up.
    static std::string TextOf(ZtField* field) { return ZtTestUtf8(field->GetText()); }
    static std::string TextOf(ZtButton* button)
    {
        ZtExecContext context;
        ZtStringRef text = nullptr;
        button->GetText(context, text);
        std::string out = ZtTestUtf8(text);
        ZtValueRelease(text);
        return out;
    }

    ZtTestStackTree m_tree;
    ZtStack* m_main;
    ZtCard* m_card1;
    ZtCard* m_card2;
    ZtField* m_field1;
    ZtButton* m_button;
    ZtGroup* m_group;
    ZtField* m_inner;
    ZtField* m_card2_field;
    ZtStack* m_other;
    ZtField* m_far;
};

TEST_F(ChunkTreeTest, ResolvesObjectsFromTheStackInwards)
{
    uint32_t part = 0;
    EXPECT_EQ(Resolve("field 1", &part), m_field1);
    // The part is the id of the card through which the control is reached, here card 1 with id
    // 1002.
    EXPECT_EQ(part, 1002u);
    EXPECT_EQ(Resolve("field \"notes\" of card 1"), m_field1);
    EXPECT_EQ(Resolve("button id 1005"), m_button);
    EXPECT_EQ(Resolve("the first button"), m_button);
    EXPECT_EQ(Resolve("card \"second\""), m_card2);
    EXPECT_EQ(Resolve("field 1 of group \"panel\" of card 2"), m_inner);
    // A card counts the controls of its groups among its own, in layer order.
    EXPECT_EQ(Resolve("field 1 of card 2"), m_inner);
    EXPECT_EQ(Resolve("field 2 of card 2"), m_card2_field);
    // The stack is called "Other", so this also shows that names are matched without regard to
    // case.
    EXPECT_EQ(Resolve("field \"far\" of card 1 of stack \"other\""), m_far);
    EXPECT_EQ(Resolve("stack \"Other\""), m_other);
    uint32_t error = 0;
    // The code tells at which level the search ended: 89 for a control, 88 for a card and 91 for a
    // stack.
    EXPECT_EQ(Resolve("field 9", nullptr, &error), nullptr);
    EXPECT_EQ(error, 89u);
    EXPECT_EQ(Resolve("card 7", nullptr, &error), nullptr);
    EXPECT_EQ(error, 88u);
    EXPECT_EQ(Resolve("field 1 of stack \"none\"", nullptr, &error), nullptr);
    EXPECT_EQ(error, 91u);
    // With references a value is read as the text of an object chunk: "abc" names none.
    EXPECT_EQ(Resolve("line 1 of \"abc\"", nullptr, &error), nullptr);
    EXPECT_EQ(error, 69u);
}

TEST_F(ChunkTreeTest, TargetAndOwner)
{
    // The target is set directly, without a message being sent, since the chunk takes it from this
    // global.
    g_targetObject = m_button;
    uint32_t part = 0;
    EXPECT_EQ(Resolve("the target", &part), m_button);
    EXPECT_EQ(part, 1002u) << "a control named directly is reached through its card";
    g_targetObject = m_inner;
    // The field's direct owner is the group. The part must still be the card, because a group's
    // controls are shown through the card that holds the group.
    EXPECT_EQ(Resolve("the target", &part), m_inner);
    EXPECT_EQ(part, 1003u) << "the card of the control's group";
    g_targetObject = m_button;
    // A control named by "target" is returned without looking at further parts.
    EXPECT_EQ(Resolve("the owner of the target"), m_card1);
    uint32_t status;
    std::string rest;
    // The owner as a value is text that names the object, here the card by its name, where Resolve
    // above gave the object itself.
    ZtChunk* owner = Parse("the owner of the target", false, status, rest);
    ZtExecContext context(nullptr, &m_list, nullptr);
    ZtExecValue value = ZtExecValueMakeNone();
    owner->Eval(context, value);
    delete owner;
    ASSERT_FALSE(context.HasError());
    EXPECT_EQ(ZtTestValueText(context, value.valueref_value), "card \"intro\"");
    ZtExecValueRelease(value);
    // Without a target the chunk still parses; it fails only when it is resolved, with 92.
    g_targetObject = nullptr;
    uint32_t error = 0;
    EXPECT_EQ(Resolve("the target", nullptr, &error), nullptr);
    EXPECT_EQ(error, 92u);
}

// The objects of a drag, named by chunks and read as long ids; without a drag there is none.
TEST_F(ChunkTreeTest, DragSourceAndDestination)
{
    g_dragSource = m_field1;
    g_dragDestination = m_inner;
    uint32_t part = 7;
    EXPECT_EQ(Resolve("the dragSource", &part), m_field1);
    EXPECT_EQ(part, 1002u);
    EXPECT_EQ(Resolve("the dragDestination"), m_inner);
    // In a value the function's own value is the text: the long id.
    EXPECT_EQ(Evaluate("word 3 of the dragsource"), "1004");
    EXPECT_EQ(Evaluate("the dragSource"), "field id 1004 of card id 1002 of stack \"Main\"");
    // As a destination the same kind of chunk means the field's text: word 1 of "in the group" is
    // "in", and replacing it gives "out of the group".
    EXPECT_EQ(Put("word 1 of the dragdestination", "out of", 1), 0u);
    EXPECT_EQ(TextOf(m_inner), "out of the group");
    g_dragSource = nullptr;
    g_dragDestination = nullptr;
    uint32_t error = 0;
    EXPECT_EQ(Resolve("the dragSource", nullptr, &error), nullptr);
    EXPECT_EQ(error, 92u);
    EXPECT_EQ(Resolve("the dragDestination", nullptr, &error), nullptr);
    EXPECT_EQ(error, 92u);
    // Reading the function as a value without a drag gives empty text, while resolving it as an
    // object is error 92.
    EXPECT_EQ(Evaluate("the dragDestination"), "");
}

// A field holding a text selection.
class SelectingField : public ZtField
{
public:
    // Gives the range even when nothing is selected; the return value alone says whether it
    // counts. The end lies after the last selected character.
    bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = start;
        r_end = end;
        return selected;
    }
    bool selected = true;
    uint32_t start = 0;
    uint32_t end = 0;
};

// The text functions name a range of the field's text: putting into it or deleting it changes only
// that range, and text parts are marked inside it.
TEST_F(ChunkTreeTest, TextFunctionsNameTheirRangeOfTheField)
{
    auto* field = m_tree.Place(m_card1, new SelectingField, 1009, "picked");
    struct Case
    {
        const char* destination;
        uint32_t preposition;
        bool selected;
        const char* expected;
    };
    // "two three" is selected.
    const Case kCases[] = {
        {"the selectedtext", 1, true, "one X four"},
        {"the selectedchunk", 2, true, "one two threeX four"},
        {"word 2 of the selectedtext", 1, true, "one two X four"},
        {"the selectedline", 3, true, "Xone two three four"},
        // Without a selection the function names the empty range at the start.
        {"the selectedtext", 1, false, "Xone two three four"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.destination);
        ZtStringRef text = ZtTestString("one two three four");
        // The text is set anew for each row, because the put of the row before has changed it and
        // the offsets are fixed numbers.
        ASSERT_TRUE(field->SetText(nullptr, text, false));
        ZtValueRelease(text);
        field->start = 4;
        field->end = 13;
        field->selected = c.selected;
        // The text functions ask this field for its selection.
        g_activeField = field;
        EXPECT_EQ(Put(c.destination, "X", c.preposition), 0u);
        EXPECT_EQ(TextOf(field), c.expected);
    }
    // Deleting resolves the function's range as a text chunk of characters.
    field->selected = true;
    uint32_t status;
    std::string rest;
    ZtChunk* chunk = Parse("the selectedtext", false, status, rest);
    ASSERT_EQ(status, 1u);
    EXPECT_TRUE(chunk->IsTextChunk());
    ZtExecContext context(nullptr, &m_list, nullptr);
    ZtTextChunkRef reference;
    ASSERT_TRUE(chunk->GetObjectTextRange(context, reference));
    EXPECT_EQ(reference.object, field);
    EXPECT_EQ(reference.type, uint32_t(kZtChunkTypeCharacter));
    EXPECT_EQ(reference.start, 4u);
    EXPECT_EQ(reference.finish, 13u);
    // The reference comes with a text that the caller has to release.
    ZtValueRelease(reference.text);
    delete chunk;
    // TearDown does not touch this global, so the test clears it before its field goes away with
    // the tree.
    g_activeField = nullptr;
}

// "put unicode" gives a field UTF-16 text, whose every character goes in.
TEST_F(ChunkTreeTest, PuttingUnicodeIntoAFieldDecodesTheText)
{
    const char16_t units[] = {0x3b1, 0x3b2};
    ZtDataRef data = nullptr;
    // The size is in bytes: two units of two bytes each, so the data is four bytes long for two
    // characters.
    ASSERT_TRUE(ZtDataCreateWithBytes(units, sizeof units, data));
    const struct
    {
        const char* destination;
        const char* expected;
    } kCases[] = {
        {"line 2 of field 1", "first\n\u03b1\u03b2\nthird"},
        {"field 1", "\u03b1\u03b2"},
    };
    // The rows build on one field without a reset. The first needs the original three lines, and
    // the second then replaces all of them, so their order matters.
    for (const auto& c : kCases) {
        const char* destination = c.destination;
        SCOPED_TRACE(destination);
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(destination, true, status, rest);
        ASSERT_EQ(status, 1u);
        ZtExecContext context(nullptr, &m_list, nullptr);
        // The last argument marks the data as UTF-16; the one before it stays false as in the
        // other puts. Read as single bytes, the four bytes would not give two Greek letters.
        EXPECT_TRUE(chunk->SetText(context, data, 1, false, true));
        delete chunk;
        EXPECT_EQ(TextOf(m_field1), c.expected);
    }
    ZtValueRelease(data);
}

// An image that keeps the type of the value its "text" was last set to.
class ContentImage : public ZtControl
{
public:
    // This type is what lets the chunk "image "picture"" find the object.
    uint32_t GetType() const override { return kZtChunkTypeImage; }
    const char* GetTypeName() const override { return "image"; }
    bool SetProperty(ZtExecContext&, uint32_t, uint32_t property, ZtNameRef, bool,
                     const ZtExecValue& value) override
    {
        // Any other property is answered with false and leaves the recorded type as it was.
        if (property != 567) return false;
        // The pointer is looked at only after the value is known to hold a reference, and a null
        // reference is recorded like a value of another type.
        received = value.type == kZtExecValueTypeValueRef && value.valueref_value != nullptr
                       ? ZtValueGetTypeCode(value.valueref_value)
                       : kZtValueTypeCodeNull;
        return true;
    }
    ZtValueTypeCode received = kZtValueTypeCodeNull;
};

// Binary data goes into an image as it is, not by way of text.
TEST_F(ChunkTreeTest, DataGoesIntoAnImageAsItIs)
{
    auto* image = m_tree.Place(m_card1, new ContentImage, 1010, "picture");
    const uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0x00, 0xff};
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(bytes, sizeof bytes, data));
    uint32_t status;
    std::string rest;
    ZtChunk* chunk = Parse("image \"picture\"", true, status, rest);
    ASSERT_EQ(status, 1u);
    ZtExecContext context(nullptr, &m_list, nullptr);
    EXPECT_TRUE(chunk->SetText(context, data, 1, false));
    // Had the value been converted on its way, a string type would be recorded here.
    EXPECT_EQ(image->received, kZtValueTypeCodeData);
    ZtValueRelease(data);
    delete chunk;
}

// The steps build on each other, and each expected text includes the changes made before it, so
// they cannot be moved around.
TEST_F(ChunkTreeTest, EvaluatesAndChangesObjectText)
{
    EXPECT_EQ(Evaluate("line 2 of field 1"), "second");
    EXPECT_EQ(Evaluate("word 2 of field \"inner\" of group 1 of card 2"), "the");
    EXPECT_EQ(Put("line 2 of field 1", "2nd", 1), 0u);
    EXPECT_EQ(TextOf(m_field1), "first\n2nd\nthird");
    EXPECT_EQ(Put("field 1", "!", 2), 0u);
    EXPECT_EQ(TextOf(m_field1), "first\n2nd\nthird!");
    EXPECT_EQ(Put("button 1", "Stop", 1), 0u);
    EXPECT_EQ(TextOf(m_button), "Stop");
    // A line beyond the end is padded with its delimiters; a chunk of a button changes only itself.
    EXPECT_EQ(Put("line 5 of field 1", "fifth", 1), 0u);
    EXPECT_EQ(TextOf(m_field1), "first\n2nd\nthird!\n\nfifth");
    EXPECT_EQ(Put("char 1 of button 1", "s", 1), 0u);
    EXPECT_EQ(TextOf(m_button), "stop");
    // A group has no text to put into, which is error 97.
    EXPECT_EQ(Put("group 1 of card 2", "x", 1), 97u);
}

TEST_F(ChunkTreeTest, VariableHoldingAChunkNamesItsObject)
{
    // The variable's text names line 2 of field 1: the object is field 1 and line 2 is taken over.
    SetLocal("ref", "line 2 of field 1");
    uint32_t status;
    std::string rest;
    // The text is just a variable's name, so the chunk has no object and no line when it is
    // parsed. Both come from the variable's content, which is read when the chunk is resolved.
    ZtChunk* chunk = Parse("ref", true, status, rest);
    ASSERT_EQ(status, 1u);
    ZtExecContext context(nullptr, &m_list, nullptr);
    ZtObjectRef object{nullptr, 0};
    chunk->ResolveObject(context, object, false);
    EXPECT_EQ(object.object, nullptr) << "without references a variable names no object";
    chunk->ResolveObject(context, object, true);
    EXPECT_EQ(object.object, m_field1);
    // Resolving has changed the chunk: it now carries the line part from the variable's text, and
    // the flag records that the part was not written in the script itself.
    ASSERT_NE(chunk->GetTextPart(kZtChunkTypeLine), nullptr);
    EXPECT_NE(chunk->GetFlags() & kZtChunkFlagTakenOver, 0);
    delete chunk;
}

TEST_F(ChunkTreeTest, CountsTextAndObjects)
{
    SetLocal("t", "a b c\nd");
    // Words are counted across the line feed: three in "a b c" and one in "d". The count is the
    // same with "of" and with "in".
    EXPECT_EQ(Evaluate("the number of words of t"), "4");
    EXPECT_EQ(Evaluate("the number of lines in t"), "2");
    uint32_t status;
    std::string rest;
    ZtChunk* chunk = Parse("t", false, status, rest);
    ZtExecContext context(nullptr, &m_list, nullptr);
    uint32_t count = 0;
    ASSERT_EQ(status, 1u);
    // The method behind the expression gives the same counts directly, the result coming back
    // through the last argument.
    EXPECT_TRUE(chunk->Count(context, kZtChunkTypeWord, 0, count));
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(chunk->Count(context, kZtChunkTypeLine, 0, count));
    EXPECT_EQ(count, 2u);
    delete chunk;
    chunk = Parse("card 1", false, status, rest);
    // Card 1 holds one field and one button, and both count as controls.
    EXPECT_TRUE(chunk->Count(context, kZtChunkTypeControl, 0, count));
    EXPECT_EQ(count, 2u);
    delete chunk;
}

// Texts read as object references may name objects by literals, constants and variables only: a
// function call in them would run while a breakpoint or watch is set, or a chunk is resolved.
TEST_F(ChunkTreeTest, ObjectReferenceTextsRunNoCode)
{
    // Gives "field n" a value to name a field by, so a variable can be accepted where a call in
    // the same place is refused.
    SetLocal("n", "1");
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // Parentheses alone do no harm, but an operator does: "field (1)" is read and "field 1 + 0" is
    // not. A call is refused at each depth, in the control, its card or a line, and so is any word
    // left over after the chunk.
    const Case kCases[] = {
        {"field 1", true},
        {"field (1)", true},
        {"field n", true},
        {"field (n) of card \"intro\"", true},
        {"field true", true},
        {"the target", true},
        {"field probe()", false},
        {"field (probe())", false},
        {"field 1 + 0", false},
        {"field 1 of card probe()", false},
        {"line probe() of field 1", false},
        {"field 1 extra", false},
        {"probe()", false},
    };
    ZtExecContext context(nullptr, &m_list, nullptr);
    for (const Case& c : kCases) {
        ZtStringRef text = ZtTestString(c.text);
        // Null means refused. Nothing is resolved at this point, so the result depends on the form
        // of the text and not on whether the object exists.
        ZtChunk* chunk = ZtChunkParseObjectReference(context, text);
        EXPECT_EQ(chunk != nullptr, c.accepted) << c.text;
        delete chunk;
        ZtValueRelease(text);
    }
    // Refusing a text must leave no trace in the global list, or a later script would seem to have
    // failed to parse.
    EXPECT_EQ(ZtTestErrorText(ZtParseErrors), "");
    ZtObject* object = nullptr;
    ZtStringRef notes = ZtTestString("field \"notes\"");
    EXPECT_TRUE(ZtInterfaceEvalObjectOfString(context, notes, object));
    ZtValueRelease(notes);
    EXPECT_EQ(object, m_field1);
    // A well-formed text that names no object gives false and sets the object to null, so the
    // field from the call before does not linger. The context stays at status 1 and the error list
    // stays empty, which makes the call fit for trying a text out.
    EXPECT_FALSE(ZtInterfaceEvalObjectOfString(context, ZtSTR("field 99"), object));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
}

TEST_F(ChunkTreeTest, ReferenceWithCodeIsUnresolved)
{
    // The variable's text would call a function to pick the field: it names no object (69).
    SetLocal("ref", "field probe()");
    uint32_t status;
    std::string rest;
    // Parsing succeeds, as only the variable's name is seen here. The call in its content is met
    // and refused when the chunk is resolved.
    ZtChunk* chunk = Parse("ref", true, status, rest);
    ASSERT_EQ(status, 1u);
    ZtExecContext context(nullptr, &m_list, nullptr);
    ZtObjectRef object{nullptr, 0};
    chunk->ResolveObject(context, object, true);
    delete chunk;
    EXPECT_EQ(object.object, nullptr);
    EXPECT_EQ(FirstCode(ZtExecErrors), 69u);
}

// ---- Properties of text ranges.

constexpr uint32_t kFont = 9001;
// The numbers only need to differ from each other and to match the rows below; 9999 is used later
// as one that no row has.
constexpr uint32_t kAlign = 9002;
constexpr uint32_t kReadOnly = 9003;

// Filled in by SetParagraph and emptied for each row of the setter test, so a value left by an
// earlier row cannot pass for a new one.
std::string g_lastSet;

// May be used only by accessors of rows for runs and paragraphs, whose target is a chunk handle.
// Accessors of object rows get another target and must not cast it this way.
std::string RangeOf(void* target)
{
    auto* handle = static_cast<ZtObjectChunkHandle*>(target);
    return std::to_string(handle->start) + "-" + std::to_string(handle->finish);
}

// Makes a new string that whoever asked for the property has to release.
void Give(const std::string& text, ZtStringRef& r_value)
{
    r_value = ZtTestString(text.c_str());
}

// Each getter puts its own prefix in front of the range, so the text read back shows which row was
// picked and which part of the text it was given.
void GetRun(ZtExecContext&, void* target, ZtStringRef& r_value)
{
    Give("run:" + RangeOf(target), r_value);
}
void GetRunAlign(ZtExecContext&, void* target, ZtStringRef& r_value)
{
    Give("run-align:" + RangeOf(target), r_value);
}
void GetParagraph(ZtExecContext&, void* target, ZtStringRef& r_value)
{
    Give("para:" + RangeOf(target), r_value);
}
void GetKey(ZtExecContext&, void* target, ZtStringRef& r_value)
{
    // The key of the request arrives as the handle's index: asking for character 2 with the key
    // "bold" gives "key:bold:1-2".
    auto* handle = static_cast<ZtObjectChunkHandle*>(target);
    Give("key:" + ZtTestUtf8(ZtNameGetString(handle->index)) + ":" + RangeOf(target), r_value);
}
void GetObjectFont(ZtExecContext&, void*, ZtStringRef& r_value)
{
    Give("whole object", r_value);
}
void SetParagraph(ZtExecContext&, void* target, ZtStringRef value)
{
    // Stores the value and the range together, as in "center@8-13", so one comparison covers both.
    g_lastSet = ZtTestUtf8(value) + "@" + RangeOf(target);
}

ZtPropertyAccessor Accessor(void (*function)(ZtExecContext&, void*, ZtStringRef&))
{
    // A function pointer may be cast to another type and stored, but it has to be cast back to its
    // real type before the call. The property type in a row therefore has to agree with the
    // signature of its accessor.
    return reinterpret_cast<ZtPropertyAccessor>(function);
}

// The font stands here twice: the row with the second flag set answers requests with a key, the
// other one those without. The rows have no setter, which the setter test relies on.
const ZtPropertyTableRow kRunRows[] = {
    {kFont, false, kZtPropertyTypeString, nullptr, Accessor(GetRun), nullptr, false, false,
     kZtPropertyChunkRun},
    {kFont, false, kZtPropertyTypeString, nullptr, Accessor(GetKey), nullptr, false, true,
     kZtPropertyChunkRun},
    {kAlign, false, kZtPropertyTypeString, nullptr, Accessor(GetRunAlign), nullptr, false, false,
     kZtPropertyChunkRun},
};
// The count has to match the rows above, as a plain pointer does not carry their number.
const ZtPropertyTable kRunTable = {nullptr, 3, kRunRows};
const ZtPropertyTableRow kFieldRows[] = {
    {kFont, false, kZtPropertyTypeString, nullptr, Accessor(GetObjectFont), nullptr, false, false,
     kZtPropertyChunkObject},
    {kAlign, false, kZtPropertyTypeString, nullptr, Accessor(GetParagraph),
     reinterpret_cast<ZtPropertyAccessor>(SetParagraph), false, false, kZtPropertyChunkParagraph},
    {kReadOnly, false, kZtPropertyTypeString, nullptr, Accessor(GetRun), nullptr, false, false,
     kZtPropertyChunkRun},
};
// The first entry links to the run table, so a search that finds nothing among the field's rows
// goes on there. The alignment is in both tables at different levels, which makes the choice
// between them visible.
const ZtPropertyTable kFieldTable = {&kRunTable, 3, kFieldRows};

// A field whose rows are the test's own.
class StyledField : public ZtField
{
public:
    const ZtPropertyTable* GetPropertyTable() const override { return &kFieldTable; }
};

TEST_F(ChunkTreeTest, CustomPropertiesTakeTheElementPathBelowTheirKey)
{
    const struct
    {
        const char* chunk;
        const char* expected; // the value read back, "refused", or the error code
    } kCases[] = {
        {"button 1", "kept"},
        // The object's own store has no keys below a key: the path is refused, nothing stored.
        {"element \"a\" of button 1", "refused"},
        {"word 1 of button 1", "90"},
        {"element 1 of field 9", "89"},
    };
    for (const auto& c : kCases) {
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(c.chunk, false, status, rest);
        ASSERT_EQ(status, 1u) << c.chunk;
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = ZtTestString("kept");
        // The value stays with the caller: it is released right after and the variable is then set
        // to empty, so the text read back can only come from the object.
        bool set = chunk->SetCustomProperty(context, nullptr, ZtNAME("cp"), value);
        ZtExecValueRelease(value);
        value = ZtExecValueMakeNone();
        // Read back only after a successful set. A set that fails leaves the value empty and the
        // text below is then not looked at.
        bool got = set && chunk->GetCustomProperty(context, nullptr, ZtNAME("cp"), value);
        delete chunk;
        // Tells three results apart: a value, an error with its code, and a refusal that returns
        // false without raising an error.
        std::string result = got                  ? ZtTestUtf8(value.stringref_value)
                             : context.HasError() ? std::to_string(FirstCode(ZtExecErrors))
                                                  : "refused";
        ZtExecValueRelease(value);
        ZtExecErrors.Clear();
        EXPECT_EQ(result, c.expected) << c.chunk;
    }
}

TEST_F(ChunkTreeTest, TextRangePropertiesSearchTheRowsOfTheirLevel)
{
    StyledField* field = m_tree.Place(m_card1, new StyledField, 1009, "styled");
    // Offsets in this text: "one" is 0 to 3, "two" 4 to 7, the line feed stands at 7 and "three"
    // is 8 to 13. The expected ranges below follow from these.
    ZtStringRef text = ZtTestString("one two\nthree");
    ASSERT_TRUE(field->SetText(nullptr, text, false));
    ZtValueRelease(text);
    m_tree.Place(m_card1, new ZtImage, 1010, "picture");
    struct Case
    {
        const char* chunk;
        uint32_t property;
        const char* index;
        const char* expected; // or the error code
    };
    const Case cases[] = {
        {"word 2 of field \"styled\"", kFont, nullptr, "run:4-7"},
        // A line alone asks for the paragraph rows first, along the whole chain, then the runs.
        {"line 2 of field \"styled\"", kAlign, nullptr, "para:8-13"},
        {"line 2 of field \"styled\"", kFont, nullptr, "run:8-13"},
        {"word 1 of field \"styled\"", kAlign, nullptr, "run-align:0-3"},
        {"word 1 of line 2 of field \"styled\"", kAlign, nullptr, "run-align:8-13"},
        {"char 2 of field \"styled\"", kFont, "bold", "key:bold:1-2"},
        {"word 1 of field \"styled\"", 9999, nullptr, "348"},
        {"word 1 of button 1", kFont, nullptr, "348"},
        // A card has no text to mark; an image's text is no styled text.
        {"word 1 of card 1", kFont, nullptr, "94"},
        {"word 1 of image 1", kFont, nullptr, "65"},
        {"word 1 of field 9", kFont, nullptr, "89"},
        // Without a text range the object's own property answers.
        {"field \"styled\"", kFont, nullptr, "whole object"},
    };
    for (const Case& c : cases) {
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(c.chunk, false, status, rest);
        ASSERT_EQ(status, 1u) << c.chunk;
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtExecValue value = ZtExecValueMakeNone();
        ZtNameRef index = c.index != nullptr ? ZtNAME(c.index) : nullptr;
        // The result is read as a string without a check of its type, which works because the rows
        // are all of the string type.
        bool ok = chunk->GetObjectProperty(context, c.property, index, false, value);
        delete chunk;
        std::string got = ok ? ZtTestUtf8(value.stringref_value) : std::to_string(FirstCode(ZtExecErrors));
        ZtExecValueRelease(value);
        ZtExecErrors.Clear();
        EXPECT_EQ(got, c.expected) << c.chunk;
    }
}

TEST_F(ChunkTreeTest, SettingTextRangePropertiesNeedsASetter)
{
    StyledField* field = m_tree.Place(m_card1, new StyledField, 1009, "styled");
    ZtStringRef text = ZtTestString("one two\nthree");
    ASSERT_TRUE(field->SetText(nullptr, text, false));
    ZtValueRelease(text);
    struct Case
    {
        const char* chunk;
        uint32_t property;
        const char* expected;
    };
    // Only the alignment's paragraph row has a setter, and only a line alone reaches it. For a
    // word the run row is found first, and a row without a setter ends the search with 361 instead
    // of passing the request on.
    const Case cases[] = {
        {"line 2 of field \"styled\"", kAlign, "center@8-13"},
        // The run row found first has no setter; the paragraph row is not reached.
        {"word 2 of field \"styled\"", kAlign, "361"},
        {"word 2 of field \"styled\"", kReadOnly, "361"},
        {"word 2 of field \"styled\"", kFont, "361"},
    };
    for (const Case& c : cases) {
        g_lastSet.clear();
        uint32_t status;
        std::string rest;
        ZtChunk* chunk = Parse(c.chunk, false, status, rest);
        ASSERT_EQ(status, 1u) << c.chunk;
        ZtExecContext context(nullptr, &m_list, nullptr);
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = ZtTestString("center");
        bool ok = chunk->SetObjectProperty(context, c.property, nullptr, false, value);
        ZtExecValueRelease(value);
        delete chunk;
        std::string got = ok ? g_lastSet : std::to_string(FirstCode(ZtExecErrors));
        ZtExecErrors.Clear();
        EXPECT_EQ(got, c.expected) << c.chunk;
    }
}

// Scripts that set and read properties of chunks of a real field's text.
class FieldChunkPropertyScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
        ZtCard* card = m_tree.AddCard(m_tree.AddStack("Main", 1), 1002, "intro");
        m_field = m_tree.AddField(card, 1003, "notes", "first\nsecond\nthird");
    }
    void TearDown() override
    {
        ZtParseErrors.Clear();
        ZtExecErrors.Clear();
    }
    uint32_t Run(const std::string& body)
    {
        std::string script = "on t\n" + body + "\nend t\n";
        // The value 100 stands for a script that did not parse. The tests expect 1, so it shows up
        // as a failure that can be told from one at run time.
        if (m_object.SetScript(script.c_str()) != 1) return 100;
        return m_object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr);
    }

    ZtTestStackTree m_tree;
    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
    ZtField* m_field = nullptr;
};

// Setting a property of a chunk beyond the end of the text first adds the line and item delimiters
// the chunk needs, where putting text into it would add them; reading one changes nothing.
TEST_F(FieldChunkPropertyScripts, SettingBeyondTheTextAddsTheMissingDelimiters)
{
    struct Case
    {
        const char* body;
        const char* text;
        std::vector<std::string> logged;
    };
    const Case kCases[] = {
        {"set the textstyle of line 5 of field 1 to bold", "first\nsecond\nthird\n\n", {}},
        // The paragraph property goes to the new line, not to the last line there was.
        {"set the textalign of line 4 of field 1 to center\n"
         "put the textalign of line 4 of field 1 & cr & the textalign of line 3 of field 1 & cr after $log",
         "first\nsecond\nthird\n",
         {"center", ""}},
        // Items missing inside the text go where the chunk lies, not at the end of the text.
        {"set the textstyle of item 3 of line 2 of field 1 to italic", "first\nsecond,,\nthird", {}},
        {"set the textstyle of word 1 of line 2 of field 1 to bold\n"
         "put the textstyle of word 1 of line 2 of field 1 & cr after $log",
         "first\nsecond\nthird",
         {"bold"}},
        {"get the textalign of line 9 of field 1", "first\nsecond\nthird", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        // The log and the text are reset for each row, as the rows expect only their own output
        // and count missing lines from the same three.
        ZtTestClearLog();
        ZtStringRef text = ZtTestString("first\nsecond\nthird");
        ASSERT_TRUE(m_field->SetText(nullptr, text, false));
        ZtValueRelease(text);
        EXPECT_EQ(Run(c.body), 1u) << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
        EXPECT_EQ(ZtTestUtf8(m_field->GetText()), c.text);
        EXPECT_EQ(ZtTestLoggedValues(), c.logged);
    }
}

// A set that runs out of memory loses nothing: the field holds its text, or its text with the
// delimiters added when only the property's own change failed.
TEST_F(FieldChunkPropertyScripts, SettingBeyondTheTextFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    // The script is parsed before any failure is set up, so the allocations that are made to fail
    // are those of running it.
    ASSERT_EQ(m_object.SetScript("on t\nset the textalign of line 5 of field 1 to center\nend t\n"), 1u);
    ZtStringRef original = ZtTestString("first\nsecond\nthird");
    ZtNameRef name = ZtNAME("t");
    bool done = false;
    // Lets the n-th allocation fail, one further in each round, until a run makes fewer than n. If
    // a run needs 40, then round 41 is the first in which nothing fails. The limit only keeps the
    // loop from running forever.
    for (uint64_t n = 1; n < 100000 && !done; ++n) {
        // Resetting the text allocates too. Suspending the debug allocator keeps these allocations
        // from being counted or made to fail.
        ZtMemoryDebugSuspend(true);
        ASSERT_TRUE(m_field->SetText(nullptr, original, false));
        ZtMemoryDebugSuspend(false);
        ZtMemoryDebugFailAt(n);
        uint32_t status = m_object.Run(kZtHandlerTypeMessage, name, nullptr);
        // The count has to be read before the failure is switched off in the next line, and both
        // come before the checks, which allocate memory of their own.
        done = ZtMemoryDebugAllocationCount() < n;
        ZtMemoryDebugFailAt(0);
        ZtErrorRef error = nullptr;
        // Takes the pending error away along with the error list and the abort flag, so that the
        // next round starts as if nothing had failed.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        ZtExecErrors.Clear();
        g_outOfMemoryAbort = false;
        std::string text = ZtTestUtf8(m_field->GetText());
        if (done) {
            EXPECT_EQ(status, 1u);
            EXPECT_EQ(text, "first\nsecond\nthird\n\n");
        } else {
            // Either both line feeds are there or none. A text with just one would mean that the
            // padding stopped half way.
            EXPECT_TRUE(text == "first\nsecond\nthird" || text == "first\nsecond\nthird\n\n")
                << n << ": " << text;
        }
    }
    // Fails when the loop ended at its limit, in which case no run without a failure was ever
    // checked.
    EXPECT_TRUE(done);
    ZtValueRelease(name);
    ZtValueRelease(original);
}

} // namespace
