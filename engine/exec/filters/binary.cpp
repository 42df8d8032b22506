// binaryEncode and binaryDecode.

#include "engine/exec/filters/binary.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/exec/exec_failure.h"
#include "engine/exec/strings/string_operations.h"
#include "engine/script/exec_context.h"

namespace {

// Packs script values into binary data and unpacks them again, driven by a format string of
// one-letter directives. The encode and decode entry points both loop over the format with
// ReadDirective, which moves their cursor past a letter, an optional encoding in braces and a star
// or count, and fills a Directive. The encoder takes values in order and appends bytes through a
// Writer, which has to be started before use and finished to hand over the result. The decoder
// advances a byte position and a slot index and gives new values to the caller's slots. Helpers
// that take the context report their own failures there, so the loops simply return.
struct Directive
{
    ZtChar letter;
    ZtStringEncoding encoding;
    bool star;
    uint32_t count;
};

// Reads the directive at `x_at`. False for an unknown encoding name (or a name without its closing
// brace).
bool ReadDirective(ZtStringRef format, uint32_t& x_at, Directive& r_directive)
{
    uint32_t length = ZtStringGetLength(format);
    // Read without a bounds test, so the caller must make sure that `x_at` is below the format's
    // length.
    r_directive.letter = ZtStringGetCharAtIndex(format, x_at++);
    r_directive.encoding = kZtStringEncodingNative;
    r_directive.star = false;
    // A directive with neither star nor digits has count 1, so "n" and "n1" mean the same.
    r_directive.count = 1;
    if (x_at < length && ZtStringGetCharAtIndex(format, x_at) == '{') {
        uint32_t close;
        if (!ZtStringFirstIndexOfChar(format, '}', x_at + 1, kZtStringOptionCompareExact, close))
            return false;
        ZtStringRef name;
        if (!ZtStringCopySubstring(format, ZtRange{x_at + 1, close - x_at - 1}, name)) return false;
        bool known = ZtStringEncodingFromName(name, r_directive.encoding);
        ZtValueRelease(name);
        if (!known) return false;
        x_at = close + 1;
    }
    if (x_at < length && ZtStringGetCharAtIndex(format, x_at) == '*') {
        // A star ends the directive at once. In "a*3" the '3' is therefore read as the letter of
        // the next directive.
        r_directive.star = true;
        ++x_at;
        return true;
    }
    uint32_t digits = x_at;
    uint64_t count = 0;
    bool overflow = false;
    while (x_at < length) {
        ZtChar unit = ZtStringGetCharAtIndex(format, x_at);
        if (unit < '0' || unit > '9') break;
        count = count * 10 + (unit - '0');
        // The flag stays set once raised, so further digits may wrap the 64-bit sum without harm.
        // "a4294967296" gives count 0, while "a4294967295" is still accepted as it stands. The
        // remaining digits are consumed either way, so the next directive starts in the right
        // place.
        if (count > UINT32_MAX) overflow = true;
        ++x_at;
    }
    // Digits that do not form a number give 0.
    if (x_at != digits) r_directive.count = overflow ? 0 : uint32_t(count);
    return true;
}

bool IsNumericLetter(ZtChar letter)
{
    // strchr also matches the terminator of its string, so letter 0 has to be excluded by hand.
    return std::strchr("cCsSnmiINMfd", int(letter)) != nullptr && letter != 0;
}

// Bytes taken by one number. The default covers the 4-byte letters, so the answer only means
// something for a letter that IsNumericLetter accepts.
uint32_t NumericSize(ZtChar letter)
{
    switch (letter) {
    case 'c':
    case 'C':
        return 1;
    case 's':
    case 'S':
    case 'n':
    case 'm':
        return 2;
    case 'd':
        return 8;
    default:
        return 4;
    }
}

// The real truncated toward zero and reduced modulo 2 to the `bits`, never converted out of range.
uint32_t WrapToWidth(double real, uint32_t bits)
{
    double modulus = std::ldexp(1.0, int(bits));
    // fmod keeps the sign of its first operand, so a negative remainder is lifted by one modulus.
    // For 8 bits, 300 gives 44, and -1 gives -1 + 256 = 255, the two's complement pattern. The
    // real must be finite.
    double wrapped = std::fmod(std::trunc(real), modulus);
    if (wrapped < 0) wrapped += modulus;
    return uint32_t(uint64_t(wrapped));
}

// Owns the growing output. When an encoding stops early, the destructor releases the partial data,
// so error paths need no cleanup of their own.
class Writer
{
public:
    ~Writer() { ZtValueRelease(m_data); }
    bool Start() { return ZtDataCreateMutable(0, m_data); }
    bool Append(const void* bytes, uint32_t count) { return ZtDataAppendBytes(m_data, bytes, count); }
    bool Pad(uint8_t byte, uint32_t count) { return ZtDataPad(m_data, byte, count); }
    // Appends `count` zero bytes and returns a pointer to the first, for callers that set single
    // bits. The offset is taken before the padding and the pointer after it, since growing may
    // move the buffer. Use the pointer before anything else is appended.
    uint8_t* Reserve(uint32_t count)
    {
        uint32_t at = ZtDataGetLength(m_data);
        if (!ZtDataPad(m_data, 0, count)) return nullptr;
        return const_cast<uint8_t*>(ZtDataGetBytePtr(m_data)) + at;
    }
    bool Finish(ZtDataRef& r_data)
    {
        if (!ZtDataCopyAndRelease(m_data, r_data)) return false;
        // The data now belongs to the caller, so the destructor must not release it again. If the
        // copy fails, the member is kept and the destructor still deals with it.
        m_data = nullptr;
        return true;
    }

private:
    ZtDataRef m_data = nullptr;
};

// The bytes of one space in the encoding, which may be more than one. The std::string is only a
// byte container here and may hold zero bytes.
bool EncodedSpace(ZtStringEncoding encoding, std::string& r_space)
{
    uint8_t* bytes;
    uint32_t count;
    if (!ZtStringConvertToBytes(ZtSTR(" "), encoding, false, bytes, count)) return false;
    r_space.assign(reinterpret_cast<char*>(bytes), count);
    ZtMemoryDeallocate(bytes);
    return true;
}

int HexDigit(ZtNativeChar c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// The text directives a, A, b, B, h, H and x over the value's native text.
bool EncodeText(ZtExecContext& context, const Directive& d, ZtValueRef value, Writer& writer)
{
    ZtStringRef text;
    if (!context.ConvertToString(value, text)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    ZtNativeChar* native;
    uint32_t length;
    bool made = ZtStringConvertToNative(text, native, length);
    ZtValueRelease(text);
    if (!made) {
        ZtExecFailWithoutError(context);
        return false;
    }
    bool ok = true;
    // The count is in units of the directive: characters for a and A, bits for b and B, hex digits
    // for h and H, bytes for x. With a star, n equals the text's length, so nothing is cut or
    // padded.
    uint32_t n = d.star ? length : d.count;
    uint32_t used = n < length ? n : length;
    switch (d.letter) {
    case 'a':
    case 'A':
        // A text longer than the count is cut, a shorter one filled up. "abc" under a5 becomes abc
        // and two zero bytes, under A5 abc and two spaces.
        ok = writer.Append(native, used) && writer.Pad(d.letter == 'a' ? 0 : ' ', n - used);
        break;
    case 'x':
        // The text itself is not written; only its length matters, and only with a star.
        ok = writer.Pad(0, n);
        break;
    case 'b':
    case 'B': {
        // The check runs before anything is reserved and covers just the characters that will be
        // used. Anything beyond the count is ignored, even if it is not a binary digit.
        for (uint32_t i = 0; i < used; ++i)
            if (native[i] != '0' && native[i] != '1') {
                ZtMemoryDeallocate(native);
                context.Throw(49, value);
                return false;
            }
        // Rounded up to whole bytes, in 64 bits because n + 7 could wrap in 32. A count of 12
        // gives 2 bytes, and bits without a character stay 0.
        uint8_t* bytes = writer.Reserve(uint32_t((uint64_t(n) + 7) / 8));
        ok = bytes != nullptr;
        // b fills a byte from its lowest bit, B from its highest: "101" gives 0x05 under b and
        // 0xA0 under B.
        for (uint32_t i = 0; ok && i < used; ++i)
            if (native[i] == '1') bytes[i / 8] |= uint8_t(d.letter == 'b' ? 1 << (i % 8) : 0x80 >> (i % 8));
        break;
    }
    default: { // h, H
        for (uint32_t i = 0; i < used; ++i)
            if (HexDigit(native[i]) < 0) {
                ZtMemoryDeallocate(native);
                context.Throw(49, value);
                return false;
            }
        uint8_t* bytes = writer.Reserve(uint32_t((uint64_t(n) + 1) / 2));
        ok = bytes != nullptr;
        for (uint32_t i = 0; ok && i < used; ++i) {
            // h puts the first digit of a pair in the low half, H in the high half: "1f" gives
            // 0xF1 under h and 0x1F under H. With an odd number of digits the other half stays 0,
            // so "abc" under H gives AB C0.
            bool low = (i % 2 == 0) == (d.letter == 'h');
            bytes[i / 2] |= uint8_t(low ? HexDigit(native[i]) : HexDigit(native[i]) << 4);
        }
        break;
    }
    }
    ZtMemoryDeallocate(native);
    if (!ok) ZtExecFailWithoutError(context);
    return ok;
}

bool EncodeNumber(ZtExecContext& context, ZtChar letter, ZtValueRef value, Writer& writer)
{
    double real;
    if (!context.ConvertToReal(value, real)) {
        ZtErrorRef error;
        // The conversion may have left its own pending error. It is taken and dropped so that
        // error 49 is the one reported.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        context.Throw(49, value);
        return false;
    }
    uint8_t bytes[8];
    uint32_t size = NumericSize(letter);
    if (letter == 'f') {
        // Beyond the float range the value becomes the infinity of its sign, as the hardware would.
        float single = std::isfinite(real) && std::fabs(real) > FLT_MAX ? float(std::copysign(INFINITY, real))
                                                                        : float(real);
        // f and d are copied in the host's byte order, unlike the integers below, whose order is
        // fixed by the letter. Infinities and NaN are allowed here and refused there.
        std::memcpy(bytes, &single, 4);
    } else if (letter == 'd') {
        std::memcpy(bytes, &real, 8);
    } else {
        if (!std::isfinite(real)) {
            context.Throw(49, value);
            return false;
        }
        // Signed and unsigned letters write the same bits, so -1 gives 0xFF under both c and C.
        // The difference only matters when decoding.
        uint32_t word = WrapToWidth(real, size * 8);
        bool big_endian = letter == 'n' || letter == 'm' || letter == 'N' || letter == 'M';
        for (uint32_t i = 0; i < size; ++i) {
            // Shifting makes the order independent of the host. 258 is 0x0102, which n writes as
            // 01 02 and s as 02 01.
            uint32_t shift = big_endian ? 8 * (size - 1 - i) : 8 * i;
            bytes[i] = uint8_t(word >> shift);
        }
    }
    if (!writer.Append(bytes, size)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    return true;
}

// Here the count is a number of encoded bytes, not of characters. With a star the whole text is
// converted in one go and nothing is padded.
bool EncodeUnicode(ZtExecContext& context, const Directive& d, ZtValueRef value, Writer& writer)
{
    ZtStringRef text;
    if (!context.ConvertToString(value, text)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    bool ok = true;
    if (d.star) {
        uint8_t* bytes;
        uint32_t count;
        ok = ZtStringConvertToBytes(text, d.encoding, false, bytes, count);
        if (ok) {
            ok = writer.Append(bytes, count);
            ZtMemoryDeallocate(bytes);
        }
    } else {
        // Whole characters only, as many as fit in the count.
        uint32_t written = 0, length = ZtStringGetLength(text), start = 0;
        while (ok && start < length) {
            // Stepping by grapheme keeps a base letter together with its combining marks. A
            // negative result means that no further boundary exists, so the rest of the text is
            // the last character.
            int32_t next = ZtStringNextGraphemeBoundary(text, start);
            uint32_t end = next < 0 ? length : uint32_t(next);
            ZtStringRef character;
            ok = ZtStringCopySubstring(text, ZtRange{start, end - start}, character);
            if (!ok) break;
            uint8_t* bytes;
            uint32_t count;
            ok = ZtStringConvertToBytes(character, d.encoding, false, bytes, count);
            ZtValueRelease(character);
            if (!ok) break;
            // The first character that does not fit ends the text, even if a later one would be
            // short enough. `ok` stays true, so the padding below still runs. `written` never
            // exceeds the count, which keeps the final subtraction from wrapping.
            bool fits = uint64_t(written) + count <= d.count;
            if (fits) {
                ok = writer.Append(bytes, count);
                written += count;
            }
            ZtMemoryDeallocate(bytes);
            if (!fits) break;
            start = end;
        }
        if (ok && d.letter == 'U') {
            std::string space;
            ok = EncodedSpace(d.encoding, space);
            // Only whole encoded spaces are added, and zero bytes fill what is left. With a
            // two-byte space and 5 bytes to fill, that makes two spaces and one zero byte.
            while (ok && !space.empty() && written + space.size() <= d.count) {
                ok = writer.Append(space.data(), uint32_t(space.size()));
                written += uint32_t(space.size());
            }
        }
        if (ok) ok = writer.Pad(0, d.count - written);
    }
    ZtValueRelease(text);
    if (!ok) ZtExecFailWithoutError(context);
    return ok;
}

// ---- Decoding.

bool Store(ZtExecContext& context, ZtValueRef* x_slots, uint32_t slot, ZtValueRef value, bool made)
{
    if (!made) {
        ZtExecFailWithoutError(context);
        return false;
    }
    ZtValueRelease(x_slots[slot]);
    x_slots[slot] = value;
    return true;
}

// Reads NumericSize(letter) bytes without a length check, so the caller must know that they are
// there. `r_value` is set only on success.
bool DecodeNumber(ZtChar letter, const uint8_t* bytes, ZtValueRef& r_value)
{
    uint32_t size = NumericSize(letter);
    if (letter == 'f' || letter == 'd') {
        double real;
        if (letter == 'f') {
            float single;
            std::memcpy(&single, bytes, 4);
            real = single;
        } else {
            std::memcpy(&real, bytes, 8);
        }
        ZtNumberRef number;
        if (!ZtNumberCreateWithReal(real, number)) return false;
        r_value = number;
        return true;
    }
    bool big_endian = letter == 'n' || letter == 'm' || letter == 'N' || letter == 'M';
    uint32_t word = 0;
    for (uint32_t i = 0; i < size; ++i)
        word |= uint32_t(bytes[i]) << (big_endian ? 8 * (size - 1 - i) : 8 * i);
    bool is_signed = letter == 'c' || letter == 's' || letter == 'n' || letter == 'i' || letter == 'N';
    ZtNumberRef number;
    bool made;
    if (is_signed) {
        // Narrowing to the signed type of the same width first makes the sign bit count: the byte
        // 0xFF gives -1 under c and 255 under C.
        int32_t value = size == 1   ? int32_t(int8_t(uint8_t(word)))
                        : size == 2 ? int32_t(int16_t(uint16_t(word)))
                                    : int32_t(word);
        made = ZtNumberCreateWithInteger(value, number);
    } else {
        made = ZtNumberCreateWithUnsignedInteger(word, number);
    }
    if (made) r_value = number;
    return made;
}

// Reverses the bit order of EncodeText: 0x05 with b and count 3 gives "101". The caller guarantees
// (count + 7) / 8 readable bytes.
bool DecodeBits(ZtChar letter, const uint8_t* bytes, uint32_t count, ZtValueRef& r_value)
{
    std::string text(count, '0');
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i / 8];
        bool set = letter == 'b' ? (byte >> (i % 8)) & 1 : (byte >> (7 - i % 8)) & 1;
        if (set) text[i] = '1';
    }
    ZtStringRef string;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()), count, string))
        return false;
    r_value = string;
    return true;
}

