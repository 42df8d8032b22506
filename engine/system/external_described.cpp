// Described externals: libraries that export "ZtExternalDescribe". Their handlers take variable
// handles and answer through a result variable; the interface record gives them typed access to
// engine values, variables, objects and the running script.

#include "engine/system/external_described.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/object_reference_text.h"
#include "engine/graphics/image/pixel_scale.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/system/externals.h"

// The variable handles a library holds: a reference count, the native text last fetched from it,
// and where its value lives.
class ZtExternalVariable
{
public:
    virtual ~ZtExternalVariable() { free(m_native); }
    virtual bool IsTemporary() const = 0;
    virtual bool OwnsValue() const = 0;
    // Borrowed; null for nothing.
    virtual ZtValueRef GetValue() = 0;
    // Takes a reference of its own.
    virtual void SetValue(ZtValueRef value) = 0;

    void Retain() { m_references += 1; }
    void Release()
    {
        if (--m_references == 0) delete this;
    }
    uint32_t GetReferenceCount() const { return m_references; }
    // The native buffer: replaced by every native fetch.
    char* KeepNative(char* text)
    {
        free(m_native);
        m_native = text;
        return text;
    }

private:
    uint32_t m_references = 1;
    char* m_native = nullptr;
};

namespace {

constexpr uint32_t kErrorExternalHandler = 634;
constexpr uint32_t kErrorExternalNotInitialized = 811;

class ZtExternalValueVariable : public ZtExternalVariable
{
public:
    explicit ZtExternalValueVariable(ZtValueRef value)
        : m_value(value != nullptr ? ZtValueRetain(value) : nullptr)
    {}
    ~ZtExternalValueVariable() override { ZtValueRelease(m_value); }
    bool IsTemporary() const override { return false; }
    bool OwnsValue() const override { return true; }
    ZtValueRef GetValue() override { return m_value; }
    void SetValue(ZtValueRef value) override
    {
        ZtValueRef held = value != nullptr ? ZtValueRetain(value) : nullptr;
        ZtValueRelease(m_value);
        m_value = held;
    }

private:
    ZtValueRef m_value;
};

class ZtExternalTemporaryVariable final : public ZtExternalValueVariable
{
public:
    using ZtExternalValueVariable::ZtExternalValueVariable;
    bool IsTemporary() const override { return true; }
};

class ZtExternalScriptVariable final : public ZtExternalVariable
{
public:
    explicit ZtExternalScriptVariable(ZtVariable* variable) : m_variable(variable) {}
    bool IsTemporary() const override { return false; }
    bool OwnsValue() const override { return false; }
    ZtValueRef GetValue() override { return m_variable != nullptr ? m_variable->GetValueRef() : nullptr; }
    void SetValue(ZtValueRef value) override
    {
        if (m_variable != nullptr) m_variable->SetValue(value != nullptr ? value : kZtEmptyString);
    }

private:
    ZtVariable* m_variable;
};

ZtExternal* s_currentExternal = nullptr;
ZtExternalVariable* s_externalIt = nullptr;
ZtExternalScriptVariable* s_resultVariable = nullptr;

ZtExecContext& Context()
{
    static ZtExecContext s_default;
    return g_currentExecContext != nullptr ? *g_currentExecContext : s_default;
}

void DropPendingError()
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// ---- Text forms and typed values.

uint32_t TextForm(ZtValueRef value, uint32_t options, ZtStringRef& r_text)
{
    if (value == nullptr || value == kZtNull) {
        r_text = ZtRetain(kZtEmptyString);
        return kZtExternalErrorNone;
    }
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeBoolean:
        r_text = ZtRetain(value == kZtTrue ? kZtTrueString : kZtFalseString);
        return kZtExternalErrorNone;
    case kZtValueTypeCodeString:
        r_text = ZtRetain(static_cast<ZtStringRef>(value));
        return kZtExternalErrorNone;
    case kZtValueTypeCodeName:
        r_text = ZtRetain(ZtNameGetString(static_cast<ZtNameRef>(value)));
        return kZtExternalErrorNone;
    case kZtValueTypeCodeArray:
        return kZtExternalErrorNotAString;
    case kZtValueTypeCodeData: {
        ZtDataRef data = static_cast<ZtDataRef>(value);
        return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(ZtDataGetBytePtr(data)),
                                             ZtDataGetLength(data), r_text)
                   ? kZtExternalErrorNone
                   : kZtExternalErrorOutOfMemory;
    }
    case kZtValueTypeCodeNumber: {
        double number = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value));
        bool made = false;
        switch (options & kZtExternalOptionNumberFormatMask) {
        case kZtExternalOptionNumberFormatFixed:
            made = ZtStringFormat(r_text, "%f", number);
            break;
        case kZtExternalOptionNumberFormatExponential:
            made = ZtStringFormat(r_text, "%e", number);
            break;
        case kZtExternalOptionNumberFormatGeneral:
            made = ZtStringFormat(r_text, "%0.16g", number);
            break;
        default:
            made = Context().FormatReal(number, r_text);
            break;
        }
        return made ? kZtExternalErrorNone : kZtExternalErrorOutOfMemory;
    }
    default: {
        ZtStringRef text = nullptr;
        if (!Context().ConvertToString(value, text)) {
            DropPendingError();
            return kZtExternalErrorNotAString;
        }
        r_text = text;
        return kZtExternalErrorNone;
    }
    }
}

bool OctalsOn(uint32_t options)
{
    switch (options & kZtExternalOptionOctalMask) {
    case kZtExternalOptionOctalOn:
        return true;
    case kZtExternalOptionOctalOff:
        return false;
    default:
        return Context().GetConvertOctals();
    }
}

bool CaseSensitive(uint32_t options)
{
    switch (options & kZtExternalOptionCaseMask) {
    case kZtExternalOptionCaseSensitive:
        return true;
    case kZtExternalOptionCaseInsensitive:
        return false;
    default:
        return Context().GetCaseSensitive();
    }
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads an optional sign, then hexadecimal (0x), octal (leading 0 when on) or decimal digits, the
// decimal ones optionally followed by a fraction of zeros. The magnitude in 64 bits.
uint32_t ParseInteger(const std::string& text, bool octals, bool& r_negative, uint64_t& r_magnitude,
                      size_t& x_at)
{
    size_t at = x_at;
    while (at < text.size() && IsSpace(text[at]))
        at += 1;
    r_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) r_negative = text[at++] == '-';
    uint32_t base = 10;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    } else if (octals && at < text.size() && text[at] == '0') {
        base = 8;
    }
    size_t digits_from = at;
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; at < text.size(); ++at) {
        char c = text[at];
        uint32_t digit = c >= '0' && c <= '9'   ? uint32_t(c - '0')
                         : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                                                : 99;
        if (digit >= base) break;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull) overflow = true;
    }
    if (at == digits_from) return kZtExternalErrorNotANumber;
    if (base == 10 && at < text.size() && text[at] == '.') {
        at += 1;
        if (at >= text.size()) return kZtExternalErrorNotANumber;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            if (text[at] != '0') return kZtExternalErrorNotAnInteger;
        }
    }
    x_at = at;
    r_magnitude = magnitude;
    return overflow ? kZtExternalErrorNumericOverflow : kZtExternalErrorNone;
}

