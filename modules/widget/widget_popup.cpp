// Widget popups and popup menus: the popup stack, its modal wait, and the widget module's popup
// functions.

#include "modules/widget/widget_popup.h"

#include "modules/widget/widget_bindings.h"

#include <cmath>
#include <new>

#include "engine/controls/button.h"
#include "engine/controls/widget.h"
#include "engine/core/globals.h"
#include "engine/core/legacy_array.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/graphics/layer/blend_modes.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "modules/canvas/canvas.h"
#include "engine/exec/extensions.h"
#include "modules/engine_bindings/engine_bindings.h"
#include "modules/widget/widget.h"

ZtWidgetPopup* g_currentPopup = nullptr;

namespace {

constexpr uint32_t kPopupWindowMode = 8;

// A card point as a 16-bit point: each coordinate clamped and truncated.
ZtPoint ToPoint(ZtGPoint point)
{
    auto clamp = [](float value) {
        return int16_t(value < -32768.0f ? -32768.0f : value > 32767.0f ? 32767.0f : std::trunc(value));
    };
    return {clamp(point.x), clamp(point.y)};
}

// Frees a popup stack or menu button: parked for deletion when made inside a deletion pool, at
// once otherwise (nothing would drain a pool it is not in).
void Discard(ZtObject* object)
{
    if (object->GetDeletionPool() != nullptr)
        object->ScheduleDeletion(false);
    else
        delete object;
}

} // namespace

// ---- The popup stack.

ZtWidgetPopup::ZtWidgetPopup()
{
    StoreNameFromCString("Popup Widget");
    ChangeFlags(1, true);
    ZtCard* card =
        g_templateCard != nullptr ? g_templateCard->Clone(false, false) : new (std::nothrow) ZtCard;
    if (card != nullptr) {
        card->SetOwner(this);
        card->StoreId(NewId());
        card->SetState(1, true);
        AppendCard(card);
    }
}

ZtWidgetPopup::~ZtWidgetPopup()
{
    ZtValueRelease(m_result);
    if (g_currentPopup == this) g_currentPopup = nullptr;
}

void ZtWidgetPopup::Close()
{
    ZtStack::Close();
    if (g_dispatcher != nullptr) g_dispatcher->ClearMenuOwner();
}

bool ZtWidgetPopup::MouseDown(uint16_t button)
{
    if (m_widget != nullptr) {
        ZtRectangle rect = m_widget->GetRect();
        int32_t x = g_mousePosition.x, y = g_mousePosition.y;
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
            return ZtStack::MouseDown(button);
    }
    while (IsShowing())
        Close();
    return true;
}

void ZtWidgetPopup::RenderContent(ZtGContext* gcontext, ZtRectangle rect)
{
    ZtGContextSave(gcontext);
    ZtGContextSetBlendMode(gcontext, 0);
    ZtGContextAddRectangle(gcontext, {float(rect.x), float(rect.y), float(rect.width), float(rect.height)});
    ZtGContextFill(gcontext);
    ZtGContextRestore(gcontext);
    if (m_widget == nullptr) return;
    ZtGraphicsContext context(gcontext);
    m_widget->Draw(&context, rect, true, false);
}

void ZtWidgetPopup::SetResult(ZtValueRef result)
{
    ZtValueRef old = m_result;
    m_result = result != nullptr ? ZtValueRetain(result) : nullptr;
    ZtValueRelease(old);
}

bool ZtWidgetPopup::IsShowing() const
{
    return GetMode() != 0;
}

