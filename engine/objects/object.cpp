// The object base: identity, owner, name, script, flags, colours and patterns, the open count, the
// walk over objects, and the teardown order that takes an object out of every engine list.

#include "engine/objects/object.h"
#include "engine/script/behavior.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/pattern.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/group.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/tooltip.h"
#include "engine/objects/undo_list.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/parameter.h"
#include "engine/system/sockets.h"
#include "modules/widget/native_layer.h"

namespace {

// The index in the colour (pattern) array of `slot` among the set bits of `bits`.
uint32_t SlotIndex(uint32_t bits, uint32_t slot)
{
    // Counts the set bits below `slot`, which is where the slot's entry sits in an array packed in
    // slot order. With bits 0x25 (slots 0, 2 and 5) and slot 5 the mask is 0x1f, two bits remain,
    // and the index is 2. For a slot that is not set the result is the place where its entry has
    // to be inserted.
    return uint32_t(std::popcount(bits & ((1u << slot) - 1)));
}

void ForgetInScriptRing(ZtScriptListEntry* head, ZtObject* object)
{
    if (head == nullptr) return;
    ZtScriptListEntry* entry = head;
    // The ring has no end marker, so the walk stops on coming back to the head. Matching entries
    // stay linked and are merely blanked and marked, which keeps Next() valid here and the head
    // pointer usable for its owner.
    do {
        if (entry->object == object) {
            entry->object = nullptr;
            entry->removed = true;
        }
        entry = static_cast<ZtScriptListEntry*>(entry->Next());
    } while (entry != head);
}

template <typename T> bool InsertAt(T*& x_array, uint16_t count, uint32_t index, const T& value)
{
    void* block = x_array;
    // `count` is the number of elements before the insertion. The result goes to a local first, so
    // on failure the caller's pointer and elements are still the old ones.
    if (!ZtMemoryReallocate(block, sizeof(T) * (count + 1u), block)) return false;
    x_array = static_cast<T*>(block);
    // Elements are moved as raw bytes, so references held in them change place without being
    // counted. With count 3 and index 1, two elements move from places 1 and 2 to 2 and 3.
    std::memmove(x_array + index + 1, x_array + index, sizeof(T) * (count - index));
    x_array[index] = value;
    return true;
}

template <typename T> void RemoveAt(T*& x_array, uint16_t count, uint32_t index)
{
    // Needs index < count, with `count` taken before the removal. Nothing is released here, so a
    // caller whose element holds a reference must drop it first. With count 3 and index 0, two
    // elements move down.
    std::memmove(x_array + index, x_array + index + 1, sizeof(T) * (count - index - 1u));
    // The block keeps its size until the last element goes. Then it is freed and the pointer
    // nulled, so that an empty list has no array and a later InsertAt starts from null.
    if (count == 1) {
        ZtMemoryDeallocate(x_array);
        x_array = nullptr;
    }
}

void CatchPendingError()
{
    ZtErrorRef error;
    // For callers that carry on after a failure: the pending error is taken and dropped so that it
    // does not surface in later, unrelated work.
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

} // namespace

// ---- Visitors.

bool ZtObjectVisitor::OnObject(ZtObject*)
{
    // True lets the walk go on, so a visitor needs to override just the kinds it cares about.
    return true;
}
bool ZtObjectVisitor::OnControl(ZtObject* control)
{
    return OnObject(control);
}
bool ZtObjectVisitor::OnStack(ZtStack* stack)
{
    return OnObject(stack);
}
bool ZtObjectVisitor::OnCard(ZtCard* card)
{
    // A reinterpret_cast does not adjust the pointer, so this relies on the ZtObject part lying at
    // the very start of a card.
    return OnObject(reinterpret_cast<ZtObject*>(card));
}
bool ZtObjectVisitor::OnGroup(ZtObject* group)
{
    // Groups fall back in two steps, to OnControl and from there to OnObject, so an override of
    // OnControl sees groups as well.
    return OnControl(group);
}
bool ZtObjectVisitor::OnField(ZtObject* field)
{
    return OnControl(field);
}
bool ZtObjectVisitor::OnStyledText(ZtObject* styled_text)
{
    return OnObject(styled_text);
}
bool ZtObjectVisitor::OnWidget(ZtObject* widget)
{
    return OnControl(widget);
}

// ---- Lifecycle.

ZtObject::ZtObject()
{
    m_name = ZtRetain(kZtEmptyName);
    m_script = ZtRetain(kZtEmptyString);
    m_tooltip = ZtRetain(kZtEmptyString);
    m_deletion_pool = ZtDeletionPoolEnter();
}

// Members not assigned here keep their initialisers from the class. Registration 0 therefore means
// that the copy is in no id cache, and the behaviour use, native layer, font and pattern images
// are not carried over.
ZtObject::ZtObject(const ZtObject& source) : ZtDLList(source)
{
    m_owner = source.m_owner != nullptr ? source.m_owner : reinterpret_cast<ZtObject*>(g_defaultStack);
    m_name = ZtRetain(source.m_name);
    m_rectangle = source.m_rectangle;
    m_flags = source.m_flags;
    m_text_height = source.m_text_height;
    m_script = ZtRetain(source.m_script);
    m_tooltip = ZtRetain(source.m_tooltip);
    m_extra_flags = source.m_extra_flags;
    m_border_width = source.m_border_width;
    m_shadow_offset = source.m_shadow_offset;
    m_ink = source.m_ink;
    m_blend_level = source.m_blend_level;
    m_theme = source.m_theme;
    m_theme_class = source.m_theme_class;
    m_alternate_id = source.m_alternate_id;
    // The mask drops the bit for serving as a behaviour, since objects that use the source refer
    // to the source and not to this copy.
    m_misc = uint8_t(source.m_misc & kZtObjectMiscCopied);
    // The selected bit makes Close and the destructor take the object out of the selection, and
    // the copy has not been put there.
    m_state = source.m_state & ~kZtObjectStateSelected;
    // A part that cannot be copied for want of memory is left out rather than shared.
    if (source.m_color_count > 0) {
        void* colors;
        void* names;
        // The two arrays run in parallel, so colours are taken over only when both blocks could be
        // made. Until then the count stays 0 and the slot bits stay clear.
        if (ZtMemoryAllocateCopy(source.m_colors, sizeof(ZtColor) * source.m_color_count, colors)) {
            if (ZtMemoryAllocateCopy(source.m_color_names, sizeof(ZtStringRef) * source.m_color_count,
                                     names)) {
                m_colors = static_cast<ZtColor*>(colors);
                m_color_names = static_cast<ZtStringRef*>(names);
                m_color_count = source.m_color_count;
                // The low byte marks colour slots and the high byte pattern slots, and each half
                // is merged only once its array exists. If the source has 0x0105 and its colours
                // cannot be copied, the copy ends up with 0x0100 from the patterns alone.
                m_color_set = uint16_t(m_color_set | (source.m_color_set & 0x00ff));
                // The names were copied as raw pointers, so the copy needs a reference of its own
                // to each, which its destructor gives back.
                for (uint32_t i = 0; i < m_color_count; ++i)
                    if (m_color_names[i] != nullptr) ZtValueRetain(m_color_names[i]);
            } else {
                ZtMemoryDeallocate(colors);
                CatchPendingError();
            }
        } else {
            CatchPendingError();
        }
    }
    if (source.m_pattern_count > 0) {
        void* patterns;
        if (ZtMemoryAllocateCopy(source.m_patterns, sizeof(uint32_t) * source.m_pattern_count, patterns)) {
            m_patterns = static_cast<uint32_t*>(patterns);
            m_pattern_count = source.m_pattern_count;
            // Only pattern ids are copied. Their images are resolved when the copy is opened.
            m_color_set = uint16_t(m_color_set | (source.m_color_set & 0xff00));
        } else {
            CatchPendingError();
        }
    }
    ZtCustomPropertySet* sets = nullptr;
    if (source.m_property_sets != nullptr) {
        if (source.CopyPropertySets(sets))
            m_property_sets = sets;
        else
            CatchPendingError();
    }
    m_text_attribute_set = source.m_text_attribute_set;
    if (source.m_text_attributes != nullptr) {
        void* block;
        if (ZtMemoryNew(sizeof(ZtObjectTextAttributes), block)) {
            m_text_attributes = static_cast<ZtObjectTextAttributes*>(block);
            *m_text_attributes = *source.m_text_attributes;
            if (m_text_attributes->font_name != nullptr) ZtValueRetain(m_text_attributes->font_name);
        } else {
            // The attribute bits were copied before the block was made. They must not claim
            // attributes that have no block behind them.
            m_text_attribute_set = 0;
            CatchPendingError();
        }
    }
    m_deletion_pool = ZtDeletionPoolEnter();
}

ZtObject::~ZtObject()
{
    // Undoes nested opens one by one, so the step that reaches 0 runs the release work of Close.
    // The call names the base version because the derived part of the object is already gone at
    // this point.
    while (m_open_count > 0)
        ZtObject::Close();
    delete m_native_layer;
    FreeTextAttributes();
    DetachHandle();
    // A breakpoint on the object must not match whatever is made at its address later.
    ZtDebuggerClearBreakpoints(this);
    if (g_errorDialogObject == this) g_errorDialogObject = nullptr;
    // Close does the same when it ends the last open. This covers an object that was selected
    // without being open.
    if ((m_state & kZtObjectStateSelected) != 0 && g_selection != nullptr) g_selection->Remove(this);
    // The keyboard focus and the target must not stay with an object that is gone.
    if (g_focusedObject == this) g_focusedObject = nullptr;
    if (g_targetObject == this) g_targetObject = nullptr;
    // Nor may the menu and drag state.
    if (g_menuObject == this) g_menuObject = nullptr;
    if (g_openMenu == this) g_openMenu = nullptr;
    if (g_dragStartObject == this) g_dragStartObject = nullptr;
    // An object deleted without ever being opened may still be the source or the destination.
    if (g_dragSource == this) g_dragSource = nullptr;
    if (g_dragDestination == this) g_dragDestination = nullptr;
    // Its sockets close now; what their close tells it is cancelled with its other messages.
    ZtIOCloseSocketsOfObject(this);
    if (g_screen != nullptr) {
        g_screen->CancelMessages(this, nullptr, nullptr);
        // A move must not go on with an object that is gone.
        g_screen->StopMove(this, false);
    }
    ForgetInScriptRing(g_frontScripts, this);
    ForgetInScriptRing(g_backScripts, this);
    if (g_undoList != nullptr) g_undoList->RemoveObject(this);
    if (g_tooltip != nullptr) g_tooltip->ForgetTarget(this);

    ZtValueRelease(m_name);
    // The names must be released while their array still exists, as it is freed just below.
    for (uint32_t i = 0; i < m_color_count; ++i)
        ZtValueRelease(m_color_names[i]);
    ZtMemoryDeallocate(m_colors);
    ZtMemoryDeallocate(m_color_names);
    ZtValueRelease(m_script);
    FreeHandlerList();
    ZtMemoryDeallocate(m_patterns);
    FreePatternImages();
    ReleaseFont();
    DeletePropertySets();
    ZtValueRelease(m_tooltip);
    if (m_behavior_use != nullptr) m_behavior_use->Release();
    m_behavior_use = nullptr;
    // Objects that use this one as their behaviour find it unresolved from now on.
    if ((m_misc & kZtObjectMiscServesAsBehavior) != 0) ZtBehaviorUnresolve(this);
    ZtModeNoteObjectDestroyed(this);
    // The stack is sought through the owner and not with GetStack, which would answer the default
    // stack for an object without an owner. After Delete the bit is already clear and this step is
    // skipped.
    if ((m_registration & 0x80) != 0) {
        ZtStack* stack = m_owner != nullptr ? m_owner->GetStack() : nullptr;
        if (stack != nullptr) stack->RemoveFromIdCache(this);
        m_registration &= 0x7f;
    }
    // Matches the ZtDeletionPoolEnter that both constructors make.
    ZtDeletionPoolLeave(m_deletion_pool);
    m_deletion_pool = nullptr;
}

void ZtObject::FreeTextAttributes()
{
    if (m_text_attributes == nullptr) return;
    // The font name is the one counted reference in the block. Nulling the pointer afterwards
    // makes a second call harmless.
    if (m_text_attributes->font_name != nullptr) ZtValueRelease(m_text_attributes->font_name);
    ZtMemoryDelete(m_text_attributes);
    m_text_attributes = nullptr;
}

uint32_t ZtObject::GetType() const
{
    return 0;
}

const char* ZtObject::GetTypeName() const
{
    return "control";
}

bool ZtObject::Visit(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor)
{
    // Without kZtVisitChildrenFirst the object comes first, and a refusal here keeps the walk from
    // reaching its children at all.
    if ((flags & kZtVisitChildrenFirst) == 0 && !VisitSelf(visitor)) return false;
    bool result = true;
    if ((flags & kZtVisitRecurse) != 0) result = VisitChildren(flags, part_id, visitor);
    // In children-first order the object itself is visited only if no child stopped the walk.
    if (result && (flags & kZtVisitChildrenFirst) != 0) return VisitSelf(visitor);
    return result;
}

bool ZtObject::VisitSelf(ZtObjectVisitor* visitor)
{
    return visitor->OnObject(this);
}

bool ZtObject::VisitChildren(uint32_t, uint32_t, ZtObjectVisitor*)
{
    // The base has no children, so the walk counts as completed. Classes that hold objects
    // override this.
    return true;
}

void ZtObject::Open()
{
    // Only the step from 0 to 1 does the work below; further opens are merely counted and need a
    // matching Close.
    if (m_open_count++ != 0) return;
    // The owner is tested because GetStack falls back to the default stack without one, and an
    // unowned object must not use up an id there.
    if (m_id == 0 && m_owner != nullptr) {
        ZtStack* stack = GetStack();
        if (stack != nullptr) m_id = stack->NewId();
    }
    // Drawing reads the font of an open object as it stands, so it is there from the first open.
    ComputeFont(false);
    ResolvePatternImages();
}

void ZtObject::ResolvePatternImages()
{
    if (g_patterns == nullptr) return;
    for (uint32_t slot = 0; slot < kZtColorSlotCount; ++slot)
        ResolvePatternImage(slot);
}

void ZtObject::ResolvePatternImage(uint32_t slot)
{
    uint32_t id;
    // A slot without a pattern makes GetPattern answer false, which is why the caller can simply
    // run through all eight slots.
    if (g_patterns == nullptr || !GetPattern(slot, id)) return;
    // The list counts one use for the object; the object keeps its own reference besides.
    ZtPattern* pattern = g_patterns->GetPattern(id, this);
    if (pattern == nullptr) return;
    SetPatternImage(slot, pattern);
    // SetPatternImage reports nothing, so reading the slot back tells whether the image was
    // stored. If it was not, the use counted for this object is handed back to the list.
    if (GetPatternImage(slot) != pattern) g_patterns->FreePattern(pattern);
}

void ZtObject::Close()
{
    // Guards the unsigned count: a Close on a closed object would otherwise wrap it round to a
    // huge value.
    if (m_open_count == 0) return;
    // Inner closes end here; what follows runs once, when the count drops to 0.
    if (--m_open_count != 0) return;
    if ((m_state & kZtObjectStateSelected) != 0 && g_selection != nullptr) g_selection->Remove(this);
    if (g_dragSource == this) g_dragSource = nullptr;
    if (g_dragDestination == this) g_dragDestination = nullptr;
    // A menu popped up on the object goes with it.
    if ((m_state & kZtObjectStateMenuPopped) != 0) CloseMenu(false, true);
    // Resolved pattern images and the font belong to an open object only.
    FreePatternImages();
    // The counterpart of ComputeFont in Open.
    ReleaseFont();
    // An object closed with nothing of its script running is compiled again on next use.
    if (m_running_handlers == 0 && m_handler_list != nullptr && m_handler_list->GetScriptLocalCount() == 0)
        FreeHandlerList();
}

// ---- Input defaults.

void ZtObject::KeyboardFocus() {}

bool ZtObject::FocusNext()
{
    // Each test rules the object out as the next focus. One that already has the focus answers
    // false too, so the search moves past it, and a hidden object qualifies only while invisible
    // objects are shown.
    if ((m_flags & kZtObjectFlagTraversal) == 0) return false;
    if ((m_state & kZtObjectStateKeyboardFocus) != 0) return false;
    if ((m_flags & kZtObjectFlagVisible) == 0 && !ShowsInvisibles()) return false;
    return (m_flags & kZtObjectFlagDisabled) == 0;
}

bool ZtObject::FocusPrevious()
{
    // Names the base version, so a subclass that overrides FocusNext does not change the backward
    // direction by doing so.
    return ZtObject::FocusNext();
}

bool ZtObject::MouseDoubleDown(uint16_t)
{
    return false;
}

bool ZtObject::MouseDoubleUp(uint16_t)
{
    return false;
}

void ZtObject::KeyboardUnfocus() {}

void ZtObject::GrabMouseFocus(ZtObject* object)
{
    // `object` is handed up unchanged, so whichever owner finally acts knows who asked. Without an
    // owner the request ends here.
    if (m_owner != nullptr) m_owner->GrabMouseFocus(object);
}

void ZtObject::MouseLeave() {}

int32_t ZtObject::GetEffectiveOutset() const
{
    return 0;
}

void ZtObject::SetRect(ZtRectangle rectangle)
{
    m_rectangle = rectangle;
}

void ZtObject::ChangeRect(ZtRectangle rectangle)
{
    // SetRect is virtual and may be overridden, while the notification below passes the rectangle
    // that was asked for and not the one stored.
    SetRect(rectangle);
    OnGeometryChanged(rectangle);
}

void ZtObject::OnGeometryChanged(ZtRectangle rectangle)
{
    if (m_native_layer != nullptr) m_native_layer->OnGeometryChanged(rectangle);
}

ZtRectangle ZtObject::GetRectangle(bool effective) const
{
    if (!effective) return m_rectangle;
    // The outset is virtual, so subclasses alter the effective rectangle by overriding that alone.
    // For 10,10 with size 100 by 50 and an outset of 4 the result is 6,6 with size 108 by 58: the
    // origin moves by one outset, the size grows by two.
    int32_t outset = GetEffectiveOutset();
    ZtRectangle r = m_rectangle;
    r.x = int16_t(r.x - outset);
    r.y = int16_t(r.y - outset);
    r.width = uint16_t(r.width + 2 * outset);
    r.height = uint16_t(r.height + 2 * outset);
    return r;
}

void ZtObject::Select()
{
    // Marks the object alone; this does not enter it in the engine's selection.
    m_state |= kZtObjectStateSelected;
}

void ZtObject::Deselect()
{
    m_state &= ~kZtObjectStateSelected;
}

bool ZtObject::Delete()
{
    // Objects that use this one as their behaviour find it unresolved from now on.
    if ((m_misc & kZtObjectMiscServesAsBehavior) != 0) ZtBehaviorUnresolve(this);
    // Clearing the bit here, like the registration bit below, keeps the destructor from repeating
    // the step. The object itself stays allocated after Delete.
    m_misc &= uint8_t(~kZtObjectMiscServesAsBehavior);
    DetachHandle();
    if ((m_registration & 0x80) != 0) {
        ZtStack* stack = GetStack();
        if (stack != nullptr) stack->RemoveFromIdCache(this);
        m_registration &= 0x7f;
    }
    return true;
}

void ZtObject::Paste()
{
    char* name = GetNameCString();
    // GetNameCString answers null when the conversion fails, and null must not reach a %s.
    std::fprintf(stderr, "Object: ERROR tried to paste %s\n", name != nullptr ? name : "");
    ZtMemoryDeallocate(name);
}

void ZtObject::Undo(void*)
{
    char* name = GetNameCString();
    std::fprintf(stderr, "Object: ERROR tried to undo %s\n", name != nullptr ? name : "");
    ZtMemoryDeallocate(name);
}

void ZtObject::FreeUndo(void*) {}

ZtStack* ZtObject::GetStack() const
{
    // Otherwise the question climbs the owners until a class with its own GetStack answers. The
    // default stack may itself be null, so callers test the result.
    if (m_owner == nullptr) return g_defaultStack;
    return m_owner->GetStack();
}

ZtWindowRef ZtObject::GetStackWindow() const
{
    ZtStack* stack = GetStack();
    return stack != nullptr ? stack->GetWindow() : nullptr;
}

ZtCard* ZtObject::GetCard(uint32_t id) const
{
    ZtStack* stack = GetStack();
    if (stack == nullptr) return nullptr;
    return id == 0 ? stack->GetCard() : stack->GetCardById(id);
}

bool ZtObject::UpdateParentGroupRect(bool moving)
{
    // The type must be checked before the cast below, because an owner may also be a card or a
    // stack.
    if (m_owner == nullptr || m_owner->GetType() != kZtChunkTypeGroup) return false;
    ZtGroup* group = static_cast<ZtGroup*>(m_owner);
    // A group whose updates are locked keeps its rectangle until the lock is lifted.
    if (group->UpdatesLocked()) return false;
    // The group is marked only when its rectangle really changed, yet the answer is true in both
    // cases: it says that the group follows its members.
    if (group->ComputeRect(moving)) group->MarkChanged();
    return true;
}

bool ZtObject::SetPropertyFromString(uint32_t property, ZtStringRef text)
{
    ZtExecContext context(this, nullptr, nullptr);
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeValueRef;
    // The text is put in without taking a reference, so the caller must keep it alive for the
    // whole call.
    value.valueref_value = text;
    bool set = SetProperty(context, 0, property, nullptr, false, value);
    uint32_t status = context.GetStatus();
    // SetProperty can answer true and still leave a failing status in the context, so both have to
    // agree.
    return set && status != kZtExecStatusError && status != kZtExecStatusNotHandled &&
           status != kZtExecStatusHandlerNotFound;
}

bool ZtObject::GetNativeView(void*& r_view) const
{
    // Cleared first so that the caller reads null when there is no layer.
    r_view = nullptr;
    return m_native_layer != nullptr && m_native_layer->GetNativeView(r_view);
}

void ZtObject::OnToolChanged(uint32_t tool)
{
    if (m_native_layer != nullptr) m_native_layer->OnToolChanged(tool);
}

bool ZtObject::GetLongId(ZtStringRef& r_id)
{
    return FormatName(kZtPropertyLongId, r_id);
}

// ---- Identity.

bool ZtObject::HasName(ZtNameRef name) const
{
    return ZtNameIsEqualToCaseless(m_name, name);
}

void ZtObject::StoreName(ZtNameRef name)
{
    if (name == nullptr) name = kZtEmptyName;
    // The new name is retained before the old one is released. If both are the same value, the
    // reverse order could free it in between.
    ZtValueRetain(name);
    ZtValueRelease(m_name);
    m_name = name;
}

bool ZtObject::StoreNameFromCString(const char* text)
{
    ZtNameRef name;
    // `text` must not be null, since its length is measured with strlen.
    if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text), uint32_t(std::strlen(text)),
                                     name))
        return false;
    StoreName(name);
    // StoreName took its own reference, so the one from the creation is dropped.
    ZtValueRelease(name);
    return true;
}

