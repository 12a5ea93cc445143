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
  bool quiet = false;
  bool help = false;
};

// `args` excludes the program name. Takes "--name value" and "--name=value".
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* error);

std::string usage_text();

}  // namespace signsim
