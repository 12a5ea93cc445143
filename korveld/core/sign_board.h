// What the service knows about the signs and the line, for GET /api/status and the page: the
// result of the last action for each sign, and how the line did the last time it was used.
#pragma once

#include <mutex>
#include <string>

#include "action_answer.h"

namespace korveld {

class SignBoard {
 public:
  explicit SignBoard(std::string port) : port_(std::move(port)) {}

  // Records an action's outcome at `when` (the local time, "YYYY-MM-DD HH:MM:SS").
  void Record(const char* action, const ActionOutcome& outcome, const std::string& when);

  // {"port": ..., "last": "ok" | "cannot be opened" | "held by another program" |
  //  "server not known" | "failed" | "not used yet", "detail": ...} and, per sign 1 to 6,
  //  {"result": ..., "action": ..., "at": ..., "answer": ...} or null before its first action.
  std::string LineJson(bool open, std::size_t waiting) const;
  std::string SignsJson() const;

 private:
  struct SignState {
    std::string result, action, at, answer;
  };

  const std::string port_;
  mutable std::mutex mutex_;
  SignState signs_[6];
  std::string lastLine_ = "not used yet";
  std::string lastDetail_;
};

}  // namespace korveld
