// What handlers and handler lists both declare: named constants and the globals a script names, kept
// in realloc'd arrays counted in 16 bits. Names compare without regard to case.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "foundation/include/zt_foundation.h"

class ZtExpression;
class ZtVariable;
class ZtVariableRef;

// A declared name and its value: a constant's value, or a local's initial value (none: unset).
struct ZtDeclaration
{
    ZtNameRef name;
    ZtValueRef value;
};

// Appends one item to a realloc'd array; false when memory runs out or the count is at its limit.
template <typename T, typename Count> bool ZtDeclarationAppend(T*& x_items, Count& x_count, const T& item)
{
    if (x_count == Count(~Count(0))) return false;
    void* grown = realloc(x_items, sizeof(T) * (size_t(x_count) + 1));
    if (grown == nullptr) return false;
    x_items = static_cast<T*>(grown);
    x_items[x_count++] = item;
    return true;
}

// Releases the names and values of the declarations from `count` on and keeps the first `count`.
void ZtDeclarationsTruncate(ZtDeclaration* list, uint16_t& x_count, uint16_t count);
// Releases every declaration and frees the array.
void ZtDeclarationsFree(ZtDeclaration*& x_list, uint16_t& x_count);

// The parse statuses of the script scanner: 1 done, 0 error, 4 not found.
// Adds a constant (both retained).
uint32_t ZtDeclarationsAddConstant(ZtDeclaration*& x_list, uint16_t& x_count, ZtNameRef name,
                                   ZtValueRef value);
// A new literal holding the value of the constant `name`.
uint32_t ZtDeclarationsFindConstant(const ZtDeclaration* list, uint16_t count, ZtNameRef name,
                                    ZtExpression*& r_literal);
// Declares the global `name` (made when it does not exist yet); nothing when declared already.
uint32_t ZtDeclarationsAddGlobal(ZtVariable**& x_globals, uint16_t& x_count, ZtNameRef name);
// A new reference to the declared global `name`.
uint32_t ZtDeclarationsFindGlobal(ZtVariable* const* globals, uint16_t count, ZtNameRef name,
                                  ZtVariableRef*& r_reference);
