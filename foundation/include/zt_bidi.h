// Bidirectional embedding levels: the resolved level of every UTF-16 code unit of one paragraph under
// the Unicode Bidirectional Algorithm (explicit embeddings, overrides and isolates, then the weak,
// neutral and implicit rules over each run of one level), and a paragraph's first strong direction.
//
// Reordering by level, the reset of trailing white space, mirroring and bracket pairing are left to the
// caller. A paragraph separator keeps level 0.
#pragma once

#include "zt_value.h"

// The levels of the string's code units in a new array of `r_count` bytes (one per unit; both units of
// a surrogate pair get the pair's level) that the caller frees with ZtMemoryDeallocate. A paragraph
// level of 0 to 125 is used as given; any other (-1 by convention) takes the first strong direction of
// the text. False, with the out-of-memory error pending and nothing returned, when memory runs out.
ZT_EXPORT bool ZtBidiResolveLevels(ZtStringRef string, int32_t paragraph_level, uint8_t*& r_levels,
                                   uint32_t& r_count);
// 1 when the first strong character from `start` (a code unit index) is right to left (R or AL), 0 when
// it is left to right or there is none. Text between an isolate initiator and its matching PDI is
// skipped.
ZT_EXPORT uint32_t ZtBidiFirstStrongDirection(ZtStringRef string, uint32_t start);
