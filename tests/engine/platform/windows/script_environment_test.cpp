// Script environments against a small script engine of the test's own, registered as a class of
// this process under a programmatic identifier in a registry file of the test's own: starting one,
// running text and reading "result", calling script functions, the host object's functions, and the
// engine features built on them ("do" in another language, the language list, proxy scripts).

#include "engine/platform/windows/script_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/network.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The same identifier twice: the struct registers the class object and the text goes into the
// registry, so the two must change together. In the text the first two of the eight trailing bytes
// stand apart, 33 44 as "3344" and the other six as "5566778899AA". VariantTextsAndClassStrings
// parses the text and compares it with the struct.
const CLSID kTestClass = {0x5A1B2C3D, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};
const char16_t kTestClassText[] = u"{5A1B2C3D-1111-2222-3344-5566778899AA}";

// Turns each char into one UTF-16 unit without decoding, which is right for ASCII text alone.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Takes the length apart from the pointer, so it does not look for a terminator; each unit is cut
// down to a char, the reverse of Wide for ASCII.
std::string Narrow(const OLECHAR* text, size_t length)
{
    std::string narrow;
    for (size_t i = 0; i < length; i++) narrow += char(text[i]);
    return narrow;
}

// The caller owns the string. In this code it goes straight into a variant, and VariantClear on
// that variant frees it.
BSTR NewString(const std::string& text)
{
    std::u16string wide = Wide(text);
    return SysAllocStringLen(wide.data(), UINT(wide.size()));
}

// Converts into a second variant, so the caller's value keeps its type and its ownership. A value
// with no text form, such as VT_NULL, gives "(no text)" instead of failing the test here.
std::string Text(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return "(no text)";
    std::string narrow = Narrow(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return narrow;
}

// A variant of a word: digits become a number, anything else text.
VARIANT Word(const std::string& word)
{
    VARIANT value;
    VariantInit(&value);
    // The empty check is needed because find_first_not_of answers npos for an empty word too,
    // which would make it the number 0. A sign is not a digit, so "-12" stays text.
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
        value.vt = VT_I4;
        value.lVal = std::atoi(word.c_str());
    } else {
        value.vt = VT_BSTR;
        value.bstrVal = NewString(word);
    }
    return value;
}

// The test's script language, one statement a line:
//   result = <word>                   sets the global "result"
//   result = host <function> <word>…  calls a host function and keeps its answer (or nothing)
//   function <name> <prefix>          defines a function answering "<prefix>:" and its arguments
//   fail                              a script error
struct EngineLog
{
    // Engines alive now: the constructor adds one and the last Release takes it away, so anything
    // but 0 in TearDown is a leaked reference.
    int engines = 0;
    // Kept here and not in the engine, because tests read it after the environment and its engine
    // are gone.
    int closes = 0;
    DWORD item_flags = 0;
    std::u16string item_name;
    SCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
};
// Global because the class factory makes the engines and the tests never get a pointer to one.
// SetUp resets it, so counts do not carry over between tests.
EngineLog g_log;

class TestGlobals;

