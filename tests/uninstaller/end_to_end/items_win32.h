// The things an end-to-end test lays out and looks at again after the run: files, directories,
// registry keys and values, INI entries, SharedDLLs counts and services, each named by what it
// is and where, and what it holds as the machine tells it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "logged_installation.h"

namespace dellwyn::testing {

// Registry roots as the installation log numbers them.
constexpr std::uint32_t kUserRoot = 1;     // HKEY_CURRENT_USER
constexpr std::uint32_t kMachineRoot = 2;  // HKEY_LOCAL_MACHINE


constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

struct Item {
  enum class Kind { File, Directory, Key, Value, IniEntry, SharedCount, Service };
  Kind kind = Kind::File;
  std::uint32_t root = 0;  // keys and values
  std::string path;        // file, directory, key, INI file, service name
  std::string section;     // INI entries
  std::string name;        // value name, INI key

  bool operator<(const Item& other) const;
  bool operator==(const Item& other) const;
};

Item TheFile(const std::string& path);
Item TheDirectory(const std::string& path);
Item TheKey(std::uint32_t root, const std::string& key);
Item TheValue(std::uint32_t root, const std::string& key, const std::string& name);
Item TheIniEntry(const std::string& file, const std::string& section, const std::string& key);
// The SharedDLLs count of a file: the value named by its path.
Item TheSharedCount(const std::string& filePath);
Item TheService(const std::string& name);

// What an item holds: a file's bytes, a value's type and bytes, an INI entry's text; keys,
// directories and services hold nothing but their existence.
using installation::State;

// The item as the machine has it now; none when it does not exist.
std::optional<State> ReadState(const Item& item);

// "file C:\...\DW.EXE", "value HKLM\Software\...\Key [Name]", "INI entry C:\...\A.INI [S] K" ...
std::string Describe(const Item& item);
// The state as a failure shows it: text, or a registry type and the bytes in hexadecimal.
std::string Describe(const Item& item, const std::optional<State>& state);

// True when `inner` lies below `outer`: a file or directory inside a directory, a key or value
// below a key (or a value of that very key), an entry of an INI file.
bool Contains(const Item& outer, const Item& inner);

// Case-insensitive comparison of paths and names, as Windows compares them.
bool SameText(const std::string& a, const std::string& b);

}  // namespace dellwyn::testing
