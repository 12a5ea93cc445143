#include "journaling_machines.h"

#include <utility>

#include "directory_rules.h"

namespace dellwyn {
namespace {

// What every journaling machine shares: the journal, where failures get their reason, and
// whether a change failed outright. It is also the journal the drivers write into.
class Recorder : public ActionJournal {
 public:
  Recorder(ActionJournal& journal, FailureReason reason) : journal_(journal), reason_(std::move(reason)) {}

  void BeginPhase(const std::string& name) override { journal_.BeginPhase(name); }
  // What the removal decided: a failure it notes itself has no other way left.
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    if (outcome == ActionOutcome::kFailed) failed_ = true;
    journal_.Action(action, object, outcome, reason);
  }
  bool Failed() const { return failed_; }

  // Records a change that reports whether it was done; the reason is asked at once, before
  // any other call can overwrite it.
  bool Changed(bool done, const std::string& action, const std::string& object,
               ActionOutcome success = ActionOutcome::kDone) {
    if (!done) failed_ = true;
    return Tried(done, action, object, success);
  }
  // Records an attempt the removal follows with another way when it fails (a deletion retried
  // without attributes or scheduled for the next start, a backup copied beside a file in use, a
  // directory or service that may still be needed or already gone): its failure alone does not
  // make the run fail.
  bool Tried(bool done, const std::string& action, const std::string& object,
             ActionOutcome success = ActionOutcome::kDone) {
    if (done) {
      journal_.Action(action, object, success, std::string());
    } else {
      journal_.Action(action, object, ActionOutcome::kFailed, reason_ ? reason_() : std::string());
    }
    return done;
  }
  // Records a change that found nothing to change.
  void Absent(const std::string& action, const std::string& object) {
    journal_.Action(action, object, ActionOutcome::kAbsent, std::string());
  }
  // Records a failed attempt whose reason is known better than the system's words give it.
  void FailedAttempt(const std::string& action, const std::string& object, const std::string& reason) {
    journal_.Action(action, object, ActionOutcome::kFailed, reason);
  }
  // Records where a file no record names went: to the Recycle Bin, or nowhere.
  void Recycled(bool recycled, const std::string& path) {
    journal_.Action("recycle file", path, recycled ? ActionOutcome::kRecycled : ActionOutcome::kKept,
                    recycled ? std::string() : std::string("could not be recycled"));
  }
  // Records a change whose outcome is not reported.
  void Made(const std::string& action, const std::string& object) {
    journal_.Action(action, object, ActionOutcome::kDone, std::string());
  }

 private:
  ActionJournal& journal_;
  FailureReason reason_;
  bool failed_ = false;
};

class JournalingFileMachine : public ForwardingFileMachine {
 public:
  JournalingFileMachine(FileMachine& wrapped, Recorder& recorder)
      : ForwardingFileMachine(wrapped), recorder_(recorder) {}

  FileErasure EraseFile(const std::string& path) override {
    const FileErasure erasure = inner().EraseFile(path);
    switch (erasure) {
      case FileErasure::kErased:
        recorder_.Changed(true, "delete file", path);
        break;
      // Deleting a file that is not there is asked often (help files' companions, files the
      // user removed already); it is recorded as such rather than as a failure.
      case FileErasure::kMissing:
        recorder_.Absent("delete file", path);
        break;
      case FileErasure::kIsDirectory:
        recorder_.FailedAttempt("delete file", path, "it is a directory, not a file");
        break;
      case FileErasure::kInUse:
      case FileErasure::kDenied:
      case FileErasure::kFailed:
        recorder_.Tried(false, "delete file", path);
        break;
      // Nothing was touched; the removal notes the refusal with the folder it concerns.
      case FileErasure::kRefusedLink:
      case FileErasure::kRefusedChanged:
        break;
    }
    return erasure;
  }
  // Clearing the attributes belongs to the deletion that follows; it is not an action of its own.
  bool EraseDirectory(const std::string& path) override {
    return recorder_.Tried(inner().EraseDirectory(path), "remove directory", path);
  }
  bool CopyOver(const std::string& from, const std::string& to) override {
    return recorder_.Tried(inner().CopyOver(from, to), "restore from backup", from + " -> " + to);
  }
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override {
    const NewFileCopy copy = inner().CopyToNewFile(from, to);
    recorder_.Tried(copy == NewFileCopy::kCopied, "copy the backup beside the file in use", from + " -> " + to);
    return copy;
  }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return recorder_.Changed(inner().AppendToFile(path, text), "append to file", path);
  }
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override {
    return recorder_.Changed(inner().WriteIniValue(file, section, key, value), "write INI entry",
                             file + " [" + section + "] " + key + "=" + value);
  }
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override {
    std::vector<bool> recycled = inner().Recycle(directory, names);
    recycled.resize(names.size(), false);  // a name the machine gave no answer for was not taken
    for (std::size_t i = 0; i < names.size(); ++i) {
      recorder_.Recycled(recycled[i], PathInDirectory(directory, names[i]));
    }
    return recycled;
  }
  bool MoveAtNextStart(const std::string& from, const std::string& to) override {
    const bool done = inner().MoveAtNextStart(from, to);
    if (to.empty()) return recorder_.Changed(done, "delete at restart", from, ActionOutcome::kScheduled);
    return recorder_.Changed(done, "replace at restart", from + " -> " + to, ActionOutcome::kScheduled);
  }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }
 private:
  Recorder& recorder_;
};

