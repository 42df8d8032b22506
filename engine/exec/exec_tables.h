// The exec library's tables: the operation-info record that names an operation by its module and
// operation and gives its parameter count, and the type-info records of every enumeration, set and
// custom type that properties and operations pass around, each reached through its constant pointer.
// Property rows hold these pointers in their type-info field.
#pragma once

#include <cstdint>

#include "engine/exec/interface/named_color.h"
#include "engine/script/exec_value.h"

// One record per exec operation. A property with a getter and a setter has two records of one name,
// the getter's first. Each record is reached through a constant named after its operation; the
// records come with the code of their operations.
struct ZtExecOperationInfo
{
    const char* name;
    uint32_t parameter_count;
};

// The number of operation-info records each module holds once all its operations exist, in table
// order.
struct ZtExecModuleRecordCount
{
    const char* module;
    uint32_t count;
};
extern const ZtExecModuleRecordCount kZtExecModuleRecordCounts[];
constexpr uint32_t kZtExecModuleCount = 22;
constexpr uint32_t kZtExecOperationInfoCount = 1342;

// The C values of the custom types whose text forms are built with the object's accessors.
// "Interface.Layer": an object's layer.
typedef uint32_t ZtInterfaceLayerValue;
// "Interface.Shadow": kind 1 is a boolean (0 or 1 in `value`), kind 0 an offset.
struct ZtInterfaceShadowValue
{
    uint8_t kind;
    int16_t value;
};
// "Interface.TriState": kind 1 is a boolean; any other kind formats as "mixed".
struct ZtInterfaceTriStateValue
{
    uint32_t kind;
    bool value;
};

// The text forms of the three custom types. Parsing fails with error 349 (layer) or 352 (shadow,
// tri-state) and the status 0.
void ZtInterfaceParseLayer(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtInterfaceFormatLayer(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtInterfaceParseShadow(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtInterfaceFormatShadow(ZtExecContext& context, const void* value, ZtStringRef& r_text);
// Accepts "mixed" as well (kind 0), so that every formatted value parses back.
void ZtInterfaceParseTriState(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtInterfaceFormatTriState(ZtExecContext& context, const void* value, ZtStringRef& r_text);

// "Interface.Margins" (a ZtMargins record): one whole number that fits 16 bits (form 0), or four
// comma-separated numbers, rounded, each fitting 16 bits, as left, top, right, bottom (form 1);
// anything else is error 351. Formats as "%d" or "%d,%d,%d,%d".
void ZtInterfaceParseMargins(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtInterfaceFormatMargins(ZtExecContext& context, const void* value, ZtStringRef& r_text);

// "Interface.TextStyle" (a 16-bit style word): the empty text is 0; otherwise items separated by
// commas (blanks before an item skipped) start from plain (85); an unknown or empty item is error
// 346. Formats 85 as "plain", 0 as empty, otherwise the names of what is set.
void ZtInterfaceTextStyleParse(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtInterfaceTextStyleFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);

// ---- Type-info records.

extern const ZtExecEnumType* const kZtInterfaceLookAndFeelTypeInfo;
extern const ZtExecEnumType* const kZtInterfacePaintCompressionTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceProcessTypeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceSelectionModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceTextAlignTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceInkNamesTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceEncodingTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceListStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceThemeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceControlTypeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceWindowPositionTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceWindowAlignmentTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceLayerModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceFieldLayerModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceBitmapEffectBlendModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceBitmapEffectFilterTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceBitmapEffectSourceTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceImageResizeQualityTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceImagePaintCompressionTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceStackStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceCharsetTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceCompositorTypeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceStackFullscreenModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceFieldStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceCursorMovementTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceTextDirectionTypeInfo;
extern const ZtExecEnumType* const kZtInterfacePlayerStatusTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceScrollbarStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceScrollbarOrientationTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGraphicFillRuleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGraphicEditModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGraphicCapStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGraphicJoinStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGraphicStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGradientFillKindTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceGradientFillQualityTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceButtonStyleTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceButtonMenuModeTypeInfo;
extern const ZtExecEnumType* const kZtInterfaceButtonGravityTypeInfo;
extern const ZtExecEnumType* const kZtInterfacePlayDestinationTypeInfo;
extern const ZtExecEnumType* const kZtPasteboardDragActionTypeInfo;
extern const ZtExecEnumType* const kZtFilesEofEnumTypeInfo;
extern const ZtExecEnumType* const kZtMultimediaRecordFormatTypeInfo;
extern const ZtExecEnumType* const kZtPrintingPrinterOrientationTypeInfo;
extern const ZtExecEnumType* const kZtPrintingPrintJobDuplexTypeInfo;
extern const ZtExecEnumType* const kZtPrintingPrinterLinkTypeTypeInfo;
extern const ZtExecEnumType* const kZtPrintingPrinterBookmarkInitialStateTypeInfo;
extern const ZtExecEnumType* const kZtServerErrorModeTypeInfo;
extern const ZtExecEnumType* const kZtServerOutputLineEndingsTypeInfo;
extern const ZtExecEnumType* const kZtServerOutputTextEncodingTypeInfo;
extern const ZtExecSetType* const kZtEngineSecurityCategoriesTypeInfo;
extern const ZtExecSetType* const kZtInterfaceMediaTypesTypeInfo;
extern const ZtExecSetType* const kZtInterfaceAcceleratorModifiersTypeInfo;
extern const ZtExecSetType* const kZtPasteboardAllowableDragActionsTypeInfo;
extern const ZtExecSetType* const kZtPrintingPrinterFeaturesTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceNamedColorTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceBackdropTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceStackFileVersionTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceLayerTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceTextStyleTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceShadowTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceTriStateTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceImagePaletteSettingsTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceVisualEffectArgumentTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceVisualEffectTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceMarginsTypeInfo;
extern const ZtExecCustomType* const kZtEngineNumberFormatTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceDecorationTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceFieldRangesTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceFieldTabAlignmentsTypeInfo;
extern const ZtExecCustomType* const kZtMultimediaQTVRConstraintsTypeInfo;
extern const ZtExecCustomType* const kZtMultimediaTrackTypeInfo;
extern const ZtExecCustomType* const kZtMultimediaQTVRNodeTypeInfo;
extern const ZtExecCustomType* const kZtMultimediaQTVRHotSpotTypeInfo;
extern const ZtExecCustomType* const kZtInterfaceButtonIconTypeInfo;
extern const ZtExecCustomType* const kZtPrinterPrintDeviceOutputTypeInfo;
extern const ZtExecCustomType* const kZtPrintingPrinterPageRangeTypeInfo;
