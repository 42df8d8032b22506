// The built-in functions over texts and encodings: the offset functions, "matchtext" and
// "matchchunk", "replacetext", "format", and the conversions between number bases, binary data,
// array encodings, text encodings and Unicode forms.
#pragma once

#include <cstdint>

#include "engine/script/exec_context.h"
#include "engine/syntax/functions/function_forms.h"

// The classes of this module by keyword id, or null.
ZtExpression* ZtNewTextFunction(uint16_t id);

// needle, haystack and an optional skip; one class for every chunk type.
class ZtOffsetFunction : public ZtFunctionWithOperands
{
public:
    typedef void (*Operation)(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                              uint32_t& r_offset);
    // A null operation selects the byte form over data.
    ZtOffsetFunction(uint32_t chunk_type, Operation operation)
        : m_chunk_type(chunk_type), m_operation(operation)
    {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    uint32_t GetChunkType() const { return m_chunk_type; }

private:
    uint32_t m_chunk_type;
    Operation m_operation;
};

// "matchchunk" (kind 1) and "matchtext" (kind 0): text, pattern and variables for the groups.
class ZtMatchFunction : public ZtFunctionWithParameterList
{
public:
    explicit ZtMatchFunction(uint8_t kind) : m_kind(kind) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    uint8_t m_kind;
};

class ZtReplaceTextFunction : public ZtFunctionWithOperands
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

class ZtFormatFunction : public ZtFunctionWithParameterList
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// value, source base, destination base.
class ZtBaseConvertFunction : public ZtFunctionWithOperands
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// format, then the values.
class ZtBinaryEncodeFunction : public ZtFunctionWithParameterList
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// format, data, then the variables that receive the values; answers how many variables were stored.
class ZtBinaryDecodeFunction : public ZtFunctionWithParameterList
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// The functions of one or two parameters read by ZtExpression::ParseOneOrTwoParameters or of exactly
// two read by ZtExpression::ParseTwoParameters, with their parse code.
class ZtConversionFunction : public ZtFunctionWithOperands
{
public:
    ZtConversionFunction(uint32_t parse_code, bool two_required)
        : m_parse_code(parse_code), m_two(two_required)
    {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;

private:
    uint32_t m_parse_code;
    bool m_two;
};

// array, version (optional).
class ZtArrayEncodeFunction : public ZtConversionFunction
{
public:
    ZtArrayEncodeFunction() : ZtConversionFunction(477, false) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// data, language (optional).
class ZtUniDecodeFunction : public ZtConversionFunction
{
public:
    ZtUniDecodeFunction() : ZtConversionFunction(432, false) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// value, language (optional).
class ZtUniEncodeFunction : public ZtConversionFunction
{
public:
    ZtUniEncodeFunction() : ZtConversionFunction(432, false) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// data, encoding (optional, "native").
class ZtTextDecodeFunction : public ZtConversionFunction
{
public:
    ZtTextDecodeFunction() : ZtConversionFunction(542, false) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// text, encoding (optional, "native").
class ZtTextEncodeFunction : public ZtConversionFunction
{
public:
    ZtTextEncodeFunction() : ZtConversionFunction(543, false) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// text, form.
class ZtNormalizeTextFunction : public ZtConversionFunction
{
public:
    ZtNormalizeTextFunction() : ZtConversionFunction(544, true) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// character, property name.
class ZtCodepointPropertyFunction : public ZtConversionFunction
{
public:
    ZtCodepointPropertyFunction() : ZtConversionFunction(545, true) {}
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};
