// Errors: the error value, the pending-error slot, the spare out-of-memory error, message templates
// and backtraces, and the four error types that exist from start-up.

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "foundation/include/zt_array.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/typeinfo_private.h"
#include "foundation/value_private.h"

// Builds reference-counted error values, holds at most one as pending, and records the places an
// error passed through. The create-and-throw forms gather key and value pairs into an array, fill
// the message template from it, build a record and put it in the pending slot. They return false
// so that a failing function can pass that straight on. ZtErrorCatch empties the slot and hands
// the error over; ZtErrorUnwind appends to its backtrace. Running out of memory takes a separate
// path with an error made beforehand. ZtErrorInitialize must come first, as it registers the
// operations and fills the type globals.
ZtTypeInfoRef kZtOutOfMemoryErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtGenericErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtUnboundTypeErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtUnimplementedErrorTypeInfo = nullptr;

namespace {

// One place an error passed through. The error record owns the linked levels, and a level holds
// its own reference on target, which may be null.
struct BacktraceLevel
{
    BacktraceLevel* next;
    ZtValueRef target;
    uint32_t row;
    uint32_t column;
};

// The type comes first so that the value core finds it in the word after the header.
struct ErrorRecord
{
    ZtValueHeader header;
    ZtTypeInfoRef type;
    // The finished text, not the template.
    ZtStringRef message;
    // The array the message was filled from, kept so that a catcher can read the values
    // themselves; null when none was given.
    ZtArrayRef info;
    BacktraceLevel* backtrace;
};

// The cast does no type check, so the argument must be a non-null error value.
inline ErrorRecord* RecordOf(ZtErrorRef error)
{
    return reinterpret_cast<ErrorRecord*>(error);
}

// Owns one reference to the error it holds; null means nothing is pending.
ZtErrorRef s_pending = nullptr;
// Made ahead so that running out of memory never has to allocate; handed out by the next throw.
ZtErrorRef s_spare_out_of_memory = nullptr;
// Set while the spare is being made, so that an allocation failing inside that work does not start
// on another spare.
bool s_making_spare = false;

// ---- Message formatting.

// A growing run of UTF-16 units in a ZtMemory block.
struct CharBuffer
{
    ZtChar* chars = nullptr;
    uint32_t length = 0;
    uint32_t capacity = 0;

    ~CharBuffer() { ZtMemoryDeallocate(chars); }

    // Grows by doubling with a floor of 32 units, or straight to the needed size when doubling
    // falls short. With 32 units full, adding 5 needs 37 and allocates 64; adding 100 allocates
    // 132.
    bool Append(const ZtChar* units, uint32_t count)
    {
        if (count == 0) return true;
        // Written as a subtraction because length + count could wrap round in 32 bits.
        if (count > UINT32_MAX - length) return ZtErrorThrowOutOfMemory();
        uint32_t needed = length + count;
        if (needed > capacity) {
            uint64_t grown = uint64_t(capacity) * 2;
            uint32_t new_capacity =
                grown < needed ? needed : (grown > UINT32_MAX ? UINT32_MAX : uint32_t(grown));
            if (new_capacity < 32) new_capacity = 32;
            ZtChar* resized;
            if (!ZtMemoryReallocateTyped(chars, size_t(new_capacity) * sizeof(ZtChar), resized)) return false;
            chars = resized;
            capacity = new_capacity;
        }
        std::memcpy(chars + length, units, size_t(count) * sizeof(ZtChar));
        length = needed;
        return true;
    }

    bool AppendString(ZtStringRef string)
    {
        uint32_t count = ZtStringGetLength(string);
        if (count == 0) return true;
        ZtChar* units;
        if (!ZtMemoryAllocateTyped(size_t(count) * sizeof(ZtChar), units)) return false;
        // The count reported by the copy, not the length asked for, is what gets appended.
        uint32_t copied = ZtStringGetChars(string, ZtRangeMake(0, count), units);
        bool ok = Append(units, copied);
        ZtMemoryDeallocate(units);
        return ok;
    }

