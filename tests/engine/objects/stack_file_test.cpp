// Stack-file headers: binary versions, the legacy text header and headers that are not to be trusted.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/exec/legacy.h"

#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/hypercard_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The text is 130 bytes long, shorter than the 255 bytes of a whole legacy header, so the accepted
// case goes through Padded. The version sits in the second line, where "2.4" is read as 2400.
const std::string kLegacy = "#!/bin/sh\n# Quorbyte 2.4 stack\n# The following is not ASCII text,\n"
                            "# so now would be a good time to q out of more\f\nexec zt $0 \"$@\"\n";

// Fills a text header with NUL bytes to exactly 255, then adds ten bytes so that the file goes on
// past its header. A text longer than 255 bytes would be cut by the resize.
std::string Padded(const std::string& text)
{
    std::string header = text;
    header.resize(255, '\0');
    return header + "more bytes";
}

class StackHeaderTest : public testing::Test
{
protected:
    // ReadStackHeader and LoadStack leave the reason for a failure in this global, and the tests
    // read it back from there. A new variable for each test keeps an earlier reason from showing
    // up.
    void SetUp() override { g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult")); }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    // ReadStackHeader is called without a dispatcher object, so these tests need no stacks. The
    // handle is closed before returning; the status and r_version are what the caller gets.
    static uint32_t Read(const std::string& bytes, uint32_t& r_version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint32_t status = ZtDispatcher::ReadStackHeader(handle, r_version);
        ZtFileClose(handle);
        return status;
    }
};

TEST_F(StackHeaderTest, VersionsAndLegacyHeaders)
{
    // The four characters after the magic count as thousands, hundreds, tens and ones, and letters
    // are digits too: in "9z00" the z counts as 61, giving 9 * 1000 + 61 * 100 = 15100. A '.' is
    // no digit, and "PLYX27" ends two digits early.
    const struct
    {
        // Two legacy cases sit on a length limit. In one, 243 letters, a newline and the 11
        // characters of the marker make 255, so version digits would lie past the header's end. In
        // the other, 100 bytes of kLegacy still hold the version line, which ends at byte 31, yet
        // the header is refused for being short.
        std::string bytes;
        uint32_t status;
        uint32_t version;
        // Two of the refusals carry a text. Both have the marker with a readable version, but in
        // one the shell line before it is missing and in the other that line ends in "\r\n".
        const char* result;
    } kCases[] = {
        {"PLYX2700", 0, 2700, ""},
        {"PLYX8000rest", 0, 8000, ""},
        {"PLYX9z00", 0, 9000 + 61 * 100, ""},
        {"PLYX27.0", 2, 0, ""},
        {"PLYX27", 2, 0, ""},
        {Padded(kLegacy), 0, 2400, ""},
        {Padded("# Quorbyte 2.4 stack\n"), 2, 0, "stack was corrupted by a non-binary file transfer"},
        {Padded("#!/bin/sh\r\n# Quorbyte 2.4 stack\n"), 2, 0,
         "stack was corrupted by a non-binary file transfer"},
        {Padded("#!/bin/sh\nno marker here\n"), 2, 0, ""},
        // The version digits must be digits inside the header's text.
        {Padded("#!/bin/sh\n# Quorbyte x.y stack\n"), 2, 0, ""},
        {Padded("#!/bin/sh\n# Quorbyte 2"), 2, 0, ""},
        {std::string(243, 'a') + "\n# Quorbyte ", 2, 0, ""}, // the marker ends the 255 bytes
        {kLegacy.substr(0, 100), 2, 0, ""},
    };
    for (const auto& c : kCases) {
        // Cleared for each case, because an expected empty result would otherwise be compared with
        // the text of the case before it.
        g_resultVariable->SetValue(kZtEmptyString);
        uint32_t version = 0;
        EXPECT_EQ(Read(c.bytes, version), c.status) << c.bytes;
        // A refused header makes no promise about the version, so it is compared for accepted ones
        // alone.
        if (c.status == 0) {
            EXPECT_EQ(version, c.version) << c.bytes;
        }
        EXPECT_EQ(ZtTestUtf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef())), c.result) << c.bytes;
    }
}

} // namespace

