// The sender's order of opening, writing, pausing, reading and closing, and its exit codes,
// against a recording line.
#include "sender_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixed_clock.h"
#include "sender_exit_codes.h"

namespace korvelsend {
namespace {

// Records every call as one short line: bytes written in a row as one "write", or as one
// "paced" when each had its message pause before it. Answers each clock step (the step drops
// stale input first) with the next of `replies`, then times out. The port may die at a chosen
// byte, or while the answer is read.
class RecordingLine : public SignLine {
 public:
  // The verdict Open returns. Each failing value stands for a port that could not be had, and
  // after it the tests expect no other event on the line.
  LineOpen openResult = LineOpen::Opened;
  // Handed back through Open's reason pointer on every open. The tests put the system's words here
  // to see them quoted in the problems text.
  std::string openReason;
  std::vector<std::string> replies;  // one per clock step, in order
  // Every event, in call order. Read it through Events(), which first flushes the bytes still
  // pending.
  std::vector<std::string> events;
  // Every byte accepted, never cleared. Its size is the index the next byte would have, and that
  // is what diesAtByte is compared with.
  std::string written;
  // With npos the port never dies, since written.size() cannot reach it. With 10, the eleventh
  // byte fails and ten bytes are left in the last event.
  std::size_t diesAtByte = std::string::npos;  // the write of this byte (counted from 0) fails
  // When set, every read fails at once, whatever replies hold.
  bool diesWhileReading = false;
  bool lastBytesStuck = false;  // what was written never leaves: the close reports it
  std::set<std::string> paces;  // the message pauses seen, in words

  // The flush places the open after any earlier bytes. The reason is always written, so the caller
  // must pass a valid pointer.
  LineOpen Open(std::string* reason) override {
    Flush();
    events.push_back("open");
    *reason = openReason;
    return openResult;
  }
  bool WriteByte(unsigned char value) override {
    // A failed write leaves written and pending_ untouched, so the last event shows exactly the
    // bytes that got through.
    if (written.size() == diesAtByte) return false;
    pending_ += static_cast<char>(value);
    written += static_cast<char>(value);
    return true;
  }
  // Returns 1 with a byte, 0 for a timeout once the current reply is used up, and -1 for a dead
  // port. The deadline is ignored because the timeout comes from the reply running out.
  int ReadByteBy(signlink::LinkClock::time_point, unsigned char* target) override {
    // The flush puts the frame just written before the reads it provokes.
    Flush();
    if (diesWhileReading) {
      events.push_back("read failed");
      return -1;
    }
    if (reply_.empty()) {
      events.push_back("read timeout");
      return 0;
    }
    *target = static_cast<unsigned char>(reply_[0]);
    // Each call takes one byte, so a reply of "ACK" gives the events "read A", "read C" and "read
    // K".
    reply_.erase(0, 1);
    events.push_back(std::string("read ") + static_cast<char>(*target));
    return 1;
  }
  // The start of a clock step: its answer is the next reply.
  void DiscardInput() override {
    // Bytes left from the last step are dropped here. A step past the end of replies gets an empty
    // answer and so times out on its first read.
    reply_ = replies.empty() ? std::string() : replies.front();
    if (!replies.empty()) replies.erase(replies.begin());
  }
  bool Close() override {
    Flush();
    // The stuck close is still recorded. Returning false is the only sign that the written bytes
    // never left.
    events.push_back(lastBytesStuck ? "close (stuck)" : "close");
    return !lastBytesStuck;
  }
  std::string FailureReason() const override { return "Input/output error"; }
  void Pause(unsigned milliseconds) override {
    // The flush makes a pause split the bytes around it into separate events, as with "pause 50"
    // between clock-step frames.
    Flush();
    events.push_back("pause " + std::to_string(milliseconds));
  }
  // Counted with the bytes, not listed; a fixed pace by the spacing of the moments asked for.
  void PauseUntil(signlink::LinkClock::time_point due) override {
    // Each call counts one paced byte. The spacing is measured only between calls in the same run
    // of bytes, because Flush clears lastDue_.
    ++pacedBytes_;
    if (lastDue_) {
      // Moments asked for 16 ms apart record "16 ms". An even pace leaves one entry in the set,
      // while an uneven one adds more.
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - *lastDue_).count();
      paces.insert(std::to_string(ms) + " ms");
    }
    lastDue_ = due;
  }
  void PauseForTickStep() override {
    ++pacedBytes_;
    // No moment is given, so only the tick-step pace's description is recorded, once, whatever the
    // number of bytes.
    paces.insert(signlink::DescribePace(signlink::MessagePace::TickStep()));
  }

