// Chunk expressions: parsing into parts, object resolution from the stack inwards, evaluation from
// the largest text unit to the smallest, and changes of the text a chunk names.

#include "engine/script/chunk.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/core/local_urls.h"
#include "engine/exec/engine.h"
#include "engine/exec/extensions.h"
#include "engine/exec/network.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/properties/property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/variable_ref.h"
#include "engine/text/field.h"

namespace {

// Two groups: the kParse codes go to the parse error list with the scanner's position, the kError
// codes are thrown on the execution context. A number is unique only within its own use:
// kErrorSetProperty and kPropertyCustomPropertySet are both 361 and unrelated.
enum : uint32_t
{
    kParseBadNoun = 34,
    kParseDestinationValue = 35,
    kParseBadSource = 36,
    kParseOrder = 37,
    kParsePreposition = 38,
    kParseSecondTo = 39,
    kParseMissingContainer = 41,
    kParseBadEnd = 42,
    kParseBadStart = 43,
    kParseNotContainer = 44,
    kParseBadOwnerChunk = 290,
    kParseOwnerWithoutOf = 297,

    kErrorBackground = 62,
    kErrorCard = 63,
    kErrorTextProperty = 65,
    kErrorUrlValue = 66,
    kErrorObject = 69,
    kErrorEnd = 70,
    kErrorStart = 71,
    kErrorStack = 72,
    kErrorNoObject = 77,
    kErrorVariable = 79,
    kErrorExpression = 81,
    kErrorMark = 83,
    kErrorNotText = 85,
    kErrorTextWhereObject = 90,
    kErrorNoStack = 91,
    kErrorKind = 92,
    kErrorElement = 94,
    kErrorPut = 97,
    kErrorGetProperty = 348,
    kErrorSetProperty = 361,
    kErrorStyled = 766,
    kErrorSelector = 810,
};

// The property whose setting does not count as a change of the object.
constexpr uint32_t kPropertyCustomPropertySet = 361;

// Ids as they appear in keyword entries. Ids are told apart together with the entry's type:
// kFunctionTarget and kPropertyId are both 219, so a test of the id alone would confuse them.
enum : uint16_t
{
    kFunctionClickCharChunk = 27,
    kFunctionClickChunk = 28,
    kFunctionClickField = 29,
    kFunctionClickLine = 31,
    kFunctionClickStack = 33,
    kFunctionClickText = 34,
    kFunctionDragDestination = 57,
    kFunctionDragSource = 58,
    kFunctionFocusedObject = 73,
    kFunctionFoundChunk = 79,
    kFunctionFoundField = 80,
    kFunctionFoundLine = 81,
    kFunctionFoundText = 83,
    kFunctionMe = 124,
    kFunctionMenuObject = 126,
    kFunctionMouseCharChunk = 134,
    kFunctionMouseChunk = 135,
    kFunctionMouseControl = 138,
    kFunctionMouseLine = 140,
    kFunctionMouseStack = 142,
    kFunctionMouseText = 143,
    kFunctionOwner = 159,
    kFunctionSelectedChunk = 193,
    kFunctionSelectedField = 194,
    kFunctionSelectedImage = 195,
    kFunctionSelectedLine = 196,
    kFunctionSelectedText = 198,
    kFunctionSelectedObject = 199,
    kFunctionTarget = 219,
    kFunctionTemplateButton = 221,
    kFunctionTemplateStack = 232,
    kFunctionTopStack = 240,

    kPropertyId = 219,
};

// The text types are contiguous, and m_text is indexed by type - kTextFirst, so lines sit in slot
// 0 and bytes in the last. Loops that stop before kTextLast leave bytes out on purpose, because
// bytes are cut from data and the other units from a string.
constexpr uint32_t kTextFirst = kZtChunkTypeLine;
constexpr uint32_t kTextLast = kZtChunkTypeByte;

// The functions whose result is a chunk expression of their own (kind 25).
bool IsKindFunction(uint16_t id)
{
    switch (id) {
    case kFunctionClickCharChunk:
    case kFunctionClickChunk:
    case kFunctionClickField:
    case kFunctionClickLine:
    case kFunctionClickText:
    case kFunctionDragDestination:
    case kFunctionDragSource:
    case kFunctionFocusedObject:
    case kFunctionFoundChunk:
    case kFunctionFoundField:
    case kFunctionFoundLine:
    case kFunctionFoundText:
    case kFunctionMouseCharChunk:
    case kFunctionMouseChunk:
    case kFunctionMouseControl:
    case kFunctionMouseLine:
    case kFunctionMouseText:
    case kFunctionSelectedChunk:
    case kFunctionSelectedField:
    case kFunctionSelectedImage:
    case kFunctionSelectedLine:
    case kFunctionSelectedText:
        return true;
    default:
        return false;
    }
}

// The kind-25 functions that name text rather than an object.
bool IsTextFunction(uint32_t id)
{
    switch (id) {
    case kFunctionClickCharChunk:
    case kFunctionClickChunk:
    case kFunctionClickLine:
    case kFunctionClickText:
    case kFunctionFoundChunk:
    case kFunctionFoundLine:
    case kFunctionFoundText:
    case kFunctionMouseCharChunk:
    case kFunctionMouseChunk:
    case kFunctionMouseLine:
    case kFunctionMouseText:
    case kFunctionSelectedChunk:
    case kFunctionSelectedLine:
    case kFunctionSelectedText:
        return true;
    default:
        return false;
    }
}

// The kind a function word gives on its own, or 0.
uint32_t KindOfFunction(uint16_t id)
{
    switch (id) {
    case kFunctionClickStack:
        return kZtChunkKindClickStack;
    case kFunctionMe:
        return kZtChunkKindMe;
    case kFunctionMenuObject:
        return kZtChunkKindMenuObject;
    case kFunctionMouseStack:
        return kZtChunkKindMouseStack;
    case kFunctionSelectedObject:
        return kZtChunkKindSelectedObject;
    case kFunctionTarget:
        return kZtChunkKindTarget;
    case kFunctionTopStack:
        return kZtChunkKindTopStack;
    default:
        // The template functions map by offset onto the template kinds: id 221 gives
        // kZtChunkKindTemplateFirst and id 232 gives that plus 11. Both ranges must therefore keep
        // the same order and length.
        if (id >= kFunctionTemplateButton && id <= kFunctionTemplateStack)
            return kZtChunkKindTemplateFirst + (id - kFunctionTemplateButton);
        return 0;
    }
}

// A part's destructor frees its expressions but not its successor, so the chain is freed here,
// with the next pointer read before the delete.
void DeleteChain(ZtChunkPart* part)
{
    while (part != nullptr) {
        ZtChunkPart* next = part->next;
        delete part;
        part = next;
    }
}

// Parts are added at the tail, which keeps them in the order they were parsed; ResolveParts
// applies them in that order.
void AppendToChain(ZtChunkPart*& x_head, ZtChunkPart* part)
{
    ZtChunkPart** slot = &x_head;
    while (*slot != nullptr)
        slot = &(*slot)->next;
    *slot = part;
}

bool IsOrdinalClass(uint32_t selector)
{
    return ZtChunkSelectorClass(selector) == kZtChunkSelectorOrdinal;
}

// Evaluations of a part's key: the id as unsigned, the name as a name.
bool EvalId(ZtExecContext& context, const ZtChunkPart* part, uint32_t code, uint32_t& r_id)
{
    return part->start != nullptr && context.EvalExprAsUInt(part->start, code, r_id);
}

// On success the caller owns the name and has to release it after the lookup, whether or not the
// lookup failed. A part chosen by an ordinal has no key expression, which is reported as an error
// here.
bool EvalName(ZtExecContext& context, const ZtChunkPart* part, uint32_t code, ZtNameRef& r_name)
{
    if (part->start == nullptr) {
        context.Throw(code);
        return false;
    }
    return context.EvalExprAsName(part->start, code, r_name);
}

// Finds the line or item delimiter in [pos, limit): true with the match's range.
bool FindDelimiter(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter, uint32_t pos,
                   uint32_t limit, ZtRange& r_match)
{
    // The first test also protects the subtraction below, which is unsigned and would wrap. An
    // empty delimiter matches nothing, so the whole text counts as one line or item.
    if (pos >= limit || ZtStringGetLength(delimiter) == 0) return false;
    return ZtStringFind(text, ZtRange{pos, limit - pos}, delimiter, context.GetStringComparisonType(),
                        &r_match);
}

// A delimiter of one character below "A" in native text: it has no case and no other native text
// normalises to it, so the comparison finds it as a byte under every option. Counting lines and
// items then is a byte search.
struct ByteDelimiter
{
    const ZtNativeChar* chars = nullptr;
    ZtNativeChar byte = 0;

    ByteDelimiter(ZtStringRef text, ZtStringRef delimiter)
    {
        // Each early return leaves chars null, which is the sign to use FindDelimiter instead. The
        // same happens when the text itself has no native characters.
        if (ZtStringGetLength(delimiter) != 1) return;
        const ZtNativeChar* own = ZtStringGetNativeCharPtr(delimiter);
        if (own == nullptr || own[0] >= 'A') return;
        chars = ZtStringGetNativeCharPtr(text);
        byte = own[0];
    }
    bool Find(uint32_t pos, uint32_t limit, ZtRange& r_match) const
    {
        if (pos >= limit) return false;
        const void* found = std::memchr(chars + pos, byte, limit - pos);
        if (found == nullptr) return false;
        // The offset is counted from the start of the text, not from pos, as ZtStringFind's
        // matches are used by MarkDelimited; a match is one character long.
        r_match = ZtRange{uint32_t(static_cast<const ZtNativeChar*>(found) - chars), 1};
        return true;
    }
};

// Lines and items by non-negative index within the marked range: a start of 0 counts as 1 and an
// end before the start gives the empty range at the start.
void MarkDelimited(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter, int32_t first,
                   int32_t last, ZtMarkedText& x_mark)
{
    // The mark's finish may be UINT32_MAX for "to the end", or a limit left by a larger unit, so
    // both ends are brought within the text before searching.
    uint32_t length = ZtStringGetLength(text);
    uint32_t limit = x_mark.finish < length ? x_mark.finish : length;
    uint32_t pos = x_mark.start < limit ? x_mark.start : limit;
    // Item 0 becomes item 1, and items 0 to 2 become 1 to 2. The end is raised with the start when
    // both were equal; otherwise item 0 would turn into the reversed and thus empty range 1 to 0.
    if (first < 1) {
        if (last == first) last = 1;
        first = 1;
    }
    ZtRange match;
    ByteDelimiter bytes(text, delimiter);
    // Both searches share the same contract, so the loops below do not care which one runs. The
    // choice is fixed for the whole call by whether the byte form applies.
    auto find = [&](uint32_t from, ZtRange& r_match) {
        return bytes.chars != nullptr ? bytes.Find(from, limit, r_match)
                                      : FindDelimiter(context, text, delimiter, from, limit, r_match);
    };
    for (int32_t skip = first - 1; skip > 0; --skip) {
        if (!find(pos, match)) {
            pos = limit;
            break;
        }
        pos = match.offset + match.length;
    }
    uint32_t start = pos;
    uint32_t end = start;
    if (last >= first) {
        end = limit;
        // Each turn passes one wanted element. The delimiter after the last one sets the end
        // without being included, and if the text runs out first the range ends at the limit.
        for (int32_t count = last - first + 1; count > 0; --count) {
            if (pos >= limit || !find(pos, match)) {
                end = limit;
                break;
            }
            if (count == 1) {
                end = match.offset;
                break;
            }
            pos = match.offset + match.length;
        }
    }
    x_mark.start = start;
    x_mark.finish = end;
}

bool IsControlType(uint32_t type)
{
    return type == kZtChunkTypeAudioClip || type == kZtChunkTypeVideoClip ||
           (type >= kZtChunkTypeControl && type <= kZtChunkTypeColorPalette) || type == kZtChunkTypeField;
}

// The text of `object` that a chunk's text parts are marked in, with the range they are marked
// within: for a text function (`function` not 0) of a field, the range the function names in the
// field's text; otherwise the object's whole text. False, with an error, when the text cannot be read.
bool MarkObjectText(ZtExecContext& context, ZtObjectRef object, uint32_t function, ZtMarkedText& r_mark)
{
    r_mark = ZtMarkedText{nullptr, 0, UINT32_MAX, 0};
    if (function != 0 && object.object->GetType() == kZtChunkTypeField) {
        ZtInterfaceEvalFieldRangeOfFunction(context, object.object, object.part_id, function, r_mark);
        if (r_mark.text != nullptr && !context.HasError()) return true;
        ZtValueRelease(r_mark.text);
        r_mark.text = nullptr;
    } else {
        ZtValueRef text = nullptr;
        ZtInterfaceEvalTextOfContainer(context, object, text);
        // The converted string is a separate reference from the container's text, which is
        // released right after the conversion whether or not that worked.
        ZtStringRef string = nullptr;
        bool ok =
            !context.HasError() && context.ConvertToString(text != nullptr ? text : kZtEmptyString, string);
        ZtValueRelease(text);
        if (ok) {
            r_mark.text = string;
            return true;
        }
    }
    if (!context.HasError()) context.Throw(kErrorMark);
    return false;
}

} // namespace

