/*
 * Carries the network connection on Linux over one non-blocking TCP socket kept in socket_. Open
 * resolves the name, tries each address in turn with a bounded connect, and then gives the server
 * a short window to refuse before it calls the line opened. WriteByte and ReadByteBy each wait on
 * the descriptor with poll for a bounded time. After opening, each failure keeps only the first
 * reason in error_, for Error(). Close waits for the kernel's count of unacknowledged bytes to
 * reach zero before it closes the descriptor, and Open and the destructor both call it.
 */
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "network_connection.h"
#include "network_timeouts.h"
#include "server_refusal.h"
#include "poll_wait_posix.h"

namespace korvelsend {
namespace {

int Descriptor(std::intptr_t socket) { return static_cast<int>(socket); }

// Connects a non-blocking socket to one address within the bound; the socket, or -1 with
// the reason in `why`.
int ConnectTo(const addrinfo& address, std::string* why) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  // A non-blocking connect normally stops with EINPROGRESS, so only other errors fail at once; the
  // outcome is read from SO_ERROR once the socket turns writable.
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS) {
    *why = std::strerror(errno);
    close(fd);
    return -1;
  }
  const int ready = signlink::WaitForEvents(fd, POLLOUT, kConnectTimeoutMs);
  if (ready <= 0) {
    *why = ready == 0 ? "no answer within " + std::to_string(kConnectTimeoutMs / 1000) + " s" : std::strerror(errno);
    close(fd);
    return -1;
  }
  int failure = 0;
  socklen_t length = sizeof failure;
  // If getsockopt itself fails, its errno stands in as the connect failure.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) failure = errno;
  if (failure != 0) {
    *why = std::strerror(failure);
    close(fd);
    return -1;
  }
  // Each byte leaves when it is written: the sign's pacing is the sender's, not the stack's.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A server that vanishes without a word (cable pulled, power lost) fails the connection
  // once bytes have gone unacknowledged this long, instead of after many minutes.
  const unsigned int unacknowledgedMs = kUnacknowledgedMs;
  // TCP_USER_TIMEOUT takes its milliseconds as an unsigned int, hence the copy into that type.
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
  return fd;
}

bool NameUnknown(int status) {
  // EAI_AGAIN, a temporary failure of the resolver, is reported as an unknown server too, the same
  // as a name that does not exist.
  return status == EAI_NONAME || status == EAI_AGAIN || status == EAI_FAIL
#ifdef EAI_NODATA
         || status == EAI_NODATA
#endif
      ;
}

}  // namespace

NetworkConnection::~NetworkConnection() { Close(); }

