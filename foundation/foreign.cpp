// Foreign types and foreign values: the type infos made from descriptors (with their libffi layouts),
// the values that carry native contents inline, and the eight built-in foreign types with the two
// conversion error types.

#include "foundation/include/zt_foreign.h"

#include <cmath>
#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_number.h"
#include "foundation/include/zt_string.h"
#include "foundation/typeinfo_private.h"

// Builds type infos for native C types and the values that hold such native contents. A caller's
// descriptor is validated, copied into a type info record together with a libffi layout, interned,
// and optionally bound to a name; the copied descriptor's operations then drive creation, hashing,
// comparison, description and destruction of each foreign value. The built-in scalar types come
// from a constant table whose import and export functions translate between native contents and
// foundation numbers or booleans. The type globals are the shared state: the initializer fills
// them, the finalizer releases and clears them, and the export functions name them in the errors
// they throw. The null, boolean and number type infos must therefore exist before initialization
// runs.
ZtTypeInfoRef kZtBoolTypeInfo = nullptr;
ZtTypeInfoRef kZtIntTypeInfo = nullptr;
ZtTypeInfoRef kZtUIntTypeInfo = nullptr;
ZtTypeInfoRef kZtFloatTypeInfo = nullptr;
ZtTypeInfoRef kZtDoubleTypeInfo = nullptr;
ZtTypeInfoRef kZtPointerTypeInfo = nullptr;
ZtTypeInfoRef kZtSizeTypeInfo = nullptr;
ZtTypeInfoRef kZtSSizeTypeInfo = nullptr;
ZtTypeInfoRef kZtForeignTypeImportErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtForeignTypeExportErrorTypeInfo = nullptr;

namespace {

// What a foreign type info keeps in its `details`: the descriptor copy, whose layout points at the
// copied codes, and the structure layout when there are several codes.
struct ForeignDetails
{
    // The layout, base type and bridge type pointers in this copy are borrowed: the codes belong
    // to the array below, and the two types are kept alive by references held in the type info
    // record.
    ZtForeignTypeDescriptor descriptor;
    uint32_t* codes;
    // Used only with two or more codes. The record's layout type then points at this member, so
    // the details must stay at one address for as long as the type lives.
    ffi_type structure;
    ffi_type** elements;
};

// The header and type form a fixed prefix, and the native contents sit in the same allocation
// directly behind it. A 4-byte int value thus takes 16 + 4 = 20 bytes.
struct ForeignValueRecord
{
    ZtValueHeader header;
    // The type as given (possibly a named type); null only while the contents are being filled.
    ZtTypeInfoRef type;
};

inline ForeignValueRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<ForeignValueRecord*>(value);
}

// The contents follow the record; malloc's alignment and the record's 16 bytes keep them aligned for
// any native scalar.
inline void* ContentsOf(ZtValueRef value)
{
    return reinterpret_cast<char*>(value) + sizeof(ForeignValueRecord);
}

// Steps through one name to the type bound to it, and gives null for a null type, an unbound name
// or anything that is not foreign. Callers can pass either a named type or the foreign type itself
// and reach the same record.
ZtTypeInfoRecord* ForeignRecordOf(ZtTypeInfoRef type)
{
    if (type == nullptr) return nullptr;
    if (ZtTypeInfoIsNamed(type)) type = ZtNamedTypeInfoGetBoundTypeInfo(type);
    if (type == nullptr || !ZtTypeInfoIsForeign(type)) return nullptr;
    return ZtTypeInfoRecordOf(type);
}

// The result points into the type's own details, so it is valid only while that type is alive.
// Because a name and its bound type share one record, they also yield the same descriptor address,
// which IsEqualTo relies on.
const ZtForeignTypeDescriptor* DescriptorOf(ZtTypeInfoRef type)
{
    ZtTypeInfoRecord* record = ForeignRecordOf(type);
    if (record == nullptr || record->foreign.details == nullptr) return nullptr;
    return &static_cast<ForeignDetails*>(record->foreign.details)->descriptor;
}

