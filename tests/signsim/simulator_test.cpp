/*
 * Drives Simulator directly, with byte strings and microsecond times and no line. receive takes
 * raw bytes, joins frames across calls, applies valid ones to the SignBank and returns the replies
 * due. The other constructor pointers stay null unless a test reads the event log or the
 * narration. The tests cover routing, bad frames, byte-by-byte delivery, reply content and timing,
 * rereading the control file, the log and narration formats, and the state file.
 */
#include "simulator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "sign_state_printer.h"
#include "state_file.h"
#include "temp_dir.h"
#include "wire_frames.h"

namespace signsim {
namespace {

using testing::framed;
using testing::message_frame;
using testing::time_zone_frame;

const std::string kZoneFields = "24033101241027021010";  // without the offset's last digit
// Adding the last digit gives the full time zone fields, which the narration shows as UTC+01:00.
const std::string kZone = kZoneFields + "0";

// Only the IDs and the default reply are set; every other setup field keeps its default.
SimulatorSetup setup_with(std::vector<std::string> ids, ReplyMode reply = {}) {
  SimulatorSetup setup;
  setup.ids = std::move(ids);
  setup.default_reply = reply;
  return setup;
}

// Only for reply texts known to parse, since an empty optional must not be dereferenced.
ReplyMode mode(const char* text) { return *parse_reply_mode(text, nullptr); }

using signsim::testing::ReadFile;

TEST(Simulator, AppliesAStreamOfCommandsToTheRightSigns) {
  // One receive call carries five frames back to back; the second argument is the time in
  // microseconds.
  Simulator sim(setup_with({"01", "02"}), nullptr, nullptr, nullptr);
  sim.receive(message_frame("01", 'C', "HELLO") + message_frame("02", 'A', "\xC4pfel") +
                  framed("00", "<SS>08030325103000") + framed("00", "<FB>1") +
                  time_zone_frame('A', kZone),
              0);
  // The clock reached both signs, while the hour format (letter B) and the time zone (letter A)
  // each reached one.
  const auto& signs = sim.bank().signs();
  EXPECT_EQ(signs[0].message, "HELLO");
  EXPECT_EQ(signs[0].speed, "C");
  EXPECT_EQ(signs[1].message, "\xC4pfel");
  EXPECT_EQ(signs[0].clock, "08030325103000");
  EXPECT_EQ(signs[1].clock, "08030325103000");
  EXPECT_EQ(signs[0].hour_format, "");
  EXPECT_EQ(signs[1].hour_format, "1");
  EXPECT_EQ(signs[0].offset, "0100");
  EXPECT_EQ(signs[1].offset, "");
}

// Whatever is wrong with a frame, no sign changes and nobody answers.
TEST(Simulator, RejectedFramesChangeNothing) {
  // Covers checksum mismatches, an end marker inside message text, out-of-range clock and
  // direction fields, a rejected reset, and a frame that never ends.
  const std::string rejected[] = {
      "<ID01><L1><PB><FE><MC><WC><FE>HELLO38<E>",
      "<ID00><SS>080303251030000E<E>",
      "<ID00><SA>24033101241027021010027<E>",
      message_frame("01", 'A', "X<E>Y"),
      framed("00", "<SS>08130325103000"),
      framed("00", "<SA>240331012410270230100"),  // direction 3
      "<ID><00><E>",
      "<ID01><L1><PB><FE><MC><WC><FE>HEL",  // never finished
  };
  for (const std::string& wire : rejected) {
    SCOPED_TRACE(wire);
    Simulator sim(setup_with({"01", "02"}), nullptr, nullptr, nullptr);
    // A prior message gives the signs non-default state, so a reject that changed or reset
    // anything would show.
    sim.receive(message_frame("01", 'B', "BEFORE"), 0);
    const std::vector<SignState> before = sim.bank().signs();
    // A rejected frame yields no reply, and the bank must equal the snapshot field by field.
    EXPECT_TRUE(sim.receive(wire, 1).empty());
    EXPECT_EQ(sim.bank().signs(), before);
  }
}

TEST(Simulator, ByteByByteDeliveryEndsInTheSameState) {
  // Opens with noise and includes a reset to 07, so the last message, to 07, lands only if the
  // reset was applied.
  const std::string stream = "\r\n" + message_frame("02", 'E', "Gr\xFC\xDF") + "<ID><07><E>" +
                             framed("00", "<FG>0") + message_frame("07", 'A', "AFTER");
  Simulator whole(setup_with({"01", "02"}), nullptr, nullptr, nullptr);
  whole.receive(stream, 0);
  Simulator trickle(setup_with({"01", "02"}), nullptr, nullptr, nullptr);
  // One byte per call checks that partial frames survive between calls.
  for (char c : stream) trickle.receive(std::string(1, c), 0);

  EXPECT_EQ(trickle.bank().signs(), whole.bank().signs());
  EXPECT_EQ(whole.bank().signs()[0].message, "AFTER");
  EXPECT_EQ(whole.bank().signs()[1].id, "07");
}

// Which sign answers a time zone, with what, and when.
TEST(Simulator, TimeZoneReplyFollowsTheModeAndTheAddressedSign) {
  struct Case {
    const char* mode;
    char letter;
    std::string bytes;  // empty: no reply at all
    std::int64_t due_us;
  };
  // due_us is now plus the delay, so "late 1500" gives 5000000 + 1500000 us.
  const std::int64_t now = 5'000'000;
  // Played signs are 01 and 03, so letters A and C answer and B does not. Silent yields no reply
  // entry at all.
  const Case cases[] = {
      {"ack", 'A', "ACK", now},
      {"ack", 'C', "ACK", now},
      {"ack", 'B', "", 0},  // sign 2 is not played here
      {"silent", 'A', "", 0},
      {"nak", 'A', "NACK", now},
      {"garbage", 'C', "X?7", now},
      {"late 1500", 'A', "ACK", now + 1'500'000},
      {"raw 41434B5A5A", 'A', "ACKZZ", now},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " to " + c.letter);
    Simulator sim(setup_with({"01", "03"}, mode(c.mode)), nullptr, nullptr, nullptr);
    const auto replies = sim.receive(time_zone_frame(c.letter, kZone), now);
    if (c.bytes.empty()) {
      EXPECT_TRUE(replies.empty());
      continue;
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, c.bytes);
    EXPECT_EQ(replies[0].due_us, c.due_us);
  }
}

TEST(Simulator, OnlyTimeZonesAreAnswered) {
  Simulator sim(setup_with({"01"}), nullptr, nullptr, nullptr);
  EXPECT_TRUE(sim.receive(message_frame("01", 'A', "HI") + framed("00", "<SS>08030325103000") +
                              framed("00", "<FA>0") + "<ID><01><E>",
                          0)
                  .empty());
  // Two identical time zone frames give two replies; repeats are not merged.
  EXPECT_EQ(sim.receive(time_zone_frame('A', kZone) + time_zone_frame('A', kZone), 0).size(), 2u);
}

TEST(Simulator, ControlFileIsReadAtEachTimeZone) {
  testing::TempDir dir;
  SimulatorSetup setup = setup_with({"01"});
  setup.control_path = dir.path() + "/reply";
  Simulator sim(setup, nullptr, nullptr, nullptr);

  // Each time zone rereads the file: nak gives one reply, silent none, and an empty file falls
  // back to the default ack.
  std::ofstream(setup.control_path) << "nak\n";
  ASSERT_EQ(sim.receive(time_zone_frame('A', kZone), 0).size(), 1u);
  std::ofstream(setup.control_path) << "silent\n";
  EXPECT_TRUE(sim.receive(time_zone_frame('A', kZone), 0).empty());
  std::ofstream(setup.control_path) << "";
  const auto replies = sim.receive(time_zone_frame('A', kZone), 0);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].bytes, "ACK");
}

