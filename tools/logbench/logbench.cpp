// logbench: how long the installation log reader takes over large generated logs, and how
// much memory a reading holds, for logs of growing size in two line orders, then for logs of
// 10,000 and 100,000 directory lines, whose ratio it sets beside its goal. Each case runs in
// a child process of its own so that its peak memory is its own. Prints figures for people.
//
//   logbench [FILE-LINES...]     (default: 1000 10000 100000)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fake_log_machine.h"
#include "log/core/install_log.h"
#include "log_generator.h"
#include "log/core/log_reader.h"
#include "fake_reader_ui.h"

namespace {

using dellwyn::logbench::LineOrder;
using dellwyn::logbench::LogShape;

// The lists that grow with the size of an installation.
enum ListColumn { kFiles, kSystemFiles, kCheckFiles, kDirs, kRegValues, kRegOldValues, kRegLog, kIniEntries, kLists };
const char* const kListHeadings[kLists] = {"files", "system", "check", "dirs", "reg new", "reg old", "reg log", "ini"};

// What a child reports back through its pipe.
struct CaseResult {
  bool read = false;  // the reader returned 0
  std::size_t bytes = 0;
  double bestMilliseconds = 0;
  std::size_t records[kLists] = {};
};

// Reads the generated log where it lies in memory: copying it on every opening would be
// measured along with the reader and would double the memory a reading holds.
class LogView : public dellwyn::ByteSource {
 public:
  explicit LogView(const std::string& bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    bytes_.copy(buffer, count, position_);
    position_ += count;
    return count;
  }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

class BenchMachine : public dellwyn::FakeLogMachine {
 public:
  explicit BenchMachine(const std::string& log) : log_(log) {}
  std::unique_ptr<dellwyn::ByteSource> OpenForReading(const std::string& path) override {
    if (path != dellwyn::logbench::kBenchLogPath) return nullptr;
    return std::make_unique<LogView>(log_);
  }

