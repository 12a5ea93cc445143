// Self-registration, services, the database engine and the program manager for a preview:
// they look at the real system and never register, stop, delete or send anything.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/components/core/database_engine.h"
#include "engine/components/core/dde_client.h"
#include "preview/run/core/preview_failure.h"
#include "preview/registry/core/registry_lister.h"
#include "engine/components/core/self_registration.h"
#include "engine/components/core/services.h"

namespace dellwyn {

// Components are never loaded or run: a component's own code could change anything.
// Looking into its file (to tell a Windows image) is allowed.
class PreviewSelfRegistrationMachine : public SelfRegistrationMachine {
 public:
  // A library named without a directory is looked for in `libraryDirectories` (the system
  // and Windows directories), as the loader would find it.
  PreviewSelfRegistrationMachine(SelfRegistrationMachine& looked, PreviewFailure& failure,
                                 std::vector<std::string> libraryDirectories)
      : looked_(looked), failure_(failure), libraryDirectories_(std::move(libraryDirectories)) {}

  // The directory changes only in the preview's own view: the process stays where it is.
  std::string CurrentDirectory() override;
  void ChangeDirectory(const std::string& directory) override { currentDirectory_ = directory; }
  std::string ShortPath(const std::string& path) override { return looked_.ShortPath(path); }
  // A preview shows no progress page.
  void ShowProgress(const std::string&) override {}
  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path) override {
    return looked_.OpenForReading(path);
  }
  // A library whose every entry succeeds without doing anything, when the file exists and
  // can be opened; nothing (with the reason) otherwise.
  std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) override;
  const LeadBytes& PathLeadBytes() override { return looked_.PathLeadBytes(); }

 private:
  SelfRegistrationMachine& looked_;
  PreviewFailure& failure_;
  std::vector<std::string> libraryDirectories_;
  std::optional<std::string> currentDirectory_;
};

// The service control manager is reached and the service opened for real, with the rights
// its stop and deletion need (opening changes nothing, and tells whether they would be
// allowed), and its configuration read; the stop and the deletion themselves are never sent.
class PreviewServiceMachine : public ServiceMachine {
 public:
  PreviewServiceMachine(ServiceMachine& looked, PreviewFailure& failure) : looked_(looked), failure_(failure) {}
  std::unique_ptr<ServiceManager> ConnectToServiceManager() override;
  std::string ExpandVariables(const std::string& text) override { return looked_.ExpandVariables(text); }

 private:
  ServiceMachine& looked_;
  PreviewFailure& failure_;
};

// The database engine's keys under HKEY_LOCAL_MACHINE, with an overlay of the values
// preview-written and the keys preview-deleted.
class PreviewDatabaseEngineMachine : public DatabaseEngineMachine {
 public:
  PreviewDatabaseEngineMachine(DatabaseEngineMachine& looked, RegistryLister& lister, PreviewFailure& failure)
      : looked_(looked), lister_(lister), failure_(failure) {}

  std::optional<RegistryData> ReadMachineValue(const std::string& key, const std::string& name) override;
  void WriteMachineString(const std::string& key, const std::string& name, const std::string& text) override;
  void DeleteMachineTree(const std::string& key) override;
  bool MachineKeyIsEmpty(const std::string& key) override;
  void DeleteMachineKey(const std::string& key) override;
  bool TopLevelWindowExists(const std::string& className) override { return looked_.TopLevelWindowExists(className); }

 private:
  // True when the key is at or below a key preview-deleted.
  bool Gone(const std::string& key) const;
  bool Exists(const std::string& key);
  // True when the overlay changed something at or below the key.
  bool Touched(const std::string& key) const;

  DatabaseEngineMachine& looked_;
  RegistryLister& lister_;
  PreviewFailure& failure_;
  std::set<std::string> gone_;                                        // folded keys, with all below them
  std::map<std::string, std::map<std::string, std::string>> written_;  // folded key -> folded name -> text
};

// Reading the program manager's groups is harmless, so the conversation is held for real
// and its answers are real; the commands that would change the groups are never sent.
class PreviewDdeClient : public DdeClient {
 public:
  PreviewDdeClient(DdeClient& looked, PreviewFailure& failure) : looked_(looked), failure_(failure) {}

  bool Initialize() override { return looked_.Initialize(); }
  bool Connect(const std::string& service, const std::string& topic) override {
    return looked_.Connect(service, topic);
  }
  bool Connected() const override { return looked_.Connected(); }
  std::optional<std::string> RequestText(const std::string& item, unsigned timeoutMilliseconds,
                                         std::size_t capacity) override {
    return looked_.RequestText(item, timeoutMilliseconds, capacity);
  }
  void Execute(const std::string&, unsigned) override { failure_.Succeed(); }
  void Disconnect() override { looked_.Disconnect(); }
  void Uninitialize() override { looked_.Uninitialize(); }

 private:
  DdeClient& looked_;
  PreviewFailure& failure_;
};

}  // namespace dellwyn
