// The card's objects in layer order and the lookup of its n-th field.

#include "engine/objects/card.h"

#include <gtest/gtest.h>

#include "engine/objects/control.h"
#include "engine/text/field.h"

namespace {

TEST(CardObjects, CountsFieldsFromTheBottomAndSkipsOtherObjects)
{
    ZtControl plain;
    ZtField lower;
    ZtControl between;
    ZtField upper;
    ZtCard card;
    EXPECT_EQ(card.GetNthObject(1, kZtChunkTypeField, 0), nullptr);
    for (ZtControl* object :
         {&plain, static_cast<ZtControl*>(&lower), &between, static_cast<ZtControl*>(&upper)})
        ASSERT_TRUE(card.AddObject(object));

    const struct
    {
        uint32_t n;
        ZtChunkType type;
        ZtControl* found;
    } kCases[] = {
        {1, kZtChunkTypeField, &lower},  {2, kZtChunkTypeField, &upper},   {3, kZtChunkTypeField, nullptr},
        {0, kZtChunkTypeField, nullptr}, {1, kZtChunkTypeButton, nullptr},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(card.GetNthObject(c.n, c.type, 0), c.found) << c.n << " of type " << c.type;
}

} // namespace
