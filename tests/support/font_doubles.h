// Stand-ins for what the font code asks of the object model: the step that makes every open stack
// apply its fonts again (counted here).
#pragma once

#include <cstdint>

// Counts its calls in ZtTestRecomputeFontsCount.
void ZtTestRecomputeFonts(void);
uint32_t& ZtTestRecomputeFontsCount();

// The object walk the font table is built with, over a flat list of stand-in objects in walk order
// (the object given to the build is not looked at).
#include <vector>

#include "engine/graphics/image/font_table.h"

struct ZtTestFontObject
{
    enum Kind
    {
        kObject,
        kField,
        kBlock,
        kRemembered, // a kind whose font is only remembered for the blocks after it
    } kind;
    bool has_font_attrs;
    const char* name; // null: a block that sets no font of its own
    uint16_t size;    // 0: a block that sets no size
    uint16_t style;   // 0: a block that sets no style
    bool unicode;
};

std::vector<ZtTestFontObject>& ZtTestFontObjects();
bool ZtTestFontObjectWalk(ZtObject* object, uint32_t part, ZtFontTableVisitor& visitor);
