// Start and stop of the built-in module libraries, in the order of the built-in module table: the
// foreign library (its string types), the canvas, the engine bindings, the browser library through the mode hooks and
// the math library (its domain error type). The families between them have no state of their own.

#include "modules/module_libraries.h"

#include "engine/core/mode_hooks.h"
#include "modules/canvas/canvas.h"
#include "modules/engine_bindings/engine_bindings.h"
#include "modules/library/standard_library.h"
#include "modules/widget/widget.h"

namespace {

struct Library
{
    bool (*initialize)();
    void (*finalize)();
};

bool BrowserInitialize()
{
    return ZtModeBrowserLibraryInitialize();
}

void BrowserFinalize()
{
    ZtModeBrowserLibraryFinalize();
}

const Library kLibraries[] = {
    {ZtForeignLibraryInitialize, ZtForeignLibraryFinalize},
    {ZtCanvasModuleInitialize, ZtCanvasModuleFinalize},
    {ZtEngineModuleInitialize, ZtEngineModuleFinalize},
    {ZtWidgetModuleInitialize, ZtWidgetModuleFinalize},
    {BrowserInitialize, BrowserFinalize},
    {ZtMathLibraryInitialize, ZtMathLibraryFinalize},
};
constexpr uint32_t kLibraryCount = sizeof(kLibraries) / sizeof(kLibraries[0]);

// How many libraries started, so that a failed start-up and the stop undo exactly those.
uint32_t s_started = 0;

void StopStarted()
{
    while (s_started > 0) {
        s_started -= 1;
        kLibraries[s_started].finalize();
    }
}

} // namespace

bool ZtModuleLibrariesInitialize(void)
{
    if (s_started == kLibraryCount) return true;
    while (s_started < kLibraryCount) {
        if (!kLibraries[s_started].initialize()) {
            StopStarted();
            return false;
        }
        s_started += 1;
    }
    return true;
}

void ZtModuleLibrariesFinalize(void)
{
    StopStarted();
}
