// The start-up of test copies of the engine: in place of the installer's embedded project, a test
// sets what the mode's start-up does.
#pragma once

#include <cstdint>

class ZtDispatcher;

// Called by ZtModeLoadProject when set; null answers 0 (success) with nothing loaded.
extern uint32_t (*g_testLoadProject)(ZtDispatcher* dispatcher);
