// The recording doubles of the query operations.

#include "tests/statements/query_operation_doubles.h"

#include "engine/exec/files.h"
#include "engine/exec/graphics.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/text_fonts.h"
#include "engine/objects/object.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Record appends here for every double, and CheckRun reads it back through ZtQueryCalls. The log,
// the known object and the failure flag are shared by all doubles, so each test has to reset them.
std::vector<std::string> s_calls;
// Borrowed and compared by address only; the object is never read through this pointer.
ZtObject* s_known = nullptr;
// A one-shot flag: the first Record that finds it set clears it again.
bool s_fail_next = false;

std::string Text(ZtStringRef text)
{
    return text == nullptr ? "<none>" : ZtTestUtf8(text);
}
std::string Text(ZtNameRef name)
{
    return name == nullptr ? "<none>" : ZtTestUtf8(ZtNameGetString(name));
}
std::string Text(ZtObject* object)
{
    if (object == nullptr) return "<none>";
    return object == s_known ? "me" : std::to_string(object->GetType());
}
std::string Text(uint32_t number)
{
    return std::to_string(number);
}
std::string Text(int32_t number)
{
    return std::to_string(number);
}
// Without this overload a bool would be promoted to int and logged as 1 or 0.
std::string Text(bool flag)
{
    return flag ? "true" : "false";
}
// Takes text that a double has already formatted. Without it a character pointer could convert to
// bool and be logged as "true".
std::string Text(const char* text)
{
    return text;
}
std::string Text(ZtPoint point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// The core of the doubles: writes the line, then tells the caller whether to answer. With the name
// "anchor", the text "a" and the point 10,20 the line is "anchor|a|10,20"; with no arguments it is
// the bare name.
template <typename... Arguments> bool Record(ZtExecContext& context, const char* name, Arguments... arguments)
{
    // The fold over the comma operator runs left to right, so the log keeps the order in which the
    // double passes its arguments.
    std::string line = name;
    ((line += '|', line += Text(arguments)), ...);
    // Logged before the failure check, so a call that is made to fail still shows up in the log.
    s_calls.push_back(line);
    if (!s_fail_next) return true;
    // Cleared before returning, so only this call fails and the next one succeeds again.
    s_fail_next = false;
    // Sets the status alone and adds no entry to an error list, so a test can tell this failure
    // from one that reports a code.
    context.SetStatus(kZtExecStatusError);
    return false;
}

// The new string belongs to whoever receives the result. What r_result held before is overwritten
// without a release, so it must not own anything on entry.
void Answer(ZtStringRef& r_result, const char* text)
{
    r_result = ZtTestString(text);
}
// The string made here is given up to the name creation, which is why it is not released
// separately.
void Answer(ZtNameRef& r_result, const char* text)
{
    ZtNameCreateAndRelease(ZtTestString(text), r_result);
}

} // namespace

// A reference to the live log, not a snapshot: later calls and a clear show through it.
const std::vector<std::string>& ZtQueryCalls()
{
    return s_calls;
}

// Also drops a failure that was requested but not used, which would otherwise hit the first call
// of the next test. The known object stays as it is.
void ZtQueryClearCalls()
{
    s_calls.clear();
    s_fail_next = false;
}

// The pointer has to be reset before the object goes away, as the fixture does in its teardown;
// otherwise another object at the same address would be logged as "me".
void ZtQuerySetKnownObject(ZtObject* object)
{
    s_known = object;
}

// Stays pending until some double runs or the log is cleared. Asking twice before a call still
// fails one call only.
void ZtQueryFailNextCall()
{
    s_fail_next = true;
}

// ---- Interface.

void ZtInterfaceEvalWithin(ZtExecContext& context, ZtObjectRef object, ZtPoint point, bool& r_result)
{
    // The part id is reduced to whether there is one, so a line reads "within|me|false|1,2" for a
    // whole object. The result is written only on success.
    if (Record(context, "within", object.object, object.part_id != 0, point)) r_result = true;
}

void ZtInterfaceEvalIntersect(ZtExecContext& context, ZtObject* object, uint32_t, ZtObject* other, uint32_t,
                              bool& r_result)
{
    // Both part ids are left unnamed and out of the log, so a test sees which objects were
    // compared but not which parts.
    if (Record(context, "intersect", object, other)) r_result = true;
}

