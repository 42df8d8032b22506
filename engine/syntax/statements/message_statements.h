// The statements that move messages between objects and programs and change the message path:
// send and call, dispatch, reply, request, cancel, insert (a script into the front or back scripts),
// start and library, stop and release, and breakpoint.
#pragma once

#include <cstdint>

#include "engine/script/handler_call_cache.h"
#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;
class ZtParameter;

// The kinds of "start" and "stop" (the words of the start-target table).
enum ZtStartKind : uint32_t
{
    kZtStartKindNone = 0,
    kZtStartKindDrag = 1,
    kZtStartKindEditing = 2,
    kZtStartKindMoving = 3,
    kZtStartKindPlayer = 4,
    kZtStartKindPlaying = 5,
    kZtStartKindRecording = 6,
    kZtStartKindSession = 7,
    kZtStartKindUsing = 8,
};

class ZtSendStatement : public ZtStatement
{
public:
    explicit ZtSendStatement(bool send) : m_send(send) {}
    ~ZtSendStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_message = nullptr;
    ZtExpression* m_program_type = nullptr;
    ZtChunk* m_target = nullptr;
    ZtExpression* m_program_or_delay = nullptr;
    uint32_t m_delay_unit = 0;
    bool m_to_program = false;
    bool m_reply = true;
    bool m_send;
};

class ZtDispatchStatement : public ZtStatement
{
public:
    ~ZtDispatchStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    // The message as a name, from the evaluated message's text.
    bool EvalMessage(ZtExecContext& context, ZtNameRef& r_message);

    ZtExpression* m_message = nullptr;
    ZtChunk* m_target = nullptr;
    ZtParameter* m_parameters = nullptr;
    // The name the last run made of its message text: the same text makes the same name.
    ZtNameRef m_last_message = nullptr;
    // An immutable text (held) that a variable gave and that is that name's text: the same text
    // again is that name without comparing it.
    ZtStringRef m_last_text = nullptr;
    // The handler the receiver's list answered for that name; forgotten when the name changes.
    ZtHandlerCallCache m_cache;
    bool m_function = false;
};

class ZtReplyStatement : public ZtStatement
{
public:
    ~ZtReplyStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_text = nullptr;
    ZtExpression* m_keyword = nullptr;
    bool m_error = false;
};

class ZtRequestStatement : public ZtStatement
{
public:
    ~ZtRequestStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_message = nullptr;
    ZtExpression* m_program = nullptr; // also the data of the event form
    uint32_t m_event_part = 0;         // 0: the program form
};

class ZtCancelStatement : public ZtStatement
{
public:
    ~ZtCancelStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_id = nullptr; // null: cancel printing
};

class ZtInsertStatement : public ZtStatement
{
public:
    ~ZtInsertStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    uint32_t m_place = 0; // 0 back, 1 front
};

class ZtStartStatement : public ZtStatement
{
public:
    // `library` presets the kind to "using" ("library" NAME is "start using" NAME).
    explicit ZtStartStatement(bool library) : m_kind(library ? kZtStartKindUsing : kZtStartKindNone) {}
    ~ZtStartStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    ZtExpression* m_stack_name = nullptr;
    ZtExpression* m_font_file = nullptr;
    uint8_t m_flags = 0; // bit 0: globally
    uint32_t m_kind;
};

class ZtStopStatement : public ZtStatement
{
public:
    ~ZtStopStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    ZtExpression* m_stack_name = nullptr;
    ZtExpression* m_font_file = nullptr;
    uint32_t m_kind = 0;
};

class ZtBreakpointStatement : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override;
};
