// Service removal over a fake service manager: what is asked, in which order, and which
// services count as the installation's own by the program they run.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "fake_component_machines.h"
#include "fake_file_machine.h"
#include "engine/components/core/service_ownership.h"
#include "engine/components/core/services.h"
#include "collected_journal.h"

namespace dellwyn {
namespace {

using Journal = std::vector<std::string>;

using testing::CollectedJournal;

FileItem LoggedFile(const std::string& path) {
  FileItem file;
  file.path = path;
  return file;
}

DirItem LoggedDirectory(const std::string& path, InstallNumber made = 1) {
  DirItem dir;
  dir.path = path;
  dir.madeInstall = made;
  return dir;
}

// An installation in C:\APP: its program, its data directory, a plug-in pattern, the reader's
// record of the log's own directory, and directories it may name but never owns.
class ServiceOwnership : public ::testing::Test {
 protected:
  void SetUp() override {
    files.notes = &journal;
    services.notes = &journal;
    files.protectedDirectories = {"C:\\Program Files", "C:\\Program Files\\Common Files", "C:\\Users"};
    files.shortNames = {{"C:\\Program Files", "C:\\PROGRA~1"},
                        {"C:\\Program Files\\Vendor\\Sign Spooler.exe", "C:\\PROGRA~1\\VENDOR\\SIGNSP~1.EXE"},
                        {"C:\\APP\\Long Name Service.exe", "C:\\APP\\LONGNA~1.EXE"}};
    log.files = {LoggedFile("C:\\APP\\DEMO.EXE"), LoggedFile("C:\\PROGRA~1\\VENDOR\\SIGNSP~1.EXE"),
                 LoggedFile("C:\\APP\\LONGNA~1.EXE"), LoggedFile("C:\\WINDOWS\\SYSTEM32\\DRIVERS\\DEMO.SYS")};
    log.systemFiles = {LoggedFile("C:\\WINDOWS\\SYSTEM32\\MARKED.EXE"), LoggedFile("C:\\WINDOWS\\SYSTEM32\\SVCHOST.EXE")};
    log.systemFiles[0].selected = true;  // "Non-System File:"
    log.dirs = {LoggedDirectory("C:\\APP\\DATA\\"),
                LoggedDirectory("C:\\APP\\PLUGINS\\*.DLL"),
                LoggedDirectory("C:\\LOGDIR\\", kLogDirectoryInstall),
                LoggedDirectory("C:\\Program Files\\"),
                LoggedDirectory("C:\\PROGRA~1\\COMMON~1\\"),
                LoggedDirectory("C:\\Program Files\\Common\\"),
                LoggedDirectory("C:\\WINDOWS\\"),
                LoggedDirectory("C:\\WINDOWS\\SYSTEM32\\DEMO\\"),
                LoggedDirectory("C:\\"),
                LoggedDirectory("\\\\SERVER\\SHARE\\")};
    files.shortNames["C:\\Program Files\\Common Files"] = "C:\\PROGRA~1\\COMMON~1";
    files.AddFile("C:\\APP\\Long Name Service.exe");
  }

  InstallLog log;
  FakeFileMachine files;
  FakeServiceMachine services;
  CollectedJournal journal;
};

TEST_F(ServiceOwnership, AProgramIsTheInstallationsWhenTheLogInstalledItOrMadeItsDirectory) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\APP\\DEMO.EXE", true},
      {"\"c:\\app\\demo.exe\" -service", true},              // letter case plays no part
      {"C:\\APP\\Long Name Service.exe -run", true},         // the log's short name, lengthened
      {"\"C:\\Program Files\\Vendor\\Sign Spooler.exe\"", true},
      {"C:\\PROGRA~1\\VENDOR\\SIGNSP~1.EXE", true},          // the service's short name, lengthened
      {"\\SystemRoot\\System32\\drivers\\demo.sys", true},   // a driver the log installed
      {"C:\\APP\\DATA\\HELPER.EXE", true},
      {"C:\\APP\\DATA\\DEEP\\DOWN\\HELPER.EXE", true},
      {"C:\\APP\\PLUGINS\\HOST.EXE", true},                  // the directory of a tree pattern
      {"C:\\WINDOWS\\SYSTEM32\\MARKED.EXE", true},           // a system file marked as the installation's
      {"C:\\WINDOWS\\SYSTEM32\\SVCHOST.EXE -k netsvcs", false},  // a system file that is not
      {"C:\\APP\\DATA", false},                              // the directory itself is no program in it
      {"C:\\APP\\DATA2\\HELPER.EXE", false},                 // beside the directory, not in it
      {"C:\\APP\\OTHER.EXE", false},
      {"C:\\LOGDIR\\SERVICE.EXE", false},                    // only the reader recorded that directory
      {"C:\\Program Files\\Other\\OTHER.EXE", false},        // a protected folder named as made
      {"C:\\Program Files\\Common Files\\System\\X.EXE", false},
      {"\"C:\\Program Files\\Common\\TOOL.EXE\"", true},     // a directory below a protected one is fine
      {"C:\\WINDOWS\\SYSTEM32\\SPOOLSV.EXE", false},         // the Windows directory named as made
      {"C:\\WINDOWS\\SYSTEM32\\DEMO\\DEMO.EXE", false},      // a directory in the Windows directory
      {"C:\\TOOLS\\ANY.EXE", false},                         // a drive's root named as made
      {"\\\\SERVER\\SHARE\\TOOL.EXE", false},                // a share's root named as made
      {"", false},
      {"\\APP\\DEMO.EXE", false},                            // no drive: cannot be told
  };
  InstallationPrograms programs(log, files, LeadBytes());
  for (const auto& [commandLine, own] : cases) EXPECT_EQ(own, programs.Runs(commandLine)) << commandLine;
}

