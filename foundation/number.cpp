// Numbers: 32-bit integers and doubles behind the value header, and the reader of their text forms.

#include "foundation/include/zt_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"
#include "foundation/value_private.h"

ZtNumberRef kZtZero = nullptr;
ZtNumberRef kZtOne = nullptr;
ZtNumberRef kZtMinusOne = nullptr;

namespace {

constexpr uint32_t kRealFlag = 1;

// Every number record has this one size, so pooled number records fit any number.
struct NumberRecord
{
    ZtValueHeader header;
    union
    {
        int32_t integer;
        double real;
    };
};

inline NumberRecord* RecordOf(ZtNumberRef number)
{
    return reinterpret_cast<NumberRecord*>(number);
}

inline NumberRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<NumberRecord*>(value);
}

inline bool IsReal(const NumberRecord* record)
{
    return (record->header.flags & kRealFlag) != 0;
}

ZtHashCode HashNumber(ZtValueRef value)
{
    const NumberRecord* record = RecordOf(value);
    return IsReal(record) ? ZtHashDouble(record->real) : ZtHashInteger(record->integer);
}

bool NumberIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    const NumberRecord* a = RecordOf(value);
    const NumberRecord* b = RecordOf(other);
    if (!IsReal(a) && !IsReal(b)) return a->integer == b->integer;
    double x = IsReal(a) ? a->real : a->integer;
    double y = IsReal(b) ? b->real : b->integer;
    return x == y;
}

bool DescribeNumber(ZtValueRef value, ZtStringRef& r_description)
{
    const NumberRecord* record = RecordOf(value);
    if (IsReal(record)) return ZtStringFormat(r_description, "%lf", record->real);
    return ZtStringFormat(r_description, "%d", record->integer);
}

const ZtValueTypeOperations kNumberOperations = {
    nullptr, HashNumber, NumberIsEqualTo, nullptr, DescribeNumber, nullptr,
};

