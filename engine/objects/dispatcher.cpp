// The dispatcher's stack bookkeeping used at start-up and shutdown, and its library mappings.

#include "engine/objects/dispatcher.h"

#include <algorithm>
#include <cstdlib>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/redraw.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/platform/windows/relaunch.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"
#include "engine/text/field.h"

namespace {

// Out of memory here only means no mapping is found; the error is not the caller's to report.
void DiscardPendingError()
{
    // ZtErrorCatch answers true when it took an error, which this function then owns and has to
    // release.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

} // namespace

// A failed array creation does not stop the dispatcher from being built. The member stays null,
// and FetchLibraryMapping treats null like an empty table.
ZtDispatcher::ZtDispatcher()
{
    if (!ZtArrayCreateMutable(m_library_mappings)) {
        m_library_mappings = nullptr;
        DiscardPendingError();
    }
}

ZtDispatcher::~ZtDispatcher()
{
    // A virtual call in a destructor runs this class's version, so this is ZtDispatcher::Close
    // even for a derived object. After an earlier Close the lists are already empty and no stack
    // or image is deleted twice.
    Close();
    delete m_externals;
    ZtValueRelease(m_library_mappings);
}

void ZtDispatcher::Timer(ZtNameRef name, ZtParameter* parameters)
{
    // The comparison ignores case, so "Internal" is taken by the mode's hook too and never gets to
    // ZtObject::Timer.
    if (ZtNameIsEqualToCaseless(name, ZtNAME("internal"))) {
        ZtModeHandleInternalTimer();
        return;
    }
    ZtObject::Timer(name, parameters);
}

void ZtDispatcher::Open()
{
    ZtObject::Open();
}

void ZtDispatcher::Close()
{
    // The dispatcher's own closing runs first, while its stacks still exist.
    ZtObject::Close();
    // Each stack leaves the vector before it is deleted, so code run by its destructor no longer
    // finds it through m_stacks. The end is read afresh on every pass, which keeps the loop valid
    // if a destructor changes the list. Stacks go in reverse order of their position: with A, B,
    // C, the first deleted is C.
    while (!m_stacks.empty()) {
        ZtStack* stack = m_stacks.back();
        m_stacks.pop_back();
        delete stack;
    }
    // These two lists hold links, not ownership, so they are emptied without deleting what they
    // point at. The URL images below are owned and are deleted.
    m_auxiliary_stacks.clear();
    m_menu_stacks.clear();
    for (ZtImage* image : m_url_images)
        delete image;
    m_url_images.clear();
    // Both pointers may name objects that went with the stacks above, so neither may survive the
    // loop.
    m_menu_owner = nullptr;
    m_project_stack = nullptr;
}

// Answers true for null and for a stack already held, so true does not mean that the list grew. A
// stack linked as auxiliary counts as held: it must be taken out there before it can become a main
// stack.
bool ZtDispatcher::AddMainStack(ZtStack* stack)
{
    if (stack == nullptr || HoldsStack(stack)) return true;
    m_stacks.push_back(stack);
    // A main stack hands what it does not handle on to its owner: the home stack, or the dispatcher.
    if (stack->GetOwner() == nullptr) stack->SetOwner(this);
    NoteStackListChanged();
    return true;
}

// Only unlinks: the caller becomes responsible for deleting the stack. A stack that is not in the
// list returns early, before the project stack, the owner or the change mark is touched.
void ZtDispatcher::RemoveMainStack(ZtStack* stack)
{
    auto found = std::find(m_stacks.begin(), m_stacks.end(), stack);
    if (found == m_stacks.end()) return;
    m_stacks.erase(found);
    if (m_project_stack == stack) m_project_stack = nullptr;
    // An owner other than the dispatcher, such as the home stack, is left in place.
    if (stack->GetOwner() == this) stack->SetOwner(nullptr);
    NoteStackListChanged();
}

bool ZtDispatcher::AddAuxiliaryStack(ZtStack* stack)
{
    if (stack == nullptr || HoldsStack(stack)) return true;
    m_auxiliary_stacks.push_back(stack);
    return true;
}

void ZtDispatcher::RemoveAuxiliaryStack(ZtStack* stack)
{
    // Compares pointers without following them and does nothing when the stack is absent, so
    // DestroyStack can call it for any stack.
    m_auxiliary_stacks.erase(std::remove(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack),
                             m_auxiliary_stacks.end());
}

void ZtDispatcher::NoteStackListChanged()
{
    // The list of open stacks may not exist, in which case there is nothing to mark.
    if (g_openStacks != nullptr) g_openStacks->NoteChanged();
}

bool ZtDispatcher::HoldsStack(ZtStack* stack) const
{
    return std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end() ||
           std::find(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack) != m_auxiliary_stacks.end();
}

// r_path is written only on success, so a caller must not read or release it after false.
bool ZtDispatcher::FetchLibraryMapping(ZtStringRef name, ZtStringRef& r_path) const
{
    if (m_library_mappings == nullptr || ZtArrayIsEmpty(m_library_mappings)) return false;
    ZtNameRef key;
    if (!ZtNameCreate(name, key)) {
        DiscardPendingError();
        return false;
    }
    ZtValueRef value;
    // The order of the tests matters: value is read only once the fetch has filled it, and it is
    // treated as a string only once its type code says so.
    bool found = ZtArrayFetchValue(m_library_mappings, false, key, value) &&
                 ZtValueGetTypeCode(value) == kZtValueTypeCodeString &&
                 !ZtStringIsEmpty(static_cast<ZtStringRef>(value));
    ZtValueRelease(key);
    // The array keeps its own reference to the path. The extra one taken here is what the caller
    // later releases.
    if (found) r_path = ZtRetain(static_cast<ZtStringRef>(value));
    return found;
}

bool ZtDispatcher::VisitStacks(ZtStackVisitor visitor, void* data)
{
    // By position: a visitor may make the dispatcher drop a stack.
    for (size_t i = 0; i < m_stacks.size(); ++i)
        if (!m_stacks[i]->VisitStacks(visitor, data)) return false;
    return true;
}

bool ZtDispatcher::VisitLinkedSubstacks(ZtStackVisitor visitor, void* data)
{
    for (size_t i = 0; i < m_stacks.size(); ++i)
        if (!m_stacks[i]->ForEachOwnedWindowStack(visitor, data)) return false;
    return true;
}

bool ZtDispatcher::IsAuxiliaryStack(const ZtStack* stack) const
{
    return std::find(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack) != m_auxiliary_stacks.end();
}

// With `remove` the stack leaves the main list first, so GetStacks below already answers the next
// head. RemoveMainStack also clears the project stack when it was this one.
void ZtDispatcher::DestroyStack(ZtStack* stack, bool remove)
{
    if (stack == nullptr) return;
    if (remove) RemoveMainStack(stack);
    // Nothing the dispatcher links may point at a deleted stack.
    RemoveAuxiliaryStack(stack);
    RemoveMenuStack(stack);
    RemoveLibraryStack(stack);
    if (m_menu_owner == stack) m_menu_owner = nullptr;
    // The static default is replaced before the default, because the default takes its value from
    // it. With main stacks A and B, and A in both roles, destroying A makes B the static default
    // and then the default as well.
    if (g_staticDefaultStack == stack) g_staticDefaultStack = GetStacks();
    if (g_defaultStack == stack) g_defaultStack = g_staticDefaultStack;
    // No message reaches a stack while it is taken apart.
    bool locked = g_lockMessages;
    // The earlier value is put back rather than false, so a caller that had already locked
    // messages keeps its lock.
    g_lockMessages = true;
    delete stack;
    g_lockMessages = locked;
}

bool ZtDispatcher::IsMainStack(const ZtStack* stack) const
{
    return stack != nullptr && std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end();
}

// The newline goes before every name but the first, so stacks "a" and "b" give "a", a newline and
// "b", with none at the end. Without main stacks the result is an empty string, not null.
bool ZtDispatcher::ListMainStackNames(ZtStringRef& r_list) const
{
    r_list = nullptr;
    ZtStringRef list = nullptr;
    if (!ZtStringCreateMutable(0, list)) return false;
    bool built = true;
    for (size_t i = 0; built && i < m_stacks.size(); ++i) {
        if (i != 0) built = ZtStringAppendChar(list, '\n');
        if (built) built = ZtStringAppend(list, ZtNameGetString(m_stacks[i]->GetName()));
    }
    // A failed copy leaves the mutable string with this method, so both kinds of failure release
    // it here.
    if (!built || !ZtStringCopyAndRelease(list, r_list)) {
        ZtValueRelease(list);
        r_list = nullptr;
        return false;
    }
    return true;
}

ZtStack* ZtDispatcher::FindStackByAltId(uint32_t id)
{
    // Zero stands for no alternate id, so it must not match stacks that have none.
    if (id == 0) return nullptr;
    for (ZtStack* stack : m_stacks) {
        ZtStack* found = stack->FindSubstackByAltId(id);
        if (found != nullptr) return found;
    }
    return nullptr;
}

ZtObject* ZtDispatcher::FindObjectOfTypeById(uint32_t type, uint32_t id)
{
    for (ZtStack* stack : m_stacks) {
        ZtObject* found = stack->FindObjectByIdInFamily(type, id);
        if (found != nullptr) return found;
    }
    return nullptr;
}

void ZtDispatcher::AddMenuStack(ZtStack* stack)
{
    // A stack is linked at most once, however often its menu is shown.
    if (stack == nullptr || std::find(m_menu_stacks.begin(), m_menu_stacks.end(), stack) != m_menu_stacks.end())
        return;
    m_menu_stacks.push_back(stack);
}

void ZtDispatcher::RemoveMenuStack(ZtStack* stack)
{
    m_menu_stacks.erase(std::remove(m_menu_stacks.begin(), m_menu_stacks.end(), stack), m_menu_stacks.end());
}

// A null owner is allowed and just clears the record; no card is touched then.
void ZtDispatcher::SetMenuOwner(ZtObject* owner)
{
    m_menu_owner = owner;
    ZtStack* stack = owner != nullptr ? owner->GetStack() : nullptr;
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) card->ClearPressed();
}

