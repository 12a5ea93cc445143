/*
 * Carries out the uninstall's requests on the running system. Progress calls pass straight to the
 * progress page, and message texts come from the settings. The log file is read at an offset, or
 * cut to a length, through a small file wrapper that lets others only read. ShowProgressPage
 * switches to the progress page once; every later call returns false.
 */
#include "uninstall_host_win32.h"

#include <windows.h>

#include "handle_walk_win32.h"

namespace dellwyn {
namespace {

// An open file handle, closed when it goes.
class OpenFile {
 public:
  // Opens only a file that already exists, and lets others read it but not write or delete it
  // meanwhile. A failed open leaves INVALID_HANDLE_VALUE, which IsOpen tests.
  OpenFile(const std::string& path, DWORD access)
      : handle_(CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  ~OpenFile() {
    if (IsOpen()) CloseHandle(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool MoveTo(std::uint64_t offset) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) != 0;
  }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::string Win32UninstallHost::MessageText(int number) { return settings_.MessageText(number); }

bool Win32UninstallHost::ShowProgressPage(int headingMessage) {
  // RemovalStarted is set even in a silent run with no wizard window, so a second call returns
  // false either way.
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
  OpenFile file(path, GENERIC_READ);
  if (!file.IsOpen() || !file.MoveTo(offset)) return std::nullopt;
  std::string bytes(count, '\0');
  DWORD read = 0;
  // A read near the end of the file returns fewer bytes, and the string is shrunk to what came
  // back: asking for 100 bytes at 10 before the end gives 10. A count of zero skips the read and
  // gives an empty string.
  if (count > 0 && !::ReadFile(file.handle(), bytes.data(), static_cast<DWORD>(count), &read, nullptr)) {
    return std::nullopt;
  }
  bytes.resize(read);
  return bytes;
}

bool Win32UninstallHost::CutFile(const std::string& path, std::uint64_t size) {
  if (!HandleWalkAvailable()) {
    // Windows 9x has neither handles to folders nor links.
    OpenFile file(path, GENERIC_WRITE);
    // Setting the end at the pointer moved to `size` truncates the file, or extends it when `size`
    // lies past the current end.
    return file.IsOpen() && file.MoveTo(size) && SetEndOfFile(file.handle()) != 0;
  }
  // Through the walk: a link in place of the log or of a folder above it is refused.
  return CutFileByWalk(path, size);
}

}  // namespace dellwyn
