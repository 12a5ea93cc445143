// Runs the SYSTEM.INI rewrite's fuzz target without libFuzzer over typical files and over
// repeatable random ones made of the pieces that matter to the rewrite. Given files, it
// replays them.
//
//   dellwyn_system_ini_fuzz_replay [FILE...]

#include <string>
#include <vector>

#include "replay_inputs.h"
#include "system_ini_fuzz_target.h"

namespace {

using namespace std::string_literals;

constexpr int kRandomFiles = 20000;
const std::vector<std::string> kPieces = {
    "[386Enh]", "[386ENH]", "[boot]", "[", "]", "device=", "DEVICE=", "QRVXD.386", "qrvxd.386", "C:\\WINDOWS\\SYSTEM\\",
    "c:\\windows\\system\\", "\r\n", "\r", "\n", " ", "\t", ";", "=", "\x83", "\x5c", "\x83\x5c", "\xe0\x41", "x", "\0"s};

std::string RandomFile(dellwyn::SplitMixRandom& random) {
  std::string input = random.Below(4) == 0 ? "" : "QRVXD.386\0"s;
  const std::size_t pieces = random.Below(40);
  for (std::size_t p = 0; p < pieces; ++p) input += kPieces[random.Below(kPieces.size())];
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> typical = {
      "",
      "\0"s,
      "QRVXD.386\0[386Enh]\r\n  device=QRVXD.386\r\n"s,
      "QRVXD.386\0[386Enh]\r\ndevice=C:\\WINDOWS\\SYSTEM\\QRVXD.386"s,
      "QRVXD.386\0[boot]\r\ndevice=QRVXD.386\r\n[386Enh]\r\n[x]\r\ndevice=QRVXD.386\r\n"s,
      "\0[386Enh]\r\ndevice=\r\n"s,
      "Q\0[386Enh]\r\n"s + std::string(70000, 'x') + "\r\ndevice=Q",
      "Q\0"s + std::string(5000, '\r') + "[386Enh]" + std::string(5000, '\n') + "device=Q",
  };
  return dellwyn::fuzzing::ReplayOrRun(argc, argv, typical, kRandomFiles, RandomFile, "SYSTEM.INI");
}
