// Externals: native plug-in libraries that add commands and functions to scripts. A stack names its
// libraries in its "externals" property; the dispatcher can hold global ones. Each loaded library is
// one ZtExternal, shared by every list that uses it and deleted at engine shutdown; a list maps
// handler names to the libraries that offer them.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtParameter;
enum ZtHandlerType : uint32_t;

// One loaded library. The kind (command table or described) decides how its handlers are listed
// and called.
class ZtExternal
{
public:
    // Reports one handler: its type (1 command, 2 function), name and the external's own index;
    // false stops the walk.
    typedef bool (*HandlerCallback)(void* context, uint32_t type, const char* name, uint32_t index);

    ZtExternal() = default;
    ZtExternal(const ZtExternal&) = delete;
    ZtExternal& operator=(const ZtExternal&) = delete;
    virtual ~ZtExternal() = default;

    virtual const char* GetName() const = 0;
    // 1 command, 2 function.
    virtual uint32_t GetHandlerType(uint32_t index) const = 0;
    // True when the walk ended by itself.
    virtual bool ListHandlers(HandlerCallback callback, void* context) const = 0;
    // Runs one handler: 1 handled, 8 passed, 10 not handled (the other type), 0 error.
    virtual uint32_t Handle(ZtObject* object, ZtHandlerType type, uint32_t index,
                            ZtParameter* parameters) = 0;
    // First contact with the library; false rejects it.
    virtual bool Prepare() = 0;
    // When the first user takes the library / the last one lets it go.
    virtual bool Initialize() = 0;
    virtual void Finalize() = 0;

    ZtExternal* next = nullptr;
    uint32_t referenceCount = 0;
    void* module = nullptr;
    // The library's entry point ("getXtable" or "ZtExternalDescribe"): one per library.
    void* entry = nullptr;
    // Prepare refused the library: it stays listed so that later loads of it fail too.
    bool refused = false;
};

// The head of the process-wide list of loaded externals, newest first.
extern ZtExternal* g_externals;

// Loads the library at `path` (mapped through the dispatcher's library mapping, else beside the
// program when a relative path fails) and takes one use of it; null when it is no external or
// refuses to start.
ZtExternal* ZtExternalLoad(ZtStringRef path);
// Drops one use; the last one finalises the library, which stays loaded until shutdown.
void ZtExternalRelease(ZtExternal* external);
// Deletes every loaded external, newest first.
void ZtExternalsShutdown();

// The externals of one stack or of the dispatcher: the libraries in loading order and their
// handlers sorted by name without regard to case.
class ZtExternalList
{
public:
    ZtExternalList();
    ~ZtExternalList();
    ZtExternalList(const ZtExternalList&) = delete;
    ZtExternalList& operator=(const ZtExternalList&) = delete;

    // Adds the library at `path` and its handlers; a name another library of the list already
    // offers stays with that library. False when it does not load.
    bool Load(ZtStringRef path);
    // No handlers.
    bool IsEmpty() const;
    // Offers a message to the handlers of the list; `object` is the stack or the dispatcher whose
    // message path reached it. 10 when no handler of that name is there, else the handler's status.
    uint32_t Handle(ZtObject* object, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    bool HasHandler(ZtNameRef name, ZtHandlerType type) const;
    // The names of the handlers of that type, one per line in name order.
    bool ListHandlers(ZtHandlerType type, ZtStringRef& r_text) const;
    // The names of the libraries, one per line in loading order.
    bool ListExternals(ZtStringRef& r_text) const;

private:
    struct Handler
    {
        ZtNameRef name;
        uint16_t external;
        uint16_t handler;
    };
    // The position of the name (caseless), or where it would go.
    bool Find(ZtNameRef name, uint32_t& r_index) const;

    ZtExternal** m_externals = nullptr;
    uint32_t m_external_count = 0;
    Handler* m_handlers = nullptr;
    uint32_t m_handler_count = 0;
};

// The kinds of library, made by the loader from the entry point the library exports.
ZtExternal* ZtExternalCreateXtable();
ZtExternal* ZtExternalCreateDescribed();
