// The system layer's start-up and shutdown, the stored command line, and random data from the
// system's cryptographic provider.

#include <cmath>
#include <cstring>

#include "foundation/include/zt_data.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_proper_list.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_system.h"
#include "foundation/proper_list_private.h"
#include "foundation/system_private.h"
#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Each slot holds one reference, or none.
ZtStringRef s_commandName = nullptr;
ZtStringRef s_commandFilename = nullptr;
ZtProperListRef s_commandArguments = nullptr;

// Takes a reference of its own for the slot; the caller keeps, and still has to release, the one
// it came with.
template <typename Ref> void Store(Ref& slot, Ref value)
{
    Ref previous = slot;
    // Retained before the old value is released: when both are the same object, releasing first
    // could destroy it while it is still needed.
    slot = ZtRetain(value);
    ZtValueRelease(previous);
}

template <typename Ref> void Clear(Ref& slot)
{
    ZtValueRelease(slot);
    slot = nullptr;
}

// Converts in two passes: the first, with no buffer, only counts the UTF-16 units, the second
// fills a block of just that size. The caller releases `r_string`.
bool StringFromUtf8(const char* text, ZtStringRef& r_string)
{
    auto length = static_cast<uint32_t>(std::strlen(text));
    uint32_t units = ZtUnicodeCharsMapFromUTF8(text, length, nullptr, 0);
    if (units == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtChar* chars;
    if (!ZtMemoryAllocateTyped(units * sizeof(ZtChar), chars)) return false;
    ZtUnicodeCharsMapFromUTF8(text, length, chars, units);
    if (!ZtStringCreateWithCharsAndRelease(chars, units, r_string)) {
        // On success the string took the block over; on failure it is still ours to free.
        ZtMemoryDeallocate(chars);
        return false;
    }
    return true;
}

// Stores `count` strings made by `make` (index 0 the name, the rest the arguments).
template <typename Make> bool CaptureStrings(uint32_t count, Make make)
{
    ZtStringRef name;
    if (count == 0)
        name = ZtRetain(kZtEmptyString);
    else if (!make(0, name))
        return false;
    Store(s_commandName, name);
    ZtValueRelease(name);

    ZtValueArray arguments;
    // A count of 3 gives the name and 2 arguments; counts of 0 and 1 both give an empty list and
    // skip the allocation below.
    uint32_t argument_count = count > 1 ? count - 1 : 0;
    if (argument_count != 0 && !ZtMemoryNewArray(argument_count, arguments.values)) return false;
    // `arguments.count` goes up only after its value is stored, so on a failure it covers just the
    // strings already made and the release touches no unset entry.
    for (; arguments.count < argument_count; ++arguments.count) {
        ZtStringRef argument;
        if (!make(arguments.count + 1, argument)) {
            ZtValueArrayRelease(arguments);
            return false;
        }
        arguments.values[arguments.count] = argument;
    }
    ZtProperListRef list;
    if (!ZtValueArrayTakeAsProperList(arguments, list)) {
        ZtValueArrayRelease(arguments);
        return false;
    }
    // The slot takes over the reference that came with the new list, so there is no retain as in
    // `Store`. The old list goes only now, when nothing can fail any more.
    Clear(s_commandArguments);
    s_commandArguments = list;
    return true;
}

} // namespace

bool ZtSInitialize(void)
{
    Clear(s_commandName);
    Clear(s_commandArguments);
    return ZtSFileInitialize() && ZtSStreamInitialize();
}

void ZtSFinalize(void)
{
    // Streams go down before files, the reverse of the start.
    ZtSStreamFinalize();
    ZtSFileFinalize();
    Clear(s_commandArguments);
    Clear(s_commandName);
    Clear(s_commandFilename);
}

bool ZtSCommandLineCapture(uint32_t count, const char* const* arguments)
{
    return CaptureStrings(count, [&](uint32_t index, ZtStringRef& r_string) {
        return StringFromUtf8(arguments[index], r_string);
    });
}

bool ZtSCommandLineCaptureWindows(void)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return false;
    bool captured = CaptureStrings(static_cast<uint32_t>(count), [&](uint32_t index, ZtStringRef& r_string) {
        return ZtStringCreateWithWString(words[index], r_string);
    });
    // One call frees the word table and the strings it points to, as they are a single block. It
    // runs whether or not the capture worked.
    LocalFree(words);
    return captured;
}

bool ZtSCommandLineGetName(ZtStringRef& r_name)
{
    r_name = ZtRetain(s_commandName != nullptr ? s_commandName : kZtEmptyString);
    return true;
}

bool ZtSCommandLineGetFilename(ZtStringRef& r_filename)
{
    r_filename = ZtRetain(s_commandFilename != nullptr ? s_commandFilename : kZtEmptyString);
    return true;
}

bool ZtSCommandLineGetArguments(ZtProperListRef& r_arguments)
{
    // Until a capture or the setter fills the slot, the arguments read as an empty list.
    if (s_commandArguments == nullptr) {
        r_arguments = ZtRetain(kZtEmptyProperList);
        return true;
    }
    return ZtProperListCopy(s_commandArguments, r_arguments);
}

bool ZtSCommandLineSetName(ZtStringRef name)
{
    Store(s_commandName, name);
    return true;
}

bool ZtSCommandLineSetFilename(ZtStringRef filename)
{
    Store(s_commandFilename, filename);
    return true;
}

bool ZtSCommandLineSetArguments(ZtProperListRef arguments)
{
    Store(s_commandArguments, arguments);
    return true;
}

bool ZtSRandomBytes(void* buffer, size_t count)
{
    HCRYPTPROV provider;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        return ZtErrorThrowGeneric(
            ZtSTR("Failed to generate random data: failed to acquire cryptographic context"));
    bool generated = true;
    // The provider takes 32-bit lengths.
    for (size_t done = 0; generated && done < count;) {
        // At most 1 GiB a call: a count of 0x50000000 goes as 0x40000000, then 0x10000000. A count
        // of 0 makes no call and succeeds.
        size_t piece = count - done < 0x40000000u ? count - done : 0x40000000u;
        generated =
            CryptGenRandom(provider, static_cast<DWORD>(piece), static_cast<BYTE*>(buffer) + done) != FALSE;
        done += piece;
    }
    CryptReleaseContext(provider, 0);
    return generated || ZtErrorThrowGeneric(ZtSTR("Failed to generate random data"));
}

bool ZtSRandomData(uint32_t count, ZtDataRef& r_data)
{
    uint8_t* bytes;
    if (!ZtMemoryAllocateTyped(count, bytes)) return false;
    // The data object owns the block only once it is created; until then either failure frees it
    // here.
    if (!ZtSRandomBytes(bytes, count) || !ZtDataCreateWithBytesAndRelease(bytes, count, r_data)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

// Gives NaN when no random bytes can be had; the error is then pending.
double ZtSRandomReal(void)
{
    // Random bits as a double, made positive: its mantissa m in [0.5, 1) is uniform, so 2m - 1 is
    // uniform in [0, 1). Infinities, NaNs and zero (whose mantissa is 0) are drawn again.
    double value;
    do {
        if (!ZtSRandomBytes(&value, sizeof value)) return std::nan("");
    } while (!std::isfinite(value) || value == 0.0);
    int exponent;
    // `frexp` splits off the exponent: a drawn -6.0 becomes 6.0 = 0.75 * 2^3, so the result is 2 *
    // 0.75 - 1 = 0.5.
    double mantissa = std::frexp(std::copysign(value, 1.0), &exponent);
    return 2 * mantissa - 1;
}
