// Runs the file stamp's fuzz target without libFuzzer: over typical stamps and over a fixed
// number of repeatable random ones made of the pieces that matter to the fields, so that
// every host test run fuzzes it a little under the sanitizers. Given files, it replays them.
//
//   dellwyn_file_stamp_fuzz_replay [FILE...]

#include <string>
#include <vector>

#include "file_stamp_fuzz_target.h"
#include "replay_inputs.h"

namespace {

using namespace std::string_literals;

constexpr int kRandomStamps = 30000;
const std::vector<std::string> kPieces = {
    "|",  " | ", " ",   "\t",  "12-01-2026", "01-01-1980", "12-31-2107", "02-30-2059", "06-15-2060", "13-01-2026",
    "10:00:00", "23:59:59", "00:00:01", "24:00:00", "1", "20", "0", "18446744073709551615", "18446744073709551616",
    "3b2c1a0f", "3B2C1A0F", "1a2b", "ffffffff", "123456789", "-", ":", "x", "0x", "\0"s, "\xff", "99", "1979"};

std::string RandomStamp(dellwyn::SplitMixRandom& random) {
  std::string stamp;
  const std::size_t pieces = random.Below(14);
  for (std::size_t p = 0; p < pieces; ++p) stamp += kPieces[random.Below(kPieces.size())];
  return stamp;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> typical = {
      "",
      "|",
      " 12-01-2026 | 10:00:00 | 1 | 20 | 3b2c1a0f",
      " 03-01-2004 | 09:00:00 | 1 | 1024 | 0a0b0c0d",
      " | | 1 | 20 | 3b2c1a0f",
      " 12-01-2026 | 10:00:00 | 1 | 4096 | 1a2b",
      "| | 1 | 20 | 3b2c1a0",
      "| | 1 | 20 | 3b2c1a0f",
      " 12-31-2107 | 23:59:59 | 1 | 18446744073709551615 | FFFFFFFF | more | fields",
      " 06-15-2060 | 00:00:01 | | 0 | 0",
      "12-01-2026|10:00:00|1|20|3b2c1a0f",
      std::string(5000, '|'),
      std::string(5000, ' ') + "12-01-2026" + std::string(5000, ' '),
  };
  return dellwyn::fuzzing::ReplayOrRun(argc, argv, typical, kRandomStamps, RandomStamp, "file stamps");
}
