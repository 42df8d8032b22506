// The framework's strings, string multimaps, list and dictionary values and process messages.

#include <glib.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "web_framework/framework_internal.h"

namespace {

void FreeText16(char16_t* text)
{
    delete[] text;
}

void FreeText8(char* text)
{
    delete[] text;
}

bool Assign16(const char16_t* text, size_t length, ZtFwString* output)
{
    if (output->dtor != nullptr && output->str != nullptr) output->dtor(output->str);
    char16_t* copy = new char16_t[length + 1];
    if (length != 0) std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    *output = {copy, length, FreeText16};
    return true;
}

// One stored value; lists and dictionaries are held by reference.
struct Slot
{
    int32_t type = kZtFwValueNull;
    bool boolean = false;
    int32_t integer = 0;
    double real = 0;
    std::u16string text;
    ZtFwListValue* list = nullptr;
    ZtFwDictionaryValue* dictionary = nullptr;

    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot(Slot&& other) noexcept { *this = std::move(other); }
    Slot& operator=(Slot&& other) noexcept
    {
        Clear();
        type = other.type;
        boolean = other.boolean;
        integer = other.integer;
        real = other.real;
        text = std::move(other.text);
        list = std::exchange(other.list, nullptr);
        dictionary = std::exchange(other.dictionary, nullptr);
        other.type = kZtFwValueNull;
        return *this;
    }
    ~Slot() { Clear(); }
    void Clear()
    {
        if (list != nullptr) list->Release();
        if (dictionary != nullptr) dictionary->Release();
        list = nullptr;
        dictionary = nullptr;
        text.clear();
        type = kZtFwValueNull;
    }
};

ZtFwListValue* CopyList(ZtFwListValue* list);
ZtFwDictionaryValue* CopyDictionary(ZtFwDictionaryValue* dictionary);

void CopySlot(const Slot& from, Slot& to)
{
    to.Clear();
    to.type = from.type;
    to.boolean = from.boolean;
    to.integer = from.integer;
    to.real = from.real;
    to.text = from.text;
    if (from.list != nullptr) to.list = CopyList(from.list);
    if (from.dictionary != nullptr) to.dictionary = CopyDictionary(from.dictionary);
}

class List final : public ZtFwCounted<ZtFwListValue>
{
public:
    std::vector<Slot> slots;

    bool SetSize(size_t size) override
    {
        slots.resize(size);
        return true;
    }
    size_t GetSize() override { return slots.size(); }
    int32_t GetType(size_t index) override
    {
        return index < slots.size() ? slots[index].type : kZtFwValueInvalid;
    }
    bool GetBool(size_t index) override
    {
        return index < slots.size() && slots[index].type == kZtFwValueBool && slots[index].boolean;
    }
    int32_t GetInt(size_t index) override
    {
        return index < slots.size() && slots[index].type == kZtFwValueInt ? slots[index].integer : 0;
    }
    double GetDouble(size_t index) override
    {
        if (index >= slots.size()) return 0;
        if (slots[index].type == kZtFwValueInt) return slots[index].integer;
        return slots[index].type == kZtFwValueDouble ? slots[index].real : 0;
    }
    ZtFwStringUserFree GetString(size_t index) override
    {
        if (index >= slots.size() || slots[index].type != kZtFwValueString) return nullptr;
        return ZtFwUserFree(slots[index].text);
    }
    ZtFwDictionaryValue* GetDictionary(size_t index) override
    {
        if (index >= slots.size() || slots[index].dictionary == nullptr) return nullptr;
        slots[index].dictionary->AddRef();
        return slots[index].dictionary;
    }
    ZtFwListValue* GetList(size_t index) override
    {
        if (index >= slots.size() || slots[index].list == nullptr) return nullptr;
        slots[index].list->AddRef();
        return slots[index].list;
    }
    Slot& At(size_t index)
    {
        if (index >= slots.size()) slots.resize(index + 1);
        slots[index].Clear();
        return slots[index];
    }
    bool SetNull(size_t index) override
    {
        At(index);
        return true;
    }
    bool SetBool(size_t index, bool value) override
    {
        Slot& slot = At(index);
        slot.type = kZtFwValueBool;
        slot.boolean = value;
        return true;
    }
    bool SetInt(size_t index, int32_t value) override
    {
        Slot& slot = At(index);
        slot.type = kZtFwValueInt;
        slot.integer = value;
        return true;
    }
    bool SetDouble(size_t index, double value) override
    {
        Slot& slot = At(index);
        slot.type = kZtFwValueDouble;
        slot.real = value;
        return true;
    }
    bool SetString(size_t index, const ZtFwString* value) override
    {
        std::u16string text = ZtFwText(value);
        Slot& slot = At(index);
        slot.type = kZtFwValueString;
        slot.text = std::move(text);
        return true;
    }
    bool SetDictionary(size_t index, ZtFwDictionaryValue* value) override
    {
        if (value == nullptr) return false;
        ZtFwDictionaryValue* copy = CopyDictionary(value);
        Slot& slot = At(index);
        slot.type = kZtFwValueDictionary;
        slot.dictionary = copy;
        return true;
    }
    bool SetList(size_t index, ZtFwListValue* value) override
    {
        if (value == nullptr) return false;
        ZtFwListValue* copy = CopyList(value);
        Slot& slot = At(index);
        slot.type = kZtFwValueList;
        slot.list = copy;
        return true;
    }
    ZtFwListValue* Copy() override { return CopyList(this); }
};

class Dictionary final : public ZtFwCounted<ZtFwDictionaryValue>
{
public:
    std::vector<std::pair<std::u16string, Slot>> entries;

