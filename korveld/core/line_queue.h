// One action on the line at a time: actions wait in the order they came, in a short queue, for
// the one worker that holds the line. Every action is bounded (korvelsend's waits), so the
// queue always moves on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korveld {

class LineQueue {
 public:
  using Action = std::function<void()>;

  // At most `mostWaiting` actions wait behind the one on the line.
  explicit LineQueue(std::size_t mostWaiting);
  // Close()s the queue.
  ~LineQueue();
  LineQueue(const LineQueue&) = delete;
  LineQueue& operator=(const LineQueue&) = delete;

  // Queues the action; false when the queue is full (the action is not taken).
  bool Submit(Action action);

  // Takes no more actions, drops those still waiting unrun, and returns once the action on
  // the line (if any) has ended. Harmless to repeat.
  void Close();

  // How many wait, and whether an action is on the line now.
  std::size_t Waiting() const;
  bool Busy() const;

 private:
  void Work();

  const std::size_t mostWaiting_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Action> waiting_;
  bool busy_ = false;
  bool stopping_ = false;
  std::mutex joinMutex_;
  std::thread worker_;
};

}  // namespace korveld
