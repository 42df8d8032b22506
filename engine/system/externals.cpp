// The loaded externals and the externals lists of stacks and the dispatcher.

#include "engine/system/externals.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/util.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"

// Keeps one ZtExternal per native library for the whole process and, on top of that, lists that
// map handler names to those libraries. A list's Load takes one use of a library through
// ZtExternalLoad, and the list's destructor gives it back. A message goes through Find to a
// handler record, whose two 16-bit numbers select the library in m_externals and the handler
// inside it. Lists hold plain pointers to the shared externals, so they have to be gone before
// ZtExternalsShutdown deletes them.
ZtExternal* g_externals = nullptr;

namespace {

// The entry point that makes the library an external, which also tells one library from another:
// every load hands out a handle of its own, but the same library's entry points stay where they are.
void* EntryPoint(void* module, bool& r_described)
{
    // A library that exports both entry points is taken as a described one, since this name is
    // tried first.
    void* entry = ZtUtilResolveSymbol(module, "ZtExternalDescribe");
    r_described = entry != nullptr;
    return entry != nullptr ? entry : ZtUtilResolveSymbol(module, "getXtable");
}

ZtExternal* FindLoaded(void* entry)
{
    for (ZtExternal* external = g_externals; external != nullptr; external = external->next) {
        if (external->entry == entry) return external;
    }
    return nullptr;
}

} // namespace

// Prepare runs once in an external's life, but Initialize runs whenever the count leaves zero:
// load, release, load gives Prepare, Initialize, Finalize, Initialize.
ZtExternal* ZtExternalLoad(ZtStringRef path)
{
    void* module = ZtUtilLoadLibraryFromString(path);
    if (module == nullptr) return nullptr;
    // The library has to be loaded before it can be recognised, because the comparison is by entry
    // point address and not by path. Two paths that lead to the same library thus share one
    // external.
    bool described = false;
    void* entry = EntryPoint(module, described);
    ZtExternal* external = entry != nullptr ? FindLoaded(entry) : nullptr;
    if (external != nullptr) {
        // The library is loaded already: the external keeps the first load's handle.
        ZtUtilUnloadLibrary(module);
        if (external->refused) return nullptr;
    } else {
        if (entry != nullptr) external = described ? ZtExternalCreateDescribed() : ZtExternalCreateXtable();
        // Reached with null both when the library exports neither entry point and when the
        // external could not be created. Nothing is linked yet, so the handle is simply given
        // back.
        if (external == nullptr) {
            ZtUtilUnloadLibrary(module);
            return nullptr;
        }
        // Linked before Prepare runs, so that a refused library is found by FindLoaded next time
        // and is not prepared again. From here on the handle belongs to the external and is
        // unloaded at shutdown.
        external->next = g_externals;
        g_externals = external;
        external->referenceCount = 0;
        external->module = module;
        external->entry = entry;
        if (!external->Prepare()) {
            external->refused = true;
            return nullptr;
        }
    }
    // A failed start takes no use and leaves the external in the chain with a count of 0, so a
    // later load tries Initialize again.
    if (external->referenceCount == 0 && !external->Initialize()) return nullptr;
    external->referenceCount += 1;
    return external;
}

void ZtExternalRelease(ZtExternal* external)
{
    // The zero test keeps a surplus release from wrapping the unsigned count and from finalising
    // twice.
    if (external == nullptr || external->referenceCount == 0) return;
    external->referenceCount -= 1;
    if (external->referenceCount == 0) external->Finalize();
}

void ZtExternalsShutdown()
{
    while (g_externals != nullptr) {
        ZtExternal* external = g_externals;
        g_externals = external->next;
        // The handle is read before the object goes, and the library is unloaded only after the
        // delete, so a destructor can still call into it.
        void* module = external->module;
        delete external;
        if (module != nullptr) ZtUtilUnloadLibrary(module);
    }
}

// ---- Lists.

ZtExternalList::ZtExternalList() = default;

ZtExternalList::~ZtExternalList()
{
    // One release for each Load that succeeded. A library loaded twice into the same list has two
    // slots and holds two uses.
    for (uint32_t i = 0; i < m_external_count; ++i)
        ZtExternalRelease(m_externals[i]);
    for (uint32_t i = 0; i < m_handler_count; ++i)
        ZtValueRelease(m_handlers[i].name);
    free(m_externals);
    free(m_handlers);
}

