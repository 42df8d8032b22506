// Small services the whole engine shares: the random generator, wrapping, sorted range lists, array
// and byte-buffer growth, bit and number conversions, text services, path simplification, the
// character-set tables, NUL-terminated views of strings for system calls and value slots.
#pragma once

#include <cstdint>

#include "engine/core/cstring_util.h"
#include "engine/core/geometry_types.h"

// ---- Random numbers: the 48-bit linear congruential generator of POSIX drand48.

// Seeds the generator from g_randomSeed: the state becomes (seed << 16) | 0x330E.
void ZtUtilRandomSeed();
// The next value in [0, 1).
double ZtUtilRandom();
// The next value times `bound`, truncated: an integer below a positive bound.
int32_t ZtUtilRandomInteger(int32_t bound);

// `a` wrapped into 1 ... |b|: ((a - 1) mod |b|) + 1, mirrored for negative `a`. Not a number when b
// is 0 (callers report that).
double ZtMathWrap(double a, double b);

// ---- Sorted range lists: inclusive {from, to} pairs, sorted and neither overlapping nor touching.

struct ZtRangeListEntry
{
    int32_t from;
    int32_t to;
};

// Adds [from, to], merging every range that overlaps or touches it. The array (array operator) is
// rebuilt; false, with the list unchanged, when memory runs out.
bool ZtUtilRangeListAdd(ZtRangeListEntry*& x_ranges, uint32_t& x_count, int32_t from, int32_t to);
bool ZtUtilRangeListContains(const ZtRangeListEntry* ranges, uint32_t count, int32_t value);

// ---- Blocks.

// A new block (array operator, as bytes) of `new_count` elements holding the first
// min(old, new) elements of `array`, which is freed. Null, with `array` kept, when memory runs out.
void* ZtUtilResizeArray(void* array, uint32_t old_count, uint32_t new_count, uint32_t element_size);
// Appends `count` bytes to the run-time library block `x_buffer` holding `x_length` bytes in
// `x_size`, growing it to a multiple of 4096 bytes (of 65536 once past 65536). Returns 0, or 2 with
// nothing changed when memory runs out.
uint32_t ZtUtilAppendBytes(uint8_t*& x_buffer, uint32_t& x_length, const void* data, uint32_t count,
                           uint32_t& x_size);

// ---- Bits and numbers.

uint32_t ZtUtilByteSwap32(uint32_t word);
// The position of the mask's lowest set bit in `r_shift` (32 for 0) and the number of consecutive set
// bits from there.
uint32_t ZtUtilMaskShiftAndWidth(uint32_t mask, uint32_t& r_shift);
// A big-endian 80-bit extended real (sign, 15-bit exponent, 64-bit mantissa) as a double.
double ZtUtilExtendedToDouble(const uint8_t (&bytes)[10]);
double ZtUtilU16ToUnit(uint16_t value);
// trunc(x * 65535), x taken within [0, 1].
uint16_t ZtUtilUnitToU16(double x);

// ---- Text services.

// The offset of the first occurrence of `needle` in `haystack`; an empty needle, or one longer than
// the haystack, is not found.
bool ZtUtilFindSubstring(const ZtCharSpan& needle, const ZtCharSpan& haystack, bool case_sensitive,
                         uint32_t& r_offset);
// The span lowered into `r_buffer` (room for span.length characters).
void ZtUtilLowerCopy(const ZtCharSpan& span, char* r_buffer);
// "true" or "false", without regard to case.
bool ZtUtilCharSpanToBoolean(const ZtCharSpan& span, bool& r_value);
// The next piece of `text` between `delimiters`, the strtok way: the text is cut in place and a null
// text continues the last one. With nothing to continue, errno becomes 22 and the result is null.
char* ZtUtilNextToken(char* text, const char* delimiters);
// `r_head` is the span before the first `character`, `r_rest` what follows it; without one the head
// is the whole span and the rest empty, and the result is false.
bool ZtUtilSplitSpanAtChar(const ZtCharSpan& span, char character, ZtCharSpan& r_head, ZtCharSpan& r_rest);
// Append `text` to the growing C string (foundation allocator), after a "," (a line feed) unless
// `x_first` is set; `x_first` is cleared.
bool ZtUtilAppendCSV(char*& x_string, const char* text, bool& x_first);
bool ZtUtilAppendLine(char*& x_string, const char* text, bool& x_first);
// The {offset, length} ranges, in characters, of the lines of 8-bit text (or UTF-16 text with
// `unicode`; `size` counts bytes, an odd last byte is ignored), split at line feeds; a final line
// feed starts no further line. `r_ranges` (free with ZtMemoryDeleteArray) is null for empty text.
bool ZtUtilBuildLineRanges(const void* text, uint32_t size, bool unicode, ZtRange*& r_ranges,
                           uint32_t& r_count);

