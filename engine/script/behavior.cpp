// The behavior table, behavior uses and their chains, and the per-user copies of script locals.

#include "engine/script/behavior.h"

#include <new>

#include "engine/script/handler_list.h"
#include "engine/script/variable.h"

// Record links for the table's own bookkeeping.
struct ZtBehaviorTableAccess
{
    static ZtBehavior* Next(ZtBehavior* record) { return record->m_next; }
    // The address of the link is returned, not the record it leads to, so RemoveFromTable can
    // overwrite whichever pointer leads to the record it takes out, be it the bucket head or an
    // earlier record's m_next.
    static ZtBehavior** NextSlot(ZtBehavior* record) { return &record->m_next; }
    static void SetNext(ZtBehavior* record, ZtBehavior* next) { record->m_next = next; }
    static uint32_t Hash(ZtBehavior* record) { return record->m_hash; }
};

namespace {

// The first size and also the smallest. A slot is hash & (count - 1), which needs a power of two;
// doubling and halving from 1024 keeps that true.
constexpr uint32_t kInitialBuckets = 1024;

struct Table
{
    // Null until the first acquire, with bucket_count 0 beside it, so loops over the buckets
    // simply do nothing before then.
    ZtBehavior** buckets = nullptr;
    uint32_t bucket_count = 0;
    uint32_t count = 0;
};
Table g_table;

ZtHandlerList* NoHandlerList(ZtObject*)
{
    return nullptr;
}
ZtBehavior* NoBehavior(ZtObject*)
{
    return nullptr;
}
void NoMark(ZtObject*, bool) {}
ZtObject* NoStack(ZtObject*)
{
    return nullptr;
}

const ZtBehaviorObjectLayer kDefaultLayer = {NoHandlerList, NoBehavior, NoMark, NoStack};
// Kept non-null: ZtBehaviorSetObjectLayer puts the default back when given null, so the calls
// through it need no test.
const ZtBehaviorObjectLayer* g_layer = &kDefaultLayer;

// A caller that recovers from running out of memory takes the pending error and drops it.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Raw memory plus placement new, so the members get their default values from the class.
// DeleteRecord is the matching release: it runs the destructor by hand before giving the block
// back.
template <typename T> T* NewRecord()
{
    void* block;
    if (!ZtMemoryNew(sizeof(T), block)) return nullptr;
    return new (block) T;
}

template <typename T> void DeleteRecord(T* record)
{
    if (record == nullptr) return;
    record->~T();
    ZtMemoryDelete(record);
}

// The new array is used as empty buckets without any clearing here, so the code relies on
// ZtMemoryNewArray handing out null entries. On failure an error is left pending for the caller.
bool AllocateBuckets(uint32_t count, ZtBehavior**& r_buckets)
{
    void* block;
    if (!ZtMemoryNewArray(count, sizeof(ZtBehavior*), block)) return false;
    r_buckets = static_cast<ZtBehavior**>(block);
    return true;
}

// Moves every record into `buckets` of `count` entries and makes them the table's.
void Rehash(ZtBehavior** buckets, uint32_t count)
{
    for (uint32_t i = 0; i < g_table.bucket_count; ++i) {
        ZtBehavior* record = g_table.buckets[i];
        while (record != nullptr) {
            // The link is read first because pushing the record onto its new bucket overwrites
            // m_next.
            ZtBehavior* next = ZtBehaviorTableAccess::Next(record);
            uint32_t slot = ZtBehaviorTableAccess::Hash(record) & (count - 1);
            ZtBehaviorTableAccess::SetNext(record, buckets[slot]);
            buckets[slot] = record;
            record = next;
        }
    }
    ZtMemoryDeleteArray(g_table.buckets);
    g_table.buckets = buckets;
    g_table.bucket_count = count;
}

// Takes the record out of its bucket, halving the bucket array when it has become sparse.
void RemoveFromTable(ZtBehavior* record)
{
    uint32_t hash = ZtBehaviorTableAccess::Hash(record);
    ZtBehavior** slot = &g_table.buckets[hash & (g_table.bucket_count - 1)];
    while (*slot != nullptr && *slot != record)
        slot = ZtBehaviorTableAccess::NextSlot(*slot);
    if (*slot == nullptr) return;
    *slot = ZtBehaviorTableAccess::Next(record);
    g_table.count--;
    // Halving starts below 5/16 full because of the integer division: with 2048 buckets, 639
    // records give 10224 / 2048 = 4 and halve, 640 give 5 and do not. Growth needs a full table,
    // so a count that hovers near one size does not make the array flip back and forth.
    if (g_table.bucket_count > kInitialBuckets && 16 * g_table.count / g_table.bucket_count <= 4) {
        ZtBehavior** halved;
        // Without memory for the smaller array the table simply stays as large as it is.
        if (AllocateBuckets(g_table.bucket_count / 2, halved))
            Rehash(halved, g_table.bucket_count / 2);
        else
            DropPendingError();
    }
}

} // namespace

