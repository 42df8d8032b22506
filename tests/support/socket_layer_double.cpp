/*
 * Keeps named sockets in two parallel lists, one owning them and one of bare pointers that is
 * published through the global table and count. A lookup by name yields an index that is valid in
 * both, so the lists must grow and empty together, and the globals must be refreshed after each
 * change. Requests to secure a socket are only recorded, and they are forgotten along with the
 * sockets.
 */
#include "tests/support/socket_layer_double.h"

#include <memory>

#include "engine/system/sockets.h"
#include "tests/support/script_test_doubles.h"

namespace {

struct NamedSocket
{
    std::string name;
    // Held by pointer so that the socket's address survives growth of the vector; the table and
    // the callers of ZtTestAddSocket keep that address.
    std::unique_ptr<ZtSocket> socket;
};

std::vector<NamedSocket>& Sockets()
{
    static std::vector<NamedSocket> sockets;
    return sockets;
}

std::vector<ZtSocket*>& Table()
{
    static std::vector<ZtSocket*> table;
    return table;
}

void Publish()
{
    // Adding an entry may move the vector's storage, which would leave an earlier `g_sockets`
    // dangling.
    g_sockets = Table().empty() ? nullptr : Table().data();
    g_socketCount = uint16_t(Table().size());
}

} // namespace

ZtSocket** g_sockets = nullptr;
uint16_t g_socketCount = 0;

ZtSocket* ZtTestAddSocket(const char* name)
{
    Sockets().push_back({name, std::make_unique<ZtSocket>()});
    Table().push_back(Sockets().back().socket.get());
    Publish();
    return Table().back();
}

void ZtTestRemoveSockets()
{
    Table().clear();
    Sockets().clear();
    ZtTestSecureRequests().clear();
    Publish();
}

std::vector<ZtTestSecureRequest>& ZtTestSecureRequests()
{
    static std::vector<ZtTestSecureRequest> requests;
    return requests;
}

bool ZtIOLookupSocket(ZtNameRef name, uint16_t& r_index)
{
    std::string wanted = name != nullptr ? ZtTestUtf8(ZtNameGetString(name)) : "";
    // With duplicate names the first one registered is found. `r_index` is left untouched when
    // there is no match.
    for (size_t i = 0; i < Sockets().size(); ++i) {
        if (Sockets()[i].name == wanted) {
            r_index = uint16_t(i);
            return true;
        }
    }
    return false;
}

void ZtSocket::MakeSecure(bool verify, ZtNameRef host)
{
    ZtTestSecureRequests().push_back(
        {this, verify, host != nullptr ? ZtTestUtf8(ZtNameGetString(host)) : "-"});
}
