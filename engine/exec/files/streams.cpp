// The Files module: reading, writing and seeking the streams of open files, drivers, processes and
// the standard streams. A read blocks the running handler: when data is missing it waits in slices
// of a quarter second, without dispatching, until the data comes, the stream ends, the time-out
// runs out or the user aborts.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/files.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/script/exec_context.h"
#include "engine/system/io_tables.h"
#include "engine/system/system.h"

namespace {

// Read statuses.
constexpr uint32_t kNormal = 0;
constexpr uint32_t kError = 2;
constexpr uint32_t kEnd = 3;
constexpr uint32_t kTimedOut = 4;

constexpr double kWaitSlice = 0.25;

ZtSystemFileHandle* s_standard_streams[3] = {nullptr, nullptr, nullptr};

// Lack of memory stops the script without an error entry.
void StopForMemory(ZtExecContext& context)
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
}

// One read of one statement: the stream, how its text is encoded, the process behind it (or -1),
// the time left and the status of the last step. Units given back by an earlier read come first.
struct ReadSource
{
    ZtExecContext* context;
    ZtSystemFileHandle* stream;
    uint32_t encoding;
    int32_t process;
    double remaining;
    uint32_t status;
    bool aborted;
    std::u16string pending;
    // A stream over a block of memory (a mapped file) is read straight from its block, and moved to
    // where the read ended when it is done.
    ZtMemoryFileHandle* memory;
    const uint8_t* block;
    size_t length;
    size_t position;
    bool hit_end;
    // What the read took is native text holding no CR, whose line endings need no change.
    bool without_returns = false;
};

bool IsBinary(const ReadSource& source)
{
    return source.encoding == kZtFileEncodingBinary;
}

bool ProcessEnded(const ReadSource& source)
{
    return source.process >= 0 &&
           (source.process >= int32_t(g_processCount) || g_processes[source.process].process_id == 0);
}

// ZtFileRead, with the end of a pipe (which the pipe reports as a failed read) counted as the end.
uint32_t ReadSome(ZtSystemFileHandle* stream, void* buffer, uint64_t count, uint64_t& r_read)
{
    uint32_t status = ZtFileRead(buffer, count, stream, r_read);
    if (status == kError && stream != nullptr && stream->IsExhausted()) status = kEnd;
    return status;
}

uint32_t SourceRead(ReadSource& source, void* buffer, uint64_t count, uint64_t& r_read)
{
    if (source.memory == nullptr) return ReadSome(source.stream, buffer, count, r_read);
    r_read = 0;
    if (g_outOfMemoryAbort) return kError;
    size_t left = source.length - source.position;
    size_t delivered = count < left ? size_t(count) : left;
    if (delivered != 0) std::memcpy(buffer, source.block + source.position, delivered);
    source.position += delivered;
    r_read = delivered;
    if (delivered == count) return kNormal;
    source.hit_end = true;
    return kEnd;
}

void SourcePutBack(ReadSource& source, uint8_t byte)
{
    if (source.memory == nullptr) {
        ZtFilePutBack(byte, source.stream);
        return;
    }
    if (source.position != 0) source.position -= 1;
    source.hit_end = false;
}

// Leaves a memory stream where the read ended, at its end as a read past it leaves it.
void SourceSync(ReadSource& source)
{
    if (source.memory == nullptr) return;
    source.memory->Seek(int64_t(source.position), kZtFileSeekFromStart);
    if (source.hit_end) {
        uint8_t byte;
        uint64_t read = 0;
        source.memory->Read(&byte, 1, read);
    }
}

// Waits one slice without dispatching: true when the user aborted.
bool WaitSlice()
{
    if (g_screen != nullptr) return g_screen->Wait(kWaitSlice, false, false);
    ZtSystemSleep(kWaitSlice);
    return false;
}

// Run when a step got less than it asked for: true when the step is to be tried again. A read error
// stays an error, so a script never takes cut data for a whole file.
bool ZtFilesReadWaitStep(ReadSource& source)
{
    if (source.process >= 0) ZtSystemCheckProcesses();
    if (source.status == kError) return false;
    if ((source.status == kEnd && source.process < 0) || ProcessEnded(source)) {
        source.status = kEnd;
        return false;
    }
    source.remaining -= kWaitSlice;
    if (source.remaining < 0) {
        source.status = kTimedOut;
        return false;
    }
    if (WaitSlice()) {
        source.context->Throw(470);
        source.status = kError;
        source.aborted = true;
        return false;
    }
    source.status = kNormal;
    return true;
}

// Reads one byte, waiting for it when `wait` is set.
bool ReadByte(ReadSource& source, uint8_t& r_byte, bool wait)
{
    if (source.memory != nullptr && source.position < source.length && !g_outOfMemoryAbort) {
        r_byte = source.block[source.position++];
        source.status = kNormal;
        return true;
    }
    for (;;) {
        uint64_t read = 0;
        uint32_t status = SourceRead(source, &r_byte, 1, read);
        if (read == 1) {
            source.status = kNormal;
            return true;
        }
        source.status = status;
        if (!wait || !ZtFilesReadWaitStep(source)) return false;
    }
}

void AppendCodepoint(std::u16string& x_text, uint32_t codepoint)
{
    if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) codepoint = 0xFFFD;
    if (codepoint >= 0x10000) {
        codepoint -= 0x10000;
        x_text += char16_t(0xD800 + (codepoint >> 10));
        x_text += char16_t(0xDC00 + (codepoint & 0x3FF));
    } else {
        x_text += char16_t(codepoint);
    }
}

bool IsBigEndian(uint32_t encoding)
{
    return encoding == kZtFileEncodingUtf16Be || encoding == kZtFileEncodingUtf32Be;
}

// One UTF-8 sequence: a lead byte that cannot start one is skipped; a sequence cut by a byte that
// can only lead, by the end or by a time-out is U+FFFD, and the cutting byte starts the next one.
uint32_t ReadUtf8Sequence(ReadSource& source, std::u16string& x_text, bool wait)
{
    uint8_t lead;
    for (;;) {
        if (!ReadByte(source, lead, wait)) return 0;
        if (lead < 0x80) {
            x_text += char16_t(lead);
            return 1;
        }
        if (lead >= 0xC0 && lead <= 0xFD) break;
    }
    uint32_t length = lead >= 0xFC ? 6 : lead >= 0xF8 ? 5 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char bytes[6] = {char(lead)};
    for (uint32_t i = 1; i < length; ++i) {
        uint8_t next;
        if (!ReadByte(source, next, wait)) {
            x_text += char16_t(0xFFFD);
            return 1;
        }
        if (next >= 0xC0) {
            SourcePutBack(source, next);
            x_text += char16_t(0xFFFD);
            return 1;
        }
        bytes[i] = char(next);
    }
    ZtChar units[2];
    uint32_t made = ZtUnicodeCharsMapFromUTF8(bytes, length, units, 2);
    if (made == 0) {
        x_text += char16_t(0xFFFD);
        return 1;
    }
    for (uint32_t i = 0; i < made; ++i)
        x_text += char16_t(units[i]);
    return made;
}

