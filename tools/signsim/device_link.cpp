/*
 * Publishes and withdraws a symbolic link to a device path. publish_link builds the link under a
 * temporary name for this process and renames it over the final path; withdraw_link deletes the
 * link only while it still reads back as the same target.
 */
#include "device_link.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace signsim {

bool publish_link(const std::string& link_path, const std::string& target, std::string* error) {
  // The pid suffix keeps runs from sharing a temporary name; a leftover from this pid is removed
  // first so symlink does not fail on an existing name.
  const std::string temp = link_path + ".signsim-" + std::to_string(getpid());
  unlink(temp.c_str());
  if (symlink(target.c_str(), temp.c_str()) != 0) {
    *error = "symlink " + temp + ": " + std::strerror(errno);
    return false;
  }
  if (std::rename(temp.c_str(), link_path.c_str()) != 0) {
    *error = "rename " + temp + " to " + link_path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

void withdraw_link(const std::string& link_path, const std::string& target) {
  // Spare room beyond the target's length makes a longer link read back with more bytes and
  // compare unequal, rather than being cut down to a match.
  std::vector<char> buffer(target.size() + 2);
  const ssize_t n = readlink(link_path.c_str(), buffer.data(), buffer.size());
  if (n < 0 || std::string(buffer.data(), static_cast<std::size_t>(n)) != target) return;
  unlink(link_path.c_str());
}

}  // namespace signsim
