// The automatic uninstall, started silently ("/S"): everything the installation's sections
// did is undone without a question and without a window, and nothing else is touched.
#include "../engine/components/component_marks_win32.h"
#include "../engine/components/test_program_manager_win32.h"
#include "end_to_end_fixture.h"

namespace dellwyn::testing {
namespace {

using Lines = std::vector<std::string>;

using SilentUninstall = EndToEndTest;

TEST_F(SilentUninstall, UndoesEveryKindOfRecordOfEverySectionAndTouchesNothingElse) {
  // The installation: Demo Writer, installed and then upgraded by a second run.
  const std::string tools = area / "Tools";
  const std::string cleanUp = tools + "\\Clean Up.exe";
  const std::string perUserManager = tools + "\\Per User Manager.exe";
  const std::string createdIni = area / "Settings\\DEMO.INI";
  const std::string sharedIni = area / "Settings\\SHARED.INI";
  const std::string created = area.Key("Created");
  const std::string changed = area.Key("Changed");
  const std::string tree = area.Key("Recent Documents");
  const std::string spooler = UniqueServiceName("Spooler");
  install.NewSection("Demo Writer Installation")
      .Line("Per-User ID: {DW-2026}")
      .MadeDir(app)
      .File(app + "\\DW.EXE")
      .File(app + "\\DW.HLP")
      .FileTree(app + "\\Clip Art")
      .SelfRegisteringFile(app + "\\Demo Component.dll", ComponentLibrary())
      .SelfRegisteringFile(app + "\\Component Program.exe", ComponentProgram())
      .File(app + "\\SHARED.DLL")
      .File(app + "\\COMMON.DLL")
      .FileWithBackup(app + "\\SETTINGS.DAT", app + "\\SETTINGS.BAK")
      .CreatedValue(kMachineRoot, created, "Path", Sz(app))
      .CreatedValue(kUserRoot, area.Key("Per User"), "Recent", Sz("letter.doc"))
      .ChangedValue(kMachineRoot, changed, "Level", Dword(1), Dword(5))
      .ChangedValue(kMachineRoot, changed, "Name", Sz("Old Name"), Sz("Demo Writer"))
      .ChangedValue(kMachineRoot, changed, "Home", ExpandSz("%SystemRoot%\\Old"), ExpandSz("%ProgramFiles%\\DW"))
      .ChangedValue(kMachineRoot, changed, "Search Path", MultiSz({"C:\\One", "C:\\Two"}), MultiSz({"C:\\Demo"}))
      .ChangedValue(kMachineRoot, changed, "Colours", Binary("0A 1b,FF", "\x0A\x1B\xFF"), Binary("00", {'\0'}))
      .Tree(kMachineRoot, tree)
      .IniFile(createdIni)
      .IniEntry(sharedIni, "Options", "Theme", "Dark")
      .IniEntry(sharedIni, "Options", "Size", "12", "10")
      .Service(spooler, app + "\\DW Spooler.exe")  // a program in the directory the installation made
      .Execute(cleanUp, "", "Clean up")
      .Execute(cleanUp, "/Purge", "Purge old files")
      .Icon("Demo Writer", "Demo Writer", app + "\\DW.EXE")
      .Icon("Demo Writer", "Read Me", "NOTEPAD.EXE " + app + "\\README.TXT");
  install.NewSection("Demo Writer Installation", Section::CharacterSet::Ansi)
      .MadeDir(app + "\\Samples")
      .File(app + "\\Samples\\Sample One.txt")
      .MadeDir(app + "\\Data")
      .File(app + "\\Data\\Template.dot")
      .File(app + "\\DW.EXE")
      .ChangedValue(kMachineRoot, changed, "Level", Dword(5), Dword(7))
      .CreatedValue(kMachineRoot, created + "\\Deep\\Deeper", "", Sz("default"));
  install.NothingElseIn(TheDirectory(app + "\\Samples"));
  install.NothingElseIn(TheKey(kMachineRoot, created + "\\Deep\\Deeper"));
  install.UnloggedFile(app + "\\DW.GID");  // made by the help system beside DW.HLP
  install.SharedCount(app + "\\SHARED.DLL", Dword(1));
  install.SharedCount(app + "\\COMMON.DLL", Sz("3"));
  install.LauncherKey();
  install.PerUserManager(perUserManager);
  install.LayOut();
  const TestProgramManager programManager(install.ProgramManagerReplies());
  ASSERT_TRUE(programManager.Serving());

  // The run.
  const WatchedRun run = RunWatchingWindows("/Z /S " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_EQ(Lines{}, run.windowsShown);

  // What it leaves.
  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(app + "\\DW.HLP"), TheFile(app + "\\DW.GID"),
               TheFile(app + "\\Demo Component.dll"), TheFile(app + "\\Component Program.exe"),
               TheDirectory(app + "\\Samples"), TheFile(app + "\\Data\\Template.dot"), TheFile(log)});
  // A file tree goes with all it holds; a directory that was only made goes when it is empty.
  expect.Gone({TheDirectory(app + "\\Clip Art")});
  // Changed values get the data from before the first section, in the first section's type.
  expect.Holds(TheValue(kMachineRoot, changed, "Level"), Dword(1));
  expect.Holds(TheValue(kMachineRoot, changed, "Name"), Sz("Old Name"));
  expect.Holds(TheValue(kMachineRoot, changed, "Home"), ExpandSz("%SystemRoot%\\Old"));
  // A list is written back as its texts, each with its zero, and the closing empty text.
  expect.Holds(TheValue(kMachineRoot, changed, "Search Path"), MultiSz({"C:\\One", "C:\\Two"}));
  expect.Holds(TheValue(kMachineRoot, changed, "Colours"), Binary("", "\x0A\x1B\xFF"));
  // Created values go, and with them the keys they leave empty, up to the first one that
  // holds something else.
  expect.Gone({TheValue(kMachineRoot, created, "Path"), TheKey(kMachineRoot, created + "\\Deep"),
               TheKey(kMachineRoot, tree)});
  // Registry data of the user's own is left alone in an installation made for one user.
  expect.Unchanged({TheValue(kUserRoot, area.Key("Per User"), "Recent")});
  expect.Gone({TheFile(createdIni), TheIniEntry(sharedIni, "Options", "Theme")});
  expect.Holds(TheIniEntry(sharedIni, "Options", "Size"), "10");
  // A count that falls to zero loses its value, but a silent run keeps the file; a count above
  // zero is lowered and written back as a number.
  expect.Gone({TheSharedCount(app + "\\SHARED.DLL")});
  expect.Unchanged({TheFile(app + "\\SHARED.DLL")});
  expect.Holds(TheSharedCount(app + "\\COMMON.DLL"), Dword(2));
  expect.Unchanged({TheFile(app + "\\COMMON.DLL")});
  // A file with a backup stays as it is: only a rollback puts the backup back.
  expect.Unchanged({TheFile(app + "\\SETTINGS.DAT"), TheFile(app + "\\SETTINGS.BAK")});
  expect.Gone({TheService(spooler), TheKey(kMachineRoot, install.LauncherKeyPath())});
  expect.Holds(TheValue(kUserRoot, kMarksKey, "library"), Sz("DllUnregisterServer"));
  expect.Holds(TheValue(kUserRoot, kMarksKey, "program"), Sz("/UNREGSERVER"));
  expect.Called(cleanUp, {"Automatic", "/Purge"});
  expect.Called(perUserManager, {"/U \"{DW-2026}\""});
  expect.ProgramManagerReceived(programManager.Commands(),
                                {"[ShowGroup(\"Demo Writer\",2)]", "[ShowGroup(\"Demo Writer\",1)]",
                                 "[DeleteItem(\"Demo Writer\")]", "[ShowGroup(\"Demo Writer\",2)]",
                                 "[ShowGroup(\"Demo Writer\",1)]", "[DeleteItem(\"Read Me\")]"});
  expect.Verify();
  // The tests' own program manager answered, not Wine's.
  EXPECT_EQ((Lines{"GROUPS", "Demo Writer"}), programManager.Requests());
}

TEST_F(SilentUninstall, ShowsNoWindowAndAsksNothingWhenASharedCountFallsToZero) {
  install.NewSection("Demo Writer Installation").MadeDir(app).File(app + "\\DW.EXE").File(app + "\\SHARED.DLL");
  install.SharedCount(app + "\\SHARED.DLL", Dword(1));
  install.LayOut();

  const WatchedRun run = RunWatchingWindows("/Z /S " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_EQ(Lines{}, run.windowsShown);

  // Not asked is kept: the count's value goes, the file stays.
  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheSharedCount(app + "\\SHARED.DLL"), TheFile(log)});
  expect.Unchanged({TheFile(app + "\\SHARED.DLL")});
  expect.Verify();
}

TEST_F(SilentUninstall, OfAnEmptyLogRemovesTheLogAndTheLauncherKey) {
  install.NewSection("Demo Writer Installation");
  install.LauncherKey();
  install.LayOut();

  const WatchedRun run = RunWatchingWindows("/Z /S " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;

  Expectations expect(install);
  expect.Gone({TheFile(log), TheKey(kMachineRoot, install.LauncherKeyPath())});
  expect.Verify();
}

}  // namespace
}  // namespace dellwyn::testing
