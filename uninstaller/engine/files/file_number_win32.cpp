/*
 * Learns two things about an open entry: its number on its volume, through the native information
 * query with no look-up of the volume's serial number, and whether it is a link, judged by its
 * opened attributes and then by its path's.
 */
#include "engine/files/file_number_win32.h"

#include "engine/files/native_files_win32.h"

namespace dellwyn {

std::optional<std::uint64_t> FileNumberOf(HANDLE handle) {
  using namespace native;
  // No number at all when the native query call is absent, rather than a failed call.
  if (!Native().query) return std::nullopt;
  IoStatusBlock status{};
  LARGE_INTEGER number{};
  // A negative status is a failure.
  if (Native().query(handle, &status, &number, sizeof number, kInternalInformation) < 0) return std::nullopt;
  return static_cast<std::uint64_t>(number.QuadPart);
}

bool ShownAsLink(DWORD openedAttributes, const std::string& path) {
  if (openedAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  const DWORD pathAttributes = GetFileAttributesA(path.c_str());
  return pathAttributes != INVALID_FILE_ATTRIBUTES && (pathAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace dellwyn