void ZtDispatcher::CloseMenu()
{
    if (m_menu_owner != nullptr) m_menu_owner->CloseMenu(true, true);
}

// The main stacks are searched with their substacks through VisitStacks. The menu and auxiliary
// lists are compared entry by entry, without their substacks.
ZtStack* ZtDispatcher::FindStackByWindow(ZtWindowRef window)
{
    if (window == nullptr) return nullptr;
    struct Search
    {
        ZtWindowRef window;
        ZtStack* found;
    } search = {window, nullptr};
    // The visitor is a plain function pointer, so the lambda captures nothing and gets its state
    // through `data`. It answers false on a match, which ends the walk; the result is then read
    // from search.found.
    auto match = [](ZtStack* stack, void* data) {
        auto* s = static_cast<Search*>(data);
        if (stack->GetWindow() != s->window) return true;
        s->found = stack;
        return false;
    };
    VisitStacks(match, &search);
    if (search.found != nullptr) return search.found;
    for (const std::vector<ZtStack*>* ring : {&m_menu_stacks, &m_auxiliary_stacks})
        for (ZtStack* stack : *ring)
            if (stack->GetWindow() == window) return stack;
    return nullptr;
}

ZtStack* ZtDispatcher::FindStackByWindowId(uintptr_t id)
{
    ZtWindowRef window = nullptr;
    if (g_screen == nullptr || !g_screen->WrapWindowId(id, window)) return nullptr;
    return FindStackByWindow(window);
}

