// plain_read FOLDER: the repair benchmark's yardstick. Opens every file of the benchmark's
// installation (see repair_bench_installation.h) and reads it to its end in pieces of the
// size the repair reads, with nothing else: no stamp, no checksum. What the repair's check
// costs beyond that is what the benchmark measures. Exits with 1 when a file could not be
// read whole.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "engine/repair/core/crc32.h"
#include "repair_bench_installation.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const repair_bench::RepairBenchInstallation installation(argv[1]);
  std::vector<char> piece(dellwyn::kCrc32PieceSize);
  std::uint64_t total = 0;
  for (const std::string& path : installation.Files()) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD read = 0;
    while (ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr) && read > 0) total += read;
    CloseHandle(file);
  }
  return total == installation.TotalBytes() ? 0 : 1;
}
