/*
 * Stands in for the system calls behind self-registration, service removal and the database
 * engine's registry and window checks, answering from public fields a test fills in. Each fake
 * appends a short line to a journal it holds by reference. Objects handed out (loaded libraries,
 * service handles, the service manager) write into their machine's journal, even when destroyed,
 * so a test can check both the requests and the order of release.
 */
#include "fake_component_machines.h"

#include <algorithm>

#include "text/log_text.h"

namespace dellwyn {
namespace {

class FakeFile : public RandomAccessFile {
 public:
  explicit FakeFile(std::string contents) : contents_(std::move(contents)) {}
  // Reads exactly `count` bytes or nothing: with contents "ABCDE", offset 3 and count 2 give "DE",
  // while count 3 gives nullopt. The offset is checked first so the subtraction cannot wrap.
  std::optional<std::string> ReadAt(std::uint32_t offset, std::size_t count) override {
    if (offset > contents_.size() || contents_.size() - offset < count) return std::nullopt;
    return contents_.substr(offset, count);
  }

 private:
  std::string contents_;
};

class FakeLoadedLibrary : public LoadedLibrary {
 public:
  FakeLoadedLibrary(std::string path, const FakeLibrary& library, std::vector<std::string>& journal)
      : path_(std::move(path)), library_(library), journal_(journal) {}
  // Unloading shows in the journal, so a test sees whether the library was freed and after which
  // calls.
  ~FakeLoadedLibrary() override { journal_.push_back("free " + path_); }

  std::optional<std::int32_t> CallWithNullArgument(const char* name) override { return Call(name); }
  // An entry the library lacks gives nullopt and leaves no journal line.
  std::optional<std::int32_t> Call(const char* name) override {
    const auto entry = library_.entries.find(name);
    if (entry == library_.entries.end()) return std::nullopt;
    journal_.push_back("call " + path_ + "!" + name);
    return entry->second;
  }
  bool CallProcedure(const char* name) override { return Call(name).has_value(); }

 private:
  std::string path_;
  // A copy taken at load time, so entries changed on the machine afterwards do not reach a library
  // already loaded.
  FakeLibrary library_;
  std::vector<std::string>& journal_;
};

class FakeService : public ServiceHandle {
 public:
  FakeService(std::string name, std::optional<std::string> commandLine, std::vector<std::string>& journal)
      : name_(std::move(name)), commandLine_(std::move(commandLine)), journal_(journal) {}
  // Closing is journaled when the caller drops the handle, after any stop or delete it asked for.
  ~FakeService() override { journal_.push_back("close " + name_); }
  std::optional<std::string> CommandLine() override { return commandLine_; }
  void Stop() override { journal_.push_back("stop " + name_); }
  void Delete() override { journal_.push_back("delete " + name_); }

 private:
  std::string name_;
  std::optional<std::string> commandLine_;
  std::vector<std::string>& journal_;
};

class FakeServiceManager : public ServiceManager {
 public:
  FakeServiceManager(const std::map<std::string, std::optional<std::string>>& installed,
                     std::vector<std::string>& journal)
      : installed_(installed), journal_(journal) {}
  ~FakeServiceManager() override { journal_.push_back("disconnect"); }
  // The open is journaled even when the service is not installed and nullptr comes back.
  std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) override {
    journal_.push_back("open " + name);
    const auto found = installed_.find(name);
    if (found == installed_.end()) return nullptr;
    return std::make_unique<FakeService>(name, found->second, journal_);
  }

 private:
  // Held by reference, so services added to the machine's map after connecting can still be
  // opened.
  const std::map<std::string, std::optional<std::string>>& installed_;
  std::vector<std::string>& journal_;
};


// Case-sensitive test on whole path components: "A\B" is below "A", "AB" is not, and a key is at
// or below itself.
bool IsAtOrBelow(const std::string& key, const std::string& top) {
  return key == top || (key.size() > top.size() && key.compare(0, top.size(), top) == 0 && key[top.size()] == '\\');
}

}  // namespace

FakeSelfRegistrationMachine::FakeSelfRegistrationMachine() {
  libraries["OLE32.DLL"].entries = {{"OleInitialize", 0}, {"OleUninitialize", 0}};
}

void FakeSelfRegistrationMachine::ChangeDirectory(const std::string& directory) {
  journal.push_back("cd " + directory);
  currentDirectory = directory;
}

std::string FakeSelfRegistrationMachine::ShortPath(const std::string& path) {
  const auto found = shortPaths.find(path);
  return found == shortPaths.end() ? path : found->second;
}

void FakeSelfRegistrationMachine::ShowProgress(const std::string& text) { journal.push_back("progress " + text); }

void FakeSelfRegistrationMachine::RunAndWait(const std::string& program, const std::string& arguments) {
  // The current directory is part of the line so a test can check where each program ran.
  journal.push_back("run " + program + " " + arguments + " in " + currentDirectory);
}

