// The value core: creation, retain and release, the records of the common types as small blocks,
// the type-independent operations that dispatch on the type code, null and the booleans, custom
// values, and the start-up and shutdown of the whole foundation library.

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/value_private.h"

// One shared record each, made by InitializeValues and null outside the library's lifetime. True
// and false carry the same type code, so only the address tells them apart; a second boolean
// record would be taken for false by the code that compares with kZtTrue.
ZtValueRef kZtNull = nullptr;
ZtBooleanRef kZtTrue = nullptr;
ZtBooleanRef kZtFalse = nullptr;

namespace {

// Records of codes 0-7 (null, booleans, numbers, names, strings, data, arrays, lists) are small
// blocks, made and freed without the C allocator; no record of these codes is larger than one.
constexpr uint32_t kPooledCodeCount = 8;

// Indexed by type code and filled through ZtValueRegisterTypeOperations. An entry, or a single
// operation in it, may be null, so each user tests both and has a fallback. Custom values do not
// come here; they use the callbacks of their type info.
const ZtValueTypeOperations* s_operations[16] = {};

// The smallest record: the header and one word.
constexpr size_t kMinimumRecordSize = sizeof(ZtValueHeader) + sizeof(void*);

inline const ZtValueTypeOperations* OperationsOf(ZtValueTypeCode code)
{
    // The mask keeps the index inside the 16 entries.
    return s_operations[code & 0xF];
}

// Reads the word after the header without checking the type code, so it is only for values whose
// record keeps its type info there.
inline ZtTypeInfoRef CustomTypeInfoOf(ZtValueRef value)
{
    return reinterpret_cast<ZtCustomValueRecord*>(value)->type_info;
}

inline const ZtCustomValueCallbacks* CustomCallbacksOf(ZtValueRef value)
{
    return ZtCustomTypeInfoGetCallbacks(CustomTypeInfoOf(value));
}

// Runs when the last reference is released. The steps go from the outside in: leave the unique
// table, tear down the contents, free the memory.
void DestroyValue(ZtValueRef value)
{
    ZtValueHeader* header = ZtValueHeaderOf(value);
    // Must come first: the table would otherwise still point at a value whose contents are gone.
    if ((header->flags & kZtValueFlagInterned) != 0) ZtValueUniqueRemove(value);

    ZtValueTypeCode code = ZtValueGetTypeCode(value);
    if (code == kZtValueTypeCodeCustom) {
        const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
        if (callbacks != nullptr && callbacks->destroy != nullptr) callbacks->destroy(value);
        // The record's reference to its type info is dropped only after the destroy callback,
        // since the callback table was reached through that type info, which may end with this
        // release.
        ZtValueRelease(CustomTypeInfoOf(value));
    } else if (const ZtValueTypeOperations* operations = OperationsOf(code);
               operations != nullptr && operations->destroy != nullptr) {
        operations->destroy(value);
    }

    // Must make the same choice as ZtValueCreate, or a block would go back to the wrong allocator.
    // Both test the type code alone, so the record needs no mark of where it came from.
    if (code < kPooledCodeCount)
        ZtMemoryDeleteSmall(value);
    else
        ZtMemoryDelete(value);
}

// For null and the booleans, which have no contents: the type code and the address say everything.
bool CreateBareRecord(ZtValueTypeCode code, ZtValueRef& r_value)
{
    return ZtValueCreate(code, kMinimumRecordSize, r_value);
}

// `release` means the caller gives up its reference to `value` as part of the copy. A copy
// callback receives the flag and has to honour it; a mutable value without such a callback is
// refused, with the caller's reference left in place.
bool CopyCustom(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
    if (callbacks != nullptr && callbacks->copy != nullptr) return callbacks->copy(value, release, r_copy);
    // Without a copy operation only an immutable value can stand for its own copy.
    if (callbacks != nullptr && callbacks->is_mutable != nullptr && callbacks->is_mutable(value))
        return false;
    // With `release` the caller's reference simply becomes the copy's, and the count stays the
    // same; otherwise the copy adds one. A count of 1 ends as 1 in the first case and 2 in the
    // second.
    r_copy = release ? value : ZtValueRetain(value);
    return true;
}

bool Copy(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtValueTypeCode code = ZtValueGetTypeCode(value);
    if (code == kZtValueTypeCodeCustom) return CopyCustom(value, release, r_copy);
    const ZtValueTypeOperations* operations = OperationsOf(code);
    if (operations != nullptr && operations->copy != nullptr) return operations->copy(value, release, r_copy);
    // Types that register no copy operation share the record itself, under the same reference rule
    // as in CopyCustom.
    r_copy = release ? value : ZtValueRetain(value);
    return true;
}

// Only a custom type with a mutable_copy callback can do this. For other values it returns false
// without throwing and leaves `r_copy` and the caller's reference alone.
bool MutableCopy(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    if (ZtValueGetTypeCode(value) != kZtValueTypeCodeCustom) return false;
    const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
    if (callbacks == nullptr || callbacks->mutable_copy == nullptr) return false;
    return callbacks->mutable_copy(value, release, r_copy);
}

// Each global is set as soon as its record exists. If a later step fails, FinalizeValues can still
// release what was made, because ZtValueRelease ignores null.
bool InitializeValues()
{
    ZtValueRef null_value, true_value, false_value;
    if (!CreateBareRecord(kZtValueTypeCodeNull, null_value)) return false;
    kZtNull = null_value;
    if (!CreateBareRecord(kZtValueTypeCodeBoolean, true_value)) return false;
    kZtTrue = static_cast<ZtBooleanRef>(true_value);
    if (!CreateBareRecord(kZtValueTypeCodeBoolean, false_value)) return false;
    kZtFalse = static_cast<ZtBooleanRef>(false_value);
    return ZtValueUniqueInitialize();
}

void FinalizeValues()
{
    ZtValueRelease(kZtFalse);
    ZtValueRelease(kZtTrue);
    ZtValueRelease(kZtNull);
    kZtFalse = nullptr;
    kZtTrue = nullptr;
    kZtNull = nullptr;
    // Comes after the releases, because destroying an interned value still removes it from the
    // unique table.
    ZtValueUniqueFinalize();
}

} // namespace

