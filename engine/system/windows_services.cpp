// The registry functions of the scripts over the host layer's registry, the media control
// interface's answer, and the clock.

#include "engine/system/windows_services.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/util.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_mci.h"
#include "platform/win32/include/zt_win32_registry.h"
#include "platform/win32/include/zt_win32_time.h"

namespace {

// One row ties a root name as scripts write it to the handle that the registry calls take.
// QueryRegistry adds the view to its access mask; the functions that set, delete and list use the
// handle alone.
struct RootName
{
    const char* name;
    HKEY root;
    REGSAM view; // applied to reading only
};

// FindRoot compares whole names without regard to case, so the rows that share a beginning, such
// as HKEY_LOCAL_MACHINE and HKEY_LOCAL_MACHINE_64, can't be taken for each other and their order
// is free.
const RootName ZtRegistryRootTable[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, 0},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER, 0},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, 0},
    {"HKEY_LOCAL_MACHINE_32", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
    {"HKEY_LOCAL_MACHINE_64", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
    {"HKEY_USERS", HKEY_USERS, 0},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA, 0},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG, 0},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA, 0},
};

struct TypeName
{
    const char* name;
    uint32_t type;
};

// The order matters for the way back from number to name: ZtRegistryTypeName answers the first row
// with the number, so 1 reads as "string" and not "sz", 4 as "dword" and 11 as "qword". A new
// alias belongs below the name that scripts should get back.
const TypeName ZtRegistryTypeTable[] = {
    {"binary", 3},
    {"dword", 4},
    {"dwordlittleendian", 4},
    {"dwordbigendian", 5},
    {"expandsz", 2},
    {"link", 6},
    {"multisz", 7},
    {"none", 0},
    {"resourcelist", 8},
    {"string", 1},
    {"sz", 1},
    {"qword", 11},
    {"qwordlittleendian", 11},
};

// The operating system's version word on this host: 6.1, past 5.0, so reads take their view flag.
constexpr uint32_t kVersionWord = 0x601;

// The answer points into the static table, so there is nothing to release. Null means an unknown
// root, which the callers turn into the text "bad key".
const RootName* FindRoot(ZtStringRef name)
{
    for (const RootName& row : ZtRegistryRootTable)
        if (ZtStringIsEqualToCString(name, row.name, kZtStringOptionCompareCaseless)) return &row;
    return nullptr;
}

// An empty string as the value.
bool EmptyValue(ZtValueRef& r_value)
{
    ZtStringRef empty = nullptr;
    if (!ZtStringCopy(kZtEmptyString, empty)) return false;
    r_value = empty;
    return true;
}

// The result tells whether the text could be made, not whether the registry call worked. Callers
// store it in `ok`, so a registry failure comes back as true with r_error filled, and false is
// left for failures that carry no text.
bool Error(ZtStringRef& r_error, const char* text)
{
    return ZtStringCreateWithCString(text, r_error);
}

// Takes the half-open range from start up to but not including end. The length is an unsigned
// difference, so start must not be greater than end.
bool Copy(ZtStringRef source, uint32_t start, uint32_t end, ZtStringRef& r_part)
{
    return ZtStringCopySubstring(source, ZtRangeMake(start, end - start), r_part);
}

// Opens the key below the root (a null key is the root itself) into `r_key`, with the registry's
// answer in `r_status`; false only when memory ran out (the error pending).
bool OpenKey(HKEY root, ZtStringRef key, REGSAM access, HKEY& r_key, LSTATUS& r_status)
{
    // Cleared before the lock can fail, so that the caller holds a null handle rather than a stale
    // one on the early return.
    r_key = nullptr;
    ZtWideCString wide;
    if (key != nullptr && !wide.Lock(key)) return false;
    r_status = RegOpenKeyExW(root, key != nullptr ? wide.chars : nullptr, 0, access, &r_key);
    return true;
}

// Releases each of the values given.
void Release(std::initializer_list<ZtValueRef> values)
{
    for (ZtValueRef value : values)
        ZtValueRelease(value);
}

} // namespace