LineOpen NetworkConnection::Open(const NetworkPort& port, std::string* reason) {
  // Any earlier connection is closed first, so a second Open replaces it.
  Close();
  error_.clear();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(port.host.c_str(), port.service.c_str(), &hints, &found);
  if (status != 0) {
    *reason = status == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(status);
    return NameUnknown(status) ? LineOpen::UnknownServer : LineOpen::CannotOpen;
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  // Each failed address overwrites why, so the reason given is that of the last address tried; "no
  // address" stays only when the list is empty.
  std::string why = "no address";
  for (const addrinfo* address = found; address; address = address->ai_next) {
    const int fd = ConnectTo(*address, &why);
    if (fd >= 0) {
      socket_ = fd;
      return TurnedAway(reason);
    }
  }
  *reason = why;
  return LineOpen::CannotOpen;
}

// The server has a moment to turn the connection away; what it says meanwhile is its words, or
// (when it then keeps the connection) stray bytes that no command asked for, dropped.
LineOpen NetworkConnection::TurnedAway(std::string* reason) {
  const int fd = Descriptor(socket_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnedAwayMs);
  std::string words;
  for (;;) {
    // Rounded up, so 0.4 ms left still waits 1 ms instead of ending the window early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return LineOpen::Opened;
    const int ready = signlink::WaitForEvents(fd, POLLIN, static_cast<int>(left.count()));
    // No byte within the window means the server kept the connection.
    if (ready <= 0) return LineOpen::Opened;
    char chunk[64];
    const ssize_t got = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) {
      // Bytes are appended only while fewer than kMostRefusalBytes are held, so the kept text can
      // pass that bound by up to one chunk: at 190 bytes, a 64-byte chunk makes 254.
      if (words.size() < kMostRefusalBytes) words.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    *reason = ServerRefusalReason(words);
    Close();
    return LineOpen::Busy;
  }
}

bool NetworkConnection::Failed(const std::string& why) {
  // Only the first reason is kept, so a later failure, for example in Close, cannot hide the one
  // that ended the run.
  if (error_.empty()) error_ = why;
  return false;
}

bool NetworkConnection::WriteByte(unsigned char value) {
  if (socket_ < 0) return Failed("the connection is not open");
  const int fd = Descriptor(socket_);
  for (;;) {
    // MSG_NOSIGNAL makes a write to a connection the server has closed fail with EPIPE instead of
    // raising SIGPIPE.
    const ssize_t sent = send(fd, &value, 1, MSG_NOSIGNAL);
    if (sent == 1) return true;
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The send buffer is full: wait up to kWriteTimeoutMs for room, then try the same byte
      // again.
      const int ready = signlink::WaitForEvents(fd, POLLOUT, kWriteTimeoutMs);
      if (ready <= 0) return Failed(ready == 0 ? "the server took no byte for a second" : std::strerror(errno));
      continue;
    }
    return Failed(sent < 0 ? std::strerror(errno) : "the byte did not go out");
  }
}

int NetworkConnection::ReadByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target) {
  if (socket_ < 0) {
    Failed("the connection is not open");
    return -1;
  }
  const int fd = Descriptor(socket_);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A deadline already passed polls with 0, a single check for a byte that has already arrived.
  const int ready = signlink::WaitForEvents(fd, POLLIN, left.count() > 0 ? static_cast<int>(left.count()) : 0);
  if (ready < 0) {
    Failed(std::strerror(errno));
    return -1;
  }
  if (ready == 0) return 0;
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = recv(fd, &byte, 1, 0);
  } while (got < 0 && errno == EINTR);
  if (got == 1) {
    *target = byte;
    return 1;
  }
  // Poll can report the socket readable with nothing to take; that counts as no byte yet.
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  Failed(got == 0 ? "the server closed the connection" : std::strerror(errno));
  return -1;
}

void NetworkConnection::DiscardInput() {
  if (socket_ < 0) return;
  char chunk[256];
  // MSG_DONTWAIT returns at once when nothing is queued, which ends the loop; a recv of 0 or an
  // error ends it as well.
  while (recv(Descriptor(socket_), chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
  }
}

bool NetworkConnection::Close() {
  if (socket_ < 0) return true;
  const int fd = Descriptor(socket_);
  // socket_ is cleared before the wait, so the connection counts as closed however the wait ends,
  // and a later Close returns true at once.
  socket_ = -1;
  // The kernel counts the bytes the server has not yet acknowledged.
  bool delivered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeliveryTimeoutMs);
  for (;;) {
    int unacknowledged = 0;
    int failure = 0;
    socklen_t length = sizeof failure;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure != 0) {
      Failed(std::strerror(failure));
      break;
    }
    // SIOCOUTQ gives the bytes still in the send queue that are not yet acknowledged; if the ioctl
    // fails, the bytes are taken as delivered.
    if (ioctl(fd, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0) {
      delivered = true;
      break;
    }
    // A server that has closed its side will take nothing more: no use waiting for it.
    if (signlink::WaitForEvents(fd, POLLRDHUP, 0) & (POLLRDHUP | POLLHUP | POLLERR)) {
      Failed("the server closed the connection");
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Failed("the server did not take the last bytes within " + std::to_string(kDeliveryTimeoutMs / 1000) + " s");
      break;
    }
    // Checking every 10 ms, the 3000 ms bound allows about 300 checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(fd);
  return delivered;
}

}  // namespace korvelsend
