// The regular-expression cache. Patterns are compiled and cached by the text operations; until
// they exist the cache stays empty.

#include "engine/exec/regex_cache.h"

void ZtRegexCacheClear() {}
