// Browser lists and dictionaries: reference-counted containers of typed value slots that carry
// JavaScript call arguments and converted framework values to the host.

#include <cstring>
#include <new>

#include "browser/browser_objects.h"
#include "engine/core/cstring_util.h"

namespace {

// One tagged slot, used by both container kinds. The type field alone says which union member is
// live, so each writer sets both together and each reader checks the type first. A string member
// is a copy owned by the slot, and a list or dictionary member stands for one counted reference.
// Copying the struct copies the bare pointer without cloning or retaining, so after a copy only
// one of the two may be released.
struct ZtBrowserValue
{
    ZtBrowserValueType type;
    union
    {
        uint8_t boolean;
        int32_t integer;
        double real;
        char* string;
        ZtBrowserList* list;
        ZtBrowserDictionary* dictionary;
    };
};

void ClearValue(ZtBrowserValue& value)
{
    value.type = kZtBrowserValueTypeNone;
    // Writing the double overwrites the narrower members too, so no old boolean or integer bits
    // remain.
    value.real = 0;
}

} // namespace

// Owns its slot array and what the slots hold. The destructor is only declared here because its
// body needs ReleasePayload, which in turn needs both container classes complete.
class ZtBrowserList final : public ZtBrowserRefCounted
{
public:
    ~ZtBrowserList() override;
    // Null until the list first grows. The block is sized to exactly the current count, with no
    // spare room, so an append can move it and any slot pointer taken earlier must not be kept
    // across one.
    ZtBrowserValue* values = nullptr;
    uint32_t count = 0;
};

// Two parallel arrays: keys[i] names values[i]. Only the first keyCount entries are in use, in the
// order they were added. Nothing here removes a key, so a key keeps its index for the dictionary's
// life.
class ZtBrowserDictionary final : public ZtBrowserRefCounted
{
public:
    ~ZtBrowserDictionary() override;
    ZtBrowserValue* values = nullptr;
    // Each entry below keyCount is a string copy owned by the dictionary; entries from keyCount up
    // to capacity hold nothing usable and must not be read.
    char** keys = nullptr;
    // The number of entries that both arrays can hold. It is raised only after both have grown.
    uint32_t capacity = 0;
    uint32_t keyCount = 0;
};