// Maps a layout code to libffi's static type object; nothing is allocated and the result must not
// be freed. Bool shares the unsigned 8-bit layout. Null marks an unknown code, which
// ZtForeignTypeInfoCreate uses as its validity test.
ffi_type* LayoutOfCode(uint32_t code)
{
    switch (code) {
    case kZtForeignLayoutVoid:
        return &ffi_type_void;
    case kZtForeignLayoutBool:
    case kZtForeignLayoutUInt8:
        return &ffi_type_uint8;
    case kZtForeignLayoutSInt8:
        return &ffi_type_sint8;
    case kZtForeignLayoutUInt16:
        return &ffi_type_uint16;
    case kZtForeignLayoutSInt16:
        return &ffi_type_sint16;
    case kZtForeignLayoutUInt32:
        return &ffi_type_uint32;
    case kZtForeignLayoutSInt32:
        return &ffi_type_sint32;
    case kZtForeignLayoutUInt64:
        return &ffi_type_uint64;
    case kZtForeignLayoutSInt64:
        return &ffi_type_sint64;
    case kZtForeignLayoutFloat:
        return &ffi_type_float;
    case kZtForeignLayoutDouble:
        return &ffi_type_double;
    case kZtForeignLayoutPointer:
        return &ffi_type_pointer;
    default:
        return nullptr;
    }
}

// Registered as the destroy hook for foreign type infos, and so also cleans up after a MakeDetails
// that stopped halfway. The layout type is cleared too, since for a structure it points into the
// block just deleted.
void DestroyDetails(ZtTypeInfoRecord* record)
{
    ForeignDetails* details = static_cast<ForeignDetails*>(record->foreign.details);
    if (details == nullptr) return;
    ZtMemoryDeleteArray(details->codes);
    ZtMemoryDeleteArray(details->elements);
    ZtMemoryDelete(details);
    record->foreign.details = nullptr;
    record->foreign.layout_type = nullptr;
}

// Copies the descriptor and its layout into new details and computes the libffi layout type.
bool MakeDetails(const ZtForeignTypeDescriptor& descriptor, ZtTypeInfoRecord* record)
{
    ForeignDetails* details;
    if (!ZtMemoryNew(details)) return false;
    // Attached to the record before any further allocation, so that when a later step fails,
    // releasing the type finds and frees what was already made.
    record->foreign.details = details;
    details->descriptor = descriptor;
    uint32_t count = descriptor.layout_count;
    if (!ZtMemoryNewArray(count, details->codes)) return false;
    if (count != 0) std::memcpy(details->codes, descriptor.layout, size_t(count) * sizeof(uint32_t));
    // Replaces the caller's pointer with the copy, so the caller's layout array need not outlive
    // the call.
    details->descriptor.layout = details->codes;
    // Taken from the record rather than the caller's descriptor, because there a null has already
    // become kZtNullTypeInfo. Code that reads the descriptor, such as the argument import in
    // handler.cpp, compares the bridge against kZtNullTypeInfo and not against null.
    details->descriptor.base_type = record->foreign.base_type;
    details->descriptor.bridge_type = record->foreign.bridge_type;

    // A single code uses libffi's scalar type directly; several codes describe a structure. With
    // no codes neither branch runs and no layout type is assigned.
    if (count == 1) {
        record->foreign.layout_type = LayoutOfCode(details->codes[0]);
    } else if (count > 1) {
        // libffi fills the size and alignment of the structure when a call interface is prepared.
        if (!ZtMemoryNewArray(count + 1, details->elements)) return false;
        // Each lookup succeeds, because ZtForeignTypeInfoCreate has already refused unknown codes.
        for (uint32_t i = 0; i < count; ++i)
            details->elements[i] = LayoutOfCode(details->codes[i]);
        // libffi finds the end of a structure's elements by this null pointer, hence the extra
        // slot: three codes need four entries.
        details->elements[count] = nullptr;
        details->structure.size = 0;
        details->structure.alignment = 0;
        details->structure.type = FFI_TYPE_STRUCT;
        details->structure.elements = details->elements;
        record->foreign.layout_type = &details->structure;
    }
    return true;
}

void Destroy(ZtValueRef value)
{
    ForeignValueRecord* record = RecordOf(value);
    // A null type means CreateValue gave up while filling the contents, so there is nothing to
    // finalise and no type reference to drop.
    if (record->type == nullptr) return;
    const ZtForeignTypeDescriptor* descriptor = DescriptorOf(record->type);
    if (descriptor != nullptr && descriptor->finalize != nullptr) descriptor->finalize(ContentsOf(value));
    // Must come last: the finalize operation is reached through the type's descriptor, and this
    // may be the final reference to that type.
    ZtValueRelease(record->type);
}

// Falls back to 0 when the type has no hash operation or the operation fails. Such values remain
// usable but share one hash code.
ZtHashCode Hash(ZtValueRef value)
{
    const ZtForeignTypeDescriptor* descriptor = DescriptorOf(RecordOf(value)->type);
    ZtHashCode hash;
    if (descriptor == nullptr || descriptor->hash == nullptr || !descriptor->hash(ContentsOf(value), hash))
        return 0;
    return hash;
}

