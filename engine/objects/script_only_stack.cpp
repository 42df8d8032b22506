// Script-only stacks: writing a stack as its name and script, recognising such a file when a stack
// is loaded, and running a plain script file as the engine's only stack.

#include "engine/objects/script_only_stack.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/cstring_util.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"

namespace {

// The decoder takes this mark as the sign of UTF-8 and skips it. The formatter writes it, so that
// a saved file is read back as UTF-8 and not in the native encoding.
constexpr uint8_t kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

// Takes the pending error, if there is one, and releases it. Used where a failure is reported by a
// return value or a result text, so that the error does not stay pending as well.
void DiscardPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

void SetResultText(const char* text)
{
    if (g_resultVariable == nullptr) return;
    ZtStringRef string = nullptr;
    // If the string can't be made, the result keeps its earlier value and the error is dropped.
    if (!ZtStringCreateWithCString(text, string)) {
        DiscardPendingError();
        return;
    }
    g_resultVariable->SetValue(string);
    ZtValueRelease(string);
}

void ClearResult()
{
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
}

// A double quote or a line break in the name would give a header line that no reader accepts.
bool NameFitsHeader(ZtStringRef name)
{
    uint32_t length = ZtStringGetLength(name);
    for (uint32_t i = 0; i < length; ++i) {
        ZtChar unit = ZtStringGetCharAtIndex(name, i);
        if (unit == u'"' || unit == u'\n' || unit == u'\r') return false;
    }
    return true;
}

// Reads the whole of a stream from its start; the caller frees `r_bytes`.
bool ReadWholeStream(ZtSystemFileHandle* handle, uint8_t*& r_bytes, size_t& r_length)
{
    r_bytes = nullptr;
    r_length = 0;
    int64_t size = handle->GetFileSize();
    // The stream may already have been read from, hence the seek to the start. Larger sizes are
    // refused because the string functions take 32-bit lengths.
    if (size < 0 || uint64_t(size) > UINT32_MAX || !handle->Seek(0, kZtFileSeekFromStart)) return false;
    uint8_t* bytes = nullptr;
    // The spare byte lets LoadScriptFile put a line feed at bytes[length] without a new
    // allocation, and keeps the request above 0 bytes for an empty file.
    if (!ZtMemoryAllocateTyped(size_t(size) + 1, bytes)) {
        DiscardPendingError();
        return false;
    }
    uint64_t read = 0;
    // An empty file skips the read and succeeds with length 0. A short read counts as a failure,
    // so callers never get a partly filled buffer.
    if (size > 0 && (!handle->Read(bytes, uint64_t(size), read) || read != uint64_t(size))) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    r_bytes = bytes;
    r_length = size_t(size);
    return true;
}

// The path the running program was started as, for messages on standard error; freed by the caller.
char* ProgramPathCString()
{
    char* text = nullptr;
    // Returns null when there is no path or it can't be converted; callers print an empty string
    // instead, as a null must not reach a %s.
    if (g_programPath == nullptr || !ZtStringConvertToCString(g_programPath, text)) {
        DiscardPendingError();
        return nullptr;
    }
    return text;
}

} // namespace

// Picks the encoding from the byte order mark and skips the mark; bytes without a recognised mark
// are read in the native encoding. The caller owns `r_text` on success. On failure `r_text` is
// null and an error may still be pending for the caller to discard.
bool ZtScriptOnlyStackDecode(const uint8_t* bytes, size_t length, ZtStringRef& r_text)
{
    r_text = nullptr;
    ZtStringEncoding encoding = kZtStringEncodingNative;
    size_t skip = 0;
    if (length >= 3 && std::memcmp(bytes, kUtf8Mark, 3) == 0) {
        encoding = kZtStringEncodingUTF8;
        skip = 3;
    } else if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE &&
               !(length >= 4 && bytes[2] == 0 && bytes[3] == 0)) {
        // FF FE followed by two zero bytes is the UTF-32 little-endian mark, so the condition
        // leaves it out and such a file falls through to the native encoding.
        encoding = kZtStringEncodingUTF16LE;
        skip = 2;
    } else if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = kZtStringEncodingUTF16BE;
        skip = 2;
    }
    if (length - skip > UINT32_MAX) return false;
    ZtStringRef decoded = nullptr;
    if (!ZtStringCreateWithBytes(bytes + skip, uint32_t(length - skip), encoding, false, decoded))
        return false;
    // The header parser finds the end of the first line by a line feed alone, so other line
    // endings have to be converted here. The call takes over `decoded` only when it succeeds,
    // hence the release on failure.
    if (!ZtTextNormalizeLineEndingsAndRelease(decoded, r_text)) {
        ZtValueRelease(decoded);
        r_text = nullptr;
        return false;
    }
    return true;
}

