// The real uninstall over the preview's machines: the made-up machines stay exactly as they
// were, and the uninstall takes the same decisions, change by change, as a real uninstall of
// the same installation on a copy of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pretend_world.h"
#include "run_state.h"
#include "uninstall_driver.h"
#include "../driver/uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

// Registry string data carries its terminating NUL, so "changed" becomes eight bytes. Stored
// values are compared in this same form.
RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

// The same path is laid out as a file and handed to RunUninstall as the log's location.
constexpr char kLogPath[] = "C:\\APP\\INSTALL.LOG";
// The file text holds two sections. latestInstallOffset is set to the length of this one, so it
// points at the first byte of the second header in the file written below.
const std::string kFirstSection = "*** Installation Started 01/02/2026 10:00 ***\r\nTitle: Demo\r\n";
const std::string kSecondHeader = "*** Installation Started 03/04/2026 11:00 ***";

// Files the tests compare between the real run and the preview.
const char* const kFiles[] = {
    kLogPath, "C:\\APP\\DEMO.EXE", "C:\\APP\\BUSY.DLL", "C:\\APP\\LOCKED.DLL", "C:\\APP\\CORE.DLL",
    "C:\\APP\\BACKUP\\CORE.DLL", "C:\\APP\\HELPER.DLL", "C:\\APP\\BACKUP\\HELPER.DLL", "C:\\APP\\DEMO.INI",
    "C:\\APP\\DATA\\SAVED.DAT", "C:\\APP\\DATA\\DEEP\\MORE.DAT", "C:\\APP\\KEEP\\CANARY.TXT", "C:\\APP\\CANARY.TXT",
    "C:\\APP\\CLEANUP.EXE", "C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", "C:\\WINDOWS\\WININIT.INI"};
// Only these directories are compared between the runs; the WINDOWS directories are laid out but
// not checked.
const char* const kDirectories[] = {"C:\\APP", "C:\\APP\\DATA", "C:\\APP\\DATA\\DEEP", "C:\\APP\\KEEP",
                                    "C:\\APP\\EMPTY", "C:\\APP\\BACKUP"};

