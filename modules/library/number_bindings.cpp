// The standard library's arithmetic, mathematics, rounding, bitwise and logic operations. Most come
// in an Integer (32-bit), a Real (double) and a Number (foundation number) form; Number forms compute
// on real values and give real numbers unless a rule keeps integers integer.

#include <cmath>
#include <cstdint>

#include "modules/library/library_support.h"
#include "modules/library/standard_library.h"

using namespace zt_library;

namespace {

// Implements the bindings as thin functions over the helpers in the anonymous namespace. Results
// leave through reference parameters, and failures are reported by throwing a foundation error
// rather than by a return value. Integer forms test for trouble before computing, through
// CheckedInteger; Number forms read doubles through Real and box the answer with MakeReal, or with
// StoreReal when updating a target in place. The only state is the domain error type below,
// created by ZtMathLibraryInitialize and dropped by ZtMathLibraryFinalize.
ZtTypeInfoRef s_domainErrorType = nullptr;

// Before the math library is initialized, or after it is finalized, the error type is null and the
// same message goes out as a generic error instead.
bool ThrowDomainError()
{
    if (s_domainErrorType == nullptr) return Throw("mathematical function domain error");
    ZtErrorCreateAndThrow(s_domainErrorType, nullptr);
    return false;
}

// Whether a domain-tested result is a domain error: NaN out of arguments that were not.
bool IsDomainError(double result, double a, double b = 0)
{
    // One-argument functions pass 0 for b, which is never NaN. log(-1) is NaN from a real argument
    // and counts; log(0) is minus infinity and doesn't.
    return std::isnan(result) && !std::isnan(a) && !std::isnan(b);
}

// The limit is moved to the other side of the comparison so that the test itself can't overflow.
// For INT32_MAX + 1 it asks whether 1 > 0 and reports overflow. When a is 0 the sum is b and fits.
bool AddOverflows(int32_t a, int32_t b)
{
    return (a > 0 && b > INT32_MAX - a) || (a < 0 && b < INT32_MIN - a);
}

// The sign of b decides which limit can be crossed. For 0 - INT32_MIN, INT32_MAX + b is -1, and 0
// > -1 reports the overflow.
bool SubtractOverflows(int32_t a, int32_t b)
{
    return (b < 0 && a > INT32_MAX + b) || (b > 0 && a < INT32_MIN + b);
}

bool MultiplyOverflows(int32_t a, int32_t b)
{
    // The largest magnitude, INT32_MIN squared, is 2 to the 62nd and fits in 64 bits, so the
    // product is exact before it is compared.
    int64_t product = int64_t(a) * int64_t(b);
    return product > INT32_MAX || product < INT32_MIN;
}

// An integer operation whose result would not fit, or that divides by zero, is refused with an error:
// leaving the target as it was without a word would report a wrong answer as a right one.
bool CheckedInteger(bool fails, const char* message)
{
    // The argument is the failing condition and the result is its opposite: true means the caller
    // may go ahead and compute.
    if (fails) Throw(message);
    return !fails;
}

// Boxes a double into a new number that the caller owns. If creation fails the slot keeps what it
// had, and an old reference in it is overwritten without a release, so this suits result slots;
// in-place targets go through StoreReal.
void MakeReal(double value, ZtNumberRef& r_number)
{
    ZtNumberRef number = nullptr;
    if (ZtNumberCreateWithReal(value, number)) r_number = number;
}

void MakeInteger(int32_t value, ZtNumberRef& r_number)
{
    ZtNumberRef number = nullptr;
    if (ZtNumberCreateWithInteger(value, number)) r_number = number;
}

void StoreReal(double value, ZtNumberRef& x_target)
{
    ZtNumberRef number = nullptr;
    // The local starts null so that a failed creation can be told apart; the target then keeps its
    // old number. Otherwise Store consumes the new one.
    MakeReal(value, number);
    if (number != nullptr) Store(x_target, number);
}

double Real(ZtNumberRef number)
{
    return ZtNumberFetchAsReal(number);
}

// A modulus that counts from 1 instead of 0, mirrored for negative a. With b = 3, 1 to 6 give 1,
// 2, 3, 1, 2, 3: for 6, fmod(5, 3) + 1 is 3. -4 gives -(fmod(3, -3) + 1) = -1, and -3 gives -3.
// Zero takes the first branch, fmod(-1, -3) + 1, and stays 0. A b of 0 gives NaN.
double Wrap(double a, double b)
{
    double d = a > 0 ? b : -b;
    if (a >= 0) return std::fmod(a - 1, d) + 1;
    return -(std::fmod(-a - 1, d) + 1);
}

double RoundToNearest(double x)
{
    // Halves go away from zero: 2.5 becomes floor(3.0) = 3 and -2.5 becomes ceil(-3.0) = -3.
    return x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

// A domain-tested Real function: NaN from arguments that were not is the domain error.
void DomainTested(double result, double a, double b, double& r_result)
{
    // On a domain error r_result is left untouched, unlike in the Number form.
    if (IsDomainError(result, a, b)) {
        ThrowDomainError();
        return;
    }
    r_result = result;
}

// The Number form delivers the NaN and throws as well.
void DomainTestedNumber(double result, double a, double b, ZtNumberRef& r_result)
{
    MakeReal(result, r_result);
    if (IsDomainError(result, a, b)) ThrowDomainError();
}

// Text that doesn't convert gives the null value and no error. If the number can't be created
// r_result isn't written at all, which ParseNumberList detects by starting from nullptr.
void ParseNumber(ZtStringRef string, ZtValueRef& r_result)
{
    double value = 0;
    if (!ZtTypeConvertStringToReal(string, value, false)) {
        r_result = ZtValueRetain(kZtNull);
        return;
    }
    ZtNumberRef number = nullptr;
    MakeReal(value, number);
    if (number != nullptr) r_result = number;
}

void FormatNumber(ZtNumberRef number, ZtStringRef& r_string)
{
    ZtStringRef string = nullptr;
    // An integer number is formatted from its integer value, so it never passes through the %g
    // form used for reals.
    bool made = ZtNumberIsInteger(number) ? ZtStringFormat(string, "%i", ZtNumberFetchAsInteger(number))
                                          : ZtStringFormat(string, "%g", ZtNumberFetchAsReal(number));
    if (made) r_string = string;
}

void ParseNumberList(ZtProperListRef list, ZtProperListRef& r_list)
{
    uint32_t count = ZtProperListGetLength(list);
    // The types of the whole list are checked before anything is built, so the casts to string in
    // the second loop hold.
    for (uint32_t i = 0; i < count; ++i) {
        if (ZtValueGetTypeCode(ZtProperListFetchElementAtIndex(list, i)) != kZtValueTypeCodeString) {
            // The caller's slot holds the null value beside the error, never whatever it held.
            r_list = static_cast<ZtProperListRef>(ZtValueRetain(kZtNull));
            Throw("not a list of string");
            return;
        }
    }
    ZtProperListRef parsed = nullptr;
    if (!ZtProperListCreateMutable(parsed)) return;
    for (uint32_t i = 0; i < count; ++i) {
        ZtValueRef number = nullptr;
        ParseNumber(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(list, i)), number);
        // A string that doesn't parse is pushed as the null value, so the result has as many
        // elements as the source and in the same order. Only a nullptr, meaning creation failed,
        // stops the loop.
        bool pushed = number != nullptr && ZtProperListPushElementOntoBack(parsed, number);
        // The local reference is dropped whether or not the push succeeded.
        ZtValueRelease(number);
        if (!pushed) {
            ZtValueRelease(parsed);
            return;
        }
    }
    ZtProperListRef result = nullptr;
    // If the copy fails the mutable list still belongs to this function and has to be released
    // here.
    if (!ZtProperListCopyAndRelease(parsed, result)) {
        ZtValueRelease(parsed);
        return;
    }
    r_list = result;
}

// The smallest (or largest) real value of a list of numbers, the first one kept among equals.
void ListExtreme(ZtProperListRef list, bool largest, ZtNumberRef& r_result)
{
    uint32_t count = ZtProperListGetLength(list);
    if (count == 0) {
        Throw("list must be non-empty");
        return;
    }
    double best = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ZtValueRef element = ZtProperListFetchElementAtIndex(list, i);
        if (ZtValueGetTypeCode(element) != kZtValueTypeCodeNumber) {
            Throw("list must be numeric");
            return;
        }
        double value = Real(static_cast<ZtNumberRef>(element));
        // The first element seeds the result, so the initial 0 never competes: the largest of -5
        // and -2 is -2. The strict comparisons leave `best` alone on a tie.
        if (i == 0 || (largest ? value > best : value < best)) best = value;
    }
    // The answer is a newly made real number, even when the winning element was an integer.
    MakeReal(best, r_result);
}

