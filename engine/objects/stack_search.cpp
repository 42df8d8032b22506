// The dispatcher's answers to names: stacks in memory, stack files found on the search path, objects
// by name in the main stacks, and images fetched from URLs into a small cache.

#include <new>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/local_urls.h"
#include "engine/core/main_loop.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_crt.h"

namespace {

// Takes the pending error, if there is one, and releases it. The helpers here report failure
// through their return value, so an error left pending would outlive a search that simply moves on
// to its next candidate.
void DiscardPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Only a regular file can be a stack: a folder, FIFO or device may open on this host and then end
// the search with a failed load, or block it for good.
bool IsRegularFile(ZtStringRef path)
{
    // A path that cannot be converted counts as not regular, so the search skips it like a file
    // that does not exist.
    ZtStringRef native = nullptr;
    if (!ZtSystemPathToNative(path, native)) {
        DiscardPendingError();
        return false;
    }
    uint32_t length = ZtStringGetLength(native);
    ZtChar* chars = nullptr;
    bool regular = false;
    if (ZtMemoryAllocateTyped((size_t(length) + 1) * sizeof(ZtChar), chars)) {
        ZtStringGetChars(native, ZtRangeMake(0, length), chars);
        // _wstat64 reads up to a zero unit, which is why the buffer was allocated one unit longer
        // than the path.
        chars[length] = 0;
        struct _stat64 status;
        // The mask 0170000 keeps only the file type bits of the mode. A plain file with mode
        // 0100644 gives 0100000 and passes; a folder with 0040755 gives 0040000 and fails. A path
        // that cannot be examined fails as well.
        regular = _wstat64(reinterpret_cast<const WCHAR*>(chars), &status) == 0 &&
                  (status.mode & 0170000) == 0100000;
        ZtMemoryDeallocate(chars);
    } else {
        DiscardPendingError();
    }
    ZtValueRelease(native);
    return regular;
}

// Null and empty paths are refused before the file system is asked. A handle returned from here
// belongs to the caller, who closes it with ZtFileClose.
ZtSystemFileHandle* OpenForReading(ZtStringRef path)
{
    if (path == nullptr || ZtStringIsEmpty(path) || !IsRegularFile(path)) return nullptr;
    return ZtSystemOpenFile(path, 0, true, false, 0);
}

// Opens `path` and resolves it to its full form; both must succeed.
bool OpenAndResolve(ZtStringRef path, ZtSystemFileHandle*& r_file, ZtStringRef& r_path)
{
    // The outputs are written only once both steps have succeeded, so a failed attempt leaves them
    // as they were and the next candidate can reuse the same variables. The file opened here must
    // be closed again when resolving fails, because the caller never sees it.
    ZtSystemFileHandle* file = OpenForReading(path);
    if (file == nullptr) return false;
    ZtStringRef resolved = nullptr;
    if (!ZtSystemResolvePath(path, resolved)) {
        DiscardPendingError();
        ZtFileClose(file);
        return false;
    }
    r_file = file;
    r_path = resolved;
    return true;
}

// The environment variable's value, or null when it is not set.
ZtStringRef CopyEnvironmentVariable(const char* name)
{
    ZtStringRef key = nullptr, value = nullptr;
    if (!ZtStringCreateWithCString(name, key)) {
        DiscardPendingError();
        return nullptr;
    }
    // A variable that is set but empty can still come back as a non-null string, so a caller that
    // needs text has to test for emptiness too. The caller releases the value.
    if (!ZtSystemGetEnv(key, value)) value = nullptr;
    ZtValueRelease(key);
    return value;
}

// The characters that cannot stand in a file name made from a stack name.
bool IsReplacedInFileName(ZtChar unit)
{
    switch (unit) {
    case '\r':
    case '\n':
    case '\t':
    case ' ':
    case '*':
    case '?':
    case '<':
    case '>':
    case '/':
    case '\\':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '|':
    case '\'':
    case ',':
    case '`':
    case '"':
        return true;
    default:
        return false;
    }
}

// The name in lower case with every character above replaced by "_"; null when memory runs out.
ZtStringRef CopyFileNameForm(ZtStringRef name)
{
    ZtStringRef lowered = nullptr;
    // Lowercasing changes the string in place, so it works on a mutable copy; the stack name
    // itself may be shared and stays as it is.
    if (!ZtStringMutableCopy(name, lowered) || !ZtStringLowercase(lowered, kZtSharedLocale)) {
        DiscardPendingError();
        ZtValueRelease(lowered);
        return nullptr;
    }
    uint32_t length = ZtStringGetLength(lowered);
    ZtChar* chars = nullptr;
    if (!ZtMemoryAllocateTyped(size_t(length + 1) * sizeof(ZtChar), chars)) {
        DiscardPendingError();
        ZtValueRelease(lowered);
        return nullptr;
    }
    ZtStringGetChars(lowered, ZtRangeMake(0, length), chars);
    ZtValueRelease(lowered);
    // "My Stack (2)" has become "my stack (2)" by now and turns into "my_stack__2_". Since "/" is
    // replaced too, the result never names a folder; dots and colons are kept.
    for (uint32_t i = 0; i < length; ++i)
        if (IsReplacedInFileName(chars[i])) chars[i] = '_';
    ZtStringRef result = nullptr;
    if (!ZtStringCreateWithChars(chars, length, result)) {
        DiscardPendingError();
        result = nullptr;
    }
    ZtMemoryDeallocate(chars);
    return result;
}

// Image data from a fetched value: data as it is; text as its characters taken as bytes, one byte a
// character for native text and two bytes (little-endian units) otherwise.
bool CopyImageData(ZtExecContext& context, ZtValueRef value, ZtDataRef& r_data)
{
    if (value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeData) {
        // The retain gives the caller a reference of its own, so the fetched value and the data
        // are released separately.
        r_data = ZtRetain(static_cast<ZtDataRef>(value));
        return true;
    }
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(value != nullptr ? value : kZtEmptyString, text)) return false;
    bool made;
    if (ZtStringIsNative(text)) {
        made = ZtDataConvertStringToData(text, r_data);
    } else {
        uint32_t length = ZtStringGetLength(text);
        uint8_t* bytes = nullptr;
        // The extra byte keeps the request above zero for an empty text; it is not counted in the
        // length passed on below.
        made = ZtMemoryAllocateTyped(size_t(length) * 2 + 1, bytes);
        if (made) {
            for (uint32_t i = 0; i < length; ++i) {
                ZtChar unit = ZtStringGetCharAtIndex(text, i);
                // Low byte first: the unit 0x20AC is stored as AC 20.
                bytes[2 * i] = uint8_t(unit & 0xff);
                bytes[2 * i + 1] = uint8_t(unit >> 8);
            }
            made = ZtDataCreateWithBytesAndRelease(bytes, length * 2, r_data);
            // On success the data object has taken over the buffer; only after a failure is it
            // still ours to free.
            if (!made) ZtMemoryDeallocate(bytes);
        }
    }
    ZtValueRelease(text);
    if (!made) DiscardPendingError();
    return made;
}

