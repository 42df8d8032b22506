// The Interface module of the exec library, as far as the core statements and "there is" use it:
// find, mark, sort, the tool choice, resets of interface settings and image resolution.
// Operations on cards, fields and stacks are stand-ins until the object model answers them; each says
// what it does meanwhile.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;
class ZtObject;

// Stand-in: no object reference resolves yet, so there is no object (the twin answers true).
void ZtInterfaceEvalThereIsAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result);
void ZtInterfaceEvalThereIsNotAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result);

// Stand-ins: searching and marking cards need the cards of the default stack; nothing is found or
// marked.
void ZtInterfaceExecFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field);
void ZtInterfaceExecMarkCard(ZtExecContext& context, ZtObject* card, uint32_t part);
void ZtInterfaceExecUnmarkCard(ZtExecContext& context, ZtObject* card, uint32_t part);
void ZtInterfaceExecMarkCardsConditional(ZtExecContext& context, ZtExpression* condition);
void ZtInterfaceExecUnmarkCardsConditional(ZtExecContext& context, ZtExpression* condition);
void ZtInterfaceExecMarkAllCards(ZtExecContext& context);
void ZtInterfaceExecUnmarkAllCards(ZtExecContext& context);
void ZtInterfaceExecMarkFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field);
void ZtInterfaceExecUnmarkFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field);

// Sort types.
enum ZtSortType : uint32_t
{
    kZtSortText = 7,
    kZtSortBinary = 8,
    kZtSortNumeric = 9,
    kZtSortInternational = 10,
    kZtSortDateTime = 11,
};
// Stand-ins: sorting cards and fields needs the object model; error 551.
void ZtInterfaceExecSortCardsOfStack(ZtExecContext& context, ZtObject* stack, bool ascending, uint32_t type,
                                     ZtExpression* key, bool marked_only);
void ZtInterfaceExecSortField(ZtExecContext& context, ZtObject* field, uint32_t part, uint32_t chunk_type,
                              bool ascending, uint32_t type, ZtExpression* key);
// Sorts the items (chunk type 63, by the item delimiter) or lines (by the line delimiter) of `text`
// into a new text; empty text stays empty. Text and international sorts compare under the context's
// options, binary exactly, numeric by number (texts that are no number first) and datetime as text
// until dates can be read. The sort is stable. A sort key is not applied yet. Error 551 on failure.
void ZtInterfaceExecSortContainer(ZtExecContext& context, ZtStringRef text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, ZtExpression* key, ZtStringRef& r_sorted);

// Stand-ins until the paint tools, cursors, templates and images exist: each does nothing.
void ZtInterfaceExecChooseTool(ZtExecContext& context, ZtStringRef name, uint32_t tool);
void ZtInterfaceExecResetCursors(ZtExecContext& context);
void ZtInterfaceExecResetTemplate(ZtExecContext& context, uint32_t which);
void ZtInterfaceExecResolveImageById(ZtExecContext& context, ZtObject* object, uint32_t id);
void ZtInterfaceExecResolveImageByName(ZtExecContext& context, ZtObject* object, ZtStringRef name);

// Queries of objects, the mouse, the text selection and the open stacks, as the object and selection
// functions call them. An object comes with the id of the card through which it is reached.
void ZtInterfaceEvalWithin(ZtExecContext& context, ZtObject* object, uint32_t part, ZtPoint point,
                           bool& r_result);
void ZtInterfaceEvalIntersect(ZtExecContext& context, ZtObject* object, uint32_t part, ZtObject* other,
                              uint32_t other_part, bool& r_result);
void ZtInterfaceEvalIntersectWithThreshold(ZtExecContext& context, ZtObject* object, uint32_t part,
                                           ZtObject* other, uint32_t other_part, ZtStringRef threshold,
                                           bool& r_result);
void ZtInterfaceEvalMouse(ZtExecContext& context, uint32_t button, ZtNameRef& r_result);
void ZtInterfaceEvalSelectedLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedChunkOf(ZtExecContext& context, ZtObject* object, uint32_t part,
                                    ZtStringRef& r_result);
void ZtInterfaceEvalSelectedLineOf(ZtExecContext& context, ZtObject* object, uint32_t part,
                                   ZtStringRef& r_result);
void ZtInterfaceEvalSelectedLocOf(ZtExecContext& context, ZtObject* object, uint32_t part,
                                  ZtStringRef& r_result);
void ZtInterfaceEvalSelectedTextOf(ZtExecContext& context, ZtObject* object, uint32_t part,
                                   ZtStringRef& r_result);
void ZtInterfaceEvalTopStack(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalTopStackOf(ZtExecContext& context, uint32_t number, ZtStringRef& r_result);

// Simulated input, moves, beeps and the keyboard focus, as the input statements call them. Modifier
// bits: 1 shift, 2 command or control, 4 option or alt. Durations are in the unit given (129
// milliseconds, 191 seconds, 236 ticks, 0 seconds).
void ZtInterfaceExecClickCmd(ZtExecContext& context, uint32_t button, ZtPoint point, uint16_t modifiers);
void ZtInterfaceExecDrag(ZtExecContext& context, uint32_t button, ZtPoint start, ZtPoint end, uint16_t modifiers);
void ZtInterfaceExecType(ZtExecContext& context, ZtStringRef text, uint16_t modifiers);
void ZtInterfaceExecMoveObjectAlong(ZtExecContext& context, ZtObject* object, const ZtPoint* points, uint32_t count,
                                    bool relative, double duration, uint32_t unit, bool waiting, bool messages);
void ZtInterfaceExecMoveObjectBetween(ZtExecContext& context, ZtObject* object, ZtPoint start, ZtPoint end,
                                      double duration, uint32_t unit, bool waiting, bool messages);
void ZtInterfaceExecBeep(ZtExecContext& context, uint32_t count);
void ZtInterfaceExecFocusOn(ZtExecContext& context, ZtObject* object);
void ZtInterfaceExecFocusOnNothing(ZtExecContext& context);

// Object state, the grab and widgets' URLs, as the object state statements call them. Text chunk
// references name a range of a button's menu items or of a field's text.
struct ZtTextChunkRef;
void ZtInterfaceExecEnableObject(ZtExecContext& context, ZtObject* object, uint32_t part);
void ZtInterfaceExecDisableObject(ZtExecContext& context, ZtObject* object, uint32_t part);
void ZtInterfaceExecHiliteObject(ZtExecContext& context, ZtObject* object, uint32_t part);
void ZtInterfaceExecUnhiliteObject(ZtExecContext& context, ZtObject* object, uint32_t part);
void ZtInterfaceExecEnableChunkOfButton(ZtExecContext& context, const ZtTextChunkRef& reference);
void ZtInterfaceExecDisableChunkOfButton(ZtExecContext& context, const ZtTextChunkRef& reference);
void ZtInterfaceExecHiliteChunkOfButton(ZtExecContext& context, const ZtTextChunkRef& reference);
void ZtInterfaceExecUnhiliteChunkOfButton(ZtExecContext& context, const ZtTextChunkRef& reference);
void ZtInterfaceExecGrab(ZtExecContext& context, ZtObject* control);
void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext& context, ZtStringRef url, ZtObject* widget);
void ZtInterfaceExecReplaceInField(ZtExecContext& context, ZtStringRef old_text, ZtStringRef new_text,
                                   const ZtTextChunkRef& reference, bool preserving);
