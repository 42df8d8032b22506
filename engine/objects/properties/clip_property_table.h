// The property tables of video and audio clips, chained to the object table: clips are objects of
// a stack, not controls.
#pragma once

#include <cstdint>

#include "engine/objects/properties/object_property_table.h"

constexpr uint32_t kZtVideoClipPropertyTableSize = 5;
constexpr uint32_t kZtAudioClipPropertyTableSize = 3;
extern const ZtPropertyTable kZtVideoClipPropertyTable;
extern const ZtPropertyTable kZtAudioClipPropertyTable;