// Comparing descriptor addresses amounts to comparing the underlying foreign types, so a value
// made with a name can equal one made with the type bound to that name. A missing or failing equal
// operation counts as unequal.
bool IsEqualTo(ZtValueRef value, ZtValueRef other)
{
    const ZtForeignTypeDescriptor* descriptor = DescriptorOf(RecordOf(value)->type);
    // Contents of another foreign type may be smaller: the equal operation would read past them.
    if (descriptor == nullptr || descriptor != DescriptorOf(RecordOf(other)->type) ||
        descriptor->equal == nullptr)
        return false;
    bool equal = false;
    return descriptor->equal(ContentsOf(value), ContentsOf(other), equal) && equal;
}

bool CopyDescription(ZtValueRef value, ZtStringRef& r_description)
{
    const ZtForeignTypeDescriptor* descriptor = DescriptorOf(RecordOf(value)->type);
    if (descriptor != nullptr && descriptor->describe != nullptr)
        return descriptor->describe(ContentsOf(value), r_description);
    return ZtStringFormat(r_description, "<foreign: %p>", static_cast<void*>(value));
}

const ZtValueTypeOperations kForeignValueOperations = {
    Destroy, Hash, IsEqualTo, nullptr, CopyDescription, nullptr,
};

// Where the contents of a new value come from: duplicated from native memory, taken over from
// native memory, or produced from a foundation value.
enum class Fill
{
    Copy,
    Move,
    Export,
};

// Allocates the record and contents as one block, fills the contents, and sets the type only after
// that succeeded. Source is used by Copy and Move, bridge only by Export. The output parameter is
// written on success alone.
bool CreateValue(ZtTypeInfoRef type, Fill fill, void* source, ZtValueRef bridge, ZtForeignValueRef& r_value)
{
    const ZtForeignTypeDescriptor* descriptor = DescriptorOf(type);
    if (descriptor == nullptr) return ZtErrorThrowGeneric(nullptr);
    // Checked before allocating, so an unsupported export costs nothing and leaves the bridge
    // value untouched.
    if (fill == Fill::Export && descriptor->export_value == nullptr)
        return ZtErrorThrowUnimplemented(ZtSTR("foreign type has no export operation"));
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeForeignValue, sizeof(ForeignValueRecord) + descriptor->size, value))
        return false;
    void* contents = ContentsOf(value);
    bool ok;
    switch (fill) {
    case Fill::Copy:
        // Without a copy operation the contents are plain bytes.
        ok = descriptor->copy != nullptr ? descriptor->copy(source, contents)
                                         : (std::memcpy(contents, source, descriptor->size), true);
        break;
    case Fill::Move:
        ok = descriptor->move != nullptr ? descriptor->move(source, contents)
                                         : (std::memcpy(contents, source, descriptor->size), true);
        break;
    default:
        // Passing false for release leaves the bridge value's reference with the caller, whether
        // or not the export succeeds.
        ok = descriptor->export_value(bridge, false, contents);
        break;
    }
    if (!ok) {
        // The type is still unset, so destruction does not finalise contents that never began.
        ZtValueRelease(value);
        return false;
    }
    // Keeps the type exactly as given, so a named type stays visible on the value. Setting it also
    // arms Destroy: from here on, releasing the value finalises its contents.
    RecordOf(value)->type = ZtRetain(type);
    r_value = static_cast<ZtForeignValueRef>(value);
    return true;
}

// ---- The built-in foreign types.

template <typename T> bool PlainCopy(const void* source, void* target)
{
    std::memcpy(target, source, sizeof(T));
    return true;
}

// For plain scalars a move is the same as a copy: the source owns nothing, so it needs no clearing
// afterwards.
template <typename T> bool PlainMove(void* source, void* target)
{
    std::memcpy(target, source, sizeof(T));
    return true;
}

// Compares typed values and not bytes, which matters for floating point: 0.0 equals -0.0 although
// their bits differ, and a NaN is unequal even to itself.
template <typename T> bool PlainEqual(const void* contents, const void* other, bool& r_equal)
{
    T a, b;
    std::memcpy(&a, contents, sizeof(T));
    std::memcpy(&b, other, sizeof(T));
    r_equal = a == b;
    return true;
}

template <typename T> T Read(const void* contents)
{
    T value;
    std::memcpy(&value, contents, sizeof(T));
    return value;
}

template <typename T> void Write(void* contents, T value)
{
    std::memcpy(contents, &value, sizeof(T));
}

// Scalars own no resources; for the pointer type this also means that the memory pointed to is
// never freed with the value.
void NoFinalize(void*) {}