// One step of a text stream: appends what it decodes and answers the number of units appended.
uint32_t ReadTextUnit(ReadSource& source, std::u16string& x_text, bool wait)
{
    if (!source.pending.empty()) {
        uint32_t count = uint32_t(source.pending.size());
        x_text += source.pending;
        source.pending.clear();
        return count;
    }
    switch (source.encoding) {
    case kZtFileEncodingNative: {
        uint8_t byte;
        if (!ReadByte(source, byte, wait)) return 0;
        x_text += char16_t(ZtUnicodeCharMapFromNative(ZtNativeChar(byte)));
        return 1;
    }
    case kZtFileEncodingUtf8:
        return ReadUtf8Sequence(source, x_text, wait);
    case kZtFileEncodingUtf16:
    case kZtFileEncodingUtf16Le:
    case kZtFileEncodingUtf16Be: {
        uint8_t first, second;
        if (!ReadByte(source, first, wait)) return 0;
        if (!ReadByte(source, second, wait)) {
            // A last odd byte is a unit of its own.
            x_text += char16_t(first);
            return 1;
        }
        x_text += IsBigEndian(source.encoding) ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
        return 1;
    }
    case kZtFileEncodingUtf32:
    case kZtFileEncodingUtf32Le:
    case kZtFileEncodingUtf32Be: {
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            if (!ReadByte(source, bytes[i], wait)) return 0;
        uint32_t codepoint = IsBigEndian(source.encoding)
                                 ? uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]
                                 : uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
        size_t before = x_text.size();
        AppendCodepoint(x_text, codepoint);
        return uint32_t(x_text.size() - before);
    }
    default:
        source.status = kError;
        return 0;
    }
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The code point whose units end just before `end`.
uint32_t CodepointBefore(const std::u16string& text, size_t end)
{
    char16_t last = text[end - 1];
    if (last >= 0xDC00 && last <= 0xDFFF && end >= 2 && IsHighSurrogate(text[end - 2]))
        return ZtUnicodeSurrogatesToCodepoint(text[end - 2], last);
    return last;
}

uint32_t CodepointAt(const std::u16string& text, size_t index)
{
    if (IsHighSurrogate(text[index]) && index + 1 < text.size())
        return ZtUnicodeSurrogatesToCodepoint(text[index], text[index + 1]);
    return text[index];
}

// The code point at `x_position`, reading it when the text holds none there; moves the position to
// its end.
bool ReadCodepoint(ReadSource& source, std::u16string& x_text, size_t& x_position, bool wait)
{
    if (x_position >= x_text.size() && ReadTextUnit(source, x_text, wait) == 0) return false;
    if (!IsHighSurrogate(x_text[x_position]) || x_position + 1 < x_text.size()) {
        x_position += IsHighSurrogate(x_text[x_position]) ? 2 : 1;
        return true;
    }
    x_position += ReadTextUnit(source, x_text, wait) != 0 ? 2 : 1;
    return true;
}

// One character (grapheme cluster): code points are read until one begins the next character,
// which stays in the text beyond the new position.
bool ReadCharacter(ReadSource& source, std::u16string& x_text, size_t& x_position, bool wait)
{
    if (!ReadCodepoint(source, x_text, x_position, wait)) return false;
    for (;;) {
        size_t end = x_position;
        if (!ReadCodepoint(source, x_text, x_position, wait)) {
            if (source.status == kEnd) source.status = kNormal;
            x_position = end;
            return true;
        }
        if (ZtUnicodeIsGraphemeClusterBoundary(CodepointBefore(x_text, end), CodepointAt(x_text, end))) {
            x_position = end;
            return true;
        }
    }
}

bool MakeTextValue(const std::u16string& text, size_t length, ZtValueRef& r_value)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(length), string))
        return false;
    r_value = string;
    return true;
}

// Keeps what a text read decoded beyond its end for the next read of the entry.
void KeepLookAhead(ReadSource& source, const std::u16string& text, size_t end, ZtChar* look_ahead,
                   uint8_t& r_count)
{
    r_count = 0;
    // Most reads decode nothing beyond what they take.
    if (end >= text.size() && source.pending.empty()) return;
    std::u16string rest = text.substr(end < text.size() ? end : text.size()) + source.pending;
    for (size_t i = 0; i < rest.size() && r_count < 4; ++i)
        look_ahead[r_count++] = rest[i];
}

// Reads count characters or code points of a text stream.
bool ZtFilesReadTextFor(ReadSource& source, uint32_t count, uint32_t unit, std::u16string& x_text,
                        size_t& r_end)
{
    r_end = 0;
    if (unit != kZtFileUnitCharacter && unit != kZtFileUnitCodepoint) {
        source.status = kError;
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        bool read = unit == kZtFileUnitCharacter ? ReadCharacter(source, x_text, r_end, true)
                                                 : ReadCodepoint(source, x_text, r_end, true);
        if (!read) break;
    }
    return true;
}

// The NFC form of a few units: most text is stable on its own and costs nothing.
bool AppendNormalized(std::u16string& x_buffer, const std::u16string& text, size_t start, size_t end)
{
    bool stable = true;
    for (size_t i = start; i < end; ++i)
        stable = stable && text[i] < 0x300;
    if (stable) {
        x_buffer.append(text, start, end - start);
        return true;
    }
    ZtStringRef piece = nullptr, normalized = nullptr;
    if (!ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data() + start), uint32_t(end - start),
                                 piece))
        return false;
    bool made = ZtStringNormalizedCopyNFC(piece, normalized);
    ZtValueRelease(piece);
    if (!made) return false;
    for (uint32_t i = 0; i < ZtStringGetLength(normalized); ++i)
        x_buffer += char16_t(ZtStringGetCharAtIndex(normalized, i));
    ZtValueRelease(normalized);
    return true;
}

// Joins a CR that ended a line with the LF after it. The LF may already be in the text; otherwise
// one unit of the stream's encoding is read: an LF is taken, anything else given back whole.
void JoinCarriageReturn(ReadSource& source, std::u16string& x_text, size_t cr_index, size_t end)
{
    if (end < x_text.size()) {
        if (x_text[end] == u'\n') x_text.erase(end, 1);
        return;
    }
    if (!source.pending.empty()) {
        if (source.pending[0] == u'\n') {
            source.pending.erase(0, 1);
            x_text[cr_index] = u'\n';
        }
        return;
    }
    uint32_t width = source.encoding == kZtFileEncodingNative || source.encoding == kZtFileEncodingUtf8 ? 1
                     : source.encoding <= kZtFileEncodingUtf16Be                                          ? 2
                                                                                                          : 4;
    uint8_t bytes[4];
    uint64_t read = 0;
    SourceRead(source, bytes, width, read);
    if (read == 0) return;
    if (read < width) {
        // Only a cut unit is left: the byte that came back goes back, the rest is lost to the end.
        SourcePutBack(source, bytes[0]);
        return;
    }
    uint32_t value = width == 1 ? bytes[0]
                     : width == 2
                         ? (IsBigEndian(source.encoding) ? uint32_t(bytes[0] << 8 | bytes[1])
                                                         : uint32_t(bytes[1] << 8 | bytes[0]))
                         : (IsBigEndian(source.encoding)
                                ? uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]
                                : uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 |
                                      bytes[0]);
    if (value == '\n') {
        x_text[cr_index] = u'\n';
    } else if (width == 1) {
        SourcePutBack(source, bytes[0]);
    } else {
        AppendCodepoint(source.pending, value);
    }
}

