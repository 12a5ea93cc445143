// Dellwyn.exe undoing an installation whose files are in use, in a Wine prefix of its own.
// What it cannot delete or replace now is scheduled for the next start of Windows; a
// replacement makes that start necessary, and Windows is restarted at the end of the run: on
// the NT family by the restart program written into the Windows directory, on the other
// family by the uninstaller itself.
#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "../../support/dialog_watcher.h"
#include "../program/dellwyn_process.h"
#include "pending_operations_win32.h"
#include "restart_observation_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn::testing {
namespace {

constexpr DWORD kRestartWait = 60000;

std::string BuiltRestartProgram() {
  std::string path = "Z:" DELLWYN_RESTART_PROGRAM_UNIX_PATH;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// A library that a program can load: the stand-in for SFC.DLL.
std::string LoadableLibrary() {
  std::string path = "Z:" DELLWYN_LOADABLE_LIBRARY_UNIX_PATH;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string RestartProgramInWindows() { return WindowsDirectoryPath() + "\\_MSRSTRT.EXE"; }

// Records each start in a file beside it with the extension ".calls".
std::string CallRecorder() {
  std::string path = "Z:" DELLWYN_CALL_RECORDER_UNIX_PATH;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// An installation of two data files and a shared library that it overwrote, keeping a backup
// of the library as it was; and a file of the user's beside them.
struct InstalledApplication {
  explicit InstalledApplication(const ScratchDirectory& scratch)
      : log(scratch / "INSTALL.LOG"),
        heldData(scratch / "Held Data.dat"),
        freeData(scratch / "Free Data.dat"),
        library(scratch / "SHARED.DLL"),
        backup(scratch / "SHARED.BAK"),
        userFile(scratch / "User Notes.txt") {
    WriteTextFile(heldData, "held data");
    WriteTextFile(freeData, "free data");
    WriteTextFile(library, "library of the installation");
    WriteTextFile(backup, "library as it was");
    WriteTextFile(userFile, "the user's own notes");
    WriteTextFile(log, "***  Installation Log\r\n"
                       "Title: Restart Test\r\n"
                       "Delete in-use files: On\r\n"
                       "File Copy: " + heldData + "\r\n"
                       "File Copy: " + freeData + "\r\n"
                       "File Overwrite: " + library + "\r\n"
                       "Backup Copy: " + backup + "\r\n");
  }

  std::string log, heldData, freeData, library, backup, userFile;
};

class UninstallRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InOwnPrefix()) << "this test restarts Windows: run it in a prefix of its own";
    DeleteFileA(RestartProgramInWindows().c_str());
  }

  // Runs Dellwyn.exe (or `program`) on the application's log to its end, which it must reach
  // with `exitCode` (0 done, 1641 a restart was started, 3010 a restart is still needed).
  static void RunDellwyn(const std::string& switches, const InstalledApplication& application, unsigned exitCode,
                         const std::string& program = DellwynProgram()) {
    DellwynProcess dellwyn(switches + " \"" + application.log + "\"", program);
    ASSERT_TRUE(dellwyn.started());
    ASSERT_TRUE(dellwyn.WaitForExit(kRestartWait));
    EXPECT_EQ(dellwyn.exitCode(), exitCode);
    // What was not in use went at once; what was in use waits for the next start.
    EXPECT_FALSE(Exists(application.freeData));
    EXPECT_TRUE(Exists(application.heldData));
  }

  ScratchDirectory scratch_;
  ScratchDirectory observations_;
};

TEST_F(UninstallRestartTest, ADeletionAtTheNextStartAloneRestartsNothing) {
  const InstalledApplication application(scratch_);
  RestartWitness witness(observations_ / "witness.txt", {application.heldData});
  ASSERT_TRUE(witness.ready()) << "the witness did not come up";

  // An uninstall puts no backup back: the data file in use is only deleted at the next start,
  // which the run does not ask for, but which the removal still needs to be complete.
  RunDellwyn("/S", application, 3010);
  EXPECT_TRUE(ScheduledForDeletion(PendingOperationsNow(), application.heldData));
  EXPECT_FALSE(Exists(RestartProgramInWindows())) << "a restart program was written";
  EXPECT_FALSE(witness.WaitForEnd(0)) << "the session ended";
}

TEST_F(UninstallRestartTest, OnTheNtFamilyTheRestartProgramRestartsWindows) {
  const InstalledApplication application(scratch_);
  // A running program holds the data file and the library.
  RestartWitness witness(observations_ / "witness.txt", {application.heldData, application.library});
  ASSERT_TRUE(witness.ready()) << "the witness did not come up";
  NextStartMarker marker(observations_ / "started again.txt");

  // The rollback puts the library's backup back: over a library in use, at the next start.
  RunDellwyn("/S /R", application, 1641);
  EXPECT_FALSE(Exists(application.backup));
  EXPECT_FALSE(Exists(application.log));

  ASSERT_TRUE(witness.WaitForEnd(kRestartWait)) << "the session did not end: no restart";
  ExpectSessionEnded(witness);
  const std::vector<std::string> pending = witness.PendingOperations();
  EXPECT_TRUE(ScheduledForDeletion(pending, application.heldData)) << "the data file in use";
  EXPECT_TRUE(ScheduledForDeletion(pending, application.library)) << "the library in use";
  EXPECT_TRUE(ScheduledForDeletion(pending, RestartProgramInWindows())) << "the restart program";
  EXPECT_TRUE(witness.RestartProgramCopy() == FileBytes(BuiltRestartProgram()))
      << "the program in the Windows directory is not the built restart program";

  ASSERT_TRUE(marker.WaitForStart(kRestartWait)) << "Windows did not start again";
  EXPECT_FALSE(Exists(application.heldData));
  EXPECT_EQ(FileBytes(application.library), "library as it was");
  EXPECT_EQ(TreeEntries(scratch_.path()), (std::vector<std::string>{"SHARED.DLL", "User Notes.txt"}));
  EXPECT_FALSE(Exists(RestartProgramInWindows()));
}

// When the restart program cannot be written whole (its name is held by a program somebody
// put there and keeps open, or by a folder), nothing is started: not the planted program (it
// would record its start), and Windows is not restarted. The work stays scheduled.
TEST_F(UninstallRestartTest, ARestartProgramThatCouldNotBeWrittenStartsNothing) {
  const std::string calls = WindowsDirectoryPath() + "\\_MSRSTRT.calls";
  const struct {
    const char* what;
    bool folder;
  } blockers[] = {{"a program held open", false}, {"a folder", true}};
  for (const auto& b : blockers) {
    ScratchDirectory scratch;
    const InstalledApplication application(scratch);
    RestartWitness witness(observations_ / "witness.txt", {application.heldData, application.library});
    ASSERT_TRUE(witness.ready()) << "the witness did not come up";
    DeleteFileA(calls.c_str());
    HANDLE planted = INVALID_HANDLE_VALUE;
    if (b.folder) {
      ASSERT_TRUE(CreateDirectoryA(RestartProgramInWindows().c_str(), nullptr)) << b.what;
    } else {
      ASSERT_TRUE(CopyFileA(CallRecorder().c_str(), RestartProgramInWindows().c_str(), FALSE)) << b.what;
      planted = CreateFileA(RestartProgramInWindows().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
      ASSERT_NE(planted, INVALID_HANDLE_VALUE) << b.what;
    }

    // The rollback puts the library's backup back over the library in use: a restart is due.
    RunDellwyn("/S /R", application, 3010);
    EXPECT_TRUE(ScheduledForDeletion(PendingOperationsNow(), application.library)) << b.what;
    // A started recorder leaves its record at once, a restart ends the witness: a few seconds
    // show either.
    EXPECT_FALSE(witness.WaitForEnd(5000)) << b.what << ": Windows was restarted";
    EXPECT_FALSE(Exists(calls)) << b.what << ": the planted program was started";

    if (b.folder) {
      EXPECT_TRUE(RemoveDirectoryA(RestartProgramInWindows().c_str())) << b.what;
    } else {
      CloseHandle(planted);
      EXPECT_TRUE(FileBytes(RestartProgramInWindows()) == FileBytes(CallRecorder())) << b.what;
      EXPECT_TRUE(DeleteFileA(RestartProgramInWindows().c_str())) << b.what;
    }
  }
}

TEST_F(UninstallRestartTest, TheRestartQuestionDecides) {
  const struct {
    const char* answer;
    bool restarts;
  } answers[] = {{"Cancel", false}, {"OK", true}};
  for (const auto& a : answers) {
    ScratchDirectory scratch;
    const InstalledApplication application(scratch);
    RestartWitness witness(observations_ / "witness.txt", {application.library});
    ASSERT_TRUE(witness.ready()) << "the witness did not come up";
    NextStartMarker marker(observations_ / "started again.txt");

    // With windows: the wizard starts the rollback at once, and the question comes at the end.
    DellwynProcess dellwyn("/A /R \"" + application.log + "\"");
    ASSERT_TRUE(dellwyn.started());
    // The loading window has the same caption: the question is told apart by its text.
    ASSERT_NE(dellwyn.WaitForWizard(), nullptr);
    testing_support::DialogWatcher question(a.answer, dellwyn.id(), "Uninstall", "must reboot your computer");
    ASSERT_TRUE(dellwyn.WaitForExit(kRestartWait)) << a.answer;
    const std::vector<testing_support::SeenDialog> seen = question.Seen();
    ASSERT_EQ(seen.size(), 1u) << a.answer;
    EXPECT_EQ(seen[0].texts, (std::vector<std::string>{"This uninstall must reboot your computer to replace/delete "
                                                       "files that were in-use. Press the OK button to reboot your "
                                                       "computer."}));
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));

    EXPECT_EQ(witness.WaitForEnd(a.restarts ? kRestartWait : 0), a.restarts) << a.answer;
    EXPECT_EQ(marker.WaitForStart(a.restarts ? kRestartWait : 0), a.restarts) << a.answer;
    if (a.restarts) {
      EXPECT_EQ(FileBytes(application.library), "library as it was");
    } else {
      // The replacement stays scheduled for whenever Windows starts next.
      EXPECT_FALSE(Exists(RestartProgramInWindows())) << "a restart program was written";
      EXPECT_TRUE(ScheduledForDeletion(PendingOperationsNow(), application.library));
      EXPECT_EQ(FileBytes(application.library), "library of the installation");
    }
  }
}

