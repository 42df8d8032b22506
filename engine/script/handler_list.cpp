// Handler lists: parsing a whole script into handlers and script-level declarations, and the
// lookups of handlers, variables and constants.
#include "engine/script/handler_list.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/core/globals.h"
#include "engine/script/declarations.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"
#include "engine/script/syntax_listing.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/syntax_factory.h"

namespace {

// Handlers are ordered by the identity of their name's caseless key: any fixed order over the
// interned keys serves, as long as sorting and lookup agree.
uintptr_t KeyOf(ZtNameRef name)
{
    // The key is interned, so spellings that differ only in case share one pointer. The order is
    // by address, not by alphabet, and can change from run to run, so it serves lookup only and
    // must not be stored.
    return reinterpret_cast<uintptr_t>(ZtNameGetCaselessSearchKey(name));
}

// One counter serves all lists and is raised before use, so the first serial is 1 and no list
// starts with the 0 of an empty ZtHandlerCallCache. A new list allocated at a deleted list's
// address still differs from it, which comparing pointers alone would miss.
uint64_t s_last_serial = 0;

} // namespace

ZtHandlerList::ZtHandlerList() : m_serial(++s_last_serial) {}

ZtHandlerList::~ZtHandlerList()
{
    Clear();
}

// Leaves pointers null and counts zero, so that Parse can fill the list again. The variables in
// m_preserved are not touched: Parse moves them there before it calls this and still needs them
// afterwards.
void ZtHandlerList::Clear()
{
    for (uint32_t t = 0; t < kZtHandlerTypeCount; t++) {
        for (uint32_t i = 0; i < m_handler_counts[t]; i++)
            delete m_handlers[t][i];
        free(m_handlers[t]);
        m_handlers[t] = nullptr;
        m_handler_counts[t] = 0;
    }
    m_private_handler_count = 0;
    // ZtHandlerCallCache holds bare handler pointers, and those handlers have just been deleted.
    // The fresh serial makes such memories stale even if the list is refilled with handlers of the
    // same names.
    m_serial = ++s_last_serial;
    while (m_script_locals != nullptr) {
        ZtVariable* next = m_script_locals->GetNext();
        delete m_script_locals;
        m_script_locals = next;
    }
    // The count must still be the old one here. It covers the initial values even when Parse has
    // already moved the variables themselves out of the list.
    for (uint16_t i = 0; i < m_script_local_count; i++)
        ZtValueRelease(m_initial_values[i]);
    free(m_initial_values);
    m_initial_values = nullptr;
    m_script_local_count = 0;
    free(m_globals);
    m_globals = nullptr;
    m_global_count = 0;
    ZtDeclarationsFree(m_constants, m_constant_count);
}

uint32_t ZtHandlerList::GetHandlerCount(ZtHandlerType type) const
{
    // Types count from 1 and array slots from 0, so type 3 lives in slot 2. A type out of range
    // answers 0, which also keeps GetHandler and FindHandler from indexing m_handlers with it.
    return type >= 1 && type <= kZtHandlerTypeCount ? m_handler_counts[type - 1] : 0;
}

ZtHandler* ZtHandlerList::GetHandler(ZtHandlerType type, uint32_t index) const
{
    return index < GetHandlerCount(type) ? m_handlers[type - 1][index] : nullptr;
}

bool ZtHandlerList::AppendHandler(ZtHandler* handler)
{
    // The type is used unchecked, so it must lie in 1 to kZtHandlerTypeCount. On false the caller
    // still owns the handler; after true the list owns it and Clear deletes it.
    uint32_t t = handler->GetType() - 1;
    if (!ZtDeclarationAppend(m_handlers[t], m_handler_counts[t], handler)) return false;
    if (handler->IsPrivate()) m_private_handler_count++;
    m_serial = ++s_last_serial;
    return true;
}

void ZtHandlerList::SortHandlers()
{
    // Each type has its own array and is sorted alone. FindHandler's binary search depends on this
    // order, so both must go on using KeyOf.
    for (uint32_t t = 0; t < kZtHandlerTypeCount; t++)
        std::stable_sort(m_handlers[t], m_handlers[t] + m_handler_counts[t], [](ZtHandler* a, ZtHandler* b) {
            return KeyOf(a->GetName()) < KeyOf(b->GetName());
        });
}

