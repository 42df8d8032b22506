// The Engine module's texts read as object references, chunk sources, and the changes of variables
// that "put" and "delete" make.

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/deleted_spans.h"
#include "engine/exec/engine.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/object_reference_text.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// Text is turned into an object by parsing it as a chunk and resolving that with errors
// suppressed, which lets callers choose between a plain false and a thrown error. A put over a
// range builds a complete new value with Replaced and stores it back, while a delete works
// directly on containers. Failures are left in the status of the ZtExecContext, set directly or by
// throwing one of these codes. Converted values are reference counted and are released here unless
// they are handed to the caller.
constexpr uint32_t kErrorNoSource = 65;
constexpr uint32_t kErrorObjectOfString = 69;
constexpr uint32_t kErrorSourceValue = 96;

// The variable-reference modes: 0 into, 1 after, 2 before.
uint32_t ModeOf(uint32_t preposition)
{
    // Any preposition other than after or before counts as into, so an unexpected value overwrites
    // instead of failing.
    return preposition == kZtPutPrepositionAfter ? 1 : preposition == kZtPutPrepositionBefore ? 2 : 0;
}

bool IsData(ZtValueRef value)
{
    // Null is answered before the type code is read, so a put onto a null value takes the text
    // path in Replaced.
    return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeData;
}

// The value with `insert` replacing [start, finish) of `current`: bytes when both are data,
// characters otherwise. Null after a failure (status 0).
ZtValueRef Replaced(ZtExecContext& context, ZtValueRef current, ZtValueRef insert, uint32_t start,
                    uint32_t finish)
{
    if (IsData(current) && IsData(insert)) {
        uint32_t length = ZtDataGetLength(ZtDataRef(current));
        // Finish is limited first and start is then limited to finish, so the unsigned difference
        // below cannot wrap. With 5 bytes, a range of 7 to 9 becomes 5 to 5 and the insert lands
        // at the end.
        finish = std::min(finish, length);
        start = std::min(start, finish);
        ZtDataRef data = nullptr;
        if (!ZtDataMutableCopy(ZtDataRef(current), data) ||
            !ZtDataReplace(data, ZtRangeMake(start, finish - start), ZtDataRef(insert))) {
            ZtValueRelease(data);
            return nullptr;
        }
        return data;
    }
    ZtStringRef text = nullptr;
    ZtStringRef replacement = nullptr;
    // A null current value is treated as empty text. The mutable copy is made first, which is why
    // a failed conversion of the insert has to release it.
    if (!context.ConvertToMutableString(current != nullptr ? current : kZtEmptyString, text)) return nullptr;
    if (!context.ConvertToString(insert, replacement)) {
        ZtValueRelease(text);
        return nullptr;
    }
    uint32_t length = ZtStringGetLength(text);
    finish = std::min(finish, length);
    start = std::min(start, finish);
    bool ok = ZtStringReplace(text, ZtRangeMake(start, finish - start), replacement);
    ZtValueRelease(replacement);
    if (!ok) {
        ZtValueRelease(text);
        return nullptr;
    }
    return text;
}

// Two containers that hold the same text: the same variable along the same keys.
bool SameContainer(const ZtContainer* a, const ZtContainer* b)
{
    // A null on either side means no match, even when both are null. The key counts must agree
    // before the loop, because it indexes both key arrays with one counter.
    if (a == nullptr || b == nullptr || a->GetVariable() != b->GetVariable() ||
        a->GetKeyCount() != b->GetKeyCount())
        return false;
    for (uint32_t i = 0; i < a->GetKeyCount(); ++i)
        if (!ZtNameIsEqualToWithOptions(a->GetKeys()[i], b->GetKeys()[i], a->GetCaseSensitive(), false))
            return false;
    return true;
}

} // namespace

void ZtEngineEvalStringAsObject(ZtExecContext& context, ZtStringRef text, bool whole, ZtObjectRef& r_object,
                                bool& r_parse_failed)
{
    r_object = ZtObjectRef{nullptr, 0};
    r_parse_failed = false;
    // The count stays raised through parsing and resolving and is lowered at the single exit; a
    // return added in between would leave errors suppressed.
    g_errorSuppression++;
    ZtChunk* chunk = text != nullptr ? ZtChunkParseObjectReference(context, text, whole) : nullptr;
    if (chunk == nullptr) {
        r_parse_failed = true;
    } else {
        // The caller's status is set aside so that HasError speaks of this resolution alone, and
        // it must be read before the old status goes back. A chunk that parses but does not
        // resolve leaves a null object with r_parse_failed still false.
        uint32_t status = context.GetStatus();
        context.SetStatus(kZtExecStatusNormal);
        ZtObjectRef object{nullptr, 0};
        chunk->ResolveObject(context, object, true);
        if (!context.HasError()) r_object = object;
        context.SetStatus(status);
        delete chunk;
    }
    g_errorSuppression--;
}