// A library in use (loaded by a running program: Windows can move it, not delete it) is first
// moved, through its checked handle, into the run's staging folder at the root of its drive,
// and the path there is what waits for the next start: SYSTEM deletes it by a path no user can
// lead elsewhere. The staging folder is removed by that start too, after the library.
TEST_F(UninstallRestartTest, ALibraryInUseWaitsInTheStagingFolderWhichTheNextStartRemovesWithIt) {
  const std::string library = scratch_ / "BUSY.DLL";
  const std::string userFile = scratch_ / "User Notes.txt";
  const std::string log = scratch_ / "INSTALL.LOG";
  ASSERT_TRUE(CopyFileA(LoadableLibrary().c_str(), library.c_str(), FALSE));
  WriteTextFile(userFile, "the user's own notes");
  WriteTextFile(log, "***  Installation Log\r\nTitle: Staging Test\r\nDelete in-use files: On\r\nFile Copy: " + library +
                         "\r\n");
  const std::string bytes = FileBytes(library);
  HMODULE loaded = LoadLibraryA(library.c_str());
  ASSERT_NE(nullptr, loaded) << "the library could not be loaded";

  DellwynProcess dellwyn("/S \"" + log + "\"");
  ASSERT_TRUE(dellwyn.started());
  ASSERT_TRUE(dellwyn.WaitForExit(kRestartWait));
  EXPECT_EQ(dellwyn.exitCode(), 3010u) << "the deletion does not wait for the next start";
  EXPECT_FALSE(Exists(library)) << "the library was not moved away";

  // The deletions waiting: the library in the staging folder, then the folder.
  std::vector<std::string> deletions;
  for (const std::string& operation : PendingOperationsNow()) {
    if (operation.size() > 1 && operation.back() == '|') deletions.push_back(operation.substr(0, operation.size() - 1));
  }
  const std::string stagingPrefix = "\\??\\C:\\~Dellwyn staging ";
  std::string stagedLibrary, stagingFolder;
  for (const std::string& deletion : deletions) {
    if (deletion.rfind(stagingPrefix, 0) != 0) continue;
    if (deletion.find('\\', stagingPrefix.size()) != std::string::npos) {
      stagedLibrary = deletion;
    } else {
      stagingFolder = deletion;
    }
  }
  ASSERT_FALSE(stagedLibrary.empty()) << "no deletion of a file of the staging folder is scheduled";
  ASSERT_FALSE(stagingFolder.empty()) << "the staging folder's removal is not scheduled";
  EXPECT_EQ(0u, stagedLibrary.rfind(stagingFolder + "\\", 0)) << stagedLibrary << " is not in " << stagingFolder;
  EXPECT_LT(std::find(deletions.begin(), deletions.end(), stagedLibrary),
            std::find(deletions.begin(), deletions.end(), stagingFolder))
      << "the folder would go before the library it holds";
  EXPECT_FALSE(ScheduledForDeletion(PendingOperationsNow(), library)) << "the library's own path is scheduled";
  const std::string stagedPath = stagedLibrary.substr(4);
  EXPECT_TRUE(FileBytes(stagedPath) == bytes) << "the staged file is not the library";

  // The next start, once the program that held the library has let it go.
  FreeLibrary(loaded);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  char command[] = "wineboot.exe -r";
  ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, kRestartWait));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_FALSE(Exists(stagedPath)) << "the next start did not delete the staged library";
  EXPECT_FALSE(Exists(stagingFolder.substr(4))) << "the next start did not remove the staging folder";
  EXPECT_EQ(FileBytes(userFile), "the user's own notes");
}

