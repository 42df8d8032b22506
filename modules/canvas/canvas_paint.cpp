// Colours and the three paints of the canvas library (solid colours, image patterns, gradients with
// their stops and ramps): constructors, properties, transform operations, and how a paint is handed
// to the graphics context when the canvas draws.

#include <cmath>

#include "engine/graphics/layer/context_draw.h"
#include "modules/canvas/canvas_private.h"

namespace {

// Edits paints, colours and stops by replacement: a setter copies the current contents, changes
// the copy, creates a new value from it and swaps that into the caller's variable only when
// creation has succeeded. The Store helpers carry out the last two steps. Transform operations go
// through ConcatPattern and ConcatGradient, the gradient's three points through SetGradientPoint,
// and new ramps through CheckRamp. When the canvas draws, ZtCanvasPaintApply reads the finished
// value and sets fill and stroke alike on the graphics context.
bool StoreColor(const ZtCanvasColorContents& c, ZtCanvasColorRef& x_color)
{
    ZtCanvasColorRef t_value;
    if (!ZtCanvasColorCreateWithRGBA(c.red, c.green, c.blue, c.alpha, t_value)) return false;
    ZtCanvasAssign(x_color, t_value);
    return true;
}

// One component replaced; the same value stays in the variable when the component is unchanged.
bool SetComponent(float ZtCanvasColorContents::*component, float value, ZtCanvasColorRef& x_color)
{
    ZtCanvasColorContents c = ZtCanvasColorGetContents(x_color);
    // Spares a new value when nothing would change. A NaN does not compare equal to itself, so it
    // goes on to StoreColor.
    if (c.*component == value) return true;
    c.*component = value;
    return StoreColor(c, x_color);
}

// The reference points into the pattern's own storage and lives no longer than the pattern does.
const ZtCanvasPatternContents& PatternOf(ZtCanvasPatternRef pattern)
{
    return *ZtCanvasContentsOf<ZtCanvasPatternContents>(pattern);
}

// The image and the transform may be borrowed from x_pattern itself. The new pattern retains them
// before ZtCanvasAssign replaces the old one, so they survive the swap. On failure x_pattern keeps
// its old value.
bool StorePattern(ZtCanvasImageRef image, ZtCanvasTransformRef transform, ZtCanvasPatternRef& x_pattern)
{
    ZtCanvasPatternRef t_value;
    if (!ZtCanvasPatternCreateWithImage(image, transform, t_value)) return false;
    ZtCanvasAssign(x_pattern, t_value);
    return true;
}

bool MakePattern(ZtCanvasImageRef image, const ZtGAffineTransform& transform, ZtCanvasPatternRef& r_pattern)
{
    ZtCanvasTransformRef t_transform;
    if (!ZtCanvasTransformCreateWithGAffineTransform(transform, t_transform)) return false;
    bool t_made = ZtCanvasPatternCreateWithImage(image, t_transform, r_pattern);
    // The pattern holds its own reference to the transform by now, so this temporary one is
    // dropped on success and on failure.
    ZtValueRelease(t_transform);
    return t_made;
}

// Pattern transform = old × `operation`.
bool ConcatPattern(ZtCanvasPatternRef& x_pattern, const ZtGAffineTransform& operation)
{
    // A reference into the old pattern, which StorePattern may release when it replaces x_pattern.
    // It must not be read after that call.
    const ZtCanvasPatternContents& t_pattern = PatternOf(x_pattern);
    ZtCanvasTransformRef t_transform;
    if (!ZtCanvasTransformCreateWithGAffineTransform(
            ZtGAffineTransformConcat(ZtCanvasTransformGetGAffineTransform(t_pattern.transform), operation),
            t_transform))
        return false;
    bool t_stored = StorePattern(t_pattern.image, t_transform, x_pattern);
    ZtValueRelease(t_transform);
    return t_stored;
}

// No type check is made, so callers pass either a value declared as a stop or a list element they
// have already tested, as CheckRamp does in its first pass.
const ZtCanvasGradientStopContents& StopOf(ZtCanvasGradientStopRef stop)
{
    return *ZtCanvasContentsOf<ZtCanvasGradientStopContents>(stop);
}

bool StoreGradient(const ZtCanvasGradientRecord& record, ZtCanvasGradientRef& x_gradient)
{
    ZtCanvasGradientRef t_value;
    if (!ZtCanvasGradientCreateWithRecord(record, t_value)) return false;
    ZtCanvasAssign(x_gradient, t_value);
    return true;
}

// Three outcomes are needed because a bool cannot tell a failure with an error pending from a
// refusal without one. The callers turn kRampFailed into false and kRampRefused into true.
enum RampCheck
{
    kRampValid,
    kRampRefused, // an element that is not a stop: stop without an error
    kRampFailed,  // an error is pending
};

// Decides whether a list can serve as a ramp: not null or empty, made of stops, with offsets from
// 0 to 1 in non-decreasing order. Offsets 0, 0.5, 0.5, 1 pass, while 0, 0.6, 0.4 throw the order
// error at the third stop.
RampCheck CheckRamp(ZtProperListRef ramp)
{
    if (ramp == nullptr || ZtProperListIsEmpty(ramp)) {
        ZtCanvasThrowError(kZtCanvasGradientInvalidRampErrorTypeInfo);
        return kRampFailed;
    }
    uint32_t t_count = ZtProperListGetLength(ramp);
    // The types of the whole list are checked before an offset is read, because StopOf would
    // otherwise interpret a foreign value's contents as a stop. It also means that a wrong element
    // anywhere is refused silently, even if an earlier stop is out of range.
    for (uint32_t i = 0; i < t_count; i++)
        if (!ZtCanvasValueIsOfType(ZtProperListFetchElementAtIndex(ramp, i), kZtCanvasGradientStopTypeInfo))
            return kRampRefused;
    float t_previous = 0;
    for (uint32_t i = 0; i < t_count; i++) {
        float t_offset =
            StopOf(static_cast<ZtCanvasGradientStopRef>(ZtProperListFetchElementAtIndex(ramp, i))).offset;
        // Written as a negated test so that a NaN offset, for which both comparisons are false, is
        // rejected as well.
        if (!(t_offset >= 0 && t_offset <= 1)) {
            ZtCanvasThrowError(kZtCanvasGradientStopRangeErrorTypeInfo);
            return kRampFailed;
        }
        // Equal neighbours are allowed; two stops at one offset are how a ramp makes a hard change
        // of colour.
        if (i > 0 && t_offset < t_previous) {
            ZtCanvasThrowError(kZtCanvasGradientStopOrderErrorTypeInfo);
            return kRampFailed;
        }
        t_previous = t_offset;
    }
    return kRampValid;
}

bool ConcatGradient(ZtCanvasGradientRef& x_gradient, const ZtGAffineTransform& operation)
{
    // A copy of the record, whose ramp and transform are borrowed from x_gradient. They stay alive
    // because the old gradient is not replaced until the new one has retained them.
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    ZtCanvasTransformRef t_transform;
    if (!ZtCanvasTransformCreateWithGAffineTransform(
            ZtGAffineTransformConcat(ZtCanvasTransformGetGAffineTransform(t_record.transform), operation),
            t_transform))
        return false;
    t_record.transform = t_transform;
    bool t_stored = StoreGradient(t_record, x_gradient);
    // The new gradient has its own reference, so the temporary transform is dropped whatever the
    // outcome.
    ZtValueRelease(t_transform);
    return t_stored;
}

// Sets or clears one bit and keeps the other. With flags at 1, turning on bit 2 gives 3, and
// turning bit 1 off after that gives 2.
bool SetGradientFlag(uint8_t flag, bool value, ZtCanvasGradientRef& x_gradient)
{
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    t_record.flags = value ? uint8_t(t_record.flags | flag) : uint8_t(t_record.flags & ~flag);
    return StoreGradient(t_record, x_gradient);
}

// The image of a point of the gradient's unit space.
bool DeliverGradientPoint(ZtCanvasGradientRef gradient, ZtGPoint unit, ZtCanvasPointRef& r_point)
{
    // A gradient stores no points, only a transform from its unit space, and the points are worked
    // out on demand. If that transform scales by 100 and 50 and then moves by 10 and 20, (0, 0)
    // lands on (10, 20), (1, 0) on (110, 20) and (0, 1) on (10, 70).
    ZtGAffineTransform t =
        ZtCanvasTransformGetGAffineTransform(ZtCanvasGradientGetRecord(gradient).transform);
    return ZtCanvasPointCreateWithGPoint(ZtGPointApplyAffineTransform(unit, t), r_point);
}

// Rebuilds the gradient's transform from its three points with one of them replaced (0 from, 1 to,
// 2 via).
bool SetGradientPoint(uint32_t which, ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient)
{
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    ZtGAffineTransform t = ZtCanvasTransformGetGAffineTransform(t_record.transform);
    // The three current points have to be worked out before one is replaced, so that the two
    // others stay where they are. Changing the transform's translation alone would move all three
    // together.
    ZtGPoint t_points[3] = {ZtGPointApplyAffineTransform(ZtGPoint{0, 0}, t),
                            ZtGPointApplyAffineTransform(ZtGPoint{1, 0}, t),
                            ZtGPointApplyAffineTransform(ZtGPoint{0, 1}, t)};
    // which indexes a three-element array and must be 0, 1 or 2; the callers pass constants.
    t_points[which] = ZtCanvasPointGetGPoint(point);
    const ZtGPoint &f = t_points[0], &o = t_points[1], &v = t_points[2];
    ZtCanvasTransformRef t_transform;
    // The first two pairs are the vectors from the first point to the other two, and the last pair
    // is the first point itself. Starting from the identity and moving the first point to (1, 1)
    // gives 0, -1, -1, 0, 1, 1, which sends (0, 0) to (1, 1) and still sends (1, 0) and (0, 1) to
    // themselves.
    if (!ZtCanvasTransformCreateWithGAffineTransform(
            ZtGAffineTransformMake(o.x - f.x, o.y - f.y, v.x - f.x, v.y - f.y, f.x, f.y), t_transform))
        return false;
    t_record.transform = t_transform;
    bool t_stored = StoreGradient(t_record, x_gradient);
    ZtValueRelease(t_transform);
    return t_stored;
}

uint32_t ComponentByte(float component)
{
    float t_scaled = component * 255;
    // The negated form sends NaN to 0 too. The limits have to come before the cast, since
    // converting a float that does not fit the integer type is undefined in C++.
    if (!(t_scaled > 0)) return 0;
    if (t_scaled > 255) return 255;
    return uint32_t(t_scaled);
}

} // namespace

