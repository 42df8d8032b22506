// Collation, case mapping and normalisation of runs of UTF-16 text over ICU. Each result is a new
// buffer owned by the caller.

#include <cstring>

#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_locale.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_unicode.h"

namespace {

// Never yields null: ICU reads a null locale name as the default locale of the process, so a
// result would then vary with the machine's settings. A null locale and one without an ICU name
// are treated alike.
const char* LocaleName(ZtLocaleRef locale)
{
    if (locale == nullptr) return "";
    const char* name = ZtLocaleGetICUName(locale);
    return name != nullptr ? name : "";
}

// Turns an ICU status into a thrown error and returns false, so a failing function can return the
// call directly. Memory exhaustion keeps its own error kind; other codes become a generic error
// whose reason is ICU's name for the code.
bool ThrowIcuError(UErrorCode status)
{
    if (status == U_MEMORY_ALLOCATION_ERROR) return ZtErrorThrowOutOfMemory();
    ZtStringRef reason;
    if (!ZtStringCreateWithCString(u_errorName(status), reason)) return false;
    ZtErrorThrowGeneric(reason);
    ZtValueRelease(reason);
    return false;
}

// ICU refuses a null text even when it is empty.
const UChar* TextOrEmpty(const ZtChar* chars)
{
    static const UChar kEmpty[1] = {0};
    return chars != nullptr ? reinterpret_cast<const UChar*>(chars) : kEmpty;
}

// ICU lengths are 32-bit signed; longer runs cannot be handed over whole.
bool CheckLength(uint32_t count)
{
    // A quarter of the signed range leaves room for growth: at the limit of 536870911 units, a
    // threefold case mapping still fits in an int32_t, and so do the first guesses made below,
    // such as 805306374 for normalisation.
    if (count <= uint32_t(INT32_MAX) / 4) return true;
    return ZtErrorThrowOutOfMemory();
}

// Runs an ICU function that writes UTF-16 output in the usual two passes, measuring first when the
// guessed size is too small, into a new zero-terminated buffer.
template <typename Write>
bool ProduceUnits(uint32_t guess, Write&& write, ZtChar*& r_units, uint32_t& r_count)
{
    // The capacity told to ICU leaves out the one extra unit allocated for the terminator.
    uint32_t capacity = guess < 16 ? 16 : guess;
    for (int attempt = 0; attempt < 2; attempt++) {
        ZtChar* units;
        if (!ZtMemoryAllocateTyped((size_t(capacity) + 1) * sizeof(ZtChar), units)) return false;
        // The status starts afresh on each pass, because ICU functions do nothing when handed a
        // status that already holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = write(reinterpret_cast<UChar*>(units), int32_t(capacity), &status);
        // On overflow ICU returns the full length it needs, which becomes the second capacity.
        // Uppercasing 40 sharp s gives a guess of 40 + 10 + 8 = 58, but each becomes "SS", so the
        // first pass reports 80 and the second fits exactly. `write` may therefore run twice and
        // must give the same output each time.
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0 && length > 0) {
            ZtMemoryDeallocate(units);
            capacity = uint32_t(length);
            continue;
        }
        // A second overflow ends here as an error instead of looping. The buffer is freed before
        // throwing, and the out parameters stay untouched on failure.
        if (U_FAILURE(status) || length < 0 || uint32_t(length) > capacity) {
            ZtMemoryDeallocate(units);
            return ThrowIcuError(U_FAILURE(status) ? status : U_INTERNAL_PROGRAM_ERROR);
        }
        // ICU leaves out the terminator when the text exactly fills the capacity, and reports only
        // a warning, which U_FAILURE does not count. Writing it here covers that case, using the
        // extra unit.
        units[length] = 0;
        r_units = units;
        r_count = uint32_t(length);
        return true;
    }
    return ThrowIcuError(U_INTERNAL_PROGRAM_ERROR);
}

enum class CaseKind
{
    Lower,
    Upper,
    Title,
};

