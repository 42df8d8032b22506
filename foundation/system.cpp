// The system layer's start-up and shutdown, the stored command line, and random data from the
// system's cryptographic provider.

#include <cmath>
#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_system.h"
#include "foundation/system_private.h"
#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/include/zt_win32_kernel.h"

namespace {

ZtStringRef s_commandName = nullptr;
ZtStringRef s_commandFilename = nullptr;
// The command arguments: a ZtMemory array of retained strings.
ZtStringRef* s_commandArguments = nullptr;
uint32_t s_commandArgumentCount = 0;

void ClearArguments()
{
    for (uint32_t i = 0; i < s_commandArgumentCount; ++i)
        ZtValueRelease(s_commandArguments[i]);
    ZtMemoryDeallocate(s_commandArguments);
    s_commandArguments = nullptr;
    s_commandArgumentCount = 0;
}

void StoreString(ZtStringRef& slot, ZtStringRef value)
{
    ZtStringRef previous = slot;
    slot = ZtRetain(value);
    ZtValueRelease(previous);
}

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
    StoreString(s_commandName, name);
    ZtValueRelease(name);

    ZtStringRef* arguments = nullptr;
    uint32_t argument_count = count > 1 ? count - 1 : 0;
    if (argument_count != 0 && !ZtMemoryNewArray(argument_count, arguments)) return false;
    for (uint32_t i = 0; i < argument_count; ++i) {
        if (!make(i + 1, arguments[i])) {
            for (uint32_t j = 0; j < i; ++j)
                ZtValueRelease(arguments[j]);
            ZtMemoryDeallocate(arguments);
            return false;
        }
    }
    ClearArguments();
    s_commandArguments = arguments;
    s_commandArgumentCount = argument_count;
    return true;
}

} // namespace

bool ZtSInitialize(void)
{
    ZtValueRelease(s_commandName);
    s_commandName = nullptr;
    ClearArguments();
    return ZtSFileInitialize() && ZtSStreamInitialize();
}

void ZtSFinalize(void)
{
    ZtSStreamFinalize();
    ZtSFileFinalize();
    ClearArguments();
    ZtValueRelease(s_commandName);
    s_commandName = nullptr;
    ZtValueRelease(s_commandFilename);
    s_commandFilename = nullptr;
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

bool ZtSCommandLineSetName(ZtStringRef name)
{
    StoreString(s_commandName, name);
    return true;
}

bool ZtSCommandLineSetFilename(ZtStringRef filename)
{
    StoreString(s_commandFilename, filename);
    return true;
}

uint32_t ZtSCommandLineGetArgumentCount()
{
    return s_commandArgumentCount;
}

ZtStringRef ZtSCommandLineGetArgumentAtIndex(uint32_t index)
{
    return index < s_commandArgumentCount ? s_commandArguments[index] : nullptr;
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
        size_t piece = count - done < 0x40000000u ? count - done : 0x40000000u;
        generated =
            CryptGenRandom(provider, static_cast<DWORD>(piece), static_cast<BYTE*>(buffer) + done) != FALSE;
        done += piece;
    }
    CryptReleaseContext(provider, 0);
    return generated || ZtErrorThrowGeneric(ZtSTR("Failed to generate random data"));
}

double ZtSRandomReal(void)
{
    // Random bits as a double, made positive: its mantissa m in [0.5, 1) is uniform, so 2m - 1 is
    // uniform in [0, 1). Infinities, NaNs and zero (whose mantissa is 0) are drawn again.
    double value;
    do {
        if (!ZtSRandomBytes(&value, sizeof value)) return std::nan("");
    } while (!std::isfinite(value) || value == 0.0);
    int exponent;
    double mantissa = std::frexp(std::copysign(value, 1.0), &exponent);
    return 2 * mantissa - 1;
}
