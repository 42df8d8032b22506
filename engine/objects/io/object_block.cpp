// In-memory object blocks.

#include "engine/objects/io/object_block.h"

#include <cstring>
#include <new>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "engine/text/styled_text.h"

namespace {

// The magic is compared and written as exactly eight bytes with no terminator. The four bytes
// after it, at offsets 8 to 11 of a block, hold the payload length.
constexpr size_t kMagicSize = 8;

// Ties a block's magic to the version its first record is read at. The reader alone uses this
// table; the writer spells its magics out itself, so a new version has to be added in both places.
struct BlockMagic
{
    // The extra byte takes the string literal's terminator and is left out of the comparison.
    char text[kMagicSize + 1];
    uint32_t version;
};
const BlockMagic kMagics[] = {
    {"PLYX8000", 8000},
    {"PLYX7000", 7000},
    {"PLYX5500", 5500},
    {"PLYX2700", 2700},
};

// Whether the object or anything inside it needs the newest record format: widgets do.
class NewestFormatVisitor : public ZtObjectVisitor
{
public:
    bool OnWidget(ZtObject*) override
    {
        found = true;
        return false;
    }
    bool found = false;
};

// The object itself counts as well as whatever is nested inside it, so a group holding one widget
// pushes the whole block to version 8000.
bool NeedsNewestFormat(ZtObject* object)
{
    NewestFormatVisitor visitor;
    object->Visit(kZtVisitRecurse | kZtVisitChildrenFirst, 0, &visitor);
    return visitor.found;
}

// A new empty object of the class a record tag stands for, or null.
ZtObject* NewObjectForTag(uint8_t tag)
{
    switch (tag) {
    case kZtObjectTagStack: {
        ZtStack* stack = nullptr;
        // Stacks come from the mode hook instead of a plain new, and a refusal there ends up as
        // null like a failed allocation.
        if (!ZtModeCreateStack(stack)) return nullptr;
        return stack;
    }
    case kZtObjectTagCard:
        return new (std::nothrow) ZtCard;
    case kZtObjectTagStyledText:
        return new (std::nothrow) ZtStyledText;
    case kZtObjectTagAudioClip:
        return new (std::nothrow) ZtAudioClip;
    case kZtObjectTagVideoClip:
        return new (std::nothrow) ZtVideoClip;
    case kZtObjectTagGroup:
    case kZtObjectTagButton:
    case kZtObjectTagField:
    case kZtObjectTagImage:
    case kZtObjectTagScrollbar:
    case kZtObjectTagMagnifier:
    case kZtObjectTagColorPalette:
    case kZtObjectTagGraphic:
    case kZtObjectTagEps:
    case kZtObjectTagPlayer:
    case kZtObjectTagWidget:
        // Classes this engine does not have yet answer null, and their records fail.
        return ZtControlNewForTag(tag);
    default:
        return nullptr;
    }
}

// Blocks report failure through a status, a flag or a null result, so an error raised underneath
// is caught and its reference released here, or it would stay pending after the call.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Each object is unlinked before it is deleted. The loop ends only because Remove updates the list
// head it is given, down to null.
void DeleteAll(ZtObject*& x_objects)
{
    while (x_objects != nullptr)
        delete x_objects->Remove(x_objects);
}

// One record at `version` appended to the writer.
bool WriteRecord(ZtObjectStreamWriter* writer, uint32_t version, ZtObject* object, uint32_t part_id)
{
    return ZtObjectStreamWriteObjectRecord(version, writer->handle, object, part_id) == 0;
}

} // namespace

// ---- Writing.

ZtObjectStreamWriter* ZtObjectStreamWriterCreate(bool legacy)
{
    ZtObjectStreamWriter* writer = new (std::nothrow) ZtObjectStreamWriter;
    if (writer == nullptr) return nullptr;
    writer->handle = ZtFileCreateMemoryWriter();
    if (writer->handle == nullptr) {
        delete writer;
        return nullptr;
    }
    writer->failed = false;
    writer->legacy = legacy;
    return writer;
}

// Record order is a zero origin byte, the font table, the object, a card's own objects, then a
// zero end byte. ZtObjectStreamReadObjectRecord consumes the same sequence, so the two must change
// together.
uint32_t ZtObjectStreamWriteObjectRecord(uint32_t version, ZtSystemFileHandle* handle, ZtObject* object,
                                         uint32_t part_id)
{
    uint32_t status = ZtIOWriteUInt8(0, handle);
    if (status == 0) {
        if (ZtFontTableBuild(object, part_id)) {
            status = ZtFontTableSave(handle, version);
        } else {
            // The block reports by its status alone.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            status = kZtIOStatusError;
        }
    }
    // Object saving reads the part id from a global. It is put back even when the save fails, and
    // before a card's objects are written.
    uint32_t saved_part = g_objectSavePartId;
    g_objectSavePartId = object->GetType() == kZtChunkTypeCard ? 0 : part_id;
    if (status == 0) status = object->Save(handle, false, false, version);
    g_objectSavePartId = saved_part;
    if (status == 0 && object->GetType() == kZtChunkTypeCard)
        status = static_cast<ZtCard*>(object)->SaveObjects(handle, false, version);
    if (status == 0) status = ZtIOWriteUInt8(0, handle);
    return status;
}