// Finds both separators in one pass and cuts around them. For HKEY_CURRENT_USER\Software\App\Size
// the first backslash is at 17 and the last at 30 of 35 characters: the key is 18 to 30,
// "Software\App", and the value name 31 to 35, "Size".
bool ZtRegistrySplitValuePath(ZtStringRef path, ZtStringRef& r_root, ZtStringRef& r_key, ZtStringRef& r_value)
{
    r_root = r_key = r_value = nullptr;
    uint32_t length = ZtStringGetLength(path);
    // The length stands for "no backslash found", since no index in the string can equal it.
    // Without a backslash the root copy below then covers the whole path.
    uint32_t first = length, last = length;
    for (uint32_t i = 0; i < length; ++i)
        if (ZtStringGetCharAtIndex(path, i) == '\\') {
            if (first == length) first = i;
            last = i;
        }
    bool ok = Copy(path, 0, first, r_root);
    if (ok && first < last) ok = Copy(path, first + 1, last, r_key);
    // A path that ends in a backslash gets an empty name here, not a null one, so callers that
    // test for null treat it as a path with a value name.
    if (ok && first < length) ok = Copy(path, last + 1, length, r_value);
    if (!ok) {
        // Parts made before the failure are given back and nulled, so a caller may return at once
        // on false without releasing anything.
        Release({r_root, r_key, r_value});
        r_root = r_key = r_value = nullptr;
    }
    return ok;
}

bool ZtRegistrySplitKeyPath(ZtStringRef path, ZtStringRef& r_root, ZtStringRef& r_key)
{
    r_root = r_key = nullptr;
    uint32_t length = ZtStringGetLength(path), first = length;
    for (uint32_t i = 0; i < length && first == length; ++i)
        if (ZtStringGetCharAtIndex(path, i) == '\\') first = i;
    bool ok = Copy(path, 0, first, r_root);
    if (ok && first < length) ok = Copy(path, first + 1, length, r_key);
    if (!ok) {
        Release({r_root, r_key});
        r_root = r_key = nullptr;
    }
    return ok;
}

uint32_t ZtRegistryTypeFromName(ZtStringRef name)
{
    if (name != nullptr)
        for (const TypeName& row : ZtRegistryTypeTable)
            if (ZtStringIsEqualToCString(name, row.name, kZtStringOptionCompareCaseless)) return row.type;
    return REG_SZ;
}

const char* ZtRegistryTypeName(uint32_t type)
{
    for (const TypeName& row : ZtRegistryTypeTable)
        if (row.type == type) return row.name;
    return "";
}

// False means that a string conversion failed. A command that the interface refuses still answers
// true, with r_error set and the error's text in r_reply in place of the answer.
bool ZtWindowsServices::MciSendString(ZtStringRef command, ZtStringRef& r_reply, bool& r_error)
{
    // The command goes to the media control interface; a failure answers the error's text.
    r_error = false;
    r_reply = nullptr;
    char* text = nullptr;
    if (!ZtStringConvertToUTF8String(command, text)) return false;
    // One buffer serves both outcomes: the error text overwrites whatever the command left in it,
    // and the single conversion at the end returns either.
    char reply[256];
    MCIERROR error = mciSendStringA(text, reply, sizeof reply, nullptr);
    ZtMemoryDeallocate(text);
    if (error != 0) {
        r_error = true;
        if (!mciGetErrorStringA(error, reply, sizeof reply)) snprintf(reply, sizeof reply, "error %u", unsigned(error));
    }
    return ZtStringCreateWithCString(reply, r_reply);
}

