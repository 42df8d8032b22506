// Failing allocation N for tests: runs an operation with the Nth foundation allocation failing, for
// N = 1, 2, ... until it succeeds, and checks that every failing run fails cleanly.
#pragma once

#include <cstdint>
#include <functional>

// Runs `operation` (which must undo or release whatever it made on success, and on failure leave
// nothing behind) under ZtMemoryDebugFailAt(N) for N = 1, 2, ... Every run that fails must return
// false with the out-of-memory error pending; the helper checks that, catches the error and releases
// it, and reports a test failure otherwise. A run that succeeds although its Nth allocation failed
// (the operation coped) must leave no error pending, and the runs go on. The runs stop at the first
// one that succeeds without reaching its Nth allocation; the answer is the number of runs that
// failed. It is a test failure when `limit` runs all fail, and when the first run already succeeds
// without allocating, since then nothing was tested. Allocation failure is off again afterwards.
// Leaks of a failing run show up in the leak check at exit.
uint64_t ZtTestFailEachAllocation(const std::function<bool()>& operation, uint64_t limit = 10000);

// Whether this build can make an allocation fail and counts allocations (debug builds); tests that
// count allocations or expect failing runs check it first.
bool ZtTestAllocationFailureIsAvailable();
