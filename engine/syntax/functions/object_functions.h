// The built-in functions over objects, the selection, the mouse and the open stacks: "owner",
// "exists", "textheightsum", "within", "intersect", "mouse", "selectedbutton", the selection
// functions, "topstack", "value", "measuretext", "fontstyles" and "keys".
//
// Their object parameters are chunk expressions of their own grammar ("of" X, or "(" X ")"), resolved
// anew at every evaluation; a variable or expression whose value names an object stands for it.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/syntax/functions/function_forms.h"

// The classes of this module by keyword id, or null.
ZtExpression* ZtNewObjectFunction(uint16_t id);

// The layout of the functions with object parameters: up to two owned chunks and two owned
// expressions.
class ZtObjectFunction : public ZtExpression
{
public:
    ~ZtObjectFunction() override;

    ZtChunk* GetObject() const { return m_object; }
    ZtChunk* GetOtherObject() const { return m_other; }

protected:
    // A new chunk parsed from the scanner into `r_chunk` (owned by this function); `code` on failure.
    static bool ParseObject(ZtScanner& scanner, uint32_t code, ZtChunk*& r_chunk);
    // The object grammar of "owner", "exists" and "textheightsum": "of" X, or "(" X ")".
    uint32_t ParseOfOrParenthesisedObject(ZtScanner& scanner);
    // The object and its card part; `code` thrown when there is none (0: nothing added).
    static bool Resolve(ZtExecContext& context, ZtChunk* chunk, uint32_t code, ZtObject*& r_object,
                        uint32_t& r_part);

    ZtChunk* m_object = nullptr;
    ZtChunk* m_other = nullptr;
    ZtExpression* m_first = nullptr;
    ZtExpression* m_second = nullptr;
};

class ZtOwnerFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "exists" hands its chunk to the operation, which resolves it with errors suppressed.
class ZtExistsFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

class ZtTextHeightSumFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "within" "(" object "," point ")": the point is one factor.
class ZtWithinFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "intersect" "(" object "," object [ "," threshold ] ")".
class ZtIntersectFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "the mouse", or "mouse" "(" [ button ] ")".
class ZtMouseFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "selectedbutton" "of" [ background | card ] "family" X [ "of" object ].
class ZtSelectedButtonFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    bool GetBackground() const { return m_background != 0; }

private:
    uint8_t m_background = 0;
};

// The selection functions by their kind, each with an optional field or button.
enum ZtSelectionKind : uint8_t
{
    kZtSelectionChunk,
    kZtSelectionLine,
    kZtSelectionLoc,
    kZtSelectionText,
};

class ZtSelectionFunction : public ZtObjectFunction
{
public:
    explicit ZtSelectionFunction(ZtSelectionKind kind) : m_kind(kind) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    ZtSelectionKind m_kind;
};

// "the topstack" [ "of" N ], "topstack" "(" [ N ] ")".
class ZtTopStackFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "the value of" X, or "value" "(" text [ "," object ] ")".
class ZtValueFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "measuretext" and "measureunicodetext" "(" text "," object [ "," mode ] ")".
class ZtMeasureTextFunction : public ZtObjectFunction
{
public:
    explicit ZtMeasureTextFunction(bool unicode) : m_unicode(unicode) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    bool m_unicode;
};

// "fontstyles" "(" font "," size ")".
class ZtFontStylesFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "keys" of an array, or of one of the clipboard and drag data properties.
class ZtKeysFunction : public ZtObjectFunction
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    uint32_t GetDataProperty() const { return m_property; }

private:
    uint32_t m_property = 0;
};
