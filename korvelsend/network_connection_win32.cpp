#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <memory>

#include "network_connection.h"
#include "network_timeouts.h"
#include "server_refusal.h"
#include "system_message_win32.h"

namespace korvelsend {
namespace {

using signlink::SystemMessage;

// The option that bounds a connection's retransmissions, in seconds (Windows Vista on).
const int kTcpMaxRetransmissionTime = 5;

SOCKET Handle(std::intptr_t socket) { return static_cast<SOCKET>(socket); }

// Winsock is started once for the program and left running until it ends.
bool WinsockStarted(std::string* reason) {
  static const int status = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (status != 0) *reason = SystemMessage(static_cast<DWORD>(status));
  return status == 0;
}

timeval Timeval(int milliseconds) {
  timeval bound;
  bound.tv_sec = milliseconds / 1000;
  bound.tv_usec = (milliseconds % 1000) * 1000;
  return bound;
}

// Waits at most `timeoutMs` for the socket to be writable (or, with `readable`, readable);
// a failed connect shows in the exception set. 1 ready, 0 on a time-out, -1 failed.
int WaitFor(SOCKET socket, bool readable, int timeoutMs) {
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(socket, &ready);
  FD_SET(socket, &failed);
  timeval bound = Timeval(timeoutMs);
  const int count = select(0, readable ? &ready : nullptr, readable ? nullptr : &ready, &failed, &bound);
  if (count == SOCKET_ERROR || FD_ISSET(socket, &failed)) return -1;
  return count == 0 ? 0 : 1;
}

DWORD PendingError(SOCKET socket) {
  int failure = 0;
  int length = sizeof failure;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) != 0) {
    return static_cast<DWORD>(WSAGetLastError());
  }
  return static_cast<DWORD>(failure);
}

SOCKET ConnectTo(const addrinfo& address, std::string* why) {
  const SOCKET socket = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
  if (socket == INVALID_SOCKET) {
    *why = SystemMessage(static_cast<DWORD>(WSAGetLastError()));
    return INVALID_SOCKET;
  }
  u_long nonBlocking = 1;
  ioctlsocket(socket, FIONBIO, &nonBlocking);
  if (connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) == SOCKET_ERROR &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    *why = SystemMessage(static_cast<DWORD>(WSAGetLastError()));
    closesocket(socket);
    return INVALID_SOCKET;
  }
  const int connected = WaitFor(socket, false, kConnectTimeoutMs);
  const DWORD failure = connected == 0 ? 0 : PendingError(socket);
  if (connected <= 0 || failure != 0) {
    *why = connected == 0 ? "no answer within " + std::to_string(kConnectTimeoutMs / 1000) + " s"
                          : SystemMessage(failure ? failure : static_cast<DWORD>(WSAECONNREFUSED));
    closesocket(socket);
    return INVALID_SOCKET;
  }
  // Each byte leaves when it is written: the sign's pacing is the sender's, not the stack's.
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  // A server that vanishes without a word fails the connection after a bounded time of
  // retransmissions, where the system offers the bound.
  const DWORD maxRetransmissionSeconds = kUnacknowledgedMs / 1000;
  setsockopt(socket, IPPROTO_TCP, kTcpMaxRetransmissionTime, reinterpret_cast<const char*>(&maxRetransmissionSeconds),
             sizeof maxRetransmissionSeconds);
  return socket;
}

// Whether the server has closed its side: readable, and nothing to read.
bool ClosedByServer(SOCKET socket) {
  if (WaitFor(socket, true, 0) == 0) return false;
  char byte;
  return recv(socket, &byte, 1, MSG_PEEK) == 0;
}

bool NameUnknown(int status) {
  return status == WSAHOST_NOT_FOUND || status == WSATRY_AGAIN || status == WSANO_RECOVERY || status == WSANO_DATA;
}

}  // namespace

NetworkConnection::~NetworkConnection() { Close(); }

