// Styled text as an object: a ring of field paragraphs carried where the engine needs styled text
// as data (the clipboard's private styled-text form and dragged field text). Being an object, it
// is written and read by the object stream like any other record (tag 25, then one paragraph
// record per paragraph); it never belongs to a stack.
#pragma once

#include "engine/objects/object.h"

class ZtParagraph;

class ZtStyledText : public ZtObject
{
public:
    // Empty: no paragraphs. Its owner is the field whose text it carries, or the default stack
    // for text bound for the clipboard.
    ZtStyledText() = default;
    ZtStyledText(const ZtStyledText&) = delete;
    ZtStyledText& operator=(const ZtStyledText&) = delete;
    // Deletes the paragraphs it still holds.
    ~ZtStyledText() override;

    bool VisitSelf(ZtObjectVisitor* visitor) override;

    // Writes the tag byte, then each paragraph's record; the first failing status, else 0.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    // Reads paragraph records while the next byte is a paragraph tag and puts the first other byte
    // back for the caller. A failing paragraph discards what was read: the object stays empty and
    // the status is returned.
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;

    // Stores the ring (taken over), deleting the one held before.
    void SetParagraphs(ZtParagraph* ring);
    // The ring, still the object's (null when empty).
    ZtParagraph* GetParagraphs() const { return m_paragraphs; }
    // Gives the ring to the caller for `field`'s text and leaves the object empty; null when empty.
    ZtParagraph* TakeParagraphs(ZtField* field);

private:
    ZtParagraph* m_paragraphs = nullptr;
};
