// Per-card data of fields and buttons: one record per card that shows the control (card id 0 when
// the data is shared by every card). A button's record holds its hilite; the record is written with
// tag 9 for a button.
#pragma once

#include <cstdint>

#include "engine/core/ring.h"

class ZtSystemFileHandle;

// Bit 31 of a record's id: the data is still a legacy raw text.
constexpr uint32_t kZtCardDataRawText = 0x80000000u;

struct ZtCardData : public ZtDLList
{
    ZtCardData() = default;
    explicit ZtCardData(uint32_t card_id) : id(card_id) {}
    // The id and, for a button, the hilite.
    ZtCardData(const ZtCardData& source) : ZtDLList(), id(source.id), data(source.data) {}
    ZtCardData& operator=(const ZtCardData&) = delete;

    // The card id without the raw-text bit; SetId keeps that bit.
    uint32_t GetId() const { return id & ~kZtCardDataRawText; }
    void SetId(uint32_t card_id) { id = (id & kZtCardDataRawText) | (card_id & ~kZtCardDataRawText); }
    // A button's hilite: any value but 0 is kept as 1, since 0 and 1 are what tell a hilite from the
    // paragraphs of a field in the data word.
    bool GetHilite() const { return data != 0; }
    void SetHilite(uint32_t value) { data = value != 0 ? 1 : 0; }

    // Writes the record with `tag` unless `filter_id` is not 0 and differs from the record's id; a
    // filtered record is written with id 0. 0 or the failing write's status.
    uint32_t Save(ZtSystemFileHandle* handle, uint8_t tag, uint32_t filter_id, uint32_t version) const;
    // Reads a button's record after its tag (the id and the hilite byte). 0 or the read's status.
    uint32_t LoadButton(ZtSystemFileHandle* handle, uint32_t version);

    uint32_t id = 0;
    uintptr_t data = 0;
};
