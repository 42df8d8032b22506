// Behaviors (parent scripts): one ZtBehavior record per distinct reference (object id and stack
// name) in a global hash table, one ZtBehaviorUse per object that uses it, the chain of uses up the
// behavior chain, and each using object's own copies of the behavior script's script locals. The
// object layer resolves references to objects and runs the handlers; it reaches an object's script
// and its own behavior record through the table it installs here.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtHandlerList;
class ZtVariable;
class ZtBehaviorUse;

class ZtBehavior
{
public:
    // Nothing when the object is already the resolved one; otherwise records it, clears the
    // unresolvable flag and marks the object as serving as a behavior.
    void Resolve(ZtObject* object);
    void MarkUnresolvable() { m_unresolvable = 1; }
    bool IsUnresolvable() const { return m_unresolvable != 0; }
    uint32_t GetObjectId() const { return m_object_id; }
    ZtNameRef GetStackName() const { return m_stack_name; }
    ZtObject* GetObject() const { return m_object; }
    ZtBehaviorUse* GetFirstUse() const { return m_first_use; }

    // Unlinks the use; the record leaves the table and is freed with its last use.
    void RemoveUse(ZtBehaviorUse* use);
    // Rebuilds the chain of every use; false when memory runs out.
    bool RebuildChains();

    // The record's links and state, kept by the table's functions.
    ZtBehavior* m_next = nullptr;
    uint32_t m_hash = 0;
    uint32_t m_object_id = 0;
    ZtNameRef m_stack_name = nullptr;
    ZtObject* m_object = nullptr;
    uint8_t m_unresolvable = 0;
    ZtBehaviorUse* m_first_use = nullptr;
    ZtBehaviorUse* m_last_use = nullptr;
};

class ZtBehaviorUse
{
public:
    // A new use of the same behavior for another object, with a copy of the whole parent chain;
    // null and no change when memory runs out.
    ZtBehaviorUse* Clone(ZtObject* referring);
    // Unlinks and frees the use, its script local copies and its parent use (each the same way).
    void Release();

    ZtBehavior* GetBehavior() const { return m_behavior; }
    ZtBehaviorUse* GetParentUse() const { return m_parent_use; }
    ZtObject* GetReferringObject() const { return m_referring; }
    ZtBehaviorUse* GetNextUse() const { return m_next_use; }

    // The use's copy of script local `index` of the behavior object's script, made (with every
    // other copy) on first access; null when there is none or memory runs out.
    ZtVariable* GetScriptLocal(uint32_t index);
    uint32_t GetScriptLocalCount() const { return m_local_count; }
    // Releases the parent use; when the behavior is resolved and its object has a behavior of its
    // own, makes a use of that for the same referring object and rebuilds its chain in turn. A
    // chain that would come back to the referring object or to an object already in it stops
    // there, and the behavior that closes the loop is marked unresolvable. False when memory runs
    // out.
    bool RebuildChain();
    void ReleaseLocals();

    // A new use, linked nowhere yet; null when memory runs out. LinkAtHead puts it first among the
    // behavior's uses.
    static ZtBehaviorUse* Create(ZtBehavior* behavior, ZtObject* referring);
    void LinkAtHead();

    // The use's links and copies, kept by the table's functions.
    ZtBehaviorUse* m_next_use = nullptr;
    ZtBehaviorUse* m_previous_use = nullptr;
    ZtBehaviorUse* m_parent_use = nullptr;
    ZtBehavior* m_behavior = nullptr;
    ZtObject* m_referring = nullptr;
    uint32_t m_local_count = 0;
    ZtVariable** m_locals = nullptr;

private:
    struct ChainLink;
    bool RebuildChainFrom(const ChainLink* seen);
};

// What the behavior table needs of the object layer.
struct ZtBehaviorObjectLayer
{
    // The object's compiled script, or null.
    ZtHandlerList* (*get_handler_list)(ZtObject* object);
    // The record of the object's own parent-script use, or null.
    ZtBehavior* (*get_behavior)(ZtObject* object);
    // Sets or clears the object's serves-as-behavior mark (and marks its stacks as holding behavior
    // objects when set).
    void (*set_serving)(ZtObject* object, bool serving);
    // The stack the object belongs to, or null.
    ZtObject* (*get_stack)(ZtObject* object);
};
// Installs the table (kept by pointer); null goes back to the default, which knows no scripts, no
// behaviors of behavior objects and no stacks.
void ZtBehaviorSetObjectLayer(const ZtBehaviorObjectLayer* layer);

// Finds or creates the record for (object id, stack name; names differing only in case share one)
// and a new use of it for the referring object, linked first. Null, with the table unchanged, when
// memory runs out.
ZtBehaviorUse* ZtBehaviorAcquire(ZtObject* referring, uint32_t object_id, ZtNameRef stack_name);
// The record whose resolved object is the object, or null.
ZtBehavior* ZtBehaviorFindByObject(ZtObject* object);
// After the behavior object's script was compiled again: every use keeps its copies, moved to the
// new index the map gives (-1: dropped and freed); new positions get fresh copies named like the
// script local with the new initial value. `count` is the new number of script locals; the map has
// one entry per old copy.
void ZtBehaviorRemapLocals(ZtObject* object, const int32_t* index_map, ZtValueRef const* initial_values,
                           uint32_t count);
// Frees the script local copies of every use of the record served by the object.
void ZtBehaviorReleaseLocals(ZtObject* object);
// The record served by the object forgets it; every use frees its copies; the record stays.
void ZtBehaviorUnresolve(ZtObject* object);
// ZtBehaviorUnresolve for every record whose object belongs to the stack.
void ZtBehaviorUnresolveStack(ZtObject* stack);
// Frees the bucket array; the table is made again on the next acquire.
void ZtBehaviorFinalize();

// The table's size, for tests and diagnostics: buckets (0 before the first acquire) and records.
uint32_t ZtBehaviorTableGetBucketCount();
uint32_t ZtBehaviorTableGetCount();
// The hash of a reference.
uint32_t ZtBehaviorHash(uint32_t object_id, ZtNameRef stack_name);
