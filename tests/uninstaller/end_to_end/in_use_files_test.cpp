// Files in use during a rollback, with "Delete in-use files: On": they are scheduled for the
// next start of Windows, a backup that cannot be put back now waits beside its file, and the
// user is asked whether Windows may restart; Cancel restarts nothing. A wrong answer would
// restart "Windows": this runs in a Wine prefix of its own.
#include <cstdlib>

#include "end_to_end_fixture.h"
#include "restart_traces_win32.h"

namespace dellwyn::testing {
namespace {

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
  // The loading window has the same caption and a Cancel button too: the question is told
  // apart by its text.
  const testing_support::DialogWatcher restartQuestion("Cancel", dellwyn.id(), "Uninstall",
                                                      "must reboot your computer");
  ASSERT_TRUE(dellwyn.WaitForExit(kLongestRunMilliseconds)) << "Dellwyn.exe is still running";

  // On a loaded machine the watcher may see the question again while it goes.
  const std::vector<testing_support::SeenDialog> questions = restartQuestion.Seen();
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
