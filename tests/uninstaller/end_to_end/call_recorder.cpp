// Stands in for a program that an installation names to run at its removal, and for the
// per-user application manager: appends the command line it was started with to the file
// beside it that has its name with the extension ".calls", one line per start, so that a
// test can tell whether, how often and with what it was started. It shows nothing. With
// "/Linger:<milliseconds>" among its arguments it waits that long after recording, as a
// removal program that takes a moment: long enough for a test to start another run meanwhile.
// With "/Until:<event name>" besides, it waits only until that event (made by the test) is
// set, at most that long: the test ends the moment when it has seen what it waited for,
// however slowly the machine runs.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char module[MAX_PATH * 2] = "";
  const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  if (length == 0 || length >= sizeof module) return 1;
  // The recorder may have been started by its short name; its record goes by its long one.
  char longPath[MAX_PATH * 2] = "";
  const DWORD longLength = GetLongPathNameA(module, longPath, sizeof longPath);
  std::string path = longLength > 0 && longLength < sizeof longPath ? longPath : module;
  path = path.substr(0, path.rfind('.')) + ".calls";
  const std::string commandLine = GetCommandLineA();
  std::ofstream(path, std::ios::binary | std::ios::app) << commandLine << "\r\n";
  const std::size_t linger = commandLine.find("/Linger:");
  if (linger == std::string::npos) return 0;
  const DWORD milliseconds = std::strtoul(commandLine.c_str() + linger + 8, nullptr, 10);
  const std::size_t until = commandLine.find("/Until:");
  const HANDLE event = until == std::string::npos
                           ? nullptr
                           : OpenEventA(SYNCHRONIZE, FALSE, commandLine.substr(until + 7, commandLine.find(' ', until) - until - 7).c_str());
  if (!event) {
    Sleep(milliseconds);
    return 0;
  }
  WaitForSingleObject(event, milliseconds);
  CloseHandle(event);
  return 0;
}