bool ZtDispatcher::RecomputeFonts(ZtFont* owner_font, bool force)
{
    // The dispatcher's own font has to be settled first, since GetFont below hands it to each main
    // stack.
    ZtObject::RecomputeFonts(owner_font, force);
    for (ZtStack* stack : m_stacks)
        stack->RecomputeFonts(GetFont(), force);
    return true;
}

void ZtDispatcher::ClearStandardCursors()
{
    // Null is ruled out first, so an empty slot in the table cannot count as a match. Cursors are
    // compared by identity.
    auto standard = [](ZtCursorRef cursor) {
        return cursor != nullptr && std::find(std::begin(g_standardCursors), std::end(g_standardCursors),
                                              static_cast<void*>(cursor)) != std::end(g_standardCursors);
    };
    if (standard(g_scriptCursorRef)) g_scriptCursorRef = nullptr;
    if (standard(g_defaultCursorRef)) g_defaultCursorRef = nullptr;
    for (ZtStack* stack : m_stacks)
        stack->ForgetStandardCursor();
}

ZtStack* ZtDispatcher::GetHomeStack() const
{
    if (m_project_stack != nullptr) return m_project_stack;
    return m_stacks.empty() ? nullptr : m_stacks.front();
}

ZtExtensionModuleHandler g_extensionModuleHandler = nullptr;