    // A value as "%@" shows it: a string as it is, anything else as its description.
    bool AppendValue(ZtValueRef value)
    {
        if (ZtValueGetTypeCode(value) == kZtValueTypeCodeString)
            return AppendString(static_cast<ZtStringRef>(value));
        ZtStringRef description;
        if (!ZtValueCopyDescription(value, description)) return false;
        bool ok = AppendString(description);
        ZtValueRelease(description);
        return ok;
    }

    bool CreateString(ZtStringRef& r_string)
    {
        if (length == 0) return ZtStringCreateWithChars(nullptr, 0, r_string);
        return ZtStringCreateWithChars(chars, length, r_string);
    }
};

// A missing info array or an unknown key adds nothing and still counts as success. The fetched
// value stays the array's, so it is not released here.
bool AppendPlaceholder(CharBuffer& buffer, const ZtChar* key, uint32_t key_length, ZtArrayRef info)
{
    if (info == nullptr) return true;
    ZtNameRef name;
    if (!ZtNameCreateWithChars(key, key_length, name)) return false;
    ZtValueRef value;
    bool found = ZtArrayFetchValue(info, false, name, value);
    ZtValueRelease(name);
    return !found || buffer.AppendValue(value);
}

// Fills the '%{key}' placeholders of `message` from `info`; '%%' is one '%'.
bool FormatMessage(ZtStringRef message, ZtArrayRef info, ZtStringRef& r_formatted)
{
    CharBuffer buffer;
    // A null message formats as an empty string.
    uint32_t length = message != nullptr ? ZtStringGetLength(message) : 0;
    ZtChar* units = nullptr;
    if (length != 0) {
        if (!ZtMemoryAllocateTyped(size_t(length) * sizeof(ZtChar), units)) return false;
        length = ZtStringGetChars(message, ZtRangeMake(0, length), units);
    }

    bool ok = true;
    uint32_t i = 0;
    while (ok && i < length) {
        ZtChar unit = units[i];
        // One more unit must follow the brace, so a template ending in "%{" keeps both characters
        // as text. For "%{path}" at i = 0, key_start is 2, key_end stops at 6, the key has 4 units
        // and scanning resumes at 7.
        if (unit == u'%' && i + 2 < length && units[i + 1] == u'{') {
            uint32_t key_start = i + 2;
            uint32_t key_end = key_start;
            while (key_end < length && units[key_end] != u'}')
                ++key_end;
            // For example, "see %{path" comes out as "see path".
            if (key_end == length) {
                // An unclosed placeholder keeps its key text and ends the template.
                ok = buffer.Append(units + key_start, length - key_start);
                break;
            }
            // Inserted text goes straight to the buffer and is not scanned again, so a percent
            // sign inside a value stays as it is.
            ok = AppendPlaceholder(buffer, units + key_start, key_end - key_start, info);
            i = key_end + 1;
        } else if (unit == u'%' && i + 1 < length && units[i + 1] == u'%') {
            ok = buffer.Append(&unit, 1);
            i += 2;
        } else {
            ok = buffer.Append(&unit, 1);
            i += 1;
        }
    }
    ZtMemoryDeallocate(units);
    return ok && buffer.CreateString(r_formatted);
}

// ---- Error values.

bool CreateWithFormattedMessage(ZtTypeInfoRef type, ZtStringRef message, ZtArrayRef info, ZtErrorRef& r_error)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeError, sizeof(ErrorRecord), value)) {
        // The caller's reference on message is taken over even on failure, so callers must not
        // release it afterwards. For type and info the record takes references of its own.
        ZtValueRelease(message);
        return false;
    }
    ErrorRecord* record = reinterpret_cast<ErrorRecord*>(value);
    record->type = ZtRetain(type);
    record->message = message;
    record->info = info != nullptr ? ZtRetain(info) : nullptr;
    r_error = static_cast<ZtErrorRef>(value);
    return true;
}

void DestroyError(ZtValueRef value)
{
    ErrorRecord* record = reinterpret_cast<ErrorRecord*>(value);
    ZtValueRelease(record->type);
    ZtValueRelease(record->message);
    ZtValueRelease(record->info);
    BacktraceLevel* level = record->backtrace;
    while (level != nullptr) {
        // Read before the level is deleted, as the link lives inside it.
        BacktraceLevel* next = level->next;
        ZtValueRelease(level->target);
        ZtMemoryDelete(level);
        level = next;
    }
}