// ---- Colours.

bool ZtCanvasColorMakeRGBA(float red, float green, float blue, float alpha, ZtCanvasColorRef& r_color)
{
    return ZtCanvasColorCreateWithRGBA(red, green, blue, alpha, r_color);
}

bool ZtCanvasColorMakeWithList(ZtProperListRef list, ZtCanvasColorRef& r_color)
{
    // Alpha starts at 1, so a list of three numbers gives an opaque colour: 1, 0.5, 0 becomes red
    // 1, green 0.5, blue 0, alpha 1.
    double n[4] = {0, 0, 0, 1};
    // The three-number form is tried first and the four-number form only if that fails. The format
    // error is thrown when neither fits, and r_color is then left unwritten.
    if (!ZtCanvasProperListFetchNumbers(list, 3, n) && !ZtCanvasProperListFetchNumbers(list, 4, n))
        return ZtCanvasThrowError(kZtCanvasColorListFormatErrorTypeInfo);
    return ZtCanvasColorCreateWithRGBA(float(n[0]), float(n[1]), float(n[2]), float(n[3]), r_color);
}

bool ZtCanvasColorGetRed(ZtCanvasColorRef color, float& r_value)
{
    r_value = ZtCanvasColorGetContents(color).red;
    return true;
}

bool ZtCanvasColorGetGreen(ZtCanvasColorRef color, float& r_value)
{
    r_value = ZtCanvasColorGetContents(color).green;
    return true;
}

