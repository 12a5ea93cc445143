// What a run would run, load or copy from, for each method, before it changes anything: the
// objects an elevated run judges as it judges the log. One log of two installations serves every
// method, so that each row shows what its method adds and leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_machine.h"
#include "engine/run/core/plan_objects.h"
#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

FileItem Registered(FileItem file, InstallNumber install) {
  file.selfRegInstall = install;
  return file;
}

FileItem Chosen(FileItem file) {
  file.selected = true;
  return file;
}

class PlanObjectsTest : public ::testing::Test {
 protected:
  PlanObjectsTest() {
    log.installCount = 2;
    log.executes = {Program("C:\\APP\\CLEAN.EXE /purge", 2), Program("C:\\APP\\GONE.EXE", 1),
                    Program("CLEANUP.EXE", 1)};
    files.AddFile("C:\\APP\\CLEAN.EXE");
    log.files = {
        Registered(NewFile("C:\\APP\\REG.DLL", 1), 1),
        Registered(ReplacedFile("C:\\APP\\SERVER.EXE", "C:\\APP\\BACKUP\\SERVER.EXE", 2), 2),
        ReplacedFile("C:\\APP\\DATA.DAT", "C:\\APP\\BACKUP\\DATA.DAT", 2),
        NewFile("C:\\APP\\PLAIN.TXT", 1),
        Chosen(Registered(ReplacedFile("C:\\APP\\PICK.OCX", "C:\\APP\\BACKUP\\PICK.OCX", 1), 1)),
        // The same library named again: judged once.
        Registered(NewFile("c:\\app\\reg.dll", 1), 1),
    };
    log.systemFiles = {Registered(NewFile("C:\\WINDOWS\\SYSTEM\\SHARED.DLL", 1), 1)};
    EditItem edit;
    edit.path = "C:\\APP\\SETUP.INI";
    edit.backupPath = "C:\\APP\\BACKUP\\SETUP.INI";
    edit.lastInstall = 2;
    log.edits = {edit};
  }

  std::vector<std::string> Plan(UninstallMethod method, bool rollback, bool newShell = true) {
    std::vector<std::string> shown;
    for (const PlanObject& object : PlanObjectsOf(log, RunChoices{method, rollback, true}, newShell, files, LeadBytes())) {
      shown.push_back(std::string(NameOf(object.use)) + " " + object.path);
    }
    return shown;
  }

  InstallLog log;
  FakeFileMachine files;
};

TEST_F(PlanObjectsTest, EachMethodJudgesWhatItWouldRunLoadOrCopyFrom) {
  struct Case {
    const char* method;
    UninstallMethod chosen;
    bool rollback;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Every program of every installation; a program text that names no file yet still names
      // where one would be looked for; a relative one runs nothing. Registrations of the files
      // that go, a chosen one among them; files with backups stay in the automatic method.
      {"automatic",
       UninstallMethod::kAutomatic,
       false,
       {"the program C:\\APP\\CLEAN.EXE", "the program C:\\APP\\GONE.EXE", "the library C:\\APP\\REG.DLL",
        "the library C:\\APP\\PICK.OCX", "the library C:\\WINDOWS\\SYSTEM\\SHARED.DLL"}},
      // Only what was chosen; a shared system file may still be let go at its question.
      {"custom",
       UninstallMethod::kCustom,
       false,
       {"the library C:\\APP\\PICK.OCX", "the library C:\\WINDOWS\\SYSTEM\\SHARED.DLL"}},
      // A custom run never rolls back, whatever was asked.
      {"custom asked to roll back",
       UninstallMethod::kCustom,
       true,
       {"the library C:\\APP\\PICK.OCX", "the library C:\\WINDOWS\\SYSTEM\\SHARED.DLL"}},
      // The latest installation only: its program, the backups it copies back (the edited file's
      // first), and the component registered again from its backup, where it is run.
      {"rollback",
       UninstallMethod::kAutomatic,
       true,
       {"the program C:\\APP\\CLEAN.EXE", "the backup C:\\APP\\BACKUP\\SETUP.INI", "the backup C:\\APP\\BACKUP\\SERVER.EXE",
        "the program C:\\APP\\SERVER.EXE", "the backup C:\\APP\\BACKUP\\DATA.DAT"}},
      // Every component registered again; nothing of the log is run or copied back.
      {"repair",
       UninstallMethod::kRepair,
       false,
       {"the library C:\\APP\\REG.DLL", "the program C:\\APP\\SERVER.EXE", "the library C:\\APP\\PICK.OCX",
        "the library C:\\WINDOWS\\SYSTEM\\SHARED.DLL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(Plan(c.chosen, c.rollback), c.expected);
  }
}

TEST_F(PlanObjectsTest, OnTheOldShellASystemFileIsUnregisteredOnlyWhenChosen) {
  EXPECT_EQ(Plan(UninstallMethod::kCustom, false, false), std::vector<std::string>{"the library C:\\APP\\PICK.OCX"});
  log.systemFiles[0].selected = true;
  EXPECT_EQ(Plan(UninstallMethod::kCustom, false, false),
            (std::vector<std::string>{"the library C:\\APP\\PICK.OCX", "the library C:\\WINDOWS\\SYSTEM\\SHARED.DLL"}));
}

TEST_F(PlanObjectsTest, AProgramIsJudgedByTheNameItWillBeRunBy) {
  // The run starts a program by its short name; the judgement reads the same file.
  log = InstallLog();
  log.installCount = 1;
  log.executes = {Program("C:\\Program Files\\App\\Clean Up.exe -q", 1)};
  files.shortNames["C:\\Program Files\\App\\Clean Up.exe -q"] = "C:\\PROGRA~1\\APP\\CLEANU~1.EXE -q";
  files.AddFile("C:\\PROGRA~1\\APP\\CLEANU~1.EXE");
  EXPECT_EQ(Plan(UninstallMethod::kAutomatic, false),
            std::vector<std::string>{"the program C:\\PROGRA~1\\APP\\CLEANU~1.EXE"});
}

}  // namespace
}  // namespace dellwyn::testing
