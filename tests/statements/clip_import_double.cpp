// A recording double of the audio clip import, so that the import statement's tests see what
// reached it (the engine's own import reads the file into a new clip).

#include "engine/exec/interface/import_export.h"
#include "engine/script/exec_context.h"
#include "tests/support/import_export_doubles.h"
#include "tests/support/script_test_doubles.h"

void ZtInterfaceExecImportAudioClip(ZtExecContext&, ZtStringRef file)
{
    ZtTestRecordedOperations().push_back("ImportAudioClip " +
                                         (file != nullptr ? ZtTestUtf8(file) : std::string("-")));
}
