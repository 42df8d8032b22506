// Regular expressions and wildcard patterns of scripts: a cache of compiled patterns over PCRE2's
// 16-bit library (no UTF mode: a surrogate pair is two code units to a pattern), the match with its
// captured offsets and the text of the last error; and the operations matchText, matchChunk,
// replaceText and filter that scripts call.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
struct ZtRegexCompiled;

// The error codes of compiling and matching, and their texts (ZtRegexFormatError).
enum : uint32_t
{
    kZtRegexErrorNone = 0,
    kZtRegexErrorInternal = 1,
    kZtRegexErrorBadRepeatCounts = 2,
    kZtRegexErrorPattern = 3,
    kZtRegexErrorBadRepeat = 4,
    kZtRegexErrorUnbalancedBraces = 5,
    kZtRegexErrorUnbalancedBrackets = 6,
    kZtRegexErrorCollation = 7,
    kZtRegexErrorBadClass = 8,
    kZtRegexErrorBadEscape = 9,
    kZtRegexErrorEmpty = 10,
    kZtRegexErrorUnbalancedParentheses = 11,
    kZtRegexErrorBadRange = 12,
    kZtRegexErrorTooBig = 13,
    kZtRegexErrorNoMemory = 14,
    kZtRegexErrorBadBackReference = 15,
    kZtRegexErrorBadArgument = 16,
    kZtRegexErrorNoMatch = 17,
};

constexpr uint32_t kZtRegexPairCount = 50;
constexpr uint32_t kZtRegexCacheSize = 20;

// One compiled pattern, owned by the cache.
struct ZtRegexCacheEntry
{
    ZtRegexCompiled* compiled;
    uint32_t group_count;
    int32_t error_offset;
    ZtStringRef pattern;
    bool caseless;
    // The last successful match: pair 0 the whole match, pair k group k; -1 for a group that took no
    // part.
    int32_t pairs[kZtRegexPairCount][2];
};

// The cached entry for the pattern, compiled on first use (caseless unless `case_sensitive`); null
// when it does not compile, with the last error text set. The cache keeps the 20 most recently
// compiled patterns; a hit does not make an entry younger.
ZtRegexCacheEntry* ZtRegexCompile(ZtStringRef pattern, bool case_sensitive);
// Whether the pattern matches in [start, start + length) of the subject, which is matched as if it
// began at `start`; the entry's pairs are then offsets from `start`. A failure other than no match
// (including a match that runs into PCRE2's limits) sets the last error text and answers false.
bool ZtRegexExecute(ZtRegexCacheEntry* entry, ZtStringRef subject, uint32_t start, uint32_t length);
// Flag bits of ZtRegexExecuteWithMatches.
enum : uint32_t
{
    kZtRegexNotLineStart = 4,
    kZtRegexNotLineEnd = 8,
};
// Matches the units into the caller's `match_count` pairs (-1 for unused ones): 0 on a match, else
// kZtRegexErrorNoMatch, kZtRegexErrorNoMemory, kZtRegexErrorBadArgument or kZtRegexErrorInternal.
uint32_t ZtRegexExecuteWithMatches(ZtRegexCacheEntry* entry, const ZtChar* units, uint32_t length,
                                   uint32_t match_count, int32_t (*r_pairs)[2], uint32_t flags);
// The last error text (empty when there is none); the caller releases it.
bool ZtRegexGetLastError(ZtStringRef& r_error);
// Frees every cached pattern and empties the cache.
void ZtRegexFreeCache();
// The code's text; with an entry whose error offset is not -1, followed by " at offset " and the
// offset. The caller releases `r_text`.
bool ZtRegexFormatError(uint32_t code, const ZtRegexCacheEntry* entry, ZtStringRef& r_text);

// ---- Matchers of the filter: the whole element against a wildcard pattern, or a match anywhere in
// it for a regular expression.

class ZtPatternMatcher
{
public:
    ZtPatternMatcher(ZtStringRef pattern, ZtStringRef text, ZtStringOptions options);
    ZtPatternMatcher(const ZtPatternMatcher&) = delete;
    ZtPatternMatcher& operator=(const ZtPatternMatcher&) = delete;
    virtual ~ZtPatternMatcher();
    // False, with a new error text in `r_error`, when the pattern cannot be used.
    virtual bool Prepare(ZtStringRef& r_error) = 0;
    // Whether the element [offset, offset + length) of the text matches.
    virtual bool Match(uint32_t offset, uint32_t length) = 0;

protected:
    ZtStringRef m_pattern;
    ZtStringRef m_text;
    ZtStringOptions m_options;
};

class ZtWildcardMatcher final : public ZtPatternMatcher
{
public:
    ZtWildcardMatcher(ZtStringRef pattern, ZtStringRef text, ZtStringOptions options);
    bool Prepare(ZtStringRef& r_error) override;
    bool Match(uint32_t offset, uint32_t length) override;

private:
    bool m_native;
};

class ZtRegexMatcher final : public ZtPatternMatcher
{
public:
    ZtRegexMatcher(ZtStringRef pattern, ZtStringRef text, ZtStringOptions options);
    bool Prepare(ZtStringRef& r_error) override;
    bool Match(uint32_t offset, uint32_t length) override;

private:
    ZtRegexCacheEntry* m_entry = nullptr;
};

// Whole-text wildcard match of native bytes: "*" any run, "?" one byte, "[set]" one byte of the set
// ("!" first negates it, "a-z" ranges; sets compare exactly), other bytes themselves (through the
// native case fold when `caseless`).
bool ZtWildcardMatchNative(const ZtNativeChar* text, uint32_t text_length, const ZtNativeChar* pattern,
                           uint32_t pattern_length, bool caseless);

// ---- Script operations.

// Whether the pattern (compiled case-sensitively; error 301) matches anywhere in the text; result k
// (from 1) gets the text of group k, empty when the match failed or the group took no part (the 50th
// gets the whole match, and the count starts again at group 1). The caller releases the results.
void ZtStringsEvalMatchText(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                            ZtStringRef* r_results, uint32_t result_count, bool& r_matched);
// As matchText, but each group gives two results: its first and last code unit, 1-based.
void ZtStringsEvalMatchChunk(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                             ZtStringRef* r_results, uint32_t result_count, bool& r_matched);
// Every match of the pattern (compiled case-sensitively; error 501) replaced by the replacement text,
// only the first when the pattern begins with "^"; an empty match stops the replacing.
void ZtStringsEvalReplaceText(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                              ZtStringRef replacement, ZtStringRef& r_result);
// The lines (items with `items`) of the text that match the pattern (with `without`: that do not).
void ZtStringsEvalFilterWildcard(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern, bool without,
                                 bool items, ZtStringRef& r_result);
void ZtStringsEvalFilterRegex(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern, bool without,
                              bool items, ZtStringRef& r_result);
// The same with the result put into "it".
void ZtStringsEvalFilterWildcardIntoIt(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                                       bool without, bool items);
void ZtStringsEvalFilterRegexIntoIt(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                                    bool without, bool items);