// Two installations laid out in the made-up machines, with things the uninstall must leave
// (canaries) beside everything it removes: a file in use, a read-only file, a replaced file
// in use whose backup can only go in at the next start, a tree with a canary beside it.
void LayOut(MadeUpMachines& m, InstallLog& log) {
  // These in-memory log fields must agree with the file text added below: two installations, with
  // the latest one starting where kSecondHeader begins.
  log.title = "Demo";
  log.installCount = 2;
  log.latestInstallOffset = kFirstSection.size();
  log.latestInstallHeader = kSecondHeader;
  // After the second header the text holds one File Copy line, for HELPER.DLL.
  m.files.AddFile(kLogPath, kFirstSection + kSecondHeader + "\r\nFile Copy: C:\\APP\\HELPER.DLL\r\n");
  for (const char* dir : {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\APP", "C:\\APP\\DATA", "C:\\APP\\DATA\\DEEP",
                          "C:\\APP\\KEEP", "C:\\APP\\EMPTY", "C:\\APP\\BACKUP"}) {
    m.files.AddDirectory(dir);
  }
  log.files = {NewFile("C:\\APP\\DEMO.EXE", 1), NewFile("C:\\APP\\BUSY.DLL", 1), NewFile("C:\\APP\\LOCKED.DLL", 2),
               ReplacedFile("C:\\APP\\CORE.DLL", "C:\\APP\\BACKUP\\CORE.DLL", 2),
               ReplacedFile("C:\\APP\\HELPER.DLL", "C:\\APP\\BACKUP\\HELPER.DLL", 2)};
  // Each file gets content naming its own path, so a backup copied over its original shows up as a
  // change of content.
  for (const char* path : {"C:\\APP\\DEMO.EXE", "C:\\APP\\LOCKED.DLL", "C:\\APP\\CORE.DLL", "C:\\APP\\BACKUP\\CORE.DLL",
                           "C:\\APP\\BACKUP\\HELPER.DLL", "C:\\APP\\DEMO.INI", "C:\\APP\\DATA\\SAVED.DAT",
                           "C:\\APP\\DATA\\DEEP\\MORE.DAT", "C:\\APP\\KEEP\\CANARY.TXT", "C:\\APP\\CANARY.TXT",
                           "C:\\APP\\CLEANUP.EXE", "C:\\WINDOWS\\SYSTEM32\\DEMO.DLL"}) {
    m.files.AddFile(path, std::string("content of ") + path);
  }
  // The third argument lays these two files out in use; HELPER.DLL is also a replaced file with a
  // backup.
  m.files.AddFile("C:\\APP\\BUSY.DLL", "busy", true);
  m.files.AddFile("C:\\APP\\HELPER.DLL", "helper 2", true);
  // LOCKED.DLL is the read-only file.
  m.files.MakeReadOnly("C:\\APP\\LOCKED.DLL");
  log.systemFiles = {NewFile("C:\\WINDOWS\\SYSTEM32\\DEMO.DLL", 2)};
  log.systemFiles[0].selected = true;
  log.dirs = {MadeDirectory("C:\\APP\\DATA\\", 1, 1), MadeDirectory("C:\\APP\\KEEP\\", 1),
              MadeDirectory("C:\\APP\\EMPTY\\", 2)};
  log.iniFiles = {IniFile("C:\\APP\\DEMO.INI", 1)};
  log.iniEntries = {IniEntry("C:\\WINDOWS\\WIN.INI", "Demo", "", "", 1),
                    IniEntry("C:\\WINDOWS\\WIN.INI", "Font", "Arial", "Courier", 2)};
  // Only WIN.INI exists for the INI machine, the file both logged entries name.
  m.ini.existing = {"C:\\WINDOWS\\WIN.INI"};
  log.executes = {Program("C:\\APP\\CLEANUP.EXE /quiet", 1)};
  log.services = {Service("DemoService", 2)};
  m.services.services = {"DemoService"};
  log.icons = {Icon("Demo", "App", 1)};
  // DDE replies are keyed by request: a group list, then the group's contents.
  m.dde.replies["GROUPS"] = "Demo\r\n";
  m.dde.replies["Demo"] = "\"Demo\",C:\\WINDOWS\\DEMO.GRP,2,0\r\n\"App\",\"C:\\APP\\App.EXE\",,C:\\APP\\App.EXE,0,0,0\r\n";
  log.regOldValues = {ChangedValue("Software\\Other", "Setting", "before", "between", 2)};
  log.regValues = {CreatedValue("Software\\Demo", "Version", 1), CreatedValue("Software\\Demo\\Sub", "", 2)};
  log.regTrees = {CreatedTree("Software\\Demo Tree", 1)};
  // The made-up value reads "changed", different from both strings the log holds for it.
  m.registry.AddValue(kCurrentUser, "Software\\Other", "Setting", Text("changed"));
  m.registry.AddValue(kCurrentUser, "Software\\Other", "Canary", Text("stays"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo", "Version", Text("2.0"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo\\Sub", "", Text("x"));
  m.registry.AddValue(kCurrentUser, "Software\\Demo Tree\\Deep\\Deeper", "v", Text("x"));
  // This key shares its leading text with "Software\\Demo Tree", so a removal that matched by that
  // prefix instead of by key would take it too.
  m.registry.AddValue(kCurrentUser, "Software\\Demo Tree Canary", "v", Text("x"));
}

void SetUpRun(int method, bool rollback) {
  // The run state is cleared before each run, so nothing from the real run carries into the
  // preview. Both runs get the same settings.
  ResetRunState();
  dellwyn::Run().PlatformFamily = kNtFamily;
  dellwyn::Run().NewShell = true;
  dellwyn::Run().SilentMode = true;
  dellwyn::Run().RemovalMethod = method;
  dellwyn::Run().RollbackRequested = rollback;
}

// Hands every call on to the preview's machine and writes down each change that it predicts
// to succeed, in the words of the fake file machine, so that the two can be compared.
class NotedFileMachine : public FileMachine {
 public:
  // Calls that make no change are handed straight on; only changes go through Note.
  explicit NotedFileMachine(FileMachine& inner) : inner_(inner) {}
  std::vector<std::string> changes;

  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  std::vector<DirectoryEntry> List(const std::string& pattern) override { return inner_.List(pattern); }
  std::string NormalizePath(const std::string& path, bool longForm) override {
    return inner_.NormalizePath(path, longForm);
  }
  std::string WindowsDirectory() override { return inner_.WindowsDirectory(); }
  std::string SystemDirectory() override { return inner_.SystemDirectory(); }
  std::vector<std::string> ProtectedDirectories() override { return inner_.ProtectedDirectories(); }
  std::optional<std::string> ReadFile(const std::string& path) override { return inner_.ReadFile(path); }
  // Here EraseFile returns a plain bool, and a true result is noted.
  bool EraseFile(const std::string& path) override { return Note(inner_.EraseFile(path), "delete " + path); }
  bool SetNormalAttributes(const std::string& path) override { return inner_.SetNormalAttributes(path); }
  bool EraseDirectory(const std::string& path) override { return Note(inner_.EraseDirectory(path), "rmdir " + path); }
  bool CopyOver(const std::string& from, const std::string& to) override {
    return Note(inner_.CopyOver(from, to), "copy " + from + " -> " + to);
  }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return Note(inner_.AppendToFile(path, text), "append " + path + ": " + text);
  }
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override {
    return Note(inner_.WriteIniValue(file, section, key, value),
                "profile " + file + " [" + section + "] " + key + "=" + value);
  }
  bool MoveAtNextStart(const std::string& from, const std::string& to) override {
    return Note(inner_.MoveAtNextStart(from, to), "schedule " + from + " -> " + to);
  }
  // Announcements are recorded every time and not handed on.
  void AnnounceDeleted(const std::string& path) override { changes.push_back("announce delete " + path); }
  void AnnounceRemovedDirectory(const std::string& path) override { changes.push_back("announce rmdir " + path); }

 private:
  bool Note(bool done, const std::string& change) {
    if (done) changes.push_back(change);
    return done;
  }
  FileMachine& inner_;
};

