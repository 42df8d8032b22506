// Sorting the cards of a stack and the lines or items of a field, finding text on cards, marking
// cards by a condition or a find, and putting text into fields and other objects.

#include <algorithm>

#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/sort.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"

namespace {

enum : uint32_t
{
    kPrepositionAfter = 1,
    kPrepositionBefore = 4,
    kPropertyText = 567,
    kPropertyUnicodeText = 568,
};

void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

ZtField* AsField(ZtObject* object)
{
    return object != nullptr && object->GetType() == kZtChunkTypeField ? static_cast<ZtField*>(object)
                                                                       : nullptr;
}

// `text` with [start, finish) (clamped) replaced by `insert`, as a new string; false when memory ran
// out.
bool Splice(ZtStringRef text, uint32_t start, uint32_t finish, ZtStringRef insert, ZtStringRef& r_result)
{
    uint32_t length = ZtStringGetLength(text);
    start = std::min(start, length);
    finish = std::clamp(finish, start, length);
    ZtStringRef copy = nullptr;
    if (!ZtStringMutableCopy(text, copy)) return false;
    if (!ZtStringReplace(copy, ZtRangeMake(start, finish - start), insert)) {
        ZtValueRelease(copy);
        return false;
    }
    r_result = copy;
    return true;
}

// The range a preposition puts text at: "into" the range itself, "after" its end, "before" its start.
void AdjustForPreposition(uint32_t preposition, uint32_t& x_start, uint32_t& x_finish)
{
    if (preposition == kPrepositionAfter)
        x_start = x_finish;
    else if (preposition == kPrepositionBefore)
        x_finish = x_start;
}

} // namespace

// ---- Sorting.

void ZtInterfaceExecSortCardsOfStack(ZtExecContext& context, ZtObject* object, bool ascending, uint32_t type,
                                     ZtExpression* key, bool marked_only)
{
    ZtStack* stack = object != nullptr && object->GetType() == kZtChunkTypeStack
                         ? static_cast<ZtStack*>(object)
                         : g_defaultStack;
    if (stack == nullptr || !stack->SortCards(context, ascending ? kZtSortAscending : kZtSortDescending, type,
                                              key, marked_only)) {
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(551);
    }
}

void ZtInterfaceExecSortField(ZtExecContext& context, ZtObject* object, uint32_t part, uint32_t chunk_type,
                              bool ascending, uint32_t type, ZtExpression* key)
{
    ZtField* field = AsField(object);
    if (field == nullptr) {
        context.Throw(551);
        return;
    }
    // The field sorts its own paragraphs, so lines move with their styles; `part` names the card.
    const bool sorted =
        field->Sort(context, part, chunk_type, ascending ? kZtSortAscending : kZtSortDescending, type, key);
    if (context.GetStatus() != kZtExecStatusNormal) return;
    if (!sorted) {
        DropPendingError();
        context.Throw(551);
    }
}

// ---- Finding and marking.

void ZtInterfaceExecFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field)
{
    if (ZtStringIsEmpty(text)) {
        // The last found text is no longer marked.
        g_foundField = nullptr;
        context.SetTheResultToCString("not found");
        return;
    }
    if (g_defaultStack != nullptr) g_defaultStack->Find(context, mode, text, field);
}

void ZtInterfaceExecMarkCardsWhere(ZtExecContext& context, ZtExpression* condition)
{
    if (g_defaultStack != nullptr) g_defaultStack->MarkCardsWhere(context, condition, true);
}

void ZtInterfaceExecUnmarkCardsWhere(ZtExecContext& context, ZtExpression* condition)
{
    if (g_defaultStack != nullptr) g_defaultStack->MarkCardsWhere(context, condition, false);
}

void ZtInterfaceExecMarkCardsByFinding(ZtExecContext& context, uint32_t mode, ZtStringRef text,
                                       ZtExpression* field)
{
    if (g_defaultStack != nullptr) g_defaultStack->MarkCardsByFinding(context, mode, text, field, true);
}

void ZtInterfaceExecUnmarkCardsByFinding(ZtExecContext& context, uint32_t mode, ZtStringRef text,
                                         ZtExpression* field)
{
    if (g_defaultStack != nullptr) g_defaultStack->MarkCardsByFinding(context, mode, text, field, false);
}

// ---- Containers.

void ZtInterfaceExecPutIntoField(ZtExecContext& context, ZtStringRef text, uint32_t preposition,
                                 ZtObjectRef object, bool has_chunk, ZtStringRef padded, uint32_t start,
                                 uint32_t finish, uint32_t padding)
{
    ZtField* field = AsField(object.object);
    if (field == nullptr) {
        context.Throw(85);
        return;
    }
    if (!has_chunk && preposition != kPrepositionAfter && preposition != kPrepositionBefore) {
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = text;
        field->SetProperty(context, object.part_id, kPropertyText, nullptr, false, value);
        return;
    }
    // A chunk beyond the end of the text was marked in the text padded with the missing line and
    // item delimiters: the field takes them first, so that its text becomes the padded text.
    if (!ZtFieldChunkFinishMark(context, field, object.part_id, padded, start, finish, padding, start,
                                finish)) {
        context.Throw(85);
        return;
    }
    AdjustForPreposition(preposition, start, finish);
    // The field's own replacement keeps the styles of the text around the range.
    if (!field->ReplaceRange(object.part_id, start, finish, text)) {
        DropPendingError();
        context.Throw(85);
    }
}

