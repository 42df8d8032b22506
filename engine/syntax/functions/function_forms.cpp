// The nullary and one-parameter function families and the nullary functions of their own parse.

#include "engine/syntax/functions/function_forms.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/exec/arrays.h"
#include "engine/exec/datetime.h"
#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/files/folder_listing.h"
#include "engine/exec/legacy.h"
#include "engine/exec/scripting.h"
#include "engine/exec/security.h"
#include "engine/exec/filters/filters.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/exec/math.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/text_fonts.h"
#include "engine/exec/script_limits.h"
#include "engine/exec/strings/format_merge.h"
#include "engine/exec/strings/string_operations.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/functions/function_calls.h"

namespace {

constexpr uint32_t kErrorBadParameter = 122;
constexpr uint32_t kErrorNoRightParen = 125;
constexpr uint32_t kErrorNullary = 141;
constexpr uint32_t kErrorMeAfterThe = 242;
constexpr uint32_t kErrorCommandArgument = 862;
constexpr uint32_t kErrorFontNames = 137;
constexpr uint32_t kErrorFontType = 214;

} // namespace

// ---- The nullary family.

uint32_t ZtNullaryFunction::ParseNullary(ZtExpression& function, ZtScanner& scanner, bool the)
{
    function.SetPosition(scanner);
    if (the) return kZtParseStatusNormal;
    if (ZtExpression::ParseNoParameters(scanner, the) == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(kErrorNullary, scanner);
    return kZtParseStatusError;
}

uint32_t ZtNullaryFunction::Parse(ZtScanner& scanner, bool the)
{
    return ParseNullary(*this, scanner, the);
}

void ZtNullaryFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    m_evaluator(context, r_value);
}

// ---- The one-parameter family.

ZtUnaryFunction::~ZtUnaryFunction()
{
    delete m_parameter;
}

uint32_t ZtUnaryFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    if (ParseOneParameter(scanner, the, m_parameter) == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(m_row.parse_code, scanner);
    return kZtParseStatusError;
}

void ZtUnaryFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    m_row.call(context, m_parameter, m_row.eval_code, r_value);
}

ZtFastNumber ZtUnaryFunction::EvalFastNumber(ZtExecContext& context, double& r_number)
{
    // Native text holds one character per byte, so its length is its count of bytes.
    if (m_row.call != &ZtFunctionCallUnary<ZtStringsEvalLength> || m_parameter == nullptr)
        return kZtFastNumberNone;
    ZtVariableRef* variable = m_parameter->GetRootVariableRef();
    ZtStringRef text = variable == m_parameter ? variable->PeekText(context) : nullptr;
    if (text == nullptr || !ZtStringIsNative(text)) return kZtFastNumberNone;
    r_number = double(ZtStringGetLength(text));
    return kZtFastNumberDone;
}

// ---- Nullary functions of their own parse.

uint32_t ZtMeFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    if (!the) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(kErrorMeAfterThe, scanner);
    return kZtParseStatusError;
}

void ZtMeFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtFunctionCallNullary<ZtEngineEvalMe>(context, r_value);
}

uint32_t ZtTargetFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    m_contents = 0;
    if (the) return kZtParseStatusNormal;
    ZtScanner before(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassLeftParen) {
        // The bare word: the target's contents.
        scanner = before;
        m_contents = 1;
        return kZtParseStatusNormal;
    }
    if (scanner.Next(token_class) == kZtParseStatusNormal && token_class == kZtTokenClassRightParen)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(kErrorNoRightParen, scanner);
    return kZtParseStatusError;
}

void ZtTargetFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    if (m_contents != 0)
        ZtFunctionCallNullary<ZtEngineEvalTargetContents>(context, r_value);
    else
        ZtFunctionCallNullary<ZtEngineEvalTarget>(context, r_value);
}

uint32_t ZtScreenRectFunction::Parse(ZtScanner& scanner, bool the)
{
    return ZtNullaryFunction::ParseNullary(*this, scanner, the);
}

void ZtScreenRectFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The whole display areas, not the working areas, and not only the effective displays.
    if (m_plural) {
        ZtStringRef list = nullptr;
        ZtInterfaceGetScreenRects(context, false, false, list);
        ZtFunctionStoreResult(context, list, r_value);
        return;
    }
    ZtRectangle rectangle{};
    ZtInterfaceGetScreenRect(context, false, false, rectangle);
    if (context.HasError()) return;
    ZtExecValue slot = ZtExecValueMakeNone();
    ZtFunctionResult<ZtRectangle>::Store(slot, rectangle);
    ZtExecValueConvert(context, slot, kZtExecValueTypeStringRef, r_value);
}

ZtCommandArgumentsFunction::~ZtCommandArgumentsFunction()
{
    delete m_index;
}

uint32_t ZtCommandArgumentsFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    if (ParseOptionalParameter(scanner, the, m_index) == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtPosition(kErrorBadParameter, m_line, m_column);
    return kZtParseStatusError;
}

void ZtCommandArgumentsFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtArrayRef arguments = ZtCommandArguments != nullptr ? ZtCommandArguments : kZtEmptyArray;
    if (m_index == nullptr) {
        r_value.type = kZtExecValueTypeArrayRef;
        r_value.arrayref_value = ZtRetain(arguments);
        return;
    }
    int32_t index;
    if (!context.EvalExprAsInt(m_index, kErrorCommandArgument, index)) return;
    ZtValueRef element = nullptr;
    ZtStringRef text = nullptr;
    if (index < 1 || !ZtArrayFetchValueAtIndex(arguments, uint32_t(index), element) ||
        !context.ConvertToString(element, text))
        text = ZtRetain(kZtEmptyString);
    r_value.type = kZtExecValueTypeStringRef;
    r_value.stringref_value = text;
}

ZtDriveListFunction::~ZtDriveListFunction()
{
    delete m_parameter;
}

uint32_t ZtDriveListFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    if (the) return kZtParseStatusNormal;
    if (ParseOptionalParameter(scanner, the, m_parameter) == kZtParseStatusNormal)
        return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(m_parse_code, scanner);
    return kZtParseStatusError;
}

void ZtDriveListFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The parameter is accepted for compatibility and never evaluated.
    m_evaluator(context, r_value);
}

ZtFontNamesFunction::~ZtFontNamesFunction()
{
    delete m_type;
}

uint32_t ZtFontNamesFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // After "the" nothing is read, so an "of" there is not the function's.
    if (the) return kZtParseStatusNormal;
    if (ParseOptionalParameter(scanner, the, m_type) == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(kErrorFontNames, scanner);
    return kZtParseStatusError;
}

void ZtFontNamesFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef type;
    if (!context.EvalOptionalExprAsString(m_type, kZtEmptyString, kErrorFontType, type)) return;
    ZtStringRef names = nullptr;
    ZtTextEvalFontNames(context, type, names);
    ZtValueRelease(type);
    ZtFunctionStoreResult(context, names, r_value);
}

// ---- The tables.

namespace {

// "cmdname": the name the engine was started by, or empty.
void EvalCommandName(ZtExecContext&, ZtExecValue& r_value)
{
    r_value.type = kZtExecValueTypeStringRef;
    r_value.stringref_value = ZtRetain(ZtCommandName != nullptr ? ZtCommandName : kZtEmptyString);
}

// "param": the handler's parameter at an integer index; there is none before index 0.
void EvalParamAtIndex(ZtExecContext& context, int32_t index, ZtValueRef& r_value)
{
    if (index < 0) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    ZtEngineEvalParam(context, uint32_t(index), r_value);
}

// "the result": a number answer goes on as the number, as a function call's does, without a value
// made for it (which would also stay in the variable).
void EvalTheResult(ZtExecContext& context, ZtExecValue& r_value)
{
    double number;
    if (g_resultVariable != nullptr && g_resultVariable->PeekNumber(number)) {
        r_value.type = kZtExecValueTypeDouble;
        r_value.double_value = number;
        return;
    }
    ZtFunctionCallNullary<ZtEngineEvalResult>(context, r_value);
}

} // namespace

ZtTheResultFunction::ZtTheResultFunction() : ZtNullaryFunction(EvalTheResult) {}

ZtFastNumber ZtTheResultFunction::EvalFastNumber(ZtExecContext&, double& r_number)
{
    return g_resultVariable != nullptr && g_resultVariable->PeekNumber(r_number) ? kZtFastNumberDone
                                                                                 : kZtFastNumberNone;
}