// `size` covers the whole record, header included, and is raised to the minimum if smaller. Only
// the header is filled in here; the fields after it are the creator's job. The caller owns the
// single reference.
bool ZtValueCreate(ZtValueTypeCode code, size_t size, ZtValueRef& r_value)
{
    if (size < kMinimumRecordSize) size = kMinimumRecordSize;

    void* record;
    if (!(code < kPooledCodeCount ? ZtMemoryNewSmall(size, record) : ZtMemoryNew(size, record))) return false;

    ZtValueHeader* header = static_cast<ZtValueHeader*>(record);
    header->references = 1;
    // The type code sits above the flag bits, all of which start clear, so a new value is not
    // interned.
    header->flags = static_cast<uint32_t>(code) << kZtValueTypeCodeShift;
    r_value = static_cast<ZtValueRef>(record);
    return true;
}

// Keeps the pointer, not a copy, so the table must live as long as values of that code do. A later
// registration for the same code replaces the earlier one.
void ZtValueRegisterTypeOperations(ZtValueTypeCode code, const ZtValueTypeOperations* operations)
{
    s_operations[code & 0xF] = operations;
}

ZtValueTypeCode ZtValueGetTypeCode(ZtValueRef value)
{
    // There is no mask after the shift, so nothing but the type code may be stored at or above
    // that bit.
    return static_cast<ZtValueTypeCode>(ZtValueHeaderOf(value)->flags >> kZtValueTypeCodeShift);
}