void ZtInterfaceExecPutUnicodeIntoField(ZtExecContext& context, ZtDataRef data, uint32_t preposition,
                                        ZtObjectRef object, bool has_chunk, ZtStringRef padded,
                                        uint32_t start, uint32_t finish, uint32_t padding)
{
    ZtField* field = AsField(object.object);
    if (field == nullptr) {
        context.Throw(85);
        return;
    }
    if (!has_chunk && preposition != kPrepositionAfter && preposition != kPrepositionBefore) {
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeDataRef;
        value.dataref_value = data;
        field->SetProperty(context, object.part_id, kPropertyUnicodeText, nullptr, false, value);
        return;
    }
    // The data is UTF-16 text in host byte order; every character it holds goes into the field.
    ZtStringRef text = nullptr;
    if (!ZtStringDecode(data, kZtStringEncodingUTF16, false, text)) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtInterfaceExecPutIntoField(context, text, preposition, object, has_chunk, padded, start, finish,
                                padding);
    ZtValueRelease(text);
}

void ZtInterfaceExecPutIntoObject(ZtExecContext& context, ZtStringRef text, uint32_t preposition,
                                  ZtObjectRef object, bool has_current, ZtStringRef current, uint32_t start,
                                  uint32_t finish)
{
    if (object.object == nullptr) return;
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeStringRef;
    if (!has_current && preposition != kPrepositionAfter && preposition != kPrepositionBefore) {
        value.stringref_value = text;
        object.object->SetProperty(context, object.part_id, kPropertyText, nullptr, false, value);
        return;
    }
    ZtStringRef current_text = nullptr;
    if (has_current) {
        current_text = ZtRetain(current != nullptr ? current : kZtEmptyString);
    } else {
        // The whole text: before it or after it.
        ZtValueRef read = nullptr;
        ZtInterfaceEvalTextOfContainer(context, object, read);
        bool converted = read != nullptr && context.ConvertToString(read, current_text);
        ZtValueRelease(read);
        if (!converted) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        start = 0;
        finish = ZtStringGetLength(current_text);
    }
    AdjustForPreposition(preposition, start, finish);
    ZtStringRef result = nullptr;
    bool ok = Splice(current_text, start, finish, text, result);
    ZtValueRelease(current_text);
    if (!ok) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    value.stringref_value = result;
    object.object->SetProperty(context, object.part_id, kPropertyText, nullptr, false, value);
    ZtValueRelease(result);
}

void ZtInterfaceExecPutValueIntoObject(ZtExecContext& context, const ZtExecValue& value, uint32_t preposition,
                                       ZtObjectRef object, bool has_current, ZtStringRef current,
                                       uint32_t start, uint32_t finish)
{
    if (object.object == nullptr) return;
    // Into the whole object the value goes to the setter as it is, so that binary data (an image's
    // or a clip's content) keeps its bytes.
    if (!has_current && preposition != kPrepositionAfter && preposition != kPrepositionBefore) {
        object.object->SetProperty(context, object.part_id, kPropertyText, nullptr, false, value);
        return;
    }
    ZtExecValue copy = ZtExecValueMakeNone();
    ZtExecValue converted = ZtExecValueMakeNone();
    if (!ZtExecValueCopy(value, copy)) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (!ZtExecValueConvert(context, copy, kZtExecValueTypeStringRef, converted)) {
        if (context.GetStatus() == kZtExecStatusNormal) context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtInterfaceExecPutIntoObject(context, converted.stringref_value, preposition, object, has_current,
                                 current, start, finish);
    ZtValueRelease(converted.stringref_value);
}

void ZtInterfaceExecReplaceInField(ZtExecContext& context, ZtStringRef pattern, ZtStringRef replacement,
                                   const ZtTextChunkRef& chunk, bool)
{
    ZtField* field = AsField(chunk.object);
    if (field == nullptr || ZtStringIsEmpty(pattern)) return;
    // The text searched stays as it was while the field changes under the replacements.
    ZtStringRef searched = nullptr;
    if (chunk.text != nullptr) {
        searched = ZtRetain(chunk.text);
    } else if (!field->CopyText(searched)) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t length = ZtStringGetLength(searched);
    uint32_t start = std::min(chunk.start, length);
    uint32_t finish = std::clamp(chunk.finish, start, length);
    // Each occurrence is replaced in the field's own text, so the styles of everything else stay;
    // the field's offsets move by what the replacements before added or removed.
    int64_t shift = 0;
    uint32_t at = start;
    bool ok = true;
    ZtRange found;
    uint32_t replacement_length = ZtStringGetLength(replacement);
    while (ok && at < finish &&
           ZtStringFind(searched, ZtRangeMake(at, finish - at), pattern, context.GetStringComparisonType(),
                        &found)) {
        if (found.length == 0) break;
        uint32_t from = uint32_t(int64_t(found.offset) + shift);
        ok = field->ReplaceRange(chunk.part, from, from + found.length, replacement);
        shift += int64_t(replacement_length) - int64_t(found.length);
        at = found.offset + found.length;
    }
    ZtValueRelease(searched);
    if (!ok) {
        DropPendingError();
        context.Throw(85);
    }
}