bool ZtWidgetPopup::Open(ZtNameRef kind, ZtPoint at, ZtArrayRef properties)
{
    ZtCard* card = GetCards();
    if (card == nullptr) return ZtErrorThrowOutOfMemory();
    if (m_widget == nullptr) {
        m_widget = new (std::nothrow) ZtWidget;
        if (m_widget == nullptr) return ZtErrorThrowOutOfMemory();
        m_widget->SetOwner(card);
        m_widget->StoreId(NewId());
        // A widget that cannot be made leaves its error pending, which fails the open below.
        m_widget->Bind(kind, nullptr);
        if (!card->InsertChild(m_widget, nullptr)) {
            delete m_widget;
            m_widget = nullptr;
            return false;
        }
    }
    if (!ZtErrorIsPending() && properties != nullptr) {
        uint32_t index = 0;
        ZtNameRef key;
        ZtValueRef value;
        while (!ZtErrorIsPending() && ZtArrayIterate(properties, index, key, value))
            ZtEngineSetPropertyOfObject(ZtNameGetString(key), value, m_widget, 0);
    }
    if (ZtErrorIsPending()) return false;

    ZtRectangle rect = m_widget->GetRect();
    uint32_t width = rect.width, height = rect.height;
    ZtValueRef size = nullptr;
    if (ZtEngineGetPropertyOfObject(ZtSTR("preferredSize"), m_widget, 0, size) && size != nullptr &&
        !ZtValueIsEmpty(size)) {
        ZtValueRef first = nullptr, second = nullptr;
        auto array = static_cast<ZtArrayRef>(size);
        bool sized = ZtValueGetTypeCode(size) == kZtValueTypeCodeArray && ZtArrayIsSequence(array) != 0 &&
                     ZtArrayGetCount(array) == 2 && ZtArrayFetchValueAtIndex(array, 1, first) &&
                     ZtArrayFetchValueAtIndex(array, 2, second) &&
                     ZtValueGetTypeCode(first) == kZtValueTypeCodeNumber &&
                     ZtValueGetTypeCode(second) == kZtValueTypeCodeNumber;
        if (sized) {
            width = uint32_t(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(first)));
            height = uint32_t(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(second)));
        } else {
            ZtErrorCreateAndThrow(kZtWidgetSizeFormatErrorTypeInfo, nullptr);
        }
    }
    ZtValueRelease(size);
    if (ZtErrorIsPending()) return false;

    if (g_dispatcher != nullptr) g_dispatcher->SetMenuOwner(this);
    m_widget->ChangeRect({0, 0, uint16_t(width), uint16_t(height)});
    return OpenWithMode({at.x, at.y, uint16_t(width), uint16_t(height)}, kPopupWindowMode) == 1 ||
           ZtErrorThrowGeneric(ZtSTR("could not open the popup"));
}

// ---- The modal wait.

void ZtWidgetPopupWaitWhile(bool (*condition)(void* context), void* context)
{
    while (condition(context) && g_quitRequested == 0) {
        ZtEngineResetTransientSettings(true);
        ZtEngineRunPendingActions(1);
        ZtEngineDeliverSignals();
        if (g_screen == nullptr) break;
        g_screen->Wait(10, true, true);
    }
}

bool ZtWidgetPopupShow(ZtNameRef kind, ZtPoint point, ZtArrayRef properties, ZtValueRef& r_result)
{
    r_result = nullptr;
    auto* popup = new (std::nothrow) ZtWidgetPopup;
    if (popup == nullptr) return ZtErrorThrowOutOfMemory();
    popup->SetOwner(g_dispatcher);
    ZtWidgetPopup* saved = g_currentPopup;
    g_currentPopup = popup;
    if (g_dispatcher != nullptr) g_dispatcher->AddAuxiliaryStack(popup);

    bool opened = popup->Open(kind, point, properties);
    if (opened)
        ZtWidgetPopupWaitWhile([](void* stack) { return static_cast<ZtWidgetPopup*>(stack)->IsShowing(); },
                               popup);
    while (popup->IsShowing())
        popup->Close();
    if (opened) r_result = popup->GetResult() != nullptr ? ZtValueRetain(popup->GetResult()) : nullptr;
    if (g_dispatcher != nullptr) {
        g_dispatcher->RemoveAuxiliaryStack(popup);
        g_dispatcher->ClearMenuOwner();
    }
    g_currentPopup = saved;
    Discard(popup);
    return opened;
}

// ---- The widget module's popup functions.