uint32_t ZtHandlerList::Parse(ZtObject* object, ZtStringRef script)
{
    if (!ZtParseErrors.IsEmpty()) ZtParseErrors.Clear();
    ZtScanner scanner(object, this, script);

    // With "preservevariables" on, the script locals' variables survive the recompile: the new
    // declarations take them over by name.
    if (g_preserveVariables && m_script_local_count != 0) {
        // If this allocation fails, m_preserved_count stays 0 and the variables stay in the list,
        // where Clear deletes them as in an ordinary recompile.
        m_preserved = static_cast<ZtVariable**>(calloc(m_script_local_count, sizeof(ZtVariable*)));
        if (m_preserved != nullptr) {
            for (ZtVariable* v = m_script_locals; v != nullptr; v = v->GetNext())
                m_preserved[m_preserved_count++] = v;
            for (uint16_t i = 0; i < m_preserved_count; i++)
                m_preserved[i]->SetNext(nullptr);
            // The slots of m_preserved now own the variables. With the list head emptied, Clear
            // cannot delete them.
            m_script_locals = nullptr;
        }
    }
    Clear();
    m_object = object;

    uint32_t result = kZtParseStatusNormal;
    // Inside the switch, "continue" returns to the loop test, where `done` ends the parse; a
    // "break" there would leave only the switch. Below the switch, "break" leaves the loop itself.
    // Either way the cleanup after the loop runs.
    for (bool done = false; !done;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        switch (status) {
        case kZtParseStatusEndOfScript:
            done = true;
            continue;
        case kZtParseStatusEndOfLine:
            if (scanner.SkipEndOfLine() == kZtParseStatusError) {
                ZtParseErrors.AddAtScanner(164, scanner);
                result = kZtParseStatusError;
                done = true;
            }
            continue;
        case kZtParseStatusError:
            ZtParseErrors.AddAtScanner(163, scanner);
            result = kZtParseStatusError;
            done = true;
            continue;
        default:
            break;
        }
        const ZtKeywordEntry* entry = nullptr;
        // A line at script level that does not start with a known word is passed over without an
        // error, so stray text between handlers does not stop the parse.
        if (token_class != kZtTokenClassIdentifier ||
            scanner.Lookup(kZtKeywordTableHandlers, entry) != kZtParseStatusNormal) {
            scanner.SkipEndOfLine();
            continue;
        }
        // Ids 1 to 6 are used directly as the handler type. Id 7 only marks the handler private,
        // and the next token must then be a handler keyword of id 1 or 2, which gives the type. So
        // 7 followed by 2 makes a private handler of type 2, while 7 followed by 3 ends the parse
        // with error 165.
        if (entry->type == kZtKeywordTypeHandlerStart && entry->id >= 1 && entry->id <= 7) {
            bool is_private = entry->id == 7;
            uint16_t id = entry->id;
            if (is_private) {
                const ZtKeywordEntry* next = nullptr;
                if (scanner.Next(token_class) != kZtParseStatusNormal ||
                    scanner.Lookup(kZtKeywordTableHandlers, next) != kZtParseStatusNormal ||
                    next->type != kZtKeywordTypeHandlerStart || next->id < 1 || next->id > 2) {
                    ZtParseErrors.AddAtScanner(165, scanner);
                    result = kZtParseStatusError;
                    break;
                }
                id = next->id;
            }
            ZtHandlerType type = ZtHandlerType(id);
            auto* handler = new (std::nothrow) ZtHandler(type, is_private);
            if (handler == nullptr) {
                result = kZtParseStatusError;
                break;
            }
            bool property = type == kZtHandlerTypeGetProperty || type == kZtHandlerTypeSetProperty;
            // A handler whose name is already taken is still parsed in full before it is dropped,
            // since that is what moves the scanner past its body.
            if (handler->Parse(scanner, property) != kZtParseStatusNormal) {
                delete handler;
                // The scanner must not keep a handler that has just been deleted. It is reset
                // after a good parse too, because what follows is at script level again.
                scanner.SetHandler(nullptr);
                ZtParseErrors.AddAtScanner(165, scanner);
                result = kZtParseStatusError;
                break;
            }
            scanner.SetHandler(nullptr);
            // The first definition of a name wins.
            if (HasHandler(type, handler->GetName()) || !AppendHandler(handler)) delete handler;
            continue;
        }
        if (entry->type == kZtKeywordTypeDeclaration &&
            (entry->id == 17 || entry->id == 45 || entry->id == 60)) {
            // The statement object serves only to parse the declaration and is deleted at once,
            // whether that worked or not, so nothing that outlives it may point into it.
            ZtStatement* declaration = ZtNewStatement(entry->id);
            if (declaration == nullptr || declaration->Parse(scanner) != kZtParseStatusNormal)
                ZtParseErrors.AddAtScanner(172, scanner);
            delete declaration;
            continue;
        }
        scanner.SkipEndOfLine();
    }

    // NewScriptLocal nulls each slot it takes over, so this deletes just the variables that the
    // new script did not claim. It runs after a failed parse as well.
    for (uint16_t i = 0; i < m_preserved_count; i++)
        delete m_preserved[i];
    free(m_preserved);
    m_preserved = nullptr;
    m_preserved_count = 0;

    // Sorting can wait until all handlers are in, because HasHandler, which finds duplicates
    // during the loop, scans the array and needs no order.
    if (result == kZtParseStatusNormal) SortHandlers();
    return result;
}

