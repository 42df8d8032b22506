// Per-card data records of buttons.

#include "engine/text/card_data.h"

#include "engine/objects/io/stack_file_io.h"

uint32_t ZtCardData::Save(ZtSystemFileHandle* handle, uint8_t tag, uint32_t filter_id, uint32_t) const
{
    if (filter_id != 0 && filter_id != GetId()) return 0;
    uint32_t status = ZtIOWriteUInt8(tag, handle);
    if (status == 0) status = ZtIOWriteUInt32(filter_id != 0 ? 0 : id, handle);
    if (status == 0) status = ZtIOWriteUInt8(GetHilite() ? 1 : 0, handle);
    return status;
}

uint32_t ZtCardData::LoadButton(ZtSystemFileHandle* handle, uint32_t)
{
    uint32_t card_id = 0;
    uint32_t status = ZtIOReadUInt32(&card_id, handle);
    uint8_t hilite = 0;
    if (status == 0) status = ZtIOReadUInt8(&hilite, handle);
    if (status != 0) return status;
    if ((card_id & kZtCardDataRawText) != 0) {
        // A legacy raw text follows; a button keeps no text, so it is read past and dropped.
        char* text = nullptr;
        if ((status = ZtIOReadCString(text, handle, 1)) != 0) return status;
        ZtMemoryDeallocate(text);
    }
    id = card_id & ~kZtCardDataRawText;
    SetHilite(hilite);
    return 0;
}