bool ContainsColon(ZtStringRef text)
{
    uint32_t at = 0;
    return ZtStringFirstIndexOfChar(text, ':', 0, kZtStringOptionCompareExact, at);
}

} // namespace

// Both outputs are null after a failure. On success the caller owns the open file and the path,
// which stays as formatted and is not resolved to its full form.
bool ZtDispatcher::OpenStackPath(ZtSystemFileHandle*& r_file, ZtStringRef& r_path, const char* format, ...)
{
    r_file = nullptr;
    r_path = nullptr;
    va_list arguments;
    va_start(arguments, format);
    ZtStringRef path = nullptr;
    bool made = ZtStringFormatV(path, format, arguments);
    va_end(arguments);
    if (!made) {
        DiscardPendingError();
        return false;
    }
    ZtSystemFileHandle* file = OpenForReading(path);
    if (file == nullptr) {
        ZtValueRelease(path);
        return false;
    }
    r_file = file;
    r_path = path;
    return true;
}

bool ZtDispatcher::SearchPathVariable(ZtStringRef last_part, const char* variable, ZtStringRef& r_path,
                                      ZtSystemFileHandle*& r_file)
{
    ZtStringRef value = CopyEnvironmentVariable(variable);
    if (value == nullptr) return false;
    // Folders are separated by ":" on this host; an empty entry gives a path from the root.
    uint32_t length = ZtStringGetLength(value);
    bool found = false;
    // The bound includes `length`, so an empty value or a trailing ":" still yields one last empty
    // folder. With "a:b" the passes cover 0 to 1 and 2 to 3, then start becomes 4 and the loop
    // ends.
    for (uint32_t start = 0; start <= length && !found;) {
        uint32_t end = length;
        if (!ZtStringFirstIndexOfChar(value, ':', start, kZtStringOptionCompareExact, end)) end = length;
        ZtStringRef folder = nullptr;
        if (!ZtStringCopySubstring(value, ZtRangeMake(start, end - start), folder)) {
            DiscardPendingError();
            break;
        }
        found = OpenStackPath(r_file, r_path, "%@/%@", folder, last_part);
        ZtValueRelease(folder);
        start = end + 1;
    }
    ZtValueRelease(value);
    return found;
}

