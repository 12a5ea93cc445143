#include "wizard/startup/run_lock_win32.h"

#include <optional>

#include "text/message_ids.h"
#include "text/message_text.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

// The namespace every session shares. Windows 9x, and NT 4 without terminal services, know no
// namespaces and refuse a backslash in a name; there all processes share the one namespace
// there is, and the lock goes without the prefix.
constexpr char kGlobalNamespace[] = "Global\\";

// The folder's numbers, through a handle that asks for nothing but its attributes, so that a
// folder others hold open can be opened too. None where folders cannot be opened (Windows 9x).
std::optional<FolderNumber> FolderNumberOf(const std::string& folder) {
  const OwnedHandle handle = OpenToLookAt(folder, FILE_READ_ATTRIBUTES, AtALink::kFollow);
  if (!handle) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle.get(), &information) ||
      !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return FolderNumber{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// The name under which the folder lists the file at `path` (its long name, whatever spelling
// found it); none when there is no such file. A name with wildcards would be a search.
std::optional<std::string> ListedName(const std::string& path, const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos) return std::nullopt;
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return std::string(found.cFileName);
}

HWND BoxOwner(const UninstallerWindows& windows) {
  if (const HWND loading = windows.loading.Window()) return loading;
  const HWND main = windows.main.Handle();
  return main && IsWindowVisible(main) ? main : nullptr;
}

// The log is named as the user knows it: start-up has brought a quoted path into short form.
void ShowAnotherRunBox(DellwynRun& run, const std::string& logPath) {
  const std::string text = FillMessage(run.settings.MessageText(kAnotherRunText), {NormalizedPath(logPath, kLongForm)});
  MessageBoxA(BoxOwner(run.windows), text.c_str(), run.settings.MessageText(kUninstallCaption, 256).c_str(),
              MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace

RunLock::~RunLock() {
  if (owned_) ReleaseMutex(mutex_.get());
}

RunLockTaking RunLock::Take(const std::string& name) {
  objectName_ = kGlobalNamespace + name;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, objectName_.c_str());
  if (!mutex && GetLastError() != ERROR_ACCESS_DENIED) {
    objectName_ = name;
    mutex = CreateMutexA(nullptr, FALSE, objectName_.c_str());
  }
  // A mutex made by a run of another user (or by a run as SYSTEM), whose default rights leave
  // this run out: that run is going on, as the object would be gone otherwise.
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED ? RunLockTaking::kHeldByAnotherRun : RunLockTaking::kNotMade;
  mutex_ = OwnedHandle(mutex);
  switch (WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
      owned_ = true;
      return RunLockTaking::kTaken;
    case WAIT_ABANDONED:
      owned_ = true;
      return RunLockTaking::kTakenFromStoppedRun;
    case WAIT_TIMEOUT:
      mutex_.Close();
      return RunLockTaking::kHeldByAnotherRun;
    default:
      mutex_.Close();
      return RunLockTaking::kNotMade;
  }
}

LockedInstallation InstallationOfLog(const std::string& logPath) {
  const std::string fullPath = FullPath(logPath);
  LockedInstallation installation;
  const std::optional<LogPlace> place = PlaceOfLog(fullPath, SystemLeadBytes());
  if (!place) {
    installation.folderPath = fullPath;
    return installation;
  }
  installation.logName = ListedName(fullPath, place->name).value_or(place->name);
  installation.folder = FolderNumberOf(place->folder);
  if (!installation.folder) installation.folderPath = NormalizedPath(place->folder, kLongForm);
  return installation;
}

bool TakeRunLock(DellwynRun& run, const std::string& logPath, RunLock& lock) {
  ActionLog& actionLog = run.actionLog;
  switch (lock.Take(RunLockName(InstallationOfLog(logPath), SystemLeadBytes()))) {
    case RunLockTaking::kTaken:
      actionLog.NoteRun("lock: " + lock.ObjectName() + ": this run is the only run of this installation");
      return true;
    case RunLockTaking::kTakenFromStoppedRun:
      actionLog.NoteRun("lock: " + lock.ObjectName() +
                        ": taken over from a run of this installation that was stopped before its end");
      return true;
    case RunLockTaking::kNotMade:
      actionLog.NoteRun("lock: " + lock.ObjectName() + " could not be made (" + LastFailureReason() +
                        "): the run goes on without it");
      return true;
    case RunLockTaking::kHeldByAnotherRun:
      break;
  }
  actionLog.NoteRun("lock: " + lock.ObjectName() +
                    ": another run of this installation is going on: nothing was done (exit code 1618)");
  if (!run.state.choices.silent) ShowAnotherRunBox(run, logPath);
  return false;
}

}  // namespace dellwyn
