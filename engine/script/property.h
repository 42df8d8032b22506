// Property expressions: "the" and a property word, optionally followed by "of" and an object or
// chunk. A global property (the itemdelimiter), a property of an object (the name of button 1), a
// text property of a chunk, a custom property (with a key, or named by a variable), a date or time
// function with adjectives (the long english date), or a count (the number of cards).
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/script/expression.h"

class ZtChunk;
class ZtVariableRef;

// Property ids with a meaning of their own here (the name and id forms are the object's).
enum : uint32_t
{
    kZtPropertyCustom = 359,
    kZtPropertyCustomByVariable = 360,
    kZtPropertyNumber = 224,
    kZtPropertyOwner = 355,
    kZtPropertyMarked = 401,
    kZtPropertyUrl = 658,
    kZtPropertyScreenRects = 1003,
};

class ZtProperty : public ZtExpression
{
public:
    ZtProperty() = default;
    ~ZtProperty() override;

    // Reads the property word itself. 1, or 0 (with a parse error where one applies; a word that is
    // neither a property nor a custom property after "the" ... "of" fails without one).
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    void Compile(ZtCompileContext* context) override;
    // Stores the value (preposition ignored: properties are set whole). False with status 0.
    bool Set(ZtExecContext& context, const ZtExecValue& value);

    uint32_t GetPropertyId() const { return m_property; }
    uint32_t GetPlural() const { return m_plural; }
    uint32_t GetQualifier() const { return m_qualifier; }
    uint32_t GetFunction() const { return m_function; }
    uint32_t GetForm() const { return m_form; }
    bool GetEffective() const { return m_effective != 0; }
    ZtChunk* GetTarget() const { return m_target; }
    ZtNameRef GetCustomName() const { return m_custom_name; }
    ZtExpression* GetIndex() const { return m_index; }
    // True when the word turned out to be a plain variable.
    bool IsPlainVariable() const { return m_plain_variable; }

private:
    uint32_t ParseKey(ZtScanner& scanner, uint32_t code, uint32_t close_code);
    uint32_t ParseTarget(ZtScanner& scanner);
    uint32_t ParseAdjective(ZtScanner& scanner, uint32_t adjective);
    uint32_t ParseObjectProperty(ZtScanner& scanner, bool the);
    void EvalFunction(ZtExecContext& context, ZtExecValue& r_value);
    // The property id, custom name and key of the property as the script names it at run time.
    bool ResolveName(ZtExecContext& context, uint32_t& r_property, ZtNameRef& r_name, ZtNameRef& r_key);

    uint32_t m_plural = 0;
    uint32_t m_qualifier = 0;
    uint32_t m_property = 0;
    ZtChunk* m_target = nullptr;
    uint32_t m_function = 0;
    uint32_t m_form = 0;
    ZtObject* m_scanner_object = nullptr;
    ZtVariableRef* m_variable = nullptr;
    uint8_t m_effective = 0;
    bool m_plain_variable = false;
    ZtNameRef m_custom_name = nullptr;
    ZtExpression* m_index = nullptr;
};
