// The canvas library's value types, error types, name tables and shared values, the callbacks that
// make the values compare, hash and describe themselves, the creators that intern new values, and
// the library's start-up and shut-down.

#include <cstring>

#include "modules/canvas/canvas_private.h"

// Keeps the canvas library's global objects in tables and creates and releases them by walking
// those tables. ZtCanvasModuleInitialize builds error types, then names, then value types, then
// three shared default values; the type infos are null until then, so the creators depend on it
// having run. A creator allocates a value of its type, fills the contents with references the
// value owns, and passes it to ZtCanvasValueIntern. The callbacks listed in kTypes compare and
// hash those contents, and the destroy callbacks give the references back. ZtCanvasModuleFinalize
// takes the groups down in the reverse order.
ZtTypeInfoRef kZtCanvasRectangleTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasPointTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasColorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasTransformTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasPaintTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasSolidPaintTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasPatternTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasGradientTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasGradientStopTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasPathTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasEffectTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasFontTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasTypeInfo = nullptr;

// The error type infos stay null until the first loop of ZtCanvasModuleInitialize writes them
// through the pointers in kErrorTypes. Code that throws one of them therefore has to run between
// start-up and shut-down.
ZtTypeInfoRef kZtCanvasRectangleListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasPointListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasColorListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasScaleListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasTranslationListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasSkewListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasRadiiListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageSizeListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasTransformMatrixListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasTransformDecomposeErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageRepReferencedErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageRepDataErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageRepPixelsErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageRepGetGeometryErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasImageRepLockErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasGradientInvalidRampErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasGradientStopRangeErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasGradientStopOrderErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasGradientTypeErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasEffectInvalidPropertyErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasEffectPropertyNotAvailableErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasEffectPropertyInvalidValueErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasPathPointListFormatErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtCanvasSVGPathParseErrorTypeInfo = nullptr;

