// The Logic module: equality, ordering, boolean operations and type tests.

#include "engine/exec/logic.h"

#include <cmath>

#include "engine/script/exec_context.h"

namespace {

// Two numbers that differ by less than this relative to the smaller magnitude are equal.
constexpr double kTolerance = 2.220446049250313e-15;

// A null pointer and the foundation's null value give the same code here, so callers can test any
// operand without checking the pointer first.
ZtValueTypeCode TypeOf(ZtValueRef value)
{
    return value == nullptr ? kZtValueTypeCodeNull : ZtValueGetTypeCode(value);
}

// The tolerance scales with the operands: at 1000 the limit is about 2.22e-12, so a gap of 1e-12
// is equal and one of 1e-11 is not.
bool NearlyEqual(double a, double b)
{
    // Needed for infinities as well as speed: infinity minus infinity is not a number, so two
    // equal infinities would fail the difference test below.
    if (a == b) return true;
    // The smaller magnitude without the library call: where either is not a number the difference
    // is not one either and nothing below holds, as with fmin.
    double x = std::fabs(a), y = std::fabs(b);
    double smaller = x < y ? x : y;
    double difference = std::fabs(a - b);
    // Close to zero a relative limit shrinks to nothing, so the bare tolerance applies there. With
    // 0 and 1e-16 the smaller magnitude is 0 and the gap lies under 2.22e-15, so they are equal;
    // scaled by 0, the limit would reject them.
    return smaller < kTolerance ? difference < kTolerance : difference < kTolerance * smaller;
}

// A non-empty array; an empty one counts as an empty value.
bool IsArray(ZtValueRef value)
{
    return TypeOf(value) == kZtValueTypeCodeArray && !ZtArrayIsEmpty(static_cast<ZtArrayRef>(value));
}

// The value as a number: the null value is 0, other empty values are never numbers.
bool AsNumber(ZtExecContext& context, ZtValueRef value, double& r_number)
{
    if (TypeOf(value) == kZtValueTypeCodeNull) {
        r_number = 0;
        return true;
    }
    if (ZtValueIsEmpty(value)) return false;
    // A failed conversion is an answer here, not an error, so whatever status it leaves is put
    // back.
    uint32_t status = context.GetStatus();
    bool converted = context.ConvertToReal(value, r_number);
    context.SetStatus(status);
    return converted;
}

bool IsEmptyString(ZtValueRef value)
{
    return TypeOf(value) == kZtValueTypeCodeString && ZtStringIsEmpty(static_cast<ZtStringRef>(value));
}

bool IsEmptyValue(ZtValueRef value)
{
    return value == nullptr || ZtValueIsEmpty(value);
}

// False when a conversion failed (status 0).
bool Equal(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_equal)
{
    // The same reference on both sides is settled without converting anything, and so is a pair of
    // null pointers.
    if (left == right) {
        r_equal = true;
        return true;
    }
    // The test against empty text: a number never equals it and a text does when it is empty too,
    // which is what the comparisons below conclude.
    bool right_empty = IsEmptyString(right);
    // Settled before the numeric test. Null reads as 0 further down and so equals the number 0,
    // while empty text against 0 ends here as unequal.
    if (right_empty || IsEmptyString(left)) {
        ZtValueRef other = right_empty ? left : right;
        ZtValueTypeCode type = TypeOf(other);
        if (type == kZtValueTypeCodeNumber) {
            r_equal = false;
            return true;
        }
        if (type == kZtValueTypeCodeString) {
            r_equal = ZtStringIsEmpty(static_cast<ZtStringRef>(other));
            return true;
        }
    }
    // Two empty arrays do not enter this branch, since IsArray rejects them; they go on to the
    // string comparison at the end.
    bool left_array = IsArray(left), right_array = IsArray(right);
    if (left_array || right_array) {
        if (!left_array || !right_array) {
            r_equal = false;
            return true;
        }
        ZtArrayRef a = static_cast<ZtArrayRef>(left), b = static_cast<ZtArrayRef>(right);
        // The loop below walks the keys of the left array, so an extra key on the right would go
        // unnoticed. Comparing counts first makes {x:1} and {x:1, y:2} unequal.
        if (ZtArrayGetCount(a) != ZtArrayGetCount(b)) {
            r_equal = false;
            return true;
        }
        bool case_sensitive = context.GetCaseSensitive();
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (ZtArrayIterate(a, cursor, key, element)) {
            ZtValueRef other = nullptr;
            if (!ZtArrayFetchValue(b, case_sensitive, key, other)) {
                r_equal = false;
                return true;
            }
            bool same;
            // Elements follow the same rules as top-level values, nested arrays included. A
            // failure inside passes straight up without setting r_equal.
            if (!Equal(context, element, other, same)) return false;
            if (!same) {
                r_equal = false;
                return true;
            }
        }
        // The loop ends on a failed iteration as well as on the last element; the cursor tells the
        // two apart, so a broken walk is not taken for equality.
        if (cursor == kZtArrayIterateFailed) return false;
        r_equal = true;
        return true;
    }
    double x, y;
    if (AsNumber(context, left, x) && AsNumber(context, right, y)) {
        r_equal = NearlyEqual(x, y);
        return true;
    }
    // One empty and one non-empty value differ whatever their types, which spares both conversions
    // to text.
    if (IsEmptyValue(left) != IsEmptyValue(right)) {
        r_equal = false;
        return true;
    }
    // Two data values compare by their bytes, so the context's comparison options do not apply.
    // Data against another type goes on to the string route.
    if (TypeOf(left) == kZtValueTypeCodeData && TypeOf(right) == kZtValueTypeCodeData) {
        r_equal = ZtDataIsEqualTo(static_cast<ZtDataRef>(left), static_cast<ZtDataRef>(right));
        return true;
    }
    ZtStringRef a = nullptr, b = nullptr;
    if (!context.ConvertToString(left != nullptr ? left : kZtNull, a) ||
        !context.ConvertToString(right != nullptr ? right : kZtNull, b)) {
        // When the second conversion is the one that failed, the first string is already held and
        // has to be given up here.
        ZtValueRelease(a);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_equal = ZtStringIsEqualTo(a, b, context.GetStringComparisonType());
    ZtValueRelease(a);
    ZtValueRelease(b);
    return true;
}

// -1, 0 or 1; false when a conversion failed.
bool Order(ZtExecContext& context, ZtValueRef left, ZtValueRef right, int32_t& r_order)
{
    // Unlike AsNumber, this makes no emptiness test and gives null no fixed number: ConvertToReal
    // alone decides. There is no branch for arrays or data either, so what does not convert to a
    // number is ordered as text.
    double x, y;
    uint32_t status = context.GetStatus();
    bool numbers = context.ConvertToReal(left != nullptr ? left : kZtNull, x) &&
                   context.ConvertToReal(right != nullptr ? right : kZtNull, y);
    context.SetStatus(status);
    if (numbers) {
        // Near equality is tested first so that ordering agrees with Equal. For 0.1 + 0.2 against
        // 0.3 the gap of about 5.6e-17 is within tolerance, so the order is 0 and neither
        // "greater" nor "less" holds.
        r_order = NearlyEqual(x, y) ? 0 : x < y ? -1 : 1;
        return true;
    }
    ZtStringRef a = nullptr, b = nullptr;
    if (!context.ConvertToString(left != nullptr ? left : kZtNull, a) ||
        !context.ConvertToString(right != nullptr ? right : kZtNull, b)) {
        ZtValueRelease(a);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    int32_t compared = ZtStringCompareTo(a, b, context.GetStringComparisonType());
    r_order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
    ZtValueRelease(a);
    ZtValueRelease(b);
    return true;
}

} // namespace

// Equality within a tolerance is not transitive: 1 and 1 + 3e-15 differ although both equal 1 +
// 1.5e-15. Do not use this as a strict sort order.
int32_t ZtLogicCompareNumbers(double left, double right)
{
    return NearlyEqual(left, right) ? 0 : left < right ? -1 : 1;
}

void ZtLogicEvalIsEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result)
{
    Equal(context, left, right, r_result);
}

void ZtLogicEvalIsNotEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result)
{
    bool equal;
    // The local is set just when Equal succeeds, so it must not be read after a failure.
    if (Equal(context, left, right, equal)) r_result = !equal;
}