// The part owns its start and end expressions. The next pointer is left alone, since DeleteChain
// walks the chain.
ZtChunkPart::~ZtChunkPart()
{
    delete start;
    delete end;
}

// Folds the single selectors into the classes that choose between the lookup functions by ordinal,
// by id and by name. Numbers 8 to 25 count as ordinals, so 8 and 25 both give
// kZtChunkSelectorOrdinal; a number outside the known ones gives the invalid class, which
// ResolveParts turns into an error.
uint32_t ZtChunkSelectorClass(uint32_t selector)
{
    if (selector == 0) return 0;
    if (selector <= 7) return 8;
    if (selector <= 25) return kZtChunkSelectorOrdinal;
    if (selector == kZtChunkSelectorId || selector == kZtChunkSelectorExpression) return selector;
    return kZtChunkSelectorInvalid;
}

// The units follow their own numbering, not that of the types: a true word is 4 and a word is 5. A
// line is not listed and gives 0, the same as a type that is no text unit, so 0 alone does not
// prove an error.
uint32_t ZtChunkTypeToTextUnit(uint32_t type)
{
    switch (type) {
    case kZtChunkTypeParagraph:
        return 1;
    case kZtChunkTypeSentence:
        return 2;
    case kZtChunkTypeItem:
        return 3;
    case kZtChunkTypeWord:
        return 5;
    case kZtChunkTypeTrueWord:
        return 4;
    case kZtChunkTypeToken:
        return 6;
    case kZtChunkTypeCharacter:
        return 7;
    case kZtChunkTypeCodepoint:
        return 8;
    case kZtChunkTypeCodeunit:
        return 9;
    case kZtChunkTypeByte:
        return 10;
    default:
        return 0;
    }
}

ZtChunk::ZtChunk(bool destination) : m_kind(destination ? kZtChunkKindDestination : kZtChunkKindPlain) {}

// The chunk owns its part chains, source and variable reference. The m_next link is not followed:
// chunks in a list are freed by DeleteList, one at a time.
ZtChunk::~ZtChunk()
{
    DeleteChain(m_url);
    DeleteChain(m_stack);
    DeleteChain(m_background);
    DeleteChain(m_card);
    DeleteChain(m_group);
    DeleteChain(m_object);
    DeleteChain(m_element);
    for (ZtChunkPart* part : m_text)
        DeleteChain(part);
    delete m_source;
    delete m_variable;
}

void ZtChunk::Compile(ZtCompileContext* context)
{
    ZtExpression::CompileOut(context);
}

// The chunk's own variable comes first; otherwise the question is passed to the source expression,
// which may itself be a chunk, so nested chunks lead down to the innermost variable.
ZtVariableRef* ZtChunk::GetRootVariableRef()
{
    if (m_variable != nullptr) return m_variable;
    if (m_source != nullptr) return m_source->GetRootVariableRef();
    return nullptr;
}

// ---- Part queries.

bool ZtChunk::HasTextParts() const
{
    for (uint32_t type = kTextFirst; type < kTextLast; ++type)
        if (m_text[type - kTextFirst] != nullptr) return true;
    return false;
}

bool ZtChunk::HasNoTextParts() const
{
    return !HasTextParts() && m_text[kTextLast - kTextFirst] == nullptr;
}

uint32_t ZtChunk::GetSmallestTextType() const
{
    // The table's order decides, not the numeric order of the types, and the first type present
    // wins. With a line and a character part the result is the character; with an item and a word
    // part it is the item.
    static const uint32_t kOrder[] = {kZtChunkTypeByte,      kZtChunkTypeCodeunit, kZtChunkTypeCodepoint,
                                      kZtChunkTypeCharacter, kZtChunkTypeItem,     kZtChunkTypeTrueWord,
                                      kZtChunkTypeWord,      kZtChunkTypeToken,    kZtChunkTypeSentence,
                                      kZtChunkTypeParagraph, kZtChunkTypeLine};
    for (uint32_t type : kOrder)
        if (m_text[type - kTextFirst] != nullptr) return type;
    return 0;
}

bool ZtChunk::HasNoObjectParts() const
{
    return m_stack == nullptr && m_background == nullptr && m_card == nullptr && m_group == nullptr &&
           m_object == nullptr;
}

// Tells a property access whether to look for paragraph rows first. For a function kind the
// function alone decides; for other chunks the line slot must be filled and all smaller units,
// bytes included, must be absent.
bool ZtChunk::IsLineChunkOnly() const
{
    if (m_kind == kZtChunkKindFunction)
        return m_function == kFunctionClickLine || m_function == kFunctionFoundLine ||
               m_function == kFunctionMouseLine || m_function == kFunctionSelectedLine;
    if (m_text[0] == nullptr) return false;
    for (uint32_t i = 1; i <= kTextLast - kTextFirst; ++i)
        if (m_text[i] != nullptr) return false;
    return true;
}

// True when the chunk denotes characters or bytes rather than a whole object. Property access
// branches on it: text goes through the range of a field or button, anything else to the object
// itself.
bool ZtChunk::NamesText() const
{
    return (m_kind == kZtChunkKindFunction && IsTextFunction(m_function)) || !HasNoTextParts();
}

const ZtChunkPart* ZtChunk::GetTextPart(uint32_t type) const
{
    if (type < kTextFirst || type > kTextLast) return nullptr;
    return m_text[type - kTextFirst];
}

// ---- Parsing.

uint32_t ZtChunk::ParseSource(ZtScanner& scanner, bool from_the, bool commas, bool reference)
{
    scanner.Backup();
    if (from_the) scanner.Backup();
    delete m_source;
    m_source = nullptr;
    if (scanner.ParseExpression(true, commas, m_source) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(kParseBadSource, scanner);
        return kZtParseStatusError;
    }
    // A reference kind lets ResolveStart evaluate the source to text and parse that text as an
    // object. Without it the source is just a value from which text parts can be cut.
    if (reference) m_kind = kZtChunkKindReference;
    return kZtParseStatusNormal;
}

// The brackets after such a function are optional, but must be empty: "me" and "me()" parse alike,
// while anything between the brackets is an error. A following token that is no bracket belongs to
// the caller and is backed up.
uint32_t ZtChunk::ParseKindFunction(ZtScanner& scanner, uint32_t kind)
{
    m_kind = kind;
    if (kind == kZtChunkKindMe) m_scanner_object = scanner.GetObject();
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status == kZtParseStatusError) return kZtParseStatusError;
    if (status != kZtParseStatusNormal) return kZtParseStatusNormal;
    if (token_class != kZtTokenClassLeftParen) {
        scanner.Backup();
        return kZtParseStatusNormal;
    }
    status = scanner.Next(token_class);
    if (status != kZtParseStatusNormal || token_class != kZtTokenClassRightParen) {
        if (status == kZtParseStatusError) return kZtParseStatusError;
        ZtParseErrors.AddAtScanner(kParseBadSource, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

uint32_t ZtChunk::ParsePart(ZtScanner& scanner, uint32_t type, uint32_t& x_ordinal, uint32_t& x_last_type,
                            bool& x_expecting)
{
    if (x_last_type != 0 && (type > x_last_type ||
                             (type == x_last_type && type != kZtChunkTypeStack && type != kZtChunkTypeGroup &&
                              type != kZtChunkTypeControl && type != kZtChunkTypeElement))) {
        ZtParseErrors.AddAtScanner(kParseOrder, scanner);
        return kZtParseStatusError;
    }
    uint32_t qualifier = 0;
    ZtTokenClass token_class;
    // "card" or "background" may qualify a control instead of naming a part of its own. In "card
    // field 1" the next word falls in the control range, so the part becomes a field with the card
    // as qualifier; in "card 1" the token is backed up and the part stays a card.
    if (type == kZtChunkTypeBackground || type == kZtChunkTypeCard) {
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusError) return kZtParseStatusError;
        if (status == kZtParseStatusNormal) {
            const ZtKeywordEntry* entry;
            if (token_class == kZtTokenClassIdentifier &&
                scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal &&
                entry->type == kZtKeywordTypeChunk && entry->id >= kZtChunkTypeControl &&
                entry->id <= kZtChunkTypeField) {
                qualifier = type;
                type = entry->id;
            } else {
                scanner.Backup();
            }
        }
    }
    ZtChunkPart* part = new (std::nothrow) ZtChunkPart;
    if (part == nullptr) {
        ZtParseErrors.AddAtScanner(kParseBadStart, scanner);
        return kZtParseStatusError;
    }
    part->type = type;
    part->qualifier = qualifier;
    // An ordinal read before the type, as in "third line", is used up here and reset, so that it
    // cannot apply to the next part as well. Such a part has no start expression.
    if (x_ordinal != 0) {
        part->selector = x_ordinal;
        x_ordinal = 0;
    } else {
        // Without an ordinal the key follows the type. "card id 5" sets the id selector and then
        // parses 5; in "card 5" the token is given back and parsed as the key, which may turn out
        // to be a number or a name.
        part->selector = kZtChunkSelectorExpression;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusError) {
            delete part;
            return kZtParseStatusError;
        }
        if (status == kZtParseStatusNormal) {
            const ZtKeywordEntry* entry;
            if (token_class == kZtTokenClassIdentifier &&
                scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal &&
                entry->type == kZtKeywordTypeProperty && entry->id == kPropertyId)
                part->selector = kZtChunkSelectorId;
            else
                scanner.Backup();
        }
        // Until the part is stored in a slot or chain below, nothing else owns it, so each error
        // path has to delete it.
        if (scanner.ParseExpression(type < kTextFirst, false, part->start) != kZtParseStatusNormal) {
            delete part;
            ZtParseErrors.AddAtScanner(kParseBadStart, scanner);
            return kZtParseStatusError;
        }
    }
    // Kinds that can nest are appended to their chain; the others have one slot, and an earlier
    // occupant is freed before it is replaced. From here on the chunk's destructor owns the part.
    switch (type) {
    case kZtChunkTypeUrl:
    case kZtChunkTypeUrlHeader:
        DeleteChain(m_url);
        m_url = part;
        break;
    case kZtChunkTypeBackground:
        DeleteChain(m_background);
        m_background = part;
        break;
    case kZtChunkTypeCard:
        DeleteChain(m_card);
        m_card = part;
        break;
    case kZtChunkTypeGroup:
        AppendToChain(m_group, part);
        break;
    case kZtChunkTypeControl:
        AppendToChain(m_object, part);
        break;
    case kZtChunkTypeElement:
        AppendToChain(m_element, part);
        break;
    default:
        if (type >= 34 && type <= kZtChunkTypeStack) {
            AppendToChain(m_stack, part);
        } else if (type == kZtChunkTypeAudioClip || type == kZtChunkTypeVideoClip ||
                   (type >= kZtChunkTypeButton && type <= kZtChunkTypeField)) {
            DeleteChain(m_object);
            m_object = part;
        } else if (type >= kTextFirst && type <= kTextLast) {
            DeleteChain(m_text[type - kTextFirst]);
            m_text[type - kTextFirst] = part;
        } else {
            fprintf(stderr, "ZtChunk: ERROR bad chunk type %d\n", int(type));
            delete part;
            return kZtParseStatusNormal;
        }
    }
    if (type < kTextFirst) x_expecting = false;
    // The type after qualification is stored, so in "card field 1 of card 2" the order check for
    // the second card compares it with the field.
    x_last_type = type;
    return kZtParseStatusNormal;
}

