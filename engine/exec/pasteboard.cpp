// The Pasteboard module: script keys and the clipboard objects' kinds, the "clipboard" function,
// the key lists and tests, the clipboardData / dragData, fullClipboardData / fullDragData and
// rawClipboardData / rawDragData properties, copy and cut, and the script's clipboard locks.

#include "engine/exec/pasteboard.h"

#include <cstring>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/exec_failure.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/object.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"

namespace {

// Full or raw data not offered, not written, or read whole.
constexpr uint32_t kErrorDataNotAvailable = 874;
// A raw item that can't be made.
constexpr uint32_t kErrorItemNotCreated = 875;
// Raw data used while the board is not locked.
constexpr uint32_t kErrorNotLocked = 876;
// A raw write after another program changed the clipboard.
constexpr uint32_t kErrorChangedElsewhere = 878;
// An object stream that can't be made.
constexpr uint32_t kErrorCantWriteObjects = 1;

// Indexed by ZtPasteboardKind: KeyName reads the entry of a kind and ZtPasteboardKindFromKey turns
// a matching index back into a kind, so the order here must stay that of the enumeration. A kind
// added in the middle of one and not the other shifts every later key.
const char* const kKeyNames[] = {"empty",    "text",  "unicode", "styles",  "styledtext", "rtftext",
                                 "htmltext", "image", "files",   "private", "objects",    "rtf",
                                 "html",     "png",   "gif",     "jpeg"};

// The result may be null, so the callers test it before they lock. Nothing is retained; the two
// globals keep the boards.
ZtClipboard* Board(bool drag)
{
    return drag ? g_dragboard : g_clipboard;
}

// The key scripts see for a kind.
const char* KeyName(ZtPasteboardKind kind, bool full)
{
    // Outside the full forms the converted kinds go by the short names: kZtPasteboardKindRtfText
    // reads "rtf" here but "rtftext" from the table. ZtPasteboardKindFromKey makes the same
    // distinction in the other direction.
    if (!full && kind == kZtPasteboardKindRtfText) return "rtf";
    if (!full && kind == kZtPasteboardKindHtmlText) return "html";
    return kKeyNames[kind];
}

// Takes a pending foundation error, if there is one, and releases it. Used where a failure is
// reported in another way, through an execution error, "the result" or a false return, so that the
// old error isn't found later by unrelated code.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Lines joined by line feeds as a new string; false when memory runs out.
class Lines
{
public:
    // Frees the text when Take was not reached or failed. After a successful Take the member is
    // null and nothing is released here.
    ~Lines()
    {
        if (m_text != nullptr) ZtValueRelease(m_text);
    }
    // The string is made on the first line, so a list without lines costs no allocation. The line
    // feed goes in before a line and only when text is already there: "text" and then "html" give
    // "text\nhtml", with no line feed at the end.
    bool Add(const char* line)
    {
        if (m_text == nullptr && !ZtStringCreateMutable(0, m_text)) return false;
        if (ZtStringGetLength(m_text) != 0 && !ZtStringAppendChar(m_text, '\n')) return false;
        return ZtStringAppendNativeChars(m_text, reinterpret_cast<const ZtNativeChar*>(line),
                                         uint32_t(strlen(line)));
    }
    // The same joining for a line that is already a string, used for the type names of raw
    // representations. The line is only read; its reference stays with the caller.
    bool AddString(ZtStringRef line)
    {
        if (m_text == nullptr && !ZtStringCreateMutable(0, m_text)) return false;
        if (ZtStringGetLength(m_text) != 0 && !ZtStringAppendChar(m_text, '\n')) return false;
        return ZtStringAppend(m_text, line);
    }
    // Hands the joined text over as a new reference that the caller releases. Without any lines
    // that is the empty string, so null is never the outcome of a success.
    bool Take(ZtStringRef& r_text)
    {
        if (m_text == nullptr) {
            r_text = ZtRetain(kZtEmptyString);
            return true;
        }
        // On failure the member is kept and the destructor releases it; on success it must be
        // cleared, since its reference is gone and the destructor would release it a second time.
        if (!ZtStringCopyAndRelease(m_text, r_text)) return false;
        m_text = nullptr;
        return true;
    }

private:
    ZtStringRef m_text = nullptr;
};

// A key of clipboardData or dragData is offered for the primary kind.
bool ZtPasteboardKeyIsCompatible(ZtPasteboardKind key, ZtPasteboardKind primary)
{
    // An unknown key arrives as the empty kind, as does the key "empty". It is refused before the
    // equality test, otherwise it would count as offered on an empty board, whose primary kind is
    // the empty one too.
    if (key == kZtPasteboardKindEmpty) return false;
    if (key == primary) return true;
    // Files can also be read as text, but not the other way round: with files as the primary kind
    // the key "text" passes, while with text as the primary kind "files" falls through to the list
    // below and fails.
    if (primary == kZtPasteboardKindFiles) return key == kZtPasteboardKindText;
    if (primary != kZtPasteboardKindText) return false;
    // Text is offered in each of its converted forms. Kinds such as PNG or GIF appear neither here
    // nor among the results of ZtPasteboardClassify, so through clipboardData and dragData they
    // are never compatible.
    return key == kZtPasteboardKindUnicode || key == kZtPasteboardKindStyles ||
           key == kZtPasteboardKindStyledText || key == kZtPasteboardKindRtfText ||
           key == kZtPasteboardKindHtmlText;
}

// The value of a kind as a new reference; false when it is not offered.
bool ZtPasteboardFetchByKind(ZtClipboard* board, ZtPasteboardKind kind, ZtValueRef& r_value)
{
    // The copy calls fill the variable of their own type, and r_value then takes over that
    // reference. The caller holds the board locked around this call and releases r_value after a
    // success.
    r_value = nullptr;
    ZtStringRef text = nullptr;
    ZtDataRef data = nullptr;
    ZtArrayRef array = nullptr;
    bool fetched = false;
    switch (kind) {
    case kZtPasteboardKindText:
        fetched = board->CopyAsText(text);
        r_value = text;
        break;
    case kZtPasteboardKindUnicode:
        // A successful encoding uses up the text's reference and leaves only the data. When the
        // encoding fails the text is still held, so the next statement releases it; when there was
        // no text at all, it is null and is skipped.
        fetched =
            board->CopyAsText(text) && ZtStringEncodeAndRelease(text, kZtStringEncodingUTF16, false, data);
        if (!fetched && text != nullptr) ZtValueRelease(text);
        r_value = data;
        break;
    case kZtPasteboardKindStyles:
        fetched = board->CopyAsStyledText(data);
        r_value = data;
        break;
    case kZtPasteboardKindStyledText:
        fetched = board->CopyAsStyledTextArray(array);
        r_value = array;
        break;
    case kZtPasteboardKindRtfText:
        fetched = board->CopyAsRtf(data);
        r_value = data;
        break;
    case kZtPasteboardKindHtmlText:
        fetched = board->CopyAsHtml(data);
        r_value = data;
        break;
    case kZtPasteboardKindImage:
        fetched = board->CopyAsImage(data);
        r_value = data;
        break;
    case kZtPasteboardKindFiles:
        fetched = board->CopyAsFileList(text);
        r_value = text;
        break;
    case kZtPasteboardKindPrivate:
        // Private data comes back as a general value and goes straight into r_value, without one
        // of the typed variables.
        fetched = board->CopyPrivateData(r_value);
        break;
    case kZtPasteboardKindObjects:
        fetched = board->CopyAsObjects(data);
        r_value = data;
        break;
    case kZtPasteboardKindRtf:
        fetched = board->CopyAsRawRtf(data);
        r_value = data;
        break;
    case kZtPasteboardKindHtml:
        fetched = board->CopyAsRawHtml(data);
        r_value = data;
        break;
    case kZtPasteboardKindPng:
        fetched = board->CopyAsPng(data);
        r_value = data;
        break;
    case kZtPasteboardKindGif:
        fetched = board->CopyAsGif(data);
        r_value = data;
        break;
    case kZtPasteboardKindJpeg:
        fetched = board->CopyAsJpeg(data);
        r_value = data;
        break;
    default:
        break;
    }
    // A failed fetch leaves r_value null whatever a copy call had put there, and leaves no pending
    // error. Callers can therefore replace r_value with their own default without releasing
    // anything first.
    if (!fetched) {
        if (r_value != nullptr) ZtValueRelease(r_value);
        r_value = nullptr;
        DropPendingError();
    }
    return fetched;
}

// The value as data for the caller (strings become their native bytes).
bool AsData(ZtExecContext& context, ZtValueRef value, ZtDataRef& r_data)
{
    r_data = nullptr;
    // A null value has no data form and fails, so a kind stored as data refuses it. AsString
    // differs: there null becomes the empty string.
    return value != nullptr && context.ConvertToData(value, r_data);
}

// A null value succeeds as the empty string, so text and file lists can be stored from a null
// value. The result is a new reference in both branches, which lets the caller release it in the
// same way.
bool AsString(ZtExecContext& context, ZtValueRef value, ZtStringRef& r_string)
{
    r_string = nullptr;
    if (value == nullptr) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    return context.ConvertToString(value, r_string);
}

// Stores the value as a kind; false when it can't be converted or added. HTML set through
// clipboardData and dragData (not `full`) is stored as it is, as raw HTML.
bool StoreByKind(ZtExecContext& context, ZtClipboard* board, ZtPasteboardKind kind, ZtValueRef value,
                 bool full)
{
    // The kind is changed before the switch, so the keys "html" and "htmltext" both end in
    // AddRawHtml here. Reading isn't changed in the same way: ZtPasteboardFetchByKind answers
    // those keys through CopyAsHtml.
    if (!full && kind == kZtPasteboardKindHtmlText) kind = kZtPasteboardKindHtml;
    ZtStringRef text = nullptr;
    ZtDataRef data = nullptr;
    ZtArrayRef array = nullptr;
    bool stored = false;
    switch (kind) {
    case kZtPasteboardKindText:
        stored = AsString(context, value, text) && board->AddText(text);
        break;
    case kZtPasteboardKindUnicode:
        // The data is taken as UTF-16 and stored as ordinary text, the reverse of the fetch. Both
        // the data and the decoded text are held at this point, and both are released at the end.
        stored = AsData(context, value, data) && ZtStringDecode(data, kZtStringEncodingUTF16, false, text) &&
                 board->AddText(text);
        break;
    case kZtPasteboardKindStyles:
        stored = AsData(context, value, data) && board->AddStyledText(data);
        break;
    case kZtPasteboardKindStyledText:
        // Any value that is no array is the empty array.
        if (value == nullptr || !context.ConvertToArray(value, array, true)) array = ZtRetain(kZtEmptyArray);
        stored = board->AddStyledTextArray(array);
        break;
    case kZtPasteboardKindRtfText:
        // RTF text reaches scripts as data, but AddRtfText takes a string, so the bytes are first
        // decoded as native characters.
        stored = AsData(context, value, data) && ZtStringDecode(data, kZtStringEncodingNative, false, text) &&
                 board->AddRtfText(text);
        break;
    case kZtPasteboardKindHtmlText:
        // The value is passed on without conversion, whatever its type; only null is refused. This
        // case is reached with `full` alone, because the mapping at the top sends the other form
        // to the raw HTML case.
        stored = value != nullptr && board->AddHtmlText(value);
        break;
    case kZtPasteboardKindImage:
        stored = AsData(context, value, data) && board->AddImage(data);
        break;
    case kZtPasteboardKindFiles:
        stored = AsString(context, value, text) && board->AddFileList(text);
        break;
    case kZtPasteboardKindPrivate:
        stored = AsData(context, value, data) && board->SetPrivateData(data);
        break;
    case kZtPasteboardKindObjects:
        stored = AsData(context, value, data) && board->AddObjects(data);
        break;
    case kZtPasteboardKindRtf:
        stored = AsData(context, value, data) && board->AddRawRtf(data);
        break;
    // Data is retained rather than merely borrowed because the cleanup after the switch releases
    // `data` in every case. A failed conversion or encoding leaves `data` null, and nothing is
    // then added.
    case kZtPasteboardKindHtml:
        // Data as it is; any other value as its text in native bytes.
        if (value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeData)
            data = static_cast<ZtDataRef>(ZtRetain(value));
        else if (AsString(context, value, text) &&
                 !ZtStringEncode(text, kZtStringEncodingNative, false, data))
            data = nullptr;
        stored = data != nullptr && board->AddRawHtml(data);
        break;
    case kZtPasteboardKindPng:
        stored = AsData(context, value, data) && board->AddPng(data);
        break;
    case kZtPasteboardKindGif:
        stored = AsData(context, value, data) && board->AddGif(data);
        break;
    case kZtPasteboardKindJpeg:
        stored = AsData(context, value, data) && board->AddJpeg(data);
        break;
    default:
        break;
    }
    // Whatever a case made is released here, stored or not. The conditions above stop at their
    // first failure, so any of the three may still be null.
    for (ZtValueRef made : {ZtValueRef(text), ZtValueRef(data), ZtValueRef(array)})
        if (made != nullptr) ZtValueRelease(made);
    if (!stored) DropPendingError();
    return stored;
}

// Lists the keys for the primary kind alone, so a board that holds both objects and text lists
// just "objects". r_result is a valid string on each path, empty when the board can't be locked or
// memory runs out; in those cases the return is false and "the result" tells why.
bool ZtPasteboardListKeys(ZtExecContext& context, bool drag, ZtStringRef& r_result)
{
    r_result = nullptr;
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.SetTheResultToCString("unable to query clipboard");
        r_result = ZtRetain(kZtEmptyString);
        return false;
    }
    Lines lines;
    bool ok = true;
    switch (ZtPasteboardClassify(board)) {
    case kZtPasteboardKindText:
        // The loop stops adding after the first failure, as `ok` is tested before the call. The
        // names are the short ones of the clipboardData form, which ZtPasteboardKindFromKey reads
        // with `full` false as the converted RTF and HTML kinds.
        for (const char* key : {"text", "unicode", "styles", "rtf", "html"})
            ok = ok && lines.Add(key);
        break;
    case kZtPasteboardKindFiles:
        ok = lines.Add("files") && lines.Add("text");
        break;
    case kZtPasteboardKindImage:
        ok = lines.Add("image");
        break;
    case kZtPasteboardKindPrivate:
        ok = lines.Add("private");
        break;
    case kZtPasteboardKindObjects:
        ok = lines.Add("objects");
        break;
    default:
        break;
    }
    // The board is needed only while it is classified. Unlocking before the outcome is looked at
    // keeps the lock balanced on the failure path as well.
    board->Unlock();
    if (!ok || !lines.Take(r_result)) {
        DropPendingError();
        context.SetTheResultToCString("unable to query clipboard");
        r_result = ZtRetain(kZtEmptyString);
        return false;
    }
    return true;
}

