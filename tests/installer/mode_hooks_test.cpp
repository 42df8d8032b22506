// The installer mode's relaunch question (whether the default stack handles "relaunch", and its
// name), the refusal to save the project's own stack, and the readers and writers it makes for objects'
// extended property blocks.

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"

namespace {

// Calls the hooks directly on stacks, a dispatcher and memory streams that live only for one test.
// The first two tests swap globals such as g_defaultStack, g_dispatcher and g_resultVariable for
// their own objects and put the saved values back, since later tests in the process share them.
// The last test sends a block through a writer and back through a reader with a smaller limit.
struct RelaunchCase
{
    const char* script;
    bool handles;
};

TEST(InstallerModeHooks, RelaunchNameTellsWhetherTheDefaultStackHandlesRelaunch)
{
    // Only a message handler counts: one that merely passes the message on is enough, while a
    // function of the same name is not.
    const RelaunchCase cases[] = {
        {"on relaunch\n  pass relaunch\nend relaunch", true},
        {"on startUp\nend startUp", false},
        {"function relaunch\nend relaunch", false},
        {"", false},
    };
    ZtStack* saved = g_defaultStack;
    // A main stack's script compiles under the dispatcher that owns it.
    ZtDispatcher dispatcher;
    for (const RelaunchCase& c : cases) {
        ZtStack stack;
        stack.SetOwner(&dispatcher);
        stack.StoreName(ZtNAME("Main Program"));
        ZtStringRef script = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.script, script));
        stack.SetScriptText(script);
        ZtValueRelease(script);
        g_defaultStack = &stack;
        ZtStringRef name = nullptr;
        // The name is filled in whatever the answer, so it is checked and released for the false
        // cases too.
        EXPECT_EQ(ZtModeGetRelaunchName(name), c.handles) << c.script;
        EXPECT_TRUE(ZtStringIsEqualToCString(name, "Main Program", kZtStringOptionCompareExact)) << c.script;
        ZtValueRelease(name);
        // Put back inside the loop because the stack dies at the end of this pass and the global
        // would point at it.
        g_defaultStack = saved;
    }
    // With no default stack the answer is false and the name is an empty string, still released
    // like the others.
    g_defaultStack = nullptr;
    ZtStringRef name = nullptr;
    EXPECT_FALSE(ZtModeGetRelaunchName(name));
    EXPECT_TRUE(ZtStringIsEmpty(name));
    ZtValueRelease(name);
    g_defaultStack = saved;
}

TEST(InstallerModeHooks, OnlyTheProjectStackIsRefusedASave)
{
    ZtDispatcher dispatcher;
    ZtStack project, other;
    ZtDispatcher* saved_dispatcher = g_dispatcher;
    ZtVariable* saved_result = g_resultVariable;
    g_dispatcher = &dispatcher;
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    dispatcher.SetProjectStack(&project);
    // The allowed save comes first, while the fresh result variable cannot yet hold the refusal's
    // message.
    EXPECT_EQ(ZtModeCanSaveStack(&other), 0u);
    // The type is tested before the cast, as an untouched result need not be a string.
    EXPECT_TRUE(ZtValueGetTypeCode(g_resultVariable->GetValueRef()) != kZtValueTypeCodeString ||
                ZtStringIsEmpty(static_cast<ZtStringRef>(g_resultVariable->GetValueRef())));
    EXPECT_EQ(ZtModeCanSaveStack(&project), 2u);
    EXPECT_TRUE(ZtStringIsEqualToCString(static_cast<ZtStringRef>(g_resultVariable->GetValueRef()),
                                         "can't save into installer", kZtStringOptionCompareExact));
    delete g_resultVariable;
    g_resultVariable = saved_result;
    g_dispatcher = saved_dispatcher;
}

// What the writer writes over a stream, a reader of that block gives back, and no more than the
// block's length.
TEST(InstallerModeHooks, PropertyBlockWriterAndReaderWorkOverTheStream)
{
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ASSERT_NE(out, nullptr);
    ZtObjectOutputStream* writer = ZtModeCreateObjectPropertyWriter(out);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->WriteUInt32(0x01020304), 0u);
    EXPECT_EQ(writer->WriteUInt8(9), 0u);
    EXPECT_EQ(writer->Flush(), 0u);
    delete writer;
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    ASSERT_EQ(length, 5u);

    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(block, length);
    ASSERT_NE(in, nullptr);
    // The stream holds 4 + 1 = 5 bytes but the reader is given 4, so the word uses up its whole
    // allowance.
    ZtObjectInputStream* reader = ZtModeCreateObjectPropertyReader(in, 4);
    ASSERT_NE(reader, nullptr);
    uint32_t word = 0;
    EXPECT_EQ(reader->ReadUInt32(word), 0u);
    EXPECT_EQ(word, 0x01020304u);
    uint8_t past = 0;
    EXPECT_NE(reader->ReadUInt8(past), 0u) << "the fifth byte lies past the block";
    delete reader;
    ZtFileClose(in);
    // The test owns the block taken from the writer and frees it only after closing the file that
    // reads it.
    ZtMemoryDeallocate(block);
}

} // namespace