void ZtBehaviorSetObjectLayer(const ZtBehaviorObjectLayer* layer)
{
    g_layer = layer != nullptr ? layer : &kDefaultLayer;
}

uint32_t ZtBehaviorHash(uint32_t object_id, ZtNameRef stack_name)
{
    uint8_t bytes[8];
    // The key's address stands for the name, so names differing only in case hash alike. The hash
    // therefore holds only within one run of the program and must not be stored.
    uint32_t key = uint32_t(reinterpret_cast<uintptr_t>(ZtNameGetCaselessSearchKey(stack_name)));
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(object_id >> (8 * i));
        bytes[4 + i] = uint8_t(key >> (8 * i));
    }
    uint32_t hash = 0;
    for (uint8_t byte : bytes) {
        // Each byte is sign-extended before it is added: 0xFF adds 0xFFFFFFFF, not 255. The
        // multiplications are the shift-and-add steps of a one-at-a-time hash, 1025 being 1 + (1
        // << 10).
        hash += uint32_t(int32_t(int8_t(byte)));
        hash *= 1025;
        hash ^= hash >> 6;
    }
    hash *= 9;
    hash ^= hash >> 11;
    hash *= 32769;
    return hash;
}

uint32_t ZtBehaviorTableGetBucketCount()
{
    return g_table.bucket_count;
}

uint32_t ZtBehaviorTableGetCount()
{
    return g_table.count;
}

// ---- Records.

void ZtBehavior::Resolve(ZtObject* object)
{
    if (object == m_object) return;
    if (m_object != nullptr) g_layer->set_serving(m_object, false);
    m_object = object;
    m_unresolvable = 0;
    if (object != nullptr) g_layer->set_serving(object, true);
}

void ZtBehavior::RemoveUse(ZtBehaviorUse* use)
{
    if (use->m_previous_use != nullptr)
        use->m_previous_use->m_next_use = use->m_next_use;
    else
        m_first_use = use->m_next_use;
    if (use->m_next_use != nullptr)
        use->m_next_use->m_previous_use = use->m_previous_use;
    else
        m_last_use = use->m_previous_use;
    use->m_next_use = use->m_previous_use = nullptr;
    // While another use remains, the record stays. After the last one it leaves the table, its
    // object loses the serving mark, and the record frees itself, so neither this function nor its
    // caller may touch the record afterwards.
    if (m_first_use != nullptr) return;
    RemoveFromTable(this);
    if (m_object != nullptr) g_layer->set_serving(m_object, false);
    ZtValueRelease(m_stack_name);
    DeleteRecord(this);
}

bool ZtBehavior::RebuildChains()
{
    for (ZtBehaviorUse* use = m_first_use; use != nullptr; use = use->m_next_use)
        if (!use->RebuildChain()) return false;
    return true;
}

ZtBehaviorUse* ZtBehaviorAcquire(ZtObject* referring, uint32_t object_id, ZtNameRef stack_name)
{
    if (g_table.buckets == nullptr) {
        if (!AllocateBuckets(kInitialBuckets, g_table.buckets)) return nullptr;
        g_table.bucket_count = kInitialBuckets;
    }
    uint32_t hash = ZtBehaviorHash(object_id, stack_name);
    ZtBehavior* record = g_table.buckets[hash & (g_table.bucket_count - 1)];
    // The stored hash is compared first to skip most strangers cheaply; the id and the caseless
    // name then decide, since different references can share a hash.
    while (record != nullptr && !(record->m_hash == hash && record->m_object_id == object_id &&
                                  ZtNameIsEqualToCaseless(record->m_stack_name, stack_name)))
        record = record->m_next;
    if (record != nullptr) {
        ZtBehaviorUse* use = ZtBehaviorUse::Create(record, referring);
        if (use != nullptr) use->LinkAtHead();
        return use;
    }
    // A new record enters the table together with its first use; nothing changes until all three
    // allocations (record, use, a grown bucket array) succeeded.
    record = NewRecord<ZtBehavior>();
    if (record == nullptr) return nullptr;
    ZtBehaviorUse* use = ZtBehaviorUse::Create(record, referring);
    ZtBehavior** grown = nullptr;
    if (use == nullptr ||
        (g_table.count == g_table.bucket_count && !AllocateBuckets(g_table.bucket_count * 2, grown))) {
        DeleteRecord(use);
        DeleteRecord(record);
        return nullptr;
    }
    // Growing comes before the slot is computed, because the mask changes with the bucket count.
    // The new record is not in the table yet, so Rehash does not move it.
    if (grown != nullptr) Rehash(grown, g_table.bucket_count * 2);
    record->m_hash = hash;
    record->m_object_id = object_id;
    record->m_stack_name = ZtRetain(stack_name);
    uint32_t slot = hash & (g_table.bucket_count - 1);
    record->m_next = g_table.buckets[slot];
    g_table.buckets[slot] = record;
    g_table.count++;
    use->LinkAtHead();
    return use;
}

