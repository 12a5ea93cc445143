// The preview's other machines: INI entries, SYSTEM.INI, self-registration, services, the
// database engine, the program manager, the uninstall's host and the repair's machine. Each
// is driven by the engine's own operation where there is one, and no fake is changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components/core/database_engine.h"
#include "engine/ini_files/core/ini_entries.h"
#include "text/message_ids.h"
#include "preview_world.h"
#include "engine/components/core/program_groups.h"
#include "restore_one_ini_entry.h"
#include "engine/run/core/run_settings.h"
#include "scripted_questions.h"
#include "engine/components/core/self_registration.h"
#include "engine/components/core/service_ownership.h"
#include "engine/components/core/services.h"
#include "engine/ini_files/core/system_ini.h"

namespace dellwyn::testing {
namespace {

class PreviewMachinesTest : public ::testing::Test, protected PreviewWorld {
 protected:
  void SetUp() override {
    files.AddDirectory("C:\\APP");
    files.AddDirectory("C:\\TEMP");
  }

  WorkOutcome outcome;
};

// A Windows image as IsPeImage reads it: "MZ", the offset 64 at 60, "PE" there.
std::string PeImage() {
  std::string image(66, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  image[60] = 64;
  image[64] = 'P';
  image[65] = 'E';
  return image;
}

// Both INI files start with only a [Main] section. The third argument marks BUSY.INI as in use, so
// the preview must refuse writes to it.
TEST_F(PreviewMachinesTest, IniWritesArePredictedFromTheFileAndNeverReachIt) {
  files.AddFile("C:\\APP\\DEMO.INI", "[Main]\r\n");
  files.AddFile("C:\\APP\\BUSY.INI", "[Main]\r\n", true);
  // Listing both paths in ini.existing lets the INI machine see them as present.
  ini.existing = {"C:\\APP\\DEMO.INI", "C:\\APP\\BUSY.INI"};
  IniEntryItem entry;
  entry.file = "C:\\APP\\DEMO.INI";
  entry.section = "Main";
  entry.key = "Font";
  entry.originalValue = "Arial";
  entry.lastInstall = 1;
  // The restore goes through the preview's INI machine. An empty reason afterwards means the write
  // to DEMO.INI was predicted to succeed.
  RestoreOneIniEntry(preview.ini, entry, false);
  EXPECT_EQ(preview.failure.reason, "");

  // A write to the in-use file is refused, and the refusal's reason is recorded in the shared
  // failure.
  EXPECT_FALSE(preview.ini.WriteIniEntry("C:\\APP\\BUSY.INI", "Main", "Font", std::string("Arial")));
  EXPECT_EQ(preview.failure.reason, kReasonInUse);
  // An INI file the preview deleted is gone for the INI restore too.
  ASSERT_EQ(preview.files.EraseFile("C:\\APP\\DEMO.INI"), FileErasure::kErased);
  EXPECT_FALSE(preview.ini.FileExists("C:\\APP\\DEMO.INI"));
  EXPECT_TRUE(preview.ini.FileExists("C:\\APP\\BUSY.INI"));
  ExpectNothingChanged();
}

// The device line names DEMO.386 alone, while the removal is asked for a full path under
// C:\WINDOWS\SYSTEM. The match is therefore on the file name.
TEST_F(PreviewMachinesTest, TheSystemIniRewriteIsSeenOnlyInTheOverlay) {
  const std::string before = "[386Enh]\r\ndevice=DEMO.386\r\ndevice=OTHER.386\r\n";
  systemIni.files["C:\\WINDOWS\\SYSTEM.INI"] = before;
  files.AddDirectory("C:\\WINDOWS");
  files.AddFile("C:\\WINDOWS\\SYSTEM.INI", before);
  RemoveSystemIniDevice(preview.systemIni, outcome, "C:\\WINDOWS\\SYSTEM\\DEMO.386");

  // The matched line is kept but commented out with a leading ';'. The OTHER.386 line is
  // untouched.
  EXPECT_EQ(preview.systemIni.ReadWholeFile("C:\\WINDOWS\\SYSTEM.INI"),
            std::optional<std::string>("[386Enh]\r\n;device=DEMO.386\r\ndevice=OTHER.386\r\n"));
  // The file is not in use here, so the rewrite needs no restart.
  EXPECT_FALSE(outcome.restartRequested);
  // The fake still holds the old text and no second file. No copy or temporary file reached it.
  EXPECT_EQ(systemIni.files.at("C:\\WINDOWS\\SYSTEM.INI"), before);
  EXPECT_EQ(systemIni.files.size(), 1u);
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, SystemIniInUseIsReplacedAtTheNextStartWhenThatIsAllowed) {
  const std::string before = "[386Enh]\r\ndevice=DEMO.386\r\n";
  systemIni.files["C:\\WINDOWS\\SYSTEM.INI"] = before;
  files.AddDirectory("C:\\WINDOWS");
  files.AddFile("C:\\WINDOWS\\SYSTEM.INI", before, true);
  // With SYSTEM.INI in use, the removal asks for a restart instead of writing. The overlay keeps
  // the old text, because the new text only goes in at the next start.
  RemoveSystemIniDevice(preview.systemIni, outcome, "C:\\WINDOWS\\SYSTEM\\DEMO.386");
  EXPECT_TRUE(outcome.restartRequested);
  EXPECT_EQ(preview.systemIni.ReadWholeFile("C:\\WINDOWS\\SYSTEM.INI"), std::optional<std::string>(before));

  // outcome still holds true from the first call, so it must be cleared before the second call can
  // show false.
  outcome.restartRequested = false;
  // Once scheduling at the next start is disallowed, an in-use SYSTEM.INI gets no restart request
  // at all.
  probe.schedulingAllowed = false;
  RemoveSystemIniDevice(preview.systemIni, outcome, "C:\\WINDOWS\\SYSTEM\\DEMO.386");
  EXPECT_FALSE(outcome.restartRequested);
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, SelfRegistrationNeverLoadsRunsOrEntersTheComponent) {
  // Every path gets the same minimal PE image. Only COMP.DLL is given an export,
  // DllUnregisterServer at 0.
  selfRegistration.files["C:\\APP\\COMP.DLL"] = PeImage();
  selfRegistration.files["C:\\WINDOWS\\SYSTEM32\\OLE32.DLL"] = PeImage();
  selfRegistration.libraries["C:\\APP\\COMP.DLL"].entries = {{"DllUnregisterServer", 0}};
  selfRegistration.files["C:\\APP\\SERVER.EXE"] = PeImage();
  // One DLL and one EXE are unregistered through the preview. Neither is loaded, run or entered.
  SelfRegister(preview.selfRegistration, preview.processes, "Unregistering ", "C:\\APP\\COMP.DLL", kUnregister);
  SelfRegister(preview.selfRegistration, preview.processes, "Unregistering ", "C:\\APP\\SERVER.EXE", kUnregister);

  // The fake's current directory is still C:\WORK, and the preview reports the same. No change of
  // directory happened.
  EXPECT_EQ(selfRegistration.currentDirectory, "C:\\WORK");
  EXPECT_EQ(preview.selfRegistration.CurrentDirectory(), "C:\\WORK");
  // A bare name is answered true. The fake holds that library under C:\WINDOWS\SYSTEM32.
  EXPECT_TRUE(preview.selfRegistration.LoadModule("OLE32.DLL"));
  EXPECT_TRUE(preview.selfRegistration.LoadModule("C:\\APP\\COMP.DLL"));
  // A library that is not in the fake fails with kReasonNoLibrary, which shows the answer is
  // predicted from the fake.
  EXPECT_FALSE(preview.selfRegistration.LoadModule("C:\\APP\\MISSING.DLL"));
  EXPECT_EQ(preview.failure.reason, kReasonNoLibrary);
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, AServiceIsOpenedToSeeItCouldGoButNeverStoppedOrDeleted) {
  services.installed = {{"DemoService", "C:\\APP\\DEMO.EXE"}};
  InstallLog log;
  log.files.emplace_back();
  log.files.back().path = "C:\\APP\\DEMO.EXE";
  // The log's file list names C:\APP\DEMO.EXE, the program the fake service runs. RemoveService is
  // given it through InstallationPrograms.
  InstallationPrograms programs(log, preview.files, LeadBytes());
  EXPECT_TRUE(RemoveService(preview.services, "DemoService", programs));
  EXPECT_EQ(preview.failure.reason, "");
  // The journal holds only the connect, open, close and disconnect steps. No stop or delete
  // reached the fake.
  EXPECT_EQ(services.journal, (std::vector<std::string>{"connect", "open DemoService", "close DemoService", "disconnect"}));

  RemoveService(preview.services, "Missing", programs);
  EXPECT_EQ(preview.failure.reason, kReasonNoSuchService);
  // When the service manager cannot be opened, the failure reason changes to
  // kReasonNoServiceManager.
  services.managerOpens = false;
  RemoveService(preview.services, "DemoService", programs);
  EXPECT_EQ(preview.failure.reason, kReasonNoServiceManager);
  ExpectNothingChanged();
}

// The database engine's keys, listed from the fake engine machine.
class EngineKeysLister : public RegistryLister {
 public:
  explicit EngineKeysLister(const FakeDatabaseEngineMachine& engine) : engine_(engine) {}
  // Returns only direct children. For key "A" with keys "A\B" and "A\B\C", only "B" is returned,
  // because a backslash follows in "A\B\C". The size test leaves out "A\" itself. The prefix
  // compare is case-sensitive.
  std::optional<std::vector<std::string>> SubKeyNames(std::uint32_t, const std::string& key) override {
    // An unknown key gives nullopt, which callers can tell apart from a key with no children.
    if (engine_.keys.count(key) == 0) return std::nullopt;
    std::vector<std::string> names;
    for (const std::string& other : engine_.keys) {
      if (other.size() > key.size() + 1 && other.compare(0, key.size() + 1, key + "\\") == 0 &&
          other.find('\\', key.size() + 1) == std::string::npos) {
        names.push_back(other.substr(key.size() + 1));
      }
    }
    return names;
  }
  std::optional<std::vector<std::string>> ValueNames(std::uint32_t, const std::string& key) override {
    // A key that exists but has no entry in values yields an empty list, not nullopt.
    if (engine_.keys.count(key) == 0) return std::nullopt;
    std::vector<std::string> names;
    const auto values = engine_.values.find(key);
    if (values != engine_.values.end()) {
      for (const auto& [name, value] : values->second) names.push_back(name);
    }
    return names;
  }
  // No change is ever refused, so only the engine's own state decides the outcome.
  bool MayChange(std::uint32_t, const std::string&, KeyChange) override { return true; }

 private:
  // Held by reference, so the fake engine must outlive the lister.
  const FakeDatabaseEngineMachine& engine_;
};

TEST_F(PreviewMachinesTest, TheDatabaseEngineIsReleasedOnlyInTheOverlay) {
  struct Case {
    const char* what;
    const char* useCount;
    bool otherSoftwareUnderBorland;
    bool engineGone;
    bool parentGone;
    const char* countAfter;
  };
  // A use count of "1" means the removal finds the last user and takes the engine away. With "2"
  // another user is left, and the count drops to 1.
  const Case cases[] = {
      {"the last user, nothing else under the parent", "1", false, true, true, nullptr},
      {"the last user, other software beside it", "1", true, true, false, nullptr},
      {"another user left", "2", false, false, false, "1"},
  };
  for (const Case& c : cases) {
    FakeDatabaseEngineMachine engine;
    engine.keys = {kDatabaseEngineParentKey, kDatabaseEngineKey, kDatabaseEngineLinksKey};
    if (c.otherSoftwareUnderBorland) engine.keys.insert(std::string(kDatabaseEngineParentKey) + "\\Other");
    // The count is stored as a string whose data includes its terminating NUL.
    engine.values[kDatabaseEngineKey][kUseCountValue] = RegistryData{RegistryData::Type::kString,
                                                                     std::string(c.useCount) + '\0'};
    // This snapshot is compared after the run to prove the fake's keys were not touched.
    const std::set<std::string> keysBefore = engine.keys;
    EngineKeysLister engineLister(engine);
    PreviewDatabaseEngineMachine view(engine, engineLister, preview.failure);
    // The single scripted answer, Ignore, is used if the removal asks about a server.
    ScriptedQuestions question({ServerAnswer::kIgnore});

    EXPECT_EQ(RemoveDatabaseEngine(view, question, false), 0) << c.what;
    // The engine counts as gone when its use count can no longer be read through the view.
    EXPECT_EQ(!view.ReadMachineValue(kDatabaseEngineKey, kUseCountValue), c.engineGone) << c.what;
    EXPECT_EQ(view.MachineKeyIsEmpty(kDatabaseEngineParentKey), false) << c.what;
    if (c.countAfter) {
      const std::optional<RegistryData> count = view.ReadMachineValue(kDatabaseEngineKey, kUseCountValue);
      ASSERT_TRUE(count);
      EXPECT_EQ(UseCountOf(*count), std::optional<long long>(std::stoll(c.countAfter))) << c.what;
    }
    // The parent goes when it is left empty: a second deletion finds it gone.
    view.DeleteMachineKey(kDatabaseEngineParentKey);
    // If the removal already deleted the parent in the overlay, this second deletion fails with
    // kReasonNoSuchKey. Where other software or the engine is left under it, that reason does not
    // appear.
    EXPECT_EQ(preview.failure.reason == kReasonNoSuchKey, c.parentGone) << c.what;
    EXPECT_EQ(engine.keys, keysBefore) << c.what;
    // The fake's journal must hold no write or delete line for any case.
    EXPECT_EQ(PreviewWorld::LinesStartingWith(engine.journal, {"write", "delete"}), std::vector<std::string>())
        << c.what;
  }
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, TheProgramManagerIsReadButSentNoCommand) {
  dde.replies["GROUPS"] = "Demo\r\n";
  // The group reply describes group Demo with one item, App.
  dde.replies["Demo"] =
      "\"Demo\",C:\\WINDOWS\\DEMO.GRP,1,0\r\n"
      "\"App\",\"C:\\APP\\App.EXE\",,C:\\APP\\App.EXE,0,0,0\r\n";
  GroupContents groups;
  OpenProgramManager(preview.dde, groups);
  IconItem icon;
  icon.group = "Demo";
  icon.name = "App";
  icon.command = "C:\\APP\\App.EXE";
  RemoveIcon(preview.dde, groups, icon);

  ASSERT_EQ(groups.size(), 1u);
  // Removing the icon updates the cached group text, so groups still holds one entry.
  EXPECT_NE(groups[0].find("*App\""), std::string::npos);  // the removal's own record of what went
  // Only Initialize, Connect and two Requests reach the fake. The icon removal sends no command.
  EXPECT_EQ(dde.calls, (std::vector<std::string>{"Initialize", "Connect PROGMAN PROGMAN", "Request GROUPS 5000",
                                                 "Request Demo 5000"}));
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, TheHostCutsTheLogOnlyInTheOverlayAndRunsNothing) {
  files.AddFile("C:\\APP\\INSTALL.LOG", "first part|second part");
  files.AddFile("C:\\APP\\BUSY.LOG", "busy", true);
  UninstallHost& host = preview.host;
  // The text is "first part|second part". Bytes 0 to 9 are "first part", 10 is '|', and six bytes
  // from 11 read "second".
  EXPECT_EQ(host.ReadFileAt("C:\\APP\\INSTALL.LOG", 11, 6), std::optional<std::string>("second"));
  // Cutting at 10 keeps just "first part" in the overlay.
  ASSERT_TRUE(host.CutFile("C:\\APP\\INSTALL.LOG", 10));
  // Asking for 100 bytes returns only the 10 that are left after the cut.
  EXPECT_EQ(host.ReadFileAt("C:\\APP\\INSTALL.LOG", 0, 100), std::optional<std::string>("first part"));
  EXPECT_EQ(preview.files.ReadFile("C:\\APP\\INSTALL.LOG"), std::optional<std::string>("first part"));
  EXPECT_FALSE(host.CutFile("C:\\APP\\BUSY.LOG", 1));
  EXPECT_EQ(preview.failure.reason, kReasonInUse);
  EXPECT_FALSE(host.CutFile("C:\\APP\\MISSING.LOG", 1));
  EXPECT_EQ(preview.failure.reason, kReasonNoSuchFile);
  // Neither the program run nor the command started through the preview's processes runs anything.
  preview.processes.RunAndWait("C:\\APP\\CLEANUP.EXE", "/quiet");
  preview.processes.StartCommand("C:\\TOOLS\\TOVUSER.EXE /U \"user\"");
  EXPECT_EQ(host.MessageText(kInstallationLogsText), "Installation Logs");

  // The fake log still has its full text.
  EXPECT_EQ(files.Content("C:\\APP\\INSTALL.LOG"), "first part|second part");
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, TheRepairsListFilesExistOnlyInTheOverlayUnderFreeNames) {
  // QRC1.TMP already exists in the fake, so the list file must take a free name.
  files.AddFile("C:\\TEMP\\QRC1.TMP", "someone else's");
  repairMachine.programs["C:\\SETUP\\SETUP.EXE"] = SourceSignature{};
  RepairMachine& repair = preview.repair;

  const std::optional<std::string> list = repair.NewListFile();
  ASSERT_TRUE(list);
  // The first free name after the taken QRC1 is QRC2.
  EXPECT_EQ(*list, "C:\\TEMP\\QRC2.TMP");
  EXPECT_TRUE(preview.files.FileExists(*list));
  EXPECT_TRUE(preview.files.AppendToFile(*list, "C:\\APP\\DEMO.EXE\r\n"));
  // QRC2 now exists in the overlay, so the next request moves on to QRC3.
  EXPECT_EQ(repair.NewListFile(), std::optional<std::string>("C:\\TEMP\\QRC3.TMP"));
  EXPECT_EQ(preview.files.EraseFile(*list), FileErasure::kErased);
  repair.CreateShortcut("C:\\MENU\\Demo.lnk", ShortcutLink{});
  EXPECT_TRUE(repair.SourceFile("C:\\SETUP\\SETUP.EXE"));

  // The list file was made, filled and erased only in the overlay. The fake never held it.
  EXPECT_FALSE(files.HasFile("C:\\TEMP\\QRC2.TMP"));
  // The shortcut asked for above never reached the fake's shortcut list.
  EXPECT_TRUE(repairMachine.shortcuts.empty());
  ExpectNothingChanged();
}

TEST_F(PreviewMachinesTest, QuestionsAreAnsweredAsASilentRunAnswersThem) {
  // In each case the preview answers without asking: shared files are kept, the server is left
  // installed, and no installation path is given.
  EXPECT_EQ(preview.questions.AskSharedFileQuestion("Remove it?"), SharedFileAnswer::kKeep);
  EXPECT_EQ(preview.questions.AskToStopServer(), ServerAnswer::kLeaveInstalled);
  EXPECT_FALSE(preview.questions.AskInstallationPath("Demo", "C:\\SETUP\\SETUP.EXE"));
  EXPECT_EQ(preview.questions.MessageText(kProgramNameText), "Marlet Uninstall");
}

}  // namespace
}  // namespace dellwyn::testing
