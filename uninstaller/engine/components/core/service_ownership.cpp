#include "engine/components/core/service_ownership.h"

#include "text/text_case.h"

namespace dellwyn {
namespace {

// What separates a program from its arguments on a command line.
constexpr char kBlanks[] = " \t";

bool IsDrivePath(const std::string& path) {
  const char letter = static_cast<char>(path.empty() ? 0 : (path[0] | 0x20));
  return path.size() >= 3 && letter >= 'a' && letter <= 'z' && path[1] == ':' && path[2] == '\\';
}

bool IsUncPath(const std::string& path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

// A path in one of the forms the service manager knows, as a full path.
std::optional<std::string> FullPath(std::string path, const std::string& windowsDirectory,
                                    const LeadBytes& leadBytes) {
  const std::string systemRoot = "\\SystemRoot\\";
  if (path.compare(0, 4, "\\??\\") == 0) {
    path.erase(0, 4);
  } else if (StartsWithCharactersIgnoringCase(path, systemRoot, leadBytes)) {
    return windowsDirectory + path.substr(systemRoot.size() - 1);
  }
  if (IsDrivePath(path) || IsUncPath(path)) return path;
  // A path from the root of no drive, or from the current directory of a drive.
  if (path.empty() || path[0] == '\\' || (path.size() >= 2 && path[1] == ':')) return std::nullopt;
  return windowsDirectory + "\\" + path;
}

bool HasExtension(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t backslash = FindLastCharacter(path, '\\', leadBytes);
  const std::size_t name = backslash == std::string::npos ? 0 : backslash + 1;
  return path.find('.', name) != std::string::npos;
}

// An unquoted command line's program, tried as the system tries it: from the shortest
// text up to a blank to the whole text.
std::string UnquotedProgram(const std::string& text, const std::function<bool(const std::string&)>& fileExists,
                            const LeadBytes& leadBytes) {
  for (std::size_t cut = text.find_first_of(kBlanks);; cut = text.find_first_of(kBlanks, cut + 1)) {
    const std::string candidate = text.substr(0, cut);
    if (!candidate.empty()) {
      if (fileExists(candidate)) return candidate;
      if (!HasExtension(candidate, leadBytes) && fileExists(candidate + ".exe")) return candidate + ".exe";
    }
    if (cut == std::string::npos) break;
  }
  return text.substr(0, text.find_first_of(kBlanks));
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The directory of a "File Tree: " wildcard pattern, or the path itself.
std::string DirectoryOfPattern(const std::string& path, const LeadBytes& leadBytes) {
  if (path.find_first_of("*?") == std::string::npos) return path;
  const std::size_t backslash = FindLastCharacter(path, '\\', leadBytes);
  return backslash == std::string::npos ? std::string() : path.substr(0, backslash);
}

// "\\server\share": a share's root, as a drive's root holds more than one program's files.
bool IsShareRoot(const std::string& path) {
  if (!IsUncPath(path)) return false;
  const std::size_t server = path.find('\\', 2);
  return server == std::string::npos || path.find('\\', server + 1) == std::string::npos;
}

}  // namespace

std::optional<std::string> ProgramOfCommandLine(const std::string& commandLine, const std::string& windowsDirectory,
                                                const std::function<bool(const std::string&)>& fileExists,
                                                const LeadBytes& leadBytes) {
  const std::size_t start = commandLine.find_first_not_of(kBlanks);
  if (start == std::string::npos) return std::nullopt;
  const std::string text = commandLine.substr(start);
  if (text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    return FullPath(text.substr(1, close - 1), windowsDirectory, leadBytes);
  }
  const std::optional<std::string> full = FullPath(text, windowsDirectory, leadBytes);
  if (!full) return std::nullopt;
  return UnquotedProgram(*full, fileExists, leadBytes);
}

InstallationPrograms::InstallationPrograms(const InstallLog& log, FileMachine& files, const LeadBytes& leadBytes)
    : log_(log), files_(files), leadBytes_(leadBytes) {}

bool InstallationPrograms::Runs(const std::string& commandLine) {
  Gather();
  const std::optional<std::string> program = ProgramOfCommandLine(
      commandLine, windowsDirectory_, [this](const std::string& path) { return files_.FileExists(path); }, leadBytes_);
  if (!program) return false;
  const std::string path = files_.NormalizePath(*program, true);
  for (const std::string& own : programs_) {
    if (SameCharactersIgnoringCase(path, own, leadBytes_)) return true;
  }
  for (const std::string& directory : directories_) {
    if (path.size() > directory.size() + 1 && StartsWithCharactersIgnoringCase(path, directory + "\\", leadBytes_)) {
      return true;
    }
  }
  return false;
}

// Gathered at the first service, so that a log without services costs nothing.
void InstallationPrograms::Gather() {
  if (gathered_) return;
  gathered_ = true;
  windowsDirectory_ = LongForm(WithoutTrailingBackslash(files_.WindowsDirectory()));
  for (const std::string& folder : files_.ProtectedDirectories()) {
    protected_.push_back(LongForm(WithoutTrailingBackslash(folder)));
  }
  for (const FileItem& file : log_.files) {
    if (!file.path.empty()) programs_.push_back(LongForm(file.path));
  }
  for (const SystemFileItem& file : log_.systemFiles) {
    if (file.selected && !file.path.empty()) programs_.push_back(LongForm(file.path));
  }
  for (const DirItem& dir : log_.dirs) {
    if (dir.madeInstall == kLogDirectoryInstall) continue;
    const std::string path = LongForm(WithoutTrailingBackslash(DirectoryOfPattern(dir.path, leadBytes_)));
    if (MakesItsContentsOwn(path)) directories_.push_back(path);
  }
}

// A path without "~" is its own long form; only short names ask the file system.
std::string InstallationPrograms::LongForm(const std::string& path) {
  return path.find('~') == std::string::npos ? path : files_.NormalizePath(path, true);
}

bool InstallationPrograms::MakesItsContentsOwn(const std::string& directory) {
  if (!IsDrivePath(directory + "\\") && !IsUncPath(directory)) return false;
  if (directory.size() <= 3 || IsShareRoot(directory)) return false;
  if (SameCharactersIgnoringCase(directory, windowsDirectory_, leadBytes_) ||
      StartsWithCharactersIgnoringCase(directory, windowsDirectory_ + "\\", leadBytes_)) {
    return false;
  }
  for (const std::string& folder : protected_) {
    if (SameCharactersIgnoringCase(directory, folder, leadBytes_) ||
        StartsWithCharactersIgnoringCase(folder, directory + "\\", leadBytes_)) {
      return false;
    }
  }
  return true;
}

}  // namespace dellwyn