// One object with two interfaces and one reference count. It starts at 0 references, so whoever
// creates it must call AddRef before anything can call Release. Scripts fill m_result and
// m_functions, and TestGlobals reads both to answer the host's lookups.
class TestEngine final : public IActiveScript, public IActiveScriptParse
{
public:
    TestEngine() { g_log.engines++; }

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        *r_object = nullptr;
        // Both bases derive from IUnknown, so a direct cast to it would be ambiguous. Going
        // through IActiveScript for IUnknown also gives the same pointer on each request, which
        // COM uses as the object's identity.
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IActiveScript))
            *r_object = static_cast<IActiveScript*>(this);
        else if (IsEqualGUID(iid, IID_IActiveScriptParse))
            *r_object = static_cast<IActiveScriptParse*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is copied first because the member no longer exists after "delete this". The
        // site reference taken in SetScriptSite and the stored strings are given back before the
        // delete, as the destructor does neither.
        ULONG left = --m_references;
        if (left == 0) {
            g_log.engines--;
            if (m_site != nullptr) m_site->Release();
            for (auto& entry : m_result) VariantClear(&entry.second);
            delete this;
        }
        return left;
    }

    HRESULT SetScriptSite(IActiveScriptSite* site) override
    {
        site->AddRef();
        m_site = site;
        return S_OK;
    }
    HRESULT GetScriptSite(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT SetScriptState(SCRIPTSTATE state) override
    {
        g_log.state = state;
        return S_OK;
    }
    HRESULT GetScriptState(SCRIPTSTATE*) override { return E_NOTIMPL; }
    // Counts the call and nothing more: the site stays referenced until the last Release.
    HRESULT Close() override
    {
        g_log.closes++;
        return S_OK;
    }
    HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) override
    {
        // Kept in the log so that a test can check under which name and with which flags the host
        // was added. The item itself is fetched later, by CallHost through the site.
        g_log.item_name = name;
        g_log.item_flags = flags;
        return S_OK;
    }
    HRESULT AddTypeLib(const GUID&, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT GetScriptDispatch(LPCOLESTR, IDispatch** r_dispatch) override;
    HRESULT GetCurrentScriptThreadID(SCRIPTTHREADID*) override { return E_NOTIMPL; }
    HRESULT GetScriptThreadID(DWORD, SCRIPTTHREADID*) override { return E_NOTIMPL; }
    HRESULT GetScriptThreadState(SCRIPTTHREADID, SCRIPTTHREADSTATE*) override { return E_NOTIMPL; }
    HRESULT InterruptScriptThread(SCRIPTTHREADID, const EXCEPINFO*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IActiveScript**) override { return E_NOTIMPL; }

    HRESULT InitNew() override { return S_OK; }
    HRESULT AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, DWORD_PTR, ULONG, DWORD,
                         BSTR*, EXCEPINFO*) override
    {
        return E_NOTIMPL;
    }
    // Runs each line as it is read, so functions and results from lines before a failing one stay
    // in the engine. Blank lines are skipped, and a line that fits no statement ends the run with
    // E_FAIL. "function f pre" splits into three words and stores the pair f and pre.
    HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD_PTR, ULONG, DWORD, VARIANT*,
                            EXCEPINFO*) override
    {
        std::u16string wide = code;
        std::istringstream lines(Narrow(wide.data(), wide.size()));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::vector<std::string> word;
            for (std::string w; words >> w;) word.push_back(w);
            if (word.empty()) continue;
            if (word[0] == "fail") {
                // The site hears of the error before the call returns E_FAIL, as a script engine
                // reports a run-time error to its host. The other failures here return the code
                // without telling the site.
                m_site->OnScriptError(nullptr);
                return E_FAIL;
            }
            if (word[0] == "function" && word.size() == 3) {
                m_functions.push_back({word[1], word[2]});
                continue;
            }
            if (word.size() < 3 || word[0] != "result" || word[1] != "=") return E_FAIL;
            VARIANT value;
            VariantInit(&value);
            if (word[2] == "host") {
                // A host call needs a fourth word, the function's name. In "result = host join 7
                // x" that is word 3, and the arguments start at word 4.
                if (word.size() < 4 || FAILED(CallHost(word, value))) return E_FAIL;
            } else {
                value = Word(word[2]);
            }
            // On first use the map makes a zeroed variant, which is VT_EMPTY and has nothing to
            // free; later the old string is freed here. The assignment below then moves ownership
            // of the new value into the map, so "value" must not be cleared as well.
            VariantClear(&m_result["result"]);
            m_result["result"] = value;
        }
        return S_OK;
    }

    // Has an entry for "result" once a script has set it, and its absence is how TestGlobals knows
    // that the name does not exist yet.
    std::map<std::string, VARIANT> m_result;
    // The position in this list plus 100 is the function's dispatch id. Entries are appended and
    // not removed, so an id stays valid for the engine's life.
    std::vector<std::pair<std::string, std::string>> m_functions;

