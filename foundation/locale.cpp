// Locales over ICU and break iterator handles on their cached iterators.

#include "foundation/include/zt_locale.h"

#include <new>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uclean.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_string_encoding.h"
#include "foundation/string_private.h"

// Wraps ICU locales in reference-counted records and lets callers walk text boundaries through
// light handles. A locale keeps one ICU iterator per kind, made on first request and shared by its
// handles of that kind; giving a handle a text points that iterator at the handle's own copy and
// records the handle as its walker. The movement functions then go through Walking to reach the
// iterator, and report -1 or false when there is nothing to walk. ZtLocaleInitialize has to run
// first, because a null locale argument stands for the shared locale in several functions.
ZtLocaleRef kZtSharedLocale = nullptr;

namespace {

// Sizes both per-kind arrays of a locale and bounds the kinds ZtBreakIteratorCreate accepts, so a
// new kind needs this raised as well as a case in CreateIcuIterator.
constexpr uint32_t kBreakIteratorKindCount = 5;
constexpr const char* kSharedLocaleName = "en_US";

// The name parts a locale caches.
enum NamePart : uint32_t
{
    kNamePartName,
    kNamePartLanguage,
    kNamePartRegion,
    kNamePartScript,
    kNamePartCount,
};

} // namespace

// Owns its ICU locale, name strings and iterators, all freed with the last reference.
// CreateWithIcuLocale fills in just the count and the ICU locale; the remaining members are
// expected to start out null.
struct ZtLocale
{
    // A plain counter without atomic updates: retaining and releasing one locale from several
    // threads at once needs outside locking.
    uint32_t references;
    icu::Locale* locale;
    // Null until first asked for.
    ZtStringRef names[kNamePartCount];
    // One ICU iterator per kind, made on first use, and the handle whose text it walks (null: none,
    // the iterator then holds an empty text of the locale's own).
    icu::BreakIterator* iterators[kBreakIteratorKindCount];
    // Borrowed pointers; ZtBreakIteratorRelease clears its own entry so that none outlives its
    // handle.
    ZtBreakIterator* walkers[kBreakIteratorKindCount];
};

// Holds a text and a kind but no position: the position lives in the locale's cached ICU iterator.
struct ZtBreakIterator
{
    // One reference held, so the cached iterator outlives the handle.
    ZtLocale* locale;
    uint32_t kind;
    // Null until the first ZtBreakIteratorSetText. ICU refers to this object instead of copying
    // it, so it must stay alive and unchanged while it is being walked.
    icu::UnicodeString* text;
};

