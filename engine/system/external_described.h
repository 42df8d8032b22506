// The interface between the engine and a described external: the library's "ZtExternalDescribe"
// answers a descriptor of its handlers; "ZtExternalInitialize" receives the interface record
// through which handlers work with engine variables, objects and the running script. Every
// interface function answers an error code, 0 for success. Widths are those of this platform's
// pointers where the descriptor and the record hold addresses.
#pragma once

#include <cstdint>

class ZtExternalVariable;
class ZtObjectHandle;
typedef ZtExternalVariable* ZtExternalVariableRef;
typedef ZtObjectHandle* ZtExternalObjectRef;

// A handler: the parameters as variable handles, their count, and the variable of its result;
// false fails the statement with the result's text as hint.
typedef bool (*ZtExternalHandler)(ZtExternalVariableRef* parameters, uint32_t count,
                                  ZtExternalVariableRef result);

// One row of the handler table: type 1 command, 2 function; type 0 ends the table.
struct ZtExternalHandlerEntry
{
    uint32_t type;
    const char* name;
    ZtExternalHandler handler;
};

struct ZtExternalDescriptor
{
    uint32_t reserved1;
    uint32_t reserved2;
    const char* name;
    const ZtExternalHandlerEntry* handlers;
};

// Error codes of the interface functions.
enum : uint32_t
{
    kZtExternalErrorNone = 0,
    kZtExternalErrorOutOfMemory = 1,
    kZtExternalErrorNotImplemented = 2,
    kZtExternalErrorNoVariable = 3,
    kZtExternalErrorNoValue = 4,
    kZtExternalErrorNoIterator = 5,
    kZtExternalErrorInvalidValueType = 8,
    kZtExternalErrorNotABoolean = 9,
    kZtExternalErrorNotANumber = 10,
    kZtExternalErrorNotAnInteger = 11,
    kZtExternalErrorNotAString = 12,
    kZtExternalErrorNotACString = 13,
    kZtExternalErrorNotAnArray = 14,
    kZtExternalErrorNumericOverflow = 16,
    kZtExternalErrorNoObject = 18,
    kZtExternalErrorInvalidVariableQuery = 19,
    kZtExternalErrorInvalidContextQuery = 20,
    kZtExternalErrorNoObjectHandle = 23,
    kZtExternalErrorNoObjectReference = 24,
    kZtExternalErrorNoObjectMessage = 25,
    kZtExternalErrorNoObjectArguments = 26,
    kZtExternalErrorMalformedObjectChunk = 27,
    kZtExternalErrorObjectDeleted = 29,
    kZtExternalErrorNoDefaultStack = 30,
    kZtExternalErrorFailed = 32,
    kZtExternalErrorExitAll = 33,
    kZtExternalErrorNoObjectProperty = 34,
    kZtExternalErrorNoObjectPropertyValue = 35,
    kZtExternalErrorInvalidInterfaceQuery = 36,
};

// Value types of the option word (bits 0-7), and its number-format, octal and case bits.
enum : uint32_t
{
    kZtExternalValueVariable = 0,
    kZtExternalValueBoolean = 1,
    kZtExternalValueInteger = 2,
    kZtExternalValueCardinal = 3,
    kZtExternalValueReal = 4,
    kZtExternalValueNativeChars = 5,
    kZtExternalValueNativeCString = 6,
    kZtExternalValueUtf8Chars = 7,
    kZtExternalValueUtf8CString = 8,
    kZtExternalValueUtf16Chars = 9,
    kZtExternalValueUtf16CString = 10,
    kZtExternalValueNativeChar = 22,
    kZtExternalOptionNumberFormatMask = 0xC000000,
    kZtExternalOptionNumberFormatFixed = 0x4000000,
    kZtExternalOptionNumberFormatExponential = 0x8000000,
    kZtExternalOptionNumberFormatGeneral = 0xC000000,
    kZtExternalOptionOctalMask = 0x30000000,
    kZtExternalOptionOctalOn = 0x10000000,
    kZtExternalOptionOctalOff = 0x20000000,
    kZtExternalOptionCaseMask = 0xC0000000,
    kZtExternalOptionCaseSensitive = 0x40000000,
    kZtExternalOptionCaseInsensitive = 0x80000000,
};

