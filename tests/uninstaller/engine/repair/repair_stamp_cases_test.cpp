// RunRepair's verdict on one installed file, case by case: which file is left alone, which
// asks the newer-file question, and which goes into the installation's list with which line.
#include <optional>

#include "repair_fixture.h"

namespace dellwyn::testing {
namespace {

// The one installed file every stamp case checks.
constexpr char kPath[] = "C:\\APP\\APP.DLL";
// The logged size of kContents without its terminating zero: 20 bytes, the text "the installed
// file" plus CR LF.
const std::string kSize = std::to_string(sizeof kContents - 1);

// One row of the case table: the stamp the log holds for the file, the file the fake machine
// holds, the scripted answer, and what the repair is expected to ask and hand over in the list.
struct StampCase {
  const char* name;
  std::string stamp;
  std::optional<FakeInstalledFile> file;  // none: missing
  std::optional<SharedFileAnswer> answer;  // the answer when the question is asked
  bool asked;
  // The list line's text after the path; none when the file is not listed.
  std::optional<std::string> listed;
};

// Facts on the logged date at `dosTime`, with the size taken from `contents` so that size and
// contents always agree; `readable` false makes the contents unreadable to the repair.
FakeInstalledFile FileAt(std::uint16_t dosTime, const std::string& contents = kContents, bool readable = true) {
  return {{kLoggedDosDate, dosTime, contents.size()}, contents, readable};
}

// The expected list line after the path: date and time as decimal DOS words between bars, then the
// stamp's size and checksum text, ended by CR LF; e.g. Words(kLoggedDosDate, kTenOClock, kRest)
// gives "|<date>|20480| 20 | <crc>\r\n".
std::string Words(unsigned date, unsigned time, const std::string& rest) {
  return "|" + std::to_string(date) + "|" + std::to_string(time) + "|" + rest + "\r\n";
}

// The size and checksum part of a good stamp, as it reappears at the end of a list line.
const std::string kRest = " " + kSize + " | " + HexChecksum(kContents);
constexpr std::uint16_t kTenOClock = kLoggedDosTime;
// DOS times count seconds in two-second steps, so one unit more is 10:00:02 and one unit less is
// 09:59:58.
constexpr std::uint16_t kTwoSecondsLater = kLoggedDosTime + 1;
constexpr std::uint16_t kTwoSecondsEarlier = kLoggedDosTime - 1;

std::vector<StampCase> Cases() {
  // Date and time fields of blanks as wide as the real ones, so only size and checksum can decide.
  const std::string blankTimes = Stamp("          ", "        ", kSize, HexChecksum(kContents));
  // In a list line the date and time words come from the stamp, not from the file: a stamp of
  // 10:00:01 is written as 20480, the word of 10:00:00, because its odd second falls within the
  // two-second step. A blank date and time give 0 and 0. The size and checksum texts are copied as
  // logged, even "21", "?" or "ABCD".
  return {
      {"equal stamp and file", GoodStamp(), FileAt(kTenOClock), std::nullopt, false, std::nullopt},
      {"one second newer asks, yes lists", Stamp(kLoggedDate, "10:00:01", kSize, HexChecksum(kContents)),
       FileAt(kTwoSecondsLater), SharedFileAnswer::kRemove, true, Words(kLoggedDosDate, kTenOClock, kRest)},
      {"one second newer asks, no keeps", Stamp(kLoggedDate, "10:00:01", kSize, HexChecksum(kContents)),
       FileAt(kTwoSecondsLater), SharedFileAnswer::kKeep, true, std::nullopt},
      {"a second within the two-second step is equal", Stamp(kLoggedDate, "10:00:01", kSize, HexChecksum(kContents)),
       FileAt(kTenOClock), std::nullopt, false, std::nullopt},
      {"an older file is damaged", GoodStamp(), FileAt(kTwoSecondsEarlier), std::nullopt, false,
       Words(kLoggedDosDate, kTenOClock, kRest)},
      {"another size is damaged", Stamp(kLoggedDate, kLoggedTime, "21", HexChecksum(kContents)), FileAt(kTenOClock),
       std::nullopt, false, Words(kLoggedDosDate, kTenOClock, " 21 | " + HexChecksum(kContents))},
      {"another checksum is damaged", Stamp(kLoggedDate, kLoggedTime, kSize, "deadbeef"), FileAt(kTenOClock),
       std::nullopt, false, Words(kLoggedDosDate, kTenOClock, " " + kSize + " | deadbeef")},
      {"a missing file is listed with the logged words", GoodStamp(), std::nullopt, std::nullopt, false,
       Words(kLoggedDosDate, kTenOClock, kRest)},
      {"an unreadable file is damaged", GoodStamp(), FileAt(kTenOClock, kContents, false), std::nullopt, false,
       Words(kLoggedDosDate, kTenOClock, kRest)},
      {"a 20-character stamp is ignored", GoodStamp().substr(0, 20), std::nullopt, std::nullopt, false, std::nullopt},
      {"a missing file without a logged checksum is listed", Stamp(kLoggedDate, kLoggedTime, kSize, " "),
       std::nullopt, std::nullopt, false, Words(kLoggedDosDate, kTenOClock, " " + kSize + " |  ")},
      {"a missing file without a logged size is listed", Stamp(kLoggedDate, kLoggedTime, "?", HexChecksum(kContents)),
       std::nullopt, std::nullopt, false, Words(kLoggedDosDate, kTenOClock, " ? | " + HexChecksum(kContents))},
      {"an unreadable file without a logged checksum is damaged", Stamp(kLoggedDate, kLoggedTime, kSize, "-"),
       FileAt(kTenOClock, kContents, false), std::nullopt, false,
       Words(kLoggedDosDate, kTenOClock, " " + kSize + " | -")},
      {"a readable file without a logged checksum is left alone", Stamp(kLoggedDate, kLoggedTime, kSize, "-"),
       FileAt(kTenOClock), std::nullopt, false, std::nullopt},
      {"blank date and time: size and checksum decide", blankTimes, FileAt(kTwoSecondsLater), std::nullopt, false,
       std::nullopt},
      {"blank date and time: another checksum is damaged, words 0",
       Stamp("          ", "        ", kSize, "1234abcd"), FileAt(kTwoSecondsLater), std::nullopt, false,
       Words(0, 0, " " + kSize + " | 1234abcd")},
      {"a checksum in capitals is the same number", Stamp(kLoggedDate, kLoggedTime, kSize, "ABCD"), FileAt(kTenOClock),
       std::nullopt, false, Words(kLoggedDosDate, kTenOClock, " " + kSize + " | ABCD")},
  };
}

// SetUp runs only once per TEST_F, so each case repeats it and clears every fake's record by hand
// before running the repair again.
TEST_F(RepairTest, StampCasesDecideWhatIsListed) {
  for (const StampCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Assigned rather than rebuilt, because `repair` was constructed with this same `files`
    // object.
    files = FakeFileMachine();
    repair.installed.clear();
    repair.journal.clear();
    repair.listsMade = 0;
    questions.asked.clear();
    questions.answers.clear();
    handedLists.clear();
    filesOpenAtRuns.clear();
    repair.openings.clear();
    host.journal.clear();
    // Stays -1 unless a question is asked; then it holds the number of installed files the repair
    // had open at that moment.
    int openWhenAsked = -1;
    questions.onAsk = [&] { openWhenAsked = repair.openNow; };
    if (c.answer) questions.answers.push_back(*c.answer);
    if (c.file) repair.installed[kPath] = *c.file;
    log.files = {LoggedFile(kPath, c.stamp, 1)};
    // Records the list each setup run received; the listing checks below read only what this hook
    // kept.
    KeepListsAsTheirProgramsSawThem();

    Repair();

    EXPECT_EQ(questions.asked.size(), c.asked ? 1u : 0u);
    // Opened once for its facts and contents, and closed before anyone is asked or the
    // installation program (which may replace it) runs.
    EXPECT_LE(repair.openings[kPath], 1);
    if (c.asked) {
      EXPECT_EQ(openWhenAsked, 0);
    }
    for (const int open : filesOpenAtRuns) EXPECT_EQ(open, 0);
    if (c.listed) {
      // A listed file means exactly one run of the setup program, whose list holds that file's
      // single line.
      ASSERT_EQ(handedLists.size(), 1u);
      EXPECT_EQ(handedLists[0], kPath + *c.listed);
    } else {
      EXPECT_TRUE(handedLists.empty());
      // With nothing to list, no list file is written either, not merely no program run.
      EXPECT_FALSE(Contains(repair.journal, "list C:\\TEMP\\QRC1.TMP"));
    }
  }
}

// A checksum written without its leading zeros is the same number.
TEST_F(RepairTest, ShortChecksumTextIsReadAsANumber) {
  // Contents whose CRC-32 has at least two leading zero digits.
  std::string contents;
  // Tries "file 0", "file 1", and so on until the CRC is below 0x01000000. The %x text of that CRC
  // then has six digits or fewer, since HexChecksum writes no leading zeros.
  for (int n = 0;; ++n) {
    contents = "file " + std::to_string(n);
    Crc32 crc;
    if (crc.Update(contents.data(), contents.size()) < 0x01000000u) break;
  }
  const std::string shortChecksum = HexChecksum(contents);
  // Guards the search: a longer text would not exercise a short checksum.
  ASSERT_LE(shortChecksum.size(), 6u);
  Install(kPath, contents);
  // The stamp carries the unpadded checksum, while its size, date and time match the installed
  // file.
  log.files = {LoggedFile(kPath, Stamp(kLoggedDate, kLoggedTime, std::to_string(contents.size()), shortChecksum), 1)};

  Repair();

  // Equal checksums leave the file alone, so the setup program never runs.
  EXPECT_TRUE(Runs().empty());
  EXPECT_FALSE(repair.pieces.empty());  // the checksum was computed and found equal
}

// The question shows the logged time as the stamp writes it, 10:00:01. The current file's time
// comes from its DOS word, where one two-second unit reads as 10:00:02.
TEST_F(RepairTest, NewerFileQuestionShowsBothDatesAndPath) {
  Install(kPath, kContents, kTwoSecondsLater);
  const std::string stamp = Stamp(kLoggedDate, "10:00:01", kSize, HexChecksum(kContents));
  log.files = {LoggedFile(kPath, stamp, 1)};

  Repair();

  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0],
            "The file 'C:\\APP\\APP.DLL' is newer than the original file installed. The date/time modified of "
            "the original file is:\n\n           01-12-2026  10:00:01 \n\nThe date/time modified of the current "
            "file is:\n\n           01-12-2026  10:00:02 \n\nDo you want to replace the current file with the "
            "older version?");
}

