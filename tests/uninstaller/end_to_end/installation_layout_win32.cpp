// Lays an installation out on the machine, the way the installation program would have left
// it: the records through the one layout of installations, then what only the end-to-end
// stories hold (services, programs to run, canaries), noting every item as it is made.
#include <gtest/gtest.h>
#include <windows.h>

#include "installation.h"
#include "test_programs_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kTovUserKey[] = "Software\\Marlet Solutions\\TovUser";
constexpr char kCanaryFile[] = "Not Logged.txt";

// Keeps everything before the last backslash, so "C:\DW\DW.EXE" gives "C:\DW"; with no backslash
// rfind gives npos and the whole path comes back.
std::string Parent(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// A SharedDLLs count: an item of its own (TheSharedCount), not a value the layout notes.
void WriteSharedCount(const std::string& path, const State& count) {
  HKEY open;
  // ASSERT in a void helper returns only from this helper, so a failed open skips the write while
  // the caller goes on.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                           &open, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(open, path.c_str(), 0, count.type,
                                          reinterpret_cast<const BYTE*>(count.bytes.data()),
                                          static_cast<DWORD>(count.bytes.size())))
      << path;
  RegCloseKey(open);
}

bool WaitForServiceState(SC_HANDLE service, DWORD wanted) {
  // Polls up to 300 times 100 ms apart, about 30 seconds, before reporting failure.
  for (int i = 0; i < 300; ++i) {
    SERVICE_STATUS status{};
    if (QueryServiceStatus(service, &status) && status.dwCurrentState == wanted) return true;
    Sleep(100);
  }
  return false;
}

// A running service of the tests' own; the area stops and deletes it at the end.
void InstallRunningService(ScratchArea& area, const std::string& name, const std::string& program) {
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(nullptr, manager);
  const std::string command = "\"" + program + "\"";
  const SC_HANDLE service =
      CreateServiceA(manager, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                     SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr, nullptr, nullptr,
                     nullptr);
  EXPECT_NE(nullptr, service) << "cannot create service " << name << ": error " << GetLastError();
  // The service is handed to the area before it is started, so it is stopped and deleted at the
  // end even if starting fails.
  if (service) {
    area.AddService(name);
    EXPECT_TRUE(StartServiceA(service, 0, nullptr)) << name << ": error " << GetLastError();
    EXPECT_TRUE(WaitForServiceState(service, SERVICE_RUNNING)) << name << " does not run";
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
}

}  // namespace

// Every item the layout makes is noted with what it holds; a failure fails the test.
class Installation::Notes : public installation::LayoutObserver {
 public:
  explicit Notes(Installation& installation) : installation_(installation) {}

  // Hands every record on to Installation::LayingOut; the record's index is not used.
  void LayingOut(const Record& record, std::size_t) override { installation_.LayingOut(record); }
  void MadeDirectory(const std::string& path) override { installation_.Note(TheDirectory(path), State{}); }
  void MadeKey(std::uint32_t root, const std::string& key) override {
    installation_.Note(TheKey(root, key), State{});
  }
  void WroteFile(const std::string& path) override {
    // A written file is noted with what reads back from the disk, not with the text it was given.
    installation_.Note(TheFile(path), ReadState(TheFile(path)));
  }
  void SetValue(std::uint32_t root, const std::string& key, const std::string& name, const State& state) override {
    installation_.Note(TheValue(root, key, name), state);
  }
  void WroteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override {
    installation_.Note(TheIniEntry(file, section, key), Text(value));
  }
  // ADD_FAILURE fails the test but lets the rest of the layout go on.
  void Failed(const std::string& what) override { ADD_FAILURE() << "laying out the installation: " << what; }

 private:
  Installation& installation_;
};

// notes_ is declared before layout_, so it already exists when the layout is given it; the layout
// works inside the area's directory and scratch key.
Installation::Installation(ScratchArea& area, std::string logPath)
    : area_(area), logPath_(std::move(logPath)), notes_(std::make_unique<Notes>(*this)) {
  installation::LayoutOptions options;
  options.folder = area_.directory();
  options.keyFolder = area_.key();
  layout_ = std::make_unique<installation::InstallationLayout>(options, *notes_);
}

Installation::~Installation() = default;

// A note without a state removes the item, so a later note that something is gone overrides an
// earlier one; marking as a canary only ever adds.
void Installation::Note(const Item& item, const std::optional<State>& state, bool canary) {
  if (state) {
    laidOut_[item] = *state;
  } else {
    laidOut_.erase(item);
  }
  if (canary) canaries_.insert(item);
}

// The data is `text` as a string value; the item is marked a canary here whatever the layout
// reports.
void Installation::CanaryValue(std::uint32_t root, const std::string& key, const std::string& text) {
  layout_->SetValue(root, key, kCanaryName, Sz(text).stored);
  canaries_.insert(TheValue(root, key, kCanaryName));
}

