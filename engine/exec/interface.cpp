// The Interface module: the core statements' operations (stand-ins where the object model is needed).

#include "engine/exec/interface.h"

#include "engine/exec/chunk_iterators.h"
#include "engine/exec/sort.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

void ZtInterfaceExecFind(ZtExecContext&, uint32_t, ZtStringRef, ZtExpression*) {}
void ZtInterfaceExecMarkCardsConditional(ZtExecContext&, ZtExpression*) {}
void ZtInterfaceExecUnmarkCardsConditional(ZtExecContext&, ZtExpression*) {}
void ZtInterfaceExecMarkFind(ZtExecContext&, uint32_t, ZtStringRef, ZtExpression*) {}
void ZtInterfaceExecUnmarkFind(ZtExecContext&, uint32_t, ZtStringRef, ZtExpression*) {}

void ZtInterfaceExecSortCardsOfStack(ZtExecContext& context, ZtObject*, bool, uint32_t, ZtExpression*, bool)
{
    context.Throw(551);
}

void ZtInterfaceExecSortField(ZtExecContext& context, ZtObject*, uint32_t, uint32_t, bool, uint32_t,
                              ZtExpression*)
{
    context.Throw(551);
}

void ZtInterfaceExecSortContainer(ZtExecContext& context, ZtStringRef text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, ZtExpression* key, ZtStringRef& r_sorted)
{
    if (ZtStringIsEmpty(text)) {
        r_sorted = ZtRetain(text);
        return;
    }
    bool items = chunk_type == kZtChunkTypeItem;
    ZtStringRef delimiter = items ? context.GetItemDelimiter() : context.GetLineDelimiter();
    ZtChunkIterator* iterator =
        ZtChunkIteratorCreateForContext(context, text, items ? kZtChunkTypeItem : kZtChunkTypeLine);
    if (iterator == nullptr) {
        context.Throw(551);
        return;
    }
    // The chunks, then the same values in their sorted order.
    ZtValueRef* values = nullptr;
    uint32_t count = 0, capacity = 0;
    bool ok = true;
    while (ok && iterator->Next()) {
        if (count == capacity) {
            uint32_t old = capacity;
            capacity = capacity == 0 ? 64 : capacity * 2;
            ok = ZtMemoryResizeArray(capacity, values, old);
            if (!ok) break;
        }
        ZtStringRef chunk = nullptr;
        ok = ZtStringCopySubstring(text, iterator->GetChunkRange(), chunk);
        if (ok) values[count++] = chunk;
    }
    delete iterator;
    ZtValueRef* sorted_values = nullptr;
    ok = ok && ZtMemoryNewArray(count, sorted_values) &&
         ZtSortValueList(context, values, count, key, ascending ? kZtSortAscending : kZtSortDescending, type,
                         sorted_values);
    ZtStringRef sorted = nullptr;
    ok = ok && ZtStringCreateMutable(0, sorted);
    for (uint32_t i = 0; ok && i < count; i++) {
        if (i > 0) ok = ZtStringAppend(sorted, delimiter);
        ok = ok && ZtStringAppend(sorted, ZtStringRef(sorted_values[i]));
    }
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(values[i]);
    ZtMemoryDeleteArray(values);
    ZtMemoryDeleteArray(sorted_values);
    if (!ok) {
        ZtValueRelease(sorted);
        if (!context.HasError()) context.Throw(551);
        return;
    }
    r_sorted = sorted;
}

void ZtInterfaceExecResetTemplate(ZtExecContext&, uint32_t) {}
namespace {

// "it" becomes the image's long id, or empty without an image or when the id cannot be made.
void PutImageIntoIt(ZtExecContext& context, ZtObject* image)
{
    ZtStringRef id = nullptr;
    if (image != nullptr && !image->GetLongId(id)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        id = nullptr;
    }
    context.SetItToValue(id != nullptr ? ZtValueRef(id) : ZtValueRef(kZtEmptyString));
    ZtValueRelease(id);
}

} // namespace

void ZtInterfaceExecResolveImageById(ZtExecContext& context, ZtObject* object, uint32_t id)
{
    PutImageIntoIt(context, object != nullptr ? object->ResolveImageById(id) : nullptr);
}

void ZtInterfaceExecResolveImageByName(ZtExecContext& context, ZtObject* object, ZtStringRef name)
{
    PutImageIntoIt(context,
                   object != nullptr ? object->ResolveImageByName(name) : nullptr);
}