// The same for the registry, in the fake registry's words (failures included).
class NotedRegistryMachine : public RegistryMachine {
 public:
  explicit NotedRegistryMachine(RegistryMachine& inner) : inner_(inner) {}
  std::vector<std::string> changes;

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override {
    // The root is written as its number; neither the data nor createKey appears in the entry.
    return Note(inner_.SetValue(root, key, name, value, createKey), "set " + std::to_string(root) + " " + key + " " + name);
  }
  std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key, const std::string& name) override {
    return inner_.ReadValue(root, key, name);
  }
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override {
    return Note(inner_.DeleteValue(root, key, name), "delete value " + std::to_string(root) + " " + key + " " + name);
  }
  bool KeyExists(std::uint32_t root, const std::string& key) override { return inner_.KeyExists(root, key); }
  std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) override {
    return inner_.Contents(root, key);
  }
  std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) override {
    return inner_.FirstSubKey(root, key);
  }
  bool DeleteKey(std::uint32_t root, const std::string& key) override {
    return Note(inner_.DeleteKey(root, key), "delete key " + std::to_string(root) + " " + key);
  }

 private:
  bool Note(bool done, const std::string& change) {
    // Every call leaves an entry, and failures carry a " (failed)" suffix.
    changes.push_back(done ? change : change + " (failed)");
    return done;
  }
  RegistryMachine& inner_;
};