// Accepts a text whose first line is the word script, a quoted name and nothing more. On success
// the caller owns `r_name`, and `r_script_start` is the index of the first character after the
// header line. On failure `r_name` is null and `r_script_start` is not written.
bool ZtScriptOnlyStackParseHeader(ZtStringRef text, ZtStringRef& r_name, uint32_t& r_script_start)
{
    r_name = nullptr;
    // Any text may be tried here: what the scanner finds wrong with it is no script's parse error.
    ++g_errorSuppression;
    bool found = false;
    ZtStringRef name = nullptr;
    {
        // The inner block ends the scanner's life before error suppression is lifted. No path
        // returns between the increment and the decrement, which keeps the count balanced.
        ZtScanner scanner(text);
        ZtTokenClass token = kZtTokenClassOther;
        if (scanner.IsValid() && scanner.Next(token) == kZtParseStatusNormal &&
            token == kZtTokenClassIdentifier && scanner.TokenIs("script") &&
            scanner.Next(token) == kZtParseStatusNormal && token == kZtTokenClassString &&
            ZtStringCreateWithChars(scanner.GetTokenChars(), scanner.GetTokenLength(), name)) {
            // A further token on the header line makes the text no script-only stack, even though
            // the name was read.
            uint32_t after = scanner.Next(token);
            found = after == kZtParseStatusEndOfLine || after == kZtParseStatusEndOfScript;
        }
    }
    --g_errorSuppression;
    if (!found) {
        // The name may already have been created when the token after it was wrong, so it is
        // released here.
        ZtValueRelease(name);
        if (ZtErrorIsPending()) DiscardPendingError();
        return false;
    }
    uint32_t line_feed = 0;
    // For script "A" followed by a line feed, the line feed is at index 10 and the script starts
    // at 11. With no line feed the start equals the length, which gives an empty script.
    r_script_start = ZtStringFirstIndexOfChar(text, u'\n', 0, kZtStringOptionCompareExact, line_feed)
                         ? line_feed + 1
                         : ZtStringGetLength(text);
    r_name = name;
    return true;
}

// Builds the header line and script, normalises the line endings, converts to UTF-8 and puts the
// mark in front. The caller frees `r_bytes`. On failure it is null, and any pending error is left
// to the caller.
bool ZtScriptOnlyStackFormat(ZtStringRef name, ZtStringRef script, uint8_t*& r_bytes, size_t& r_count)
{
    r_bytes = nullptr;
    r_count = 0;
    ZtStringRef formatted = nullptr, text = nullptr;
    if (!ZtStringFormat(formatted, "script \"%@\"\n%@", name, script != nullptr ? script : kZtEmptyString))
        return false;
    // As in the decoder, `formatted` is consumed on success and still has to be released on
    // failure.
    bool normalised = ZtTextNormalizeLineEndingsAndRelease(formatted, text);
    if (!normalised) {
        ZtValueRelease(formatted);
        return false;
    }
    char* utf8 = nullptr;
    uint32_t count = 0;
    bool converted = ZtStringConvertToUTF8(text, utf8, count);
    ZtValueRelease(text);
    if (!converted) return false;
    uint8_t* bytes = nullptr;
    // Room for the mark and the text: 20 bytes of UTF-8 need 23.
    if (!ZtMemoryAllocateTyped(size_t(count) + sizeof kUtf8Mark, bytes)) {
        ZtMemoryDeallocate(utf8);
        return false;
    }
    std::memcpy(bytes, kUtf8Mark, sizeof kUtf8Mark);
    if (count > 0) std::memcpy(bytes + sizeof kUtf8Mark, utf8, count);
    ZtMemoryDeallocate(utf8);
    r_bytes = bytes;
    r_count = size_t(count) + sizeof kUtf8Mark;
    return true;
}

// ---- The stack's side.

