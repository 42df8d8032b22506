// Failing allocation N for tests: runs an operation with the Nth foundation allocation failing, for
// N = 1, 2, ... until it succeeds, and checks that every failing run fails cleanly.
#pragma once

#include <cstdint>
#include <functional>

// Runs `operation` (which must undo or release whatever it made on success, and on failure leave
// nothing behind) under ZtMemoryDebugFailAt(N) for N = 1, 2, ... Every run that fails must return
// false with the out-of-memory error pending; the helper checks that, catches the error and releases
// it, and reports a test failure otherwise. Stops at the first run that succeeds and returns the
// number of failing runs before it (also a test failure when `limit` runs all fail, and when the
// first run already succeeds, since then no allocation was failed and nothing was tested). Allocation
// failure is off again afterwards. Leaks of a failing run show up in the leak check at exit.
uint64_t ZtTestFailEachAllocation(const std::function<bool()>& operation, uint64_t limit = 10000);

// Whether this build can make an allocation fail and counts allocations (debug builds); tests that
// count allocations or expect failing runs check it first.
bool ZtTestAllocationFailureIsAvailable();
