// The object property table: its rows, their pairs and array rows, and the type infos of the rows of
// custom and enumerated types.

#include <set>

#include <gtest/gtest.h>

#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/object_property_table.h"

namespace {

// The index isn't checked here; callers keep it below the size of the table.
const ZtPropertyTableRow& Row(uint32_t index)
{
    return kZtObjectPropertyTable.rows[index];
}

TEST(ObjectPropertyTable, RowsPairsAndArrayRows)
{
    // An assertion that ends the test, because the fixed row numbers below mean nothing if the
    // table has another size.
    ASSERT_EQ(kZtObjectPropertyTable.size, 149u);
    EXPECT_EQ(kZtObjectPropertyTable.parent, nullptr);
    // Collecting the indexes and comparing them at the end catches a missing array row as well as
    // an extra one.
    std::set<uint32_t> array_rows;
    for (uint32_t i = 0; i < kZtObjectPropertyTable.size; i++) {
        const ZtPropertyTableRow& row = Row(i);
        EXPECT_EQ(row.chunk_kind, 0) << i;
        if (row.is_array) array_rows.insert(i);
        // A row outside a pair must not be marked effective; it has no partner to compare, so the
        // pair checks are passed over.
        if (!row.has_effective) {
            EXPECT_FALSE(row.effective) << i;
            continue;
        }
        // A pair: the plain row, then the effective row of the same property, both marked. The edge
        // and corner rows run as eight plain rows followed by their eight effective rows.
        if (i >= 123 && i <= 138) {
            // The partner is eight rows away: row 123 goes with 131, and row 138 with 130.
            EXPECT_EQ(row.effective, i >= 131) << i;
            EXPECT_EQ(row.property, Row(i < 131 ? i + 8 : i - 8).property) << i;
        } else if (!row.effective) {
            // Ends the test before the next row is read beyond the end of the table, should a
            // plain row come last.
            ASSERT_LT(i + 1, kZtObjectPropertyTable.size);
            EXPECT_EQ(Row(i + 1).property, row.property) << i;
            EXPECT_TRUE(Row(i + 1).effective && Row(i + 1).has_effective) << i;
        }
    }
    EXPECT_EQ(array_rows, (std::set<uint32_t>{140, 141, 142}));

    struct Case
    {
        uint32_t row, property, type;
    };
    // Samples by row number, so an inserted or moved row shows up here. Neighbouring rows of one
    // property can differ in type: 297 has type 27 in row 74 and type 5 in row 75.
    const Case cases[] = {
        {0, 219, 8},   {1, 220, 8},    {3, 222, 11},   {9, 454, 23},   {12, 224, 8},   {13, 229, 28},
        {14, 229, 8},  {28, 236, 8},   {29, 289, 0},   {33, 287, 23},  {37, 237, 23},  {53, 246, 28},
        {73, 258, 1},  {74, 297, 27},  {75, 297, 5},   {76, 295, 33},  {77, 295, 22},  {86, 273, 5},
        {89, 151, 5},  {92, 264, 23},  {93, 265, 2},   {103, 355, 29}, {110, 362, 36}, {111, 290, 22},
        {114, 515, 5}, {117, 262, 14}, {123, 256, 2},  {127, 268, 15}, {139, 606, 22}, {140, 657, 1},
        {142, 648, 0}, {144, 647, 11}, {148, 736, 22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Row(c.row).property, c.property) << c.row;
        EXPECT_EQ(Row(c.row).type, c.type) << c.row;
    }
}

TEST(ObjectPropertyTable, TypeInfosOfCustomAndEnumeratedRows)
{
    for (uint32_t i = 0; i < kZtObjectPropertyTable.size; i++) {
        const ZtPropertyTableRow& row = Row(i);
        // Stays null for a row that should carry no type info, so the comparison below covers
        // every row of the table.
        const void* expected = nullptr;
        // Property 657 has both an array row and ordinary ones, and just the ordinary ones carry
        // the style info; the array row is of type 1.
        if (row.property == 454)
            expected = kZtInterfaceLayerTypeInfo;
        else if (row.property == 287 || row.property == 276 || (row.property >= 237 && row.property <= 244))
            expected = kZtInterfaceNamedColorTypeInfo;
        else if (row.property == 295)
            expected = kZtInterfaceTextAlignTypeInfo;
        else if (row.property == 657 && !row.is_array)
            expected = kZtInterfaceTextStyleTypeInfo;
        else if (row.property == 264)
            expected = kZtInterfaceShadowTypeInfo;
        else if (row.property == 290)
            expected = kZtInterfaceInkNamesTypeInfo;
        else if (row.property == 606)
            expected = kZtInterfaceEncodingTypeInfo;
        else if (row.property == 735)
            expected = kZtInterfaceThemeTypeInfo;
        else if (row.property == 736)
            expected = kZtInterfaceControlTypeTypeInfo;
        EXPECT_EQ(row.type_info, expected) << i;
        // Checked in both directions: a row of one of these four types without an info fails, and
        // so does a row of another type that has one.
        bool needs_info = row.type == 21 || row.type == 22 || row.type == 23 || row.type == 33;
        EXPECT_EQ(needs_info, expected != nullptr) << i;
    }
}

} // namespace
