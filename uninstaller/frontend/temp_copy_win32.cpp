/*
 * Handles the temporary copy through state shared in Run(). MakeTempCopy copies the program at
 * start to a fixed name in the temporary directory and marks it for deletion at restart. At the
 * end StartTempCopy starts that copy with "/z" and two short paths. The copy then runs RunTempCopy
 * to delete the installed program and its empty directories.
 */
#include "temp_copy_win32.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "files_win32.h"
#include "path_helpers_win32.h"
#include "progress_win32.h"
#include "run_state.h"

namespace dellwyn {
namespace {

// With a nonzero number, GetTempFileNameA only forms the name, so it is the same on every run.
constexpr UINT kTempCopyNumber = 0x1A2B;  // always the same name: a new copy replaces the old
// A wait in milliseconds.
constexpr unsigned kWaitForUninstaller = 1000;

std::string TempCopyName() {
  char directory[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof directory, directory);
  // A length of 0 means failure, and a length at or above the buffer size means the path did not
  // fit.
  if (length == 0 || length >= sizeof directory) return {};
  // With a number of its own the system only forms the name ("QRV1A2B.TMP"); it creates no file.
  char name[MAX_PATH] = "";
  if (GetTempFileNameA(directory, "QRV", kTempCopyNumber, name) == 0) return {};
  std::string copy = name;
  if (copy.size() < 3) return {};
  // The ".TMP" ending becomes ".EXE": "QRV1A2B.TMP" turns into "QRV1A2B.EXE".
  copy.replace(copy.size() - 3, 3, "EXE");
  return copy;
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

void MakeTempCopy() {
  RunState& state = Run();
  state.TempCopyPath = TempCopyName();
  state.TempCopyMade = true;
  if (state.TempCopyPath.empty()) return;
  // FALSE lets the copy replace an older file, and deletion at restart is only scheduled for a
  // copy that was made.
  if (CopyFileA(state.SelfPath.c_str(), state.TempCopyPath.c_str(), FALSE)) DeleteAtRestart(state.TempCopyPath);
}

void RunTempCopy(const std::string& arguments) {
  PumpMessages(kWaitForUninstaller);
  // Words split at whitespace, so the paths must contain no blanks. This is why StartTempCopy
  // passes short forms.
  std::istringstream words(arguments);
  std::string uninstaller;
  std::string appDir;
  words >> uninstaller >> appDir;
  if (!uninstaller.empty()) {
    // A trailing backslash names a directory, which is not deleted as a file.
    if (uninstaller.back() != '\\') DeleteFileA(uninstaller.c_str());
    const std::size_t lastBackslash = uninstaller.rfind('\\');
    // The uninstaller's own directory is removed when it has become empty.
    if (lastBackslash != std::string::npos) RemoveEmptyDirTree(uninstaller.substr(0, lastBackslash));
  }
  if (!appDir.empty()) RemoveEmptyDirTree(WithoutTrailingBackslash(appDir));
}

bool StartTempCopy(const std::string& appDir) {
  const RunState& state = Run();
  // "/z1" asks the copy to restart Windows, but only off the NT family, where the restart program
  // does not handle it.
  const bool restartAfterwards = state.RebootNeeded && !state.NoRestart && state.PlatformFamily != kNtFamily;
  // Quoted: the temporary directory may have blanks in its name.
  return StartProgram("\"" + state.TempCopyPath + "\" /z" + (restartAfterwards ? "1" : "") + " " +
                          NormalizedPath(state.SelfPath, kShortForm) + " " + NormalizedPath(appDir, kShortForm),
                      false);
}

}  // namespace dellwyn
