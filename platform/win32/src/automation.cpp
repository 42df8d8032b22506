// Automation strings, variants, class objects and component categories of the host layer.

#include "platform/win32/include/zt_win32_automation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/win32/src/system_dialogs.h"

extern "C" {
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IActiveScript = {0xBB1A2AE1, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID IID_IActiveScriptParse = {0xC7EF7658, 0xE1EE, 0x480E, {0x97, 0xEA, 0xD5, 0x2C, 0xB4, 0xD7, 0x6D, 0x17}};
const IID IID_IActiveScriptSite = {0xDB01A1E3, 0xA42B, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID IID_IActiveScriptSiteWindow = {0xD10F6761, 0x83E9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
const IID IID_ICatInformation = {0x0002E013, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID CLSID_StdComponentCategoriesMgr = {0x0002E005, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CATID CATID_ActiveScriptParse = {0xF0B7A1A2, 0x9847, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
}

// ---- Strings. The block holds the byte length (32-bit), then the code units and a terminator.

BSTR WINAPI SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The length is widened before the multiplication, and the limit keeps the byte count well
    // inside the 32-bit prefix. For "abc" bytes is 6 and the block takes 4 + 6 + 2 = 12 bytes.
    size_t bytes = size_t(length) * sizeof(OLECHAR);
    if (bytes > 0x7FFFFFF0u) return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    uint32_t stored = uint32_t(bytes);
    std::memcpy(block, &stored, sizeof stored);
    auto* units = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
    // A null text with a length gives a zero-filled string the caller can write into. With length
    // 0 nothing is copied, so the result is an empty string, not null.
    if (text != nullptr && length > 0) std::memcpy(units, text, bytes);
    else if (length > 0) std::memset(units, 0, bytes);
    units[length] = 0;
    // The caller gets a pointer 4 bytes into the block. It must go back through SysFreeString,
    // because a plain free would be given an address malloc never returned.
    return units;
}

// Measures up to the first zero unit, so text with embedded zeros needs SysAllocStringLen and an
// explicit length. Null stays null here, while an empty text gives an allocated empty string.
BSTR WINAPI SysAllocString(const OLECHAR* text)
{
    if (text == nullptr) return nullptr;
    UINT length = 0;
    while (text[length] != 0) length++;
    return SysAllocStringLen(text, length);
}

void WINAPI SysFreeString(BSTR string)
{
    // Steps back over the length prefix to the address malloc returned.
    if (string != nullptr) std::free(reinterpret_cast<uint8_t*>(string) - sizeof(uint32_t));
}

// Reads the stored byte count instead of searching for a terminator, so embedded zeros are
// counted. A null string has length 0, the same answer as an empty one.
UINT WINAPI SysStringLen(BSTR string)
{
    if (string == nullptr) return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(string) - sizeof(uint32_t), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

// ---- Variants.

void WINAPI VariantInit(VARIANT* variant)
{
    std::memset(variant, 0, sizeof *variant);
    variant->vt = VT_EMPTY;
}

// Frees the payload of a VT_BSTR and resets the variant to VT_EMPTY, so clearing twice does not
// free twice. Other types are simply zeroed. The variant must have been initialised, since a stray
// vt of VT_BSTR would free a wild pointer.
HRESULT WINAPI VariantClear(VARIANT* variant)
{
    if (variant == nullptr) return E_INVALIDARG;
    if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
    VariantInit(variant);
    return S_OK;
}

namespace {

// Widens each char to one UTF-16 unit, which is right for ASCII, the only text the callers here
// produce. Answers null when the allocation fails; the caller owns the string.
BSTR StringFromAscii(const char* text)
{
    std::u16string units(text, text + std::strlen(text));
    return SysAllocStringLen(units.data(), UINT(units.size()));
}

// The shortest text that reads back as the same double.
BSTR StringFromDouble(double number)
{
    char text[40];
    // Tries rising precision until the text parses back to the same value: 0.25 gives "0.2" at
    // precision 1, which differs, then "0.25" at precision 2. Seventeen significant digits are
    // enough for any finite double, so the last attempt holds even without the break. The number
    // must be finite: a NaN never compares equal.
    for (int precision = 1; precision <= 17; precision++) {
        std::snprintf(text, sizeof text, "%.*g", precision, number);
        if (std::strtod(text, nullptr) == number) break;
    }
    return StringFromAscii(text);
}

} // namespace

// Builds the converted value in a local variant and touches the target only at the end. A failed
// conversion therefore leaves the target as it was, and source and target may be the same variant.
// The target must be initialised beforehand, because its old type decides whether a string is
// freed.
HRESULT WINAPI VariantChangeType(VARIANT* target, const VARIANT* source, WORD, VARTYPE type)
{
    if (target == nullptr || source == nullptr) return E_INVALIDARG;
    VARIANT result;
    VariantInit(&result);
    result.vt = type;
    if (type == VT_BSTR) {
        char text[24];
        switch (source->vt) {
        case VT_EMPTY: result.bstrVal = SysAllocStringLen(nullptr, 0); break;
        case VT_I2: std::snprintf(text, sizeof text, "%d", int(source->iVal)); result.bstrVal = StringFromAscii(text); break;
        case VT_I4: std::snprintf(text, sizeof text, "%ld", long(source->lVal)); result.bstrVal = StringFromAscii(text); break;
        // Follows the numeric value of VARIANT_TRUE, which is -1 and not 1; the VT_I4 branch
        // likewise passes the stored boolean on as it is.
        case VT_BOOL: result.bstrVal = StringFromAscii(source->boolVal != VARIANT_FALSE ? "-1" : "0"); break;
        case VT_R8:
            if (!std::isfinite(source->dblVal)) return DISP_E_TYPEMISMATCH;
            result.bstrVal = StringFromDouble(source->dblVal);
            break;
        // Makes a copy of its own with embedded zeros kept, so both variants can be cleared
        // independently. A null source string has length 0 and becomes an empty string.
        case VT_BSTR: result.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)); break;
        case VT_NULL: return DISP_E_TYPEMISMATCH;
        default: return DISP_E_BADVARTYPE;
        }
        // The allocation result of all the string cases is checked here once, before the target is
        // changed.
        if (result.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if (type == VT_I4) {
        switch (source->vt) {
        case VT_EMPTY: result.lVal = 0; break;
        case VT_I2: result.lVal = source->iVal; break;
        case VT_I4: result.lVal = source->lVal; break;
        case VT_BOOL: result.lVal = source->boolVal; break;
        case VT_R8:
            if (!(source->dblVal > -2147483649.0 && source->dblVal < 2147483648.0)) return DISP_E_TYPEMISMATCH;
            result.lVal = LONG(std::nearbyint(source->dblVal));
            break;
        default: return DISP_E_TYPEMISMATCH;
        }
    } else {
        return DISP_E_BADVARTYPE;
    }
    // Must come after the conversion: when target and source are the same variant, this frees the
    // very string that was just read.
    if (target == source || target->vt == VT_BSTR) VariantClear(target);
    *target = result;
    return S_OK;
}

// ---- Class identifiers.

namespace {

// Answers -1 for anything that is not a hex digit, the terminator included, which is what keeps
// ReadHex from running past the end of a short text.
int HexValue(OLECHAR c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Needs exactly the given number of digits, and moves x_text past them only on success. Each digit
// shifts the value by 4 bits, so "1F" gives 1 * 16 + 15 = 31; up to 16 digits fit, and the callers
// ask for 8, 4 or 2.
bool ReadHex(LPCOLESTR& x_text, int digits, uint64_t& r_value)
{
    r_value = 0;
    for (int i = 0; i < digits; i++) {
        int digit = HexValue(x_text[i]);
        if (digit < 0) return false;
        r_value = r_value << 4 | uint64_t(digit);
    }
    x_text += digits;
    return true;
}

// Writes the braced upper-case form that CLSIDFromString reads back, for example
// {0002E005-0000-0000-C000-000000000046}. That is 38 characters, which fit the buffer with the
// terminator. The registry paths are built from this text.
std::u16string TextOfClsid(const CLSID& clsid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(clsid.Data1),
                  unsigned(clsid.Data2), unsigned(clsid.Data3), clsid.Data4[0], clsid.Data4[1], clsid.Data4[2],
                  clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return std::u16string(text, text + std::strlen(text));
}

// The default (unnamed) string value of HKEY_CLASSES_ROOT\<path>.
bool ReadClassesValue(const std::u16string& path, std::u16string& r_value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns type and size. A value that is not REG_SZ
    // counts as not found.
    bool read = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (read) {
        // One unit more than the reported size, so a value stored without a terminator still fits
        // with a zero after it.
        std::u16string value(size / sizeof(WCHAR) + 1, u'\0');
        DWORD room = DWORD(value.size() * sizeof(WCHAR));
        read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &room) ==
               ERROR_SUCCESS;
        if (read) {
            // The second query sets room to the bytes really read. Trailing zeros are then
            // stripped, because the stored size may include the terminator and the callers append
            // to or compare the plain text.
            value.resize(room / sizeof(WCHAR));
            while (!value.empty() && value.back() == u'\0') value.pop_back();
            r_value = value;
        }
    }
    RegCloseKey(key);
    return read;
}

} // namespace

// Accepts just the full braced form, with hex digits in either case. The checks run left to right
// and stop at the first mismatch, so a short text is not read beyond its terminator. r_clsid is
// written only when the whole text is valid.
HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* r_clsid)
{
    if (text == nullptr || r_clsid == nullptr) return E_INVALIDARG;
    CLSID clsid;
    uint64_t value = 0;
    LPCOLESTR at = text;
    if (*at++ != u'{' || !ReadHex(at, 8, value)) return CO_E_CLASSSTRING;
    clsid.Data1 = DWORD(value);
    if (*at++ != u'-' || !ReadHex(at, 4, value)) return CO_E_CLASSSTRING;
    clsid.Data2 = WORD(value);
    if (*at++ != u'-' || !ReadHex(at, 4, value)) return CO_E_CLASSSTRING;
    clsid.Data3 = WORD(value);
    if (*at++ != u'-') return CO_E_CLASSSTRING;
    for (int i = 0; i < 8; i++) {
        // The last 16 digits are split 4-12, so the dash is expected after the first two bytes of
        // Data4.
        if (i == 2 && *at++ != u'-') return CO_E_CLASSSTRING;
        if (!ReadHex(at, 2, value)) return CO_E_CLASSSTRING;
        clsid.Data4[i] = BYTE(value);
    }
    // The closing brace must end the text; anything after it is refused.
    if (*at++ != u'}' || *at != 0) return CO_E_CLASSSTRING;
    *r_clsid = clsid;
    return S_OK;
}

HRESULT WINAPI CLSIDFromProgID(LPCOLESTR id, CLSID* r_clsid)
{
    if (id == nullptr || r_clsid == nullptr) return E_INVALIDARG;
    std::u16string text;
    // An empty id is refused before the lookup, as the path would then start with a backslash. An
    // unknown id and a malformed stored identifier give the same error.
    if (*id == 0 || !ReadClassesValue(std::u16string(id) + u"\\CLSID", text)) return CO_E_CLASSSTRING;
    return CLSIDFromString(text.c_str(), r_clsid);
}

void* WINAPI CoTaskMemAlloc(SIZE_T size)
{
    // A request for 0 bytes still gets a block of its own, so null means out of memory and nothing
    // else.
    return std::malloc(size == 0 ? 1 : size);
}

void WINAPI CoTaskMemFree(void* block)
{
    std::free(block);
}

// Looks up the ProgID subkey of the class. On success the caller owns the text and frees it with
// CoTaskMemFree; on failure past the null check r_id holds null.
HRESULT WINAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* r_id)
{
    if (r_id == nullptr) return E_INVALIDARG;
    *r_id = nullptr;
    std::u16string id;
    if (!ReadClassesValue(u"CLSID\\" + TextOfClsid(clsid) + u"\\ProgID", id) || id.empty()) return REGDB_E_CLASSNOTREG;
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((id.size() + 1) * sizeof(OLECHAR)));
    if (copy == nullptr) return E_OUTOFMEMORY;
    std::memcpy(copy, id.c_str(), (id.size() + 1) * sizeof(OLECHAR));
    *r_id = copy;
    return S_OK;
}

// ---- Class objects the process registered.

namespace {

// One registration. The factory pointer carries a reference that belongs to the entry and is given
// up in CoRevokeClassObject.
struct ClassEntry
{
    DWORD cookie;
    CLSID clsid;
    IClassFactory* factory;
};

// Guards both the list and the next cookie. It is not recursive, so foreign code that might
// register or revoke classes should not be called while it is held.
std::mutex s_class_lock;
std::vector<ClassEntry> s_classes;
DWORD s_next_cookie = 1;

// The standard component category manager over the layer's registry: the classes under
// HKEY_CLASSES_ROOT\CLSID whose "Implemented Categories" hold every category asked for.
class ClassList final : public IEnumGUID
{
public:
    // A new list holds one reference, which belongs to whoever created it.
    explicit ClassList(std::vector<CLSID> classes) : m_classes(std::move(classes)) {}

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        *r_object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone after the delete.
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    // Hands out items from the current position and moves it on. Asking for 5 with 3 left fills 3,
    // sets r_fetched to 3 and answers S_FALSE; the remaining slots are not written.
    HRESULT Next(ULONG count, GUID* r_items, ULONG* r_fetched) override
    {
        if (r_items == nullptr) return E_POINTER;
        ULONG fetched = 0;
        while (fetched < count && m_next < m_classes.size()) r_items[fetched++] = m_classes[m_next++];
        if (r_fetched != nullptr) *r_fetched = fetched;
        return fetched == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        size_t left = m_classes.size() - m_next;
        // Clamped to the end so that m_next never passes the size, which the subtraction above
        // relies on. Skipping exactly what is left is still S_OK.
        m_next += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumGUID** r_copy) override
    {
        if (r_copy == nullptr) return E_POINTER;
        auto* copy = new (std::nothrow) ClassList(m_classes);
        if (copy == nullptr) return E_OUTOFMEMORY;
        // The copy continues from the same position, then moves independently of this list.
        copy->m_next = m_next;
        *r_copy = copy;
        return S_OK;
    }

private:
    // Private, so that a list can end only through Release and cannot be placed on the stack.
    ~ClassList() = default;
    std::vector<CLSID> m_classes;
    size_t m_next = 0;
    ULONG m_references = 1;
};

class CategoryManager final : public ICatInformation
{
public:
    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        *r_object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_ICatInformation)) return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<ICatInformation*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT EnumCategories(LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetCategoryDesc(const CATID&, LCID, LPWSTR*) override { return E_NOTIMPL; }
    // Takes a snapshot of the matching classes; later registry changes do not show in the list.
    // Only the implemented categories are considered, and the required ones are ignored. A missing
    // CLSID key gives an empty list and S_OK.
    HRESULT EnumClassesOfCategories(ULONG implemented_count, const CATID* implemented, ULONG, const CATID*,
                                    IEnumCLSID** r_enum) override
    {
        if (r_enum == nullptr) return E_POINTER;
        *r_enum = nullptr;
        std::vector<CLSID> classes;
        HKEY root = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &root) == ERROR_SUCCESS) {
            WCHAR name[64];
            for (DWORD index = 0;; index++) {
                // Reset on each pass, because the call replaces it with the length of the name it
                // read.
                DWORD length = 64;
                LSTATUS status = RegEnumKeyExW(root, index, name, &length, nullptr, nullptr, nullptr, nullptr);
                // A name too long for 64 units cannot be a class identifier, which has 38, so it
                // is passed over and the enumeration goes on.
                if (status == ERROR_MORE_DATA) continue;
                if (status != ERROR_SUCCESS) break;
                CLSID clsid;
                // The parse comes first and drops subkeys that are not identifiers, before the
                // category lookups are made for them.
                if (CLSIDFromString(name, &clsid) == S_OK && Implements(name, implemented_count, implemented))
                    classes.push_back(clsid);
            }
            RegCloseKey(root);
        }
        auto* list = new (std::nothrow) ClassList(std::move(classes));
        if (list == nullptr) return E_OUTOFMEMORY;
        *r_enum = list;
        return S_OK;
    }
    HRESULT IsClassOfCategories(REFCLSID, ULONG, const CATID*, ULONG, const CATID*) override { return E_NOTIMPL; }
    HRESULT EnumImplCategoriesOfClass(REFCLSID, void**) override { return E_NOTIMPL; }
    HRESULT EnumReqCategoriesOfClass(REFCLSID, void**) override { return E_NOTIMPL; }

private:
    ~CategoryManager() = default;

    // A category counts as implemented when its key exists under the class; no value is read. The
    // first missing one ends the check, and with a count of 0 every class passes.
    static bool Implements(const WCHAR* clsid_text, ULONG count, const CATID* categories)
    {
        for (ULONG i = 0; i < count; i++) {
            std::u16string path = u"CLSID\\" + std::u16string(clsid_text) + u"\\Implemented Categories\\" +
                                  TextOfClsid(categories[i]);
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
            RegCloseKey(key);
        }
        return true;
    }

    ULONG m_references = 1;
};

} // namespace