// Both ends are included. The caller supplies the message so that the error can name the source or
// the destination base.
bool CheckBase(uint32_t base, const char* message)
{
    if (base >= 2 && base <= 32) return true;
    return Throw(message);
}

bool ParseInBase(ZtStringRef string, uint32_t base, bool& r_negative, uint32_t& r_magnitude)
{
    bool invalid = false;
    if (ZtStringParseUnsignedInBase(string, base, r_negative, r_magnitude, invalid)) return true;
    // An error already pending from the parser is kept; the combined message is thrown only when
    // there is none.
    if (!ZtErrorIsPending()) Throw("integer overflow, or invalid character in source");
    return false;
}

// Sign and magnitude travel apart, so magnitudes above INT32_MAX can still be formatted.
void FormatInBase(uint32_t magnitude, bool negative, uint32_t base, ZtStringRef& r_string)
{
    ZtStringRef string = nullptr;
    if (ZtStringFormatUnsignedInBase(magnitude, negative, base, string)) r_string = string;
}

void ParseBool(ZtStringRef string, ZtValueRef& r_result)
{
    if (ZtStringIsEqualToCString(string, "true", kZtStringOptionCompareCaselessNormalized)) {
        r_result = ZtValueRetain(kZtTrue);
    } else if (ZtStringIsEqualToCString(string, "false", kZtStringOptionCompareCaselessNormalized)) {
        r_result = ZtValueRetain(kZtFalse);
    } else {
        // Other text isn't an error: the caller receives the null value.
        r_result = ZtValueRetain(kZtNull);
    }
}

} // namespace

