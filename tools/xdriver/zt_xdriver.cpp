// A small X client that drives a running engine as a person would: it finds a window by its
// title, moves the pointer and presses buttons and keys through the XTest extension, and reads
// back what the screen shows (single pixels, or a whole window as a PNG file, compared with a
// reference picture within a per-channel tolerance).
//
//   zt_xdriver wait-window TITLE [TIMEOUT_MS]      prints "X Y WIDTH HEIGHT" of the window
//   zt_xdriver wait-gone TITLE [TIMEOUT_MS]
//   zt_xdriver move TITLE X Y                      the pointer to X,Y of the window
//   zt_xdriver move-root X Y
//   zt_xdriver down BUTTON | up BUTTON
//   zt_xdriver click TITLE X Y [BUTTON [COUNT]]
//   zt_xdriver drag TITLE X1 Y1 X2 Y2 [BUTTON]     press at 1, move in steps, release at 2
//   zt_xdriver key SPEC...                         e.g. Return, shift+Left, ctrl+c, Tab
//   zt_xdriver keydown SPEC | keyup SPEC
//   zt_xdriver type TEXT                           ASCII text, key by key
//   zt_xdriver pixel TITLE X Y                     prints RRGGBB
//   zt_xdriver expect-pixel TITLE X Y RRGGBB TOL [TIMEOUT_MS] [not]
//   zt_xdriver count-pixels TITLE X Y W H RRGGBB TOL   prints how many pixels of the area match
//   zt_xdriver shot TITLE FILE.png | shot-root FILE.png
//   zt_xdriver compare FILE.png REFERENCE.png TOL  fails when any channel differs by more than TOL
//   zt_xdriver windows                             lists the titled top-level windows
//   zt_xdriver wait-popup TITLE [TIMEOUT_MS]       prints "X Y WIDTH HEIGHT" of the topmost popup
//                                                  (override-redirect) window, relative to TITLE
//   zt_xdriver wait-no-popup [TIMEOUT_MS]
//   zt_xdriver resize TITLE WIDTH HEIGHT           as a window manager resizes a window
//   zt_xdriver close TITLE                         the window manager's close (WM_DELETE_WINDOW)
//   zt_xdriver cursor TITLE X Y                    moves the pointer there and prints the shown
//                                                  cursor's "WIDTHxHEIGHT+HOTX+HOTY CHECKSUM"
//   zt_xdriver cursor-pixel TITLE X Y CX CY        the same, then prints the shown cursor's pixel
//                                                  CX,CY as premultiplied AARRGGBB
//   zt_xdriver ping TITLE [TIMEOUT_MS]             the window manager's _NET_WM_PING; fails
//                                                  without the window's answer on the root
//   zt_xdriver clipboard-manager TIMEOUT_MS        a clipboard manager: prints "ready", takes what
//                                                  the clipboard's owner hands over at its end
//                                                  (SAVE_TARGETS), reading UTF8_STRING, text/html
//                                                  and image/png in one MULTIPLE request, prints
//                                                  "saved TEXT", "html HTML" and "png BYTES" ("none"
//                                                  for each not given), then owns the clipboard with
//                                                  the text until TIMEOUT_MS passed
//   zt_xdriver tray TIMEOUT_MS                     a system tray: a window titled "Tray" at
//                                                  800,700 that owns _NET_SYSTEM_TRAY_S0 and takes
//                                                  each icon asking to dock at 8,8 at 24 by 24,
//                                                  printing "docked", until TIMEOUT_MS passed
//   zt_xdriver set-root-property NAME STRING TEXT  sets a property of the root window (as
//   zt_xdriver set-root-property NAME CARDINAL N... the desktop's resources or a window manager
//                                                  sets them): text, or 32-bit numbers
//   zt_xdriver set-monitor NAME X Y W H [primary] [output]
//                                                  adds or replaces a monitor of the screen (RandR),
//                                                  with "output" in place of the screen's own
//   zt_xdriver delete-monitor NAME
//
// Coordinates given with a TITLE are relative to that window's top-left corner. A window is
// looked for by its title (an edited stack's " *" after it allowed) among the root's children and
// their children, so that a reparenting window manager's frames are looked through.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Carries out one command per run against an X display: main connects, checks for XTest, picks the
// command from a chain of comparisons and disconnects. Commands that take a title first poll for
// that window and turn their coordinates into root coordinates, in which the pointer is moved and
// the screen is read. The input helpers wait for the server and then pause, which gives the driven
// program time to react before the next step. The helpers share this connection, so it must be
// open before they are called. Errors end the process with status 1.
Display* g_display = nullptr;

// Callers rely on this not returning: after a null check that ends here they use the pointer
// without another test.
[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "zt_xdriver: %s\n", message.c_str());
    std::exit(1);
}

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A steady clock does not jump when the system time is set, so deadlines hold. Only differences
// between two results mean something.
long Now()
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

int Number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number: "12px" stops at the p and is refused, and so is an empty
    // text. A negative number passes, which allows points left of or above a window.
    if (end == text || *end != '\0') Fail(std::string("not a number: ") + text);
    return int(value);
}

