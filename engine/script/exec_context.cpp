// The execution context, the context stack, and error reporting.

#include "engine/script/exec_context.h"

#include "engine/core/globals.h"
#include "engine/core/number_format.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/error_list.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

// Keeps the settings, status and position of a running execution and turns its failures into error
// entries. A context borrows the constant default delimiters and owns references only to those
// marked in a bit mask, which copying, resetting and destruction all go by. The result setters
// write to one engine-wide variable and leave the status alone, while the Throw methods write to
// the execution error list and set the error status. The debugger-aware loops rerun a failed
// operation after an error stop and otherwise end in Throw.
ZtExecContext* g_currentExecContext = nullptr;
// Only the entries below ZtExecContextStackDepth are in use; a pop sets its entry back to null.
ZtExecContext* ZtExecContextStack[kZtExecContextStackSize];
uint16_t ZtExecContextStackDepth = 0;

// ---- Construction.

namespace {

// A mask of 5 (1 + 4) releases the item and line delimiters and leaves the other two alone. The
// caller's mask is not changed, so a context that lives on must give it a new value afterwards.
void ReleaseDelimiters(uint8_t owned, ZtStringRef item, ZtStringRef column, ZtStringRef line, ZtStringRef row)
{
    if (owned == 0) return;
    if ((owned & 1) != 0) ZtValueRelease(item);
    if ((owned & 2) != 0) ZtValueRelease(column);
    if ((owned & 4) != 0) ZtValueRelease(line);
    if ((owned & 8) != 0) ZtValueRelease(row);
}

} // namespace

void ZtExecContext::InitDefault()
{
    // This has to come before the slots and the mask are overwritten: they still tell which
    // strings this context holds a reference to.
    ReleaseDelimiters(m_owned_delimiters, m_item_delimiter, m_column_delimiter, m_line_delimiter,
                      m_row_delimiter);
    m_owned_delimiters = 0;
    m_status = kZtExecStatusNormal;
    m_object = nullptr;
    m_part_id = 0;
    m_behavior_use = nullptr;
    m_handler_list = nullptr;
    m_handler = nullptr;
    // The constants are borrowed, not retained, which is why the mask stays 0.
    m_item_delimiter = kZtCommaString;
    m_column_delimiter = kZtTabString;
    m_line_delimiter = kZtLineEndString;
    m_row_delimiter = kZtLineEndString;
    m_number_format_width = 8;
    m_number_format_maximum = 6;
    m_number_format_minimum = 0;
    m_century_cutoff = 35;
    m_line = 0;
    m_column = 0;
    m_comparison_options = kZtStringOptionCompareCaselessNormalized;
    m_flags = 0;
}

// CopyFrom reads both members set here before it writes them. The mask of 0 keeps it from
// releasing delimiter slots that have no value yet, and the flags of 0 give it defined upper bits
// to keep.
ZtExecContext::ZtExecContext(const ZtExecContext& other) : m_flags(0), m_owned_delimiters(0)
{
    CopyFrom(other);
}

void ZtExecContext::CopyFrom(const ZtExecContext& other)
{
    if (&other == this) return;
    // Each delimiter the other holds a reference to gets one of this context's own.
    uint8_t owned = other.m_owned_delimiters;
    // Borrowed constants are not retained, so the mask taken over below matches exactly the
    // references held here.
    if ((owned & 1) != 0) ZtRetain(other.m_item_delimiter);
    if ((owned & 2) != 0) ZtRetain(other.m_column_delimiter);
    if ((owned & 4) != 0) ZtRetain(other.m_line_delimiter);
    if ((owned & 8) != 0) ZtRetain(other.m_row_delimiter);
    ReleaseDelimiters(m_owned_delimiters, m_item_delimiter, m_column_delimiter, m_line_delimiter,
                      m_row_delimiter);
    m_owned_delimiters = owned;
    m_status = other.m_status;
    m_object = other.m_object;
    m_part_id = other.m_part_id;
    m_behavior_use = other.m_behavior_use;
    m_handler_list = other.m_handler_list;
    m_handler = other.m_handler;
    m_item_delimiter = other.m_item_delimiter;
    m_column_delimiter = other.m_column_delimiter;
    m_line_delimiter = other.m_line_delimiter;
    m_row_delimiter = other.m_row_delimiter;
    m_number_format_width = other.m_number_format_width;
    m_number_format_maximum = other.m_number_format_maximum;
    m_number_format_minimum = other.m_number_format_minimum;
    m_century_cutoff = other.m_century_cutoff;
    m_line = other.m_line;
    m_column = other.m_column;
    m_comparison_options = other.m_comparison_options;
    // With own flags 0x15 and the other's 0x0A, 0x10 is kept and 0x0A taken over, giving 0x1A.
    m_flags = uint8_t((m_flags & ~kZtExecContextFlagsCopied) | (other.m_flags & kZtExecContextFlagsCopied));
}

