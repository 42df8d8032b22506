// Regular expressions over PCRE2's 16-bit library, wildcard matching, and the script operations over
// them.

#include "engine/exec/strings/regex.h"

// Has to come before pcre2.h, which reads it to choose the code unit width. ZtChar buffers are
// cast to PCRE2's 16-bit type below, so the two must stay the same size.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"

// The PCRE2 side of a cache entry, owned by it and freed in FreeEntry. Each run of the entry
// overwrites `match_data`, so offsets have to be copied out with CopyPairs before the entry runs
// again.
struct ZtRegexCompiled
{
    pcre2_code_16* code;
    pcre2_match_data_16* match_data;
};

namespace {

// Newest entry first, with null in the slots not yet filled. The cache owns its entries: a pointer
// handed out by ZtRegexCompile stays valid until enough new patterns push the entry out, or until
// ZtRegexFreeCache.
ZtRegexCacheEntry* s_cache[kZtRegexCacheSize];
// Owned here, and null until the first failure is recorded. A later success does not clear it, so
// it is meaningful only right after a call that failed.
ZtStringRef s_last_error = nullptr;
// The matches share one context with a JIT stack larger than PCRE2's default, made on first use.
pcre2_match_context_16* s_match_context = nullptr;
// Referenced by the match context but not owned by it, so both are freed separately.
pcre2_jit_stack_16* s_jit_stack = nullptr;

// Indexed by the kZtRegexError codes, so the order must follow their values, with the text for
// kZtRegexErrorNoMatch as the highest index that the lookups allow.
const char* const kErrorTexts[] = {
    "",
    "internal error",
    "invalid repeat counts in {}",
    "pattern error",
    "? * + invalid",
    "unbalanced {}",
    "unbalanced []",
    "collation error - not relevant",
    "bad class",
    "bad escape sequence",
    "empty expression",
    "unbalanced ()",
    "bad range inside []",
    "expression too big",
    "failed to get memory",
    "bad back reference",
    "bad argument",
    "match failed",
};

// PCRE2's compile errors (from 100 on) as error codes: its first two dozen one by one, a few more by
// number, every other one a pattern error.
const uint32_t kCompileErrors[] = {
    kZtRegexErrorNone,
    kZtRegexErrorBadEscape,             // \ at end of pattern
    kZtRegexErrorBadEscape,             // \c at end of pattern
    kZtRegexErrorBadEscape,             // unrecognized character follows \ .
    kZtRegexErrorBadRepeatCounts,       // numbers out of order in {} quantifier
    kZtRegexErrorBadRepeatCounts,       // number too big in {} quantifier
    kZtRegexErrorUnbalancedBrackets,    // missing terminating ] for character class
    kZtRegexErrorBadClass,              // invalid escape sequence in character class
    kZtRegexErrorBadRange,              // range out of order in character class
    kZtRegexErrorBadRepeat,             // quantifier does not follow a repeatable item
    kZtRegexErrorInternal,              // internal error: unexpected repeat
    kZtRegexErrorPattern,               // unrecognized character after (? or (?-
    kZtRegexErrorPattern,               // POSIX named classes are supported only within a class
    kZtRegexErrorPattern,               // POSIX collating elements are not supported
    kZtRegexErrorUnbalancedParentheses, // missing closing parenthesis
    kZtRegexErrorBadBackReference,      // reference to non-existent subpattern
    kZtRegexErrorBadArgument,           // pattern passed as NULL
    kZtRegexErrorBadArgument,           // unrecognised compile-time option bit(s)
    kZtRegexErrorUnbalancedParentheses, // missing ) at end of (?# comment
    kZtRegexErrorTooBig,                // parentheses are too deeply nested
    kZtRegexErrorTooBig,                // regular expression is too large
    kZtRegexErrorNoMemory,              // failed to allocate heap memory
    kZtRegexErrorUnbalancedParentheses, // unmatched closing parenthesis
    kZtRegexErrorInternal,              // internal error: code overflow
};

// One entry of the sparse part of the mapping; `number` is PCRE2's error number less 100, as in
// the table above.
struct CompileErrorPair
{
    int number;
    uint32_t code;
};

const CompileErrorPair kMoreCompileErrors[] = {
    {30, kZtRegexErrorBadClass},    // unknown POSIX class name
    {32, kZtRegexErrorBadArgument}, // no Unicode support
    {37, kZtRegexErrorBadEscape},   // \L, \l, \N{name}, \U or \u
    {56, kZtRegexErrorBadArgument}, // unknown newline setting
    {92, kZtRegexErrorBadArgument}, // invalid option bits with PCRE2_LITERAL
    {99, kZtRegexErrorBadEscape},   // \K in lookaround
};

// Looks in the dense table first, then in the pairs. Error 106 becomes 6, the missing "]", and
// gives unbalanced brackets; 137 becomes 37, past the dense table, and is found among the pairs as
// a bad escape; 135 is in neither and is a plain pattern error. Negative numbers also end as a
// pattern error.
uint32_t MapCompileError(int error_number)
{
    int number = error_number - 100;
    if (number >= 0 && number < int(sizeof(kCompileErrors) / sizeof(kCompileErrors[0])))
        return kCompileErrors[number];
    for (const CompileErrorPair& pair : kMoreCompileErrors)
        if (pair.number == number) return pair.code;
    return kZtRegexErrorPattern;
}

// Takes the negative results of a run. Callers treat kZtRegexErrorNoMatch as an ordinary answer
// and the other codes as failures worth recording.
uint32_t MapMatchError(int result)
{
    switch (result) {
    case PCRE2_ERROR_NOMATCH:
    case PCRE2_ERROR_PARTIAL:
        return kZtRegexErrorNoMatch;
    case PCRE2_ERROR_NOMEMORY:
        return kZtRegexErrorNoMemory;
    case PCRE2_ERROR_BADMAGIC:
    case PCRE2_ERROR_BADMODE:
    case PCRE2_ERROR_BADOPTION:
        return kZtRegexErrorBadArgument;
    default:
        // The match, depth and heap limits end a runaway match here too.
        return kZtRegexErrorInternal;
    }
}

// Makes the new text before letting go of the old one, so when memory is short the previous
// message stays in place. The error from that failed attempt is dropped, since this runs while
// another failure is already being reported. A code out of range selects entry 0.
void SetLastError(uint32_t code)
{
    ZtStringRef text;
    if (!ZtStringCreateWithCString(kErrorTexts[code <= kZtRegexErrorNoMatch ? code : 0], text)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    ZtValueRelease(s_last_error);
    s_last_error = text;
}

void FreeEntry(ZtRegexCacheEntry* entry)
{
    // The last cache slot is empty until the cache has filled up, so null is a normal argument
    // here.
    if (entry == nullptr) return;
    pcre2_match_data_free_16(entry->compiled->match_data);
    pcre2_code_free_16(entry->compiled->code);
    delete entry->compiled;
    ZtValueRelease(entry->pattern);
    delete entry;
}

// May return null, which PCRE2 accepts as its default settings; the next run then tries again.
// Without a JIT stack the context is still usable with the default one. The stack starts at 32 KB
// and may grow to 1 MB.
pcre2_match_context_16* MatchContext()
{
    if (s_match_context == nullptr) {
        s_match_context = pcre2_match_context_create_16(nullptr);
        if (s_match_context == nullptr) return nullptr;
        s_jit_stack = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
        if (s_jit_stack != nullptr) pcre2_jit_stack_assign_16(s_match_context, nullptr, s_jit_stack);
    }
    return s_match_context;
}

// Runs the compiled pattern; a JIT run that runs out of its stack is run again by the interpreter,
// so that the answer does not depend on whether JIT is available.
int Run(ZtRegexCacheEntry* entry, const ZtChar* units, uint32_t length, uint32_t options)
{
    PCRE2_SPTR16 subject = reinterpret_cast<PCRE2_SPTR16>(units);
    pcre2_match_context_16* context = MatchContext();
    // The subject starts at `units` with offset 0, so "^" and lookbehind see nothing of the text
    // before it. The result is negative for no match or an error, 0 when the pairs did not all
    // fit, and otherwise one more than the highest group that was set.
    int result = pcre2_match_16(entry->compiled->code, subject, length, 0, options,
                                entry->compiled->match_data, context);
    if (result == PCRE2_ERROR_JIT_STACKLIMIT)
        result = pcre2_match_16(entry->compiled->code, subject, length, 0, options | PCRE2_NO_JIT,
                                entry->compiled->match_data, context);
    return result;
}

// Must be called with a result of 0 or more, straight after the run. Offsets are relative to the
// units given to Run, so a caller that started inside a text has to add its start. Pairs beyond
// those found stay -1, also when `count` is larger than the match data.
void CopyPairs(ZtRegexCacheEntry* entry, int result, uint32_t count, int32_t (*r_pairs)[2])
{
    // PCRE2 returns 0 when the pattern has more groups than the match data has room for; all
    // kZtRegexPairCount pairs are filled then.
    uint32_t found = result == 0 ? kZtRegexPairCount : uint32_t(result);
    if (found > count) found = count;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer_16(entry->compiled->match_data);
    // Every pair starts unset (-1 is all bits set); those the match found are copied.
    std::memset(r_pairs, 0xFF, count * sizeof(r_pairs[0]));
    for (uint32_t i = 0; i < found; ++i) {
        // A group can be skipped below the highest one set: (a)|(b) on "b" returns 3, with group 1
        // unset and group 2 at 0 to 1. The skipped pair keeps its -1.
        if (vector[2 * i] == PCRE2_UNSET) continue;
        r_pairs[i][0] = int32_t(vector[2 * i]);
        r_pairs[i][1] = int32_t(vector[2 * i + 1]);
    }
}

// A growing run of code units that becomes a string at the end.
class UnitBuffer
{
public:
    ~UnitBuffer() { ZtMemoryDeallocate(m_units); }
    bool Append(const ZtChar* units, uint32_t count)
    {
        // The length is at most the capacity, so the subtraction cannot wrap, whereas adding
        // `count` to the length in 32 bits could.
        if (count > m_capacity - m_length) {
            uint64_t wanted = uint64_t(m_length) + count;
            uint64_t capacity = m_capacity < 64 ? 64 : m_capacity;
            // Doubling from 64 keeps the number of reallocations low: a first append of 100 units
            // allocates 128.
            while (capacity < wanted)
                capacity *= 2;
            // Keeps the size in bytes within 32 bits, which makes 2^30 units the largest buffer
            // this growth can reach.
            if (capacity > UINT32_MAX / sizeof(ZtChar)) return ZtErrorThrowOutOfMemory();
            void* grown;
            // On failure the members are unchanged, so the destructor still frees the old block.
            if (!ZtMemoryReallocate(m_units, size_t(capacity) * sizeof(ZtChar), grown)) return false;
            m_units = static_cast<ZtChar*>(grown);
            m_capacity = uint32_t(capacity);
        }
        // An empty append to a fresh buffer would hand memcpy a null pointer, hence the test.
        if (count != 0) std::memcpy(m_units + m_length, units, count * sizeof(ZtChar));
        m_length += count;
        return true;
    }
    bool Finish(ZtStringRef& r_string)
    {
        if (!ZtStringCreateWithChars(m_units, m_length, r_string)) return false;
        return true;
    }

private:
    ZtChar* m_units = nullptr;
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
};

} // namespace

// Returns an entry owned by the cache, which callers must not free, or null with the last error
// set. A hit returns the same object as before, including the pairs of its latest match, so two
// users of one pattern share that state.
ZtRegexCacheEntry* ZtRegexCompile(ZtStringRef pattern, bool case_sensitive)
{
    bool caseless = !case_sensitive;
    // The pattern is compared exactly also for caseless entries: \d and \D, or \p and \P, differ only
    // in case and mean opposite things.
    for (ZtRegexCacheEntry* entry : s_cache)
        if (entry != nullptr && entry->caseless == caseless &&
            ZtStringIsEqualTo(entry->pattern, pattern, kZtStringOptionCompareExact))
            return entry;

    // Nothing has been allocated yet, so this path just swaps the foundation error for a regex
    // one.
    const ZtChar* units = ZtStringGetCharPtr(pattern);
    if (units == nullptr) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        SetLastError(kZtRegexErrorNoMemory);
        return nullptr;
    }
    int error_number = 0;
    PCRE2_SIZE error_offset = 0;
    // Caseless is the one option ever passed. PCRE2_UTF is not set, so unless the pattern itself
    // asks for it, "." takes a single 16-bit unit and a surrogate pair counts as two.
    pcre2_code_16* code =
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(units), ZtStringGetLength(pattern),
                         caseless ? PCRE2_CASELESS : 0, &error_number, &error_offset, nullptr);
    if (code == nullptr) {
        SetLastError(MapCompileError(error_number));
        return nullptr;
    }
    // Compiled machine code where the library has it; the interpreter otherwise.
    pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);
    // Room for the whole match at index 0 and kZtRegexPairCount - 1 groups, whatever the number of
    // groups in the pattern.
    pcre2_match_data_16* match_data = pcre2_match_data_create_16(kZtRegexPairCount, nullptr);
    ZtRegexCacheEntry* entry = new (std::nothrow) ZtRegexCacheEntry;
    ZtRegexCompiled* compiled = new (std::nothrow) ZtRegexCompiled;
    ZtStringRef copy = nullptr;
    // The copy comes last in the chain, so it is made only if all the rest succeeded; on the
    // failure path there is no copy to release. The PCRE2 free functions and delete accept null,
    // which lets one cleanup serve each combination.
    if (match_data == nullptr || entry == nullptr || compiled == nullptr || !ZtStringCopy(pattern, copy)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        pcre2_match_data_free_16(match_data);
        pcre2_code_free_16(code);
        delete entry;
        delete compiled;
        SetLastError(kZtRegexErrorNoMemory);
        return nullptr;
    }
    compiled->code = code;
    compiled->match_data = match_data;
    entry->compiled = compiled;
    // The number of groups in the pattern itself, which can be larger than the number of pairs
    // kept.
    uint32_t groups = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    entry->group_count = groups;
    // -1 stands for no offset, which ZtRegexFormatError checks; an entry exists only for a pattern
    // that compiled.
    entry->error_offset = -1;
    entry->pattern = copy;
    entry->caseless = caseless;
    for (auto& pair : entry->pairs)
        pair[0] = pair[1] = -1;

    // The oldest compiled entry makes room; hits never move an entry.
    FreeEntry(s_cache[kZtRegexCacheSize - 1]);
    // Source and destination overlap, which calls for memmove. The last slot was freed just before
    // and is overwritten; slot 0 then holds a duplicate pointer until the next line replaces it.
    std::memmove(s_cache + 1, s_cache, (kZtRegexCacheSize - 1) * sizeof(s_cache[0]));
    s_cache[0] = entry;
    return entry;
}

