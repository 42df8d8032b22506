// In-memory object blocks: objects (controls, groups, cards with their controls, stacks, clips)
// turned into byte blocks for the clipboard, copying and paste, and read back. A block is an
// 8-byte magic that names the record version ("PLYX8000", "PLYX7000", "PLYX5500", "PLYX2700"), a
// big-endian 32-bit length and that many bytes: one object record, or in a legacy block three
// records of the same object (2700, 5500, 7000) of which a reader takes the richest it can read.
// Several blocks may follow one another.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtStack;
class ZtSystemFileHandle;

constexpr uint32_t kZtObjectBlockHeaderSize = 12;

// Writes blocks into a growing memory handle; any failed write marks it failed.
struct ZtObjectStreamWriter
{
    ZtSystemFileHandle* handle;
    bool failed;
    bool legacy;
};

// A writer over a new memory handle; null when out of memory.
ZtObjectStreamWriter* ZtObjectStreamWriterCreate(bool legacy);
// Appends one block for the object; `part_id` is the card whose per-card data goes with it.
void ZtObjectStreamWriteObject(ZtObjectStreamWriter* writer, ZtObject* object, uint32_t part_id);
// The bytes written, as a new data value (null when the writer failed or is null); frees the writer.
void ZtObjectStreamWriterFinish(ZtObjectStreamWriter* writer, ZtDataRef& r_data);
// One block of a writer that is not legacy; false with no data on failure.
bool ZtObjectStreamSerializeObject(ZtObject* object, uint32_t part_id, ZtDataRef& r_data);
// One object record at a version: the origin byte, the font table, the object's record, a card's
// controls, a closing zero. The first failing status, else 0.
uint32_t ZtObjectStreamWriteObjectRecord(uint32_t version, ZtSystemFileHandle* handle, ZtObject* object,
                                         uint32_t part_id);

// Every block of the data as new objects that belong to no owner, in block order, linked into one
// ring headed by `r_objects` (the caller attaches or deletes them). Any bad block yields none: false
// with `r_objects` null. `target` is the stack the objects are meant for (it may be null).
bool ZtObjectStreamReadObjects(ZtDataRef data, ZtStack* target, ZtObject*& r_objects);
// One object record; on failure nothing is made.
uint32_t ZtObjectStreamReadObjectRecord(ZtSystemFileHandle* handle, uint32_t version, ZtStack* target,
                                        ZtObject*& r_object);
