// Script environments over the script-engine interfaces: the host object, the site and the
// environment that starts an engine, runs text in it and calls its functions.

#include "engine/platform/windows/script_environment.h"

#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/windows_screen.h"

namespace {

// Hosts a COM script engine chosen by ProgID, runs text in it and passes calls both ways. An
// environment owns the engine, its parser and a host object; the engine holds a site, and the site
// holds the host. When a script names a host function, the engine gets the host from the site,
// GetIDsOfNames turns the name into a table index and Invoke calls the function there. Run and
// Call work in the other direction, through the engine's global dispatch. Values cross as text, in
// BSTRs on the COM side and UTF-8 in foundation memory on the other, each freed by its own
// allocator.
const OLECHAR kHostName[] = u"__VANDROLITE_HOST__";

// UTF-8 bytes as a new string, or null when memory runs out.
BSTR StringFromUtf8(const char* text, size_t length)
{
    // The foundation string takes a 32-bit length, so without this test the cast below would cut a
    // longer one: 0x100000001 bytes would become 1.
    if (length > UINT32_MAX) return nullptr;
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithBytes(text, uint32_t(length), kZtStringEncodingUTF8, false, string)) return nullptr;
    ZtChar* units = nullptr;
    uint32_t count = 0;
    BSTR result = nullptr;
    if (ZtStringConvertToUnicode(string, units, count)) {
        // The units are in foundation memory, while COM frees strings with SysFreeString, so they
        // are copied into a BSTR and the foundation buffer is released at once.
        result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units), count);
        ZtMemoryDeallocate(units);
    }
    ZtValueRelease(string);
    return result;
}

// UTF-16 units as a new UTF-8 C string in foundation memory, or null.
char* Utf8FromUnits(const OLECHAR* units, uint32_t count)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(units), count, string)) return nullptr;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (!ZtStringConvertToUTF8(string, bytes, length)) bytes = nullptr;
    ZtValueRelease(string);
    return bytes;
}

// A variant's text as a new UTF-8 C string, or null when it has none.
char* Utf8FromVariant(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    // Converts into a separate variant, so the source stays intact and its owner still has to
    // clear it. A number such as 3 comes out as "3"; a value with no text form gives null.
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return nullptr;
    char* result = Utf8FromUnits(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return result;
}

// Compares exactly, case included. The loop stops at the first difference or at the end of `a`, so
// "ab" against "abc" ends on 0 against 'c' and is unequal. Neither pointer may be null.
bool SameName(const OLECHAR* a, const OLECHAR* b)
{
    while (*a != 0 && *a == *b) a++, b++;
    return *a == *b;
}

} // namespace

// ---- Host object.

ZtScriptHostObject::~ZtScriptHostObject()
{
    // The table owns its names: Define allocated each as a BSTR, so they go back through
    // SysFreeString before the array itself.
    for (uint32_t i = 0; i < m_count; i++) SysFreeString(m_entries[i].name);
    ZtMemoryDeleteArray(m_entries);
}

// Appends a function under its name. Entries are only added at the end, so an index already given
// to the engine as a DISPID keeps its meaning when the array grows. Duplicates are not rejected;
// the lookup goes from the front, so the earlier definition wins.
bool ZtScriptHostObject::Define(const char* name, ZtScriptEnvironmentFunction function)
{
    BSTR wide = StringFromUtf8(name, std::strlen(name));
    if (wide == nullptr) return false;
    uint32_t count = m_count;
    // Works on a copy of the count, so a failed resize leaves m_count as it was; the name is then
    // freed here because no entry has taken it over.
    if (!ZtMemoryResizeArray(count + 1, m_entries, count)) {
        SysFreeString(wide);
        return false;
    }
    m_entries[m_count] = {wide, function};
    m_count = count;
    return true;
}

HRESULT ZtScriptHostObject::QueryInterface(REFIID iid, void** r_object)
{
    if (r_object == nullptr) return E_POINTER;
    *r_object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDispatch)) return E_NOINTERFACE;
    AddRef();
    *r_object = static_cast<IDispatch*>(this);
    return S_OK;
}

ULONG ZtScriptHostObject::AddRef()
{
    return ++m_references;
}

