// Type infos: creation and interning of every kind, their accessors, hash, equality, description and
// destruction for the value core, resolution, conformance, the record value check, handler call
// interfaces, and the built-in named types made at start-up.

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_string.h"
#include "foundation/typeinfo_private.h"

// Creates type descriptors as reference-counted records tagged with a kind, and shares
// structurally equal ones by passing each filled record through Intern, which relies on Hash and
// IsEqualTo agreeing. A named type is a separate record that can be bound to another type later,
// so most questions about a type first see through names, either one step with RecordOfKind or
// fully with ZtTypeInfoResolve. Conformance works on resolved types and falls back to walking base
// chains or comparing handler signatures. ZtTypeInfoInitialize must run before other types are
// made, because the null type info it creates stands for "no base" and "no return value". Creators
// hand out a reference the caller must release, while the plain getters return borrowed ones.
ZtTypeInfoRef kZtNullTypeInfo = nullptr;
ZtTypeInfoRef kZtBooleanTypeInfo = nullptr;
ZtTypeInfoRef kZtNumberTypeInfo = nullptr;
ZtTypeInfoRef kZtStringTypeInfo = nullptr;
ZtTypeInfoRef kZtNameTypeInfo = nullptr;
ZtTypeInfoRef kZtDataTypeInfo = nullptr;
ZtTypeInfoRef kZtArrayTypeInfo = nullptr;
ZtTypeInfoRef kZtListTypeInfo = nullptr;
ZtTypeInfoRef kZtSetTypeInfo = nullptr;
ZtTypeInfoRef kZtProperListTypeInfo = nullptr;
ZtTypeInfoRef kZtAnyTypeInfo = nullptr;