private:
    // Goes the way a real engine does: asks the site for the named item, gets its IDispatch, turns
    // the name into an id and invokes that. The answer lands in r_value, which the caller then
    // owns.
    HRESULT CallHost(const std::vector<std::string>& word, VARIANT& r_value)
    {
        IUnknown* item = nullptr;
        HRESULT found = m_site->GetItemInfo(u"__VANDROLITE_HOST__", SCRIPTINFO_IUNKNOWN, &item, nullptr);
        if (FAILED(found)) return found;
        IDispatch* host = nullptr;
        item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&host));
        // The query above took a reference of its own for "host", so the one from GetItemInfo can
        // go at once.
        item->Release();
        std::u16string name = Wide(word[3]);
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        HRESULT result = host->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        std::vector<VARIANT> arguments;
        // DISPPARAMS holds arguments last first, so the words are pushed from the end. For "result
        // = host join 7 x" there are six words: i takes 5 and then 4, which pushes x and then 7.
        for (size_t i = word.size(); i-- > 4;) arguments.push_back(Word(word[i]));
        DISPPARAMS parameters = {arguments.data(), nullptr, UINT(arguments.size()), 0};
        if (SUCCEEDED(result))
            result = host->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, &r_value, nullptr, nullptr);
        // Reached also when the name was unknown and nothing was invoked, so the argument strings
        // and the host reference are given back on both paths.
        for (VARIANT& argument : arguments) VariantClear(&argument);
        host->Release();
        return result;
    }

    ~TestEngine() = default;
    ULONG m_references = 0;
    IActiveScriptSite* m_site = nullptr;
};

// The engine's global names: "result" (id 1, once set) and the functions (ids from 100).
class TestGlobals final : public IDispatch
{
public:
    // Holds the engine, whose lists it reads, so the engine cannot be freed while the host still
    // has this dispatch object.
    explicit TestGlobals(TestEngine* engine) : m_engine(engine) { m_engine->AddRef(); }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) {
            m_engine->Release();
            delete this;
        }
        return left;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* r_ids) override
    {
        std::u16string wide = names[0];
        std::string name = Narrow(wide.data(), wide.size());
        // Until a script sets "result" the name falls through to DISP_E_UNKNOWNNAME, which is the
        // case RunReadsTheGlobalResult covers with a script that just defines a function. The
        // comma stores the id and then returns S_OK.
        if (name == "result" && m_engine->m_result.count("result") != 0) return *r_ids = 1, S_OK;
        for (size_t i = 0; i < m_engine->m_functions.size(); i++)
            if (m_engine->m_functions[i].first == name) return *r_ids = DISPID(100 + i), S_OK;
        *r_ids = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* r_result, EXCEPINFO*,
                   UINT*) override
    {
        VariantInit(r_result);
        if (id == 1 && flags == DISPATCH_PROPERTYGET) {
            const VARIANT& value = m_engine->m_result["result"];
            // The caller clears what it gets, so a string must be copied; sharing the pointer
            // would free it twice. The other values stored here hold no memory and are copied
            // whole.
            if (value.vt == VT_BSTR) {
                r_result->vt = VT_BSTR;
                r_result->bstrVal = SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
            } else {
                *r_result = value;
            }
            return S_OK;
        }
        // With one function defined, id 100 gives index 0 and passes, and id 101 gives index 1 and
        // is refused. The flags must be exactly DISPATCH_METHOD, so a combination with another
        // flag is refused too.
        if (id < 100 || size_t(id - 100) >= m_engine->m_functions.size() || flags != DISPATCH_METHOD)
            return DISP_E_MEMBERNOTFOUND;
        std::string answer = m_engine->m_functions[size_t(id - 100)].second + ":";
        // Walks the arguments backwards to undo their reversed storage. For a call with a, b, c
        // the array holds c, b, a; i runs 2, 1, 0 and gives "a,b,c", with no comma after index 0.
        for (UINT i = parameters->cArgs; i-- > 0;) answer += Text(parameters->rgvarg[i]) + (i > 0 ? "," : "");
        r_result->vt = VT_BSTR;
        r_result->bstrVal = NewString(answer);
        return S_OK;
    }

