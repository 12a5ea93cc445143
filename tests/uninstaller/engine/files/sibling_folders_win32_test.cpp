// Many folders of one parent removed one after another: the walk keeps the parent's handle and
// listing across the removals and drops each removed folder from the listing. The removals must
// answer as a walk from the root taken anew for each would: a folder gone, made anew, swapped for
// a file or for a link between two removals, a folder that cannot be removed and the parent that
// holds it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../program/dellwyn_process.h"
#include "engine/files/file_machine_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::ActionLogLines;
using testing::DellwynProcess;
using testing::IsDirectory;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ReadTextFile;
using testing::RemoveTree;
using testing::ScratchDirectory;
using testing::TreeEntries;
using testing::WriteTextFile;

constexpr DWORD kStoppedOnLink = 681;  // ERROR_STOPPED_ON_SYMLINK, the machine's error for a link refused

std::string Numbered(const char* prefix, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%03d", prefix, n);
  return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class SiblingFolders : public ::testing::Test {
 protected:
  // `count` empty folders s000, s001, ... in a new folder of the scratch directory.
  std::string LayOutSiblings(const std::string& name, int count) {
    const std::string parent = scratch / name;
    MakeDirectory(parent);
    for (int i = 0; i < count; ++i) MakeDirectory(parent + "\\" + Numbered("s", i));
    return parent;
  }

  ScratchDirectory scratch;
};

// One machine removes a hundred folders of one parent in turn. The one that holds a user's file
// stays with the system's reason, and so does the parent while it holds that folder; the
// folders beside it go, a folder already removed is not there, and once the file is gone the
// folder and the parent go too. The folder beside the parent is never touched.
TEST_F(SiblingFolders, EachRemovalOfAParentsFoldersAnswersAsAWalkTakenAnew) {
  constexpr int kCount = 100;
  constexpr int kHeld = 50;
  const std::string parent = LayOutSiblings("Parent", kCount);
  const std::string beside = scratch / "Beside";
  MakeDirectory(beside);
  MakeDirectory(beside + "\\s001");
  const std::string userFile = parent + "\\" + Numbered("s", kHeld) + "\\mine.txt";
  MakeFile(userFile);

  Win32FileMachine machine;
  for (int i = 0; i < kCount; ++i) {
    const std::string folder = parent + "\\" + Numbered("s", i);
    SetLastError(0);
    const bool removed = machine.EraseDirectory(folder);
    const DWORD error = GetLastError();
    if (i == kHeld) {
      EXPECT_FALSE(removed) << folder;
      EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), error) << folder;
      EXPECT_TRUE(IsDirectory(folder));
    } else {
      EXPECT_TRUE(removed) << folder << ": error " << error;
      EXPECT_FALSE(Exists(folder)) << folder;
    }
  }
  EXPECT_EQ((std::vector<std::string>{Numbered("s", kHeld), Numbered("s", kHeld) + "\\mine.txt"}), TreeEntries(parent));

  // Asked again: the removed folder is not there (as a look-up of its name says), the held one
  // still holds the file, the parent still holds the held one.
  SetLastError(0);
  EXPECT_FALSE(machine.EraseDirectory(parent + "\\s001"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_FALSE(machine.EraseDirectory(parent + "\\" + Numbered("s", kHeld)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
  EXPECT_FALSE(machine.EraseDirectory(parent));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
  EXPECT_TRUE(IsDirectory(parent));

  ASSERT_TRUE(DeleteFileA(userFile.c_str()));
  EXPECT_TRUE(machine.EraseDirectory(parent + "\\" + Numbered("s", kHeld)));
  EXPECT_TRUE(machine.EraseDirectory(parent));
  EXPECT_FALSE(Exists(parent));
  EXPECT_EQ((std::vector<std::string>{"s001"}), TreeEntries(beside));
}

// Between the removal of one folder and the next, the next is changed behind the machine's back.
// Each case is answered as a walk taken anew would answer it, not as the listing kept from the
// first removal says; but a folder the machine identified from that listing is removed only while
// it is the folder identified (whatever judged it judged that one).
TEST_F(SiblingFolders, AFolderChangedBetweenTwoRemovalsIsTakenAsItIsNow) {
  struct Case {
    const char* change;
    void (*apply)(const std::string& folder);
    bool removed;
    DWORD error;      // when not removed
    bool folderLeft;  // a folder of that name is still there
    bool fileLeft;    // a file of that name is still there
    // The machine was asked what the folder is before the change, as a removal asks before it
    // judges a folder: the answer, from the kept listing, binds the removal to that folder.
    bool identifiedFirst = false;
  };
  const Case cases[] = {
      {"removed by someone else", [](const std::string& f) { RemoveDirectoryA(f.c_str()); }, false,
       ERROR_FILE_NOT_FOUND, false, false},
      {"made anew under the same name",
       [](const std::string& f) {
         RemoveDirectoryA(f.c_str());
         CreateDirectoryA(f.c_str(), nullptr);
       },
       true, 0, false, false},
      {"replaced by a file of the same name",
       [](const std::string& f) {
         RemoveDirectoryA(f.c_str());
         MakeFile(f);
       },
       false, ERROR_DIRECTORY, false, true},
      {"filled with a file", [](const std::string& f) { MakeFile(f + "\\new.txt"); }, false, ERROR_DIR_NOT_EMPTY,
       true, false},
      {"identified, then left as it was", [](const std::string&) {}, true, 0, false, false, true},
      {"identified, then made anew under the same name",
       [](const std::string& f) {
         RemoveDirectoryA(f.c_str());
         CreateDirectoryA(f.c_str(), nullptr);
       },
       false, ERROR_FILE_INVALID, true, false, true},
      {"identified, then removed by someone else", [](const std::string& f) { RemoveDirectoryA(f.c_str()); }, false,
       ERROR_FILE_NOT_FOUND, false, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string parent = LayOutSiblings("Changed" + std::to_string(n++), 3);
    Win32FileMachine machine;
    ASSERT_TRUE(machine.EraseDirectory(parent + "\\s000")) << c.change;
    const std::string next = parent + "\\s001";
    if (c.identifiedFirst) {
      // The listing's answer is the folder's own number, as an open by its path gives it.
      Win32FileMachine byPath;
      const std::optional<FileIdentity> listed = machine.IdentifyWithoutVolume(next);
      const std::optional<FileIdentity> opened = byPath.IdentifyWithoutVolume(next);
      ASSERT_TRUE(listed && opened) << c.change;
      EXPECT_EQ(opened->file, listed->file) << c.change;
      EXPECT_TRUE(listed->directory && !listed->link) << c.change;
    }
    c.apply(next);
    SetLastError(0);
    const bool removed = machine.EraseDirectory(next);
    const DWORD error = GetLastError();
    EXPECT_EQ(c.removed, removed) << c.change;
    if (!c.removed) {
      EXPECT_EQ(c.error, error) << c.change;
    }
    EXPECT_EQ(c.folderLeft, IsDirectory(next)) << c.change;
    EXPECT_EQ(c.fileLeft, Exists(next) && !IsDirectory(next)) << c.change;
    // The folder after it goes whatever happened to this one.
    EXPECT_TRUE(machine.EraseDirectory(parent + "\\s002")) << c.change;
    EXPECT_FALSE(Exists(parent + "\\s002")) << c.change;
  }
}

// The racer of with-link-racer swaps a folder for a link between two steps of the test, on
// request: the folder is renamed aside and a link to another program's empty folder takes its
// name. A removal that followed the link would take that folder.
class SwappedBetweenRemovals : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* fixture = std::getenv("DELLWYN_RACE_FIXTURE");
    if (!fixture) GTEST_SKIP() << "DELLWYN_RACE_FIXTURE names no racing fixture";
    root_ = fixture;
    RemoveTree(Folder("single"));
    MakeDirectory(Folder("single"));
    MakeDirectory(Folder("single\\P"));
    for (int i = 0; i < 6; ++i) MakeDirectory(Folder("single\\P\\" + Numbered("s", i)));
    // The other program's folders, empty: what a link in the installation leads to.
    MakeDirectory(Folder("single\\victim"));
    MakeDirectory(Folder("single\\victim\\s001"));
    MakeDirectory(Folder("single\\victimparent"));
    MakeDirectory(Folder("single\\victimparent\\s004"));
  }
  void TearDown() override {
    if (!root_.empty()) RemoveTree(Folder("single"));
  }

  std::string Folder(const std::string& relative) const { return root_ + "\\" + relative; }

  // Asks the racer to put a link with the text `link` in the place of `folder` (relative to the
  // fixture, with forward slashes) and waits until it has.
  void Swap(const std::string& folder, const std::string& link) { Ask("swap", folder + "\n" + link + "\n", true); }
  void Unswap(const std::string& folder) { Ask("unswap", folder + "\n", false); }

 private:
  void Ask(const std::string& request, const std::string& text, bool swappedAfter) {
    WriteTextFile(Folder(request + ".tmp"), text);
    ASSERT_TRUE(MoveFileA(Folder(request + ".tmp").c_str(), Folder(request).c_str()));
    for (int waited = 0; waited < 10000; waited += 10) {
      if (!Exists(Folder(request)) && Exists(Folder("swapped")) == swappedAfter) return;
      Sleep(10);
    }
    FAIL() << "the racer did not answer " << request << " " << text;
  }

  std::string root_;
};

TEST_F(SwappedBetweenRemovals, AFolderSwappedForALinkIsRefusedAndWhatTheLinkLeadsToStays) {
  Win32FileMachine machine;
  const std::string parent = Folder("single\\P");
  ASSERT_TRUE(machine.EraseDirectory(parent + "\\s000"));
  Swap("single/P/s001", "../victim/s001");
  SetLastError(0);
  EXPECT_FALSE(machine.EraseDirectory(parent + "\\s001"));
  EXPECT_EQ(kStoppedOnLink, GetLastError());
  EXPECT_TRUE(IsDirectory(Folder("single\\victim\\s001")));
  EXPECT_TRUE(IsDirectory(parent + "\\.s001.held"));
  // The folders beside it still go.
  EXPECT_TRUE(machine.EraseDirectory(parent + "\\s002"));
  EXPECT_FALSE(Exists(parent + "\\s002"));
  Unswap("single/P/s001");
  EXPECT_TRUE(machine.EraseDirectory(parent + "\\s001"));
  EXPECT_FALSE(Exists(parent + "\\s001"));
  EXPECT_TRUE(IsDirectory(Folder("single\\victim\\s001")));
}

// The parent itself swapped for a link to another program's folder that holds a folder of the
// same name: nothing there is touched. (The kept handle names the parent that was checked; what
// happens to the installation's own folder inside it is the system's: Windows removes it through
// the handle, Wine checks at the close that its path still leads to it and leaves it.)
TEST_F(SwappedBetweenRemovals, WhenTheParentIsSwappedForALinkNothingItLeadsToIsTouched) {
  Win32FileMachine machine;
  const std::string parent = Folder("single\\P");
  ASSERT_TRUE(machine.EraseDirectory(parent + "\\s003"));
  Swap("single/P", "victimparent");
  machine.EraseDirectory(parent + "\\s004");
  EXPECT_TRUE(IsDirectory(Folder("single\\victimparent\\s004")));
  EXPECT_TRUE(IsDirectory(Folder("single\\.P.held")));
  Unswap("single/P");
  EXPECT_TRUE(IsDirectory(Folder("single\\victimparent\\s004")));
  // A walk taken now goes through the parent put back.
  Win32FileMachine fresh;
  EXPECT_TRUE(fresh.EraseDirectory(parent + "\\s005"));
  EXPECT_FALSE(Exists(parent + "\\s005"));
}

// The whole program on an installation of many folders side by side, some empty, some with
// files and folders of their own, one holding a file of the user's; beside them folders and
// files the log does not name. Everything the log made goes but the held folder and the
// installation's folder that holds it (empty folders below a folder the log made go with it, as
// ever); every canary stays; the action log says once of each folder that it was removed.
TEST_F(SiblingFolders, DellwynRemovesManyFoldersOfOneParentAndKeepsEveryCanary) {
  constexpr int kEmpty = 300;
  constexpr int kWithFiles = 20;
  const std::string top = scratch / "App";
  const std::string held = top + "\\held";
  MakeDirectory(top);
  std::string log = "*** 1\r\nTitle: Sibling Folders\r\nMade Dir: " + top + "\\\r\n";
  std::vector<std::string> madeFolders;
  for (int i = 0; i < kEmpty; ++i) {
    madeFolders.push_back(top + "\\" + Numbered("e", i));
    MakeDirectory(madeFolders.back());
    log += "Made Dir: " + madeFolders.back() + "\\\r\n";
  }
  std::vector<std::string> installedFiles;
  for (int i = 0; i < kWithFiles; ++i) {
    const std::string folder = top + "\\" + Numbered("w", i);
    madeFolders.push_back(folder);
    madeFolders.push_back(folder + "\\nested");
    MakeDirectory(folder);
    MakeDirectory(folder + "\\nested");
    log += "Made Dir: " + folder + "\\\r\nMade Dir: " + folder + "\\nested\\\r\n";
    for (const std::string& file : {folder + "\\a.dat", folder + "\\b.dat", folder + "\\nested\\c.dat"}) {
      WriteTextFile(file, "installed");
      installedFiles.push_back(file);
      log += "File Copy: " + file + "\r\n";
    }
  }
  MakeDirectory(held);
  log += "Made Dir: " + held + "\\\r\n";
  // The canaries: the user's file in a folder of the installation, a folder with a file among
  // the installation's that the log does not name, and beside the installation an empty folder
  // and a folder with a file.
  const std::string canaryFiles[] = {held + "\\mine.txt", top + "\\user\\notes.txt", scratch / "Other\\keep.txt"};
  const std::string canaryFolders[] = {top + "\\user", scratch / "Other", scratch / "OtherEmpty"};
  for (const std::string& folder : canaryFolders) MakeDirectory(folder);
  for (const std::string& file : canaryFiles) WriteTextFile(file, "canary");
  const std::string logPath = top + "\\INSTALL.LOG";
  WriteTextFile(logPath, log);
  const std::string actions = scratch / "Other\\actions.txt";

  DellwynProcess dellwyn("/S /L\"" + actions + "\" \"" + logPath + "\"");
  ASSERT_TRUE(dellwyn.WaitForEveryProgramStarted(300000)) << dellwyn.StillRunning();

  for (const std::string& folder : madeFolders) EXPECT_FALSE(Exists(folder)) << folder;
  for (const std::string& file : installedFiles) EXPECT_FALSE(Exists(file)) << file;
  EXPECT_TRUE(IsDirectory(held));
  EXPECT_TRUE(IsDirectory(top));
  for (const std::string& folder : canaryFolders) EXPECT_TRUE(IsDirectory(folder)) << folder;
  for (const std::string& file : canaryFiles) EXPECT_EQ("canary", ReadTextFile(file)) << file;

  const std::vector<std::string> lines = ActionLogLines(actions);
  const auto count = [&lines](const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&part](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  for (const std::string& folder : madeFolders) {
    EXPECT_EQ(1, count(" | remove directory | " + folder + " | done")) << folder;
  }
  for (const std::string& folder : {held, top}) {
    EXPECT_LE(1, count(" | remove directory | " + folder + " | failed")) << folder;
    EXPECT_EQ(0, count(" | remove directory | " + folder + " | done")) << folder;
  }
}

}  // namespace
}  // namespace dellwyn