void ZtInterfaceEvalIntersectWithThreshold(ZtExecContext& context, ZtObject* object, uint32_t,
                                           ZtObject* other, uint32_t, ZtStringRef threshold, bool& r_result)
{
    // Answers false where the form without a threshold answers true, so the script's own result
    // also shows which of the two ran.
    if (Record(context, "intersectthreshold", object, other, threshold)) r_result = false;
}

void ZtInterfaceEvalMouse(ZtExecContext& context, int32_t button, ZtNameRef& r_result)
{
    // The answer is a name, not a string, so this goes through the other Answer overload.
    if (Record(context, "mouse", button)) Answer(r_result, "up");
}

void ZtInterfaceEvalSelectedLoc(ZtExecContext& context, ZtStringRef& r_result)
{
    if (Record(context, "selectedloc")) Answer(r_result, "loc");
}

void ZtInterfaceEvalSelectedChunkOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    // Only the object of the reference is logged here and in the three doubles that follow; its
    // part id is not.
    if (Record(context, "selectedchunkof", object.object)) Answer(r_result, "chunkof");
}

void ZtInterfaceEvalSelectedLineOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    if (Record(context, "selectedlineof", object.object)) Answer(r_result, "lineof");
}

void ZtInterfaceEvalSelectedLocOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    if (Record(context, "selectedlocof", object.object)) Answer(r_result, "locof");
}

void ZtInterfaceEvalSelectedTextOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result)
{
    if (Record(context, "selectedtextof", object.object)) Answer(r_result, "textof");
}

void ZtInterfaceEvalTopStack(ZtExecContext& context, ZtStringRef& r_result)
{
    if (Record(context, "topstack")) Answer(r_result, "top");
}

void ZtInterfaceEvalTopStackOf(ZtExecContext& context, int32_t number, ZtStringRef& r_result)
{
    if (Record(context, "topstackof", number)) Answer(r_result, "topof");
}

// ---- Legacy.

void ZtLegacyEvalTextHeightSum(ZtExecContext& context, ZtObject* object, uint32_t, int32_t& r_result)
{
    // A fixed number, independent of the object, that a test can look for in the script's result.
    if (Record(context, "textheightsum", object)) r_result = 42;
}

void ZtLegacyEvalSelectedButton(ZtExecContext& context, bool background, int32_t family,
                                ZtStringRef& r_result)
{
    if (Record(context, "selectedbutton", background, family)) Answer(r_result, "button");
}

void ZtLegacyEvalSelectedButtonOf(ZtExecContext& context, bool background, int32_t family, ZtObject* object,
                                  uint32_t, ZtStringRef& r_result)
{
    if (Record(context, "selectedbuttonof", background, family, object)) Answer(r_result, "buttonof");
}

// ---- Files.

void ZtFilesEvalQueryRegistry(ZtExecContext& context, ZtStringRef key, ZtValueRef& r_result)
{
    // Answer fills a string reference, while the result is a general value, hence the local. After
    // a forced failure the result is set to null here, not left untouched as in most of the
    // doubles.
    ZtStringRef answer = nullptr;
    if (Record(context, "queryregistry", key)) Answer(answer, "value");
    r_result = answer;
}

void ZtFilesEvalQueryRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtValueRef& r_result,
                                      ZtStringRef& r_type)
{
    // On failure neither the value nor the type is written, so the caller's own initial values
    // remain.
    if (!Record(context, "queryregistrytype", key)) return;
    Answer(r_type, "string");
    ZtStringRef answer = nullptr;
    Answer(answer, "value");
    r_result = answer;
}

void ZtFilesEvalSetRegistry(ZtExecContext& context, ZtStringRef key, ZtValueRef value, bool& r_result)
{
    // The cast selects the string overload of Text and converts nothing, so the value must already
    // be a string when it gets here.
    if (Record(context, "setregistry", key, ZtStringRef(value))) r_result = true;
}

void ZtFilesEvalSetRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtValueRef value,
                                    ZtStringRef type, bool& r_result)
{
    if (Record(context, "setregistrytype", key, ZtStringRef(value), type)) r_result = true;
}

void ZtFilesEvalCopyResource(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                             ZtStringRef type, ZtStringRef name, ZtStringRef& r_result)
{
    if (Record(context, "copyresource", source, destination, type, name)) Answer(r_result, "copied");
}

