// The answer and ask dialogs: each request becomes a message text in the dialog data, and a dialog
// stack of a fixed name opens modally (or as a sheet) to read it and leave its answer there. File,
// folder and colour requests take the system's common dialogs instead when the screen has them.

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/common_dialogs.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"

namespace {

// The stack modes of a modal dialog and of a sheet.
constexpr uint32_t kModeModal = 5;
// In CustomDialog this mode goes with the reference stack as the parent; the modal mode is given a
// null parent instead.
constexpr uint32_t kModeSheet = 6;

// The screen features of the file and folder dialogs and of the colour dialog.
constexpr uint32_t kFeatureFileDialogs = 1;
constexpr uint32_t kFeatureColorDialog = 2;

// The notification kinds the statements' kind keywords index.
const char* const kNotifyKinds[] = {"plain",   "clear",    "color",       "effect",   "error",
                                    "file",    "folder",   "information", "password", "printer",
                                    "program", "question", "record",      "titled",   "warning"};

// Gives a reference the caller must release. When the string can't be created it falls back to a
// retained empty string, so callers need no failure path of their own.
ZtStringRef Text(const char* text)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithCString(text, string)) string = ZtRetain(kZtEmptyString);
    return string;
}

// Joins texts with line feeds.
bool JoinLines(const ZtStringRef* texts, uint32_t count, ZtStringRef& r_text)
{
    // A null text is joined as an empty line, so the position of every later text holds: "a",
    // null, "c" gives "a", an empty line, "c". A count of 0 gives the empty string and never reads
    // the array, which may then be null.
    ZtStringRef joined = nullptr;
    if (!ZtStringCreateMutable(0, joined)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if ((i > 0 && !ZtStringAppendChar(joined, '\n')) ||
            !ZtStringAppend(joined, texts[i] != nullptr ? texts[i] : kZtEmptyString)) {
            ZtValueRelease(joined);
            return false;
        }
    }
    // On success the mutable string is consumed here, so only the failing branch still has it to
    // release.
    if (!ZtStringCopyAndRelease(joined, r_text)) {
        ZtValueRelease(joined);
        return false;
    }
    return true;
}

// The search starts from the stack that holds the context's object and falls back to the default
// stack when there is no such object or stack. Null means that there was nothing to search from or
// that no stack of that name was found.
ZtStack* DialogStack(ZtExecContext& context, ZtNameRef name)
{
    ZtObject* object = context.GetObject();
    ZtStack* stack = object != nullptr ? object->GetStack() : nullptr;
    if (stack == nullptr) stack = g_defaultStack;
    return stack != nullptr ? stack->FindStackByName(name) : nullptr;
}

