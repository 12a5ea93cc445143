// The programs a log asks to run at removal: only an existing file named by a canonical
// absolute path is started, as itself, with the rest of the text as its arguments; a text that
// names no such file starts nothing, and the action log says so. Also the one rule of the INI
// file phase: only an INI file of the installation's own is deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

class ExecuteProgramsTest : public UninstallTest {
 protected:

  // The programs run, as "PROGRAM | ARGUMENTS".
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    for (const std::string& entry : host.journal) {
      if (entry.compare(0, 4, "run ") == 0) runs.push_back(entry.substr(4));
    }
    return runs;
  }
};

TEST_F(ExecuteProgramsTest, AnExistingProgramRunsWithTheRestOfTheTextAsItsArguments) {
  log.executes = {Program("C:\\APP\\CLEANUP.EXE /purge \"C:\\APP\\My Data\"", 1),
                  Program("C:\\APP\\NOTES.EXE", 1)};
  files.AddFile("C:\\APP\\CLEANUP.EXE");
  files.AddFile("C:\\APP\\NOTES.EXE");
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_EQ(Runs(), (std::vector<std::string>{"C:\\APP\\CLEANUP.EXE | /purge \"C:\\APP\\My Data\"",
                                              "C:\\APP\\NOTES.EXE | Automatic"}));
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(ExecuteProgramsTest, ATextThatNamesNoExistingProgramRunsNothingAndIsNoted) {
  struct Case {
    const char* text;
    const char* planted;  // a file the machine has, which must still not run; none: ""
  };
  const Case cases[] = {
      {"C:\\APP\\GONE.EXE /x", ""},
      {"C:\\APP\\GONE.EXE", ""},
      // Not absolute: whatever the current directory or the search path would find.
      {"CLEANUP.EXE /x", "CLEANUP.EXE"},
      {"APP\\CLEANUP.EXE /x", "APP\\CLEANUP.EXE"},
      {"C:CLEANUP.EXE /x", "C:CLEANUP.EXE"},
      // Not canonical: another spelling of some other file.
      {"C:\\APP\\..\\WINDOWS\\CMD.EXE /c del", "C:\\APP\\..\\WINDOWS\\CMD.EXE"},
      {"\\\\.\\C:\\WINDOWS\\CMD.EXE /c", "\\\\.\\C:\\WINDOWS\\CMD.EXE"},
      {"C:\\APP\\CLEANUP.EXE. /x", "C:\\APP\\CLEANUP.EXE."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host.journal.clear();
    journal.lines.clear();
    host.pageUp = false;
    log.executes = {Program(c.text, 1)};
    if (*c.planted) files.AddFile(c.planted);
    Uninstall(UninstallMethod::kAutomatic);

    EXPECT_TRUE(Runs().empty());
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(journal.lines[0], std::string("run programs | run program | ") + c.text +
                                  " | not there: not run: names no existing program file");
  }
}

TEST_F(ExecuteProgramsTest, TheRunsOfOtherRecordsGoOnAfterOneThatStartsNothing) {
  log.executes = {Program("C:\\APP\\GONE.EXE", 1), Program("C:\\APP\\NOTES.EXE -q", 1)};
  files.AddFile("C:\\APP\\NOTES.EXE");
  Uninstall(UninstallMethod::kCustom);  // none chosen: nothing runs
  EXPECT_TRUE(Runs().empty());

  host.pageUp = false;
  log.executes[0].selected = log.executes[1].selected = true;
  Uninstall(UninstallMethod::kCustom);
  EXPECT_EQ(Runs(), (std::vector<std::string>{"C:\\APP\\NOTES.EXE | -q"}));
}

class IniFilesTest : public ExecuteProgramsTest {};

TEST_F(IniFilesTest, OnlyAnInstallationsOwnIniFileIsDeleted) {
  const std::vector<std::string> own = {"C:\\APP\\DEMO.INI", "C:\\WINDOWS\\DEMO.ini"};
  const std::vector<std::string> refused = {"C:\\WINDOWS\\WIN.INI",     "C:\\WINDOWS\\system.ini",
                                            "C:\\WINDOWS\\CONTROL.INI", "C:\\WINDOWS\\PROGMAN.INI",
                                            "C:\\APP\\PROTOCOL.INI",    "C:\\APP\\DEMO.EXE",
                                            "C:\\APP\\DEMO.INI.BAK",    "C:\\APP\\INI"};
  for (const std::string& path : own) log.iniFiles.push_back(IniFile(path, 1));
  for (const std::string& path : refused) log.iniFiles.push_back(IniFile(path, 1));
  for (const std::string& path : own) files.AddFile(path);
  for (const std::string& path : refused) files.AddFile(path);
  Uninstall(UninstallMethod::kAutomatic);

  for (const std::string& path : own) EXPECT_TRUE(Deleted(path)) << path;
  for (const std::string& path : refused) {
    EXPECT_FALSE(Deleted(path)) << path;
    EXPECT_TRUE(files.HasFile(path)) << path;
  }
  EXPECT_TRUE(Contains(journal.lines, "remove INI files | delete INI file | C:\\WINDOWS\\WIN.INI | refused as protected: "
                                    "an INI file of the system's own"));
  EXPECT_TRUE(Contains(journal.lines,
                       "remove INI files | delete INI file | C:\\APP\\DEMO.EXE | refused as protected: not an INI file"));
}

}  // namespace
}  // namespace dellwyn::testing
