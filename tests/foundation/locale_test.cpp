// Tests of locales (names, name parts, Windows identifiers, display names) and break iterator handles
// on the locale's shared iterators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// Covers locales and the break iterators made from them. The usual path is to create a locale by
// name, or pass null or the shared one, then make an iterator of one kind, set its text and walk
// it until it answers -1. Positions count UTF-16 units, so a character outside the basic plane
// takes two. Iterator handles of one kind work on a shared iterator, so setting text through one
// handle changes what another sees. Strings from Make and locales from Locale belong to the
// caller, who releases them.
ZtStringRef Make(const std::u16string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string));
    return string;
}

std::u16string UnitsOf(ZtStringRef string)
{
    std::u16string units(ZtStringGetLength(string), u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, uint32_t(units.size())), units.data());
    return units;
}

// The name string is released here, since the locale does not need the caller's reference. The
// caller releases the locale.
ZtLocaleRef Locale(const char* name)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(name, string));
    ZtLocaleRef locale = nullptr;
    EXPECT_TRUE(ZtLocaleCreateWithName(string, locale));
    ZtValueRelease(string);
    return locale;
}

// Walks on from the current position, so it gives the whole list only on freshly set text, and it
// leaves the iterator at the end. The start of the text is not reported: "ab cd" by words gives 2,
// 3, 5.
std::vector<int32_t> Boundaries(ZtBreakIteratorRef iterator)
{
    std::vector<int32_t> boundaries;
    for (int32_t b = ZtBreakIteratorAdvance(iterator); b >= 0; b = ZtBreakIteratorAdvance(iterator))
        boundaries.push_back(b);
    return boundaries;
}