namespace {

// Cleanup hook for foreign types, set through ZtTypeInfoSetForeignDestroy; while it is null,
// Destroy only releases the base and bridge types.
void (*s_foreign_destroy)(ZtTypeInfoRecord* record) = nullptr;

// Accepts null and answers false for it, which lets callers test the result of a lookup without a
// separate null check.
inline bool IsKind(ZtTypeInfoRef type, ZtTypeInfoKind kind)
{
    return type != nullptr && ZtTypeInfoGetKindOf(type) == kind;
}

// The range test relies on the enumeration placing the built-in kinds first, up to the proper
// list; the any kind lies outside that run and is tested separately. A new kind inserted below the
// proper list would count as built-in.
inline bool IsBuiltinKind(uint32_t kind)
{
    return kind <= kZtTypeInfoKindProperList || kind == kZtTypeInfoKindAny;
}

// A bound named type stands for its bound type; anything else for itself.
ZtTypeInfoRef ThroughName(ZtTypeInfoRef type)
{
    // This is one step only: the bound type is returned as it is, even when it is an alias.
    if (IsKind(type, kZtTypeInfoKindNamed) && ZtTypeInfoRecordOf(type)->named.bound_type != nullptr)
        return ZtTypeInfoRecordOf(type)->named.bound_type;
    // An unbound name comes back as itself, so RecordOfKind then finds the wrong kind and answers
    // null.
    return type;
}

// The record of `type` seen through a name when it is of `kind`, else null.
ZtTypeInfoRecord* RecordOfKind(ZtTypeInfoRef type, ZtTypeInfoKind kind)
{
    type = ThroughName(type);
    return IsKind(type, kind) ? ZtTypeInfoRecordOf(type) : nullptr;
}

// Mixes one number into a running hash, so the order of calls is part of the result.
ZtHashCode HashWord32(ZtHashCode hash, uint32_t word)
{
    return ZtHashBytesStream(hash, &word, sizeof(word));
}

// Hashes the bytes of the pointer itself, not what it points to. That matches IsEqualTo, which
// compares component types by address.
ZtHashCode HashHandle(ZtHashCode hash, const void* handle)
{
    return ZtHashBytesStream(hash, &handle, sizeof(handle));
}

// Must give equal hashes to any two records that IsEqualTo calls equal, or interning would keep
// duplicates. It covers less than equality does in one case: the foreign flag of a handler is left
// out, which only costs a collision.
ZtHashCode Hash(ZtValueRef value)
{
    ZtTypeInfoRef type = static_cast<ZtTypeInfoRef>(value);
    ZtTypeInfoRecord* record = ZtTypeInfoRecordOf(type);
    ZtTypeInfoKind kind = ZtTypeInfoGetKindOf(type);
    // The kind is the seed, so an optional and an alias over the same type start from different
    // values.
    ZtHashCode hash = HashWord32(0, kind);
    switch (kind) {
    case kZtTypeInfoKindAlias:
        if (record->alias.name == kZtEmptyName) return HashHandle(hash, record);
        hash = HashHandle(hash, record->alias.name);
        return HashHandle(hash, record->alias.target);
    case kZtTypeInfoKindNamed:
        // The binding is left out on purpose of the hash, as it is of equality: it changes after
        // the record is interned, and a hash that moved with it would lose the record in the
        // table.
        return HashHandle(hash, record->named.name);
    case kZtTypeInfoKindOptional:
        return HashHandle(hash, record->optional.base_type);
    case kZtTypeInfoKindForeign:
    case kZtTypeInfoKindCustom:
        // Hashing the record's own address goes with the identity comparison in IsEqualTo: two
        // foreign or custom types are distinct even when their contents agree.
        return HashHandle(hash, record);
    case kZtTypeInfoKindRecord:
        hash = HashHandle(hash, record->record.base_type);
        // The counts go in ahead of the entries, here and for handlers, so the length of the list
        // takes part in the hash as well as its contents.
        hash = HashWord32(hash, record->record.field_count);
        for (uint32_t i = 0; i < record->record.field_count; ++i) {
            hash = HashHandle(hash, record->record.fields[i].name);
            hash = HashHandle(hash, record->record.fields[i].type);
        }
        return hash;
    case kZtTypeInfoKindHandler:
        hash = HashWord32(hash, record->handler.parameter_count);
        hash = HashHandle(hash, record->handler.return_type);
        for (uint32_t i = 0; i < record->handler.parameter_count; ++i) {
            hash = HashHandle(hash, record->handler.parameters[i].type);
            hash = HashWord32(hash, record->handler.parameters[i].mode);
        }
        return hash;
    case kZtTypeInfoKindError:
        hash = HashHandle(hash, record->error.domain);
        return HashHandle(hash, record->error.message);
    // Built-in kinds carry no data, so the kind alone is the whole hash and all records of one
    // such kind are equal.
    default:
        return hash;
    }
}

// Component types are compared by address rather than by content. They are interned already, so
// equal ones share an address, and a type that mentions itself through a name cannot send the
// comparison round in circles.
bool IsEqualTo(ZtValueRef value, ZtValueRef other_value)
{
    ZtTypeInfoRef type = static_cast<ZtTypeInfoRef>(value);
    ZtTypeInfoRef other_type = static_cast<ZtTypeInfoRef>(other_value);
    ZtTypeInfoKind kind = ZtTypeInfoGetKindOf(type);
    if (kind != ZtTypeInfoGetKindOf(other_type)) return false;
    const ZtTypeInfoRecord* a = ZtTypeInfoRecordOf(type);
    const ZtTypeInfoRecord* b = ZtTypeInfoRecordOf(other_type);
    switch (kind) {
    case kZtTypeInfoKindForeign:
    case kZtTypeInfoKindCustom:
        return a == b;
    case kZtTypeInfoKindRecord:
        if (a->record.base_type != b->record.base_type || a->record.field_count != b->record.field_count)
            return false;
        for (uint32_t i = 0; i < a->record.field_count; ++i)
            if (!ZtValueIsEqualTo(a->record.fields[i].name, b->record.fields[i].name) ||
                a->record.fields[i].type != b->record.fields[i].type)
                return false;
        return true;
    case kZtTypeInfoKindHandler:
        // A handler and a foreign handler with the same signature hash alike but must stay two
        // types, so the flag is compared here.
        if ((ZtValueHeaderOf(type)->flags & kZtTypeInfoFlagForeignHandler) !=
                (ZtValueHeaderOf(other_type)->flags & kZtTypeInfoFlagForeignHandler) ||
            a->handler.parameter_count != b->handler.parameter_count ||
            a->handler.return_type != b->handler.return_type)
            return false;
        for (uint32_t i = 0; i < a->handler.parameter_count; ++i)
            if (a->handler.parameters[i].type != b->handler.parameters[i].type ||
                a->handler.parameters[i].mode != b->handler.parameters[i].mode)
                return false;
        return true;
    case kZtTypeInfoKindError:
        // The message is compared by address, like the domain, in step with Hash; two strings with
        // the same text in different objects therefore give two error types.
        return a->error.domain == b->error.domain && a->error.message == b->error.message;
    case kZtTypeInfoKindOptional:
        return a->optional.base_type == b->optional.base_type;
    case kZtTypeInfoKindAlias:
        // Aliases of the empty name hash by their own address and, like named types of the empty
        // name, are never shared.
        if (a->alias.name == kZtEmptyName || b->alias.name == kZtEmptyName) return false;
        return ZtValueIsEqualTo(a->alias.name, b->alias.name) && a->alias.target == b->alias.target;
    case kZtTypeInfoKindNamed:
        if (a->named.name == kZtEmptyName || b->named.name == kZtEmptyName) return false;
        return ZtValueIsEqualTo(a->named.name, b->named.name);
    default:
        return true;
    }
}

// Runs when a handler type is destroyed, and leaves both fields null.
void FreeCallInterfaces(ZtHandlerTypeInfoFields& handler)
{
    ZtHandlerCallInterface* entry = handler.call_interfaces;
    while (entry != nullptr) {
        // The link has to be read before the entry that holds it is deleted.
        ZtHandlerCallInterface* next = entry->next;
        ZtMemoryDelete(entry);
        entry = next;
    }
    handler.call_interfaces = nullptr;
    // The layout array goes last because the call interfaces point into it: libffi keeps the
    // argument type pointer it was given and does not copy the array.
    ZtMemoryDeleteArray(handler.layout_types);
    handler.layout_types = nullptr;
}

// Gives back the references and arrays a record owns. It also runs on half-built records that a
// failed creator releases, so it depends on fields not yet filled reading as null or zero.
void Destroy(ZtValueRef value)
{
    ZtTypeInfoRef type = static_cast<ZtTypeInfoRef>(value);
    ZtTypeInfoRecord* record = ZtTypeInfoRecordOf(type);
    switch (ZtTypeInfoGetKindOf(type)) {
    case kZtTypeInfoKindCustom:
        ZtValueRelease(record->custom.base_type);
        break;
    case kZtTypeInfoKindRecord:
        // The null test covers a record released before its field array was allocated.
        for (uint32_t i = 0; record->record.fields != nullptr && i < record->record.field_count; ++i) {
            ZtValueRelease(record->record.fields[i].name);
            ZtValueRelease(record->record.fields[i].type);
        }
        ZtMemoryDeleteArray(record->record.fields);
        ZtValueRelease(record->record.base_type);
        break;
    case kZtTypeInfoKindHandler:
        for (uint32_t i = 0; record->handler.parameters != nullptr && i < record->handler.parameter_count;
             ++i)
            ZtValueRelease(record->handler.parameters[i].type);
        ZtMemoryDeleteArray(record->handler.parameters);
        ZtValueRelease(record->handler.return_type);
        FreeCallInterfaces(record->handler);
        break;
    case kZtTypeInfoKindError:
        ZtValueRelease(record->error.domain);
        ZtValueRelease(record->error.message);
        break;
    case kZtTypeInfoKindForeign:
        // The hook runs before the base and bridge types are released, so both are still there
        // while it works.
        if (s_foreign_destroy != nullptr) s_foreign_destroy(record);
        ZtValueRelease(record->foreign.base_type);
        ZtValueRelease(record->foreign.bridge_type);
        break;
    case kZtTypeInfoKindOptional:
        ZtValueRelease(record->optional.base_type);
        break;
    case kZtTypeInfoKindAlias:
        ZtValueRelease(record->alias.name);
        ZtValueRelease(record->alias.target);
        break;
    case kZtTypeInfoKindNamed:
        ZtValueRelease(record->named.name);
        ZtValueRelease(record->named.bound_type);
        break;
    // Built-in kinds own nothing.
    default:
        break;
    }
}

bool CopyDescription(ZtValueRef value, ZtStringRef& r_description)
{
    ZtTypeInfoRef type = static_cast<ZtTypeInfoRef>(value);
    const char* optional = ZtTypeInfoIsOptional(type) ? "optional " : "";
    if (ZtTypeInfoIsNamed(type))
        return ZtStringFormat(r_description, "<type: %s%@>", optional,
                              ZtNameGetString(ZtTypeInfoRecordOf(type)->named.name));
    return ZtStringFormat(r_description, "<type: %sunnamed[%p]>", optional, static_cast<void*>(type));
}

const ZtValueTypeOperations kTypeInfoOperations = {
    Destroy, Hash, IsEqualTo, nullptr, CopyDescription, nullptr,
};

// Interns a filled record; on failure the record is released (and the caller's values with it).
bool Intern(ZtTypeInfoRecord* record, ZtTypeInfoRef& r_type)
{
    ZtValueRef unique;
    // On success the call has consumed the reference to the record and returned one to the shared
    // type, which may be another record. Callers must go on with r_type and not touch the record
    // again.
    if (!ZtValueInterAndRelease(reinterpret_cast<ZtValueRef>(record), unique)) {
        ZtValueRelease(reinterpret_cast<ZtValueRef>(record));
        return false;
    }
    r_type = static_cast<ZtTypeInfoRef>(unique);
    return true;
}

// The number of entries of a counted or (negative count) terminated array.
template <typename Entry, typename IsEnd>
uint32_t EntryCount(const Entry* entries, int32_t count, IsEnd is_end)
{
    // A count of zero or more is taken at its word and the entries are not looked at, so zero goes
    // with a null array. With -1 and the entries a, b, end, the scan stops at index 2 and the
    // count is 2.
    if (count >= 0) return static_cast<uint32_t>(count);
    uint32_t n = 0;
    while (!is_end(entries[n]))
        ++n;
    return n;
}

// Shared by plain and foreign handler types, which differ only in the flag passed as extra_flags.
// The entries are copied, so the caller's array is free to go after the call.
bool CreateHandlerType(const ZtHandlerTypeFieldInfo* parameters, int32_t parameter_count,
                       ZtTypeInfoRef return_type, uint32_t extra_flags, ZtTypeInfoRef& r_type)
{
    uint32_t count = EntryCount(parameters, parameter_count,
                                [](const ZtHandlerTypeFieldInfo& p) { return p.type == nullptr; });
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindHandler, extra_flags, record)) return false;
    // With no parameters the array stays null; readers check the count before they index it.
    if (count != 0 && !ZtMemoryNewArray(count, record->handler.parameters)) {
        ZtValueRelease(reinterpret_cast<ZtValueRef>(record));
        return false;
    }
    // The count is set only after the array exists, so a record released on the failure path above
    // has neither.
    record->handler.parameter_count = count;
    for (uint32_t i = 0; i < count; ++i) {
        record->handler.parameters[i].type = ZtRetain(parameters[i].type);
        record->handler.parameters[i].mode = parameters[i].mode;
    }
    // A missing return type is stored as the null type info, which BuildLayoutTypes lays out as
    // void.
    record->handler.return_type = ZtRetain(return_type != nullptr ? return_type : kZtNullTypeInfo);
    return Intern(record, r_type);
}

