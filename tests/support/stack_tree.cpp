// A small tree of real stacks, cards and controls, with the engine's dispatcher pointing at it.

#include "tests/support/stack_tree.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Both references made here are released here. A failed expectation is reported but does not stop
// the function.
void StoreName(ZtObject* object, const char* name)
{
    ZtStringRef text = ZtTestString(name);
    ZtNameRef made = nullptr;
    EXPECT_TRUE(ZtNameCreate(text, made));
    ZtValueRelease(text);
    object->StoreName(made);
    ZtValueRelease(made);
}

} // namespace

ZtTestStackTree::ZtTestStackTree()
{
    EXPECT_TRUE(ZtEngineCreateNames());
    // The previous result variable and dispatcher are kept so that the destructor can put them
    // back; trees that overlap must therefore end in reverse order of creation.
    m_saved_result = g_resultVariable;
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    m_saved_dispatcher = g_dispatcher;
    g_dispatcher = &dispatcher;
}

ZtTestStackTree::~ZtTestStackTree()
{
    // Cleared before the dispatcher closes, so that neither global is left pointing at a stack
    // that goes with the tree.
    g_defaultStack = nullptr;
    g_staticDefaultStack = nullptr;
    // Closed explicitly because the member's own destructor runs only after this body, when the
    // names are released and the globals restored. Here the objects still go away with the tree's
    // dispatcher and result variable in place.
    dispatcher.Close();
    g_dispatcher = m_saved_dispatcher;
    delete g_resultVariable;
    g_resultVariable = m_saved_result;
    ZtEngineReleaseNames();
}

// Only the stack itself takes `first_id`; cards and controls get the ids passed to their own
// calls, and nothing here checks them for duplicates. The stack becomes the default only if there
// is none yet, so later stacks leave the first in place.
ZtStack* ZtTestStackTree::AddStack(const char* name, uint32_t first_id)
{
    auto* stack = new ZtStack;
    StoreName(stack, name);
    stack->StoreId(first_id);
    EXPECT_TRUE(dispatcher.AddMainStack(stack));
    if (g_defaultStack == nullptr) g_defaultStack = stack;
    return stack;
}

ZtCard* ZtTestStackTree::AddCard(ZtStack* stack, uint32_t id, const char* name)
{
    auto* card = new ZtCard;
    StoreName(card, name);
    stack->AppendCard(card);
    card->StoreId(id);
    return card;
}

// A container that is not a group is cast to a card unchecked, so it must be one of the two.
void ZtTestStackTree::PlaceControl(ZtObject* container, ZtControl* control, uint32_t id, const char* name)
{
    StoreName(control, name);
    control->StoreId(id);
    if (container->GetType() == kZtChunkTypeGroup) {
        // A group takes the control by itself; the owner, stack and card steps below are for
        // controls directly on a card.
        static_cast<ZtGroup*>(container)->AppendControl(control);
        return;
    }
    auto* card = static_cast<ZtCard*>(container);
    control->SetOwner(card);
    // The control goes into the stack's list as well as onto the card, so the card must already
    // belong to a stack, as one from AddCard does.
    card->GetStack()->AppendControl(control);
    EXPECT_TRUE(card->AddObject(control));
}

ZtField* ZtTestStackTree::AddField(ZtObject* container, uint32_t id, const char* name, const char* text)
{
    // Placed before the text is set, so the field already has its name, id and container when
    // SetText runs.
    ZtField* field = Place(container, new ZtField, id, name);
    ZtStringRef string = ZtTestString(text);
    EXPECT_TRUE(field->SetText(nullptr, string, false));
    ZtValueRelease(string);
    return field;
}

ZtButton* ZtTestStackTree::AddButton(ZtObject* container, uint32_t id, const char* name, const char* text)
{
    ZtButton* button = Place(container, new ZtButton, id, name);
    ZtStringRef string = ZtTestString(text);
    ZtExecContext context;
    button->SetText(context, string);
    ZtValueRelease(string);
    return button;
}

// The group returned can itself be the container of a later call, which is how nested groups are
// built.
ZtGroup* ZtTestStackTree::AddGroup(ZtObject* container, uint32_t id, const char* name)
{
    return Place(container, new ZtGroup, id, name);
}
