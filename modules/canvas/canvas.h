// The canvas library of the module language: immutable, interned drawing values (rectangles, points,
// colours, transforms, images, paints, gradient stops, paths, layer effects, fonts) and the canvas
// that draws with them through the engine's graphics layer. Every function has C linkage so that
// compiled modules bind it by name.
//
// Conventions: true on success; false with one pending error on failure. Results come through the
// last out-parameter (r_...), which the caller releases; it is left untouched when the function
// stops without an error and delivers nothing. In-out variables (x_...) hold a reference the caller
// owns: a function that changes one stores a new value only when it differs from the old one, and
// leaves the old one in place on failure. Canvases are changed in place.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/layer/layer_effects.h"
#include "foundation/include/zt_foundation.h"

// Declares the drawing API that compiled modules call: interned value types, the functions that
// make, read and change them, and a canvas that consumes them. ZtCanvasModuleInitialize comes
// first, because the type variables and shared values exist only after it. Values are then made by
// the Make functions or the internal Create functions and changed by replacing the caller's
// reference. They reach a canvas as its paint, font, transform, path or effect. The canvas holds
// its state in place, so what a drawing call does depends on the setters, transforms and saves
// made before it. Push and pop decide which canvas is the current one during a paint.
class ZtImageRep;
// A forward declaration is enough, as the header only passes pointers to it. Code that looks
// inside a font includes the engine's own header.
struct ZtFont;

// The empty structs add no fields. They make each kind of value a separate C++ type, so passing a
// point where a rectangle is expected does not compile, while both still convert to
// ZtOpaqueCustomValue for the foundation's general functions. The contents are reached through the
// reader functions below.
struct ZtOpaqueCanvasRectangle : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasPoint : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasColor : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasTransform : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasImage : ZtOpaqueCustomValue
{};
// Base of the solid paint, pattern and gradient types, so that one parameter such as the one of
// ZtCanvasSetPaint takes any of the three without a cast. Going back from a paint to one of them
// needs an explicit cast, and the value's run-time type has to be checked before it.
struct ZtOpaqueCanvasPaint : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasSolidPaint : ZtOpaqueCanvasPaint
{};
struct ZtOpaqueCanvasPattern : ZtOpaqueCanvasPaint
{};
struct ZtOpaqueCanvasGradient : ZtOpaqueCanvasPaint
{};
// Derives from the general custom value and not from the paint: a stop is a part of a gradient's
// ramp, and the compiler refuses it as a paint.
struct ZtOpaqueCanvasGradientStop : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasPath : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasEffect : ZtOpaqueCustomValue
{};
struct ZtOpaqueCanvasFont : ZtOpaqueCustomValue
{};
// Declared like the values, but a canvas is mutable. That is why the functions that change it take
// the plain reference and not an in-out one: the caller's variable keeps pointing at the same
// canvas.
struct ZtOpaqueCanvas : ZtOpaqueCustomValue
{};

// Each name is a pointer type, so const in front of it fixes the pointer and not the value behind
// it. An out-parameter needs a variable of exactly its own type: a ZtCanvasPaintRef variable
// cannot receive the result of ZtCanvasSolidPaintMakeWithColor, though the finished solid paint
// can then be passed wherever a paint is taken.
typedef ZtOpaqueCanvasRectangle* ZtCanvasRectangleRef;
typedef ZtOpaqueCanvasPoint* ZtCanvasPointRef;
typedef ZtOpaqueCanvasColor* ZtCanvasColorRef;
typedef ZtOpaqueCanvasTransform* ZtCanvasTransformRef;
typedef ZtOpaqueCanvasImage* ZtCanvasImageRef;
typedef ZtOpaqueCanvasPaint* ZtCanvasPaintRef;
typedef ZtOpaqueCanvasSolidPaint* ZtCanvasSolidPaintRef;
typedef ZtOpaqueCanvasPattern* ZtCanvasPatternRef;
typedef ZtOpaqueCanvasGradient* ZtCanvasGradientRef;
typedef ZtOpaqueCanvasGradientStop* ZtCanvasGradientStopRef;
typedef ZtOpaqueCanvasPath* ZtCanvasPathRef;
typedef ZtOpaqueCanvasEffect* ZtCanvasEffectRef;
typedef ZtOpaqueCanvasFont* ZtCanvasFontRef;
typedef ZtOpaqueCanvas* ZtCanvasRef;

// ==== Types, errors, name tables and the library's start-up.

// The value types (named custom types), made at start-up; borrowed.
ZT_EXPORT ZtTypeInfoRef kZtCanvasRectangleTypeInfo;
// These variables have no useful content before ZtCanvasModuleInitialize, so they must not be read
// from the static initialisers of other code. Being borrowed, they are not released by their
// readers.
ZT_EXPORT ZtTypeInfoRef kZtCanvasPointTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasColorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasTransformTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasPaintTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasSolidPaintTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasPatternTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasGradientTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasGradientStopTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasPathTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasEffectTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasFontTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasTypeInfo;

// The value types once more as functions, in the same order as the variables above. A new value
// type needs an entry in both lists, beside its struct and its reference type.
ZT_EXPORT ZtTypeInfoRef ZtCanvasRectangleTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasPointTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasColorTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasTransformTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasImageTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasPaintTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasSolidPaintTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasPatternTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasGradientTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasGradientStopTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasPathTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasEffectTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasFontTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtCanvasTypeInfo(void);

// The error types, all of domain "canvas"; borrowed.
ZT_EXPORT ZtTypeInfoRef kZtCanvasRectangleListFormatErrorTypeInfo;
// List errors are separate per kind of list, so that a script handed a bad value learns which kind
// of list was malformed and not merely that some list was.
ZT_EXPORT ZtTypeInfoRef kZtCanvasPointListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasColorListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasScaleListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasTranslationListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasSkewListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasRadiiListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageSizeListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasTransformMatrixListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasTransformDecomposeErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageRepReferencedErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageRepDataErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageRepPixelsErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageRepGetGeometryErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasImageRepLockErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasGradientInvalidRampErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasGradientStopRangeErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasGradientStopOrderErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasGradientTypeErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasEffectInvalidPropertyErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasEffectPropertyNotAvailableErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasEffectPropertyInvalidValueErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasPathPointListFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtCanvasSVGPathParseErrorTypeInfo;

// Tables of names that enumerations are read and written as; a code is a slot's index.
enum ZtCanvasNameTable : uint32_t
{
    // The values run upward from 0 and so can index an array of tables. Adding a table in the
    // middle renumbers the ones after it, so everything that passes these numbers has to be
    // rebuilt together.
    kZtCanvasNameTableBlendModes,
    kZtCanvasNameTableEffectTypes,
    kZtCanvasNameTableEffectProperties,
    kZtCanvasNameTableEffectSources,
    kZtCanvasNameTableGradientTypes,
    kZtCanvasNameTableFillRules,
    kZtCanvasNameTableImageResizeQualities,
    kZtCanvasNameTableJoinStyles,
    kZtCanvasNameTableCapStyles,
    // Has to stay last: its value, 9 at present, is the number of tables above it. It names no
    // table and is no valid argument to the lookup functions.
    kZtCanvasNameTableCount,
};

