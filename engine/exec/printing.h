// The Printing module of the exec library: the printing global properties, which read and change
// the settings of the current printer, and the commands that open, fill and close print jobs and run
// the printer dialogs.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/core/util.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// "Printer.PrintDeviceOutput": the output kind and, for a file, its path.
struct ZtPrintDeviceOutput
{
    int32_t kind;
    ZtStringRef path;
};

// "Printing.PrinterPageRange": count 0 all pages, -1 the current page, -2 the selection, else that
// many ranges.
struct ZtPrinterPageRange
{
    int32_t count;
    ZtRangeListEntry* ranges;
};

void ZtPrintingParsePrintDeviceOutput(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtPrintingFormatPrintDeviceOutput(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtPrintingFreePrintDeviceOutput(ZtExecContext& context, void* value);
void ZtPrintingParsePrinterPageRange(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtPrintingFormatPrinterPageRange(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtPrintingFreePrinterPageRange(ZtExecContext& context, void* value);

// ---- Settings of the current printer.
void ZtPrintingGetPrintDeviceFeatures(ZtExecContext& context, uint32_t& r_features);
void ZtPrintingGetPrintDeviceOutput(ZtExecContext& context, ZtPrintDeviceOutput& r_output);
void ZtPrintingSetPrintDeviceOutput(ZtExecContext& context, const ZtPrintDeviceOutput& output);
void ZtPrintingGetPrintPageOrientation(ZtExecContext& context, int32_t& r_orientation);
void ZtPrintingSetPrintPageOrientation(ZtExecContext& context, int32_t orientation);
void ZtPrintingGetPrintJobRanges(ZtExecContext& context, ZtPrinterPageRange& r_ranges);
void ZtPrintingSetPrintJobRanges(ZtExecContext& context, const ZtPrinterPageRange& ranges);
void ZtPrintingGetPrintPageSize(ZtExecContext& context, int32_t* r_size);
void ZtPrintingSetPrintPageSize(ZtExecContext& context, const int32_t* size);
void ZtPrintingGetPrintPageScale(ZtExecContext& context, double& r_scale);
void ZtPrintingSetPrintPageScale(ZtExecContext& context, double scale);
void ZtPrintingGetPrintPageRectangle(ZtExecContext& context, ZtRectangle& r_rectangle);
void ZtPrintingGetPrintDeviceRectangle(ZtExecContext& context, ZtRectangle& r_rectangle);
void ZtPrintingGetPrintJobName(ZtExecContext& context, ZtStringRef& r_name);
void ZtPrintingSetPrintJobName(ZtExecContext& context, ZtStringRef name);
void ZtPrintingGetPrintJobCopies(ZtExecContext& context, int16_t& r_copies);
void ZtPrintingSetPrintJobCopies(ZtExecContext& context, int16_t copies);
void ZtPrintingGetPrintJobCollate(ZtExecContext& context, bool& r_collate);
void ZtPrintingSetPrintJobCollate(ZtExecContext& context, bool collate);
void ZtPrintingGetPrintJobColor(ZtExecContext& context, bool& r_color);
void ZtPrintingSetPrintJobColor(ZtExecContext& context, bool color);
void ZtPrintingGetPrintJobDuplex(ZtExecContext& context, int32_t& r_duplex);
void ZtPrintingSetPrintJobDuplex(ZtExecContext& context, int32_t duplex);
// Null while no job is open.
void ZtPrintingGetPrintJobPage(ZtExecContext& context, int16_t*& x_page);
void ZtPrintingGetPrintDeviceSettings(ZtExecContext& context, ZtDataRef& r_settings);
void ZtPrintingSetPrintDeviceSettings(ZtExecContext& context, ZtDataRef settings);
void ZtPrintingGetPrintDeviceName(ZtExecContext& context, ZtStringRef& r_name);
void ZtPrintingSetPrintDeviceName(ZtExecContext& context, ZtStringRef name);
void ZtPrintingGetPrintFontTable(ZtExecContext& context, ZtStringRef& r_table);
void ZtPrintingSetPrintFontTable(ZtExecContext& context, ZtStringRef table);
// Horizontal, vertical.
void ZtPrintingGetPrintGutters(ZtExecContext& context, int32_t* r_gutters);
void ZtPrintingSetPrintGutters(ZtExecContext& context, const int32_t* gutters);
// Left, top, right, bottom.
void ZtPrintingGetPrintMargins(ZtExecContext& context, int32_t* r_margins);
void ZtPrintingSetPrintMargins(ZtExecContext& context, const int32_t* margins);
void ZtPrintingGetPrintRowsFirst(ZtExecContext& context, bool& r_rows_first);
void ZtPrintingSetPrintRowsFirst(ZtExecContext& context, bool rows_first);
void ZtPrintingGetPrintScale(ZtExecContext& context, double& r_scale);
void ZtPrintingSetPrintScale(ZtExecContext& context, double scale);
void ZtPrintingGetPrintCommand(ZtExecContext& context, ZtStringRef& r_command);
void ZtPrintingSetPrintCommand(ZtExecContext& context, ZtStringRef command);
void ZtPrintingGetPrintRotated(ZtExecContext& context, bool& r_rotated);
void ZtPrintingSetPrintRotated(ZtExecContext& context, bool rotated);
void ZtPrintingGetPrintCardBorders(ZtExecContext& context, bool& r_borders);
void ZtPrintingSetPrintCardBorders(ZtExecContext& context, bool borders);
void ZtPrintingGetPrinterNames(ZtExecContext& context, ZtStringRef& r_names);

// ---- Jobs. The card-printing commands and the statements' other printing operations are declared
// with their callers in dialog_print_operations.h.
// Ends any job, gives the current printer its initial settings and returns to the default printer.
void ZtPrintingExecResetPrinting(ZtExecContext& context);