TEST(LocaleTest, NameParts)
{
    struct Case
    {
        const char* name;
        std::u16string full, language, region, script;
    };
    // A part the name lacks comes back as an empty string, not as null. In "sr_Latn_RS" the middle
    // part is the script and the last one the region.
    const Case kCases[] = {
        {"en_US", u"en_US", u"en", u"US", u""},
        {"de_CH", u"de_CH", u"de", u"CH", u""},
        {"sr_Latn_RS", u"sr_Latn_RS", u"sr", u"RS", u"Latn"},
        {"fr", u"fr", u"fr", u"", u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtLocaleRef locale = Locale(c.name);
        ASSERT_NE(locale, nullptr);
        // The strings from these getters are borrowed from the locale and are not released.
        EXPECT_EQ(UnitsOf(ZtLocaleGetName(locale)), c.full);
        EXPECT_EQ(UnitsOf(ZtLocaleGetLanguage(locale)), c.language);
        EXPECT_EQ(UnitsOf(ZtLocaleGetRegion(locale)), c.region);
        EXPECT_EQ(UnitsOf(ZtLocaleGetScript(locale)), c.script);
        // Cached: the same string comes back.
        EXPECT_EQ(ZtLocaleGetLanguage(locale), ZtLocaleGetLanguage(locale));
        EXPECT_STREQ(ZtLocaleGetICUName(locale), c.name);
        ZtLocaleRelease(locale);
    }
    EXPECT_EQ(UnitsOf(ZtLocaleGetLanguage(kZtSharedLocale)), u"en");
    EXPECT_EQ(UnitsOf(ZtLocaleGetName(kZtSharedLocale)), u"en_US");
}

TEST(LocaleTest, WindowsIdentifiers)
{
    struct Case
    {
        uint32_t lcid;
        std::u16string name;
    };
    const Case kCases[] = {{0x0409, u"en_US"}, {0x040C, u"fr_FR"}, {0x0407, u"de_DE"}, {0x0411, u"ja_JP"}};
    for (const Case& c : kCases) {
        ZtLocaleRef locale = nullptr;
        ASSERT_TRUE(ZtLocaleCreateWithLCID(c.lcid, locale)) << c.lcid;
        EXPECT_EQ(UnitsOf(ZtLocaleGetName(locale)), c.name);
        ZtLocaleRelease(locale);
    }
    ZtLocaleRef locale = nullptr;
    // An identifier with no locale fails with a pending error and leaves the output null.
    EXPECT_FALSE(ZtLocaleCreateWithLCID(0x1234, locale));
    EXPECT_EQ(locale, nullptr);
    ZtErrorRef error = nullptr;
    ASSERT_TRUE(ZtErrorCatch(error));
    ZtValueRelease(error);
}

TEST(LocaleTest, DisplayNamesAndOrientation)
{
    ZtLocaleRef french = Locale("fr_FR");
    ZtLocaleRef arabic = Locale("ar_EG");
    ZtStringRef text = nullptr;
    // The first locale is the one described, the second gives the language of the answer. The next
    // call has them the other way round, so the United States is named in French.
    ASSERT_TRUE(ZtLocaleCopyDisplayLanguage(french, kZtSharedLocale, text));
    EXPECT_EQ(UnitsOf(text), u"French");
    ZtValueRelease(text);
    ASSERT_TRUE(ZtLocaleCopyDisplayRegion(kZtSharedLocale, french, text));
    EXPECT_EQ(UnitsOf(text), u"\u00C9tats-Unis");
    ZtValueRelease(text);
    // Without a display locale the answer here is in English.
    ASSERT_TRUE(ZtLocaleCopyDisplayName(kZtSharedLocale, nullptr, text));
    EXPECT_EQ(UnitsOf(text), u"English (United States)");
    ZtValueRelease(text);
    EXPECT_EQ(ZtLocaleGetCharacterOrientation(kZtSharedLocale), 0);
    // 1 for Arabic, which runs right to left, and 0 for English.
    EXPECT_EQ(ZtLocaleGetCharacterOrientation(arabic), 1);
    ZtLocaleRelease(arabic);
    ZtLocaleRelease(french);
}

TEST(LocaleTest, IteratorsFindBoundariesOfEachKind)
{
    struct Case
    {
        uint32_t kind;
        std::u16string text;
        std::vector<int32_t> boundaries;
    };
    // Characters: "a" ends at 1, "e" with its combining accent at 3, and the emoji, two units
    // long, at 5. Words: the comma and the space are pieces of their own, hence 3 and 4. Lines
    // break after the space, at 3. A sentence includes the space that follows it, so the first one
    // ends at 10.
    const Case kCases[] = {
        {kZtBreakIteratorKindCharacter, u"ae\u0301\U0001F600", {1, 3, 5}},
        {kZtBreakIteratorKindWord, u"ab, cd", {2, 3, 4, 6}},
        {kZtBreakIteratorKindLine, u"ab cd", {3, 5}},
        {kZtBreakIteratorKindSentence, u"Hi there. Go on.", {10, 16}},
        {kZtBreakIteratorKindWord, u"", {}},
    };
    for (const Case& c : kCases) {
        ZtBreakIteratorRef iterator = nullptr;
        ASSERT_TRUE(ZtBreakIteratorCreate(nullptr, c.kind, iterator));
        ZtStringRef string = Make(c.text);
        ASSERT_TRUE(ZtBreakIteratorSetText(iterator, string));
        EXPECT_EQ(Boundaries(iterator), c.boundaries) << "kind " << c.kind;
        ZtValueRelease(string);
        ZtBreakIteratorRelease(iterator);
    }
    ZtBreakIteratorRef iterator = nullptr;
    // An unknown kind is refused by the answer alone. Unlike an unknown Windows identifier, it
    // leaves no error pending.
    EXPECT_FALSE(ZtBreakIteratorCreate(nullptr, 5, iterator));
    EXPECT_FALSE(ZtErrorIsPending());
    EXPECT_EQ(iterator, nullptr);
}

// Running out of memory while giving an iterator new text fails cleanly and leaves the old text in place.
TEST(LocaleTest, SettingTextWithoutMemoryKeepsTheOldText)
{
    ZtBreakIteratorRef iterator = nullptr;
    ASSERT_TRUE(ZtBreakIteratorCreate(nullptr, kZtBreakIteratorKindWord, iterator));
    ZtStringRef old_text = Make(u"ab cd");
    ZtStringRef new_text = Make(u"x, y");
    ASSERT_TRUE(ZtBreakIteratorSetText(iterator, old_text));
    uint64_t failures = ZtTestFailEachAllocation([&] {
        if (ZtBreakIteratorSetText(iterator, new_text)) return true;
        // These are the word boundaries of "ab cd", the old text.
        EXPECT_EQ(Boundaries(iterator), (std::vector<int32_t>{2, 3, 5}));
        return false;
    });
    EXPECT_GE(failures, 1u);
    // In "x, y" each of the four units is a piece of its own.
    EXPECT_EQ(Boundaries(iterator), (std::vector<int32_t>{1, 2, 3, 4}));
    ZtValueRelease(old_text);
    ZtValueRelease(new_text);
    ZtBreakIteratorRelease(iterator);
}

TEST(LocaleTest, SeekingAndBoundaryTests)
{
    ZtBreakIteratorRef iterator = nullptr;
    ASSERT_TRUE(ZtBreakIteratorCreate(kZtSharedLocale, kZtBreakIteratorKindWord, iterator));
    ZtStringRef string = Make(u"one two three");
    ASSERT_TRUE(ZtBreakIteratorSetText(iterator, string));
    // The word boundaries after the start are 3, 4, 7, 8 and 13. From 1 the next is 3, and before
    // 6 comes 4. There is nothing after 13 or before 0, so both of those give -1.
    EXPECT_EQ(ZtBreakIteratorFollowing(iterator, 1), 3);
    EXPECT_EQ(ZtBreakIteratorPreceding(iterator, 6), 4);
    EXPECT_EQ(ZtBreakIteratorFollowing(iterator, 13), -1);
    EXPECT_EQ(ZtBreakIteratorPreceding(iterator, 0), -1);
    EXPECT_TRUE(ZtBreakIteratorIsBoundary(iterator, 4));
    EXPECT_FALSE(ZtBreakIteratorIsBoundary(iterator, 5));
    // The seeks above moved the position, and setting the text again puts it back at the start.
    ASSERT_TRUE(ZtBreakIteratorSetText(iterator, string));
    // Three steps go over 3 and 4 to 7. Only 8 and 13 are left after that, so five more steps run
    // off the end.
    EXPECT_EQ(ZtBreakIteratorAdvanceBy(iterator, 3), 7);
    EXPECT_EQ(ZtBreakIteratorAdvanceBy(iterator, 5), -1);
    ZtValueRelease(string);
    ZtBreakIteratorRelease(iterator);
}

TEST(LocaleTest, HandlesOfOneKindShareTheIterator)
{
    ZtBreakIteratorRef first = nullptr;
    ZtBreakIteratorRef second = nullptr;
    ASSERT_TRUE(ZtBreakIteratorCreate(nullptr, kZtBreakIteratorKindWord, first));
    ASSERT_TRUE(ZtBreakIteratorCreate(nullptr, kZtBreakIteratorKindWord, second));
    ZtStringRef long_text = Make(u"alpha beta gamma");
    ZtStringRef short_text = Make(u"xy z");
    ASSERT_TRUE(ZtBreakIteratorSetText(first, long_text));
    EXPECT_EQ(ZtBreakIteratorAdvance(first), 5);
    EXPECT_EQ(ZtBreakIteratorAdvance(first), 6);
    // Setting text on the second restarts the walk the first sees.
    ASSERT_TRUE(ZtBreakIteratorSetText(second, short_text));
    // 2 is the end of "xy" in the second handle's text; the first handle's own text would have
    // gone on to 10.
    EXPECT_EQ(ZtBreakIteratorAdvance(first), 2);
    // Once the handle whose text is walked goes, the others have no text rather than freed units.
    ZtBreakIteratorRelease(second);
    EXPECT_EQ(ZtBreakIteratorAdvance(first), -1);
    EXPECT_EQ(ZtBreakIteratorFollowing(first, 0), -1);
    // The first handle is still usable once it has been given text again.
    ASSERT_TRUE(ZtBreakIteratorSetText(first, short_text));
    EXPECT_EQ(ZtBreakIteratorAdvance(first), 2);
    ZtBreakIteratorRelease(first);
    ZtValueRelease(short_text);
    ZtValueRelease(long_text);
}

TEST(LocaleTest, HandleKeepsItsLocaleAlive)
{
    ZtLocaleRef locale = Locale("de_DE");
    ZtBreakIteratorRef iterator = nullptr;
    ASSERT_TRUE(ZtBreakIteratorCreate(locale, kZtBreakIteratorKindSentence, iterator));
    // Released before the iterator is used, so the handle has to hold a reference of its own.
    ZtLocaleRelease(locale);
    ZtStringRef string = Make(u"Ja. Nein.");
    ASSERT_TRUE(ZtBreakIteratorSetText(iterator, string));
    // The first sentence with its trailing space ends at 4, the second at the end of the text, 9.
    EXPECT_EQ(Boundaries(iterator), (std::vector<int32_t>{4, 9}));
    ZtValueRelease(string);
    ZtBreakIteratorRelease(iterator);
}

TEST(LocaleTest, NextWordRangeSkipsSpacesAndPunctuation)
{
    struct Case
    {
        std::u16string text;
        std::vector<std::pair<uint32_t, uint32_t>> words;
    };
    // Each pair is an offset and a length. In the second row two spaces and a quote come before
    // offset 3, and "42" starts at 11. In the third, two letters of two units each make one word
    // of length 4.
    const Case kCases[] = {
        {u"one, two", {{0, 3}, {5, 3}}},
        {u"  \"quoted\" 42!", {{3, 6}, {11, 2}}},
        {u"\U0001D49C\U0001D49C b", {{0, 4}, {5, 1}}},
        {u" ,;. ", {}},
        {u"", {}},
    };
    for (const Case& c : kCases) {
        // Each text is walked twice, once as created and once after its character pointer has been
        // asked for. The words must be the same both times.
        for (bool wide : {false, true}) {
            ZtStringRef string = Make(c.text);
            if (wide) {
                EXPECT_NE(ZtStringGetCharPtr(string), nullptr);
            }
            ZtBreakIteratorRef iterator = nullptr;
            ASSERT_TRUE(ZtBreakIteratorCreate(nullptr, kZtBreakIteratorKindWord, iterator));
            ASSERT_TRUE(ZtBreakIteratorSetText(iterator, string));
            std::vector<std::pair<uint32_t, uint32_t>> words;
            // Starts as an empty range at 0 and is passed to every call, which puts the next word
            // in it until none is left.
            ZtRange range = ZtRangeMake(0, 0);
            while (ZtBreakIteratorNextWordRange(string, iterator, range))
                words.emplace_back(range.offset, range.length);
            EXPECT_EQ(words, c.words);
            ZtBreakIteratorRelease(iterator);
            ZtValueRelease(string);
        }
    }
}

TEST(LocaleTest, AnyNameMakesALocale)
{
    for (const char* name : {"", "xx_YY", "not a locale at all"}) {
        ZtLocaleRef locale = Locale(name);
        ASSERT_NE(locale, nullptr);
        ZtBreakIteratorRef iterator = nullptr;
        // A name that matches no known locale still has to give a working iterator.
        EXPECT_TRUE(ZtBreakIteratorCreate(locale, kZtBreakIteratorKindWord, iterator));
        ZtBreakIteratorRelease(iterator);
        ZtLocaleRelease(locale);
    }
}

TEST(LocaleTest, CaseMappingFollowsTheLocaleRules)
{
    struct Case
    {
        const char* locale;
        std::u16string upper;
    };
    // Turkish has a dotted capital for "i", so the same letter maps differently in the two
    // locales.
    const Case kCases[] = {{"tr_TR", u"\u0130"}, {"en_US", u"I"}};
    for (const Case& c : kCases) {
        ZtLocaleRef locale = Locale(c.locale);
        ZtChar* units = nullptr;
        uint32_t count = 0;
        ASSERT_TRUE(ZtUnicodeUppercase(locale, u"i", 1, units, count));
        // The result is read by its count, and the buffer belongs to the caller.
        EXPECT_EQ(std::u16string(units, count), c.upper) << c.locale;
        ZtMemoryDeallocate(units);
        ZtLocaleRelease(locale);
    }
}

} // namespace