ULONG ZtScriptHostObject::Release()
{
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT ZtScriptHostObject::GetTypeInfoCount(UINT* r_count)
{
    // A count of 0 tells callers that there is no type information, in line with GetTypeInfo's
    // refusal; they have to go through GetIDsOfNames and Invoke.
    if (r_count == nullptr) return E_INVALIDARG;
    *r_count = 0;
    return S_OK;
}

HRESULT ZtScriptHostObject::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT ZtScriptHostObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* r_ids)
{
    if (count > 0 && (names == nullptr || r_ids == nullptr)) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; i++) {
        r_ids[i] = DISPID_UNKNOWN;
        // The DISPID is the entry's index, which Invoke uses directly. A miss does not end the
        // outer loop: the remaining names are still resolved, the missing one keeps DISPID_UNKNOWN
        // and the call as a whole reports DISP_E_UNKNOWNNAME.
        for (uint32_t entry = 0; entry < m_count; entry++) {
            if (names[i] == nullptr || !SameName(m_entries[entry].name, names[i])) continue;
            r_ids[i] = DISPID(entry);
            break;
        }
        if (r_ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT ZtScriptHostObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* r_result,
                                   EXCEPINFO*, UINT* r_argument_error)
{
    // Tests the method bit alone, so a call flagged as method and property get (1 | 2 = 3) passes,
    // while a pure property get (2) is refused. The range check keeps `id` inside the table.
    if ((flags & DISPATCH_METHOD) == 0 || id < 0 || uint32_t(id) >= m_count) return DISP_E_MEMBERNOTFOUND;
    UINT count = parameters != nullptr ? parameters->cArgs : 0;
    if (parameters != nullptr && parameters->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (count > 0 && parameters->rgvarg == nullptr) return E_INVALIDARG;

    char** arguments = nullptr;
    if (count > 0 && !ZtMemoryNewArray(count, arguments)) return E_OUTOFMEMORY;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; i++) {
        // The parameter array holds the last argument first.
        UINT place = count - 1 - i;
        VARIANT text;
        VariantInit(&text);
        // Arguments reach the function as text whatever their script type. With three arguments, i
        // = 0 reads place 2, which is the first one the script wrote.
        result = VariantChangeType(&text, &parameters->rgvarg[place], 0, VT_BSTR);
        if (SUCCEEDED(result)) {
            arguments[i] = Utf8FromUnits(text.bstrVal, SysStringLen(text.bstrVal));
            if (arguments[i] == nullptr) result = E_OUTOFMEMORY;
        }
        VariantClear(&text);
        if (FAILED(result)) {
            // The error index refers to the position in rgvarg, hence `place` and not `i`.
            if (r_argument_error != nullptr) *r_argument_error = place;
            break;
        }
    }
    if (SUCCEEDED(result)) {
        // The function borrows the arguments, which are freed below, and hands over its answer:
        // that must be null or foundation memory, because it is deallocated here. A null answer
        // leaves the result an empty variant.
        char* answer = m_entries[id].function(arguments, count);
        if (r_result != nullptr) {
            VariantInit(r_result);
            if (answer != nullptr) {
                BSTR wide = StringFromUtf8(answer, std::strlen(answer));
                if (wide == nullptr) result = E_OUTOFMEMORY;
                else r_result->vt = VT_BSTR, r_result->bstrVal = wide;
            }
        }
        ZtMemoryDeallocate(answer);
    }
    // Runs over all `count` slots even when a conversion stopped early, so it depends on the slots
    // not reached being null.
    for (UINT i = 0; i < count; i++) ZtMemoryDeallocate(arguments[i]);
    ZtMemoryDeleteArray(arguments);
    return result;
}

// ---- Site.

ZtScriptSite::ZtScriptSite(ZtScriptHostObject* host) : m_host(host)
{
    // The site keeps its own reference, so the host stays valid for as long as the engine holds
    // the site, whatever its creator releases.
    m_host->AddRef();
}

ZtScriptSite::~ZtScriptSite()
{
    m_host->Release();
}

HRESULT ZtScriptSite::QueryInterface(REFIID iid, void** r_object)
{
    if (r_object == nullptr) return E_POINTER;
    *r_object = nullptr;
    // The class has two interface bases, each with its own IUnknown. Answering IUnknown always
    // through IActiveScriptSite gives callers one stable pointer to compare for object identity.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IActiveScriptSite))
        *r_object = static_cast<IActiveScriptSite*>(this);
    else if (IsEqualGUID(iid, IID_IActiveScriptSiteWindow))
        *r_object = static_cast<IActiveScriptSiteWindow*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ZtScriptSite::AddRef()
{
    return ++m_references;
}

ULONG ZtScriptSite::Release()
{
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT ZtScriptSite::GetLCID(LCID* r_locale)
{
    // E_NOTIMPL leaves the choice of locale to the engine, which then uses the system's.
    return r_locale == nullptr ? E_POINTER : E_NOTIMPL;
}

HRESULT ZtScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** r_item, ITypeInfo** r_type_info)
{
    if ((mask & SCRIPTINFO_IUNKNOWN) != 0) {
        if (r_item == nullptr) return E_INVALIDARG;
        *r_item = nullptr;
        // Answers for the item that Create registers with AddNamedItem, under the same constant.
        // The reference added here belongs to the engine.
        if (name != nullptr && SameName(name, kHostName)) {
            m_host->AddRef();
            *r_item = static_cast<IUnknown*>(m_host);
            return S_OK;
        }
    }
    // No item has type information, so such a request just clears the output and ends in the
    // not-found result.
    if ((mask & SCRIPTINFO_ITYPEINFO) != 0) {
        if (r_type_info == nullptr) return E_INVALIDARG;
        *r_type_info = nullptr;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT ZtScriptSite::GetDocVersionString(BSTR* r_version)
{
    return r_version == nullptr ? E_POINTER : E_NOTIMPL;
}

HRESULT ZtScriptSite::OnScriptTerminate(const VARIANT*, const EXCEPINFO*)
{
    return S_OK;
}

HRESULT ZtScriptSite::OnStateChange(SCRIPTSTATE)
{
    return S_OK;
}

HRESULT ZtScriptSite::OnScriptError(IActiveScriptError* error)
{
    // The caller sees a failed script as an empty result; the details are not kept.
    if (error != nullptr) {
        EXCEPINFO information;
        std::memset(&information, 0, sizeof information);
        // The strings filled in by GetExceptionInfo belong to the caller and would leak if not
        // freed. Fields left unset are null from the memset, which SysFreeString ignores.
        if (SUCCEEDED(error->GetExceptionInfo(&information))) {
            SysFreeString(information.bstrSource);
            SysFreeString(information.bstrDescription);
            SysFreeString(information.bstrHelpFile);
        }
    }
    return S_OK;
}

HRESULT ZtScriptSite::OnEnterScript()
{
    return S_OK;
}

HRESULT ZtScriptSite::OnLeaveScript()
{
    return S_OK;
}

HRESULT ZtScriptSite::GetWindow(HWND* r_window)
{
    // Dialogs of the script engine belong to the top stack's window, else the default stack's.
    ZtStack* stack = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
    if (stack == nullptr || stack->GetWindow() == nullptr) stack = g_defaultStack;
    if (r_window != nullptr)
        *r_window = stack != nullptr ? reinterpret_cast<HWND>(stack->GetWindow()) : nullptr;
    return S_OK;
}

HRESULT ZtScriptSite::EnableModeless(BOOL)
{
    return S_OK;
}

// ---- Environment.

ZtScriptEnvironment* ZtWindowsScreen::CreateScriptEnvironment(ZtStringRef language)
{
    return ZtScriptEnvironment::Create(language);
}

ZtScriptEnvironment* ZtScriptEnvironment::Create(ZtStringRef language)
{
    ZtChar* progid = nullptr;
    uint32_t length = 0;
    // The language is used as a ProgID, for example "VBScript"; one that is not registered on the
    // machine gives a null environment.
    if (!ZtStringConvertToUnicode(language, progid, length)) return nullptr;
    CLSID clsid;
    HRESULT found = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progid), &clsid);
    ZtMemoryDeallocate(progid);
    if (FAILED(found)) return nullptr;

    auto* host = new (std::nothrow) ZtScriptHostObject;
    if (host == nullptr) return nullptr;
    // The creator's own reference, separate from the site's; it passes to the environment on
    // success and is released on each failure path.
    host->AddRef();
    auto* site = new (std::nothrow) ZtScriptSite(host);
    if (site == nullptr) {
        host->Release();
        return nullptr;
    }
    site->AddRef();

    IActiveScript* engine = nullptr;
    IActiveScriptParse* parser = nullptr;
    // Each step runs only if the one before succeeded, so `engine` is valid before it is queried.
    // The site is set before the named item is added, since the engine asks the site for that
    // item. SCRIPTITEM_GLOBALMEMBERS lets scripts call the host's functions without a prefix.
    bool started = SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                              reinterpret_cast<void**>(&engine))) &&
                   SUCCEEDED(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parser))) &&
                   SUCCEEDED(engine->SetScriptSite(site)) && SUCCEEDED(parser->InitNew()) &&
                   SUCCEEDED(engine->AddNamedItem(kHostName, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS)) &&
                   SUCCEEDED(engine->SetScriptState(SCRIPTSTATE_STARTED));
    // The engine holds the site from here on.
    site->Release();
    ZtScriptEnvironment* environment = started ? new (std::nothrow) ZtScriptEnvironment : nullptr;
    // Reached when a start step failed or the environment could not be allocated, so either
    // pointer may still be null. No environment owns the parts yet, and they are released by hand.
    if (environment == nullptr) {
        if (parser != nullptr) parser->Release();
        if (engine != nullptr) {
            engine->Close();
            engine->Release();
        }
        host->Release();
        return nullptr;
    }
    environment->m_engine = engine;
    environment->m_parser = parser;
    environment->m_host = host;
    // The caller receives this reference and gives it back with Release.
    environment->Retain();
    return environment;
}