// Text reading. The reader works on code units of either width: only ASCII units can be part of a
// number, so a UTF-16 unit needs no mapping to take part.
template <typename Char> inline bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char> inline int HexDigitValue(Char c)
{
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// The white space that the run-time library's conversions skip before a number.
template <typename Char> inline bool IsSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What a number text at the start of a run looks like.
struct Scan
{
    // Characters from the run's start to the end of the number; 0 when there is none.
    uint32_t end;
    // The number is an optionally signed run of digits only, without fraction or exponent.
    bool integral;
    bool negative;
    // Where the digits of an integral number begin.
    uint32_t digits;
};

// Scans white space, a sign, digits with an optional fraction, and an optional exponent: the
// decimal syntax the run-time library's decimal conversion reads, without its hexadecimal,
// infinity and not-a-number forms, which are not decimal texts.
template <typename Char> Scan ScanDecimal(const Char* chars, uint32_t length)
{
    Scan scan = {0, true, false, 0};
    uint32_t i = 0;
    while (i < length && IsSpace(chars[i]))
        i += 1;
    if (i < length && (chars[i] == '+' || chars[i] == '-')) {
        scan.negative = chars[i] == '-';
        i += 1;
    }
    scan.digits = i;
    uint32_t mantissa_digits = 0;
    while (i < length && IsDigit(chars[i])) {
        i += 1;
        mantissa_digits += 1;
    }
    if (i < length && chars[i] == '.') {
        // "5." and ".5" are decimal texts; "." alone is not.
        scan.integral = false;
        i += 1;
        while (i < length && IsDigit(chars[i])) {
            i += 1;
            mantissa_digits += 1;
        }
    }
    if (mantissa_digits == 0) {
        scan.end = 0;
        return scan;
    }
    if (i < length && (chars[i] == 'e' || chars[i] == 'E')) {
        uint32_t j = i + 1;
        if (j < length && (chars[j] == '+' || chars[j] == '-')) j += 1;
        if (j < length && IsDigit(chars[j])) {
            while (j < length && IsDigit(chars[j]))
                j += 1;
            i = j;
            scan.integral = false;
        }
    }
    scan.end = i;
    return scan;
}

// Reads the double of `count` ASCII characters with the run-time library; false on overflow or
// underflow, or when memory for a long text runs out (then with the error pending).
template <typename Char> bool ConvertDouble(const Char* chars, uint32_t count, double& r_value)
{
    // The conversion needs a terminated copy: the run may be followed by more characters.
    char small[128];
    char* text = small;
    if (count >= sizeof(small) && !ZtMemoryAllocateTyped(static_cast<size_t>(count) + 1, text)) return false;
    for (uint32_t i = 0; i < count; ++i)
        text[i] = static_cast<char>(chars[i]);
    text[count] = '\0';
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    bool ok = errno != ERANGE && end == text + count;
    if (text != small) ZtMemoryDeallocate(text);
    if (!ok) return false;
    r_value = value;
    return true;
}

// The common parse step over a run of `length` characters. With `whole` the number must fill the
// run; otherwise it may be followed by anything and `r_consumed` says where it ended. A text that is
// not a number answers false with no pending error; false with a pending error means memory ran out.
template <typename Char>
bool ParseChars(const Char* chars, uint32_t length, bool whole, uint32_t& r_consumed, ZtNumberRef& r_number)
{
    if (length > 2 && chars[0] == '0' && (chars[1] == 'x' || chars[1] == 'X')) {
        // Hexadecimal: digits only, and no decimal reading when they overflow 32 bits.
        uint64_t value = 0;
        uint32_t i = 2;
        while (i < length && HexDigitValue(chars[i]) >= 0) {
            value = value * 16 + static_cast<uint64_t>(HexDigitValue(chars[i]));
            if (value > UINT32_MAX) return false;
            i += 1;
        }
        if (i == 2 || (whole && i != length)) return false;
        if (!ZtNumberCreateWithUnsignedInteger(static_cast<uint32_t>(value), r_number)) return false;
        r_consumed = i;
        return true;
    }

    Scan scan = ScanDecimal(chars, length);
    if (scan.end == 0 || (whole && scan.end != length)) return false;

    if (scan.integral) {
        // A whole number whose magnitude fits 32 bits stays an integer where it can: positive ones up
        // to 0xFFFFFFFF (a real above 0x7FFFFFFF), negative ones down to -2^31.
        uint64_t magnitude = 0;
        bool fits = true;
        for (uint32_t i = scan.digits; i < scan.end && fits; ++i) {
            magnitude = magnitude * 10 + static_cast<uint64_t>(chars[i] - '0');
            fits = magnitude <= UINT32_MAX;
        }
        if (fits && !scan.negative) {
            if (!ZtNumberCreateWithUnsignedInteger(static_cast<uint32_t>(magnitude), r_number)) return false;
            r_consumed = scan.end;
            return true;
        }
        if (fits && magnitude <= 0x80000000u) {
            if (!ZtNumberCreateWithInteger(static_cast<int32_t>(-static_cast<int64_t>(magnitude)), r_number))
                return false;
            r_consumed = scan.end;
            return true;
        }
    }

    double value;
    if (!ConvertDouble(chars, scan.end, value)) return false;
    if (!ZtNumberCreateWithReal(value, r_number)) return false;
    r_consumed = scan.end;
    return true;
}

bool CreateNumber(uint32_t flags, ZtNumberRef& r_number, NumberRecord*& r_record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeNumber, sizeof(NumberRecord), value)) return false;
    r_record = RecordOf(value);
    r_record->header.flags |= flags;
    r_number = reinterpret_cast<ZtNumberRef>(value);
    return true;
}

} // namespace

bool ZtNumberCreateWithInteger(int32_t value, ZtNumberRef& r_number)
{
    NumberRecord* record;
    if (!CreateNumber(0, r_number, record)) return false;
    record->integer = value;
    return true;
}

bool ZtNumberCreateWithReal(double value, ZtNumberRef& r_number)
{
    NumberRecord* record;
    if (!CreateNumber(kRealFlag, r_number, record)) return false;
    record->real = value;
    return true;
}

bool ZtNumberReplaceWithReal(ZtNumberRef& x_number, double value)
{
    NumberRecord* record = RecordOf(x_number);
    // Nobody else can see a number held once (an interned one stands in the unique table).
    if (record->header.references == 1 && (record->header.flags & kZtValueFlagInterned) == 0) {
        record->header.flags |= kRealFlag;
        record->real = value;
        return true;
    }
    ZtNumberRef number;
    if (!ZtNumberCreateWithReal(value, number)) return false;
    ZtValueRelease(x_number);
    x_number = number;
    return true;
}

bool ZtNumberCreateWithUnsignedInteger(uint32_t value, ZtNumberRef& r_number)
{
    if (value <= INT32_MAX) return ZtNumberCreateWithInteger(static_cast<int32_t>(value), r_number);
    return ZtNumberCreateWithReal(static_cast<double>(value), r_number);
}

