// The engine's hold on the movie layer: the library is loaded at the first player, audio clip or
// recording that asks for it, and its wakeup descriptor joins the engine's event waits, where the
// events of every open movie are taken and turned into redraws and messages.
#pragma once

#include "platform/win32/include/zt_movie_layer.h"

// The layer; null when its library or the framework under it is absent (then players take the media
// control interface and sound plays against the clock).
const ZtMovieLayer* ZtMovieLayerGet();

// Something that owns movies and takes their events after the layer woke the wait. `poll` answers
// true when it queued messages or redrew, so the wait ends; `next_wakeup_ms` lowers the wait to the
// next moment it must look again (a callback time), -1 for none.
struct ZtMovieClient
{
    bool (*poll)(void* context);
    int (*next_wakeup_ms)(void* context);
    void* context;
};
// A client is known by its address, which must stay valid until it is removed.
void ZtMovieLayerAddClient(const ZtMovieClient* client);
void ZtMovieLayerRemoveClient(const ZtMovieClient* client);
// Takes the events now, as the engine's wait does when the layer wakes it.
bool ZtMovieLayerPoll();