// Matches one stretch of `subject` as if it were the whole text. Offsets in `entry->pairs` count
// from `start`, not from the beginning of `subject`. After false the pairs still hold an earlier
// match, so they must not be read.
bool ZtRegexExecute(ZtRegexCacheEntry* entry, ZtStringRef subject, uint32_t start, uint32_t length)
{
    uint32_t total = ZtStringGetLength(subject);
    if (start > total) start = total;
    // Clamped by subtraction, as start + length might overflow: with 10 units, start 4 and length
    // 100, the length becomes 6.
    if (length > total - start) length = total - start;
    const ZtChar* units = ZtStringGetCharPtr(subject);
    if (units == nullptr) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        SetLastError(kZtRegexErrorNoMemory);
        return false;
    }
    int result = Run(entry, units + start, length, 0);
    if (result < 0) {
        uint32_t code = MapMatchError(result);
        // Not matching is an ordinary answer and leaves the last error as it was.
        if (code != kZtRegexErrorNoMatch) SetLastError(code);
        return false;
    }
    CopyPairs(entry, result, kZtRegexPairCount, entry->pairs);
    return true;
}

// Unlike ZtRegexExecute, this writes to the caller's pairs, leaves those of the entry alone, and
// returns the error code without recording it as the last error.
uint32_t ZtRegexExecuteWithMatches(ZtRegexCacheEntry* entry, const ZtChar* units, uint32_t length,
                                   uint32_t match_count, int32_t (*r_pairs)[2], uint32_t flags)
{
    // The flags tell PCRE2 that the units are a piece of a longer line, so that "^" or "$" does
    // not match at the cut.
    uint32_t options = ((flags & kZtRegexNotLineStart) != 0 ? PCRE2_NOTBOL : 0) |
                       ((flags & kZtRegexNotLineEnd) != 0 ? PCRE2_NOTEOL : 0);
    static const ZtChar kNothing = 0;
    // A null pointer stands for an empty subject. PCRE2 gets a real address with length 0, so a
    // pattern that can match nothing still matches.
    if (units == nullptr) {
        units = &kNothing;
        length = 0;
    }
    int result = Run(entry, units, length, options);
    if (result < 0) {
        // All pairs are reset on failure, so the caller does not see offsets from an earlier call.
        for (uint32_t i = 0; i < match_count; ++i)
            r_pairs[i][0] = r_pairs[i][1] = -1;
        return MapMatchError(result);
    }
    CopyPairs(entry, result, match_count, r_pairs);
    return kZtRegexErrorNone;
}

