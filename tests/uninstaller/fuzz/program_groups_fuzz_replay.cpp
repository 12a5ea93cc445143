// Runs the icon removal's fuzz target without libFuzzer: over typical program-manager replies
// and over a fixed number of repeatable random ones made of the lines and bytes that matter
// to the group texts, so that every host test run fuzzes it a little under the sanitizers.
// Given files, it replays them.
//
//   dellwyn_program_groups_fuzz_replay [FILE...]

#include <cstdio>
#include <string>
#include <vector>

#include "program_groups_fuzz_target.h"
#include "replay_given_files.h"
#include "split_mix_random.h"

namespace {

constexpr int kRandomInputs = 20000;

void RunTarget(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Joins the parts with byte 0x1e, where the target splits them: the first three parts fill the
// icon record, the fourth is the first reply, and each later part is the next reply in order.
std::string Input(const std::vector<std::string>& parts) {
  std::string bytes;
  for (std::size_t i = 0; i < parts.size(); ++i) bytes += (i == 0 ? "" : "\x1e") + parts[i];
  return bytes;
}

// Names differ only in case, or are empty, to reach the comparisons that ignore case.
const char* const kNames[] = {"G", "g", "STARTUP", "StartUp", "N", "", "A.EXE", "a.exe", "B.EXE"};
// Well-formed group lines mixed with broken ones: unclosed quotes, a star in place of the opening
// quote, a missing name, a space after the comma.
const char* const kLines[] = {"\"G\",G.GRP,1,0", "\"STARTUP\",S.GRP", "\"N\",\"A.EXE\",,A.EXE,0",
                              "\"n\",\"B.EXE\"",  "\"M\",\"a.exe\"",    "*N\",\"A.EXE\"",
                              "\"N\",\"\"",       "\"N\"",              "\"N\",A.EXE",
                              "\"N\",\"A.EXE",    "\"",                 "\"\",\"\"",
                              "x",                "",                   "\"G\"",
                              "\"N\", \"A.EXE\""};
// CR LF is three of the eight ends, so most texts look whole; the others are a bare CR, a bare LF,
// none, a doubled end and a zero byte.
const std::string kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "", "\r\n\r\n", std::string(1, '\0')};

std::string RandomGroupText(dellwyn::SplitMixRandom& random) {
  // One time in twenty the text is the 0x1f marker, which the scripted client answers with no
  // reply at all.
  if (random.Below(20) == 0) return "\x1f";
  std::string text;
  for (std::size_t n = 1 + random.Below(8); n > 0; --n) text += random.Pick(kLines) + random.Pick(kLineEnds);
  // One time in fifty a tail of over 17,000 quotes or CRs is added, longer than the 16 KB the
  // client passes on, so the reply is cut inside it.
  if (random.Below(50) == 0) text += std::string(17000 + random.Below(100), random.Below(2) ? '"' : '\r');
  return text;
}

std::string RandomInput(dellwyn::SplitMixRandom& random) {
  std::vector<std::string> parts = {random.Pick(kNames), random.Pick(kNames), random.Pick(kNames)};
  std::string list;
  const std::size_t groups = random.Below(6);
  // The list reply names as many groups as there are texts below, with one extra text half the
  // time, so the counts may disagree.
  for (std::size_t n = 0; n < groups; ++n) list += std::string(random.Pick(kNames)) + random.Pick(kLineEnds);
  parts.push_back(random.Below(30) == 0 ? "\x1f" : list);
  for (std::size_t n = 0; n < groups + random.Below(2); ++n) parts.push_back(RandomGroupText(random));
  return Input(parts);
}

}  // namespace

int main(int argc, char** argv) {
  if (dellwyn::ReplayGivenFiles(argc, argv)) return 0;
  // 141 group names against 140 texts, more than the 127 groups the target allows to be held.
  std::string manyGroups = "G\r\n";
  std::vector<std::string> manyTexts;
  for (int n = 0; n < 140; ++n) manyTexts.push_back("\"G\"\r\n\"N\",\"A.EXE\"\r\n");
  for (int n = 0; n < 140; ++n) manyGroups += "G\r\n";
  std::vector<std::string> many = {"A.EXE", "G", "N", manyGroups};
  many.insert(many.end(), manyTexts.begin(), manyTexts.end());
  const std::vector<std::string> typical = {
      "",
      "\x1e\x1e\x1e",
      Input({"A.EXE", "G", "N", "G\r\nSTARTUP\r\n", "\"G\",G.GRP\r\n\"N\",\"A.EXE\"\r\n",
             "\"STARTUP\"\r\n\"N\",\"A.EXE\"\r\n"}),
      Input({"", "G", "N", "G\r\n", "\"G\"\r\n\"N\",\"\"\r\n\"M\",\"\"\r\n"}),
      Input({"A.EXE", "G", "N", "G", "\"G\"\r"}),
      Input({"A.EXE", "G", "N", "G", "\"G\"\r\n\"N\",\"A.EXE"}),
      Input({"A.EXE", "G", "N", "G", std::string(20000, '"')}),
      Input({"A.EXE", "G", "N", "G", "\"G\"\r\n" + std::string(20000, '\r')}),
      Input({"A.EXE", "G", "N", std::string(20000, 'G'), "\"G\""}),
      Input(many),
  };
  for (const std::string& bytes : typical) RunTarget(bytes);
  // A fixed seed, so every run makes the same random inputs and a failure repeats.
  dellwyn::SplitMixRandom random(20261213);
  for (int i = 0; i < kRandomInputs; ++i) RunTarget(RandomInput(random));
  // Reaching this line means no input aborted, since each broken rule stops the run inside the
  // target.
  std::printf("icon removal: %zu typical and %d random inputs, no rule broken\n", typical.size(), kRandomInputs);
  return 0;
}
