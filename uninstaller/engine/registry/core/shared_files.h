// The machine-wide use counts of shared files (the SharedDLLs key) and the question whether a
// file that no program uses any more is to be removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/registry/core/known_value_names.h"
#include "engine/run/core/questions.h"
#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

// The key under HKEY_LOCAL_MACHINE with one count per shared file, named by its path.
constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The answers that hold for every later question of the run ("Yes to All", "No to All").
struct StandingAnswers {
  bool yesToAll = false;
  bool noToAll = false;
};

// Whether the person agrees to `question`: never in a silent run, as a standing answer says
// when there is one, else as the person answers (and an answer for all stands from then on).
bool AgreesTo(Questions& asker, const std::string& question, bool silent, StandingAnswers& answers);

// What the release of shared files goes by.
struct SharedFileRules {
  bool newShell = true;   // only the new shell keeps counts
  bool rollback = false;  // a rollback releases one count, whatever the log counted
  bool silent = false;    // no one is asked: the file stays
};

// Results of ReleaseSharedFile.
enum SharedFileRelease : int {
  kNotShared = 0,         // no count for the file: it is treated as any other file
  kKeepSharedFile = 1,    // other programs use it, or the answer was to keep it
  kRemoveSharedFile = 2,  // no program uses it and the answer was to remove it (the caller does)
};

// Lowers the count of `path` by `counts` (by one in a rollback); a count that falls to zero
// is deleted and the question asked, unless the run is silent or an earlier answer holds for
// every file.
int ReleaseSharedFile(RegistryMachine& machine, Questions& question, const SharedFileRules& rules,
                      StandingAnswers& answers, const std::string& path, std::uint32_t counts);

// A release worked out before anything changes: the count read, the count to leave (0: the
// value goes) and what becomes of the file.
struct SharedRelease {
  std::int32_t before = 0;
  std::int64_t left = 0;
  int result = kNotShared;
};

// The counts of one pass over many files: the SharedDLLs key is opened when the first file
// asks and read through that one opening until the object goes, where ReleaseSharedFile
// opens it for every file.
class SharedFileCounts {
 public:
  SharedFileCounts(RegistryMachine& machine, Questions& question, const SharedFileRules& rules,
                   StandingAnswers& answers)
      : machine_(machine), question_(question), rules_(rules), answers_(answers) {}

  // As ReleaseSharedFile.
  int Release(const std::string& path, std::uint32_t counts);
  // The same in two steps, so that the release can be recorded in between: Decide reads the
  // count and asks the question where it falls to zero, changing nothing; Apply writes the
  // count left or deletes the value.
  SharedRelease Decide(const std::string& path, std::uint32_t counts);
  void Apply(const std::string& path, const SharedRelease& release);
  // Finishes a release an earlier run decided and recorded: applied when the count still reads
  // as it did then, left alone when it reads otherwise (that run applied it, or someone else
  // changed the count since: lowering it again could make it fall short).
  void Finish(const std::string& path, const SharedRelease& release);

 private:
  RegistryMachine& machine_;
  Questions& question_;
  const SharedFileRules rules_;
  StandingAnswers& answers_;
  bool opened_ = false;
  std::unique_ptr<OpenedKey> key_;  // none when the key cannot be opened
  std::optional<KnownValueNames> names_;  // of key_'s values, once it is open

  std::optional<std::int32_t> CountOf(const std::string& path);
};

}  // namespace dellwyn
