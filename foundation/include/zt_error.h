// Errors: the error value, the one pending-error slot, throwing and catching, message templates and backtraces.
#pragma once

#include "zt_value.h"
