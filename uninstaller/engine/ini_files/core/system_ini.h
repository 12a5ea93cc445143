// Commenting out the "device=" line of SYSTEM.INI that names a driver being removed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "text/character_scan.h"
#include "engine/run/core/run_settings.h"

namespace dellwyn {

// The longest driver path the operation handles; a longer one is refused, not cut.
constexpr std::size_t kLongestDriverPath = 259;

// SYSTEM.INI with the device lines of one driver commented out.
struct SystemIniRewrite {
  std::string text;
  bool changed = false;
};

// The name a device line may give a driver: the path after the system directory and its
// backslash (compared without regard to case), else the whole path.
std::string DeviceShortName(const std::string& driverPath, const std::string& systemDirectory,
                            const LeadBytes& leadBytes);

// `text` with a ";" put before every line of the [386Enh] section whose text after leading
// blanks is "device=" and then `shortName` or `fullPath` (letters in any case). Every other
// byte stays as it was, line ends and a last line without one included. Lines end at CR or LF.
SystemIniRewrite CommentOutDevice(const std::string& text, const std::string& shortName, const std::string& fullPath,
                                  const LeadBytes& leadBytes);

// How much of a new file was written.
enum class FileWrite { kNotCreated, kCut, kWhole };

// What the SYSTEM.INI rewrite asks of the machine.
class SystemIniMachine {
 public:
  virtual ~SystemIniMachine() = default;

  // Looking.
  // The Windows directory, which holds SYSTEM.INI, and the system directory, without a
  // trailing backslash.
  virtual std::string WindowsDirectory() = 0;
  virtual std::string SystemDirectory() = 0;
  virtual bool IsLeadByte(unsigned char byte) = 0;
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;

  // Changing.
  // Creates the file (replacing one of that name) and writes `text` into it.
  virtual FileWrite WriteNewFile(const std::string& path, const std::string& text) = 0;
  // Puts `source` in the place of `target` in one step.
  virtual bool ReplaceInOneStep(const std::string& source, const std::string& target) = 0;
  // Has `source` put in the place of `target` at the next start of Windows.
  virtual bool ScheduleReplace(const std::string& source, const std::string& target) = 0;
  // Deletes the file now, or at the next start of Windows when it is in use.
  virtual void RemoveFile(const std::string& path) = 0;
};

// Passes the looking calls on to another machine: the base of the journaling wrapper. The
// changing calls stay pure here: each wrapper implements them itself, so that a new changing
// call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md).
class ForwardingSystemIniMachine : public SystemIniMachine {
 public:
  explicit ForwardingSystemIniMachine(SystemIniMachine& inner) : inner_(inner) {}

  std::string WindowsDirectory() override { return inner_.WindowsDirectory(); }
  std::string SystemDirectory() override { return inner_.SystemDirectory(); }
  bool IsLeadByte(unsigned char byte) override { return inner_.IsLeadByte(byte); }
  std::optional<std::string> ReadWholeFile(const std::string& path) override { return inner_.ReadWholeFile(path); }

 protected:
  SystemIniMachine& inner() { return inner_; }

 private:
  SystemIniMachine& inner_;
};

// Comments out the device lines of `driverPath` in SYSTEM.INI through a temporary file that
// replaces it in one step, or at the next start of Windows (which then needs a restart) when
// it cannot be replaced now. Whatever fails, SYSTEM.INI stays as it was.
void RemoveSystemIniDevice(SystemIniMachine& machine, WorkOutcome& outcome, const std::string& driverPath);

}  // namespace dellwyn