namespace {

// One row per error type. The row holds the address of the global rather than its value, because
// the value does not exist yet when this constant table is set up.
struct ErrorTypeEntry
{
    // Written by ZtCanvasModuleInitialize, and released and set back to null by
    // ZtCanvasModuleFinalize.
    ZtTypeInfoRef* variable;
    const char* name;
    const char* message;
};

// Start-up and shut-down both walk this table, so a new error type needs a global and a row here
// and no further code. Text of the form %{property} in a message marks a place for a value that
// has to come with the error; ZtCanvasThrowError passes no such values.
const ErrorTypeEntry kErrorTypes[] = {
    {&kZtCanvasRectangleListFormatErrorTypeInfo, "com.tarvenix.canvas.RectangleListFormatError",
     "Rectangle parameter must be a list of 4 numbers."},
    {&kZtCanvasPointListFormatErrorTypeInfo, "com.tarvenix.canvas.PointListFormatError",
     "Point parameter must be a list of 2 numbers."},
    {&kZtCanvasColorListFormatErrorTypeInfo, "com.tarvenix.canvas.ColorListFormatError",
     "Color parameter must be a list of 3 or 4 numbers between 0 and 1."},
    {&kZtCanvasScaleListFormatErrorTypeInfo, "com.tarvenix.canvas.ScaleListFormatError",
     "Scale parameter must be a list of 1 or 2 numbers."},
    {&kZtCanvasTranslationListFormatErrorTypeInfo, "com.tarvenix.canvas.TranslationListFormatError",
     "Translation parameter must be a list of 2 numbers."},
    {&kZtCanvasSkewListFormatErrorTypeInfo, "com.tarvenix.canvas.SkewListFormatError",
     "Skew parameter must be a list of 2 numbers."},
    {&kZtCanvasRadiiListFormatErrorTypeInfo, "com.tarvenix.canvas.RadiiListFormatError",
     "Radii parameter must be a list of 2 numbers."},
    {&kZtCanvasImageSizeListFormatErrorTypeInfo, "com.tarvenix.canvas.ImageSizeListFormatError",
     "image size parameter must be a list of 2 integers greater than 0."},
    {&kZtCanvasTransformMatrixListFormatErrorTypeInfo, "com.tarvenix.canvas.TransformMatrixListFormatError",
     "transform matrix parameter must be a list of 6 numbers."},
    {&kZtCanvasTransformDecomposeErrorTypeInfo, "com.tarvenix.canvas.TransformDecomposeError",
     "Unable to decompose transform matrix."},
    {&kZtCanvasImageRepReferencedErrorTypeInfo, "com.tarvenix.canvas.ImageRepReferencedError",
     "Unable to create image from reference."},
    {&kZtCanvasImageRepDataErrorTypeInfo, "com.tarvenix.canvas.ImageRepDataError",
     "Unable to create image from data."},
    {&kZtCanvasImageRepPixelsErrorTypeInfo, "com.tarvenix.canvas.ImageRepPixelsError",
     "Unable to create image with pixels."},
    {&kZtCanvasImageRepGetGeometryErrorTypeInfo, "com.tarvenix.canvas.ImageRepGetGeometryError",
     "Unable to get image geometry."},
    {&kZtCanvasImageRepLockErrorTypeInfo, "com.tarvenix.canvas.ImageRepLockError",
     "Unable to lock image pixels."},
    {&kZtCanvasGradientInvalidRampErrorTypeInfo, "com.tarvenix.canvas.GradientInvalidRampError",
     "Gradient ramps must have at least one stop."},
    {&kZtCanvasGradientStopRangeErrorTypeInfo, "com.tarvenix.canvas.GradientStopRangeError",
     "Gradient stop offset must be between 0 and 1."},
    {&kZtCanvasGradientStopOrderErrorTypeInfo, "com.tarvenix.canvas.GradientStopOrderError",
     "Gradient stops must be provided in order of increasing offset."},
    {&kZtCanvasGradientTypeErrorTypeInfo, "com.tarvenix.canvas.GradientTypeError",
     "Unrecognised gradient type."},
    {&kZtCanvasEffectInvalidPropertyErrorTypeInfo, "com.tarvenix.canvas.EffectInvalidPropertyError",
     "Unrecognised effect property \"%{property}\"."},
    {&kZtCanvasEffectPropertyNotAvailableErrorTypeInfo, "com.tarvenix.canvas.EffectPropertyNotAvailableError",
     "Property \"%{property}\" not valid for effect type %{type}"},
    {&kZtCanvasEffectPropertyInvalidValueErrorTypeInfo, "com.tarvenix.canvas.EffectPropertyInvalidValueError",
     "Invalid value for effect property \"%{property}\" - %{value}"},
    {&kZtCanvasPathPointListFormatErrorTypeInfo, "com.tarvenix.canvas.PathPointListFormatError",
     "Invalid value in list of points."},
    {&kZtCanvasSVGPathParseErrorTypeInfo, "com.tarvenix.canvas.SVGPathParseError",
     "Unable to parse path data: \"%{reason}\" at position %{position}"},
};

// The name tables: each slot's text (null for an empty slot) and the names made from them.
const char* const kBlendModeTexts[kZtCanvasBlendModeCount] = {
    "clear",
    "copy",
    "source over",
    "source in",
    "source out",
    "source atop",
    "destination over",
    "destination in",
    "destination out",
    "destination atop",
    "xor",
    "plus darker",
    "plus lighter",
    "multiply",
    "screen",
    "overlay",
    "darken",
    "lighten",
    "color dodge",
    "color burn",
    "soft light",
    "hard light",
    "difference",
    "exclusion",
    "hue",
    "saturation",
    "color",
    "luminosity",
};
// The position of a text in its table is the numeric code that ZtCanvasNameTableLookup returns and
// ZtCanvasNameTableGetName accepts. Inserting or reordering entries changes the meaning of codes
// already held in records, for example in effects.
const char* const kEffectTypeTexts[] = {"color overlay", "inner shadow", "outer shadow", "inner glow",
                                        "outer glow"};
const char* const kEffectPropertyTexts[] = {"color",    "blend mode", "size",     "spread",
                                            "distance", "angle",      "knockout", "source"};
const char* const kEffectSourceTexts[] = {"edge", "center"};
// These positions are the values kept in a gradient record's kind: 0 is linear, 2 is conical and 6
// is sqrtxy.
const char* const kGradientTypeTexts[] = {"linear", "radial", "conical", "diamond", "spiral", "xy", "sqrtxy"};
const char* const kFillRuleTexts[] = {"non zero", "even odd"};
const char* const kResizeQualityTexts[] = {"none", "low", "medium", "high"};
const char* const kJoinStyleTexts[] = {"bevel", "round", "miter"};
const char* const kCapStyleTexts[] = {"butt", "round", "square"};

// Pairs a constant list of texts with the name objects made from them at start-up. Slot i of names
// belongs to slot i of texts.
struct NameTable
{
    const char* const* texts;
    // The number of usable slots. It is usually smaller than the size of names, and lookups stop
    // here.
    uint32_t count;
    // Sized for the blend modes, the longest table; the others have at most eight entries. Slots
    // from count onwards stay null. A table longer than the blend modes would need this bound
    // raised, because start-up writes names up to count.
    ZtNameRef names[kZtCanvasBlendModeCount];
};

// Takes the count from the array bound, so it follows the list of texts without being kept by
// hand. For kFillRuleTexts N is 2, which gives count 2 and a names array that starts out null.
template <uint32_t N> constexpr NameTable Table(const char* const (&texts)[N])
{
    return NameTable{texts, N, {}};
}

// Indexed directly by ZtCanvasNameTable, so the rows have to stay in the order of that
// enumeration. Swapping two rows would still compile but would make lookups search the wrong
// vocabulary.
NameTable s_tables[kZtCanvasNameTableCount] = {
    Table(kBlendModeTexts),     Table(kEffectTypeTexts),   Table(kEffectPropertyTexts),
    Table(kEffectSourceTexts),  Table(kGradientTypeTexts), Table(kFillRuleTexts),
    Table(kResizeQualityTexts), Table(kJoinStyleTexts),    Table(kCapStyleTexts),
};

// The shared defaults own one reference each, made by CreateDefaults and dropped by
// ZtCanvasModuleFinalize. Their accessors lend them out without retaining.
ZtCanvasTransformRef s_identity_transform = nullptr;
ZtCanvasColorRef s_black_color = nullptr;
ZtCanvasPathRef s_empty_path = nullptr;

// ---- Callbacks of the value types.

bool CopyByRetaining(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    // A copy is the same object with one more reference, which is enough because the setters build
    // new values instead of editing existing contents. With release set, the caller's own
    // reference becomes the copy's reference, so the count must not go up.
    r_copy = release ? value : ZtValueRetain(value);
    return true;
}

// Values whose contents are plain floats compare bit for bit and hash their bytes.
template <typename T> bool EqualBytes(ZtValueRef value, ZtValueRef other)
{
    // Two consequences follow from comparing bytes: 0.0 and -0.0 differ, while a NaN matches a NaN
    // with the same bits. A float comparison would say the opposite in both cases and would no
    // longer agree with HashBytes. T must have no padding, or bytes without meaning would take
    // part.
    return std::memcmp(ZtCanvasContentsOf<T>(value), ZtCanvasContentsOf<T>(other), sizeof(T)) == 0;
}

// Reads exactly the bytes that EqualBytes compares, so values that compare equal get the same
// hash.
template <typename T> ZtHashCode HashBytes(ZtValueRef value)
{
    return ZtHashBytes(ZtCanvasContentsOf<T>(value), sizeof(T));
}

// Returning false says that there is no description; the output string is left unwritten.
bool NoDescription(ZtValueRef, ZtStringRef&)
{
    return false;
}

// Prints two opposite corners, not an origin and a size. A rectangle at x 10, y 20 with width 30
// and height 40 reads "<rectangle (10, 20) - (40, 60)>".
bool DescribeRectangle(ZtValueRef value, ZtStringRef& r_description)
{
    const ZtGRectangle& r = *ZtCanvasContentsOf<ZtGRectangle>(value);
    return ZtStringFormat(r_description, "<rectangle (%g, %g) - (%g, %g)>", double(r.x), double(r.y),
                          double(r.x + r.width), double(r.y + r.height));
}

bool DescribePoint(ZtValueRef value, ZtStringRef& r_description)
{
    const ZtGPoint& p = *ZtCanvasContentsOf<ZtGPoint>(value);
    return ZtStringFormat(r_description, "(%g, %g)", double(p.x), double(p.y));
}

// Alpha is printed only when the colour is not fully opaque. Red with alpha 1 gives "<color: 1, 0,
// 0>", and with alpha 0.5 it gives "<color: 1, 0, 0, 0.5>".
bool DescribeColor(ZtValueRef value, ZtStringRef& r_description)
{
    const ZtCanvasColorContents& c = *ZtCanvasContentsOf<ZtCanvasColorContents>(value);
    if (c.alpha >= 1)
        return ZtStringFormat(r_description, "<color: %g, %g, %g>", double(c.red), double(c.green),
                              double(c.blue));
    return ZtStringFormat(r_description, "<color: %g, %g, %g, %g>", double(c.red), double(c.green),
                          double(c.blue), double(c.alpha));
}

// Gives back the reference that ZtCanvasImageCreateWithImageRep took with ZtImageRepRetain.
void DestroyImage(ZtValueRef value)
{
    ZtImageRepRelease(ZtCanvasContentsOf<ZtCanvasImageContents>(value)->rep);
}

// Images are equal when they share one image rep. The pixels are not compared, so two reps holding
// the same picture make two different images.
bool EqualImage(ZtValueRef value, ZtValueRef other)
{
    return ZtCanvasContentsOf<ZtCanvasImageContents>(value)->rep ==
           ZtCanvasContentsOf<ZtCanvasImageContents>(other)->rep;
}

// Hashes the rep pointer, the same thing EqualImage compares.
ZtHashCode HashImage(ZtValueRef value)
{
    return ZtHashPointer(ZtCanvasContentsOf<ZtCanvasImageContents>(value)->rep);
}

bool DescribeImage(ZtValueRef value, ZtStringRef& r_description)
{
    uint32_t t_width, t_height;
    // A rep whose geometry cannot be read still gets a description, the plain text "<image>", so
    // describing an image does not fail for that reason. Width and height are read only after the
    // call has succeeded.
    if (!ZtImageRepGetGeometry(ZtCanvasContentsOf<ZtCanvasImageContents>(value)->rep, t_width, t_height))
        return ZtStringCreateWithCString("<image>", r_description);
    return ZtStringFormat(r_description, "<image %ux%u>", t_width, t_height);
}

void DestroySolidPaint(ZtValueRef value)
{
    ZtValueRelease(ZtCanvasContentsOf<ZtCanvasSolidPaintContents>(value)->color);
}

// Compares the colours by value, so two paints made from separately created but identical colours
// are equal.
bool EqualSolidPaint(ZtValueRef value, ZtValueRef other)
{
    return ZtValueIsEqualTo(ZtCanvasContentsOf<ZtCanvasSolidPaintContents>(value)->color,
                            ZtCanvasContentsOf<ZtCanvasSolidPaintContents>(other)->color);
}

ZtHashCode HashSolidPaint(ZtValueRef value)
{
    return ZtValueHash(ZtCanvasContentsOf<ZtCanvasSolidPaintContents>(value)->color);
}

// Releases both objects that ZtCanvasPatternCreateWithImage retained. An object added to the
// pattern contents needs a retain there and a release here.
void DestroyPattern(ZtValueRef value)
{
    ZtCanvasPatternContents* t_pattern = ZtCanvasContentsOf<ZtCanvasPatternContents>(value);
    ZtValueRelease(t_pattern->image);
    ZtValueRelease(t_pattern->transform);
}

bool EqualPattern(ZtValueRef value, ZtValueRef other)
{
    ZtCanvasPatternContents* a = ZtCanvasContentsOf<ZtCanvasPatternContents>(value);
    ZtCanvasPatternContents* b = ZtCanvasContentsOf<ZtCanvasPatternContents>(other);
    return ZtValueIsEqualTo(a->image, b->image) && ZtValueIsEqualTo(a->transform, b->transform);
}

// Combines the same two parts that EqualPattern compares. Exclusive or ignores order, which costs
// at most a collision here and cannot make equal patterns hash differently.
ZtHashCode HashPattern(ZtValueRef value)
{
    ZtCanvasPatternContents* t_pattern = ZtCanvasContentsOf<ZtCanvasPatternContents>(value);
    return ZtValueHash(t_pattern->image) ^ ZtValueHash(t_pattern->transform);
}

// The ramp and the transform are the counted references in a gradient record; the creator retains
// these two after copying the struct.
void DestroyGradient(ZtValueRef value)
{
    ZtCanvasGradientRecord* t_gradient = ZtCanvasContentsOf<ZtCanvasGradientRecord>(value);
    ZtValueRelease(t_gradient->ramp);
    ZtValueRelease(t_gradient->transform);
}

// The plain fields are compared first because they are cheap; the ramp and the transform are
// compared by value afterwards. A field added to the record has to be added here and to
// HashGradient, or gradients that differ only in that field would be taken for the same value.
bool EqualGradient(ZtValueRef value, ZtValueRef other)
{
    ZtCanvasGradientRecord* a = ZtCanvasContentsOf<ZtCanvasGradientRecord>(value);
    ZtCanvasGradientRecord* b = ZtCanvasContentsOf<ZtCanvasGradientRecord>(other);
    return a->kind == b->kind && a->flags == b->flags && a->repeat == b->repeat && a->filter == b->filter &&
           ZtValueIsEqualTo(a->ramp, b->ramp) && ZtValueIsEqualTo(a->transform, b->transform);
}

// Mixes the six fields that EqualGradient tests and no others. Hashing a field that equality
// ignores would let equal gradients land on different hashes.
ZtHashCode HashGradient(ZtValueRef value)
{
    ZtCanvasGradientRecord* g = ZtCanvasContentsOf<ZtCanvasGradientRecord>(value);
    return ZtHashUInteger(g->kind) ^ ZtValueHash(g->ramp) ^ ZtHashUInteger(g->flags) ^
           ZtHashInteger(g->repeat) ^ ZtValueHash(g->transform) ^ ZtHashUInteger(g->filter);
}

void DestroyGradientStop(ZtValueRef value)
{
    ZtValueRelease(ZtCanvasContentsOf<ZtCanvasGradientStopContents>(value)->color);
}

// The offset is compared as a number and the colour by value, so a stop does not depend on which
// colour object it was built with.
bool EqualGradientStop(ZtValueRef value, ZtValueRef other)
{
    ZtCanvasGradientStopContents* a = ZtCanvasContentsOf<ZtCanvasGradientStopContents>(value);
    ZtCanvasGradientStopContents* b = ZtCanvasContentsOf<ZtCanvasGradientStopContents>(other);
    return a->offset == b->offset && ZtValueIsEqualTo(a->color, b->color);
}

ZtHashCode HashGradientStop(ZtValueRef value)
{
    ZtCanvasGradientStopContents* t_stop = ZtCanvasContentsOf<ZtCanvasGradientStopContents>(value);
    return ZtHashDouble(t_stop->offset) ^ ZtValueHash(t_stop->color);
}

void DestroyPath(ZtValueRef value)
{
    ZtGPathRelease(ZtCanvasContentsOf<ZtCanvasPathContents>(value)->path);
}

// Leaves the comparison to the graphics library, so two values wrapping different path objects can
// still be equal. The matching hash is ZtCanvasPathHash.
bool EqualPath(ZtValueRef value, ZtValueRef other)
{
    return ZtGPathIsEqual(ZtCanvasContentsOf<ZtCanvasPathContents>(value)->path,
                          ZtCanvasContentsOf<ZtCanvasPathContents>(other)->path);
}

// Colour is the one reference that ZtCanvasEffectCreateWithRecord retains; the rest of the record
// is copied as it stands.
void DestroyEffect(ZtValueRef value)
{
    ZtValueRelease(ZtCanvasContentsOf<ZtCanvasEffectRecord>(value)->color);
}

void DestroyFont(ZtValueRef value)
{
    ZtFontRelease(ZtCanvasContentsOf<ZtCanvasFontContents>(value)->font);
}

// Used for types whose values stand for themselves: a value equals itself and nothing else,
// whatever its contents.
bool EqualIdentity(ZtValueRef value, ZtValueRef other)
{
    return value == other;
}

ZtHashCode HashFont(ZtValueRef value)
{
    return ZtHashPointer(ZtCanvasContentsOf<ZtCanvasFontContents>(value)->font);
}

// Goes with EqualIdentity: the address of the value is its identity, so the address is hashed.
ZtHashCode HashIdentity(ZtValueRef value)
{
    return ZtHashPointer(value);
}

// Everything needed to register one value type. Both the variable and the base are addresses of
// globals, since the type infos do not exist when the table is initialised.
struct TypeEntry
{
    ZtTypeInfoRef* variable;
    const char* name;
    // Read at the moment the row is registered, not when the table is built, so the base's own row
    // must come earlier in kTypes.
    ZtTypeInfoRef* base; // null: the null type
    ZtCustomValueCallbacks callbacks;
};

// Fills the callbacks struct by position, with CopyByRetaining as the copy callback for the whole
// library and the last two members left null. A null destroy suits contents that own no
// references.
constexpr ZtCustomValueCallbacks Callbacks(void (*destroy)(ZtValueRef), bool (*equal)(ZtValueRef, ZtValueRef),
                                           ZtHashCode (*hash)(ZtValueRef),
                                           bool (*describe)(ZtValueRef, ZtStringRef&), uintptr_t flags = 0)
{
    return ZtCustomValueCallbacks{flags, destroy, CopyByRetaining, equal, hash, describe, nullptr, nullptr};
}

// Paint has to precede SolidPaint, Pattern and Gradient, because start-up reads its type info as
// their base while walking the rows. The hash and equality callbacks in a row are a pair: values
// that compare equal must hash alike. Canvas is the one type marked with
// kZtCustomValueFlagIsUnique, in line with its comparison by identity.
const TypeEntry kTypes[] = {
    {&kZtCanvasRectangleTypeInfo, "com.tarvenix.canvas.Rectangle", nullptr,
     Callbacks(nullptr, EqualBytes<ZtGRectangle>, HashBytes<ZtGRectangle>, DescribeRectangle)},
    {&kZtCanvasPointTypeInfo, "com.tarvenix.canvas.Point", nullptr,
     Callbacks(nullptr, EqualBytes<ZtGPoint>, HashBytes<ZtGPoint>, DescribePoint)},
    {&kZtCanvasColorTypeInfo, "com.tarvenix.canvas.Color", nullptr,
     Callbacks(nullptr, EqualBytes<ZtCanvasColorContents>, HashBytes<ZtCanvasColorContents>, DescribeColor)},
    {&kZtCanvasTransformTypeInfo, "com.tarvenix.canvas.Transform", nullptr,
     Callbacks(nullptr, EqualBytes<ZtGAffineTransform>, HashBytes<ZtGAffineTransform>, NoDescription)},
    {&kZtCanvasImageTypeInfo, "com.tarvenix.canvas.Image", nullptr,
     Callbacks(DestroyImage, EqualImage, HashImage, DescribeImage)},
    {&kZtCanvasPaintTypeInfo, "com.tarvenix.canvas.Paint", nullptr,
     Callbacks(nullptr, EqualIdentity, HashIdentity, NoDescription)},
    {&kZtCanvasSolidPaintTypeInfo, "com.tarvenix.canvas.SolidPaint", &kZtCanvasPaintTypeInfo,
     Callbacks(DestroySolidPaint, EqualSolidPaint, HashSolidPaint, NoDescription)},
    {&kZtCanvasPatternTypeInfo, "com.tarvenix.canvas.Pattern", &kZtCanvasPaintTypeInfo,
     Callbacks(DestroyPattern, EqualPattern, HashPattern, NoDescription)},
    {&kZtCanvasGradientTypeInfo, "com.tarvenix.canvas.Gradient", &kZtCanvasPaintTypeInfo,
     Callbacks(DestroyGradient, EqualGradient, HashGradient, NoDescription)},
    {&kZtCanvasGradientStopTypeInfo, "com.tarvenix.canvas.GradientStop", nullptr,
     Callbacks(DestroyGradientStop, EqualGradientStop, HashGradientStop, NoDescription)},
    {&kZtCanvasPathTypeInfo, "com.tarvenix.canvas.Path", nullptr,
     Callbacks(DestroyPath, EqualPath, ZtCanvasPathHash, NoDescription)},
    {&kZtCanvasEffectTypeInfo, "com.tarvenix.canvas.Effect", nullptr,
     Callbacks(DestroyEffect, ZtCanvasEffectIsEqual, ZtCanvasEffectHash, NoDescription)},
    {&kZtCanvasFontTypeInfo, "com.tarvenix.canvas.Font", nullptr,
     Callbacks(DestroyFont, EqualIdentity, HashFont, NoDescription)},
    {&kZtCanvasTypeInfo, "com.tarvenix.canvas.Canvas", nullptr,
     Callbacks(ZtCanvasDestroyCanvasContents, EqualIdentity, HashIdentity, NoDescription,
               kZtCustomValueFlagIsUnique)},
};

// Runs last in start-up because it calls the ordinary creators, which read the type infos of
// transforms, colours and paths. A failure returns at once; defaults already made stay in their
// variables, where ZtCanvasModuleFinalize releases them.
bool CreateDefaults()
{
    if (!ZtCanvasTransformCreateWithGAffineTransform(ZtGAffineTransformMakeIdentity(), s_identity_transform))
        return false;
    if (!ZtCanvasColorCreateWithRGBA(0, 0, 0, 1, s_black_color)) return false;
    ZtGPathRef t_path;
    if (!ZtGPathCreateMutable(t_path)) return ZtErrorThrowOutOfMemory();
    // ZtCanvasPathCreateWithGPath takes its own immutable copy, so the temporary mutable path is
    // released whether or not this worked. The result is held in t_made so that the release comes
    // before the return.
    bool t_made = ZtCanvasPathCreateWithGPath(t_path, s_empty_path);
    ZtGPathRelease(t_path);
    return t_made;
}

} // namespace