// The mask and the slots stay as they were, which suits the destructor; a context that is used
// further would have to reset them.
void ZtExecContext::ReleaseOwnedDelimiters()
{
    ReleaseDelimiters(m_owned_delimiters, m_item_delimiter, m_column_delimiter, m_line_delimiter,
                      m_row_delimiter);
}

void ZtExecContext::SetDelimiter(ZtStringRef& x_slot, uint8_t bit, ZtStringRef delimiter)
{
    // Retained before the old one is released, so that setting the string the slot already owns
    // cannot destroy it in between.
    ZtRetain(delimiter);
    // A clear bit means that the slot holds a borrowed constant, which must not be released.
    if ((m_owned_delimiters & bit) != 0) ZtValueRelease(x_slot);
    x_slot = delimiter;
    m_owned_delimiters |= bit;
}

// The bit given here and in the next three setters has to be the one ReleaseDelimiters tests for
// the same slot: 1, 2, 4 and 8.
void ZtExecContext::SetItemDelimiter(ZtStringRef delimiter)
{
    SetDelimiter(m_item_delimiter, 1, delimiter);
}

void ZtExecContext::SetColumnDelimiter(ZtStringRef delimiter)
{
    SetDelimiter(m_column_delimiter, 2, delimiter);
}

void ZtExecContext::SetLineDelimiter(ZtStringRef delimiter)
{
    SetDelimiter(m_line_delimiter, 4, delimiter);
}

void ZtExecContext::SetRowDelimiter(ZtStringRef delimiter)
{
    SetDelimiter(m_row_delimiter, 8, delimiter);
}

bool ZtExecContext::FormatReal(double value, ZtStringRef& r_string) const
{
    return ZtUtilFormatRealAsString(value, m_number_format_width, m_number_format_maximum,
                                    m_number_format_minimum, r_string);
}

// ---- The result.

void ZtExecContext::SetTheResultToEmpty()
{
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
}

