// The exec library's type-info records: enumerations and sets format and parse as their records
// say, and the custom types built with the object's accessors read and write their text forms.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/exec/exec_tables.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

namespace {

ZtExecValue StringSlot(const char* text)
{
    ZtExecValue slot = ZtExecValueMakeNone();
    slot.type = kZtExecValueTypeStringRef;
    EXPECT_TRUE(ZtStringCreateWithCString(text, slot.stringref_value));
    return slot;
}

std::string Text(ZtStringRef string)
{
    if (string == nullptr) return "<null>";
    std::string text(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(text.size())),
                           reinterpret_cast<ZtNativeChar*>(text.data()));
    return text;
}

std::string FormatEnum(const ZtExecEnumType* type, int32_t value)
{
    ZtExecContext context;
    ZtExecValue slot;
    ZtExecFormatEnum(context, *type, value, slot);
    std::string text = slot.type == kZtExecValueTypeStringRef ? Text(slot.stringref_value) : "<none>";
    ZtExecValueRelease(slot);
    return text;
}

// The parsed value, or -1000 - error for a failed parse.
int64_t ParseEnum(const ZtExecEnumType* type, const char* text)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    ZtExecValue source = StringSlot(text);
    int32_t value = 0;
    bool parsed = ZtExecParseEnum(context, *type, source, value);
    ZtExecValueRelease(source);
    if (parsed) return value;
    EXPECT_EQ(context.GetStatus(), 0u);
    ZtStringRef errors = nullptr;
    EXPECT_TRUE(ZtExecErrors.Copy(errors));
    std::string listed = Text(errors);
    ZtValueRelease(errors);
    ZtExecErrors.Clear();
    return -1000 - std::stoll(listed.substr(0, listed.find(',')));
}

uint32_t ParseSet(const ZtExecSetType* type, const char* text)
{
    ZtExecContext context;
    ZtExecValue source = StringSlot(text);
    uint32_t mask = 99;
    EXPECT_TRUE(ZtExecParseSet(context, *type, source, mask));
    ZtExecValueRelease(source);
    return mask;
}

std::string FormatSet(const ZtExecSetType* type, uint32_t mask)
{
    ZtExecContext context;
    ZtExecValue slot;
    EXPECT_TRUE(ZtExecFormatSet(context, *type, mask, slot));
    std::string text = Text(slot.stringref_value);
    ZtExecValueRelease(slot);
    return text;
}

TEST(ExecTables, EnumerationsFormatAndParse)
{
    struct Case
    {
        const ZtExecEnumType* type;
        const char* text;
        int64_t parsed;
    };
    const Case parses[] = {
        {kZtInterfaceStackStyleTypeInfo, "SHADOW", 4},
        {kZtInterfaceStackStyleTypeInfo, "RoundRect", 4},
        {kZtInterfaceStackStyleTypeInfo, "PALETTE", 4},
        {kZtInterfaceStackStyleTypeInfo, "drawer", -1855},
        {kZtServerOutputTextEncodingTypeInfo, "NATIVE", 1},
        {kZtServerOutputTextEncodingTypeInfo, "Windows", 1},
        {kZtServerOutputTextEncodingTypeInfo, "WINDOWS-1252", 1},
        {kZtInterfaceTextAlignTypeInfo, "", 0},
        {kZtInterfaceEncodingTypeInfo, "unicode", -1855},
        {kZtInterfaceStackFullscreenModeTypeInfo, "", 1},
        {kZtInterfaceTextDirectionTypeInfo, "auto", -1},
        {kZtInterfaceInkNamesTypeInfo, "BLENDEXCLUSION", 49},
    };
    for (const Case& c : parses)
        EXPECT_EQ(ParseEnum(c.type, c.text), c.parsed) << c.type->name << " " << c.text;
    EXPECT_EQ(FormatEnum(kZtInterfaceStackStyleTypeInfo, 4), "palette");
    EXPECT_EQ(FormatEnum(kZtInterfaceStackStyleTypeInfo, 13), "drawer");
    EXPECT_EQ(FormatEnum(kZtServerOutputTextEncodingTypeInfo, 1), "windows-1252");
    EXPECT_EQ(FormatEnum(kZtInterfaceStackStyleTypeInfo, 99), "<none>");
    EXPECT_EQ(kZtInterfaceInkNamesTypeInfo->count, 50u);
    EXPECT_EQ(kZtInterfaceControlTypeTypeInfo->count, 23u);
    EXPECT_STREQ(kZtInterfaceFieldLayerModeTypeInfo->name, kZtInterfaceLayerModeTypeInfo->name);
}

