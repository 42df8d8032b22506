// Stands in for the EPS control's import: a stream that begins with "%!PS" imports, anything else
// fails. Each call records the file name and the first bytes the control found in the stream.
#pragma once

#include <string>
#include <vector>

struct ZtTestEpsImport
{
    std::string file_name;
    std::string first_bytes;
};

std::vector<ZtTestEpsImport>& ZtTestEpsImports();