// Failure is sticky: after one object fails, later calls do nothing and the finished data is null,
// so callers can write several objects and check once at the end.
void ZtObjectStreamWriteObject(ZtObjectStreamWriter* writer, ZtObject* object, uint32_t part_id)
{
    if (writer == nullptr || writer->failed) return;
    g_objectSaveOffset = ZtPoint{0, 0};
    ZtSystemFileHandle* handle = writer->handle;
    int64_t start = handle->Tell();
    // A widget overrides the legacy setting: such a block is 8000 with a single record. Without
    // one, a legacy writer starts at 2700 and any other writes 7000.
    bool newest = NeedsNewestFormat(object);
    const char* magic = newest ? "PLYX8000" : writer->legacy ? "PLYX2700" : "PLYX7000";
    uint32_t version = newest ? 8000 : writer->legacy ? 2700 : 7000;
    // The length is unknown until the records are written, so zeros hold its place and are
    // overwritten afterwards.
    const uint8_t placeholder[4] = {0, 0, 0, 0};
    bool ok = ZtIOWrite(magic, kMagicSize, 1, handle) == 0 && ZtIOWrite(placeholder, 4, 1, handle) == 0 &&
              WriteRecord(writer, version, object, part_id);
    // A legacy block carries the richer records too, for readers that know them.
    if (ok && writer->legacy && !newest)
        ok = WriteRecord(writer, 5500, object, part_id) && WriteRecord(writer, 7000, object, part_id);
    if (ok) {
        int64_t end = handle->Tell();
        // Counts every record of the block but not the header. A payload of 300 bytes is stored as
        // 0, 0, 1, 44.
        int64_t length = end - start - int64_t(kZtObjectBlockHeaderSize);
        // The length is big-endian whatever the primitives' byte order.
        const uint8_t field[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                  uint8_t(length)};
        // The last seek returns to the end of the block; without it the next object would be
        // written over this one's payload.
        ok = length >= 0 && length <= int64_t(UINT32_MAX) &&
             handle->Seek(start + int64_t(kMagicSize), kZtFileSeekFromStart) && ZtIOWrite(field, 4, 1, handle) == 0 &&
             handle->Seek(end, kZtFileSeekFromStart);
    }
    if (!ok) {
        writer->failed = true;
        DropPendingError();
    }
    // The font table is shared state built for each record, so it is emptied on success and
    // failure alike.
    ZtFontTableClear();
}

// Consumes the writer: the handle is closed and the writer deleted whatever the outcome, so the
// pointer must not be used again.
void ZtObjectStreamWriterFinish(ZtObjectStreamWriter* writer, ZtDataRef& r_data)
{
    r_data = nullptr;
    if (writer == nullptr) return;
    void* block = nullptr;
    size_t length = 0;
    // TakeBuffer passes the memory to this function. If the data object is created it owns the
    // block, and the pointer is nulled to mark that; otherwise the block is freed here.
    if (!writer->failed && writer->handle->TakeBuffer(block, length)) {
        if (length <= UINT32_MAX && ZtDataCreateWithBytesAndRelease(block, uint32_t(length), r_data))
            block = nullptr;
        else
            r_data = nullptr;
        if (block != nullptr) ZtMemoryDeallocate(block);
    }
    if (writer->failed && r_data != nullptr) {
        ZtValueRelease(r_data);
        r_data = nullptr;
    }
    ZtFileClose(writer->handle);
    delete writer;
}

bool ZtObjectStreamSerializeObject(ZtObject* object, uint32_t part_id, ZtDataRef& r_data)
{
    r_data = nullptr;
    ZtObjectStreamWriter* writer = ZtObjectStreamWriterCreate(false);
    if (writer == nullptr) return false;
    ZtObjectStreamWriteObject(writer, object, part_id);
    ZtObjectStreamWriterFinish(writer, r_data);
    return r_data != nullptr;
}

// ---- Reading.

