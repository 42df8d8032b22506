// Sort keys by type and the stable merge sort of both sort entry points.

#include "engine/exec/sort.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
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

// Whether the pending error is lack of memory: a key that could not be made for that reason fails
// the sort, where a value that does not convert only takes the fallback key.
bool OutOfMemoryPending()
{
    ZtErrorRef pending = ZtErrorPeek();
    return pending != nullptr && ZtValueGetTypeInfo(pending) == kZtOutOfMemoryErrorTypeInfo;
}

// After a failed conversion: false (the error left pending) when memory ran out, else true with the
// error dropped and the status restored, so that the caller takes its fallback key.
bool RecoverFromConversion(ZtExecContext& context, uint32_t status)
{
    if (OutOfMemoryPending()) return false;
    DiscardError();
    context.SetStatus(status);
    return true;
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

// "each" holds the value while the key expression runs; errors stay out of the lists. `r_answer` is
// null when the expression failed; false only when memory ran out (the error pending).
bool EvaluateKey(ZtExecContext& context, ZtExpression* key, ZtValueRef value, ZtValueRef& r_answer)
{
    r_answer = nullptr;
    if (g_eachVariable != nullptr && !g_eachVariable->Set(context, value, kZtVariableSetInto)) {
        if (OutOfMemoryPending()) return false;
        DiscardError();
        return true;
    }
    ++g_errorSuppression;
    uint32_t status = context.GetStatus();
    ZtExecValue result = ZtExecValueMakeNone();
    key->Eval(context, result);
    bool ok = !context.HasError() && ZtExecValueToValueRef(context, result, r_answer);
    bool memory = false;
    if (!ok) {
        ZtExecValueRelease(result);
        r_answer = nullptr;
        memory = OutOfMemoryPending();
        if (!memory) DiscardError();
    }
    context.SetStatus(status);
    --g_errorSuppression;
    return !memory;
}

// The numeric key of `key` into `r_number`; false only when memory ran out (the error pending).
bool NumericKey(ZtExecContext& context, ZtValueRef key, double& r_number)
{
    r_number = kZtSortLowestKey;
    if (key == nullptr) return true;
    if (ZtValueGetTypeCode(key) == kZtValueTypeCodeString &&
        ZtStringGetLength(static_cast<ZtStringRef>(key)) == 0)
        return true;
    uint32_t status = context.GetStatus();
    if (context.ConvertToReal(key, r_number)) return true;
    r_number = kZtSortLowestKey;
    if (!RecoverFromConversion(context, status)) return false;
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(key, text)) return RecoverFromConversion(context, status);
    if (!ZtSortLeadingNumber(text, r_number)) r_number = kZtSortLowestKey;
    ZtValueRelease(text);
    return true;
}

// The text key of `key` (folded unless the options are exact) into `r_text`, empty when the key does
// not convert; false only when memory ran out (the error pending).
bool TextKey(ZtExecContext& context, ZtValueRef key, ZtStringOptions options, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    uint32_t status = context.GetStatus();
    if (key == nullptr || !context.ConvertToString(key, text)) {
        if (key != nullptr && !RecoverFromConversion(context, status)) return false;
        r_text = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
        return true;
    }
    if (options == kZtStringOptionCompareExact) {
        r_text = text;
        return true;
    }
    ZtStringRef folded = nullptr;
    if (!ZtStringMutableCopyAndRelease(text, folded)) {
        // The copy failed: the text is still ours.
        ZtValueRelease(text);
        return false;
    }
    if (!ZtStringFold(folded, options)) {
        ZtValueRelease(folded);
        return false;
    }
    r_text = folded;
    return true;
}

