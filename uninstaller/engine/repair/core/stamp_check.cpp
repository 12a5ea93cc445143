#include "engine/repair/core/stamp_check.h"

namespace dellwyn {
namespace {

// Negative, zero or positive as the file's modification is earlier than, as old as or later
// than the logged one, in DOS words; zero when the stamp gives no date.
int CompareModification(const InstalledFileFacts& file, const FileStamp& stamp) {
  if (!stamp.date) return 0;
  const std::uint16_t loggedDate = DosDate(*stamp.date);
  if (file.dosDate != loggedDate) return file.dosDate < loggedDate ? -1 : 1;
  if (!stamp.time) return 0;
  const std::uint16_t loggedTime = DosTime(*stamp.time);
  if (file.dosTime != loggedTime) return file.dosTime < loggedTime ? -1 : 1;
  return 0;
}

}  // namespace

StampVerdict CheckAgainstStamp(const std::optional<InstalledFileFacts>& file, const FileStamp& stamp,
                               const FileChecksum& checksum) {
  if (!file) return StampVerdict::kDamaged;
  const int modification = CompareModification(*file, stamp);
  if (modification > 0) return StampVerdict::kNewer;
  if (modification < 0) return StampVerdict::kDamaged;
  if (stamp.size && file->size != *stamp.size) return StampVerdict::kDamaged;
  // The contents are read even when the stamp gives no checksum: a file that cannot be read
  // is damaged whatever its stamp.
  const std::optional<std::uint32_t> contents = checksum();
  if (!contents) return StampVerdict::kDamaged;
  if (stamp.checksum && *contents != *stamp.checksum) return StampVerdict::kDamaged;
  return StampVerdict::kUnchanged;
}

}  // namespace dellwyn
