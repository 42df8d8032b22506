// Doubly-linked rings: every list operation checked by walking the ring both ways.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/ring.h"

namespace {

// Short rings of one-letter nodes are changed and then read back by Walk as strings such as "abc".
// A list is a pointer to its head node, null when empty, and the operations that may change the
// head take that pointer by reference. Walk also compares the two link directions, so a test that
// checks just the names covers both. RingTest starts with a, b and c in the list and keeps x and y
// aside.
struct Node : ZtDLList
{
    explicit Node(char n) : name(n) {}
    char name;
};

// The list's names from the head forwards; the walk backwards must give the reverse.
std::string Walk(Node* head)
{
    if (head == nullptr) return "";
    std::string forwards, backwards;
    ZtDLList* node = head;
    // The head is both start and end mark, so the test comes after the step. The limit of 100 ends
    // the walk when damaged links never lead back to the head.
    do {
        forwards += static_cast<Node*>(node)->name;
        node = node->Next();
    } while (node != head && forwards.size() < 100);
    node = head->Previous();
    for (size_t i = 0; i < forwards.size(); i++, node = node->Previous())
        backwards.insert(backwards.begin(), static_cast<Node*>(node)->name);
    EXPECT_EQ(forwards, backwards) << "the previous links disagree with the next links";
    return forwards;
}

struct RingTest : ::testing::Test
{
    Node a{'a'}, b{'b'}, c{'c'}, x{'x'}, y{'y'};
    Node* list = nullptr;

    void SetUp() override
    {
        a.AppendTo(list);
        b.AppendTo(list);
        c.AppendTo(list);
    }
    // Nodes must leave their lists before the test's nodes are destroyed in any order.
    void TearDown() override
    {
        while (list != nullptr)
            list->Remove(list);
    }
};

TEST_F(RingTest, AppendToBuildsTheListInOrder)
{
    EXPECT_EQ(Walk(list), "abc");
    EXPECT_EQ(list, &a);
}

TEST_F(RingTest, RemoveMovesTheHeadAndLeavesARingOfOne)
{
    EXPECT_EQ(a.Remove(list), &a);
    EXPECT_EQ(Walk(list), "bc");
    // A removed node points at itself both ways, ready to be put into a list again.
    EXPECT_EQ(a.Next(), &a);
    EXPECT_EQ(a.Previous(), &a);
    c.Remove(list);
    EXPECT_EQ(Walk(list), "b");
    b.Remove(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(b.Next(), &b);
}

TEST_F(RingTest, MoveToFrontOfTheTail)
{
    c.MoveToFront(list);
    EXPECT_EQ(Walk(list), "cab");
    c.MoveToFront(list);
    EXPECT_EQ(Walk(list), "cab");
}

TEST_F(RingTest, InsertToMakesTheNodeTheHead)
{
    x.InsertTo(list);
    EXPECT_EQ(Walk(list), "xabc");
    Node* other = nullptr;
    y.InsertTo(other);
    EXPECT_EQ(Walk(other), "y");
    // TearDown empties just the fixture's list, so y has to leave this local one here.
    y.Remove(other);
}

TEST_F(RingTest, WholeRingsMoveAsBlocks)
{
    Node* ring = nullptr;
    x.AppendTo(ring);
    y.AppendTo(ring);
    ring->AppendTo(list);
    EXPECT_EQ(Walk(list), "abcxy");
}

TEST_F(RingTest, AppendAndInsertBeforeLinkBesideTheNode)
{
    // No list pointer is needed, as linking after a node cannot change the head.
    a.Append(&x);
    EXPECT_EQ(Walk(list), "axbc");
    c.InsertBefore(&y);
    EXPECT_EQ(Walk(list), "axbyc");
}

TEST(Ring, DestroyingANodeUnlinksIt)
{
    Node a{'a'}, c{'c'};
    Node* list = nullptr;
    a.AppendTo(list);
    {
        Node b{'b'};
        b.AppendTo(list);
        c.AppendTo(list);
        // Node b is not removed by hand: the end of its scope must join a and c.
        EXPECT_EQ(Walk(list), "abc");
    }
    EXPECT_EQ(Walk(list), "ac");
    c.Remove(list);
    a.Remove(list);
}

} // namespace
