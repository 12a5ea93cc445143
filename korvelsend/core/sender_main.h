// The sender from its command line to its exit code, the same on every platform: each
// program's main hands in its port and its clock.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "message_pace.h"
#include "sender_frames.h"
#include "sender_run.h"

namespace korvelsend {

// Makes the line for the port named on the command line; nullptr, with the reason in
// `error`, when the name is no port of this system.
using LineMaker = std::function<std::unique_ptr<SignLine>(const std::string& port, std::string* error)>;

// Parses `args` (without the program name), reads the message from `in` for "--message -",
// then prints the frames (--print) to `out` or sends them; problems go to `err`. The message's
// bytes are paced by --pace, or else by `platformPace`, the pace of this platform's sender.
int SenderMain(const std::vector<std::string>& args, const LineMaker& makeLine, const PcClock& pc,
               const signlink::MessagePace& platformPace, std::istream& in, std::ostream& out, std::ostream& err);

// The line --print writes before the frames when a message goes out: "# pace: 16 ms before
// each message byte".
std::string PrintedPaceLine(const signlink::MessagePace& pace);

}  // namespace korvelsend
