// The file and folder listings of the default folder, as the script's "files" and "folders" give them.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtFilesEvalFiles(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesEvalDetailedFiles(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesEvalFolders(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesEvalDetailedFolders(ZtExecContext& context, ZtStringRef& r_list);
