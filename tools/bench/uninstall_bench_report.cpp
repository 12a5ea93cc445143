/*
 * Prints the uninstall benchmark's report from its list of Measured installations. First come the
 * best and median times and rates of each way on each multi-file installation. Then come ratios
 * between ways, each set beside its goal. Find picks installations by file count and log order, at
 * the benchmark's own count and at twice it, and the cost of each further file comes from the
 * difference between those two sizes. Every goal row goes through PrintGoal, which judges the
 * median first and then the best; figures with failed runs print dashes instead of numbers.
 */
#include "uninstall_bench_report.h"

#include <cstdio>
#include <optional>
#include <string>

namespace uninstall_bench {
namespace {

// The installations held against each other: the benchmark's own, and twice its files.
const int kFiles = InstallationShape().Files();
// The further-file and growth rows compare installations of exactly kFiles and kMoreFiles files;
// if either count was not measured, those rows are left out.
const int kMoreFiles = 2 * kFiles;

// Linear search that returns the first installation with this file count and log order, or null
// when there is none; every caller skips its rows on null.
const Measured* Find(const std::vector<Measured>& measured, int files, LogOrder order) {
  for (const Measured& m : measured) {
    if (m.Files() == files && m.installation.order() == order) return &m;
  }
  return nullptr;
}

// Row label with the order's name appended after a comma, so the same figure can be told apart
// across orders.
std::string Named(const char* what, LogOrder order) { return std::string(what) + ", " + LogOrderName(order); }

void PrintRates(const Measured& measured) {
  std::printf("  %s:\n", measured.label.c_str());
  std::printf("  %-28s %9s %9s %13s %15s\n", "way", "best s", "median s", "files/s best", "files/s median");
  // Walks the installation's own list of ways, so a way it did not run gets no row.
  for (const Way way : measured.ways) {
    const Figures& f = measured.Of(way);
    // An incomplete figure has no best or median to divide by, so the row shows its failure count
    // instead.
    if (!f.Complete()) {
      std::printf("  %-28s %9s (%d of its runs failed)\n", WayName(way), "-", f.failures);
      continue;
    }
    const int files = measured.Files();
    // Rates divide the file count by seconds: 10,000 files with a best of 2.5 s print 4000
    // files/s.
    std::printf("  %-28s %9.3f %9.3f %13.0f %15.0f\n", WayName(way), f.Best(), f.Median(), files / f.Best(),
                files / f.Median());
  }
}

void PrintGoalHeading() { std::printf("  %-52s %9s %9s %8s\n", "figure", "median", "best", "goal"); }

// "  name   median  best  goal  met" for a figure that must stay at or below its goal, or
// "-" in the place of the goal for one shown beside them.
void PrintGoal(const std::string& name, bool complete, double median, double best, std::optional<double> goal) {
  // Stays "-" when there is no goal, so the goal column still lines up.
  char goalText[32] = "-";
  if (goal) std::snprintf(goalText, sizeof goalText, "%.2f", *goal);
  if (!complete) {
    std::printf("  %-52s %9s %9s %8s  no figures (failed runs)\n", name.c_str(), "-", "-", goalText);
    return;
  }
  // The median is judged first and the best only as a fallback: with goal 1.35, a median of 1.40
  // and a best of 1.30 give "met at best only". A row without a goal gets no verdict.
  const char* verdict = !goal ? "" : median <= *goal ? "met" : best <= *goal ? "met at best only" : "missed";
  std::printf("  %-52s %9.3f %9.3f %8s  %s\n", name.c_str(), median, best, goalText, verdict);
}

// One way's whole run over another's, on the same installation.
void PrintRatio(const std::string& name, const Figures& way, const Figures& yardstick, std::optional<double> goal) {
  // Medians are divided by medians and bests by bests, never crossed: a silent median of 3.0 s
  // over a floor median of 2.5 s gives 1.20. The zeros passed for incomplete figures are never
  // printed.
  const bool complete = way.Complete() && yardstick.Complete();
  PrintGoal(name, complete, complete ? way.Median() / yardstick.Median() : 0,
            complete ? way.Best() / yardstick.Best() : 0, goal);
}

void PrintWholeRuns(const std::vector<Measured>& measured) {
  std::printf("  the whole run of %d files, process start to end, against the floor loop and the bare loop:\n", kFiles);
  PrintGoalHeading();
  // Three separate loops over the orders keep all rows of one figure together before the next
  // figure starts.
  for (const LogOrder order : kLogOrders) {
    if (const Measured* m = Find(measured, kFiles, order)) {
      PrintRatio(Named("/S / floor loop", order), m->Of(Way::Silent), m->Of(Way::Floor), kSilentWholeOverFloorGoal);
    }
  }
  for (const LogOrder order : kLogOrders) {
    if (const Measured* m = Find(measured, kFiles, order)) {
      PrintRatio(Named("floor loop / bare loop", order), m->Of(Way::Floor), m->Of(Way::Bare), std::nullopt);
    }
  }
  for (const LogOrder order : kLogOrders) {
    const Measured* m = Find(measured, kFiles, order);
    if (!m) continue;
    // The bare-loop goal holds only for the grouped order; the other order's row is shown without
    // a verdict.
    const std::optional<double> goal =
        order == LogOrder::Grouped ? std::optional<double>(kSilentWholeOverBareGoal) : std::nullopt;
    PrintRatio(Named("/S / bare loop", order), m->Of(Way::Silent), m->Of(Way::Bare), goal);
    // The progress page is not run on every installation, so its row appears only where it was.
    if (m->Runs(Way::ProgressPage)) {
      PrintRatio(Named("/A / bare loop", order), m->Of(Way::ProgressPage), m->Of(Way::Bare), std::nullopt);
    }
  }
}

// What each further file costs: the time for the larger installation less that for the
// smaller, over the files it has more.
struct FileCost {
  bool complete = false;
  double median = 0;  // seconds per file, from the medians
  double best = 0;    // from the best runs
};

// Example: medians of 10 s for 10,000 files and 18 s for 20,000 give (18 - 10) / 10,000 = 0.0008 s
// per file, printed as 0.8000 ms. With failed runs on either side, it returns an incomplete cost
// with zeros.
FileCost CostPerFile(const Figures& small, const Figures& large, int moreFiles) {
  FileCost cost;
  cost.complete = small.Complete() && large.Complete();
  if (!cost.complete) return cost;
  cost.median = (large.Median() - small.Median()) / moreFiles;
  cost.best = (large.Best() - small.Best()) / moreFiles;
  return cost;
}

void PrintCostRatio(const std::string& name, const FileCost& cost, const FileCost& yardstick,
                    std::optional<double> goal) {
  // A yardstick of zero or less, possible when the larger installation happened to run faster,
  // would divide by zero or flip the sign, so it counts as incomplete.
  const bool complete = cost.complete && yardstick.complete && yardstick.median > 0 && yardstick.best > 0;
  PrintGoal(name, complete, complete ? cost.median / yardstick.median : 0, complete ? cost.best / yardstick.best : 0,
            goal);
}

void PrintFurtherFiles(const Measured& small, const Measured& large) {
  const int moreFiles = large.Files() - small.Files();
  const LogOrder order = small.installation.order();
  std::printf("  each further file, %s: (time for %d files - time for %d) / %d:\n", LogOrderName(order),
              large.Files(), small.Files(), moreFiles);
  std::printf("  %-28s %12s %12s\n", "way", "median ms", "best ms");
  // One slot per way, indexed by Index. Ways not run on both installations keep the default
  // incomplete cost, so their ratio rows below print "no figures".
  std::vector<FileCost> costs(std::size(kWays));
  for (const Way way : small.ways) {
    if (!large.Runs(way)) continue;
    const FileCost cost = CostPerFile(small.Of(way), large.Of(way), moreFiles);
    costs[Index(way)] = cost;
    if (!cost.complete) {
      std::printf("  %-28s %12s (failed runs)\n", WayName(way), "-");
      continue;
    }
    std::printf("  %-28s %12.4f %12.4f\n", WayName(way), cost.median * 1000, cost.best * 1000);
  }
  const auto of = [&costs](Way way) { return costs[Index(way)]; };
  const bool grouped = order == LogOrder::Grouped;
  const bool page = small.Runs(Way::ProgressPage) && large.Runs(Way::ProgressPage);
  PrintGoalHeading();
  // These three rows print for every order even where a way was not run; PrintCostRatio then shows
  // them without figures.
  PrintCostRatio(Named("/S per further file / floor loop's", order), of(Way::Silent), of(Way::Floor),
                 kSilentFileOverFloorGoal);
  PrintCostRatio(Named("floor per further file / bare loop's", order), of(Way::Floor), of(Way::Bare), std::nullopt);
  PrintCostRatio(Named("/S per further file / bare loop's", order), of(Way::Silent), of(Way::Bare), std::nullopt);
  if (page) {
    PrintCostRatio(Named("/A per further file / bare loop's", order), of(Way::ProgressPage), of(Way::Bare),
                   grouped ? std::optional<double>(kProgressPageFileOverBareGoal) : std::nullopt);
    PrintCostRatio(Named("/A per further file / floor loop's", order), of(Way::ProgressPage), of(Way::Floor),
                   std::nullopt);
  }
  for (const Way way : small.ways) {
    if (!large.Runs(way)) continue;
    const Figures& s = small.Of(way);
    const Figures& l = large.Of(way);
    const bool complete = s.Complete() && l.Complete();
    // Only Way::Silent and Way::ProgressPage are held to the growth goal; the floor and bare loops
    // are shown for comparison. Example: 18 s over 10 s gives 1.80, within 2.2.
    const bool dellwyn = way == Way::Silent || way == Way::ProgressPage;
    PrintGoal(std::string("growth ") + WayName(way) + " " + std::to_string(large.Files()) + "/" +
                  std::to_string(small.Files()),
              complete, complete ? l.Median() / s.Median() : 0, complete ? l.Best() / s.Best() : 0,
              dellwyn ? std::optional<double>(kGrowthGoal) : std::nullopt);
  }
}

void PrintStartAndEnd(const Measured& oneFile) {
  std::printf("  an installation of one file (median s):");
  for (const Way way : oneFile.ways) {
    const Figures& f = oneFile.Of(way);
    // No separator before the first way and a comma before each later one.
    std::printf("%s %s ", way == oneFile.ways.front() ? "" : ",", WayName(way));
    if (f.Complete()) {
      std::printf("%.3f", f.Median());
    } else {
      std::printf("failed");
    }
  }
  std::printf("\n");
  const Figures& silent = oneFile.Of(Way::Silent);
  PrintGoalHeading();
  // The one-file goal is in seconds, not a ratio, so the raw median and best times are judged
  // against it.
  PrintGoal("/S of one file, process start to end, s", silent.Complete(), silent.Complete() ? silent.Median() : 0,
            silent.Complete() ? silent.Best() : 0, kOneFileGoalSeconds);
}

}  // namespace

void PrintReport(const std::vector<Measured>& measured) {
  for (const Measured& m : measured) {
    // Rate tables are printed only for installations of more than one file; the one-file
    // installation gets its own lines at the end.
    if (m.Files() > 1) PrintRates(m);
  }
  PrintWholeRuns(measured);
  for (const LogOrder order : kLogOrders) {
    const Measured* small = Find(measured, kFiles, order);
    const Measured* large = Find(measured, kMoreFiles, order);
    // Further-file rows need both sizes measured in the same order; an order measured only at
    // kFiles is skipped.
    if (small && large) PrintFurtherFiles(*small, *large);
  }
  for (const Measured& m : measured) {
    if (m.Files() == 1) PrintStartAndEnd(m);
  }
}

}  // namespace uninstall_bench