// This accessor and those below return the global without retaining it. The result is null before
// start-up and after shut-down, and callers must not release it.
ZtTypeInfoRef ZtCanvasRectangleTypeInfo(void)
{
    return kZtCanvasRectangleTypeInfo;
}
ZtTypeInfoRef ZtCanvasPointTypeInfo(void)
{
    return kZtCanvasPointTypeInfo;
}
ZtTypeInfoRef ZtCanvasColorTypeInfo(void)
{
    return kZtCanvasColorTypeInfo;
}
ZtTypeInfoRef ZtCanvasTransformTypeInfo(void)
{
    return kZtCanvasTransformTypeInfo;
}
ZtTypeInfoRef ZtCanvasImageTypeInfo(void)
{
    return kZtCanvasImageTypeInfo;
}
ZtTypeInfoRef ZtCanvasPaintTypeInfo(void)
{
    return kZtCanvasPaintTypeInfo;
}
ZtTypeInfoRef ZtCanvasSolidPaintTypeInfo(void)
{
    return kZtCanvasSolidPaintTypeInfo;
}
ZtTypeInfoRef ZtCanvasPatternTypeInfo(void)
{
    return kZtCanvasPatternTypeInfo;
}
ZtTypeInfoRef ZtCanvasGradientTypeInfo(void)
{
    return kZtCanvasGradientTypeInfo;
}
ZtTypeInfoRef ZtCanvasGradientStopTypeInfo(void)
{
    return kZtCanvasGradientStopTypeInfo;
}
ZtTypeInfoRef ZtCanvasPathTypeInfo(void)
{
    return kZtCanvasPathTypeInfo;
}
ZtTypeInfoRef ZtCanvasEffectTypeInfo(void)
{
    return kZtCanvasEffectTypeInfo;
}
ZtTypeInfoRef ZtCanvasFontTypeInfo(void)
{
    return kZtCanvasFontTypeInfo;
}
ZtTypeInfoRef ZtCanvasTypeInfo(void)
{
    return kZtCanvasTypeInfo;
}