// Starts the library: error types, name tables, value types and default values, in that order.
// False at the first step that fails; what was made stays until ZtCanvasModuleFinalize.
ZT_EXPORT bool ZtCanvasModuleInitialize(void);
// Also needed after an initialisation that returned false, since the steps that did succeed leave
// their objects behind. Borrowed type infos and shared values must not be used after this call.
ZT_EXPORT void ZtCanvasModuleFinalize(void);

// The first non-empty slot whose text equals `text` caselessly and up to form; false (nothing
// thrown) when none does.
ZT_EXPORT bool ZtCanvasNameTableLookup(ZtCanvasNameTable table, ZtStringRef text, uint32_t& r_code);
// The slot's text, retained; false (nothing thrown, `r_name` untouched) for an empty slot or a code
// beyond the table.
ZT_EXPORT bool ZtCanvasNameTableGetName(ZtCanvasNameTable table, uint32_t code, ZtStringRef& r_name);
// Throws an error of the type with no info; false.
ZT_EXPORT bool ZtCanvasThrowError(ZtTypeInfoRef error_type);

// The library's shared values, borrowed (null before start-up). The default font is made on first use.
ZT_EXPORT ZtCanvasTransformRef ZtCanvasIdentityTransform(void);
// Returned directly and borrowed: the caller does not release it, and retains it when it has to
// outlast the library's own reference. A null result means that start-up has not reached the
// default values.
ZT_EXPORT ZtCanvasColorRef ZtCanvasBlackColor(void);
// The shared empty path, borrowed. ZtCanvasPathMakeEmpty is the counterpart for modules, whose
// result belongs to the caller and has to be released.
ZT_EXPORT ZtCanvasPathRef ZtCanvasEmptyPath(void);
// Returns a bool, unlike the three functions above, because the first call has to make the font
// and that can fail. The font in r_font is borrowed, an exception to the rule that the caller
// releases what an out-parameter delivers.
ZT_EXPORT bool ZtCanvasDefaultFont(ZtCanvasFontRef& r_font);

// Creators for the library's own use: each makes, fills and interns a value (the caller releases it).
struct ZtCanvasGradientRecord
{
    // The record is plain data: copying it neither retains nor releases the references in it, so
    // whoever fills it in keeps the ramp and transform alive until the creator has returned. On
    // 64-bit targets there are padding bytes between its fields, so two records are compared field
    // by field and not as raw memory.
    uint32_t kind;
    ZtProperListRef ramp; // of gradient stops
    // Mirror alone is 1, wrap alone is 2 and both together are 3. A change to one has to leave the
    // other's bit alone: switching wrap off in 3 gives 1.
    uint8_t flags;        // bit 0 mirror, bit 1 wrap
    int32_t repeat;
    // Places the gradient: it carries the unit square's corner and axes to the from, to and via
    // points. A point (x, y) goes to from + x × (to − from) + y × (via − from). With from (10,
    // 20), to (110, 20) and via (10, 70), the point (0.5, 0) lands on (60, 20), halfway between
    // from and to.
    ZtCanvasTransformRef transform;
    // A record built with an initialiser list may leave this last field out, as it is then set to
    // zero.
    uint32_t filter; // always 0
};

// One flat record serves all effect types, so it can hold fields that mean nothing for the type it
// describes. ZtCanvasEffectToLayerEffects passes on only the part that belongs to the type.
struct ZtCanvasEffectRecord
{
    // Type, blend mode and source are codes, that is, slot indices into their name tables. The
    // functions ending in AsString translate them to and from text, so the order of the slots must
    // match what the graphics layer expects of the codes.
    uint32_t type;
    uint32_t blend_mode;
    ZtCanvasColorRef color;
    float size;
    float spread;
    float distance;
    float angle;
    // Held as a 32-bit number, while ZtCanvasEffectGetKnockOut and its setter speak in bool:
    // nonzero stands for true.
    uint32_t knockout;
    uint32_t source;
};

ZT_EXPORT bool ZtCanvasRectangleCreateWithGRectangle(const ZtGRectangle& rectangle,
                                                     ZtCanvasRectangleRef& r_value);
// As values are interned, creating the same point twice yields the same value, and equality can be
// tested by comparing references. Each successful call still hands out a reference of its own that
// has to be released.
ZT_EXPORT bool ZtCanvasPointCreateWithGPoint(const ZtGPoint& point, ZtCanvasPointRef& r_value);
// The components are given red first and alpha last, whereas ZtCanvasColorToARGB32 packs alpha
// into the top byte. Four floats in the wrong order compile without complaint.
ZT_EXPORT bool ZtCanvasColorCreateWithRGBA(float red, float green, float blue, float alpha,
                                           ZtCanvasColorRef& r_value);
ZT_EXPORT bool ZtCanvasTransformCreateWithGAffineTransform(const ZtGAffineTransform& transform,
                                                           ZtCanvasTransformRef& r_value);
ZT_EXPORT bool ZtCanvasImageCreateWithImageRep(ZtImageRep* rep, ZtCanvasImageRef& r_value);
ZT_EXPORT bool ZtCanvasSolidPaintCreateWithColor(ZtCanvasColorRef color, ZtCanvasSolidPaintRef& r_value);
ZT_EXPORT bool ZtCanvasPatternCreateWithImage(ZtCanvasImageRef image, ZtCanvasTransformRef transform,
                                              ZtCanvasPatternRef& r_value);
ZT_EXPORT bool ZtCanvasGradientStopCreate(float offset, ZtCanvasColorRef color,
                                          ZtCanvasGradientStopRef& r_value);
ZT_EXPORT bool ZtCanvasGradientCreateWithRecord(const ZtCanvasGradientRecord& record,
                                                ZtCanvasGradientRef& r_value);
// Stores an immutable copy of the path.
ZT_EXPORT bool ZtCanvasPathCreateWithGPath(ZtGPathRef path, ZtCanvasPathRef& r_value);
// An effect cannot be altered once made, so a change of one property means a record with all the
// properties and a new value from it.
ZT_EXPORT bool ZtCanvasEffectCreateWithRecord(const ZtCanvasEffectRecord& record, ZtCanvasEffectRef& r_value);
ZT_EXPORT bool ZtCanvasFontCreateWithZtFont(ZtFont* font, ZtCanvasFontRef& r_value);

// Readers of the values' contents, for the library's own use and for the widget code.
ZT_EXPORT ZtGRectangle ZtCanvasRectangleGetGRectangle(ZtCanvasRectangleRef rectangle);
// The readers return their result directly and so have no way to report a failure. The argument
// has to be a live value of the named type. Module code, which needs the true-or-false convention,
// uses the Get functions further down.
ZT_EXPORT ZtGPoint ZtCanvasPointGetGPoint(ZtCanvasPointRef point);
ZT_EXPORT ZtGAffineTransform ZtCanvasTransformGetGAffineTransform(ZtCanvasTransformRef transform);
ZT_EXPORT ZtImageRep* ZtCanvasImageGetImageRep(ZtCanvasImageRef image);
// The stored path is the immutable copy taken at creation. Code that wants to add segments works
// on a mutable copy and makes a new value from that.
ZT_EXPORT ZtGPathRef ZtCanvasPathGetGPath(ZtCanvasPathRef path);
ZT_EXPORT ZtFont* ZtCanvasFontGetZtFont(ZtCanvasFontRef font);

