// What other programs send over the X drag protocol, as this side reads it: URI lists of files,
// UTF-8 text, file-list blocks, the client messages' fields and the actions a drag asks for.

#include "platform/win32/src/xdnd_transfer.h"

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_ole_drag.h"

namespace {

using namespace zt_win32;

TEST(XdndTransferTest, UriListsGiveOnlyLocalFiles)
{
    struct Case
    {
        const char* list;
        const char16_t* names;
    };
    const Case kCases[] = {
        {"file:///tmp/a%20b\r\nfile:///etc/x\r\n", u"/tmp/a b\n/etc/x"},
        // Comments, other schemes, other hosts and relative names are no local files.
        {"# comment\r\nhttp://host/x\r\nfile://elsewhere/y\r\nfile:relative\r\nfile:///z", u"/z"},
        {"file://localhost/a\nFILE:/b\n", u"/a\n/b"},
        // Malformed escapes, escaped NULs and line breaks leave the name out (a line break would
        // split it into two names); a query is no part of the name.
        {"file:///a%2\r\nfile:///b%zz\r\nfile:///c%00d\r\nfile:///e%0A/etc/passwd\r\nfile:///d?q=1\r\n",
         u"/d"},
        // Non-UTF-8 bytes keep the form the file layer turns back into the same bytes.
        {"file:///caf%C3%A9\r\nfile:///%FF", u"/caf\u00E9\n/\xDCFF"},
        {"", u""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(XdndFileNamesFromUriList(c.list), c.names) << c.list;
}

TEST(XdndTransferTest, FileNamesBecomeEscapedUrisAndBack)
{
    const std::u16string names = u"/tmp/a b\n/caf\u00E9/%x#y\n\n/plain-name_1.~";
    const std::string list = XdndUriListFromFileNames(names);
    EXPECT_EQ(list, "file:///tmp/a%20b\r\nfile:///caf%C3%A9/%25x%23y\r\nfile:///plain-name_1.~\r\n");
    EXPECT_EQ(XdndFileNamesFromUriList(list), u"/tmp/a b\n/caf\u00E9/%x#y\n/plain-name_1.~");
}

TEST(XdndTransferTest, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    const Case kCases[] = {
        {"h\xC3\xA9llo \xF0\x9F\x98\x80", u"h\u00E9llo \U0001F600"},
        {"a\xC3", u"a\uFFFD"},         // cut short at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong
        {"\xED\xA0\x80z", u"\uFFFDz"}, // an encoded surrogate
        {"\xE2\x82x", u"\uFFFDx"},     // a sequence broken off
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(XdndTextFromUtf8(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(XdndUtf8FromText(u"h\u00E9 \U0001F600 \xD800"), "h\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD");
}

TEST(XdndTransferTest, FileBlocksCarryTheNamesBothWays)
{
    const std::vector<uint8_t> block = XdndFileBlockFromNames(u"/a\n/b");
    const std::vector<uint8_t> expected = {20, 0, 0, 0,   0, 0,   0, 0, 0, 0,   0, 0,   0, 0, 0, 0, 1,
                                           0,  0, 0, '/', 0, 'a', 0, 0, 0, '/', 0, 'b', 0, 0, 0, 0, 0};
    EXPECT_EQ(block, expected);
    std::u16string names;
    ASSERT_TRUE(XdndNamesFromFileBlock(block.data(), block.size(), names));
    EXPECT_EQ(names, u"/a\n/b");
    // Narrow names, and blocks cut short or pointing outside themselves.
    std::vector<uint8_t> narrow = {20, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0, 0,
                                   0,  0, 0, 0, 0, 0, 0, 0, '/', 'x', 0, 0};
    ASSERT_TRUE(XdndNamesFromFileBlock(narrow.data(), narrow.size(), names));
    EXPECT_EQ(names, u"/x");
    EXPECT_FALSE(XdndNamesFromFileBlock(block.data(), 19, names));
    std::vector<uint8_t> outside = block;
    outside[0] = 200;
    EXPECT_FALSE(XdndNamesFromFileBlock(outside.data(), outside.size(), names));
    // A block without its final zeros ends at its end.
    ASSERT_TRUE(XdndNamesFromFileBlock(block.data(), 28, names));
    EXPECT_EQ(names, u"/a\n/");
}

TEST(XdndTransferTest, MessagesKeepTheirThirtyTwoBitFields)
{
    // A peer's longs may carry sign bits above 32: they are no part of the field.
    const long position[5] = {long(0xFFFFFFFF00001234), 0, long((uint32_t(uint16_t(-5)) << 16) | 700), 99, 7};
    const XdndMessage moved = XdndReadMessage(XdndMessageKind::kPosition, position);
    EXPECT_EQ(moved.window, 0x1234u);
    EXPECT_EQ(moved.x, -5);
    EXPECT_EQ(moved.y, 700);
    EXPECT_EQ(moved.time, 99u);
    EXPECT_EQ(moved.action, 7u);
    const long enter[5] = {5, long(0x05000001), 11, 12, 13};
    const XdndMessage entered = XdndReadMessage(XdndMessageKind::kEnter, enter);
    EXPECT_EQ(entered.version, 5);
    EXPECT_TRUE(entered.more_types);
    EXPECT_EQ(entered.types[2], 13u);
    const long finished[5] = {5, 1, 21, 0, 0};
    EXPECT_TRUE(XdndReadMessage(XdndMessageKind::kFinished, finished).accepted);
    EXPECT_EQ(XdndReadMessage(XdndMessageKind::kFinished, finished).action, 21u);
}

TEST(XdndTransferTest, TheKeysPickTheActionAmongThoseAllowed)
{
    struct Case
    {
        DWORD allowed;
        DWORD keys;
        XdndAction action;
    };
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const Case kCases[] = {
        {all, 0, XdndAction::kCopy},
        {all, MK_SHIFT, XdndAction::kMove},
        {all, MK_CONTROL, XdndAction::kCopy},
        {all, MK_SHIFT | MK_CONTROL, XdndAction::kLink},
        {DROPEFFECT_MOVE, 0, XdndAction::kMove},
        {DROPEFFECT_COPY, MK_SHIFT, XdndAction::kCopy},
        {DROPEFFECT_LINK, MK_CONTROL, XdndAction::kLink},
        {DROPEFFECT_NONE, MK_SHIFT, XdndAction::kNone},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(XdndActionForKeys(c.allowed, c.keys), c.action) << c.allowed << " " << c.keys;
    EXPECT_EQ(XdndActionOfEffect(DROPEFFECT_COPY | DROPEFFECT_MOVE), XdndAction::kMove);
    EXPECT_EQ(XdndKindOfType("Text/Plain;Charset=UTF-8"), XdndKind::kText);
    EXPECT_EQ(XdndKindOfType("text/plain"), XdndKind::kNone);
}

} // namespace
