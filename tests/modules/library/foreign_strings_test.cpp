// The foreign library's string types: buffers made from strings and read back, copies, equality
// and the refusal of U+0000.

#include <gtest/gtest.h>

#include <string>

#include "modules/library/standard_library.h"
#include "tests/support/test_text.h"

namespace {

// Checks the foreign string types by exporting strings into zero-terminated buffers and working on
// those through each type's descriptor. The library is initialised before each test and finalised
// after it, so the type functions are called only inside test bodies. A foreign string value holds
// a pointer to its buffer, which is why the descriptor functions are given the address of that
// pointer.
class ForeignStrings : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ZtForeignLibraryInitialize()); }
    void TearDown() override { ZtForeignLibraryFinalize(); }

    // Makes a string the caller must release. The length is passed along with the units, so a
    // U+0000 inside the text is kept.
    static ZtStringRef Str(const std::u16string& units)
    {
        ZtStringRef string = nullptr;
        ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(units.data()), uint32_t(units.size()),
                                string);
        return string;
    }
};

TEST_F(ForeignStrings, ExportAndImportEachEncoding)
{
    struct Case
    {
        // Holds the function and not the type, so the table can be filled without calling the
        // library, and the wide case can be picked out by comparing pointers.
        ZtTypeInfoRef (*type)();
        std::u16string text;
    };
    // The accented and Chinese characters are tried only with the wide and UTF-8 types, not with
    // the native one.
    const Case cases[] = {
        {ZtNativeCStringTypeInfo, u""},       {ZtWStringTypeInfo, u""},
        {ZtUTF8StringTypeInfo, u""},          {ZtNativeCStringTypeInfo, u"abc"},
        {ZtWStringTypeInfo, u"abc"},          {ZtUTF8StringTypeInfo, u"abc"},
        {ZtWStringTypeInfo, u"\u00e9\u4e2d"}, {ZtUTF8StringTypeInfo, u"\u00e9\u4e2d"},
    };
    for (const Case& c : cases) {
        ZtStringRef string = Str(c.text);
        ZtForeignValueRef value = nullptr;
        ASSERT_TRUE(ZtForeignValueExport(c.type(), string, value));
        const void* buffer = *static_cast<void**>(ZtForeignValueGetContentsPtr(value));
        // An empty string still gets a real buffer; a null pointer is a separate case.
        ASSERT_NE(buffer, nullptr);
        if (c.type == ZtWStringTypeInfo) {
            const ZtChar* units = static_cast<const ZtChar*>(buffer);
            // The loop runs one past the text to check the terminator as well: for "abc" it reads
            // units 0 to 3 and expects unit 3 to be 0.
            for (size_t i = 0; i <= c.text.size(); ++i)
                EXPECT_EQ(units[i], i < c.text.size() ? c.text[i] : 0) << i;
        }
        const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(c.type());
        ZtValueRef back = nullptr;
        // The import makes a new string to be released by itself, and the foreign value is still
        // released afterwards.
        ASSERT_TRUE(descriptor->import_value(ZtForeignValueGetContentsPtr(value), false, back));
        EXPECT_TRUE(ZtStringIsEqualTo(static_cast<ZtStringRef>(back), string, kZtStringOptionCompareExact));
        ZtValueRelease(back);
        ZtValueRelease(value);
        ZtValueRelease(string);
    }
}

TEST_F(ForeignStrings, UPlusZeroIsRefused)
{
    // The length of 3 is needed: built from the pointer alone, the text would stop at the first
    // zero and be just "a".
    ZtStringRef string = Str(std::u16string(u"a\0b", 3));
    for (ZtTypeInfoRef type : {ZtNativeCStringTypeInfo(), ZtWStringTypeInfo(), ZtUTF8StringTypeInfo()}) {
        ZtForeignValueRef value = nullptr;
        // A zero inside the text would read as the end of the buffer, so each type refuses the
        // export instead of cutting the string short.
        EXPECT_FALSE(ZtForeignValueExport(type, string, value));
        ZtErrorRef error = nullptr;
        ASSERT_TRUE(ZtErrorCatch(error));
        EXPECT_EQ(ZtTestText(ZtErrorGetMessage(error)),
                  "cannot export char U+0000 in nul-terminated string buffer");
        ZtValueRelease(error);
    }
    ZtValueRelease(string);
}

TEST_F(ForeignStrings, CopiesEqualityAndHashes)
{
    const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(ZtNativeCStringTypeInfo());
    void* null_buffer = nullptr;
    // Starts as a pointer that is not null, so the check shows that copying a null buffer succeeds
    // and writes null.
    void* copy = reinterpret_cast<void*>(1);
    ASSERT_TRUE(descriptor->copy(&null_buffer, &copy));
    EXPECT_EQ(copy, nullptr);

    ZtStringRef string = Str(u"same");
    ZtForeignValueRef first = nullptr;
    ZtForeignValueRef second = nullptr;
    // The string is exported twice to get two foreign values, which must then compare equal and
    // hash alike.
    ASSERT_TRUE(ZtForeignValueExport(ZtNativeCStringTypeInfo(), string, first));
    ASSERT_TRUE(ZtForeignValueExport(ZtNativeCStringTypeInfo(), string, second));
    bool equal = false;
    ASSERT_TRUE(
        descriptor->equal(ZtForeignValueGetContentsPtr(first), ZtForeignValueGetContentsPtr(second), equal));
    EXPECT_TRUE(equal);
    // The two codes start out different, so they match only if the hash calls write them.
    ZtHashCode a = 0;
    ZtHashCode b = 1;
    descriptor->hash(ZtForeignValueGetContentsPtr(first), a);
    descriptor->hash(ZtForeignValueGetContentsPtr(second), b);
    EXPECT_EQ(a, b);
    ASSERT_TRUE(descriptor->equal(&null_buffer, ZtForeignValueGetContentsPtr(first), equal));
    EXPECT_FALSE(equal);
    ASSERT_TRUE(descriptor->equal(&null_buffer, &null_buffer, equal));
    EXPECT_TRUE(equal) << "a null buffer equals only itself";
    ZtValueRelease(first);
    ZtValueRelease(second);
    ZtValueRelease(string);
}

} // namespace
