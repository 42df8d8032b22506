// Hash functions of integers, sizes, pointers, doubles and byte runs; every value type's hash is built from them.
#pragma once

#include "zt_value.h"
