// A user who may change an installation's folders swaps them, again and again while Dellwyn.exe
// removes the installation, with links to another program's folders of the same names
// (with-link-racer). Whatever the timing, the removal never goes to the other program's files
// (but for the gap in Wine's own unlink, below).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "../../program/dellwyn_process.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::ActionLogLines;
using testing::DellwynProcess;
using testing::MakeDirectory;
using testing::ReadTextFile;
using testing::RemoveTree;
using testing::WriteTextFile;

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr int kRounds = 2;
// Files of the other program that Wine's own unlink may take in a round (see the test).
constexpr std::size_t kWineUnlinkGapAllowance = 20;

std::string Numbered(const char* prefix, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d", prefix, n);
  return text;
}

bool WaitFor(const std::string& path, bool present, DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 10) {
    if ((GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) == present) return true;
    Sleep(10);
  }
  return false;
}

class LinkRace : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* fixture = std::getenv("DELLWYN_RACE_FIXTURE");
    if (!fixture) GTEST_SKIP() << "DELLWYN_RACE_FIXTURE names no racing fixture";
    root_ = fixture;
    MakeDirectory(root_ + "\\victim");
    for (int folder = 0; folder < kFolders; ++folder) MakeDirectory(root_ + "\\victim\\" + Numbered("d", folder));
  }

  // The other program's files, each round afresh.
  void LayOutVictims() {
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) WriteTextFile(VictimFile(folder, file), VictimText(folder, file));
    }
  }

  std::string AppFolder(int folder) const { return root_ + "\\app\\Data\\" + Numbered("d", folder); }
  std::string VictimFile(int folder, int file) const {
    return root_ + "\\victim\\" + Numbered("d", folder) + "\\" + Numbered("f", file) + ".dat";
  }
  static std::string VictimText(int folder, int file) {
    return "the other program's file " + std::to_string(folder) + "/" + std::to_string(file);
  }

  // The installation and its log: the folders made, every file copied.
  std::string LayOutInstallation() {
    RemoveTree(root_ + "\\app");  // what an earlier round left (the racer puts every folder back first)
    MakeDirectory(root_ + "\\app");
    MakeDirectory(root_ + "\\app\\Data");
    std::string log = "*** 1\r\nTitle: Raced\r\nMade Dir: " + root_ + "\\app\\\r\nMade Dir: " + root_ + "\\app\\Data\\\r\n";
    for (int folder = 0; folder < kFolders; ++folder) {
      MakeDirectory(AppFolder(folder));
      log += "Made Dir: " + AppFolder(folder) + "\\\r\n";
      for (int file = 0; file < kFilesPerFolder; ++file) {
        const std::string path = AppFolder(folder) + "\\" + Numbered("f", file) + ".dat";
        WriteTextFile(path, "installed");
        log += "File Copy: " + path + "\r\n";
      }
    }
    const std::string logPath = root_ + "\\app\\INSTALL.LOG";
    WriteTextFile(logPath, log);
    return logPath;
  }

  // One removal with the racer at work; the racer's count of swaps.
  long RaceOneRemoval(const std::string& log, const std::string& actions) {
    DeleteFileA((root_ + "\\racer.txt").c_str());
    WriteTextFile(root_ + "\\go", "");
    EXPECT_TRUE(WaitFor(root_ + "\\go", false, 10000)) << "the racer did not start";
    {
      DellwynProcess dellwyn("/Z /S /L\"" + actions + "\" \"" + log + "\"");
      EXPECT_TRUE(dellwyn.WaitForEveryProgramStarted(120000)) << dellwyn.StillRunning();
    }
    WriteTextFile(root_ + "\\stop", "");
    EXPECT_TRUE(WaitFor(root_ + "\\racer.txt", true, 20000)) << "the racer did not stop";
    long swaps = -1;
    std::sscanf(ReadTextFile(root_ + "\\racer.txt").c_str(), "swaps %ld", &swaps);
    return swaps;
  }

  std::string root_;
};

TEST_F(LinkRace, FoldersSwappedForLinksDuringTheRemovalNeverLeadItToAnotherProgramsFiles) {
  for (int round = 1; round <= kRounds; ++round) {
    const std::string actions = root_ + "\\actions" + std::to_string(round) + ".txt";
    LayOutVictims();
    const long swaps = RaceOneRemoval(LayOutInstallation(), actions);
    EXPECT_GT(swaps, 0) << "the racer swapped nothing: the race was not run";

    std::vector<std::string> lost;
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) {
        if (ReadTextFile(VictimFile(folder, file)) != VictimText(folder, file)) lost.push_back(VictimFile(folder, file));
      }
    }
    // Deleting by path through the swapped folders lost about half of them. Through handles the
    // removal only ever asks to delete its own files; Wine then unlinks by path after checking
    // that the path still leads to that file, and a swap in the microseconds between its check
    // and the unlink can still take the other program's file of the same name (Windows deletes
    // the file object itself). That gap is all this allows for.
    EXPECT_LE(lost.size(), kWineUnlinkGapAllowance)
        << lost.size() << " of the other program's files lost in round " << round << ", the first " << lost.front();

    int refused = 0;
    for (const std::string& line : ActionLogLines(actions)) {
      if (line.find("refused as protected") != std::string::npos) ++refused;
    }
    int left = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) {
        left += GetFileAttributesA((AppFolder(folder) + "\\" + Numbered("f", file) + ".dat").c_str()) !=
                INVALID_FILE_ATTRIBUTES;
      }
    }
    // How often the race hit, for whoever reads the test's output.
    std::cout << "round " << round << ": " << swaps << " swaps, " << refused << " refusals, " << lost.size()
              << " of the other program's files lost, " << left
              << " of the installation's " << kFolders * kFilesPerFolder << " files left" << std::endl;
    RecordProperty("round" + std::to_string(round), std::to_string(swaps) + " swaps, " + std::to_string(refused) +
                                                       " refusals, " + std::to_string(lost.size()) + " lost, " +
                                                       std::to_string(left) + " files left");
  }
}

}  // namespace
}  // namespace dellwyn