bool ZtCanvasColorGetBlue(ZtCanvasColorRef color, float& r_value)
{
    r_value = ZtCanvasColorGetContents(color).blue;
    return true;
}

bool ZtCanvasColorGetAlpha(ZtCanvasColorRef color, float& r_value)
{
    r_value = ZtCanvasColorGetContents(color).alpha;
    return true;
}

bool ZtCanvasColorSetRed(float value, ZtCanvasColorRef& x_color)
{
    // A pointer to member picks the component, which lets the four setters share the unchanged
    // test and the replacement step in SetComponent.
    return SetComponent(&ZtCanvasColorContents::red, value, x_color);
}

bool ZtCanvasColorSetGreen(float value, ZtCanvasColorRef& x_color)
{
    return SetComponent(&ZtCanvasColorContents::green, value, x_color);
}

bool ZtCanvasColorSetBlue(float value, ZtCanvasColorRef& x_color)
{
    return SetComponent(&ZtCanvasColorContents::blue, value, x_color);
}

bool ZtCanvasColorSetAlpha(float value, ZtCanvasColorRef& x_color)
{
    return SetComponent(&ZtCanvasColorContents::alpha, value, x_color);
}

// Packs alpha into the top byte, then red, green and blue. Red 1, green 0.5, blue 0 with alpha 1
// gives 0xFFFF7F00. Components outside 0 to 1 are limited here, whereas the colour value itself
// keeps them.
uint32_t ZtCanvasColorToARGB32(ZtCanvasColorRef color)
{
    const ZtCanvasColorContents& c = ZtCanvasColorGetContents(color);
    return ComponentByte(c.alpha) << 24 | ComponentByte(c.red) << 16 | ComponentByte(c.green) << 8 |
           ComponentByte(c.blue);
}