// The caller releases the result. Before the first failure it is the empty string.
bool ZtRegexGetLastError(ZtStringRef& r_error)
{
    r_error = ZtRetain(s_last_error != nullptr ? s_last_error : kZtEmptyString);
    return true;
}

// Makes each entry pointer still held elsewhere invalid. Everything goes back to null, so the
// module can be used again afterwards: the next compile fills the cache anew and the next run
// makes a new match context and JIT stack.
void ZtRegexFreeCache()
{
    for (ZtRegexCacheEntry*& entry : s_cache) {
        FreeEntry(entry);
        entry = nullptr;
    }
    ZtValueRelease(s_last_error);
    s_last_error = nullptr;
    pcre2_match_context_free_16(s_match_context);
    s_match_context = nullptr;
    pcre2_jit_stack_free_16(s_jit_stack);
    s_jit_stack = nullptr;
}

bool ZtRegexFormatError(uint32_t code, const ZtRegexCacheEntry* entry, ZtStringRef& r_text)
{
    const char* text = code <= kZtRegexErrorNoMatch ? kErrorTexts[code] : "unknown error code";
    // Entries made by ZtRegexCompile carry -1 and so get the plain text.
    if (entry == nullptr || entry->error_offset == -1) return ZtStringCreateWithCString(text, r_text);
    char buffer[128];
    // The number is left-aligned in six places, so offset 12 is followed by four spaces.
    std::snprintf(buffer, sizeof buffer, "%s%s%-6d", text, " at offset ", entry->error_offset);
    return ZtStringCreateWithCString(buffer, r_text);
}

