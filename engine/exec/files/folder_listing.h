// The file and folder listings of the current folder: the functions ("files", "folders") answer
// empty text when the listing fails; the property forms ("the files", "the detailed files" ...)
// leave status 0. Both refuse with 679 while the disk is barred. The caller releases `r_list`.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtFilesEvalFiles(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesEvalDirectories(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesGetFiles(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesGetDetailedFiles(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesGetFolders(ZtExecContext& context, ZtStringRef& r_list);
void ZtFilesGetDetailedFolders(ZtExecContext& context, ZtStringRef& r_list);