// Reads one token per turn until a token cannot belong to the chunk; that token is backed up for
// the caller. `expecting` says whether a container is still owed: it starts true, an object part
// clears it and "of" sets it again, so ending while it is true is an error.
uint32_t ZtChunk::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    m_scanner_object = scanner.GetObject();
    bool destination = m_kind == kZtChunkKindDestination;
    bool expecting = true;
    uint32_t last_type = 0;
    uint32_t ordinal = 0;
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    for (;;) {
        if (status == kZtParseStatusError) return kZtParseStatusError;
        if (status != kZtParseStatusNormal) {
            if (expecting) {
                ZtParseErrors.AddAtScanner(kParseMissingContainer, scanner);
                return kZtParseStatusError;
            }
            return kZtParseStatusNormal;
        }
        const ZtKeywordEntry* entry = nullptr;
        bool keyword = token_class == kZtTokenClassIdentifier &&
                       scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal;
        if (token_class != kZtTokenClassIdentifier) {
            if (!expecting) {
                scanner.Backup();
                return kZtParseStatusNormal;
            }
            if (!HasNoObjectParts()) {
                ZtParseErrors.AddAtScanner(kParseMissingContainer, scanner);
                return kZtParseStatusError;
            }
            if (destination) {
                ZtParseErrors.AddAtScanner(kParseDestinationValue, scanner);
                return kZtParseStatusError;
            }
            return ParseSource(scanner, false, true, true);
        }
        // An identifier without a keyword entry gets a number of its own that shares the property
        // case below: both may be variable names.
        uint32_t type = keyword ? entry->type : kZtKeywordTypeProperty + 1000;
        switch (type) {
        case kZtKeywordTypeThe:
            // With text parts already read and no object, as in "word 1 of the ...", the rest is
            // an expression that yields the text. Otherwise the word is just remembered, so that
            // ParseSource can back up over it if an expression follows after all.
            if (!destination && HasTextParts() && HasNoObjectParts())
                return ParseSource(scanner, false, false, false);
            the = true;
            break;
        case kZtKeywordTypeChunk: {
            uint32_t id = entry->id;
            if (id <= 7 || id == 27 || id == 28) {
                ZtParseErrors.AddAtScanner(kParseBadNoun, scanner);
                return kZtParseStatusError;
            }
            // "this me" needs a second token to be told from "this card" or "this stack". If "me"
            // does not follow, the token is given back and "this" serves as the selector of the
            // next part.
            if (id == kZtChunkTypeThis) {
                ZtTokenClass next_class;
                uint32_t next = scanner.Next(next_class);
                if (next == kZtParseStatusError) return kZtParseStatusError;
                const ZtKeywordEntry* me;
                if (next == kZtParseStatusNormal && next_class == kZtTokenClassIdentifier &&
                    scanner.Lookup(kZtKeywordTableFactors, me) == kZtParseStatusNormal &&
                    me->type == kZtKeywordTypeFunction && me->id == kFunctionMe) {
                    m_kind = kZtChunkKindThisMe;
                    m_scanner_object = scanner.GetObject();
                    return kZtParseStatusNormal;
                }
                if (next == kZtParseStatusNormal) scanner.Backup();
                ordinal = id;
                break;
            }
            if (id < 30) {
                ordinal = id;
                break;
            }
            if (ParsePart(scanner, id, ordinal, last_type, expecting) != kZtParseStatusNormal)
                return kZtParseStatusError;
            // The article belonged to the part just parsed. In "the last line of x" it must not be
            // remembered when x is reached, or ParseSource would back up one token too far.
            the = false;
            break;
        }
        case kZtKeywordTypeFunction: {
            uint16_t id = entry->id;
            m_function = id;
            if (IsKindFunction(id)) {
                // As a destination the function names a place in a field that can be changed. In
                // an expression with text parts before it, its result is an ordinary value to cut
                // from, so it is parsed as the source.
                if (destination || !HasTextParts()) return ParseKindFunction(scanner, kZtChunkKindFunction);
                return ParseSource(scanner, the, false, false);
            }
            if (uint32_t kind = KindOfFunction(id); kind != 0) return ParseKindFunction(scanner, kind);
            if (id == kFunctionOwner) {
                m_kind = kZtChunkKindOwner;
                ZtTokenClass next_class;
                uint32_t next = scanner.Next(next_class);
                if (next == kZtParseStatusError) return kZtParseStatusError;
                const ZtKeywordEntry* of;
                bool has_of = next == kZtParseStatusNormal && next_class == kZtTokenClassIdentifier &&
                              scanner.Lookup(kZtKeywordTableFactors, of) == kZtParseStatusNormal &&
                              of->type == kZtKeywordTypeOf;
                // "of" may be left out after "the" but not otherwise. The token read in its place
                // then starts the nested chunk and has to be given back.
                if (!has_of) {
                    if (!the) {
                        ZtParseErrors.AddAtScanner(kParseOwnerWithoutOf, scanner);
                        return kZtParseStatusError;
                    }
                    if (next == kZtParseStatusNormal) scanner.Backup();
                }
                // The owned object is a chunk in its own right. For the owner kind m_source is set
                // here and nowhere else to a ZtChunk, which is what the static casts in
                // ResolveStart and EvalBase rest on.
                ZtChunk* nested = new (std::nothrow) ZtChunk(false);
                if (nested == nullptr || nested->Parse(scanner, false) != kZtParseStatusNormal) {
                    delete nested;
                    ZtParseErrors.AddAtScanner(kParseBadOwnerChunk, scanner);
                    return kZtParseStatusError;
                }
                delete m_source;
                m_source = nested;
                return kZtParseStatusNormal;
            }
            // Other functions are ordinary calls inside a source expression; the id is cleared so
            // that no later test of m_function sees it.
            m_function = 0;
            if (expecting && !destination) return ParseSource(scanner, the, false, true);
            scanner.Backup();
            return expecting ? kZtParseStatusError : kZtParseStatusNormal;
        }
        case kZtKeywordTypePreposition:
            if (expecting) {
                ZtParseErrors.AddAtScanner(kParsePreposition, scanner);
                return kZtParseStatusError;
            }
            scanner.Backup();
            return kZtParseStatusNormal;
        case kZtKeywordTypeOf:
            expecting = true;
            break;
        case kZtKeywordTypeIn:
            // After a text part a container is still owed and "in" is read over like "of". After
            // an object part it ends the chunk and is left for the caller, whereas "of" would go
            // on.
            if (!expecting) {
                scanner.Backup();
                return kZtParseStatusNormal;
            }
            break;
        case kZtKeywordTypeTo: {
            // "to" extends a part only right after a text unit. Elsewhere it belongs to the
            // surrounding statement, as in a put or set, and ends the chunk.
            if (last_type < kTextFirst || last_type > kTextLast) {
                scanner.Backup();
                return kZtParseStatusNormal;
            }
            ZtChunkPart* part = m_text[last_type - kTextFirst];
            // "char 2 to 5" parsed 2 as a plain key; the end expression turns that part into a
            // range. The selector doubles as the mark that an end is present, which is how a
            // second "to" is noticed.
            if (part->selector == kZtChunkSelectorRange) {
                ZtParseErrors.AddAtScanner(kParseSecondTo, scanner);
                return kZtParseStatusError;
            }
            // A part picked by an ordinal has no start expression, so it cannot become a range.
            if (part->start == nullptr ||
                scanner.ParseExpression(false, false, part->end) != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(kParseBadEnd, scanner);
                return kZtParseStatusError;
            }
            part->selector = kZtChunkSelectorRange;
            break;
        }
        case kZtKeywordTypePlural:
            if (entry->id != kZtChunkTypeMarked) {
                ZtParseErrors.AddAtScanner(kParseMissingContainer, scanner);
                return kZtParseStatusError;
            }
            m_flags |= kZtChunkFlagMarked;
            break;
        case kZtKeywordTypeProperty:
        case kZtKeywordTypeProperty + 1000: {
            if (!expecting) {
                scanner.Backup();
                return kZtParseStatusNormal;
            }
            // As a destination a bare name is a variable. An unknown name is created on the spot
            // unless explicit variables are required or the name is a constant; in those cases the
            // reference stays null and the parse fails.
            if (destination && HasNoObjectParts() && !the) {
                ZtNameRef name = scanner.GetTokenName();
                ZtVariableRef* reference = nullptr;
                if (name != nullptr && scanner.FindVariable(name, reference) != kZtParseStatusNormal) {
                    ZtExpression* constant = nullptr;
                    bool is_constant = scanner.LookupConstant(constant) == kZtParseStatusNormal;
                    delete constant;
                    if (ZtExplicitVariables || is_constant ||
                        scanner.FindOrCreateVariable(name, kZtEmptyString, reference) != kZtParseStatusNormal)
                        reference = nullptr;
                }
                if (reference == nullptr) {
                    ZtParseErrors.AddAtScanner(kParseNotContainer, scanner);
                    return kZtParseStatusError;
                }
                reference->Parse(scanner, false);
                // The chunk takes ownership before the index path is parsed, so a failure there
                // leaves the reference to the chunk's destructor.
                m_variable = reference;
                m_kind = kZtChunkKindVariable;
                if (reference->ParseIndexPath(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
                return kZtParseStatusNormal;
            }
            if (destination) {
                ZtParseErrors.AddAtScanner(kParseNotContainer, scanner);
                return kZtParseStatusError;
            }
            // In an expression a bare name is evaluated later, and its value may be read as text
            // or, where references are allowed, as the description of an object.
            return ParseSource(scanner, the, false, true);
        }
        default:
            if (!expecting) {
                scanner.Backup();
                return kZtParseStatusNormal;
            }
            if (!HasNoObjectParts()) {
                ZtParseErrors.AddAtScanner(kParseMissingContainer, scanner);
                return kZtParseStatusError;
            }
            if (destination) {
                ZtParseErrors.AddAtScanner(kParseDestinationValue, scanner);
                return kZtParseStatusError;
            }
            return ParseSource(scanner, the, false, false);
        }
        status = scanner.Next(token_class);
    }
}

// ---- Object resolution.

bool ZtChunk::TakeOverTextParts(ZtChunk* other)
{
    for (uint32_t i = 0; i <= kTextLast - kTextFirst; ++i) {
        if (other->m_text[i] == nullptr) continue;
        DeleteChain(m_text[i]);
        m_text[i] = other->m_text[i];
        other->m_text[i] = nullptr;
    }
    m_flags |= kZtChunkFlagTakenOver;
    return true;
}

// Finds the object from which the remaining parts are resolved. r_done set to true means r_object
// is the final answer and no parts are to be applied; it may then be null without an error, so
// callers have to test for it.
void ZtChunk::ResolveStart(ZtExecContext& context, ZtObjectRef& r_object, bool references, bool& r_done)
{
    r_done = false;
    r_object = ZtObjectRef{nullptr, 0};
    switch (m_kind) {
    case kZtChunkKindPlain:
    case kZtChunkKindDestination:
        // Nothing names an object, for instance when the chunk is just text of a value. That is no
        // error here; the caller decides whether it needs an object.
        if (HasNoObjectParts()) {
            r_done = true;
            return;
        }
        // A URL in front of object parts supplies a stack as binary data, and the parts are then
        // resolved inside it. Without one they start from the default stack.
        if (m_url != nullptr && m_url->start != nullptr) {
            ZtStringRef data;
            if (!context.EvalExprAsString(m_url->start, kErrorStack, data)) return;
            ZtInterfaceEvalBinaryStackAsObject(context, data, r_object);
            ZtValueRelease(data);
        } else {
            ZtInterfaceEvalDefaultStackAsObject(context, r_object);
        }
        return;
    case kZtChunkKindVariable:
    case kZtChunkKindReference: {
        // The nested chunk below is resolved with references off, so a text that names an object
        // cannot lead on to another text. This bounds the resolution to one level.
        if (!references) {
            r_done = true;
            return;
        }
        ZtExpression* source =
            m_kind == kZtChunkKindVariable ? static_cast<ZtExpression*>(m_variable) : m_source;
        ZtStringRef text;
        if (source == nullptr || !context.EvalExprAsString(source, kErrorObject, text)) return;
        bool found = false;
        ZtObjectRef object{nullptr, 0};
        ZtChunk* nested = ZtChunkParseObjectReference(context, text);
        if (nested != nullptr) {
            nested->ResolveObject(context, object, false);
            if (!context.HasError() && object.object != nullptr) {
                TakeOverTextParts(nested);
                found = true;
            }
            delete nested;
        }
        if (!found) {
            // The failed attempt may have left a status behind; it is reset so that the error
            // thrown names the text that could not be resolved.
            context.SetStatus(kZtExecStatusNormal);
            context.Throw(kErrorObject, text);
        } else {
            r_object = object;
        }
        ZtValueRelease(text);
        r_done = true;
        // The referenced chunk's own object parts were applied by its resolution.
        return;
    }
    case kZtChunkKindMe:
        // Inside a behavior "me" is the object using it, taken from the context; otherwise it is
        // the object whose script was scanned. kZtChunkKindThisMe takes the scanned object in both
        // cases, which in a behavior is the behavior's own object.
        if (context.GetBehaviorUse() != nullptr)
            r_object = ZtObjectRef{context.GetObject(), context.GetPartId()};
        else
            r_object = ZtObjectRef{m_scanner_object, 0};
        return;
    case kZtChunkKindMenuObject:
        ZtEngineEvalMenuObjectAsObject(context, r_object);
        return;
    case kZtChunkKindTarget:
        ZtEngineEvalTargetAsObject(context, r_object);
        return;
    case kZtChunkKindSelectedObject:
        ZtInterfaceEvalSelectedObjectAsObject(context, r_object);
        return;
    case kZtChunkKindTopStack:
        ZtInterfaceEvalTopStackAsObject(context, r_object);
        return;
    case kZtChunkKindClickStack:
        ZtInterfaceEvalClickStackAsObject(context, r_object);
        return;
    case kZtChunkKindMouseStack:
        ZtInterfaceEvalMouseStackAsObject(context, r_object);
        return;
    case kZtChunkKindFunction:
        switch (m_function) {
        case kFunctionClickCharChunk:
        case kFunctionClickChunk:
        case kFunctionClickField:
        case kFunctionClickLine:
        case kFunctionClickText:
            ZtInterfaceEvalClickFieldAsObject(context, r_object);
            return;
        case kFunctionDragDestination:
            ZtPasteboardEvalDragDestinationAsObject(context, r_object);
            return;
        case kFunctionDragSource:
            ZtPasteboardEvalDragSourceAsObject(context, r_object);
            return;
        case kFunctionFocusedObject:
            ZtInterfaceEvalFocusedObjectAsObject(context, r_object);
            return;
        case kFunctionFoundChunk:
        case kFunctionFoundField:
        case kFunctionFoundLine:
        case kFunctionFoundText:
            ZtInterfaceEvalFoundFieldAsObject(context, r_object);
            return;
        case kFunctionMouseCharChunk:
        case kFunctionMouseChunk:
        case kFunctionMouseControl:
        case kFunctionMouseLine:
        case kFunctionMouseText:
            ZtInterfaceEvalMouseControlAsObject(context, r_object);
            return;
        case kFunctionSelectedChunk:
        case kFunctionSelectedField:
        case kFunctionSelectedLine:
        case kFunctionSelectedText:
            ZtInterfaceEvalSelectedFieldAsObject(context, r_object);
            return;
        case kFunctionSelectedImage:
            ZtInterfaceEvalSelectedImageAsObject(context, r_object);
            return;
        default:
            context.Throw(kErrorKind);
            return;
        }
    case kZtChunkKindOwner: {
        ZtObjectRef owned{nullptr, 0};
        auto* nested = static_cast<ZtChunk*>(m_source);
        if (nested != nullptr) nested->ResolveObject(context, owned, true);
        // A failed resolution and a nested chunk that names no object are handled apart: the first
        // already has its error, the second gets one here.
        if (context.HasError()) return;
        if (owned.object == nullptr) {
            context.Throw(kErrorObject);
            return;
        }
        ZtEngineEvalOwnerAsObject(context, owned, r_object);
        return;
    }
    case kZtChunkKindThisMe:
        r_object = ZtObjectRef{m_scanner_object, 0};
        return;
    default:
        if (m_kind >= kZtChunkKindTemplateFirst && m_kind <= kZtChunkKindTemplateLast) {
            ZtEngineEvalTemplateAsObject(context, m_kind, r_object);
            return;
        }
        context.Throw(kErrorKind);
        return;
    }
}

namespace {

// The id of the card a control is on: its nearest card owner, or the current card of the stack that
// owns its background group; 0 when it is on none.
uint32_t CardIdOf(ZtObject* control)
{
    for (ZtObject* owner = control->GetOwner(); owner != nullptr; owner = owner->GetOwner()) {
        if (owner->GetType() == kZtChunkTypeCard) return owner->GetId();
        if (owner->GetType() == kZtChunkTypeStack) {
            auto* stack = dynamic_cast<ZtStack*>(owner);
            ZtObject* card = stack != nullptr ? stack->GetCard() : nullptr;
            return card != nullptr ? card->GetId() : 0;
        }
    }
    return 0;
}

} // namespace

// r_object stays null until the resolution has succeeded, so after an error the caller does not
// see a half-resolved object. With no error it can still be null when the chunk names no object at
// all.
void ZtChunk::ResolveObject(ZtExecContext& context, ZtObjectRef& r_object, bool references)
{
    r_object = ZtObjectRef{nullptr, 0};
    bool done;
    ZtObjectRef current;
    ResolveStart(context, current, references, done);
    if (context.HasError()) return;
    if (done) {
        r_object = current;
        return;
    }
    if (current.object == nullptr) {
        context.Throw(kErrorKind);
        return;
    }
    // A control named directly (the target, a field given by a function) ends the resolution; it is
    // reached through its card.
    uint32_t start_type = current.object->GetType();
    if (IsControlType(start_type) && start_type != kZtChunkTypeGroup && start_type != kZtChunkTypeWidget) {
        // The card part is filled in only when the lookup did not already supply one. Groups and
        // widgets are let through so that the parts below can still be applied to them.
        if (current.part_id == 0) current.part_id = CardIdOf(current.object);
        r_object = current;
        return;
    }
    // "me" or "the target" without further parts is complete as it stands; running ResolveParts
    // would add nothing and is skipped.
    if (m_kind != kZtChunkKindPlain && m_kind != kZtChunkKindDestination && HasNoObjectParts()) {
        r_object = current;
        return;
    }
    ResolveParts(context, current);
    if (!context.HasError()) r_object = current;
}

// Narrows x_object step by step: stack, then clip or background, card, groups and controls. Each
// lookup writes to `next`, which is copied after the error check, so a failing lookup does not
// overwrite the last good container.
void ZtChunk::ResolveParts(ZtExecContext& context, ZtObjectRef& x_object)
{
    ZtObjectRef next = x_object;
    if (m_stack != nullptr) {
        ZtInterfaceEvalStackOfObject(context, x_object, next);
        if (context.HasError()) return;
        x_object = next;
        bool first = true;
        // At most two stack parts take effect. The first is looked up from the current stack; the
        // second, recognised as m_stack->next, is looked up as a substack of the result.
        for (const ZtChunkPart* part = m_stack; part != nullptr && first | (part == m_stack->next);
             part = part->next) {
            bool substack = part != m_stack;
            if (part->selector == kZtChunkSelectorThis && !substack) {
                // "this stack" keeps the stack.
            } else if (part->selector == kZtChunkSelectorId) {
                uint32_t id;
                if (!EvalId(context, part, kErrorStack, id)) return;
                if (substack)
                    ZtInterfaceEvalSubstackOfStackById(context, x_object, id, next);
                else
                    ZtInterfaceEvalStackOfStackById(context, x_object, id, next);
            } else if (part->selector == kZtChunkSelectorExpression) {
                ZtNameRef name;
                if (!EvalName(context, part, kErrorStack, name)) return;
                if (substack)
                    ZtInterfaceEvalSubstackOfStackByName(context, x_object, name, next);
                else
                    ZtInterfaceEvalStackOfStackByName(context, x_object, name, next);
                ZtValueRelease(name);
            } else {
                context.Throw(kErrorStack);
                return;
            }
            if (context.HasError()) return;
            x_object = next;
            first = false;
        }
    }
    // Clips belong to the stack, not to a card, so the function returns here and card, background
    // and group parts are not consulted for them.
    if (m_object != nullptr &&
        (m_object->type == kZtChunkTypeAudioClip || m_object->type == kZtChunkTypeVideoClip)) {
        ZtInterfaceEvalStackOfObject(context, x_object, next);
        if (context.HasError()) return;
        x_object = next;
        bool audio = m_object->type == kZtChunkTypeAudioClip;
        uint32_t selector_class = ZtChunkSelectorClass(m_object->selector);
        if (selector_class == kZtChunkSelectorOrdinal) {
            (audio ? ZtInterfaceEvalAudioClipOfStackByOrdinal
                   : ZtInterfaceEvalVideoClipOfStackByOrdinal)(context, x_object, m_object->selector, next);
        } else if (selector_class == kZtChunkSelectorId) {
            uint32_t id;
            if (!EvalId(context, m_object, kErrorObject, id)) return;
            (audio ? ZtInterfaceEvalAudioClipOfStackById
                   : ZtInterfaceEvalVideoClipOfStackById)(context, x_object, id, next);
        } else if (selector_class == kZtChunkSelectorExpression) {
            ZtNameRef name;
            if (!EvalName(context, m_object, kErrorObject, name)) return;
            (audio ? ZtInterfaceEvalAudioClipOfStackByName
                   : ZtInterfaceEvalVideoClipOfStackByName)(context, x_object, name, next);
            ZtValueRelease(name);
        } else {
            context.Throw(kErrorObject);
            return;
        }
        if (!context.HasError()) x_object = next;
        return;
    }
    bool marked = (m_flags & kZtChunkFlagMarked) != 0;
    if (m_background != nullptr) {
        ZtInterfaceEvalStackOfObject(context, x_object, next);
        if (context.HasError()) return;
        x_object = next;
        uint32_t selector_class = ZtChunkSelectorClass(m_background->selector);
        // With a card part as well, the background just restricts which cards are counted, and the
        // stack remains the container. Without one, the background itself is the object wanted.
        bool filter = m_card != nullptr;
        if (selector_class == kZtChunkSelectorOrdinal) {
            (filter ? ZtInterfaceEvalStackWithBackgroundByOrdinal
                    : ZtInterfaceEvalBackgroundOfStackByOrdinal)(context, x_object, m_background->selector,
                                                                 next);
        } else if (selector_class == kZtChunkSelectorId) {
            uint32_t id;
            if (!EvalId(context, m_background, kErrorBackground, id)) return;
            (filter ? ZtInterfaceEvalStackWithBackgroundById
                    : ZtInterfaceEvalBackgroundOfStackById)(context, x_object, id, next);
        } else if (selector_class == kZtChunkSelectorExpression) {
            ZtNameRef name;
            if (!EvalName(context, m_background, kErrorBackground, name)) return;
            (filter ? ZtInterfaceEvalStackWithBackgroundByName
                    : ZtInterfaceEvalBackgroundOfStackByName)(context, x_object, name, next);
            ZtValueRelease(name);
        } else {
            context.Throw(kErrorBackground);
            return;
        }
        if (context.HasError()) return;
        x_object = next;
    }
    if (m_card != nullptr) {
        ZtInterfaceEvalCardOrGroupOfObject(context, x_object, next);
        if (context.HasError()) return;
        x_object = next;
        bool of_background = m_background != nullptr;
        uint32_t selector_class = ZtChunkSelectorClass(m_card->selector);
        if (selector_class == kZtChunkSelectorOrdinal) {
            (of_background ? ZtInterfaceEvalCardOfBackgroundByOrdinal : ZtInterfaceEvalCardOfStackByOrdinal)(
                context, x_object, marked, m_card->selector, next);
        } else if (selector_class == kZtChunkSelectorId) {
            uint32_t id;
            // The card lookup is skipped when its key cannot be evaluated, so the card filters are
            // cleared here before leaving. The name and invalid-selector paths below do the same.
            if (!EvalId(context, m_card, kErrorCard, id)) {
                ZtInterfaceClearCardFilters(x_object);
                return;
            }
            (of_background ? ZtInterfaceEvalCardOfBackgroundById
                           : ZtInterfaceEvalCardOfStackById)(context, x_object, marked, id, next);
        } else if (selector_class == kZtChunkSelectorExpression) {
            ZtNameRef name;
            if (!EvalName(context, m_card, kErrorCard, name)) {
                ZtInterfaceClearCardFilters(x_object);
                return;
            }
            (of_background ? ZtInterfaceEvalCardOfBackgroundByName
                           : ZtInterfaceEvalCardOfStackByName)(context, x_object, marked, name, next);
            ZtValueRelease(name);
        } else {
            ZtInterfaceClearCardFilters(x_object);
            context.Throw(kErrorCard);
            return;
        }
        if (context.HasError()) return;
        // The card found, with its part id, is the container for the groups and controls that
        // follow.
        x_object = next;
    } else if (m_group != nullptr || m_object != nullptr) {
        ZtInterfaceEvalThisCardOfStack(context, x_object, next);
        if (context.HasError()) return;
        x_object = next;
    }
    for (const ZtChunkPart* part = m_group; part != nullptr; part = part->next) {
        // Tested on every turn, because the first group found becomes the container of the next.
        // Lookups inside a group take no qualifier; card or background is significant at card
        // level alone.
        bool in_group = x_object.object->GetType() == kZtChunkTypeGroup;
        uint32_t selector_class = ZtChunkSelectorClass(part->selector);
        if (selector_class == kZtChunkSelectorOrdinal) {
            if (in_group)
                ZtInterfaceEvalGroupOfGroupByOrdinal(context, x_object, part->selector, next);
            else
                ZtInterfaceEvalGroupOfCardByOrdinal(context, x_object, part->qualifier, part->selector, next);
        } else if (selector_class == kZtChunkSelectorId) {
            uint32_t id;
            if (!EvalId(context, part, kErrorBackground, id)) return;
            if (in_group)
                ZtInterfaceEvalGroupOfGroupById(context, x_object, id, next);
            else if (m_stack != nullptr && m_card == nullptr)
                ZtInterfaceEvalGroupOfCardOrStackById(context, x_object, part->qualifier, id, next);
            else
                ZtInterfaceEvalGroupOfCardById(context, x_object, part->qualifier, id, next);
        } else if (selector_class == kZtChunkSelectorExpression) {
            ZtNameRef name;
            if (!EvalName(context, part, kErrorBackground, name)) return;
            if (in_group)
                ZtInterfaceEvalGroupOfGroupByName(context, x_object, name, next);
            else
                ZtInterfaceEvalGroupOfCardByName(context, x_object, part->qualifier, name, next);
            ZtValueRelease(name);
        } else {
            context.Throw(kErrorBackground);
            return;
        }
        if (context.HasError()) return;
        x_object = next;
    }
    for (const ZtChunkPart* part = m_object; part != nullptr; part = part->next) {
        // Menus are looked up in the menu bar, whatever container the parts so far have led to.
        if (part->type == kZtChunkTypeMenu) {
            ZtInterfaceEvalMenubarAsObject(context, next);
            if (context.HasError()) return;
            x_object = next;
        }
        // A control can be found in a card or a group and nowhere else. A second control part
        // after, say, a button therefore fails here instead of being looked up in something that
        // holds no controls.
        uint32_t container = x_object.object->GetType();
        if (container != kZtChunkTypeCard && container != kZtChunkTypeGroup) {
            context.Throw(kErrorElement);
            return;
        }
        bool in_group = container == kZtChunkTypeGroup;
        uint32_t selector_class = ZtChunkSelectorClass(part->selector);
        if (selector_class == kZtChunkSelectorOrdinal) {
            if (in_group)
                ZtInterfaceEvalObjectOfGroupByOrdinal(context, x_object, part->type, part->selector, next);
            else
                ZtInterfaceEvalObjectOfCardByOrdinal(context, x_object, part->type, part->qualifier,
                                                     part->selector, next);
        } else if (selector_class == kZtChunkSelectorId) {
            uint32_t id;
            if (!EvalId(context, part, kErrorObject, id)) return;
            if (in_group)
                ZtInterfaceEvalObjectOfGroupById(context, x_object, part->type, id, next);
            else if (m_card == nullptr)
                ZtInterfaceEvalObjectOfCardOrStackById(context, x_object, part->type, part->qualifier, id,
                                                       next);
            else
                ZtInterfaceEvalObjectOfCardById(context, x_object, part->type, part->qualifier, id, next);
        } else if (selector_class == kZtChunkSelectorExpression) {
            ZtNameRef name;
            if (!EvalName(context, part, kErrorObject, name)) return;
            if (in_group)
                ZtInterfaceEvalObjectOfGroupByName(context, x_object, part->type, name, next);
            else
                ZtInterfaceEvalObjectOfCardByName(context, x_object, part->type, part->qualifier, name, next);
            ZtValueRelease(name);
        } else {
            context.Throw(kErrorObject);
            return;
        }
        if (context.HasError()) return;
        x_object = next;
    }
}

bool ZtChunk::GetObjectAndPart(ZtExecContext& context, ZtObject*& r_object, uint32_t& r_part, bool references)
{
    ZtObjectRef object;
    ResolveObject(context, object, references);
    r_object = object.object;
    r_part = object.part_id;
    if (context.HasError()) return false;
    // A chunk without an object is a failure here even though no error was thrown; the status is
    // set so that the caller's error handling still stops.
    if (object.object == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return true;
}

bool ZtChunk::GetObject(ZtExecContext& context, ZtObject*& r_object, bool references)
{
    uint32_t part;
    return GetObjectAndPart(context, r_object, part, references);
}

// ---- Evaluation.

bool ZtChunk::MarkTextParts(ZtExecContext& context, ZtMarkedText& x_mark, bool pad)
{
    for (uint32_t type = kTextFirst; type < kTextLast; ++type) {
        const ZtChunkPart* part = m_text[type - kTextFirst];
        if (part == nullptr) continue;
        // Tells the marking functions whether a smaller unit will be marked inside this one, so
        // they know that the range is not the final one.
        bool finer = false;
        for (uint32_t smaller = type + 1; smaller < kTextLast; ++smaller)
            if (m_text[smaller - kTextFirst] != nullptr) finer = true;
        int32_t first = 0;
        int32_t last = 0;
        uint32_t selector = part->selector;
        // The position of "middle" and "any" depends on how many units there are, so they cannot
        // be turned into an index here and go to the function that takes the selector itself.
        if (selector == kZtChunkSelectorMiddle || selector == kZtChunkSelectorAny) {
            if (!ZtTextMarkChunkOrdinal(context, ZtChunkType(type), ZtChunkType(selector), pad, false, finer,
                                        x_mark) ||
                context.HasError()) {
                context.Throw(kErrorMark);
                return false;
            }
            continue;
        }
        if (selector >= kZtChunkSelectorFirst && selector <= kZtChunkSelectorTenth) {
            // Ordinals are contiguous: the third gives 3 to 3. The last is passed as -1, since
            // negative indexes count from the end.
            first = last = int32_t(selector - kZtChunkSelectorFirst + 1);
        } else if (selector == kZtChunkSelectorLast) {
            first = last = -1;
        } else if (selector == kZtChunkSelectorExpression || selector == kZtChunkSelectorRange) {
            if (part->start == nullptr || !context.EvalExprAsInt(part->start, kErrorStart, first))
                return false;
            last = first;
            if (selector == kZtChunkSelectorRange &&
                (part->end == nullptr || !context.EvalExprAsInt(part->end, kErrorEnd, last)))
                return false;
        } else {
            context.Throw(kErrorSelector);
            return false;
        }
        // The short way for lines and items needs no count of the whole text. It is not open to
        // negative indexes, which need the total, nor to padding, where missing delimiters have to
        // be inserted.
        bool delimited = type == kZtChunkTypeLine || type == kZtChunkTypeItem;
        if (delimited && !pad && first >= 0 && last >= 0) {
            ZtStringRef delimiter =
                type == kZtChunkTypeLine ? context.GetLineDelimiter() : context.GetItemDelimiter();
            MarkDelimited(context, ZtStringRef(x_mark.text), delimiter, first, last, x_mark);
            continue;
        }
        if (!ZtTextMarkChunkRange(context, ZtChunkType(type), first, last, pad, false, finer, x_mark) ||
            context.HasError()) {
            // The status is reset before throwing so that kErrorMark is recorded whatever state
            // the marking left behind.
            context.SetStatus(kZtExecStatusNormal);
            context.Throw(kErrorMark);
            return false;
        }
    }
    return true;
}

// Fetches the value from which text or bytes are cut, in the order variable, URL, object, source.
// The caller owns r_value. True with a null value means that nothing was named, which Eval treats
// as empty.
bool ZtChunk::EvalBase(ZtExecContext& context, ZtObjectRef& r_object, ZtValueRef& r_value)
{
    r_value = nullptr;
    r_object = ZtObjectRef{nullptr, 0};
    if (m_kind == kZtChunkKindVariable && m_variable != nullptr)
        return context.EvalExprAsValueRef(m_variable, kErrorVariable, r_value);
    if (m_url != nullptr && HasNoObjectParts()) {
        ZtStringRef url;
        if (m_url->start == nullptr || !context.EvalExprAsString(m_url->start, kErrorVariable, url))
            return false;
        ZtNetworkFetchUrl(context, url, r_value);
        ZtValueRelease(url);
        return !context.HasError();
    }
    // Reference and owner kinds are left out because reading them gives a value, not an object's
    // content: the reference's own text, or the owner as ZtEngineEvalOwner describes it. They
    // reach the source branch below, unless object parts are present.
    bool object_kind = m_kind != kZtChunkKindPlain && m_kind != kZtChunkKindDestination &&
                       m_kind != kZtChunkKindReference && m_kind != kZtChunkKindOwner;
    if (object_kind || !HasNoObjectParts()) {
        // The object is resolved even for a text function, although its text is fetched
        // separately. This way a function with no field behind it is reported as an error and not
        // read as empty text.
        ResolveObject(context, r_object, false);
        if (context.HasError()) return false;
        if (r_object.object == nullptr) {
            context.Throw(kErrorNoObject);
            return false;
        }
        if (m_kind == kZtChunkKindFunction && IsTextFunction(m_function)) {
            ZtStringRef text = nullptr;
            switch (m_function) {
            case kFunctionClickCharChunk:
                ZtInterfaceEvalClickCharChunk(context, text);
                break;
            case kFunctionClickChunk:
                ZtInterfaceEvalClickChunk(context, text);
                break;
            case kFunctionClickLine:
                ZtInterfaceEvalClickLine(context, text);
                break;
            case kFunctionClickText:
                ZtInterfaceEvalClickText(context, text);
                break;
            case kFunctionFoundChunk:
                ZtInterfaceEvalFoundChunk(context, text);
                break;
            case kFunctionFoundLine:
                ZtInterfaceEvalFoundLine(context, text);
                break;
            case kFunctionFoundText:
                ZtInterfaceEvalFoundText(context, text);
                break;
            case kFunctionMouseCharChunk:
                ZtInterfaceEvalMouseCharChunk(context, text);
                break;
            case kFunctionMouseChunk:
                ZtInterfaceEvalMouseChunk(context, text);
                break;
            case kFunctionMouseLine:
                ZtInterfaceEvalMouseLine(context, text);
                break;
            case kFunctionMouseText:
                ZtInterfaceEvalMouseText(context, text);
                break;
            case kFunctionSelectedChunk:
                ZtInterfaceEvalSelectedChunk(context, text);
                break;
            case kFunctionSelectedLine:
                ZtInterfaceEvalSelectedLine(context, text);
                break;
            // The remaining text function is the selected text; the enclosing test has already
            // limited m_function to the ids in IsTextFunction.
            default:
                ZtInterfaceEvalSelectedText(context, text);
                break;
            }
            r_value = text;
        } else {
            ZtInterfaceEvalTextOfContainer(context, r_object, r_value);
        }
        return !context.HasError();
    }
    if (m_source != nullptr) {
        if (m_kind == kZtChunkKindOwner) {
            ZtObjectRef owned{nullptr, 0};
            static_cast<ZtChunk*>(m_source)->ResolveObject(context, owned, true);
            if (context.HasError()) return false;
            if (owned.object == nullptr) {
                context.Throw(kErrorObject);
                return false;
            }
            ZtEngineEvalOwner(context, owned, r_value);
            return !context.HasError();
        }
        return context.EvalExprAsValueRef(m_source, kErrorExpression, r_value);
    }
    return true;
}

// Three ways out: with text parts a string is cut, with just a byte part data is cut, and
// otherwise the base value is handed on unchanged with its type kept. In each case the reference
// placed in r_value belongs to the caller.
void ZtChunk::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // Element parts are paths into custom properties, read by GetElementPath, and have no meaning
    // as a value.
    if (m_element != nullptr) {
        context.Throw(kErrorElement);
        return;
    }
    ZtObjectRef object;
    ZtValueRef base;
    if (!EvalBase(context, object, base)) {
        ZtValueRelease(base);
        if (!context.HasError()) context.SetStatus(kZtExecStatusError);
        return;
    }
    const ZtChunkPart* bytes = m_text[kTextLast - kTextFirst];
    if (HasTextParts()) {
        ZtStringRef text;
        if (!context.ConvertToString(base != nullptr ? base : kZtEmptyString, text)) {
            ZtValueRelease(base);
            context.Throw(kErrorMark);
            return;
        }
        // From here on the converted text stands alone, and the mark carries it; it is released
        // through mark.text on both outcomes of the marking.
        ZtValueRelease(base);
        ZtMarkedText mark{text, 0, UINT32_MAX, 0};
        if (MarkTextParts(context, mark, false)) {
            ZtStringRef result = nullptr;
            ZtTextCopyMarkedString(context, ZtStringRef(mark.text), mark.start, mark.finish, result);
            if (!context.HasError() && result != nullptr) {
                r_value.type = kZtExecValueTypeStringRef;
                r_value.stringref_value = result;
            } else if (!context.HasError()) {
                context.Throw(kErrorMark);
            }
        }
        ZtValueRelease(mark.text);
        return;
    }
    // Data is not passed through a string, so that binary content is counted and cut byte by byte.
    if (bytes != nullptr) {
        ZtDataRef data;
        if (!context.ConvertToData(base != nullptr ? base : kZtEmptyString, data)) {
            ZtValueRelease(base);
            context.Throw(kErrorMark);
            return;
        }
        ZtValueRelease(base);
        ZtMarkedText mark{data, 0, UINT32_MAX, 0};
        bool marked;
        // Ordinals numbered above "last" have no fixed index and are passed on as they are. The
        // others become a pair of indexes: the third byte is 3 to 3, the last -1 to -1, and a
        // single key n gives n to n.
        if (IsOrdinalClass(bytes->selector) && bytes->selector > kZtChunkSelectorLast) {
            marked = ZtTextMarkByteOrdinal(context, ZtChunkType(bytes->selector), mark);
        } else {
            int32_t first = -1;
            int32_t last = -1;
            if (bytes->selector >= kZtChunkSelectorFirst && bytes->selector <= kZtChunkSelectorTenth) {
                first = last = int32_t(bytes->selector - kZtChunkSelectorFirst + 1);
            } else if (bytes->selector != kZtChunkSelectorLast) {
                if (bytes->start == nullptr || !context.EvalExprAsInt(bytes->start, kErrorStart, first)) {
                    ZtValueRelease(mark.text);
                    return;
                }
                last = first;
                if (bytes->selector == kZtChunkSelectorRange &&
                    (bytes->end == nullptr || !context.EvalExprAsInt(bytes->end, kErrorEnd, last))) {
                    ZtValueRelease(mark.text);
                    return;
                }
            }
            marked = ZtTextMarkByteRange(context, first, last, mark);
        }
        if (!marked || context.HasError()) {
            context.SetStatus(kZtExecStatusNormal);
            context.Throw(kErrorMark);
        } else {
            ZtDataRef result = nullptr;
            ZtTextCopyMarkedData(context, ZtDataRef(mark.text), mark.start, mark.finish, result);
            if (!context.HasError() && result != nullptr) {
                r_value.type = kZtExecValueTypeDataRef;
                r_value.dataref_value = result;
            }
        }
        ZtValueRelease(mark.text);
        return;
    }
    r_value.type = kZtExecValueTypeValueRef;
    // The caller releases the value in any case, so the shared empty string is retained before it
    // is handed out, just as base carries a reference of its own.
    r_value.valueref_value = base != nullptr ? base : ZtRetain(ZtValueRef(kZtEmptyString));
}

// ---- Changes.

bool ZtChunk::SetText(ZtExecContext& context, ZtValueRef value, uint32_t preposition, bool styled,
                      bool unicode)
{
    if (m_element != nullptr) {
        context.Throw(kErrorPut);
        return false;
    }
    // Variable modes: 0 into, 1 after, 2 before.
    uint32_t mode = preposition == 2 ? 1 : preposition == 3 ? 2 : 0;
    // The put prepositions of the exec library's variable and URL operations.
    uint32_t engine_preposition = mode == 1   ? kZtPutPrepositionAfter
                                  : mode == 2 ? kZtPutPrepositionBefore
                                              : kZtPutPrepositionInto;
    if (m_kind == kZtChunkKindVariable && m_variable != nullptr) {
        // Without a text part the whole variable is the target, and the value is stored without
        // being converted to text.
        if (HasNoTextParts()) {
            ZtEngineExecPutIntoVariable(context, value, engine_preposition, m_variable, nullptr);
            return !context.HasError();
        }
        ZtValueRef current;
        if (!context.EvalExprAsValueRef(m_variable, kErrorMark, current)) return false;
        // Binary data keeps its bytes when only bytes are marked; anything else is marked as text.
        ZtValueRef text = nullptr;
        if (!HasTextParts() && ZtValueGetTypeCode(current) == kZtValueTypeCodeData) {
            text = ZtRetain(current);
        } else {
            ZtStringRef string = nullptr;
            if (context.ConvertToString(current, string)) text = string;
        }
        ZtValueRelease(current);
        if (text == nullptr) {
            context.Throw(kErrorMark);
            return false;
        }
        ZtMarkedText mark{text, 0, UINT32_MAX, 0};
        // Padding is on, so a line or item beyond the end is reached by adding the missing
        // delimiters, which a mere read does not do.
        bool ok = MarkTextParts(context, mark, true);
        if (ok) {
            uint32_t length = ZtValueGetTypeCode(mark.text) == kZtValueTypeCodeData
                                  ? ZtDataGetLength(ZtDataRef(mark.text))
                                  : ZtStringGetLength(ZtStringRef(mark.text));
            // The finish is limited to the length first and the start to the finish second; in
            // this order start <= finish <= length holds even when the mark still says UINT32_MAX.
            mark.finish = mark.finish < length ? mark.finish : length;
            mark.start = mark.start < mark.finish ? mark.start : mark.finish;
            ZtEngineExecPutIntoVariable(context, value, engine_preposition, m_variable, &mark);
        }
        ZtValueRelease(mark.text);
        return ok && !context.HasError();
    }
    if (m_url != nullptr && HasNoObjectParts()) {
        ZtStringRef url = nullptr;
        ZtMarkedText mark;
        if (!GetUrlTextRange(context, true, url, mark)) return false;
        // A range of the URL's text takes the value as text.
        ZtStringRef insert = nullptr;
        // Null text in the mark means the whole URL is replaced, and then the value goes through
        // as it is, so binary data is not turned into text.
        bool ok = mark.text == nullptr || context.ConvertToString(value, insert);
        if (ok)
            ZtNetworkExecPutIntoUrl(context, insert != nullptr ? ZtValueRef(insert) : value, engine_preposition,
                                    url, mark.text != nullptr ? &mark : nullptr);
        else if (!context.HasError())
            context.Throw(kErrorUrlValue);
        ZtValueRelease(insert);
        ZtValueRelease(mark.text);
        ZtValueRelease(url);
        return ok && !context.HasError();
    }
    ZtObjectRef object;
    // References are allowed, so an expression that yields the text of an object description can
    // be the target of a put.
    ResolveObject(context, object, true);
    if (context.HasError()) return false;
    if (object.object == nullptr) {
        context.Throw(kErrorNoObject);
        return false;
    }
    uint32_t type = object.object->GetType();
    // Styled text can go to a field and nothing else, so the type is checked before any conversion
    // or marking is done.
    if (styled && type != kZtChunkTypeField) {
        context.Throw(kErrorStyled);
        return false;
    }
    bool field = type == kZtChunkTypeField;
    // A field takes text (with `unicode` UTF-16 data); the other containers take a value that is
    // not text as it is, so that binary content keeps its bytes.
    bool as_value = !field && ZtValueGetTypeCode(value) != kZtValueTypeCodeString;
    ZtStringRef insert = nullptr;
    ZtDataRef data = nullptr;
    // Exactly one form is prepared: data for a field with `unicode`, a string for a field
    // otherwise, and a string for another container if the value already is one. In the remaining
    // case neither is made and the value is passed on whole.
    if (field && unicode ? !context.ConvertToData(value, data)
                         : !as_value && !context.ConvertToString(value, insert)) {
        context.Throw(kErrorNotText);
        return false;
    }
    // The put prepositions of the Interface module: 1 after, 4 before, 7 into.
    uint32_t interface_preposition = mode == 1 ? 1 : mode == 2 ? 4 : 7;
    if (field || type == kZtChunkTypeAudioClip || type == kZtChunkTypeVideoClip ||
        type == kZtChunkTypeButton || type == kZtChunkTypeImage) {
        // The chunk is marked in the object's text, lines and items beyond its end padded with
        // their delimiters. A text function ("the selectedtext") names a range of the field's text,
        // never the whole.
        uint32_t function = m_kind == kZtChunkKindFunction && IsTextFunction(m_function) ? m_function : 0;
        bool has_chunk = !HasNoTextParts() || function != 0;
        ZtMarkedText mark{nullptr, 0, UINT32_MAX, 0};
        bool ok = true;
        if (has_chunk)
            ok = MarkObjectText(context, object, function, mark) && MarkTextParts(context, mark, true);
        ZtStringRef marked = ZtStringRef(mark.text);
        // The count of inserted delimiters is signed in the mark; a negative one is taken as none,
        // since the field calls expect an unsigned number.
        uint32_t padding = mark.inserted > 0 ? uint32_t(mark.inserted) : 0;
        if (ok && field && data != nullptr) {
            ZtInterfaceExecPutUnicodeIntoField(context, data, interface_preposition, object, has_chunk,
                                               marked, mark.start, mark.finish, padding);
        } else if (ok && field) {
            ZtInterfaceExecPutIntoField(context, insert, interface_preposition, object, has_chunk, marked,
                                        mark.start, mark.finish, padding);
        } else if (ok && as_value) {
            // The slot borrows the caller's value: no reference is taken for it and none is
            // released here.
            ZtExecValue slot = ZtExecValueMakeNone();
            slot.type = kZtExecValueTypeValueRef;
            slot.valueref_value = value;
            ZtInterfaceExecPutValueIntoObject(context, slot, interface_preposition, object, has_chunk, marked,
                                              mark.start, mark.finish);
        } else if (ok) {
            ZtInterfaceExecPutIntoObject(context, insert, interface_preposition, object, has_chunk, marked,
                                         mark.start, mark.finish);
        }
        if (mark.text != nullptr) ZtValueRelease(mark.text);
    } else {
        context.Throw(kErrorPut);
    }
    ZtValueRelease(insert);
    ZtValueRelease(data);
    return !context.HasError();
}

// Text units, bytes and elements are counted in the chunk's value, object types in the resolved
// object. On failure the count is 0 or meaningless, and the return value has to be checked.
bool ZtChunk::Count(ZtExecContext& context, uint32_t type, uint32_t qualifier, uint32_t& r_count)
{
    r_count = 0;
    if (type >= kTextFirst) {
        ZtExecValue value = ZtExecValueMakeNone();
        Eval(context, value);
        if (context.HasError()) {
            ZtExecValueRelease(value);
            context.Throw(kErrorUrlValue);
            return false;
        }
        ZtExecValue converted = ZtExecValueMakeNone();
        if (!ZtExecValueConvert(context, value, kZtExecValueTypeValueRef, converted) || context.HasError()) {
            context.Throw(kErrorUrlValue);
            return false;
        }
        ZtValueRef whole = converted.valueref_value;
        bool ok = true;
        // The unit decides the form the value is brought into: bytes need data, elements an array
        // and the rest a string. A value that is no array has 0 elements, which is not an error.
        if (type == kZtChunkTypeByte) {
            ZtDataRef data = nullptr;
            ok = context.ConvertToData(whole, data);
            if (ok) r_count = ZtDataGetLength(data);
            ZtValueRelease(data);
        } else if (type == kZtChunkTypeElement) {
            r_count =
                ZtValueGetTypeCode(whole) == kZtValueTypeCodeArray ? ZtArrayGetCount(ZtArrayRef(whole)) : 0;
        } else {
            ZtStringRef text = nullptr;
            ok = context.ConvertToString(whole, text);
            if (ok) ok = ZtTextCountChunks(context, ZtChunkType(type), text, r_count);
            ZtValueRelease(text);
        }
        ZtValueRelease(whole);
        if (!ok) context.Throw(kErrorUrlValue);
        return ok && !context.HasError();
    }
    ZtObjectRef object;
    ResolveObject(context, object, true);
    if (context.HasError()) return false;
    if (object.object == nullptr) {
        // With a stack named, a missing object is a failure. Without one, as in "the number of
        // cards", counting falls back to the default stack.
        if (m_stack != nullptr) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        ZtInterfaceEvalDefaultStackAsObject(context, object);
        if (context.HasError()) return false;
    }
    ZtInterfaceCountObjects(context, object, type, qualifier, (m_flags & kZtChunkFlagMarked) != 0, r_count);
    return !context.HasError();
}

// ---- Properties through the chunk.

namespace {

// The row of a property of a text range: along the whole chain with the chunk kind of the chunk's
// level (paragraphs for a line chunk alone, else runs of text), then with the other kind.
const ZtPropertyTableRow* FindChunkRow(ZtObject* object, bool lines, uint32_t property, bool effective,
                                       bool is_array)
{
    const ZtPropertyTable* table = object->GetPropertyTable();
    uint32_t first = lines ? kZtPropertyChunkParagraph : kZtPropertyChunkRun;
    uint32_t second = lines ? kZtPropertyChunkRun : kZtPropertyChunkParagraph;
    const ZtPropertyTableRow* row = ZtPropertyTableFind(table, first, property, effective, is_array);
    return row != nullptr ? row : ZtPropertyTableFind(table, second, property, effective, is_array);
}

} // namespace

// A property of the text range the chunk names: the object must be a field or a button, and the row
// of the range's kind is run with the object, its card part, the key and the range. A set reaches a
// chunk beyond the end of a field's lines or items as a put does: the field first takes the
// delimiters the chunk needs.
bool ZtChunk::AccessTextProperty(ZtExecContext& context, uint32_t property, ZtNameRef index, bool effective,
                                 bool set, ZtExecValue* x_value, ZtObject** r_object)
{
    ZtTextChunkRef range;
    // Padding follows `set`: reading a property of a line that does not exist must not add
    // delimiters. The range's text is owned here and released on each path out.
    if (!GetObjectTextRange(context, set, range)) return false;
    uint32_t type = range.object->GetType();
    if (type != kZtChunkTypeField && type != kZtChunkTypeButton) {
        context.SetLineAndColumn(m_line, m_column);
        context.Throw(kErrorTextProperty);
        ZtValueRelease(range.text);
        return false;
    }
    // An empty index counts as none, both in choosing the row and in the handle, which gets a null
    // key then.
    bool is_array = index != nullptr && !ZtNameIsEmpty(index);
    const ZtPropertyTableRow* row = FindChunkRow(range.object, IsLineChunkOnly(), property, effective, is_array);
    if (row == nullptr || (set ? row->setter : row->getter) == nullptr) {
        context.Throw(set ? kErrorSetProperty : kErrorGetProperty);
        ZtValueRelease(range.text);
        return false;
    }
    uint32_t added = range.inserted > 0 ? uint32_t(range.inserted) : 0;
    uint32_t start = range.start;
    uint32_t finish = range.finish;
    bool marked = true;
    if (type == kZtChunkTypeField)
        marked = ZtFieldChunkFinishMark(context, static_cast<ZtField*>(range.object), range.part, range.text,
                                        range.start, range.finish, added, start, finish);
    else if (added > 0)
        // Only a field grows: in a button's text the chunk stays empty where the delimiters would go.
        start = finish = range.start - added;
    ZtValueRelease(range.text);
    if (!marked) return false;
    ZtObjectChunkHandle handle{range.object, range.part, start, finish, is_array ? index : nullptr};
    if (set)
        ZtExecStoreProperty(context, *row, &handle, *x_value);
    else
        ZtExecFetchProperty(context, *row, &handle, *x_value);
    // The status is tested rather than HasError, because an access that was not handled is also a
    // failure to the caller.
    uint32_t status = context.GetStatus();
    if (r_object != nullptr) *r_object = range.object;
    return status != kZtExecStatusError && status != kZtExecStatusNotHandled &&
           status != kZtExecStatusHandlerNotFound;
}

bool ZtChunk::GetObjectProperty(ZtExecContext& context, uint32_t property, ZtNameRef index, bool effective,
                                ZtExecValue& r_value)
{
    // Checked before the object is resolved, since the text path does its own resolution together
    // with the marking.
    if (NamesText()) return AccessTextProperty(context, property, index, effective, false, &r_value);
    ZtObjectRef object;
    ResolveObject(context, object, true);
    if (context.HasError()) return false;
    if (object.object == nullptr) {
        context.Throw(kErrorNoObject);
        return false;
    }
    return object.object->GetProperty(context, object.part_id, property, index, effective, r_value);
}

bool ZtChunk::SetObjectProperty(ZtExecContext& context, uint32_t property, ZtNameRef index, bool effective,
                                const ZtExecValue& value)
{
    if (NamesText()) {
        // A copy of the value struct, because AccessTextProperty takes a modifiable pointer for
        // both directions while a set promises not to alter the caller's value.
        ZtExecValue slot = value;
        ZtObject* changed = nullptr;
        if (!AccessTextProperty(context, property, index, effective, true, &slot, &changed)) return false;
        // Marked after success only, so a refused set does not make the object look changed.
        // Choosing the current custom property set is exempt in both branches.
        if (property != kPropertyCustomPropertySet) changed->MarkChanged();
        return true;
    }
    ZtObjectRef object;
    ResolveObject(context, object, true);
    if (context.HasError()) return false;
    if (object.object == nullptr) {
        context.Throw(kErrorNoObject);
        return false;
    }
    if (!object.object->SetProperty(context, object.part_id, property, index, effective, value)) return false;
    if (property != kPropertyCustomPropertySet) object.object->MarkChanged();
    return true;
}

// Builds one flat list of keys from the element parts in chain order: a part that evaluates to "a"
// followed by one that evaluates to the list b, c gives a, b, c. On success the caller owns the
// path; on failure r_path is null and an error status is set.
bool ZtChunk::GetElementPath(ZtExecContext& context, ZtProperListRef& r_path)
{
    r_path = nullptr;
    ZtProperListRef path = nullptr;
    bool ok = ZtProperListCreateMutable(path);
    for (const ZtChunkPart* part = m_element; ok && part != nullptr; part = part->next) {
        ZtValueRef value = nullptr;
        if (part->start == nullptr) context.Throw(kErrorElement);
        if (part->start == nullptr || !context.EvalExprAsValueRef(part->start, kErrorElement, value)) {
            ok = false;
            break;
        }
        // A sequence flattens into the path; anything else is one key, as text.
        bool is_list = false;
        // First tried as a list without treating a mismatch as an error; is_list then tells which
        // way to go. The second conversion, to a string, does throw when it is not possible.
        ok = ZtExtensionConvertToModuleValue(context, ZtProperListTypeInfo(), value, is_list);
        if (ok && is_list) {
            ok = ZtProperListInsertList(path, static_cast<ZtProperListRef>(value),
                                        ZtProperListGetLength(path));
        } else if (ok) {
            ok = ZtExtensionConvertToModuleValueOrThrow(context, ZtStringTypeInfo(), value) &&
                 ZtProperListPushElementOntoBack(path, value);
        }
        ZtValueRelease(value);
    }
    if (ok) ok = ZtProperListCopyAndRelease(path, r_path);
    if (!ok) {
        ZtValueRelease(path);
        r_path = nullptr;
        // Failures from the list functions leave a pending library error rather than a script
        // error; it is carried over here so that the script sees it.
        if (!context.HasError()) {
            ZtExtensionThrowPendingError(context);
            context.SetStatus(kZtExecStatusError);
        }
    }
    return ok;
}

// A custom property through the chunk: the object must resolve and the chunk must not name text;
// the element path, when there is one, goes below the key. A successful set marks the object changed.
bool ZtChunk::AccessCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef index, bool set,
                                   ZtExecValue* x_value)
{
    ZtObjectRef object;
    ResolveObject(context, object, true);
    if (context.HasError()) return false;
    if (object.object == nullptr) {
        context.Throw(kErrorNoObject);
        return false;
    }
    // Custom properties belong to whole objects. The test comes after the resolution because
    // resolving a reference can bring text parts along, which NamesText then sees.
    if (NamesText()) {
        context.Throw(kErrorTextWhereObject);
        return false;
    }
    ZtProperListRef path = nullptr;
    if (m_element != nullptr && !GetElementPath(context, path)) return false;
    // An empty or missing set name means the set that is current on the resolved object, so it
    // cannot be chosen before the object is known.
    ZtNameRef chosen = set_name != nullptr && !ZtNameIsEmpty(set_name)
                           ? set_name
                           : object.object->GetCurrentPropertySetName();
    bool ok = set ? object.object->SetCustomProperty(context, chosen, index, path, *x_value)
                  : object.object->GetCustomProperty(context, chosen, index, path, *x_value);
    ZtValueRelease(path);
    if (ok && set) object.object->MarkChanged();
    return ok;
}

