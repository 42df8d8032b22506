// The object, selection, mouse, stack, value, text measuring and keys functions.

#include "engine/syntax/functions/object_functions.h"

#include <new>

#include "engine/exec/arrays.h"
#include "engine/exec/engine.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/object_references.h"
#include "engine/exec/legacy.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/text_fonts.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/syntax/functions/function_calls.h"

namespace {

// The codes for "of" and the parentheses are shared, so the same missing token reads the same in
// each grammar below. The codes of a function's own operands stand where they are used.
constexpr uint32_t kErrorBadParameter = 122;
constexpr uint32_t kErrorNoOf = 123;
constexpr uint32_t kErrorNoLeftParen = 124;
constexpr uint32_t kErrorNoRightParen = 125;
constexpr uint32_t kErrorObject = 142;

// The keyword ids these grammars read.
constexpr uint16_t kOptionBackground = 3;
constexpr uint16_t kOptionCard = 5;
constexpr uint16_t kPropertyFamily = 494;

// Places the error where the scanner stands, not at the position the function recorded. After a
// failed ParseObject it is not needed, as that has added its error already.
uint32_t Fail(ZtScanner& scanner, uint32_t code)
{
    ZtParseErrors.AddAtScanner(code, scanner);
    return kZtParseStatusError;
}

// False is no error by itself: several grammars use it to choose between the "of" form and the
// parenthesised one.
bool SkipOf(ZtScanner& scanner)
{
    return scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeOf, 0) == kZtParseStatusNormal;
}

// Consumes the next token when it is of the class; any other token is given back.
bool NextIs(ZtScanner& scanner, ZtTokenClass wanted)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status == kZtParseStatusNormal && token_class == wanted) return true;
    // Backing up is tied to a token having been read. It lets a grammar test one class after
    // another at the same place, as ZtValueFunction::Parse tests for ")" and then for ",".
    if (status == kZtParseStatusNormal) scanner.Backup();
    return false;
}

// Adds no error of its own, so callers pair it with Fail and their operand's code. A partly built
// expression is deleted and the pointer cleared, so a null operand member can mean "not given" in
// the Evals.
bool Factor(ZtScanner& scanner, bool single, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(single, false, r_expression) == kZtParseStatusNormal) return true;
    delete r_expression;
    r_expression = nullptr;
    return false;
}

} // namespace

// ---- Shared parts.

ZtObjectFunction::~ZtObjectFunction()
{
    // The grammars parse straight into these members, so a parse that fails halfway leaves its
    // operands to be freed here. Members that a grammar does not fill must be null.
    delete m_object;
    delete m_other;
    delete m_first;
    delete m_second;
}

// Unlike Factor, it adds the error itself and leaves a chunk that failed to parse in r_chunk,
// where the destructor finds it through the member. Callers therefore return the error status
// directly. A failed allocation is reported with the same code.
bool ZtObjectFunction::ParseObject(ZtScanner& scanner, uint32_t code, ZtChunk*& r_chunk)
{
    r_chunk = new (std::nothrow) ZtChunk(false);
    if (r_chunk != nullptr && r_chunk->Parse(scanner, false) == kZtParseStatusNormal) return true;
    ZtParseErrors.AddAtScanner(code, scanner);
    return false;
}

