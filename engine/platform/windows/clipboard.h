// The clipboards as the object model sees them: the system clipboard, the drag board and the
// selection clipboard (g_clipboard, g_dragboard, g_selectionClipboard). Copy, cut and paste store
// and take object streams and image data here; drag and drop reads the drag board. The base holds
// nothing and can't be written; the window layer's clipboards derive from it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtField;
class ZtParagraph;

class ZtClipboard
{
public:
    virtual ~ZtClipboard() = default;

    // Locks the contents for a series of changes; with `pull` the system's contents are fetched
    // first. False when the clipboard can't be locked. Every successful Lock is matched by Unlock,
    // which at the last unlock pushes changed contents to the system.
    virtual bool Lock(bool pull)
    {
        (void)pull;
        return false;
    }
    virtual void Unlock() {}
    // Drops every entry.
    virtual void Clear() {}
    virtual bool IsEmpty() { return true; }
    // Stores an object stream, or encoded image data (both borrowed); false when it can't be stored.
    virtual bool AddObjects(ZtDataRef data)
    {
        (void)data;
        return false;
    }
    virtual bool AddImage(ZtDataRef data)
    {
        (void)data;
        return false;
    }
    // Stores styled text: an object stream holding one styled text object (borrowed); the
    // clipboard derives its other text forms from it. False when it can't be stored.
    virtual bool AddStyledText(ZtDataRef data)
    {
        (void)data;
        return false;
    }
    virtual bool HasObjects() { return false; }
    virtual bool HasImage() { return false; }
    // The stored object stream or image data as a new data value for the caller; false when there is
    // none.
    virtual bool CopyAsObjects(ZtDataRef& r_data)
    {
        (void)r_data;
        return false;
    }
    virtual bool CopyAsImage(ZtDataRef& r_data)
    {
        (void)r_data;
        return false;
    }
    // The text held, as a new ring of paragraphs styled for `field` (the caller deletes them); false
    // when it holds no text.
    virtual bool CopyAsParagraphs(ZtField* field, ZtParagraph*& r_paragraphs)
    {
        (void)field;
        r_paragraphs = nullptr;
        return false;
    }
    // The drag board: fetches the data of a drag entering a window, releases and resets it when the
    // drag leaves, and offers its contents to the platform's drag loop.
    virtual void PullUpdates() {}
    virtual void ReleaseAndReset() {}
    virtual void PushUpdates() {}
    // The system clipboard hands its contents to the system so that they outlive the process.
    virtual void FlushToSystem() {}
};
