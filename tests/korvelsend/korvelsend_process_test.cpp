// The Linux korvelsend, run as a script runs it, against the simulated sign on a
// pseudo-terminal: what the sign receives, byte for byte, and the exit codes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "stopped_line.h"
#include "temp_dir.h"
#include "sender_exit_codes.h"

extern char** environ;

namespace korvelsend {
namespace {

using namespace std::chrono_literals;

using signsim::testing::FromHex;
using signsim::testing::ReadFile;

// A scratch directory of this test, removed with all it holds.
using ScratchDir = signsim::testing::TempDir;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
            const std::string& stdinPath, const std::string& stdoutPath, const std::string& stderrPath) {
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = extraEnvironment;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("TZ=", 0) != 0) environment.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, stdinPath.c_str(), O_RDONLY, 0);
  if (!stdoutPath.empty()) posix_spawn_file_actions_addopen(&files, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!stderrPath.empty()) posix_spawn_file_actions_addopen(&files, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

struct Frame {
  std::string status, kind, address, body;
};

// The bytes one sign's log says it received, and their time stamps.
struct ReceivedBytes {
  std::string bytes;
  std::vector<long long> times;  // one per byte
};

ReceivedBytes ReceivedIn(const std::vector<std::vector<std::string>>& byteLines) {
  ReceivedBytes received;
  for (const auto& fields : byteLines) {
    const std::string bytes = FromHex(fields.size() > 2 ? fields[2] : "");
    received.bytes += bytes;
    received.times.insert(received.times.end(), bytes.size(), std::atoll(fields[1].c_str()));
  }
  return received;
}

// The simulated signs 01..06 on a pty of their own, and korvelsend run against them.
class KorvelsendProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link_ = scratch_.path() + "/sign";
    log_ = scratch_.path() + "/sign.log";
    control_ = scratch_.path() + "/sign.control";
    signsim_ = Spawn({SIGNSIM_BINARY, "--link", link_, "--log", log_, "--control", control_, "--quiet"}, {},
                     "/dev/null", "", "");
    ASSERT_GT(signsim_, 0);
    for (int i = 0; i < 200 && access(link_.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(25ms);
    ASSERT_EQ(access(link_.c_str(), F_OK), 0) << "the simulated sign did not come up";
  }
  void TearDown() override {
    for (const pid_t sign : {signsim_, cutSign_, networkSign_}) {
      if (sign <= 0) continue;
      kill(sign, SIGTERM);
      waitpid(sign, nullptr, 0);
    }
  }

  void SetReply(const std::string& mode) { std::ofstream(control_, std::ios::trunc) << mode << "\n"; }

  // Another simulated sign, on a line of its own that it cuts after `bytes` bytes, as a USB
  // adapter pulled mid-command. Returns the line's path.
  std::string StartCutLine(std::size_t bytes) {
    const std::string link = scratch_.path() + "/cut-sign";
    cutSign_ = Spawn({SIGNSIM_BINARY, "--link", link, "--hang-up-after", std::to_string(bytes), "--quiet"}, {},
                     "/dev/null", "", "");
    for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(25ms);
    EXPECT_EQ(access(link.c_str(), F_OK), 0) << "the simulated sign did not come up";
    return link;
  }

  // Another simulated sign, behind a network serial server listening on the loopback address
  // `address` ("127.0.0.1:0", "[::1]:0": a free port), its log in `log`; `extra` adds options.
  // Returns the port name to send to, "socket://...".
  std::string StartNetworkSign(const std::string& address, const std::string& log,
                               const std::vector<std::string>& extra = {}) {
    const std::string addressFile = scratch_.path() + "/network-sign.address";
    std::vector<std::string> args = {SIGNSIM_BINARY, "--tcp", address, "--address-file", addressFile, "--log", log,
                                     "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    networkSign_ = Spawn(args, {}, "/dev/null", "", "");
    for (int i = 0; i < 200 && access(addressFile.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(25ms);
    std::string name = ReadFile(addressFile);
    EXPECT_FALSE(name.empty()) << "the network sign did not come up on " << address;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  void StopNetworkSign() {
    kill(networkSign_, SIGTERM);
    waitpid(networkSign_, nullptr, 0);
    networkSign_ = -1;
  }

  Outcome Run(const std::vector<std::string>& args, const std::string& tz = "UTC", const std::string& input = "") {
    const std::string in = scratch_.path() + "/stdin", out = scratch_.path() + "/stdout",
                      err = scratch_.path() + "/stderr";
    std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
    std::vector<std::string> all{KORVELSEND_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = Spawn(all, {"TZ=" + tz}, in, out, err);
    Outcome outcome;
    if (pid <= 0) return outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
  }

  // Log lines of one kind ("B" bytes, "F" frames), split at tabs, waiting a little for the
  // sign to have read what the sender wrote.
  std::vector<std::vector<std::string>> LogLines(const std::string& kind, std::size_t atLeast = 0) {
    return LogLinesOf(log_, kind, atLeast);
  }

  static std::vector<std::vector<std::string>> LogLinesOf(const std::string& path, const std::string& kind,
                                                          std::size_t atLeast = 0) {
    std::vector<std::vector<std::string>> lines;
    for (int i = 0; i < 100; ++i) {
      lines.clear();
      std::istringstream log(ReadFile(path));
      std::string line;
      while (std::getline(log, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        if (!fields.empty() && fields[0] == kind) lines.push_back(fields);
      }
      if (lines.size() >= atLeast) break;
      std::this_thread::sleep_for(20ms);
    }
    return lines;
  }

  // The bytes the sign has received, waiting a little for at least `atLeast` (a line each).
  std::string Received(std::size_t atLeast = 0) { return ReceivedIn(LogLines("B", atLeast)).bytes; }

  // Everything the sign has received until now, with nothing still on its way: the test puts
  // a marker on the line behind whatever was sent and waits for the marker to arrive.
  std::string ReceivedUntilNow() {
    static const std::string kMarker = "#end of step#";  // no "<ID": the sign takes no frame in it
    const int line = open(link_.c_str(), O_WRONLY | O_NOCTTY);
    EXPECT_GE(line, 0) << "the test cannot write on the line";
    if (line < 0) return Received();
    EXPECT_EQ(write(line, kMarker.data(), kMarker.size()), static_cast<ssize_t>(kMarker.size()));
    close(line);
    std::string bytes = Received();
    for (int i = 0; i < 250 && bytes.find(kMarker) == std::string::npos; ++i) {
      std::this_thread::sleep_for(20ms);
      bytes = Received();
    }
    const std::size_t marker = bytes.rfind(kMarker);
    EXPECT_NE(marker, std::string::npos) << "the marker did not arrive";
    return marker == std::string::npos ? bytes : bytes.substr(0, marker);
  }

  std::vector<Frame> Frames(std::size_t atLeast) {
    std::vector<Frame> frames;
    for (const auto& f : LogLines("F", atLeast)) {
      frames.push_back({f[2], f[3], f[4], f.size() > 5 ? FromHex(f[5]) : ""});
    }
    return frames;
  }

  ScratchDir scratch_;
  std::string link_, log_, control_;
  pid_t signsim_ = -1;
  pid_t cutSign_ = -1;
  pid_t networkSign_ = -1;
};

const char kMessageFrame[] = "<ID03><L1><PB><FE><MA><WC><FE>A\xC0" "BB4<E>";
const char kClockFrame[] = "<ID00><SS>080303251030000F<E>";
const char kHourFormatFrame[] = "<ID00><FC>037<E>";
const char kZoneFrame[] = "<ID00><SC>24033101241027021010024<E>";

TEST_F(KorvelsendProcessTest, MessageClockStepAndIdResetArriveByteForByte) {
  SetReply("ack");
  const Outcome transfer = Run({"--port", link_, "--sign", "3", "--speed", "5", "--message", "A<U41>B", "--clock",
                                "--time", "2008-03-25 10:30:00", "--zone", "+1", "--dst-start", "2024-03-31T02",
                                "--dst-end", "2024-10-27T03"});
  EXPECT_EQ(transfer.code, kExitOk) << transfer.err;
  EXPECT_EQ(transfer.err, "");
  const std::string expected = std::string(kMessageFrame) + kClockFrame + kHourFormatFrame + kZoneFrame;
  EXPECT_EQ(Received(expected.size()), expected);
  const std::vector<Frame> frames = Frames(4);
  ASSERT_EQ(frames.size(), 4u);
  const char* kinds[] = {"message", "clock", "hourformat", "timezone"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frames[i].status, "ok") << kinds[i];
    EXPECT_EQ(frames[i].kind, kinds[i]);
  }
  EXPECT_EQ(frames[0].address, "03");

  const Outcome reset = Run({"--port", link_, "--set-id", "1a"});
  EXPECT_EQ(reset.code, kExitOk) << reset.err;
  EXPECT_EQ(Received(expected.size() + 11), expected + "<ID><1A><E>");
}

TEST_F(KorvelsendProcessTest, MessageFromStandardInput) {
  const Outcome sent = Run({"--port", link_, "--sign", "3", "--speed", "5", "--message", "-"}, "UTC", "A<U41>\nB\n");
  EXPECT_EQ(sent.code, kExitOk) << sent.err;
  EXPECT_EQ(Received(sizeof kMessageFrame - 1), kMessageFrame);
}

// The whole answer must come within 1.1 s of the time-zone command: an answer late by half
// that is in time, one late by twice that (or that never comes) is no answer, however much of
// it arrives afterwards; a whole wrong answer is a wrong one; a line that hangs up while the
// answer is awaited is a port failure, reported as soon as it happens.
TEST_F(KorvelsendProcessTest, AnswerIsAwaitedAgainstOneDeadline) {
  const struct {
    const char* mode;
    std::size_t hangUpAfter;  // 0: the sign keeps its line
    int code;
    const char* err;
  } cases[] = {
      {"ack", 0, kExitOk, ""},
      {"late 550", 0, kExitOk, ""},
      {"late 1200", 0, kExitNoAnswer, "korvelsend: sign 01 did not answer within 1.1 s\n"},
      {"late 2200", 0, kExitNoAnswer, "korvelsend: sign 01 did not answer within 1.1 s\n"},
      {"garbage", 0, kExitUnexpectedAnswer, "korvelsend: sign 01 answered \"X?7\" instead of ACK\n"},
      {"nak", 0, kExitUnexpectedAnswer, "korvelsend: sign 01 answered \"NACK\" instead of ACK\n"},
      {"silent", 0, kExitNoAnswer, "korvelsend: sign 01 did not answer within 1.1 s\n"},
      // The clock (29 bytes), the hour format (16) and the time zone (36) all arrive.
      {"hang-up while waiting", 81, kExitPortFailed, ""},
  };
  for (const auto& c : cases) {
    std::string line = link_;
    if (c.hangUpAfter) {
      line = StartCutLine(c.hangUpAfter);
    } else {
      SetReply(c.mode);
    }
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = Run({"--port", line, "--clock"});
    const double tookMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: exit %d after %.0f ms\n", c.mode, outcome.code, tookMs);
    EXPECT_EQ(outcome.code, c.code) << c.mode;
    if (c.hangUpAfter) {
      // The system's words for the hang-up follow.
      EXPECT_EQ(outcome.err.rfind("korvelsend: the port " + line + " failed while reading the answer of sign 01: ", 0),
                0u)
          << outcome.err;
    } else {
      EXPECT_EQ(outcome.err, c.err) << c.mode;
    }
    if (c.hangUpAfter) {
      waitpid(cutSign_, nullptr, 0);
      cutSign_ = -1;
    }
    std::this_thread::sleep_for(2500ms);  // a late answer has come and gone before the next case
  }
}

TEST_F(KorvelsendProcessTest, PortHeldByAnotherProgramIsRefused) {
  const int holder = open(link_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  const Outcome refused = Run({"--port", link_, "--message", "HELLO", "--clock"});
  EXPECT_EQ(refused.code, kExitPortBusy);
  EXPECT_NE(refused.err.find("is in use by another program"), std::string::npos) << refused.err;
  close(holder);

  const Outcome missing = Run({"--port", scratch_.path() + "/no-such-tty", "--message", "HELLO"});
  EXPECT_EQ(missing.code, kExitPortCannotOpen);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
  const Outcome notATty = Run({"--port", log_, "--message", "HELLO"});
  EXPECT_EQ(notATty.code, kExitPortCannotOpen);

  EXPECT_EQ(ReceivedUntilNow(), "") << "nothing reached the sign";

  // Free again once the other program has let go.
  EXPECT_EQ(Run({"--port", link_, "--message", "HELLO"}).code, kExitOk);
}

TEST_F(KorvelsendProcessTest, PrintForAFixedTimeInThePcsZone) {
  // Berlin in July: two hours east of UTC, its standard zone UTC+1.
  const Outcome printed = Run({"--print", "--message", "HELLO", "--clock", "--time", "2024-07-15 12:00:30",
                               "--dst-start", "2024-03-31T02", "--dst-end", "2024-10-27T03"},
                              "Europe/Berlin");
  EXPECT_EQ(printed.code, kExitOk) << printed.err;
  EXPECT_EQ(printed.out,
            "# pace: 16 ms before each message byte\n"
            "<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>\n"
            "<ID00><SS>2402071510003007<E>\n"
            "<ID00><FA>035<E>\n"
            "<ID00><SA>24033101241027021010026<E>\n");
  EXPECT_EQ(ReceivedUntilNow(), "") << "--print opens no port";
}

// The message's bytes as the sign's time stamps space them: 16 ms apart by default on Linux,
// --pace apart when given. Only the least spacing is checked: a busy machine may stretch it.
TEST_F(KorvelsendProcessTest, PaceSpacesTheMessageBytes) {
  const struct {
    const char* what;
    std::vector<std::string> pace;
    long long pauseMicros;
    const char* printed;
  } cases[] = {
      {"default", {}, 16000, "# pace: 16 ms before each message byte\n"},
      {"--pace 30", {"--pace", "30"}, 30000, "# pace: 30 ms before each message byte\n"},
  };
  const std::string frame = "<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>";
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--message", "HELLO"};
    args.insert(args.end(), c.pace.begin(), c.pace.end());
    std::vector<std::string> print = {"--print"};
    print.insert(print.end(), args.begin(), args.end());
    EXPECT_EQ(Run(print).out, c.printed + frame + "\n") << c.what;

    const std::size_t before = LogLines("B").size();
    std::vector<std::string> send = {"--port", link_};
    send.insert(send.end(), args.begin(), args.end());
    const Outcome sent = Run(send);
    ASSERT_EQ(sent.code, kExitOk) << c.what << ": " << sent.err;
    const auto bytes = LogLines("B", before + frame.size());
    ASSERT_EQ(bytes.size(), before + frame.size()) << c.what;
    const long long first = std::atoll(bytes[before][1].c_str());
    const long long last = std::atoll(bytes.back()[1].c_str());
    // Bytes are due by the clock, a pace apart: one that the sign stamps late (read together
    // with the next, or a busy machine) shortens the gap after it, not the schedule. The
    // middle gap is the pace, and the whole frame takes its pauses, less a few such stamps.
    std::vector<long long> gaps;
    for (std::size_t i = before + 1; i < bytes.size(); ++i) {
      gaps.push_back(std::atoll(bytes[i][1].c_str()) - std::atoll(bytes[i - 1][1].c_str()));
    }
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GE(gaps[gaps.size() / 2], c.pauseMicros * 95 / 100) << c.what;
    EXPECT_GE(last - first, static_cast<long long>(frame.size() - 6) * c.pauseMicros) << c.what;
  }
}

// A line that goes away while in use ends korvelsend with exit code 7 and says where.
TEST_F(KorvelsendProcessTest, LineCutWhileInUseIsAPortFailure) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::size_t cutAfter;
    const char* err;
  } cases[] = {
      {"mid-message", {"--message", "THE ADAPTER IS PULLED HALF WAY", "--pace", "2"}, 20,
       "failed while sending to sign 01"},
      // The clock (29 bytes), the hour format (16) and the time zone (36) all arrive.
      {"while the answer is awaited", {"--clock"}, 81, "failed while reading the answer of sign 01"},
  };
  for (const auto& c : cases) {
    const std::string line = StartCutLine(c.cutAfter);
    std::vector<std::string> args = {"--port", line};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.code, kExitPortFailed) << c.what << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.what << ": " << outcome.err;
    waitpid(cutSign_, nullptr, 0);
    cutSign_ = -1;
  }
}

// A sign behind a network serial server gets, byte for byte and paced alike, what the same
// command sends to a sign on a serial line, and its answer is read the same way: over IPv4
// and over an IPv6 address in brackets.
TEST_F(KorvelsendProcessTest, NetworkSignGetsWhatTheSerialLineGets) {
  const std::vector<std::string> command = {"--sign", "3", "--speed", "5", "--message", "A<U41>B", "--clock",
                                            "--time", "2008-03-25 10:30:00", "--zone", "+1", "--dst-start",
                                            "2024-03-31T02", "--dst-end", "2024-10-27T03"};
  const std::string expected = std::string(kMessageFrame) + kClockFrame + kHourFormatFrame + kZoneFrame;
  SetReply("ack");
  std::vector<std::string> overSerial = {"--port", link_};
  overSerial.insert(overSerial.end(), command.begin(), command.end());
  const Outcome serial = Run(overSerial);
  ASSERT_EQ(serial.code, kExitOk) << serial.err;
  ASSERT_EQ(Received(expected.size()), expected);

  for (const char* address : {"127.0.0.1:0", "[::1]:0"}) {
    SCOPED_TRACE(address);
    const std::string log = scratch_.path() + "/network-sign.log";
    std::remove(log.c_str());
    const std::string port = StartNetworkSign(address, log);
    ASSERT_EQ(port.rfind("socket://", 0), 0u) << port;
    std::vector<std::string> overNetwork = {"--port", port};
    overNetwork.insert(overNetwork.end(), command.begin(), command.end());
    const Outcome network = Run(overNetwork);
    EXPECT_EQ(network.code, kExitOk) << network.err;
    EXPECT_EQ(network.err, "");
    const ReceivedBytes received = ReceivedIn(LogLinesOf(log, "B", expected.size()));
    EXPECT_EQ(received.bytes, expected);
    const std::vector<std::vector<std::string>> replies = LogLinesOf(log, "R", 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(FromHex(replies[0][2]), "ACK");
    // The message's bytes keep their 16 ms pace over the network (a byte or two that the sign
    // reads together share a stamp).
    const std::size_t messageSize = sizeof kMessageFrame - 1;
    ASSERT_GE(received.times.size(), messageSize);
    EXPECT_GE(received.times[messageSize - 1] - received.times[0], static_cast<long long>(messageSize - 3) * 16000);

    const Outcome reset = Run({"--port", port, "--set-id", "1a"});
    EXPECT_EQ(reset.code, kExitOk) << reset.err;
    EXPECT_EQ(ReceivedIn(LogLinesOf(log, "B", expected.size() + 11)).bytes, expected + "<ID><1A><E>");
    StopNetworkSign();
  }
}

// A network serial server that allows one client: a send holds one connection for its whole
// action (the message, the pause, the clock step and its answer), and a second sender that
// comes meanwhile is turned away and told that another program holds the port, in the
// server's own words when it has any.
TEST_F(KorvelsendProcessTest, NetworkSignThatAllowsOneClientIsHeldForTheWholeAction) {
  const struct {
    const char* how;  // signsim's --one-client
    const char* told;
  } cases[] = {
      {"in-use", " is in use by another program (the server said \"Port already in use\")\n"},
      {"close", " is in use by another program (the server closed the connection at once)\n"},
  };
  for (const auto& c : cases) {
    const std::string log = scratch_.path() + "/one-client-" + c.how + ".log";
    const std::string port = StartNetworkSign("127.0.0.1:0", log, {"--one-client", c.how});
    // About a second and a half of message at 20 ms a byte, then the clock step.
    const std::string text(50, 'M');
    const std::string firstOut = scratch_.path() + "/first.out", firstErr = scratch_.path() + "/first.err";
    const pid_t first = Spawn({KORVELSEND_BINARY, "--port", port, "--pace", "20", "--message", text, "--clock"},
                              {"TZ=UTC"}, "/dev/null", firstOut, firstErr);
    ASSERT_GT(first, 0);
    LogLinesOf(log, "B", 10);  // the first sender is on the line

    const Outcome second = Run({"--port", port, "--message", "SECOND", "--clock"});
    EXPECT_EQ(second.code, kExitPortBusy) << c.how << ": " << second.err;
    EXPECT_EQ(second.err, "korvelsend: " + port + c.told) << c.how;

    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitOk) << c.how << ": " << ReadFile(firstErr);
    const std::vector<std::vector<std::string>> frames = LogLinesOf(log, "F", 4);
    ASSERT_EQ(frames.size(), 4u) << c.how;
    const char* kinds[] = {"message", "clock", "hourformat", "timezone"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(frames[i][2], "ok") << c.how << ": " << kinds[i];
      EXPECT_EQ(frames[i][3], kinds[i]) << c.how;
    }
    EXPECT_EQ(FromHex(frames[0][5]).find("SECOND"), std::string::npos);
    int accepted = 0, refused = 0;
    for (const auto& client : LogLinesOf(log, "C", 2)) {
      accepted += client[2] == "accepted";
      refused += client[2] == "refused";
    }
    EXPECT_EQ(accepted, 1) << c.how << ": one connection for the whole action";
    EXPECT_EQ(refused, 1) << c.how << ": the second sender";
    StopNetworkSign();
  }
}

// A network sign that cannot be reached, or whose server drops the connection while the
// message goes out, ends the run with its own exit code and a clear word, promptly: never a
// hang, never "sent".
TEST_F(KorvelsendProcessTest, NetworkFailuresEndPromptlyWithTheirOwnCodes) {
  // A loopback port that nothing listens on: taken from the system, then let go.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(probe, 0);
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof loopback;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&loopback), length), 0);
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&loopback), &length), 0);
  const std::string closedPort = "socket://127.0.0.1:" + std::to_string(ntohs(loopback.sin_port));
  close(probe);

  const std::string cutLog = scratch_.path() + "/cut-network-sign.log";
  const std::string dropping = StartNetworkSign("127.0.0.1:0", cutLog, {"--hang-up-after", "20"});

  const struct {
    const char* what;
    std::string port;
    std::vector<std::string> args;
    int code;
    const char* err;
  } cases[] = {
      {"connection refused", closedPort, {"--message", "HELLO"}, kExitPortCannotOpen, "cannot open socket://"},
      {"name not known", "socket://no-such-sign-server.invalid:4001", {"--message", "HELLO"}, kExitUnknownServer,
       "cannot find the server of socket://no-such-sign-server.invalid:4001"},
      {"dropped mid-message", dropping, {"--message", "THE SERVER GOES AWAY HALF WAY THROUGH", "--pace", "5"},
       kExitPortFailed, "failed while sending to sign 01"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--port", c.port};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = Run(args);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(outcome.code, c.code) << c.what << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.what << ": " << outcome.err;
    // Bounded by the sender's own limits (5 s to connect, a second per byte), with room for a
    // slow machine: a hang would take far longer.
    EXPECT_LT(took, 20s) << c.what;
  }
  EXPECT_EQ(ReceivedIn(LogLinesOf(cutLog, "B", 20)).bytes.size(), 20u) << "the server took 20 bytes, then dropped";
}

