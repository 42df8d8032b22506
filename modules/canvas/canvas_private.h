// What the canvas library's files share: the contents of each value type, the name tables, the
// canvas record with its state stack, and the small helpers every function uses to hand results
// over and to replace in-out variables.
#pragma once

#include <cstdint>

#include "engine/graphics/image/font.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/path.h"
#include "foundation/value_private.h"
#include "modules/canvas/canvas.h"

struct ZtCanvasColorContents
{
    float red, green, blue, alpha;
};

struct ZtCanvasImageContents
{
    ZtImageRep* rep;
};

struct ZtCanvasSolidPaintContents
{
    ZtCanvasColorRef color;
};

struct ZtCanvasPatternContents
{
    ZtCanvasImageRef image;
    ZtCanvasTransformRef transform;
};

struct ZtCanvasGradientStopContents
{
    float offset;
    ZtCanvasColorRef color;
};

struct ZtCanvasPathContents
{
    ZtGPathRef path;
};

struct ZtCanvasFontContents
{
    ZtFont* font;
};

// One entry of the canvas's state stack; it holds its own references to the paint, font and dashes.
struct ZtCanvasState
{
    ZtCanvasPaintRef paint;
    uint32_t fill_rule;
    bool antialias;
    float opacity;
    uint32_t blend_mode;
    bool stippled;
    uint32_t image_resize_quality;
    ZtCanvasFontRef font;
    float stroke_width;
    uint32_t join_style;
    uint32_t cap_style;
    float miter_limit;
    ZtProperListRef dashes;
    float dash_phase;
};

// The state fields changed since they were last handed to the graphics context.
enum : uint32_t
{
    kZtCanvasDirtyPaint = 0x1,
    kZtCanvasDirtyFillRule = 0x2,
    kZtCanvasDirtyAntialias = 0x4,
    kZtCanvasDirtyOpacity = 0x8,
    kZtCanvasDirtyBlendMode = 0x10,
    kZtCanvasDirtyStrokeWidth = 0x20,
    kZtCanvasDirtyJoinStyle = 0x40,
    kZtCanvasDirtyCapStyle = 0x80,
    kZtCanvasDirtyMiterLimit = 0x100,
    kZtCanvasDirtyDashes = 0x200,
    kZtCanvasDirtyAll = 0x3FF,
};

struct ZtCanvasContents
{
    uint32_t dirty;
    ZtCanvasState* states;
    uint32_t capacity;
    uint32_t current;
    ZtGContextRef context;
};

// Slot counts of the name tables.
constexpr uint32_t kZtCanvasBlendModeCount = 54;
constexpr uint32_t kZtCanvasEffectTypeCount = 5;
constexpr uint32_t kZtCanvasEffectPropertyCount = 8;

enum ZtCanvasEffectType : uint32_t
{
    kZtCanvasEffectTypeColorOverlay = 0,
    kZtCanvasEffectTypeInnerShadow = 1,
    kZtCanvasEffectTypeOuterShadow = 2,
    kZtCanvasEffectTypeInnerGlow = 3,
    kZtCanvasEffectTypeOuterGlow = 4,
};

enum ZtCanvasEffectProperty : uint32_t
{
    kZtCanvasEffectPropertyColor = 0,
    kZtCanvasEffectPropertyBlendMode = 1,
    kZtCanvasEffectPropertySize = 2,
    kZtCanvasEffectPropertySpread = 3,
    kZtCanvasEffectPropertyDistance = 4,
    kZtCanvasEffectPropertyAngle = 5,
    kZtCanvasEffectPropertyKnockout = 6,
    kZtCanvasEffectPropertySource = 7,
};

// The contents that follow a canvas value's header.
template <typename T> inline T* ZtCanvasContentsOf(ZtValueRef value)
{
    return static_cast<T*>(ZtCustomValueGetExtraBytesPtr(static_cast<ZtCustomValueRef>(value)));
}

