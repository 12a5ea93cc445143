#include "registry_keys.h"

#include <vector>

#include "install_log.h"
#include "text_case.h"

namespace dellwyn {
namespace {

// Shared keys, in the form the comparison brings a path to.
const char* const kSharedKeys[] = {
    "Software",
    "Software\\Classes",
    "Software\\Classes\\AppID",
    "Software\\Classes\\CLSID",
    "Software\\Classes\\Interface",
    "Software\\Classes\\TypeLib",
    "Software\\Microsoft",
    "Software\\Microsoft\\Windows",
    "Software\\Microsoft\\Windows\\CurrentVersion",
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "Software\\Microsoft\\Windows NT",
    "Software\\Microsoft\\Windows NT\\CurrentVersion",
    "Software\\Policies",
    "Software\\Wow6432Node",
    "System",
    "System\\CurrentControlSet",
    "System\\CurrentControlSet\\Control",
    "System\\CurrentControlSet\\Services",
    "Hardware",
    "SAM",
    "Security",
    "Control Panel",
    "Environment",
    "AppID",
    "CLSID",
    "Interface",
    "TypeLib",
    "*",
    "Directory",
    "Drive",
    "Folder",
};

// The path's components, whole characters at a time; empty components are dropped.
std::vector<std::string> Components(const std::string& key, const LeadBytes& leadBytes) {
  std::vector<std::string> components(1);
  for (std::size_t at = 0; at < key.size();) {
    const std::size_t next = NextCharacter(key, at, leadBytes);
    if (key[at] == '\\') {
      if (!components.back().empty()) components.emplace_back();
    } else {
      components.back().append(key, at, next - at);
    }
    at = next;
  }
  if (components.back().empty()) components.pop_back();
  return components;
}

std::string Joined(const std::vector<std::string>& components) {
  std::string path;
  for (const std::string& component : components) path += (path.empty() ? "" : "\\") + component;
  return path;
}

}  // namespace

bool IsProtectedKey(std::uint32_t root, const std::string& key, const LeadBytes& leadBytes) {
  const std::vector<std::string> components = Components(key, leadBytes);
  if (components.empty()) return true;
  if (root == kUsers && components.size() == 1) return true;
  const std::string path = Joined(components);
  for (const char* shared : kSharedKeys) {
    if (SameTextIgnoringCase(path, shared, leadBytes)) return true;
  }
  return false;
}

std::string ParentKey(const std::string& key, const LeadBytes& leadBytes) {
  const std::size_t cut = FindLastCharacter(key, '\\', leadBytes);
  return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

}  // namespace dellwyn