void ZtDispatcher::AddLibraryStack(ZtStack* stack)
{
    if (stack == nullptr) return;
    // Adding a library again moves it to the end instead of listing it twice. With A, B in the
    // list, adding A gives B, A, and Handle then asks A first.
    RemoveLibraryStack(stack);
    m_library_stacks.push_back(stack);
}

void ZtDispatcher::RemoveLibraryStack(ZtStack* stack)
{
    m_library_stacks.erase(std::remove(m_library_stacks.begin(), m_library_stacks.end(), stack),
                           m_library_stacks.end());
}

uint32_t ZtDispatcher::Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters, ZtObject*)
{
    // Estimates the depth from the address of a local, for a call stack that grows towards lower
    // addresses. With a base of 9000 and a limit of 5000, a local at 3000 is 6000 deep and the
    // message fails with an error. A missing base or a limit of 0 turns the check off.
    if (g_stackBase != nullptr && g_recursionLimit != 0) {
        char here;
        uintptr_t base = reinterpret_cast<uintptr_t>(g_stackBase);
        uintptr_t position = reinterpret_cast<uintptr_t>(&here);
        if (base > position && base - position > g_recursionLimit) {
            ZtExecErrors.Add(2, 0, 0, nullptr);
            g_errorDialogObject = GetHomeStack();
            return kZtExecStatusError;
        }
    }
    bool passed = false;
    // By index from the end: a handler may start or stop using libraries meanwhile.
    for (size_t i = m_library_stacks.size(); i > 0; --i) {
        // The list may have shrunk during the last handler. If three libraries were listed and the
        // first one asked removes two, index 2 is skipped and index 1 is still asked.
        if (i > m_library_stacks.size()) continue;
        uint32_t status = m_library_stacks[i - 1]->Handle(type, name, parameters, nullptr);
        // A pass is remembered and the search goes on. Any status other than passed or not
        // handled, errors included, ends the path at once.
        if (status == kZtExecStatusPassed) {
            passed = true;
        } else if (status != kZtExecStatusNotHandled) {
            return status;
        }
    }
    if (g_backScripts != nullptr) {
        ZtScriptListEntry* entry = g_backScripts;
        // The back scripts form a ring, so the walk ends on coming back to the head, which is read
        // afresh in case a handler changed it. The next entry is fetched before the handler runs,
        // and entries marked as removed are stepped over.
        do {
            ZtScriptListEntry* next = static_cast<ZtScriptListEntry*>(entry->Next());
            if (!entry->removed && entry->object != nullptr) {
                uint32_t status = entry->object->Handle(type, name, parameters, nullptr);
                if (status == kZtExecStatusPassed) {
                    passed = true;
                } else if (status != kZtExecStatusNotHandled) {
                    return status;
                }
            }
            entry = next;
        } while (g_backScripts != nullptr && entry != g_backScripts);
    }
    if (m_externals != nullptr) {
        uint32_t status = m_externals->Handle(this, type, name, parameters);
        if (status == kZtExecStatusPassed) {
            passed = true;
        } else if (status != kZtExecStatusNotHandled) {
            return status;
        }
    }
    uint32_t status = kZtExecStatusNotHandled;
    if (g_extensionModuleHandler != nullptr) status = g_extensionModuleHandler(type, name, parameters);
    // A message that a library or back script passed stays passed, whether a module handled it
    // afterwards or not; only an error of the module stands, so that it is still reported.
    if (passed && status != kZtExecStatusError) status = kZtExecStatusPassed;
    // The watch is told only when no step took or passed the message; a passed one has already
    // been changed to that status above.
    if (status == kZtExecStatusNotHandled && g_messageWatch && g_targetObject != nullptr)
        g_targetObject->NotifyMessageWatch(type, name, false);
    return status;
}

