// Runs the built signsim on a real pseudo-terminal and talks to it through its link, the way
// Wine's COM port does: open, write a frame, read the reply, close, open again.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "temp_dir.h"
#include "wire_frames.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace signsim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A complete time zone frame, the kind of command the simulator answers.
const std::string kZoneFrame = "<ID00><SA>24033101241027021010026<E>";

using signsim::testing::ReadFile;

// Polls every 10 ms until the condition holds or the limit passes. It then checks once more, so a
// condition that turned true during the last sleep still counts.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto give_up = Clock::now() + limit;
  while (Clock::now() < give_up) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

// Owns one child running SIGNSIM_BINARY. pid_ is -1 when spawning failed or the child was reaped,
// and the destructor kills and reaps any child still running, so a failed assertion leaves no
// process behind.
class SignsimProcess {
 public:
  explicit SignsimProcess(const std::vector<std::string>& args) {
    // argv[0] is the binary path, followed by the test's arguments.
    std::vector<std::string> all{SIGNSIM_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, which must outlive the spawn call; data() yields the
    // mutable char* that posix_spawn takes.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, SIGNSIM_BINARY, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~SignsimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }

  // Exit status after SIGTERM, or -1 if it did not end in time.
  int terminate() {
    kill(pid_, SIGTERM);
    int status = 0;
    // WNOHANG keeps each check from blocking, so the wait is bounded by eventually's default
    // limit.
    const bool ended = eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    // Clearing pid_ stops the destructor from signalling a PID already reaped and possibly reused.
    pid_ = -1;
    // Death by a signal is reported shell-style, as 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
};

// What the program under test does with its COM port, minus Wine.
class Port {
 public:
  // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal. A failed
  // open leaves fd_ negative, which is_open reports.
  explicit Port(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  bool is_open() const { return fd_ >= 0; }

  bool send(const std::string& bytes) {
    // A short write counts as failure.
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Up to `count` bytes, or fewer if the line stays quiet for `limit`.
  std::string receive(std::size_t count, std::chrono::milliseconds limit = 5s) {
    std::string got;
    const auto give_up = Clock::now() + limit;
    // Each poll waits only for the time left, so the whole call stays within limit. A timeout, a
    // poll error, or a read of zero or fewer bytes ends it early with what has arrived.
    while (got.size() < count && Clock::now() < give_up) {
      pollfd p{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      // Asks for no more than is still wanted, so bytes beyond count stay for the next call.
      std::string buffer(count - got.size(), '\0');
      const ssize_t n = read(fd_, buffer.data(), buffer.size());
      if (n <= 0) break;
      got.append(buffer, 0, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int fd_;
};

// Returns the lines that begin with tag; rfind from position 0 tests only the prefix.
std::vector<std::string> lines_starting(const std::string& text, const std::string& tag) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(tag, 0) == 0) out.push_back(line);
  }
  return out;
}

TEST(SignsimProcess, AnswersThroughItsLinkAcrossReopensAndCleansUp) {
  testing::TempDir dir;
  const std::string link = dir.path() + "/com1";
  const std::string log = dir.path() + "/line.log";
  const std::string state = dir.path() + "/signs.ini";
  const std::string control = dir.path() + "/reply";

  SignsimProcess sim({"--link", link, "--ids", "01,02", "--log", log, "--state", state,
                      "--control", control, "--quiet"});
  ASSERT_TRUE(sim.started());
  struct stat info {};
  // The link appears some time after the spawn, so the test waits for it and then requires it to
  // be a symlink.
  ASSERT_TRUE(eventually([&] { return lstat(link.c_str(), &info) == 0; }));
  EXPECT_TRUE(S_ISLNK(info.st_mode));

  // Collects every byte written, to compare with the log's byte records at the end.
  std::string sent;
  {
    Port port(link);
    ASSERT_TRUE(port.is_open());
    ASSERT_TRUE(port.send(kZoneFrame));
    sent += kZoneFrame;
    EXPECT_EQ(port.receive(3), "ACK");

    // Rewriting the control file changes the reply to the next time zone with no restart.
    std::ofstream(control) << "nak\n";
    ASSERT_TRUE(port.send(kZoneFrame));
    sent += kZoneFrame;
    EXPECT_EQ(port.receive(4), "NACK");

    // A late reply must not stop the signs from listening meanwhile.
    std::ofstream(control) << "late 300\n";
    // Timing starts before the question, so 300 ms is a lower bound on when the reply can arrive.
    const auto asked = Clock::now();
    ASSERT_TRUE(port.send(kZoneFrame));
    const std::string meanwhile = testing::message_frame("01", 'B', "WAIT");
    ASSERT_TRUE(port.send(meanwhile));
    sent += kZoneFrame + meanwhile;
    EXPECT_EQ(port.receive(3), "ACK");
    EXPECT_GE(Clock::now() - asked, 300ms);
  }
  {
    // The controller closes the port between operations; the line must survive that.
    Port port(link);
    ASSERT_TRUE(port.is_open());
    const std::string frame = testing::message_frame("02", 'C', "Gr\xFC\xDF");
    ASSERT_TRUE(port.send(frame));
    sent += frame;
    // No reply comes for a message, so the test polls the state file until the message's hex bytes
    // show up.
    EXPECT_TRUE(eventually([&] { return ReadFile(state).find("message=4772FCDF") != std::string::npos; }));
  }

  const std::string log_text = ReadFile(log);
  std::string received;
  for (const std::string& line : lines_starting(log_text, "B\t")) {
    // Each B line ends with one byte in hex after its last tab. Rebuilding them must give exactly
    // what both port sessions sent, so no byte was lost across the reopen.
    received += static_cast<char>(std::stoi(line.substr(line.rfind('\t') + 1), nullptr, 16));
  }
  EXPECT_EQ(received, sent);

  const auto frames = lines_starting(log_text, "F\t");
  // The first three are the time zones; next come the meanwhile message to 01 and the one to 02.
  ASSERT_EQ(frames.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(frames[i].find("\tok\ttimezone\t00\t"), std::string::npos) << frames[i];
  }
  EXPECT_NE(frames[3].find("\tok\tmessage\t01\t"), std::string::npos) << frames[3];
  EXPECT_NE(frames[4].find("\tok\tmessage\t02\t"), std::string::npos) << frames[4];

  const auto replies = lines_starting(log_text, "R\t");
  // In order: ACK, NACK, then the late ACK, each logged as hex.
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].substr(replies[0].rfind('\t') + 1), "41434B");
  EXPECT_EQ(replies[1].substr(replies[1].rfind('\t') + 1), "4E41434B");
  EXPECT_EQ(replies[2].substr(replies[2].rfind('\t') + 1), "41434B");
  // The message sent after the late question was taken before the late answer went out.
  EXPECT_LT(log_text.find(frames[3]), log_text.find(replies[2]));

  // SIGTERM must end the process with status 0 and remove the link it created.
  EXPECT_EQ(sim.terminate(), 0);
  EXPECT_NE(lstat(link.c_str(), &info), 0) << "link left behind";
}

}  // namespace
}  // namespace signsim
