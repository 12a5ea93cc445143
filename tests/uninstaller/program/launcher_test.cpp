// Launcher mode against the real registry: the application starts when the installation is
// intact, and the user is asked about a repair when something is missing.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/dialog_watcher.h"
#include "dellwyn_process.h"
#include "engine/registry/core/launcher_key.h"
#include "scratch_directory_win32.h"

namespace dellwyn::testing {
namespace {

// The registry key under HKEY_CURRENT_USER whose value the installation declares it needs.
constexpr char kRequiredKey[] = "Software\\Dellwyn Tests\\Launcher";

std::string MarkerApp() {
  std::string path = DellwynProgram();
  path = path.substr(0, path.rfind('\\'));  // ...\uninstaller\wizard
  path = path.substr(0, path.rfind('\\'));
  path = path.substr(0, path.rfind('\\'));  // the build tree
  return path + "\\tests\\uninstaller\\program\\dellwyn_marker_app.exe";
}

void SetString(HKEY key, const std::string& name, const std::string& value) {
  // The size counts the terminating null, as REG_SZ data needs.
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
}

void SetDword(HKEY key, const std::string& name, DWORD value) {
  RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

HKEY CreateKey(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  // A failure is reported and the returned key is then null.
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                           nullptr));
  return key;
}

// A missing key also gives 0, the same as a key with no values.
DWORD ValueCount(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD count = 0;
  // The eighth argument receives the number of values.
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return count;
}

// An installation with a log, a file and a registry value it needs, and its launcher key
// naming icon 1: the marker program, which writes `marker` when started.
class LauncherTest : public ::testing::Test {
 protected:
  // The launcher key gets three values: the program file as a DWORD, and two entries for icon 1
  // naming the required value and its key. The tests count those three values to see whether the
  // key was left alone.
  void SetUp() override {
    log_ = scratch_ / "INSTALL.LOG";
    WriteTextFile(log_, "*** 1\r\nTitle: Demo Writer\r\nSource: A:\\SETUP.EXE | 01-01-2026 | 10:00:00 | 1\r\n");
    program_ = scratch_ / "DW.EXE";
    WriteTextFile(program_, "program");
    marker_ = scratch_ / "started.txt";
    // The launcher key path is derived from the log's path.
    launcherKey_ = LauncherKeyPath(log_);

    const HKEY required = CreateKey(HKEY_CURRENT_USER, kRequiredKey);
    SetString(required, "Version", "1.0");
    RegCloseKey(required);

    const HKEY launcher = CreateKey(HKEY_LOCAL_MACHINE, launcherKey_);
    SetDword(launcher, program_, 0);
    SetString(launcher, std::string("1\\") + kRequiredKey + "\\\\Version", "");
    SetString(launcher, std::string("1\\") + kRequiredKey + "\\\\", "");
    RegCloseKey(launcher);
    const HKEY icon = CreateKey(HKEY_LOCAL_MACHINE, launcherKey_ + "\\Icons\\1");
    SetString(icon, "Path", MarkerApp());
    SetString(icon, "Arguments", "\"" + marker_ + "\"");
    SetString(icon, "WorkingDir", scratch_.path());
    SetString(icon, "ShowWindow", "1");
    RegCloseKey(icon);
  }
  // RegDeleteKeyA does not delete keys that still have subkeys, so the deepest key goes first.
  void TearDown() override {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (launcherKey_ + "\\Icons\\1").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (launcherKey_ + "\\Icons").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, launcherKey_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kRequiredKey);
  }

  // Runs "/W1" on the log, answering the repair question with `answer` should it come.
  std::vector<testing_support::SeenDialog> Launch(const std::string& answer, const std::string& icon = "/W1") {
    // The command line reads, for instance, /W1 /Z "<scratch>\INSTALL.LOG".
    DellwynProcess dellwyn(icon + " /Z \"" + log_ + "\"");
    // Only a dialog of this process captioned "Perform Repair" is answered and recorded.
    testing_support::DialogWatcher watcher(answer, dellwyn.id(), "Perform Repair");
    // Yes starts the repair at once: nobody presses Finish.
    // The application is not waited for by the launcher; the test waits for it too.
    EXPECT_TRUE(dellwyn.WaitForEveryProgramStarted()) << dellwyn.StillRunning();
    return watcher.Seen();
  }

  bool ApplicationStarted() const { return Exists(marker_); }

  ScratchDirectory scratch_;
  std::string log_;
  std::string program_;
  std::string marker_;
  std::string launcherKey_;
};

TEST_F(LauncherTest, AnIntactInstallationStartsTheApplicationAndShowsNothing) {
  EXPECT_TRUE(Launch("Cancel").empty());
  EXPECT_TRUE(ApplicationStarted());
  // An intact installation leaves all three launcher values in place.
  EXPECT_EQ(3u, ValueCount(HKEY_LOCAL_MACHINE, launcherKey_));
}

TEST_F(LauncherTest, AMissingFileAsksAboutARepairAndCancelStopsTheChecks) {
  DeleteFileA(program_.c_str());
  const std::vector<testing_support::SeenDialog> asked = Launch("Cancel");
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("Perform Repair", asked[0].caption);
  ASSERT_FALSE(asked[0].texts.empty());
  EXPECT_EQ(0u, asked[0].texts.back().find("This application is damaged and should be repaired."));
  EXPECT_EQ((std::vector<std::string>{"&Yes", "&No", "Cancel"}), asked[0].buttons);
  EXPECT_TRUE(ApplicationStarted());
  // After Cancel the launcher key has no values left, yet the application was still started.
  EXPECT_EQ(0u, ValueCount(HKEY_LOCAL_MACHINE, launcherKey_));
}

TEST_F(LauncherTest, AMissingRegistryValueAsksAndNoStartsTheApplicationUnchecked) {
  HKEY required;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kRequiredKey, 0, KEY_SET_VALUE, &required));
  RegDeleteValueA(required, "Version");
  RegCloseKey(required);
  EXPECT_EQ(1u, Launch("&No").size());
  EXPECT_TRUE(ApplicationStarted());
  // No starts the application and leaves the three launcher values in place.
  EXPECT_EQ(3u, ValueCount(HKEY_LOCAL_MACHINE, launcherKey_));
}

TEST_F(LauncherTest, YesRepairsAndStartsTheApplicationAtTheEnd) {
  // With the whole required key gone, the repair must create it again before the application
  // starts.
  RegDeleteKeyA(HKEY_CURRENT_USER, kRequiredKey);
  EXPECT_EQ(1u, Launch("&Yes").size());
  EXPECT_TRUE(ApplicationStarted());
  EXPECT_EQ(3u, ValueCount(HKEY_LOCAL_MACHINE, launcherKey_));
}

TEST_F(LauncherTest, WithoutALauncherKeyNothingStarts) {
  // The launcher key is removed before the run; the fixture's TearDown runs again afterwards with
  // the keys already gone.
  TearDown();
  EXPECT_TRUE(Launch("Cancel").empty());
  EXPECT_FALSE(ApplicationStarted());
}

TEST_F(LauncherTest, AnotherIconNumberWithoutItsKeyStartsNothing) {
  // Icon 2 has no Icons\2 key, so nothing is started and no dialog appears.
  EXPECT_TRUE(Launch("Cancel", "/W2").empty());
  EXPECT_FALSE(ApplicationStarted());
}

}  // namespace
}  // namespace dellwyn::testing
