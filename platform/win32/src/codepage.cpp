// Code-page conversions over ICU converters. Each call opens its converter (ICU shares the tables
// between converters, so this costs little) and converts the whole text in one piece, first measuring
// when the caller gave no room.

#include <climits>
#include <cstring>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Both conversions follow one path: ValidSizes turns away bad arguments, OpenConverter maps the
// page number to an ICU converter, ConverterCloser releases it on return, and Finish turns ICU's
// status into a count, or 0 with the last error set. One UErrorCode runs through the setup calls
// and the conversion, so a failed setup makes ICU skip the conversion and Finish reports it.
// Callbacks and substitutes are set before converting, since ICU consults them during that call.
// Calls share no converter, so nothing carries over from one text to the next.
constexpr UINT kAnsiCodePage = 1252;

struct CodePageName
{
    UINT code_page;
    const char* name;
};

const CodePageName kCodePageNames[] = {
    {437, "ibm-437"},       {850, "ibm-850"},       {10000, "macintosh"},   {874, "windows-874"},
    {932, "windows-932"},   {936, "windows-936"},   {949, "windows-949"},   {950, "windows-950"},
    {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"},
    {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"},
    {1258, "windows-1258"}, {CP_UTF8, "UTF-8"},
};

// The converter of a page, or null with ERROR_INVALID_PARAMETER for a page this host lacks.
UConverter* OpenConverter(UINT code_page)
{
    // CP_ACP is 0 and has no row in the table, so it must become a real page number before the
    // search.
    if (code_page == CP_ACP) code_page = kAnsiCodePage;
    for (const CodePageName& row : kCodePageNames) {
        if (row.code_page != code_page) continue;
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(row.name, &status);
        if (U_SUCCESS(status)) return converter;
        if (converter != nullptr) ucnv_close(converter);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// Made only once the converter is known to be open. A copy would close the same converter twice.
struct ConverterCloser
{
    UConverter* converter;
    ~ConverterCloser() { ucnv_close(converter); }
};

// The answer of a conversion that ICU ended with `status` after producing (or measuring) `length`.
int Finish(UErrorCode status, int32_t length, int capacity)
{
    // ICU still counts the full length when the room runs out. With capacity 0 that count is the
    // answer: three ASCII letters give 3. With capacity 2 the same text gives 0 and an error.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        if (capacity == 0) return length;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (status == U_ILLEGAL_CHAR_FOUND || status == U_INVALID_CHAR_FOUND ||
        status == U_TRUNCATED_CHAR_FOUND) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // Warnings do not count as failures here, so output that fills the buffer exactly, leaving no
    // room for ICU's terminator, still returns its length.
    if (U_FAILURE(status)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return length;
}

// Records that a character had no form in the page, then substitutes as ICU does.
void NoteSubstitution(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t count,
                      UChar32 code_point, UConverterCallbackReason reason, UErrorCode* status)
{
    // ICU also calls back on reset, close and clone, where no character is involved; those must
    // not set the flag.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
        *static_cast<bool*>(const_cast<void*>(context)) = true;
    // ICU's callback reads its context as an option string, so it gets null rather than the
    // pointer to our flag.
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, count, code_point, reason, status);
}

bool ValidSizes(const void* text, int size, const void* out, int capacity)
{
    // A size of -1 means zero-terminated text. A null output is accepted only with capacity 0, the
    // measuring call.
    if (text == nullptr || size == 0 || size < -1 || capacity < 0 || (capacity > 0 && out == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

UINT WINAPI GetACP(void)
{
    return kAnsiCodePage;
}

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int size, LPWSTR out, int capacity)
{
    if (!ValidSizes(text, size, out, capacity)) return 0;
    UConverter* converter = OpenConverter(code_page);
    if (converter == nullptr) return 0;
    ConverterCloser closer{converter};
    UErrorCode status = U_ZERO_ERROR;
    // Without this flag ICU's default callback stays in place and puts a replacement character
    // where the bytes are malformed.
    if ((flags & MB_ERR_INVALID_CHARS) != 0)
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The terminator is converted and counted too: "ab" with size -1 gives length 3.
    int32_t length = size == -1 ? int32_t(std::strlen(text)) + 1 : size;
    int32_t produced =
        ucnv_toUChars(converter, reinterpret_cast<UChar*>(out), capacity, text, length, &status);
    return Finish(status, produced, capacity);
}

int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int size, LPSTR out, int capacity,
                               LPCSTR default_char, LPBOOL r_used_default)
{
    if (!ValidSizes(text, size, out, capacity)) return 0;
    if (code_page == CP_UTF8 && (default_char != nullptr || r_used_default != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int32_t length = size;
    if (size == -1) {
        length = 0;
        while (text[length] != 0)
            ++length;
        ++length;
    }
    // A unit can take three bytes; longer texts could not have their size answered.
    if (length > INT_MAX / 3) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UConverter* converter = OpenConverter(code_page);
    if (converter == nullptr) return 0;
    ConverterCloser closer{converter};
    UErrorCode status = U_ZERO_ERROR;
    bool used_default = false;
    if (code_page != CP_UTF8) {
        char substitute = default_char != nullptr ? default_char[0] : '?';
        ucnv_setSubstChars(converter, &substitute, 1, &status);
        ucnv_setFromUCallBack(converter, NoteSubstitution, &used_default, nullptr, nullptr, &status);
        // With fallbacks off, a character that has only an approximate match goes to
        // NoteSubstitution instead.
        ucnv_setFallback(converter, (flags & WC_NO_BEST_FIT_CHARS) == 0);
    }
    int32_t produced =
        ucnv_fromUChars(converter, out, capacity, reinterpret_cast<const UChar*>(text), length, &status);
    int answer = Finish(status, produced, capacity);
    // Written after measuring and failed conversions too; ICU runs through the rest of the text
    // when room runs out, so the flag covers that part as well.
    if (r_used_default != nullptr) *r_used_default = used_default ? TRUE : FALSE;
    return answer;
}
