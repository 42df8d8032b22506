// Stands in for the HyperCard importer: a stream that begins with "HCSTACK" imports as a stack
// named "Imported" (the caller's), anything else fails. Each call records the path and the first
// bytes the importer found at the stream's position.
#pragma once

#include <string>
#include <vector>

struct ZtTestHyperCardImportCall
{
    std::string path;
    std::string first_bytes;
};

std::vector<ZtTestHyperCardImportCall>& ZtTestHyperCardImportCalls();
