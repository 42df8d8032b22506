// Reading and setting properties of objects the way a script does, with the outcome as text: the
// value's text form, "ok" for a set that succeeded, "error N,L,C" for the errors a failure added or
// "status N" for a failure without one.
#pragma once

#include <string>

#include "engine/objects/object.h"
#include "engine/script/exec_context.h"

class ZtPropertyTestAccess
{
public:
    ZtPropertyTestAccess();
    ~ZtPropertyTestAccess();

    std::string Get(ZtObject& object, uint32_t property, bool effective = false, ZtNameRef index = nullptr,
                    uint32_t part_id = 0);
    std::string Set(ZtObject& object, uint32_t property, const char* text, bool effective = false,
                    ZtNameRef index = nullptr, uint32_t part_id = 0);
    // Sets a value of any kind (borrowed).
    std::string SetValue(ZtObject& object, uint32_t property, const ZtExecValue& value, bool effective = false,
                         ZtNameRef index = nullptr, uint32_t part_id = 0);
    // "the result" as text.
    std::string Result() const;

    ZtExecContext context;

private:
    std::string Failure();
};