void ZtDispatcher::SendStartUp(bool check_relaunch)
{
    if (check_relaunch) {
        ZtStringRef name = nullptr;
        bool relaunch = ZtModeGetRelaunchName(name);
        bool handed_off = relaunch && name != nullptr && ZtRelaunchHandOff(name);
        ZtValueRelease(name);
        // Exits only when there was a name and the hand-off succeeded; otherwise start-up goes on
        // here as usual.
        if (handed_off) std::exit(0);
    }
    ZtStack* stack = g_defaultStack;
    if (stack == nullptr) return;
    ZtCard* card = stack->GetCard();
    if (card == nullptr) return;
    // The handler may delete the stack: the mark is cleared only on a stack that still exists.
    ZtObjectHandle* handle = stack->GetHandle();
    stack->SetSendingStartUp(true);
    card->Message(ZtNAME("startUp"), nullptr);
    // Without memory for a handle the stack cannot be known to still exist, so it is left alone.
    if (handle != nullptr && handle->IsValid()) stack->SetSendingStartUp(false);
    // Gives back the reference GetHandle took. This is needed even when the stack is gone, because
    // the record outlives its object until the last holder releases it.
    if (handle != nullptr) handle->Release();
}

// Tries three targets in order: the active field, the edited image, then new controls on the
// default stack. The first two leave r_object null even on success, since they create no control.
bool ZtDispatcher::Paste(ZtObject*& r_object, bool explicit_paste)
{
    r_object = nullptr;
    if (g_clipboard == nullptr) return false;
    // Text goes into the field being edited, styled for it.
    ZtParagraph* paragraphs = nullptr;
    if (g_activeField != nullptr && g_clipboard->CopyAsParagraphs(g_activeField, paragraphs)) {
        ZtRedrawLockScreen();
        g_activeField->PasteParagraphs(paragraphs);
        ZtRedrawUnlockScreen();
        return true;
    }
    // An image goes into the image being painted, through a temporary image that holds it.
    if (g_editedImage != nullptr && g_clipboard->HasImage()) {
        ZtDataRef data = nullptr;
        // Once an image is being edited and the clipboard has one, a failure ends the paste here;
        // it does not fall through to making a control.
        if (!g_clipboard->CopyAsImage(data)) return false;
        auto* image = new (std::nothrow) ZtImage;
        bool pasted = false;
        if (image != nullptr) {
            ZtExecContext context;
            image->SetImageData(context, data);
            pasted = !context.HasError();
            if (pasted) g_editedImage->PasteImage(image);
            delete image;
        }
        ZtValueRelease(data);
        return pasted;
    }
    // Lock comes last, so it is attempted only when the other conditions hold, and a refusal
    // returns without an Unlock. From here on, every path has to reach the Unlock below.
    if (g_defaultStack == nullptr || (!explicit_paste && g_defaultStack->GetTool(nullptr) != kZtToolPointer) ||
        !g_clipboard->Lock(false))
        return false;
    ZtObject* objects = nullptr;
    ZtDataRef data = nullptr;
    if (g_clipboard->HasObjects()) {
        if (g_clipboard->CopyAsObjects(data) && !ZtObjectStreamReadObjects(data, g_defaultStack, objects))
            objects = nullptr;
    } else if (g_clipboard->HasImage() && g_templateImage != nullptr && g_clipboard->CopyAsImage(data)) {
        // The new control starts as a copy of the template image, so it takes over the template's
        // settings before its picture is set.
        auto* image = new (std::nothrow) ZtImage(*g_templateImage);
        if (image != nullptr) {
            ZtExecContext context;
            image->SetImageData(context, data);
            if (context.HasError())
                delete image;
            else
                objects = image;
        }
    }
    ZtValueRelease(data);
    g_clipboard->Unlock();
    if (objects == nullptr) return false;
    // The selection is cleared only once there are objects to place, so a paste that failed above
    // leaves it as it was.
    if (g_selection != nullptr) g_selection->Clear(false);
    // Each object places itself on the default card; one that found no place is deleted.
    while (objects != nullptr) {
        // Remove takes the head out of the ring and moves `objects` on, to null after the last
        // one, which ends the loop.
        ZtObject* object = objects->Remove(objects);
        object->Paste();
        object->ResolveParentScript();
        // An owner is the sign that Paste found a place. Each placed object overwrites r_object,
        // so of three placed ones the third is answered.
        if (object->GetOwner() != nullptr)
            r_object = object;
        else
            delete object;
    }
    return true;
}
