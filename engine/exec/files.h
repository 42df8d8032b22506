// The Files module of the exec library, as far as "there is" uses it.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-ins until the system interface answers file, folder and process queries: nothing exists
// (the positive tests answer false, their twins true).
void ZtFilesEvalThereIsAFile(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsNotAFile(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsNotAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result);
void ZtFilesEvalThereIsNotAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result);
