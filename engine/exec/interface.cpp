// The Interface module: the core statements' operations.

#include "engine/exec/interface.h"

#include "engine/exec/chunk_iterators.h"
#include "engine/exec/sort.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

void ZtInterfaceExecSortContainer(ZtExecContext& context, ZtStringRef text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, ZtExpression* key, ZtStringRef& r_sorted)
{
    if (ZtStringIsEmpty(text)) {
        r_sorted = ZtRetain(text);
        return;
    }
    bool items = chunk_type == kZtChunkTypeItem;
    ZtStringRef delimiter = items ? context.GetItemDelimiter() : context.GetLineDelimiter();
    if (delimiter == nullptr || ZtStringIsEmpty(delimiter)) {
        context.Throw(551);
        return;
    }
    // The pieces between every occurrence of the delimiter; an empty last line (the text ended with
    // the delimiter) takes no part and the delimiter ends the sorted text again. An empty last item
    // is sorted like any other.
    ZtValueRef* values = nullptr;
    uint32_t count = 0, capacity = 0;
    bool ok = true;
    uint32_t length = ZtStringGetLength(text);
    uint32_t at = 0;
    bool trailing = false;
    while (ok) {
        ZtRange found = {0, 0};
        bool more = ZtStringFind(text, ZtRangeMake(at, length - at), delimiter, kZtStringOptionCompareExact, &found) &&
                    found.length > 0;
        uint32_t piece_end = more ? found.offset : length;
        if (!more && !items && at == length && count > 0) {
            trailing = true;
            break;
        }
        if (count == capacity) {
            uint32_t old = capacity;
            capacity = capacity == 0 ? 64 : capacity * 2;
            ok = ZtMemoryResizeArray(capacity, values, old);
            if (!ok) break;
        }
        ZtStringRef piece = nullptr;
        ok = ZtStringCopySubstring(text, ZtRangeMake(at, piece_end - at), piece);
        if (ok) values[count++] = piece;
        if (!more) break;
        at = found.offset + found.length;
    }
    ZtValueRef* sorted_values = nullptr;
    ok = ok && ZtMemoryNewArray(count, sorted_values) &&
         ZtSortValueList(context, values, count, key, ascending ? kZtSortAscending : kZtSortDescending, type,
                         sorted_values);
    ZtStringRef sorted = nullptr;
    ok = ok && !context.HasError() && ZtStringCreateMutable(0, sorted);
    for (uint32_t i = 0; ok && i < count; i++) {
        if (i > 0) ok = ZtStringAppend(sorted, delimiter);
        ok = ok && ZtStringAppend(sorted, ZtStringRef(sorted_values[i]));
    }
    if (ok && trailing) ok = ZtStringAppend(sorted, delimiter);
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(values[i]);
    ZtMemoryDeleteArray(values);
    ZtMemoryDeleteArray(sorted_values);
    if (!ok) {
        ZtValueRelease(sorted);
        // Lack of memory stops the statement without an error number of its own.
        if (ZtErrorIsPending())
            context.SetStatus(kZtExecStatusError);
        else if (!context.HasError())
            context.Throw(551);
        return;
    }
    r_sorted = sorted;
}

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