// ---- The math library's start-up.

bool ZtMathLibraryInitialize(void)
{
    // The type itself marks start-up as done, so a second call succeeds without creating another.
    if (s_domainErrorType != nullptr) return true;
    ZtStringRef message = nullptr;
    if (!ZtStringCreateWithCString("mathematical function domain error", message)) return false;
    bool made = ZtNamedErrorTypeInfoCreate(ZtNAME("com.tarvenix.math.DomainError"), ZtNAME("math"), message,
                                           s_domainErrorType);
    // The local reference to the message is dropped whether or not the type was made.
    ZtValueRelease(message);
    return made;
}

void ZtMathLibraryFinalize(void)
{
    ZtValueRelease(s_domainErrorType);
    // Clearing the pointer sends later domain errors down the generic path and lets the type be
    // created again.
    s_domainErrorType = nullptr;
}

// ---- Arithmetic.

void ZtArithmeticExecAddIntegerToInteger(int32_t value, int32_t& x_target)
{
    if (CheckedInteger(AddOverflows(x_target, value), "integer overflow")) x_target += value;
}

void ZtArithmeticExecAddRealToReal(double value, double& x_target)
{
    x_target += value;
}

void ZtArithmeticExecAddNumberToNumber(ZtNumberRef value, ZtNumberRef& x_target)
{
    // The sum is taken in doubles, so the target ends as a real number even for two integers, and
    // INT32_MAX + 1 gives 2147483648 rather than an overflow error.
    StoreReal(Real(x_target) + Real(value), x_target);
}

void ZtArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t& x_target)
{
    // Operand order matters here: value is taken from the target, although it comes first in the
    // parameters.
    if (CheckedInteger(SubtractOverflows(x_target, value), "integer overflow")) x_target -= value;
}

void ZtArithmeticExecSubtractRealFromReal(double value, double& x_target)
{
    x_target -= value;
}

void ZtArithmeticExecSubtractNumberFromNumber(ZtNumberRef value, ZtNumberRef& x_target)
{
    StoreReal(Real(x_target) - Real(value), x_target);
}

void ZtArithmeticExecMultiplyIntegerByInteger(int32_t& x_target, int32_t value)
{
    if (CheckedInteger(MultiplyOverflows(x_target, value), "integer overflow")) x_target *= value;
}

void ZtArithmeticExecMultiplyRealByReal(double& x_target, double value)
{
    x_target *= value;
}

