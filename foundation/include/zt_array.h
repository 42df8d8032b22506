// Arrays: hash tables of values keyed by names, with copy on write between mutable and immutable arrays.
#pragma once

#include "zt_value.h"
