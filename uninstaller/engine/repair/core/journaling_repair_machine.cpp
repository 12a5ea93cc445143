/*
 * Forwards list-file and shortcut requests to the wrapped machine and records each in the journal.
 * Once the recorder has stopped, neither call reaches the wrapped machine, and a list file yields
 * nothing.
 */
#include "engine/repair/core/journaling_repair_machine.h"

namespace dellwyn {

std::optional<std::string> JournalingRepairMachine::NewListFile() {
  if (recorder_.Stopped()) return std::nullopt;
  const std::optional<std::string> list = wrapped_->NewListFile();
  recorder_.Changed(list.has_value(), "make list file", list.value_or("in the temporary directory"));
  return list;
}

void JournalingRepairMachine::CreateShortcut(const std::string& path, const ShortcutLink& link) {
  if (recorder_.Stopped()) return;
  wrapped_->CreateShortcut(path, link);
  recorder_.Made("make shortcut", path);
}

}  // namespace dellwyn
