// A system restore point around the removal, through "SRSetRestorePoint" of "SFC.DLL" on the
// systems that have one. Where the library or its entry is missing nothing happens.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace dellwyn {

class RestorePoint {
 public:
  RestorePoint() = default;
  ~RestorePoint();
  RestorePoint(const RestorePoint&) = delete;
  RestorePoint& operator=(const RestorePoint&) = delete;

  // Loads "SFC.DLL" from the system directory (never from anywhere else) and asks the system to begin the restore point "Uninstall <title>".
  // True when the system began one.
  bool Begin(const std::string& title);

  // Ends the restore point that Begin began (as a cancelled operation when the run was
  // cancelled), then unloads the library. Nothing is ended when none was begun.
  void End(bool cancelled);

 private:
  void Unload();

  HMODULE library_ = nullptr;
  FARPROC entry_ = nullptr;
  bool begun_ = false;
  std::int64_t sequenceNumber_ = 0;  // the system's number of the restore point begun
};

}  // namespace dellwyn
