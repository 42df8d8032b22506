// Custom property sets and an object's list of them.

#include "engine/objects/properties/custom_property_set.h"

#include <new>

#include "engine/core/legacy_array.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"

namespace {

// Turns a failure into a plain status code: a pending thrown error is caught and released, so that
// the status is the one report the caller sees. With an ok status nothing is caught, and a pending
// error stays where it is.
uint32_t Dropped(uint32_t status)
{
    ZtErrorRef error;
    if (status != kZtIOStatusOk && ZtErrorCatch(error)) ZtValueRelease(error);
    return status;
}

// Null and the empty name both mean the default set, so callers may pass either.
bool IsDefaultName(ZtNameRef name)
{
    return name == nullptr || ZtNameIsEmpty(name);
}

} // namespace

// ---- One set.

bool ZtCustomPropertySet::Create(ZtNameRef name, ZtCustomPropertySet*& r_set)
{
    ZtArrayRef values;
    // The array is made before the set, so a failure here leaves nothing to undo. The reference
    // r_set is written only at the end, which lets callers pass the list head itself and still
    // find it null after a failure.
    if (!ZtArrayCreateMutable(values)) return false;
    ZtCustomPropertySet* set = new (std::nothrow) ZtCustomPropertySet;
    if (set == nullptr) {
        ZtValueRelease(values);
        return ZtErrorThrowOutOfMemory();
    }
    // A null name is stored as the empty name, so m_name is non-null in every set that Create
    // hands out and the name comparisons need no check for it.
    set->m_name = ZtRetain(name != nullptr ? name : kZtEmptyName);
    // The set takes over the reference that the creation gave; an extra retain here would leak the
    // array.
    set->m_values = values;
    r_set = set;
    return true;
}

// Frees this set's name and array but not m_next: the list belongs to the object, which deletes
// the sets one at a time.
ZtCustomPropertySet::~ZtCustomPropertySet()
{
    ZtValueRelease(m_name);
    ZtValueRelease(m_values);
}

void ZtCustomPropertySet::SetName(ZtNameRef name)
{
    ZtNameRef old = m_name;
    // The new name is retained before the old one is released, so passing the set's own current
    // name works.
    m_name = ZtRetain(name != nullptr ? name : kZtEmptyName);
    ZtValueRelease(old);
}

bool ZtCustomPropertySet::ListKeys(ZtStringRef& r_string) const
{
    // The line feed is the separator that SetKeys splits on, so a list made here can be edited and
    // handed back to it.
    return ZtArrayListKeys(m_values, '\n', r_string);
}

bool ZtCustomPropertySet::Clear()
{
    ZtArrayRef values;
    // The new array is made first, so running out of memory leaves the old values in place. After
    // success an array borrowed earlier through GetValues is no longer the set's array.
    if (!ZtArrayCreateMutable(values)) return false;
    ZtValueRelease(m_values);
    m_values = values;
    return true;
}

bool ZtCustomPropertySet::CopyValues(ZtArrayRef& r_array) const
{
    return ZtArrayCopy(m_values, r_array);
}

bool ZtCustomPropertySet::SetValues(ZtArrayRef array)
{
    ZtArrayRef values;
    // The copy is taken before the old array is released, so the set's own array may be the
    // argument, and later changes to the caller's array do not show in the set.
    if (!ZtArrayMutableCopy(array, values)) return false;
    ZtValueRelease(m_values);
    m_values = values;
    return true;
}

// Builds a second array beside the old one and swaps at the end, so a failure changes nothing.
// With a=1 and b=2 in the set, the lines b and c give b=2 and an empty c, while a is dropped.
bool ZtCustomPropertySet::SetKeys(ZtStringRef keys)
{
    ZtArrayRef values;
    if (!ZtArrayCreateMutable(values)) return false;
    ZtRange* ranges = nullptr;
    uint32_t count = 0;
    // An empty key list skips the split: count stays 0, the loop does not run and the set ends up
    // with an empty array.
    bool made = ZtStringIsEmpty(keys) ||
                ZtStringBreakIntoChunks(keys, '\n', kZtStringOptionCompareExact, ranges, count);
    for (uint32_t i = 0; made && i < count; i++) {
        ZtStringRef text;
        ZtNameRef key;
        if (!ZtStringCopySubstring(keys, ranges[i], text) || !ZtNameCreateAndRelease(text, key)) {
            made = false;
            break;
        }
        // The fetched value is borrowed from the old array, which is why that array must live
        // until the loop is over.
        ZtValueRef value;
        if (!ZtArrayFetchValue(m_values, false, key, value)) value = kZtEmptyString;
        // A failed store ends the loop through its condition, so the key is still released on the
        // next line.
        made = ZtArrayStoreValue(values, false, key, value);
        ZtValueRelease(key);
    }
    if (ranges != nullptr) ZtMemoryDeleteArray(ranges);
    if (!made) {
        ZtValueRelease(values);
        return false;
    }
    ZtValueRelease(m_values);
    m_values = values;
    return true;
}

