// Copying and cutting the selection to the clipboard: the object stream of every selected object
// with its card, the image data of a lone image, objects of a stack that refuses script access,
// clipboards that refuse, the objects a cut deletes, and running out of memory. The object stream
// writer and the image encoder are recording doubles here (they come first at link time).

#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/clipboard_double.h"
#include "tests/support/test_text.h"

namespace {

// The stream the writer double makes: "label@card" per object, ";" between them.
struct TestWriter
{
    std::string bytes;
};

// Declared ahead because the writer double calls it, while its body needs the Button and Image
// types defined further down.
std::string LabelOf(ZtObject* object);

bool s_encode_fails = false;
// One list for all objects and the stack, so that a test can check the order of events between
// them.
std::vector<std::string> s_log;

std::string Text(ZtDataRef data)
{
    return data != nullptr ? std::string(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)),
                                         ZtDataGetLength(data))
                           : std::string("(none)");
}

} // namespace

ZtObjectStreamWriter* ZtObjectStreamWriterCreate(bool)
{
    void* block;
    // The block is only a probe, freed at once: it gives creating a writer a point where an engine
    // allocation can fail, and the answer is then null.
    if (!ZtMemoryNew(16, block)) return nullptr;
    ZtMemoryDelete(block);
    return reinterpret_cast<ZtObjectStreamWriter*>(new TestWriter);
}

void ZtObjectStreamWriteObject(ZtObjectStreamWriter* writer, ZtObject* object, uint32_t part_id)
{
    auto* w = reinterpret_cast<TestWriter*>(writer);
    // The separator goes before every object but the first: "a@1002", then "b@1002", gives
    // "a@1002;b@1002".
    if (!w->bytes.empty()) w->bytes += ";";
    w->bytes += LabelOf(object) + "@" + std::to_string(part_id);
}

void ZtObjectStreamWriterFinish(ZtObjectStreamWriter* writer, ZtDataRef& r_data)
{
    auto* w = reinterpret_cast<TestWriter*>(writer);
    if (!ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(w->bytes.data()), uint32_t(w->bytes.size()),
                               r_data))
        r_data = nullptr;
    // The writer ends here whether or not the data could be made, so no caller may use it after
    // Finish.
    delete w;
}

bool ZtImage::EncodeData(ZtDataRef& r_data)
{
    // Cleared before anything can fail, so that a refused encoding leaves null rather than an old
    // reference.
    r_data = nullptr;
    if (s_encode_fails) return false;
    return ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>("PNG"), 3, r_data);
}

namespace {

class Stack : public ZtStack
{
public:
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        s_log.push_back("stack " + ZtTestText(ZtNameGetString(name)));
        return 10;
    }
    bool IsScriptAccessAllowed() const override { return allows_access; }
    bool allows_access = true;
};

// A control that leaves its card when deleted and logs its deletion.
template <typename Base, uint32_t kType> class Control : public Base
{
public:
    Control(const char* label, ZtCard* card) : label(label), m_card(card)
    {
        // Both kinds get the card as owner, but only those derived from ZtControl enter its list.
        // Base is a template parameter, so its members are reached through this->.
        this->SetOwner(card);
        if constexpr (kOnCard) card->AddObject(this);
    }
    // Logged apart from "deleted", since a deleted object is parked in the pool and freed only
    // later.
    ~Control() override { s_log.push_back(label + " freed"); }
    uint32_t GetType() const override { return kType; }
    uint32_t Message(ZtNameRef, ZtParameter*, bool, bool, bool) override { return 10; }
    bool Delete() override
    {
        s_log.push_back(label + " deleted");
        // The card must let go of the object before the base class parks it, or its list would
        // still name an object that the pool frees.
        if constexpr (kOnCard) m_card->RemoveChild(this);
        return ZtObject::Delete();
    }
    // Leaves the card it was on.
    void Unplace()
    {
        if constexpr (kOnCard) m_card->RemoveChild(this);
    }
    std::string label;

private:
    // Images are not controls in this build: they are not placed on the card.
    static constexpr bool kOnCard = std::is_base_of_v<ZtControl, Base>;
    // Not owned; the card must outlive the control for as long as Delete or Unplace may run.
    ZtCard* m_card;
};