// A checked cast that adds no reference: the number is valid only as long as the value passed in.
// Any other kind of value throws the export error, with the type named in it.
bool NumberOf(ZtValueRef value, ZtTypeInfoRef type, ZtNumberRef& r_number)
{
    if (ZtValueGetTypeCode(value) != kZtValueTypeCodeNumber) {
        ZtErrorCreateAndThrow(kZtForeignTypeExportErrorTypeInfo, "type", static_cast<ZtValueRef>(type),
                              "reason", static_cast<ZtValueRef>(ZtSTR("value is not a number")), nullptr);
        return false;
    }
    r_number = static_cast<ZtNumberRef>(value);
    return true;
}

// Reads a number for an unsigned foreign type, refusing negative numbers.
bool NonNegativeNumberOf(ZtValueRef value, ZtTypeInfoRef type, ZtNumberRef& r_number)
{
    if (!NumberOf(value, type, r_number)) return false;
    if (ZtNumberFetchAsReal(r_number) < 0) {
        ZtErrorCreateAndThrow(
            kZtForeignTypeExportErrorTypeInfo, "type", static_cast<ZtValueRef>(type), "reason",
            static_cast<ZtValueRef>(ZtSTR("cannot store negative value in unsigned integer")), nullptr);
        return false;
    }
    return true;
}

// A non-negative number as a 64-bit magnitude: integers exactly, reals rounded half up and saturated.
uint64_t MagnitudeOf(ZtNumberRef number, uint64_t maximum)
{
    if (ZtNumberIsInteger(number)) return uint64_t(ZtNumberFetchAsInteger(number));
    double real = ZtNumberFetchAsReal(number);
    if (std::isnan(real)) return 0;
    double rounded = std::floor(real + 0.5);
    // As a double, a maximum of 2^64 - 1 rounds up to 2^64. Whatever stays below that bound fits
    // the cast that follows, while converting a larger real to uint64_t would be undefined.
    if (rounded >= double(maximum)) return maximum;
    return uint64_t(rounded);
}

// Keeps values up to 4294967295 as integers; 4294967296 and above become reals. Beyond 2^53 a real
// cannot hold each integer, so 9007199254740993 arrives as 9007199254740992.
bool NumberFromUnsigned(uint64_t value, ZtValueRef& r_value)
{
    ZtNumberRef number;
    bool ok = value <= 0xFFFFFFFFu ? ZtNumberCreateWithUnsignedInteger(uint32_t(value), number)
                                   : ZtNumberCreateWithReal(double(value), number);
    if (ok) r_value = number;
    return ok;
}

// The same split at the signed 32-bit range: 2147483647 stays an integer, 2147483648 becomes a
// real, with the same loss of precision beyond 2^53 in magnitude.
bool NumberFromSigned(int64_t value, ZtValueRef& r_value)
{
    ZtNumberRef number;
    bool ok = value >= INT32_MIN && value <= INT32_MAX ? ZtNumberCreateWithInteger(int32_t(value), number)
                                                       : ZtNumberCreateWithReal(double(value), number);
    if (ok) r_value = number;
    return ok;
}

// bool

bool BoolHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = Read<uint8_t>(contents);
    return true;
}

// Any non-zero byte imports as true. The shared constants are retained, so the caller owns a
// reference and releases it as for any other result.
bool BoolImport(const void* contents, bool, ZtValueRef& r_value)
{
    r_value = ZtValueRetain(Read<uint8_t>(contents) != 0 ? kZtTrue : kZtFalse);
    return true;
}

// Tests identity with kZtTrue, so every other value, whatever its kind, is stored as 0. Unlike the
// numeric exports, this one has no failing case.
bool BoolExport(ZtValueRef value, bool release, void* r_contents)
{
    Write<uint8_t>(r_contents, value == kZtTrue ? 1 : 0);
    if (release) ZtValueRelease(value);
    return true;
}

bool BoolDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringCreateWithCString(Read<uint8_t>(contents) != 0 ? "<foreign true>" : "<foreign false>",
                                     r_description);
}

// int

bool IntHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashInteger(Read<int32_t>(contents));
    return true;
}

bool IntImport(const void* contents, bool, ZtValueRef& r_value)
{
    return NumberFromSigned(Read<int32_t>(contents), r_value);
}

// The value is released only on success. After a failure the caller still holds its reference,
// even when it asked for release; the other numeric exports follow the same rule.
bool IntExport(ZtValueRef value, bool release, void* r_contents)
{
    ZtNumberRef number;
    if (!NumberOf(value, kZtIntTypeInfo, number)) return false;
    Write<int32_t>(r_contents, ZtNumberFetchAsInteger(number));
    if (release) ZtValueRelease(value);
    return true;
}

