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
class ZtVisualEffectStatement;
struct ZtObjectPart;
struct ZtTextChunkRef;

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
void ZtInterfaceExecPopupWidget(ZtExecContext& context, ZtNameRef kind, const ZtPoint* position,
                                ZtArrayRef properties);
void ZtInterfaceExecPopupButton(ZtExecContext& context, ZtObject* button, const ZtPoint* position);
void ZtInterfaceExecOpenStack(ZtExecContext& context, ZtObject* stack, uint32_t mode);
void ZtInterfaceExecOpenStackByName(ZtExecContext& context, ZtNameRef name, uint32_t mode);
void ZtInterfaceExecSheetStack(ZtExecContext& context, ZtObject* stack, ZtNameRef parent, bool this_stack);
void ZtInterfaceExecSheetStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent, bool this_stack);
void ZtInterfaceExecDrawerStack(ZtExecContext& context, ZtObject* stack, ZtNameRef parent, bool this_stack,
                                uint32_t position, uint32_t alignment);
void ZtInterfaceExecDrawerStackByName(ZtExecContext& context, ZtNameRef name, ZtNameRef parent, bool this_stack,
                                      uint32_t position, uint32_t alignment);
void ZtInterfaceExecPopupStack(ZtExecContext& context, ZtObject* stack, const ZtPoint* position, uint32_t mode);
void ZtInterfaceExecPopupStackByName(ZtExecContext& context, ZtNameRef name, const ZtPoint* position,
                                     uint32_t mode);
void ZtInterfaceExecHideObject(ZtExecContext& context, ZtObject* object, uint32_t part);
void ZtInterfaceExecHideObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         ZtVisualEffectStatement* effect);
void ZtInterfaceExecShowObject(ZtExecContext& context, ZtObject* object, uint32_t part, const ZtPoint* position);
void ZtInterfaceExecShowObjectWithEffect(ZtExecContext& context, ZtObject* object, uint32_t part,
                                         const ZtPoint* position, ZtVisualEffectStatement* effect);
void ZtInterfaceExecHideGroups(ZtExecContext& context);
void ZtInterfaceExecShowGroups(ZtExecContext& context);
void ZtInterfaceExecHideMenuBar(ZtExecContext& context);
void ZtInterfaceExecShowMenuBar(ZtExecContext& context);
void ZtInterfaceExecHideTaskBar(ZtExecContext& context);
void ZtInterfaceExecShowTaskBar(ZtExecContext& context);
void ZtInterfaceExecShowAllCards(ZtExecContext& context);
void ZtInterfaceExecShowMarkedCards(ZtExecContext& context);
void ZtInterfaceExecShowCards(ZtExecContext& context, uint32_t count);
void ZtInterfaceExecLockCursor(ZtExecContext& context);
void ZtInterfaceExecUnlockCursor(ZtExecContext& context);
void ZtInterfaceExecLockMenus(ZtExecContext& context);
void ZtInterfaceExecUnlockMenus(ZtExecContext& context);
void ZtInterfaceExecLockMoves(ZtExecContext& context);
void ZtInterfaceExecUnlockMoves(ZtExecContext& context);
void ZtInterfaceExecLockRecent(ZtExecContext& context);
void ZtInterfaceExecUnlockRecent(ZtExecContext& context);
void ZtInterfaceExecLockScreen(ZtExecContext& context);
void ZtInterfaceExecUnlockScreen(ZtExecContext& context);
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