namespace {

class LoadStackTest : public StackHeaderTest
{
protected:
    void SetUp() override
    {
        StackHeaderTest::SetUp();
        // The flag is global and both File, which saves, and Load, which reads, run under it. It
        // is set here before either is called and reset in TearDown so that later tests start
        // without it.
        g_ioByteSwap = true;
    }
    void TearDown() override
    {
        // Closed first, while the result variable that the base class deletes still exists.
        m_dispatcher.Close();
        g_ioByteSwap = false;
        StackHeaderTest::TearDown();
    }
    // A whole file: header, origin, kind, header string, the stack's record (from its tag 3), end mark.
    static std::string File(const char* name, const char* magic = "PLYX8000", uint8_t end = 0)
    {
        // The record is saved in format 8000 whatever the magic says, so a test can change the
        // header's version alone and leave the rest of the file as it was.
        ZtStack stack;
        stack.StoreName(ZtNAME(name));
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        std::string bytes = magic;
        // The length has to be given: the literal begins with a NUL byte, so appending it as a C
        // string would add nothing.
        bytes += std::string("\0\2\0\0", 4);
        EXPECT_EQ(stack.Save(out, false, false, 8000), 0u);
        void* block = nullptr;
        size_t length = 0;
        // Taking the buffer makes the block ours, so it is copied into the string and then freed
        // with ZtMemoryDeallocate.
        if (ZtFileTakeMemoryBuffer(out, block, length) == 0) {
            bytes.append(static_cast<char*>(block), length);
            ZtMemoryDeallocate(block);
        }
        // Zero is the end mark of a whole file. Another value, such as 7, makes a file that is
        // sound up to its last byte and must still be refused.
        bytes.push_back(char(end));
        return bytes;
    }
    // LoadStack leaves the handle open, on success and on failure, so it is closed here. Without a
    // path the stack is loaded as one that came from no named file.
    uint32_t Load(const std::string& bytes, ZtStack*& r_stack, ZtStringRef path = nullptr)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        uint32_t status = m_dispatcher.LoadStack(path, handle, r_stack);
        ZtFileClose(handle);
        return status;
    }
    std::string Result() const
    {
        return ZtTestUtf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef()));
    }
    // Belongs to one test, so each test begins with no home stack and the first file it loads
    // becomes the home stack.
    ZtDispatcher m_dispatcher;
};

TEST_F(LoadStackTest, ReadsAStackFileAndKeepsAnAlreadyLoadedStackOfTheSameName)
{
    ZtStack* first = nullptr;
    ASSERT_EQ(Load(File("Alpha"), first, ZtSTR("/tmp/alpha.stk")), 0u) << Result();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasName(ZtNAME("alpha")));
    EXPECT_TRUE(m_dispatcher.HoldsStack(first));
    EXPECT_EQ(first->GetOwner(), &m_dispatcher);
    ZtStack* again = nullptr;
    // The name differs in case alone and the path is the same. The load succeeds, but hands back
    // the stack already held instead of a second one.
    ASSERT_EQ(Load(File("ALPHA"), again, ZtSTR("/tmp/alpha.stk")), 0u);
    EXPECT_EQ(again, first);
    ZtStack* second = nullptr;
    ASSERT_EQ(Load(File("Beta"), second), 0u);
    EXPECT_EQ(second->GetOwner(), first) << "later main stacks hand messages to the home stack";
}

