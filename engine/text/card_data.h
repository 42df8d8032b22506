// Per-card data of fields and buttons: one record per card that shows the control (card id 0 when
// the data is shared by every card). A field's record holds the card's paragraph ring (or, until it
// is first used, the legacy raw text of old files); a button's record holds its hilite. The record
// is written with tag 11 for a field and tag 9 for a button.
#pragma once

#include <cstdint>

#include "engine/core/ring.h"

class ZtObject;
class ZtParagraph;
class ZtSystemFileHandle;

// Bit 31 of a record's id: the data is still a legacy raw text.
constexpr uint32_t kZtCardDataRawText = 0x80000000u;
// The largest id an object can take: the card ids that records are filed under leave the flag free.
constexpr uint32_t kZtObjectIdMaximum = ~kZtCardDataRawText;

// The record tags of per-card data.
constexpr uint8_t kZtCardDataTagButton = 9;
constexpr uint8_t kZtCardDataTagField = 11;

struct ZtCardData : public ZtDLList
{
    ZtCardData() = default;
    // A new record holds no raw text, whatever the top bit of the card id.
    explicit ZtCardData(uint32_t card_id) : id(card_id & ~kZtCardDataRawText) {}
    // The id and a copy of the data: a button's hilite, the raw text, or a deep copy of the
    // paragraph ring. When memory runs out the copy holds no text (an empty paragraph on use).
    ZtCardData(const ZtCardData& source);
    ZtCardData& operator=(const ZtCardData&) = delete;
    // Deletes the paragraphs or frees the raw text.
    ~ZtCardData() override;

    // The card id without the raw-text bit; SetId keeps that bit.
    uint32_t GetId() const { return id & ~kZtCardDataRawText; }
    void SetId(uint32_t card_id) { id = (id & kZtCardDataRawText) | (card_id & ~kZtCardDataRawText); }
    // A button's hilite: any value but 0 is kept as 1, since 0 and 1 are what tell a hilite from the
    // paragraphs of a field in the data word.
    bool GetHilite() const { return data != 0; }
    void SetHilite(uint32_t value) { data = value != 0 ? 1 : 0; }

    // A field's paragraph ring, made from the raw text first when the record still holds one, and
    // one empty paragraph when there is none; null when memory runs out.
    ZtParagraph* GetParagraphs();
    // Stores `ring` (taken over; the ring held before is not deleted: callers swap rings in and out)
    // and drops the raw-text state.
    void SetParagraphs(ZtParagraph* ring);

    // Writes the record with `tag` unless `filter_id` is not 0 and differs from the record's id; a
    // filtered record is written with id 0. 0 or the failing write's status.
    uint32_t Save(ZtSystemFileHandle* handle, uint8_t tag, uint32_t filter_id, uint32_t version);
    // Reads the record after its tag for `owner` (a button reads its hilite byte, a field its raw
    // text or paragraphs). 0 or the failing read's status; a failed record holds what it read.
    uint32_t Load(ZtSystemFileHandle* handle, ZtObject* owner, uint32_t version);

    // Deletes the paragraphs or frees the raw text, leaving the record without data.
    void DeleteData();

    uint32_t id = 0;
    uintptr_t data = 0;

private:
    bool HoldsParagraphs() const { return (id & kZtCardDataRawText) == 0 && data > 1; }
};
