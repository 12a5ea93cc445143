// The Windows test's view of the simulated signs that tests/support/with-signsim started on
// the Wine prefix's COM ports or behind network serial servers: what each one received, and
// how it should answer.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct SignFrame {
  std::string status;   // ok, badsum, malformed
  std::string kind;     // message, clock, hourformat, timezone, resetid, unknown
  std::string address;  // frame address, or the new ID of a reset
  std::string body;     // raw bytes
};

class SimulatedSign {
 public:
  // The simulator attached to COM`port`; throws when there is none.
  explicit SimulatedSign(int port);
  // The simulator behind the network serial server with-signsim --network `name` started;
  // throws when there is none.
  static SimulatedSign BehindServer(const std::string& name);

  // How a sender reaches the network sign: "socket://127.0.0.1:PORT".
  std::string NetworkPortName() const;

  // How the sign answers a time-zone command from now on: "ack", "silent", "nak",
  // "garbage", "late <ms>", "raw <hex>".
  void SetReply(const std::string& mode) const;

  // Forget everything received so far; the queries below only see later bytes.
  void StartRecording();

  // Bytes received since StartRecording, waiting up to timeoutMs for at least `count`.
  std::string WaitForBytes(std::size_t count, int timeoutMs = 5000) const;
  std::string ReceivedBytes() const { return WaitForBytes(0, 0); }

  // Waits until every byte sent so far has arrived, so that what was not received never will
  // be: the test itself puts a marker on the line behind them and waits for it. WaitForBytes
  // and ReceivedBytes never show the marker. The port must be free (a COM port's sign only).
  void SettleLine() const;

  // Complete frames received since StartRecording, waiting up to timeoutMs for `count`.
  std::vector<SignFrame> WaitForFrames(std::size_t count, int timeoutMs = 5000) const;

  // Reply bytes the sign has written since StartRecording, waiting up to timeoutMs for at
  // least `count`.
  std::string WaitForReplyBytes(std::size_t count, int timeoutMs = 5000) const;

  // Microsecond time stamps of the bytes received since StartRecording.
  std::vector<long long> ByteTimes() const;

 private:
  // The sign whose files are named sign-`tag`.*; `port` is its COM port number, 0 for none.
  SimulatedSign(const std::string& tag, int port);

  std::vector<std::string> LogLinesSinceMark() const;
  // The bytes of the log lines of one kind since the mark, markers included.
  std::string RawBytes(const char* kind) const;
  // The bytes of the log lines of one kind ("B" received, "R" replied) since the mark.
  std::string WaitForLoggedBytes(const char* kind, std::size_t count, int timeoutMs) const;

  int port_;
  std::string logPath_;
  std::string controlPath_;
  std::string addressPath_;
  std::size_t mark_ = 0;  // log length at StartRecording
};

// Bytes as readable text for failure messages: printable ASCII as is, others as <XX>.
std::string Printable(const std::string& bytes);

}  // namespace testing_support