bool ZtChunk::GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef index,
                                ZtExecValue& r_value)
{
    return AccessCustomProperty(context, set_name, index, false, &r_value);
}

bool ZtChunk::SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef index,
                                const ZtExecValue& value)
{
    // The shared access function works on a modifiable value, so the set passes a copy of the
    // struct and leaves the caller's value as it is.
    ZtExecValue slot = value;
    return AccessCustomProperty(context, set_name, index, true, &slot);
}

// ---- Texts read as object references.

namespace {

// Declared ahead because the checks call each other: an expression can be a chunk, and a chunk's
// parts hold expressions.
bool IsInertExpression(ZtExpression* expression);

// Ranges have two expressions, so both ends are tested. A part chosen by an ordinal has neither
// and passes, and so does an empty chain.
bool IsInertChain(const ZtChunkPart* part)
{
    for (; part != nullptr; part = part->next) {
        if (part->start != nullptr && !IsInertExpression(part->start)) return false;
        if (part->end != nullptr && !IsInertExpression(part->end)) return false;
    }
    return true;
}

// Every place where a chunk can hold an expression is tested: its part chains, the text units
// including bytes, the variable and the source. A new kind of part has to be added here too, or
// its expressions would go unchecked.
bool IsInertChunk(ZtChunk* chunk)
{
    if (!IsInertChain(chunk->GetUrl()) || !IsInertChain(chunk->GetStack()) ||
        !IsInertChain(chunk->GetBackground()) || !IsInertChain(chunk->GetCard()) ||
        !IsInertChain(chunk->GetGroup()) || !IsInertChain(chunk->GetObjectPart()) ||
        !IsInertChain(chunk->GetElement()))
        return false;
    for (uint32_t type = kTextFirst; type <= kTextLast; ++type)
        if (!IsInertChain(chunk->GetTextPart(type))) return false;
    if (chunk->GetVariableRef() != nullptr && !IsInertExpression(chunk->GetVariableRef())) return false;
    return chunk->GetSource() == nullptr || IsInertExpression(chunk->GetSource());
}

// Literals, constants and variables (with inert keys), a parenthesised group of one, and the nested
// chunk of "owner".
bool IsInertExpression(ZtExpression* expression)
{
    if (dynamic_cast<ZtLiteral*>(expression) != nullptr ||
        dynamic_cast<ZtLiteralNumber*>(expression) != nullptr)
        return true;
    // Keys are checked as well, because evaluating the variable evaluates them: a variable indexed
    // by a function call is refused.
    if (auto* reference = dynamic_cast<ZtVariableRef*>(expression); reference != nullptr) {
        for (uint32_t i = 0; i < reference->GetIndexCount(); ++i)
            if (!IsInertExpression(reference->GetIndexExpression(i))) return false;
        return true;
    }
    if (auto* chunk = dynamic_cast<ZtChunk*>(expression); chunk != nullptr) return IsInertChunk(chunk);
    // A closed "(" group is a factor with its content on the right and nothing on the left.
    return expression->GetPrecedence() == kZtPrecedenceFactor && expression->GetLeft() == nullptr &&
           expression->GetRight() != nullptr && IsInertExpression(expression->GetRight());
}

} // namespace