private:
    ~TestGlobals() = default;
    ULONG m_references = 0;
    TestEngine* m_engine;
};

// Defined down here because it needs the whole of TestGlobals. Each call makes a new object and
// hands its one reference to the caller; the item name is ignored.
HRESULT TestEngine::GetScriptDispatch(LPCOLESTR, IDispatch** r_dispatch)
{
    auto* globals = new TestGlobals(this);
    globals->AddRef();
    *r_dispatch = globals;
    return S_OK;
}

// A member of the fixture, so Release counts but does not delete. The count has to be back at 0
// once the class object is revoked, which TearDown checks.
class TestFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        *r_object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** r_object) override
    {
        auto* engine = new TestEngine;
        // The temporary reference keeps the engine alive through the query. If the interface is
        // unknown, the Release below brings the count to 0 and frees the engine; otherwise the
        // caller's reference remains.
        engine->AddRef();
        HRESULT result = engine->QueryInterface(iid, r_object);
        engine->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    ULONG m_references = 0;
};

// Writes the key's default value, as the value name is null. The size is in bytes and includes the
// terminator, so an empty value still stores one character. A failed ASSERT leaves this helper but
// not the test that called it.
void SetClassesValue(const std::u16string& path, const std::u16string& value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD((value.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Answers its arguments joined with "+", or nothing when the first is "none".
char* JoinArguments(const char* const* arguments, uint32_t count)
{
    std::string joined;
    for (uint32_t i = 0; i < count; i++) {
        if (i > 0) joined += '+';
        joined += arguments[i];
    }
    // A prefix test on the joined text: rfind with position 0 can match only at the start. A first
    // argument such as "nonesuch" would therefore count as "none" as well.
    if (count > 0 && joined.rfind("none", 0) == 0) return nullptr;
    void* block = nullptr;
    // The answer needs a block that outlives this function, taken from the engine's allocator and
    // including the terminator; joined's own memory goes on return.
    if (!ZtMemoryAllocateCopy(joined.c_str(), joined.size() + 1, block)) return nullptr;
    return static_cast<char*>(block);
}

// Gives each test its own registry file, a fresh log, a fresh result variable and a Windows screen
// in g_screen. TearDown then checks that the test left no reference to the factory and no living
// engine.
class ScriptEnvironmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the X's in place.
        char folder[] = "/tmp/zt_script_environment_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        setenv("VANDROLITE_REGISTRY", (m_folder + "/registry.db").c_str(), 1);
        g_log = EngineLog();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_saved_screen = g_screen;
        g_screen = &m_screen;
    }
    void TearDown() override
    {
        g_screen = m_saved_screen;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        // The cookie is still 0 when the test did not call Install. Revoking comes before the
        // factory check because the registration itself holds a reference.
        if (m_cookie != 0) {
            EXPECT_EQ(CoRevokeClassObject(m_cookie), S_OK);
        }
        EXPECT_EQ(m_factory.m_references, 0u);
        EXPECT_EQ(g_log.engines, 0);
        unsetenv("VANDROLITE_REGISTRY");
        EXPECT_EQ(std::system(("rm -rf '" + m_folder + "'").c_str()), 0);
    }

    // Installs the test language under `progid`, listed as a script parser.
    void Install(const char16_t* progid)
    {
        // Three entries: the name leads to the class identifier, the identifier leads back to the
        // name, and the category key marks the class as a script parser so that the language list
        // finds it.
        SetClassesValue(std::u16string(progid) + u"\\CLSID", kTestClassText);
        SetClassesValue(std::u16string(u"CLSID\\") + kTestClassText + u"\\ProgID", progid);
        SetClassesValue(std::u16string(u"CLSID\\") + kTestClassText +
                            u"\\Implemented Categories\\{F0B7A1A2-9847-11CF-8F20-00805F2CD064}",
                        u"");
        // Registered within the process, so no library has to be found on disk. The fixture keeps
        // one cookie, so a test may call Install once.
        ASSERT_EQ(CoRegisterClassObject(kTestClass, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
    }

    // Null when the language cannot be started; otherwise the caller must release the environment.
    ZtScriptEnvironment* Start(const char* language)
    {
        ZtStringRef name = ZtTestString(language);
        ZtScriptEnvironment* environment = g_screen->CreateScriptEnvironment(name);
        ZtValueRelease(name);
        return environment;
    }

    std::string Run(ZtScriptEnvironment* environment, const char* script)
    {
        ZtStringRef text = ZtTestString(script), result = nullptr;
        // Run is expected to answer true even for a script that fails; the failure shows as an
        // empty value. "(none)" stands for a null result, to keep it apart from an empty one.
        EXPECT_TRUE(environment->Run(text, result));
        std::string answer = result != nullptr ? ZtTestUtf8(result) : "(none)";
        ZtValueRelease(text);
        ZtValueRelease(result);
        return answer;
    }

    std::string Result() { return ZtTestValueText(m_context, g_resultVariable->GetValueRef()); }

    std::string m_folder;
    ZtWindowsScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    TestFactory m_factory;
    DWORD m_cookie = 0;
    ZtExecContext m_context;
};

// Covers two ways of being missing: no registry entry at all, and an entry whose class nobody
// registered. Both give null, and "do" then leaves its message in the result variable.
TEST_F(ScriptEnvironmentTest, LanguageThatIsNotInstalledGivesNoEnvironment)
{
    EXPECT_EQ(Start("testscript"), nullptr);
    // Named but with no class object in the process.
    SetClassesValue(u"testscript\\CLSID", kTestClassText);
    EXPECT_EQ(Start("testscript"), nullptr);
    ZtStringRef script = ZtTestString("result = 1"), language = ZtTestString("testscript");
    ZtSystemDoAlternateLanguage(script, language);
    EXPECT_EQ(Result(), "alternate language not found");
    ZtValueRelease(script);
    ZtValueRelease(language);
}

TEST_F(ScriptEnvironmentTest, StartsTheEngineWithTheHostAsAGlobalItem)
{
    Install(u"testscript");
    ZtScriptEnvironment* environment = Start("testscript");
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(g_log.item_name, u"__VANDROLITE_HOST__");
    EXPECT_EQ(g_log.item_flags, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
    EXPECT_EQ(g_log.state, SCRIPTSTATE_STARTED);
    environment->Retain();
    environment->Release();
    EXPECT_EQ(g_log.closes, 0);
    environment->Release();
    EXPECT_EQ(g_log.closes, 1);
}

TEST_F(ScriptEnvironmentTest, RunReadsTheGlobalResult)
{
    Install(u"testscript");
    ZtScriptEnvironment* environment = Start("testscript");
    ASSERT_NE(environment, nullptr);
    ASSERT_TRUE(environment->DefineFunction("join", JoinArguments));
    ASSERT_TRUE(environment->DefineFunction("join", nullptr));  // a later duplicate is never found
    // The cases run in order in one environment. "host join none" comes after "7+x", so its empty
    // answer also shows that an answer of nothing replaces the earlier value.
    const struct
    {
        const char* script;
        const char* result;
    } kCases[] = {
        {"result = 42", "42"},
        {"result = hello", "hello"},
        {"result = host join 7 x", "7+x"},   // a number argument arrives as its text
        {"result = host join none", ""},     // a function answering nothing gives an empty value
        {"result = host missing 1", ""},     // unknown host name: the script fails
        {"fail", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(Run(environment, c.script), c.result) << c.script;
    environment->Release();

    // A script that never sets "result" gives empty.
    environment = Start("testscript");
    // A new environment is needed, because the engine above still holds "result" from the cases.
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(Run(environment, "function f p"), "");
    environment->Release();
}

TEST_F(ScriptEnvironmentTest, CallPassesArgumentsInOrder)
{
    Install(u"testscript");
    ZtScriptEnvironment* environment = Start("testscript");
    ASSERT_NE(environment, nullptr);
    // The function stays defined in the engine after this run, which is what lets Call find it.
    Run(environment, "function f pre");
    const char* arguments[] = {"a", "b", "c"};
    char* answer = environment->Call("f", arguments, 3);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "pre:a,b,c");
    ZtMemoryDeallocate(answer);
    EXPECT_EQ(environment->Call("g", arguments, 1), nullptr);
    environment->Release();
}

TEST_F(ScriptEnvironmentTest, HostObjectDispatchRules)
{
    auto* host = new ZtScriptHostObject;
    host->AddRef();
    ASSERT_TRUE(host->Define("join", JoinArguments));
    OLECHAR join[] = u"join", other[] = u"other";
    LPOLESTR names[] = {join, other};
    DISPID ids[2] = {};
    EXPECT_EQ(host->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 0);
    // One unknown name fails the whole lookup, yet the known one beside it still gets its id, 0
    // for the first function defined.
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    // Stored last first, so the function receives "12" and then "second".
    VARIANT arguments[2] = {Word("second"), Word("12")};
    DISPID named = 0;
    DISPPARAMS plain = {arguments, nullptr, 2, 0}, with_names = {arguments, &named, 2, 1};
    VARIANT result;
    UINT bad = 99;
    EXPECT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &with_names, &result, nullptr, &bad), DISP_E_NONAMEDARGS);
    EXPECT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, &plain, &result, nullptr, &bad),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(host->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &plain, &result, nullptr, &bad), DISP_E_MEMBERNOTFOUND);
    ASSERT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &plain, &result, nullptr, &bad), S_OK);
    EXPECT_EQ(Text(result), "12+second");
    VariantClear(&result);

    // An argument without a text form stops the call and names its place.
    VARIANT null_value;
    VariantInit(&null_value);
    null_value.vt = VT_NULL;
    VARIANT mixed[2] = {null_value, Word("1")};
    DISPPARAMS failing = {mixed, nullptr, 2, 0};
    EXPECT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &failing, &result, nullptr, &bad), DISP_E_TYPEMISMATCH);
    // The index counts places in the reversed array: the null is at 0 there although it is the
    // call's second argument.
    EXPECT_EQ(bad, 0u);
    for (VARIANT& argument : arguments) VariantClear(&argument);

    UINT count = 9;
    EXPECT_EQ(host->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(host->GetTypeInfoCount(nullptr), E_INVALIDARG);
    host->Release();
}

