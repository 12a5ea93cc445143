// The sign's line on Linux, for every program that sends from there (korvelsend, korveld): a
// serial tty, or a connection to a network serial server, with precise pauses.
#pragma once

#include <memory>
#include <string>

#include "message_pace.h"
#include "sender_main.h"

namespace korvelsend {

// The pace of the message's bytes on Linux: there is no coarse system timer that the signs
// were ever fed by, so the bytes keep to the whole milliseconds of the step the Windows
// programs pace by (15.6 ms there).
const unsigned kLinuxPaceMs = 16;

inline signlink::MessagePace LinuxPace() { return signlink::MessagePace::Fixed(kLinuxPaceMs); }

// Makes the line for a port name: "socket://HOST:PORT" for a network serial server, anything
// else a tty's path. Nothing, with the reason in `error`, for a network name that is malformed.
std::unique_ptr<SignLine> MakeLinuxLine(const std::string& port, std::string* error);

}  // namespace korvelsend
