// Lays an installation out on the machine, the way the installation program would have left it.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "installation.h"
#include "test_programs_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kTovUserKey[] = "Software\\Marlet Solutions\\TovUser";
constexpr char kCanaryFile[] = "Not Logged.txt";

std::string Parent(const std::string& path) { return path.substr(0, path.rfind('\\')); }

bool Under(const std::string& outer, const std::string& inner) {
  return inner.size() > outer.size() && inner[outer.size()] == '\\' && SameText(inner.substr(0, outer.size()), outer);
}

void WriteValue(std::uint32_t root, const std::string& key, const std::string& name, const State& state) {
  HKEY open;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(RootKey(root), key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open,
                                           nullptr))
      << key;
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(open, name.c_str(), 0, state.type,
                                          reinterpret_cast<const BYTE*>(state.bytes.data()),
                                          static_cast<DWORD>(state.bytes.size())))
      << key << " [" << name << "]";
  RegCloseKey(open);
}

bool WaitForServiceState(SC_HANDLE service, DWORD wanted) {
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
  if (service) {
    area.AddService(name);
    EXPECT_TRUE(StartServiceA(service, 0, nullptr)) << name << ": error " << GetLastError();
    EXPECT_TRUE(WaitForServiceState(service, SERVICE_RUNNING)) << name << " does not run";
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
}

}  // namespace

void Installation::Note(const Item& item, const std::optional<State>& state, bool canary) {
  if (state) {
    laidOut_[item] = *state;
  } else {
    laidOut_.erase(item);
  }
  if (canary) canaries_.insert(item);
}

void Installation::MakeDirectories(const std::string& path) {
  if (!Under(area_.directory(), path)) return;
  for (std::size_t at = path.find('\\', area_.directory().size() + 1);; at = path.find('\\', at + 1)) {
    const std::string directory = at == std::string::npos ? path : path.substr(0, at);
    CreateDirectoryA(directory.c_str(), nullptr);
    Note(TheDirectory(directory), State{});
    if (at == std::string::npos) break;
  }
}

void Installation::MakeKeys(std::uint32_t root, const std::string& key) {
  std::size_t at = Under(area_.key(), key) ? key.find('\\', area_.key().size() + 1) : std::string::npos;
  for (;; at = key.find('\\', at + 1)) {
    const std::string path = at == std::string::npos ? key : key.substr(0, at);
    HKEY open;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(RootKey(root), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr))
        << path;
    RegCloseKey(open);
    Note(TheKey(root, path), State{});
    if (at == std::string::npos) break;
  }
}

void Installation::WriteFileOf(const std::string& path, const std::string& contents) {
  MakeDirectories(Parent(path));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  EXPECT_TRUE(file.good()) << "cannot write " << path;
}

void Installation::SetValue(std::uint32_t root, const std::string& key, const std::string& name, const State& state,
                            bool canary) {
  MakeKeys(root, key);
  WriteValue(root, key, name, state);
  Note(TheValue(root, key, name), state, canary);
}

void Installation::LayOutFile(const FileRecord& record, std::size_t sectionNumber) {
  const std::string directory = Parent(record.path);
  MakeDirectories(directory);
  loggedPlaces_.insert(TheDirectory(directory));
  if (!record.backup.empty()) {
    // The backup holds what was there before this section: an earlier section's file, or the
    // machine's own file from before the installation.
    const std::optional<State> before = ReadState(TheFile(record.path));
    const std::string contents = before ? before->bytes : record.path + ", as it was before the installation\r\n";
    WriteFileOf(record.backup, contents);
    Note(TheFile(record.backup), Text(contents));
  }
  if (record.image.empty()) {
    const std::string contents = record.path + ", installed by section " + std::to_string(sectionNumber) + "\r\n";
    WriteFileOf(record.path, contents);
    Note(TheFile(record.path), Text(contents));
  } else {
    EXPECT_TRUE(CopyFileA(record.image.c_str(), record.path.c_str(), FALSE))
        << record.image << " -> " << record.path << ": error " << GetLastError();
    Note(TheFile(record.path), ReadState(TheFile(record.path)));
  }
}

