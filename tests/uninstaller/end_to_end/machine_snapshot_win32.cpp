/*
 * Records a machine's state as a sorted map from a description of each thing to what it holds.
 * Files come with their attributes and bytes, and registry keys and values come from chosen keys
 * in both roots plus two machine keys read without sub-keys. Win32 service names are recorded too.
 * SnapshotDifferences compares two such maps entry by entry, and SaveSnapshot and LoadSnapshot
 * keep one in a text file with contents in hexadecimal so binary data fits on one line.
 */
#include "machine_snapshot_win32.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "items_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";

void TakeFiles(const std::string& directory, MachineSnapshot& snapshot) {
  // Recorded before the search, so a directory with no files still has an entry of its own.
  snapshot["directory " + directory] = "";
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      TakeFiles(path, snapshot);
    } else {
      std::ifstream in(path, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      // Attributes in decimal, a colon, then the raw bytes: attributes 32 and contents "ab" give
      // "32:ab", so a change of either shows as changed.
      snapshot["file " + path] = std::to_string(entry.dwFileAttributes) + ":" + bytes.str();
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// Every value of the key and of the keys below it; `valuesOnly` leaves the sub-keys out.
void TakeKey(HKEY root, const std::string& rootName, const std::string& key, bool valuesOnly,
             MachineSnapshot& snapshot) {
  HKEY opened;
  // A key that cannot be opened leaves no entry, so a deleted key appears as gone.
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  snapshot["key " + rootName + "\\" + key] = "";
  for (DWORD index = 0;; ++index) {
    char name[16384];
    DWORD nameLength = sizeof name;
    DWORD type = 0;
    DWORD size = 0;
    // This first call passes no data buffer and only learns the value's type and size.
    if (RegEnumValueA(opened, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::string data(size, '\0');
    // The length is both input and output, so it is reset before the second call.
    nameLength = sizeof name;
    RegEnumValueA(opened, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    // The second call's size is the one kept, since the data may differ from what the first call
    // reported.
    data.resize(size);
    snapshot["value " + rootName + "\\" + key + " [" + std::string(name, nameLength) + "]"] =
        std::to_string(type) + ":" + data;
  }
  std::vector<std::string> subKeys;
  // Only the top key can skip its sub-keys; every key below it is read whole.
  for (DWORD index = 0; !valuesOnly; ++index) {
    char name[256];
    DWORD nameLength = sizeof name;
    if (RegEnumKeyExA(opened, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subKeys.emplace_back(name, nameLength);
  }
  // Closed before descending, so open handles do not pile up with depth.
  RegCloseKey(opened);
  for (const std::string& sub : subKeys) TakeKey(root, rootName, key + "\\" + sub, false, snapshot);
}

void TakeServices(MachineSnapshot& snapshot) {
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  if (!manager) return;
  DWORD needed = 0, count = 0, resume = 0;
  // Called first without a buffer only to learn the size needed; the extra 1024 bytes leave room
  // if the list grows before the second call.
  EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed, &count, &resume);
  std::vector<char> buffer(needed + 1024);
  // Reset so the second call enumerates from the first service.
  resume = 0;
  if (EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_STATE_ALL,
                          reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data()), static_cast<DWORD>(buffer.size()),
                          &needed, &count, &resume)) {
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUSA*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) snapshot[std::string("service ") + services[i].lpServiceName] = "";
  }
  CloseServiceHandle(manager);
}

// Two lowercase digits a byte: 0xA5 gives "a5".
std::string Hexadecimal(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

// Accepts only lowercase digits in pairs: "a5" gives 10*16+5 = 165, while "A5" or an odd length
// give nullopt.
std::optional<std::string> FromHexadecimal(const std::string& text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

MachineSnapshot TakeSnapshot(const std::string& directory, const std::vector<std::string>& machineKeys,
                             const std::vector<std::string>& userKeys) {
  MachineSnapshot snapshot;
  TakeFiles(directory, snapshot);
  for (const std::string& key : machineKeys) TakeKey(HKEY_LOCAL_MACHINE, "HKLM", key, false, snapshot);
  for (const std::string& key : userKeys) TakeKey(HKEY_CURRENT_USER, "HKCU", key, false, snapshot);
  // Only the values of these two keys are taken, not their sub-keys.
  TakeKey(HKEY_LOCAL_MACHINE, "HKLM", kSharedDllsKey, true, snapshot);
  TakeKey(HKEY_LOCAL_MACHINE, "HKLM", kSessionManagerKey, true, snapshot);
  TakeServices(snapshot);
  return snapshot;
}

std::vector<std::string> SnapshotDifferences(const MachineSnapshot& before, const MachineSnapshot& after) {
  std::vector<std::string> differences;
  // The first pass finds gone and changed entries and the second finds new ones, each in the map's
  // key order.
  for (const auto& [what, held] : before) {
    const auto now = after.find(what);
    if (now == after.end()) {
      differences.push_back("gone: " + what);
    } else if (now->second != held) {
      differences.push_back("changed: " + what);
    }
  }
  for (const auto& [what, held] : after) {
    if (before.count(what) == 0) differences.push_back("new: " + what);
  }
  return differences;
}

bool SaveSnapshot(const MachineSnapshot& snapshot, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& [what, held] : snapshot) out << what << '\t' << Hexadecimal(held) << '\n';
  out.close();
  // Closing flushes the file, so the stream's state afterwards includes any failed write.
  return static_cast<bool>(out);
}

std::optional<MachineSnapshot> LoadSnapshot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  MachineSnapshot snapshot;
  std::string line;
  while (std::getline(in, line)) {
    // The last tab splits the line, because a description may hold tabs but the hexadecimal never
    // does.
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) return std::nullopt;
    const std::optional<std::string> held = FromHexadecimal(line.substr(tab + 1));
    if (!held) return std::nullopt;
    // A repeated description keeps its last line's value; an empty file yields an empty snapshot.
    snapshot[line.substr(0, tab)] = *held;
  }
  return snapshot;
}

}  // namespace dellwyn::testing