    Slot* Find(const ZtFwString* key)
    {
        std::u16string name = ZtFwText(key);
        for (auto& entry : entries)
            if (entry.first == name) return &entry.second;
        return nullptr;
    }
    Slot& At(const ZtFwString* key)
    {
        Slot* slot = Find(key);
        if (slot == nullptr) {
            entries.emplace_back(ZtFwText(key), Slot());
            slot = &entries.back().second;
        }
        slot->Clear();
        return *slot;
    }
    size_t GetSize() override { return entries.size(); }
    ZtFwStringUserFree GetKey(size_t index) override
    {
        return index < entries.size() ? ZtFwUserFree(entries[index].first) : nullptr;
    }
    int32_t GetType(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        return slot != nullptr ? slot->type : kZtFwValueInvalid;
    }
    bool GetBool(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        return slot != nullptr && slot->type == kZtFwValueBool && slot->boolean;
    }
    int32_t GetInt(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        return slot != nullptr && slot->type == kZtFwValueInt ? slot->integer : 0;
    }
    double GetDouble(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        if (slot == nullptr) return 0;
        if (slot->type == kZtFwValueInt) return slot->integer;
        return slot->type == kZtFwValueDouble ? slot->real : 0;
    }
    ZtFwStringUserFree GetString(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        return slot != nullptr && slot->type == kZtFwValueString ? ZtFwUserFree(slot->text) : nullptr;
    }
    ZtFwDictionaryValue* GetDictionary(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        if (slot == nullptr || slot->dictionary == nullptr) return nullptr;
        slot->dictionary->AddRef();
        return slot->dictionary;
    }
    ZtFwListValue* GetList(const ZtFwString* key) override
    {
        Slot* slot = Find(key);
        if (slot == nullptr || slot->list == nullptr) return nullptr;
        slot->list->AddRef();
        return slot->list;
    }
    bool SetNull(const ZtFwString* key) override
    {
        At(key);
        return true;
    }
    bool SetBool(const ZtFwString* key, bool value) override
    {
        Slot& slot = At(key);
        slot.type = kZtFwValueBool;
        slot.boolean = value;
        return true;
    }
    bool SetInt(const ZtFwString* key, int32_t value) override
    {
        Slot& slot = At(key);
        slot.type = kZtFwValueInt;
        slot.integer = value;
        return true;
    }
    bool SetDouble(const ZtFwString* key, double value) override
    {
        Slot& slot = At(key);
        slot.type = kZtFwValueDouble;
        slot.real = value;
        return true;
    }
    bool SetString(const ZtFwString* key, const ZtFwString* value) override
    {
        std::u16string text = ZtFwText(value);
        Slot& slot = At(key);
        slot.type = kZtFwValueString;
        slot.text = std::move(text);
        return true;
    }
    bool SetDictionary(const ZtFwString* key, ZtFwDictionaryValue* value) override
    {
        if (value == nullptr) return false;
        ZtFwDictionaryValue* copy = CopyDictionary(value);
        Slot& slot = At(key);
        slot.type = kZtFwValueDictionary;
        slot.dictionary = copy;
        return true;
    }
    bool SetList(const ZtFwString* key, ZtFwListValue* value) override
    {
        if (value == nullptr) return false;
        ZtFwListValue* copy = CopyList(value);
        Slot& slot = At(key);
        slot.type = kZtFwValueList;
        slot.list = copy;
        return true;
    }
};

ZtFwListValue* CopyList(ZtFwListValue* list)
{
    List* from = static_cast<List*>(list);
    List* copy = new List;
    copy->slots.resize(from->slots.size());
    for (size_t i = 0; i < from->slots.size(); ++i)
        CopySlot(from->slots[i], copy->slots[i]);
    return copy;
}

ZtFwDictionaryValue* CopyDictionary(ZtFwDictionaryValue* dictionary)
{
    Dictionary* from = static_cast<Dictionary*>(dictionary);
    Dictionary* copy = new Dictionary;
    for (auto& entry : from->entries) {
        copy->entries.emplace_back(entry.first, Slot());
        CopySlot(entry.second, copy->entries.back().second);
    }
    return copy;
}

class ProcessMessage final : public ZtFwCounted<ZtFwProcessMessage>
{
public:
    explicit ProcessMessage(std::u16string name) : m_name(std::move(name)), m_arguments(new List) {}
    ~ProcessMessage() override { m_arguments->Release(); }
    ZtFwStringUserFree GetName() override { return ZtFwUserFree(m_name); }
    ZtFwListValue* GetArgumentList() override
    {
        m_arguments->AddRef();
        return m_arguments;
    }

private:
    std::u16string m_name;
    ZtFwListValue* m_arguments;
};

using Multimap = std::vector<std::pair<std::u16string, std::u16string>>;

} // namespace