// ---- Matchers.

ZtPatternMatcher::ZtPatternMatcher(ZtStringRef pattern, ZtStringRef text, ZtStringOptions options)
    : m_pattern(ZtRetain(pattern)), m_text(ZtRetain(text)), m_options(options)
{}

// Releases whatever `m_pattern` holds by now, either the pattern retained at construction or the
// normalized one that ZtRegexMatcher::Prepare put in its place.
ZtPatternMatcher::~ZtPatternMatcher()
{
    ZtValueRelease(m_pattern);
    ZtValueRelease(m_text);
}

ZtWildcardMatcher::ZtWildcardMatcher(ZtStringRef pattern, ZtStringRef text, ZtStringOptions options)
    : ZtPatternMatcher(pattern, text, options), m_native(ZtStringIsNative(pattern) && ZtStringIsNative(text))
{}

// Wildcards are interpreted during the match, so there is nothing to compile and no error to give.
bool ZtWildcardMatcher::Prepare(ZtStringRef&)
{
    return true;
}

bool ZtWildcardMatcher::Match(uint32_t offset, uint32_t length)
{
    // The byte matcher is for the case where both strings are native. If a character pointer is
    // not available after all, control falls through to the general string function. The range
    // must lie inside the text, as it is not checked here.
    if (m_native) {
        const ZtNativeChar* text = ZtStringGetNativeCharPtr(m_text);
        const ZtNativeChar* pattern = ZtStringGetNativeCharPtr(m_pattern);
        if (text != nullptr && pattern != nullptr)
            return ZtWildcardMatchNative(text + offset, length, pattern, ZtStringGetLength(m_pattern),
                                         ZtStringOptionIsCaseless(m_options));
    }
    return ZtStringWildcardMatch(m_text, ZtRange{offset, length}, m_pattern, m_options);
}

