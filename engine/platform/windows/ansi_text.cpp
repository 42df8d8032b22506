// Narrow and wide text in the system ANSI code page.

#include "engine/platform/windows/ansi_text.h"

#include "foundation/include/zt_value.h"
#include "platform/win32/include/zt_win32_codepage.h"

// Converts NUL-ended text both ways between the system ANSI code page and UTF-16. Each direction
// measures with a null output buffer, allocates exactly that much and converts again. The block
// passes to the caller only when the second count equals the first.
WCHAR* ZtWindowsToWideString(const char* text)
{
    if (text == nullptr) return nullptr;
    // Both calls count the NUL, so the block comes back ended.
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    void* block = nullptr;
    if (units <= 0 || !ZtMemoryAllocate(size_t(units) * sizeof(WCHAR), block)) return nullptr;
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, static_cast<WCHAR*>(block), units) != units) {
        ZtMemoryDeallocate(block);
        return nullptr;
    }
    return static_cast<WCHAR*>(block);
}

char* ZtWindowsToNarrowString(const WCHAR* text)
{
    if (text == nullptr) return nullptr;
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    void* block = nullptr;
    if (bytes <= 0 || !ZtMemoryAllocate(size_t(bytes), block)) return nullptr;
    // Two ANSI letters measure as 3 bytes with the NUL, so any result but 3 frees the block.
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, static_cast<char*>(block), bytes, nullptr, nullptr) !=
        bytes) {
        ZtMemoryDeallocate(block);
        return nullptr;
    }
    return static_cast<char*>(block);
}
