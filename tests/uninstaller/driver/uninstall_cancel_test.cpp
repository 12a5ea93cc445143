// Cancel while the uninstall runs: the phase that sees it stops at its next record, later
// phases that look at Cancel do nothing, and the phases that keep counts and the log in step
// with the machine still run in full.
#include <gtest/gtest.h>

#include <string>

#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

// Two records of every kind that Cancel can stop, one installation.
class CancelTest : public UninstallTest {
 protected:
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
  };
  const Case cases[] = {
      {"Deleting Service:\r\nFirst Service", false, false, false, false, false, false, false, true},
      {"Removing File:\r\nC:\\APP\\ONE.DLL", true, false, false, false, false, false, false, true},
      {"Removing Registration Database Key Sub-Tree:\r\nSoftware\\Demo One", true, true, true, true, false, false, false, false},
      {"Removing Icon:\r\nApp", true, true, true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    files = FakeFileMachine();
    registry = FakeRegistryMachine();
    services = FakeServiceMachine();
    dde = FakeDdeClient();
    host.journal.clear();
    SetUp();
    host.onLine = [&](const std::string& line) {
      if (line == c.cancelAt) dellwyn::Run().CancelRequested = true;
    };
    Uninstall(kMethodAutomatic);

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
    // Shared counts are released in full, whatever the user does meanwhile.
    EXPECT_EQ(registry.Value(kLocalMachine, kSharedDllsKey, "C:\\APP\\SHARED.DLL"),
              (RegistryValue{kValueDword, std::string{2, 0, 0, 0}}));
    // The log goes only when the removal got past the files; a cancelled uninstall does not
    // call the per-user manager, and the launcher key goes all the same.
    EXPECT_EQ(files.HasFile(kLogPath), c.logKept);
    for (const std::string& entry : host.journal) EXPECT_NE(entry.compare(0, 6, "start "), 0) << entry;
    EXPECT_TRUE(LauncherKeyDeleted());
    EXPECT_EQ(host.journal.back(), "flush");
  }
}

TEST_F(CancelTest, ARollbackCutsTheLogEvenAfterACancel) {
  const std::string first = "*** Installation Started ***\r\nTitle: Demo\r\n";
  const std::string header = "*** Installation Started (patch) ***";
  files.AddFile(kLogPath, first + header + "\r\n");
  log.installCount = 2;
  log.latestInstallOffset = first.size();
  log.latestInstallHeader = header;
  for (FileItem& file : log.files) file.lastInstall = file.backupInstall = file.countedInstall = 2;
  host.onLine = [](const std::string& line) {
    if (line == "Removing File:\r\nC:\\APP\\ONE.DLL") dellwyn::Run().CancelRequested = true;
  };
  Uninstall(kMethodAutomatic, true);

  EXPECT_EQ(files.Content(kLogPath), first);
  EXPECT_FALSE(Deleted("C:\\APP\\TWO.DLL"));
}

}  // namespace
}  // namespace dellwyn::testing
