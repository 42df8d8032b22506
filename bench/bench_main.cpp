// The main of the benchmark program: the foundation library is started once around every benchmark.

#include <cstdio>
#include <malloc.h>

#include <benchmark/benchmark.h>

#include "foundation/include/zt_foundation.h"

int main(int argc, char** argv)
{
    // Every iteration repeats the same allocations. Left to its own heuristics, the C library hands
    // large freed blocks back to the system or not depending on the sizes seen so far, so that one side
    // of a comparison pays for fresh zero pages on every iteration and the other does not. Keeping
    // freed memory in the heap makes both sides measure their own work.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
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