// Makes `type` the bound type of the named type of `name`; fails when that name is already bound.
bool BindNew(ZtNameRef name, ZtTypeInfoRef type, ZtTypeInfoRef& r_named)
{
    ZtTypeInfoRef named;
    // Interning by name means this may return a named type that already exists, bound or not. An
    // unbound one, made earlier as a forward reference, is completed here; a bound one makes the
    // bind fail, so a second definition of a name is refused.
    if (!ZtNamedTypeInfoCreate(name, named)) return false;
    if (!ZtNamedTypeInfoBind(named, type)) {
        ZtValueRelease(named);
        return false;
    }
    r_named = named;
    return true;
}

// The type seen through aliases and names, for laying out handler calls; an unbound name is the
// unbound-type error.
bool ResolveForLayout(ZtTypeInfoRef type, ZtTypeInfoRef& r_type)
{
    // Aliases are peeled off both before the name and after it, since a name may be bound to an
    // alias. Optional types are not opened, so they are laid out as pointers by the caller even
    // over a foreign base.
    while (IsKind(type, kZtTypeInfoKindAlias))
        type = ZtTypeInfoRecordOf(type)->alias.target;
    if (IsKind(type, kZtTypeInfoKindNamed)) {
        ZtTypeInfoRef bound = ZtTypeInfoRecordOf(type)->named.bound_type;
        if (bound == nullptr) {
            ZtErrorThrowUnboundType(type);
            return false;
        }
        type = bound;
        while (IsKind(type, kZtTypeInfoKindAlias))
            type = ZtTypeInfoRecordOf(type)->alias.target;
    }
    r_type = type;
    return true;
}

// Fills one array with the return type at index 0 and the parameters from index 1, so a handler of
// two parameters gets three entries. The array is stored in the handler only when complete: after
// a failure, such as an unbound name, layout_types is still null and a later call tries again.
bool BuildLayoutTypes(ZtHandlerTypeInfoFields& handler)
{
    ffi_type** layouts;
    if (!ZtMemoryNewArray(handler.parameter_count + 1, layouts)) return false;
    bool ok = true;
    if (handler.return_type == kZtNullTypeInfo) {
        layouts[0] = &ffi_type_void;
    } else {
        ZtTypeInfoRef resolved;
        ok = ResolveForLayout(handler.return_type, resolved);
        // Foreign types use their own native layout; values of other kinds travel as a single
        // pointer.
        if (ok)
            layouts[0] = IsKind(resolved, kZtTypeInfoKindForeign)
                             ? ZtTypeInfoRecordOf(resolved)->foreign.layout_type
                             : &ffi_type_pointer;
    }
    for (uint32_t i = 0; ok && i < handler.parameter_count; ++i) {
        const ZtHandlerTypeFieldInfo& parameter = handler.parameters[i];
        ZtTypeInfoRef resolved;
        ok = ResolveForLayout(parameter.type, resolved);
        if (!ok) break;
        // Out and in-out parameters pass the address of their slot.
        bool by_value =
            parameter.mode == kZtHandlerTypeFieldModeIn && IsKind(resolved, kZtTypeInfoKindForeign);
        layouts[i + 1] = by_value ? ZtTypeInfoRecordOf(resolved)->foreign.layout_type : &ffi_type_pointer;
    }
    // Catches a foreign type without a layout before libffi would read through the null entry. The
    // test is inclusive because of the extra slot for the return type.
    for (uint32_t i = 0; ok && i <= handler.parameter_count; ++i)
        if (ZT_NEVER(layouts[i] == nullptr)) ok = ZtErrorThrowGeneric(ZtSTR("unexpected libffi failure"));
    if (!ok) {
        ZtMemoryDeleteArray(layouts);
        return false;
    }
    handler.layout_types = layouts;
    return true;
}