void ZtArithmeticExecMultiplyNumberByNumber(ZtNumberRef& x_target, ZtNumberRef value)
{
    StoreReal(Real(x_target) * Real(value), x_target);
}

void ZtArithmeticExecDivideIntegerByInteger(int32_t& x_target, int32_t value)
{
    // Zero is ruled out before the second check and the division. INT32_MIN / -1 would be
    // 2147483648, one more than fits. Other quotients truncate toward zero, so -7 / 2 is -3.
    if (!CheckedInteger(value == 0, "division by zero")) return;
    if (CheckedInteger(x_target == INT32_MIN && value == -1, "integer overflow")) x_target /= value;
}

void ZtArithmeticExecDivideRealByReal(double& x_target, double value)
{
    // A zero divisor isn't refused in the real forms: the result is an infinity, or NaN for 0 / 0.
    x_target /= value;
}

void ZtArithmeticExecDivideNumberByNumber(ZtNumberRef& x_target, ZtNumberRef value)
{
    StoreReal(Real(x_target) / Real(value), x_target);
}

void ZtArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t& r_result)
{
    // When the check fails r_result is not written, so the caller must look at the pending error
    // and not the value.
    if (CheckedInteger(AddOverflows(left, right), "integer overflow")) r_result = left + right;
}

void ZtArithmeticEvalRealPlusReal(double left, double right, double& r_result)
{
    r_result = left + right;
}

void ZtArithmeticEvalNumberPlusNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result)
{
    MakeReal(Real(left) + Real(right), r_result);
}

void ZtArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t& r_result)
{
    if (CheckedInteger(SubtractOverflows(left, right), "integer overflow")) r_result = left - right;
}

void ZtArithmeticEvalRealMinusReal(double left, double right, double& r_result)
{
    r_result = left - right;
}

void ZtArithmeticEvalNumberMinusNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result)
{
    MakeReal(Real(left) - Real(right), r_result);
}

void ZtArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t& r_result)
{
    if (CheckedInteger(MultiplyOverflows(left, right), "integer overflow")) r_result = left * right;
}

void ZtArithmeticEvalRealTimesReal(double left, double right, double& r_result)
{
    r_result = left * right;
}

void ZtArithmeticEvalNumberTimesNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result)
{
    MakeReal(Real(left) * Real(right), r_result);
}

void ZtArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t& r_result)
{
    // The return keeps a zero divisor from raising a second error or reaching the division.
    if (!CheckedInteger(right == 0, "division by zero")) return;
    if (CheckedInteger(left == INT32_MIN && right == -1, "integer overflow")) r_result = left / right;
}

void ZtArithmeticEvalRealOverReal(double left, double right, double& r_result)
{
    r_result = left / right;
}

void ZtArithmeticEvalNumberOverNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result)
{
    MakeReal(Real(left) / Real(right), r_result);
}

void ZtArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t& r_result)
{
    // Doubles hold 32-bit integers exactly, so fmod gives the exact remainder with the sign of
    // left: -7 mod 3 is -1. It also gives 0 for INT32_MIN mod -1, a pair on which the % operator
    // is undefined.
    if (CheckedInteger(right == 0, "division by zero"))
        r_result = int32_t(std::fmod(double(left), double(right)));
}

void ZtArithmeticEvalRealModReal(double left, double right, double& r_result)
{
    // A zero right operand gives NaN here, with no error thrown.
    r_result = std::fmod(left, right);
}

void ZtArithmeticEvalNumberModNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result)
{
    MakeReal(std::fmod(Real(left), Real(right)), r_result);
}

void ZtArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t& r_result)
{
    // The zero check has to come first: Wrap would return NaN, and converting NaN to int32_t is
    // undefined.
    if (CheckedInteger(right == 0, "division by zero")) r_result = int32_t(Wrap(double(left), double(right)));
}

void ZtArithmeticEvalRealWrapReal(double left, double right, double& r_result)
{
    r_result = Wrap(left, right);
}

void ZtArithmeticEvalNumberWrapNumber(ZtNumberRef left, ZtNumberRef right, ZtNumberRef& r_result)
{
    MakeReal(Wrap(Real(left), Real(right)), r_result);
}

void ZtArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool& r_result)
{
    r_result = left > right;
}

void ZtArithmeticEvalRealIsGreaterThanReal(double left, double right, bool& r_result)
{
    r_result = left > right;
}

