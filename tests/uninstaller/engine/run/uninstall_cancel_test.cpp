// Cancel while the uninstall runs: the phase that sees it stops at its next record, later
// phases that look at Cancel do nothing, the shared counts are left alone when the cancel came
// before them (the files stay), and what must run in full once begun still does.
#include <gtest/gtest.h>

#include <string>

#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

// Two records of every kind that Cancel can stop, one installation.
class CancelTest : public UninstallTest {
 protected:
  // Each case of a table starts from the machines and the log as the installation left them.
  void StartAfresh() {
    files = FakeFileMachine();
    registry = FakeRegistryMachine();
    services = FakeServiceMachine();
    dde = FakeDdeClient();
    selfRegistration = FakeSelfRegistrationMachine();
    questions = ScriptedQuestions();
    systemIni = FakeSystemIniMachine();
    host.journal.clear();
    host.pageUp = false;
    cancelRequested = false;
    SetUp();
  }

  void SetUp() override {
    UninstallTest::SetUp();
    log.perUserId = "user-7";
    log.services = {Service("First Service", 1), Service("Second Service", 1)};
    log.files = {NewFile("C:\\APP\\ONE.DLL", 1), NewFile("C:\\APP\\TWO.DLL", 1),
                 SharedFile("C:\\APP\\SHARED.DLL", 1, 1)};
    log.dirs = {MadeDirectory("C:\\APP\\DATA\\", 1, 1)};
    log.regOldValues = {ChangedValue("Software\\Other", "Setting", "before", "", 1)};
    log.regTrees = {CreatedTree("Software\\Demo Two", 1), CreatedTree("Software\\Demo One", 1)};
    log.icons = {Icon("Demo", "App", 1), Icon("Demo", "Help", 1)};
    services.installed = {{"First Service", "C:\\APP\\ONE.DLL"}, {"Second Service", "C:\\APP\\TWO.DLL"}};
    files.AddFile("C:\\APP\\ONE.DLL");
    files.AddFile("C:\\APP\\TWO.DLL");
    files.AddFile("C:\\APP\\SHARED.DLL");
    files.AddFile("C:\\APP\\DATA\\SAVED.DAT");
    files.AddDirectory("C:\\APP\\DATA");
    registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.DLL", {kValueDword, std::string{3, 0, 0, 0}});
    registry.AddValue(kCurrentUser, "Software\\Other", "Setting", Text("changed"));
    registry.AddValue(kCurrentUser, "Software\\Demo One", "v", Text("1"));
    registry.AddValue(kCurrentUser, "Software\\Demo Two", "v", Text("2"));
    registry.AddValue(kLocalMachine, kPerUserManagerKey, kPerUserManagerValue, Text("C:\\TOOLS\\TOVUSER.EXE"));
  }
};

