/*
 * Pins down what ReadInstallLog accepts in a log's header, title lines and section headers, and
 * how it refuses the rest. Each test builds log bytes, reads them through the fixture's fake
 * machine and UI, and checks the status (0 when read, 1 when refused), the InstallLog fields and
 * what the UI recorded. Read resets log and appDir but not ui, so loops clear ui's lists between
 * cases.
 */
#include "reader_fixture.h"

namespace dellwyn::testing {
namespace {

// Failure pairs the fake UI records; every refusal in this file expects exactly one of them.
constexpr std::pair<int, int> kCouldNotOpen{3, 2};
constexpr std::pair<int, int> kInvalidLog{4, 2};
constexpr std::pair<int, int> kNeedsAdmin{67, 25};

// A log needs a first line starting "*** " and then a line starting with exactly "Title:". Each
// case lacks one; with LF-only ends LF does not end a line, so the file is one header line with no
// title after it.
TEST_F(ReaderTest, RefusedLogsShowTheirMessage) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"first line no header", LogBytes({"Title: X", "*** header"})},
      {"header without its blank", LogBytes({"***Title", "Title: X"})},
      {"no title line", LogBytes({"*** header", "File Copy: C:\\A.EXE"})},
      {"title: is case-sensitive", LogBytes({"*** header", "title: X"})},
      {"LF line ends make one line", "*** header\nTitle: X\nFile Copy: C:\\A.EXE\n"},
  };
  for (const auto& c : cases) {
    ui.failures.clear();
    EXPECT_EQ(1, Read(c.bytes)) << c.name;
    EXPECT_EQ((std::vector<std::pair<int, int>>{kInvalidLog}), ui.failures) << c.name;
  }
}

TEST_F(ReaderTest, LogThatCannotBeOpened) {
  // Paths the fake machine does not hold are opened on this machine's own disk, where
  // the temporary directory is a directory in either build.
  const std::string directory = ::testing::TempDir();
  // TempDir ends with a separator, so dropping the last character names the same directory in its
  // other spelling.
  const std::string directoryWithoutSeparator = directory.substr(0, directory.size() - 1);
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing", "C:\\NOWHERE\\INSTALL.LOG"},
      {"a directory", directoryWithoutSeparator},
      {"a directory, written with its separator", directory},
  };
  for (const auto& c : cases) {
    ui.failures.clear();
    // Read is not used here, because it would put the path into machine.logFiles and make it
    // openable.
    InstallLog unread;
    EXPECT_EQ(1, ReadInstallLog(c.path, appDir, unread, machine, ui)) << c.name;
    EXPECT_EQ((std::vector<std::pair<int, int>>{kCouldNotOpen}), ui.failures) << c.name << ": " << c.path;
  }
}

// The same lines with CR LF ends and with lone CR ends must read alike; the blank line between
// sections is passed over either way.
TEST_F(ReaderTest, CrLfAndCrAloneReadTheSame) {
  const std::initializer_list<std::string> lines = {
      "*** one", "Title: App", "File Copy: C:\\APP\\A.EXE | 01-02-2003 | 04:05:06 | 1 | 10 | abc", "",
      "*** two", "Made Dir: C:\\APP\\DATA", "Source: D:\\SETUP.EXE | x"};
  ASSERT_EQ(0, Read(LogBytes(lines, "\r\n")));
  const InstallLog crlf = log;
  ASSERT_EQ(0, Read(LogBytes(lines, "\r")));
  EXPECT_EQ(crlf.installCount, log.installCount);
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ(crlf.files[0].path, log.files[0].path);
  EXPECT_EQ(crlf.files[0].stamp, log.files[0].stamp);
  EXPECT_EQ(crlf.sources, log.sources);
  ASSERT_EQ(crlf.dirs.size(), log.dirs.size());
  EXPECT_EQ(crlf.dirs.back().path, log.dirs.back().path);
}

TEST_F(ReaderTest, LinesBeforeTheTitleAreIgnoredAndTheLastLineNeedsNoCR) {
  // The early File Copy and Made Dir come before any title and are dropped; the last line ends at
  // end of file without a CR and is still read.
  ASSERT_EQ(0, Read("*** header\r\nFile Copy: C:\\APP\\EARLY.EXE | 1\r\nMade Dir: C:\\EARLY\r\n"
                    "Title: App\r\nFile Copy: C:\\APP\\LATE.EXE | 1"));
  ASSERT_EQ(1u, log.files.size());
  EXPECT_EQ("C:\\APP\\LATE.EXE", log.files[0].path);
  EXPECT_EQ("App", log.title);
}

