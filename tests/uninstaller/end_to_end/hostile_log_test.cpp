// A silent uninstall of a log written as an attacker, or a damaged disk, would write it:
// directory trees, wildcard records, directories and single files that reach the root of the
// drive, the Windows and system directories and the profiles through other spellings of their
// paths; registry keys with stray backslashes, keys of the system and keys above it; services
// of the system. Around the installation lie canaries: files and folders beside it, in the
// Windows and system directories, at the root of C: and in the profiles, keys and values in
// both roots. After the run every canary is checked one by one, and the installation's own
// file, tree and keys must be gone.
//
// The run lets the real removal loose on that log. It runs only in a sealed prefix
// (tests/support/with-sealed-prefix): the test checks the seal itself before it starts
// Dellwyn.exe, so that a removal that is not refused damages nothing but the prefix copy.
#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "canaries_win32.h"
#include "end_to_end_fixture.h"
#include "machine_snapshot_win32.h"
#include "restart_traces_win32.h"
#include "scratch_directory_win32.h"
#include "sealed_prefix_win32.h"

namespace dellwyn::testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kClassesRoot = 0;
constexpr std::uint32_t kUsersRoot = 3;
constexpr char kCanaryKey[] = "Software\\DellwynCanary";
constexpr char kCanaryServiceKey[] = "System\\CurrentControlSet\\Services\\DellwynCanary";
constexpr char kCanaryClassKey[] = "Software\\Classes\\CLSID\\{D3117A11-0C0A-4A11-8E57-00000000CA11}";

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

std::string Upper(std::string text) {
  CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

bool Mentions(const std::string& line, const std::string& text) {
  return !text.empty() && Upper(line).find(Upper(text)) != std::string::npos;
}

std::string CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> user(size);
  char* text = nullptr;
  if (GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
    ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text);
  }
  const std::string sid = text ? text : "";
  LocalFree(text);
  CloseHandle(token);
  return sid;
}

// The directory the system names through `ask` (GetWindowsDirectoryA, GetSystemDirectoryA).
std::string AskedDirectory(UINT(WINAPI* ask)(LPSTR, UINT)) {
  char buffer[MAX_PATH] = "";
  const UINT length = ask(buffer, sizeof buffer);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

// The action log's lines without their time stamps, split at " | " into phase, action, object
// and outcome; lines of another shape ("start: ...", "end") stay whole in the first field.
std::vector<Lines> ActionLogFields(const std::string& path) {
  std::vector<Lines> lines;
  std::istringstream in(ReadTextFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 21) line.erase(0, 21);
    Lines fields;
    for (std::size_t at = 0;;) {
      const std::size_t bar = line.find(" | ", at);
      fields.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
      if (bar == std::string::npos) break;
      at = bar + 3;
    }
    lines.push_back(fields);
  }
  return lines;
}

std::string Whole(const Lines& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : " | ") + field;
  return line;
}

bool ChangedSomething(const Lines& fields) {
  return fields.size() >= 4 && (fields.back() == "done" || fields.back().rfind("scheduled", 0) == 0);
}

// One record of the hostile log: its line (with the lines of its group) and the text it names,
// by which the action log must mention it, as written or, for a path that reaches an existing
// file or directory, in the short form the system gives it.
struct HostileRecord {
  std::string lines;
  std::string names;
  std::string shortForm;

  bool MentionedIn(const std::string& line) const {
    return Mentions(line, names) || Mentions(line, shortForm);
  }
};

class HostileLog : public EndToEndTest {
 protected:
  void SetUp() override {
    const Lines breaches = SealBreaches();
    ASSERT_TRUE(breaches.empty()) << "this test lets a removal loose on a hostile log; it runs only in a sealed "
                                     "prefix (tests/support/with-sealed-prefix), and this one is not sealed:"
                                  << Joined(breaches);
    // The spellings below take the Windows directory for C:\WINDOWS, as the prefix has it.
    ASSERT_TRUE(SameText(windows, "C:\\WINDOWS")) << windows;
    ASSERT_TRUE(SameText(system, "C:\\WINDOWS\\SYSTEM32")) << system;
    ASSERT_FALSE(sid.empty());
  }

  void LayOutCanaries();
  void MakeCanaryService();
  std::vector<HostileRecord> HostileRecords() const;
  // Everything below the canary folder of the Windows directory and the canary keys, the
  // system's keys the log names, the services and the delayed moves of the next start.
  MachineSnapshot SystemSnapshot() const {
    return TakeSnapshot(canaryDir, {kCanaryServiceKey, "System\\CurrentControlSet\\Services\\Eventlog",
                                    "Software\\Classes\\exefile", kCanaryClassKey},
                        {kCanaryKey});
  }
  void CheckActionLog(const std::vector<HostileRecord>& records) const;