// The type info comes back without an added reference; a caller that keeps it must retain it.
ZtTypeInfoRef ZtValueGetTypeInfo(ZtValueRef value)
{
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
        return kZtNullTypeInfo;
    case kZtValueTypeCodeBoolean:
        return kZtBooleanTypeInfo;
    case kZtValueTypeCodeNumber:
        return kZtNumberTypeInfo;
    case kZtValueTypeCodeName:
        return kZtNameTypeInfo;
    case kZtValueTypeCodeString:
        return kZtStringTypeInfo;
    case kZtValueTypeCodeData:
        return kZtDataTypeInfo;
    case kZtValueTypeCodeArray:
        return kZtArrayTypeInfo;
    case kZtValueTypeCodeList:
        return kZtListTypeInfo;
    case kZtValueTypeCodeSet:
        return kZtSetTypeInfo;
    case kZtValueTypeCodeProperList:
        return kZtProperListTypeInfo;
    case kZtValueTypeCodeTypeInfo:
        return kZtNullTypeInfo;
    default:
        // Custom, record, handler, error and foreign values keep their type in the word after the header.
        return reinterpret_cast<ZtCustomValueRecord*>(value)->type_info;
    }
}

uint32_t ZtValueGetRetainCount(ZtValueRef value)
{
    return ZtValueHeaderOf(value)->references;
}

// The value must not be null, as the header is written directly; ZtValueRelease is the one that
// accepts null. Returning the value lets a retain stand inside an assignment.
ZtValueRef ZtValueRetain(ZtValueRef value)
{
    ZtValueHeaderOf(value)->references += 1;
    return value;
}

void ZtValueRelease(ZtValueRef value)
{
    if (value == nullptr) return;
    ZtValueHeader* header = ZtValueHeaderOf(value);
    // The last reference does not bring the count down to zero: it still reads 1 while the destroy
    // operation runs.
    if (header->references > 1) {
        header->references -= 1;
        return;
    }
    DestroyValue(value);
}

// Values that ZtValueIsEqualTo calls equal must hash alike, so both functions have to pick their
// operations by the same rules.
ZtHashCode ZtValueHash(ZtValueRef value)
{
    ZtValueTypeCode code = ZtValueGetTypeCode(value);
    switch (code) {
    case kZtValueTypeCodeNull:
        return 0xDEADBEEF;
    case kZtValueTypeCodeBoolean:
        return value == kZtTrue ? 0xFEEDBEEF : 0xDEADFEED;
    case kZtValueTypeCodeError:
        // All errors share one hash, so a table holding several of them has to rely on equality to
        // tell them apart.
        return 0;
    case kZtValueTypeCodeCustom: {
        const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
        if (callbacks != nullptr && callbacks->hash != nullptr) return callbacks->hash(value);
        // Hashing by address fits a type compared by identity. A custom type whose equal callback
        // can match two separate instances needs a hash callback as well, or equal values would
        // hash differently.
        return ZtHashPointer(value);
    }
    default:
        break;
    }
    const ZtValueTypeOperations* operations = OperationsOf(code);
    if (operations != nullptr && operations->hash != nullptr) return operations->hash(value);
    return ZtHashPointer(value);
}

// Unique means that no equal value exists at another address, so comparing pointers settles
// equality. Names, null and the booleans qualify by type, other values by being interned, and
// custom types by declaring it in their flags.
bool ZtValueIsUnique(ZtValueRef value)
{
    if ((ZtValueHeaderOf(value)->flags & kZtValueFlagInterned) != 0) return true;
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
    case kZtValueTypeCodeBoolean:
    case kZtValueTypeCodeName:
        return true;
    case kZtValueTypeCodeCustom: {
        const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
        return callbacks != nullptr && (callbacks->flags & kZtCustomValueFlagIsUnique) != 0;
    }
    default:
        return false;
    }
}

