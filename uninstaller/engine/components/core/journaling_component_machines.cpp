/*
 * Wraps the self-registration, service, database-engine and DDE machines so that each change they
 * make also writes a line through a shared JournalRecorder. The wrappers hand out wrapped
 * children: a loaded library becomes a JournalingLibrary, and a service manager becomes a
 * JournalingServiceManager whose opened services journal their own stops and deletes. Each
 * changing call first asks recorder_.Stopped(). When that is true, the call reaches nothing inside
 * and returns null, false or none.
 */
#include "engine/components/core/journaling_component_machines.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace dellwyn {
namespace {

class JournalingLibrary : public LoadedLibrary {
 public:
  JournalingLibrary(std::unique_ptr<LoadedLibrary> wrapped, std::string path, JournalRecorder& recorder)
      : wrapped_(std::move(wrapped)), path_(std::move(path)), recorder_(recorder) {}

  std::optional<std::int32_t> CallWithNullArgument(const char* name) override {
  // A stopped recorder answers as if the entry point did not exist, so nothing is called or
  // journaled.
  if (recorder_.Stopped()) return std::nullopt;
    const std::optional<std::int32_t> result = wrapped_->CallWithNullArgument(name);
    Record(name, result);
    return result;
  }
  std::optional<std::int32_t> Call(const char* name) override {
  if (recorder_.Stopped()) return std::nullopt;
    const std::optional<std::int32_t> result = wrapped_->Call(name);
    Record(name, result);
    return result;
  }
  bool CallProcedure(const char* name) override {
  if (recorder_.Stopped()) return false;
    // This call has no HRESULT. The procedure's success goes to Changed, and Changed's return
    // value is handed back as the call's result.
    return recorder_.Changed(wrapped_->CallProcedure(name), std::string("call ") + name, path_);
  }

 private:
  // An HRESULT below zero is a failure.
  void Record(const char* name, const std::optional<std::int32_t>& result) {
    if (!result) return;  // no such entry: nothing was called
    // Success is an HRESULT of 0 or more: 0 and 1 pass true to Changed, and -1 passes false.
    recorder_.Changed(*result >= 0, std::string("call ") + name, path_);
  }

  std::unique_ptr<LoadedLibrary> wrapped_;
  std::string path_;
  JournalRecorder& recorder_;
};

class JournalingServiceHandle : public ServiceHandle {
 public:
  JournalingServiceHandle(std::unique_ptr<ServiceHandle> wrapped, std::string name, JournalRecorder& recorder)
      : wrapped_(std::move(wrapped)), name_(std::move(name)), recorder_(recorder) {}
  std::optional<std::string> CommandLine() override { return wrapped_->CommandLine(); }
  void Stop() override {
  if (recorder_.Stopped()) return;
    wrapped_->Stop();
    // Stop reports no outcome, so Made journals the stop whatever happened inside.
    recorder_.Made("stop service", name_);
  }
  void Delete() override {
  if (recorder_.Stopped()) return;
    wrapped_->Delete();
    recorder_.Made("delete service", name_);
  }

 private:
  std::unique_ptr<ServiceHandle> wrapped_;
  std::string name_;
  JournalRecorder& recorder_;
};

class JournalingServiceManager : public ServiceManager {
 public:
  JournalingServiceManager(std::unique_ptr<ServiceManager> wrapped, JournalRecorder& recorder)
      : wrapped_(std::move(wrapped)), recorder_(recorder) {}
  std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) override {
  if (recorder_.Stopped()) return nullptr;
    std::unique_ptr<ServiceHandle> service = wrapped_->OpenNamedService(name);
    if (!service) {
      // A service that cannot be opened is journaled as a failed attempt, and no handle is
      // returned to stop or delete.
      recorder_.Tried(false, "open service", name);
      return nullptr;
    }
    // The handle keeps the service name, so its Stop and Delete are journaled under that name.
    return std::make_unique<JournalingServiceHandle>(std::move(service), name, recorder_);
  }

 private:
  std::unique_ptr<ServiceManager> wrapped_;
  JournalRecorder& recorder_;
};

// Journal lines carry the full path: the root name from RegistryRootName(2), a backslash, then the
// key.
std::string MachineKeyPath(const std::string& key) { return RegistryRootName(2) + "\\" + key; }

}  // namespace

std::unique_ptr<LoadedLibrary> JournalingSelfRegistrationMachine::LoadModule(const std::string& path) {
  if (recorder_.Stopped()) return nullptr;
  std::unique_ptr<LoadedLibrary> library = inner().LoadModule(path);
  if (!library) return nullptr;
  return std::make_unique<JournalingLibrary>(std::move(library), path, recorder_);
}

std::unique_ptr<ServiceManager> JournalingServiceMachine::ConnectToServiceManager() {
  if (recorder_.Stopped()) return nullptr;
  std::unique_ptr<ServiceManager> manager = inner().ConnectToServiceManager();
  if (!manager) {
    // A failed load above goes unjournaled, but a failed connection is journaled against the local
    // machine.
    recorder_.Changed(false, "connect to the service manager", "local machine");
    return nullptr;
  }
  return std::make_unique<JournalingServiceManager>(std::move(manager), recorder_);
}

void JournalingDatabaseEngineMachine::WriteMachineString(const std::string& key, const std::string& name,
                                                         const std::string& text) {
  if (recorder_.Stopped()) return;
  inner().WriteMachineString(key, name, text);
  recorder_.Made("write value", MachineKeyPath(key) + "\\" + name);
}

void JournalingDatabaseEngineMachine::DeleteMachineTree(const std::string& key) {
  if (recorder_.Stopped()) return;
  inner().DeleteMachineTree(key);
  recorder_.Made("delete key tree", MachineKeyPath(key));
}

void JournalingDatabaseEngineMachine::DeleteMachineKey(const std::string& key) {
  if (recorder_.Stopped()) return;
  inner().DeleteMachineKey(key);
  recorder_.Made("delete key", MachineKeyPath(key));
}

void JournalingDdeClient::Execute(const std::string& command, unsigned timeoutMilliseconds) {
  if (recorder_.Stopped()) return;
  inner().Execute(command, timeoutMilliseconds);
  // Execute reports no outcome, so the command is journaled as sent, with its own text as the
  // object.
  recorder_.Made("program manager command", command);
}

}  // namespace dellwyn