// Returns a chunk that the caller has to delete, or null when the text is no acceptable reference.
// Parsing stops at the first token that cannot continue the chunk; with `whole` that must be the
// end of the text, and without it the rest is ignored.
ZtChunk* ZtChunkParseObjectReference(ZtExecContext& context, ZtStringRef text, bool whole)
{
    ZtScanner scanner(context, text);
    ZtChunk* chunk = new (std::nothrow) ZtChunk(false);
    if (chunk == nullptr) return nullptr;
    // The text may be anything, so a failed parse is a normal outcome and must not leave parse
    // errors. The counter is raised and lowered around the parse with no return in between, which
    // keeps it balanced.
    g_errorSuppression++;
    bool parsed = chunk->Parse(scanner, false) == kZtParseStatusNormal;
    if (parsed && whole) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        parsed = status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript;
    }
    g_errorSuppression--;
    if (!parsed || !IsInertChunk(chunk)) {
        delete chunk;
        return nullptr;
    }
    return chunk;
}

// ---- Text ranges of URLs, objects and variables, and lists of chunks.

bool ZtChunk::GetUrlTextRange(ZtExecContext& context, bool pad, ZtStringRef& r_url, ZtMarkedText& r_mark)
{
    r_url = nullptr;
    r_mark = ZtMarkedText{nullptr, 0, 0, 0};
    if (m_url == nullptr || m_url->start == nullptr) return false;
    if (!context.EvalExprAsString(m_url->start, kErrorUrlValue, r_url)) return false;
    if (HasNoTextParts()) return true;
    ZtStringRef text = nullptr;
    ZtNetworkEvalUrl(context, r_url, text);
    bool ok = text != nullptr && !context.HasError();
    ZtMarkedText mark{text, 0, UINT32_MAX, 0};
    if (!ok) {
        if (!context.HasError()) context.Throw(kErrorUrlValue);
    } else {
        ok = MarkTextParts(context, mark, pad);
    }
    // Both references are dropped on failure and r_url is nulled again; r_mark was not filled yet,
    // so the caller has nothing to release.
    if (!ok) {
        ZtValueRelease(mark.text);
        ZtValueRelease(r_url);
        r_url = nullptr;
        return false;
    }
    uint32_t length = ZtStringGetLength(ZtStringRef(mark.text));
    r_mark.text = mark.text;
    // The start is limited by the already limited finish, so the range handed out lies within the
    // text and is not reversed.
    r_mark.finish = mark.finish > length ? length : mark.finish;
    r_mark.start = mark.start < r_mark.finish ? mark.start : r_mark.finish;
    r_mark.inserted = mark.inserted;
    return true;
}

