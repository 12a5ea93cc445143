#include "engine/run/core/run_progress.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/repair/core/crc32.h"
#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"

namespace dellwyn {
namespace {

// Deletes the record as the installation's files are deleted: a read-only one too. Its
// attributes are cleared only when it would not go as it was, and never through a link or a
// swapped folder the machine found on the way.
FileErasure EraseRecord(FileMachine& files, const std::string& path) {
  const FileErasure erasure = files.EraseFile(path);
  if (erasure == FileErasure::kErased || erasure == FileErasure::kMissing || erasure == FileErasure::kIsDirectory ||
      Refused(erasure)) {
    return erasure;
  }
  files.SetNormalAttributes(path);
  return files.EraseFile(path);
}

// The record is text, one step a line, each line appended whole and written through. A line
// without its line end was cut short (by the stop, or by a write that failed part way): it is
// not read, as the step it announced was never taken. The run that takes the record up closes
// such a line with "\r\n" before its own lines, and a line ending in "\r" is not read either:
// no line of the record holds a "\r" of its own, so the fragment can never run into the next
// line and make a step of its own, or make the record unreadable (which would start the next
// run afresh and repeat every step).
constexpr char kFirstLine[] = "Dellwyn progress record 1";
constexpr char kClosingLineEnd[] = "\r\n";

// A record cut short within its first two lines: empty, or with its first line or the run's
// identity incomplete. The first write holds those two lines and the first step in one append,
// so such a record shows that a run began and that none of its recorded steps was taken
// (whichever log or choices it had): nothing in it needs obeying, and it is no sign of a record
// that someone else made either. It is taken up as a run with nothing recorded, and replaced.
bool HeaderCutShort(const std::string& text) {
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string::npos) return std::string(kFirstLine).compare(0, text.size(), text) == 0;
  return text.compare(0, firstEnd, kFirstLine) == 0 && text.find('\n', firstEnd + 1) == std::string::npos;
}

std::optional<UninstallMethod> MethodNamed(const std::string& name) {
  for (const UninstallMethod method : {UninstallMethod::kAutomatic, UninstallMethod::kCustom}) {
    if (name == NameOf(method)) return method;
  }
  return std::nullopt;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08" PRIx32, value);
  return text;
}

// Whole numbers as the record writes them; none for anything else.
std::optional<std::int64_t> Number(const std::string& text, int base = 10) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, base);
  if (*end != '\0') return std::nullopt;
  return value;
}

std::optional<bool> Flag(const std::string& text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string IdentityLine(const RunIdentity& identity) {
  return "run " + std::to_string(identity.logSize) + " " + Hex(identity.logChecksum) + " " + NameOf(identity.method) +
         " " + (identity.rollback ? "1" : "0") + " " + (identity.silent ? "1" : "0");
}

std::optional<RunIdentity> ParseIdentity(const std::vector<std::string>& words) {
  if (words.size() != 6 || words[0] != "run") return std::nullopt;
  const std::optional<std::int64_t> size = Number(words[1]);
  const std::optional<std::int64_t> checksum = Number(words[2], 16);
  const std::optional<UninstallMethod> method = MethodNamed(words[3]);
  const std::optional<bool> rollback = Flag(words[4]);
  const std::optional<bool> silent = Flag(words[5]);
  if (!size || *size < 0 || !checksum || !method || !rollback || !silent) return std::nullopt;
  RunIdentity identity;
  identity.logSize = static_cast<std::uint64_t>(*size);
  identity.logChecksum = static_cast<std::uint32_t>(*checksum);
  identity.method = *method;
  identity.rollback = *rollback;
  identity.silent = *silent;
  return identity;
}

// What follows the first `words` words of a line and the blank after them: a name, which may
// hold blanks of its own.
std::string NameAfterWords(const std::string& line, std::size_t words) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < words && at != std::string::npos; ++i) {
    at = line.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : line.substr(at);
}

// A name the record can keep: one that would break its line could make up lines of its own.
bool OneLine(const std::string& name) { return name.find_first_of("\r\n") == std::string::npos; }

