// The engine's shared name constants: one ZtNameRef global per message or keyword name that the
// engine sends or compares ("mouseUp", "idle", "shutDown", "errorDialog" ...), made at start-up by
// ZtEngineCreateNames and released at shutdown by ZtEngineReleaseNames.
#pragma once

#include "foundation/include/zt_foundation.h"

#define ZT_ENGINE_NAME(global, text) extern ZtNameRef global;
#include "engine/core/engine_names.inc"
#undef ZT_ENGINE_NAME

// The number of name constants.
constexpr unsigned kZtEngineNameCount = 311;

// Makes every name constant, in order; false when memory runs out (those made are released).
bool ZtEngineCreateNames();
// Releases every name constant and clears it.
void ZtEngineReleaseNames();
