/*
 * Starts the program under test suspended, puts it into a new job object before letting it run,
 * and then watches it only from outside. Exit is seen through the process handle, while the job's
 * count of active processes shows when the program and everything it started have ended. Windows
 * are found by enumerating the visible top-level windows and keeping those owned by the process
 * id. The destructor waits up to ten seconds, then ends the process. The free helpers read and
 * write files and strip time stamps from action-log lines.
 */
#include "dellwyn_process.h"

#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "../../support/build_tree_file.h"
#include "../../support/window_text.h"
#include "wizard/resources/resource_ids.h"

namespace dellwyn::testing {
namespace {

using testing_support::WindowClassName;
using testing_support::WindowText;

// Carries the wanted process id into the enumeration callback through its LPARAM, and collects the
// matches.
struct WindowSearch {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window)) search->found.push_back(window);
  // Returning TRUE lets the enumeration go on over every top-level window.
  return TRUE;
}

std::vector<HWND> VisibleWindows(DWORD process) {
  WindowSearch search{process, {}};
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::string DellwynProgram() { return testing_support::BuildTreeFile(DELLWYN_PROGRAM_UNIX_PATH); }

DellwynProcess::DellwynProcess(const std::string& arguments, const std::string& program) {
  // Under Wine the first program that needs the desktop starts its process (explorer.exe), which
  // then lives as long as the desktop is used: started from Dellwyn, it would join Dellwyn's job
  // and never end. This process asks for the desktop first, so that the desktop is its own.
  GetDesktopWindow();
  // The program path is quoted so that a path with spaces stays a single argument.
  std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // On failure every handle stays empty, so started() returns false and the destructor does
  // nothing.
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &process)) {
    return;
  }
  process_ = OwnedHandle(process.hProcess);
  thread_ = OwnedHandle(process.hThread);
  id_ = process.dwProcessId;
  // In the job before its first instruction, so that nothing it starts escapes it.
  job_ = OwnedHandle(CreateJobObjectA(nullptr, nullptr));
  // If the assignment fails the job is closed, so WaitForEveryProgramStarted returns false instead
  // of reporting an empty job.
  if (job_ && !AssignProcessToJobObject(job_.get(), process_.get())) job_.Close();
  // The process runs only now, with the job already in place.
  ResumeThread(thread_.get());
}

DellwynProcess::~DellwynProcess() {
  if (!process_) return;
  // Ten seconds to end by itself, then it is terminated and given up to five more seconds to go.
  if (!WaitForExit(10000)) TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), 5000);
}

bool DellwynProcess::WaitForExit(DWORD milliseconds) {
  return process_ && WaitForSingleObject(process_.get(), milliseconds) == WAIT_OBJECT_0;
}

bool DellwynProcess::WaitForEveryProgramStarted(DWORD milliseconds) {
  if (!job_) return false;
  // Unsigned subtraction of tick counts stays correct even when GetTickCount wraps around.
  const DWORD start = GetTickCount();
  for (;;) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION job{};
    if (!QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &job, sizeof job, nullptr)) {
      return false;
    }
    // Zero active processes means Dellwyn and every process started inside the job have ended.
    if (job.ActiveProcesses == 0) return true;
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(10);
  }
}

std::string DellwynProcess::StillRunning() const {
  std::string text = "still running:";
  // The list type holds a single id; the 63 extra slots after it give room for 64 ids in one
  // query.
  struct {
    JOBOBJECT_BASIC_PROCESS_ID_LIST list;
    ULONG_PTR more[63];
  } ids{};
  ids.list.NumberOfAssignedProcesses = 64;
  if (job_ && QueryInformationJobObject(job_.get(), JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) {
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList && i < 64; ++i) {
      const DWORD id = static_cast<DWORD>((&ids.list.ProcessIdList[0])[i]);
      std::string name = "?";
      // A fresh process snapshot is taken for each id; the name stays "?" when the id is not
      // found.
      const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
      PROCESSENTRY32 entry{};
      entry.dwSize = sizeof entry;
      for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == id) name = entry.szExeFile;
      }
      text += " [" + std::to_string(id) + " " + name + "]";
    }
  } else {
    text += " (the job's processes cannot be listed)";
  }
  text += "; windows:";
  for (const std::string& window : VisibleWindowsOf(id_)) text += " [" + window + "]";
  return text;
}

bool DellwynProcess::Kill() {
  if (!process_ || WaitForExit(0)) return false;
  // An exit code no run of Dellwyn ends with tells a kill from an end that came first.
  constexpr UINT kKilled = 0xDEAD;
  TerminateProcess(process_.get(), kKilled);
  WaitForSingleObject(process_.get(), 30000);
  // True only when the exit code is kKilled; a process that ended by itself first has another
  // code.
  return exitCode() == kKilled;
}

DWORD DellwynProcess::exitCode() const {
  // STILL_ACTIVE is also the answer when no process was ever started.
  DWORD code = STILL_ACTIVE;
  if (process_) GetExitCodeProcess(process_.get(), &code);
  return code;
}

HWND DellwynProcess::WaitForWindow(const std::string& windowClass, DWORD milliseconds) const {
  return WaitFor([&](HWND window) { return WindowClassName(window) == windowClass; }, milliseconds);
}

HWND DellwynProcess::WaitForWizard(DWORD milliseconds) const {
  // "#32770" is the dialog window class; the page title control is what marks the dialog as the
  // wizard.
  return WaitFor([](HWND window) { return WindowClassName(window) == "#32770" && GetDlgItem(window, DW_WIZARD_PAGE_TITLE); },
                 milliseconds);
}

// Windows are checked at least once, even for 0 ms, then again every 20 ms until the time is up.
HWND DellwynProcess::WaitFor(const std::function<bool(HWND)>& wanted, DWORD milliseconds) const {
  const DWORD start = GetTickCount();
  do {
    for (HWND window : VisibleWindows(id_)) {
      if (wanted(window)) return window;
    }
    Sleep(20);
  } while (GetTickCount() - start < milliseconds);
  return nullptr;
}

std::vector<std::string> VisibleWindowsOf(DWORD process) {
  std::vector<std::string> windows;
  for (HWND window : VisibleWindows(process)) windows.push_back(WindowClassName(window) + ": " + WindowText(window));
  return windows;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ActionLogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadTextFile(path));
  std::string line;
  while (std::getline(in, line)) {
    // std::getline splits only at '\n', so the '\r' of a CRLF ending is removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first 21 characters are the stamp, a 19-character date and time followed by two spaces;
    // a line of 21 characters or fewer is kept whole.
    lines.push_back(line.size() > 21 ? line.substr(21) : line);
  }
  return lines;
}

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  // rfind with position 0 only matches at the very start, so this tests for a prefix.
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// True for files and directories alike.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace dellwyn::testing