// ---- Paths.

// Exchange every "/" and "\".
void ZtUtilSwapSlashes(char* x_string);
bool ZtUtilSwapSlashesInString(ZtStringRef string, ZtStringRef& r_string);
// Simplifies a path, left to right: "/../" at the start becomes "/"; "/name/../" becomes "/" and
// "name/../" at the start goes (a step ".." is never collapsed with the ".." after it); "/./" becomes
// "/"; "//" becomes "/" except at the start. The caller releases `r_path`.
bool ZtUtilResolvePath(ZtStringRef path, ZtStringRef& r_path);

// ---- Character sets: the engine's numbers (0 ANSI, 1 Roman, 2 Japanese ... 17 UTF-16, 18 UTF-8).

// The language name of a character set (a borrowed name constant), or null.
ZtNameRef ZtUtilCharsetToLanguageName(uint32_t charset);
// The character set of a language name, compared without regard to case; 0 when none.
uint32_t ZtUtilLanguageNameToCharset(ZtNameRef name);
uint32_t ZtUtilLanguageNameStringToCharset(ZtStringRef name);
// Between the engine's numbers and the Windows font character sets (first matching row; 0 when none).
uint32_t ZtUtilCharsetFromWindowsCharset(uint32_t windows_charset);
uint32_t ZtUtilCharsetToWindowsCharset(uint32_t charset);
// The character set a UTF-16 unit belongs to.
uint32_t ZtUtilCharsetOfCodepoint(ZtChar unit);

// Text between a character set and UTF-16. Lengths, capacities and answers count bytes (a UTF-16
// side's odd last byte is not read). Character set 18 goes through UTF-8, 17 is copied as it is and
// every other set goes through its code page. A null output measures: the answer is the size the
// result needs. 0 when the result does not fit in the capacity or cannot be converted.
uint32_t ZtUtilCharsetToUtf16Buffer(const void* data, uint32_t length, ZtChar* r_out, uint32_t capacity,
                                    uint32_t charset);
uint32_t ZtUtilUtf16ToCharsetBuffer(const ZtChar* data, uint32_t length, void* r_out, uint32_t capacity,
                                    uint32_t charset);

// ---- Shared libraries.

// Loads a library: the path the dispatcher maps the name to, else the path itself; when that does
// not load and the path does not start with "/", the path relative to the program's folder. Null
// when none loads. The C form reads its path as native text.
void* ZtUtilLoadLibrary(const char* path);
void* ZtUtilLoadLibraryFromString(ZtStringRef path);
// The address of an exported symbol, or null.
void* ZtUtilResolveSymbol(void* library, const char* name);
void ZtUtilUnloadLibrary(void* library);

// ---- Filters, as the exec library and the foundation provide them.

bool ZtUtilBase64Encode(ZtDataRef data, ZtStringRef& r_encoded);
bool ZtUtilBase64Decode(ZtStringRef string, ZtDataRef& r_decoded);
// ZtUrlEncode into a new block of native bytes (ZtMemoryDeallocate), and ZtUrlDecode.
bool ZtUtilUrlEncode(ZtStringRef string, bool utf8, uint8_t*& r_bytes, uint32_t& r_length);
bool ZtUtilUrlDecode(ZtStringRef string, bool utf8, ZtStringRef& r_string);

// ---- NUL-terminated views of strings for system calls.

// UTF-16: a UTF-16 string lends its own characters (retained); a native one is widened into an
// owned buffer.
struct ZtWideCString
{
    ZtStringRef string = nullptr;
    const ZtChar* chars = nullptr;

    ZtWideCString() = default;
    ZtWideCString(const ZtWideCString&) = delete;
    ZtWideCString& operator=(const ZtWideCString&) = delete;
    ~ZtWideCString() { Unlock(); }

    // False (the out-of-memory error pending) when memory runs out.
    bool Lock(ZtStringRef string);
    void Unlock();

private:
    ZtChar* m_owned = nullptr;
};

// Native (Windows-1252): a native string lends its own characters (retained); a UTF-16 one is
// narrowed into an owned buffer, characters without a native form becoming "?".
struct ZtNativeCString
{
    ZtStringRef string = nullptr;
    const char* chars = nullptr;