// ---- Solid paints.

bool ZtCanvasSolidPaintMakeWithColor(ZtCanvasColorRef color, ZtCanvasSolidPaintRef& r_paint)
{
    return ZtCanvasSolidPaintCreateWithColor(color, r_paint);
}

bool ZtCanvasSolidPaintGetColor(ZtCanvasSolidPaintRef paint, ZtCanvasColorRef& r_color)
{
    return ZtCanvasDeliver(ZtCanvasContentsOf<ZtCanvasSolidPaintContents>(paint)->color, r_color);
}

// A solid paint consists of its colour alone, so nothing from the old paint is carried over and a
// new one is made directly.
bool ZtCanvasSolidPaintSetColor(ZtCanvasColorRef color, ZtCanvasSolidPaintRef& x_paint)
{
    ZtCanvasSolidPaintRef t_value;
    if (!ZtCanvasSolidPaintCreateWithColor(color, t_value)) return false;
    ZtCanvasAssign(x_paint, t_value);
    return true;
}

// ---- Patterns.

bool ZtCanvasPatternMakeWithImage(ZtCanvasImageRef image, ZtCanvasPatternRef& r_pattern)
{
    // The shared identity transform is passed without a retain, because the pattern creator takes
    // its own reference.
    return ZtCanvasPatternCreateWithImage(image, ZtCanvasIdentityTransform(), r_pattern);
}

bool ZtCanvasPatternMakeWithTransformedImage(ZtCanvasImageRef image, ZtCanvasTransformRef transform,
                                             ZtCanvasPatternRef& r_pattern)
{
    return ZtCanvasPatternCreateWithImage(image, transform, r_pattern);
}

bool ZtCanvasPatternMakeWithTransformedImageWithGAffineTransform(ZtCanvasImageRef image,
                                                                 const ZtGAffineTransform& transform,
                                                                 ZtCanvasPatternRef& r_pattern)
{
    return MakePattern(image, transform, r_pattern);
}

bool ZtCanvasPatternMakeWithScaledImage(ZtCanvasImageRef image, float sx, float sy,
                                        ZtCanvasPatternRef& r_pattern)
{
    return MakePattern(image, ZtGAffineTransformMakeScale(sx, sy), r_pattern);
}

bool ZtCanvasPatternMakeWithImageScaledWithList(ZtCanvasImageRef image, ZtProperListRef list,
                                                ZtCanvasPatternRef& r_pattern)
{
    float x, y;
    // The conversion has to come first: x and y have no value until it succeeds, and the short
    // circuit keeps them from being read when it fails. The other functions that take a list rely
    // on the same order.
    return ZtCanvasListToScale(list, x, y) && ZtCanvasPatternMakeWithScaledImage(image, x, y, r_pattern);
}

bool ZtCanvasPatternMakeWithRotatedImage(ZtCanvasImageRef image, float angle, ZtCanvasPatternRef& r_pattern)
{
    return MakePattern(image, ZtCanvasMakeRotation(angle), r_pattern);
}

bool ZtCanvasPatternMakeWithTranslatedImage(ZtCanvasImageRef image, float tx, float ty,
                                            ZtCanvasPatternRef& r_pattern)
{
    return MakePattern(image, ZtGAffineTransformMakeTranslation(tx, ty), r_pattern);
}

bool ZtCanvasPatternMakeWithImageTranslatedWithList(ZtCanvasImageRef image, ZtProperListRef list,
                                                    ZtCanvasPatternRef& r_pattern)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) &&
           ZtCanvasPatternMakeWithTranslatedImage(image, x, y, r_pattern);
}

bool ZtCanvasPatternGetImage(ZtCanvasPatternRef pattern, ZtCanvasImageRef& r_image)
{
    return ZtCanvasDeliver(PatternOf(pattern).image, r_image);
}

bool ZtCanvasPatternGetTransform(ZtCanvasPatternRef pattern, ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasDeliver(PatternOf(pattern).transform, r_transform);
}

bool ZtCanvasPatternSetImage(ZtCanvasImageRef image, ZtCanvasPatternRef& x_pattern)
{
    // Lends the old pattern's transform to the new pattern, which retains it before the old
    // pattern is replaced.
    return StorePattern(image, PatternOf(x_pattern).transform, x_pattern);
}