// Three outcomes: true with the value and its type name, true with a text in r_error, or false
// with all three results null. The value is a string for the text types and raw bytes for the
// numeric and binary ones.
bool ZtWindowsServices::QueryRegistry(ZtStringRef path, ZtValueRef& r_value, ZtStringRef& r_type,
                                      ZtStringRef& r_error)
{
    r_value = nullptr;
    r_type = r_error = nullptr;
    ZtStringRef root_name = nullptr, key = nullptr, name = nullptr;
    if (!ZtRegistrySplitValuePath(path, root_name, key, name)) return false;
    bool ok = true;
    const RootName* root = FindRoot(root_name);
    HKEY opened = nullptr;
    // Starts as a failure so that an unknown root, for which OpenKey is not called, ends in the
    // same "bad key" branch as a key that can't be opened.
    LSTATUS open_status = ERROR_BADKEY;
    if (name == nullptr) {
        ok = Error(r_error, "no key") && EmptyValue(r_value);
    } else if (root != nullptr &&
               !OpenKey(root->root, key, KEY_READ | (kVersionWord > 0x500 ? root->view : 0), opened,
                        open_status)) {
        ok = false;
    } else if (open_status != ERROR_SUCCESS) {
        ok = Error(r_error, "bad key");
    } else {
        ZtWideCString wide_name;
        DWORD type = 0, size = 0;
        // A failed lock is turned into a status, so that it goes through the same chain of cases
        // below and the opened key is still closed at the end.
        LSTATUS status = wide_name.Lock(name)
                             ? RegQueryValueExW(opened, wide_name.chars, nullptr, &type, nullptr, &size)
                             : LSTATUS(ERROR_OUTOFMEMORY);
        std::vector<uint8_t> data;
        // The first call asked only for the size. The second fills the buffer and reports in `got`
        // how much it wrote, and the buffer is cut to that.
        if (status == ERROR_SUCCESS && size > 0) {
            data.resize(size);
            DWORD got = size;
            status = RegQueryValueExW(opened, wide_name.chars, nullptr, &type, data.data(), &got);
            data.resize(got);
        }
        if (status == ERROR_OUTOFMEMORY) {
            ok = ZtErrorThrowOutOfMemory();
        } else if (status == ERROR_FILE_NOT_FOUND) {
            // The last part may name a subkey rather than a value.
            ZtStringRef subkey = nullptr;
            HKEY sub = nullptr;
            LSTATUS sub_status = ERROR_FILE_NOT_FOUND;
            // Rebuilds the full key path from its two halves: key "Software" and name "App" give
            // "Software\App". With no key part the name alone is the subkey of the root.
            ok = key != nullptr && !ZtStringIsEmpty(key) ? ZtStringFormat(subkey, "%@\\%@", key, name)
                                                         : ZtStringCopy(name, subkey);
            // The root can't be null here, because only OpenKey can have turned open_status into
            // success.
            ok = ok && OpenKey(root->root, subkey, KEY_READ | root->view, sub, sub_status);
            if (ok && sub_status == ERROR_SUCCESS) {
                // Only the existence of the subkey counts, so it is closed again at once and
                // reported as an empty value of type "none".
                RegCloseKey(sub);
                ok = EmptyValue(r_value) && ZtStringCreateWithCString("none", r_type);
            } else if (ok) {
                ZtSystemSetErrno(int(status));
                ok = Error(r_error, "can't find key");
            }
            ZtValueRelease(subkey);
        } else if (status != ERROR_SUCCESS) {
            ZtSystemSetErrno(int(status));
            ok = Error(r_error, "can't find key");
        } else if (!data.empty()) {
            ok = ZtStringCreateWithCString(ZtRegistryTypeName(type), r_type);
            if (ok && type == REG_NONE) {
                ok = EmptyValue(r_value);
            } else if (ok && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ ||
                              type == REG_LINK)) {
                // Sizes come in bytes and text is in 16-bit units, so an odd last byte is dropped:
                // 7 bytes give 3 units.
                uint32_t units = uint32_t(data.size() / 2);
                const ZtChar* chars = reinterpret_cast<const ZtChar*>(data.data());
                std::vector<ZtChar> text(chars, chars + units);
                // Stored text usually carries its terminator, which scripts should not see: "AB"
                // plus NUL becomes "AB". A list stored as A, NUL, B, NUL, NUL is stripped to A,
                // NUL, B and then gets one NUL back. A link's text is passed on with all its
                // units.
                if (type != REG_LINK) {
                    bool had_nul = !text.empty() && text.back() == 0;
                    while (!text.empty() && text.back() == 0)
                        text.pop_back();
                    // A list of strings keeps the NUL that ends its last one.
                    if (type == REG_MULTI_SZ && had_nul) text.push_back(0);
                }
                ZtStringRef string = nullptr;
                ok = ZtStringCreateWithChars(text.data(), uint32_t(text.size()), string);
                r_value = string;
            } else if (ok) {
                // The remaining types are handed over as stored, without decoding: a dword of 1
                // arrives as the four bytes 1, 0, 0, 0.
                ZtDataRef bytes = nullptr;
                ok = ZtDataCreateWithBytes(data.data(), uint32_t(data.size()), bytes);
                r_value = bytes;
            }
        }
        RegCloseKey(opened);
    }
    Release({root_name, key, name});
    if (!ok) {
        Release({r_value, r_type, r_error});
        r_value = nullptr;
        r_type = r_error = nullptr;
    }
    return ok;
}

