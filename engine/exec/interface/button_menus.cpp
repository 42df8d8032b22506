// Menu item markers of buttons, enabling and hiliting objects, and widget popups.

#include "engine/exec/interface/button_menus.h"

#include "engine/controls/button.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "modules/widget_services.h"

namespace {

// The error number goes to context.Throw and the property numbers to the object's property getters
// and setters.
enum : uint32_t
{
    kErrorNoMouseStack = 583,

    kPropertyDisabled = 259,
    kPropertyHilite = 465,
    kPropertyText = 567,
};

// Swaps one character by removing it and inserting the new one at the same index, so the offsets
// of later items stay valid. If the insertion fails the text is left one character short, which is
// why EditButtonMenu works on a copy and drops it on failure.
bool ReplaceChar(ZtStringRef x_text, uint32_t index, ZtChar unit)
{
    return ZtStringRemove(x_text, ZtRangeMake(index, 1)) && ZtStringInsertChar(x_text, index, unit);
}

// Shared body of the four chunk commands: it fetches the text for the part, edits a mutable copy
// and stores that copy. The button is untouched until the edit has succeeded.
void EditButtonMenu(ZtExecContext& context, ZtObject* button, uint32_t part, uint32_t start, uint32_t edit)
{
    if (button == nullptr) return;
    ZtStringRef text = nullptr;
    if (!button->GetStringProperty(context, part, kPropertyText, false, text)) return;
    ZtStringRef menu = nullptr;
    // This call takes over the reference to the fetched text, so from here on menu is the one to
    // release.
    bool copied = ZtStringMutableCopyAndRelease(text, menu);
    bool changed = false;
    if (!copied || !ZtInterfaceEditMenuMarker(menu, start, edit, changed)) {
        ZtValueRelease(menu);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // An item already in the wanted state causes no property change at all.
    if (changed) button->SetStringProperty(context, part, kPropertyText, false, menu);
    ZtValueRelease(menu);
}

} // namespace

// The return value reports whether the string operations worked, and r_changed whether an edit was
// called for. An edit with nothing to do is therefore a success with r_changed false.
bool ZtInterfaceEditMenuMarker(ZtStringRef x_text, uint32_t item_start, uint32_t edit, bool& r_changed)
{
    r_changed = false;
    uint32_t length = ZtStringGetLength(x_text);
    switch (edit) {
    case kZtMenuMarkerEnable:
        // With "(Cut" and start 0 the bracket goes and "Cut" remains; a second enable finds no
        // bracket and changes nothing.
        if (item_start >= length || ZtStringGetCharAtIndex(x_text, item_start) != '(') return true;
        r_changed = true;
        return ZtStringRemove(x_text, ZtRangeMake(item_start, 1));
    case kZtMenuMarkerDisable:
        // An item start at the very end (an empty last item) is still an item to disable.
        if (item_start > length) return true;
        // The length test comes first so that no character is read at the end. For "Cut\n" with
        // start 4 the test is skipped and the text becomes "Cut\n(".
        if (item_start < length && ZtStringGetCharAtIndex(x_text, item_start) == '(') return true;
        r_changed = true;
        return ZtStringInsertChar(x_text, item_start, '(');
    case kZtMenuMarkerHilite:
    case kZtMenuMarkerUnhilite: {
        // The marker state follows an optional "(" and one marker character. When the item is too
        // short to have one, nothing is read past the end.
        uint32_t at = item_start;
        if (at < length && ZtStringGetCharAtIndex(x_text, at) == '(') ++at;
        // Steps over the marker character. For "(!nBold" with start 0, the bracket moves the index
        // to 1 and this step to 2, where the "n" is; hiliting then gives "(!cBold".
        ++at;
        if (at >= length) return true;
        ZtChar state = ZtStringGetCharAtIndex(x_text, at);
        bool hilite = edit == kZtMenuMarkerHilite;
        ZtChar from_check = hilite ? 'n' : 'c', to_check = hilite ? 'c' : 'n';
        ZtChar from_radio = hilite ? 'u' : 'r', to_radio = hilite ? 'r' : 'u';
        // A state that already matches the request, such as "c" when hiliting, is left alone, as
        // is any other character.
        if (state != from_check && state != from_radio) return true;
        r_changed = true;
        // Check and radio items keep their kind: "n" pairs with "c", and "u" with "r".
        return ReplaceChar(x_text, at, state == from_check ? to_check : to_radio);
    }
    default:
        return true;
    }
}

void ZtInterfaceExecEnableChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                        uint32_t start)
{
    EditButtonMenu(context, button, part, start, kZtMenuMarkerEnable);
}

void ZtInterfaceExecDisableChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                         uint32_t start)
{
    EditButtonMenu(context, button, part, start, kZtMenuMarkerDisable);
}

void ZtInterfaceExecHiliteChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                        uint32_t start)
{
    EditButtonMenu(context, button, part, start, kZtMenuMarkerHilite);
}

void ZtInterfaceExecUnhiliteChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                          uint32_t start)
{
    EditButtonMenu(context, button, part, start, kZtMenuMarkerUnhilite);
}

void ZtInterfaceExecEnableObject(ZtExecContext& context, ZtObject* object)
{
    if (object != nullptr) object->SetBooleanProperty(context, 0, kPropertyDisabled, false, false);
}

void ZtInterfaceExecDisableObject(ZtExecContext& context, ZtObject* object)
{
    if (object != nullptr) object->SetBooleanProperty(context, 0, kPropertyDisabled, false, true);
}

void ZtInterfaceExecHiliteObject(ZtExecContext& context, ZtObject* object)
{
    if (object != nullptr) object->SetBooleanProperty(context, 0, kPropertyHilite, false, true);
}

void ZtInterfaceExecUnhiliteObject(ZtExecContext& context, ZtObject* object)
{
    if (object != nullptr) object->SetBooleanProperty(context, 0, kPropertyHilite, false, false);
}

// Opens a button's menu as a popup. Before it opens, each mouse button marked in g_buttonState,
// where button n has bit n - 1 (button 3 is the value 4), is released through the target object.
void ZtInterfaceExecPopupButton(ZtExecContext& context, ZtObject* object, const ZtPoint* point)
{
    if (g_mouseStack == nullptr) {
        context.Throw(kErrorNoMouseStack);
        return;
    }
    // The menu has no position argument of its own, so the given point is stored as the mouse
    // position before the menu is prepared and opened.
    if (point != nullptr) g_mousePosition = *point;
    if (object == nullptr || object->GetType() != kZtChunkTypeButton) return;
    auto* button = static_cast<ZtButton*>(object);
    // The mode has to be stored before PrepareMenu and OpenMenu run, as neither is told that this
    // is a popup.
    button->StoreMenuMode(kZtButtonMenuModePopup);
    if (!button->PrepareMenu(false)) return;
    // The object handling the press lets go of every button held, so that the menu tracks alone.
    for (uint16_t n = 1; n <= 16; n++)
        if ((g_buttonState & (1u << (n - 1))) != 0 && g_targetObject != nullptr) g_targetObject->MouseUp(n, true);
    button->OpenMenu(true);
}

void ZtInterfaceExecPopupWidget(ZtExecContext& context, ZtNameRef kind, const ZtPoint* point,
                                ZtArrayRef properties)
{
    ZtPoint at = point != nullptr ? *point : g_mousePosition;
    ZtValueRef result = nullptr;
    bool shown = ZtWidgetPopupRun(kind, at, properties != nullptr ? properties : kZtEmptyArray, result);
    // An empty value counts as a cancel too, so a script cannot tell a widget that returned empty
    // from one that was dismissed.
    if (!shown || result == nullptr || ZtValueIsEmpty(result)) {
        ZtValueRelease(result);
        // The pending module error is raised before the result is set to "Cancel".
        ZtExtensionThrowPendingError(context);
        context.SetTheResultToCString("Cancel");
        context.SetItToEmpty();
        return;
    }
    context.SetTheResultToEmpty();
    context.SetItToValue(result);
    ZtValueRelease(result);
}
