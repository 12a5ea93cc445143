// Putting back the INI entries an installation wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "log/core/install_log.h"

namespace dellwyn {

// One entry of an INI file to write; without a value the entry is deleted.
struct IniWrite {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// What the INI restore asks of the machine.
class IniMachine {
 public:
  virtual ~IniMachine() = default;

  // Looking.
  virtual bool FileExists(const std::string& path) = 0;

  // Changing.
  // Writes the entry through the system's private-profile write; without a value the entry
  // is deleted.
  virtual bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                             const std::optional<std::string>& value) = 0;
  // Writes entries of one file in order and says for each whether it was written. The
  // system's machine rewrites the file once for them all.
  virtual std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) {
    std::vector<bool> done;
    for (const IniWrite& write : writes) done.push_back(WriteIniEntry(file, write.section, write.key, write.value));
    return done;
  }
};

// Passes the looking calls on to another machine: the base of the journaling wrapper. The
// changing calls stay pure here: each wrapper implements them itself, so that a new changing
// call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md). WriteIniEntries, which a machine may leave to its
// WriteIniEntry, is made pure again here.
class ForwardingIniMachine : public IniMachine {
 public:
  explicit ForwardingIniMachine(IniMachine& inner) : inner_(inner) {}

  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }

  std::vector<bool> WriteIniEntries(const std::string& file, const std::vector<IniWrite>& writes) override = 0;

 protected:
  IniMachine& inner() { return inner_; }

 private:
  IniMachine& inner_;
};

// Writes back the value each entry had before the latest installation (in a rollback) or
// before any installation, or deletes the entry when it had none. An INI file that no longer
// exists is not made again, and the INI file itself is never deleted here. The entries of one
// file that follow one another are written together: nothing is written until Flush (or the
// next entry of another file).
class IniRestore {
 public:
  IniRestore(IniMachine& machine, bool rollback) : machine_(machine), rollback_(rollback) {}
  void Add(const IniEntryItem& entry);
  void Flush();

 private:
  IniMachine& machine_;
  const bool rollback_;
  std::string file_;
  std::vector<IniWrite> writes_;
};

}  // namespace dellwyn