  std::vector<std::string> Events() {
    // The flush lets bytes written last, with no later event, still show up.
    Flush();
    return events;
  }

 private:
  // Consecutive bytes become one "write" event; paced ones say so.
  void Flush() {
    // Each run of bytes measures its pace afresh, so a gap across a pause, read or close never
    // counts as a spacing.
    lastDue_.reset();
    if (pending_.empty()) {
      return;
    }
    // A run counts as paced when any byte in it had a pause before it.
    events.push_back((pacedBytes_ ? "paced " : "write ") + pending_);
    // The count is added only when it differs from the number of bytes. A byte whose write failed
    // still had its pause, so ten bytes with 11 pauses show the cut-off byte.
    if (pacedBytes_ && pacedBytes_ != pending_.size()) events.back() += " (pauses: " + std::to_string(pacedBytes_) + ")";
    pending_.clear();
    pacedBytes_ = 0;
  }

  // The bytes since the last event.
  std::string pending_;
  // The pauses counted within the pending run.
  std::size_t pacedBytes_ = 0;
  // What remains of the current clock step's answer.
  std::string reply_;
  // The previous moment asked for within the current run of bytes.
  std::optional<signlink::LinkClock::time_point> lastDue_;
};

// The platform pace handed to most runs. A --pace option replaces it.
const signlink::MessagePace kTickStep = signlink::MessagePace::TickStep();

// Parses the arguments as the program would. A rejected argument list fails the test with the
// parser's error, and the run goes on with default options.
SenderOptions Options(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<SenderOptions> options = ParseSenderOptions(args, &error);
  EXPECT_TRUE(options) << error;
  return options ? *options : SenderOptions();
}

TEST(SenderRunTest, MessageThenClockStepInTheWindowsOrder) {
  FixedClock pc;
  pc.now = {{2008, 3, 25}, 10, 30, 0};
  RecordingLine line;
  // One reply for the single clock step; the message itself is not answered and gets no read.
  line.replies = {"ACK"};
  std::ostringstream problems;
  const int code = RunSender(Options({"--port", "P", "--message", "HI", "--clock", "--zone", "+1", "--dst-start",
                                      "2024-03-31T02", "--dst-end", "2024-10-27T03"}),
                             kTickStep, line, pc, problems);
  EXPECT_EQ(code, kExitOk);
  EXPECT_EQ(problems.str(), "");
  // The message is paced and followed by a 200 ms pause. The three clock-step frames are written
  // unpaced, 50 ms apart, and the answer is read only after the last of them.
  const std::vector<std::string> expected = {
      "open",
      "paced <ID01><L1><PB><FE><MC><WC><FE>HI74<E>",
      "pause 200",
      "write <ID00><SS>080303251030000F<E>",
      "pause 50",
      "write <ID00><FA>035<E>",
      "pause 50",
      "write <ID00><SA>24033101241027021010026<E>",
      "read A",
      "read C",
      "read K",
      "close",
  };
  EXPECT_EQ(line.Events(), expected);
  // Only the message was paced, at the tick step; the clock frames added no pace.
  EXPECT_EQ(line.paces, std::set<std::string>{"one step of the system timer"});
}

TEST(SenderRunTest, PaceGivenOverridesThePlatforms) {
  FixedClock pc;
  std::ostringstream problems;
  // Separate lines keep each run's set of paces apart.
  RecordingLine platforms, given;
  EXPECT_EQ(RunSender(Options({"--port", "P", "--message", "HI"}), signlink::MessagePace::Fixed(16), platforms, pc,
                      problems),
            kExitOk);
  // Fixed(16) as the platform pace gives bytes spaced 16 ms apart.
  EXPECT_EQ(platforms.paces, std::set<std::string>{"16 ms"});
  EXPECT_EQ(RunSender(Options({"--port", "P", "--message", "HI", "--pace", "3"}), kTickStep, given, pc, problems),
            kExitOk);
  // With --pace 3 the spacing is 3 ms, even though the platform pace passed is the tick step.
  EXPECT_EQ(given.paces, std::set<std::string>{"3 ms"});
  // Index 1 comes right after the open: still one paced write, with one pause per byte.
  EXPECT_EQ(given.Events()[1], "paced <ID01><L1><PB><FE><MC><WC><FE>HI74<E>");
}

// A port that fails while in use (the adapter pulled, the device gone), or whose bytes could
// not leave it by its close (output stopped, a network server that stopped taking them), ends
// the run at once with its own exit code, the port closed; nothing more is tried, and nothing
// counts as sent.
TEST(SenderRunTest, PortThatFailsInUseEndsTheRun) {
  const std::string message = "<ID01><L1><PB><FE><MC><WC><FE>HI74<E>";
  // npos: the port never dies at a byte.
  const std::size_t never = std::string::npos;
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::size_t diesAtByte;
    bool diesWhileReading;
    bool lastBytesStuck;
    std::vector<std::string> events;
    const char* problems;
  } cases[] = {
      {"pulled mid-message", {"--sign", "1,2", "--message", "HI", "--clock"}, 10, false, false,
       {"open", "paced " + message.substr(0, 10) + " (pauses: 11)", "close"},
       "korvelsend: the port P failed while sending to sign 01: Input/output error\n"},
      {"pulled during the clock", {"--message", "HI", "--clock"}, message.size() + 5, false, false,
       {"open", "paced " + message, "pause 200", "write <ID00", "close"},
       "korvelsend: the port P failed while sending to sign 01: Input/output error\n"},
      {"gone while the answer is awaited", {"--sign", "2,3", "--clock", "--zone", "UTC"}, never, true, false,
       {"open", "write <ID00><SS>2402071512003005<E>", "pause 50", "write <ID00><FB>036<E>", "pause 50",
        "write <ID00><SB>24000000240000000000023<E>", "read failed", "close"},
       "korvelsend: the port P failed while reading the answer of sign 02: Input/output error\n"},
      {"pulled during an ID reset", {"--set-id", "1A"}, 3, false, false, {"open", "write <ID", "close"},
       "korvelsend: the port P failed while sending to the signs: Input/output error\n"},
      {"a message stuck in the port", {"--sign", "1,2", "--message", "HI"}, never, false, true,
       {"open", "paced " + message, "pause 200", "paced <ID02><L1><PB><FE><MC><WC><FE>HI74<E>", "close (stuck)"},
       "korvelsend: the port P failed while sending to sign 02: Input/output error\n"},
      {"a clock step stuck, though answered", {"--clock", "--zone", "UTC"}, never, false, true,
       {"open", "write <ID00><SS>2402071512003005<E>", "pause 50", "write <ID00><FA>035<E>", "pause 50",
        "write <ID00><SA>24000000240000000000020<E>", "read A", "read C", "read K", "close (stuck)"},
       "korvelsend: the port P failed while sending to sign 01: Input/output error\n"},
      {"an ID reset stuck", {"--set-id", "1A"}, never, false, true, {"open", "write <ID><1A><E>", "close (stuck)"},
       "korvelsend: the port P failed while sending to the signs: Input/output error\n"},
  };
  for (const auto& c : cases) {
    FixedClock pc;
    RecordingLine line;
    // Two ACKs let a clock step that reaches its read get an answer. That shows a stuck close
    // fails the run even after an ACK.
    line.replies = {"ACK", "ACK"};
    line.diesAtByte = c.diesAtByte;
    line.diesWhileReading = c.diesWhileReading;
    line.lastBytesStuck = c.lastBytesStuck;
    std::ostringstream problems;
    std::vector<std::string> args = {"--port", "P"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Every case, whatever the point of failure, ends with the same exit code.
    EXPECT_EQ(RunSender(Options(args), kTickStep, line, pc, problems), kExitPortFailed) << c.what;
    EXPECT_EQ(problems.str(), c.problems) << c.what;
    EXPECT_EQ(line.Events(), c.events) << c.what;
  }
}

TEST(SenderRunTest, RepliesDecideTheExitCode) {
  const struct {
    const char* what;
    std::vector<std::string> replies;  // per sign
    int code;
    const char* problems;
  } cases[] = {
      {"ACK", {"ACK"}, kExitOk, ""},
      {"ACK and more", {"ACKACK"}, kExitOk, ""},
      {"silence", {""}, kExitNoAnswer, "korvelsend: sign 01 did not answer within 1.1 s\n"},
      {"negative", {"NACK"}, kExitUnexpectedAnswer, "korvelsend: sign 01 answered \"NACK\" instead of ACK\n"},
      {"garbage", {"X?\xB7"}, kExitUnexpectedAnswer, "korvelsend: sign 01 answered \"X?\\xB7\" instead of ACK\n"},
      {"cut short", {"AC"}, kExitNoAnswer, "korvelsend: sign 01 did not answer within 1.1 s (only \"AC\" came)\n"},
      {"N alone", {"N"}, kExitNoAnswer, "korvelsend: sign 01 did not answer within 1.1 s (only \"N\" came)\n"},
  };
  for (const auto& c : cases) {
    FixedClock pc;
    RecordingLine line;
    line.replies = c.replies;
    std::ostringstream problems;
    EXPECT_EQ(RunSender(Options({"--port", "P", "--clock"}), kTickStep, line, pc, problems), c.code) << c.what;
    EXPECT_EQ(problems.str(), c.problems) << c.what;
    // Whatever the answer, the close is the last event.
    EXPECT_EQ(line.Events().back(), "close") << c.what << ": the port is closed after the reply";
  }
}

TEST(SenderRunTest, EverySignGetsItsStepAndTheFirstFailureCounts) {
  FixedClock pc;
  RecordingLine line;
  // One reply per sign, in order: sign 2 is silent, sign 4 answers NACK and sign 6 answers ACK.
  line.replies = {"", "NACK", "ACK"};
  std::ostringstream problems;
  const int code = RunSender(Options({"--port", "P", "--sign", "2,4,6", "--clock"}), kTickStep, line, pc, problems);
  // The exit code is that of the first failure, sign 2's silence, though sign 4 failed too.
  EXPECT_EQ(code, kExitNoAnswer);
  EXPECT_EQ(problems.str(),
            "korvelsend: sign 02 did not answer within 1.1 s\n"
            "korvelsend: sign 04 answered \"NACK\" instead of ACK\n");
  std::vector<std::string> zoneFrames;
  for (const std::string& event : line.Events()) {
    // Keeps the clock-step frames other than <SS>, cut to 16 characters: the event's prefix, the
    // address and the frame's command.
    if (event.find("<S") != std::string::npos && event.find("<SS>") == std::string::npos) zoneFrames.push_back(event.substr(0, 16));
  }
  // Signs 2, 4 and 6 each got their own frame, so the failures of signs 2 and 4 stopped no later
  // sign.
  EXPECT_EQ(zoneFrames, (std::vector<std::string>{"write <ID00><SB>", "write <ID00><SD>", "write <ID00><SF>"}));
}

// One line for the whole run, whatever it sends: no other sender can take the port (or a
// network server's only connection) between two commands.
TEST(SenderRunTest, OneOpeningForTheWholeRun) {
  const std::vector<std::vector<std::string>> runs = {
      {"--message", "HI", "--clock"},
      {"--sign", "1,3,5", "--message", "HI", "--clock"},
      {"--sign", "2,4", "--clock"},
      {"--sign", "2,4", "--message", "HI"},
      {"--set-id", "7"},
  };
  for (const auto& run : runs) {
    FixedClock pc;
    RecordingLine line;
    // Three ACKs cover the clock steps of up to three signs.
    line.replies = {"ACK", "ACK", "ACK"};
    std::ostringstream problems;
    std::vector<std::string> args = {"--port", "P"};
    args.insert(args.end(), run.begin(), run.end());
    // run[1] names the case by its second argument.
    EXPECT_EQ(RunSender(Options(args), kTickStep, line, pc, problems), kExitOk) << run[1];
    const std::vector<std::string> events = line.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "open"), 1) << run[1];
    EXPECT_EQ(events.front(), "open") << run[1];
    EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 1) << run[1];
    EXPECT_EQ(events.back(), "close") << run[1];
  }
}