// One step along a base chain, seeing a named entry through its bound type; null at the end of the
// chain or at an entry of another kind.
ZtTypeInfoRef BaseOf(ZtTypeInfoRef entry, ZtTypeInfoKind kind)
{
    // Foreign and custom types keep their base as it was given, possibly a name, so an entry must
    // be seen through its name before its own base can be read.
    entry = ThroughName(entry);
    if (!IsKind(entry, kind)) return nullptr;
    const ZtTypeInfoRecord* record = ZtTypeInfoRecordOf(entry);
    switch (kind) {
    case kZtTypeInfoKindForeign:
        return record->foreign.base_type;
    case kZtTypeInfoKindRecord:
        return record->record.base_type;
    case kZtTypeInfoKindCustom:
        return record->custom.base_type;
    default:
        return nullptr;
    }
}

// Walks from the source's concrete type along base types of `kind` until the null type info; true when
// an entry is the target's named type, or the target's concrete type itself (record bases are stored
// as their bound types, so a derived record meets its base's concrete type, never its name).
bool BaseChainReaches(const ZtResolvedTypeInfo& source, const ZtResolvedTypeInfo& target, ZtTypeInfoKind kind)
{
    // The walk begins with the source itself, so a type reaches itself, and two names bound to one
    // concrete type conform to each other. The null type info marks the end of a chain and is not
    // compared as an entry.
    for (ZtTypeInfoRef entry = source.type; entry != nullptr && entry != kZtNullTypeInfo;
         entry = BaseOf(entry, kind)) {
        if ((target.named_type != nullptr && entry == target.named_type) || entry == target.type) return true;
    }
    return false;
}

// Compares two handler signatures position by position: same number of parameters, same mode at
// each, and conforming types. Both arguments must be concrete handler types, since their records
// are read without a kind test.
bool HandlerConforms(ZtTypeInfoRef source, ZtTypeInfoRef target)
{
    const ZtHandlerTypeInfoFields& s = ZtTypeInfoRecordOf(source)->handler;
    const ZtHandlerTypeInfoFields& t = ZtTypeInfoRecordOf(target)->handler;
    if (s.parameter_count != t.parameter_count) return false;
    if (!ZtTypeInfoConforms(s.return_type, t.return_type)) return false;
    for (uint32_t i = 0; i < s.parameter_count; ++i) {
        ZtHandlerTypeFieldMode mode = s.parameters[i].mode;
        if (mode != t.parameters[i].mode) return false;
        if (mode != kZtHandlerTypeFieldModeOut &&
            !ZtTypeInfoConforms(s.parameters[i].type, t.parameters[i].type))
            return false;
        // An in-out parameter passes through this test and the one before it, so its types must
        // conform in both directions.
        if (mode != kZtHandlerTypeFieldModeIn &&
            !ZtTypeInfoConforms(t.parameters[i].type, s.parameters[i].type))
            return false;
    }
    return true;
}

// One row of the start-up table: the public name, the kind it is bound to, and the global that
// receives the named type.
struct BuiltinType
{
    const char* name;
    ZtTypeInfoKind kind;
    ZtTypeInfoRef* global;
};

// Mind the two list rows: the name ending in "stringlist" fills kZtListTypeInfo, while the one
// ending in "list" fills kZtProperListTypeInfo.
const BuiltinType kBuiltinTypes[] = {
    {"tarvenix.lang.undefined", kZtTypeInfoKindNull, &kZtNullTypeInfo},
    {"tarvenix.lang.boolean", kZtTypeInfoKindBoolean, &kZtBooleanTypeInfo},
    {"tarvenix.lang.number", kZtTypeInfoKindNumber, &kZtNumberTypeInfo},
    {"tarvenix.lang.string", kZtTypeInfoKindString, &kZtStringTypeInfo},
    {"tarvenix.lang.name", kZtTypeInfoKindName, &kZtNameTypeInfo},
    {"tarvenix.lang.data", kZtTypeInfoKindData, &kZtDataTypeInfo},
    {"tarvenix.lang.array", kZtTypeInfoKindArray, &kZtArrayTypeInfo},
    {"tarvenix.lang.stringlist", kZtTypeInfoKindList, &kZtListTypeInfo},
    {"tarvenix.lang.set", kZtTypeInfoKindSet, &kZtSetTypeInfo},
    {"tarvenix.lang.list", kZtTypeInfoKindProperList, &kZtProperListTypeInfo},
    {"tarvenix.lang.any", kZtTypeInfoKindAny, &kZtAnyTypeInfo},
};

// Makes the bare kind type, binds a named type to it and stores the named one in the global. Code
// that compares against these globals therefore compares named types, never the bare kind types.
bool MakeBuiltinType(const BuiltinType& builtin)
{
    ZtTypeInfoRef kind_type;
    if (!ZtBuiltinTypeInfoCreate(builtin.kind, kind_type)) return false;
    ZtNameRef name;
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(builtin.name),
                                     static_cast<uint32_t>(std::strlen(builtin.name)), name)) {
        ZtValueRelease(kind_type);
        return false;
    }
    ZtTypeInfoRef named;
    bool ok = BindNew(name, kind_type, named);
    // The named type holds its own references to the name and the kind type, so the local ones are
    // dropped whether or not the binding worked.
    ZtValueRelease(name);
    ZtValueRelease(kind_type);
    if (!ok) return false;
    *builtin.global = named;
    return true;
}

} // namespace

void ZtTypeInfoRegisterOperations()
{
    // The table is registered by address and has static storage, so it stays valid for the life of
    // the program.
    ZtValueRegisterTypeOperations(kZtValueTypeCodeTypeInfo, &kTypeInfoOperations);
}

// Returns a record that the caller owns and must either pass to Intern or release. Creators set
// only the fields they have values for and count on the others, such as the bound type of a new
// named type, being null.
bool ZtTypeInfoCreateRecord(ZtTypeInfoKind kind, uint32_t extra_flags, ZtTypeInfoRecord*& r_record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeTypeInfo, sizeof(ZtTypeInfoRecord), value)) return false;
    // The kind shares the header's flag word with extra flags such as the foreign handler mark. It
    // must be in place before interning, because hashing and equality branch on it.
    ZtValueHeaderOf(value)->flags |= kind | extra_flags;
    r_record = reinterpret_cast<ZtTypeInfoRecord*>(value);
    return true;
}

