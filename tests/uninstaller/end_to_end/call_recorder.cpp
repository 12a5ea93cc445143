// Stands in for a program that an installation names to run at its removal, and for the
// per-user application manager: appends the command line it was started with to the file
// beside it that has its name with the extension ".calls", one line per start, so that a
// test can tell whether, how often and with what it was started. It shows nothing. With
// "/Linger:<milliseconds>" among its arguments it waits that long after recording, as a
// removal program that takes a moment: long enough for a test to start another run meanwhile.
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
  if (linger != std::string::npos) Sleep(std::strtoul(commandLine.c_str() + linger + 8, nullptr, 10));
  return 0;
}
