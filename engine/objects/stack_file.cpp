// Stack files: the header that names the format version, in its binary form ("PLYX" and four
// version characters) or the legacy text form.

#include <cstring>

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"

namespace {

constexpr uint32_t kLegacyHeaderSize = 255;
constexpr char kLegacyMarker[] = "# Quorbyte ";

// '0' to '9', 'A' to 'Z' and 'a' to 'z' give 0 to 61; -1 for anything else.
int32_t VersionDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

void SetResult(const char* text)
{
    if (g_resultVariable == nullptr) return;
    ZtStringRef string = nullptr;
    if (ZtStringCreateWithCString(text, string)) {
        g_resultVariable->SetValue(string);
        ZtValueRelease(string);
    } else {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
}

} // namespace

uint32_t ZtDispatcher::ReadStackHeader(ZtSystemFileHandle* handle, uint32_t& r_version)
{
    char header[kLegacyHeaderSize + 1] = {};
    if (ZtIORead(header, 8, handle) != kZtIOStatusOk) return kZtIOStatusError;
    if (std::memcmp(header, "PLYX", 4) == 0) {
        uint32_t version = 0;
        for (int i = 4; i < 8; ++i) {
            int32_t digit = VersionDigit(header[i]);
            if (digit < 0) return kZtIOStatusError;
            version = version * 10 + uint32_t(digit);
        }
        r_version = version;
        return kZtIOStatusOk;
    }
    if (ZtIORead(header + 8, kLegacyHeaderSize - 8, handle) != kZtIOStatusOk) return kZtIOStatusError;
    // The text ends at the first zero byte (the buffer holds one past the header).
    size_t length = std::strlen(header);
    const char* marker = std::strstr(header, kLegacyMarker);
    if (marker == nullptr) return kZtIOStatusError;
    size_t at = size_t(marker - header);
    if (at == 0 || header[at - 1] != '\n' || (at >= 2 && header[at - 2] == '\r')) {
        SetResult("stack was corrupted by a non-binary file transfer");
        return kZtIOStatusError;
    }
    // The two digits must lie inside the text and be digits, else the header is not one.
    size_t first = at + std::strlen(kLegacyMarker);
    size_t second = first + 2;
    if (second >= length) return kZtIOStatusError;
    if (header[first] < '0' || header[first] > '9' || header[second] < '0' || header[second] > '9')
        return kZtIOStatusError;
    r_version = uint32_t(header[first] - '0') * 1000 + uint32_t(header[second] - '0') * 100;
    return kZtIOStatusOk;
}
