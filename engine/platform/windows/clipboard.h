// The clipboards as the engine sees them: the system clipboard, the selection clipboard and the
// drag board (g_clipboard, g_selectionClipboard, g_dragboard). A front end knows the engine's kinds
// of content (text in its encodings, styled text, RTF, HTML, images, objects, files, private data)
// and stores typed byte representations in the platform clipboard behind it; it batches refresh
// and publish through a nesting lock. Tests replace the operations the object model calls with
// doubles, so those stay virtual.
#pragma once

#include <cstdint>

#include "engine/platform/windows/clipboard_raw.h"
#include "foundation/include/zt_foundation.h"

class ZtField;
class ZtParagraph;
class ZtStack;

class ZtClipboard
{
public:
    virtual ~ZtClipboard();
    ZtClipboard(const ZtClipboard&) = delete;
    ZtClipboard& operator=(const ZtClipboard&) = delete;

    void Retain() { m_references++; }
    // Destroys the front end (its private data and its platform clipboard) at the last release.
    void Release();
    // Borrowed; null for a front end without one (test doubles).
    ZtRawClipboard* GetRawClipboard() const { return m_raw; }

    // ---- Locking. Lock raises the lock count; the first lock refreshes the contents from the
    // system unless `skip_refresh`, and answers the refresh's success. The last Unlock publishes
    // changed contents and answers that success. Every operation below that reads or writes takes
    // a lock of its own, so a series of calls under one outer lock sees one snapshot and publishes
    // once.
    virtual bool Lock(bool skip_refresh);
    virtual bool Unlock();
    bool IsLocked() const { return m_locks != 0; }
    // Publishes when changed, or always with `force`.
    bool PublishNow(bool force);
    bool Refresh();
    // Hands the contents over to the system so that they outlive the process.
    virtual bool FlushToSystem();
    bool OwnsSystemClipboard();
    // Empties the platform clipboard when it holds another program's data.
    void DropExternalData();
    // Whether the system's clipboard changed since this one last read or wrote it.
    bool HasChangedSinceRead();
    // No item and no private data.
    virtual bool IsEmpty();

    // ---- Writing; each answers its success. A multi-form add that fails part way leaves the
    // clipboard empty, never holding some forms of the text and not others.
    virtual bool Clear();
    // The value (retained) is kept in the front end only; the platform gets an empty item of its
    // own.
    bool SetPrivateData(ZtValueRef value);
    // Plain text, a styled-text array, HTML or RTF: made into paragraphs and added as styled text.
    bool AddText(ZtStringRef text);
    bool AddStyledTextArray(ZtArrayRef array);
    bool AddHtmlText(ZtValueRef html);
    bool AddHtmlTextCopy(ZtValueRef html) { return AddHtmlText(html); }
    bool AddRtfText(ZtStringRef rtf);
    // Styled-text data (an object stream holding a styled text object), offered with its RTF, HTML
    // and plain text forms.
    virtual bool AddStyledText(ZtDataRef data);
    // Each adds the data unchanged as the one representation of its kind.
    virtual bool AddObjects(ZtDataRef data);
    bool AddRawRtf(ZtDataRef data);
    bool AddRawHtml(ZtDataRef data);
    bool AddPng(ZtDataRef data);
    bool AddGif(ZtDataRef data);
    bool AddJpeg(ZtDataRef data);
    // PNG, GIF or JPEG by the data's signature; anything else fails.
    virtual bool AddImage(ZtDataRef data);
    // One path per line.
    bool AddFileList(ZtStringRef text);

    // ---- Tests of the first item; false without one.
    bool HasPlainText();
    virtual bool HasObjects();
    bool HasStyledText();
    bool HasRtf();
    bool HasHtml();
    bool HasPng();
    bool HasGif();
    bool HasJpeg();
    virtual bool HasImage();
    bool HasFormattedText();
    bool HasFileList();
    bool HasTextOrFiles();
    bool HasPrivateData() const { return m_private != nullptr; }
    bool CopyPrivateData(ZtValueRef& r_value);

    // ---- Reading: each gives a new reference, or false when the form is not offered.
    virtual bool CopyAsObjects(ZtDataRef& r_data);
    bool CopyAsRawRtf(ZtDataRef& r_data);
    bool CopyAsRawHtml(ZtDataRef& r_data);
    bool CopyAsPng(ZtDataRef& r_data);
    bool CopyAsGif(ZtDataRef& r_data);
    bool CopyAsJpeg(ZtDataRef& r_data);
    // PNG, else JPEG, else GIF.
    virtual bool CopyAsImage(ZtDataRef& r_data);
    // The first text form that decodes, line endings made line feeds; else the file list.
    bool CopyAsText(ZtStringRef& r_text);
    bool CopyAsFileList(ZtStringRef& r_text);
    // Styled-text data: the styled form, else RTF, HTML or plain text made into paragraphs.
    bool CopyAsStyledText(ZtDataRef& r_data);
    bool CopyAsStyledTextArray(ZtArrayRef& r_array);
    // RTF text in native bytes, and HTML text, of the styled text.
    bool CopyAsRtf(ZtDataRef& r_data);
    bool CopyAsHtml(ZtDataRef& r_data);
    // The contents as a new ring of paragraphs for `field` (the caller deletes them): the styled
    // text, else the plain text; false when there is neither.
    virtual bool CopyAsParagraphs(ZtField* field, ZtParagraph*& r_paragraphs);

    // ---- The drag board: a drag entering a window refreshes it, one leaving drops the data
    // another program's drag brought, and the engine's own drag offers its contents.
    virtual void PullUpdates();
    virtual void ReleaseAndReset();
    virtual void PushUpdates();

protected:
    // A front end over nothing, for test doubles.
    ZtClipboard() = default;
    // Over `raw` (taken over).
    explicit ZtClipboard(ZtRawClipboard* raw) : m_raw(raw) {}

private:
    friend ZtClipboard* ZtClipboardCreateDragboard();

    // The item to write into (made when missing); another program's data is dropped first.
    ZtRawClipboardItem* WriteItem();
    bool AddKind(uint32_t kind, ZtDataRef data);
    bool AddKindLocked(uint32_t kind, ZtDataRef data);
    bool HasKind(uint32_t kind);
    bool CopyKind(uint32_t kind, ZtDataRef& r_data);
    // Every form of the styled data (whose paragraphs `ring` holds, or null to read them from the
    // data), prepared before anything is stored.
    bool AddStyledForms(ZtDataRef data, ZtParagraph* ring);
    bool AddStyledRing(ZtDataRef data, ZtParagraph* ring);
    bool AddImportedParagraphs(ZtParagraph* ring);
    // The styled data as a new ring, or the ring (taken over) as styled data; with `r_ring` the
    // ring is handed back to the caller afterwards.
    bool ReadParagraphs(ZtDataRef data, ZtStack* stack, ZtParagraph*& r_ring);
    bool WriteParagraphs(ZtParagraph* ring, ZtDataRef& r_data, ZtParagraph** r_ring);
    // The field that does the text conversions: the template field, else one of our own.
    ZtField* ConversionField();

    uint32_t m_references = 1;
    ZtRawClipboard* m_raw = nullptr;
    uint32_t m_locks = 0;
    ZtValueRef m_private = nullptr;
    bool m_dirty = false;
    ZtField* m_field = nullptr;
};

// The three front ends made at start-up; null when memory runs out.
ZtClipboard* ZtClipboardCreateSystem();
ZtClipboard* ZtClipboardCreateSelection();
// Holds one lock (taken without refresh) for the drag code, and starts empty.
ZtClipboard* ZtClipboardCreateDragboard();