namespace {

// Gives memory exhaustion its own error and turns other statuses into a generic error whose text
// is ICU's name for the code, such as "U_ILLEGAL_ARGUMENT_ERROR".
bool ThrowIcuError(UErrorCode status)
{
    if (status == U_MEMORY_ALLOCATION_ERROR) return ZtErrorThrowOutOfMemory();
    ZtStringRef reason;
    if (!ZtStringCreateWithCString(u_errorName(status), reason)) return false;
    ZtErrorThrowGeneric(reason);
    ZtValueRelease(reason);
    return false;
}

// A text that a released handle's iterator is pointed at, so it never walks freed units.
const icu::UnicodeString& NoText()
{
    // Static because iterators keep referring to it after the call returns; a local object would
    // be gone by then.
    static const icu::UnicodeString s_empty;
    return s_empty;
}

// Takes ownership of `icu_locale`, deleting it when the record cannot be allocated. A null
// argument means that the caller's `new` ran out of memory, since ICU's own operator new returns
// null then. On success the caller holds the single reference.
bool CreateWithIcuLocale(icu::Locale* icu_locale, ZtLocaleRef& r_locale)
{
    if (icu_locale == nullptr) return ZtErrorThrowOutOfMemory();
    ZtLocale* locale;
    if (!ZtMemoryNew(locale)) {
        delete icu_locale;
        return false;
    }
    locale->references = 1;
    locale->locale = icu_locale;
    r_locale = locale;
    return true;
}

bool CreateWithCString(const char* name, ZtLocaleRef& r_locale)
{
    return CreateWithIcuLocale(new icu::Locale(name), r_locale);
}

// The result is borrowed from the locale's cache, so callers must not release it. Only a non-empty
// cached part is reused; an empty one, such as the script of "en_US", is fetched from ICU again.
// If the string cannot be made, the caller gets the empty string and the slot keeps what it had.
ZtStringRef GetNamePart(ZtLocaleRef locale, NamePart part)
{
    ZtStringRef& slot = locale->names[part];
    if (slot != nullptr && ZtStringGetLength(slot) != 0) return slot;
    const icu::Locale& icu_locale = *locale->locale;
    const char* text = nullptr;
    switch (part) {
    case kNamePartName:
        text = icu_locale.getName();
        break;
    case kNamePartLanguage:
        text = icu_locale.getLanguage();
        break;
    case kNamePartRegion:
        text = icu_locale.getCountry();
        break;
    case kNamePartScript:
    // Listed so that the switch covers the whole enumeration; the accessors below never pass it.
    case kNamePartCount:
        text = icu_locale.getScript();
        break;
    }
    ZtStringRef made;
    if (!ZtStringCreateWithCString(text, made)) return kZtEmptyString;
    // The old string goes only once its replacement exists, so a failure above leaves the slot
    // valid.
    ZtValueRelease(slot);
    slot = made;
    return slot;
}

// The locale whose language display names are written in (null: the shared locale).
const icu::Locale& DisplayIn(ZtLocaleRef display_locale)
{
    if (display_locale == nullptr) display_locale = kZtSharedLocale;
    return *display_locale->locale;
}

// A bogus ICU string is how a failed allocation inside ICU shows itself. The length is passed
// along because ICU's buffer need not be terminated.
bool CreateWithUnicodeString(const icu::UnicodeString& text, ZtStringRef& r_string)
{
    if (text.isBogus()) return ZtErrorThrowOutOfMemory();
    return ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.getBuffer()), uint32_t(text.length()),
                                   r_string);
}

// The default arm serves the title kind; numbers out of range were already refused by
// ZtBreakIteratorCreate, the one caller. The result belongs to the caller, who has to check both
// it and the status.
icu::BreakIterator* CreateIcuIterator(const icu::Locale& locale, uint32_t kind, UErrorCode& x_status)
{
    switch (kind) {
    case kZtBreakIteratorKindCharacter:
        return icu::BreakIterator::createCharacterInstance(locale, x_status);
    case kZtBreakIteratorKindWord:
        return icu::BreakIterator::createWordInstance(locale, x_status);
    case kZtBreakIteratorKindLine:
        return icu::BreakIterator::createLineInstance(locale, x_status);
    case kZtBreakIteratorKindSentence:
        return icu::BreakIterator::createSentenceInstance(locale, x_status);
    default:
        return icu::BreakIterator::createTitleInstance(locale, x_status);
    }
}

// The iterator of a handle that has text to walk, or null.
icu::BreakIterator* Walking(ZtBreakIteratorRef iterator)
{
    if (iterator == nullptr || iterator->text == nullptr) return nullptr;
    ZtLocale* locale = iterator->locale;
    // Without a walker the cached iterator rests on the empty text.
    if (locale->walkers[iterator->kind] == nullptr) return nullptr;
    return locale->iterators[iterator->kind];
}

int32_t Answer(int32_t boundary)
{
    return boundary == icu::BreakIterator::DONE ? -1 : boundary;
}

// The code point of a followed record at `index` and its unit count.
ZtCodepoint CodepointAt(const ZtStringRecord* record, uint32_t index, uint32_t& r_step)
{
    r_step = 1;
    if (ZtStringRecordIsNative(record)) return ZtUnicodeCharMapFromNative(record->native_chars[index]);
    ZtChar unit = record->chars[index];
    // Joins a surrogate pair, so D83D DE00 gives U+1F600 with a step of 2. The length test keeps a
    // lead surrogate at the very end from reading past the text; an unpaired one comes back as
    // itself with a step of 1.
    if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < record->length) {
        ZtChar next = record->chars[index + 1];
        if (next >= 0xDC00 && next <= 0xDFFF) {
            r_step = 2;
            return ZtStringSurrogatesToCodepoint(unit, next);
        }
    }
    return unit;
}

} // namespace

// ---- Locales.

