#include "wizard/temp_copy/written_program_win32.h"

#include <algorithm>
#include <utility>

#include "engine/system/open_by_path_win32.h"

namespace dellwyn {
namespace {

// Writes all of `bytes` in pieces a DWORD can count.
bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, piece, &written, nullptr) || written != piece) return false;
    done += piece;
  }
  return true;
}

// True when the file holds exactly `bytes`, no more and no less.
bool HoldsExactly(HANDLE file, const std::string& bytes) {
  std::string chunk(1u << 16, '\0');
  std::size_t at = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, &chunk[0], static_cast<DWORD>(chunk.size()), &got, nullptr)) return false;
    if (got == 0) return at == bytes.size();
    if (got > bytes.size() - at || bytes.compare(at, got, chunk, 0, got) != 0) return false;
    at += got;
  }
}

}  // namespace

WrittenProgram::~WrittenProgram() { Release(); }

bool WrittenProgram::Write(const std::string& path, const std::string& bytes, Creation creation) {
  Release();
  {
    // No write or delete sharing while it is written: nobody else changes it meanwhile.
    OwnedHandle out = OpenNewFileToWrite(
        path, creation == Creation::New ? IfFileExists::kFail : IfFileExists::kOverwrite, OthersMay::kRead);
    if (!out) return false;
    const bool whole = WriteAll(out.get(), bytes);
    if (!out.Close() || !whole) {
      // A cut program must never be started, nor left for anybody to start.
      DeleteFileA(path.c_str());
      return false;
    }
  }
  // A program cannot be started while a handle with write access is open on it, so the file
  // is opened again, now for reading only and still without write or delete sharing, and
  // read back: whatever happened between the two opens, what is held is what was written.
  OwnedHandle held = OpenFileToRead(path, OthersMay::kRead, ReadingOrder::kStartToEnd);
  if (!held || !HoldsExactly(held.get(), bytes)) return false;
  file_ = std::move(held);
  path_ = path;
  return true;
}

bool WrittenProgram::Start(const std::string& arguments) {
  if (!Held()) return false;
  std::string commandLine = "\"" + path_ + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // By the full path as the application name: the system takes exactly this file, and never
  // looks for a program named by the first word of the command line.
  const bool started = CreateProcessA(path_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &process) != FALSE;
  if (started) {
    // Not waited for: the handles of the started process and its thread are let go at once.
    OwnedHandle(process.hThread).Close();
    OwnedHandle(process.hProcess).Close();
  }
  Release();
  return started;
}

void WrittenProgram::Release() { file_.Close(); }

}  // namespace dellwyn
