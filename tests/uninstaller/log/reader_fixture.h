#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fake_log_machine.h"
#include "log/core/install_log.h"
#include "log/core/log_reader.h"
#include "fake_reader_ui.h"

namespace dellwyn::testing {

// The lines joined with `end` after each one: a log file's bytes.
inline std::string LogBytes(std::initializer_list<std::string> lines, const std::string& end = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// Reads logs on a fake NT machine of the new shell, where every file exists unless a
// test says otherwise.
class ReaderTest : public ::testing::Test {
 protected:
  static constexpr const char* kLogPath = "C:\\APP\\INSTALL.LOG";


  // Reads `bytes` as the log at `path`; result is ReadInstallLog's answer.
  int Read(const std::string& bytes, const std::string& path = kLogPath) {
    machine.logFiles[path] = bytes;
    log = InstallLog{};
    appDir.clear();
    return ReadInstallLog(path, appDir, log, machine, ui, settings);
  }

  // Reads a log of one ANSI section with the title "Test" and these item lines.
  void ReadItems(std::initializer_list<std::string> items) {
    std::string bytes = LogBytes({"***  Test log", "Title: Test"});
    for (const std::string& line : items) bytes += line + "\r\n";
    ASSERT_EQ(0, Read(bytes));
  }

  FakeLogMachine machine;
  ReadingSettings settings;  // an NT machine of the new shell
  FakeReaderUi ui;
  InstallLog log;
  std::string appDir;
};

}  // namespace dellwyn::testing