bool ZtCustomPropertySet::FetchValue(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value) const
{
    // The context decides about case here, while SetKeys compares without regard to case whatever
    // the context says.
    return ZtArrayFetchValue(m_values, context.GetCaseSensitive(), key, r_value);
}

bool ZtCustomPropertySet::StoreValue(ZtExecContext& context, ZtNameRef key, ZtValueRef value)
{
    return ZtArrayStoreValue(m_values, context.GetCaseSensitive(), key, value);
}

bool ZtCustomPropertySet::Copy(ZtCustomPropertySet*& r_set) const
{
    // The copy starts unlinked, with a null next pointer; whoever asked for it links it into a
    // list or deletes it.
    ZtCustomPropertySet* set = nullptr;
    if (!Create(m_name, set)) return false;
    if (!set->SetValues(m_values)) {
        delete set;
        return false;
    }
    r_set = set;
    return true;
}

uint32_t ZtCustomPropertySet::WriteValue(ZtSystemFileHandle* handle) const
{
    return ZtIOWriteValue(m_values, handle);
}

uint32_t ZtCustomPropertySet::ReadValue(ZtSystemFileHandle* handle)
{
    ZtValueRef value = nullptr;
    uint32_t status = ZtIOReadValue(value, handle);
    if (status != kZtIOStatusOk) return status;
    // Any other kind of value in the place of the set's array is a malformed record.
    bool set = ZtValueIsArray(value) && SetValues(static_cast<ZtArrayRef>(value));
    // SetValues made its own mutable copy, so the value that was read is released whether or not
    // it was accepted.
    ZtValueRelease(value);
    return set ? kZtIOStatusOk : Dropped(kZtIOStatusError);
}

uint32_t ZtCustomPropertySet::SaveLegacy(ZtSystemFileHandle* handle) const
{
    return ZtArraySaveLegacy(m_values, handle);
}

uint32_t ZtCustomPropertySet::LoadLegacy(ZtSystemFileHandle* handle)
{
    // The values are read into the array the set already has, not into a fresh one, so nested
    // entries loaded earlier from the extension block are not discarded by a replacement.
    return ZtArrayLoadLegacy(m_values, handle);
}

uint32_t ZtCustomPropertySet::SaveToObjectStream(ZtObjectOutputStream& stream) const
{
    // The flag that limits the output to nested entries is also passed by MeasureNested; the two
    // have to agree for the measured size to match what is written.
    return ZtArraySaveToObjectStream(m_values, true, stream);
}

uint32_t ZtCustomPropertySet::LoadFromObjectStream(ZtObjectInputStream& stream)
{
    return ZtArrayLoadFromObjectStream(m_values, stream);
}

bool ZtCustomPropertySet::HasNestedArray() const
{
    return ZtArrayHasNestedArray(m_values);
}

uint32_t ZtCustomPropertySet::MeasureNested() const
{
    return ZtArrayMeasureLegacy(m_values, true);
}

// ---- An object's list.

ZtNameRef ZtObject::GetCurrentPropertySetName() const
{
    return m_property_sets != nullptr ? m_property_sets->GetName() : kZtEmptyName;
}

// With empty_means_current an empty name picks the head, whatever the head is called. Without it
// the list is searched for a set that really has the empty name. With a head named Colors followed
// by the default set, the first gives Colors and the second the default set. On false, r_set is
// left as it was.
bool ZtObject::FindPropertySet(ZtNameRef name, bool empty_means_current, ZtCustomPropertySet*& r_set) const
{
    if (m_property_sets == nullptr) return false;
    if (empty_means_current && IsDefaultName(name)) {
        r_set = m_property_sets;
        return true;
    }
    for (ZtCustomPropertySet* set = m_property_sets; set != nullptr; set = set->GetNext()) {
        if (ZtNameIsEqualToCaseless(set->GetName(), name != nullptr ? name : kZtEmptyName)) {
            r_set = set;
            return true;
        }
    }
    return false;
}