// Whether a sentinel read can take the bytes of a stream held in memory in runs: the stream is
// decoded a byte or a short UTF-8 sequence at a time, nothing was given back, and the sentinel is
// empty or one ASCII unit, so that every unit a run takes is its own composed form and no match.
bool TakesRuns(const ReadSource& source, size_t sentinel_length, char16_t sentinel_unit, bool words)
{
    return source.memory != nullptr && !words && source.pending.empty() && !g_outOfMemoryAbort &&
           (source.encoding == kZtFileEncodingNative || source.encoding == kZtFileEncodingUtf8) &&
           (sentinel_length == 0 || (sentinel_length == 1 && sentinel_unit < 0x80));
}

// The first byte of [at, end) at or above 0x80, or end: eight bytes at a time.
const uint8_t* FirstHighByte(const uint8_t* at, const uint8_t* end)
{
    while (end - at >= 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        if ((word & 0x8080808080808080u) != 0) break;
        at += 8;
    }
    while (at != end && *at < 0x80)
        ++at;
    return at;
}

void AppendWidened(std::u16string& x_text, const uint8_t* start, const uint8_t* end)
{
    size_t base = x_text.size();
    x_text.resize(base + size_t(end - start));
    char16_t* units = x_text.data() + base;
    for (size_t i = 0, count = size_t(end - start); i < count; ++i)
        units[i] = char16_t(start[i]);
}

// Where the next byte that can end a run lies in a block: the sentinel's byte, a CR when lines end
// at LF, or the end. It is found once and kept while the read has not passed it, so that a text
// that falls back to the unit-by-unit reader often is not searched again and again.
struct RunLimit
{
    size_t at = 0;
    bool known = false;
};

// Takes the bytes at the block's position in runs while `x_count` is above 0, as the unit-by-unit
// reader would take them: bytes that decode to code points below U+0300 (each its own composed
// form), the sentinel's byte counting one, and a CR when lines end at LF counting one and joined
// with an LF after it. Stops at the end and before any other byte, which the unit-by-unit reader
// takes next.
void TakeRuns(ReadSource& source, int stop, int carriage_return, RunLimit& x_limit, uint32_t& x_count,
              std::u16string& x_text)
{
    const uint8_t* block = source.block;
    const uint8_t* at = block + source.position;
    const uint8_t* end = block + source.length;
    while (x_count > 0 && at != end) {
        if (!x_limit.known || block + x_limit.at < at) {
            const uint8_t* limit = end;
            if (stop >= 0)
                if (const void* hit = std::memchr(at, stop, size_t(end - at)))
                    limit = static_cast<const uint8_t*>(hit);
            if (carriage_return >= 0)
                if (const void* hit = std::memchr(at, carriage_return, size_t(limit - at)))
                    limit = static_cast<const uint8_t*>(hit);
            x_limit.at = size_t(limit - block);
            x_limit.known = true;
        }
        const uint8_t* limit = block + x_limit.at;
        while (at != limit) {
            const uint8_t* high = FirstHighByte(at, limit);
            AppendWidened(x_text, at, high);
            at = high;
            if (at == limit) break;
            if (source.encoding == kZtFileEncodingNative) {
                char16_t unit = char16_t(ZtUnicodeCharMapFromNative(ZtNativeChar(*at)));
                if (unit >= 0x300) break;
                x_text += unit;
                at += 1;
            } else {
                // Lead bytes C2 to CB with a continuation make the code points 0x80 to 0x2FF.
                if (*at < 0xC2 || *at > 0xCB || at + 1 == limit || (at[1] & 0xC0) != 0x80) break;
                x_text += char16_t((at[0] & 0x1F) << 6 | (at[1] & 0x3F));
                at += 2;
            }
        }
        if (at != limit || at == end) break;
        bool is_return = *at == carriage_return;
        x_text += char16_t(*at++);
        x_count -= 1;
        if (!is_return) continue;
        // A CR is joined with the LF after it; a CR at the very end looks past it, as a read of one
        // more byte would.
        if (at == end) {
            source.hit_end = true;
        } else if (*at == '\n') {
            x_text.back() = u'\n';
            at += 1;
        }
    }
    source.position = size_t(at - block);
}

// Reads code points of a text stream until the sentinel has come `count` times (or, in word mode,
// until `count` words have ended with a blank).
bool ZtFilesReadTextUntil(ReadSource& source, uint32_t count, const std::u16string& raw_sentinel, bool words,
                          std::u16string& x_text, size_t& r_end)
{
    r_end = 0;
    if (source.encoding == kZtFileEncodingText || source.encoding > kZtFileEncodingUtf32Be) {
        source.status = kError;
        return true;
    }
    std::u16string sentinel;
    if (!AppendNormalized(sentinel, raw_sentinel, 0, raw_sentinel.size())) return false;
    bool wait = !raw_sentinel.empty() || words;
    std::u16string normalized;
    bool blank = true;
    bool runs = TakesRuns(source, sentinel.size(), sentinel.empty() ? 0 : sentinel[0], words);
    int stop = sentinel.empty() ? -1 : int(sentinel[0]);
    int carriage_return = stop == '\n' ? '\r' : -1;
    RunLimit limit;
    while (count > 0) {
        if (runs && r_end == x_text.size() && source.pending.empty()) {
            TakeRuns(source, stop, carriage_return, limit, count, x_text);
            r_end = x_text.size();
            if (count == 0) break;
        }
        size_t start = r_end;
        if (!ReadCodepoint(source, x_text, r_end, wait)) break;
        if (words) {
            if (!ZtUnicodeIsWhitespace(x_text[start]))
                blank = false;
            else if (!blank) {
                count -= 1;
                blank = true;
            }
            continue;
        }
        if (sentinel.empty()) continue;
        // A one-unit sentinel needs only the code point's last unit, which a unit below U+0300 is
        // in its composed form.
        if (sentinel.size() == 1 && r_end == start + 1 && x_text[start] < 0x300) {
            normalized.assign(1, x_text[start]);
        } else if (!AppendNormalized(normalized, x_text, start, r_end)) {
            return false;
        }
        if (normalized.size() >= sentinel.size() &&
            normalized.compare(normalized.size() - sentinel.size(), sentinel.size(), sentinel) == 0) {
            count -= 1;
        } else if (x_text[start] == u'\r' && sentinel[0] == u'\n') {
            count -= 1;
            if (sentinel.size() == 1) JoinCarriageReturn(source, x_text, start, r_end);
        }
        // Only the tail is ever compared.
        if (normalized.size() > 4096) normalized.erase(0, normalized.size() - sentinel.size());
    }
    return true;
}