namespace {

struct NullaryRow
{
    uint16_t id;
    ZtFunctionEvaluator evaluator;
};

#define ZT_NULLARY(id, operation)                                                                            \
    {                                                                                                        \
        id, ZtFunctionCallNullary<operation>                                                                 \
    }
const NullaryRow kNullaryRows[] = {
    ZT_NULLARY(4, ZtScriptingEvalAlternateLanguages),
    ZT_NULLARY(11, ZtEngineEvalBackScripts),
    ZT_NULLARY(18, ZtEngineEvalBuildNumber),
    ZT_NULLARY(20, ZtNetworkEvalCachedUrls),
    ZT_NULLARY(21, ZtInterfaceEvalCapsLockKey),
    ZT_NULLARY(25, ZtSecurityEvalCipherNames),
    ZT_NULLARY(26, ZtInterfaceEvalClickChar),
    ZT_NULLARY(27, ZtInterfaceEvalClickCharChunk),
    ZT_NULLARY(28, ZtInterfaceEvalClickChunk),
    ZT_NULLARY(29, ZtInterfaceEvalClickField),
    ZT_NULLARY(30, ZtInterfaceEvalClickH),
    ZT_NULLARY(31, ZtInterfaceEvalClickLine),
    ZT_NULLARY(32, ZtInterfaceEvalClickLoc),
    ZT_NULLARY(33, ZtInterfaceEvalClickStack),
    ZT_NULLARY(34, ZtInterfaceEvalClickText),
    ZT_NULLARY(35, ZtInterfaceEvalClickV),
    ZT_NULLARY(36, ZtPasteboardEvalClipboard),
    ZT_NULLARY(39, ZtInterfaceEvalColorNames),
    ZT_NULLARY(41, ZtInterfaceEvalCommandKey),
    {42, EvalCommandName},
    ZT_NULLARY(43, ZtEngineEvalCommandNames),
    ZT_NULLARY(46, ZtEngineEvalConstantNames),
    ZT_NULLARY(47, ZtInterfaceEvalControlKey),
    ZT_NULLARY(50, ZtDateTimeEvalDate),
    ZT_NULLARY(51, ZtDateTimeEvalDateFormat),
    ZT_NULLARY(54, ZtFilesEvalDirectories),
    ZT_NULLARY(55, ZtFilesEvalDiskSpace),
    ZT_NULLARY(56, ZtNetworkEvalDNSServers),
    ZT_NULLARY(57, ZtPasteboardEvalDragDestination),
    ZT_NULLARY(58, ZtPasteboardEvalDragSource),
    ZT_NULLARY(61, ZtPasteboardEvalDropChunk),
    {63, ZtFunctionCallNullaryAsName<ZtEngineEvalEnvironment>},
    ZT_NULLARY(70, ZtFilesEvalFiles),
    ZT_NULLARY(73, ZtInterfaceEvalFocusedObject),
    ZT_NULLARY(79, ZtInterfaceEvalFoundChunk),
    ZT_NULLARY(80, ZtInterfaceEvalFoundField),
    ZT_NULLARY(81, ZtInterfaceEvalFoundLine),
    ZT_NULLARY(82, ZtInterfaceEvalFoundLoc),
    ZT_NULLARY(83, ZtInterfaceEvalFoundText),
    ZT_NULLARY(84, ZtEngineEvalFrontScripts),
    ZT_NULLARY(85, ZtEngineEvalFunctionNames),
    ZT_NULLARY(90, ZtEngineEvalGlobalNames),
    ZT_NULLARY(93, ZtLegacyEvalHeapSpace),
    ZT_NULLARY(96, ZtNetworkEvalHostName),
    ZT_NULLARY(98, ZtEngineEvalInterrupt),
    ZT_NULLARY(104, ZtInterfaceEvalKeysDown),
    ZT_NULLARY(111, ZtEngineEvalLocalNames),
    ZT_NULLARY(116, ZtEngineEvalMachine),
    ZT_NULLARY(117, ZtInterfaceEvalMainStacks),
    ZT_NULLARY(126, ZtLegacyEvalMenuObject),
    ZT_NULLARY(127, ZtLegacyEvalMenus),
    ZT_NULLARY(129, ZtDateTimeEvalMilliseconds),
    ZT_NULLARY(131, ZtDateTimeEvalMonthNames),
    ZT_NULLARY(133, ZtInterfaceEvalMouseChar),
    ZT_NULLARY(134, ZtInterfaceEvalMouseCharChunk),
    ZT_NULLARY(135, ZtInterfaceEvalMouseChunk),
    ZT_NULLARY(136, ZtInterfaceEvalMouseClick),
    ZT_NULLARY(137, ZtInterfaceEvalMouseColor),
    ZT_NULLARY(138, ZtInterfaceEvalMouseControl),
    ZT_NULLARY(139, ZtInterfaceEvalMouseH),
    ZT_NULLARY(140, ZtInterfaceEvalMouseLine),
    ZT_NULLARY(141, ZtInterfaceEvalMouseLoc),
    ZT_NULLARY(142, ZtInterfaceEvalMouseStack),
    ZT_NULLARY(143, ZtInterfaceEvalMouseText),
    ZT_NULLARY(144, ZtInterfaceEvalMouseV),
    ZT_NULLARY(145, ZtMultimediaEvalMovie),
    ZT_NULLARY(146, ZtInterfaceEvalMovingControls),
    ZT_NULLARY(153, ZtFilesEvalOpenFiles),
    ZT_NULLARY(154, ZtFilesEvalOpenProcesses),
    ZT_NULLARY(155, ZtFilesEvalOpenProcessesIds),
    ZT_NULLARY(156, ZtNetworkEvalOpenSockets),
    ZT_NULLARY(157, ZtInterfaceEvalOpenStacks),
    ZT_NULLARY(158, ZtInterfaceEvalOptionKey),
    ZT_NULLARY(163, ZtEngineEvalParams),
    {164, ZtFunctionCallNullaryAsInt<ZtEngineEvalParamCount>},
    ZT_NULLARY(165, ZtEngineEvalPendingMessages),
    {166, ZtFunctionCallNullaryAsName<ZtEngineEvalPlatform>},
    ZT_NULLARY(169, ZtFilesEvalProcessId),
    {170, ZtFunctionCallNullaryAsName<ZtEngineEvalProcessor>},
    ZT_NULLARY(171, ZtEngineEvalPropertyNames),
    ZT_NULLARY(172, ZtMultimediaEvalQTEffects),
    ZT_NULLARY(173, ZtMultimediaEvalQTVersion),
    ZT_NULLARY(176, ZtMultimediaEvalRecordCompressionTypes),
    ZT_NULLARY(177, ZtMultimediaEvalRecordLoudness),
    ZT_NULLARY(182, ZtInterfaceEvalScreenColors),
    ZT_NULLARY(183, ZtInterfaceEvalScreenDepth),
    ZT_NULLARY(184, ZtInterfaceEvalScreenLoc),
    ZT_NULLARY(185, ZtInterfaceEvalScreenName),
    ZT_NULLARY(188, ZtLegacyEvalScreenType),
    ZT_NULLARY(189, ZtLegacyEvalScreenVendor),
    ZT_NULLARY(190, ZtEngineEvalScriptLimits),
    ZT_NULLARY(191, ZtDateTimeEvalSeconds),
    ZT_NULLARY(194, ZtInterfaceEvalSelectedField),
    ZT_NULLARY(195, ZtInterfaceEvalSelectedImage),
    ZT_NULLARY(199, ZtInterfaceEvalSelectedObject),
    ZT_NULLARY(204, ZtInterfaceEvalShiftKey),
    ZT_NULLARY(209, ZtMultimediaEvalSound),
    ZT_NULLARY(212, ZtInterfaceEvalStacks),
    ZT_NULLARY(213, ZtLegacyEvalStackSpace),
    ZT_NULLARY(216, ZtEngineEvalSysError),
    ZT_NULLARY(217, ZtEngineEvalSystemVersion),
    ZT_NULLARY(220, ZtFilesEvalTempName),
    ZT_NULLARY(236, ZtDateTimeEvalTicks),
    ZT_NULLARY(237, ZtDateTimeEvalTime),
    ZT_NULLARY(251, ZtEngineEvalVariableNames),
    {252, ZtFunctionCallNullaryAsName<ZtEngineEvalVersion>},
    ZT_NULLARY(253, ZtInterfaceEvalWaitDepth),
    ZT_NULLARY(254, ZtDateTimeEvalWeekDayNames),
};
#undef ZT_NULLARY

struct UnaryRow
{
    uint16_t id;
    ZtUnaryFunctionRow row;
};

#define ZT_UNARY(id, parse, eval, operation)                                                                 \
    {                                                                                                        \
        id,                                                                                                  \
        {                                                                                                    \
            parse, eval, ZtFunctionCallUnary<operation>                                                      \
        }                                                                                                    \
    }
const UnaryRow kUnaryRows[] = {
    ZT_UNARY(1, 3, 3, ZtMathEvalAbs),
    ZT_UNARY(2, 5, 6, ZtMathEvalAcos),
    ZT_UNARY(3, 9, 13, ZtFilesEvalAliasReference),
    ZT_UNARY(7, 18, 26, ZtMathEvalAsin),
    ZT_UNARY(8, 23, 34, ZtMathEvalAtan),
    ZT_UNARY(13, 25, 37, ZtFiltersEvalBase64Decode),
    ZT_UNARY(14, 26, 38, ZtFiltersEvalBase64Encode),
    ZT_UNARY(15, 552, 844, ZtStringsEvalBidiDirection),
    ZT_UNARY(22, 475, 667, ZtStringsEvalByteToNum),
    ZT_UNARY(23, 554, 861, ZtMathEvalCeil),
    ZT_UNARY(24, 31, 59, ZtStringsEvalCharToNum),
    ZT_UNARY(45, 54, 114, ZtFiltersEvalCompress),
    ZT_UNARY(49, 64, 129, ZtMathEvalCos),
    ZT_UNARY(52, 74, 140, ZtFiltersEvalDecompress),
    ZT_UNARY(62, 96, 180, ZtSecurityEvalEncrypt),
    ZT_UNARY(65, 120, 195, ZtMathEvalExp),
    ZT_UNARY(66, 100, 184, ZtMathEvalExp1),
    ZT_UNARY(67, 99, 182, ZtMathEvalExp10),
    ZT_UNARY(68, 101, 186, ZtMathEvalExp2),
    ZT_UNARY(69, 121, 197, ZtArraysEvalExtents),
    ZT_UNARY(71, 135, 212, ZtInterfaceExecFlushEvents),
    ZT_UNARY(72, 553, 860, ZtMathEvalFloor),
    ZT_UNARY(74, 137, 215, ZtTextEvalFontLanguage),
    ZT_UNARY(76, 138, 215, ZtTextEvalFontSizes),
    ZT_UNARY(89, 149, 225, ZtInterfaceEvalGlobalLoc),
    ZT_UNARY(92, 177, 244, ZtLegacyEvalHasMemory),
    ZT_UNARY(94, 180, 247, ZtNetworkEvalHostAddress),
    ZT_UNARY(95, 181, 248, ZtNetworkEvalHostAddressToName),
    ZT_UNARY(100, 207, 273, ZtLegacyEvalIsNumber),
    ZT_UNARY(101, 208, 274, ZtFiltersEvalIsoToMac),
    ZT_UNARY(105, 213, 281, ZtStringsEvalLength),
    ZT_UNARY(108, 215, 286, ZtMathEvalLn),
    ZT_UNARY(109, 214, 284, ZtMathEvalLn1),
    ZT_UNARY(110, 221, 290, ZtInterfaceEvalLocalLoc),
    ZT_UNARY(112, 224, 291, ZtMathEvalLog10),
    ZT_UNARY(113, 225, 293, ZtMathEvalLog2),
    ZT_UNARY(114, 226, 295, ZtFilesEvalLongFilePath),
    ZT_UNARY(115, 227, 296, ZtFiltersEvalMacToIso),
    ZT_UNARY(123, 241, 308, ZtFiltersEvalMD5Digest),
    ZT_UNARY(128, 244, 310, ZtStringsEvalMerge),
    ZT_UNARY(147, 31, 59, ZtStringsEvalNativeCharToNum),
    ZT_UNARY(148, 257, 341, ZtStringsEvalNumToChar),
    ZT_UNARY(149, 257, 341, ZtStringsEvalNumToNativeChar),
    ZT_UNARY(150, 257, 341, ZtStringsEvalNumToCodepoint),
    ZT_UNARY(151, 474, 668, ZtStringsEvalNumToByte),
    ZT_UNARY(160, 271, 247, ZtNetworkEvalPeerAddress),
    ZT_UNARY(162, 266, 381, EvalParamAtIndex),
    ZT_UNARY(175, 304, 469, ZtMathEvalRandom),
    ZT_UNARY(203, 377, 540, ZtFilesEvalShell),
    ZT_UNARY(205, 378, 542, ZtFilesEvalShortFilePath),
    ZT_UNARY(206, 382, 548, ZtMathEvalSin),
    ZT_UNARY(210, 386, 553, ZtFilesEvalSpecialFolderPath),
    ZT_UNARY(211, 387, 554, ZtMathEvalSqrt),
    ZT_UNARY(218, 415, 588, ZtMathEvalTan),
    ZT_UNARY(238, 420, 597, ZtStringsEvalToLower),
    ZT_UNARY(239, 422, 599, ZtStringsEvalToUpper),
    ZT_UNARY(241, 423, 600, ZtArraysEvalTransposeMatrix),
    ZT_UNARY(243, 424, 602, ZtMathEvalTrunc),
    ZT_UNARY(244, 31, 59, ZtStringsEvalCodepointToNum),
    ZT_UNARY(247, 437, 614, ZtFiltersEvalUrlDecode),
    ZT_UNARY(248, 438, 615, ZtFiltersEvalUrlEncode),
    ZT_UNARY(249, 439, 616, ZtNetworkEvalUrlStatus),
    ZT_UNARY(258, 376, 537, ZtFilesEvalDeleteRegistry),
    ZT_UNARY(259, 376, 537, ZtFilesEvalListRegistry),
    ZT_UNARY(262, 476, 671, ZtArraysEvalArrayDecode),
    ZT_UNARY(263, 497, 717, ZtSecurityEvalRandomBytes),
    ZT_UNARY(264, 498, 718, ZtFiltersEvalSHA1Digest),
    ZT_UNARY(265, 522, 777, ZtInterfaceEvalControlAtLoc),
    ZT_UNARY(266, 522, 777, ZtInterfaceEvalControlAtScreenLoc),
};
#undef ZT_UNARY

} // namespace

