// The replay of a fuzz target without libFuzzer for targets whose inputs are made of a few
// pieces that matter: the files named on the command line, or else typical inputs and a
// fixed number of repeatable random ones, so that every host test run fuzzes a little under
// the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "replay_given_files.h"
#include "split_mix_random.h"

namespace dellwyn::fuzzing {

inline void RunTarget(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// With file arguments replays them; else runs `typical`, then `randomCount` inputs of `make`
// (given the repeatable random numbers), and says so under `what`.
template <typename MakeInput>
int ReplayOrRun(int argc, char** argv, const std::vector<std::string>& typical, int randomCount, MakeInput make,
                const char* what) {
  if (ReplayGivenFiles(argc, argv)) return 0;
  for (const std::string& input : typical) RunTarget(input);
  SplitMixRandom random(20261213);
  for (int i = 0; i < randomCount; ++i) RunTarget(make(random));
  std::printf("%s: %zu typical and %d random inputs, no rule broken\n", what, typical.size(), randomCount);
  return 0;
}

}  // namespace dellwyn::fuzzing