// Unlike ZtPasteboardListKeys this asks for each format separately, so the list can mix kinds:
// with HasImage and HasPng true and the rest false, it is "image" and "png" on two lines. Failures
// give the empty string and set "the result".
void ZtPasteboardListFullKeys(ZtExecContext& context, bool drag, ZtStringRef& r_result)
{
    r_result = nullptr;
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.SetTheResultToCString("unable to query clipboard");
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    Lines lines;
    bool ok = true;
    // Text is asked for apart from formatted text, whose test brings in four keys at once: the
    // forms the engine converts between. The "rtf" and "html" further down stand for the raw
    // formats instead.
    if (board->HasTextOrFiles()) ok = lines.Add("text");
    if (board->HasFormattedText())
        for (const char* key : {"rtftext", "htmltext", "styles", "styledtext"})
            ok = ok && lines.Add(key);
    // The table is filled while the board is locked, as each entry calls the board. Its order is
    // the order of the keys in the list.
    const struct
    {
        bool offered;
        const char* key;
    } kOthers[] = {
        {board->HasImage(), "image"},
        {board->HasPng(), "png"},
        {board->HasGif(), "gif"},
        {board->HasJpeg(), "jpeg"},
        {board->HasRtf(), "rtf"},
        {board->HasHtml(), "html"},
        {board->HasObjects(), "objects"},
        {board->HasFileList(), "files"},
        {board->HasPrivateData(), "private"},
    };
    for (const auto& other : kOthers)
        if (other.offered) ok = ok && lines.Add(other.key);
    board->Unlock();
    if (!ok || !lines.Take(r_result)) {
        DropPendingError();
        context.SetTheResultToCString("unable to query clipboard");
        r_result = ZtRetain(kZtEmptyString);
    }
}

