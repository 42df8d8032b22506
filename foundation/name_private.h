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
    // A native text of at most kZtNameShortTextLimit characters is also kept here, in the record's
    // otherwise unused tail, so that a lookup comparing it reads no string record; else the length
    // is kZtNameNoShortText.
    uint8_t short_length;
    ZtNativeChar short_text[10];
};

constexpr uint32_t kZtNameShortTextLimit = sizeof(ZtNameRecord::short_text);
constexpr uint8_t kZtNameNoShortText = 0xFF;
// The short text costs no memory: the record fills the same block as it would without it.
static_assert(sizeof(ZtNameRecord) == 48);

inline ZtNameRecord* ZtNameRecordOf(ZtNameRef name)
{
    return reinterpret_cast<ZtNameRecord*>(name);
}

// Whether the record keeps its text short (native, at most kZtNameShortTextLimit characters).
inline bool ZtNameHasShortText(const ZtNameRecord* record)
{
    return record->short_length != kZtNameNoShortText;
}

// Before `name` is released by a walk that releases many names: fetches into the cache what its end
// reads (its text and its place in the table), so that the ends of names in a row overlap their
// misses. Only a hint: it changes nothing.
void ZtNamePrefetchForRelease(ZtNameRef name);

// The number of buckets of the name table and the number of caseless runs it holds.
uint32_t ZtNameDebugBucketCount();
uint32_t ZtNameDebugRunCount();
