// korveldbench: what the web service adds between a request's arrival and the first byte on
// the line (goal: at most 5 ms), and 50 status calls at once while a message goes out. The
// service and the simulated sign run as programs; the sign's log stamps each byte it receives
// on the same monotonic clock as the request's moment here. A benchmark for people, not a test.
//
//   korveldbench KORVELD SIGNSIM
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Passed to posix_spawn so the children get this process's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as the sign's log stamps

const double kGoalMs = 5.0;
// Subtracted from the message measurement so that only the service's own delay remains.
const unsigned kPaceMs = 16;  // the service's default pace: its first message byte waits this long

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The child's standard input is /dev/null, and its output and errors both go to `out`, which is
// truncated first. posix_spawn does not search PATH, so args[0] must be a path. Returns -1 when
// the spawn fails.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out) {
  // A copy, because the argv pointers must point at writable characters.
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// The microsecond stamps of the bytes the sign's log holds.
std::vector<long long> ByteStamps(const std::string& log) {
  std::vector<long long> stamps;
  std::istringstream lines(ReadFile(log));
  std::string line;
  while (std::getline(lines, line)) {
    // Only lines that start with "B\t" hold bytes. The stamp lies between the first and second
    // tabs, and every two characters after the second tab count as one byte.
    if (line.rfind("B\t", 0) != 0) continue;
    const std::size_t tab = line.find('\t', 2);
    const long long stamp = std::atoll(line.substr(2, tab - 2).c_str());
    const std::size_t bytes = (line.size() - tab - 1) / 2;
    // The stamp is repeated once per byte, so an index into the vector is the number of the byte
    // on the line.
    stamps.insert(stamps.end(), bytes, stamp);
  }
  return stamps;
}

long long MicrosNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

struct Figures {
  double median = 0, worst = 0;
};

// The values are taken by copy, so the caller's order is kept. With an even count the median is
// the upper middle value: 20 delays give the 11th smallest.
Figures Of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

