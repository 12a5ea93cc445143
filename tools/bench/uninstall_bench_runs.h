// What the uninstall benchmark measures and keeps: the ways of removing an installation, and
// each installation measured with the figures of the ways run on it.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_installation.h"

namespace uninstall_bench {

// The ways in the order of the tables; the figures are kept by this index.
enum class Way { Silent, ProgressPage, Floor, Bare };
constexpr Way kWays[] = {Way::Silent, Way::ProgressPage, Way::Floor, Way::Bare};
constexpr std::size_t Index(Way way) { return static_cast<std::size_t>(way); }

inline const char* WayName(Way way) {
  switch (way) {
    case Way::Silent: return "Dellwyn.exe /S LOG";
    case Way::ProgressPage: return "Dellwyn.exe /A LOG";
    case Way::Floor: return "floor loop (4 native calls)";
    case Way::Bare: return "bare DeleteFileA loop";
  }
  return "";
}

// An installation, the ways run on it and their figures (by Index(way); a way not run has
// none).
struct Measured {
  BenchInstallation installation;
  std::string label;
  std::vector<Way> ways;
  std::vector<Figures> figures = std::vector<Figures>(std::size(kWays));

  bool Runs(Way way) const {
    for (const Way w : ways) {
      if (w == way) return true;
    }
    return false;
  }
  const Figures& Of(Way way) const { return figures[Index(way)]; }
  int Files() const { return installation.shape().Files(); }
};

}  // namespace uninstall_bench
