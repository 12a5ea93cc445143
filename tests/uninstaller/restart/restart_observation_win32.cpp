/*
 * Starts restart_witness.exe from beside the test program, passing it the record path, a
 * ready-event name and the held files, then reads its record back. The reader splits off lines
 * that begin with "pending " or "wininit " and treats every other line as a session event.
 * NextStartMarker writes a RunOnce value under HKEY_LOCAL_MACHINE that runs the witness with
 * "--mark", then polls for the marker file. Both destructors take away what their constructors
 * left: the record files, a witness that is still running, and the RunOnce value.
 */
#include "restart_observation_win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dellwyn::testing {
namespace {

constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kMarkerValue[] = "Dellwyn restart test";

std::string Environment(const char* name) {
  char value[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  // A value too long for the buffer makes GetEnvironmentVariableA return the size it needs, which
  // is at least `sizeof value`, so an overlong value reads as empty, just like an unset one.
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// The witness program sits beside the test program.
std::string WitnessProgram() {
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string path = self;
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, leaving only the file
  // name.
  return path.substr(0, path.find_last_of("\\/") + 1) + "restart_witness.exe";
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool InOwnPrefix() {
  const std::string ownPrefix = Environment("OWN_PREFIX");
  // Both variables must be set and equal; an empty OWN_PREFIX gives false even if WINEPREFIX is
  // empty too.
  return !ownPrefix.empty() && ownPrefix == Environment("WINEPREFIX");
}

RestartWitness::RestartWitness(const std::string& record, const std::vector<std::string>& heldFiles)
    : record_(record) {
  // Deleting leftovers from an earlier run means the record holds only this witness's lines.
  DeleteFileA(record_.c_str());
  DeleteFileA((record_ + ".restart-program").c_str());
  // The process id in the name keeps concurrent test processes from sharing one event. The event
  // is manual-reset and starts unset.
  const std::string eventName = "DellwynRestartWitnessReady" + std::to_string(GetCurrentProcessId());
  const HANDLE readyEvent = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  if (!readyEvent) return;
  std::string commandLine = "\"" + WitnessProgram() + "\" \"" + record_ + "\" " + eventName;
  for (const std::string& file : heldFiles) commandLine += " \"" + file + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process_)) {
    const HANDLE waits[] = {readyEvent, process_.hProcess};
    // The wait ends on the ready event or on the witness's exit. Only the event, index 0, counts
    // as ready, so an early exit or the 30-second timeout leaves `ready_` false.
    ready_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
  } else {
    // A zeroed `process_` makes WaitForEnd and the destructor treat the witness as never started.
    process_ = {};
  }
  CloseHandle(readyEvent);
}

RestartWitness::~RestartWitness() {
  if (!process_.hProcess) return;
  // A zero timeout only polls. A witness that is still running is terminated, then given up to 5
  // seconds to end before its handles are closed.
  if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
  WaitForSingleObject(process_.hProcess, 5000);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  DeleteFileA(record_.c_str());
  DeleteFileA((record_ + ".restart-program").c_str());
}

bool RestartWitness::WaitForEnd(DWORD milliseconds) {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

std::vector<std::string> RestartWitness::RecordLines() const {
  std::vector<std::string> lines;
  std::istringstream text(FileBytes(record_));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> RestartWitness::RecordedWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : RecordLines()) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

std::vector<std::string> RestartWitness::PendingOperations() const { return RecordedWith("pending "); }

std::vector<std::string> RestartWitness::WininitLines() const { return RecordedWith("wininit "); }

std::string RestartWitness::RestartProgramCopy() const { return FileBytes(record_ + ".restart-program"); }

void ExpectSessionEnded(const RestartWitness& witness) {
  const std::vector<std::string> record = witness.RecordLines();
  std::vector<std::string> events;
  for (const std::string& line : record) {
    // The remaining lines must be exactly "query-end-session" then "end-session"; any extra line
    // or a different order fails the check.
    if (line.rfind("pending ", 0) != 0 && line.rfind("wininit ", 0) != 0) events.push_back(line);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"query-end-session", "end-session"})) << "the witness's record";
}

NextStartMarker::NextStartMarker(const std::string& marker) : marker_(marker) {
  DeleteFileA(marker_.c_str());
  const std::string command = "\"" + WitnessProgram() + "\" --mark \"" + marker_ + "\"";
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A failed create has already been reported by the EXPECT above, so no value is written.
  if (!key) return;
  EXPECT_EQ(RegSetValueExA(key, kMarkerValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>(command.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

NextStartMarker::~NextStartMarker() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kMarkerValue);
    RegCloseKey(key);
  }
  DeleteFileA(marker_.c_str());
}

bool NextStartMarker::WaitForStart(DWORD milliseconds) const {
  const DWORD start = GetTickCount();
  while (!FileExists(marker_)) {
    // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps around.
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(50);
  }
  return true;
}

std::string PendingName(const std::string& path) { return "\\??\\" + path; }

bool ScheduledForDeletion(const std::vector<std::string>& pending, const std::string& path) {
  for (const std::string& operation : pending) {
    if (EqualIgnoringCase(operation, PendingName(path) + "|")) return true;
  }
  return false;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& candidate : lines) {
    if (EqualIgnoringCase(candidate, line)) return true;
  }
  return false;
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing file reads as an empty string, which RestartProgramCopy relies on to mean that there
  // was no restart program.
  bytes << file.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string WindowsDirectoryPath() {
  char windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  return windows;
}

bool WaitUntilGone(const std::string& path, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (FileExists(path)) {
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(50);
  }
  return true;
}

}  // namespace dellwyn::testing
