// The uninstaller's command line over arbitrary bytes. Aborts, with a note on stderr, when
// the parse breaks a rule it must keep whatever the line; sanitizers report the rest.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wizard/startup/core/command_line.h"
#include "command_line_fuzz_target.h"

namespace {

// Aborts instead of returning, so libFuzzer or the replay driver keeps the line that broke the
// rule; the line is printed through c_str, so the note shows it only up to its first zero byte.
void Require(bool rule, const char* what, const std::string& line) {
  if (rule) return;
  std::fprintf(stderr, "command line rule broken: %s\nline: %s\n", what, line.c_str());
  std::abort();
}

// An empty part is found in any text, so an empty log path passes the check below whatever the
// line.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::string programDirectory = "C:\\APP\\";
  // The callback answers true for any path it is given, so the result depends on the line alone
  // and both parses below see the same answers.
  const dellwyn::CommandLine parsed =
      dellwyn::ParseCommandLine(line, programDirectory, [](const std::string&) { return true; });

  // For example "/z C:\..." and "/Z" run in place and must not ask for a copy, while "/", "/Q\LOG"
  // and "z/" must.
  const bool runsInPlace = line.size() >= 2 && line[0] == '/' && (line[1] == 'Z' || line[1] == 'z');
  Require(parsed.makeTempCopy == !runsInPlace, "the copy is decided by the first two characters", line);
  Require(parsed.switches.launchIconNumber >= 0, "icon numbers are not negative", line);
  Require(!parsed.choices.silent || parsed.switches.automaticRun, "a silent run is an automatic run", line);
  Require(!parsed.switches.restartAfterwards || parsed.switches.tempCopyMode,
          "only the temporary copy restarts Windows", line);
  if (line.empty()) {
    Require(parsed.logBesideProgram && parsed.logPath == programDirectory + "INSTALL.LOG",
            "an empty line takes the log beside the program", line);
  } else {
    // A non-empty line's log path has to appear in it verbatim, so the parse may cut the line but
    // not make up text.
    Require(Contains(line, parsed.logPath), "the log path comes from the line", line);
  }
  if (parsed.switches.windowCaption) {
    Require(!parsed.switches.windowCaption->empty(), "a caption is never empty", line);
    Require(Contains(line, *parsed.switches.windowCaption), "the caption comes from the line", line);
    Require(!parsed.switches.tempCopyMode, "the temporary copy's line has no caption", line);
  }
  // Only the log path and the caption are compared, so a second parse of the same line must not
  // depend on anything the first one left behind.
  const dellwyn::CommandLine again =
      dellwyn::ParseCommandLine(line, programDirectory, [](const std::string&) { return true; });
  Require(again.logPath == parsed.logPath && again.switches.windowCaption == parsed.switches.windowCaption,
          "the same line gives the same result", line);
  return 0;
}