std::u16string ZtFwText(const ZtFwString* string)
{
    if (string == nullptr || string->str == nullptr) return std::u16string();
    return std::u16string(string->str, string->length);
}

std::string ZtFwUtf8(const std::u16string& text)
{
    glong written = 0;
    gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), glong(text.size()),
                                       nullptr, &written, nullptr);
    if (converted == nullptr) return std::string();
    std::string result(converted, size_t(written));
    g_free(converted);
    return result;
}

std::string ZtFwUtf8(const ZtFwString* string)
{
    return ZtFwUtf8(ZtFwText(string));
}

std::u16string ZtFwUtf16(const char* text)
{
    if (text == nullptr) return std::u16string();
    glong written = 0;
    gunichar2* converted = g_utf8_to_utf16(text, -1, nullptr, &written, nullptr);
    if (converted == nullptr) return std::u16string();
    std::u16string result(reinterpret_cast<char16_t*>(converted), size_t(written));
    g_free(converted);
    return result;
}

ZtFwString ZtFwBorrow(const std::u16string& text)
{
    return ZtFwString{const_cast<char16_t*>(text.data()), text.size(), nullptr};
}

ZtFwStringUserFree ZtFwUserFree(const std::u16string& text)
{
    ZtFwString* string = new ZtFwString{nullptr, 0, nullptr};
    Assign16(text.data(), text.size(), string);
    return string;
}

ZtFwListValue* ZtFwNewList()
{
    return new List;
}

ZtFwDictionaryValue* ZtFwNewDictionary()
{
    return new Dictionary;
}

ZtFwProcessMessage* ZtFwNewProcessMessage(const std::u16string& name)
{
    return new ProcessMessage(name);
}

// ---- Entry points.

ZT_FW_ENTRY int cef_string_utf8_to_utf16(const char* src, size_t src_length, ZtFwString* output)
{
    if (output == nullptr) return 0;
    glong written = 0;
    gunichar2* converted = g_utf8_to_utf16(src != nullptr ? src : "", src != nullptr ? glong(src_length) : 0,
                                           nullptr, &written, nullptr);
    if (converted == nullptr) return 0;
    Assign16(reinterpret_cast<char16_t*>(converted), size_t(written), output);
    g_free(converted);
    return 1;
}

ZT_FW_ENTRY int cef_string_utf16_to_utf8(const char16_t* src, size_t src_length, ZtFwStringUtf8* output)
{
    if (output == nullptr) return 0;
    glong written = 0;
    gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(src != nullptr ? src : u""),
                                       src != nullptr ? glong(src_length) : 0, nullptr, &written, nullptr);
    if (converted == nullptr) return 0;
    if (output->dtor != nullptr && output->str != nullptr) output->dtor(output->str);
    char* copy = new char[size_t(written) + 1];
    std::memcpy(copy, converted, size_t(written) + 1);
    *output = {copy, size_t(written), FreeText8};
    g_free(converted);
    return 1;
}

ZT_FW_ENTRY void cef_string_utf16_clear(ZtFwString* string)
{
    if (string == nullptr) return;
    if (string->dtor != nullptr && string->str != nullptr) string->dtor(string->str);
    *string = {nullptr, 0, nullptr};
}

