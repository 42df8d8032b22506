// The Interface module: the core statements' operations.

#include "engine/exec/interface.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "engine/exec/chunk_iterators.h"
#include "engine/exec/sort.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// Lines or items of native text split at a native delimiter and sorted without a key expression, as
// text or as numbers: the pieces stay ranges of the text and the sorted text is joined from them,
// with no string made per piece. `r_done` false (nothing done, nothing pending) when the text, the
// delimiter or the sort takes the general way; false when memory ran out (the error pending).
bool SortNativeContainer(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter, bool items,
                         bool ascending, uint32_t type, ZtStringRef& r_sorted, bool& r_done)
{
    r_done = false;
    const ZtNativeChar* chars = ZtStringGetNativeCharPtr(text);
    const ZtNativeChar* mark = ZtStringGetNativeCharPtr(delimiter);
    if (chars == nullptr || mark == nullptr || (type != kZtSortTypeText && type != kZtSortTypeNumeric))
        return true;
    uint32_t length = ZtStringGetLength(text);
    uint32_t mark_length = ZtStringGetLength(delimiter);
    std::string_view whole(reinterpret_cast<const char*>(chars), length);
    std::string_view sought(reinterpret_cast<const char*>(mark), mark_length);
    std::vector<ZtRange> pieces;
    std::vector<uint32_t> order;
    try {
        // The pieces between every occurrence of the delimiter, as the general way splits.
        for (size_t at = 0;;) {
            size_t found = whole.find(sought, at);
            size_t end = found == std::string_view::npos ? length : found;
            pieces.push_back(ZtRangeMake(uint32_t(at), uint32_t(end - at)));
            if (found == std::string_view::npos) break;
            at = found + mark_length;
        }
        order.resize(pieces.size());
    } catch (const std::bad_alloc&) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    bool trailing = !items && pieces.size() > 1 && pieces.back().length == 0;
    if (trailing) pieces.pop_back();
    uint32_t count = uint32_t(pieces.size());
    bool sorted_here = false;
    if (!ZtSortNativeRanges(context, text, pieces.data(), count,
                            ascending ? kZtSortAscending : kZtSortDescending, type, order.data(),
                            sorted_here))
        return false;
    if (!sorted_here) return true;
    // Copying a mutable text for its keys may have moved its bytes.
    chars = ZtStringGetNativeCharPtr(text);
    if (chars == nullptr) return true;
    // The same pieces and delimiters as the text: the sorted text is as long as it, joined in one
    // block and appended at once.
    ZtNativeChar* joined = nullptr;
    if (!ZtMemoryAllocateTyped(size_t(length), joined)) return false;
    ZtNativeChar* out = joined;
    for (uint32_t i = 0; i < count; i++) {
        if (i > 0) out = static_cast<ZtNativeChar*>(std::memcpy(out, mark, mark_length)) + mark_length;
        const ZtRange& piece = pieces[order[i]];
        out = static_cast<ZtNativeChar*>(std::memcpy(out, chars + piece.offset, piece.length)) + piece.length;
    }
    if (trailing) std::memcpy(out, mark, mark_length);
    ZtStringRef sorted = nullptr;
    bool ok = ZtStringCreateMutable(length, sorted) && ZtStringAppendNativeChars(sorted, joined, length);
    ZtMemoryDeallocate(joined);
    if (!ok) {
        ZtValueRelease(sorted);
        return false;
    }
    r_sorted = sorted;
    r_done = true;
    return true;
}

} // namespace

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
    if (key == nullptr) {
        bool done = false;
        if (!SortNativeContainer(context, text, delimiter, items, ascending, type, r_sorted, done)) {
            // Lack of memory stops the statement without an error number of its own.
            context.SetStatus(kZtExecStatusError);
            return;
        }
        if (done) return;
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
    PutImageIntoIt(context, object != nullptr ? object->ResolveImageByName(name) : nullptr);
}