bool IntDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign integer %i>", Read<int32_t>(contents));
}

// uint

bool UIntHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashUInteger(Read<uint32_t>(contents));
    return true;
}

bool UIntImport(const void* contents, bool, ZtValueRef& r_value)
{
    return NumberFromUnsigned(Read<uint32_t>(contents), r_value);
}

bool UIntExport(ZtValueRef value, bool release, void* r_contents)
{
    ZtNumberRef number;
    if (!NonNegativeNumberOf(value, kZtUIntTypeInfo, number)) return false;
    Write<uint32_t>(r_contents, ZtNumberFetchAsUnsignedInteger(number));
    if (release) ZtValueRelease(value);
    return true;
}

bool UIntDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign unsigned integer %u>", Read<uint32_t>(contents));
}

// float

bool FloatHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashDouble(double(Read<float>(contents)));
    return true;
}

bool FloatImport(const void* contents, bool, ZtValueRef& r_value)
{
    ZtNumberRef number;
    if (!ZtNumberCreateWithReal(double(Read<float>(contents)), number)) return false;
    r_value = number;
    return true;
}

bool FloatExport(ZtValueRef value, bool release, void* r_contents)
{
    ZtNumberRef number;
    if (!NumberOf(value, kZtFloatTypeInfo, number)) return false;
    // Narrowing rounds to the nearest float, so large integers can change: 16777217 is stored as
    // 16777216.
    Write<float>(r_contents, float(ZtNumberFetchAsReal(number)));
    if (release) ZtValueRelease(value);
    return true;
}

bool FloatDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign float %g>", double(Read<float>(contents)));
}

// double

bool DoubleHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashDouble(Read<double>(contents));
    return true;
}

bool DoubleImport(const void* contents, bool, ZtValueRef& r_value)
{
    ZtNumberRef number;
    if (!ZtNumberCreateWithReal(Read<double>(contents), number)) return false;
    r_value = number;
    return true;
}

bool DoubleExport(ZtValueRef value, bool release, void* r_contents)
{
    ZtNumberRef number;
    if (!NumberOf(value, kZtDoubleTypeInfo, number)) return false;
    Write<double>(r_contents, ZtNumberFetchAsReal(number));
    if (release) ZtValueRelease(value);
    return true;
}

bool DoubleDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign double %g>", Read<double>(contents));
}

// pointer

bool PointerInitialize(void* contents)
{
    Write<void*>(contents, nullptr);
    return true;
}

// Lets callers tell a null pointer from a real one. The argument import in handler.cpp turns an
// undefined pointer into the null value instead of wrapping it in a foreign value.
bool PointerDefined(void* contents)
{
    return Read<void*>(contents) != nullptr;
}

// Hash and equality both work on the address alone; the memory it points to is never read.
bool PointerHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashPointer(Read<void*>(contents));
    return true;
}

bool PointerDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign pointer %p>", Read<void*>(contents));
}

// size and ssize: the width of a pointer on this host.

bool SizeHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashUSize(Read<size_t>(contents));
    return true;
}

bool SizeImport(const void* contents, bool, ZtValueRef& r_value)
{
    return NumberFromUnsigned(Read<size_t>(contents), r_value);
}

// Goes through MagnitudeOf to cover the 64-bit range, so a real of 1e30 is stored as SIZE_MAX.
bool SizeExport(ZtValueRef value, bool release, void* r_contents)
{
    ZtNumberRef number;
    if (!NonNegativeNumberOf(value, kZtSizeTypeInfo, number)) return false;
    Write<size_t>(r_contents, size_t(MagnitudeOf(number, SIZE_MAX)));
    if (release) ZtValueRelease(value);
    return true;
}

bool SizeDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign size %zu>", Read<size_t>(contents));
}

bool SSizeHash(const void* contents, ZtHashCode& r_hash)
{
    r_hash = ZtHashSize(Read<ptrdiff_t>(contents));
    return true;
}

bool SSizeImport(const void* contents, bool, ZtValueRef& r_value)
{
    return NumberFromSigned(Read<ptrdiff_t>(contents), r_value);
}

bool SSizeExport(ZtValueRef value, bool release, void* r_contents)
{
    ZtNumberRef number;
    if (!NonNegativeNumberOf(value, kZtSSizeTypeInfo, number)) return false;
    // The ceiling is PTRDIFF_MAX, not SIZE_MAX, so the cast back to the signed type cannot turn a
    // large magnitude negative: 1e19 is stored as 9223372036854775807.
    Write<ptrdiff_t>(r_contents, ptrdiff_t(MagnitudeOf(number, PTRDIFF_MAX)));
    if (release) ZtValueRelease(value);
    return true;
}

