// The edits of a field's text that putting, replacing, deleting and selecting chunks of a field
// make, in character offsets of the text the field shows for a card.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtField;

// Replaces [start, finish) of the field's text for the card part (0: the field's own card) with
// `text`; an offset beyond the end of the text means its end. An open field is laid out again and
// redrawn. False, with the memory error pending, when memory runs out; the field keeps its old text.
bool ZtInterfaceReplaceFieldRange(ZtField* field, uint32_t part, uint32_t start, uint32_t finish,
                                  ZtStringRef text);
