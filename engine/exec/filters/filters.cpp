// The Filters module's operations.

#include "engine/exec/filters/filters.h"

#include "engine/core/digest.h"
#include "engine/core/util.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"

namespace {

// A byte through a character set's code points into the other set; "?" when it has no place there.
ZtNativeChar NativeToMacRoman(ZtNativeChar byte)
{
    // Bytes below 0x80 are ASCII in both sets, so they skip the two table lookups and can never
    // become "?".
    if (byte < 0x80) return byte;
    ZtNativeChar mac;
    // The two sets are bridged through Unicode: the byte's code point is found first, then its Mac
    // Roman place. For example, 0xE9 becomes U+00E9 and then 0x8E. The second lookup reports
    // whether it found a place, and mac is read only when it did.
    return ZtUnicodeLookupMacRoman(ZtUnicodeWindows1252ToCodepoint(byte), mac) ? mac : ZtNativeChar('?');
}

ZtNativeChar MacRomanToNative(ZtNativeChar byte)
{
    if (byte < 0x80) return byte;
    ZtCodepoint codepoint = ZtUnicodeMacRomanToCodepoint(byte);
    // Latin-1 characters keep their code point as their native byte; the native set's own 0x80-0x9F
    // characters are looked up.
    if (codepoint >= 0xA0 && codepoint <= 0xFF) return ZtNativeChar(codepoint);
    // What is left are code points outside 0xA0-0xFF. The Mac Roman bullet 0xA5, for instance, is
    // U+2022 and comes back as 0x95.
    ZtNativeChar native;
    return ZtUnicodeLookupWindows1252(codepoint, native) ? native : ZtNativeChar('?');
}

void MapBytes(ZtExecContext& context, ZtDataRef data, ZtNativeChar (*map)(ZtNativeChar),
              ZtDataRef& r_converted)
{
    uint32_t length = ZtDataGetLength(data);
    uint8_t* bytes = nullptr;
    // Empty data allocates nothing: bytes stays null, the loop does not run and an empty data
    // value is made from length 0.
    if (length != 0 && !ZtMemoryAllocateTyped(length, bytes)) return ZtExecFailWithoutError(context);
    const uint8_t* source = ZtDataGetBytePtr(data);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = map(source[i]);
    // On success the new data value takes over the buffer, so it must not be freed here. On
    // failure the buffer still belongs to this function, which is why only that branch deallocates
    // it.
    if (!ZtDataCreateWithBytesAndRelease(bytes, length, r_converted)) {
        ZtMemoryDeallocate(bytes);
        ZtExecFailWithoutError(context);
    }
}

// The character set of a language name; 0 (the native set) for none or an unknown name.
uint32_t CharsetOf(ZtNameRef language)
{
    return language != nullptr ? ZtUtilLanguageNameToCharset(language) : 0;
}

} // namespace

bool ZtUrlEncode(ZtStringRef string, bool utf8, ZtStringRef& r_encoded)
{
    return ZtFiltersUrlEncodeText(string, utf8, r_encoded);
}

bool ZtUrlDecode(ZtStringRef string, bool utf8, ZtStringRef& r_decoded)
{
    return ZtFiltersUrlDecodeText(string, utf8, r_decoded);
}

void ZtFiltersEvalCompress(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_compressed)
{
    if (!ZtFiltersCompress(data, r_compressed)) ZtExecFailWithError(context, 115);
}

void ZtFiltersEvalDecompress(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_decompressed)
{
    // The check comes before inflating so that data of the wrong kind reports 141, while data that
    // passes the check but fails to inflate reports 142.
    if (!ZtFiltersIsCompressed(data)) return context.Throw(141);
    if (!ZtFiltersDecompress(data, r_decompressed)) ZtExecFailWithError(context, 142);
}

void ZtFiltersEvalBase64Encode(ZtExecContext& context, ZtDataRef data, ZtStringRef& r_encoded)
{
    if (!ZtFiltersBase64Encode(data, r_encoded)) ZtExecFailWithoutError(context);
}

void ZtFiltersEvalBase64Decode(ZtExecContext& context, ZtStringRef text, ZtDataRef& r_decoded)
{
    if (!ZtFiltersBase64Decode(text, r_decoded)) ZtExecFailWithoutError(context);
}

void ZtFiltersEvalUrlEncode(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_encoded)
{
    // The script operation passes false for utf8, so it works on native bytes; UTF-8 is open only
    // to direct callers of ZtUrlEncode.
    if (!ZtUrlEncode(text, false, r_encoded)) ZtExecFailWithoutError(context);
}

void ZtFiltersEvalUrlDecode(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_decoded)
{
    if (!ZtUrlDecode(text, false, r_decoded)) ZtExecFailWithoutError(context);
}