// Variables are excluded because their ranges come from GetVariableTextRange. A chunk with just a
// byte part is not a text chunk either, as HasTextParts leaves bytes out.
bool ZtChunk::IsTextChunk() const
{
    return (HasTextParts() || (m_kind == kZtChunkKindFunction && IsTextFunction(m_function))) &&
           m_variable == nullptr;
}

// Gives the object, its card part and a clamped character range, with the text the range was
// counted in. That text belongs to the caller, who releases it after use; AccessTextProperty shows
// the pattern.
bool ZtChunk::GetObjectTextRange(ZtExecContext& context, bool pad, ZtTextChunkRef& r_reference)
{
    r_reference = ZtTextChunkRef{};
    ZtObjectRef object;
    ResolveObject(context, object, true);
    if (context.HasError()) return false;
    if (object.object == nullptr) {
        context.Throw(kErrorNoObject);
        return false;
    }
    r_reference.object = object.object;
    r_reference.part = object.part_id;
    // A text function ("the clickline") names a range of the field's text, in characters.
    uint32_t function = m_kind == kZtChunkKindFunction && IsTextFunction(m_function) ? m_function : 0;
    if (HasNoTextParts() && function == 0) {
        // The whole object is meant: no text is fetched, r_reference.text stays null, and the
        // finish is a number larger than any real length, to be limited by whoever uses it.
        r_reference.finish = 0x7fffffff;
        return true;
    }
    ZtMarkedText mark;
    if (!MarkObjectText(context, object, function, mark)) return false;
    if (!MarkTextParts(context, mark, pad)) {
        ZtValueRelease(mark.text);
        return false;
    }
    uint32_t length = ZtStringGetLength(ZtStringRef(mark.text));
    // A range named by a text function is reported in characters whatever parts the chunk has;
    // otherwise the smallest unit present gives the type.
    r_reference.type = function != 0 ? uint32_t(kZtChunkTypeCharacter) : GetSmallestTextType();
    r_reference.text = ZtStringRef(mark.text);
    r_reference.finish = mark.finish < length ? mark.finish : length;
    r_reference.start = mark.start < r_reference.finish ? mark.start : r_reference.finish;
    r_reference.inserted = mark.inserted;
    return true;
}

