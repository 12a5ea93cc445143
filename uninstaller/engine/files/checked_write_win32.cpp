#include "engine/files/checked_write_win32.h"

#include <algorithm>

namespace dellwyn {

bool WriteAllBytes(HANDLE file, const char* bytes, std::size_t count) {
  constexpr std::size_t kLargestWrite = 1 << 20;
  while (count > 0) {
    const DWORD piece = static_cast<DWORD>(std::min(count, kLargestWrite));
    DWORD written = 0;
    if (!WriteFile(file, bytes, piece, &written, nullptr)) return false;
    // A disk file takes all of a write or reports why not; fewer bytes without a reason is a
    // disk that ran out of room.
    if (written != piece) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes += piece;
    count -= piece;
  }
  return true;
}

bool FlushedWithSize(HANDLE file, std::uint64_t size) {
  if (!FlushFileBuffers(file)) return false;
  LARGE_INTEGER held{};
  if (!GetFileSizeEx(file, &held)) return false;
  if (static_cast<std::uint64_t>(held.QuadPart) != size) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

bool WriteWholeText(HANDLE file, const std::string& text) {
  return WriteAllBytes(file, text.data(), text.size()) && FlushedWithSize(file, text.size());
}

}  // namespace dellwyn