bool MapCase(CaseKind kind, ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
             uint32_t& r_count)
{
    if (!CheckLength(count)) return false;
    // The locale selects language rules: under Turkish, a small "i" uppercases to a dotted capital
    // I, not to "I".
    const char* name = LocaleName(locale);
    const UChar* source = TextOrEmpty(chars);
    // Full case mappings grow text at most threefold; the first guess covers ordinary text.
    return ProduceUnits(
        count + count / 4 + 8,
        [&](UChar* units, int32_t capacity, UErrorCode* status) {
            switch (kind) {
            case CaseKind::Lower:
                return u_strToLower(units, capacity, source, int32_t(count), name, status);
            case CaseKind::Upper:
                return u_strToUpper(units, capacity, source, int32_t(count), name, status);
            case CaseKind::Title:
                // Title case leaves the switch for the call below, which also gives the lambda a
                // return on every path.
                break;
            }
            // With a null break iterator ICU opens its own to find where words start, and closes
            // it again.
            return u_strToTitle(units, capacity, source, int32_t(count), nullptr, name, status);
        },
        r_units, r_count);
}

// The ICU getters return shared instances that belong to ICU, so the functions taking one must not
// close what it returns.
typedef const UNormalizer2* (*NormalizerGetter)(UErrorCode* status);

// The getter picks the form; the rest is common to all four. Composed text usually fits the guess,
// while decomposing may need the second pass: 100 precomposed e-acutes guess 158 units but need
// 200 in NFD.
bool Normalize(NormalizerGetter getter, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
               uint32_t& r_count)
{
    if (!CheckLength(count)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = getter(&status);
    if (U_FAILURE(status)) return ThrowIcuError(status);
    const UChar* source = TextOrEmpty(chars);
    return ProduceUnits(
        count + count / 2 + 8,
        [&](UChar* units, int32_t capacity, UErrorCode* write_status) {
            return unorm2_normalize(normalizer, source, int32_t(count), units, capacity, write_status);
        },
        r_units, r_count);
}

// Throws nothing: a run too long for ICU or an ICU failure also answers false, so false means "not
// known to be normalised". The length limit is looser than CheckLength because no output is
// written.
bool IsNormalized(NormalizerGetter getter, const ZtChar* chars, uint32_t count)
{
    if (count > uint32_t(INT32_MAX)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = getter(&status);
    if (U_FAILURE(status)) return false;
    UBool normalized = unorm2_isNormalized(normalizer, TextOrEmpty(chars), int32_t(count), &status);
    return U_SUCCESS(status) && normalized;
}

// The collator handle is the ICU pointer itself under another type; ZtUnicodeCreateCollator makes
// the opposite cast.
UCollator* IcuCollator(ZtUnicodeCollatorRef collator)
{
    return reinterpret_cast<UCollator*>(collator);
}

// Comparison returns only an order and has no way to report an error, so an overlong run is
// compared by its first INT32_MAX units. A plain cast would turn 4294967295 into -1, which ICU
// takes to mean zero-terminated text.
int32_t ClampLength(uint32_t count)
{
    return count > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(count);
}

} // namespace

// ---- Collation.

uint32_t ZtUnicodeCollateOptionsFromStringOptions(ZtStringOptions options)
{
    // The numbers are the strengths that ZtUnicodeCreateCollator decodes: 15 is identical, 2 is
    // secondary. Secondary strength ignores case but not accents, so "a" equals "A" yet differs
    // from "á". The default case takes the caseless normalised option.
    switch (options) {
    case kZtStringOptionCompareExact:
        return 15;
    case kZtStringOptionCompareNormalized:
        return 15 | kZtUnicodeCollateNormalize;
    case kZtStringOptionCompareCaseless:
        return 2;
    default:
        return 2 | kZtUnicodeCollateNormalize;
    }
}

// On success the caller owns the collator and must end it with ZtUnicodeDestroyCollator.
bool ZtUnicodeCreateCollator(ZtLocaleRef locale, uint32_t flags, ZtUnicodeCollatorRef& r_collator)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(LocaleName(locale), &status);
    if (U_FAILURE(status)) {
        // A locale that cannot be opened falls back to the empty name instead of failing at once.
        // The status has to be cleared first, or the second open would do nothing.
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
        if (U_FAILURE(status)) return ThrowIcuError(status);
    }

    // UCOL_DEFAULT serves as the mark for "no strength asked for"; strength values without a case
    // below, such as 0, keep whatever the locale itself prescribes.
    UColAttributeValue strength = UCOL_DEFAULT;
    switch (flags & kZtUnicodeCollateStrengthMask) {
    case 1:
        strength = UCOL_PRIMARY;
        break;
    case 2:
        strength = UCOL_SECONDARY;
        break;
    case 3:
        strength = UCOL_TERTIARY;
        break;
    case 4:
        strength = UCOL_QUATERNARY;
        break;
    case 15:
        strength = UCOL_IDENTICAL;
        break;
    default:
        break;
    }
    if (strength != UCOL_DEFAULT) ucol_setStrength(collator, strength);
    // The attribute calls share one status, and after a failure the later ones do nothing, so the
    // single check below catches the first error.
    if (flags & kZtUnicodeCollateNormalize)
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (flags & kZtUnicodeCollateNumeric)
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (flags & kZtUnicodeCollateShifted)
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
    if (U_FAILURE(status)) {
        // The collator has not been handed over yet, so it must be closed here or it would leak.
        ucol_close(collator);
        return ThrowIcuError(status);
    }
    r_collator = reinterpret_cast<ZtUnicodeCollatorRef>(collator);
    return true;
}

