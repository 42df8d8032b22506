// Bidirectional embedding levels of one paragraph: explicit levels with a directional status stack,
// then the weak, neutral and implicit rules over each run of code units of one level.

#include "foundation/include/zt_bidi.h"

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/string_private.h"

namespace {

constexpr uint32_t kBidiClassProperty = 57;

// The Bidi_Class values, in ICU's order.
enum BidiClass : uint8_t
{
    L,
    R,
    EN,
    ES,
    ET,
    AN,
    CS,
    B,
    S,
    WS,
    ON,
    LRE,
    LRO,
    AL,
    RLE,
    RLO,
    PDF,
    NSM,
    BN,
    FSI,
    LRI,
    RLI,
    PDI,
};

// At most this many entries above the paragraph's own on the directional status stack.
constexpr uint32_t kMaximumDepth = 125;
constexpr uint32_t kStackSize = 256;
// The highest level an embedding or isolate may open, so that the implicit rules (which add up to 2)
// still fit a byte whatever paragraph level the caller gave.
constexpr uint32_t kHighestExplicitLevel = 253;

enum Override : uint8_t
{
    kOverrideNeutral,
    kOverrideLeftToRight,
    kOverrideRightToLeft,
};

struct StackEntry
{
    uint8_t level;
    uint8_t override_status;
    bool isolate;
};

bool IsIsolateInitiator(uint8_t c)
{
    return c == LRI || c == RLI || c == FSI;
}

// Neutrals and isolate marks, which the neutral rules resolve.
bool IsNeutralOrIsolate(uint8_t c)
{
    return c == B || c == S || c == WS || c == ON || c == FSI || c == LRI || c == RLI || c == PDI;
}

// The string's code units with the class of each (both units of a valid pair get the pair's class).
struct Text
{
    const ZtStringRecord* record;

    uint32_t Length() const { return record->length; }

    ZtChar UnitAt(uint32_t index) const
    {
        if (ZtStringRecordIsNative(record)) return ZtUnicodeCharMapFromNative(record->native_chars[index]);
        return record->chars[index];
    }

