// Type infos: interned descriptions of value types (built-in, any, named, optional, alias, record,
// handler, error, custom and foreign), their resolution through aliases, names and optionality, and
// conformance of one type to another.
//
// Type infos are interned, so two requests for an equal type give the same handle. Accessors marked
// "through a name" also accept a named type and look at its bound type.
#pragma once

#include "zt_value.h"

// The kind, kept in the low byte of a type info's flags; the built-in kinds 0-9 are the value type
// codes they stand for.
enum ZtTypeInfoKind : uint8_t
{
    kZtTypeInfoKindNull = kZtValueTypeCodeNull,
    kZtTypeInfoKindBoolean = kZtValueTypeCodeBoolean,
    kZtTypeInfoKindNumber = kZtValueTypeCodeNumber,
    kZtTypeInfoKindName = kZtValueTypeCodeName,
    kZtTypeInfoKindString = kZtValueTypeCodeString,
    kZtTypeInfoKindData = kZtValueTypeCodeData,
    kZtTypeInfoKindArray = kZtValueTypeCodeArray,
    kZtTypeInfoKindList = kZtValueTypeCodeList,
    kZtTypeInfoKindSet = kZtValueTypeCodeSet,
    kZtTypeInfoKindProperList = kZtValueTypeCodeProperList,
    kZtTypeInfoKindCustom = kZtValueTypeCodeCustom,
    kZtTypeInfoKindRecord = kZtValueTypeCodeRecord,
    kZtTypeInfoKindHandler = kZtValueTypeCodeHandler,
    kZtTypeInfoKindError = kZtValueTypeCodeError,
    kZtTypeInfoKindForeign = 0xFB,
    kZtTypeInfoKindOptional = 0xFC,
    kZtTypeInfoKindAlias = 0xFD,
    kZtTypeInfoKindNamed = 0xFE,
    kZtTypeInfoKindAny = 0xFF,
};

enum ZtHandlerTypeFieldMode : uint32_t
{
    kZtHandlerTypeFieldModeIn = 0,
    kZtHandlerTypeFieldModeOut = 1,
    kZtHandlerTypeFieldModeInOut = 2,
};

// One field of a record type: its name and its type.
struct ZtRecordTypeFieldInfo
{
    ZtNameRef name;
    ZtTypeInfoRef type;
};

// One parameter of a handler type: its type and its mode.
struct ZtHandlerTypeFieldInfo
{
    ZtTypeInfoRef type;
    ZtHandlerTypeFieldMode mode;
};

// A type seen through its aliases, name and optionality (all borrowed).
struct ZtResolvedTypeInfo
{
    bool is_optional;
    // The named type met on the way, or null.
    ZtTypeInfoRef named_type;
    // The concrete type: the named type's bound type as stored, or the type itself.
    ZtTypeInfoRef type;
};

// The built-in named types, made at start-up and borrowed for the library's lifetime. The null type
// info also marks "no type": no record base, no foreign bridge or base, the end of every base chain.
ZT_EXPORT ZtTypeInfoRef kZtNullTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtBooleanTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtNumberTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtStringTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtNameTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtDataTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtArrayTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtListTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtSetTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtProperListTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtAnyTypeInfo;

// The same built-in named types, borrowed.
ZT_EXPORT ZtTypeInfoRef ZtNullTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtBooleanTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtNumberTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtStringTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtNameTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtDataTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtArrayTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtListTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtSetTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtProperListTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtAnyTypeInfo(void);

