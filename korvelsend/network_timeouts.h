// The bounds of a network sign's connection, the same on every platform: no step of a run may
// wait for ever on a server that has gone away.
#pragma once

#include <cstddef>

namespace korvelsend {

const int kConnectTimeoutMs = 5000;     // per address of the server
const int kWriteTimeoutMs = 1000;       // as the COM port's write time-out
const int kTurnedAwayMs = 100;          // a server that closes a new connection within this took
                                        // it only to refuse it (the port is held by another client)
const int kUnacknowledgedMs = 5000;     // bytes sent but not acknowledged by the server
const int kDeliveryTimeoutMs = 3000;    // for the last bytes to be acknowledged at the end
const std::size_t kMostRefusalBytes = 200;  // of a refusing server's words, the most kept

}  // namespace korvelsend
