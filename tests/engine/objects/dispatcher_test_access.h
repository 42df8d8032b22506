// Lets tests store library mappings, which nothing in the engine stores yet.
#pragma once

#include "engine/objects/dispatcher.h"

struct ZtDispatcherTestAccess
{
    static bool StoreLibraryMapping(ZtDispatcher& dispatcher, const char* name, ZtValueRef path)
    {
        return dispatcher.m_library_mappings != nullptr &&
               ZtArrayStoreValue(dispatcher.m_library_mappings, false, ZtNAME(name), path);
    }
};
