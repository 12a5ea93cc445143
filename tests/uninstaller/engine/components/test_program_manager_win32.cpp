/*
 * Serves DDE conversations on a thread of its own. The constructor points the global `current` at
 * the instance and starts a thread that registers a window class, creates a hidden top-level
 * window and signals `ready_`, and it waits for that signal. The static window procedure gets no
 * instance pointer, so it routes each DDE message through `current` to Initiate, Request or
 * Execute. Those run on the server thread and add to the recorded requests, commands and
 * conversation count under `mutex_`, which the accessors take to copy them out. The destructor
 * closes the window so the message loop ends, waits for the thread and clears `current`.
 */
#include "test_program_manager_win32.h"

#include <dde.h>

#include <cstring>

#include "text/log_text.h"

namespace dellwyn {

namespace {

const char kWindowClass[] = "DellwynTestProgramManager";
// The only way the static window procedure reaches the instance: set by the constructor before the
// thread starts, cleared by the destructor, and overwritten by any second instance.
TestProgramManager* current = nullptr;

bool SameName(const std::string& a, const std::string& b) { return FoldedCopy(a) == FoldedCopy(b); }

// Atom names are at most 255 characters, so the 256-byte buffer holds any of them with its zero; a
// zero atom or a failed lookup gives an empty string, which Initiate takes as "any name".
std::string AtomName(ATOM atom) {
  char name[256] = {};
  if (atom == 0 || GlobalGetAtomNameA(atom, name, sizeof name) == 0) return std::string();
  return name;
}

// A WM_DDE_DATA block: the flags word, the format and the bytes.
HGLOBAL DataBlock(const std::string& bytes) {
  // GMEM_DDESHARE because the block is handed to the client's window; the size is the DDEDATA
  // header plus the answer's bytes.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(DDEDATA) + bytes.size());
  if (block == nullptr) return nullptr;
  auto* data = static_cast<DDEDATA*>(GlobalLock(block));
  std::memset(data, 0, sizeof(DDEDATA));
  // fResponse marks the data as the answer to a WM_DDE_REQUEST, and fRelease leaves freeing the
  // block to the client.
  data->fResponse = 1;
  data->fRelease = 1;
  data->cfFormat = CF_TEXT;
  // No terminating zero is added: the client gets exactly the table's bytes.
  std::memcpy(data->Value, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

}  // namespace

// `current` is set before the thread exists so that no message reaches the window before the
// instance is reachable; `ready_` is a manual-reset event, unsignalled until Serve has tried to
// create the window.
TestProgramManager::TestProgramManager(std::map<std::string, std::string> replies) : replies_(std::move(replies)) {
  current = this;
  ready_ = OwnedHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  thread_ = OwnedHandle(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
  // Up to ten seconds for the window; if it never came, Serving() stays false. Without a thread
  // there is nothing to wait for.
  if (thread_) WaitForSingleObject(ready_.get(), 10000);
}

TestProgramManager::~TestProgramManager() {
  // DefWindowProcA answers WM_CLOSE by destroying the window, whose WM_DESTROY posts the quit
  // message that ends Serve's loop and so the thread.
  if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
  if (thread_) WaitForSingleObject(thread_.get(), 10000);
  thread_.Close();
  ready_.Close();
  // Cleared last, so a message still dispatched meanwhile finds the instance; the window procedure
  // ignores DDE messages once it is null.
  current = nullptr;
}

std::vector<std::string> TestProgramManager::Requests() const {
  // The server thread appends to these vectors while a test reads them, so each accessor copies
  // under the same mutex.
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> TestProgramManager::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

int TestProgramManager::Conversations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return conversations_;
}

DWORD WINAPI TestProgramManager::ThreadMain(LPVOID self) {
  static_cast<TestProgramManager*>(self)->Serve();
  return 0;
}

void TestProgramManager::Serve() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  // A top-level window: DDE servers are found by a broadcast that message-only windows miss.
  window_ = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
  // Signalled whether or not the window exists, so a failed creation ends the constructor's wait
  // at once rather than after ten seconds.
  SetEvent(ready_.get());
  if (window_ == nullptr) return;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

// For every DDE message handled here, wParam is the partner's window.
LRESULT CALLBACK TestProgramManager::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TestProgramManager* self = current;
  const HWND client = reinterpret_cast<HWND>(wParam);
  switch (message) {
    case WM_DDE_INITIATE:
      if (self != nullptr) self->Initiate(client, lParam);
      return 0;
    case WM_DDE_REQUEST:
      if (self != nullptr) self->Request(client, lParam);
      return 0;
    case WM_DDE_EXECUTE:
      if (self != nullptr) self->Execute(client, lParam);
      return 0;
    case WM_DDE_TERMINATE:
      // The partner's WM_DDE_TERMINATE is answered with one of its own, which closes the
      // conversation on both sides.
      PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Answers a client that looks for the program manager, or for any service or topic.
void TestProgramManager::Initiate(HWND client, LPARAM names) {
  // The low word is the service atom and the high word the topic atom; an empty name matches
  // anything.
  const std::string service = AtomName(LOWORD(names));
  const std::string topic = AtomName(HIWORD(names));
  if (!service.empty() && !SameName(service, "PROGMAN")) return;
  if (!topic.empty() && !SameName(topic, "PROGMAN")) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++conversations_;
  }
  // Sent, not posted, so the client has the acknowledgement before its WM_DDE_INITIATE broadcast
  // returns; fresh global atoms name the service and topic being answered.
  SendMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_),
               MAKELPARAM(GlobalAddAtomA("PROGMAN"), GlobalAddAtomA("PROGMAN")));
}

void TestProgramManager::Request(HWND client, LPARAM lParam) {
  // A WM_DDE_REQUEST carries the format and the item atom straight in lParam, not packed.
  const UINT format = LOWORD(lParam);
  const ATOM item = HIWORD(lParam);
  const std::string name = AtomName(item);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every request is recorded, answered or not.
    requests_.push_back(name);
  }
  // The first key that matches the item, letter case aside, is answered, and only in CF_TEXT; a
  // failed allocation falls through to the negative acknowledgement.
  for (const auto& [key, bytes] : replies_) {
    if (format != CF_TEXT || !SameName(key, name)) continue;
    const HGLOBAL block = DataBlock(bytes);
    if (block == nullptr) break;
    // The data block and the item atom are packed into one lParam, as WM_DDE_DATA expects.
    PostMessageA(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(window_),
                 PackDDElParam(WM_DDE_DATA, reinterpret_cast<UINT_PTR>(block), item));
    return;
  }
  // A status of zero is a negative acknowledgement: no data for this item or format.
  PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_), PackDDElParam(WM_DDE_ACK, 0, item));
}

void TestProgramManager::Execute(HWND client, LPARAM lParam) {
  // A WM_DDE_EXECUTE carries the command block's handle itself in lParam.
  const HGLOBAL commands = reinterpret_cast<HGLOBAL>(lParam);
  const char* text = static_cast<const char*>(GlobalLock(commands));
  // GlobalSize may be larger than the text, so the recorded command is cut at its first zero byte.
  const std::size_t size = GlobalSize(commands);
  std::string command = text != nullptr ? std::string(text, size) : std::string();
  if (text != nullptr) GlobalUnlock(commands);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command.substr(0, command.find('\0')));
  }
  // 0x8000 is the fAck bit of the acknowledgement's status; the commands handle goes back with it
  // so the client can free the block.
  PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_),
               PackDDElParam(WM_DDE_ACK, 0x8000, reinterpret_cast<UINT_PTR>(commands)));
}

}  // namespace dellwyn