// Answers 0 with the stack when the load succeeds, 2 when no file is found, and otherwise whatever
// LoadStack reports.
uint32_t ZtDispatcher::LoadStackFile(ZtStringRef name, ZtStack*& r_stack)
{
    r_stack = nullptr;
    if (name == nullptr || ZtStringIsEmpty(name)) return 2;
    ZtSystemFileHandle* file = nullptr;
    ZtStringRef path = nullptr;
    ZtStringRef last_part = nullptr;
    uint32_t slash = 0;
    if (ZtStringLastIndexOfChar(name, '/', UINT32_MAX, kZtStringOptionCompareExact, slash)) {
        // For "/a/b.zt" the last slash is at 2 and the length is 7, so the 4 characters from
        // position 3 are taken: "b.zt".
        if (!ZtStringCopySubstring(name, ZtRangeMake(slash + 1, ZtStringGetLength(name) - slash - 1),
                                   last_part)) {
            DiscardPendingError();
            return 2;
        }
    } else {
        last_part = ZtRetain(name);
    }

    // The order decides which file wins: the name as given, its last part alone, the folders of
    // the two variables, then the home folders. Evaluation stops at the first success, so at most
    // one file is open afterwards.
    bool found = OpenAndResolve(name, file, path) || OpenAndResolve(last_part, file, path) ||
                 SearchPathVariable(last_part, "ZtPATH", path, file) ||
                 SearchPathVariable(last_part, "PATH", path, file);
    if (!found) {
        ZtStringRef home = CopyEnvironmentVariable("HOME");
        if (home != nullptr && !ZtStringIsEmpty(home)) {
            uint32_t length = ZtStringGetLength(home);
            ZtStringRef folder = nullptr;
            // One trailing slash is dropped because the formats add their own: "/home/u/" keeps 7
            // of its 8 characters. The emptiness test above protects `length - 1`.
            uint32_t kept = ZtStringGetCharAtIndex(home, length - 1) == '/' ? length - 1 : length;
            if (ZtStringCopySubstring(home, ZtRangeMake(0, kept), folder)) {
                found = OpenStackPath(file, path, "%@/%@", folder, last_part) ||
                        OpenStackPath(file, path, "%@/stacks/%@", folder, last_part) ||
                        OpenStackPath(file, path, "%@/components/%@", folder, last_part);
                ZtValueRelease(folder);
            } else {
                DiscardPendingError();
            }
        }
        ZtValueRelease(home);
    }
    ZtValueRelease(last_part);
    if (!found) return 2;

    // The file and the path stay owned here and are released whatever the status.
    uint32_t status = LoadStack(path, file, r_stack);
    ZtFontTableClear();
    ZtFileClose(file);
    ZtValueRelease(path);
    return status;
}