void ZtScriptEnvironment::Retain()
{
    m_references++;
}

void ZtScriptEnvironment::Release()
{
    if (--m_references != 0) return;
    m_parser->Release();
    // Close makes the engine let go of its site, and with it the site's hold on the host. It has
    // to come before the engine's last reference is dropped.
    m_engine->Close();
    m_engine->Release();
    m_host->Release();
    delete this;
}

bool ZtScriptEnvironment::DefineFunction(const char* name, ZtScriptEnvironmentFunction function)
{
    // Also works after the engine has started, because names are looked up in the table when the
    // engine asks for them.
    return m_host->Define(name, function);
}

// The script returns its value by leaving it in a global named `result`: after "result = 1 + 2"
// the text is "3". A script that fails, or sets no such global, gives an empty string; false means
// only that the result string could not be made.
bool ZtScriptEnvironment::Run(ZtStringRef script, ZtStringRef& r_result)
{
    char* result = nullptr;
    char* bytes = nullptr;
    uint32_t count = 0;
    BSTR code = nullptr;
    if (ZtStringConvertToUTF8(script, bytes, count)) {
        code = StringFromUtf8(bytes, count);
        ZtMemoryDeallocate(bytes);
    }
    IDispatch* globals = nullptr;
    if (code != nullptr &&
        SUCCEEDED(m_parser->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr,
                                            nullptr)) &&
        SUCCEEDED(m_engine->GetScriptDispatch(nullptr, &globals)) && globals != nullptr) {
        // A writable array, because GetIDsOfNames takes non-const names.
        OLECHAR name[] = u"result";
        LPOLESTR names[] = {name};
        DISPID id = DISPID_UNKNOWN;
        if (SUCCEEDED(globals->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) {
            DISPPARAMS none = {nullptr, nullptr, 0, 0};
            VARIANT value;
            VariantInit(&value);
            if (SUCCEEDED(globals->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)))
                result = Utf8FromVariant(value);
            VariantClear(&value);
        }
    }
    if (globals != nullptr) globals->Release();
    SysFreeString(code);
    bool made = result != nullptr ? ZtStringCreateWithBytes(result, uint32_t(std::strlen(result)),
                                                            kZtStringEncodingUTF8, false, r_result)
                                  : ZtStringCreateWithCString("", r_result);
    ZtMemoryDeallocate(result);
    return made;
}

