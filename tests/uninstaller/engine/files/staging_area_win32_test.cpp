// The run's staging folder under Wine: made new at the root of the drive for each run, changeable
// by the trusted principals only, holding what is moved into it through checked handles, and
// gone at the run's end when empty.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/files/handle_walk_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "scratch_directory_win32.h"
#include "engine/files/staging_area_win32.h"

namespace dellwyn {
namespace {

using testing::ScratchDirectory;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder that holds `path`.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

TEST(StagingArea, EachRunMakesAFolderOfItsOwnAtTheDrivesRootThatOnlyTrustedPrincipalsMayChange) {
  ScratchDirectory scratch;
  std::string first, second;
  {
    StagingArea one;
    StagingArea other;
    std::optional<StagingBatch> batch = one.NewBatch(scratch / "file.txt");
    std::optional<StagingBatch> otherBatch = other.NewBatch(scratch / "file.txt");
    ASSERT_TRUE(batch && otherBatch);
    first = FolderOf(batch->path);
    second = FolderOf(otherBatch->path);
    EXPECT_EQ(0u, first.rfind("C:\\~Dellwyn staging ", 0)) << first;
    EXPECT_EQ(std::string::npos, first.find('\\', 3)) << first << " is not at the root of the drive";
    EXPECT_NE(first, second) << "two runs share a staging folder";

    // Judged as the run's log would be: no one but the trusted principals may change the folder
    // or what it holds (the drive's root above it is the prefix user's, as an administrator's).
    const LogTrust trust = JudgeLogFile(first);
    EXPECT_TRUE(trust.trusted()) << UntrustedReason(trust);
    const LogTrust batchTrust = JudgeLogFile(batch->path);
    EXPECT_TRUE(batchTrust.trusted()) << UntrustedReason(batchTrust);

    one.RemoveBatch(*batch);
    other.RemoveBatch(*otherBatch);
    EXPECT_TRUE(Exists(first)) << "the run's folder went with its batch";
  }
  EXPECT_FALSE(Exists(first)) << "the empty staging folder stayed after the run";
  EXPECT_FALSE(Exists(second)) << "the empty staging folder stayed after the run";
}

TEST(StagingArea, AFileMovesInThroughItsCheckedHandleAndKeepsTheFolderWhileItWaits) {
  ScratchDirectory scratch;
  const std::string path = scratch / "BUSY.DAT";
  std::ofstream(path, std::ios::binary) << "the installation's file";
  std::ofstream(scratch / "canary.txt", std::ios::binary) << "stays";
  std::string staged;
  {
    StagingArea staging;
    const FolderWalk walk = OpenFolderByWalk(scratch.path());
    ASSERT_EQ(WalkEnd::kOpened, walk.end);
    CheckedEntry file = OpenCheckedEntry(walk.folder.get(), "BUSY.DAT", nullptr, EntryKind::kFile, DELETE);
    ASSERT_TRUE(file.handle);
    const std::optional<StagedFile> moved = staging.StageForRestart(file.handle.get(), walk.folder.get(), path);
    ASSERT_TRUE(moved);
    file.handle.Close();  // held with DELETE access, it keeps readers out
    staged = moved->path;
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ("the installation's file", FileText(staged));
    EXPECT_NE(std::string::npos, moved->name.find("BUSY.DAT")) << moved->name;
    // Not waiting for a restart: put back where it came from, never over a file of that name.
    EXPECT_TRUE(staging.Unstage(*moved, walk.folder.get(), "BUSY.DAT"));
    EXPECT_EQ("the installation's file", FileText(path));
  }
  EXPECT_FALSE(Exists(staged));
  EXPECT_FALSE(Exists(FolderOf(staged)));
  EXPECT_EQ("stays", FileText(scratch / "canary.txt"));
}

}  // namespace
}  // namespace dellwyn
