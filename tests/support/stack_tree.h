// A small tree of real objects for tests of scripts that name them:
//   ZtTestStackTree   a dispatcher installed as the engine's while the tree lives, its main stacks
//                     (the first becomes the default stack), their cards, and buttons, fields and
//                     groups placed on a card or inside a group; deleted with the tree.
#pragma once

#include <cstdint>

#include "engine/objects/dispatcher.h"

class ZtButton;
class ZtCard;
class ZtControl;
class ZtField;
class ZtGroup;
class ZtStack;
class ZtVariable;

class ZtTestStackTree
{
public:
    ZtTestStackTree();
    ~ZtTestStackTree();

    // A new main stack; its cards and controls take their ids from `first_id` on.
    ZtStack* AddStack(const char* name, uint32_t first_id = 1000);
    ZtCard* AddCard(ZtStack* stack, uint32_t id, const char* name);
    // Places a control, owned by the tree from then on, on the card or inside the group.
    template <typename T> T* Place(ZtObject* container, T* control, uint32_t id, const char* name)
    {
        PlaceControl(container, control, id, name);
        return control;
    }
    // A field holding the text (UTF-8), and a button labelled with it.
    ZtField* AddField(ZtObject* container, uint32_t id, const char* name, const char* text = "");
    ZtButton* AddButton(ZtObject* container, uint32_t id, const char* name, const char* text = "");
    ZtGroup* AddGroup(ZtObject* container, uint32_t id, const char* name);

    ZtDispatcher dispatcher;

private:
    void PlaceControl(ZtObject* container, ZtControl* control, uint32_t id, const char* name);

    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtVariable* m_saved_result = nullptr;
};
