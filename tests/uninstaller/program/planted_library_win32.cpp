/*
 * Lays out the planted library and runs the program among its copies. The constructor makes three
 * folders under the scratch directory, copies Dellwyn.exe into one, then plants the library in
 * four places. It sets the ready flag only when every step succeeds. Run prepends the planted
 * folder to PATH around one run.
 */
#include "planted_library_win32.h"

#include <windows.h>

#include "dellwyn_process.h"

namespace dellwyn::testing {
namespace {

// The first call yields the size with its terminator, the second the length without it: "C:\a"
// gives 5, then 4. A value that grew in between yields empty.
std::string Environment(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(name, &value[0], size);
  value.resize(length < size ? length : 0);
  return value;
}

// The root of the drive `path` lies on ("C:\").
std::string DriveRoot(const std::string& path) { return path.substr(0, 3); }

}  // namespace

PlantedLibrary::PlantedLibrary(const ScratchDirectory& scratch, const std::string& library, const std::string& name) {
  const std::string programFolder = scratch / "Program";
  startDirectory_ = scratch / "Started Here";
  pathFolder_ = scratch / "On The Path";
  for (const std::string& folder : {programFolder, startDirectory_, pathFolder_}) {
    // Any failure returns early, leaving ready_ false.
    if (!CreateDirectoryA(folder.c_str(), nullptr)) return;
  }
  program_ = programFolder + "\\Dellwyn.exe";
  if (!CopyFileA(DellwynProgram().c_str(), program_.c_str(), FALSE)) return;
  // The drive-root copy must stay third; the destructor deletes places_[2].
  places_ = {programFolder + "\\" + name, startDirectory_ + "\\" + name, DriveRoot(startDirectory_) + name,
             pathFolder_ + "\\" + name};
  for (const std::string& place : places_) {
    if (!CopyFileA(library.c_str(), place.c_str(), FALSE)) return;
  }
  ready_ = true;
}

PlantedLibrary::~PlantedLibrary() {
  // The drive's root is no scratch folder of the test's: that copy goes by hand.
  if (places_.size() > 2) DeleteFileA(places_[2].c_str());
}

bool PlantedLibrary::Run(const std::string& arguments) const {
  const std::string path = Environment("PATH");
  SetEnvironmentVariableA("PATH", (pathFolder_ + ";" + path).c_str());
  bool ended = false;
  {
    const CurrentDirectoryScope startedHere(startDirectory_);
    DellwynProcess dellwyn(arguments, program_);
    // Waits at most 60000 ms.
    ended = dellwyn.started() && dellwyn.WaitForExit(60000);
  }
  // PATH is restored even when the program did not start.
  SetEnvironmentVariableA("PATH", path.c_str());
  return ended;
}

}  // namespace dellwyn::testing
