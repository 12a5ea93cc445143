#include "engine/programs/process_win32.h"

#include <windows.h>

#include "text/canonical_path.h"
#include "engine/system/owned_handle_win32.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {

void RunProgramAndWait(const std::string& program, const std::string& arguments) {
  // The program is named as the application, so that the system starts that file and no
  // other: a command line alone would let it search the folders of the path for the first
  // word. The command line still begins with the quoted program, which the started program
  // reads as its own name; the arguments follow as written.
  std::string commandLine = "\"" + program + "\" " + arguments;
  const std::string folder = FolderOfFile(program, SystemLeadBytes());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return;
  }
  OwnedHandle thread(process.hThread);
  const OwnedHandle running(process.hProcess);
  WaitForSingleObject(running.get(), INFINITE);
  thread.Close();
}

void Win32Processes::RunAndWait(const std::string& program, const std::string& arguments) {
  view_.ShowHeldBackLine();
  RunProgramAndWait(program, arguments);
}

void Win32Processes::StartCommand(const std::string& commandLine) { WinExec(commandLine.c_str(), SW_SHOW); }

}  // namespace dellwyn
