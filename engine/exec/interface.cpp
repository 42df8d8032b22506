// The Interface module: the core statements' operations (stand-ins where the object model is needed).

#include "engine/exec/interface.h"

#include <algorithm>
#include <vector>

#include "engine/exec/chunk_iterators.h"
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

namespace {

struct SortEntry
{
    ZtStringRef text;
    double number;
    bool is_number;
};

} // namespace

void ZtInterfaceExecSortContainer(ZtExecContext& context, ZtStringRef text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, ZtExpression*, ZtStringRef& r_sorted)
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
    std::vector<SortEntry> entries;
    bool ok = true;
    while (ok && iterator->Next()) {
        SortEntry entry{nullptr, 0, false};
        ok = ZtStringCopySubstring(text, iterator->GetChunkRange(), entry.text);
        if (!ok) break;
        if (type == kZtSortNumeric) {
            uint32_t status = context.GetStatus();
            entry.is_number = !ZtStringIsEmpty(entry.text) && context.ConvertToReal(entry.text, entry.number);
            context.SetStatus(status);
        }
        entries.push_back(entry);
    }
    delete iterator;
    ZtStringOptions options =
        type == kZtSortBinary ? kZtStringOptionCompareExact : context.GetStringComparisonType();
    auto before = [&](const SortEntry& a, const SortEntry& b) {
        if (type == kZtSortNumeric) {
            if (a.is_number != b.is_number) return !a.is_number;
            if (a.is_number) return a.number < b.number;
        }
        return ZtStringCompareTo(a.text, b.text, options) < 0;
    };
    if (ok) {
        if (ascending)
            std::stable_sort(entries.begin(), entries.end(), before);
        else
            std::stable_sort(entries.begin(), entries.end(),
                             [&](const SortEntry& a, const SortEntry& b) { return before(b, a); });
    }
    ZtStringRef sorted = nullptr;
    ok = ok && ZtStringCreateMutable(0, sorted);
    for (size_t i = 0; ok && i < entries.size(); i++) {
        if (i > 0) ok = ZtStringAppend(sorted, delimiter);
        ok = ok && ZtStringAppend(sorted, entries[i].text);
    }
    for (SortEntry& entry : entries)
        ZtValueRelease(entry.text);
    if (!ok) {
        ZtValueRelease(sorted);
        context.Throw(551);
        return;
    }
    r_sorted = sorted;
}

void ZtInterfaceExecResetTemplate(ZtExecContext&, uint32_t) {}
void ZtInterfaceExecResolveImageById(ZtExecContext&, ZtObject*, uint32_t) {}
void ZtInterfaceExecResolveImageByName(ZtExecContext&, ZtObject*, ZtStringRef) {}
