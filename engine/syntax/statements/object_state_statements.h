// The statements that switch an object's enabled or hilited state, edit image pixels, hand the mouse
// to a control, start programs and documents, record sound, rename files and replace text, and the
// two declarations that do nothing at run time: "disable", "enable", "hilite", "unhilite" (also
// "dehilite"), "flip", "rotate", "crop", "grab", "launch", "record", "rename", "replace", "define"
// and "undefine".
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;

// The object properties the flag statements set.
enum ZtFlagProperty : uint32_t
{
    kZtFlagDisabled = 259,
    kZtFlagHilite = 465,
};

// "disable", "enable", "hilite", "unhilite": the first chunk of the list is set.
class ZtFlagStatement : public ZtStatement
{
public:
    ZtFlagStatement(uint32_t property, bool value) : m_property(property), m_value(value) {}
    ~ZtFlagStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_chunks = nullptr;
    uint32_t m_property;
    bool m_value;
};

// "flip" [OBJECT] DIRECTION.
class ZtFlipStatement : public ZtStatement
{
public:
    ~ZtFlipStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    uint32_t GetDirection() const { return m_direction; }

private:
    uint32_t m_direction = 0;
    ZtChunk* m_image = nullptr;
};

// "rotate" [IMAGE] ["by"] ANGLE.
class ZtRotateStatement : public ZtStatement
{
public:
    ~ZtRotateStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_angle = nullptr;
    ZtChunk* m_image = nullptr;
};

// "crop" [IMAGE] ["to"] RECTANGLE.
class ZtCropStatement : public ZtStatement
{
public:
    ~ZtCropStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_rectangle = nullptr;
    ZtChunk* m_image = nullptr;
};

// "grab" CHUNKS: the first chunk follows the mouse.
class ZtGrabStatement : public ZtStatement
{
public:
    ~ZtGrabStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_chunks = nullptr;
};

// "launch" "document" DOCUMENT, "launch" "url" URL ["in" WIDGET], "launch" [DOCUMENT "with"] APPLICATION.
class ZtLaunchStatement : public ZtStatement
{
public:
    ~ZtLaunchStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_document = nullptr;
    ZtExpression* m_application = nullptr;
    ZtChunk* m_widget = nullptr;
    bool m_url = false;
};

// "record" "pause", "record" "resume", "record" ["sound"] ["file"] FILE.
class ZtRecordStatement : public ZtStatement
{
public:
    ~ZtRecordStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_file = nullptr;
    bool m_pause = false;
};

// "rename" ["file"] ["folder"] SOURCE ["to"] DESTINATION.
class ZtRenameStatement : public ZtStatement
{
public:
    ~ZtRenameStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_source = nullptr;
    ZtExpression* m_destination = nullptr;
};

// The style modes of "replace".
enum ZtReplaceStyles : uint32_t
{
    kZtReplaceStylesNone = 0,
    kZtReplaceStylesReplacing = 1,
    kZtReplaceStylesPreserving = 2,
};

// "replace" OLD ["with"] NEW ["in"] CONTAINER [("replacing" | "preserving") "styles"].
class ZtReplaceStatement : public ZtStatement
{
public:
    ~ZtReplaceStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_old = nullptr;
    ZtExpression* m_new = nullptr;
    ZtChunk* m_container = nullptr;
    uint32_t m_styles = kZtReplaceStylesNone;
};

// "define" and "undefine" NAME ["of" | "on"] OBJECT: parsed and never run.
class ZtDefineStatement : public ZtStatement
{
public:
    explicit ZtDefineStatement(bool define) : m_define(define) {}
    ~ZtDefineStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    bool m_define;
};