// Reads "of" and an object, or an object in parentheses. It is not told whether "the" came before
// the keyword, so both forms are accepted with and without it.
uint32_t ZtObjectFunction::ParseOfOrParenthesisedObject(ZtScanner& scanner)
{
    SetPosition(scanner);
    // The bool becomes the parse result 1 or 0; the error, if there is one, has been added
    // already.
    if (SkipOf(scanner)) return ParseObject(scanner, kErrorObject, m_object) ? 1 : 0;
    if (!NextIs(scanner, kZtTokenClassLeftParen)) return Fail(scanner, kErrorNoLeftParen);
    if (!ParseObject(scanner, kErrorObject, m_object)) return kZtParseStatusError;
    if (!NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

// Finds the object that a chunk names; the chunk must not be null, so the Evals with an optional
// object test the member first. After false the caller must return without storing a result. A
// chunk that resolves to no object counts as a failure too, so r_object is non-null after true.
bool ZtObjectFunction::Resolve(ZtExecContext& context, ZtChunk* chunk, uint32_t code, ZtObject*& r_object,
                               uint32_t& r_part)
{
    r_object = nullptr;
    r_part = 0;
    if (chunk->GetObjectAndPart(context, r_object, r_part, true) && r_object != nullptr) return true;
    // With code 0 the status is set to error but no code is thrown; ZtOwnerFunction::Eval asks for
    // this, while the other callers pass a code of their own.
    if (code != 0)
        context.Throw(code);
    else
        context.SetStatus(kZtExecStatusError);
    return false;
}

// ---- owner, exists, textheightsum.

uint32_t ZtOwnerFunction::Parse(ZtScanner& scanner, bool)
{
    return ParseOfOrParenthesisedObject(scanner);
}

void ZtOwnerFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // No object leaves the resolution's own status, with no error of the function's.
    ZtObject* object;
    uint32_t part;
    if (!Resolve(context, m_object, 0, object, part)) return;
    ZtValueRef owner = nullptr;
    ZtEngineEvalOwner(context, ZtObjectRef{object, part}, owner);
    ZtFunctionStoreResult(context, owner, r_value);
}

uint32_t ZtExistsFunction::Parse(ZtScanner& scanner, bool)
{
    return ParseOfOrParenthesisedObject(scanner);
}

void ZtExistsFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    bool exists = false;
    // The chunk is handed over unresolved. Resolve would turn a missing object into an error,
    // while here it is one of the two possible answers.
    ZtInterfaceEvalThereIsAnObject(context, m_object, exists);
    ZtFunctionStoreResult(context, exists, r_value);
}

uint32_t ZtTextHeightSumFunction::Parse(ZtScanner& scanner, bool)
{
    return ParseOfOrParenthesisedObject(scanner);
}

void ZtTextHeightSumFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtObject* object;
    uint32_t part;
    if (!Resolve(context, m_object, 590, object, part)) return;
    int32_t height = 0;
    ZtLegacyEvalTextHeightSum(context, object, part, height);
    ZtFunctionStoreResult(context, height, r_value);
}

// ---- within, intersect.

uint32_t ZtWithinFunction::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    if (!NextIs(scanner, kZtTokenClassLeftParen)) return Fail(scanner, kErrorNoLeftParen);
    if (!ParseObject(scanner, 451, m_object)) return kZtParseStatusError;
    // A missing comma and an unreadable point share 452. The point is read only once the comma has
    // been consumed.
    if (!NextIs(scanner, kZtTokenClassComma) || !Factor(scanner, true, m_first)) return Fail(scanner, 452);
    if (!NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

void ZtWithinFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtObject* object;
    uint32_t part;
    if (!Resolve(context, m_object, 627, object, part)) return;
    ZtPoint point;
    // The point is evaluated after the object, so when the object is not found 627 is thrown and
    // the point's expression does not run.
    if (!context.EvalExprAsPoint(m_first, 628, point)) return;
    bool within = false;
    ZtInterfaceEvalWithin(context, ZtObjectRef{object, part}, point, within);
    ZtFunctionStoreResult(context, within, r_value);
}