// A line whose output has stopped (flow control, a hung adapter) takes no byte: the sender
// gives up within seconds with a port failure, where a write or drain without a limit would
// wait for ever.
TEST_F(KorvelsendProcessTest, LineThatTakesNoBytesIsAPortFailure) {
  std::optional<signsim::testing::StoppedLine> line = signsim::testing::StoppedLine::Open();
  ASSERT_TRUE(line);
  const std::string device = line->device();
  const int master = line->master();

  const auto started = std::chrono::steady_clock::now();
  const Outcome outcome = Run({"--port", device, "--message", "HELLO"});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(outcome.code, kExitPortFailed) << outcome.err;
  EXPECT_NE(outcome.err.find("failed while sending to sign 01: the line took no byte for a second"),
            std::string::npos)
      << outcome.err;
  EXPECT_LT(took, 20s);

  // Nothing reached the other end; once output goes again the line works.
  line->Resume();
  pollfd readable{master, POLLIN, 0};
  EXPECT_EQ(poll(&readable, 1, 100), 0) << "no byte got through the stopped line";
}

TEST_F(KorvelsendProcessTest, BadArgumentsSendNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--port", link_, "--sign", "7", "--clock"},
      {"--port", link_, "--message", "HI", "--speed", "9"},
      {"--port", link_, "--set-id", "0"},
      {"--port", link_, "--message"},
      {"--port", link_, "--clock", "--frobnicate"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.code, kExitBadArgument) << args[2];
    EXPECT_NE(outcome.err.find("korvelsend --help"), std::string::npos) << outcome.err;
  }
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, kExitOk);
  EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);
  EXPECT_EQ(ReceivedUntilNow(), "");
}

}  // namespace
}  // namespace korvelsend
