#include "wizard/temp_copy/temp_copy_win32.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "engine/files/file_machine_win32.h"
#include "engine/files/files_win32.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/system/system_library_win32.h"
#include "wizard/temp_copy/core/temp_copy_arguments.h"

namespace dellwyn {
namespace {

constexpr UINT kTempCopyNumber = 0x1A2B;  // the copy's name inside its folder: QRV1A2B.EXE
constexpr unsigned kWaitForUninstaller = 1000;
constexpr int kFolderAttempts = 16;
constexpr std::size_t kFolderNameBytes = 16;  // 128 random bits

// Random bytes from the system's generator (RtlGenRandom, exported by ADVAPI32 as
// SystemFunction036); false where the system has none.
bool SystemRandom(unsigned char* bytes, std::size_t count) {
  HMODULE advapi = GetModuleHandleA("advapi32.dll");
  if (!advapi) advapi = LoadSystemLibrary("advapi32.dll");
  if (!advapi) return false;
  using Entry = BOOLEAN(WINAPI*)(void*, ULONG);
  const auto generate =
      reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(advapi, "SystemFunction036")));
  return generate && generate(bytes, static_cast<ULONG>(count));
}

std::uint64_t Mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Only where the system has no generator: what changes from run to run and from moment to
// moment, mixed. Harder to guess than a fixed name, not a secret.
void FallbackRandom(unsigned char* bytes, std::size_t count) {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  static std::uint64_t calls = 0;
  std::uint64_t state = Mixed(static_cast<std::uint64_t>(counter.QuadPart)) ^
                        Mixed((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) ^
                        Mixed((static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) | GetCurrentThreadId()) ^
                        Mixed(GetTickCount() + (++calls << 32)) ^ Mixed(reinterpret_cast<std::uintptr_t>(&counter));
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 8 == 0) state = Mixed(state);
    bytes[i] = static_cast<unsigned char>(state >> (8 * (i % 8)));
  }
}

std::string RandomFolderName() {
  unsigned char bytes[kFolderNameBytes] = {};
  if (!SystemRandom(bytes, sizeof bytes)) FallbackRandom(bytes, sizeof bytes);
  std::string name = "DW";
  for (const unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    name += hex;
  }
  return name;
}

std::string TempDirectory() {
  char directory[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof directory, directory);
  if (length == 0 || length >= sizeof directory) return {};
  std::string path(directory, length);
  if (path.back() != '\\') path += '\\';
  return path;
}