// The same for INI entries and for the host, in the words of their fakes.
class NotedIniMachine : public IniMachine {
 public:
  explicit NotedIniMachine(IniMachine& inner) : inner_(inner) {}
  std::vector<std::string> writes;
  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override {
    // A deletion is noted before the inner call and whatever its result.
    writes.push_back(file + " [" + section + "] " + key + (value ? "=" + *value : " deleted"));
    return inner_.WriteIniEntry(file, section, key, value);
  }

 private:
  IniMachine& inner_;
};

class NotedHost : public UninstallHost {
 public:
  explicit NotedHost(UninstallHost& inner) : inner_(inner) {}
  std::vector<std::string> journal;

  std::string MessageText(int number) override { return inner_.MessageText(number); }
  // Here every page is journaled, and the call is not handed on.
  void ShowProgressPage(int heading) override { journal.push_back("page " + std::to_string(heading)); }
  void ShowProgressText(const std::optional<std::string>& text) override {
    if (text) journal.push_back("line " + *text);
  }
  // The text arrives by reference but is left as it is; the call is only journaled.
  void FitProgressLine(std::string& text) override { journal.push_back("fit " + text); }
  void FlushProgress() override { journal.push_back("flush"); }
  void PumpMessages(unsigned milliseconds) override { journal.push_back("pump " + std::to_string(milliseconds)); }
  void RunAndWait(const std::string& program, const std::string& arguments) override {
    journal.push_back("run " + program + " | " + arguments);
    inner_.RunAndWait(program, arguments);
  }
  void StartCommand(const std::string& commandLine) override {
    journal.push_back("start " + commandLine);
    inner_.StartCommand(commandLine);
  }
  // Reads are handed on without an entry.
  std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t count) override {
    return inner_.ReadFileAt(path, offset, count);
  }
  bool CutFile(const std::string& path, std::uint64_t size) override {
    journal.push_back("cut " + path + " " + std::to_string(size));
    return inner_.CutFile(path, size);
  }

 private:
  UninstallHost& inner_;
};

// The run state read after each uninstall. Equality needs both the reboot flag and the progress
// count to match.
struct RunOutcome {
  bool rebootNeeded;
  long progressDone;
  bool operator==(const RunOutcome& other) const {
    return rebootNeeded == other.rebootNeeded && progressDone == other.progressDone;
  }
};

// Drops entries that begin with "attributes ". NotedFileMachine never notes SetNormalAttributes,
// so such entries in the real record have no counterpart. A string shorter than 11 characters
// compares unequal and is kept.
std::vector<std::string> WithoutAttributeChanges(const std::vector<std::string>& changes) {
  std::vector<std::string> kept;
  for (const std::string& change : changes) {
    if (change.compare(0, 11, "attributes ") != 0) kept.push_back(change);
  }
  return kept;
}

// The parameter is whether rollback is requested.
class PretendUninstallTest : public ::testing::TestWithParam<bool> {};

