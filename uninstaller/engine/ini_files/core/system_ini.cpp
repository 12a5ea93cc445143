/*
 * Comments out the SYSTEM.INI device lines that name a driver being removed. RemoveSystemIniDevice
 * reads the file through the machine, derives the driver's short name, and has CommentOutDevice
 * rewrite the text. It then writes the result to a temporary file in the Windows directory, which
 * replaces SYSTEM.INI now or at the next restart. SYSTEM.INI itself is never written in place.
 */
#include "engine/ini_files/core/system_ini.h"

#include "text/text_case.h"

namespace dellwyn {
namespace {

constexpr char kSystemIniName[] = "SYSTEM.INI";
constexpr char kTemporaryName[] = "~QRVT383.TMP";
constexpr char kDeviceSection[] = "[386Enh]";
constexpr char kDeviceKey[] = "device=";

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::size_t SkipBlanks(const std::string& text, std::size_t at, std::size_t end) {
  while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

bool NamesDriver(const std::string& name, const std::string& shortName, const std::string& fullPath,
                 const LeadBytes& leadBytes) {
  // An empty name never matches, so a bare "device=" line is left alone even when the short name
  // is empty.
  return (!shortName.empty() && SameCharactersIgnoringCase(name, shortName, leadBytes)) ||
         (!fullPath.empty() && SameCharactersIgnoringCase(name, fullPath, leadBytes));
}

}  // namespace

std::string DeviceShortName(const std::string& driverPath, const std::string& systemDirectory,
                            const LeadBytes& leadBytes) {
  const std::string prefix = systemDirectory + "\\";
  // Example: with system directory C:\WINDOWS\SYSTEM, C:\WINDOWS\SYSTEM\VXD.386 gives VXD.386; a
  // driver anywhere else keeps its full path.
  if (!systemDirectory.empty() && StartsWithCharactersIgnoringCase(driverPath, prefix, leadBytes)) {
    return driverPath.substr(prefix.size());
  }
  return driverPath;
}

SystemIniRewrite CommentOutDevice(const std::string& text, const std::string& shortName, const std::string& fullPath,
                                  const LeadBytes& leadBytes) {
  SystemIniRewrite rewrite;
  rewrite.text.reserve(text.size() + 16);
  bool inDevices = false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    const std::size_t first = SkipBlanks(text, start, end);
    const std::string content = text.substr(first, end - first);
    if (!content.empty() && content[0] == '[') {
      // A section header ends the device section; a repeated [386Enh] opens it again.
      inDevices = StartsWithCharactersIgnoringCase(content, kDeviceSection, leadBytes);
    } else if (inDevices && StartsWithCharactersIgnoringCase(content, kDeviceKey, leadBytes) &&
               NamesDriver(content.substr(sizeof kDeviceKey - 1), shortName, fullPath, leadBytes)) {
      // The semicolon goes before the line's leading blanks, because the line is appended from
      // start, not from first.
      rewrite.text += ';';
      rewrite.changed = true;
    }
    // The line and its own line end (CR LF, CR or LF) as they were.
    if (end < text.size()) end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    rewrite.text.append(text, start, end - start);
    start = end;
  }
  return rewrite;
}

void RemoveSystemIniDevice(SystemIniMachine& machine, WorkOutcome& outcome, const std::string& driverPath) {
  const std::string windowsDirectory = machine.WindowsDirectory();
  // An empty or too long driver path, or an unknown Windows directory, ends the call with nothing
  // changed.
  if (driverPath.empty() || driverPath.size() > kLongestDriverPath || windowsDirectory.empty()) return;
  const LeadBytes leadBytes([&machine](unsigned char byte) { return machine.IsLeadByte(byte); });
  const std::string systemIni = windowsDirectory + "\\" + kSystemIniName;
  const std::string temporary = windowsDirectory + "\\" + kTemporaryName;

  const std::optional<std::string> text = machine.ReadWholeFile(systemIni);
  if (!text) return;
  const std::string shortName = DeviceShortName(driverPath, machine.SystemDirectory(), leadBytes);
  const SystemIniRewrite rewrite = CommentOutDevice(*text, shortName, driverPath, leadBytes);
  // With no matching line, not even the temporary is written.
  if (!rewrite.changed) return;

  switch (machine.WriteNewFile(temporary, rewrite.text)) {
    case FileWrite::kNotCreated:
      return;
    // A cut copy is removed and SYSTEM.INI is left as it was; a copy never created leaves nothing
    // to remove.
    case FileWrite::kCut:
      machine.RemoveFile(temporary);
      return;
    case FileWrite::kWhole:
      break;
  }
  // Replacing now is tried first; the replacement is scheduled, and a restart requested, only when
  // that fails.
  if (machine.ReplaceInOneStep(temporary, systemIni)) return;
  if (machine.ScheduleReplace(temporary, systemIni)) {
    outcome.restartRequested = true;
    return;
  }
  // Neither replacement took, so the temporary is removed.
  machine.RemoveFile(temporary);
}

}  // namespace dellwyn