bool SSizeDescribe(const void* contents, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<foreign ssize %zd>", Read<ptrdiff_t>(contents));
}

bool FloatEqual(const void* contents, const void* other, bool& r_equal)
{
    return PlainEqual<float>(contents, other, r_equal);
}

bool DoubleEqual(const void* contents, const void* other, bool& r_equal)
{
    return PlainEqual<double>(contents, other, r_equal);
}

const uint32_t kBoolLayout[] = {kZtForeignLayoutBool};
const uint32_t kIntLayout[] = {kZtForeignLayoutSInt32};
const uint32_t kUIntLayout[] = {kZtForeignLayoutUInt32};
const uint32_t kFloatLayout[] = {kZtForeignLayoutFloat};
const uint32_t kDoubleLayout[] = {kZtForeignLayoutDouble};
const uint32_t kPointerLayout[] = {kZtForeignLayoutPointer};
const uint32_t kSizeLayout[] = {kZtForeignLayoutUInt64};
const uint32_t kSSizeLayout[] = {kZtForeignLayoutSInt64};
// The two layouts above name 64-bit codes outright while the descriptors use sizeof, so a host of
// another width would have libffi and the contents disagree on size.
static_assert(sizeof(size_t) == 8 && sizeof(void*) == 8, "size and ssize are laid out as 64-bit integers");

// One row of the built-in table. The global is where initialization stores the finished type, and
// that global owns the reference.
struct BuiltinForeignType
{
    const char* name;
    ZtTypeInfoRef* global;
    // Null for no bridge; else the bridge type's global, read when the type is made.
    ZtTypeInfoRef* bridge;
    // Base and bridge types stay null in the table; MakeBuiltinType sets them in a copy, since
    // those type infos do not exist until run time.
    ZtForeignTypeDescriptor descriptor;
};

// Descriptors are filled by position, so the order of the operations matters. The pointer row has
// no bridge, import or export, which means exporting a value to it throws the unimplemented error.
const BuiltinForeignType kBuiltinTypes[] = {
    {"__builtin__.bool",
     &kZtBoolTypeInfo,
     &kZtBooleanTypeInfo,
     {1, nullptr, nullptr, kBoolLayout, 1, nullptr, NoFinalize, nullptr, PlainMove<uint8_t>,
      PlainCopy<uint8_t>, PlainEqual<uint8_t>, BoolHash, BoolImport, BoolExport, BoolDescribe}},
    {"__builtin__.int",
     &kZtIntTypeInfo,
     &kZtNumberTypeInfo,
     {4, nullptr, nullptr, kIntLayout, 1, nullptr, NoFinalize, nullptr, PlainMove<int32_t>,
      PlainCopy<int32_t>, PlainEqual<int32_t>, IntHash, IntImport, IntExport, IntDescribe}},
    {"__builtin__.uint",
     &kZtUIntTypeInfo,
     &kZtNumberTypeInfo,
     {4, nullptr, nullptr, kUIntLayout, 1, nullptr, NoFinalize, nullptr, PlainMove<uint32_t>,
      PlainCopy<uint32_t>, PlainEqual<uint32_t>, UIntHash, UIntImport, UIntExport, UIntDescribe}},
    {"__builtin__.float",
     &kZtFloatTypeInfo,
     &kZtNumberTypeInfo,
     {4, nullptr, nullptr, kFloatLayout, 1, nullptr, NoFinalize, nullptr, PlainMove<float>, PlainCopy<float>,
      FloatEqual, FloatHash, FloatImport, FloatExport, FloatDescribe}},
    {"__builtin__.double",
     &kZtDoubleTypeInfo,
     &kZtNumberTypeInfo,
     {8, nullptr, nullptr, kDoubleLayout, 1, nullptr, NoFinalize, nullptr, PlainMove<double>,
      PlainCopy<double>, DoubleEqual, DoubleHash, DoubleImport, DoubleExport, DoubleDescribe}},
    {"__builtin__.pointer",
     &kZtPointerTypeInfo,
     nullptr,
     {sizeof(void*), nullptr, nullptr, kPointerLayout, 1, PointerInitialize, NoFinalize, PointerDefined,
      PlainMove<void*>, PlainCopy<void*>, PlainEqual<void*>, PointerHash, nullptr, nullptr, PointerDescribe}},
    {"__builtin__.size",
     &kZtSizeTypeInfo,
     &kZtNumberTypeInfo,
     {sizeof(size_t), nullptr, nullptr, kSizeLayout, 1, nullptr, NoFinalize, nullptr, PlainMove<size_t>,
      PlainCopy<size_t>, PlainEqual<size_t>, SizeHash, SizeImport, SizeExport, SizeDescribe}},
    {"__builtin__.ssize",
     &kZtSSizeTypeInfo,
     &kZtNumberTypeInfo,
     {sizeof(ptrdiff_t), nullptr, nullptr, kSSizeLayout, 1, nullptr, NoFinalize, nullptr,
      PlainMove<ptrdiff_t>, PlainCopy<ptrdiff_t>, PlainEqual<ptrdiff_t>, SSizeHash, SSizeImport, SSizeExport,
      SSizeDescribe}},
};

