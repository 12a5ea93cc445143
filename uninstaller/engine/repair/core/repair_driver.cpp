#include "engine/repair/core/repair_driver.h"

#include <memory>
#include <set>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "engine/repair/core/crc32.h"
#include "engine/files/core/directory_rules.h"
#include "text/message_ids.h"
#include "log/core/record_kinds.h"
#include "engine/registry/core/registry_operations.h"
#include "engine/registry/core/shared_files.h"
#include "engine/components/core/self_registration.h"
#include "text/text_case.h"
#include "text/message_text.h"

namespace dellwyn {
namespace {

// One repair as it runs: the lists made so far and the installation programs' source texts.
class RepairPass {
 public:
  RepairPass(const InstallLog& log, UninstallMachines& machines, RepairMachine& repair, const RunSettings& settings)
      : log(log), machines(machines), repair(repair), settings(settings) {
    for (const std::optional<std::string>& source : log.sources) sources_.push_back(source.value_or(std::string()));
  }

  const InstallLog& log;
  UninstallMachines& machines;
  RepairMachine& repair;
  const RunSettings settings;
  WorkOutcome outcome;
  // The answers to the newer-file question that hold for the rest of the repair.
  StandingAnswers answers;

  // A broken journal stops the repair as a cancel does (and its machines refuse every change).
  bool Cancelled() const { return settings.cancelRequested || machines.journal.Broken(); }
  void ShowCheckingLine(const std::string& path) { machines.host.ShowFittedProgressText(kCheckingText + path); }
  // Records what the repair decided about `object`.
  void Note(const std::string& action, const std::string& object, ActionOutcome result) {
    if (result == ActionOutcome::kFailed) outcome.failed = true;
    machines.journal.Action(action, object, result, std::string());
  }

  // The file passes.
  void CheckFiles(const std::vector<FileItem>& records, bool checkList);
  void CheckInstalledFile(const std::string& path, const std::string& stampText, InstallNumber install);
  // The list of each installation program, handed over.
  void HandOverLists();
  // Deletes every list not yet deleted (a cancel, installations without a source).
  void DeleteRemainingLists();

 private:
  const std::string& SourceOf(std::size_t install) const {
    static const std::string kNone;
    return install < sources_.size() ? sources_[install] : kNone;
  }
  std::optional<std::uint32_t> ChecksumOf(OpenInstalledFile& file);
  bool AgreesToReplaceNewer(const std::string& path, const std::string& stampText, const InstalledFileFacts& facts);
  void QueueFile(InstallNumber install, const std::string& line);
  // Finds the installation program of `install` (asking the user when it is not where the
  // log says); nothing when the user cancels.
  std::optional<std::string> FindInstallationProgram(std::size_t install);
  void DeleteList(const std::string& list);

