// The Interface module of the exec library, as far as the core statements and "there is" use it:
// find, mark, sort, the tool choice, resets of interface settings and image resolution.
// Operations on cards, fields and stacks are stand-ins until the object model answers them; each says
// what it does meanwhile.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/exec/interface/button_menus.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/exec/interface/simulated_input.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;
class ZtObject;

// Whether the chunk names an object, resolved without recording errors; never fails.
void ZtInterfaceEvalThereIsAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result);
void ZtInterfaceEvalThereIsNotAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result);

// A card's "mark" for the part, and the mark of every card of the default stack.
void ZtInterfaceExecMarkCard(ZtExecContext& context, ZtObject* card, uint32_t part);
void ZtInterfaceExecUnmarkCard(ZtExecContext& context, ZtObject* card, uint32_t part);
void ZtInterfaceExecMarkAllCards(ZtExecContext& context);
void ZtInterfaceExecUnmarkAllCards(ZtExecContext& context);
// Stand-ins: searching cards and marking them by a condition or a find need the stack's card
// searches; nothing is found or marked.
void ZtInterfaceExecFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field);
void ZtInterfaceExecMarkCardsConditional(ZtExecContext& context, ZtExpression* condition);
void ZtInterfaceExecUnmarkCardsConditional(ZtExecContext& context, ZtExpression* condition);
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

// Chooses the tool by number, or by name when the number is 0; resets the screen's cursors.
void ZtInterfaceExecChooseTool(ZtExecContext& context, ZtStringRef name, uint32_t tool);
void ZtInterfaceExecResetCursors(ZtExecContext& context);
// Stand-ins until templates and images exist: each does nothing.
void ZtInterfaceExecResetTemplate(ZtExecContext& context, uint32_t which);
void ZtInterfaceExecResolveImageById(ZtExecContext& context, ZtObject* object, uint32_t id);
void ZtInterfaceExecResolveImageByName(ZtExecContext& context, ZtObject* object, ZtStringRef name);

// Intersection tests of objects, as the object functions call them. An object comes with the id of
// the card through which it is reached. The module's other queries and its simulated input are
// declared in interface/screen_queries.h, interface/simulated_input.h and interface/button_menus.h.
void ZtInterfaceEvalIntersect(ZtExecContext& context, ZtObject* object, uint32_t part, ZtObject* other,
                              uint32_t other_part, bool& r_result);
void ZtInterfaceEvalIntersectWithThreshold(ZtExecContext& context, ZtObject* object, uint32_t part,
                                           ZtObject* other, uint32_t other_part, ZtStringRef threshold,
                                           bool& r_result);

// Moves along points or between two, as the input statements call them. Durations are in the unit
// given (129 milliseconds, 191 seconds, 236 ticks, 0 seconds).
void ZtInterfaceExecMoveObjectAlong(ZtExecContext& context, ZtObject* object, const ZtPoint* points, uint32_t count,
                                    bool relative, double duration, uint32_t unit, bool waiting, bool messages);
void ZtInterfaceExecMoveObjectBetween(ZtExecContext& context, ZtObject* object, ZtPoint start, ZtPoint end,
                                      double duration, uint32_t unit, bool waiting, bool messages);

// Widgets' URLs and replacing in fields, as the object state statements call them. Text chunk
// references name a range of a field's text.
struct ZtTextChunkRef;
void ZtInterfaceExecLaunchUrlInWidget(ZtExecContext& context, ZtStringRef url, ZtObject* widget);
void ZtInterfaceExecReplaceInField(ZtExecContext& context, ZtStringRef old_text, ZtStringRef new_text,
                                   const ZtTextChunkRef& reference, bool preserving);
