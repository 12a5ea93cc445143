// korveld run as a person runs it, against the simulated sign on a pseudo-terminal: what each
// call answers, and what the sign received, byte for byte, beside what korvelsend --print says
// the same options send.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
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

// Spawn walks the process's own environment through this, because posix_spawn passes the child
// only the envp it is given.
extern char** environ;

namespace korveld {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

using signsim::testing::FromHex;
using signsim::testing::ReadFile;

// A line of korvelsend --print back to its bytes: "\xHH" and "\\".
std::string FromPrinted(const std::string& line) {
  // Walks the line left to right: a doubled backslash becomes one backslash, a backslash and 'x'
  // become the byte FromHex makes of the next two characters, and any other character is copied.
  // Because the doubled backslash is checked first, the text \\x41 gives a backslash and then the
  // plain characters x, 4, 1, not a hex byte.
  std::string bytes;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
      bytes += FromHex(line.substr(i + 2, 2));
      // The loop's own ++i adds one more, so all four characters of the escape are passed over.
      i += 3;
    } else {
      bytes += line[i];
    }
  }
  return bytes;
}

// A scratch directory of this test, removed with all it holds.
using ScratchDir = signsim::testing::TempDir;

// Starts args[0] by path, with no PATH search, and does not wait for it. Its stdin reads
// /dev/null, and its stdout and stderr both go to stdoutPath, which is truncated with mode 0600,
// or to /dev/null when the path is empty. Returns the pid, or -1 when the spawn fails.
pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutPath) {
  // argv needs non-const char*, so it points into this copy, which must outlive the posix_spawn
  // call.
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The frames are compared with korvelsend's under one zone.
  std::vector<std::string> environment = {"TZ=UTC"};
  for (char** e = environ; *e; ++e) {
    // Every inherited TZ= entry is dropped, so the TZ=UTC put at the front is the only one the
    // child sees.
    if (std::string(*e).rfind("TZ=", 0) != 0) environment.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The child runs the actions in order: it opens fd 0, then fd 1, then dup2 copies fd 1 onto fd
  // 2, so stderr lands in the same file as stdout.
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  const std::string out = stdoutPath.empty() ? "/dev/null" : stdoutPath;
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno. The -1 is what callers test:
  // SetUp asserts on it, and RunningService skips its polling loop.
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// korvelsend --print for the same options: the frames, and the pace line.
struct Printed {
  std::string bytes;
  std::string pace;  // "# pace: 16 ms before each message byte", or empty
};

// Runs korvelsend --print with the options, waits for it, and expects exit 0, showing its output
// otherwise. Every line that begins with "# pace:" becomes pace, and the last such line wins.
// Every other line is decoded and appended, so bytes is all the frames run together.
Printed KorvelsendPrint(const std::vector<std::string>& options, const std::string& scratch) {
  std::vector<std::string> args = {KORVELSEND_BINARY, "--print"};
  args.insert(args.end(), options.begin(), options.end());
  // The file is truncated on each run, so several prints in one test do not mix.
  const std::string out = scratch + "/print.out";
  const pid_t pid = Spawn(args, out);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
  Printed printed;
  std::istringstream lines(ReadFile(out));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("# pace:", 0) == 0) {
      printed.pace = line;
    } else {
      // getline drops the newline, so the line breaks of the print never enter the bytes. A
      // newline byte inside a frame can only arrive here as an escape.
      printed.bytes += FromPrinted(line);
    }
  }
  return printed;
}

// status stays 0 when no HTTP response came back at all, and took holds the elapsed wall time even
// then.
struct Answer {
  int status = 0;
  json body;
  std::chrono::milliseconds took{0};
};

// One korveld process and a client of it.
class RunningService {
 public:
  RunningService(const std::vector<std::string>& args, const std::string& outPath) : out_(outPath) {
    std::vector<std::string> all = {KORVELD_BINARY, "--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = Spawn(all, outPath);
    for (int i = 0; i < 400 && address_.empty() && pid_ > 0; ++i) {
      std::this_thread::sleep_for(25ms);
      const std::string text = ReadFile(outPath);
      const std::size_t at = text.find("listening on http://");
      // The newline must follow, so a line still being written is not cut short.
      if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
        address_ = text.substr(at + 20, text.find('/', at + 20) - at - 20);
      }
    }
  }
  ~RunningService() { Stop(); }

  // Ends the service as systemd does; its exit status.
  int Stop() {
    // Repeat calls return the saved exit_, because pid_ is -1 after the first stop. A failed spawn
    // also lands here and gives -1.
    if (pid_ <= 0) return exit_;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A death by signal maps to 128 plus the signal number, so an unhandled SIGTERM gives 143. The
    // token-file test expects 0, that is, a service that handles SIGTERM and exits on its own.
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_;
  }

  const std::string& Address() const { return address_; }
  // The output is read afresh each time, so it holds everything written until now.
  std::string Output() const { return ReadFile(out_); }