uint32_t TrailingSpaceOnly(const std::string& text, size_t at)
{
    for (; at < text.size(); ++at) {
        if (!IsSpace(text[at])) return kZtExternalErrorNotANumber;
    }
    return kZtExternalErrorNone;
}

std::string Native(ZtStringRef text)
{
    ZtNativeChar* bytes = nullptr;
    uint32_t count = 0;
    if (!ZtStringConvertToNative(text, bytes, count)) {
        DropPendingError();
        return std::string();
    }
    std::string native(reinterpret_cast<const char*>(bytes), count);
    ZtMemoryDeallocate(bytes);
    return native;
}

uint32_t FetchInteger(ZtValueRef value, uint32_t options, bool cardinal, void* r_value)
{
    int64_t result = 0;
    if (value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeNumber) {
        double number = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value));
        double nearest = std::nearbyint(number);
        if (!(std::fabs(number - nearest) <= 0x5p-51)) return kZtExternalErrorNotAnInteger;
        if (nearest < (cardinal ? 0.0 : -2147483648.0) || nearest > (cardinal ? 4294967295.0 : 2147483647.0))
            return kZtExternalErrorNumericOverflow;
        result = int64_t(nearest);
    } else {
        ZtStringRef text = nullptr;
        uint32_t error = TextForm(value, options, text);
        if (error != kZtExternalErrorNone) return error;
        std::string native = Native(text);
        ZtValueRelease(text);
        bool negative = false;
        uint64_t magnitude = 0;
        size_t at = 0;
        error = ParseInteger(native, OctalsOn(options), negative, magnitude, at);
        if (error == kZtExternalErrorNone) error = TrailingSpaceOnly(native, at);
        if (error != kZtExternalErrorNone) return error;
        if (negative && cardinal && magnitude != 0) return kZtExternalErrorNumericOverflow;
        if (!cardinal && magnitude > (negative ? 2147483648ull : 2147483647ull))
            return kZtExternalErrorNumericOverflow;
        result = negative ? -int64_t(magnitude) : int64_t(magnitude);
    }
    if (cardinal) {
        *static_cast<uint32_t*>(r_value) = uint32_t(result);
    } else {
        *static_cast<int32_t*>(r_value) = int32_t(result);
    }
    return kZtExternalErrorNone;
}

uint32_t FetchReal(ZtValueRef value, uint32_t options, double& r_value)
{
    if (value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeNumber) {
        r_value = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value));
        return kZtExternalErrorNone;
    }
    ZtStringRef text = nullptr;
    uint32_t error = TextForm(value, options, text);
    if (error != kZtExternalErrorNone) return error;
    std::string native = Native(text);
    ZtValueRelease(text);
    size_t at = 0;
    while (at < native.size() && IsSpace(native[at]))
        at += 1;
    size_t sign = at < native.size() && (native[at] == '+' || native[at] == '-') ? 1 : 0;
    bool hexadecimal = at + sign + 1 < native.size() && native[at + sign] == '0' &&
                       (native[at + sign + 1] == 'x' || native[at + sign + 1] == 'X');
    bool octal = !hexadecimal && OctalsOn(options) && at + sign + 1 < native.size() &&
                 native[at + sign] == '0' && native[at + sign + 1] >= '0' && native[at + sign + 1] <= '7';
    if (hexadecimal || octal) {
        bool negative = false;
        uint64_t magnitude = 0;
        error = ParseInteger(native, octal, negative, magnitude, at);
        if (error == kZtExternalErrorNone) error = TrailingSpaceOnly(native, at);
        if (error != kZtExternalErrorNone) return error;
        r_value = negative ? -double(magnitude) : double(magnitude);
        return kZtExternalErrorNone;
    }
    std::string number = native.substr(at, 383);
    if (number.empty()) return kZtExternalErrorNotANumber;
    char* end = nullptr;
    errno = 0;
    double real = strtod(number.c_str(), &end);
    if (end == number.c_str()) return kZtExternalErrorNotANumber;
    error = TrailingSpaceOnly(native, at + size_t(end - number.c_str()));
    if (error != kZtExternalErrorNone) return error;
    r_value = real;
    return kZtExternalErrorNone;
}