// The placeholders in the message match the "type" and "reason" keys that the export functions
// pass when they throw.
struct ConversionErrorType
{
    const char* name;
    const char* message;
    ZtTypeInfoRef* global;
};

const ConversionErrorType kConversionErrorTypes[] = {
    {"tarvenix.lang.ForeignTypeImportError", "error importing foreign '%{type}' value: %{reason}",
     &kZtForeignTypeImportErrorTypeInfo},
    {"tarvenix.lang.ForeignTypeExportError", "error exporting foreign '%{type}' value: %{reason}",
     &kZtForeignTypeExportErrorTypeInfo},
};

bool NameOf(const char* text, ZtNameRef& r_name)
{
    return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                       static_cast<uint32_t>(std::strlen(text)), r_name);
}

// Reads the bridge global at this moment, so the boolean and number type infos must have been
// created already. The temporary name is released whether or not creation succeeds.
bool MakeBuiltinType(const BuiltinForeignType& builtin)
{
    ZtForeignTypeDescriptor descriptor = builtin.descriptor;
    descriptor.base_type = kZtNullTypeInfo;
    descriptor.bridge_type = builtin.bridge != nullptr ? *builtin.bridge : kZtNullTypeInfo;
    ZtNameRef name;
    if (!NameOf(builtin.name, name)) return false;
    bool ok = ZtNamedForeignTypeInfoCreate(name, &descriptor, *builtin.global);
    ZtValueRelease(name);
    return ok;
}

// Releases each temporary on every path, including the one where the message string cannot be
// made.
bool MakeConversionErrorType(const ConversionErrorType& entry, ZtNameRef domain)
{
    ZtNameRef name;
    if (!NameOf(entry.name, name)) return false;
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

// Both registrations come before the first type is created, because a creation that fails halfway
// releases its record and needs the destroy hook in place. On failure, types made so far stay in
// their globals.
bool ZtForeignInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeForeignValue, &kForeignValueOperations);
    ZtTypeInfoSetForeignDestroy(DestroyDetails);
    for (const BuiltinForeignType& builtin : kBuiltinTypes)
        if (!MakeBuiltinType(builtin)) return false;
    ZtNameRef domain;
    if (!NameOf("runtime", domain)) return false;
    bool ok = true;
    for (const ConversionErrorType& entry : kConversionErrorTypes)
        if (ok) ok = MakeConversionErrorType(entry, domain);
    ZtValueRelease(domain);
    return ok;
}

// Drops the references held by the globals and clears them, so the accessors return null
// afterwards. Existing foreign values hold their own reference to their type.
void ZtForeignFinalize()
{
    for (const ConversionErrorType& entry : kConversionErrorTypes) {
        ZtValueRelease(*entry.global);
        *entry.global = nullptr;
    }
    for (const BuiltinForeignType& builtin : kBuiltinTypes) {
        ZtValueRelease(*builtin.global);
        *builtin.global = nullptr;
    }
}

