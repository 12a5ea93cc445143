#pragma once

#include <string>

namespace signsim {

// Points `link_path` at `target` in one step (symlink under a temporary name, then rename),
// so whoever waits for the link never sees it missing or half made, and a stale link from
// an earlier run is replaced.
bool publish_link(const std::string& link_path, const std::string& target, std::string* error);

// Removes the link, unless someone has since pointed it elsewhere.
void withdraw_link(const std::string& link_path, const std::string& target);

}  // namespace signsim