TEST_F(ScriptEnvironmentTest, SiteGivesTheHostByNameOnly)
{
    auto* host = new ZtScriptHostObject;
    auto* site = new ZtScriptSite(host);
    site->AddRef();
    // Both pointers start as 1, so the null checks below show that the site cleared them when the
    // name was unknown.
    IUnknown* item = reinterpret_cast<IUnknown*>(1);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(site->GetItemInfo(u"__VANDROLITE_HOST__", SCRIPTINFO_IUNKNOWN, &item, nullptr), S_OK);
    ASSERT_EQ(item, static_cast<IUnknown*>(host));
    item->Release();
    EXPECT_EQ(site->GetItemInfo(u"other", SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO, &item, &info),
              TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(site->GetItemInfo(u"other", SCRIPTINFO_IUNKNOWN, nullptr, nullptr), E_INVALIDARG);
    void* window_interface = nullptr;
    ASSERT_EQ(site->QueryInterface(IID_IActiveScriptSiteWindow, &window_interface), S_OK);
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(static_cast<IActiveScriptSiteWindow*>(window_interface)->GetWindow(&window), S_OK);
    EXPECT_EQ(window, nullptr);  // no stack is open
    // Gives back the reference that QueryInterface took; while it is held, the site's Release
    // below could not free anything.
    static_cast<IActiveScriptSiteWindow*>(window_interface)->Release();
    site->Release();  // frees the host with the site
}

TEST_F(ScriptEnvironmentTest, DoInAnotherLanguageAndTheLanguageList)
{
    ZtProperListRef languages = nullptr;
    ASSERT_TRUE(ZtSystemGetAlternateLanguages(languages));
    EXPECT_EQ(ZtProperListGetLength(languages), 0u);
    ZtValueRelease(languages);

    Install(u"testscript");
    ASSERT_TRUE(ZtSystemGetAlternateLanguages(languages));
    ASSERT_EQ(ZtProperListGetLength(languages), 1u);
    EXPECT_EQ(ZtTestUtf8(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(languages, 0))), "testscript");
    ZtValueRelease(languages);

    ZtStringRef script = ZtTestString("result = 7"), language = ZtTestString("testscript");
    ZtSystemDoAlternateLanguage(script, language);
    EXPECT_EQ(Result(), "7");
    EXPECT_EQ(g_log.closes, 1);  // the environment lives for one run
    ZtValueRelease(script);
    ZtValueRelease(language);
}