// Reads bytes of a native or binary stream until the sentinel's native bytes have come `count`
// times (in word mode, until `count` words have ended with a C-locale blank).
bool ZtFilesReadBinaryUntil(ReadSource& source, uint32_t count, const std::string& sentinel, bool words,
                            std::string& r_bytes)
{
    r_bytes.clear();
    if (source.memory != nullptr && !words && !sentinel.empty()) {
        // Straight through the block: each occurrence of the sentinel's last byte is where a match
        // can end, as the byte-by-byte comparison below finds it.
        const uint8_t last = uint8_t(sentinel.back());
        while (count > 0) {
            const uint8_t* start = source.block + source.position;
            size_t left = source.length - source.position;
            const void* hit = left != 0 ? std::memchr(start, last, left) : nullptr;
            if (hit == nullptr) {
                r_bytes.append(reinterpret_cast<const char*>(start), left);
                source.position = source.length;
                source.hit_end = true;
                source.status = kEnd;
                return true;
            }
            size_t taken = size_t(static_cast<const uint8_t*>(hit) - start) + 1;
            r_bytes.append(reinterpret_cast<const char*>(start), taken);
            source.position += taken;
            if (r_bytes.size() >= sentinel.size() &&
                r_bytes.compare(r_bytes.size() - sentinel.size(), sentinel.size(), sentinel) == 0)
                count -= 1;
        }
        source.status = kNormal;
        return true;
    }
    bool blank = true;
    size_t step = sentinel.empty() && !words ? 512 : 1;
    char buffer[512];
    while (count > 0) {
        uint64_t read = 0;
        uint32_t status = SourceRead(source, buffer, step, read);
        r_bytes.append(buffer, size_t(read));
        if (read < step) {
            source.status = status;
            if (sentinel.empty() && !words) {
                if (status != kError) source.status = kEnd;
                break;
            }
            if (read == 0) {
                if (!ZtFilesReadWaitStep(source)) break;
                continue;
            }
        }
        source.status = kNormal;
        if (words) {
            char last = r_bytes.back();
            bool is_blank = last == ' ' || (last >= '\t' && last <= '\r');
            if (!is_blank)
                blank = false;
            else if (!blank) {
                count -= 1;
                blank = true;
            }
        } else if (!sentinel.empty() && r_bytes.size() >= sentinel.size() &&
                   r_bytes.compare(r_bytes.size() - sentinel.size(), sentinel.size(), sentinel) == 0) {
            count -= 1;
        }
    }
    return true;
}

uint32_t UnitSize(uint32_t unit)
{
    switch (unit) {
    case kZtFileUnitByte:
    case kZtFileUnitCharacter:
    case kZtFileUnitCodepoint:
    case kZtFileUnitCodeunit:
    case kZtFileUnitInt1:
    case kZtFileUnitUInt1:
        return 1;
    case kZtFileUnitInt2:
    case kZtFileUnitUInt2:
        return 2;
    case kZtFileUnitInt4:
    case kZtFileUnitUInt4:
    case kZtFileUnitReal4:
        return 4;
    case kZtFileUnitInt8:
    case kZtFileUnitUInt8:
    case kZtFileUnitReal8:
        return 8;
    default:
        return 0;
    }
}

bool IsTextByteUnit(uint32_t unit)
{
    return unit == kZtFileUnitByte || unit == kZtFileUnitCharacter || unit == kZtFileUnitCodepoint ||
           unit == kZtFileUnitCodeunit;
}

// Appends one value of a numeric unit, taken from host-order (little-endian) bytes.
bool AppendNumber(ZtStringRef list, uint32_t unit, const uint8_t* bytes)
{
    uint64_t raw = 0;
    uint32_t size = UnitSize(unit);
    for (uint32_t i = 0; i < size; ++i)
        raw |= uint64_t(bytes[i]) << (8 * i);
    switch (unit) {
    case kZtFileUnitInt1:
        return ZtStringAppendFormat(list, "%d", int(int8_t(uint8_t(raw))));
    case kZtFileUnitInt2:
        return ZtStringAppendFormat(list, "%d", int(int16_t(uint16_t(raw))));
    case kZtFileUnitInt4:
        return ZtStringAppendFormat(list, "%d", int(int32_t(uint32_t(raw))));
    case kZtFileUnitInt8:
        return ZtStringAppendFormat(list, "%lld", static_cast<long long>(int64_t(raw)));
    case kZtFileUnitReal4: {
        float value;
        uint32_t bits = uint32_t(raw);
        std::memcpy(&value, &bits, 4);
        return ZtStringAppendFormat(list, "%f", double(value));
    }
    case kZtFileUnitReal8: {
        double value;
        std::memcpy(&value, &raw, 8);
        return ZtStringAppendFormat(list, "%lf", value);
    }
    default:
        return ZtStringAppendFormat(list, "%llu", static_cast<unsigned long long>(raw));
    }
}

// Reads count fixed-size units of a native or binary stream: the bytes of the 1-byte units, or the
// numbers joined by ",". Values beyond what could be read are 0.
bool ZtFilesReadBinaryFor(ReadSource& source, uint32_t count, uint32_t unit, ZtValueRef& r_value)
{
    r_value = nullptr;
    uint32_t size = UnitSize(unit);
    if ((source.encoding != kZtFileEncodingNative && !IsBinary(source)) || size == 0) {
        source.status = kError;
        return true;
    }
    uint64_t wanted = uint64_t(count) * size;
    std::vector<uint8_t> bytes;
    uint64_t have = 0;
    while (have < wanted) {
        uint64_t piece = wanted - have < 65536 ? wanted - have : 65536;
        bytes.resize(size_t(have + piece));
        uint64_t read = 0;
        uint32_t status = SourceRead(source, bytes.data() + have, piece, read);
        have += read;
        if (read == piece) {
            source.status = kNormal;
            continue;
        }
        source.status = status;
        if (!ZtFilesReadWaitStep(source)) break;
    }
    bytes.resize(size_t(have));
    if (IsTextByteUnit(unit)) {
        if (IsBinary(source)) {
            ZtDataRef data = nullptr;
            if (!ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data)) return false;
            r_value = data;
            return true;
        }
        ZtStringRef string = nullptr;
        if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes.data()),
                                           uint32_t(bytes.size()), string))
            return false;
        r_value = string;
        return true;
    }
    ZtStringRef list = nullptr;
    if (!ZtStringCreateMutable(0, list)) return false;
    uint8_t zero[8] = {};
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* value = (i + 1) * size <= have ? bytes.data() + i * size : zero;
        if ((i != 0 && !ZtStringAppendChar(list, ',')) || !AppendNumber(list, unit, value)) {
            ZtValueRelease(list);
            return false;
        }
    }
    r_value = list;
    return true;
}

std::u16string Units(ZtStringRef string)
{
    std::u16string units(ZtStringGetLength(string), u'\0');
    if (!units.empty()) ZtStringGetChars(string, ZtRange{0, uint32_t(units.size())}, reinterpret_cast<ZtChar*>(units.data()));
    return units;
}

std::string NativeBytes(ZtStringRef string)
{
    std::string bytes(ZtStringGetLength(string), '\0');
    if (!bytes.empty())
        ZtStringGetNativeChars(string, ZtRange{0, uint32_t(bytes.size())},
                               reinterpret_cast<ZtNativeChar*>(bytes.data()));
    return bytes;
}

// Native text gathered by a read: a line fits the inline buffer, so most reads allocate nothing
// beyond the string they make.
class NativeText
{
public:
    void Append(const void* bytes, size_t count)
    {
        if (m_heap.empty() && m_size + count <= sizeof m_inline) {
            std::memcpy(m_inline + m_size, bytes, count);
        } else {
            if (m_heap.empty()) m_heap.assign(m_inline, m_size);
            m_heap.append(static_cast<const char*>(bytes), count);
        }
        m_size += count;
    }
    void Append(char byte) { Append(&byte, 1); }
    const char* Data() const { return m_heap.empty() ? m_inline : m_heap.data(); }
    size_t Size() const { return m_size; }

private:
    char m_inline[256];
    size_t m_size = 0;
    std::string m_heap;
};