namespace {

bool IsNormalized(ZtStringOptions options)
{
    return options == kZtStringOptionCompareNormalized || options == kZtStringOptionCompareCaselessNormalized;
}

// One pattern element at `at` against a byte: "?" any byte, a bracket set, or a literal. `r_next` is
// where the pattern goes on. A "[" without its "]" is a literal.
bool MatchOne(const ZtNativeChar* pattern, uint32_t length, uint32_t at, ZtNativeChar byte, bool caseless,
              uint32_t& r_next)
{
    ZtNativeChar p = pattern[at];
    if (p == '?') {
        r_next = at + 1;
        return true;
    }
    if (p == '[') {
        uint32_t i = at + 1;
        bool negated = i < length && pattern[i] == '!';
        if (negated) ++i;
        uint32_t first = i;
        uint32_t close = first;
        // A "]" right after the opening (or "!") belongs to the set.
        if (close < length && pattern[close] == ']') ++close;
        // Stops at the closing "]" or at the end of the pattern. In "[]a]" the first "]" was
        // stepped over, so the set holds "]" and "a".
        while (close < length && pattern[close] != ']')
            ++close;
        if (close < length) {
            bool in = false;
            for (uint32_t j = first; j < close; ++j) {
                // A range needs a character on both sides of the "-" inside the set. In "[a-]"
                // there is none after it, so "a" and "-" count as themselves. The loop's own step
                // completes the jump over the three characters of a range.
                if (j + 2 < close && pattern[j + 1] == '-') {
                    if (byte >= pattern[j] && byte <= pattern[j + 2]) in = true;
                    j += 2;
                } else if (pattern[j] == byte) {
                    in = true;
                }
            }
            r_next = close + 1;
            // With "!" the answer is turned round: "[!a]" takes each byte except "a".
            return in != negated;
        }
    }
    r_next = at + 1;
    return caseless ? ZtNativeCharFoldByTable(p) == ZtNativeCharFoldByTable(byte) : p == byte;
}

} // namespace

