// Machines that hand every call on to the preview's machines and write down the changes in
// the words of the made-up machines' own records, so that a preview's decisions can be
// compared with a real run's over the fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "directory_rules.h"
#include "file_machine.h"
#include "ini_entries.h"
#include "pretend_machines.h"
#include "registry_machine.h"
#include "uninstall_driver.h"

namespace dellwyn::testing {

// Each change predicted to succeed, as the fake file machine records what it did.
class NotedFileMachine : public ForwardingFileMachine {
 public:
  // Only changes that the inner machine reports as done are noted. Calls this class does not
  // override are left to ForwardingFileMachine, so they leave no entry.
  explicit NotedFileMachine(FileMachine& inner) : ForwardingFileMachine(inner) {}
  // Entries are appended in call order, one string per successful change; their wording has to
  // match the fake file machine's record exactly for a comparison to pass.
  std::vector<std::string> changes;

  FileErasure EraseFile(const std::string& path) override {
    // Only kErased counts as done, so any other FileErasure result leaves no entry. The inner
    // result is still returned unchanged, so the caller decides as it would on a real machine.
    const FileErasure erasure = inner().EraseFile(path);
    Note(erasure == FileErasure::kErased, "delete " + path);
    return erasure;
  }
  // Note returns its first argument, so each one-line override passes the inner machine's answer
  // straight back.
  bool EraseDirectory(const std::string& path) override { return Note(inner().EraseDirectory(path), "rmdir " + path); }
  bool CopyOver(const std::string& from, const std::string& to) override {
    return Note(inner().CopyOver(from, to), "copy " + from + " -> " + to);
  }
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override {
    const NewFileCopy copy = inner().CopyToNewFile(from, to);
    // A copy that does not end as kCopied is not noted. It uses the same "copy FROM -> TO" wording
    // as CopyOver, so the record does not tell the two kinds of copy apart.
    Note(copy == NewFileCopy::kCopied, "copy " + from + " -> " + to);
    return copy;
  }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return Note(inner().AppendToFile(path, text), "append " + path + ": " + text);
  }
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override {
    // Noted as "profile FILE [SECTION] KEY=VALUE".
    return Note(inner().WriteIniValue(file, section, key, value),
                "profile " + file + " [" + section + "] " + key + "=" + value);
  }
  bool MoveAtNextStart(const std::string& from, const std::string& to) override {
    return Note(inner().MoveAtNextStart(from, to), "schedule " + from + " -> " + to);
  }
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override {
    // The inner machine answers with one flag per name, in the order of names.
    const std::vector<bool> recycled = inner().Recycle(directory, names);
    // The loop is bounded by both sizes, so a shorter flag vector is never read past. For example,
    // with three names and two flags only the first two names can be noted.
    for (std::size_t i = 0; i < names.size() && i < recycled.size(); ++i) {
      // Each name is joined to its directory, so the entry carries a full path like the other
      // entries.
      Note(recycled[i], "recycle " + PathInDirectory(directory, names[i]));
    }
    return recycled;
  }
  // Announcements are recorded every time and are not handed to the inner machine.
  void AnnounceChangedDirectory(const std::string& path) override { changes.push_back("announce changed " + path); }
  void AnnounceRemovedDirectory(const std::string& path) override { changes.push_back("announce rmdir " + path); }

 private:
  // Failures drop out of the record entirely, unlike the registry's Note, which keeps them marked.
  bool Note(bool done, const std::string& change) {
    if (done) changes.push_back(change);
    return done;
  }
};

// The same for the registry, in the fake registry's words (failures included).
class NotedRegistryMachine : public ForwardingRegistryMachine {
 public:
  explicit NotedRegistryMachine(RegistryMachine& inner) : ForwardingRegistryMachine(inner) {}
  std::vector<std::string> changes;

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override {
    // The root is written as its number. The value's data and createKey are not part of the entry,
    // so two sets that differ only in data read alike.
    return Note(inner().SetValue(root, key, name, value, createKey),
                "set " + std::to_string(root) + " " + key + " " + name);
  }
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override {
    return Note(inner().DeleteValue(root, key, name), "delete value " + std::to_string(root) + " " + key + " " + name);
  }
  bool DeleteKey(std::uint32_t root, const std::string& key) override {
    return Note(inner().DeleteKey(root, key), "delete key " + std::to_string(root) + " " + key);
  }