// A folder that this call made, so that nothing in it was put there by anybody else;
// CreateDirectoryA fails on any name that is taken, a link included. Empty when none could
// be made.
std::string NewFolderIn(const std::string& parent) {
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const std::string folder = parent + RandomFolderName();
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

// Holds `folder` open without delete sharing, so that it can be neither renamed nor removed
// (nor replaced by another of the same name) while the copy in it is made and started. A
// folder that is a link (somebody swapped it in just after it was made) is refused.
OwnedHandle LockFolder(const std::string& folder) {
  OwnedHandle lock = OpenFolderToHold(folder);
  if (!lock) return lock;
  BY_HANDLE_FILE_INFORMATION information{};
  const DWORD plainFolder = FILE_ATTRIBUTE_DIRECTORY;
  if (GetFileInformationByHandle(lock.get(), &information) &&
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == plainFolder) {
    return lock;
  }
  return OwnedHandle();
}

// The copy's name in `folder`, formed by the system from prefix and number ("QRV1A2B.TMP",
// no file is created) with "EXE" for its last three characters.
std::string CopyNameIn(const std::string& folder) {
  char name[MAX_PATH] = "";
  if (GetTempFileNameA(folder.c_str(), "QRV", kTempCopyNumber, name) == 0) return {};
  std::string copy = name;
  if (copy.size() < 3) return {};
  copy.replace(copy.size() - 3, 3, "EXE");
  return copy;
}

// The whole program file; empty when it cannot be read.
std::string FileBytes(const std::string& path) {
  const OwnedHandle file = OpenFileToRead(path, OthersMay::kRead, ReadingOrder::kStartToEnd);
  if (!file) return {};
  std::string bytes;
  char chunk[1 << 16];
  DWORD got = 0;
  bool read = true;
  while ((read = ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) {
    bytes.append(chunk, got);
  }
  return read ? bytes : std::string();
}

// The folder goes at the next start of Windows after the copy in it (the system works
// through its list in order). The other family's WININIT.INI removes files only: there the
// empty folder stays.
void DeleteFolderAtRestart(const std::string& folder, const RunFacts& facts) {
  if (facts.platform.family == kNtFamily) MoveFileExA(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

bool TempCopy::Make() {
  const std::string temp = TempDirectory();
  if (temp.empty()) {
    actionLog_.NoteRun("temporary copy: not made: the system names no temporary directory");
    return false;
  }
  folder_ = NewFolderIn(temp);
  if (folder_.empty()) {
    actionLog_.NoteRun("temporary copy: not made: no new folder could be made in " + temp + ": " +
                       LastFailureReason());
    return false;
  }
  folderLock_ = LockFolder(folder_);
  if (!folderLock_) {
    actionLog_.NoteRun("temporary copy: not made: the new folder " + folder_ + " could not be held: " +
                       LastFailureReason());
    folder_.clear();
    return false;
  }
  copy_ = CopyNameIn(folder_);
  const std::string program = FileBytes(facts_.selfPath);
  if (copy_.empty() || program.empty() || !program_.Write(copy_, program, WrittenProgram::Creation::New)) {
    actionLog_.NoteRun("temporary copy: not made in " + folder_ + ": " + LastFailureReason());
    Delete();
    return false;
  }
  DeleteAtRestart(copy_);
  DeleteFolderAtRestart(folder_, facts_);
  actionLog_.NoteRun("temporary copy: " + copy_);
  return true;
}

bool TempCopy::Start(const std::string& appDir, bool restartAfterwards) {
  if (!program_.Held()) {
    actionLog_.NoteRun("temporary copy: not started: no copy was made whole, so the uninstaller's own file stays");
    return false;
  }
  const bool started = program_.Start(TempCopyArguments(
      restartAfterwards, {NormalizedPath(facts_.selfPath, kShortForm), NormalizedPath(appDir, kShortForm)}));
  if (!started) actionLog_.NoteRun("temporary copy: " + copy_ + " could not be started: " + LastFailureReason());
  // Started, the copy runs from its folder; it is scheduled to go at the next start of Windows.
  UnlockFolder();
  return started;
}

TempCopy::~TempCopy() { UnlockFolder(); }

void TempCopy::UnlockFolder() { folderLock_.Close(); }

void TempCopy::Delete() {
  program_.Release();
  UnlockFolder();
  if (!copy_.empty()) DeleteFileA(copy_.c_str());
  if (!folder_.empty()) RemoveDirectoryA(folder_.c_str());
  copy_.clear();
  folder_.clear();
}

void RunTempCopy(ProgressPage& progress, const RunFacts& facts, const std::string& arguments) {
  progress.PumpMessages(kWaitForUninstaller);
  const TempCopyTargets targets = TempCopyTargetsOf(arguments);
  const std::string& uninstaller = targets.uninstaller;
  const std::string& appDir = targets.appDir;
  if (!uninstaller.empty()) {
    // Through a walk from the root, as every removal: the installation's folder may be a user's.
    if (uninstaller.back() != '\\') Win32FileMachine().EraseFile(uninstaller);
    const std::size_t lastBackslash = uninstaller.rfind('\\');
    if (lastBackslash != std::string::npos) RemoveEmptyDirTree(uninstaller.substr(0, lastBackslash), facts);
  }
  if (!appDir.empty()) RemoveEmptyDirTree(WithoutTrailingBackslash(appDir), facts);
}

}  // namespace dellwyn
