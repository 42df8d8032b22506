// The exported interface of the foundation value library, by family.
#pragma once

#include "zt_value.h"
#include "zt_hash.h"
#include "zt_native.h"
#include "zt_string.h"
#include "zt_name.h"
#include "zt_number.h"
#include "zt_array.h"
#include "zt_error.h"
#include "zt_typeinfo.h"
#include "zt_stream.h"
#include "zt_filter.h"
#include "zt_system.h"
#include "zt_file.h"
