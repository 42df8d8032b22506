// Automation in the host layer: length-prefixed strings, variants, dispatch interfaces, class
// objects and the script-engine interfaces a script host talks to. No script engines are installed
// on this host: a class can be created only after the process registered its class object
// (CoRegisterClassObject), and a programmatic identifier names a class only through the layer's
// registry (HKEY_CLASSES_ROOT\<id>\CLSID).
#pragma once

#include "zt_win32_clipboard.h"
#include "zt_win32_registry.h"
#include "zt_win32_types.h"

// ---- Result codes.
#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000E)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802B)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define S_FALSE ((HRESULT)1)

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef DWORD LCID;
typedef LONG DISPID;
typedef const CLSID& REFCLSID;
typedef GUID CATID;

extern "C" {
extern const IID IID_NULL;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;
extern const IID IID_IActiveScript;
extern const IID IID_IActiveScriptParse;
extern const IID IID_IActiveScriptSite;
extern const IID IID_IActiveScriptSiteWindow;
extern const IID IID_ICatInformation;
extern const CLSID CLSID_StdComponentCategoriesMgr;
extern const CATID CATID_ActiveScriptParse;
}

// ---- Strings: UTF-16 with their byte length stored before the first code unit and a terminator
// after the last. A null string is an empty one.
typedef OLECHAR* BSTR;

BSTR WINAPI SysAllocString(const OLECHAR* text);
BSTR WINAPI SysAllocStringLen(const OLECHAR* text, UINT length);
void WINAPI SysFreeString(BSTR string);
UINT WINAPI SysStringLen(BSTR string);

// ---- Variants: the kinds this layer converts.
typedef WORD VARTYPE;
typedef int16_t VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

#define VT_EMPTY 0u
#define VT_NULL 1u
#define VT_I2 2u
#define VT_I4 3u
#define VT_R8 5u
#define VT_BSTR 8u
#define VT_BOOL 11u

typedef struct tagVARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union
    {
        int16_t iVal;
        LONG lVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
    };
} VARIANT, VARIANTARG;

void WINAPI VariantInit(VARIANT* variant);
// Frees what the variant owns (a string) and leaves it empty.
HRESULT WINAPI VariantClear(VARIANT* variant);
// Converts `source` into `target` (which may be the same variant) as the kind `type`. This layer
// converts to VT_BSTR and VT_I4 from the kinds above; others give DISP_E_BADVARTYPE, a null source
// DISP_E_TYPEMISMATCH. Numbers become their shortest text, booleans "-1" and "0".
HRESULT WINAPI VariantChangeType(VARIANT* target, const VARIANT* source, WORD flags, VARTYPE type);

// ---- Dispatch.
#define DISPATCH_METHOD 0x1u
#define DISPATCH_PROPERTYGET 0x2u
#define DISPATCH_PROPERTYPUT 0x4u
#define DISPID_UNKNOWN ((DISPID)-1)

typedef struct tagDISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

typedef struct tagEXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
} EXCEPINFO;

struct ITypeInfo;

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* r_count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** r_info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* r_ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                           VARIANT* r_result, EXCEPINFO* r_exception, UINT* r_argument_error) = 0;

protected:
    ~IDispatch() = default;
};

// ---- Classes and their objects.
#define CLSCTX_INPROC_SERVER 0x1u
#define REGCLS_MULTIPLEUSE 1u

struct IClassFactory : IUnknown
{
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** r_object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case); CO_E_CLASSSTRING otherwise.
HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* r_clsid);
// The class named by HKEY_CLASSES_ROOT\<id>\CLSID in the layer's registry; CO_E_CLASSSTRING when
// the identifier names none.
HRESULT WINAPI CLSIDFromProgID(LPCOLESTR id, CLSID* r_clsid);
// The identifier of HKEY_CLASSES_ROOT\CLSID\{class}\ProgID, a new CoTaskMemAlloc block.
HRESULT WINAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* r_id);
void* WINAPI CoTaskMemAlloc(SIZE_T size);
void WINAPI CoTaskMemFree(void* block);
// Creates an object of a class whose class object this process registered, or of the standard
// component category manager (which reads the layer's registry); REGDB_E_CLASSNOTREG for any other.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** r_object);
HRESULT WINAPI CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags,
                                     LPDWORD r_cookie);
HRESULT WINAPI CoRevokeClassObject(DWORD cookie);

// ---- Component categories: the classes that list a category under their "Implemented
// Categories" key.
struct IEnumGUID : IUnknown
{
    virtual HRESULT Next(ULONG count, GUID* r_items, ULONG* r_fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumGUID** r_copy) = 0;

protected:
    ~IEnumGUID() = default;
};
typedef IEnumGUID IEnumCLSID;

