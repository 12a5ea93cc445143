// Fake machines for self-registration, services and the database engine: they answer
// from their fields and write every request into `journal`, in order, so that tests can
// read what the operations asked for.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/components/core/database_engine.h"
#include "engine/components/core/self_registration.h"
#include "engine/components/core/services.h"

namespace dellwyn {

// A library the fake loads: the HRESULT each entry returns; missing entries are absent.
struct FakeLibrary {
  std::map<std::string, std::int32_t> entries;
};

// It also runs the programs of self-registration, into the same journal, so that a test sees
// them in order with the directory changes around them.
class FakeSelfRegistrationMachine : public SelfRegistrationMachine, public Processes {
 public:
  // Where the notes the removal leaves with this machine go (none: nowhere).
  ActionJournal* notes = nullptr;
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    if (notes) notes->Action(action, object, outcome, reason);
  }
  std::string currentDirectory = "C:\\WORK";
  std::map<std::string, std::string> shortPaths;   // whole paths; others stay as given
  std::map<std::string, std::string> files;        // path -> contents
  std::map<std::string, FakeLibrary> libraries;    // loadable libraries by path
  std::set<unsigned char> leadBytes;
  std::vector<std::string> journal;

  // Knows OLE32.DLL with OleInitialize (returning 0) and OleUninitialize.
  FakeSelfRegistrationMachine();

  std::string CurrentDirectory() override { return currentDirectory; }
  void ChangeDirectory(const std::string& directory) override;
  std::string ShortPath(const std::string& path) override;
  void ShowProgress(const std::string& text) override;
  void RunAndWait(const std::string& program, const std::string& arguments) override;
  void StartCommand(const std::string& commandLine) override;
  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) override;
  const LeadBytes& PathLeadBytes() override;

 private:
  LeadBytes leadBytes_;
};

class FakeServiceMachine : public ServiceMachine {
 public:
  // Where the notes the removal leaves with this machine go (none: nowhere).
  ActionJournal* notes = nullptr;
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    if (notes) notes->Action(action, object, outcome, reason);
  }
  bool managerOpens = true;
  // The services that open, by name, with the command line each is started with (none: its
  // configuration cannot be read).
  std::map<std::string, std::optional<std::string>> installed;
  // The environment for "%NAME%" (names compared without regard to letter case).
  std::map<std::string, std::string> variables = {{"SystemRoot", "C:\\WINDOWS"}, {"ProgramFiles", "C:\\Program Files"}};
  std::vector<std::string> journal;

  std::unique_ptr<ServiceManager> ConnectToServiceManager() override;
  std::string ExpandVariables(const std::string& text) override;
};

class FakeDatabaseEngineMachine : public DatabaseEngineMachine {
 public:
  std::set<std::string> keys;                                       // existing keys
  std::map<std::string, std::map<std::string, RegistryData>> values;  // key -> name -> value
  // Whether the server window is there, one answer per look; the last one stays.
  std::vector<bool> serverWindow = {false};
  std::vector<std::string> journal;

  std::optional<RegistryData> ReadMachineValue(const std::string& key, const std::string& name) override;
  void WriteMachineString(const std::string& key, const std::string& name, const std::string& text) override;
  void DeleteMachineTree(const std::string& key) override;
  bool MachineKeyIsEmpty(const std::string& key) override;
  void DeleteMachineKey(const std::string& key) override;
  bool TopLevelWindowExists(const std::string& className) override;

 private:
  std::size_t looks_ = 0;
};

}  // namespace dellwyn
