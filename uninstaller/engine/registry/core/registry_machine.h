// What the registry operations ask of the machine's registry. Roots are the log's root numbers
// (0 HKEY_CLASSES_ROOT to 4 HKEY_CURRENT_CONFIG), keys are paths below the root. The Win32
// side answers from the real registry; tests answer from a recording fake, and a preview can
// record instead of doing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/run/core/action_journal.h"

namespace dellwyn {

// Value types as the registry numbers them.
enum RegistryValueType : std::uint32_t {
  kValueString = 1,        // REG_SZ
  kValueExpandString = 2,  // REG_EXPAND_SZ
  kValueBinary = 3,        // REG_BINARY
  kValueDword = 4,         // REG_DWORD
  kValueMultiString = 7,   // REG_MULTI_SZ
};

// A value as stored: its type and its bytes.
struct RegistryValue {
  std::uint32_t type = kValueString;
  std::string data;
  bool operator==(const RegistryValue& other) const { return type == other.type && data == other.data; }
};

// What a key holds besides its name.
struct KeyContents {
  bool values = false;
  bool subKeys = false;
};

// Values for the create request of SetValue and WriteRegValue.
constexpr bool kCreateKey = true;
constexpr bool kExistingKeyOnly = false;

// The names of a key's values that are written in plain (ASCII) characters, as the key holds
// them, and whether it holds names in other characters too: the registry compares those by
// rules of its own, by which one may equal a plain name.
struct PlainValueNames {
  std::vector<std::string> names;
  bool otherNames = false;
};

// A key held open while many of its values are read.
class OpenedKey {
 public:
  virtual ~OpenedKey() = default;
  // The value, or nothing when the key has no such value.
  virtual std::optional<RegistryValue> ReadValue(const std::string& name) = 0;
  // How many values the key holds; nothing where the machine cannot tell.
  virtual std::optional<std::uint32_t> ValueCount() { return std::nullopt; }
  // The names of its values read in one pass (see PlainValueNames); nothing where they cannot be
  // read whole, or the machine has no cheaper way to learn them than reading each value.
  virtual std::optional<PlainValueNames> ReadPlainValueNames() { return std::nullopt; }
};

class RegistryMachine : public NoteTaker {
 public:
  virtual ~RegistryMachine() = default;

  // Looking.
  // The value, or nothing when the key cannot be opened or has no such value.
  virtual std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key,
                                                 const std::string& name) = 0;
  // True when the key can be opened.
  virtual bool KeyExists(std::uint32_t root, const std::string& key) = 0;
  // Whether the key holds values and sub-keys; nothing when it cannot be opened.
  virtual std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) = 0;
  // The name of the key's first sub-key; nothing when it has none or cannot be opened.
  virtual std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) = 0;
  // The key opened once for reading many of its values; nothing when it cannot be opened.
  // Unless a machine has a cheaper way, each read is a ReadValue of the machine.
  virtual std::unique_ptr<OpenedKey> OpenForReading(std::uint32_t root, const std::string& key);

  // Changing.
  // Opens the key for writing, or creates it (with its missing parents) when `createKey`,
  // and sets the value; false when the key cannot be had or the value is not written.
  virtual bool SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                        const RegistryValue& value, bool createKey) = 0;
  // Deletes one value (an empty name: the key's default value).
  virtual bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) = 0;
  // Deletes the key itself.
  virtual bool DeleteKey(std::uint32_t root, const std::string& key) = 0;
  // Writes the changes made so far to disk, where the system keeps them for itself a while.
  virtual void FlushToDisk() {}
};

// The reads of an OpenedKey made through the machine's ReadValue.
class KeyReadThroughMachine : public OpenedKey {
 public:
  KeyReadThroughMachine(RegistryMachine& machine, std::uint32_t root, std::string key)
      : machine_(machine), root_(root), key_(std::move(key)) {}
  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    return machine_.ReadValue(root_, key_, name);
  }

 private:
  RegistryMachine& machine_;
  std::uint32_t root_;
  std::string key_;
};

inline std::unique_ptr<OpenedKey> RegistryMachine::OpenForReading(std::uint32_t root, const std::string& key) {
  if (!KeyExists(root, key)) return nullptr;
  return std::make_unique<KeyReadThroughMachine>(*this, root, key);
}

// Passes the looking calls on to another machine: the base of the journaling wrapper. The
// changing calls stay pure here, and so does Note: each wrapper implements them itself, so
// that a new changing call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md). FlushToDisk, which a machine may leave out, is made pure
// again here.
class ForwardingRegistryMachine : public RegistryMachine {
 public:
  explicit ForwardingRegistryMachine(RegistryMachine& inner) : inner_(inner) {}

  std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key,
                                         const std::string& name) override {
    return inner_.ReadValue(root, key, name);
  }
  bool KeyExists(std::uint32_t root, const std::string& key) override { return inner_.KeyExists(root, key); }
  std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) override {
    return inner_.Contents(root, key);
  }
  std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) override {
    return inner_.FirstSubKey(root, key);
  }
  std::unique_ptr<OpenedKey> OpenForReading(std::uint32_t root, const std::string& key) override {
    return inner_.OpenForReading(root, key);
  }

  void FlushToDisk() override = 0;
  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override = 0;

 protected:
  RegistryMachine& inner() { return inner_; }

 private:
  RegistryMachine& inner_;
};

}  // namespace dellwyn
