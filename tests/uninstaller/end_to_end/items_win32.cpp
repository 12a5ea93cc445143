/*
 * Gives every kind of Item a way to be read from the live machine, compared, ordered and described
 * for failure messages. Items compare by kind, root and upper-cased path, section and name, so
 * paths that differ only in letter case are one item in sorted containers. ReadState chooses a
 * reader by kind: files give their bytes, registry values and SharedDLLs counts their type and
 * bytes, and INI entries their trimmed text read straight from the file. Directories, keys and
 * services only report existence, as an empty State. Contains and SameText apply the same
 * case-insensitive matching to nesting.
 */
#include "items_win32.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <tuple>

#include "installation_layout_win32.h"

namespace dellwyn::testing {
namespace {

std::string Folded(std::string text) {
  // CharUpperBuffA uppercases the copy in place, under the system's case rules.
  CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Letter case does not make another item: Windows does not tell such paths and names apart.
auto Tied(const Item& item) {
  // Tuples compare member by member in this order, so "c:\app\dw.exe" and "C:\App\DW.EXE" tie and
  // neither is less than the other.
  return std::make_tuple(item.kind, item.root, Folded(item.path), Folded(item.section), Folded(item.name));
}

std::optional<std::string> FileBytes(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A missing path or a directory gives none, so a directory never reads as a file.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::string();  // there, but held open by someone: no bytes to show
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<State> RegistryState(std::uint32_t root, const std::string& key, const std::string& name) {
  HKEY open;
  // A key that cannot be opened for querying, whether missing or refused, reads as absent.
  if (RegOpenKeyExA(installation::RootKeyOf(root), key.c_str(), 0, KEY_QUERY_VALUE, &open) != ERROR_SUCCESS) return std::nullopt;
  std::optional<State> state;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and only learns the type and size; the second fills a buffer
  // of that size. If the second fails, state stays empty and the value reads as absent.
  if (RegQueryValueExA(open, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string bytes(size, '\0');
    if (RegQueryValueExA(open, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
        ERROR_SUCCESS) {
      // Keeps only the byte count the second call reports.
      bytes.resize(size);
      state = State{type, bytes};
    }
  }
  RegCloseKey(open);
  return state;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  // Strips spaces and tabs at both ends: "  a b \t" has first 2 and last 4, giving "a b".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Read from the file itself, not through the profile functions, which keep a cache of their
// own in this process while another process changes the file.
std::optional<State> IniEntryValue(const std::string& file, const std::string& section, const std::string& key) {
  const std::optional<std::string> text = FileBytes(file);
  if (!text) return std::nullopt;
  bool inSection = false;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    // The last line has no newline after it, so it ends at the text's end.
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trimmed(line);
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      // A '[' line with no ']' leaves inSection false until the next good header. Names are
      // trimmed and compared without case, so "[ options ]" matches "Options".
      inSection = close != std::string::npos && SameText(Trimmed(line.substr(1, close - 1)), section);
      continue;
    }
    const std::size_t equals = line.find('=');
    // The first matching key in the section wins. Only the first '=' splits, so "Theme = Dark=x"
    // gives "Dark=x", with type 0.
    if (inSection && equals != std::string::npos && SameText(Trimmed(line.substr(0, equals)), key)) {
      return State{0, Trimmed(line.substr(equals + 1))};
    }
  }
  return std::nullopt;
}

bool KeyExists(std::uint32_t root, const std::string& key) {
  HKEY open;
  if (RegOpenKeyExA(installation::RootKeyOf(root), key.c_str(), 0, KEY_QUERY_VALUE, &open) != ERROR_SUCCESS) return false;
  RegCloseKey(open);
  return true;
}

bool ServiceExists(const std::string& name) {
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  // A Service Control Manager that cannot be opened makes every service read as absent.
  if (!manager) return false;
  const SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_QUERY_STATUS);
  if (service) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return service != nullptr;
}

std::optional<State> Existence(bool exists) { return exists ? std::optional<State>(State{}) : std::nullopt; }

const char* RootName(std::uint32_t root) { return root == kUserRoot ? "HKCU" : root == kMachineRoot ? "HKLM" : "HK?"; }

bool Below(const std::string& outer, const std::string& inner) {
  // Needs a backslash right after the outer prefix: "C:\App" contains "C:\App\DW.EXE" but not
  // "C:\Apple" or "C:\App" itself.
  return inner.size() > outer.size() && inner[outer.size()] == '\\' && SameText(inner.substr(0, outer.size()), outer);
}

bool IsText(const std::string& bytes) {
  for (const unsigned char c : bytes) {
    // Only control bytes other than CR, LF and TAB count as binary; bytes of 0x80 and above pass
    // as text.
    if (c < 0x20 && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

std::string Hex(const std::string& bytes) {
  std::string text;
  for (const unsigned char byte : bytes) {
    char digits[4];
    // Each byte becomes a space and two hex digits: bytes 1 and 0 give " 01 00". Four chars fit
    // that and the terminator.
    std::snprintf(digits, sizeof digits, " %02X", byte);
    text += digits;
  }
  return text.empty() ? " (no bytes)" : text;
}

}  // namespace


bool Item::operator<(const Item& other) const { return Tied(*this) < Tied(other); }
bool Item::operator==(const Item& other) const { return Tied(*this) == Tied(other); }

Item TheFile(const std::string& path) { return Item{Item::Kind::File, 0, path, "", ""}; }
Item TheDirectory(const std::string& path) { return Item{Item::Kind::Directory, 0, path, "", ""}; }
Item TheKey(std::uint32_t root, const std::string& key) { return Item{Item::Kind::Key, root, key, "", ""}; }
Item TheValue(std::uint32_t root, const std::string& key, const std::string& name) {
  return Item{Item::Kind::Value, root, key, "", name};
}
Item TheIniEntry(const std::string& file, const std::string& section, const std::string& key) {
  return Item{Item::Kind::IniEntry, 0, file, section, key};
}
Item TheSharedCount(const std::string& filePath) {
  // The count lives under HKLM, as a value of the SharedDLLs key named by the file's full path.
  return Item{Item::Kind::SharedCount, kMachineRoot, kSharedDllsKey, "", filePath};
}
Item TheService(const std::string& name) { return Item{Item::Kind::Service, 0, name, "", ""}; }

std::optional<State> ReadState(const Item& item) {
  switch (item.kind) {
    case Item::Kind::File: {
      const std::optional<std::string> bytes = FileBytes(item.path);
      return bytes ? std::optional<State>(State{0, *bytes}) : std::nullopt;
    }
    case Item::Kind::Directory: {
      const DWORD attributes = GetFileAttributesA(item.path.c_str());
      return Existence(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    }
    case Item::Kind::Key:
      return Existence(KeyExists(item.root, item.path));
    case Item::Kind::Value:
    case Item::Kind::SharedCount:
      // A SharedDLLs count is read like any registry value, so its state carries a type and bytes.
      return RegistryState(item.root, item.path, item.name);
    case Item::Kind::IniEntry:
      return IniEntryValue(item.path, item.section, item.name);
    case Item::Kind::Service:
      return Existence(ServiceExists(item.path));
  }
  return std::nullopt;
}

std::string Describe(const Item& item) {
  switch (item.kind) {
    case Item::Kind::File:
      return "file " + item.path;
    case Item::Kind::Directory:
      return "directory " + item.path;
    case Item::Kind::Key:
      return std::string("key ") + RootName(item.root) + "\\" + item.path;
    case Item::Kind::Value:
      return std::string("value ") + RootName(item.root) + "\\" + item.path + " [" + item.name + "]";
    case Item::Kind::IniEntry:
      return "INI entry " + item.path + " [" + item.section + "] " + item.name;
    case Item::Kind::SharedCount:
      return "SharedDLLs count of " + item.name;
    case Item::Kind::Service:
      return "service " + item.path;
  }
  return "?";
}

std::string Describe(const Item& item, const std::optional<State>& state) {
  if (!state) return "nothing (gone)";
  switch (item.kind) {
    case Item::Kind::Directory:
    case Item::Kind::Key:
    case Item::Kind::Service:
      return "there";
    case Item::Kind::File:
    case Item::Kind::IniEntry:
      // Text is quoted as is; anything holding other control bytes is shown in hex.
      return IsText(state->bytes) ? "\"" + state->bytes + "\"" : "bytes" + Hex(state->bytes);
    case Item::Kind::Value:
    case Item::Kind::SharedCount:
      return "type " + std::to_string(state->type) + ", bytes" + Hex(state->bytes);
  }
  return "?";
}

bool Contains(const Item& outer, const Item& inner) {
  using Kind = Item::Kind;
  const bool innerOnDisk = inner.kind == Kind::File || inner.kind == Kind::Directory || inner.kind == Kind::IniEntry;
  // Only a directory, file or key can contain anything, and roots must match for keys. A value of
  // the very key counts: key "Software\A" contains value [X] of "Software\A", but not key
  // "Software\A" itself.
  if (outer.kind == Kind::Directory && innerOnDisk) return Below(outer.path, inner.path);
  if (outer.kind == Kind::File && inner.kind == Kind::IniEntry) return SameText(outer.path, inner.path);
  if (outer.kind == Kind::Key && (inner.kind == Kind::Key || inner.kind == Kind::Value) && outer.root == inner.root) {
    return Below(outer.path, inner.path) || (inner.kind == Kind::Value && SameText(outer.path, inner.path));
  }
  return false;
}

// lstrcmpiA compares without letter case, by the user's locale.
bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace dellwyn::testing