bool ZtObject::FindOrCreatePropertySet(ZtNameRef name, bool empty_means_current, ZtCustomPropertySet*& r_set)
{
    // The list gets a default set before anything else, so asking an object without sets for a
    // named one leaves two: the default set as the current one and the named set after it.
    if (m_property_sets == nullptr && !ZtCustomPropertySet::Create(kZtEmptyName, m_property_sets))
        return false;
    if (FindPropertySet(name, empty_means_current, r_set)) return true;
    // A new set goes after the head, so that making one never changes the current set.
    ZtCustomPropertySet* set = nullptr;
    if (!ZtCustomPropertySet::Create(name, set)) return false;
    // The new set takes over the rest of the list before the head is pointed at it; in the other
    // order the rest would be lost.
    set->SetNext(m_property_sets->GetNext());
    m_property_sets->SetNext(set);
    r_set = set;
    return true;
}

void ZtObject::DeletePropertySets()
{
    while (m_property_sets != nullptr) {
        // The link is read before the set that holds it is deleted. The loop ends with a null
        // head, so the object is ready for a new list and a second call does nothing.
        ZtCustomPropertySet* next = m_property_sets->GetNext();
        delete m_property_sets;
        m_property_sets = next;
    }
}

bool ZtObject::CopyPropertySets(ZtCustomPropertySet*& r_list) const
{
    ZtCustomPropertySet* head = nullptr;
    ZtCustomPropertySet* tail = nullptr;
    for (ZtCustomPropertySet* set = m_property_sets; set != nullptr; set = set->GetNext()) {
        ZtCustomPropertySet* copy = nullptr;
        if (!set->Copy(copy)) {
            // A failed copy frees the part of the list already made and leaves r_list untouched.
            while (head != nullptr) {
                ZtCustomPropertySet* next = head->GetNext();
                delete head;
                head = next;
            }
            return false;
        }
        (tail != nullptr ? tail->m_next : head) = copy;
        // Appending at the tail keeps the order, so the set that is current in the source is
        // current in the copy.
        tail = copy;
    }
    r_list = head;
    return true;
}

void ZtObject::ReplacePropertySets(ZtCustomPropertySet* list)
{
    // The object takes ownership of the list. It must not be the object's own list, since that is
    // deleted before the new head is stored.
    DeletePropertySets();
    m_property_sets = list;
}

bool ZtObject::AnyPropertySetHasNestedArray() const
{
    for (ZtCustomPropertySet* set = m_property_sets; set != nullptr; set = set->GetNext())
        if (set->HasNestedArray()) return true;
    return false;
}

// The record form: every set, the default one included, as a byte 24, the name and the tagged array.
uint32_t ZtObject::SavePropertySets(ZtSystemFileHandle* handle, uint32_t version) const
{
    if (version < kZtStackFileVersionTaggedPropertySets) return SavePropertySetsLegacy(handle);
    uint32_t status = kZtIOStatusOk;
    for (ZtCustomPropertySet* set = m_property_sets; status == kZtIOStatusOk && set != nullptr;
         set = set->GetNext()) {
        // Each step runs only while the status is ok, so the first failed write ends the record
        // and the loop. The two last arguments for the name must be the same as in
        // LoadPropertySets.
        status = ZtIOWriteUInt8(kZtObjectTypeTagPropertySet, handle);
        if (status == kZtIOStatusOk) status = ZtIOWriteNameVersioned(set->GetName(), handle, true, 2);
        if (status == kZtIOStatusOk) status = set->WriteValue(handle);
    }
    return status;
}

namespace {

// Reads the next record's tag: true with `r_is_set` when it is a property set; otherwise the byte is
// given back for the caller. The end of the data ends the sets too.
uint32_t NextIsPropertySet(ZtSystemFileHandle* handle, bool& r_is_set)
{
    r_is_set = false;
    if (!ZtIOHasBytesLeft(handle, 1) || ZtFileIsAtEnd(handle)) return kZtIOStatusOk;
    uint8_t tag;
    uint32_t status = ZtIOReadUInt8(&tag, handle);
    if (status != kZtIOStatusOk) return status;
    if (tag == kZtObjectTypeTagPropertySet) {
        r_is_set = true;
        return kZtIOStatusOk;
    }
    // The byte belongs to some other record, so the position goes back by one and the caller can
    // read that tag itself.
    return ZtFileSeekFromCurrent(handle, -1) == kZtFileStatusOk ? kZtIOStatusOk : kZtIOStatusError;
}

} // namespace