void ZtUnicodeDestroyCollator(ZtUnicodeCollatorRef collator)
{
    if (collator != nullptr) ucol_close(IcuCollator(collator));
}

// Negative, zero or positive as a sorts before, with or after b. Null runs are allowed when their
// count is zero.
int32_t ZtUnicodeCollateWith(ZtUnicodeCollatorRef collator, const ZtChar* a_chars, uint32_t a_count,
                             const ZtChar* b_chars, uint32_t b_count)
{
    return ucol_strcoll(IcuCollator(collator), TextOrEmpty(a_chars), ClampLength(a_count),
                        TextOrEmpty(b_chars), ClampLength(b_count));
}

// Opens and closes a collator on each call; for many comparisons, create one and use
// ZtUnicodeCollateWith.
int32_t ZtUnicodeCollate(ZtLocaleRef locale, uint32_t flags, const ZtChar* a_chars, uint32_t a_count,
                         const ZtChar* b_chars, uint32_t b_count)
{
    ZtUnicodeCollatorRef collator;
    if (!ZtUnicodeCreateCollator(locale, flags, collator)) {
        // The result has no room for a failure, so the error is caught and released and the runs
        // report 0, the same answer as for equal text.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return 0;
    }
    int32_t result = ZtUnicodeCollateWith(collator, a_chars, a_count, b_chars, b_count);
    ZtUnicodeDestroyCollator(collator);
    return result;
}

// Keys compared byte by byte order as the collator would order their texts, provided they come
// from collators with the same settings. The first call, with no buffer, only measures.
bool ZtUnicodeCreateSortKey(ZtUnicodeCollatorRef collator, const ZtChar* chars, uint32_t count,
                            uint8_t*& r_bytes, uint32_t& r_count)
{
    if (!CheckLength(count)) return false;
    const UChar* source = TextOrEmpty(chars);
    int32_t size = ucol_getSortKey(IcuCollator(collator), source, int32_t(count), nullptr, 0);
    // ucol_getSortKey takes no status and signals trouble by returning 0, so an error code is
    // supplied here.
    if (size <= 0) return ThrowIcuError(U_INTERNAL_PROGRAM_ERROR);
    uint8_t* bytes;
    if (!ZtMemoryAllocateTyped(size_t(size), bytes)) return false;
    int32_t written = ucol_getSortKey(IcuCollator(collator), source, int32_t(count), bytes, size);
    // ICU returns the size it needed even when the buffer was too small, so a larger number means
    // the key was cut short.
    if (written <= 0 || written > size) {
        ZtMemoryDeallocate(bytes);
        return ThrowIcuError(U_INTERNAL_PROGRAM_ERROR);
    }
    r_bytes = bytes;
    r_count = uint32_t(written);
    return true;
}