// Agrees with what ZtPasteboardGetClipboardOrDragData would try to fetch, since both put the same
// key mapping and primary kind through ZtPasteboardKeyIsCompatible. When the board can't be locked
// the answer is false and "the result" is set.
bool IsAmongKeys(ZtExecContext& context, bool drag, ZtNameRef key)
{
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.SetTheResultToCString("unable to query clipboard");
        return false;
    }
    // Example: with files on the board, "files" and "text" give true and "html" gives false. The
    // board must still be locked while it is classified.
    const bool among =
        ZtPasteboardKeyIsCompatible(ZtPasteboardKindFromKey(key, false), ZtPasteboardClassify(board));
    board->Unlock();
    return among;
}

// Tests the one format the key stands for, not the primary kind, so several keys can be true at
// once. "unicode" and unknown keys reach the default and give false, which matches
// ZtPasteboardGetFullData refusing the unicode kind.
bool IsAmongFullKeys(ZtExecContext& context, bool drag, ZtNameRef key)
{
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.SetTheResultToCString("unable to query clipboard");
        return false;
    }
    bool among = false;
    switch (ZtPasteboardKindFromKey(key, true)) {
    case kZtPasteboardKindText:
        among = board->HasTextOrFiles();
        break;
    // The four converted forms share one test because each can be made from formatted text, the
    // same condition under which ZtPasteboardListFullKeys lists them.
    case kZtPasteboardKindStyles:
    case kZtPasteboardKindStyledText:
    case kZtPasteboardKindRtfText:
    case kZtPasteboardKindHtmlText:
        among = board->HasFormattedText();
        break;
    case kZtPasteboardKindImage:
        among = board->HasImage();
        break;
    case kZtPasteboardKindFiles:
        among = board->HasFileList();
        break;
    case kZtPasteboardKindRtf:
        among = board->HasRtf();
        break;
    case kZtPasteboardKindHtml:
        among = board->HasHtml();
        break;
    case kZtPasteboardKindPng:
        among = board->HasPng();
        break;
    case kZtPasteboardKindGif:
        among = board->HasGif();
        break;
    case kZtPasteboardKindJpeg:
        among = board->HasJpeg();
        break;
    // The keys the full data lists answer as listed.
    case kZtPasteboardKindObjects:
        among = board->HasObjects();
        break;
    case kZtPasteboardKindPrivate:
        among = board->HasPrivateData();
        break;
    default:
        break;
    }
    board->Unlock();
    return among;
}