TEST_F(LoadStackTest, FailuresSayWhy)
{
    // The cases fail at successive places: a version above 8000, a wrong end mark, a record cut
    // after 8 of its bytes (20 less the 12 before it), a tag of 4 where the stack's 3 belongs, and
    // bytes after the end mark.
    const struct
    {
        std::string bytes;
        const char* result;
    } kCases[] = {
        {File("A", "PLYX8100"), "stack was produced by a newer version"},
        {File("A", "PLYX8000", 7), "stack is corrupted, check for ~ backup file"},
        {File("A").substr(0, 20), "stack is corrupted, check for ~ backup file"},
        {std::string("PLYX8000\0\2\0\0\4", 13), "stack is corrupted, check for ~ backup file"},
        // The end mark ends the file: whatever follows it (a record read short, the stack cut off
        // by a damaged block) means the file does not hold what its records say.
        {File("A") + std::string(1, '\0'), "stack is corrupted, check for ~ backup file"},
        {File("A") + "trailing bytes", "stack is corrupted, check for ~ backup file"},
    };
    for (const auto& c : kCases) {
        // Starts as null, so the check after the load shows that a failure hands out no half-read
        // stack.
        ZtStack* stack = nullptr;
        EXPECT_EQ(Load(c.bytes, stack), 2u) << c.result;
        EXPECT_EQ(stack, nullptr);
        EXPECT_EQ(Result(), c.result);
    }
    EXPECT_EQ(m_dispatcher.GetHomeStack(), nullptr) << "no failed load leaves a stack behind";

    // Once a main stack exists, a file of no stack form is refused (the first one runs as a script).
    ZtStack* home = nullptr;
    ASSERT_EQ(Load(File("Home"), home), 0u);
    ZtStack* stack = nullptr;
    // One byte short of the eight that a binary header takes, so it counts as no stack file at all
    // and not as a corrupted one.
    EXPECT_EQ(Load(std::string("PLYX800"), stack), 2u);
    EXPECT_EQ(stack, nullptr);
    EXPECT_EQ(Result(), "file is not a stack");
}

TEST_F(LoadStackTest, OtherFilesGoToTheHyperCardImporterFromTheirStart)
{
    ZtStack* home = nullptr;
    // Needed before the cases: with a main stack loaded, the unknown files are refused instead of
    // being run as a script.
    ASSERT_EQ(Load(File("Home"), home), 0u);
    const struct
    {
        std::string bytes;
        uint32_t status;
        const char* result;
    } kCases[] = {
        // Its signature lies four bytes into the file: found only when read from the start.
        {zt_test_hypercard::Bare(), 0, ""},
        {"neither kind of stack file, long enough for a legacy header", 2, "file is not a stack"},
        {"short", 2, "file is not a stack"},
    };
    for (const auto& c : kCases) {
        g_resultVariable->SetValue(kZtEmptyString);
        ZtStack* stack = nullptr;
        EXPECT_EQ(Load(c.bytes, stack, ZtSTR("/tmp/old.stack")), c.status) << c.bytes;
        EXPECT_EQ(Result(), c.result) << c.bytes;
        if (c.status == 0) {
            ASSERT_NE(stack, nullptr);
            // The imported stack is named after the last part of the path, so "/tmp/old.stack"
            // gives "old.stack".
            EXPECT_TRUE(stack->HasName(ZtNAME("old.stack")));
            EXPECT_TRUE(stack->GetHcAddressing());
            EXPECT_FALSE(m_dispatcher.HoldsStack(stack)) << "the importer places the stack it made";
            // The dispatcher does not hold an imported stack, so nothing but this test would free
            // it.
            delete stack;
        } else {
            EXPECT_EQ(stack, nullptr);
        }
    }
    ZtLegacyClearHcImportStat();
}

