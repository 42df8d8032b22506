// The statements that make, copy, remove, group and arrange objects and act on the selection and
// the clipboard: create (new), clone, copy, cut, paste, delete (clear), group, ungroup, place, remove,
// relayer, select, undo, redo and revert.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

// Forward declarations are enough because the classes below hold these types by pointer. The
// complete types are needed wherever a destructor deletes such a member, since deleting an
// incomplete type does not run its destructor.
class ZtChunk;
class ZtExpression;
class ZtVariableRef;

// Parse turns the words after the command into the fields below and Exec reads them back, a split
// the other statements with operands share. The pointers start null, so a statement whose Parse
// stopped halfway can still be destroyed: deleting a null pointer does nothing.
class ZtCreateStatement : public ZtStatement
{
public:
    ~ZtCreateStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t ParseNoun(ZtScanner& scanner);

    uint32_t m_type = 0;
    ZtExpression* m_name = nullptr;
    ZtExpression* m_alias_target = nullptr;
    ZtExpression* m_widget_kind = nullptr;
    ZtChunk* m_container = nullptr;
    // The bits combine by or: the default 2 is a visible object, and a folder that is also visible
    // is 1 + 2 = 3. Set a bit with or, because a plain assignment would drop the visible default.
    uint8_t m_flags = 2; // 1 folder, 2 visible, 4 alias, 8 script-only stack
};

class ZtCloneStatement : public ZtStatement
{
public:
    ~ZtCloneStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    ZtExpression* m_name = nullptr;
    bool m_visible = true;
};

class ZtCopyStatement : public ZtStatement
{
public:
    ~ZtCopyStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    // Whether the statement takes the objects away ("cut") or leaves them ("copy").
    virtual bool IsCut() const { return false; }

private:
    ZtChunk* m_chunks = nullptr;
    ZtChunk* m_container = nullptr;
};

// Differs from copy in the answer of IsCut alone. Parse, Exec and the destructor are inherited, so
// a change to any of them in the copy statement changes cut as well.
class ZtCutStatement : public ZtCopyStatement
{
public:
    bool IsCut() const override { return true; }
};

// Takes no operands, so it declares no Parse and relies on the one of ZtStatement. The same holds
// for undo, redo and revert below.
class ZtPasteStatement : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override;
};

class ZtDeleteStatement : public ZtStatement
{
public:
    ~ZtDeleteStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    void ExecChunks(ZtExecContext& context);

    ZtExpression* m_name = nullptr;
    ZtChunk* m_chunks = nullptr;
    bool m_folder = false;
    bool m_url = false;
    ZtVariableRef* m_variable = nullptr;
    bool m_session = false;
};

class ZtGroupStatement : public ZtStatement
{
public:
    ~ZtGroupStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_chunks = nullptr;
};

class ZtUngroupStatement : public ZtStatement
{
public:
    ~ZtUngroupStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_group = nullptr;
};

class ZtPlaceStatement : public ZtStatement
{
public:
    ~ZtPlaceStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_group = nullptr;
    ZtChunk* m_card = nullptr;
};

class ZtRemoveStatement : public ZtStatement
{
public:
    ~ZtRemoveStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtChunk* m_object = nullptr;
    ZtChunk* m_card = nullptr;
    bool m_script = false;
    bool m_all = false;
    // The default 0 also means back, so this field by itself cannot show whether a place was
    // given.
    uint32_t m_place = 0; // 1 front, 0 back
};

class ZtRelayerStatement : public ZtStatement
{
public:
    ~ZtRelayerStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    // The default 0 matches none of the three forms, so Parse has to set this field before Exec
    // can choose one. In m_relation 0 is a real value, no relation.
    uint8_t m_form = 0;     // 1 layer number, 2 object, 3 owner
    uint8_t m_relation = 0; // 0 none, 1 before, 2 after, 3 front, 4 back
    ZtChunk* m_object = nullptr;
    ZtExpression* m_layer = nullptr;
    ZtChunk* m_target = nullptr;
};

class ZtSelectStatement : public ZtStatement
{
public:
    ~ZtSelectStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_preposition = 3;
    bool m_text = false;
    ZtChunk* m_chunks = nullptr;
};

class ZtUndoStatement : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override;
};

class ZtRedoStatement : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override;
};

class ZtRevertStatement : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override;
};
