#include "preview/components/core/preview_component_machines.h"

#include "log/core/install_log.h"
#include "text/log_text.h"
#include "preview/run/core/preview_text.h"

namespace dellwyn {
namespace {

class PreviewLibrary : public LoadedLibrary {
 public:
  // Every entry reports success as 0 or true, since the library's code is never run.
  std::optional<std::int32_t> CallWithNullArgument(const char*) override { return 0; }
  std::optional<std::int32_t> Call(const char*) override { return 0; }
  bool CallProcedure(const char*) override { return true; }
};

// Holds the real service open, so that it cannot go away unnoticed, and sends it nothing.
class PreviewServiceHandle : public ServiceHandle {
 public:
  PreviewServiceHandle(std::unique_ptr<ServiceHandle> looked, PreviewFailure& failure)
      : looked_(std::move(looked)), failure_(failure) {}
  std::optional<std::string> CommandLine() override { return looked_->CommandLine(); }
  // A stop or deletion is counted as succeeding without being sent.
  void Stop() override { failure_.Succeed(); }
  void Delete() override { failure_.Succeed(); }

 private:
  std::unique_ptr<ServiceHandle> looked_;
  PreviewFailure& failure_;
};

class PreviewServiceManager : public ServiceManager {
 public:
  PreviewServiceManager(std::unique_ptr<ServiceManager> looked, PreviewFailure& failure)
      : looked_(std::move(looked)), failure_(failure) {}
  std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) override {
    std::unique_ptr<ServiceHandle> service = looked_->OpenNamedService(name);
    // A service the real manager cannot open fails the preview with kReasonNoSuchService.
    if (!service) {
      failure_.Fail(kReasonNoSuchService);
      return nullptr;
    }
    failure_.Succeed();
    return std::make_unique<PreviewServiceHandle>(std::move(service), failure_);
  }

 private:
  std::unique_ptr<ServiceManager> looked_;
  PreviewFailure& failure_;
};

bool IsAtOrBelow(const std::string& key, const std::string& top) {
  // Both texts must already be folded. With top "SOFTWARE\A", "SOFTWARE\A\B" is below it but
  // "SOFTWARE\AB" is not, since the next character must be a backslash.
  return key == top || (key.size() > top.size() && key.compare(0, top.size(), top) == 0 && key[top.size()] == '\\');
}

}  // namespace

std::string PreviewSelfRegistrationMachine::CurrentDirectory() {
  return currentDirectory_ ? *currentDirectory_ : looked_.CurrentDirectory();
}

std::unique_ptr<LoadedLibrary> PreviewSelfRegistrationMachine::LoadModule(const std::string& path) {
  std::vector<std::string> candidates{path};
  // A bare name X.DLL with directories D1 and D2 is tried as X.DLL, then D1\X.DLL, then D2\X.DLL;
  // a name holding a backslash, slash or colon is tried only as given.
  if (path.find_first_of("\\/:") == std::string::npos) {
    for (const std::string& directory : libraryDirectories_) candidates.push_back(directory + "\\" + path);
  }
  for (const std::string& candidate : candidates) {
    // Only whether the file opens counts: the opened file is dropped at once.
    if (looked_.OpenForReading(candidate)) {
      failure_.Succeed();
      return std::make_unique<PreviewLibrary>();
    }
  }
  failure_.Fail(kReasonNoLibrary);
  return nullptr;
}

std::unique_ptr<ServiceManager> PreviewServiceMachine::ConnectToServiceManager() {
  std::unique_ptr<ServiceManager> manager = looked_.ConnectToServiceManager();
  if (!manager) {
    failure_.Fail(kReasonNoServiceManager);
    return nullptr;
  }
  failure_.Succeed();
  return std::make_unique<PreviewServiceManager>(std::move(manager), failure_);
}

bool PreviewDatabaseEngineMachine::Gone(const std::string& key) const {
  // Deleting a key hides everything below it, so a key is gone when any deleted key is that key or
  // one of its ancestors.
  const std::string folded = FoldedCopy(key);
  for (const std::string& top : gone_) {
    if (IsAtOrBelow(folded, top)) return true;
  }
  return false;
}