void ZtArithmeticEvalNumberIsGreaterThanNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result)
{
    // Numbers are compared as doubles whatever their stored form. With NaN on either side the
    // ordering comparisons are false.
    r_result = Real(left) > Real(right);
}

void ZtArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right, bool& r_result)
{
    r_result = left >= right;
}

void ZtArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool& r_result)
{
    r_result = left >= right;
}

void ZtArithmeticEvalNumberIsGreaterThanOrEqualToNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result)
{
    r_result = Real(left) >= Real(right);
}

void ZtArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool& r_result)
{
    r_result = left < right;
}

void ZtArithmeticEvalRealIsLessThanReal(double left, double right, bool& r_result)
{
    r_result = left < right;
}

void ZtArithmeticEvalNumberIsLessThanNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result)
{
    r_result = Real(left) < Real(right);
}

void ZtArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right, bool& r_result)
{
    r_result = left <= right;
}

void ZtArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool& r_result)
{
    r_result = left <= right;
}

void ZtArithmeticEvalNumberIsLessThanOrEqualToNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result)
{
    r_result = Real(left) <= Real(right);
}

void ZtArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool& r_result)
{
    r_result = left == right;
}

void ZtArithmeticEvalEqualToReal(double left, double right, bool& r_result)
{
    r_result = left == right;
}

void ZtArithmeticEvalEqualToNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result)
{
    // Equality is exact with no tolerance, and an integer 3 equals a real 3.0.
    r_result = Real(left) == Real(right);
}

void ZtArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool& r_result)
{
    r_result = left != right;
}

void ZtArithmeticEvalNotEqualToReal(double left, double right, bool& r_result)
{
    r_result = left != right;
}

void ZtArithmeticEvalNotEqualToNumber(ZtNumberRef left, ZtNumberRef right, bool& r_result)
{
    // NaN differs from everything including itself, so this gives true when either side is NaN.
    r_result = Real(left) != Real(right);
}

void ZtArithmeticEvalPlusInteger(int32_t value, int32_t& r_result)
{
    r_result = value;
}

void ZtArithmeticEvalPlusReal(double value, double& r_result)
{
    r_result = value;
}

void ZtArithmeticEvalPlusNumber(ZtNumberRef value, ZtNumberRef& r_result)
{
    // Returns the same number under a new reference, so an integer stays an integer.
    r_result = ZtRetain(value);
}

void ZtArithmeticEvalMinusInteger(int32_t value, int32_t& r_result)
{
    // INT32_MIN has no positive counterpart in 32 bits.
    if (CheckedInteger(value == INT32_MIN, "integer overflow")) r_result = -value;
}

void ZtArithmeticEvalMinusReal(double value, double& r_result)
{
    r_result = -value;
}

void ZtArithmeticEvalMinusNumber(ZtNumberRef value, ZtNumberRef& r_result)
{
    // Integers stay integers apart from INT32_MIN, which falls through and becomes the real
    // 2147483648 instead of raising an error.
    if (ZtNumberIsInteger(value) && ZtNumberFetchAsInteger(value) != INT32_MIN) {
        MakeInteger(-ZtNumberFetchAsInteger(value), r_result);
        return;
    }
    MakeReal(-Real(value), r_result);
}

// ---- Numbers and text.

void ZtArithmeticExecParseStringAsNumber(ZtStringRef string, ZtValueRef& r_result)
{
    ParseNumber(string, r_result);
}

void ZtArithmeticEvalStringParsedAsNumber(ZtStringRef string, ZtValueRef& r_result)
{
    ParseNumber(string, r_result);
}

void ZtArithmeticExecFormatNumberAsString(ZtNumberRef number, ZtStringRef& r_string)
{
    FormatNumber(number, r_string);
}

void ZtArithmeticEvalNumberFormattedAsString(ZtNumberRef number, ZtStringRef& r_string)
{
    FormatNumber(number, r_string);
}

void ZtArithmeticExecParseListOfStringAsListOfNumber(ZtProperListRef list, ZtProperListRef& r_list)
{
    ParseNumberList(list, r_list);
}

void ZtArithmeticEvalListOfStringParsedAsListOfNumber(ZtProperListRef list, ZtProperListRef& r_list)
{
    ParseNumberList(list, r_list);
}

