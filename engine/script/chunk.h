// Chunk expressions: the expression that names an object (a field of a card of a stack, the owner of
// "me", the target) or a piece of text (words 2 to 4 of line 3 of a variable, a character of a
// field, the content of a URL). The parser builds the parts from the largest container outwards;
// evaluation resolves the object parts from the stack inwards and then narrows the text from the
// largest unit to the smallest.
#pragma once

#include <cstdint>

#include "engine/exec/interface/object_references.h"
#include "engine/script/expression.h"

class ZtVariableRef;
struct ZtMarkedText;

// Selectors of chunk parts.
enum : uint32_t
{
    kZtChunkSelectorRecent = 9,
    kZtChunkSelectorThis = 10,
    kZtChunkSelectorFirst = 11,
    kZtChunkSelectorTenth = 20,
    kZtChunkSelectorLast = 21,
    kZtChunkSelectorNext = 22,
    kZtChunkSelectorPrevious = 23,
    kZtChunkSelectorMiddle = 24,
    kZtChunkSelectorAny = 25,
    kZtChunkSelectorOrdinal = 26, // the class of the ordinals 8 to 25
    kZtChunkSelectorId = 27,
    kZtChunkSelectorExpression = 28,
    kZtChunkSelectorRange = 29,
    kZtChunkSelectorInvalid = 72,
};

// Kinds of chunk.
enum : uint32_t
{
    kZtChunkKindPlain = 0,
    kZtChunkKindDestination = 1,
    kZtChunkKindVariable = 2,
    kZtChunkKindReference = 3,
    kZtChunkKindMe = 4,
    kZtChunkKindMenuObject = 5,
    kZtChunkKindTarget = 6,
    kZtChunkKindTemplateFirst = 7,
    kZtChunkKindTemplateLast = 18,
    kZtChunkKindSelectedObject = 20,
    kZtChunkKindTopStack = 22,
    kZtChunkKindClickStack = 23,
    kZtChunkKindMouseStack = 24,
    kZtChunkKindFunction = 25,
    kZtChunkKindOwner = 26,
    kZtChunkKindThisMe = 27,
};

// Bits of a chunk's flags.
enum : uint8_t
{
    kZtChunkFlagMarked = 1 << 0,
    kZtChunkFlagTakenOver = 1 << 1,
};

// One part of a chunk: its selector, chunk type, qualifier (44 background or 45 card before a
// control noun), the start and end expressions (owned) and the next part of a chain.
struct ZtChunkPart
{
    uint32_t selector = 0;
    uint32_t type = 0;
    uint32_t qualifier = 0;
    ZtExpression* start = nullptr;
    ZtExpression* end = nullptr;
    ZtChunkPart* next = nullptr;

    ZtChunkPart() = default;
    ~ZtChunkPart();
    ZtChunkPart(const ZtChunkPart&) = delete;
    ZtChunkPart& operator=(const ZtChunkPart&) = delete;
};

// A resolved text chunk of an object: the object and the card part through which it was reached, the
// smallest text chunk type (0 for the whole object), the object's text (null for a whole object;
// released by the holder) and the range [start, finish) of code units in it.
struct ZtTextChunkRef
{
    ZtObject* object = nullptr;
    uint32_t part = 0;
    uint32_t type = 0;
    ZtStringRef text = nullptr;
    uint32_t start = 0;
    uint32_t finish = 0;
    int32_t inserted = 0;
};

// 0 none, 8 for 1 to 7, 26 an ordinal (8 to 25), 27 id, 28 expression, 72 anything else.
uint32_t ZtChunkSelectorClass(uint32_t selector);
// The text unit of the chunk iterators for a text chunk type; 0 for any other type.
uint32_t ZtChunkTypeToTextUnit(uint32_t type);

// An object with its card part id; arrays of them carry object lists to the exec operations.
struct ZtObjectPart
{
    ZtObject* object = nullptr;
    uint32_t part = 0;
};

// A resolved text chunk of a variable (the reference is the chunk's, borrowed).
struct ZtVariableChunkRef
{
    ZtVariableRef* variable = nullptr;
    uint32_t type = 0;
    ZtStringRef text = nullptr;
    uint32_t start = 0;
    uint32_t finish = 0;
    int32_t inserted = 0;
};

