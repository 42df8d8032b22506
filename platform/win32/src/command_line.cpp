// The process's command line: built once from the argument vector the kernel holds for the process,
// and split into words by the platform's shell quoting rules.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

bool IsBlank(WCHAR unit)
{
    return unit == u' ' || unit == u'\t';
}

// Quotes one word after the first so that the splitter gives it back unchanged.
void AppendQuotedWord(std::u16string& line, const std::u16string& word)
{
    bool plain = !word.empty() && word.find_first_of(u" \t\"") == std::u16string::npos;
    if (plain) {
        line += word;
        return;
    }
    line += u'"';
    size_t backslashes = 0;
    for (char16_t unit : word) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        if (unit == u'"') {
            // The backslashes before a quote are doubled and the quote is escaped.
            line.append(backslashes * 2 + 1, u'\\');
            line += u'"';
        } else {
            line.append(backslashes, u'\\');
            line += unit;
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so that they stay literal.
    line.append(backslashes * 2, u'\\');
    line += u'"';
}

std::u16string ProgramPath()
{
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return std::u16string();
    return WideFromHost(std::string_view(buffer.data(), static_cast<size_t>(length)));
}

std::u16string BuildCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        words.emplace_back(raw, start, end - start);
        start = end + 1;
    }
    std::u16string line;
    for (size_t i = 0; i < words.size(); ++i) {
        std::u16string word = WideFromHost(words[i]);
        if (i == 0) {
            // The program word has no escapes: it is quoted as a whole when it holds a blank.
            if (word.find_first_of(u" \t") != std::u16string::npos)
                line += u'"' + word + u'"';
            else
                line += word;
        } else {
            line += u' ';
            AppendQuotedWord(line, word);
        }
    }
    return line;
}

} // namespace
} // namespace zt_win32

extern "C" {

LPWSTR WINAPI GetCommandLineW(void)
{
    static std::u16string* line = new std::u16string(zt_win32::BuildCommandLine());
    return line->data();
}

LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR command_line, int* r_count)
{
    using zt_win32::IsBlank;
    if (r_count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> words;
    if (command_line == nullptr || command_line[0] == 0) {
        words.push_back(zt_win32::ProgramPath());
    } else {
        const WCHAR* at = command_line;
        // The program word: up to the next quote when it starts with one, else up to a blank.
        std::u16string program;
        if (*at == u'"') {
            ++at;
            while (*at != 0 && *at != u'"')
                program += *at++;
            if (*at == u'"') ++at;
        } else {
            while (*at != 0 && !IsBlank(*at))
                program += *at++;
        }
        words.push_back(program);
        for (;;) {
            while (IsBlank(*at))
                ++at;
            if (*at == 0) break;
            std::u16string word;
            bool quoted = false;
            while (*at != 0 && (quoted || !IsBlank(*at))) {
                if (*at == u'\\') {
                    size_t backslashes = 0;
                    while (*at == u'\\') {
                        ++backslashes;
                        ++at;
                    }
                    if (*at == u'"') {
                        word.append(backslashes / 2, u'\\');
                        if (backslashes % 2 == 1) {
                            word += u'"';
                            ++at;
                        }
                    } else {
                        word.append(backslashes, u'\\');
                    }
                } else if (*at == u'"') {
                    ++at;
                    if (quoted && *at == u'"') {
                        word += u'"';
                        ++at;
                    }
                    quoted = !quoted;
                } else {
                    word += *at++;
                }
            }
            words.push_back(word);
        }
    }

    // One block: the pointer array (with a null entry after the last) and then the words.
    size_t units = 0;
    for (const std::u16string& word : words)
        units += word.size() + 1;
    size_t table_bytes = (words.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<unsigned char*>(std::malloc(table_bytes + units * sizeof(WCHAR)));
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* table = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<LPWSTR>(block + table_bytes);
    for (size_t i = 0; i < words.size(); ++i) {
        table[i] = text;
        std::memcpy(text, words[i].data(), words[i].size() * sizeof(WCHAR));
        text[words[i].size()] = 0;
        text += words[i].size() + 1;
    }
    table[words.size()] = nullptr;
    *r_count = static_cast<int>(words.size());
    return table;
}

} // extern "C"
