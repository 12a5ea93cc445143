// The table of record kinds: each row reads, offers and lists the records of its own kind and
// of no other, and logdump lists each kind under its row's heading.
#include "log/core/record_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "log_dump.h"

namespace dellwyn {
namespace {

// How a test puts one record of a kind into a model, and where that record keeps its choice
// (null for a kind with none).
struct OneRecord {
  // The kind this entry stands for; each kind in kRecordKinds must appear here exactly once, as
  // TheTestKnowsEveryKindOnce checks.
  RecordKind kind;
  // Adds exactly one record of the kind to a fresh, empty model, so the choice functions below can
  // always read element 0 of the list this filled.
  void (*add)(InstallLog& log);
  // Called only on a log that add has already filled. The sub-system has no list, so its entry
  // points at subsystemSelected instead of an element.
  bool* (*choice)(InstallLog& log);
};

// Fifteen entries, one per kind. The three whose choice returns nullptr (checkFiles, edits,
// regLog) are the kinds AKindOnAPageOffersEachRecordWithItsOwnChoice expects to find on no page.
const OneRecord kOneRecordOfEach[] = {
    {RecordKind::kFiles, [](InstallLog& l) { l.files.emplace_back().path = "C:\\APP\\A.EXE"; },
     [](InstallLog& l) { return &l.files[0].selected; }},
    {RecordKind::kSystemFiles, [](InstallLog& l) { l.systemFiles.emplace_back().path = "C:\\WINDOWS\\SYSTEM\\A.DLL"; },
     [](InstallLog& l) { return &l.systemFiles[0].selected; }},
    {RecordKind::kCheckFiles, [](InstallLog& l) { l.checkFiles.emplace_back().path = "C:\\APP\\README.TXT"; },
     [](InstallLog&) -> bool* { return nullptr; }},
    {RecordKind::kDirs, [](InstallLog& l) { l.dirs.emplace_back().path = "C:\\APP\\DATA\\"; },
     [](InstallLog& l) { return &l.dirs[0].selected; }},
    {RecordKind::kEdits, [](InstallLog& l) { l.edits.emplace_back().path = "C:\\AUTOEXEC.BAT"; },
     [](InstallLog&) -> bool* { return nullptr; }},
    {RecordKind::kServices, [](InstallLog& l) { l.services.emplace_back().name = "DemoService"; },
     [](InstallLog& l) { return &l.services[0].selected; }},
    {RecordKind::kIniFiles, [](InstallLog& l) { l.iniFiles.emplace_back().path = "C:\\APP\\DEMO.INI"; },
     [](InstallLog& l) { return &l.iniFiles[0].selected; }},
    {RecordKind::kIniEntries, [](InstallLog& l) { l.iniEntries.emplace_back().key = "Key"; },
     [](InstallLog& l) { return &l.iniEntries[0].selected; }},
    {RecordKind::kIcons, [](InstallLog& l) { l.icons.emplace_back().name = "Demo Writer"; },
     [](InstallLog& l) { return &l.icons[0].selected; }},
    {RecordKind::kExecutes, [](InstallLog& l) { l.executes.emplace_back().program = "C:\\APP\\CLEAN.EXE"; },
     [](InstallLog& l) { return &l.executes[0].selected; }},
    {RecordKind::kRegTrees, [](InstallLog& l) { l.regTrees.emplace_back().key = "Software\\Demo Tree"; },
     [](InstallLog& l) { return &l.regTrees[0].selected; }},
    {RecordKind::kRegValues, [](InstallLog& l) { l.regValues.emplace_back().key = "Software\\Demo"; },
     [](InstallLog& l) { return &l.regValues[0].selected; }},
    {RecordKind::kRegOldValues, [](InstallLog& l) { l.regOldValues.emplace_back().key = "Software\\Old"; },
     [](InstallLog& l) { return &l.regOldValues[0].selected; }},
    {RecordKind::kRegLog, [](InstallLog& l) { l.regLog.emplace_back().valueText = "1"; },
     [](InstallLog&) -> bool* { return nullptr; }},
    {RecordKind::kSubSystem, [](InstallLog& l) { l.subsystemName = "BDE"; },
     [](InstallLog& l) { return &l.subsystemSelected; }},
};

// Name used in failure messages; a row without a listName is reported as the sub-system.
const char* NameOf(const RecordKindRow& row) { return row.listName ? row.listName : "the sub-system"; }

// Records the names of the fields it is handed.
class FieldNames : public RecordFields {
 public:
  // Every name in call order with repeats kept, so the size can be compared with that of the
  // distinct set to catch a field named twice.
  std::vector<std::string> names;
  // Each override ignores the value and keeps only the name, so all five field shapes land in the
  // same list.
  void Text(const char* name, const std::string&) override { names.push_back(name); }
  void OptionalText(const char* name, const std::optional<std::string>&) override { names.push_back(name); }
  void Texts(const char* name, const std::vector<std::string>&) override { names.push_back(name); }
  void Flag(const char* name, bool) override { names.push_back(name); }
  void Number(const char* name, std::uint64_t) override { names.push_back(name); }
};

// A failed insert means a kind is listed twice in kOneRecordOfEach; with no repeats, equal sizes
// mean the test covers as many kinds as the table holds.
TEST(RecordKinds, TheTestKnowsEveryKindOnce) {
  std::set<RecordKind> kinds;
  for (const OneRecord& one : kOneRecordOfEach) EXPECT_TRUE(kinds.insert(one.kind).second);
  EXPECT_EQ(kinds.size(), std::size(kRecordKinds));
}

// Catches a row whose count reads another kind's list.
TEST(RecordKinds, EachRowCountsOnlyItsOwnRecords) {
  for (const OneRecord& one : kOneRecordOfEach) {
    InstallLog log;
    one.add(log);
    for (const RecordKindRow& row : kRecordKinds) {
      // With one record in the model, the row of that kind must count 1 and every other row 0.
      EXPECT_EQ(row.count(log), row.kind == one.kind ? 1u : 0u)
          << NameOf(row) << " with one of " << NameOf(RowOf(one.kind));
    }
  }
}

TEST(RecordKinds, EachListIsTheListOfOneRowOnly) {
  const InstallLog log;
  // Addresses of the lists the rows return for one empty log; a repeated address means two rows
  // hand back the same list of the model.
  std::set<const void*> lists;
  for (const RecordKindRow& row : kRecordKinds) {
    if (row.list) {
      EXPECT_TRUE(lists.insert(row.list(log)).second) << NameOf(row);
    }
    // A kind listed under a heading of its own is a list of the model, walked by its phase.
    EXPECT_EQ(row.list != nullptr, row.listName != nullptr) << NameOf(row);
  }
}

TEST(RecordKinds, AKindOnAPageOffersEachRecordWithItsOwnChoice) {
  for (const OneRecord& one : kOneRecordOfEach) {
    const RecordKindRow& row = RowOf(one.kind);
    InstallLog log;
    one.add(log);
    // Page number 0 means the kind is on no page: it must offer no rows function, and its record
    // must keep no choice that a page could set.
    if (row.page.number == 0) {
      EXPECT_EQ(row.rows, nullptr) << NameOf(row);
      EXPECT_EQ(one.choice(log), nullptr) << NameOf(row) << " keeps a choice but is on no page";
      continue;
    }
    ASSERT_NE(row.rows, nullptr) << NameOf(row);
    std::vector<PageRow> rows;
    row.rows(log, rows);
    // One record in, one page row out, with text to show.
    ASSERT_EQ(rows.size(), 1u) << NameOf(row);
    EXPECT_FALSE(rows[0].text.empty()) << NameOf(row);
    // The row's choice must point at the very bool the record keeps, so ticking the row on the
    // page changes that record and no other.
    EXPECT_EQ(rows[0].choice, one.choice(log)) << NameOf(row);
  }
}

TEST(RecordKinds, AListedKindHandsOverFieldsOfItsRecords) {
  for (const OneRecord& one : kOneRecordOfEach) {
    const RecordKindRow& row = RowOf(one.kind);
    // Only kinds listed under a heading of their own hand over fields; every other kind must offer
    // no fields function.
    if (row.listName == nullptr) {
      EXPECT_EQ(row.fields, nullptr) << NameOf(row);
      continue;
    }
    InstallLog log;
    one.add(log);
    ASSERT_NE(row.fields, nullptr) << NameOf(row);
    FieldNames fields;
    // Record 0 is the one add put in.
    row.fields(log, 0, fields);
    const std::set<std::string> distinct(fields.names.begin(), fields.names.end());
    EXPECT_FALSE(fields.names.empty()) << NameOf(row);
    // A field name handed over twice would give a dump line with a repeated key.
    EXPECT_EQ(distinct.size(), fields.names.size()) << NameOf(row) << " names a field twice";
  }
}

// logdump lists every kind with a heading, in the rows' order, and the record of each under
// its own heading only.
TEST(RecordKinds, LogdumpListsEachKindUnderItsOwnHeading) {
  for (const OneRecord& one : kOneRecordOfEach) {
    InstallLog log;
    one.add(log);
    std::ostringstream out;
    DumpInstallLog(log, "C:\\APP\\", out);
    const std::string dump = out.str();
    // Start of the next search. Because each heading must be found at or after the previous one,
    // the dump must follow the table's order.
    std::size_t after = 0;
    for (const RecordKindRow& row : kRecordKinds) {
      if (row.listName == nullptr) continue;
      const bool holdsIt = row.kind == one.kind;
      // A heading is the list name and its record count on a line of their own: " 1" under the
      // kind that holds the record, " 0" under every other kind.
      const std::string heading = "\n" + std::string(row.listName) + (holdsIt ? " 1\n" : " 0\n");
      const std::size_t at = dump.find(heading, after);
      ASSERT_NE(at, std::string::npos) << heading << " in order, with one of " << NameOf(RowOf(one.kind));
      const std::size_t next = at + heading.size();
      const std::string record = std::string(row.listName) + "[0] ";
      // The line right after the heading must start with "name[0] " exactly when this kind holds
      // the record; under a count of 0 no record line may follow.
      EXPECT_EQ(dump.compare(next, record.size(), record) == 0, holdsIt) << record;
      // When no record line follows, this heading's closing newline is also the opening newline of
      // the next heading, so the next search must be allowed to start on it.
      after = next - 1;  // the next heading begins after this line's end
    }
  }
}

// Every field is set, yet the expected line has no backupPath and no selected. It does carry
// linkInfo=none, which the test leaves at its default.
TEST(RecordKinds, LogdumpListsACheckFileByTheFieldsTheCheckUses) {
  InstallLog log;
  CheckFileItem file;
  file.path = "C:\\APP\\README.TXT";
  file.stamp = " 01-02-2003 | 04:05:06 | 7";
  file.lastInstall = 2;
  file.backupPath = "C:\\APP\\BACKUP\\README.TXT";  // not used by the check: not listed
  file.selected = true;
  log.checkFiles.push_back(file);
  std::ostringstream out;
  DumpInstallLog(log, "", out);
  EXPECT_NE(out.str().find("\ncheckFiles 1\ncheckFiles[0] path=\"C:\\APP\\README.TXT\" "
                           "stamp=\" 01-02-2003 | 04:05:06 | 7\" linkInfo=none lastInstall=2\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace dellwyn