bool ZtNumberIsInteger(ZtNumberRef number)
{
    return !IsReal(RecordOf(number));
}

bool ZtNumberIsReal(ZtNumberRef number)
{
    return IsReal(RecordOf(number));
}

double ZtNumberFetchAsReal(ZtNumberRef number)
{
    const NumberRecord* record = RecordOf(number);
    return IsReal(record) ? record->real : record->integer;
}

int32_t ZtNumberFetchAsInteger(ZtNumberRef number)
{
    const NumberRecord* record = RecordOf(number);
    if (!IsReal(record)) return record->integer;
    // Half away from zero, then toward zero; a value outside the int32 range saturates instead of
    // being converted with undefined behaviour.
    double x = record->real;
    if (std::isnan(x)) return 0;
    double rounded = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

uint32_t ZtNumberFetchAsUnsignedInteger(ZtNumberRef number)
{
    const NumberRecord* record = RecordOf(number);
    if (!IsReal(record)) return record->integer < 0 ? 0 : static_cast<uint32_t>(record->integer);
    double x = record->real;
    if (!(x >= 0)) return 0;
    // The low 32 bits of the 64-bit truncation; beyond the 64-bit range all bits are set.
    double rounded = std::trunc(x + 0.5);
    if (rounded >= 18446744073709551616.0) return UINT32_MAX;
    return static_cast<uint32_t>(static_cast<uint64_t>(rounded));
}

bool ZtNumberParse(ZtStringRef string, ZtNumberRef& r_number)
{
    return ZtNumberParseOffset(string, 0, UINT32_MAX, r_number);
}

bool ZtNumberParseOffset(ZtStringRef string, uint32_t offset, uint32_t length, ZtNumberRef& r_number)
{
    uint32_t string_length = ZtStringGetLength(string);
    if (offset > string_length) offset = string_length;
    if (length > string_length - offset) length = string_length - offset;
    uint32_t consumed;
    if (ZtStringIsNative(string)) {
        const ZtNativeChar* chars = ZtStringGetNativeCharPtr(string);
        if (ZT_NEVER(chars == nullptr)) return false;
        return ParseChars(chars + offset, length, true, consumed, r_number);
    }
    const ZtChar* chars = ZtStringGetCharPtr(string);
    if (chars == nullptr) return false;
    return ZtNumberParseUnicodeChars(chars + offset, length, r_number);
}

bool ZtNumberParseOffsetPartial(ZtStringRef string, uint32_t offset, uint32_t& r_consumed,
                                ZtNumberRef& r_number)
{
    uint32_t string_length = ZtStringGetLength(string);
    if (offset > string_length) offset = string_length;
    uint32_t length = string_length - offset;
    if (ZtStringIsNative(string)) {
        const ZtNativeChar* chars = ZtStringGetNativeCharPtr(string);
        if (ZT_NEVER(chars == nullptr)) return false;
        return ParseChars(chars + offset, length, false, r_consumed, r_number);
    }
    const ZtChar* chars = ZtStringGetCharPtr(string);
    if (chars == nullptr) return false;
    // The rest of the text is read as native text, so it must have a native form throughout.
    for (uint32_t i = 0; i < length; ++i) {
        ZtNativeChar native;
        if (!ZtUnicodeCharMapToNative(chars[offset + i], native)) return false;
    }
    return ParseChars(chars + offset, length, false, r_consumed, r_number);
}

bool ZtNumberParseUnicodeChars(const ZtChar* chars, uint32_t count, ZtNumberRef& r_number)
{
    // A unit without a native form reads as "?", which can never be part of a number, exactly as
    // any other non-ASCII unit; so the units are read in place.
    uint32_t consumed;
    return ParseChars(chars, count, true, consumed, r_number);
}

bool ZtNumberInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeNumber, &kNumberOperations);
    return ZtNumberCreateWithInteger(0, kZtZero) && ZtNumberCreateWithInteger(1, kZtOne) &&
           ZtNumberCreateWithInteger(-1, kZtMinusOne);
}

void ZtNumberFinalize()
{
    ZtValueRelease(kZtMinusOne);
    ZtValueRelease(kZtOne);
    ZtValueRelease(kZtZero);
    kZtMinusOne = nullptr;
    kZtOne = nullptr;
    kZtZero = nullptr;
}
