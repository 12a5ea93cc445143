/*
 * Implements DirectoryIndex on one hash table with two kinds of entry. Add files a record under
 * its path, and under each backslash-ended beginning unless an earlier record already agrees with
 * that beginning. Cut adds an entry for the shorter path. Both look-ups visit every candidate,
 * check its text because hashes collide, and keep the lowest record number.
 */
#include "log/core/directory_index.h"

#include "text/log_text.h"
#include "log/core/record_index.h"

namespace dellwyn {
namespace {

// Keeping the smallest record makes the result the earliest record, whatever order the entries are
// visited in.
void Keep(std::optional<std::size_t>& first, std::size_t record) {
  if (!first || record < *first) first = record;
}

// Calls `visit` with every beginning of `path` that ends in a backslash.
template <typename Visit>
void ForEachBeginning(const std::string& path, Visit visit) {
  // For example, "C:\A\B\" gives "C:\", "C:\A\" and "C:\A\B\", and a path without a backslash
  // gives none.
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
    visit(path.substr(0, at + 1));
  }
}

}  // namespace

void DirectoryIndex::RecordsByHash::Add(std::uint64_t hash, Filed filed, std::size_t record) {
  // The table grows before the insert so it stays at most half full. Slots are re-placed by their
  // own stored hashes.
  if ((count_ + 1) * 2 > slots_.size()) {
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.record != kEmpty) Place(slot);
    }
  }
  Place({hash, static_cast<std::uint32_t>(record), filed});
  ++count_;
}

void DirectoryIndex::RecordsByHash::Place(const Slot& slot) {
  // Masking needs a power-of-two size, which starting at 64 and doubling keeps.
  std::size_t at = slot.hash & (slots_.size() - 1);
  while (slots_[at].record != kEmpty) at = (at + 1) & (slots_.size() - 1);
  slots_[at] = slot;
}

namespace {

// Every entry under `hash` that `matches`, the first record of them.
template <typename Index, typename Filed, typename Matches>
void KeepFirst(const Index& index, std::uint64_t hash, Filed filed, std::optional<std::size_t>& first,
               Matches matches) {
  index.Visit(hash, filed, [&](std::size_t record) {
    if (matches(record)) Keep(first, record);
    // Never stopping early means a colliding entry cannot hide a lower-numbered match.
    return false;  // look at every entry under the hash
  });
}

}  // namespace

void DirectoryIndex::Add(const std::vector<DirItem>& dirs, std::size_t record) {
  const std::string& path = dirs[record].path;
  records_.Add(RecordIndex::HashOf(path), Filed::kPath, record);
  ForEachBeginning(path, [&](const std::string& beginning) {
    const std::uint64_t hash = RecordIndex::HashOf(beginning);
    // An earlier record that agrees with the beginning comes first for it.
    bool taken = false;
    records_.Visit(hash, Filed::kBeginning,
                   [&](std::size_t earlier) { return taken = AgreeOverShorter(dirs[earlier].path, beginning); });
    // For example, with record 0 "C:\A\" and record 1 "C:\A\B\", the entries under "C:\" and
    // "C:\A\" stay record 0, and only "C:\A\B\" gets record 1.
    if (!taken) records_.Add(hash, Filed::kBeginning, record);
  });
}

void DirectoryIndex::Cut(const std::vector<DirItem>& dirs, std::size_t record) {
  // The old path entry stays but fails the text check from now on, and the beginning entries stay
  // good.
  records_.Add(RecordIndex::HashOf(dirs[record].path), Filed::kPath, record);
}

std::optional<std::size_t> DirectoryIndex::FirstAgreeing(const std::vector<DirItem>& dirs,
                                                         const std::string& dir) const {
  std::optional<std::size_t> first;
  // Records whose path begins with dir are found through the beginning entry filed under dir
  // itself.
  KeepFirst(records_, RecordIndex::HashOf(dir), Filed::kBeginning, first,
            [&](std::size_t record) { return AgreeOverShorter(dirs[record].path, dir); });
  // Records whose path is a beginning of dir are found through path entries. dir ends in a
  // backslash, so its own full text is among the beginnings and an equal path is found too.
  ForEachBeginning(dir, [&](const std::string& beginning) {
    KeepFirst(records_, RecordIndex::HashOf(beginning), Filed::kPath, first,
              [&](std::size_t record) { return SameBytesIgnoringCase(dirs[record].path, beginning); });
  });
  return first;
}

std::optional<std::size_t> DirectoryIndex::FirstEqual(const std::vector<DirItem>& dirs,
                                                      const std::string& path) const {
  std::optional<std::size_t> first;
  // The text check rejects hash collisions and entries left behind by a cut.
  KeepFirst(records_, RecordIndex::HashOf(path), Filed::kPath, first,
            [&](std::size_t record) { return SameBytesIgnoringCase(dirs[record].path, path); });
  return first;
}

}  // namespace dellwyn
