// Fields: controls that hold editable, styled text in paragraphs. This holds the part the engine
// core and the script layer use (the message box writes its text into a field); the field and text
// engine completes it with paragraphs, layout, selection and styles.
#pragma once

#include "engine/objects/control.h"

class ZtCard;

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

private:
    ZtStringRef m_text = nullptr;
};
