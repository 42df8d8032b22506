// The statements that imitate the user's input or drive sound, video and animation: "click",
// "drag", "type", "move", "beep", "focus", and "play" with its twin "prepare". Each parses its
// grammar, evaluates its operands with its own codes and calls one Interface, Graphics or Multimedia
// operation.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;

// "click" ["with"] ["button" BUTTON] "at" POINT ["with" MODIFIERS].
class ZtClickStatement : public ZtStatement
{
public:
    ~ZtClickStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_button = nullptr;
    ZtExpression* m_point = nullptr;
    uint16_t m_modifiers = 0;
    uint16_t m_default_button = 1;
};

// "drag" ["with"] ["button" BUTTON] "from" START "to" END ["with" MODIFIERS].
class ZtDragStatement : public ZtStatement
{
public:
    ~ZtDragStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_button = nullptr;
    ZtExpression* m_start = nullptr;
    ZtExpression* m_end = nullptr;
    uint16_t m_modifiers = 0;
    uint16_t m_default_button = 1;
};

// "type" TEXT ["with" MODIFIERS].
class ZtTypeStatement : public ZtStatement
{
public:
    ~ZtTypeStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_text = nullptr;
    uint16_t m_modifiers = 0;
};

// "move" OBJECT ["from" START] ("to" | "relative") DESTINATION ["in" DURATION [unit]]
// ["without" ("messages" | "waiting")].
class ZtMoveStatement : public ZtStatement
{
public:
    ~ZtMoveStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    ZtExpression* m_start = nullptr;
    ZtExpression* m_destination = nullptr;
    ZtExpression* m_duration = nullptr;
    uint32_t m_unit = 0;
    bool m_relative = false;
    bool m_messages = true;
    bool m_waiting = true;
};

// "beep" [COUNT]: a count that does not parse is no count.
class ZtBeepStatement : public ZtStatement
{
public:
    ~ZtBeepStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_count = nullptr;
};

// "focus" ["on"] ("nothing" | OBJECT).
class ZtFocusStatement : public ZtStatement
{
public:
    ~ZtFocusStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
};

// The operation codes of players and video clips.
enum ZtPlayOperation : uint32_t
{
    kZtPlayOperationPlay = 0,
    kZtPlayOperationStepBack = 2,
    kZtPlayOperationStepForward = 3,
    kZtPlayOperationPause = 6,
    kZtPlayOperationResume = 8,
    kZtPlayOperationStop = 10,
};

// "play" and "prepare": audio clips, video clips, players and images.
class ZtPlayStatement : public ZtStatement
{
public:
    explicit ZtPlayStatement(bool prepare) : m_prepare(prepare) {}
    ~ZtPlayStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    // The operation of a player or video statement from its flags.
    uint32_t GetOperation() const;

private:
    uint32_t ParseOptions(ZtScanner& scanner);
    void ExecPrepareImage(ZtExecContext& context);

    ZtExpression* m_clip = nullptr;
    ZtExpression* m_tempo = nullptr;
    ZtExpression* m_location = nullptr; // a video's location, an audio clip's notes
    ZtExpression* m_options = nullptr;
    ZtChunk* m_target = nullptr; // the stack of the clip, or the image to prepare
    bool m_audio_clip = false;
    bool m_video_clip = false;
    bool m_player = false;
    bool m_pause = false;
    bool m_resume = false;
    bool m_step_forward = false;
    bool m_step_back = false;
    bool m_looping = false;
    bool m_stop = false;
    bool m_image_object = false;
    bool m_image_file = false;
    uint32_t m_part = 45;
    uint32_t m_chunk_kind = 28;
    bool m_prepare;
};
