/*
 * Answers preview questions from the fake file machine and registry, which are held by const
 * reference, so every answer follows their state at the time of the call. The probe adds only
 * denied paths, and the lister adds only read-only keys.
 */
#include "fake_preview_probes.h"

namespace dellwyn {

ProbedFile FakeDeletionProbe::Probe(const std::string& path) {
  ProbedFile file;
  file.directory = files_.HasDirectory(path);
  file.exists = file.directory || files_.HasFile(path);
  file.link = files_.IsLink(path);
  file.readOnly = files_.IsReadOnly(path);
  // A denial outranks being in use, and one hold is given for both deleting and writing.
  const FileHold hold = denied.count(path) > 0 ? FileHold::kDenied
                        : files_.IsInUse(path)  ? FileHold::kInUse
                                                : FileHold::kFree;
  file.deletion = hold;
  file.writing = hold;
  return file;
}

std::optional<std::vector<std::string>> FakeRegistryLister::SubKeyNames(std::uint32_t root, const std::string& key) {
  // A missing key gives nullopt rather than an empty list, so an absent key differs from an empty
  // one.
  if (!registry_.HasKey(root, key)) return std::nullopt;
  return registry_.SubKeyNames(root, key);
}

std::optional<std::vector<std::string>> FakeRegistryLister::ValueNames(std::uint32_t root, const std::string& key) {
  if (!registry_.HasKey(root, key)) return std::nullopt;
  return registry_.ValueNames(root, key);
}

bool FakeRegistryLister::MayChange(std::uint32_t root, const std::string& key, KeyChange change) {
  // A read-only key refuses every change; otherwise only the deletion of an undeletable key is
  // refused.
  if (readOnlyKeys.count({root, key}) > 0) return false;
  return change != KeyChange::kDeletion || !registry_.IsUndeletable(root, key);
}

}  // namespace dellwyn
