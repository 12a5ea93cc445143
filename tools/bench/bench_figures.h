// What the Wine benchmarks share for measuring: the times of one way's runs with their best
// and median, and the Windows path of a program in the build tree.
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

// The build tree is seen through Wine's drive for the Unix root.
inline std::string WindowsPath(const char* unixPath) {
  std::string path = std::string("Z:") + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace uninstall_bench