uint32_t ZtObject::LoadPropertySets(ZtSystemFileHandle* handle, uint32_t version)
{
    if (version < kZtStackFileVersionTaggedPropertySets) return LoadPropertySetsLegacy(handle);
    // Sets the object already has stay in front: the loaded ones are linked after the last of
    // them.
    ZtCustomPropertySet* tail = m_property_sets;
    while (tail != nullptr && tail->GetNext() != nullptr)
        tail = tail->GetNext();
    for (;;) {
        bool is_set;
        uint32_t status = NextIsPropertySet(handle, is_set);
        if (status != kZtIOStatusOk || !is_set) return status;
        ZtNameRef name = nullptr;
        if ((status = ZtIOReadNameVersioned(name, handle, true, 2)) != kZtIOStatusOk) return status;
        ZtCustomPropertySet* set = nullptr;
        bool made = ZtCustomPropertySet::Create(name, set);
        ZtValueRelease(name);
        if (!made) return Dropped(kZtIOStatusError);
        // The set is linked only after its values were read, so on a failure it alone is deleted
        // and the sets loaded before it stay on the object.
        if ((status = set->ReadValue(handle)) != kZtIOStatusOk) {
            delete set;
            return status;
        }
        // Appended in the order read: the first becomes the head, hence the current set.
        (tail != nullptr ? tail->m_next : m_property_sets) = set;
        tail = set;
    }
}

uint32_t ZtObject::SaveDefaultPropertySetLegacy(ZtSystemFileHandle* handle) const
{
    ZtCustomPropertySet* set = nullptr;
    if (FindPropertySet(kZtEmptyName, false, set)) return set->SaveLegacy(handle);
    // Without a default set an empty array is written, because the object record holds an array at
    // this place either way.
    return ZtArraySaveLegacy(kZtEmptyArray, handle);
}

uint32_t ZtObject::LoadDefaultPropertySetLegacy(ZtSystemFileHandle* handle)
{
    if (m_property_sets == nullptr && !ZtCustomPropertySet::Create(kZtEmptyName, m_property_sets))
        return Dropped(kZtIOStatusError);
    ZtCustomPropertySet* set = nullptr;
    // When the object has sets but none with the empty name, the values go into the current one.
    if (!FindPropertySet(kZtEmptyName, false, set)) set = m_property_sets;
    return set->LoadLegacy(handle);
}

uint32_t ZtObject::SavePropertySetsLegacy(ZtSystemFileHandle* handle) const
{
    uint32_t status = kZtIOStatusOk;
    for (ZtCustomPropertySet* set = m_property_sets; status == kZtIOStatusOk && set != nullptr;
         set = set->GetNext()) {
        // The default set's plain part lives in the object record itself.
        if (IsDefaultName(set->GetName())) continue;
        status = ZtIOWriteUInt8(kZtObjectTypeTagPropertySet, handle);
        if (status == kZtIOStatusOk) status = ZtIOWriteNameVersioned(set->GetName(), handle, false, 2);
        if (status == kZtIOStatusOk) status = set->SaveLegacy(handle);
    }
    return status;
}

uint32_t ZtObject::LoadPropertySetsLegacy(ZtSystemFileHandle* handle)
{
    // Each record fills the set after the previous one, starting after the head: a placeholder that
    // the extension block made is renamed, otherwise a new set is appended.
    ZtCustomPropertySet* previous = m_property_sets;
    for (;;) {
        bool is_set;
        uint32_t status = NextIsPropertySet(handle, is_set);
        if (status != kZtIOStatusOk || !is_set) return status;
        ZtNameRef name = nullptr;
        if ((status = ZtIOReadNameVersioned(name, handle, false, 2)) != kZtIOStatusOk) return status;
        if (m_property_sets == nullptr && !ZtCustomPropertySet::Create(kZtEmptyName, m_property_sets)) {
            ZtValueRelease(name);
            return Dropped(kZtIOStatusError);
        }
        // The first record fills the set after the head, so records never land in the head. If the
        // object had no sets, the default one made just above serves as that head.
        if (previous == nullptr) previous = m_property_sets;
        ZtCustomPropertySet* set = previous->GetNext();
        if (set != nullptr) {
            // The placeholder may already hold nested values under its number. Renaming it and
            // loading the plain values into the same array joins the two parts of one set.
            set->SetName(name);
        } else if (ZtCustomPropertySet::Create(name, set)) {
            previous->m_next = set;
        } else {
            ZtValueRelease(name);
            return Dropped(kZtIOStatusError);
        }
        ZtValueRelease(name);
        if ((status = set->LoadLegacy(handle)) != kZtIOStatusOk) return status;
        previous = set;
    }
}