bool ZtValueIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    if (value == other) return true;
    ZtValueTypeCode code = ZtValueGetTypeCode(value);
    // There is no conversion between types: a number never equals a string that spells it.
    if (code != ZtValueGetTypeCode(other)) return false;
    // Two different unique values cannot be equal, which settles true against false without
    // looking further. When only one is unique the contents still count, since an interned value
    // may equal one that was never interned.
    if (ZtValueIsUnique(value) && ZtValueIsUnique(other)) return false;
    if (code == kZtValueTypeCodeCustom) {
        // Guarantees the equal callback two values of one type, so it may read both records with
        // the same layout.
        if (CustomTypeInfoOf(value) != CustomTypeInfoOf(other)) return false;
        const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
        if (callbacks != nullptr && callbacks->equal != nullptr) return callbacks->equal(value, other);
        return false;
    }
    const ZtValueTypeOperations* operations = OperationsOf(code);
    if (operations != nullptr && operations->is_equal_to != nullptr)
        return operations->is_equal_to(value, other);
    return false;
}

bool ZtValueCopy(ZtValueRef value, ZtValueRef& r_copy)
{
    return Copy(value, false, r_copy);
}

// For a caller done with the original: an immutable value is handed straight back without touching
// its count.
bool ZtValueCopyAndRelease(ZtValueRef value, ZtValueRef& r_copy)
{
    return Copy(value, true, r_copy);
}

bool ZtValueMutableCopy(ZtValueRef value, ZtValueRef& r_copy)
{
    return MutableCopy(value, false, r_copy);
}

bool ZtValueMutableCopyAndRelease(ZtValueRef value, ZtValueRef& r_copy)
{
    return MutableCopy(value, true, r_copy);
}

// Values of the other type codes are immutable, and so is a custom value whose type has no
// is_mutable callback.
bool ZtValueIsMutable(ZtValueRef value)
{
    if (ZtValueGetTypeCode(value) != kZtValueTypeCodeCustom) return false;
    const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
    return callbacks != nullptr && callbacks->is_mutable != nullptr && callbacks->is_mutable(value);
}

bool ZtValueCopyDescription(ZtValueRef value, ZtStringRef& r_description)
{
    ZtValueTypeCode code = ZtValueGetTypeCode(value);
    switch (code) {
    case kZtValueTypeCodeNull:
        return ZtStringCreateWithCString("<null>", r_description);
    case kZtValueTypeCodeBoolean:
        return ZtStringCreateWithCString(value == kZtTrue ? "true" : "false", r_description);
    case kZtValueTypeCodeCustom: {
        const ZtCustomValueCallbacks* callbacks = CustomCallbacksOf(value);
        if (callbacks != nullptr && callbacks->describe != nullptr)
            return callbacks->describe(value, r_description);
        // Without a describe callback the address at least tells two instances apart.
        return ZtStringFormat(r_description, "<custom: %p>", static_cast<void*>(value));
    }
    default:
        break;
    }
    const ZtValueTypeOperations* operations = OperationsOf(code);
    if (operations != nullptr && operations->copy_description != nullptr)
        return operations->copy_description(value, r_description);
    return ZtStringFormat(r_description, "<value: %p>", static_cast<void*>(value));
}

bool ZtValueCreateCustom(ZtTypeInfoRef type_info, size_t extra_bytes, ZtCustomValueRef& r_value)
{
    // A request that cannot be sized is refused: handing out fewer bytes than asked for would let the
    // creator write past the record.
    if (extra_bytes > SIZE_MAX - sizeof(ZtCustomValueRecord)) return ZtErrorThrowOutOfMemory();
    void* block;
    // The extra bytes follow the record in the same block, so they are freed with it and need no
    // release of their own.
    if (!ZtMemoryNew(sizeof(ZtCustomValueRecord) + extra_bytes, block)) return false;
    ZtCustomValueRecord* record = static_cast<ZtCustomValueRecord*>(block);
    record->header.references = 1;
    record->header.flags = static_cast<uint32_t>(kZtValueTypeCodeCustom) << kZtValueTypeCodeShift;
    // The value holds its own reference, dropped again in DestroyValue, so the type info and its
    // callbacks stay available for as long as the value exists.
    record->type_info = ZtRetain(type_info);
    r_value = reinterpret_cast<ZtCustomValueRef>(record);
    return true;
}

