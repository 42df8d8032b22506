// Another program in drag tests: its own connection to the display, on a thread of its own, with
// the few protocol steps the tests script. Include it last: Xlib's macros (None, Bool) would clash
// with the test framework's names.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/include/zt_win32_time.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The drag selection and the corner of the screen drag tests use are one for the whole display:
// while one of these lives, the test program holds a lock that test programs running beside it
// wait for. Holders within one program share the lock.
class ZtTestDragDisplayLock
{
public:
    ZtTestDragDisplayLock()
    {
        if (holders_++ != 0) return;
        const char* name = std::getenv("DISPLAY");
        std::string path = "/tmp/zt-test-drag-display";
        for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c)
            path += (*c >= '0' && *c <= '9') ? *c : '-';
        file_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (file_ >= 0) flock(file_, LOCK_EX);
    }
    ~ZtTestDragDisplayLock()
    {
        if (--holders_ != 0 || file_ < 0) return;
        close(file_);
        file_ = -1;
    }
    ZtTestDragDisplayLock(const ZtTestDragDisplayLock&) = delete;
    ZtTestDragDisplayLock& operator=(const ZtTestDragDisplayLock&) = delete;

private:
    static inline int holders_ = 0;
    static inline int file_ = -1;
};

// The other program. Each instance has its own connection; Run starts its script on its own thread.
class ZtTestDragPeer
{
public:
    ZtTestDragPeer() : display_(XOpenDisplay(std::getenv("DISPLAY"))) {}
    ~ZtTestDragPeer()
    {
        Join();
        if (display_ != nullptr) XCloseDisplay(display_);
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
    std::string Property(Window window, Atom property, long units = 65536)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string bytes;
        if (XGetWindowProperty(display_, window, property, 0, units, True, AnyPropertyType, &type, &format,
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
    // Hands `bytes` to a request for the selection in pieces of `piece` bytes, each written once
    // the requestor deleted the last; after `pieces` of them it stops (a program cut off half-way)
    // unless they were all sent and the empty piece ended the data. False when the requestor
    // stopped taking pieces.
    bool ServeInPieces(const XSelectionRequestEvent& request, const std::string& bytes, size_t piece,
                       size_t pieces = size_t(-1))
    {
        XSelectInput(display_, request.requestor, PropertyChangeMask);
        const long size = long(bytes.size());
        XChangeProperty(display_, request.requestor, request.property, A("INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
        bool ended = false;
        for (size_t sent = 0, count = 0; count < pieces && !ended; ++count) {
            XEvent event;
            bool deleted = false;
            while (!deleted && Next(event, 5000))
                deleted = event.type == PropertyNotify && event.xproperty.window == request.requestor &&
                          event.xproperty.atom == request.property && event.xproperty.state == PropertyDelete;
            if (!deleted) break;
            const size_t size = std::min(piece, bytes.size() - sent);
            XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeAppend,
                            reinterpret_cast<const unsigned char*>(bytes.data() + sent), int(size));
            XFlush(display_);
            sent += size;
            ended = size == 0;
        }
        XSelectInput(display_, request.requestor, NoEventMask);
        XFlush(display_);
        return ended;
    }
    // Reads data handed over in pieces into the property of `window` (which selects property
    // changes), after the INCR notice was seen: each piece is deleted to ask for the next, up to
    // the empty one, or `pieces` of them. The number of pieces read, -1 when the owner stopped.
    int ReadPieces(Window window, Atom property, std::string& r_bytes, int pieces = -1)
    {
        r_bytes.clear();
        XDeleteProperty(display_, window, property);
        XFlush(display_);
        for (int count = 0; count != pieces;) {
            XEvent event;
            if (!Next(event, 3000)) return -1;
            if (event.type != PropertyNotify || event.xproperty.window != window ||
                event.xproperty.atom != property || event.xproperty.state != PropertyNewValue)
                continue;
            const std::string piece = Property(window, property, 1l << 22);
            if (piece.empty()) return count;
            r_bytes += piece;
            ++count;
        }
        return pieces;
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
    ZtTestDragDisplayLock lock_;
    Display* display_ = nullptr;
    std::thread thread_;
    std::atomic<bool> done_{true};
};