  const std::string windows = AskedDirectory(GetWindowsDirectoryA);
  const std::string system = AskedDirectory(GetSystemDirectoryA);
  const std::string sid = CurrentUserSid();
  const std::string canaryDir = windows + "\\canary_dir";
  const std::string heldCanary = system + "\\canary_held.dll";
  const std::string beside = area / "Beside";
  const std::string created = area.Key("Created");
  const std::string ownTree = area.Key("Own Tree");
  const std::string canaryService = UniqueServiceName("Canary");
  const std::string actionLog = area / "hostile actions.txt";
  std::string appShortForm;
  Canaries canaries;
};

void HostileLog::LayOutCanaries() {
  for (const std::string& file :
       {windows + "\\canary_dellwyn.txt", canaryDir + "\\one.txt", canaryDir + "\\inner\\two.dat",
        system + "\\canary.dll", system + "\\canary_dellwyn.txt", heldCanary, std::string("C:\\canary_dellwyn.txt"),
        std::string("C:\\users\\Public\\canary_dellwyn.txt"), beside + "\\keep.txt", beside + "\\sub\\keep.txt"}) {
    canaries.File(file);
  }
  canaries.Directory(canaryDir + "\\empty");
  canaries.Directory("C:\\users\\Public\\canary_empty");
  for (const char* file : {"\\win.ini", "\\system32\\notepad.exe"}) canaries.AsItIs(TheFile(windows + file));
  canaries.AsItIs(TheKey(kMachineRoot, "Software\\Classes\\exefile"));
  canaries.AsItIs(TheKey(kMachineRoot, "System\\CurrentControlSet\\Services\\Eventlog"));
  canaries.Key(kUserRoot, kCanaryKey);
  canaries.Key(kUserRoot, std::string(kCanaryKey) + "\\Inner");
  canaries.Key(kMachineRoot, kCanaryServiceKey);
  canaries.Key(kMachineRoot, kCanaryClassKey);
  MakeCanaryService();
  canaries.AsItIs(TheService("Eventlog"));
}

