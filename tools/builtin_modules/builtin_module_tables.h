// The source tables of the built-in compiled modules: for each module of the program's table, in
// load order, its dependencies, the types it defines and the native functions it binds. The
// generator takes each function's parameters and result from its declaration in the program's
// headers, so the modules always match the functions they call.
#pragma once

#include <cstddef>

struct BuiltinTypeRow
{
    const char* name;
    const char* binding; // the program function that returns the type info
};

// A byte-code handler that calls one of the module's foreign handlers with its own parameters (the
// same modes and types) and returns nothing.
struct BuiltinForwardingHandler
{
    const char* name;
    const char* function;
};

struct BuiltinModuleSpec
{
    const char* name;
    // Modules this one imports from besides "__builtin__" and "com.tarvenix.foreign".
    const char* const* dependencies;
    size_t dependency_count;
    const BuiltinTypeRow* types;
    size_t type_count;
    // Functions taken from the headers whose names begin with one of these, in header order (a
    // function goes to the module with the longest matching prefix).
    const char* const* prefixes;
    size_t prefix_count;
    // Functions named one by one, in this order.
    const char* const* functions;
    size_t function_count;
    const BuiltinForwardingHandler* handlers;
    size_t handler_count;
};

// The module table, in load order, and its row count.
extern const BuiltinModuleSpec kBuiltinModuleSpecs[];
extern const size_t kBuiltinModuleSpecCount;

// Functions of the headers that no module binds: start-up and stop of the libraries, the
// type-info getters that modules name as foreign types, and the browser library's set-up.
// Declarations, in the headers' form, of functions that modules bind from outside the program's
// headers (the C library's).
extern const char* const kOtherDeclarations[];
extern const size_t kOtherDeclarationCount;

extern const char* const kUnboundFunctions[];
extern const size_t kUnboundFunctionCount;
