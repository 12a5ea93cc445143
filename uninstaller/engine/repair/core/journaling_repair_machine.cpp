#include "journaling_repair_machine.h"

namespace dellwyn {

std::optional<std::string> JournalingRepairMachine::NewListFile() {
  const std::optional<std::string> list = wrapped_->NewListFile();
  recorder_.Changed(list.has_value(), "make list file", list.value_or("in the temporary directory"));
  return list;
}

void JournalingRepairMachine::CreateShortcut(const std::string& path, const ShortcutLink& link) {
  wrapped_->CreateShortcut(path, link);
  recorder_.Made("make shortcut", path);
}

}  // namespace dellwyn
