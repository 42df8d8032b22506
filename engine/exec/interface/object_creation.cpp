// Creating objects by copying the engine's templates, cloning objects, deleting them, resetting the
// templates, and copying or moving objects into another container.

#include "engine/exec/interface/object_creation.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/controls/audio_clip.h"
#include "engine/controls/button.h"
#include "engine/controls/eps.h"
#include "engine/controls/graphic.h"
#include "engine/controls/image.h"
#include "engine/controls/player.h"
#include "engine/controls/scrollbar.h"
#include "engine/controls/video_clip.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/exec/deleted_spans.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/object_references.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"
#include "modules/widget_services.h"

namespace {

// Creates, clones, resets, deletes, copies and moves objects for scripts. Most creations clone a
// global template: its owner or visibility is set for the moment, the copy is made and attached,
// the template is put back, and the copy is named and its long id stored in It. Widgets and
// script-only stacks are made directly instead. Handlers can run between these steps, so the
// default stack and the templates are shared state that needs care around each clone. Moving a
// card or control copies it first and deletes the source afterwards, while clips change stacks
// themselves. Failures end as a thrown error number or as the error status, usually after a
// pending foundation error is dropped.
enum : uint32_t
{
    kChunkTypeAudioClip = 42,
    kChunkTypeVideoClip = 43,
    kChunkTypeBackground = 44,
    kChunkTypeMenu = 50,
    kPropertyMainStack = 330,
    kPropertyText = 567,
    kChunkTypeScrollbar = 51,
    kChunkTypePlayer = 52,
    kChunkTypeImage = 53,
    // Reset codes of the templates.
    kTemplateAudioClip = 4,
    kTemplateButton = 5,
    kTemplateCard = 6,
    kTemplateEps = 7,
    kTemplateField = 8,
    kTemplateGraphic = 9,
    kTemplateGroup = 10,
    kTemplateImage = 11,
    kTemplatePlayer = 12,
    kTemplateScrollbar = 13,
    kTemplateStack = 14,
    kTemplateVideoClip = 15,
};

// A null stack counts as modifiable, so callers need their own null test before using the stack.
bool IsCantModify(const ZtStack* stack)
{
    return stack != nullptr && (stack->GetFlags() & kZtStackFlagCantModify) != 0;
}

bool IsControlType(uint32_t type)
{
    return type == kZtChunkTypeGroup || type == kZtChunkTypeButton || (type >= 51 && type <= 59);
}

// Call this on paths that report the failure through the context, so that the foundation error
// does not stay pending for a later, unrelated catch.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Sets the object's name (property 215); what the setter reports is the statement's outcome.
void SetName(ZtExecContext& context, ZtObject* object, ZtStringRef name)
{
    // Null means that no name was given and the object keeps the one it has; an empty string is
    // still passed to the setter.
    if (name == nullptr) return;
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeStringRef;
    // The value borrows the caller's string: no reference is taken here, and none is released
    // after the call.
    value.stringref_value = name;
    object->SetProperty(context, 0, kZtPropertyName, nullptr, false, value);
}

void PutLongIdIntoIt(ZtExecContext& context, ZtObject* object)
{
    ZtStringRef id = nullptr;
    // It is left untouched when the id cannot be formed; the object itself stays.
    if (!object->GetLongId(id)) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    context.SetItToValue(id);
    ZtValueRelease(id);
}

// Replaces a global template by `fresh` (which may be null). The old one is parked rather than freed,
// so that a creation whose message handler reset the template can still tell the old one apart.
template <typename T> void ReplaceTemplate(T*& x_template, T* fresh)
{
    T* old = x_template;
    // The global is switched before the old template goes away, so it does not point at an object
    // being destroyed.
    x_template = fresh;
    if (old == nullptr) return;
    // An object with a deletion pool is scheduled, which keeps it apart from the new template
    // while a running creation compares the two. One without a pool is deleted at once.
    if (old->GetDeletionPool() != nullptr)
        old->ScheduleDeletion(false);
    else
        delete old;
}

// Restores the default stack when the operation ends.
class DefaultStackScope
{
public:
    DefaultStackScope() : m_saved(g_defaultStack) {}
    ~DefaultStackScope() { g_defaultStack = m_saved; }
    // A copied scope would write the saved stack back a second time, at the end of its own life.
    DefaultStackScope(const DefaultStackScope&) = delete;
    DefaultStackScope& operator=(const DefaultStackScope&) = delete;

private:
    ZtStack* m_saved;
};

// The delete statement's step for one object: false, with error 76, when it refuses.
bool DeleteObject(ZtExecContext& context, ZtObject* object)
{
    // Nothing is scheduled when the object refuses, so it remains usable and the caller has to
    // stop.
    if (!object->Delete()) {
        context.Throw(76);
        return false;
    }
    // A stack is taken off the list of those awaiting deletion before it is scheduled here, so it
    // is not left in both places.
    if (object->GetType() == kZtChunkTypeStack && g_stacksAwaitingDeletion != nullptr)
        g_stacksAwaitingDeletion->RemoveStack(static_cast<ZtStack*>(object));
    object->ScheduleDeletion(false);
    return true;
}

// Removes [start, finish) from the button's "text" for the part; false when that cannot be read or
// set, or (with the memory error pending) when memory runs out.
bool DeleteButtonTextRange(ZtExecContext& context, ZtObject* button, uint32_t part, uint32_t start,
                           uint32_t finish)
{
    ZtValueRef read = nullptr;
    // The text is read through the same evaluation that serves scripts, then converted, so the
    // offsets apply to the string form.
    ZtInterfaceEvalTextOfContainer(context, ZtObjectRef{button, part}, read);
    ZtStringRef text = nullptr;
    bool ok = read != nullptr && context.ConvertToString(read, text);
    if (read != nullptr) ZtValueRelease(read);
    if (!ok) return false;
    uint32_t length = ZtStringGetLength(text);
    // Clamping keeps the range inside the text: with 5 characters, 3 to 9 becomes 3 to 5 and
    // removes two, while 3 to 1 becomes the empty range at 3.
    start = std::min(start, length);
    finish = std::clamp(finish, start, length);
    ZtStringRef changed = nullptr;
    ok = ZtStringMutableCopy(text, changed) &&
         ZtStringReplace(changed, ZtRangeMake(start, finish - start), kZtEmptyString);
    ZtValueRelease(text);
    if (ok) {
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = changed;
        // The setter can return true and still have raised an error in the context, so both are
        // checked.
        ok = button->SetProperty(context, part, kPropertyText, nullptr, false, value) &&
             context.GetStatus() == kZtExecStatusNormal;
    }
    // The mutable copy may exist even when the replacement failed, so it is released on both
    // outcomes.
    if (changed != nullptr) ZtValueRelease(changed);
    return ok;
}

// Stack creation, from the template stack (or with `group` a copy of it as the first card's
// background); `owner` is the stack that becomes the main stack of the new one.
void ZtInterfaceCreateStack(ZtExecContext& context, ZtObject* owner, ZtObject* group, ZtStringRef name,
                            bool hidden)
{
    if (g_templateStack == nullptr) return;
    ZtStack* saved_default = g_defaultStack;
    // Saved because a hidden creation clears the flag on the template itself; the exits after that
    // point write it back.
    bool was_visible = (g_templateStack->GetFlags() & kZtObjectFlagVisible) != 0;
    ZtStringRef owner_name = nullptr;
    // The owner's name is formed before anything is changed, so a failure here needs nothing
    // undone. With a group, the owner plays no part.
    if (group == nullptr && owner != nullptr && !owner->FormatName(kZtPropertyName, owner_name)) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The clone takes its visibility from the template, so the flag must be cleared before cloning
    // for the new stack to open hidden.
    if (hidden) g_templateStack->SetFlag(kZtObjectFlagVisible, false);
    ZtStack* stack = g_templateStack->CloneTemplate(nullptr);
    if (stack == nullptr) {
        g_templateStack->SetFlag(kZtObjectFlagVisible, was_visible);
        ZtValueRelease(owner_name);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The new stack is the default stack while it opens and is filled; the saved one returns below
    // on success and on failure.
    g_defaultStack = stack;
    stack->Open();
    if (group != nullptr) {
        ZtStack* source = group->GetStack();
        // The qualified call runs ZtObject's own SetRect, bypassing any override in ZtStack. The
        // new stack takes the size and place of the group's stack.
        if (source != nullptr) stack->ZtObject::SetRect(source->GetRect());
        // The group is cast without a test, so callers must pass a control. If the copy fails, the
        // new stack is kept without it.
        ZtControl* copy = static_cast<ZtControl*>(group)->Clone(false, stack, 0);
        if (copy != nullptr) {
            copy->SetOwner(stack);
            copy->CollapseCardData(source != stack);
            copy->AttachToParent(0, false);
        }
    } else if (owner_name != nullptr) {
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        // The value borrows owner_name, which is why the release waits until the property has been
        // set.
        value.stringref_value = owner_name;
        bool set = stack->SetProperty(context, 0, kPropertyMainStack, nullptr, false, value);
        ZtValueRelease(owner_name);
        if (!set || context.GetStatus() != kZtExecStatusNormal) {
            g_templateStack->SetFlag(kZtObjectFlagVisible, was_visible);
            g_defaultStack = saved_default;
            // The half-made stack is removed again when its main stack cannot be set. The setter's
            // own error is then replaced by 131, which needs the status back at normal first.
            if (stack->Delete()) stack->ScheduleDeletion(false);
            context.SetStatus(kZtExecStatusNormal);
            context.Throw(131);
            return;
        }
    }
    g_templateStack->SetFlag(kZtObjectFlagVisible, was_visible);
    g_defaultStack = saved_default;
    SetName(context, stack, name);
    PutLongIdIntoIt(context, stack);
}

} // namespace

// Takes the same codes as the reset. An unknown code gives null, and so can a known one whose
// template could not be renewed.
ZtObject* ZtInterfaceGetTemplate(uint32_t code)
{
    switch (code) {
    case kTemplateAudioClip:
        return g_templateAudioClip;
    case kTemplateButton:
        return g_templateButton;
    case kTemplateCard:
        return g_templateCard;
    case kTemplateEps:
        return g_templateEps;
    case kTemplateField:
        return g_templateField;
    case kTemplateGraphic:
        return g_templateGraphic;
    case kTemplateGroup:
        return g_templateGroup;
    case kTemplateImage:
        return g_templateImage;
    case kTemplatePlayer:
        return g_templatePlayer;
    case kTemplateScrollbar:
        return g_templateScrollbar;
    case kTemplateStack:
        return g_templateStack;
    case kTemplateVideoClip:
        return g_templateVideoClip;
    default:
        return nullptr;
    }
}

// For a menu this also overwrites the caller's container, so the container must be used after this
// call, not before. Types without a control template give null.
ZtControl* ZtInterfaceGetTemplateForType(uint32_t type, ZtObject*& x_container)
{
    switch (type) {
    case kChunkTypeBackground:
    case kZtChunkTypeGroup:
        return g_templateGroup;
    case kZtChunkTypeButton:
        return g_templateButton;
    case kChunkTypeMenu:
        // A new menu goes into the menu bar in use.
        x_container = g_menubar != nullptr ? g_menubar : g_defaultMenubar;
        return g_templateButton;
    case kChunkTypePlayer:
        return g_templatePlayer;
    case kChunkTypeScrollbar:
        return g_templateScrollbar;
    case kChunkTypeImage:
        return g_templateImage;
    case kZtChunkTypeField:
        return g_templateField;
    case kZtChunkTypeGraphic:
        return g_templateGraphic;
    default:
        return nullptr;
    }
}

// ---- Creation.

void ZtInterfaceExecCreateStack(ZtExecContext& context, ZtObject* owner, ZtStringRef name, bool hidden)
{
    ZtInterfaceCreateStack(context, owner, nullptr, name, hidden);
}

void ZtInterfaceExecCreateStackWithGroup(ZtExecContext& context, ZtObject* group, ZtStringRef name,
                                         bool hidden)
{
    ZtInterfaceCreateStack(context, nullptr, group, name, hidden);
}

void ZtInterfaceExecCreateScriptOnlyStack(ZtExecContext& context, ZtStringRef name)
{
    ZtStack* stack = nullptr;
    // Success with no stack is treated as failure too, so the code below can rely on the pointer.
    if (!ZtModeCreateStack(stack) || stack == nullptr) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtStack* home = g_dispatcher != nullptr ? g_dispatcher->GetHomeStack() : nullptr;
    // The home stack owns the new stack when there is one, else the dispatcher does. The cast
    // gives both branches a common pointer type.
    stack->SetOwner(home != nullptr ? static_cast<ZtObject*>(home) : g_dispatcher);
    // The stack joins the main stacks before its creation message goes out, so handlers find it in
    // its place.
    if (g_dispatcher != nullptr) g_dispatcher->AddMainStack(stack);
    stack->Message(g_nameNewStack, nullptr);
    // The visible flag is cleared before opening, so the stack opens without being shown.
    stack->SetFlag(kZtObjectFlagVisible, false);
    stack->Open();
    stack->MakeScriptOnlyStack(kZtEmptyString);
    SetName(context, stack, name);
    PutLongIdIntoIt(context, stack);
}

// The last parameter is unnamed and has no effect on the card.
void ZtInterfaceExecCreateCard(ZtExecContext& context, ZtStringRef name, bool)
{
    ZtStack* stack = g_defaultStack;
    if (stack == nullptr || g_templateCard == nullptr) return;
    // Tested before editing stops or a card is cloned, so a refusal changes nothing.
    if (IsCantModify(stack)) {
        context.Throw(134);
        return;
    }
    stack->StopEditingGroup();
    // The copy joins the end of the default stack's cards; it moves to just after the current card.
    ZtCard* card = g_templateCard->Clone(true, false);
    if (card == nullptr) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Removing the card from the end first keeps it from being listed twice when it is inserted at
    // its new position.
    stack->RemoveCard(card);
    stack->InsertCard(card);
    SetName(context, card, name);
    PutLongIdIntoIt(context, card);
}

void ZtInterfaceExecCreateControl(ZtExecContext& context, ZtStringRef name, uint32_t type,
                                  ZtObject* container, bool hidden)
{
    if (IsCantModify(g_defaultStack)) {
        context.Throw(134);
        return;
    }
    ZtControl* source = ZtInterfaceGetTemplateForType(type, container);
    if (source == nullptr) return;
    bool was_visible = (source->GetFlags() & kZtObjectFlagVisible) != 0;
    if (hidden) source->SetFlag(kZtObjectFlagVisible, false);
    // The template is lent the container as its owner for the duration of the clone; it is taken
    // back below if the template is still in use.
    source->SetOwner(container);
    ZtControl* copy = source->Clone(false, container, 0);
    if (copy != nullptr) {
        // Without a container the copy belongs to the default stack at this point, and it needs
        // that owner before it is attached.
        if (container == nullptr) copy->SetOwner(g_defaultStack);
        copy->AttachToParent(3, false);
    }
    // A handler of the creation message may have reset the template: the new one keeps its own
    // owner and visibility.
    if (ZtInterfaceGetTemplateForType(type, container) == source) {
        source->SetOwner(nullptr);
        if (hidden) source->SetFlag(kZtObjectFlagVisible, was_visible);
    }
    // Failure is reported only after the template has been put back, so the next creation starts
    // from clean settings.
    if (copy == nullptr) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // A menu of the menu bar is a button with the menu item's fixed flags.
    if (type == kChunkTypeMenu) static_cast<ZtButton*>(copy)->SetMenuItemFlags();
    SetName(context, copy, name);
    copy->RecheckMouseAfterVisibility();
    PutLongIdIntoIt(context, copy);
}

void ZtInterfaceExecCreateWidget(ZtExecContext& context, ZtStringRef name, ZtNameRef kind,
                                 ZtObject* container, bool hidden)
{
    if (IsCantModify(g_defaultStack)) {
        context.Throw(134);
        return;
    }
    ZtObject* owner = container;
    // Without a container, the current card of the default stack receives the widget.
    if (owner == nullptr && g_defaultStack != nullptr) owner = g_defaultStack->GetCard();
    ZtControl* widget = nullptr;
    if (owner == nullptr || !ZtWidgetCreate(kind, nullptr, widget) || widget == nullptr) {
        DropPendingError();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    widget->SetOwner(owner);
    // There is no template flag to borrow here, so hiding is asked for as the widget is attached.
    widget->AttachToParent(3, hidden);
    SetName(context, widget, name);
    widget->RecheckMouseAfterVisibility();
    PutLongIdIntoIt(context, widget);
}

void ZtInterfaceExecClone(ZtExecContext& context, ZtObject* object, ZtStringRef name, bool hidden)
{
    if (object == nullptr) return;
    // Cloning a stack or card changes the default stack; this puts it back on every return, after
    // the name and the long id have been handled.
    DefaultStackScope restore;
    ZtObject* copy = nullptr;
    uint32_t type = object->GetType();
    if (type == kZtChunkTypeStack) {
        ZtStack* stack = static_cast<ZtStack*>(object)->CloneTemplate(nullptr);
        if (stack != nullptr) {
            // Without a given name a clone of "Notes" is called "Copy of Notes". If that name
            // cannot be built, the error is dropped and the clone goes ahead.
            if (name == nullptr) {
                ZtStringRef short_name = nullptr;
                ZtStringRef copy_name = nullptr;
                ZtNameRef new_name = nullptr;
                if (object->FormatName(kZtPropertyShortName, short_name) &&
                    ZtStringFormat(copy_name, "Copy of %@", short_name) &&
                    ZtNameCreateAndRelease(copy_name, new_name)) {
                    stack->StoreName(new_name);
                    ZtValueRelease(new_name);
                } else {
                    DropPendingError();
                }
                ZtValueRelease(short_name);
            }
            // The clone is the default stack by the time its open handlers run.
            g_defaultStack = stack;
            if (hidden) stack->SetFlag(kZtObjectFlagVisible, false);
            stack->Open();
            copy = stack;
        }
    } else if (type == kZtChunkTypeCard) {
        ZtCard* card = static_cast<ZtCard*>(object);
        ZtStack* stack = card->GetStack();
        if (IsCantModify(g_defaultStack)) {
            context.Throw(105);
            return;
        }
        if (stack != nullptr) {
            stack->StopEditingGroup();
            // The copy goes into the card's own stack.
            g_defaultStack = stack;
        }
        copy = card->Clone(true, true);
    } else if (type == kZtChunkTypeGroup && object->GetStack() != nullptr &&
               object->GetStack()->GetEditingGroup() == object) {
        context.Throw(104);
        return;
    } else if (IsControlType(type)) {
        if (IsCantModify(object->GetStack())) {
            context.Throw(105);
            return;
        }
        // The copy goes to the same owner as the original, so it appears beside it.
        ZtControl* control = static_cast<ZtControl*>(object)->Clone(false, object->GetOwner(), 0);
        if (control != nullptr) {
            control->SetOwner(object->GetOwner());
            control->AttachToParent(11, hidden);
        }
        copy = control;
    }
    // Types that none of the branches handle arrive here with no copy as well, and get error 104.
    if (copy == nullptr) {
        DropPendingError();
        context.Throw(104);
        return;
    }
    SetName(context, copy, name);
    PutLongIdIntoIt(context, copy);
}

void ZtInterfaceExecResetTemplate(ZtExecContext&, uint32_t code)
{
    switch (code) {
    case kTemplateAudioClip:
        // The nothrow form gives null when memory runs out. The template is then missing until a
        // later reset succeeds, which is why creation tests for null.
        ReplaceTemplate(g_templateAudioClip, new (std::nothrow) ZtAudioClip);
        break;
    case kTemplateButton:
        ReplaceTemplate(g_templateButton, new (std::nothrow) ZtButton);
        break;
    case kTemplateCard:
        ReplaceTemplate(g_templateCard, new (std::nothrow) ZtCard);
        break;
    case kTemplateEps:
        ReplaceTemplate(g_templateEps, new (std::nothrow) ZtEps);
        break;
    case kTemplateField:
        ReplaceTemplate(g_templateField, new (std::nothrow) ZtField);
        break;
    case kTemplateGraphic:
        ReplaceTemplate(g_templateGraphic, new (std::nothrow) ZtGraphic);
        break;
    case kTemplateGroup:
        ReplaceTemplate(g_templateGroup, new (std::nothrow) ZtGroup);
        break;
    case kTemplateImage:
        ReplaceTemplate(g_templateImage, new (std::nothrow) ZtImage);
        break;
    case kTemplatePlayer:
        ReplaceTemplate(g_templatePlayer, new (std::nothrow) ZtPlayer);
        break;
    case kTemplateScrollbar:
        ReplaceTemplate(g_templateScrollbar, new (std::nothrow) ZtScrollbar);
        break;
    case kTemplateVideoClip:
        ReplaceTemplate(g_templateVideoClip, new (std::nothrow) ZtVideoClip);
        break;
    case kTemplateStack: {
        ZtStack* fresh = nullptr;
        // On failure the pointer is set to null explicitly, so nothing the call may have left in
        // it becomes the template.
        if (!ZtModeCreateStack(fresh)) fresh = nullptr;
        ReplaceTemplate(g_templateStack, fresh);
        break;
    }
    default:
        break;
    }
    // A reset reports no failure to the script; an error left by a constructor is discarded here.
    DropPendingError();
}

// ---- Deletion.

void ZtInterfaceExecDelete(ZtExecContext& context)
{
    // What is selected goes, in the order the user sees selections: the field's text selection, the
    // region of the image being painted, else the selected objects.
    if (g_activeField != nullptr) {
        ZtErrorRef error = nullptr;
        if (!g_activeField->DeleteSelection(false) && ZtErrorCatch(error)) {
            // Memory ran out while the text was replaced; the field keeps its text.
            ZtValueRelease(error);
            context.SetStatus(kZtExecStatusError);
        }
        // One kind of selection is deleted per statement: while a field is active, a painted
        // region or selected objects stay, even if the field had nothing to remove.
        return;
    }
    if (g_editedImage != nullptr) {
        g_editedImage->DeleteSelection();
        return;
    }
    if (g_selection != nullptr) g_selection->DeleteAll();
}

void ZtInterfaceExecDeleteObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count)
{
    // Deletion stops at the first object that refuses; those before it stay deleted. Null entries
    // are skipped and the part is not used.
    for (uint32_t i = 0; i < count; i++) {
        if (objects[i].object != nullptr && !DeleteObject(context, objects[i].object)) return;
    }
}

void ZtInterfaceExecDeleteObjectChunks(ZtExecContext& context, const ZtTextChunkRef* chunks, uint32_t count)
{
    // Every chunk was resolved against the texts as they were before the first deletion: what one
    // chunk deletes moves the later chunks of the same text back.
    struct Deleted
    {
        ZtObject* object;
        uint32_t part;
        ZtDeletedSpans spans;
    };
    // One entry per object and part, since offsets in different texts do not affect one another.
    std::vector<Deleted> done;
    for (uint32_t i = 0; i < count; i++) {
        const ZtTextChunkRef& chunk = chunks[i];
        if (chunk.object == nullptr) continue;
        uint32_t type = chunk.object->GetType();
        // Chunks of other object types are passed over without an error.
        if (type != kZtChunkTypeButton && type != kZtChunkTypeField) continue;
        Deleted* entry = nullptr;
        for (Deleted& other : done)
            if (other.object == chunk.object && other.part == chunk.part) entry = &other;
        // The pointer into the vector is good until the next emplace_back, so it is looked up
        // afresh for each chunk.
        if (entry == nullptr) entry = &done.emplace_back(Deleted{chunk.object, chunk.part, {}});
        // A finish before the start becomes an empty range: 6 to 4 is treated as 6 to 6.
        uint32_t finish = std::max(chunk.start, chunk.finish);
        // If characters 2 to 5 are already gone, a chunk resolved as 7 to 9 must now be taken from
        // 4 to 6.
        uint32_t from = entry->spans.Map(chunk.start);
        uint32_t to = entry->spans.Map(finish);
        // The span is recorded in the original offsets and only after both ends are mapped; added
        // earlier, it would shift its own range.
        entry->spans.Add(chunk.start, finish);
        // A field removes the range from its paragraphs, so the text around it keeps its styles.
        bool ok =
            type == kZtChunkTypeField
                ? static_cast<ZtField*>(chunk.object)->ReplaceRange(chunk.part, from, to, kZtEmptyString)
                : DeleteButtonTextRange(context, chunk.object, chunk.part, from, to);
        if (!ok) {
            // An error already raised keeps its status. The remaining chunks are not attempted,
            // and the earlier deletions stand.
            if (context.GetStatus() == kZtExecStatusNormal) context.SetStatus(kZtExecStatusError);
            return;
        }
    }
}

// ---- Copying and moving into a container.

void ZtInterfaceCopyOrCutObjects(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count,
                                 ZtObject* destination, uint32_t, bool cut)
{
    if (destination == nullptr) return;
    uint32_t destination_type = destination->GetType();
    // The whole list is checked before anything is copied, so a misfit raises error 124 with both
    // sides unchanged. A stack accepts every type at this stage; a card or group accepts controls.
    for (uint32_t i = 0; i < count; i++) {
        if (objects[i].object == nullptr) continue;
        bool control = objects[i].object->GetType() > kZtChunkTypeCard;
        bool fits =
            destination_type == kZtChunkTypeStack ||
            (control && (destination_type == kZtChunkTypeCard || destination_type == kZtChunkTypeGroup));
        if (!fits) {
            context.Throw(124);
            return;
        }
    }
    ZtStack* destination_stack = destination->GetStack();
    // Tracks the most recent object placed, since It receives one long id however many objects
    // there are.
    ZtObject* last = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        ZtObject* object = objects[i].object;
        if (object == nullptr) continue;
        uint32_t type = object->GetType();
        ZtObject* placed = nullptr;
        if (type == kChunkTypeAudioClip || type == kChunkTypeVideoClip) {
            bool audio = type == kChunkTypeAudioClip;
            if (cut) {
                // Cutting a clip moves the object itself: it leaves its stack's list here and
                // joins the destination's below. A clip without a stack is simply appended.
                ZtStack* from = object->GetStack();
                if (from != nullptr) {
                    if (audio)
                        from->RemoveAudioClip(object);
                    else
                        from->RemoveVideoClip(object);
                }
                placed = object;
            } else if (ZtAudioClip* clip = audio ? dynamic_cast<ZtAudioClip*>(object) : nullptr) {
                placed = new (std::nothrow) ZtAudioClip(*clip);
                if (placed == nullptr) {
                    context.SetStatus(kZtExecStatusError);
                    return;
                }
            } else {
                // No class of this engine copies video clips.
                context.Throw(126);
                return;
            }
            if (audio)
                destination_stack->AppendAudioClip(placed);
            else
                destination_stack->AppendVideoClip(placed);
        } else if (type == kZtChunkTypeCard) {
            ZtCard* card = static_cast<ZtCard*>(object);
            {
                DefaultStackScope restore;
                // A cloned card joins the default stack, so the destination takes that role for
                // the clone. The inner block ends the scope before the source card is deleted.
                g_defaultStack = destination_stack;
                destination_stack->StopEditingGroup();
                placed = card->Clone(true, true);
            }
            if (placed == nullptr) {
                DropPendingError();
                context.SetStatus(kZtExecStatusError);
                return;
            }
            // The source is deleted once its copy exists, so a failed copy loses nothing. If the
            // source refuses, the copy stays and the loop ends.
            if (cut && !DeleteObject(context, card)) return;
        } else if (IsControlType(type)) {
            ZtControl* control = static_cast<ZtControl*>(object);
            ZtObject* target = destination;
            // A control cannot sit directly in a stack, so the stack's current card takes it.
            if (destination_type == kZtChunkTypeStack) target = destination_stack->GetCard();
            if (target == nullptr) {
                context.Throw(124);
                return;
            }
            ZtObject* owner = control->GetOwner();
            ZtStack* source_stack = owner != nullptr ? owner->GetStack() : nullptr;
            // The source is given the target as owner while it is cloned. The lock keeps the
            // screen from showing the steps in between.
            control->SetOwner(target);
            ZtRedrawLockScreen();
            ZtControl* copy = control->Clone(false, target, 0);
            if (copy != nullptr) {
                copy->SetOwner(target);
                copy->AttachToParent(0, false);
                // A control that comes from another stack, or has no owner, carries card data that
                // does not belong to the destination's cards, so it is collapsed.
                if (owner == nullptr || source_stack != destination_stack) copy->CollapseCardData(true);
                copy->LayerRedrawAll();
            }
            ZtRedrawUnlockScreen();
            // The real owner returns whether or not the clone succeeded, and before a cut deletes
            // the source, which must still be found under its own parent.
            control->SetOwner(owner);
            if (copy == nullptr) {
                DropPendingError();
                context.SetStatus(kZtExecStatusError);
                return;
            }
            placed = copy;
            if (cut && !DeleteObject(context, control)) return;
        } else {
            // Types that passed the first check without being a clip, card or control end here;
            // objects placed earlier in the list remain.
            context.Throw(126);
            return;
        }
        last = placed;
    }
    // With an empty list, or one of null entries, It keeps its old value.
    if (last != nullptr) PutLongIdIntoIt(context, last);
}

void ZtInterfaceExecCopyObjectsToContainer(ZtExecContext& context, const ZtObjectPart* objects,
                                           uint32_t count, ZtObject* container, uint32_t container_part)
{
    ZtInterfaceCopyOrCutObjects(context, objects, count, container, container_part, false);
}

void ZtInterfaceExecCutObjectsToContainer(ZtExecContext& context, const ZtObjectPart* objects, uint32_t count,
                                          ZtObject* container, uint32_t container_part)
{
    ZtInterfaceCopyOrCutObjects(context, objects, count, container, container_part, true);
}