bool ZtWildcardMatchNative(const ZtNativeChar* text, uint32_t text_length, const ZtNativeChar* pattern,
                           uint32_t pattern_length, bool caseless)
{
    // Greedy with one remembered star: on a mismatch the last star takes one more byte. Each star
    // only ever moves forward, so the walk stays quadratic at worst.
    uint32_t t = 0, p = 0;
    // UINT32_MAX means that no star has been seen. `star_text` is where the text after the star's
    // share begins, so the star covers what lies between its first position and there.
    uint32_t star = UINT32_MAX, star_text = 0;
    while (t < text_length) {
        // Stars are handled before MatchOne, which therefore never gets one as its element. A
        // later star replaces the earlier one, as giving the earlier one more text could not open
        // a new match.
        if (p < pattern_length && pattern[p] == '*') {
            star = p++;
            star_text = t;
            continue;
        }
        uint32_t next;
        if (p < pattern_length && MatchOne(pattern, pattern_length, p, text[t], caseless, next)) {
            p = next;
            ++t;
            continue;
        }
        if (star == UINT32_MAX) return false;
        // Tries again behind the star with one byte more given to it. For "*ab" on "aab", "b"
        // fails against the second "a"; the star then takes the first "a", the walk restarts at
        // text position 1, and "ab" matches up to the end.
        p = star + 1;
        t = ++star_text;
    }
    // The text is used up, so what is left of the pattern must be stars, which can match nothing.
    // An empty text thus matches "**" but not "?".
    while (p < pattern_length && pattern[p] == '*')
        ++p;
    return p == pattern_length;
}

ZtRegexMatcher::ZtRegexMatcher(ZtStringRef pattern, ZtStringRef text, ZtStringOptions options)
    : ZtPatternMatcher(pattern, text, options)
{}

// Has to succeed before Match, which relies on `m_entry`. For normalized comparison the pattern is
// brought to NFC once here, and Match does the same to each element, so both sides compare in one
// form. On failure `r_error` receives a reference that the caller releases.
bool ZtRegexMatcher::Prepare(ZtStringRef& r_error)
{
    if (IsNormalized(m_options)) {
        ZtStringRef normalized;
        if (!ZtStringNormalizedCopyNFC(m_pattern, normalized)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            SetLastError(kZtRegexErrorNoMemory);
            ZtRegexGetLastError(r_error);
            return false;
        }
        ZtValueRelease(m_pattern);
        m_pattern = normalized;
    }
    m_entry = ZtRegexCompile(m_pattern, !ZtStringOptionIsCaseless(m_options));
    if (m_entry == nullptr) {
        ZtRegexGetLastError(r_error);
        return false;
    }
    return true;
}

// Without normalization the element is matched in place, with no copy. Otherwise it is cut out and
// brought to NFC, which can change its length, so the offsets left in the entry then refer to the
// temporary copy; the filters use just the yes or no.
bool ZtRegexMatcher::Match(uint32_t offset, uint32_t length)
{
    if (!IsNormalized(m_options)) return ZtRegexExecute(m_entry, m_text, offset, length);
    ZtStringRef element, normalized;
    if (!ZtStringCopySubstring(m_text, ZtRange{offset, length}, element)) return false;
    bool made = ZtStringNormalizedCopyNFC(element, normalized);
    ZtValueRelease(element);
    if (!made) return false;
    bool matched = ZtRegexExecute(m_entry, normalized, 0, ZtStringGetLength(normalized));
    ZtValueRelease(normalized);
    return matched;
}

// ---- Script operations.

namespace {

// Script operations compile case-sensitively whatever the context's comparison options; a pattern
// can still ask for caseless matching with (?i). On null the error is already thrown with the
// regex message as its hint, so callers simply return.
ZtRegexCacheEntry* CompileOrThrow(ZtExecContext& context, ZtStringRef pattern, uint32_t code)
{
    ZtRegexCacheEntry* entry = ZtRegexCompile(pattern, true);
    if (entry != nullptr) return entry;
    ZtStringRef hint;
    ZtRegexGetLastError(hint);
    context.Throw(code, hint);
    ZtValueRelease(hint);
    return nullptr;
}

void ReleaseResults(ZtStringRef* results, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        ZtValueRelease(results[i]);
        // Set to null so that the caller does not find references it no longer owns.
        results[i] = nullptr;
    }
}

// Result v (from 1) shows group v for v up to 49; the 50th the whole match; then it starts again.
uint32_t GroupOfResult(uint32_t number)
{
    // The remainder also keeps the group a valid index into the entry's pairs for any result
    // number.
    return number % kZtRegexPairCount;
}

