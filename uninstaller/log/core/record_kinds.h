// Every kind of record the log model holds, one row each, with what the rest of the program
// needs to know of it: the wizard's list page that offers its records for choice, whether the
// progress bars count its records, and how logdump lists them. The wizard's list pages, the
// bars' totals and logdump's listing are all made from these rows, so a new kind of record is
// its model (install_log.h), one row here, its reading (log_reader*) and its phase (the
// engine's run/). See "Adding a kind of record" in docs/uninstaller-structure.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "log/core/install_log.h"
#include "text/message_ids.h"

namespace dellwyn {

// The kinds, in the order of their rows, which is also the order logdump lists them in.
enum class RecordKind : std::size_t {
  kFiles,
  kSystemFiles,
  kCheckFiles,
  kDirs,
  kEdits,
  kServices,
  kIniFiles,
  kIniEntries,
  kIcons,
  kExecutes,
  kRegTrees,
  kRegValues,
  kRegOldValues,
  kRegLog,
  kSubSystem,
};

// One row of a wizard list page: its text and the record's flag that holds the user's choice.
struct PageRow {
  std::string text;
  bool* choice = nullptr;
};

// The fields of one record, handed over one by one in the order logdump lists them; how each
// is written is the listing's business.
class RecordFields {
 public:
  virtual ~RecordFields() = default;
  virtual void Text(const char* name, const std::string& value) = 0;
  virtual void OptionalText(const char* name, const std::optional<std::string>& value) = 0;
  virtual void Texts(const char* name, const std::vector<std::string>& values) = 0;
  virtual void Flag(const char* name, bool value) = 0;
  virtual void Number(const char* name, std::uint64_t value) = 0;
};

// Where the custom method offers a kind's records for choice: list page `number` (0: on no
// page), the page's title and text (message numbers), and, on a page several kinds share, the
// kind's place among them (its rows come after those of the places before it).
struct ListPage {
  int number = 0;
  int place = 0;
  int title = 0;
  int text = 0;
};
constexpr ListPage kOnNoPage{};

// Which progress bars take a kind's records into their total, one step per record. The
// uninstall's bar moves in the one phase that names the kind in the driver's table of phases
// (the driver checks that at compile time); the repair's total is as the repair has always
// counted, though its bar moves only over the files it checks.
struct BarCounts {
  bool uninstall = false;
  bool repair = false;
};
constexpr BarCounts kCountedByBoth{true, true};
constexpr BarCounts kCountedByUninstall{true, false};
constexpr BarCounts kCountedByNeither{false, false};

struct RecordKindRow {
  RecordKind kind;
  const char* listName;  // logdump's heading of the list; null: listed among the header's fields
  ListPage page;
  BarCounts counted;
  std::size_t (*count)(const InstallLog& log);
  // The model's list that holds the records, by which a walk over it is known (null for a
  // kind kept in the header's fields).
  const void* (*list)(const InstallLog& log);
  // The fields of record `record` (null for a kind listed among the header's fields).
  void (*fields)(const InstallLog& log, std::size_t record, RecordFields& out);
  // Adds one row per record, in list order (null for a kind on no page).
  void (*rows)(InstallLog& log, std::vector<PageRow>& rows);
};

// The texts of the rows and the fields of the records, by the type of record.
template <typename Record>
std::string PathRowText(const Record& record) {
  return record.path;
}
std::string DirRowText(const DirItem& dir);
std::string IniEntryRowText(const IniEntryItem& entry);
std::string IconRowText(const IconItem& icon);
std::string ExecuteRowText(const ExecuteItem& program);
std::string ServiceRowText(const ServiceItem& service);
std::string RegTreeRowText(const RegTreeItem& tree);
std::string RegValueRowText(const RegValueItem& value);
std::string RegOldValueRowText(const RegOldValueItem& value);

void FileFields(const FileItem& file, RecordFields& out);
void CheckFileFields(const CheckFileItem& file, RecordFields& out);
void DirFields(const DirItem& dir, RecordFields& out);
void EditFields(const EditItem& edit, RecordFields& out);
void ServiceFields(const ServiceItem& service, RecordFields& out);
void IniFileFields(const IniFileItem& file, RecordFields& out);
void IniEntryFields(const IniEntryItem& entry, RecordFields& out);
void IconFields(const IconItem& icon, RecordFields& out);
void ExecuteFields(const ExecuteItem& program, RecordFields& out);
void RegTreeFields(const RegTreeItem& tree, RecordFields& out);
void RegValueFields(const RegValueItem& value, RecordFields& out);
void RegOldValueFields(const RegOldValueItem& value, RecordFields& out);
void RegLogFields(const RegLogEntry& entry, RecordFields& out);

// The database engine's sub-system: one record or none, kept in the model's header fields.
std::size_t SubSystemCount(const InstallLog& log);
void SubSystemRows(InstallLog& log, std::vector<PageRow>& rows);

// The row of a kind whose records are the model's list `kList`, each listed by `kFields` and,
// when the kind is on a page, shown in a row by `kRowText`.
namespace record_rows {

template <auto kList>
std::size_t Count(const InstallLog& log) {
  return (log.*kList).size();
}

template <auto kList>
const void* List(const InstallLog& log) {
  return &(log.*kList);
}

template <auto kList, auto kFields>
void Fields(const InstallLog& log, std::size_t record, RecordFields& out) {
  kFields((log.*kList)[record], out);
}

template <auto kList, auto kRowText>
void Rows(InstallLog& log, std::vector<PageRow>& rows) {
  for (auto& record : log.*kList) rows.push_back({kRowText(record), &record.selected});
}

}  // namespace record_rows

template <auto kList, auto kFields, auto kRowText = nullptr>
constexpr RecordKindRow ListRow(RecordKind kind, const char* listName, ListPage page, BarCounts counted) {
  RecordKindRow row{kind,
                    listName,
                    page,
                    counted,
                    &record_rows::Count<kList>,
                    &record_rows::List<kList>,
                    &record_rows::Fields<kList, kFields>,
                    nullptr};
  if constexpr (!std::is_same_v<decltype(kRowText), std::nullptr_t>) row.rows = &record_rows::Rows<kList, kRowText>;
  return row;
}

// One row per kind, in the order of RecordKind:
//   ListRow<the model's list, its records' fields, a page row's text (on a page only)>(
//       kind, logdump's heading, {list page, place on it, title, text}, the bars that count it)
inline constexpr RecordKindRow kRecordKinds[] = {
    ListRow<&InstallLog::files, FileFields, PathRowText<FileItem>>(
        RecordKind::kFiles, "files", {1, 0, kPrivateFilesTitle, kPrivateFilesText}, kCountedByBoth),
    ListRow<&InstallLog::systemFiles, FileFields, PathRowText<SystemFileItem>>(
        RecordKind::kSystemFiles, "systemFiles", {2, 0, kSystemFilesTitle, kSystemFilesText}, kCountedByBoth),
    ListRow<&InstallLog::checkFiles, CheckFileFields>(
        RecordKind::kCheckFiles, "checkFiles", kOnNoPage, kCountedByNeither),
    ListRow<&InstallLog::dirs, DirFields, DirRowText>(
        RecordKind::kDirs, "dirs", {3, 0, kDirectoriesTitle, kDirectoriesText}, kCountedByUninstall),
    ListRow<&InstallLog::edits, EditFields>(
        RecordKind::kEdits, "edits", kOnNoPage, kCountedByNeither),
    ListRow<&InstallLog::services, ServiceFields, ServiceRowText>(
        RecordKind::kServices, "services", {10, 2, kSubSystemsTitle, kSubSystemsText}, kCountedByBoth),
    ListRow<&InstallLog::iniFiles, IniFileFields, PathRowText<IniFileItem>>(
        RecordKind::kIniFiles, "iniFiles", {4, 0, kIniFilesTitle, kIniFilesText}, kCountedByBoth),
    ListRow<&InstallLog::iniEntries, IniEntryFields, IniEntryRowText>(
        RecordKind::kIniEntries, "iniEntries", {5, 0, kIniEntriesTitle, kIniEntriesText}, kCountedByBoth),
    ListRow<&InstallLog::icons, IconFields, IconRowText>(
        RecordKind::kIcons, "icons", {9, 0, kIconsTitle, kIconsText}, kCountedByBoth),
    ListRow<&InstallLog::executes, ExecuteFields, ExecuteRowText>(
        RecordKind::kExecutes, "executes", {10, 1, kSubSystemsTitle, kSubSystemsText}, kCountedByNeither),
    ListRow<&InstallLog::regTrees, RegTreeFields, RegTreeRowText>(
        RecordKind::kRegTrees, "regTrees", {7, 0, kRegistryTreesTitle, kRegistryTreesText}, kCountedByUninstall),
    ListRow<&InstallLog::regValues, RegValueFields, RegValueRowText>(
        RecordKind::kRegValues, "regValues", {6, 0, kRegistryKeysTitle, kRegistryKeysText}, kCountedByBoth),
    ListRow<&InstallLog::regOldValues, RegOldValueFields, RegOldValueRowText>(
        RecordKind::kRegOldValues, "regOldValues", {8, 0, kRegistryValuesTitle, kRegistryValuesText}, kCountedByBoth),
    ListRow<&InstallLog::regLog, RegLogFields>(
        RecordKind::kRegLog, "regLog", kOnNoPage, kCountedByNeither),
    // Kept in the header's fields, and listed among them.
    {RecordKind::kSubSystem, nullptr, {10, 0, kSubSystemsTitle, kSubSystemsText}, kCountedByNeither,
     SubSystemCount, nullptr, nullptr, SubSystemRows},
};

constexpr const RecordKindRow& RowOf(RecordKind kind) { return kRecordKinds[static_cast<std::size_t>(kind)]; }

// The highest list page number; the list pages are 1 to this one.
constexpr int LastListPage() {
  int last = 0;
  for (const RecordKindRow& row : kRecordKinds) last = row.page.number > last ? row.page.number : last;
  return last;
}

// The row of the kind at `place` on list page `page`; -1 when there is none.
constexpr int KindOnPage(int page, int place) {
  for (std::size_t index = 0; index < std::size(kRecordKinds); ++index) {
    const ListPage& at = kRecordKinds[index].page;
    if (at.number == page && at.place == place) return static_cast<int>(index);
  }
  return -1;
}

// The rows stand in the order of the kinds, each kind with a row of its own.
constexpr bool RowsFollowTheKinds() {
  std::size_t index = 0;
  for (const RecordKindRow& row : kRecordKinds) {
    if (static_cast<std::size_t>(row.kind) != index++) return false;
  }
  return true;
}
static_assert(RowsFollowTheKinds(), "kRecordKinds must hold one row per RecordKind, in the enum's order");

// Every list page from 1 to the last holds kinds at places 0, 1, ... without a gap or a place
// taken twice, all with the page's one title and text. (That a kind on a page makes rows, the
// compiler cannot tell of a function's address: the tests check it.)
constexpr bool ListPagesAreWhole() {
  for (int page = 1; page <= LastListPage(); ++page) {
    const int first = KindOnPage(page, 0);
    if (first < 0) return false;
    int kinds = 0;
    for (std::size_t index = 0; index < std::size(kRecordKinds); ++index) {
      const RecordKindRow& row = kRecordKinds[index];
      if (row.page.number != page) continue;
      ++kinds;
      const ListPage& firstPage = kRecordKinds[first].page;
      if (row.page.title != firstPage.title || row.page.text != firstPage.text) return false;
      if (KindOnPage(page, row.page.place) != static_cast<int>(index)) return false;
    }
    for (int place = 0; place < kinds; ++place) {
      if (KindOnPage(page, place) < 0) return false;
    }
  }
  return true;
}
static_assert(ListPagesAreWhole(), "every list page needs its kinds at places 0, 1, ... with one title and text");

// The steps a progress bar goes through for `log`: the records of the kinds `counted` takes
// into its total (BarCounts::uninstall or BarCounts::repair); 1 for a log without them.
long BarTotalOf(const InstallLog& log, bool BarCounts::*counted);

}  // namespace dellwyn