// Sends the request "verb kind" with its arguments, each after a NUL character, to the dialog
// stack of that name and answers what it left in the dialog data (or the request itself when no
// such stack exists). False, with status 0 and no error entry, when any step fails.
bool CustomDialog(ZtExecContext& context, const char* verb, const char* stack_name, ZtStringRef kind,
                  bool sheet, const ZtStringRef* arguments, uint32_t count, ZtStringRef& r_answer)
{
    // Every failing step ends here after releasing what it holds. Only the status changes;
    // r_answer is left as the caller set it.
    auto fail = [&context] {
        context.SetStatus(kZtExecStatusError);
        return false;
    };
    // Builds the request text. For verb "answer", kind "color" and the arguments "Pick" and
    // "255,0,0" it is "answer color", NUL, "Pick", NUL, "255,0,0".
    ZtStringRef message = nullptr;
    if (!ZtStringCreateMutable(0, message)) return fail();
    bool built = ZtStringAppendFormat(message, "%s ", verb) && ZtStringAppend(message, kind);
    for (uint32_t i = 0; built && i < count; ++i) {
        // The NUL is written for a null argument too, so the dialog stack can read arguments by
        // position: title, null, filter gives two NULs in a row and the filter is still the third
        // argument.
        built = ZtStringAppendChar(message, 0) &&
                (arguments[i] == nullptr || ZtStringAppend(message, arguments[i]));
    }
    // From here the function owns `request` instead of `message`. Each later path must either
    // release it or hand it to the caller as the answer.
    ZtStringRef request = nullptr;
    if (!built || !ZtStringCopyAndRelease(message, request)) {
        ZtValueRelease(message);
        return fail();
    }
    if (g_dialogDataVariable == nullptr) {
        ZtValueRelease(request);
        return fail();
    }
    // The request must be in the variable before the stack opens, because the dialog reads it
    // there and later overwrites the same variable with its answer.
    g_dialogDataVariable->SetValue(request);

    ZtNameRef name = nullptr;
    ZtStringRef name_text = Text(stack_name);
    bool named = ZtNameCreateAndRelease(name_text, name);
    ZtStack* dialog = named ? DialogStack(context, name) : nullptr;
    ZtValueRelease(name);
    // Tracing is switched off while the dialog stack is looked up and run, and the earlier value
    // is put back afterwards. A failure to open is therefore kept in `opened` and acted on only
    // after the restore; returning earlier would leave tracing off.
    bool tracing = g_debuggerTracing;
    g_debuggerTracing = false;
    bool opened = true;
    if (dialog != nullptr) {
        // The dialog is placed relative to the default stack if that has a window, otherwise to
        // the top open stack. With no stack at all the rectangle is all zeros and a sheet gets a
        // null parent.
        ZtStack* reference = g_defaultStack;
        if ((reference == nullptr || !reference->HasWindow()) && g_openStacks != nullptr)
            reference = g_openStacks->GetTopStack();
        ZtRectangle rect = reference != nullptr ? reference->GetRect() : ZtRectangle{0, 0, 0, 0};
        // The calling context is on the context stack while the dialog runs. The pop is tied to a
        // successful push, since an unmatched pop would remove some other context.
        bool pushed = ZtExecContextStackPush(&context);
        uint32_t status =
            dialog->OpenWithMode(rect, sheet ? kModeSheet : kModeModal, sheet ? reference : nullptr);
        if (pushed) ZtExecContextStackPop();
        opened = status == kZtExecStatusNormal;
    }
    g_debuggerTracing = tracing;
    if (!opened) {
        ZtValueRelease(request);
        return fail();
    }
    // The reference to the request passes to the caller here, so it is not released. `opened` is
    // still true in this case because nothing was opened.
    if (dialog == nullptr) {
        r_answer = request;
        return true;
    }
    ZtValueRelease(request);
    ZtStringRef answer = nullptr;
    // The dialog stack may have left a value that is not a string, so it is converted. The new
    // string belongs to the caller, and a failed conversion counts as a failed dialog.
    if (!context.ConvertToString(g_dialogDataVariable->GetValueRef(), answer)) return fail();
    r_answer = answer;
    return true;
}

// Checked after a dialog has run: with an error pending in the context, the answer is dropped and
// "it" and "the result" keep their values.
bool Stopped(ZtExecContext& context)
{
    return context.HasError();
}

// Both values are set, so a script that looks only at "it" finds it empty, and one that looks at
// "the result" can tell a cancel from a completed dialog, which leaves that empty or holding the
// file type.
void Cancel(ZtExecContext& context)
{
    context.SetItToEmpty();
    context.SetTheResultToCString("Cancel");
}

// An answer dialog's outcome: a non-empty answer goes into "it", an empty one is a cancel.
void GiveAnswer(ZtExecContext& context, ZtStringRef answer)
{
    if (ZtStringIsEmpty(answer)) {
        Cancel(context);
    } else {
        context.SetItToValue(answer);
        context.SetTheResultToEmpty();
    }
}

// Runs a scripted answer dialog and stores its outcome. The arguments are only borrowed: the
// caller releases them afterwards, and null entries are allowed. When CustomDialog fails, the
// status is already set and neither "it" nor "the result" is touched.
void RunAnswer(ZtExecContext& context, const char* stack, const char* kind, bool sheet,
               const std::vector<ZtStringRef>& arguments)
{
    ZtStringRef kind_text = Text(kind);
    ZtStringRef answer = nullptr;
    bool ran = CustomDialog(context, "answer", stack, kind_text, sheet, arguments.data(),
                            uint32_t(arguments.size()), answer);
    ZtValueRelease(kind_text);
    if (ran && !Stopped(context)) GiveAnswer(context, answer);
    ZtValueRelease(answer);
}

