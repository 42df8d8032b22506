// The Pasteboard module of the exec library: the system clipboard and the data of a drag and drop
// as scripts see them. It translates script keys ("text", "styledtext", "png" ...) into the
// clipboard objects' kinds, reads, writes and lists them, copies, cuts, pastes and locks, and keeps
// the drag settings. The platform formats behind each kind are the clipboard object's.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtClipboard;
class ZtExecContext;
struct ZtObjectPart;
struct ZtTextChunkRef;

// The kinds scripts name by key (compared without regard to case).
enum ZtPasteboardKind : uint32_t
{
    kZtPasteboardKindEmpty = 0,
    kZtPasteboardKindText = 1,
    kZtPasteboardKindUnicode = 2,
    kZtPasteboardKindStyles = 3,
    kZtPasteboardKindStyledText = 4,
    kZtPasteboardKindRtfText = 5,
    kZtPasteboardKindHtmlText = 6,
    kZtPasteboardKindImage = 7,
    kZtPasteboardKindFiles = 8,
    kZtPasteboardKindPrivate = 9,
    kZtPasteboardKindObjects = 10,
    // Raw RTF and HTML: keys of the full data only.
    kZtPasteboardKindRtf = 11,
    kZtPasteboardKindHtml = 12,
    kZtPasteboardKindPng = 13,
    kZtPasteboardKindGif = 14,
    kZtPasteboardKindJpeg = 15,
};

// The kind of a key: for clipboardData and dragData ("full" false) "rtf" and "html" mean the RTF
// and HTML text kinds, for the full data the raw kinds. Any other key is empty.
ZtPasteboardKind ZtPasteboardKindFromKey(ZtNameRef key, bool full);
// The primary kind of a board's contents (the board locked by the caller).
ZtPasteboardKind ZtPasteboardClassify(ZtClipboard* board);

// ---- Functions: the primary kind's key name, and the keys one per line.
void ZtPasteboardEvalClipboard(ZtExecContext& context, ZtNameRef& r_result);
void ZtPasteboardEvalClipboardKeys(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalDragDropKeys(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalFullClipboardKeys(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalFullDragKeys(ZtExecContext& context, ZtStringRef& r_result);
// The representation types of the first item; the board must be locked by the script (876).
void ZtPasteboardEvalRawClipboardKeys(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalRawDragKeys(ZtExecContext& context, ZtStringRef& r_result);

// ---- "is among the keys of the ... data" and its negations.
void ZtPasteboardEvalIsAmongTheKeysOfTheClipboardData(ZtExecContext& context, ZtNameRef key, bool& r_result);
void ZtPasteboardEvalIsNotAmongTheKeysOfTheClipboardData(ZtExecContext& context, ZtNameRef key,
                                                         bool& r_result);
void ZtPasteboardEvalIsAmongTheKeysOfTheDragData(ZtExecContext& context, ZtNameRef key, bool& r_result);
void ZtPasteboardEvalIsNotAmongTheKeysOfTheDragData(ZtExecContext& context, ZtNameRef key, bool& r_result);
void ZtPasteboardEvalIsAmongTheKeysOfTheRawClipboardData(ZtExecContext& context, ZtNameRef key,
                                                         bool& r_result);
void ZtPasteboardEvalIsNotAmongTheKeysOfTheRawClipboardData(ZtExecContext& context, ZtNameRef key,
                                                            bool& r_result);
void ZtPasteboardEvalIsAmongTheKeysOfTheRawDragData(ZtExecContext& context, ZtNameRef key, bool& r_result);
void ZtPasteboardEvalIsNotAmongTheKeysOfTheRawDragData(ZtExecContext& context, ZtNameRef key, bool& r_result);
void ZtPasteboardEvalIsAmongTheKeysOfTheFullClipboardData(ZtExecContext& context, ZtNameRef key,
                                                          bool& r_result);
void ZtPasteboardEvalIsNotAmongTheKeysOfTheFullClipboardData(ZtExecContext& context, ZtNameRef key,
                                                             bool& r_result);
void ZtPasteboardEvalIsAmongTheKeysOfTheFullDragData(ZtExecContext& context, ZtNameRef key, bool& r_result);
void ZtPasteboardEvalIsNotAmongTheKeysOfTheFullDragData(ZtExecContext& context, ZtNameRef key,
                                                        bool& r_result);
// The "is" operator's pasteboard forms: 9, 11, ..., 19 for the drag data, clipboard data, raw
// clipboard data, raw drag data, full clipboard data and full drag data; one more for "is not".
void ZtPasteboardEvalIsAmongTheKeysOfPasteboardData(ZtExecContext& context, int32_t form, ZtNameRef key,
                                                    bool& r_result);

// ---- The data properties. Values are new references for the caller; setters borrow theirs.
// The shared core of clipboardData and dragData: `key` null means "text".
void ZtPasteboardGetClipboardOrDragData(ZtExecContext& context, ZtNameRef key, bool drag,
                                        ZtValueRef& r_value);
void ZtPasteboardSetClipboardOrDragData(ZtExecContext& context, ZtNameRef key, bool drag, ZtValueRef value);
void ZtPasteboardGetClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);
void ZtPasteboardSetClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
void ZtPasteboardGetDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);
void ZtPasteboardSetDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
void ZtPasteboardGetClipboardTextData(ZtExecContext& context, ZtValueRef& r_value);
void ZtPasteboardSetClipboardTextData(ZtExecContext& context, ZtValueRef value);
void ZtPasteboardGetDragTextData(ZtExecContext& context, ZtValueRef& r_value);
void ZtPasteboardSetDragTextData(ZtExecContext& context, ZtValueRef value);
void ZtPasteboardGetFullClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);
void ZtPasteboardSetFullClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
void ZtPasteboardGetFullDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);
void ZtPasteboardSetFullDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
void ZtPasteboardGetFullClipboardDataWhole(ZtExecContext& context, ZtValueRef& r_value);
void ZtPasteboardSetFullClipboardDataWhole(ZtExecContext& context, ZtValueRef value);
void ZtPasteboardGetFullDragDataWhole(ZtExecContext& context, ZtValueRef& r_value);
void ZtPasteboardSetFullDragDataWhole(ZtExecContext& context, ZtValueRef value);
void ZtPasteboardGetRawClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);
void ZtPasteboardSetRawClipboardData(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
void ZtPasteboardGetRawDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef& r_value);
void ZtPasteboardSetRawDragData(ZtExecContext& context, ZtNameRef key, ZtValueRef value);
void ZtPasteboardGetRawClipboardDataWhole(ZtExecContext& context, ZtValueRef& r_value);
void ZtPasteboardSetRawClipboardDataWhole(ZtExecContext& context, ZtValueRef value);
void ZtPasteboardGetRawDragDataWhole(ZtExecContext& context, ZtValueRef& r_value);
void ZtPasteboardSetRawDragDataWhole(ZtExecContext& context, ZtValueRef value);