    // The class of the code point at `index` and its unit count.
    uint8_t ClassAt(uint32_t index, uint32_t& r_step) const
    {
        r_step = 1;
        ZtCodepoint codepoint = UnitAt(index);
        if (codepoint >= 0xD800 && codepoint <= 0xDBFF && index + 1 < Length()) {
            ZtChar next = UnitAt(index + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                codepoint = ZtStringSurrogatesToCodepoint(ZtChar(codepoint), next);
                r_step = 2;
            }
        }
        return uint8_t(ZtUnicodeGetPropertyValue(codepoint, kBidiClassProperty));
    }
};

// The matching PDI of every isolate initiator (the length when it has none), stored at the
// initiator's index; other entries are left alone.
void MatchIsolates(const uint8_t* classes, uint32_t count, uint32_t* r_matches)
{
    // The open initiators are chained through their own entries, innermost first.
    constexpr uint32_t kNone = UINT32_MAX;
    uint32_t open = kNone;
    for (uint32_t i = 0; i < count; i++) {
        if (IsIsolateInitiator(classes[i])) {
            r_matches[i] = open;
            open = i;
        } else if (classes[i] == PDI && open != kNone) {
            uint32_t outer = r_matches[open];
            r_matches[open] = i;
            open = outer;
        }
    }
    while (open != kNone) {
        uint32_t outer = r_matches[open];
        r_matches[open] = count;
        open = outer;
    }
}

// The first strong direction inside an FSI's isolate, [start, end), jumping over nested isolates.
uint32_t FirstStrongInIsolate(const uint8_t* classes, const uint32_t* matches, uint32_t start, uint32_t end)
{
    for (uint32_t i = start; i < end; i++) {
        uint8_t c = classes[i];
        if (IsIsolateInitiator(c))
            i = matches[i];
        else if (c == L)
            return 0;
        else if (c == R || c == AL)
            return 1;
    }
    return 0;
}

// Explicit levels: every unit gets its level, explicit formatting characters become BN, and overrides
// rewrite the classes they cover.
void ResolveExplicit(uint8_t* classes, uint8_t* levels, uint32_t count, uint8_t paragraph_level,
                     uint32_t* matches)
{
    StackEntry stack[kStackSize];
    uint32_t top = 0;
    stack[0] = StackEntry{paragraph_level, kOverrideNeutral, false};
    uint32_t overflow_isolates = 0;
    uint32_t overflow_embeddings = 0;
    uint32_t valid_isolates = 0;
    uint8_t current = paragraph_level;

    auto next_level = [&](bool odd) {
        return odd ? uint32_t((current + 1) | 1) : uint32_t((current + 2) & ~1u);
    };
    auto can_push = [&](uint32_t level) {
        return top < kMaximumDepth && overflow_isolates == 0 && overflow_embeddings == 0 &&
               level <= kHighestExplicitLevel;
    };

    for (uint32_t i = 0; i < count; i++) {
        uint8_t c = classes[i];
        switch (c) {
        case RLE:
        case LRE:
        case RLO:
        case LRO: {
            uint32_t level = next_level(c == RLE || c == RLO);
            if (can_push(level)) {
                uint8_t status = c == LRO   ? kOverrideLeftToRight
                                 : c == RLO ? kOverrideRightToLeft
                                            : kOverrideNeutral;
                stack[++top] = StackEntry{uint8_t(level), status, false};
                current = uint8_t(level);
            } else if (overflow_isolates == 0) {
                overflow_embeddings++;
            }
            classes[i] = BN;
            levels[i] = current;
            break;
        }
        case RLI:
        case LRI:
        case FSI: {
            levels[i] = current;
            bool right_to_left = c == RLI;
            if (c == FSI) right_to_left = FirstStrongInIsolate(classes, matches, i + 1, matches[i]) == 1;
            uint32_t level = next_level(right_to_left);
            if (can_push(level)) {
                stack[++top] = StackEntry{uint8_t(level), kOverrideNeutral, true};
                current = uint8_t(level);
                valid_isolates++;
            } else {
                overflow_isolates++;
            }
            break;
        }
        case PDI:
            if (overflow_isolates > 0) {
                overflow_isolates--;
            } else if (valid_isolates > 0) {
                overflow_embeddings = 0;
                while (!stack[top].isolate)
                    top--;
                top--;
                valid_isolates--;
                current = stack[top].level;
            }
            levels[i] = current;
            break;
        case PDF:
            if (overflow_isolates > 0) {
            } else if (overflow_embeddings > 0) {
                overflow_embeddings--;
            } else if (!stack[top].isolate && top > 0) {
                top--;
                current = stack[top].level;
            }
            classes[i] = BN;
            levels[i] = current;
            break;
        case B:
            levels[i] = 0;
            break;
        case BN:
            levels[i] = current;
            break;
        default:
            levels[i] = current;
            if (stack[top].override_status == kOverrideLeftToRight)
                classes[i] = L;
            else if (stack[top].override_status == kOverrideRightToLeft)
                classes[i] = R;
            break;
        }
    }
}

// The weak, neutral and implicit rules over one run of a single level: `at` lists the run's code units
// that are not BN, in order.
void ResolveRun(uint8_t* classes, uint8_t* levels, const uint32_t* at, uint32_t count, uint8_t level,
                uint8_t paragraph_level)
{
    uint8_t sos = ((level > paragraph_level ? level : paragraph_level) & 1) != 0 ? R : L;
    uint8_t eos = sos;
    auto cls = [&](uint32_t k) -> uint8_t& { return classes[at[k]]; };

    // W1.
    for (uint32_t k = 0; k < count; k++) {
        if (cls(k) != NSM) continue;
        if (k == 0)
            cls(k) = sos;
        else
            cls(k) = IsIsolateInitiator(cls(k - 1)) || cls(k - 1) == PDI ? uint8_t(ON) : cls(k - 1);
    }
    // W2 and W3.
    uint8_t strong = sos;
    for (uint32_t k = 0; k < count; k++) {
        uint8_t c = cls(k);
        if (c == L || c == R || c == AL)
            strong = c;
        else if (c == EN && strong == AL)
            cls(k) = AN;
    }
    for (uint32_t k = 0; k < count; k++)
        if (cls(k) == AL) cls(k) = R;
    // W4.
    for (uint32_t k = 1; k + 1 < count; k++) {
        uint8_t c = cls(k);
        uint8_t before = cls(k - 1);
        uint8_t after = cls(k + 1);
        if (c == ES && before == EN && after == EN)
            cls(k) = EN;
        else if (c == CS && before == after && (before == EN || before == AN))
            cls(k) = before;
    }
    // W5.
    for (uint32_t k = 0; k < count;) {
        if (cls(k) != ET) {
            k++;
            continue;
        }
        uint32_t end = k;
        while (end < count && cls(end) == ET)
            end++;
        if ((k > 0 && cls(k - 1) == EN) || (end < count && cls(end) == EN))
            for (uint32_t j = k; j < end; j++)
                cls(j) = EN;
        k = end;
    }
    // W6 and W7.
    strong = sos;
    for (uint32_t k = 0; k < count; k++) {
        uint8_t c = cls(k);
        if (c == ES || c == ET || c == CS) {
            cls(k) = ON;
        } else if (c == L || c == R) {
            strong = c;
        } else if (c == EN && strong == L) {
            cls(k) = L;
        }
    }
    // N1 and N2: R, EN and AN count as right to left.
    auto direction = [](uint8_t c) -> uint8_t { return c == L ? L : R; };
    uint8_t embedding = (level & 1) != 0 ? R : L;
    for (uint32_t k = 0; k < count;) {
        if (!IsNeutralOrIsolate(cls(k))) {
            k++;
            continue;
        }
        uint32_t end = k;
        while (end < count && IsNeutralOrIsolate(cls(end)))
            end++;
        uint8_t before = k == 0 ? sos : direction(cls(k - 1));
        uint8_t after = end == count ? eos : direction(cls(end));
        uint8_t resolved = before == after ? before : embedding;
        for (uint32_t j = k; j < end; j++)
            cls(j) = resolved;
        k = end;
    }
    // I1 and I2.
    for (uint32_t k = 0; k < count; k++) {
        uint8_t c = cls(k);
        uint8_t& unit_level = levels[at[k]];
        if ((level & 1) == 0) {
            if (c == R)
                unit_level = uint8_t(level + 1);
            else if (c == EN || c == AN)
                unit_level = uint8_t(level + 2);
        } else if (c == L || c == EN || c == AN) {
            unit_level = uint8_t(level + 1);
        }
    }
}

} // namespace