extern "C" {

ZT_EXPORT bool ZtWidgetEvalIsPopup(bool& r_is_popup)
{
    if (g_currentWidget == nullptr)
        return ZtErrorCreateAndThrow(kZtWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
    r_is_popup = g_currentPopup != nullptr && g_currentPopup->GetWidget() != nullptr &&
                 g_currentPopup->GetWidget() == ZtWidgetGetHost(g_currentWidget);
    return true;
}

ZT_EXPORT bool ZtWidgetExecPopupAtLocationWithProperties(ZtStringRef kind, ZtCanvasPointRef location,
                                                         ZtArrayRef properties, ZtValueRef& r_result)
{
    if (g_currentWidget == nullptr)
        return ZtErrorCreateAndThrow(kZtWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
    ZtPoint point = ToPoint(ZtWidgetMapPointToCard(g_currentWidget, ZtCanvasPointGetGPoint(location)));
    ZtNameRef name;
    if (!ZtNameCreate(kind, name)) return false;
    if (g_mouseStack != nullptr) point = g_mouseStack->StackToWindowPoint(point);
    bool ok = ZtWidgetPopupShow(name, point, properties, r_result);
    ZtValueRelease(name);
    return ok;
}

ZT_EXPORT bool ZtWidgetExecPopupAtLocation(ZtStringRef kind, ZtCanvasPointRef location, ZtValueRef& r_result)
{
    return ZtWidgetExecPopupAtLocationWithProperties(kind, location, kZtEmptyArray, r_result);
}

ZT_EXPORT bool ZtWidgetExecClosePopupWithResult(ZtValueRef result)
{
    if (g_currentWidget == nullptr)
        return ZtErrorCreateAndThrow(kZtWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
    if (g_currentPopup == nullptr || g_currentPopup->GetWidget() != ZtWidgetGetHost(g_currentWidget))
        return true;
    g_currentPopup->SetResult(result);
    while (g_currentPopup->IsShowing())
        g_currentPopup->Close();
    return true;
}

ZT_EXPORT bool ZtWidgetExecClosePopup(void)
{
    return ZtWidgetExecClosePopupWithResult(nullptr);
}

// The pick of a popup menu, taken before any "menuPick" would go to the button.
class MenuPickReceiver : public ZtButtonPickHandler
{
public:
    ~MenuPickReceiver() override { ZtValueRelease(pick); }
    bool OnMenuPick(ZtButton*, ZtStringRef picked, ZtStringRef) override
    {
        ZtValueRelease(pick);
        pick = ZtRetain(picked);
        return true;
    }
    ZtStringRef pick = nullptr;
};

ZT_EXPORT bool ZtWidgetExecPopupMenuAtLocation(ZtStringRef menu, ZtCanvasPointRef location,
                                               ZtValueRef& r_result)
{
    if (g_currentWidget == nullptr)
        return ZtErrorCreateAndThrow(kZtWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
    r_result = nullptr;
    ZtControl* copy = g_templateButton != nullptr ? g_templateButton->Clone(false, nullptr, 0)
                                                  : new (std::nothrow) ZtButton;
    if (copy == nullptr) return ZtErrorThrowOutOfMemory();
    auto* button = static_cast<ZtButton*>(copy);
    ZtWidget* host = ZtWidgetGetHost(g_currentWidget);
    if (host != nullptr) button->SetOwner(host->GetOwner());
    MenuPickReceiver receiver;
    button->SetPickHandler(&receiver);
    ZtExecContext context(host, nullptr, nullptr);
    button->SetStyle(context, kZtButtonStyleMenu);
    button->StoreMenuMode(kZtButtonMenuModePopup);
    button->SetText(context, menu);

    ZtPoint point = {0, 0};
    if (location != nullptr)
        point = ToPoint(ZtWidgetMapPointToCard(g_currentWidget, ZtCanvasPointGetGPoint(location)));
    ZtInterfaceExecPopupButton(context, button, location != nullptr ? &point : nullptr);
    bool shown = context.GetStatus() != kZtExecStatusError;
    if (shown)
        ZtWidgetPopupWaitWhile(
            [](void* item) {
                return (static_cast<ZtButton*>(item)->GetState() & kZtButtonStateMenuOpen) != 0;
            },
            button);
    button->SetPickHandler(nullptr);
    button->SetVisible(context, 0, false);
    Discard(button);
    ZtExecErrors.Clear();
    if (!shown) return ZtErrorThrowGeneric(ZtSTR("the menu could not pop up"));
    if (receiver.pick != nullptr) r_result = ZtRetain(receiver.pick);
    return true;
}

} // extern "C"
