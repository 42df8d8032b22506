// Script environments: a script engine of another installed language, started for the "do"
// command with a language name and for proxy auto-configuration scripts. The engine gives it a host
// object whose methods are native functions the caller defines, runs script text in it, reads back
// its global "result" and calls its functions by name. Text crosses as UTF-8 on the engine's side.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_automation.h"

// A native function of the host object: the arguments as UTF-8 C strings in the script's order;
// answers a new UTF-8 C string (foundation memory: the host frees it with ZtMemoryDeallocate) or null
// for none.
typedef char* (*ZtScriptEnvironmentFunction)(const char* const* arguments, uint32_t count);

// The host object: a dispatch interface whose members are the native functions, numbered by their
// place in the table. Its reference count starts at 0.
class ZtScriptHostObject final : public IDispatch
{
public:
    ZtScriptHostObject() = default;

    bool Define(const char* name, ZtScriptEnvironmentFunction function);

    HRESULT QueryInterface(REFIID iid, void** r_object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* r_count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** r_info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* r_ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* r_result,
                   EXCEPINFO* r_exception, UINT* r_argument_error) override;

private:
    ~ZtScriptHostObject();

    struct Entry
    {
        OLECHAR* name;
        ZtScriptEnvironmentFunction function;
    };
    ULONG m_references = 0;
    Entry* m_entries = nullptr;
    uint32_t m_count = 0;
};

// The site the script engine reports to; it names the host object to the engine and gives the
// window dialogs of the engine belong to. Its reference count starts at 0.
class ZtScriptSite final : public IActiveScriptSite, public IActiveScriptSiteWindow
{
public:
    explicit ZtScriptSite(ZtScriptHostObject* host);

    HRESULT QueryInterface(REFIID iid, void** r_object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetLCID(LCID* r_locale) override;
    HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** r_item, ITypeInfo** r_type_info) override;
    HRESULT GetDocVersionString(BSTR* r_version) override;
    HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) override;
    HRESULT OnStateChange(SCRIPTSTATE state) override;
    HRESULT OnScriptError(IActiveScriptError* error) override;
    HRESULT OnEnterScript() override;
    HRESULT OnLeaveScript() override;
    HRESULT GetWindow(HWND* r_window) override;
    HRESULT EnableModeless(BOOL enable) override;

private:
    ~ZtScriptSite();

    ULONG m_references = 0;
    ZtScriptHostObject* m_host;
};

class ZtScriptEnvironment
{
public:
    // Starts the script engine whose programmatic identifier is `language`, with the host object
    // added as a global item. Null when the language is not installed or anything fails. The
    // environment comes retained once.
    static ZtScriptEnvironment* Create(ZtStringRef language);

    void Retain();
    void Release();
    // Adds a host function; false when memory runs out. A later duplicate name is never found.
    bool DefineFunction(const char* name, ZtScriptEnvironmentFunction function);
    // Runs the text and reads the script's global "result" as text (empty when the script failed,
    // has no such global or its value has no text). False only when the result cannot be made.
    bool Run(ZtStringRef script, ZtStringRef& r_result);
    // Calls the script's function `name` with text arguments: its answer as a new UTF-8 C string
    // (release it with ZtMemoryDeallocate), or null on any failure.
    char* Call(const char* name, const char* const* arguments, uint32_t count);

private:
    ZtScriptEnvironment() = default;
    ~ZtScriptEnvironment() = default;

    uint32_t m_references = 0;
    IActiveScript* m_engine = nullptr;
    IActiveScriptParse* m_parser = nullptr;
    ZtScriptHostObject* m_host = nullptr;
};