uint32_t ZtIntersectFunction::Parse(ZtScanner& scanner, bool)
{
    constexpr uint32_t kError = 202;
    SetPosition(scanner);
    if (!NextIs(scanner, kZtTokenClassLeftParen)) return Fail(scanner, kErrorNoLeftParen);
    if (!ParseObject(scanner, kError, m_object)) return kZtParseStatusError;
    if (!NextIs(scanner, kZtTokenClassComma)) return Fail(scanner, kError);
    if (!ParseObject(scanner, kError, m_other)) return kZtParseStatusError;
    // The third operand is optional, but a comma commits to it: with nothing readable after the
    // comma the parse fails with 202. Without the comma m_first stays null and Eval calls the
    // operation that takes no threshold.
    if (NextIs(scanner, kZtTokenClassComma) && !Factor(scanner, false, m_first)) return Fail(scanner, kError);
    if (!NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

void ZtIntersectFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    constexpr uint32_t kError = 267;
    ZtObject* object;
    uint32_t part;
    // Both objects are resolved before the threshold is evaluated, so the returns for a missing
    // object have no string to release. Either object reports the same 267.
    if (!Resolve(context, m_object, kError, object, part)) return;
    ZtObject* other;
    uint32_t other_part;
    if (!Resolve(context, m_other, kError, other, other_part)) return;
    bool overlap = false;
    if (m_first != nullptr) {
        ZtStringRef threshold;
        if (!context.EvalExprAsString(m_first, 747, threshold)) return;
        ZtInterfaceEvalIntersectWithThreshold(context, object, part, other, other_part, threshold, overlap);
        ZtValueRelease(threshold);
    } else {
        ZtInterfaceEvalIntersect(context, object, part, other, other_part, overlap);
    }
    ZtFunctionStoreResult(context, overlap, r_value);
}

// ---- mouse.

uint32_t ZtMouseFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // After "the" nothing more is read, so "the mouse" leaves m_first unset and Eval falls back on
    // button 0. Another button can be named only without "the".
    if (the) return kZtParseStatusNormal;
    if (ParseOptionalParameter(scanner, false, m_first) == kZtParseStatusNormal) return kZtParseStatusNormal;
    return Fail(scanner, 246);
}

void ZtMouseFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    uint32_t button;
    if (!context.EvalOptionalExprAsUInt(m_first, 0u, 323, button)) return;
    ZtNameRef state = nullptr;
    ZtInterfaceEvalMouse(context, button, state);
    ZtFunctionStoreResult(context, state, r_value);
}

// ---- selectedbutton.

uint32_t ZtSelectedButtonFunction::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    if (!SkipOf(scanner)) return Fail(scanner, kErrorNoOf);
    // Both words are optional. Background is remembered, while card is skipped and leaves the same
    // state as neither word.
    if (scanner.Skip(kZtKeywordTableShowTargets, kZtKeywordTypeOption, kOptionBackground) ==
        kZtParseStatusNormal)
        m_background = 1;
    else
        scanner.Skip(kZtKeywordTableShowTargets, kZtKeywordTypeOption, kOptionCard);
    // The family keyword is required, whichever word came before it, and its number follows as a
    // single factor, which leaves a following "of" to be read below.
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeProperty, kPropertyFamily) != kZtParseStatusNormal)
        return Fail(scanner, 367);
    if (!Factor(scanner, true, m_first)) return Fail(scanner, kErrorBadParameter);
    // The trailing "of" may be absent, but once it is read an object must follow, or the parse
    // fails with 368.
    if (SkipOf(scanner) && !ParseObject(scanner, 368, m_object)) return kZtParseStatusError;
    return kZtParseStatusNormal;
}

void ZtSelectedButtonFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    int32_t family;
    if (!context.EvalExprAsInt(m_first, 526, family)) return;
    ZtStringRef button = nullptr;
    // A null m_object means that the source named no object. The operation without one is then
    // called, and 527 can't arise.
    if (m_object == nullptr) {
        ZtLegacyEvalSelectedButton(context, m_background != 0, family, button);
    } else {
        ZtObject* object;
        uint32_t part;
        if (!Resolve(context, m_object, 527, object, part)) return;
        ZtLegacyEvalSelectedButtonOf(context, m_background != 0, family, object, part, button);
    }
    ZtFunctionStoreResult(context, button, r_value);
}

// ---- The selection functions.

