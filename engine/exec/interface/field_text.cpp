// Replacing a range of a field's text.

#include "engine/exec/interface/field_text.h"

#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/text/field.h"

bool ZtInterfaceReplaceFieldRange(ZtField* field, uint32_t part, uint32_t start, uint32_t finish,
                                  ZtStringRef text)
{
    ZtStringRef current = nullptr;
    if (!field->CopyText(current)) return false;
    uint32_t length = ZtStringGetLength(current);
    start = std::min(start, length);
    finish = std::clamp(finish, start, length);
    ZtStringRef changed = nullptr;
    bool ok = ZtStringMutableCopy(current, changed) &&
              ZtStringReplace(changed, ZtRangeMake(start, finish - start), text);
    ZtValueRelease(current);
    if (ok) {
        // The text is the one shown on the card with the part's id, or the field's own card.
        ZtStack* stack = part != 0 ? field->GetStack() : nullptr;
        ok = field->SetText(stack != nullptr ? stack->GetCardById(part) : nullptr, changed, false);
    }
    if (changed != nullptr) ZtValueRelease(changed);
    if (ok) field->RelayoutKeep();
    return ok;
}