// ---- Mathematics.

void ZtMathEvalRealToPowerOfReal(double base, double exponent, double& r_result)
{
    // A negative base with a fractional exponent, such as -8 to the power 0.5, gives NaN and so
    // the domain error. 0 to the power -1 is infinite and passes.
    DomainTested(std::pow(base, exponent), base, exponent, r_result);
}

void ZtMathEvalNumberToPowerOfNumber(ZtNumberRef base, ZtNumberRef exponent, ZtNumberRef& r_result)
{
    DomainTestedNumber(std::pow(Real(base), Real(exponent)), Real(base), Real(exponent), r_result);
}

void ZtMathEvalBase10LogReal(double x, double& r_result)
{
    // The logarithm of a negative number is a domain error; that of 0 is delivered as minus
    // infinity.
    DomainTested(std::log10(x), x, 0, r_result);
}

void ZtMathEvalBase10LogNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    // For a negative x the slot receives a NaN number and the error is thrown as well.
    DomainTestedNumber(std::log10(Real(x)), Real(x), 0, r_result);
}

void ZtMathEvalNaturalLogReal(double x, double& r_result)
{
    DomainTested(std::log(x), x, 0, r_result);
}

void ZtMathEvalNaturalLogNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    DomainTestedNumber(std::log(Real(x)), Real(x), 0, r_result);
}

void ZtMathEvalExpReal(double x, double& r_result)
{
    r_result = std::exp(x);
}

void ZtMathEvalExpNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::exp(Real(x)), r_result);
}

void ZtMathEvalSinReal(double x, double& r_result)
{
    // Angles are in radians here and in the other trigonometric functions. Sine, cosine and
    // tangent aren't domain-tested, so an infinite x delivers NaN without an error.
    r_result = std::sin(x);
}

void ZtMathEvalSinNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::sin(Real(x)), r_result);
}

void ZtMathEvalCosReal(double x, double& r_result)
{
    r_result = std::cos(x);
}

void ZtMathEvalCosNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::cos(Real(x)), r_result);
}

void ZtMathEvalTanReal(double x, double& r_result)
{
    r_result = std::tan(x);
}

void ZtMathEvalTanNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::tan(Real(x)), r_result);
}

void ZtMathEvalAtanReal(double x, double& r_result)
{
    r_result = std::atan(x);
}

void ZtMathEvalAtanNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::atan(Real(x)), r_result);
}

void ZtMathEvalAsinReal(double x, double& r_result)
{
    // Arguments outside -1 to 1 give NaN and so the domain error; acos behaves the same way.
    DomainTested(std::asin(x), x, 0, r_result);
}

void ZtMathEvalAsinNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    DomainTestedNumber(std::asin(Real(x)), Real(x), 0, r_result);
}

void ZtMathEvalAcosReal(double x, double& r_result)
{
    DomainTested(std::acos(x), x, 0, r_result);
}

void ZtMathEvalAcosNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    DomainTestedNumber(std::acos(Real(x)), Real(x), 0, r_result);
}

void ZtMathEvalAtan2Real(double y, double x, double& r_result)
{
    // y comes first, as in the C library. The signs of both arguments choose the quadrant, so the
    // result covers the full circle from -pi to pi.
    r_result = std::atan2(y, x);
}

void ZtMathEvalAtan2Number(ZtNumberRef y, ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::atan2(Real(y), Real(x)), r_result);
}

void ZtMathEvalAbsInteger(int32_t x, int32_t& r_result)
{
    // The magnitude of INT32_MIN is 2147483648 and doesn't fit, so it is refused before the
    // negation.
    if (CheckedInteger(x == INT32_MIN, "integer overflow")) r_result = x < 0 ? -x : x;
}

void ZtMathEvalAbsReal(double x, double& r_result)
{
    r_result = std::fabs(x);
}

void ZtMathEvalAbsNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    // INT32_MIN is again the one integer that turns into a real; the others keep their integer
    // form.
    if (ZtNumberIsInteger(x) && ZtNumberFetchAsInteger(x) != INT32_MIN) {
        int32_t value = ZtNumberFetchAsInteger(x);
        MakeInteger(value < 0 ? -value : value, r_result);
        return;
    }
    MakeReal(std::fabs(Real(x)), r_result);
}

void ZtMathEvalTruncInteger(int32_t x, int32_t& r_result)
{
    r_result = x;
}