// Seconds since 1970 of a key in any date or time form, else the lowest key; false only when memory
// ran out (the error pending).
bool DateTimeKey(ZtExecContext& context, ZtValueRef key, double& r_seconds)
{
    r_seconds = kZtSortLowestKey;
    if (key == nullptr) return true;
    uint32_t status = context.GetStatus();
    ZtDateTimeFields fields;
    if (ZtDateTimeParse(context, key, kZtDateTimeFormAny, kZtDateTimeFormAny, fields) &&
        ZtDateTimeToSeconds(fields, r_seconds))
        return true;
    r_seconds = kZtSortLowestKey;
    return RecoverFromConversion(context, status);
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
        bool made =
            ZtUnicodeCreateCollator(locale, ZtUnicodeCollateOptionsFromStringOptions(options), m_collator);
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
        // The keyed sort widens its keys first; should that not hold, code-unit order.
        if (a_chars == nullptr || b_chars == nullptr) {
            DiscardError();
            return int(ZtStringCompareTo(a, b, kZtStringOptionCompareExact));
        }
        return ZtUnicodeCollateWith(m_collator, a_chars, ZtStringGetLength(a), b_chars, ZtStringGetLength(b));
    }

private:
    ZtUnicodeCollatorRef m_collator = nullptr;
};

