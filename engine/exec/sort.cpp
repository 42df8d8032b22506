// Sort keys by type and the stable merge sort of both sort entry points.

#include "engine/exec/sort.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"

namespace {

void DiscardError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

bool IsWhiteSpace(ZtChar c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// A stable top-down merge sort of `order` (n entries) with `scratch` of n entries; `before` answers
// whether its left argument may come first (left <= right ascending, left >= right descending).
template <typename Element, typename Before>
void MergeSort(Element* order, Element* scratch, uint32_t n, const Before& before)
{
    if (n < 2) return;
    uint32_t half = n / 2;
    MergeSort(order, scratch, half, before);
    MergeSort(order + half, scratch, n - half, before);
    uint32_t left = 0, right = half, out = 0;
    while (left < half && right < n) {
        if (before(order[left], order[right]))
            scratch[out++] = order[left++];
        else
            scratch[out++] = order[right++];
    }
    while (left < half)
        scratch[out++] = order[left++];
    while (right < n)
        scratch[out++] = order[right++];
    for (uint32_t i = 0; i < n; ++i)
        order[i] = scratch[i];
}

template <typename Key, typename Compare>
bool SortIndices(std::vector<uint32_t>& x_order, const std::vector<Key>& keys, uint32_t direction,
                 const Compare& compare)
{
    std::vector<uint32_t> scratch;
    try {
        scratch.resize(x_order.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool ascending = direction == kZtSortAscending;
    MergeSort(x_order.data(), scratch.data(), uint32_t(x_order.size()), [&](uint32_t a, uint32_t b) {
        int c = compare(keys[a], keys[b]);
        return ascending ? c <= 0 : c >= 0;
    });
    return true;
}

int CompareDoubles(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// "each" holds the value while the key expression runs; errors stay out of the lists. Null when the
// expression failed.
ZtValueRef EvaluateKey(ZtExecContext& context, ZtExpression* key, ZtValueRef value)
{
    if (g_eachVariable != nullptr && !g_eachVariable->Set(context, value, kZtVariableSetInto)) {
        DiscardError();
        return nullptr;
    }
    ++g_errorSuppression;
    uint32_t status = context.GetStatus();
    ZtExecValue result = ZtExecValueMakeNone();
    key->Eval(context, result);
    ZtValueRef answer = nullptr;
    bool ok = !context.HasError() && ZtExecValueToValueRef(context, result, answer);
    if (!ok) {
        ZtExecValueRelease(result);
        answer = nullptr;
        DiscardError();
    }
    context.SetStatus(status);
    --g_errorSuppression;
    return answer;
}

double NumericKey(ZtExecContext& context, ZtValueRef key)
{
    if (key == nullptr) return kZtSortLowestKey;
    ZtStringRef text = nullptr;
    if (ZtValueGetTypeCode(key) == kZtValueTypeCodeString &&
        ZtStringGetLength(static_cast<ZtStringRef>(key)) == 0)
        return kZtSortLowestKey;
    double number = 0;
    uint32_t status = context.GetStatus();
    if (context.ConvertToReal(key, number)) return number;
    DiscardError();
    context.SetStatus(status);
    if (!context.ConvertToString(key, text)) {
        DiscardError();
        context.SetStatus(status);
        return kZtSortLowestKey;
    }
    double leading = kZtSortLowestKey;
    if (!ZtSortLeadingNumber(text, leading)) leading = kZtSortLowestKey;
    ZtValueRelease(text);
    return leading;
}

ZtStringRef TextKey(ZtExecContext& context, ZtValueRef key, ZtStringOptions options)
{
    ZtStringRef text = nullptr;
    uint32_t status = context.GetStatus();
    if (key == nullptr || !context.ConvertToString(key, text)) {
        DiscardError();
        context.SetStatus(status);
        return static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
    }
    if (options == kZtStringOptionCompareExact) return text;
    ZtStringRef folded = nullptr;
    if (!ZtStringMutableCopyAndRelease(text, folded)) {
        // The copy failed: the text is still ours.
        ZtValueRelease(text);
        DiscardError();
        return static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
    }
    if (!ZtStringFold(folded, options)) {
        ZtValueRelease(folded);
        DiscardError();
        return static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
    }
    return folded;
}

// Seconds since 1970 of a key in any date or time form, else the lowest key.
double DateTimeKey(ZtExecContext& context, ZtValueRef key)
{
    if (key == nullptr) return kZtSortLowestKey;
    uint32_t status = context.GetStatus();
    ZtDateTimeFields fields;
    double seconds = kZtSortLowestKey;
    if (!ZtDateTimeParse(context, key, kZtDateTimeFormAny, kZtDateTimeFormAny, fields) ||
        !ZtDateTimeToSeconds(fields, seconds))
        seconds = kZtSortLowestKey;
    DiscardError();
    context.SetStatus(status);
    return seconds;
}

// The collator of the user's locale at the strength the comparison options give.
class Collator
{
public:
    ~Collator()
    {
        if (m_collator != nullptr) ZtUnicodeDestroyCollator(m_collator);
    }
    bool Create(ZtStringOptions options)
    {
        ZtLocaleRef locale = nullptr;
        if (!ZtDateTimeGetUserLocale(locale)) return false;
        bool made = ZtUnicodeCreateCollator(locale, ZtUnicodeCollateOptionsFromStringOptions(options), m_collator);
        ZtLocaleRelease(locale);
        return made;
    }
    // The collation key of the text as data; false when memory runs out.
    bool SortKey(ZtStringRef text, ZtDataRef& r_key) const
    {
        const ZtChar* chars = ZtStringGetCharPtr(text);
        if (chars == nullptr) return false;
        uint8_t* bytes = nullptr;
        uint32_t count = 0;
        if (!ZtUnicodeCreateSortKey(m_collator, chars, ZtStringGetLength(text), bytes, count)) return false;
        if (count == 0) {
            ZtMemoryDeallocate(bytes);
            r_key = static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
            return true;
        }
        if (ZtDataCreateWithBytesAndRelease(bytes, count, r_key)) return true;
        ZtMemoryDeallocate(bytes);
        return false;
    }
    int Compare(ZtStringRef a, ZtStringRef b) const
    {
        const ZtChar* a_chars = ZtStringGetCharPtr(a);
        const ZtChar* b_chars = ZtStringGetCharPtr(b);
        if (a_chars == nullptr || b_chars == nullptr) {
            DiscardError();
            return int(ZtStringCompareTo(a, b, kZtStringOptionCompareExact));
        }
        return ZtUnicodeCollateWith(m_collator, a_chars, ZtStringGetLength(a), b_chars, ZtStringGetLength(b));
    }

private:
    ZtUnicodeCollatorRef m_collator = nullptr;
};

ZtDataRef DataKey(ZtExecContext& context, ZtValueRef key)
{
    ZtDataRef data = nullptr;
    uint32_t status = context.GetStatus();
    if (key == nullptr || !context.ConvertToData(key, data)) {
        DiscardError();
        context.SetStatus(status);
        return static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
    }
    return data;
}

} // namespace

bool ZtSortLeadingNumber(ZtStringRef text, double& r_number)
{
    uint32_t length = ZtStringGetLength(text), start = 0;
    while (start < length && IsWhiteSpace(ZtStringGetCharAtIndex(text, start)))
        ++start;
    char buffer[64];
    uint32_t n = 0;
    for (uint32_t i = start; i < length && n + 1 < sizeof buffer; ++i) {
        ZtChar c = ZtStringGetCharAtIndex(text, i);
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) break;
        buffer[n++] = char(c);
    }
    buffer[n] = 0;
    if (n == 0) return false;
    char* end = nullptr;
    double value = std::strtod(buffer, &end);
    if (end == buffer) return false;
    r_number = value;
    return true;
}

bool ZtSortValueList(ZtExecContext& context, const ZtValueRef* values, uint32_t count, ZtExpression* key,
                     uint32_t direction, uint32_t type, ZtValueRef* r_sorted)
{
    for (uint32_t i = 0; i < count; ++i)
        r_sorted[i] = values[i];
    if (count < 2 || type < kZtSortTypeText || type > kZtSortTypeDateTime) return true;
    std::vector<uint32_t> order;
    std::vector<ZtValueRef> keys;
    try {
        order.resize(count);
        keys.resize(count, nullptr);
    } catch (const std::bad_alloc&) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        order[i] = i;
        ZtValueRef computed = key != nullptr ? EvaluateKey(context, key, values[i]) : nullptr;
        keys[i] = computed != nullptr ? computed : static_cast<ZtValueRef>(ZtRetain(values[i]));
    }
    ZtStringOptions options = context.GetStringComparisonType();
    bool ok = true;
    switch (type) {
    case kZtSortTypeNumeric:
    case kZtSortTypeDateTime: {
        std::vector<double> numbers;
        try {
            numbers.resize(count);
        } catch (const std::bad_alloc&) {
            ok = false;
            break;
        }
        for (uint32_t i = 0; i < count; ++i)
            numbers[i] = type == kZtSortTypeNumeric ? NumericKey(context, keys[i]) : DateTimeKey(context, keys[i]);
        ok = SortIndices(order, numbers, direction, CompareDoubles);
        break;
    }
    case kZtSortTypeInternational: {
        // Collation keys compare in data order as the collator orders their texts.
        Collator collator;
        std::vector<ZtDataRef> collation;
        try {
            collation.resize(count, nullptr);
        } catch (const std::bad_alloc&) {
            ok = false;
            break;
        }
        ok = collator.Create(options);
        for (uint32_t i = 0; ok && i < count; ++i) {
            ZtStringRef text = TextKey(context, keys[i], kZtStringOptionCompareExact);
            ok = collator.SortKey(text, collation[i]);
            ZtValueRelease(text);
        }
        if (ok)
            ok = SortIndices(order, collation, direction,
                             [](ZtDataRef a, ZtDataRef b) { return int(ZtDataCompareTo(a, b)); });
        for (ZtDataRef d : collation)
            ZtValueRelease(d);
        if (!ok) DiscardError();
        break;
    }
    case kZtSortTypeBinary: {
        std::vector<ZtDataRef> data(count, nullptr);
        for (uint32_t i = 0; i < count; ++i)
            data[i] = DataKey(context, keys[i]);
        ok = SortIndices(order, data, direction,
                         [](ZtDataRef a, ZtDataRef b) { return int(ZtDataCompareTo(a, b)); });
        for (ZtDataRef d : data)
            ZtValueRelease(d);
        break;
    }
    default: {
        // Text: folded as the comparison options say, then code-unit order.
        std::vector<ZtStringRef> strings(count, nullptr);
        for (uint32_t i = 0; i < count; ++i)
            strings[i] = TextKey(context, keys[i], options);
        ok = SortIndices(order, strings, direction, [](ZtStringRef a, ZtStringRef b) {
            return int(ZtStringCompareTo(a, b, kZtStringOptionCompareExact));
        });
        for (ZtStringRef s : strings)
            ZtValueRelease(s);
        break;
    }
    }
    for (ZtValueRef k : keys)
        ZtValueRelease(k);
    if (!ok) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        r_sorted[i] = values[order[i]];
    return true;
}

bool ZtSortAddKeyedItem(ZtExecContext& context, ZtSortKeyedItem* items, uint32_t& x_count, uint32_t type,
                        ZtValueRef value, ZtExpression* key)
{
    ZtValueRef source =
        key != nullptr ? EvaluateKey(context, key, value) : static_cast<ZtValueRef>(ZtRetain(value));
    ZtValueRef computed = nullptr;
    switch (type) {
    case kZtSortTypeNumeric:
    case kZtSortTypeDateTime: {
        ZtNumberRef number = nullptr;
        double real = type == kZtSortTypeNumeric ? NumericKey(context, source) : DateTimeKey(context, source);
        if (!ZtNumberCreateWithReal(real, number)) {
            ZtValueRelease(source);
            return false;
        }
        computed = number;
        break;
    }
    case kZtSortTypeBinary: {
        ZtDataRef data = nullptr;
        uint32_t status = context.GetStatus();
        if (source != nullptr && context.ConvertToData(source, data)) {
            computed = data;
            break;
        }
        DiscardError();
        context.SetStatus(status);
        [[fallthrough]];
    }
    default:
        computed = TextKey(context, source, context.GetStringComparisonType());
        break;
    }
    ZtValueRelease(source);
    items[x_count].key = computed;
    items[x_count].item = nullptr;
    ++x_count;
    return true;
}

bool ZtSortKeyedItems(ZtSortKeyedItem* items, uint32_t count, uint32_t direction, uint32_t type,
                      ZtStringOptions options)
{
    if (count < 2) return true;
    std::vector<ZtSortKeyedItem> scratch;
    try {
        scratch.resize(count);
    } catch (const std::bad_alloc&) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    Collator collator;
    if (type == kZtSortTypeInternational && !collator.Create(options)) return false;
    bool ascending = direction != kZtSortDescending;
    auto compare = [type, &collator](const ZtSortKeyedItem& a, const ZtSortKeyedItem& b) -> int {
        ZtValueTypeCode ta = ZtValueGetTypeCode(a.key), tb = ZtValueGetTypeCode(b.key);
        if (type == kZtSortTypeNumeric || type == kZtSortTypeDateTime) {
            if (ta == kZtValueTypeCodeNumber && tb == kZtValueTypeCodeNumber)
                return CompareDoubles(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(a.key)),
                                      ZtNumberFetchAsReal(static_cast<ZtNumberRef>(b.key)));
        }
        if (ta == kZtValueTypeCodeData && tb == kZtValueTypeCodeData)
            return int(ZtDataCompareTo(static_cast<ZtDataRef>(a.key), static_cast<ZtDataRef>(b.key)));
        if (ta == kZtValueTypeCodeString && tb == kZtValueTypeCodeString) {
            ZtStringRef left = static_cast<ZtStringRef>(a.key), right = static_cast<ZtStringRef>(b.key);
            if (type == kZtSortTypeInternational) return collator.Compare(left, right);
            return int(ZtStringCompareTo(left, right, kZtStringOptionCompareExact));
        }
        // Keys of different kinds (binary keys that fell back to text): data before text.
        return ta == kZtValueTypeCodeData ? -1 : tb == kZtValueTypeCodeData ? 1 : 0;
    };
    MergeSort(items, scratch.data(), count, [&](const ZtSortKeyedItem& a, const ZtSortKeyedItem& b) {
        int c = compare(a, b);
        return ascending ? c <= 0 : c >= 0;
    });
    return true;
}

void ZtSortFreeKeyedItems(ZtSortKeyedItem* items, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        ZtValueRelease(items[i].key);
        items[i].key = nullptr;
    }
}

bool ZtSortItemList(ZtExecContext& context, uint32_t direction, uint32_t type, const ZtValueRef* values,
                    uint32_t count, ZtExpression* key, ZtValueRef*& r_values, uint32_t& r_count)
{
    r_values = nullptr;
    r_count = 0;
    std::vector<ZtSortKeyedItem> items;
    try {
        items.resize(count);
    } catch (const std::bad_alloc&) {
        ZtErrorThrowOutOfMemory();
        return false;
    }
    uint32_t made = 0;
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        ok = ZtSortAddKeyedItem(context, items.data(), made, type, values[i], key);
        if (ok) items[made - 1].item = values[i];
    }
    ok = ok && ZtSortKeyedItems(items.data(), made, direction, type, context.GetStringComparisonType());
    ZtValueRef* sorted = nullptr;
    ok = ok && (count == 0 || ZtMemoryNewArray(count, sorted));
    if (ok)
        for (uint32_t i = 0; i < count; ++i)
            sorted[i] = static_cast<ZtValueRef>(items[i].item);
    ZtSortFreeKeyedItems(items.data(), made);
    if (!ok) return false;
    r_values = sorted;
    r_count = count;
    return true;
}