void ZtMathEvalTruncReal(double x, double& r_result)
{
    // Drops the fraction toward zero from either side: -2.7 becomes -2 and 2.7 becomes 2.
    r_result = x < 0 ? std::ceil(x) : std::floor(x);
}

void ZtMathEvalTruncNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    if (ZtNumberIsInteger(x)) {
        // An integer has no fraction to drop, so the same number is returned under a new
        // reference.
        r_result = ZtRetain(x);
        return;
    }
    double value = Real(x);
    MakeReal(value < 0 ? std::ceil(value) : std::floor(value), r_result);
}

void ZtMathEvalMinInteger(int32_t a, int32_t b, int32_t& r_result)
{
    r_result = a < b ? a : b;
}

void ZtMathEvalMinReal(double a, double b, double& r_result)
{
    // A tie, or NaN on either side, makes the comparison false and selects b.
    r_result = a < b ? a : b;
}

void ZtMathEvalMinNumber(ZtNumberRef a, ZtNumberRef b, ZtNumberRef& r_result)
{
    // Returns one of the two operands, retained, so the winner keeps its integer or real form,
    // unlike the list version, which makes a new real.
    r_result = ZtRetain(Real(a) < Real(b) ? a : b);
}

void ZtMathEvalMaxInteger(int32_t a, int32_t b, int32_t& r_result)
{
    r_result = a > b ? a : b;
}

void ZtMathEvalMaxReal(double a, double b, double& r_result)
{
    r_result = a > b ? a : b;
}

void ZtMathEvalMaxNumber(ZtNumberRef a, ZtNumberRef b, ZtNumberRef& r_result)
{
    r_result = ZtRetain(Real(a) > Real(b) ? a : b);
}

void ZtMathEvalMinList(ZtProperListRef list, ZtNumberRef& r_result)
{
    ListExtreme(list, false, r_result);
}

void ZtMathEvalMaxList(ZtProperListRef list, ZtNumberRef& r_result)
{
    ListExtreme(list, true, r_result);
}

void ZtMathEvalRandomReal(double& r_result)
{
    r_result = ZtSRandomReal();
}

void ZtMathEvalConvertToBase10(ZtStringRef string, uint32_t source_base, int32_t& r_result)
{
    bool negative = false;
    uint32_t magnitude = 0;
    // The base is checked before parsing, and the short circuit means that only the first failure
    // is reported.
    if (!CheckBase(source_base, "source base must be between 2 and 32") ||
        !ParseInBase(string, source_base, negative, magnitude))
        return;
    // The negative range reaches one further than the positive: magnitude 2147483648 is accepted
    // with a minus sign and refused without one.
    if (magnitude > (negative ? 2147483648u : 2147483647u)) {
        Throw("integer overflow");
        return;
    }
    // Negating in 64 bits lets magnitude 2147483648 become INT32_MIN without passing through a
    // signed 32-bit overflow.
    r_result = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
}

void ZtMathEvalConvertFromBase10(int32_t value, uint32_t destination_base, ZtStringRef& r_string)
{
    if (!CheckBase(destination_base, "destination base must be between 2 and 32")) return;
    // Widening before the negation lets INT32_MIN yield magnitude 2147483648. For -255 the
    // formatter gets 255 and a negative flag.
    uint32_t magnitude = value < 0 ? uint32_t(-int64_t(value)) : uint32_t(value);
    FormatInBase(magnitude, value < 0, destination_base, r_string);
}

void ZtMathEvalConvertBase(ZtStringRef string, uint32_t source_base, uint32_t destination_base,
                           ZtStringRef& r_string)
{
    bool negative = false;
    uint32_t magnitude = 0;
    if (!CheckBase(source_base, "source base must be between 2 and 32") ||
        !CheckBase(destination_base, "destination base must be between 2 and 32") ||
        !ParseInBase(string, source_base, negative, magnitude))
        return;
    // The value never becomes a signed integer, so magnitudes up to 4294967295 convert, beyond
    // what ConvertToBase10 accepts.
    FormatInBase(magnitude, negative, destination_base, r_string);
}

// ---- Rounding.

void ZtMathFoundationExecRoundRealToNearest(double& x_value)
{
    x_value = RoundToNearest(x_value);
}

