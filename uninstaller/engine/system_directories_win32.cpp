#include "system_directories_win32.h"

#include <windows.h>

#include <vector>

namespace dellwyn {
namespace {

// A directory the system reports through a "buffer and size" call.
template <typename Query>
std::string SystemPath(Query query) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const UINT length = query(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::string directory(buffer.data(), length);
      if (directory.back() == '\\') directory.pop_back();  // a drive root: "C:\"
      return directory;
    }
    buffer.resize(length + 1);
  }
}

}  // namespace

std::string WindowsDirectory() {
  return SystemPath([](char* buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); });
}

std::string SystemDirectory() {
  return SystemPath([](char* buffer, UINT size) { return GetSystemDirectoryA(buffer, size); });
}

}  // namespace dellwyn
