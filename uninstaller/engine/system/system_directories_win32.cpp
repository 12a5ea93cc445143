#include "engine/system/system_directories_win32.h"

#include <windows.h>

#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

// A directory the system reports through a "buffer and size" call.
template <typename Query>
std::string SystemPath(Query query) {
  std::string directory = SystemText(MAX_PATH + 1, [&query](char* buffer, std::size_t size) {
    return LengthOrSizeNeeded(query(buffer, static_cast<UINT>(size)), size);
  });
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();  // a drive root: "C:\"
  return directory;
}

}  // namespace

std::string WindowsDirectory() {
  return SystemPath([](char* buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); });
}

std::string SystemDirectory() {
  return SystemPath([](char* buffer, UINT size) { return GetSystemDirectoryA(buffer, size); });
}

}  // namespace dellwyn