class ZtChunk : public ZtExpression
{
public:
    // Kind 1 for a destination, else 0.
    explicit ZtChunk(bool destination);
    ~ZtChunk() override;

    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    void Compile(ZtCompileContext* context) override;
    ZtVariableRef* GetRootVariableRef() override;

    // The object the chunk names, or none (object null, no error). With `references` a variable or
    // expression whose value is the text of an object chunk names that object. Errors are thrown on
    // the context.
    void ResolveObject(ZtExecContext& context, ZtObjectRef& r_object, bool references);
    // Resolves; no object sets the status to 0 without a further entry. True when found.
    bool GetObject(ZtExecContext& context, ZtObject*& r_object, bool references);
    bool GetObjectAndPart(ZtExecContext& context, ZtObject*& r_object, uint32_t& r_part, bool references);

    // The object and its text range, the object resolved through references. A chunk without text
    // parts names the whole object (type 0, no text, range 0 to 0x7fffffff); with `pad` missing line
    // and item delimiters are counted as inserted. 77 when there is no object, 83 when the range
    // cannot be computed.
    bool GetObjectTextRange(ZtExecContext& context, bool pad, ZtTextChunkRef& r_reference);
    // Whether the chunk names a range of text inside an object rather than the whole object.
    bool IsTextChunk() const;

    // Chunks separated by "and", each made with the kind and parsed, linked through their next field
    // (`r_list` empty on entry, owned by the caller, freed with DeleteList). The list ends before
    // "else" or "to" and at the end of the line or script, and may be empty. 391 when a chunk does
    // not parse or "and" ends the statement, 398 when anything else follows a chunk; 0 without an
    // error of its own on a scanner error.
    static uint32_t ParseList(ZtScanner& scanner, ZtChunk*& r_list, bool destination);
    static void DeleteList(ZtChunk*& x_list);

    // Puts the value into (1 or 4), after (2) or before (3) the chunk. True unless the status is then
    // 0, 10 or 11. With `unicode` a field takes the value as UTF-16 text in host byte order.
    bool SetText(ZtExecContext& context, ZtValueRef value, uint32_t preposition, bool styled,
                 bool unicode = false);
    // The number of items of the type (with the qualifier for controls) in this chunk; false on error.
    bool Count(ZtExecContext& context, uint32_t type, uint32_t qualifier, uint32_t& r_count);
    // A built-in property of the object, or of the text range the chunk names in a field or button.
    bool GetObjectProperty(ZtExecContext& context, uint32_t property, ZtNameRef index, bool effective,
                           ZtExecValue& r_value);
    bool SetObjectProperty(ZtExecContext& context, uint32_t property, ZtNameRef index, bool effective,
                           const ZtExecValue& value);
    // A custom property of the object (set name empty: the object's current set). With element
    // parts their path goes to the object as the index below the key.
    bool GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef index, ZtExecValue& r_value);
    bool SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef index,
                           const ZtExecValue& value);

    // The values of the element parts, in order: an array whose keys run from 1 adds its elements,
    // any other value its text. The caller releases `r_path`. False after an error ("cannot convert
    // value" for a value that has no text, 94 for a part without a value).
    bool GetElementPath(ZtExecContext& context, ZtProperListRef& r_path);

    // Part queries.
    bool HasTextParts() const;
    bool HasNoTextParts() const;
    uint32_t GetSmallestTextType() const;
    bool HasNoObjectParts() const;
    bool IsLineChunkOnly() const;
    bool IsPlainVariable() const { return m_variable != nullptr && m_source == nullptr && !HasTextParts(); }
    bool IsVariableChunk() const { return m_variable != nullptr && HasTextParts(); }
    bool NamesText() const;

    uint32_t GetKind() const { return m_kind; }
    uint32_t GetFunction() const { return m_function; }
    uint8_t GetFlags() const { return m_flags; }
    const ZtChunkPart* GetUrl() const { return m_url; }
    const ZtChunkPart* GetStack() const { return m_stack; }
    const ZtChunkPart* GetBackground() const { return m_background; }
    const ZtChunkPart* GetCard() const { return m_card; }
    const ZtChunkPart* GetGroup() const { return m_group; }
    const ZtChunkPart* GetObjectPart() const { return m_object; }
    const ZtChunkPart* GetElement() const { return m_element; }
    // The text part of a type 60 to 70, or null.
    const ZtChunkPart* GetTextPart(uint32_t type) const;
    ZtExpression* GetSource() const { return m_source; }
    ZtVariableRef* GetVariableRef() const { return m_variable; }

    ZtChunk* GetNext() const { return m_next; }
    void SetNext(ZtChunk* next) { m_next = next; }

    // GetObjectTextRange without padding.
    bool GetObjectTextRange(ZtExecContext& context, ZtTextChunkRef& r_reference)
    {
        return GetObjectTextRange(context, false, r_reference);
    }
    // The variable and the range of its text (with `pad` missing line and item delimiters counted
    // as inserted); error 83 when the range cannot be computed.
    bool GetVariableTextRange(ZtExecContext& context, bool pad, ZtVariableChunkRef& r_reference);
    // The URL (the caller releases it) and the range of its content that a put changes: without
    // text or byte parts nothing is fetched (`r_mark.text` null), the put works on the whole content;
    // otherwise the content is fetched as text and the text parts are marked in it (the caller
    // releases the text). 66 when the URL does not evaluate or its content is not text, 83 when
    // marking fails.
    bool GetUrlTextRange(ZtExecContext& context, bool pad, ZtStringRef& r_url, ZtMarkedText& r_mark);

