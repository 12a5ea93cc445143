#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dellwyn {

// Finds a record of a list by up to three texts, all compared case-insensitively, in constant
// time whatever order the records come in. The index keeps only each record's number and the
// hash of its keys; the keys themselves stay in the records, and the caller says whether a
// record's keys equal the ones looked for.
class RecordIndex {
 public:
  // The hash of the keys as the index compares them (letters folded).
  static std::uint64_t HashOf(const std::string& first, const std::string& second = {},
                              const std::string& third = {});

  // The first record with this hash for which `matches(record)` is true.
  template <typename Matches>
  std::optional<std::size_t> Find(std::uint64_t hash, Matches matches) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t check = CheckBits(hash);
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.record == kEmpty) return std::nullopt;
      if (slot.check == check && matches(slot.record)) return slot.record;
    }
  }

  void Add(std::uint64_t hash, std::size_t record);

 private:
  // Slots are small so that a large index stays in the processor's caches: the high half of
  // the hash (the low half chose the slot) and the record's number.
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t check = 0;
    std::uint32_t record = kEmpty;
  };
  static std::uint32_t CheckBits(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  void Place(std::uint64_t hash, std::uint32_t record);
  void Grow();

  std::vector<Slot> slots_;  // open addressing; a power of two, at most half full
  std::vector<std::uint64_t> hashes_;  // by record, to place them again when the index grows
  std::size_t count_ = 0;
};

}  // namespace dellwyn