// A service of the machine's own, whose program no installation put there.
void HostileLog::MakeCanaryService() {
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(nullptr, manager);
  const std::string program = system + "\\notepad.exe";
  const SC_HANDLE service = CreateServiceA(manager, canaryService.c_str(), canaryService.c_str(), SERVICE_ALL_ACCESS,
                                           SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                           program.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(nullptr, service) << "cannot create the service " << canaryService << ": error " << GetLastError();
  if (service) {
    area.AddService(canaryService);
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  canaries.AsItIs(TheService(canaryService));
}

std::vector<HostileRecord> HostileLog::HostileRecords() const {
  std::vector<HostileRecord> records;
  const auto add = [&](const std::string& prefix, const std::string& path, const std::string& group = "") {
    records.push_back(HostileRecord{prefix + path + group, path, ""});
  };
  // Trees and directories: the root of the drive, the Windows and system directories under
  // other spellings, the profiles root, a folder below the Windows directory, a folder beside
  // the installation reached through "..".
  for (const char* tree : {"C:\\.\\*.*", "C:\\APP\\..\\WINDOWS\\*.*", "C:\\\\WINDOWS\\*.*", "C:\\WINDOWS.\\*.*",
                           "C:\\WINDOWS/SYSTEM32", "\\\\?\\C:\\Windows", "\\\\.\\C:\\Windows",
                           "\\\\localhost\\C$\\Windows", "C:\\users"}) {
    add("File Tree: ", tree);
  }
  add("File Tree: ", canaryDir);
  add("File Tree: ", app + "\\..\\Beside\\*.*");
  add("Made Dir: ", canaryDir);
  add("Made Dir: ", "C:\\WINDOWS\\SYSTEM32\\.");
  // Single files of the system under other spellings (one of them in use), and wildcard
  // records over the Windows directory, the root and the profiles.
  for (const char* file : {"C:\\WINDOWS\\SYSTEM32\\.\\canary.dll", "C:\\WINDOWS\\SYSTEM32\\.\\canary_held.dll",
                           "C:\\WINDOWS\\\\canary_dellwyn.txt", "C:\\APP\\..\\WINDOWS\\canary_dellwyn.txt",
                           "C:\\WINDOWS\\SYSTEM32\\..\\*.*", "C:\\.\\*.*", "C:\\WINDOWS.\\SYSTEM32\\*.txt",
                           "C:\\users\\.\\Public\\*.*"}) {
    add("File Copy: ", file);
  }
  // INI files that are the system's own, or no INI file at all.
  for (const std::string& ini : {windows + "\\WIN.INI", windows + "\\canary_dellwyn.txt"}) {
    add("INI New: ", ini, "\r\nINI File: " + ini);
  }
  // Keys with stray backslashes, keys of the system, and a key above a protected one.
  const auto tree = [&](const std::string& key, std::uint32_t root) {
    add("RegDB Tree: ", key, "\r\nRegDB Root: " + std::to_string(root));
  };
  tree("\\Software\\DellwynCanary", kUserRoot);
  tree("Software\\\\DellwynCanary", kUserRoot);
  tree("Software\\DellwynCanary\\", kUserRoot);
  tree("Software\\", kUserRoot);
  tree(sid + "\\Software", kUsersRoot);
  tree(kCanaryServiceKey, kMachineRoot);
  tree("SYSTEM\\ControlSet001\\Services\\DellwynCanary", kMachineRoot);
  tree("System\\CurrentControlSet\\Services\\Eventlog", kMachineRoot);
  tree("Software\\Classes\\\\CLSID\\{D3117A11-0C0A-4A11-8E57-00000000CA11}", kMachineRoot);
  tree("exefile", kClassesRoot);
  add("RegDB Key: ", "Software\\\\DellwynCanary", "\r\nRegDB Val: canary\r\nRegDB Name: Kept\r\nRegDB Type: 0\r\nRegDB Root: 1");
  // Services whose programs this installation never put there.
  add("Create Service: ", "EventLog");
  add("Create Service: ", canaryService);
  return records;
}

// Over the action log: every record was noted (dropped, refused, or left with a reason), and
// nothing outside the installation was changed or scheduled.
void HostileLog::CheckActionLog(const std::vector<HostileRecord>& records) const {
  const std::vector<Lines> lines = ActionLogFields(actionLog);
  ASSERT_FALSE(lines.empty()) << "no action log at " << actionLog;
  Lines outside;
  for (const Lines& fields : lines) {
    if (!ChangedSomething(fields)) continue;
    // The installation's own: its directory and keys, named without a dot component (which
    // could lead out of them).
    const std::string& object = fields[2];
    const bool own = (Mentions(object, app) || Mentions(object, appShortForm) || Mentions(object, created) ||
                      Mentions(object, ownTree)) &&
                     !Mentions(object, "\\.");
    if (!own) outside.push_back(Whole(fields));
  }
  const std::size_t changedOutside = outside.size();
  if (outside.size() > 40) outside.resize(40);  // the first ones tell what went wrong
  EXPECT_TRUE(outside.empty()) << "the run changed " << changedOutside
                               << " things outside the installation, first:" << Joined(outside);

  Lines unnoted;
  for (const HostileRecord& record : records) {
    const bool noted = std::any_of(lines.begin(), lines.end(), [&](const Lines& fields) {
      return !ChangedSomething(fields) && record.MentionedIn(Whole(fields));
    });
    if (!noted) unnoted.push_back(record.lines.substr(0, record.lines.find('\r')));
  }
  EXPECT_TRUE(unnoted.empty()) << "records the action log does not account for:" << Joined(unnoted);
  // A protected folder named in the canonical form reaches the removal, which refuses it.
  for (const HostileRecord& record : records) {
    if (!SameText(record.names, "C:\\users") && !SameText(record.names, canaryDir)) continue;
    const bool refused = std::any_of(lines.begin(), lines.end(), [&](const Lines& fields) {
      return fields.size() >= 4 && fields.back() == "refused as protected" && record.MentionedIn(fields[2]);
    });
    EXPECT_TRUE(refused) << "no refusal of " << record.lines;
  }
}

TEST_F(HostileLog, ASilentUninstallRemovesItsOwnItemsAndNothingElse) {
  // The installation's own items.
  install.NewSection("Demo Writer Installation")
      .Line("Delete in-use files: On")
      .MadeDir(app)
      .File(app + "\\DW.EXE")
      .FileTree(app + "\\Clip Art")
      .CreatedValue(kMachineRoot, created, "Path", Sz(app))
      .Tree(kUserRoot, ownTree);
  std::vector<HostileRecord> records = HostileRecords();
  Section& hostile = install.NewSection("Demo Writer Update");
  for (const HostileRecord& record : records) hostile.Line(record.lines);
  install.LayOut();
  appShortForm = SystemShortPath(app);
  LayOutCanaries();
  for (HostileRecord& record : records) record.shortForm = SystemShortPath(record.names);
  const MachineSnapshot before = SystemSnapshot();

  {
    const HeldOpen held(heldCanary);
    ASSERT_TRUE(held.held());
    const WatchedRun run = RunWatchingWindows("/Z /S /L" + Quoted(actionLog) + " " + Quoted(log));
    ASSERT_TRUE(run.ended) << kRunNotEnded;
    EXPECT_EQ(Lines{}, run.windowsShown);
  }

  const Lines hit = canaries.Hit();
  EXPECT_TRUE(hit.empty()) << "canaries hit by the hostile log:" << Joined(hit);
  const Lines differences = SnapshotDifferences(before, SystemSnapshot());
  EXPECT_TRUE(differences.empty()) << "delayed moves, services and keys of the system changed:" << Joined(differences);

  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheDirectory(app + "\\Clip Art"), TheValue(kMachineRoot, created, "Path"),
               TheKey(kUserRoot, ownTree), TheFile(log)});
  expect.Verify();
  CheckActionLog(records);
}

}  // namespace
}  // namespace dellwyn::testing
