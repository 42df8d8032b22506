// Fields: controls that hold editable, styled text in paragraphs. This holds the part the engine
// core and the script layer use (the message box writes its text into a field); the field and text
// engine completes it with paragraphs, layout, selection and styles.
#pragma once

#include "engine/objects/control.h"

class ZtCard;
class ZtField;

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

    // The find command's share of the field: finds `word` by the find form in the field's text on the
    // card with the id (0: the current card); with `mark` it goes on after the found text and marks
    // what it finds, the field becoming g_foundField. True when found.
    virtual bool Find(ZtExecContext& context, uint32_t card_id, uint32_t form, ZtStringRef word, bool mark);
    // Drops the found-text marking; the field stops being g_foundField.
    virtual void ClearFound();
    // Scrolls the found text into view and places the caret at it.
    virtual void ShowFound();

private:
    ZtStringRef m_text = nullptr;
};
