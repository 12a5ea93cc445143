// The status report: its date text, the built-in template, the "Msg1000" replacement and the
// filling of the placeholders %1% to %8%.
#include <gtest/gtest.h>

#include <string>

#include "expected_report.h"
#include "log/core/install_log.h"
#include "text/message_text.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/run_end/core/status_report.h"

namespace dellwyn {
namespace {


// The fields are month, day, year, hour and minute, as the date test shows, and they format as
// "03/05/04 9:07".
const ReportDate kFifthOfMarch2004{3, 5, 2004, 9, 7};

// Only the two flags that the report depends on are set; everything else keeps RunState's
// defaults.
RunState RunWith(bool rollback, bool cancelled) {
  RunState run;
  run.choices.rollback = rollback;
  run.results.CancelRequested = cancelled;
  return run;
}

// Month, day and minute are padded to two digits. Hour is not padded. The year keeps only its last
// two digits, so 2107 becomes 07.
TEST(StatusReportDateTextTest, MonthDayTwoDigitYearHourMinute) {
  const struct {
    int month, day, year, hour, minute;
    const char* text;
  } cases[] = {
      {3, 5, 2004, 9, 7, "03/05/04 9:07"},
      {12, 31, 1999, 23, 59, "12/31/99 23:59"},
      {1, 1, 2000, 0, 0, "01/01/00 0:00"},
      {10, 10, 2010, 10, 10, "10/10/10 10:10"},
      {7, 4, 2107, 12, 30, "07/04/07 12:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusReportDateText(c.month, c.day, c.year, c.hour, c.minute), c.text);
}

TEST(StatusReportTest, BuiltInTemplateHoldsThePlaceholders) {
  EXPECT_EQ(BuiltInReportTemplate(), ExpectedReport({"%1%", "%2%", "%3%", "%4%", "%5%", "%6%", "%7%", "%8%"}));
}

// rollback picks the job name. Cancelling picks "Failed" and the description "Canceled by user".
TEST(StatusReportTest, BuiltInReportForEachKindOfRun) {
  const struct {
    const char* what;
    bool rollback;
    bool cancelled;
    const char* job;
    const char* status;
    const char* description;
  } runs[] = {
      {"normal run", false, false, "Uninstall", "Success", ""},
      {"cancelled run", false, true, "Uninstall", "Failed", "Canceled by user"},
      {"rollback", true, false, "Rollback", "Success", ""},
      {"cancelled rollback", true, true, "Rollback", "Failed", "Canceled by user"},
  };
  for (const auto& r : runs) {
    const std::string expected = ExpectedReport({"Marlet Solutions", "Chronel Sign Controller", "2.10", "CH-0042",
                                                 r.job, "03/05/04 9:07", r.status, r.description});
    EXPECT_EQ(StatusReportText(kNoTranslation, ChronelLog("CHRONEL.MIF"), RunWith(r.rollback, r.cancelled), kFifthOfMarch2004),
              expected)
        << r.what;
  }
}

// An InstallLog with only a name leaves empty strings where its fields go. No placeholder is left
// in the result.
TEST(StatusReportTest, EmptyLogFieldsLeaveEmptyValues) {
  InstallLog log;
  log.mifName = "EMPTY.MIF";
  EXPECT_EQ(StatusReportText(kNoTranslation, log, RunWith(false, false), kFifthOfMarch2004),
            ExpectedReport({"", "", "", "", "Uninstall", "03/05/04 9:07", "Success", ""}));
}

// Only a caret becomes CR LF. Bars and tildes stay as they are, unlike in message translations.
TEST(ReportTemplateTest, SettingsValueGivesTemplate) {
  const struct {
    const char* what;
    std::string settingsValue;
    std::string reportTemplate;
  } cases[] = {
      {"caret is CR LF", "A^B", "A\r\nB"},
      {"carets in a row", "^^x^", "\r\n\r\nx\r\n"},
      {"bars and tildes are no line breaks here", "DMTF|ComponentID|1.0~", "DMTF|ComponentID|1.0~"},
      {"empty value is an empty template", "", ""},
      {"code 127 twice is a template", "\x7f\x7f", "\x7f\x7f"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportTemplateFromSettingsValue(c.settingsValue), c.reportTemplate) << c.what;
}

// Shift-JIS 0x81 0x5E (a slash) has the caret's code as its second byte: it stays.
TEST(ReportTemplateTest, DoubleByteCharactersStayWhole) {
  // The predicate marks lead bytes, and the byte after a lead byte is kept with it even if it is a
  // caret.
  const LeadBytes shiftJisLike([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });
  EXPECT_EQ(ReportTemplateFromSettingsValue("A\x81^B^", shiftJisLike), "A\x81^B\r\n");
  // A lead byte at the very end, with nothing after it, is copied as it is.
  EXPECT_EQ(ReportTemplateFromSettingsValue("\x81\x40^\x81", shiftJisLike), "\x81\x40\r\n\x81");
}

// kNoTranslation, code 127 alone, selects the built-in template. Two such codes form an ordinary
// template.
TEST(ReportTemplateTest, Code127AloneGivesTheBuiltInTemplate) {
  EXPECT_EQ(ReportTemplateFromSettingsValue(kNoTranslation),
            ExpectedReport({"%1%", "%2%", "%3%", "%4%", "%5%", "%6%", "%7%", "%8%"}));
}

// The limit applies to the value before conversion. 16383 x's drop the caret and "%1%" after them.
// 16382 x's keep their caret, which still becomes CR LF and gives 16384 characters.
TEST(ReportTemplateTest, OnlyTheFirst16383CharactersCount) {
  const std::string fits(16383, 'x');
  EXPECT_EQ(ReportTemplateFromSettingsValue(fits + "^%1%"), fits);
  EXPECT_EQ(ReportTemplateFromSettingsValue(std::string(16382, 'x') + "^"), std::string(16382, 'x') + "\r\n");
}

// A replacement template goes through the same filling, with carets turned into line breaks first.
TEST(ReportTemplateTest, ReplacementWithCaretsIsFilledLikeTheBuiltInOne) {
  const std::string value = "%5% of %2% %3% (%4%) by %1%^at %6%: %7%^%8%^";
  EXPECT_EQ(StatusReportText(value, ChronelLog("CHRONEL.MIF"), RunWith(true, true), kFifthOfMarch2004),
            "Rollback of Chronel Sign Controller 2.10 (CH-0042) by Marlet Solutions\r\n"
            "at 03/05/04 9:07: Failed\r\n"
            "Canceled by user\r\n");
}

// Each field is distinct, so every placeholder's output shows which field filled it.
ReportFields DistinctFields() {
  return ReportFields{"M", "P", "V", "S", "Job", "Date", "Status", "Why"};
}

// Only %1% to %8% are replaced. The scan runs left to right, and the closing % of a placeholder
// cannot open another. So "%1%2%" gives "M2%" and "%%1%%" gives "%M%". "%0%", "%9%", "%12%" and
// printf-style text stay as they are.
TEST(FillReportTemplateTest, PlaceholdersAndOtherPercentSigns) {
  const struct {
    std::string reportTemplate;
    std::string report;
  } cases[] = {
      {"%1%%2%%3%%4%%5%%6%%7%%8%", "MPVSJobDateStatusWhy"},
      {"[%8%]", "[Why]"},
      {"", ""},
      {"100%", "100%"},
      {"%", "%"},
      {"%%", "%%"},
      {"%1", "%1"},
      {"%0%", "%0%"},
      {"%9%", "%9%"},
      {"%a%", "%a%"},
      {"%12%", "%12%"},
      {"%%1%%", "%M%"},
      {"%1%2%", "M2%"},
      {"%1%%", "M%"},
      {"a %s b %d", "a %s b %d"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillReportTemplate(c.reportTemplate, DistinctFields()), c.report) << c.reportTemplate;
}

// Inserted values are not scanned again. "%2%" from the manufacturer stays literal, and product
// "50%" does not join the template's "3%" into "%3%".
TEST(FillReportTemplateTest, InsertedTextIsNotScannedAgain) {
  ReportFields fields = DistinctFields();
  fields.manufacturer = "%2%";
  fields.product = "50%";
  EXPECT_EQ(FillReportTemplate("%1%|%2%3%", fields), "%2%|50%3%");
}

// The log fields and the date pass through unchanged whatever the flags are.
TEST(StatusReportFieldsTest, RunFlagsChooseJobStatusAndDescription) {
  const struct {
    bool rollback, cancelled;
    const char* job;
    const char* status;
    const char* description;
  } cases[] = {
      {false, false, "Uninstall", "Success", ""},
      {false, true, "Uninstall", "Failed", "Canceled by user"},
      {true, false, "Rollback", "Success", ""},
      {true, true, "Rollback", "Failed", "Canceled by user"},
  };
  for (const auto& c : cases) {
    const ReportFields fields = StatusReportFields(ChronelLog("CHRONEL.MIF"), RunWith(c.rollback, c.cancelled), "D");
    EXPECT_EQ(fields.job, c.job);
    EXPECT_EQ(fields.status, c.status);
    EXPECT_EQ(fields.description, c.description);
    EXPECT_EQ(fields.date, "D");
    EXPECT_EQ(fields.manufacturer, "Marlet Solutions");
    EXPECT_EQ(fields.product, "Chronel Sign Controller");
    EXPECT_EQ(fields.version, "2.10");
    EXPECT_EQ(fields.serialNumber, "CH-0042");
  }
}

// The library's description and success depend only on cancelling; rollback changes neither. The
// locale passed is always "ENU".
TEST(StatusReportLibraryTest, DescriptionAndSuccessFollowCancel) {
  const struct {
    bool rollback, cancelled;
    const char* description;
    bool success;
  } cases[] = {
      {false, false, "Uninstall successful", true},
      {true, false, "Uninstall successful", true},
      {false, true, "Uninstall canceled by user", false},
      {true, true, "Uninstall canceled by user", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusReportDescription(RunWith(c.rollback, c.cancelled)), c.description);
    EXPECT_EQ(StatusReportSuccess(RunWith(c.rollback, c.cancelled)), c.success);
  }
  EXPECT_EQ(std::string(kReportLocale), "ENU");
}

// The report may only land in the Windows directory itself, under a report's own name.
TEST(ReportNameTest, OnlyABareMifFileNameNamesTheReport) {
  // A bare name has a non-empty base and ends in ".mif" in any case. Separators, drive or stream
  // colons, control characters, "x..mif", "." and ".." are refused.
  const struct {
    const char* name;
    bool bare;
  } cases[] = {
      {"CHRONEL.MIF", true},
      {"chronel status.mif", true},
      {"a.b.MiF", true},
      {"report", false},                             // not a report's name: could be a system file
      {"WIN.INI", false},
      {"EXPLORER.EXE", false},
      {".MIF", false},
      {"x.mif.exe", false},
      {"..\\x.bat", false},                          // out of the Windows directory
      {"..\\ProgramData\\Start\\x.bat", false},
      {"a\\b", false},                               // into a folder of it
      {"c:x", false},                                // a drive's current directory
      {"C:\\Users\\x.bat", false},
      {"a/b", false},
      {"../x.bat", false},
      {"x.mif:stream", false},
      {"..", false},
      {".", false},
      {"x..mif", false},
      {"\\\\server\\share\\x", false},
      {"x\x01.mif", false},
      {"", false},
  };
  // The expected value comes first here, unlike in the other checks, so a failure message shows
  // the two the other way round.
  for (const auto& c : cases) EXPECT_EQ(c.bare, IsReportFileName(c.name)) << c.name;
}

}  // namespace
}  // namespace dellwyn
