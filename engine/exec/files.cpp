// The Files module: existence tests (stand-ins, see the header).

#include "engine/exec/files.h"

void ZtFilesEvalThereIsAFile(ZtExecContext&, ZtStringRef, bool& r_result)
{
    r_result = false;
}

void ZtFilesEvalThereIsNotAFile(ZtExecContext&, ZtStringRef, bool& r_result)
{
    r_result = true;
}

void ZtFilesEvalThereIsAFolder(ZtExecContext&, ZtStringRef, bool& r_result)
{
    r_result = false;
}

void ZtFilesEvalThereIsNotAFolder(ZtExecContext&, ZtStringRef, bool& r_result)
{
    r_result = true;
}

void ZtFilesEvalThereIsAProcess(ZtExecContext&, ZtStringRef, bool& r_result)
{
    r_result = false;
}

void ZtFilesEvalThereIsNotAProcess(ZtExecContext&, ZtStringRef, bool& r_result)
{
    r_result = true;
}
