/*
 * Releases a shared file's count in the SharedDLLs key under HKEY_LOCAL_MACHINE. Decide reads the
 * count through one opening of the key, works out the count left and whether the file goes, and
 * asks the person only when the count falls to zero. Apply then writes the count left or deletes
 * the value. Release does both steps at once, and Finish applies a recorded decision only while
 * the count still reads as it did when decided. The standing answers belong to the caller, so a
 * "to all" answer holds for every later file.
 */
#include "engine/registry/core/shared_files.h"

#include <cstdint>
#include <optional>

#include "log/core/install_log.h"
#include "text/message_ids.h"
#include "engine/registry/core/registry_data.h"
#include "text/message_text.h"

namespace dellwyn {
namespace {

// The count left after the release, never below zero.
std::int64_t CountAfterRelease(std::int32_t count, std::uint32_t counts, bool rollback) {
  // Worked in 64 bits so that a large `counts` cannot overflow: count 3 with counts 5 gives -2,
  // kept at 0; in a rollback count 3 gives 2.
  const std::int64_t left = static_cast<std::int64_t>(count) - (rollback ? 1 : static_cast<std::int64_t>(counts));
  return left < 0 ? 0 : left;
}

}  // namespace

bool AgreesTo(Questions& asker, const std::string& question, bool silent, StandingAnswers& answers) {
  // A silent run and a standing No are checked before a standing Yes, so either one keeps the file
  // without asking.
  if (silent || answers.noToAll) return false;
  if (answers.yesToAll) return true;
  switch (asker.AskSharedFileQuestion(question)) {
    case SharedFileAnswer::kRemove:
      return true;
    case SharedFileAnswer::kRemoveAll:
      answers.yesToAll = true;
      return true;
    case SharedFileAnswer::kKeepAll:
      answers.noToAll = true;
      return false;
    case SharedFileAnswer::kKeep:
      break;
  }
  return false;
}

int ReleaseSharedFile(RegistryMachine& machine, Questions& question, const SharedFileRules& rules,
                      StandingAnswers& answers, const std::string& path, std::uint32_t counts) {
  // A new SharedFileCounts for each call, so the key is opened again for every file.
  return SharedFileCounts(machine, question, rules, answers).Release(path, counts);
}

int SharedFileCounts::Release(const std::string& path, std::uint32_t counts) {
  const SharedRelease release = Decide(path, counts);
  // A kKeepSharedFile whose count fell to zero still deletes the value: the count is spent
  // whichever way the person answered.
  if (release.result != kNotShared) Apply(path, release);
  return release.result;
}

std::optional<std::int32_t> SharedFileCounts::CountOf(const std::string& path) {
  if (!opened_) {
    // Marked opened even when the opening fails, so a missing key is tried once; key_ then stays
    // empty and every count reads as none.
    key_ = machine_.OpenForReading(kLocalMachine, kSharedDllsKey);
    opened_ = true;
  }
  if (!key_) return std::nullopt;
  if (!names_) {
    OpenedKey& key = *key_;
    // The callbacks hold a reference into *key_, which lives as long as this object.
    names_.emplace([&key] { return key.ValueCount(); }, [&key] { return key.ReadPlainValueNames(); });
  }
  // A file the key's names say it has no count for costs no read of its own; a count that is
  // there is read as it stands now.
  if (names_->Names(path) == std::optional<bool>(false)) return std::nullopt;
  const std::optional<RegistryValue> value = key_->ReadValue(path);
  return value ? SharedCount(*value) : std::nullopt;
}

SharedRelease SharedFileCounts::Decide(const std::string& path, std::uint32_t counts) {
  // Without the new shell no file has a count, so every file is kNotShared.
  if (!rules_.newShell) return SharedRelease{};
  const std::optional<std::int32_t> count = CountOf(path);
  // A count of zero or below, or one that cannot be read, counts as no count.
  if (!count || *count <= 0) return SharedRelease{};

  SharedRelease release;
  release.before = *count;
  release.left = CountAfterRelease(*count, counts, rules_.rollback);
  // Count 2 with counts 1 leaves 1: the file stays and Apply writes 1 back.
  if (release.left > 0) {
    release.result = kKeepSharedFile;
    return release;
  }
  const std::string text =
      FillMessage(question_.MessageText(kSharedFileText), {path}) + question_.MessageText(kSharedFileQuestionText);
  release.result = AgreesTo(question_, text, rules_.silent, answers_) ? kRemoveSharedFile : kKeepSharedFile;
  return release;
}

void SharedFileCounts::Apply(const std::string& path, const SharedRelease& release) {
  if (release.left > 0) {
    // kExistingKeyOnly: a key that vanished in the meantime is not created again.
    machine_.SetValue(kLocalMachine, kSharedDllsKey, path, DwordValue(static_cast<std::uint32_t>(release.left)),
                      kExistingKeyOnly);
  } else {
    machine_.DeleteValue(kLocalMachine, kSharedDllsKey, path);
  }
}

void SharedFileCounts::Finish(const std::string& path, const SharedRelease& release) {
  if (!rules_.newShell) return;
  // With before 3, when an earlier run already wrote 2 the count reads 2 and nothing is changed.
  if (CountOf(path) == std::optional<std::int32_t>(release.before)) Apply(path, release);
}

}  // namespace dellwyn