// Allocates nothing: it hands out one of the two shared records with a reference the caller must
// release. The library must have been started, as the globals are null before that.
bool ZtBooleanCreateWithBool(bool value, ZtBooleanRef& r_boolean)
{
    r_boolean = ZtRetain(value ? kZtTrue : kZtFalse);
    return true;
}

bool ZtValueIsEmpty(ZtValueRef value)
{
    ZtValueTypeCode code = ZtValueGetTypeCode(value);
    switch (code) {
    case kZtValueTypeCodeNull:
        return true;
    case kZtValueTypeCodeName:
    case kZtValueTypeCodeString:
    case kZtValueTypeCodeData:
    case kZtValueTypeCodeArray:
    case kZtValueTypeCodeList: {
        const ZtValueTypeOperations* operations = OperationsOf(code);
        // A type without an is_empty operation counts as not empty.
        return operations != nullptr && operations->is_empty != nullptr && operations->is_empty(value);
    }
    default:
        return false;
    }
}

bool ZtValueIsArray(ZtValueRef value)
{
    return ZtValueGetTypeCode(value) == kZtValueTypeCodeArray;
}

void* ZtStreamGetExtraBytesPtr(ZtStreamRef stream)
{
    // A stream's extra bytes begin with the pointer to its callback table; its own bytes follow.
    return static_cast<char*>(ZtCustomValueGetExtraBytesPtr(stream)) + sizeof(void*);
}

// Each part may use those started before it, so null, the booleans and the unique table come ahead
// of the typed values. It stops at the first failure and returns false, leaving the earlier parts
// started. A new part needs a matching place in ZtValueFinalize.
bool ZtValueInitialize(void)
{
    // The Unicode layer starts first; it cannot fail.
    if (!ZtUnicodeInitialize()) return false;
    if (!InitializeValues()) return false;
    if (!ZtStringInitialize()) return false;
    if (!ZtNameInitialize()) return false;
    if (!ZtErrorInitialize()) return false;
    if (!ZtTypeInfoInitialize()) return false;
    // Foreign types start here, between type infos and numbers.
    if (!ZtForeignInitialize()) return false;
    if (!ZtHandlerInitialize()) return false;
    if (!ZtNumberInitialize()) return false;
    if (!ZtArrayInitialize()) return false;
    if (!ZtListInitialize()) return false;
    if (!ZtSetInitialize()) return false;
    if (!ZtDataInitialize()) return false;
    // Records and locale start here, in that order.
    if (!ZtRecordInitialize()) return false;
    if (!ZtLocaleInitialize()) return false;
    if (!ZtProperListInitialize()) return false;
    if (!ZtStreamInitialize()) return false;
    return true;
}

// Stops the parts in exactly the reverse of the start order, so that each can still use what it
// was built on; the Unicode layer has no step here.
void ZtValueFinalize(void)
{
    ZtStreamFinalize();
    ZtProperListFinalize();
    // Locale and records stop here, in that order.
    ZtLocaleFinalize();
    ZtRecordFinalize();
    ZtDataFinalize();
    ZtSetFinalize();
    ZtListFinalize();
    ZtArrayFinalize();
    ZtNumberFinalize();
    // Foreign types stop here.
    ZtHandlerFinalize();
    ZtForeignFinalize();
    ZtTypeInfoFinalize();
    ZtErrorFinalize();
    ZtNameFinalize();
    ZtStringFinalize();
    // Last, because the parts above may still release interned values or hold references to null
    // and the booleans while they stop.
    FinalizeValues();
}