void ZtExecContext::SetTheResultToValue(ZtValueRef value)
{
    if (g_resultVariable == nullptr) return;
    ZtValueRef copy;
    // A null reference is stored as kZtNull. When the copy fails, the library's error is taken and
    // dropped, and the previous result and the status stay as they are.
    if (!ZtValueCopy(value != nullptr ? value : kZtNull, copy)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    g_resultVariable->SetValue(copy);
    ZtValueRelease(copy);
}

// A string that could not be made goes unnoticed here; TrySetTheResultToCString is the form that
// tells.
bool ZtExecContext::SetTheResultToCString(const char* text)
{
    TrySetTheResultToCString(text);
    return true;
}

// True means that the string was made, even when there is no result variable yet to hold it.
bool ZtExecContext::TrySetTheResultToCString(const char* text)
{
    ZtStringRef string;
    if (!ZtStringCreateWithCString(text, string)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return false;
    }
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(string);
    ZtValueRelease(string);
    return true;
}

// The result is stored as a number, so this context's number format is not applied here.
void ZtExecContext::SetTheResultToNumber(double value)
{
    ZtNumberRef number;
    if (!ZtNumberCreateWithReal(value, number)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(number);
    ZtValueRelease(number);
}

// ---- Secure mode.

bool ZtExecContext::StopUnless(bool allowed)
{
    // An allowed operation leaves the status untouched, so an earlier error is not wiped out by a
    // later check that passes.
    if (!allowed) m_status = kZtExecStatusError;
    return allowed;
}

bool ZtExecContext::EnsureDiskAccessIsAllowed()
{
    return StopUnless(ZtSecureModeCheckDisk(0, 0));
}

bool ZtExecContext::EnsureNetworkAccessIsAllowed()
{
    return StopUnless(ZtSecureModeCheckNetwork(0, 0));
}

bool ZtExecContext::EnsureProcessAccessIsAllowed()
{
    return StopUnless(ZtSecureModeCheckProcess(0, 0));
}

bool ZtExecContext::EnsurePrintingIsAllowed()
{
    return StopUnless(ZtSecureModeCheckPrinting(0, 0));
}

bool ZtExecContext::EnsurePrivacyIsAllowed()
{
    return StopUnless(ZtSecureModeCheckPrivacy(0, 0));
}

bool ZtExecContextEnsureDiskAccessIsAllowed(ZtExecContext& context)
{
    return context.EnsureDiskAccessIsAllowed();
}

bool ZtExecContextEnsureNetworkAccessIsAllowed(ZtExecContext& context)
{
    return context.EnsureNetworkAccessIsAllowed();
}

bool ZtExecContextEnsureProcessAccessIsAllowed(ZtExecContext& context)
{
    return context.EnsureProcessAccessIsAllowed();
}

bool ZtExecContextEnsurePrintingIsAllowed(ZtExecContext& context)
{
    return context.EnsurePrintingIsAllowed();
}

bool ZtExecContextEnsurePrivacyIsAllowed(ZtExecContext& context)
{
    return context.EnsurePrivacyIsAllowed();
}

// ---- Errors.

void ZtExecContext::Throw(uint32_t code, ZtValueRef hint)
{
    // The list may drop the entry, because it is locked or errors are suppressed, but the status
    // becomes an error all the same.
    ZtExecErrors.Add(code, m_line, m_column, hint);
    m_status = kZtExecStatusError;
}

void ZtExecContext::ThrowWithNumber(uint32_t code, uint32_t number)
{
    ZtExecErrors.AddWithNumber(code, m_line, m_column, number);
    m_status = kZtExecStatusError;
}

void ZtExecContext::ThrowUserError(ZtStringRef text)
{
    // The lock keeps errors thrown afterwards, while the failure travels outwards, from being
    // appended to the user's text.
    ZtExecErrors.SetText(text, true);
    m_status = kZtExecStatusError;
}

// ---- Debugger-aware evaluation.

bool ZtExecContext::RetryAfterErrorStop(uint16_t line, uint16_t column, uint32_t code)
{
    // Inside a "try" the error belongs to the try; locked error dialogs mean nobody is to be shown it.
    if (ZtDebuggerIsActive() && g_tryDepth <= 0 && !g_lockErrors &&
        ZtDebuggerErrorStop(*this, line, column, code)) {
        // The callers test HasError after each attempt, so a leftover error status would make a
        // successful repeat look failed.
        m_status = kZtExecStatusNormal;
        return true;
    }
    Throw(code);
    return false;
}

bool ZtExecContext::EvalParameterWithDebug(ZtParameter* parameter, uint16_t line, uint16_t column,
                                           uint32_t code, ZtExecValue& r_slot)
{
    // The number of repeats has no limit: the loop ends with a success or when RetryAfterErrorStop
    // declines and has thrown the code.
    for (;;) {
        ZtExecValue slot = ZtExecValueMakeNone();
        bool evaluated = parameter->EvalExecValue(*this, slot);
        // Both answers count: a true return with an error status is still a failure. The caller's
        // slot is written only on success.
        if (evaluated && !HasError()) {
            r_slot = slot;
            return true;
        }
        ZtExecValueRelease(slot);
        if (!RetryAfterErrorStop(line, column, code)) return false;
    }
}

bool ZtExecContext::SetVariableWithDebug(ZtVariableRef* variable, ZtExecValue& x_slot, uint16_t line,
                                         uint16_t column, uint32_t code)
{
    for (;;) {
        // The store consumes what it is given; the original stays for a repeated attempt.
        ZtExecValue copy = ZtExecValueMakeNone();
        // A failed copy skips the store and is handled like a failed store. After two error stops
        // and then a success, three copies have been tried and the original is released once.
        if (ZtExecValueCopy(x_slot, copy) && variable->SetFromExecValue(*this, copy, 0) && !HasError()) {
            ZtExecValueRelease(x_slot);
            return true;
        }
        if (!RetryAfterErrorStop(line, column, code)) {
            // Released on this path too, so the caller must not use or release the slot after the
            // call, whatever the answer.
            ZtExecValueRelease(x_slot);
            return false;
        }
    }
}