// Collects where canaries go: the directory of each file and INI file, each made directory, each
// key with a logged value; trees are kept apart so their canary goes beside them rather than
// inside.
void Installation::LayingOut(const Record& record) {
  if (const auto* file = std::get_if<FileRecord>(&record)) {
    loggedPlaces_.insert(TheDirectory(Parent(file->path)));
  } else if (const auto* dir = std::get_if<MadeDirRecord>(&record)) {
    loggedPlaces_.insert(TheDirectory(dir->path));
  } else if (const auto* created = std::get_if<CreatedValueRecord>(&record)) {
    loggedPlaces_.insert(TheKey(created->root, created->key));
  } else if (const auto* changed = std::get_if<ChangedValueRecord>(&record)) {
    loggedPlaces_.insert(TheKey(changed->root, changed->key));
  } else if (const auto* tree = std::get_if<TreeRecord>(&record)) {
    trees_.push_back(TheKey(tree->root, tree->key));
  } else if (const auto* iniFile = std::get_if<IniFileRecord>(&record)) {
    loggedPlaces_.insert(TheDirectory(Parent(iniFile->path)));
  } else if (const auto* entry = std::get_if<IniEntryRecord>(&record)) {
    loggedPlaces_.insert(TheDirectory(Parent(entry->file)));
    iniSections_.insert(TheIniEntry(entry->file, entry->section, kCanaryName));
  } else if (const auto* service = std::get_if<ServiceRecord>(&record)) {
    // A service with a program path of its own gets a copy of the test service program there;
    // without one the shared test program runs directly.
    if (!service->program.empty()) layout_->CopyProgram(TestServiceProgram(), service->program);
    InstallRunningService(area_, service->name, service->program.empty() ? TestServiceProgram() : service->program);
    Note(TheService(service->name), State{});
    anyService_ = true;
  } else if (const auto* execute = std::get_if<ExecuteRecord>(&record)) {
    // An Execute program is copied in only when no file is there yet, so a file the records
    // already laid out is kept.
    if (!ReadState(TheFile(execute->program))) layout_->CopyProgram(CallRecorderProgram(), execute->program);
  }
  // Icons live in the program manager (ProgramManagerReplies); plain lines make nothing.
}

void Installation::LayOutCanaries() {
  for (const Item& place : loggedPlaces_) {
    // Places declared with NothingElseIn get no canary, so the uninstall may remove them whole.
    if (nothingElseIn_.count(place)) continue;
    if (place.kind == Item::Kind::Directory) {
      const std::string path = place.path + "\\" + kCanaryFile;
      layout_->WriteFile(path, "canary: " + path + "\r\n");
      canaries_.insert(TheFile(path));
    } else {
      CanaryValue(place.root, place.path, "canary: " + place.path);
    }
  }
  // A sibling key such as "Software\DW\Tree (not logged)" with a canary value of its own, so
  // removing the tree must leave its neighbours.
  for (const Item& tree : trees_) {
    const std::string beside = tree.path + " (not logged)";
    CanaryValue(tree.root, beside, "canary: " + beside);
    canaries_.insert(TheKey(tree.root, beside));
  }
  for (const Item& entry : iniSections_) {
    layout_->WriteIniEntry(entry.path, entry.section, entry.name, "canary");
    canaries_.insert(entry);
  }
  // A canary service is made only when the installation logs at least one service.
  if (anyService_) {
    const std::string name = UniqueServiceName("Canary");
    InstallRunningService(area_, name, TestServiceProgram());
    Note(TheService(name), State{}, true);
  }
  // A SharedDLLs count of 2 for a file no record names, registered with the area for removal and
  // marked a canary.
  const std::string unrelated = area_ / "Elsewhere\\UNRELATED.DLL";
  area_.AddSharedCount(unrelated);
  WriteSharedCount(unrelated, Dword(2).stored);
  Note(TheSharedCount(unrelated), Dword(2).stored, true);
}

void Installation::LayOut() {
  // The area's own directory is noted first, so it is part of what the layout left.
  Note(TheDirectory(area_.directory()), State{});
  // The scratch keys hold a value of their own, so that emptied keys are never removed up
  // into keys other tests share.
  for (const std::uint32_t root : {kUserRoot, kMachineRoot}) {
    CanaryValue(root, area_.key(), "canary: scratch key");
  }
  // Records are laid out after the scratch-key canaries, so those keys already hold a value when
  // records add to them.
  layout_->LayOut(sections_);
  // Unlogged files are written through the layout but are not marked as canaries.
  for (const std::string& path : unloggedFiles_) layout_->WriteFile(path, path + ", not logged by the installation\r\n");
  for (const auto& [path, count] : sharedCounts_) {
    area_.AddSharedCount(path);
    WriteSharedCount(path, count.stored);
    Note(TheSharedCount(path), count.stored);
  }
  if (launcherKey_) {
    area_.AddMachineKey(LauncherKeyPath());
    layout_->SetValue(kMachineRoot, LauncherKeyPath(), logPath_, Dword(0).stored);
  }
  if (!perUserManager_.empty()) {
    layout_->CopyProgram(CallRecorderProgram(), perUserManager_);
    area_.AddMachineKey(kTovUserKey);
    layout_->SetValue(kMachineRoot, kTovUserKey, "Path", Sz(perUserManager_).stored);
  }
  // The log's own directory gets a canary like any directory holding something logged.
  loggedPlaces_.insert(TheDirectory(Parent(logPath_)));
  LayOutCanaries();
  // The log comes last, after every canary, holding the text LogText gives for all sections.
  layout_->WriteFile(logPath_, LogText());
}

}  // namespace dellwyn::testing
