// Names: interned strings that compare without regard to case and form through a shared caseless key.
#pragma once

#include "zt_value.h"