// Appends the native bytes of [at, end) of a native or UTF-8 block: native bytes as they are (each
// stands for a composed code point that no ASCII sentinel matches), UTF-8 ASCII as it is and the
// two-byte sequences of U+00A0 to U+00FF as their native bytes. False at any other UTF-8 sequence.
bool AppendNativeBytes(uint32_t encoding, const uint8_t* at, const uint8_t* end, NativeText& x_text)
{
    if (encoding == kZtFileEncodingNative) {
        x_text.Append(at, size_t(end - at));
        return true;
    }
    for (;;) {
        const uint8_t* high = FirstHighByte(at, end);
        x_text.Append(at, size_t(high - at));
        if (high == end) return true;
        if (end - high < 2 || (high[1] & 0xC0) != 0x80) return false;
        uint32_t codepoint = uint32_t(high[0] & 0x1F) << 6 | (high[1] & 0x3F);
        if ((high[0] & 0xE0) != 0xC0 || codepoint < 0xA0 || codepoint > 0xFF) return false;
        x_text.Append(char(codepoint));
        at = high + 2;
    }
}

// A sentinel read of text held in memory that is native text, as most lines of mapped files are,
// made straight from the block's bytes as the unit-by-unit reader would make it: the sentinel's
// byte counts one; when lines end at LF a CR counts one and a CR LF becomes LF. `r_taken` stays
// false, and nothing is taken, when what the read would take holds UTF-8 beyond U+00FF.
bool TakeNativeFromBlock(ReadSource& source, uint32_t count, ZtStringRef sentinel, bool words, bool& r_taken,
                         ZtValueRef& r_value)
{
    r_taken = false;
    uint32_t length = ZtStringGetLength(sentinel);
    char16_t unit = length != 0 ? char16_t(ZtStringGetCharAtIndex(sentinel, 0)) : 0;
    if (!TakesRuns(source, length, unit, words)) return true;
    int stop = length == 0 ? -1 : int(unit);
    int carriage_return = stop == '\n' ? '\r' : -1;
    const uint8_t* end = source.block + source.length;
    const uint8_t* at = source.block + source.position;
    bool cut_return = false;
    // Runs end at every CR when lines end at LF, so only a CR kept on its own is in the text then.
    bool returns = carriage_return < 0;
    if (count == 1 && stop >= 0 && at != end) {
        // The usual line: one run of plain bytes that ends with the sentinel is made into the text
        // straight from the block, as the loop below would make it.
        const auto* hit = static_cast<const uint8_t*>(std::memchr(at, stop, size_t(end - at)));
        if (hit != nullptr && (returns || std::memchr(at, carriage_return, size_t(hit - at)) == nullptr) &&
            (source.encoding == kZtFileEncodingNative || FirstHighByte(at, hit) == hit)) {
            ZtStringRef text = nullptr;
            if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(at), uint32_t(hit + 1 - at),
                                               text))
                return false;
            source.position = size_t(hit + 1 - source.block);
            source.status = kNormal;
            source.hit_end = false;
            source.without_returns = !returns;
            r_value = text;
            r_taken = true;
            return true;
        }
    }
    NativeText bytes;
    while (count > 0 && at != end) {
        const uint8_t* limit = end;
        if (stop >= 0)
            if (const void* hit = std::memchr(at, stop, size_t(end - at)))
                limit = static_cast<const uint8_t*>(hit);
        if (carriage_return >= 0)
            if (const void* hit = std::memchr(at, carriage_return, size_t(limit - at)))
                limit = static_cast<const uint8_t*>(hit);
        if (!AppendNativeBytes(source.encoding, at, limit, bytes)) return true;
        at = limit;
        if (at == end) break;
        count -= 1;
        at += 1;
        if (*limit != carriage_return) {
            bytes.Append(char(*limit));
        } else if (at != end && *at == '\n') {
            bytes.Append('\n');
            at += 1;
        } else {
            // A CR at the very end looks past it, as a read of one more byte would.
            bytes.Append('\r');
            returns = true;
            cut_return = at == end;
        }
    }
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes.Data()),
                                       uint32_t(bytes.Size()), text))
        return false;
    source.position = size_t(at - source.block);
    source.status = count > 0 ? kEnd : kNormal;
    source.hit_end = count > 0 || cut_return;
    source.without_returns = !returns;
    r_value = text;
    r_taken = true;
    return true;
}

// A sentinel read of one kind or another, for the unit read by sentinels (items, lines, words).
bool ZtFilesReadUntil(ReadSource& source, uint32_t count, ZtStringRef sentinel, bool words,
                      ZtValueRef& r_value, std::u16string& x_text, size_t& r_end)
{
    r_value = nullptr;
    if (IsBinary(source)) {
        std::string bytes;
        if (!ZtFilesReadBinaryUntil(source, count, NativeBytes(sentinel), words, bytes)) return false;
        ZtDataRef data = nullptr;
        if (!ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data)) return false;
        r_value = data;
        return true;
    }
    bool taken;
    if (!TakeNativeFromBlock(source, count, sentinel, words, taken, r_value)) return false;
    if (taken) return true;
    if (!ZtFilesReadTextUntil(source, count, Units(sentinel), words, x_text, r_end)) return false;
    return MakeTextValue(x_text, r_end, r_value);
}

bool ZtFilesReadFor(ReadSource& source, uint32_t count, uint32_t unit, ZtValueRef& r_value,
                    std::u16string& x_text, size_t& r_end)
{
    r_value = nullptr;
    switch (unit) {
    case kZtFileUnitItem: {
        static const ZtStringRef s_comma = ZtSTR(",");
        return ZtFilesReadUntil(source, count, s_comma, false, r_value, x_text, r_end);
    }
    case kZtFileUnitLine: {
        static const ZtStringRef s_line_feed = ZtSTR("\n");
        return ZtFilesReadUntil(source, count, s_line_feed, false, r_value, x_text, r_end);
    }
    case kZtFileUnitWord: {
        static const ZtStringRef s_blank = ZtSTR(" ");
        return ZtFilesReadUntil(source, count, s_blank, true, r_value, x_text, r_end);
    }
    default:
        break;
    }
    if (source.encoding == kZtFileEncodingNative || IsBinary(source))
        return ZtFilesReadBinaryFor(source, count, unit, r_value);
    if (!ZtFilesReadTextFor(source, count, unit, x_text, r_end)) return false;
    return MakeTextValue(x_text, r_end, r_value);
}

bool IsEofSentinel(ZtStringRef sentinel)
{
    return sentinel != nullptr && ZtStringGetLength(sentinel) == 1 && ZtStringGetCharAtIndex(sentinel, 0) == kZtFileEofChar;
}

