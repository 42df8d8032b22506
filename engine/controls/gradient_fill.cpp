// Gradient records of graphics: the default gradient, copies, the stream form, the ramp's text form
// and the array of keys through which scripts read and write a gradient.

#include "engine/controls/gradient_fill.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"

namespace {

// Makes, copies, stores and edits gradient records, each owning a ramp of colour stops. Stream and
// text input both end in a ramp sorted by offset with its steps computed, because the step
// arithmetic relies on that order. The editing functions work on a slot pointer: SetKey and
// SetArray put a default gradient into an empty slot, and SetArray empties the slot when it is
// given anything but a filled array. GetArray and SetArray walk the table of key names and leave
// the single values to GetKey and SetKey.
constexpr uint32_t kErrorNotAGradientKey = 664;
constexpr uint32_t kErrorBadRamp = 661;
// The ramp length is a single byte in the stream and in ZtGradientFillParseRamp's result.
constexpr uint32_t kMaximumStops = 255;

// A name's position is its key number, so the order must follow the key constants; the lookup and
// both array functions index by it.
const char* const kKeyNames[kZtGradientFillKeyCount] = {"type",    "ramp",   "from",   "to",  "via",
                                                        "quality", "mirror", "repeat", "wrap"};

// Stops from ZtMemoryNewArray; null for none.
bool NewRamp(uint32_t length, ZtGradientFillStop*& r_ramp)
{
    // A length of 0 succeeds with a null ramp, so users of a ramp must go by its length.
    r_ramp = nullptr;
    if (length == 0) return true;
    void* block = nullptr;
    if (!ZtMemoryNewArray(length, sizeof(ZtGradientFillStop), block)) return false;
    r_ramp = static_cast<ZtGradientFillStop*>(block);
    return true;
}

// The step starts at 0 because ZtGradientFillComputeSteps does not write all of them: the last
// stop, and a stop that shares its offset with the next, keep this 0.
void StoreStop(ZtGradientFillStop& r_stop, uint32_t offset, uint32_t color)
{
    r_stop.offset = offset;
    r_stop.color = color;
    r_stop.color_copy = color;
    r_stop.step = 0;
}

// The record and its ramp are two allocations, so a record made here is given back through
// ZtGradientFillFree, which frees both.
ZtGradientFill* NewRecord()
{
    void* block = nullptr;
    if (!ZtMemoryNew(sizeof(ZtGradientFill), block)) return nullptr;
    auto* gradient = static_cast<ZtGradientFill*>(block);
    *gradient = ZtGradientFill{};
    ZtGradientFillInvalidateRelativeCopy(gradient);
    return gradient;
}

// A copy of the slot (consumed) in the type code; false with the status 0 when it does not convert.
bool ConvertCopy(ZtExecContext& context, const ZtExecValue& value, uint32_t type, ZtExecValue& r_to)
{
    // The conversion consumes what it is given, so it works on a copy and the caller's value stays
    // usable.
    ZtExecValue copy = ZtExecValueMakeNone();
    if (!ZtExecValueCopy(value, copy)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return ZtExecValueConvert(context, copy, type, r_to);
}

// Numbers, booleans, points and arrays end in the default case and do not count as empty, while a
// null reference does.
bool IsEmptyValue(const ZtExecValue& value)
{
    switch (value.type) {
    case kZtExecValueTypeNone:
        return true;
    case kZtExecValueTypeStringRef:
        return value.stringref_value == nullptr || ZtStringIsEmpty(value.stringref_value);
    case kZtExecValueTypeNameRef:
        return value.nameref_value == nullptr || ZtStringIsEmpty(ZtNameGetString(value.nameref_value));
    case kZtExecValueTypeValueRef:
        return value.valueref_value == nullptr || value.valueref_value == kZtNull;
    default:
        return false;
    }
}

} // namespace

namespace {

// Puts the stops in the order of their offsets; equal offsets keep their order.
void SortStops(ZtGradientFillStop* ramp, uint32_t length)
{
    // Two stops may share an offset, and the order they were given in is then all that tells which
    // comes first, so the sort has to be stable.
    std::stable_sort(ramp, ramp + length, [](const ZtGradientFillStop& a, const ZtGradientFillStop& b) {
        return a.offset < b.offset;
    });
}

} // namespace

// The ramp must already be sorted: the subtraction is unsigned and would wrap for a descending
// pair. Between the default stops at 0 and 65535 the step is 0xFF000000 / 65535, truncated to
// 65280. Comparing i + 1 with the length, and not i with length - 1, also covers a length of 0.
void ZtGradientFillComputeSteps(ZtGradientFillStop* ramp, uint32_t length)
{
    for (uint32_t i = 0; i + 1 < length; ++i)
        if (ramp[i + 1].offset != ramp[i].offset)
            ramp[i].step = 0xFF000000u / (ramp[i + 1].offset - ramp[i].offset);
}

// The new record is finished before the old one is freed, so running out of memory leaves the slot
// as it was. The slot must hold null or a gradient on entry.
bool ZtGradientFillCreateDefault(ZtGradientFill*& x_slot, ZtRectangle rect)
{
    ZtGradientFill* gradient = NewRecord();
    if (gradient == nullptr) return false;
    if (!NewRamp(2, gradient->ramp)) {
        ZtGradientFillFree(gradient);
        return false;
    }
    gradient->kind = kZtGradientFillKindLinear;
    gradient->quality = kZtGradientFillQualityNormal;
    gradient->repeat = 1;
    gradient->ramp_length = 2;
    // Opaque black to opaque white; alpha is the top byte of a colour.
    StoreStop(gradient->ramp[0], 0, 0xFF000000u);
    StoreStop(gradient->ramp[1], 65535, 0xFFFFFFFFu);
    ZtGradientFillComputeSteps(gradient->ramp, 2);
    // A rectangle of 200 by 100 at the origin gives from (100, 50), to (175, 50) and via (100,
    // 87), where 87.5 is truncated.
    int32_t w = rect.width, h = rect.height;
    gradient->from = {int16_t(rect.x + w / 2), int16_t(rect.y + h / 2)};
    gradient->to = {int16_t(rect.x + w * 7 / 8), int16_t(rect.y + h / 2)};
    gradient->via = {int16_t(rect.x + w / 2), int16_t(rect.y + h * 7 / 8)};
    ZtGradientFillFree(x_slot);
    x_slot = gradient;
    return true;
}

ZtGradientFill* ZtGradientFillCopy(const ZtGradientFill* gradient)
{
    if (gradient == nullptr) return nullptr;
    ZtGradientFill* copy = NewRecord();
    if (copy == nullptr) return nullptr;
    *copy = *gradient;
    // The assignment above also copied the pointer to the source's ramp. It is cleared at once, so
    // that freeing the copy after a failure cannot delete a ramp that belongs to the source.
    copy->ramp = nullptr;
    if (!NewRamp(gradient->ramp_length, copy->ramp)) {
        ZtGradientFillFree(copy);
        return nullptr;
    }
    if (gradient->ramp_length != 0)
        std::memcpy(copy->ramp, gradient->ramp, sizeof(ZtGradientFillStop) * gradient->ramp_length);
    ZtGradientFillInvalidateRelativeCopy(copy);
    return copy;
}

// Null is accepted, so an empty slot can be passed as it is. The caller's pointer is not cleared,
// so a slot that lives on must be set to null or refilled.
void ZtGradientFillFree(ZtGradientFill* gradient)
{
    if (gradient == nullptr) return;
    ZtMemoryDeleteArray(gradient->ramp);
    ZtMemoryDelete(gradient);
}

// ---- Stream form.

uint32_t ZtGradientFillGetStreamSize(const ZtGradientFill* gradient)
{
    // Three single bytes and six 16-bit coordinates make 15, and each stop adds a 16-bit offset
    // and a 32-bit colour: two stops take 27 bytes. The sum must follow any change to
    // ZtGradientFillWrite.
    return 15 + 6 * uint32_t(gradient->ramp_length);
}

uint32_t ZtGradientFillWrite(const ZtGradientFill* gradient, ZtObjectOutputStream& stream)
{
    // Kind takes the top four bits, quality the next two, then mirror and wrap one each: the
    // values 1, 2, 1 and 0 give 0x1A. Nothing is masked here, so a kind above 15 or a quality
    // above 3 would spill into other bits; SetKey and Read keep both within range.
    uint8_t flags =
        uint8_t(gradient->kind << 4 | gradient->quality << 2 | gradient->mirror << 1 | gradient->wrap);
    uint32_t status = stream.WriteUInt8(flags);
    if (status == 0) status = stream.WriteUInt8(gradient->repeat);
    if (status == 0) status = stream.WriteUInt8(gradient->ramp_length);
    for (ZtPoint point : {gradient->from, gradient->to, gradient->via}) {
        if (status == 0) status = stream.WriteUInt16(uint16_t(point.x));
        if (status == 0) status = stream.WriteUInt16(uint16_t(point.y));
    }
    // Only the offset and the colour are stored. The colour copy and the step are worked out again
    // on reading.
    for (uint32_t i = 0; status == 0 && i < gradient->ramp_length; ++i) {
        status = stream.WriteUInt16(uint16_t(gradient->ramp[i].offset));
        if (status == 0) status = stream.WriteUInt32(gradient->ramp[i].color);
    }
    return status;
}

// Everything is read into locals and a new ramp first, and the record is changed only after all of
// it has succeeded. An error therefore leaves the caller's gradient as it was.
uint32_t ZtGradientFillRead(ZtGradientFill* gradient, ZtObjectInputStream& stream)
{
    uint8_t flags = 0, repeat = 0, length = 0;
    uint32_t status = stream.ReadUInt8(flags);
    if (status == 0) status = stream.ReadUInt8(repeat);
    if (status == 0) status = stream.ReadUInt8(length);
    uint16_t coordinates[6] = {};
    for (uint16_t& coordinate : coordinates)
        if (status == 0) status = stream.ReadUInt16(coordinate);
    if (status != 0) return status;
    // The stops must be in the block before anything is made for them.
    if (stream.GetBytesLeft() < 6u * length) return kZtIOStatusError;
    ZtGradientFillStop* ramp = nullptr;
    if (!NewRamp(length, ramp)) return kZtIOStatusError;
    for (uint32_t i = 0; status == 0 && i < length; ++i) {
        uint16_t offset = 0;
        uint32_t color = 0;
        status = stream.ReadUInt16(offset);
        if (status == 0) status = stream.ReadUInt32(color);
        StoreStop(ramp[i], offset, color);
    }
    if (status != 0) {
        ZtMemoryDeleteArray(ramp);
        return status;
    }
    // A ramp is kept in the order of its offsets, whatever order the stack gives them in: the
    // steps between stops and the drawing rely on it.
    SortStops(ramp, length);
    ZtGradientFillComputeSteps(ramp, length);
    gradient->kind = flags >> 4;
    gradient->quality = (flags >> 2) & 3;
    gradient->mirror = (flags >> 1) & 1;
    gradient->wrap = flags & 1;
    gradient->repeat = repeat;
    // The coordinates travel as unsigned 16-bit numbers, and the cast brings negative ones back:
    // 65526 becomes -10.
    gradient->from = {int16_t(coordinates[0]), int16_t(coordinates[1])};
    gradient->to = {int16_t(coordinates[2]), int16_t(coordinates[3])};
    gradient->via = {int16_t(coordinates[4]), int16_t(coordinates[5])};
    // The old ramp goes only now that its replacement is complete.
    ZtMemoryDeleteArray(gradient->ramp);
    gradient->ramp = ramp;
    gradient->ramp_length = length;
    ZtGradientFillInvalidateRelativeCopy(gradient);
    return 0;
}

// ---- The ramp as text.

bool ZtGradientFillFormatRamp(const ZtGradientFillStop* ramp, uint32_t length, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) return false;
    for (uint32_t i = 0; i < length; ++i) {
        const ZtGradientFillStop& stop = ramp[i];
        // Scales the stored 0 to 65535 to the 0 to 1 of the text. The offset 32768 is written as
        // 0.50001, which ZtGradientFillParseRamp turns back into 32768.
        double offset = double(stop.offset) / 65535.0 + 0.000005;
        uint32_t alpha = stop.color >> 24, red = (stop.color >> 16) & 0xFF, green = (stop.color >> 8) & 0xFF,
                 blue = stop.color & 0xFF;
        char line[96];
        // Alpha comes last and only for a stop that is not opaque, since the parser takes 255 when
        // it is missing. The colour 0x80FF0000 ends its line with 255,0,0,128.
        if (alpha == 255)
            std::snprintf(line, sizeof line, "%s%.5f,%u,%u,%u", i == 0 ? "" : "\n", offset, red, green, blue);
        else
            std::snprintf(line, sizeof line, "%s%.5f,%u,%u,%u,%u", i == 0 ? "" : "\n", offset, red, green,
                          blue, alpha);
        // A failure frees the text built so far and leaves r_text untouched.
        if (!ZtStringAppendFormat(text, "%s", line)) {
            ZtValueRelease(text);
            return false;
        }
    }
    return ZtStringCopyAndRelease(text, r_text);
}

