// Sockets: the engine's open sockets and their deadlines. This holds what the waits, the main loop
// and shutdown ask of them; the socket layer completes it.
#pragma once

#include <cstdint>

// The number of open sockets.
uint32_t ZtSocketsGetOpenCount();
// Removes dead sockets, sends "socketTimeout" for expired ones, and answers the earliest next socket
// deadline in seconds (a very large time when there is none).
double ZtIOCheckSockets(double now);
// Destroys every socket, newest first, and frees the socket table.
void ZtSocketsDestroyAll();