ZtBehavior* ZtBehaviorFindByObject(ZtObject* object)
{
    // Unresolved records hold a null object, so a null argument would match the first of them. The
    // table is hashed by reference, not by object, hence the walk through all buckets.
    if (object == nullptr) return nullptr;
    for (uint32_t i = 0; i < g_table.bucket_count; ++i)
        for (ZtBehavior* record = g_table.buckets[i]; record != nullptr; record = record->m_next)
            if (record->m_object == object) return record;
    return nullptr;
}

void ZtBehaviorReleaseLocals(ZtObject* object)
{
    ZtBehavior* record = ZtBehaviorFindByObject(object);
    if (record == nullptr) return;
    for (ZtBehaviorUse* use = record->m_first_use; use != nullptr; use = use->m_next_use)
        use->ReleaseLocals();
}

void ZtBehaviorUnresolve(ZtObject* object)
{
    ZtBehavior* record = ZtBehaviorFindByObject(object);
    if (record == nullptr) return;
    ZtBehaviorReleaseLocals(object);
    record->m_object = nullptr;
    g_layer->set_serving(object, false);
}

void ZtBehaviorUnresolveStack(ZtObject* stack)
{
    // The steps of ZtBehaviorUnresolve are repeated here on the record at hand, which avoids a
    // fresh search of the whole table for each match. Records without an object are skipped before
    // the layer is asked for a stack.
    for (uint32_t i = 0; i < g_table.bucket_count; ++i)
        for (ZtBehavior* record = g_table.buckets[i]; record != nullptr; record = record->m_next)
            if (record->m_object != nullptr && g_layer->get_stack(record->m_object) == stack) {
                for (ZtBehaviorUse* use = record->m_first_use; use != nullptr; use = use->m_next_use)
                    use->ReleaseLocals();
                g_layer->set_serving(record->m_object, false);
                record->m_object = nullptr;
            }
}

void ZtBehaviorFinalize()
{
    // Just the array is freed and no record is visited, so uses have to be released beforehand:
    // RemoveFromTable indexes the array without a null test.
    ZtMemoryDeleteArray(g_table.buckets);
    g_table = Table();
}

// ---- Uses.

struct ZtBehaviorUse::ChainLink
{
    // One step of the chain being built. The links live on the stack of the recursive
    // RebuildChainFrom calls, so the path seen so far costs no allocation.
    ZtObject* object;
    const ChainLink* up;
};

ZtBehaviorUse* ZtBehaviorUse::Create(ZtBehavior* behavior, ZtObject* referring)
{
    ZtBehaviorUse* use = NewRecord<ZtBehaviorUse>();
    if (use == nullptr) return nullptr;
    use->m_behavior = behavior;
    use->m_referring = referring;
    return use;
}

void ZtBehaviorUse::LinkAtHead()
{
    m_next_use = m_behavior->m_first_use;
    m_previous_use = nullptr;
    if (m_next_use != nullptr)
        m_next_use->m_previous_use = this;
    else
        m_behavior->m_last_use = this;
    m_behavior->m_first_use = this;
}

ZtBehaviorUse* ZtBehaviorUse::Clone(ZtObject* referring)
{
    ZtBehaviorUse* use = Create(m_behavior, referring);
    if (use == nullptr) return nullptr;
    // The parent chain is copied before this use is linked. If that fails, the new use is in no
    // list yet and can be deleted directly.
    if (m_parent_use != nullptr) {
        use->m_parent_use = m_parent_use->Clone(referring);
        if (use->m_parent_use == nullptr) {
            DeleteRecord(use);
            return nullptr;
        }
    }
    use->LinkAtHead();
    return use;
}

void ZtBehaviorUse::ReleaseLocals()
{
    for (uint32_t i = 0; i < m_local_count; ++i)
        delete m_locals[i];
    ZtMemoryDeleteArray(m_locals);
    m_locals = nullptr;
    m_local_count = 0;
}

void ZtBehaviorUse::Release()
{
    // The parent is remembered first because this use is freed before the parent's turn. RemoveUse
    // has to run before DeleteRecord since it reads the use's links, and it may free the behavior
    // record too.
    ZtBehaviorUse* parent = m_parent_use;
    m_parent_use = nullptr;
    ReleaseLocals();
    m_behavior->RemoveUse(this);
    DeleteRecord(this);
    if (parent != nullptr) parent->Release();
}

