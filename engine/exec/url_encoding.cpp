// URL encoding and decoding over bytes.

#include "engine/exec/url_encoding.h"

#include <cstring>

namespace {

// Converts text to and from URL-encoded form by working on bytes, not characters. Both directions
// first get a private copy of the string's bytes from TextBytes and free it before returning.
// Encoding walks that copy twice, once to size the output exactly and once to fill it, so the two
// walks must agree on the length of each byte's form. Decoding rewrites the copy in place and then
// builds a string from what is left.
bool StaysAsItIs(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

// The -1 for a byte that is no hexadecimal digit lets the decoder test both digits before it
// combines them.
int HexValue(uint8_t byte)
{
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return -1;
}

// The text's bytes in the chosen form; `r_bytes` is a new block, with a zero after the bytes.
bool TextBytes(ZtStringRef string, bool utf8, uint8_t*& r_bytes, uint32_t& r_count)
{
    if (utf8) {
        char* bytes;
        if (!ZtStringConvertToUTF8(string, bytes, r_count)) return false;
        r_bytes = reinterpret_cast<uint8_t*>(bytes);
        return true;
    }
    ZtNativeChar* bytes;
    if (!ZtStringConvertToNative(string, bytes, r_count)) return false;
    r_bytes = bytes;
    return true;
}

} // namespace

bool ZtExecUrlEncodeBytes(ZtStringRef string, bool utf8, uint8_t*& r_bytes, uint32_t& r_length)
{
    uint8_t* text;
    uint32_t count;
    if (!TextBytes(string, utf8, text, count)) return false;
    // Sums the exact output size: "a b" and a line feed need 1 + 1 + 1 + 6 = 9 bytes. The sum is
    // 64 bits wide because up to six bytes for each input byte can exceed 32 bits, which is
    // refused below.
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += StaysAsItIs(text[i]) || text[i] == ' ' ? 1 : text[i] == '\n' ? 6 : 3;
    if (total > UINT32_MAX) {
        ZtMemoryDeallocate(text);
        return ZtErrorThrowOutOfMemory();
    }
    uint8_t* out = nullptr;
    // Nothing is allocated for a total of 0, so `out` stays null and the loop below has no bytes
    // to write.
    if (total != 0 && !ZtMemoryAllocateTyped(size_t(total), out)) {
        ZtMemoryDeallocate(text);
        return false;
    }
    static const char kHexDigits[] = "0123456789ABCDEF";
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = text[i];
        if (StaysAsItIs(byte)) {
            out[at++] = byte;
        } else if (byte == ' ') {
            out[at++] = '+';
        } else if (byte == '\n') {
            std::memcpy(out + at, "%0D%0A", 6);
            at += 6;
        } else {
            out[at++] = '%';
            out[at++] = uint8_t(kHexDigits[byte >> 4]);
            out[at++] = uint8_t(kHexDigits[byte & 0x0F]);
        }
    }
    ZtMemoryDeallocate(text);
    r_bytes = out;
    r_length = at;
    return true;
}

bool ZtExecUrlDecodeBytes(ZtStringRef string, bool utf8, ZtStringRef& r_string)
{
    uint8_t* bytes;
    uint32_t count;
    // The source is read as native bytes whatever `utf8` says; that flag applies to the decoded
    // bytes when the string is made.
    if (!TextBytes(string, false, bytes, count)) return false;
    // Every step writes no more than it reads, so the bytes are decoded in place.
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        if (byte == '+') {
            bytes[at++] = ' ';
        } else if (byte == '\r') {
            bytes[at++] = '\n';
            if (i + 1 < count && bytes[i + 1] == '\n') ++i;
        } else if (byte == '%' && count - i > 2 && HexValue(bytes[i + 1]) >= 0 &&
                   HexValue(bytes[i + 2]) >= 0) {
            // Both digits are known to be present and valid here: "%41" gives 4 << 4 | 1 = 65, the
            // letter A.
            uint8_t value = uint8_t(HexValue(bytes[i + 1]) << 4 | HexValue(bytes[i + 2]));
            i += 2;
            // Dropping the carriage return turns the encoder's "%0D%0A" back into the single line
            // feed it came from.
            if (value != '\r') bytes[at++] = value;
        } else {
            bytes[at++] = byte;
        }
    }
    bool made = ZtStringCreateWithBytes(bytes, at, utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative,
                                        false, r_string);
    ZtMemoryDeallocate(bytes);
    return made;
}
