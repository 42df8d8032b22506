// The mode's start-up for unit-test programs.

#include "tests/support/mode_hooks/test_project.h"

#include "engine/core/mode_hooks.h"

uint32_t (*g_testLoadProject)(ZtDispatcher* dispatcher) = nullptr;

uint32_t ZtModeLoadProject(ZtDispatcher* dispatcher)
{
    return g_testLoadProject != nullptr ? g_testLoadProject(dispatcher) : 0;
}