using Button = Control<ZtControl, kZtChunkTypeButton>;
using Image = Control<ZtImage, kZtChunkTypeImage>;

std::string LabelOf(ZtObject* object)
{
    // The type number decides the cast, which is unchecked: in these tests the objects that answer
    // these two numbers are the aliases above.
    if (object->GetType() == kZtChunkTypeButton) return static_cast<Button*>(object)->label;
    if (object->GetType() == kZtChunkTypeImage) return static_cast<Image*>(object)->label;
    return "?";
}

class SelectionClipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        g_selection = &m_selection;
        g_undoList = &m_undo;
        g_clipboard = &m_clipboard;
        s_encode_fails = false;
        s_log.clear();
        m_stack = new Stack;
        m_card = new ZtCard;
        m_stack->AppendCard(m_card);
        // This id is the part after "@" in the expected streams.
        m_card->StoreId(1002);
    }
    void TearDown() override
    {
        m_selection.ClearQuiet();
        m_undo.FreeAll();
        // Parked objects go first, while their card still exists.
        ZtDeletionPoolDrain();
        for (ZtObject* object : m_owned) {
            // A button is still in the card's list and must leave it before it is freed; an image
            // never entered it.
            if (object->GetType() == kZtChunkTypeButton) static_cast<Button*>(object)->Unplace();
            delete object;
        }
        // The stack goes after the controls, because Unplace above still calls into its card.
        delete m_stack;
        ZtDeletionPoolFinalize();
        g_clipboard = nullptr;
        g_undoList = nullptr;
        g_selection = nullptr;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // Objects a test does not cut are freed by the fixture.
    template <typename T> T* Make(const char* label)
    {
        // Making an object does not register it. A test adds it to m_owned unless it cuts it: the
        // pool frees a cut object, and deleting it again in TearDown would free it twice.
        T* object = new T(label, m_card);
        return object;
    }
    void Select(const std::vector<ZtObject*>& objects)
    {
        for (ZtObject* object : objects)
            ASSERT_TRUE(m_selection.Add(object, false));
    }
    std::string Result() const { return ZtTestText(static_cast<ZtStringRef>(g_resultVariable->GetValueRef())); }

    ZtSelection m_selection;
    ZtUndoList m_undo;
    ZtTestClipboard m_clipboard;
    Stack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    std::vector<ZtObject*> m_owned;
};

TEST_F(SelectionClipboard, CopyPutsTheObjectStreamAndALoneImageOnTheClipboard)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> buttons, images;
        const char *objects, *image;
    };
    const Case cases[] = {
        {"two buttons", {"a", "b"}, {}, "a@1002;b@1002", "(none)"},
        {"a lone image", {}, {"i"}, "i@1002", "PNG"},
        {"an image with a button", {"a"}, {"i"}, "a@1002;i@1002", "(none)"},
    };
    // Buttons are made before images, so the mixed case selects "a" first and the stream reads
    // "a@1002;i@1002".
    for (const Case& c : cases) {
        std::vector<ZtObject*> objects;
        for (const char* label : c.buttons)
            objects.push_back(Make<Button>(label));
        for (const char* label : c.images)
            objects.push_back(Make<Image>(label));
        m_owned.insert(m_owned.end(), objects.begin(), objects.end());
        // The objects of the case before live on until TearDown, so they have to be deselected or
        // they would be copied again.
        m_selection.ClearQuiet();
        Select(objects);
        // Text put there beforehand makes the later check on has_text prove that Copy clears the
        // clipboard.
        m_clipboard.SetText("old");
        EXPECT_TRUE(m_selection.Copy()) << c.what;
        EXPECT_EQ(Text(m_clipboard.objects), c.objects) << c.what;
        EXPECT_EQ(Text(m_clipboard.image), c.image) << c.what;
        EXPECT_FALSE(m_clipboard.has_text) << "the clipboard is cleared first";
        EXPECT_EQ(m_clipboard.lock_depth, 0);
        EXPECT_EQ(Result(), "");
        EXPECT_FALSE(m_selection.IsEmpty()) << "a copy keeps the selection";
    }
    EXPECT_TRUE(s_log.empty());
}