bool ZtLocaleCreateWithName(ZtStringRef name, ZtLocaleRef& r_locale)
{
    // The common name skips the C string conversion. It still yields a new locale with caches of
    // its own, not another reference to kZtSharedLocale.
    if (ZtStringIsEqualToCString(name, kSharedLocaleName, kZtStringOptionCompareExact))
        return CreateWithIcuLocale(new icu::Locale(icu::Locale::getUS()), r_locale);
    char* cstring;
    if (!ZtStringConvertToCString(name, cstring)) return false;
    bool created = CreateWithCString(cstring, r_locale);
    // Freed whether or not creation worked; ICU has copied the name by now.
    ZtMemoryDeallocate(cstring);
    return created;
}

// Asks ICU twice: once without a buffer to learn the length, then again to fetch the name. LCID
// 1033 gives "en_US", so the length is 5 and the buffer holds 6 characters.
bool ZtLocaleCreateWithLCID(uint32_t lcid, ZtLocaleRef& r_locale)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getLocaleForLCID(lcid, nullptr, 0, &status);
    // An overflow status is the expected answer to a call with no buffer, hence not a failure
    // here.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return ThrowIcuError(status);
    if (length <= 0) return ThrowIcuError(U_ILLEGAL_ARGUMENT_ERROR);
    char* buffer;
    if (!ZtMemoryAllocateTyped(size_t(length) + 1, buffer)) return false;
    // Cleared because ICU functions return at once when handed a status that already holds a
    // failure.
    status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(lcid, buffer, length + 1, &status);
    bool created = false;
    if (U_FAILURE(status)) {
        ThrowIcuError(status);
    } else {
        buffer[length] = 0;
        ZtStringRef name;
        if (ZtStringCreateWithCString(buffer, name)) {
            created = ZtLocaleCreateWithName(name, r_locale);
            ZtValueRelease(name);
        }
    }
    ZtMemoryDeallocate(buffer);
    return created;
}

ZtLocaleRef ZtLocaleRetain(ZtLocaleRef locale)
{
    if (locale != nullptr) locale->references++;
    return locale;
}

// Break iterator handles hold a reference each, so when the count reaches zero no handle is left
// that could use the iterators deleted here.
void ZtLocaleRelease(ZtLocaleRef locale)
{
    if (locale == nullptr || --locale->references != 0) return;
    for (ZtStringRef name : locale->names)
        ZtValueRelease(name);
    for (icu::BreakIterator* iterator : locale->iterators)
        delete iterator;
    delete locale->locale;
    ZtMemoryDelete(locale);
}

const icu::Locale* ZtLocaleGetICULocale(ZtLocaleRef locale)
{
    return locale->locale;
}

// The pointer belongs to the ICU locale and is good only while the locale is held.
const char* ZtLocaleGetICUName(ZtLocaleRef locale)
{
    return locale != nullptr ? locale->locale->getName() : "";
}

ZtStringRef ZtLocaleGetName(ZtLocaleRef locale)
{
    return GetNamePart(locale, kNamePartName);
}

ZtStringRef ZtLocaleGetLanguage(ZtLocaleRef locale)
{
    return GetNamePart(locale, kNamePartLanguage);
}

ZtStringRef ZtLocaleGetRegion(ZtLocaleRef locale)
{
    return GetNamePart(locale, kNamePartRegion);
}

ZtStringRef ZtLocaleGetScript(ZtLocaleRef locale)
{
    return GetNamePart(locale, kNamePartScript);
}

bool ZtLocaleCopyDisplayName(ZtLocaleRef locale, ZtLocaleRef display_locale, ZtStringRef& r_string)
{
    icu::UnicodeString text;
    return CreateWithUnicodeString(locale->locale->getDisplayName(DisplayIn(display_locale), text), r_string);
}

// `locale` is what gets named and `display_locale` the language it is named in: German shown in
// English reads "German". The caller owns the resulting string.
bool ZtLocaleCopyDisplayLanguage(ZtLocaleRef locale, ZtLocaleRef display_locale, ZtStringRef& r_string)
{
    icu::UnicodeString text;
    return CreateWithUnicodeString(locale->locale->getDisplayLanguage(DisplayIn(display_locale), text),
                                   r_string);
}

bool ZtLocaleCopyDisplayRegion(ZtLocaleRef locale, ZtLocaleRef display_locale, ZtStringRef& r_string)
{
    icu::UnicodeString text;
    return CreateWithUnicodeString(locale->locale->getDisplayCountry(DisplayIn(display_locale), text),
                                   r_string);
}

