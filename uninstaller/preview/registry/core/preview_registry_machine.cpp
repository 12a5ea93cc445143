/*
 * Answers registry calls for a preview by laying an overlay over the real machine: made_ holds
 * keys the overlay created, gone_ keys it deleted, values_ written or deleted values under folded
 * names, and touched_ every key whose values or direct sub-keys changed. Calls on an untouched key
 * go straight to the looked-at machine, while touched keys merge the lister's real names with the
 * overlay. Each change is checked with the lister's MayChange unless the overlay made the key. It
 * is then recorded and leaves its reason, or its success, in the shared failure.
 */
#include "preview/registry/core/preview_registry_machine.h"

#include <algorithm>

#include "text/log_text.h"
#include "preview/run/core/preview_text.h"

namespace dellwyn {
namespace {

// The log's roots: HKEY_CLASSES_ROOT (0) to HKEY_CURRENT_CONFIG (4).
constexpr std::uint32_t kLastRoot = 4;

}  // namespace

// Every overlay set and map is keyed by this folded path, so every lookup must build its id here
// rather than use the path as given.
PreviewRegistryMachine::KeyId PreviewRegistryMachine::IdOf(std::uint32_t root, const std::string& key) {
  return {root, FoldedCopy(key)};
}

// The parent is cut from the already-folded path, with leadBytes_ so the split follows the code
// page the keys are written in.
PreviewRegistryMachine::KeyId PreviewRegistryMachine::ParentOf(const KeyId& id) const {
  return {id.first, ParentPart(id.second, leadBytes_)};
}

// Made comes first because a key deleted and then made again sits in both made_ and gone_, and
// must exist.
bool PreviewRegistryMachine::KeyExists(std::uint32_t root, const std::string& key) {
  const KeyId id = IdOf(root, key);
  if (Made(id)) return true;
  if (gone_.count(id) != 0) return false;
  return looked_.KeyExists(root, key);
}

std::optional<RegistryValue> PreviewRegistryMachine::ReadValue(std::uint32_t root, const std::string& key,
                                                               const std::string& name) {
  const KeyId id = IdOf(root, key);
  // An untouched key has no overlay entries at all, so the real machine's answer stands.
  if (!Touched(id)) return looked_.ReadValue(root, key, name);
  if (!KeyExists(root, key)) return std::nullopt;
  // A recorded change wins whether it is a written value or a deletion, which is an empty
  // optional.
  const auto changed = values_.find(ValueId{id, FoldedCopy(name)});
  if (changed != values_.end()) return changed->second.value;
  // A made key starts with no values, so a real value of the same name stays hidden.
  if (Made(id)) return std::nullopt;
  return looked_.ReadValue(root, key, name);
}

std::vector<std::string> PreviewRegistryMachine::ValueNames(std::uint32_t root, const std::string& key) {
  const KeyId id = IdOf(root, key);
  std::vector<std::string> names;
  // A made key hides any real key of that name, so only overlay values are listed for it.
  if (!Made(id)) names = lister_.ValueNames(root, key).value_or(std::vector<std::string>());
  std::vector<std::string> left;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    const auto changed = values_.find(ValueId{id, FoldedCopy(name)});
    // Real names deleted in the overlay are dropped; the rest keep the registry's order and
    // spelling.
    if (changed != values_.end() && !changed->second.value) continue;
    seen.insert(FoldedCopy(name));
    left.push_back(name);
  }
  // values_ is ordered by key and then name, so starting at the empty name walks this key's
  // entries. For example, real "A" and "B" with "b" deleted and "C" written give "A" and then "C".
  for (auto at = values_.lower_bound(ValueId{id, std::string()}); at != values_.end() && at->first.key == id; ++at) {
    if (at->second.value && seen.count(at->first.name) == 0) left.push_back(at->second.name);
  }
  return left;
}

std::vector<std::string> PreviewRegistryMachine::SubKeyNames(std::uint32_t root, const std::string& key) {
  const KeyId id = IdOf(root, key);
  // The key's direct children are built as folded paths under it; under the root's own key, which
  // has an empty path, no backslash goes in front.
  const std::string prefix = id.second.empty() ? std::string() : id.second + "\\";
  std::vector<std::string> names;
  if (!Made(id)) names = lister_.SubKeyNames(root, key).value_or(std::vector<std::string>());
  std::vector<std::string> left;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    const KeyId child{root, prefix + FoldedCopy(name)};
    // A real child deleted and not made again is left out.
    if (gone_.count(child) != 0 && !Made(child)) continue;
    seen.insert(child.second);
    left.push_back(name);
  }
  // The whole of made_ is scanned, and only direct children not already listed are appended, named
  // by their last part as written.
  for (const auto& [child, path] : made_) {
    if (ParentOf(child) == id && child != id && seen.count(child.second) == 0) left.push_back(LastPart(path, leadBytes_));
  }
  return left;
}

bool PreviewRegistryMachine::HasSubKeys(std::uint32_t root, const std::string& key) {
  // Touched keys count the merged sub-key names, so preview-deleted sub-keys no longer count.
  if (!Touched(IdOf(root, key))) {
    const std::optional<KeyContents> contents = looked_.Contents(root, key);
    return contents && contents->subKeys;
  }
  return !SubKeyNames(root, key).empty();
}

