// Fuzzes the text forms of the exec library's types: the input is parsed as each custom type built
// with the object's accessors and as a sample of enumerations and sets, and what parses is formatted.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/exec_tables.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

// Drives one text through three groups of parsers in turn: custom types through their own parse,
// format and free pointers, enumerations through a string value, and last a set held as a bit
// mask. Each custom type and each enumeration gets a fresh context, so an error left by one is not
// taken for a failure of the next. Formatted results are only measured or released, not compared
// with the input.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, text)) return 0;
    const ZtExecCustomType* customs[] = {kZtInterfaceLayerTypeInfo, kZtInterfaceShadowTypeInfo,
                                         kZtInterfaceTriStateTypeInfo, kZtInterfaceStackFileVersionTypeInfo,
                                         kZtInterfaceNamedColorTypeInfo, kZtInterfaceBackdropTypeInfo};
    for (const ZtExecCustomType* type : customs) {
        ZtExecContext context;
        // The size is known only at run time, so a byte buffer stands in for the typed value. It
        // starts zeroed because free runs on it below even when parse reported an error.
        std::vector<uint8_t> value(type->size, 0);
        type->parse(context, text, value.data());
        if (!context.HasError()) {
            ZtStringRef formatted = nullptr;
            type->format(context, value.data(), formatted);
            s_sink = formatted != nullptr ? ZtStringGetLength(formatted) : 0;
            ZtValueRelease(formatted);
        }
        type->free(context, value.data());
    }
    ZtExecValue source = ZtExecValueMakeNone();
    source.type = kZtExecValueTypeStringRef;
    // The value takes over the reference to text without a retain, so the release of source at the
    // end also gives up text; a separate release would be one too many.
    source.stringref_value = text;
    const ZtExecEnumType* enums[] = {kZtInterfaceStackStyleTypeInfo, kZtInterfaceInkNamesTypeInfo,
                                     kZtServerOutputTextEncodingTypeInfo};
    for (const ZtExecEnumType* type : enums) {
        ZtExecContext context;
        int32_t value = 0;
        if (ZtExecParseEnum(context, *type, source, value)) {
            ZtExecValue formatted;
            ZtExecFormatEnum(context, *type, value, formatted);
            ZtExecValueRelease(formatted);
        }
    }
    ZtExecContext context;
    uint32_t mask = 0;
    if (ZtExecParseSet(context, *kZtEngineSecurityCategoriesTypeInfo, source, mask)) {
        ZtExecValue formatted;
        if (ZtExecFormatSet(context, *kZtEngineSecurityCategoriesTypeInfo, mask, formatted))
            ZtExecValueRelease(formatted);
    }
    ZtExecValueRelease(source);
    ZtExecErrors.Clear();
    return 0;
}