bool ZtLocaleCopyDisplayScript(ZtLocaleRef locale, ZtLocaleRef display_locale, ZtStringRef& r_string)
{
    icu::UnicodeString text;
    return CreateWithUnicodeString(locale->locale->getDisplayScript(DisplayIn(display_locale), text),
                                   r_string);
}

// Returns ICU's ULayoutType as a number. A failure raises no error; it shows up as
// ULOC_LAYOUT_UNKNOWN.
int32_t ZtLocaleGetLineOrientation(ZtLocaleRef locale)
{
    UErrorCode status = U_ZERO_ERROR;
    return int32_t(uloc_getLineOrientation(locale->locale->getName(), &status));
}

int32_t ZtLocaleGetCharacterOrientation(ZtLocaleRef locale)
{
    UErrorCode status = U_ZERO_ERROR;
    return int32_t(uloc_getCharacterOrientation(locale->locale->getName(), &status));
}

// ---- Break iterators.

bool ZtBreakIteratorCreate(ZtLocaleRef locale, uint32_t kind, ZtBreakIteratorRef& r_iterator)
{
    // Checked before `kind` indexes the arrays; this refusal raises no error of its own.
    if (kind >= kBreakIteratorKindCount) return false;
    if (locale == nullptr) locale = kZtSharedLocale;
    if (ZT_NEVER(locale == nullptr)) return false;
    if (locale->iterators[kind] == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        icu::BreakIterator* made = CreateIcuIterator(*locale->locale, kind, status);
        if (U_FAILURE(status) || made == nullptr) {
            delete made;
            // No iterator together with a success status is treated as exhausted memory.
            return ThrowIcuError(made == nullptr && U_SUCCESS(status) ? U_MEMORY_ALLOCATION_ERROR : status);
        }
        made->setText(NoText());
        // Cached only once it is usable, and kept by the locale even if the handle allocation
        // below fails.
        locale->iterators[kind] = made;
    }
    ZtBreakIterator* iterator;
    if (!ZtMemoryNew(iterator)) return false;
    iterator->locale = ZtLocaleRetain(locale);
    iterator->kind = kind;
    r_iterator = iterator;
    return true;
}

bool ZtLocaleCreateBreakIterator(ZtLocaleRef locale, uint32_t kind, ZtBreakIteratorRef& r_iterator)
{
    return ZtBreakIteratorCreate(locale, kind, r_iterator);
}

// An iterator's own copy of its text. The object's storage comes from the foundation's allocator, so
// running out of memory is a pending error and a false result, never an exception.
static icu::UnicodeString* NewText()
{
    void* storage;
    if (!ZtMemoryAllocate(sizeof(icu::UnicodeString), storage)) return nullptr;
    // Placement new builds the object in the foundation's storage, so it must be freed through
    // DeleteText and never with `delete`, which would hand it to ICU's allocator.
    return ::new (storage) icu::UnicodeString();
}

static void DeleteText(icu::UnicodeString* text)
{
    if (text == nullptr) return;
    text->~UnicodeString();
    ZtMemoryDeallocate(text);
}

// Builds the complete copy before touching the handle, so a failure leaves the previous text and
// walk in place. On success the walk begins at the start of the new text.
bool ZtBreakIteratorSetText(ZtBreakIteratorRef iterator, ZtStringRef string)
{
    uint32_t length = ZtStringGetLength(string);
    // ICU lengths are signed 32-bit, so a longer string cannot be represented.
    if (length > uint32_t(INT32_MAX)) return ZtErrorThrowOutOfMemory();
    icu::UnicodeString* text = NewText();
    if (text == nullptr) return false;
    UChar* units = text->getBuffer(int32_t(length));
    if (units == nullptr && length != 0) {
        DeleteText(text);
        return ZtErrorThrowOutOfMemory();
    }
    if (units != nullptr) {
        ZtStringGetChars(string, ZtRangeMake(0, length), reinterpret_cast<ZtChar*>(units));
        // Closes the writable buffer opened by getBuffer and sets the length; until then the ICU
        // string is not usable.
        text->releaseBuffer(int32_t(length));
    }
    ZtLocale* locale = iterator->locale;
    // The iterator moves to the new text before the old one is deleted below; the other order
    // would leave it referring to freed memory.
    locale->iterators[iterator->kind]->setText(*text);
    locale->walkers[iterator->kind] = iterator;
    DeleteText(iterator->text);
    iterator->text = text;
    return true;
}

