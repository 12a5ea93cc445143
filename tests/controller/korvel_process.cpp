/*
 * Starts a copy of Korvel.exe in a scratch folder, with an optional Korvel.INI, and finds its
 * visible TForm1 window, editor and Transfer button. StartTransfer types a message and clicks
 * Transfer. End closes or terminates the process and deletes the folder; the destructor and a
 * failing constructor both call it.
 */
#include "korvel_process.h"

#include <richedit.h>

#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "../support/build_tree_file.h"
#include "../support/window_text.h"

namespace testing_support {
namespace {

// found stays null until FindMainWindow meets a visible TForm1 window of the process.
struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Returning TRUE keeps EnumWindows going; FALSE stops it at the first match.
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  if (WindowClassName(window) != "TForm1") return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectChildren(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// The first control inside `parent`, at any depth, of class `windowClass` and, when `text` is
// not empty, with that text.
HWND FindControl(HWND parent, const std::string& windowClass, const std::string& text) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    const bool ofClass = lstrcmpiA(WindowClassName(child).c_str(), windowClass.c_str()) == 0;
    if (ofClass && (text.empty() || WindowText(child) == text)) return child;
  }
  return nullptr;
}

std::string NewScratchFolder() {
  char temp[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof temp, temp);
  // A length above MAX_PATH means the path did not fit the buffer.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder in the prefix");
  // The process id keeps concurrent test processes apart; a leftover folder with the same id makes
  // CreateDirectoryA fail.
  const std::string folder = std::string(temp) + "korvel-test-" + std::to_string(GetCurrentProcessId());
  if (!CreateDirectoryA(folder.c_str(), nullptr)) throw std::runtime_error("cannot create " + folder);
  return folder;
}

}  // namespace

KorvelProcess::KorvelProcess(const char* settings) : folder_(NewScratchFolder()) {
  try {
    const std::string program = folder_ + "\\Korvel.exe";
    if (!CopyFileA(BuildTreeFile(KORVEL_EXE).c_str(), program.c_str(), TRUE)) {
      throw std::runtime_error("cannot copy Korvel.exe into " + folder_);
    }
    if (settings) {
      std::ofstream out(folder_ + "\\Korvel.INI", std::ios::binary | std::ios::trunc);
      out << settings;
      if (!out.flush()) throw std::runtime_error("cannot write Korvel.INI in " + folder_);
    }
    // Under Wine the first program that needs the desktop starts its process; this one asks
    // first, so that the desktop does not end with Korvel.
    GetDesktopWindow();
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &startup,
                        &process_)) {
      // Clearing the struct keeps End from closing or waiting on handles that were never opened.
      process_ = {};
      throw std::runtime_error("cannot start " + program);
    }
    // Up to 20 s for input idle, then up to 20 s more of polling every 50 ms for the window.
    WaitForInputIdle(process_.hProcess, 20000);
    WindowSearch search{process_.dwProcessId, nullptr};
    const DWORD start = GetTickCount();
    for (;;) {
      EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
      if (search.found || GetTickCount() - start > 20000) break;
      Sleep(50);
    }
    mainWindow_ = search.found;
    if (!mainWindow_) throw std::runtime_error("Korvel.exe showed no main window");
    editor_ = FindControl(mainWindow_, RICHEDIT_CLASSA, "");
    transfer_ = FindControl(mainWindow_, "Button", "Transfer");
    if (!editor_ || !transfer_) throw std::runtime_error("Korvel.exe's main window has no editor or Transfer button");
  } catch (...) {
    End();
    throw;
  }
}

KorvelProcess::~KorvelProcess() { End(); }

void KorvelProcess::End() {
  if (process_.hProcess) {
    if (mainWindow_) PostMessageA(mainWindow_, WM_CLOSE, 0, 0);
    // WM_CLOSE lets Korvel end by itself; after 10 s it is terminated, then awaited up to 5 s
    // more.
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    process_ = {};
  }
  // Runs even without a process, so a folder made before a failed copy is still removed.
  RemoveFolder();
}

void KorvelProcess::RemoveFolder() const {
  for (const char* name : {"\\Korvel.exe", "\\Korvel.INI"}) DeleteFileA((folder_ + name).c_str());
  RemoveDirectoryA(folder_.c_str());
}

void KorvelProcess::StartTransfer(const std::string& text) const {
  // SendMessage returns once the editor holds the text; the click is posted, so this returns
  // before the transfer runs.
  SendMessageA(editor_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PostMessageA(transfer_, BM_CLICK, 0, 0);
}

}  // namespace testing_support
