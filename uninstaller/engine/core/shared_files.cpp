#include "shared_files.h"

#include <cstdint>
#include <optional>

#include "install_log.h"
#include "message_ids.h"
#include "registry_data.h"
#include "message_text.h"

namespace dellwyn {
namespace {

// The count left after the release, never below zero.
std::int64_t CountAfterRelease(std::int32_t count, std::uint32_t counts, bool rollback) {
  const std::int64_t left = static_cast<std::int64_t>(count) - (rollback ? 1 : static_cast<std::int64_t>(counts));
  return left < 0 ? 0 : left;
}

}  // namespace

bool AgreesTo(Questions& asker, const std::string& question, bool silent, StandingAnswers& answers) {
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
  return SharedFileCounts(machine, question, rules, answers).Release(path, counts);
}

int SharedFileCounts::Release(const std::string& path, std::uint32_t counts) {
  RegistryMachine& machine = machine_;
  Questions& question = question_;
  if (!rules_.newShell) return kNotShared;
  if (!opened_) {
    key_ = machine.OpenForReading(kLocalMachine, kSharedDllsKey);
    opened_ = true;
  }
  const std::optional<RegistryValue> value = key_ ? key_->ReadValue(path) : std::nullopt;
  const std::optional<std::int32_t> count = value ? SharedCount(*value) : std::nullopt;
  if (!count || *count <= 0) return kNotShared;

  const std::int64_t left = CountAfterRelease(*count, counts, rules_.rollback);
  if (left > 0) {
    machine.SetValue(kLocalMachine, kSharedDllsKey, path, DwordValue(static_cast<std::uint32_t>(left)),
                     kExistingKeyOnly);
    return kKeepSharedFile;
  }
  const std::string text =
      FillMessage(question.MessageText(kSharedFileText), {path}) + question.MessageText(kSharedFileQuestionText);
  const bool remove = AgreesTo(question, text, rules_.silent, answers_);
  machine.DeleteValue(kLocalMachine, kSharedDllsKey, path);
  return remove ? kRemoveSharedFile : kKeepSharedFile;
}

}  // namespace dellwyn
