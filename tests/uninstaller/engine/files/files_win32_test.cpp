// Directories removed when empty and files deleted at the next start of Windows, against real
// directories and the real registry under Wine.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../../program/dellwyn_process.h"
#include "engine/files/file_machine_win32.h"
#include "engine/files/handle_walk_win32.h"
#include "engine/trust/log_trust_win32.h"
#include "engine/system/owned_handle_win32.h"
#include "engine/run/core/run_progress.h"
#include "scratch_directory_win32.h"
#include "test_file_removal.h"
#include "engine/files/files_win32.h"
#include "engine/files/handle_walk_win32.h"
#include "fake_recording_file_machine.h"

namespace dellwyn {
namespace {

using testing::IsDirectory;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::SystemShortPath;
using testing::TreeEntries;

class EmptyDirTree : public ::testing::Test {
 protected:
  ScratchDirectory scratch;
  SystemFacts facts = NtFacts();
};

TEST_F(EmptyDirTree, RemovesEmptyDirectoriesAndKeepsEveryFile) {
  const std::string top = scratch / "App";
  MakeDirectory(top);
  MakeDirectory(top + "\\Empty");
  MakeDirectory(top + "\\Empty\\Deeper");
  MakeDirectory(top + "\\Data");
  MakeFile(top + "\\Data\\notes.txt");
  RemoveEmptyDirTree(top, facts);
  EXPECT_EQ((std::vector<std::string>{"Data", "Data\\notes.txt"}), TreeEntries(top));

  DeleteFileA((top + "\\Data\\notes.txt").c_str());
  RemoveEmptyDirTree(top, facts);
  EXPECT_FALSE(IsDirectory(top));
}

TEST_F(EmptyDirTree, LeavesTheDirectoryAboveProgramFilesAlone) {
  const std::string parent = scratch / "Parent";
  MakeDirectory(parent);
  MakeDirectory(parent + "\\Empty");
  facts.programFilesParent = parent;
  RemoveEmptyDirTree(parent, facts);
  EXPECT_TRUE(IsDirectory(parent + "\\Empty"));
  // In another letter case, or in short form, it is still the same directory.
  std::string upper = parent;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  RemoveEmptyDirTree(upper, facts);
  RemoveEmptyDirTree(SystemShortPath(parent) + "\\", facts);
  EXPECT_TRUE(IsDirectory(parent + "\\Empty"));
}

TEST_F(EmptyDirTree, ARemovedDirectoryMayHaveBeenReadOnly) {
  const std::string top = scratch / "ReadOnly";
  MakeDirectory(top);
  SetFileAttributesA(top.c_str(), FILE_ATTRIBUTE_READONLY);
  Win32FileMachine machine;
  TestFileRemoval removal(machine, false, facts);
  EXPECT_EQ(0, removal.RemoveEmptyDir(top));
  EXPECT_FALSE(IsDirectory(top));
  EXPECT_EQ(1, removal.RemoveEmptyDir(top));
}

// An empty folder goes in one step; one that its attributes keep, or that is not empty, goes
// the long way, and only what is empty goes at all.
TEST_F(EmptyDirTree, EmptyFoldersGoWhateverTheirAttributesAndFullOnesStay) {
  const std::string top = scratch / "Mixed";
  MakeDirectory(top);
  for (const char* folder : {"Plain", "ReadOnly", "Hidden", "Full", "Full\\Inner", "Nested", "Nested\\Empty"}) {
    MakeDirectory(top + "\\" + folder);
  }
  ASSERT_TRUE(SetFileAttributesA((top + "\\ReadOnly").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesA((top + "\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  MakeFile(top + "\\Full\\keep.txt");
  Win32FileMachine machine;
  {
    TestFileRemoval removal(machine, false, facts);
    removal.RemoveDirTree(top, false);
  }
  EXPECT_EQ((std::vector<std::string>{"Full", "Full\\keep.txt"}), TreeEntries(top));
  ASSERT_TRUE(DeleteFileA((top + "\\Full\\keep.txt").c_str()));
  {
    TestFileRemoval removal(machine, false, facts);
    removal.RemoveDirTree(top, false);
  }
  EXPECT_FALSE(IsDirectory(top));
}

// Files of several folders deleted in turn, each record in another folder than the one before:
// each folder is walked to and listed once, and still every file goes as its folder holds it at
// that moment: one replaced since the listing, one made since, one another program deleted, one
// named twice.
TEST(FoldersVisitedInTurn, EachFileGoesAsItsFolderHoldsItThen) {
  ScratchDirectory scratch;
  const std::string top = scratch / "Turns";
  MakeDirectory(top);
  const auto folder = [&](int f) { return top + "\\F" + std::to_string(f); };
  const auto file = [&](int f, int i) { return folder(f) + "\\a" + std::to_string(i) + ".txt"; };
  for (int f = 0; f < 4; ++f) {
    MakeDirectory(folder(f));
    MakeFile(folder(f) + "\\keep.txt");
    for (int i = 0; i < 6; ++i) MakeFile(file(f, i));
  }
  Win32FileMachine machine;
  for (int f = 0; f < 4; ++f) EXPECT_EQ(FileErasure::kErased, machine.EraseFile(file(f, 0))) << file(f, 0);

  ASSERT_TRUE(DeleteFileA(file(1, 3).c_str()));
  MakeFile(file(1, 3));  // the same name, another file
  MakeFile(folder(2) + "\\new.txt");
  ASSERT_TRUE(DeleteFileA(file(2, 4).c_str()));

  for (int i = 1; i < 6; ++i) {
    for (int f = 0; f < 4; ++f) {
      const FileErasure expected = f == 2 && i == 4 ? FileErasure::kMissing : FileErasure::kErased;
      EXPECT_EQ(expected, machine.EraseFile(file(f, i))) << file(f, i);
    }
  }
  EXPECT_EQ(FileErasure::kErased, machine.EraseFile(folder(2) + "\\new.txt"));
  EXPECT_EQ(FileErasure::kMissing, machine.EraseFile(file(0, 0)));

  EXPECT_EQ((std::vector<std::string>{"F0", "F0\\keep.txt", "F1", "F1\\keep.txt", "F2", "F2\\keep.txt", "F3",
                                      "F3\\keep.txt"}),
            TreeEntries(top));
  // No folder is held open by the machine once folders go: each goes at once, and so does
  // their parent.
  for (const char* left : {"F0\\keep.txt", "F1\\keep.txt", "F2\\keep.txt", "F3\\keep.txt"}) {
    EXPECT_EQ(FileErasure::kErased, machine.EraseFile(top + "\\" + left)) << left;
  }
  for (const char* name : {"F0", "F1", "F2", "F3"}) {
    EXPECT_TRUE(machine.EraseDirectory(top + "\\" + name)) << name;
  }
  EXPECT_TRUE(machine.EraseDirectory(top));
}

constexpr char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";

// The system's list of renames for the next start, as NUL-separated texts.
std::vector<std::string> PendingRenames() {
  HKEY key;
  std::vector<std::string> entries;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return entries;
  }
  DWORD size = 0;
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                     &size);
    for (std::size_t at = 0; at < data.size();) {
      const std::size_t end = data.find('\0', at);
      entries.push_back(data.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  RegCloseKey(key);
  return entries;
}

// Keeps the system's list of renames as it was before the test.
class PendingRenamesKept {
 public:
  PendingRenamesKept() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExA(key, kValue, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
      data_.assign(size, '\0');
      existed_ = RegQueryValueExA(key, kValue, nullptr, &type_, reinterpret_cast<BYTE*>(data_.data()), &size) ==
                 ERROR_SUCCESS;
    }
    RegCloseKey(key);
  }
  ~PendingRenamesKept() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (existed_) {
      RegSetValueExA(key, kValue, 0, type_, reinterpret_cast<const BYTE*>(data_.data()),
                     static_cast<DWORD>(data_.size()));
    } else {
      RegDeleteValueA(key, kValue);
    }
    RegCloseKey(key);
  }

 private:
  static constexpr const char* kValue = "PendingFileRenameOperations";
  std::string data_;
  DWORD type_ = REG_MULTI_SZ;
  bool existed_ = false;
};

TEST(DeleteAtRestart, OnTheNtFamilyTheSystemDeletesTheFileAtItsNextStart) {
  PendingRenamesKept kept;
  ScratchDirectory scratch;
  const std::string file = scratch / "QRV1A2B.EXE";
  MakeFile(file);
  DeleteAtRestart(file);
  const std::vector<std::string> pending = PendingRenames();
  bool found = false;
  for (std::size_t i = 0; i + 1 < pending.size(); ++i) {
    // A deletion is the file's name followed by an empty new name.
    if (pending[i].find("QRV1A2B.EXE") != std::string::npos && pending[i].find(scratch.path().substr(3)) !=
        std::string::npos && pending[i + 1].empty()) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// A file held open by the test for reading only: the system refuses to delete or overwrite it.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  bool held() const { return static_cast<bool>(handle_); }

 private:
  OwnedHandle handle_;
};

// The real file system with a scratch folder standing in for the Windows directory, so that
// WININIT.INI and the Windows directory's refusal can be seen without touching the real one.
class ScratchWindowsMachine : public Win32FileMachine {
 public:
  explicit ScratchWindowsMachine(std::string windows) : windows_(std::move(windows)) {}
  std::string WindowsDirectory() override { return windows_; }

 private:
  std::string windows_;
};

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string FileText(const std::string& path) {
  Win32FileMachine machine;
  return machine.ReadFile(path).value_or("<missing>");
}

// True when the pending renames hold `from` (in any prefix form) followed by `to`.
bool IsPending(const std::string& from, const std::string& to) {
  const std::vector<std::string> pending = PendingRenames();
  for (std::size_t i = 0; i + 1 < pending.size(); ++i) {
    const std::string& name = pending[i];
    const std::string& next = pending[i + 1];
    const bool nameMatches = name.size() >= from.size() && name.compare(name.size() - from.size(), from.size(), from) == 0;
    const bool nextMatches = to.empty() ? next.empty()
                                        : next.size() >= to.size() && next.compare(next.size() - to.size(), to.size(), to) == 0;
    if (nameMatches && nextMatches) return true;
  }
  return false;
}

class InUseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = scratch / "Windows";
    MakeDirectory(windows);
  }

  PendingRenamesKept kept;
  ScratchDirectory scratch;
  std::string windows;
  SystemFacts facts = NtFacts();
};

TEST_F(InUseFiles, OnTheNtFamilyAFileInUseIsScheduledOnlyWhenTheLogAllowsIt) {
  const std::string file = scratch / "IN USE.DLL";
  MakeFile(file);
  HeldOpen held(file);
  ASSERT_TRUE(held.held());
  Win32FileMachine machine;
  TestFileRemoval keepsFilesInUse(machine, false, facts);
  EXPECT_EQ(1, keepsFilesInUse.DeleteOrSchedule(file));
  EXPECT_FALSE(IsPending(testing::LastComponent(file), ""));
  TestFileRemoval deletesFilesInUse(machine, true, facts);
  EXPECT_EQ(1, deletesFilesInUse.DeleteOrSchedule(file));
  EXPECT_TRUE(IsPending(testing::LastComponent(file), ""));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str()));
  // A deletion at the next start does not make that start necessary.
  EXPECT_FALSE(deletesFilesInUse.outcome.restartRequested);
  EXPECT_TRUE(deletesFilesInUse.outcome.workAwaitsRestart);
}

// Of the attributes only read-only stands in the way of a deletion. Files go whatever their
// attributes; one held open keeps none of read-only, hidden and system and is scheduled once.
TEST_F(InUseFiles, FilesGoWhateverTheirAttributesAndOneInUseIsScheduledOnce) {
  const struct {
    const char* name;
    DWORD attributes;
  } kinds[] = {{"PLAIN.DLL", FILE_ATTRIBUTE_NORMAL},
               {"READONLY.DLL", FILE_ATTRIBUTE_READONLY},
               {"HIDDEN.DLL", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
               {"EVERY.DLL", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}};
  const std::string canary = scratch / "CANARY.DLL";
  MakeFile(canary);
  Win32FileMachine machine;
  TestFileRemoval removal(machine, true, facts);
  for (const auto& kind : kinds) {
    const std::string file = scratch / kind.name;
    MakeFile(file);
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), kind.attributes));
    EXPECT_EQ(1, removal.RemoveLoggedFile(file, "", false));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str())) << kind.name;
    EXPECT_FALSE(IsPending(kind.name, "")) << kind.name;
  }
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(canary.c_str()));

  const std::string held = scratch / "HELD.DLL";
  MakeFile(held);
  ASSERT_TRUE(SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  {
    HeldOpen open(held);
    ASSERT_TRUE(open.held());
    removal.RemoveLoggedFile(held, "", false);
  }
  const DWORD left = GetFileAttributesA(held.c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, left);
  EXPECT_EQ(0u, left & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  const std::vector<std::string> pending = PendingRenames();
  EXPECT_EQ(1, std::count_if(pending.begin(), pending.end(), [](const std::string& name) {
              return name.size() >= 8 && name.compare(name.size() - 8, 8, "HELD.DLL") == 0;
            }));
  EXPECT_TRUE(IsPending("HELD.DLL", ""));
}

TEST_F(InUseFiles, OnWindows9xWininitIsCreatedWithItsSectionThenAppended) {
  facts.platform.family = kOtherWindows;
  const std::string first = scratch / "First Library.DLL";
  const std::string second = scratch / "SECOND.DLL";
  MakeFile(first);
  MakeFile(second);
  HeldOpen heldFirst(first);
  HeldOpen heldSecond(second);
  ScratchWindowsMachine machine(windows);
  TestFileRemoval removal(machine, true, facts);
  removal.DeleteOrSchedule(first);
  EXPECT_EQ("[rename]\r\nNUL=" + SystemShortPath(first) + "\r\n", FileText(windows + "\\WININIT.INI"));
  removal.DeleteOrSchedule(second);
  EXPECT_EQ("[rename]\r\nNUL=" + SystemShortPath(first) + "\r\nNUL=" + SystemShortPath(second) + "\r\n",
            FileText(windows + "\\WININIT.INI"));
}

TEST_F(InUseFiles, ABackupOverAFileInUseReplacesItAtTheNextStart) {
  const std::string installed = scratch / "SHARED.DLL";
  const std::string backup = scratch / "SHARED.BAK";
  WriteText(installed, "installed");
  WriteText(backup, "before");
  MakeFile(scratch / "~QRU0000.TMP");
  HeldOpen held(installed);
  Win32FileMachine machine;
  TestFileRemoval removal(machine, false, facts);
  removal.RestoreBackup(backup, installed);
  EXPECT_TRUE(removal.outcome.restartRequested);
  EXPECT_EQ("before", FileText(scratch / "~QRU0001.TMP"));
  EXPECT_EQ("", FileText(scratch / "~QRU0000.TMP"));
  EXPECT_EQ("installed", FileText(installed));
  EXPECT_EQ("<missing>", FileText(backup));
  EXPECT_TRUE(IsPending("SHARED.DLL", ""));
  EXPECT_TRUE(IsPending("~QRU0001.TMP", "SHARED.DLL"));
}

TEST_F(InUseFiles, OnWindows9xTheReplacementIsWrittenToWininit) {
  facts.platform.family = kOtherWindows;
  const std::string installed = scratch / "SHARED.DLL";
  const std::string backup = scratch / "SHARED.BAK";
  WriteText(installed, "installed");
  WriteText(backup, "before");
  HeldOpen held(installed);
  ScratchWindowsMachine machine(windows);
  TestFileRemoval(machine, false, facts).RestoreBackup(backup, installed);
  char value[MAX_PATH] = "";
  GetPrivateProfileStringA("rename", SystemShortPath(installed).c_str(), "", value, sizeof value,
                           (windows + "\\WININIT.INI").c_str());
  EXPECT_EQ(SystemShortPath(scratch / "~QRU0000.TMP"), value);
}

// Known by its long name or its short one, whichever the log spells.
TEST_F(InUseFiles, TheUninstallersOwnFileIsNeverScheduled) {
  for (const char* name : {"UNINST.EXE", "Demo Writer Uninstaller.exe"}) {
    const std::string self = scratch / name;
    MakeFile(self);
    HeldOpen held(self);
    for (const std::string& spelled : {SystemShortPath(self), self}) {
      facts.selfPath = self;
      Win32FileMachine machine;
      TestFileRemoval removal(machine, true, facts);
      EXPECT_EQ(1, removal.DeleteOrSchedule(spelled)) << spelled;
      EXPECT_TRUE(removal.outcome.ownFileDeleted) << spelled;
      const std::string shortPath = SystemShortPath(self);
      EXPECT_FALSE(IsPending(name, "") || IsPending(shortPath.substr(shortPath.rfind('\\') + 1), "")) << spelled;
    }
  }
}

TEST_F(InUseFiles, WildcardRecordsTakeTheFilesOfAnApplicationButNothingOfTheWindowsDirectory) {
  const std::string app = scratch / "App";
  MakeDirectory(app);
  MakeDirectory(app + "\\Sub");
  MakeFile(app + "\\A.EXE");
  MakeFile(app + "\\B.HLP");
  MakeFile(app + "\\B.GID");
  MakeFile(app + "\\Sub\\KEEP.DAT");
  MakeFile(windows + "\\CANARY.DLL");
  ScratchWindowsMachine machine(windows);
  TestFileRemoval removal(machine, false, facts);
  EXPECT_EQ(0, removal.RemoveLoggedFile(windows + "\\*.*", "", false));
  EXPECT_EQ(0, removal.RemoveLoggedFile(SystemShortPath(windows) + "\\*.DLL", "", false));
  EXPECT_EQ((std::vector<std::string>{"CANARY.DLL"}), TreeEntries(windows));
  EXPECT_EQ(1, removal.RemoveLoggedFile(app + "\\*.*", "", false));
  EXPECT_EQ((std::vector<std::string>{"Sub", "Sub\\KEEP.DAT"}), TreeEntries(app));
}

TEST_F(InUseFiles, ADirectoryTreeWithAPatternTakesThatExtensionAllTheWayDown) {
  const std::string help = scratch / "Help";
  for (const char* directory : {"", "\\De", "\\.cache"}) MakeDirectory(help + directory);
  for (const char* file : {"\\A.HLP", "\\A.TXT", "\\De\\B.HLP", "\\.cache\\C.HLP"}) MakeFile(help + file);
  Win32FileMachine machine;
  TestFileRemoval(machine, false, facts).RemoveDirTree(help + "\\*.HLP", true);
  EXPECT_EQ((std::vector<std::string>{".cache", ".cache\\C.HLP", "A.TXT"}), TreeEntries(help));
}

TEST(ProtectedFolders, NoneOfTheMachinesOwnFoldersIsEverTouched) {
  Win32FileMachine real;
  const std::vector<std::string> folders = real.ProtectedDirectories();
  ASSERT_FALSE(folders.empty());
  for (std::string folder : folders) {
    // Only what the removal would do is written down: nothing on the machine changes.
    FakeRecordingFileMachine recording(real);
    TestFileRemoval removal(recording, true);
    removal.RemoveDirTree(folder, true);
    removal.RemoveDirTree(folder + "\\", true);
    EXPECT_EQ(0, removal.RemoveLoggedFile(folder + (folder.back() == '\\' ? "" : "\\") + "*.*", "", false)) << folder;
    EXPECT_TRUE(recording.Changes().empty()) << folder << ": " << recording.Changes().front();
  }
}

// Two spellings name the same directory exactly when the system opens the same directory
// for both; a directory differs from its parent and from a file beside it.
TEST(Identity, EverySpellingOfADirectoryIsTheSameDirectory) {
  ScratchDirectory scratch;
  const std::string folder = scratch / "Long Folder Name";
  MakeDirectory(folder);
  MakeDirectory(folder + "\\Sub");
  MakeFile(folder + "\\file.txt");
  Win32FileMachine machine;
  const std::optional<FileIdentity> identity = machine.Identify(folder);
  ASSERT_TRUE(identity);
  EXPECT_TRUE(identity->directory);
  EXPECT_FALSE(identity->link);
  std::string upper = folder;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::string slashes = folder;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string spellings[] = {SystemShortPath(folder), upper, folder + "\\", folder + ".", folder + "\\.",
                                   folder + "\\Sub\\..", scratch / "Sub\\..\\Long Folder Name", slashes,
                                   scratch.path() + "\\\\Long Folder Name", "\\\\?\\" + folder};
  for (const std::string& spelling : spellings) {
    const std::optional<FileIdentity> other = machine.Identify(spelling);
    ASSERT_TRUE(other) << spelling;
    EXPECT_TRUE(other->SameAs(*identity)) << spelling;
  }
  const std::optional<FileIdentity> parent = machine.Identify(scratch.path());
  const std::optional<FileIdentity> file = machine.Identify(folder + "\\file.txt");
  ASSERT_TRUE(parent && file);
  EXPECT_FALSE(parent->SameAs(*identity));
  EXPECT_FALSE(file->SameAs(*identity));
  EXPECT_FALSE(file->directory);
  EXPECT_FALSE(machine.Identify(folder + "\\missing"));
}

TEST(Identity, AFileInUseIsIdentifiedAllTheSame) {
  ScratchDirectory scratch;
  const std::string file = scratch / "HELD.DLL";
  MakeFile(file);
  const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  Win32FileMachine machine;
  EXPECT_TRUE(machine.Identify(file));
  CloseHandle(held);
}

TEST(Erasure, EachFailureSaysWhy) {
  ScratchDirectory scratch;
  MakeFile(scratch / "free.txt");
  MakeFile(scratch / "readonly.txt");
  ASSERT_TRUE(SetFileAttributesA((scratch / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  MakeFile(scratch / "held.txt");
  MakeDirectory(scratch / "folder");
  const HANDLE held = CreateFileA((scratch / "held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  Win32FileMachine machine;
  EXPECT_EQ(FileErasure::kErased, machine.EraseFile(scratch / "free.txt"));
  EXPECT_EQ(FileErasure::kMissing, machine.EraseFile(scratch / "free.txt"));
  EXPECT_EQ(FileErasure::kMissing, machine.EraseFile(scratch / "nowhere\\file.txt"));
  EXPECT_EQ(FileErasure::kDenied, machine.EraseFile(scratch / "readonly.txt"));
  EXPECT_EQ(FileErasure::kInUse, machine.EraseFile(scratch / "held.txt"));
  EXPECT_EQ(FileErasure::kIsDirectory, machine.EraseFile(scratch / "folder"));
  EXPECT_TRUE(IsDirectory(scratch / "folder"));
  CloseHandle(held);
  SetFileAttributesA((scratch / "readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Attributes, AFileOrAFolderReadOnlyIsMadeNormal) {
  ScratchDirectory scratch;
  MakeFile(scratch / "file.txt");
  MakeDirectory(scratch / "folder");
  Win32FileMachine machine;
  for (const std::string& path : {scratch / "file.txt", scratch / "folder"}) {
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) << path;
    EXPECT_TRUE(machine.SetNormalAttributes(path)) << path;
    EXPECT_FALSE(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) << path;
  }
  EXPECT_FALSE(machine.SetNormalAttributes(scratch / "missing.txt"));
}

TEST(CopyToNewFile, ANameTakenIsNeverWrittenOver) {
  ScratchDirectory scratch;
  WriteText(scratch / "backup.dll", "before");
  WriteText(scratch / "~QRU0000.TMP", "someone else's");
  Win32FileMachine machine;
  EXPECT_EQ(NewFileCopy::kNameTaken, machine.CopyToNewFile(scratch / "backup.dll", scratch / "~QRU0000.TMP"));
  EXPECT_EQ("someone else's", FileText(scratch / "~QRU0000.TMP"));
  EXPECT_EQ(NewFileCopy::kCopied, machine.CopyToNewFile(scratch / "backup.dll", scratch / "~QRU0001.TMP"));
  EXPECT_EQ("before", FileText(scratch / "~QRU0001.TMP"));
  EXPECT_EQ(NewFileCopy::kFailed, machine.CopyToNewFile(scratch / "missing.dll", scratch / "~QRU0002.TMP"));
}

// A user may make the installed file a hard link to a file of the system before the backup
// comes back, or make the backup one to a file that is not theirs to read.
TEST(RestoreWithoutWritingThrough, AHardLinkInPlaceOfTheInstalledFileIsReplacedNotWrittenThrough) {
  ScratchDirectory scratch;
  WriteText(scratch / "system.dll", "the system's own");
  ASSERT_TRUE(CreateHardLinkA((scratch / "installed.dll").c_str(), (scratch / "system.dll").c_str(), nullptr));
  WriteText(scratch / "backup.dll", "the backup");
  Win32FileMachine machine;
  EXPECT_TRUE(machine.CopyOver(scratch / "backup.dll", scratch / "installed.dll"));
  EXPECT_EQ("the backup", FileText(scratch / "installed.dll"));
  EXPECT_EQ("the system's own", FileText(scratch / "system.dll"));
  // Nothing of the copy is left beside it.
  EXPECT_EQ((std::vector<std::string>{"backup.dll", "installed.dll", "system.dll"}), TreeEntries(scratch.path()));
}

TEST(RestoreWithoutWritingThrough, ABackupWithAnotherNameIsNeitherCopiedOverNorToANewFile) {
  ScratchDirectory scratch;
  WriteText(scratch / "secret.doc", "someone else's");
  ASSERT_TRUE(CreateHardLinkA((scratch / "backup.dll").c_str(), (scratch / "secret.doc").c_str(), nullptr));
  WriteText(scratch / "installed.dll", "installed");
  Win32FileMachine machine;
  EXPECT_FALSE(machine.CopyOver(scratch / "backup.dll", scratch / "installed.dll"));
  EXPECT_EQ("installed", FileText(scratch / "installed.dll"));
  EXPECT_EQ(NewFileCopy::kFailed, machine.CopyToNewFile(scratch / "backup.dll", scratch / "~QRU0000.TMP"));
  EXPECT_EQ((std::vector<std::string>{"backup.dll", "installed.dll", "secret.doc"}), TreeEntries(scratch.path()));
}

TEST(RestoreWithoutWritingThrough, TheCopyCarriesTheBackupsTimesAndAFailedOneLeavesNothing) {
  ScratchDirectory scratch;
  WriteText(scratch / "backup.dll", "the backup");
  const HANDLE backup = CreateFileA((scratch / "backup.dll").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, backup);
  FILETIME written{};
  written.dwHighDateTime = 0x01c00000;  // 1997
  ASSERT_TRUE(SetFileTime(backup, nullptr, nullptr, &written));
  CloseHandle(backup);
  WriteText(scratch / "installed.dll", "installed");
  Win32FileMachine machine;
  ASSERT_TRUE(machine.CopyOver(scratch / "backup.dll", scratch / "installed.dll"));
  WIN32_FILE_ATTRIBUTE_DATA copied{};
  ASSERT_TRUE(GetFileAttributesExA((scratch / "installed.dll").c_str(), GetFileExInfoStandard, &copied));
  EXPECT_EQ(written.dwHighDateTime, copied.ftLastWriteTime.dwHighDateTime);
  // Into a folder that is not there, nothing is made and the copy fails.
  EXPECT_FALSE(machine.CopyOver(scratch / "backup.dll", scratch / "nowhere\\installed.dll"));
  EXPECT_EQ((std::vector<std::string>{"backup.dll", "installed.dll"}), TreeEntries(scratch.path()));
}

TEST_F(InUseFiles, ARollbackWhoseBackupIsMissingOrADirectoryKeepsTheInstalledFile) {
  const std::string installed = scratch / "SHARED.DLL";
  WriteText(installed, "installed");
  MakeDirectory(scratch / "BACKUP.DIR");
  MakeFile(scratch / "BACKUP.DIR\\CANARY.TXT");
  Win32FileMachine machine;
  TestFileRemoval removal(machine, true, facts);
  for (const std::string& backup : {scratch / "MISSING.BAK", scratch / "BACKUP.DIR"}) {
    EXPECT_EQ(1, removal.RemoveLoggedFile(installed, backup, true)) << backup;
    EXPECT_EQ("installed", FileText(installed)) << backup;
  }
  EXPECT_EQ((std::vector<std::string>{"CANARY.TXT"}), TreeEntries(scratch / "BACKUP.DIR"));
  EXPECT_FALSE(IsPending("SHARED.DLL", ""));
  EXPECT_FALSE(removal.outcome.restartRequested);
}

// A scratch folder standing in for Windows, with a folder below it, and an application
// folder beside it; every spelling of the first two is refused.
class HostileSpellings : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = scratch / "Windows";
    MakeDirectory(windows);
    MakeDirectory(windows + "\\Fonts");
    MakeDirectory(scratch / "App");
    for (const std::string& folder : {windows, windows + "\\Fonts"}) {
      MakeFile(folder + "\\CANARY.TXT");
      MakeDirectory(folder + "\\CANARY");
    }
  }
  ScratchDirectory scratch;
  std::string windows;
  SystemFacts facts = NtFacts();
};

TEST_F(HostileSpellings, TheWindowsDirectoryAndWhatIsBelowItStayUnderEverySpelling) {
  std::string slashes = windows + "\\Fonts";
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string spellings[] = {windows + "\\.",           windows + ".",
                                   scratch / "App\\..\\Windows", SystemShortPath(windows),
                                   "\\\\?\\" + windows,         windows + "\\Fonts",
                                   windows + "\\Fonts\\..",     slashes,
                                   "\\\\?\\" + windows + "\\Fonts", scratch / "App\\..\\Windows\\Fonts"};
  ScratchWindowsMachine machine(windows);
  TestFileRemoval removal(machine, true, facts);
  for (const std::string& spelling : spellings) {
    removal.RemoveDirTree(spelling, true);
    removal.RemoveDirTree(spelling + "\\*.TXT", true);
    EXPECT_EQ(0, removal.RemoveLoggedFile(spelling + "\\*.*", "", false)) << spelling;
    EXPECT_EQ((std::vector<std::string>{"CANARY", "CANARY.TXT", "Fonts", "Fonts\\CANARY", "Fonts\\CANARY.TXT"}),
              TreeEntries(windows))
        << spelling;
  }
  // Beside it, the application's folder goes.
  removal.RemoveDirTree(scratch / "App", true);
  EXPECT_FALSE(IsDirectory(scratch / "App"));
}

// Spellings of the running system's own folders: only written down, never done.
TEST(ProtectedFolders, NoSpellingOfTheSystemsFoldersIsTouched) {
  Win32FileMachine real;
  const std::string windows = real.WindowsDirectory();
  const std::string system = real.SystemDirectory();
  const std::string drive = windows.substr(0, 2);
  const std::string spellings[] = {drive + "\\.",
                                   drive + "\\.\\",
                                   windows + ".",
                                   windows + "\\.",
                                   system + "\\..",
                                   drive + "\\\\" + windows.substr(3),
                                   "\\\\?\\" + windows,
                                   "\\\\.\\" + windows,
                                   windows + "\\Fonts",
                                   system + "\\drivers",
                                   SystemShortPath(system)};
  for (const std::string& spelling : spellings) {
    FakeRecordingFileMachine recording(real);
    TestFileRemoval removal(recording, true);
    removal.RemoveDirTree(spelling, true);
    removal.RemoveDirTree(spelling + "\\*.DLL", true);
    EXPECT_EQ(0, removal.RemoveLoggedFile(spelling + "\\*.*", "", false)) << spelling;
    EXPECT_TRUE(recording.Changes().empty()) << spelling << ": " << recording.Changes().front();
  }
}

// A directory tree holding a link to a folder outside it (laid out by with-link-fixture inside
// the prefix's drive C:).
class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* fixture = std::getenv("DELLWYN_LINK_FIXTURE");
    if (!fixture) GTEST_SKIP() << "DELLWYN_LINK_FIXTURE names no link fixture";
    tree = std::string(fixture) + "\\tree";
    outside = std::string(fixture) + "\\outside";
    restore = std::string(fixture) + "\\restore";
    files = std::string(fixture) + "\\files";
    own = std::string(fixture) + "\\own";
    bool linkSeen = false;
    for (const DirectoryEntry& entry : machine.List(tree + "\\*.*")) {
      linkSeen = linkSeen || (entry.name == "link" && entry.link);
    }
    ASSERT_TRUE(linkSeen) << "Wine no longer lists the link as a reparse point";
  }
  void ExpectOutsideKept() {
    EXPECT_EQ((std::vector<std::string>{"inner", "inner\\deep.txt", "keep.txt"}), TreeEntries(outside));
  }
  // The files folder as laid out, item by item: what its links lead to, the links themselves
  // (still leading there) and the plain file beside them.
  void ExpectFilesFolderKept() {
    EXPECT_EQ("keep\n", FileText(outside + "\\keep.txt"));
    EXPECT_EQ("deep\n", FileText(outside + "\\inner\\deep.txt"));
    EXPECT_EQ("own\n", FileText(files + "\\own.txt"));
    EXPECT_EQ("canary\n", FileText(files + "\\canary.txt"));
    EXPECT_EQ("keep\n", FileText(files + "\\outlink.txt"));
    EXPECT_EQ("own\n", FileText(files + "\\samelink.txt"));
    ExpectOutsideKept();
  }

  Win32FileMachine machine;
  std::string tree;
  std::string outside;
  std::string restore;  // holds installed.txt, a link to outside\\keep.txt
  std::string files;    // an installation's folder whose outlink.txt and samelink.txt are links to files
  std::string own;      // holds linked.txt, a link to outside\\keep.txt, and nowhere.txt, to outside\\made.txt
};

// The names of the files folder that are links to files: to another program's file, and to a
// file beside it. Wine opens such a link as the file it leads to and marks it nowhere (neither
// in listings nor in attributes), so what were done through the handle would be done to that file.
const char* const kLinksToFiles[] = {"outlink.txt", "samelink.txt"};

TEST_F(LinkFixture, TheLinkIsKnownAsALinkAndWhatIsBelowItAsWhatItLeadsTo) {
  const std::optional<FileIdentity> link = machine.Identify(tree + "\\link");
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->link);
  const std::optional<FileIdentity> target = machine.Identify(outside);
  const std::optional<FileIdentity> throughLink = machine.Identify(tree + "\\link\\inner");
  const std::optional<FileIdentity> inner = machine.Identify(outside + "\\inner");
  ASSERT_TRUE(target && throughLink && inner);
  // (Whether the link's own number differs from what it leads to is the system's affair:
  // Windows gives the link's, Wine the target's.)
  EXPECT_FALSE(target->link);
  EXPECT_TRUE(throughLink->SameAs(*inner));
  EXPECT_FALSE(throughLink->link);
}

TEST_F(LinkFixture, NothingIsRemovedThroughALink) {
  TestFileRemoval removal(machine, false);
  removal.RemoveDirTree(tree + "\\link\\inner", true);
  removal.RemoveDirTree(tree + "\\link\\*.txt", true);
  EXPECT_EQ(0, removal.RemoveLoggedFile(tree + "\\link\\*.*", "", false));
  EXPECT_EQ(0, removal.RemoveLoggedFile(tree + "\\link\\inner\\*.txt", "", false));
  ExpectOutsideKept();
  EXPECT_TRUE(machine.Identify(tree + "\\link"));
}

TEST_F(LinkFixture, ALinkInATreeIsNeitherEnteredNorRemoved) {
  TestFileRemoval(machine, false).RemoveDirTree(tree, true);
  ExpectOutsideKept();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((tree + "\\file.txt").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((tree + "\\sub").c_str()));
  const std::optional<FileIdentity> link = machine.Identify(tree + "\\link");
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->link);
}

// A folder of the installation that is a link: a file named through it is refused, whatever
// the depth, and the refusal names the link; a file beside the link still goes.
TEST_F(LinkFixture, AFileNamedThroughALinkIsRefused) {
  for (const std::string& path : {tree + "\\link\\keep.txt", tree + "\\link\\inner\\deep.txt"}) {
    EXPECT_EQ(FileErasure::kRefusedLink, machine.EraseFile(path)) << path;
    EXPECT_EQ(tree + "\\link is a link", ErasureRefusal(machine, path, FileErasure::kRefusedLink)) << path;
  }
  ExpectOutsideKept();
  const std::string beside = tree + "\\beside.txt";
  MakeFile(beside);
  EXPECT_EQ(FileErasure::kErased, machine.EraseFile(beside));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(beside.c_str()));
  // A record that names the link itself names a folder, never deleted as a file.
  EXPECT_EQ(FileErasure::kIsDirectory, machine.EraseFile(tree + "\\link"));
  ExpectOutsideKept();
}

