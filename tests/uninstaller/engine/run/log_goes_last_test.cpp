// The log goes last, after every change its records ask for, and the folders that hold it go
// after it: a run that stops anywhere before leaves the log to be run again from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/run/core/run_progress.h"
#include "uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

class LogGoesLastTest : public UninstallTest {
 protected:
  void SetUp() override {
    UninstallTest::SetUp();
    // A record of the log itself and a wildcard record that covers it, in a folder made as a
    // whole tree: each would take the log long before the end.
    log.files = {NewFile("C:\\APP\\ONE.DLL", 1), NewFile(kLogPath, 1), NewFile("C:\\APP\\*.LOG", 1)};
    log.dirs = {MadeDirectory("C:\\APP\\", 1, 1)};
    log.regValues = {CreatedValue("Software\\Demo", "Version", 1)};
    files.AddDirectory("C:\\APP");
    files.AddFile("C:\\APP\\ONE.DLL");
    files.AddFile("C:\\APP\\SETUP.LOG");
    registry.AddValue(kCurrentUser, "Software\\Demo", "Version", {kValueString, std::string("1.0\0", 4)});
  }

  std::ptrdiff_t Change(const std::string& change) const {
    const auto found = std::find(files.changes.begin(), files.changes.end(), change);
    EXPECT_NE(found, files.changes.end()) << "no change: " << change;
    return found - files.changes.begin();
  }
};

TEST_F(LogGoesLastTest, AfterEveryChangeAndBeforeTheFoldersThatHoldIt) {
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_FALSE(files.HasFile(kLogPath));
  EXPECT_FALSE(files.HasDirectory("C:\\APP"));
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(1, std::count(files.changes.begin(), files.changes.end(), std::string("delete ") + kLogPath));
  EXPECT_LT(Change("delete C:\\APP\\ONE.DLL"), Change(std::string("delete ") + kLogPath));
  // (Not named by the log: the wildcard hands it to the Recycle Bin.)
  EXPECT_LT(Change("recycle C:\\APP\\SETUP.LOG"), Change(std::string("delete ") + kLogPath));
  EXPECT_LT(Change(std::string("delete ") + kLogPath), Change("rmdir C:\\APP"));
  // The registry's changes are made, and on disk, before the log goes.
  EXPECT_FALSE(registry.HasKey(kCurrentUser, "Software\\Demo"));
  EXPECT_TRUE(LauncherKeyDeleted());
  EXPECT_GE(registry.flushes, 1);
}

TEST_F(LogGoesLastTest, ACustomUninstallKeepsTheLogAndTheFoldersThatHoldIt) {
  for (DirItem& dir : log.dirs) dir.selected = true;
  for (FileItem& file : log.files) file.selected = true;
  Uninstall(UninstallMethod::kCustom);

  EXPECT_TRUE(files.HasFile(kLogPath));
  EXPECT_TRUE(files.HasDirectory("C:\\APP"));
  EXPECT_FALSE(files.HasFile("C:\\APP\\ONE.DLL"));
  EXPECT_FALSE(outcome.failed);
}

// The log and its progress record go as the installation's files go, read-only or not; the
// folder that held them with them.
TEST_F(LogGoesLastTest, AReadOnlyLogGoesAsTheInstallationsFilesGo) {
  files.MakeReadOnly(kLogPath);
  Uninstall(UninstallMethod::kAutomatic);

  EXPECT_FALSE(files.HasFile(kLogPath));
  EXPECT_FALSE(files.HasFile(ProgressRecordPath(kLogPath)));
  EXPECT_FALSE(files.HasDirectory("C:\\APP"));
  EXPECT_FALSE(outcome.failed);
}

TEST(ProgressRecord, AReadOnlyRecordIsDeleted) {
  FakeFileMachine files;
  const std::string path = "C:\\APP\\INSTALL.LOG.progress";
  files.AddFile(path, "a record");
  files.MakeReadOnly(path);
  RunProgress record(files, path);
  EXPECT_TRUE(record.Delete());
  EXPECT_FALSE(files.HasFile(path));
}

}  // namespace
}  // namespace dellwyn::testing