  // Makes a fresh client for each call. "GET" sends a GET, and any other method sends a POST with
  // a JSON content type. The address is split at its last colon so that IPv6 works: "[::1]:40123"
  // gives host "::1" and port 40123.
  Answer Call(const std::string& method, const std::string& path, const std::string& body,
              const httplib::Headers& headers) const {
    const std::size_t colon = address_.rfind(':');
    std::string host = address_.substr(0, colon);
    if (host.front() == '[') host = host.substr(1, host.size() - 2);
    httplib::Client client(host, std::atoi(address_.c_str() + colon + 1));
    // 60 s is the bound on waiting for the answer, well above the 20 s the stuck-line test allows
    // a failing call.
    client.set_read_timeout(60, 0);
    const auto started = std::chrono::steady_clock::now();
    const httplib::Result result = method == "GET" ? client.Get(path.c_str(), headers)
                                                   : client.Post(path.c_str(), headers, body, "application/json");
    Answer answer;
    // took is measured before the result is checked, so a call that got no answer still reports
    // how long it waited.
    answer.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (!result) return answer;
    answer.status = result->status;
    // Passing false for allow_exceptions makes a body that is not JSON yield a discarded value
    // instead of a throw from parse.
    answer.body = json::parse(result->body, nullptr, false);
    return answer;
  }

 private:
  std::string out_;
  // -1 when no process is running: not started, failed to spawn, or already stopped.
  pid_t pid_ = -1;
  // -1 until Stop has reaped the process.
  int exit_ = -1;
  // Empty until the listening line was seen.
  std::string address_;
};

// The simulated signs 01..06 on a pty, and korveld on it with a token file of the test's own.
class KorveldServiceTest : public ::testing::Test {
 protected:
  // Starts the simulated sign with a log and a control file, waits for its link, and then starts
  // korveld on that link. The token file under scratch/config does not exist yet, so this first
  // start makes it and prints the token, which TokenIn reads.
  void SetUp() override {
    link_ = scratch_.path() + "/sign";
    log_ = scratch_.path() + "/sign.log";
    control_ = scratch_.path() + "/sign.control";
    signsim_ = Spawn({SIGNSIM_BINARY, "--link", link_, "--log", log_, "--control", control_, "--quiet"}, "");
    ASSERT_GT(signsim_, 0);
    // The link appears only once the simulated sign has made its pty. Waiting up to 5 s here keeps
    // korveld from starting before there is a port to open.
    for (int i = 0; i < 200 && access(link_.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(25ms);
    ASSERT_EQ(access(link_.c_str(), F_OK), 0) << "the simulated sign did not come up";
    service_ = Start({"--port", link_});
    ASSERT_FALSE(service_->Address().empty()) << service_->Output();
    token_ = TokenIn(service_->Output());
    // TokenIn cuts exactly 32 characters, so any other size means the marker was missing or the
    // output was short.
    ASSERT_EQ(token_.size(), 32u) << service_->Output();
  }
  void TearDown() override {
    // korveld is stopped before the signs it talks to. The loop then terminates and reaps each
    // sign process; otherSign_ stays -1 except in the failure test.
    service_.reset();
    for (pid_t sign : {signsim_, otherSign_}) {
      if (sign <= 0) continue;
      kill(sign, SIGTERM);
      waitpid(sign, nullptr, 0);
    }
  }

  // Another korveld with the same token file; its output in a file of its own.
  std::unique_ptr<RunningService> Start(const std::vector<std::string>& args) {
    // Every service gets the fixture's token file, so token_ is valid for all of them. Each also
    // gets a numbered output file, korveld-1.out, korveld-2.out and so on, so outputs are never
    // overwritten.
    std::vector<std::string> all = {"--token-file", scratch_.path() + "/config/token"};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<RunningService>(all, scratch_.path() + "/korveld-" + std::to_string(++services_) + ".out");
  }

  // The token as korveld printed it once, when it made the file.
  static std::string TokenIn(const std::string& output) {
    // The marker is 21 characters long, counting its newline and two spaces, and the token is the
    // 32 characters after it. The result is empty when the marker is missing, as it is when the
    // token file already existed.
    const std::size_t at = output.find("(shown this once):\n  ");
    return at == std::string::npos ? std::string() : output.substr(at + 21, 32);
  }

  httplib::Headers Bearer() const { return {{"Authorization", "Bearer " + token_}}; }
  Answer Post(const std::string& path, const std::string& body) const {
    return service_->Call("POST", path, body, Bearer());
  }
  Answer Status() const { return service_->Call("GET", "/api/status", "", Bearer()); }

  // The control file is truncated first, so only the latest mode is in it. The tests use ack,
  // silent, nak and garbage.
  void SetReply(const std::string& mode) { std::ofstream(control_, std::ios::trunc) << mode << "\n"; }

  // Splits each log line on tabs and keeps the lines whose first field is kind. For "B" lines the
  // tests read field 1 as a time, compared in microseconds against the pace, and field 2 as hex
  // bytes. For "F" lines field 2 is "ok" for a good frame.
  std::vector<std::vector<std::string>> LogLines(const std::string& kind) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream log(ReadFile(log_));
    std::string line;
    while (std::getline(log, line)) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      std::string field;
      while (std::getline(parts, field, '\t')) fields.push_back(field);
      if (!fields.empty() && fields[0] == kind) lines.push_back(fields);
    }
    return lines;
  }