bool ZtUnicodeCreateSortKeyWithLocale(ZtLocaleRef locale, uint32_t flags, const ZtChar* chars, uint32_t count,
                                      uint8_t*& r_bytes, uint32_t& r_count)
{
    ZtUnicodeCollatorRef collator;
    if (!ZtUnicodeCreateCollator(locale, flags, collator)) return false;
    bool created = ZtUnicodeCreateSortKey(collator, chars, count, r_bytes, r_count);
    // The key is a separate buffer, so the collator can go whether or not the key was made.
    ZtUnicodeDestroyCollator(collator);
    return created;
}

// ---- Case mapping.

bool ZtUnicodeLowercase(ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                        uint32_t& r_count)
{
    return MapCase(CaseKind::Lower, locale, chars, count, r_units, r_count);
}

bool ZtUnicodeUppercase(ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                        uint32_t& r_count)
{
    return MapCase(CaseKind::Upper, locale, chars, count, r_units, r_count);
}

bool ZtUnicodeTitlecase(ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                        uint32_t& r_count)
{
    return MapCase(CaseKind::Title, locale, chars, count, r_units, r_count);
}

// Simple folding maps each code point to one code point, so the result has the same number of code
// points; only its length in units can change (a pair folds to a pair, never to one unit, in current
// data, but nothing here relies on that).
bool ZtUnicodeFold(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    if (!CheckLength(count)) return false;
    ZtChar* units;
    // Each code point read takes at least one unit and writes at most two, so twice the count plus
    // the terminator is enough: 7 units for a count of 3. The unchecked append below relies on
    // this bound.
    if (!ZtMemoryAllocateTyped((size_t(count) * 2 + 1) * sizeof(ZtChar), units)) return false;
    uint32_t read = 0;
    uint32_t written = 0;
    while (read < count) {
        UChar32 c;
        // An unpaired surrogate is read as a code point of its own and passes through unchanged;
        // the read never goes beyond `count`. A null run with a count of zero never gets here.
        U16_NEXT(chars, read, count, c);
        U16_APPEND_UNSAFE(units, written, u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
    units[written] = 0;
    r_units = units;
    r_count = written;
    return true;
}

// ---- Normalisation.

bool ZtUnicodeNormalizeNFC(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return Normalize(unorm2_getNFCInstance, chars, count, r_units, r_count);
}

// The compatibility forms also replace variant characters with their plain equivalents: the single
// "fi" ligature becomes the two letters, which cannot be undone. NFC and NFD leave it alone.
bool ZtUnicodeNormalizeNFKC(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return Normalize(unorm2_getNFKCInstance, chars, count, r_units, r_count);
}

bool ZtUnicodeNormalizeNFD(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return Normalize(unorm2_getNFDInstance, chars, count, r_units, r_count);
}

bool ZtUnicodeNormalizeNFKD(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count)
{
    return Normalize(unorm2_getNFKDInstance, chars, count, r_units, r_count);
}

bool ZtUnicodeIsNormalizedNFC(const ZtChar* chars, uint32_t count)
{
    return IsNormalized(unorm2_getNFCInstance, chars, count);
}

bool ZtUnicodeIsNormalizedNFKC(const ZtChar* chars, uint32_t count)
{
    return IsNormalized(unorm2_getNFKCInstance, chars, count);
}

bool ZtUnicodeIsNormalizedNFD(const ZtChar* chars, uint32_t count)
{
    return IsNormalized(unorm2_getNFDInstance, chars, count);
}

bool ZtUnicodeIsNormalizedNFKD(const ZtChar* chars, uint32_t count)
{
    return IsNormalized(unorm2_getNFKDInstance, chars, count);
}