// The title is the line from its eighth character on, so whatever follows the colon is skipped
// ("Title:XY" gives "Y"). A trailing " INSTALLATION" and then a trailing " INSTALL" are cut, in
// any case, each only when text remains before it: "Demo Writer INSTALL INSTALLATION" loses both,
// "Demo Writer INSTALLATION INSTALL" only " INSTALL".
TEST_F(ReaderTest, TitleTrimming) {
  const struct {
    std::string line;
    std::string title;
  } cases[] = {
      {"Title: Demo Writer INSTALLATION", "Demo Writer"},
      {"Title: Demo Writer Installation", "Demo Writer"},
      {"Title: Demo Writer install", "Demo Writer"},
      {"Title: Demo Writer INSTALLATION INSTALL", "Demo Writer INSTALLATION"},
      {"Title: Demo Writer INSTALL INSTALLATION", "Demo Writer"},
      {"Title: A INSTALL", "A"},                  // 9 characters
      {"Title: AB INSTALL", "AB"},                // 10 characters
      {"Title:  INSTALL", " INSTALL"},            // 8 characters stay whole
      {"Title: X INSTALLATION", "X"},             // 14 characters
      {"Title:  INSTALLATION", " INSTALLATION"},  // 13 characters stay whole
      {"Title: Demo", "Demo"},
      {"Title:", ""},
      {"Title:X", ""},
      {"Title:XY", "Y"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, Read(LogBytes({"*** h", c.line}))) << c.line;
    EXPECT_EQ(c.title, log.title) << c.line;
  }
}

TEST_F(ReaderTest, TitleBecomesTheCaptionUnlessTheCommandLineGaveOne) {
  // log.title keeps the last title line, while each trimmed title reaches the UI as a caption, in
  // file order.
  ASSERT_EQ(0, Read(LogBytes({"*** h", "Title: First", "Title: Second INSTALL"})));
  EXPECT_EQ("Second", log.title);
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), ui.captions);

  ui.captions.clear();
  // With a caption from the command line, no title is passed to the UI.
  settings.captionGiven = true;
  ASSERT_EQ(0, Read(LogBytes({"*** h", "Title: First"})));
  EXPECT_TRUE(ui.captions.empty());
}

TEST_F(ReaderTest, SectionsCountAndCarryTheirSources) {
  const std::string first = "*** first\r\nTitle: App\r\nSource: D:\\SETUP.EXE\r\n";
  const std::string second = "*** second\r\n\r\n";
  const std::string third = "*** third\r\nSource: E:\\SETUP.EXE | 01-02-2003 | 04:05:06 | 7\r\n";
  ASSERT_EQ(0, Read(first + second + third));
  EXPECT_EQ(3, log.installCount);
  // sources is indexed by section number, so three sections take four slots; the second section
  // has no Source line and leaves its slot empty.
  ASSERT_EQ(4u, log.sources.size());
  EXPECT_EQ(std::optional<std::string>("D:\\SETUP.EXE"), log.sources[1]);
  EXPECT_EQ(std::nullopt, log.sources[2]);
  EXPECT_EQ(std::optional<std::string>("E:\\SETUP.EXE | 01-02-2003 | 04:05:06 | 7"), log.sources[3]);
  EXPECT_TRUE(log.repairPossible);
  // Rollback cuts the file where the latest header begins.
  EXPECT_EQ(first.size() + second.size(), log.latestInstallOffset);
}