namespace {

// Drops what a slot holds: its string, or its reference to a list or dictionary.
void ReleasePayload(ZtBrowserValue& value)
{
    // Release is called without a null check because MakeList and MakeDictionary refuse null, so a
    // slot of those types has a real object. Numbers, booleans and empty slots own nothing and
    // fall to the default.
    switch (value.type) {
    case kZtBrowserValueTypeUTF8String:
        ZtCStringFree(value.string);
        break;
    case kZtBrowserValueTypeList:
        value.list->Release();
        break;
    case kZtBrowserValueTypeDictionary:
        value.dictionary->Release();
        break;
    default:
        break;
    }
    // Marking the slot empty means a second call on it drops nothing.
    ClearValue(value);
}

// A value ready to go into a slot: strings already copied, containers already retained. Storing
// releases the slot's old payload only once the new one is in hand, so a failed copy changes
// nothing and storing a container into the slot that already holds it keeps it alive.
void StoreValue(ZtBrowserValue& slot, const ZtBrowserValue& value)
{
    // Example: a list held by its creator and by this slot has count 2. Storing it into the same
    // slot first raises the count to 3 in MakeList, and this release brings it back to 2.
    ReleasePayload(slot);
    // Takes over the string or reference held by the passed value, so the caller must not release
    // it afterwards.
    slot = value;
}

bool MakeBoolean(bool value, ZtBrowserValue& r_value)
{
    r_value.type = kZtBrowserValueTypeBoolean;
    // Clears the wider union member first, so the bytes beyond the one-byte boolean are zero
    // rather than leftovers from an uninitialised local.
    r_value.real = 0;
    r_value.boolean = value ? 1 : 0;
    return true;
}

bool MakeInteger(int32_t value, ZtBrowserValue& r_value)
{
    r_value.type = kZtBrowserValueTypeInteger;
    r_value.real = 0;
    r_value.integer = value;
    return true;
}

bool MakeDouble(double value, ZtBrowserValue& r_value)
{
    r_value.type = kZtBrowserValueTypeDouble;
    r_value.real = value;
    return true;
}

bool MakeString(const char* value, ZtBrowserValue& r_value)
{
    char* copy = nullptr;
    // Null is swapped for a literal before cloning, so the slot gets a string of its own either
    // way. r_value is written only after the copy succeeds.
    if (!ZtCStringClone(value != nullptr ? value : "", copy)) return false;
    r_value.type = kZtBrowserValueTypeUTF8String;
    r_value.string = copy;
    return true;
}

bool MakeList(ZtBrowserList* value, ZtBrowserValue& r_value)
{
    if (value == nullptr) return false;
    // This reference belongs to the slot. The caller keeps its own and still has to release it.
    value->Retain();
    r_value.type = kZtBrowserValueTypeList;
    r_value.list = value;
    return true;
}

bool MakeDictionary(ZtBrowserDictionary* value, ZtBrowserValue& r_value)
{
    if (value == nullptr) return false;
    value->Retain();
    r_value.type = kZtBrowserValueTypeDictionary;
    r_value.dictionary = value;
    return true;
}

// Reads a slot of the wanted type; another type fails and writes nothing.
bool ReadBoolean(const ZtBrowserValue& value, bool& r_value)
{
    if (value.type != kZtBrowserValueTypeBoolean) return false;
    r_value = value.boolean != 0;
    return true;
}

bool ReadInteger(const ZtBrowserValue& value, int32_t& r_value)
{
    if (value.type != kZtBrowserValueTypeInteger) return false;
    r_value = value.integer;
    return true;
}

bool ReadDouble(const ZtBrowserValue& value, double& r_value)
{
    if (value.type != kZtBrowserValueTypeDouble) return false;
    r_value = value.real;
    return true;
}

bool ReadString(const ZtBrowserValue& value, char*& r_value)
{
    if (value.type != kZtBrowserValueTypeUTF8String) return false;
    char* copy = nullptr;
    // Hands out a fresh copy that the caller owns, so it stays valid after the slot is overwritten
    // or the container destroyed.
    if (!ZtCStringClone(value.string, copy)) return false;
    r_value = copy;
    return true;
}

bool ReadList(const ZtBrowserValue& value, ZtBrowserList*& r_value)
{
    if (value.type != kZtBrowserValueTypeList) return false;
    // Hands out the stored pointer without retaining it. The caller must retain it to keep it
    // beyond the next overwrite of the slot or the end of the container.
    r_value = value.list;
    return true;
}

bool ReadDictionary(const ZtBrowserValue& value, ZtBrowserDictionary*& r_value)
{
    if (value.type != kZtBrowserValueTypeDictionary) return false;
    r_value = value.dictionary;
    return true;
}

// Grows a slot array to exactly `count` slots, clearing the new ones.
bool GrowValues(ZtBrowserValue*& x_values, uint32_t old_count, uint32_t count)
{
    void* block = nullptr;
    // On failure the caller's pointer is left as it was and no slot is touched.
    if (!ZtBrowserMemoryReallocate(x_values, size_t(count) * sizeof(ZtBrowserValue), block)) return false;
    x_values = static_cast<ZtBrowserValue*>(block);
    // Starts at old_count because earlier slots hold live values. Growing from 2 to 5 clears slots
    // 2, 3 and 4, which a new block would otherwise leave with garbage types that ReleasePayload
    // would act on.
    for (uint32_t i = old_count; i < count; ++i)
        ClearValue(x_values[i]);
    return true;
}

// ---- Lists.

ZtBrowserValue* ListSlot(ZtBrowserList* list, uint32_t index)
{
    // The one bounds check for reads and writes by index. With count 3, indexes 0 to 2 give a slot
    // and 3 gives null.
    if (list == nullptr || index >= list->count) return nullptr;
    return &list->values[index];
}

// A missing slot and a slot of another type both give false with r_value untouched. No conversion
// takes place: an integer slot read as a double fails.
template <typename T, typename Reader>
bool ListGet(ZtBrowserList* list, uint32_t index, T& r_value, Reader reader)
{
    ZtBrowserValue* slot = ListSlot(list, index);
    return slot != nullptr && reader(*slot, r_value);
}

template <typename T, typename Maker> bool ListSet(ZtBrowserList* list, uint32_t index, T value, Maker maker)
{
    ZtBrowserValue* slot = ListSlot(list, index);
    ZtBrowserValue made;
    // The slot is tested first, so a bad index stops before the maker copies a string or retains a
    // container, and nothing has to be undone.
    if (slot == nullptr || !maker(value, made)) return false;
    StoreValue(*slot, made);
    return true;
}

template <typename T, typename Maker> bool ListAppend(ZtBrowserList* list, T value, Maker maker)
{
    // At UINT32_MAX the new size, count + 1, would wrap to 0.
    if (list == nullptr || list->count == UINT32_MAX) return false;
    ZtBrowserValue made;
    if (!maker(value, made)) return false;
    if (!GrowValues(list->values, list->count, list->count + 1)) {
        // Gives back the copied string or the added reference, since no slot took it over.
        ReleasePayload(made);
        return false;
    }
    // The new slot was just cleared and owns nothing, so a plain assignment is enough and
    // StoreValue is not needed.
    list->values[list->count] = made;
    list->count += 1;
    return true;
}

// ---- Dictionaries.

ZtBrowserValue* FindKey(ZtBrowserDictionary* dictionary, const char* key)
{
    if (dictionary == nullptr || key == nullptr) return nullptr;
    // A linear search whose cost grows with the number of keys. Keys that the caseless comparison
    // treats as equal share one slot, and the spelling added first is the one kept.
    for (uint32_t i = 0; i < dictionary->keyCount; ++i) {
        if (ZtCStringIsEqualCaseless(dictionary->keys[i], key)) return &dictionary->values[i];
    }
    return nullptr;
}

// The slot of the key, adding the key (with an empty slot) when it is not there.
ZtBrowserValue* FindOrAddKey(ZtBrowserDictionary* dictionary, const char* key)
{
    // Both arguments must be non-null: FindKey answers null for a null dictionary as well as for
    // an absent key, and the lines below would then dereference it. DictionarySet checks this
    // before calling.
    ZtBrowserValue* found = FindKey(dictionary, key);
    if (found != nullptr) return found;
    if (dictionary->keyCount == UINT32_MAX) return nullptr;
    if (dictionary->keyCount >= dictionary->capacity) {
        // Grows by a single entry. With capacity 2 and two keys, a third key makes both arrays 3
        // long and takes index 2.
        uint32_t capacity = dictionary->keyCount + 1;
        if (!GrowValues(dictionary->values, dictionary->capacity, capacity)) return nullptr;
        void* block = nullptr;
        // If this fails, the values array is already longer but capacity still has the old number,
        // which both arrays can hold. A later add starts again from there.
        if (!ZtBrowserMemoryReallocate(dictionary->keys, size_t(capacity) * sizeof(char*), block))
            return nullptr;
        dictionary->keys = static_cast<char**>(block);
        dictionary->capacity = capacity;
    }
    char* copy = nullptr;
    // The key is copied before keyCount moves, so a failure here leaves the spare capacity but no
    // half-added key.
    if (!ZtCStringClone(key, copy)) return nullptr;
    uint32_t index = dictionary->keyCount;
    dictionary->keys[index] = copy;
    // An empty slot lets the StoreValue that follows release nothing.
    ClearValue(dictionary->values[index]);
    dictionary->keyCount += 1;
    return &dictionary->values[index];
}

template <typename T, typename Reader>
bool DictionaryGet(ZtBrowserDictionary* dictionary, const char* key, T& r_value, Reader reader)
{
    ZtBrowserValue* slot = FindKey(dictionary, key);
    return slot != nullptr && reader(*slot, r_value);
}

// The value is made before the key is added, so a failed string copy leaves no key behind.
template <typename T, typename Maker>
bool DictionarySet(ZtBrowserDictionary* dictionary, const char* key, T value, Maker maker)
{
    if (dictionary == nullptr || key == nullptr) return false;
    ZtBrowserValue made;
    if (!maker(value, made)) return false;
    ZtBrowserValue* slot = FindOrAddKey(dictionary, key);
    if (slot == nullptr) {
        // The value was made first, so a failure to add the key has to drop it here.
        ReleasePayload(made);
        return false;
    }
    StoreValue(*slot, made);
    return true;
}

} // namespace

