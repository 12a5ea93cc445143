// What a journaled run records of the component machines (see journaling_machines.h): the
// entry points a library is called at, services stopped and deleted, the database engine's
// keys, the program manager's commands, and the notes left with self-registration and
// services.
#pragma once

#include <memory>
#include <string>

#include "engine/components/core/database_engine.h"
#include "engine/components/core/dde_client.h"
#include "engine/run/core/journal_recorder.h"
#include "engine/components/core/self_registration.h"
#include "engine/components/core/services.h"

namespace dellwyn {

// The libraries it loads journal the entry points they call.
class JournalingSelfRegistrationMachine : public ForwardingSelfRegistrationMachine {
 public:
  JournalingSelfRegistrationMachine(SelfRegistrationMachine& wrapped, JournalRecorder& recorder)
      : ForwardingSelfRegistrationMachine(wrapped), recorder_(recorder) {}

  std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) override;
  // No journal line: the program's own current directory and progress page, not the machine.
  void ChangeDirectory(const std::string& directory) override { inner().ChangeDirectory(directory); }
  void ShowProgress(const std::string& text) override { inner().ShowProgress(text); }
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }

 private:
  JournalRecorder& recorder_;
};

// The service manager it connects to, and the services that manager opens, journal their
// changes.
class JournalingServiceMachine : public ForwardingServiceMachine {
 public:
  JournalingServiceMachine(ServiceMachine& wrapped, JournalRecorder& recorder)
      : ForwardingServiceMachine(wrapped), recorder_(recorder) {}

  std::unique_ptr<ServiceManager> ConnectToServiceManager() override;
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }

 private:
  JournalRecorder& recorder_;
};

class JournalingDatabaseEngineMachine : public ForwardingDatabaseEngineMachine {
 public:
  JournalingDatabaseEngineMachine(DatabaseEngineMachine& wrapped, JournalRecorder& recorder)
      : ForwardingDatabaseEngineMachine(wrapped), recorder_(recorder) {}

  void WriteMachineString(const std::string& key, const std::string& name, const std::string& text) override;
  void DeleteMachineTree(const std::string& key) override;
  void DeleteMachineKey(const std::string& key) override;

 private:
  JournalRecorder& recorder_;
};

class JournalingDdeClient : public ForwardingDdeClient {
 public:
  JournalingDdeClient(DdeClient& wrapped, JournalRecorder& recorder)
      : ForwardingDdeClient(wrapped), recorder_(recorder) {}

  void Execute(const std::string& command, unsigned timeoutMilliseconds) override;
  // No journal line: the instance and the conversation change nothing; the commands sent
  // through them are recorded.
  bool Initialize() override { return inner().Initialize(); }
  bool Connect(const std::string& service, const std::string& topic) override {
    return inner().Connect(service, topic);
  }
  void Disconnect() override { inner().Disconnect(); }
  void Uninitialize() override { inner().Uninitialize(); }

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
