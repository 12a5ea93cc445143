/*
 * Files record numbers by a case-folded hash of up to three texts. HashOf computes an FNV-1a style
 * hash. Add remembers each record's hash and places the record number in an open-addressing table
 * of power-of-two size that is never more than half full. Grow doubles the table, starting at 64,
 * and re-places the records from the remembered hashes.
 */
#include "record_index.h"

#include "log_text.h"

namespace dellwyn {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// One FNV-1a step: xor in the byte, then multiply by the prime.
std::uint64_t Mix(std::uint64_t hash, unsigned char byte) { return (hash ^ byte) * kFnvPrime; }

}  // namespace

std::uint64_t RecordIndex::HashOf(const std::string& first, const std::string& second,
                                  const std::string& third) {
  std::uint64_t hash = kFnvOffset;
  for (const std::string* text : {&first, &second, &third}) {
    // Folding case first gives "ABC" and "abc" the same hash.
    for (const char c : *text) hash = Mix(hash, static_cast<unsigned char>(FoldCase(c)));
    // Each text ends in its length, so that splitting the same bytes otherwise differs.
    for (std::size_t length = text->size(), i = 0; i < sizeof length; ++i, length >>= 8) {
      hash = Mix(hash, static_cast<unsigned char>(length & 0xFF));
    }
  }
  // The low bits choose the slot: spread the high bits into them.
  return hash ^ (hash >> 29);
}

void RecordIndex::Add(std::uint64_t hash, std::size_t record) {
  // Hashes are kept by record number so that Grow can re-place records without their texts. Any
  // gap left by the resize holds 0.
  if (record >= hashes_.size()) hashes_.resize(record + 1, 0);
  hashes_[record] = hash;
  // Growth happens before the insert: 32 records fit in 64 slots, and the 33rd doubles the table
  // to 128. An empty table grows to 64 on the first Add.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  Place(hash, static_cast<std::uint32_t>(record));
  ++count_;
}

void RecordIndex::Place(std::uint64_t hash, std::uint32_t record) {
  // Masking works as the remainder because the size is a power of two. Probing goes on to the next
  // free slot, and a table at most half full always has one.
  std::size_t at = hash & (slots_.size() - 1);
  while (slots_[at].record != kEmpty) at = (at + 1) & (slots_.size() - 1);
  slots_[at] = {CheckBits(hash), record};
}

void RecordIndex::Grow() {
  // The old slots are moved out and each taken one is placed again by its stored hash.
  const std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.record != kEmpty) Place(hashes_[slot.record], slot.record);
  }
}

}  // namespace dellwyn
