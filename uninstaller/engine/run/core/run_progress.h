// The record of an uninstall's progress, kept in a small file beside the log while the run
// goes on: the steps that must never be taken twice (lowering a shared count, starting a
// program, cutting the log back) are written to it, through to the disk, before they are
// taken. A run that dies part way leaves it, and the same command run again takes up from it:
// what the record says was done is not done again, everything else is done as in a whole run
// (what is repeated is harmless to repeat: deleting what is gone, writing back data already
// written back). A whole run deletes the record with the log.
//
// An elevated run obeys a record only when no one but administrators could have changed it (a
// `RecordJudge` decides): a record users may write could make it skip a removal program or
// delete a shared file still in use. One it does not trust is ignored and replaced.
//
// A step is taken only once its line is on the disk: when the line cannot be written (a full
// disk, a path too long, any error) the caller does not take the step and ends the run there, so
// that a later run with room finds a record that holds everything that was done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/core/file_machine.h"
#include "log/core/install_log.h"
#include "engine/trust/core/record_judge.h"
#include "engine/run/core/run_settings.h"
#include "engine/registry/core/shared_files.h"

namespace dellwyn {

// The record's file: the log's path and ".progress".
std::string ProgressRecordPath(const std::string& logPath);

// What makes a later run the same run: the log as it was read, byte for byte, and the choices
// of the command line and the wizard's method. The records chosen in Custom are not part of
// it: what the reader makes of a log depends on the machine (a file the stopped run deleted is
// no longer one to remove), so they cannot be compared, and every step the record keeps is
// about one file, program or service, named, and holds whatever a later run chooses.
struct RunIdentity {
  std::uint64_t logSize = 0;
  std::uint32_t logChecksum = 0;  // the log's CRC-32
  UninstallMethod method = UninstallMethod::kNone;
  bool rollback = false;
  bool silent = false;

  bool operator==(const RunIdentity& other) const;
};

// The size and CRC-32 of a file's bytes.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint32_t checksum = 0;
  bool operator==(const FileDigest& other) const { return size == other.size && checksum == other.checksum; }
};
FileDigest DigestOf(const std::string& bytes);

// The identity of a run of a log whose bytes have `digest`, with `choices`.
RunIdentity IdentityOf(const FileDigest& digest, const RunChoices& choices);

// One shared count the interrupted run lowered, or was about to, and the standing answers
// after its question.
struct RecordedRelease {
  SharedRelease release;
  StandingAnswers answers;
};

// What a run finds beside its log.
enum class EarlierRun {
  kNone,      // no record: a fresh run
  kTakenUp,   // the record of an interrupted run of the same log with the same choices
  kFinished,  // that run had done everything (it had cut the log back): nothing is left
  kIgnored,   // a record of another log, other choices or an unreadable one: not used
  kDistrusted,  // a record users may change, found by an elevated run: not read, to be deleted
};

class RunProgress {
 public:
  // `files` writes, reads and deletes the record at `recordPath`; `judge` (an elevated run's)
  // decides whether a record found there may be obeyed, none obeys every record.
  RunProgress(FileMachine& files, std::string recordPath, RecordJudge* judge = nullptr);

  // Reads the record an earlier run left, if any. `identity` is this run's; `log` the log's
  // digest now. `why` gets the reason a record was ignored.
  EarlierRun Open(const RunIdentity& identity, const FileDigest& log, std::string& why);

  const std::string& Path() const { return path_; }
  bool TakenUp() const { return takenUp_; }

  // What the interrupted run did: files by their paths, programs by their text as the log
  // gives it, services by their names (letters compared without regard to case). Never by
  // the records' places in the log's lists, which a run changes: the reader leaves out a
  // file that is gone.
  const RecordedRelease* ReleaseOf(const std::string& path) const;
  bool ProgramRan(const std::string& program) const;
  bool ServiceRemoved(const std::string& name) const;
  bool ManagerStarted() const { return managerStarted_; }
  bool PhaseDone(const std::string& phase) const { return phasesDone_.count(phase) != 0; }

  // Each is written through to the disk before the call returns; false when the record could
  // not be written, and then the step it announces must not be taken.
  bool RecordRelease(const std::string& path, const RecordedRelease& release);
  // Before a program starts: a record that cannot take this line could not take the one after
  // it, and the program would run again in the next run. Read as nothing (a program cut short
  // runs again from its start).
  bool RecordProgramStarting(const std::string& program);
  // After the program ended.
  bool RecordProgramRan(const std::string& program);
  // Before a service is stopped and deleted, for the same reason as a program's start: read
  // as nothing, as the service may prove not to be the installation's own.
  bool RecordServiceDeleting(const std::string& name);
  // Once it is deleted as the installation's own.
  bool RecordServiceRemoved(const std::string& name);
  bool RecordManagerStarted();
  // The phase ran to its end (and what it changed in the registry is on disk).
  bool RecordPhaseDone(const std::string& phase);
  // The log is about to be cut back to `kept` (its first bytes, the earlier installations).
  bool RecordCut(const FileDigest& kept);
  // The log is about to be deleted; `holdingFolders` go after it.
  bool RecordLogDeletion(const std::vector<std::string>& holdingFolders);

  // Deletes the record (a whole run, or a record ignored); false when it stays.
  bool Delete();

  // The folders that held the log, when the record says the log went (a run stopped after
  // that); none when there is no such record.
  std::optional<std::vector<std::string>> FoldersLeftAfterTheLog();

  // Why the record there must not be obeyed (the judge does not trust it); none when there is
  // no record, no judge, or the judge trusts it.
  std::optional<std::string> Distrust();

 private:
  bool Write(const std::string& line);
  // Reads the record there is: none when there is none, false when it cannot be read.
  std::optional<bool> ReadRecord();
  bool Parse(const std::string& text);
  // Appends `text` to the record there is, closing a line cut short first.
  bool Append(const std::string& text);

  FileMachine& files_;
  const std::string path_;
  RecordJudge* const judge_;
  RunIdentity identity_;
  bool written_ = false;    // the record exists with this run's identity
  bool replacing_ = false;  // a record of another run is there
  bool takenUp_ = false;
  // The record ends in a line cut short (by a stop, or by a write that failed part way).
  bool cutShort_ = false;
  // From the record read.
  std::optional<RunIdentity> recordedIdentity_;
  // By the folded name.
  std::map<std::string, RecordedRelease> releases_;
  std::set<std::string> programsRun_;
  std::set<std::string> servicesRemoved_;
  bool managerStarted_ = false;
  std::set<std::string> phasesDone_;
  std::optional<FileDigest> cut_;
  bool logGoes_ = false;
  std::vector<std::string> holdingFolders_;
};

// After a run that was stopped once the log had gone: when the record beside the missing log
// says so, the folders that held the log go (only those that hold nothing and lie on the log's
// path) and so does the record. True when there was such a record. A record `judge` (an
// elevated run's) does not trust is not obeyed: the journal says why, and it stays.
bool FinishAfterLogDeleted(FileMachine& files, const std::string& logPath, ActionJournal& journal,
                           RecordJudge* judge = nullptr);

}  // namespace dellwyn
