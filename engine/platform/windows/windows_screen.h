// The Windows screen: the screen of a process with a user interface, over the host layer's windows.
// Until its windows and event wait exist it behaves as the plain screen.
#pragma once

#include "engine/core/screen.h"

class ZtWindowsScreen : public ZtScreen
{
public:
    ZtWindowsScreen() = default;

    // A font file's faces for the whole process (private or global alike on this host); a missing
    // file is refused.
    bool LoadFontFile(ZtStringRef path, bool globally) override;
    bool UnloadFontFile(ZtStringRef path, bool globally) override;
    // The character set GDI gives a font of the face (ZtWindowsGetFontLanguage).
    uint8_t GetFontLanguage(ZtStringRef face) override;

    // The system printer (a ZtWindowsPrinter), made at start-up; the caller deletes it.
    ZtPrinter* CreatePrinter() override;
};

// A new Windows screen (not yet opened), or null when memory runs out.
ZtScreen* ZtScreenCreateWindowsScreen();

// The machine's IPv4 addresses, one per line (empty when they cannot be listed); false only when
// memory runs out. The caller releases `r_text`.
bool ZtWindowsListIPAddresses(ZtStringRef& r_text);
