// A file removal as the uninstaller makes it, on a Windows NT family system with the new shell
// unless other facts are given, keeping what it brings about in `outcome`.
#pragma once

#include <string>

#include "engine/files/core/file_removal.h"
#include "test_run_settings.h"

namespace dellwyn {

struct RemovalOutcome {
  WorkOutcome outcome;
};

// The outcome is a base, so that it exists before the removal that keeps a reference to it.
class TestFileRemoval : public RemovalOutcome, public FileRemoval {
 public:
  TestFileRemoval(FileMachine& machine, bool deleteInUse, const SystemFacts& facts = NtFacts())
      : FileRemoval(machine, facts, outcome, deleteInUse) {}
};

}  // namespace dellwyn
