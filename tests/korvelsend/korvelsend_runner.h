// Runs korvelsend.exe of this build as a scheduled task would: the Windows tests' helper.
#pragma once

#include <windows.h>

#include <string>

namespace korvelsend {

// The build tree is seen through Wine's drive for the Unix root.
inline std::string WindowsPathOf(const char* unixPath) {
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Runs korvelsend.exe with `arguments` and returns its exit code (-1 when it did not start).
inline int RunKorvelsend(const std::string& arguments) {
  std::string commandLine = "\"" + WindowsPathOf(KORVELSEND_EXE) + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace korvelsend
