// Foundation strings: representation and creation, comparison and search, and formatting.
#pragma once

#include "zt_value.h"