void ZtTypeInfoSetForeignDestroy(void (*destroy)(ZtTypeInfoRecord* record))
{
    s_foreign_destroy = destroy;
}

// The operations are registered first because making the built-in types already needs their hash
// and equality. It stops at the first type that fails, with the globals before it already set.
bool ZtTypeInfoInitialize()
{
    ZtTypeInfoRegisterOperations();
    for (const BuiltinType& builtin : kBuiltinTypes)
        if (!MakeBuiltinType(builtin)) return false;
    return true;
}

// Drops the references the globals hold and clears them, so the accessors below answer null
// afterwards.
void ZtTypeInfoFinalize()
{
    for (const BuiltinType& builtin : kBuiltinTypes) {
        ZtValueRelease(*builtin.global);
        *builtin.global = nullptr;
    }
}

// ---- Built-in named types.

ZtTypeInfoRef ZtNullTypeInfo(void)
{
    // These accessors return borrowed references: the global keeps its own, and a caller that
    // stores the type must retain it.
    return kZtNullTypeInfo;
}
ZtTypeInfoRef ZtBooleanTypeInfo(void)
{
    return kZtBooleanTypeInfo;
}
ZtTypeInfoRef ZtNumberTypeInfo(void)
{
    return kZtNumberTypeInfo;
}
ZtTypeInfoRef ZtStringTypeInfo(void)
{
    return kZtStringTypeInfo;
}
ZtTypeInfoRef ZtNameTypeInfo(void)
{
    return kZtNameTypeInfo;
}
ZtTypeInfoRef ZtDataTypeInfo(void)
{
    return kZtDataTypeInfo;
}
ZtTypeInfoRef ZtArrayTypeInfo(void)
{
    return kZtArrayTypeInfo;
}
ZtTypeInfoRef ZtListTypeInfo(void)
{
    return kZtListTypeInfo;
}
ZtTypeInfoRef ZtSetTypeInfo(void)
{
    return kZtSetTypeInfo;
}
ZtTypeInfoRef ZtProperListTypeInfo(void)
{
    return kZtProperListTypeInfo;
}
ZtTypeInfoRef ZtAnyTypeInfo(void)
{
    return kZtAnyTypeInfo;
}

// ---- Kind tests.

bool ZtTypeInfoIsAlias(ZtTypeInfoRef type)
{
    // These tests look at the type itself and not through names or aliases. For a name bound to a
    // record type ZtTypeInfoIsRecord is false, although the record accessors accept that name.
    return IsKind(type, kZtTypeInfoKindAlias);
}
bool ZtTypeInfoIsNamed(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindNamed);
}
bool ZtTypeInfoIsOptional(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindOptional);
}
bool ZtTypeInfoIsHandler(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindHandler);
}
bool ZtTypeInfoIsRecord(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindRecord);
}
bool ZtTypeInfoIsError(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindError);
}
bool ZtTypeInfoIsForeign(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindForeign);
}
bool ZtTypeInfoIsCustom(ZtTypeInfoRef type)
{
    return IsKind(type, kZtTypeInfoKindCustom);
}

// ---- Built-in kinds, aliases, named and optional types.

bool ZtBuiltinTypeInfoCreate(ZtTypeInfoKind kind, ZtTypeInfoRef& r_type)
{
    // Other kinds need data that this call does not take, so they are refused before a record is
    // made.
    if (!IsBuiltinKind(kind)) return ZtErrorThrowGeneric(ZtSTR("not a built-in type kind"));
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kind, 0, record)) return false;
    return Intern(record, r_type);
}

// Two calls with the same non-empty name and the same target give one shared type; a different
// target gives another alias, unlike a named type, which is identified by its name alone.
bool ZtAliasTypeInfoCreate(ZtNameRef name, ZtTypeInfoRef target, ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindAlias, 0, record)) return false;
    record->alias.name = ZtRetain(name);
    record->alias.target = ZtRetain(target);
    return Intern(record, r_type);
}

ZtNameRef ZtAliasTypeInfoGetName(ZtTypeInfoRef alias)
{
    return IsKind(alias, kZtTypeInfoKindAlias) ? ZtTypeInfoRecordOf(alias)->alias.name : nullptr;
}

ZtTypeInfoRef ZtAliasTypeInfoGetTarget(ZtTypeInfoRef alias)
{
    return IsKind(alias, kZtTypeInfoKindAlias) ? ZtTypeInfoRecordOf(alias)->alias.target : nullptr;
}

// Makes an unbound type, or returns the existing one of that name together with whatever binding
// it has. That lets a type be mentioned before it is defined.
bool ZtNamedTypeInfoCreate(ZtNameRef name, ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindNamed, 0, record)) return false;
    record->named.name = ZtRetain(name);
    return Intern(record, r_type);
}

ZtNameRef ZtNamedTypeInfoGetName(ZtTypeInfoRef named)
{
    return IsKind(named, kZtTypeInfoKindNamed) ? ZtTypeInfoRecordOf(named)->named.name : nullptr;
}

bool ZtNamedTypeInfoIsBound(ZtTypeInfoRef named)
{
    return ZtNamedTypeInfoGetBoundTypeInfo(named) != nullptr;
}

ZtTypeInfoRef ZtNamedTypeInfoGetBoundTypeInfo(ZtTypeInfoRef named)
{
    return IsKind(named, kZtTypeInfoKindNamed) ? ZtTypeInfoRecordOf(named)->named.bound_type : nullptr;
}

bool ZtNamedTypeInfoBind(ZtTypeInfoRef named, ZtTypeInfoRef type)
{
    // A name can be bound once: binding it again fails, even to the same type, until it is
    // unbound.
    if (!IsKind(named, kZtTypeInfoKindNamed) || ZtTypeInfoRecordOf(named)->named.bound_type != nullptr ||
        type == nullptr)
        return ZtErrorThrowGeneric(nullptr);
    ZtTypeInfoRecordOf(named)->named.bound_type = ZtRetain(type);
    return true;
}

bool ZtNamedTypeInfoUnbind(ZtTypeInfoRef named)
{
    // This test also refuses types of other kinds and null, for which IsBound answers false, so
    // the record can be read without a further check.
    if (!ZtNamedTypeInfoIsBound(named)) return ZtErrorThrowGeneric(nullptr);
    ZtTypeInfoRecord* record = ZtTypeInfoRecordOf(named);
    ZtTypeInfoRef bound = record->named.bound_type;
    // The field is cleared before the release, since the release may destroy the bound type and
    // the name must not point at it by then. Unbinding also breaks the cycle of references that
    // arises when a type mentions the name it is bound to.
    record->named.bound_type = nullptr;
    ZtValueRelease(bound);
    return true;
}

