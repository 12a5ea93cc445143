// The custom uninstall, chosen and steered through the real wizard: what the user leaves
// selected on the list pages goes, what the user deselects stays, and the log, the launcher
// key and the per-user application manager are left alone.
#include "../engine/components/test_program_manager_win32.h"
#include "end_to_end_fixture.h"
#include "wizard_driver_win32.h"

namespace dellwyn::testing {
namespace {

using Lines = std::vector<std::string>;

// Row choices for SelectRows: kRemove leaves a row selected, so the run removes it, and kKeep
// deselects it.
constexpr bool kRemove = true;
constexpr bool kKeep = false;

// A list page of the wizard: the title it must show and the choice for each of its rows.
struct ListPage {
  std::string title;
  std::vector<PageRow> rows;
};

using CustomUninstall = EndToEndTest;

TEST_F(CustomUninstall, RemovesTheSelectedItemsAndKeepsTheOthersTheLogAndTheLauncherKey) {
  // The installation.
  const std::string samples = area / "Demo Samples";
  const std::string data = area / "Demo Data";
  const std::string tools = area / "Tools";
  const std::string cleanUp = tools + "\\Clean Up.exe";
  const std::string perUserManager = tools + "\\Per User Manager.exe";
  const std::string createdIni = area / "Settings\\DEMO.INI";
  const std::string sharedIni = area / "Settings\\SHARED.INI";
  const std::string created = area.Key("Created");
  const std::string changed = area.Key("Changed");
  const std::string tree = area.Key("Recent Documents");
  const std::string keptTree = area.Key("Toolbars");
  const std::string spooler = UniqueServiceName("Spooler");
  install.NewSection("Demo Writer Installation")
      .Line("Per-User ID: {DW-2026}")
      .MadeDir(app)
      .File(app + "\\DW.EXE")
      .File(app + "\\DW.HLP")
      .File(app + "\\SHARED.DLL")
      .FileWithBackup(app + "\\SETTINGS.DAT", app + "\\SETTINGS.BAK")
      .MadeDir(samples)
      .File(samples + "\\Sample One.txt")
      .MadeDir(data)
      .File(data + "\\Template.dot")
      .IniFile(createdIni)
      .IniEntry(sharedIni, "Options", "Theme", "Dark")
      .IniEntry(sharedIni, "Options", "Size", "12", "10")
      .CreatedValue(kMachineRoot, created, "Path", Sz(app))
      .CreatedValue(kMachineRoot, created, "Version", Sz("2.0"))
      .Tree(kMachineRoot, tree)
      .Tree(kMachineRoot, keptTree)
      .ChangedValue(kMachineRoot, changed, "Level", Dword(1), Dword(5))
      .ChangedValue(kMachineRoot, changed, "Name", Sz("Old Name"), Sz("Demo Writer"))
      .Icon("Demo Writer", "Demo Writer", app + "\\DW.EXE")
      .Icon("Demo Writer", "Read Me", "NOTEPAD.EXE " + app + "\\README.TXT")
      .Execute(cleanUp, "", "Clean up")
      .Execute(cleanUp, "/Purge", "Purge old files")
      .Service(spooler);
  // The user's own file, absent from the log, must still go with the selected samples directory.
  install.UnloggedFile(samples + "\\My Own Sample.txt");
  install.NothingElseIn(TheDirectory(samples));
  // A count of 1 makes the run ask whether to remove the shared file, which the watcher below
  // answers.
  install.SharedCount(app + "\\SHARED.DLL", Dword(1));
  install.LauncherKey();
  install.PerUserManager(perUserManager);
  install.LayOut();
  // Answers the run's program-manager commands and records them for the check at the end.
  const TestProgramManager programManager(install.ProgramManagerReplies());
  ASSERT_TRUE(programManager.Serving());

  // The run: Custom, then every list page with the user's choice, then Finish. The shared
  // file that no program uses any more is asked about, and the user says Yes.
  DellwynProcess dellwyn("/Z " + Quoted(log));
  // Made before the wizard is waited for, so a question shown at any point in the run is answered
  // "&Yes" and recorded.
  const testing_support::DialogWatcher sharedFileQuestion("&Yes", dellwyn.id(), "Remove Shared Component");
  const HWND window = dellwyn.WaitForWizard();
  ASSERT_NE(nullptr, window);
  WizardDriver wizard(window);
  EXPECT_EQ("Select Uninstall Method", wizard.Title());
  wizard.Choose(DW_WIZARD_SECOND_CHOICE);
  // Each INI row shows the value it would put back: "Theme=" is for an entry that had none and
  // goes, while "Size=10" would restore the old value 10.
  const std::string ini = sharedIni + ": [Options] ";
  // The pages must appear in exactly this order, because each Next is checked against the next
  // title.
  const std::vector<ListPage> pages = {
      {"Select Private Files to Remove",
       {{app + "\\DW.EXE", kRemove},
        {app + "\\DW.HLP", kKeep},
        {app + "\\SHARED.DLL", kRemove},
        {app + "\\SETTINGS.DAT", kRemove},
        {samples + "\\Sample One.txt", kKeep},
        {data + "\\Template.dot", kKeep}}},
      {"Select Directories to Remove", {{app, kKeep}, {samples, kRemove}, {data, kKeep}}},
      {"Select INI Files to Remove", {{createdIni, kRemove}}},
      {"Select INI Items to Edit", {{ini + "Theme=", kRemove}, {ini + "Size=10", kKeep}}},
      {"Select Registry Keys to Remove",
       {{created + " Value Name: Path", kRemove}, {created + " Value Name: Version", kKeep}}},
      {"Select Registry Trees to Remove", {{tree, kRemove}, {keptTree, kKeep}}},
      {"Select Registry Keys to Edit",
       {{changed + " Value Name: Level=1", kRemove}, {changed + " Value Name: Name=Old Name", kKeep}}},
      {"Select Icons to Remove", {{"Demo Writer", kRemove}, {"Read Me", kKeep}}},
      {"Select Sub-Systems to Remove", {{"Clean up", kRemove}, {"Purge old files", kKeep}, {spooler, kKeep}}},
  };
  for (const ListPage& page : pages) {
    ASSERT_TRUE(wizard.Next()) << "no page after " << wizard.Title();
    ASSERT_EQ(page.title, wizard.Title());
    wizard.SelectRows(page.rows);
  }
  // The page after the last list page must be the confirmation page.
  ASSERT_TRUE(wizard.Next());
  ASSERT_EQ("Perform Uninstall", wizard.Title());
  wizard.Finish();
  // Also waits for the programs the run started, such as Clean Up.exe, before anything is checked.
  ASSERT_TRUE(dellwyn.WaitForEveryProgramStarted(kLongestRunMilliseconds)) << kRunNotEnded;
  const std::vector<testing_support::SeenDialog> questions = sharedFileQuestion.Seen();
  ASSERT_EQ(1u, questions.size()) << "the shared file should have been asked about once";
  ASSERT_FALSE(questions[0].texts.empty());
  // The question's first text must name the shared file.
  EXPECT_NE(std::string::npos, questions[0].texts[0].find(app + "\\SHARED.DLL")) << questions[0].texts[0];

  // What it leaves. A selected directory goes with everything in it, files of the user's own
  // included; a file with a backup is removed without putting the backup back.
  Expectations expect(install);
  // SHARED.DLL and its count go because the user said Yes, and SETTINGS.DAT goes while its backup
  // stays untouched.
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(app + "\\SHARED.DLL"), TheSharedCount(app + "\\SHARED.DLL"),
               TheFile(app + "\\SETTINGS.DAT"), TheDirectory(samples), TheFile(createdIni),
               TheIniEntry(sharedIni, "Options", "Theme"), TheValue(kMachineRoot, created, "Path"),
               TheKey(kMachineRoot, tree)});
  // The selected "Level=1" row puts the old value 1 back in place of 5 rather than deleting Level.
  expect.Holds(TheValue(kMachineRoot, changed, "Level"), Dword(1));
  // Every deselected row, including the service, must be left as it was.
  expect.Unchanged({TheFile(app + "\\DW.HLP"), TheFile(app + "\\SETTINGS.BAK"), TheFile(data + "\\Template.dot"),
                    TheIniEntry(sharedIni, "Options", "Size"), TheValue(kMachineRoot, created, "Version"),
                    TheKey(kMachineRoot, keptTree), TheValue(kMachineRoot, changed, "Name"), TheService(spooler)});
  // A custom uninstall keeps the log and the launcher key, and does not call the per-user manager.
  expect.Unchanged({TheFile(log), TheKey(kMachineRoot, install.LauncherKeyPath())});
  // An empty list means the per-user manager must never have been started.
  expect.Called(perUserManager, {});
  // Clean Up.exe is expected to have one recorded start, given as "Custom", and no start for the
  // deselected "/Purge" entry.
  expect.Called(cleanUp, {"Custom"});
  // The run is expected to send only these commands, in this order: the group is shown twice, then
  // only the selected icon "Demo Writer" is deleted, and "Read Me" is kept.
  expect.ProgramManagerReceived(programManager.Commands(), {"[ShowGroup(\"Demo Writer\",2)]",
                                                           "[ShowGroup(\"Demo Writer\",1)]", "[DeleteItem(\"Demo Writer\")]"});
  expect.Verify();
}

}  // namespace
}  // namespace dellwyn::testing
