// Files fake in memory for the SYSTEM.INI rewrite, with failures to order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ini_files/core/system_ini.h"

namespace dellwyn {

class FakeSystemIniMachine : public SystemIniMachine {
 public:
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM";
  std::set<unsigned char> leadBytes;
  std::map<std::string, std::string> files;  // by exact path
  std::set<std::string> unreadable;          // paths that cannot be read
  FileWrite writeResult = FileWrite::kWhole;  // kCut keeps only the first half of the text
  bool replaceFails = false;
  bool scheduleFails = false;
  // What was done, one line per call: "write PATH", "replace SOURCE TARGET", "schedule
  // SOURCE TARGET", "remove PATH"; failed calls end in " (failed)".
  std::vector<std::string> calls;
  // Replacements waiting for the next start of Windows: source -> target.
  std::map<std::string, std::string> scheduled;

  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string SystemDirectory() override { return systemDirectory; }
  bool IsLeadByte(unsigned char byte) override { return leadBytes.count(byte) > 0; }
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  FileWrite WriteNewFile(const std::string& path, const std::string& text) override;
  bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
  bool ScheduleReplace(const std::string& source, const std::string& target) override;
  void RemoveFile(const std::string& path) override;
};

}  // namespace dellwyn
