// Damaged stack files: a stack written by the engine, damaged in many deterministic ways, either
// fails to open with a clean error or opens to exactly what was saved; never to less or other.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"

namespace {

std::string Utf8(ZtStringRef text)
{
    return text != nullptr ? ZtTestUtf8(text) : std::string();
}

std::string Describe(ZtObject* object)
{
    return std::to_string(object->GetType()) + " " + std::to_string(object->GetId()) + " \"" +
           Utf8(object->GetName() != nullptr ? ZtNameGetString(object->GetName()) : nullptr) +
           "\" script \"" + Utf8(object->GetScriptText()) + "\"\n";
}

template <typename T, typename Visit> void EachInRing(T* ring, Visit visit)
{
    for (T* item = ring; item != nullptr;) {
        visit(item);
        item = static_cast<T*>(item->Next());
        if (item == ring) break;
    }
}

void DumpControls(ZtControl* ring, std::string& dump)
{
    EachInRing(ring, [&](ZtControl* control) {
        dump += "  " + Describe(control);
        if (control->GetType() == kZtChunkTypeField) {
            EachInRing(static_cast<ZtField*>(control)->GetCardData(), [&](ZtCardData* data) {
                dump += "    text of " + std::to_string(data->GetId()) + ":";
                EachInRing(data->GetParagraphs(), [&](ZtParagraph* paragraph) {
                    uint32_t runs = 0;
                    EachInRing(paragraph->GetBlocks(), [&](ZtBlock*) { runs++; });
                    dump += " [" + Utf8(paragraph->GetText()) + "] in " + std::to_string(runs) + " runs";
                });
                dump += "\n";
            });
        } else if (control->GetType() == kZtChunkTypeButton) {
            dump += "    label \"" + Utf8(static_cast<ZtButton*>(control)->GetLabel()) + "\"\n";
        } else if (control->GetType() == kZtChunkTypeGroup) {
            DumpControls(static_cast<ZtGroup*>(control)->GetControls(), dump);
            dump += "  end of group\n";
        }
    });
}

// What a stack holds: its objects in order with their names, ids, scripts and texts, and what
// each card places.
std::string Dump(ZtStack* stack)
{
    std::string dump = Describe(stack);
    EachInRing(stack->GetCards(), [&](ZtCard* card) {
        dump += "card " + Describe(card);
        EachInRing(card->GetObjectRefs(), [&](ZtCardObjectRef* ref) {
            ZtControl* object = ref->GetObject();
            dump += "  places " + std::to_string(ref->GetId()) + " " +
                    (object != nullptr ? std::to_string(object->GetId()) : std::string("none")) + "\n";
        });
    });
    DumpControls(stack->GetControls(), dump);
    return dump;
}

// The first line where the two dumps part, in both.
void FirstDifference(const std::string& expected, const std::string& seen, std::string& r_expected,
                     std::string& r_seen)
{
    size_t at = 0;
    while (at < expected.size() && at < seen.size() && expected[at] == seen[at])
        at++;
    size_t start = expected.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    r_expected = expected.substr(start, expected.find('\n', start) - start);
    r_seen = seen.substr(start, seen.find('\n', start) - start);
}

// Whether the dumps differ only in the card id one text is filed under. Fields keep the texts of
// cards that were deleted, so nothing in the file says which card ids its texts may carry.
bool OnlyATextsCardIdDiffers(const std::string& expected, const std::string& seen)
{
    std::string was, now;
    FirstDifference(expected, seen, was, now);
    const std::string kText = "    text of ";
    if (was.rfind(kText, 0) != 0 || now.rfind(kText, 0) != 0) return false;
    std::string rest_was = was.substr(was.find(':')), rest_now = now.substr(now.find(':'));
    size_t line = expected.find(was);
    return rest_was == rest_now && expected.substr(0, line) == seen.substr(0, line) &&
           expected.substr(line + was.size()) == seen.substr(line + now.size());
}

class DamagedStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        // With a main stack open, a file of no stack form is refused rather than run as a script.
        std::string dump;
        ASSERT_EQ(Load(FileOf(m_tree.AddStack("Home", 1)), dump), 0u) << dump;
    }
    void TearDown() override
    {
        m_loader.Close();
        g_ioByteSwap = false;
    }

    // A four-card stack with buttons, fields holding text on each card, a group and scripts, as a
    // whole file.
    std::string WriteStack()
    {
        ZtStack* stack = m_tree.AddStack("Damaged", 1000);
        ZtExecContext context;
        stack->SetScript(context, ZtSTR("on openStack\n  put 1 into x\nend openStack"));
        for (uint32_t i = 0; i < 4; i++) {
            std::string name = "Card " + std::to_string(i + 1);
            ZtCard* card = m_tree.AddCard(stack, 1002 + i * 10, name.c_str());
            card->SetScript(context, ZtSTR("on mouseUp\n  beep\nend mouseUp"));
            std::string label = "Press " + std::to_string(i);
            ZtButton* button = m_tree.AddButton(card, 1003 + i * 10, "Go", label.c_str());
            button->SetScript(context, ZtSTR("on mouseUp\n  go next card\nend mouseUp"));
            std::string text = "Line one of card " + std::to_string(i) + "\nand a second line";
            ZtField* field = m_tree.AddField(card, 1004 + i * 10, "Notes", text.c_str());
            if (i == 1)
                field->SetHtmlText(context, card->GetId(),
                                   ZtSTR("<p>plain <b>bold</b> and <i>slanted</i> text</p><p>more</p>"));
        }
        ZtGroup* group = m_tree.AddGroup(stack->GetCards(), 1050, "Tools");
        m_tree.AddButton(group, 1051, "Inner", "Inside");
        // The stack's id is the largest it has given.
        stack->StoreId(1051);
        return FileOf(stack);
    }

    // The stack as a whole file: header, origin, kind, header string, its record, the end mark.
    static std::string FileOf(ZtStack* stack)
    {
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        std::string bytes = std::string("PLYX8000\0\2\0\0", 12);
        EXPECT_EQ(stack->Save(out, false, false, 8000), 0u);
        void* block = nullptr;
        size_t length = 0;
        if (ZtFileTakeMemoryBuffer(out, block, length) == 0) {
            bytes.append(static_cast<char*>(block), length);
            ZtMemoryDeallocate(block);
        }
        bytes.push_back('\0');
        return bytes;
    }

    // 0 with the dump of what loaded, or the status with the result.
    uint32_t Load(const std::string& bytes, std::string& r_dump)
    {
        g_resultVariable->SetValue(kZtEmptyString);
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtStack* stack = nullptr;
        uint32_t status = m_loader.LoadStack(nullptr, handle, stack);
        ZtFileClose(handle);
        r_dump.clear();
        if (status == 0 && stack != nullptr) {
            r_dump = Dump(stack);
            if (!stack->HasName(ZtNAME("Home"))) m_loader.DestroyStack(stack);
        } else {
            r_dump = Utf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef()));
        }
        return status;
    }

    ZtTestStackTree m_tree;
    ZtDispatcher m_loader;
};

