// The native character set (Windows-1252), its case tables, and conversions between native bytes, UTF-16 and UTF-8.
#pragma once

#include "zt_value.h"