// Which of the choices two runs of one log made differently.
std::string ChoicesDiffering(const RunIdentity& recorded, const RunIdentity& now) {
  std::string names;
  const auto add = [&](bool differs, const char* name) {
    if (differs) names += (names.empty() ? "" : ", ") + std::string(name);
  };
  add(recorded.method != now.method, "the method");
  add(recorded.rollback != now.rollback, "rollback");
  add(recorded.silent != now.silent, "silent");
  return names;
}

// The complete lines of the record, after the first.
std::optional<std::vector<std::string>> CompleteLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    // A line cut short and closed by a later run (see kClosingLineEnd).
    if (end > start && text[end - 1] == '\r') continue;
    lines.push_back(text.substr(start, end - start));
  }
  if (lines.empty() || lines.front() != kFirstLine) return std::nullopt;
  lines.erase(lines.begin());
  return lines;
}

}  // namespace

std::string ProgressRecordPath(const std::string& logPath) { return logPath + ".progress"; }

bool RunIdentity::operator==(const RunIdentity& other) const {
  return logSize == other.logSize && logChecksum == other.logChecksum && method == other.method &&
         rollback == other.rollback && silent == other.silent;
}

FileDigest DigestOf(const std::string& bytes) {
  Crc32 crc;
  crc.Update(bytes.data(), bytes.size());
  return FileDigest{bytes.size(), crc.Value()};
}

RunIdentity IdentityOf(const FileDigest& digest, const RunChoices& choices) {
  RunIdentity identity;
  identity.logSize = digest.size;
  identity.logChecksum = digest.checksum;
  identity.method = choices.method == UninstallMethod::kCustom ? UninstallMethod::kCustom : UninstallMethod::kAutomatic;
  identity.rollback = choices.rollback;
  identity.silent = choices.silent;
  return identity;
}

RunProgress::RunProgress(FileMachine& files, std::string recordPath, RecordJudge* judge)
    : files_(files), path_(std::move(recordPath)), judge_(judge) {}

std::optional<std::string> RunProgress::Distrust() {
  // The record's folder was judged with the log: no one but administrators can put a record
  // there or take one away between this judgement and the reading that follows it.
  if (!judge_ || !files_.FileExists(path_)) return std::nullopt;
  const LogTrust trust = judge_->JudgeRecord(path_);
  if (trust.trusted()) return std::nullopt;
  return UntrustedRecordReason(trust);
}

EarlierRun RunProgress::Open(const RunIdentity& identity, const FileDigest& log, std::string& why) {
  identity_ = identity;
  if (const std::optional<std::string> distrust = Distrust()) {
    why = *distrust;
    // Not read; this run's own record takes its place (the caller deletes it at once).
    replacing_ = true;
    return EarlierRun::kDistrusted;
  }
  const std::optional<std::string> text = files_.ReadFile(path_);
  if (!text) return EarlierRun::kNone;
  if (HeaderCutShort(*text)) {
    why = "an earlier run stopped before its first recorded step: nothing it records was done, "
          "everything is done now";
    takenUp_ = replacing_ = true;
    return EarlierRun::kTakenUp;
  }
  const bool read = Parse(*text);
  if (!read) {
    why = "it is not a progress record this program can read";
  } else if (*recordedIdentity_ == identity) {
    // The record goes on from where it stopped.
    written_ = takenUp_ = true;
    return EarlierRun::kTakenUp;
  } else if (cut_ && *cut_ == log && recordedIdentity_->method == identity.method &&
             recordedIdentity_->rollback && identity.rollback && recordedIdentity_->silent == identity.silent) {
    // The interrupted run cut the log back, its last step: what is in the log now are the
    // installations before it, which this run must not roll back as well.
    takenUp_ = true;
    return EarlierRun::kFinished;
  } else if (recordedIdentity_->logSize != identity.logSize || recordedIdentity_->logChecksum != identity.logChecksum) {
    why = "it belongs to the log as it was before it changed";
  } else {
    why = "it was made with other choices (" + ChoicesDiffering(*recordedIdentity_, identity) + ")";
  }
  replacing_ = true;
  releases_.clear();
  programsRun_.clear();
  servicesRemoved_.clear();
  managerStarted_ = false;
  phasesDone_.clear();
  cut_.reset();
  return EarlierRun::kIgnored;
}