int32_t ZtBreakIteratorAdvance(ZtBreakIteratorRef iterator)
{
    icu::BreakIterator* walking = Walking(iterator);
    return walking != nullptr ? Answer(walking->next()) : -1;
}

// A negative `n` moves backwards and zero reports the current boundary.
int32_t ZtBreakIteratorAdvanceBy(ZtBreakIteratorRef iterator, int32_t n)
{
    icu::BreakIterator* walking = Walking(iterator);
    return walking != nullptr ? Answer(walking->next(n)) : -1;
}

int32_t ZtBreakIteratorFollowing(ZtBreakIteratorRef iterator, int32_t offset)
{
    icu::BreakIterator* walking = Walking(iterator);
    return walking != nullptr ? Answer(walking->following(offset)) : -1;
}

int32_t ZtBreakIteratorPreceding(ZtBreakIteratorRef iterator, int32_t offset)
{
    icu::BreakIterator* walking = Walking(iterator);
    return walking != nullptr ? Answer(walking->preceding(offset)) : -1;
}

// This also moves the iterator: to `offset` if it is a boundary, otherwise to the next boundary
// after it.
bool ZtBreakIteratorIsBoundary(ZtBreakIteratorRef iterator, int32_t offset)
{
    icu::BreakIterator* walking = Walking(iterator);
    return walking != nullptr && walking->isBoundary(offset);
}

// Finds the next segment holding at least one word character, starting where `x_range` ends. In
// "Hi, you" a range of (0, 0) becomes (0, 2), and the next call passes over the comma and the
// space to give (4, 3). `string` must be the text set on the iterator, which must not be moved
// between calls. At the end of the text it returns false and leaves `x_range` alone.
bool ZtBreakIteratorNextWordRange(ZtStringRef string, ZtBreakIteratorRef iterator, ZtRange& x_range)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    uint32_t start = x_range.offset + x_range.length;
    for (;;) {
        int32_t boundary = ZtBreakIteratorAdvance(iterator);
        if (boundary < 0) return false;
        // Keeps the scan inside `string` even when a boundary lies beyond its end.
        uint32_t end = uint32_t(boundary) < record->length ? uint32_t(boundary) : record->length;
        for (uint32_t index = start; index < end;) {
            uint32_t step;
            ZtCodepoint codepoint = CodepointAt(record, index, step);
            if (ZtStringCodepointIsWordPart(codepoint)) {
                x_range = ZtRangeMake(start, uint32_t(boundary) - start);
                return true;
            }
            index += step;
        }
        start = uint32_t(boundary);
    }
}

void ZtBreakIteratorRelease(ZtBreakIteratorRef iterator)
{
    if (iterator == nullptr) return;
    ZtLocale* locale = iterator->locale;
    // If another handle has since taken over the iterator, its walk must not be disturbed.
    if (locale->walkers[iterator->kind] == iterator) {
        locale->iterators[iterator->kind]->setText(NoText());
        locale->walkers[iterator->kind] = nullptr;
    }
    DeleteText(iterator->text);
    // Comes after the last use of the locale's arrays, since it may free the locale and its
    // iterators.
    ZtLocaleRelease(locale);
    ZtMemoryDelete(iterator);
}

// ---- Start-up and shutdown.

bool ZtLocaleInitialize()
{
    // Makes ICU load its data now, so that a problem with it fails start-up instead of a later
    // call.
    UErrorCode status = U_ZERO_ERROR;
    u_init(&status);
    if (U_FAILURE(status)) return ThrowIcuError(status);
    return CreateWithIcuLocale(new icu::Locale(icu::Locale::getUS()), kZtSharedLocale);
}

// Gives up one reference only: handles still open on the shared locale keep it alive. With the
// pointer cleared, ZtBreakIteratorCreate with a null locale returns false.
void ZtLocaleFinalize()
{
    ZtLocaleRelease(kZtSharedLocale);
    kZtSharedLocale = nullptr;
}
