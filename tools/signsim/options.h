#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "reply_mode.h"

namespace signsim {

struct Options {
  std::string link_path;   // symlink to the line's device, for Wine's COM port mapping
  std::string tty_device;  // empty: make a pseudo-terminal
  std::string tcp_address;   // listen on this loopback address instead of a serial line
  std::string address_file;  // with tcp_address: where the address to connect to is written
  std::vector<std::string> ids{"01", "02", "03", "04", "05", "06"};
  std::string log_path;
  std::string control_path;
  std::string state_path;
  ReplyMode default_reply;
  std::size_t hang_up_after = 0;  // 0: never; else the line is cut after that many bytes
  // With tcp_address, how a second client is met while one carries the line: empty, it waits
  // its turn; "close", it is closed at once; "in-use", it is told "Port already in use" and
  // closed, as serial device servers that allow one client do.
  std::string one_client;
  bool quiet = false;
  bool help = false;
};

// `args` excludes the program name. Takes "--name value" and "--name=value".
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* error);

std::string usage_text();

}  // namespace signsim