// Differs from RunAnswer in how a cancel is recognised: an empty answer is valid here and goes
// into "it" with an empty result, and only the `cancelled` flag leads to Cancel.
void RunAsk(ZtExecContext& context, const char* stack, const char* kind, bool sheet,
            const std::vector<ZtStringRef>& arguments)
{
    bool cancelled = false;
    ZtStringRef answer = nullptr;
    bool ran = ZtDialogExecCustomAskDialog(context, stack, kind, sheet, arguments.data(),
                                           uint32_t(arguments.size()), cancelled, answer);
    if (ran && !Stopped(context)) {
        if (cancelled) {
            Cancel(context);
        } else {
            context.SetItToValue(answer);
            context.SetTheResultToEmpty();
        }
    }
    ZtValueRelease(answer);
}

// A system dialog needs both its switch in g_screenFeatures and support from the current screen;
// otherwise the callers use the script dialog stacks. Any feature other than the file dialogs is
// looked up in the second switch, so a new feature value needs its own case here.
bool SystemDialogs(uint32_t feature)
{
    bool switched_on = feature == kFeatureFileDialogs ? g_screenFeatures[0] : g_screenFeatures[1];
    return switched_on && g_screen != nullptr && g_screen->HasFeature(feature);
}

// The system file dialog's outcome: the chosen path into "it" and the chosen type into "the result";
// "Cancel" when nothing was chosen.
void GiveSystemFile(ZtExecContext& context, ZtStringRef result, ZtStringRef type)
{
    // Null and the exact text "Cancel" both count as nothing chosen. The comparison respects case,
    // so "cancel" would be taken as a chosen path.
    if (result == nullptr || ZtStringIsEqualToCString(result, "Cancel", kZtStringOptionCompareExact)) {
        Cancel(context);
    } else {
        context.SetItToValue(result);
        if (type != nullptr && !ZtStringIsEmpty(type)) {
            context.SetTheResultToValue(type);
        } else {
            context.SetTheResultToEmpty();
        }
    }
    // This function takes over both references and releases them on either path, so its callers
    // must not release or use them afterwards.
    ZtValueRelease(result);
    ZtValueRelease(type);
}

// The type strings split at line feeds, every piece in order.
std::vector<ZtStringRef> SplitTypes(const ZtStringRef* types, uint32_t count)
{
    // Two entries, the first holding "a" and "b" on separate lines and the second "c", give the
    // three pieces a, b, c. Null entries and entries that can't be split are left out.
    std::vector<ZtStringRef> pieces;
    for (uint32_t i = 0; i < count; ++i) {
        ZtProperListRef parts = nullptr;
        if (types[i] == nullptr ||
            !ZtStringSplitByDelimiter(types[i], kZtLineEndString, kZtStringOptionCompareExact, parts))
            continue;
        // The fetched elements belong to the list, which is released below, so each piece is
        // retained to outlive it. The caller gives these references back through ReleaseAll.
        for (uint32_t j = 0; j < ZtProperListGetLength(parts); ++j)
            pieces.push_back(ZtRetain(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(parts, j))));
        ZtValueRelease(parts);
    }
    return pieces;
}

// The vector is cleared as well, so no released pointer stays in it and a second call does
// nothing.
void ReleaseAll(std::vector<ZtStringRef>& strings)
{
    for (ZtStringRef string : strings)
        ZtValueRelease(string);
    strings.clear();
}

// Answers one of the shared constants without retaining it, so callers pass it on and must not
// release it. A null prompt counts as left to right and gives false.
ZtStringRef RightToLeftFlag(ZtStringRef prompt)
{
    return prompt != nullptr && !ZtStringResolvesLeftToRight(prompt) ? kZtTrueString : kZtFalseString;
}

