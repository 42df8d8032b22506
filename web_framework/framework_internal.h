// What the parts of the web framework library share: reference counting, strings and values.
#pragma once

#include <atomic>
#include <string>

#include "browser/framework_interface.h"

#define ZT_FW_ENTRY extern "C" __attribute__((visibility("default")))

// A framework object whose last release deletes it.
template <class Interface> class ZtFwCounted : public Interface
{
public:
    void AddRef() override { m_references.fetch_add(1, std::memory_order_relaxed); }
    bool Release() override
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
        delete this;
        return true;
    }

private:
    std::atomic<int32_t> m_references{1};
};

// Holds one reference and drops it when it goes.
template <class T> class ZtFwRef
{
public:
    ZtFwRef() = default;
    explicit ZtFwRef(T* adopted) : m_object(adopted) {}
    ZtFwRef(const ZtFwRef&) = delete;
    ZtFwRef& operator=(const ZtFwRef&) = delete;
    ~ZtFwRef() { Reset(nullptr); }
    void Reset(T* adopted)
    {
        if (m_object != nullptr) m_object->Release();
        m_object = adopted;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

std::u16string ZtFwText(const ZtFwString* string);
std::string ZtFwUtf8(const ZtFwString* string);
std::string ZtFwUtf8(const std::u16string& text);
std::u16string ZtFwUtf16(const char* text);
// A string that borrows the text (no destructor); valid while the text is.
ZtFwString ZtFwBorrow(const std::u16string& text);
ZtFwStringUserFree ZtFwUserFree(const std::u16string& text);

ZtFwListValue* ZtFwNewList();
ZtFwDictionaryValue* ZtFwNewDictionary();
ZtFwProcessMessage* ZtFwNewProcessMessage(const std::u16string& name);

extern "C" {
size_t cef_string_multimap_size(ZtFwStringMultimap map);
int cef_string_multimap_key(ZtFwStringMultimap map, size_t index, ZtFwString* key);
int cef_string_multimap_value(ZtFwStringMultimap map, size_t index, ZtFwString* value);
int cef_string_multimap_append(ZtFwStringMultimap map, const ZtFwString* key, const ZtFwString* value);
}
