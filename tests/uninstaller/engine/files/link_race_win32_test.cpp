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
using testing::Numbered;
using testing::ReadTextFile;
using testing::RemoveTree;
using testing::WaitFor;
using testing::WriteTextFile;

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr int kRounds = 2;
// Files of the other program that Wine's own unlink may take in a round (see the test).
constexpr std::size_t kWineUnlinkGapAllowance = 20;

class LinkRace : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* fixture = std::getenv("DELLWYN_RACE_FIXTURE");
    if (!fixture) GTEST_SKIP() << "DELLWYN_RACE_FIXTURE names no racing fixture";
    root_ = fixture;
    // (Made by the first test of the fixture, kept for the next.)
    CreateDirectoryA((root_ + "\\victim").c_str(), nullptr);
    for (int folder = 0; folder < kFolders; ++folder) {
      CreateDirectoryA((root_ + "\\victim\\" + Numbered("d", folder)).c_str(), nullptr);
    }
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

  // The installation and its log: the folders made, every file copied. With `named` false the
  // log names the folders' files only as a tree's, so that the removal hands them to the
  // Recycle Bin.
  std::string LayOutInstallation(bool named = true) {
    RemoveTree(root_ + "\\app");  // what an earlier round left (the racer puts every folder back first)
    MakeDirectory(root_ + "\\app");
    MakeDirectory(root_ + "\\app\\Data");
    std::string log = "*** 1\r\nTitle: Raced\r\nMade Dir: " + root_ + "\\app\\\r\nMade Dir: " + root_ + "\\app\\Data\\\r\n";
    if (!named) {
      WriteTextFile(root_ + "\\app\\Data\\readme.txt", "installed");
      // A file of the tree in a folder the racer leaves alone: the bin gets at least this one,
      // however few of the raced folders' files get through the checks.
      WriteTextFile(root_ + "\\app\\Data\\notes.txt", "installed");
      log += "File Copy: " + root_ + "\\app\\Data\\readme.txt\r\nFile Tree: " + root_ + "\\app\\Data\\*.*\r\n";
    }
    for (int folder = 0; folder < kFolders; ++folder) {
      MakeDirectory(AppFolder(folder));
      log += "Made Dir: " + AppFolder(folder) + "\\\r\n";
      for (int file = 0; file < kFilesPerFolder; ++file) {
        const std::string path = AppFolder(folder) + "\\" + Numbered("f", file) + ".dat";
        WriteTextFile(path, "installed");
        if (named) log += "File Copy: " + path + "\r\n";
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

// Empty folders of one parent, removed one after another while the racer swaps them for links to
// another program's empty folders of the same names: the walk keeps the parent and its listing
// from one removal to the next, and still never removes a folder a link leads to.
TEST_F(LinkRace, EmptyFoldersSwappedForLinksBetweenTheirRemovalsNeverTakeAnotherProgramsFolders) {
  for (int round = 1; round <= kRounds; ++round) {
    // The other program's folders, empty this time: a removal through a link would take them.
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) DeleteFileA(VictimFile(folder, file).c_str());
    }
    RemoveTree(root_ + "\\app");
    MakeDirectory(root_ + "\\app");
    MakeDirectory(root_ + "\\app\\Data");
    std::string log = "*** 1\r\nTitle: Raced Folders\r\nMade Dir: " + root_ + "\\app\\\r\nMade Dir: " + root_ +
                      "\\app\\Data\\\r\n";
    for (int folder = 0; folder < kFolders; ++folder) {
      MakeDirectory(AppFolder(folder));
      log += "Made Dir: " + AppFolder(folder) + "\\\r\n";
    }
    const std::string logPath = root_ + "\\app\\INSTALL.LOG";
    WriteTextFile(logPath, log);
    const std::string actions = root_ + "\\folder actions" + std::to_string(round) + ".txt";
    const long swaps = RaceOneRemoval(logPath, actions);
    EXPECT_GT(swaps, 0) << "the racer swapped nothing: the race was not run";

    std::vector<std::string> lost;
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::string victim = root_ + "\\victim\\" + Numbered("d", folder);
      const DWORD attributes = GetFileAttributesA(victim.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) lost.push_back(victim);
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " of the other program's folders lost in round " << round
                              << ", the first " << lost.front();
    int left = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
      left += GetFileAttributesA(AppFolder(folder).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::cout << "folder round " << round << ": " << swaps << " swaps, " << lost.size()
              << " of the other program's folders lost, " << left << " of the installation's " << kFolders
              << " folders left" << std::endl;
    // Made again for the next round, and for the other tests.
    for (int folder = 0; folder < kFolders; ++folder) {
      CreateDirectoryA((root_ + "\\victim\\" + Numbered("d", folder)).c_str(), nullptr);
    }
  }
}

// The files a removal hands to the Recycle Bin: the shell moves them by their paths, so each is
// first moved, through its checked handle, into the run's staging folder. Whatever a user swaps
// in meanwhile, the other program keeps each of its files, and none of them is in the bin.
TEST_F(LinkRace, FoldersSwappedForLinksDuringTheRecycleBinsHandOverNeverHandItAnotherProgramsFiles) {
  // The bin of the sealed prefix: its user's trash folder (with-sealed-prefix sets XDG_DATA_HOME).
  const std::string trash = "C:\\unix-data\\Trash\\files";
  for (int round = 1; round <= kRounds; ++round) {
    const std::string actions = root_ + "\\recycle actions" + std::to_string(round) + ".txt";
    LayOutVictims();
    const long swaps = RaceOneRemoval(LayOutInstallation(false), actions);
    EXPECT_GT(swaps, 0) << "the racer swapped nothing: the race was not run";

    std::vector<std::string> lost;
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) {
        if (ReadTextFile(VictimFile(folder, file)) != VictimText(folder, file)) lost.push_back(VictimFile(folder, file));
      }
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " of the other program's files left their place in round " << round
                              << ", the first " << lost.front();

    // The bin holds none of the other program's files.
    int binned = 0;
    std::vector<std::string> othersInBin;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((trash + "\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search) << "the removal put nothing into the bin";
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string text = ReadTextFile(trash + "\\" + found.cFileName);
      // (Other tests of this program put files of their own into the same bin.)
      if (text == "installed") ++binned;
      if (text.rfind("the other program's file", 0) == 0) othersInBin.push_back(std::string(found.cFileName) + ": " + text);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_TRUE(othersInBin.empty()) << othersInBin.size() << " of the other program's files are in the bin, the first "
                                     << othersInBin.front();
    EXPECT_GT(binned, 0) << "no file of the installation reached the bin";

    // No staging folder is left at the root of the drive.
    const HANDLE staging = FindFirstFileA("C:\\~Dellwyn staging *", &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, staging) << "a staging folder was left: " << found.cFileName;
    if (staging != INVALID_HANDLE_VALUE) FindClose(staging);

    int left = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) {
        left += GetFileAttributesA((AppFolder(folder) + "\\" + Numbered("f", file) + ".dat").c_str()) !=
                INVALID_FILE_ATTRIBUTES;
      }
    }
    std::cout << "recycling round " << round << ": " << swaps << " swaps, " << binned
              << " of the installation's files in the bin (all rounds), " << left << " of its "
              << kFolders * kFilesPerFolder << " files left" << std::endl;
  }
}

}  // namespace
}  // namespace dellwyn
