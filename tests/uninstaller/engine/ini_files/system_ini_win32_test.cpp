// SYSTEM.INI rewritten for real: a copy in a scratch directory that plays the Windows
// directory, with a canary file beside it. The test prefix's own SYSTEM.INI is never touched,
// and nothing is scheduled for the prefix's next start.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/system/owned_handle_win32.h"
#include "engine/run/core/run_settings.h"
#include "scratch_directory_win32.h"
#include "engine/ini_files/core/system_ini.h"
#include "engine/ini_files/system_ini_machine_win32.h"

namespace dellwyn {
namespace {

using testing::MakeDirectory;
using testing::ScratchDirectory;
using testing::TreeEntries;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The real machine, except that a replacement for the next start of Windows is only noted:
// the test prefix goes on being used after this test.
class ScratchSystemIniMachine : public Win32SystemIniMachine {
 public:
  using Win32SystemIniMachine::Win32SystemIniMachine;
  bool ScheduleReplace(const std::string& source, const std::string& target) override {
    scheduled.push_back(source + " -> " + target);
    return scheduleSucceeds;
  }
  bool scheduleSucceeds = false;
  std::vector<std::string> scheduled;
};

// Holds a file open without delete sharing, as a program reading it would hold it.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_TRUE(handle_) << path;
  }

 private:
  OwnedHandle handle_;
};

const char kBefore[] =
    "[boot]\r\nshell=Explorer.exe\r\ndevice=QRVXD.386\r\n"
    "[386Enh]\r\n  device=QRVXD.386\r\ndevice=*vmm\r\n"
    "[drivers]\r\nwave=mmsystem.dll\r\n"
    "[386Enh]\r\n\tdevice=%s\r\nlast=line without CR";

class RealSystemIni : public ::testing::Test {
 protected:
  RealSystemIni() {
    MakeDirectory(system);
    WriteFile(scratch / "WIN.INI", "[windows]\r\nload=\r\n");
    WriteFile(systemIni, Text(kBefore));
  }
  // The text with the driver's full path in place of its "%s".
  std::string Text(const std::string& format) const {
    std::string text = format;
    text.replace(text.find("%s"), 2, system + "\\QRVXD.386");
    return text;
  }
  void ExpectCanaryAndNoTemporaryFile() {
    EXPECT_EQ("[windows]\r\nload=\r\n", ReadFile(scratch / "WIN.INI"));
    EXPECT_EQ((std::vector<std::string>{"SYSTEM", "SYSTEM.INI", "WIN.INI"}), TreeEntries(scratch.path()));
  }

  ScratchDirectory scratch;
  const std::string system = scratch / "SYSTEM";
  const std::string systemIni = scratch / "SYSTEM.INI";
  ScratchSystemIniMachine machine{scratch.path(), system};
  WorkOutcome run;
};

TEST_F(RealSystemIni, CommentsOutTheDriverByBareNameAndByFullPathAndKeepsTheRest) {
  RemoveSystemIniDevice(machine, run, system + "\\QRVXD.386");
  EXPECT_EQ(Text("[boot]\r\nshell=Explorer.exe\r\ndevice=QRVXD.386\r\n"
                 "[386Enh]\r\n;  device=QRVXD.386\r\ndevice=*vmm\r\n"
                 "[drivers]\r\nwave=mmsystem.dll\r\n"
                 "[386Enh]\r\n;\tdevice=%s\r\nlast=line without CR"),
            ReadFile(systemIni));
  EXPECT_FALSE(run.restartRequested);
  EXPECT_TRUE(machine.scheduled.empty());
  ExpectCanaryAndNoTemporaryFile();
}

TEST_F(RealSystemIni, ADriverOutsideTheSystemDirectoryMatchesOnlyByFullPath) {
  const std::string other = scratch / "APP\\QRVXD.386";
  WriteFile(systemIni, "[386Enh]\r\ndevice=QRVXD.386\r\ndevice=" + other + "\r\n");
  RemoveSystemIniDevice(machine, run, other);
  EXPECT_EQ("[386Enh]\r\ndevice=QRVXD.386\r\n;device=" + other + "\r\n", ReadFile(systemIni));
  ExpectCanaryAndNoTemporaryFile();
}

TEST_F(RealSystemIni, AFileThatCannotBeReplacedStaysByteIdentical) {
  {
    const HeldOpen held(systemIni);
    RemoveSystemIniDevice(machine, run, system + "\\QRVXD.386");
  }
  EXPECT_EQ(Text(kBefore), ReadFile(systemIni));
  EXPECT_EQ((std::vector<std::string>{scratch / "~QRVT383.TMP -> " + systemIni}), machine.scheduled);
  EXPECT_FALSE(run.restartRequested);
  ExpectCanaryAndNoTemporaryFile();
}

TEST_F(RealSystemIni, AReplacementForTheNextStartKeepsTheNewTextAndAsksForARestart) {
  machine.scheduleSucceeds = true;
  {
    const HeldOpen held(systemIni);
    RemoveSystemIniDevice(machine, run, system + "\\QRVXD.386");
  }
  EXPECT_EQ(Text(kBefore), ReadFile(systemIni));
  EXPECT_NE(std::string::npos, ReadFile(scratch / "~QRVT383.TMP").find(";  device=QRVXD.386"));
  EXPECT_TRUE(run.restartRequested);
}

TEST_F(RealSystemIni, NoSystemIniNoChange) {
  DeleteFileA(systemIni.c_str());
  RemoveSystemIniDevice(machine, run, system + "\\QRVXD.386");
  EXPECT_EQ((std::vector<std::string>{"SYSTEM", "WIN.INI"}), TreeEntries(scratch.path()));
}

}  // namespace
}  // namespace dellwyn
