// Stand-ins for what the font code asks of the object model.

#include "tests/support/font_doubles.h"

// Returned by reference so that a test can set it back to 0; the count otherwise runs on through
// the process.
uint32_t& ZtTestRecomputeFontsCount()
{
    static uint32_t s_count = 0;
    return s_count;
}

void ZtTestRecomputeFonts(void)
{
    ZtTestRecomputeFontsCount() += 1;
}

std::vector<ZtTestFontObject>& ZtTestFontObjects()
{
    static std::vector<ZtTestFontObject> s_objects;
    return s_objects;
}

// Stops at the first visit that answers false and passes that on; an empty list gives true.
bool ZtTestFontObjectWalk(ZtObject*, uint32_t, ZtFontTableVisitor& visitor)
{
    for (const ZtTestFontObject& o : ZtTestFontObjects()) {
        ZtNameRef t_name = o.name != nullptr ? ZtNAME(o.name) : nullptr;
        bool t_go_on = true;
        switch (o.kind) {
        case ZtTestFontObject::kObject:
            t_go_on = visitor.VisitObject(o.has_font_attrs, t_name, o.size, o.style, o.unicode);
            break;
        case ZtTestFontObject::kField:
            t_go_on = visitor.VisitField(o.has_font_attrs, t_name, o.size, o.style, o.unicode);
            break;
        case ZtTestFontObject::kBlock:
            // A block's size or style of 0 goes to the visitor as null, meaning not set. The other
            // pointers lead into the list's entry, so the list must not change during the walk.
            t_go_on = visitor.VisitBlock(t_name, o.size != 0 ? &o.size : nullptr,
                                         o.style != 0 ? &o.style : nullptr);
            break;
        case ZtTestFontObject::kRemembered:
            t_go_on = visitor.Remember(t_name, o.size, o.style);
            break;
        }
        if (!t_go_on) return false;
    }
    return true;
}
