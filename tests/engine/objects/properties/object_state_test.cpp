// Appearance and state properties of objects: flags and their aliases, the low-byte numbers, the
// shadow in both forms, visibility through groups, enabling, blend level and selectability.

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "tests/support/property_test_access.h"

namespace {

TEST(ObjectState, FlagsNumbersAndTheirAliases)
{
    ZtPropertyTestAccess access;
    ZtObject object;
    struct Case
    {
        // Setting through one id and reading through another proves that both work on the same
        // state. Where the two ids are equal, the case is a plain round trip.
        uint32_t set;
        const char* value;
        const char* outcome;
        uint32_t read;
        const char* reads;
    };
    // The cases share one object and run in order, so the failing "deep" still reads the false
    // left by the case before it. A width of 300 comes back as 300 - 256 = 44, and an offset of
    // 200 as 200 - 256 = -56 because that byte is signed. A blend level of 150 is held to 100.
    const Case cases[] = {
        {225, "true", "ok", 225, "true"},        // "showborder"
        {457, "false", "ok", 457, "false"},      // "showfocusborder"
        {273, "300", "ok", 284, "44"},           // "borderwidth" keeps the low byte; "linesize" reads it
        {150, "5", "ok", 151, "5"},              // "penwidth" and "penheight"
        {281, "true", "ok", 261, "true"},        // "filled" sets "opaque"
        {265, "-3", "ok", 265, "-3"},            // "shadowoffset"
        {265, "200", "ok", 265, "-56"},
        {264, "6", "ok", 264, "true"},           // an offset turns the shadow on
        {264, "FALSE", "ok", 264, "false"},
        {264, "deep", "error 352,0,0", 264, "false"},
        {266, "true", "ok", 266, "true"},        // "threed"
        {515, "150", "ok", 515, "100"},          // "blendlevel"
        {515, "40", "ok", 515, "40"},
        {290, "srcOr", "ok", 290, "srcOr"},      // "ink"
        {456, "false", "ok", 456, "false"},      // "traversalon"
        {259, "true", "ok", 260, "false"},       // "disabled" and "enabled"
        {260, "true", "ok", 259, "false"},
        {270, "true", "ok", 271, "false"},       // "invisible" and "visible"
        {735, "legacy", "ok", 735, "legacy"},    // "theme"
        {736, "checkbox", "ok", 736, "checkbox"}, // "themeclass"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(object, c.set, c.value), c.outcome) << c.set << " " << c.value;
        EXPECT_EQ(access.Get(object, c.read), c.reads) << c.set << " " << c.value;
    }
    // Turning the shadow off, and the failed "deep" after it, leave the offset of 6 in place.
    EXPECT_EQ(object.GetShadowOffset(), 6) << "the offset the shadow was set to";
    EXPECT_EQ(access.Set(object, 271, "true", true), "error 361,0,0");
}

TEST(ObjectState, InheritedVisibilitySelectabilityAndTheme)
{
    ZtPropertyTestAccess access;
    // Declared from the outermost owner inwards: locals are destroyed in reverse order, so each
    // object goes before its owner.
    ZtStack stack;
    ZtObject card;
    ZtGroup group;
    ZtObject button;
    card.SetOwner(&stack);
    group.SetOwner(&card);
    button.SetOwner(&group);
    // Hiding the group changes only the button's effective value; its own flag still reads true.
    EXPECT_EQ(access.Set(group, 271, "false"), "ok");
    EXPECT_EQ(access.Get(button, 271), "true");
    EXPECT_EQ(access.Get(button, 271, true), "false");
    EXPECT_EQ(access.Get(button, 270, true), "true");

    EXPECT_EQ(access.Set(stack, 314, "true"), "ok");
    EXPECT_EQ(access.Get(button, 314, true), "false") << "a stack's cantselect stops at the stack";
    // The same property set on the group does reach the button, which shows that the false above
    // comes from stopping at the stack and not from a lack of inheritance.
    EXPECT_EQ(access.Set(group, 314, "true"), "ok");
    EXPECT_EQ(access.Get(button, 314), "false");
    EXPECT_EQ(access.Get(button, 314, true), "true");

    // No object in the chain has a theme yet, so this is the fallback. Once the card has one, the
    // search passes the group and finds it there.
    EXPECT_EQ(access.Get(button, 735, true), "native");
    EXPECT_EQ(access.Set(card, 735, "legacy"), "ok");
    EXPECT_EQ(access.Get(button, 735), "");
    EXPECT_EQ(access.Get(button, 735, true), "legacy");
}

TEST(ObjectState, SelectingJoinsTheSelectionAndTellsTheObject)
{
    // The names have to exist before the objects are used. The inner block makes sure that the
    // objects are destroyed before the names are released.
    ASSERT_TRUE(ZtEngineCreateNames());
    {
        ZtPropertyTestAccess access;
        ZtSelection selection;
        // Selecting works on the global selection, so a local one is put in its place for the
        // test.
        ZtSelection* saved = g_selection;
        g_selection = &selection;
        ZtStack stack;
        ZtObject button;
        button.SetOwner(&stack);
        EXPECT_EQ(access.Set(button, 274, "true"), "ok");
        EXPECT_TRUE(selection.Contains(&button)) << "the selectedObjects lists it";
        EXPECT_EQ(access.Get(button, 274), "true");
        EXPECT_EQ(access.Set(button, 274, "false"), "ok");
        EXPECT_FALSE(selection.Contains(&button));
        EXPECT_EQ(access.Get(button, 274), "false");
        // Restored before the block ends, as the global would otherwise point to a destroyed
        // local. The checks above don't leave the test when they fail, so this line is still
        // reached.
        g_selection = saved;
    }
    ZtEngineReleaseNames();
}

} // namespace