void ZtFilesEvalCopyResourceWithNewId(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                                      ZtStringRef type, ZtStringRef name, ZtStringRef new_id,
                                      ZtStringRef& r_result)
{
    // The answer is the same "copied" as without a new id; only the log name and the additional
    // last field tell the two operations apart.
    if (Record(context, "copyresourceid", source, destination, type, name, new_id))
        Answer(r_result, "copied");
}

void ZtFilesEvalDeleteResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                               ZtStringRef& r_result)
{
    if (Record(context, "deleteresource", file, type, name)) Answer(r_result, "deleted");
}

void ZtFilesEvalGetResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                            ZtDataRef& r_result)
{
    // The data is created only once the call has been recorded as successful. The 8 is the length
    // of "resource" without its terminator, and a failed creation yields null.
    if (Record(context, "getresource", file, type, name) &&
        !ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>("resource"), 8, r_result))
        r_result = nullptr;
}

void ZtFilesEvalGetResources(ZtExecContext& context, ZtStringRef file, ZtStringRef& r_result)
{
    if (Record(context, "getresources", file)) Answer(r_result, "resources");
}

void ZtFilesEvalGetResourcesWithType(ZtExecContext& context, ZtStringRef file, ZtStringRef type,
                                     ZtStringRef& r_result)
{
    // Gives the same answer as the form without a type, so a test has to look at the log to tell
    // them apart.
    if (Record(context, "getresourcestype", file, type)) Answer(r_result, "resources");
}

void ZtFilesEvalSetResource(ZtExecContext& context, ZtDataRef data, ZtStringRef file, ZtStringRef type,
                            ZtStringRef id, ZtStringRef name, ZtStringRef flags, ZtStringRef& r_result)
{
    ZtStringRef value = nullptr;
    if (!context.ConvertToString(ZtValueRef(data), value)) value = nullptr;
    // The data comes last in the line although it is the first parameter after the context.
    if (Record(context, "setresource", file, type, id, name, flags, value)) Answer(r_result, "set");
    // Record only reads the string, so it is released here whether or not the call was made to
    // fail.
    ZtValueRelease(value);
}

// ---- Modules not in this build.

void ZtNetworkEvalHostNameToAddress(ZtExecContext& context, ZtStringRef host, ZtNameRef message,
                                    ZtStringRef& r_result)
{
    if (Record(context, "hostnametoaddress", host, message)) Answer(r_result, "address");
}

void ZtNetworkEvalHTTPProxyForURL(ZtExecContext& context, ZtStringRef url, ZtStringRef host,
                                  ZtStringRef& r_result)
{
    if (Record(context, "httpproxy", url, host)) Answer(r_result, "proxy");
}

void ZtNetworkEvalHTTPProxyForURLWithPAC(ZtExecContext& context, ZtStringRef url, ZtStringRef host,
                                         ZtStringRef script, ZtStringRef& r_result)
{
    if (Record(context, "httpproxypac", url, host, script)) Answer(r_result, "proxy");
}

// Stamps out doubles that take nothing but the context and differ only in log name. They all
// answer two lines, "k1" and "k2", so a script gets a list with more than one entry.
#define ZT_KEYS_DOUBLE(Operation, Name)                                                                      \
    void Operation(ZtExecContext& context, ZtStringRef& r_result)                                            \
    {                                                                                                        \
        if (Record(context, Name)) Answer(r_result, "k1\nk2");                                               \
    }
ZT_KEYS_DOUBLE(ZtPasteboardEvalDragDropKeys, "dragkeys")
ZT_KEYS_DOUBLE(ZtPasteboardEvalClipboardKeys, "clipboardkeys")
ZT_KEYS_DOUBLE(ZtPasteboardEvalRawClipboardKeys, "rawclipboardkeys")
ZT_KEYS_DOUBLE(ZtPasteboardEvalRawDragKeys, "rawdragkeys")
ZT_KEYS_DOUBLE(ZtPasteboardEvalFullClipboardKeys, "fullclipboardkeys")
ZT_KEYS_DOUBLE(ZtPasteboardEvalFullDragKeys, "fulldragkeys")
#undef ZT_KEYS_DOUBLE

void ZtMultimediaEvalMciSendString(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result)
{
    if (Record(context, "mcisendstring", command)) Answer(r_result, "reply");
}

