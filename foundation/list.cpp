// Lists: builders of delimited text, grown by appends and read out as one string.

#include "foundation/include/zt_list.h"

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_string.h"
#include "foundation/string_private.h"
#include "foundation/value_private.h"

ZtListRef kZtEmptyList = nullptr;

namespace {

// The shared empty list carries this flag: every holder sees it empty, so it must never grow.
constexpr uint32_t kSharedConstantFlag = 1 << 0;

struct ListRecord
{
    ZtValueHeader header;
    // Placed between consecutive elements (one reference held).
    ZtStringRef delimiter;
    // The accumulated text (owned); null until the first append. Mutable while the list appends to
    // it alone; a copy of the list holds an immutable string until its own first append.
    ZtStringRef text;
};

inline ListRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<ListRecord*>(value);
}

// The text, or the empty string while nothing was appended; borrowed.
inline ZtStringRef TextOf(const ListRecord* record)
{
    return record->text != nullptr ? record->text : kZtEmptyString;
}

bool CreateRecord(ZtStringRef delimiter, ZtListRef& r_list)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeList, sizeof(ListRecord), value)) return false;
    RecordOf(value)->delimiter = ZtRetain(delimiter);
    r_list = reinterpret_cast<ZtListRef>(value);
    return true;
}

// Readies the text for the next element: creates it for the first one, else makes it mutable and
// appends the delimiter.
bool StartElement(ListRecord* record)
{
    if ((record->header.flags & kSharedConstantFlag) != 0)
        return ZtErrorThrowGeneric(ZtSTR("the shared empty list cannot be changed"));
    if (record->text == nullptr) return ZtStringCreateMutable(0, record->text);
    if (!ZtStringIsMutable(record->text)) {
        ZtStringRef text;
        if (!ZtStringMutableCopyAndRelease(record->text, text)) return false;
        record->text = text;
    }
    return ZtStringAppendSubstringToMutable(record->text, record->delimiter, ZtRangeMake(0, UINT32_MAX));
}

// Appends the clamped range of `text` as one element.
bool AppendText(ListRecord* record, ZtStringRef text, ZtRange range)
{
    return StartElement(record) && ZtStringAppendSubstringToMutable(record->text, text, range);
}

void DestroyList(ZtValueRef value)
{
    ListRecord* record = RecordOf(value);
    ZtValueRelease(record->delimiter);
    ZtValueRelease(record->text);
}

ZtHashCode HashList(ZtValueRef value)
{
    return ZtStringHash(TextOf(RecordOf(value)), kZtStringOptionCompareExact);
}

bool ListIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    return ZtStringIsEqualTo(TextOf(RecordOf(value)), TextOf(RecordOf(other)), kZtStringOptionCompareExact);
}

bool CopyListValue(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtListRef list = reinterpret_cast<ZtListRef>(value);
    ZtListRef copy;
    if (!(release ? ZtListCopyAndRelease(list, copy) : ZtListCopy(list, copy))) return false;
    r_copy = copy;
    return true;
}

bool DescribeList(ZtValueRef value, ZtStringRef& r_description)
{
    return ZtValueCopyDescription(TextOf(RecordOf(value)), r_description);
}

bool ListValueIsEmpty(ZtValueRef value)
{
    return RecordOf(value)->text == nullptr;
}

const ZtValueTypeOperations kListOperations = {
    DestroyList, HashList, ListIsEqualTo, CopyListValue, DescribeList, ListValueIsEmpty,
};

} // namespace

bool ZtListCreateMutable(ZtNativeChar delimiter, ZtListRef& r_list)
{
    ZtStringRef string;
    if (!ZtStringCreateWithNativeChars(&delimiter, 1, string)) return false;
    bool created = CreateRecord(string, r_list);
    ZtValueRelease(string);
    return created;
}

bool ZtListCreateMutableWithDelimiter(ZtStringRef delimiter, ZtListRef& r_list)
{
    return CreateRecord(delimiter, r_list);
}

