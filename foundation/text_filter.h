// Text filter chains: a run of native or UTF-16 text read as a stream of code points seen through a
// comparison option. A chain is a source over the characters, then a case-folding filter for the
// caseless options, then a normalising filter for UTF-16 text under the normalised options; callers
// read from the last filter. Comparison, search, hashing and wildcard matching read their operands
// this way, so they never build folded or normalised copies.
//
// Offsets: after MarkText on the current code point, GetMarkedLength() - 1 is that code point's offset
// in units of the underlying text (counted from its end for a backwards chain); at the end of the text
// it is the text's length.
#pragma once

#include "foundation/include/zt_data.h"
#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"

// Storage kind of ZtTextFilterCreate: UTF-16 units; any other kind means one native byte per character.
constexpr uint32_t kZtTextFilterStorageUTF16 = 9;

class ZtTextFilter
{
public:
    ZtTextFilter() = default;

    // The current code point; reading does not move the cursor. At the end of the text a native
    // source reads 0 and a UTF-16 source 0xFFFF.
    virtual ZtCodepoint GetNextCodepoint() = 0;
    // Moves past the current code point; returns whether data remains.
    virtual bool AdvanceCursor() = 0;
    // Whether a current code point exists.
    virtual bool HasData() = 0;
    // Remembers the current position.
    virtual void MarkText();
    // The remembered position as a length in units of the underlying text (see above).
    virtual uint32_t GetMarkedLength();
    // Destroys the whole chain: its reader and its source go with it.
    virtual ~ZtTextFilter();
    // Makes `reader` this filter's reader and this filter its source.
    virtual bool PlaceBefore(ZtTextFilter* reader);
    // Makes `source` this filter's source; source filters refuse.
    virtual bool PlaceAfter(ZtTextFilter* source);

protected:
    friend class ZtTextFilterChain;
    // A copy takes the state of a filter but none of its links (chains copy themselves whole).
    ZtTextFilter(const ZtTextFilter&) : m_reader(nullptr), m_source(nullptr) {}
    ZtTextFilter& operator=(const ZtTextFilter&) { return *this; }
    // Clears both links without destroying anything.
    void Detach();

    ZtTextFilter* m_reader = nullptr;
    ZtTextFilter* m_source = nullptr;
};

// The source over native bytes: 0x80-0x9F read as the native set maps them.
class ZtTextFilterNativeSource final : public ZtTextFilter
{
public:
    ZtTextFilterNativeSource() = default;
    ZtTextFilterNativeSource(const ZtNativeChar* chars, uint32_t count, bool backwards);
    void Reset(const ZtNativeChar* chars, uint32_t count, bool backwards);

    ZtCodepoint GetNextCodepoint() override;
    bool AdvanceCursor() override;
    bool HasData() override;
    void MarkText() override;
    uint32_t GetMarkedLength() override;
    bool PlaceAfter(ZtTextFilter* source) override;

private:
    const ZtNativeChar* m_chars = nullptr;
    uint32_t m_count = 0;
    uint32_t m_cursor = 0;
    uint32_t m_mark = UINT32_MAX;
    bool m_backwards = false;
};

// The source over UTF-16 units: a high surrogate followed by a low one reads as one code point; a lone
// surrogate reads as itself.
class ZtTextFilterUTF16Source final : public ZtTextFilter
{
public:
    ZtTextFilterUTF16Source() = default;
    ZtTextFilterUTF16Source(const ZtChar* chars, uint32_t count, bool backwards);
    void Reset(const ZtChar* chars, uint32_t count, bool backwards);

    ZtCodepoint GetNextCodepoint() override;
    bool AdvanceCursor() override;
    bool HasData() override;
    void MarkText() override;
    uint32_t GetMarkedLength() override;
    bool PlaceAfter(ZtTextFilter* source) override;

private:
    const ZtChar* m_chars = nullptr;
    uint32_t m_count = 0;
    uint32_t m_cursor = 0;
    uint32_t m_mark = UINT32_MAX;
    bool m_backwards = false;
    bool m_pair = false;
};

