// Answers the modal boxes a test provokes (message boxes, message dialogs): a background
// thread finds each dialog of this process (or of another one, such as a program the test
// started), records its caption, texts and buttons, and presses the first button, so the
// test's own thread can go on.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct SeenDialog {
  std::string caption;
  std::vector<std::string> texts;    // static texts, in window order
  std::vector<std::string> buttons;  // button captions, in window order
  LARGE_INTEGER seenAt = {};         // performance-counter time it was found
  LARGE_INTEGER answeredAt = {};     // and its button was pressed (zero: none to press)
};

class DialogWatcher {
 public:
  // Presses the button with caption `answer` ("&No"), or the first button when empty.
  // Watches the dialogs of `process` (0: this one) whose caption is `caption` (empty: any).
  explicit DialogWatcher(std::string answer = "", DWORD process = 0, std::string caption = "");
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  std::vector<SeenDialog> Seen() const;

 private:
  void Watch();

  std::string answer_;
  DWORD process_;
  std::string caption_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SeenDialog> seen_;
  std::thread thread_;
};

}  // namespace testing_support