// Counts digits, not bytes, and needs (count + 1) / 2 readable bytes. 0xF1 under h gives "1f", and
// the digits come out in lower case.
bool DecodeNibbles(ZtChar letter, const uint8_t* bytes, uint32_t count, ZtValueRef& r_value)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(count, '0');
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i / 2];
        bool low = (i % 2 == 0) == (letter == 'h');
        text[i] = kDigits[low ? byte & 15 : byte >> 4];
    }
    ZtStringRef string;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()), count, string))
        return false;
    r_value = string;
    return true;
}

} // namespace

void ZtFiltersEvalBinaryEncode(ZtExecContext& context, ZtStringRef format, ZtValueRef* values,
                               uint32_t value_count, ZtDataRef& r_data)
{
    Writer writer;
    if (!writer.Start()) return ZtExecFailWithoutError(context);
    uint32_t length = ZtStringGetLength(format);
    uint32_t at = 0, next = 0;
    while (at < length) {
        Directive d;
        if (!ReadDirective(format, at, d)) return ZtExecFailWithoutError(context);
        if (!d.star && d.count == 0) {
            // A count of 0 writes nothing but still passes over a value, if one is left. The
            // decoder, in contrast, uses up no slot for it.
            if (next < value_count) ++next;
            continue;
        }
        if (next >= value_count) return context.Throw(50);
        ZtValueRef value = values[next++];
        bool ok;
        switch (d.letter) {
        case 'a':
        case 'A':
        case 'b':
        case 'B':
        case 'h':
        case 'H':
        case 'x':
            ok = EncodeText(context, d, value, writer);
            break;
        case 'u':
        case 'U':
            ok = EncodeUnicode(context, d, value, writer);
            break;
        default:
            if (!IsNumericLetter(d.letter)) return context.Throw(49);
            ok = EncodeNumber(context, d.letter, value, writer);
            // For numbers the count is a repeat, with a new value for each: "n3" takes three
            // values, whereas "a3" takes one and makes it 3 bytes wide. A star takes a single
            // number.
            for (uint32_t repeat = 1; ok && !d.star && repeat < d.count; ++repeat) {
                if (next >= value_count) return context.Throw(50);
                ok = EncodeNumber(context, d.letter, values[next++], writer);
            }
            break;
        }
        if (!ok) return;
    }
    // `r_data` is set only here, after the whole format has succeeded. Values beyond those the
    // format asks for are ignored.
    if (!writer.Finish(r_data)) ZtExecFailWithoutError(context);
}