  std::string Received() {
    std::string bytes;
    // Concatenates the hex of every B line in log order. A B line with no third field adds
    // nothing.
    for (const auto& fields : LogLines("B")) bytes += FromHex(fields.size() > 2 ? fields[2] : "");
    return bytes;
  }

  // Everything the sign has received until now, with nothing still on its way: a marker is
  // put on the line behind it, and awaited. What came before `from` bytes is left out.
  std::string ReceivedUntilNow(std::size_t from = 0) {
    // 13 characters, the length that markerEnd_ adds past the marker's start.
    static const std::string kMarker = "#end of step#";
    // The test opens the same link that korveld writes to, so the marker queues behind korveld's
    // bytes. O_NOCTTY keeps the pty from becoming the test's controlling terminal.
    const int line = open(link_.c_str(), O_WRONLY | O_NOCTTY);
    EXPECT_GE(line, 0);
    if (line >= 0) {
      EXPECT_EQ(write(line, kMarker.data(), kMarker.size()), static_cast<ssize_t>(kMarker.size()));
      close(line);
    }
    std::string bytes = Received();
    // Polls up to 250 times, 20 ms apart, which is about 5 s, for a marker at or after from.
    for (int i = 0; i < 250 && bytes.find(kMarker, from) == std::string::npos; ++i) {
      std::this_thread::sleep_for(20ms);
      bytes = Received();
    }
    const std::size_t marker = bytes.find(kMarker, from);
    EXPECT_NE(marker, std::string::npos) << "the marker did not arrive";
    // When no marker is found, everything since from is returned and markerEnd_ keeps its old
    // value.
    if (marker == std::string::npos) return bytes.substr(std::min(from, bytes.size()));
    // The next step can pass markerEnd_ and skip this step's bytes and marker. Example: "FRAME#end
    // of step#" from 0 returns "FRAME" and sets markerEnd_ to 5 + 13 = 18.
    markerEnd_ = marker + kMarker.size();
    return bytes.substr(from, marker - from);
  }

  // Declared first, so it is destroyed last and the directory outlives every process and file that
  // uses it.
  ScratchDir scratch_;
  std::string link_, log_, control_;
  // -1 means there is no process, and TearDown skips it.
  pid_t signsim_ = -1, otherSign_ = -1;
  // Counts the Start calls, to name each service's output file.
  int services_ = 0;
  std::unique_ptr<RunningService> service_;
  std::string token_;
  std::size_t markerEnd_ = 0;  // where the bytes after the last marker begin
};

// The same clock settings in two spellings: as JSON fields to splice into a request body, and as
// korvelsend flags. Each case joins them so that the two describe one request.
const char kDaylight[] = R"("time": "2008-03-25 10:30:00", "zone": "+1", "dstStart": "2024-03-31T02", "dstEnd": "2024-10-27T03")";
const std::vector<std::string> kDaylightOptions = {"--time", "2008-03-25 10:30:00", "--zone", "+1", "--dst-start",
                                                   "2024-03-31T02", "--dst-end", "2024-10-27T03"};

