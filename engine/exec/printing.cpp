// The Printing module: each property accessor is a bridge to the current printer; each command
// checks what the script may do and hands the work to the printer, which brackets its own job.

#include "engine/exec/printing.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/pdf_printer.h"
#include "engine/platform/windows/printer.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// Turns the script's printing properties and commands into calls on whichever printer
// g_currentPrinter names at that moment. Without a printer the setters do nothing, and the getters
// that read it give a default or null. Card commands first pass PrintableStack or PrintableCard,
// then hold a BusyPrinting object while the printer works. Opening to a destination puts a custom
// printer in place of the current one, and closing, cancelling or resetting goes back to the
// default, so a setting reaches only the printer that is current when it is set. Failures end in
// the context's status or a thrown code.
const uint32_t kErrorBadValue = 438;
// Also thrown when there is no current printer and when a stack yields no card, so this code alone
// does not prove that a stack is closed.
const uint32_t kErrorStackNotOpen = 411;
const uint32_t kErrorPrintingRefused = 684;

// Takes a pending foundation error off and drops it, for failures that are reported through the
// context instead. The caught error is a reference owned here, so it is released; with nothing
// pending there is nothing to release.
void CatchPending()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// A new string of a native C string, the empty string for null; status 0 when it cannot be made.
void GiveText(ZtExecContext& context, const char* text, ZtStringRef& r_string)
{
    if (text == nullptr) {
        // The shared empty string is retained so that the caller can release the result in the
        // same way as a newly created one.
        r_string = static_cast<ZtStringRef>(ZtValueRetain(kZtEmptyString));
        return;
    }
    if (!ZtStringCreateWithCString(text, r_string)) {
        CatchPending();
        r_string = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// The native text of a string, null for an empty one; false (status 0) when it cannot be made.
bool NativeText(ZtExecContext& context, ZtStringRef string, char*& r_text)
{
    // Callers pass the result to free() whatever the outcome, so it starts as null, on which
    // free() does nothing. An empty string counts as success with null text, which the printer's
    // setters then receive.
    r_text = nullptr;
    if (string == nullptr || ZtStringIsEmpty(string)) return true;
    if (ZtStringConvertToCString(string, r_text)) return true;
    CatchPending();
    context.SetStatus(kZtExecStatusError);
    return false;
}

// Reads the global anew on each call, so after the current printer is exchanged the next call
// already reaches the new one. Callers must test for null before using it.
ZtPrinter* Printer()
{
    return g_currentPrinter;
}

// Being loaded is not enough: a stack counts as open for printing once it has a window.
bool StackIsOpen(ZtStack* stack)
{
    return stack != nullptr && stack->HasWindow();
}

ZtStack* TopStack()
{
    return g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
}

// Turns two corners into origin and size: (10,20) and (110,70) give x 10, y 20, width 100, height
// 50. The second corner must not lie left of or above the first, as the sizes are unsigned 16-bit
// values and a negative difference would wrap round.
ZtRectangle RectangleOf(ZtPoint top_left, ZtPoint bottom_right)
{
    return {top_left.x, top_left.y, uint16_t(bottom_right.x - top_left.x),
            uint16_t(bottom_right.y - top_left.y)};
}

// The busy cursor shows while cards print; the printer brackets its own job.
class BusyPrinting
{
public:
    // Built after a command's checks have passed, so a refused command does not get as far as
    // clearing "the result" here. The stack is null when the context has no object, and the cursor
    // calls then get null.
    explicit BusyPrinting(ZtExecContext& context)
    {
        ZtObject* object = context.GetObject();
        m_stack = object != nullptr ? object->GetStack() : nullptr;
        context.SetTheResultToEmpty();
        ZtCursorBeginBusy(m_stack, false);
    }
    // Runs on leaving the command's scope, after the printer call, and passes the stack kept at
    // construction so that the begin and end calls match even if the context's object has changed
    // meanwhile.
    ~BusyPrinting() { ZtCursorEndBusy(m_stack, false); }
    BusyPrinting(const BusyPrinting&) = delete;
    BusyPrinting& operator=(const BusyPrinting&) = delete;

private:
    ZtStack* m_stack;
};

// The stack named by the command (the top stack by default), when it is open and printing allowed.
ZtStack* PrintableStack(ZtExecContext& context, ZtObject* object)
{
    // Permission comes before the stack is looked at, so a script that may not print gets no stack
    // error from here. On null the caller must simply return, as no printing may follow.
    if (!context.EnsurePrintingIsAllowed()) return nullptr;
    ZtStack* stack = object != nullptr ? object->GetStack() : TopStack();
    // The printer is tested here as well, which is why the card commands can use Printer()
    // afterwards without a null check of their own.
    if (!StackIsOpen(stack) || Printer() == nullptr) {
        context.Throw(kErrorStackNotOpen);
        return nullptr;
    }
    return stack;
}

// The card named by the command (the top stack's current card by default), when its stack is open.
ZtCard* PrintableCard(ZtExecContext& context, ZtObject* object)
{
    ZtStack* stack = PrintableStack(context, object);
    if (stack == nullptr) return nullptr;
    // The cast is allowed only because the type is tested first. An object of another kind, such
    // as a stack, selects the current card of the stack it belongs to.
    ZtCard* card = object != nullptr && object->GetType() == kZtChunkTypeCard ? static_cast<ZtCard*>(object)
                                                                              : stack->GetCard();
    if (card == nullptr) context.Throw(kErrorStackNotOpen);
    return card;
}

} // namespace

// ---- Custom types.

void ZtPrintingParsePrintDeviceOutput(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    // Accepts "preview", "device" and "file:" followed by a path, ignoring case. For "file:out.ps"
    // the head is "file" and the tail "out.ps" becomes the path; other texts raise a bad value
    // error.
    ZtPrintDeviceOutput& output = *static_cast<ZtPrintDeviceOutput*>(r_value);
    // The default is stored before any test, so "device" needs no further work and the failing
    // exits leave a value that ZtPrintingFreePrintDeviceOutput can take.
    output = {kZtPrinterOutputDevice, nullptr};
    const ZtStringOptions caseless = kZtStringOptionCompareCaselessNormalized;
    if (ZtStringIsEqualToCString(text, "preview", caseless)) {
        output.kind = kZtPrinterOutputPreview;
        return;
    }
    if (ZtStringIsEqualToCString(text, "device", caseless)) return;
    ZtStringRef head = nullptr, tail = nullptr;
    if (!ZtStringDivideAtChar(text, ':', kZtStringOptionCompareExact, head, tail)) {
        CatchPending();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The colon is looked for separately because the two halves alone do not tell whether there
    // was one: a bare "file" is a bad value, while "file:" is a file output with an empty path.
    uint32_t colon = 0;
    bool has_colon = ZtStringFirstIndexOfChar(text, ':', 0, kZtStringOptionCompareExact, colon);
    if (has_colon && ZtStringIsEqualToCString(head, "file", caseless)) {
        output.kind = kZtPrinterOutputFile;
        output.path = tail;
        // The path now belongs to the output value, so the local reference is cleared to keep the
        // release below from dropping it.
        tail = nullptr;
    } else {
        context.Throw(kErrorBadValue, text);
    }
    ZtValueRelease(head);
    ZtValueRelease(tail);
}

void ZtPrintingFormatPrintDeviceOutput(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    // Writes the text that the parser reads back, with "system" as the exception: it can be
    // reported here, but it has no colon, so the parser rejects it.
    const ZtPrintDeviceOutput& output = *static_cast<const ZtPrintDeviceOutput*>(value);
    bool made = false;
    switch (output.kind) {
    case kZtPrinterOutputPreview:
        made = ZtStringCreateWithCString("preview", r_text);
        break;
    case kZtPrinterOutputDevice:
        made = ZtStringCreateWithCString("device", r_text);
        break;
    case kZtPrinterOutputFile:
        // A null path is replaced because the format needs a string value; the text is then just
        // "file:".
        made = ZtStringFormat(r_text, "file:%@", output.path != nullptr ? output.path : kZtEmptyString);
        break;
    case kZtPrinterOutputSystem:
        made = ZtStringCreateWithCString("system", r_text);
        break;
    // An unknown kind leaves made false and so ends as an error status with a null text.
    default:
        break;
    }
    if (!made) {
        CatchPending();
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtPrintingFreePrintDeviceOutput(ZtExecContext&, void* value)
{
    // The path reference is owned by the value and is dropped here. Clearing it afterwards means
    // that a second call has no reference left to drop.
    ZtPrintDeviceOutput& output = *static_cast<ZtPrintDeviceOutput*>(value);
    ZtValueRelease(output.path);
    output.path = nullptr;
}

void ZtPrintingParsePrinterPageRange(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    // The count carries two meanings: a positive one is the length of the owned array, while zero
    // (all pages) and the constants for current page and selection come with a null array. An
    // empty text means all pages.
    ZtPrinterPageRange& range = *static_cast<ZtPrinterPageRange*>(r_value);
    range = {0, nullptr};
    const ZtStringOptions caseless = kZtStringOptionCompareCaselessNormalized;
    if (ZtStringIsEmpty(text) || ZtStringIsEqualToCString(text, "all", caseless)) return;
    if (ZtStringIsEqualToCString(text, "current", caseless)) {
        range.count = kZtPrinterRangesCurrent;
        return;
    }
    if (ZtStringIsEqualToCString(text, "selection", caseless)) {
        range.count = kZtPrinterRangesSelection;
        return;
    }
    ZtProperListRef items = nullptr;
    if (!ZtStringSplitByDelimiter(text, kZtCommaString, kZtStringOptionCompareExact, items)) {
        CatchPending();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    std::vector<ZtRangeListEntry> ranges;
    bool good = true;
    uint32_t count = ZtProperListGetLength(items);
    // Each item is one page or a span. "2-4,7" gives {2,4} and then, as "7" has no dash, {7,7},
    // with a count of 2. The first bad item ends the loop, and the whole text is then refused, not
    // just that item.
    for (uint32_t index = 0; good && index < count; index += 1) {
        // The item is borrowed from the list and not released here, so the list has to live until
        // the loop is done.
        ZtStringRef item = static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(items, index));
        // Both halves start as null and are released at the end of every pass, including one where
        // the division or a conversion failed.
        ZtStringRef first = nullptr, second = nullptr;
        good = ZtStringDivideAtChar(item, '-', kZtStringOptionCompareExact, first, second);
        uint32_t dash = 0;
        bool has_dash = good && ZtStringFirstIndexOfChar(item, '-', 0, kZtStringOptionCompareExact, dash);
        int32_t from = 0, to = 0;
        good = good && context.ConvertToInt(first, from);
        // The comma expression copies the start to the end and yields true, so a single page
        // counts as a successful conversion.
        if (good) good = has_dash ? context.ConvertToInt(second, to) : (to = from, true);
        if (good) ranges.push_back({from, to});
        ZtValueRelease(first);
        ZtValueRelease(second);
    }
    ZtValueRelease(items);
    if (!good) {
        // A pending foundation error is dropped first, so that the script sees the bad value error
        // with the full text it supplied.
        CatchPending();
        context.Throw(kErrorBadValue, text);
        return;
    }
    // Allocated with array new because ZtPrintingFreePrinterPageRange uses delete[]. The nothrow
    // form turns a lack of memory into an error status instead of an exception.
    range.ranges = new (std::nothrow) ZtRangeListEntry[ranges.size()];
    if (range.ranges == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (size_t index = 0; index < ranges.size(); index += 1)
        range.ranges[index] = ranges[index];
    // Set last, so that a failed allocation leaves the value at zero with a null array and never a
    // count without entries.
    range.count = int32_t(ranges.size());
}

void ZtPrintingFormatPrinterPageRange(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtPrinterPageRange& range = *static_cast<const ZtPrinterPageRange*>(value);
    // The two special counts are compared first, and any other count of zero or below then reads
    // as all pages. Only a positive count leaves the word null and goes on to the array.
    const char* word = range.count == kZtPrinterRangesSelection ? "selection"
                       : range.count == kZtPrinterRangesCurrent ? "current"
                       : range.count <= 0                       ? "all"
                                                                : nullptr;
    bool made;
    if (word != nullptr) {
        made = ZtStringCreateWithCString(word, r_text);
    } else {
        ZtStringRef text = nullptr;
        made = ZtStringCreateMutable(0, text);
        // Builds the list in a mutable string: {2,4} and {7,7} become "2-4,7", since equal ends
        // are written as one number. The separator is empty before the first entry.
        for (int32_t index = 0; made && index < range.count; index += 1) {
            const ZtRangeListEntry& entry = range.ranges[index];
            const char* separator = index > 0 ? "," : "";
            made = entry.from == entry.to
                       ? ZtStringAppendFormat(text, "%s%d", separator, entry.from)
                       : ZtStringAppendFormat(text, "%s%d-%d", separator, entry.from, entry.to);
        }
        // On success this call consumes the mutable string, so it is released separately only when
        // a step failed.
        made = made && ZtStringCopyAndRelease(text, r_text);
        if (!made) ZtValueRelease(text);
    }
    if (!made) {
        CatchPending();
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtPrintingFreePrinterPageRange(ZtExecContext&, void* value)
{
    // The array is deleted and the value reset to "all pages", so a repeated call deletes a null
    // pointer, which does nothing.
    ZtPrinterPageRange& range = *static_cast<ZtPrinterPageRange*>(value);
    delete[] range.ranges;
    range = {0, nullptr};
}

// ---- Settings.

void ZtPrintingGetPrintDeviceFeatures(ZtExecContext&, uint32_t& r_features)
{
    r_features = Printer() != nullptr ? Printer()->GetDeviceFeatures() : 0;
}

void ZtPrintingGetPrintDeviceOutput(ZtExecContext& context, ZtPrintDeviceOutput& r_output)
{
    // Hands the caller a value whose path, if there is one, is a new reference to be freed with
    // ZtPrintingFreePrintDeviceOutput.
    r_output = {Printer() != nullptr ? Printer()->GetDeviceOutputType() : kZtPrinterOutputDevice, nullptr};
    // Without a printer the kind is device, so this return also keeps the unguarded Printer() call
    // below from a null pointer.
    if (r_output.kind != kZtPrinterOutputFile) return;
    const char* path = Printer()->GetDeviceOutputPath();
    if (path == nullptr) path = "";
    // The path is read as UTF-8, matching the setter, which converts it to UTF-8. The job name,
    // font table and command go through native text instead.
    if (!ZtStringCreateWithBytes(reinterpret_cast<const uint8_t*>(path), uint32_t(strlen(path)),
                                 kZtStringEncodingUTF8, false, r_output.path)) {
        CatchPending();
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtPrintingSetPrintDeviceOutput(ZtExecContext& context, const ZtPrintDeviceOutput& output)
{
    if (Printer() == nullptr) return;
    // Stays null for each kind other than a file and for a file without a path, so the printer is
    // given null in those cases.
    char* path = nullptr;
    if (output.kind == kZtPrinterOutputFile && output.path != nullptr &&
        !ZtStringConvertToUTF8String(output.path, path)) {
        CatchPending();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (!Printer()->SetDeviceOutput(output.kind, path)) context.SetStatus(kZtExecStatusError);
    // Freed whether or not the printer accepted the output, so the text is valid only for the
    // length of that call.
    free(path);
}

void ZtPrintingGetPrintPageOrientation(ZtExecContext&, int32_t& r_orientation)
{
    r_orientation = Printer() != nullptr ? Printer()->GetOrientation() : 0;
}

void ZtPrintingSetPrintPageOrientation(ZtExecContext&, int32_t orientation)
{
    if (Printer() != nullptr) Printer()->SetOrientation(orientation);
}

void ZtPrintingGetPrintJobRanges(ZtExecContext& context, ZtPrinterPageRange& r_ranges)
{
    // The caller gets its own copy of the entries, to be freed with
    // ZtPrintingFreePrinterPageRange, and does not depend on the printer's array staying
    // unchanged.
    r_ranges = {0, nullptr};
    if (Printer() == nullptr) return;
    int32_t count = Printer()->GetPageRangeCount();
    // Only a positive count has entries to copy. Zero and the special counts are passed on as they
    // are, with a null array.
    if (count > 0) {
        r_ranges.ranges = new (std::nothrow) ZtRangeListEntry[uint32_t(count)];
        if (r_ranges.ranges == nullptr) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        for (int32_t index = 0; index < count; index += 1)
            r_ranges.ranges[index] = Printer()->GetPageRanges()[index];
    }
    r_ranges.count = count;
}

void ZtPrintingSetPrintJobRanges(ZtExecContext& context, const ZtPrinterPageRange& ranges)
{
    if (Printer() != nullptr && !Printer()->SetPageRanges(ranges.count, ranges.ranges))
        context.SetStatus(kZtExecStatusError);
}

void ZtPrintingGetPrintPageSize(ZtExecContext&, int32_t* r_size)
{
    // Width is stored first and height second, in the order the setter reads them. The fallback of
    // 612 by 792 is the same size as that of the page rectangle.
    r_size[0] = Printer() != nullptr ? Printer()->GetPageWidth() : 612;
    r_size[1] = Printer() != nullptr ? Printer()->GetPageHeight() : 792;
}

void ZtPrintingSetPrintPageSize(ZtExecContext&, const int32_t* size)
{
    if (Printer() != nullptr) Printer()->SetPageSize(size[0], size[1]);
}

void ZtPrintingGetPrintPageScale(ZtExecContext&, double& r_scale)
{
    r_scale = Printer() != nullptr ? Printer()->GetPageScale() : 1.0;
}

void ZtPrintingSetPrintPageScale(ZtExecContext&, double scale)
{
    if (Printer() != nullptr) Printer()->SetPageScale(scale);
}

void ZtPrintingGetPrintPageRectangle(ZtExecContext&, ZtRectangle& r_rectangle)
{
    r_rectangle = Printer() != nullptr ? Printer()->GetPageRectangle() : ZtRectangle{0, 0, 612, 792};
}

void ZtPrintingGetPrintDeviceRectangle(ZtExecContext& context, ZtRectangle& r_rectangle)
{
    // No separate device area is kept: this property gives the page rectangle, including its
    // fallback.
    ZtPrintingGetPrintPageRectangle(context, r_rectangle);
}

void ZtPrintingGetPrintJobName(ZtExecContext& context, ZtStringRef& r_name)
{
    GiveText(context, Printer() != nullptr ? Printer()->GetJobName() : nullptr, r_name);
}

void ZtPrintingSetPrintJobName(ZtExecContext& context, ZtStringRef name)
{
    char* text = nullptr;
    // The printer is tested before the conversion, so without one no text buffer is allocated that
    // this early return would have to free. The font table and command setters follow the same
    // order.
    if (Printer() == nullptr || !NativeText(context, name, text)) return;
    if (!Printer()->SetJobName(text)) context.SetStatus(kZtExecStatusError);
    free(text);
}

void ZtPrintingGetPrintJobCopies(ZtExecContext&, int16_t& r_copies)
{
    r_copies = int16_t(Printer() != nullptr ? Printer()->GetCopies() : 1);
}

void ZtPrintingSetPrintJobCopies(ZtExecContext&, int16_t copies)
{
    if (Printer() != nullptr) Printer()->SetCopies(copies);
}

void ZtPrintingGetPrintJobCollate(ZtExecContext&, bool& r_collate)
{
    // The property is false without a printer, because the null test ends the expression early.
    r_collate = Printer() != nullptr && Printer()->GetCollate();
}

void ZtPrintingSetPrintJobCollate(ZtExecContext&, bool collate)
{
    if (Printer() != nullptr) Printer()->SetCollate(collate);
}

void ZtPrintingGetPrintJobColor(ZtExecContext&, bool& r_color)
{
    // Here the null test yields true, so colour is the default without a printer; rows first works
    // in the same way.
    r_color = Printer() == nullptr || Printer()->GetColor();
}

void ZtPrintingSetPrintJobColor(ZtExecContext&, bool color)
{
    if (Printer() != nullptr) Printer()->SetColor(color);
}

void ZtPrintingGetPrintJobDuplex(ZtExecContext&, int32_t& r_duplex)
{
    r_duplex = Printer() != nullptr ? Printer()->GetDuplex() : 0;
}

void ZtPrintingSetPrintJobDuplex(ZtExecContext&, int32_t duplex)
{
    if (Printer() != nullptr) Printer()->SetDuplex(duplex);
}

// The argument is both input and output: it arrives pointing at the caller's storage, which
// receives the number, and is set to null when there is no page to report.
void ZtPrintingGetPrintJobPage(ZtExecContext&, int16_t*& x_page)
{
    // A number exists only while a job is open, and -1 from the printer also counts as none.
    if (Printer() == nullptr || !Printer()->IsJobOpen() || Printer()->GetPageNumber() == -1) {
        x_page = nullptr;
        return;
    }
    *x_page = int16_t(Printer()->GetPageNumber());
}

void ZtPrintingGetPrintDeviceSettings(ZtExecContext& context, ZtDataRef& r_settings)
{
    // Having no printer is no error here: the result stays null and the status is left alone, so
    // callers must accept null. The device name getter behaves alike.
    r_settings = nullptr;
    if (Printer() != nullptr && !Printer()->CopyDeviceSettings(r_settings)) {
        CatchPending();
        r_settings = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtPrintingSetPrintDeviceSettings(ZtExecContext&, ZtDataRef settings)
{
    if (Printer() != nullptr) Printer()->SetDeviceSettings(settings);
}

void ZtPrintingGetPrintDeviceName(ZtExecContext& context, ZtStringRef& r_name)
{
    r_name = nullptr;
    if (Printer() != nullptr && !Printer()->GetDeviceName(r_name)) {
        CatchPending();
        r_name = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtPrintingSetPrintDeviceName(ZtExecContext&, ZtStringRef name)
{
    // A null name is passed on as the empty string, so the printer is always given a string value.
    if (Printer() != nullptr) Printer()->SetDeviceName(name != nullptr ? name : kZtEmptyString);
}

void ZtPrintingGetPrintFontTable(ZtExecContext& context, ZtStringRef& r_table)
{
    GiveText(context, Printer() != nullptr ? Printer()->GetFontTable() : nullptr, r_table);
}

void ZtPrintingSetPrintFontTable(ZtExecContext& context, ZtStringRef table)
{
    char* text = nullptr;
    if (Printer() == nullptr || !NativeText(context, table, text)) return;
    if (!Printer()->SetFontTable(text)) context.SetStatus(kZtExecStatusError);
    free(text);
}

void ZtPrintingGetPrintGutters(ZtExecContext&, int32_t* r_gutters)
{
    r_gutters[0] = Printer() != nullptr ? Printer()->GetHorizontalGutter() : 36;
    r_gutters[1] = Printer() != nullptr ? Printer()->GetVerticalGutter() : 36;
}

void ZtPrintingSetPrintGutters(ZtExecContext&, const int32_t* gutters)
{
    if (Printer() != nullptr) Printer()->SetGutters(gutters[1], gutters[0]);
}

void ZtPrintingGetPrintMargins(ZtExecContext&, int32_t* r_margins)
{
    // The array must have room for four values. The setter hands them to the printer by index in
    // the same order.
    if (Printer() != nullptr)
        Printer()->GetMargins(r_margins);
    else
        r_margins[0] = r_margins[1] = r_margins[2] = r_margins[3] = 72;
}

void ZtPrintingSetPrintMargins(ZtExecContext&, const int32_t* margins)
{
    if (Printer() != nullptr) Printer()->SetMargins(margins[0], margins[1], margins[2], margins[3]);
}

void ZtPrintingGetPrintRowsFirst(ZtExecContext&, bool& r_rows_first)
{
    r_rows_first = Printer() == nullptr || Printer()->GetRowsFirst();
}

void ZtPrintingSetPrintRowsFirst(ZtExecContext&, bool rows_first)
{
    if (Printer() != nullptr) Printer()->SetRowsFirst(rows_first);
}

void ZtPrintingGetPrintScale(ZtExecContext&, double& r_scale)
{
    r_scale = Printer() != nullptr ? Printer()->GetScale() : 1.0;
}

void ZtPrintingSetPrintScale(ZtExecContext&, double scale)
{
    if (Printer() != nullptr) Printer()->SetScale(scale);
}

void ZtPrintingGetPrintCommand(ZtExecContext& context, ZtStringRef& r_command)
{
    GiveText(context, Printer() != nullptr ? Printer()->GetCommand() : nullptr, r_command);
}

void ZtPrintingSetPrintCommand(ZtExecContext& context, ZtStringRef command)
{
    char* text = nullptr;
    if (Printer() == nullptr || !NativeText(context, command, text)) return;
    if (!Printer()->SetCommand(text)) context.SetStatus(kZtExecStatusError);
    free(text);
}

void ZtPrintingGetPrintRotated(ZtExecContext&, bool& r_rotated)
{
    int32_t orientation = Printer() != nullptr ? Printer()->GetOrientation() : 0;
    // Derived from the page orientation rather than stored: 2 and 3 both count as rotated.
    r_rotated = orientation == 2 || orientation == 3;
}

void ZtPrintingSetPrintRotated(ZtExecContext&, bool rotated)
{
    // Shares its state with the page orientation, so it overwrites that setting: true stores 2
    // even where it was 3, and false stores 0.
    if (Printer() != nullptr) Printer()->SetOrientation(rotated ? 2 : 0);
}

void ZtPrintingGetPrintCardBorders(ZtExecContext&, bool& r_borders)
{
    r_borders = Printer() != nullptr && Printer()->GetCardBorders();
}

void ZtPrintingSetPrintCardBorders(ZtExecContext&, bool borders)
{
    if (Printer() != nullptr) Printer()->SetCardBorders(borders);
}

void ZtPrintingGetPrinterNames(ZtExecContext& context, ZtStringRef& r_names)
{
    r_names = nullptr;
    // Needs printing permission, unlike the other getters, and asks the screen rather than the
    // current printer, so it works without a printer being set.
    if (!context.EnsurePrintingIsAllowed()) return;
    if (g_screen == nullptr || !g_screen->ListPrinters(r_names)) {
        CatchPending();
        r_names = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// ---- Jobs.

void ZtPrintingExecOpenPrinting(ZtExecContext& context)
{
    if (context.EnsurePrintingIsAllowed() && Printer() != nullptr) Printer()->OpenJob(false);
}

void ZtPrintingExecOpenPrintingWithDialog(ZtExecContext& context, bool)
{
    if (Printer() == nullptr) return;
    ZtStringRef answer = nullptr;
    // ChoosePrinter reports failure through its return value and a cancel through a non-empty
    // answer, so both have to be looked at before a job is opened.
    if (!Printer()->ChoosePrinter(answer)) {
        CatchPending();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool cancelled = !ZtStringIsEmpty(answer);
    ZtValueRelease(answer);
    if (cancelled) {
        context.SetTheResultToCString("Cancel");
        return;
    }
    context.SetTheResultToEmpty();
    // Permission is checked after the dialog, so a script without it still has the dialog's
    // outcome handled first, but no job is opened.
    if (context.EnsurePrintingIsAllowed()) Printer()->OpenJob(false);
}

void ZtPrintingExecOpenPrintingToDestination(ZtExecContext& context, ZtStringRef format, ZtStringRef file,
                                             ZtArrayRef options)
{
    ZtCustomPrinter* printer = nullptr;
    // The new printer is made before the current one is given up, so when creation fails the
    // current printer stays in place.
    if (!ZtCustomPrinterCreateForDestination(format, file != nullptr ? file : kZtEmptyString, options,
                                             printer)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Must come before the assignment: called afterwards it would act on the new printer and undo
    // the switch.
    ZtPrinterReturnToDefault();
    g_currentPrinter = printer;
    if (context.EnsurePrintingIsAllowed()) printer->OpenJob(false);
}

void ZtPrintingExecClosePrinting(ZtExecContext&)
{
    // The job is closed before the return to the default printer, because Printer() would
    // otherwise name the default one and the custom printer's job would miss the call. Cancelling
    // and resetting depend on the same order.
    if (Printer() != nullptr) Printer()->CloseJob();
    ZtPrinterReturnToDefault();
}

void ZtPrintingExecCancelPrinting(ZtExecContext&)
{
    if (Printer() != nullptr) Printer()->CancelJob();
    ZtPrinterReturnToDefault();
}

void ZtPrintingExecResetPrinting(ZtExecContext&)
{
    if (Printer() != nullptr) Printer()->ResetJob();
    ZtPrinterReturnToDefault();
}

void ZtPrintingExecPrintBreak(ZtExecContext& context)
{
    // The stack is used only as a test: even a page break needs permission, a printer and an open
    // top stack.
    if (PrintableStack(context, nullptr) == nullptr) return;
    BusyPrinting busy(context);
    Printer()->PrintBreak();
}

void ZtPrintingExecPrintAllCards(ZtExecContext& context, ZtObject* stack, bool marked_only)
{
    ZtStack* target = PrintableStack(context, stack);
    if (target == nullptr) return;
    BusyPrinting busy(context);
    // A null source rectangle asks for whole cards; the variant below passes a rectangle instead.
    Printer()->PrintAllCards(target, marked_only, nullptr);
}

void ZtPrintingExecPrintRectOfAllCards(ZtExecContext& context, ZtObject* stack, bool marked_only,
                                       ZtPoint top_left, ZtPoint bottom_right)
{
    ZtStack* target = PrintableStack(context, stack);
    if (target == nullptr) return;
    BusyPrinting busy(context);
    ZtRectangle source = RectangleOf(top_left, bottom_right);
    // The rectangle is a local variable, so the pointer is good only until this call returns.
    Printer()->PrintAllCards(target, marked_only, &source);
}

void ZtPrintingExecPrintCard(ZtExecContext& context, ZtObject* card)
{
    ZtCard* target = PrintableCard(context, card);
    if (target == nullptr) return;
    BusyPrinting busy(context);
    Printer()->PrintCard(target, nullptr);
}

void ZtPrintingExecPrintRectOfCard(ZtExecContext& context, ZtObject* card, ZtPoint top_left,
                                   ZtPoint bottom_right)
{
    ZtCard* target = PrintableCard(context, card);
    if (target == nullptr) return;
    BusyPrinting busy(context);
    ZtRectangle source = RectangleOf(top_left, bottom_right);
    Printer()->PrintCard(target, &source);
}

void ZtPrintingExecPrintSomeCards(ZtExecContext& context, int32_t count)
{
    // The printer is given just the count, without a stack, so the open top stack serves here only
    // as a condition for printing.
    if (PrintableStack(context, nullptr) == nullptr) return;
    BusyPrinting busy(context);
    Printer()->PrintSomeCards(count, nullptr);
}

void ZtPrintingExecPrintRectOfSomeCards(ZtExecContext& context, int32_t count, ZtPoint top_left,
                                        ZtPoint bottom_right)
{
    if (PrintableStack(context, nullptr) == nullptr) return;
    BusyPrinting busy(context);
    ZtRectangle source = RectangleOf(top_left, bottom_right);
    Printer()->PrintSomeCards(count, &source);
}

void ZtPrintingExecPrintCardIntoRect(ZtExecContext& context, ZtObject* card, ZtRectangle destination)
{
    ZtCard* target = PrintableCard(context, card);
    if (target == nullptr) return;
    BusyPrinting busy(context);
    // The source is the card's full rectangle, while the variant below takes a part of the card
    // from two corners.
    Printer()->PrintCardIntoRect(target, target->GetRect(), destination);
}

void ZtPrintingExecPrintRectOfCardIntoRect(ZtExecContext& context, ZtObject* card, ZtPoint top_left,
                                           ZtPoint bottom_right, ZtRectangle destination)
{
    ZtCard* target = PrintableCard(context, card);
    if (target == nullptr) return;
    BusyPrinting busy(context);
    Printer()->PrintCardIntoRect(target, RectangleOf(top_left, bottom_right), destination);
}

void ZtPrintingExecPrintAnchor(ZtExecContext& context, ZtStringRef name, ZtPoint point)
{
    // Anchors, links and bookmarks need no open stack and show no busy cursor. Without a printer
    // they do nothing and raise no error from here.
    if (!context.EnsurePrintingIsAllowed() || Printer() == nullptr) return;
    Printer()->PrintAnchor(name, point.x, point.y);
}

void ZtPrintingExecPrintLink(ZtExecContext& context, uint32_t type, ZtStringRef destination,
                             ZtRectangle rectangle)
{
    if (!context.EnsurePrintingIsAllowed() || Printer() == nullptr) return;
    // Changes origin and size into edges: x 10 with width 100 gives 10 and 110. The origin is
    // converted to double first, so the sum is not made in integers.
    ZtPrinterRectangle area = {double(rectangle.x), double(rectangle.y),
                               double(rectangle.x) + rectangle.width, double(rectangle.y) + rectangle.height};
    // Type 2 is a URL; types 0 and 1 both become anchor links.
    Printer()->PrintLink(destination, area, type == 2 ? kZtPrinterLinkUrl : kZtPrinterLinkAnchor);
}

void ZtPrintingExecPrintNativeBookmark(ZtExecContext& context, ZtStringRef title, uint32_t level,
                                       ZtPoint point, bool closed)
{
    if (!context.EnsurePrintingIsAllowed() || Printer() == nullptr) return;
    Printer()->PrintBookmark(title, point.x, point.y, level, closed);
}

void ZtPrintingExecPrintUnicodeBookmark(ZtExecContext& context, ZtDataRef title, uint32_t level,
                                        ZtPoint point, bool closed)
{
    ZtStringRef text = nullptr;
    // Decoding precedes the permission and printer checks, which are left to the native variant,
    // so bad data sets an error status even when nothing could be printed.
    if (!ZtStringDecode(title, kZtStringEncodingUTF16, false, text)) {
        CatchPending();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtPrintingExecPrintNativeBookmark(context, text, level, point, closed);
    // The decoded text is owned here and released after the call, including when the native
    // variant returned early.
    ZtValueRelease(text);
}

namespace {

// The printer or page-setup dialog: the platform's when system dialogs are on and the screen has
// them, else the script dialog stack. A non-empty answer (a cancel) leaves "Cancel" in the result.
void AnswerPrinting(ZtExecContext& context, bool as_sheet, bool page_setup)
{
    // Both dialogs share this path and differ only in the script stack and kind used, or in the
    // printer method called. The sheet flag matters only to the script dialog.
    if (!context.EnsurePrintingIsAllowed()) return;
    ZtStringRef answer = nullptr;
    if (!g_screenFeatures[2] || g_screen == nullptr || !g_screen->HasFeature(3)) {
        const char* stack = page_setup ? "Page Setup Dialog" : "Print Dialog";
        const char* kind = page_setup ? "pagesetup" : "printer";
        // The error state is tested in addition to the return value, so a script error inside the
        // dialog also ends the command, leaving "it" and "the result" unset by this function.
        if (!ZtDialogExecCustomAnswerDialog(context, stack, kind, as_sheet, answer) || context.HasError()) {
            ZtValueRelease(answer);
            return;
        }
    } else {
        // A missing printer counts as a failed dialog and ends in an error status, not in a
        // cancel.
        bool ran = Printer() != nullptr &&
                   (page_setup ? Printer()->ChoosePageSetup(answer) : Printer()->ChoosePrinter(answer));
        if (!ran) {
            CatchPending();
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    // "It" receives the answer in either case, so after a cancel it holds the non-empty answer
    // while "the result" says "Cancel".
    context.SetItToValue(answer);
    if (ZtStringIsEmpty(answer))
        context.SetTheResultToEmpty();
    else
        context.SetTheResultToCString("Cancel");
    ZtValueRelease(answer);
}

} // namespace

void ZtPrintingExecAnswerPrinter(ZtExecContext& context, bool as_sheet)
{
    AnswerPrinting(context, as_sheet, false);
}

void ZtPrintingExecAnswerPageSetup(ZtExecContext& context, bool as_sheet)
{
    AnswerPrinting(context, as_sheet, true);
}
