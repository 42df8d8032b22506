// Object references of the Interface module: the operations that turn the object part of a chunk
// expression into an object, one part at a time, and the special objects scripts name by function.
// Each takes the context first and reports failure by throwing its error on the context (87
// background or group, 88 card, 89 control, 91 stack, 92 special object), leaving the out reference
// untouched.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;
class ZtStack;
struct ZtExecValue;
struct ZtMarkedText;

// An object and the id of the card through which it is reached (0: its stack's current card).
struct ZtObjectRef
{
    ZtObject* object;
    uint32_t part_id;
};

// Special objects.
void ZtInterfaceEvalHomeStackAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalHelpStackAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalDefaultStackAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalBinaryStackAsObject(ZtExecContext& context, ZtStringRef data, ZtObjectRef& r_object);
void ZtInterfaceEvalSelectedObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalTopStackAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalClickStackAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalMouseStackAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalClickFieldAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalSelectedFieldAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalSelectedImageAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalFoundFieldAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalMouseControlAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalFocusedObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalMenubarAsObject(ZtExecContext& context, ZtObjectRef& r_object);

// A stack from a string: the stack file it holds (0 when it holds none; 2 when it holds one that cannot
// be loaded), read through the dispatcher.
uint32_t ZtInterfaceTryToEvalBinaryStack(ZtExecContext& context, ZtStringRef data, ZtStack*& r_stack);
// The stack a string names: the stack file it holds, else the stack with that alternate id, else the
// stack of that name (both from the default stack), else the object the string names as an object
// reference; 91 for a damaged stack file, 69 otherwise.
void ZtInterfaceEvalStackByValue(ZtExecContext& context, ZtStringRef value, ZtObjectRef& r_object);
// The same, failing softly with an empty reference: "the result" becomes "can't build stack from
// string" for a damaged stack file, else "no such card".
void ZtInterfaceEvalStackByOptionalValue(ZtExecContext& context, ZtStringRef value, ZtObjectRef& r_object);

// Optional forms: an empty incoming stack is accepted, and a failed lookup gives an empty reference
// (object none) instead of an error. The optional card lookups clear the card filters afterwards.
void ZtInterfaceEvalHomeStackAsOptionalObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalHelpStackAsOptionalObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalDefaultStackAsOptionalObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtInterfaceEvalStackOfOptionalStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                               ZtObjectRef& r_object);
void ZtInterfaceEvalStackOfOptionalStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                             ZtObjectRef& r_object);
void ZtInterfaceEvalSubstackOfOptionalStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                                  ZtObjectRef& r_object);
void ZtInterfaceEvalSubstackOfOptionalStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                                ZtObjectRef& r_object);
// The background found (none when there is none) becomes the stack's card filter and the stack goes
// out; the form by name narrows as its twins do.
void ZtInterfaceEvalOptionalStackWithBackgroundByOrdinal(ZtExecContext& context, ZtObjectRef from,
                                                         uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalOptionalStackWithBackgroundById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                                    ZtObjectRef& r_object);
void ZtInterfaceEvalOptionalStackWithBackgroundByName(ZtExecContext& context, ZtObjectRef from,
                                                      ZtNameRef name, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfOptionalStackByOrdinal(ZtExecContext& context, ZtObjectRef from, bool marked,
                                                 uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfOptionalStackById(ZtExecContext& context, ZtObjectRef from, bool marked,
                                            uint32_t id, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfOptionalStackByName(ZtExecContext& context, ZtObjectRef from, bool marked,
                                              ZtNameRef name, ZtObjectRef& r_object);
void ZtInterfaceEvalThisCardOfOptionalStack(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object);

// Stacks, relative to the stack of `from`.
void ZtInterfaceEvalStackOfObject(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object);
void ZtInterfaceEvalStackOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                     ZtObjectRef& r_object);
void ZtInterfaceEvalStackOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                       ZtObjectRef& r_object);
void ZtInterfaceEvalSubstackOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                        ZtObjectRef& r_object);
void ZtInterfaceEvalSubstackOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                          ZtObjectRef& r_object);

// Clips of a stack.
void ZtInterfaceEvalAudioClipOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                              ZtObjectRef& r_object);
void ZtInterfaceEvalAudioClipOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                         ZtObjectRef& r_object);
void ZtInterfaceEvalAudioClipOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                           ZtObjectRef& r_object);
void ZtInterfaceEvalVideoClipOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                              ZtObjectRef& r_object);
void ZtInterfaceEvalVideoClipOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                         ZtObjectRef& r_object);
void ZtInterfaceEvalVideoClipOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                           ZtObjectRef& r_object);