// A folder or a file's attributes reached through a link are left alone: the folder is not
// removed, the attributes are not set on what the link leads to.
TEST_F(LinkFixture, NoFolderIsRemovedAndNoAttributeSetThroughALink) {
  const std::string empty = outside + "\\empty";
  MakeDirectory(empty);
  ASSERT_TRUE(SetFileAttributesA((outside + "\\keep.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(machine.EraseDirectory(tree + "\\link\\empty"));
  EXPECT_TRUE(IsDirectory(empty));
  EXPECT_FALSE(machine.SetNormalAttributes(tree + "\\link\\keep.txt"));
  EXPECT_TRUE(GetFileAttributesA((outside + "\\keep.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  // Beside the link, the same calls do their work.
  MakeDirectory(tree + "\\gone");
  EXPECT_TRUE(machine.EraseDirectory(tree + "\\gone"));
  EXPECT_FALSE(IsDirectory(tree + "\\gone"));
  SetFileAttributesA((outside + "\\keep.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(empty.c_str());
  ExpectOutsideKept();
}

// The installed file replaced by a link to another program's file: the backup takes the link's
// place, the file it led to keeps its contents.
TEST_F(LinkFixture, ARestoreReplacesALinkInsteadOfWritingThroughIt) {
  // (Wine shows a link to a file as the file itself; only what happens to the file tells.)
  const std::string installed = restore + "\\installed.txt";
  ASSERT_EQ("keep\n", FileText(installed)) << "the fixture has no link to keep.txt";
  WriteText(restore + "\\backup.txt", "the backup");
  EXPECT_TRUE(machine.CopyOver(restore + "\\backup.txt", installed));
  EXPECT_EQ("keep\n", FileText(outside + "\\keep.txt"));
  EXPECT_EQ("the backup", FileText(installed));
  ExpectOutsideKept();
}

// The whole program on a log whose files lie behind a folder replaced by a link: the files of
// the folder the link leads to stay, the action log says why, and the rest of the log is done.
// What a run appends to (its progress record, a repair list) is never made or written through a
// link: not one in place of the file, not one that leads nowhere (a file would be made where it
// leads), not one in place of a folder above it. Wine shows a link to a file as the file itself.
TEST_F(LinkFixture, NothingIsAppendedOrMadeThroughALink) {
  ASSERT_EQ("keep\n", FileText(own + "\\linked.txt")) << "the fixture has no link to keep.txt";
  for (const std::string& path : {own + "\\linked.txt", own + "\\nowhere.txt", tree + "\\link\\keep.txt",
                                  tree + "\\link\\made.txt"}) {
    EXPECT_FALSE(machine.AppendToFile(path, "appended\n")) << path;
  }
  EXPECT_EQ("keep\n", FileText(outside + "\\keep.txt"));
  ExpectOutsideKept();
  // Beside the links the same call makes the file, then appends to it.
  const std::string beside = own + "\\record.txt";
  EXPECT_TRUE(machine.AppendToFile(beside, "one\n"));
  EXPECT_TRUE(machine.AppendToFile(beside, "two\n"));
  EXPECT_EQ("one\ntwo\n", FileText(beside));
  DeleteFileA(beside.c_str());
}

// The log cut back in a rollback: a link in its place, or in place of its folder, is refused
// and what it leads to keeps its bytes.
TEST_F(LinkFixture, ALogIsCutBackOnlyWhereItLies) {
  for (const std::string& path : {own + "\\linked.txt", tree + "\\link\\keep.txt"}) {
    EXPECT_FALSE(CutFileByWalk(path, 2)) << path;
  }
  EXPECT_EQ("keep\n", FileText(outside + "\\keep.txt"));
  ExpectOutsideKept();
  const std::string log = own + "\\INSTALL.LOG";
  WriteText(log, "first second");
  EXPECT_TRUE(CutFileByWalk(log, 5));
  EXPECT_EQ("first", FileText(log));
  DeleteFileA(log.c_str());
}

TEST_F(LinkFixture, DellwynRefusesTheFilesALogNamesThroughALink) {
  const std::string own = tree + "\\own.txt";
  MakeFile(own);
  const std::string log = tree + "\\INSTALL.LOG";
  const std::string actions = tree + "\\actions.txt";
  testing::WriteTextFile(log, "*** 1\r\nTitle: Behind A Link\r\nFile Copy: " + tree + "\\link\\keep.txt\r\nFile Copy: " + tree +
                                  "\\link\\inner\\deep.txt\r\nFile Copy: " + own + "\r\n");
  testing::DellwynProcess dellwyn("/Z /S /L\"" + actions + "\" \"" + log + "\"");
  ASSERT_TRUE(dellwyn.WaitForEveryProgramStarted(120000)) << dellwyn.StillRunning();
  EXPECT_EQ(0u, dellwyn.exitCode());
  ExpectOutsideKept();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(own.c_str()));
  const std::vector<std::string> lines = testing::ActionLogLines(actions);
  for (const char* file : {"\\link\\keep.txt", "\\link\\inner\\deep.txt"}) {
    const std::string refusal =
        "remove files | delete file | " + tree + file + " | refused as protected: " + tree + "\\link is a link";
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), refusal) != lines.end()) << "no line: " << refusal;
  }
}

// Windows removes a link the log names as an entry; Wine cannot remove a Unix link with the
// call for directories and leaves it. Either way nothing it leads to is touched.
TEST_F(LinkFixture, ALinkTheLogNamesIsNeverEntered) {
  TestFileRemoval(machine, false).RemoveDirTree(tree + "\\link", true);
  TestFileRemoval(machine, false).RemoveDirTree(tree + "\\link", false);
  ExpectOutsideKept();
}

// The walk itself: an entry that is a link to a file is refused whether it is checked against a
// listing of its folder or a look-up of its name, and nothing is opened; the plain files beside
// it open as themselves, and a link that leads nowhere is not there.
TEST_F(LinkFixture, TheWalkRefusesALinkToAFileAndOpensTheFilesBesideIt) {
  const FolderWalk walk = OpenFolderByWalk(files);
  ASSERT_EQ(WalkEnd::kOpened, walk.end);
  FolderListing listing;
  ASSERT_TRUE(listing.Take(walk.folder.get()));
  const FolderListing* const listings[] = {nullptr, &listing};
  for (const FolderListing* given : listings) {
    const char* const how = given ? "with the folder's listing" : "with a look-up of the name";
    for (const char* name : kLinksToFiles) {
      for (const ACCESS_MASK access : {ACCESS_MASK{DELETE}, ACCESS_MASK{FILE_WRITE_ATTRIBUTES}, ACCESS_MASK{FILE_READ_DATA}}) {
        const CheckedEntry entry = OpenCheckedEntry(walk.folder.get(), name, given, EntryKind::kFile, access);
        EXPECT_EQ(FileErasure::kRefusedLink, entry.end) << name << " " << how;
        EXPECT_FALSE(entry.handle) << name << " " << how;
      }
      EXPECT_EQ(FileErasure::kRefusedLink, EraseInFolder(walk.folder.get(), name, given)) << name << " " << how;
    }
    for (const char* name : {"own.txt", "canary.txt"}) {
      const CheckedEntry entry = OpenCheckedEntry(walk.folder.get(), name, given, EntryKind::kFile, FILE_READ_ATTRIBUTES);
      EXPECT_EQ(FileErasure::kErased, entry.end) << name << " " << how;
      EXPECT_TRUE(entry.handle) << name << " " << how;
    }
    EXPECT_EQ(FileErasure::kMissing, EraseInFolder(walk.folder.get(), "dangling.txt", given)) << how;
  }
  ExpectFilesFolderKept();
}

// Every call of the machine that acts on an entry through the walk refuses a link to a file:
// deleting it, making it normal (clearing attributes), reading it as a backup to restore, and
// handing it to the Recycle Bin (which under Wine would move what it leads to into the bin).
TEST_F(LinkFixture, EveryCallRefusesALinkToAFileAndWhatItLeadsToStays) {
  const std::string readOnlyTargets[] = {outside + "\\keep.txt", files + "\\own.txt"};
  for (const std::string& target : readOnlyTargets) ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  for (const char* name : kLinksToFiles) {
    const std::string link = files + "\\" + name;
    EXPECT_EQ(FileErasure::kRefusedLink, machine.EraseFile(link)) << name;
    EXPECT_EQ("it or a folder on its way is a link", ErasureRefusal(machine, link, FileErasure::kRefusedLink)) << name;
    EXPECT_FALSE(machine.SetNormalAttributes(link)) << name;
    EXPECT_FALSE(machine.CopyOver(link, files + "\\restored.txt")) << name;
    EXPECT_EQ(NewFileCopy::kFailed, machine.CopyToNewFile(link, files + "\\restored.txt")) << name;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((files + "\\restored.txt").c_str())) << name;
  }
  for (const std::string& target : readOnlyTargets) {
    EXPECT_TRUE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY) << target;
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  const std::string plain = files + "\\recycled.txt";
  WriteText(plain, "recycled");
  ASSERT_TRUE(machine.CanRecycle(files));
  EXPECT_EQ((std::vector<bool>{false, false, true}), machine.Recycle(files, {"outlink.txt", "samelink.txt", "recycled.txt"}));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(plain.c_str()));
  ExpectFilesFolderKept();
}

// The whole program on a log whose records name links to files: another program's file and a
// file beside them stay byte for byte, the links stay, the action log says why, and the log's
// plain file beside them goes.
TEST_F(LinkFixture, DellwynLeavesWhatALinkToAFileTheLogNamesLeadsTo) {
  const std::string run = files + "-run";
  MakeDirectory(run);
  const std::string installed = files + "\\installed.txt";
  WriteText(installed, "installed");
  const std::string log = run + "\\INSTALL.LOG";
  const std::string actions = run + "\\actions.txt";
  std::string records = "*** 1\r\nTitle: Links To Files\r\n";
  for (const char* name : kLinksToFiles) records += "File Copy: " + files + "\\" + name + "\r\n";
  testing::WriteTextFile(log, records + "File Copy: " + installed + "\r\n");
  testing::DellwynProcess dellwyn("/Z /S /L\"" + actions + "\" \"" + log + "\"");
  ASSERT_TRUE(dellwyn.WaitForEveryProgramStarted(120000)) << dellwyn.StillRunning();
  EXPECT_EQ(0u, dellwyn.exitCode());
  ExpectFilesFolderKept();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(installed.c_str()));
  const std::vector<std::string> lines = testing::ActionLogLines(actions);
  for (const char* name : kLinksToFiles) {
    const std::string refusal = "remove files | delete file | " + files + "\\" + name +
                                " | refused as protected: it or a folder on its way is a link";
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), refusal) != lines.end()) << "no line: " << refusal;
  }
}

