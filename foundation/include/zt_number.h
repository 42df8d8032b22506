// Numbers (32-bit integers or doubles) and booleans, with their text forms.
#pragma once

#include "zt_value.h"
