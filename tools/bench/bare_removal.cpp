// bare_removal FOLDER DIRECTORIES FILES-PER-DIRECTORY: the uninstall benchmark's yardstick. Removes
// the files and directories of the benchmark's installation (see bench_installation.h) with
// nothing around the system calls: DeleteFileA for every file and the log, then
// RemoveDirectoryA for every directory, children before parents. What an uninstaller does
// beyond that is what the benchmark measures.
#include <windows.h>

#include <cstdlib>

#include "bench_installation.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  uninstall_bench::InstallationShape shape;
  shape.directories = std::atoi(argv[2]);
  shape.filesPerDirectory = std::atoi(argv[3]);
  const uninstall_bench::BenchInstallation installation(argv[1], shape);
  for (const std::string& file : installation.Files()) DeleteFileA(file.c_str());
  DeleteFileA(installation.LogPath().c_str());
  const std::vector<std::string>& directories = installation.Directories();
  for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory) {
    RemoveDirectoryA(directory->c_str());
  }
  return 0;
}