// A value made from the typed value the library gives.
uint32_t MakeValue(uint32_t options, const void* value, ZtValueRef& r_value)
{
    if (value == nullptr) return kZtExternalErrorNoValue;
    bool made = false;
    switch (options & 0xFF) {
    case kZtExternalValueVariable: {
        ZtExternalVariable* other = *static_cast<ZtExternalVariable* const*>(value);
        if (other == nullptr) return kZtExternalErrorNoVariable;
        ZtValueRef held = other->GetValue();
        r_value = ZtValueRetain(held != nullptr ? held : kZtEmptyString);
        return kZtExternalErrorNone;
    }
    case kZtExternalValueBoolean:
        r_value = ZtValueRetain(*static_cast<const bool*>(value) ? kZtTrue : kZtFalse);
        return kZtExternalErrorNone;
    case kZtExternalValueInteger: {
        ZtNumberRef number = nullptr;
        made = ZtNumberCreateWithInteger(*static_cast<const int32_t*>(value), number);
        r_value = number;
        break;
    }
    case kZtExternalValueCardinal: {
        ZtNumberRef number = nullptr;
        made = ZtNumberCreateWithUnsignedInteger(*static_cast<const uint32_t*>(value), number);
        r_value = number;
        break;
    }
    case kZtExternalValueReal: {
        ZtNumberRef number = nullptr;
        made = ZtNumberCreateWithReal(*static_cast<const double*>(value), number);
        r_value = number;
        break;
    }
    case kZtExternalValueNativeChars:
    case kZtExternalValueUtf8Chars:
    case kZtExternalValueUtf16Chars: {
        const ZtExternalChars& chars = *static_cast<const ZtExternalChars*>(value);
        ZtStringRef string = nullptr;
        uint32_t type = options & 0xFF;
        if (type == kZtExternalValueUtf16Chars) {
            made = ZtStringCreateWithChars(static_cast<const ZtChar*>(chars.buffer), chars.length, string);
        } else {
            made = ZtStringCreateWithBytes(chars.buffer, chars.length,
                                           type == kZtExternalValueUtf8Chars ? kZtStringEncodingUTF8
                                                                             : kZtStringEncodingNative,
                                           false, string);
        }
        r_value = string;
        break;
    }
    case kZtExternalValueNativeCString:
    case kZtExternalValueUtf8CString: {
        const char* text = *static_cast<const char* const*>(value);
        if (text == nullptr) text = "";
        ZtStringRef string = nullptr;
        made = ZtStringCreateWithBytes(
            text, uint32_t(strlen(text)),
            (options & 0xFF) == kZtExternalValueUtf8CString ? kZtStringEncodingUTF8 : kZtStringEncodingNative,
            false, string);
        r_value = string;
        break;
    }
    case kZtExternalValueUtf16CString: {
        const ZtChar* text = *static_cast<const ZtChar* const*>(value);
        ZtStringRef string = nullptr;
        made =
            text != nullptr ? ZtStringCreateWithWString(text, string) : ZtStringCopy(kZtEmptyString, string);
        r_value = string;
        break;
    }
    case kZtExternalValueNativeChar: {
        ZtStringRef string = nullptr;
        made = ZtStringCreateWithNativeChars(static_cast<const ZtNativeChar*>(value), 1, string);
        r_value = string;
        break;
    }
    default:
        return kZtExternalErrorInvalidValueType;
    }
    if (!made) {
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    return kZtExternalErrorNone;
}

char* MallocBytes(const void* bytes, size_t count, size_t terminator)
{
    char* copy = static_cast<char*>(malloc(count + terminator));
    if (copy == nullptr) return nullptr;
    if (count > 0) memcpy(copy, bytes, count);
    memset(copy + count, 0, terminator);
    return copy;
}

uint32_t FetchText(ZtExternalVariable* variable, uint32_t options, void* r_value)
{
    ZtStringRef text = nullptr;
    uint32_t error = TextForm(variable->GetValue(), options, text);
    if (error != kZtExternalErrorNone) return error;
    uint32_t type = options & 0xFF;
    char* bytes = nullptr;
    uint32_t count = 0;
    if (type == kZtExternalValueNativeChars || type == kZtExternalValueNativeCString ||
        type == kZtExternalValueNativeChar) {
        std::string native = Native(text);
        ZtValueRelease(text);
        if (type == kZtExternalValueNativeChar) {
            *static_cast<char*>(r_value) = native.empty() ? '\0' : native[0];
            return kZtExternalErrorNone;
        }
        if (type == kZtExternalValueNativeCString && native.find('\0') != std::string::npos)
            return kZtExternalErrorNotACString;
        bytes = variable->KeepNative(MallocBytes(native.data(), native.size(), 1));
        if (bytes == nullptr) return kZtExternalErrorOutOfMemory;
        if (type == kZtExternalValueNativeChars) {
            *static_cast<ZtExternalChars*>(r_value) = ZtExternalChars{bytes, uint32_t(native.size())};
        } else {
            *static_cast<char**>(r_value) = bytes;
        }
        return kZtExternalErrorNone;
    }
    if (type == kZtExternalValueUtf8Chars || type == kZtExternalValueUtf8CString) {
        char* utf8 = nullptr;
        bool made = ZtStringConvertToUTF8(text, utf8, count);
        ZtValueRelease(text);
        if (!made) {
            DropPendingError();
            return kZtExternalErrorOutOfMemory;
        }
        bytes = MallocBytes(utf8, count, 1);
        ZtMemoryDeallocate(utf8);
        if (bytes == nullptr) return kZtExternalErrorOutOfMemory;
        if (type == kZtExternalValueUtf8Chars) {
            *static_cast<ZtExternalChars*>(r_value) = ZtExternalChars{bytes, count};
        } else {
            *static_cast<char**>(r_value) = bytes;
        }
        return kZtExternalErrorNone;
    }
    // UTF-16.
    count = ZtStringGetLength(text);
    std::vector<ZtChar> units(count + 1, 0);
    ZtStringGetChars(text, ZtRange{0, count}, units.data());
    ZtValueRelease(text);
    bytes = MallocBytes(units.data(), size_t(count) * sizeof(ZtChar), sizeof(ZtChar));
    if (bytes == nullptr) return kZtExternalErrorOutOfMemory;
    if (type == kZtExternalValueUtf16Chars) {
        *static_cast<ZtExternalChars*>(r_value) = ZtExternalChars{bytes, count};
    } else {
        *static_cast<ZtChar**>(r_value) = reinterpret_cast<ZtChar*>(bytes);
    }
    return kZtExternalErrorNone;
}

bool IsEmptyValue(ZtValueRef value)
{
    if (value == nullptr || value == kZtNull) return true;
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeString:
        return ZtStringIsEmpty(static_cast<ZtStringRef>(value));
    case kZtValueTypeCodeName:
        return ZtNameIsEmpty(static_cast<ZtNameRef>(value));
    default:
        return false;
    }
}

bool IsArrayValue(ZtValueRef value)
{
    return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeArray;
}

// The key of a key operation as a name (value types 6 and 8 only).
uint32_t KeyName(uint32_t options, const void* key, ZtNameRef& r_name)
{
    uint32_t type = options & 0xFF;
    if (type != kZtExternalValueNativeCString && type != kZtExternalValueUtf8CString)
        return kZtExternalErrorInvalidValueType;
    if (key == nullptr) return kZtExternalErrorNoValue;
    const char* text = *static_cast<const char* const*>(key);
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithBytes(text != nullptr ? text : "", text != nullptr ? uint32_t(strlen(text)) : 0,
                                 type == kZtExternalValueUtf8CString ? kZtStringEncodingUTF8
                                                                     : kZtStringEncodingNative,
                                 false, string) ||
        !ZtNameCreateAndRelease(string, r_name)) {
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    return kZtExternalErrorNone;
}

// ---- The interface functions.

// A library's callback on its way to the main thread.
struct MainThreadCall
{
    void (*callback)(void*);
    void* context;
    bool cancel_aware;
};

// A blocking post's record lives on the poster's stack until the post returns.
void RunBlockingCall(void* context, bool cancelled)
{
    MainThreadCall* call = static_cast<MainThreadCall*>(context);
    if (!cancelled || call->cancel_aware) call->callback(call->context);
}

// A queued post's record is freed here, whether it runs or the queue shuts down.
void RunQueuedCall(void* context, bool cancelled)
{
    RunBlockingCall(context, cancelled);
    delete static_cast<MainThreadCall*>(context);
}

uint32_t RunOnMainThread(void (*callback)(void*), void* context, uint32_t flags)
{
    if ((flags == 0x10 || flags == 0x20) && callback != nullptr) {
        callback(context);
        return kZtExternalErrorNone;
    }
    if ((flags & 5) == 0) return kZtExternalErrorNotImplemented;
    if (callback == nullptr) return kZtExternalErrorNoValue;
    bool block = (flags & 1) == 0;
    bool safe = (flags & 4) == 0;
    bool cancel_aware = (flags & 2) != 0;
    if (block) {
        MainThreadCall call{callback, context, cancel_aware};
        return ZtNotifyPost(RunBlockingCall, &call, true, safe, cancel_aware) ? kZtExternalErrorNone
                                                                              : kZtExternalErrorOutOfMemory;
    }
    MainThreadCall* call = new (std::nothrow) MainThreadCall{callback, context, cancel_aware};
    if (call == nullptr) return kZtExternalErrorOutOfMemory;
    // Posted cancel-aware, so that the record is freed however its post ends.
    if (!ZtNotifyPost(RunQueuedCall, call, false, safe, true)) {
        delete call;
        return kZtExternalErrorOutOfMemory;
    }
    return kZtExternalErrorNone;
}