// Splits the text at the item or line delimiter, asks the matcher about each element and joins the
// kept ones with the same delimiter. The matcher must be fresh, as Prepare is called here.
void Filter(ZtExecContext& context, ZtPatternMatcher& matcher, ZtStringRef text, bool without, bool items,
            ZtStringRef& r_result)
{
    uint32_t length = ZtStringGetLength(text);
    if (length == 0) {
        // Returned before Prepare, so with an empty text the pattern is not looked at and a
        // malformed one raises no error.
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    ZtStringRef error = nullptr;
    if (!matcher.Prepare(error)) {
        context.Throw(301, error);
        ZtValueRelease(error);
        return;
    }
    ZtStringRef delimiter = items ? context.GetItemDelimiter() : context.GetLineDelimiter();
    ZtStringOptions options = context.GetStringComparisonType();
    ZtListRef list;
    if (!ZtListCreateMutableWithDelimiter(delimiter, list)) return ZtExecFailWithError(context, 1);
    uint32_t position = 0;
    for (;;) {
        ZtRange found;
        // At the end of the text no search is made and one last empty element is tested. "a,b,"
        // therefore has three elements: "a", "b" and the empty one at position 4.
        bool delimited = position < length &&
                         ZtStringFind(text, ZtRange{position, length - position}, delimiter, options, &found);
        uint32_t end = delimited ? found.offset : length;
        // Comparing with `without` serves both forms: a plain filter keeps the elements that
        // match, "without" those that do not.
        if (matcher.Match(position, end - position) != without &&
            !ZtListAppendSubstring(list, text, ZtRange{position, end - position})) {
            ZtValueRelease(list);
            return ZtExecFailWithError(context, 1);
        }
        if (!delimited) break;
        // Uses the length that was found, since a delimiter can be longer than one unit.
        position = found.offset + found.length;
    }
    if (!ZtListCopyAsStringAndRelease(list, r_result)) {
        ZtValueRelease(list);
        ZtExecFailWithError(context, 1);
    }
}

// Takes over the reference to `result` and releases it after storing; null empties the variable.
void PutIntoIt(ZtExecContext& context, ZtStringRef result)
{
    if (result != nullptr)
        context.SetItToValue(result);
    else
        context.SetItToEmpty();
    ZtValueRelease(result);
}

} // namespace

void ZtStringsEvalMatchText(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                            ZtStringRef* r_results, uint32_t result_count, bool& r_matched)
{
    ZtRegexCacheEntry* entry = CompileOrThrow(context, pattern, 301);
    if (entry == nullptr) return;
    bool matched = ZtRegexExecute(entry, text, 0, ZtStringGetLength(text));
    // Starting from null gives each slot a defined value before the loop fills them one by one.
    for (uint32_t i = 0; i < result_count; ++i)
        r_results[i] = nullptr;
    for (uint32_t i = 0; i < result_count; ++i) {
        uint32_t group = GroupOfResult(i + 1);
        int32_t start = entry->pairs[group][0], end = entry->pairs[group][1];
        // The pairs are read only after a match, since a failed run leaves old ones in the entry.
        // A group that took no part or does not exist has -1 and yields empty text. \K inside a
        // lookahead can put the start behind the end, which would wrap the unsigned length, so
        // that case yields empty text too.
        bool made =
            matched && start >= 0 && end >= start
                ? ZtStringCopySubstring(text, ZtRange{uint32_t(start), uint32_t(end - start)}, r_results[i])
                : (r_results[i] = ZtRetain(kZtEmptyString)) != nullptr;
        if (!made) {
            ReleaseResults(r_results, i);
            return ZtExecFailWithoutError(context);
        }
    }
    r_matched = matched;
}

