// A network serial server that allows one client turns a second away by closing its
// connection at once, often after a line of its own ("Port already in use"). The sender
// reports that line as the server's words.
#pragma once

#include <string>

namespace korvelsend {

// The reason to report for a server that closed a new connection after sending `received`:
// `the server said "..."` with its words (line breaks and surrounding blanks dropped, any
// other byte that is not printable ASCII as \xHH), or, when it said nothing,
// "the server closed the connection at once".
std::string ServerRefusalReason(const std::string& received);

}  // namespace korvelsend
