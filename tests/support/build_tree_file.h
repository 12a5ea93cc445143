// A file of the build tree (a program or library that a test starts or loads), as a Windows
// program of the tests names it. Normally through Wine's drive for the Unix root, Z:. A test
// that runs in a sealed prefix (tests/support/with-sealed-prefix) has no such drive: there the
// file is the copy that the script brought into the prefix's C: drive, under the folder that
// SEALED_PREFIX_FILES names, at the same Unix path.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

inline std::string BuildTreeFile(const std::string& unixPath) {
  const char* brought = std::getenv("SEALED_PREFIX_FILES");
  std::string path = (brought ? std::string(brought) : std::string("Z:")) + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace testing_support