// The board for raw data, or null with error 876 when the script does not hold it locked.
ZtClipboard* LockedBoard(ZtExecContext& context, bool drag)
{
    ZtClipboard* board = Board(drag);
    // No lock is taken here: the raw functions rely on one that is already held, and so have
    // nothing to unlock. The raw clipboard is checked as well, which lets the callers use
    // GetRawClipboard without a test of their own.
    if (board == nullptr || !board->IsLocked() || board->GetRawClipboard() == nullptr) {
        context.Throw(kErrorNotLocked);
        return nullptr;
    }
    return board;
}

// Lists the type strings of the first item only, the one that GetRawData and SetRawData use too.
// Without an item the list is the empty string. When the board isn't locked, or a failure occurs,
// r_result stays null and the context carries the error.
void RawKeys(ZtExecContext& context, bool drag, ZtStringRef& r_result)
{
    r_result = nullptr;
    ZtClipboard* board = LockedBoard(context, drag);
    if (board == nullptr) return;
    Lines lines;
    bool ok = true;
    if (ZtRawClipboardItem* item = board->GetRawClipboard()->PeekItem(0)) {
        const uint32_t count = item->CountRepresentations();
        for (uint32_t i = 0; ok && i < count; i++) {
            ZtStringRef type = item->GetRepresentation(i)->GetTypeString();
            // A representation without a type string ends the walk and fails the whole list,
            // rather than leaving a gap in it.
            ok = type != nullptr && lines.AddString(type);
        }
    }
    if (!ok || !lines.Take(r_result)) {
        DropPendingError();
        r_result = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// The key is compared as a raw type name and not through ZtPasteboardKindFromKey. On a board that
// isn't locked the error is already thrown by LockedBoard and the answer is false.
bool IsAmongRawKeys(ZtExecContext& context, bool drag, ZtNameRef key)
{
    ZtClipboard* board = LockedBoard(context, drag);
    if (board == nullptr) return false;
    ZtRawClipboardItem* item = board->GetRawClipboard()->PeekItem(0);
    return item != nullptr && item->HasType(ZtNameGetString(key));
}

// Any failure, from a missing board to a format not on offer, is error 874 with r_value null. This
// differs from clipboardData, where a failed read gives empty data and a message in "the result".
void ZtPasteboardGetFullData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.Throw(kErrorDataNotAvailable);
        return;
    }
    const ZtPasteboardKind kind = ZtPasteboardKindFromKey(key, true);
    // The unicode kind is turned away although ZtPasteboardFetchByKind could serve it: the full
    // forms have no such key. An unknown key becomes the empty kind and fails in the switch there.
    const bool fetched = kind != kZtPasteboardKindUnicode && ZtPasteboardFetchByKind(board, kind, r_value);
    board->Unlock();
    if (!fetched) context.Throw(kErrorDataNotAvailable);
}

// Adds one format and leaves the others on the board, so a script can build up several with
// successive calls. ZtPasteboardSetClipboardOrDragData instead clears the board each time.
bool ZtPasteboardSetFullData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef value)
{
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.Throw(kErrorDataNotAvailable);
        return false;
    }
    // If the clipboard was changed from elsewhere since it was read, the formats held here belong
    // to older contents. They are cleared so that the new value isn't put together with them.
    if (board->HasChangedSinceRead()) board->Clear();
    const ZtPasteboardKind kind = ZtPasteboardKindFromKey(key, true);
    const bool stored = kind != kZtPasteboardKindUnicode && StoreByKind(context, board, kind, value, true);
    board->Unlock();
    if (!stored) context.Throw(kErrorDataNotAvailable);
    return stored;
}