// Runs when the last reference goes. Releasing a slot may destroy a nested container in turn, if
// the slot held its last reference. Payloads must go before the array that points to them.
ZtBrowserList::~ZtBrowserList()
{
    for (uint32_t i = 0; i < count; ++i)
        ReleasePayload(values[i]);
    ZtBrowserMemoryDeallocate(values);
}

ZtBrowserDictionary::~ZtBrowserDictionary()
{
    // Stops at keyCount, not capacity, because key entries past it were never set.
    for (uint32_t i = 0; i < keyCount; ++i) {
        ReleasePayload(values[i]);
        ZtCStringFree(keys[i]);
    }
    ZtBrowserMemoryDeallocate(values);
    ZtBrowserMemoryDeallocate(keys);
}

// The caller receives the list with a count of 1 and must release it. An initial size makes real,
// empty slots rather than reserved room: after creating with 3, the first append lands at index 3.
// r_list is written only on success.
bool ZtBrowserListCreate(ZtBrowserListRef& r_list, uint32_t initial_size)
{
    ZtBrowserList* list = new (std::nothrow) ZtBrowserList;
    if (list == nullptr) return false;
    if (initial_size > 0) {
        if (!GrowValues(list->values, 0, initial_size)) {
            // The count is still 0, so the destructor visits no slots.
            list->Release();
            return false;
        }
        list->count = initial_size;
    }
    r_list = list;
    return true;
}