struct AllAnswerCase {
  const char* name;
  std::vector<SharedFileAnswer> answers;
  bool silent;
  std::size_t asked;
  // Counts the lines in the single list handed to the setup program.
  std::size_t listed;  // of the three newer files
};

TEST_F(RepairTest, AnswersForAllHoldForLaterNewerFiles) {
  // With the files checked C, then B, then A, "No, then Yes to All" keeps C and lists B and A
  // without asking about A: two questions, two lines.
  const AllAnswerCase cases[] = {
      {"No to All: later newer files not asked, none listed", {SharedFileAnswer::kKeepAll}, false, 1, 0},
      {"Yes to All: later newer files not asked, all listed", {SharedFileAnswer::kRemoveAll}, false, 1, 3},
      {"No, then Yes to All", {SharedFileAnswer::kKeep, SharedFileAnswer::kRemoveAll}, false, 2, 2},
      {"silent: never asked, none listed", {}, true, 0, 0},
  };
  for (const AllAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    files = FakeFileMachine();
    handedLists.clear();
    questions.asked.clear();
    questions.answers.assign(c.answers.begin(), c.answers.end());
    // A silent run asks nothing and, as the silent row expects, lists none of the newer files.
    choices.silent = c.silent;
    const std::string stamp = Stamp(kLoggedDate, kLoggedTime, kSize, HexChecksum(kContents));
    log.files.clear();
    // All three files are two seconds newer than the shared stamp, so each one is a newer-file
    // case.
    for (const char* path : {"C:\\APP\\A.DLL", "C:\\APP\\B.DLL", "C:\\APP\\C.DLL"}) {
      Install(path, kContents, kTwoSecondsLater);
      log.files.push_back(LoggedFile(path, stamp, 1));
    }
    KeepListsAsTheirProgramsSawThem();

    Repair();

    EXPECT_EQ(questions.asked.size(), c.asked);
    const std::string list = handedLists.empty() ? "" : handedLists[0];
    // Each list line ends in CR LF, so counting '\n' counts lines; when no list was handed over,
    // the count is zero.
    EXPECT_EQ(static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')), c.listed);
    // The files are checked from the last to the first.
    if (!questions.asked.empty()) {
      // The first question names C.DLL, the last file logged.
      EXPECT_NE(questions.asked[0].find("C.DLL"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dellwyn::testing
