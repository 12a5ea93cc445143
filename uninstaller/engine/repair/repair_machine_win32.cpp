#include "repair_machine_win32.h"

#include <windows.h>

#include <vector>

#include "shortcut_win32.h"

namespace dellwyn {
namespace {

// An installed file opened for reading (others may read and write it meanwhile), closed when
// it goes.
class Win32OpenInstalledFile : public OpenInstalledFile {
 public:
  Win32OpenInstalledFile(HANDLE handle, const InstalledFileFacts& facts) : OpenInstalledFile(facts), handle_(handle) {}
  ~Win32OpenInstalledFile() override { CloseHandle(handle_); }

  bool ReadInPieces(std::size_t pieceSize,
                    const std::function<void(const char* data, std::size_t length)>& take) override {
    std::vector<char> piece(pieceSize);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(handle_, piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr)) return false;
      if (read == 0) return true;
      take(piece.data(), read);
    }
  }

 private:
  HANDLE handle_;
};

std::uint64_t SizeOf(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }


}  // namespace

std::unique_ptr<OpenInstalledFile> Win32RepairMachine::OpenInstalled(const std::string& path) {
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // The time and the size are asked separately: GetFileInformationByHandle also looks up the
  // volume's serial number, which costs more than reading the whole file on some systems.
  FILETIME written, local;
  LARGE_INTEGER size;
  InstalledFileFacts facts;
  if (!GetFileTime(handle, nullptr, nullptr, &written) || !GetFileSizeEx(handle, &size) ||
      !FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &facts.dosDate, &facts.dosTime)) {
    CloseHandle(handle);
    return nullptr;
  }
  facts.size = static_cast<std::uint64_t>(size.QuadPart);
  return std::make_unique<Win32OpenInstalledFile>(handle, facts);
}

std::optional<SourceSignature> Win32RepairMachine::SourceFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes) ||
      (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  FILETIME local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time)) {
    return std::nullopt;
  }
  SourceSignature signature;
  signature.date = {time.wYear, time.wMonth, time.wDay};
  signature.time = {time.wHour, time.wMinute, time.wSecond};
  signature.size = SizeOf(attributes.nFileSizeHigh, attributes.nFileSizeLow);
  return signature;
}

std::optional<std::string> Win32RepairMachine::NewListFile() {
  char directory[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof directory, directory);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  char name[MAX_PATH];
  // With the unique number 0 the system picks a free name and makes the file, empty.
  if (GetTempFileNameA(directory, "QRC", 0, name) == 0) return std::nullopt;
  return std::string(name);
}

void Win32RepairMachine::CreateShortcut(const std::string& path, const ShortcutLink& link) {
  dellwyn::CreateShortcut(path, link);
}

}  // namespace dellwyn
