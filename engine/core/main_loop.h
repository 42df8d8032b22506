// One turn of the main loop, and the script-transient interface settings that return to their idle
// state after every turn: their reset, save and restore around modal waits, the busy cursor, the
// front and back scripts that see messages before (after) everything else, and pending signals.
#pragma once

#include <cstdint>

#include "engine/core/ring.h"
#include "engine/objects/object.h"

class ZtStack;

// A snapshot of the transient settings, taken around modal waits, popups and debugger stops.
struct ZtTransientSettings
{
    uint32_t screen_lock;
    int32_t error_suppression;
    uint8_t busy_cursor;
    uint8_t lock_errors;
    uint8_t lock_messages;
    uint8_t moves_locked;
    uint8_t lock_recent;
    uint8_t interrupt_pending;
    uint16_t drag_speed;
    uint32_t message_path_setting;
    ZtObject* current_object;
    ZtObject* error_dialog_object;
    uint8_t exit_to_top;
};

// An entry of the front-script or back-script ring: an object, and whether it was removed (it is
// then skipped and deleted at the end of the turn).
struct ZtScriptListEntry : public ZtDLList
{
    ZtObject* object = nullptr;
    bool removed = false;
};

// One turn: shuts the engine down when nothing is left to run, else waits up to the main-loop slice
// while dispatching, then resets the transient settings and does the end-of-turn housekeeping.
void ZtEngineMainLoopIteration();

// Returns the transient settings to their idle values; `full` also resets the cursors, the screen
// lock, the menu bar and the selection redraw.
void ZtEngineResetTransientSettings(bool full);
// Save copies the settings and then clears the busy-cursor flag; Restore writes them all back.
void ZtEngineSaveTransientSettings(ZtTransientSettings& r_settings);
void ZtEngineRestoreTransientSettings(const ZtTransientSettings& settings);

// Turns the busy cursor on (off) for the stack, else the stack under the mouse, else the default
// stack; nothing while "lockcursor" is set.
void ZtCursorBeginBusy(ZtStack* stack, bool force);
void ZtCursorEndBusy(ZtStack* stack, bool force);

// Offers a message to every front script: 10 when none handled it, 8 when one passed it and none
// handled it, otherwise the status of the first that handled it.
uint32_t ZtEngineSendToFrontScripts(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
// Adds an entry for `object` at the end of the front-script (back-script) ring; false when memory
// runs out.
bool ZtEngineAddFrontScript(ZtObject* object);
bool ZtEngineAddBackScript(ZtObject* object);
// Deletes the entries marked removed, back scripts first.
void ZtEngineRemoveMarkedScripts();
// Deletes every entry of both rings (at shutdown).
void ZtEngineFreeScriptRings();

// Delivers pending operating-system signals as "signal" to the current card of the default stack.
void ZtEngineDeliverSignals();