private:
    uint32_t ParseSource(ZtScanner& scanner, bool from_the, bool commas, bool reference);
    uint32_t ParsePart(ZtScanner& scanner, uint32_t type, uint32_t& x_ordinal, uint32_t& x_last_type,
                       bool& x_expecting);
    uint32_t ParseKindFunction(ZtScanner& scanner, uint32_t kind);
    void ResolveStart(ZtExecContext& context, ZtObjectRef& r_object, bool references, bool& r_done);
    void ResolveParts(ZtExecContext& context, ZtObjectRef& x_object);
    // Narrows the marked text by every text part, the largest first; with `pad` missing line and item
    // delimiters are added. False after an error (83 for a marking failure).
    bool MarkTextParts(ZtExecContext& context, ZtMarkedText& x_mark, bool pad);
    // The base value of evaluation: the variable's or source's value, the URL's content or the
    // object's text. False after an error; `r_value` null when there is none.
    bool EvalBase(ZtExecContext& context, ZtObjectRef& r_object, ZtValueRef& r_value);
    bool TakeOverTextParts(ZtChunk* other);
    // Gets (into `x_value`) or sets (from it) a property of the text range the chunk names; the
    // range's object goes to `r_object` when it is given and the access succeeded.
    // Gets (into `x_value`) or sets (from it) a custom property of the object the chunk names.
    bool AccessCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef index, bool set,
                              ZtExecValue* x_value);
    bool AccessTextProperty(ZtExecContext& context, uint32_t property, ZtNameRef index, bool effective, bool set,
                            ZtExecValue* x_value, ZtObject** r_object = nullptr);

    ZtChunkPart* m_url = nullptr;
    ZtChunkPart* m_stack = nullptr;
    ZtChunkPart* m_background = nullptr;
    ZtChunkPart* m_card = nullptr;
    ZtChunkPart* m_group = nullptr;
    ZtChunkPart* m_object = nullptr;
    ZtChunkPart* m_element = nullptr;
    // Lines (60) to bytes (70).
    ZtChunkPart* m_text[11] = {};
    ZtExpression* m_source = nullptr;
    ZtVariableRef* m_variable = nullptr;
    ZtObject* m_scanner_object = nullptr;
    uint32_t m_kind;
    uint32_t m_function = 0;
    uint8_t m_flags = 0;
    ZtChunk* m_next = nullptr;
};

// Parses the text as one chunk that names an object, with error recording suppressed. With `whole`
// nothing may follow the chunk, and every selector in it may only be a literal, a constant or a variable, alone
// or in parentheses: a text read as an object reference can then never run a handler or a function.
// Null when the text is not of that form; the caller deletes the chunk.
ZtChunk* ZtChunkParseObjectReference(ZtExecContext& context, ZtStringRef text, bool whole = true);