LineOpen NetworkConnection::Open(const NetworkPort& port, std::string* reason) {
  Close();
  error_.clear();
  if (!WinsockStarted(reason)) return LineOpen::CannotOpen;
  addrinfo hints;
  ZeroMemory(&hints, sizeof hints);
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(port.host.c_str(), port.service.c_str(), &hints, &found);
  if (status != 0) {
    *reason = SystemMessage(static_cast<DWORD>(status));
    return NameUnknown(status) ? LineOpen::UnknownServer : LineOpen::CannotOpen;
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  std::string why = "no address";
  for (const addrinfo* address = found; address; address = address->ai_next) {
    const SOCKET socket = ConnectTo(*address, &why);
    if (socket != INVALID_SOCKET) {
      socket_ = static_cast<std::intptr_t>(socket);
      return TurnedAway(reason);
    }
  }
  *reason = why;
  return LineOpen::CannotOpen;
}

// The server has a moment to turn the connection away; what it says meanwhile is its words, or
// (when it then keeps the connection) stray bytes that no command asked for, dropped.
LineOpen NetworkConnection::TurnedAway(std::string* reason) {
  const SOCKET socket = Handle(socket_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnedAwayMs);
  std::string words;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || WaitFor(socket, true, static_cast<int>(left.count())) == 0) return LineOpen::Opened;
    char chunk[64];
    const int got = recv(socket, chunk, sizeof chunk, 0);
    if (got > 0) {
      if (words.size() < kMostRefusalBytes) words.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
    *reason = ServerRefusalReason(words);
    Close();
    return LineOpen::Busy;
  }
}

bool NetworkConnection::Failed(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

bool NetworkConnection::WriteByte(unsigned char value) {
  if (socket_ < 0) return Failed("the connection is not open");
  const SOCKET socket = Handle(socket_);
  const char byte = static_cast<char>(value);
  for (;;) {
    if (send(socket, &byte, 1, 0) == 1) return true;
    const int failure = WSAGetLastError();
    if (failure != WSAEWOULDBLOCK) return Failed(SystemMessage(static_cast<DWORD>(failure)));
    const int ready = WaitFor(socket, false, kWriteTimeoutMs);
    if (ready == 0) return Failed("the server took no byte for a second");
    if (ready < 0) return Failed(SystemMessage(PendingError(socket)));
  }
}

int NetworkConnection::ReadByteBy(std::chrono::steady_clock::time_point deadline, unsigned char* target) {
  if (socket_ < 0) {
    Failed("the connection is not open");
    return -1;
  }
  const SOCKET socket = Handle(socket_);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const int ready = WaitFor(socket, true, left.count() > 0 ? static_cast<int>(left.count()) : 0);
  if (ready == 0) return 0;
  char byte = 0;
  const int got = recv(socket, &byte, 1, 0);
  if (got == 1) {
    *target = static_cast<unsigned char>(byte);
    return 1;
  }
  if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return 0;
  Failed(got == 0 ? "the server closed the connection" : SystemMessage(static_cast<DWORD>(WSAGetLastError())));
  return -1;
}

void NetworkConnection::DiscardInput() {
  if (socket_ < 0) return;
  char chunk[256];
  while (WaitFor(Handle(socket_), true, 0) > 0 && recv(Handle(socket_), chunk, sizeof chunk, 0) > 0) {
  }
}

// Windows cannot tell how much the server has acknowledged: the close lingers a bounded time
// for the last bytes to leave, and a server that vanished shows only in a missing answer.
bool NetworkConnection::Close() {
  if (socket_ < 0) return true;
  const SOCKET socket = Handle(socket_);
  socket_ = -1;
  const DWORD failure = PendingError(socket);
  if (failure != 0) Failed(SystemMessage(failure));
  // A server that has closed its side takes nothing more: no lingering for it.
  if (failure == 0 && ClosedByServer(socket)) {
    Failed("the server closed the connection");
    closesocket(socket);
    return false;
  }
  u_long nonBlocking = 0;
  ioctlsocket(socket, FIONBIO, &nonBlocking);
  linger lingering;
  lingering.l_onoff = 1;
  lingering.l_linger = static_cast<u_short>(kDeliveryTimeoutMs / 1000);
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lingering), sizeof lingering);
  closesocket(socket);
  return failure == 0;
}

}  // namespace korvelsend
