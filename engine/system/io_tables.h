// The tables of files and child processes that scripts open by name. Names are found from the
// newest record to the oldest, so of two equal names the later one wins.
#pragma once

#include <cstdint>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_types.h"

struct ZtOpenFileRecord
{
    ZtNameRef name; // the name the script used
    uint32_t mode;
    ZtFileEncoding encoding;
    ZtSystemFileHandle* input;
    ZtSystemFileHandle* output;
    // Text read past the end of the last character read, given to the next read of the entry.
    ZtChar look_ahead[4] = {};
    uint8_t look_ahead_count = 0;
};

// Process modes.
enum ZtProcessMode : uint32_t
{
    kZtProcessModeClosed = 1,
    kZtProcessModeRead = 3,
    kZtProcessModeWrite = 4,
    kZtProcessModeUpdate = 5,
};

struct ZtProcessRecord
{
    ZtNameRef name;
    uint32_t mode;
    ZtFileEncoding encoding;
    ZtSystemFileHandle* read_handle;  // the child's output
    ZtSystemFileHandle* write_handle; // the child's input
    uint32_t process_id;              // 0 once the child has ended
    HANDLE process_handle;
    HANDLE reader_thread;
    int32_t exit_code;
    // As for open files.
    ZtChar look_ahead[4] = {};
    uint8_t look_ahead_count = 0;
};

extern ZtOpenFileRecord* g_openFiles;
extern uint16_t g_openFileCount;
extern ZtProcessRecord* g_processes;
extern uint16_t g_processCount;

// Appends a record (taking over the name reference and the handles); false when the table is full
// or memory runs out, in which case the caller keeps them.
bool ZtIOAddOpenFile(const ZtOpenFileRecord& record);
bool ZtIOAddProcess(const ZtProcessRecord& record);

// The index of the newest record named exactly `name`, searched from the last record to the first.
bool ZtIOFindRecordByName(const ZtOpenFileRecord* records, uint16_t count, ZtNameRef name, uint16_t& r_index);
bool ZtIOFindRecordByName(const ZtProcessRecord* records, uint16_t count, ZtNameRef name, uint16_t& r_index);

bool ZtIOLookupOpenFile(ZtNameRef name, uint16_t& r_index);
// Closes the newest file of the name (its input handle, or its output handle without one) and
// removes its record; false when no file has the name.
bool ZtIOCloseOpenFile(ZtNameRef name);

// Reaps finished children, then removes every record without a process id whose output is absent
// or read to its end, closing both handles.
void ZtIOPurgeFinishedProcesses();
// Purges, then finds the newest process of the name.
bool ZtIOLookupProcess(ZtNameRef name, uint16_t& r_index);
