// A program that finds its run's facts as the uninstaller does at start-up and writes them
// to the file named by its one argument, "Name=value" per line. The tests start copies of
// it under other names and paths.
#include <windows.h>

#include <fstream>
#include <string>

#include "wizard/startup/core/run_state.h"
#include "engine/files/shell_notify_win32.h"
#include "wizard/startup/run_state_win32.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  dellwyn::RunFacts facts = dellwyn::ReadRunFacts();
  dellwyn::ReadProgramFilesParent(facts);

  std::string moduleFile(32768, '\0');
  moduleFile.resize(
      GetModuleFileNameA(nullptr, moduleFile.data(), static_cast<DWORD>(moduleFile.size())));

  std::ofstream report(argv[1], std::ios::binary);
  report << "ModuleFile=" << moduleFile << "\n"
         << "PlatformFamily=" << facts.platform.family << "\n"
         << "NewShell=" << facts.platform.newShell << "\n"
         << "ShellNotify=" << dellwyn::ShellTakesNotices() << "\n"
         << "SelfPath=" << facts.selfPath << "\n"
         << "SettingsPath=" << facts.settingsPath << "\n"
         << "ProgramFilesParent=" << facts.programFilesParent << "\n";
  return report.good() ? 0 : 1;
}
