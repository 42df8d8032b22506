// Plain loopback clients over the host's POSIX sockets.

#include "tests/support/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

// Monotonic, so a change of the wall clock during a test cannot stretch or cut short a deadline.
double Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int ZtTestLoopbackConnect(uint16_t port)
{
    int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return -1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(connection);
        return -1;
    }
    return connection;
}

bool ZtTestLoopbackSend(int connection, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from what was sent.
        // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE, which by
        // default ends the program.
        ssize_t put = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) return false;
        sent += size_t(put);
    }
    return true;
}

void ZtTestLoopbackReset(int connection)
{
    // Lingering switched on with a time of zero is what turns the close below into a reset.
    linger abortive = {1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(connection);
}

void ZtTestLoopbackClose(int connection)
{
    ::close(connection);
}

std::string ZtTestLoopbackReadLine(int connection, double seconds)
{
    std::string line;
    double end = Now() + seconds;
    while (line.empty() || line.back() != '\n') {
        double left = end - Now();
        if (left <= 0) break;
        pollfd entry = {connection, POLLIN, 0};
        // Adding one rounds up: with 0.4 ms left the wait is 1 ms, not a poll of 0 that would
        // spin. A timeout or an interrupted poll goes back to the deadline check.
        if (::poll(&entry, 1, int(left * 1000) + 1) <= 0) continue;
        char byte;
        // Taken one byte at a time, so whatever follows the line feed stays in the socket for the
        // next call.
        if (::recv(connection, &byte, 1, 0) != 1) break;
        line += byte;
    }
    return line;
}
