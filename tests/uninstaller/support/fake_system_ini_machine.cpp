/*
 * Does the SYSTEM.INI rewrite's file work on the in-memory `files` map and logs each change in
 * `calls`. Whether writes, replacements and schedules succeed is set by writeResult, replaceFails
 * and scheduleFails.
 */
#include "fake_system_ini_machine.h"

namespace dellwyn {
namespace {

std::string Outcome(bool succeeded) { return succeeded ? "" : " (failed)"; }

}  // namespace

std::optional<std::string> FakeSystemIniMachine::ReadWholeFile(const std::string& path) {
  const auto found = files.find(path);
  // A path listed in `unreadable` reads as nothing even when it has contents.
  if (found == files.end() || unreadable.count(path) > 0) return std::nullopt;
  return found->second;
}

FileWrite FakeSystemIniMachine::WriteNewFile(const std::string& path, const std::string& text) {
  // A kCut write is logged as failed but still leaves half the text: 10 characters keep the first
  // 5. Any other result leaves `files` untouched.
  calls.push_back("write " + path + Outcome(writeResult == FileWrite::kWhole));
  if (writeResult == FileWrite::kWhole) files[path] = text;
  if (writeResult == FileWrite::kCut) files[path] = text.substr(0, text.size() / 2);
  return writeResult;
}

bool FakeSystemIniMachine::ReplaceInOneStep(const std::string& source, const std::string& target) {
  // The replacement also fails when the source is missing, and then both paths stay as they were.
  const bool replaced = !replaceFails && files.count(source) > 0;
  calls.push_back("replace " + source + " " + target + Outcome(replaced));
  if (replaced) {
    files[target] = files[source];
    files.erase(source);
  }
  return replaced;
}

bool FakeSystemIniMachine::ScheduleReplace(const std::string& source, const std::string& target) {
  const bool scheduled = !scheduleFails;
  calls.push_back("schedule " + source + " " + target + Outcome(scheduled));
  // `this->` is needed because the local `scheduled` hides the member map.
  if (scheduled) this->scheduled[source] = target;
  return scheduled;
}

void FakeSystemIniMachine::RemoveFile(const std::string& path) {
  calls.push_back("remove " + path);
  files.erase(path);
}

}  // namespace dellwyn