void FileWithTypes(ZtExecContext& context, bool plural, bool save, ZtStringRef prompt, ZtStringRef initial,
                   const ZtStringRef* types, uint32_t type_count, ZtStringRef title, bool sheet)
{
    // The disk access check comes before any dialog opens or any type is split, so a refusal
    // returns with nothing to release.
    if (!context.EnsureDiskAccessIsAllowed()) return;
    std::vector<ZtStringRef> pieces = SplitTypes(types, type_count);
    // The system dialog takes the types as separate pieces, the script dialog as one text joined
    // by line feeds. Each way out of the function has to release the pieces.
    if (SystemDialogs(kFeatureFileDialogs)) {
        ZtStringRef result = nullptr;
        ZtStringRef type = nullptr;
        uint32_t flags =
            (plural ? uint32_t(kZtDialogFlagMultiple) : 0u) | (sheet ? uint32_t(kZtDialogFlagSheet) : 0u);
        if (save) {
            ZtDialogAskFileWithTypes(prompt, title, pieces.data(), uint32_t(pieces.size()), initial, flags,
                                     result, type);
        } else {
            ZtDialogAnswerFileWithTypes(prompt, title, pieces.data(), uint32_t(pieces.size()), initial, flags,
                                        result, type);
        }
        GiveSystemFile(context, result, type);
        ReleaseAll(pieces);
        return;
    }
    ZtStringRef joined = nullptr;
    if (!JoinLines(pieces.data(), uint32_t(pieces.size()), joined)) {
        ReleaseAll(pieces);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The joined text is a string of its own, so the pieces can go before the dialog runs.
    ReleaseAll(pieces);
    // The File Selector stack gets title, prompt, filter, initial path and types in that order.
    // The filter is null here to keep the types in fifth place; FileWithFilter fills the third
    // place and leaves the fifth null.
    std::vector<ZtStringRef> arguments = {title, prompt, nullptr, initial, joined};
    if (save) {
        RunAsk(context, "File Selector", "file", sheet, arguments);
    } else {
        RunAnswer(context, "File Selector", plural ? "files" : "file", sheet, arguments);
    }
    ZtValueRelease(joined);
}

void FileWithFilter(ZtExecContext& context, bool plural, bool save, ZtStringRef prompt, ZtStringRef initial,
                    ZtStringRef filter, ZtStringRef title, bool sheet)
{
    // Follows the same path as FileWithTypes, but the filter is passed through unchanged, so there
    // are no pieces to split, join or release.
    if (!context.EnsureDiskAccessIsAllowed()) return;
    if (SystemDialogs(kFeatureFileDialogs)) {
        ZtStringRef result = nullptr;
        ZtStringRef type = nullptr;
        uint32_t flags =
            (plural ? uint32_t(kZtDialogFlagMultiple) : 0u) | (sheet ? uint32_t(kZtDialogFlagSheet) : 0u);
        if (save) {
            ZtDialogAskFileWithFilter(prompt, title, filter, initial, flags, result, type);
        } else {
            ZtDialogAnswerFileWithFilter(prompt, title, filter, initial, flags, result, type);
        }
        GiveSystemFile(context, result, type);
        return;
    }
    std::vector<ZtStringRef> arguments = {title, prompt, filter, initial, nullptr};
    if (save) {
        RunAsk(context, "File Selector", "file", sheet, arguments);
    } else {
        RunAnswer(context, "File Selector", plural ? "files" : "file", sheet, arguments);
    }
}

} // namespace