uint32_t ZtSelectionFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // "of" is tried before the test for "the", so that "the selectedtext of" an object is not cut
    // short by the early return on the next line.
    if (SkipOf(scanner)) return ParseObject(scanner, kErrorObject, m_object) ? 1 : 0;
    if (the) return kZtParseStatusNormal;
    if (!NextIs(scanner, kZtTokenClassLeftParen)) return Fail(scanner, kErrorNoLeftParen);
    // Empty parentheses are tested before an object is tried. They leave m_object null, so
    // "selectedtext()" evaluates just as "the selectedtext" does.
    if (NextIs(scanner, kZtTokenClassRightParen)) return kZtParseStatusNormal;
    if (!ParseObject(scanner, kErrorObject, m_object)) return kZtParseStatusError;
    if (!NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

void ZtSelectionFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    typedef void (*Plain)(ZtExecContext&, ZtStringRef&);
    typedef void (*OfObject)(ZtExecContext&, ZtObjectRef, ZtStringRef&);
    // Both tables are indexed by m_kind, so their entries must stand in the numeric order of the
    // kinds: chunk, line, loc, text. A new kind needs an entry in both.
    static const Plain kPlain[] = {ZtInterfaceEvalSelectedChunk, ZtInterfaceEvalSelectedLine,
                                   ZtInterfaceEvalSelectedLoc, ZtInterfaceEvalSelectedText};
    static const OfObject kOfObject[] = {ZtInterfaceEvalSelectedChunkOf, ZtInterfaceEvalSelectedLineOf,
                                         ZtInterfaceEvalSelectedLocOf, ZtInterfaceEvalSelectedTextOf};
    ZtStringRef selection = nullptr;
    if (m_object == nullptr) {
        kPlain[m_kind](context, selection);
    } else {
        ZtObject* object;
        uint32_t part;
        if (!Resolve(context, m_object, 525, object, part)) return;
        kOfObject[m_kind](context, ZtObjectRef{object, part}, selection);
    }
    ZtFunctionStoreResult(context, selection, r_value);
}

// ---- topstack.

uint32_t ZtTopStackFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // Here the parameter reader is told about "the" and decides what may follow it, whereas
    // ZtMouseFunction::Parse returns before calling the reader.
    if (ParseOptionalParameter(scanner, the, m_first) == kZtParseStatusNormal) return kZtParseStatusNormal;
    return Fail(scanner, 421);
}

void ZtTopStackFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef stack = nullptr;
    // The test is for a parameter in the source, not for its value: an explicit 0 still goes to
    // the operation that takes a number.
    if (m_first != nullptr) {
        uint32_t number;
        if (!context.EvalExprAsUInt(m_first, 598, number)) return;
        ZtInterfaceEvalTopStackOf(context, number, stack);
    } else {
        ZtInterfaceEvalTopStack(context, stack);
    }
    ZtFunctionStoreResult(context, stack, r_value);
}

// ---- value.

