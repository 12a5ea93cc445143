// The command line as the uninstaller reads it: switches, log path and caption.
#include "wizard/startup/core/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace dellwyn {
namespace {

const char kProgramDirectory[] = "C:\\PROGRA~1\\APP\\";

// One table row: the raw text of the command line after the program name, and the whole
// CommandLine it must give.
struct Case {
  const char* line;
  // What the line must give; fields not named keep their defaults.
  CommandLine expected;
};

// Starts from a default CommandLine and sets the log path alone, so every other field of a row
// keeps the default unless With changes it.
CommandLine Expect(std::string logPath) {
  CommandLine line;
  line.logPath = std::move(logPath);
  return line;
}

// Takes the line by value, applies one change and hands back the copy, so a row stays one
// expression; change is called without a check and must not be null.
CommandLine With(CommandLine line, void (*change)(CommandLine&)) {
  change(line);
  return line;
}

// What /S gives: a silent run is an automatic run.
void Silent(CommandLine& line) { line.switches.automaticRun = line.choices.silent = true; }

// Found by gtest through argument lookup, so a failing row is named by its quoted line rather than
// by the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.line << '"'; }

// Fixture for the parameterised table; each INSTANTIATE_TEST_SUITE_P below adds its own rows to it
// under its own prefix.
class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, GivesTheSwitchesPathAndCaption) {
  const Case& c = GetParam();
  // The file check always answers no, so no row can take the log beside the program; this is why
  // the empty row "" expects an empty log path.
  const CommandLine got = ParseCommandLine(c.line, kProgramDirectory, [](const std::string&) { return false; });
  const CommandLine& want = c.expected;
  // Each field is compared on its own so a failure names the field; logBesideProgram is not
  // compared here and is left to the EmptyCommandLine tests.
  EXPECT_EQ(want.makeTempCopy, got.makeTempCopy);
  EXPECT_EQ(want.switches.automaticRun, got.switches.automaticRun);
  EXPECT_EQ(want.choices.silent, got.choices.silent);
  EXPECT_EQ(want.choices.rollback, got.choices.rollback);
  EXPECT_EQ(want.choices.method, got.choices.method);
  EXPECT_EQ(want.switches.confirmOnly, got.switches.confirmOnly);
  EXPECT_EQ(want.switches.launchIconNumber, got.switches.launchIconNumber);
  EXPECT_EQ(want.switches.tempCopyMode, got.switches.tempCopyMode);
  EXPECT_EQ(want.switches.restartAfterwards, got.switches.restartAfterwards);
  EXPECT_EQ(want.switches.noRestart, got.switches.noRestart);
  EXPECT_EQ(want.switches.trustLog, got.switches.trustLog);
  EXPECT_EQ(want.switches.actionLogPath, got.switches.actionLogPath);
  EXPECT_EQ(want.logPath, got.logPath);
  EXPECT_EQ(want.logPathQuoted, got.logPathQuoted);
  EXPECT_EQ(want.switches.windowCaption, got.switches.windowCaption);
}

