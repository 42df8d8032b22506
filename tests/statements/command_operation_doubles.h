// Recording doubles of the operations the command statements call: each call appends one line
// naming the operation (without its module prefix) and its arguments, so that a test can check what
// reached the operation. An absent argument reads "-", an object reads as its type number, a
// parameter passed by reference as "&" and its current value.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& ZtTestCommandCalls();
void ZtTestClearCommandCalls();
// The status the next recorded call leaves (1 unless a test asks for a failure); reset by the clear.
void ZtTestSetCommandStatus(unsigned status);