// Makes the first allocation of a load fail, then the second, and so on, until a load gets
// through. If a load made 40 allocations, n from 1 to 40 would each fail and n = 41 would succeed
// and end the loop.
TEST_F(LoadStackTest, FailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocations cannot be made to fail";
    std::string bytes = File("Gamma");
    uint64_t failing = 0;
    for (uint64_t n = 1; n < 1000; ++n) {
        ZtStack* stack = nullptr;
        // Created before the failure is armed, so that the count starts with the allocations of
        // LoadStack and not with those of the reader.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ASSERT_NE(handle, nullptr);
        ZtMemoryDebugFailAt(n);
        uint32_t status = m_dispatcher.LoadStack(nullptr, handle, stack);
        // Disarmed at once, or closing the handle and the checks below could hit the failure meant
        // for the load.
        ZtMemoryDebugFailAt(0);
        ZtFileClose(handle);
        ZtErrorRef error = nullptr;
        // A failed allocation can leave an error pending. It is taken and released here so that
        // the next round does not start with it.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        if (status == 0) {
            ASSERT_NE(stack, nullptr);
            break;
        }
        EXPECT_EQ(stack, nullptr) << n;
        ++failing;
    }
    // Guards against a hook that does nothing: the first load would then succeed and the loop
    // would have tested nothing.
    EXPECT_GT(failing, 0u);
}

} // namespace

namespace {

// A stack whose record fails after a few bytes, as a full disk would.
class FailingStack : public ZtStack
{
public:
    uint32_t Save(ZtSystemFileHandle* handle, bool, bool, uint32_t) override
    {
        // The tag goes out before the failure is returned, so the save has already written part of
        // a record when it has to give up.
        ZtIOWriteUInt8(3, handle);
        return 2;
    }
};

class SaveStackTest : public LoadStackTest
{
protected:
    void SetUp() override
    {
        LoadStackTest::SetUp();
        // mkdtemp writes the folder's name over the X characters, so this must be an array of its
        // own and not a pointer to a literal.
        char folder[] = "/tmp/zt-save-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        LoadStackTest::TearDown();
    }
    // Reads in binary mode, so that the bytes compare exactly. A file that cannot be opened gives
    // an empty string.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    std::string m_folder;
};

TEST_F(SaveStackTest, WritesTheHeaderForEachVersionAndLoadsBack)
{
    // A version between two formats is written in the older one: 7500 becomes 7000 and 6000
    // becomes 5500. Version 2400 has the text header, of which the first line is compared.
    const struct
    {
        uint32_t version;
        std::string magic;
    } kCases[] = {
        {8000, "PLYX8000"}, {7500, "PLYX7000"}, {6000, "PLYX5500"}, {2700, "PLYX2700"}, {2400, "#!/bin/sh\n"},
    };
    for (const auto& c : kCases) {
        std::string path = m_folder + "/s" + std::to_string(c.version) + ".stk";
        // This stack is not given to the dispatcher. Loading the file back therefore makes a new
        // stack and does not find this one by its name.
        ZtStack stack;
        stack.StoreName(ZtNAME("Saved"));
        ZtStringRef native = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(path.c_str(), native));
        ASSERT_EQ(m_dispatcher.SaveStack(&stack, native, c.version), 0u) << Result();
        EXPECT_TRUE(ZtStringIsEqualTo(stack.GetFileName(), native, kZtStringOptionCompareExact))
            << "the stack takes the path";
        ZtValueRelease(native);
        std::string bytes = Contents(path);
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
        EXPECT_FALSE(Exists(path + "~")) << "no backup stays after a save";
        ZtStack* loaded = nullptr;
        ASSERT_EQ(Load(bytes, loaded), 0u) << c.version << ": " << Result();
        EXPECT_TRUE(loaded->HasName(ZtNAME("saved")));
        // All the cases save under the same name. A loaded stack that stayed would be found by its
        // name in the next round, and the new file's contents would go untested.
        m_dispatcher.DestroyStack(loaded);
    }
}

// A stack that answers whether it needs the newest format as told.
class NewestFormatStack : public ZtStack
{
public:
    explicit NewestFormatStack(bool needs) : m_needs(needs) {}
    bool NeedsFileFormat8000() override { return m_needs; }

private:
    bool m_needs;
};

