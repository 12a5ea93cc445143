// How the uninstall benchmark prints what it measured in one scratch folder: the times of
// each way, then each figure beside its goal.
#pragma once

#include <vector>

#include "uninstall_bench_runs.h"

namespace uninstall_bench {

// The goals. Against the floor loop (floor_removal.cpp), in the grouped and the interleaved
// order: each further file of the silent run, and its whole run of 10,000 files.
constexpr double kSilentFileOverFloorGoal = 1.2;
constexpr double kSilentWholeOverFloorGoal = 1.35;
// The silent run of an installation of one file, from the start of its process to its end.
constexpr double kOneFileGoalSeconds = 0.1;
// Against the bare loop, in the grouped order: the whole silent run of 10,000 files, and each
// further file with the progress page.
constexpr double kSilentWholeOverBareGoal = 2.0;
constexpr double kProgressPageFileOverBareGoal = 1.5;
// Twice the files cost at most this many times the time.
constexpr double kGrowthGoal = 2.2;

// Everything measured in one folder: the installations of 10,000 files (one for each order),
// those of 20,000 (for the orders measured with growth) and the one of a single file.
void PrintReport(const std::vector<Measured>& measured);

}  // namespace uninstall_bench