// Equal values must hash alike, and equality looks only at the type, so a hash of the message
// would break that rule. The constant keeps it, with one hash shared by all errors.
ZtHashCode HashError(ZtValueRef)
{
    return 0;
}

// Message, info and backtrace do not count: two errors of one type about different paths are
// equal.
bool ErrorIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    return ZtValueIsEqualTo(reinterpret_cast<ErrorRecord*>(value)->type,
                            reinterpret_cast<ErrorRecord*>(other)->type);
}

bool DescribeError(ZtValueRef value, ZtStringRef& r_description)
{
    ZtStringRef message = reinterpret_cast<ErrorRecord*>(value)->message;
    return ZtStringCopy(message, r_description);
}

const ZtValueTypeOperations kErrorOperations = {
    DestroyError, HashError, ErrorIsEqualTo, nullptr, DescribeError, nullptr,
};

// Takes over the reference passed in. The new error is stored before the old one is released, so
// code run by that release already sees the new state. An earlier pending error is dropped, not
// chained.
void SetPending(ZtErrorRef error)
{
    ZtErrorRef previous = s_pending;
    s_pending = error;
    ZtValueRelease(previous);
}

// Builds the info array of the create-and-throw forms from (key, value) pairs ended by a null key.
bool CreateInfo(va_list pairs, ZtArrayRef& r_info)
{
    ZtArrayRef info;
    if (!ZtArrayCreateMutable(info)) return false;
    for (;;) {
        // Arguments are read without type checks: a caller must alternate char pointers and value
        // references and finish with a null pointer.
        const char* key = va_arg(pairs, const char*);
        if (key == nullptr) break;
        ZtValueRef value = va_arg(pairs, ZtValueRef);
        // A null value drops its pair without ending the list, so callers can pass an optional
        // value without branching.
        if (value == nullptr) continue;
        ZtNameRef name;
        if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(key),
                                         static_cast<uint32_t>(std::strlen(key)), name)) {
            ZtValueRelease(info);
            return false;
        }
        bool stored = ZtArrayStoreValue(info, false, name, value);
        ZtValueRelease(name);
        if (!stored) {
            ZtValueRelease(info);
            return false;
        }
    }
    r_info = info;
    return true;
}

// Returns false in every case, also when the info array or the error cannot be made and the
// requested error is therefore not thrown. A null message selects the type's own template.
bool CreateAndThrowV(ZtTypeInfoRef type, ZtStringRef message, va_list pairs)
{
    ZtArrayRef info;
    if (!CreateInfo(pairs, info)) return false;
    ZtErrorRef error;
    bool created = message != nullptr ? ZtErrorCreateWithMessage(type, message, info, error)
                                      : ZtErrorCreate(type, info, error);
    ZtValueRelease(info);
    if (!created) return false;
    ZtErrorThrow(error);
    // ZtErrorThrow took a reference of its own, so the local one goes.
    ZtValueRelease(error);
    return false;
}

// Fails at once when entered again from its own allocations or before the type exists. The text
// has no placeholders, so it skips FormatMessage, and its reference passes to the record. After a
// failure the spare is still null, because it is written only on success.
bool MakeSpareOutOfMemoryError()
{
    if (s_making_spare || kZtOutOfMemoryErrorTypeInfo == nullptr) return false;
    s_making_spare = true;
    ZtMemoryDebugSuspend(true);
    ZtStringRef message;
    bool ok =
        ZtStringCreateWithCString("out of memory", message) &&
        CreateWithFormattedMessage(kZtOutOfMemoryErrorTypeInfo, message, nullptr, s_spare_out_of_memory);
    ZtMemoryDebugSuspend(false);
    s_making_spare = false;
    return ok;
}

struct StartupErrorType
{
    const char* name;
    const char* message;
    ZtTypeInfoRef* global;
};