// Keeps the reference QueryInterface returns until the class is revoked. The same class may be
// registered more than once: each entry has its own cookie, and CoCreateInstance uses the earliest
// one still listed.
HRESULT WINAPI CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, LPDWORD r_cookie)
{
    if (factory == nullptr || r_cookie == nullptr) return E_INVALIDARG;
    void* object = nullptr;
    if (FAILED(factory->QueryInterface(IID_IClassFactory, &object))) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(s_class_lock);
    try {
        s_classes.push_back({s_next_cookie, clsid, static_cast<IClassFactory*>(object)});
    } catch (const std::bad_alloc&) {
        // The entry was not stored, so the reference taken above has to be given back here.
        static_cast<IClassFactory*>(object)->Release();
        return E_OUTOFMEMORY;
    }
    *r_cookie = s_next_cookie++;
    return S_OK;
}

HRESULT WINAPI CoRevokeClassObject(DWORD cookie)
{
    IClassFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_class_lock);
        for (auto it = s_classes.begin(); it != s_classes.end(); ++it) {
            if (it->cookie != cookie) continue;
            factory = it->factory;
            s_classes.erase(it);
            break;
        }
    }
    if (factory == nullptr) return E_INVALIDARG;
    // Done after the lock is released: this may destroy the factory, and its destructor could call
    // back into these functions and deadlock. An unknown or already revoked cookie never gets this
    // far.
    factory->Release();
    return S_OK;
}

