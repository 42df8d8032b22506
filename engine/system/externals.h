// Externals: native plug-in libraries that scripts load. Shutdown unloads every one.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExternal;
class ZtObject;
class ZtParameter;
enum ZtHandlerType : uint32_t;

// Deletes every loaded external library, newest first.
void ZtExternalUnloadAll();

// The externals of one stack or of the dispatcher: the libraries in loading order and their
// handlers sorted by name.
class ZtExternalList
{
public:
    ZtExternalList();
    ~ZtExternalList();
    ZtExternalList(const ZtExternalList&) = delete;
    ZtExternalList& operator=(const ZtExternalList&) = delete;

    // Adds the library at `path` and its handlers; false when it does not load.
    bool Load(ZtStringRef path);
    // No handlers.
    bool IsEmpty() const;
    // Offers a message to the handlers of the list; `object` is the stack or the dispatcher whose
    // message path reached it. 10 when no handler of that name and type is there, else the handler's
    // status.
    uint32_t Handle(ZtObject* object, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);

private:
    struct Handler
    {
        ZtNameRef name;
        uint16_t external;
        uint16_t handler;
    };
    ZtExternal** m_externals = nullptr;
    uint32_t m_external_count = 0;
    Handler* m_handlers = nullptr;
    uint32_t m_handler_count = 0;
};
