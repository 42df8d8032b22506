/*
 * Reads up to seven bytes from the handle, logs them with the path in one shared list, and only
 * then chooses between a new stack and the failure code 2, so failed imports are logged too.
 */
#include "tests/support/hypercard_import_double.h"

#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"

std::vector<ZtTestHyperCardImportCall>& ZtTestHyperCardImportCalls()
{
    static std::vector<ZtTestHyperCardImportCall> calls;
    return calls;
}

uint32_t ZtHyperCardImport(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack)
{
    r_stack = nullptr;
    char bytes[7] = {};
    uint64_t read = 0;
    // A failed read counts as no bytes, so the call is still recorded, with empty first_bytes, and
    // then answers 2.
    if (!handle->Read(bytes, sizeof bytes, read)) read = 0;
    ZtTestHyperCardImportCalls().push_back(
        {path != nullptr ? ZtTestUtf8(path) : "", std::string(bytes, read)});
    if (std::string(bytes, read) != "HCSTACK") return 2;
    auto* stack = new ZtStack;
    stack->StoreName(ZtNAME("Imported"));
    r_stack = stack;
    return 0;
}