// Returns false at the first failure and leaves what was already made in the globals and tables.
// The value types come before the defaults, which are instances of them. Error types come first of
// all.
bool ZtCanvasModuleInitialize(void)
{
    ZtNameRef t_domain = ZtNAME("canvas");
    for (const ErrorTypeEntry& t_entry : kErrorTypes) {
        *t_entry.variable = nullptr;
        ZtStringRef t_message;
        if (!ZtStringCreateWithCString(t_entry.message, t_message)) return false;
        // The message string is only needed for this call, so it is released before the result is
        // tested; both outcomes then share one release.
        bool t_made =
            ZtNamedErrorTypeInfoCreate(ZtNAME(t_entry.name), t_domain, t_message, *t_entry.variable);
        ZtValueRelease(t_message);
        if (!t_made) return false;
    }

    // Clears the whole of each names array, including slots past count, before any name is made.
    // If a later creation fails, the slots not reached are null and not leftovers.
    for (NameTable& t_table : s_tables)
        for (ZtNameRef& t_name : t_table.names)
            t_name = nullptr;
    for (NameTable& t_table : s_tables)
        for (uint32_t i = 0; i < t_table.count; i++)
            if (t_table.texts[i] != nullptr) {
                ZtStringRef t_text;
                if (!ZtStringCreateWithCString(t_table.texts[i], t_text)) return false;
                // On success the call takes over the reference to t_text, so there is no release
                // on that path. On failure the reference is still held here and has to be dropped.
                if (!ZtNameCreateAndRelease(t_text, t_table.names[i])) {
                    ZtValueRelease(t_text);
                    return false;
                }
            }

    for (const TypeEntry& t_entry : kTypes) {
        // Types without a base of their own hang off kZtNullTypeInfo. For the three kinds of paint
        // this reads kZtCanvasPaintTypeInfo, which an earlier pass of this loop has set.
        ZtTypeInfoRef t_base = t_entry.base != nullptr ? *t_entry.base : kZtNullTypeInfo;
        if (!ZtNamedCustomTypeInfoCreate(ZtNAME(t_entry.name), t_base, &t_entry.callbacks, *t_entry.variable))
            return false;
    }

    return CreateDefaults();
}