// Returns a reference owned by the caller. Equal types are shared through interning, so the result
// may be an existing type and not the record built here.
bool ZtForeignTypeInfoCreate(const ZtForeignTypeDescriptor* descriptor, ZtTypeInfoRef& r_type)
{
    if (descriptor == nullptr || (descriptor->layout_count != 0 && descriptor->layout == nullptr))
        return ZtErrorThrowGeneric(nullptr);
    // Runs before anything is allocated, and lets MakeDetails use the looked-up layouts without
    // checking them again.
    for (uint32_t i = 0; i < descriptor->layout_count; ++i)
        if (LayoutOfCode(descriptor->layout[i]) == nullptr) return ZtErrorThrowGeneric(nullptr);

    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindForeign, 0, record)) return false;
    record->foreign.base_type =
        ZtRetain(descriptor->base_type != nullptr ? descriptor->base_type : kZtNullTypeInfo);
    record->foreign.bridge_type =
        ZtRetain(descriptor->bridge_type != nullptr ? descriptor->bridge_type : kZtNullTypeInfo);
    ZtTypeInfoRef type = reinterpret_cast<ZtTypeInfoRef>(record);
    if (!MakeDetails(*descriptor, record)) {
        ZtValueRelease(type);
        return false;
    }
    ZtValueRef unique;
    // Interning takes over the reference to the new type only when it succeeds; on failure it is
    // still ours to release. After success only the unique type may be used.
    if (!ZtValueInterAndRelease(type, unique)) {
        ZtValueRelease(type);
        return false;
    }
    r_type = static_cast<ZtTypeInfoRef>(unique);
    return true;
}

// Creates the foreign type, then a name, then binds the two. The output is written only when all
// three steps succeed, and what was made earlier is released otherwise.
bool ZtNamedForeignTypeInfoCreate(ZtNameRef name, const ZtForeignTypeDescriptor* descriptor,
                                  ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRef foreign;
    if (!ZtForeignTypeInfoCreate(descriptor, foreign)) return false;
    ZtTypeInfoRef named;
    if (!ZtNamedTypeInfoCreate(name, named)) {
        ZtValueRelease(foreign);
        return false;
    }
    bool ok = ZtNamedTypeInfoBind(named, foreign);
    // The local reference goes whether or not the binding worked, as the caller receives only the
    // named type.
    ZtValueRelease(foreign);
    if (!ok) {
        ZtValueRelease(named);
        return false;
    }
    r_type = named;
    return true;
}

// The descriptor is borrowed from the type and must not be freed or kept beyond it. Its layout
// points at the type's own copy, not at the array given at creation.
const ZtForeignTypeDescriptor* ZtForeignTypeInfoGetDescriptor(ZtTypeInfoRef type)
{
    return DescriptorOf(type);
}

// Null when the type is not foreign or has no layout codes. The result belongs to the type, or is
// one of libffi's static objects.
void* ZtForeignTypeInfoGetLayoutType(ZtTypeInfoRef type)
{
    ZtTypeInfoRecord* record = ForeignRecordOf(type);
    return record != nullptr ? record->foreign.layout_type : nullptr;
}

bool ZtForeignValueCreate(ZtTypeInfoRef type, const void* contents, ZtForeignValueRef& r_value)
{
    // Casting const away is sound here, since the copy path only reads from the source.
    return CreateValue(type, Fill::Copy, const_cast<void*>(contents), nullptr, r_value);
}

// Moves the contents out of the caller's memory. When the type is not foreign or allocation fails,
// the move has not begun and the source is unchanged.
bool ZtForeignValueCreateAndRelease(ZtTypeInfoRef type, void* contents, ZtForeignValueRef& r_value)
{
    return CreateValue(type, Fill::Move, contents, nullptr, r_value);
}

// Converts a foundation value into native contents by the type's export operation; the caller
// keeps its reference to the value.
bool ZtForeignValueExport(ZtTypeInfoRef type, ZtValueRef value, ZtForeignValueRef& r_value)
{
    return CreateValue(type, Fill::Export, nullptr, value, r_value);
}

// Points inside the value's own allocation, so it must not be freed and becomes invalid once the
// value is destroyed.
void* ZtForeignValueGetContentsPtr(ZtForeignValueRef value)
{
    return ContentsOf(value);
}

// This accessor and those after it return the global without adding a reference; the result is
// null before initialization and after finalization.
ZtTypeInfoRef ZtForeignBoolTypeInfo(void)
{
    return kZtBoolTypeInfo;
}

ZtTypeInfoRef ZtForeignIntTypeInfo(void)
{
    return kZtIntTypeInfo;
}

ZtTypeInfoRef ZtForeignUIntTypeInfo(void)
{
    return kZtUIntTypeInfo;
}

ZtTypeInfoRef ZtForeignFloatTypeInfo(void)
{
    return kZtFloatTypeInfo;
}

ZtTypeInfoRef ZtForeignDoubleTypeInfo(void)
{
    return kZtDoubleTypeInfo;
}

ZtTypeInfoRef ZtForeignPointerTypeInfo(void)
{
    return kZtPointerTypeInfo;
}

ZtTypeInfoRef ZtForeignSizeTypeInfo(void)
{
    return kZtSizeTypeInfo;
}

ZtTypeInfoRef ZtForeignSSizeTypeInfo(void)
{
    return kZtSSizeTypeInfo;
}