TEST(SenderRunTest, PortThatCannotBeHadStopsEverything) {
  const struct {
    LineOpen result;
    const char* reason;
    int code;
    const char* problems;
  } cases[] = {
      {LineOpen::CannotOpen, "No such file or directory", kExitPortCannotOpen,
       "korvelsend: cannot open P: No such file or directory\n"},
      {LineOpen::Busy, "held by another program", kExitPortBusy,
       "korvelsend: P is in use by another program (held by another program)\n"},
      {LineOpen::UnknownServer, "Name or service not known", kExitUnknownServer,
       "korvelsend: cannot find the server of P: Name or service not known\n"},
  };
  for (const auto& c : cases) {
    FixedClock pc;
    RecordingLine line;
    // Each way Open can fail has its own exit code and words, and the reason is quoted after the
    // port's name.
    line.openResult = c.result;
    line.openReason = c.reason;
    std::ostringstream problems;
    EXPECT_EQ(RunSender(Options({"--port", "P", "--sign", "1,2", "--message", "HI", "--clock"}), kTickStep, line, pc,
                        problems),
              c.code);
    EXPECT_EQ(problems.str(), c.problems);
    EXPECT_EQ(line.Events(), std::vector<std::string>{"open"}) << "nothing written, no second try";
  }
}

