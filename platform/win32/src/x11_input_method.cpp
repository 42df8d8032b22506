// The X input method of the process's windows. The method is opened once, as the environment's
// modifiers ask (XMODIFIERS), else as Xlib's own local method, which composes dead keys and the
// Compose sequences of the locale. Each top-level X window gets an input context: text being
// composed under a server comes through the preedit callbacks (on the spot, in the window's own
// text), committed text and composed characters through the key presses the method gives back.

#include "platform/win32/src/x11_input_method.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/src/host.h"
#include "platform/win32/src/xdnd_transfer.h"

namespace zt_win32 {
namespace {

// One window's input context and the text its method is composing in it.
struct Context
{
    unsigned long window = 0;
    XIC ic = nullptr;
    std::u32string preedit;
    unsigned caret = 0;
    bool composing = false;
    XICCallback start{};
    XIMCallback done{}, draw{}, caret_moved{};
};

struct MethodState
{
    bool tried = false;
    XIM im = nullptr;
    XIMStyle style = 0;
    std::map<unsigned long, std::unique_ptr<Context>> contexts;
};

MethodState& Method()
{
    static MethodState s_state;
    return s_state;
}

Context* ContextOf(unsigned long window)
{
    auto found = Method().contexts.find(window);
    return found != Method().contexts.end() ? found->second.get() : nullptr;
}

std::u16string Utf16(const std::u32string& text)
{
    std::u16string units;
    for (char32_t code : text) {
        if (code >= 0x10000) {
            units += char16_t(0xD800 + ((code - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += char16_t(code);
        }
    }
    return units;
}

// The characters of a preedit text, given in wide characters or the locale's multibyte encoding.
std::u32string CharactersOf(const XIMText* text)
{
    std::u32string characters;
    if (text == nullptr || text->length == 0) return characters;
    if (text->encoding_is_wchar) {
        if (text->string.wide_char == nullptr) return characters;
        for (unsigned short i = 0; i < text->length; ++i)
            characters += char32_t(text->string.wide_char[i]);
        return characters;
    }
    const char* bytes = text->string.multi_byte;
    if (bytes == nullptr) return characters;
    std::mbstate_t state{};
    size_t left = std::strlen(bytes);
    while (left > 0 && characters.size() < text->length) {
        wchar_t character = 0;
        const size_t used = std::mbrtowc(&character, bytes, left, &state);
        if (used == 0 || used == size_t(-1) || used == size_t(-2)) break;
        characters += char32_t(character);
        bytes += used;
        left -= used;
    }
    return characters;
}

// The composition reaches the window as its text and the caret in UTF-16 units.
void Report(Context& context, bool started, bool ended)
{
    const std::u16string composition = Utf16(context.preedit);
    const unsigned cursor = unsigned(
        Utf16(context.preedit.substr(0, std::min<size_t>(context.caret, context.preedit.size()))).size());
    X11ComposeInFocus(context.window, &composition, cursor, nullptr, started, ended);
}

int PreeditStart(XIC, XPointer client, XPointer)
{
    auto* context = reinterpret_cast<Context*>(client);
    context->preedit.clear();
    context->caret = 0;
    context->composing = true;
    X11ComposeInFocus(context->window, nullptr, 0, nullptr, true, false);
    return -1; // no limit to the composition's length
}

// (Xlib types these callbacks with the method as their first argument; it passes the context.)
void PreeditDone(XIM, XPointer client, XPointer)
{
    auto* context = reinterpret_cast<Context*>(client);
    const bool had_text = !context->preedit.empty();
    context->preedit.clear();
    context->caret = 0;
    context->composing = false;
    if (had_text)
        Report(*context, false, true);
    else
        X11ComposeInFocus(context->window, nullptr, 0, nullptr, false, true);
}

void PreeditDraw(XIM, XPointer client, XPointer data)
{
    auto* context = reinterpret_cast<Context*>(client);
    const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(data);
    if (draw == nullptr) return;
    // The method replaces chg_length characters from chg_first with its text.
    const size_t size = context->preedit.size();
    const size_t first = std::min<size_t>(size_t(std::max(draw->chg_first, 0)), size);
    const size_t length = std::min<size_t>(size_t(std::max(draw->chg_length, 0)), size - first);
    context->preedit.replace(first, length, CharactersOf(draw->text));
    context->caret = unsigned(std::max(draw->caret, 0));
    context->composing = true;
    Report(*context, false, false);
}

void PreeditCaret(XIM, XPointer client, XPointer data)
{
    auto* context = reinterpret_cast<Context*>(client);
    auto* caret = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(data);
    if (caret == nullptr) return;
    const unsigned size = unsigned(context->preedit.size());
    switch (caret->direction) {
    case XIMForwardChar:
        context->caret = std::min(context->caret + 1, size);
        break;
    case XIMBackwardChar:
        context->caret = context->caret > 0 ? context->caret - 1 : 0;
        break;
    case XIMLineStart:
        context->caret = 0;
        break;
    case XIMLineEnd:
        context->caret = size;
        break;
    case XIMAbsolutePosition:
        context->caret = std::min(unsigned(std::max(caret->position, 0)), size);
        break;
    default:
        break;
    }
    caret->position = int(context->caret);
    Report(*context, false, false);
}

// Opens the display's input method on first use: the one the environment names, else Xlib's own.
XIM OpenMethod(Display* display)
{
    MethodState& state = Method();
    if (state.tried) return state.im;
    state.tried = true;
    if (!XSupportsLocale()) return nullptr;
    if (XSetLocaleModifiers("") != nullptr) state.im = XOpenIM(display, nullptr, nullptr, nullptr);
    if (state.im == nullptr && XSetLocaleModifiers("@im=none") != nullptr)
        state.im = XOpenIM(display, nullptr, nullptr, nullptr);
    if (state.im == nullptr) return nullptr;
    // On the spot when the method can, so the composition shows in the text it goes into; else
    // the method shows nothing of its own (Xlib's method composes without showing).
    XIMStyles* styles = nullptr;
    if (XGetIMValues(state.im, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) {
        XCloseIM(state.im);
        state.im = nullptr;
        return nullptr;
    }
    static const XIMStyle kPreferred[] = {
        XIMPreeditCallbacks | XIMStatusNothing, XIMPreeditCallbacks | XIMStatusNone,
        XIMPreeditNothing | XIMStatusNothing,   XIMPreeditNothing | XIMStatusNone,
        XIMPreeditNone | XIMStatusNone,
    };
    for (XIMStyle wanted : kPreferred) {
        for (unsigned short i = 0; i < styles->count_styles && state.style == 0; ++i)
            if (styles->supported_styles[i] == wanted) state.style = wanted;
        if (state.style != 0) break;
    }
    XFree(styles);
    if (state.style == 0) {
        XCloseIM(state.im);
        state.im = nullptr;
    }
    return state.im;
}

} // namespace

void X11InputMethodAttach(Display* display, unsigned long window, long& r_event_mask)
{
    XIM im = OpenMethod(display);
    if (im == nullptr || ContextOf(window) != nullptr) return;
    MethodState& state = Method();
    auto context = std::make_unique<Context>();
    context->window = window;
    XPointer client = reinterpret_cast<XPointer>(context.get());
    if ((state.style & XIMPreeditCallbacks) != 0) {
        context->start = XICCallback{client, PreeditStart};
        context->done = XIMCallback{client, PreeditDone};
        context->draw = XIMCallback{client, PreeditDraw};
        context->caret_moved = XIMCallback{client, PreeditCaret};
        XVaNestedList preedit = XVaCreateNestedList(
            0, XNPreeditStartCallback, &context->start, XNPreeditDoneCallback, &context->done,
            XNPreeditDrawCallback, &context->draw, XNPreeditCaretCallback, &context->caret_moved, nullptr);
        context->ic = XCreateIC(im, XNInputStyle, state.style, XNClientWindow, Window(window), XNFocusWindow,
                                Window(window), XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
    } else {
        context->ic = XCreateIC(im, XNInputStyle, state.style, XNClientWindow, Window(window), XNFocusWindow,
                                Window(window), nullptr);
    }
    if (context->ic == nullptr) return;
    long filtered = 0;
    if (XGetICValues(context->ic, XNFilterEvents, &filtered, nullptr) == nullptr) r_event_mask |= filtered;
    state.contexts.emplace(window, std::move(context));
}

void X11InputMethodDetach(unsigned long window)
{
    auto found = Method().contexts.find(window);
    if (found == Method().contexts.end()) return;
    XDestroyIC(found->second->ic);
    Method().contexts.erase(found);
}

void X11InputMethodFocus(unsigned long window, bool in)
{
    Context* context = ContextOf(window);
    if (context == nullptr) return;
    if (in)
        XSetICFocus(context->ic);
    else
        XUnsetICFocus(context->ic);
}

bool X11InputMethodFilter(XEvent& event)
{
    if (Method().im == nullptr) return false;
    return XFilterEvent(&event, None) != False;
}

bool X11InputMethodLookup(XEvent& event, std::u16string& r_text, unsigned long& r_symbol)
{
    Context* context = ContextOf(event.xkey.window);
    if (context == nullptr) return false;
    std::vector<char> buffer(64);
    KeySym symbol = NoSymbol;
    Status status = 0;
    int count =
        Xutf8LookupString(context->ic, &event.xkey, buffer.data(), int(buffer.size()), &symbol, &status);
    if (status == XBufferOverflow) {
        buffer.resize(size_t(count) + 1);
        count =
            Xutf8LookupString(context->ic, &event.xkey, buffer.data(), int(buffer.size()), &symbol, &status);
    }
    r_symbol = (status == XLookupKeySym || status == XLookupBoth) ? symbol : NoSymbol;
    r_text.clear();
    if ((status == XLookupChars || status == XLookupBoth) && count > 0)
        r_text = XdndTextFromUtf8(std::string_view(buffer.data(), size_t(count)));
    return true;
}

bool X11InputMethodComposing(unsigned long window)
{
    const Context* context = ContextOf(window);
    return context != nullptr && context->composing;
}

} // namespace zt_win32
