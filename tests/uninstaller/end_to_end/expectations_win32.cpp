/*
 * Gathers what a test expects of each item after an uninstaller run and compares it with the
 * machine. Gone, Unchanged and Holds add named expectations, while Called and
 * ProgramManagerReceived compare recorded starts and commands at once and keep any mismatch in
 * calls_. Verify checks every named item, then every laid-out item the test did not name, which is
 * expected as laid out unless it lies inside an item named gone. Each mismatch goes to one of five
 * lists, each non-empty list becomes one failure, and an object destroyed without Verify adds a
 * failure of its own.
 */
#include "expectations_win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dellwyn::testing {
namespace {

// Services are deleted once their last handle closes, which may lag behind the uninstaller.
std::optional<State> SettledState(const Item& item, bool expectGone) {
  std::optional<State> state = ReadState(item);
  // Only a service expected gone that still reads as present is polled, up to 300 times at 100 ms
  // (about 30 seconds); every other item is read once.
  for (int i = 0; expectGone && state && item.kind == Item::Kind::Service && i < 300; ++i) {
    Sleep(100);
    state = ReadState(item);
  }
  return state;
}

std::string CallsFile(const std::string& recorder) {
  // "C:\x\rec.exe" gives "C:\x\rec.calls"; a name with no dot keeps its whole text, since substr
  // up to npos takes everything.
  return recorder.substr(0, recorder.rfind('.')) + ".calls";
}

std::string LongPath(const std::string& path) {
  char buffer[MAX_PATH * 2] = "";
  const DWORD length = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
  // A failed lookup or one too long for the buffer falls back to the path as given, so the
  // comparison still runs.
  return length == 0 || length >= sizeof buffer ? path : std::string(buffer, length);
}

// A command line's program (quoted or up to the first space) and the rest after one space.
std::pair<std::string, std::string> SplitCommandLine(const std::string& line) {
  std::size_t end;
  std::string program;
  if (!line.empty() && line[0] == '"') {
    end = line.find('"', 1);
    // An unclosed quote makes the rest of the line the program and leaves no arguments.
    program = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    end = end == std::string::npos ? line.size() : end + 1;
  } else {
    end = line.find(' ');
    if (end == std::string::npos) end = line.size();
    program = line.substr(0, end);
  }
  // Exactly one character after the program is skipped: "\"C:\a b.exe\" /x" gives "C:\a b.exe" and
  // "/x".
  return {program, end < line.size() ? line.substr(end + 1) : std::string()};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

void Report(const char* what, const std::vector<std::string>& lines) {
  if (!lines.empty()) ADD_FAILURE() << what << " (" << lines.size() << "):" << Joined(lines);
}

}  // namespace

std::vector<std::string> RecordedCalls(const std::string& recorder) {
  std::ifstream file(CallsFile(recorder), std::ios::binary);
  std::vector<std::string> calls;
  std::string line;
  while (std::getline(file, line)) {
    // Dropping the CR makes CR LF and LF files give the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    calls.push_back(line);
  }
  return calls;
}

Expectations::~Expectations() {
  if (!verified_) ADD_FAILURE() << "the expectations were never verified";
}

void Expectations::Gone(const std::vector<Item>& items) {
  for (const Item& item : items) named_.push_back({item, std::nullopt});
}

void Expectations::Unchanged(const std::vector<Item>& items) {
  for (const Item& item : items) {
    // Unchanged applies only to items the layout made; any other item is reported and not added.
    const std::optional<State> laidOut = installation_.LaidOut(item);
    if (!laidOut) {
      ADD_FAILURE() << Describe(item) << " is expected unchanged, but the layout did not make it";
      continue;
    }
    named_.push_back({item, laidOut});
  }
}

void Expectations::Holds(const Item& item, const State& state) { named_.push_back({item, state}); }

void Expectations::Called(const std::string& recorder, const std::vector<std::string>& arguments) {
  const std::vector<std::string> calls = RecordedCalls(recorder);
  std::vector<std::string> seen;
  for (const std::string& call : calls) {
    const auto [program, rest] = SplitCommandLine(call);
    // Long forms are compared so a short spelling of the recorder's path still counts as the
    // recorder.
    if (!SameText(LongPath(program), LongPath(recorder))) {
      calls_.push_back(recorder + " recorded a start of another program: " + call);
    }
    seen.push_back(rest);
  }
  // The count and order of starts must match exactly, and an extra or missing start fails.
  if (seen != arguments) {
    calls_.push_back(recorder + " was started with the arguments [" + Joined(seen) + "\n  ], expected [" +
                     Joined(arguments) + "\n  ]; its command lines: [" + Joined(calls) + "\n  ]");
  }
}

void Expectations::ProgramManagerReceived(const std::vector<std::string>& commands,
                                          const std::vector<std::string>& expected) {
  if (commands != expected) {
    calls_.push_back("the program manager received [" + Joined(commands) + "\n  ], expected [" + Joined(expected) +
                     "\n  ]");
  }
  for (const std::string& command : commands) {
    // Any command naming the canary item, quoted or bare, and any DeleteGroup touches a canary,
    // because every logged group holds one.
    if (command.find(std::string("(\"") + Installation::kCanaryName + "\")") != std::string::npos ||
        command.find(std::string("(") + Installation::kCanaryName + ")") != std::string::npos ||
        command.rfind("[DeleteGroup(", 0) == 0) {
      canaries_.push_back("program manager command " + command + " (every logged group holds an item \"" +
                          Installation::kCanaryName + "\")");
    }
  }
}

std::optional<State> Expectations::ExpectedOf(const Item& item) const {
  for (const Expected& expected : named_) {
    // An item named gone also covers what it contains, so an unnamed file inside a directory
    // expected gone is expected gone too.
    if (!expected.state && Contains(expected.item, item)) return std::nullopt;
  }
  return installation_.LaidOut(item);
}

void Expectations::Check(const Expected& expected, bool canary) {
  const std::optional<State> actual = SettledState(expected.item, !expected.state);
  if (actual == expected.state) return;
  const std::string name = Describe(expected.item);
  std::string line;
  if (!expected.state) {
    line = name + " still holds " + Describe(expected.item, actual);
  } else if (!actual) {
    line = name + " is gone; expected " + Describe(expected.item, expected.state);
  } else {
    line = name + " holds " + Describe(expected.item, actual) + "; expected " +
           Describe(expected.item, expected.state);
  }
  // A canary's mismatch goes to canaries_ whatever its kind, so canaries are reported apart from
  // the installation's items.
  if (canary) {
    canaries_.push_back(line);
  } else if (!expected.state) {
    survivors_.push_back(line);
  } else if (!actual) {
    lost_.push_back(line);
  } else {
    changed_.push_back(line);
  }
}

void Expectations::Verify() {
  verified_ = true;
  std::set<Item> named;
  for (const Expected& expected : named_) {
    Check(expected, installation_.canaries().count(expected.item) > 0);
    named.insert(expected.item);
  }
  for (const auto& [item, state] : installation_.laidOut()) {
    // Items already checked as named are skipped, so each item is checked once.
    if (named.count(item)) continue;
    Check({item, ExpectedOf(item)}, installation_.canaries().count(item) > 0);
  }
  Report("Still there, expected removed", survivors_);
  Report("Gone, expected kept", lost_);
  Report("Holding other data than expected", changed_);
  Report("Canaries lost or changed", canaries_);
  Report("Programs started and program-manager commands", calls_);
}

}  // namespace dellwyn::testing