void ZtObject::EditScript(ZtStringRef position)
{
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    ZtStringRef id = nullptr;
    // Without a card the long id is not even asked for. If building the id fails, its error is
    // discarded, as the request is simply given up.
    if (card == nullptr || !GetLongId(id)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    auto* first = new (std::nothrow) ZtParameter;
    if (first != nullptr) {
        first->SetValue(id);
        if (position != nullptr) {
            // If this allocation fails, the message still goes out with the long id as its single
            // parameter.
            auto* second = new (std::nothrow) ZtParameter;
            if (second != nullptr) second->SetValue(position);
            first->SetNext(second);
        }
        card->Message(ZtNAME("editScript"), first);
        // Message only borrows its parameters, so they still belong to this method afterwards.
        delete first;
    }
    ZtValueRelease(id);
}

bool ZtObject::StoreNameFromPathLeaf(ZtStringRef path)
{
    uint32_t length = ZtStringGetLength(path), slash = 0;
    // For "/a/b/card.txt" the last slash is at 4, so the leaf starts at 5 and takes 13 - 5 = 8
    // characters. A path that ends in a slash gives an empty name.
    uint32_t start =
        ZtStringLastIndexOfChar(path, '/', length, kZtStringOptionCompareExact, slash) ? slash + 1 : 0;
    ZtStringRef leaf = nullptr;
    ZtNameRef name = nullptr;
    // If the substring fails, the name is not attempted and stays null, and the stored name is
    // left alone.
    bool ok =
        ZtStringCopySubstring(path, ZtRangeMake(start, length - start), leaf) && ZtNameCreate(leaf, name);
    if (ok) StoreName(name);
    ZtValueRelease(name);
    ZtValueRelease(leaf);
    return ok;
}

char* ZtObject::GetNameCString() const
{
    char* text = nullptr;
    if (!ZtStringConvertToCString(ZtNameGetString(m_name), text)) {
        CatchPendingError();
        return nullptr;
    }
    return text;
}

void ZtObject::SetScriptText(ZtStringRef text)
{
    // Compares the references and not the characters: equal text in another string value counts as
    // a change and leads to a new compile.
    if (text == m_script) return;
    ZtValueRetain(text);
    ZtValueRelease(m_script);
    m_script = text;
    // New text is compiled afresh on next use; a list whose handlers run stays until they end.
    m_handler_presence = 0;
    if (m_running_handlers == 0) FreeHandlerList();
}

bool ZtObject::ChangeState(uint32_t mask, bool on)
{
    uint32_t state = on ? (m_state | mask) : (m_state & ~mask);
    // Compares whole words, so the answer is true when at least one bit of the mask flipped.
    // Setting 0x18 on a state of 0x08 gives 0x18 and true; doing it again gives false.
    bool changed = state != m_state;
    m_state = state;
    return changed;
}

bool ZtObject::IsVisible(bool effective) const
{
    if ((m_flags & kZtObjectFlagVisible) == 0) return false;
    if (!effective) return true;
    // Stops at the first owner that is not a group, so a hidden card or stack does not make the
    // object count as hidden.
    for (const ZtObject* owner = m_owner; owner != nullptr && owner->GetType() == kZtChunkTypeGroup;
         owner = owner->m_owner)
        if ((owner->m_flags & kZtObjectFlagVisible) == 0) return false;
    return true;
}

bool ZtObject::ShowsInvisibles() const
{
    // One engine-wide setting, so the answer is the same for every object that uses this method.
    return g_showInvisibles;
}

bool ZtObject::IsOrContains(const ZtObject* other) const
{
    if (other == this) return true;
    // Other kinds answer for themselves alone: a card does not count as containing its controls
    // here.
    if (GetType() != kZtChunkTypeGroup) return false;
    // Climbs from `other` towards the top, which finds members of nested groups without searching
    // downwards. A null `other` gives false.
    for (const ZtObject* owner = other; owner != nullptr; owner = owner->m_owner)
        if (owner == this) return true;
    return false;
}

// ---- Colours and patterns.

bool ZtObject::GetColor(uint32_t slot, ZtColor& r_color, ZtStringRef* r_name) const
{
    // The range test has to come first: slot 9 would otherwise test bit 9, which marks the pattern
    // of slot 1.
    if (slot >= kZtColorSlotCount || (m_color_set & (1u << slot)) == 0) return false;
    uint32_t index = SlotIndex(m_color_set & 0xff, slot);
    r_color = m_colors[index];
    if (r_name != nullptr) *r_name = m_color_names[index];
    return true;
}

bool ZtObject::SetColor(uint32_t slot, const ZtColor& color, ZtStringRef name)
{
    if (slot >= kZtColorSlotCount) return false;
    uint32_t index = SlotIndex(m_color_set & 0xff, slot);
    if ((m_color_set & (1u << slot)) != 0) {
        m_colors[index] = color;
        // Retained before the old name is released, because both may be the same string.
        if (name != nullptr) ZtValueRetain(name);
        ZtValueRelease(m_color_names[index]);
        m_color_names[index] = name;
        return true;
    }
    // Inserting at the computed index keeps the array in slot order, on which SlotIndex depends.
    // With slots 0 and 5 set, adding slot 2 gives index 1; the set goes from 0x21 to 0x25 and the
    // count from 2 to 3.
    if (!InsertAt(m_colors, m_color_count, index, color)) return false;
    if (!InsertAt(m_color_names, m_color_count, index, static_cast<ZtStringRef>(nullptr))) {
        // Takes the colour out again so that both arrays keep the same length. The colour array
        // already holds one more than m_color_count says, hence the + 1.
        RemoveAt(m_colors, uint16_t(m_color_count + 1), index);
        return false;
    }
    if (name != nullptr) m_color_names[index] = ZtRetain(name);
    // The count and the bit change only after both insertions have succeeded, so a failure leaves
    // the object as it was.
    ++m_color_count;
    m_color_set = uint16_t(m_color_set | (1u << slot));
    return true;
}

void ZtObject::RemoveColor(uint32_t slot)
{
    if (slot >= kZtColorSlotCount || (m_color_set & (1u << slot)) == 0) return;
    uint32_t index = SlotIndex(m_color_set & 0xff, slot);
    // RemoveAt overwrites the entry without releasing it, so the name has to go first.
    ZtValueRelease(m_color_names[index]);
    RemoveAt(m_colors, m_color_count, index);
    RemoveAt(m_color_names, m_color_count, index);
    // Lowered after both removals, since each needs the old count.
    --m_color_count;
    m_color_set = uint16_t(m_color_set & ~(1u << slot));
}

bool ZtObject::GetPattern(uint32_t slot, uint32_t& r_pattern) const
{
    if (slot >= kZtColorSlotCount || (m_color_set & (0x100u << slot)) == 0) return false;
    // The pattern bits are shifted down to 0 to 7 so that the same index rule serves for them.
    r_pattern = m_patterns[SlotIndex(m_color_set >> 8, slot)];
    return true;
}

bool ZtObject::SetPattern(uint32_t slot, uint32_t pattern)
{
    if (slot >= kZtColorSlotCount) return false;
    uint32_t index = SlotIndex(m_color_set >> 8, slot);
    if ((m_color_set & (0x100u << slot)) != 0) {
        // A changed id drops the old image, which makes the test further down resolve a new one
        // for an open object. Setting the same id again keeps the image already resolved.
        if (m_patterns[index] != pattern) SetPatternImage(slot, nullptr);
        m_patterns[index] = pattern;
    } else {
        if (!InsertAt(m_patterns, m_pattern_count, index, pattern)) return false;
        ++m_pattern_count;
        m_color_set = uint16_t(m_color_set | (0x100u << slot));
    }
    // An open object draws with the image the pattern names from now on.
    if (m_open_count > 0 && GetPatternImage(slot) == nullptr) ResolvePatternImage(slot);
    return true;
}

void ZtObject::RemovePattern(uint32_t slot)
{
    if (slot >= kZtColorSlotCount || (m_color_set & (0x100u << slot)) == 0) return;
    // Images are indexed by slot while ids are packed, so dropping one image shifts no others.
    SetPatternImage(slot, nullptr);
    RemoveAt(m_patterns, m_pattern_count, SlotIndex(m_color_set >> 8, slot));
    --m_pattern_count;
    m_color_set = uint16_t(m_color_set & ~(0x100u << slot));
}

// ---- Change notification.

bool g_objectChangePending = false;

void ZtObject::SetReportsChanges(bool on)
{
    // Switching reports off leaves a pending bit as it stands; ClearPendingChange is what lowers
    // it.
    m_change_notification = uint8_t(on ? (m_change_notification | kZtObjectChangeReports)
                                       : (m_change_notification & ~kZtObjectChangeReports));
}

void ZtObject::MarkChanged()
{
    if ((m_change_notification & kZtObjectChangeReports) == 0) return;
    m_change_notification |= kZtObjectChangePending;
    // The global says that some object has changed, and the object's own pending bit says which.
    g_objectChangePending = true;
}