bool ZtNamedTypeInfoResolve(ZtTypeInfoRef named, ZtTypeInfoRef& r_bound_type)
{
    ZtTypeInfoRef bound = ZtNamedTypeInfoGetBoundTypeInfo(named);
    if (bound == nullptr) return ZtErrorThrowGeneric(nullptr);
    // The result is borrowed from the named type, so nothing is retained here; unbinding the name
    // ends that loan.
    r_bound_type = bound;
    return true;
}

bool ZtOptionalTypeInfoCreate(ZtTypeInfoRef base, ZtTypeInfoRef& r_type)
{
    // An optional of an optional is the same optional. It is retained because callers release the
    // result of a creator in either case.
    if (IsKind(base, kZtTypeInfoKindOptional)) {
        r_type = ZtRetain(base);
        return true;
    }
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindOptional, 0, record)) return false;
    record->optional.base_type = ZtRetain(base);
    return Intern(record, r_type);
}

ZtTypeInfoRef ZtOptionalTypeInfoGetBaseTypeInfo(ZtTypeInfoRef optional)
{
    return IsKind(optional, kZtTypeInfoKindOptional) ? ZtTypeInfoRecordOf(optional)->optional.base_type
                                                     : nullptr;
}

// ---- Record types.

bool ZtRecordTypeInfoCreate(const ZtRecordTypeFieldInfo* fields, int32_t field_count, ZtTypeInfoRef base_type,
                            ZtTypeInfoRef& r_type)
{
    // The base is kept as the record type it stands for; the null type info marks "no base".
    ZtTypeInfoRef base = base_type != nullptr ? base_type : kZtNullTypeInfo;
    if (base != kZtNullTypeInfo && IsKind(base, kZtTypeInfoKindNamed)) {
        ZtTypeInfoRef bound = ZtTypeInfoRecordOf(base)->named.bound_type;
        // An unbound name has no fields or chain to inherit yet, so the base has to be bound
        // before a type can derive from it.
        if (bound == nullptr) return ZtErrorThrowUnboundType(base);
        base = bound;
    }
    // Only a name is seen through above, so an alias given as the base is refused here, even one
    // whose target is a record type.
    if (base != kZtNullTypeInfo && !IsKind(base, kZtTypeInfoKindRecord))
        return ZtErrorThrowGeneric(ZtSTR("record base type is not a record type"));

    uint32_t count =
        EntryCount(fields, field_count, [](const ZtRecordTypeFieldInfo& f) { return f.name == nullptr; });
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindRecord, 0, record)) return false;
    if (count != 0 && !ZtMemoryNewArray(count, record->record.fields)) {
        ZtValueRelease(reinterpret_cast<ZtValueRef>(record));
        return false;
    }
    record->record.field_count = count;
    for (uint32_t i = 0; i < count; ++i) {
        record->record.fields[i].name = ZtRetain(fields[i].name);
        record->record.fields[i].type = ZtRetain(fields[i].type);
    }
    record->record.base_type = ZtRetain(base);
    return Intern(record, r_type);
}

// Returns the null type info for a record without a base, and a null reference when the argument
// is not a record type.
ZtTypeInfoRef ZtRecordTypeInfoGetBaseType(ZtTypeInfoRef record)
{
    ZtTypeInfoRecord* fields = RecordOfKind(record, kZtTypeInfoKindRecord);
    return fields != nullptr ? fields->record.base_type : nullptr;
}

// Counts the fields of the whole base chain, not just the type's own. The walk ends at the null
// type info, which RecordOfKind does not accept as a record; a type that is no record gives 0.
uint32_t ZtRecordTypeInfoGetFieldCount(ZtTypeInfoRef record)
{
    uint32_t total = 0;
    for (ZtTypeInfoRecord* entry = RecordOfKind(record, kZtTypeInfoKindRecord); entry != nullptr;
         entry = RecordOfKind(entry->record.base_type, kZtTypeInfoKindRecord))
        total += entry->record.field_count;
    return total;
}

namespace {

// The field of `index`, counting base fields first; null past the end.
const ZtRecordTypeFieldInfo* FieldAtIndex(ZtTypeInfoRef record, uint32_t index)
{
    // The walk goes from the derived type to its bases, while indices count from the root, so it
    // works down from the total. After each subtraction, remaining is the index of that entry's
    // first field.
    uint32_t remaining = ZtRecordTypeInfoGetFieldCount(record);
    if (index >= remaining) return nullptr;
    for (ZtTypeInfoRecord* entry = RecordOfKind(record, kZtTypeInfoKindRecord); entry != nullptr;
         entry = RecordOfKind(entry->record.base_type, kZtTypeInfoKindRecord)) {
        remaining -= entry->record.field_count;
        // With 2 base fields and 3 own ones the total is 5. Index 3: the derived type leaves 2, so
        // its field 3 - 2 = 1 is returned. Index 1: 2 is still above 1, so the base follows,
        // leaves 0, and its field 1 is returned.
        if (remaining <= index) return &entry->record.fields[index - remaining];
    }
    return nullptr;
}

} // namespace

ZtNameRef ZtRecordTypeInfoGetFieldName(ZtTypeInfoRef record, uint32_t index)
{
    const ZtRecordTypeFieldInfo* field = FieldAtIndex(record, index);
    return field != nullptr ? field->name : nullptr;
}

ZtTypeInfoRef ZtRecordTypeInfoGetFieldType(ZtTypeInfoRef record, uint32_t index)
{
    const ZtRecordTypeFieldInfo* field = FieldAtIndex(record, index);
    return field != nullptr ? field->type : nullptr;
}

bool ZtRecordTypeInfoIsDerivedFrom(ZtTypeInfoRef type, ZtTypeInfoRef other)
{
    // This is plain conformance, so a record type counts as derived from itself. A false answer
    // can also mean that one of the types did not resolve, in which case an error is pending.
    return ZtTypeInfoConforms(type, other);
}

