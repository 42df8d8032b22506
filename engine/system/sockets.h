// Sockets: the engine's open sockets and their deadlines. This holds what the waits, the main loop
// and shutdown ask of them; the socket layer completes it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// One open socket of the socket layer.
class ZtSocket
{
public:
    // Marks the socket to be secured by the socket layer, once: a later call changes nothing. With
    // `verify`, `host` is stored as the name the peer's certificate is checked against.
    void MakeSecure(bool verify, ZtNameRef host);
};

// The open sockets in the order they were registered.
extern ZtSocket** g_sockets;
extern uint16_t g_socketCount;

// Checks the sockets' deadlines, then finds the first open socket of the name.
bool ZtIOLookupSocket(ZtNameRef name, uint16_t& r_index);

// The number of open sockets.
uint32_t ZtSocketsGetOpenCount();
// Removes dead sockets, sends "socketTimeout" for expired ones, and answers the earliest next socket
// deadline in seconds (a very large time when there is none).
double ZtIOCheckSockets(double now);
// Destroys every socket, newest first, and frees the socket table.
void ZtSocketsDestroyAll();
