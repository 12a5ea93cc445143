// Putting back the INI entries an installation wrote.
#pragma once

#include <optional>
#include <string>

#include "install_log.h"

namespace dellwyn {

// What the INI restore asks of the machine.
class IniMachine {
 public:
  virtual ~IniMachine() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // Writes the entry through the system's private-profile write; without a value the entry
  // is deleted.
  virtual bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                             const std::optional<std::string>& value) = 0;
};

// Hands every call to another machine: the base of wrappers that change what some calls do
// (journal, pretend) and leave the others as they are.
class ForwardingIniMachine : public IniMachine {
 public:
  explicit ForwardingIniMachine(IniMachine& inner) : inner_(inner) {}

  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override {
    return inner_.WriteIniEntry(file, section, key, value);
  }

 protected:
  IniMachine& inner() { return inner_; }

 private:
  IniMachine& inner_;
};

// Writes back the value the entry had before the latest installation (in a rollback) or
// before any installation, or deletes the entry when it had none. An INI file that no longer
// exists is not made again, and the INI file itself is never deleted here.
void RestoreIniEntry(IniMachine& machine, const IniEntryItem& entry, bool rollback);

}  // namespace dellwyn
