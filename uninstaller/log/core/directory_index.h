// Finds directory records by the way the reader matches them, in time that does not grow with
// the number of records: the first record that agrees with a directory over the length of the
// shorter of the two (one holds the other), and the first record with the very same path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/core/install_log.h"

namespace dellwyn {

// Paths compare without regard to ASCII letter case, byte for byte as the reader's own text
// comparisons do. The records are the caller's list; a record's path may only ever be cut to
// one of its own beginnings that ends in a backslash, and the index is told.
class DirectoryIndex {
  // The two ways a record is filed under a text: the text is its path, or a beginning of it.
  enum class Filed : std::uint32_t { kPath, kBeginning };

  // Record numbers filed by the hash of a text, any number of them under one text (open
  // addressing, at most half full). Both ways share one table, so that the look-ups for one
  // directory meet in one place of it.
  class RecordsByHash {
   public:
    void Add(std::uint64_t hash, Filed filed, std::size_t record);
    // Calls `visit(record)` for every record filed that way under the hash (and now and then
    // one under another text, which `visit` must tell apart); stops when it returns true.
    template <typename Visitor>
    void Visit(std::uint64_t hash, Filed filed, Visitor visit) const {
      if (slots_.empty()) return;
      for (std::size_t at = hash & (slots_.size() - 1); slots_[at].record != kEmpty;
           at = (at + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[at];
        if (slot.hash == hash && slot.filed == filed && visit(static_cast<std::size_t>(slot.record))) return;
      }
    }

   private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
      std::uint64_t hash = 0;
      std::uint32_t record = kEmpty;
      Filed filed = Filed::kPath;
    };
    void Place(const Slot& slot);
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
  };

 public:
  // The record `record` of `dirs` was added (records are added in order).
  void Add(const std::vector<DirItem>& dirs, std::size_t record);
  // The record `record` now has a path cut shorter.
  void Cut(const std::vector<DirItem>& dirs, std::size_t record);

  // The first record whose path begins with `dir` or is a beginning of it ending in a
  // backslash; `dir` ends in a backslash.
  std::optional<std::size_t> FirstAgreeing(const std::vector<DirItem>& dirs, const std::string& dir) const;
  // The first record whose path is `path`.
  std::optional<std::size_t> FirstEqual(const std::vector<DirItem>& dirs, const std::string& path) const;

 private:
  // Filed as kPath: each record under its path, and again under every path it is cut to; an
  // entry whose record was cut since no longer matches and is passed over. Filed as
  // kBeginning: under each beginning of a path that ends in a backslash, the first record that
  // agreed with it when that record was added; a record cut since still agrees with every such
  // beginning (it then holds the beginning or lies inside it), so the entry stays good.
  RecordsByHash records_;
};

}  // namespace dellwyn
