// The readers of the two X Window System text formats written as C source: XBM (a 1-bit bitmap of
// "#define" lines and a byte array) and XPM (a colour pixmap of strings with a colour table). Both
// read their text line by line and deliver one frame of 32-bit pixels.
#pragma once

#include <cstdint>

#include "engine/graphics/codecs/image_loader.h"

// New loaders over the stream (kept by the caller); false when memory runs out.
bool ZtXbmLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);
bool ZtXpmLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader);

// Kinds of "#define" lines, by the suffix of their name.
enum ZtXbmDefineKind : uint32_t
{
    kZtXbmDefineOther = 0,
    kZtXbmDefineWidth = 1,
    kZtXbmDefineHeight = 2,
    kZtXbmDefineXHot = 3,
    kZtXbmDefineYHot = 4,
    kZtXbmDefineFormat = 5,
    kZtXbmDefineColours = 6,
    kZtXbmDefineCharsPerPixel = 7,
};

// A "#define name value" line with a whole-number value: the name without its kind's suffix (a new
// string the caller releases), the kind and the value.
bool ZtXbmParseDefine(const char* line, ZtStringRef& r_name, uint32_t& r_kind, int32_t& r_value);