// Runs `set` for every element of the array value, the board cleared before and again after a
// failure.
template <typename Set> void SetWhole(ZtExecContext& context, ZtClipboard* board, ZtValueRef value, Set set)
{
    // The value is converted before the board is locked or cleared, so a value that is no array
    // leaves the contents as they were.
    ZtArrayRef array = nullptr;
    if (value == nullptr || !context.ConvertToArray(value, array, true)) {
        // The failed conversion may have left a pending error and a changed status. Both are reset
        // so that 874 is what the script sees.
        DropPendingError();
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(kErrorDataNotAvailable);
        return;
    }
    // This lock is held over the whole walk, around the Lock and Unlock pairs that
    // ZtPasteboardSetFullData makes for each element. The board is thus finally unlocked only once
    // all elements are in or it has been cleared again.
    if (!board->Lock(false)) {
        ZtValueRelease(array);
        context.Throw(kErrorDataNotAvailable);
        return;
    }
    board->Clear();
    uint32_t cursor = 0;
    ZtNameRef key = nullptr;
    ZtValueRef element = nullptr;
    bool ok = true;
    while (ok && ZtArrayIterate(array, cursor, key, element))
        ok = set(key, element);
    // The walk also ends with false when the iteration itself fails, and only the cursor's value
    // tells that from the normal end. An empty array walks without an element and leaves the board
    // cleared.
    bool walked = cursor != kZtArrayIterateFailed;
    if (!ok || !walked) board->Clear();
    board->Unlock();
    ZtValueRelease(array);
    // Only a failed iteration needs reporting here, because `set` throws its own error before it
    // returns false.
    if (!walked) ZtExecFailWithoutError(context);
}

// Returns the bytes of one representation of the first item, found by its raw type name. A missing
// item, a missing type and a failed GetData all give error 874; r_value is set on success alone.
void GetRawData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtClipboard* board = LockedBoard(context, drag);
    if (board == nullptr) return;
    ZtRawClipboardItem* item = board->GetRawClipboard()->PeekItem(0);
    ZtRawClipboardRepresentation* representation =
        item != nullptr ? item->FindRepresentation(ZtNameGetString(key)) : nullptr;
    ZtDataRef data = nullptr;
    if (representation == nullptr || !representation->GetData(data)) {
        DropPendingError();
        context.Throw(kErrorDataNotAvailable);
        return;
    }
    r_value = data;
}

// Adds one representation to the first item, which is created when there is none. The checks run
// in a fixed order: the lock, then a change from elsewhere, then data taken from outside, and only
// then the item, because clearing the board can remove the item that was there.
bool SetRawData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef value)
{
    ZtClipboard* board = LockedBoard(context, drag);
    if (board == nullptr) return false;
    ZtRawClipboard* raw = board->GetRawClipboard();
    // Here a change is an error, where ZtPasteboardSetFullData clears the board and goes on. The
    // script works on contents it locked itself and is told that they are no longer current.
    if (board->HasChangedSinceRead()) {
        context.Throw(kErrorChangedElsewhere);
        return false;
    }
    // Another program's data and the process's own representations never mix.
    if (raw->HoldsExternalData()) board->Clear();
    ZtRawClipboardItem* item = raw->PeekItem(0);
    if (item == nullptr) {
        item = raw->NewItem();
        if (item == nullptr || !raw->AddItem(item)) {
            // The new item's own reference is given up on both paths. After a successful AddItem
            // the raw clipboard holds the item, which is why `item` can still be used below.
            if (item != nullptr) item->Release();
            DropPendingError();
            context.Throw(kErrorItemNotCreated);
            return false;
        }
        item->Release();
    }
    ZtDataRef data = nullptr;
    // A null value fails in AsData, so nothing is added for it. `data` can be set even when
    // AddRepresentation fails, hence the separate release.
    const bool stored = AsData(context, value, data) && item->AddRepresentation(ZtNameGetString(key), data);
    if (data != nullptr) ZtValueRelease(data);
    if (!stored) {
        DropPendingError();
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(kErrorDataNotAvailable);
        return false;
    }
    return true;
}

// LockedBoard is called first so that an unlocked or missing board gives 876 before the value is
// looked at or anything is cleared. SetRawData then repeats the check for each element, which also
// catches a change made elsewhere during the walk.
void SetRawWhole(ZtExecContext& context, bool drag, ZtValueRef value)
{
    ZtClipboard* board = LockedBoard(context, drag);
    if (board == nullptr) return;
    SetWhole(context, board, value,
             [&](ZtNameRef key, ZtValueRef element) { return SetRawData(context, key, drag, element); });
}

// Puts the objects on the system clipboard as one stream (and a lone image as its image data too);
// with `cut`, deletes those that allow it once the clipboard holds them.
void ZtPasteboardCopyObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count, bool cut)
{
    // The stream is finished before the clipboard is touched, so objects that can't be written
    // leave the old contents in place. Null entries are skipped here and again when deleting.
    ZtObjectStreamWriter* writer = ZtObjectStreamWriterCreate(false);
    if (writer == nullptr) {
        DropPendingError();
        context.Throw(kErrorCantWriteObjects);
        return;
    }
    for (uint32_t i = 0; i < count; i++)
        if (objects[i].object != nullptr)
            ZtObjectStreamWriteObject(writer, objects[i].object, objects[i].part);
    ZtDataRef stream = nullptr;
    ZtObjectStreamWriterFinish(writer, stream);
    if (stream == nullptr) {
        DropPendingError();
        context.Throw(kErrorCantWriteObjects);
        return;
    }
    // Failures up to here throw, whereas from here on the clipboard itself is the trouble and the
    // script gets a message in "the result" without an error. The stream is released first, as
    // nothing else holds it for this function.
    if (g_clipboard == nullptr || !g_clipboard->Lock(true)) {
        ZtValueRelease(stream);
        context.SetTheResultToCString("unable to write to clipboard");
        return;
    }
    g_clipboard->Clear();
    bool stored = g_clipboard->AddObjects(stream);
    ZtValueRelease(stream);
    // Only a single image gets the second form, so that programs that can't read the object stream
    // can still paste the picture. If it can't be encoded or added, the copy as a whole counts as
    // failed.
    if (stored && count == 1 && objects[0].object != nullptr &&
        objects[0].object->GetType() == kZtChunkTypeImage) {
        ZtDataRef encoded = nullptr;
        stored =
            static_cast<ZtImage*>(objects[0].object)->EncodeData(encoded) && g_clipboard->AddImage(encoded);
        if (encoded != nullptr) ZtValueRelease(encoded);
    }
    // What was not all stored is not kept.
    if (!stored) g_clipboard->Clear();
    // Unlock is called whether or not the data was stored, to keep the lock balanced. Its result
    // matters too: contents that were added but not published count as a failure, and a cut must
    // then leave the objects alone.
    const bool published = g_clipboard->Unlock();
    if (!stored || !published) {
        DropPendingError();
        context.SetTheResultToCString("unable to write to clipboard");
        return;
    }
    // Deletion starts only after this point, when the clipboard is known to hold the objects. An
    // earlier return therefore never loses an object that was to be cut.
    if (!cut) return;
    for (uint32_t i = 0; i < count; i++) {
        ZtObject* object = objects[i].object;
        // An object whose Delete answers false stays where it is, though it has been copied. The
        // others are scheduled for deletion rather than freed at once, so the pointer can still be
        // used for the type test that follows.
        if (object == nullptr || !object->Delete()) continue;
        if (object->GetType() == kZtChunkTypeStack && g_stacksAwaitingDeletion != nullptr)
            g_stacksAwaitingDeletion->RemoveStack(static_cast<ZtStack*>(object));
        object->ScheduleDeletion(false);
    }
}