TEST(Simulator, LogsBytesJunkFramesAndReplies) {
  std::ostringstream out;
  EventLog log(out);
  Simulator sim(setup_with({"01"}), &log, nullptr, nullptr);
  // Log lines are tab-separated, stamped with the time passed in. B records each byte, and J
  // records junk skipped before a frame (7A for 'z'). F records a frame's status, kind, address
  // and body, and R records a sent reply, all in hex.
  sim.receive("z<ID><1A><E>", 17);
  sim.receive("<ID00><FA>036<E>", 18);
  sim.reply_sent("ACK", 19);

  std::string expected;
  for (char c : std::string("z<ID><1A><E>")) {
    expected += "B\t17\t" + to_hex(std::string(1, c)) + "\n";
  }
  expected += "J\t17\t7A\nF\t17\tok\tresetid\t1A\t\n";
  for (char c : std::string("<ID00><FA>036<E>")) {
    expected += "B\t18\t" + to_hex(std::string(1, c)) + "\n";
  }
  // A checksum mismatch logs badsum with the hex of the body alone, without the checksum digits.
  expected += "F\t18\tbadsum\thourformat\t00\t" + to_hex("<FA>0") + "\n";
  expected += "R\t19\t41434B\n";
  EXPECT_EQ(out.str(), expected);
}

TEST(Simulator, LogsMalformedAndUnknownFrames) {
  std::ostringstream out;
  EventLog log(out);
  Simulator sim(setup_with({"01"}), &log, nullptr, nullptr);
  // A too-short clock body is malformed under its own kind; a body of unknown form is logged as
  // kind unknown.
  sim.receive(framed("00", "<SS>1") + framed("05", "??"), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("F\t0\tmalformed\tclock\t00\t" + to_hex("<SS>1") + "\n"), std::string::npos);
  EXPECT_NE(text.find("F\t0\tmalformed\tunknown\t05\t3F3F\n"), std::string::npos);
}

