// Another program in drag tests: its own connection to the display, on a thread of its own, with
// the few protocol steps the tests script. Include it last: Xlib's macros (None, Bool) would clash
// with the test framework's names.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/include/zt_win32_time.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The other program. Each instance has its own connection; Run starts its script on its own thread.
// The drag selection is one for the whole display: while a peer lives it holds a lock that the
// peers of test programs running beside it wait for.
class ZtTestDragPeer
{
public:
    ZtTestDragPeer()
    {
        const char* name = std::getenv("DISPLAY");
        std::string path = "/tmp/zt-test-drag-display";
        for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c)
            path += (*c >= '0' && *c <= '9') ? *c : '-';
        lock_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock_ >= 0) flock(lock_, LOCK_EX);
        display_ = XOpenDisplay(name);
    }
    ~ZtTestDragPeer()
    {
        Join();
        if (display_ != nullptr) XCloseDisplay(display_);
        if (lock_ >= 0) close(lock_);
    }
    Atom A(const char* name) { return XInternAtom(display_, name, False); }
    Window MakeWindow(int x, int y, bool map)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window window =
            XCreateWindow(display_, DefaultRootWindow(display_), x, y, 100, 100, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        if (map) XMapRaised(display_, window);
        XSync(display_, False);
        return window;
    }
    void Send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        const long data[5] = {l0, l1, l2, l3, l4};
        for (int i = 0; i < 5; ++i)
            event.xclient.data.l[i] = data[i];
        XSendEvent(display_, to, False, NoEventMask, &event);
        XFlush(display_);
    }
    // The next event within `milliseconds`.
    bool Next(XEvent& r_event, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 2) {
            if (XPending(display_) > 0) {
                XNextEvent(display_, &r_event);
                return true;
            }
            Sleep(2);
        }
        return false;
    }
    std::string Property(Window window, Atom property)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string bytes;
        if (XGetWindowProperty(display_, window, property, 0, 65536, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            bytes.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return bytes;
    }
    // Hands `bytes` to a request for the selection.
    void Serve(const XSelectionRequestEvent& request, const std::string& bytes)
    {
        XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }
    void Run(std::function<void()> body)
    {
        done_ = false;
        thread_ = std::thread([this, body] {
            body();
            done_ = true;
        });
    }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }
    bool Done() const { return done_; }
    Display* display() const { return display_; }

private:
    int lock_ = -1;
    Display* display_ = nullptr;
    std::thread thread_;
    std::atomic<bool> done_{true};
};
