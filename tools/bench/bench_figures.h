// What the sign and uninstall benchmarks share for measuring: the times of one way's runs with
// their best and median, the median gap between paced bytes, and the Windows path of a program
// in the build tree.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace uninstall_bench {

struct Figures {
  std::vector<double> seconds;
  int failures = 0;

  bool Complete() const { return failures == 0 && !seconds.empty(); }
  double Best() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// The median of the gaps between successive bytes, in milliseconds, from the sign's microsecond
// time stamps of each run's paced bytes. The sign stamps the bytes of one read alike, so a pair
// it read together shows one gap of 0 and one of two paces; the median of many gaps stands
// above such pairs.
inline double MedianGapMs(const std::vector<std::vector<long long>>& runs) {
  std::vector<double> gaps;
  for (const std::vector<long long>& times : runs) {
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back((times[i] - times[i - 1]) / 1000.0);
  }
  if (gaps.empty()) return 0;
  std::sort(gaps.begin(), gaps.end());
  const std::size_t n = gaps.size();
  return n % 2 ? gaps[n / 2] : (gaps[n / 2 - 1] + gaps[n / 2]) / 2;
}

// How far a median gap lies from the pace set, in per cent of the pace, and the goal's verdict.
inline double PercentOver(double medianMs, double paceMs) { return (medianMs - paceMs) * 100.0 / paceMs; }
const double kPaceGoalPercent = 2.0;

// The build tree is seen through Wine's drive for the Unix root.
inline std::string WindowsPath(const char* unixPath) {
  std::string path = std::string("Z:") + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace uninstall_bench
