// The rollback of the latest installation ("/S /R"): what the latest section did is undone,
// backups are put back, changed values get the data from before that section, the log loses
// that section, and the earlier sections' work stays as it is.
#include "../engine/components/test_program_manager_win32.h"
#include "end_to_end_fixture.h"

namespace dellwyn::testing {
namespace {

using Lines = std::vector<std::string>;

using Rollback = EndToEndTest;

TEST_F(Rollback, UndoesOnlyTheLatestSectionAndCutsItFromTheLog) {
  // The installation: Demo Writer 1.0, then an update that the user wants to undo.
  const std::string tools = area / "Tools";
  const std::string setUp = tools + "\\Set Up.exe";
  const std::string update = tools + "\\Update.exe";
  const std::string ini = area / "Settings\\DEMO.INI";
  const std::string changed = area.Key("Changed");
  const std::string created = area.Key("Created");
  install.NewSection("Demo Writer Installation")
      .MadeDir(app)
      .File(app + "\\DW.EXE")
      .File(app + "\\WORDS.DAT")
      .FileWithBackup(app + "\\README.TXT", app + "\\README.BAK")
      .File(app + "\\COMMON.DLL")
      .ChangedValue(kUserRoot, changed, "Level", Dword(1), Dword(5))
      .ChangedValue(kUserRoot, changed, "Name", Sz("Old Name"), Sz("Demo Writer"))
      .CreatedValue(kUserRoot, created, "Path", Sz(app))
      .IniEntry(ini, "Options", "Size", "12", "10")
      .Execute(setUp, "", "Set up")
      .Icon("Demo Writer", "Demo Writer", app + "\\DW.EXE");
  install.NewSection("Demo Writer Update", Section::CharacterSet::Ansi)
      .OverwrittenFile(app + "\\WORDS.DAT", app + "\\WORDS.BAK")
      .File(app + "\\NEW.DLL")
      .File(app + "\\COMMON.DLL")
      .MadeDir(app + "\\Plugins")
      .File(app + "\\Plugins\\Spell.dll")
      .ChangedValue(kUserRoot, changed, "Level", Dword(5), Dword(7))
      .ChangedValue(kUserRoot, changed, "Colours", Binary("0a 1B ff", "\x0A\x1B\xFF"), Binary("00 00", {'\0', '\0'}))
      .ChangedValue(kUserRoot, changed, "Home", ExpandSz("%SystemRoot%\\Old"), ExpandSz("%ProgramFiles%\\DW"))
      .CreatedValue(kUserRoot, created + "\\Update", "", Sz("2.0"))
      .IniEntry(ini, "Options", "Size", "14", "12")
      .IniEntry(ini, "Options", "Theme", "Dark", "Light")
      .IniEntry(ini, "Options", "Spelling", "On")
      .Execute(update, "", "Update")
      .Icon("Demo Writer", "Spelling", app + "\\Plugins\\Spell.dll");
  install.NothingElseIn(TheDirectory(app + "\\Plugins"));
  install.NothingElseIn(TheKey(kUserRoot, created + "\\Update"));
  install.SharedCount(app + "\\COMMON.DLL", Dword(3));
  install.LauncherKey();
  install.LayOut();
  const TestProgramManager programManager(install.ProgramManagerReplies());
  ASSERT_TRUE(programManager.Serving());

  // The run.
  const WatchedRun run = RunWatchingWindows("/Z /S /R " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;

  // What it leaves: the log up to the update's header line, byte for byte.
  Expectations expect(install);
  expect.Holds(TheFile(log), install.LogText(1));
  expect.Holds(TheFile(app + "\\WORDS.DAT"), *install.LaidOut(TheFile(app + "\\WORDS.BAK")));
  expect.Gone({TheFile(app + "\\WORDS.BAK"), TheFile(app + "\\NEW.DLL"), TheDirectory(app + "\\Plugins")});
  // A rollback lowers a shared count by one, however often the log counted the file.
  expect.Holds(TheSharedCount(app + "\\COMMON.DLL"), Dword(2));
  expect.Holds(TheValue(kUserRoot, changed, "Level"), Dword(5));
  expect.Holds(TheValue(kUserRoot, changed, "Colours"), Binary("", "\x0A\x1B\xFF"));
  expect.Holds(TheValue(kUserRoot, changed, "Home"), ExpandSz("%SystemRoot%\\Old"));
  expect.Gone({TheKey(kUserRoot, created + "\\Update")});
  // INI entries the update changed get back what was there before it, also one an earlier
  // installation wrote first.
  expect.Holds(TheIniEntry(ini, "Options", "Size"), "12");
  expect.Holds(TheIniEntry(ini, "Options", "Theme"), "Light");
  expect.Gone({TheIniEntry(ini, "Options", "Spelling")});
  // The first installation's work stays, its backup included; so does the launcher key of a
  // log that keeps a section.
  expect.Unchanged({TheFile(app + "\\DW.EXE"), TheFile(app + "\\README.TXT"), TheFile(app + "\\README.BAK"),
                    TheFile(app + "\\COMMON.DLL"), TheValue(kUserRoot, changed, "Name"),
                    TheValue(kUserRoot, created, "Path"),
                    TheKey(kMachineRoot, install.LauncherKeyPath())});
  expect.Called(update, {"Automatic"});
  expect.Called(setUp, {});
  expect.ProgramManagerReceived(programManager.Commands(),
                                {"[ShowGroup(\"Demo Writer\",2)]", "[ShowGroup(\"Demo Writer\",1)]", "[DeleteItem(\"Spelling\")]"});
  expect.Verify();
}

TEST_F(Rollback, OfTheOnlySectionPutsTheBackupsBackAndDeletesTheLogAndTheLauncherKey) {
  install.NewSection("Demo Writer Installation")
      .MadeDir(app)
      .File(app + "\\DW.EXE")
      .OverwrittenFile(app + "\\DW.INI", app + "\\DW.BAK");
  install.LauncherKey();
  install.LayOut();

  const WatchedRun run = RunWatchingWindows("/Z /S /R " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;

  Expectations expect(install);
  expect.Holds(TheFile(app + "\\DW.INI"), *install.LaidOut(TheFile(app + "\\DW.BAK")));
  expect.Gone({TheFile(app + "\\DW.BAK"), TheFile(app + "\\DW.EXE"), TheFile(log),
               TheKey(kMachineRoot, install.LauncherKeyPath())});
  expect.Verify();
}

}  // namespace
}  // namespace dellwyn::testing
