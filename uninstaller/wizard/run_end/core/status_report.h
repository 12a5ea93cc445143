#pragma once

#include <cstddef>
#include <string>

#include "text/character_scan.h"
#include "log/core/install_log.h"
#include "wizard/startup/core/run_state.h"

namespace dellwyn {

// The settings key of a replacement report template (section "Language"). Its value is one
// INI line, so a caret stands for CR LF; only its first kLongestReportTemplate characters count.
constexpr char kReportTemplateKey[] = "Msg1000";
constexpr std::size_t kLongestReportTemplate = 16383;

// The moment a report names, in local time.
struct ReportDate {
  int month = 1;
  int day = 1;
  int year = 2000;
  int hour = 0;
  int minute = 0;
};

// "03/05/04 9:07": month, day and year modulo 100 with two digits, the hour without a
// leading zero.
std::string StatusReportDateText(int month, int day, int year, int hour, int minute);

// The report in the Management Information Format, with placeholders %1% to %8%; every line
// ends with CR LF.
const std::string& BuiltInReportTemplate();

// The template a settings value stands for: the built-in one for the no-translation mark,
// otherwise the value with each caret turned into CR LF. Only a whole caret character is
// turned: in a double-byte code page (`leadBytes`) a second byte may have its code.
std::string ReportTemplateFromSettingsValue(const std::string& settingsValue, const LeadBytes& leadBytes = LeadBytes());

// The texts of the placeholders %1% to %8%, in that order.
struct ReportFields {
  std::string manufacturer;  // %1%
  std::string product;       // %2%
  std::string version;       // %3%
  std::string serialNumber;  // %4%
  std::string job;           // %5%: "Uninstall" or "Rollback"
  std::string date;          // %6%
  std::string status;        // %7%: "Success" or "Failed"
  std::string description;   // %8%: "Canceled by user", or nothing
};

ReportFields StatusReportFields(const InstallLog& log, const RunState& run, const std::string& dateText);

// Fills every "%n%" with n from 1 to 8, in one pass from the start: inserted text is not
// scanned again, and any other percent sign stays as it is.
std::string FillReportTemplate(const std::string& reportTemplate, const ReportFields& fields);

// The whole report file: the template the settings value stands for, filled for this run.
std::string StatusReportText(const std::string& templateSettingsValue, const InstallLog& log, const RunState& run,
                             const ReportDate& date, const LeadBytes& leadBytes = LeadBytes());

// Whether the log's report name may name the report: a bare file name, so that the report
// can only land in the Windows directory itself: no backslash, "/" or ":" (another folder, a
// drive, a stream), no ".." (a way up) and no control character. A double-byte name
// whose trail byte is a backslash is refused with the rest: refusing is the safe side.
// The name must also end in ".MIF": the report file is created or emptied, and any other
// name could be one of the system's own files there (WIN.INI, a program).
bool IsReportFileName(const std::string& name);

// What the management system's own library is told, instead of a report file.
constexpr char kReportLocale[] = "ENU";
std::string StatusReportDescription(const RunState& run);
bool StatusReportSuccess(const RunState& run);

}  // namespace dellwyn