TEST_F(DamagedStackTest, IdsAndReferencesMustHoldTogether)
{
    // A card placing button 1003 and field 1004; `change` breaks one fact about them.
    auto file = [&](const char* name, auto change) {
        ZtStack* stack = m_tree.AddStack(name, 1004);
        ZtCard* card = m_tree.AddCard(stack, 1002, "One");
        m_tree.AddButton(card, 1003, "Go");
        m_tree.AddField(card, 1004, "Notes", "text");
        std::string bytes;
        change(stack, card, bytes);
        if (bytes.empty()) bytes = FileOf(stack);
        return bytes;
    };
    auto rewrite_reference = [&](ZtStack* stack, ZtCard*, std::string& r_bytes) {
        r_bytes = FileOf(stack);
        // The card's reference to 1003 (tag 7 and the id) made to name 1005, which no control has.
        const std::string reference("\x07\x00\x00\x03\xEB", 5);
        size_t at = r_bytes.find(reference);
        ASSERT_NE(at, std::string::npos);
        r_bytes[at + 4] = char(0xED);
    };
    const struct
    {
        std::string bytes;
        uint32_t status;
    } kCases[] = {
        {file("Whole", [](ZtStack*, ZtCard*, std::string&) {}), 0},
        {file("Dangling", rewrite_reference), 2},
        {file("Twin cards",
              [&](ZtStack* stack, ZtCard*, std::string&) { m_tree.AddCard(stack, 1002, "Two"); }),
         2},
        {file("Twin controls",
              [&](ZtStack*, ZtCard* card, std::string&) { m_tree.AddButton(card, 1003, "Again"); }),
         2},
        {file("Above the stack", [](ZtStack* stack, ZtCard*, std::string&) { stack->StoreId(1003); }), 2},
        // Objects written without identity (id 0) take part in no reference.
        {file("Without ids",
              [&](ZtStack* stack, ZtCard*, std::string&) {
                  m_tree.AddCard(stack, 0, "Two");
                  m_tree.AddCard(stack, 0, "Three");
              }),
         0},
    };
    for (const auto& c : kCases) {
        std::string dump;
        EXPECT_EQ(Load(c.bytes, dump), c.status) << dump;
        if (c.status != 0) {
            EXPECT_EQ(dump, "stack is corrupted, check for ~ backup file");
        }
    }
}