ZtExpression* ZtNewFormFunction(uint16_t id)
{
    switch (id) {
    case 40:
        return new (std::nothrow) ZtCommandArgumentsFunction;
    case 59:
        return new (std::nothrow) ZtDriveListFunction(91, ZtFunctionCallNullary<ZtFilesEvalDriverNames>);
    case 60:
        return new (std::nothrow) ZtDriveListFunction(92, ZtFunctionCallNullary<ZtFilesEvalDrives>);
    case 75:
        return new (std::nothrow) ZtFontNamesFunction;
    case 124:
        return new (std::nothrow) ZtMeFunction;
    case 186:
        return new (std::nothrow) ZtScreenRectFunction(false);
    case 187:
        return new (std::nothrow) ZtScreenRectFunction(true);
    case 219:
        return new (std::nothrow) ZtTargetFunction;
    case 179:
        return new (std::nothrow) ZtTheResultFunction;
    default:
        break;
    }
    for (const NullaryRow& row : kNullaryRows)
        if (row.id == id) return new (std::nothrow) ZtNullaryFunction(row.evaluator);
    for (const UnaryRow& row : kUnaryRows)
        if (row.id == id) return new (std::nothrow) ZtUnaryFunction(row.row);
    return nullptr;
}

// ---- Shared layouts.

ZtFunctionWithOperands::~ZtFunctionWithOperands()
{
    delete m_first;
    delete m_second;
    delete m_third;
}

ZtFunctionWithParameterList::~ZtFunctionWithParameterList()
{
    delete m_parameters;
}

uint32_t ZtFunctionWithParameterList::CountParameters() const
{
    uint32_t count = 0;
    for (ZtParameter* parameter = m_parameters; parameter != nullptr; parameter = parameter->GetNext())
        count++;
    return count;
}

uint32_t ZtFunctionWithParameterList::ParseList(ZtScanner& scanner, bool escapes)
{
    SetPosition(scanner);
    bool previous = scanner.IsEscapeMode();
    if (escapes) scanner.SetEscapeMode(true);
    uint32_t status = ZtFunctionCall::ParseArguments(scanner, m_parameters);
    // A failed list lets the word become a variable or literal: the literals after it must scan as
    // they always do.
    scanner.SetEscapeMode(previous);
    return status;
}