void ZtTextEvalFontStyles(ZtExecContext& context, ZtStringRef font, uint32_t size, ZtStringRef& r_result)
{
    if (Record(context, "fontstyles", font, size)) Answer(r_result, "plain");
}

void ZtTextEvalMeasureText(ZtExecContext& context, ZtObject* object, ZtStringRef text, ZtStringRef mode,
                           bool unicode, ZtStringRef& r_result)
{
    if (Record(context, "measuretext", object, text, mode, unicode)) Answer(r_result, "10");
}

// ---- Dialogs.

namespace {

// Joins with ";" so that a list stays one field among the bars: "OK" and "Cancel" give
// "OK;Cancel". With a count of 0 the array is never read and the field is empty.
std::string List(const ZtStringRef* strings, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; i < count; i++) {
        if (i != 0) text += ';';
        text += Text(strings[i]);
    }
    return text;
}

} // namespace

void ZtDialogExecAnswerColor(ZtExecContext& context, const ZtColor* initial, ZtStringRef title, bool as_sheet)
{
    std::string colour = initial == nullptr
                             ? "<none>"
                             : std::to_string(initial->red >> 8) + "," + std::to_string(initial->green >> 8) +
                                   "," + std::to_string(initial->blue >> 8);
    // The dialog doubles have no result to fill, so the return value of Record is dropped; a
    // forced failure reaches the caller through the context's status.
    Record(context, "answercolor", colour.c_str(), title, as_sheet);
}

void ZtDialogExecAnswerFileWithTypes(ZtExecContext& context, bool plural, ZtStringRef prompt,
                                     ZtStringRef initial, const ZtStringRef* types, uint32_t type_count,
                                     ZtStringRef title, bool as_sheet)
{
    // The temporary string from List lives until the end of the whole statement, so the pointer
    // stays valid while Record copies it.
    Record(context, "answerfiletypes", plural, prompt, initial, List(types, type_count).c_str(), title,
           as_sheet);
}

void ZtDialogExecAnswerFileWithFilter(ZtExecContext& context, bool plural, ZtStringRef prompt,
                                      ZtStringRef initial, ZtStringRef filter, ZtStringRef title,
                                      bool as_sheet)
{
    // The filter form has the short name "answerfile" here, whereas for the ask commands "askfile"
    // is the form without a filter.
    Record(context, "answerfile", plural, prompt, initial, filter, title, as_sheet);
}

void ZtDialogExecAnswerFolder(ZtExecContext& context, bool plural, ZtStringRef prompt, ZtStringRef initial,
                              ZtStringRef title, bool as_sheet)
{
    Record(context, "answerfolder", plural, prompt, initial, title, as_sheet);
}

void ZtDialogExecAnswerNotify(ZtExecContext& context, uint32_t kind, ZtStringRef prompt,
                              const ZtStringRef* buttons, uint32_t button_count, ZtStringRef title,
                              bool as_sheet)
{
    // The buttons form a single field whatever their number, so title and sheet flag keep their
    // places in the line.
    Record(context, "answer", kind, prompt, List(buttons, button_count).c_str(), title, as_sheet);
}

void ZtDialogExecAskPassword(ZtExecContext& context, bool clear, ZtStringRef prompt, ZtStringRef answer,
                             bool hint, ZtStringRef title, bool as_sheet)
{
    // Clear and hint are both logged as true or false; only their position, before the prompt and
    // after the answer, tells them apart.
    Record(context, "askpassword", clear, prompt, answer, hint, title, as_sheet);
}

void ZtDialogExecAskFile(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial, ZtStringRef title,
                         bool as_sheet)
{
    Record(context, "askfile", prompt, initial, title, as_sheet);
}

void ZtDialogExecAskFileWithFilter(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial,
                                   ZtStringRef filter, ZtStringRef title, bool as_sheet)
{
    Record(context, "askfilefilter", prompt, initial, filter, title, as_sheet);
}

void ZtDialogExecAskFileWithTypes(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial,
                                  const ZtStringRef* types, uint32_t type_count, ZtStringRef title,
                                  bool as_sheet)
{
    Record(context, "askfiletypes", prompt, initial, List(types, type_count).c_str(), title, as_sheet);
}

void ZtDialogExecAskQuestion(ZtExecContext& context, uint32_t kind, ZtStringRef prompt, ZtStringRef answer,
                             bool hint, ZtStringRef title, bool as_sheet)
{
    Record(context, "ask", kind, prompt, answer, hint, title, as_sheet);
}

