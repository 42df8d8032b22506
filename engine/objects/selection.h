// The selection: the objects selected with the pointer tool or by script ("select"). It moves them
// with the mouse (duplicating them when asked), deletes them, lists them and records the undo state
// of moves and deletions in the undo list; every change is announced with "selectedObjectChanged".
// Most operations act on the first selected object's stack and card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtObject;

class ZtSelectionNode : public ZtDLList
{
public:
    // Selects the object (ZtObject::Select).
    explicit ZtSelectionNode(ZtObject* object);
    // Deselects the object, unless the node no longer owns it.
    ~ZtSelectionNode() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    ZtObject* GetObject() const { return m_object; }
    // The node no longer stands for its object (a deleted control whose undo record keeps it).
    void Release() { m_object = nullptr; }

private:
    ZtObject* m_object;
};

class ZtSelection
{
public:
    ZtSelection() = default;
    // Deselects everything, without messages.
    virtual ~ZtSelection();
    ZtSelection(const ZtSelection&) = delete;
    ZtSelection& operator=(const ZtSelection&) = delete;

    // The first selected object (and the start of an iteration), or null.
    ZtObject* GetFirst();
    // Unless locked: deselects every object and frees the undo list; with `notify`, when anything
    // was selected, the last object removed is sent "selectedObjectChanged".
    virtual void Clear(bool notify);
    // Clear without the message.
    void ClearQuiet();
    // Adds `object`. A selection whose first object lies in another stack, or is not a control, is
    // cleared first (unless locked). With `notify` the object is sent "selectedObjectChanged". False
    // with the out-of-memory error pending when the node cannot be made.
    bool Add(ZtObject* object, bool notify);
    // Unless locked clears quietly, then adds `object` with the message.
    bool Replace(ZtObject* object);
    // Takes `object` out (deselecting it); with `notify` it is sent "selectedObjectChanged" first.
    void Remove(ZtObject* object, bool notify = false);
    // Makes `object`'s node the first.
    void MakeFirst(ZtObject* object);
    bool IsEmpty() const { return m_nodes == nullptr; }
    bool Contains(const ZtObject* object) const;
    // Redraws every selected object: a control through its layer, anything else its whole stack.
    void RedrawAll();
    // The long ids of the selected objects, one per line, in selection order; the caller releases
    // `r_ids`.
    bool GetLongIds(ZtStringRef& r_ids);
    // Frees the undo list and deletes every selected control, recording each in the undo list (kind
    // 2, with its layer) so that it can be undone; the stack of the first object is sent
    // "selectedObjectChanged". True when anything was selected.
    bool DeleteAll();

    // A drag of the selection with the mouse: StartMove remembers where it began, MoveTo follows the
    // mouse (the first object snapped to the grid; with `duplicate` the selection is copied once the
    // first object leaves its place) and EndMove records the distance moved in the undo list. EndMove
    // is false when nothing is selected or nothing moved.
    void StartMove(int16_t x, int16_t y, bool duplicate);
    void MoveTo(int16_t x, int16_t y);
    bool EndMove();
    // Orders the selection by each object's layer on the first object's card.
    void SortByLayer();
    // Replaces the selection by copies of its objects, in layer order; answers the copy of `object`
    // (sent "selectedObjectChanged"), or null when it did not survive.
    ZtObject* Duplicate(ZtObject* object);

    // Makes a group of the selected controls, which must share one owner (else error 782 at `line`,
    // `column`) and hold no shared group (error 723); the group, an emptied one when ungrouping left
    // one, else a copy of the template group, takes their place and becomes the selection. True
    // (changing nothing) when no control is selected; false with the out-of-memory error pending when
    // no group can be made.
    bool Group(uint16_t line, uint16_t column);

    // Writes the selected objects to the clipboard as an object stream (with the encoded image as
    // well when a lone image is selected); with `cut` they are deleted afterwards. Objects of a stack
    // that refuses script access are left out ("can't cut object (stack is password protected)" in
    // "the result"); a clipboard that does not take the data leaves "can't write to clipboard" and
    // deletes nothing. True when the clipboard was locked for writing; false when nothing could go
    // in, the clipboard can't be locked, or memory runs out (the error pending).
    bool CopyToClipboard(bool cut);
    bool Copy() { return CopyToClipboard(false); }
    bool Cut() { return CopyToClipboard(true); }

    // While locked the clearing operations change nothing.
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    bool GetDuplicateOnDrag() const { return m_duplicate; }

private:
    ZtSelectionNode* FindNode(const ZtObject* object) const;
    void DestroyAll();

    ZtSelectionNode* m_nodes = nullptr;
    // The node last handed out by GetFirst.
    ZtSelectionNode* m_cursor = nullptr;
    int16_t m_start_x = 0, m_start_y = 0;
    int16_t m_current_x = 0, m_current_y = 0;
    bool m_locked = false;
    bool m_duplicate = false;
};