void Installation::LayOutRecord(const Record& record, std::size_t sectionNumber) {
  if (const auto* file = std::get_if<FileRecord>(&record)) {
    LayOutFile(*file, sectionNumber);
  } else if (const auto* dir = std::get_if<MadeDirRecord>(&record)) {
    MakeDirectories(dir->path);
    loggedPlaces_.insert(TheDirectory(dir->path));
  } else if (const auto* fileTree = std::get_if<FileTreeRecord>(&record)) {
    for (const char* name : {"\\Clip One.wmf", "\\More\\Clip Two.wmf"}) {
      const std::string path = fileTree->path + name;
      const std::string contents = path + ", installed by section " + std::to_string(sectionNumber) + "\r\n";
      WriteFileOf(path, contents);
      Note(TheFile(path), Text(contents));
    }
  } else if (const auto* created = std::get_if<CreatedValueRecord>(&record)) {
    SetValue(created->root, created->key, created->name, created->data.stored);
    loggedPlaces_.insert(TheKey(created->root, created->key));
  } else if (const auto* changed = std::get_if<ChangedValueRecord>(&record)) {
    // The value held its old data before the installation changed it.
    if (!ReadState(TheValue(changed->root, changed->key, changed->name))) {
      SetValue(changed->root, changed->key, changed->name, changed->old.stored);
    }
    SetValue(changed->root, changed->key, changed->name, changed->data.stored);
    loggedPlaces_.insert(TheKey(changed->root, changed->key));
  } else if (const auto* tree = std::get_if<TreeRecord>(&record)) {
    // A tree holds keys and values of its own that no record names.
    SetValue(tree->root, tree->key, "Version", Sz("1.0").stored);
    SetValue(tree->root, tree->key + "\\Options", "Window", Sz("Maximized").stored);
    SetValue(tree->root, tree->key + "\\Recent\\Files", "File1", Sz("C:\\Letter.doc").stored);
    trees_.push_back(TheKey(tree->root, tree->key));
  } else if (const auto* iniFile = std::get_if<IniFileRecord>(&record)) {
    const std::string contents = "[Created]\r\nBy=" + iniFile->path + "\r\n";
    WriteFileOf(iniFile->path, contents);
    Note(TheFile(iniFile->path), Text(contents));
    loggedPlaces_.insert(TheDirectory(Parent(iniFile->path)));
  } else if (const auto* entry = std::get_if<IniEntryRecord>(&record)) {
    MakeDirectories(Parent(entry->file));
    const Item item = TheIniEntry(entry->file, entry->section, entry->key);
    if (entry->old && !ReadState(item)) {
      WritePrivateProfileStringA(entry->section.c_str(), entry->key.c_str(), entry->old->c_str(), entry->file.c_str());
    }
    EXPECT_TRUE(WritePrivateProfileStringA(entry->section.c_str(), entry->key.c_str(), entry->value.c_str(),
                                           entry->file.c_str()))
        << entry->file;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, entry->file.c_str());  // onto the disk now
    Note(item, Text(entry->value));
    loggedPlaces_.insert(TheDirectory(Parent(entry->file)));
    iniSections_.insert(TheIniEntry(entry->file, entry->section, kCanaryName));
  } else if (const auto* service = std::get_if<ServiceRecord>(&record)) {
    if (!service->program.empty()) {
      MakeDirectories(Parent(service->program));
      EXPECT_TRUE(CopyFileA(TestServiceProgram().c_str(), service->program.c_str(), FALSE)) << service->program;
      Note(TheFile(service->program), ReadState(TheFile(service->program)));
    }
    InstallRunningService(area_, service->name, service->program.empty() ? TestServiceProgram() : service->program);
    Note(TheService(service->name), State{});
    anyService_ = true;
  } else if (const auto* execute = std::get_if<ExecuteRecord>(&record)) {
    if (!ReadState(TheFile(execute->program))) {
      MakeDirectories(Parent(execute->program));
      EXPECT_TRUE(CopyFileA(CallRecorderProgram().c_str(), execute->program.c_str(), FALSE)) << execute->program;
      Note(TheFile(execute->program), ReadState(TheFile(execute->program)));
    }
  }
  // Icons live in the program manager (ProgramManagerReplies); plain lines make nothing.
}

