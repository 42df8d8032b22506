// Custom property sets: the named groups of script-defined keys and values that every object can
// carry. An object keeps its sets in a singly linked list whose first set is the current one; the
// default set has the empty name. Set names compare without regard to case.
//
// Sets are saved after the object's record: from file version 7000 as records of a byte 24, the
// name and the array as one tagged value; before 7000 split into a plain part (strings, the legacy
// array form) and a nested part (the object-stream form, in the object's extension block). The
// operations on an object's list are members of ZtObject (object.h) and live in the .cpp beside this.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObjectInputStream;
class ZtObjectOutputStream;
class ZtSystemFileHandle;

// The record tag of a property set (the property-set tag of the object record tags).
constexpr uint8_t kZtObjectTypeTagPropertySet = 24;
// The first stack-file version whose sets are saved as records of tagged values.
constexpr uint32_t kZtStackFileVersionTaggedPropertySets = 7000;

class ZtCustomPropertySet
{
public:
    // A set with `name` (retained) and a new empty mutable array; false when out of memory.
    static bool Create(ZtNameRef name, ZtCustomPropertySet*& r_set);
    ~ZtCustomPropertySet();
    ZtCustomPropertySet(const ZtCustomPropertySet&) = delete;
    ZtCustomPropertySet& operator=(const ZtCustomPropertySet&) = delete;

    ZtCustomPropertySet* GetNext() const { return m_next; }
    void SetNext(ZtCustomPropertySet* next) { m_next = next; }
    // Borrowed.
    ZtNameRef GetName() const { return m_name; }
    // Retains the new name.
    void SetName(ZtNameRef name);
    // The set's mutable array, borrowed.
    ZtArrayRef GetValues() const { return m_values; }

    // The keys joined by line feeds; the caller releases `r_string`.
    bool ListKeys(ZtStringRef& r_string) const;
    // Replaces the array by a new empty one.
    bool Clear();
    // An immutable copy of the array; the caller releases it.
    bool CopyValues(ZtArrayRef& r_array) const;
    // Replaces the array by a mutable copy of `array`.
    bool SetValues(ZtArrayRef array);
    // Rebuilds the array with exactly the keys of the lines of `keys` (compared without regard to
    // case), each keeping its old value or getting the empty string.
    bool SetKeys(ZtStringRef keys);
    // The value under the key (borrowed), keys compared case-sensitively only when the context's
    // comparison is not caseless; false when absent.
    bool FetchValue(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value) const;
    bool StoreValue(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
    // A new set with the same name and a mutable copy of the array.
    bool Copy(ZtCustomPropertySet*& r_set) const;

    // The array as one tagged value.
    uint32_t WriteValue(ZtSystemFileHandle* handle) const;
    uint32_t ReadValue(ZtSystemFileHandle* handle);
    // The plain values in the legacy stack-file array form (strings only), read into the array.
    uint32_t SaveLegacy(ZtSystemFileHandle* handle) const;
    uint32_t LoadLegacy(ZtSystemFileHandle* handle);
    // The nested entries only, in the object-stream form; reading merges them into the array.
    uint32_t SaveToObjectStream(ZtObjectOutputStream& stream) const;
    uint32_t LoadFromObjectStream(ZtObjectInputStream& stream);
    bool HasNestedArray() const;
    // The bytes SaveToObjectStream writes, 0 without nested arrays.
    uint32_t MeasureNested() const;

private:
    // The object links sets into its list.
    friend class ZtObject;
    ZtCustomPropertySet() = default;

    ZtCustomPropertySet* m_next = nullptr;
    ZtNameRef m_name = nullptr;
    ZtArrayRef m_values = nullptr;
};