uint32_t ZtBidiFirstStrongDirection(ZtStringRef string, uint32_t start)
{
    Text text{ZtStringRecordFollow(string)};
    uint32_t depth = 0;
    uint32_t step;
    for (uint32_t i = start; i < text.Length(); i += step) {
        uint8_t c = text.ClassAt(i, step);
        if (IsIsolateInitiator(c)) {
            depth++;
        } else if (c == PDI) {
            if (depth > 0) depth--;
        } else if (depth == 0) {
            if (c == L) return 0;
            if (c == R || c == AL) return 1;
        }
    }
    return 0;
}

bool ZtBidiResolveLevels(ZtStringRef string, int32_t paragraph_level, uint8_t*& r_levels, uint32_t& r_count)
{
    Text text{ZtStringRecordFollow(string)};
    uint32_t count = text.Length();
    uint8_t paragraph = paragraph_level >= 0 && paragraph_level <= int32_t(kMaximumDepth)
                            ? uint8_t(paragraph_level)
                            : uint8_t(ZtBidiFirstStrongDirection(string, 0));

    uint8_t* levels;
    uint8_t* classes;
    uint32_t* scratch;
    if (!ZtMemoryAllocateTyped(count, levels)) return false;
    if (!ZtMemoryAllocateTyped(count, classes)) {
        ZtMemoryDeallocate(levels);
        return false;
    }
    if (!ZtMemoryAllocateTyped(size_t(count) * sizeof(uint32_t), scratch)) {
        ZtMemoryDeallocate(classes);
        ZtMemoryDeallocate(levels);
        return false;
    }

    uint32_t step;
    for (uint32_t i = 0; i < count; i += step) {
        classes[i] = text.ClassAt(i, step);
        if (step == 2) classes[i + 1] = classes[i];
    }
    // The scratch array first holds the isolates' matching PDIs, then each run's units.
    MatchIsolates(classes, count, scratch);
    ResolveExplicit(classes, levels, count, paragraph, scratch);

    for (uint32_t start = 0; start < count;) {
        uint8_t level = levels[start];
        uint32_t end = start;
        uint32_t units = 0;
        while (end < count && levels[end] == level) {
            if (classes[end] != BN) scratch[units++] = end;
            end++;
        }
        ResolveRun(classes, levels, scratch, units, level, paragraph);
        start = end;
    }

    ZtMemoryDeallocate(scratch);
    ZtMemoryDeallocate(classes);
    r_levels = levels;
    r_count = count;
    return true;
}