// ---- Copy, cut, paste and the script's lock.
// The current selection: a field's selected text, else the edited image's selection, else the
// selected objects.
void ZtPasteboardExecCopy(ZtExecContext& context);
void ZtPasteboardExecCut(ZtExecContext& context);
// A range of a field's text, when the field is open on the card the reference addresses.
void ZtPasteboardExecCopyTextToClipboard(ZtExecContext& context, const ZtTextChunkRef& chunk);
void ZtPasteboardExecCutTextToClipboard(ZtExecContext& context, const ZtTextChunkRef& chunk);
// The objects as one object stream (and a lone image as its image data too); cutting deletes them.
void ZtPasteboardExecCopyObjectsToClipboard(ZtExecContext& context, const ZtObjectPart* objects,
                                            uint32_t count);
void ZtPasteboardExecCutObjectsToClipboard(ZtExecContext& context, const ZtObjectPart* objects,
                                           uint32_t count);
// The paste statement: the clipboard into the field or image being edited, else as new objects on
// the default stack's card, whose last one "it" names; "the result" says why when nothing was pasted.
void ZtPasteboardExecPaste(ZtExecContext& context);
// The script's clipboard locks, counted so that those left at the end of a turn are released.
void ZtPasteboardExecLockClipboard(ZtExecContext& context);
void ZtPasteboardExecUnlockClipboard(ZtExecContext& context);

// ---- Drag settings and queries.
void ZtPasteboardGetAcceptDrop(ZtExecContext& context, bool& r_value);
void ZtPasteboardSetAcceptDrop(ZtExecContext& context, bool value);
void ZtPasteboardGetDragAction(ZtExecContext& context, int32_t& r_value);
void ZtPasteboardSetDragAction(ZtExecContext& context, int32_t value);
void ZtPasteboardGetDragImage(ZtExecContext& context, uint32_t& r_value);
void ZtPasteboardSetDragImage(ZtExecContext& context, uint32_t value);
// Null when there is no drag image.
void ZtPasteboardGetDragImageOffset(ZtExecContext& context, ZtPoint*& x_value);
void ZtPasteboardSetDragImageOffset(ZtExecContext& context, const ZtPoint* value);
void ZtPasteboardGetAllowableDragActions(ZtExecContext& context, uint32_t& r_value);
void ZtPasteboardSetAllowableDragActions(ZtExecContext& context, uint32_t value);
// The long id of the object a drag started from (the drag source) or is over (the destination), or
// the empty string when there is none; the caller releases `r_result`. Their reference forms are
// declared with the other object references.
void ZtPasteboardEvalDragSource(ZtExecContext& context, ZtStringRef& r_result);
void ZtPasteboardEvalDragDestination(ZtExecContext& context, ZtStringRef& r_result);
// The drop field's chunk of the drop index, or empty when no field received the drop.
void ZtPasteboardEvalDropChunk(ZtExecContext& context, ZtStringRef& r_result);
