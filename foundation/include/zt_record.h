// Records: values of the module language's record types, a fixed set of named, typed fields laid out
// base fields first. Records convert to and from arrays keyed by field name, and can be re-typed to a
// base or a derived record type.
//
// Field names match as names do (the same name or the same caseless key). Fetched names and values are
// borrowed; stored values are retained by the record.
#pragma once

#include "zt_value.h"

// An immutable record of `type` (a record type, or a named type bound to one) holding `values`, one per
// field in field order (`count` is the type's total field count); each value is retained and must
// conform to its field's type, else the generic error. The caller releases `r_record`.
ZT_EXPORT bool ZtRecordCreate(ZtTypeInfoRef type, const ZtValueRef* values, uint32_t count,
                              ZtRecordRef& r_record);
// A new mutable record of `type` with kZtNull in every field. The caller releases `r_record`.
ZT_EXPORT bool ZtRecordCreateMutable(ZtTypeInfoRef type, ZtRecordRef& r_record);
ZT_EXPORT bool ZtRecordIsMutable(ZtRecordRef record);

// The value of the field `name`, borrowed; false (no pending error) when the type has no such field.
ZT_EXPORT bool ZtRecordFetchValue(ZtRecordRef record, ZtNameRef name, ZtValueRef& r_value);
// Stores `value` (retained) in the field `name` of a mutable record, releasing the value it replaces.
// False with no pending error when there is no such field; the generic error when the record is
// immutable or the value does not conform to the field's type (the field then keeps its value).
ZT_EXPORT bool ZtRecordStoreValue(ZtRecordRef record, ZtNameRef name, ZtValueRef value);
// `x_index` starts at 0: gives the field at that index (name and value borrowed) and advances the
// index; false past the last field.
ZT_EXPORT bool ZtRecordIterate(ZtRecordRef record, uint32_t& x_index, ZtNameRef& r_name, ZtValueRef& r_value);

// An immutable array with one element per field, keyed by field name (stored caselessly). The caller
// releases `r_array`.
ZT_EXPORT bool ZtRecordEncodeAsArray(ZtRecordRef record, ZtArrayRef& r_array);
// A new immutable record of `type` whose fields are fetched from `array` by name (caselessly) and
// checked as by ZtRecordStoreValue; a missing key is the generic error. The caller releases `r_record`.
ZT_EXPORT bool ZtRecordDecodeFromArray(ZtArrayRef array, ZtTypeInfoRef type, ZtRecordRef& r_record);

// An immutable copy: an immutable record is itself (retained), a mutable one gives a new record of
// the same type and values. The caller releases `r_copy`.
ZT_EXPORT bool ZtRecordCopy(ZtRecordRef record, ZtRecordRef& r_copy);
// The same, consuming the caller's reference on success; a mutable record nobody else holds becomes
// immutable in place.
ZT_EXPORT bool ZtRecordCopyAndRelease(ZtRecordRef record, ZtRecordRef& r_copy);
// Always a new mutable record of the same type and values.
ZT_EXPORT bool ZtRecordMutableCopy(ZtRecordRef record, ZtRecordRef& r_copy);
ZT_EXPORT bool ZtRecordMutableCopyAndRelease(ZtRecordRef record, ZtRecordRef& r_copy);

// An immutable record of `base_type`, which the record's type must derive from (else the generic
// error), holding the record's first (base) field values. A record nobody else holds is re-typed in
// place by the consuming form. The caller releases `r_copy`.
ZT_EXPORT bool ZtRecordCopyAsBaseType(ZtRecordRef record, ZtTypeInfoRef base_type, ZtRecordRef& r_copy);
ZT_EXPORT bool ZtRecordCopyAsBaseTypeAndRelease(ZtRecordRef record, ZtTypeInfoRef base_type,
                                                ZtRecordRef& r_copy);
// An immutable record of `derived_type`, which must derive from the record's type (else the generic
// error), holding the record's values first and kZtNull in the derived type's own fields.
ZT_EXPORT bool ZtRecordCopyAsDerivedType(ZtRecordRef record, ZtTypeInfoRef derived_type, ZtRecordRef& r_copy);
ZT_EXPORT bool ZtRecordCopyAsDerivedTypeAndRelease(ZtRecordRef record, ZtTypeInfoRef derived_type,
                                                   ZtRecordRef& r_copy);