// Calls a global function of the script with text arguments. The answer is foundation memory that
// the caller must deallocate; null covers an unknown function, a failed call and a result with no
// text form alike.
char* ZtScriptEnvironment::Call(const char* name, const char* const* arguments, uint32_t count)
{
    IDispatch* globals = nullptr;
    if (FAILED(m_engine->GetScriptDispatch(nullptr, &globals)) || globals == nullptr) return nullptr;
    char* answer = nullptr;
    BSTR wide_name = StringFromUtf8(name, std::strlen(name));
    DISPID id = DISPID_UNKNOWN;
    VARIANT* values = nullptr;
    if (wide_name != nullptr && SUCCEEDED(globals->GetIDsOfNames(IID_NULL, &wide_name, 1, 0, &id)) &&
        (count == 0 || ZtMemoryNewArray(count, values))) {
        bool made = true;
        for (uint32_t i = 0; i < count; i++) {
            // The parameter array holds the last argument first.
            VARIANT& value = values[count - 1 - i];
            VariantInit(&value);
            // The type becomes VT_BSTR only once the string exists. After a failure the loop still
            // goes on, so that every slot is initialised before VariantClear runs over them all.
            value.bstrVal = StringFromUtf8(arguments[i], std::strlen(arguments[i]));
            if (value.bstrVal == nullptr) made = false;
            else value.vt = VT_BSTR;
        }
        DISPPARAMS parameters = {values, nullptr, count, 0};
        VARIANT result;
        VariantInit(&result);
        if (made &&
            SUCCEEDED(globals->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr)))
            answer = Utf8FromVariant(result);
        VariantClear(&result);
        for (uint32_t i = 0; i < count; i++) VariantClear(&values[i]);
    }
    ZtMemoryDeleteArray(values);
    SysFreeString(wide_name);
    globals->Release();
    return answer;
}
