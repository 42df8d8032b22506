// Test doubles for chunk and property expressions, standing in for the object model, the Interface
// module's object lookups:
//   ZtTestTreeObject    an object of a given type, id, name and text in a small tree (stacks hold
//                       cards, cards and groups hold controls); its name (215) and id (219) are
//                       properties, and its custom properties are the object base's
//   ZtTestObjectTree    the tree's stacks, default stack and target, installed for its lifetime;
//                       the Interface lookups and the container operations work over it
// Text chunks inside containers are marked by the real text marking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/object.h"

class ZtTestTreeObject : public ZtObject
{
public:
    // Joins `owner`'s children (and is deleted with it) when one is given.
    ZtTestTreeObject(uint32_t type, uint32_t id, const char* name, ZtTestTreeObject* owner = nullptr);
    ~ZtTestTreeObject() override;

    uint32_t GetType() const override { return m_type; }
    // The tree's objects are not real stacks, cards or controls, so the object model's long ids
    // (which read the real classes) do not apply: an object's long id is its name.
    bool GetLongId(ZtStringRef& r_id) override { return ZtStringCopy(ZtNameGetString(GetName()), r_id); }
    bool GetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                     bool effective, ZtExecValue& r_value) override;
    bool SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                     bool effective, const ZtExecValue& value) override;

    uint32_t GetId() const { return m_id; }
    ZtTestTreeObject* GetTreeOwner() const { return m_owner; }
    const std::vector<ZtTestTreeObject*>& GetChildren() const { return m_children; }
    // The text of a field or button, as UTF-8.
    std::string text;
    // The current card of a stack, by position.
    uint32_t current_card = 0;

private:
    uint32_t m_type;
    uint32_t m_id;
    ZtTestTreeObject* m_owner;
    std::vector<ZtTestTreeObject*> m_children;
};

class ZtTestObjectTree
{
public:
    ZtTestObjectTree();
    // Deletes the stacks and their objects.
    ~ZtTestObjectTree();

    // A new main stack (the first one becomes the default stack).
    ZtTestTreeObject* AddStack(const char* name, uint32_t id = 1);
    ZtTestTreeObject* Add(ZtTestTreeObject* owner, uint32_t type, uint32_t id, const char* name,
                          const char* text = "");

    std::vector<ZtTestTreeObject*> stacks;
    ZtTestTreeObject* default_stack = nullptr;
    ZtObject* target = nullptr;
};
