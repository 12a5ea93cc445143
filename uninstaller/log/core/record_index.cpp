/*
 * Hashes up to three texts with ASCII letters folded eight bytes at a time, and keeps an
 * open-addressing table of record numbers keyed by that hash. Add stores each record's full hash
 * in hashes_ and places the record by linear probing. Grow doubles the table and places every
 * record again from hashes_, because a slot keeps only the hash's high half.
 */
#include "log/core/record_index.h"

#include <cstring>

#include "text/log_text.h"

namespace dellwyn {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes with their ASCII lower-case letters made upper-case, all at once.
std::uint64_t FoldedWord(std::uint64_t bytes) {
  const std::uint64_t low7 = bytes & ~kHighBits;
  // Per byte, low7 plus 0x1F has its high bit set from 'a' up, and low7 plus 5 from '{' up, and no
  // sum carries into the next byte. For 'a' (0x61) the sums are 0x80 and 0x66, so the XOR keeps
  // the high bit, and shifted down two it is 0x20, turning 0x61 into 'A' (0x41). Bytes with their
  // own high bit set stay unchanged through ~bytes.
  const std::uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;
  const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t lowerCase = (atLeastA ^ aboveZ) & ~bytes & kHighBits;
  return bytes ^ (lowerCase >> 2);
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 32);
}

std::uint64_t HashText(std::uint64_t hash, const std::string& text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    hash = Mix(hash, FoldedWord(word));
  }
  std::uint64_t tail = 0;
  // When the length is a multiple of eight, no bytes are copied and the tail stays zero.
  std::memcpy(&tail, text.data() + at, text.size() - at);
  // The length ends each text, so that the same bytes split otherwise hash otherwise.
  return Mix(Mix(hash, FoldedWord(tail)), text.size());
}

}  // namespace

std::uint64_t RecordIndex::HashOf(const std::string& first, const std::string& second,
                                  const std::string& third) {
  const std::uint64_t hash = HashText(HashText(HashText(0x243F6A8885A308D3ull, first), second), third);
  // The low bits choose the slot: spread the high bits into them.
  return hash ^ (hash >> 29);
}

void RecordIndex::Add(std::uint64_t hash, std::size_t record) {
  if (record >= hashes_.size()) hashes_.resize(record + 1, 0);
  hashes_[record] = hash;
  // Keeps the table at most half full: with 64 slots the 33rd record ((32+1)*2 = 66) first grows
  // it to 128, and the first Add grows the empty table to 64.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  Place(hash, static_cast<std::uint32_t>(record));
  ++count_;
}

void RecordIndex::Place(std::uint64_t hash, std::uint32_t record) {
  std::size_t at = hash & (slots_.size() - 1);
  while (slots_[at].record != kEmpty) at = (at + 1) & (slots_.size() - 1);
  slots_[at] = {CheckBits(hash), record};
}

void RecordIndex::Grow() {
  const std::vector<Slot> old = std::move(slots_);
  // A slot holds only the hash's high half, and the low half chose the slot, so the stored full
  // hashes are needed to place the records again.
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.record != kEmpty) Place(hashes_[slot.record], slot.record);
  }
}

}  // namespace dellwyn
