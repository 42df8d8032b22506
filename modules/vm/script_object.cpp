// The header every VM object begins with: allocation, reference counts, and the destroy operation
// of each kind run at the last release.

#include "modules/vm/module_private.h"

namespace {

// A package holds two values and a counted array of modules; nothing in this runtime makes one yet,
// but one that is handed over is destroyed whole.
struct PackageLayout
{
    ZtScriptObject object;
    ZtValueRef name;
    ZtValueRef info;
    ZtScriptModuleRef* modules;
    uint32_t module_count;
};

void DestroyPackage(PackageLayout* package)
{
    ZtValueRelease(package->name);
    ZtValueRelease(package->info);
    for (uint32_t i = 0; i < package->module_count; ++i)
        ZtScriptReleaseModule(package->modules[i]);
    ZtMemoryDeleteArray(package->modules);
}

} // namespace

bool ZtScriptAllocateObject(ZtScriptObjectKind kind, size_t size, ZtScriptObject*& r_object)
{
    ZtScriptObject* object;
    if (!ZtMemoryNew(size, object)) return false;
    object->references = 1;
    object->kind = kind;
    r_object = object;
    return true;
}

ZtScriptObject* ZtScriptRetainObject(ZtScriptObject* object)
{
    ++object->references;
    return object;
}

void ZtScriptReleaseObject(ZtScriptObject* object)
{
    if (object == nullptr || --object->references != 0) return;
    switch (object->kind) {
    case kZtScriptObjectKindPackage:
        DestroyPackage(reinterpret_cast<PackageLayout*>(object));
        break;
    case kZtScriptObjectKindModule:
        ZtScriptDestroyModule(reinterpret_cast<ZtScriptModuleRef>(object));
        break;
    case kZtScriptObjectKindInstance:
        ZtScriptDestroyInstance(reinterpret_cast<ZtScriptInstanceRef>(object));
        break;
    default:
        break;
    }
    ZtMemoryDelete(object);
}

void ZtScriptReleaseObjectArray(ZtScriptObject** objects, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        ZtScriptReleaseObject(objects[i]);
}
