// Whether a registry key holds a value of a given name, answered from the key's names read once
// where that costs less than asking the key for every name: a run asks after every file of a
// large installation, and a key (the shared-DLL list) may hold thousands of names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

class KnownValueNames {
 public:
  // `count` tells how many values the key holds, `read` reads their names; each is called once
  // at most, when first needed.
  KnownValueNames(std::function<std::optional<std::uint32_t>()> count,
                  std::function<std::optional<PlainValueNames>()> read)
      : count_(std::move(count)), read_(std::move(read)) {}

  // Whether the key has a value named `name`, as far as the names read tell; nothing when the
  // key itself must be asked. Each question is the key's until the questions outnumber its
  // values; then its names are read once, and a name of plain (ASCII) characters is answered
  // from them. A name with other characters is still the key's to answer (it compares those by
  // its own rules), and so is every name the names read do not hold when the key has a name in
  // other characters (which may compare equal to a plain one there).
  std::optional<bool> Names(const std::string& name);

 private:
  std::function<std::optional<std::uint32_t>()> count_;
  std::function<std::optional<PlainValueNames>()> read_;
  bool counted_ = false;
  std::optional<std::uint32_t> values_;  // none: never read whole, every question is the key's
  std::uint32_t asked_ = 0;
  bool namesRead_ = false;
  bool anyOtherName_ = false;
  std::unordered_set<std::string> plainNames_;  // folded (FoldedCopy)
};

}  // namespace dellwyn