// Values go before their types, and the globals are set to null once released, so a later start-up
// begins from a clear state and a stale pointer is not lent out by the accessors.
void ZtCanvasModuleFinalize(void)
{
    ZtValueRelease(s_identity_transform);
    ZtValueRelease(s_black_color);
    ZtValueRelease(s_empty_path);
    s_identity_transform = nullptr;
    s_black_color = nullptr;
    s_empty_path = nullptr;
    // The default font holds a reference to the font type, which must go with the other types.
    ZtCanvasReleaseDefaultFont();
    // Runs after the defaults and the default font have gone, so the library's own instances are
    // released before the type infos that describe them.
    for (const TypeEntry& t_entry : kTypes) {
        ZtValueRelease(*t_entry.variable);
        *t_entry.variable = nullptr;
    }
    // Walks the full arrays, not just the first count slots; the slots past count hold null.
    for (NameTable& t_table : s_tables)
        for (ZtNameRef& t_name : t_table.names) {
            ZtValueRelease(t_name);
            t_name = nullptr;
        }
    for (const ErrorTypeEntry& t_entry : kErrorTypes) {
        ZtValueRelease(*t_entry.variable);
        *t_entry.variable = nullptr;
    }
}

// Lends out the table's own array, so the names still belong to the table and the caller must not
// release them. r_count gives the usable slots, not the array size, and a slot among them may be
// null. The table argument is used as an index unchecked and must be below
// kZtCanvasNameTableCount.
ZtNameRef* ZtCanvasNameTableGetSlots(ZtCanvasNameTable table, uint32_t& r_count)
{
    r_count = s_tables[table].count;
    return s_tables[table].names;
}