uint32_t ZtObject::SaveNestedPropertySetsLegacy(ZtObjectOutputStream& stream) const
{
    uint32_t status = kZtIOStatusOk;
    ZtCustomPropertySet* default_set = nullptr;
    // Number 1 stands for the default set wherever it is in the list. The other sets are numbered
    // from 2 in list order, the order in which SavePropertySetsLegacy writes their records.
    if (FindPropertySet(kZtEmptyName, false, default_set) && default_set->HasNestedArray()) {
        status = stream.WriteUInt32(1);
        if (status == kZtIOStatusOk) status = default_set->SaveToObjectStream(stream);
    }
    uint32_t number = 2;
    for (ZtCustomPropertySet* set = m_property_sets; status == kZtIOStatusOk && set != nullptr;
         set = set->GetNext()) {
        if (IsDefaultName(set->GetName())) continue;
        if (set->HasNestedArray()) {
            status = stream.WriteUInt32(number);
            if (status == kZtIOStatusOk) status = set->SaveToObjectStream(stream);
        }
        // A set without nested arrays still uses up a number. With a plain set A and a nested set
        // B after the default one, B is written as 3 and nothing as 2.
        number++;
    }
    return status != kZtIOStatusOk ? status : stream.WriteUInt32(0);
}

uint32_t ZtObject::MeasureNestedPropertySetsLegacy() const
{
    uint64_t measure = 0;
    for (ZtCustomPropertySet* set = m_property_sets; set != nullptr; set = set->GetNext()) {
        uint32_t nested = set->MeasureNested();
        // The 4 bytes are the set number before each nested part, so parts of 10 and 20 bytes
        // measure 14 + 24 = 38. The closing zero is not counted. The sum is kept in 64 bits and
        // capped on return, so it cannot wrap.
        if (nested != 0) measure += uint64_t(nested) + 4;
    }
    return measure > UINT32_MAX ? UINT32_MAX : uint32_t(measure);
}

uint32_t ZtObject::LoadNestedPropertySetsLegacy(ZtObjectInputStream& stream)
{
    if (m_property_sets == nullptr && !ZtCustomPropertySet::Create(kZtEmptyName, m_property_sets))
        return Dropped(kZtIOStatusError);
    // Counts the sets already there, the head being number 1, so that the loop below knows how
    // many are lacking.
    uint32_t count = 1;
    ZtCustomPropertySet* last = m_property_sets;
    while (last->GetNext() != nullptr) {
        last = last->GetNext();
        count++;
    }
    for (;;) {
        uint32_t number;
        uint32_t status = stream.ReadUInt32(number);
        if (status != kZtIOStatusOk) return status;
        if (number == 0) return kZtIOStatusOk;
        // Set numbers come from the file: each placeholder made costs memory, so a number is refused
        // when it would need more placeholders than the block has bytes left.
        if (number > count && uint64_t(number - count) > stream.GetBytesLeft()) return kZtIOStatusError;
        // With one set in the list, number 4 adds three unnamed placeholders.
        // LoadPropertySetsLegacy names them later, when their records are read.
        while (count < number) {
            ZtCustomPropertySet* placeholder = nullptr;
            if (!ZtCustomPropertySet::Create(kZtEmptyName, placeholder)) return Dropped(kZtIOStatusError);
            last->m_next = placeholder;
            last = placeholder;
            count++;
        }
        ZtCustomPropertySet* set = m_property_sets;
        // Set number n is n - 1 steps from the head. The placeholders guarantee that the walk does
        // not run off the list.
        for (uint32_t i = 1; i < number; i++)
            set = set->GetNext();
        if ((status = set->LoadFromObjectStream(stream)) != kZtIOStatusOk) return status;
    }
}