TEST_F(SelectionClipboard, CutDeletesTheObjectsOnceTheClipboardTookThem)
{
    // Neither object goes into m_owned: the cut hands both to the pool.
    Button* a = Make<Button>("a");
    Image* i = Make<Image>("i");
    Select({a, i});
    EXPECT_TRUE(m_selection.Cut());
    EXPECT_EQ(Text(m_clipboard.objects), "a@1002;i@1002");
    EXPECT_TRUE(m_selection.IsEmpty());
    // The objects are deleted in the order of selection, and the stack hears of the change once,
    // after the last one.
    EXPECT_EQ(s_log, (std::vector<std::string>{"a deleted", "i deleted", "stack selectedObjectChanged"}));
    // Parked, and freed when the pool is drained.
    s_log.clear();
    ZtDeletionPoolDrain();
    EXPECT_EQ(s_log, (std::vector<std::string>{"a freed", "i freed"}));
}

TEST_F(SelectionClipboard, NothingIsDeletedWhenTheClipboardRefuses)
{
    struct Case
    {
        const char* what;
        bool refuse_lock, refuse_writes, encode_fails;
        bool answer;
        const char* result;
    };
    // Of these cases only the refused lock makes Cut answer false. When writing or encoding fails,
    // it answers true and the result carries the message, so a caller must look at both.
    const Case cases[] = {
        {"lock refused", true, false, false, false, ""},
        {"writes refused", false, true, false, true, "can't write to clipboard"},
        {"image without encoding", false, false, true, true, "can't write to clipboard"},
    };
    for (const Case& c : cases) {
        Image* i = Make<Image>("i");
        m_owned.push_back(i);
        m_selection.ClearQuiet();
        Select({i});
        // The second and third cases expect the same message; without the reset the third could
        // pass on what the second left.
        g_resultVariable->SetValue(kZtEmptyString);
        m_clipboard.refuse_lock = c.refuse_lock;
        m_clipboard.refuse_writes = c.refuse_writes;
        s_encode_fails = c.encode_fails;
        s_log.clear();
        EXPECT_EQ(m_selection.Cut(), c.answer) << c.what;
        EXPECT_EQ(Result(), c.result) << c.what;
        EXPECT_TRUE(s_log.empty()) << c.what;
        EXPECT_TRUE(m_selection.Contains(i)) << c.what;
        EXPECT_EQ(m_clipboard.lock_depth, 0) << c.what;
    }
}

TEST_F(SelectionClipboard, ObjectsOfAProtectedStackStayOutAndStay)
{
    Button* a = Make<Button>("a");
    m_owned.push_back(a);
    Select({a});
    // Access is withdrawn after selecting, so the refusal comes from Cut and not from Add.
    m_stack->allows_access = false;
    EXPECT_FALSE(m_selection.Cut()) << "nothing went in";
    EXPECT_EQ(Result(), "can't cut object (stack is password protected)");
    // The clipboard is not even locked when no object may go in.
    EXPECT_EQ(m_clipboard.locks, 0);
    EXPECT_TRUE(s_log.empty());
    EXPECT_TRUE(m_selection.Contains(a));

    m_selection.ClearQuiet();
    EXPECT_FALSE(m_selection.Copy()) << "an empty selection";
}

TEST_F(SelectionClipboard, CopyFailsCleanlyWhenMemoryRunsOut)
{
    Image* i = Make<Image>("i");
    m_owned.push_back(i);
    Select({i});
    // The callback answers whether the copy got through, and the lock must be balanced after each
    // try, failed or not.
    uint64_t failures = ZtTestFailEachAllocation([&] {
        bool copied = m_selection.Copy();
        EXPECT_EQ(m_clipboard.lock_depth, 0);
        return copied;
    });
    EXPECT_GE(failures, 2u) << "the stream and the image data";
    EXPECT_EQ(Text(m_clipboard.image), "PNG");
}

} // namespace
