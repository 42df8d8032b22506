// Recording doubles of the import and export operations (the cipher doubles are with the statement
// tests).

#include "tests/support/import_export_doubles.h"

#include <cstdio>

#include "engine/exec/interface/import_export.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"

// The list is made on the first call and lives until the program ends, so lines pile up across
// tests unless ZtTestClearRecordedOperations runs between them. Callers get the list itself, not a
// copy.
std::vector<std::string>& ZtTestRecordedOperations()
{
    static std::vector<std::string> s_lines;
    return s_lines;
}

void ZtTestClearRecordedOperations()
{
    ZtTestRecordedOperations().clear();
}

namespace {

// Absent and empty stay apart: null gives "-", while an empty string gives nothing and leaves two
// spaces side by side in the line. A string that cannot be converted gives "?". A text of just "-"
// reads the same as null.
std::string Text(ZtStringRef string)
{
    if (string == nullptr) return "-";
    char* t_text = nullptr;
    if (!ZtStringConvertToCString(string, t_text)) return "?";
    // Copied up to the first zero byte, and before the buffer the conversion allocated is freed;
    // t_text must not be read after that.
    std::string t_result = t_text;
    ZtMemoryDeallocate(t_text);
    return t_result;
}

// Only the type number goes into the line, so two objects of one type cannot be told apart in the
// record.
std::string Text(ZtObject* object)
{
    return object == nullptr ? "-" : std::to_string(object->GetType());
}

// Gives x, y, width and height, not the far corner: a rectangle at 10,20 that is 300 wide and 200
// high reads "10,20,300,200".
std::string Text(const ZtRectangle* rectangle)
{
    if (rectangle == nullptr) return "-";
    // Four 32-bit numbers take at most 11 + 11 + 10 + 10 characters; with three commas and the
    // terminator that makes 46, so nothing is cut.
    char t_text[64];
    std::snprintf(t_text, sizeof t_text, "%d,%d,%u,%u", rectangle->x, rectangle->y, rectangle->width,
                  rectangle->height);
    return t_text;
}

std::string Text(const ZtPoint* point)
{
    return point == nullptr ? "-" : std::to_string(point->x) + "," + std::to_string(point->y);
}

// Kind, count and colour count are joined by colons, such as "2:16:16". Nothing else of the
// palette is recorded, so a difference elsewhere in it does not show.
std::string Text(const ZtImagePaletteSettings* palette)
{
    if (palette == nullptr) return "-";
    return std::to_string(palette->kind) + ":" + std::to_string(palette->count) + ":" +
           std::to_string(palette->colour_count);
}

// The density counts only while its flag is set; otherwise the field is ignored and reads "-"
// whatever it holds. The cast to int drops a fraction, so 72.5 would read "72".
std::string Text(const ZtImageMetadata& metadata)
{
    return (metadata.flags & kZtImageMetadataHasDensity) != 0 ? std::to_string(int(metadata.density)) : "-";
}

void Record(const std::string& line)
{
    ZtTestRecordedOperations().push_back(line);
}

// Data written by the export doubles.
ZtDataRef Bytes(const char* text)
{
    // The length leaves out the terminating zero, so "stack" becomes five bytes. The data goes
    // back to the export double, which passes it on through r_data and keeps no reference of its
    // own.
    ZtDataRef t_data = nullptr;
    ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(text),
                          uint32_t(std::char_traits<char>::length(text)), t_data);
    return t_data;
}

} // namespace

// The context parameter has no name because nothing is read from it or set in it; the recorded
// line is the whole effect. With a rectangle and no size the line is "ImportSnapshotOfScreen
// 0,0,100,50 -".
void ZtInterfaceExecImportSnapshotOfScreen(ZtExecContext&, const ZtRectangle* rectangle, const ZtPoint* size)
{
    Record("ImportSnapshotOfScreen " + Text(rectangle) + " " + Text(size));
}
void ZtInterfaceExecImportSnapshotOfStack(ZtExecContext&, ZtStringRef stack, ZtStringRef display,
                                          const ZtRectangle* rectangle, const ZtPoint* size)
{
    Record("ImportSnapshotOfStack " + Text(stack) + " " + Text(display) + " " + Text(rectangle) + " " +
           Text(size));
}
void ZtInterfaceExecImportSnapshotOfObject(ZtExecContext&, ZtObject* object, const ZtRectangle* rectangle,
                                           bool effects, const ZtPoint* size)
{
    Record("ImportSnapshotOfObject " + Text(object) + " " + Text(rectangle) + " " +
           (effects ? "effects" : "plain") + " " + Text(size));
}
void ZtInterfaceExecImportVideoClip(ZtExecContext&, ZtStringRef file)
{
    Record("ImportVideoClip " + Text(file));
}
// An absent mask and target keep their places in the line: importing "a.png" alone gives
// "ImportImage a.png - -".
void ZtInterfaceExecImportImage(ZtExecContext&, ZtStringRef file, ZtStringRef mask, ZtObject* target)
{
    Record("ImportImage " + Text(file) + " " + Text(mask) + " " + Text(target));
}