// Returns the same pointer, null included. The count is a plain integer with no locking, so
// retains and releases of one object must not overlap between threads.
ZtBrowserListRef ZtBrowserListRetain(ZtBrowserListRef list)
{
    if (list != nullptr) list->Retain();
    return list;
}

void ZtBrowserListRelease(ZtBrowserListRef list)
{
    if (list != nullptr) list->Release();
}

bool ZtBrowserListGetSize(ZtBrowserListRef list, uint32_t& r_size)
{
    if (list == nullptr) return false;
    r_size = list->count;
    return true;
}

// A slot from the initial size that was not yet set reports kZtBrowserValueTypeNone, while an
// index past the end returns false.
bool ZtBrowserListGetType(ZtBrowserListRef list, uint32_t index, ZtBrowserValueType& r_type)
{
    ZtBrowserValue* slot = ListSlot(list, index);
    if (slot == nullptr) return false;
    r_type = slot->type;
    return true;
}

bool ZtBrowserListGetBoolean(ZtBrowserListRef list, uint32_t index, bool& r_value)
{
    return ListGet(list, index, r_value, ReadBoolean);
}

bool ZtBrowserListGetInteger(ZtBrowserListRef list, uint32_t index, int32_t& r_value)
{
    return ListGet(list, index, r_value, ReadInteger);
}

bool ZtBrowserListGetDouble(ZtBrowserListRef list, uint32_t index, double& r_value)
{
    return ListGet(list, index, r_value, ReadDouble);
}

bool ZtBrowserListGetUTF8String(ZtBrowserListRef list, uint32_t index, char*& r_value)
{
    return ListGet(list, index, r_value, ReadString);
}

bool ZtBrowserListGetList(ZtBrowserListRef list, uint32_t index, ZtBrowserListRef& r_value)
{
    return ListGet(list, index, r_value, ReadList);
}