// The out-of-memory type comes first, so that a failed allocation in a later row already has a
// type to throw. The placeholder keys must match the "reason" and "type" keys passed by the
// throwing functions below.
const StartupErrorType kStartupErrorTypes[] = {
    {"tarvenix.lang.OutOfMemoryError", "out of memory", &kZtOutOfMemoryErrorTypeInfo},
    {"tarvenix.lang.GenericError", "%{reason}", &kZtGenericErrorTypeInfo},
    {"tarvenix.lang.UnboundTypeError", "attempt to use unbound named type %{type}",
     &kZtUnboundTypeErrorTypeInfo},
    {"tarvenix.lang.UnimplementedError", "%{reason}", &kZtUnimplementedErrorTypeInfo},
};

bool MakeStartupErrorType(const StartupErrorType& entry, ZtNameRef domain)
{
    ZtNameRef name;
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(entry.name),
                                     static_cast<uint32_t>(std::strlen(entry.name)), name))
        return false;
    ZtStringRef message;
    if (!ZtStringCreateWithCString(entry.message, message)) {
        ZtValueRelease(name);
        return false;
    }
    bool ok = ZtNamedErrorTypeInfoCreate(name, domain, message, *entry.global);
    ZtValueRelease(message);
    ZtValueRelease(name);
    return ok;
}

} // namespace

bool ZtErrorInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeError, &kErrorOperations);
    // The error types are type infos, made before the built-in type infos exist.
    ZtTypeInfoRegisterOperations();

    ZtNameRef domain;
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("runtime"), 7, domain))
        return false;
    bool ok = true;
    // After a failure the other rows are skipped, but domain is still released. The spare comes
    // last because it needs the out-of-memory type.
    for (const StartupErrorType& entry : kStartupErrorTypes)
        if (ok) ok = MakeStartupErrorType(entry, domain);
    ZtValueRelease(domain);
    return ok && MakeSpareOutOfMemoryError();
}

// With the out-of-memory type back to null, a later ZtErrorThrowOutOfMemory throws nothing and
// just returns false.
void ZtErrorFinalize()
{
    SetPending(nullptr);
    ZtValueRelease(s_spare_out_of_memory);
    s_spare_out_of_memory = nullptr;
    for (const StartupErrorType& entry : kStartupErrorTypes) {
        ZtValueRelease(*entry.global);
        *entry.global = nullptr;
    }
}

bool ZtErrorCreate(ZtTypeInfoRef error_type, ZtArrayRef info, ZtErrorRef& r_error)
{
    return ZtErrorCreateWithMessage(error_type, ZtErrorTypeInfoGetMessage(error_type), info, r_error);
}

bool ZtErrorCreateWithMessage(ZtTypeInfoRef error_type, ZtStringRef message, ZtArrayRef info,
                              ZtErrorRef& r_error)
{
    ZtStringRef formatted;
    if (!FormatMessage(message, info, formatted)) return false;
    // The record takes over the reference on formatted, so there is no release here.
    return CreateWithFormattedMessage(error_type, formatted, info, r_error);
}

// The caller keeps its own reference. Retaining first keeps the error alive when it is the one
// already pending, whose old reference SetPending then releases. Null empties the slot.
bool ZtErrorThrow(ZtErrorRef error)
{
    if (error != nullptr) ZtValueRetain(error);
    SetPending(error);
    return false;
}

bool ZtErrorCreateAndThrow(ZtTypeInfoRef error_type, ...)
{
    va_list pairs;
    va_start(pairs, error_type);
    CreateAndThrowV(error_type, nullptr, pairs);
    va_end(pairs);
    return false;
}

bool ZtErrorCreateAndThrowWithMessage(ZtTypeInfoRef error_type, ZtStringRef message, ...)
{
    va_list pairs;
    va_start(pairs, message);
    CreateAndThrowV(error_type, message, pairs);
    va_end(pairs);
    return false;
}

// The type's template is just "%{reason}", so the reason becomes the whole message; a null reason
// gives an empty one.
bool ZtErrorThrowGeneric(ZtStringRef reason)
{
    return ZtErrorCreateAndThrow(kZtGenericErrorTypeInfo, "reason", static_cast<ZtValueRef>(reason), nullptr);
}

bool ZtErrorThrowGenericWithMessage(ZtStringRef message, ...)
{
    va_list pairs;
    va_start(pairs, message);
    CreateAndThrowV(kZtGenericErrorTypeInfo, message, pairs);
    va_end(pairs);
    return false;
}

