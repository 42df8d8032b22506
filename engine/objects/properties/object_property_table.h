// The object property table: the root of every class's chain of property tables, with the rows of
// the properties all objects share, and the adapters through which rows reach accessors. An adapter
// is a free function of the context, the object handle and the value that calls one member of the
// object's class, passing the card's part id or the array key where the row's shape says so; it
// holds no logic. A row whose accessor does not exist yet has no getter (or setter), so reading
// (setting) it fails with error 348 (361).
#pragma once

#include <cstdint>

#include "engine/objects/properties/property_table.h"

class ZtExecContext;

constexpr uint32_t kZtObjectPropertyTableSize = 149;
extern const ZtPropertyTable kZtObjectPropertyTable;

// ---- Adapters, for the rows of every class's table. `Class` is the class whose member the row
// calls; the object handle's object is one of its instances.

template <typename Class, typename T, void (Class::*Get)(ZtExecContext&, T&)>
void ZtPropertyGetAdapter(ZtExecContext& context, void* handle, T& r_value)
{
    (static_cast<Class*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_value);
}

template <typename Class, typename T, void (Class::*Set)(ZtExecContext&, T)>
void ZtPropertySetAdapter(ZtExecContext& context, void* handle, T value)
{
    (static_cast<Class*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Set)(context, value);
}

template <typename Class, typename T, void (Class::*Get)(ZtExecContext&, uint32_t, T&)>
void ZtPropertyGetWithPartAdapter(ZtExecContext& context, void* handle, T& r_value)
{
    ZtObjectPartRef* target = static_cast<ZtObjectPartRef*>(handle);
    (static_cast<Class*>(target->object)->*Get)(context, target->part_id, r_value);
}

template <typename Class, typename T, void (Class::*Set)(ZtExecContext&, uint32_t, T)>
void ZtPropertySetWithPartAdapter(ZtExecContext& context, void* handle, T value)
{
    ZtObjectPartRef* target = static_cast<ZtObjectPartRef*>(handle);
    (static_cast<Class*>(target->object)->*Set)(context, target->part_id, value);
}

template <typename Class, typename T, void (Class::*Get)(ZtExecContext&, ZtNameRef, T&)>
void ZtPropertyGetIndexedAdapter(ZtExecContext& context, void* handle, T& r_value)
{
    ZtObjectIndexedHandle* target = static_cast<ZtObjectIndexedHandle*>(handle);
    (static_cast<Class*>(target->object)->*Get)(context, target->index, r_value);
}

template <typename Class, typename T, void (Class::*Set)(ZtExecContext&, ZtNameRef, T)>
void ZtPropertySetIndexedAdapter(ZtExecContext& context, void* handle, T value)
{
    ZtObjectIndexedHandle* target = static_cast<ZtObjectIndexedHandle*>(handle);
    (static_cast<Class*>(target->object)->*Set)(context, target->index, value);
}

// Custom-type rows exchange the type's value record.
template <typename Class, void (Class::*Get)(ZtExecContext&, void*)>
void ZtPropertyGetRecordAdapter(ZtExecContext& context, void* handle, void* r_record)
{
    (static_cast<Class*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_record);
}

template <typename Class, void (Class::*Set)(ZtExecContext&, void*)>
void ZtPropertySetRecordAdapter(ZtExecContext& context, void* handle, void* record)
{
    (static_cast<Class*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Set)(context, record);
}

template <typename Class, void (Class::*Get)(ZtExecContext&, uint32_t, void*)>
void ZtPropertyGetRecordWithPartAdapter(ZtExecContext& context, void* handle, void* r_record)
{
    ZtObjectPartRef* target = static_cast<ZtObjectPartRef*>(handle);
    (static_cast<Class*>(target->object)->*Get)(context, target->part_id, r_record);
}

template <typename Class, void (Class::*Set)(ZtExecContext&, uint32_t, void*)>
void ZtPropertySetRecordWithPartAdapter(ZtExecContext& context, void* handle, void* record)
{
    ZtObjectPartRef* target = static_cast<ZtObjectPartRef*>(handle);
    (static_cast<Class*>(target->object)->*Set)(context, target->part_id, record);
}

// An adapter as the untyped accessor a row stores.
template <typename Function> constexpr ZtPropertyAccessor ZtPropertyAccessorOf(Function function)
{
    return reinterpret_cast<ZtPropertyAccessor>(function);
}
