// Answers the modal boxes a test provokes (message boxes, message dialogs, questions): a
// background thread looks at the dialogs of this process (or of another one, such as a
// program the test started), and presses the named button of each dialog that holds what the
// test named, recording its caption, texts and buttons, so the test's own thread can go on.
//
// A dialog is matched by what it holds, never by its caption alone: two windows of one
// program may share a caption (a program's loading window and its questions may), and a
// watcher that took the wrong one would answer, in the test's name, something the test never
// asked. Only the named button is ever pressed.
//
// A box nobody named is never answered. It fails the test instead, with its texts in the
// message: when it has stood unchanged for half a minute, or when the watcher ends having
// pressed nothing while it still stands. A box of this very process that stands that long
// holds the test's own thread in its modal loop, so the test program is ended (after its texts
// are written to the standard error) rather than left to hang.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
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
  LARGE_INTEGER answeredAt = {};     // and its button was pressed
};

// "Caption": "text" "text" [Button] [Button], for failure messages.
std::string Describe(const SeenDialog& dialog);

class DialogWatcher {
 public:
  // Watches the dialogs of `process` (0: this one) that hold a visible, enabled button
  // captioned `answer` ("&No" and "No" name the same button), have the caption `caption`
  // (empty: any) and a static text containing `text` (empty: any), and presses that button.
  explicit DialogWatcher(std::string answer, DWORD process = 0, std::string caption = "", std::string text = "");
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  // The dialogs answered so far, in order.
  std::vector<SeenDialog> Seen() const;

  // Returns once the watcher has gone over every dialog standing at the call, pressing the
  // named button of any it wanted: a box not answered by then is one it will not answer.
  void WaitForALook() const;

 private:
  // A box not named, since when it has shown what it shows.
  struct Standing {
    SeenDialog content;
    DWORD since = 0;
    bool reported = false;
  };

  void Watch();
  bool Wanted(const SeenDialog& dialog, HWND namedButton) const;
  void Answer(HWND dialog);
  void Track(std::map<HWND, Standing>& standing, HWND dialog, const SeenDialog& content);
  void ReportStuck(Standing& box);
  void NoteBoxesLeftStanding();

  std::string answer_;
  DWORD process_;
  std::string caption_;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> looks_{0};  // whole passes over the dialogs so far
  mutable std::mutex mutex_;
  std::vector<SeenDialog> seen_;
  std::vector<std::string> unanswered_;  // the boxes nobody named that fail the test
  std::map<HWND, Standing> unnamed_;     // used by the watching thread only
  std::thread thread_;
};

}  // namespace testing_support