TEST_F(DamagedStackTest, EveryDamagedCopyFailsCleanlyOrOpensWhole)
{
    const std::string original = WriteStack();
    std::string expected;
    ASSERT_EQ(Load(original, expected), 0u) << expected;
    ASSERT_NE(expected.find("Line one of card 3"), std::string::npos) << expected;
    ASSERT_NE(expected.find("Inner"), std::string::npos) << expected;
    ASSERT_NE(expected.find("[plain bold and slanted text] in 5 runs"), std::string::npos) << expected;

    enum Kind
    {
        kTruncate,
        kFlip,
        kZeroBlock,
        kHeader,
    };
    const struct
    {
        Kind kind;
        const char* name;
        uint32_t copies;
    } kDamages[] = {
        {kTruncate, "truncated", 80},
        {kFlip, "a byte flipped", 100},
        {kZeroBlock, "64 bytes zeroed", 60},
        {kHeader, "header bytes changed", 60},
    };
    std::mt19937 random(20261229);
    for (const auto& damage : kDamages) {
        uint32_t failed = 0, exact = 0, filed = 0;
        for (uint32_t copy = 0; copy < damage.copies; copy++) {
            std::string bytes = original;
            size_t at = random() % bytes.size();
            switch (damage.kind) {
            case kTruncate:
                // Evenly over the file, from the header to the end mark.
                bytes.resize(size_t(copy) * original.size() / damage.copies);
                break;
            case kFlip:
                bytes[at] = char(bytes[at] ^ 0xFF);
                break;
            case kZeroBlock:
                for (size_t i = at; i < at + 64 && i < bytes.size(); i++)
                    bytes[i] = '\0';
                break;
            case kHeader:
                // The magic and version, the origin, the header kind and string, the record's tag.
                at = random() % 13;
                bytes[at] = char(bytes[at] + 1 + random() % 255);
                break;
            }
            std::string dump;
            uint32_t status = Load(bytes, dump);
            if (status != 0) {
                failed++;
                EXPECT_FALSE(dump.empty()) << damage.name << " at " << at << ": a failure says why";
            } else if (dump == expected) {
                exact++;
            } else if (damage.kind == kFlip && OnlyATextsCardIdDiffers(expected, dump)) {
                filed++;
            } else {
                std::string was, now;
                FirstDifference(expected, dump, was, now);
                ADD_FAILURE() << damage.name << " (copy " << copy << ", at " << at
                              << ") opened with other contents: \"" << now << "\" for \"" << was << "\"";
            }
        }
        std::printf("%s: %u failed, %u exact, %u with a text under another card id, %u other\n", damage.name,
                    failed, exact, filed, damage.copies - failed - exact - filed);
    }
}

} // namespace