TEST_F(ScriptEnvironmentTest, ProxyScriptIsKeptOnlyWhenItGivesAValue)
{
    Install(u"javascript");
    // The rows run in order, so the second also has to drop the script kept by the first. The last
    // row must leave nothing kept: g_proxyScript outlives the test, and an engine still held would
    // upset the count in TearDown.
    const struct
    {
        const char* script;
        const char* answer;
        bool kept;
    } kCases[] = {
        {"function __FindProxyForURL PROXY\nresult = 1", "PROXY:http://a.example/,a.example", true},
        {"function __FindProxyForURL PROXY", "", false},  // no value: not kept
        {"fail", "", false},
        {"", "", false},  // an empty script drops the one kept
    };
    for (const auto& c : kCases) {
        ZtStringRef url = ZtTestString("http://a.example/"), host = ZtTestString("a.example");
        ZtStringRef script = ZtTestString(c.script), answer = nullptr;
        ZtNetworkEvalHTTPProxyForURLWithPAC(m_context, url, host, script, answer);
        EXPECT_EQ(ZtTestUtf8(answer), c.answer) << c.script;
        EXPECT_EQ(g_proxyScript != nullptr, c.kept) << c.script;
        ZtValueRelease(answer);
        ZtValueRelease(url);
        ZtValueRelease(host);
        ZtValueRelease(script);
    }
}

