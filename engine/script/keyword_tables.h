// The keyword tables of the script language and its built-in constants. Every keyword is a row of
// one of 34 static tables, sorted by name without regard to case; a row gives the kind of word
// (its keyword type) and the statement, function, operator, property, chunk type or option it
// stands for (its id). Lookups are binary searches that compare the token in place.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

struct ZtKeywordEntry
{
    const char* name;
    uint32_t type;
    uint16_t id;
};

// The table numbers, as parsers name them.
enum ZtKeywordTableNumber : uint32_t
{
    kZtKeywordTableSocketOptions = 0,
    kZtKeywordTableAppleEvents = 1,
    kZtKeywordTableDialogKinds = 2,
    kZtKeywordTableStatements = 3,
    kZtKeywordTableDateTimeFormats = 4,
    kZtKeywordTableCipherOptions = 5,
    kZtKeywordTableExitTargets = 6,
    kZtKeywordTableImportExportFormats = 7,
    kZtKeywordTableFactors = 8,
    kZtKeywordTableFindModes = 9,
    kZtKeywordTableFlipDirections = 10,
    kZtKeywordTableGoDestinations = 11,
    kZtKeywordTableHandlers = 12,
    kZtKeywordTableScriptPositions = 13,
    kZtKeywordTableLockTargets = 14,
    kZtKeywordTableMarkOptions = 15,
    kZtKeywordTableOpenModes = 16,
    kZtKeywordTableWaitOptions = 17,
    kZtKeywordTableOpenTargets = 18,
    kZtKeywordTablePlayOptions = 19,
    kZtKeywordTableRecordOptions = 20,
    kZtKeywordTableRepeatForms = 21,
    kZtKeywordTableResetTargets = 22,
    kZtKeywordTableShowTargets = 23,
    kZtKeywordTableSortOptions = 24,
    kZtKeywordTableSocketSecurity = 25,
    kZtKeywordTableStartTargets = 26,
    kZtKeywordTableOptionWords = 27,
    kZtKeywordTableFileTargets = 28,
    kZtKeywordTableTools = 29,
    kZtKeywordTableUnits = 30,
    kZtKeywordTableTypeNames = 31,
    kZtKeywordTableVisualEffects = 32,
    kZtKeywordTableServerOutput = 33,
    kZtKeywordTableCount = 34,
};

enum ZtKeywordType : uint32_t
{
    kZtKeywordTypeOption = 0,
    kZtKeywordTypeHandlerStart = 3,
    kZtKeywordTypeStatement = 4,
    kZtKeywordTypeCase = 5,
    kZtKeywordTypeCatch = 6,
    kZtKeywordTypeDefault = 7,
    kZtKeywordTypeThen = 8,
    kZtKeywordTypeElse = 9,
    kZtKeywordTypeEnd = 10,
    kZtKeywordTypeThe = 12,
    kZtKeywordTypeChunk = 13,
    kZtKeywordTypeFinally = 14,
    kZtKeywordTypeFunction = 15,
    kZtKeywordTypeTool = 16,
    kZtKeywordTypeUnaryOperator = 17,
    kZtKeywordTypeBinaryOperator = 18,
    kZtKeywordTypePlusOrMinus = 19,
    kZtKeywordTypeLeftParen = 20,
    kZtKeywordTypeRightParen = 21,
    kZtKeywordTypeProperty = 22,
    kZtKeywordTypePreposition = 23,
    kZtKeywordTypeOf = 24,
    kZtKeywordTypeIn = 25,
    kZtKeywordTypeTo = 26,
    kZtKeywordTypeFrom = 27,
    kZtKeywordTypePlural = 28,
    kZtKeywordTypeDeclaration = 29,
    kZtKeywordTypeVisualEffect = 30,
    kZtKeywordTypeServerOutput = 31,
};