bool PreviewDatabaseEngineMachine::Touched(const std::string& key) const {
  const std::string folded = FoldedCopy(key);
  for (const std::string& top : gone_) {
    // The reverse test: the key is touched when a deleted or written key lies at or below it.
    if (IsAtOrBelow(top, folded)) return true;
  }
  for (const auto& [written, values] : written_) {
    if (IsAtOrBelow(written, folded)) return true;
  }
  return false;
}

bool PreviewDatabaseEngineMachine::Exists(const std::string& key) {
  // Only keys that exist for real can exist in the preview, since writes never create keys.
  return !Gone(key) && lister_.ValueNames(kLocalMachine, key).has_value();
}

std::optional<RegistryData> PreviewDatabaseEngineMachine::ReadMachineValue(const std::string& key,
                                                                           const std::string& name) {
  if (Gone(key)) return std::nullopt;
  // A string written in the preview is read before the real value.
  const auto values = written_.find(FoldedCopy(key));
  if (values != written_.end()) {
    const auto value = values->second.find(FoldedCopy(name));
    // As stored: with its terminating zero.
    if (value != values->second.end()) return RegistryData{RegistryData::Type::kString, value->second + '\0'};
  }
  return looked_.ReadMachineValue(key, name);
}

void PreviewDatabaseEngineMachine::WriteMachineString(const std::string& key, const std::string& name,
                                                      const std::string& text) {
  if (!Exists(key)) {
    failure_.Fail(kReasonNoSuchKey);
    return;
  }
  if (!lister_.MayChange(kLocalMachine, key, KeyChange::kValues)) {
    failure_.Fail(kReasonAccessDenied);
    return;
  }
  written_[FoldedCopy(key)][FoldedCopy(name)] = text;
  failure_.Succeed();
}

void PreviewDatabaseEngineMachine::DeleteMachineTree(const std::string& key) {
  // The tree deletion refuses an empty key; a missing one has nothing to delete.
  if (key.empty() || !Exists(key)) {
    failure_.Fail(kReasonNoSuchKey);
    return;
  }
  if (!lister_.MayChange(kLocalMachine, key, KeyChange::kDeletion)) {
    failure_.Fail(kReasonAccessDenied);
    return;
  }
  // Storing only the top key is enough, since Gone also covers every key below it.
  gone_.insert(FoldedCopy(key));
  failure_.Succeed();
}

bool PreviewDatabaseEngineMachine::MachineKeyIsEmpty(const std::string& key) {
  // Where the overlay changed nothing at or below the key, the real answer stands.
  if (!Touched(key)) return looked_.MachineKeyIsEmpty(key);
  if (!Exists(key)) return false;
  const auto values = written_.find(FoldedCopy(key));
  if (values != written_.end() && !values->second.empty()) return false;
  // The overlay never removes single values, so any real value keeps the key from being empty.
  if (!lister_.ValueNames(kLocalMachine, key).value_or(std::vector<std::string>()).empty()) return false;
  for (const std::string& name : lister_.SubKeyNames(kLocalMachine, key).value_or(std::vector<std::string>())) {
    if (!Gone(key + "\\" + name)) return false;
  }
  return true;
}

void PreviewDatabaseEngineMachine::DeleteMachineKey(const std::string& key) {
  if (key.empty() || !Exists(key)) {
    failure_.Fail(kReasonNoSuchKey);
    return;
  }
  // As on the NT family, sub-keys stop the deletion; values go with the key.
  for (const std::string& name : lister_.SubKeyNames(kLocalMachine, key).value_or(std::vector<std::string>())) {
    if (!Gone(key + "\\" + name)) {
      failure_.Fail(kReasonHasSubKeys);
      return;
    }
  }
  if (!lister_.MayChange(kLocalMachine, key, KeyChange::kDeletion)) {
    failure_.Fail(kReasonAccessDenied);
    return;
  }
  gone_.insert(FoldedCopy(key));
  failure_.Succeed();
}

}  // namespace dellwyn
