#include "engine/registry/core/registry_keys.h"

#include <cstddef>

#include "log/core/install_log.h"
#include "text/text_case.h"

namespace dellwyn {
namespace {

using Components = std::vector<std::string>;

// Keys protected under every root by their whole path: the shared keys the removal has
// always kept. The structured rules below add to them.
const char* const kKeysOfEveryRoot[] = {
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

// The hives of HKEY_LOCAL_MACHINE that belong to the system as a whole: nothing at or below
// them is deleted (the keys of the run's own services aside).
const char* const kSystemHives[] = {"SYSTEM", "SAM", "SECURITY", "HARDWARE", "BCD00000000"};

// Shared keys below a Software key (of the machine, of a user, 32- or 64-bit); each is
// protected with every key above it, the keys below it are the programs' own.
const char* const kSharedSoftwareKeys[] = {
    "Clients",
    "Microsoft\\Active Setup\\Installed Components",
    "Microsoft\\Cryptography",
    "Microsoft\\Internet Explorer",
    "Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellExecuteHooks",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
    "Microsoft\\Windows\\CurrentVersion\\Policies",
    "Microsoft\\Windows\\CurrentVersion\\Run",
    "Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Microsoft\\Windows\\CurrentVersion\\RunOnceEx",
    "Microsoft\\Windows\\CurrentVersion\\RunServices",
    "Microsoft\\Windows\\CurrentVersion\\RunServicesOnce",
    "Microsoft\\Windows\\CurrentVersion\\Setup",
    "Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
    "Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
    "Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options",
    "Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
    "Microsoft\\Windows NT\\CurrentVersion\\Windows",
    "Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
    "Policies",
    "RegisteredApplications",
};

// Keys below a Software key whose values are the system's own settings (the program files
// folder, the shell, the start-up programs of the log-on, the shell folders): a value there
// is never one a program made.
const char* const kSystemValueKeys[] = {
    "Microsoft\\Windows\\CurrentVersion",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
    "Microsoft\\Windows NT\\CurrentVersion",
    "Microsoft\\Windows NT\\CurrentVersion\\Windows",
    "Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
};

// Shared keys of a user's hive, below its root.
const char* const kSharedUserKeys[] = {
    "AppEvents",   "Console",         "Control Panel\\Desktop", "Control Panel\\International",
    "Environment", "Keyboard Layout", "Network",                "Printers",
    "System",
};

// Shared keys of the classes (HKEY_CLASSES_ROOT and every Software\Classes): the lists
// that every component and program adds its own keys to.
const char* const kSharedClassKeys[] = {
    "AppID",
    "Applications",
    "CLSID",
    "Component Categories",
    "Installer\\Components",
    "Installer\\Features",
    "Installer\\Products",
    "Interface",
    "MIME\\Database\\Content Type",
    "PROTOCOLS\\Filter",
    "PROTOCOLS\\Handler",
    "SystemFileAssociations",
    "TypeLib",
};

// File classes and extensions the system owns: without them programs, scripts, shortcuts,
// folders or drives no longer open.
const char* const kSystemFileClasses[] = {
    // The shell's own classes.
    "*", "AllFilesystemObjects", "Directory", "Drive", "Folder", "Unknown",
    // Programs, libraries, scripts, shortcuts and settings files.
    "exefile", ".exe", "batfile", ".bat", "cmdfile", ".cmd", "comfile", ".com", "dllfile", ".dll", "sysfile", ".sys",
    "lnkfile", ".lnk", "piffile", ".pif", "scrfile", ".scr", "regfile", ".reg", "inifile", ".ini", "inffile", ".inf",
    "VBSFile", ".vbs", "JSFile", ".js", "WSFFile", ".wsf", "Msi.Package", ".msi",
    // Documents and addresses every system opens.
    "txtfile", ".txt", "htmlfile", ".htm", ".html", "InternetShortcut", ".url", "http", "https", "ftp", "file", "mailto",
};

// The verbs of a file class ("shell\<verb>") that the system defines; a program's own verb
// beside them may go.
const char* const kSystemVerbs[] = {"open",    "opennew", "openas", "runas", "runasuser", "print",
                                    "printto", "edit",    "explore", "find", "cmd"};

// Where a key lies once the different views of one key are taken off: the components below
// the top of its space.
enum class Space {
  kMachine,   // HKEY_LOCAL_MACHINE, outside Software
  kUser,      // a user's hive (HKEY_CURRENT_USER, HKEY_USERS\<user>), outside Software
  kSoftware,  // below a Software key
  kClasses,   // below HKEY_CLASSES_ROOT or a Software\Classes or HKEY_USERS\<user>_Classes
  kWhole,     // every key protected
};

struct Place {
  Space space;
  Components below;
};

// The path's components, whole characters at a time; empty components are dropped.
Components SplitKey(const std::string& key, const LeadBytes& leadBytes) {
  Components components(1);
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

std::string Joined(const Components& components) {
  std::string path;
  for (const std::string& component : components) path += (path.empty() ? "" : "\\") + component;
  return path;
}

bool Same(const std::string& a, const char* b, const LeadBytes& leadBytes) {
  return SameCharactersIgnoringCase(a, b, leadBytes);
}

// True when `text` ends in `suffix`, which starts on a character boundary of `text`.
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix, const LeadBytes& leadBytes) {
  if (suffix.size() > text.size()) return false;
  const std::size_t start = text.size() - suffix.size();
  std::size_t at = 0;
  while (at < start) at = NextCharacter(text, at, leadBytes);
  return at == start && SameCharactersIgnoringCase(text.substr(start), suffix, leadBytes);
}

Components Tail(const Components& components, std::size_t from) {
  return Components(components.begin() + static_cast<std::ptrdiff_t>(from), components.end());
}

// The 64-bit registry's view of the 32-bit keys is the same key seen from elsewhere.
Components WithoutWow6432Node(Components components, const LeadBytes& leadBytes) {
  while (!components.empty() && Same(components.front(), "Wow6432Node", leadBytes)) {
    components.erase(components.begin());
  }
  return components;
}

Place InClasses(const Components& components, const LeadBytes& leadBytes) {
  return {Space::kClasses, WithoutWow6432Node(components, leadBytes)};
}

Place InSoftware(const Components& components, const LeadBytes& leadBytes) {
  const Components below = WithoutWow6432Node(components, leadBytes);
  if (!below.empty() && Same(below.front(), "Classes", leadBytes)) return InClasses(Tail(below, 1), leadBytes);
  return {Space::kSoftware, below};
}

Place InHive(Space space, const Components& components, const LeadBytes& leadBytes) {
  if (!components.empty() && Same(components.front(), "Software", leadBytes)) {
    return InSoftware(Tail(components, 1), leadBytes);
  }
  return {space, components};
}

Place PlaceOf(std::uint32_t root, const Components& components, const LeadBytes& leadBytes) {
  switch (root) {
    case kClassesRoot:
      return InClasses(components, leadBytes);
    case kCurrentUser:
      return InHive(Space::kUser, components, leadBytes);
    case kLocalMachine:
      return InHive(Space::kMachine, components, leadBytes);
    case kUsers:
      // Every first key is a user's hive (a SID, .DEFAULT) or the classes of one.
      if (components.empty()) return {Space::kWhole, {}};
      if (EndsWithIgnoringCase(components.front(), "_Classes", leadBytes)) {
        return InClasses(Tail(components, 1), leadBytes);
      }
      return InHive(Space::kUser, Tail(components, 1), leadBytes);
    default:
      // HKEY_CURRENT_CONFIG is the machine's current hardware profile, inside SYSTEM.
      return {Space::kWhole, {}};
  }
}

// True when `below` is `listed` or one of the keys above it.
bool AtOrAbove(const Components& below, const char* listed, const LeadBytes& leadBytes) {
  const Components listedComponents = SplitKey(listed, LeadBytes());
  if (below.size() > listedComponents.size()) return false;
  for (std::size_t i = 0; i < below.size(); ++i) {
    if (!SameCharactersIgnoringCase(below[i], listedComponents[i], leadBytes)) return false;
  }
  return true;
}

template <typename List>
bool AtOrAboveAny(const Components& below, const List& list, const LeadBytes& leadBytes) {
  for (const char* listed : list) {
    if (AtOrAbove(below, listed, leadBytes)) return true;
  }
  return false;
}

// True when `below` is one of the listed keys itself.
template <typename List>
bool IsAnyOf(const Components& below, const List& list, const LeadBytes& leadBytes) {
  for (const char* listed : list) {
    if (AtOrAbove(below, listed, leadBytes) && below.size() == SplitKey(listed, LeadBytes()).size()) return true;
  }
  return false;
}

template <typename List>
bool IsOneOf(const std::string& text, const List& list, const LeadBytes& leadBytes) {
  for (const char* listed : list) {
    if (Same(text, listed, leadBytes)) return true;
  }
  return false;
}

// "CurrentControlSet" or a numbered control set ("ControlSet001").
bool IsControlSet(const std::string& name, const LeadBytes& leadBytes) {
  if (Same(name, "CurrentControlSet", leadBytes)) return true;
  const std::string prefix = "ControlSet";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3) return false;
  if (!StartsWithCharactersIgnoringCase(name, prefix, leadBytes)) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// SYSTEM\<control set>\Services\<one of the run's own services> or a key below it.
bool IsOwnServiceKey(const Components& below, const OwnServices& ownServices, const LeadBytes& leadBytes) {
  if (below.size() < 4 || !Same(below[0], "SYSTEM", leadBytes) || !IsControlSet(below[1], leadBytes) ||
      !Same(below[2], "Services", leadBytes)) {
    return false;
  }
  for (const std::string& service : ownServices) {
    if (SameCharactersIgnoringCase(below[3], service, leadBytes)) return true;
  }
  return false;
}

bool InSystemHive(const Components& below, const OwnServices& ownServices, const LeadBytes& leadBytes) {
  return !below.empty() && IsOneOf(below.front(), kSystemHives, leadBytes) &&
         !IsOwnServiceKey(below, ownServices, leadBytes);
}

// A system file class, its direct sub-keys (shell, shellex, DefaultIcon, ...), the handler
// lists under its shellex and the system's verbs under its shell, with all below them.
bool IsSystemClassKey(const Components& below, const LeadBytes& leadBytes) {
  if (below.empty() || !IsOneOf(below.front(), kSystemFileClasses, leadBytes)) return false;
  if (below.size() <= 2) return true;
  if (Same(below[1], "shellex", leadBytes)) return below.size() == 3;
  return Same(below[1], "shell", leadBytes) && IsOneOf(below[2], kSystemVerbs, leadBytes);
}

// The parts of a system file class that say how its files open: the class itself (an
// extension's class name), its icon, its default verb and the system's verbs.
bool HoldsSystemClassSettings(const Components& below, const LeadBytes& leadBytes) {
  if (below.empty() || !IsOneOf(below.front(), kSystemFileClasses, leadBytes)) return false;
  if (below.size() == 1) return true;
  if (below.size() == 2) return Same(below[1], "DefaultIcon", leadBytes) || Same(below[1], "shell", leadBytes);
  return Same(below[1], "shell", leadBytes) && IsOneOf(below[2], kSystemVerbs, leadBytes);
}

bool IsListedForEveryRoot(const Components& components, const LeadBytes& leadBytes) {
  const std::string path = Joined(components);
  for (const char* shared : kKeysOfEveryRoot) {
    if (SameCharactersIgnoringCase(path, shared, leadBytes)) return true;
  }
  return false;
}

}  // namespace

bool IsProtectedKey(std::uint32_t root, const std::string& key, const LeadBytes& leadBytes,
                    const OwnServices& ownServices) {
  if (key.find('\0') != std::string::npos) return true;
  const Components components = SplitKey(key, leadBytes);
  if (components.empty() || IsListedForEveryRoot(components, leadBytes)) return true;
  const Place place = PlaceOf(root, components, leadBytes);
  // The top of a space (a user's hive, a Software key, the classes) holds shared keys.
  if (place.space == Space::kWhole || place.below.empty()) return true;
  switch (place.space) {
    case Space::kMachine:
      return InSystemHive(place.below, ownServices, leadBytes);
    case Space::kUser:
      return AtOrAboveAny(place.below, kSharedUserKeys, leadBytes);
    case Space::kSoftware:
      return AtOrAboveAny(place.below, kSharedSoftwareKeys, leadBytes);
    case Space::kClasses:
      return AtOrAboveAny(place.below, kSharedClassKeys, leadBytes) || IsSystemClassKey(place.below, leadBytes);
    case Space::kWhole:
      break;
  }
  return true;
}

bool HoldsProtectedValues(std::uint32_t root, const std::string& key, const LeadBytes& leadBytes,
                          const OwnServices& ownServices) {
  if (key.find('\0') != std::string::npos) return true;
  const Components components = SplitKey(key, leadBytes);
  if (components.empty()) return true;
  const Place place = PlaceOf(root, components, leadBytes);
  switch (place.space) {
    case Space::kMachine:
      return InSystemHive(place.below, ownServices, leadBytes);
    case Space::kUser:
      return false;
    case Space::kSoftware:
      return IsAnyOf(place.below, kSystemValueKeys, leadBytes);
    case Space::kClasses:
      return HoldsSystemClassSettings(place.below, leadBytes);
    case Space::kWhole:
      break;
  }
  return true;
}

std::string ParentKey(const std::string& key, const LeadBytes& leadBytes) {
  const std::size_t cut = FindLastCharacter(key, '\\', leadBytes);
  return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

}  // namespace dellwyn
