/*
 * Builds the texts of the wizard's list-page rows, and hands each record's fields, in logdump's
 * order, to a RecordFields sink, with one function per record type; the kRecordKinds table names
 * these functions kind by kind. SubSystemCount and SubSystemRows serve the one kind kept in the
 * log's header. BarTotalOf sums the table's counts for one progress bar.
 */
#include "log/core/record_kinds.h"

namespace dellwyn {
namespace {

// The longest part of a changed registry value's old data a row shows.
constexpr std::size_t kShownOldDataLength = 255;

}  // namespace

std::string DirRowText(const DirItem& dir) {
  std::string text = dir.path;
  // Only the trailing backslash goes: a "File Tree: " pattern keeps its last character.
  if (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

std::string IniEntryRowText(const IniEntryItem& entry) {
  // A row shows the entry's original value, not its latest old one: file A.INI, section S, key K
  // and value v give "A.INI: [S] K=v".
  return entry.file + ": [" + entry.section + "] " + entry.key + "=" + entry.originalValue;
}

std::string IconRowText(const IconItem& icon) { return icon.name; }

std::string ExecuteRowText(const ExecuteItem& program) {
  // The program's own text stands in when no display name was logged.
  return program.displayName.empty() ? program.program : program.displayName;
}

std::string ServiceRowText(const ServiceItem& service) { return service.name; }

std::string RegTreeRowText(const RegTreeItem& tree) { return tree.key; }

std::string RegValueRowText(const RegValueItem& value) {
  // With no value name the row is the key alone; otherwise key K and name N give "K Value Name:
  // N".
  if (value.valueName.empty()) return value.key;
  return value.key + " Value Name: " + value.valueName;
}

std::string RegOldValueRowText(const RegOldValueItem& value) {
  // Only the first of the old data's texts is shown, cut to 255 bytes; with none the row ends in
  // "=".
  std::string oldData = value.originalData.empty() ? std::string() : value.originalData.front();
  if (oldData.size() > kShownOldDataLength) oldData.resize(kShownOldDataLength);
  if (value.valueName.empty()) return value.key + "=" + oldData;
  return value.key + " Value Name: " + value.valueName + "=" + oldData;
}

// The table lists both the files and the systemFiles records through this one function.
void FileFields(const FileItem& file, RecordFields& out) {
  out.Text("path", file.path);
  out.Text("backupPath", file.backupPath);
  out.Text("stamp", file.stamp);
  // OptionalText lets the listing tell a missing link info from an empty one.
  out.OptionalText("linkInfo", file.linkInfo);
  out.Flag("selected", file.selected);
  out.Flag("removeOnly", file.removeOnly);
  out.Number("selfRegInstall", file.selfRegInstall);
  out.Number("deviceInstall", file.deviceInstall);
  out.Number("lastInstall", file.lastInstall);
  out.Number("backupInstall", file.backupInstall);
  out.Number("stampInstall", file.stampInstall);
  out.Number("countedInstall", file.countedInstall);
  out.Number("sharedCount", file.sharedCount);
}

// Only the fields a file kept for the repair's check uses.
void CheckFileFields(const CheckFileItem& file, RecordFields& out) {
  out.Text("path", file.path);
  out.Text("stamp", file.stamp);
  out.OptionalText("linkInfo", file.linkInfo);
  out.Number("lastInstall", file.lastInstall);
}

void DirFields(const DirItem& dir, RecordFields& out) {
  out.Text("path", dir.path);
  out.Flag("selected", dir.selected);
  out.Number("treeInstall", dir.treeInstall);
  out.Number("madeInstall", dir.madeInstall);
}

void EditFields(const EditItem& edit, RecordFields& out) {
  out.Text("path", edit.path);
  out.Text("backupPath", edit.backupPath);
  out.Number("lastInstall", edit.lastInstall);
}

void ServiceFields(const ServiceItem& service, RecordFields& out) {
  out.Text("name", service.name);
  out.Flag("selected", service.selected);
  out.Number("lastInstall", service.lastInstall);
}

void IniFileFields(const IniFileItem& file, RecordFields& out) {
  out.Text("path", file.path);
  out.Flag("selected", file.selected);
  out.Number("lastInstall", file.lastInstall);
}

void IniEntryFields(const IniEntryItem& entry, RecordFields& out) {
  out.Text("file", entry.file);
  out.Text("section", entry.section);
  out.Text("key", entry.key);
  out.Text("originalValue", entry.originalValue);
  out.Text("latestOldValue", entry.latestOldValue);
  out.Flag("selected", entry.selected);
  out.Number("lastInstall", entry.lastInstall);
}

void IconFields(const IconItem& icon, RecordFields& out) {
  out.Text("group", icon.group);
  out.Text("name", icon.name);
  out.Text("command", icon.command);
  out.Flag("selected", icon.selected);
  out.Number("firstInstall", icon.firstInstall);
}

void ExecuteFields(const ExecuteItem& program, RecordFields& out) {
  out.Text("program", program.program);
  out.Text("displayName", program.displayName);
  out.Flag("selected", program.selected);
  out.Number("lastInstall", program.lastInstall);
}

void RegTreeFields(const RegTreeItem& tree, RecordFields& out) {
  out.Text("key", tree.key);
  out.Number("root", tree.root);
  out.Flag("selected", tree.selected);
  out.Number("lastInstall", tree.lastInstall);
}

void RegValueFields(const RegValueItem& value, RecordFields& out) {
  out.Text("key", value.key);
  out.Text("valueName", value.valueName);
  out.Text("rootText", value.rootText);
  out.Number("root", value.root);
  out.Flag("selected", value.selected);
  out.Number("lastInstall", value.lastInstall);
}

void RegOldValueFields(const RegOldValueItem& value, RecordFields& out) {
  out.Text("key", value.key);
  out.Text("valueName", value.valueName);
  out.Text("rootText", value.rootText);
  out.Texts("originalData", value.originalData);
  out.Texts("latestOldData", value.latestOldData);
  out.Number("root", value.root);
  out.Number("type", value.type);
  out.Flag("selected", value.selected);
  out.Number("lastInstall", value.lastInstall);
}

// The record an entry was merged into is named by its list.
void RegLogFields(const RegLogEntry& entry, RecordFields& out) {
  out.Flag("changed", entry.changed);
  out.Number("type", entry.type);
  // The field's name tells which list entry.item indexes: regOldValues for a changed value,
  // regValues otherwise.
  out.Number(entry.changed ? "regOldValues" : "regValues", entry.item);
  out.Text("valueText", entry.valueText);
  out.Texts("valueLines", entry.valueLines);
}

// The sub-system's record exists exactly when the header holds a name.
std::size_t SubSystemCount(const InstallLog& log) { return log.subsystemName ? 1 : 0; }

void SubSystemRows(InstallLog& log, std::vector<PageRow>& rows) {
  // The row points into the log itself, so the log must outlive the rows for the user's choice to
  // land in subsystemSelected.
  if (log.subsystemName) rows.push_back({*log.subsystemName, &log.subsystemSelected});
}

// `counted` picks the uninstall or the repair column of every row. With 3 files and 2 directories,
// the uninstall total is 5 and the repair total 3, since directories count only for the uninstall.
long BarTotalOf(const InstallLog& log, bool BarCounts::*counted) {
  std::size_t sum = 0;
  for (const RecordKindRow& row : kRecordKinds) {
    if (row.counted.*counted) sum += row.count(log);
  }
  // A log with none of the counted records still gives a total of 1, never 0.
  return sum == 0 ? 1 : static_cast<long>(sum);
}

}  // namespace dellwyn