bool ZtStack::SetScriptAndCheck(ZtStringRef text)
{
    // The text is stored first and parsed in a separate step, so that the outcome can be judged
    // here and reported on standard error rather than in the result.
    SetScriptText(text);
    ParseScript(false);
    ZtHandlerList* list = GetHandlerList();
    char* program = nullptr;
    // No handler list after parsing means the script did not parse. The first error's position is
    // read before the list of errors is cleared.
    if (list == nullptr) {
        uint16_t line = 0, column = 0;
        ZtParseErrors.GetFirstPosition(line, column);
        ZtParseErrors.Clear();
        program = ProgramPathCString();
        std::fprintf(stderr, "%s: Script parsing error at line %d, column %d\n",
                     program != nullptr ? program : "", int(line), int(column));
        ZtMemoryDeallocate(program);
        return false;
    }
    uint32_t handlers = 0;
    // Handler types are numbered from 1, so the loop includes kZtHandlerTypeCount itself.
    for (uint32_t type = 1; type <= kZtHandlerTypeCount; ++type)
        handlers += list->GetHandlerCount(ZtHandlerType(type));
    // A script that parses but defines no handler is refused too, since it would leave nothing to
    // call.
    if (handlers == 0) {
        program = ProgramPathCString();
        std::fprintf(stderr, "%s: Script has no handlers\n", program != nullptr ? program : "");
        ZtMemoryDeallocate(program);
        return false;
    }
    return true;
}

// Turns an existing stack into a script-only one: sets its script, marks its kind and sees that it
// has a card. A null text is taken as an empty script.
void ZtStack::MakeScriptOnlyStack(ZtStringRef text)
{
    // The script is set as a script statement sets it: a non-empty text ends with a line feed and is
    // compiled at once; its errors become "the result", and it is kept all the same.
    ZtExecContext context;
    SetScript(context, text != nullptr ? text : kZtEmptyString);
    // Or-ing the bit in keeps the other kind bits as they were.
    SetKindBits(uint8_t(GetKindBits() | 0x02));
    // A card is added only when the stack has none, copied from the template card if there is one.
    // If the allocation fails the stack stays without a card and no error is raised.
    if (GetCard() == nullptr && GetCards() == nullptr) {
        ZtCard* card = g_templateCard != nullptr ? new (std::nothrow) ZtCard(*g_templateCard)
                                                 : new (std::nothrow) ZtCard;
        if (card != nullptr) AppendCard(card);
    }
}

// ---- The dispatcher's side.

uint32_t ZtDispatcher::SaveScriptOnlyStack(ZtStack* stack, ZtStringRef path)
{
    // This method returns 0 when the file was written and 2 otherwise. A refusal by the mode sets
    // no result text here, unlike the failures below.
    if (ZtModeCanSaveStack(stack) != 0) return 2;
    // With no path given, the stack is saved to the file it is already tied to.
    if (path == nullptr || ZtStringIsEmpty(path)) path = stack->GetFileName();
    if (ZtStringIsEmpty(path)) {
        SetResultText("stack does not have a filename");
        return 2;
    }
    ZtStringRef name = ZtNameGetString(stack->GetName());
    if (!NameFitsHeader(name)) {
        SetResultText("can't save stack script file, name holds a double quote or line break");
        return 2;
    }
    if (ZtSystemIsFolderOrReadOnly(path)) {
        SetResultText("can't open stack script file, no permission");
        return 2;
    }
    uint8_t* bytes = nullptr;
    size_t count = 0;
    ZtDataRef data = nullptr;
    // The byte count is checked before it is narrowed to 32 bits. Once the data object is made it
    // owns `bytes`; if any step fails, the buffer is still ours to free.
    if (!ZtScriptOnlyStackFormat(name, stack->GetScriptText(), bytes, count) || count > UINT32_MAX ||
        !ZtDataCreateWithBytesAndRelease(bytes, uint32_t(count), data)) {
        ZtMemoryDeallocate(bytes);
        DiscardPendingError();
        SetResultText("error writing stack script file");
        return 2;
    }
    // The new text goes to a temporary file beside the old one and replaces it only once written.
    bool written = ZtSFileSetContents(path, data);
    ZtValueRelease(data);
    if (!written) {
        bool opened = true;
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) {
            ZtStringRef message = ZtErrorGetMessage(error);
            // The start of the error message is the only sign of which step failed, so this text
            // must match the wording ZtSFileSetContents uses. With no error or no message, the
            // failure is reported as a write error.
            opened = message == nullptr || !ZtStringBeginsWithCString(message, "Failed to create temporary",
                                                                      kZtStringOptionCompareExact);
            ZtValueRelease(error);
        }
        SetResultText(opened ? "error writing stack script file" : "can't open stack script file");
        return 2;
    }
    // Done only after a successful write, so a failed save leaves the stack tied to its old file.
    // The comparison is by pointer and skips setting the stack's own file name to itself.
    if (path != stack->GetFileName()) stack->SetFileName(path);
    return 0;
}

