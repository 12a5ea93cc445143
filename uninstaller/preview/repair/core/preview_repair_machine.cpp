/*
 * Hands out list file names for a preview. Each call goes on upward from where the last one
 * stopped and skips names the file overlay already shows.
 */
#include "preview/repair/core/preview_repair_machine.h"

#include <cstdio>

namespace dellwyn {
namespace {

// The system's temporary names take four hexadecimal digits.
constexpr unsigned kLastListNumber = 0xFFFF;

}  // namespace

std::optional<std::string> PreviewRepairMachine::NewListFile() {
  std::string directory = temporaryDirectory_;
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  for (; nextNumber_ <= kLastListNumber; ++nextNumber_) {
    char name[16];
    std::snprintf(name, sizeof name, "QRC%X.TMP", nextNumber_);
    const std::string path = directory + name;
    if (files_.FileExists(path)) continue;
    ++nextNumber_;
    // Stepping nextNumber_ past the chosen name and writing it as an empty overlay file keeps it
    // taken from then on.
    files_.PreviewWritten(path, "");
    failure_.Succeed();
    return path;
  }
  failure_.Fail(kReasonNoListName);
  return std::nullopt;
}

}  // namespace dellwyn