std::optional<bool> RunProgress::ReadRecord() {
  const std::optional<std::string> text = files_.ReadFile(path_);
  if (!text) return std::nullopt;
  return Parse(*text);
}

std::optional<std::vector<std::string>> RunProgress::FoldersLeftAfterTheLog() {
  const std::optional<bool> read = ReadRecord();
  if (!read || !*read || !logGoes_) return std::nullopt;
  return holdingFolders_;
}

bool RunProgress::Parse(const std::string& text) {
  cutShort_ = !text.empty() && text.back() != '\n';
  const std::optional<std::vector<std::string>> lines = CompleteLines(text);
  if (!lines || lines->empty()) return false;
  recordedIdentity_ = ParseIdentity(Words(lines->front()));
  if (!recordedIdentity_) return false;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return false;
    const std::string& kind = words[0];
    if (kind == "release" && words.size() >= 7) {
      const std::optional<std::int64_t> before = Number(words[1]);
      const std::optional<std::int64_t> left = Number(words[2]);
      const std::optional<std::int64_t> result = Number(words[3]);
      const std::optional<bool> yesToAll = Flag(words[4]);
      const std::optional<bool> noToAll = Flag(words[5]);
      if (!before || !left || !result || !yesToAll || !noToAll) return false;
      if (*result != kKeepSharedFile && *result != kRemoveSharedFile) return false;
      RecordedRelease recorded;
      recorded.release.before = static_cast<std::int32_t>(*before);
      recorded.release.left = *left;
      recorded.release.result = static_cast<int>(*result);
      recorded.answers = StandingAnswers{*yesToAll, *noToAll};
      releases_[FoldedCopy(NameAfterWords(line, 6))] = recorded;
    } else if ((kind == "starting" || kind == "deleting-service") && words.size() >= 2) {
      // Says nothing of the step's end: a program cut short runs again, a service not
      // recorded as deleted is looked at again.
    } else if ((kind == "ran" || kind == "service") && words.size() >= 2) {
      (kind == "ran" ? programsRun_ : servicesRemoved_).insert(FoldedCopy(NameAfterWords(line, 1)));
    } else if (kind == "manager" && words.size() == 1) {
      managerStarted_ = true;
    } else if (kind == "cut" && words.size() == 3) {
      const std::optional<std::int64_t> size = Number(words[1]);
      const std::optional<std::int64_t> checksum = Number(words[2], 16);
      if (!size || *size < 0 || !checksum) return false;
      cut_ = FileDigest{static_cast<std::uint64_t>(*size), static_cast<std::uint32_t>(*checksum)};
    } else if (kind == "phase-done" && words.size() > 1) {
      phasesDone_.insert(line.substr(kind.size() + 1));
    } else if (kind == "log-goes" && words.size() == 1) {
      logGoes_ = true;
    } else if (kind == "folder" && words.size() > 1) {
      holdingFolders_.push_back(NameAfterWords(line, 1));
    } else {
      return false;
    }
  }
  return true;
}

const RecordedRelease* RunProgress::ReleaseOf(const std::string& path) const {
  const auto found = releases_.find(FoldedCopy(path));
  return found == releases_.end() ? nullptr : &found->second;
}

bool RunProgress::ProgramRan(const std::string& program) const { return programsRun_.count(FoldedCopy(program)) != 0; }

bool RunProgress::ServiceRemoved(const std::string& name) const {
  return servicesRemoved_.count(FoldedCopy(name)) != 0;
}

bool RunProgress::Append(const std::string& text) {
  const bool appended = files_.AppendToFile(path_, (cutShort_ ? kClosingLineEnd : "") + text);
  // A write that failed may have left part of its line: the next one closes it.
  cutShort_ = !appended;
  return appended;
}

bool RunProgress::Write(const std::string& lines) {
  if (written_) return Append(lines);
  // A record left by another run (ignored), or one cut short before its first step, gives way
  // to this run's, which begins with the step that makes it: one write, so that no stop leaves
  // a record without that step.
  if (replacing_ && EraseRecord(files_, path_) != FileErasure::kErased && files_.FileExists(path_)) return false;
  cutShort_ = false;
  written_ = Append(std::string(kFirstLine) + "\n" + IdentityLine(identity_) + "\n" + lines);
  // What a failed first write left of itself is replaced by the next.
  replacing_ = !written_;
  return written_;
}

