#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace dellwyn {

// Finds a record of a list by up to three texts, all compared case-insensitively. A hash
// on the folded texts keeps every lookup constant-time, whatever order the paths come in.
class RecordIndex {
 public:
  std::optional<std::size_t> Find(const std::string& first, const std::string& second = {},
                                  const std::string& third = {}) const;
  void Add(std::size_t record, const std::string& first, const std::string& second = {},
           const std::string& third = {});

 private:
  static std::string KeyOf(const std::string& first, const std::string& second,
                           const std::string& third);
  std::unordered_map<std::string, std::size_t> records_;
};

}  // namespace dellwyn
