// The palette settings of the export command.

#include "engine/exec/interface/import_export.h"

#include <algorithm>

#include "engine/script/exec_context.h"

void ZtExportPaletteStandard(ZtExecContext&, ZtPaletteSettings& r_palette)
{
    r_palette = ZtPaletteSettings{kZtPaletteKindWebSafe, 256, nullptr, 0};
}

void ZtExportPaletteOptimized(ZtExecContext& context, const uint32_t* count, ZtPaletteSettings& r_palette)
{
    uint32_t t_count = count != nullptr ? *count : 256;
    if (t_count < 1 || t_count > 256) {
        context.Throw(706);
        return;
    }
    r_palette = ZtPaletteSettings{kZtPaletteKindOptimal, t_count, nullptr, 0};
}

void ZtExportPaletteCustom(ZtExecContext& context, const ZtColor* colours, uint32_t count,
                           ZtPaletteSettings& r_palette)
{
    ZtColor* t_colours = nullptr;
    if (colours == nullptr || count == 0) {
        context.Throw(705);
        return;
    }
    if (!ZtMemoryNewArray(count, t_colours)) {
        context.Throw(705);
        return;
    }
    std::copy(colours, colours + count, t_colours);
    r_palette = ZtPaletteSettings{kZtPaletteKindCustom, count, t_colours, count};
}

void ZtExportPaletteFree(ZtExecContext&, ZtPaletteSettings& x_palette)
{
    if (x_palette.kind == kZtPaletteKindCustom) ZtMemoryDeleteArray(const_cast<ZtColor*>(x_palette.colours));
    x_palette.colours = nullptr;
    x_palette.colour_count = 0;
}
