// The uninstaller among the files it removes: an installed copy of Dellwyn.exe uninstalls
// the installation it belongs to, and after it has ended its temporary copy deletes it and
// the directories it leaves empty. The temporary copy schedules its own deletion for the next
// start of Windows, so this runs in a Wine prefix of its own.
#include <cstdlib>

#include "end_to_end_fixture.h"

namespace dellwyn::testing {
namespace {

// Waits for `done`, giving the temporary copy (which first waits a second itself) time on a
// slow, shared machine.
template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 600 && !done(); ++i) Sleep(100);
  return done();
}

using OwnFile = EndToEndTest;

TEST_F(OwnFile, TheTemporaryCopyDeletesTheInstalledUninstallerAndItsEmptiedDirectories) {
  ASSERT_NE(nullptr, std::getenv("OWN_PREFIX")) << "run this test through tests/support/with-own-prefix";
  const std::string uninstaller = app + "\\UNINST.EXE";
  install.NewSection("Demo Writer Installation")
      .MadeDir(app)
      .MadeDir(app + "\\Help")
      .File(app + "\\DW.EXE")
      .File(app + "\\Help\\DW.HLP")
      .ProgramFile(uninstaller, DellwynProgram());
  install.NothingElseIn(TheDirectory(app));
  install.NothingElseIn(TheDirectory(app + "\\Help"));
  install.LauncherKey();
  install.LayOut();

  // The installed uninstaller runs with a temporary copy of itself (no "/Z").
  const WatchedRun run = RunWatchingWindows("/S " + Quoted(log), uninstaller);
  ASSERT_TRUE(run.ended) << "UNINST.EXE is still running";

  EXPECT_TRUE(WaitFor([&] { return !Exists(uninstaller) && !Exists(app); }))
      << "still there after a minute:" << (Exists(uninstaller) ? " UNINST.EXE" : "")
      << (Exists(app) ? " its directory" : "");
  Expectations expect(install);
  expect.Gone({TheDirectory(app), TheKey(kMachineRoot, install.LauncherKeyPath())});
  expect.Verify();
}

}  // namespace
}  // namespace dellwyn::testing
