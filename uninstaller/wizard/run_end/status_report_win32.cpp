#include "wizard/run_end/status_report_win32.h"

#include <windows.h>

#include <string>

#include "text/message_text.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/system_directories_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_library_win32.h"

namespace dellwyn {
namespace {

using InstallStatusMifEntry = BOOL(WINAPI*)(LPCSTR name, LPCSTR manufacturer, LPCSTR product, LPCSTR version,
                                            LPCSTR locale, LPCSTR serialNumber, LPCSTR description, BOOL success);

// The management system's library is loaded only for this call; most machines have none. It
// belongs in the system directory: a copy beside the program or in the current directory is
// anybody's.
bool ReportedByLibrary(const InstallLog& log, const RunState& run) {
  const HMODULE library = LoadSystemLibrary("ismif32.dll");
  if (!library) return false;
  // Through void(*)(): the one function pointer type every other may be cast from and back.
  const auto installStatusMif = reinterpret_cast<InstallStatusMifEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "InstallStatusMIF")));
  bool reported = false;
  if (installStatusMif) {
    const std::string description = StatusReportDescription(run);
    reported = installStatusMif(log.mifName.c_str(), log.manufacturer.c_str(), log.product.c_str(),
                                log.version.c_str(), kReportLocale, log.serialNumber.c_str(), description.c_str(),
                                StatusReportSuccess(run) ? TRUE : FALSE) != FALSE;
  }
  FreeLibrary(library);
  return reported;
}

std::string ReportFilePath(const std::string& mifName) {
  const std::string windowsDir = WindowsDirectory();
  return windowsDir.empty() ? std::string() : windowsDir + "\\" + mifName;
}

// Written in one piece; a file that could not be written whole is removed, so that the
// management system never reads half a report.
bool WriteWholeFile(const std::string& path, const std::string& content) {
  OwnedHandle file = OpenNewFileToWrite(path, IfFileExists::kOverwrite, OthersMay::kNothing);
  if (!file) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                     written == content.size();
  const bool closed = file.Close();
  if (whole && closed) return true;
  DeleteFileA(path.c_str());
  return false;
}

}  // namespace

StatusReportOutcome WriteStatusReport(const InstallLog& log, const RunState& run, const SettingsFile& settings) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return WriteStatusReport(log, run, settings, ReportDate{now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute});
}

StatusReportOutcome WriteStatusReport(const InstallLog& log, const RunState& run, const SettingsFile& settings,
                                      const ReportDate& date) {
  if (log.mifName.empty()) return StatusReportOutcome::NotWanted;
  if (!IsReportFileName(log.mifName)) return StatusReportOutcome::Refused;
  if (ReportedByLibrary(log, run)) return StatusReportOutcome::ByLibrary;
  const std::string path = ReportFilePath(log.mifName);
  if (path.empty()) return StatusReportOutcome::NotWritten;
  const std::string templateValue = settings.Value(kLanguageSection, kReportTemplateKey, kNoTranslation);
  const std::string report = StatusReportText(templateValue, log, run, date, SystemLeadBytes());
  return WriteWholeFile(path, report) ? StatusReportOutcome::FileWritten : StatusReportOutcome::NotWritten;
}

}  // namespace dellwyn