bool RunProgress::RecordRelease(const std::string& path, const RecordedRelease& recorded) {
  if (!OneLine(path)) return false;
  // The path goes last: it may hold blanks.
  const SharedRelease& release = recorded.release;
  return Write("release " + std::to_string(release.before) + " " + std::to_string(release.left) + " " +
               std::to_string(release.result) + " " + (recorded.answers.yesToAll ? "1" : "0") + " " +
               (recorded.answers.noToAll ? "1" : "0") + " " + path + "\n");
}

bool RunProgress::RecordProgramStarting(const std::string& program) {
  return OneLine(program) && Write("starting " + program + "\n");
}

bool RunProgress::RecordProgramRan(const std::string& program) {
  return OneLine(program) && Write("ran " + program + "\n");
}

bool RunProgress::RecordServiceDeleting(const std::string& name) {
  return OneLine(name) && Write("deleting-service " + name + "\n");
}

bool RunProgress::RecordServiceRemoved(const std::string& name) {
  return OneLine(name) && Write("service " + name + "\n");
}

bool RunProgress::RecordManagerStarted() { return Write("manager\n"); }

bool RunProgress::RecordPhaseDone(const std::string& phase) { return Write("phase-done " + phase + "\n"); }

bool RunProgress::RecordCut(const FileDigest& kept) {
  return Write("cut " + std::to_string(kept.size) + " " + Hex(kept.checksum) + "\n");
}

bool RunProgress::RecordLogDeletion(const std::vector<std::string>& holdingFolders) {
  std::string lines = "log-goes\n";
  for (const std::string& folder : holdingFolders) {
    if (OneLine(folder)) lines += "folder " + folder + "\n";
  }
  return Write(lines);
}

bool RunProgress::Delete() {
  const FileErasure erasure = EraseRecord(files_, path_);
  written_ = false;
  const bool gone = erasure == FileErasure::kErased || erasure == FileErasure::kMissing;
  // A record of another run that stays is deleted again before this run's first step.
  if (gone) replacing_ = false;
  return gone;
}

bool FinishAfterLogDeleted(FileMachine& files, const std::string& logPath, ActionJournal& journal,
                           RecordJudge* judge) {
  RunProgress record(files, ProgressRecordPath(logPath), judge);
  if (const std::optional<std::string> distrust = record.Distrust()) {
    // It stays: without a log this run has no record of its own to put in its place.
    journal.BeginPhase("take up an interrupted run");
    journal.Action("ignore progress record", record.Path(), ActionOutcome::kDone,
                   *distrust + "; what it says of the log's deletion is not obeyed");
    return false;
  }
  std::optional<std::vector<std::string>> left = record.FoldersLeftAfterTheLog();
  if (!left) return false;
  std::vector<std::string>& folders = *left;
  const std::string& path = record.Path();
  journal.BeginPhase("take up an interrupted run");
  journal.Action("take up", path, ActionOutcome::kDone,
                 "the interrupted run had deleted the log; what is left is its record and the folders that held the log");
  EraseRecord(files, path);
  // Only folders on the log's own path, and only empty ones, the deepest first: the record is
  // no log, and it gets no more trust than it needs to finish what the log's run began.
  const std::string logFolder = files.NormalizePath(logPath.substr(0, logPath.rfind('\\') + 1), true);
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    const std::string within = WithoutTrailingBackslash(files.NormalizePath(folder, true)) + "\\";
    if (within.size() > logFolder.size() || !SameBytesIgnoringCase(logFolder.substr(0, within.size()), within)) {
      continue;
    }
    if (files.EraseDirectory(folder)) {
      journal.Action("remove directory", folder, ActionOutcome::kDone, "");
    } else if (files.Identify(folder)) {
      journal.Action("remove directory", folder, ActionOutcome::kKept, "it is not empty");
    }
  }
  return true;
}

}  // namespace dellwyn