// a is taken by value, so it is returned with b appended and the caller's vector is left as it
// was.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each call sends exactly the bytes korvelsend sends for the same options, the message's bytes
// at the pace its --print names, and answers what each sign said.
TEST_F(KorveldServiceTest, CallsSendWhatKorvelsendSends) {
  // Each case holds the call's path and body, the korvelsend options meant to be the same request,
  // and the exact dump of the answer's signs. nlohmann dumps an object with its keys sorted and no
  // spaces, so the strings must read like {"2":"sent","4":"sent"}.
  const struct {
    const char* path;
    std::string body;
    std::vector<std::string> korvelsend;
    const char* signs;  // the answer's "signs"
  } cases[] = {
      {"/api/message", std::string(R"({"text": "A<U41>B", "signs": [3], "speed": 5, "clock": true, )") + kDaylight + "}",
       Joined({"--sign", "3", "--speed", "5", "--message", "A<U41>B", "--clock"}, kDaylightOptions),
       R"({"3":"ACK"})"},
      {"/api/message", "{\"text\": \"GR\u00dcN \u20ac 4,50\", \"signs\": [2, 4]}",
       {"--sign", "2,4", "--message", "GR<U1D>N <U40> 4,50"}, R"({"2":"sent","4":"sent"})"},
      {"/api/message", R"({"text": "LINE\r\nBREAK", "speed": 1, "clock": true, "h12": true, "zone": "-4:30", "time": "2024-12-31 23:00:00"})",
       {"--speed", "1", "--message", "LINE\r\nBREAK", "--clock", "--12h", "--zone", "-4:30", "--time", "2024-12-31 23:00:00"},
       R"({"1":"ACK"})"},
      {"/api/clock", std::string(R"({"signs": "all", )") + kDaylight + "}",
       Joined({"--sign", "all", "--clock"}, kDaylightOptions),
       R"({"1":"ACK","2":"ACK","3":"ACK","4":"ACK","5":"ACK","6":"ACK"})"},
      {"/api/set-id", R"({"id": "1a"})", {"--set-id", "1A"}, "{}"},
  };
  // Every sign on the simulated line acknowledges for the whole test.
  SetReply("ack");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Counts the B lines before the call, so the gap check below starts at this call's first
    // logged byte.
    const std::size_t before = LogLines("B").size();
    const Answer answer = Post(c.path, c.body);
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["ok"], true);
    EXPECT_EQ(answer.body["code"], 0);
    EXPECT_EQ(answer.body["signs"].dump(), c.signs);
    const Printed printed = KorvelsendPrint(c.korvelsend, scratch_.path());
    // Passing markerEnd_ leaves out earlier cases' bytes and markers. For the first case it is
    // still 0.
    EXPECT_EQ(ReceivedUntilNow(markerEnd_), printed.bytes);
    if (printed.pace.empty()) continue;
    // The first frame is a message: its bytes a pace apart, as korvelsend names the pace. Only
    // the middle gap is held to it: a busy machine stretches some, the sign stamps a byte or
    // two read together alike.
    EXPECT_EQ(printed.pace, "# pace: 16 ms before each message byte");
    // The message runs through the first "<E>" and its 3 characters: if "<E>" starts at index 40,
    // messageSize is 43.
    const std::size_t messageSize = printed.bytes.find("<E>") + 3;
    const auto bytes = LogLines("B");
    ASSERT_GE(bytes.size(), before + messageSize);
    std::vector<long long> gaps;
    // Takes messageSize B lines from before onward and reads field 1 of each as a time, giving
    // messageSize - 1 gaps between neighbours.
    for (std::size_t i = before + 1; i < before + messageSize; ++i) {
      gaps.push_back(std::atoll(bytes[i][1].c_str()) - std::atoll(bytes[i - 1][1].c_str()));
    }
    std::sort(gaps.begin(), gaps.end());
    // After the sort, the upper middle gap must be at least 95% of the pace: 16000 * 95 / 100 =
    // 15200 µs.
    EXPECT_GE(gaps[gaps.size() / 2], 16000 * 95 / 100);
  }
}

// --pace as korvelsend's: the service's message bytes keep the pace korvelsend --pace names.
TEST_F(KorveldServiceTest, PaceOfTheServiceIsKorvelsendsPace) {
  // Replaces the fixture's service with one at a 30 ms pace. Nothing has been sent yet in this
  // test.
  service_ = Start({"--port", link_, "--pace", "30"});
  ASSERT_FALSE(service_->Address().empty()) << service_->Output();
  const std::size_t before = LogLines("B").size();
  const Answer answer = Post("/api/message", R"({"text": "PACED"})");
  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  const Printed printed = KorvelsendPrint({"--message", "PACED", "--pace", "30"}, scratch_.path());
  EXPECT_EQ(printed.pace, "# pace: 30 ms before each message byte");
  // Nothing reached the sign earlier in this test, so the check runs from byte 0.
  EXPECT_EQ(ReceivedUntilNow(), printed.bytes);
  const auto bytes = LogLines("B");
  // Here every printed byte is held to the pace, not only the first message. The median must be at
  // least 30000 * 95 / 100 = 28500 µs.
  ASSERT_GE(bytes.size(), before + printed.bytes.size());
  std::vector<long long> gaps;
  for (std::size_t i = before + 1; i < before + printed.bytes.size(); ++i) {
    gaps.push_back(std::atoll(bytes[i][1].c_str()) - std::atoll(bytes[i - 1][1].c_str()));
  }
  std::sort(gaps.begin(), gaps.end());
  EXPECT_GE(gaps[gaps.size() / 2], 30000 * 95 / 100);
  const Answer status = Status();
  // The status call reports the configured pace as text.
  EXPECT_EQ(status.body["pace"], "30 ms");
}