// ==== Rectangles, points and transforms.

ZT_EXPORT bool ZtCanvasRectangleMakeWithLTRB(float left, float top, float right, float bottom,
                                             ZtCanvasRectangleRef& r_rectangle);
// The list variants exist because scripts pass geometry as lists. A list of the wrong shape ends
// in the list error of its kind, before any value is made.
ZT_EXPORT bool ZtCanvasRectangleMakeWithList(ZtProperListRef list, ZtCanvasRectangleRef& r_rectangle);
ZT_EXPORT bool ZtCanvasRectangleGetLeft(ZtCanvasRectangleRef rectangle, float& r_value);
ZT_EXPORT bool ZtCanvasRectangleGetTop(ZtCanvasRectangleRef rectangle, float& r_value);
ZT_EXPORT bool ZtCanvasRectangleGetRight(ZtCanvasRectangleRef rectangle, float& r_value);
ZT_EXPORT bool ZtCanvasRectangleGetBottom(ZtCanvasRectangleRef rectangle, float& r_value);
// Derived from the edges: a rectangle made with left 10, top 20, right 110 and bottom 70 is 100
// wide and 50 high. The creator above takes edges, so passing a width in place of the right edge
// gives a wrong rectangle whenever left is not 0.
ZT_EXPORT bool ZtCanvasRectangleGetWidth(ZtCanvasRectangleRef rectangle, float& r_value);
ZT_EXPORT bool ZtCanvasRectangleGetHeight(ZtCanvasRectangleRef rectangle, float& r_value);
// The variable must already hold a valid rectangle, unlike an out-parameter, because the new one
// is worked out from it. Afterwards it may refer to another value, and the caller releases
// whatever it then holds. Others who hold the old rectangle see no change.
ZT_EXPORT bool ZtCanvasRectangleSetLeft(float value, ZtCanvasRectangleRef& x_rectangle);
ZT_EXPORT bool ZtCanvasRectangleSetTop(float value, ZtCanvasRectangleRef& x_rectangle);
ZT_EXPORT bool ZtCanvasRectangleSetRight(float value, ZtCanvasRectangleRef& x_rectangle);
ZT_EXPORT bool ZtCanvasRectangleSetBottom(float value, ZtCanvasRectangleRef& x_rectangle);
ZT_EXPORT bool ZtCanvasRectangleSetWidth(float value, ZtCanvasRectangleRef& x_rectangle);
ZT_EXPORT bool ZtCanvasRectangleSetHeight(float value, ZtCanvasRectangleRef& x_rectangle);

// Creators named Make are the entry points for modules, and those named Create are the library's
// inner ones. A module binding belongs on the Make form.
ZT_EXPORT bool ZtCanvasPointMake(float x, float y, ZtCanvasPointRef& r_point);
ZT_EXPORT bool ZtCanvasPointMakeWithList(ZtProperListRef list, ZtCanvasPointRef& r_point);
ZT_EXPORT bool ZtCanvasPointGetX(ZtCanvasPointRef point, float& r_value);
ZT_EXPORT bool ZtCanvasPointGetY(ZtCanvasPointRef point, float& r_value);
ZT_EXPORT bool ZtCanvasPointSetX(float value, ZtCanvasPointRef& x_point);
ZT_EXPORT bool ZtCanvasPointSetY(float value, ZtCanvasPointRef& x_point);

