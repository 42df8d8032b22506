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

// The Windows registry and resource forks, as the registry and resource functions call them.
void ZtFilesEvalQueryRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_result);
void ZtFilesEvalQueryRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_type,
                                      ZtStringRef& r_result);
void ZtFilesEvalSetRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef value, bool& r_result);
void ZtFilesEvalSetRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtStringRef value,
                                    ZtStringRef type, bool& r_result);
void ZtFilesEvalCopyResource(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                             ZtStringRef type, ZtStringRef name, ZtStringRef& r_result);
void ZtFilesEvalCopyResourceWithNewId(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                                      ZtStringRef type, ZtStringRef name, ZtStringRef new_id,
                                      ZtStringRef& r_result);
void ZtFilesEvalDeleteResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                               ZtStringRef& r_result);
void ZtFilesEvalGetResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                            ZtStringRef& r_result);
void ZtFilesEvalGetResources(ZtExecContext& context, ZtStringRef file, ZtStringRef& r_result);
void ZtFilesEvalGetResourcesWithType(ZtExecContext& context, ZtStringRef file, ZtStringRef type,
                                     ZtStringRef& r_result);
void ZtFilesEvalSetResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef id,
                            ZtStringRef name, ZtStringRef flags, ZtStringRef value, ZtStringRef& r_result);

// Starting programs, documents and URLs, and renaming, as the launch and rename statements call them.
void ZtFilesExecLaunchApp(ZtExecContext& context, ZtNameRef application, ZtStringRef document);
void ZtFilesExecLaunchDocument(ZtExecContext& context, ZtStringRef document);
void ZtFilesExecLaunchUrl(ZtExecContext& context, ZtStringRef url);
void ZtFilesExecRename(ZtExecContext& context, ZtStringRef source, ZtStringRef destination);