uint32_t ContextQueryValue(uint32_t query, uint32_t options, void* r_result);

uint32_t ContextQuery(uint32_t query, void* r_result)
{
    if (query >= 8 && query <= 11) return ContextQueryValue(query, kZtExternalValueNativeChar, r_result);
    return ContextQueryValue(query, kZtExternalValueVariable, r_result);
}

uint32_t VariableCreate(ZtExternalVariableRef* r_variable)
{
    if (r_variable == nullptr) return kZtExternalErrorNoVariable;
    ZtExternalVariable* variable = new (std::nothrow) ZtExternalTemporaryVariable(kZtEmptyString);
    if (variable == nullptr) return kZtExternalErrorOutOfMemory;
    *r_variable = variable;
    return kZtExternalErrorNone;
}

uint32_t VariableRetain(ZtExternalVariableRef variable)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    variable->Retain();
    return kZtExternalErrorNone;
}

uint32_t VariableRelease(ZtExternalVariableRef variable)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    variable->Release();
    return kZtExternalErrorNone;
}

uint32_t VariableQuery(ZtExternalVariableRef variable, uint32_t query, void* r_result)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    if (r_result == nullptr) return kZtExternalErrorNoValue;
    ZtValueRef value = variable->GetValue();
    switch (query) {
    case 1:
        *static_cast<bool*>(r_result) = variable->IsTemporary();
        return kZtExternalErrorNone;
    case 2:
        *static_cast<bool*>(r_result) = variable->OwnsValue();
        return kZtExternalErrorNone;
    case 3: {
        uint32_t kind = 0;
        if (value == nullptr || value == kZtNull) {
            kind = 1;
        } else {
            switch (ZtValueGetTypeCode(value)) {
            case kZtValueTypeCodeBoolean:
            case kZtValueTypeCodeName:
            case kZtValueTypeCodeString:
            case kZtValueTypeCodeData:
                kind = 1;
                break;
            case kZtValueTypeCodeNumber:
                kind = 2;
                break;
            case kZtValueTypeCodeArray:
                kind = 4;
                break;
            default:
                break;
            }
        }
        *static_cast<uint32_t*>(r_result) = kind;
        return kZtExternalErrorNone;
    }
    case 4:
        *static_cast<uint32_t*>(r_result) = variable->IsTemporary() ? variable->GetReferenceCount() : 0;
        return kZtExternalErrorNone;
    case 5:
        *static_cast<bool*>(r_result) = IsArrayValue(value) || IsEmptyValue(value);
        return kZtExternalErrorNone;
    case 6: {
        bool sequence = IsEmptyValue(value);
        if (IsArrayValue(value)) {
            ZtArrayRef array = static_cast<ZtArrayRef>(value);
            uint32_t count = ZtArrayGetCount(array);
            sequence = true;
            for (uint32_t i = 1; i <= count && sequence; ++i) {
                ZtStringRef digits = nullptr;
                ZtNameRef key = nullptr;
                ZtValueRef element = nullptr;
                sequence = ZtStringFormat(digits, "%u", i) && ZtNameCreateAndRelease(digits, key) &&
                           ZtArrayFetchValue(array, false, key, element);
                ZtValueRelease(key);
            }
            DropPendingError();
        }
        *static_cast<bool*>(r_result) = sequence;
        return kZtExternalErrorNone;
    }
    case 7:
        *static_cast<bool*>(r_result) = IsEmptyValue(value);
        return kZtExternalErrorNone;
    default:
        return kZtExternalErrorInvalidVariableQuery;
    }
}

uint32_t VariableClear(ZtExternalVariableRef variable)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    variable->SetValue(kZtEmptyString);
    return kZtExternalErrorNone;
}

uint32_t VariableExchange(ZtExternalVariableRef first, ZtExternalVariableRef second)
{
    if (first == nullptr || second == nullptr) return kZtExternalErrorNoVariable;
    ZtValueRef a = first->GetValue() != nullptr ? ZtValueRetain(first->GetValue()) : nullptr;
    ZtValueRef b = second->GetValue() != nullptr ? ZtValueRetain(second->GetValue()) : nullptr;
    first->SetValue(b);
    second->SetValue(a);
    ZtValueRelease(a);
    ZtValueRelease(b);
    return kZtExternalErrorNone;
}

uint32_t VariableStore(ZtExternalVariableRef variable, uint32_t options, const void* value)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    ZtValueRef made = nullptr;
    uint32_t error = MakeValue(options, value, made);
    if (error != kZtExternalErrorNone) return error;
    variable->SetValue(made);
    ZtValueRelease(made);
    return kZtExternalErrorNone;
}

uint32_t VariableFetch(ZtExternalVariableRef variable, uint32_t options, void* r_value)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    if (r_value == nullptr) return kZtExternalErrorNoValue;
    ZtValueRef value = variable->GetValue();
    switch (options & 0xFF) {
    case kZtExternalValueVariable: {
        ZtExternalVariable* target = *static_cast<ZtExternalVariable**>(r_value);
        if (target == nullptr) return kZtExternalErrorNoVariable;
        target->SetValue(value != nullptr ? value : kZtEmptyString);
        return kZtExternalErrorNone;
    }
    case kZtExternalValueBoolean: {
        if (value == kZtTrue || value == kZtFalse) {
            *static_cast<bool*>(r_value) = value == kZtTrue;
            return kZtExternalErrorNone;
        }
        ZtStringRef text = nullptr;
        uint32_t error = TextForm(value, options, text);
        if (error != kZtExternalErrorNone) return error;
        bool is_true = ZtStringIsEqualToCString(text, "true", kZtStringOptionCompareCaseless);
        bool is_false = ZtStringIsEqualToCString(text, "false", kZtStringOptionCompareCaseless);
        ZtValueRelease(text);
        if (!is_true && !is_false) return kZtExternalErrorNotABoolean;
        *static_cast<bool*>(r_value) = is_true;
        return kZtExternalErrorNone;
    }
    case kZtExternalValueInteger:
        return FetchInteger(value, options, false, r_value);
    case kZtExternalValueCardinal:
        return FetchInteger(value, options, true, r_value);
    case kZtExternalValueReal:
        return FetchReal(value, options, *static_cast<double*>(r_value));
    case kZtExternalValueNativeChars:
    case kZtExternalValueNativeCString:
    case kZtExternalValueUtf8Chars:
    case kZtExternalValueUtf8CString:
    case kZtExternalValueUtf16Chars:
    case kZtExternalValueUtf16CString:
    case kZtExternalValueNativeChar:
        return FetchText(variable, options, r_value);
    default:
        return kZtExternalErrorInvalidValueType;
    }
}