// The rest of a file at once, decoded as a whole unless it is binary.
bool ReadRemaining(ReadSource& source, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtDataRef data = nullptr;
    if (ZtIOReadRemainingData(source.stream, data) != 0) {
        ZtValueRelease(data);
        source.status = kError;
        return true;
    }
    source.status = kEnd;
    if (IsBinary(source)) {
        r_value = data;
        return true;
    }
    ZtStringRef text = nullptr;
    if (!ZtStringDecodeAndRelease(data, ZtIOFileEncodingToStringEncoding(source.encoding), false, text)) {
        ZtValueRelease(data);
        source.status = kError;
        return true;
    }
    if (!source.pending.empty()) {
        ZtStringRef joined = nullptr;
        bool made = ZtStringMutableCopyAndRelease(text, joined);
        if (!made) {
            ZtValueRelease(text);
            return false;
        }
        made = ZtStringPrependChars(joined, reinterpret_cast<const ZtChar*>(source.pending.data()),
                                    uint32_t(source.pending.size()));
        source.pending.clear();
        text = joined;
        if (!made) {
            ZtValueRelease(text);
            return false;
        }
    }
    r_value = text;
    return true;
}

const char* ReadResultText(uint32_t status)
{
    switch (status) {
    case kError:
        return "error reading file";
    case kEnd:
        return "eof";
    case kTimedOut:
        return "timed out";
    default:
        return nullptr;
    }
}

// Puts the outcome into "the result" and what was read into "it": data unchanged, text with its
// line endings made LF.
void ZtFilesFinishRead(ReadSource& source, bool made, ZtValueRef value)
{
    ZtExecContext& context = *source.context;
    if (!made) {
        ZtValueRelease(value);
        StopForMemory(context);
        return;
    }
    if (source.aborted) {
        ZtValueRelease(value);
        context.SetItToEmpty();
        return;
    }
    if (const char* text = ReadResultText(source.status))
        context.SetTheResultToCString(text);
    else
        context.SetTheResultToEmpty();
    if (value == nullptr) {
        context.SetItToEmpty();
        return;
    }
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeString && !source.without_returns) {
        ZtStringRef normalized = nullptr;
        if (!ZtTextNormalizeLineEndings(static_cast<ZtStringRef>(value), normalized)) {
            ZtValueRelease(value);
            StopForMemory(context);
            return;
        }
        ZtValueRelease(value);
        value = normalized;
    }
    // "it" takes the reference that was read, with no copy of its own.
    ZtExecValue slot = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(slot, value);
    context.SetItToExecValue(slot);
}

double TimeoutSeconds(double timeout, uint32_t time_unit)
{
    if (time_unit == kZtFileTimeUnitMilliseconds) return timeout / 1000;
    if (time_unit == kZtFileTimeUnitTicks) return timeout / 60;
    return timeout;
}

ReadSource MakeSource(ZtExecContext& context, ZtSystemFileHandle* stream, uint32_t encoding, int32_t process,
                      double timeout, uint32_t time_unit)
{
    ReadSource source{&context, stream, encoding, process, TimeoutSeconds(timeout, time_unit), kNormal, false, {},
                      nullptr, nullptr, 0, 0, false};
    source.memory = stream != nullptr ? stream->AsMemoryStream() : nullptr;
    if (source.memory != nullptr) {
        source.block = static_cast<const uint8_t*>(source.memory->GetFilePointer());
        source.length = size_t(source.memory->GetFileSize());
        source.position = size_t(source.memory->Tell());
        if (source.block == nullptr || source.position > source.length) source.memory = nullptr;
    }
    return source;
}

// A count or sentinel read of one source, with the look-ahead of an entry taken and given back.
void RunRead(ReadSource& source, bool for_count, uint32_t count, uint32_t unit, ZtStringRef sentinel,
             bool whole_file, ZtChar* look_ahead, uint8_t* look_ahead_count)
{
    if (look_ahead_count != nullptr) {
        source.pending.assign(reinterpret_cast<const char16_t*>(look_ahead), *look_ahead_count);
        *look_ahead_count = 0;
    }
    std::u16string text;
    size_t end = 0;
    ZtValueRef value = nullptr;
    bool made;
    if (for_count) {
        made = count == 0 ? MakeTextValue(text, 0, value)
                          : ZtFilesReadFor(source, count, unit, value, text, end);
    } else if (whole_file) {
        made = ReadRemaining(source, value);
    } else {
        if (IsEofSentinel(sentinel) && IsBinary(source)) sentinel = kZtEmptyString;
        made = ZtFilesReadUntil(source, 1, sentinel != nullptr ? sentinel : ZtSTR("end"), false, value, text,
                                end);
    }
    SourceSync(source);
    if (look_ahead_count != nullptr) {
        if (made && !source.aborted)
            KeepLookAhead(source, text, end, look_ahead, *look_ahead_count);
    }
    ZtFilesFinishRead(source, made, value);
}

// The entry of a file or driver open for reading, moved to the position of the at forms.
bool ZtFilesLookupFileForRead(ZtExecContext& context, ZtNameRef name, bool positioned, bool from_end,
                              int64_t at, uint16_t& r_index)
{
    if (!ZtIOLookupOpenFile(name, r_index) || g_openFiles[r_index].mode == kZtOpenModeAppend ||
        g_openFiles[r_index].mode == kZtOpenModeWrite || g_openFiles[r_index].input == nullptr) {
        context.SetTheResultToCString("file is not open for read");
        return false;
    }
    ZtOpenFileRecord& record = g_openFiles[r_index];
    if (!positioned) {
        ZtFileSync(record.input);
        return true;
    }
    record.look_ahead_count = 0;
    uint32_t moved = from_end ? ZtFileSeekFromEnd(record.input, at) : ZtFileSeekFromStart(record.input, at);
    if (moved != 0) {
        context.SetTheResultToCString("error seeking in file");
        return false;
    }
    return true;
}

void PerformReadFromFileOrDriver(ZtExecContext& context, ZtNameRef name, bool positioned, bool from_end, int64_t at,
                                 bool for_count, uint32_t count, uint32_t unit, ZtStringRef sentinel,
                                 double timeout, uint32_t time_unit)
{
    uint16_t index;
    if (!ZtFilesLookupFileForRead(context, name, positioned, from_end, at, index)) return;
    ZtOpenFileRecord& record = g_openFiles[index];
    ReadSource source = MakeSource(context, record.input, record.encoding, -1, timeout, time_unit);
    RunRead(source, for_count, count, unit, sentinel, !for_count && IsEofSentinel(sentinel), record.look_ahead,
            &record.look_ahead_count);
}

void ZtFilesExecPerformReadFromProcess(ZtExecContext& context, ZtNameRef name, bool for_count, uint32_t count,
                                       uint32_t unit, ZtStringRef sentinel, double timeout,
                                       uint32_t time_unit)
{
    uint16_t index;
    if (!ZtIOLookupProcess(name, index) ||
        (g_processes[index].mode != kZtOpenModeRead && g_processes[index].mode != kZtOpenModeUpdate) ||
        g_processes[index].read_handle == nullptr) {
        context.SetTheResultToCString("process is not open for read");
        return;
    }
    ZtProcessRecord& record = g_processes[index];
    ReadSource source = MakeSource(context, record.read_handle, record.encoding, index, timeout, time_unit);
    // The record may move while the read waits (the table is only appended to meanwhile).
    ZtChar look_ahead[4] = {};
    uint8_t look_ahead_count = record.look_ahead_count;
    std::memcpy(look_ahead, record.look_ahead, sizeof look_ahead);
    record.look_ahead_count = 0;
    RunRead(source, for_count, count, unit, sentinel, false, look_ahead, &look_ahead_count);
    if (index < g_processCount) {
        std::memcpy(g_processes[index].look_ahead, look_ahead, sizeof look_ahead);
        g_processes[index].look_ahead_count = look_ahead_count;
    }
}