// Goes from cheap to costly: stacks already in memory, then the stack files of every main stack,
// then the search path. The first pass finishes over all main stacks before the second starts, so
// a loaded stack wins over one that would have to be read from a file.
ZtStack* ZtDispatcher::FindStack(ZtNameRef name)
{
    if (name == nullptr || ZtNameIsEmpty(name)) return nullptr;
    // By position: a lookup may load a stack file, which adds a main stack.
    for (size_t i = 0; i < m_stacks.size(); ++i) {
        ZtStack* found = m_stacks[i]->FindSubstackByName(ZtNameGetString(name));
        if (found != nullptr) return found;
    }
    for (size_t i = 0; i < m_stacks.size(); ++i) {
        ZtStack* found = m_stacks[i]->LoadFromStackFiles(name);
        if (found != nullptr) return found;
    }
    ZtStringRef text = ZtNameGetString(name);
    ZtStack* stack = nullptr;
    if (LoadStackFile(text, stack) == 0 && stack != nullptr) return stack;
    ZtStringRef file_form = CopyFileNameForm(text);
    if (file_form == nullptr) return nullptr;
    // A stack called "My Stack" is tried as "my_stack.zt", then as "my_stack.dek".
    for (const char* format : {"%@.zt", "%@.dek"}) {
        ZtStringRef file_name = nullptr;
        if (!ZtStringFormat(file_name, format, file_form)) {
            DiscardPendingError();
            break;
        }
        uint32_t status = LoadStackFile(file_name, stack);
        ZtValueRelease(file_name);
        if (status == 0 && stack != nullptr) break;
        // A failed load must not leave a stack behind, since the variable is returned after the
        // last format.
        stack = nullptr;
    }
    ZtValueRelease(file_form);
    return stack;
}

ZtObject* ZtDispatcher::FindObjectByName(uint32_t type, ZtNameRef name)
{
    if (name == nullptr) return nullptr;
    for (size_t i = 0; i < m_stacks.size(); ++i) {
        ZtObject* found = m_stacks[i]->FindObjectByNameInFamily(type, ZtNameGetString(name));
        if (found != nullptr) return found;
    }
    // Only images can come from a URL; for other types the main stacks are the whole search.
    if (type != kZtChunkTypeImage) return nullptr;

    ZtStringRef text = ZtNameGetString(name);
    bool is_url = ContainsColon(text);
    // Images that nothing shows are dropped as the cache is walked; the walk then starts again.
    for (size_t i = 0; i < m_url_images.size();) {
        ZtImage* image = m_url_images[i];
        // The name is compared before the open count, so a matching image is reused even when
        // nothing shows it at the moment.
        if (is_url && image->HasName(name)) return image;
        if (image->ZtObject::GetOpenCount() != 0) {
            ++i;
            continue;
        }
        // The entry leaves the list before the image is destroyed, so the cache never holds a
        // pointer to a deleted image. The image belongs to the cache, and a caller that does not
        // open it may lose it at a later image lookup, even one for a name that is no URL.
        m_url_images.erase(m_url_images.begin() + ptrdiff_t(i));
        delete image;
        i = 0;
    }
    if (!is_url) return nullptr;

    ZtExecContext context(g_defaultStack, nullptr, nullptr);
    // The result variable is cleared first, because any text found in it after the fetch is taken
    // as the sign of failure. Whatever a script had left there is lost.
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
    ZtValueRef value = nullptr;
    ZtNetworkFetchUrl(context, text, value);
    bool failed = g_resultVariable != nullptr && !ZtValueIsEmpty(g_resultVariable->GetValueRef());
    ZtDataRef data = nullptr;
    if (failed || !CopyImageData(context, value, data)) {
        ZtValueRelease(value);
        return nullptr;
    }
    ZtValueRelease(value);
    ZtImage* image = new (std::nothrow) ZtImage;
    bool kept = false;
    if (image != nullptr) {
        try {
            // The image joins the cache before it is filled, so running out of memory here only
            // means deleting an image that nobody else knows.
            m_url_images.push_back(image);
            kept = true;
        } catch (const std::bad_alloc&) {
            kept = false;
        }
    }
    if (!kept) {
        delete image;
        ZtValueRelease(data);
        return nullptr;
    }
    image->ReplaceBitmap(ZtDataGetBytePtr(data), ZtDataGetLength(data));
    // The name stored is the URL itself, which is what the next lookup compares against to find
    // this image without fetching again.
    image->StoreName(name);
    ZtValueRelease(data);
    return image;
}