// An empty string or empty data deletes the value; anything else is written under the given type.
// Registry failures answer true with a text in r_error, while a value of the wrong kind answers
// false with r_error still null.
bool ZtWindowsServices::SetRegistry(ZtStringRef path, ZtValueRef value, ZtStringRef type_name,
                                    ZtStringRef& r_error)
{
    r_error = nullptr;
    ZtStringRef root_name = nullptr, key = nullptr, name = nullptr;
    if (!ZtRegistrySplitValuePath(path, root_name, key, name)) return false;
    uint32_t type = ZtRegistryTypeFromName(type_name);
    const RootName* root = FindRoot(root_name);
    bool ok = true;
    HKEY opened = nullptr;
    ZtWideCString wide_key, wide_name;
    if (root == nullptr) {
        ok = Error(r_error, "bad key");
    } else if (key == nullptr) {
        // One backslash is not enough for writing: HKEY_CURRENT_USER\Name splits into a root and a
        // value name without a key, and is refused. Reading accepts such a path.
        ok = Error(r_error, "bad key specified");
    } else if (!wide_key.Lock(key) || !wide_name.Lock(name != nullptr ? name : kZtEmptyString)) {
        ok = false;
    } else if (LSTATUS created =
                   RegCreateKeyExW(root->root, wide_key.chars, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &opened, nullptr);
               created != ERROR_SUCCESS) {
        ZtSystemSetErrno(int(created));
        ok = Error(r_error, "can't create key");
    } else {
        // Type none comes with no value at all; any other type without one is of the wrong kind.
        ZtValueTypeCode code = value != nullptr ? ZtValueGetTypeCode(value) : kZtValueTypeCodeNull;
        // An absent value has the null type code and so does not count as empty; it goes on to the
        // writing branch, where type none accepts it.
        bool is_empty =
            (code == kZtValueTypeCodeString && ZtStringIsEmpty(static_cast<ZtStringRef>(value))) ||
            (code == kZtValueTypeCodeData && ZtDataGetLength(static_cast<ZtDataRef>(value)) == 0);
        // The key has already been opened or created by now, so deleting a value below a missing
        // key leaves that key behind, empty, and reports "can't delete value".
        if (is_empty) {
            if (LSTATUS status = RegDeleteValueW(opened, wide_name.chars); status != ERROR_SUCCESS) {
                ZtSystemSetErrno(int(status));
                ok = Error(r_error, "can't delete value");
            }
        } else {
            LSTATUS status = ERROR_SUCCESS;
            bool right_kind = true;
            if (type == REG_NONE) {
                status = RegSetValueExW(opened, wide_name.chars, 0, REG_NONE, nullptr, 0);
            } else if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK || type == REG_MULTI_SZ) {
                ZtWideCString text;
                right_kind = code == kZtValueTypeCodeString;
                if (right_kind && !text.Lock(static_cast<ZtStringRef>(value))) {
                    status = ERROR_OUTOFMEMORY;
                } else if (right_kind) {
                    uint32_t length = ZtStringGetLength(static_cast<ZtStringRef>(value));
                    // The size is in bytes and includes the terminator: "AB" takes 2 * 2 + 2 = 6.
                    // For a list that ends in its own NUL, as QueryRegistry returns it, this
                    // terminator is the second NUL that closes the list.
                    status = RegSetValueExW(opened, wide_name.chars, 0, type,
                                            reinterpret_cast<const BYTE*>(text.chars), DWORD(2 * length + 2));
                }
            } else {
                right_kind = code == kZtValueTypeCodeData;
                if (right_kind) {
                    ZtDataRef data = static_cast<ZtDataRef>(value);
                    status = RegSetValueExW(opened, wide_name.chars, 0, type, ZtDataGetBytePtr(data),
                                            ZtDataGetLength(data));
                }
            }
            // The order of the tests matters: a value of the wrong kind leaves the status at
            // success, so it has to be caught before the status alone is judged.
            if (status == ERROR_OUTOFMEMORY) {
                ok = ZtErrorThrowOutOfMemory();
            } else if (!right_kind) {
                // A value of the wrong kind for its type is refused without a text.
                ok = false;
            } else if (status != ERROR_SUCCESS) {
                ZtSystemSetErrno(int(status));
                ok = Error(r_error, "can't set value");
            }
        }
        RegCloseKey(opened);
    }
    Release({root_name, key, name});
    return ok;
}

