// The source tables of the built-in compiled modules (see builtin_module_tables.h). The canvas,
// engine and widget modules name their functions one by one; the standard library's families take
// theirs from its header by name prefix.

#include "tools/builtin_modules/builtin_module_tables.h"

namespace {

// Yields the element count at compile time, as a size_t. The argument must be an array whose
// definition is in view: a pointer would also compile, but would divide the size of the pointer by
// the size of what it points to. kWidgetDependencies holds two pointers, so its total size over
// the size of one gives 2.
#define ZT_COUNT(array) (sizeof(array) / sizeof((array)[0]))
// Expands to two initializers, the array and its count, which fill a pointer field of
// BuiltinModuleSpec and the count field right after it. Taking both from one name keeps the count
// right when a row is added to or removed from the array.
#define ZT_LIST(array) array, ZT_COUNT(array)
// Fills a pointer and count pair that a module does not use. The generator's loops run up to the
// count, so with 0 the null pointer is never read. The pair has to be written out even when empty,
// because the initializers go by position: leaving one out would move the later lists into the
// wrong fields, and dependencies, prefixes and functions have the same type, so the compiler could
// accept the shift.
#define ZT_NONE nullptr, 0

// The types that other modules import when a C type has a plain foreign form. MapType in the
// generator spells some of these names as literals, as in int32_t, which becomes "CInt" and so is
// bound to ZtForeignIntTypeInfo. It does not look them up here, so a renamed row needs the same
// change there. Several names may share one getter, as Int32, CInt, YQInt and YQIndex do: each
// becomes a type of its own, while the generated table of type bindings lists the getter once.
const BuiltinTypeRow kForeignTypes[] = {
    {"Pointer", "ZtForeignPointerTypeInfo"},      {"UInt32", "ZtForeignUIntTypeInfo"},
    {"Int32", "ZtForeignIntTypeInfo"},            {"UIntSize", "ZtForeignSizeTypeInfo"},
    {"IntSize", "ZtForeignSSizeTypeInfo"},        {"Float32", "ZtForeignFloatTypeInfo"},
    {"Float64", "ZtForeignDoubleTypeInfo"},       {"CBool", "ZtForeignBoolTypeInfo"},
    {"CInt", "ZtForeignIntTypeInfo"},             {"YQInt", "ZtForeignIntTypeInfo"},
    {"YQIndex", "ZtForeignIntTypeInfo"},          {"CUInt", "ZtForeignUIntTypeInfo"},
    {"YQUInt", "ZtForeignUIntTypeInfo"},          {"YQUIndex", "ZtForeignUIntTypeInfo"},
    {"CFloat", "ZtForeignFloatTypeInfo"},         {"CDouble", "ZtForeignDoubleTypeInfo"},
    {"ZStringNative", "ZtNativeCStringTypeInfo"}, {"ZStringUTF16", "ZtWStringTypeInfo"},
    {"ZStringUTF8", "ZtUTF8StringTypeInfo"},
};

// For a handle type the name here must equal the C type without "ZtCanvas" and "Ref", because
// MapType cuts off those 8 and 3 characters: ZtCanvasSolidPaintRef has 21, and the 10 left over
// give "SolidPaint". ZtCanvasRef itself is mapped to "Canvas" as a special case. CanvasFloat
// stands for float inside this module only; other modules get CFloat, which has the same getter.
// While this module is built, a mapped name without a row here stops the build.
const BuiltinTypeRow kCanvasTypes[] = {
    {"CanvasFloat", "ZtForeignFloatTypeInfo"},
    {"Rectangle", "ZtCanvasRectangleTypeInfo"},
    {"Point", "ZtCanvasPointTypeInfo"},
    {"Color", "ZtCanvasColorTypeInfo"},
    {"Transform", "ZtCanvasTransformTypeInfo"},
    {"Image", "ZtCanvasImageTypeInfo"},
    {"Paint", "ZtCanvasPaintTypeInfo"},
    {"SolidPaint", "ZtCanvasSolidPaintTypeInfo"},
    {"Pattern", "ZtCanvasPatternTypeInfo"},
    {"Gradient", "ZtCanvasGradientTypeInfo"},
    {"GradientStop", "ZtCanvasGradientStopTypeInfo"},
    {"Path", "ZtCanvasPathTypeInfo"},
    {"Effect", "ZtCanvasEffectTypeInfo"},
    {"Font", "ZtCanvasFontTypeInfo"},
    {"Canvas", "ZtCanvasTypeInfo"},
};

// The C headers pass script objects as plain ZtValueRef, so the generator picks this type by
// parameter name: in the engine module, "object" and "owner" become an optional ScriptObject, and
// other ZtValueRef parameters an optional "any". The prefix of a reference is removed first, so
// r_owner counts as "owner". Renaming a parameter in the header can therefore change the type of
// the handler.
const BuiltinTypeRow kEngineTypes[] = {
    {"ScriptObject", "ZtEngineScriptObjectTypeInfo"},
};

// Chosen by parameter name, as ScriptObject is: in the widget module a ZtValueRef called "widget",
// "relative" or "target" becomes an optional Widget. One called "paint" becomes the canvas
// module's Paint, also optional.
const BuiltinTypeRow kWidgetTypes[] = {
    {"Widget", "ZtWidgetTypeInfo"},
};

// ZtStreamRef maps to this type. Inside the stream module it is the local definition; any other
// module that binds a function using ZtStreamRef imports it, and must list the stream module among
// its dependencies or the build stops.
const BuiltinTypeRow kStreamTypes[] = {
    {"Stream", "ZtStreamTypeInfo"},
};

// ZtCanvasCreate is left out: it wraps a graphics context of the engine, which module code never holds.
const char* const kCanvasFunctions[] = {
    "ZtCanvasRectangleMakeWithLTRB", "ZtCanvasRectangleMakeWithList", "ZtCanvasRectangleGetLeft",
    "ZtCanvasRectangleGetTop", "ZtCanvasRectangleGetRight", "ZtCanvasRectangleGetBottom",
    "ZtCanvasRectangleGetWidth", "ZtCanvasRectangleGetHeight", "ZtCanvasRectangleSetLeft",
    "ZtCanvasRectangleSetTop", "ZtCanvasRectangleSetRight", "ZtCanvasRectangleSetBottom",
    "ZtCanvasRectangleSetWidth", "ZtCanvasRectangleSetHeight", "ZtCanvasPointMake",
    "ZtCanvasPointMakeWithList", "ZtCanvasPointGetX", "ZtCanvasPointGetY", "ZtCanvasPointSetX",
    "ZtCanvasPointSetY", "ZtCanvasTransformMakeIdentity", "ZtCanvasTransformMakeScale",
    "ZtCanvasTransformMakeRotation", "ZtCanvasTransformMakeTranslation", "ZtCanvasTransformMakeSkew",
    "ZtCanvasTransformMakeWithMatrixValues", "ZtCanvasTransformMakeScaleWithList",
    "ZtCanvasTransformMakeTranslationWithList", "ZtCanvasTransformMakeSkewWithList",
    "ZtCanvasTransformMakeWithMatrixAsList", "ZtCanvasTransformGetMatrixAsList",
    "ZtCanvasTransformSetMatrixAsList", "ZtCanvasTransformGetInverse", "ZtCanvasTransformConcat",
    "ZtCanvasTransformScale", "ZtCanvasTransformRotate", "ZtCanvasTransformTranslate", "ZtCanvasTransformSkew",
    "ZtCanvasTransformScaleWithList", "ZtCanvasTransformTranslateWithList", "ZtCanvasTransformSkewWithList",
    "ZtCanvasTransformGetScaleAsList", "ZtCanvasTransformSetScaleAsList", "ZtCanvasTransformGetRotation",
    "ZtCanvasTransformSetRotation", "ZtCanvasTransformGetSkewAsList", "ZtCanvasTransformSetSkewAsList",
    "ZtCanvasTransformGetTranslationAsList", "ZtCanvasTransformSetTranslationAsList", "ZtCanvasColorMakeRGBA",
    "ZtCanvasColorMakeWithList", "ZtCanvasColorGetRed", "ZtCanvasColorGetGreen", "ZtCanvasColorGetBlue",
    "ZtCanvasColorGetAlpha", "ZtCanvasColorSetRed", "ZtCanvasColorSetGreen", "ZtCanvasColorSetBlue",
    "ZtCanvasColorSetAlpha", "ZtCanvasSolidPaintMakeWithColor", "ZtCanvasSolidPaintGetColor",
    "ZtCanvasSolidPaintSetColor", "ZtCanvasPatternMakeWithImage", "ZtCanvasPatternMakeWithTransformedImage",
    "ZtCanvasPatternMakeWithScaledImage", "ZtCanvasPatternMakeWithImageScaledWithList",
    "ZtCanvasPatternMakeWithRotatedImage", "ZtCanvasPatternMakeWithTranslatedImage",
    "ZtCanvasPatternMakeWithImageTranslatedWithList", "ZtCanvasPatternGetImage", "ZtCanvasPatternGetTransform",
    "ZtCanvasPatternSetImage", "ZtCanvasPatternSetTransform", "ZtCanvasPatternTransform",
    "ZtCanvasPatternScale", "ZtCanvasPatternScaleWithList", "ZtCanvasPatternRotate",
    "ZtCanvasPatternTranslate", "ZtCanvasPatternTranslateWithList", "ZtCanvasGradientStopMake",
    "ZtCanvasGradientStopGetOffset", "ZtCanvasGradientStopGetColor", "ZtCanvasGradientStopSetOffset",
    "ZtCanvasGradientStopSetColor", "ZtCanvasGradientEvaluateType", "ZtCanvasGradientMakeWithRamp",
    "ZtCanvasGradientGetRamp", "ZtCanvasGradientSetRamp", "ZtCanvasGradientGetTypeAsString",
    "ZtCanvasGradientSetTypeAsString", "ZtCanvasGradientGetRepeat", "ZtCanvasGradientSetRepeat",
    "ZtCanvasGradientGetWrap", "ZtCanvasGradientSetWrap", "ZtCanvasGradientGetMirror",
    "ZtCanvasGradientSetMirror", "ZtCanvasGradientGetTransform", "ZtCanvasGradientSetTransform",
    "ZtCanvasGradientGetFrom", "ZtCanvasGradientGetTo", "ZtCanvasGradientGetVia", "ZtCanvasGradientSetFrom",
    "ZtCanvasGradientSetTo", "ZtCanvasGradientSetVia", "ZtCanvasGradientAddStop", "ZtCanvasGradientTransform",
    "ZtCanvasGradientScale", "ZtCanvasGradientScaleWithList", "ZtCanvasGradientRotate",
    "ZtCanvasGradientTranslate", "ZtCanvasGradientTranslateWithList", "ZtCanvasPathMakeEmpty",
    "ZtCanvasPathMakeWithInstructionsAsString", "ZtCanvasPathMakeWithRectangle",
    "ZtCanvasPathMakeWithRoundedRectangle", "ZtCanvasPathMakeWithRoundedRectangleWithRadii",
    "ZtCanvasPathMakeWithRoundedRectangleWithRadiiAsList", "ZtCanvasPathMakeWithEllipse",
    "ZtCanvasPathMakeWithCircle", "ZtCanvasPathMakeWithEllipseWithRadiiAsList", "ZtCanvasPathMakeWithLine",
    "ZtCanvasPathMakeWithPoints", "ZtCanvasPathMakeWithArcWithRadius",
    "ZtCanvasPathMakeWithArcWithRadiiAsList", "ZtCanvasPathMakeWithSectorWithRadius",
    "ZtCanvasPathMakeWithSectorWithRadiiAsList", "ZtCanvasPathMakeWithSegmentWithRadius",
    "ZtCanvasPathMakeWithSegmentWithRadiiAsList", "ZtCanvasPathGetInstructionsAsString",
    "ZtCanvasPathGetSubpaths", "ZtCanvasPathGetSubpath", "ZtCanvasPathGetBoundingBox", "ZtCanvasPathTransform",
    "ZtCanvasPathScale", "ZtCanvasPathScaleWithList", "ZtCanvasPathRotate", "ZtCanvasPathTranslate",
    "ZtCanvasPathTranslateWithList", "ZtCanvasPathAddPath", "ZtCanvasPathMoveTo", "ZtCanvasPathLineTo",
    "ZtCanvasPathCurveThroughPoint", "ZtCanvasPathCurveThroughPoints", "ZtCanvasPathClosePath",
    "ZtCanvasPathArcTo", "ZtCanvasPathEllipticArcToWithRadiiAsList",
    "ZtCanvasPathEllipticArcToWithFlagsWithRadiiAsList", "ZtCanvasEffectEvaluateType", "ZtCanvasEffectMake",
    "ZtCanvasEffectMakeWithPropertyArray", "ZtCanvasEffectGetTypeAsString", "ZtCanvasEffectGetColor",
    "ZtCanvasEffectSetColor", "ZtCanvasEffectGetBlendModeAsString", "ZtCanvasEffectSetBlendModeAsString",
    "ZtCanvasEffectGetSize", "ZtCanvasEffectSetSize", "ZtCanvasEffectGetSpread", "ZtCanvasEffectSetSpread",
    "ZtCanvasEffectGetDistance", "ZtCanvasEffectSetDistance", "ZtCanvasEffectGetAngle",
    "ZtCanvasEffectSetAngle", "ZtCanvasEffectGetKnockOut", "ZtCanvasEffectSetKnockOut",
    "ZtCanvasEffectGetSourceAsString", "ZtCanvasEffectSetSourceAsString", "ZtCanvasFontMake",
    "ZtCanvasFontMakeWithStyle", "ZtCanvasFontMakeWithSize", "ZtCanvasFontGetName", "ZtCanvasFontSetName",
    "ZtCanvasFontGetBold", "ZtCanvasFontSetBold", "ZtCanvasFontGetItalic", "ZtCanvasFontSetItalic",
    "ZtCanvasFontGetSize", "ZtCanvasFontSetSize", "ZtCanvasFontMeasureTextTypographicBounds",
    "ZtCanvasFontMeasureTextTypographicBoundsOnCanvas", "ZtCanvasFontMeasureTextImageBounds",
    "ZtCanvasFontMeasureTextImageBoundsOnCanvas", "ZtCanvasImageMakeWithPath",
    "ZtCanvasImageMakeWithResourceFile", "ZtCanvasImageMakeWithData", "ZtCanvasImageMakeWithPixels",
    "ZtCanvasImageMakeWithPixelsWithSizeAsList", "ZtCanvasImageGetWidth", "ZtCanvasImageGetHeight",
    "ZtCanvasImageGetPixels", "ZtCanvasNewCanvasWithSize", "ZtCanvasThisCanvas",
    "ZtCanvasPretendToAssignToThisCanvas", "ZtCanvasGetPixelWidthOfCanvas", "ZtCanvasGetPixelHeightOfCanvas",
    "ZtCanvasGetPixelDataOfCanvas", "ZtCanvasGetPaint", "ZtCanvasSetPaint", "ZtCanvasGetFillRuleAsString",
    "ZtCanvasSetFillRuleAsString", "ZtCanvasGetAntialias", "ZtCanvasSetAntialias", "ZtCanvasGetOpacity",
    "ZtCanvasSetOpacity", "ZtCanvasGetBlendModeAsString", "ZtCanvasSetBlendModeAsString",
    "ZtCanvasGetStippled", "ZtCanvasSetStippled", "ZtCanvasGetImageResizeQualityAsString",
    "ZtCanvasSetImageResizeQualityAsString", "ZtCanvasGetStrokeWidth", "ZtCanvasSetStrokeWidth",
    "ZtCanvasGetFont", "ZtCanvasSetFont", "ZtCanvasGetJoinStyleAsString", "ZtCanvasSetJoinStyleAsString",
    "ZtCanvasGetCapStyleAsString", "ZtCanvasSetCapStyleAsString", "ZtCanvasGetMiterLimit",
    "ZtCanvasSetMiterLimit", "ZtCanvasGetDashes", "ZtCanvasSetDashes", "ZtCanvasGetDashPhase",
    "ZtCanvasSetDashPhase", "ZtCanvasGetClipBounds", "ZtCanvasTransform", "ZtCanvasScale",
    "ZtCanvasScaleWithList", "ZtCanvasRotate", "ZtCanvasTranslate", "ZtCanvasTranslateWithList",
    "ZtCanvasSaveState", "ZtCanvasRestoreState", "ZtCanvasBeginLayer", "ZtCanvasBeginLayerWithEffect",
    "ZtCanvasEndLayer", "ZtCanvasAddPath", "ZtCanvasMoveTo", "ZtCanvasLineTo", "ZtCanvasCurveThroughPoint",
    "ZtCanvasCurveThroughPoints", "ZtCanvasClosePath", "ZtCanvasClipToRect", "ZtCanvasFill", "ZtCanvasStroke",
    "ZtCanvasFillPath", "ZtCanvasStrokePath", "ZtCanvasDrawImage", "ZtCanvasDrawRectOfImage",
    "ZtCanvasFillText", "ZtCanvasFillTextAligned", "ZtCanvasAlignmentEvaluate", "ZtCanvasMeasureText",
};

// Each name must match a declaration the generator has read, or the build stops. The handlers are
// added to the module in the order given here. A function that is declared but not listed is
// simply not bound, unless its header's name ends in "standard_library.h", where a function
// without a module is an error. A void or bool result gives a handler that returns nothing; the
// generator keeps a bool result only for names containing "Repeat", and none here do.
const char* const kEngineFunctions[] = {
    "ZtEngineExecResolveScriptObject", "ZtEngineEvalScriptObjectExists",
    "ZtEngineEvalScriptObjectDoesNotExist", "ZtEngineEvalOwnerOfScriptObject",
    "ZtEngineEvalChildrenOfScriptObject", "ZtEngineExecGetPropertyOfScriptObject",
    "ZtEngineExecSetPropertyOfScriptObject", "ZtEngineExecSendToScriptObjectWithArguments",
    "ZtEngineExecSendToScriptObject", "ZtEngineExecPostToScriptObjectWithArguments",
    "ZtEngineExecPostToScriptObject", "ZtEngineEvalMessageWasHandled", "ZtEngineEvalMessageWasNotHandled",
    "ZtEngineExecExecuteScript", "ZtEngineExecLog", "ZtEngineExecLogWithValues", "ZtEngineAddRunloopAction",
    "ZtEngineRemoveRunloopAction", "ZtEngineRunloopWait", "ZtEngineRunloopBreakWait",
};

// Parameter names in the header matter for these functions: a reference must start with r_ (out)
// or x_ (in-out), or the build stops, and the rest of the name becomes the parameter name in the
// module. Canvas handles such as ZtCanvasFontRef are imported from the canvas module, and float
// becomes the foreign CFloat, not CanvasFloat.
const char* const kWidgetFunctions[] = {
    "ZtWidgetExecRedrawAll", "ZtWidgetExecScheduleTimerIn", "ZtWidgetExecCancelTimer",
    "ZtWidgetEvalInEditMode", "ZtWidgetGetMyScriptObject", "ZtWidgetExecSendWithArguments", "ZtWidgetExecSend",
    "ZtWidgetExecPostWithArguments", "ZtWidgetExecPost", "ZtWidgetGetMyBounds", "ZtWidgetGetMyWidth",
    "ZtWidgetGetMyHeight", "ZtWidgetGetMyRectangle", "ZtWidgetGetMyEnabled", "ZtWidgetGetMyDisabled",
    "ZtWidgetGetMyName", "ZtWidgetGetMyFont", "ZtWidgetGetMyPaint", "ZtWidgetGetMousePosition",
    "ZtWidgetGetClickPosition", "ZtWidgetGetClickButton", "ZtWidgetGetClickCount",
    "ZtWidgetGetMouseButtonState", "ZtWidgetEvalTheTarget", "ZtWidgetEvalMyChildren", "ZtWidgetEvalANewWidget",
    "ZtWidgetExecPlaceWidget", "ZtWidgetExecPlaceWidgetAt", "ZtWidgetExecPlaceWidgetRelative",
    "ZtWidgetExecUnplaceWidget", "ZtWidgetGetRectangleOfWidget", "ZtWidgetSetRectangleOfWidget",
    "ZtWidgetGetWidthOfWidget", "ZtWidgetGetHeightOfWidget", "ZtWidgetSetWidthOfWidget",
    "ZtWidgetSetHeightOfWidget", "ZtWidgetGetLocationOfWidget", "ZtWidgetSetLocationOfWidget",
    "ZtWidgetGetEnabledOfWidget", "ZtWidgetGetDisabledOfWidget", "ZtWidgetSetEnabledOfWidget",
    "ZtWidgetSetDisabledOfWidget", "ZtWidgetEvalIsPointWithinRect", "ZtWidgetEvalIsPointNotWithinRect",
    "ZtWidgetGetNativeLayerOfWidget", "ZtWidgetSetNativeLayerOfWidget",
    "ZtWidgetGetNativeLayerCanRenderToContext", "ZtWidgetSetNativeLayerCanRenderToContext",
    "ZtWidgetGetStackNativeViewOfWidget", "ZtWidgetGetStackNativeDisplayOfWidget", "ZtWidgetGetMyNativeLayer",
    "ZtWidgetSetMyNativeLayer", "ZtWidgetGetMyNativeLayerCanRenderToContext",
    "ZtWidgetSetMyNativeLayerCanRenderToContext", "ZtWidgetGetMyStackNativeView",
    "ZtWidgetGetMyStackNativeDisplay", "ZtWidgetGetPropertyOfWidget", "ZtWidgetSetPropertyOfWidget",
    "ZtWidgetGetAnnotationOfWidget", "ZtWidgetSetAnnotationOfWidget", "ZtWidgetEvalIsPopup",
    "ZtWidgetExecPopupAtLocationWithProperties", "ZtWidgetExecPopupAtLocation",
    "ZtWidgetExecClosePopupWithResult", "ZtWidgetExecClosePopup", "ZtWidgetExecPopupMenuAtLocation",
};

// The canvas module has to be here for parameters that map to canvas types, since the generator
// stops when a type comes from a module that is not a dependency. No C type maps to an engine type
// while the widget module is built, so the engine entry only records the dependency.
const char* const kWidgetDependencies[] = {"com.tarvenix.engine", "com.tarvenix.canvas"};
// The browser library's own C types map to foreign pointers and numbers, so the type mapping needs
// none of these modules; they are recorded as dependencies in this order. Neither the stream nor
// the canvas module is listed, so binding a browser function that takes one of their handles would
// stop the build until the module is added.
const char* const kBrowserDependencies[] = {
    "com.tarvenix.engine", "com.tarvenix.list",   "com.tarvenix.logic", "com.tarvenix.arithmetic",
    "com.tarvenix.binary", "com.tarvenix.string", "com.tarvenix.type",  "com.tarvenix.array",
    "com.tarvenix.byte",   "com.tarvenix.char",   "com.tarvenix.codeunit",
};
// The implementation module defines no types and binds no functions, so its file carries just
// these dependencies and the two that every module except the foreign one gets. All of them have
// their rows above it in kBuiltinModuleSpecs.
const char* const kUnitTestImplementationDependencies[] = {
    "com.tarvenix.arithmetic", "com.tarvenix.logic",  "com.tarvenix.byte",        "com.tarvenix.char",
    "com.tarvenix.codeunit",   "com.tarvenix.list",   "com.tarvenix.binary",      "com.tarvenix.string",
    "com.tarvenix.typeconvert", "com.tarvenix.array", "com.tarvenix.type",        "com.tarvenix.stream",
};
// Must be spelled exactly like the name in the implementation module's row. The generator passes
// dependency names to the module builder without checking them against kBuiltinModuleSpecs.
const char* const kUnitTestDependencies[] = {"com.tarvenix.unittest.__IMPL"};

// Also matches the library's set-up functions and the two rectangle functions; kUnboundFunctions
// takes those out again.
const char* const kBrowserPrefixes[] = {"ZtBrowser"};
const char* const kListPrefixes[] = {"ZtList"};
const char* const kLogicPrefixes[] = {"ZtLogic"};
const char* const kArithmeticPrefixes[] = {"ZtArithmetic"};
// The second entry is a whole function name, needed because "ZtBinary" does not match it. It still
// works as a prefix, so a longer name that begins with it would come here too.
const char* const kBinaryPrefixes[] = {"ZtBinary", "ZtDataEvalEmpty"};
// Two families that begin with "ZtString" do not end up here, because kCharPrefixes has longer
// matches for them.
const char* const kStringPrefixes[] = {"ZtString"};
// "ZtType" also begins the names of the conversion functions, which go to the typeconvert module
// because its prefix has 13 characters against 6 here. The order of the rows plays no part in
// that.
const char* const kTypePrefixes[] = {"ZtType", "ZtNothing"};
const char* const kArrayPrefixes[] = {"ZtArray"};
// ZtDataExecRandomBytes begins with neither "ZtByte" nor another module's prefix, so it is named
// in full. Without the entry it would have no module, which stops the build if the standard
// library's header declares it.
const char* const kBytePrefixes[] = {"ZtByte", "ZtDataExecRandomBytes"};
// The last two entries pull character functions out of the string family: ZtStringEvalCodeOfChar
// matches 22 characters here and only 8 in kStringPrefixes, so this module gets it. Removing them
// would not stop the build; the functions would move to the string module.
const char* const kCharPrefixes[] = {"ZtChar", "ZtStringEvalCodeOfChar", "ZtStringEvalCharWithCode"};
const char* const kCodeunitPrefixes[] = {"ZtCodeunit"};
const char* const kBitwisePrefixes[] = {"ZtBitwise"};
const char* const kDatePrefixes[] = {"ZtDate"};
const char* const kFilePrefixes[] = {"ZtFile"};
// Narrower than "ZtMath", so that ZtMathLibraryInitialize and ZtMathLibraryFinalize match no
// prefix. A new standard library function of another form, say ZtMathExec..., would stop the build
// until a prefix or an unbound entry covers it.
const char* const kMathPrefixes[] = {"ZtMathEval"};
const char* const kMathFoundationPrefixes[] = {"ZtMathFoundation"};
const char* const kSortPrefixes[] = {"ZtSort"};
const char* const kStreamPrefixes[] = {"ZtStream"};
// "exit" takes the C function declared in kOtherDeclarations. It has to be bound as a foreign
// handler of this module because the Quit handler below calls it, and the generator looks up the
// target of a forwarding handler among the module's own foreign handlers.
const char* const kSystemPrefixes[] = {"ZtSystem", "exit"};
// Quits the process with the status.
const BuiltinForwardingHandler kSystemHandlers[] = {{"Quit", "exit"}};
// Longer than "ZtType", which is what keeps these functions out of the type module.
const char* const kTypeConvertPrefixes[] = {"ZtTypeConvert"};

} // namespace