std::string ValuePath(std::uint32_t root, const std::string& key, const std::string& name) {
  return RegistryRootName(root) + "\\" + key + "\\" + (name.empty() ? "(default)" : name);
}

class JournalingRegistryMachine : public ForwardingRegistryMachine {
 public:
  JournalingRegistryMachine(RegistryMachine& wrapped, Recorder& recorder)
      : ForwardingRegistryMachine(wrapped), recorder_(recorder) {}

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override {
    return recorder_.Changed(inner().SetValue(root, key, name, value, createKey), "write value",
                             ValuePath(root, key, name));
  }
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override {
    const bool there = inner().ReadValue(root, key, name).has_value();
    const bool done = inner().DeleteValue(root, key, name);
    if (!done && !there) {
      recorder_.Absent("delete value", ValuePath(root, key, name));
      return false;
    }
    return recorder_.Changed(done, "delete value", ValuePath(root, key, name));
  }
  bool DeleteKey(std::uint32_t root, const std::string& key) override {
    const bool there = inner().KeyExists(root, key);
    const bool done = inner().DeleteKey(root, key);
    if (!done && !there) {
      recorder_.Absent("delete key", RegistryRootName(root) + "\\" + key);
      return false;
    }
    return recorder_.Changed(done, "delete key", RegistryRootName(root) + "\\" + key);
  }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }
 private:
  Recorder& recorder_;
};

class JournalingIniMachine : public ForwardingIniMachine {
 public:
  JournalingIniMachine(IniMachine& wrapped, Recorder& recorder) : ForwardingIniMachine(wrapped), recorder_(recorder) {}

  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override {
    const bool done = inner().WriteIniEntry(file, section, key, value);
    return Journal(done, file, IniWrite{section, key, value});
  }
  std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) override {
    std::vector<bool> done = inner().WriteIniEntries(file, writes);
    for (std::size_t i = 0; i < writes.size(); ++i) Journal(done[i], file, writes[i]);
    return done;
  }

 private:
  bool Journal(bool done, const std::string& file, const IniWrite& write) {
    const std::string entry = file + " [" + write.section + "] " + write.key;
    if (!write.value) return recorder_.Changed(done, "delete INI entry", entry);
    return recorder_.Changed(done, "write INI entry", entry + "=" + *write.value);
  }

 private:
  Recorder& recorder_;
};

class JournalingSystemIniMachine : public ForwardingSystemIniMachine {
 public:
  JournalingSystemIniMachine(SystemIniMachine& wrapped, Recorder& recorder)
      : ForwardingSystemIniMachine(wrapped), recorder_(recorder) {}

  FileWrite WriteNewFile(const std::string& path, const std::string& text) override {
    const FileWrite written = inner().WriteNewFile(path, text);
    recorder_.Changed(written == FileWrite::kWhole, "write the edited copy", path);
    return written;
  }
  bool ReplaceInOneStep(const std::string& source, const std::string& target) override {
    return recorder_.Changed(inner().ReplaceInOneStep(source, target), "comment out device lines", target);
  }
  bool ScheduleReplace(const std::string& source, const std::string& target) override {
    return recorder_.Changed(inner().ScheduleReplace(source, target), "comment out device lines", target,
                             ActionOutcome::kScheduled);
  }
  void RemoveFile(const std::string& path) override {
    inner().RemoveFile(path);
    recorder_.Made("delete file", path);
  }

 private:
  Recorder& recorder_;
};

class JournalingLibrary : public LoadedLibrary {
 public:
  JournalingLibrary(std::unique_ptr<LoadedLibrary> wrapped, std::string path, Recorder& recorder)
      : wrapped_(std::move(wrapped)), path_(std::move(path)), recorder_(recorder) {}