void ZtFilesExecPerformReadFromStdin(ZtExecContext& context, bool for_count, uint32_t count, uint32_t unit,
                                     ZtStringRef sentinel, double timeout, uint32_t time_unit)
{
    if (!g_noUi && ZtSystemIsInteractiveConsole(0)) {
        context.SetTheResultToCString("eof");
        context.SetItToEmpty();
        return;
    }
    ReadSource source =
        MakeSource(context, ZtFilesGetStandardStream(-10), kZtFileEncodingNative, -1, timeout, time_unit);
    RunRead(source, for_count, count, unit, sentinel, false, nullptr, nullptr);
}

// ---- Writing.

bool StringEncodingOf(uint32_t encoding, ZtStringEncoding& r_encoding)
{
    switch (encoding) {
    case kZtFileEncodingNative:
    case kZtFileEncodingBinary:
        r_encoding = kZtStringEncodingNative;
        return true;
    case kZtFileEncodingUtf8:
        r_encoding = kZtStringEncodingUTF8;
        return true;
    case kZtFileEncodingUtf16:
        r_encoding = kZtStringEncodingUTF16;
        return true;
    case kZtFileEncodingUtf16Le:
        r_encoding = kZtStringEncodingUTF16LE;
        return true;
    case kZtFileEncodingUtf16Be:
        r_encoding = kZtStringEncodingUTF16BE;
        return true;
    case kZtFileEncodingUtf32:
        r_encoding = kZtStringEncodingUTF32;
        return true;
    case kZtFileEncodingUtf32Le:
        r_encoding = kZtStringEncodingUTF32LE;
        return true;
    case kZtFileEncodingUtf32Be:
        r_encoding = kZtStringEncodingUTF32BE;
        return true;
    default:
        return false;
    }
}

// The value truncated toward 0 and reduced modulo 2^64 (then cut to the unit's width by the caller).
uint64_t ReduceModulo(double value)
{
    double truncated = std::fmod(std::trunc(value), 18446744073709551616.0);
    return truncated >= 0 ? uint64_t(truncated) : uint64_t(0) - uint64_t(-truncated);
}

uint32_t WriteNumber(ZtSystemFileHandle* stream, uint32_t unit, double value)
{
    uint8_t bytes[8];
    uint32_t size = UnitSize(unit);
    uint64_t raw;
    if (unit == kZtFileUnitReal4) {
        float single = value > FLT_MAX ? INFINITY : value < -FLT_MAX ? -INFINITY : float(value);
        uint32_t bits;
        std::memcpy(&bits, &single, 4);
        raw = bits;
    } else if (unit == kZtFileUnitReal8) {
        std::memcpy(&raw, &value, 8);
    } else {
        raw = ReduceModulo(value);
    }
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(raw >> (8 * i));
    return ZtFileWrite(bytes, 1, size, stream);
}

bool IsNumericUnit(uint32_t unit)
{
    return UnitSize(unit) != 0 && !IsTextByteUnit(unit);
}

} // namespace

// ---- Standard streams.

ZtSystemFileHandle* ZtFilesGetStandardStream(int32_t id)
{
    if (id > -10 || id < -12) return nullptr;
    ZtSystemFileHandle*& stream = s_standard_streams[-10 - id];
    if (stream == nullptr) stream = ZtSystemOpenStdFile(id);
    return stream;
}

void ZtFilesSetStandardStream(int32_t id, ZtSystemFileHandle* stream)
{
    if (id > -10 || id < -12) return;
    s_standard_streams[-10 - id] = stream;
}

// ---- Writing units.

uint32_t ZtFilesWriteUnits(ZtExecContext& context, ZtSystemFileHandle* stream, ZtStringRef text, uint32_t unit,
                           uint32_t encoding)
{
    if (unit == kZtFileUnitCharacter || unit == kZtFileUnitItem || unit == kZtFileUnitLine ||
        unit == kZtFileUnitWord) {
        ZtStringEncoding string_encoding;
        if (!StringEncodingOf(encoding, string_encoding)) return kError;
        // Native text written as native bytes is its own bytes: written from where it stands.
        const ZtNativeChar* native = ZtStringGetNativeCharPtr(text);
        if (string_encoding == kZtStringEncodingNative && native != nullptr)
            return ZtFileWrite(native, 1, ZtStringGetLength(text), stream);
        uint8_t* bytes = nullptr;
        uint32_t count = 0;
        if (!ZtStringConvertToBytes(text, string_encoding, false, bytes, count)) return kError;
        uint32_t status = ZtFileWrite(bytes, 1, count, stream);
        ZtMemoryDeallocate(bytes);
        return status;
    }
    if (!IsNumericUnit(unit)) return kError;
    uint32_t length = ZtStringGetLength(text);
    uint32_t status = kNormal;
    uint32_t start = 0;
    while (length != 0 && start <= length) {
        uint32_t end = start;
        while (end < length && ZtStringGetCharAtIndex(text, end) != ',')
            ++end;
        ZtStringRef piece = nullptr;
        if (!ZtStringCopySubstring(text, ZtRange{start, end - start}, piece)) return kError;
        double value = 0;
        bool number = ZtTypeConvertStringToReal(piece, value, false) && std::isfinite(value);
        if (!number) {
            context.Throw(222, piece);
            ZtValueRelease(piece);
            return kError;
        }
        ZtValueRelease(piece);
        status = WriteNumber(stream, unit, value);
        if (status != kNormal) return status;
        start = end + 1;
    }
    return status;
}

// ---- Reads.

void ZtFilesExecReadFromStdinFor(ZtExecContext& context, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t time_unit)
{
    ZtFilesExecPerformReadFromStdin(context, true, count, unit, nullptr, timeout, time_unit);
}

