// Gradient fills of graphics: the record a graphic owns for the gradient of its fill or its stroke
// (kind, quality, repeats, the three points that place it and the ramp of colour stops), which the
// drawing context turns into a gradient paint.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

// Kinds of gradient (the "type" of a gradient array).
enum : uint8_t
{
    kZtGradientFillKindNone = 0,
    kZtGradientFillKindLinear = 3,
    kZtGradientFillKindRadial = 4,
    kZtGradientFillKindConical = 5,
    kZtGradientFillKindDiamond = 6,
    kZtGradientFillKindSpiral = 7,
    kZtGradientFillKindXY = 8,
    kZtGradientFillKindSqrtXY = 9,
};

enum : uint8_t
{
    kZtGradientFillQualityNormal = 0,
    kZtGradientFillQualityGood = 1,
};

// One colour stop of the ramp.
struct ZtGradientFillStop
{
    uint32_t offset;     // 0 to 65535 for 0 to 1
    uint32_t color;      // 0xAARRGGBB
    uint32_t color_copy; // the same colour, kept for the painter
    // 0xFF000000 / (next offset − offset), unsigned; unset when the offsets are equal and for the
    // last stop. Every writer of the ramp keeps it up to date.
    uint32_t step;
};

// The first byte packs the kind in bits 0 to 3, the quality in bits 4 and 5, mirror in bit 6 and
// wrap in bit 7, the flags word that the drawing context reads.
struct ZtGradientFill
{
    uint8_t kind : 4;
    uint8_t quality : 2;
    uint8_t mirror : 1;  // every other repetition runs backwards
    uint8_t wrap : 1;    // the ramp wraps around beyond its ends
    uint8_t repeat;      // 1 to 255
    uint8_t ramp_length; // stops in `ramp`
    ZtPoint from;        // the origin
    ZtPoint to;          // the end of the first axis
    ZtPoint via;         // the end of the second axis
    // The three points relative to the reference rectangle, so that resizing a graphic again starts
    // from the same shape; invalid while relative_from is (-32768, -32768).
    ZtPoint relative_from;
    ZtPoint relative_to;
    ZtPoint relative_via;
    ZtRectangle reference_rect;
    ZtGradientFillStop* ramp; // sorted by offset
};

class ZtExecContext;
class ZtObjectInputStream;
class ZtObjectOutputStream;
struct ZtExecValue;

// The keys of a gradient as an array, in their order.
enum : uint32_t
{
    kZtGradientFillKeyType = 0,
    kZtGradientFillKeyRamp = 1,
    kZtGradientFillKeyFrom = 2,
    kZtGradientFillKeyTo = 3,
    kZtGradientFillKeyVia = 4,
    kZtGradientFillKeyQuality = 5,
    kZtGradientFillKeyMirror = 6,
    kZtGradientFillKeyRepeat = 7,
    kZtGradientFillKeyWrap = 8,
    kZtGradientFillKeyCount = 9,
};

// The relative points of a gradient are invalid while relative_from has this x and y.
constexpr int16_t kZtGradientFillInvalid = -32768;

inline bool ZtGradientFillHasRelativeCopy(const ZtGradientFill* gradient)
{
    return gradient->relative_from.x != kZtGradientFillInvalid || gradient->relative_from.y != kZtGradientFillInvalid;
}
inline void ZtGradientFillInvalidateRelativeCopy(ZtGradientFill* gradient)
{
    gradient->relative_from = {kZtGradientFillInvalid, kZtGradientFillInvalid};
}

// Replaces the record in `x_slot` (freed) by the default for the rectangle: linear, normal quality,
// repeat 1, opaque black at 0 to opaque white at 1, from the centre, to 7/8 of the width and via
// 7/8 of the height. False when memory runs out (the slot is left as it was).
bool ZtGradientFillCreateDefault(ZtGradientFill*& x_slot, ZtRectangle rect);
// A new record with every field and the ramp copied and the relative copy invalid; null for null
// or when memory runs out.
ZtGradientFill* ZtGradientFillCopy(const ZtGradientFill* gradient);
// Frees the ramp and the record; null is ignored.
void ZtGradientFillFree(ZtGradientFill* gradient);
// Recomputes every stop's step from the offsets.
void ZtGradientFillComputeSteps(ZtGradientFillStop* ramp, uint32_t length);

// ---- The stream form inside a graphic's extended block: 15 + 6 per stop, big-endian.
uint32_t ZtGradientFillGetStreamSize(const ZtGradientFill* gradient);
uint32_t ZtGradientFillWrite(const ZtGradientFill* gradient, ZtObjectOutputStream& stream);
// Reads over the record: the ramp is replaced, the steps recomputed and the relative copy made
// invalid; the stops are not sorted. The status of the stream.
uint32_t ZtGradientFillRead(ZtGradientFill* gradient, ZtObjectInputStream& stream);

// ---- The ramp as text: one stop per line, "offset,red,green,blue" with ",alpha" when it is not
// 255, the offset from 0 to 1 with five decimals.
bool ZtGradientFillFormatRamp(const ZtGradientFillStop* ramp, uint32_t length, ZtStringRef& r_text);
// Replaces the ramp in the slots by the stops the text gives (at most 255), sorted by offset when
// they came out of order. False when a number did not read; the stops read are kept either way
// (and on memory failure, with the error pending, the ramp is left as it was).
bool ZtGradientFillParseRamp(ZtGradientFillStop*& x_ramp, uint8_t& x_length, ZtStringRef text);

// ---- Scripts' view: an array of the nine keys, matched without regard to case.

// The key's number; a name that is none of the keys adds error 664 with the name as hint.
bool ZtGradientFillLookupKey(ZtExecContext& context, ZtNameRef name, uint32_t& r_key);
// One key (the empty string without a gradient) and all keys (an empty array without one).
void ZtGradientFillGetKey(ZtExecContext& context, const ZtGradientFill* gradient, uint32_t key,
                          ZtExecValue& r_value);
void ZtGradientFillGetArray(ZtExecContext& context, const ZtGradientFill* gradient, ZtArrayRef& r_array);
// Writes one key, making the default gradient for `rect` first when the slot is empty; `r_changed`
// is set when something changed. False on failure (the status 0).
bool ZtGradientFillSetKey(ZtExecContext& context, ZtGradientFill*& x_slot, uint32_t key, const ZtExecValue& value,
                          ZtRectangle rect, bool& r_changed);
// Writes every key the array holds (a bad entry is skipped); an empty value, an empty array or a
// value that is not an array removes the gradient.
bool ZtGradientFillSetArray(ZtExecContext& context, ZtGradientFill*& x_slot, const ZtExecValue& value,
                            ZtRectangle rect, bool& r_changed);
