// Weak entry points of exec operations whose modules are not part of this build yet.

#include "engine/exec/pending_operations.h"

#include "engine/controls/button.h"
#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/legacy.h"
#include "engine/exec/scripting.h"
#include "engine/exec/security.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/hypercard_import.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "modules/widget_services.h"

// Gives a function definition weak linkage under GCC and Clang. The linker takes a weak definition
// as long as no ordinary one exists, and an ordinary definition of the same function displaces it
// at link time without a duplicate symbol error.
#define ZT_PENDING __attribute__((weak))
