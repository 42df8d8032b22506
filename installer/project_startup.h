// The installer start-up's reading of the project capsule: the record it keeps while the sections
// pass, and its section callback.
#pragma once

#include <cstdint>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"

class ZtDispatcher;
class ZtStack;

struct ZtStartupRecord
{
    ZtDispatcher* dispatcher;
    ZtStack* main_stack; // null until the main stack section is read
    bool ended;          // the end section has passed
};

// The capsule reader's callback for the start-up (the context is a ZtStartupRecord): checks the
// prologue and digests, loads the main and auxiliary stacks through the dispatcher and runs the
// startup script in the main stack. On refusal the reason is in "the result" and the answer false.
bool ZtModeLoadProjectSection(void* context, const uint8_t (&digest)[16], uint32_t type, uint64_t length,
                              ZtSystemFileHandle* stream);

// Reads a startup script section of `length` bytes as it arrives, as native text up to its first NUL
// or its end; false when the data ends early.
bool ZtInstallerReadStartupScript(ZtSystemFileHandle* stream, uint64_t length, ZtStringRef& r_text);