void ZtStringsEvalMatchChunk(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                             ZtStringRef* r_results, uint32_t result_count, bool& r_matched)
{
    ZtRegexCacheEntry* entry = CompileOrThrow(context, pattern, 301);
    if (entry == nullptr) return;
    bool matched = ZtRegexExecute(entry, text, 0, ZtStringGetLength(text));
    for (uint32_t i = 0; i < result_count; ++i)
        r_results[i] = nullptr;
    // Results go in twos, the first and the last character of a group, so results 0 and 1 belong
    // to group 1 and results 2 and 3 to group 2.
    for (uint32_t i = 0; i < result_count; i += 2) {
        uint32_t group = GroupOfResult(i / 2 + 1);
        int32_t start = entry->pairs[group][0], end = entry->pairs[group][1];
        bool made;
        // An odd count leaves a last slot without a partner; it gets empty text instead of half a
        // range.
        if (i + 1 == result_count || !matched || start < 0) {
            made = (r_results[i] = ZtRetain(kZtEmptyString)) != nullptr;
            if (i + 1 < result_count) r_results[i + 1] = ZtRetain(kZtEmptyString);
        } else {
            // Turns a start from 0 and an exclusive end into positions from 1 with both ends
            // included, which is why only the start is raised: "lo" in "hello" is 3 to 5 and gives
            // "4" and "5". An empty match at 3 gives "4" and "3".
            made =
                ZtStringFormat(r_results[i], "%d", start + 1) && ZtStringFormat(r_results[i + 1], "%d", end);
        }
        if (!made) {
            // The first string of the current pair may exist although the second failed, so all
            // slots are released and not just the finished pairs.
            ReleaseResults(r_results, result_count);
            return ZtExecFailWithoutError(context);
        }
    }
    r_matched = matched;
}

void ZtStringsEvalReplaceText(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                              ZtStringRef replacement, ZtStringRef& r_result)
{
    ZtRegexCacheEntry* entry = CompileOrThrow(context, pattern, 501);
    if (entry == nullptr) return;
    // Since each rest of the text is a new subject, "^" would match again after each replacement.
    // Stopping after the first makes "^a" replaced by "b" turn "aaa" into "baa".
    bool first_only = ZtStringGetLength(pattern) > 0 && ZtStringGetCharAtIndex(pattern, 0) == '^';
    uint32_t length = ZtStringGetLength(text);
    uint32_t replacement_length = ZtStringGetLength(replacement);
    const ZtChar* units = ZtStringGetCharPtr(text);
    const ZtChar* replacement_units = ZtStringGetCharPtr(replacement);
    if (units == nullptr || replacement_units == nullptr) return ZtExecFailWithoutError(context);
    UnitBuffer result;
    uint32_t position = 0;
    bool ok = true;
    // Each match is looked for in the rest of the text as a subject of its own.
    while (ok && position < length) {
        int found = Run(entry, units + position, length - position, 0);
        if (found < 0) {
            uint32_t code = MapMatchError(found);
            if (code != kZtRegexErrorNoMatch) SetLastError(code);
            break;
        }
        CopyPairs(entry, found, kZtRegexPairCount, entry->pairs);
        int32_t start = entry->pairs[0][0], end = entry->pairs[0][1];
        // An empty match would not move `position` and the loop would not end. The rest is kept as
        // it is, so "x*" on "abx" changes nothing.
        if (end <= start) break;
        // Offsets count from `position`. With "[0-9]+" replaced by "#", "a1b22" first matches at 1
        // to 2, appends "a#" and moves to 2; in "b22" it matches at 1 to 3, appends "b#" and moves
        // to 5. The replacement is inserted literally, without references to groups.
        ok = result.Append(units + position, uint32_t(start)) &&
             result.Append(replacement_units, replacement_length);
        position += uint32_t(end);
        if (first_only) break;
    }
    // Adds the text behind the last match, which is the whole text when nothing matched.
    ok = ok && result.Append(units + position, length - position) && result.Finish(r_result);
    if (!ok) ZtExecFailWithoutError(context);
}

void ZtStringsEvalFilterWildcard(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern, bool without,
                                 bool items, ZtStringRef& r_result)
{
    ZtWildcardMatcher matcher(pattern, text, context.GetStringComparisonType());
    Filter(context, matcher, text, without, items, r_result);
}

void ZtStringsEvalFilterRegex(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern, bool without,
                              bool items, ZtStringRef& r_result)
{
    // The context's comparison type decides here whether matching is caseless or normalized,
    // unlike in the match and replace operations.
    ZtRegexMatcher matcher(pattern, text, context.GetStringComparisonType());
    Filter(context, matcher, text, without, items, r_result);
}

void ZtStringsEvalFilterWildcardIntoIt(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                                       bool without, bool items)
{
    ZtStringRef result = nullptr;
    ZtStringsEvalFilterWildcard(context, text, pattern, without, items, result);
    // After an error "it" keeps its old value.
    if (!context.HasError()) PutIntoIt(context, result);
}

void ZtStringsEvalFilterRegexIntoIt(ZtExecContext& context, ZtStringRef text, ZtStringRef pattern,
                                    bool without, bool items)
{
    ZtStringRef result = nullptr;
    ZtStringsEvalFilterRegex(context, text, pattern, without, items, result);
    if (!context.HasError()) PutIntoIt(context, result);
}