void ZtMultimediaExecAnswerEffect(ZtExecContext& context)
{
    Record(context, "answereffect");
}

void ZtMultimediaExecAnswerRecord(ZtExecContext& context)
{
    Record(context, "answerrecord");
}

void ZtPrintingExecAnswerPrinter(ZtExecContext& context, bool as_sheet)
{
    Record(context, "answerprinter", as_sheet);
}

void ZtPrintingExecAnswerPageSetup(ZtExecContext& context, bool as_sheet)
{
    Record(context, "answerpagesetup", as_sheet);
}

// ---- Simulated input, moves, media.

namespace {

// Formats a path as one field: the points 1,2 and 3,4 give "1,2;3,4", and a count of 0 gives an
// empty field.
std::string Points(const ZtPoint* points, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; i < count; i++) {
        if (i != 0) text += ';';
        text += Text(points[i]);
    }
    return text;
}

std::string Stack(ZtObject* stack)
{
    return stack == nullptr ? "<default>" : Text(stack);
}

} // namespace

void ZtInterfaceExecClickCmd(ZtExecContext& context, uint16_t button, ZtPoint point, uint16_t modifiers)
{
    // The button is promoted to int and logged through the signed overload; the cast on the
    // modifiers picks the unsigned one. The digits come out the same either way.
    Record(context, "click", button, point, uint32_t(modifiers));
}

void ZtInterfaceExecDrag(ZtExecContext& context, uint16_t button, ZtPoint start, ZtPoint end,
                         uint16_t modifiers)
{
    Record(context, "drag", button, start, end, uint32_t(modifiers));
}

void ZtInterfaceExecType(ZtExecContext& context, ZtStringRef text, uint16_t modifiers)
{
    Record(context, "type", text, uint32_t(modifiers));
}

void ZtInterfaceExecMoveObjectAlong(ZtExecContext& context, ZtObject* object, const ZtPoint* points,
                                    uint32_t count, bool relative, double duration, uint32_t unit,
                                    bool waiting, bool messages)
{
    // Text has no overload for double, and passing one would be ambiguous between the integer and
    // bool overloads. The duration is therefore logged in thousandths, cut to a whole number: 1.5
    // becomes 1500.
    Record(context, "movealong", object, Points(points, count).c_str(), relative, int32_t(duration * 1000),
           unit, waiting, messages);
}

void ZtInterfaceExecMoveObjectBetween(ZtExecContext& context, ZtObject* object, ZtPoint start, ZtPoint end,
                                      double duration, uint32_t unit, bool waiting, bool messages)
{
    // Start and end are separate fields here, unlike the joined path of the move along points.
    Record(context, "movebetween", object, start, end, int32_t(duration * 1000), unit, waiting, messages);
}

void ZtInterfaceExecBeep(ZtExecContext& context, uint32_t count)
{
    Record(context, "beep", count);
}

void ZtInterfaceExecFocusOn(ZtExecContext& context, ZtObject* object)
{
    Record(context, "focus", object);
}

void ZtInterfaceExecFocusOnNothing(ZtExecContext& context)
{
    Record(context, "focusnothing");
}

void ZtGraphicsExecPrepareImage(ZtExecContext& context, ZtObject* image)
{
    Record(context, "prepareimage", image);
}

void ZtGraphicsExecPrepareImageFile(ZtExecContext& context, ZtStringRef path)
{
    Record(context, "prepareimagefile", path);
}

void ZtMultimediaExecPlayAudioClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping)
{
    Record(context, "playaudio", Stack(stack).c_str(), kind, name, looping);
}

void ZtMultimediaExecPlayPlayerOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                         ZtStringRef name, uint32_t part, uint32_t operation)
{
    Record(context, "player", Stack(stack).c_str(), kind, name, part, operation);
}

void ZtMultimediaExecPlayVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping, const ZtPoint* location, ZtStringRef options)
{
    // The location is optional, so null is tested before it is read. Both branches yield a
    // character pointer, and the temporary behind the second one lasts until Record returns.
    Record(context, "playvideo", Stack(stack).c_str(), kind, name, looping,
           location == nullptr ? "<none>" : Text(*location).c_str(), options);
}

void ZtMultimediaExecPrepareVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                      ZtStringRef name, bool looping, const ZtPoint* location,
                                      ZtStringRef options)
{
    // Same fields in the same order as "playvideo", so only the name shows whether the clip was
    // played or prepared.
    Record(context, "preparevideo", Stack(stack).c_str(), kind, name, looping,
           location == nullptr ? "<none>" : Text(*location).c_str(), options);
}

void ZtMultimediaExecPlayVideoOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                        ZtStringRef name, uint32_t operation)
{
    Record(context, "videooperation", Stack(stack).c_str(), kind, name, operation);
}

void ZtMultimediaExecPlayLastVideoOperation(ZtExecContext& context, uint32_t operation)
{
    // The operation is the only field, since this call is given neither a stack nor a clip name.
    Record(context, "lastvideo", operation);
}

void ZtMultimediaExecPlayStopAudio(ZtExecContext& context)
{
    Record(context, "stopplaying");
}

// ---- Printing.

namespace {

// Logs edges rather than sizes, the way scripts write a rectangle: x 5, y 10, width 20 and height
// 30 give "5,10,25,40". Record's body sees only the overloads declared ahead of it, so callers
// format a rectangle first and pass the text.
std::string Text(ZtRectangle rectangle)
{
    return std::to_string(rectangle.x) + "," + std::to_string(rectangle.y) + "," +
           std::to_string(rectangle.x + rectangle.width) + "," +
           std::to_string(rectangle.y + rectangle.height);
}

} // namespace

void ZtPrintingExecPrintAnchor(ZtExecContext& context, ZtStringRef name, ZtPoint point)
{
    Record(context, "anchor", name, point);
}

void ZtPrintingExecPrintLink(ZtExecContext& context, uint32_t type, ZtStringRef destination,
                             ZtRectangle rectangle)
{
    // The type is a bare number; the print table expects 0 for a plain destination, 1 for an
    // anchor and 2 for a URL.
    Record(context, "link", type, destination, Text(rectangle).c_str());
}

void ZtPrintingExecPrintNativeBookmark(ZtExecContext& context, ZtStringRef title, uint32_t level,
                                       ZtPoint point, bool closed)
{
    // Omitted options are still logged: the print table expects level 0, point 0,0 and false for a
    // bookmark with only a title.
    Record(context, "bookmark", title, level, point, closed);
}

void ZtPrintingExecPrintUnicodeBookmark(ZtExecContext& context, ZtDataRef title, uint32_t level,
                                        ZtPoint point, bool closed)
{
    // Logs the length of the title data, not its content: "abc" is expected as 3. Another title of
    // the same length would give the same line.
    Record(context, "unicodebookmark", ZtDataGetLength(title), level, point, closed);
}

void ZtPrintingExecPrintBreak(ZtExecContext& context)
{
    Record(context, "break");
}

void ZtPrintingExecPrintAllCards(ZtExecContext& context, ZtObject* stack, bool marked_only)
{
    // Marked and unmarked printing share this operation, and the last field tells them apart.
    Record(context, "allcards", Stack(stack).c_str(), marked_only);
}

void ZtPrintingExecPrintRectOfAllCards(ZtExecContext& context, ZtObject* stack, bool marked_only,
                                       ZtPoint top_left, ZtPoint bottom_right)
{
    // The corners are logged as two points, just as they were passed, with no reordering or
    // conversion to a rectangle.
    Record(context, "rectofallcards", Stack(stack).c_str(), marked_only, top_left, bottom_right);
}

void ZtPrintingExecPrintCard(ZtExecContext& context, ZtObject* card)
{
    Record(context, "card", card);
}

void ZtPrintingExecPrintRectOfCard(ZtExecContext& context, ZtObject* card, ZtPoint top_left,
                                   ZtPoint bottom_right)
{
    Record(context, "rectofcard", card, top_left, bottom_right);
}

void ZtPrintingExecPrintCardIntoRect(ZtExecContext& context, ZtObject* card, ZtRectangle destination)
{
    Record(context, "cardinto", card, Text(destination).c_str());
}

void ZtPrintingExecPrintRectOfCardIntoRect(ZtExecContext& context, ZtObject* card, ZtPoint top_left,
                                           ZtPoint bottom_right, ZtRectangle destination)
{
    // The source corners remain points while the destination is a rectangle, which gives lines
    // such as "rectofcardinto|45|1,2|30,40|0,0,5,5".
    Record(context, "rectofcardinto", card, top_left, bottom_right, Text(destination).c_str());
}

