#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/system/owned_handle_win32.h"

namespace dellwyn {

// A program manager of the tests' own: a thread with a hidden window that serves the DDE
// service "PROGMAN" on the topic "PROGMAN", gives "GROUPS" and each group's text from a
// table, and records every request and every command it is sent.
//
// It speaks the DDE messages itself, one WM_DDE_DATA or WM_DDE_ACK per request as the
// program manager does: against a server built on Wine's DDEML (in this process or another)
// the client got every answer after the first one request late, a request getting no data
// and the next one the answer meant for it. Wine's own program manager, which answers
// "PROGMAN" in every prefix, is built that way and gives no group's text. Being the newest
// top-level window, this one is asked first and wins the conversation over Wine's; tests
// check that it was asked. One at a time per process.
class TestProgramManager {
 public:
  // `replies`: item name (letter case aside) -> the exact bytes of the answer; add the
  // terminating zero where the answer is to have one. Other items get a negative
  // acknowledgement, no data.
  explicit TestProgramManager(std::map<std::string, std::string> replies);
  TestProgramManager(const TestProgramManager&) = delete;
  TestProgramManager& operator=(const TestProgramManager&) = delete;
  ~TestProgramManager();

  // True once the window is there to answer.
  bool Serving() const { return window_ != nullptr; }
  std::vector<std::string> Requests() const;
  std::vector<std::string> Commands() const;
  // How many conversations were opened with it.
  int Conversations() const;

 private:
  static DWORD WINAPI ThreadMain(LPVOID self);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Serve();
  void Initiate(HWND client, LPARAM names);
  void Request(HWND client, LPARAM lParam);
  void Execute(HWND client, LPARAM lParam);

  std::map<std::string, std::string> replies_;
  OwnedHandle ready_;
  OwnedHandle thread_;
  HWND window_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::string> commands_;
  int conversations_ = 0;
};

}  // namespace dellwyn