ZT_FW_ENTRY void cef_string_utf8_clear(ZtFwStringUtf8* string)
{
    if (string == nullptr) return;
    if (string->dtor != nullptr && string->str != nullptr) string->dtor(string->str);
    *string = {nullptr, 0, nullptr};
}

ZT_FW_ENTRY int cef_string_utf16_set(const char16_t* src, size_t src_length, ZtFwString* output, int copy)
{
    if (output == nullptr) return 0;
    if (copy != 0) return Assign16(src, src_length, output) ? 1 : 0;
    cef_string_utf16_clear(output);
    *output = {const_cast<char16_t*>(src), src_length, nullptr};
    return 1;
}

ZT_FW_ENTRY int cef_string_utf16_cmp(const ZtFwString* a, const ZtFwString* b)
{
    return ZtFwText(a).compare(ZtFwText(b));
}

ZT_FW_ENTRY ZtFwStringUserFree cef_string_userfree_utf16_alloc(void)
{
    return new ZtFwString{nullptr, 0, nullptr};
}

ZT_FW_ENTRY void cef_string_userfree_utf16_free(ZtFwStringUserFree string)
{
    if (string == nullptr) return;
    cef_string_utf16_clear(string);
    delete string;
}

ZT_FW_ENTRY ZtFwStringMultimap cef_string_multimap_alloc(void)
{
    return reinterpret_cast<ZtFwStringMultimap>(new Multimap);
}

ZT_FW_ENTRY size_t cef_string_multimap_size(ZtFwStringMultimap map)
{
    return map != nullptr ? reinterpret_cast<Multimap*>(map)->size() : 0;
}

ZT_FW_ENTRY int cef_string_multimap_key(ZtFwStringMultimap map, size_t index, ZtFwString* key)
{
    Multimap* entries = reinterpret_cast<Multimap*>(map);
    if (entries == nullptr || key == nullptr || index >= entries->size()) return 0;
    return Assign16((*entries)[index].first.data(), (*entries)[index].first.size(), key) ? 1 : 0;
}

ZT_FW_ENTRY int cef_string_multimap_value(ZtFwStringMultimap map, size_t index, ZtFwString* value)
{
    Multimap* entries = reinterpret_cast<Multimap*>(map);
    if (entries == nullptr || value == nullptr || index >= entries->size()) return 0;
    return Assign16((*entries)[index].second.data(), (*entries)[index].second.size(), value) ? 1 : 0;
}

ZT_FW_ENTRY int cef_string_multimap_append(ZtFwStringMultimap map, const ZtFwString* key,
                                           const ZtFwString* value)
{
    if (map == nullptr) return 0;
    reinterpret_cast<Multimap*>(map)->emplace_back(ZtFwText(key), ZtFwText(value));
    return 1;
}

ZT_FW_ENTRY void cef_string_multimap_clear(ZtFwStringMultimap map)
{
    if (map != nullptr) reinterpret_cast<Multimap*>(map)->clear();
}

ZT_FW_ENTRY void cef_string_multimap_free(ZtFwStringMultimap map)
{
    delete reinterpret_cast<Multimap*>(map);
}

ZT_FW_ENTRY ZtFwListValue* cef_list_value_create(void)
{
    return ZtFwNewList();
}

ZT_FW_ENTRY ZtFwDictionaryValue* cef_dictionary_value_create(void)
{
    return ZtFwNewDictionary();
}

ZT_FW_ENTRY ZtFwProcessMessage* cef_process_message_create(const ZtFwString* name)
{
    return ZtFwNewProcessMessage(ZtFwText(name));
}

ZT_FW_ENTRY int cef_parse_url(const ZtFwString* url, ZtFwUrlParts* parts)
{
    if (parts == nullptr) return 0;
    std::string text = ZtFwUtf8(url);
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return 0;
    auto set = [](ZtFwString& field, const char* value) {
        std::u16string converted = ZtFwUtf16(value);
        Assign16(converted.data(), converted.size(), &field);
    };
    set(parts->address, text.c_str());
    set(parts->scheme, g_uri_get_scheme(uri));
    set(parts->host, g_uri_get_host(uri));
    gint port = g_uri_get_port(uri);
    std::string port_text = port > 0 ? std::to_string(port) : std::string();
    set(parts->port, port_text.c_str());
    set(parts->path, g_uri_get_path(uri));
    g_uri_unref(uri);
    return 1;
}