TEST(ProgramOfCommandLine, TakesTheProgramOutOfEveryFormTheServiceManagerKnows) {
  struct Case {
    const char* commandLine;
    std::set<std::string> existing;
    std::optional<std::string> program;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\App\\svc.exe\" -k x", {}, "C:\\Program Files\\App\\svc.exe"},
      {"  \"C:\\APP\\a b.exe\"", {}, "C:\\APP\\a b.exe"},
      // Unquoted, the system starts the first text up to a blank that names a file.
      {"C:\\Program Files\\App\\svc.exe -k x", {"C:\\Program Files\\App\\svc.exe"}, "C:\\Program Files\\App\\svc.exe"},
      {"C:\\Program Files\\App\\svc.exe -k x", {"C:\\Program.exe", "C:\\Program Files\\App\\svc.exe"},
       "C:\\Program.exe"},
      {"C:\\Program Files\\App\\svc.exe -k x", {}, "C:\\Program"},
      {"C:\\APP\\SVC -run", {"C:\\APP\\SVC.exe"}, "C:\\APP\\SVC.exe"},
      {"C:\\APP\\svc.exe", {}, "C:\\APP\\svc.exe"},
      {"C:\\APP\\svc.exe\t-run", {}, "C:\\APP\\svc.exe"},
      // A driver's forms.
      {"\\SystemRoot\\System32\\drivers\\x.sys", {}, "C:\\WINDOWS\\System32\\drivers\\x.sys"},
      {"\\systemroot\\x.sys", {}, "C:\\WINDOWS\\x.sys"},
      {"System32\\drivers\\x.sys", {}, "C:\\WINDOWS\\System32\\drivers\\x.sys"},
      {"\\??\\C:\\APP\\drv.sys", {}, "C:\\APP\\drv.sys"},
      {"\\\\server\\share\\svc.exe", {}, "\\\\server\\share\\svc.exe"},
      // Nothing that could be told.
      {"", {}, std::nullopt},
      {"   ", {}, std::nullopt},
      {"\"C:\\APP\\svc.exe", {}, std::nullopt},
      {"\"\" -k", {}, std::nullopt},
      {"\\APP\\svc.exe", {}, std::nullopt},
      {"C:svc.exe", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto exists = [&](const std::string& path) { return c.existing.count(path) > 0; };
    EXPECT_EQ(c.program, ProgramOfCommandLine(c.commandLine, "C:\\WINDOWS", exists, LeadBytes())) << c.commandLine;
  }
}

TEST_F(ServiceOwnership, RemoveServiceStopsAndDeletesOnlyTheInstallationsOwnAndNotesTheRest) {
  struct Case {
    const char* name;
    bool managerOpens;
    std::optional<std::string> commandLine;  // none: not installed
    bool readable;
    bool removed;
    Journal journal;
    const char* noted;  // the action journal's line, if any
  };
  const Case cases[] = {
      {"own", true, "\"C:\\APP\\DEMO.EXE\" -service", true, true,
       {"connect", "open Sign Spooler", "stop Sign Spooler", "delete Sign Spooler", "close Sign Spooler", "disconnect"},
       nullptr},
      {"a system service", true, "%SystemRoot%\\System32\\svchost.exe -k LocalServiceNetworkRestricted", true, false,
       {"connect", "open Sign Spooler", "close Sign Spooler", "disconnect"},
       " | delete service | Sign Spooler | refused as protected: left: its program is not this installation's"},
      {"configuration unreadable", true, "", false, false,
       {"connect", "open Sign Spooler", "close Sign Spooler", "disconnect"},
       " | delete service | Sign Spooler | refused as protected: left: its configuration cannot be read"},
      {"not installed", true, std::nullopt, true, false, {"connect", "open Sign Spooler", "disconnect"}, nullptr},
      {"no service manager", false, "C:\\APP\\DEMO.EXE", true, false, {"connect"}, nullptr},
  };
  for (const Case& c : cases) {
    FakeServiceMachine machine;
    machine.notes = &journal;
    machine.managerOpens = c.managerOpens;
    if (c.commandLine) {
      machine.installed["Sign Spooler"] = c.readable ? c.commandLine : std::nullopt;
    }
    journal.lines.clear();
    InstallationPrograms programs(log, files, LeadBytes());
    EXPECT_EQ(c.removed, RemoveService(machine, "Sign Spooler", programs)) << c.name;
    EXPECT_EQ(c.journal, machine.journal) << c.name;
    EXPECT_EQ(c.noted ? Journal{c.noted} : Journal{}, journal.lines) << c.name;
  }
}

}  // namespace
}  // namespace dellwyn