void ZtFiltersEvalBinaryDecode(ZtExecContext& context, ZtStringRef format, ZtDataRef data,
                               ZtValueRef* x_slots, uint32_t slot_count, uint32_t& r_value_count)
{
    uint32_t length = ZtDataGetLength(data);
    if (length == 0) return context.Throw(47);
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    uint32_t format_length = ZtStringGetLength(format);
    uint32_t at = 0, position = 0, slot = 0, produced = 0;
    // Decoding ends quietly when either the format or the data runs out; slots not reached keep
    // their values. `position` never passes `length`, so the subtractions below cannot wrap.
    while (at < format_length && position < length) {
        Directive d;
        if (!ReadDirective(format, at, d)) return ZtExecFailWithoutError(context);
        if (!d.star && d.count == 0) continue;
        // x is exempt because it stores nothing and may skip bytes after the last slot is used.
        if (d.letter != 'x' && slot >= slot_count) return context.Throw(45);
        uint32_t rest = length - position;
        ZtValueRef value = nullptr;
        switch (d.letter) {
        case 'a':
        case 'A': {
            uint32_t n = d.star ? rest : d.count;
            if (n > rest) {
                // Too few bytes for the full count: the slot is passed over unchanged and not
                // counted, and no data is consumed, so the next directive reads from the same
                // position.
                ++slot;
                break;
            }
            uint32_t kept = n;
            // A drops trailing zero bytes and spaces from the result only. "ab", a space and a
            // zero byte under A4 give "ab", yet the position moves on by all 4.
            if (d.letter == 'A')
                while (kept > 0 && (bytes[position + kept - 1] == 0 || bytes[position + kept - 1] == ' '))
                    --kept;
            ZtStringRef string;
            bool made = ZtStringCreateWithNativeChars(bytes + position, kept, string);
            if (made) value = string;
            if (!Store(context, x_slots, slot++, value, made)) return;
            position += n;
            ++produced;
            break;
        }
        case 'b':
        case 'B':
        case 'h':
        case 'H': {
            bool bits = d.letter == 'b' || d.letter == 'B';
            // 64 bits, since a star turns each remaining byte into 8 bits or 2 digits and the
            // product can exceed 32 bits.
            uint64_t n = d.star ? uint64_t(rest) * (bits ? 8 : 2) : d.count;
            uint64_t used = bits ? (n + 7) / 8 : (n + 1) / 2;
            if (used > rest) {
                ++slot;
                break;
            }
            // The text of the bits or digits must be one that can be made.
            if (n > (uint64_t(1) << 30)) {
                ZtErrorThrowOutOfMemory();
                return ZtExecFailWithoutError(context);
            }
            bool made = bits ? DecodeBits(d.letter, bytes + position, uint32_t(n), value)
                             : DecodeNibbles(d.letter, bytes + position, uint32_t(n), value);
            if (!Store(context, x_slots, slot++, value, made)) return;
            // Whole bytes are consumed: after b12 the next directive starts 2 bytes further on,
            // and the 4 unused bits are lost.
            position += uint32_t(used);
            ++produced;
            break;
        }
        case 'u':
        case 'U': {
            // Unlike a and A, a count larger than the remaining data is cut down to it instead of
            // passing over the slot.
            uint32_t n = d.star || d.count > rest ? rest : d.count;
            uint32_t kept = n;
            if (d.letter == 'U') {
                std::string space;
                if (!EncodedSpace(d.encoding, space)) return ZtExecFailWithoutError(context);
                // Compares whole encoded spaces backwards from the end. Zero bytes are not
                // trimmed, and one at the end stops the loop at once.
                while (!space.empty() && kept >= space.size() &&
                       std::memcmp(bytes + position + kept - space.size(), space.data(), space.size()) == 0)
                    kept -= uint32_t(space.size());
            }
            ZtStringRef string;
            bool made = ZtStringCreateWithBytes(bytes + position, kept, d.encoding, false, string);
            if (made) value = string;
            if (!Store(context, x_slots, slot++, value, made)) return;
            position += n;
            ++produced;
            break;
        }
        case 'x': {
            uint32_t n = d.star || d.count > rest ? rest : d.count;
            position += n;
            // A skip uses up a slot and is counted, though the slot's value is left alone. This
            // mirrors the encoder, where x takes a value.
            if (slot < slot_count) {
                ++slot;
                ++produced;
            }
            break;
        }
        default: {
            if (!IsNumericLetter(d.letter)) return context.Throw(46);
            uint32_t size = NumericSize(d.letter);
            uint32_t repeats = d.star ? 1 : d.count;
            for (uint32_t repeat = 0; repeat < repeats; ++repeat) {
                // The test before the switch covers just the first number; a repeat can run out of
                // slots later. Values stored by then stay in their slots, but `r_value_count` is
                // not set.
                if (slot >= slot_count) return context.Throw(47);
                // Data that ends inside a value ends the decoding, successfully.
                if (length - position < size) {
                    // With n3 on 5 bytes, two numbers are stored, one byte remains and the count
                    // returned is 2, if nothing was decoded before.
                    r_value_count = produced;
                    return;
                }
                value = nullptr;
                bool made = DecodeNumber(d.letter, bytes + position, value);
                if (!Store(context, x_slots, slot++, value, made)) return;
                position += size;
                ++produced;
            }
            break;
        }
        }
    }
    r_value_count = produced;
}
