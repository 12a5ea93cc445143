// How an installed file stands against its stamp: left alone, newer than the file that was
// installed (replaced only when the user agrees), or damaged (reinstalled).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/repair/core/file_stamp.h"

namespace dellwyn {

enum class StampVerdict { kUnchanged, kNewer, kDamaged };

// What the file system says of an installed file: its last-write time in local time as DOS
// words, and its size.
struct InstalledFileFacts {
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  std::uint64_t size = 0;
};

// The CRC-32 of the file's contents, or nothing when the file cannot be read.
using FileChecksum = std::function<std::optional<std::uint32_t>()>;

// The verdict on a file (nothing when it is missing or cannot be opened: damaged). A later
// date, or a later time on the same date, makes it newer; an earlier one damaged. A file that
// is not newer is damaged when its size differs; one that is neither is damaged when its
// checksum differs. Fields the stamp does not give are not compared (a time only counts with
// its date); `checksum` is asked whenever the date, time and size left the file unchanged,
// also without a logged checksum, since a file that cannot be read is damaged.
StampVerdict CheckAgainstStamp(const std::optional<InstalledFileFacts>& file, const FileStamp& stamp,
                               const FileChecksum& checksum);

}  // namespace dellwyn
