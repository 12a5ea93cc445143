// The bounds of a network sign's connection, the same on every platform: no step of a run may
// wait for ever on a server that has gone away.
#pragma once

namespace korvelsend {

const int kConnectTimeoutMs = 5000;     // per address of the server
const int kWriteTimeoutMs = 1000;       // as the COM port's write time-out
const int kReadTimeoutMs = 1100;        // per byte of the answer, as on the COM port
const int kUnacknowledgedMs = 5000;     // bytes sent but not acknowledged by the server
const int kDeliveryTimeoutMs = 3000;    // for the last bytes to be acknowledged at the end

}  // namespace korvelsend
