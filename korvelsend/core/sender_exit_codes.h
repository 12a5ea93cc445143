// The command-line sender's exit codes, as its --help and the README list them.
#pragma once

namespace korvelsend {

enum ExitCode {
  kExitOk = 0,                  // sent; with --clock, every sign answered "ACK"
  kExitFailure = 1,             // anything else went wrong (standard input unreadable, ...)
  kExitBadArgument = 2,         // the command line is wrong; nothing was sent
  kExitPortCannotOpen = 3,      // no such port, or the system refused it
  kExitPortBusy = 4,            // another program holds the port
  kExitNoAnswer = 5,            // a sign said nothing to the time-zone command
  kExitUnexpectedAnswer = 6,    // a sign answered something other than "ACK"
  kExitPortFailed = 7,          // the port failed while sending or reading the answer
  kExitUnknownServer = 8,       // the name of a network sign's server is not known
};

}  // namespace korvelsend