// Every failure has its HTTP status and korvelsend's exit code, and says what each sign did.
TEST_F(KorveldServiceTest, EachFailureHasItsCode) {
  const std::string missing = scratch_.path() + "/no-such-tty";
  const std::string cutLink = scratch_.path() + "/cut-sign";
  // A second simulated sign with a hang-up option, used by the line-cut case. It is kept in
  // otherSign_ so that TearDown stops it.
  otherSign_ = Spawn({SIGNSIM_BINARY, "--link", cutLink, "--hang-up-after", "20", "--quiet"}, "");
  // There is no assert here: if the link never appears, the line-cut case fails on its own answer.
  for (int i = 0; i < 200 && access(cutLink.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(25ms);

  // A null signs skips the per-sign check, and error is a substring the answer's error must
  // contain.
  const struct {
    const char* what;
    std::string port;  // empty: the service of the fixture
    const char* reply;
    bool lockPort;
    const char* body;
    int status;
    int code;
    const char* signs;
    const char* error;
  } cases[] = {
      {"silent sign", "", "silent", false, R"({"text": "HI", "clock": true})", 504, korvelsend::kExitNoAnswer,
       R"({"1":"no answer"})", "sign 01 did not answer within 1.1 s"},
      {"negative answer", "", "nak", false, R"({"text": "HI", "clock": true})", 502,
       korvelsend::kExitUnexpectedAnswer, R"({"1":"another answer"})", "sign 01 answered \"NACK\" instead of ACK"},
      {"one of two answers", "", "garbage", false, R"({"signs": [2, 5]})", 502, korvelsend::kExitUnexpectedAnswer,
       R"({"2":"another answer","5":"another answer"})", "sign 02 answered \"X?7\" instead of ACK"},
      {"port held by another program", "", "ack", true, R"({"text": "HI", "clock": true})", 503,
       korvelsend::kExitPortBusy, R"({"1":"not sent"})", "is in use by another program"},
      {"no such port", missing, "ack", false, R"({"text": "HI"})", 503, korvelsend::kExitPortCannotOpen,
       R"({"1":"not sent"})", "cannot open"},
      {"server not known", "socket://no-such-sign-server.invalid:4001", "ack", false, R"({"text": "HI"})", 503,
       korvelsend::kExitUnknownServer, R"({"1":"not sent"})", "cannot find the server"},
      {"line cut mid-message", cutLink, "ack", false, R"({"text": "THE ADAPTER IS PULLED HALF WAY"})", 502,
       korvelsend::kExitPortFailed, R"({"1":"line failed"})", "failed while sending to sign 01"},
      {"bad argument", "", "ack", false, R"({"text": "HI", "speed": 9})", 400, korvelsend::kExitBadArgument, nullptr,
       "speed: give 1 (slow) to 5 (fast)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for every case, though only the fixture's sign reads the control file.
    SetReply(c.reply);
    std::unique_ptr<RunningService> other;
    const RunningService* service = service_.get();
    // A case with its own port gets its own korveld on the shared token file. That service ends
    // when other goes out of scope at the end of the iteration.
    if (!c.port.empty()) {
      other = Start({"--port", c.port});
      ASSERT_FALSE(other->Address().empty()) << other->Output();
      service = other.get();
    }
    int holder = -1;
    if (c.lockPort) {
      // Holds an exclusive flock on the fixture's link during the call. LOCK_NB makes the assert
      // fail at once instead of blocking if the lock cannot be taken.
      holder = open(link_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    // Bodies naming "text" or "speed" go to /api/message. The rest, here only {"signs": [2, 5]},
    // go to /api/clock.
    const std::string path = std::string(c.body).find("text") != std::string::npos || std::string(c.body).find("speed") != std::string::npos
                                 ? "/api/message"
                                 : "/api/clock";
    const Answer answer = service->Call("POST", path, c.body, Bearer());
    // The lock is released as soon as the answer is in, before the next case sets up.
    if (holder >= 0) close(holder);
    EXPECT_EQ(answer.status, c.status) << answer.body.dump();
    EXPECT_EQ(answer.body["ok"], false);
    EXPECT_EQ(answer.body["code"], c.code);
    if (c.signs) {
      EXPECT_EQ(answer.body["signs"].dump(), c.signs);
    }
    EXPECT_NE(answer.body.value("error", "").find(c.error), std::string::npos) << answer.body.dump();
  }
  // Only the garbage-reply case addressed sign 5, so the status still shows that clock call's
  // result and raw answer.
  const Answer status = Status();
  EXPECT_EQ(status.body["signs"]["5"]["result"], "another answer");
  EXPECT_EQ(status.body["signs"]["5"]["answer"], "X?7");
  EXPECT_EQ(status.body["signs"]["5"]["action"], "clock");
}

// No token, a wrong one, a body too large or that cannot be read: refused, and nothing ever
// reaches the line.
TEST_F(KorveldServiceTest, RefusedCallsSendNothing) {
  const std::string message = R"({"text": "SHOULD NOT ARRIVE", "clock": true})";
  // 20000 characters, well above the 8192-byte limit that the error names.
  const std::string huge = "{\"text\": \"" + std::string(20000, 'X') + "\"}";
  std::string otherToken = token_;
  // Differs from token_ only in its first character, so it has the right length and shape but the
  // wrong value.
  otherToken[0] = otherToken[0] == 'a' ? 'b' : 'a';
  const struct {
    const char* what;
    const char* method;
    const char* path;
    std::string body;
    httplib::Headers headers;
    int status;
    const char* error;
  } cases[] = {
      {"no token", "POST", "/api/message", message, {}, 401, "no token"},
      {"no token to read the status", "GET", "/api/status", "", {}, 401, "no token"},
      {"wrong token", "POST", "/api/message", message, {{"Authorization", "Bearer " + otherToken}}, 401, "wrong"},
      {"wrong token to read the status", "GET", "/api/status", "", {{"Authorization", "Bearer " + otherToken}}, 401,
       "wrong"},
      {"token cut short", "POST", "/api/set-id", R"({"id": "01"})",
       {{"Authorization", "Bearer " + token_.substr(0, 31)}}, 401, "wrong"},
      {"another scheme", "POST", "/api/clock", "{}", {{"Authorization", "Basic " + token_}}, 401, "wrong"},
      {"too large", "POST", "/api/message", huge, {{"Authorization", "Bearer " + token_}}, 413, "over 8192 bytes"},
      // The token is looked at first: a stranger cannot even make the service read a body.
      {"too large without a token", "POST", "/api/message", huge, {}, 401, "no token"},
      {"not JSON", "POST", "/api/message", "{\"text\": \"HI\"", {{"Authorization", "Bearer " + token_}}, 400,
       "not JSON"},
      {"unknown field", "POST", "/api/clock", R"({"colour": "red"})", {{"Authorization", "Bearer " + token_}}, 400,
       "colour: unknown field"},
      {"text over 300", "POST", "/api/message", "{\"text\": \"" + std::string(301, 'X') + "\"}",
       {{"Authorization", "Bearer " + token_}}, 400, "text: the message has 301 characters"},
      {"no such call", "POST", "/api/reboot", "{}", {{"Authorization", "Bearer " + token_}}, 404, "no such call"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = service_->Call(c.method, c.path, c.body, c.headers);
    EXPECT_EQ(answer.status, c.status) << answer.body.dump();
    // Every refusal carries the bad-argument exit code, whatever its HTTP status.
    EXPECT_EQ(answer.body["code"], korvelsend::kExitBadArgument);
    EXPECT_NE(answer.body.value("error", "").find(c.error), std::string::npos) << answer.body.dump();
    // No sign was addressed, so the answer has no per-sign results.
    EXPECT_EQ(answer.body.contains("signs"), false);
  }
  // Reading from 0, the only thing on the line is the test's own marker.
  EXPECT_EQ(ReceivedUntilNow(), "") << "nothing reached the sign";
  EXPECT_EQ(Status().body["line"]["last"], "not used yet");
  // The token was printed once, when it was made, and is in no request's log line.
  const std::string output = service_->Output();
  // find equals rfind only when the token occurs at most once in the whole output. That one
  // occurrence is the print from SetUp.
  EXPECT_EQ(output.find(token_), output.rfind(token_));
  // A refused call still gets a log line with its method, path and status.
  EXPECT_NE(output.find("POST /api/message 401"), std::string::npos) << output;
}

// Two calls at once: the second waits for the first, both are answered, and their frames
// reach the sign whole, one after the other.
TEST_F(KorveldServiceTest, SecondCallWaitsForTheFirst) {
  const std::string first = R"({"text": "THE FIRST MESSAGE TAKES A WHILE TO GO", "signs": [1]})";
  const std::string second = R"({"text": "SECOND", "signs": [2]})";
  auto one = std::async(std::launch::async, [&] { return Post("/api/message", first); });
  // Polls up to 200 times, 5 ms apart, until the status shows the line open, so the first call
  // holds the line before the second is sent.
  for (int i = 0; i < 200 && !Status().body["line"]["open"].get<bool>(); ++i) std::this_thread::sleep_for(5ms);
  const auto secondSent = std::chrono::steady_clock::now();
  auto two = std::async(std::launch::async, [&] { return Post("/api/message", second); });
  const Answer a = one.get();
  const auto firstAnswered = std::chrono::steady_clock::now();
  const Answer b = two.get();
  EXPECT_EQ(a.status, 200) << a.body.dump();
  EXPECT_EQ(b.status, 200) << b.body.dump();
  EXPECT_GE(std::chrono::steady_clock::now(), firstAnswered);
  // The second call's round trip must outlast the time from its sending to the first answer. If it
  // was sent at 0 and the first was answered at 800 ms, took must exceed 800 ms.
  EXPECT_GT(b.took, std::chrono::duration_cast<std::chrono::milliseconds>(firstAnswered - secondSent))
      << "the second was answered after the first";
  // The first call named sign 1, which is what korvelsend uses with no --sign. Joining the two
  // prints in order checks that the first call's frames arrived whole before the second's.
  const Printed frames = KorvelsendPrint({"--message", "THE FIRST MESSAGE TAKES A WHILE TO GO"}, scratch_.path());
  const Printed secondFrames = KorvelsendPrint({"--sign", "2", "--message", "SECOND"}, scratch_.path());
  EXPECT_EQ(ReceivedUntilNow(), frames.bytes + secondFrames.bytes);
  // Field 2 of each F line is "ok", and field 3 is shown on failure.
  for (const auto& frame : LogLines("F")) EXPECT_EQ(frame[2], "ok") << frame[3];
}

// Fifty status calls at once while a message goes out are all answered, none waiting for the
// line (how fast is korveldbench's to say).
TEST_F(KorveldServiceTest, FiftyStatusCallsDuringASend) {
  auto sending = std::async(std::launch::async, [&] {
    // A 100-character message keeps the line open while the status calls run.
    return Post("/api/message", "{\"text\": \"" + std::string(100, 'M') + "\"}");
  });
  for (int i = 0; i < 200 && !Status().body["line"]["open"].get<bool>(); ++i) std::this_thread::sleep_for(5ms);
  std::vector<std::future<Answer>> calls;
  // launch::async puts each status call on its own thread, so all fifty are in flight together.
  for (int i = 0; i < 50; ++i) calls.push_back(std::async(std::launch::async, [&] { return Status(); }));
  int answered = 0, duringTheSend = 0;
  for (auto& call : calls) {
    const Answer answer = call.get();
    answered += answer.status == 200;
    // Counts the answers that still saw the line open, that is, the ones answered while the send
    // was going on.
    duringTheSend += answer.status == 200 && answer.body["line"]["open"] == true;
  }
  EXPECT_EQ(answered, 50);
  EXPECT_EQ(duringTheSend, 50) << "every one was answered while the message was still going out";
  EXPECT_EQ(sending.get().status, 200);
}

// The queue is short: a call that finds it full is refused at once (503, korvelsend's code
// for a port held by another) and the calls that wait are all served.
TEST_F(KorveldServiceTest, FullQueueRefusesAtOnce) {
  // A queue of one and a 20 ms pace let one long message hold the line while a single other call
  // waits.
  service_ = Start({"--port", link_, "--queue", "1", "--pace", "20"});
  ASSERT_FALSE(service_->Address().empty()) << service_->Output();
  auto running = std::async(std::launch::async, [&] { return Post("/api/message", R"({"text": "ONE AND A HALF SECONDS OF TEXT ON THE LINE TO THE SIGN"})"); });
  for (int i = 0; i < 200 && !Status().body["line"]["open"].get<bool>(); ++i) std::this_thread::sleep_for(5ms);
  auto waiting = std::async(std::launch::async, [&] { return Post("/api/message", R"({"text": "WAITS"})"); });
  // Polls until the status reports exactly one waiting call, so the next call is sure to find the
  // queue full.
  for (int i = 0; i < 200 && Status().body["line"]["waiting"] != 1; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Status().body["line"]["waiting"], 1);
  // With one call running and one waiting, this third call is refused at once.
  const Answer refused = Post("/api/message", R"({"text": "REFUSED"})");
  EXPECT_EQ(refused.status, 503) << refused.body.dump();
  EXPECT_EQ(refused.body["code"], korvelsend::kExitPortBusy);
  EXPECT_NE(refused.body.value("error", "").find("the line is busy"), std::string::npos);
  EXPECT_EQ(running.get().status, 200);
  EXPECT_EQ(waiting.get().status, 200);
  const std::string received = ReceivedUntilNow();
  EXPECT_NE(received.find("WAITS"), std::string::npos);
  EXPECT_EQ(received.find("REFUSED"), std::string::npos);
}

// A line that stops taking bytes (flow control, a hung adapter) holds nothing: the call is
// answered within the line's bounds, status calls are answered meanwhile, and once the line
// takes bytes again the next call goes through.
TEST_F(KorveldServiceTest, LineThatStopsTakingBytesHoldsNothing) {
  // device is the path korveld opens, master is the side the test reads, and Resume lets the line
  // take bytes again.
  std::optional<signsim::testing::StoppedLine> line = signsim::testing::StoppedLine::Open();
  ASSERT_TRUE(line);
  const std::string device = line->device();
  const int master = line->master();

  service_ = Start({"--port", device});
  ASSERT_FALSE(service_->Address().empty()) << service_->Output();
  // The HELLO call runs on its own thread while this thread checks the status during the stall.
  auto stuck = std::async(std::launch::async, [&] { return Post("/api/message", R"({"text": "HELLO"})"); });
  for (int i = 0; i < 200 && !Status().body["line"]["open"].get<bool>(); ++i) std::this_thread::sleep_for(5ms);
  const Answer meanwhile = Status();
  EXPECT_EQ(meanwhile.status, 200);
  EXPECT_EQ(meanwhile.body["line"]["open"], true);
  EXPECT_LT(meanwhile.took, 1000ms) << "a status call does not wait for the line";
  const Answer failed = stuck.get();
  EXPECT_EQ(failed.status, 502) << failed.body.dump();
  EXPECT_EQ(failed.body["code"], korvelsend::kExitPortFailed);
  EXPECT_EQ(failed.body["signs"]["1"], "line failed");
  EXPECT_NE(failed.body.value("error", "").find("the line took no byte for a second"), std::string::npos);
  // 20 s is the test's bound on the stuck call; the figures in the message are the service's own
  // limits.
  EXPECT_LT(failed.took, 20s) << "bounded by the line's own limits (a second a byte, 3 s to drain)";
  EXPECT_EQ(Status().body["line"]["last"], "failed");

  line->Resume();
  const Answer next = Post("/api/message", R"({"text": "AGAIN"})");
  EXPECT_EQ(next.status, 200) << next.body.dump();
  const Printed frame = KorvelsendPrint({"--message", "AGAIN"}, scratch_.path());
  std::string got;
  // Reads the master in polls of up to 50 ms, 100 times at most, until at least a frame's worth of
  // bytes has come.
  for (int i = 0; i < 100 && got.size() < frame.bytes.size(); ++i) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 50) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  // Only the last frame.bytes.size() bytes are compared, so anything read earlier is set aside.
  // With 50 bytes read and a 30-byte frame, the last 30 are checked.
  EXPECT_EQ(got.substr(got.size() >= frame.bytes.size() ? got.size() - frame.bytes.size() : 0), frame.bytes);
  // This scan covers everything read, not only the last frame.
  EXPECT_EQ(got.find("HELLO"), std::string::npos) << "nothing of the failed call went out";
  EXPECT_EQ(Status().body["line"]["last"], "ok");
}

// The token file: made once with a private mode and a new random token printed that once;
// read again later without a word; refused when others may read it.
TEST_F(KorveldServiceTest, TokenFileIsPrivateAndPrintedOnce) {
  const std::string tokenFile = scratch_.path() + "/config/token";
  struct stat file {}, folder {};
  ASSERT_EQ(stat(tokenFile.c_str(), &file), 0);
  ASSERT_EQ(stat((scratch_.path() + "/config").c_str(), &folder), 0);
  // The mask keeps the setuid, setgid and sticky bits too, so the file must be exactly 0600 and
  // the folder exactly 0700.
  EXPECT_EQ(file.st_mode & 07777, 0600u);
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  // The file holds the token and a single newline.
  EXPECT_EQ(ReadFile(tokenFile), token_ + "\n");
  // The token must be lowercase hex digits only.
  EXPECT_EQ(token_.find_first_not_of("0123456789abcdef"), std::string::npos) << token_;

  // Restarts on the IPv6 loopback with the same token file. The file already exists, so the output
  // must not show the token.
  service_ = Start({"--port", link_, "--listen", "[::1]:0"});
  // rfind at position 0 tests for a prefix: the address must begin with "[::1]:".
  ASSERT_EQ(service_->Address().rfind("[::1]:", 0), 0u) << service_->Output();
  EXPECT_EQ(service_->Output().find(token_), std::string::npos) << "an existing token is not shown";
  // Status goes through service_, now on IPv6, and Call strips the brackets from the host.
  EXPECT_EQ(Status().status, 200) << "the same token, over IPv6";
  // SIGTERM is expected to end the service with exit status 0.
  EXPECT_EQ(service_->Stop(), 0);

  // A second service of its own makes another token.
  const std::string otherOutput = scratch_.path() + "/other.out";
  // Built directly, not through Start, with a token file in a new folder, so this service makes
  // and prints a token of its own.
  RunningService other({"--port", link_, "--token-file", scratch_.path() + "/other/token"}, otherOutput);
  const std::string otherToken = TokenIn(other.Output());
  EXPECT_EQ(otherToken.size(), 32u);
  EXPECT_NE(otherToken, token_);

  // The group read bit lets others read the file, and korveld must refuse it and exit with the
  // failure code, naming the mode.
  chmod(tokenFile.c_str(), 0640);
  const std::string refusedOutput = scratch_.path() + "/refused.out";
  const pid_t refused = Spawn({KORVELD_BINARY, "--port", link_, "--listen", "127.0.0.1:0", "--token-file", tokenFile},
                              refusedOutput);
  int status = 0;
  // The refused start is expected to end on its own, so it is waited for.
  waitpid(refused, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == korvelsend::kExitFailure);
  EXPECT_NE(ReadFile(refusedOutput).find("may be read or changed by others (mode 0640)"), std::string::npos)
      << ReadFile(refusedOutput);
}

// The page comes from the service itself, whole: nothing it needs is fetched from elsewhere.
TEST_F(KorveldServiceTest, PageIsServedWhole) {
  const std::size_t colon = service_->Address().rfind(':');
  httplib::Client client(service_->Address().substr(0, colon), std::atoi(service_->Address().c_str() + colon + 1));
  const httplib::Result page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  // "__KORVELD_" is the placeholder prefix. Any left in the page means a table was not filled in.
  EXPECT_EQ(page->body.find("__KORVELD_"), std::string::npos) << "every table was filled in";
  EXPECT_NE(page->body.find("(UTC+5:45)  Nepal"), std::string::npos);
  EXPECT_NE(page->body.find("\"code\":\"3B\""), std::string::npos);
  // Any absolute link, or any src or href attribute, would make the page fetch something from
  // elsewhere.
  for (const char* outside : {"http://", "https://", "src=", "href="}) {
    EXPECT_EQ(page->body.find(outside), std::string::npos) << outside;
  }
}

}  // namespace
}  // namespace korveld
