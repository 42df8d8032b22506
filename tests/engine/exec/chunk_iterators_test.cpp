/*
 * Walks strings with chunk iterators and checks the pieces they give, as offsets and lengths. A
 * test makes its text, gets an iterator for a range or for a context, drains it, then deletes the
 * iterator before releasing the text. Tokens come from the scanner, while items and lines are cut
 * at the delimiters the context holds. The last test advances through the context instead of the
 * iterator's own Next, so that a delimiter changed during the walk takes effect.
 */
#include "engine/exec/chunk_iterators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/exec_context.h"

namespace {

// Makes a string from the characters without their terminator; the caller releases it.
ZtStringRef Text(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                              uint32_t(std::char_traits<char>::length(text)), string));
    return string;
}

// Every chunk the iterator walks, as "start:length".
std::vector<std::string> Walk(ZtChunkIterator* iterator)
{
    // Start and length are read only after Next has returned true. The walk uses the iterator up,
    // so each test walks an iterator once.
    std::vector<std::string> chunks;
    while (iterator->Next())
        chunks.push_back(std::to_string(iterator->GetChunkStart()) + ":" +
                         std::to_string(iterator->GetChunkLength()));
    return chunks;
}

struct TokenCase
{
    const char* text;
    uint32_t start;
    // UINT32_MAX stands for "to the end of the text", so the iterator must cope with a start plus
    // count that goes beyond the length.
    uint32_t count;
    std::vector<std::string> chunks;
};

// In the second text "b" is at offset 5, after two line breaks and two spaces, and none of these
// yields a token. Starting at 4 with a count of 3 covers just "two", reported as 4:3 and not as
// 0:3.
const TokenCase kTokenCases[] = {
    {"put x", 0, UINT32_MAX, {"0:3", "4:1"}},
    {"a\n\n  b", 0, UINT32_MAX, {"0:1", "5:1"}},
    {"", 0, UINT32_MAX, {}},
    // A range walks only its own tokens, reported in the whole string's offsets.
    {"one two three", 4, 3, {"4:3"}},
    {"one two three", 4, UINT32_MAX, {"4:3", "8:5"}},
    // An unclosed comment ends the walk.
    {"a /* b", 0, UINT32_MAX, {"0:1"}},
};

class TokenIterator : public testing::TestWithParam<TokenCase>
{};

TEST_P(TokenIterator, WalksTheScannersTokens)
{
    const TokenCase& c = GetParam();
    ZtStringRef text = Text(c.text);
    ZtExecContext context;
    ZtChunkIterator* iterator =
        ZtChunkIteratorCreateForRange(context, text, c.start, c.count, kZtChunkTypeToken);
    ASSERT_NE(iterator, nullptr);
    EXPECT_EQ(Walk(iterator), c.chunks);
    delete iterator;
    ZtValueRelease(text);
}

INSTANTIATE_TEST_SUITE_P(Texts, TokenIterator, testing::ValuesIn(kTokenCases));

// An unclosed quote gives an iterator without tokens, not a null one. The count is asked for after
// the walk and must agree with it.
TEST(TokenIterator, AScanErrorIsNotReported)
{
    ZtStringRef text = Text("\"open");
    ZtExecContext context;
    ZtChunkIterator* iterator = ZtChunkIteratorCreateForContext(context, text, kZtChunkTypeToken);
    ASSERT_NE(iterator, nullptr);
    EXPECT_TRUE(Walk(iterator).empty());
    EXPECT_EQ(iterator->CountChunks(), 0u);
    delete iterator;
    ZtValueRelease(text);
}

TEST(ContextIterators, OtherTypesUseTheContextsDelimiters)
{
    ZtStringRef text = Text("a;b,c");
    ZtStringRef semicolon = Text(";");
    ZtExecContext context;
    context.SetItemDelimiter(semicolon);
    ZtChunkIterator* iterator = ZtChunkIteratorCreateForContext(context, text, kZtChunkTypeItem);
    ASSERT_NE(iterator, nullptr);
    // Only the context's delimiter cuts, so the comma stays inside the second item, "b,c".
    EXPECT_EQ(Walk(iterator), (std::vector<std::string>{"0:1", "2:3"}));
    delete iterator;
    // Bytes and cards get no iterator from a context, so a caller has to check for null.
    EXPECT_EQ(ZtChunkIteratorCreateForContext(context, text, kZtChunkTypeByte), nullptr);
    EXPECT_EQ(ZtChunkIteratorCreateForContext(context, text, kZtChunkTypeCard), nullptr);
    ZtValueRelease(semicolon);
    ZtValueRelease(text);
}

} // namespace

namespace {

TEST(ContextIterators, AdvancingSeesAChangedDelimiter)
{
    struct Case
    {
        ZtChunkType type;
        const char* text;
        std::vector<std::string> chunks;
    };
    // After the first chunk the delimiter becomes ";": the rest splits at it, and the delimiter that
    // ended the first chunk is still passed over.
    const Case cases[] = {
        {kZtChunkTypeItem, "a,b;c,d;e", {"0:1", "2:1", "4:3", "8:1"}},
        {kZtChunkTypeLine, "a\nb;c\nd", {"0:1", "2:1", "4:3"}},
    };
    for (const Case& c : cases) {
        ZtStringRef text = Text(c.text);
        ZtExecContext context;
        ZtChunkIterator* iterator = ZtChunkIteratorCreateForContext(context, text, c.type);
        ASSERT_NE(iterator, nullptr);
        std::vector<std::string> chunks;
        // The delimiter is set again on each turn, but only the first turn changes it.
        while (ZtChunkIteratorAdvanceForContext(context, iterator)) {
            chunks.push_back(std::to_string(iterator->GetChunkStart()) + ":" +
                             std::to_string(iterator->GetChunkLength()));
            ZtStringRef semicolon = Text(";");
            if (c.type == kZtChunkTypeItem)
                context.SetItemDelimiter(semicolon);
            else
                context.SetLineDelimiter(semicolon);
            ZtValueRelease(semicolon);
        }
        EXPECT_EQ(chunks, c.chunks) << c.text;
        delete iterator;
        ZtValueRelease(text);
    }
}

} // namespace