// The chunk type codes: the ids of chunk nouns. The object type codes are 41 to 59.
enum ZtChunkType : uint32_t
{
    kZtChunkTypeNone = 0,
    kZtChunkTypeRecent = 9,
    kZtChunkTypeThis = 10,
    kZtChunkTypeFirst = 11,
    kZtChunkTypeSecond = 12,
    kZtChunkTypeThird = 13,
    kZtChunkTypeFourth = 14,
    kZtChunkTypeFifth = 15,
    kZtChunkTypeSixth = 16,
    kZtChunkTypeSeventh = 17,
    kZtChunkTypeEighth = 18,
    kZtChunkTypeNinth = 19,
    kZtChunkTypeTenth = 20,
    kZtChunkTypeLast = 21,
    kZtChunkTypeNext = 22,
    kZtChunkTypePrevious = 23,
    kZtChunkTypeMiddle = 24,
    kZtChunkTypeAny = 25,
    kZtChunkTypeUrl = 30,
    kZtChunkTypeUrlHeader = 31,
    kZtChunkTypeAlias = 32,
    kZtChunkTypeDocument = 33,
    kZtChunkTypeStack = 41,
    kZtChunkTypeAudioClip = 42,
    kZtChunkTypeVideoClip = 43,
    kZtChunkTypeBackground = 44,
    kZtChunkTypeCard = 45,
    kZtChunkTypeMarked = 46,
    kZtChunkTypeGroup = 47,
    kZtChunkTypeControl = 48,
    kZtChunkTypeButton = 49,
    kZtChunkTypeMenu = 50,
    kZtChunkTypeScrollbar = 51,
    kZtChunkTypePlayer = 52,
    kZtChunkTypeImage = 53,
    kZtChunkTypeGraphic = 54,
    kZtChunkTypeEps = 55,
    kZtChunkTypeMagnifier = 56,
    kZtChunkTypeColorPalette = 57,
    kZtChunkTypeWidget = 58,
    kZtChunkTypeField = 59,
    kZtChunkTypeLine = 60,
    kZtChunkTypeParagraph = 61,
    kZtChunkTypeSentence = 62,
    kZtChunkTypeItem = 63,
    kZtChunkTypeWord = 64,
    kZtChunkTypeTrueWord = 65,
    kZtChunkTypeToken = 66,
    kZtChunkTypeCharacter = 67,
    kZtChunkTypeCodepoint = 68,
    kZtChunkTypeCodeunit = 69,
    kZtChunkTypeByte = 70,
    kZtChunkTypeElement = 71,
};

// A built-in constant: its name, its text (`length` characters, for the one holding a zero) and its
// number, or kZtConstantTextOnly for a constant that is text only.
struct ZtConstantEntry
{
    const char* name;
    const char* text;
    uint32_t length;
    double number;
};
constexpr double kZtConstantTextOnly = 1.7976931348623157e308;

// The rows of a table (null and 0 for a number out of range).
void ZtKeywordGetTable(uint32_t table, const ZtKeywordEntry*& r_rows, uint16_t& r_count);
void ZtKeywordGetConstants(const ZtConstantEntry*& r_rows, uint16_t& r_count);

// Finds `length` native characters in the table, matching whole names without regard to ASCII
// case: true with the row, false when the text is no keyword of the table.
bool ZtKeywordLookup(uint32_t table, const ZtNativeChar* text, uint32_t length,
                     const ZtKeywordEntry*& r_entry);
// The same for UTF-16 text; characters without a native form never match.
bool ZtKeywordLookupChars(uint32_t table, const ZtChar* chars, uint32_t length,
                          const ZtKeywordEntry*& r_entry);
// The built-in constant named by the text.
bool ZtKeywordLookupConstantChars(const ZtChar* chars, uint32_t length, const ZtConstantEntry*& r_entry);
// The constant's text as a string constant that lives as long as the library (borrowed).
ZtStringRef ZtKeywordGetConstantString(const ZtConstantEntry& entry);