TEST(AutomationTest, VariantTextsAndClassStrings)
{
    const struct
    {
        // The type chooses which union member receives the number below. True is expected as "-1"
        // because VARIANT_TRUE is -1, not 1.
        VARTYPE type;
        double number;
        const char* text;
    } kCases[] = {
        {VT_I4, -12, "-12"}, {VT_R8, 0.1, "0.1"}, {VT_R8, 2.5e20, "2.5e+20"}, {VT_BOOL, 1, "-1"},
        {VT_BOOL, 0, "0"},   {VT_EMPTY, 0, ""},
    };
    for (const auto& c : kCases) {
        VARIANT value;
        VariantInit(&value);
        value.vt = c.type;
        if (c.type == VT_I4) value.lVal = LONG(c.number);
        if (c.type == VT_R8) value.dblVal = c.number;
        if (c.type == VT_BOOL) value.boolVal = c.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        EXPECT_EQ(Text(value), c.text);
    }
    CLSID clsid;
    EXPECT_EQ(CLSIDFromString(kTestClassText, &clsid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, kTestClass));
    // In order: empty, one digit short, no braces, one digit too many, and the right length with
    // the last dash one place too far.
    for (const char16_t* bad : {u"", u"{5A1B2C3D-1111-2222-3344-5566778899A}", u"5A1B2C3D-1111-2222-3344-5566778899AA",
                                u"{5A1B2C3D-1111-2222-3344-5566778899AAB}", u"{5A1B2C3D-1111-2222-33445-566778899AA}"})
        EXPECT_EQ(CLSIDFromString(bad, &clsid), CO_E_CLASSSTRING);
    BSTR text = SysAllocString(u"abc");
    EXPECT_EQ(SysStringLen(text), 3u);
    SysFreeString(text);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

} // namespace