TEST_F(SaveStackTest, TheFormatFollowsWhatTheStackNeeds)
{
    // With -1 the need decides between 7000 and 8000. Asking for 8000 is lowered to 7000 when
    // nothing needs it, while an older format that was asked for is kept even if the stack needs
    // more: 5500 stays 5500.
    const struct
    {
        int32_t version;
        bool needs;
        const char* magic;
    } kCases[] = {
        {-1, false, "PLYX7000"},  {-1, true, "PLYX8000"},   {8000, false, "PLYX7000"},
        {8000, true, "PLYX8000"}, {5500, true, "PLYX5500"},
    };
    for (const auto& c : kCases) {
        std::string path = m_folder + "/f.stk";
        NewestFormatStack stack(c.needs);
        stack.StoreName(ZtNAME("Formats"));
        ZtStringRef native = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(path.c_str(), native));
        EXPECT_EQ(m_dispatcher.SaveStackInFormat(&stack, native, c.version), 0u) << Result();
        ZtValueRelease(native);
        EXPECT_EQ(Contents(path).substr(0, 8), c.magic) << c.version << " " << c.needs;
    }
}

// A control that visits as a widget.
class WidgetLikeControl : public ZtControl
{
public:
    // Presents a plain control to a visitor as a widget, so that the search for widgets can be
    // tested without a real one.
    bool VisitSelf(ZtObjectVisitor* visitor) override { return visitor->OnWidget(this); }
};

TEST(StackFileFormat, OnlyAWidgetAnywhereInTheStackNeedsTheNewestFormat)
{
    enum Place
    {
        kNowhere,
        kInGroup,
        kInSubstack,
    };
    const struct
    {
        Place place;
        bool needs;
    } kCases[] = {{kNowhere, false}, {kInGroup, true}, {kInSubstack, true}};
    for (const auto& c : kCases) {
        ZtStack stack;
        auto* group = new ZtGroup;
        group->SetOwner(&stack);
        stack.AppendControl(group);
        auto* sub = new ZtStack;
        stack.AppendSubstack(sub);
        auto* widget = new WidgetLikeControl;
        if (c.place == kInGroup) {
            widget->SetOwner(group);
            group->AppendControl(widget);
        } else if (c.place == kInSubstack) {
            widget->SetOwner(sub);
            sub->AppendControl(widget);
        } else {
            // In this case the widget was put into no list, so it has to be deleted here. In the
            // other cases it belongs to the group or the substack.
            delete widget;
        }
        EXPECT_EQ(stack.NeedsFileFormat8000(), c.needs) << c.place;
        // Asks the group alone. It must not answer for a widget that lies elsewhere, as in the
        // substack; for kInGroup this line accepts either answer.
        EXPECT_FALSE(group->NeedsFileFormat8000() && c.place != kInGroup);
    }
}

TEST_F(SaveStackTest, AFailedSaveLeavesThePreviousFile)
{
    std::string path = m_folder + "/kept.stk";
    {
        // The inner block closes the stream, so the old contents are on disk before the save
        // begins.
        std::ofstream out(path, std::ios::binary);
        out << "previous contents";
    }
    ZtStringRef native = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(path.c_str(), native));
    FailingStack stack;
    EXPECT_EQ(m_dispatcher.SaveStack(&stack, native, 8000), 2u);
    EXPECT_EQ(Result(), "Error writing stack (disk full?)");
    // The tag that FailingStack wrote must not have reached this path: the old file is whole and
    // no backup is left beside it.
    EXPECT_EQ(Contents(path), "previous contents");
    EXPECT_FALSE(Exists(path + "~"));
    ZtValueRelease(native);
}