  std::optional<std::int32_t> CallWithNullArgument(const char* name) override {
    const std::optional<std::int32_t> result = wrapped_->CallWithNullArgument(name);
    Record(name, result);
    return result;
  }
  std::optional<std::int32_t> Call(const char* name) override {
    const std::optional<std::int32_t> result = wrapped_->Call(name);
    Record(name, result);
    return result;
  }
  bool CallProcedure(const char* name) override {
    return recorder_.Changed(wrapped_->CallProcedure(name), std::string("call ") + name, path_);
  }

 private:
  // An HRESULT below zero is a failure.
  void Record(const char* name, const std::optional<std::int32_t>& result) {
    if (!result) return;  // no such entry: nothing was called
    recorder_.Changed(*result >= 0, std::string("call ") + name, path_);
  }

  std::unique_ptr<LoadedLibrary> wrapped_;
  std::string path_;
  Recorder& recorder_;
};

class JournalingSelfRegistrationMachine : public ForwardingSelfRegistrationMachine {
 public:
  JournalingSelfRegistrationMachine(SelfRegistrationMachine& wrapped, Recorder& recorder)
      : ForwardingSelfRegistrationMachine(wrapped), recorder_(recorder) {}

  std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) override {
    std::unique_ptr<LoadedLibrary> library = inner().LoadModule(path);
    if (!library) return nullptr;
    return std::make_unique<JournalingLibrary>(std::move(library), path, recorder_);
  }
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }

 private:
  Recorder& recorder_;
};

class JournalingServiceHandle : public ServiceHandle {
 public:
  JournalingServiceHandle(std::unique_ptr<ServiceHandle> wrapped, std::string name, Recorder& recorder)
      : wrapped_(std::move(wrapped)), name_(std::move(name)), recorder_(recorder) {}
  std::optional<std::string> CommandLine() override { return wrapped_->CommandLine(); }
  void Stop() override {
    wrapped_->Stop();
    recorder_.Made("stop service", name_);
  }
  void Delete() override {
    wrapped_->Delete();
    recorder_.Made("delete service", name_);
  }

 private:
  std::unique_ptr<ServiceHandle> wrapped_;
  std::string name_;
  Recorder& recorder_;
};

class JournalingServiceManager : public ServiceManager {
 public:
  JournalingServiceManager(std::unique_ptr<ServiceManager> wrapped, Recorder& recorder)
      : wrapped_(std::move(wrapped)), recorder_(recorder) {}
  std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) override {
    std::unique_ptr<ServiceHandle> service = wrapped_->OpenNamedService(name);
    if (!service) {
      recorder_.Tried(false, "open service", name);
      return nullptr;
    }
    return std::make_unique<JournalingServiceHandle>(std::move(service), name, recorder_);
  }

 private:
  std::unique_ptr<ServiceManager> wrapped_;
  Recorder& recorder_;
};

class JournalingServiceMachine : public ForwardingServiceMachine {
 public:
  JournalingServiceMachine(ServiceMachine& wrapped, Recorder& recorder)
      : ForwardingServiceMachine(wrapped), recorder_(recorder) {}

  std::unique_ptr<ServiceManager> ConnectToServiceManager() override {
    std::unique_ptr<ServiceManager> manager = inner().ConnectToServiceManager();
    if (!manager) {
      recorder_.Changed(false, "connect to the service manager", "local machine");
      return nullptr;
    }
    return std::make_unique<JournalingServiceManager>(std::move(manager), recorder_);
  }
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override {
    recorder_.Action(action, object, outcome, reason);
  }

 private:
  Recorder& recorder_;
};

std::string MachineKeyPath(const std::string& key) { return RegistryRootName(2) + "\\" + key; }

class JournalingDatabaseEngineMachine : public ForwardingDatabaseEngineMachine {
 public:
  JournalingDatabaseEngineMachine(DatabaseEngineMachine& wrapped, Recorder& recorder)
      : ForwardingDatabaseEngineMachine(wrapped), recorder_(recorder) {}

  void WriteMachineString(const std::string& key, const std::string& name, const std::string& text) override {
    inner().WriteMachineString(key, name, text);
    recorder_.Made("write value", MachineKeyPath(key) + "\\" + name);
  }
  void DeleteMachineTree(const std::string& key) override {
    inner().DeleteMachineTree(key);
    recorder_.Made("delete key tree", MachineKeyPath(key));
  }
  void DeleteMachineKey(const std::string& key) override {
    inner().DeleteMachineKey(key);
    recorder_.Made("delete key", MachineKeyPath(key));
  }

 private:
  Recorder& recorder_;
};