void ZtLogicEvalIsGreaterThan(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result)
{
    int32_t order;
    if (Order(context, left, right, order)) r_result = order > 0;
}

void ZtLogicEvalIsGreaterThanOrEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right,
                                       bool& r_result)
{
    int32_t order;
    if (Order(context, left, right, order)) r_result = order >= 0;
}

void ZtLogicEvalIsLessThan(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result)
{
    int32_t order;
    if (Order(context, left, right, order)) r_result = order < 0;
}

void ZtLogicEvalIsLessThanOrEqualTo(ZtExecContext& context, ZtValueRef left, ZtValueRef right, bool& r_result)
{
    int32_t order;
    // Orders -1 and 0 pass, the same as order <= 0.
    if (Order(context, left, right, order)) r_result = order < 1;
}

void ZtLogicEvalAnd(ZtExecContext&, bool left, bool right, bool& r_result)
{
    // Both operands arrive already evaluated, so the short circuit skips no script expression.
    r_result = left && right;
}

void ZtLogicEvalOr(ZtExecContext&, bool left, bool right, bool& r_result)
{
    r_result = left || right;
}

void ZtLogicEvalNot(ZtExecContext&, bool operand, bool& r_result)
{
    r_result = !operand;
}

void ZtLogicEvalIsABoolean(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtBooleanRef boolean = nullptr;
    uint32_t status = context.GetStatus();
    // The conversion's success is the whole answer. The boolean it yields is released unread, and
    // the status is restored so that a "no" does not look like an error.
    r_result = context.ConvertToBoolean(value != nullptr ? value : kZtNull, boolean);
    context.SetStatus(status);
    ZtValueRelease(boolean);
}

