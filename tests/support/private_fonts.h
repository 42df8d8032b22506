// A private Fontconfig setup for text tests: the DejaVu core faces and the Liberation faces only,
// with "Helvetica" taken as Liberation Sans, so matching does not depend on the fonts of the machine.
#pragma once

#include <string>

// Points FONTCONFIG_FILE at the private setup (made once per process). Call it before the first
// font is made: the host layer reads its configuration once.
void ZtTestUsePrivateFonts();

// The full path of one of the private faces, e.g. "DejaVuSans.ttf".
std::string ZtTestPrivateFontPath(const char* file);