// Plain switches, matched in either case: digits after /W are read until the first non-digit, so
// "/W7x" gives 7, and a number too big for an int gives INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTable,
    ::testing::Values(
        Case{"C:\\APP\\INSTALL.LOG", Expect("C:\\APP\\INSTALL.LOG")},
        Case{"/A C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.switches.automaticRun = true; })},
        Case{"/a C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.switches.automaticRun = true; })},
        Case{"/S C:\\L", With(Expect("C:\\L"), Silent)},
        Case{"/R C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.choices.rollback = true; })},
        Case{"/U C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.switches.confirmOnly = true; })},
        Case{"/W12 C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.switches.launchIconNumber = 12; })},
        // "/W" without digits is no launcher run; the switch still runs to the next space.
        Case{"/W C:\\L", Expect("C:\\L")},
        Case{"/W7x C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.switches.launchIconNumber = 7; })},
        Case{"/W99999999999999 C:\\L",
             With(Expect("C:\\L"), [](CommandLine& l) { l.switches.launchIconNumber = INT_MAX; })},
        // Switches follow one another with or without spaces between them.
        Case{"/A/R  /U C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               // "/A/R  /U" sets all three: neither a missing space nor two spaces between
               // switches breaks the run of switches.
               l.switches.automaticRun = l.choices.rollback = l.switches.confirmOnly = true;
             })},
        // A copy is decided on the line's first two characters only.
        Case{"/Z C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.makeTempCopy = false; })},
        Case{"/A /Z C:\\L", With(Expect("C:\\L"), [](CommandLine& l) { l.switches.automaticRun = true; })},
        // A letter that is no switch begins the log path.
        Case{"/Q\\INSTALL.LOG", Expect("/Q\\INSTALL.LOG")},
        Case{"/A /X\\LOG Caption", With(Expect("/X\\LOG"), [](CommandLine& l) {
               // "/X" is no switch, so "/X\LOG" is taken whole as the log path and the word after
               // it becomes the caption.
               l.switches.automaticRun = true;
               l.switches.windowCaption = "Caption";
             })},
        Case{"/", Expect("/")},
        Case{"", With(Expect(""), [](CommandLine&) {})}));

// Switches for an administrator's run: /N and /T in either case and in any order with /S, and /L
// with its action log file.
INSTANTIATE_TEST_SUITE_P(
    AdministratorSwitches, CommandLineTable,
    ::testing::Values(
        Case{"/S /N C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               Silent(l);
               l.switches.noRestart = true;
             })},
        Case{"/n/S C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               Silent(l);
               l.switches.noRestart = true;
             })},
        Case{"/S /N", With(Expect(""), [](CommandLine& l) {
               // With nothing after the switches, the log path stays empty; the line is not
               // refused.
               Silent(l);
               l.switches.noRestart = true;
             })},
        Case{"/S /T C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               Silent(l);
               l.switches.trustLog = true;
             })},
        Case{"/t/S /N C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               // Lower-case "/t" counts like "/T", and both flags are set alongside the silent
               // ones.
               Silent(l);
               l.switches.trustLog = l.switches.noRestart = true;
             })},
        // A log path that merely begins with "/N" or "/T" is still the log path.
        Case{"/S /TEMP\\INSTALL.LOG", With(Expect("/TEMP\\INSTALL.LOG"), Silent)},
        Case{"/S /NETLOGS\\INSTALL.LOG", With(Expect("/NETLOGS\\INSTALL.LOG"), Silent)},
        Case{"/S /LC:\\LOGS\\APP.TXT C:\\L", With(Expect("C:\\L"), [](CommandLine& l) {
               // The file name follows "/L" with no space and runs to the next space; the word
               // after that is the log path.
               Silent(l);
               l.switches.actionLogPath = "C:\\LOGS\\APP.TXT";
             })},
        Case{"/l\"C:\\My Logs\\app.txt\"/N \"C:\\A B\\INSTALL.LOG\"",
             With(Expect("C:\\A B\\INSTALL.LOG"), [](CommandLine& l) {
               // A quoted action log may hold spaces, its closing quote ends it so "/N" can follow
               // at once, and the quoted log path sets logPathQuoted.
               l.switches.actionLogPath = "C:\\My Logs\\app.txt";
               l.switches.noRestart = l.logPathQuoted = true;
             })},
        // "/L" with no file after it, or an unclosed or empty quote, is no switch: the log path
        // begins there as before.
        Case{"/A /L C:\\L", With(Expect("/L"), [](CommandLine& l) {
               // Since "/L" has become the log path, the word that would have been the path moves
               // on to the caption.
               l.switches.automaticRun = true;
               l.switches.windowCaption = "C:\\L";
             })},
        Case{"/L\"\" C:\\L", With(Expect("/L\"\""), [](CommandLine& l) { l.switches.windowCaption = "C:\\L"; })},
        Case{"/L\"C:\\X C:\\L",
             With(Expect("/L\"C:\\X"), [](CommandLine& l) { l.switches.windowCaption = "C:\\L"; })}));