void Installation::LayOutCanaries() {
  for (const Item& place : loggedPlaces_) {
    if (nothingElseIn_.count(place)) continue;
    if (place.kind == Item::Kind::Directory) {
      const std::string path = place.path + "\\" + kCanaryFile;
      const std::string contents = "canary: " + path + "\r\n";
      WriteFileOf(path, contents);
      Note(TheFile(path), Text(contents), true);
    } else {
      SetValue(place.root, place.path, kCanaryName, Sz("canary: " + place.path).stored, true);
    }
  }
  for (const Item& tree : trees_) {
    const std::string beside = tree.path + " (not logged)";
    SetValue(tree.root, beside, kCanaryName, Sz("canary: " + beside).stored, true);
    canaries_.insert(TheKey(tree.root, beside));
  }
  for (const Item& entry : iniSections_) {
    WritePrivateProfileStringA(entry.section.c_str(), entry.name.c_str(), "canary", entry.path.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, entry.path.c_str());
    Note(entry, Text("canary"), true);
  }
  if (anyService_) {
    const std::string name = UniqueServiceName("Canary");
    InstallRunningService(area_, name, TestServiceProgram());
    Note(TheService(name), State{}, true);
  }
  const std::string unrelated = area_ / "Elsewhere\\UNRELATED.DLL";
  area_.AddSharedCount(unrelated);
  WriteValue(kMachineRoot, kSharedDllsKey, unrelated, Dword(2).stored);
  Note(TheSharedCount(unrelated), Dword(2).stored, true);
}

void Installation::LayOut() {
  Note(TheDirectory(area_.directory()), State{});
  // The scratch keys hold a value of their own, so that emptied keys are never removed up
  // into keys other tests share.
  for (const std::uint32_t root : {kUserRoot, kMachineRoot}) {
    SetValue(root, area_.key(), kCanaryName, Sz("canary: scratch key").stored, true);
  }
  for (std::size_t n = 0; n < sections_.size(); ++n) {
    for (const Record& record : sections_[n].records()) LayOutRecord(record, n + 1);
  }
  for (const std::string& path : unloggedFiles_) {
    const std::string contents = path + ", not logged by the installation\r\n";
    WriteFileOf(path, contents);
    Note(TheFile(path), Text(contents));
  }
  for (const auto& [path, count] : sharedCounts_) {
    area_.AddSharedCount(path);
    WriteValue(kMachineRoot, kSharedDllsKey, path, count.stored);
    Note(TheSharedCount(path), count.stored);
  }
  if (launcherKey_) {
    area_.AddMachineKey(LauncherKeyPath());
    SetValue(kMachineRoot, LauncherKeyPath(), logPath_, Dword(0).stored);
  }
  if (!perUserManager_.empty()) {
    MakeDirectories(Parent(perUserManager_));
    EXPECT_TRUE(CopyFileA(CallRecorderProgram().c_str(), perUserManager_.c_str(), FALSE)) << perUserManager_;
    Note(TheFile(perUserManager_), ReadState(TheFile(perUserManager_)));
    area_.AddMachineKey(kTovUserKey);
    SetValue(kMachineRoot, kTovUserKey, "Path", Sz(perUserManager_).stored);
  }
  loggedPlaces_.insert(TheDirectory(Parent(logPath_)));
  LayOutCanaries();
  WriteFileOf(logPath_, LogText());
  Note(TheFile(logPath_), Text(LogText()));
}

}  // namespace dellwyn::testing