bool ZtCanvasPatternSetTransform(ZtCanvasTransformRef transform, ZtCanvasPatternRef& x_pattern)
{
    return StorePattern(PatternOf(x_pattern).image, transform, x_pattern);
}

bool ZtCanvasPatternTransform(ZtCanvasPatternRef& x_pattern, ZtCanvasTransformRef transform)
{
    // Combines the given transform with the present one, unlike ZtCanvasPatternSetTransform, which
    // discards the old transform.
    return ConcatPattern(x_pattern, ZtCanvasTransformGetGAffineTransform(transform));
}

bool ZtCanvasPatternScale(ZtCanvasPatternRef& x_pattern, float sx, float sy)
{
    return ConcatPattern(x_pattern, ZtGAffineTransformMakeScale(sx, sy));
}

bool ZtCanvasPatternScaleWithList(ZtCanvasPatternRef& x_pattern, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToScale(list, x, y) && ZtCanvasPatternScale(x_pattern, x, y);
}

bool ZtCanvasPatternRotate(ZtCanvasPatternRef& x_pattern, float angle)
{
    return ConcatPattern(x_pattern, ZtCanvasMakeRotation(angle));
}

bool ZtCanvasPatternTranslate(ZtCanvasPatternRef& x_pattern, float tx, float ty)
{
    return ConcatPattern(x_pattern, ZtGAffineTransformMakeTranslation(tx, ty));
}

bool ZtCanvasPatternTranslateWithList(ZtCanvasPatternRef& x_pattern, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) && ZtCanvasPatternTranslate(x_pattern, x, y);
}

// ---- Gradient stops.

bool ZtCanvasGradientStopMake(float offset, ZtCanvasColorRef color, ZtCanvasGradientStopRef& r_stop)
{
    // An offset outside 0 to 1 is accepted at this point. It is caught when the stop is put into a
    // gradient, by CheckRamp or ZtCanvasGradientAddStop.
    return ZtCanvasGradientStopCreate(offset, color, r_stop);
}

bool ZtCanvasGradientStopGetOffset(ZtCanvasGradientStopRef stop, float& r_offset)
{
    r_offset = StopOf(stop).offset;
    return true;
}

bool ZtCanvasGradientStopGetColor(ZtCanvasGradientStopRef stop, ZtCanvasColorRef& r_color)
{
    return ZtCanvasDeliver(StopOf(stop).color, r_color);
}

bool ZtCanvasGradientStopSetOffset(float offset, ZtCanvasGradientStopRef& x_stop)
{
    ZtCanvasGradientStopRef t_value;
    // The colour is borrowed from the old stop, and the new stop retains it before the assignment
    // replaces the old one. Gradients that already contain the old stop keep it, since a new value
    // is made instead of an edit in place.
    if (!ZtCanvasGradientStopCreate(offset, StopOf(x_stop).color, t_value)) return false;
    ZtCanvasAssign(x_stop, t_value);
    return true;
}

bool ZtCanvasGradientStopSetColor(ZtCanvasColorRef color, ZtCanvasGradientStopRef& x_stop)
{
    ZtCanvasGradientStopRef t_value;
    if (!ZtCanvasGradientStopCreate(StopOf(x_stop).offset, color, t_value)) return false;
    ZtCanvasAssign(x_stop, t_value);
    return true;
}

// ---- Gradients.

bool ZtCanvasGradientEvaluateType(uint32_t type, uint32_t& r_type)
{
    r_type = type;
    return true;
}

// Builds a gradient in its starting state. With the identity transform its three points are (0,
// 0), (1, 0) and (0, 1) until a transform or point setter changes them.
bool ZtCanvasGradientMakeWithRamp(uint32_t type, ZtProperListRef ramp, ZtCanvasGradientRef& r_gradient)
{
    switch (CheckRamp(ramp)) {
    case kRampFailed:
        return false;
    case kRampRefused:
        // A list with a foreign element ends the call without an error, and r_gradient is left as
        // the caller had it.
        return true;
    case kRampValid:
        break;
    }
    // Initialised by position, so this line has to follow if the fields of the record are
    // reordered. The ramp and the transform are borrowed here and retained by the creator.
    ZtCanvasGradientRecord t_record{type, ramp, 0, 1, ZtCanvasIdentityTransform(), 0};
    return ZtCanvasGradientCreateWithRecord(t_record, r_gradient);
}

bool ZtCanvasGradientGetRamp(ZtCanvasGradientRef gradient, ZtProperListRef& r_ramp)
{
    return ZtCanvasDeliver(ZtCanvasGradientGetRecord(gradient).ramp, r_ramp);
}