// Prefers the UTF-8 title in _NET_WM_NAME and falls back to the older WM_NAME for windows without
// one. A window with neither gives an empty string.
std::string TitleOf(Window window)
{
    std::string title;
    Atom net_name = XInternAtom(g_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so 1024 reads up to 4096 bytes of title.
    if (XGetWindowProperty(g_display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && count > 0) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    // Xlib may hand out a buffer even for an empty property, so freeing it does not depend on the
    // count.
    if (data != nullptr) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(g_display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// A window with its place on the root. Every position stored here is in root coordinates, so
// points inside the window are reached by plain addition.
struct Found
{
    Window window = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

// Searches the root's children and, for reparenting window managers, their children.
bool Search(Window parent, const std::string& title, int depth, Found& found)
{
    // A `depth` of 1 covers the children of `parent` and their children; each recursion lowers it,
    // and at 0 the search goes no deeper. `found` is written only on a hit.
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, parent, &root, &up, &children, &count)) return false;
    bool hit = false;
    // XQueryTree lists children from the bottom of the stack to the top, so walking backwards
    // finds the topmost of several windows with the same title. With three children the indexes
    // are 2, 1, 0.
    for (unsigned i = count; i-- > 0 && !hit;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(g_display, children[i], &attributes)) continue;
        // IsViewable also requires all ancestors to be mapped, so a window inside a hidden frame
        // is passed over.
        if (attributes.map_state != IsViewable) continue;
        // An edited stack's title carries a trailing " *".
        const std::string seen = TitleOf(children[i]);
        if (seen == title || seen == title + " *") {
            Window child;
            found.window = children[i];
            // The window's own attributes give its place relative to its parent, which may be a
            // frame. Translating its corner gives root coordinates: at 4,24 inside a borderless
            // frame at 100,100 it becomes 104,124.
            XTranslateCoordinates(g_display, children[i], root, 0, 0, &found.x, &found.y, &child);
            found.width = unsigned(attributes.width);
            found.height = unsigned(attributes.height);
            hit = true;
        } else if (depth > 0) {
            // The children of this window are searched before the next lower sibling, so stacking
            // order decides between frames too.
            hit = Search(children[i], title, depth - 1, found);
        }
    }
    if (children != nullptr) XFree(children);
    return hit;
}

// Returns only with a window; running out of time ends the process. The search comes before the
// deadline check, so even a timeout of 0 looks once.
Found WaitWindow(const std::string& title, int timeout_ms)
{
    const long deadline = Now() + timeout_ms;
    for (;;) {
        Found found;
        if (Search(DefaultRootWindow(g_display), title, 1, found)) return found;
        if (Now() > deadline) Fail("no window titled \"" + title + "\"");
        Pause(20);
    }
}

// The topmost viewable override-redirect window of the root larger than a few pixels (the host
// keeps a tiny hidden one), as menus and tips are.
bool FindPopup(Found& found)
{
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, DefaultRootWindow(g_display), &root, &up, &children, &count)) return false;
    bool hit = false;
    for (unsigned i = count; i-- > 0 && !hit;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(g_display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable || !attributes.override_redirect) continue;
        // Only windows small in both directions are skipped; one that is 1 wide and 200 high still
        // counts.
        if (attributes.width <= 8 && attributes.height <= 8) continue;
        found.window = children[i];
        // These are direct children of the root, so their attributes are already root coordinates
        // and need no translation.
        found.x = attributes.x;
        found.y = attributes.y;
        found.width = unsigned(attributes.width);
        found.height = unsigned(attributes.height);
        hit = true;
    }
    if (children != nullptr) XFree(children);
    return hit;
}

void MoveRoot(int x, int y)
{
    // Screen -1 stands for the screen the pointer is on. XSync returns once the server has handled
    // the motion, but says nothing about the program under the pointer; the pause is for that.
    XTestFakeMotionEvent(g_display, -1, x, y, CurrentTime);
    XSync(g_display, False);
    Pause(30);
}

void Button(int button, bool press)
{
    XTestFakeButtonEvent(g_display, unsigned(button), press ? True : False, CurrentTime);
    XSync(g_display, False);
    Pause(40);
}

// One key with the modifiers it needs, as keycodes of the current keyboard map. The modifiers go
// down in list order before the key and come up in reverse after it.
struct Key
{
    std::vector<KeyCode> modifiers;
    KeyCode code = 0;
};

KeyCode CodeOf(KeySym symbol)
{
    KeyCode code = XKeysymToKeycode(g_display, symbol);
    // Code 0 means that the current keyboard map has no key for the symbol.
    if (code == 0) Fail("no key for keysym " + std::to_string(symbol));
    return code;
}

// Splits at the plus signs: in "ctrl+shift+Left" they are at 4 and 10, so ctrl and shift become
// modifiers and the name is read from position 11. An unknown modifier or key name ends the
// process.
Key ParseKey(const std::string& spec)
{
    Key key;
    size_t start = 0;
    for (;;) {
        const size_t plus = spec.find('+', start);
        // A plus sign in last place is not taken as a separator, so the key's name is not left
        // empty.
        if (plus == std::string::npos || plus == spec.size() - 1) break;
        const std::string modifier = spec.substr(start, plus - start);
        KeySym symbol = NoSymbol;
        if (modifier == "shift")
            symbol = XK_Shift_L;
        else if (modifier == "ctrl")
            symbol = XK_Control_L;
        else if (modifier == "alt")
            symbol = XK_Alt_L;
        else if (modifier == "super")
            symbol = XK_Super_L;
        else
            Fail("unknown modifier " + modifier);
        key.modifiers.push_back(CodeOf(symbol));
        start = plus + 1;
    }
    const std::string name = spec.substr(start);
    KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol) Fail("unknown key " + name);
    key.code = CodeOf(symbol);
    // A symbol reached only with shift (an upper-case letter, punctuation) gets the shift key.
    KeySym unshifted = XkbKeycodeToKeysym(g_display, key.code, 0, 0);
    // On a US layout "exclam" shares its key with "1": level 0 is the digit and level 1 the wanted
    // symbol, so shift is added. For "a", level 0 already matches and nothing is added.
    if (unshifted != symbol && XkbKeycodeToKeysym(g_display, key.code, 0, 1) == symbol)
        key.modifiers.push_back(CodeOf(XK_Shift_L));
    return key;
}