// Each row gives the name, then dependencies, types, prefixes, functions and handlers, in that
// order. The generator turns a row into one module file: it adds the dependencies and types first,
// since handler types refer to them, then the named functions, the functions taken by prefix, and
// last the forwarding handlers, which need their targets already bound. Row order is kept in the
// generated table. Every listed dependency stands above the module that needs it, and the foreign
// module comes first because all the others depend on it; keep this when adding or moving a row.
const BuiltinModuleSpec kBuiltinModuleSpecs[] = {
    {"com.tarvenix.foreign", ZT_NONE, ZT_LIST(kForeignTypes), ZT_NONE, ZT_NONE, ZT_NONE},
    {"com.tarvenix.canvas", ZT_NONE, ZT_LIST(kCanvasTypes), ZT_NONE, ZT_LIST(kCanvasFunctions), ZT_NONE},
    {"com.tarvenix.engine", ZT_NONE, ZT_LIST(kEngineTypes), ZT_NONE, ZT_LIST(kEngineFunctions), ZT_NONE},
    {"com.tarvenix.widget", ZT_LIST(kWidgetDependencies), ZT_LIST(kWidgetTypes), ZT_NONE,
     ZT_LIST(kWidgetFunctions), ZT_NONE},
    {"com.tarvenix.list", ZT_NONE, ZT_NONE, ZT_LIST(kListPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.logic", ZT_NONE, ZT_NONE, ZT_LIST(kLogicPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.arithmetic", ZT_NONE, ZT_NONE, ZT_LIST(kArithmeticPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.binary", ZT_NONE, ZT_NONE, ZT_LIST(kBinaryPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.string", ZT_NONE, ZT_NONE, ZT_LIST(kStringPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.type", ZT_NONE, ZT_NONE, ZT_LIST(kTypePrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.array", ZT_NONE, ZT_NONE, ZT_LIST(kArrayPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.byte", ZT_NONE, ZT_NONE, ZT_LIST(kBytePrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.char", ZT_NONE, ZT_NONE, ZT_LIST(kCharPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.codeunit", ZT_NONE, ZT_NONE, ZT_LIST(kCodeunitPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.extensions.libbrowser", ZT_LIST(kBrowserDependencies), ZT_NONE, ZT_LIST(kBrowserPrefixes),
     ZT_NONE, ZT_NONE},
    {"com.tarvenix.bitwise", ZT_NONE, ZT_NONE, ZT_LIST(kBitwisePrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.date", ZT_NONE, ZT_NONE, ZT_LIST(kDatePrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.file", ZT_NONE, ZT_NONE, ZT_LIST(kFilePrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.math", ZT_NONE, ZT_NONE, ZT_LIST(kMathPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.mathfoundation", ZT_NONE, ZT_NONE, ZT_LIST(kMathFoundationPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.sort", ZT_NONE, ZT_NONE, ZT_LIST(kSortPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.stream", ZT_NONE, ZT_LIST(kStreamTypes), ZT_LIST(kStreamPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.system", ZT_NONE, ZT_NONE, ZT_LIST(kSystemPrefixes), ZT_NONE, ZT_LIST(kSystemHandlers)},
    {"com.tarvenix.typeconvert", ZT_NONE, ZT_NONE, ZT_LIST(kTypeConvertPrefixes), ZT_NONE, ZT_NONE},
    {"com.tarvenix.unittest.__IMPL", ZT_LIST(kUnitTestImplementationDependencies), ZT_NONE, ZT_NONE, ZT_NONE, ZT_NONE},
    {"com.tarvenix.unittest", ZT_LIST(kUnitTestDependencies), ZT_NONE, ZT_NONE, ZT_NONE, ZT_NONE},
};
// Computed here because the header declares the array without a size, so other sources cannot use
// sizeof on it. The generator also uses this value, one past the last row index, to mean that no
// module matches a function, and writes it out as the module count of the generated table.
const size_t kBuiltinModuleSpecCount = ZT_COUNT(kBuiltinModuleSpecs);

// Each string goes through the same parser as the headers, so it needs "ZT_EXPORT " in front and a
// semicolon at the end, or it yields no declaration. The line for exit gives the result "void" and
// one parameter, "status", of type int32_t, which maps to CInt. The type is written int32_t
// because the generator has no mapping for plain int and would stop. The generated source includes
// <cstdlib>, which declares the function itself.
const char* const kOtherDeclarations[] = {
    "ZT_EXPORT void exit(int32_t status);",
};
// The generator parses this many strings, after all headers have been read.
const size_t kOtherDeclarationCount = ZT_COUNT(kOtherDeclarations);

// Names are compared whole, not as prefixes, and an entry here overrides a prefix match:
// ZtBrowserGetRect begins with "ZtBrowser" and is still left out. For a standard library function
// that no prefix matches, an entry also prevents the error that it belongs to no module. Functions
// named one by one in a module's list are not affected, and neither are type rows: kForeignTypes
// uses the three string getters listed here as bindings.
const char* const kUnboundFunctions[] = {
    "ZtMathLibraryInitialize",    "ZtMathLibraryFinalize",   "ZtForeignLibraryInitialize",
    "ZtForeignLibraryFinalize",   "ZtNativeCStringTypeInfo", "ZtWStringTypeInfo",
    "ZtUTF8StringTypeInfo",
    // The browser library's set-up belongs to the engine that hosts it (its allocator, waits and
    // run loop), and its rectangles are records that no module type describes.
    "ZtBrowserLibraryInitialize", "ZtBrowserLibraryFinalize", "ZtBrowserLibrarySetWaitFunction",
    "ZtBrowserLibrarySetBreakWaitFunction", "ZtBrowserLibraryGetRunloopCallback", "ZtBrowserLibrarySetAllocator",
    "ZtBrowserLibrarySetDeallocator", "ZtBrowserLibrarySetReallocator", "ZtBrowserGetRect", "ZtBrowserSetRect",
};
// Bounds the scan of the list that the generator makes for each declaration it has read.
const size_t kUnboundFunctionCount = ZT_COUNT(kUnboundFunctions);