 private:
  const std::string& log_;
};

CaseResult RunCase(const std::string& log, int runs) {
  BenchMachine machine(log);  // every file exists
  CaseResult result;
  result.bytes = log.size();
  result.read = true;
  for (int run = 0; run < runs; ++run) {
    dellwyn::InstallLog model;
    std::string appDir;
    dellwyn::FakeReaderUi ui;
    const auto start = std::chrono::steady_clock::now();
    const int status = dellwyn::ReadInstallLog(dellwyn::logbench::kBenchLogPath, appDir, model, machine, ui);
    const auto end = std::chrono::steady_clock::now();
    const double milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    result.bestMilliseconds = run == 0 ? milliseconds : std::min(result.bestMilliseconds, milliseconds);
    result.read = result.read && status == 0;
    const std::size_t records[kLists] = {model.files.size(),      model.systemFiles.size(), model.checkFiles.size(),
                                         model.dirs.size(),       model.regValues.size(),   model.regOldValues.size(),
                                         model.regLog.size(),     model.iniEntries.size()};
    std::copy(std::begin(records), std::end(records), result.records);
  }
  return result;
}

struct Measured {
  bool ok = false;
  CaseResult result;
  long peakKilobytes = 0;
};

// Runs one case, reading the log `makeLog` gives, in a child process and takes its peak
// resident size from wait4.
Measured MeasureInChild(const std::function<std::string()>& makeLog, int runs) {
  Measured measured;
  int fds[2];
  if (pipe(fds) != 0) return measured;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return measured;
  }
  if (child == 0) {
    close(fds[0]);
    const CaseResult result = RunCase(makeLog(), runs);
    const bool sent = write(fds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  std::size_t received = 0;
  auto* bytes = reinterpret_cast<char*>(&measured.result);
  for (ssize_t n; received < sizeof measured.result &&
                  (n = read(fds[0], bytes + received, sizeof measured.result - received)) > 0;) {
    received += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return measured;
  measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && received == sizeof measured.result;
  measured.peakKilobytes = usage.ru_maxrss;  // kilobytes on Linux
  return measured;
}

// The reader over logs of directory lines only, 10,000 and 100,000 of them.
void MeasureDirectoryLines() {
  // A reader that walks its directory records for every line takes about a hundred times as
  // long for ten times the lines; one that finds them through an index about ten times.
  constexpr double kGoal = 12;
  const std::size_t sizes[] = {10000, 100000};
  double times[std::size(sizes)] = {};
  std::printf("\nDirectory lines (\"Made Dir: \" and \"File Tree: \", shuffled) against their number:\n");
  std::printf("%8s  %9s %7s %8s\n", "lines", "read ms", "dirs", "peak MB");
  for (std::size_t s = 0; s < std::size(sizes); ++s) {
    const Measured measured =
        MeasureInChild([&] { return dellwyn::logbench::GenerateDirectoryLog(sizes[s]); }, 5);
    std::printf("%8zu ", sizes[s]);
    if (!measured.ok || !measured.result.read) {
      std::printf(" %s\n", measured.ok ? "the reader refused the log" : "the measuring process failed");
      continue;
    }
    times[s] = measured.result.bestMilliseconds;
    std::printf(" %9.2f %7zu %8.1f\n", times[s], measured.result.records[kDirs],
                static_cast<double>(measured.peakKilobytes) / 1024.0);
  }
  if (times[0] > 0 && times[1] > 0) {
    const double ratio = times[1] / times[0];
    std::printf("  time(100000)/time(10000): %.2f (goal at most %.0f; linear gives 10): %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "missed");
  } else {
    std::printf("  time(100000)/time(10000): no figure (failed runs)\n");
  }
}

std::vector<std::size_t> SizesFrom(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || value == 0) {
      std::fprintf(stderr, "usage: logbench [FILE-LINES...]\n");
      std::exit(2);
    }
    sizes.push_back(static_cast<std::size_t>(value));
  }
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::size_t> sizes = SizesFrom(argc, argv);
  const LineOrder orders[] = {LineOrder::Random, LineOrder::ReverseSorted};

#if defined(__SANITIZE_ADDRESS__)
  std::printf("logbench: built with AddressSanitizer; these figures say little (./dev bench builds without)\n");
#endif
  std::printf("Installation log reader over generated logs (best of several readings; peak memory of a\n"
              "process that generates the log and reads it; \"from-end\" is sorted by path read backwards)\n\n");
  std::printf("%8s  %-8s %11s %9s", "lines", "order", "bytes", "read ms");
  for (const char* heading : kListHeadings) std::printf(" %7s", heading);
  std::printf(" %8s\n", "peak MB");

  std::vector<std::vector<double>> times(std::size(orders), std::vector<double>(sizes.size(), 0));
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    for (std::size_t o = 0; o < std::size(orders); ++o) {
      LogShape shape;
      shape.fileLines = sizes[s];
      shape.order = orders[o];
      // The best of many readings, as many for every size so that the ratios compare like
      // with like: machines are shared, and a short reading is easily slowed by other work.
      const int runs = 15;
      const Measured measured = MeasureInChild([&] { return dellwyn::logbench::GenerateInstallLog(shape); }, runs);
      std::printf("%8zu  %-8s", sizes[s], dellwyn::logbench::LineOrderName(orders[o]));
      if (!measured.ok || !measured.result.read) {
        std::printf(" %s\n", measured.ok ? "the reader refused the log" : "the measuring process failed");
        continue;
      }
      const CaseResult& result = measured.result;
      times[o][s] = result.bestMilliseconds;
      std::printf(" %11zu %9.2f", result.bytes, result.bestMilliseconds);
      for (std::size_t record : result.records) std::printf(" %7zu", record);
      std::printf(" %8.1f\n", static_cast<double>(measured.peakKilobytes) / 1024.0);
    }
  }

  if (sizes.size() >= 2) {
    const std::size_t last = sizes.size() - 1;
    std::printf("\ntime(%zu)/time(%zu), where linear growth gives %.1f:\n", sizes[last], sizes[last - 1],
                static_cast<double>(sizes[last]) / static_cast<double>(sizes[last - 1]));
    for (std::size_t o = 0; o < std::size(orders); ++o) {
      std::printf("  %-8s ", dellwyn::logbench::LineOrderName(orders[o]));
      if (times[o][last] > 0 && times[o][last - 1] > 0) {
        std::printf("%.2f\n", times[o][last] / times[o][last - 1]);
      } else {
        std::printf("n/a\n");
      }
    }
  }
  MeasureDirectoryLines();
  return 0;
}
