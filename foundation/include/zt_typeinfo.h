// Type infos: interned descriptions of value types (built-in, named, optional, alias, record, handler, error, custom), their resolution and conformance.
#pragma once

#include "zt_value.h"