// Returns 2 on failure, and `r_recognised` tells the cases apart: false means the file is not a
// script-only stack and the result is left empty; true means it could not be read or no stack
// could be built from it, and the result says so.
uint32_t ZtDispatcher::LoadScriptOnlyStack(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack,
                                           bool& r_recognised)
{
    r_stack = nullptr;
    r_recognised = false;
    ClearResult();
    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (!ReadWholeStream(handle, bytes, length)) {
        r_recognised = true;
        SetResultText("unable to read file");
        return 2;
    }
    ZtStringRef text = nullptr;
    bool decoded = ZtScriptOnlyStackDecode(bytes, length, text);
    ZtMemoryDeallocate(bytes);
    ZtStringRef name = nullptr;
    uint32_t start = 0;
    // The parser discards its own errors, so only a failed decode leaves one to drop here.
    if (!decoded || !ZtScriptOnlyStackParseHeader(text, name, start)) {
        if (!decoded) DiscardPendingError();
        ZtValueRelease(text);
        return 2;
    }
    r_recognised = true;
    ZtStringRef script = nullptr;
    ZtNameRef stack_name = nullptr;
    ZtStack* stack = nullptr;
    // Each step runs only if the one before it succeeded. All the outputs start as null, so the
    // cleanup below can treat every failure alike, and deleting a null stack does nothing.
    bool made = ZtStringCopySubstring(text, ZtRangeMake(start, ZtStringGetLength(text) - start), script) &&
                ZtNameCreate(name, stack_name) && ZtModeCreateStack(stack) && stack != nullptr;
    ZtValueRelease(text);
    ZtValueRelease(name);
    if (!made) {
        DiscardPendingError();
        ZtValueRelease(script);
        ZtValueRelease(stack_name);
        delete stack;
        SetResultText("unable to read file");
        return 2;
    }
    // The stack belongs to the home stack when there is one, otherwise to the dispatcher.
    ZtStack* home = GetHomeStack();
    stack->SetOwner(home != nullptr ? static_cast<ZtObject*>(home) : this);
    if (path != nullptr) stack->SetFileName(path);
    stack->StoreName(stack_name);
    ZtValueRelease(stack_name);
    // The stack is hidden before its script is set and before it is adopted.
    stack->ChangeFlags(kZtObjectFlagVisible, false);
    stack->MakeScriptOnlyStack(script);
    ZtValueRelease(script);
    return AdoptLoadedStack(stack, path, r_stack);
}

// Unlike a script-only stack, the file needs no header line: all of it is the script, read in the
// native encoding. Returns 0 only when the script parses and has at least one handler.
uint32_t ZtDispatcher::LoadScriptFile(ZtSystemFileHandle* handle)
{
    // A script run this way has no windows: the engine goes on without a user interface.
    if (!g_noUi) {
        // The new screen is allocated before any global changes, so running out of memory leaves
        // the user interface as it was.
        ZtScreen* plain = new (std::nothrow) ZtScreen;
        if (plain == nullptr) return 2;
        g_noUi = true;
        ZtScreen* old = g_screen;
        // The new screen is in place before the old one is closed, so g_screen never points to a
        // deleted screen.
        g_screen = plain;
        if (old != nullptr) {
            old->Close(true);
            delete old;
        }
    }
    ZtStack* stack = nullptr;
    if (!ZtModeCreateStack(stack) || stack == nullptr) return 2;
    // Until AddMainStack the stack belongs to this function and is deleted on failure. The later
    // failures return 2 and leave it among the main stacks.
    if (!stack->StoreNameFromCString("dekScript")) {
        DiscardPendingError();
        delete stack;
        return 2;
    }
    stack->SetOwner(this);
    AddMainStack(stack);
    // Both defaults are set before the script is compiled.
    g_staticDefaultStack = stack;
    g_defaultStack = stack;

    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (!ReadWholeStream(handle, bytes, length)) return 2;
    // Uses the spare byte from ReadWholeStream so that a last line without a line ending is still
    // ended; an empty file becomes a single line feed.
    bytes[length] = '\n';
    ZtStringRef text = nullptr;
    // The added byte counts towards the limit: a file of exactly UINT32_MAX bytes can be read, but
    // is refused here.
    bool made = length + 1 <= UINT32_MAX &&
                ZtStringCreateWithBytes(bytes, uint32_t(length + 1), kZtStringEncodingNative, false, text);
    ZtMemoryDeallocate(bytes);
    if (!made) {
        DiscardPendingError();
        return 2;
    }
    bool runs = stack->SetScriptAndCheck(text);
    ZtValueRelease(text);
    return runs ? 0 : 2;
}