bool ZtCanvasGradientSetRamp(ZtProperListRef ramp, ZtCanvasGradientRef& x_gradient)
{
    switch (CheckRamp(ramp)) {
    case kRampFailed:
        return false;
    case kRampRefused:
        // For the same kind of refusal here, x_gradient keeps its old ramp.
        return true;
    case kRampValid:
        break;
    }
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    t_record.ramp = ramp;
    return StoreGradient(t_record, x_gradient);
}

bool ZtCanvasGradientGetTypeAsString(ZtCanvasGradientRef gradient, ZtStringRef& r_type)
{
    // The stored kind is a position in the gradient type table, so kind 2 reads as "conical". The
    // string delivered is a reference the caller owns.
    ZtCanvasNameTableGetName(kZtCanvasNameTableGradientTypes, ZtCanvasGradientGetRecord(gradient).kind,
                             r_type);
    return true;
}

bool ZtCanvasGradientSetTypeAsString(ZtStringRef type, ZtCanvasGradientRef& x_gradient)
{
    uint32_t t_kind;
    // Checked before the record is touched, so an unknown name throws and leaves the gradient as
    // it was. Letter case does not matter: "Radial" gives kind 1.
    if (!ZtCanvasNameTableLookup(kZtCanvasNameTableGradientTypes, type, t_kind))
        return ZtCanvasThrowError(kZtCanvasGradientTypeErrorTypeInfo);
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    t_record.kind = t_kind;
    return StoreGradient(t_record, x_gradient);
}

bool ZtCanvasGradientGetRepeat(ZtCanvasGradientRef gradient, int32_t& r_repeat)
{
    r_repeat = ZtCanvasGradientGetRecord(gradient).repeat;
    return true;
}

bool ZtCanvasGradientSetRepeat(int32_t repeat, ZtCanvasGradientRef& x_gradient)
{
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    t_record.repeat = repeat;
    return StoreGradient(t_record, x_gradient);
}

bool ZtCanvasGradientGetWrap(ZtCanvasGradientRef gradient, bool& r_wrap)
{
    // Bit 2 of flags is wrap and bit 1 is mirror. The two setters and ZtCanvasPaintApply use the
    // same numbers, so they have to change together.
    r_wrap = (ZtCanvasGradientGetRecord(gradient).flags & 2) != 0;
    return true;
}

bool ZtCanvasGradientSetWrap(bool wrap, ZtCanvasGradientRef& x_gradient)
{
    return SetGradientFlag(2, wrap, x_gradient);
}

bool ZtCanvasGradientGetMirror(ZtCanvasGradientRef gradient, bool& r_mirror)
{
    r_mirror = (ZtCanvasGradientGetRecord(gradient).flags & 1) != 0;
    return true;
}

bool ZtCanvasGradientSetMirror(bool mirror, ZtCanvasGradientRef& x_gradient)
{
    return SetGradientFlag(1, mirror, x_gradient);
}

bool ZtCanvasGradientGetTransform(ZtCanvasGradientRef gradient, ZtCanvasTransformRef& r_transform)
{
    return ZtCanvasDeliver(ZtCanvasGradientGetRecord(gradient).transform, r_transform);
}

bool ZtCanvasGradientSetTransform(ZtCanvasTransformRef transform, ZtCanvasGradientRef& x_gradient)
{
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    // The record only borrows the transform; ZtCanvasGradientCreateWithRecord takes the reference
    // that the new gradient keeps.
    t_record.transform = transform;
    return StoreGradient(t_record, x_gradient);
}

bool ZtCanvasGradientGetFrom(ZtCanvasGradientRef gradient, ZtCanvasPointRef& r_point)
{
    return DeliverGradientPoint(gradient, ZtGPoint{0, 0}, r_point);
}

bool ZtCanvasGradientGetTo(ZtCanvasGradientRef gradient, ZtCanvasPointRef& r_point)
{
    return DeliverGradientPoint(gradient, ZtGPoint{1, 0}, r_point);
}

bool ZtCanvasGradientGetVia(ZtCanvasGradientRef gradient, ZtCanvasPointRef& r_point)
{
    return DeliverGradientPoint(gradient, ZtGPoint{0, 1}, r_point);
}

bool ZtCanvasGradientSetFrom(ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient)
{
    return SetGradientPoint(0, point, x_gradient);
}

bool ZtCanvasGradientSetTo(ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient)
{
    return SetGradientPoint(1, point, x_gradient);
}

bool ZtCanvasGradientSetVia(ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient)
{
    return SetGradientPoint(2, point, x_gradient);
}

