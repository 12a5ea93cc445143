/*
 * Turns the command-line arguments into an Options value, or into a message in `error` and no
 * value. parse_options walks the arguments once. It takes each option's value from after '=' or
 * from the next argument, checks it and stores it. Then it checks that the options fit one of the
 * two ways to run: a serial line (--link or --tty) or a TCP listener (--tcp). parse_ids validates
 * and normalises the list given to --ids.
 */
#include "options.h"

#include <algorithm>
#include <cctype>

#include "hex_bytes.h"

namespace signsim {
namespace {

std::optional<Options> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

// "1,2a,FF" -> {"01","2A","FF"}; IDs are what the reset-ID command can set: 01..FF.
std::optional<std::vector<std::string>> parse_ids(const std::string& text, std::string* error) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // Takes the text up to the next comma, or the rest after the last one. In "1,2a" the first
    // pass takes "1" and the second "2a".
    std::string id = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Upper-casing and padding come before the checks, so "2a" is stored as "2A" and "1" as "01".
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (id.size() == 1) id = "0" + id;
    // value_or(0) folds an unreadable pair and the value 00 together, so both are refused.
    if (upper_hex_pair_value(id).value_or(0) == 0) {
      if (error) *error = "--ids: '" + id + "' is not a sign ID 01..FF";
      return std::nullopt;
    }
    // Compared in normalised form, so "1,01" is refused as 01 given twice.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
      if (error) *error = "--ids: " + id + " given twice";
      return std::nullopt;
    }
    ids.push_back(id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    // Only arguments starting with "--" are split, at the first '='. "--log=a=b" gives the name
    // --log and the value "a=b".
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.erase(eq);
    }
    // -h is the only short form; any other argument not starting with "--" is refused.
    if (name.rfind("--", 0) != 0 && name != "-h") return fail(error, "unexpected argument " + name);
    // Flags take no value, so "--quiet=1" is an error rather than a flag with a value.
    if (name == "--quiet" || name == "--help" || name == "-h") {
      if (inline_value) return fail(error, name + " takes no value");
      (name == "--quiet" ? options.quiet : options.help) = true;
      continue;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return fail(error, name + " needs a value");
    }
    // Refuses "--log=" and an empty next argument alike.
    if (value.empty()) return fail(error, name + " needs a value");

    // A repeated option overwrites the earlier value, and a second --ids replaces the whole list.
    if (name == "--link") {
      options.link_path = value;
    } else if (name == "--tty") {
      options.tty_device = value;
    } else if (name == "--tcp") {
      options.tcp_address = value;
    } else if (name == "--address-file") {
      options.address_file = value;
    } else if (name == "--ids") {
      auto ids = parse_ids(value, error);
      if (!ids) return std::nullopt;
      options.ids = std::move(*ids);
    } else if (name == "--log") {
      options.log_path = value;
    } else if (name == "--control") {
      options.control_path = value;
    } else if (name == "--state") {
      options.state_path = value;
    } else if (name == "--reply") {
      std::string reason;
      auto mode = parse_reply_mode(value, &reason);
      if (!mode) return fail(error, "--reply: " + reason);
      options.default_reply = *mode;
    } else if (name == "--one-client") {
      if (value != "close" && value != "in-use") return fail(error, "--one-client takes close or in-use");
      options.one_client = value;
    } else if (name == "--hang-up-after") {
      // Only digits reach std::stoul, so it cannot throw. Nine digits at most keep the value
      // within unsigned long even where that type is 32 bits. 0 is refused because 0 in Options
      // means never.
      if (value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(value) == 0) {
        return fail(error, "--hang-up-after needs a number of bytes from 1");
      }
      options.hang_up_after = std::stoul(value);
    } else {
      return fail(error, "unknown option " + name);
    }
  }
  // Help skips the cross-checks, so "--help" alone prints usage without needing --link.
  if (options.help) return options;
  // --tcp excludes the serial options. Without it, the TCP-only options are refused and either
  // --link or --tty is needed, so --tty alone is accepted.
  if (!options.tcp_address.empty()) {
    if (!options.link_path.empty() || !options.tty_device.empty()) {
      return fail(error, "--tcp is a line of its own: give no --link or --tty with it");
    }
  } else if (!options.address_file.empty()) {
    return fail(error, "--address-file goes with --tcp");
  } else if (!options.one_client.empty()) {
    return fail(error, "--one-client goes with --tcp");
  } else if (options.link_path.empty() && options.tty_device.empty()) {
    return fail(error, "--link PATH is required (or --tty DEVICE, or --tcp ADDRESS)");
  }
  return options;
}

std::string usage_text() {
  return "usage: signsim --link PATH [--tty DEVICE] [--ids 01,02,...] [--log FILE]\n"
         "               [--control FILE] [--state FILE] [--reply MODE] [--hang-up-after BYTES]\n"
         "               [--quiet]\n"
         "       signsim --tcp ADDRESS [--address-file FILE] [--one-client close|in-use]\n"
         "               [the same options]\n"
         "Plays LED signs on a pseudo-terminal (or on DEVICE) and links PATH to it; or, with\n"
         "--tcp, behind a network serial server in raw TCP mode listening on ADDRESS.\n"
         "  --tcp      PORT, 127.0.0.1:PORT or [::1]:PORT (loopback only; 0: a free port);\n"
         "             one connection at a time carries the line\n"
         "  --address-file  write the address to send to (socket://HOST:PORT) there once\n"
         "             listening\n"
         "  --one-client  refuse a second client while one carries the line: close it at\n"
         "             once, or tell it \"Port already in use\" first (in-use)\n"
         "  --ids      sign IDs to play, default 01,02,03,04,05,06\n"
         "  --log      append a machine-readable event log (see README.md)\n"
         "  --control  file holding the reply mode, read at every time-zone command\n"
         "  --state    keep the signs' state in this file, rewritten after every frame\n"
         "  --reply    default reply mode: ack | silent | nak | garbage | late MS | raw HEX\n"
         "  --hang-up-after  cut the line after BYTES bytes received, as a USB adapter\n"
         "             pulled mid-command (or a network server dropping the connection),\n"
         "             and end\n"
         "  --quiet    no line per command on stdout\n";
}

}  // namespace signsim
