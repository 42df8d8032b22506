// Fields: controls that hold editable, styled text in paragraphs. This holds the part the engine
// core and the script layer use (the message box writes its text into a field); the field and text
// engine completes it with paragraphs, layout, selection and styles.
#pragma once

#include "engine/objects/control.h"

class ZtCard;
class ZtField;
class ZtParagraph;

// The fields that the user interface's queries report on: the field of the last click, the field
// of the last successful find and the field that holds the text selection; null when none. The
// mouse handling, find and selection record them; a field clears them when it goes.
extern ZtField* g_clickField;
extern ZtField* g_foundField;
extern ZtField* g_activeField;

// What a field answers about its text under the click or mouse position and about its found text.
enum ZtFieldAnswer : uint32_t
{
    kZtFieldAnswerChar,
    kZtFieldAnswerText,
    kZtFieldAnswerCharChunk,
    kZtFieldAnswerChunk,
    kZtFieldAnswerLine,
    kZtFieldAnswerLoc,
};

// Bits of a field's state word for drags of text: text is being dragged out of the field, and the
// field shows where a drop would go.
enum : uint32_t
{
    kZtFieldStateShowsDropPosition = kZtControlStateDropFeedback,
    kZtFieldStateDraggingText = 0x200000,
};

// The kinds of a field's last undo step that drag and drop looks at.
enum ZtFieldUndoStep : uint32_t
{
    kZtFieldUndoStepPaste = 1,
    kZtFieldUndoStepMove = 2,
};

class ZtField : public ZtControl
{
public:
    ZtField() = default;
    ~ZtField() override;

    uint32_t GetType() const override { return 59; }
    const char* GetTypeName() const override { return "field"; }

    // Replaces the field's text (shown on `card`, or on the field's own card when null) with the
    // plain string `text`, one paragraph per line; with `paragraphs_at_blank_lines` a paragraph ends
    // only at a blank line. Keeps a copy of the text; false when memory runs out, leaving the old
    // text in place.
    bool SetText(ZtCard* card, ZtStringRef text, bool paragraphs_at_blank_lines);

    // The field's whole text, borrowed: the empty string until text is set.
    ZtStringRef GetText() const { return m_text != nullptr ? m_text : kZtEmptyString; }

    // The answers of the user interface's queries, each a new string for the caller: the text at
    // the click (or, with `mouse`, the mouse) position as a character, word, character chunk, word
    // chunk or line chunk; the found text's chunk, text, line and location; the selection's chunk,
    // line, text and location. Without laid-out text, a found range or a selection each answer is
    // empty. False when memory runs out.
    virtual bool GetPositionAnswer(bool mouse, uint32_t answer, ZtStringRef& r_text);
    virtual bool GetFoundAnswer(uint32_t answer, ZtStringRef& r_text);
    virtual bool GetSelectedChunk(ZtStringRef& r_text);
    virtual bool GetSelectedLine(ZtStringRef& r_text);
    virtual bool GetSelectedText(ZtStringRef& r_text);
    virtual bool GetSelectedLoc(ZtStringRef& r_text);

    // The text selection and the edits that drag and drop of text makes, in field-wide character
    // indexes. GetSelectionRange answers false without a selection; LocateAtMouse gives the
    // character index under the mouse (false when the pointer is over no text). PasteParagraphs
    // replaces the selection with the ring of paragraphs (taken over); MoveSelectedText moves the
    // selected text to `index`. GetLastUndoStep answers whether the field's last undo step is of
    // kind `step`, with the range of text it left.
    virtual bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end);
    virtual void SelectRange(uint32_t start, uint32_t end);
    virtual bool LocateAtMouse(uint32_t& r_index);
    virtual void PasteParagraphs(ZtParagraph* paragraphs);
    virtual void MoveSelectedText(uint32_t index);
    virtual void DeleteRange(uint32_t start, uint32_t end);
    virtual bool GetLastUndoStep(uint32_t step, uint32_t& r_start, uint32_t& r_end);
    // Brings the field that holds the keyboard focus up to date after an edit.
    static void UpdateFocusedField();

private:
    ZtStringRef m_text = nullptr;
};