// Binary search over the sorted handlers; on a miss r_index is the insertion point that Load uses.
// With "alpha" and "gamma" stored, a search for "beta" looks at index 1, then at index 0, and
// answers false with 1. The type plays no part, so a command and a function of the same name
// cannot both be in one list.
bool ZtExternalList::Find(ZtNameRef name, uint32_t& r_index) const
{
    ZtNameRef key = ZtNameGetCaselessSearchKey(name);
    uint32_t low = 0;
    uint32_t high = m_handler_count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        ZtNameRef other = ZtNameGetCaselessSearchKey(m_handlers[middle].name);
        if (other == key) {
            r_index = middle;
            return true;
        }
        // Names that are one caselessly share their key; others sort by their text (then by key,
        // should two keys' texts compare equal).
        int32_t order =
            ZtStringCompareTo(ZtNameGetString(other), ZtNameGetString(key), kZtStringOptionCompareCaseless);
        // The order must be the one used at insertion, tie-break by address included, or the
        // search would miss names that are there.
        if (order < 0 ||
            (order == 0 && reinterpret_cast<uintptr_t>(other) < reinterpret_cast<uintptr_t>(key))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    r_index = low;
    return false;
}

bool ZtExternalList::Load(ZtStringRef path)
{
    // Handler records store the library's position in 16 bits, so the list takes no more than
    // 65535 libraries.
    if (m_external_count >= UINT16_MAX) return false;
    ZtExternal* external = ZtExternalLoad(path);
    if (external == nullptr) return false;
    struct Walk
    {
        ZtExternalList* list;
        uint16_t external;
        bool failed;
    } walk{this, uint16_t(m_external_count), false};
    // Handlers are inserted under the position the library will get, before it is in m_externals.
    // The slot is filled only at the end, once nothing can fail any more.
    external->ListHandlers(
        [](void* context, uint32_t, const char* name, uint32_t index) {
            Walk& state = *static_cast<Walk*>(context);
            ZtExternalList& list = *state.list;
            ZtNameRef handler_name = nullptr;
            if (name == nullptr || index > UINT16_MAX ||
                !ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(name),
                                             uint32_t(strlen(name)), handler_name)) {
                // A handler without a name, or with an index that does not fit 16 bits, is skipped
                // and the walk goes on. Only a name that could not be created fails the whole
                // load.
                state.failed = name != nullptr && index <= UINT16_MAX;
                return !state.failed;
            }
            uint32_t at = 0;
            if (list.Find(handler_name, at)) {
                // The library loaded first keeps the name.
                ZtValueRelease(handler_name);
                return true;
            }
            Handler* grown =
                static_cast<Handler*>(realloc(list.m_handlers, sizeof(Handler) * (list.m_handler_count + 1)));
            if (grown == nullptr) {
                ZtValueRelease(handler_name);
                state.failed = true;
                return false;
            }
            list.m_handlers = grown;
            // Opens a gap at the insertion point: with two handlers and at = 1, one record moves
            // from index 1 to index 2.
            memmove(&grown[at + 1], &grown[at], sizeof(Handler) * (list.m_handler_count - at));
            grown[at] = Handler{handler_name, state.external, uint16_t(index)};
            list.m_handler_count += 1;
            return true;
        },
        &walk);

    ZtExternal** grown =
        walk.failed
            ? nullptr
            : static_cast<ZtExternal**>(realloc(m_externals, sizeof(ZtExternal*) * (m_external_count + 1)));
    if (grown == nullptr) {
        // Take out what this library added, so the list is as it was.
        uint32_t kept = 0;
        // No earlier handler carries this position, so comparing it picks out exactly the new
        // ones. Compacting in place keeps the others sorted.
        for (uint32_t i = 0; i < m_handler_count; ++i) {
            if (m_handlers[i].external == walk.external) {
                ZtValueRelease(m_handlers[i].name);
            } else {
                m_handlers[kept++] = m_handlers[i];
            }
        }
        m_handler_count = kept;
        ZtExternalRelease(external);
        return false;
    }
    m_externals = grown;
    m_externals[m_external_count++] = external;
    return true;
}

bool ZtExternalList::IsEmpty() const
{
    return m_handler_count == 0;
}

// The name alone selects the handler; the wanted type is passed on, and the external answers for a
// mismatch.
uint32_t ZtExternalList::Handle(ZtObject* object, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    uint32_t at = 0;
    if (!Find(name, at)) return kZtExecStatusNotHandled;
    const Handler& handler = m_handlers[at];
    return m_externals[handler.external]->Handle(object, type, handler.handler, parameters);
}

bool ZtExternalList::HasHandler(ZtNameRef name, ZtHandlerType type) const
{
    uint32_t at = 0;
    if (!Find(name, at)) return false;
    const Handler& handler = m_handlers[at];
    return m_externals[handler.external]->GetHandlerType(handler.handler) == uint32_t(type);
}

namespace {

// Joins the names with line feeds; the names are native texts of C strings.
bool JoinLines(ZtStringRef& x_text, ZtStringRef line)
{
    // The separator goes in front of each line after the first, so "a" and "b" give two lines with
    // no line feed at the end.
    if (!ZtStringIsEmpty(x_text) && !ZtStringAppendChar(x_text, '\n')) return false;
    return ZtStringAppend(x_text, line);
}

} // namespace

bool ZtExternalList::ListHandlers(ZtHandlerType type, ZtStringRef& r_text) const
{
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) return false;
    for (uint32_t i = 0; i < m_handler_count; ++i) {
        const Handler& handler = m_handlers[i];
        if (m_externals[handler.external]->GetHandlerType(handler.handler) != uint32_t(type)) continue;
        if (!JoinLines(text, ZtNameGetString(handler.name))) {
            ZtValueRelease(text);
            return false;
        }
    }
    // When the copy fails, the mutable string still belongs to this method and has to be released
    // here.
    if (!ZtStringCopyAndRelease(text, r_text)) {
        ZtValueRelease(text);
        return false;
    }
    return true;
}

bool ZtExternalList::ListExternals(ZtStringRef& r_text) const
{
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) return false;
    for (uint32_t i = 0; i < m_external_count; ++i) {
        ZtStringRef name = nullptr;
        const char* external_name = m_externals[i]->GetName();
        bool joined = ZtStringCreateWithCString(external_name != nullptr ? external_name : "", name) &&
                      JoinLines(text, name);
        ZtValueRelease(name);
        if (!joined) {
            ZtValueRelease(text);
            return false;
        }
    }
    if (!ZtStringCopyAndRelease(text, r_text)) {
        ZtValueRelease(text);
        return false;
    }
    return true;
}