// The progress record a run makes is its own: only the principals the run trusts may change it,
// whatever the folder would have passed on.
TEST(OwnFiles, TheProgressRecordARunMakesOnlyTrustedPrincipalsMayChange) {
  ScratchDirectory scratch;
  Win32FileMachine machine;
  const std::string log = scratch / "INSTALL.LOG";
  WriteText(log, "the log");
  RunProgress record(machine, ProgressRecordPath(log));
  const FileDigest digest = DigestOf("the log");
  std::string why;
  ASSERT_EQ(EarlierRun::kNone, record.Open(IdentityOf(digest, RunChoices{UninstallMethod::kAutomatic, false, true}),
                                           digest, why));
  ASSERT_TRUE(record.RecordProgramRan("C:\\APP\\CLEANUP.EXE"));
  // A file made by its path with the system's defaults, for contrast: under Wine (mode 0644)
  // Everyone may read it.
  const std::string plain = scratch / "plain.txt";
  WriteText(plain, "plain");

  const auto security = [](const std::string& path) {
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                    &owner, nullptr, &list, nullptr, &descriptor));
    char* text = nullptr;
    std::string sddl;
    if (descriptor && ConvertSecurityDescriptorToStringSecurityDescriptorA(
                          descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
                          nullptr)) {
      sddl = text;
      LocalFree(text);
    }
    LocalFree(descriptor);
    return sddl;
  };
  const std::string recordSecurity = security(record.Path());
  const std::string plainSecurity = security(plain);
  const std::string user = ProcessUserSid();
  ASSERT_FALSE(user.empty());
  // The owner is this process's user (or, on Windows, Administrators for an elevated one).
  EXPECT_TRUE(recordSecurity.rfind("O:" + user + "D:", 0) == 0 || recordSecurity.rfind("O:BAD:", 0) == 0)
      << recordSecurity;
  // Full control for SYSTEM and the user; Everyone has no entry at all.
  EXPECT_NE(std::string::npos, recordSecurity.find("(A;;FA;;;SY)")) << recordSecurity;
  EXPECT_NE(std::string::npos, recordSecurity.find("(A;;FA;;;" + user + ")")) << recordSecurity;
  EXPECT_EQ(std::string::npos, recordSecurity.find(";WD)")) << recordSecurity;
  EXPECT_NE(std::string::npos, plainSecurity.find(";WD)")) << plainSecurity;
  // And an elevated run trusts it, by the rules the log is judged by.
  EXPECT_TRUE(JudgeFileAlone(record.Path()).trusted()) << UntrustedReason(JudgeFileAlone(record.Path()));
  EXPECT_TRUE(record.Delete());
}

}  // namespace
}  // namespace dellwyn
