// A program that computes its run-time state as the uninstaller does at start-up and writes
// it to the file named by its one argument, "Name=value" per line. The tests start copies of
// it under other names and paths.
#include <windows.h>

#include <fstream>
#include <string>

#include "run_state.h"
#include "shell_notify_win32.h"
#include "run_state_win32.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  dellwyn::InitRunState();
  dellwyn::ReadProgramFilesParent();
  const dellwyn::RunState& state = dellwyn::Run();

  std::string moduleFile(32768, '\0');
  moduleFile.resize(
      GetModuleFileNameA(nullptr, moduleFile.data(), static_cast<DWORD>(moduleFile.size())));

  std::ofstream report(argv[1], std::ios::binary);
  report << "ModuleFile=" << moduleFile << "\n"
         << "PlatformFamily=" << state.PlatformFamily << "\n"
         << "NewShell=" << state.NewShell << "\n"
         << "ShellNotify=" << dellwyn::ShellTakesNotices() << "\n"
         << "SelfPath=" << state.SelfPath << "\n"
         << "SettingsPath=" << state.SettingsPath << "\n"
         << "ProgramFilesParent=" << state.ProgramFilesParent << "\n";
  return report.good() ? 0 : 1;
}