 private:
  bool Note(bool done, const std::string& change) {
    // Every call leaves an entry, and a failed one carries a " (failed)" suffix, as in "delete key
    // R KEY (failed)". Failures therefore have to match between the two runs as well.
    changes.push_back(done ? change : change + " (failed)");
    return done;
  }
};

// The same for INI entries and for the host, in the words of their fakes.
class NotedIniMachine : public IniMachine {
 public:
  // Derives from IniMachine directly and holds its own reference, so every method of the interface
  // is handed on here by hand.
  explicit NotedIniMachine(IniMachine& inner) : inner_(inner) {}
  std::vector<std::string> writes;
  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override {
    // Noted before the inner call and whatever it returns. An empty value is a deletion and is
    // written "FILE [SECTION] KEY deleted".
    writes.push_back(file + " [" + section + "] " + key + (value ? "=" + *value : " deleted"));
    return inner_.WriteIniEntry(file, section, key, value);
  }

 private:
  IniMachine& inner_;
};

// Progress display calls other than the page are journaled and not handed on. Running, starting
// and cutting are journaled and then handed on.
class NotedHost : public ForwardingUninstallHost {
 public:
  // The inner host is kept beside the one given to the base, so these overrides can call it
  // directly.
  explicit NotedHost(UninstallHost& inner) : ForwardingUninstallHost(inner), inner_(inner) {}
  std::vector<std::string> journal;

  bool ShowProgressPage(int heading) override {
    const bool shown = inner_.ShowProgressPage(heading);
    // A page is noted only when the inner host reports it shown.
    if (shown) journal.push_back("page " + std::to_string(heading));
    return shown;
  }
  void ShowProgressText(const std::optional<std::string>& text) override {
    // An empty optional adds nothing to the journal.
    if (text) journal.push_back("line " + *text);
  }
  void ShowFittedProgressText(const std::string& text) override {
    // A fitted line leaves two entries, "fit" then "line", both with the text as given.
    journal.push_back("fit " + text);
    journal.push_back("line " + text);
  }
  void FlushProgress() override { journal.push_back("flush"); }
  void PumpMessages(unsigned milliseconds) override { journal.push_back("pump " + std::to_string(milliseconds)); }
  void RunAndWait(const std::string& program, const std::string& arguments) override {
    // Noted before handing on, so the entry is there even if the inner call fails.
    journal.push_back("run " + program + " | " + arguments);
    inner_.RunAndWait(program, arguments);
  }
  void StartCommand(const std::string& commandLine) override {
    journal.push_back("start " + commandLine);
    inner_.StartCommand(commandLine);
  }
  bool CutFile(const std::string& path, std::uint64_t size) override {
    // The size is written in decimal after the path.
    journal.push_back("cut " + path + " " + std::to_string(size));
    return inner_.CutFile(path, size);
  }

 private:
  UninstallHost& inner_;
};

// The preview's machines with the file, registry, INI and host ones noted, as the drivers take
// them; the others are the preview's own.
struct NotedPretendMachines {
  // Each wrapper binds to the matching machine of the given PretendMachines and keeps a reference
  // to it, so that object must outlive this one.
  explicit NotedPretendMachines(PretendMachines& pretend)
      : pretend(pretend), files(pretend.files), registry(pretend.registry), ini(pretend.ini), host(pretend.host) {}

  // Each call builds a new set over the same wrappers, so changes accumulate across every set
  // handed out. The four noted machines take the place of the preview's own; the rest come
  // straight from pretend.
  UninstallMachines Machines() {
    PretendMachines& p = pretend;
    return UninstallMachines{files,          registry, ini,         p.systemIni, p.selfRegistration, p.services,
                             p.databaseEngine, p.dde,    p.questions, host,        p.leadBytes,        p.noJournal};
  }

  PretendMachines& pretend;
  NotedFileMachine files;
  NotedRegistryMachine registry;
  NotedIniMachine ini;
  NotedHost host;
};

}  // namespace dellwyn::testing
