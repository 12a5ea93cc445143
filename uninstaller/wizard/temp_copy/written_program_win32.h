// A program file that this run writes and later starts: what starts is exactly what was
// written. The elevated uninstaller must never start a file that somebody else put in its
// place or changed after it was written.
#pragma once

#include <windows.h>

#include <string>

#include "engine/system/owned_handle_win32.h"

namespace dellwyn {

class WrittenProgram {
 public:
  // Whether Write may replace a file of the same name.
  enum class Creation { New, ReplaceExisting };

  WrittenProgram() = default;
  ~WrittenProgram();
  WrittenProgram(const WrittenProgram&) = delete;
  WrittenProgram& operator=(const WrittenProgram&) = delete;

  // Writes `bytes` as the file `path` (absolute), then opens it again for reading without
  // write or delete sharing and reads it back; true only when every byte came back as
  // written, and the file then stays open, so that nobody can change, delete or rename it
  // until Start or Release. On false nothing is held, and a file that this call created and
  // could not write whole is deleted again.
  bool Write(const std::string& path, const std::string& bytes, Creation creation);

  // True between a successful Write and Start or Release.
  bool Held() const { return static_cast<bool>(file_); }
  const std::string& Path() const { return path_; }

  // Starts the written program by its full path as the application name, with the command
  // line `"path" arguments`, shown normally, without waiting for it; then lets go of the
  // file. False, and nothing started, when no file is held.
  bool Start(const std::string& arguments);

  // Lets go of the file without starting it.
  void Release();

 private:
  OwnedHandle file_;
  std::string path_;
};

}  // namespace dellwyn