    ZtNativeCString() = default;
    ZtNativeCString(const ZtNativeCString&) = delete;
    ZtNativeCString& operator=(const ZtNativeCString&) = delete;
    ~ZtNativeCString() { Unlock(); }

    bool Lock(ZtStringRef string);
    void Unlock();

private:
    char* m_owned = nullptr;
};

// ---- Values.

// Stores `value` in the slot: nothing when it is already there; otherwise the new value is retained
// and the old one released.
void ZtValueAssign(ZtValueRef& x_slot, ZtValueRef value);

// ---- Tools.

// The names of the tools, indexed by tool number ("browse" is 1, "pointer" 16, "select" 24).
constexpr uint32_t kZtToolCount = 27;
extern const char* const kZtToolNames[kZtToolCount];

// ---- Services over objects: stacks, statistics, references, script rings, tools and sound.

class ZtExecContext;
class ZtStack;
struct ZtScriptListEntry;

// The tool numbers the engine itself tests.
enum : uint32_t
{
    kZtToolBrowse = 1,
    kZtToolHelp = 10,
    kZtToolPointer = 16,
    kZtToolSelect = 24,
};

// A stack rectangle mapped into the coordinates of the stack's window.
ZtRectangle ZtUtilStackTransformRect(const ZtStack* stack, ZtRectangle rect);

// The ids of the statistics functions, as their keywords carry them ("mean", "avg" and
// "arithmeticmean" are the average; "standarddeviation" the sample standard deviation).
enum ZtStatisticsFunction : uint16_t
{
    kZtStatisticsAverage = 6,
    kZtStatisticsAverageDeviation = 10,
    kZtStatisticsGeometricMean = 88,
    kZtStatisticsHarmonicMean = 91,
    kZtStatisticsMax = 121,
    kZtStatisticsMedian = 125,
    kZtStatisticsMin = 130,
    kZtStatisticsPopulationStandardDeviation = 167,
    kZtStatisticsPopulationVariance = 168,
    kZtStatisticsSampleStandardDeviation = 207,
    kZtStatisticsSampleVariance = 208,
    kZtStatisticsSum = 215,
};
// One step of the statistics function `function` over the value number `index` (from 0): sum and
// average add the value; the average deviation adds |value - parameter|; the geometric mean starts
// at 1 and multiplies by value^(1 / parameter); the harmonic mean adds 1 / value; max and min keep
// the first value and every greater (smaller) one; the variances and standard deviations add
// (value - parameter)^2; the median stores the value as a number at position `index` of the mutable
// list `values` (replacing what is there, or appended when the list is shorter). Other ids do
// nothing. False, with the list unchanged, only when the median's number cannot be stored.
bool ZtMathAccumulate(uint16_t function, double value, double parameter, uint32_t index,
                      double& x_accumulator, ZtProperListRef values);

// Whether `reference` names an object called `name` of chunk type `type` (an object type code): the
// name itself, compared without regard to case, or the type's name, any text, then the name in
// double quotes (caseless too), followed by anything. False when either text is empty.
bool ZtObjectMatchesReference(ZtStringRef name, ZtStringRef reference, uint32_t type);

// Removes the first entry of a front- or back-script ring that is marked removed and deletes it; the
// head moves on (or becomes null) when that entry was the head. False when no entry is marked.
bool ZtUtilRemoveFirstMarked(ZtScriptListEntry*& x_head);

// Ends the playing audio clip: it stops being current, the current card of the stack that started
// it (when known) receives "playStopped" with the clip's name, and a clip made for one playback is
// deleted. Nothing when no clip is playing.
void ZtAudioFinishCurrentClip();

// Tells the stack's attachments that the tool changed (code 3); answers true to go on visiting.
bool ZtUtilToolChangedCallback(ZtStack* stack, void* data);
// Makes a tool current: tool number `index`, or with index 0 the tool whose name begins with the
// same three characters as `name` (error 61 on the context for a shorter name, one that matches no
// tool or an index past the last tool). Choosing the current tool changes nothing. Otherwise the old
// tool's editing ends (paint edit, undo list, selection, floating selection, keyboard focus), the
// cursor, idle messages and menu bar follow the new tool, every open stack, player and stack
// attachment is told, and the context's object receives "newTool" with the tool's name. False on
// error.
bool ZtEngineChooseTool(ZtExecContext& context, ZtStringRef name, uint32_t index);
