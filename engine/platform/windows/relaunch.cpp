#include "engine/platform/windows/relaunch.h"

bool ZtRelaunchHandOff(ZtStringRef)
{
    return false;
}
