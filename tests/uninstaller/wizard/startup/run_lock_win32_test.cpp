// The lock of one run of an installation at a time, against real folders and the system's
// objects under Wine: every spelling of a log's path names one lock, and so does the log once
// deleted (a run that finds only the progress record); other logs name others. The lock is
// held until its object goes, and one left by a thread that ended is taken over.
#include "wizard/startup/run_lock_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "scratch_directory_win32.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

using testing::CurrentDirectoryScope;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::SystemShortPath;

std::string LockOf(const std::string& logPath) {
  return RunLockName(InstallationOfLog(logPath), SystemLeadBytes());
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

class RunLockOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectory(app);
    MakeDirectory(other);
    MakeFile(log);
  }

  ScratchDirectory scratch;
  const std::string app = scratch / "Demo Writer";
  const std::string other = scratch / "Other App";
  const std::string log = app + "\\INSTALL.LOG";
};

TEST_F(RunLockOnDisk, EverySpellingOfTheLogsPathNamesOneLock) {
  const std::string lock = LockOf(log);
  ASSERT_EQ(0u, lock.find("Dellwyn.Installation.")) << lock;
  // Wine numbers folders (their Unix inodes), so the name shows the folder's number.
  EXPECT_EQ(std::string::npos, lock.find(".P")) << lock;
  const CurrentDirectoryScope inApp(app);
  const struct {
    const char* what;
    std::string spelling;
  } spellings[] = {
      {"in short form", SystemShortPath(log)},
      {"in lower case", Lower(log)},
      {"through . and ..", app + "\\.\\..\\Demo Writer\\INSTALL.LOG"},
      {"relative to the current directory", "INSTALL.LOG"},
      {"with the name in other case", app + "\\install.log"},
  };
  for (const auto& s : spellings) {
    ASSERT_FALSE(s.spelling.empty()) << s.what;
    EXPECT_EQ(lock, LockOf(s.spelling)) << s.what << ": " << s.spelling;
  }
}

TEST_F(RunLockOnDisk, AFileKnownByItsShortNameIsNamedByItsLongOne) {
  const std::string longLog = app + "\\Install Log.txt";
  MakeFile(longLog);
  const std::string shortLog = SystemShortPath(longLog);
  ASSERT_NE(std::string::npos, shortLog.find('~')) << shortLog;
  EXPECT_EQ(LockOf(longLog), LockOf(shortLog));
  EXPECT_EQ("Install Log.txt", InstallationOfLog(shortLog).logName);
}

TEST_F(RunLockOnDisk, ADeletedLogNamesTheLockItNamedWhileItWasThere) {
  // A run that finds only the progress record, the log deleted by the run before it, must meet
  // that run's lock.
  const std::string lock = LockOf(log);
  ASSERT_TRUE(DeleteFileA(log.c_str()));
  EXPECT_EQ(lock, LockOf(log));
  EXPECT_EQ(lock, LockOf(app + "\\install.log"));
}

TEST_F(RunLockOnDisk, OtherLogsNameOtherLocks) {
  MakeFile(app + "\\INSTALL2.LOG");
  MakeFile(other + "\\INSTALL.LOG");
  const std::string lock = LockOf(log);
  EXPECT_NE(lock, LockOf(app + "\\INSTALL2.LOG"));
  EXPECT_NE(lock, LockOf(other + "\\INSTALL.LOG"));
  EXPECT_NE(lock, LockOf(app + "\\NOT THERE.LOG"));
}

TEST(RunLockThroughALink, ALogThroughALinkToItsFolderNamesTheLockOfTheFolder) {
  const char* fixture = std::getenv("DELLWYN_LINK_FIXTURE");
  ASSERT_NE(nullptr, fixture) << "run this test through with-link-fixture";
  // C:\<fixture>\tree\link leads to C:\<fixture>\outside.
  const std::string outsideLog = std::string(fixture) + "\\outside\\LOCK TEST.LOG";
  MakeFile(outsideLog);
  EXPECT_EQ(LockOf(outsideLog), LockOf(std::string(fixture) + "\\tree\\link\\LOCK TEST.LOG"));
  DeleteFileA(outsideLog.c_str());
}

// The lock's own name for this test, no other process's.
std::string TestLockName(const char* role) {
  return std::string("Dellwyn.Test.") + role + "." + std::to_string(GetCurrentProcessId());
}

// Takes the lock `name` into `lock` in a thread of its own, which then ends: a mutex is owned by
// a thread, so this stands for another run, and for one that ends without letting go.
RunLockTaking TakeInAnotherThread(RunLock& lock, const std::string& name) {
  RunLockTaking taking = RunLockTaking::kNotMade;
  std::thread([&] { taking = lock.Take(name); }).join();
  return taking;
}

TEST(RunLockObject, IsHeldUntilItGoesAndThenFree) {
  const std::string name = TestLockName("held");
  {
    RunLock first;
    ASSERT_EQ(RunLockTaking::kTaken, first.Take(name));
    EXPECT_EQ("Global\\" + name, first.ObjectName());
    RunLock second;
    EXPECT_EQ(RunLockTaking::kHeldByAnotherRun, TakeInAnotherThread(second, name));
  }
  RunLock again;
  EXPECT_EQ(RunLockTaking::kTaken, TakeInAnotherThread(again, name));
}

TEST(RunLockObject, ALockWhoseHolderEndedWithoutLettingGoIsTakenOver) {
  const std::string name = TestLockName("abandoned");
  // The thread that takes it ends holding it, as a killed run's does; the object stays while
  // another run has it open.
  RunLock stopped;
  ASSERT_EQ(RunLockTaking::kTaken, TakeInAnotherThread(stopped, name));
  RunLock next;
  EXPECT_EQ(RunLockTaking::kTakenFromStoppedRun, next.Take(name));
}

}  // namespace
}  // namespace dellwyn