// Tries the built-in category manager first, then the classes registered by the process, and last
// the system's file dialogs. r_object is null whenever no source was reached.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** r_object)
{
    if (r_object == nullptr) return E_POINTER;
    *r_object = nullptr;
    if (IsEqualGUID(clsid, CLSID_StdComponentCategoriesMgr)) {
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* manager = new (std::nothrow) CategoryManager;
        if (manager == nullptr) return E_OUTOFMEMORY;
        HRESULT result = manager->QueryInterface(iid, r_object);
        // Drops the creation reference. After a successful query the caller's reference keeps the
        // manager alive; after a failed one this destroys it.
        manager->Release();
        return result;
    }
    IClassFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_class_lock);
        for (const ClassEntry& entry : s_classes) {
            if (!IsEqualGUID(entry.clsid, clsid)) continue;
            factory = entry.factory;
            // Taken under the lock, so another thread revoking the class cannot destroy the
            // factory before it is used below.
            factory->AddRef();
            break;
        }
    }
    // The file dialogs are the system's unless the process registered dialogs of its own.
    if (factory == nullptr)
        return outer == nullptr ? zt_win32::CreateSystemFileDialog(clsid, iid, r_object)
                                : REGDB_E_CLASSNOTREG;
    // Runs without the lock, so a factory may itself create, register or revoke classes. The outer
    // object is passed through, leaving the decision on aggregation to the factory.
    HRESULT result = factory->CreateInstance(outer, iid, r_object);
    factory->Release();
    return result;
}