// Turns text into its code by a linear search in slot order. Case is ignored, so "Source Over"
// finds slot 2 of the blend modes. When nothing matches, r_code is left alone and no error is
// thrown; the caller picks the fitting error, as ZtCanvasGradientSetTypeAsString does.
bool ZtCanvasNameTableLookup(ZtCanvasNameTable table, ZtStringRef text, uint32_t& r_code)
{
    if (table >= kZtCanvasNameTableCount || text == nullptr) return false;
    const NameTable& t_table = s_tables[table];
    for (uint32_t i = 0; i < t_table.count; i++)
        if (t_table.names[i] != nullptr && ZtStringIsEqualTo(ZtNameGetString(t_table.names[i]), text,
                                                             kZtStringOptionCompareCaselessNormalized)) {
            r_code = i;
            return true;
        }
    return false;
}

// The reverse of ZtCanvasNameTableLookup. A code out of range or an empty slot gives false without
// an error and leaves r_name unwritten.
bool ZtCanvasNameTableGetName(ZtCanvasNameTable table, uint32_t code, ZtStringRef& r_name)
{
    if (table >= kZtCanvasNameTableCount || code >= s_tables[table].count) return false;
    ZtNameRef t_name = s_tables[table].names[code];
    if (t_name == nullptr) return false;
    // The string belongs to the name, so it is retained here and the caller receives a reference
    // of its own to release.
    r_name = ZtRetain(ZtNameGetString(t_name));
    return true;
}