void ZtMathFoundationEvalRoundedRealToNearest(double value, double& r_result)
{
    r_result = RoundToNearest(value);
}

void ZtMathFoundationExecRoundNumberToNearest(ZtNumberRef& x_number)
{
    // The rounded value is stored as a real number, even when the target was an integer.
    StoreReal(RoundToNearest(Real(x_number)), x_number);
}

void ZtMathFoundationEvalRoundedNumberToNearest(ZtNumberRef number, ZtNumberRef& r_result)
{
    MakeReal(RoundToNearest(Real(number)), r_result);
}

void ZtMathFoundationEvalFloorReal(double x, double& r_result)
{
    // Rounds toward minus infinity, so -2.5 becomes -3 where truncation gives -2.
    r_result = std::floor(x);
}

void ZtMathFoundationEvalCeilingReal(double x, double& r_result)
{
    r_result = std::ceil(x);
}

void ZtMathFoundationEvalFloorNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    // An integer argument comes back as a real number here, unlike in truncation, which returns it
    // as it is.
    MakeReal(std::floor(Real(x)), r_result);
}

void ZtMathFoundationEvalCeilingNumber(ZtNumberRef x, ZtNumberRef& r_result)
{
    MakeReal(std::ceil(Real(x)), r_result);
}

void ZtMathFoundationEvalPi(double& r_result)
{
    // These digits are enough to select the double nearest to pi.
    r_result = 3.141592653589793;
}

// ---- Bitwise operations.

void ZtBitwiseEvalBitwiseAnd(int32_t a, int32_t b, int32_t& r_result)
{
    r_result = a & b;
}

void ZtBitwiseEvalBitwiseOr(int32_t a, int32_t b, int32_t& r_result)
{
    r_result = a | b;
}

void ZtBitwiseEvalBitwiseXor(int32_t a, int32_t b, int32_t& r_result)
{
    r_result = a ^ b;
}

void ZtBitwiseEvalBitwiseNot(int32_t a, int32_t& r_result)
{
    r_result = ~a;
}

void ZtBitwiseEvalBitwiseShiftRight(int32_t a, uint32_t shift, int32_t& r_result)
{
    // Shifting a 32-bit value by 32 or more is undefined, so the count is capped at 31. The sign
    // bit fills in from the left: -8 shifted by 1 is -4, and a count of 40 gives -1 for negative
    // values and 0 for the rest.
    r_result = a >> (shift < 31 ? shift : 31);
}

void ZtBitwiseEvalBitwiseShiftLeft(int32_t a, uint32_t shift, int32_t& r_result)
{
    uint32_t by = shift < 31 ? shift : 31;
    // Shifting as unsigned avoids the undefined behaviour of overflowing a signed value.
    int32_t shifted = int32_t(uint32_t(a) << by);
    // Shifting back must restore the input, or significant bits or the sign were lost. 1073741824
    // shifted by 1 becomes INT32_MIN, which shifts back to -1073741824 and is refused; -1 shifted
    // by 31 returns to -1 and passes.
    if ((shifted >> by) != a) {
        Throw("overflow in bitwise operation");
        return;
    }
    r_result = shifted;
}

// ---- Logic.

void ZtLogicEvalNot(bool value, bool& r_result)
{
    r_result = !value;
}

void ZtLogicEvalIsEqualTo(bool a, bool b, bool& r_result)
{
    r_result = a == b;
}

void ZtLogicEvalIsNotEqualTo(bool a, bool b, bool& r_result)
{
    r_result = a != b;
}

void ZtLogicExecFormatBoolAsString(bool value, ZtStringRef& r_string)
{
    // Hands out a shared constant string under a new reference, so no string is built and the
    // caller has one reference to release.
    r_string = ZtRetain(value ? kZtTrueString : kZtFalseString);
}

void ZtLogicEvalBoolFormattedAsString(bool value, ZtStringRef& r_string)
{
    r_string = ZtRetain(value ? kZtTrueString : kZtFalseString);
}

void ZtLogicExecParseStringAsBool(ZtStringRef string, ZtValueRef& r_result)
{
    // The null value reports unrecognised text, so callers must check for it before treating the
    // result as a boolean.
    ParseBool(string, r_result);
}

void ZtLogicEvalStringParsedAsBool(ZtStringRef string, ZtValueRef& r_result)
{
    ParseBool(string, r_result);
}