uint32_t ZtObjectStreamReadObjectRecord(ZtSystemFileHandle* handle, uint32_t version, ZtStack* target,
                                        ZtObject*& r_object)
{
    // Stays null until the end byte has been checked, so a caller never receives a half-loaded
    // object.
    r_object = nullptr;
    uint8_t origin = 0;
    uint32_t status = ZtIOReadUInt8(&origin, handle);
    if (status != 0) return status;
    // Set from each record and not restored here; ZtObjectStreamReadObjects saves and restores it
    // around the whole run.
    g_ioStackFromMac = origin != 0;
    if ((status = ZtFontTableLoad(handle, version)) != 0) return status;
    uint8_t tag = 0;
    if ((status = ZtIOReadUInt8(&tag, handle)) != 0) return status;
    ZtObject* object = NewObjectForTag(tag);
    if (object == nullptr) {
        DropPendingError();
        return kZtIOStatusError;
    }
    if (tag == kZtObjectTagStack) {
        ZtStack* stack = static_cast<ZtStack*>(object);
        status = stack->LoadByTag(handle, version, tag);
        // A stack's record carries its substacks.
        if (status == 0) status = stack->LoadSubstacks(handle, version);
    } else {
        status = object->Load(handle, version);
    }
    if (status == 0 && tag == kZtObjectTagCard) status = static_cast<ZtCard*>(object)->LoadObjects(handle, version);
    uint8_t end = 0xff;
    if (status == 0) status = ZtIOReadUInt8(&end, handle);
    // A nonzero end byte means the loaders and the data disagree about the record's extent, so the
    // object is rejected even though every load succeeded.
    if (status == 0 && end != 0) status = kZtIOStatusError;
    if (status != 0) {
        delete object;
        DropPendingError();
        return status;
    }
    // Pasted fields show the text they were copied with on the card they land on: the target's
    // current card, when it has one (a stack without cards gives none, and the text stays under 0).
    if (tag != kZtObjectTagCard && target != nullptr && target->GetCard() != nullptr)
        ZtCardRenameFieldData(object, 0, target->GetCard()->GetId());
    r_object = object;
    return 0;
}

// All or nothing: one bad block discards the objects of the blocks before it too. On success the
// list keeps block order and passes to the caller.
bool ZtObjectStreamReadObjects(ZtDataRef data, ZtStack* target, ZtObject*& r_objects)
{
    r_objects = nullptr;
    if (data == nullptr) return false;
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    uint64_t size = ZtDataGetLength(data);
    if (size == 0) return false;
    bool from_mac = g_ioStackFromMac;
    ZtObject* objects = nullptr;
    uint64_t offset = 0;
    bool ok = true;
    while (ok && offset < size) {
        // Assumes failure up front, so each break below counts as one; only an object that reached
        // the list sets it back.
        ok = false;
        if (size - offset < kZtObjectBlockHeaderSize) break;
        const uint8_t* block = bytes + offset;
        uint32_t version = 0;
        for (const BlockMagic& magic : kMagics)
            if (memcmp(block, magic.text, kMagicSize) == 0) version = magic.version;
        if (version == 0) break;
        // The bytes are widened to unsigned first, since a top byte of 0x80 or more shifted as a
        // plain int would reach the sign bit.
        uint32_t length = uint32_t(block[8]) << 24 | uint32_t(block[9]) << 16 | uint32_t(block[10]) << 8 |
                          uint32_t(block[11]);
        // Compares against what remains instead of adding to the offset. The header check above
        // keeps the subtraction from wrapping.
        if (length > size - offset - kZtObjectBlockHeaderSize) break;
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(block + kZtObjectBlockHeaderSize, length);
        if (handle == nullptr) break;
        ZtObject* object = nullptr;
        if (ZtObjectStreamReadObjectRecord(handle, version, target, object) == 0) {
            // A legacy block's richer records replace the poorer ones that were read before them.
            for (uint32_t richer : {5500u, 7000u}) {
                // Only 2700 blocks go on to further records. They are read in sequence from the
                // same handle, and the last good one wins: if 5500 loads and 7000 fails, the 5500
                // object is kept and the block still succeeds.
                if (version != 2700) break;
                ZtObject* better = nullptr;
                if (ZtObjectStreamReadObjectRecord(handle, richer, target, better) != 0) break;
                delete object;
                object = better;
            }
            object->AppendTo(objects);
            ok = true;
        }
        ZtFontTableClear();
        ZtFileClose(handle);
        // Steps by the stored length, not by how much was read, so unread bytes at the end of a
        // payload don't displace the next block.
        offset += kZtObjectBlockHeaderSize + uint64_t(length);
    }
    g_ioStackFromMac = from_mac;
    if (!ok) {
        DeleteAll(objects);
        DropPendingError();
        return false;
    }
    r_objects = objects;
    return true;
}
