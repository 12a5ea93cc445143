// Things that no uninstall of an installation may touch, laid out around it by a test and
// checked one by one afterwards: files with contents of their own, directories (an empty one
// shows a removal that walked in), registry keys and values, and things of the system itself
// taken as they are. Every canary that is not as it was laid out is named. What a Canaries
// made goes again with it, also after a failed test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "items_win32.h"

namespace dellwyn::testing {

class Canaries {
 public:
  Canaries() = default;
  ~Canaries();
  Canaries(const Canaries&) = delete;
  Canaries& operator=(const Canaries&) = delete;

  // A file holding "canary: " and its path; the directories above it are made as needed.
  void File(const std::string& path);
  // A directory, made with the directories above it as needed.
  void Directory(const std::string& path);
  // A key, with the keys above it as needed, and a value "Kept" in it holding "canary: " and
  // the key.
  void Key(std::uint32_t root, const std::string& key);
  // Something that is already there (a file, a value, a service of the system), as it is now.
  void AsItIs(const Item& item);

  // "file C:\WINDOWS\canary_dellwyn.txt: gone", "value ...: now type 1, bytes ...": every
  // canary that is not as it was laid out.
  std::vector<std::string> Hit() const;

 private:
  void Note(const Item& item);
  void MakeDirectories(const std::string& path);

  std::vector<std::pair<Item, std::optional<State>>> canaries_;
  std::vector<std::string> madeFiles_;
  std::vector<std::string> madeDirectories_;                // outermost first
  std::vector<std::pair<std::uint32_t, std::string>> madeKeys_;  // outermost first
};

}  // namespace dellwyn::testing