bool ZtGradientFillParseRamp(ZtGradientFillStop*& x_ramp, uint8_t& x_length, ZtStringRef text)
{
    char* chars = nullptr;
    if (!ZtStringConvertToCString(text, chars)) return false;
    ZtGradientFillStop* ramp = nullptr;
    // The number of stops is known only after parsing, so room for the largest ramp is made at
    // once; the block keeps that size even when fewer stops are used.
    if (!NewRamp(kMaximumStops, ramp)) {
        ZtMemoryDeallocate(chars);
        return false;
    }
    ZtCharSpan cursor = ZtCharSpanMake(chars, uint32_t(std::strlen(chars)));
    bool ok = true, unsorted = false;
    uint32_t count = 0;
    // Text after the 255th stop is not read and does not make the answer false. An empty text
    // gives a ramp of length 0 and counts as success.
    while (cursor.length != 0 && count < kMaximumStops) {
        bool done = false;
        double offset = ZtUtilParseReal(cursor, ',', done, false);
        if (!done) {
            ok = false;
            break;
        }
        offset = std::clamp(offset, 0.0, 1.0);
        // Red, green, blue and alpha, opaque unless a fourth number is given. Numbers out of range
        // are clamped and not refused: 300 becomes 255 and -5 becomes 0.
        int32_t channels[4] = {0, 0, 0, 255};
        for (int32_t i = 0; i < 3 && done; ++i)
            channels[i] = std::clamp(ZtUtilParseLong(cursor, ',', done, false, false), 0, 255);
        // A fourth number follows only after a comma on the same line.
        if (done && cursor.length != 0 && cursor.chars > chars && cursor.chars[-1] == ',')
            channels[3] = std::clamp(ZtUtilParseLong(cursor, ',', done, false, false), 0, 255);
        if (!done) {
            ok = false;
            break;
        }
        // Passes over whatever separates two stops, up to the digit or sign that begins the next
        // one.
        while (cursor.length != 0 && !((*cursor.chars >= '0' && *cursor.chars <= '9') ||
                                       *cursor.chars == '-' || *cursor.chars == '+')) {
            cursor.chars++;
            cursor.length--;
        }
        // The conversion truncates, so the small addition makes up for digits lost in the
        // five-decimal text: 0.50001 gives about 32768.48 and is stored as 32768.
        uint32_t stored_offset = uint32_t((offset + 0.000005) * 65535.0);
        if (stored_offset > 65535) stored_offset = 65535;
        // Packed with alpha on top, then red, green and blue: 255,128,0 without a fourth number
        // becomes 0xFFFF8000.
        uint32_t color = uint32_t(channels[3]) << 24 | uint32_t(channels[0]) << 16 |
                         uint32_t(channels[1]) << 8 | uint32_t(channels[2]);
        StoreStop(ramp[count], stored_offset, color);
        // A list that is out of order has a descending pair of neighbours somewhere, so comparing
        // with the stop before is enough.
        if (count != 0 && stored_offset < ramp[count - 1].offset) unsorted = true;
        count++;
    }
    ZtMemoryDeallocate(chars);
    if (unsorted) SortStops(ramp, count);
    ZtGradientFillComputeSteps(ramp, count);
    // Until here the old ramp is untouched, so a lack of memory above leaves it in place. After a
    // bad number the stops read before it are still installed, and the answer is false.
    ZtMemoryDeleteArray(x_ramp);
    x_ramp = ramp;
    x_length = uint8_t(count);
    return ok;
}