// The first target that exists takes the command: the active field, then the image being edited,
// then the object selection. With an active field the other two are not looked at, and with none
// of the three nothing happens.
void CopyOrCutSelection(bool cut)
{
    if (g_activeField != nullptr) {
        if (cut)
            g_activeField->CutSelection();
        else
            g_activeField->CopySelection();
    } else if (g_editedImage != nullptr) {
        if (cut)
            g_editedImage->CutSelection();
        else
            g_editedImage->CopySelection();
    } else if (g_selection != nullptr) {
        if (cut)
            g_selection->Cut();
        else
            g_selection->Copy();
    }
}

// The cast gives null both for a null object and for one that is no field, and the command is then
// ignored without an error. The positions go to the field as they are in the chunk.
void CopyOrCutText(const ZtTextChunkRef& chunk, bool cut)
{
    ZtField* field = dynamic_cast<ZtField*>(chunk.object);
    if (field == nullptr) return;
    if (cut)
        field->CutRange(chunk.part, chunk.start, chunk.finish);
    else
        field->CopyRange(chunk.part, chunk.start, chunk.finish);
}

} // namespace

// Matches without regard to case. "rtf" and "html" must be settled before the table is searched,
// since the table holds them as the raw kinds: "RTF" gives kZtPasteboardKindRtf with `full` and
// kZtPasteboardKindRtfText without it, while "rtftext" gives the latter in both cases.
ZtPasteboardKind ZtPasteboardKindFromKey(ZtNameRef key, bool full)
{
    if (key == nullptr) return kZtPasteboardKindEmpty;
    ZtStringRef text = ZtNameGetString(key);
    if (ZtStringIsEqualToCString(text, "rtf", kZtStringOptionCompareCaseless))
        return full ? kZtPasteboardKindRtf : kZtPasteboardKindRtfText;
    if (ZtStringIsEqualToCString(text, "html", kZtStringOptionCompareCaseless))
        return full ? kZtPasteboardKindHtml : kZtPasteboardKindHtmlText;
    for (uint32_t kind = 0; kind < sizeof(kKeyNames) / sizeof(kKeyNames[0]); kind++)
        if (ZtStringIsEqualToCString(text, kKeyNames[kind], kZtStringOptionCompareCaseless))
            return ZtPasteboardKind(kind);
    return kZtPasteboardKindEmpty;
}

// Picks the one kind that clipboardData and "the clipboard" go by; the caller holds the lock. The
// order decides when several formats are present: files must be tested before text because
// HasTextOrFiles also answers for files, and text with an image beside it counts as text.
ZtPasteboardKind ZtPasteboardClassify(ZtClipboard* board)
{
    if (board->HasObjects()) return kZtPasteboardKindObjects;
    if (board->HasFileList()) return kZtPasteboardKindFiles;
    if (board->HasTextOrFiles()) return kZtPasteboardKindText;
    if (board->HasImage()) return kZtPasteboardKindImage;
    if (board->HasPrivateData()) return kZtPasteboardKindPrivate;
    return kZtPasteboardKindEmpty;
}

void ZtPasteboardEvalClipboard(ZtExecContext& context, ZtNameRef& r_result)
{
    // The empty name is set first so that the early return leaves a valid reference. It has to be
    // released before the real answer replaces it. An accessible board with nothing on it answers
    // "empty", not the empty name.
    r_result = ZtRetain(kZtEmptyName);
    if (g_clipboard == nullptr || !g_clipboard->Lock(false)) {
        context.SetTheResultToCString("unable to access clipboard");
        return;
    }
    const ZtPasteboardKind kind = ZtPasteboardClassify(g_clipboard);
    g_clipboard->Unlock();
    ZtValueRelease(r_result);
    r_result = ZtRetain(ZtNAME(KeyName(kind, false)));
}

// The false return for a failure is not needed here: the message is already in "the result" and
// the string is empty.
void ZtPasteboardEvalClipboardKeys(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtPasteboardListKeys(context, false, r_result);
}

void ZtPasteboardEvalDragDropKeys(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtPasteboardListKeys(context, true, r_result);
}

void ZtPasteboardEvalFullClipboardKeys(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtPasteboardListFullKeys(context, false, r_result);
}

void ZtPasteboardEvalFullDragKeys(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtPasteboardListFullKeys(context, true, r_result);
}

// Unlike the other key lists this needs the board locked beforehand; otherwise error 876 is thrown
// and r_result is null.
void ZtPasteboardEvalRawClipboardKeys(ZtExecContext& context, ZtStringRef& r_result)
{
    RawKeys(context, false, r_result);
}

void ZtPasteboardEvalRawDragKeys(ZtExecContext& context, ZtStringRef& r_result)
{
    RawKeys(context, true, r_result);
}

