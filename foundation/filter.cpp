// Base64, gzip over zlib's raw deflate, and URL encoding.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <zlib.h>

#include "foundation/filter_private.h"
#include "foundation/include/zt_data.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_filter.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_string_encoding.h"

namespace {

// Turns bytes and strings into Base64, gzip and URL-encoded form and back. The byte-level cores
// work on raw pointers and hand back blocks from the ZtMemory allocator, which the caller then
// owns; the data-level entry points unwrap a ZtDataRef or string, run a core and pass its block to
// TakeAsData. The URL functions take a string to bytes, UTF-8 or native, transform those and build
// a new string. Failures are thrown through ZtError calls whose result is returned, and working
// blocks are freed on the way out. Apart from the constant tables, the calls share no state in
// this code, so they need no particular order.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of the alphabet table: 'A' gives 0, 'a' 26, '0' 52. A result of -1 marks a character
// outside the alphabet, which the decoder skips.
int Base64Value(uint8_t c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Passes on the throw's own result, so a decompression check can throw and leave in a single
// return statement.
bool ThrowCorrupt(const char* reason)
{
    return ZtErrorThrowGeneric(ZtSTR(reason));
}

// Assembles the value byte by byte, so neither the alignment of the pointer nor the machine's byte
// order matters. The bytes 01 02 00 00 give 513.
uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteLittleEndian32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The string's text as UTF-8 bytes in a ZtMemory block.
bool CopyUtf8(ZtStringRef string, char*& r_bytes, uint32_t& r_count)
{
    uint32_t length = ZtStringGetLength(string);
    ZtChar* chars;
    if (!ZtMemoryAllocateTyped(size_t(length) * sizeof(ZtChar), chars)) return false;
    ZtStringGetChars(string, ZtRangeMake(0, length), chars);
    // The first call has no destination and only measures; the second, below, fills a block of
    // exactly that size.
    uint32_t count = ZtUnicodeCharsMapToUTF8(chars, length, nullptr, 0);
    char* bytes;
    if (!ZtMemoryAllocateTyped(count, bytes)) {
        ZtMemoryDeallocate(chars);
        return false;
    }
    ZtUnicodeCharsMapToUTF8(chars, length, bytes, count);
    ZtMemoryDeallocate(chars);
    r_bytes = bytes;
    r_count = count;
    return true;
}

// Data that takes over a byte result of the cores; the bytes are freed when it cannot be made.
bool TakeAsData(uint8_t* bytes, size_t count, ZtDataRef& r_data)
{
    // Data holds at most 2^32 - 1 bytes; only compressing nearly that much can produce more.
    if (count > UINT32_MAX) {
        ZtMemoryDeallocate(bytes);
        return ZtErrorThrowOutOfMemory();
    }
    if (!ZtDataCreateWithBytesAndRelease(bytes, static_cast<uint32_t>(count), r_data)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

// The largest expansion deflate allows: one bit per 258-byte match is 1032:1, plus the block
// headers a tiny input may hold.
constexpr uint64_t kDeflateMaximumRatio = 1032;

} // namespace

// Encodes three bytes at a time into four characters and breaks lines after 72 characters. The
// single byte 0x41 becomes "QQ==".
bool ZtFiltersBase64EncodeBytes(const uint8_t* bytes, size_t count, ZtStringRef& r_string)
{
    // The group count is rounded up, and one line feed is added for each full line, even when that
    // line is the last. 54 bytes give 72 characters plus 1 line feed, 73 in all. This must agree
    // with what put writes, since the block has no slack. The 64-bit sum keeps the limit check
    // below from wrapping.
    uint64_t characters = (uint64_t(count) + 2) / 3 * 4;
    uint64_t total = characters + characters / 72;
    if (total > UINT32_MAX - 1) return ZtErrorThrowOutOfMemory();
    if (total == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtNativeChar* out;
    if (!ZtMemoryAllocateTyped(total, out)) return false;
    size_t at = 0, line = 0;
    auto put = [&](char c) {
        out[at++] = static_cast<ZtNativeChar>(c);
        if (++line == 72) {
            out[at++] = '\n';
            line = 0;
        }
    };
    for (size_t i = 0; i < count; i += 3) {
        // Missing bytes of the last group stay zero in the low bits; the '=' signs below tell a
        // decoder how many were missing.
        uint32_t group = uint32_t(bytes[i]) << 16;
        size_t left = count - i;
        if (left > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (left > 2) group |= bytes[i + 2];
        put(kBase64Alphabet[(group >> 18) & 63]);
        put(kBase64Alphabet[(group >> 12) & 63]);
        put(left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? kBase64Alphabet[group & 63] : '=');
    }
    // The string takes over the block only on success; on failure it still belongs to this
    // function and has to be freed.
    if (!ZtStringCreateWithNativeCharsAndRelease(out, static_cast<uint32_t>(at), r_string)) {
        ZtMemoryDeallocate(out);
        return false;
    }
    return true;
}

// Lenient decoder: characters outside the alphabet, line feeds included, are skipped, and the text
// ends at the first '=', at a zero character or at its length. Bad input therefore yields fewer
// bytes rather than an error; only an allocation can fail. The outputs are set on success alone,
// and even an empty result comes with a block the caller must free.
bool ZtFiltersBase64DecodeBytes(ZtStringRef string, uint8_t*& r_bytes, size_t& r_count)
{
    uint32_t length = ZtStringGetLength(string);
    ZtNativeChar* text;
    if (!ZtMemoryAllocateTyped(length, text)) return false;
    ZtStringGetNativeChars(string, ZtRangeMake(0, length), text);
    uint8_t* out;
    // Three bytes for each full group of four characters, plus three for a partial last one. Seven
    // characters reserve 6 bytes and yield at most 5.
    if (!ZtMemoryAllocateTyped(size_t(length) / 4 * 3 + 3, out)) {
        ZtMemoryDeallocate(text);
        return false;
    }
    size_t produced = 0;
    uint32_t at = 0;
    for (bool padded = false; !padded;) {
        uint32_t values[4];
        int count = 0;
        while (count < 4) {
            // The length test has to come first, because text has no element at that index.
            if (at == length || text[at] == '=' || text[at] == 0) {
                padded = true;
                break;
            }
            int value = Base64Value(text[at++]);
            if (value >= 0) values[count++] = static_cast<uint32_t>(value);
        }
        // A lone leftover character carries only 6 bits, too few for a byte, so it is dropped. Two
        // characters give one byte and three give two, so "QQ" decodes to 0x41 even without
        // padding.
        if (count < 2) break;
        uint32_t group = values[0] << 18 | values[1] << 12 | (count > 2 ? values[2] << 6 : 0) |
                         (count > 3 ? values[3] : 0);
        out[produced++] = static_cast<uint8_t>(group >> 16);
        if (count > 2) out[produced++] = static_cast<uint8_t>(group >> 8);
        if (count > 3) out[produced++] = static_cast<uint8_t>(group);
    }
    ZtMemoryDeallocate(text);
    r_bytes = out;
    r_count = produced;
    return true;
}

// Builds a complete gzip member in one block: a 10-byte header, the raw deflate stream, then an
// 8-byte trailer with the CRC and length of the uncompressed input.
bool ZtFiltersCompressBytes(const uint8_t* bytes, size_t count, uint8_t*& r_bytes, size_t& r_count)
{
    // zlib's avail_in and the trailer's length field are both 32 bits wide, so a larger input
    // could be neither passed in one call nor described correctly.
    if (count > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    z_stream stream{};
    // Negative window bits make zlib emit raw deflate without its own header and trailer, because
    // the gzip ones are written by hand here.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return ZtErrorThrowGeneric(ZtSTR("Failed to compress data"));
    // Room for the header, the body at its worst and the trailer.
    size_t body = count + 30 + (count + 30) / 999;
    // deflateBound depends on the parameters of the initialised stream, so it must follow
    // deflateInit2. With at least that much room, a single Z_FINISH call can complete the stream,
    // and anything but Z_STREAM_END counts as failure.
    size_t bound = deflateBound(&stream, static_cast<uLong>(count));
    if (bound > body) body = bound;
    uint8_t* out;
    if (!ZtMemoryAllocateTyped(10 + body + 8, out)) {
        deflateEnd(&stream);
        return false;
    }
    // Gzip magic, method 8 for deflate, no flags, no modification time, no extra flags, and 3 for
    // Unix as the operating system. With the flags at zero, the compressed body starts right at
    // offset 10.
    const uint8_t header[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x03};
    std::memcpy(out, header, sizeof header);
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = out + 10;
    stream.avail_out = static_cast<uInt>(body);
    int result = deflate(&stream, Z_FINISH);
    size_t compressed = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        ZtMemoryDeallocate(out);
        return ZtErrorThrowGeneric(ZtSTR("Failed to compress data"));
    }
    WriteLittleEndian32(out + 10 + compressed, static_cast<uint32_t>(crc32_z(0, bytes, count)));
    WriteLittleEndian32(out + 10 + compressed + 4, static_cast<uint32_t>(count));
    size_t total = 10 + compressed + 8;
    uint8_t* shrunk;
    // Gives back the unused worst-case room. If that fails, the original block is still owned here
    // and is freed.
    if (!ZtMemoryReallocateTyped(out, total, shrunk)) {
        ZtMemoryDeallocate(out);
        return false;
    }
    r_bytes = shrunk;
    r_count = total;
    return true;
}

// Checks the fixed gzip header only: magic, deflate as the method, and the three reserved flag
// bits clear. The length test guards the reads and also assures the decompressor of its 10 header
// bytes. A true result says nothing about the body.
bool ZtFiltersIsCompressedBytes(const uint8_t* bytes, size_t count)
{
    return count > 9 && bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 0x08 && bytes[3] < 32;
}

// Walks the optional header fields, inflates the raw body into a block sized from the trailer,
// then checks the result against the trailer. The outputs are set only when everything matches.
bool ZtFiltersDecompressBytes(const uint8_t* bytes, size_t count, uint8_t*& r_bytes, size_t& r_count)
{
    if (!ZtFiltersIsCompressedBytes(bytes, count))
        return ThrowCorrupt("Failed to decompress data: no gzip header");
    uint8_t flags = bytes[3];
    // Offset of the next unread byte. It never passes count, which keeps the unsigned count - body
    // subtractions below from wrapping. The optional fields must be read in gzip's order: extra
    // field, name, comment, header checksum.
    size_t body = 10;
    if ((flags & 4) != 0) {
        if (count - body < 2) return ThrowCorrupt("Failed to decompress data: truncated header");
        size_t extra = bytes[body] | size_t(bytes[body + 1]) << 8;
        body += 2;
        if (count - body < extra) return ThrowCorrupt("Failed to decompress data: truncated header");
        body += extra;
    }
    // Flag 8 announces a file name and 16 a comment, both zero-terminated. They are skipped by
    // finding the terminator, and a missing one means the header was cut short.
    for (uint8_t text_flag : {uint8_t(8), uint8_t(16)}) {
        if ((flags & text_flag) == 0) continue;
        const void* end = body < count ? std::memchr(bytes + body, 0, count - body) : nullptr;
        if (end == nullptr) return ThrowCorrupt("Failed to decompress data: truncated header");
        body = static_cast<const uint8_t*>(end) - bytes + 1;
    }
    if ((flags & 2) != 0) {
        if (count - body < 2) return ThrowCorrupt("Failed to decompress data: truncated header");
        // The header checksum is the low 16 bits of the CRC-32 over everything before it, so it
        // must be computed before body moves past the field.
        uint32_t header_crc = static_cast<uint32_t>(crc32_z(0, bytes, body));
        if ((bytes[body] | uint32_t(bytes[body + 1]) << 8) != (header_crc & 0xFFFF))
            return ThrowCorrupt("Failed to decompress data: header checksum mismatch");
        body += 2;
    }
    if (count - body < 8) return ThrowCorrupt("Failed to decompress data: truncated data");
    size_t body_length = count - body - 8;
    uint32_t expected_crc = ReadLittleEndian32(bytes + count - 8);
    // For a 2-byte body the limit is (2 + 1) * 1032 = 3096, so a trailer claiming more is refused
    // before any memory is allocated for it.
    uint32_t expected_size = ReadLittleEndian32(bytes + count - 4);
    // The trailer's size is believed only as far as the compressed bytes could produce it; it is
    // checked against the real output below.
    if (expected_size > (uint64_t(body_length) + 1) * kDeflateMaximumRatio)
        return ThrowCorrupt("Failed to decompress data: inconsistent length");

    uint8_t* out;
    if (!ZtMemoryAllocateTyped(expected_size, out)) return false;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) {
        ZtMemoryDeallocate(out);
        return ZtErrorThrowGeneric(ZtSTR("Failed to decompress data"));
    }
    stream.next_in = const_cast<Bytef*>(bytes + body);
    stream.next_out = out;
    // Inflate can never write past the block. A stream that holds more than the trailer claims
    // runs out of room, ends the loop without Z_STREAM_END and is reported as inconsistent.
    stream.avail_out = expected_size;
    // zlib takes 32-bit lengths; a longer body is fed in pieces.
    size_t fed = 0;
    int result;
    do {
        // A body of 5 GiB goes in as 4294967295 bytes and then 1073741825. Z_BUF_ERROR with room
        // left and the piece used up means only that more input is needed; any other outcome ends
        // the loop.
        size_t piece = body_length - fed < UINT32_MAX ? body_length - fed : UINT32_MAX;
        stream.next_in = const_cast<Bytef*>(bytes + body + fed);
        stream.avail_in = static_cast<uInt>(piece);
        result = inflate(&stream, Z_FINISH);
        fed += piece - stream.avail_in;
    } while (result == Z_BUF_ERROR && stream.avail_out != 0 && fed < body_length && stream.avail_in == 0);
    size_t produced = stream.total_out;
    inflateEnd(&stream);
    // The first mismatch decides the message, and the later tests make sense only for a stream
    // that ended properly. Bytes between the end of the stream and the trailer are an error, so a
    // second gzip member appended to the first is not accepted.
    const char* fault = nullptr;
    if (result != Z_STREAM_END)
        fault = result == Z_DATA_ERROR ? "Failed to decompress data: corrupt data"
                                       : "Failed to decompress data: truncated or inconsistent data";
    else if (fed != body_length)
        fault = "Failed to decompress data: data after the compressed stream";
    else if (produced != expected_size)
        fault = "Failed to decompress data: inconsistent length";
    else if (static_cast<uint32_t>(crc32_z(0, out, produced)) != expected_crc)
        fault = "Failed to decompress data: checksum mismatch";
    if (fault != nullptr) {
        ZtMemoryDeallocate(out);
        return ThrowCorrupt(fault);
    }
    r_bytes = out;
    r_count = produced;
    return true;
}

bool ZtFiltersBase64Encode(ZtDataRef data, ZtStringRef& r_encoded)
{
    return ZtFiltersBase64EncodeBytes(ZtDataGetBytePtr(data), ZtDataGetLength(data), r_encoded);
}

bool ZtFiltersBase64Decode(ZtStringRef string, ZtDataRef& r_decoded)
{
    uint8_t* bytes = nullptr;
    size_t count = 0;
    // TakeAsData runs only if the core succeeded, so it never sees the null initial pointer of a
    // failed call.
    return ZtFiltersBase64DecodeBytes(string, bytes, count) && TakeAsData(bytes, count, r_decoded);
}

bool ZtFiltersCompress(ZtDataRef data, ZtDataRef& r_compressed)
{
    uint8_t* bytes = nullptr;
    size_t count = 0;
    return ZtFiltersCompressBytes(ZtDataGetBytePtr(data), ZtDataGetLength(data), bytes, count) &&
           TakeAsData(bytes, count, r_compressed);
}

bool ZtFiltersDecompress(ZtDataRef data, ZtDataRef& r_decompressed)
{
    uint8_t* bytes = nullptr;
    size_t count = 0;
    return ZtFiltersDecompressBytes(ZtDataGetBytePtr(data), ZtDataGetLength(data), bytes, count) &&
           TakeAsData(bytes, count, r_decompressed);
}

bool ZtFiltersIsCompressed(ZtDataRef data)
{
    return ZtFiltersIsCompressedBytes(ZtDataGetBytePtr(data), ZtDataGetLength(data));
}

namespace {

// The one URL table: what each byte becomes. Letters, digits and "*-._" stay, a space is "+", a line
// feed "%0D%0A", every other byte "%" and two upper-case hexadecimal digits.
struct UrlForm
{
    uint8_t length;
    // Not zero-terminated: the longest form, "%0D%0A", fills all six, so length must be used when
    // copying.
    char text[6];
};

struct UrlTable
{
    UrlForm forms[256];
    UrlTable() : forms()
    {
        const char hex[] = "0123456789ABCDEF";
        for (int c = 0; c < 256; ++c) {
            UrlForm& form = forms[c];
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '*' || c == '-' || c == '.' || c == '_';
            if (plain) {
                form.length = 1;
                form.text[0] = char(c);
            } else if (c == ' ') {
                form.length = 1;
                form.text[0] = '+';
            } else if (c == '\n') {
                form.length = 6;
                const char crlf[] = "%0D%0A";
                for (int i = 0; i < 6; ++i)
                    form.text[i] = crlf[i];
            } else {
                form.length = 3;
                form.text[0] = '%';
                // The high four bits select the first digit and the low four the second: byte 0xE9
                // becomes "%E9".
                form.text[1] = hex[c >> 4];
                form.text[2] = hex[c & 15];
            }
        }
    }
};

// Filled by a constructor at program start, so code run from another source file's static
// initialiser may find it still zeroed.
const UrlTable kUrlTable;

// The text's bytes, UTF-8 or native, in a new block.
bool CopyUrlBytes(ZtStringRef string, bool utf8, char*& r_bytes, uint32_t& r_count)
{
    if (utf8) return CopyUtf8(string, r_bytes, r_count);
    ZtNativeChar* native;
    if (!ZtStringConvertToNative(string, native, r_count)) return false;
    r_bytes = reinterpret_cast<char*>(native);
    return true;
}

// Accepts both cases of hexadecimal letters, although the encoder writes only upper case. -1 marks
// anything else.
int UrlHexValue(uint8_t c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

} // namespace

// Measures the output with the table first, then copies the forms into a block of exactly that
// size. With utf8 set, "é" is the two bytes C3 A9 and becomes "%C3%A9"; otherwise the native bytes
// are encoded.
bool ZtFiltersUrlEncodeText(ZtStringRef string, bool utf8, ZtStringRef& r_encoded)
{
    char* bytes;
    uint32_t count;
    if (!CopyUrlBytes(string, utf8, bytes, count)) return false;
    uint64_t total = 0;
    // The cast to uint8_t is needed because char may be signed, and bytes from 0x80 up would then
    // give a negative index.
    for (uint32_t i = 0; i < count; ++i)
        total += kUrlTable.forms[uint8_t(bytes[i])].length;
    if (total > UINT32_MAX - 1) {
        ZtMemoryDeallocate(bytes);
        return ZtErrorThrowOutOfMemory();
    }
    if (total == 0) {
        ZtMemoryDeallocate(bytes);
        r_encoded = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtNativeChar* out;
    if (!ZtMemoryAllocateTyped(total, out)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const UrlForm& form = kUrlTable.forms[uint8_t(bytes[i])];
        std::memcpy(out + at, form.text, form.length);
        at += form.length;
    }
    ZtMemoryDeallocate(bytes);
    if (!ZtStringCreateWithNativeCharsAndRelease(out, static_cast<uint32_t>(at), r_encoded)) {
        ZtMemoryDeallocate(out);
        return false;
    }
    return true;
}

// Reverses the encoder and also accepts bare characters. The utf8 argument must match the one used
// for encoding, as it decides how the decoded bytes are read back into a string.
bool ZtFiltersUrlDecodeText(ZtStringRef string, bool utf8, ZtStringRef& r_decoded)
{
    char* bytes;
    uint32_t count;
    if (!CopyUrlBytes(string, utf8, bytes, count)) return false;
    // Decoding only shrinks, so it happens in place.
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto c = static_cast<uint8_t>(bytes[i]);
        if (c == '+') {
            bytes[at++] = ' ';
        } else if (c == '\r') {
            bytes[at++] = '\n';
            if (i + 1 < count && bytes[i + 1] == '\n') ++i;
        } else if (c == '%') {
            // "%" always takes the next two characters; one that is not a hexadecimal digit, or
            // is missing at the end of the text, counts as 0.
            int digits[2] = {0, 0};
            // "%4" at the end of the text gives the digits 4 and 0, hence '@', and "%G1" gives 0
            // and 1, hence byte 0x01.
            for (int& digit : digits)
                if (i + 1 < count) digit = std::max(UrlHexValue(uint8_t(bytes[++i])), 0);
            auto value = static_cast<char>(digits[0] << 4 | digits[1]);
            // An encoded carriage return is dropped, so the encoder's "%0D%0A" comes back as the
            // single line feed it stood for. A "%0D" on its own vanishes too.
            if (value != '\r') bytes[at++] = value;
        } else {
            bytes[at++] = static_cast<char>(c);
        }
    }
    bool made = ZtStringCreateWithBytes(bytes, at, utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative,
                                        false, r_decoded);
    ZtMemoryDeallocate(bytes);
    return made;
}

bool ZtFiltersUrlEncode(ZtStringRef string, ZtStringRef& r_encoded)
{
    return ZtFiltersUrlEncodeText(string, true, r_encoded);
}

bool ZtFiltersUrlDecode(ZtStringRef string, ZtStringRef& r_decoded)
{
    // The text is taken as UTF-8 so that characters outside ASCII, which URL encoding never leaves
    // bare, survive as themselves.
    return ZtFiltersUrlDecodeText(string, true, r_decoded);
}
