// Script variables: a name and a value. Global variables live on one process-wide list, newest
// first; the engine also holds a few variables of its own off that list ("the result" among them).
// This holds what start-up and shutdown use (making globals, setting and reading values, freeing
// them all); the script language's variables with array paths build on it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtVariable
{
public:
    // The global variable of that name (names compare caselessly), made empty when there is
    // none. False only when memory runs out.
    static bool EnsureGlobal(ZtNameRef name, ZtVariable*& r_variable);
    // The global variable of that name, or null.
    static ZtVariable* FindGlobal(ZtNameRef name);
    // A new empty variable that is on no list; the caller deletes it.
    static bool CreateWithName(ZtNameRef name, ZtVariable*& r_variable);
    // Deletes every global variable, newest first.
    static void FreeGlobals();

    ~ZtVariable();

    ZtNameRef GetName() const { return m_name; }
    // The value, borrowed; the empty string while nothing was stored.
    ZtValueRef GetValue() const { return m_value; }
    // Stores `value` retained.
    void SetValue(ZtValueRef value);
    // Makes the variable empty again.
    void Clear();

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    ZtVariable* GetNext() const { return m_next; }

private:
    explicit ZtVariable(ZtNameRef name);
    ZtVariable(const ZtVariable&) = delete;
    ZtVariable& operator=(const ZtVariable&) = delete;

    ZtVariable* m_next = nullptr;
    ZtNameRef m_name;
    ZtValueRef m_value;
    uint32_t m_flags = 0;
};