// Returns false on every path, so a caller can throw and leave with a single "return
// ZtCanvasThrowError(...)". The null argument means that no values are supplied for placeholders
// in the message, which makes this suitable for the messages of fixed text.
bool ZtCanvasThrowError(ZtTypeInfoRef error_type)
{
    ZtErrorRef t_error;
    if (!ZtErrorCreate(error_type, nullptr, t_error)) return false;
    ZtErrorThrow(t_error);
    // Drops the reference that came from ZtErrorCreate; throwing does not take it over.
    ZtValueRelease(t_error);
    return false;
}

// Lent, not retained: a caller that stores it must retain it, as the creators in this library do
// with their arguments.
ZtCanvasTransformRef ZtCanvasIdentityTransform(void)
{
    return s_identity_transform;
}

ZtCanvasColorRef ZtCanvasBlackColor(void)
{
    return s_black_color;
}

ZtCanvasPathRef ZtCanvasEmptyPath(void)
{
    return s_empty_path;
}

// ---- Creators.

bool ZtCanvasRectangleCreateWithGRectangle(const ZtGRectangle& rectangle, ZtCanvasRectangleRef& r_value)
{
    ZtCanvasRectangleRef t_value;
    ZtGRectangle* t_contents;
    // The order in this creator is shared by those below: allocate, fill the contents, then
    // intern. Interning comes last because it depends on the type's hash and equality callbacks,
    // which read the contents. After that call t_value is no longer used here.
    if (!ZtCanvasValueCreate(kZtCanvasRectangleTypeInfo, t_value, t_contents)) return false;
    *t_contents = rectangle;
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasPointCreateWithGPoint(const ZtGPoint& point, ZtCanvasPointRef& r_value)
{
    ZtCanvasPointRef t_value;
    ZtGPoint* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasPointTypeInfo, t_value, t_contents)) return false;
    *t_contents = point;
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasColorCreateWithRGBA(float red, float green, float blue, float alpha, ZtCanvasColorRef& r_value)
{
    ZtCanvasColorRef t_value;
    ZtCanvasColorContents* t_contents;
    // Components are stored exactly as given, with no limiting to the range 0 to 1.
    if (!ZtCanvasValueCreate(kZtCanvasColorTypeInfo, t_value, t_contents)) return false;
    *t_contents = ZtCanvasColorContents{red, green, blue, alpha};
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasTransformCreateWithGAffineTransform(const ZtGAffineTransform& transform,
                                                 ZtCanvasTransformRef& r_value)
{
    ZtCanvasTransformRef t_value;
    ZtGAffineTransform* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasTransformTypeInfo, t_value, t_contents)) return false;
    *t_contents = transform;
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasImageCreateWithImageRep(ZtImageRep* rep, ZtCanvasImageRef& r_value)
{
    ZtCanvasImageRef t_value;
    ZtCanvasImageContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasImageTypeInfo, t_value, t_contents)) return false;
    // The new value needs its own reference because DestroyImage releases one when the value dies.
    // The caller's reference is not used up.
    t_contents->rep = ZtImageRepRetain(rep);
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasSolidPaintCreateWithColor(ZtCanvasColorRef color, ZtCanvasSolidPaintRef& r_value)
{
    ZtCanvasSolidPaintRef t_value;
    ZtCanvasSolidPaintContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasSolidPaintTypeInfo, t_value, t_contents)) return false;
    t_contents->color = ZtRetain(color);
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasPatternCreateWithImage(ZtCanvasImageRef image, ZtCanvasTransformRef transform,
                                    ZtCanvasPatternRef& r_value)
{
    ZtCanvasPatternRef t_value;
    ZtCanvasPatternContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasPatternTypeInfo, t_value, t_contents)) return false;
    // Both retains happen before interning, so the contents already own what DestroyPattern will
    // release whenever the value is destroyed.
    t_contents->image = ZtRetain(image);
    t_contents->transform = ZtRetain(transform);
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasGradientStopCreate(float offset, ZtCanvasColorRef color, ZtCanvasGradientStopRef& r_value)
{
    ZtCanvasGradientStopRef t_value;
    ZtCanvasGradientStopContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasGradientStopTypeInfo, t_value, t_contents)) return false;
    // The offset is not checked here. The range 0 to 1 is enforced where a stop enters a
    // gradient's ramp.
    t_contents->offset = offset;
    t_contents->color = ZtRetain(color);
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasGradientCreateWithRecord(const ZtCanvasGradientRecord& record, ZtCanvasGradientRef& r_value)
{
    ZtCanvasGradientRef t_value;
    ZtCanvasGradientRecord* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasGradientTypeInfo, t_value, t_contents)) return false;
    *t_contents = record;
    // The struct copy above brings over borrowed pointers. Retaining the ramp and the transform
    // turns them into owned references, so the caller can build its record from objects it merely
    // borrows.
    t_contents->ramp = ZtRetain(record.ramp);
    t_contents->transform = ZtRetain(record.transform);
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasPathCreateWithGPath(ZtGPathRef path, ZtCanvasPathRef& r_value)
{
    // Takes an immutable copy first, so that later edits to the caller's path cannot change the
    // contents of a value that has already been hashed and shared.
    ZtGPathRef t_path = ZtGPathCopyImmutable(path);
    if (t_path == nullptr) return ZtErrorThrowOutOfMemory();
    ZtCanvasPathRef t_value;
    ZtCanvasPathContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasPathTypeInfo, t_value, t_contents)) {
        // No value exists yet to own the copy, so it has to be released by hand on this path.
        ZtGPathRelease(t_path);
        return false;
    }
    // The reference from the copy moves into the contents, which is why there is no retain here,
    // unlike in the other creators.
    t_contents->path = t_path;
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasEffectCreateWithRecord(const ZtCanvasEffectRecord& record, ZtCanvasEffectRef& r_value)
{
    ZtCanvasEffectRef t_value;
    ZtCanvasEffectRecord* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasEffectTypeInfo, t_value, t_contents)) return false;
    *t_contents = record;
    // Same pattern as for gradients: the record is copied whole, then the one counted reference in
    // it is made the value's own.
    t_contents->color = ZtRetain(record.color);
    return ZtCanvasValueIntern(t_value, r_value);
}