// Where the log path ends and the caption begins, with and without quotes on each.
INSTANTIATE_TEST_SUITE_P(
    PathAndCaption, CommandLineTable,
    ::testing::Values(
        Case{"\"C:\\Program Files\\App\\INSTALL.LOG\"", With(Expect("C:\\Program Files\\App\\INSTALL.LOG"),
                                                           [](CommandLine& l) { l.logPathQuoted = true; })},
        Case{"\"C:\\Program Files\\App\\INSTALL.LOG\"   My App", With(Expect("C:\\Program Files\\App\\INSTALL.LOG"),
                                                                   [](CommandLine& l) {
                                                                     // The three spaces between path and caption are
                                                                     // dropped: the caption is "My App" with no leading
                                                                     // spaces.
                                                                     l.logPathQuoted = true;
                                                                     l.switches.windowCaption = "My App";
                                                                   })},
        // A caption in quotes after a quoted path stays the caption, not part of the path.
        Case{"\"C:\\A B\\INSTALL.LOG\" \"My App\"", With(Expect("C:\\A B\\INSTALL.LOG"), [](CommandLine& l) {
               // The caption's own quotes are removed, so it is "My App", not "\"My App\"".
               l.logPathQuoted = true;
               l.switches.windowCaption = "My App";
             })},
        Case{"\"C:\\A B\\INSTALL.LOG\"   ", With(Expect("C:\\A B\\INSTALL.LOG"),
                                               [](CommandLine& l) { l.logPathQuoted = true; })},
        // No closing quote: the path runs to the end.
        Case{"\"C:\\A B\\INSTALL.LOG", With(Expect("C:\\A B\\INSTALL.LOG"),
                                           [](CommandLine& l) { l.logPathQuoted = true; })},
        Case{"C:\\APP\\INSTALL.LOG My App", With(Expect("C:\\APP\\INSTALL.LOG"),
                                                [](CommandLine& l) { l.switches.windowCaption = "My App"; })},
        Case{"C:\\APP\\INSTALL.LOG \"My App\"", With(Expect("C:\\APP\\INSTALL.LOG"),
                                                    [](CommandLine& l) { l.switches.windowCaption = "My App"; })},
        Case{"C:\\APP\\INSTALL.LOG \"\"", Expect("C:\\APP\\INSTALL.LOG")},
        Case{"/U \"C:\\A B\\INSTALL.LOG\" Title", With(Expect("C:\\A B\\INSTALL.LOG"), [](CommandLine& l) {
               // A switch before a quoted path: /U is read first, then the quoted path, then the
               // caption.
               l.switches.confirmOnly = l.logPathQuoted = true;
               l.switches.windowCaption = "Title";
             })}));

// The lower-case /z line a temporary copy runs with.
INSTANTIATE_TEST_SUITE_P(
    TemporaryCopy, CommandLineTable,
    ::testing::Values(
        // The copy keeps the rest of its line whole: the uninstaller's path and the
        // application directory.
        Case{"/z C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\",
             With(Expect("C:\\PROGRA~1\\APP\\UNINST.EXE C:\\PROGRA~1\\APP\\"), [](CommandLine& l) {
               // Lower-case /z turns off making a further copy and sets tempCopyMode; everything
               // after it, spaces included, is kept as the log path with no caption split off.
               l.makeTempCopy = false;
               l.switches.tempCopyMode = true;
             })},
        Case{"/z1 C:\\APP\\UNINST.EXE C:\\APP\\", With(Expect("C:\\APP\\UNINST.EXE C:\\APP\\"), [](CommandLine& l) {
               // "/z1" adds restartAfterwards; the 1 is taken only right after the switch.
               l.makeTempCopy = false;
               l.switches.tempCopyMode = l.switches.restartAfterwards = true;
             })},
        // "1" counts only right after the lower-case switch.
        Case{"/Z1 C:\\L", With(Expect("1"), [](CommandLine& l) {
               // Upper-case "/Z" turns the copy off through the first two characters, but it is no
               // /z switch: "1" is read as the log path and C:\L as the caption.
               l.makeTempCopy = false;
               l.switches.windowCaption = "C:\\L";
             })},
        Case{"/z", With(Expect(""), [](CommandLine& l) {
               // "/z" alone still sets tempCopyMode and leaves the log path empty.
               l.makeTempCopy = false;
               l.switches.tempCopyMode = true;
             })}));

TEST(EmptyCommandLine, TakesTheLogBesideTheProgramWhenThereIsOne) {
  std::string asked;
  // This check records the path it is asked about and says the file exists.
  const CommandLine found = ParseCommandLine("", kProgramDirectory, [&](const std::string& path) {
    asked = path;
    return true;
  });
  // The path asked about is the program directory with INSTALL.LOG after it, and that same path
  // becomes the log path.
  EXPECT_EQ("C:\\PROGRA~1\\APP\\INSTALL.LOG", asked);
  EXPECT_EQ("C:\\PROGRA~1\\APP\\INSTALL.LOG", found.logPath);
  EXPECT_TRUE(found.logBesideProgram);
  EXPECT_TRUE(found.makeTempCopy);

  // When the check says no, the log path stays empty and logBesideProgram stays false.
  const CommandLine none = ParseCommandLine("", kProgramDirectory, [](const std::string&) { return false; });
  EXPECT_EQ("", none.logPath);
  EXPECT_FALSE(none.logBesideProgram);
}

TEST(EmptyCommandLine, OnlyAnEmptyLineLooksBesideTheProgram) {
  bool asked = false;
  // "/A" gives no log path, but because the line is not empty the check is never called.
  const CommandLine line = ParseCommandLine("/A", kProgramDirectory, [&](const std::string&) {
    asked = true;
    return true;
  });
  EXPECT_FALSE(asked);
  EXPECT_EQ("", line.logPath);
}

}  // namespace
}  // namespace dellwyn
