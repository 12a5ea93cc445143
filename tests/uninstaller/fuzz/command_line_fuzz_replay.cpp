// Runs the command line's fuzz target without libFuzzer: over typical lines and over a fixed
// number of repeatable random lines made of the characters that matter to the parse, so that
// every host test run fuzzes it a little under the sanitizers. Given files, it replays them.
//
//   dellwyn_command_line_fuzz_replay [FILE...]

#include <cstdio>
#include <string>
#include <vector>

#include "command_line_fuzz_target.h"
#include "replay_given_files.h"
#include "split_mix_random.h"

namespace {

constexpr int kRandomLines = 20000;
const char kAlphabet[] = "/ASRUWZzsw1209\" \\:.~|xC\x81\x5c\xff";

void RunTarget(const std::string& line) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (dellwyn::ReplayGivenFiles(argc, argv)) return 0;
  const std::vector<std::string> typical = {
      "", "/", "/z", "/z1", "/Z", "/W", "/W12", "/W99999999999999999999", "\"", "\"\"", "\" \"",
      "/A /S /R /U /W3 /Z \"C:\\Program Files\\App\\INSTALL.LOG\" Caption",
      "/z C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\", "C:\\LOG \"", "C:\\LOG \"\"", "/Q\\LOG caption \"x\"",
      std::string(100000, '/'), "/W" + std::string(5000, '9'), std::string(70000, ' ') + "C:\\LOG"};
  for (const std::string& line : typical) RunTarget(line);
  dellwyn::SplitMixRandom random(20261213);
  for (int i = 0; i < kRandomLines; ++i) {
    std::string line;
    const std::size_t length = random.Below(40);
    for (std::size_t c = 0; c < length; ++c) line += kAlphabet[random.Below(sizeof kAlphabet - 1)];
    RunTarget(line);
  }
  std::printf("command line: %zu typical and %d random lines, no rule broken\n", typical.size(), kRandomLines);
  return 0;
}
