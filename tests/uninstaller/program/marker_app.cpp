// A stand-in for an installed application: writes the file named by its first argument,
// holding its working directory, so that a test can tell it was started and where.
#include <windows.h>

#include <fstream>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  char directory[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, directory);
  std::ofstream(argv[1], std::ios::binary) << directory;
  return 0;
}
