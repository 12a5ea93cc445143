// A repair against fake machines: installed files with facts and contents, stamps built
// from their fields, installation programs with signatures, and every machine remembering
// what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/repair/core/crc32.h"
#include "fake_repair_machine.h"
#include "fake_machines.h"
#include "engine/repair/core/repair_driver.h"

namespace dellwyn::testing {

// The logged date and time of the installed files, and their DOS words.
constexpr char kLoggedDate[] = "01-12-2026";
constexpr char kLoggedTime[] = "10:00:00";
constexpr std::uint16_t kLoggedDosDate = 12 + 32 * 1 + 512 * (2026 - 1980);
constexpr std::uint16_t kLoggedDosTime = 2048 * 10;
constexpr char kContents[] = "the installed file\r\n";

// The installation program of the demo installation and its signature.
constexpr char kSetupPath[] = "C:\\CD\\SETUP.EXE";
constexpr char kSetupSignature[] = "03-04-2025 | 08:09:10 | 12345";
inline SourceSignature SetupSignature() { return {{2025, 3, 4}, {8, 9, 10}, 12345}; }

inline std::string HexChecksum(const std::string& contents) {
  Crc32 crc;
  char text[9];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(crc.Update(contents.data(), contents.size())));
  return text;
}

// The stamp text as the log writes it, from its fields.
inline std::string Stamp(const std::string& date, const std::string& time, const std::string& size,
                         const std::string& checksum) {
  return " " + date + " | " + time + " | 1 | " + size + " | " + checksum;
}

// The stamp of kContents written at the logged date and time.
inline std::string GoodStamp() {
  return Stamp(kLoggedDate, kLoggedTime, std::to_string(sizeof kContents - 1), HexChecksum(kContents));
}

inline FileItem LoggedFile(const std::string& path, const std::string& stamp, InstallNumber install) {
  FileItem file;
  file.path = path;
  file.stamp = stamp;
  file.lastInstall = install;
  return file;
}

template <typename List, typename Item>
bool Contains(const List& list, const Item& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

class RepairTest : public ::testing::Test, protected FakeMachines {
 protected:
  void SetUp() override {
    choices.method = UninstallMethod::kRepair;
    log.title = "Demo";
    log.installCount = 1;
    log.sources = {std::nullopt, std::string(kSetupPath) + " | " + kSetupSignature};
    repair.programs[kSetupPath] = SetupSignature();
  }

  // An installed file of `contents` last written at the logged date and `dosTime`.
  void Install(const std::string& path, const std::string& contents = kContents,
               std::uint16_t dosTime = kLoggedDosTime, std::uint16_t dosDate = kLoggedDosDate) {
    repair.installed[path] = {{dosDate, dosTime, contents.size()}, contents, true};
  }

  void Repair() {
    UninstallMachines machines = Machines();
    outcome = RunRepair(log, machines, repair, Settings());
  }

  // The runs of installation programs, as "PROGRAM | ARGUMENTS".
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    for (const std::string& entry : host.journal) {
      if (entry.compare(0, 4, "run ") == 0) runs.push_back(entry.substr(4));
    }
    return runs;
  }

  // Keeps what each list held when its program ran, by list path.
  void KeepListsAsTheirProgramsSawThem() {
    host.onRun = [this](const std::string&, const std::string& arguments) {
      // The path in double quotes after "/X=", as the installation program reads it.
      const bool quoted = arguments.size() >= 5 && arguments.compare(0, 4, "/X=\"") == 0 && arguments.back() == '"';
      const std::string list = quoted ? arguments.substr(4, arguments.size() - 5) : "(unquoted) " + arguments;
      handedLists.push_back(files.HasFile(list) ? files.Content(list) : "(no list)");
      filesOpenAtRuns.push_back(repair.openNow);
    };
  }

  InstallLog log;
  WorkOutcome outcome;  // of the last Repair
  FakeRepairMachine repair{files};
  std::vector<std::string> handedLists;
  std::vector<int> filesOpenAtRuns;  // installed files held open while each program ran
};

}  // namespace dellwyn::testing