void ZtFilesExecReadFromStdinUntil(ZtExecContext& context, ZtStringRef sentinel, double timeout, uint32_t time_unit)
{
    ZtFilesExecPerformReadFromStdin(context, false, 0, 0, sentinel, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverFor(ZtExecContext& context, bool, ZtNameRef name, uint32_t count, uint32_t unit,
                                        double timeout, uint32_t time_unit)
{
    PerformReadFromFileOrDriver(context, name, false, false, 0, true, count, unit, nullptr, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverUntil(ZtExecContext& context, bool, ZtNameRef name, ZtStringRef sentinel,
                                          double timeout, uint32_t time_unit)
{
    PerformReadFromFileOrDriver(context, name, false, false, 0, false, 0, 0, sentinel, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverAtFor(ZtExecContext& context, bool, ZtNameRef name, int64_t at, uint32_t count,
                                          uint32_t unit, double timeout, uint32_t time_unit)
{
    PerformReadFromFileOrDriver(context, name, true, false, at, true, count, unit, nullptr, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverAtUntil(ZtExecContext& context, bool, ZtNameRef name, int64_t at,
                                            ZtStringRef sentinel, double timeout, uint32_t time_unit)
{
    PerformReadFromFileOrDriver(context, name, true, false, at, false, 0, 0, sentinel, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverAtEndForLegacy(ZtExecContext& context, bool, ZtNameRef name, int64_t at,
                                                   uint32_t count, uint32_t unit, double timeout, uint32_t time_unit)
{
    PerformReadFromFileOrDriver(context, name, true, true, at, true, count, unit, nullptr, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverAtEndUntilLegacy(ZtExecContext& context, bool, ZtNameRef name, int64_t at,
                                                     ZtStringRef sentinel, double timeout, uint32_t time_unit)
{
    PerformReadFromFileOrDriver(context, name, true, true, at, false, 0, 0, sentinel, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverAtEndFor(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                             uint32_t count, uint32_t unit, double timeout, uint32_t time_unit)
{
    ZtFilesExecReadFromFileOrDriverAtEndForLegacy(context, is_driver, name, 0, count, unit, timeout, time_unit);
}

void ZtFilesExecReadFromFileOrDriverAtEndUntil(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                               ZtStringRef sentinel, double timeout, uint32_t time_unit)
{
    ZtFilesExecReadFromFileOrDriverAtEndUntilLegacy(context, is_driver, name, 0, sentinel, timeout, time_unit);
}

void ZtFilesExecReadFromProcessFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit,
                                   double timeout, uint32_t time_unit)
{
    ZtFilesExecPerformReadFromProcess(context, name, true, count, unit, nullptr, timeout, time_unit);
}

void ZtFilesExecReadFromProcessUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel, double timeout,
                                     uint32_t time_unit)
{
    ZtFilesExecPerformReadFromProcess(context, name, false, 0, 0, sentinel, timeout, time_unit);
}

// ---- Writes.

static void WriteToStandardStream(ZtExecContext& context, int32_t id, ZtStringRef text, uint32_t unit)
{
    ZtSystemFileHandle* stream = ZtFilesGetStandardStream(id);
    uint32_t status = stream != nullptr ? ZtFilesWriteUnits(context, stream, text, unit, kZtFileEncodingNative) : kError;
    if (context.GetStatus() == kZtExecStatusError) return;
    if (status != kNormal)
        context.SetTheResultToCString("error writing file");
    else
        context.SetTheResultToEmpty();
}

void ZtFilesExecWriteToStdout(ZtExecContext& context, ZtStringRef text, uint32_t unit)
{
    WriteToStandardStream(context, -11, text, unit);
}

void ZtFilesExecWriteToStderr(ZtExecContext& context, ZtStringRef text, uint32_t unit)
{
    WriteToStandardStream(context, -12, text, unit);
}

// Writes to a file or driver entry: `placement` 0 where the stream stands, 1 at `at` (negative:
// from the end), 2 at the end.
static void PerformWriteToFileOrDriver(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit,
                                       int placement, int64_t at)
{
    uint16_t index;
    if (!ZtIOLookupOpenFile(name, index) || g_openFiles[index].mode == kZtOpenModeRead ||
        g_openFiles[index].output == nullptr) {
        context.SetTheResultToCString("file is not open for write");
        return;
    }
    ZtOpenFileRecord& record = g_openFiles[index];
    // What was read ahead no longer stands where the stream will.
    record.look_ahead_count = 0;
    uint32_t moved = placement == 0  ? 0
                     : placement == 2 ? ZtFileSeekFromEnd(record.output, 0)
                     : at < 0         ? ZtFileSeekFromEnd(record.output, at)
                                      : ZtFileSeekFromStart(record.output, at);
    if (moved != 0) {
        context.SetTheResultToCString("error seeking in file");
        return;
    }
    uint32_t status = ZtFilesWriteUnits(context, record.output, text, unit, record.encoding);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (status != kNormal)
        context.SetTheResultToCString("error writing file");
    else
        context.SetTheResultToEmpty();
}

void ZtFilesExecWriteToFileOrDriver(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit)
{
    PerformWriteToFileOrDriver(context, name, text, unit, 0, 0);
}

void ZtFilesExecWriteToFileOrDriverAt(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit,
                                      int64_t at)
{
    PerformWriteToFileOrDriver(context, name, text, unit, 1, at);
}

void ZtFilesExecWriteToFileOrDriverAtEndLegacy(ZtExecContext& context, ZtNameRef name, ZtStringRef text,
                                               uint32_t unit)
{
    PerformWriteToFileOrDriver(context, name, text, unit, 2, 0);
}

void ZtFilesExecWriteToFileOrDriverAtEnd(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit)
{
    PerformWriteToFileOrDriver(context, name, text, unit, 2, 0);
}

void ZtFilesExecWriteToProcess(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit)
{
    uint16_t index;
    if (!ZtIOLookupProcess(name, index) || g_processes[index].mode == kZtOpenModeNeither ||
        g_processes[index].mode == kZtOpenModeRead || g_processes[index].write_handle == nullptr) {
        context.SetTheResultToCString("process is not open for write");
        return;
    }
    ZtProcessRecord& record = g_processes[index];
    // The EOF character ends the child's input: what comes before it is written, then the pipe closes.
    bool closes = false;
    ZtStringRef written = text;
    uint32_t length = ZtStringGetLength(text);
    if (record.encoding != kZtFileEncodingBinary) {
        for (uint32_t i = 0; i < length && !closes; ++i) {
            if (ZtStringGetCharAtIndex(text, i) != kZtFileEofChar) continue;
            closes = true;
            if (!ZtStringCopySubstring(text, ZtRange{0, i}, written)) {
                StopForMemory(context);
                return;
            }
        }
    }
    uint32_t status = ZtFilesWriteUnits(context, record.write_handle, written, unit, record.encoding);
    if (written != text) ZtValueRelease(written);
    if (context.GetStatus() == kZtExecStatusError) return;
    if (closes) {
        ZtFileClose(record.write_handle);
        record.write_handle = nullptr;
        record.mode = record.mode == kZtOpenModeUpdate ? kZtOpenModeRead : kZtOpenModeNeither;
    }
    if (status != kNormal)
        context.SetTheResultToCString("error writing to process");
    else
        context.SetTheResultToEmpty();
}

// ---- Seeks.

void ZtFilesExecPerformSeek(ZtExecContext& context, ZtNameRef name, bool from_end, bool relative, int64_t offset)
{
    uint16_t index;
    ZtSystemFileHandle* stream = nullptr;
    if (ZtIOLookupOpenFile(name, index))
        stream = g_openFiles[index].input != nullptr ? g_openFiles[index].input : g_openFiles[index].output;
    if (stream == nullptr) {
        context.Throw(523);
        return;
    }
    g_openFiles[index].look_ahead_count = 0;
    uint32_t moved = from_end   ? ZtFileSeekFromEnd(stream, offset)
                     : relative ? ZtFileSeekFromCurrent(stream, offset)
                                : ZtFileSeekFromStart(stream, offset);
    if (moved != 0) context.Throw(522);
}

void ZtFilesExecSeekToEofInFileLegacy(ZtExecContext& context, ZtNameRef name)
{
    ZtFilesExecPerformSeek(context, name, true, false, 0);
}

void ZtFilesExecSeekToEofInFile(ZtExecContext& context, uint32_t, ZtNameRef name)
{
    ZtFilesExecPerformSeek(context, name, true, false, 0);
}

void ZtFilesExecSeekAbsoluteInFile(ZtExecContext& context, int64_t offset, ZtNameRef name)
{
    ZtFilesExecPerformSeek(context, name, offset < 0, false, offset);
}

void ZtFilesExecSeekRelativeInFile(ZtExecContext& context, int64_t offset, ZtNameRef name)
{
    ZtFilesExecPerformSeek(context, name, false, true, offset);
}