inline bool ZtCanvasValueIsOfType(ZtValueRef value, ZtTypeInfoRef type)
{
    return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeCustom &&
           ZtValueGetTypeInfo(value) == type;
}

// Makes a custom value of the type with room for T; the caller fills it and interns it.
template <typename Ref, typename T>
inline bool ZtCanvasValueCreate(ZtTypeInfoRef type, Ref& r_value, T*& r_contents)
{
    ZtCustomValueRef t_value;
    if (!ZtValueCreateCustom(type, sizeof(T), t_value)) return false;
    r_value = static_cast<Ref>(t_value);
    r_contents = ZtCanvasContentsOf<T>(t_value);
    return true;
}

// The unique value equal to `value`, which is consumed (also on failure).
template <typename Ref> inline bool ZtCanvasValueIntern(Ref value, Ref& r_unique)
{
    ZtValueRef t_unique;
    if (!ZtValueInterAndRelease(value, t_unique)) {
        ZtValueRelease(value);
        return false;
    }
    r_unique = static_cast<Ref>(t_unique);
    return true;
}

// Stores the owned `value` in the in-out variable when it differs from the variable's value,
// releasing the old one; an equal (interned, so identical) value is dropped instead.
template <typename Ref> inline void ZtCanvasAssign(Ref& x_variable, Ref value)
{
    if (value == x_variable) {
        ZtValueRelease(value);
        return;
    }
    ZtValueRelease(x_variable);
    x_variable = value;
}

// A retained reference to a value for an out-parameter.
template <typename Ref> inline bool ZtCanvasDeliver(Ref value, Ref& r_result)
{
    r_result = ZtRetain(value);
    return true;
}

// Drawing operations report nothing of their own failures: an error a failed step left is dropped.
inline void ZtCanvasDropPendingError()
{
    ZtErrorRef t_error;
    if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
}

// The result of a function whose graphics-layer path or image gave up: no value and no error of
// the canvas's own, but an out-of-memory error the foundation left stays pending and fails the call.
inline bool ZtCanvasResultWithoutValue()
{
    return !ZtErrorIsPending();
}

// The table's names, indexed by code; empty slots are null.
ZtNameRef* ZtCanvasNameTableGetSlots(ZtCanvasNameTable table, uint32_t& r_count);

// Contents readers.
const ZtCanvasColorContents& ZtCanvasColorGetContents(ZtCanvasColorRef color);
const ZtCanvasGradientRecord& ZtCanvasGradientGetRecord(ZtCanvasGradientRef gradient);
const ZtCanvasEffectRecord& ZtCanvasEffectGetRecord(ZtCanvasEffectRef effect);

// The transform of the elementary operations, angles in degrees.
ZtGAffineTransform ZtCanvasMakeRotation(float degrees);

// Hands a paint to the graphics context (with the state's stippling and image resize quality).
void ZtCanvasPaintApply(ZtCanvasPaintRef paint, const ZtCanvasState& state, ZtGContextRef context);

// The value-type callbacks of the canvas itself, kept with the canvas's own code.
void ZtCanvasDestroyCanvasContents(ZtValueRef value);
// The callbacks of effects, kept with the effect code.
bool ZtCanvasEffectIsEqual(ZtValueRef value, ZtValueRef other);
ZtHashCode ZtCanvasEffectHash(ZtValueRef value);
// The hash of a path, kept with the path code.
ZtHashCode ZtCanvasPathHash(ZtValueRef value);
// The folder of the stack that hosts the widget whose handler is running (a new string); false
// outside widget handlers.
bool ZtCanvasGetCurrentWidgetStackFolder(ZtStringRef& r_folder);

// Releases the default font made on first use.
void ZtCanvasReleaseDefaultFont(void);

// Angle conversions with the library's value of π.
constexpr double kZtCanvasPi = 3.141592653589793;
inline double ZtCanvasDegreesToRadians(double degrees)
{
    return degrees * kZtCanvasPi / 180;
}
inline double ZtCanvasRadiansToDegrees(double radians)
{
    return radians * 180 / kZtCanvasPi;
}