TEST_F(CancelTest, StopsWhereItIsSeenAndRunsWhatMustRunInFull) {
  struct Case {
    const char* cancelAt;  // the progress line during which the user cancels
    bool secondService;
    bool secondFile;
    bool directory;
    bool value;
    bool secondTree;
    bool firstIcon;
    bool secondIcon;
    bool logKept;
    bool sharedReleased;
  };
  const Case cases[] = {
      {"Deleting Service:\r\nFirst Service", false, false, false, false, false, false, false, true, false},
      {"Removing File:\r\nC:\\APP\\ONE.DLL", true, false, false, false, false, false, false, true, true},
      {"Removing Registration Database Key Sub-Tree:\r\nSoftware\\Demo One", true, true, true, true, false, false, false, true, true},
      {"Removing Icon:\r\nApp", true, true, true, true, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    StartAfresh();
    host.onLine = [&](const std::string& line) {
      if (line == c.cancelAt) cancelRequested = true;
    };
    Uninstall(UninstallMethod::kAutomatic);

    SCOPED_TRACE(c.cancelAt);
    // The record whose line was showing is finished; the next is not begun.
    EXPECT_EQ(Contains(services.journal, "delete Second Service"), c.secondService);
    EXPECT_EQ(Deleted("C:\\APP\\TWO.DLL"), c.secondFile);
    EXPECT_EQ(!files.HasDirectory("C:\\APP\\DATA"), c.directory);
    EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Other", "Setting") == Text("before"), c.value);
    EXPECT_EQ(!registry.HasKey(kCurrentUser, "Software\\Demo Two"), c.secondTree);
    EXPECT_EQ(Contains(dde.commands, "[DeleteItem(\"App\")]"), c.firstIcon);
    EXPECT_EQ(Contains(dde.commands, "[DeleteItem(\"Help\")]"), c.secondIcon);
    // An opened conversation is always closed again.
    if (!dde.calls.empty()) {
      EXPECT_EQ(dde.calls.back(), "Uninitialize");
    }
    // Shared counts, once begun, are released in full whatever the user does meanwhile; a
    // cancel before them leaves them alone, since the files stay.
    EXPECT_EQ(registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.DLL"),
              (RegistryValue{kValueDword, std::string{c.sharedReleased ? '\2' : '\3', 0, 0, 0}}));
    // The log goes last, so a cancelled run keeps it wherever it stopped; it does not call the
    // per-user manager, and the launcher key goes all the same.
    EXPECT_EQ(files.HasFile(kLogPath), c.logKept);
    for (const std::string& entry : host.journal) EXPECT_NE(entry.compare(0, 6, "start "), 0) << entry;
    EXPECT_TRUE(LauncherKeyDeleted());
    EXPECT_EQ(host.journal.back(), "flush");
  }
}

// A cancel before the shared counts: every file stays, so nothing that belongs to a file that
// goes may happen to them (count, question, unregistration, device line), and a second run
// finds the counts as the installation left them.
TEST_F(CancelTest, ACancelBeforeTheSharedCountsLeavesSharedFilesAndTheirRegistrations) {
  const char* const cancelPoints[] = {"Deleting Service:\r\nFirst Service", "Removing INI File:\r\nC:\\APP\\DEMO.INI"};
  for (const char* cancelAt : cancelPoints) {
    StartAfresh();
    const std::string systemIniText = "[386Enh]\r\ndevice=C:\\APP\\ONE.386\r\n";
    systemIni.files["C:\\WINDOWS\\SYSTEM.INI"] = systemIniText;
    log.iniFiles = {IniFile("C:\\APP\\DEMO.INI", 1), IniFile("C:\\APP\\OTHER.INI", 1)};
    files.AddFile("C:\\APP\\DEMO.INI");
    files.AddFile("C:\\APP\\OTHER.INI");
    // Unused shared files: releasing them would ask the question.
    log.files.push_back(SharedFile("C:\\APP\\LAST.DLL", 1, 1));
    log.files.back().selfRegInstall = 1;
    log.files[0].deviceInstall = 1;
    log.files[0].path = "C:\\APP\\ONE.386";
    files.AddFile("C:\\APP\\ONE.386");
    files.AddFile("C:\\APP\\LAST.DLL");
    registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\LAST.DLL", {kValueDword, std::string{1, 0, 0, 0}});
    log.systemFiles = {SharedFile("C:\\WINDOWS\\SYSTEM32\\SHARED.OCX", 1, 1)};
    log.systemFiles[0].selfRegInstall = 1;
    files.AddFile("C:\\WINDOWS\\SYSTEM32\\SHARED.OCX");
    registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\WINDOWS\\SYSTEM32\\SHARED.OCX",
                      {kValueDword, std::string{1, 0, 0, 0}});
    questions.answers = {SharedFileAnswer::kRemove, SharedFileAnswer::kRemove, SharedFileAnswer::kRemove};
    host.onLine = [&](const std::string& line) {
      if (line == cancelAt) cancelRequested = true;
    };
    Uninstall(UninstallMethod::kAutomatic);

    SCOPED_TRACE(cancelAt);
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(selfRegistration.journal.empty());
    EXPECT_EQ(systemIni.files["C:\\WINDOWS\\SYSTEM.INI"], systemIniText);
    for (const char* path : {"C:\\APP\\SHARED.DLL", "C:\\APP\\LAST.DLL", "C:\\WINDOWS\\SYSTEM32\\SHARED.OCX"}) {
      const std::uint8_t count = std::string(path) == "C:\\APP\\SHARED.DLL" ? 3 : 1;
      EXPECT_EQ(registry.Value(kLocalMachine, kSharedDllsKey, path),
                (RegistryValue{kValueDword, std::string{static_cast<char>(count), 0, 0, 0}}))
          << path;
      EXPECT_TRUE(files.HasFile(path)) << path;
    }
    EXPECT_TRUE(files.HasFile(kLogPath));
  }
}

// What a cancelled rollback did not undo keeps its record: the log is neither cut back to the
// earlier installations nor (when it holds only the latest one) deleted.
TEST_F(CancelTest, ACancelledRollbackLeavesTheLogAsItIs) {
  const std::string first = "*** Installation Started ***\r\nTitle: Demo\r\n";
  const std::string header = "*** Installation Started (patch) ***";
  const struct {
    const char* what;
    InstallNumber installCount;
    std::string text;
    std::size_t latestOffset;
  } logs[] = {
      {"two installations", 2, first + header + "\r\n", first.size()},
      {"the latest installation alone", 1, header + "\r\n", 0},
  };
  for (const auto& l : logs) {
    StartAfresh();
    files.AddFile(kLogPath, l.text);
    log.installCount = l.installCount;
    log.latestInstallOffset = l.latestOffset;
    log.latestInstallHeader = header;
    for (FileItem& file : log.files) file.lastInstall = file.backupInstall = file.countedInstall = l.installCount;
    host.onLine = [this](const std::string& line) {
      if (line == "Removing File:\r\nC:\\APP\\ONE.DLL") cancelRequested = true;
    };
    Uninstall(UninstallMethod::kAutomatic, true);

    SCOPED_TRACE(l.what);
    ASSERT_TRUE(files.HasFile(kLogPath));
    EXPECT_EQ(files.Content(kLogPath), l.text);
    EXPECT_FALSE(Deleted(kLogPath));
    EXPECT_FALSE(Deleted("C:\\APP\\TWO.DLL"));
  }
}

}  // namespace
}  // namespace dellwyn::testing