  std::vector<std::string> sources_;  // by installation number; empty: none, or already handed over
  std::vector<std::string> lists_;    // by installation number; empty: no list
  std::set<std::string> deleted_;     // list files deleted (shared lists appear more than once)
  Crc32 crc_;
};

void RepairPass::CheckFiles(const std::vector<FileItem>& records, bool checkList) {
  for (std::size_t index = records.size(); index-- > 0;) {
    const FileItem& file = records[index];
    ShowCheckingLine(file.path);
    if (file.linkInfo) {
      repair.CreateShortcut(file.path, ParseShortcutLink(*file.linkInfo));
    } else if (!HasWildcard(file.path)) {  // a pattern names no one file that a stamp describes
      // A file kept only for the check belongs to the installation that last named it.
      const InstallNumber install = checkList || file.stampInstall == 0 ? file.lastInstall : file.stampInstall;
      CheckInstalledFile(file.path, file.stamp, install);
    }
    machines.host.AdvanceProgress();
  }
}

void RepairPass::CheckInstalledFile(const std::string& path, const std::string& stampText, InstallNumber install) {
  const std::optional<FileStamp> stamp = StampToCheck(stampText);
  if (!stamp) return;
  std::optional<InstalledFileFacts> facts;
  StampVerdict verdict;
  {
    // Closed again before anyone is asked or the file is listed for reinstallation.
    const std::unique_ptr<OpenInstalledFile> file = repair.OpenInstalled(path);
    if (file) facts = file->Facts();
    verdict = CheckAgainstStamp(facts, *stamp, [&] { return ChecksumOf(*file); });
  }
  if (verdict == StampVerdict::kUnchanged) return;
  if (verdict == StampVerdict::kNewer && !AgreesToReplaceNewer(path, stampText, *facts)) {
    Note("keep newer file", path, ActionOutcome::kDone);
    return;
  }
  Note(!facts                           ? "reinstall missing file"
       : verdict == StampVerdict::kNewer ? "reinstall newer file"
                                         : "reinstall damaged file",
       path, ActionOutcome::kDone);
  QueueFile(install, RepairListLine(path, stampText, *stamp));
}

std::optional<std::uint32_t> RepairPass::ChecksumOf(OpenInstalledFile& file) {
  crc_.Reset();
  const bool read =
      file.ReadInPieces(kCrc32PieceSize, [&](const char* data, std::size_t length) { crc_.Update(data, length); });
  if (!read) return std::nullopt;
  return crc_.Value();
}

bool RepairPass::AgreesToReplaceNewer(const std::string& path, const std::string& stampText,
                                      const InstalledFileFacts& facts) {
  const std::string question =
      FillMessage(machines.host.MessageText(kNewerFileText),
                  {path, LoggedDateTimeText(stampText), PrintedDosDateTime(facts.dosDate, facts.dosTime)});
  // The shared-file dialog asks; during a repair it carries the newer-file title.
  return AgreesTo(machines.questions, question, settings.choices.silent, answers);
}

void RepairPass::QueueFile(InstallNumber install, const std::string& line) {
  // The table grows with the installation numbers met, however many sections the log has.
  if (install >= lists_.size()) lists_.resize(static_cast<std::size_t>(install) + 1);
  std::string& list = lists_[install];
  if (list.empty()) {
    // Installations from the same installation program share its list.
    for (std::size_t other = 0; other < lists_.size(); ++other) {
      if (!lists_[other].empty() &&
          SameCharactersIgnoringCase(SourceOf(other), SourceOf(install), machines.leadBytes)) {
        list = lists_[other];
        break;
      }
    }
  }
  if (list.empty()) {
    const std::optional<std::string> made = repair.NewListFile();
    if (!made) return;
    list = *made;
  }
  machines.files.AppendToFile(list, line);
}

void RepairPass::HandOverLists() {
  for (std::size_t install = lists_.size(); install-- > 0;) {
    // A cancel, also one while an installation program ran, hands nothing more over: no
    // prompt for the media, no program started. The caller deletes the lists left.
    if (Cancelled()) return;
    const std::string list = lists_[install];
    if (list.empty() || SourceOf(install).empty()) continue;
    // A list shared with a later installation went to the same program already.
    if (deleted_.count(list) != 0) continue;
    const std::optional<std::string> program = FindInstallationProgram(install);
    if (!program) {
      DeleteRemainingLists();
      return;
    }
    // Quoted: the temporary folder may hold blanks where the system keeps no short names.
    machines.processes.RunAndWait(*program, "/X=\"" + list + "\"");
    DeleteList(list);
    sources_[install].clear();
  }
}

std::optional<std::string> RepairPass::FindInstallationProgram(std::size_t install) {
  const InstallationSource source = SplitSourceText(SourceOf(install));
  std::string path = source.path;
  std::string shown = source.signature;
  for (char& c : shown) {
    if (c == '|') c = '/';
  }
  for (;;) {
    const std::optional<SourceSignature> found = repair.SourceFile(path);
    if (found && FormatSourceSignature(*found) == source.signature) return path;
    // A silent run asks nobody: the program is passed over, as when the person cancels.
    if (settings.choices.silent) return std::nullopt;
    const std::optional<std::string> answer = machines.questions.AskInstallationPath(shown, path);
    if (!answer) return std::nullopt;
    path = *answer;
  }
}

void RepairPass::DeleteList(const std::string& list) {
  if (!deleted_.insert(list).second) return;
  machines.files.EraseFile(list);
}

void RepairPass::DeleteRemainingLists() {
  for (const std::string& list : lists_) {
    if (!list.empty()) DeleteList(list);
  }
}

void WriteRegistryAgain(RepairPass& pass) {
  const InstallLog& log = pass.log;
  for (const RegLogEntry& entry : log.regLog) {
    if (pass.Cancelled()) return;
    const std::vector<std::string> data =
        entry.valueLines.empty() ? std::vector<std::string>{entry.valueText} : entry.valueLines;
    if (entry.changed) {
      if (entry.item >= log.regOldValues.size()) continue;
      const RegOldValueItem& value = log.regOldValues[entry.item];
      WriteRegValue(pass.machines.registry, value.root, value.type, value.key, value.valueName, data, kCreateKey);
    } else {
      if (entry.item >= log.regValues.size()) continue;
      const RegValueItem& value = log.regValues[entry.item];
      WriteRegValue(pass.machines.registry, value.root, entry.type, value.key, value.valueName, data, kCreateKey);
    }
  }
}

void RegisterComponentsAgain(RepairPass& pass) {
  for (const std::vector<FileItem>* records : {&pass.log.files, &pass.log.systemFiles}) {
    for (const FileItem& file : *records) {
      if (pass.Cancelled()) return;
      if (file.path.empty() || file.selfRegInstall == 0) continue;
      SelfRegister(pass.machines.selfRegistration, pass.machines.processes, kCheckingText, file.path, kRegister);
    }
  }
}

}  // namespace

WorkOutcome RunRepair(const InstallLog& log, UninstallMachines& machines, RepairMachine& repair,
                     const RunSettings& settings) {
  RepairPass pass(log, machines, repair, settings);
  if (machines.host.ShowProgressPage(kPerformingRepairText)) machines.host.ShowProgressText(std::nullopt);
  machines.host.StartProgress(RepairProgressTotalOf(log));

  // Every file is looked at, whatever the Cancel button says; after a cancel the lists made
  // are deleted unused.
  machines.journal.BeginPhase("check system files");
  pass.CheckFiles(log.systemFiles, false);
  machines.journal.BeginPhase("check files");
  pass.CheckFiles(log.files, false);
  pass.CheckFiles(log.checkFiles, true);
  machines.journal.BeginPhase("write registry values again");
  WriteRegistryAgain(pass);
  machines.journal.BeginPhase("register components again");
  RegisterComponentsAgain(pass);
  machines.journal.BeginPhase("reinstall");
  pass.HandOverLists();
  // Lists of installations whose log names no installation program have no one to go to, and
  // after a cancel none goes anywhere.
  pass.DeleteRemainingLists();
  machines.host.FlushProgress();
  return pass.outcome;
}

long RepairProgressTotalOf(const InstallLog& log) { return BarTotalOf(log, &BarCounts::repair); }

InstallationSource SplitSourceText(const std::string& text) {
  const std::size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, std::string()};
  std::size_t pathEnd = bar;
  if (pathEnd > 0 && text[pathEnd - 1] == ' ') --pathEnd;
  std::size_t signatureStart = bar + 1;
  while (signatureStart < text.size() && text[signatureStart] == ' ') ++signatureStart;
  return {text.substr(0, pathEnd), text.substr(signatureStart)};
}

}  // namespace dellwyn