bool ZtBrowserListGetDictionary(ZtBrowserListRef list, uint32_t index, ZtBrowserDictionaryRef& r_value)
{
    return ListGet(list, index, r_value, ReadDictionary);
}

// Replaces an existing slot only; an index equal to the size fails rather than extending the list,
// which is the job of the append functions.
bool ZtBrowserListSetBoolean(ZtBrowserListRef list, uint32_t index, bool value)
{
    return ListSet(list, index, value, MakeBoolean);
}

bool ZtBrowserListSetInteger(ZtBrowserListRef list, uint32_t index, int32_t value)
{
    return ListSet(list, index, value, MakeInteger);
}

bool ZtBrowserListSetDouble(ZtBrowserListRef list, uint32_t index, double value)
{
    return ListSet(list, index, value, MakeDouble);
}

bool ZtBrowserListSetUTF8String(ZtBrowserListRef list, uint32_t index, const char* value)
{
    return ListSet(list, index, value, MakeString);
}

// A null value fails and the slot keeps its old content.
bool ZtBrowserListSetList(ZtBrowserListRef list, uint32_t index, ZtBrowserListRef value)
{
    return ListSet(list, index, value, MakeList);
}

bool ZtBrowserListSetDictionary(ZtBrowserListRef list, uint32_t index, ZtBrowserDictionaryRef value)
{
    return ListSet(list, index, value, MakeDictionary);
}

// Each append reallocates the array one slot longer. A list whose final length is known is cheaper
// to create at that size and fill through the set functions.
bool ZtBrowserListAppendBoolean(ZtBrowserListRef list, bool value)
{
    return ListAppend(list, value, MakeBoolean);
}

bool ZtBrowserListAppendInteger(ZtBrowserListRef list, int32_t value)
{
    return ListAppend(list, value, MakeInteger);
}

bool ZtBrowserListAppendDouble(ZtBrowserListRef list, double value)
{
    return ListAppend(list, value, MakeDouble);
}

bool ZtBrowserListAppendUTF8String(ZtBrowserListRef list, const char* value)
{
    return ListAppend(list, value, MakeString);
}

bool ZtBrowserListAppendList(ZtBrowserListRef list, ZtBrowserListRef value)
{
    return ListAppend(list, value, MakeList);
}

bool ZtBrowserListAppendDictionary(ZtBrowserListRef list, ZtBrowserDictionaryRef value)
{
    return ListAppend(list, value, MakeDictionary);
}

// Unlike a list's initial size, the capacity only reserves room: the dictionary starts with no
// keys, and the first initial_capacity additions need no array growth.
bool ZtBrowserDictionaryCreate(ZtBrowserDictionaryRef& r_dictionary, uint32_t initial_capacity)
{
    ZtBrowserDictionary* dictionary = new (std::nothrow) ZtBrowserDictionary;
    if (dictionary == nullptr) return false;
    if (initial_capacity > 0) {
        void* block = nullptr;
        // Values are grown, and so cleared, while the key array is only allocated. If the second
        // step fails, the release below frees the values block through the destructor.
        bool made = GrowValues(dictionary->values, 0, initial_capacity) &&
                    ZtBrowserMemoryAllocate(size_t(initial_capacity) * sizeof(char*), block);
        if (!made) {
            dictionary->Release();
            return false;
        }
        dictionary->keys = static_cast<char**>(block);
        dictionary->capacity = initial_capacity;
    }
    r_dictionary = dictionary;
    return true;
}

ZtBrowserDictionaryRef ZtBrowserDictionaryRetain(ZtBrowserDictionaryRef dictionary)
{
    if (dictionary != nullptr) dictionary->Retain();
    return dictionary;
}

void ZtBrowserDictionaryRelease(ZtBrowserDictionaryRef dictionary)
{
    if (dictionary != nullptr) dictionary->Release();
}

// Exposes the live key array, not a copy. The caller must not free it or its strings, and adding a
// key may move it. It can be null when the count is 0.
bool ZtBrowserDictionaryGetKeys(ZtBrowserDictionaryRef dictionary, char**& r_keys, uint32_t& r_count)
{
    if (dictionary == nullptr) return false;
    r_keys = dictionary->keys;
    r_count = dictionary->keyCount;
    return true;
}