uint32_t ZtValueFunction::Parse(ZtScanner& scanner, bool the)
{
    constexpr uint32_t kErrorText = 440;
    SetPosition(scanner);
    // After "the" just the text can be given. An object to go with it needs the parenthesised
    // form, "value(X, object)", which is read below.
    if (the) {
        if (ParseOneParameter(scanner, true, m_first) == kZtParseStatusNormal) return kZtParseStatusNormal;
        return Fail(scanner, kErrorText);
    }
    if (!NextIs(scanner, kZtTokenClassLeftParen)) return Fail(scanner, kErrorNoLeftParen);
    if (!Factor(scanner, false, m_first)) return Fail(scanner, kErrorText);
    if (NextIs(scanner, kZtTokenClassRightParen)) return kZtParseStatusNormal;
    // With neither ")" nor "," after the text, the error is the one for a missing ")".
    if (!NextIs(scanner, kZtTokenClassComma)) return Fail(scanner, kErrorNoRightParen);
    if (!ParseObject(scanner, 441, m_object)) return kZtParseStatusError;
    if (!NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

void ZtValueFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef text;
    // The text is evaluated before the object, so 617 is thrown ahead of 619 when both would fail.
    // From here on the text is held, and the return for a missing object has to release it.
    if (!context.EvalOptionalExprAsNullableString(m_first, 617, text)) return;
    ZtValueRef value = nullptr;
    if (m_object == nullptr) {
        ZtEngineEvalValue(context, text, value);
    } else {
        ZtObject* object;
        uint32_t part;
        if (!Resolve(context, m_object, 619, object, part)) {
            ZtValueRelease(text);
            return;
        }
        // Just the object is passed on; the part that Resolve found with it is not used.
        ZtEngineEvalValueWithObject(context, text, object, value);
    }
    ZtValueRelease(text);
    ZtFunctionStoreResult(context, value, r_value);
}

// ---- measuretext, measureunicodetext.

uint32_t ZtMeasureTextFunction::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    if (!NextIs(scanner, kZtTokenClassLeftParen)) return Fail(scanner, kErrorNoLeftParen);
    if (!Factor(scanner, true, m_first)) return Fail(scanner, 532);
    // 531 stands for a missing comma as well as for a bad object, while 532 belongs to the text
    // and 533 to the optional third operand.
    if (!NextIs(scanner, kZtTokenClassComma)) return Fail(scanner, 531);
    if (!ParseObject(scanner, 531, m_object)) return kZtParseStatusError;
    if (NextIs(scanner, kZtTokenClassComma) && !Factor(scanner, true, m_second)) return Fail(scanner, 533);
    if (!NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

void ZtMeasureTextFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    constexpr uint32_t kErrorText = 73;
    ZtObject* object;
    uint32_t part;
    // The object is resolved first although it is the second operand in the source, so this return
    // has no string to release. The order of evaluation is object, text, mode.
    if (!Resolve(context, m_object, 797, object, part)) return;
    ZtStringRef text;
    if (!context.EvalExprAsString(m_first, kErrorText, text)) return;
    ZtStringRef mode;
    // The mode may be absent, which is why it is read as an optional, nullable string. Its failure
    // shares code 73 with the text's, and the text, already held, must be released on the way out.
    if (!context.EvalOptionalExprAsNullableString(m_second, kErrorText, mode)) {
        ZtValueRelease(text);
        return;
    }
    ZtStringRef measure = nullptr;
    ZtTextEvalMeasureText(context, object, text, mode, m_unicode, measure);
    ZtValueRelease(text);
    ZtValueRelease(mode);
    ZtFunctionStoreResult(context, measure, r_value);
}

// ---- fontstyles.

uint32_t ZtFontStylesFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    if (ParseTwoParameters(scanner, the, m_first, m_second) == kZtParseStatusNormal)
        return kZtParseStatusNormal;
    return Fail(scanner, 139);
}

void ZtFontStylesFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef font;
    if (!context.EvalExprAsString(m_first, 216, font)) return;
    uint32_t size;
    // The font is held at this point, so a bad size has to release it before leaving; on success
    // it is released once the operation has used it.
    if (!context.EvalExprAsNonEmptyUInt(m_second, 217, size)) {
        ZtValueRelease(font);
        return;
    }
    ZtStringRef styles = nullptr;
    ZtTextEvalFontStyles(context, font, size, styles);
    ZtValueRelease(font);
    ZtFunctionStoreResult(context, styles, r_value);
}

// ---- keys.

namespace {

struct DataKeysRow
{
    // Must not be 0, since a ZtKeysFunction whose m_property is 0 evaluates its expression
    // instead. The ids must also differ from one another, because Eval runs the operation of each
    // row that matches.
    uint16_t property;
    void (*operation)(ZtExecContext& context, ZtStringRef& r_keys);
};

const DataKeysRow kDataKeysRows[] = {
    {118, ZtPasteboardEvalDragDropKeys},      {123, ZtPasteboardEvalClipboardKeys},
    {731, ZtPasteboardEvalRawClipboardKeys},  {732, ZtPasteboardEvalRawDragKeys},
    {733, ZtPasteboardEvalFullClipboardKeys}, {734, ZtPasteboardEvalFullDragKeys},
};

} // namespace