// A copy of the uninstaller that Wine shows the Windows 98 family, for as long as it lives.
class Windows98Copy {
 public:
  explicit Windows98Copy(const std::string& path) : path_(path) {
    EXPECT_TRUE(CopyFileA(DellwynProgram().c_str(), path_.c_str(), FALSE));
    EXPECT_EQ(RegSetKeyValueText(HKEY_CURRENT_USER, Key(), "Version", "win98"), ERROR_SUCCESS);
  }
  ~Windows98Copy() {
    RegDeleteKeyA(HKEY_CURRENT_USER, Key().c_str());
    DeleteFileA(path_.c_str());
  }
  Windows98Copy(const Windows98Copy&) = delete;
  Windows98Copy& operator=(const Windows98Copy&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string Key() const { return "Software\\Wine\\AppDefaults\\" + LastComponent(path_); }

  static LONG RegSetKeyValueText(HKEY root, const std::string& key, const char* name, const char* value) {
    HKEY opened = nullptr;
    LONG result = RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(lstrlenA(value) + 1));
    RegCloseKey(opened);
    return result;
  }

  std::string path_;
};

TEST_F(UninstallRestartTest, OnTheOtherFamilyTheUninstallerRestartsWindowsItself) {
  const InstalledApplication application(scratch_);
  const std::string shortHeldData = SystemShortPath(application.heldData);
  const std::string shortLibrary = SystemShortPath(application.library);
  const std::string wininit = WindowsDirectoryPath() + "\\WININIT.INI";
  DeleteFileA(wininit.c_str());
  RestartWitness witness(observations_ / "witness.txt", {application.heldData, application.library});
  ASSERT_TRUE(witness.ready()) << "the witness did not come up";
  NextStartMarker marker(observations_ / "started again.txt");
  const Windows98Copy dellwyn98(observations_ / "DELLW98.EXE");

  RunDellwyn("/S /R", application, 1641, dellwyn98.path());

  ASSERT_TRUE(witness.WaitForEnd(kRestartWait)) << "the session did not end: no restart";
  ExpectSessionEnded(witness);
  // The next start's work is in WININIT.INI; no restart program is written on this family.
  const std::vector<std::string> lines = witness.WininitLines();
  EXPECT_TRUE(HasLine(lines, "[rename]"));
  EXPECT_TRUE(HasLine(lines, "NUL=" + shortHeldData)) << "the data file in use";
  // The library in use is not deleted first: the backup's copy replaces it.
  EXPECT_TRUE(HasLine(lines, shortLibrary + "=" + SystemShortPath(scratch_.path()) + "\\~QRU0000.TMP"))
      << "the library in use";
  EXPECT_EQ(witness.RestartProgramCopy(), "");

  ASSERT_TRUE(marker.WaitForStart(kRestartWait)) << "Windows did not start again";
  EXPECT_FALSE(Exists(application.heldData));
  EXPECT_EQ(FileBytes(application.library), "library as it was");
  EXPECT_EQ(TreeEntries(scratch_.path()), (std::vector<std::string>{"SHARED.DLL", "User Notes.txt"}));
  EXPECT_FALSE(Exists(RestartProgramInWindows()));
}

}  // namespace
}  // namespace dellwyn::testing