TEST(Simulator, KeepsTheStateFileCurrent) {
  testing::TempDir dir;
  SimulatorSetup setup = setup_with({"01", "02"});
  setup.state_path = dir.path() + "/signs.ini";
  Simulator sim(setup, nullptr, nullptr, nullptr);
  // save_state writes the file on demand, and receive rewrites it after the message. Both times it
  // must match render_state of the bank.
  sim.save_state();
  EXPECT_EQ(ReadFile(setup.state_path), render_state(sim.bank().signs()));

  sim.receive(message_frame("02", 'B', "Hi \xE9"), 0);
  const std::string state = ReadFile(setup.state_path);
  EXPECT_EQ(state, render_state(sim.bank().signs()));
  // The message shows as hex plus a text line in which non-ASCII bytes appear as <hex>.
  EXPECT_NE(state.find("[02]\nmessage=486920E9\ntext=Hi <E9>\nspeed=B\n"), std::string::npos);
}

TEST(Simulator, NarratesOneLinePerFrame) {
  struct Case {
    std::string wire;
    std::string line;
  };
  // One narration line per frame. In the second checksum case, the end marker inside the text cuts
  // the frame short, and the bytes after it are narrated as junk.
  const Case cases[] = {
      {message_frame("01", 'C', "HELLO"), "sign 01: message at speed C: \"HELLO\""},
      {message_frame("01", 'A', "\xC0h\x01"), "sign 01: message at speed A: \"<C0>h<01>\""},
      {message_frame("09", 'A', "X"),
       "sign 09: message at speed A: \"X\" (no such sign here, ignored)"},
      {"<ID00><SS>080303251030000F<E>", "all signs: clock 08-03-25 10:30:00 (weekday 03)"},
      {"<ID00><FA>035<E>", "sign 01: 24 hour clock"},
      {framed("00", "<FA>1"), "sign 01: 12 hour clock"},
      {"<ID00><SA>24033101241027021010026<E>",
       "sign 01: time zone UTC+01:00, DST 24033101..24102702 -> ACK"},
      {time_zone_frame('A', "250000002500000000530"),
       "sign 01: time zone UTC-05:30, DST 25000000..25000000 -> ACK"},
      {time_zone_frame('B', kZone),
       "sign 02: time zone UTC+01:00, DST 24033101..24102702 (no such sign here, no reply)"},
      {"<ID><1A><E>", "all signs: ID reset to 1A (was 01)"},
      {"<ID01><L1><PB><FE><MC><WC><FE>HELLO38<E>",
       "BAD CHECKSUM \"38\" (expected 37), message frame to 01 ignored: "
       "\"<L1><PB><FE><MC><WC><FE>HELLO\""},
      {message_frame("01", 'A', "\xC4<E>"),
       "BAD CHECKSUM \"><C4>\" (expected 49), message frame to 01 ignored: "
       "\"<L1><PB><FE><MA><WC><FE\"\n"
       "junk: skipped 5 bytes \"" +
           xor_checksum(testing::message_body('A', "\xC4<E>")) + "<E>\""},
      {framed("00", "<FA>7"),
       "MALFORMED hourformat frame to 00 ignored, hour format is not 0 or 1: \"<FA>7\""},
      {"noise", "junk: skipped 5 bytes \"noise\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    std::ostringstream out;
    // Only narration is on, and the whole output is compared, so nothing extra may be written.
    Simulator sim(setup_with({"01"}), nullptr, &out, nullptr);
    sim.receive(c.wire, 0);
    EXPECT_EQ(out.str(), c.line + "\n");
  }
}

TEST(Simulator, NarratesEachReplyMode) {
  // After the arrow: bytes are quoted with non-printing ones as <hex>, a delay is shown in ms, and
  // silent says no reply.
  const std::pair<const char*, const char*> cases[] = {
      {"silent", "no reply"},
      {"nak", "\"NACK\""},
      {"late 300", "ACK after 300 ms"},
      {"raw 410D", "\"A<0D>\""},
  };
  for (const auto& [reply_mode, shown] : cases) {
    SCOPED_TRACE(reply_mode);
    std::ostringstream out;
    Simulator sim(setup_with({"01"}, mode(reply_mode)), nullptr, &out, nullptr);
    sim.receive(time_zone_frame('A', kZone), 0);
    EXPECT_EQ(out.str(), "sign 01: time zone UTC+01:00, DST 24033101..24102702 -> " +
                             std::string(shown) + "\n");
  }
}

}  // namespace
}  // namespace signsim