// Delivers the simple case folding (default folding) of each of its source's code points.
class ZtTextFilterCaseFolding final : public ZtTextFilter
{
public:
    ZtCodepoint GetNextCodepoint() override;
    bool AdvanceCursor() override;
    bool HasData() override;
};

// Delivers its source's text in normalisation form C, one segment at a time. A segment runs from a
// code point up to the next one that has a normalisation boundary before it (at most 256 units), so
// each segment normalises on its own exactly as it would inside the whole text.
class ZtTextFilterNormalizing final : public ZtTextFilter
{
public:
    explicit ZtTextFilterNormalizing(bool backwards = false) : m_backwards(backwards) {}
    // Copies the state, and of the buffer only the part in use.
    ZtTextFilterNormalizing(const ZtTextFilterNormalizing& other);
    ZtTextFilterNormalizing& operator=(const ZtTextFilterNormalizing& other);
    void Reset(bool backwards);

    ZtCodepoint GetNextCodepoint() override;
    bool AdvanceCursor() override;
    bool HasData() override;
    void MarkText() override;
    uint32_t GetMarkedLength() override;
    bool PlaceAfter(ZtTextFilter* source) override;

    static constexpr uint32_t kSegmentUnits = 256;

private:
    void Refill();
    uint32_t CurrentPosition() const;

    // The normalised segment; NFC of a segment is at most three times as long.
    ZtChar m_buffer[3 * kSegmentUnits + 2];
    uint32_t m_count = 0;
    // Units of the buffer already delivered (from its start forwards, from its end backwards).
    uint32_t m_index = 0;
    // The segment's extent in the source, as offsets of the source's own counting.
    uint32_t m_segment_start = 0;
    uint32_t m_segment_end = 0;
    uint32_t m_mark = 0;
    bool m_backwards = false;
    bool m_primed = false;
};

// A whole chain held in one object, for callers that read a run once and throw the chain away; it
// needs no allocation and so cannot fail.
class ZtTextFilterChain
{
public:
    ZtTextFilterChain(const void* chars, uint32_t count, bool native, ZtStringOptions options,
                      bool backwards);
    ~ZtTextFilterChain();
    // A copy reads on from the same place as the original, independently of it: matching that must
    // come back to a position keeps a copy of the chain there.
    ZtTextFilterChain(const ZtTextFilterChain& other);
    ZtTextFilterChain& operator=(const ZtTextFilterChain& other);

    ZtTextFilter& Last() { return *m_last; }

    // The reading interface of the last filter, so a chain reads like any filter.
    ZtCodepoint GetNextCodepoint() { return m_last->GetNextCodepoint(); }
    bool AdvanceCursor() { return m_last->AdvanceCursor(); }
    bool HasData() { return m_last->HasData(); }
    void MarkText() { m_last->MarkText(); }
    uint32_t GetMarkedLength() { return m_last->GetMarkedLength(); }

private:
    void Link();
    void Unlink();

    ZtTextFilterNativeSource m_native;
    ZtTextFilterUTF16Source m_utf16;
    ZtTextFilterCaseFolding m_folding;
    ZtTextFilterNormalizing m_normalizing;
    ZtTextFilter* m_last = nullptr;
    bool m_is_native = false;
    bool m_folds = false;
    bool m_normalizes = false;
};

// A new chain over `count` characters of the storage kind under the option; returns its last filter,
// which the caller destroys with ZtTextFilterDestroy (or delete). Out of memory: null with the
// out-of-memory error pending.
ZtTextFilter* ZtTextFilterCreate(const void* chars, uint32_t count, uint32_t storage_kind,
                                 ZtStringOptions options, bool backwards);
// A forwards chain over a string's characters: a native or UTF-16 source, with case folding under the
// caseless options; it never normalises.
ZtTextFilter* ZtTextFilterCreateWithString(ZtStringRef string, ZtStringOptions options);
// A forwards chain over data's bytes read in the storage kind.
ZtTextFilter* ZtTextFilterCreateWithData(ZtDataRef data, uint32_t storage_kind, ZtStringOptions options);
// Destroys the chain that `filter` belongs to; null does nothing.
void ZtTextFilterDestroy(ZtTextFilter* filter);
