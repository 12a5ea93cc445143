// The log's judgement against real folders under Wine: what the system reports of the prefix's
// folders, folders opened to users through the Win32 API, a missing log and a link on the way.
// Runs in a sealed prefix through with-link-fixture, which lays out a folder with a link that a
// Windows program cannot make itself.
#include "engine/trust/log_trust_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "../../support/folder_permissions_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::MakeDirectory;
using testing::MakeFile;
using testing::OpenToEveryone;
using testing::RemoveTree;

// C:\Dellwyn Trust <process>\Apps\Old App\INSTALL.LOG, made the way the test's process makes
// folders and files (under Wine: modes 0755 and 0644), and removed again.
class LogTrustOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTree(top);
    MakeDirectory(top);
    MakeDirectory(apps);
    MakeDirectory(app);
    MakeFile(log);
  }
  void TearDown() override { RemoveTree(top); }

  const std::string top = "C:\\Dellwyn Trust " + std::to_string(GetCurrentProcessId());
  const std::string apps = top + "\\Apps";
  const std::string app = apps + "\\Old App";
  const std::string log = app + "\\INSTALL.LOG";
};

TEST_F(LogTrustOnDisk, WineRunsThePrefixUserElevated) {
  // What every end-to-end test of the trust rests on: each of their runs is an elevated one.
  EXPECT_TRUE(ProcessIsElevated());
  EXPECT_EQ(0u, ProcessUserSid().rfind("S-1-5-21-", 0)) << ProcessUserSid();
}

TEST_F(LogTrustOnDisk, AFolderMadeByTheAdministratorIsTrusted) {
  const LogPathSecurity path = ReadLogPathSecurity(log);
  ASSERT_TRUE(path.checkable);
  ASSERT_TRUE(path.logFound);
  ASSERT_EQ(5u, path.objects.size());
  EXPECT_EQ("C:\\", path.objects.front().path);
  EXPECT_EQ(log, path.objects.back().path);
  EXPECT_FALSE(path.objects.back().folder);
  EXPECT_TRUE(path.objects[3].folder);
  // The owner is the prefix's user; the access list is there.
  EXPECT_EQ(ProcessUserSid(), path.objects.back().owner);
  EXPECT_TRUE(path.objects.back().accessList.has_value());
  const LogTrust trust = JudgeLogFile(log);
  EXPECT_TRUE(trust.trusted()) << UntrustedReason(trust);
}

TEST_F(LogTrustOnDisk, AFolderOpenedToUsersNamesItAndEveryone) {
  struct Case {
    std::string opened;
    std::uint32_t rights;  // what the judgement finds there for the log
  };
  using namespace file_rights;
  const Case cases[] = {
      {app, kWriteData | kAppendData | kDeleteChild | kDelete},  // the log's own folder
      {apps, kDeleteChild | kDelete},                           // a folder above it
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(OpenToEveryone(c.opened)) << c.opened;
    const LogTrust trust = JudgeLogFile(log);
    EXPECT_EQ(TrustFault::kGrant, trust.fault) << c.opened << ": " << UntrustedReason(trust);
    EXPECT_EQ(c.opened, trust.object);
    EXPECT_TRUE(trust.objectIsFolder);
    EXPECT_EQ(kEveryoneSid, trust.principal);
    EXPECT_EQ("Everyone", trust.principalName);
    EXPECT_EQ(c.rights, trust.rights) << c.opened;
    TearDown();
  }
}

TEST_F(LogTrustOnDisk, AMissingLogIsJudgedByTheFolderItWouldBePutIn) {
  const std::string missing = app + "\\Missing\\INSTALL.LOG";
  EXPECT_TRUE(JudgeLogFile(missing).trusted()) << UntrustedReason(JudgeLogFile(missing));
  const LogPathSecurity path = ReadLogPathSecurity(missing);
  EXPECT_FALSE(path.logFound);
  EXPECT_EQ(app, path.objects.back().path);

  ASSERT_TRUE(OpenToEveryone(app));
  const LogTrust trust = JudgeLogFile(missing);
  EXPECT_EQ(TrustFault::kGrant, trust.fault);
  EXPECT_EQ(app, trust.object);

  // A name longer than the system allows names nothing: the reader will say it cannot open it.
  const std::string tooLong = top + "\\" + std::string(300, 'd') + "\\INSTALL.LOG";
  EXPECT_TRUE(JudgeLogFile(tooLong).trusted()) << UntrustedReason(JudgeLogFile(tooLong));
}

TEST_F(LogTrustOnDisk, ALinkOnTheWayIsNotFollowed) {
  const char* fixture = std::getenv("DELLWYN_LINK_FIXTURE");
  ASSERT_NE(nullptr, fixture) << "run through tests/uninstaller/engine/files/with-link-fixture";
  // tree\link leads to the folder "outside", which holds keep.txt: judged by its own path the
  // file is trusted; reached through the link, it is not.
  const std::string link = std::string(fixture) + "\\tree\\link";
  EXPECT_TRUE(JudgeLogFile(std::string(fixture) + "\\outside\\keep.txt").trusted());
  const LogTrust trust = JudgeLogFile(link + "\\keep.txt");
  EXPECT_EQ(TrustFault::kLink, trust.fault) << UntrustedReason(trust);
  EXPECT_EQ(link, trust.object);

  // A log that is itself a link to a file, which Wine shows as the file it leads to: judged as a
  // link, not as that file.
  const std::string fileLink = std::string(fixture) + "\\files\\outlink.txt";
  const LogTrust linked = JudgeLogFile(fileLink);
  EXPECT_EQ(TrustFault::kLink, linked.fault) << UntrustedReason(linked);
  EXPECT_EQ(fileLink, linked.object);
  EXPECT_TRUE(JudgeLogFile(std::string(fixture) + "\\files\\own.txt").trusted());
}

TEST_F(LogTrustOnDisk, ARelativeOrShortSpellingIsJudgedAsTheFolderItNames) {
  ASSERT_TRUE(OpenToEveryone(app));
  char shortPath[MAX_PATH];
  ASSERT_NE(0u, GetShortPathNameA(log.c_str(), shortPath, sizeof shortPath));
  const LogTrust trust = JudgeLogFile(shortPath);
  EXPECT_EQ(TrustFault::kGrant, trust.fault) << shortPath;

  const testing::CurrentDirectoryScope inApps(apps);
  EXPECT_EQ(TrustFault::kGrant, JudgeLogFile("Old App\\INSTALL.LOG").fault);
  EXPECT_EQ(TrustFault::kGrant, JudgeLogFile("..\\Apps\\Old App\\INSTALL.LOG").fault);
}

// The file a run leaves beside its log, judged alone by whatever spelling the run uses for it
// (the run works with the short form of the log's path).
TEST_F(LogTrustOnDisk, AFileJudgedAloneIsTheSameByItsShortOrLongName) {
  char shortPath[MAX_PATH];
  ASSERT_NE(0u, GetShortPathNameA(log.c_str(), shortPath, sizeof shortPath));
  ASSERT_NE(log, std::string(shortPath));
  EXPECT_TRUE(JudgeFileAlone(log).trusted()) << UntrustedReason(JudgeFileAlone(log));
  EXPECT_TRUE(JudgeFileAlone(shortPath).trusted()) << UntrustedReason(JudgeFileAlone(shortPath));

  ASSERT_TRUE(OpenToEveryone(log));
  EXPECT_EQ(TrustFault::kGrant, JudgeFileAlone(shortPath).fault);
}

}  // namespace
}  // namespace dellwyn
