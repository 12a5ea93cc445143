// The rollback of the latest installation: its files put back from their backups and
// registered again, its values written back, earlier installations untouched, and the log cut
// back to them (or removed with the only installation).
#include <gtest/gtest.h>

#include <string>

#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

const std::string kFirstSection =
    "*** Installation Started 01/02/2026 10:00 ***\r\nTitle: Demo\r\nFile Copy: C:\\APP\\DEMO.EXE\r\n";
const std::string kSecondHeader = "*** Installation Started 03/04/2026 11:00 ***";
const std::string kSecondSection = kSecondHeader + "\r\nFile Copy: C:\\APP\\PATCH.DLL\r\n";

// Two installations: the first laid the application down, the second (the one rolled back)
// patched it, replacing a library it kept a backup of, and added files, values and an icon.
class RollbackTest : public UninstallTest {
 protected:
  void SetUp() override {
    UninstallTest::SetUp();
    log.installCount = 2;
    log.latestInstallOffset = kFirstSection.size();
    log.latestInstallHeader = kSecondHeader;
    log.perUserId = "user-7";
    files.AddFile(kLogPath, kFirstSection + kSecondSection);
    registry.AddValue(kLocalMachine, kPerUserManagerKey, kPerUserManagerValue, Text("C:\\TOOLS\\TOVUSER.EXE"));

    log.files = {NewFile("C:\\APP\\DEMO.EXE", 1), NewFile("C:\\APP\\PATCH.DLL", 2),
                 ReplacedFile("C:\\APP\\CORE.DLL", "C:\\APP\\BACKUP\\CORE.DLL", 2),
                 ReplacedFile("C:\\APP\\SERVER.EXE", "C:\\APP\\BACKUP\\SERVER.EXE", 2)};
    log.files[3].selfRegInstall = 2;
    files.AddFile("C:\\APP\\DEMO.EXE", "demo 1");
    files.AddFile("C:\\APP\\PATCH.DLL", "patch 2");
    files.AddFile("C:\\APP\\CORE.DLL", "core 2");
    files.AddFile("C:\\APP\\BACKUP\\CORE.DLL", "core 1");
    files.AddFile("C:\\APP\\SERVER.EXE", "server 2");
    files.AddFile("C:\\APP\\BACKUP\\SERVER.EXE", "server 1");

    log.edits = {EditItem{"C:\\APP\\CONFIG.SYS", "C:\\APP\\BACKUP\\CONFIG.SYS", 2}};
    files.AddFile("C:\\APP\\CONFIG.SYS", "edited");
    files.AddFile("C:\\APP\\BACKUP\\CONFIG.SYS", "as it was");

    log.iniEntries = {IniEntry("C:\\APP\\DEMO.INI", "Old", "first", "", 1),
                      IniEntry("C:\\APP\\DEMO.INI", "Level", "", "1", 2)};
    ini.existing = {"C:\\APP\\DEMO.INI"};
    log.regOldValues = {ChangedValue("Software\\Demo", "Version", "", "1.0", 2)};
    registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("2.0"));
    log.regValues = {CreatedValue("Software\\Demo", "First", 1), CreatedValue("Software\\Demo", "Patch", 2)};
    registry.AddValue(kCurrentUser, "Software\\Demo", "First", Text("1"));
    registry.AddValue(kCurrentUser, "Software\\Demo", "Patch", Text("2"));
    log.icons = {Icon("Demo", "App", 1), Icon("Demo", "Help", 2)};
    log.dirs = {MadeDirectory("C:\\APP\\", 1, 1), MadeDirectory("C:\\APP\\PATCH\\", 2)};
    files.AddDirectory("C:\\APP");
    files.AddDirectory("C:\\APP\\PATCH");
  }
};

TEST_F(RollbackTest, UndoesTheLatestInstallationAndLeavesTheEarlierOne) {
  Uninstall(UninstallMethod::kAutomatic, true);

  // The earlier installation's file and value stay; the patch's new file goes.
  EXPECT_EQ(files.Content("C:\\APP\\DEMO.EXE"), "demo 1");
  EXPECT_TRUE(Deleted("C:\\APP\\PATCH.DLL"));
  // Replaced files get their backups back, and the backups are gone.
  EXPECT_EQ(files.Content("C:\\APP\\CORE.DLL"), "core 1");
  EXPECT_EQ(files.Content("C:\\APP\\SERVER.EXE"), "server 1");
  EXPECT_FALSE(files.HasFile("C:\\APP\\BACKUP\\CORE.DLL"));
  EXPECT_EQ(files.Content("C:\\APP\\CONFIG.SYS"), "as it was");
  // The component put back is registered again, not unregistered.
  EXPECT_TRUE(ProgramRan("C:\\APP\\SERVER.EXE", "/REGSERVER"));
  EXPECT_FALSE(ProgramRan("C:\\APP\\SERVER.EXE", "/UNREGSERVER"));
  EXPECT_EQ(ini.writes, (std::vector<std::string>{"C:\\APP\\DEMO.INI [Main] Level=1"}));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Demo", "Version"), Text("1.0"));
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Demo", "First"), Text("1"));
  EXPECT_FALSE(registry.Value(kCurrentUser, "Software\\Demo", "Patch"));
  EXPECT_TRUE(Contains(dde.commands, "[DeleteItem(\"Help\")]"));
  EXPECT_FALSE(Contains(dde.commands, "[DeleteItem(\"App\")]"));
  EXPECT_TRUE(files.HasDirectory("C:\\APP"));
  EXPECT_FALSE(files.HasDirectory("C:\\APP\\PATCH"));
  // The log keeps the earlier installation, byte for byte; what belongs to the installation
  // as a whole stays with it.
  EXPECT_EQ(files.Content(kLogPath), kFirstSection);
  EXPECT_FALSE(LauncherKeyDeleted());
  for (const std::string& entry : host.journal) EXPECT_NE(entry.compare(0, 6, "start "), 0) << entry;
}

