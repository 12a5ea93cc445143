// The bounded wait of every POSIX line: a descriptor stays non-blocking, and each write or read
// first waits here, for at most its time-out.
#pragma once

#include <errno.h>
#include <poll.h>

namespace signlink {

// Waits at most `timeoutMs` for `events` on `fd`, through interruptions: the events that came
// (POLLHUP and POLLERR among them), 0 on a time-out, -1 when the wait itself failed (errno
// says why).
inline int WaitForEvents(int fd, short events, int timeoutMs) {
  pollfd wanted{fd, events, 0};
  int ready;
  do {
    ready = poll(&wanted, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 ? wanted.revents : ready;
}

}  // namespace signlink