// ---- Keys.

bool ZtGradientFillLookupKey(ZtExecContext& context, ZtNameRef name, uint32_t& r_key)
{
    // A null name matches no key and ends in the error like an unknown one; r_key is then left as
    // it was.
    for (uint32_t key = 0; key < kZtGradientFillKeyCount; ++key)
        if (name != nullptr && ZtNameIsEqualToCaseless(name, ZtNAME(kKeyNames[key]))) {
            r_key = key;
            return true;
        }
    context.Throw(kErrorNotAGradientKey, name);
    return false;
}

void ZtGradientFillGetKey(ZtExecContext& context, const ZtGradientFill* gradient, uint32_t key,
                          ZtExecValue& r_value)
{
    // The caller owns what r_value holds in the end: the empty string is retained for it, and the
    // ramp text is made for it.
    r_value = ZtExecValueMakeNone();
    if (gradient == nullptr) {
        r_value.stringref_value = ZtRetain(kZtEmptyString);
        r_value.type = kZtExecValueTypeStringRef;
        return;
    }
    switch (key) {
    case kZtGradientFillKeyType:
        ZtExecFormatEnum(context, *kZtInterfaceGradientFillKindTypeInfo, gradient->kind, r_value);
        break;
    case kZtGradientFillKeyQuality:
        ZtExecFormatEnum(context, *kZtInterfaceGradientFillQualityTypeInfo, gradient->quality, r_value);
        break;
    case kZtGradientFillKeyRamp: {
        ZtStringRef text = nullptr;
        if (!ZtGradientFillFormatRamp(gradient->ramp, gradient->ramp_length, text)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        r_value.stringref_value = text;
        r_value.type = kZtExecValueTypeStringRef;
        break;
    }
    case kZtGradientFillKeyFrom:
    case kZtGradientFillKeyTo:
    case kZtGradientFillKeyVia:
        r_value.point_value = key == kZtGradientFillKeyFrom ? gradient->from
                              : key == kZtGradientFillKeyTo ? gradient->to
                                                            : gradient->via;
        r_value.type = kZtExecValueTypePoint;
        break;
    case kZtGradientFillKeyMirror:
    case kZtGradientFillKeyWrap:
        r_value.bool_value = key == kZtGradientFillKeyMirror ? gradient->mirror != 0 : gradient->wrap != 0;
        r_value.type = kZtExecValueTypeBool;
        break;
    case kZtGradientFillKeyRepeat:
        r_value.uint_value = gradient->repeat;
        r_value.type = kZtExecValueTypeUInt;
        break;
    default:
        context.SetStatus(kZtExecStatusError);
        break;
    }
}

void ZtGradientFillGetArray(ZtExecContext& context, const ZtGradientFill* gradient, ZtArrayRef& r_array)
{
    ZtArrayRef array = nullptr;
    if (!ZtArrayCreateMutable(array)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // No gradient gives an empty array, which ZtGradientFillSetArray in turn takes as the order to
    // remove one.
    if (gradient != nullptr) {
        // Lowered again before the outcome is looked at, so the success and the failure path both
        // leave the counter balanced.
        g_errorSuppression++;
        bool ok = true;
        for (uint32_t key = 0; ok && key < kZtGradientFillKeyCount; ++key) {
            ZtExecValue slot = ZtExecValueMakeNone();
            ZtGradientFillGetKey(context, gradient, key, slot);
            ZtValueRef value = nullptr;
            ok = !context.HasError() && ZtExecValueToValueRef(context, slot, value);
            if (ok) ok = ZtArrayStoreValue(array, false, ZtNAME(kKeyNames[key]), value);
            // Dropped whether or not the store worked, so a failed round leaves no reference
            // behind.
            ZtValueRelease(value);
        }
        g_errorSuppression--;
        if (!ok) {
            ZtValueRelease(array);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    r_array = array;
}

// r_changed is raised but not cleared here, so a caller can start it at false, set several keys
// and learn whether one of them made a difference.
bool ZtGradientFillSetKey(ZtExecContext& context, ZtGradientFill*& x_slot, uint32_t key,
                          const ZtExecValue& value, ZtRectangle rect, bool& r_changed)
{
    // Remembers that the slot was empty on entry, so that a bad ramp can put it back to null.
    bool made = false;
    if (x_slot == nullptr) {
        if (!ZtGradientFillCreateDefault(x_slot, rect)) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        made = r_changed = true;
    }
    ZtGradientFill* gradient = x_slot;
    ZtExecValue converted = ZtExecValueMakeNone();
    switch (key) {
    case kZtGradientFillKeyType:
    case kZtGradientFillKeyQuality: {
        int32_t number = 0;
        bool type = key == kZtGradientFillKeyType;
        if (!ZtExecParseEnum(context,
                             type ? *kZtInterfaceGradientFillKindTypeInfo
                                  : *kZtInterfaceGradientFillQualityTypeInfo,
                             value, number))
            return false;
        uint8_t current = type ? gradient->kind : gradient->quality;
        // The masks below match the four and two bits that the stream form has for kind and
        // quality.
        if (current != number) {
            if (type)
                gradient->kind = uint8_t(number) & 0xF;
            else
                gradient->quality = uint8_t(number) & 3;
            r_changed = true;
        }
        return true;
    }
    case kZtGradientFillKeyRamp: {
        if (!ConvertCopy(context, value, kZtExecValueTypeStringRef, converted)) return false;
        bool ok = ZtGradientFillParseRamp(gradient->ramp, gradient->ramp_length, converted.stringref_value);
        ZtExecValueRelease(converted);
        if (!ok) {
            if (made) {
                ZtGradientFillFree(x_slot);
                x_slot = nullptr;
            }
            context.Throw(kErrorBadRamp);
            return false;
        }
        r_changed = true;
        return true;
    }
    case kZtGradientFillKeyFrom:
    case kZtGradientFillKeyTo:
    case kZtGradientFillKeyVia: {
        if (!ConvertCopy(context, value, kZtExecValueTypePoint, converted)) return false;
        ZtPoint& point = key == kZtGradientFillKeyFrom ? gradient->from
                         : key == kZtGradientFillKeyTo ? gradient->to
                                                       : gradient->via;
        point = converted.point_value;
        // A later resize starts from the points as the script left them.
        ZtGradientFillInvalidateRelativeCopy(gradient);
        // Setting a point counts as a change even when the new value equals the old one, unlike
        // the enumerated, boolean and repeat keys.
        r_changed = true;
        return true;
    }
    case kZtGradientFillKeyMirror:
    case kZtGradientFillKeyWrap: {
        if (!ConvertCopy(context, value, kZtExecValueTypeBool, converted)) return false;
        uint8_t bit = converted.bool_value ? 1 : 0;
        bool mirror = key == kZtGradientFillKeyMirror;
        if ((mirror ? gradient->mirror : gradient->wrap) != bit) {
            if (mirror)
                gradient->mirror = bit;
            else
                gradient->wrap = bit;
            r_changed = true;
        }
        return true;
    }
    case kZtGradientFillKeyRepeat: {
        if (!ConvertCopy(context, value, kZtExecValueTypeUInt, converted)) return false;
        // Clamped before it is narrowed to a byte: 0 becomes 1, and 1000 becomes 255 where a plain
        // cast would give 232.
        uint32_t repeat = std::clamp<uint32_t>(converted.uint_value, 1, 255);
        if (gradient->repeat != repeat) {
            gradient->repeat = uint8_t(repeat);
            r_changed = true;
        }
        return true;
    }
    default:
        context.SetStatus(kZtExecStatusError);
        return false;
    }
}

bool ZtGradientFillSetArray(ZtExecContext& context, ZtGradientFill*& x_slot, const ZtExecValue& value,
                            ZtRectangle rect, bool& r_changed)
{
    // Shared by the two ways of asking for no gradient. It answers true, because removal is a
    // valid outcome and not an error.
    auto remove = [&] {
        ZtGradientFillFree(x_slot);
        x_slot = nullptr;
        r_changed = true;
        return true;
    };
    bool made = false;
    if (x_slot == nullptr) {
        if (!ZtGradientFillCreateDefault(x_slot, rect)) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        made = r_changed = true;
    }
    bool is_array = value.type == kZtExecValueTypeArrayRef ||
                    (value.type == kZtExecValueTypeValueRef && value.valueref_value != nullptr &&
                     ZtValueIsArray(value.valueref_value));
    // A number or a plain string removes the gradient just as an empty value does.
    if (IsEmptyValue(value) || !is_array) return remove();
    ZtExecValue converted = ZtExecValueMakeNone();
    if (!ConvertCopy(context, value, kZtExecValueTypeArrayRef, converted)) {
        if (made) {
            ZtGradientFillFree(x_slot);
            x_slot = nullptr;
        }
        return false;
    }
    ZtArrayRef array = converted.arrayref_value;
    if (ZtArrayIsEmpty(array)) {
        ZtExecValueRelease(converted);
        return remove();
    }
    g_errorSuppression++;
    // Runs from the last key down to 0, so the type is applied after the others. Keys missing from
    // the array keep their present values, and entries under other names are not looked at.
    for (uint32_t key = kZtGradientFillKeyCount; key-- > 0;) {
        ZtValueRef element = nullptr;
        if (!ZtArrayFetchValue(array, false, ZtNAME(kKeyNames[key]), element)) continue;
        ZtExecValue slot = ZtExecValueMakeNone();
        // The slot gets a reference of its own, because ZtExecValueRelease below gives one up
        // while the array still holds the element.
        ZtExecValueSetValueRef(slot, ZtRetain(element));
        ZtGradientFillSetKey(context, x_slot, key, slot, rect, r_changed);
        ZtExecValueRelease(slot);
        // A value that does not fit is passed over: with the status reset, the remaining keys are
        // still applied and the call answers true.
        context.SetStatus(kZtExecStatusNormal);
    }
    g_errorSuppression--;
    ZtExecValueRelease(converted);
    return true;
}
