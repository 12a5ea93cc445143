// The command line as the uninstaller reads it: switches, log path and caption.
#include "command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace dellwyn {
namespace {

const char kProgramDirectory[] = "C:\\PROGRA~1\\APP\\";

struct Case {
  const char* line;
  // What the line must give; fields not named keep their defaults.
  CommandLine expected;
};

CommandLine Expect(std::string logPath) {
  CommandLine line;
  line.logPath = std::move(logPath);
  return line;
}

CommandLine With(CommandLine line, void (*change)(CommandLine&)) {
  change(line);
  return line;
}

void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, GivesTheSwitchesPathAndCaption) {
  const Case& c = GetParam();
  const CommandLine got = ParseCommandLine(c.line, kProgramDirectory, [](const std::string&) { return false; });
  const CommandLine& want = c.expected;
  EXPECT_EQ(want.makeTempCopy, got.makeTempCopy);
  EXPECT_EQ(want.automaticRun, got.automaticRun);
  EXPECT_EQ(want.silentMode, got.silentMode);
  EXPECT_EQ(want.rollbackRequested, got.rollbackRequested);
  EXPECT_EQ(want.confirmOnly, got.confirmOnly);
  EXPECT_EQ(want.launchIconNumber, got.launchIconNumber);
  EXPECT_EQ(want.tempCopyMode, got.tempCopyMode);
  EXPECT_EQ(want.rebootRequested, got.rebootRequested);
  EXPECT_EQ(want.noRestart, got.noRestart);
  EXPECT_EQ(want.trustLog, got.trustLog);
  EXPECT_EQ(want.actionLogPath, got.actionLogPath);
  EXPECT_EQ(want.logPath, got.logPath);
  EXPECT_EQ(want.logPathQuoted, got.logPathQuoted);
  EXPECT_EQ(want.windowCaption, got.windowCaption);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTable,
    ::testing::Values(
        Case{"C:\\APP\\INSTALL.LOG", Expect("C:\\APP\\INSTALL.LOG")},
        Case{"/A C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = true; })},
        Case{"/a C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = true; })},
        Case{"/S C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = l.silentMode = true; })},
        Case{"/R C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.rollbackRequested = true; })},
        Case{"/U C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.confirmOnly = true; })},
        Case{"/W12 C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.launchIconNumber = 12; })},
        // "/W" without digits is no launcher run; the switch still runs to the next space.
        Case{"/W C:\\L", Expect("C:\\L")},
        Case{"/W7x C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.launchIconNumber = 7; })},
        Case{"/W99999999999999 C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.launchIconNumber = INT_MAX; })},
        // Switches follow one another with or without spaces between them.
        Case{"/A/R  /U C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               l.automaticRun = l.rollbackRequested = l.confirmOnly = true;
             })},
        // A copy is decided on the line's first two characters only.
        Case{"/Z C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.makeTempCopy = false; })},
        Case{"/A /Z C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = true; })},
        // A letter that is no switch begins the log path.
        Case{"/Q\\INSTALL.LOG", Expect("/Q\\INSTALL.LOG")},
        Case{"/A /X\\LOG Caption", With(Expect("/X\\LOG"), [](CommandLine& l) {
               l.automaticRun = true;
               l.windowCaption = "Caption";
             })},
        Case{"/", Expect("/")},
        Case{"", With(Expect(""), [](CommandLine&) {})}));

INSTANTIATE_TEST_SUITE_P(
    AdministratorSwitches, CommandLineTable,
    ::testing::Values(
        Case{"/S /N C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = l.silentMode = l.noRestart = true; })},
        Case{"/n/S C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = l.silentMode = l.noRestart = true; })},
        Case{"/S /N", With(Expect(""), [](CommandLine& l) { l.automaticRun = l.silentMode = l.noRestart = true; })},
        Case{"/S /T C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.automaticRun = l.silentMode = l.trustLog = true; })},
        Case{"/t/S /N C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               l.automaticRun = l.silentMode = l.trustLog = l.noRestart = true;
             })},
        // A log path that merely begins with "/N" or "/T" is still the log path.
        Case{"/S /TEMP\\INSTALL.LOG", With(Expect("/TEMP\\INSTALL.LOG"),
                                            [](CommandLine& l) { l.automaticRun = l.silentMode = true; })},
        Case{"/S /NETLOGS\\INSTALL.LOG", With(Expect("/NETLOGS\\INSTALL.LOG"),
                                             [](CommandLine& l) { l.automaticRun = l.silentMode = true; })},
        Case{"/S /LC:\\LOGS\\APP.TXT C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               l.automaticRun = l.silentMode = true;
               l.actionLogPath = "C:\\LOGS\\APP.TXT";
             })},
        Case{"/l\"C:\\My Logs\\app.txt\"/N \"C:\\A B\\INSTALL.LOG\"", With(Expect("C:\\A B\\INSTALL.LOG"),
                                                                               [](CommandLine& l) {
                                                                                 l.actionLogPath = "C:\\My Logs\\app.txt";
                                                                                 l.noRestart = l.logPathQuoted = true;
                                                                               })},
        // "/L" with no file after it, or an unclosed or empty quote, is no switch: the log path
        // begins there as before.
        Case{"/A /L C:\\L", With(Expect("/L"), [](CommandLine& l) {
               l.automaticRun = true;
               l.windowCaption = "C:\\L";
             })},
        Case{"/L\"\" C:\\L", With(Expect("/L\"\""), [](CommandLine& l) { l.windowCaption = "C:\\L"; })},
        Case{"/L\"C:\\X C:\\L", With(Expect("/L\"C:\\X"), [](CommandLine& l) { l.windowCaption = "C:\\L"; })}));

INSTANTIATE_TEST_SUITE_P(
    PathAndCaption, CommandLineTable,
    ::testing::Values(
        Case{"\"C:\\Program Files\\App\\INSTALL.LOG\"", With(Expect("C:\\Program Files\\App\\INSTALL.LOG"),
                                                           [](CommandLine& l) { l.logPathQuoted = true; })},
        Case{"\"C:\\Program Files\\App\\INSTALL.LOG\"   My App", With(Expect("C:\\Program Files\\App\\INSTALL.LOG"),
                                                                   [](CommandLine& l) {
                                                                     l.logPathQuoted = true;
                                                                     l.windowCaption = "My App";
                                                                   })},
        // A caption in quotes after a quoted path stays the caption, not part of the path.
        Case{"\"C:\\A B\\INSTALL.LOG\" \"My App\"", With(Expect("C:\\A B\\INSTALL.LOG"), [](CommandLine& l) {
               l.logPathQuoted = true;
               l.windowCaption = "My App";
             })},
        Case{"\"C:\\A B\\INSTALL.LOG\"   ", With(Expect("C:\\A B\\INSTALL.LOG"),
                                               [](CommandLine& l) { l.logPathQuoted = true; })},
        // No closing quote: the path runs to the end.
        Case{"\"C:\\A B\\INSTALL.LOG", With(Expect("C:\\A B\\INSTALL.LOG"),
                                           [](CommandLine& l) { l.logPathQuoted = true; })},
        Case{"C:\\APP\\INSTALL.LOG My App", With(Expect("C:\\APP\\INSTALL.LOG"),
                                                [](CommandLine& l) { l.windowCaption = "My App"; })},
        Case{"C:\\APP\\INSTALL.LOG \"My App\"", With(Expect("C:\\APP\\INSTALL.LOG"),
                                                    [](CommandLine& l) { l.windowCaption = "My App"; })},
        Case{"C:\\APP\\INSTALL.LOG \"\"", Expect("C:\\APP\\INSTALL.LOG")},
        Case{"/U \"C:\\A B\\INSTALL.LOG\" Title", With(Expect("C:\\A B\\INSTALL.LOG"), [](CommandLine& l) {
               l.confirmOnly = l.logPathQuoted = true;
               l.windowCaption = "Title";
             })}));

INSTANTIATE_TEST_SUITE_P(
    TemporaryCopy, CommandLineTable,
    ::testing::Values(
        // The copy keeps the rest of its line whole: the uninstaller's path and the
        // application directory.
        Case{"/z C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\",
             With(Expect("C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\"), [](CommandLine& l) {
               l.makeTempCopy = false;
               l.tempCopyMode = true;
             })},
        Case{"/z1 C:\\APP\\UNINST.EXE C:\\APP\\", With(Expect("C:\\APP\\UNINST.EXE C:\\APP\\"), [](CommandLine& l) {
               l.makeTempCopy = false;
               l.tempCopyMode = l.rebootRequested = true;
             })},
        // "1" counts only right after the lower-case switch.
        Case{"/Z1 C:\\L", With(Expect("1"), [](CommandLine& l) {
               l.makeTempCopy = false;
               l.windowCaption = "C:\\L";
             })},
        Case{"/z", With(Expect(""), [](CommandLine& l) {
               l.makeTempCopy = false;
               l.tempCopyMode = true;
             })}));

TEST(EmptyCommandLine, TakesTheLogBesideTheProgramWhenThereIsOne) {
  std::string asked;
  const CommandLine found = ParseCommandLine("", kProgramDirectory, [&](const std::string& path) {
    asked = path;
    return true;
  });
  EXPECT_EQ("C:\\PROGRA~1\\APP\\INSTALL.LOG", asked);
  EXPECT_EQ("C:\\PROGRA~1\\APP\\INSTALL.LOG", found.logPath);
  EXPECT_TRUE(found.logBesideProgram);
  EXPECT_TRUE(found.makeTempCopy);

  const CommandLine none = ParseCommandLine("", kProgramDirectory, [](const std::string&) { return false; });
  EXPECT_EQ("", none.logPath);
  EXPECT_FALSE(none.logBesideProgram);
}

TEST(EmptyCommandLine, OnlyAnEmptyLineLooksBesideTheProgram) {
  bool asked = false;
  const CommandLine line = ParseCommandLine("/A", kProgramDirectory, [&](const std::string&) {
    asked = true;
    return true;
  });
  EXPECT_FALSE(asked);
  EXPECT_EQ("", line.logPath);
}

}  // namespace
}  // namespace dellwyn