// The binary key of `key` into `r_data`, empty when the key does not convert; false only when memory
// ran out (the error pending).
bool DataKey(ZtExecContext& context, ZtValueRef key, ZtDataRef& r_data)
{
    uint32_t status = context.GetStatus();
    if (key != nullptr && context.ConvertToData(key, r_data)) return true;
    if (key != nullptr && !RecoverFromConversion(context, status)) return false;
    r_data = static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
    return true;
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

namespace {

// The keys of the value list, one kind per sort type, each released when the sort ends.
template <typename Key> struct KeyList
{
    std::vector<Key> keys;
    ~KeyList()
    {
        if constexpr (!std::is_same_v<Key, double>)
            for (Key key : keys)
                ZtValueRelease(key);
    }
};

bool SortValueKeys(ZtExecContext& context, std::vector<uint32_t>& x_order,
                   const std::vector<ZtValueRef>& keys, uint32_t direction, uint32_t type,
                   ZtStringOptions options)
{
    uint32_t count = uint32_t(keys.size());
    switch (type) {
    case kZtSortTypeNumeric:
    case kZtSortTypeDateTime: {
        KeyList<double> numbers;
        numbers.keys.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            if (!(type == kZtSortTypeNumeric ? NumericKey(context, keys[i], numbers.keys[i])
                                             : DateTimeKey(context, keys[i], numbers.keys[i])))
                return false;
        // Through a lambda, so that the comparison is inlined into the merge.
        return SortIndices(x_order, numbers.keys, direction,
                           [](double a, double b) { return CompareDoubles(a, b); });
    }
    case kZtSortTypeInternational: {
        // Collation keys compare in data order as the collator orders their texts.
        Collator collator;
        KeyList<ZtDataRef> collation;
        collation.keys.resize(count, nullptr);
        if (!collator.Create(options)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            ZtStringRef text = nullptr;
            if (!TextKey(context, keys[i], kZtStringOptionCompareExact, text)) return false;
            bool made = collator.SortKey(text, collation.keys[i]);
            ZtValueRelease(text);
            if (!made) return false;
        }
        return SortIndices(x_order, collation.keys, direction,
                           [](ZtDataRef a, ZtDataRef b) { return int(ZtDataCompareTo(a, b)); });
    }
    case kZtSortTypeBinary: {
        KeyList<ZtDataRef> data;
        data.keys.resize(count, nullptr);
        for (uint32_t i = 0; i < count; ++i)
            if (!DataKey(context, keys[i], data.keys[i])) return false;
        return SortIndices(x_order, data.keys, direction,
                           [](ZtDataRef a, ZtDataRef b) { return int(ZtDataCompareTo(a, b)); });
    }
    default: {
        // Text: folded as the comparison options say, then code-unit order.
        KeyList<ZtStringRef> strings;
        strings.keys.resize(count, nullptr);
        for (uint32_t i = 0; i < count; ++i)
            if (!TextKey(context, keys[i], options, strings.keys[i])) return false;
        return SortIndices(x_order, strings.keys, direction, [](ZtStringRef a, ZtStringRef b) {
            return int(ZtStringCompareTo(a, b, kZtStringOptionCompareExact));
        });
    }
    }
}

} // namespace

bool ZtSortValueList(ZtExecContext& context, const ZtValueRef* values, uint32_t count, ZtExpression* key,
                     uint32_t direction, uint32_t type, ZtValueRef* r_sorted)
{
    for (uint32_t i = 0; i < count; ++i)
        r_sorted[i] = values[i];
    if (count < 2 || type < kZtSortTypeText || type > kZtSortTypeDateTime) return true;
    KeyList<ZtValueRef> keys;
    std::vector<uint32_t> order;
    bool ok = true;
    try {
        order.resize(count);
        keys.keys.reserve(count);
        for (uint32_t i = 0; ok && i < count; ++i) {
            order[i] = i;
            ZtValueRef computed = nullptr;
            ok = key == nullptr || EvaluateKey(context, key, values[i], computed);
            if (ok)
                keys.keys.push_back(computed != nullptr ? computed
                                                        : static_cast<ZtValueRef>(ZtRetain(values[i])));
        }
        ok = ok &&
             SortValueKeys(context, order, keys.keys, direction, type, context.GetStringComparisonType());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        // Whatever ran out of memory, the caller sees the one out-of-memory error.
        DiscardError();
        ZtErrorThrowOutOfMemory();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        r_sorted[i] = values[order[i]];
    return true;
}

namespace {

// The numeric key of each piece, as NumericKey reads a string of its bytes: empty is the lowest key,
// then the whole piece as a number, then its leading number, else the lowest key. False only when
// memory ran out (the error pending).
bool NativeNumericKeys(const ZtNativeChar* chars, const ZtRange* ranges, uint32_t count, bool octal,
                       std::vector<double>& r_keys)
{
    for (uint32_t i = 0; i < count; ++i) {
        const ZtRange& range = ranges[i];
        double number = kZtSortLowestKey;
        if (range.length != 0 &&
            !ZtUtilCharSpanToReal(
                ZtCharSpanMake(reinterpret_cast<const char*>(chars + range.offset), range.length), number,
                octal)) {
            // No number as a whole (rare in a numeric sort): its leading number, read from its text.
            ZtStringRef piece = nullptr;
            if (!ZtStringCreateWithNativeChars(chars + range.offset, range.length, piece)) return false;
            if (!ZtSortLeadingNumber(piece, number)) number = kZtSortLowestKey;
            ZtValueRelease(piece);
        }
        r_keys[i] = number;
    }
    return true;
}

// Native pieces compare as their strings do exactly: byte by byte, then the shorter first.
int CompareNativeRanges(const ZtNativeChar* bytes, const ZtRange& a, const ZtRange& b)
{
    uint32_t common = a.length < b.length ? a.length : b.length;
    int c = common != 0 ? std::memcmp(bytes + a.offset, bytes + b.offset, common) : 0;
    if (c != 0) return c;
    return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

} // namespace

bool ZtSortNativeRanges(ZtExecContext& context, ZtStringRef text, const ZtRange* ranges, uint32_t count,
                        uint32_t direction, uint32_t type, uint32_t* r_order, bool& r_done)
{
    r_done = false;
    if (type != kZtSortTypeText && type != kZtSortTypeNumeric) return true;
    const ZtNativeChar* chars = ZtStringGetNativeCharPtr(text);
    if (chars == nullptr) return true;
    bool ok = true;
    ZtStringRef folded = nullptr;
    try {
        std::vector<uint32_t> order(count);
        for (uint32_t i = 0; i < count; ++i)
            order[i] = i;
        if (type == kZtSortTypeNumeric) {
            std::vector<double> keys(count);
            ok = NativeNumericKeys(chars, ranges, count, context.GetConvertOctals(), keys) &&
                 SortIndices(order, keys, direction, [](double a, double b) { return CompareDoubles(a, b); });
        } else {
            // Folding maps native text byte for byte, so the folded copy of the whole text holds each
            // piece's folded key at the piece's own range.
            ZtStringOptions options = context.GetStringComparisonType();
            const ZtNativeChar* bytes = chars;
            if (ZtStringOptionIsCaseless(options)) {
                ok = ZtStringMutableCopy(text, folded) && ZtStringFold(folded, options);
                bytes = ok ? ZtStringGetNativeCharPtr(folded) : nullptr;
                if (ok && (bytes == nullptr || ZtStringGetLength(folded) != ZtStringGetLength(text))) {
                    ZtValueRelease(folded);
                    return true;
                }
            }
            std::vector<ZtRange> keys(ranges, ranges + count);
            ok = ok && SortIndices(order, keys, direction, [bytes](const ZtRange& a, const ZtRange& b) {
                     return CompareNativeRanges(bytes, a, b);
                 });
        }
        if (ok) std::memcpy(r_order, order.data(), count * sizeof(uint32_t));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ZtValueRelease(folded);
    if (!ok) {
        DiscardError();
        ZtErrorThrowOutOfMemory();
        return false;
    }
    r_done = true;
    return true;
}

bool ZtSortAddKeyedItem(ZtExecContext& context, ZtSortKeyedItem* items, uint32_t& x_count, uint32_t type,
                        ZtValueRef value, ZtExpression* key)
{
    ZtValueRef source = nullptr;
    if (key == nullptr)
        source = static_cast<ZtValueRef>(ZtRetain(value));
    else if (!EvaluateKey(context, key, value, source))
        return false;
    ZtValueRef computed = nullptr;
    bool ok = true;
    switch (type) {
    case kZtSortTypeNumeric:
    case kZtSortTypeDateTime: {
        ZtNumberRef number = nullptr;
        double real = kZtSortLowestKey;
        ok = (type == kZtSortTypeNumeric ? NumericKey(context, source, real)
                                         : DateTimeKey(context, source, real)) &&
             ZtNumberCreateWithReal(real, number);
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
        if (source != nullptr && !RecoverFromConversion(context, status)) {
            ok = false;
            break;
        }
        [[fallthrough]];
    }
    default: {
        ZtStringRef text = nullptr;
        ok = TextKey(context, source, context.GetStringComparisonType(), text);
        computed = text;
        break;
    }
    }
    ZtValueRelease(source);
    if (!ok) return false;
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
    if (type == kZtSortTypeInternational) {
        if (!collator.Create(options)) return false;
        // Text keys are widened before the sort, so that no comparison can run out of memory.
        for (uint32_t i = 0; i < count; ++i)
            if (ZtValueGetTypeCode(items[i].key) == kZtValueTypeCodeString &&
                ZtStringGetCharPtr(static_cast<ZtStringRef>(items[i].key)) == nullptr)
                return false;
    }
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

bool ZtStringSplitByString(ZtStringRef string, ZtStringRef delimiter, ZtStringRef*& r_pieces,
                           uint32_t& r_count)
{
    ZtStringRef* pieces = nullptr;
    uint32_t count = 0, capacity = 0;
    uint32_t length = ZtStringGetLength(string);
    uint32_t at = 0;
    bool ok = true;
    for (;;) {
        ZtRange found = {0, 0};
        bool more = ZtStringFind(string, ZtRangeMake(at, length - at), delimiter, kZtStringOptionCompareExact,
                                 &found) &&
                    found.length > 0;
        uint32_t end = more ? found.offset : length;
        if (count == capacity) {
            uint32_t old = capacity;
            capacity = capacity == 0 ? 64 : capacity * 2;
            ok = ZtMemoryResizeArray(capacity, pieces, old);
            if (!ok) break;
        }
        ok = ZtStringCopySubstring(string, ZtRangeMake(at, end - at), pieces[count]);
        if (!ok) break;
        ++count;
        if (!more) break;
        at = found.offset + found.length;
    }
    if (!ok) {
        for (uint32_t i = 0; i < count; ++i)
            ZtValueRelease(pieces[i]);
        ZtMemoryDeleteArray(pieces);
        return false;
    }
    r_pieces = pieces;
    r_count = count;
    return true;
}
