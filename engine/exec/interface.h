// The Interface module of the exec library, as far as the core statements and "there is" use it:
// find, mark, sort, the tool choice, resets of interface settings and image resolution.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/exec/interface/button_menus.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/exec/interface/show_hide.h"
#include "engine/exec/interface/simulated_input.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;
class ZtObject;
class ZtVisualEffectStatement;
struct ZtObjectPart;
struct ZtTextChunkRef;

// Whether the chunk names an object, resolved without recording errors; never fails.
void ZtInterfaceEvalThereIsAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result);
void ZtInterfaceEvalThereIsNotAnObject(ZtExecContext& context, ZtExpression* object, bool& r_result);

// A card's "mark" for the part, and the mark of every card of the default stack.
void ZtInterfaceExecMarkCard(ZtExecContext& context, ZtObject* card, uint32_t part);
void ZtInterfaceExecUnmarkCard(ZtExecContext& context, ZtObject* card, uint32_t part);
void ZtInterfaceExecMarkAllCards(ZtExecContext& context);
void ZtInterfaceExecUnmarkAllCards(ZtExecContext& context);
// Finding text on the default stack's cards (an empty text clears the found text and reports "not
// found"), and marking or unmarking its cards where a condition holds or a find succeeds.
void ZtInterfaceExecFind(ZtExecContext& context, uint32_t mode, ZtStringRef text, ZtExpression* field);
// The cards of the default stack where the condition is true, or on which the find matches (the
// field chunk or none), get their mark set or cleared.
void ZtInterfaceExecMarkCardsWhere(ZtExecContext& context, ZtExpression* condition);
void ZtInterfaceExecUnmarkCardsWhere(ZtExecContext& context, ZtExpression* condition);
void ZtInterfaceExecMarkCardsByFinding(ZtExecContext& context, uint32_t mode, ZtStringRef text,
                                       ZtExpression* field);
void ZtInterfaceExecUnmarkCardsByFinding(ZtExecContext& context, uint32_t mode, ZtStringRef text,
                                         ZtExpression* field);

// Sort types.
enum ZtSortType : uint32_t
{
    kZtSortText = 7,
    kZtSortBinary = 8,
    kZtSortNumeric = 9,
    kZtSortInternational = 10,
    kZtSortDateTime = 11,
};
// Sorting a stack's cards (the default stack without one) and a field's lines or items; error 551 when
// the sort fails.
void ZtInterfaceExecSortCardsOfStack(ZtExecContext& context, ZtObject* stack, bool ascending, uint32_t type,
                                     ZtExpression* key, bool marked_only);
void ZtInterfaceExecSortField(ZtExecContext& context, ZtObject* field, uint32_t part, uint32_t chunk_type,
                              bool ascending, uint32_t type, ZtExpression* key);
// Sorts the items (chunk type 63, by the item delimiter) or lines (by the line delimiter) of `text`
// into a new text; empty text stays empty. The pieces lie between every occurrence of the delimiter;
// a text that ends with the line delimiter keeps it at the end, while an empty last item is sorted
// with the others. The sort is stable and applies the key expression. Error 551 on failure (an
// empty delimiter, a key that cannot be evaluated).
void ZtInterfaceExecSortContainer(ZtExecContext& context, ZtStringRef text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, ZtExpression* key, ZtStringRef& r_sorted);

// Chooses the tool by number, or by name when the number is 0; resets the screen's cursors.
void ZtInterfaceExecChooseTool(ZtExecContext& context, ZtStringRef name, uint32_t tool);
void ZtInterfaceExecResetCursors(ZtExecContext& context);
// Makes a fresh template of the reset code (4 to 15) in place of the old one; other codes do nothing.
void ZtInterfaceExecResetTemplate(ZtExecContext& context, uint32_t which);
// The image the object's lookup finds by id or name, as its long id into "it" (empty when none).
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
// The widget's "OnDo" handler with the script text.
void ZtInterfaceExecDoInWidget(ZtExecContext& context, ZtStringRef script, ZtObject* widget);
void ZtInterfaceExecReplaceInField(ZtExecContext& context, ZtStringRef old_text, ZtStringRef new_text,
                                   const ZtTextChunkRef& reference, bool preserving);