bool ZtErrorThrowUnimplemented(ZtStringRef reason)
{
    return ZtErrorCreateAndThrow(kZtUnimplementedErrorTypeInfo, "reason", static_cast<ZtValueRef>(reason),
                                 nullptr);
}

bool ZtErrorThrowUnboundType(ZtTypeInfoRef named_type)
{
    ZtValueRef name = ZtNamedTypeInfoGetName(named_type);
    return ZtErrorCreateAndThrow(kZtUnboundTypeErrorTypeInfo, "type", name, nullptr);
}

// Uses up the spare: its reference moves to the pending slot, and the next call has to make a new
// one first. If that fails once the type exists, the process exits, as there is no error left to
// report with.
bool ZtErrorThrowOutOfMemory(void)
{
    if (s_spare_out_of_memory == nullptr && !MakeSpareOutOfMemoryError()) {
        // While the spare is being made its own allocations report failure by returning false; and
        // before the error types exist (early start-up) there is nothing to throw.
        if (s_making_spare || kZtOutOfMemoryErrorTypeInfo == nullptr) return false;
        std::exit(-1);
    }
    SetPending(s_spare_out_of_memory);
    s_spare_out_of_memory = nullptr;
    return false;
}

// The slot's reference moves to the caller, who must release it. With nothing pending, r_error is
// left untouched.
bool ZtErrorCatch(ZtErrorRef& r_error)
{
    if (s_pending == nullptr) return false;
    r_error = s_pending;
    s_pending = nullptr;
    return true;
}

// Lends the error without a retain, so the slot still owns it and the next throw may release it.
ZtErrorRef ZtErrorPeek(void)
{
    return s_pending;
}

bool ZtErrorIsPending(void)
{
    return s_pending != nullptr;
}

// Appends at the end, so level 0 is the first place recorded and the highest level the latest.
bool ZtErrorUnwind(ZtErrorRef error, ZtValueRef target, uint32_t row, uint32_t column)
{
    BacktraceLevel* level;
    if (!ZtMemoryNew(level)) return false;
    level->target = target != nullptr ? ZtValueRetain(target) : nullptr;
    level->row = row;
    level->column = column;
    // Points at the link itself, so an empty list needs no special case: the first null link
    // receives the new level.
    BacktraceLevel** tail = &RecordOf(error)->backtrace;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = level;
    return true;
}

ZtNameRef ZtErrorGetDomain(ZtErrorRef error)
{
    return ZtErrorTypeInfoGetDomain(RecordOf(error)->type);
}

// Returned without a retain, so the text is the error's own and a caller who outlives the error
// must retain it.
ZtStringRef ZtErrorGetMessage(ZtErrorRef error)
{
    return RecordOf(error)->message;
}

ZtArrayRef ZtErrorGetInfo(ZtErrorRef error)
{
    return RecordOf(error)->info;
}

namespace {

// An index at or past the depth runs off the end and gives null. With two levels, index 1 takes
// one step and returns the second; index 2 returns null.
const BacktraceLevel* LevelAt(ZtErrorRef error, uint32_t index)
{
    const BacktraceLevel* level = RecordOf(error)->backtrace;
    while (level != nullptr && index-- > 0)
        level = level->next;
    return level;
}

} // namespace

uint32_t ZtErrorGetDepth(ZtErrorRef error)
{
    uint32_t depth = 0;
    for (const BacktraceLevel* level = RecordOf(error)->backtrace; level != nullptr; level = level->next)
        ++depth;
    return depth;
}

ZtValueRef ZtErrorGetTargetAtLevel(ZtErrorRef error, uint32_t level)
{
    const BacktraceLevel* entry = LevelAt(error, level);
    return entry != nullptr ? entry->target : nullptr;
}

// A result of 0 also stands for a level that does not exist; ZtErrorGetDepth tells the two apart.
uint32_t ZtErrorGetRowAtLevel(ZtErrorRef error, uint32_t level)
{
    const BacktraceLevel* entry = LevelAt(error, level);
    return entry != nullptr ? entry->row : 0;
}

uint32_t ZtErrorGetColumnAtLevel(ZtErrorRef error, uint32_t level)
{
    const BacktraceLevel* entry = LevelAt(error, level);
    return entry != nullptr ? entry->column : 0;
}
