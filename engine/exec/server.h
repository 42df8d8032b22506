// The Server module of the exec library, as far as "put" and "include" use it. This build is no web
// server: header, content, markup and binary output are refused (error 467), cookies are ignored and
// includes fail (732 for "include", 735 for "require").
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtServerExecPutHeader(ZtExecContext& context, ZtStringRef header, bool is_new);
void ZtServerExecPutContent(ZtExecContext& context, ZtStringRef content);
void ZtServerExecPutContentUnicode(ZtExecContext& context, ZtDataRef content);
void ZtServerExecPutMarkup(ZtExecContext& context, ZtStringRef markup);
void ZtServerExecPutMarkupUnicode(ZtExecContext& context, ZtDataRef markup);
void ZtServerExecPutBinaryOutput(ZtExecContext& context, ZtDataRef data);
void ZtServerExecPutCookie(ZtExecContext& context, ZtStringRef name, ZtStringRef value, uint32_t expiry,
                           ZtStringRef path, ZtStringRef domain, bool secure, bool httponly);
void ZtServerExecInclude(ZtExecContext& context, ZtStringRef file, bool require);