void ZtLogicEvalIsNotABoolean(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    // Negating in place relies on the call setting r_result on every path, which it does.
    ZtLogicEvalIsABoolean(context, value, r_result);
    r_result = !r_result;
}

void ZtLogicEvalIsStrictlyNothing(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    r_result = TypeOf(value) == kZtValueTypeCodeNull;
}

void ZtLogicEvalIsStrictlyABoolean(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    r_result = TypeOf(value) == kZtValueTypeCodeBoolean;
}

void ZtLogicEvalIsStrictlyAnInteger(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    // The type test has to come first, because the cast is valid for number values alone.
    r_result = TypeOf(value) == kZtValueTypeCodeNumber && ZtNumberIsInteger(static_cast<ZtNumberRef>(value));
}

void ZtLogicEvalIsStrictlyAReal(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    r_result = TypeOf(value) == kZtValueTypeCodeNumber && ZtNumberIsReal(static_cast<ZtNumberRef>(value));
}

void ZtLogicEvalIsStrictlyAString(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    ZtValueTypeCode type = TypeOf(value);
    // Names count as strings here, whereas IsEmptyString looks at the string type alone.
    r_result = type == kZtValueTypeCodeString || type == kZtValueTypeCodeName;
}

void ZtLogicEvalIsStrictlyABinaryString(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    r_result = TypeOf(value) == kZtValueTypeCodeData;
}

void ZtLogicEvalIsStrictlyAnArray(ZtExecContext&, ZtValueRef value, bool& r_result)
{
    // An empty array counts here, unlike in IsArray, which treats it as an empty value.
    r_result = TypeOf(value) == kZtValueTypeCodeArray;
}