bool ZtWindowsServices::DeleteRegistryKey(ZtStringRef path, ZtStringRef& r_error)
{
    r_error = nullptr;
    ZtStringRef root_name = nullptr, key = nullptr;
    if (!ZtRegistrySplitKeyPath(path, root_name, key)) return false;
    const RootName* root = FindRoot(root_name);
    bool ok = true;
    ZtWideCString wide;
    // SHDeleteKeyW removes a key with everything below it. With an empty key it would start at the
    // root itself, so a path without a key part is turned away first.
    if (key == nullptr || ZtStringIsEmpty(key)) {
        ok = Error(r_error, "no key");
    } else if (root == nullptr) {
        ok = Error(r_error, "bad key");
    } else if (!wide.Lock(key)) {
        ok = false;
    } else if (LSTATUS status = SHDeleteKeyW(root->root, wide.chars); status != ERROR_SUCCESS) {
        ZtSystemSetErrno(int(status));
        ok = Error(r_error, "could not delete key");
    } else {
        ZtSystemSetResultText("");
    }
    Release({root_name, key});
    return ok;
}

// Builds the names of the direct subkeys, one per line with no newline at the end. A path without
// a backslash lists the root's own subkeys, because OpenKey then opens the root.
bool ZtWindowsServices::ListRegistryKeys(ZtStringRef path, ZtStringRef& r_list, ZtStringRef& r_error)
{
    r_list = r_error = nullptr;
    ZtStringRef root_name = nullptr, key = nullptr;
    if (!ZtRegistrySplitKeyPath(path, root_name, key)) return false;
    const RootName* root = FindRoot(root_name);
    HKEY opened = nullptr;
    LSTATUS open_status = ERROR_BADKEY;
    bool ok = true;
    if (root != nullptr && !OpenKey(root->root, key, KEY_READ, opened, open_status)) {
        ok = false;
    } else if (open_status != ERROR_SUCCESS) {
        ok = Error(r_error, "bad key");
    } else {
        DWORD longest = 0;
        ZtStringRef list = nullptr;
        ok = RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
             ZtStringCreateMutable(0, list);
        // The ANSI names are Windows-1252 bytes, at most two per character of the longest name.
        std::vector<char> buffer(size_t(longest) * 2 + 1);
        for (DWORD index = 0; ok; ++index) {
            // Set again in each round, because the call takes the buffer's capacity in this
            // variable and replaces it with the length of the name.
            DWORD length = DWORD(buffer.size());
            LSTATUS status =
                RegEnumKeyExA(opened, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) break;
            ok =
                status == ERROR_SUCCESS && (index == 0 || ZtStringAppendChar(list, '\n')) &&
                ZtStringAppendNativeChars(list, reinterpret_cast<const ZtNativeChar*>(buffer.data()), length);
        }
        if (ok) ok = ZtStringCopyAndRelease(list, r_list);
        // The copy-and-release takes the list over only when it succeeds, so after a failure at
        // any step the list is still held here.
        if (!ok) ZtValueRelease(list);
        RegCloseKey(opened);
    }
    Release({root_name, key});
    return ok;
}

// Dropping the flag makes the next reading take a new base; the call does that at once, and its
// result is not needed.
void ZtWindowsServices::ResetTime()
{
    m_has_base = false;
    GetCurrentTime();
}

// The first call after a reset reads the wall clock and remembers the counter beside it; later
// calls add only the counter's advance. With a base of 1000.0 taken at 5000000000 ticks, a reading
// at 7500000000 answers 1002.5.
double ZtWindowsServices::GetCurrentTime()
{
    LARGE_INTEGER ticks;
    QueryPerformanceCounter(&ticks);
    // The ticks are subtracted as integers before the conversion, which keeps the precision that
    // two large doubles would lose. The division counts a tick as one nanosecond.
    if (m_has_base) return m_base_time + double(ticks.QuadPart - m_base_ticks) / 1e9;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t steps = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    // File times count 100 ns steps from 1601, so the steps up to 1970 are taken off:
    // 116444736010000000 becomes 1.0. The signed cast lets a clock set before 1970 give a negative
    // time instead of a huge one.
    m_base_time = double(int64_t(steps - 116444736000000000ull)) / 1e7;
    m_base_ticks = ticks.QuadPart;
    m_has_base = true;
    return m_base_time;
}