// Checks a flat array of values against the fields of a record type, base fields first, in the
// same order as FieldAtIndex. x_offset is where this type's values begin and is moved past them on
// success; values left over are not an error here, so the caller compares the final offset with
// its count.
bool ZtRecordTypeInfoCheckValues(ZtTypeInfoRef record_type, const ZtValueRef* values, uint32_t value_count,
                                 uint32_t& x_offset)
{
    ZtTypeInfoRecord* record = RecordOfKind(record_type, kZtTypeInfoKindRecord);
    if (record == nullptr) return ZtErrorThrowGeneric(nullptr);
    // The base consumes its values first. With 2 base fields, 3 own ones and a starting offset of
    // 0, the base checks values 0 and 1 and moves the offset to 2, then this level checks 2 to 4
    // and leaves 5.
    if (record->record.base_type != kZtNullTypeInfo &&
        !ZtRecordTypeInfoCheckValues(record->record.base_type, values, value_count, x_offset))
        return false;
    uint32_t own = record->record.field_count;
    // The offset is compared first because the subtraction is unsigned and would wrap round to a
    // huge number if the offset were beyond the count.
    if (x_offset > value_count || own > value_count - x_offset) return ZtErrorThrowGeneric(nullptr);
    for (uint32_t i = 0; i < own; ++i) {
        // A failed resolution keeps its own error; a value that does not fit is the generic error.
        ZtResolvedTypeInfo value_type, field_type;
        if (!ZtTypeInfoResolve(ZtValueGetTypeInfo(values[x_offset + i]), value_type) ||
            !ZtTypeInfoResolve(record->record.fields[i].type, field_type))
            return false;
        if (!ZtResolvedTypeInfoConforms(value_type, field_type)) return ZtErrorThrowGeneric(nullptr);
    }
    x_offset += own;
    return true;
}

// ---- Handler types.

bool ZtHandlerTypeInfoCreate(const ZtHandlerTypeFieldInfo* parameters, int32_t parameter_count,
                             ZtTypeInfoRef return_type, ZtTypeInfoRef& r_type)
{
    return CreateHandlerType(parameters, parameter_count, return_type, 0, r_type);
}

bool ZtForeignHandlerTypeInfoCreate(const ZtHandlerTypeFieldInfo* parameters, int32_t parameter_count,
                                    ZtTypeInfoRef return_type, ZtTypeInfoRef& r_type)
{
    return CreateHandlerType(parameters, parameter_count, return_type, kZtTypeInfoFlagForeignHandler, r_type);
}

bool ZtHandlerTypeInfoIsForeign(ZtTypeInfoRef handler)
{
    // The flag is read from the concrete handler type, since a name bound to a foreign handler
    // does not carry it in its own header.
    ZtTypeInfoRecord* record = RecordOfKind(handler, kZtTypeInfoKindHandler);
    return record != nullptr && (record->header.flags & kZtTypeInfoFlagForeignHandler) != 0;
}

ZtTypeInfoRef ZtHandlerTypeInfoGetReturnType(ZtTypeInfoRef handler)
{
    ZtTypeInfoRecord* record = RecordOfKind(handler, kZtTypeInfoKindHandler);
    return record != nullptr ? record->handler.return_type : nullptr;
}

uint32_t ZtHandlerTypeInfoGetParameterCount(ZtTypeInfoRef handler)
{
    ZtTypeInfoRecord* record = RecordOfKind(handler, kZtTypeInfoKindHandler);
    return record != nullptr ? record->handler.parameter_count : 0;
}

ZtHandlerTypeFieldMode ZtHandlerTypeInfoGetParameterMode(ZtTypeInfoRef handler, uint32_t index)
{
    ZtTypeInfoRecord* record = RecordOfKind(handler, kZtTypeInfoKindHandler);
    // A bad index or a type that is no handler also reads as mode in, so that answer alone does
    // not show that the parameter exists; compare with the count.
    if (record == nullptr || index >= record->handler.parameter_count) return kZtHandlerTypeFieldModeIn;
    return record->handler.parameters[index].mode;
}

ZtTypeInfoRef ZtHandlerTypeInfoGetParameterType(ZtTypeInfoRef handler, uint32_t index)
{
    ZtTypeInfoRecord* record = RecordOfKind(handler, kZtTypeInfoKindHandler);
    if (record == nullptr || index >= record->handler.parameter_count) return nullptr;
    return record->handler.parameters[index].type;
}

// Prepares the libffi call description on first use and keeps one per ABI on the handler type. The
// pointer returned points into the type's own list, so the caller does not free it and it lasts as
// long as the type.
bool ZtHandlerTypeInfoGetLayoutType(ZtTypeInfoRef handler, int32_t abi, void*& r_cif)
{
    ZtTypeInfoRecord* record = RecordOfKind(handler, kZtTypeInfoKindHandler);
    if (record == nullptr) return ZtErrorThrowGeneric(nullptr);
    ZtHandlerTypeInfoFields& fields = record->handler;
    for (ZtHandlerCallInterface* entry = fields.call_interfaces; entry != nullptr; entry = entry->next) {
        if (entry->abi == abi) {
            r_cif = &entry->cif;
            return true;
        }
    }
    // The layout array does not depend on the ABI, so it is built once and shared by all the call
    // interfaces. A failure here leaves the type ready for another attempt.
    if (fields.layout_types == nullptr && !BuildLayoutTypes(fields)) return false;

    ZtHandlerCallInterface* entry;
    if (!ZtMemoryNew(entry)) return false;
    entry->abi = abi;
    // The description is prepared in place, inside the list entry, because callers keep its
    // address; entries are linked and never moved.
    if (ffi_prep_cif(&entry->cif, static_cast<ffi_abi>(abi), fields.parameter_count, fields.layout_types[0],
                     fields.layout_types + 1) != FFI_OK) {
        ZtMemoryDelete(entry);
        return ZtErrorThrowGeneric(ZtSTR("unexpected libffi failure"));
    }
    // The entry is linked only after libffi has accepted it, so the search above cannot find an
    // unusable one.
    entry->next = fields.call_interfaces;
    fields.call_interfaces = entry;
    r_cif = &entry->cif;
    return true;
}

// ---- Error types.

bool ZtErrorTypeInfoCreate(ZtNameRef domain, ZtStringRef message, ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindError, 0, record)) return false;
    record->error.domain = ZtRetain(domain);
    record->error.message = ZtRetain(message);
    return Intern(record, r_type);
}

ZtNameRef ZtErrorTypeInfoGetDomain(ZtTypeInfoRef error_type)
{
    ZtTypeInfoRecord* record = RecordOfKind(error_type, kZtTypeInfoKindError);
    return record != nullptr ? record->error.domain : nullptr;
}

