// Names: interned strings that compare without regard to case and form through a shared caseless key.
//
// Creating a name twice from the same exact text gives the same record, so names compare by identity.
// Names whose texts are equal caselessly and up to canonical equivalence form a run that shares one
// caseless key (the first name of the run), so caseless comparison is one pointer comparison too.
#pragma once

#include "zt_value.h"

// The names of the empty string, "true" and "false"; borrowed for the library's lifetime.
ZT_EXPORT ZtNameRef kZtEmptyName;
ZT_EXPORT ZtNameRef kZtTrueName;
ZT_EXPORT ZtNameRef kZtFalseName;

// The unique name of the exact text of `string` (created when new). The caller releases `r_name`.
ZT_EXPORT bool ZtNameCreate(ZtStringRef string, ZtNameRef& r_name);
// The same, then releases `string` (only on success; on failure the caller still owns it).
ZT_EXPORT bool ZtNameCreateAndRelease(ZtStringRef string, ZtNameRef& r_name);
// The name of `count` native (Windows-1252) bytes or UTF-16 code units. The caller releases `r_name`.
ZT_EXPORT bool ZtNameCreateWithNativeChars(const ZtNativeChar* chars, uint32_t count, ZtNameRef& r_name);
ZT_EXPORT bool ZtNameCreateWithChars(const ZtChar* chars, uint32_t count, ZtNameRef& r_name);

// A constant name of a native C string. Each call adds a reference that nobody releases, so the
// name lives until the program ends; callers need not release it.
ZT_EXPORT ZtNameRef ZtNAME(const char* text);

// The run head whose text equals `string` caselessly and up to form, borrowed; null when no such
// name exists. Never creates a name.
ZT_EXPORT ZtNameRef ZtNameLookup(ZtStringRef string);

// The name's immutable string, borrowed.
ZT_EXPORT ZtStringRef ZtNameGetString(ZtNameRef name);
// The caseless key (the head of the name's run), borrowed.
ZT_EXPORT ZtNameRef ZtNameGetCaselessSearchKey(ZtNameRef name);
ZT_EXPORT bool ZtNameIsEmpty(ZtNameRef name);
// The same record, or the same caseless key.
ZT_EXPORT bool ZtNameIsEqualToCaseless(ZtNameRef name, ZtNameRef other);
// Both flags set: identity only; case-sensitive only: texts equal up to form; form-sensitive only:
// texts equal caselessly; neither: the same caseless key.
ZT_EXPORT bool ZtNameIsEqualToWithOptions(ZtNameRef name, ZtNameRef other, bool case_sensitive,
                                          bool form_sensitive);