// Gives the caller a reference to release, whereas ZtCanvasIdentityTransform lends the shared one.
ZT_EXPORT bool ZtCanvasTransformMakeIdentity(ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeScale(float sx, float sy, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeRotation(float angle, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeTranslation(float tx, float ty, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeSkew(float x, float y, ZtCanvasTransformRef& r_transform);
// The identity is (1, 0, 0, 1, 0, 0). Scaling by 2 and 3 is (2, 0, 0, 3, 0, 0), and moving by 5
// and 7 is (1, 0, 0, 1, 5, 7).
ZT_EXPORT bool ZtCanvasTransformMakeWithMatrixValues(float a, float b, float c, float d, float tx, float ty,
                                                     ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeScaleWithList(ZtProperListRef list, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeTranslationWithList(ZtProperListRef list,
                                                        ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeSkewWithList(ZtProperListRef list, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformMakeWithMatrixAsList(ZtProperListRef list, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasTransformGetMatrixAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list);
ZT_EXPORT bool ZtCanvasTransformSetMatrixAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform);
// A transform whose determinant a × d − b × c is 0 flattens the plane and has no inverse; scaling
// by (0, 1) is one, as 0 × 1 − 0 × 0 is 0. Set r_inverse to null beforehand and test the answer
// before using it.
ZT_EXPORT bool ZtCanvasTransformGetInverse(ZtCanvasTransformRef transform, ZtCanvasTransformRef& r_inverse);
// The order of combination matters. Moving by 10 and then doubling takes x = 1 to 22, while
// doubling and then moving takes it to 12. Swapping the two transforms in a call therefore changes
// the drawing unless they happen to commute.
ZT_EXPORT bool ZtCanvasTransformConcat(ZtCanvasTransformRef& x_transform, ZtCanvasTransformRef other);
ZT_EXPORT bool ZtCanvasTransformScale(ZtCanvasTransformRef& x_transform, float sx, float sy);
ZT_EXPORT bool ZtCanvasTransformRotate(ZtCanvasTransformRef& x_transform, float angle);
ZT_EXPORT bool ZtCanvasTransformTranslate(ZtCanvasTransformRef& x_transform, float tx, float ty);
ZT_EXPORT bool ZtCanvasTransformSkew(ZtCanvasTransformRef& x_transform, float x, float y);
ZT_EXPORT bool ZtCanvasTransformScaleWithList(ZtCanvasTransformRef& x_transform, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasTransformTranslateWithList(ZtCanvasTransformRef& x_transform, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasTransformSkewWithList(ZtCanvasTransformRef& x_transform, ZtProperListRef list);
// The parts of the transform's decomposition (TransformDecomposeError when it has none).
ZT_EXPORT bool ZtCanvasTransformGetScaleAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list);
// Replaces the scale part, where ZtCanvasTransformScale multiplies onto what is there. On a plain
// scaling by 2, setting the scale to 3 gives 3, but scaling by 3 gives 6. The transform has to be
// decomposable for its other parts to be kept.
ZT_EXPORT bool ZtCanvasTransformSetScaleAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform);
ZT_EXPORT bool ZtCanvasTransformGetRotation(ZtCanvasTransformRef transform, float& r_angle);
ZT_EXPORT bool ZtCanvasTransformSetRotation(float angle, ZtCanvasTransformRef& x_transform);
ZT_EXPORT bool ZtCanvasTransformGetSkewAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list);
ZT_EXPORT bool ZtCanvasTransformSetSkewAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform);
ZT_EXPORT bool ZtCanvasTransformGetTranslationAsList(ZtCanvasTransformRef transform, ZtProperListRef& r_list);
ZT_EXPORT bool ZtCanvasTransformSetTranslationAsList(ZtProperListRef list, ZtCanvasTransformRef& x_transform);

// List readers shared by the library; each throws its own list error.
ZT_EXPORT bool ZtCanvasListToGRectangle(ZtProperListRef list, ZtGRectangle& r_rectangle);
// The list readers fill plain numbers and structs, so on success there is nothing to release, and
// code that needs only the numbers avoids making a value.
ZT_EXPORT bool ZtCanvasListToGPoint(ZtProperListRef list, ZtGPoint& r_point);
// The opposite direction, and here the result is a list that the caller releases.
ZT_EXPORT bool ZtCanvasGPointToList(const ZtGPoint& point, ZtProperListRef& r_list);
ZT_EXPORT bool ZtCanvasListToScale(ZtProperListRef list, float& r_x, float& r_y);
ZT_EXPORT bool ZtCanvasListToTranslation(ZtProperListRef list, float& r_x, float& r_y);
ZT_EXPORT bool ZtCanvasListToSkew(ZtProperListRef list, float& r_x, float& r_y);
ZT_EXPORT bool ZtCanvasListToRadii(ZtProperListRef list, float& r_x, float& r_y);
ZT_EXPORT bool ZtCanvasListToMatrix(ZtProperListRef list, ZtGAffineTransform& r_transform);
// True when the list has exactly `count` elements, every one a number; nothing is thrown.
ZT_EXPORT bool ZtCanvasProperListFetchNumbers(ZtProperListRef list, uint32_t count, double* r_reals);
// The array must hold at least `count` numbers, just as the fetch function above needs room for
// `count` results. A float widened to double on its way into the list keeps its float rounding:
// 0.1f arrives as about 0.10000000149, so comparing it with 0.1 fails.
ZT_EXPORT bool ZtCanvasNumbersToProperList(const double* reals, uint32_t count, ZtProperListRef& r_list);

// ==== Colours and paints.

ZT_EXPORT bool ZtCanvasColorMakeRGBA(float red, float green, float blue, float alpha,
                                     ZtCanvasColorRef& r_color);
ZT_EXPORT bool ZtCanvasColorMakeWithList(ZtProperListRef list, ZtCanvasColorRef& r_color);
ZT_EXPORT bool ZtCanvasColorGetRed(ZtCanvasColorRef color, float& r_value);
ZT_EXPORT bool ZtCanvasColorGetGreen(ZtCanvasColorRef color, float& r_value);
ZT_EXPORT bool ZtCanvasColorGetBlue(ZtCanvasColorRef color, float& r_value);
ZT_EXPORT bool ZtCanvasColorGetAlpha(ZtCanvasColorRef color, float& r_value);
ZT_EXPORT bool ZtCanvasColorSetRed(float value, ZtCanvasColorRef& x_color);
ZT_EXPORT bool ZtCanvasColorSetGreen(float value, ZtCanvasColorRef& x_color);
ZT_EXPORT bool ZtCanvasColorSetBlue(float value, ZtCanvasColorRef& x_color);
ZT_EXPORT bool ZtCanvasColorSetAlpha(float value, ZtCanvasColorRef& x_color);
// Each component times 255, clamped to 0..255 and truncated: alpha << 24 | red << 16 | green << 8 | blue.
ZT_EXPORT uint32_t ZtCanvasColorToARGB32(ZtCanvasColorRef color);

ZT_EXPORT bool ZtCanvasSolidPaintMakeWithColor(ZtCanvasColorRef color, ZtCanvasSolidPaintRef& r_paint);
// The colour belongs to the paint, but the reference handed out is the caller's to release, as
// with the other Get functions that deliver a value.
ZT_EXPORT bool ZtCanvasSolidPaintGetColor(ZtCanvasSolidPaintRef paint, ZtCanvasColorRef& r_color);
// Exchanges the paint in the caller's variable. A canvas that was given the old paint keeps
// drawing with it until ZtCanvasSetPaint is called with the new one.
ZT_EXPORT bool ZtCanvasSolidPaintSetColor(ZtCanvasColorRef color, ZtCanvasSolidPaintRef& x_paint);

ZT_EXPORT bool ZtCanvasPatternMakeWithImage(ZtCanvasImageRef image, ZtCanvasPatternRef& r_pattern);
// C linkage allows no overloads, which is why every variant carries its arguments in its name. It
// also leaves the parameter types out of the symbol: a module compiled against an older parameter
// list would still bind, and then pass the wrong arguments.
ZT_EXPORT bool ZtCanvasPatternMakeWithTransformedImage(ZtCanvasImageRef image, ZtCanvasTransformRef transform,
                                                       ZtCanvasPatternRef& r_pattern);
// The same from a plain affine transform.
ZT_EXPORT bool ZtCanvasPatternMakeWithTransformedImageWithGAffineTransform(
    ZtCanvasImageRef image, const ZtGAffineTransform& transform, ZtCanvasPatternRef& r_pattern);
ZT_EXPORT bool ZtCanvasPatternMakeWithScaledImage(ZtCanvasImageRef image, float sx, float sy,
                                                  ZtCanvasPatternRef& r_pattern);
ZT_EXPORT bool ZtCanvasPatternMakeWithImageScaledWithList(ZtCanvasImageRef image, ZtProperListRef list,
                                                          ZtCanvasPatternRef& r_pattern);
ZT_EXPORT bool ZtCanvasPatternMakeWithRotatedImage(ZtCanvasImageRef image, float angle,
                                                   ZtCanvasPatternRef& r_pattern);
ZT_EXPORT bool ZtCanvasPatternMakeWithTranslatedImage(ZtCanvasImageRef image, float tx, float ty,
                                                      ZtCanvasPatternRef& r_pattern);
ZT_EXPORT bool ZtCanvasPatternMakeWithImageTranslatedWithList(ZtCanvasImageRef image, ZtProperListRef list,
                                                              ZtCanvasPatternRef& r_pattern);
ZT_EXPORT bool ZtCanvasPatternGetImage(ZtCanvasPatternRef pattern, ZtCanvasImageRef& r_image);
ZT_EXPORT bool ZtCanvasPatternGetTransform(ZtCanvasPatternRef pattern, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasPatternSetImage(ZtCanvasImageRef image, ZtCanvasPatternRef& x_pattern);
// In the setters the new value comes first and the changed object last; in the operations below,
// such as scaling and rotating, the changed object comes first. Bindings have to follow the order
// of the function at hand.
ZT_EXPORT bool ZtCanvasPatternSetTransform(ZtCanvasTransformRef transform, ZtCanvasPatternRef& x_pattern);
// Combines with the transform that the pattern already has, where ZtCanvasPatternSetTransform
// discards it.
ZT_EXPORT bool ZtCanvasPatternTransform(ZtCanvasPatternRef& x_pattern, ZtCanvasTransformRef transform);
ZT_EXPORT bool ZtCanvasPatternScale(ZtCanvasPatternRef& x_pattern, float sx, float sy);
ZT_EXPORT bool ZtCanvasPatternScaleWithList(ZtCanvasPatternRef& x_pattern, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasPatternRotate(ZtCanvasPatternRef& x_pattern, float angle);
ZT_EXPORT bool ZtCanvasPatternTranslate(ZtCanvasPatternRef& x_pattern, float tx, float ty);
ZT_EXPORT bool ZtCanvasPatternTranslateWithList(ZtCanvasPatternRef& x_pattern, ZtProperListRef list);

// Whether stops are in order can be judged only against their neighbours, so that question belongs
// to the functions that build or extend a ramp, not to the making of a single stop.
ZT_EXPORT bool ZtCanvasGradientStopMake(float offset, ZtCanvasColorRef color,
                                        ZtCanvasGradientStopRef& r_stop);
ZT_EXPORT bool ZtCanvasGradientStopGetOffset(ZtCanvasGradientStopRef stop, float& r_offset);
ZT_EXPORT bool ZtCanvasGradientStopGetColor(ZtCanvasGradientStopRef stop, ZtCanvasColorRef& r_color);
// Gives the variable another stop. A gradient whose ramp contains the old stop is unaffected; a
// changed ramp has to be handed to ZtCanvasGradientSetRamp.
ZT_EXPORT bool ZtCanvasGradientStopSetOffset(float offset, ZtCanvasGradientStopRef& x_stop);
ZT_EXPORT bool ZtCanvasGradientStopSetColor(ZtCanvasColorRef color, ZtCanvasGradientStopRef& x_stop);

ZT_EXPORT bool ZtCanvasGradientEvaluateType(uint32_t type, uint32_t& r_type);
// The type comes in as a code here, while reading or changing it later goes through its name. The
// ramp is a list of gradient stop values, not of numbers.
ZT_EXPORT bool ZtCanvasGradientMakeWithRamp(uint32_t type, ZtProperListRef ramp,
                                            ZtCanvasGradientRef& r_gradient);
ZT_EXPORT bool ZtCanvasGradientGetRamp(ZtCanvasGradientRef gradient, ZtProperListRef& r_ramp);
ZT_EXPORT bool ZtCanvasGradientSetRamp(ZtProperListRef ramp, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientGetTypeAsString(ZtCanvasGradientRef gradient, ZtStringRef& r_type);
// ZtCanvasNameTableLookup throws nothing for an unknown name, so a setter that takes a name has to
// raise the pending error itself before it answers false.
ZT_EXPORT bool ZtCanvasGradientSetTypeAsString(ZtStringRef type, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientGetRepeat(ZtCanvasGradientRef gradient, int32_t& r_repeat);
ZT_EXPORT bool ZtCanvasGradientSetRepeat(int32_t repeat, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientGetWrap(ZtCanvasGradientRef gradient, bool& r_wrap);
ZT_EXPORT bool ZtCanvasGradientSetWrap(bool wrap, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientGetMirror(ZtCanvasGradientRef gradient, bool& r_mirror);
ZT_EXPORT bool ZtCanvasGradientSetMirror(bool mirror, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientGetTransform(ZtCanvasGradientRef gradient, ZtCanvasTransformRef& r_transform);
ZT_EXPORT bool ZtCanvasGradientSetTransform(ZtCanvasTransformRef transform, ZtCanvasGradientRef& x_gradient);
// The images of (0, 0), (1, 0) and (0, 1) under the gradient's transform.
ZT_EXPORT bool ZtCanvasGradientGetFrom(ZtCanvasGradientRef gradient, ZtCanvasPointRef& r_point);
// The three points are not stored: the gradient's record has only the transform, and they are
// computed from it. Changing the transform therefore moves all the points it carries along.
ZT_EXPORT bool ZtCanvasGradientGetTo(ZtCanvasGradientRef gradient, ZtCanvasPointRef& r_point);
ZT_EXPORT bool ZtCanvasGradientGetVia(ZtCanvasGradientRef gradient, ZtCanvasPointRef& r_point);
// From, to and via together determine the transform, so setting one means working out a new
// transform. If the three fall on one line, as (0, 0), (100, 0) and (50, 0) do, that transform has
// determinant 100 × 0 − 0 × 50 = 0 and cannot be inverted.
ZT_EXPORT bool ZtCanvasGradientSetFrom(ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientSetTo(ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientSetVia(ZtCanvasPointRef point, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientAddStop(ZtCanvasGradientStopRef stop, ZtCanvasGradientRef& x_gradient);
ZT_EXPORT bool ZtCanvasGradientTransform(ZtCanvasGradientRef& x_gradient, ZtCanvasTransformRef transform);
ZT_EXPORT bool ZtCanvasGradientScale(ZtCanvasGradientRef& x_gradient, float sx, float sy);
ZT_EXPORT bool ZtCanvasGradientScaleWithList(ZtCanvasGradientRef& x_gradient, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasGradientRotate(ZtCanvasGradientRef& x_gradient, float angle);
ZT_EXPORT bool ZtCanvasGradientTranslate(ZtCanvasGradientRef& x_gradient, float tx, float ty);
ZT_EXPORT bool ZtCanvasGradientTranslateWithList(ZtCanvasGradientRef& x_gradient, ZtProperListRef list);

// ==== Paths.

ZT_EXPORT bool ZtCanvasPathMakeEmpty(ZtCanvasPathRef& r_path);
// Parses SVG path data; SVGPathParseError with "reason" and "position" when it is malformed.
ZT_EXPORT bool ZtCanvasPathMakeWithInstructionsAsString(ZtStringRef text, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithRectangle(ZtCanvasRectangleRef rectangle, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithRoundedRectangle(ZtCanvasRectangleRef rectangle, float radius,
                                                    ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithRoundedRectangleWithRadii(ZtCanvasRectangleRef rectangle, float x_radius,
                                                             float y_radius, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithRoundedRectangleWithRadiiAsList(ZtCanvasRectangleRef rectangle,
                                                                   ZtProperListRef radii,
                                                                   ZtCanvasPathRef& r_path);
// Radii and not diameters: centre (100, 100) with radii 50 and 30 spans 50 to 150 across and 70 to
// 130 down.
ZT_EXPORT bool ZtCanvasPathMakeWithEllipse(ZtCanvasPointRef centre, float x_radius, float y_radius,
                                           ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithCircle(ZtCanvasPointRef centre, float radius, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithEllipseWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                                          ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithLine(ZtCanvasPointRef start, ZtCanvasPointRef end,
                                        ZtCanvasPathRef& r_path);
// With three points an open path has two lines, and a closed one has a third that leads back to
// the first point.
ZT_EXPORT bool ZtCanvasPathMakeWithPoints(bool closed, ZtProperListRef points, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithArcWithRadius(ZtCanvasPointRef centre, float radius, float start_angle,
                                                 float end_angle, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithArcWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                                      float start_angle, float end_angle,
                                                      ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithSectorWithRadius(ZtCanvasPointRef centre, float radius, float start_angle,
                                                    float end_angle, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithSectorWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                                         float start_angle, float end_angle,
                                                         ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithSegmentWithRadius(ZtCanvasPointRef centre, float radius, float start_angle,
                                                     float end_angle, ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathMakeWithSegmentWithRadiiAsList(ZtCanvasPointRef centre, ZtProperListRef radii,
                                                          float start_angle, float end_angle,
                                                          ZtCanvasPathRef& r_path);
// Absolute SVG path data of the path's segments.
ZT_EXPORT bool ZtCanvasPathGetInstructionsAsString(ZtCanvasPathRef path, ZtStringRef& r_text);
ZT_EXPORT bool ZtCanvasPathGetSubpaths(int32_t first, int32_t last, ZtCanvasPathRef path,
                                       ZtCanvasPathRef& r_path);
ZT_EXPORT bool ZtCanvasPathGetSubpath(int32_t index, ZtCanvasPathRef path, ZtCanvasPathRef& r_path);
// Delivers a new rectangle value for the caller to release; the path itself stays as it is.
ZT_EXPORT bool ZtCanvasPathGetBoundingBox(ZtCanvasPathRef path, ZtCanvasRectangleRef& r_bounds);
ZT_EXPORT bool ZtCanvasPathTransform(ZtCanvasPathRef& x_path, ZtCanvasTransformRef transform);
// Scales the geometry only. The stroke width belongs to the canvas, so a path made twice as large
// here is stroked no thicker on the same canvas.
ZT_EXPORT bool ZtCanvasPathScale(ZtCanvasPathRef& x_path, float sx, float sy);
ZT_EXPORT bool ZtCanvasPathScaleWithList(ZtCanvasPathRef& x_path, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasPathRotate(ZtCanvasPathRef& x_path, float angle);
ZT_EXPORT bool ZtCanvasPathTranslate(ZtCanvasPathRef& x_path, float tx, float ty);
ZT_EXPORT bool ZtCanvasPathTranslateWithList(ZtCanvasPathRef& x_path, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasPathAddPath(ZtCanvasPathRef source, ZtCanvasPathRef& x_path);
// Each call that changes the path makes a new value with its own copy of the segments. Adding 1000
// segments one at a time therefore copies about 500,000 in total. Library code with many segments
// does better to fill one graphics-layer path and call ZtCanvasPathCreateWithGPath once.
ZT_EXPORT bool ZtCanvasPathMoveTo(ZtCanvasPointRef point, ZtCanvasPathRef& x_path);
ZT_EXPORT bool ZtCanvasPathLineTo(ZtCanvasPointRef point, ZtCanvasPathRef& x_path);
// The control point only pulls the curve towards itself. From (0, 0) with control (30, 60) and end
// (60, 0), a quadratic curve has its middle at (30, 30). Control and end have the same type, so
// the compiler does not notice when they are exchanged.
ZT_EXPORT bool ZtCanvasPathCurveThroughPoint(ZtCanvasPointRef control, ZtCanvasPointRef end,
                                             ZtCanvasPathRef& x_path);
ZT_EXPORT bool ZtCanvasPathCurveThroughPoints(ZtCanvasPointRef control1, ZtCanvasPointRef control2,
                                              ZtCanvasPointRef end, ZtCanvasPathRef& x_path);
ZT_EXPORT bool ZtCanvasPathClosePath(ZtCanvasPathRef& x_path);
// The arc depends on where the path has got to, besides the two points and the radius, so the path
// needs a current point first.
ZT_EXPORT bool ZtCanvasPathArcTo(ZtCanvasPointRef tangent, ZtCanvasPointRef end, float radius,
                                 ZtCanvasPathRef& x_path);
ZT_EXPORT bool ZtCanvasPathEllipticArcToWithRadiiAsList(ZtCanvasPointRef end, ZtProperListRef radii,
                                                        float rotation, ZtCanvasPathRef& x_path);
// Two end points, radii and a rotation generally fit two ellipses, and each can be followed the
// short or the long way round. The two flags pick one of these four arcs.
ZT_EXPORT bool ZtCanvasPathEllipticArcToWithFlagsWithRadiiAsList(ZtCanvasPointRef end, ZtProperListRef radii,
                                                                 float rotation, bool largest, bool clockwise,
                                                                 ZtCanvasPathRef& x_path);

// ==== Effects.

ZT_EXPORT bool ZtCanvasEffectEvaluateType(uint32_t type, uint32_t& r_type);
ZT_EXPORT bool ZtCanvasEffectMake(uint32_t type, ZtCanvasEffectRef& r_effect);
ZT_EXPORT bool ZtCanvasEffectMakeWithPropertyArray(uint32_t type, ZtArrayRef properties,
                                                   ZtCanvasEffectRef& r_effect);
// There is no setter for the type: it is fixed when the effect is made, and another type needs a
// new effect.
ZT_EXPORT bool ZtCanvasEffectGetTypeAsString(ZtCanvasEffectRef effect, ZtStringRef& r_type);
ZT_EXPORT bool ZtCanvasEffectGetColor(ZtCanvasEffectRef effect, ZtCanvasColorRef& r_color);
ZT_EXPORT bool ZtCanvasEffectSetColor(ZtCanvasColorRef color, ZtCanvasEffectRef& x_effect);
ZT_EXPORT bool ZtCanvasEffectGetBlendModeAsString(ZtCanvasEffectRef effect, ZtStringRef& r_mode);
ZT_EXPORT bool ZtCanvasEffectSetBlendModeAsString(ZtStringRef mode, ZtCanvasEffectRef& x_effect);
// Not every property exists for every effect type, so the answer has to be tested before r_value
// is used; on failure it may still hold what the caller left in it.
ZT_EXPORT bool ZtCanvasEffectGetSize(ZtCanvasEffectRef effect, float& r_value);
ZT_EXPORT bool ZtCanvasEffectSetSize(float value, ZtCanvasEffectRef& x_effect);
ZT_EXPORT bool ZtCanvasEffectGetSpread(ZtCanvasEffectRef effect, float& r_value);
ZT_EXPORT bool ZtCanvasEffectSetSpread(float value, ZtCanvasEffectRef& x_effect);
ZT_EXPORT bool ZtCanvasEffectGetDistance(ZtCanvasEffectRef effect, float& r_value);
ZT_EXPORT bool ZtCanvasEffectSetDistance(float value, ZtCanvasEffectRef& x_effect);
ZT_EXPORT bool ZtCanvasEffectGetAngle(ZtCanvasEffectRef effect, float& r_value);
ZT_EXPORT bool ZtCanvasEffectSetAngle(float value, ZtCanvasEffectRef& x_effect);
ZT_EXPORT bool ZtCanvasEffectGetKnockOut(ZtCanvasEffectRef effect, bool& r_value);
ZT_EXPORT bool ZtCanvasEffectSetKnockOut(bool value, ZtCanvasEffectRef& x_effect);
ZT_EXPORT bool ZtCanvasEffectGetSourceAsString(ZtCanvasEffectRef effect, ZtStringRef& r_source);
ZT_EXPORT bool ZtCanvasEffectSetSourceAsString(ZtStringRef source, ZtCanvasEffectRef& x_effect);
// The graphics layer's description of the effect: only its own type's part and flag.
ZT_EXPORT ZtGLayerEffects ZtCanvasEffectToLayerEffects(ZtCanvasEffectRef effect);

// ==== Fonts, text measurement and images.

ZT_EXPORT bool ZtCanvasFontMake(ZtStringRef name, ZtCanvasFontRef& r_font);
ZT_EXPORT bool ZtCanvasFontMakeWithStyle(ZtStringRef name, bool bold, bool italic, ZtCanvasFontRef& r_font);
// The size is a whole number, as in ZtCanvasFontGetSize and its setter, so a fractional size is
// lost when it is converted for the call.
ZT_EXPORT bool ZtCanvasFontMakeWithSize(ZtStringRef name, bool bold, bool italic, int32_t size,
                                        ZtCanvasFontRef& r_font);
ZT_EXPORT bool ZtCanvasFontGetName(ZtCanvasFontRef font, ZtStringRef& r_name);
ZT_EXPORT bool ZtCanvasFontSetName(ZtStringRef name, ZtCanvasFontRef& x_font);
ZT_EXPORT bool ZtCanvasFontGetBold(ZtCanvasFontRef font, bool& r_bold);
ZT_EXPORT bool ZtCanvasFontSetBold(bool bold, ZtCanvasFontRef& x_font);
ZT_EXPORT bool ZtCanvasFontGetItalic(ZtCanvasFontRef font, bool& r_italic);
ZT_EXPORT bool ZtCanvasFontSetItalic(bool italic, ZtCanvasFontRef& x_font);
ZT_EXPORT bool ZtCanvasFontGetSize(ZtCanvasFontRef font, int32_t& r_size);
ZT_EXPORT bool ZtCanvasFontSetSize(int32_t size, ZtCanvasFontRef& x_font);
// (0, -ascent, width, ascent + descent) relative to the text's baseline origin.
ZT_EXPORT bool ZtCanvasFontMeasureTextTypographicBounds(ZtStringRef text, ZtCanvasFontRef font,
                                                        ZtCanvasRectangleRef& r_bounds);
// The font comes from the canvas, so ZtCanvasSetFont has to be called before measuring. The
// described box is a corner with a width and height: ascent 12, descent 3 and width 40 give a top
// of −12, a height of 15 and so a bottom of 3. For a baseline origin at (50, 100) it covers 50 to
// 90 across and 88 to 103 down.
ZT_EXPORT bool ZtCanvasFontMeasureTextTypographicBoundsOnCanvas(ZtStringRef text, ZtCanvasRef canvas,
                                                                ZtCanvasRectangleRef& r_bounds);
ZT_EXPORT bool ZtCanvasFontMeasureTextImageBounds(ZtStringRef text, ZtCanvasFontRef font,
                                                  ZtCanvasRectangleRef& r_bounds);
ZT_EXPORT bool ZtCanvasFontMeasureTextImageBoundsOnCanvas(ZtStringRef text, ZtCanvasRef canvas,
                                                          ZtCanvasRectangleRef& r_bounds);

ZT_EXPORT bool ZtCanvasImageMakeWithPath(ZtStringRef path, ZtCanvasImageRef& r_image);
ZT_EXPORT bool ZtCanvasImageMakeWithResourceFile(ZtStringRef path, ZtCanvasImageRef& r_image);
ZT_EXPORT bool ZtCanvasImageMakeWithData(ZtDataRef data, ZtCanvasImageRef& r_image);
// Pixels are four bytes each in the order alpha, red, green, blue, not premultiplied.
ZT_EXPORT bool ZtCanvasImageMakeWithPixels(int32_t width, int32_t height, ZtDataRef pixels,
                                           ZtCanvasImageRef& r_image);
// A 20 by 10 image takes 20 × 10 × 4 = 800 bytes, and an opaque red pixel is FF FF 00 00. The
// order is one of bytes in memory: storing the result of ZtCanvasColorToARGB32 as a whole word on
// a little-endian machine would put blue first and alpha last.
ZT_EXPORT bool ZtCanvasImageMakeWithPixelsWithSizeAsList(ZtProperListRef size, ZtDataRef pixels,
                                                         ZtCanvasImageRef& r_image);
// Unsigned, though the size was given as signed numbers. Subtracting a larger number wraps around:
// 100 − 200 becomes 4294967196, so convert to a signed type before working out offsets.
ZT_EXPORT bool ZtCanvasImageGetWidth(ZtCanvasImageRef image, uint32_t& r_width);
ZT_EXPORT bool ZtCanvasImageGetHeight(ZtCanvasImageRef image, uint32_t& r_height);
ZT_EXPORT bool ZtCanvasImageGetPixels(ZtCanvasImageRef image, ZtDataRef& r_pixels);

// ==== The canvas and its drawing operations.

// The canvas of the paint in progress, or null.
ZT_EXPORT ZtCanvasRef ZtCanvasCurrentCanvas;

// A canvas over the context (retained) with the default state.
ZT_EXPORT bool ZtCanvasCreate(ZtGContextRef context, ZtCanvasRef& r_canvas);
ZT_EXPORT bool ZtCanvasNewCanvasWithSize(ZtProperListRef size, ZtCanvasRef& r_canvas);
// Outside a paint there is no current canvas to deliver, so the caller must test the answer. A
// canvas that is delivered comes with a reference to release.
ZT_EXPORT bool ZtCanvasThisCanvas(ZtCanvasRef& r_canvas);
// Takes no argument, so no canvas can reach it. The current canvas is changed by pushing and
// popping.
ZT_EXPORT bool ZtCanvasPretendToAssignToThisCanvas(void);
// A canvas over the context becomes current; the previously current one comes back for the caller
// to hand to ZtCanvasPopCurrentCanvas, which makes it current again and releases the one pushed.
ZT_EXPORT bool ZtCanvasPushCurrentCanvas(ZtGContextRef context, ZtCanvasRef& r_previous);
// Calls must mirror the pushes in reverse order, each with the canvas its own push returned. With
// none current, pushing A returns null and pushing B returns A; popping with A then releases B,
// and popping with null releases A. Null is thus a proper argument and no sign of a failed push.
// After a push that returned false there is nothing to pop.
ZT_EXPORT void ZtCanvasPopCurrentCanvas(ZtCanvasRef previous);
ZT_EXPORT ZtGContextRef ZtCanvasGetGContext(ZtCanvasRef canvas);

ZT_EXPORT bool ZtCanvasGetPixelWidthOfCanvas(ZtCanvasRef canvas, uint32_t& r_width);
// Together with the width this gives the size of the pixel data: 300 by 200 makes 240,000 bytes.
// Pixel (x, y) starts at (y × width + x) × 4, so (2, 1) is at byte 1208.
ZT_EXPORT bool ZtCanvasGetPixelHeightOfCanvas(ZtCanvasRef canvas, uint32_t& r_height);
// Four bytes a pixel in the order alpha, red, green, blue, rows one after another.
ZT_EXPORT bool ZtCanvasGetPixelDataOfCanvas(ZtCanvasRef canvas, ZtDataRef& r_data);

// The result has the general paint type whatever was set. Its type info tells which of the three
// kinds it is, and only then may it be cast.
ZT_EXPORT bool ZtCanvasGetPaint(ZtCanvasRef canvas, ZtCanvasPaintRef& r_paint);
// Any solid paint, pattern or gradient is accepted through the common base. The canvas is the last
// argument and is changed in place, as with the other setters of its state.
ZT_EXPORT bool ZtCanvasSetPaint(ZtCanvasPaintRef paint, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetFillRuleAsString(ZtCanvasRef canvas, ZtStringRef& r_rule);
ZT_EXPORT bool ZtCanvasSetFillRuleAsString(ZtStringRef rule, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetAntialias(ZtCanvasRef canvas, bool& r_antialias);
ZT_EXPORT bool ZtCanvasSetAntialias(bool antialias, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetOpacity(ZtCanvasRef canvas, float& r_opacity);
ZT_EXPORT bool ZtCanvasSetOpacity(float opacity, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetBlendModeAsString(ZtCanvasRef canvas, ZtStringRef& r_mode);
ZT_EXPORT bool ZtCanvasSetBlendModeAsString(ZtStringRef mode, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetStippled(ZtCanvasRef canvas, bool& r_stippled);
ZT_EXPORT bool ZtCanvasSetStippled(bool stippled, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetImageResizeQualityAsString(ZtCanvasRef canvas, ZtStringRef& r_quality);
ZT_EXPORT bool ZtCanvasSetImageResizeQualityAsString(ZtStringRef quality, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetStrokeWidth(ZtCanvasRef canvas, float& r_width);
ZT_EXPORT bool ZtCanvasSetStrokeWidth(float width, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetFont(ZtCanvasRef canvas, ZtCanvasFontRef& r_font);
ZT_EXPORT bool ZtCanvasSetFont(ZtCanvasFontRef font, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetJoinStyleAsString(ZtCanvasRef canvas, ZtStringRef& r_style);
ZT_EXPORT bool ZtCanvasSetJoinStyleAsString(ZtStringRef style, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetCapStyleAsString(ZtCanvasRef canvas, ZtStringRef& r_style);
ZT_EXPORT bool ZtCanvasSetCapStyleAsString(ZtStringRef style, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetMiterLimit(ZtCanvasRef canvas, float& r_limit);
ZT_EXPORT bool ZtCanvasSetMiterLimit(float limit, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetDashes(ZtCanvasRef canvas, ZtProperListRef& r_dashes);
ZT_EXPORT bool ZtCanvasSetDashes(ZtProperListRef dashes, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetDashPhase(ZtCanvasRef canvas, float& r_phase);
// The phase is the distance into the dash pattern at which a stroke starts. With dashes of 10 and
// gaps of 5, phase 12 starts 2 into the gap, so 3 more units stay empty before the first dash.
ZT_EXPORT bool ZtCanvasSetDashPhase(float phase, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasGetClipBounds(ZtCanvasRef canvas, ZtCanvasRectangleRef& r_bounds);

// The canvas has no function to read or replace its whole transform: this one and those below add
// to it. Bracket them with ZtCanvasSaveState and ZtCanvasRestoreState to get the earlier transform
// back.
ZT_EXPORT bool ZtCanvasTransform(ZtCanvasRef canvas, ZtCanvasTransformRef transform);
ZT_EXPORT bool ZtCanvasScale(ZtCanvasRef canvas, float sx, float sy);
ZT_EXPORT bool ZtCanvasScaleWithList(ZtCanvasRef canvas, ZtProperListRef list);
ZT_EXPORT bool ZtCanvasRotate(ZtCanvasRef canvas, float angle);
ZT_EXPORT bool ZtCanvasTranslate(ZtCanvasRef canvas, float tx, float ty);
ZT_EXPORT bool ZtCanvasTranslateWithList(ZtCanvasRef canvas, ZtProperListRef list);

ZT_EXPORT bool ZtCanvasSaveState(ZtCanvasRef canvas);
// Each restore answers one save, the latest first. Code that leaves early between the two has to
// restore as well, or its changes carry over into later drawing.
ZT_EXPORT bool ZtCanvasRestoreState(ZtCanvasRef canvas);
// Collects the drawing that follows so that it is combined with the canvas as one picture. Two
// overlapping shapes drawn separately at opacity 0.5 cover their overlap with 1 − 0.5 × 0.5 =
// 0.75, which makes the overlap visible; composing them as a group avoids that.
ZT_EXPORT bool ZtCanvasBeginLayer(ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasBeginLayerWithEffect(ZtCanvasEffectRef effect, ZtCanvasRef canvas);
// Closes the layer begun last, with or without an effect. Saves made inside the layer have to be
// restored before it, so that the two kinds of brackets nest.
ZT_EXPORT bool ZtCanvasEndLayer(ZtCanvasRef canvas);

ZT_EXPORT bool ZtCanvasAddPath(ZtCanvasPathRef path, ZtCanvasRef canvas);
// This group builds a path held by the canvas itself, changed in place, unlike the path functions
// above that replace a value in the caller's variable.
ZT_EXPORT bool ZtCanvasMoveTo(ZtCanvasPointRef point, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasLineTo(ZtCanvasPointRef point, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasCurveThroughPoint(ZtCanvasPointRef control, ZtCanvasPointRef end, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasCurveThroughPoints(ZtCanvasPointRef control1, ZtCanvasPointRef control2,
                                          ZtCanvasPointRef end, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasClosePath(ZtCanvasRef canvas);
// No function here widens the clip again, so a temporary clip goes between a save and a restore of
// the state.
ZT_EXPORT bool ZtCanvasClipToRect(ZtCanvasRectangleRef rectangle, ZtCanvasRef canvas);

// Takes no path, as it works on the one built up on the canvas. ZtCanvasFillPath is given its path
// as an argument. Paint, fill rule, opacity and the rest are taken from the canvas's state at the
// time of the call.
ZT_EXPORT bool ZtCanvasFill(ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasStroke(ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasFillPath(ZtCanvasPathRef path, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasStrokePath(ZtCanvasPathRef path, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasDrawImage(ZtCanvasImageRef image, ZtCanvasRectangleRef destination,
                                 ZtCanvasRef canvas);
// Both rectangles have the same type, so exchanging them compiles and draws the wrong part in the
// wrong place: the source precedes the image, and the destination follows it.
ZT_EXPORT bool ZtCanvasDrawRectOfImage(ZtCanvasRectangleRef source, ZtCanvasImageRef image,
                                       ZtCanvasRectangleRef destination, ZtCanvasRef canvas);
ZT_EXPORT bool ZtCanvasFillText(ZtStringRef text, ZtCanvasPointRef point, ZtCanvasRef canvas);
// The alignment is the single code that ZtCanvasAlignmentEvaluate builds. Centre and bottom give
// (1 + 1) × 4 + (0 + 1) = 9, left and top give 0, right and bottom give 10. To decode, the
// remainder by 4 minus 1 is the horizontal part and the quotient minus 1 the vertical; 3 and 7 do
// not occur.
ZT_EXPORT bool ZtCanvasFillTextAligned(ZtStringRef text, int32_t alignment, ZtCanvasRectangleRef rectangle,
                                       ZtCanvasRef canvas);
// (vertical + 1) × 4 + (horizontal + 1); −1 left or top, 0 centre or middle, 1 right or bottom.
ZT_EXPORT bool ZtCanvasAlignmentEvaluate(int32_t horizontal, int32_t vertical, int32_t& r_alignment);
// Depends on the font set on the canvas, so a box measured before a font change does not fit text
// drawn after it.
ZT_EXPORT bool ZtCanvasMeasureText(ZtStringRef text, ZtCanvasRef canvas, ZtCanvasRectangleRef& r_bounds);