ZtStringRef ZtErrorTypeInfoGetMessage(ZtTypeInfoRef error_type)
{
    ZtTypeInfoRecord* record = RecordOfKind(error_type, kZtTypeInfoKindError);
    return record != nullptr ? record->error.message : nullptr;
}

bool ZtNamedErrorTypeInfoCreate(ZtNameRef name, ZtNameRef domain, ZtStringRef message, ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRef error_type;
    if (!ZtErrorTypeInfoCreate(domain, message, error_type)) return false;
    // Fails when the name is already bound. On success the named type keeps the error type alive,
    // so the local reference is dropped either way.
    bool ok = BindNew(name, error_type, r_type);
    ZtValueRelease(error_type);
    return ok;
}

// ---- Custom types.

bool ZtCustomTypeInfoCreate(ZtTypeInfoRef base_type, const ZtCustomValueCallbacks* callbacks,
                            ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRecord* record;
    if (!ZtTypeInfoCreateRecord(kZtTypeInfoKindCustom, 0, record)) return false;
    // The callbacks are copied into the record, so the caller's structure need not outlive the
    // call.
    if (callbacks != nullptr) record->custom.callbacks = *callbacks;
    record->custom.base_type = ZtRetain(base_type != nullptr ? base_type : kZtNullTypeInfo);
    // Custom types are equal only to themselves, so each call gives a new type even for the same
    // base and callbacks.
    return Intern(record, r_type);
}

bool ZtNamedCustomTypeInfoCreate(ZtNameRef name, ZtTypeInfoRef base_type,
                                 const ZtCustomValueCallbacks* callbacks, ZtTypeInfoRef& r_type)
{
    ZtTypeInfoRef custom_type;
    if (!ZtCustomTypeInfoCreate(base_type, callbacks, custom_type)) return false;
    bool ok = BindNew(name, custom_type, r_type);
    ZtValueRelease(custom_type);
    return ok;
}

// The pointer leads into the type's record and is valid only while the type lives.
const ZtCustomValueCallbacks* ZtCustomTypeInfoGetCallbacks(ZtTypeInfoRef custom)
{
    ZtTypeInfoRecord* record = RecordOfKind(custom, kZtTypeInfoKindCustom);
    return record != nullptr ? &record->custom.callbacks : nullptr;
}

// ---- Resolution and conformance.

bool ZtTypeInfoResolve(ZtTypeInfoRef type, ZtResolvedTypeInfo& r_resolved)
{
    // Splits a type into three parts: whether it is optional, the name it was reached by, and the
    // concrete type. An alias of the string type gives no optional mark, kZtStringTypeInfo as the
    // name and the string kind type as the concrete one. The parts are borrowed, not retained.
    while (IsKind(type, kZtTypeInfoKindAlias))
        type = ZtTypeInfoRecordOf(type)->alias.target;
    if (IsKind(type, kZtTypeInfoKindNamed)) {
        ZtTypeInfoRef bound = ZtTypeInfoRecordOf(type)->named.bound_type;
        if (bound == nullptr) return ZtErrorThrowGeneric(nullptr);
        r_resolved = ZtResolvedTypeInfo{false, type, bound};
        return true;
    }
    if (IsKind(type, kZtTypeInfoKindOptional)) {
        ZtResolvedTypeInfo base;
        // The base may be an alias or a name, so it is resolved in full and keeps its name; only
        // the optional mark is added. Writing through a local leaves r_resolved untouched on
        // failure.
        if (!ZtTypeInfoResolve(ZtTypeInfoRecordOf(type)->optional.base_type, base)) return false;
        base.is_optional = true;
        r_resolved = base;
        return true;
    }
    // An unnamed type has a null named_type, which conformance must not mistake for a name.
    r_resolved = ZtResolvedTypeInfo{false, nullptr, type};
    return true;
}

bool ZtTypeInfoConforms(ZtTypeInfoRef source, ZtTypeInfoRef target)
{
    ZtResolvedTypeInfo resolved_source, resolved_target;
    // A type that cannot be resolved gives false with an error pending, whereas two resolved types
    // that do not conform give a plain false.
    if (!ZtTypeInfoResolve(source, resolved_source) || !ZtTypeInfoResolve(target, resolved_target))
        return false;
    return ZtResolvedTypeInfoConforms(resolved_source, resolved_target);
}

// The tests are ordered: same name first, then the null and any types, then bridging, and last the
// rules for each kind. Built-in and error types have no rule of their own, so they conform only by
// sharing a name or through any or a bridge.
bool ZtResolvedTypeInfoConforms(const ZtResolvedTypeInfo& source, const ZtResolvedTypeInfo& target)
{
    // The null test is needed because two unnamed types both have a null named_type and would
    // otherwise match. Being first, this line also lets the null type conform to itself when the
    // target is not optional.
    if (source.named_type != nullptr && source.named_type == target.named_type) return true;
    // This must precede the test for any: the null type conforms to an optional any but not to a
    // plain one.
    if (source.named_type == kZtNullTypeInfo) return target.is_optional;
    if (target.named_type == kZtAnyTypeInfo) return true;
    if (IsKind(source.type, kZtTypeInfoKindForeign)) {
        ZtTypeInfoRef bridge = ZtTypeInfoRecordOf(source.type)->foreign.bridge_type;
        // Bridges are matched by the target's name, so the bridge type has to be the named type
        // itself; one that does not match leaves the base chain to decide.
        if (bridge != nullptr && bridge != kZtNullTypeInfo && bridge == target.named_type) return true;
        return BaseChainReaches(source, target, kZtTypeInfoKindForeign);
    }
    // The source is not foreign here, so the only way in is the target's own bridge type. Neither
    // the target's bases nor the bases of the source are tried.
    if (IsKind(target.type, kZtTypeInfoKindForeign)) {
        ZtTypeInfoRef bridge = ZtTypeInfoRecordOf(target.type)->foreign.bridge_type;
        return bridge != nullptr && bridge != kZtNullTypeInfo && bridge == source.named_type;
    }
    if (IsKind(source.type, kZtTypeInfoKindRecord))
        return BaseChainReaches(source, target, kZtTypeInfoKindRecord);
    if (IsKind(source.type, kZtTypeInfoKindCustom))
        return BaseChainReaches(source, target, kZtTypeInfoKindCustom);
    // Handler types have no base chain and are compared by signature; a handler against any other
    // kind falls through to false.
    if (IsKind(source.type, kZtTypeInfoKindHandler) && IsKind(target.type, kZtTypeInfoKindHandler))
        return HandlerConforms(source.type, target.type);
    return false;
}