class JournalingDdeClient : public ForwardingDdeClient {
 public:
  JournalingDdeClient(DdeClient& wrapped, Recorder& recorder) : ForwardingDdeClient(wrapped), recorder_(recorder) {}

  void Execute(const std::string& command, unsigned timeoutMilliseconds) override {
    inner().Execute(command, timeoutMilliseconds);
    recorder_.Made("program manager command", command);
  }

 private:
  Recorder& recorder_;
};

class JournalingProcesses : public ForwardingProcesses {
 public:
  JournalingProcesses(Processes& wrapped, Recorder& recorder) : ForwardingProcesses(wrapped), recorder_(recorder) {}

  void RunAndWait(const std::string& program, const std::string& arguments) override {
    inner().RunAndWait(program, arguments);
    recorder_.Made("run program", "\"" + program + "\" " + arguments);
  }
  void StartCommand(const std::string& commandLine) override {
    inner().StartCommand(commandLine);
    recorder_.Made("start program", commandLine);
  }

 private:
  Recorder& recorder_;
};

class JournalingHost : public ForwardingUninstallHost {
 public:
  JournalingHost(UninstallHost& wrapped, Recorder& recorder) : ForwardingUninstallHost(wrapped), recorder_(recorder) {}

  bool CutFile(const std::string& path, std::uint64_t size) override {
    return recorder_.Changed(inner().CutFile(path, size), "cut the log back to the earlier installations",
                             path + " (" + std::to_string(size) + " bytes)");
  }

 private:
  Recorder& recorder_;
};

class JournalingRepairMachine : public RepairMachine {
 public:
  JournalingRepairMachine(RepairMachine* wrapped, Recorder& recorder) : wrapped_(wrapped), recorder_(recorder) {}

  std::unique_ptr<OpenInstalledFile> OpenInstalled(const std::string& path) override {
    return wrapped_->OpenInstalled(path);
  }
  std::optional<SourceSignature> SourceFile(const std::string& path) override { return wrapped_->SourceFile(path); }
  std::optional<std::string> NewListFile() override {
    const std::optional<std::string> list = wrapped_->NewListFile();
    recorder_.Changed(list.has_value(), "make list file", list.value_or("in the temporary directory"));
    return list;
  }
  void CreateShortcut(const std::string& path, const ShortcutLink& link) override {
    wrapped_->CreateShortcut(path, link);
    recorder_.Made("make shortcut", path);
  }

 private:
  RepairMachine* wrapped_;  // none: only the uninstall's machines were wrapped
  Recorder& recorder_;
};

}  // namespace

struct JournalingMachines::Parts {
  Parts(UninstallMachines& wrapped, RepairMachine* wrappedRepair, ActionJournal& journal, FailureReason reason)
      : recorder(journal, std::move(reason)),
        files(wrapped.files, recorder),
        registry(wrapped.registry, recorder),
        ini(wrapped.ini, recorder),
        systemIni(wrapped.systemIni, recorder),
        selfRegistration(wrapped.selfRegistration, recorder),
        services(wrapped.services, recorder),
        databaseEngine(wrapped.databaseEngine, recorder),
        dde(wrapped.dde, recorder),
        host(wrapped.host, recorder),
        processes(wrapped.processes, recorder),
        repair(wrappedRepair, recorder),
        machines{files,
                 registry,
                 ini,
                 systemIni,
                 selfRegistration,
                 services,
                 databaseEngine,
                 dde,
                 wrapped.questions,
                 host,
                 processes,
                 wrapped.leadBytes,
                 recorder} {}

  Recorder recorder;
  JournalingFileMachine files;
  JournalingRegistryMachine registry;
  JournalingIniMachine ini;
  JournalingSystemIniMachine systemIni;
  JournalingSelfRegistrationMachine selfRegistration;
  JournalingServiceMachine services;
  JournalingDatabaseEngineMachine databaseEngine;
  JournalingDdeClient dde;
  JournalingHost host;
  JournalingProcesses processes;
  JournalingRepairMachine repair;
  UninstallMachines machines;
};

JournalingMachines::JournalingMachines(UninstallMachines& wrapped, RepairMachine* repair, ActionJournal& journal,
                                       FailureReason reason)
    : parts_(std::make_unique<Parts>(wrapped, repair, journal, std::move(reason))) {}

JournalingMachines::~JournalingMachines() = default;

UninstallMachines& JournalingMachines::Machines() { return parts_->machines; }

RepairMachine& JournalingMachines::Repair() { return parts_->repair; }

WorkOutcome JournalingMachines::WithFailures(WorkOutcome outcome) const {
  outcome.failed = outcome.failed || parts_->recorder.Failed();
  return outcome;
}

}  // namespace dellwyn