std::optional<KeyContents> PreviewRegistryMachine::Contents(std::uint32_t root, const std::string& key) {
  if (!Touched(IdOf(root, key))) return looked_.Contents(root, key);
  if (!KeyExists(root, key)) return std::nullopt;
  return KeyContents{!ValueNames(root, key).empty(), !SubKeyNames(root, key).empty()};
}

std::optional<std::string> PreviewRegistryMachine::FirstSubKey(std::uint32_t root, const std::string& key) {
  if (!Touched(IdOf(root, key))) return looked_.FirstSubKey(root, key);
  if (!KeyExists(root, key)) return std::nullopt;
  const std::vector<std::string> names = SubKeyNames(root, key);
  if (names.empty()) return std::nullopt;
  return names.front();
}

bool PreviewRegistryMachine::MakeKey(std::uint32_t root, const std::string& key) {
  // The nearest key that exists must allow a sub-key; those below it are made in turn.
  std::vector<std::string> missing;
  // Climbs until a key exists. For example, making A\B\C when only A exists collects A\B\C and
  // A\B, and asks whether A allows sub-keys.
  std::string existing = key;
  while (!existing.empty() && !KeyExists(root, existing)) {
    missing.push_back(existing);
    existing = ParentPart(existing, leadBytes_);
  }
  // A key the overlay made allows sub-keys without asking the real registry.
  if (!Made(IdOf(root, existing)) && !lister_.MayChange(root, existing, KeyChange::kSubKeys)) {
    return failure_.Fail(kReasonAccessDenied);
  }
  // The parent is marked too, so its sub-key list comes from the overlay and shows the new key.
  for (const std::string& path : missing) {
    const KeyId id = IdOf(root, path);
    made_[id] = path;
    touched_.insert(id);
    touched_.insert(ParentOf(id));
  }
  return true;
}

bool PreviewRegistryMachine::SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                                      const RegistryValue& value, bool createKey) {
  // A root number beyond the log's last root is refused before anything is looked up.
  if (root > kLastRoot) return failure_.Fail(kReasonNoSuchRoot);
  const KeyId id = IdOf(root, key);
  if (!KeyExists(root, key)) {
    if (!createKey) return failure_.Fail(kReasonNoSuchKey);
    // MakeKey has already left its reason on failure; on success the reason is cleared further
    // down.
    if (!MakeKey(root, key)) return false;
  } else if (!Made(id) && !lister_.MayChange(root, key, KeyChange::kValues)) {
    return failure_.Fail(kReasonAccessDenied);
  }
  // A write replaces any earlier change to the same folded name, a deletion included; the name is
  // kept as spelled for listing.
  values_[ValueId{id, FoldedCopy(name)}] = ValueChange{name, value};
  touched_.insert(id);
  return failure_.Succeed();
}

bool PreviewRegistryMachine::DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) {
  if (!KeyExists(root, key)) return failure_.Fail(kReasonNoSuchKey);
  // ReadValue sees the overlay, so a value already deleted in the preview counts as missing.
  if (!ReadValue(root, key, name)) return failure_.Fail(kReasonNoSuchValue);
  const KeyId id = IdOf(root, key);
  if (!Made(id) && !lister_.MayChange(root, key, KeyChange::kValues)) return failure_.Fail(kReasonAccessDenied);
  // The deletion is kept as a name with no value, which hides any real value of that name.
  values_[ValueId{id, FoldedCopy(name)}] = ValueChange{name, std::nullopt};
  touched_.insert(id);
  return failure_.Succeed();
}

bool PreviewRegistryMachine::DeleteKey(std::uint32_t root, const std::string& key) {
  if (root > kLastRoot) return failure_.Fail(kReasonNoSuchRoot);
  // The root itself is never deleted.
  if (key.empty()) return failure_.Fail(kReasonAccessDenied);
  if (!KeyExists(root, key)) return failure_.Fail(kReasonNoSuchKey);
  // Sub-keys are counted after the overlay's changes, so a key whose sub-keys were all
  // preview-deleted may go.
  if (HasSubKeys(root, key)) return failure_.Fail(kReasonHasSubKeys);
  const KeyId id = IdOf(root, key);
  if (!Made(id) && !lister_.MayChange(root, key, KeyChange::kDeletion)) return failure_.Fail(kReasonAccessDenied);
  // Marked gone even when only the overlay made it: a real key of that name stays hidden.
  gone_.insert(id);
  made_.erase(id);
  // The key's value changes are dropped; once the id is in gone_, KeyExists is false and its real
  // values are no longer reached.
  for (auto at = values_.lower_bound(ValueId{id, std::string()}); at != values_.end() && at->first.key == id;) {
    at = values_.erase(at);
  }
  touched_.insert(id);
  // Touching the parent makes its sub-key list come from the overlay, which leaves this key out.
  touched_.insert(ParentOf(id));
  return failure_.Succeed();
}

}  // namespace dellwyn
