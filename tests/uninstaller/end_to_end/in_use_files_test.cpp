// Files in use during a rollback, with "Delete in-use files: On": they are scheduled for the
// next start of Windows, a backup that cannot be put back now waits beside its file, and the
// user is asked whether Windows may restart; Cancel restarts nothing. A wrong answer would
// restart "Windows": this runs in a Wine prefix of its own.
#include <algorithm>
#include <cstdlib>

#include "end_to_end_fixture.h"

namespace dellwyn::testing {
namespace {

constexpr char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";

// Keeps a file open, without sharing it for writing or deleting, for as long as it lives.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

// The delayed moves the system will carry out at its next start: (from, to) pairs, with "\??\"
// taken off and each path in long form; an empty "to" is a deletion.
std::vector<std::pair<std::string, std::string>> PendingMoves() {
  const std::optional<State> value =
      ReadState(TheValue(kMachineRoot, kSessionManagerKey, "PendingFileRenameOperations"));
  std::vector<std::string> texts;
  if (value) {
    for (std::size_t at = 0; at < value->bytes.size();) {
      const std::size_t end = value->bytes.find('\0', at);
      texts.push_back(value->bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  const auto longForm = [](std::string path) {
    if (path.rfind("\\??\\", 0) == 0) path.erase(0, 4);
    if (!path.empty() && path[0] == '!') path.erase(0, 1);  // "replace existing"
    char buffer[MAX_PATH * 2] = "";
    const DWORD length = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
  };
  std::vector<std::pair<std::string, std::string>> moves;
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    moves.emplace_back(longForm(texts[i]), texts[i + 1].empty() ? std::string() : longForm(texts[i + 1]));
  }
  return moves;
}

bool HasMove(const std::vector<std::pair<std::string, std::string>>& moves, const std::string& from,
             const std::string& to) {
  for (const auto& [f, t] : moves) {
    if (SameText(f, from) && SameText(t, to)) return true;
  }
  return false;
}

std::string WindowsDirectoryFile(const std::string& name) {
  char directory[MAX_PATH] = "";
  GetWindowsDirectoryA(directory, MAX_PATH);
  return std::string(directory) + "\\" + name;
}

using FilesInUse = EndToEndTest;

TEST_F(FilesInUse, AreScheduledForTheNextStartAndCancelAtTheRestartQuestionRestartsNothing) {
  ASSERT_NE(nullptr, std::getenv("OWN_PREFIX")) << "run this test through tests/support/with-own-prefix";
  // The installation: one file in use that the rollback deletes, one in use that it would
  // put its backup back over.
  install.NewSection("Demo Writer Installation")
      .Line("Delete in-use files: On")
      .MadeDir(app)
      .File(app + "\\BUSY.DLL")
      .OverwrittenFile(app + "\\LOCKED.DAT", app + "\\LOCKED.BAK")
      .File(app + "\\DW.EXE");
  install.LayOut();
  const HeldOpen busy(app + "\\BUSY.DLL");
  const HeldOpen locked(app + "\\LOCKED.DAT");
  ASSERT_TRUE(busy.held() && locked.held());

  // The run: an automatic rollback with windows; the restart question is answered Cancel.
  DellwynProcess dellwyn("/Z /A /R " + Quoted(log));
  const testing_support::DialogWatcher restartQuestion("Cancel", dellwyn.id(), "Uninstall");
  ASSERT_TRUE(dellwyn.WaitForExit(kLongestRunMilliseconds)) << "Dellwyn.exe is still running";

  // The watcher also meets the loading window (same caption, a Cancel button alone), and on a
  // loaded machine it may see a box again while it goes: every box with an OK button must be
  // the restart question.
  std::vector<testing_support::SeenDialog> questions;
  for (const testing_support::SeenDialog& seen : Questions(restartQuestion)) {
    if (std::find(seen.buttons.begin(), seen.buttons.end(), "OK") != seen.buttons.end()) questions.push_back(seen);
  }
  ASSERT_FALSE(questions.empty()) << "the restart question was not asked";
  for (const testing_support::SeenDialog& question : questions) {
    EXPECT_EQ((std::vector<std::string>{"This uninstall must reboot your computer to replace/delete files that "
                                        "were in-use. Press the OK button to reboot your computer."}),
              question.texts);
    EXPECT_EQ((std::vector<std::string>{"OK", "Cancel"}), question.buttons);
  }

  // The backup waits in a temporary file beside its file, and the system is told to delete
  // both files in use and then to move the backup's copy into place.
  const std::string waitingBackup = app + "\\~QRU0000.TMP";
  const auto moves = PendingMoves();
  EXPECT_TRUE(HasMove(moves, app + "\\BUSY.DLL", "")) << "BUSY.DLL is not scheduled for deletion";
  EXPECT_TRUE(HasMove(moves, app + "\\LOCKED.DAT", "")) << "LOCKED.DAT is not scheduled for deletion";
  EXPECT_TRUE(HasMove(moves, waitingBackup, app + "\\LOCKED.DAT"))
      << "the backup's copy is not scheduled to replace LOCKED.DAT";

  Expectations expect(install);
  expect.Unchanged({TheFile(app + "\\BUSY.DLL"), TheFile(app + "\\LOCKED.DAT")});
  expect.Holds(TheFile(waitingBackup), *install.LaidOut(TheFile(app + "\\LOCKED.BAK")));
  expect.Gone({TheFile(app + "\\LOCKED.BAK"), TheFile(app + "\\DW.EXE"), TheFile(log)});
  expect.Verify();
  // Cancel means no restart: the restart program was not put in place to restart Windows.
  EXPECT_FALSE(Exists(WindowsDirectoryFile("_MSRSTRT.EXE")));
}

}  // namespace
}  // namespace dellwyn::testing
