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
    ZtStringRef* pieces = nullptr;
    uint32_t count = 0;
    bool ok = ZtStringSplitByString(text, delimiter, pieces, count);
    bool trailing = false;
    if (ok && !items && count > 1 && ZtStringIsEmpty(pieces[count - 1])) {
        ZtValueRelease(pieces[--count]);
        trailing = true;
    }
    ZtValueRef* values = nullptr;
    ZtValueRef* sorted_values = nullptr;
    ok = ok && ZtMemoryNewArray(count, values);
    for (uint32_t i = 0; ok && i < count; i++)
        values[i] = pieces[i];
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
        ZtValueRelease(pieces[i]);
    ZtMemoryDeleteArray(pieces);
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