uint32_t VariableAppend(ZtExternalVariableRef variable, uint32_t options, const void* value)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    if (IsArrayValue(variable->GetValue())) return kZtExternalErrorNotAString;
    ZtValueRef made = nullptr;
    uint32_t error = MakeValue(options, value, made);
    if (error != kZtExternalErrorNone) return error;
    ZtStringRef head = nullptr;
    ZtStringRef tail = nullptr;
    error = TextForm(variable->GetValue(), options, head);
    if (error == kZtExternalErrorNone) error = TextForm(made, options, tail);
    ZtValueRelease(made);
    ZtStringRef joined = nullptr;
    if (error == kZtExternalErrorNone && !ZtStringCreateWithStrings(joined, head, tail)) {
        DropPendingError();
        error = kZtExternalErrorOutOfMemory;
    }
    ZtValueRelease(head);
    ZtValueRelease(tail);
    if (error != kZtExternalErrorNone) return error;
    variable->SetValue(joined);
    ZtValueRelease(joined);
    return kZtExternalErrorNone;
}

uint32_t Reserved()
{
    return kZtExternalErrorNotImplemented;
}

uint32_t CountKeys(ZtExternalVariableRef variable, uint32_t* r_count)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    if (r_count == nullptr) return kZtExternalErrorNoValue;
    ZtValueRef value = variable->GetValue();
    if (IsEmptyValue(value)) {
        *r_count = 0;
        return kZtExternalErrorNone;
    }
    if (!IsArrayValue(value)) return kZtExternalErrorNotAnArray;
    *r_count = ZtArrayGetCount(static_cast<ZtArrayRef>(value));
    return kZtExternalErrorNone;
}

uint32_t IterateKeys(ZtExternalVariableRef variable, uint32_t* x_iterator, uint32_t options, void* r_key,
                     ZtExternalVariableRef* r_element)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    if (x_iterator == nullptr) return kZtExternalErrorNoIterator;
    ZtValueRef value = variable->GetValue();
    if (IsEmptyValue(value)) {
        *x_iterator = 0;
        return kZtExternalErrorNone;
    }
    if (!IsArrayValue(value)) return kZtExternalErrorNotAnArray;
    uint32_t type = options & 0xFF;
    if (type > kZtExternalValueNativeCString && type != kZtExternalValueUtf8CString)
        return kZtExternalErrorInvalidValueType;
    uint32_t cursor = *x_iterator;
    ZtNameRef key = nullptr;
    ZtValueRef element = nullptr;
    if (!ZtArrayIterate(static_cast<ZtArrayRef>(value), cursor, key, element)) {
        if (cursor != kZtArrayIterateFailed) return kZtExternalErrorNone;
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return kZtExternalErrorOutOfMemory;
    }
    if (r_element != nullptr) {
        ZtExternalVariable* copy = new (std::nothrow) ZtExternalTemporaryVariable(element);
        if (copy == nullptr) return kZtExternalErrorOutOfMemory;
        *r_element = copy;
    }
    if (r_key != nullptr) {
        // The key goes out through a temporary holding it, in the requested type.
        ZtExternalTemporaryVariable holder(ZtNameGetString(key));
        ZtExternalVariable* target =
            type == kZtExternalValueVariable ? *static_cast<ZtExternalVariable**>(r_key) : nullptr;
        uint32_t error =
            type == kZtExternalValueVariable
                ? (target != nullptr ? (target->SetValue(ZtNameGetString(key)), kZtExternalErrorNone)
                                     : kZtExternalErrorNoVariable)
                : VariableFetch(&holder, options, r_key);
        if (error != kZtExternalErrorNone) return error;
        if (type == kZtExternalValueNativeChars || type == kZtExternalValueNativeCString) {
            // The holder's buffer goes with it: hand the library a copy it frees.
            void* out = r_key;
            const char* native = type == kZtExternalValueNativeCString
                                     ? *static_cast<char**>(out)
                                     : static_cast<const char*>(static_cast<ZtExternalChars*>(out)->buffer);
            uint32_t length = type == kZtExternalValueNativeCString
                                  ? uint32_t(strlen(native))
                                  : static_cast<ZtExternalChars*>(out)->length;
            char* copy = MallocBytes(native, length, 1);
            if (copy == nullptr) return kZtExternalErrorOutOfMemory;
            if (type == kZtExternalValueNativeCString) {
                *static_cast<char**>(out) = copy;
            } else {
                static_cast<ZtExternalChars*>(out)->buffer = copy;
            }
        }
    }
    *x_iterator = cursor;
    return kZtExternalErrorNone;
}

uint32_t RemoveKey(ZtExternalVariableRef variable, uint32_t options, const void* key)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    ZtValueRef value = variable->GetValue();
    if (!IsArrayValue(value)) return kZtExternalErrorFailed;
    ZtNameRef name = nullptr;
    uint32_t error = KeyName(options, key, name);
    if (error != kZtExternalErrorNone) return error;
    ZtArrayRef copy = nullptr;
    bool removed = ZtArrayMutableCopy(static_cast<ZtArrayRef>(value), copy) &&
                   ZtArrayRemoveValue(copy, CaseSensitive(options), name) &&
                   ZtArrayGetCount(copy) < ZtArrayGetCount(static_cast<ZtArrayRef>(value));
    ZtValueRelease(name);
    if (removed) variable->SetValue(copy);
    ZtValueRelease(copy);
    DropPendingError();
    return removed ? kZtExternalErrorNone : kZtExternalErrorFailed;
}

uint32_t LookupKey(ZtExternalVariableRef variable, uint32_t options, const void* key, bool create,
                   ZtExternalVariableRef* r_element)
{
    if (variable == nullptr) return kZtExternalErrorNoVariable;
    if (r_element == nullptr) return kZtExternalErrorNoValue;
    ZtValueRef value = variable->GetValue();
    if (!IsArrayValue(value) && !(create && IsEmptyValue(value))) {
        if (!IsEmptyValue(value)) return kZtExternalErrorNotAnArray;
        *r_element = nullptr;
        return kZtExternalErrorNone;
    }
    ZtNameRef name = nullptr;
    uint32_t error = KeyName(options, key, name);
    if (error != kZtExternalErrorNone) return error;
    bool case_sensitive = CaseSensitive(options);
    ZtValueRef element = nullptr;
    bool found = IsArrayValue(value) &&
                 ZtArrayFetchValue(static_cast<ZtArrayRef>(value), case_sensitive, name, element);
    if (!found && create) {
        ZtArrayRef copy = nullptr;
        bool made = IsArrayValue(value) ? ZtArrayMutableCopy(static_cast<ZtArrayRef>(value), copy)
                                        : ZtArrayCreateMutable(copy);
        made = made && ZtArrayStoreValue(copy, case_sensitive, name, kZtEmptyString);
        if (!made) {
            ZtValueRelease(copy);
            ZtValueRelease(name);
            DropPendingError();
            return kZtExternalErrorOutOfMemory;
        }
        variable->SetValue(copy);
        ZtValueRelease(copy);
        element = kZtEmptyString;
        found = true;
    }
    ZtValueRelease(name);
    if (!found) {
        *r_element = nullptr;
        return kZtExternalErrorNone;
    }
    ZtExternalVariable* copy = new (std::nothrow) ZtExternalTemporaryVariable(element);
    if (copy == nullptr) return kZtExternalErrorOutOfMemory;
    *r_element = copy;
    return kZtExternalErrorNone;
}

