// The reader against the real (Wine) machine: files on disk, the system directory, the
// shared-DLL list, the OEM code page, short names, and its messages in real message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>

#include "../../support/dialog_watcher.h"
#include "wizard/startup/log_machine_win32.h"
#include "log/core/log_reader.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "wizard/startup/log_reader_ui_win32.h"
#include "wizard/startup/run_state_win32.h"

namespace dellwyn {
namespace {

std::string ShortPath(const std::string& path) {
  char buffer[MAX_PATH];
  const DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(buffer, length) : path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh directory with a long name (it has a short one beside it), removed at the end.
class LogDirectory {
 public:
  LogDirectory() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "Reader Test Installation " + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~LogDirectory() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    for (const std::string& directory : directories_) RemoveDirectoryA(directory.c_str());
    RemoveDirectoryA(path_.c_str());
  }
  LogDirectory(const LogDirectory&) = delete;
  LogDirectory& operator=(const LogDirectory&) = delete;

  // Puts a file in the directory (or, with a full path, anywhere) and returns its path.
  std::string Add(const std::string& name, const std::string& bytes = "x") {
    const std::string file = name.find('\\') == std::string::npos ? path_ + "\\" + name : name;
    WriteFile(file, bytes);
    files_.push_back(file);
    return file;
  }
  // Makes an empty directory in the directory and returns its path.
  std::string AddDirectory(const std::string& name) {
    const std::string directory = path_ + "\\" + name;
    CreateDirectoryA(directory.c_str(), nullptr);
    directories_.push_back(directory);
    return directory;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
  std::vector<std::string> directories_;
};

class ReaderWin32Test : public ::testing::Test {
 protected:
  // Writes the log into the directory and reads it with the real machine and no windows.
  int ReadLog(const std::string& bytes) {
    const std::string logPath = dir.Add("INSTALL.LOG", bytes);
    WindowReaderUi ui(nullptr, nullptr, run.settings, run.actionLog, false);
    return ReadInstallLog(logPath, appDir, log, machine, ui);
  }

  // This program's run, without windows.
  DellwynRun run{ReadRunFacts()};
  LogDirectory dir;
  Win32LogMachine machine;
  InstallLog log;
  std::string appDir;
};

std::string SystemDirectory() {
  char buffer[MAX_PATH];
  GetSystemDirectoryA(buffer, MAX_PATH);
  return buffer;
}

TEST_F(ReaderWin32Test, FilesOnDiskSystemFilesAndMissingFiles) {
  const std::string present = dir.Add("PRESENT.EXE");
  const std::string systemFile = dir.Add(SystemDirectory() + "\\DELLWYNTEST.DLL");
  const std::string missing = dir.path() + "\\MISSING.EXE";
  ASSERT_EQ(0, ReadLog("*** 1\r\nTitle: Real\r\nFile Copy: " + present + " | s1\r\nFile Copy: " + systemFile +
                       " | s2\r\nFile Copy: " + missing + " | s3\r\n"));
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ(present, log.files[0].path);
  ASSERT_EQ(1u, log.systemFiles.size());
  EXPECT_EQ(systemFile, log.systemFiles[0].path);
  ASSERT_EQ(1u, log.checkFiles.size());
  EXPECT_EQ(missing, log.checkFiles[0].path);
}

// A directory is known by what it is: its short spelling, another case or a trailing
// backslash name the same one, a sibling does not, and a missing one has no identity.
TEST_F(ReaderWin32Test, DirectoryIdentityIsTheSameForEverySpellingOfOneDirectory) {
  const std::string system = SystemDirectory();
  const std::optional<std::string> identity = machine.DirectoryIdentity(system);
  ASSERT_TRUE(identity);
  std::string upper = system;
  CharUpperA(upper.data());
  EXPECT_EQ(machine.DirectoryIdentity(upper), identity);
  EXPECT_EQ(machine.DirectoryIdentity(system + "\\"), identity);
  EXPECT_EQ(machine.DirectoryIdentity(ShortPath(system)), identity);
  EXPECT_NE(machine.DirectoryIdentity(dir.path()), identity);
  EXPECT_EQ(machine.DirectoryIdentity(ShortPath(dir.path())), machine.DirectoryIdentity(dir.path()));
  EXPECT_FALSE(machine.DirectoryIdentity(dir.path() + "\\NO SUCH DIRECTORY"));
  EXPECT_FALSE(machine.DirectoryIdentity(dir.Add("A FILE.TXT")));  // a file is no directory
}

// A file of the system directory logged by its directory's short name is a system file.
TEST_F(ReaderWin32Test, AFileOfTheSystemDirectoryByItsShortNameIsASystemFile) {
  const std::string systemFile = dir.Add(SystemDirectory() + "\\DELLWYNSHORT.DLL");
  const std::string shortSpelling = ShortPath(SystemDirectory()) + "\\DELLWYNSHORT.DLL";
  ASSERT_EQ(0, ReadLog("*** 1\r\nTitle: Real\r\nFile Copy: " + shortSpelling + "\r\n"));
  EXPECT_TRUE(log.files.empty());
  ASSERT_EQ(1u, log.systemFiles.size());
  EXPECT_FALSE(log.systemFiles[0].selected);
}

TEST_F(ReaderWin32Test, AppDirIsInShortFormAndTheLogDirectoryInLongForm) {
  ASSERT_EQ(0, ReadLog("*** 1\r\nTitle: Real\r\n"));
  EXPECT_EQ(ShortPath(dir.path()) + "\\", appDir);
  EXPECT_EQ(std::string::npos, appDir.find(' '));
  ASSERT_EQ(1u, log.dirs.size());
  EXPECT_EQ(dir.path() + "\\", log.dirs[0].path);
}

TEST_F(ReaderWin32Test, SharedDllCounterOfTheMachine) {
  const std::string counted = dir.Add("COUNTED.DLL");
  const std::string foreign = dir.Add("FOREIGN.DLL");
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                                           "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const DWORD count = 1;
  RegSetValueExA(key, counted.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  const int result = ReadLog("*** 1\r\nTitle: Real\r\nFile Overwrite: " + counted + " | s\r\nFile Overwrite: " +
                             foreign + " | s\r\n");
  RegDeleteValueA(key, counted.c_str());
  RegCloseKey(key);
  ASSERT_EQ(0, result);
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ(counted, log.files[0].path);
  ASSERT_EQ(1u, log.checkFiles.size());
  EXPECT_EQ(foreign, log.checkFiles[0].path);
}

TEST_F(ReaderWin32Test, OemSectionsGoThroughTheSystemsConversion) {
  const UINT oem = GetOEMCP();
  if (oem != 437 && oem != 850) GTEST_SKIP() << "OEM code page " << oem;
  const std::string ansiName = dir.Add("CAF\xC9.TXT");  // E-acute: 0x90 in OEM, 0xC9 in ANSI
  ASSERT_EQ(0, ReadLog("*** oem\r\nTitle: Real\r\nFile Copy: " + dir.path() + "\\CAF\x90.TXT | s\r\n"));
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ(ansiName, log.files[0].path);
}

TEST_F(ReaderWin32Test, ProfilePrefixesComeFromTheShellFolders) {
  ASSERT_EQ(0, ReadLog("*** 1\r\nTitle: Real\r\nPer-User ID: me\r\n"));
  const std::optional<std::string> startMenu = machine.UserStartMenu();
  ASSERT_TRUE(startMenu.has_value());
  EXPECT_NE("*", log.userProfilesPrefix);
  EXPECT_EQ(0, startMenu->compare(0, log.userProfilesPrefix.size(), log.userProfilesPrefix));
  EXPECT_EQ('\\', log.userProfilesPrefix.back());
}

// The three refusals, each in a real message box owned by the main window.
TEST_F(ReaderWin32Test, FailuresAreShownInMessageBoxes) {
  struct FailingMachine : Win32LogMachine {
    bool CanOpenServiceManager() override { return false; }
  };
  // Where a case's log lies: nowhere, a directory in its place, or a file of logBytes.
  enum class LogPlace { kNowhere, kDirectory, kFile };
  const struct {
    const char* name;
    LogPlace place;
    std::string logBytes;
    const char* caption;
    const char* text;
  } cases[] = {
      {"cannot open", LogPlace::kNowhere, "", "Marlet Uninstall", "Could not open INSTALL.LOG file."},
      {"a directory", LogPlace::kDirectory, "", "Marlet Uninstall", "Could not open INSTALL.LOG file."},
      {"no header", LogPlace::kFile, "Title: X\r\n", "Marlet Uninstall", "Invalid INSTALL.LOG file."},
      {"administrator", LogPlace::kFile, "*** 1\r\nTitle: X\r\nUser Rights: Admin\r\n", "Uninstall",
       "This software was installed under an account with administrator rights. You should log onto an "
       "account with administrator rights to uninstall this software."},
  };
  HWND mainWindow = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
  for (const auto& c : cases) {
    HWND loading = CreateWindowExA(0, "STATIC", "Loading", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                   nullptr, nullptr, nullptr, nullptr);
    const std::string logPath = c.place == LogPlace::kNowhere     ? dir.path() + "\\NONE.LOG"
                                : c.place == LogPlace::kDirectory ? dir.AddDirectory("LOG.DIR")
                                                                  : dir.Add("BAD.LOG", c.logBytes);
    FailingMachine failing;
    WindowReaderUi ui(mainWindow, loading, run.settings, run.actionLog, false);
    InstallLog unread;
    testing_support::DialogWatcher watcher("OK");
    EXPECT_EQ(1, ReadInstallLog(logPath, appDir, unread, failing, ui)) << c.name;
    const auto seen = watcher.Seen();
    ASSERT_EQ(1u, seen.size()) << c.name;
    EXPECT_EQ(c.caption, seen[0].caption) << c.name;
    EXPECT_EQ(std::vector<std::string>{c.text}, seen[0].texts) << c.name;
    EXPECT_EQ(std::vector<std::string>{"OK"}, seen[0].buttons) << c.name;
    EXPECT_FALSE(IsWindow(loading)) << c.name << ": the loading window goes first";
  }
  DestroyWindow(mainWindow);
}

TEST_F(ReaderWin32Test, TitleBecomesTheMainWindowsCaption) {
  HWND mainWindow = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
  WindowReaderUi ui(mainWindow, nullptr, run.settings, run.actionLog, false);
  const std::string logPath = dir.Add("INSTALL.LOG", "*** 1\r\nTitle: Demo Writer Installation\r\n");
  ASSERT_EQ(0, ReadInstallLog(logPath, appDir, log, machine, ui));
  char caption[64] = {};
  GetWindowTextA(mainWindow, caption, sizeof caption);
  EXPECT_STREQ("Demo Writer", caption);
  DestroyWindow(mainWindow);
}

}  // namespace
}  // namespace dellwyn
