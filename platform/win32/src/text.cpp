// UTF-16 paths and names as host bytes and back. Host names are bytes; those that are not UTF-8
// still get a UTF-16 form (each stray byte as a code unit U+DC80 to U+DCFF) so they can be listed
// and opened again.

#include <cstring>

#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

void AppendUtf8(std::string& out, uint32_t code_point)
{
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `bytes[at]`; returns its length, or 0 when it is not well formed
// (overlong forms, surrogates and values above U+10FFFF are not).
size_t DecodeUtf8(std::string_view bytes, size_t at, uint32_t& r_code_point)
{
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(at);
    size_t length;
    uint32_t value, minimum;
    if (lead < 0x80) {
        r_code_point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    r_code_point = value;
    return length;
}

} // namespace

bool PathFromWide(LPCWSTR path, std::string& r_path)
{
    if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    if (path[0] == 0) return FailWith(ERROR_PATH_NOT_FOUND);
    std::string out;
    for (size_t i = 0; path[i] != 0; ++i) {
        uint32_t unit = path[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (path[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out += static_cast<char>(unit - 0xDC00);
        } else {
            // Other unpaired surrogates keep their three-byte form; no host name holds them, so
            // such a path simply names nothing.
            AppendUtf8(out, unit);
        }
    }
    r_path = std::move(out);
    return true;
}

std::u16string WideFromHost(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        uint32_t code_point;
        size_t length = DecodeUtf8(bytes, at, code_point);
        if (length == 0) {
            out += static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(bytes[at]));
            ++at;
            continue;
        }
        if (code_point >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code_point);
        }
        at += length;
    }
    return out;
}

bool CopyWide(const std::u16string& text, LPWSTR buffer, size_t size)
{
    if (buffer == nullptr || text.size() >= size) return false;
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
    return true;
}

} // namespace zt_win32
