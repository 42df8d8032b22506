/*
 * Replaces the EPS control's import with a check of the stream's first four bytes, logging each
 * call in one list that lasts for the whole process, so entries carry over between tests unless
 * cleared.
 */
#include "tests/support/eps_double.h"

#include "engine/controls/eps.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"

std::vector<ZtTestEpsImport>& ZtTestEpsImports()
{
    static std::vector<ZtTestEpsImport> imports;
    return imports;
}

ZtEps::ZtEps() {}

bool ZtEps::Import(ZtStringRef file_name, ZtSystemFileHandle* stream)
{
    char bytes[4] = {};
    uint64_t read = 0;
    // No stream or a failed read counts as no bytes: the call is still logged, then fails.
    if (stream == nullptr || !stream->Read(bytes, sizeof bytes, read)) read = 0;
    ZtTestEpsImports().push_back(
        {file_name != nullptr ? ZtTestUtf8(file_name) : "", std::string(bytes, read)});
    return std::string(bytes, read) == "%!PS";
}
