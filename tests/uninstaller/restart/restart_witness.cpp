// A program of the Wine prefix that watches Windows restart, for the tests of the restart.
//
//   restart_witness RECORD READY_EVENT [HELD_FILE...]
//     Shows a top-level window, as any running application has, and holds each HELD_FILE
//     open without sharing its writing or deletion. Then it sets the named event READY_EVENT
//     and waits. When Windows asks whether the session may end, it writes to RECORD what is
//     scheduled for the next start of Windows at that moment ("pending SOURCE|TARGET" for
//     each entry of PendingFileRenameOperations, "wininit LINE" for each line of
//     WININIT.INI), copies the restart program found in the Windows directory to
//     RECORD.restart-program, waits for the restart program's process to end, and agrees.
//     When the session ends it closes the held files and writes "end-session". A Windows
//     restart then ends the process; a witness still running after two minutes writes
//     "still-running" and ends itself.
//
//   restart_witness --mark FILE
//     Writes FILE: registered to run once at the next start of Windows, it shows that the
//     start happened.
#include <windows.h>

#include <tlhelp32.h>

#include <fstream>
#include <string>
#include <vector>

#include "pending_operations_win32.h"

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpAfter = 120000;

std::string recordPath;
std::vector<HANDLE> heldFiles;

void Record(const std::string& line) {
  const HANDLE file = CreateFileA(recordPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

bool RestartProgramRunning() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  bool running = false;
  PROCESSENTRY32 process{};
  process.dwSize = sizeof process;
  for (BOOL more = Process32First(snapshot, &process); more && !running; more = Process32Next(snapshot, &process)) {
    running = lstrcmpiA(process.szExeFile, "_MSRSTRT.EXE") == 0;
  }
  CloseHandle(snapshot);
  return running;
}

// Windows asks before the session ends: what is scheduled then is what the next start does.
void OnQueryEndSession() {
  Record("query-end-session");
  for (const std::string& operation : dellwyn::testing::PendingOperationsNow()) Record("pending " + operation);
  char windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  std::ifstream wininit(std::string(windows) + "\\WININIT.INI", std::ios::binary);
  for (std::string line; std::getline(wininit, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Record("wininit " + line);
  }
  CopyFileA((std::string(windows) + "\\_MSRSTRT.EXE").c_str(), (recordPath + ".restart-program").c_str(), FALSE);
  // The restart program deletes itself at the next start; it must have ended by then.
  for (int wait = 0; wait < 400 && RestartProgramRunning(); ++wait) Sleep(50);
  if (RestartProgramRunning()) Record("restart-program-still-running");
}

LRESULT CALLBACK WitnessWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      OnQueryEndSession();
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) {
        // As an application saves its work and lets go of its files.
        for (const HANDLE file : heldFiles) CloseHandle(file);
        heldFiles.clear();
        Record("end-session");
      }
      return 0;
    case WM_TIMER:
      if (wParam == kGiveUpTimer) {
        Record("still-running");
        PostQuitMessage(0);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int Watch(const std::string& readyEvent, const std::vector<std::string>& held) {
  for (const std::string& path : held) {
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    heldFiles.push_back(file);
  }
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WitnessWindow;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "DellwynRestartWitness";
  if (!RegisterClassA(&windowClass)) return 2;
  const HWND window = CreateWindowA(windowClass.lpszClassName, "Restart witness", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 2;
  ShowWindow(window, SW_SHOWNORMAL);
  SetTimer(window, kGiveUpTimer, kGiveUpAfter, nullptr);

  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, readyEvent.c_str());
  if (!ready) return 2;
  SetEvent(ready);
  CloseHandle(ready);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

int Mark(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  CloseHandle(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--mark") return Mark(argv[2]);
  if (argc < 3) return 2;
  recordPath = argv[1];
  return Watch(argv[2], std::vector<std::string>(argv + 3, argv + argc));
}
