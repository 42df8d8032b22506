// Recording doubles of the import and export operations (and, in the statement tests, of the cipher
// operations): each call appends one line naming the operation and its arguments, so that statement
// tests can check what reached the operation.
#pragma once

#include <string>
#include <vector>

// The lines recorded since the last clear, oldest first. An argument that is absent reads "-"; an
// object reads as its type number.
std::vector<std::string>& ZtTestRecordedOperations();
void ZtTestClearRecordedOperations();