ZtVariable* ZtBehaviorUse::GetScriptLocal(uint32_t index)
{
    if (m_locals == nullptr) {
        ZtObject* object = m_behavior->m_object;
        ZtHandlerList* list = object != nullptr ? g_layer->get_handler_list(object) : nullptr;
        if (list == nullptr || list->GetScriptLocalCount() == 0) return nullptr;
        uint32_t count = list->GetScriptLocalCount();
        void* block;
        if (!ZtMemoryNewArray(count, sizeof(ZtVariable*), block)) {
            DropPendingError();
            return nullptr;
        }
        m_locals = static_cast<ZtVariable**>(block);
        m_local_count = count;
        // Copies are made in list order, so index i matches the script's i-th local. A copy that
        // cannot be created leaves a null slot and the others are still made.
        uint32_t i = 0;
        for (ZtVariable* local = list->GetScriptLocals(); local != nullptr && i < count;
             local = local->GetNext(), ++i) {
            m_locals[i] = ZtVariable::Create(local->GetName());
            if (m_locals[i] == nullptr) continue;
            ZtValueRef initial = list->GetScriptLocalInitialValue(uint16_t(i));
            if (initial != nullptr) m_locals[i]->SetValue(initial);
        }
    }
    return index < m_local_count ? m_locals[index] : nullptr;
}

bool ZtBehaviorUse::RebuildChain()
{
    return RebuildChainFrom(nullptr);
}

// Example: object A uses B, B's own behavior is C, and C's is B again. The use of B makes a use of
// C and passes a link holding B; there the next object is B, found through the link, so B's record
// is marked unresolvable and the chain ends at C. A next behavior that is not resolved yet still
// gets a use, whose own rebuild stops at once for lack of an object.
bool ZtBehaviorUse::RebuildChainFrom(const ChainLink* seen)
{
    if (m_parent_use != nullptr) {
        m_parent_use->Release();
        m_parent_use = nullptr;
    }
    ZtObject* object = m_behavior->m_object;
    if (object == nullptr) return true;
    ZtBehavior* next = g_layer->get_behavior(object);
    if (next == nullptr) return true;
    // A chain that comes back to the referring object or to an object already in it would never end.
    ZtObject* next_object = next->m_object;
    bool loops = next_object != nullptr && (next_object == m_referring || next_object == object);
    for (const ChainLink* link = seen; link != nullptr && !loops; link = link->up)
        loops = link->object == next_object;
    if (loops) {
        next->MarkUnresolvable();
        return true;
    }
    ZtBehaviorUse* use = Create(next, m_referring);
    if (use == nullptr) return false;
    // Linked before the recursion because the failure path calls Release, which unlinks the use
    // from its behavior's list.
    use->LinkAtHead();
    ChainLink link{object, seen};
    if (!use->RebuildChainFrom(&link)) {
        use->Release();
        return false;
    }
    m_parent_use = use;
    return true;
}

void ZtBehaviorRemapLocals(ZtObject* object, const int32_t* index_map, ZtValueRef const* initial_values,
                           uint32_t count)
{
    ZtBehavior* record = ZtBehaviorFindByObject(object);
    if (record == nullptr) return;
    ZtHandlerList* list = g_layer->get_handler_list(object);
    for (ZtBehaviorUse* use = record->m_first_use; use != nullptr; use = use->m_next_use) {
        if (use->m_locals == nullptr) continue;
        void* block;
        if (!ZtMemoryNewArray(count, sizeof(ZtVariable*), block)) {
            // Without memory the copies go; they are made afresh on the next access.
            DropPendingError();
            use->ReleaseLocals();
            continue;
        }
        auto* moved = static_cast<ZtVariable**>(block);
        // Ownership of each old copy is settled here: it moves to its new slot or is deleted. When
        // two old indexes map to one slot, the first keeps it and the second is deleted, so
        // nothing leaks or is shared.
        for (uint32_t old = 0; old < use->m_local_count; ++old) {
            int32_t target = index_map[old];
            if (target >= 0 && uint32_t(target) < count && moved[target] == nullptr)
                moved[target] = use->m_locals[old];
            else
                delete use->m_locals[old];
        }
        // The script's list is walked in step with the slots, so slot i takes the name of the i-th
        // local. Slots that received an old copy keep its value and ignore the new initial value.
        ZtVariable* local = list != nullptr ? list->GetScriptLocals() : nullptr;
        for (uint32_t i = 0; i < count; ++i, local = local != nullptr ? local->GetNext() : nullptr) {
            if (moved[i] != nullptr || local == nullptr) continue;
            moved[i] = ZtVariable::Create(local->GetName());
            if (moved[i] != nullptr && initial_values != nullptr && initial_values[i] != nullptr)
                moved[i]->SetValue(initial_values[i]);
        }
        ZtMemoryDeleteArray(use->m_locals);
        use->m_locals = moved;
        use->m_local_count = count;
    }
}