TEST_F(RollbackTest, AListValueGetsBackEveryStringTheLatestInstallationFound) {
  RegOldValueItem list = ChangedValue("Software\\Demo", "Paths", "first only", "", 2);
  list.type = kRegMultiString;
  list.latestOldData = {"C:\\ONE", "C:\\TWO", "C:\\THREE"};
  log.regOldValues.push_back(list);
  registry.AddValue(kCurrentUser, "Software\\Demo", "Paths",
                    {kValueMultiString, std::string("C:\\NEW") + '\0' + '\0'});
  Uninstall(UninstallMethod::kAutomatic, true);

  const std::string strings = std::string("C:\\ONE") + '\0' + "C:\\TWO" + '\0' + "C:\\THREE" + '\0' + '\0';
  const RegistryValue expected{kValueMultiString, strings};
  EXPECT_EQ(registry.Value(kCurrentUser, "Software\\Demo", "Paths"), expected);
}

// The upgrade changed an entry the first installation wrote: rolling the upgrade back puts
// back the first installation's value; an entry only the first installation wrote stays.
TEST_F(RollbackTest, AnEntryAnUpgradeChangedGetsBackTheValueBeforeTheUpgrade) {
  log.iniEntries.push_back(IniEntry("C:\\APP\\DEMO.INI", "Mode", "", "first", 2));
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_EQ(ini.writes,
            (std::vector<std::string>{"C:\\APP\\DEMO.INI [Main] Level=1", "C:\\APP\\DEMO.INI [Main] Mode=first"}));
}

TEST_F(RollbackTest, ALogChangedSinceItWasReadIsNotCut) {
  const std::string changed = kFirstSection + "Title: Demo (edited)\r\n" + kSecondSection;
  files.AddFile(kLogPath, changed);
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_EQ(files.Content(kLogPath), changed);
  EXPECT_FALSE(Contains(host.journal, "cut " + std::string(kLogPath) + " " + std::to_string(kFirstSection.size())));
}

TEST_F(RollbackTest, ALogThatCannotBeCutStaysAsItWas) {
  host.cutFails = true;
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_EQ(files.Content(kLogPath), kFirstSection + kSecondSection);
}

TEST_F(RollbackTest, TheOnlyInstallationTakesTheLogAndTheLauncherKeyAlong) {
  log.installCount = 1;
  log.latestInstallOffset = 0;
  for (FileItem& file : log.files) file.lastInstall = file.backupInstall = 1;
  log.files[3].selfRegInstall = 1;
  log.dirs = {MadeDirectory("C:\\APP\\", 1)};  // not made as a whole tree: it keeps what is left in it
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_TRUE(Deleted(kLogPath));
  EXPECT_TRUE(LauncherKeyDeleted());
  EXPECT_TRUE(Contains(host.journal, "start C:\\TOOLS\\TOVUSER.EXE /U \"user-7\""));
  EXPECT_EQ(files.Content("C:\\APP\\CORE.DLL"), "core 1");
  EXPECT_TRUE(Deleted("C:\\APP\\DEMO.EXE"));
}

TEST_F(RollbackTest, ASharedFileKeptByTheUserIsStillPutBackFromItsBackup) {
  log.files[2].countedInstall = 2;
  log.files[2].sharedCount = 1;
  registry.AddValue(kLocalMachine, kSharedDllsKey, "C:\\APP\\CORE.DLL", {kValueDword, std::string{1, 0, 0, 0}});
  questions.answers = {SharedFileAnswer::kKeep};
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_EQ(files.Content("C:\\APP\\CORE.DLL"), "core 1");
}

// The directories go before the log does, so the application's folder still holds the log when
// they are removed. Rolling back the only installation takes the folder once the log is gone,
// but only when nothing else is left in it.
class OnlyInstallationRollbackTest : public UninstallTest {
 protected:
  void SetUp() override {
    UninstallTest::SetUp();
    log.files = {NewFile("C:\\APP\\DEMO.EXE", 1)};
    files.AddFile("C:\\APP\\DEMO.EXE", "demo 1");
    files.AddDirectory("C:\\APP");
    log.dirs = {MadeDirectory("C:\\APP\\", kLogDirectoryInstall)};
  }
};

TEST_F(OnlyInstallationRollbackTest, TheEmptiedFolderOfTheLogGoesWithTheLog) {
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_TRUE(Deleted(kLogPath));
  EXPECT_FALSE(files.HasDirectory("C:\\APP"));
}

TEST_F(OnlyInstallationRollbackTest, AFolderOfTheLogThatHoldsMoreStays) {
  files.AddFile("C:\\APP\\USER.DOC", "canary");
  Uninstall(UninstallMethod::kAutomatic, true);

  EXPECT_TRUE(Deleted(kLogPath));
  EXPECT_EQ(files.Content("C:\\APP\\USER.DOC"), "canary");
  EXPECT_TRUE(files.HasDirectory("C:\\APP"));
}

}  // namespace
}  // namespace dellwyn::testing