// Every record of every enumeration: a value formats as the first element that carries it, and a
// name that is not read-only parses to the value of the first such element of that name.
TEST(ExecTables, EveryEnumerationRoundTrips)
{
    const ZtExecEnumType* const all[] = {
        kZtInterfaceLookAndFeelTypeInfo,
        kZtInterfacePaintCompressionTypeInfo,
        kZtInterfaceProcessTypeTypeInfo,
        kZtInterfaceSelectionModeTypeInfo,
        kZtInterfaceTextAlignTypeInfo,
        kZtInterfaceInkNamesTypeInfo,
        kZtInterfaceEncodingTypeInfo,
        kZtInterfaceListStyleTypeInfo,
        kZtInterfaceThemeTypeInfo,
        kZtInterfaceControlTypeTypeInfo,
        kZtInterfaceWindowPositionTypeInfo,
        kZtInterfaceWindowAlignmentTypeInfo,
        kZtInterfaceLayerModeTypeInfo,
        kZtInterfaceFieldLayerModeTypeInfo,
        kZtInterfaceBitmapEffectBlendModeTypeInfo,
        kZtInterfaceBitmapEffectFilterTypeInfo,
        kZtInterfaceBitmapEffectSourceTypeInfo,
        kZtInterfaceImageResizeQualityTypeInfo,
        kZtInterfaceImagePaintCompressionTypeInfo,
        kZtInterfaceStackStyleTypeInfo,
        kZtInterfaceCharsetTypeInfo,
        kZtInterfaceCompositorTypeTypeInfo,
        kZtInterfaceStackFullscreenModeTypeInfo,
        kZtInterfaceFieldStyleTypeInfo,
        kZtInterfaceCursorMovementTypeInfo,
        kZtInterfaceTextDirectionTypeInfo,
        kZtInterfacePlayerStatusTypeInfo,
        kZtInterfaceScrollbarStyleTypeInfo,
        kZtInterfaceScrollbarOrientationTypeInfo,
        kZtInterfaceGraphicFillRuleTypeInfo,
        kZtInterfaceGraphicEditModeTypeInfo,
        kZtInterfaceGraphicCapStyleTypeInfo,
        kZtInterfaceGraphicJoinStyleTypeInfo,
        kZtInterfaceGraphicStyleTypeInfo,
        kZtInterfaceGradientFillKindTypeInfo,
        kZtInterfaceGradientFillQualityTypeInfo,
        kZtInterfaceButtonStyleTypeInfo,
        kZtInterfaceButtonMenuModeTypeInfo,
        kZtInterfaceButtonGravityTypeInfo,
        kZtInterfacePlayDestinationTypeInfo,
        kZtPasteboardDragActionTypeInfo,
        kZtFilesEofEnumTypeInfo,
        kZtMultimediaRecordFormatTypeInfo,
        kZtPrintingPrinterOrientationTypeInfo,
        kZtPrintingPrintJobDuplexTypeInfo,
        kZtPrintingPrinterLinkTypeTypeInfo,
        kZtPrintingPrinterBookmarkInitialStateTypeInfo,
        kZtServerErrorModeTypeInfo,
        kZtServerOutputLineEndingsTypeInfo,
        kZtServerOutputTextEncodingTypeInfo,
    };
    for (const ZtExecEnumType* type : all) {
        for (uint32_t i = 0; i < type->count; i++) {
            const ZtExecEnumItem& item = type->elements[i];
            uint32_t first = 0;
            while (type->elements[first].value != item.value)
                first++;
            EXPECT_EQ(FormatEnum(type, item.value), type->elements[first].name) << type->name;
            if (item.read_only) continue;
            int64_t expected = item.value;
            for (uint32_t j = 0; j < i; j++) {
                if (!type->elements[j].read_only && strcasecmp(type->elements[j].name, item.name) == 0) {
                    expected = type->elements[j].value;
                    break;
                }
            }
            EXPECT_EQ(ParseEnum(type, item.name), expected) << type->name << " " << item.name;
        }
    }
}

