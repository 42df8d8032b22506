// The statements that navigate between cards and stacks and open, show, hide, lock and save stack
// windows: go, the open-as statements (toplevel, modal, modeless, palette, popup, pulldown, option,
// sheet, drawer), hide, show, lock, unlock, push, pop, save and compact.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;
class ZtObject;
class ZtStack;
class ZtCard;
class ZtVisualEffectStatement;
struct ZtChunkPart;

class ZtGoStatement : public ZtStatement
{
public:
    ~ZtGoStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    // Resolves a text as a stack: stack-file contents are loaded from memory, otherwise (unless
    // `kind` is 41) a stack name or an object reference; a card the reference names goes into
    // `r_card`. Null when nothing resolves ("the result" then says why, when it was empty).
    static ZtStack* FindStackByValue(ZtExecContext& context, ZtStringRef text, uint32_t kind, ZtCard*& r_card);

private:
    ZtChunkPart* NewPart(uint32_t kind, uint32_t type);
    uint32_t ParseAs(ZtScanner& scanner);
    uint32_t ParseIn(ZtScanner& scanner);
    ZtStack* FindStack(ZtExecContext& context, bool& r_home, ZtCard*& r_card);
    bool FindCard(ZtExecContext& context, ZtStack* stack, ZtCard*& x_card, bool& r_done);

    ZtChunkPart* m_background = nullptr;
    ZtChunkPart* m_stack = nullptr; // head: the outermost stack
    ZtChunkPart* m_card = nullptr;
    ZtExpression* m_window = nullptr;
    uint32_t m_mode = 16;
    bool m_marked = false;
    bool m_visible = true;
    bool m_this_stack = false;
    ZtChunk* m_widget = nullptr;
    uint32_t m_widget_direction = 2;
};

class ZtOpenStackStatement : public ZtStatement
{
public:
    explicit ZtOpenStackStatement(uint32_t mode) : m_mode(mode) {}
    ~ZtOpenStackStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    // The drawer's position and alignment codes from the "at" and "aligned" texts (either may be
    // null): positions right 5, left 6, top 7, bottom 8, else 0; alignments right 5, bottom 10, top 6,
    // left 1, else 3. Without a position the codes are 0 and 3.
    static void DrawerCodes(ZtStringRef position, ZtStringRef alignment, uint32_t& r_position,
                            uint32_t& r_alignment);

private:
    uint32_t ParseClauses(ZtScanner& scanner);
    void ExecWidget(ZtExecContext& context);

    ZtChunk* m_target = nullptr;
    bool m_this_stack = false;
    ZtExpression* m_parent = nullptr;
    ZtExpression* m_position = nullptr;
    ZtExpression* m_alignment = nullptr;
    ZtExpression* m_widget_kind = nullptr;
    ZtExpression* m_properties = nullptr;
    uint32_t m_mode;
};

class ZtHideStatement : public ZtStatement
{
public:
    ~ZtHideStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_what = 2;
    ZtChunk* m_object = nullptr;
    bool m_card = false;
    ZtVisualEffectStatement* m_effect = nullptr;
};

class ZtShowStatement : public ZtStatement
{
public:
    ~ZtShowStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t ParseObjectForm(ZtScanner& scanner);

    uint32_t m_what = 2;
    bool m_card = false;
    ZtChunk* m_object = nullptr;
    ZtExpression* m_position = nullptr;
    ZtVisualEffectStatement* m_effect = nullptr;
};

class ZtLockStatement : public ZtStatement
{
public:
    ~ZtLockStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_what = 0;
    ZtExpression* m_rectangle = nullptr;
};

class ZtUnlockStatement : public ZtStatement
{
public:
    ~ZtUnlockStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_what = 0;
    ZtVisualEffectStatement* m_effect = nullptr;
};

class ZtPushStatement : public ZtStatement
{
public:
    ~ZtPushStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_card = nullptr;
    bool m_recent = false;
};

class ZtPopStatement : public ZtStatement
{
public:
    ~ZtPopStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_preposition = 0; // 1 after, 4 before, 7 into
    ZtChunk* m_container = nullptr;
};

class ZtSaveStatement : public ZtStatement
{
public:
    ~ZtSaveStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_stack = nullptr;
    ZtExpression* m_file = nullptr;
    ZtExpression* m_format = nullptr;
    bool m_newest = false;
};

class ZtCompactStatement : public ZtStatement
{
public:
    ~ZtCompactStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_stack = nullptr;
};