// With both flags this is a full keystroke. With `press` alone the key and its modifiers stay
// down, and a later call with the same spec and `release` alone lets them go.
void SendKey(const Key& key, bool press, bool release)
{
    if (press) {
        for (KeyCode modifier : key.modifiers)
            XTestFakeKeyEvent(g_display, modifier, True, CurrentTime);
        XTestFakeKeyEvent(g_display, key.code, True, CurrentTime);
        XSync(g_display, False);
        Pause(15);
    }
    if (release) {
        XTestFakeKeyEvent(g_display, key.code, False, CurrentTime);
        // Counting down this way ends properly with an unsigned index, and an empty list skips the
        // loop.
        for (size_t i = key.modifiers.size(); i-- > 0;)
            XTestFakeKeyEvent(g_display, key.modifiers[i], False, CurrentTime);
        XSync(g_display, False);
        Pause(25);
    }
}

// Gives the X name of a character's key for ParseKey, since XStringToKeysym looks up names and not
// punctuation. Letters and digits are their own names, so the default case hands them on as they
// are.
std::string KeyNameOfChar(char c)
{
    switch (c) {
    case ' ':
        return "space";
    case '\n':
        return "Return";
    case '\t':
        return "Tab";
    case '.':
        return "period";
    case ',':
        return "comma";
    case '-':
        return "minus";
    case '_':
        return "underscore";
    case '!':
        return "exclam";
    case '?':
        return "question";
    case ':':
        return "colon";
    case ';':
        return "semicolon";
    case '/':
        return "slash";
    case '\'':
        return "apostrophe";
    case '"':
        return "quotedbl";
    case '(':
        return "parenleft";
    case ')':
        return "parenright";
    case '=':
        return "equal";
    case '+':
        return "plus";
    case '@':
        return "at";
    case '#':
        return "numbersign";
    default:
        return std::string(1, c);
    }
}

// A picture with rows from top to bottom and no gaps between them: the pixel at x,y is at y *
// width + x.
struct Image
{
    unsigned width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB
};

// Copies an area of the root window, in root coordinates. The picture can be smaller than asked,
// because parts beyond the screen are cut off; an area with nothing left ends the process.
Image Grab(int x, int y, unsigned width, unsigned height)
{
    Window root = DefaultRootWindow(g_display);
    XWindowAttributes attributes;
    XGetWindowAttributes(g_display, root, &attributes);
    // Clip to the screen: a window may reach past its edge.
    int right = std::min(x + int(width), attributes.width),
        bottom = std::min(y + int(height), attributes.height);
    // The right and bottom edges were worked out from the original x and y, so raising these
    // shrinks the picture: x = -10 with width 100 gives right = 90 and 90 columns from 0.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (right <= x || bottom <= y) Fail("area outside the screen");
    Image image;
    image.width = unsigned(right - x);
    image.height = unsigned(bottom - y);
    // Reading from the root takes what the screen shows there, windows lying over the area
    // included.
    XImage* ximage = XGetImage(g_display, root, x, y, image.width, image.height, AllPlanes, ZPixmap);
    if (ximage == nullptr) Fail("cannot read the screen");
    image.pixels.resize(size_t(image.width) * image.height);
    // XGetPixel deals with the byte order and row padding of the server's image. The mask drops
    // bits above the 24 of colour; red is taken to be in bits 16 to 23, which the rest of the code
    // counts on.
    for (unsigned row = 0; row < image.height; ++row)
        for (unsigned column = 0; column < image.width; ++column)
            image.pixels[size_t(row) * image.width + column] =
                uint32_t(XGetPixel(ximage, int(column), int(row))) & 0xFFFFFF;
    XDestroyImage(ximage);
    return image;
}

