#include "line_queue.h"

namespace korveld {

LineQueue::LineQueue(std::size_t mostWaiting) : mostWaiting_(mostWaiting), worker_([this] { Work(); }) {}

LineQueue::~LineQueue() { Close(); }

void LineQueue::Close() {
  std::deque<Action> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    dropped.swap(waiting_);
  }
  changed_.notify_all();
  dropped.clear();  // outside the lock: what an action holds may be released now
  std::lock_guard<std::mutex> joining(joinMutex_);
  if (worker_.joinable()) worker_.join();
}

bool LineQueue::Submit(Action action) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || waiting_.size() >= mostWaiting_) return false;
    waiting_.push_back(std::move(action));
  }
  changed_.notify_all();
  return true;
}

std::size_t LineQueue::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size();
}

bool LineQueue::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void LineQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Action action = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      action();
    } catch (...) {
      // An action answers its own caller; one that failed to must not stop the line.
    }
    lock.lock();
    busy_ = false;
  }
}

}  // namespace korveld