TEST(ExecTables, SetsFormatAndParse)
{
    struct Case
    {
        const ZtExecSetType* type;
        const char* text;
        uint32_t mask;
    };
    const Case cases[] = {
        {kZtPasteboardAllowableDragActionsTypeInfo, "copy,link", 6},
        {kZtPasteboardAllowableDragActionsTypeInfo, "Copy", 0},
        {kZtPasteboardAllowableDragActionsTypeInfo, "copy, link", 2},
        {kZtPasteboardAllowableDragActionsTypeInfo, "", 0},
        {kZtInterfaceMediaTypesTypeInfo, "flash,video", 0x11},
        {kZtEngineSecurityCategoriesTypeInfo, "external,disk,nothing", 0x201},
        {kZtInterfaceAcceleratorModifiersTypeInfo, "option,alt", 0x24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSet(c.type, c.text), c.mask) << c.type->name << " " << c.text;
    EXPECT_EQ(FormatSet(kZtPrintingPrinterFeaturesTypeInfo, 5), "collate,color");
    EXPECT_EQ(FormatSet(kZtPrintingPrinterFeaturesTypeInfo, 0), "");
    EXPECT_EQ(FormatSet(kZtInterfaceMediaTypesTypeInfo, 0x10), "sprite,flash");
}

struct CustomCase
{
    const char* text;
    uint32_t error; // 0: parses
    const char* formatted;
};

// Parses `text` with the type, then formats what was read.
std::string ParseAndFormat(const ZtExecCustomType* type, const char* text, uint32_t& r_error)
{
    ZtExecErrors.Clear();
    ZtExecContext context;
    std::vector<uint8_t> value(type->size, 0);
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    type->parse(context, string, value.data());
    ZtValueRelease(string);
    r_error = 0;
    if (context.HasError()) {
        ZtStringRef errors = nullptr;
        EXPECT_TRUE(ZtExecErrors.Copy(errors));
        r_error = uint32_t(std::stoul(Text(errors)));
        ZtValueRelease(errors);
        ZtExecErrors.Clear();
        return "";
    }
    ZtStringRef formatted = nullptr;
    type->format(context, value.data(), formatted);
    std::string result = Text(formatted);
    ZtValueRelease(formatted);
    type->free(context, value.data());
    return result;
}

TEST(ExecTables, CustomTypesBuiltWithTheObjectAccessors)
{
    struct TypeCases
    {
        const ZtExecCustomType* type;
        std::vector<CustomCase> cases;
    };
    const TypeCases all[] = {
        {kZtInterfaceLayerTypeInfo,
         {{"top", 0, "32767"},
          {"Bottom", 0, "1"},
          {"3", 0, "3"},
          {"4294967295", 0, "4294967295"},
          {"third", 349, ""},
          {"2.5", 349, ""},
          {"-1", 349, ""},
          {"", 349, ""},
          {"4294967296", 349, ""}}},
        {kZtInterfaceShadowTypeInfo,
         {{"12", 0, "12"},
          {"TRUE", 0, "true"},
          {"false", 0, "false"},
          {"-4", 0, "-4"},
          {"2.6", 0, "3"},
          {"deep", 352, ""}}},
        {kZtInterfaceTriStateTypeInfo,
         {{"True", 0, "true"}, {"FALSE", 0, "false"}, {"mixed", 0, "mixed"}, {"maybe", 352, ""}}},
    };
    for (const TypeCases& t : all) {
        for (const CustomCase& c : t.cases) {
            uint32_t error = 0;
            std::string formatted = ParseAndFormat(t.type, c.text, error);
            EXPECT_EQ(error, c.error) << t.type->name << " " << c.text;
            EXPECT_EQ(formatted, c.formatted) << t.type->name << " " << c.text;
        }
    }
    EXPECT_EQ(kZtInterfaceLayerTypeInfo->size, sizeof(ZtInterfaceLayerValue));
    EXPECT_EQ(kZtInterfaceShadowTypeInfo->size, 4u);
    EXPECT_EQ(kZtInterfaceTriStateTypeInfo->size, 8u);
    // A type used only as an argument has no text form.
    EXPECT_EQ(kZtInterfaceImagePaletteSettingsTypeInfo->parse, nullptr);
    EXPECT_STREQ(kZtPrinterPrintDeviceOutputTypeInfo->name, "Printer.PrintDeviceOutput");
}

TEST(ExecTables, OperationRecordCountsPerModule)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < kZtExecModuleCount; i++)
        total += kZtExecModuleRecordCounts[i].count;
    EXPECT_EQ(total, kZtExecOperationInfoCount);
    EXPECT_STREQ(kZtExecModuleRecordCounts[kZtExecModuleCount - 1].module, "Ide");
}

} // namespace