void FakeSelfRegistrationMachine::StartCommand(const std::string& commandLine) {
  journal.push_back("start " + commandLine);
}

std::unique_ptr<RandomAccessFile> FakeSelfRegistrationMachine::OpenForReading(const std::string& path) {
  const auto found = files.find(path);
  if (found == files.end()) return nullptr;
  return std::make_unique<FakeFile>(found->second);
}

std::unique_ptr<LoadedLibrary> FakeSelfRegistrationMachine::LoadModule(const std::string& path) {
  const auto found = libraries.find(path);
  if (found == libraries.end()) return nullptr;
  journal.push_back("load " + path + " in " + currentDirectory);
  return std::make_unique<FakeLoadedLibrary>(path, found->second, journal);
}

const LeadBytes& FakeSelfRegistrationMachine::PathLeadBytes() {
  const std::set<unsigned char>& lead = leadBytes;
  // Rebuilt on every call from `leadBytes`, so a byte is a lead byte exactly when the test put it
  // in that set.
  leadBytes_ = LeadBytes([&lead](unsigned char byte) { return lead.count(byte) > 0; });
  return leadBytes_;
}

std::unique_ptr<ServiceManager> FakeServiceMachine::ConnectToServiceManager() {
  journal.push_back("connect");
  if (!managerOpens) return nullptr;
  return std::make_unique<FakeServiceManager>(installed, journal);
}

std::string FakeServiceMachine::ExpandVariables(const std::string& text) {
  std::string expanded;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('%', at);
    const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    // Without a further pair of '%' the rest is copied verbatim, so a lone '%' stays. Example:
    // "%SystemRoot%\X" finds '%' at 0 and 11, puts "C:\WINDOWS" for the name, resumes at 12 and
    // returns "C:\WINDOWS\X".
    if (close == std::string::npos) return expanded + text.substr(at);
    // Folding both sides lets "%systemroot%" match the "SystemRoot" entry.
    const std::string name = FoldedCopy(text.substr(open + 1, close - open - 1));
    const auto known = std::find_if(variables.begin(), variables.end(),
                                    [&](const auto& variable) { return FoldedCopy(variable.first) == name; });
    expanded += text.substr(at, open - at);
    if (known == variables.end()) {
      // An unknown name stays as written, as the system leaves it.
      expanded += text.substr(open, close - open + 1);
    } else {
      expanded += known->second;
    }
    at = close + 1;
  }
}

std::optional<RegistryData> FakeDatabaseEngineMachine::ReadMachineValue(const std::string& key,
                                                                         const std::string& name) {
  journal.push_back("read " + key + " " + name);
  const auto inKey = values.find(key);
  // A value is found only when its key is also in `keys`; values kept for a missing key are not
  // seen.
  if (keys.count(key) == 0 || inKey == values.end()) return std::nullopt;
  const auto value = inKey->second.find(name);
  if (value == inKey->second.end()) return std::nullopt;
  return value->second;
}

void FakeDatabaseEngineMachine::WriteMachineString(const std::string& key, const std::string& name,
                                                   const std::string& text) {
  journal.push_back("write " + key + " " + name + " = " + text);
  // The write is journaled even when the key is missing, but then nothing is stored.
  if (keys.count(key) == 0) return;
  // The stored bytes end with a NUL, as registry string data carries its terminator.
  values[key][name] = RegistryData{RegistryData::Type::kString, text + std::string(1, '\0')};
}

void FakeDatabaseEngineMachine::DeleteMachineTree(const std::string& key) {
  journal.push_back("delete tree " + key);
  // Removes the key and every key below it, then their values; a sibling such as "A2" beside "A"
  // stays.
  for (auto it = keys.begin(); it != keys.end();) it = IsAtOrBelow(*it, key) ? keys.erase(it) : std::next(it);
  for (auto it = values.begin(); it != values.end();) it = IsAtOrBelow(it->first, key) ? values.erase(it) : std::next(it);
}

bool FakeDatabaseEngineMachine::MachineKeyIsEmpty(const std::string& key) {
  // A missing key is not empty, nor is one with any subkey or any value.
  if (keys.count(key) == 0) return false;
  for (const std::string& other : keys) {
    if (other != key && IsAtOrBelow(other, key)) return false;
  }
  const auto inKey = values.find(key);
  return inKey == values.end() || inKey->second.empty();
}

void FakeDatabaseEngineMachine::DeleteMachineKey(const std::string& key) {
  journal.push_back("delete key " + key);
  // Only this key goes; keys below it stay in `keys`.
  keys.erase(key);
  values.erase(key);
}

bool FakeDatabaseEngineMachine::TopLevelWindowExists(const std::string& className) {
  journal.push_back("look for " + className);
  // One answer per look: with {false, true} the first look finds no window and every later look
  // finds one; an empty list always answers false.
  const bool present = serverWindow.empty() ? false : serverWindow[std::min(looks_, serverWindow.size() - 1)];
  ++looks_;
  return present;
}

}  // namespace dellwyn
