// The execution context: the record that every exec operation, expression evaluation and statement
// receives first. It carries the status word of the last operation, the object and handler that
// run, the script's transient text settings (delimiters, number format, century cutoff, comparison
// options, four flags) and the position of the running statement, which every error report uses.
// With it live the current context, the context stack and the error reporting and typed evaluation
// of operands.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_value.h"
#include "engine/system/secure_mode.h"
#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtHandlerList;
class ZtHandler;
class ZtBehaviorUse;
class ZtVariableRef;
class ZtParameter;

enum ZtExecStatus : uint32_t
{
    kZtExecStatusError = 0,
    kZtExecStatusNormal = 1,
    kZtExecStatusNextRepeat = 2,
    kZtExecStatusExitRepeat = 3,
    kZtExecStatusExitHandler = 4,
    kZtExecStatusExitSwitch = 5,
    kZtExecStatusExitToTop = 6,
    kZtExecStatusReturn = 7,
    kZtExecStatusPassed = 8,
    kZtExecStatusPassedToTop = 9,
    kZtExecStatusNotHandled = 10,
    kZtExecStatusHandlerNotFound = 11,
};

// Bits of the context's flags byte.
enum : uint8_t
{
    kZtExecContextFlagConvertOctals = 1 << 0,
    kZtExecContextFlagWholeMatches = 1 << 1,
    kZtExecContextFlagUseSystemDate = 1 << 2,
    kZtExecContextFlagUseUnicode = 1 << 3,
    kZtExecContextFlagsCopied = 0x0F,
};

class ZtExecContext
{
public:
    // The defaults: status 1, delimiters ",", tab, line feed and line feed, number format 8, 6, 0,
    // century cutoff 35, caseless and normalised comparison, no flags.
    // Inline: every handler call makes one, with nothing held yet to release.
    ZtExecContext(ZtObject* object, ZtHandlerList* handler_list, ZtHandler* handler)
        : m_status(kZtExecStatusNormal), m_object(object), m_part_id(0), m_behavior_use(nullptr),
          m_handler_list(handler_list), m_handler(handler), m_item_delimiter(kZtCommaString),
          m_column_delimiter(kZtTabString), m_line_delimiter(kZtLineEndString),
          m_row_delimiter(kZtLineEndString), m_number_format_width(8), m_number_format_maximum(6),
          m_number_format_minimum(0), m_century_cutoff(35), m_line(0), m_column(0),
          m_comparison_options(kZtStringOptionCompareCaselessNormalized), m_flags(0), m_owned_delimiters(0)
    {}
    ZtExecContext() : ZtExecContext(nullptr, nullptr, nullptr) {}
    // A copy with its own references to the delimiters.
    ZtExecContext(const ZtExecContext& other);
    ZtExecContext& operator=(const ZtExecContext&) = delete;
    // A context that never took a delimiter of its own, as a handler's usually does not, has
    // nothing to release.
    ~ZtExecContext()
    {
        if (m_owned_delimiters != 0) ReleaseOwnedDelimiters();
    }

    // The defaults again, with no object, handler list or handler.
    void InitDefault();
    // Copies every setting and the position from `other`, the delimiters with references of this
    // context's own, and flag bits 0 to 3; the other flag bits keep their value.
    void CopyFrom(const ZtExecContext& other);