void ZtFiltersEvalIsoToMac(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_converted)
{
    MapBytes(context, data, NativeToMacRoman, r_converted);
}

void ZtFiltersEvalMacToIso(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_converted)
{
    MapBytes(context, data, MacRomanToNative, r_converted);
}

void ZtFiltersEvalUniEncode(ZtExecContext& context, ZtValueRef value, ZtNameRef language,
                            ZtDataRef& r_encoded)
{
    if (language == nullptr) {
        ZtStringRef text;
        if (!context.ConvertToString(value, text)) return ZtExecFailWithoutError(context);
        bool made = ZtStringEncode(text, kZtStringEncodingUTF16, false, r_encoded);
        // The converted text is owned here and is released before the result is tested, so both
        // outcomes let go of it.
        ZtValueRelease(text);
        if (!made) ZtExecFailWithoutError(context);
        return;
    }
    ZtDataRef bytes;
    if (!context.ConvertToData(value, bytes)) return ZtExecFailWithoutError(context);
    uint32_t charset = CharsetOf(language);
    uint32_t length = ZtDataGetLength(bytes);
    // The conversion runs twice: with a null buffer it only returns the size needed, then it fills
    // a buffer of that size. A second result that differs from the first counts as failure.
    uint32_t size =
        length == 0 ? 0 : ZtUtilCharsetToUtf16Buffer(ZtDataGetBytePtr(bytes), length, nullptr, 0, charset);
    ZtChar* units = nullptr;
    // A size of 0 is a success only for empty input; bytes that convert to nothing are a failure.
    bool made = size == 0 ? length == 0 : ZtMemoryAllocateTyped(size, units);
    if (made && size != 0)
        made = ZtUtilCharsetToUtf16Buffer(ZtDataGetBytePtr(bytes), length, units, size, charset) == size;
    // The source bytes are read by both conversion passes, so they can be released only after the
    // second.
    ZtValueRelease(bytes);
    if (made) made = ZtDataCreateWithBytesAndRelease(units, size, r_encoded);
    if (!made) {
        ZtMemoryDeallocate(units);
        ZtExecFailWithoutError(context);
    }
}

void ZtFiltersEvalUniDecode(ZtExecContext& context, ZtDataRef data, ZtNameRef language, ZtValueRef& r_decoded)
{
    if (language == nullptr) {
        ZtStringRef text;
        if (!ZtStringDecode(data, kZtStringEncodingUTF16, false, text))
            return ZtExecFailWithoutError(context);
        r_decoded = text;
        return;
    }
    uint32_t charset = CharsetOf(language);
    uint32_t length = ZtDataGetLength(data);
    const ZtChar* units = reinterpret_cast<const ZtChar*>(ZtDataGetBytePtr(data));
    // Fewer than two bytes hold no whole UTF-16 unit, so 0 or 1 byte gives empty data, not an
    // error.
    uint32_t size = length < 2 ? 0 : ZtUtilUtf16ToCharsetBuffer(units, length, nullptr, 0, charset);
    uint8_t* bytes = nullptr;
    bool made = size == 0 ? length < 2 : ZtMemoryAllocateTyped(size, bytes);
    if (made && size != 0) made = ZtUtilUtf16ToCharsetBuffer(units, length, bytes, size, charset) == size;
    ZtDataRef converted = nullptr;
    if (made) made = ZtDataCreateWithBytesAndRelease(bytes, size, converted);
    if (!made) {
        ZtMemoryDeallocate(bytes);
        return ZtExecFailWithoutError(context);
    }
    // The output is assigned only once the data exists; a failure leaves r_decoded untouched.
    r_decoded = converted;
}

void ZtFiltersEvalMD5Digest(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_digest)
{
    ZtMd5Context md5;
    ZtMd5Init(md5);
    ZtMd5Update(md5, ZtDataGetBytePtr(data), ZtDataGetLength(data));
    uint8_t digest[16];
    ZtMd5Final(md5, digest);
    // The result is the 16 raw digest bytes, not hexadecimal text.
    if (!ZtDataCreateWithBytes(digest, sizeof digest, r_digest)) ZtExecFailWithoutError(context);
}

void ZtFiltersEvalSHA1Digest(ZtExecContext& context, ZtDataRef data, ZtDataRef& r_digest)
{
    ZtSha1Context sha1;
    ZtSha1Init(sha1);
    ZtSha1Update(sha1, ZtDataGetBytePtr(data), ZtDataGetLength(data));
    uint8_t digest[20];
    ZtSha1Final(sha1, digest);
    // As with MD5, the digest is returned raw, here 20 bytes.
    if (!ZtDataCreateWithBytes(digest, sizeof digest, r_digest)) ZtExecFailWithoutError(context);
}
