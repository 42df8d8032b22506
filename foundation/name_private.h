// The name record, for the modules that look names up in bulk (array tables), and read-outs of the
// name table's state for tests.
#pragma once

#include <cstdint>

#include "foundation/value_private.h"

struct ZtNameRecord
{
    ZtValueHeader header;
    // The next name in the same bucket chain.
    ZtNameRecord* next;
    // The head of this name's run; a head points at itself. A member holds one reference to it.
    // Null only while a record is being made and not yet entered.
    ZtNameRecord* key;
    ZtStringRef string;
    // The caseless-normalised hash of the text; also the name's value hash.
    ZtHashCode hash;
    // The text is native: normalising changes none of it, so its names compare under every option
    // as their caseless runs and exact texts tell.
    bool native;
};

inline ZtNameRecord* ZtNameRecordOf(ZtNameRef name)
{
    return reinterpret_cast<ZtNameRecord*>(name);
}

// The number of buckets of the name table and the number of caseless runs it holds.
uint32_t ZtNameDebugBucketCount();
uint32_t ZtNameDebugRunCount();