// Makes a pair of functions from one test, the second giving the plain negation. A test that can't
// reach its board answers false, so the negated function then gives true, with the message or
// error set by the test.
#define ZT_KEY_TEST(Among, NotAmong, test, drag)                                                             \
    void Among(ZtExecContext& context, ZtNameRef key, bool& r_result)                                        \
    {                                                                                                        \
        r_result = test(context, drag, key);                                                                 \
    }                                                                                                        \
    void NotAmong(ZtExecContext& context, ZtNameRef key, bool& r_result)                                     \
    {                                                                                                        \
        r_result = !test(context, drag, key);                                                                \
    }

ZT_KEY_TEST(ZtPasteboardEvalIsAmongTheKeysOfTheClipboardData,
            ZtPasteboardEvalIsNotAmongTheKeysOfTheClipboardData, IsAmongKeys, false)
ZT_KEY_TEST(ZtPasteboardEvalIsAmongTheKeysOfTheDragData, ZtPasteboardEvalIsNotAmongTheKeysOfTheDragData,
            IsAmongKeys, true)
ZT_KEY_TEST(ZtPasteboardEvalIsAmongTheKeysOfTheRawClipboardData,
            ZtPasteboardEvalIsNotAmongTheKeysOfTheRawClipboardData, IsAmongRawKeys, false)
ZT_KEY_TEST(ZtPasteboardEvalIsAmongTheKeysOfTheRawDragData, ZtPasteboardEvalIsNotAmongTheKeysOfTheRawDragData,
            IsAmongRawKeys, true)
ZT_KEY_TEST(ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData,
            ZtPasteboardEvalIsNotAmongTheKeysOfTheFullClipboardData, IsAmongFullKeys, false)
ZT_KEY_TEST(ZtPasteboardEvalIsAmongTheKeysOfTheFullDragData,
            ZtPasteboardEvalIsNotAmongTheKeysOfTheFullDragData, IsAmongFullKeys, true)

#undef ZT_KEY_TEST

void ZtPasteboardEvalIsAmongTheKeysOfPasteboardData(ZtExecContext& context, int32_t form, ZtNameRef key,
                                                    bool& r_result)
{
    // The order of this table is fixed by the form numbers, each positive test followed by its
    // negation. The drag board comes first for the plain keys, but the clipboard comes first for
    // the raw and full ones.
    typedef void (*Test)(ZtExecContext&, ZtNameRef, bool&);
    static const Test kTests[] = {
        ZtPasteboardEvalIsAmongTheKeysOfTheDragData,
        ZtPasteboardEvalIsNotAmongTheKeysOfTheDragData,
        ZtPasteboardEvalIsAmongTheKeysOfTheClipboardData,
        ZtPasteboardEvalIsNotAmongTheKeysOfTheClipboardData,
        ZtPasteboardEvalIsAmongTheKeysOfTheRawClipboardData,
        ZtPasteboardEvalIsNotAmongTheKeysOfTheRawClipboardData,
        ZtPasteboardEvalIsAmongTheKeysOfTheRawDragData,
        ZtPasteboardEvalIsNotAmongTheKeysOfTheRawDragData,
        ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData,
        ZtPasteboardEvalIsNotAmongTheKeysOfTheFullClipboardData,
        ZtPasteboardEvalIsAmongTheKeysOfTheFullDragData,
        ZtPasteboardEvalIsNotAmongTheKeysOfTheFullDragData,
    };
    r_result = false;
    // The twelve entries serve forms 9 to 20: form 9 is entry 0, form 13 is entry 4, the raw
    // clipboard test, and form 20 is entry 11. Any other form leaves the result false.
    if (form < 9 || form > 20) return;
    kTests[form - 9](context, key, r_result);
}

// ---- clipboardData and dragData.

void ZtPasteboardGetClipboardOrDragData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        r_value = ZtRetain(kZtEmptyData);
        context.SetTheResultToCString("unable to query clipboard");
        return;
    }
    // A null key stands for plain text; this is how the functions without a key call in. A key
    // that is given but not known becomes the empty kind instead and is refused.
    const ZtPasteboardKind kind =
        key != nullptr ? ZtPasteboardKindFromKey(key, false) : kZtPasteboardKindText;
    // The compatibility test comes first, so a format that is on the board but doesn't belong to
    // the primary kind is not read. With objects as the primary kind, "text" gives "format not
    // available" even if text could be had.
    const bool fetched = ZtPasteboardKeyIsCompatible(kind, ZtPasteboardClassify(board)) &&
                         ZtPasteboardFetchByKind(board, kind, r_value);
    board->Unlock();
    if (!fetched) {
        r_value = ZtRetain(kZtEmptyData);
        context.SetTheResultToCString("format not available");
    }
}

void ZtPasteboardSetClipboardOrDragData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef value)
{
    ZtClipboard* board = Board(drag);
    if (board == nullptr || !board->Lock(false)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Setting replaces everything on the board, so one format is left at most. When the value
    // can't be stored, the earlier contents are already gone.
    board->Clear();
    const ZtPasteboardKind kind =
        key != nullptr ? ZtPasteboardKindFromKey(key, false) : kZtPasteboardKindText;
    // The empty kind counts as a success with nothing to store: the key "empty", or one that isn't
    // known, simply clears the board.
    const bool stored = kind == kZtPasteboardKindEmpty || StoreByKind(context, board, kind, value, false);
    board->Unlock();
    if (!stored) context.SetStatus(kZtExecStatusError);
}

void ZtPasteboardGetClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value)
{
    ZtPasteboardGetClipboardOrDragData(context, key, false, r_value);
}

void ZtPasteboardSetClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    ZtPasteboardSetClipboardOrDragData(context, key, false, value);
}

void ZtPasteboardGetDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value)
{
    ZtPasteboardGetClipboardOrDragData(context, key, true, r_value);
}

void ZtPasteboardSetDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    ZtPasteboardSetClipboardOrDragData(context, key, true, value);
}

// The null key selects text, with the same failure values as the form that has a key.
void ZtPasteboardGetClipboardTextData(ZtExecContext& context, ZtValueRef& r_value)
{
    ZtPasteboardGetClipboardOrDragData(context, nullptr, false, r_value);
}

