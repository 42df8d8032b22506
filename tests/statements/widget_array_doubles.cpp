// Recording doubles of the import and export of widgets as arrays, so that the statement tests see
// which object and array reach them.

#include <string>

#include "engine/exec/interface/import_export.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "tests/support/import_export_doubles.h"

namespace {

std::string TypeOf(ZtObject* object)
{
    return object == nullptr ? "-" : std::to_string(object->GetType());
}

} // namespace

void ZtInterfaceExecImportObjectFromArray(ZtExecContext&, ZtArrayRef array, ZtObject* target)
{
    ZtTestRecordedOperations().push_back("ImportObjectFromArray " + std::to_string(ZtArrayGetCount(array)) + " " +
                                         TypeOf(target));
}

// Gives an array whose "$kind" is "kind".
void ZtInterfaceEvalObjectAsArray(ZtExecContext&, ZtObject* object, ZtArrayRef& r_array)
{
    ZtTestRecordedOperations().push_back("ExportObjectToArray " + TypeOf(object));
    ZtArrayRef t_array = nullptr;
    ZtStringRef t_kind = nullptr;
    ZtArrayCreateMutable(t_array);
    ZtStringCreateWithCString("kind", t_kind);
    ZtArrayStoreValue(t_array, false, ZtNAME("$kind"), t_kind);
    ZtValueRelease(t_kind);
    r_array = t_array;
}
