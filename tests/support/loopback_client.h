// Plain clients of the host's own sockets on 127.0.0.1, for tests of servers the engine runs: they
// connect, send, reset and read lines with bounded waits, beside the engine's socket layer.

#pragma once

#include <cstdint>
#include <string>

// A connected stream socket to 127.0.0.1 at `port`, or -1. Blocking.
int ZtTestLoopbackConnect(uint16_t port);
// Sends all of `bytes`; false when the connection fails.
bool ZtTestLoopbackSend(int connection, const std::string& bytes);
// Closes the connection with a reset instead of the orderly end, dropping anything unsent.
void ZtTestLoopbackReset(int connection);
void ZtTestLoopbackClose(int connection);
// The bytes received up to and including the first line feed, waiting at most `seconds` in all;
// what came before the time ran out (or the peer closed) otherwise.
std::string ZtTestLoopbackReadLine(int connection, double seconds);
