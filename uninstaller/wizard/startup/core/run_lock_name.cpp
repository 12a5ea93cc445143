#include "wizard/startup/core/run_lock_name.h"

#include <cstdio>

namespace dellwyn {
namespace {

// FNV-1a over the bytes: a digest keeps the lock's name short whatever the log's name or path
// (the system takes names of MAX_PATH characters at most). Two installations whose names share
// a digest would only refuse to run at the same time.
std::uint64_t Digest(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

std::string Hex(std::uint64_t value, int digits) {
  char text[17];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::optional<LogPlace> PlaceOfLog(const std::string& fullPath, const LeadBytes& leadBytes) {
  const std::size_t last = FindLastCharacter(fullPath, '\\', leadBytes);
  if (last == std::string::npos || last + 1 == fullPath.size() || last == 0) return std::nullopt;
  // A drive's root; or a share's ("\\server\share\"), where the backslash that ends the
  // server's name is the last one before the log's.
  const bool driveRoot = last == 2 && fullPath[1] == ':';
  const bool shareRoot = fullPath.rfind("\\\\", 0) == 0 && FindCharacter(fullPath, '\\', leadBytes, 2) ==
                                                               FindLastCharacter(fullPath, '\\', leadBytes, last);
  return LogPlace{fullPath.substr(0, driveRoot || shareRoot ? last + 1 : last), fullPath.substr(last + 1)};
}

std::string FoldedName(const std::string& name, const LeadBytes& leadBytes) {
  std::string folded = name;
  for (std::size_t at = 0; at < folded.size(); at = NextCharacter(folded, at, leadBytes)) {
    if (folded[at] >= 'a' && folded[at] <= 'z') folded[at] = static_cast<char>(folded[at] - 'a' + 'A');
  }
  return folded;
}

std::string RunLockName(const LockedInstallation& installation, const LeadBytes& leadBytes) {
  std::string name = "Dellwyn.Installation.";
  if (installation.folder) {
    name += Hex(installation.folder->volume, 8) + "." + Hex(installation.folder->file, 16);
  } else {
    name += "P" + Hex(Digest(FoldedName(installation.folderPath, leadBytes)), 16);
  }
  return name + "." + Hex(Digest(FoldedName(installation.logName, leadBytes)), 16);
}

}  // namespace dellwyn
