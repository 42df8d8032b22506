// Stands in for the socket layer's table: sockets registered by name, found by exact name, and a
// record of every request to secure one.
#pragma once

#include <string>
#include <vector>

class ZtSocket;

struct ZtTestSecureRequest
{
    ZtSocket* socket;
    bool verify;
    std::string host; // "-" for none
};

// Registers a socket of the name and answers it; ZtTestRemoveSockets forgets them all.
ZtSocket* ZtTestAddSocket(const char* name);
void ZtTestRemoveSockets();
std::vector<ZtTestSecureRequest>& ZtTestSecureRequests();
