#include "preview/files/preview_probe_win32.h"

#include <windows.h>

#include "engine/system/open_by_path_win32.h"
#include "engine/registry/registry_key_win32.h"

namespace dellwyn {
namespace {

// Where the NT family keeps the moves and deletions waiting for the next start.
constexpr char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";

// Opens the path with `access` while letting others do anything, as a deletion or a write
// would open it: what fails is what stands in the way. A directory opens only with the
// backup flag; a link is opened itself, not what it points to.
FileHold HoldOn(const std::string& path, DWORD access) {
  if (OpenToLookAt(path, access, AtALink::kOpenTheLink)) return FileHold::kFree;
  switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileHold::kInUse;
    case ERROR_ACCESS_DENIED:
      return FileHold::kDenied;
    default:
      // Gone meanwhile, or a failure the change itself would meet differently: the change
      // is not predicted to fail for it.
      return FileHold::kFree;
  }
}

}  // namespace

ProbedFile Win32DeletionProbe::Probe(const std::string& path) {
  ProbedFile file;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return file;
  file.exists = true;
  file.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  file.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  file.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  file.deletion = HoldOn(path, DELETE);
  // A read-only file refuses access for its attribute alone: that is reported as read-only,
  // and nothing else can be told until the attribute goes.
  if (file.readOnly && file.deletion == FileHold::kDenied) file.deletion = FileHold::kFree;
  if (!file.directory && !file.readOnly) file.writing = HoldOn(path, FILE_WRITE_DATA);
  return file;
}

bool Win32DeletionProbe::MayScheduleAtNextStart() {
  // Windows 9x schedules in WININIT.INI, which every user may write.
  if ((GetVersion() & 0x80000000u) != 0) return true;
  const RegistryKey sessionManager(HKEY_LOCAL_MACHINE, kSessionManagerKey, KEY_SET_VALUE | KEY_QUERY_VALUE);
  return static_cast<bool>(sessionManager);
}

}  // namespace dellwyn
