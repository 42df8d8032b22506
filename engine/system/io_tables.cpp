// The tables of open files and processes: arrays grown by one record per open, closed up on removal.

#include "engine/system/io_tables.h"

#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_handle.h"

// Holds the open files and the child processes in two flat arrays, each record owning its name
// reference and handles. The templates below do the growing, searching and closing up for both,
// and the public functions pick the array. A process lookup purges finished children first, so it
// can shift records. An index or pointer into an array therefore holds only until the next append,
// removal or purge.
ZtOpenFileRecord* g_openFiles = nullptr;
uint16_t g_openFileCount = 0;
ZtProcessRecord* g_processes = nullptr;
uint16_t g_processCount = 0;

namespace {

template <typename Record> bool Append(Record*& x_records, uint16_t& x_count, const Record& record)
{
    // One more record would wrap the 16-bit count from 65535 to 0 and lose track of the whole
    // table.
    if (x_count == UINT16_MAX) return false;
    void* grown = x_records;
    if (!ZtMemoryReallocate(grown, sizeof(Record) * (size_t(x_count) + 1), grown)) return false;
    x_records = static_cast<Record*>(grown);
    x_records[x_count++] = record;
    return true;
}

template <typename Record> void RemoveAt(Record* records, uint16_t& x_count, uint16_t index)
{
    // Of four records, removing index 1 moves 2 and 3 down one place; the order stays oldest to
    // newest, which the search relies on.
    for (uint16_t i = index; i + 1 < x_count; ++i)
        records[i] = records[i + 1];
    x_count -= 1;
}

template <typename Record>
bool FindByName(const Record* records, uint16_t count, ZtNameRef name, uint16_t& r_index)
{
    for (uint16_t i = count; i > 0; --i) {
        if (records[i - 1].name == name) {
            r_index = uint16_t(i - 1);
            return true;
        }
    }
    return false;
}

} // namespace

bool ZtIOAddOpenFile(const ZtOpenFileRecord& record)
{
    return Append(g_openFiles, g_openFileCount, record);
}

bool ZtIOAddProcess(const ZtProcessRecord& record)
{
    return Append(g_processes, g_processCount, record);
}

bool ZtIOFindRecordByName(const ZtOpenFileRecord* records, uint16_t count, ZtNameRef name, uint16_t& r_index)
{
    return FindByName(records, count, name, r_index);
}

bool ZtIOFindRecordByName(const ZtProcessRecord* records, uint16_t count, ZtNameRef name, uint16_t& r_index)
{
    return FindByName(records, count, name, r_index);
}

bool ZtIOLookupOpenFile(ZtNameRef name, uint16_t& r_index)
{
    return FindByName(g_openFiles, g_openFileCount, name, r_index);
}

bool ZtIOCloseOpenFile(ZtNameRef name)
{
    uint16_t index;
    if (!ZtIOLookupOpenFile(name, index)) return false;
    ZtOpenFileRecord& record = g_openFiles[index];
    // Input and output share one handle when the file is open both ways.
    if (record.input != nullptr)
        ZtFileClose(record.input);
    else
        ZtFileClose(record.output);
    // Released before RemoveAt, which overwrites this slot with the next record.
    ZtValueRelease(record.name);
    RemoveAt(g_openFiles, g_openFileCount, index);
    return true;
}

void ZtIOPurgeFinishedProcesses()
{
    ZtSystemCheckProcesses();
    // Runs backwards because RemoveAt shifts only the records after the removed one, which have
    // been looked at already.
    for (uint16_t i = g_processCount; i > 0; --i) {
        ZtProcessRecord& record = g_processes[i - 1];
        if (record.process_id != 0) continue;
        // Output an ended child left behind stays readable: its record is kept until that is read
        // to the end.
        if (record.read_handle != nullptr && !ZtFileIsAtEnd(record.read_handle)) continue;
        ZtFileClose(record.read_handle);
        // One handle may serve both directions and must not be closed twice.
        if (record.write_handle != record.read_handle) ZtFileClose(record.write_handle);
        // A process given up for dead still has its handle.
        if (record.process_handle != nullptr) CloseHandle(record.process_handle);
        ZtValueRelease(record.name);
        RemoveAt(g_processes, g_processCount, uint16_t(i - 1));
    }
}

bool ZtIOLookupProcess(ZtNameRef name, uint16_t& r_index)
{
    ZtIOPurgeFinishedProcesses();
    return FindByName(g_processes, g_processCount, name, r_index);
}