struct ICatInformation : IUnknown
{
    virtual HRESULT EnumCategories(LCID locale, void** r_enum) = 0;
    virtual HRESULT GetCategoryDesc(const CATID& catid, LCID locale, LPWSTR* r_description) = 0;
    virtual HRESULT EnumClassesOfCategories(ULONG implemented_count, const CATID* implemented,
                                            ULONG required_count, const CATID* required,
                                            IEnumCLSID** r_enum) = 0;
    virtual HRESULT IsClassOfCategories(REFCLSID clsid, ULONG implemented_count, const CATID* implemented,
                                        ULONG required_count, const CATID* required) = 0;
    virtual HRESULT EnumImplCategoriesOfClass(REFCLSID clsid, void** r_enum) = 0;
    virtual HRESULT EnumReqCategoriesOfClass(REFCLSID clsid, void** r_enum) = 0;

protected:
    ~ICatInformation() = default;
};

// ---- Script engines and their hosts.
typedef enum tagSCRIPTSTATE {
    SCRIPTSTATE_UNINITIALIZED = 0,
    SCRIPTSTATE_STARTED = 1,
    SCRIPTSTATE_CONNECTED = 2,
    SCRIPTSTATE_DISCONNECTED = 3,
    SCRIPTSTATE_CLOSED = 4,
    SCRIPTSTATE_INITIALIZED = 5
} SCRIPTSTATE;

typedef enum tagSCRIPTTHREADSTATE { SCRIPTTHREADSTATE_NOTINSCRIPT = 0, SCRIPTTHREADSTATE_RUNNING = 1 } SCRIPTTHREADSTATE;
typedef DWORD SCRIPTTHREADID;

#define SCRIPTITEM_ISVISIBLE 0x00000002u
#define SCRIPTITEM_GLOBALMEMBERS 0x00000100u
#define SCRIPTINFO_IUNKNOWN 0x00000001u
#define SCRIPTINFO_ITYPEINFO 0x00000002u
#define SCRIPTTEXT_ISVISIBLE 0x00000002u

struct IActiveScriptError : IUnknown
{
    virtual HRESULT GetExceptionInfo(EXCEPINFO* r_info) = 0;
    virtual HRESULT GetSourcePosition(DWORD* r_context, ULONG* r_line, LONG* r_column) = 0;
    virtual HRESULT GetSourceLineText(BSTR* r_line) = 0;

protected:
    ~IActiveScriptError() = default;
};

struct IActiveScriptSite : IUnknown
{
    virtual HRESULT GetLCID(LCID* r_locale) = 0;
    virtual HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** r_item, ITypeInfo** r_type_info) = 0;
    virtual HRESULT GetDocVersionString(BSTR* r_version) = 0;
    virtual HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) = 0;
    virtual HRESULT OnStateChange(SCRIPTSTATE state) = 0;
    virtual HRESULT OnScriptError(IActiveScriptError* error) = 0;
    virtual HRESULT OnEnterScript() = 0;
    virtual HRESULT OnLeaveScript() = 0;

protected:
    ~IActiveScriptSite() = default;
};

struct IActiveScriptSiteWindow : IUnknown
{
    virtual HRESULT GetWindow(HWND* r_window) = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;

protected:
    ~IActiveScriptSiteWindow() = default;
};

struct IActiveScript : IUnknown
{
    virtual HRESULT SetScriptSite(IActiveScriptSite* site) = 0;
    virtual HRESULT GetScriptSite(REFIID iid, void** r_site) = 0;
    virtual HRESULT SetScriptState(SCRIPTSTATE state) = 0;
    virtual HRESULT GetScriptState(SCRIPTSTATE* r_state) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) = 0;
    virtual HRESULT AddTypeLib(const GUID& library, DWORD major, DWORD minor, DWORD flags) = 0;
    virtual HRESULT GetScriptDispatch(LPCOLESTR item, IDispatch** r_dispatch) = 0;
    virtual HRESULT GetCurrentScriptThreadID(SCRIPTTHREADID* r_id) = 0;
    virtual HRESULT GetScriptThreadID(DWORD system_id, SCRIPTTHREADID* r_id) = 0;
    virtual HRESULT GetScriptThreadState(SCRIPTTHREADID id, SCRIPTTHREADSTATE* r_state) = 0;
    virtual HRESULT InterruptScriptThread(SCRIPTTHREADID id, const EXCEPINFO* exception, DWORD flags) = 0;
    virtual HRESULT Clone(IActiveScript** r_copy) = 0;

protected:
    ~IActiveScript() = default;
};

struct IActiveScriptParse : IUnknown
{
    virtual HRESULT InitNew() = 0;
    virtual HRESULT AddScriptlet(LPCOLESTR default_name, LPCOLESTR code, LPCOLESTR item, LPCOLESTR sub_item,
                                 LPCOLESTR event, LPCOLESTR delimiter, DWORD_PTR context, ULONG line,
                                 DWORD flags, BSTR* r_name, EXCEPINFO* r_exception) = 0;
    virtual HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR item, IUnknown* context, LPCOLESTR delimiter,
                                    DWORD_PTR cookie, ULONG line, DWORD flags, VARIANT* r_result,
                                    EXCEPINFO* r_exception) = 0;

protected:
    ~IActiveScriptParse() = default;
};
