/*
 * Reads the control file whole on each call and hands its text to parse_reply_mode. It falls back
 * when the path is empty, the file cannot be opened, the content is blank, or the content cannot
 * be parsed.
 */
#include "control_file.h"

#include <fstream>
#include <iterator>

namespace signsim {

ReplyMode reply_mode_now(const std::string& control_path, const ReplyMode& fallback,
                         std::string* warning) {
  if (control_path.empty()) return fallback;
  std::ifstream in(control_path, std::ios::binary);
  if (!in) return fallback;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Content made only of spaces, tabs and newlines counts as blank and gives the fallback with no
  // warning.
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) return fallback;
  std::string error;
  if (std::optional<ReplyMode> mode = parse_reply_mode(content, &error)) return *mode;
  if (warning) *warning = control_path + ": " + error + "; using the default reply";
  return fallback;
}

}  // namespace signsim
