/*
 * Builds the text of a status report in the Management Information Format and checks the name its
 * file may have. StatusReportText picks a template, either the built-in one or a settings value
 * with carets turned into CR LF. It fills the eight placeholders from the install log and the
 * run's results and returns the whole text. The name check and the two short answers for the
 * management system's library stand apart from this path.
 */
#include "wizard/run_end/core/status_report.h"

#include <cstdio>

#include "text/log_text.h"
#include "text/message_text.h"

namespace dellwyn {
namespace {

constexpr char kLineEnd[] = "\r\n";

// Each line is indented by `indent` spaces and ends in CR LF, e.g. Line(2, "X") gives "  X\r\n".
std::string Line(int indent, const std::string& text) { return std::string(indent, ' ') + text + kLineEnd; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// One read-only string attribute, with its header lines at four spaces and its fields at six.
std::string AttributeBlock(const std::string& name, int id, const std::string& value) {
  return Line(4, "START ATTRIBUTE") + Line(6, "NAME = " + Quoted(name)) + Line(6, "ID = " + std::to_string(id)) +
         Line(6, "ACCESS = READ-ONLY") + Line(6, "STORAGE = SPECIFIC") + Line(6, "TYPE = STRING(255)") +
         Line(6, "VALUE = " + Quoted(value)) + Line(4, "END ATTRIBUTE");
}

std::string ComposeBuiltInTemplate() {
  // The fifth attribute's name and the second group's name both take %5%, the job, so an uninstall
  // report has a group named "UninstallStatus".
  return Line(0, "START COMPONENT") + Line(2, "NAME = \"WORKSTATION\"") +
         Line(2, "START GROUP") + Line(4, "NAME = \"ComponentID\"") + Line(4, "ID = 1") +
         Line(4, "CLASS = \"DMTF|ComponentID|1.0\"") + AttributeBlock("Manufacturer", 1, "%1%") +
         AttributeBlock("Product", 2, "%2%") + AttributeBlock("Version", 3, "%3%") +
         AttributeBlock("Serial Number", 4, "%4%") + AttributeBlock("%5%", 5, "%6%") + Line(2, "END GROUP") +
         Line(2, "START GROUP") + Line(4, "NAME = \"%5%Status\"") + Line(4, "ID = 2") +
         Line(4, "CLASS = \"MICROSOFT|JOBSTATUS|1.0\"") + AttributeBlock("Status", 1, "%7%") +
         AttributeBlock("Description", 2, "%8%") + Line(2, "END GROUP") + Line(0, "END COMPONENT");
}

const std::string* PlaceholderText(const ReportFields& fields, char digit) {
  switch (digit) {
    case '1': return &fields.manufacturer;
    case '2': return &fields.product;
    case '3': return &fields.version;
    case '4': return &fields.serialNumber;
    case '5': return &fields.job;
    case '6': return &fields.date;
    case '7': return &fields.status;
    case '8': return &fields.description;
    // Any other character after a percent sign is no placeholder, so FillReportTemplate copies it
    // as it stands.
    default: return nullptr;
  }
}

}  // namespace

std::string StatusReportDateText(int month, int day, int year, int hour, int minute) {
  // Room for five ints at their widest, so no argument can make the text be cut.
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %d:%02d", month, day, year % 100, hour, minute);
  return text;
}

const std::string& BuiltInReportTemplate() {
  // Composed on the first call and kept for the rest of the process, so the returned reference
  // stays valid.
  static const std::string reportTemplate = ComposeBuiltInTemplate();
  return reportTemplate;
}

std::string ReportTemplateFromSettingsValue(const std::string& settingsValue, const LeadBytes& leadBytes) {
  if (IsNoTranslation(settingsValue)) return BuiltInReportTemplate();
  const std::string value = settingsValue.substr(0, kLongestReportTemplate);
  std::string reportTemplate;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t next = NextCharacter(value, at, leadBytes);
    // A caret is turned only when it is a one-byte character; as the second byte of a double-byte
    // character it is copied with its lead byte.
    if (next == at + 1 && value[at] == '^')
      reportTemplate += kLineEnd;
    else
      reportTemplate.append(value, at, next - at);
    at = next;
  }
  return reportTemplate;
}

ReportFields StatusReportFields(const InstallLog& log, const RunState& run, const std::string& dateText) {
  ReportFields fields;
  fields.manufacturer = log.manufacturer;
  fields.product = log.product;
  fields.version = log.version;
  fields.serialNumber = log.serialNumber;
  fields.job = run.choices.rollback ? "Rollback" : "Uninstall";
  fields.date = dateText;
  // A cancel makes the report say "Failed" and give a reason; otherwise the description stays
  // empty.
  fields.status = run.results.CancelRequested ? "Failed" : "Success";
  fields.description = run.results.CancelRequested ? "Canceled by user" : "";
  return fields;
}

std::string FillReportTemplate(const std::string& reportTemplate, const ReportFields& fields) {
  std::string report;
  report.reserve(reportTemplate.size());
  std::size_t at = 0;
  while (at < reportTemplate.size()) {
    // A placeholder takes three bytes, '%', a digit and '%', with the closing sign inside the
    // text; a template ending in "%1" is copied as it is.
    const bool placeholderFits = reportTemplate[at] == '%' && at + 2 < reportTemplate.size() &&
                                 reportTemplate[at + 2] == '%';
    const std::string* inserted = placeholderFits ? PlaceholderText(fields, reportTemplate[at + 1]) : nullptr;
    if (inserted) {
      report += *inserted;
      // Skips the whole placeholder, so inserted text is never scanned; e.g. "%%1%" copies the
      // first '%' and then fills "%1%".
      at += 3;
    } else {
      report += reportTemplate[at];
      ++at;
    }
  }
  return report;
}

std::string StatusReportText(const std::string& templateSettingsValue, const InstallLog& log, const RunState& run,
                             const ReportDate& date, const LeadBytes& leadBytes) {
  const std::string dateText = StatusReportDateText(date.month, date.day, date.year, date.hour, date.minute);
  return FillReportTemplate(ReportTemplateFromSettingsValue(templateSettingsValue, leadBytes),
                            StatusReportFields(log, run, dateText));
}

bool IsReportFileName(const std::string& name) {
  static const char kReportExtension[] = ".MIF";
  const std::size_t extension = sizeof kReportExtension - 1;
  // A name of four bytes or fewer has nothing before ".MIF", so ".MIF" alone is refused.
  if (name.size() <= extension || name.find("..") != std::string::npos) return false;
  if (!SameBytesIgnoringCase(name.substr(name.size() - extension), kReportExtension)) return false;
  for (const char c : name) {
    // Bytes below 0x20 are the control characters; the cast keeps the high bytes of double-byte
    // names from reading as negative and being refused.
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::string StatusReportDescription(const RunState& run) {
  return run.results.CancelRequested ? "Uninstall canceled by user" : "Uninstall successful";
}

bool StatusReportSuccess(const RunState& run) { return !run.results.CancelRequested; }

}  // namespace dellwyn
