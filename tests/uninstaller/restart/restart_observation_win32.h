// Watching Windows restart from a test. Such tests run in a Wine prefix of their own
// (add_unit_test OWN_PREFIX): a restart of "Windows" under Wine 8 is wineboot ending the
// session and doing what the next start of Windows does. It asks every program with a window
// whether the session may end (WM_QUERYENDSESSION), tells them it ends (WM_ENDSESSION) and
// ends their processes, then carries out PendingFileRenameOperations and the RunOnce programs.
// Programs without windows, such as the test itself, go on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace dellwyn::testing {

// Whether the test runs in a prefix of its own (tests/support/with-own-prefix). A test that
// restarts Windows asserts it first, so that no restart can reach the prefix that the other
// tests share.
bool InOwnPrefix();

// The restart witness (restart_witness.cpp), a program with a window that the restart ends.
class RestartWitness {
 public:
  // `heldFiles`: files the witness holds open, without sharing their writing or deletion,
  // until the session ends.
  explicit RestartWitness(const std::string& record, const std::vector<std::string>& heldFiles = {});
  ~RestartWitness();
  RestartWitness(const RestartWitness&) = delete;
  RestartWitness& operator=(const RestartWitness&) = delete;

  // The witness's window is up (and the files held).
  bool ready() const { return ready_; }
  // True when the witness's process has ended within `milliseconds`.
  bool WaitForEnd(DWORD milliseconds);
  std::vector<std::string> RecordLines() const;
  // The "pending" entries of the record: what was scheduled for the next start of Windows
  // when the session was about to end, as "SOURCE|TARGET".
  std::vector<std::string> PendingOperations() const;
  // The "wininit" lines of the record: WININIT.INI as it was then.
  std::vector<std::string> WininitLines() const;
  // The restart program as the witness found it in the Windows directory then; empty when
  // there was none.
  std::string RestartProgramCopy() const;

 private:
  std::vector<std::string> RecordedWith(const std::string& prefix) const;

  std::string record_;
  PROCESS_INFORMATION process_{};
  bool ready_ = false;
};

// The witness was asked whether the session may end and then told that it ends, and it did
// not outlive the session (nor did a restart program outlive the question).
void ExpectSessionEnded(const RestartWitness& witness);

// Has the witness program leave `marker` at the next start of Windows (a RunOnce entry under
// HKEY_LOCAL_MACHINE), and takes the entry away again if it is still there at the end.
class NextStartMarker {
 public:
  explicit NextStartMarker(const std::string& marker);
  ~NextStartMarker();
  NextStartMarker(const NextStartMarker&) = delete;
  NextStartMarker& operator=(const NextStartMarker&) = delete;

  // True when Windows has started again within `milliseconds` (the marker is there).
  bool WaitForStart(DWORD milliseconds) const;

 private:
  std::string marker_;
};

// How a file path appears in PendingFileRenameOperations: "\??\" and the path.
std::string PendingName(const std::string& path);
// Whether the pending entries schedule `path` for deletion (a source with no target).
bool ScheduledForDeletion(const std::vector<std::string>& pending, const std::string& path);
// Whether WININIT.INI's lines hold `line` (compared without regard to case).
bool HasLine(const std::vector<std::string>& lines, const std::string& line);

std::string FileBytes(const std::string& path);
bool FileExists(const std::string& path);
std::string WindowsDirectoryPath();
// Waits up to `milliseconds` for `path` to be gone; true when it is.
bool WaitUntilGone(const std::string& path, DWORD milliseconds);

}  // namespace dellwyn::testing
