/*
 * Drives the line. run_line_loop alternates between writing replies that have come due and waiting
 * in ppoll for input, another client or the next due time. Each read chunk goes to
 * Simulator::receive, and the replies it schedules are merged into a deque kept in due order. Each
 * written reply is reported back through reply_sent. ppoll waits with wait_mask as the signal
 * mask, and stop is checked at the top of each pass. wait_for_connection waits the same way on a
 * listening socket until a client is accepted.
 */
#include "line_loop.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace signsim {
namespace {

constexpr std::size_t kReadChunk = 4096;

// A connection that the other end closed or reset.
bool ended_by_peer(int error) { return error == EPIPE || error == ECONNRESET; }

// The error of a failed write, or 0 once every byte is written.
int write_all(int fd, const std::string& bytes, std::string* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // An interrupted write is retried from the same offset; a partial write advances done.
      if (errno == EINTR) continue;
      *error = std::string("write: ") + std::strerror(errno);
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::int64_t monotonic_us() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are scaled to microseconds and nanoseconds divided down, so 2 s and 500000 ns give
  // 2000500.
  return std::int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

LoopEnd run_line_loop(int fd, Simulator& simulator, const sigset_t& wait_mask,
                      const volatile std::sig_atomic_t& stop, std::size_t hang_up_after, std::string* error,
                      int others_fd, const std::function<void()>& refuse) {
  std::deque<ScheduledReply> pending;  // kept in due order
  std::string buffer(kReadChunk, '\0');
  std::size_t received = 0;

  while (!stop) {
    std::int64_t now = monotonic_us();
    // Every reply already due is written in order before waiting again; a failed write ends the
    // loop, as Closed when the peer went away.
    while (!pending.empty() && pending.front().due_us <= now) {
      if (const int failed = write_all(fd, pending.front().bytes, error)) {
        return ended_by_peer(failed) ? LoopEnd::Closed : LoopEnd::Failed;
      }
      // Reports the time the write finished, not the due time.
      simulator.reply_sent(pending.front().bytes, monotonic_us());
      pending.pop_front();
    }

    timespec timeout{};
    const timespec* timeout_ptr = nullptr;
    // With nothing pending the timeout stays null, and ppoll waits only for input or a signal.
    // Otherwise it waits until the earliest due reply, and wait_us is positive because everything
    // due by now was written above.
    if (!pending.empty()) {
      const std::int64_t wait_us = pending.front().due_us - now;
      timeout.tv_sec = static_cast<time_t>(wait_us / 1000000);
      // For example, wait_us of 1500000 gives 1 s and 500000000 ns.
      timeout.tv_nsec = static_cast<long>(wait_us % 1000000) * 1000;
      timeout_ptr = &timeout;
    }

    pollfd watched[2] = {{fd, POLLIN, 0}, {others_fd, POLLIN, 0}};
    // A negative others_fd is left out of the poll set by passing a count of 1.
    const int ready = ppoll(watched, others_fd >= 0 ? 2 : 1, timeout_ptr, &wait_mask);
    const pollfd& line = watched[0];
    if (ready < 0) {
      if (errno == EINTR) continue;
      *error = std::string("poll: ") + std::strerror(errno);
      return LoopEnd::Failed;
    }
    // A timeout loops back to write the reply that has come due.
    if (ready == 0) continue;
    // Another client is handed to refuse without leaving the current line; input on the line is
    // still handled in the same pass.
    if (others_fd >= 0 && (watched[1].revents & POLLIN) && refuse) refuse();

    if (line.revents & POLLIN) {
      // Up to the byte after which the line is cut, and no further.
      const std::size_t wanted =
          hang_up_after ? std::min(buffer.size(), hang_up_after - received) : buffer.size();
      // With hang_up_after set, no more is read than the bytes left before the cut: with a
      // 4096-byte buffer, a limit of 10 and 7 already received, at most 3 are read.
      const ssize_t n = read(fd, buffer.data(), wanted);
      if (n < 0) {
        // EAGAIN is passed over for a descriptor that was reported readable but had nothing to
        // read.
        if (errno == EINTR || errno == EAGAIN) continue;
        *error = std::string("read: ") + std::strerror(errno);
        return ended_by_peer(errno) ? LoopEnd::Closed : LoopEnd::Failed;
      }
      if (n == 0) {
        *error = "the line was closed";
        return LoopEnd::Closed;
      }
      now = monotonic_us();
      received += static_cast<std::size_t>(n);
      std::vector<ScheduledReply> replies =
          simulator.receive(std::string_view(buffer.data(), static_cast<std::size_t>(n)), now);
      // The chunk that reaches the limit still goes to the simulator, but its replies are dropped
      // and nothing pending is written.
      if (hang_up_after && received >= hang_up_after) return LoopEnd::HangUp;
      for (ScheduledReply& reply : replies) {
        // upper_bound puts a new reply after any pending reply with the same due time, so replies
        // due together keep the order they were scheduled in.
        const auto later = std::upper_bound(
            pending.begin(), pending.end(), reply.due_us,
            [](std::int64_t due, const ScheduledReply& r) { return due < r.due_us; });
        pending.insert(later, std::move(reply));
      }
      continue;
    }
    // Hang-up or error ends the loop only when no input was readable in this pass; readable input
    // is read first.
    if (line.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      *error = "the line hung up";
      return LoopEnd::Failed;
    }
  }
  return LoopEnd::Stopped;
}

int wait_for_connection(int listen_fd, const sigset_t& wait_mask, const volatile std::sig_atomic_t& stop,
                        std::string* error) {
  while (!stop) {
    pollfd listening{listen_fd, POLLIN, 0};
    const int ready = ppoll(&listening, 1, nullptr, &wait_mask);
    if (ready < 0) {
      if (errno == EINTR) continue;
      *error = std::string("poll: ") + std::strerror(errno);
      return -1;
    }
    // No peer address is needed; SOCK_CLOEXEC closes the connection in any program this process
    // executes.
    const int connection = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) return connection;
    // A connection given up before it was taken is no failure of the listener.
    if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
    *error = std::string("accept: ") + std::strerror(errno);
    return -1;
  }
  // A stop was requested before a client arrived; error is left unset.
  return -1;
}

}  // namespace signsim
