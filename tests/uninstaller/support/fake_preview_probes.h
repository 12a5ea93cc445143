// What a preview asks beyond the machines, answered from the fake file system and
// registry: files in use, read-only files and links as the fake file machine has them, keys
// the fake registry will not delete, and denials to order.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "preview/files/core/deletion_probe.h"
#include "fake_file_machine.h"
#include "fake_registry_machine.h"
#include "preview/registry/core/registry_lister.h"

namespace dellwyn {

class FakeDeletionProbe : public DeletionProbe {
 public:
  explicit FakeDeletionProbe(const FakeFileMachine& files) : files_(files) {}

  bool schedulingAllowed = true;
  std::set<std::string> denied;  // exact paths the user has no right to change

  ProbedFile Probe(const std::string& path) override;
  bool MayScheduleAtNextStart() override { return schedulingAllowed; }

 private:
  const FakeFileMachine& files_;
};

class FakeRegistryLister : public RegistryLister {
 public:
  explicit FakeRegistryLister(const FakeRegistryMachine& registry) : registry_(registry) {}

  std::set<std::pair<std::uint32_t, std::string>> readOnlyKeys;  // exact paths: no change allowed

  std::optional<std::vector<std::string>> SubKeyNames(std::uint32_t root, const std::string& key) override;
  std::optional<std::vector<std::string>> ValueNames(std::uint32_t root, const std::string& key) override;
  bool MayChange(std::uint32_t root, const std::string& key, KeyChange change) override;

 private:
  const FakeRegistryMachine& registry_;
};

}  // namespace dellwyn
