// Self-registering components: COM servers in libraries (DllRegisterServer /
// DllUnregisterServer) and in programs ("/REGSERVER" / "/UNREGSERVER").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/run/core/action_journal.h"
#include "text/character_scan.h"
#include "engine/programs/core/processes.h"

namespace dellwyn {

// A file opened for reading at any offset.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  // The `count` bytes at `offset`; none when the file does not hold them all.
  virtual std::optional<std::string> ReadAt(std::uint32_t offset, std::size_t count) = 0;
};

// A library loaded into the process; freed when the object goes.
class LoadedLibrary {
 public:
  virtual ~LoadedLibrary() = default;
  // Calls the entry `name` that takes one pointer (given as null) and returns an HRESULT;
  // none when the library has no such entry.
  virtual std::optional<std::int32_t> CallWithNullArgument(const char* name) = 0;
  // Calls the entry `name` that takes nothing and returns an HRESULT.
  virtual std::optional<std::int32_t> Call(const char* name) = 0;
  // Calls the entry `name` that takes and returns nothing; false when it is missing.
  virtual bool CallProcedure(const char* name) = 0;
};

// What self-registration asks of the machine.
class SelfRegistrationMachine : public NoteTaker {
 public:
  virtual ~SelfRegistrationMachine() = default;

  // Looking.
  virtual std::string CurrentDirectory() = 0;
  // The path with each component in its short (8.3) form.
  virtual std::string ShortPath(const std::string& path) = 0;
  // Nullptr when the file cannot be opened for reading.
  virtual std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path) = 0;
  // The lead bytes of the code page paths are written in.
  virtual const LeadBytes& PathLeadBytes() = 0;

  // Changing.
  // Failures are passed over.
  virtual void ChangeDirectory(const std::string& directory) = 0;
  // Fits the progress text's path line to the progress page and shows it.
  virtual void ShowProgress(const std::string& text) = 0;
  // Nullptr when the library does not load. A bare name ("OLE32.DLL") is a library of the
  // system and comes from the system directory only; a full path is loaded from there, with
  // the libraries it needs looked for beside it first. Loading runs the library's own code,
  // and what it hands out registers and unregisters.
  virtual std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) = 0;
};

// Passes the looking calls on to another machine: the base of the journaling wrapper. The
// changing calls stay pure here, and so does Note: each wrapper implements them itself, so
// that a new changing call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md).
class ForwardingSelfRegistrationMachine : public SelfRegistrationMachine {
 public:
  explicit ForwardingSelfRegistrationMachine(SelfRegistrationMachine& inner) : inner_(inner) {}

  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  std::string ShortPath(const std::string& path) override { return inner_.ShortPath(path); }
  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path) override {
    return inner_.OpenForReading(path);
  }
  const LeadBytes& PathLeadBytes() override { return inner_.PathLeadBytes(); }

  void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
            const std::string& reason) override = 0;

 protected:
  SelfRegistrationMachine& inner() { return inner_; }

 private:
  SelfRegistrationMachine& inner_;
};

// Values for the register request of SelfRegister.
constexpr bool kRegister = true;
constexpr bool kUnregister = false;

// Shows `progressText` followed by `path`, then registers (or unregisters) the component,
// which must be named by a full path in canonical form ("X:\..." or "\\server\share\...",
// no "." or "..", no doubled or stray separators, no "/"); any other is refused and noted:
// a program (a name ending in "exe" in any case) is run with "/REGSERVER" or "/UNREGSERVER",
// a Windows image is loaded and its DllRegisterServer or DllUnregisterServer is called under
// OLE; any other file is passed over. Runs in the file's directory and restores the current
// directory afterwards. Every failure is passed over.
void SelfRegister(SelfRegistrationMachine& machine, Processes& processes, const std::string& progressText,
                  const std::string& path, bool registerRequest);

// True for a 32-bit Windows image: "MZ", and "PE" at the offset that the 4 bytes at 60 hold.
bool IsPeImage(SelfRegistrationMachine& machine, const std::string& path);

// True when the last three characters of `path` are "exe" in any letter case.
bool IsProgramByName(const std::string& path, const LeadBytes& leadBytes = LeadBytes());

}  // namespace dellwyn
