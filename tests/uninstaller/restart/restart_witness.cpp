// A program of the Wine prefix that watches Windows restart, for the tests of the restart.
//
//   restart_witness RECORD READY_EVENT [HELD_FILE...]
//     Shows a top-level window, as any running application has, and holds each HELD_FILE
//     open without sharing its writing or deletion. Then it sets the named event READY_EVENT and waits. When
//     Windows asks whether the session may end, it writes to RECORD what is scheduled for the
//     next start of Windows at that moment ("pending SOURCE|TARGET", one line per entry),
//     copies the restart program found in the Windows directory to RECORD.restart-program,
//     waits for the restart program's process to end, and agrees. When the session ends it
//     closes the held files and writes "end-session". A Windows restart then ends the process; a
//     witness still running after two minutes writes "still-running" and ends itself.
//
//   restart_witness --mark FILE
//     Writes FILE: registered to run once at the next start of Windows, it shows that the
//     start happened.
#include <windows.h>

#include <tlhelp32.h>

#include <string>
#include <vector>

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

// The entries of PendingFileRenameOperations: pairs of a source and a target (empty for a
// deletion), each a string of the multi-string value.
std::vector<std::string> PendingOperations() {
  std::vector<std::string> strings;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return strings;
  }
  DWORD size = 0;
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      data.resize(size);
      // Pairs until the empty string that ends the list.
      std::size_t at = 0;
      while (at < data.size() && data[at] != '\0') {
        const std::size_t sourceEnd = data.find('\0', at);
        if (sourceEnd == std::string::npos) break;
        const std::size_t targetEnd = data.find('\0', sourceEnd + 1);
        if (targetEnd == std::string::npos) break;
        strings.push_back(data.substr(at, sourceEnd - at) + "|" + data.substr(sourceEnd + 1, targetEnd - sourceEnd - 1));
        at = targetEnd + 1;
      }
    }
  }
  RegCloseKey(key);
  return strings;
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
  for (const std::string& operation : PendingOperations()) Record("pending " + operation);
  char windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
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
