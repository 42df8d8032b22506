// Runs one workload of bench/peers/workloads.vscript in the engine: the script is compiled into a
// scripted object, its message handler "peer_" plus the workload's name runs, and the value it returns
// ("the result") is printed as the workload's checksum. "--length" prints the number of characters
// of that value instead, for workloads whose peers print a length. Never part of the test run.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "foundation/include/zt_foundation.h"
#include "tests/support/script_test_doubles.h"

int main(int argc, char** argv)
{
    bool length = argc > 3 && std::strcmp(argv[3], "--length") == 0;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCRIPT WORKLOAD [--length]\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1]);
    std::stringstream text;
    text << file.rdbuf();
    if (!file || !ZtValueInitialize()) {
        std::fprintf(stderr, "cannot start or read %s\n", argv[1]);
        return 2;
    }
    int code = 0;
    {
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtTestScriptObject object;
        if (object.SetScript(text.str().c_str()) != 1) {
            std::fprintf(stderr, "the script does not compile: %s\n", ZtTestErrorText(ZtParseErrors).c_str());
            code = 1;
        } else if (object.Run(kZtHandlerTypeMessage, ZtNAME(("peer_" + std::string(argv[2])).c_str()),
                              nullptr) != 1) {
            std::fprintf(stderr, "the workload failed: %s\n", ZtTestErrorText(ZtExecErrors).c_str());
            code = 1;
        } else {
            ZtExecContext context;
            ZtStringRef text = nullptr;
            if (length && context.ConvertToString(g_resultVariable->GetValueRef(), text)) {
                // The count of characters, as the peers print it, without copying the text out.
                std::printf("%u\n", ZtStringGetLength(text));
                ZtValueRelease(text);
            } else {
                std::printf("%s\n", ZtTestValueText(context, g_resultVariable->GetValueRef()).c_str());
            }
        }
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
    }
    ZtValueFinalize();
    return code;
}