void ZtPrintingExecPrintSomeCards(ZtExecContext& context, int32_t count)
{
    // The count is signed, so a negative one would appear with its sign.
    Record(context, "somecards", count);
}

void ZtPrintingExecPrintRectOfSomeCards(ZtExecContext& context, int32_t count, ZtPoint top_left,
                                        ZtPoint bottom_right)
{
    Record(context, "rectofsomecards", count, top_left, bottom_right);
}

// ---- Object state, image editing and utilities.

void ZtInterfaceExecEnableObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "enable", object);
}

void ZtInterfaceExecDisableObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "disable", object);
}

void ZtInterfaceExecHiliteObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "hilite", object);
}

void ZtInterfaceExecUnhiliteObject(ZtExecContext& context, ZtObject* object)
{
    Record(context, "unhilite", object);
}

void ZtInterfaceExecEnableChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t, uint32_t start)
{
    // The unnamed parameter, here and in the three doubles below, is not logged; a test sees only
    // the button and where the chunk starts.
    Record(context, "enablechunk", button, start);
}

void ZtInterfaceExecDisableChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t, uint32_t start)
{
    Record(context, "disablechunk", button, start);
}

void ZtInterfaceExecHiliteChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t, uint32_t start)
{
    Record(context, "hilitechunk", button, start);
}

void ZtInterfaceExecUnhiliteChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t, uint32_t start)
{
    Record(context, "unhilitechunk", button, start);
}

void ZtInterfaceExecGrab(ZtExecContext& context, ZtObject* control)
{
    Record(context, "grab", control);
}

void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext& context, ZtStringRef url, ZtObject* widget)
{
    Record(context, "launchurlinwidget", url, widget);
}

void ZtInterfaceExecReplaceInField(ZtExecContext& context, ZtStringRef old_text, ZtStringRef new_text,
                                   const ZtTextChunkRef& reference, bool preserving)
{
    // Of the chunk reference only the object is logged, so this line cannot show which range of
    // the field was searched.
    Record(context, "replaceinfield", old_text, new_text, reference.object, preserving);
}

void ZtFilesExecLaunchApp(ZtExecContext& context, ZtNameRef application, ZtStringRef document)
{
    Record(context, "launchapp", application, document);
}

void ZtFilesExecLaunchDocument(ZtExecContext& context, ZtStringRef document)
{
    Record(context, "launchdocument", document);
}

void ZtFilesExecLaunchUrl(ZtExecContext& context, ZtStringRef url)
{
    Record(context, "launchurl", url);
}

void ZtFilesExecRename(ZtExecContext& context, ZtStringRef source, ZtStringRef destination)
{
    Record(context, "rename", source, destination);
}

void ZtGraphicsExecFlipImage(ZtExecContext& context, ZtObject* image, bool horizontal)
{
    Record(context, "flipimage", image, horizontal);
}

void ZtGraphicsExecFlipSelection(ZtExecContext& context, bool horizontal)
{
    // The selection forms carry no object field, which sets them apart from the image forms even
    // without the name.
    Record(context, "flipselection", horizontal);
}

void ZtGraphicsExecRotateImage(ZtExecContext& context, ZtObject* image, int32_t angle)
{
    // The angle is logged as passed, sign included and without being brought into one full turn:
    // -90 stays "-90".
    Record(context, "rotateimage", image, angle);
}

void ZtGraphicsExecRotateSelection(ZtExecContext& context, int32_t angle)
{
    Record(context, "rotateselection", angle);
}

void ZtGraphicsExecCropImage(ZtExecContext& context, ZtObject* image, ZtRectangle rectangle)
{
    // The rectangle is logged by its edges, so a test compares the right and bottom coordinates,
    // not the width and height.
    Record(context, "crop", image, Text(rectangle).c_str());
}

void ZtMultimediaExecRecord(ZtExecContext& context, ZtStringRef path)
{
    Record(context, "record", path);
}

void ZtMultimediaExecPause(ZtExecContext& context)
{
    Record(context, "recordpause");
}

void ZtMultimediaExecResume(ZtExecContext& context)
{
    Record(context, "recordresume");
}