// Group editing and moving objects, as the start and stop statements use them.
void ZtInterfaceExecStartEditingGroup(ZtExecContext& context, ZtObject* group);
void ZtInterfaceExecStopEditingGroup(ZtExecContext& context, ZtObject* group);
void ZtInterfaceExecStopEditingDefaultStack(ZtExecContext& context);
void ZtInterfaceExecStopMovingObject(ZtExecContext& context, ZtObject* object);

// Navigation, stack windows, visibility, screen and input locks, pushed cards and saving, as the
// stack and window statements use them. Positions and rectangles are null when not given.
void ZtInterfaceExecGoBackInWidget(ZtExecContext& context, ZtObject* widget);
void ZtInterfaceExecGoForwardInWidget(ZtExecContext& context, ZtObject* widget);
void ZtInterfaceExecGoHome(ZtExecContext& context, ZtObject* card);
void ZtInterfaceExecGoCardEnd(ZtExecContext& context, bool start);
void ZtInterfaceExecGoCardRelative(ZtExecContext& context, bool forward, double count);
void ZtInterfaceExecGoRecentCard(ZtExecContext& context);
void ZtInterfaceExecGoCardInWindow(ZtExecContext& context, ZtObject* card, ZtStringRef window, bool visible,
                                   bool this_stack);
void ZtInterfaceExecGoCardAsMode(ZtExecContext& context, ZtObject* card, uint32_t mode, bool visible,
                                 bool this_stack);
void ZtInterfaceExecPopupButton(ZtExecContext& context, ZtObject* button, const ZtPoint* position);
void ZtInterfaceExecOpenStack(ZtExecContext& context, ZtObject* stack, uint32_t mode);
void ZtInterfaceExecOpenStackByName(ZtExecContext& context, ZtNameRef name, uint32_t mode);
void ZtInterfaceExecSheetStack(ZtExecContext& context, ZtObject* stack, ZtNameRef parent, bool this_stack);
void ZtInterfaceExecSheetStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent, bool this_stack);
void ZtInterfaceExecDrawerStack(ZtExecContext& context, ZtObject* stack, ZtNameRef parent, bool this_stack,
                                uint32_t position, uint32_t alignment);
void ZtInterfaceExecDrawerStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent, bool this_stack,
                                      uint32_t position, uint32_t alignment);
// The legacy rows of the drawer forms: the same as the two above.
void ZtInterfaceExecDrawerStackLegacy(ZtExecContext& context, ZtObject* stack, ZtNameRef parent,
                                      bool this_stack, uint32_t position, uint32_t alignment);
void ZtInterfaceExecDrawerStackByNameLegacy(ZtExecContext& context, ZtNameRef name, ZtNameRef parent,
                                            bool this_stack, uint32_t position, uint32_t alignment);
void ZtInterfaceExecPopupStack(ZtExecContext& context, ZtObject* stack, const ZtPoint* position, uint32_t mode);
void ZtInterfaceExecPopupStackByName(ZtExecContext& context, ZtNameRef name, const ZtPoint* position,
                                     uint32_t mode);
void ZtInterfaceExecHideObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         ZtVisualEffectStatement* effect);
void ZtInterfaceExecShowObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         const ZtPoint* position, ZtVisualEffectStatement* effect);
// The default stack goes through all its cards, its marked cards, or that many cards after the
// current one (a count taken as a signed 16-bit number; below 1 none).
void ZtInterfaceExecShowAllCards(ZtExecContext& context);
void ZtInterfaceExecShowMarkedCards(ZtExecContext& context);
void ZtInterfaceExecShowCards(ZtExecContext& context, uint32_t count);
void ZtInterfaceExecLockScreenForEffect(ZtExecContext& context, const ZtRectangle* rectangle);
void ZtInterfaceExecUnlockScreenWithEffect(ZtExecContext& context, ZtVisualEffectStatement* effect);
void ZtInterfaceExecPushCard(ZtExecContext& context, ZtObject* card);
void ZtInterfaceExecPushCurrentCard(ZtExecContext& context);
void ZtInterfaceExecPushRecentCard(ZtExecContext& context);
void ZtInterfaceExecPopToLast(ZtExecContext& context);
// The long id of the card popped, for the caller to release.
void ZtInterfaceExecPop(ZtExecContext& context, ZtStringRef& r_value);
void ZtInterfaceExecSaveStack(ZtExecContext& context, ZtObject* stack);
void ZtInterfaceExecSaveStackAs(ZtExecContext& context, ZtObject* stack, ZtStringRef file);
void ZtInterfaceExecSaveStackWithVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef format);
void ZtInterfaceExecSaveStackAsWithVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef file,
                                           ZtStringRef format);