void ZtPasteboardSetClipboardTextData(ZtExecContext& context, ZtValueRef value)
{
    ZtPasteboardSetClipboardOrDragData(context, nullptr, false, value);
}

void ZtPasteboardGetDragTextData(ZtExecContext& context, ZtValueRef& r_value)
{
    ZtPasteboardGetClipboardOrDragData(context, nullptr, true, r_value);
}

void ZtPasteboardSetDragTextData(ZtExecContext& context, ZtValueRef value)
{
    ZtPasteboardSetClipboardOrDragData(context, nullptr, true, value);
}

// ---- fullClipboardData and fullDragData.

void ZtPasteboardGetFullClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value)
{
    ZtPasteboardGetFullData(context, key, false, r_value);
}

void ZtPasteboardSetFullClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    ZtPasteboardSetFullData(context, key, false, value);
}

void ZtPasteboardGetFullDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value)
{
    ZtPasteboardGetFullData(context, key, true, r_value);
}

void ZtPasteboardSetFullDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    ZtPasteboardSetFullData(context, key, true, value);
}

// There is no array of all formats to read, so this throws whether or not the clipboard can be
// used. The assignment of a whole array does exist, in the setter.
void ZtPasteboardGetFullClipboardDataWhole(ZtExecContext& context, ZtValueRef& r_value)
{
    r_value = nullptr;
    context.Throw(kErrorDataNotAvailable);
}

void ZtPasteboardGetFullDragDataWhole(ZtExecContext& context, ZtValueRef& r_value)
{
    r_value = nullptr;
    context.Throw(kErrorDataNotAvailable);
}

void ZtPasteboardSetFullClipboardDataWhole(ZtExecContext& context, ZtValueRef value)
{
    // SetWhole locks the board it is given without a null test, so that test has to be made here.
    if (g_clipboard == nullptr) return context.Throw(kErrorDataNotAvailable);
    SetWhole(context, g_clipboard, value, [&](ZtNameRef key, ZtValueRef element) {
        return ZtPasteboardSetFullData(context, key, false, element);
    });
}

void ZtPasteboardSetFullDragDataWhole(ZtExecContext& context, ZtValueRef value)
{
    if (g_dragboard == nullptr) return context.Throw(kErrorDataNotAvailable);
    SetWhole(context, g_dragboard, value, [&](ZtNameRef key, ZtValueRef element) {
        return ZtPasteboardSetFullData(context, key, true, element);
    });
}

// ---- rawClipboardData and rawDragData.

void ZtPasteboardGetRawClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value)
{
    GetRawData(context, key, false, r_value);
}

void ZtPasteboardSetRawClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    SetRawData(context, key, false, value);
}

void ZtPasteboardGetRawDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value)
{
    GetRawData(context, key, true, r_value);
}

void ZtPasteboardSetRawDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    SetRawData(context, key, true, value);
}

void ZtPasteboardGetRawClipboardDataWhole(ZtExecContext& context, ZtValueRef& r_value)
{
    r_value = nullptr;
    // Both cases are errors; the lock only decides which one. An unlocked or missing clipboard
    // gives 876, as for the keyed raw forms, and a locked one gives 874 because the data can't be
    // read whole.
    const bool locked = g_clipboard != nullptr && g_clipboard->IsLocked();
    context.Throw(locked ? kErrorDataNotAvailable : kErrorNotLocked);
}

void ZtPasteboardGetRawDragDataWhole(ZtExecContext& context, ZtValueRef& r_value)
{
    r_value = nullptr;
    const bool locked = g_dragboard != nullptr && g_dragboard->IsLocked();
    context.Throw(locked ? kErrorDataNotAvailable : kErrorNotLocked);
}

void ZtPasteboardSetRawClipboardDataWhole(ZtExecContext& context, ZtValueRef value)
{
    SetRawWhole(context, false, value);
}

void ZtPasteboardSetRawDragDataWhole(ZtExecContext& context, ZtValueRef value)
{
    SetRawWhole(context, true, value);
}

// ---- Copy, cut and the script's lock.

void ZtPasteboardExecCopy(ZtExecContext&)
{
    CopyOrCutSelection(false);
}

void ZtPasteboardExecCut(ZtExecContext&)
{
    CopyOrCutSelection(true);
}

void ZtPasteboardExecCopyTextToClipboard(ZtExecContext&, const ZtTextChunkRef& chunk)
{
    CopyOrCutText(chunk, false);
}

void ZtPasteboardExecCutTextToClipboard(ZtExecContext&, const ZtTextChunkRef& chunk)
{
    CopyOrCutText(chunk, true);
}

void ZtPasteboardExecCopyObjectsToClipboard(ZtExecContext& context, const ZtObjectPart* objects,
                                            uint32_t count)
{
    ZtPasteboardCopyObjects(context, objects, count, false);
}

void ZtPasteboardExecCutObjectsToClipboard(ZtExecContext& context, const ZtObjectPart* objects,
                                           uint32_t count)
{
    ZtPasteboardCopyObjects(context, objects, count, true);
}

// Only a lock that was obtained is counted, so the count equals the locks the script still has to
// give back.
void ZtPasteboardExecLockClipboard(ZtExecContext&)
{
    // The first lock takes the system's current contents, so the script reads and writes what is
    // on the clipboard now.
    if (g_clipboard != nullptr && g_clipboard->Lock(false)) g_clipboardLockCount++;
}

void ZtPasteboardExecUnlockClipboard(ZtExecContext&)
{
    // Without a counted lock the call does nothing, which keeps a surplus unlock by a script from
    // giving up a lock that the engine itself holds. Two locks need two unlocks: the count goes
    // from 2 to 1 to 0, and a third call returns here.
    if (g_clipboardLockCount == 0) return;
    g_clipboardLockCount--;
    if (g_clipboard != nullptr) g_clipboard->Unlock();
}