// Puts the stop at its sorted place, so the ramp stays in the order CheckRamp asks for without
// being checked again. The existing ramp may be shared with other gradients, so the insertion is
// made in a copy.
bool ZtCanvasGradientAddStop(ZtCanvasGradientStopRef stop, ZtCanvasGradientRef& x_gradient)
{
    float t_offset = StopOf(stop).offset;
    // The same range test as in CheckRamp, NaN included. It has to come before the search, where a
    // NaN would compare false with every offset and end up last.
    if (!(t_offset >= 0 && t_offset <= 1)) return ZtCanvasThrowError(kZtCanvasGradientStopRangeErrorTypeInfo);
    ZtCanvasGradientRecord t_record = ZtCanvasGradientGetRecord(x_gradient);
    uint32_t t_count = ZtProperListGetLength(t_record.ramp), t_index = 0;
    for (; t_index < t_count; t_index++) {
        ZtValueRef t_element = ZtProperListFetchElementAtIndex(t_record.ramp, t_index);
        // A ramp element that is not a stop ends the call without a change or an error, matching
        // how a refused ramp is treated.
        if (!ZtCanvasValueIsOfType(t_element, kZtCanvasGradientStopTypeInfo)) return true;
        // Strictly greater, so the new stop goes after existing stops with the same offset. Adding
        // 0.5 to offsets 0, 0.5, 1 stops at index 2 and gives 0, 0.5, the new 0.5, 1. If no offset
        // is greater, t_index ends at t_count and the stop is appended.
        if (StopOf(static_cast<ZtCanvasGradientStopRef>(t_element)).offset > t_offset) break;
    }
    ZtProperListRef t_ramp;
    if (!ZtProperListMutableCopy(t_record.ramp, t_ramp)) return false;
    // Inserts first, then turns the mutable copy into an immutable list in the same variable. If
    // either step fails, t_ramp still holds a reference, which the branch below releases.
    if (!ZtProperListInsertElement(t_ramp, stop, t_index) || !ZtProperListCopyAndRelease(t_ramp, t_ramp)) {
        ZtValueRelease(t_ramp);
        return false;
    }
    t_record.ramp = t_ramp;
    bool t_stored = StoreGradient(t_record, x_gradient);
    // The new gradient has retained the ramp, so the local reference goes in both outcomes.
    ZtValueRelease(t_ramp);
    return t_stored;
}

bool ZtCanvasGradientTransform(ZtCanvasGradientRef& x_gradient, ZtCanvasTransformRef transform)
{
    return ConcatGradient(x_gradient, ZtCanvasTransformGetGAffineTransform(transform));
}

bool ZtCanvasGradientScale(ZtCanvasGradientRef& x_gradient, float sx, float sy)
{
    return ConcatGradient(x_gradient, ZtGAffineTransformMakeScale(sx, sy));
}

bool ZtCanvasGradientScaleWithList(ZtCanvasGradientRef& x_gradient, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToScale(list, x, y) && ZtCanvasGradientScale(x_gradient, x, y);
}

bool ZtCanvasGradientRotate(ZtCanvasGradientRef& x_gradient, float angle)
{
    return ConcatGradient(x_gradient, ZtCanvasMakeRotation(angle));
}

bool ZtCanvasGradientTranslate(ZtCanvasGradientRef& x_gradient, float tx, float ty)
{
    return ConcatGradient(x_gradient, ZtGAffineTransformMakeTranslation(tx, ty));
}

bool ZtCanvasGradientTranslateWithList(ZtCanvasGradientRef& x_gradient, ZtProperListRef list)
{
    float x, y;
    return ZtCanvasListToTranslation(list, x, y) && ZtCanvasGradientTranslate(x_gradient, x, y);
}

// ---- Handing a paint to the graphics context.