void ZtInterfaceExecSaveStackWithNewestVersion(ZtExecContext& context, ZtObject* stack);
void ZtInterfaceExecSaveStackAsWithNewestVersion(ZtExecContext& context, ZtObject* stack, ZtStringRef file);

// Closing stack windows, as the close statement uses it.
void ZtInterfaceExecCloseStack(ZtExecContext& context, ZtObject* stack);
void ZtInterfaceExecCloseDefaultStack(ZtExecContext& context);

// Making, copying, deleting, grouping, layering and selecting objects, as the object statements
// use them. Object lists are arrays of objects with their card parts.
void ZtInterfaceExecCreateScriptOnlyStack(ZtExecContext& context, ZtStringRef name);
void ZtInterfaceExecCreateStack(ZtExecContext& context, ZtObject* owner, ZtStringRef name, bool hidden);
void ZtInterfaceExecCreateStackWithGroup(ZtExecContext& context, ZtObject* group, ZtStringRef name, bool hidden);
void ZtInterfaceExecCreateCard(ZtExecContext& context, ZtStringRef name, bool hidden);
void ZtInterfaceExecCreateWidget(ZtExecContext& context, ZtStringRef name, ZtNameRef kind, ZtObject* group,
                                 bool hidden);
void ZtInterfaceExecCreateControl(ZtExecContext& context, ZtStringRef name, uint32_t type, ZtObject* group,
                                  bool hidden);
void ZtInterfaceExecClone(ZtExecContext& context, ZtObject* object, ZtStringRef name, bool hidden);
void ZtInterfaceExecCutObjectsToContainer(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count,
                                          ZtObject* container, uint32_t container_part);
void ZtInterfaceExecCopyObjectsToContainer(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count,
                                           ZtObject* container, uint32_t container_part);
void ZtInterfaceExecDelete(ZtExecContext& context);
void ZtInterfaceExecDeleteObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count);
void ZtInterfaceExecDeleteObjectChunks(ZtExecContext& context, const ZtTextChunkRef* chunks, uint32_t count);
void ZtInterfaceExecGroupSelection(ZtExecContext& context);
void ZtInterfaceExecGroupControls(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count);
void ZtInterfaceExecUngroupObject(ZtExecContext& context, ZtObject* group);
void ZtInterfaceExecUngroupSelection(ZtExecContext& context);
void ZtInterfaceExecPlaceGroupOnCard(ZtExecContext& context, ZtObject* group, ZtObject* card);
void ZtInterfaceExecRemoveGroupFromCard(ZtExecContext& context, ZtObject* group, uint32_t part, ZtObject* card);
void ZtInterfaceExecRelayer(ZtExecContext& context, uint32_t relation, ZtObject* object, uint32_t part,
                            uint32_t layer);
void ZtInterfaceExecRelayerRelativeToControl(ZtExecContext& context, uint32_t relation, ZtObject* object,
                                             uint32_t part, ZtObject* target, uint32_t target_part);
void ZtInterfaceExecRelayerRelativeToOwner(ZtExecContext& context, uint32_t relation, ZtObject* object,
                                           uint32_t part);
void ZtInterfaceExecSelectEmpty(ZtExecContext& context);
void ZtInterfaceExecSelectAllTextOfField(ZtExecContext& context, ZtObject* field, uint32_t part);
void ZtInterfaceExecSelectAllTextOfButton(ZtExecContext& context, ZtObject* button, uint32_t part);
void ZtInterfaceExecSelectObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count);
void ZtInterfaceExecSelectTextOfField(ZtExecContext& context, uint32_t preposition, const ZtTextChunkRef& chunk);
void ZtInterfaceExecSelectTextOfButton(ZtExecContext& context, uint32_t preposition, const ZtTextChunkRef& chunk);
void ZtInterfaceExecUndo(ZtExecContext& context);
void ZtInterfaceExecRevert(ZtExecContext& context);