void WritePng(const Image& image, const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) Fail(std::string("cannot write ") + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // It must be set before the calls that can fail.
    if (setjmp(png_jmpbuf(png))) Fail("PNG write failed");
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(image.width) * 3);
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.pixels[size_t(y) * image.width + x];
            // Red comes first in a PNG row: 0x12AB34 is written as the bytes 12, AB, 34.
            row[x * 3] = png_byte(pixel >> 16);
            row[x * 3 + 1] = png_byte(pixel >> 8);
            row[x * 3 + 2] = png_byte(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

Image ReadPng(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) Fail(std::string("cannot read ") + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) Fail(std::string("not a PNG file: ") + path);
    png_init_io(png, file);
    png_read_info(png, info);
    // These four conversions bring 16-bit, alpha, palette and grey pictures down to three bytes a
    // pixel, the layout the loop below reads. Alpha is dropped without blending.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    // Must come after the conversions and before png_get_rowbytes, which then gives the length of
    // a converted row; the row buffer is sized by it.
    png_read_update_info(png, info);
    Image image;
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.pixels.resize(size_t(image.width) * image.height);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (unsigned y = 0; y < image.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (unsigned x = 0; x < image.width; ++x)
            image.pixels[size_t(y) * image.width + x] =
                uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

// The largest difference among the three channels, not their sum: 0x102030 against 0x12202A
// differs by 2, 0 and 6 and gives 6. The channels are made signed before subtracting, so the order
// of the two colours does not matter.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

uint32_t Colour(const char* text)
{
    // Exactly six characters, with no # in front: "FF8000" becomes 0xFF8000.
    if (std::strlen(text) != 6) Fail(std::string("not a colour RRGGBB: ") + text);
    return uint32_t(std::strtoul(text, nullptr, 16));
}

void Usage()
{
    Fail("usage: zt_xdriver COMMAND ARGUMENTS (see the source's header)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) Usage();
    // With no name given, Xlib takes the display from the DISPLAY environment variable. Every
    // command gets past this point first, so even comparing two files needs a display.
    g_display = XOpenDisplay(nullptr);
    if (g_display == nullptr) Fail("cannot open the display");
    int event, error, major, minor;
    if (!XTestQueryExtension(g_display, &event, &error, &major, &minor)) Fail("no XTest extension");
    const std::string command = argv[1];
    // Counts the arguments after the command; the 2 stands for the program's name and the command
    // itself. It must run before argv is indexed, because most branches read their arguments
    // unchecked.
    auto need = [&](int count) {
        if (argc < 2 + count) Usage();
    };
    // Reads a title and the two numbers after it, starting at `index` in argv, and gives root
    // coordinates. The position is taken once, so a window that moves later is not followed.
    auto window_point = [&](int index, int& x, int& y) {
        const Found found = WaitWindow(argv[index], 5000);
        x = found.x + Number(argv[index + 1]);
        y = found.y + Number(argv[index + 2]);
    };

    if (command == "wait-window") {
        need(1);
        const Found found = WaitWindow(argv[2], argc > 3 ? Number(argv[3]) : 10000);
        std::printf("%d %d %u %u\n", found.x, found.y, found.width, found.height);
    } else if (command == "wait-gone") {
        need(1);
        const long deadline = Now() + (argc > 3 ? Number(argv[3]) : 10000);
        for (;;) {
            Found found;
            // A window that is hidden or was not there to begin with counts as gone too, since
            // Search sees only viewable ones.
            if (!Search(DefaultRootWindow(g_display), argv[2], 1, found)) break;
            if (Now() > deadline) Fail(std::string("window still there: ") + argv[2]);
            Pause(20);
        }
    } else if (command == "wait-popup") {
        need(1);
        const Found window = WaitWindow(argv[2], 5000);
        const long deadline = Now() + (argc > 3 ? Number(argv[3]) : 3000);
        Found popup;
        while (!FindPopup(popup)) {
            if (Now() > deadline) Fail("no popup window");
            Pause(20);
        }
        // The popup is placed on the root, so subtracting the window's corner makes its position
        // relative: a popup at 150,220 with the window at 100,200 prints 50 20.
        std::printf("%d %d %u %u\n", popup.x - window.x, popup.y - window.y, popup.width, popup.height);
    } else if (command == "wait-no-popup") {
        const long deadline = Now() + (argc > 2 ? Number(argv[2]) : 3000);
        Found popup;
        while (FindPopup(popup)) {
            if (Now() > deadline) Fail("a popup window is still open");
            Pause(20);
        }
    } else if (command == "resize") {
        need(3);
        const Found found = WaitWindow(argv[2], 5000);
        // XSync below waits only until the server has the request; a window manager may still
        // adjust the size, and the program redraws in its own time.
        XResizeWindow(g_display, found.window, unsigned(Number(argv[3])), unsigned(Number(argv[4])));
        XSync(g_display, False);
    } else if (command == "close") {
        need(1);
        const Found found = WaitWindow(argv[2], 5000);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = found.window;
        event.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // This asks the program to close its window instead of destroying it, so the program can
        // still save or refuse. The command does not wait for the outcome; wait-gone does.
        event.xclient.data.l[0] = long(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the message to the client that created the
        // window, whatever events that client selected.
        XSendEvent(g_display, found.window, False, NoEventMask, &event);
        XSync(g_display, False);
    } else if (command == "ping") {
        need(1);
        const Found found = WaitWindow(argv[2], 5000);
        const Window root = DefaultRootWindow(g_display);
        // The answer is sent to the root window, so its events must be selected before the ping
        // goes out, or a quick answer would be missed.
        XSelectInput(g_display, root, SubstructureNotifyMask);
        const Atom protocols = XInternAtom(g_display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(g_display, "_NET_WM_PING", False);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = found.window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(ping);
        // A fixed mark in the timestamp's place. The program sends it back unchanged, and the
        // check below uses it to tell the answer to this ping from other messages.
        event.xclient.data.l[1] = 4711;
        event.xclient.data.l[2] = long(found.window);
        XSendEvent(g_display, found.window, False, NoEventMask, &event);
        XSync(g_display, False);
        const long deadline = Now() + (argc > 3 ? Number(argv[3]) : 3000);
        for (;;) {
            while (XPending(g_display) > 0) {
                XEvent answer;
                XNextEvent(g_display, &answer);
                // The answer is the same message with its window field changed to the root, so the
                // field for the pinged window is what tells whose answer it is.
                if (answer.type == ClientMessage && answer.xclient.window == root &&
                    answer.xclient.message_type == protocols && Atom(answer.xclient.data.l[0]) == ping &&
                    answer.xclient.data.l[1] == 4711 && Window(answer.xclient.data.l[2]) == found.window) {
                    std::printf("pong\n");
                    return 0;
                }
            }
            if (Now() > deadline) Fail("no answer to the ping");
            Pause(20);
        }
    } else if (command == "clipboard-manager") {
        need(1);
        const long deadline = Now() + Number(argv[2]);
        // This window is not mapped. It exists to own the selections and to hold the properties
        // into which the data is delivered.
        const Window window =
            XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 1, 1, 0, 0, 0);
        auto atom = [](const char* name) { return XInternAtom(g_display, name, False); };
        const Atom manager = atom("CLIPBOARD_MANAGER"), save = atom("SAVE_TARGETS"),
                   clipboard = atom("CLIPBOARD"), multiple = atom("MULTIPLE"), pair = atom("ATOM_PAIR"),
                   targets = atom("TARGETS"), utf8 = atom("UTF8_STRING"), html = atom("text/html"),
                   asked = atom("ZT_MANAGER_PAIRS"), text_into = atom("ZT_MANAGER_TEXT"),
                   html_into = atom("ZT_MANAGER_HTML"), png = atom("image/png"),
                   png_into = atom("ZT_MANAGER_PNG");
        XSetSelectionOwner(g_display, manager, window, CurrentTime);
        // Setting an owner reports no result, so the ownership is read back.
        if (XGetSelectionOwner(g_display, manager) != window) Fail("another clipboard manager runs");
        std::printf("ready\n");
        // Output to a pipe is held back in a buffer, so without the flush a waiting script would
        // not see the line in time.
        std::fflush(stdout);
        auto read_text = [&](Atom property) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            std::string text;
            // The limit counts 32-bit units, so this reads up to 4 MiB. The True deletes the
            // property once it has been read to its end. Data that is not in 8-bit units gives an
            // empty string.
            if (XGetWindowProperty(g_display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                data != nullptr && format == 8)
                text.assign(reinterpret_cast<const char*>(data), count);
            if (data != nullptr) XFree(data);
            return text;
        };
        std::string saved;
        bool holding = false;
        while (Now() < deadline) {
            // XNextEvent would block with nothing queued and overrun the deadline, so it is called
            // only when an event is waiting.
            if (XPending(g_display) == 0) {
                Pause(10);
                continue;
            }
            XEvent event;
            XNextEvent(g_display, &event);
            if (event.type != SelectionRequest) continue;
            const XSelectionRequestEvent request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // A property of None means refusal. The reply starts out that way, and a branch fills
            // the property in only after it has delivered something.
            reply.xselection.property = None;
            if (request.selection == manager && request.target == save) {
                // The targets in one request; the answer tells which came.
                const long pairs[] = {long(utf8),      long(text_into), long(html),
                                      long(html_into), long(png),       long(png_into)};
                // Each pair is a target and the property to put it into. Xlib takes 32-bit items
                // as an array of long, even where long has 64 bits, hence the type of `pairs`.
                XChangeProperty(g_display, window, asked, pair, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(pairs), 6);
                // The clipboard's owner reads the pairs from the `asked` property of this window,
                // fills the named properties, and then answers with a single SelectionNotify.
                XConvertSelection(g_display, clipboard, multiple, asked, window, CurrentTime);
                XEvent answer;
                for (;;) {
                    if (Now() > deadline) Fail("the clipboard's owner did not answer");
                    // Takes only the awaited answer from the queue; other events stay there for
                    // the outer loop.
                    if (XCheckTypedWindowEvent(g_display, window, SelectionNotify, &answer)) break;
                    Pause(10);
                }
                if (answer.xselection.property == None) Fail("the MULTIPLE request was refused");
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
                XGetWindowProperty(g_display, window, asked, 0, 16, True, AnyPropertyType, &type, &format,
                                   &count, &after, &data);
                if (data == nullptr || format != 32 || count != 6)
                    Fail("the MULTIPLE answer is not six atoms");
                const long* answered = reinterpret_cast<const long*>(data);
                // The pairs come back with the properties at the odd places 1, 3 and 5. One that
                // no longer holds its atom marks a target that was not delivered.
                const bool got_text = Atom(answered[1]) == text_into,
                           got_html = Atom(answered[3]) == html_into, got_png = Atom(answered[5]) == png_into;
                XFree(data);
                saved = got_text ? read_text(text_into) : std::string();
                std::printf("saved %s\n", got_text ? saved.c_str() : "(none)");
                std::printf("html %s\n", got_html ? read_text(html_into).c_str() : "none");
                // The string keeps its length apart from its content, so zero bytes in the picture
                // do not cut the count short.
                std::printf("png %s\n",
                            got_png ? std::to_string(read_text(png_into).size()).c_str() : "none");
                std::fflush(stdout);
                // The data has been copied by now. This order matters because the asking program
                // may end as soon as it gets the reply, and its clipboard goes with it.
                reply.xselection.property = request.property;
                XSendEvent(g_display, request.requestor, False, NoEventMask, &reply);
                XSetSelectionOwner(g_display, clipboard, window, CurrentTime);
                holding = true;
            } else if (holding && request.selection == clipboard) {
                // Older clients may leave the property out; the X conventions then have the
                // target's atom used as the property's name.
                const Atom property = request.property != None ? request.property : request.target;
                // Only the list of targets and UTF-8 text are served. A request for anything else
                // gets the reply with None, even for HTML or a picture saved earlier.
                if (request.target == targets) {
                    const long offered[] = {long(targets), long(utf8)};
                    XChangeProperty(g_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offered), 2);
                    reply.xselection.property = property;
                } else if (request.target == utf8) {
                    XChangeProperty(g_display, request.requestor, property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(saved.data()), int(saved.size()));
                    reply.xselection.property = property;
                }
                XSendEvent(g_display, request.requestor, False, NoEventMask, &reply);
            } else {
                // Requests that cannot be served, such as one for the clipboard before anything
                // was saved, still get a refusal, so the asker is not left waiting.
                XSendEvent(g_display, request.requestor, False, NoEventMask, &reply);
            }
            XFlush(g_display);
        }
    } else if (command == "tray") {
        need(1);
        const long deadline = Now() + Number(argv[2]);
        const Window root = DefaultRootWindow(g_display);
        // A panel's window, as a desktop's tray sits in (not a pop-up of its own, so that the
        // pop-ups its icons open are told apart from it).
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(g_display, DefaultScreen(g_display));
        const Window tray = XCreateWindow(g_display, root, 800, 700, 200, 40, 0, CopyFromParent, InputOutput,
                                          CopyFromParent, CWBackPixel, &attributes);
        XStoreName(g_display, tray, "Tray");
        // The dock type tells a window manager to treat this as a panel. It is a long because the
        // property has 32-bit items.
        const long dock = long(XInternAtom(g_display, "_NET_WM_WINDOW_TYPE_DOCK", False));
        XChangeProperty(g_display, tray, XInternAtom(g_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        XMapWindow(g_display, tray);
        const Atom selection = XInternAtom(g_display, "_NET_SYSTEM_TRAY_S0", False);
        const Atom opcode = XInternAtom(g_display, "_NET_SYSTEM_TRAY_OPCODE", False);
        // Icons find the tray by asking for the owner of this selection, so it is claimed before
        // the notice goes out.
        XSetSelectionOwner(g_display, selection, tray, CurrentTime);
        if (XGetSelectionOwner(g_display, selection) != tray) Fail("another tray runs");
        // The tray's notice that it runs, to clients that started before it.
        XEvent notice{};
        notice.xclient.type = ClientMessage;
        notice.xclient.window = root;
        notice.xclient.message_type = XInternAtom(g_display, "MANAGER", False);
        notice.xclient.format = 32;
        notice.xclient.data.l[0] = CurrentTime;
        notice.xclient.data.l[1] = long(selection);
        notice.xclient.data.l[2] = long(tray);
        // The mask makes the server deliver the notice to clients that watch the root for
        // structure changes, as programs waiting for a tray do.
        XSendEvent(g_display, root, False, StructureNotifyMask, &notice);
        XSync(g_display, False);
        while (Now() < deadline) {
            XEvent event;
            // Neither check blocks, so the deadline is still looked at when no message arrives.
            // The second also takes client messages addressed to other windows.
            if (!XCheckTypedWindowEvent(g_display, tray, ClientMessage, &event) &&
                !XCheckTypedEvent(g_display, ClientMessage, &event)) {
                Pause(10);
                continue;
            }
            // Opcode 0 is the request to dock, with the icon's window in the third number. Other
            // opcodes, such as those for balloon messages, are passed over.
            if (event.xclient.message_type != opcode || event.xclient.data.l[1] != 0) continue;
            const Window icon = Window(event.xclient.data.l[2]);
            // The icon gets its new parent and size before it is mapped, so it shows up in the
            // tray at once. With 8 above and below, 24 pixels fill the bar's height of 40. Every
            // icon goes to the same spot, so a later one covers an earlier one.
            XReparentWindow(g_display, icon, tray, 8, 8);
            XResizeWindow(g_display, icon, 24, 24);
            XMapWindow(g_display, icon);
            XSync(g_display, False);
            std::printf("docked\n");
            std::fflush(stdout);
        }
    } else if (command == "set-root-property") {
        // Two arguments are enough for CARDINAL, which with no numbers sets an empty property;
        // STRING asks for its third below.
        need(2);
        const Atom name = XInternAtom(g_display, argv[2], False);
        const std::string type = argv[3];
        if (type == "STRING") {
            need(3);
            XChangeProperty(g_display, DefaultRootWindow(g_display), name, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(argv[4]), int(std::strlen(argv[4])));
        } else if (type == "CARDINAL") {
            // Xlib reads 32-bit items from an array of long, so a vector of int would be misread
            // where long is wider.
            std::vector<long> numbers;
            for (int i = 4; i < argc; ++i)
                numbers.push_back(Number(argv[i]));
            XChangeProperty(g_display, DefaultRootWindow(g_display), name, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(numbers.data()), int(numbers.size()));
        } else {
            Fail("unknown property type " + type);
        }
        XSync(g_display, False);
    } else if (command == "set-monitor" || command == "delete-monitor") {
        need(command == "set-monitor" ? 5 : 1);
        int event_base, error_base;
        if (!XRRQueryExtension(g_display, &event_base, &error_base)) Fail("no RandR extension");
        const Atom name = XInternAtom(g_display, argv[2], False);
        if (command == "delete-monitor") {
            XRRDeleteMonitor(g_display, DefaultRootWindow(g_display), name);
        } else {
            bool primary = false, output = false;
            // The flags may come in either order after the six fixed arguments; other words are
            // passed over.
            for (int i = 7; i < argc; ++i) {
                primary = primary || std::strcmp(argv[i], "primary") == 0;
                output = output || std::strcmp(argv[i], "output") == 0;
            }
            // A monitor on the screen's first output takes the place of the one the server shows
            // for that output.
            XRRScreenResources* resources =
                output ? XRRGetScreenResources(g_display, DefaultRootWindow(g_display)) : nullptr;
            if (output && (resources == nullptr || resources->noutput < 1)) Fail("the screen has no output");
            // The count reserves room for the outputs, so index 0 below exists only in the case
            // that asked for one.
            XRRMonitorInfo* monitor = XRRAllocateMonitor(g_display, output ? 1 : 0);
            if (monitor == nullptr) Fail("cannot make a monitor");
            if (output) {
                monitor->outputs[0] = resources->outputs[0];
                XRRFreeScreenResources(resources);
            }
            monitor->name = name;
            monitor->primary = primary;
            monitor->x = Number(argv[3]);
            monitor->y = Number(argv[4]);
            monitor->width = Number(argv[5]);
            monitor->height = Number(argv[6]);
            // A monitor's size in millimetres at 96 dots an inch.
            monitor->mwidth = monitor->width * 254 / 960;
            // 254 / 960 is 25.4 / 96 in whole numbers. Multiplying first keeps the precision: a
            // height of 1080 gives 274320 / 960 = 285.
            monitor->mheight = monitor->height * 254 / 960;
            XRRSetMonitor(g_display, DefaultRootWindow(g_display), monitor);
            XFree(monitor);
        }
        XSync(g_display, False);
    } else if (command == "cursor-pixel") {
        need(5);
        int x, y;
        window_point(2, x, y);
        MoveRoot(x, y);
        // The program sets its cursor only after it has seen the pointer arrive, so the image is
        // fetched after a further wait.
        Pause(100);
        XFixesCursorImage* image = XFixesGetCursorImage(g_display);
        if (image == nullptr) Fail("no cursor image (XFixes)");
        const int cx = Number(argv[5]), cy = Number(argv[6]);
        if (cx < 0 || cy < 0 || cx >= int(image->width) || cy >= int(image->height)) {
            XFree(image);
            Fail("the point lies outside the cursor");
        }
        // XFixes stores each pixel in an unsigned long of which 32 bits count; the mask keeps
        // %08lx at eight digits.
        std::printf("%08lx\n", image->pixels[size_t(cy) * image->width + size_t(cx)] & 0xFFFFFFFF);
        XFree(image);
    } else if (command == "cursor") {
        need(3);
        int x, y;
        window_point(2, x, y);
        MoveRoot(x, y);
        Pause(100);
        XFixesCursorImage* image = XFixesGetCursorImage(g_display);
        if (image == nullptr) Fail("no cursor image (XFixes)");
        // Multiplying by 31 before each addition makes the order of the pixels count, not just
        // their values. The sum may wrap; the low 32 bits printed come out the same whether long
        // has 32 or 64 bits.
        unsigned long sum = 0;
        for (size_t i = 0; i < size_t(image->width) * image->height; ++i)
            sum = sum * 31 + (image->pixels[i] & 0xFFFFFFFF);
        std::printf("%ux%u+%u+%u %08lx\n", image->width, image->height, image->xhot, image->yhot,
                    sum & 0xFFFFFFFF);
        XFree(image);
    } else if (command == "windows") {
        Window root, up, *children = nullptr;
        unsigned count = 0;
        XQueryTree(g_display, DefaultRootWindow(g_display), &root, &up, &children, &count);
        // Goes through the root's direct children from the bottom of the stack to the top. Unlike
        // Search it does not look inside frames, so a framed window appears only under the title
        // of its frame.
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            XGetWindowAttributes(g_display, children[i], &attributes);
            const std::string title = TitleOf(children[i]);
            if (attributes.map_state == IsViewable)
                std::printf("0x%lx %d %d %d %d \"%s\"\n", children[i], attributes.x, attributes.y,
                            attributes.width, attributes.height, title.c_str());
        }
        if (children != nullptr) XFree(children);
    } else if (command == "move") {
        need(3);
        int x, y;
        window_point(2, x, y);
        MoveRoot(x, y);
    } else if (command == "move-root") {
        need(2);
        MoveRoot(Number(argv[2]), Number(argv[3]));
    } else if (command == "down" || command == "up") {
        need(1);
        Button(Number(argv[2]), command == "down");
    } else if (command == "click") {
        need(3);
        int x, y;
        window_point(2, x, y);
        const int button = argc > 5 ? Number(argv[5]) : 1;
        const int count = argc > 6 ? Number(argv[6]) : 1;
        MoveRoot(x, y);
        // Button pauses 40 ms after each event, so with a count of 2 the presses come a little
        // over 80 ms apart, close enough for a usual double click.
        for (int i = 0; i < count; ++i) {
            Button(button, true);
            Button(button, false);
        }
        Pause(60);
    } else if (command == "drag") {
        need(5);
        int x1, y1;
        window_point(2, x1, y1);
        const Found found = WaitWindow(argv[2], 5000);
        // Both ends are fixed before the button goes down, so a window that moves along with the
        // drag does not shift the end point.
        const int x2 = found.x + Number(argv[5]), y2 = found.y + Number(argv[6]);
        const int button = argc > 7 ? Number(argv[7]) : 1;
        MoveRoot(x1, y1);
        Button(button, true);
        const int steps = 8;
        // The steps in between give the program motion events to follow. Multiplying before
        // dividing makes the last step land exactly on the end: from 10 to 30 the first step is 10
        // + 20 * 1 / 8 = 12 and the eighth is 30.
        for (int i = 1; i <= steps; ++i)
            MoveRoot(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        // Lets the program take in the last position before the button is released there.
        Pause(60);
        Button(button, false);
        Pause(60);
    } else if (command == "key") {
        need(1);
        for (int i = 2; i < argc; ++i)
            SendKey(ParseKey(argv[i]), true, true);
    } else if (command == "keydown" || command == "keyup") {
        need(1);
        // Exactly one of the two flags is true, so the key is either pressed or released. The spec
        // given to keyup should match that of keydown, so that the same modifiers come up again.
        SendKey(ParseKey(argv[2]), command == "keydown", command == "keyup");
    } else if (command == "type") {
        need(1);
        for (const char* c = argv[2]; *c != '\0'; ++c)
            SendKey(ParseKey(KeyNameOfChar(*c)), true, true);
    } else if (command == "pixel") {
        need(3);
        int x, y;
        window_point(2, x, y);
        // Grab ends the process when the point is off the screen, so the first pixel exists here.
        std::printf("%06X\n", Grab(x, y, 1, 1).pixels[0]);
    } else if (command == "expect-pixel") {
        need(5);
        int x, y;
        window_point(2, x, y);
        const uint32_t want = Colour(argv[5]);
        const int tolerance = Number(argv[6]);
        const long deadline = Now() + (argc > 7 ? Number(argv[7]) : 3000);
        // "not" is looked for only after the timeout, so the timeout must be given with it.
        const bool negate = argc > 8 && std::strcmp(argv[8], "not") == 0;
        uint32_t seen;
        for (;;) {
            seen = Grab(x, y, 1, 1).pixels[0];
            // The comparison with `negate` turns the test around: normally the loop ends on a
            // match, with "not" on the first pixel outside the tolerance. The screen is read
            // before the deadline is checked, so a timeout of 0 still tests once.
            if ((ChannelDistance(seen, want) <= tolerance) != negate) break;
            if (Now() > deadline) {
                std::fprintf(stderr, "zt_xdriver: pixel %s,%s of \"%s\" is %06X, expected %s%s\n", argv[3],
                             argv[4], argv[2], seen, negate ? "anything but " : "", argv[5]);
                return 1;
            }
            Pause(30);
        }
    } else if (command == "count-pixels") {
        need(7);
        int x, y;
        window_point(2, x, y);
        // Grab cuts the area at the screen's edges, so only the pixels on the screen are counted.
        const Image image = Grab(x, y, unsigned(Number(argv[5])), unsigned(Number(argv[6])));
        const uint32_t want = Colour(argv[7]);
        const int tolerance = argc > 8 ? Number(argv[8]) : 0;
        long count = 0;
        for (uint32_t pixel : image.pixels)
            count += ChannelDistance(pixel, want) <= tolerance;
        std::printf("%ld\n", count);
    } else if (command == "shot") {
        need(2);
        const Found found = WaitWindow(argv[2], 5000);
        // The picture shows the screen at the window's place, so other windows covering it appear
        // in it, and parts beyond the screen are missing.
        WritePng(Grab(found.x, found.y, found.width, found.height), argv[3]);
    } else if (command == "shot-root") {
        need(1);
        XWindowAttributes attributes;
        XGetWindowAttributes(g_display, DefaultRootWindow(g_display), &attributes);
        WritePng(Grab(0, 0, unsigned(attributes.width), unsigned(attributes.height)), argv[2]);
    } else if (command == "compare") {
        need(3);
        const Image image = ReadPng(argv[2]), reference = ReadPng(argv[3]);
        const int tolerance = Number(argv[4]);
        // The loop below uses one index for both pictures, so their sizes must agree first.
        if (image.width != reference.width || image.height != reference.height) {
            std::fprintf(stderr, "zt_xdriver: %s is %ux%u, the reference %ux%u\n", argv[2], image.width,
                         image.height, reference.width, reference.height);
            return 1;
        }
        long differing = 0;
        int worst = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const int distance = ChannelDistance(image.pixels[i], reference.pixels[i]);
            // The worst distance is taken over all pixels, so on failure it shows how far the
            // tolerance would have to be raised.
            worst = std::max(worst, distance);
            differing += distance > tolerance;
        }
        if (differing > 0) {
            std::fprintf(stderr,
                         "zt_xdriver: %ld pixels differ from the reference by more than %d (worst %d)\n",
                         differing, tolerance, worst);
            return 1;
        }
    } else {
        Usage();
    }
    XCloseDisplay(g_display);
    return 0;
}