// The starting colour differs by path when `initial` is null: the system dialog starts from the
// pen colour, while the Color Chooser stack is sent an empty text.
void ZtDialogExecAnswerColor(ZtExecContext& context, const ZtColor* initial, ZtStringRef title, bool as_sheet)
{
    if (SystemDialogs(kFeatureColorDialog)) {
        ZtColor start = initial != nullptr ? *initial : g_penColor;
        bool chosen = false;
        ZtColor color{};
        if (!ZtDialogChooseColor(start, chosen, color)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        if (!chosen) {
            Cancel(context);
            return;
        }
        ZtStringRef text = nullptr;
        // The shift keeps the high byte of each channel, so 65280 becomes 255 and 32768 becomes
        // 128. The text has the same form as the one sent to the Color Chooser stack below.
        if (!ZtStringFormat(text, "%d,%d,%d", color.red >> 8, color.green >> 8, color.blue >> 8)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        context.SetItToValue(text);
        context.SetTheResultToEmpty();
        ZtValueRelease(text);
        return;
    }
    ZtStringRef start = nullptr;
    if (initial == nullptr) {
        start = ZtRetain(kZtEmptyString);
    } else if (!ZtStringFormat(start, "%d,%d,%d", initial->red >> 8, initial->green >> 8,
                               initial->blue >> 8)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // `start` is only borrowed by the argument list, so it is released after the dialog has
    // finished.
    RunAnswer(context, "Color Chooser", "color", as_sheet, {title, start});
    ZtValueRelease(start);
}

void ZtDialogExecAnswerFileWithTypes(ZtExecContext& context, bool plural, ZtStringRef prompt,
                                     ZtStringRef initial, const ZtStringRef* types, uint32_t type_count,
                                     ZtStringRef title, bool as_sheet)
{
    FileWithTypes(context, plural, false, prompt, initial, types, type_count, title, as_sheet);
}

void ZtDialogExecAnswerFileWithFilter(ZtExecContext& context, bool plural, ZtStringRef prompt,
                                      ZtStringRef initial, ZtStringRef filter, ZtStringRef title,
                                      bool as_sheet)
{
    FileWithFilter(context, plural, false, prompt, initial, filter, title, as_sheet);
}

void ZtDialogExecAnswerFolder(ZtExecContext& context, bool plural, ZtStringRef prompt, ZtStringRef initial,
                              ZtStringRef title, bool as_sheet)
{
    if (!context.EnsureDiskAccessIsAllowed()) return;
    if (SystemDialogs(kFeatureFileDialogs)) {
        ZtStringRef result = nullptr;
        ZtStringRef cancel = nullptr;
        uint32_t flags =
            (plural ? uint32_t(kZtDialogFlagMultiple) : 0u) | (as_sheet ? uint32_t(kZtDialogFlagSheet) : 0u);
        ZtDialogAnswerFolder(prompt, title, initial, flags, result, cancel);
        // The second output is not needed, because GiveSystemFile recognises a cancel from
        // `result` alone. It is still a reference to release. The null type passed next leaves
        // "the result" empty after a choice.
        ZtValueRelease(cancel);
        GiveSystemFile(context, result, nullptr);
        return;
    }
    // The null holds the filter's place, so the initial folder is the fourth argument, just as the
    // initial path is for the file requests.
    RunAnswer(context, "File Selector", plural ? "folders" : "folder", as_sheet,
              {title, prompt, nullptr, initial});
}

void ZtDialogExecAnswerNotify(ZtExecContext& context, uint32_t kind, ZtStringRef prompt,
                              const ZtStringRef* buttons, uint32_t button_count, ZtStringRef title,
                              bool as_sheet)
{
    // The button labels travel as one argument, one label per line in the order given. A null
    // `buttons` is treated as no buttons whatever the count says, which gives an empty text.
    ZtStringRef labels = nullptr;
    if (!JoinLines(buttons, buttons != nullptr ? button_count : 0, labels)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // `kind` indexes kNotifyKinds, so its order must match the numbers the statements pass: 11 is
    // "question" and 14, the last, is "warning". Anything from 15 up becomes "plain" instead of
    // reading past the table.
    const char* kind_name =
        kind < sizeof(kNotifyKinds) / sizeof(kNotifyKinds[0]) ? kNotifyKinds[kind] : "plain";
    RunAnswer(context, "Answer Dialog", kind_name, as_sheet,
              {title, prompt, labels, RightToLeftFlag(prompt)});
    ZtValueRelease(labels);
}

void ZtDialogExecAskPassword(ZtExecContext& context, bool clear, ZtStringRef prompt, ZtStringRef answer, bool,
                             ZtStringRef title, bool as_sheet)
{
    // `clear` only changes the kind word in the request, "ask clear" or "ask password"; the same
    // Ask Dialog stack serves both.
    RunAsk(context, "Ask Dialog", clear ? "clear" : "password", as_sheet, {title, prompt, answer});
}

void ZtDialogExecAskFile(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial, ZtStringRef title,
                         bool as_sheet)
{
    // Without a filter this is the filter request with a null third argument. An ask request names
    // a single file, so `plural` is false in all three ask file operations.
    FileWithFilter(context, false, true, prompt, initial, nullptr, title, as_sheet);
}

void ZtDialogExecAskFileWithFilter(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial,
                                   ZtStringRef filter, ZtStringRef title, bool as_sheet)
{
    FileWithFilter(context, false, true, prompt, initial, filter, title, as_sheet);
}

void ZtDialogExecAskFileWithTypes(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial,
                                  const ZtStringRef* types, uint32_t type_count, ZtStringRef title,
                                  bool as_sheet)
{
    FileWithTypes(context, false, true, prompt, initial, types, type_count, title, as_sheet);
}

void ZtDialogExecAskQuestion(ZtExecContext& context, uint32_t kind, ZtStringRef prompt, ZtStringRef answer,
                             bool, ZtStringRef title, bool as_sheet)
{
    const char* kind_name =
        kind < sizeof(kNotifyKinds) / sizeof(kNotifyKinds[0]) ? kNotifyKinds[kind] : "plain";
    // The fourth argument tells the dialog whether the prompt resolves to right to left, the same
    // place it has in an answer request.
    RunAsk(context, "Ask Dialog", kind_name, as_sheet, {title, prompt, answer, RightToLeftFlag(prompt)});
}

void ZtDialogGetColorDialogColors(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_values)
{
    // The buffer holds the 16 colours of the dialog; `count` says how many were filled in and sets
    // the length of the array given out.
    ZtColor colors[16];
    uint32_t count = 0;
    ZtDialogGetCustomColors(colors, count);
    ZtStringRef* values = nullptr;
    if (!ZtMemoryNewArray(count, values)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const ZtColor& color = colors[i];
        bool black = color.red == 0 && color.green == 0 && color.blue == 0;
        if (black) {
            values[i] = ZtRetain(kZtEmptyString);
        } else if (!ZtStringFormat(values[i], "%d,%d,%d", color.red, color.green, color.blue)) {
            // The entry that failed holds no string, so only those before it are released, then
            // the array. The outputs are written after the loop, so a failure leaves them
            // untouched.
            for (uint32_t j = 0; j < i; ++j)
                ZtValueRelease(values[j]);
            ZtMemoryDeleteArray(values);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    // The caller now owns the array and one reference in each entry, the empty strings for black
    // included.
    r_count = count;
    r_values = values;
}

void ZtDialogSetColorDialogColors(ZtExecContext&, uint32_t count, const ZtStringRef* values)
{
    // All 16 colours start black and all are handed over, so a short list also resets the rest.
    // "255,0,0", an empty text, "x", "0,0,255" gives red and then black, ends at "x", and the last
    // text is not read.
    ZtColor colors[16] = {};
    for (uint32_t i = 0; i < 16 && i < count; ++i) {
        if (values[i] == nullptr || ZtStringIsEmpty(values[i])) continue;
        // A text that is no colour ends the list; the entries after it stay black.
        if (!ZtScreen::ParseColor(values[i], colors[i])) break;
    }
    ZtDialogSetCustomColors(colors);
}

// Sends the bare request "answer <kind>" without arguments. Unlike RunAnswer it leaves "it" and
// "the result" alone and does not treat an empty answer as a cancel; both are left to the caller.
bool ZtDialogExecCustomAnswerDialog(ZtExecContext& context, const char* stack, const char* kind, bool as_sheet,
                                    ZtStringRef& r_answer)
{
    ZtStringRef kind_text = Text(kind);
    bool ran = CustomDialog(context, "answer", stack, kind_text, as_sheet, nullptr, 0, r_answer);
    ZtValueRelease(kind_text);
    return ran;
}

bool ZtDialogExecCustomAskDialog(ZtExecContext& context, const char* stack, const char* kind, bool as_sheet,
                                 const ZtStringRef* arguments, uint32_t count, bool& r_cancelled,
                                 ZtStringRef& r_answer)
{
    ZtStringRef kind_text = Text(kind);
    ZtStringRef answer = nullptr;
    bool ran = CustomDialog(context, "ask", stack, kind_text, as_sheet, arguments, count, answer);
    ZtValueRelease(kind_text);
    // The outputs are written only once the dialog has run, so on failure `r_cancelled` and
    // `r_answer` keep the caller's values.
    if (!ran) return false;
    // An ask dialog answers one NUL character for a cancel.
    r_cancelled = ZtStringGetLength(answer) == 1 && ZtStringGetCharAtIndex(answer, 0) == 0;
    r_answer = answer;
    return true;
}
