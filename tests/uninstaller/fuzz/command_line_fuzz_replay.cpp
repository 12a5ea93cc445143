// Runs the command line's fuzz target without libFuzzer: over typical lines and over a fixed
// number of repeatable random lines made of the characters that matter to the parse, so that
// every host test run fuzzes it a little under the sanitizers. Given files, it replays them.
//
//   dellwyn_command_line_fuzz_replay [FILE...]

#include <string>
#include <vector>

#include "command_line_fuzz_target.h"
#include "replay_inputs.h"

namespace {

constexpr int kRandomLines = 20000;
const char kAlphabet[] = "/ASRUWZzsw1209\" \\:.~|xC\x81\x5c\xff";

std::string RandomLine(dellwyn::SplitMixRandom& random) {
  std::string line;
  const std::size_t length = random.Below(40);
  for (std::size_t c = 0; c < length; ++c) line += kAlphabet[random.Below(sizeof kAlphabet - 1)];
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> typical = {
      "", "/", "/z", "/z1", "/Z", "/W", "/W12", "/W99999999999999999999", "\"", "\"\"", "\" \"",
      "/A /S /R /U /W3 /Z \"C:\\Program Files\\App\\INSTALL.LOG\" Caption",
      "/z C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\", "C:\\LOG \"", "C:\\LOG \"\"", "/Q\\LOG caption \"x\"",
      std::string(100000, '/'), "/W" + std::string(5000, '9'), std::string(70000, ' ') + "C:\\LOG"};
  return dellwyn::fuzzing::ReplayOrRun(argc, argv, typical, kRandomLines, RandomLine, "command line");
}
