// The program's entry: hands the command line after the program name to the engine's process entry.

#include <string>

#include "engine/core/startup.h"

// In sanitizer builds: the media framework and its object system, loaded for players and sound, keep
// allocations (type registries, plugin caches) for the life of the process; those are not leaks of
// the engine's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\n";
}

int main(int argc, char** argv)
{
    // The engine reads its arguments from the process itself; the 8-bit line only tells the
    // elevated form apart, so the words are joined as they are.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return ZtEngineMain(nullptr, nullptr, line.c_str(), 1);
}
