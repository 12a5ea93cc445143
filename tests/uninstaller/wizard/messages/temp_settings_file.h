// A settings file of its own for each test, in a fresh folder under the temporary directory,
// read as a run reads its settings file for the test's lifetime.
#pragma once

#include <windows.h>

#include <string>

#include "wizard/startup/messages_win32.h"

namespace dellwyn {

class TempSettingsFile {
 public:
  TempSettingsFile() {
    char tempDir[MAX_PATH + 1] = {};
    GetTempPathA(sizeof tempDir, tempDir);
    char unique[MAX_PATH + 1] = {};
    // The unique name is taken as a file; a folder of that name replaces it.
    GetTempFileNameA(tempDir, "dwm", 0, unique);
    DeleteFileA(unique);
    folder_ = unique;
    CreateDirectoryA(folder_.c_str(), nullptr);
    path_ = folder_ + "\\DELLWYN.INI";
    file_ = SettingsFile(path_);
  }

  ~TempSettingsFile() {
    // Drop the profile functions' cached copy before the file goes.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
    DeleteFileA(path_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  TempSettingsFile(const TempSettingsFile&) = delete;
  TempSettingsFile& operator=(const TempSettingsFile&) = delete;

  bool Set(const char* section, const char* key, const std::string& value) const {
    return WritePrivateProfileStringA(section, key, value.c_str(), path_.c_str()) != FALSE;
  }

  const std::string& path() const { return path_; }
  // The file as the run reads it.
  const SettingsFile& file() const { return file_; }

 private:
  std::string folder_;
  std::string path_;
  SettingsFile file_;
};

}  // namespace dellwyn