    // A failure that is no error: the status returns to 1, and the entries it wrote go when none
    // stood before it (`clean`, read from the execution error list beforehand), so that a later
    // error of the handler is reported at its own line and not at the forgiven one.
    void Forgive(bool clean)
    {
        m_status = kZtExecStatusNormal;
        if (clean) ZtExecErrors.Clear();
    }
    // True for the statuses that end a series of evaluations: error, not handled, handler not found.
    bool HasError() const
    {
        return m_status == kZtExecStatusError || m_status == kZtExecStatusNotHandled ||
               m_status == kZtExecStatusHandlerNotFound;
    }

    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }
    ZtObject* GetObject() const { return m_object; }
    uint32_t GetPartId() const { return m_part_id; }
    void SetObject(ZtObject* object, uint32_t part_id = 0)
    {
        m_object = object;
        m_part_id = part_id;
    }
    ZtBehaviorUse* GetBehaviorUse() const { return m_behavior_use; }
    void SetBehaviorUse(ZtBehaviorUse* use) { m_behavior_use = use; }
    ZtHandlerList* GetHandlerList() const { return m_handler_list; }
    void SetHandlerList(ZtHandlerList* handler_list) { m_handler_list = handler_list; }
    ZtHandler* GetHandler() const { return m_handler; }
    void SetHandler(ZtHandler* handler) { m_handler = handler; }

    // The delimiters are borrowed; the setters retain the new one and release the old.
    ZtStringRef GetItemDelimiter() const { return m_item_delimiter; }
    ZtStringRef GetColumnDelimiter() const { return m_column_delimiter; }
    ZtStringRef GetLineDelimiter() const { return m_line_delimiter; }
    ZtStringRef GetRowDelimiter() const { return m_row_delimiter; }
    void SetItemDelimiter(ZtStringRef delimiter);
    void SetColumnDelimiter(ZtStringRef delimiter);
    void SetLineDelimiter(ZtStringRef delimiter);
    void SetRowDelimiter(ZtStringRef delimiter);

    uint16_t GetNumberFormatWidth() const { return m_number_format_width; }
    uint16_t GetNumberFormatMaximum() const { return m_number_format_maximum; }
    uint16_t GetNumberFormatMinimum() const { return m_number_format_minimum; }
    void SetNumberFormat(uint16_t width, uint16_t maximum, uint16_t minimum)
    {
        m_number_format_width = width;
        m_number_format_maximum = maximum;
        m_number_format_minimum = minimum;
    }
    uint16_t GetCenturyCutoff() const { return m_century_cutoff; }
    void SetCenturyCutoff(uint16_t cutoff) { m_century_cutoff = cutoff; }
    uint16_t GetLine() const { return m_line; }
    uint16_t GetColumn() const { return m_column; }
    void SetLineAndColumn(uint16_t line, uint16_t column)
    {
        m_line = line;
        m_column = column;
    }
    ZtStringOptions GetStringComparisonType() const { return m_comparison_options; }
    void SetStringComparisonType(ZtStringOptions options) { m_comparison_options = options; }
    bool GetCaseSensitive() const { return !ZtStringOptionIsCaseless(m_comparison_options); }

    uint8_t GetFlags() const { return m_flags; }
    bool GetConvertOctals() const { return (m_flags & kZtExecContextFlagConvertOctals) != 0; }
    bool GetWholeMatches() const { return (m_flags & kZtExecContextFlagWholeMatches) != 0; }
    bool GetUseSystemDate() const { return (m_flags & kZtExecContextFlagUseSystemDate) != 0; }
    bool GetUseUnicode() const { return (m_flags & kZtExecContextFlagUseUnicode) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }
    void SetConvertOctals(bool on) { SetFlag(kZtExecContextFlagConvertOctals, on); }
    void SetWholeMatches(bool on) { SetFlag(kZtExecContextFlagWholeMatches, on); }
    void SetUseSystemDate(bool on) { SetFlag(kZtExecContextFlagUseSystemDate, on); }
    void SetUseUnicode(bool on) { SetFlag(kZtExecContextFlagUseUnicode, on); }

    // ---- "It" and variables of the running handler (variable_ref.cpp).

    // The reference to "it" of the context's handler (borrowed); null without a handler.
    ZtVariableRef* GetIt() const;
    // Puts a copy of the value (or the slot, whose ownership passes; or the empty string) into "it".
    void SetItToValue(ZtValueRef value);
    void SetItToExecValue(ZtExecValue& x_slot);
    // SetItToValue for a constant text (borrowed), which "it" may hold already.
    void SetItToConstant(ZtStringRef constant);
    void SetItToEmpty();
    // The name as a variable of the context's handler, else of its handler list: a new reference the
    // caller deletes, or null.
    ZtVariableRef* FindVariable(ZtNameRef name);

    // ---- "The result" (the engine's variable "Ztresult"): soft failures put their text there and
    // leave the status at 1. Nothing is stored before the engine has made the variable.
    void SetTheResultToEmpty();
    void SetTheResultToValue(ZtValueRef value);
    // Always true.
    bool SetTheResultToCString(const char* text);
    // False when the string could not be made.
    bool TrySetTheResultToCString(const char* text);
    void SetTheResultToNumber(double value);

    // The real as text in the context's number format. The caller releases `r_string`.
    bool FormatReal(double value, ZtStringRef& r_string) const;

    // ---- Evaluating script text with names bound to the running handler (do_script.cpp).
    // The text as exactly one expression: false with status 0 (831 when evaluation fails; parse
    // errors only in the parse error list). The caller releases `r_value` / the slot.
    bool EvalStringAsExpression(ZtStringRef text, ZtValueRef& r_value);
    bool EvalStringAsExpressionToSlot(ZtStringRef text, ZtExecValue& r_slot);
    // Parses the text as statements and runs them ("do"); the outcome is the status.
    void DoScript(ZtStringRef text, uint16_t line, uint16_t column);

    // ---- Secure-mode guards: when the secure-mode bit bars the operation, its error goes to the
    // execution error list at line 0, column 0, the status becomes 0 and the answer is false.
    bool EnsureDiskAccessIsAllowed();
    bool EnsureNetworkAccessIsAllowed();
    bool EnsureProcessAccessIsAllowed();
    bool EnsurePrintingIsAllowed();
    bool EnsurePrivacyIsAllowed();

    // ---- Error reporting: each sets the status to 0.

    // Adds (code, line, column, the hint's string form) to the execution error list.
    void Throw(uint32_t code, ZtValueRef hint = nullptr);
    void ThrowWithNumber(uint32_t code, uint32_t number);
    // Replaces the whole execution error list by the text and locks it, so that no further error
    // is appended until it is cleared (the script's "throw").
    void ThrowUserError(ZtStringRef text);

    // ---- Conversions of foundation values. Each returns false on failure and leaves the status
    // alone; results are new references for the caller to release.

    bool ConvertToString(ZtValueRef value, ZtStringRef& r_string);
    bool ConvertToStringForward(ZtValueRef value, ZtStringRef& r_string)
    {
        return ConvertToString(value, r_string);
    }
    bool ConvertToMutableString(ZtValueRef value, ZtStringRef& r_string);
    bool ConvertToNumber(ZtValueRef value, ZtNumberRef& r_number);
    bool ConvertToReal(ZtValueRef value, double& r_real);
    bool ConvertToInt(ZtValueRef value, int32_t& r_int);
    bool ConvertToUInt(ZtValueRef value, uint32_t& r_uint);
    bool ConvertToBoolean(ZtValueRef value, ZtBooleanRef& r_boolean);
    bool ConvertToBool(ZtValueRef value, bool& r_bool);
    bool ConvertToName(ZtValueRef value, ZtNameRef& r_name);
    bool ConvertToData(ZtValueRef value, ZtDataRef& r_data);
    bool ConvertToArray(ZtValueRef value, ZtArrayRef& r_array, bool strict);
    bool ConvertToChar(ZtValueRef value, ZtNativeChar& r_char);
    bool ConvertToPoint(ZtValueRef value, ZtPoint& r_point);
    bool ConvertToColor(ZtValueRef value, ZtColor& r_color);
    // Left, top, right, bottom; width and height become 1 when not positive.
    bool ConvertToRectangle(ZtValueRef value, ZtRectangle& r_rectangle);

    // Forms for optional arguments: always true, the flag telling whether the conversion succeeded.
    bool TryConvertToUInt(ZtValueRef value, bool& r_converted, uint32_t& r_uint);
    bool TryConvertToReal(ZtValueRef value, bool& r_converted, double& r_real);
    bool TryConvertToColor(ZtValueRef value, bool& r_converted, ZtColor& r_color);
    bool TryConvertToPoint(ZtValueRef value, bool& r_converted, ZtPoint& r_point);
    bool TryConvertToRectangle(ZtValueRef value, bool& r_converted, ZtRectangle& r_rectangle);

    // An arithmetic operand in place: none becomes the real 0; references become a real, or else an
    // array when they convert strictly to one; arrays and reals stay; integers and floats become
    // reals; booleans, characters, points, colours and rectangles fail.
    bool ConvertToNumberOrArray(ZtExecValue& x_slot);

    // ---- Typed evaluation of operand expressions. `Expression` is the expression base, which
    // evaluates into a slot (Eval) and into a slot of a type code (EvalAsType). On failure the
    // caller's code is thrown (after any entries the expression added) and the answer is false.

    template <typename Expression> bool EvalExpr(Expression* expression, uint32_t code, ZtExecValue& r_value)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        expression->Eval(*this, value);
        return FinishEvaluation(value, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsType(Expression* expression, uint32_t type, uint32_t code, ZtExecValue& r_value)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        if (type == kZtExecValueTypeUInt || type == kZtExecValueTypeInt || type == kZtExecValueTypeDouble) {
            // Evaluated in the expression's own type and converted: the same as asking for the code.
            expression->Eval(*this, value);
            if (!HasError()) {
                ZtExecValue converted = ZtExecValueMakeNone();
                ZtExecValueConvert(*this, value, type, converted);
                value = converted;
            }
        } else {
            expression->EvalAsType(*this, type, value);
        }
        return FinishEvaluation(value, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsValueRef(Expression* expression, uint32_t code, ZtValueRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeValueRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsBoolean(Expression* expression, uint32_t code, ZtBooleanRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeBooleanRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsString(Expression* expression, uint32_t code, ZtStringRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeStringRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsName(Expression* expression, uint32_t code, ZtNameRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeNameRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsData(Expression* expression, uint32_t code, ZtDataRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeDataRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsArray(Expression* expression, uint32_t code, ZtArrayRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeArrayRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsNumber(Expression* expression, uint32_t code, ZtNumberRef& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeNumberRef, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsUInt(Expression* expression, uint32_t code, uint32_t& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeUInt, code, r_value);
    }
    template <typename Expression> bool EvalExprAsInt(Expression* expression, uint32_t code, int32_t& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeInt, code, r_value);
    }
    template <typename Expression> bool EvalExprAsBool(Expression* expression, uint32_t code, bool& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeBool, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsDouble(Expression* expression, uint32_t code, double& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeDouble, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsChar(Expression* expression, uint32_t code, ZtNativeChar& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeChar, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsPoint(Expression* expression, uint32_t code, ZtPoint& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypePoint, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsColor(Expression* expression, uint32_t code, ZtColor& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeColor, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsRectangle(Expression* expression, uint32_t code, ZtRectangle& r_value)
    {
        return EvalTyped(expression, kZtExecValueTypeRectangle, code, r_value);
    }

    // Absent expressions (null) give the default: references retained, scalars copied.
    template <typename Expression, typename T>
    bool EvalOptionalExpr(Expression* expression, T default_value, uint32_t code, T& r_value)
    {
        if (expression == nullptr) {
            r_value = RetainDefault(default_value);
            return true;
        }
        return EvalTyped(expression, TypeOf(r_value), code, r_value);
    }
    // Absent expressions give no value (null).
    template <typename Expression, typename Ref>
    bool EvalOptionalExprAsNullable(Expression* expression, uint32_t code, Ref& r_value)
    {
        if (expression == nullptr) {
            r_value = nullptr;
            return true;
        }
        return EvalTyped(expression, TypeOf(r_value), code, r_value);
    }

    // The named forms of the two families above.
#define ZT_EXEC_OPTIONAL_FORM(Suffix, T)                                                                     \
    template <typename Expression>                                                                           \
    bool EvalOptionalExprAs##Suffix(Expression* expression, T default_value, uint32_t code, T& r_value)      \
    {                                                                                                        \
        return EvalOptionalExpr(expression, default_value, code, r_value);                                   \
    }
    ZT_EXEC_OPTIONAL_FORM(ValueRef, ZtValueRef)
    ZT_EXEC_OPTIONAL_FORM(Boolean, ZtBooleanRef)
    ZT_EXEC_OPTIONAL_FORM(String, ZtStringRef)
    ZT_EXEC_OPTIONAL_FORM(Name, ZtNameRef)
    ZT_EXEC_OPTIONAL_FORM(Data, ZtDataRef)
    ZT_EXEC_OPTIONAL_FORM(Array, ZtArrayRef)
    ZT_EXEC_OPTIONAL_FORM(Number, ZtNumberRef)
    ZT_EXEC_OPTIONAL_FORM(UInt, uint32_t)
    ZT_EXEC_OPTIONAL_FORM(Int, int32_t)
    ZT_EXEC_OPTIONAL_FORM(Double, double)
    ZT_EXEC_OPTIONAL_FORM(Bool, bool)
    ZT_EXEC_OPTIONAL_FORM(Char, ZtNativeChar)
    ZT_EXEC_OPTIONAL_FORM(Point, ZtPoint)
    ZT_EXEC_OPTIONAL_FORM(Color, ZtColor)
    ZT_EXEC_OPTIONAL_FORM(Rectangle, ZtRectangle)
#undef ZT_EXEC_OPTIONAL_FORM
    template <typename Expression>
    bool EvalOptionalExprAsNullableString(Expression* expression, uint32_t code, ZtStringRef& r_value)
    {
        return EvalOptionalExprAsNullable(expression, code, r_value);
    }
    template <typename Expression>
    bool EvalOptionalExprAsNullableData(Expression* expression, uint32_t code, ZtDataRef& r_value)
    {
        return EvalOptionalExprAsNullable(expression, code, r_value);
    }
    template <typename Expression>
    bool EvalOptionalExprAsNullableName(Expression* expression, uint32_t code, ZtNameRef& r_value)
    {
        return EvalOptionalExprAsNullable(expression, code, r_value);
    }
    template <typename Expression>
    bool EvalOptionalExprAsNullableArray(Expression* expression, uint32_t code, ZtArrayRef& r_value)
    {
        return EvalOptionalExprAsNullable(expression, code, r_value);
    }

    // On failure the status returns to 1 and the result is the empty array; nothing is thrown, and
    // the entries the failure wrote are dropped when none stood before, so that a later error of
    // the handler is not reported at this expression.
    template <typename Expression> bool EvalExprAsArrayOrEmpty(Expression* expression, ZtArrayRef& r_array)
    {
        bool clean = ZtExecErrors.IsEmpty();
        ZtExecValue value = ZtExecValueMakeNone();
        expression->EvalAsType(*this, kZtExecValueTypeArrayRef, value);
        if (HasError()) {
            ZtExecValueRelease(value);
            Forgive(clean);
            r_array = ZtRetain(kZtEmptyArray);
            return true;
        }
        r_array = value.arrayref_value;
        return true;
    }
    // An absent expression stores the default pointer; on failure the code is added, the status
    // returns to 1 and the pointer becomes null (no colour). `x_color` points at the caller's storage.
    template <typename Expression>
    bool EvalOptionalExprAsColorOrNone(Expression* expression, ZtColor* default_color, uint32_t code,
                                       ZtColor*& x_color)
    {
        if (expression == nullptr) {
            x_color = default_color;
            return true;
        }
        ZtColor color;
        if (!EvalTyped(expression, kZtExecValueTypeColor, code, color)) {
            m_status = kZtExecStatusNormal;
            x_color = nullptr;
            return true;
        }
        *x_color = color;
        return true;
    }
    // True exactly when the string is "true" without regard to case; other text gives false.
    template <typename Expression>
    bool EvalExprAsTrueFlag(Expression* expression, uint32_t code, bool& r_flag)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        expression->Eval(*this, value);
        // A comparison's own flag reads as "true" or "false": no text is needed to test it.
        if (value.type == kZtExecValueTypeBool && m_status == kZtExecStatusNormal) {
            r_flag = value.bool_value;
            return true;
        }
        ZtExecValue converted = ZtExecValueMakeNone();
        if (m_status == kZtExecStatusError || m_status == kZtExecStatusNotHandled ||
            m_status == kZtExecStatusHandlerNotFound)
            ZtExecValueRelease(value);
        else
            ZtExecValueConvert(*this, value, kZtExecValueTypeStringRef, converted);
        ZtExecValue finished;
        if (!FinishEvaluation(converted, code, finished)) return false;
        ZtStringRef text;
        TakePayload(finished, text);
        r_flag = ZtStringIsEqualToCString(text, "true", kZtStringOptionCompareCaseless);
        ZtValueRelease(text);
        return true;
    }
    template <typename Expression>
    bool EvalExprAsMutableString(Expression* expression, uint32_t code, ZtStringRef& r_string)
    {
        ZtStringRef text;
        if (!EvalTyped(expression, kZtExecValueTypeStringRef, code, text)) return false;
        bool made = ZtStringMutableCopyAndRelease(text, r_string);
        if (!made) {
            ZtValueRelease(text);
            Throw(code);
        }
        return made;
    }
    // No value, or an empty reference value, throws the code; so does a failed conversion.
    template <typename Expression>
    bool EvalExprAsNonEmptyUInt(Expression* expression, uint32_t code, uint32_t& r_value)
    {
        return EvalNonEmpty(expression, kZtExecValueTypeUInt, code, r_value);
    }
    template <typename Expression>
    bool EvalExprAsNonEmptyInt(Expression* expression, uint32_t code, int32_t& r_value)
    {
        return EvalNonEmpty(expression, kZtExecValueTypeInt, code, r_value);
    }

    // ---- Debugger-aware forms, for operands the debugger may let the user repair (conditions of
    // control structures, parameters of handler calls, loop variables). When the operation fails
    // while the debugger is active, no "try" runs and error dialogs are not locked, the debugger is
    // offered an error stop at `line` and `column`; when it stops, the status returns to 1 and the
    // operation runs again. A failure that is not repaired throws `code` once (after the entries the
    // operation itself added) and answers false.

    template <typename Expression>
    bool EvalExprAsValueRefWithDebug(Expression* expression, uint16_t line, uint16_t column, uint32_t code,
                                     ZtValueRef& r_value)
    {
        for (;;) {
            ZtExecValue value = ZtExecValueMakeNone();
            expression->EvalAsType(*this, kZtExecValueTypeValueRef, value);
            if (!HasError()) {
                r_value = value.valueref_value;
                return true;
            }
            ZtExecValueRelease(value);
            if (!RetryAfterErrorStop(line, column, code)) return false;
        }
    }
    template <typename Expression>
    bool EvalExprAsDoubleWithDebug(Expression* expression, uint16_t line, uint16_t column, uint32_t code,
                                   double& r_value)
    {
        for (;;) {
            ZtExecValue value = ZtExecValueMakeNone();
            expression->Eval(*this, value);
            if (!HasError()) {
                ZtExecValue converted = ZtExecValueMakeNone();
                if (ZtExecValueConvert(*this, value, kZtExecValueTypeDouble, converted) && !HasError()) {
                    r_value = converted.double_value;
                    return true;
                }
            } else {
                ZtExecValueRelease(value);
            }
            if (!RetryAfterErrorStop(line, column, code)) return false;
        }
    }
    // True exactly when the string is "true" without regard to case.
    template <typename Expression>
    bool EvalExprAsTrueFlagWithDebug(Expression* expression, uint16_t line, uint16_t column, uint32_t code,
                                     bool& r_flag)
    {
        for (;;) {
            ZtExecValue value = ZtExecValueMakeNone();
            expression->EvalAsType(*this, kZtExecValueTypeStringRef, value);
            if (!HasError()) {
                r_flag =
                    ZtStringIsEqualToCString(value.stringref_value, "true", kZtStringOptionCompareCaseless);
                ZtExecValueRelease(value);
                return true;
            }
            ZtExecValueRelease(value);
            if (!RetryAfterErrorStop(line, column, code)) return false;
        }
    }
    // What EvalExprAsValueRef does once the expression's Eval has filled `x_slot` (consumed): the
    // conversion and, on failure, the code thrown.
    bool FinishEvalAsValueRef(ZtExecValue& x_slot, uint32_t code, ZtValueRef& r_value)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        if (HasError())
            ZtExecValueRelease(x_slot);
        else
            ZtExecValueConvert(*this, x_slot, kZtExecValueTypeValueRef, value);
        ZtExecValue finished;
        if (!FinishEvaluation(value, code, finished)) return false;
        r_value = finished.valueref_value;
        return true;
    }
    // The parameter's value as ZtParameter::EvalExecValue gives it; the caller releases the slot.
    bool EvalParameterWithDebug(ZtParameter* parameter, uint16_t line, uint16_t column, uint32_t code,
                                ZtExecValue& r_slot);
    // Puts the slot into the variable (mode "into"). The slot is consumed whatever the outcome; each
    // attempt stores a copy of it.
    bool SetVariableWithDebug(ZtVariableRef* variable, ZtExecValue& x_slot, uint16_t line, uint16_t column,
                              uint32_t code);

private:
    // After a failed attempt of a debugger-aware form: true, with the status back at 1, when the
    // debugger stopped and the attempt is to be repeated; otherwise the code is thrown and the
    // answer is false.
    bool RetryAfterErrorStop(uint16_t line, uint16_t column, uint32_t code);
    // Throws and releases on error; otherwise moves the slot to the caller.
    bool FinishEvaluation(ZtExecValue& x_value, uint32_t code, ZtExecValue& r_value)
    {
        if (HasError()) {
            ZtExecValueRelease(x_value);
            Throw(code);
            return false;
        }
        r_value = x_value;
        x_value = ZtExecValueMakeNone();
        return true;
    }

    template <typename Expression, typename T>
    bool EvalTyped(Expression* expression, uint32_t type, uint32_t code, T& r_value)
    {
        ZtExecValue value;
        if (!EvalExprAsType(expression, type, code, value)) return false;
        TakePayload(value, r_value);
        return true;
    }
    template <typename Expression, typename T>
    bool EvalNonEmpty(Expression* expression, uint32_t type, uint32_t code, T& r_value)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        expression->Eval(*this, value);
        if (HasError()) {
            ZtExecValueRelease(value);
            Throw(code);
            return false;
        }
        if (value.type == kZtExecValueTypeNone ||
            (ZtExecValueTypeIsValueRef(value.type) && ZtValueIsEmpty(value.valueref_value))) {
            ZtExecValueRelease(value);
            Throw(code);
            return false;
        }
        ZtExecValue converted;
        if (!ZtExecValueConvert(*this, value, type, converted)) {
            Throw(code);
            return false;
        }
        TakePayload(converted, r_value);
        return true;
    }

    static void TakePayload(const ZtExecValue& value, ZtValueRef& r)
    {
        r = value.valueref_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtBooleanRef& r)
    {
        r = value.booleanref_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtStringRef& r)
    {
        r = value.stringref_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtNameRef& r)
    {
        r = value.nameref_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtDataRef& r)
    {
        r = value.dataref_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtArrayRef& r)
    {
        r = value.arrayref_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtNumberRef& r)
    {
        r = value.numberref_value;
    }
    static void TakePayload(const ZtExecValue& value, uint32_t& r)
    {
        r = value.uint_value;
    }
    static void TakePayload(const ZtExecValue& value, int32_t& r)
    {
        r = value.int_value;
    }
    static void TakePayload(const ZtExecValue& value, bool& r)
    {
        r = value.bool_value;
    }
    static void TakePayload(const ZtExecValue& value, double& r)
    {
        r = value.double_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtNativeChar& r)
    {
        r = value.char_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtPoint& r)
    {
        r = value.point_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtColor& r)
    {
        r = value.color_value;
    }
    static void TakePayload(const ZtExecValue& value, ZtRectangle& r)
    {
        r = value.rectangle_value;
    }

    static uint32_t TypeOf(ZtValueRef)
    {
        return kZtExecValueTypeValueRef;
    }
    static uint32_t TypeOf(ZtBooleanRef)
    {
        return kZtExecValueTypeBooleanRef;
    }
    static uint32_t TypeOf(ZtStringRef)
    {
        return kZtExecValueTypeStringRef;
    }
    static uint32_t TypeOf(ZtNameRef)
    {
        return kZtExecValueTypeNameRef;
    }
    static uint32_t TypeOf(ZtDataRef)
    {
        return kZtExecValueTypeDataRef;
    }
    static uint32_t TypeOf(ZtArrayRef)
    {
        return kZtExecValueTypeArrayRef;
    }
    static uint32_t TypeOf(ZtNumberRef)
    {
        return kZtExecValueTypeNumberRef;
    }
    static uint32_t TypeOf(uint32_t)
    {
        return kZtExecValueTypeUInt;
    }
    static uint32_t TypeOf(int32_t)
    {
        return kZtExecValueTypeInt;
    }
    static uint32_t TypeOf(bool)
    {
        return kZtExecValueTypeBool;
    }
    static uint32_t TypeOf(double)
    {
        return kZtExecValueTypeDouble;
    }
    static uint32_t TypeOf(ZtNativeChar)
    {
        return kZtExecValueTypeChar;
    }
    static uint32_t TypeOf(ZtPoint)
    {
        return kZtExecValueTypePoint;
    }
    static uint32_t TypeOf(ZtColor)
    {
        return kZtExecValueTypeColor;
    }
    static uint32_t TypeOf(ZtRectangle)
    {
        return kZtExecValueTypeRectangle;
    }

    template <typename T> static T* RetainDefault(T* value)
    {
        return value != nullptr ? ZtRetain(value) : nullptr;
    }
    template <typename T> static T RetainDefault(T value)
    {
        return value;
    }

    bool StopUnless(bool allowed);
    // `bit` marks the slot in m_owned_delimiters.
    void SetDelimiter(ZtStringRef& x_slot, uint8_t bit, ZtStringRef delimiter);
    // Releases the delimiters marked in m_owned_delimiters.
    void ReleaseOwnedDelimiters();

    uint32_t m_status;
    ZtObject* m_object;
    uint32_t m_part_id;
    ZtBehaviorUse* m_behavior_use;
    ZtHandlerList* m_handler_list;
    ZtHandler* m_handler;
    ZtStringRef m_item_delimiter;
    ZtStringRef m_column_delimiter;
    ZtStringRef m_line_delimiter;
    ZtStringRef m_row_delimiter;
    uint16_t m_number_format_width;
    uint16_t m_number_format_maximum;
    uint16_t m_number_format_minimum;
    uint16_t m_century_cutoff;
    uint16_t m_line;
    uint16_t m_column;
    ZtStringOptions m_comparison_options;
    uint8_t m_flags;
    // The delimiters this context holds a reference to (bits 0 to 3: item, column, line, row). The
    // defaults are the library's constant strings, which outlive every context: a handler call
    // starts without taking references to them.
    uint8_t m_owned_delimiters;
};

// The free forms of the secure-mode guards, for exec operations of other modules.
bool ZtExecContextEnsureDiskAccessIsAllowed(ZtExecContext& context);
bool ZtExecContextEnsureNetworkAccessIsAllowed(ZtExecContext& context);
bool ZtExecContextEnsureProcessAccessIsAllowed(ZtExecContext& context);
bool ZtExecContextEnsurePrintingIsAllowed(ZtExecContext& context);
bool ZtExecContextEnsurePrivacyIsAllowed(ZtExecContext& context);

// ---- Global state of the running executions (main thread only).

// The context of the innermost running execution, or null. Handler calls and message sends set it
// for their duration and put the previous value back afterwards.
extern ZtExecContext* g_currentExecContext;

// The stack of running contexts, 100 entries at most, for the debugger and the engine's callers.
constexpr uint16_t kZtExecContextStackSize = 100;
extern ZtExecContext* ZtExecContextStack[kZtExecContextStackSize];
extern uint16_t ZtExecContextStackDepth;
// Pushes the context when there is room: the answer tells whether it was pushed, and the caller pops
// it at its end only then. A full stack lets the execution run all the same.
inline bool ZtExecContextStackPush(ZtExecContext* context)
{
    if (ZtExecContextStackDepth >= kZtExecContextStackSize) return false;
    ZtExecContextStack[ZtExecContextStackDepth++] = context;
    return true;
}
inline void ZtExecContextStackPop()
{
    if (ZtExecContextStackDepth == 0) return;
    ZtExecContextStack[--ZtExecContextStackDepth] = nullptr;
}