bool ZtCanvasFontCreateWithZtFont(ZtFont* font, ZtCanvasFontRef& r_value)
{
    ZtCanvasFontRef t_value;
    ZtCanvasFontContents* t_contents;
    if (!ZtCanvasValueCreate(kZtCanvasFontTypeInfo, t_value, t_contents)) return false;
    t_contents->font = ZtFontRetain(font);
    return ZtCanvasValueIntern(t_value, r_value);
}

// ---- Readers.

ZtGRectangle ZtCanvasRectangleGetGRectangle(ZtCanvasRectangleRef rectangle)
{
    // Returns a copy of the struct, so the result stays usable after the rectangle value has been
    // released.
    return *ZtCanvasContentsOf<ZtGRectangle>(rectangle);
}

ZtGPoint ZtCanvasPointGetGPoint(ZtCanvasPointRef point)
{
    return *ZtCanvasContentsOf<ZtGPoint>(point);
}

ZtGAffineTransform ZtCanvasTransformGetGAffineTransform(ZtCanvasTransformRef transform)
{
    return *ZtCanvasContentsOf<ZtGAffineTransform>(transform);
}

ZtImageRep* ZtCanvasImageGetImageRep(ZtCanvasImageRef image)
{
    // Returns the rep without retaining it. It is good for as long as the image value lives, and a
    // caller that keeps it longer must retain it.
    return ZtCanvasContentsOf<ZtCanvasImageContents>(image)->rep;
}

ZtGPathRef ZtCanvasPathGetGPath(ZtCanvasPathRef path)
{
    return ZtCanvasContentsOf<ZtCanvasPathContents>(path)->path;
}

ZtFont* ZtCanvasFontGetZtFont(ZtCanvasFontRef font)
{
    return ZtCanvasContentsOf<ZtCanvasFontContents>(font)->font;
}

// Returns a reference into the value's own storage. It must not be used after the value may have
// been released, for instance after assigning a new colour to the variable it came from.
const ZtCanvasColorContents& ZtCanvasColorGetContents(ZtCanvasColorRef color)
{
    return *ZtCanvasContentsOf<ZtCanvasColorContents>(color);
}

// Also a view into the value's storage. The setters copy the struct before changing it, because
// writing through to a shared value would change it for its other holders and upset its hash.
const ZtCanvasGradientRecord& ZtCanvasGradientGetRecord(ZtCanvasGradientRef gradient)
{
    return *ZtCanvasContentsOf<ZtCanvasGradientRecord>(gradient);
}

const ZtCanvasEffectRecord& ZtCanvasEffectGetRecord(ZtCanvasEffectRef effect)
{
    return *ZtCanvasContentsOf<ZtCanvasEffectRecord>(effect);
}
