// The core statements of the script language: "put", "get", "set", "do" and "debugdo", "return",
// "quit", "wait", "sort", "find", "mark" and "unmark", "convert", "choose", "edit", "reset",
// "assert", "domenu", "include" and "require", and "resolve". Each parses its grammar, evaluates its
// operands with its own error codes and calls one exec operation.
//
// "put" into a text chunk of a container ("line 2 of v") parses a destination chunk. Elsewhere, where
// a statement names a container it is read as one factor (a variable, with an index path, or a chunk
// expression), and an object reference does not resolve until the objects it names exist.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtConcatOperator;
class ZtProperty;
class ZtVariableRef;

// Kinds of "put".
enum ZtPutKind : uint8_t
{
    kZtPutOutput = 0,
    kZtPutAfter = 1,
    kZtPutBefore = 4,
    kZtPutInto = 7,
    kZtPutHeader = 15,
    kZtPutNewHeader = 16,
    kZtPutContent = 17,
    kZtPutMarkup = 18,
    kZtPutBinary = 19,
    kZtPutCookie = 20,
};

class ZtPutStatement : public ZtStatement
{
public:
    ~ZtPutStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    // A number into a variable, as Exec's fast way stores one.
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;

    uint8_t GetKind() const { return m_kind; }
    uint8_t GetFlags() const { return m_flags; }
    bool TargetsMessageBox() const { return m_message_box; }

    // Flag bits.
    static constexpr uint8_t kUnicode = 1;
    static constexpr uint8_t kSameVariable = 2;

private:
    uint32_t ParseCookie(ZtScanner& scanner);
    void ExecCookie(ZtExecContext& context);
    // "put x & y into x": appends y to x in place; false when the statement is not of that shape.
    bool ExecAppendInPlace(ZtExecContext& context);
    // "put a & b after v" of constants and numbers: their texts go onto the end of the variable's
    // text; false, with nothing evaluated, when the operands need the general way.
    bool ExecJoinAfter(ZtExecContext& context);

    ZtExpression* m_value = nullptr;
    ZtExpression* m_target = nullptr;
    // The target when it is a text chunk of a container (borrowed from m_target).
    ZtChunk* m_target_chunk = nullptr;
    // The target when it is a variable (borrowed from m_target).
    ZtVariableRef* m_target_variable = nullptr;
    // "put x & y into x": the "&" of the value (borrowed from m_value).
    ZtExpression* m_append = nullptr;
    // "put ... & ... after v": the "&" of the value (borrowed from m_value).
    ZtConcatOperator* m_join_after = nullptr;
    uint8_t m_kind = kZtPutOutput;
    uint8_t m_flags = 0;
    bool m_message_box = false;
    ZtExpression* m_cookie_name = nullptr;
    ZtExpression* m_cookie_path = nullptr;
    ZtExpression* m_cookie_domain = nullptr;
    ZtExpression* m_cookie_expiry = nullptr;
    bool m_secure = false;
    bool m_httponly = false;
};

class ZtGetStatement : public ZtStatement
{
public:
    ~ZtGetStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_value = nullptr;
};

// "set [the] PROPERTY to VALUE": a global property, or a property of an object or chunk after "of".
class ZtSetStatement : public ZtStatement
{
public:
    ~ZtSetStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtProperty* m_property = nullptr;
    ZtExpression* m_value = nullptr;
};

class ZtDoStatement : public ZtStatement
{
public:
    explicit ZtDoStatement(bool debug) : m_flags(debug ? kDebug : 0) {}
    ~ZtDoStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    static constexpr uint8_t kInBrowser = 1;
    static constexpr uint8_t kDebug = 2;
    static constexpr uint8_t kInCaller = 4;

private:
    ZtExpression* m_script = nullptr;
    ZtExpression* m_language = nullptr;
    ZtExpression* m_widget = nullptr;
    uint8_t m_flags;
};

class ZtReturnStatement : public ZtStatement
{
public:
    ~ZtReturnStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    // A number value returned.
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;

private:
    ZtExpression* m_value = nullptr;
    ZtExpression* m_url_result = nullptr;
    ZtVariableRef* m_url_result_variable = nullptr;
};

class ZtQuitStatement : public ZtStatement
{
public:
    ~ZtQuitStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_code = nullptr;
};

class ZtWaitStatement : public ZtStatement
{
public:
    ~ZtWaitStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    uint16_t GetForm() const { return m_form; }
    uint16_t GetUnit() const { return m_unit; }
    bool GetWithMessages() const { return m_with_messages; }

private:
    uint16_t m_form = 2;
    ZtExpression* m_expression = nullptr;
    uint16_t m_unit = 0;
    bool m_with_messages = false;
};

class ZtSortStatement : public ZtStatement
{
public:
    ~ZtSortStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    // Sorts the target's text as a container and puts the sorted text back.
    void ExecContainer(ZtExecContext& context, uint32_t chunk_type, bool ascending);

    ZtExpression* m_target = nullptr;
    uint16_t m_chunk_type = 59;
    uint16_t m_direction = 12;
    uint16_t m_sort_type = 7;
    ZtExpression* m_key = nullptr;
};

class ZtFindStatement : public ZtStatement
{
public:
    ~ZtFindStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint16_t m_mode = 1;
    ZtExpression* m_text = nullptr;
    ZtExpression* m_field = nullptr;
};

class ZtMarkStatement : public ZtStatement
{
public:
    explicit ZtMarkStatement(bool mark) : m_mark(mark) {}
    ~ZtMarkStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_condition = nullptr;
    ZtExpression* m_finding = nullptr;
    ZtExpression* m_field = nullptr;
    ZtExpression* m_card = nullptr;
    uint16_t m_mode = 1;
    bool m_all = false;
    bool m_mark;
};

class ZtConvertStatement : public ZtStatement
{
public:
    ~ZtConvertStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    int32_t GetFromFormat() const { return m_from; }
    int32_t GetFromSecondFormat() const { return m_from_second; }
    int32_t GetToFormat() const { return m_to; }
    int32_t GetToSecondFormat() const { return m_to_second; }

    // Reads a format list into two format numbers: 1, or 0 after 58, 60 or 61.
    static uint32_t ParseFormats(ZtScanner& scanner, int32_t& r_first, int32_t& r_second);

private:
    ZtExpression* m_container = nullptr;
    ZtExpression* m_value = nullptr;
    int32_t m_from = 0;
    int32_t m_from_second = 0;
    int32_t m_to = 0;
    int32_t m_to_second = 0;
};

class ZtChooseStatement : public ZtStatement
{
public:
    ~ZtChooseStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint16_t m_tool = 0;
    ZtExpression* m_expression = nullptr;
};

class ZtEditStatement : public ZtStatement
{
public:
    ~ZtEditStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_object = nullptr;
    ZtExpression* m_at = nullptr;
};

class ZtResetStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint16_t m_what = 0;
};

class ZtAssertStatement : public ZtStatement
{
public:
    ~ZtAssertStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_kind = 0;
    ZtExpression* m_condition = nullptr;
};

class ZtDoMenuStatement : public ZtStatement
{
public:
    ~ZtDoMenuStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_item = nullptr;
};

class ZtIncludeStatement : public ZtStatement
{
public:
    explicit ZtIncludeStatement(bool require) : m_require(require) {}
    ~ZtIncludeStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    bool m_require;
    ZtExpression* m_file = nullptr;
};

class ZtResolveStatement : public ZtStatement
{
public:
    ~ZtResolveStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_object = nullptr;
    ZtExpression* m_image = nullptr;
    uint8_t m_flags = 0;
};