uint32_t ObjectResolve(const char* reference, ZtExternalObjectRef* r_object)
{
    if (reference == nullptr) return kZtExternalErrorNoObjectReference;
    if (r_object == nullptr) return kZtExternalErrorNoValue;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(reference, uint32_t(strlen(reference)), kZtStringEncodingUTF8, false,
                                 text)) {
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    ZtObject* object = nullptr;
    bool resolved = ZtInterfaceEvalObjectOfString(Context(), text, object) && object != nullptr;
    ZtValueRelease(text);
    if (!resolved) return kZtExternalErrorNoObject;
    ZtObjectHandle* handle = object->GetHandle();
    if (handle == nullptr) return kZtExternalErrorOutOfMemory;
    handle->Retain();
    *r_object = handle;
    return kZtExternalErrorNone;
}

uint32_t ObjectExists(ZtExternalObjectRef object, bool* r_exists)
{
    if (object == nullptr) return kZtExternalErrorNoObjectHandle;
    if (r_exists == nullptr) return kZtExternalErrorNoValue;
    *r_exists = object->IsValid();
    return kZtExternalErrorNone;
}

uint32_t ObjectRetain(ZtExternalObjectRef object)
{
    if (object == nullptr) return kZtExternalErrorNoObjectHandle;
    object->Retain();
    return kZtExternalErrorNone;
}

uint32_t ObjectRelease(ZtExternalObjectRef object)
{
    if (object == nullptr) return kZtExternalErrorNoObjectHandle;
    object->Release();
    return kZtExternalErrorNone;
}