// The arguments are recorded in the order of the parameters, one space apart: a call with only
// format 2, density 72 and the file "out.png" gives "ExportSnapshotOfScreenToFile - - 2 - 72
// out.png -".
void ZtInterfaceExecExportSnapshotOfScreenToFile(ZtExecContext&, const ZtRectangle* rectangle,
                                                 const ZtPoint* size, uint32_t format,
                                                 const ZtImagePaletteSettings* palette,
                                                 const ZtImageMetadata& metadata, ZtStringRef file,
                                                 ZtStringRef mask)
{
    Record("ExportSnapshotOfScreenToFile " + Text(rectangle) + " " + Text(size) + " " +
           std::to_string(format) + " " + Text(palette) + " " + Text(metadata) + " " + Text(file) + " " +
           Text(mask));
}
void ZtInterfaceExecExportSnapshotOfScreen(ZtExecContext&, const ZtRectangle* rectangle, const ZtPoint* size,
                                           uint32_t format, const ZtImagePaletteSettings* palette,
                                           const ZtImageMetadata& metadata, ZtDataRef& r_data)
{
    Record("ExportSnapshotOfScreen " + Text(rectangle) + " " + Text(size) + " " + std::to_string(format) +
           " " + Text(palette) + " " + Text(metadata));
    // The fixed text differs between the doubles that answer data, so a test can follow the bytes
    // to where the statement puts them and tell which double made them.
    r_data = Bytes("screen");
}
void ZtInterfaceExecExportSnapshotOfStackToFile(ZtExecContext&, ZtStringRef stack, ZtStringRef display,
                                                const ZtRectangle* rectangle, const ZtPoint* size,
                                                uint32_t format, const ZtImagePaletteSettings* palette,
                                                const ZtImageMetadata& metadata, ZtStringRef file,
                                                ZtStringRef mask)
{
    Record("ExportSnapshotOfStackToFile " + Text(stack) + " " + Text(display) + " " + Text(rectangle) + " " +
           Text(size) + " " + std::to_string(format) + " " + Text(palette) + " " + Text(metadata) + " " +
           Text(file) + " " + Text(mask));
}
void ZtInterfaceExecExportSnapshotOfStack(ZtExecContext&, ZtStringRef stack, ZtStringRef display,
                                          const ZtRectangle* rectangle, const ZtPoint* size, uint32_t format,
                                          const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                          ZtDataRef& r_data)
{
    Record("ExportSnapshotOfStack " + Text(stack) + " " + Text(display) + " " + Text(rectangle) + " " +
           Text(size) + " " + std::to_string(format) + " " + Text(palette) + " " + Text(metadata));
    r_data = Bytes("stack");
}
void ZtInterfaceExecExportSnapshotOfObjectToFile(ZtExecContext&, ZtObject* object,
                                                 const ZtRectangle* rectangle, bool effects,
                                                 const ZtPoint* size, uint32_t format,
                                                 const ZtImagePaletteSettings* palette,
                                                 const ZtImageMetadata& metadata, ZtStringRef file,
                                                 ZtStringRef mask)
{
    // The word "effects" or "plain" stands between the rectangle and the size, the same place as
    // in the import of an object, so an expected line must keep it there.
    Record("ExportSnapshotOfObjectToFile " + Text(object) + " " + Text(rectangle) + " " +
           (effects ? "effects" : "plain") + " " + Text(size) + " " + std::to_string(format) + " " +
           Text(palette) + " " + Text(metadata) + " " + Text(file) + " " + Text(mask));
}
void ZtInterfaceExecExportSnapshotOfObject(ZtExecContext&, ZtObject* object, const ZtRectangle* rectangle,
                                           bool effects, const ZtPoint* size, uint32_t format,
                                           const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                           ZtDataRef& r_data)
{
    Record("ExportSnapshotOfObject " + Text(object) + " " + Text(rectangle) + " " +
           (effects ? "effects" : "plain") + " " + Text(size) + " " + std::to_string(format) + " " +
           Text(palette) + " " + Text(metadata));
    r_data = Bytes("object");
}
void ZtInterfaceExecExportImageToFile(ZtExecContext&, ZtObject* image, uint32_t format,
                                      const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                      ZtStringRef file, ZtStringRef mask)
{
    Record("ExportImageToFile " + Text(image) + " " + std::to_string(format) + " " + Text(palette) + " " +
           Text(metadata) + " " + Text(file) + " " + Text(mask));
}
// The line ends at the metadata, as there is no file or mask here; the name without "ToFile" also
// shows that the form answering data was called.
void ZtInterfaceExecExportImage(ZtExecContext&, ZtObject* image, uint32_t format,
                                const ZtImagePaletteSettings* palette, const ZtImageMetadata& metadata,
                                ZtDataRef& r_data)
{
    Record("ExportImage " + Text(image) + " " + std::to_string(format) + " " + Text(palette) + " " +
           Text(metadata));
    r_data = Bytes("image");
}