uint32_t ZtKeysFunction::Parse(ZtScanner& scanner, bool the)
{
    constexpr uint32_t kErrorKeys = 209;
    SetPosition(scanner);
    // The "(" is looked for only without "the", so "the keys" must go on with "of", while
    // "keys(X)" and "keys of X" are both accepted.
    bool parenthesised = !the && NextIs(scanner, kZtTokenClassLeftParen);
    if (!parenthesised && !SkipOf(scanner)) return Fail(scanner, kErrorNoOf);
    // A "the" at this place commits to the properties of kDataKeysRows: any other word after it
    // gives 209, with no attempt to read an expression.
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeThe, 0) == kZtParseStatusNormal) {
        ZtTokenClass token_class;
        const ZtKeywordEntry* entry = nullptr;
        // The order of the three tests matters: Lookup works on the token that Next has just read,
        // and `entry` may be used only after Lookup has succeeded.
        if (scanner.Next(token_class) != kZtParseStatusNormal ||
            scanner.Lookup(kZtKeywordTableFactors, entry) != kZtParseStatusNormal ||
            entry->type != kZtKeywordTypeProperty)
            return Fail(scanner, kErrorKeys);
        for (const DataKeysRow& row : kDataKeysRows)
            if (row.property == entry->id) m_property = row.property;
        if (m_property == 0) return Fail(scanner, kErrorKeys);
    } else if (!Factor(scanner, true, m_first)) {
        return Fail(scanner, kErrorKeys);
    }
    // The ")" is asked for only when a "(" was read, in the property form as well as in the
    // expression form.
    if (parenthesised && !NextIs(scanner, kZtTokenClassRightParen)) return Fail(scanner, kErrorNoRightParen);
    return kZtParseStatusNormal;
}

void ZtKeysFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef keys = nullptr;
    if (m_property != 0) {
        // Parse takes m_property from this same table, so a row matches and `keys` is given by its
        // operation.
        for (const DataKeysRow& row : kDataKeysRows)
            if (row.property == m_property) row.operation(context, keys);
    } else {
        // A value that is no array has no keys; a failure to evaluate it is no error.
        ZtArrayRef array;
        context.EvalExprAsArrayOrEmpty(m_first, array);
        ZtArraysEvalKeys(context, array, keys);
        ZtValueRelease(array);
    }
    ZtFunctionStoreResult(context, keys, r_value);
}

// ---- The factory.

ZtExpression* ZtNewObjectFunction(uint16_t id)
{
    // Some ids share a class and differ in the constructor's argument: 193 and 196 to 198 are the
    // four selection kinds, 268 and 269 the two forms of measuretext. Null stands for an unknown
    // id and for a failed allocation alike.
    switch (id) {
    case 64:
        return new (std::nothrow) ZtExistsFunction;
    case 77:
        return new (std::nothrow) ZtFontStylesFunction;
    case 99:
        return new (std::nothrow) ZtIntersectFunction;
    case 103:
        return new (std::nothrow) ZtKeysFunction;
    case 132:
        return new (std::nothrow) ZtMouseFunction;
    case 159:
        return new (std::nothrow) ZtOwnerFunction;
    case 192:
        return new (std::nothrow) ZtSelectedButtonFunction;
    case 193:
        return new (std::nothrow) ZtSelectionFunction(kZtSelectionChunk);
    case 196:
        return new (std::nothrow) ZtSelectionFunction(kZtSelectionLine);
    case 197:
        return new (std::nothrow) ZtSelectionFunction(kZtSelectionLoc);
    case 198:
        return new (std::nothrow) ZtSelectionFunction(kZtSelectionText);
    case 235:
        return new (std::nothrow) ZtTextHeightSumFunction;
    case 240:
        return new (std::nothrow) ZtTopStackFunction;
    case 250:
        return new (std::nothrow) ZtValueFunction;
    case 256:
        return new (std::nothrow) ZtWithinFunction;
    case 268:
        return new (std::nothrow) ZtMeasureTextFunction(false);
    case 269:
        return new (std::nothrow) ZtMeasureTextFunction(true);
    default:
        return nullptr;
    }
}
