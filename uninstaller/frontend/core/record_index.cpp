#include "record_index.h"

#include "log_text.h"

namespace dellwyn {

std::string RecordIndex::KeyOf(const std::string& first, const std::string& second,
                               const std::string& third) {
  // Each text is preceded by its length, so that no split of the same bytes into other
  // texts can give the same key.
  std::string key;
  key.reserve(first.size() + second.size() + third.size() + 24);
  for (const std::string* text : {&first, &second, &third}) {
    key += std::to_string(text->size());
    key += ':';
    key += FoldedCopy(*text);
  }
  return key;
}

std::optional<std::size_t> RecordIndex::Find(const std::string& first, const std::string& second,
                                             const std::string& third) const {
  const auto found = records_.find(KeyOf(first, second, third));
  if (found == records_.end()) return std::nullopt;
  return found->second;
}

void RecordIndex::Add(std::size_t record, const std::string& first, const std::string& second,
                      const std::string& third) {
  records_.emplace(KeyOf(first, second, third), record);
}

}  // namespace dellwyn