uint32_t ZtHandlerList::FindHandler(ZtHandlerType type, ZtNameRef name, ZtHandler*& r_handler) const
{
    uint32_t count = GetHandlerCount(type);
    if (count == 0) return kZtExecStatusHandlerNotFound;
    ZtHandler* const* handlers = m_handlers[type - 1];
    uintptr_t key = KeyOf(name);
    // Narrows to the first handler whose key is not below the wanted one. With five handlers and
    // the match at index 3, the middles are 2 (low becomes 3), 4 (high becomes 4) and 3 (high
    // becomes 3), and the loop ends with low at 3.
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        uintptr_t here = KeyOf(handlers[middle]->GetName());
        if (here < key)
            low = middle + 1;
        else
            high = middle;
    }
    // When every key is smaller, low ends equal to count, so the bound is tested before the array
    // is read. r_handler is written only on a match.
    if (low < count && KeyOf(handlers[low]->GetName()) == key) {
        r_handler = handlers[low];
        return kZtExecStatusNormal;
    }
    return kZtExecStatusHandlerNotFound;
}

bool ZtHandlerList::HasHandler(ZtHandlerType type, ZtNameRef name) const
{
    for (uint32_t i = 0; i < GetHandlerCount(type); i++)
        if (ZtNameIsEqualToCaseless(m_handlers[type - 1][i]->GetName(), name)) return true;
    return false;
}

uint32_t ZtHandlerList::FindVariable(ZtNameRef name, bool skip_unset, ZtVariableRef*& r_reference)
{
    uint16_t index = 0;
    // The index also advances past skipped variables, since it must stay the list position that
    // m_initial_values uses. With a, b (unset) and c, looking for c gives 2 even when b is passed
    // over.
    for (ZtVariable* v = m_script_locals; v != nullptr; v = v->GetNext(), index++) {
        if (skip_unset && v->IsUnset()) continue;
        if (ZtNameIsEqualToCaseless(v->GetName(), name)) {
            r_reference = ZtVariableRef::CreateForScriptLocal(v, index);
            return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
        }
    }
    uint32_t found = ZtDeclarationsFindGlobal(m_globals, m_global_count, name, r_reference);
    // A failure ends the search here too, so that a declared global whose reference could not be
    // made is not mistaken for one of the names below.
    if (found != kZtParseStatusNotFound) return found;
    ZtVariable* special = nullptr;
    // These two names are tried only after the script's own declarations, so a script local or
    // declared global called "msg" hides the built-in variable.
    if (ZtNameIsEqualToCaseless(name, ZtNAME("msg")))
        special = g_messageVariable;
    else if (ZtNameIsEqualToCaseless(name, ZtNAME("each")))
        special = g_eachVariable;
    if (special != nullptr) {
        r_reference = special->CreateReference();
        return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
    }
    ZtStringRef text = ZtNameGetString(name);
    // Names starting with "$" need no declaration. From here the answer is a reference or an
    // error, never "not found".
    if (ZtStringGetLength(text) > 0 && ZtStringGetCharAtIndex(text, 0) == '$') {
        ZtVariable* global;
        if (!ZtVariable::EnsureGlobal(name, global)) return kZtParseStatusError;
        r_reference = global->CreateReference();
        return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
    }
    // A selected debugging context lets the debugger's scripts name the stopped handler's
    // variables; there is none without the debugger.
    return kZtParseStatusNotFound;
}

