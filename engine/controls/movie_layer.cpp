// Loading the movie layer and joining its wakeups to the engine's waits.

#include "engine/controls/movie_layer.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "platform/win32/include/zt_win32_event_loop.h"
#include "platform/win32/include/zt_win32_module.h"

namespace {

// Opens the movie library once, at the first request, and adds its wakeup descriptor to the
// engine's event loop as a source. Prepare shortens the wait to the earliest client wakeup and
// offers the descriptor; Dispatch then runs the poll, which clears the wakeup and lets the
// registered clients take their events. The layer pointer stays null until the library has opened
// with the expected version, and the source is added only after that.
const ZtMovieLayer* s_layer = nullptr;
bool s_tried = false;
std::vector<const ZtMovieClient*> s_clients;

int Prepare(void*, pollfd* descriptors, int capacity, int* timeout_ms)
{
    if (s_layer == nullptr || capacity < 1) return 0;
    for (const ZtMovieClient* client : s_clients) {
        if (client->next_wakeup_ms == nullptr) continue;
        int wakeup = client->next_wakeup_ms(client->context);
        // A negative timeout is a wait without limit, so a client's time replaces it: answers of
        // 80, -1 and 20 leave 20.
        if (wakeup >= 0 && (*timeout_ms < 0 || wakeup < *timeout_ms)) *timeout_ms = wakeup;
    }
    descriptors[0] = pollfd{s_layer->wakeup_descriptor(), POLLIN, 0};
    return 1;
}

bool Dispatch(void*, pollfd*, int)
{
    return ZtMovieLayerPoll();
}

const ZtLoopSource s_source{Prepare, Dispatch, nullptr};

} // namespace

const ZtMovieLayer* ZtMovieLayerGet()
{
    if (s_tried) return s_layer;
    // Set before the load, so a failure is remembered and later calls return null at once.
    s_tried = true;
    void* library = ZtWin32LoadHostLibrary(ZT_MOVIE_LAYER_FILE);
    if (library == nullptr) return nullptr;
    auto open = reinterpret_cast<ZtMovieLayerOpenFunction>(dlsym(library, ZT_MOVIE_LAYER_ENTRY));
    const ZtMovieLayer* layer = open != nullptr ? open() : nullptr;
    if (layer == nullptr || layer->version != ZT_MOVIE_LAYER_VERSION) return nullptr;
    s_layer = layer;
    ZtLoopSourceAdd(&s_source);
    ZtLoopSourceJoinGlibMainContext();
    return s_layer;
}

void ZtMovieLayerAddClient(const ZtMovieClient* client)
{
    if (std::find(s_clients.begin(), s_clients.end(), client) == s_clients.end()) s_clients.push_back(client);
}

void ZtMovieLayerRemoveClient(const ZtMovieClient* client)
{
    s_clients.erase(std::remove(s_clients.begin(), s_clients.end(), client), s_clients.end());
}

bool ZtMovieLayerPoll()
{
    if (s_layer == nullptr) return false;
    s_layer->clear_wakeup();
    bool handled = false;
    // A client may remove itself (or another) while it polls.
    const std::vector<const ZtMovieClient*> clients = s_clients;
    for (const ZtMovieClient* client : clients) {
        if (std::find(s_clients.begin(), s_clients.end(), client) == s_clients.end()) continue;
        handled = client->poll(client->context) || handled;
    }
    return handled;
}
