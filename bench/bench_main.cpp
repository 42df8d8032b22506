// The main of the benchmark program: the foundation library is started once around every benchmark.

#include <cstdio>

#include <benchmark/benchmark.h>

#include "foundation/include/zt_foundation.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!ZtValueInitialize()) {
        std::fprintf(stderr, "the foundation library failed to start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ZtValueFinalize();
    return 0;
}