TEST(SenderRunTest, MessagesToSeveralSignsAndTheIdReset) {
  FixedClock pc;
  RecordingLine messages;
  std::ostringstream problems;
  // Signs are served in the order named, 5 before 1, with a 200 ms pause between their messages.
  EXPECT_EQ(RunSender(Options({"--port", "P", "--sign", "5,1", "--message", "HI", "--speed", "1"}), kTickStep,
                      messages, pc, problems),
            kExitOk);
  EXPECT_EQ(messages.Events(), (std::vector<std::string>{"open", "paced <ID05><L1><PB><FE><ME><WC><FE>HI72<E>",
                                                         "pause 200",
                                                         "paced <ID01><L1><PB><FE><ME><WC><FE>HI72<E>", "close"}));

  RecordingLine reset;
  EXPECT_EQ(RunSender(Options({"--port", "P", "--set-id", "1A"}), kTickStep, reset, pc, problems), kExitOk);
  // The ID reset is one unpaced write, with no read.
  EXPECT_EQ(reset.Events(), (std::vector<std::string>{"open", "write <ID><1A><E>", "close"}));
  EXPECT_EQ(problems.str(), "");
}

// Sign by sign, what became of each: a caller that reports per sign (the web service) reads
// these instead of the problems' words.
TEST(SenderRunTest, EachSignNamedIsReported) {
  const std::size_t never = std::string::npos;
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> replies;
    LineOpen open;
    std::size_t diesAtByte;
    bool lastBytesStuck;
    std::vector<SignResult> results;  // per sign named, in order
    std::vector<std::string> received;
  } cases[] = {
      {"messages alone", {"--sign", "2,5", "--message", "HI"}, {}, LineOpen::Opened, never, false,
       {SignResult::Sent, SignResult::Sent}, {"", ""}},
      {"each answer its own", {"--sign", "1,2,3,4", "--clock"}, {"ACK", "", "NACK", "AC"}, LineOpen::Opened, never,
       false, {SignResult::Acknowledged, SignResult::NoAnswer, SignResult::OtherAnswer, SignResult::NoAnswer},
       {"ACK", "", "NACK", "AC"}},
      {"the line fails in the second message", {"--sign", "1,2,3", "--message", "HI"}, {}, LineOpen::Opened, 45,
       false, {SignResult::Sent, SignResult::LineFailed, SignResult::NotSent}, {"", "", ""}},
      {"the last message stuck in the port", {"--sign", "1,2", "--message", "HI"}, {}, LineOpen::Opened, never, true,
       {SignResult::Sent, SignResult::LineFailed}, {"", ""}},
      {"the port cannot be had", {"--sign", "1,2", "--message", "HI", "--clock"}, {}, LineOpen::CannotOpen, never,
       false, {SignResult::NotSent, SignResult::NotSent}, {"", ""}},
      {"an ID reset asks no sign", {"--set-id", "1A"}, {}, LineOpen::Opened, never, false, {}, {}},
  };
  for (const auto& c : cases) {
    FixedClock pc;
    RecordingLine line;
    line.replies = c.replies;
    line.openResult = c.open;
    line.diesAtByte = c.diesAtByte;
    line.lastBytesStuck = c.lastBytesStuck;
    std::vector<std::string> args = {"--port", "P"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream problems;
    // One stale entry proves that RunSender replaces the vector rather than appending to it.
    std::vector<SignReport> reports(1);  // anything there before is replaced
    // The exit code is not checked here; only the reports are.
    RunSender(Options(args), kTickStep, line, pc, problems, &reports);
    ASSERT_EQ(reports.size(), c.results.size()) << c.what;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      // Reports follow the order of the signs as parsed from the arguments.
      EXPECT_EQ(reports[i].sign, Options(args).signs[i]) << c.what;
      EXPECT_EQ(reports[i].result, c.results[i]) << c.what << ": sign " << reports[i].sign;
      EXPECT_EQ(reports[i].received, c.received[i]) << c.what << ": sign " << reports[i].sign;
    }
  }
}

}  // namespace
}  // namespace korvelsend
