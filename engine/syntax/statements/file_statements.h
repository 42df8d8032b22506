// The statements that open, read, write, position and close files, drivers, processes, sockets and
// the printing job, and that reach the network and load extension modules: open, close, read, write,
// seek, kill, accept, secure, post, load and unload.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;
class ZtGoStatement;

// The kinds of things opened (the open-target words' ids), and 4 for a stack.
enum ZtOpenKind : uint32_t
{
    kZtOpenKindNone = 0,
    kZtOpenKindDirectory = 1,
    kZtOpenKindDriver = 2,
    kZtOpenKindFile = 3,
    kZtOpenKindStack = 4,
    kZtOpenKindPrinting = 5,
    kZtOpenKindProcess = 6,
    kZtOpenKindSocket = 7,
    kZtOpenKindStderr = 8,
    kZtOpenKindStdin = 9,
    kZtOpenKindStdout = 10,
};

// Where a read or write is placed in a file or driver: at the end (with an offset from it, 0 or
// negative), at a position counted from 0, or neither when the text is no position.
struct ZtFilePosition
{
    enum Kind : uint8_t
    {
        kInvalid,
        kAtEnd,
        kAt,
    } kind = kInvalid;
    int64_t value = 0;
};
// A position text of read: a first character of code 4 or "eof" is the end; a negative number an
// offset from the end; any other number a position counted from 1 (0 also reads from the first).
ZtFilePosition ZtReadPositionFromText(ZtStringRef text);

class ZtOpenStatement : public ZtStatement
{
public:
    ~ZtOpenStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    // The encoding code of an encoding name: "binary" 9, native 1 ... UTF-32BE 8; 0 with error 842 for
    // a name that is no encoding, 843 for one that files cannot be opened in.
    static uint32_t EncodingCode(ZtStringRef name, uint32_t& r_error);

private:
    uint32_t ParsePrinting(ZtScanner& scanner);
    uint32_t ParseMode(ZtScanner& scanner);
    uint32_t ParseWithClauses(ZtScanner& scanner);
    void ExecPrinting(ZtExecContext& context);

    ZtExpression* m_name = nullptr;
    ZtExpression* m_message = nullptr;
    ZtExpression* m_encoding = nullptr;
    ZtExpression* m_options = nullptr;
    ZtGoStatement* m_stack = nullptr;
    ZtStringRef m_destination_word = nullptr;
    uint8_t m_kind = 0;
    uint8_t m_mode = 5;
    uint8_t m_flags = 16 | 32; // 1 dialog, 2 datagram, 4 sheet, 8 secure, 16 verification, 32 text, 64 elevated
    ZtExpression* m_host = nullptr;
};

class ZtCloseStatement : public ZtStatement
{
public:
    ~ZtCloseStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_kind = kZtOpenKindStack;
    ZtExpression* m_name = nullptr;
    ZtChunk* m_stack = nullptr;
};

class ZtReadStatement : public ZtStatement
{
public:
    ~ZtReadStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_source_kind = 0;
    ZtExpression* m_source = nullptr;
    uint32_t m_condition = 0;
    ZtExpression* m_count = nullptr; // or the sentinel
    uint32_t m_unit = 2;
    ZtExpression* m_timeout = nullptr;
    uint32_t m_timeout_unit = 0;
    ZtExpression* m_position = nullptr; // or the message of a socket
    ZtExpression* m_message = nullptr;
    // A source that is a text constant names the same file every time: its name is made at the
    // first read and kept.
    bool m_source_constant = false;
    ZtNameRef m_source_name = nullptr;
    // A sentinel that is a text constant is that text (borrowed from it), read without an
    // evaluation.
    ZtStringRef m_sentinel_text = nullptr;
};

class ZtWriteStatement : public ZtStatement
{
public:
    ~ZtWriteStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_data = nullptr;
    uint32_t m_target_kind = 0;
    ZtExpression* m_target = nullptr;
    uint32_t m_unit = 2;
    ZtExpression* m_position_or_message = nullptr;
    bool m_with_message = false;
};

class ZtSeekStatement : public ZtStatement
{
public:
    ~ZtSeekStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_mode = 0;
    ZtExpression* m_position = nullptr;
    ZtExpression* m_file = nullptr;
};

class ZtKillStatement : public ZtStatement
{
public:
    ~ZtKillStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_signal = nullptr;
    ZtExpression* m_process = nullptr;
};

class ZtAcceptStatement : public ZtStatement
{
public:
    ~ZtAcceptStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_port = nullptr;
    ZtExpression* m_message = nullptr;
    bool m_datagram = false;
    bool m_secure = false;
    bool m_verification = true;
};

class ZtSecureStatement : public ZtStatement
{
public:
    ~ZtSecureStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_socket = nullptr;
    uint8_t m_flags = 1; // bit 0: verification
    ZtExpression* m_host = nullptr;
};

class ZtPostStatement : public ZtStatement
{
public:
    ~ZtPostStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_data = nullptr;
    ZtExpression* m_url = nullptr;
};

class ZtLoadStatement : public ZtStatement
{
public:
    ~ZtLoadStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_source = nullptr;  // the URL or the extension's source
    ZtExpression* m_message = nullptr; // the message or the resource path
    uint8_t m_flags = 0;               // 1 extension, 2 with resource path, 4 from data
};

class ZtUnloadStatement : public ZtStatement
{
public:
    ~ZtUnloadStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_target = nullptr;
    uint8_t m_flags = 0; // bit 0: extension
};