void ZtCanvasPaintApply(ZtCanvasPaintRef paint, const ZtCanvasState& state, ZtGContextRef context)
{
    if (ZtCanvasValueIsOfType(paint, kZtCanvasSolidPaintTypeInfo)) {
        const ZtCanvasColorContents& c =
            ZtCanvasColorGetContents(ZtCanvasContentsOf<ZtCanvasSolidPaintContents>(paint)->color);
        ZtGContextSetFillRGBAColor(context, c.red, c.green, c.blue, c.alpha);
        ZtGContextSetStrokeRGBAColor(context, c.red, c.green, c.blue, c.alpha);
        // The stippled setting acts on solid paints alone; the pattern and gradient branches do
        // not read it.
        ZtGPaintStyle t_style = state.stippled ? kZtGPaintStyleStippled : kZtGPaintStylePlain;
        ZtGContextSetFillPaintStyle(context, t_style);
        ZtGContextSetStrokePaintStyle(context, t_style);
        return;
    }

    if (ZtCanvasValueIsOfType(paint, kZtCanvasPatternTypeInfo)) {
        const ZtCanvasPatternContents& t_pattern = *ZtCanvasContentsOf<ZtCanvasPatternContents>(paint);
        ZtGAffineTransform t_transform = ZtCanvasTransformGetGAffineTransform(t_pattern.transform);
        // The density asked of the image is the largest scale found in the pattern and device
        // transforms combined. A pattern scaled by 2 on a device scaled by 2 asks for 4, so an
        // image with finer versions can supply enough detail.
        double t_density = ZtGAffineTransformGetMaxScale(
            ZtGAffineTransformConcat(t_transform, ZtGContextGetDeviceTransform(context)));
        ZtImageRep* t_rep = ZtCanvasImageGetImageRep(t_pattern.image);
        ZtGImageFrame t_frame;
        if (!ZtImageRepLockImageFrame(t_rep, 0, t_density, t_frame)) {
            // The pattern's image cannot be had at this density: the paints stay as they were.
            ZtCanvasDropPendingError();
            return;
        }
        // Divides out the scale of the frame that was delivered, so the pattern keeps its size
        // whatever density was chosen. With a pattern scale of 2 and a frame scale of 2, the scale
        // handed over is 2 × 1/2 = 1.
        ZtGAffineTransform t_handed = ZtGAffineTransformConcat(
            t_transform, ZtGAffineTransformMakeScale(1 / t_frame.x_scale, 1 / t_frame.y_scale));
        ZtGImageFilter t_filter = ZtGImageFilter(state.image_resize_quality);
        ZtGContextSetFillPattern(context, t_frame.image, t_handed, t_filter);
        ZtGContextSetStrokePattern(context, t_frame.image, t_handed, t_filter);
        // The frame stays locked until both calls have received its image, and is then unlocked
        // exactly once. A return added between the lock and this line would have to unlock it too.
        ZtImageRepUnlockImageFrame(t_rep, 0, t_frame);
        return;
    }

    if (ZtCanvasValueIsOfType(paint, kZtCanvasGradientTypeInfo)) {
        const ZtCanvasGradientRecord& g = ZtCanvasGradientGetRecord(static_cast<ZtCanvasGradientRef>(paint));
        uint32_t t_count = ZtProperListGetLength(g.ramp);
        // The context takes offsets and colours as two parallel arrays, so the list of stops is
        // split: entry i of both comes from stop i.
        float* t_offsets;
        ZtGColor* t_colors;
        // Without memory for the arrays the paints stay as they were; drawing reports nothing.
        if (!ZtMemoryNewArray(t_count, t_offsets)) {
            ZtCanvasDropPendingError();
            return;
        }
        if (!ZtMemoryNewArray(t_count, t_colors)) {
            // The first array exists by now and has to be freed before leaving.
            ZtMemoryDeleteArray(t_offsets);
            ZtCanvasDropPendingError();
            return;
        }
        for (uint32_t i = 0; i < t_count; i++) {
            // Elements are cast without a type test here, relying on the ramp having been checked
            // when it was put into the gradient.
            const ZtCanvasGradientStopContents& t_stop =
                StopOf(static_cast<ZtCanvasGradientStopRef>(ZtProperListFetchElementAtIndex(g.ramp, i)));
            t_offsets[i] = t_stop.offset;
            // Stop colours are packed to eight bits per component, so they are limited to 0 to 1
            // and lose precision. A solid paint hands its float components over unchanged.
            t_colors[i] = ZtCanvasColorToARGB32(t_stop.color);
        }
        ZtGAffineTransform t_transform = ZtCanvasTransformGetGAffineTransform(g.transform);
        bool t_mirror = (g.flags & 1) != 0, t_wrap = (g.flags & 2) != 0;
        // Fill and stroke are given identical arguments. Both calls read the temporary arrays,
        // which is why these are freed only afterwards.
        ZtGContextSetFillGradient(context, g.kind, t_offsets, t_colors, t_count, t_mirror, t_wrap,
                                  uint32_t(g.repeat), t_transform, ZtGImageFilter(g.filter));
        ZtGContextSetStrokeGradient(context, g.kind, t_offsets, t_colors, t_count, t_mirror, t_wrap,
                                    uint32_t(g.repeat), t_transform, ZtGImageFilter(g.filter));
        ZtMemoryDeleteArray(t_offsets);
        ZtMemoryDeleteArray(t_colors);
    }
}
