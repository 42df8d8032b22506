// Parameter records: releasing what a record holds while the record and its chain stay.

#include "engine/script/parameter.h"

#include <gtest/gtest.h>

#include "engine/script/expression.h"
#include "engine/script/variable.h"

namespace {

int s_expressions_deleted = 0;

class CountedExpression : public ZtExpression
{
public:
    ~CountedExpression() override { ++s_expressions_deleted; }
};

TEST(ParameterTest, ReleaseContentsEmptiesTheRecordButKeepsItsPlace)
{
    s_expressions_deleted = 0;
    ZtParameter* first = new ZtParameter(3, 4);
    ZtParameter* second = new ZtParameter;
    first->SetNext(second);
    first->SetArgument(new CountedExpression);
    first->SetContainer(new ZtContainer);
    first->SetValue(ZtSTR("value"));
    ZtVariable* bound = nullptr;
    ASSERT_TRUE(ZtVariable::CreateWithName(kZtEmptyName, bound));
    first->SetVariable(bound);

    first->ReleaseContents();
    EXPECT_EQ(s_expressions_deleted, 1);
    EXPECT_EQ(first->GetArgument(), nullptr);
    EXPECT_EQ(first->GetContainer(), nullptr);
    EXPECT_FALSE(first->HasValue());
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(first->GetVariable(), bound);
    EXPECT_EQ(first->GetLine(), 3);

    // Releasing again, and deleting the record afterwards, frees nothing twice.
    first->ReleaseContents();
    delete first;
    EXPECT_EQ(s_expressions_deleted, 1);
    delete bound;
}

} // namespace
