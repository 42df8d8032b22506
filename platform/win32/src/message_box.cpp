// Message boxes as lines on standard error (see zt_win32_message_box.h).

#include "zt_win32_message_box.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

namespace {

void AppendUtf8(std::string& out, const WCHAR* text)
{
    if (text == nullptr) return;
    for (size_t i = 0; text[i] != 0; ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
}

} // namespace

INT WINAPI MessageBoxW(HWND /*owner*/, LPCWSTR text, LPCWSTR caption, UINT /*type*/)
{
    // A start-up failure box may be shown with memory exhausted; if the line cannot be built, the
    // box still returns its answer.
    try {
        std::string line;
        if (caption != nullptr && caption[0] != 0) {
            AppendUtf8(line, caption);
            line += ": ";
        }
        AppendUtf8(line, text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    } catch (const std::bad_alloc&) {
    }
    return IDOK;
}
