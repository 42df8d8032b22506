// Constants and globals declared by handlers and handler lists.
#include "engine/script/declarations.h"

#include <new>

#include "engine/script/expression.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

// Keeps constants and globals in growing arrays that are searched from the front without regard to
// case, so the first match wins. A constant's entry owns a reference to its name and value, which
// truncating or freeing the list gives back; a global's entry is a bare pointer to a variable kept
// elsewhere. The find functions hand out a new object on each call.
void ZtDeclarationsTruncate(ZtDeclaration* list, uint16_t& x_count, uint16_t count)
{
    for (uint16_t i = count; i < x_count; i++) {
        ZtValueRelease(list[i].name);
        ZtValueRelease(list[i].value);
    }
    if (count < x_count) x_count = count;
}

void ZtDeclarationsFree(ZtDeclaration*& x_list, uint16_t& x_count)
{
    // Truncating to zero releases the entries and resets the count while the array still exists.
    ZtDeclarationsTruncate(x_list, x_count, 0);
    free(x_list);
    x_list = nullptr;
}

uint32_t ZtDeclarationsAddConstant(ZtDeclaration*& x_list, uint16_t& x_count, ZtNameRef name,
                                   ZtValueRef value)
{
    // Both references are taken before the append, so a failed append has to release them.
    ZtDeclaration constant{ZtRetain(name), ZtValueRetain(value)};
    if (ZtDeclarationAppend(x_list, x_count, constant)) return kZtParseStatusNormal;
    ZtValueRelease(constant.name);
    ZtValueRelease(constant.value);
    return kZtParseStatusError;
}

uint32_t ZtDeclarationsFindConstant(const ZtDeclaration* list, uint16_t count, ZtNameRef name,
                                    ZtExpression*& r_literal)
{
    for (uint16_t i = 0; i < count; i++) {
        if (ZtNameIsEqualToCaseless(list[i].name, name)) {
            r_literal = new (std::nothrow) ZtLiteral(list[i].value);
            // Running out of memory is an error, not "not found", since the name did match.
            return r_literal != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
        }
    }
    return kZtParseStatusNotFound;
}

uint32_t ZtDeclarationsAddGlobal(ZtVariable**& x_globals, uint16_t& x_count, ZtNameRef name)
{
    // Declaring "Total" and then "total" leaves one entry.
    for (uint16_t i = 0; i < x_count; i++)
        if (ZtNameIsEqualToCaseless(x_globals[i]->GetName(), name)) return kZtParseStatusNormal;
    ZtVariable* global;
    if (!ZtVariable::EnsureGlobal(name, global)) return kZtParseStatusError;
    return ZtDeclarationAppend(x_globals, x_count, global) ? kZtParseStatusNormal : kZtParseStatusError;
}

uint32_t ZtDeclarationsFindGlobal(ZtVariable* const* globals, uint16_t count, ZtNameRef name,
                                  ZtVariableRef*& r_reference)
{
    for (uint16_t i = 0; i < count; i++) {
        if (ZtNameIsEqualToCaseless(globals[i]->GetName(), name)) {
            r_reference = globals[i]->CreateReference();
            return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
        }
    }
    return kZtParseStatusNotFound;
}