namespace {

// Whether the token just read ends a chunk list: "else" or "to".
bool EndsChunkList(const ZtScanner& scanner)
{
    // The two words live in different keyword tables, so two lookups are needed. For "to" the id
    // is tested along with the type.
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
        entry->type == kZtKeywordTypeElse)
        return true;
    return scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal &&
           entry->type == kZtKeywordTypeTo && entry->id == 11;
}

bool IsAnd(const ZtScanner& scanner)
{
    const ZtKeywordEntry* entry = nullptr;
    return scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal &&
           entry->type == kZtKeywordTypeBinaryOperator && entry->id == 25;
}

} // namespace

// Reads chunks joined by "and", as in "field 1 and field 2 to", and leaves the scanner in front of
// the word that ends the list. An empty list is accepted and leaves r_list as it was. After an
// error, chunks parsed so far stay in r_list for the caller to free with DeleteList.
uint32_t ZtChunk::ParseList(ZtScanner& scanner, ZtChunk*& r_list, bool destination)
{
    constexpr uint32_t kErrorListChunk = 391;
    constexpr uint32_t kErrorListSeparator = 398;
    // Points at the link to fill next: the caller's head pointer at first, then the m_next of the
    // last chunk, so no special case is needed for the first one.
    ZtChunk** tail = &r_list;
    bool after_and = false;
    for (;;) {
        // A copy of the scanner marks the place to return to. Assigning it back undoes the token
        // that ended the list, so the caller reads that token itself.
        ZtScanner before(scanner);
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusError) return kZtParseStatusError;
        if (status != kZtParseStatusNormal || EndsChunkList(scanner)) {
            scanner = before;
            // Ending here is fine before the first chunk, but after an "and" another chunk is
            // owed.
            if (!after_and) return kZtParseStatusNormal;
            ZtParseErrors.AddAtScanner(kErrorListChunk, scanner);
            return kZtParseStatusError;
        }
        scanner.Backup();
        ZtChunk* chunk = new (std::nothrow) ZtChunk(destination);
        if (chunk == nullptr || chunk->Parse(scanner, false) != kZtParseStatusNormal) {
            // The failed chunk is not linked into the list yet, so it is deleted here.
            delete chunk;
            ZtParseErrors.AddAtScanner(kErrorListChunk, scanner);
            return kZtParseStatusError;
        }
        *tail = chunk;
        tail = &chunk->m_next;
        before = scanner;
        status = scanner.Next(token_class);
        if (status == kZtParseStatusError) return kZtParseStatusError;
        if (status != kZtParseStatusNormal || EndsChunkList(scanner)) {
            scanner = before;
            return kZtParseStatusNormal;
        }
        // Between two chunks nothing but "and" is accepted; other tokens are an error rather than
        // a silent end of the list.
        if (!IsAnd(scanner)) {
            ZtParseErrors.AddAtScanner(kErrorListSeparator, scanner);
            return kZtParseStatusError;
        }
        after_and = true;
    }
}