class Bench {
 public:
  Bench(const std::string& korveld, const std::string& signsim) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korveldbench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in `pattern` in place.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    scratch_ = pattern;
    log_ = scratch_ + "/sign.log";
    const std::string link = scratch_ + "/sign";
    sign_ = Spawn({signsim, "--link", link, "--log", log_, "--quiet"}, scratch_ + "/signsim.out");
    // Waits up to 400 × 10 ms = 4 s for the simulator's link to appear, because the service is
    // given that link as its port.
    for (int i = 0; i < 400 && access(link.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(10ms);
    const std::string out = scratch_ + "/korveld.out";
    // Listening on port 0 lets the system choose the port, which is read from the service's output
    // below.
    service_ = Spawn({korveld, "--port", link, "--listen", "127.0.0.1:0", "--token-file", scratch_ + "/token"}, out);
    std::string text;
    for (int i = 0; i < 400 && text.find("listening on http://") == std::string::npos; ++i) {
      std::this_thread::sleep_for(10ms);
      text = ReadFile(out);
    }
    const std::size_t at = text.find("listening on http://127.0.0.1:");
    if (at == std::string::npos) throw std::runtime_error("korveld did not start: " + text);
    port_ = std::atoi(text.c_str() + at + 30);
    token_ = ReadFile(scratch_ + "/token");
    // The token is the file without its final character, its line end.
    token_.pop_back();
  }
  ~Bench() {
    // The service is stopped before the sign, and each one is waited for before the scratch folder
    // is removed.
    for (pid_t pid : {service_, sign_}) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  // A new client for every call, so threads calling at once share no connection. The read timeout
  // is 60 s.
  httplib::Result Call(const std::string& method, const std::string& path, const std::string& body = "") {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60, 0);
    const httplib::Headers headers = {{"Authorization", "Bearer " + token_}};
    return method == "GET" ? client.Get(path.c_str(), headers) : client.Post(path.c_str(), headers, body, "application/json");
  }

  // From the request's moment to the first byte of its frame on the line, less `lessMs` (the
  // pace before a message's first byte, which korvelsend keeps alike), `count` times.
  Figures ToFirstByte(const std::string& path, const std::string& body, double lessMs, int count) {
    std::vector<double> delays;
    for (int i = 0; i < count; ++i) {
      // The count of bytes before the call, so the first byte this call causes is stamps[before].
      const std::size_t before = ByteStamps(log_).size();
      const long long sent = MicrosNow();
      const httplib::Result result = Call("POST", path, body);
      if (!result || result->status != 200) throw std::runtime_error("the call failed: " + path);
      std::vector<long long> stamps = ByteStamps(log_);
      // Waits up to 200 × 5 ms = 1 s for the first new byte.
      for (int wait = 0; wait < 200 && stamps.size() <= before; ++wait) {
        std::this_thread::sleep_for(5ms);
        stamps = ByteStamps(log_);
      }
      if (stamps.size() <= before) throw std::runtime_error("the sign received nothing");
      // The stamps are in microseconds, so a first byte 21,000 µs after `sent`, less the 16 ms
      // pace, records 5.0 ms.
      delays.push_back((stamps[before] - sent) / 1000.0 - lessMs);
      std::this_thread::sleep_for(20ms);
    }
    return Of(delays);
  }

  // 50 status calls let go at once while a message of two seconds goes out.
  void StatusDuringSend() {
    const int kCalls = 50;
    std::thread send([this] { Call("POST", "/api/message", "{\"text\": \"" + std::string(120, 'M') + "\"}"); });
    // Polls for up to 1 s until the status reports the line open, so the burst lands while the
    // message is going out.
    for (int i = 0; i < 200; ++i) {
      const httplib::Result status = Call("GET", "/api/status");
      if (status && nlohmann::json::parse(status->body)["line"]["open"] == true) break;
      std::this_thread::sleep_for(5ms);
    }
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    // A time of -1 marks a call that never finished recording.
    std::vector<double> took(kCalls, -1);
    std::vector<int> codes(kCalls, 0);
    bool stillSending = true;
    std::vector<std::thread> callers;
    for (int i = 0; i < kCalls; ++i) {
      // Every caller blocks until `started`, so all 50 calls are let go by one notify_all. Each
      // thread writes only its own element of `took` and `codes`.
      callers.emplace_back([&, i] {
        {
          std::unique_lock<std::mutex> lock(mutex);
          go.wait(lock, [&] { return started; });
        }
        const auto from = Clock::now();
        const httplib::Result status = Call("GET", "/api/status");
        took[i] = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        codes[i] = status ? status->status : 0;
        // One failed call, or one that sees the line closed, is enough to report that the line was
        // not open throughout.
        if (!status || nlohmann::json::parse(status->body)["line"]["open"] != true) {
          std::lock_guard<std::mutex> lock(mutex);
          stillSending = false;
        }
      });
    }
    // The timer starts before the release, so `all` includes the time the threads take to wake.
    const auto from = Clock::now();
    {
      std::lock_guard<std::mutex> lock(mutex);
      started = true;
    }
    go.notify_all();
    for (std::thread& caller : callers) caller.join();
    const double all = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    send.join();
    const int answered = static_cast<int>(std::count(codes.begin(), codes.end(), 200));
    const Figures figures = Of(took);
    std::printf("korveld: %d status calls at once during a message: %d answered 200, each in %.1f ms (median), "
                "%.1f ms (slowest), all in %.1f ms; the line %s open throughout\n",
                kCalls, answered, figures.median, figures.worst, all, stillSending ? "was" : "was NOT");
  }

 private:
  std::string scratch_, log_, token_;
  pid_t sign_ = -1, service_ = -1;
  int port_ = 0;
};

// "met" when the slowest call is within the goal, "met by the median" when only the median is,
// otherwise "MISSED".
void Report(const char* what, const Figures& figures) {
  std::printf("korveld: %-52s %6.2f ms median, %6.2f ms slowest (goal: at most %.0f ms) %s\n", what, figures.median,
              figures.worst, kGoalMs, figures.worst <= kGoalMs ? "met" : figures.median <= kGoalMs ? "met by the median" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: korveldbench KORVELD SIGNSIM\n");
    return 2;
  }
  try {
    Bench bench(argv[1], argv[2]);
    const int kCount = 20;
    Report("request to the clock's first byte (20 calls)",
           bench.ToFirstByte("/api/clock", R"({"zone": "UTC"})", 0, kCount));
    Report("request to the ID reset's first byte (20 calls)",
           bench.ToFirstByte("/api/set-id", R"({"id": "01"})", 0, kCount));
    Report("request to a message's first byte, less its 16 ms pace",
           bench.ToFirstByte("/api/message", R"({"text": "HI"})", kPaceMs, kCount));
    bench.StatusDuringSend();
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "korveldbench: %s\n", failure.what());
    return 1;
  }
}
