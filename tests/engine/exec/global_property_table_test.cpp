// Lookups in the global property table: forms, indexed rows and the type infos of their rows.

#include "engine/exec/global_property_table.h"

#include <gtest/gtest.h>

#include "engine/exec/exec_tables.h"

namespace {

enum : uint32_t
{
    kCaseSensitive = 9,
    kItemDelimiter = 13,
    kClipboardData = 123,
    kSecurityPermissions = 617,
    kStackLimit = 619,
};

struct FindCase
{
    uint32_t property;
    bool effective;
    bool is_array;
    int row; // -1: no row
};

// Row 17 is the plain "stacklimit", 18 its effective form.
const FindCase kFindCases[] = {
    {kStackLimit, false, false, 17},
    {kStackLimit, true, false, 18},
    // Without separate forms the effective form reads the plain row.
    {kCaseSensitive, true, false, 0},
    {kCaseSensitive, false, false, 0},
    {kItemDelimiter, false, false, 4},
    // No indexed form of a plain property.
    {kItemDelimiter, false, true, -1},
    {9999, false, false, -1},
};

TEST(GlobalPropertyTable, FindsTheRowOfEachForm)
{
    for (const FindCase& c : kFindCases) {
        const ZtPropertyTableRow* row = nullptr;
        bool found = ZtGlobalPropertyFind(c.property, c.effective, c.is_array, row);
        EXPECT_EQ(found, c.row >= 0) << c.property;
        if (c.row >= 0) {
            EXPECT_EQ(row, ZtGlobalPropertyGetRow(uint32_t(c.row))) << c.property;
        }
    }
}

TEST(GlobalPropertyTable, IndexedRowsComeAheadOfTheirPlainRows)
{
    const ZtPropertyTableRow* indexed = nullptr;
    const ZtPropertyTableRow* plain = nullptr;
    ASSERT_TRUE(ZtGlobalPropertyFind(kClipboardData, false, true, indexed));
    ASSERT_TRUE(ZtGlobalPropertyFind(kClipboardData, false, false, plain));
    EXPECT_TRUE(indexed->is_array);
    EXPECT_FALSE(plain->is_array);
    EXPECT_LT(indexed, plain);
}

TEST(GlobalPropertyTable, EveryRowIsReachableAndTyped)
{
    uint32_t typed = 0;
    for (uint32_t i = 0; i < kZtGlobalPropertyRowCount; ++i) {
        const ZtPropertyTableRow* row = ZtGlobalPropertyGetRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->chunk_kind, 0u);
        // Rows of sets, enumerations and custom types carry their type info.
        bool needs_info = row->type == kZtPropertyTypeSet || row->type == kZtPropertyTypeEnum ||
                          row->type == kZtPropertyTypeCustom;
        EXPECT_EQ(row->type_info != nullptr, needs_info) << i;
        typed += needs_info ? 1 : 0;
        // A setter without a getter would make a property that can be set but never read.
        if (row->setter != nullptr) {
            EXPECT_NE(row->getter, nullptr) << i;
        }
    }
    EXPECT_EQ(ZtGlobalPropertyGetRow(kZtGlobalPropertyRowCount), nullptr);
    const ZtPropertyTableRow* row = nullptr;
    ASSERT_TRUE(ZtGlobalPropertyFind(kSecurityPermissions, false, false, row));
    EXPECT_EQ(row->type_info, kZtEngineSecurityCategoriesTypeInfo);
    EXPECT_GT(typed, 0u);
}

} // namespace