// Walks the list in a loop because a chunk's destructor does not free its successor. The caller's
// pointer is null afterwards, so a second call does nothing.
void ZtChunk::DeleteList(ZtChunk*& x_list)
{
    while (x_list != nullptr) {
        ZtChunk* next = x_list->m_next;
        delete x_list;
        x_list = next;
    }
}

// The counterpart of GetObjectTextRange for a chunk of a variable. The value is always marked as
// text, and that text passes to the caller with the reference; the variable itself is not changed
// here, even when padding was asked for.
bool ZtChunk::GetVariableTextRange(ZtExecContext& context, bool pad, ZtVariableChunkRef& r_reference)
{
    r_reference = ZtVariableChunkRef{};
    if (m_variable == nullptr) {
        context.Throw(kErrorMark);
        return false;
    }
    ZtValueRef current = nullptr;
    if (!context.EvalExprAsValueRef(m_variable, kErrorMark, current)) return false;
    ZtStringRef text = nullptr;
    bool converted = context.ConvertToString(current, text);
    // The conversion produced a reference of its own, so the variable's value is released before
    // the outcome is looked at, which covers both paths.
    ZtValueRelease(current);
    if (!converted) {
        context.Throw(kErrorMark);
        return false;
    }
    ZtMarkedText mark{text, 0, UINT32_MAX, 0};
    if (!MarkTextParts(context, mark, pad)) {
        ZtValueRelease(mark.text);
        if (!context.HasError()) context.Throw(kErrorMark);
        return false;
    }
    // The variable reference stays owned by this chunk, so r_reference must not outlive it.
    r_reference.variable = m_variable;
    r_reference.type = GetSmallestTextType();
    r_reference.text = ZtStringRef(mark.text);
    uint32_t length = ZtStringGetLength(r_reference.text);
    r_reference.finish = mark.finish < length ? mark.finish : length;
    r_reference.start = mark.start < r_reference.finish ? mark.start : r_reference.finish;
    r_reference.inserted = mark.inserted;
    return true;
}
