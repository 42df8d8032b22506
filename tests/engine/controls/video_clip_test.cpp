// Video clips a stack keeps: deleting one takes it out of the stack, and pasting one from an object
// stream puts it into the top stack.

#include "engine/controls/video_clip.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/stack_list.h"
#include "tests/support/control_card_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks how a video clip leaves a stack and comes back. The fixture puts its own screen and its
// own list of open stacks in the globals for the length of a test. The test serializes one of two
// clips before deleting it, then pastes it from that stream twice: first while the stack is not
// open, when the clip ends up without an owner, and then with the stack open, when it joins the
// ring again.
class VideoClipTest : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_open = g_openStacks;
        g_openStacks = &m_open;
    }
    void TearDown() override
    {
        // The list is a member of the fixture, so the stack is taken out of it before the globals
        // are restored and the base fixture tears down.
        m_open.RemoveStack(m_stack);
        g_openStacks = m_saved_open;
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }
    ZtVideoClip* Add(const char* name, uint8_t byte)
    {
        auto* clip = new ZtVideoClip;
        clip->StoreName(ZtNAME(name));
        uint8_t* data = nullptr;
        EXPECT_TRUE(ZtMemoryAllocateTyped(2, data));
        data[0] = data[1] = byte;
        clip->SetData(data, 2);
        m_stack->AppendVideoClip(clip);
        return clip;
    }

    ZtScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    ZtStackList m_open;
    ZtStackList* m_saved_open = nullptr;
};

TEST_F(VideoClipTest, ADeletedClipLeavesItsStackAndAPastedOneJoinsTheTopStack)
{
    ZtVideoClip* movie = Add("movie", 5);
    ZtVideoClip* trailer = Add("trailer", 6);
    ZtDataRef stream = nullptr;
    ASSERT_TRUE(ZtObjectStreamSerializeObject(movie, 0, stream));
    ASSERT_TRUE(movie->Delete());
    EXPECT_EQ(m_stack->GetVideoClips(), trailer);
    // The clips form a ring, so the last one left is its own neighbour.
    EXPECT_EQ(trailer->Next(), trailer);
    // Delete() took the clip out of the ring but did not free it; that is still up to the test.
    delete movie;

    const struct
    {
        const char* what;
        bool top_stack;
    } kCases[] = {{"with no top stack", false}, {"into the top stack", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.top_stack) {
            ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
        }
        ZtObject* objects = nullptr;
        ASSERT_TRUE(ZtObjectStreamReadObjects(stream, m_stack, objects));
        // Each case reads a new object from the same stream, which is why the stream is released
        // only after the loop.
        auto* pasted = dynamic_cast<ZtVideoClip*>(objects->Remove(objects));
        ASSERT_NE(pasted, nullptr) << "the clipboard's record makes a video clip";
        uint32_t next = m_stack->GetId() + 1;
        pasted->Paste();
        if (!c.top_stack) {
            EXPECT_EQ(pasted->GetOwner(), nullptr) << "left for the paste to discard";
            delete pasted;
            continue;
        }
        EXPECT_EQ(pasted->GetOwner(), m_stack);
        EXPECT_EQ(pasted->GetId(), next) << "a new id of the stack";
        EXPECT_EQ(m_stack->GetVideoClips()->Previous(), pasted) << "last in the ring";
        EXPECT_EQ(Bytes(pasted->GetData(), pasted->GetData() + pasted->GetSize()), (Bytes{5, 5}));
    }
    m_stack->Close();
    ZtValueRelease(stream);
}

} // namespace
