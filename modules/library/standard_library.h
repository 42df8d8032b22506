// The native operations of the module language's standard library, exported under C names that
// the built-in modules bind when they load. Results come through the last out-parameter (the
// iteration functions also answer whether they delivered an element); in-out targets (x_) are
// replaced with value semantics; failures leave a pending error (the generic error with its
// "reason", or the math library's domain error) and change no target.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// ---- Code units, chars, strings and the text-list conversions.

ZT_EXPORT void ZtCodeunitEvalNumberOfCodeunitsIn(ZtStringRef string, uint32_t& r_count);
ZT_EXPORT void ZtCodeunitEvalIsAmongTheCodeunitsOf(ZtStringRef needle, ZtStringRef string, bool& r_result);
ZT_EXPORT void ZtCodeunitFetchCodeunitRangeOf(int32_t first, int32_t last, ZtStringRef string,
                                              ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitFetchCodeunitOf(int32_t index, ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitFetchFirstCodeunitOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitFetchLastCodeunitOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunitsInRange(bool is_last, ZtStringRef needle, ZtStringRef string,
                                                      uint32_t start, int32_t count, uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunits(bool is_last, ZtStringRef needle, ZtStringRef string,
                                               uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunitsAfter(bool is_last, ZtStringRef needle, int32_t index,
                                                    ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunitsBefore(bool is_first, ZtStringRef needle, int32_t index,
                                                     ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalContains(ZtStringRef string, ZtStringRef needle, bool& r_result);
ZT_EXPORT void ZtCodeunitEvalBeginsWith(ZtStringRef string, ZtStringRef prefix, bool& r_result);
ZT_EXPORT void ZtCodeunitEvalEndsWith(ZtStringRef string, ZtStringRef suffix, bool& r_result);
ZT_EXPORT bool ZtCodeunitRepeatForEachCodeunit(uint32_t& x_iterator, ZtStringRef& r_element,
                                               ZtStringRef string);
ZT_EXPORT void ZtCodeunitStoreCodeunitRangeOf(ZtStringRef value, int32_t first, int32_t last,
                                              ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitStoreCodeunitOf(ZtStringRef value, int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitStoreFirstCodeunitOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitStoreLastCodeunitOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteCodeunitRangeOf(int32_t first, int32_t last, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteCodeunitOf(int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteFirstCodeunitOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteLastCodeunitOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCharEvalNumberOfCharsIn(ZtStringRef string, uint32_t& r_count);
ZT_EXPORT void ZtCharEvalIsAmongTheCharsOf(ZtStringRef needle, ZtStringRef string, bool& r_result);
ZT_EXPORT void ZtCharFetchCharRangeOf(int32_t first, int32_t last, ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharFetchCharOf(int32_t index, ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharFetchFirstCharOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharFetchLastCharOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharEvalOffsetOfCharsInRange(bool is_last, ZtStringRef needle, ZtStringRef string,
                                              uint32_t start, int32_t count, uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalOffsetOfChars(bool is_last, ZtStringRef needle, ZtStringRef string,
                                       uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalOffsetOfCharsAfter(bool is_last, ZtStringRef needle, int32_t index,
                                            ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalOffsetOfCharsBefore(bool is_first, ZtStringRef needle, int32_t index,
                                             ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalContains(ZtStringRef string, ZtStringRef needle, bool& r_result);
ZT_EXPORT void ZtCharEvalBeginsWith(ZtStringRef string, ZtStringRef prefix, bool& r_result);
ZT_EXPORT void ZtCharEvalEndsWith(ZtStringRef string, ZtStringRef suffix, bool& r_result);
ZT_EXPORT bool ZtCharRepeatForEachChar(void*& x_iterator, ZtStringRef& r_element, ZtStringRef string);
ZT_EXPORT void ZtCharStoreCharRangeOf(ZtStringRef value, int32_t first, int32_t last, ZtStringRef& x_string);
ZT_EXPORT void ZtCharStoreCharOf(ZtStringRef value, int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCharStoreFirstCharOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCharStoreLastCharOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteCharRangeOf(int32_t first, int32_t last, ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteCharOf(int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteFirstCharOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteLastCharOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCharEvalNewlineCharacter(ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalCodeOfChar(ZtStringRef string, uint32_t& r_code);
ZT_EXPORT void ZtStringEvalCharWithCode(uint32_t code, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalConcatenate(ZtStringRef left, ZtStringRef right, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalConcatenateWithSpace(ZtStringRef left, ZtStringRef right, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalIsEqualTo(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalIsNotEqualTo(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalIsLessThan(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalIsGreaterThan(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalEmpty(ZtStringRef& r_result);
ZT_EXPORT void ZtStringExecPutStringBefore(ZtStringRef value, ZtStringRef& x_target);
ZT_EXPORT void ZtStringExecPutStringAfter(ZtStringRef value, ZtStringRef& x_target);
ZT_EXPORT void ZtStringExecReplace(ZtStringRef pattern, ZtStringRef replacement, ZtStringRef& x_target);
ZT_EXPORT void ZtStringEvalLowercaseOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalUppercaseOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtTypeConvertExecSplitStringByDelimiter(ZtStringRef string, ZtStringRef delimiter,
                                                       ZtProperListRef& r_list);
ZT_EXPORT void ZtTypeConvertExecCombineListWithDelimiter(ZtProperListRef list, ZtStringRef delimiter,
                                                         ZtStringRef& r_string);

// ---- Bytes and binary data.

ZT_EXPORT void ZtByteEvalNumberOfBytesIn(ZtDataRef data, uint32_t& r_count);
ZT_EXPORT void ZtByteEvalIsAmongTheBytesOf(ZtDataRef needle, ZtDataRef data, bool is_not, bool& r_result);
ZT_EXPORT void ZtByteEvalContainsBytes(ZtDataRef data, ZtDataRef needle, bool& r_result);
ZT_EXPORT void ZtByteEvalBeginsWithBytes(ZtDataRef data, ZtDataRef needle, bool& r_result);
ZT_EXPORT void ZtByteEvalEndsWithBytes(ZtDataRef data, ZtDataRef needle, bool& r_result);
ZT_EXPORT void ZtByteEvalOffsetOfBytesInRange(ZtDataRef needle, ZtDataRef data, bool is_last, uint32_t start,
                                              int32_t count, uint32_t& r_offset);
ZT_EXPORT void ZtByteEvalOffsetOfBytes(bool is_last, ZtDataRef needle, ZtDataRef data, uint32_t& r_offset);
ZT_EXPORT void ZtByteEvalOffsetOfBytesAfter(bool is_last, ZtDataRef needle, int32_t index, ZtDataRef data,
                                            uint32_t& r_offset);
ZT_EXPORT void ZtByteEvalOffsetOfBytesBefore(bool is_first, ZtDataRef needle, int32_t index, ZtDataRef data,
                                             uint32_t& r_offset);
ZT_EXPORT void ZtByteFetchByteRangeOf(int32_t first, int32_t last, ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT void ZtByteFetchByteOf(int32_t index, ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT void ZtByteFetchFirstByteOf(ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT void ZtByteFetchLastByteOf(ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT bool ZtByteRepeatForEachByte(uint32_t& x_index, ZtDataRef& r_byte, ZtDataRef data);
ZT_EXPORT void ZtByteStoreByteRangeOf(ZtDataRef value, int32_t first, int32_t last, ZtDataRef& x_data);
ZT_EXPORT void ZtByteStoreByteOf(ZtDataRef value, int32_t index, ZtDataRef& x_data);
ZT_EXPORT void ZtByteStoreFirstByteOf(ZtDataRef value, ZtDataRef& x_data);
ZT_EXPORT void ZtByteStoreLastByteOf(ZtDataRef value, ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteByteRangeOf(int32_t first, int32_t last, ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteByteOf(int32_t index, ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteFirstByteOf(ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteLastByteOf(ZtDataRef& x_data);
ZT_EXPORT void ZtByteEvalByteWithCode(uint32_t code, ZtDataRef& r_result);
ZT_EXPORT void ZtByteEvalCodeOfByte(ZtDataRef data, uint32_t& r_code);
ZT_EXPORT void ZtDataExecRandomBytes(uint32_t count, ZtDataRef& r_result);
ZT_EXPORT void ZtBinaryEvalIsEqualTo(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtBinaryEvalIsNotEqualTo(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtBinaryEvalIsLessThan(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtBinaryEvalIsGreaterThan(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtDataEvalEmpty(ZtDataRef& r_result);
ZT_EXPORT void ZtBinaryEvalConcatenateBytes(ZtDataRef left, ZtDataRef right, ZtDataRef& r_result);
ZT_EXPORT void ZtBinaryExecPutBytesBefore(ZtDataRef value, ZtDataRef& x_target);
ZT_EXPORT void ZtBinaryExecPutBytesAfter(ZtDataRef value, ZtDataRef& x_target);

// ---- Arithmetic, mathematics, rounding, bitwise operations and logic. The math library's start-up makes its
// domain error type; its stop releases it.

ZT_EXPORT bool ZtMathLibraryInitialize(void);
ZT_EXPORT void ZtMathLibraryFinalize(void);
ZT_EXPORT void ZtArithmeticExecAddIntegerToInteger(int32_t value, int32_t& x_target);
ZT_EXPORT void ZtArithmeticExecAddRealToReal(double value, double& x_target);
ZT_EXPORT void ZtArithmeticExecAddNumberToNumber(ZtNumberRef value, ZtNumberRef& x_target);
ZT_EXPORT void ZtArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t& x_target);
ZT_EXPORT void ZtArithmeticExecSubtractRealFromReal(double value, double& x_target);
ZT_EXPORT void ZtArithmeticExecSubtractNumberFromNumber(ZtNumberRef value, ZtNumberRef& x_target);
ZT_EXPORT void ZtArithmeticExecMultiplyIntegerByInteger(int32_t& x_target, int32_t value);
ZT_EXPORT void ZtArithmeticExecMultiplyRealByReal(double& x_target, double value);
ZT_EXPORT void ZtArithmeticExecMultiplyNumberByNumber(ZtNumberRef& x_target, ZtNumberRef value);
ZT_EXPORT void ZtArithmeticExecDivideIntegerByInteger(int32_t& x_target, int32_t value);
ZT_EXPORT void ZtArithmeticExecDivideRealByReal(double& x_target, double value);
ZT_EXPORT void ZtArithmeticExecDivideNumberByNumber(ZtNumberRef& x_target, ZtNumberRef value);
ZT_EXPORT void ZtArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalRealPlusReal(double left, double right, double& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberPlusNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalRealMinusReal(double left, double right, double& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberMinusNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalRealTimesReal(double left, double right, double& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberTimesNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalRealOverReal(double left, double right, double& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberOverNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalRealModReal(double left, double right, double& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberModNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalRealWrapReal(double left, double right, double& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberWrapNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalRealIsGreaterThanReal(double left, double right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberIsGreaterThanNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right,
                                                                    bool& r_result);
ZT_EXPORT void ZtArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberIsGreaterThanOrEqualToNumber(ZtNumberRef left, ZtNumberRef right,
                                                                  bool& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalRealIsLessThanReal(double left, double right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberIsLessThanNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNumberIsLessThanOrEqualToNumber(ZtNumberRef left, ZtNumberRef right,
                                                               bool& r_result);
ZT_EXPORT void ZtArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalEqualToReal(double left, double right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalEqualToNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNotEqualToReal(double left, double right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalNotEqualToNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result);
ZT_EXPORT void ZtArithmeticEvalPlusInteger(int32_t value, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalPlusReal(double value, double& r_result);
ZT_EXPORT void ZtArithmeticEvalPlusNumber(ZtNumberRef value, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticEvalMinusInteger(int32_t value, int32_t& r_result);
ZT_EXPORT void ZtArithmeticEvalMinusReal(double value, double& r_result);
ZT_EXPORT void ZtArithmeticEvalMinusNumber(ZtNumberRef value, ZtNumberRef& r_result);
ZT_EXPORT void ZtArithmeticExecParseStringAsNumber(ZtStringRef string, ZtValueRef& r_result);
ZT_EXPORT void ZtArithmeticEvalStringParsedAsNumber(ZtStringRef string, ZtValueRef& r_result);
ZT_EXPORT void ZtArithmeticExecFormatNumberAsString(ZtNumberRef number, ZtStringRef& r_string);
ZT_EXPORT void ZtArithmeticEvalNumberFormattedAsString(ZtNumberRef number, ZtStringRef& r_string);
ZT_EXPORT void ZtArithmeticExecParseListOfStringAsListOfNumber(ZtProperListRef list, ZtProperListRef& r_list);
ZT_EXPORT void ZtArithmeticEvalListOfStringParsedAsListOfNumber(ZtProperListRef list,
                                                                ZtProperListRef& r_list);
ZT_EXPORT void ZtMathEvalRealToPowerOfReal(double base, double exponent, double& r_result);
ZT_EXPORT void ZtMathEvalNumberToPowerOfNumber(ZtNumberRef base, ZtNumberRef exponent, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalBase10LogReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalBase10LogNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalNaturalLogReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalNaturalLogNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalExpReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalExpNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalSinReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalSinNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalCosReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalCosNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalTanReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalTanNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalAtanReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalAtanNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalAsinReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalAsinNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalAcosReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalAcosNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalAtan2Real(double y, double x, double& r_result);
ZT_EXPORT void ZtMathEvalAtan2Number(ZtNumberRef y, ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalAbsInteger(int32_t x, int32_t& r_result);
ZT_EXPORT void ZtMathEvalAbsReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalAbsNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalTruncInteger(int32_t x, int32_t& r_result);
ZT_EXPORT void ZtMathEvalTruncReal(double x, double& r_result);
ZT_EXPORT void ZtMathEvalTruncNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalMinInteger(int32_t a, int32_t b, int32_t& r_result);
ZT_EXPORT void ZtMathEvalMinReal(double a, double b, double& r_result);
ZT_EXPORT void ZtMathEvalMinNumber(ZtNumberRef a, ZtNumberRef b, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalMaxInteger(int32_t a, int32_t b, int32_t& r_result);
ZT_EXPORT void ZtMathEvalMaxReal(double a, double b, double& r_result);
ZT_EXPORT void ZtMathEvalMaxNumber(ZtNumberRef a, ZtNumberRef b, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalMinList(ZtProperListRef list, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalMaxList(ZtProperListRef list, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathEvalRandomReal(double& r_result);
ZT_EXPORT void ZtMathEvalConvertToBase10(ZtStringRef string, uint32_t source_base, int32_t& r_result);
ZT_EXPORT void ZtMathEvalConvertFromBase10(int32_t value, uint32_t destination_base, ZtStringRef& r_string);
ZT_EXPORT void ZtMathEvalConvertBase(ZtStringRef string, uint32_t source_base, uint32_t destination_base,
                                     ZtStringRef& r_string);
ZT_EXPORT void ZtMathFoundationExecRoundRealToNearest(double& x_value);
ZT_EXPORT void ZtMathFoundationEvalRoundedRealToNearest(double value, double& r_result);
ZT_EXPORT void ZtMathFoundationExecRoundNumberToNearest(ZtNumberRef& x_number);
ZT_EXPORT void ZtMathFoundationEvalRoundedNumberToNearest(ZtNumberRef number, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathFoundationEvalFloorReal(double x, double& r_result);
ZT_EXPORT void ZtMathFoundationEvalCeilingReal(double x, double& r_result);
ZT_EXPORT void ZtMathFoundationEvalFloorNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathFoundationEvalCeilingNumber(ZtNumberRef x, ZtNumberRef& r_result);
ZT_EXPORT void ZtMathFoundationEvalPi(double& r_result);
ZT_EXPORT void ZtBitwiseEvalBitwiseAnd(int32_t a, int32_t b, int32_t& r_result);
ZT_EXPORT void ZtBitwiseEvalBitwiseOr(int32_t a, int32_t b, int32_t& r_result);
ZT_EXPORT void ZtBitwiseEvalBitwiseXor(int32_t a, int32_t b, int32_t& r_result);
ZT_EXPORT void ZtBitwiseEvalBitwiseNot(int32_t a, int32_t& r_result);
ZT_EXPORT void ZtBitwiseEvalBitwiseShiftRight(int32_t a, uint32_t shift, int32_t& r_result);
ZT_EXPORT void ZtBitwiseEvalBitwiseShiftLeft(int32_t a, uint32_t shift, int32_t& r_result);
ZT_EXPORT void ZtLogicEvalNot(bool value, bool& r_result);
ZT_EXPORT void ZtLogicEvalIsEqualTo(bool a, bool b, bool& r_result);
ZT_EXPORT void ZtLogicEvalIsNotEqualTo(bool a, bool b, bool& r_result);
ZT_EXPORT void ZtLogicExecFormatBoolAsString(bool value, ZtStringRef& r_string);
ZT_EXPORT void ZtLogicEvalBoolFormattedAsString(bool value, ZtStringRef& r_string);
ZT_EXPORT void ZtLogicExecParseStringAsBool(ZtStringRef string, ZtValueRef& r_result);
ZT_EXPORT void ZtLogicEvalStringParsedAsBool(ZtStringRef string, ZtValueRef& r_result);

// ---- The operating system, command line, standard streams, files, folders and the clock.

ZT_EXPORT void ZtSystemExecGetOperatingSystem(ZtStringRef& r_name);
ZT_EXPORT void ZtSystemExecGetCommandName(ZtStringRef& r_name);
ZT_EXPORT void ZtSystemExecGetCommandArguments(ZtProperListRef& r_arguments);
ZT_EXPORT void ZtStreamExecWriteToStream(ZtDataRef data, ZtStreamRef stream);
ZT_EXPORT void ZtStreamExecGetStandardOutput(ZtStreamRef& r_stream);
ZT_EXPORT void ZtStreamExecGetStandardError(ZtStreamRef& r_stream);
ZT_EXPORT void ZtFileExecGetContents(ZtStringRef path, ZtDataRef& r_data);
ZT_EXPORT void ZtFileExecSetContents(ZtDataRef data, ZtStringRef path);
ZT_EXPORT void ZtFileExecDeleteFile(ZtStringRef path);
ZT_EXPORT void ZtFileExecCreateDirectory(ZtStringRef path);
ZT_EXPORT void ZtFileExecDeleteDirectory(ZtStringRef path);
ZT_EXPORT void ZtFileExecGetDirectoryEntries(ZtStringRef path, ZtProperListRef& r_entries);
ZT_EXPORT void ZtDateExecGetUniversalTime(double& r_seconds);
ZT_EXPORT void ZtDateExecGetLocalDate(ZtProperListRef& r_date);
ZT_EXPORT void ZtDateExecGetUniversalDate(ZtProperListRef& r_date);

// ---- Proper lists, arrays, sorting and type tests.

ZT_EXPORT void ZtListEvalHeadOf(ZtProperListRef list, ZtValueRef& r_value);
ZT_EXPORT void ZtListEvalTailOf(ZtProperListRef list, ZtValueRef& r_value);
ZT_EXPORT void ZtListEvalNumberOfElementsIn(ZtProperListRef list, uint32_t& r_count);
ZT_EXPORT void ZtListEvalIsAmongTheElementsOf(ZtValueRef value, ZtProperListRef list, bool& r_result);
ZT_EXPORT void ZtListEvalContainsElements(ZtProperListRef list, ZtProperListRef sublist, bool& r_result);
ZT_EXPORT void ZtListFetchElementOf(int32_t index, ZtProperListRef list, ZtValueRef& r_value);
ZT_EXPORT void ZtListFetchIndexOf(ZtProperListRef list, int32_t index, ZtValueRef& r_value);
ZT_EXPORT void ZtListFetchFirstElementOf(ZtProperListRef list, ZtValueRef& r_value);
ZT_EXPORT void ZtListFetchLastElementOf(ZtProperListRef list, ZtValueRef& r_value);
ZT_EXPORT void ZtListFetchElementRangeOf(int32_t first, int32_t last, ZtProperListRef list,
                                         ZtProperListRef& r_sublist);
ZT_EXPORT bool ZtListRepeatForEachElement(uint32_t& x_iterator, ZtValueRef& r_element, ZtProperListRef list);
ZT_EXPORT void ZtListEvalBeginsWith(ZtProperListRef list, ZtProperListRef sublist, bool& r_result);
ZT_EXPORT void ZtListEvalEndsWith(ZtProperListRef list, ZtProperListRef sublist, bool& r_result);
ZT_EXPORT void ZtListEvalIsEqualTo(ZtProperListRef left, ZtProperListRef right, bool& r_result);
ZT_EXPORT void ZtListEvalIsNotEqualTo(ZtProperListRef left, ZtProperListRef right, bool& r_result);
ZT_EXPORT void ZtListEvalIndexOfElement(bool is_last, ZtValueRef value, ZtProperListRef list,
                                        uint32_t& r_index);
ZT_EXPORT void ZtListEvalIndexOfElementAfter(bool is_last, ZtValueRef value, int32_t index,
                                             ZtProperListRef list, uint32_t& r_index);
ZT_EXPORT void ZtListEvalIndexOfElementBefore(bool is_first, ZtValueRef value, int32_t index,
                                              ZtProperListRef list, uint32_t& r_index);
ZT_EXPORT void ZtListEvalOffsetOfList(bool is_last, ZtProperListRef sublist, ZtProperListRef list,
                                      uint32_t& r_offset);
ZT_EXPORT void ZtListEvalOffsetOfListAfter(bool is_last, ZtProperListRef sublist, int32_t index,
                                           ZtProperListRef list, uint32_t& r_offset);
ZT_EXPORT void ZtListEvalOffsetOfListBefore(bool is_first, ZtProperListRef sublist, int32_t index,
                                            ZtProperListRef list, uint32_t& r_offset);
ZT_EXPORT void ZtListEvalEmpty(ZtProperListRef& r_list);
ZT_EXPORT void ZtListExecPushSingleElementOnto(ZtValueRef value, bool at_front, ZtProperListRef& x_list);
ZT_EXPORT void ZtListExecPopElement(bool from_front, ZtProperListRef& x_list, ZtValueRef& r_value);
ZT_EXPORT void ZtListStoreElementOf(ZtValueRef value, int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListStoreIndexOf(ZtValueRef value, ZtProperListRef& x_list, int32_t index);
ZT_EXPORT void ZtListStoreFirstElementOf(ZtValueRef value, ZtProperListRef& x_list);
ZT_EXPORT void ZtListStoreLastElementOf(ZtValueRef value, ZtProperListRef& x_list);
ZT_EXPORT void ZtListStoreElementRangeOf(ZtValueRef value, int32_t first, int32_t last,
                                         ZtProperListRef& x_list);
ZT_EXPORT void ZtListStoreBeforeElementOf(ZtValueRef value, int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListStoreAfterElementOf(ZtValueRef value, int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceIntoElementRangeOf(ZtProperListRef sublist, int32_t first, int32_t last,
                                              ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceIntoElementOf(ZtProperListRef sublist, int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceIntoFirstElementOf(ZtProperListRef sublist, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceIntoLastElementOf(ZtProperListRef sublist, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceBeforeElementOf(ZtProperListRef sublist, int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceAfterElementOf(ZtProperListRef sublist, int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceBefore(ZtProperListRef sublist, ZtProperListRef& x_list);
ZT_EXPORT void ZtListSpliceAfter(ZtProperListRef sublist, ZtProperListRef& x_list);
ZT_EXPORT void ZtListExecDeleteElementRangeOf(int32_t first, int32_t last, ZtProperListRef& x_list);
ZT_EXPORT void ZtListExecDeleteElementOf(int32_t index, ZtProperListRef& x_list);
ZT_EXPORT void ZtListExecDeleteFirstElementOf(ZtProperListRef& x_list);
ZT_EXPORT void ZtListExecDeleteLastElementOf(ZtProperListRef& x_list);
ZT_EXPORT void ZtArrayEvalKeysOf(ZtArrayRef array, ZtProperListRef& r_keys);
ZT_EXPORT void ZtArrayEvalElementsOf(ZtArrayRef array, ZtProperListRef& r_elements);
ZT_EXPORT void ZtArrayEvalNumberOfElementsIn(ZtArrayRef array, uint32_t& r_count);
ZT_EXPORT void ZtArrayEvalIsAmongTheElementsOf(ZtValueRef value, bool ignored, ZtArrayRef array,
                                               bool& r_result);
ZT_EXPORT bool ZtArrayRepeatForEachElement(uint32_t& x_iterator, ZtValueRef& r_value, ZtArrayRef array);
ZT_EXPORT bool ZtArrayRepeatForEachKey(uint32_t& x_iterator, ZtStringRef& r_key, ZtArrayRef array);
ZT_EXPORT void ZtArrayEvalEmpty(ZtArrayRef& r_array);
ZT_EXPORT void ZtArrayEvalIsAmongTheKeysOfCaseless(ZtStringRef key, bool is_not, ZtArrayRef array,
                                                   bool& r_result);
ZT_EXPORT void ZtArrayFetchElementOfCaseless(ZtArrayRef array, ZtStringRef key, ZtValueRef& r_value);
ZT_EXPORT void ZtArrayStoreElementOfCaseless(ZtValueRef value, ZtArrayRef& x_array, ZtStringRef key);
ZT_EXPORT void ZtArrayDeleteElementOfCaseless(ZtArrayRef& x_array, ZtStringRef key);
ZT_EXPORT void ZtSortExecSortList(ZtProperListRef& x_list, bool descending);
ZT_EXPORT void ZtSortExecSortListAscending(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListDescending(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListText(ZtProperListRef& x_list, bool descending);
ZT_EXPORT void ZtSortExecSortListAscendingText(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListDescendingText(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListBinary(ZtProperListRef& x_list, bool descending);
ZT_EXPORT void ZtSortExecSortListAscendingBinary(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListDescendingBinary(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListNumeric(ZtProperListRef& x_list, bool descending);
ZT_EXPORT void ZtSortExecSortListAscendingNumeric(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListDescendingNumeric(ZtProperListRef& x_list);
ZT_EXPORT void ZtSortExecSortListUsingHandler(ZtProperListRef& x_list, ZtHandlerRef handler);
ZT_EXPORT void ZtTypeEvalIsEmpty(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsNotEmpty(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsDefined(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsNotDefined(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsABoolean(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsANumber(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsAString(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsAData(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsAnArray(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtTypeEvalIsAList(ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtNothingEvalIsNothingEqualTo(ZtValueRef nothing, ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtNothingEvalIsEqualToNothing(ZtValueRef value, ZtValueRef nothing, bool& r_result);
ZT_EXPORT void ZtNothingEvalIsNothingNotEqualTo(ZtValueRef nothing, ZtValueRef value, bool& r_result);
ZT_EXPORT void ZtNothingEvalIsNotEqualToNothing(ZtValueRef value, ZtValueRef nothing, bool& r_result);

// ---- The foreign library: the three string types through which strings cross into native code as
// NUL-terminated buffers (native encoding, UTF-16, UTF-8), made at its start-up.

ZT_EXPORT bool ZtForeignLibraryInitialize(void);
ZT_EXPORT void ZtForeignLibraryFinalize(void);
ZT_EXPORT ZtTypeInfoRef ZtNativeCStringTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtWStringTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtUTF8StringTypeInfo(void);
