#include "engine/components/core/self_registration.h"

#include <array>

#include "engine/run/core/action_journal.h"
#include "text/canonical_path.h"

namespace dellwyn {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The directory part of `path`: everything before its last backslash; none without one.
std::optional<std::string> DirectoryOf(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t slash = FindLastCharacter(path, '\\', leadBytes);
  if (slash == std::string::npos) return std::nullopt;
  // "C:" alone would name the drive's own current directory, not its root.
  if (slash > 0 && path[slash - 1] == ':') return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

void RegisterProgram(SelfRegistrationMachine& machine, Processes& processes, const std::string& path,
                     bool registerRequest) {
  // The program is named in short form, as a command line without spaces would need; the
  // machine quotes it all the same, for volumes that keep no short names.
  processes.RunAndWait(machine.ShortPath(path), registerRequest ? "/REGSERVER" : "/UNREGSERVER");
}

void RegisterLibrary(SelfRegistrationMachine& machine, const std::string& path, bool registerRequest) {
  const std::unique_ptr<LoadedLibrary> ole = machine.LoadModule("OLE32.DLL");
  if (!ole) return;
  const std::optional<std::int32_t> initialised = ole->CallWithNullArgument("OleInitialize");
  if (initialised && *initialised == 0) {
    if (const std::unique_ptr<LoadedLibrary> component = machine.LoadModule(path)) {
      component->Call(registerRequest ? "DllRegisterServer" : "DllUnregisterServer");
    }
  }
  // Every initialisation that succeeded, S_FALSE ("already initialised") included, must be
  // matched by one OleUninitialize; one without it would take away the initialisation of
  // whoever set OLE up before us, so a missing or failed OleInitialize is not matched.
  if (initialised && *initialised >= 0) ole->CallProcedure("OleUninitialize");
}

}  // namespace

bool IsProgramByName(const std::string& path, const LeadBytes& leadBytes) {
  // The starts of the last three characters; a double-byte character never matches.
  std::array<std::size_t, 3> starts{};
  std::size_t count = 0;
  for (std::size_t at = 0; at < path.size(); at = NextCharacter(path, at, leadBytes)) {
    starts[count % 3] = at;
    ++count;
  }
  if (count < 3) return false;
  static const char kExe[] = "exe";
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t start = starts[(count - 3 + i) % 3];
    const std::size_t next = NextCharacter(path, start, leadBytes);
    if (next != start + 1 || LowerAscii(path[start]) != kExe[i]) return false;
  }
  return true;
}

bool IsPeImage(SelfRegistrationMachine& machine, const std::string& path) {
  const std::unique_ptr<RandomAccessFile> file = machine.OpenForReading(path);
  if (!file) return false;
  if (file->ReadAt(0, 2) != std::optional<std::string>("MZ")) return false;
  const std::optional<std::string> offsetBytes = file->ReadAt(60, 4);
  if (!offsetBytes) return false;
  std::uint32_t offset = 0;
  for (std::size_t i = 4; i-- > 0;) offset = (offset << 8) | static_cast<unsigned char>((*offsetBytes)[i]);
  return file->ReadAt(offset, 2) == std::optional<std::string>("PE");
}

void SelfRegister(SelfRegistrationMachine& machine, Processes& processes, const std::string& progressText,
                  const std::string& path, bool registerRequest) {
  machine.ShowProgress(progressText + path);
  const LeadBytes& leadBytes = machine.PathLeadBytes();
  // What is loaded or run here runs with the uninstaller's rights: only a file named in full,
  // in the one spelling that cannot lead the search elsewhere.
  if (const char* fault = PathFormFault(path, PathKind::kFile, leadBytes)) {
    machine.Note(registerRequest ? "self-register" : "self-unregister", path, ActionOutcome::kFailed,
                 std::string("refused: not a full path in canonical form: ") + fault);
    return;
  }
  const std::string previousDirectory = machine.CurrentDirectory();
  if (const std::optional<std::string> directory = DirectoryOf(path, leadBytes)) {
    machine.ChangeDirectory(machine.ShortPath(*directory));
  }
  if (IsProgramByName(path, leadBytes)) {
    RegisterProgram(machine, processes, path, registerRequest);
  } else if (IsPeImage(machine, path)) {
    RegisterLibrary(machine, path, registerRequest);
  }
  machine.ChangeDirectory(previousDirectory);
}

}  // namespace dellwyn
