// Recording doubles of the exec operations that the object, selection, registry, resource, network,
// media and identifier functions call and that no module of this build answers yet. Each double
// logs one line, its operation's short name and its arguments joined by "|", and answers a fixed
// value that names the operation, so that a test sees which operation ran, with what, and that its
// answer reached the script. Objects are logged as "me" (the object set with ZtQuerySetKnownObject)
// or as their type number.
#pragma once

#include <string>
#include <vector>

class ZtObject;

// The calls since the last clear, oldest first.
const std::vector<std::string>& ZtQueryCalls();
void ZtQueryClearCalls();
void ZtQuerySetKnownObject(ZtObject* object);
// Makes the next call of any double fail (status 0, no error entry) after logging itself.
void ZtQueryFailNextCall();
