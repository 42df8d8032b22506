// The "print" statement: cards of a stack, a card or an area of it, a number of cards, page breaks,
// and the anchors, links and bookmarks of documents that keep them. Its parse decides among eleven
// forms; its exec evaluates the form's operands and calls one printing operation.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;

enum ZtPrintForm : uint32_t
{
    kZtPrintAllCards = 1,
    kZtPrintBreak = 2,
    kZtPrintCard = 3,
    kZtPrintMarkedCards = 4,
    kZtPrintSomeCards = 5,
    kZtPrintAnchor = 6,
    kZtPrintLink = 7,
    kZtPrintBookmark = 8,
    kZtPrintUnicodeBookmark = 9,
    kZtPrintLinkToAnchor = 10,
    kZtPrintLinkToUrl = 11,
};

class ZtPrintStatement : public ZtStatement
{
public:
    ~ZtPrintStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

    uint32_t GetForm() const { return m_form; }

private:
    uint32_t ParseLink(ZtScanner& scanner);
    uint32_t ParseBookmark(ZtScanner& scanner);
    uint32_t ParseCards(ZtScanner& scanner);
    void ExecBookmark(ZtExecContext& context);
    void ExecCards(ZtExecContext& context);
    // The area's two points, when given; false after error 403.
    bool EvalArea(ZtExecContext& context, ZtPoint& r_top_left, ZtPoint& r_bottom_right);

    uint32_t m_form = kZtPrintCard;
    ZtChunk* m_object = nullptr;
    ZtExpression* m_first = nullptr;
    ZtExpression* m_second = nullptr;
    ZtExpression* m_third = nullptr;
    ZtExpression* m_initial_state = nullptr;
    uint8_t m_closed = 0;
};