// A save killed at any instant leaves the file at the path whole: the old stack or the new one, and
// it opens.
TEST_F(SaveStackTest, ASaveKilledAtAnyInstantLeavesTheOldOrTheNewStack)
{
    // Two stacks of a few megabytes each, so that a save takes a while; their files for reference.
    auto make = [](ZtStack& stack, char fill) {
        stack.StoreName(ZtNAME("Kept"));
        // The leading "-- " makes the three megabytes a script comment. Both stacks get the same
        // length and differ in the fill letter, so a file mixed from the two would show in its
        // bytes and not in its size.
        std::string script = "-- " + std::string(3 << 20, fill) + "\n";
        ZtStringRef text = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(script.c_str(), text));
        stack.SetScriptText(text);
        ZtValueRelease(text);
    };
    ZtStack old_stack, new_stack;
    make(old_stack, 'o');
    make(new_stack, 'n');
    auto save = [&](ZtStack& stack, const std::string& path) {
        ZtStringRef native = nullptr;
        // An expectation and not an assertion, because an assertion returns without a value and
        // this lambda returns the status.
        EXPECT_TRUE(ZtStringCreateWithCString(path.c_str(), native));
        uint32_t status = m_dispatcher.SaveStack(&stack, native, 8000);
        ZtValueRelease(native);
        return status;
    };
    ASSERT_EQ(save(old_stack, m_folder + "/old.stk"), 0u);
    ASSERT_EQ(save(new_stack, m_folder + "/new.stk"), 0u);
    const std::string old_bytes = Contents(m_folder + "/old.stk"),
                      new_bytes = Contents(m_folder + "/new.stk");
    ASSERT_NE(old_bytes, new_bytes);

    const std::string path = m_folder + "/killed.stk";
    // A child saves the new stack over and over; it is killed after each of these delays.
    for (int delay_ms : {0, 2, 5, 9, 14, 20, 27, 35, 50, 80}) {
        SCOPED_TRACE(delay_ms);
        // Puts the old stack back before each round; otherwise the new one from an earlier round
        // could already be there and the kill would prove nothing.
        ASSERT_EQ(save(old_stack, path), 0u);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end, so the child cannot fall through into the rest of the test.
            // SIGKILL ends it wherever it happens to be.
            for (;;)
                save(new_stack, path);
        }
        // The delay goes into the nanoseconds field, which must stay below one second: the
        // longest, 80 ms, is 80000000.
        timespec pause = {0, long(delay_ms) * 1000000L};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing writes to the file while it is
        // read below.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::string bytes = Contents(path);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of
        // script.
        EXPECT_TRUE(bytes == old_bytes || bytes == new_bytes) << "a file of " << bytes.size() << " bytes";
        ZtStack* loaded = nullptr;
        EXPECT_EQ(Load(bytes, loaded), 0u) << Result();
        // Destroyed so that the next round, whose stack has the same name, reads its own file.
        if (loaded != nullptr) m_dispatcher.DestroyStack(loaded);
    }
}

TEST_F(SaveStackTest, RefusalsSayWhy)
{
    ZtStack stack;
    // No path is given and the stack has not been saved before, so there is no name to fall back
    // on.
    EXPECT_EQ(m_dispatcher.SaveStack(&stack, nullptr, 8000), 2u);
    EXPECT_EQ(Result(), "stack does not have a filename");
    ZtStringRef folder = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString(m_folder.c_str(), folder));
    // A folder exists but cannot be opened for writing, whoever runs the test, so it stands for a
    // file without permission. The path further down lacks its parent folder and gets the plainer
    // text.
    EXPECT_EQ(m_dispatcher.SaveStack(&stack, folder, 8000), 2u);
    EXPECT_EQ(Result(), "can't open stack file, no permission");
    ZtValueRelease(folder);
    ZtStringRef missing = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString((m_folder + "/no/such/folder.stk").c_str(), missing));
    EXPECT_EQ(m_dispatcher.SaveStack(&stack, missing, 8000), 2u);
    EXPECT_EQ(Result(), "can't open stack file");
    ZtValueRelease(missing);
}

} // namespace