// Characters with a length (value types 5, 7 and 9).
struct ZtExternalChars
{
    const void* buffer;
    uint32_t length;
};

// The interface record handed to "ZtExternalInitialize": version 7, then the functions in order.
struct ZtExternalInterface
{
    uint32_t version;
    uint32_t (*run_on_main_thread)(void (*callback)(void*), void* context, uint32_t flags);
    uint32_t (*context_query)(uint32_t query, void* r_result);
    uint32_t (*variable_create)(ZtExternalVariableRef* r_variable);
    uint32_t (*variable_retain)(ZtExternalVariableRef variable);
    uint32_t (*variable_release)(ZtExternalVariableRef variable);
    uint32_t (*variable_query)(ZtExternalVariableRef variable, uint32_t query, void* r_result);
    uint32_t (*variable_clear)(ZtExternalVariableRef variable);
    uint32_t (*variable_exchange)(ZtExternalVariableRef first, ZtExternalVariableRef second);
    uint32_t (*variable_store)(ZtExternalVariableRef variable, uint32_t options, const void* value);
    uint32_t (*variable_fetch)(ZtExternalVariableRef variable, uint32_t options, void* r_value);
    uint32_t (*variable_append)(ZtExternalVariableRef variable, uint32_t options, const void* value);
    uint32_t (*reserved12)(void);
    uint32_t (*reserved13)(void);
    uint32_t (*variable_count_keys)(ZtExternalVariableRef variable, uint32_t* r_count);
    uint32_t (*variable_iterate_keys)(ZtExternalVariableRef variable, uint32_t* x_iterator, uint32_t options,
                                      void* r_key, ZtExternalVariableRef* r_element);
    uint32_t (*variable_remove_key)(ZtExternalVariableRef variable, uint32_t options, const void* key);
    uint32_t (*variable_lookup_key)(ZtExternalVariableRef variable, uint32_t options, const void* key,
                                    bool create, ZtExternalVariableRef* r_element);
    uint32_t (*object_resolve)(const char* reference, ZtExternalObjectRef* r_object);
    uint32_t (*object_exists)(ZtExternalObjectRef object, bool* r_exists);
    uint32_t (*object_retain)(ZtExternalObjectRef object);
    uint32_t (*object_release)(ZtExternalObjectRef object);
    uint32_t (*object_dispatch)(ZtExternalObjectRef object, bool function, const char* message,
                                ZtExternalVariableRef* arguments, uint32_t count, uint32_t* r_status);
    uint32_t (*wait)(void* unused, uint32_t flags);
    uint32_t (*break_wait)(void);
    uint32_t (*object_get)(ZtExternalObjectRef object, uint32_t unused, const char* property, const char* key,
                           ZtExternalVariableRef value);
    uint32_t (*object_set)(ZtExternalObjectRef object, uint32_t unused, const char* property, const char* key,
                           ZtExternalVariableRef value);
    uint32_t (*interface_query)(uint32_t query, double* r_result);
    uint32_t (*object_update)(ZtExternalObjectRef object, uint32_t flags, const int32_t* rectangle);
    uint32_t (*context_evaluate)(const char* expression, uint32_t unused1, uint32_t unused2, uint32_t unused3,
                                 ZtExternalVariableRef value);
    uint32_t (*context_execute)(const char* statements);
    uint32_t (*context_query_value)(uint32_t query, uint32_t options, void* r_result);
    uint32_t (*reserved32)(void);
};

typedef const ZtExternalDescriptor* (*ZtExternalDescribeEntry)(void);
typedef bool (*ZtExternalInitializeEntry)(const ZtExternalInterface* interface);
typedef void (*ZtExternalFinalizeEntry)(void);
