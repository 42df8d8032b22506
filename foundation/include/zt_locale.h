// Locales and break iterators. A locale wraps an ICU locale and caches its name parts and one break
// iterator of each kind; break iterator handles walk character, word, line, sentence and title
// boundaries of UTF-16 text through the locale's cached iterators.
//
// Locales are reference counted on their own (they are not foundation values). Offsets are in UTF-16
// code units of the text last given to ZtBreakIteratorSetText.
#pragma once

#include <unicode/uversion.h>

#include "zt_value.h"

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

struct ZtLocale;
typedef ZtLocale* ZtLocaleRef;
struct ZtBreakIterator;
typedef ZtBreakIterator* ZtBreakIteratorRef;

// ICU's break iterator kinds.
enum : uint32_t
{
    kZtBreakIteratorKindCharacter = 0,
    kZtBreakIteratorKindWord = 1,
    kZtBreakIteratorKindLine = 2,
    kZtBreakIteratorKindSentence = 3,
    kZtBreakIteratorKindTitle = 4,
};

// The value library's shared "en_US" locale, made at start-up and borrowed for the library's lifetime
// (retain it to keep it longer).
ZT_EXPORT ZtLocaleRef kZtSharedLocale;

// ---- Locales. Each creator hands the caller a reference to release; it fails (out-of-memory error
// pending) only when memory runs out, as ICU takes any text as a locale name.

// The exact name "en_US" gives ICU's built-in United States locale; any other name is read as its
// native characters.
ZT_EXPORT bool ZtLocaleCreateWithName(ZtStringRef name, ZtLocaleRef& r_locale);
// The locale ICU names for a Windows locale identifier; fails with an error pending when ICU has no
// name for it.
ZT_EXPORT bool ZtLocaleCreateWithLCID(uint32_t lcid, ZtLocaleRef& r_locale);
ZT_EXPORT ZtLocaleRef ZtLocaleRetain(ZtLocaleRef locale);
// The last release frees the locale with its strings and cached iterators; null is ignored.
ZT_EXPORT void ZtLocaleRelease(ZtLocaleRef locale);

// The wrapped ICU locale, and its full name as ICU spells it, both borrowed.
ZT_EXPORT const icu::Locale* ZtLocaleGetICULocale(ZtLocaleRef locale);
ZT_EXPORT const char* ZtLocaleGetICUName(ZtLocaleRef locale);
// The full name, language code, country code and script code, made on first request and borrowed
// (kZtEmptyString, with the out-of-memory error pending, when it cannot be made).
ZT_EXPORT ZtStringRef ZtLocaleGetName(ZtLocaleRef locale);
ZT_EXPORT ZtStringRef ZtLocaleGetLanguage(ZtLocaleRef locale);
ZT_EXPORT ZtStringRef ZtLocaleGetRegion(ZtLocaleRef locale);
ZT_EXPORT ZtStringRef ZtLocaleGetScript(ZtLocaleRef locale);
// The locale's name, language, country or script written in the language of `display_locale` (null:
// the shared locale). The caller releases `r_string`.
ZT_EXPORT bool ZtLocaleCopyDisplayName(ZtLocaleRef locale, ZtLocaleRef display_locale, ZtStringRef& r_string);
ZT_EXPORT bool ZtLocaleCopyDisplayLanguage(ZtLocaleRef locale, ZtLocaleRef display_locale,
                                           ZtStringRef& r_string);
ZT_EXPORT bool ZtLocaleCopyDisplayRegion(ZtLocaleRef locale, ZtLocaleRef display_locale,
                                         ZtStringRef& r_string);
ZT_EXPORT bool ZtLocaleCopyDisplayScript(ZtLocaleRef locale, ZtLocaleRef display_locale,
                                         ZtStringRef& r_string);
// ICU's layout orientation of lines and of characters (0 left to right, 1 right to left, 2 top to
// bottom, 3 bottom to top, 4 unknown).
ZT_EXPORT int32_t ZtLocaleGetLineOrientation(ZtLocaleRef locale);
ZT_EXPORT int32_t ZtLocaleGetCharacterOrientation(ZtLocaleRef locale);

// ---- Break iterators.
//
// Every handle of one locale and kind drives the same ICU iterator, made on the kind's first use and
// kept by the locale: setting text on one handle resets the walk of every other. A handle keeps its
// locale alive. Until text is set (or after the handle whose text the iterator walks is released)
// there is no text and every walk answers -1.

// A new handle of the kind for the locale (null: the shared locale). False when the kind is above 4
// (no pending error) or ICU cannot make the iterator (an error pending). The caller releases it.
ZT_EXPORT bool ZtBreakIteratorCreate(ZtLocaleRef locale, uint32_t kind, ZtBreakIteratorRef& r_iterator);
ZT_EXPORT bool ZtLocaleCreateBreakIterator(ZtLocaleRef locale, uint32_t kind, ZtBreakIteratorRef& r_iterator);
// Copies the string's UTF-16 units as the handle's text and hands them to the iterator, whose walk
// restarts at 0. False only when memory runs out.
ZT_EXPORT bool ZtBreakIteratorSetText(ZtBreakIteratorRef iterator, ZtStringRef string);
// The next boundary, the boundary `n` steps on, the first boundary after or the last before `offset`;
// -1 when there is none.
ZT_EXPORT int32_t ZtBreakIteratorAdvance(ZtBreakIteratorRef iterator);
ZT_EXPORT int32_t ZtBreakIteratorAdvanceBy(ZtBreakIteratorRef iterator, int32_t n);
ZT_EXPORT int32_t ZtBreakIteratorFollowing(ZtBreakIteratorRef iterator, int32_t offset);
ZT_EXPORT int32_t ZtBreakIteratorPreceding(ZtBreakIteratorRef iterator, int32_t offset);
ZT_EXPORT bool ZtBreakIteratorIsBoundary(ZtBreakIteratorRef iterator, int32_t offset);
// The next true word of `string` through a word iterator whose text is the string: `x_range` holds the
// previous word (start at its end; {0, 0} before the first) and receives the next segment between two
// boundaries that holds a letter or digit. False at the end of the text.
ZT_EXPORT bool ZtBreakIteratorNextWordRange(ZtStringRef string, ZtBreakIteratorRef iterator,
                                            ZtRange& x_range);
// Frees the handle and its text (the ICU iterator stays with the locale); null is ignored.
ZT_EXPORT void ZtBreakIteratorRelease(ZtBreakIteratorRef iterator);
