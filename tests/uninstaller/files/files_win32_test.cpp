// Directories removed when empty and files deleted at the next start of Windows, against real
// directories and the real registry under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../paths/scratch_directory_win32.h"
#include "files_win32.h"
#include "run_state.h"

namespace dellwyn {
namespace {

using testing::IsDirectory;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::ScratchDirectory;
using testing::TreeEntries;

// Each test gets a real scratch directory and a run state reset before and after.
class EmptyDirTree : public ::testing::Test {
 protected:
  void SetUp() override { ResetRunState(); }
  void TearDown() override { ResetRunState(); }
  ScratchDirectory scratch;
};

// Empty and its empty child Deeper both go, while Data keeps its file and so stays along with top;
// once the file is deleted, a second call removes top itself.
TEST_F(EmptyDirTree, RemovesEmptyDirectoriesAndKeepsEveryFile) {
  const std::string top = scratch / "App";
  MakeDirectory(top);
  MakeDirectory(top + "\\Empty");
  MakeDirectory(top + "\\Empty\\Deeper");
  MakeDirectory(top + "\\Data");
  MakeFile(top + "\\Data\\notes.txt");
  RemoveEmptyDirTree(top);
  EXPECT_EQ((std::vector<std::string>{"Data", "Data\\notes.txt"}), TreeEntries(top));

  DeleteFileA((top + "\\Data\\notes.txt").c_str());
  RemoveEmptyDirTree(top);
  EXPECT_FALSE(IsDirectory(top));
}

// The program-files parent is left with its contents, even an empty subdirectory, and the same
// holds when the path is given in uppercase.
TEST_F(EmptyDirTree, LeavesTheDirectoryAboveProgramFilesAlone) {
  const std::string parent = scratch / "Parent";
  MakeDirectory(parent);
  MakeDirectory(parent + "\\Empty");
  dellwyn::Run().ProgramFilesParent = parent;
  RemoveEmptyDirTree(parent);
  EXPECT_TRUE(IsDirectory(parent + "\\Empty"));
  // In another letter case it is still the same directory.
  std::string upper = parent;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  RemoveEmptyDirTree(upper);
  EXPECT_TRUE(IsDirectory(parent + "\\Empty"));
}

// Removing the read-only directory returns 0; a second call finds it gone and returns 1.
TEST_F(EmptyDirTree, ARemovedDirectoryMayHaveBeenReadOnly) {
  const std::string top = scratch / "ReadOnly";
  MakeDirectory(top);
  SetFileAttributesA(top.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(0, RemoveEmptyDir(top));
  EXPECT_FALSE(IsDirectory(top));
  EXPECT_EQ(1, RemoveEmptyDir(top));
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
    // When no NUL remains, the rest is taken as the last entry and the loop stops.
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
  // Declared first, so it is destroyed last and restores the list after the rest of the test has
  // run.
  PendingRenamesKept kept;
  ResetRunState();
  dellwyn::Run().PlatformFamily = kNtFamily;
  ScratchDirectory scratch;
  const std::string file = scratch / "QRV1A2B.EXE";
  MakeFile(file);
  DeleteAtRestart(file);
  const std::vector<std::string> pending = PendingRenames();
  bool found = false;
  // Stopping at i + 1 < size keeps pending[i + 1] in range.
  for (std::size_t i = 0; i + 1 < pending.size(); ++i) {
    // A deletion is the file's name followed by an empty new name.
    if (pending[i].find("QRV1A2B.EXE") != std::string::npos && pending[i].find(scratch.path().substr(3)) !=
        std::string::npos && pending[i + 1].empty()) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
  ResetRunState();
}

}  // namespace
}  // namespace dellwyn