bool ZtInterfaceEvalObjectOfString(ZtExecContext& context, ZtStringRef text, ZtObject*& r_object)
{
    ZtObjectRef object{nullptr, 0};
    bool parse_failed = false;
    ZtEngineEvalStringAsObject(context, text, true, object, parse_failed);
    // Text that does not parse and text that names no object both end as null here, since
    // parse_failed is not passed on.
    r_object = object.object;
    return r_object != nullptr;
}

void ZtEngineEvalObjectOfString(ZtExecContext& context, ZtStringRef text, ZtObject*& r_object)
{
    if (!ZtInterfaceEvalObjectOfString(context, text, r_object)) {
        r_object = nullptr;
        context.Throw(kErrorObjectOfString, text);
    }
}

void ZtEngineEvalChunkSource(ZtExecContext& context, ZtExpression* expression, bool as_data,
                             ZtMarkedText& r_text)
{
    r_text = ZtMarkedText{nullptr, 0, 0, 0};
    if (expression == nullptr) {
        context.Throw(kErrorNoSource);
        return;
    }
    ZtValueRef value = nullptr;
    if (!context.EvalExprAsValueRef(expression, kErrorSourceValue, value)) return;
    bool ok;
    if (as_data) {
        ZtDataRef data = nullptr;
        ok = context.ConvertToData(value, data);
        // The span covers the whole value: 12 bytes give 0 to 12. The converted reference leaves
        // in r_text, while the evaluated value is released below.
        if (ok) r_text = ZtMarkedText{data, 0, ZtDataGetLength(data), 0};
    } else {
        ZtStringRef string = nullptr;
        ok = context.ConvertToString(value, string);
        if (ok) r_text = ZtMarkedText{string, 0, ZtStringGetLength(string), 0};
    }
    ZtValueRelease(value);
    if (!ok) {
        // The status is put back to normal so that the failure is reported under
        // kErrorSourceValue.
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(kErrorSourceValue);
    }
}

void ZtEngineExecPutIntoVariable(ZtExecContext& context, ZtValueRef value, uint32_t preposition,
                                 ZtVariableRef* variable, const ZtMarkedText* range)
{
    if (variable == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t mode = ModeOf(preposition);
    if (range == nullptr) {
        if (!variable->Set(context, value, mode)) context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t start = range->start;
    uint32_t finish = std::max(range->finish, start);
    // The mode is expressed by collapsing the range, so the variable is then set with mode 0. For
    // 3 to 7, into replaces 3 to 7, after inserts at 7 and before inserts at 3.
    if (mode == 1) start = finish;
    if (mode == 2) finish = start;
    ZtValueRef changed = Replaced(context, range->text, value, start, finish);
    if (changed == nullptr || !variable->Set(context, changed, 0)) context.SetStatus(kZtExecStatusError);
    ZtValueRelease(changed);
}

void ZtEngineExecDeleteVariableChunks(ZtExecContext& context, const ZtVariableChunkRef* chunks,
                                      uint32_t count)
{
    // Each container and the spans already deleted from it, in the coordinates of its value before
    // the first deletion.
    struct Deleted
    {
        ZtContainer* container;
        ZtDeletedSpans spans;
    };
    std::vector<Deleted> done;
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        const ZtVariableChunkRef& chunk = chunks[i];
        ZtContainer* container = nullptr;
        if (chunk.variable == nullptr || !chunk.variable->EvalContainer(context, container)) {
            ok = false;
            break;
        }
        Deleted* entry = nullptr;
        for (Deleted& other : done)
            if (SameContainer(other.container, container)) entry = &other;
        if (entry == nullptr) {
            done.push_back(Deleted{container, {}});
            entry = &done.back();
        } else {
            // The first container for a variable stays in the list and is deleted at the end; a
            // repeat of it is deleted at once.
            delete container;
        }
        uint32_t finish = std::max(chunk.finish, chunk.start);
        // Chunk offsets refer to the untouched value, so they are mapped past earlier deletions.
        // Once characters 0 to 2 are gone, a chunk at 3 to 5 is found at 1 to 3. Deletions made
        // before a failure stay made.
        ok = entry->container->DeleteRange(context, entry->spans.Map(chunk.start), entry->spans.Map(finish));
        entry->spans.Add(chunk.start, finish);
    }
    for (Deleted& entry : done)
        delete entry.container;
    if (!ok) context.SetStatus(kZtExecStatusError);
}