// Backgrounds; the StackWithBackground forms make the background the stack's card-lookup filter and
// give the stack.
void ZtInterfaceEvalBackgroundOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                               ZtObjectRef& r_object);
void ZtInterfaceEvalBackgroundOfStackById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                          ZtObjectRef& r_object);
void ZtInterfaceEvalBackgroundOfStackByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                            ZtObjectRef& r_object);
void ZtInterfaceEvalStackWithBackgroundByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                                 ZtObjectRef& r_object);
void ZtInterfaceEvalStackWithBackgroundById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                            ZtObjectRef& r_object);
void ZtInterfaceEvalStackWithBackgroundByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                              ZtObjectRef& r_object);

// Cards. The card filters (marked only, and the background that a StackWithBackground form or a
// group container sets) last one card lookup: every card operation clears them before it returns,
// and an evaluation that fails before its card operation clears them with ClearCardFilters.
void ZtInterfaceClearCardFilters(ZtObjectRef stack);
void ZtInterfaceEvalCardOrGroupOfObject(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfStackByOrdinal(ZtExecContext& context, ZtObjectRef from, bool marked,
                                         uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfStackById(ZtExecContext& context, ZtObjectRef from, bool marked, uint32_t id,
                                    ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfStackByName(ZtExecContext& context, ZtObjectRef from, bool marked, ZtNameRef name,
                                      ZtObjectRef& r_object);
void ZtInterfaceEvalThisCardOfStack(ZtExecContext& context, ZtObjectRef from, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfBackgroundByOrdinal(ZtExecContext& context, ZtObjectRef from, bool marked,
                                              uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfBackgroundById(ZtExecContext& context, ZtObjectRef from, bool marked, uint32_t id,
                                         ZtObjectRef& r_object);
void ZtInterfaceEvalCardOfBackgroundByName(ZtExecContext& context, ZtObjectRef from, bool marked,
                                           ZtNameRef name, ZtObjectRef& r_object);

// Groups and controls; `layer` is 44 (background), 45 (card) or 0.
void ZtInterfaceEvalGroupOfCardByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t layer,
                                         uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalGroupOfCardById(ZtExecContext& context, ZtObjectRef from, uint32_t layer, uint32_t id,
                                    ZtObjectRef& r_object);
void ZtInterfaceEvalGroupOfCardByName(ZtExecContext& context, ZtObjectRef from, uint32_t layer,
                                      ZtNameRef name, ZtObjectRef& r_object);
void ZtInterfaceEvalGroupOfCardOrStackById(ZtExecContext& context, ZtObjectRef from, uint32_t layer,
                                           uint32_t id, ZtObjectRef& r_object);
void ZtInterfaceEvalGroupOfGroupByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t ordinal,
                                          ZtObjectRef& r_object);
void ZtInterfaceEvalGroupOfGroupById(ZtExecContext& context, ZtObjectRef from, uint32_t id,
                                     ZtObjectRef& r_object);
void ZtInterfaceEvalGroupOfGroupByName(ZtExecContext& context, ZtObjectRef from, ZtNameRef name,
                                       ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfCardByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                          uint32_t layer, uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfCardById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t layer,
                                     uint32_t id, ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfCardByName(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                       uint32_t layer, ZtNameRef name, ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfCardOrStackById(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                            uint32_t layer, uint32_t id, ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfGroupByOrdinal(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                           uint32_t ordinal, ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfGroupById(ZtExecContext& context, ZtObjectRef from, uint32_t type, uint32_t id,
                                      ZtObjectRef& r_object);
void ZtInterfaceEvalObjectOfGroupByName(ZtExecContext& context, ZtObjectRef from, uint32_t type,
                                        ZtNameRef name, ZtObjectRef& r_object);

// Containers: the object's text (a field's text, a button's label, a clip's or image's content) as
// a string the caller releases; and putting a string into, before or after a range of it
// (preposition 1 after, 4 before, 7 into).
void ZtInterfaceEvalTextOfContainer(ZtExecContext& context, ZtObjectRef object, ZtValueRef& r_text);
// Without `has_chunk` the text goes into (or before or after) the whole field. With it,
// [start, finish) is the chunk in `padded`, the field's text as the chunk was marked: when the
// chunk lay beyond the end of the text, the `padding` characters before `start` are the line and
// item delimiters the marking added, and they go into the field first. Error 85 when the field
// refuses the text.
void ZtInterfaceExecPutIntoField(ZtExecContext& context, ZtStringRef text, uint32_t preposition,
                                 ZtObjectRef field, bool has_chunk, ZtStringRef padded, uint32_t start,
                                 uint32_t finish, uint32_t padding);
// The same with UTF-16 text in host byte order: into the whole field it becomes the field's
// "unicodetext"; otherwise the decoded text goes in as above (status 0 when it cannot be decoded).
void ZtInterfaceExecPutUnicodeIntoField(ZtExecContext& context, ZtDataRef data, uint32_t preposition,
                                        ZtObjectRef field, bool has_chunk, ZtStringRef padded, uint32_t start,
                                        uint32_t finish, uint32_t padding);
// Buttons, images and clips: into the whole object the text becomes its "text"; otherwise the
// range [start, finish) of `current` (with `has_current`), or the whole of the object's text, is
// where it goes.
void ZtInterfaceExecPutIntoObject(ZtExecContext& context, ZtStringRef text, uint32_t preposition,
                                  ZtObjectRef object, bool has_current, ZtStringRef current, uint32_t start,
                                  uint32_t finish);
// The same for a value of any type: into the whole object the value itself goes to the "text"
// setter (binary content keeps its bytes); otherwise it is converted to text and put as above.
void ZtInterfaceExecPutValueIntoObject(ZtExecContext& context, const ZtExecValue& value, uint32_t preposition,
                                       ZtObjectRef object, bool has_current, ZtStringRef current,
                                       uint32_t start, uint32_t finish);

// Engine module: the target, the template of a chunk kind (7 to 18), the menu object, the object of
// the last error, and an object's owner.
void ZtEngineEvalTargetAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtEngineEvalErrorObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtEngineEvalTemplateAsObject(ZtExecContext& context, uint32_t kind, ZtObjectRef& r_object);
void ZtEngineEvalMenuObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtEngineEvalOwnerAsObject(ZtExecContext& context, ZtObjectRef object, ZtObjectRef& r_owner);
// The owner as a value (the object's owner property).
void ZtEngineEvalOwner(ZtExecContext& context, ZtObjectRef object, ZtValueRef& r_value);

// The text functions of fields; the caller releases the string.
void ZtInterfaceEvalClickCharChunk(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalClickChunk(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalClickLine(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalClickText(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalFoundChunk(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalFoundLine(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalFoundText(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalMouseCharChunk(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalMouseChunk(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalMouseLine(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalMouseText(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalSelectedChunk(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalSelectedLine(ZtExecContext& context, ZtStringRef& r_string);
void ZtInterfaceEvalSelectedText(ZtExecContext& context, ZtStringRef& r_string);
// A field's text (the text of the card on display) with the range that a text function names marked
// in it: the character, word or line under the click or the mouse (27, 28, 31, 34; 134, 135, 140,
// 143), the found text or its line (79, 83; 81), the selection or its lines (193, 198; 196). Any
// other function marks the whole text; a function that names nothing marks the empty range at 0.
// Anything but a field gives the empty text. The caller releases the range's text.
void ZtInterfaceEvalFieldRangeOfFunction(ZtExecContext& context, ZtObject* field, uint32_t part,
                                         uint32_t function, ZtMarkedText& r_range);
// The text of a field or a button for the part (its "text" property), marked whole; anything else
// gives the empty text. The caller releases the range's text.
void ZtInterfaceEvalTextOfButtonOrField(ZtExecContext& context, ZtObject* object, uint32_t part,
                                        ZtMarkedText& r_range);
// The text of any container object marked whole: fields and buttons as above, audio clips, video clips
// and images their "text"; anything else gives the empty text and error 94.
void ZtInterfaceEvalTextOfObject(ZtExecContext& context, ZtObject* object, uint32_t part, ZtMarkedText& r_range);
// Drag objects of the pasteboard module.
void ZtPasteboardEvalDragSourceAsObject(ZtExecContext& context, ZtObjectRef& r_object);
void ZtPasteboardEvalDragDestinationAsObject(ZtExecContext& context, ZtObjectRef& r_object);
// The number of objects of a chunk type (with the layer qualifier 44 or 45, or 0) in a stack, on a
// card or in a group; `marked` counts marked cards only.
void ZtInterfaceCountObjects(ZtExecContext& context, ZtObjectRef container, uint32_t type, uint32_t qualifier,
                             bool marked, uint32_t& r_count);
