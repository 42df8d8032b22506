// The program's entry: hands the command line after the program name to the engine's process entry.

#include <string>

#include "engine/core/startup.h"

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
