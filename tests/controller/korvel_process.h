// Korvel.exe as an operator starts it: a copy of the built program in a scratch folder of the
// Wine prefix, with the settings file the test gives it beside it, run as a process of its
// own and driven through its windows from outside.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

class KorvelProcess {
 public:
  // Copies the program into a new folder under the prefix's temporary folder, writes
  // `settings` there as Korvel.INI (none when null) and starts it. Throws when any of that
  // fails or no main window comes.
  explicit KorvelProcess(const char* settings);
  // Closes the main window as the operator would (ending the program if it does not go), and
  // removes the folder.
  ~KorvelProcess();
  KorvelProcess(const KorvelProcess&) = delete;
  KorvelProcess& operator=(const KorvelProcess&) = delete;

  DWORD Id() const { return process_.dwProcessId; }

  // Puts `text` in the message editor as a paste would, and presses Transfer without waiting
  // for the transfer.
  void StartTransfer(const std::string& text) const;

 private:
  void End();
  void RemoveFolder() const;

  std::string folder_;
  PROCESS_INFORMATION process_{};
  HWND mainWindow_ = nullptr;
  HWND editor_ = nullptr;
  HWND transfer_ = nullptr;
};

}  // namespace testing_support