bool ZtListAppend(ZtListRef list, ZtValueRef value)
{
    ListRecord* record = RecordOf(list);
    const ZtRange whole = ZtRangeMake(0, UINT32_MAX);
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeBoolean:
        return AppendText(record, value == kZtTrue ? kZtTrueString : kZtFalseString, whole);
    case kZtValueTypeCodeString:
        return AppendText(record, reinterpret_cast<ZtStringRef>(value), whole);
    case kZtValueTypeCodeName:
        return AppendText(record, ZtNameGetString(reinterpret_cast<ZtNameRef>(value)), whole);
    case kZtValueTypeCodeList: {
        if (value != list) return AppendText(record, TextOf(RecordOf(value)), whole);
        // The list's own text is about to gain a delimiter: append the text it had before.
        ZtStringRef before;
        if (!ZtStringCopy(TextOf(record), before)) return false;
        bool appended = AppendText(record, before, whole);
        ZtValueRelease(before);
        return appended;
    }
    default:
        return StartElement(record) && ZtStringAppendFormat(record->text, "%@", value);
    }
}

bool ZtListAppendFormat(ZtListRef list, const char* format, ...)
{
    // The element is formatted whole first, so that a format that fails adds nothing, not even the
    // delimiter.
    va_list args;
    va_start(args, format);
    ZtStringRef text;
    bool formatted = ZtStringFormatV(text, format, args);
    va_end(args);
    if (!formatted) return false;
    bool appended = AppendText(RecordOf(list), text, ZtRangeMake(0, UINT32_MAX));
    ZtValueRelease(text);
    return appended;
}

bool ZtListAppendNativeChars(ZtListRef list, const ZtNativeChar* chars, uint32_t count)
{
    ListRecord* record = RecordOf(list);
    return StartElement(record) && ZtStringAppendNativeCharsToMutable(record->text, chars, count);
}

bool ZtListAppendSubstring(ZtListRef list, ZtStringRef string, ZtRange range)
{
    return ZtListAppendFormat(list, "%*@", &range, string);
}

bool ZtListIsEmpty(ZtListRef list)
{
    return RecordOf(list)->text == nullptr;
}

bool ZtListCopyAsString(ZtListRef list, ZtStringRef& r_string)
{
    return ZtStringCopy(TextOf(RecordOf(list)), r_string);
}

bool ZtListCopyAsStringAndRelease(ZtListRef list, ZtStringRef& r_string)
{
    ListRecord* record = RecordOf(list);
    if (record->header.references == 1 && record->text != nullptr) {
        // Nobody else sees the list: its text becomes the result without sharing.
        if (!ZtStringCopyAndRelease(record->text, r_string)) return false;
        record->text = nullptr;
    } else if (!ZtListCopyAsString(list, r_string)) {
        return false;
    }
    ZtValueRelease(list);
    return true;
}

bool ZtListCopy(ZtListRef list, ZtListRef& r_copy)
{
    ListRecord* record = RecordOf(list);
    ZtStringRef text = nullptr;
    if (record->text != nullptr && !ZtStringCopy(record->text, text)) return false;
    ZtListRef copy;
    if (!CreateRecord(record->delimiter, copy)) {
        ZtValueRelease(text);
        return false;
    }
    RecordOf(copy)->text = text;
    r_copy = copy;
    return true;
}

bool ZtListCopyAndRelease(ZtListRef list, ZtListRef& r_copy)
{
    if (RecordOf(list)->header.references == 1) {
        r_copy = list;
        return true;
    }
    if (!ZtListCopy(list, r_copy)) return false;
    ZtValueRelease(list);
    return true;
}

bool ZtListInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeList, &kListOperations);
    if (kZtEmptyList != nullptr) {
        ZtRetain(kZtEmptyList);
        return true;
    }
    ZtListRef list;
    if (!CreateRecord(kZtLineEndString, list)) return false;
    RecordOf(list)->header.flags |= kSharedConstantFlag;
    kZtEmptyList = list;
    return true;
}

void ZtListFinalize()
{
    if (kZtEmptyList == nullptr) return;
    bool last = ZtValueGetRetainCount(kZtEmptyList) == 1;
    ZtValueRelease(kZtEmptyList);
    if (last) kZtEmptyList = nullptr;
}
