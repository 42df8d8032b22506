// Making the Windows screen.

#include "engine/platform/windows/windows_screen.h"

#include <new>

#include "engine/platform/windows/platform_font.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_gdi.h"

ZtScreen* ZtScreenCreateWindowsScreen()
{
    return new (std::nothrow) ZtWindowsScreen;
}

bool ZtWindowsScreen::LoadFontFile(ZtStringRef path, bool globally)
{
    const ZtChar* t_path = ZtStringGetCharPtr(path);
    if (t_path == nullptr || GetFileAttributesW(t_path) == INVALID_FILE_ATTRIBUTES) return false;
    return AddFontResourceExW(t_path, globally ? 0 : FR_PRIVATE, nullptr) != 0;
}

bool ZtWindowsScreen::UnloadFontFile(ZtStringRef path, bool globally)
{
    const ZtChar* t_path = ZtStringGetCharPtr(path);
    return t_path != nullptr && RemoveFontResourceExW(t_path, globally ? 0 : FR_PRIVATE, nullptr);
}

uint8_t ZtWindowsScreen::GetFontLanguage(ZtStringRef face)
{
    return ZtWindowsGetFontLanguage(face);
}