uint32_t ObjectDispatch(ZtExternalObjectRef object, bool function, const char* message,
                        ZtExternalVariableRef* arguments, uint32_t count, uint32_t* r_status)
{
    if (object == nullptr) return kZtExternalErrorNoObjectHandle;
    if (message == nullptr) return kZtExternalErrorNoObjectMessage;
    if (arguments == nullptr && count > 0) return kZtExternalErrorNoObjectArguments;
    if (!object->IsValid()) return kZtExternalErrorObjectDeleted;
    ZtStringRef text = nullptr;
    ZtNameRef name = nullptr;
    if (!ZtStringCreateWithBytes(message, uint32_t(strlen(message)), kZtStringEncodingUTF8, false, text) ||
        !ZtNameCreateAndRelease(text, name)) {
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    std::vector<ZtValueRef> values;
    for (uint32_t i = 0; i < count; ++i) {
        ZtValueRef value = arguments[i] != nullptr ? arguments[i]->GetValue() : nullptr;
        values.push_back(value != nullptr ? value : kZtEmptyString);
    }
    bool made = true;
    ZtParameter* parameters = count > 0 ? ZtParameter::CreateChain(values.data(), count, made) : nullptr;
    if (!made) {
        ZtValueRelease(name);
        return kZtExternalErrorOutOfMemory;
    }
    uint32_t status =
        object->Get()->Dispatch(function ? kZtHandlerTypeFunction : kZtHandlerTypeMessage, name, parameters);
    delete parameters;
    ZtValueRelease(name);
    if (r_status != nullptr) {
        switch (status) {
        case kZtExecStatusError:
            *r_status = 3;
            break;
        case kZtExecStatusPassed:
            *r_status = 2;
            break;
        case kZtExecStatusNotHandled:
        case kZtExecStatusHandlerNotFound:
            *r_status = 1;
            break;
        default:
            *r_status = g_exitToTop ? 4 : 0;
            break;
        }
    }
    return kZtExternalErrorNone;
}

uint32_t Wait(void*, uint32_t flags)
{
    if (g_screen != nullptr) g_screen->Wait(60.0, (flags & 1) != 0, true);
    return kZtExternalErrorNone;
}

uint32_t BreakWait()
{
    if (g_screen != nullptr) g_screen->PingWait();
    return kZtExternalErrorNone;
}

// A property named by the text: one of the script's property keywords, else a custom property.
bool PropertyOfName(ZtStringRef name, uint32_t& r_property)
{
    uint32_t length = ZtStringGetLength(name);
    if (length == 0 || length > 64) return false;
    ZtChar chars[64];
    ZtStringGetChars(name, ZtRange{0, length}, chars);
    const ZtKeywordEntry* entry = nullptr;
    if (!ZtKeywordLookupChars(kZtKeywordTableFactors, chars, length, entry) ||
        entry->type != kZtKeywordTypeProperty)
        return false;
    r_property = entry->id;
    return true;
}

uint32_t ObjectProperty(ZtExternalObjectRef object, const char* property, const char* key,
                        ZtExternalVariableRef value, bool set)
{
    if (object == nullptr) return kZtExternalErrorNoObjectHandle;
    if (property == nullptr) return kZtExternalErrorNoObjectProperty;
    if (value == nullptr) return kZtExternalErrorNoObjectPropertyValue;
    if (!object->IsValid()) return kZtExternalErrorObjectDeleted;
    ZtStringRef name_text = nullptr;
    ZtNameRef name = nullptr;
    ZtNameRef key_name = nullptr;
    bool made = ZtStringCreateWithBytes(property, uint32_t(strlen(property)), kZtStringEncodingUTF8, false,
                                        name_text) &&
                ZtNameCreate(name_text, name);
    if (made && key != nullptr) {
        ZtStringRef key_text = nullptr;
        made = ZtStringCreateWithBytes(key, uint32_t(strlen(key)), kZtStringEncodingUTF8, false, key_text) &&
               ZtNameCreateAndRelease(key_text, key_name);
    }
    if (!made) {
        ZtValueRelease(name_text);
        ZtValueRelease(name);
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    ZtExecContext context(object->Get(), nullptr, nullptr);
    if (g_currentExecContext != nullptr) context.CopyFrom(*g_currentExecContext);
    ZtObject* target = object->Get();
    uint32_t known = 0;
    bool is_property = PropertyOfName(name_text, known);
    ZtExecValue slot = ZtExecValueMakeNone();
    bool ok = false;
    if (set) {
        ZtExecValueSetValueRef(slot, value->GetValue() != nullptr ? value->GetValue() : kZtEmptyString);
        if (is_property) {
            ok = target->SetProperty(context, 0, known, key_name, false, slot);
        } else if (key_name != nullptr) {
            ok = target->SetCustomProperty(context, name, key_name, nullptr, slot);
        } else {
            ok = target->SetCustomProperty(context, target->GetCurrentPropertySetName(), name, nullptr, slot);
        }
    } else {
        if (is_property) {
            ok = target->GetProperty(context, 0, known, key_name, false, slot);
        } else if (key_name != nullptr) {
            ok = target->GetCustomProperty(context, name, key_name, nullptr, slot);
        } else {
            ok = target->GetCustomProperty(context, target->GetCurrentPropertySetName(), name, nullptr, slot);
        }
    }
    ZtValueRelease(name_text);
    ZtValueRelease(name);
    ZtValueRelease(key_name);
    uint32_t error = kZtExternalErrorNone;
    if (!ok || context.HasError()) {
        error = g_exitToTop ? kZtExternalErrorExitAll : kZtExternalErrorFailed;
    } else if (!set) {
        ZtValueRef result = nullptr;
        if (ZtExecValueToValueRef(context, slot, result)) {
            value->SetValue(result);
            ZtValueRelease(result);
        } else {
            error = kZtExternalErrorOutOfMemory;
        }
    }
    ZtExecValueRelease(slot);
    DropPendingError();
    return error;
}

uint32_t ObjectGet(ZtExternalObjectRef object, uint32_t, const char* property, const char* key,
                   ZtExternalVariableRef value)
{
    return ObjectProperty(object, property, key, value, false);
}

uint32_t ObjectSet(ZtExternalObjectRef object, uint32_t, const char* property, const char* key,
                   ZtExternalVariableRef value)
{
    return ObjectProperty(object, property, key, value, true);
}

uint32_t InterfaceQuery(uint32_t query, double* r_result)
{
    if (query != 2) return kZtExternalErrorInvalidInterfaceQuery;
    if (r_result == nullptr) return kZtExternalErrorNoValue;
    float scale = ZtResolutionGetPixelScale();
    *r_result = 1.0 / (scale > 0 ? double(scale) : 1.0);
    return kZtExternalErrorNone;
}

// Redraws a control; a rectangle is redrawn as the whole control, which covers it.
uint32_t ObjectUpdate(ZtExternalObjectRef object, uint32_t, const int32_t*)
{
    if (object == nullptr) return kZtExternalErrorNoObjectHandle;
    if (!object->IsValid()) return kZtExternalErrorObjectDeleted;
    ZtObject* target = object->Get();
    if (target->GetType() > kZtChunkTypeCard) static_cast<ZtControl*>(target)->LayerRedrawAll();
    return kZtExternalErrorNone;
}

uint32_t ContextEvaluate(const char* expression, uint32_t, uint32_t, uint32_t, ZtExternalVariableRef value)
{
    if (value == nullptr) return kZtExternalErrorNoVariable;
    if (g_currentExecContext == nullptr) return kZtExternalErrorFailed;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(expression != nullptr ? expression : "",
                                 expression != nullptr ? uint32_t(strlen(expression)) : 0,
                                 kZtStringEncodingUTF8, false, text)) {
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    ZtExecContext& context = *g_currentExecContext;
    uint32_t status = context.GetStatus();
    ZtValueRef result = nullptr;
    bool ok = context.EvalStringAsExpression(text, result) && !context.HasError();
    context.SetStatus(status);
    ZtValueRelease(text);
    if (!ok) {
        ZtValueRelease(result);
        return kZtExternalErrorFailed;
    }
    value->SetValue(result);
    ZtValueRelease(result);
    return kZtExternalErrorNone;
}

uint32_t ContextExecute(const char* statements)
{
    if (g_currentExecContext == nullptr) return kZtExternalErrorFailed;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(statements != nullptr ? statements : "",
                                 statements != nullptr ? uint32_t(strlen(statements)) : 0,
                                 kZtStringEncodingUTF8, false, text)) {
        DropPendingError();
        return kZtExternalErrorOutOfMemory;
    }
    ZtExecContext& context = *g_currentExecContext;
    uint32_t status = context.GetStatus();
    context.DoScript(text, 0, 0);
    bool failed = context.GetStatus() == kZtExecStatusError;
    context.SetStatus(status);
    ZtValueRelease(text);
    return failed ? kZtExternalErrorFailed : kZtExternalErrorNone;
}

uint32_t HandleOf(ZtObject* object, void* r_result)
{
    ZtObjectHandle* handle = object != nullptr ? object->GetHandle() : nullptr;
    if (handle == nullptr) return kZtExternalErrorNoObject;
    handle->Retain();
    *static_cast<ZtObjectHandle**>(r_result) = handle;
    return kZtExternalErrorNone;
}

uint32_t ContextQueryValue(uint32_t query, uint32_t options, void* r_result)
{
    if (r_result == nullptr) return kZtExternalErrorNoValue;
    ZtExecContext& context = Context();
    switch (query) {
    case 1:
        return HandleOf(context.GetObject(), r_result);
    case 2:
        return HandleOf(g_targetObject, r_result);
    case 3:
        if (s_resultVariable == nullptr)
            s_resultVariable = new (std::nothrow) ZtExternalScriptVariable(g_resultVariable);
        if (s_resultVariable == nullptr) return kZtExternalErrorOutOfMemory;
        *static_cast<ZtExternalVariable**>(r_result) = s_resultVariable;
        return kZtExternalErrorNone;
    case 4:
        *static_cast<ZtExternalVariable**>(r_result) = s_externalIt;
        return kZtExternalErrorNone;
    case 5:
        *static_cast<bool*>(r_result) = context.GetCaseSensitive();
        return kZtExternalErrorNone;
    case 6:
        *static_cast<bool*>(r_result) = context.GetConvertOctals();
        return kZtExternalErrorNone;
    case 8:
    case 9:
    case 10:
    case 11: {
        uint32_t type = options & 0xFF;
        if (!(type >= kZtExternalValueNativeChars && type <= kZtExternalValueUtf16CString) &&
            type != kZtExternalValueNativeChar)
            return kZtExternalErrorInvalidValueType;
        ZtStringRef delimiter = query == 8    ? context.GetItemDelimiter()
                                : query == 9  ? context.GetRowDelimiter()
                                : query == 10 ? context.GetColumnDelimiter()
                                              : context.GetLineDelimiter();
        ZtExternalTemporaryVariable holder(delimiter);
        uint32_t error = VariableFetch(&holder, options, r_result);
        if (error == kZtExternalErrorNone &&
            (type == kZtExternalValueNativeChars || type == kZtExternalValueNativeCString)) {
            // The holder's buffer goes with it: the library gets a copy it frees.
            const char* native =
                type == kZtExternalValueNativeCString
                    ? *static_cast<char**>(r_result)
                    : static_cast<const char*>(static_cast<ZtExternalChars*>(r_result)->buffer);
            char* copy = MallocBytes(native, strlen(native), 1);
            if (copy == nullptr) return kZtExternalErrorOutOfMemory;
            if (type == kZtExternalValueNativeCString) {
                *static_cast<char**>(r_result) = copy;
            } else {
                static_cast<ZtExternalChars*>(r_result)->buffer = copy;
            }
        }
        return error;
    }
    case 12:
    case 13: {
        ZtStack* top = g_openStacks != nullptr ? g_openStacks->GetTopStack() : nullptr;
        if (top == nullptr) return kZtExternalErrorNoDefaultStack;
        return HandleOf(query == 12 ? static_cast<ZtObject*>(top) : top->GetCard(), r_result);
    }
    case 14:
        *static_cast<bool*>(r_result) = context.GetWholeMatches();
        return kZtExternalErrorNone;
    case 19:
        *static_cast<bool*>(r_result) = true;
        return kZtExternalErrorNone;
    default:
        return kZtExternalErrorInvalidContextQuery;
    }
}

uint32_t Unspecified()
{
    return kZtExternalErrorNotImplemented;
}

const ZtExternalInterface s_interface = {
    7,
    RunOnMainThread,
    ContextQuery,
    VariableCreate,
    VariableRetain,
    VariableRelease,
    VariableQuery,
    VariableClear,
    VariableExchange,
    VariableStore,
    VariableFetch,
    VariableAppend,
    Reserved,
    Reserved,
    CountKeys,
    IterateKeys,
    RemoveKey,
    LookupKey,
    ObjectResolve,
    ObjectExists,
    ObjectRetain,
    ObjectRelease,
    ObjectDispatch,
    Wait,
    BreakWait,
    ObjectGet,
    ObjectSet,
    InterfaceQuery,
    ObjectUpdate,
    ContextEvaluate,
    ContextExecute,
    ContextQueryValue,
    Unspecified,
};

class ZtExternalV1 final : public ZtExternal
{
public:
    const char* GetName() const override { return m_descriptor != nullptr ? m_descriptor->name : nullptr; }

    uint32_t GetHandlerType(uint32_t index) const override { return Entry(index).type == 1 ? 1 : 2; }

    bool ListHandlers(HandlerCallback callback, void* context) const override
    {
        for (uint32_t i = 0; IsEntry(i); ++i) {
            if (!callback(context, GetHandlerType(i), Entry(i).name, i)) return false;
        }
        return true;
    }

    uint32_t Handle(ZtObject* object, ZtHandlerType type, uint32_t index, ZtParameter* parameters) override;

    bool Prepare() override
    {
        auto describe =
            reinterpret_cast<ZtExternalDescribeEntry>(ZtUtilResolveSymbol(module, "ZtExternalDescribe"));
        if (describe == nullptr) return false;
        ZtExternal* saved = s_currentExternal;
        s_currentExternal = this;
        m_descriptor = describe();
        s_currentExternal = saved;
        return m_descriptor != nullptr;
    }

    bool Initialize() override
    {
        auto initialize =
            reinterpret_cast<ZtExternalInitializeEntry>(ZtUtilResolveSymbol(module, "ZtExternalInitialize"));
        if (initialize == nullptr) return true;
        ZtExternal* saved = s_currentExternal;
        s_currentExternal = this;
        bool ok = initialize(&s_interface);
        s_currentExternal = saved;
        if (!ok) return false;
        m_initialized = true;
        return true;
    }

    void Finalize() override
    {
        auto finalize =
            reinterpret_cast<ZtExternalFinalizeEntry>(ZtUtilResolveSymbol(module, "ZtExternalFinalize"));
        if (finalize != nullptr) {
            ZtExternal* saved = s_currentExternal;
            s_currentExternal = this;
            finalize();
            s_currentExternal = saved;
        }
        m_initialized = false;
    }

private:
    const ZtExternalHandlerEntry& Entry(uint32_t index) const { return m_descriptor->handlers[index]; }
    bool IsEntry(uint32_t index) const
    {
        return m_descriptor != nullptr && m_descriptor->handlers != nullptr &&
               m_descriptor->handlers[index].type != 0;
    }

    const ZtExternalDescriptor* m_descriptor = nullptr;
    bool m_initialized = false;
};

// The handle of one parameter: the caller's variable itself for a plain variable, else a copy of
// the value.
ZtExternalVariable* ParameterVariable(ZtExecContext& context, ZtParameter* parameter)
{
    ZtVariable* variable = parameter->GetVariable();
    if (variable == nullptr && parameter->ArgumentIsPlainVariable())
        variable = parameter->GetArgumentVariable(context);
    if (variable != nullptr) return new (std::nothrow) ZtExternalScriptVariable(variable);
    ZtValueRef value = nullptr;
    if (!parameter->EvalAsValueRef(context, value)) return nullptr;
    ZtExternalVariable* copy = new (std::nothrow) ZtExternalValueVariable(value);
    ZtValueRelease(value);
    return copy;
}

uint32_t ZtExternalV1::Handle(ZtObject* object, ZtHandlerType type, uint32_t index, ZtParameter* parameters)
{
    uint32_t entry_type = Entry(index).type;
    if (!(entry_type == 2 && type == kZtHandlerTypeFunction) &&
        !(entry_type == 1 && type == kZtHandlerTypeMessage))
        return kZtExecStatusNotHandled;
    if (!m_initialized) {
        ZtExecErrors.AddWithCString(kErrorExternalNotInitialized, 0, 0,
                                    GetName() != nullptr ? GetName() : "");
        return kZtExecStatusError;
    }
    ZtExecContext context(object, nullptr, nullptr);
    ZtExecContext& caller = g_currentExecContext != nullptr ? *g_currentExecContext : context;
    std::vector<ZtExternalVariable*> handles;
    auto release_handles = [&handles] {
        for (ZtExternalVariable* handle : handles)
            handle->Release();
    };
    try {
        for (ZtParameter* parameter = parameters; parameter != nullptr; parameter = parameter->GetNext()) {
            ZtExternalVariable* handle = ParameterVariable(caller, parameter);
            if (handle == nullptr) {
                release_handles();
                DropPendingError();
                return kZtExecStatusError;
            }
            handles.push_back(handle);
        }
    } catch (...) {
        release_handles();
        return kZtExecStatusError;
    }
    ZtExternalValueVariable* result = new (std::nothrow) ZtExternalValueVariable(kZtEmptyString);
    ZtVariableRef* it_reference = caller.GetIt();
    ZtVariable* it_variable = it_reference != nullptr ? it_reference->ResolveVariable(caller) : nullptr;
    ZtExternalScriptVariable* it =
        it_variable != nullptr ? new (std::nothrow) ZtExternalScriptVariable(it_variable) : nullptr;
    if (result == nullptr || (it_variable != nullptr && it == nullptr)) {
        if (result != nullptr) result->Release();
        release_handles();
        return kZtExecStatusError;
    }
    ZtExternalVariable* saved_it = s_externalIt;
    s_externalIt = it;
    ZtExternal* saved_external = s_currentExternal;
    s_currentExternal = this;
    bool ok = Entry(index).handler(handles.data(), uint32_t(handles.size()), result);
    s_currentExternal = saved_external;
    s_externalIt = saved_it;

    uint32_t status = kZtExecStatusNormal;
    if (ok) {
        context.SetTheResultToValue(result->GetValue() != nullptr ? result->GetValue() : kZtEmptyString);
    } else {
        ZtStringRef hint = nullptr;
        if (TextForm(result->GetValue(), 0, hint) != kZtExternalErrorNone) hint = ZtRetain(kZtEmptyString);
        context.Throw(kErrorExternalHandler, hint);
        ZtValueRelease(hint);
        status = kZtExecStatusError;
    }
    if (it != nullptr) it->Release();
    result->Release();
    release_handles();
    return status;
}

} // namespace

ZtExternal* ZtExternalCreateDescribed()
{
    return new (std::nothrow) ZtExternalV1;
}