uint32_t ZtHandlerList::NewScriptLocal(ZtNameRef name, ZtValueRef initial_value, ZtVariableRef*& r_reference,
                                       bool set_now)
{
    // The count is 16 bits wide. One more local after 65535 would wrap it to 0 and break the match
    // between list positions and initial values.
    if (m_script_local_count == 0xFFFF) return kZtParseStatusError;
    ZtVariable* variable = nullptr;
    if (!set_now) {
        for (uint16_t i = 0; i < m_preserved_count && variable == nullptr; i++) {
            if (m_preserved[i] != nullptr && ZtNameIsEqualToCaseless(m_preserved[i]->GetName(), name)) {
                variable = m_preserved[i];
                // Emptying the slot passes ownership on: the cleanup in Parse will not delete the
                // variable, and a second declaration of the name cannot take it again.
                m_preserved[i] = nullptr;
            }
        }
    }
    bool reused = variable != nullptr;
    if (variable == nullptr) variable = ZtVariable::Create(name);
    if (variable == nullptr) return kZtParseStatusError;
    // Makes room for one more value: with two locals the array grows to three, and the new value
    // goes into slot 2. The result is held apart so that the old array is not lost when realloc
    // fails.
    ZtValueRef* grown =
        static_cast<ZtValueRef*>(realloc(m_initial_values, sizeof(ZtValueRef) * (m_script_local_count + 1u)));
    if (grown == nullptr) {
        if (!reused) delete variable;
        return kZtParseStatusError;
    }
    m_initial_values = grown;
    // Only a word met at script level without a declaration is marked unset (and so stays hidden
    // from the handlers); a declared script local starts empty or with its initial value.
    if (set_now || !reused) {
        // A reused variable skips this block and keeps the value it had before the recompile. The
        // newly declared initial value is still recorded in m_initial_values below.
        if (initial_value != nullptr)
            variable->SetValue(initial_value);
        else if (set_now)
            variable->MarkUnset();
    }
    // Appended at the end: the index is the list position.
    ZtVariable* tail = m_script_locals;
    while (tail != nullptr && tail->GetNext() != nullptr)
        tail = tail->GetNext();
    if (tail == nullptr)
        m_script_locals = variable;
    else
        tail->SetNext(variable);
    variable->SetNext(nullptr);
    // The count has not been raised yet, so it is the zero-based position of the variable just
    // appended.
    r_reference = ZtVariableRef::CreateForScriptLocal(variable, m_script_local_count);
    m_initial_values[m_script_local_count] =
        initial_value != nullptr ? ZtValueRetain(initial_value) : nullptr;
    // The count goes up even when no reference could be made, because the variable and its initial
    // value are already stored and Clear relies on the count to release the values.
    m_script_local_count++;
    return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusError;
}

uint32_t ZtHandlerList::FindConstant(ZtNameRef name, ZtExpression*& r_literal)
{
    return ZtDeclarationsFindConstant(m_constants, m_constant_count, name, r_literal);
}

uint32_t ZtHandlerList::NewConstant(ZtNameRef name, ZtValueRef value)
{
    return ZtDeclarationsAddConstant(m_constants, m_constant_count, name, value);
}

uint32_t ZtHandlerList::AddGlobal(ZtNameRef name)
{
    return ZtDeclarationsAddGlobal(m_globals, m_global_count, name);
}

uint32_t ZtHandlerList::CountStatements() const
{
    uint32_t count = 0;
    for (uint32_t t = 0; t < kZtHandlerTypeCount; t++)
        for (uint32_t i = 0; i < m_handler_counts[t]; i++)
            count += m_handlers[t][i]->CountStatements();
    return count;
}

bool ZtHandlerList::ListScriptLocalNames(ZtStringRef& r_list) const
{
    ZtStringRef list;
    if (!ZtStringCreateMutable(0, list)) return false;
    bool first = true;
    // Variables still marked unset are listed too. Locals x and y give "x,y", and a script without
    // locals gives an empty string.
    for (ZtVariable* v = m_script_locals; v != nullptr; v = v->GetNext()) {
        ZtStringAppendFormat(list, first ? "%@" : ",%@", v->GetName());
        first = false;
    }
    r_list = list;
    return true;
}

bool ZtHandlerList::ListGlobalNames(ZtStringRef& r_list) const
{
    ZtStringRef list;
    if (!ZtStringCreateMutable(0, list)) return false;
    for (uint16_t i = 0; i < m_global_count; i++)
        ZtStringAppendFormat(list, i == 0 ? "%@" : ",%@", m_globals[i]->GetName());
    r_list = list;
    return true;
}

void ZtHandlerList::Compile(ZtCompileContext* context)
{
    ZtCompileBeginHandlerList(context);
    for (uint16_t i = 0; i < m_global_count; i++)
        ZtCompileGlobal(context, m_globals[i]->GetName());
    for (uint16_t i = 0; i < m_constant_count; i++)
        ZtCompileLocal(context, m_constants[i].name, m_constants[i].value);
    // Walks the list and the initial values in step, so the listing shows what the script declared
    // and not what the variables hold now.
    uint16_t index = 0;
    for (ZtVariable* v = m_script_locals; v != nullptr; v = v->GetNext(), index++)
        ZtCompileLocal(context, v->GetName(),
                       index < m_script_local_count ? m_initial_values[index] : nullptr);
    for (uint32_t t = 0; t < kZtHandlerTypeCount; t++)
        for (uint32_t i = 0; i < m_handler_counts[t]; i++)
            m_handlers[t][i]->Compile(context);
    ZtCompileEndHandlerList(context);
}