bool ZtBrowserDictionaryGetKeyCount(ZtBrowserDictionaryRef dictionary, uint32_t& r_count)
{
    if (dictionary == nullptr) return false;
    r_count = dictionary->keyCount;
    return true;
}

// In contrast to the array above, the key comes back as a copy that the caller owns. Indexes
// follow the order of adding.
bool ZtBrowserDictionaryGetKey(ZtBrowserDictionaryRef dictionary, uint32_t index, char*& r_key)
{
    if (dictionary == nullptr || index >= dictionary->keyCount) return false;
    char* copy = nullptr;
    if (!ZtCStringClone(dictionary->keys[index], copy)) return false;
    r_key = copy;
    return true;
}

// False means the key is absent. A key that is present has a real type, since DictionarySet stores
// a value as soon as it adds one.
bool ZtBrowserDictionaryGetType(ZtBrowserDictionaryRef dictionary, const char* key,
                                ZtBrowserValueType& r_type)
{
    ZtBrowserValue* slot = FindKey(dictionary, key);
    if (slot == nullptr) return false;
    r_type = slot->type;
    return true;
}

bool ZtBrowserDictionaryGetBoolean(ZtBrowserDictionaryRef dictionary, const char* key, bool& r_value)
{
    return DictionaryGet(dictionary, key, r_value, ReadBoolean);
}

bool ZtBrowserDictionaryGetInteger(ZtBrowserDictionaryRef dictionary, const char* key, int32_t& r_value)
{
    return DictionaryGet(dictionary, key, r_value, ReadInteger);
}

bool ZtBrowserDictionaryGetDouble(ZtBrowserDictionaryRef dictionary, const char* key, double& r_value)
{
    return DictionaryGet(dictionary, key, r_value, ReadDouble);
}

bool ZtBrowserDictionaryGetUTF8String(ZtBrowserDictionaryRef dictionary, const char* key, char*& r_value)
{
    return DictionaryGet(dictionary, key, r_value, ReadString);
}

// The list stays owned by the dictionary; setting the same key again may destroy it unless the
// caller has retained it.
bool ZtBrowserDictionaryGetList(ZtBrowserDictionaryRef dictionary, const char* key, ZtBrowserListRef& r_value)
{
    return DictionaryGet(dictionary, key, r_value, ReadList);
}

bool ZtBrowserDictionaryGetDictionary(ZtBrowserDictionaryRef dictionary, const char* key,
                                      ZtBrowserDictionaryRef& r_value)
{
    return DictionaryGet(dictionary, key, r_value, ReadDictionary);
}

// Adds the key or replaces its value, and the new value may be of a different type from the old
// one.
bool ZtBrowserDictionarySetBoolean(ZtBrowserDictionaryRef dictionary, const char* key, bool value)
{
    return DictionarySet(dictionary, key, value, MakeBoolean);
}

bool ZtBrowserDictionarySetInteger(ZtBrowserDictionaryRef dictionary, const char* key, int32_t value)
{
    return DictionarySet(dictionary, key, value, MakeInteger);
}

bool ZtBrowserDictionarySetDouble(ZtBrowserDictionaryRef dictionary, const char* key, double value)
{
    return DictionarySet(dictionary, key, value, MakeDouble);
}

bool ZtBrowserDictionarySetUTF8String(ZtBrowserDictionaryRef dictionary, const char* key, const char* value)
{
    return DictionarySet(dictionary, key, value, MakeString);
}

bool ZtBrowserDictionarySetList(ZtBrowserDictionaryRef dictionary, const char* key, ZtBrowserListRef value)
{
    return DictionarySet(dictionary, key, value, MakeList);
}

bool ZtBrowserDictionarySetDictionary(ZtBrowserDictionaryRef dictionary, const char* key,
                                      ZtBrowserDictionaryRef value)
{
    return DictionarySet(dictionary, key, value, MakeDictionary);
}
