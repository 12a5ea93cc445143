// A library put into the system directory for as long as a test needs it there, where the
// uninstaller takes its optional system libraries from. Only for tests that run in a Wine
// prefix of their own: every other program of the prefix would find it too.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn::testing {

class SystemLibraryCopy {
 public:
  // Copies `library` into the system directory as `name`; a file already there under that
  // name is set aside and comes back afterwards.
  SystemLibraryCopy(const std::string& library, const std::string& name) {
    char directory[MAX_PATH + 1] = "";
    GetSystemDirectoryA(directory, sizeof directory);
    path_ = std::string(directory) + "\\" + name;
    saved_ = path_ + ".set-aside";
    hadOne_ = MoveFileExA(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    made_ = CopyFileA(library.c_str(), path_.c_str(), FALSE) != FALSE;
  }
  ~SystemLibraryCopy() {
    DeleteFileA(path_.c_str());
    if (hadOne_) MoveFileExA(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  SystemLibraryCopy(const SystemLibraryCopy&) = delete;
  SystemLibraryCopy& operator=(const SystemLibraryCopy&) = delete;

  bool made() const { return made_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string saved_;
  bool hadOne_ = false;
  bool made_ = false;
};

}  // namespace dellwyn::testing
