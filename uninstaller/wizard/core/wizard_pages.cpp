/*
 * The wizard's page flow and the contents of its pages. StepPage picks the next page: the custom
 * method walks the list pages 1 to 10 that have rows, and other methods go between the method
 * page, the rollback question and the final page. TextsOfPage gives the message numbers of a page.
 * RowsOfPage builds its rows, each pointing at a record's selected flag in the log.
 */
#include "wizard_pages.h"

#include "message_ids.h"
#include "run_state.h"

namespace dellwyn {
namespace {

// The longest part of a changed registry value's old data a row shows.
constexpr std::size_t kShownOldDataLength = 255;

bool HasRollbackQuestion(UninstallMethod method, const InstallLog& log) {
  // The rollback question is asked only for the automatic method, and only when the log holds a
  // backup.
  return method == UninstallMethod::kAutomatic && log.anyBackup;
}

int StepWithoutListPages(int page, StepDirection direction, UninstallMethod method, const InstallLog& log) {
  if (direction == StepDirection::Forward) {
    // Forward from the rollback page, or from any other page, goes to the final page.
    if (page == kMethodPage && HasRollbackQuestion(method, log)) return kRollbackPage;
    return kFinalPage;
  }
  if (page == kFinalPage && HasRollbackQuestion(method, log)) return kRollbackPage;
  return kMethodPage;
}

int StepThroughListPages(int page, StepDirection direction, const InstallLog& log) {
  const int step = direction == StepDirection::Forward ? 1 : -1;
  // The rollback question is not part of the custom method: going back from it lands where
  // going back from the final page does.
  if (page > kFinalPage) page = kFinalPage;
  for (;;) {
    page += step;
    // Example: with rows only on pages 1 and 3, forward from page 1 skips page 2 and lands on 3.
    // Forward from 3 runs past the last list page to the final page, and back from 1 reaches the
    // method page.
    if (page <= kMethodPage) return kMethodPage;
    if (page > kLastListPage) return kFinalPage;
    if (PageHasRows(page, log)) return page;
  }
}

std::string DirectoryRow(const DirItem& dir) {
  std::string text = dir.path;
  // Only the trailing backslash goes: a "File Tree: " pattern keeps its last character.
  if (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

std::string IniEntryRow(const IniEntryItem& entry) {
  // Example: "C:\WIN\APP.INI: [Options] Size=10", showing the entry's original value.
  return entry.file + ": [" + entry.section + "] " + entry.key + "=" + entry.originalValue;
}

std::string RegValueRow(const RegValueItem& value) {
  // A row for the key itself when no value name is given.
  if (value.valueName.empty()) return value.key;
  return value.key + " Value Name: " + value.valueName;
}

std::string RegOldValueRow(const RegOldValueItem& value) {
  // Only the first line of the old data is shown, cut to 255 bytes.
  std::string oldData = value.originalData.empty() ? std::string() : value.originalData.front();
  if (oldData.size() > kShownOldDataLength) oldData.resize(kShownOldDataLength);
  if (value.valueName.empty()) return value.key + "=" + oldData;
  return value.key + " Value Name: " + value.valueName + "=" + oldData;
}

// One row per record of `records`, its text made by `text`.
template <typename Record, typename Text>
void AddRows(std::vector<Record>& records, Text text, std::vector<PageRow>& rows) {
  // Each row holds a pointer to its record's flag, so rows stay valid only while the log's vectors
  // are not resized.
  for (Record& record : records) rows.push_back({text(record), &record.selected});
}

}  // namespace

int StepPage(int page, StepDirection direction, UninstallMethod method, const InstallLog& log) {
  if (method == UninstallMethod::kCustom) return StepThroughListPages(page, direction, log);
  return StepWithoutListPages(page, direction, method, log);
}

bool PageHasRows(int page, const InstallLog& log) {
  switch (page) {
    case 1: return !log.files.empty();
    case 2: return !log.systemFiles.empty();
    case 3: return !log.dirs.empty();
    case 4: return !log.iniFiles.empty();
    case 5: return !log.iniEntries.empty();
    case 6: return !log.regValues.empty();
    case 7: return !log.regTrees.empty();
    case 8: return !log.regOldValues.empty();
    case 9: return !log.icons.empty();
    // Page 10 gathers three kinds of record, so any one of them gives it rows.
    case 10: return log.subsystemName.has_value() || !log.executes.empty() || !log.services.empty();
    default: return false;
  }
}

PageTexts TextsOfPage(int page, UninstallMethod method) {
  switch (page) {
    case kMethodPage: return {kMethodTitle, kWelcomeText, kMethodChoiceText};
    // List pages have no third text, marked by 0.
    case 1: return {kPrivateFilesTitle, kPrivateFilesText, 0};
    case 2: return {kSystemFilesTitle, kSystemFilesText, 0};
    case 3: return {kDirectoriesTitle, kDirectoriesText, 0};
    case 4: return {kIniFilesTitle, kIniFilesText, 0};
    case 5: return {kIniEntriesTitle, kIniEntriesText, 0};
    case 6: return {kRegistryKeysTitle, kRegistryKeysText, 0};
    case 7: return {kRegistryTreesTitle, kRegistryTreesText, 0};
    case 8: return {kRegistryValuesTitle, kRegistryValuesText, 0};
    case 9: return {kIconsTitle, kIconsText, 0};
    case 10: return {kSubSystemsTitle, kSubSystemsText, 0};
    case kFinalPage:
      // The repair's final page has its own title and texts; every other method shares the
      // uninstall texts.
      if (method == UninstallMethod::kRepair) return {kPerformRepairTitle, kReadyToRepairText, kFinishRepairText};
      return {kPerformUninstallTitle, kReadyToUninstallText, kFinishUninstallText};
    case kRollbackPage: return {kRollbackTitle, kRollbackText, kRollbackQuestionText};
    default: return {};
  }
}

std::vector<PageRow> RowsOfPage(int page, InstallLog& log) {
  std::vector<PageRow> rows;
  // A generic lambda serves every record kind whose row is just its path.
  const auto path = [](const auto& record) { return record.path; };
  switch (page) {
    case 1: AddRows(log.files, path, rows); break;
    case 2: AddRows(log.systemFiles, path, rows); break;
    case 3: AddRows(log.dirs, DirectoryRow, rows); break;
    case 4: AddRows(log.iniFiles, path, rows); break;
    case 5: AddRows(log.iniEntries, IniEntryRow, rows); break;
    case 6: AddRows(log.regValues, RegValueRow, rows); break;
    case 7: AddRows(log.regTrees, [](const RegTreeItem& tree) { return tree.key; }, rows); break;
    case 8: AddRows(log.regOldValues, RegOldValueRow, rows); break;
    case 9: AddRows(log.icons, [](const IconItem& icon) { return icon.name; }, rows); break;
    case 10:
      // The subsystem row comes first and is tied to the log's own subsystemSelected flag.
      if (log.subsystemName) rows.push_back({*log.subsystemName, &log.subsystemSelected});
      AddRows(log.executes, [](const ExecuteItem& program) {
        // A program without a display name is shown by its command text.
        return program.displayName.empty() ? program.program : program.displayName;
      }, rows);
      AddRows(log.services, [](const ServiceItem& service) { return service.name; }, rows);
      break;
    default: break;
  }
  return rows;
}

}  // namespace dellwyn
