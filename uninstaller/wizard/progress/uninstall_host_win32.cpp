#include "wizard/progress/uninstall_host_win32.h"

#include <windows.h>

#include "engine/files/handle_walk_win32.h"
#include "engine/system/open_by_path_win32.h"

namespace dellwyn {
namespace {

// Where the next read or write through `file` begins, from the file's start.
bool MoveTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

std::string Win32UninstallHost::MessageText(int number) { return settings_.MessageText(number); }

bool Win32UninstallHost::ShowProgressPage(int headingMessage) {
  if (results_.RemovalStarted) return false;
  if (wizard_.Window()) wizard_.ShowProgressPage(headingMessage);
  results_.RemovalStarted = true;
  return true;
}

void Win32UninstallHost::StartProgress(long total) { progress_.StartBar(total); }

void Win32UninstallHost::AdvanceProgress() { progress_.AdvanceBar(); }

void Win32UninstallHost::ShowProgressText(const std::optional<std::string>& text) { progress_.ShowText(text); }

void Win32UninstallHost::ShowFittedProgressText(const std::string& text) { progress_.ShowText(text, kFitPathLine); }

void Win32UninstallHost::FlushProgress() { progress_.Flush(); }

void Win32UninstallHost::PumpMessages(unsigned milliseconds) { progress_.PumpMessages(milliseconds); }

std::optional<std::string> Win32UninstallHost::ReadFileAt(const std::string& path, std::uint64_t offset,
                                                          std::size_t count) {
  const OwnedHandle file = OpenFileToRead(path, OthersMay::kRead);
  if (!file || !MoveTo(file.get(), offset)) return std::nullopt;
  std::string bytes(count, '\0');
  DWORD read = 0;
  if (count > 0 && !::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(count), &read, nullptr)) {
    return std::nullopt;
  }
  bytes.resize(read);
  return bytes;
}

bool Win32UninstallHost::CutFile(const std::string& path, std::uint64_t size) {
  if (!HandleWalkAvailable()) {
    // Windows 9x has neither handles to folders nor links.
    const OwnedHandle file = OpenFileToChange(path, OthersMay::kRead);
    return file && MoveTo(file.get(), size) && SetEndOfFile(file.get()) != 0;
  }
  // Through the walk: a link in place of the log or of a folder above it is refused.
  return CutFileByWalk(path, size);
}

}  // namespace dellwyn
