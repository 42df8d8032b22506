// Fuzzes the reader of in-memory object blocks (the clipboard's object format): any bytes, read as
// a series of blocks. What reads is written again as one block per object.

#include <cstdint>
#include <cstdlib>

#include "engine/core/globals.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"

static volatile size_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 262144) return 0;
    ZtDataRef bytes = nullptr;
    if (!ZtDataCreateWithBytes(data, uint32_t(size), bytes)) return 0;
    ZtStack target;
    ZtObject* objects = nullptr;
    if (ZtObjectStreamReadObjects(bytes, &target, objects)) {
        ZtObjectStreamWriter* writer = ZtObjectStreamWriterCreate(false);
        for (ZtObject* object = objects; writer != nullptr;) {
            ZtObjectStreamWriteObject(writer, object, 0);
            object = static_cast<ZtObject*>(object->Next());
            if (object == objects) break;
        }
        ZtDataRef written = nullptr;
        ZtObjectStreamWriterFinish(writer, written);
        s_sink = written != nullptr ? ZtDataGetLength(written) : 0;
        ZtValueRelease(written);
        while (objects != nullptr)
            delete objects->Remove(objects);
    }
    ZtValueRelease(bytes);
    return 0;
}
