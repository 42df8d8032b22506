// The registry: one SQLite file per user ($XDG_CONFIG_HOME/vandrolite/registry.db, $HOME/.config
// when that is unset, or the file VANDROLITE_REGISTRY names) holding a tree of keys and values per
// root. Key and value names keep their case and compare caselessly; each change is one
// transaction. The local machine's 32- and 64-bit views are the local machine itself; performance
// and dynamic data have no keys here (ERROR_BADKEY).
#pragma once

#include "platform/win32/include/zt_win32_types.h"

typedef struct ZtWin32RegistryKey* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)
#define HKEY_PERFORMANCE_DATA ((HKEY)(uintptr_t)0x80000004u)
#define HKEY_CURRENT_CONFIG ((HKEY)(uintptr_t)0x80000005u)
#define HKEY_DYN_DATA ((HKEY)(uintptr_t)0x80000006u)

#define DELETE 0x00010000u
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_ALL_ACCESS 0x000F003Fu

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_RESOURCE_LIST 8u
#define REG_QWORD 11u

#define ERROR_MORE_DATA 234u
#define ERROR_NO_MORE_ITEMS 259u
#define ERROR_BADDB 1009u
#define ERROR_BADKEY 1010u
#define ERROR_CANTOPEN 1011u
#define ERROR_CANTWRITE 1013u
#define ERROR_KEY_DELETED 1018u

// Opens a subkey (null or empty: the key itself) of an open key or a root. The access and view
// flags are accepted and not enforced.
LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY r_key);
// Opens a subkey, making it and any missing keys on its path; the class and security are ignored.
LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD reserved, LPWSTR key_class, DWORD options,
                               REGSAM access, LPVOID security, PHKEY r_key, LPDWORD r_disposition);
LSTATUS WINAPI RegCloseKey(HKEY key);
// A value's type and bytes (a null or empty name: the default value). A null buffer asks for the
// size; a short one gets ERROR_MORE_DATA with the size needed.
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD r_type, BYTE* data,
                                LPDWORD x_size);
LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD size);
LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR name);
// The subkey at `index` in caseless name order, as UTF-16 or as Windows-1252 text; `x_length` is
// the buffer's size in characters in and the name's length out.
LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD x_length, LPDWORD reserved,
                             LPWSTR key_class, LPDWORD class_length, LPVOID last_write);
LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD x_length, LPDWORD reserved,
                             LPSTR key_class, LPDWORD class_length, LPVOID last_write);
// Counts of subkeys and values and the longest subkey name in characters; the other outputs are 0.
LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR key_class, LPDWORD class_length, LPDWORD reserved,
                                LPDWORD r_subkeys, LPDWORD r_max_subkey_length, LPDWORD r_max_class_length,
                                LPDWORD r_values, LPDWORD r_max_value_name_length, LPDWORD r_max_value_length,
                                LPDWORD r_security_length, LPVOID r_last_write);
LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_length, LPDWORD reserved,
                                LPDWORD r_subkeys, LPDWORD r_max_subkey_length, LPDWORD r_max_class_length,
                                LPDWORD r_values, LPDWORD r_max_value_name_length, LPDWORD r_max_value_length,
                                LPDWORD r_security_length, LPVOID r_last_write);
// Deletes a subkey with all its subkeys and values. A root cannot be deleted.
LSTATUS WINAPI SHDeleteKeyW(HKEY key, LPCWSTR subkey);
