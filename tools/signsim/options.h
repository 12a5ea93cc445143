#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reply_mode.h"

namespace signsim {

struct Options {
  std::string link_path;   // symlink to the line's device, for Wine's COM port mapping
  std::string tty_device;  // empty: make a pseudo-terminal
  std::vector<std::string> ids{"01", "02", "03", "04", "05", "06"};
  std::string log_path;
  std::string control_path;
  std::string state_path;
  ReplyMode default_reply;
  bool quiet = false;
  bool help = false;
};

// `args` excludes the program name. Takes "--name value" and "--name=value".
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* error);

std::string usage_text();

}  // namespace signsim
