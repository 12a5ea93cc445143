// bare_removal FOLDER DIRECTORIES FILES-PER-DIRECTORY [ORDER]: the uninstall benchmark's plainest
// yardstick. Removes the files and directories of the benchmark's installation (see
// bench_installation.h; ORDER is the log's order, grouped when not given) with nothing around
// the system calls: DeleteFileA for every file in the order the log lists them and for the
// log, then RemoveDirectoryA for every directory, children before parents. Each call resolves
// the whole path again and follows whatever link it meets: floor_removal does what a deletion
// that cannot be redirected needs beyond this.
#include <windows.h>

#include <optional>

#include "bench_installation.h"

int main(int argc, char** argv) {
  const std::optional<uninstall_bench::BenchInstallation> installation = uninstall_bench::LoopInstallation(argc, argv);
  if (!installation) return 2;
  for (const std::string& file : installation->Files()) DeleteFileA(file.c_str());
  DeleteFileA(installation->LogPath().c_str());
  const std::vector<std::string>& directories = installation->Directories();
  for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory) {
    RemoveDirectoryA(directory->c_str());
  }
  return 0;
}