TEST_P(PretendUninstallTest, ThePreviewChangesNothingAndDecidesAsTheRealUninstall) {
  const bool rollback = GetParam();

  InstallLog realLog;
  MadeUpMachines real;
  // The real run goes first, over its own machines. Its outcome is read at once because the next
  // SetUpRun resets the run state.
  LayOut(real, realLog);
  SetUpRun(kMethodAutomatic, rollback);
  UninstallMachines realMachines = real.Machines();
  RunUninstall(realLog, kLogPath, realMachines);
  const RunOutcome realOutcome{dellwyn::Run().RebootNeeded, dellwyn::Run().ProgressDone};

  InstallLog log;
  PretendWorld world;
  LayOut(world, log);
  // A copy of the world's made-up part taken before the preview runs, used as the reference for
  // "nothing changed".
  const MadeUpMachines untouched = world;
  SetUpRun(kMethodAutomatic, rollback);
  // The noted wrappers sit over the preview's machines, not over the made-up ones.
  NotedFileMachine files(world.pretend.files);
  NotedRegistryMachine registry(world.pretend.registry);
  NotedIniMachine ini(world.pretend.ini);
  NotedHost host(world.pretend.host);
  PretendMachines& p = world.pretend;
  // The four noted machines take the place of the preview's; every other handle is the preview's
  // own.
  UninstallMachines machines{files,  registry, ini,   p.systemIni,          p.selfRegistration,     p.services,
                             p.databaseEngine, p.dde, p.sharedFileQuestion, p.databaseEngineQuestion, host,
                             p.leadBytes};
  RunUninstall(log, kLogPath, machines);
  const RunOutcome pretendOutcome{dellwyn::Run().RebootNeeded, dellwyn::Run().ProgressDone};

  // Nothing reached the made-up machines.
  world.ExpectNothingChanged();
  // Each file must be present exactly as before and keep its content.
  for (const char* path : kFiles) {
    EXPECT_EQ(world.files.HasFile(path), untouched.files.HasFile(path)) << path;
    EXPECT_EQ(world.files.Content(path), untouched.files.Content(path)) << path;
  }
  EXPECT_EQ(world.registry.Keys(kCurrentUser), untouched.registry.Keys(kCurrentUser));
  // The value the real run works on still reads as laid out in the made-up registry.
  EXPECT_EQ(world.registry.Value(kCurrentUser, "Software\\Other", "Setting"), Text("changed"));

  // The same decisions, change by change.
  EXPECT_EQ(WithoutAttributeChanges(files.changes), WithoutAttributeChanges(real.files.changes));
  EXPECT_EQ(registry.changes, real.registry.changes);
  EXPECT_EQ(ini.writes, real.ini.writes);
  EXPECT_EQ(host.journal, real.host.journal);
  EXPECT_EQ(pretendOutcome, realOutcome);
  // The preview is expected to make as many DDE calls as the real run, less the commands the real
  // run sent.
  EXPECT_EQ(world.dde.calls.size(), real.dde.calls.size() - real.dde.commands.size());

  // And the preview's view of the result is the real uninstall's result.
  for (const char* path : kFiles) {
    // The preview's view after the run must match the real machines: a file exists in both or in
    // neither, and where it exists the content agrees.
    EXPECT_EQ(p.files.FileExists(path), real.files.HasFile(path)) << path;
    if (real.files.HasFile(path)) {
      EXPECT_EQ(p.files.ReadFile(path), real.files.ReadFile(path)) << path;
    }
  }
  // FileExists also answers for directories.
  for (const char* dir : kDirectories) EXPECT_EQ(p.files.FileExists(dir), real.files.HasDirectory(dir)) << dir;
  // Keys and value names come from the untouched snapshot, so keys the real run removed are
  // checked too.
  for (const std::string& key : untouched.registry.Keys(kCurrentUser)) {
    EXPECT_EQ(p.registry.KeyExists(kCurrentUser, key), real.registry.HasKey(kCurrentUser, key)) << key;
    for (const std::string& name : untouched.registry.ValueNames(kCurrentUser, key)) {
      EXPECT_EQ(p.registry.ReadValue(kCurrentUser, key, name), real.registry.Value(kCurrentUser, key, name))
          << key << " " << name;
    }
  }
  // The canaries stay in both.
  EXPECT_TRUE(real.files.HasFile("C:\\APP\\KEEP\\CANARY.TXT"));
  // The canary is checked through the preview's view, not only on disk.
  EXPECT_TRUE(p.files.FileExists("C:\\APP\\KEEP\\CANARY.TXT"));
  EXPECT_EQ(p.registry.ReadValue(kCurrentUser, "Software\\Other", "Canary"), Text("stays"));
}

// Each instance is named from its parameter, so the two runs show up as Automatic and Rollback.
INSTANTIATE_TEST_SUITE_P(AutomaticAndRollback, PretendUninstallTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Rollback" : "Automatic";
                         });

}  // namespace
}  // namespace dellwyn::testing
