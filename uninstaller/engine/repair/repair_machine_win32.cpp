#include "engine/repair/repair_machine_win32.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "engine/system/open_by_path_win32.h"
#include "engine/components/shortcut_win32.h"

namespace dellwyn {
namespace {

// An installed file opened for reading (others may read and write it meanwhile), closed when
// it goes.
class Win32OpenInstalledFile : public OpenInstalledFile {
 public:
  Win32OpenInstalledFile(OwnedHandle handle, const InstalledFileFacts& facts)
      : OpenInstalledFile(facts), handle_(std::move(handle)) {}

  bool ReadInPieces(std::size_t pieceSize,
                    const std::function<void(const char* data, std::size_t length)>& take) override {
    std::vector<char> piece(pieceSize);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(handle_.get(), piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr)) return false;
      if (read == 0) return true;
      take(piece.data(), read);
    }
  }

 private:
  OwnedHandle handle_;
};

std::uint64_t SizeOf(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }


}  // namespace

std::unique_ptr<OpenInstalledFile> Win32RepairMachine::OpenInstalled(const std::string& path) {
  OwnedHandle handle = OpenFileToRead(path, OthersMay::kReadAndWrite, ReadingOrder::kStartToEnd);
  if (!handle) return nullptr;
  // The time and the size are asked separately: GetFileInformationByHandle also looks up the
  // volume's serial number, which costs more than reading the whole file on some systems.
  FILETIME written, local;
  LARGE_INTEGER size;
  InstalledFileFacts facts;
  if (!GetFileTime(handle.get(), nullptr, nullptr, &written) || !GetFileSizeEx(handle.get(), &size) ||
      !FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &facts.dosDate, &facts.dosTime)) {
    return nullptr;
  }
  facts.size = static_cast<std::uint64_t>(size.QuadPart);
  return std::make_unique<Win32OpenInstalledFile>(std::move(handle), facts);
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