// Kind tests of the type info itself (a named type is only named).
ZT_EXPORT bool ZtTypeInfoIsAlias(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsNamed(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsOptional(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsHandler(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsRecord(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsError(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsForeign(ZtTypeInfoRef type);
ZT_EXPORT bool ZtTypeInfoIsCustom(ZtTypeInfoRef type);

// The interned type info of a built-in kind (0-9) or of the any kind. The caller releases `r_type`.
ZT_EXPORT bool ZtBuiltinTypeInfoCreate(ZtTypeInfoKind kind, ZtTypeInfoRef& r_type);

// The interned alias `name` of `target`. The caller releases `r_type`.
ZT_EXPORT bool ZtAliasTypeInfoCreate(ZtNameRef name, ZtTypeInfoRef target, ZtTypeInfoRef& r_type);
// Borrowed fields of an alias.
ZT_EXPORT ZtNameRef ZtAliasTypeInfoGetName(ZtTypeInfoRef alias);
ZT_EXPORT ZtTypeInfoRef ZtAliasTypeInfoGetTarget(ZtTypeInfoRef alias);

// The named type of `name`: an existing one is returned as it is (possibly bound), a new one is
// unbound. Named types of the empty name are never shared. The caller releases `r_type`.
ZT_EXPORT bool ZtNamedTypeInfoCreate(ZtNameRef name, ZtTypeInfoRef& r_type);
// Borrowed name of a named type.
ZT_EXPORT ZtNameRef ZtNamedTypeInfoGetName(ZtTypeInfoRef named);
ZT_EXPORT bool ZtNamedTypeInfoIsBound(ZtTypeInfoRef named);
// The bound type, borrowed, or null.
ZT_EXPORT ZtTypeInfoRef ZtNamedTypeInfoGetBoundTypeInfo(ZtTypeInfoRef named);
// Binds `type` (retained); the generic error when the name is already bound.
ZT_EXPORT bool ZtNamedTypeInfoBind(ZtTypeInfoRef named, ZtTypeInfoRef type);
// Drops the binding; the generic error when the name is unbound.
ZT_EXPORT bool ZtNamedTypeInfoUnbind(ZtTypeInfoRef named);
// The bound type, borrowed; the generic error when the name is unbound.
ZT_EXPORT bool ZtNamedTypeInfoResolve(ZtTypeInfoRef named, ZtTypeInfoRef& r_bound_type);

// The interned optional type over `base`; an optional `base` is itself the result (retained). The
// caller releases `r_type`.
ZT_EXPORT bool ZtOptionalTypeInfoCreate(ZtTypeInfoRef base, ZtTypeInfoRef& r_type);
// Borrowed base of an optional type.
ZT_EXPORT ZtTypeInfoRef ZtOptionalTypeInfoGetBaseTypeInfo(ZtTypeInfoRef optional);

// The interned record type of `field_count` fields (a negative count: the fields end at the first
// null name) derived from `base_type` (kZtNullTypeInfo for none; a named base is stored as its bound
// type, an unbound one fails with the unbound-type error, and a base that is not a record type with
// the generic error). The caller releases `r_type`.
ZT_EXPORT bool ZtRecordTypeInfoCreate(const ZtRecordTypeFieldInfo* fields, int32_t field_count,
                                      ZtTypeInfoRef base_type, ZtTypeInfoRef& r_type);
// Record accessors, through a name; borrowed results. Field indices count the base fields first, then
// the type's own; an index at or above the total field count gives null.
ZT_EXPORT ZtTypeInfoRef ZtRecordTypeInfoGetBaseType(ZtTypeInfoRef record);
ZT_EXPORT uint32_t ZtRecordTypeInfoGetFieldCount(ZtTypeInfoRef record);
ZT_EXPORT ZtNameRef ZtRecordTypeInfoGetFieldName(ZtTypeInfoRef record, uint32_t index);
ZT_EXPORT ZtTypeInfoRef ZtRecordTypeInfoGetFieldType(ZtTypeInfoRef record, uint32_t index);
// True when `type` conforms to `other` once both are resolved.
ZT_EXPORT bool ZtRecordTypeInfoIsDerivedFrom(ZtTypeInfoRef type, ZtTypeInfoRef other);

// The interned handler type of `parameter_count` parameters (a negative count: they end at the first
// null type) returning `return_type` (kZtNullTypeInfo for none). The caller releases `r_type`.
ZT_EXPORT bool ZtHandlerTypeInfoCreate(const ZtHandlerTypeFieldInfo* parameters, int32_t parameter_count,
                                       ZtTypeInfoRef return_type, ZtTypeInfoRef& r_type);
// The same, marked as the type of a foreign (native) handler.
ZT_EXPORT bool ZtForeignHandlerTypeInfoCreate(const ZtHandlerTypeFieldInfo* parameters,
                                              int32_t parameter_count, ZtTypeInfoRef return_type,
                                              ZtTypeInfoRef& r_type);
// Handler accessors, through a name; borrowed results. An index past the parameters gives null (type)
// or kZtHandlerTypeFieldModeIn (mode).
ZT_EXPORT bool ZtHandlerTypeInfoIsForeign(ZtTypeInfoRef handler);
ZT_EXPORT ZtTypeInfoRef ZtHandlerTypeInfoGetReturnType(ZtTypeInfoRef handler);
ZT_EXPORT uint32_t ZtHandlerTypeInfoGetParameterCount(ZtTypeInfoRef handler);
ZT_EXPORT ZtHandlerTypeFieldMode ZtHandlerTypeInfoGetParameterMode(ZtTypeInfoRef handler, uint32_t index);
ZT_EXPORT ZtTypeInfoRef ZtHandlerTypeInfoGetParameterType(ZtTypeInfoRef handler, uint32_t index);
// The libffi call interface (an ffi_cif*) of the handler type for the libffi calling convention
// `abi`, prepared on first use and cached on the type; borrowed. Fails with the unbound-type error
// when a parameter or return type is an unbound name, and with the generic error "unexpected libffi
// failure" when libffi refuses the interface.
ZT_EXPORT bool ZtHandlerTypeInfoGetLayoutType(ZtTypeInfoRef handler, int32_t abi, void*& r_cif);

// The interned error type of `domain` with the message template `message`. The caller releases it.
ZT_EXPORT bool ZtErrorTypeInfoCreate(ZtNameRef domain, ZtStringRef message, ZtTypeInfoRef& r_type);
// Error type accessors, through a name; borrowed results.
ZT_EXPORT ZtNameRef ZtErrorTypeInfoGetDomain(ZtTypeInfoRef error_type);
ZT_EXPORT ZtStringRef ZtErrorTypeInfoGetMessage(ZtTypeInfoRef error_type);
// An error type bound to the named type `name`; the generic error when that name is already bound.
// The caller releases the named type `r_type`.
ZT_EXPORT bool ZtNamedErrorTypeInfoCreate(ZtNameRef name, ZtNameRef domain, ZtStringRef message,
                                          ZtTypeInfoRef& r_type);

// A new custom type derived from `base_type` (kZtNullTypeInfo for none) whose values use a copy of
// `callbacks`. Every custom type is distinct. The caller releases `r_type`.
ZT_EXPORT bool ZtCustomTypeInfoCreate(ZtTypeInfoRef base_type, const ZtCustomValueCallbacks* callbacks,
                                      ZtTypeInfoRef& r_type);
// The same bound to the named type `name`, as ZtNamedErrorTypeInfoCreate.
ZT_EXPORT bool ZtNamedCustomTypeInfoCreate(ZtNameRef name, ZtTypeInfoRef base_type,
                                           const ZtCustomValueCallbacks* callbacks, ZtTypeInfoRef& r_type);
// The callback block inside a custom type (through a name), or null for any other type.
ZT_EXPORT const ZtCustomValueCallbacks* ZtCustomTypeInfoGetCallbacks(ZtTypeInfoRef custom);

// Sees `type` through aliases, a name (which must be bound: else the generic error) and optionality.
ZT_EXPORT bool ZtTypeInfoResolve(ZtTypeInfoRef type, ZtResolvedTypeInfo& r_resolved);
// Whether a value of `source` may be used where `target` is expected. Both are resolved first; a
// failed resolution returns false with its error pending.
ZT_EXPORT bool ZtTypeInfoConforms(ZtTypeInfoRef source, ZtTypeInfoRef target);
ZT_EXPORT bool ZtResolvedTypeInfoConforms(const ZtResolvedTypeInfo& source, const ZtResolvedTypeInfo& target);