// The offset counts the bytes before the last "*** " line, whatever the line ends and however long
// the lines, even ones the reader cuts short; a single section gives 0.
TEST_F(ReaderTest, LatestInstallOffset) {
  const struct {
    const char* name;
    std::string beforeLastHeader;
    std::string rest;
  } cases[] = {
      {"one section", "", "*** only\r\nTitle: A\r\n"},
      {"CR line ends", "*** a\rTitle: A\r", "*** b\r"},
      {"blank lines before the header", "*** a\r\nTitle: A\r\n\r\n\r\n", "*** b\r\n"},
      {"an over-long line before it", "*** a\r\nTitle: A\r\n" + std::string(5000, 'z') + "\r\n", "*** b\r\n"},
      {"an over-long header", "*** a\r\nTitle: A\r\n", "*** " + std::string(3000, 'h') + "\r\nMade Dir: C:\\X\r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, Read(c.beforeLastHeader + c.rest)) << c.name;
    EXPECT_EQ(c.beforeLastHeader.empty() ? 0u : c.beforeLastHeader.size(), log.latestInstallOffset) << c.name;
  }
}

TEST_F(ReaderTest, ManySectionsAreAllKept) {
  std::string bytes = "*** 1\r\nTitle: A\r\n";
  for (int n = 2; n <= 1500; ++n) bytes += "*** " + std::to_string(n) + "\r\nSource: S" + std::to_string(n) + "\r\n";
  ASSERT_EQ(0, Read(bytes));
  EXPECT_EQ(1500, log.installCount);
  ASSERT_EQ(1501u, log.sources.size());
  EXPECT_EQ(std::optional<std::string>("S1500"), log.sources[1500]);
}

// Headers up to section kLogDirectoryInstall - 1 are allowed, and a later file item takes that
// number as lastInstall; one more header would reach the log directory's own number, and the whole
// log is refused as invalid.
TEST_F(ReaderTest, SectionNumbersStayBelowTheLogDirectorysNumber) {
  std::string bytes = "*** 1\r\nTitle: A\r\n";
  for (int n = 2; n < kLogDirectoryInstall; ++n) bytes += "*** \r\n";
  ASSERT_EQ(0, Read(bytes + "File Copy: C:\\APP\\A.DLL | s\r\n"));
  EXPECT_EQ(kLogDirectoryInstall - 1, log.installCount);
  EXPECT_EQ(kLogDirectoryInstall - 1, log.files.at(0).lastInstall);

  ui.failures.clear();
  EXPECT_EQ(1, Read(bytes + "*** one too many\r\nFile Copy: C:\\APP\\A.DLL | s\r\n"));
  EXPECT_EQ((std::vector<std::pair<int, int>>{kInvalidLog}), ui.failures);
}

TEST_F(ReaderTest, ReportFieldsAndFlags) {
  ReadItems({"Uninstall MIF: APP.MIF", "Manufacturer: Marlet", "Product: Writer", "Version Number: 2.0",
             "Serial Number: 42", "System Restore: Enabled", "SubSystem: BDE 5", "Subsystem: Other"});
  EXPECT_EQ("APP.MIF", log.mifName);
  EXPECT_EQ("Marlet", log.manufacturer);
  EXPECT_EQ("Writer", log.product);
  EXPECT_EQ("2.0", log.version);
  EXPECT_EQ("42", log.serialNumber);
  EXPECT_TRUE(log.restorePointWanted);
  // "SubSystem: B" names the database engine; the value starts at the B.
  EXPECT_EQ(std::optional<std::string>("BDE 5"), log.subsystemName);
  EXPECT_FALSE(log.subsystemSelected);
}

// Each line may change the flag: a value starting "on" in any case sets it, one starting "OF" or
// "Of" clears it, and others such as "YES" or "O" leave it as before, false when no line set it.
TEST_F(ReaderTest, DeleteInUseFiles) {
  const struct {
    std::vector<std::string> values;
    bool deleteInUse;
  } cases[] = {
      {{"On"}, true}, {{"ON"}, true},        {{"on please"}, true}, {{"On", "OFF"}, false},
      {{"On", "Of"}, false}, {{"On", "YES"}, true}, {{"YES"}, false}, {{"O"}, false},
  };
  for (const auto& c : cases) {
    std::string bytes = LogBytes({"*** h", "Title: T"});
    for (const std::string& value : c.values) bytes += "Delete in-use files: " + value + "\r\n";
    ASSERT_EQ(0, Read(bytes));
    EXPECT_EQ(c.deleteInUse, log.deleteInUse) << c.values.back();
  }
}

// The lowercase "user rights: admin" line still counts. On the NT family the reader then needs the
// machine's service manager to open, and otherwise refuses with kNeedsAdmin; another family is
// never refused, whatever the machine answers.
TEST_F(ReaderTest, AdministratorRights) {
  const struct {
    const char* name;
    int platform;
    bool managerOpens;
    int result;
  } cases[] = {
      {"NT, administrator", kNtFamily, true, 0},
      {"NT, no administrator", kNtFamily, false, 1},
      {"9x never asks", kOtherWindows, false, 0},
  };
  for (const auto& c : cases) {
    settings.platform.family = c.platform;
    machine.serviceManagerOpens = c.managerOpens;
    ui.failures.clear();
    EXPECT_EQ(c.result, Read(LogBytes({"*** h", "Title: T", "user rights: admin", "Made Dir: C:\\APP\\X"})))
        << c.name;
    EXPECT_EQ(c.result == 1, (ui.failures == std::vector<std::pair<int, int>>{kNeedsAdmin})) << c.name;
  }
}

// A log just over 40000 bytes is loaded in fills of 16384: the UI hears the position after each
// fill, ending at the file's size, which is also the loading size it is given.
TEST_F(ReaderTest, LoadingPositionMovesWithEveryFill) {
  std::string bytes = "*** h\r\nTitle: T\r\n";
  while (bytes.size() < 40000) bytes += "Made Dir: C:\\APP\\" + std::to_string(bytes.size()) + "\r\n";
  ASSERT_EQ(0, Read(bytes));
  EXPECT_EQ(bytes.size(), ui.loadingSize);
  EXPECT_EQ((std::vector<std::uint64_t>{16384, 32768, bytes.size()}), ui.redrawnAt);
}

}  // namespace
}  // namespace dellwyn::testing
